// The classic export's account re-mapping table QXFUMDEF and the period end
// of its header record, on the demo company through qxeval: the demo maps
// 8400 to 8401 and excludes 9000; its header record stands on March 2024.
#include <string>
#include <vector>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using DatevUmdef = DefinitionDemo;

const char* kOeffnen = "opendbf('QXFUMDEF', 'UMDEF', 'UMDEF', .T., '', .F.), opendbf('QXFVORL', 'VORL', 'VORL', .T., '', .F.)";

// The DATEV number: the re-mapped one when the record has it, else the
// account's own leading digits (0 for a text without any).
TEST_F(DatevUmdef, TheDATEVNumberIsTheRemappedOneOrTheAccountItself) {
  auto r = evalM({kOeffnen, "DatevSetUmdef('8400   ')", "DatevSetUmdef('9000   ')", "DatevSetUmdef('1200   ')",
                  "DatevSetUmdef('  70000')", "DatevSetUmdef('ABC')",
                  "UMDEF->(DBAPPEND(), UMDEF->KONTONR := 'X1', UMDEF->DATEV := '12A'), DatevSetUmdef('X1')"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "8401");
  EXPECT_EQ(r[2], "9000");
  EXPECT_EQ(r[3], "1200");
  EXPECT_EQ(r[4], "70000");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "12");
}

// The first completion adds one blank record per general-ledger account the
// table lacks (the demo's two stay as they are), a second one only the
// accounts that arrived since; debtors and creditors are never added.
TEST_F(DatevUmdef, TheCompletionAddsEachNewGeneralLedgerAccountOnce) {
  const std::string zahl =
      "cS := 0, KTO->(DBEVAL({|| cS++}, {|| ART == 'S'})), STR(UMDEF->(LASTREC()) - cS, 3) + '/' + "
      "UMDEF->(cX := '', DBEVAL({|| cX += IIF(EMPTY(DATEV) .AND. EMPTY(AUSGRENZEN), '', TRIM(KONTONR) + ' ')}), cX)";
  auto r = evalM({kOeffnen, "c_hwahl := 'Z/8', GuiTestScript({27}), DatevUmdef()", zahl,
                  "KTO->(DBAPPEND(), KTO->ART := 'S', KTO->KONTONR := '4711', DBUNLOCK()), GuiTestScript({27}), DatevUmdef()",
                  zahl, "UMDEF->(cX := 0, DBEVAL({|| cX++}, {|| LEFT(KONTONR, 1) $ '17' .AND. LEN(TRIM(KONTONR)) == 5}), cX)",
                  "QXSEEK('UMDEF', 1, '4711') + '|' + UMDEF->DATEV + '|' + UMDEF->AUSGRENZEN"});
  ASSERT_EQ(r.size(), 7u) << output_;
  // every general-ledger account has its record: none besides the two
  // demo records of 8400 and 9000, which keep their values
  EXPECT_EQ(r[2], "\"  0/8400 9000 \"") << output_;
  EXPECT_EQ(r[4], "\"  0/8400 9000 \"") << output_;
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "\"|       | \"");
}

// The entry mask edits the record and leaves the list one row down.
TEST_F(DatevUmdef, TheEntryMaskEditsTheRecordAndMovesTheListDown) {
  auto r = evalM({kOeffnen, "QXSEEK('UMDEF', 1, '9000'), c_hwahl := 'Z/8', GuiTestScript({13, '9001', 65657}), DatevDefUmdef()",
                  "UMDEF->DATEV + '|' + Variable2Text(aFuncTastaturFolge)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(r[2], "\"9001   |{65576}\"") << output_;
}

// The period's last day as DDMMYY: February of a leap year and of another
// year, a 30-day month, December, and the closing period 13 on the 31
// December.
TEST_F(DatevUmdef, ThePeriodEndFollowsTheCalendarAndThePeriod13EndsTheYear) {
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"2024, 2", "\"290224\""}, {"2023, 2", "\"280223\""}, {"2024, 4", "\"300424\""},
      {"2024, 12", "\"311224\""}, {"2024, 13", "\"311224\""}, {"2024, 3", "\"310324\""}};
  std::vector<std::string> texte = {kOeffnen};
  for (const auto& [wert, _] : faelle) {
    const std::string jahr = wert.substr(0, 4), monat = wert.substr(6);
    texte.push_back("VORL->(RLOCK()), VORL->PER_JAHR := " + jahr + ", VORL->PER_MONAT := " + monat +
                    ", VORL->(DBUNLOCK()), DatevDatBis()");
  }
  auto r = evalM(texte);
  ASSERT_EQ(r.size(), faelle.size() + 1) << output_;
  for (std::size_t i = 0; i < faelle.size(); ++i) EXPECT_EQ(r[i + 1], faelle[i].second) << faelle[i].first;
}

}  // namespace
}  // namespace qx::fibu::test
