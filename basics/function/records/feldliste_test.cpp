// Field value lists in the code table INFO, and the correction runs over
// articles, stock records and prices.
#include "basics/function/records/feldliste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "basics/function/records/korrektur.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Stand-in of the search list for these tests: it leaves INFO on the record
// number and the leaving key the test put into the publics.
Value listDouble(lang::Args&) {
  // The record number comes from a public, so a test chooses the picked entry before it calls FGI
  // or FeldDefInfo. With INFO closed the move is left out and just the key is reported.
  Value rec = lang::getVariable("nTestListeSatz");
  if (table::WorkArea* info = table::areaByAlias("INFO")) info->goTo(static_cast<std::uint32_t>(rec.asInt()));
  // The leaving key overwrites n_lkey, the same public that FGI reads for the key that started it.
  // A test must therefore set n_lkey again before its next FGI call.
  lang::setVariable("n_lkey", lang::getVariable("nTestListeTaste"));
  return Value(0);
}
// Copies the private cKode as it stands during the call into a public. The private is gone once
// its scope ends, while the public can still be checked afterwards.
Value maskDouble(lang::Args&) {
  lang::setVariable("cTestMaskeKode", lang::getVariable("cKode"));
  return Value();
}

class FeldListeTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    lang::declarePublic("n_lkey", Value(0));
    lang::declarePublic("nTestListeSatz", Value(0));
    lang::declarePublic("nTestListeTaste", Value(13));
    lang::declarePublic("cTestMaskeKode", Value(""));
    // Order 1 is 1 + 8 + 4 characters wide, so list code FARBE is stored and sought with three
    // trailing blanks.
    info = &makeTable("QXINFO", {{"ART", 'C', 1, 0}, {"KNR", 'C', 8, 0}, {"RECHNR", 'C', 4, 0}, {"TEXT", 'C', 12, 0}},
                      {"ART+KNR+RECHNR"}, "INFO");
    // The tests use these record numbers: 1 is red, 2 is green, 3 belongs to another list. An
    // entry appended later becomes record 4.
    fill(*info, {{Value("}"), Value("FARBE"), Value("R"), Value("rot")},
                 {Value("}"), Value("FARBE"), Value("G"), Value("gr\x81n")},
                 {Value("}"), Value("GROESSE"), Value("XL"), Value("sehr gross")}});
    // KUNDE is opened last and holds G, so it is the area a call has to come back to.
    kunde = &makeTable("QXKUNDE", {{"FARBE", 'C', 4, 0}}, {}, "KUNDE");
    fill(*kunde, {{Value("G")}});
  }
  void TearDown() override {
    for (const char* n : {"n_lkey", "nTestListeSatz", "nTestListeTaste", "cTestMaskeKode"}) lang::releasePublic(n);
    RecordTables::TearDown();
  }
  // The search list and the entry mask are scripted by stand-ins that are
  // registered by name; the checks run in a child process so that the
  // stand-ins stay out of every other test of this program.
  void withDoubles(const std::function<void()>& body) {
    os::test::inFreshProcess(
        [&] {
          lang::test::standIn("QXSUCHE", &listDouble);
          lang::test::standIn("QXEMASK", &maskDouble);
          body();
        },
        [&] {
          // The second callback does the fixture's cleanup itself: tables and publics first, then
          // the temporary directory.
          TearDown();
          // With an error code remove_all does not throw when a file cannot be deleted.
          std::error_code ec;
          std::filesystem::remove_all(tmp_.path(), ec);
        });
  }
  WorkArea* info = nullptr;
  WorkArea* kunde = nullptr;
};

// The description comes back at the full width of TEXT: four characters plus eight blanks make 12.
// For the value B, which the list lacks, the result is 12 blanks and INFO stands at its end.
TEST_F(FeldListeTest, DescriptionOfTheFieldsValue) {
  EXPECT_EQ(FSI("FARBE", "KUNDE->FARBE").text(), "gr\x81n        ");
  EXPECT_EQ(table::currentArea(), kunde);
  kunde->goTo(1);
  ASSERT_TRUE(kunde->rlock(1));
  kunde->put("FARBE", Value("B"));
  EXPECT_EQ(lang::eval("FSI('FARBE', 'KUNDE->FARBE')").text(), std::string(12, ' '));
  EXPECT_TRUE(info->eof());
  kunde->unlock();
}

