// The hooks of the master tables' maintenance windows on the demo company,
// through qxeval: a new record and its save (the dates, the notes chain,
// the cost centre's and cost unit's record in the ledger's code table), a
// number another record already has refused before anything is written,
// and the window's command sets.
#include <cstdio>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The new numbers saved here (9100 among them) are free in the demo company
// before its bookings, which add the cost type 9100.
using KostenStamm = OhneBuchungen<FibuDemo>;

const char* kStart = "KLR_OpenDBF(), oMV := NIL, cp_datum := '15.03.2024', .T.";

// The ledger's code records of a kind and number: "KEY1=TEXT1" of each.
std::string info(const std::string& art, const std::string& nummer) {
  return "(cI := '', INFO->(DBSETORDER(0), DBEVAL({|| cI += TRIM(KEY1) + '=' + TRIM(TEXT1) + ';'}, {|| ART == '" + art +
         "' .AND. TRIM(KEY1) == '" + nummer + "'}), DBSETORDER(1)), cI)";
}

// A cost centre saved without a number gets its dates and notes but no
// code record; with a number it gets one, and a changed designation is
// carried over to it.  The notes come back for a change; a cost unit is
// mirrored as kind "KR".
TEST_F(KostenStamm, ASavedCostCentreOrCostUnitIsMirroredIntoTheCodeTableWithItsNotes) {
  auto r = eval({kStart,
                 "nKO := 0, INFO->(DBEVAL({|| nKO++}, {|| ART == 'KO'})), NP_KOSTELLE(oMV), KOSTELLE->BEZEICH := 'Lager', "
                 "mNotizen := 'Regal 4', STR(NR_KOSTELLE(), 1) + KOSTELLE->ZUGANG + '|' + KOSTELLE->ZULETZT + '|' + "
                 "IF(KOSTELLE->SNRTEXT > 0, 'Notiz', 'ohne') + STR(INFO->(nK := 0, DBEVAL({|| nK++}, {|| ART == 'KO'}), nK) - nKO, 2)",
                 "KOSTELLE->NUMMER := '500', STR(NR_KOSTELLE(), 1) + ALIAS() + '|' + " + info("KO", "500"),
                 "KOSTELLE->BEZEICH := 'Hauptlager', NR_KOSTELLE(), " + info("KO", "500"),
                 "mNotizen := '', STR(AP_KOSTELLE(oMV), 1) + ALIAS() + '|' + mNotizen",
                 // the chain's label: the table and the number (of a record saved with its number)
                 "NP_KOSTELLE(oMV), KOSTELLE->NUMMER := '600', mNotizen := 'x', NR_KOSTELLE(), "
                 "KODBT->(DBGOTO(KOSTELLE->SNRTEXT)), LEFT(KODBT->INHALT, 10)",
                 "NP_KOTRAEGER(oMV), KOTRAEGER->NUMMER := 'P-2000', KOTRAEGER->BEZEICH := 'Messe', NR_KOTRAEGER(), " +
                     info("KR", "P-2000"),
                 // a group takes the kind of its window
                 "cp_art := 'S', NP_KOGRUPPE(oMV), KOGRUPPE->NUMMER := 'LAGER', NR_KOGRUPPE(), KOGRUPPE->ART + " +
                     info("KO", "LAGER")});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"020240315|20240315|Notiz 0\"") << output_;
  EXPECT_EQ(r[2], "\"0KOSTELLE|500=Lager;\"") << output_;
  EXPECT_EQ(r[3], "\"500=Hauptlager;\"") << output_;
  EXPECT_EQ(r[4], "\"0KOSTELLE|Regal 4\"") << output_;
  EXPECT_EQ(r[5], "\"KOSTELLE 6\"") << output_;
  EXPECT_EQ(r[6], "\"P-2000=Messe;\"") << output_;
  EXPECT_EQ(r[7], "\"S\"") << output_;
}

