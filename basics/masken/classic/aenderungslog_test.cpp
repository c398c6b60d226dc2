/*
 * Runs the change log functions against small tables: a KUNDE record with known values, a log
 * table under the alias LOGEMASK and its text chain table LOGDBT. The fixture takes the start
 * values of three fields before a test changes the record, so the functions can tell old from new.
 * The tests climb from one field line, through whole log records, to the call through a mask area
 * object.
 */
#include "basics/masken/classic/aenderungslog.h"

#include <gtest/gtest.h>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;

class KlassikLog : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    setPublic("cp_datum", Value("02.01.2023"));
    // Private variables that a test declares belong to this scope, so TearDown ends it before the
    // base class cleans up.
    scope_ = std::make_unique<lang::PrivateScope>();
    log_ = &makeTable("QXLOG", {{"SBNR", 'C', 5, 0}, {"MASKE", 'C', 15, 0}, {"DATUM", 'C', 8, 0},
                                {"UHR", 'C', 8, 0}, {"DATUM_DSC", 'C', 16, 0}, {"SNRTEXT", 'N', 7, 0},
                                {"KEY", 'C', 30, 0}},
                      {}, "LOGEMASK");
    makeTable("QXLOGDBT", {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 60, 0}}, {}, "LOGDBT");
    kunde_ = &makeTable("KUNDE", {{"NR", 'C', 5, 0}, {"NAME1", 'C', 10, 0}, {"BETRAG", 'N', 8, 2}, {"SEIT", 'D', 8, 0}},
                        {"NR"});
    fill(*kunde_, {{Value("00012"), Value("Meier  "), Value(1500.0)}});
    abbruch_ = Value::newArray();
    // Text, number and date are all present because the log line depends on the type. The names
    // are evaluated here, so the KUNDE record has to be filled first; SEIT was left out of the
    // fill and starts blank.
    for (const char* n : {"KUNDE->NAME1", "KUNDE->BETRAG", "KUNDE->SEIT"}) {
      Value e = Value::newArray();
      e.arr().items = {Value(n), lang::eval(n), Value(1.0)};
      abbruch_.arr().items.push_back(e);
    }
  }
  void TearDown() override {
    scope_.reset();
    setPublic("cp_datum", Value());
    RecordTables::TearDown();
  }
  // The record lock is held just for the one put. A failed ASSERT leaves this helper only, and the
  // calling test runs on.
  void aendern(const char* feld, Value v) {
    ASSERT_TRUE(kunde_->rlock(kunde_->recno()));
    kunde_->put(feld, v);
    kunde_->unlock();
  }
  std::unique_ptr<lang::PrivateScope> scope_;
  table::WorkArea* log_ = nullptr;
  table::WorkArea* kunde_ = nullptr;
  Value abbruch_;
};

TEST_F(KlassikLog, FieldLinesByType) {
  lang::declarePrivate("nWert", Value(2.0));
  lang::declarePrivate("cWert", Value("x"));
  lang::declarePrivate("dWert", lang::eval("CTOD('01.02.2025')"));
  // The empty lines come from a date, from an old number for a variable that now holds text, and
  // from an expression in place of a name.
  struct Fall {
    const char* name;
    Value alt;
    const char* zeile;
  } faelle[] = {
      {"KUNDE->BETRAG", Value(1500.0), "BETRAG=1500.00"},
      {"kunde->BETRAG", Value(1500.0), "BETRAG=1500.00"},
      {"nWert", lang::eval("1.5"), "nWert=1.5"},
      {"cWert", Value("alt   "), "CWERT=alt"},
      {"KUNDE->NAME1", Value("Meier  "), "NAME1=Meier"},
      {"dWert", lang::eval("CTOD('01.01.2025')"), ""},
      {"cWert", Value(3.0), ""},
      {"UPPER(cWert)", Value("a"), ""},
  };
  for (const auto& c : faelle) EXPECT_EQ(LogEmaskFeldEintrag(c.name, c.alt, "KUNDE"), c.zeile) << c.name;
}

