/*
 * Checks reading and storing of field values against a real KUNDEN table with one record. Each
 * test builds a DatenLink, calls LesenSpeichern or qxreplace and then looks at the record, the
 * variable or the file behind it. Public variables choose the special cases: MV_WAHL the refusal
 * in a maintenance window, CP_TAB_SPERREN the special locks. One further test covers how numeric
 * typing is limited by the table field.
 */
#include "basics/masken/classic/lesenspeichern.h"
#include "basics/masken/classic/tastatur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/tabellentest_util.h"
#include "basics/function/rights/sperren.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::classic {
namespace {

using lang::Value;

// The record's values are the starting point of the expectations below, so a change to one of them
// affects several tests.
class FieldValues : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // Cleared so that no value left by another test steers this one; with MV_WAHL nil, for
    // example, no store is refused.
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "MV_WAHL", "CP_EMASK_ERRORSYSMELDUNGEN"})
      setPublic(n, Value());
    // The rights file written in the last test has its lock entries under this group letter.
    setPublic("CP_SBGruppe", Value("M"));
    // Privates declared by a test belong to this scope and disappear when TearDown resets it.
    scope_ = std::make_unique<lang::PrivateScope>();
    const std::string path = "K:\\QX5\\FIRMA1\\KUNDEN.DBF";
    // The widths show up in the expected texts: NAME holds 10 characters, so "Meier" reads back
    // from the table with five trailing blanks.
    table::Table::create(path, {{"NAME", 'C', 10, 0}, {"ART", 'C', 1, 0}, {"BETRAG", 'N', 10, 2},
                                {"SEIT", 'C', 8, 0}, {"WOCHE", 'C', 6, 0}, {"DATEI", 'C', 20, 0}});
    area_ = table::useArea(true, "", path, "KUNDEN", true);
    area_->append();
    area_->put("NAME", Value("Meier"));
    area_->put("ART", Value("P"));
    area_->put("BETRAG", Value(12.5));
    area_->put("SEIT", Value("20240315"));
    area_->put("WOCHE", Value("202411"));
    area_->put("DATEI", Value("NOTIZ1.TXT"));
  }
  void TearDown() override {
    qx::test::closeTestTable("KUNDEN");
    scope_.reset();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe", "MV_WAHL",
                          "CP_EMASK_ERRORSYSMELDUNGEN"})
      setPublic(n, Value());
    Installation::TearDown();
  }
  static DatenLink link(const char* macro, int flg, const char* pict = "", int nk = 0) {
    // The struct has the decimals before the picture, the reverse of this helper's parameters.
    // zuletztMaskiert keeps its default false, as if no read had been masked.
    return DatenLink{macro, flg, nk, pict};
  }
  std::unique_ptr<lang::PrivateScope> scope_;
  table::WorkArea* area_ = nullptr;
  // Mask name, page and alias. Both flags stay false, so locks and the refusal are out of play
  // until a test sets them on a copy.
  MaskenDaten maske_{"KUNDEN", "1", "KUNDEN"};
};

// Numbers come out right-aligned to the field length, texts lose their trailing blanks, and an
// empty date gives ten blanks.
TEST_F(FieldValues, ReadingShowsTheSourceByPicture) {
  lang::declarePrivate("nZahl", Value(3.0));
  lang::declarePrivate("cLeer", Value("        "));
  struct Fall {
    const char* macro;
    int flg, nk;
    const char* pict;
    const char* gezeigt;
  } faelle[] = {
      {"KUNDEN->BETRAG", 10, 2, "", "     12.50"},
      {"nZahl", 6, 1, "@!", "   3.0"},  // a number is never treated by a marker
      {"KUNDEN->SEIT", 10, 0, "D()", "15.03.2024"},
      {"cLeer", 10, 0, "D()", "          "},
      {"KUNDEN->WOCHE", 7, 0, "KW()", "11/2024"},
      {"KUNDEN->NAME", 10, 0, "@!", "Meier"},
  };
  for (const auto& c : faelle) {
    DatenLink l = link(c.macro, c.flg, c.pict, c.nk);
    EXPECT_EQ(LesenSpeichern(maske_, l, 0, Value()).text(), c.gezeigt) << c.macro;
  }
  // The variable keeps the text of the latest read, so this expects the last entry of the table
  // above; a case appended there changes it.
  EXPECT_EQ(lang::getVariable("CP_EMASK_ERRORSYSMELDUNGEN").text(), "Lesen KUNDEN KUNDEN->NAME");
}