// A number that another record of the table holds is refused with its
// message and nothing is written (no notes, no date of the last save, the
// code record untouched); the record saved again under its own number, and
// a group's number in the other kind, are no duplicates.
TEST_F(KostenStamm, ANumberAnotherRecordHoldsIsRefusedAndNothingIsWritten) {
  struct Fall {
    const char* tabelle;
    const char* art;     // cp_art of a group window
    const char* nummer;
    const char* ergebnis;
  } faelle[] = {
      {"KOSTELLE", "", "100", "1"},   {"KOSTELLE", "", "100     ", "1"}, {"KOSTELLE", "", "901", "0"},
      {"KOART", "", "4200", "1"},     {"KOART", "", "9100", "0"},      {"KOGRUPPE", "S", "VERW", "1"},
      {"KOGRUPPE", "A", "VERW", "0"}, {"KOGRUPPE", "A", "RAUM", "1"},
  };
  std::vector<std::string> texte = {kStart, "cKO := INFO->(DBSEEK('KO100'), TEXT1), .T."};
  for (const Fall& f : faelle) {
    const std::string t = f.tabelle;
    texte.push_back("cp_art := '" + std::string(f.art) + "', NP_" + t + "(oMV), " + t + "->NUMMER := '" + f.nummer +
                    "', mNotizen := 'Notiz', GuiTestScript({13}), STR(NR_" + t + "(), 1) + '|' + " +
                    "IF(" + t + "->SNRTEXT > 0, 'Notiz', 'ohne') + '|' + " + t + "->ZULETZT + '|' + " +
                    "IF(INFO->(DBSEEK('KO100'), TEXT1) == cKO, 'KO gleich', 'KO anders')");
  }
  // the saved record saved again is no duplicate of itself
  texte.push_back("STR(NR_KOART(), 1)");
  // a new record whose entry is cancelled with a number that exists is
  // given up, not kept as a duplicate
  texte.push_back("MV_WAHL := 'N', n_lkey := 27, NP_KOSTELLE(oMV), KOSTELLE->NUMMER := '200', STR(NR_KOSTELLE(), 1) + "
                  "'|' + KOSTELLE->NUMMER + '|' + STR(KOSTELLE->(nS := 0, DBEVAL({|| nS++}, {|| TRIM(NUMMER) == '200'}), nS), 1)");
  texte.push_back("Variable2Text(GuiTestLog())");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    const bool refused = std::string(faelle[i].ergebnis) == "1";
    EXPECT_EQ(r[i + 2], std::string("\"") + faelle[i].ergebnis + (refused ? "|ohne|        " : "|Notiz|20240315") +
                            "|KO gleich\"")
        << faelle[i].tabelle << " " << faelle[i].art << faelle[i].nummer << "\n" << output_;
  }
  EXPECT_EQ(r[texte.size() - 3], "\"0\"") << output_;
  EXPECT_EQ(r[texte.size() - 2], "\"0|        |1\"") << output_;
  EXPECT_NE(r.back().find("Die Nummer 100 ist bereits vergeben!"), std::string::npos) << r.back();
  EXPECT_NE(r.back().find("Die Nummer RAUM ist bereits vergeben!"), std::string::npos) << r.back();
}

// The windows' command sets: register 1 with the letter "1"; the group
// window steps, searches and lists its members through its command hook
// and has no deletion; the cost unit has no list of groups.
TEST_F(KostenStamm, EachWindowHasItsCommandSet) {
  const char* liste = "cB := '', AEVAL(MVBefehle_%s(''), {|e| cB += IF(VALTYPE(e[3]) == 'C', e[3], '#') + ':' + LTRIM(STR(e[8])) + ' '}), cB";
  std::vector<std::string> texte = {kStart};
  for (const char* t : {"KOART", "KOSTELLE", "KOTRAEGER", "KOGRUPPE"}) {
    char buf[256];
    std::snprintf(buf, sizeof buf, liste, t);
    texte.push_back(buf);
  }
  auto r = eval(texte);
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"1:10 V:1 Z:1 <:1 >:1 N:1 \xC3\x84:1 L:1 D:1 E:1 #:0 #:0 \"") << output_;
  EXPECT_EQ(r[2], r[1]) << output_;
  EXPECT_EQ(r[3], "\"1:10 V:1 Z:1 <:1 >:1 N:1 \xC3\x84:1 L:1 E:1 #:0 #:0 \"") << output_;
  EXPECT_EQ(r[4], "\"1:10 V:1 Z:1 <:1 >:1 X:1 N:1 \xC3\x84:1 D:1 E:1 #:0 #:0 \"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