// Three runs over the same record: a key other than F7, F7 left with Esc, and F7 left with Enter.
// Just the last one may change the field.
TEST_F(FeldListeTest, PickingAValue) {
  withDoubles([&] {
    kunde->goTo(1);
    ASSERT_TRUE(kunde->rlock(1));
    lang::setVariable("n_lkey", Value(13));
    EXPECT_EQ(FGI("FARBE", "KUNDE->FARBE"), 0);  // not F7: nothing
    EXPECT_EQ(trimmed(field(*kunde, "FARBE")), "G");
    lang::setVariable("n_lkey", Value(-6));
    // Record 1 is the entry R. Esc must leave G in the field although the list stood on another
    // value.
    lang::setVariable("nTestListeSatz", Value(1));
    lang::setVariable("nTestListeTaste", Value(27));
    EXPECT_EQ(FGI("FARBE", "KUNDE->FARBE"), 0);  // Esc
    EXPECT_EQ(trimmed(field(*kunde, "FARBE")), "G");
    lang::setVariable("n_lkey", Value(-6));
    lang::setVariable("nTestListeTaste", Value(13));
    EXPECT_EQ(lang::eval("FGI('FARBE', 'KUNDE->FARBE')").asInt(), 0);
    EXPECT_EQ(trimmed(field(*kunde, "FARBE")), "R");
    EXPECT_EQ(info->order(), 1);
    kunde->unlock();
  });
}

// Key 28 appends an entry for the list code in cKode, -4 takes the current entry out of the list,
// and 5 returns 1 with INFO selected.
TEST_F(FeldListeTest, KeysOfTheList) {
  withDoubles([&] {
    {
      // The scope supplies cKode as the list's caller would, and drops it before the later calls.
      lang::PrivateScope scope;
      lang::declarePrivate("cKode", Value("FARBE   "));
      EXPECT_EQ(FeldDefInfo(28), 1);
    }
    EXPECT_EQ(info->recno(), 4u);
    EXPECT_EQ(field(*info, "ART"), "}");
    EXPECT_EQ(field(*info, "KNR"), "FARBE   ");
    EXPECT_EQ(lang::getVariable("cTestMaskeKode").text(), "FARBE   ");
    // The appended entry must not stay locked after the mask has returned.
    EXPECT_TRUE(info->lockList().empty());
    info->goTo(2);
    EXPECT_EQ(lang::eval("FeldDefInfo(-4)").asInt(), 1);
    // Removal blanks ART. The key of record 2 then no longer starts with "}", so the search for
    // FARBE and G finds nothing and the next line gets 12 blanks.
    EXPECT_EQ(field(*info, "ART"), " ");
    EXPECT_EQ(FSI("FARBE", "KUNDE->FARBE").text(), std::string(12, ' '));  // no longer in the list
    table::selectArea(kunde->number());
    EXPECT_EQ(FeldDefInfo(5), 1);
    EXPECT_EQ(table::currentArea(), info);
  });
}

// ---- correction runs ----------------------------------------------------------------

class KorrekturTest : public test::RecordTables {};