// The cases write to the same record one after the other, and each result is checked before the
// next store.
TEST_F(FieldValues, StoringConvertsTheEditText) {
  struct Fall {
    const char* macro;
    int flg, nk;
    const char* pict;
    const char* puffer;
    const char* feld;
    const char* gespeichert;  // the field's value afterwards, as text
  } faelle[] = {
      {"KUNDEN->BETRAG", 10, 2, "", "  1,50", "BETRAG", "1.50"},
      {"KUNDEN->BETRAG", 10, 2, "", "1:25", "BETRAG", "1.25"},
      {"KUNDEN->BETRAG", 10, 2, "", "***", "BETRAG", "999.00"},
      {"KUNDEN->NAME", 10, 0, "@!", "schulz", "NAME", "SCHULZ    "},
      {"KUNDEN->NAME", 4, 0, "", "Lehmann", "NAME", "Lehm      "},
      {"KUNDEN->SEIT", 10, 0, "D()", "01.02.2025", "SEIT", "20250201"},
      {"KUNDEN->SEIT", 10, 0, "D()", "          ", "SEIT", "        "},
      {"KUNDEN->WOCHE", 7, 0, "KW()", "07/2025", "WOCHE", "202507"},
  };
  for (const auto& c : faelle) {
    DatenLink l = link(c.macro, c.flg, c.pict, c.nk);
    LesenSpeichern(maske_, l, 1, Value(c.puffer));
    const Value v = area_->get(c.feld);
    // Numbers are compared with two decimals, so 1.5 matches "1.50". For "Lehmann" the length 4
    // cuts the text to "Lehm", and the 10 wide column fills it up with blanks.
    EXPECT_EQ(v.isNumber() ? lang::decimalText(v.asDouble(), 2) : v.text(), c.gespeichert) << c.puffer;
  }
  DatenLink oben = link("KUNDEN->NAME", 10, "@!");
  // The table gets the upper-case text, but the return value is the buffer as it was passed in.
  EXPECT_EQ(LesenSpeichern(maske_, oben, 1, Value("klein")).text(), "klein");  // returned unchanged
  EXPECT_EQ(lang::getVariable("CP_EMASK_ERRORSYSMELDUNGEN").text(), "Schreiben KUNDEN KUNDEN->NAME");
}

TEST_F(FieldValues, TextFileFieldShowsAndWritesTheNamedFile) {
  ASSERT_TRUE(QxMemoWrite("Erste Zeile", "NOTIZ1.TXT"));
  DatenLink l = link("KUNDEN->DATEI", 40, "M()");
  EXPECT_EQ(LesenSpeichern(maske_, l, 0, Value()).text(), "Erste Zeile");
  LesenSpeichern(maske_, l, 1, Value("Neu"));
  EXPECT_EQ(QxMemoRead("NOTIZ1.TXT"), "Neu");
  // Storing has changed the file's content only; the field still names the same file.
  EXPECT_EQ(area_->get("DATEI").text(), "NOTIZ1.TXT          ");
  // Storing an empty text removes the file instead of leaving one of zero length.
  LesenSpeichern(maske_, l, 1, Value(""));
  EXPECT_FALSE(Qxfile("NOTIZ1.TXT"));
}

// Unsuitable targets are skipped without an error, with one exception: an alias without a work
// area raises one, which only qxReplacePruef drops.
TEST_F(FieldValues, ReplaceLeavesUnsuitableTargetsAlone) {
  lang::declarePrivate("dDatum", lang::eval("CTOD('01.02.2025')"));
  lang::declarePrivate("cText", Value("alt"));
  qxreplace("cText", Value("neu"));
  EXPECT_EQ(lang::getVariable("cText").text(), "neu");
  qxreplace("dDatum", Value("neu"));  // a date variable is not written
  EXPECT_EQ(lang::getVariable("dDatum").typeLetter(), 'D');
  qxreplace("UPPER(cText)", Value("x"));
  EXPECT_EQ(lang::getVariable("cText").text(), "neu");
  // The table has a single record, so going to record 2 ends at end of file.
  area_->goTo(2);  // end of file
  ASSERT_TRUE(area_->eof());
  EXPECT_NO_THROW(qxreplace("KUNDEN->NAME", Value("Nobody")));
  area_->goTo(1);
  EXPECT_EQ(area_->get("NAME").text(), "Meier     ");
  EXPECT_THROW(qxreplace("NIRGENDS->NAME", Value("x")), lang::RuntimeError);
  EXPECT_NO_THROW(qxReplacePruef("NIRGENDS->NAME", Value("x")));
}