TEST_F(KlassikLog, SaveLogsOldValuesOfChangedFields) {
  aendern("BETRAG", Value(1600.0));
  aendern("NAME1", Value("Schulz"));
  // BETRAG is changed first, yet NAME1 stands first in the expected text: the lines follow the
  // order of abbruch_. The Vorspann text is put before them as it is.
  ASSERT_EQ(LogEmaskSchreiben("KUNDEN", "KUNDE", 0, abbruch_, "Vorspann\r\n"), 0);
  ASSERT_EQ(log_->lastRec(), 1u);
  log_->goTo(1);
  EXPECT_EQ(log_->get("SBNR").text(), "007  ");
  EXPECT_EQ(log_->get("MASKE").text(), "KUNDEN         ");
  EXPECT_EQ(log_->get("DATUM").text(), "20230102");  // the working date
  EXPECT_EQ(log_->get("KEY").text().substr(0, 5), "00012");
  // Date and time are taken as the record holds them, so the check does not depend on the clock.
  EXPECT_EQ(log_->get("DATUM_DSC").text(), QxNumDescend("20230102" + log_->get("UHR").text()));
  EXPECT_EQ(DBTRead(static_cast<std::int64_t>(log_->get("SNRTEXT").asDouble()), "LOGDBT"),
            "Vorspann\r\nNAME1=Meier\r\nBETRAG=1500.00\r\n");
}

// Both saves append a record and return 0. The first finds no change, the second only a date,
// whose line is empty; MASKE stays blank in both.
TEST_F(KlassikLog, NothingOrOnlyDatesChangedLeavesABlankRecord) {
  ASSERT_EQ(LogEmaskSchreiben("KUNDEN", "KUNDE", 1, abbruch_, ""), 0);
  aendern("SEIT", lang::eval("CTOD('01.02.2025')"));
  ASSERT_EQ(LogEmaskSchreiben("KUNDEN", "KUNDE", 1, abbruch_, ""), 0);
  ASSERT_EQ(log_->lastRec(), 2u);
  for (std::uint32_t n : {1u, 2u}) {
    log_->goTo(n);
    EXPECT_EQ(log_->get("MASKE").text(), std::string(15, ' '));
  }
}

TEST_F(KlassikLog, StartValuesTakenAgainCountFromThere) {
  aendern("NAME1", Value("Schulz"));
  // The parameter is a const Value, yet the entries behind it change, so abbruch_ itself carries
  // the new start values afterwards.
  LogEmaskStartwerte(abbruch_);
  EXPECT_EQ(LogEmaskAenderungen(abbruch_, "KUNDE"), "");
  aendern("NAME1", Value("Krause"));
  EXPECT_EQ(LogEmaskAenderungen(abbruch_, "KUNDE"), "NAME1=Schulz\r\n");
}

// A mask area as the log functions see it: members by name.
struct TestBereich : lang::Object {};

TEST_F(KlassikLog, CallTextOfTheMaskWritesThroughTheArea) {
  static const bool registriert = [] {
    lang::ClassBuilder<TestBereich>("QXTEST_EMASKBEREICH", "QXTEST")
        .openMembers()
        .var("aAbbruch")
        .var("cLogEmask", Value(""))
        .build();
    return true;
  }();
  (void)registriert;
  Value bereich = lang::eval("QXTEST_EMASKBEREICH():new()");
  lang::objectSet(bereich, "aAbbruch", abbruch_);
  // No test code declares oObj: it has to stand for the area while the call text is evaluated.
  lang::objectSet(bereich, "cLogEmask", Value("LOGEMASK('KUNDEN', 'KUNDE', 1, oObj)"));
  lang::declarePrivate("oTest", bereich);
  aendern("NAME1", Value("Schulz"));
  lang::eval("LogEmaskWriteLoad(oTest, .T.)");
  ASSERT_EQ(log_->lastRec(), 1u);
  log_->goTo(1);
  EXPECT_EQ(DBTRead(static_cast<std::int64_t>(log_->get("SNRTEXT").asDouble()), "LOGDBT"), "NAME1=Meier\r\n");
  lang::eval("LogEmaskWriteLoad({{oTest}})");  // start values taken again
  EXPECT_EQ(LogEmaskAenderungen(abbruch_, "KUNDE"), "");
  EXPECT_EQ(lang::eval("LogEmask('KUNDEN', 'KUNDE')").asInt(), 1);
}

}  // namespace
}  // namespace qx::classic