TEST_F(KorrekturTest, ArticlesWithoutStockRecords) {
  WorkArea& art = makeTable("QXART", {{"ARTNR", 'C', 6, 0}}, {}, "art");
  fill(art, {{Value("A1")}, {Value("B2")}});
  WorkArea& lager = makeTable("QXLAGER", {{"ARTNR", 'C', 6, 0}, {"LNR", 'C', 2, 0}}, {"ARTNR+LNR"}, "LAGER");
  // A1 lacks warehouse 03 and B2 has all three, so a run over three warehouses reports one gap.
  fill(lager, {{Value("A1"), Value("01")}, {Value("A1"), Value("02")}, {Value("B2"), Value("01")},
               {Value("B2"), Value("02")}, {Value("B2"), Value("03")}});
  EXPECT_EQ(Artikel_LagerPruef(3), "");
  // The count is right-aligned to ten places. ARTNR keeps its six characters, so A1 is followed by
  // four blanks of padding and two of separation.
  EXPECT_EQ(read("c/TEST.TXT"), "         1, A1      03");
  EXPECT_EQ(dialogs::crtHistory(), std::vector<std::string>{"         1. A1      03"});
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Anzahl          1");
  EXPECT_TRUE(art.eof());
  EXPECT_EQ(table::currentArea(), &art);
  EXPECT_EQ(lang::eval("Artikel_LagerPruef()").text(), "");  // warehouse 01 only
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Anzahl          0");
}

TEST_F(KorrekturTest, DuplicatePriceMarkersAreReplacedAndJournalled) {
  WorkArea& sys = makeTable("QXSYSDAT", {{"FIL_NR", 'C', 1, 0}}, {}, "SYSDAT");
  fill(sys, {{Value("1")}});
  makeTable("QXKENN", {{"KENNUNG", 'C', 20, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0}, {"ART", 'C', 1, 0},
                       {"DATEI", 'C', 12, 0}, {"INFO", 'C', 40, 0}, {"REF_MACRO", 'C', 20, 0}},
            {}, "KENN");
  WorkArea& preis = makeTable(
      "QXPREIS", {{"ART", 'C', 1, 0}, {"ARTNR", 'C', 4, 0}, {"PGR", 'C', 2, 0}, {"KENNUNG", 'C', 16, 0}},
      {"ART", "ARTNR", "PGR", "ART+ARTNR", "ARTNR+PGR", "KENNUNG"}, "preis");
  // K stands on records 1, 3 and 5, L on one record, and record 4 has no marker. Just the three K
  // records may change.
  fill(preis, {{Value("A"), Value("0001"), Value("01"), Value("K")},
               {Value("A"), Value("0002"), Value("01"), Value("L")},
               {Value("A"), Value("0003"), Value("02"), Value("K")},
               {Value("A"), Value("0004"), Value("01"), Value("")},
               {Value("A"), Value("0005"), Value("03"), Value("K")}});
  EXPECT_EQ(lang::eval("PreisKennungKorrigieren()").asInt(), 0);
  EXPECT_EQ(preis.order(), 6);
  EXPECT_TRUE(preis.eof());
  // Price KENNUNG is 16 wide, so the new marker is branch 1, eight clock digits and the last seven
  // digits of the record number: 1 + 8 + 7 = 16.
  std::set<std::string> markers;
  for (std::uint32_t n : {1u, 3u, 5u}) {
    preis.goTo(n);
    const std::string k = trimmed(field(preis, "KENNUNG"));
    EXPECT_NE(k, "K");
    // The journal writer gave the emptied marker a new identifier.
    EXPECT_TRUE(std::regex_match(k, std::regex(R"(1\d{8}\d{7})"))) << k;
    markers.insert(k);
  }
  // The set drops equal entries, so a size of three proves the new markers differ from each other.
  EXPECT_EQ(markers.size(), 3u);
  preis.goTo(2);
  EXPECT_EQ(trimmed(field(preis, "KENNUNG")), "L");
  preis.goTo(4);
  EXPECT_EQ(trimmed(field(preis, "KENNUNG")), "");
  WorkArea* kenn = table::areaByAlias("KENN");
  // One journal record for each replaced marker; the untouched records 2 and 4 add none.
  ASSERT_EQ(kenn->lastRec(), 3u);
  kenn->goTo(1);
  EXPECT_EQ(trimmed(field(*kenn, "DATEI")), "QXPREIS.DBF");
  EXPECT_EQ(trimmed(field(*kenn, "INFO")), "A 0001 01");
  EXPECT_EQ(field(*kenn, "ART"), "N");
}

}  // namespace
}  // namespace qx