// "S" is not among the letters that allow storing, so the call returns nil, leaves the record
// alone and adds one line to the log.
TEST_F(FieldValues, MaintenanceWindowShowingARecordRefusesAndLogs) {
  MaskenDaten mv = maske_;
  mv.okMV = true;
  setPublic("MV_WAHL", Value("S"));
  DatenLink l = link("KUNDEN->NAME", 10);
  EXPECT_TRUE(LesenSpeichern(mv, l, 1, Value("Anders")).isNil());
  EXPECT_EQ(area_->get("NAME").text(), "Meier     ");
  std::string log;
  ASSERT_TRUE(ReadWholeFile(QxGetDir("QXEMASK_FEHLER.LOG"), log));
  // Only the start and the end of the line are compared, because the date and time between them
  // change from run to run.
  EXPECT_TRUE(log.starts_with("007 Anna ")) << log;
  EXPECT_TRUE(log.ends_with(" KUNDEN->NAME\r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  setPublic("MV_WAHL", Value("N"));  // adding a record: stored
  LesenSpeichern(mv, l, 1, Value("Anders"));
  EXPECT_EQ(area_->get("NAME").text(), "Anders    ");
}

// Typing into a numeric field bound to a table field is held to that field.
TEST_F(FieldValues, NumericKeyContextKnowsItsTableField) {
  // The source name is found despite its blanks and lower case. The pair is the column's length
  // and decimals, 10 and 2 for BETRAG.
  const TastenKontext k = TastenKontextBauen("", 10, " kunden->betrag ", 2, "", true, false);
  ASSERT_TRUE(k.tabellenFeld);
  EXPECT_EQ(*k.tabellenFeld, std::make_pair(10, 2));
  EditFeld f;
  f.puffer = "1.23      ";
  f.a1 = f.a2 = 5;
  TastenBereich b;
  // 1.23 already uses both decimals, so a further digit is refused with a beep and the text stays.
  EXPECT_TRUE(KeyBoardSteuerung('4', k, f, b).beep);
  EXPECT_EQ(f.puffer, "1.23      ");
  // A plain variable name has no table column to take limits from.
  EXPECT_FALSE(TastenKontextBauen("", 10, "nBetrag", 2, "", true, false).tabellenFeld);
}

// The lock on NAME depends on the mask's field ART: once it has shown the
// asterisks, the field is never stored, even after ART lifted the lock.
TEST_F(FieldValues, FieldReadMaskedIsNeverStored) {
  // The [S] entry names ART as the field the lock depends on, the [S1] entry names NAME on page 1
  // with the value "P". SetUp stores "P" in ART, so the lock is in force at the start.
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n"
        "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"}}\r\n"
        "[MASKE-E-P]\r\n"
        "KUNDEN [S] M= {\"KUNDEN->ART\"}\r\n"
        "KUNDEN [S1] M= {{\"KUNDEN->NAME\",\"1\",\"P\"}}\r\n");
  MaskenDaten gesperrt = maske_;
  gesperrt.sonderSperre = true;
  // The same link serves the whole test, since it carries the memory of the masked read.
  DatenLink l = link("KUNDEN->NAME", 10);
  setPublic("CP_TAB_SPERREN", Sperr_GetTab("007"));  // as the login loads it
  EXPECT_EQ(LesenSpeichern(gesperrt, l, 0, Value()).text(), "**********");
  // Here the lock itself still answers; the remembered state is not needed yet.
  EXPECT_EQ(LesenSpeichern(gesperrt, l, 1, Value("**********")).text(), "**********");
  area_->put("ART", Value("F"));  // the lock lifts
  // Now only the remembered state prevents the store. Without it the ten asterisks would replace
  // "Meier".
  LesenSpeichern(gesperrt, l, 1, Value("**********"));
  EXPECT_EQ(area_->get("NAME").text(), "Meier     ");
  // The unmasked read resets the state, which is why the next store reaches the table.
  EXPECT_EQ(LesenSpeichern(gesperrt, l, 0, Value()).text(), "Meier");  // read again: free
  LesenSpeichern(gesperrt, l, 1, Value("Krause"));
  EXPECT_EQ(area_->get("NAME").text(), "Krause    ");
}

}  // namespace
}  // namespace qx::classic
