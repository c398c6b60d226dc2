// The cost booking types and the booking mask's side list on the demo
// company (types STD, plain, and UML, an allocation over 3), through
// qxeval and the scripted driver: the booking-type field's checks and the
// allocation flag and reference quantity it sets, F7's pick from the type
// list, the list's new, change and delete, and the journal list beside the
// mask's fields (headless and under Qt offscreen).
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenBuchart = FibuDemo;

const char* kMaske =
    "cPeriode := '202403', cSperre := ' ', cKLRDirPeriode := '', c_hwahl := 'Y/7', KLR_OpenDBF(), KLR_OPENPERIODE(0), "
    "cBuchArt := SPACE(3), nUmlage := 0, nBezug := 0, n_lkey := 13, "
    // a type with a fractional reference quantity and two without one
    "INFO->(DBAPPEND()), INFO->ART := 'YA', INFO->KEY1 := 'HLB', INFO->TEXT := 'J', INFO->TEXT2 := '2.5', INFO->(DBUNLOCK()), "
    "INFO->(DBAPPEND()), INFO->ART := 'YA', INFO->KEY1 := 'NUL', INFO->TEXT := 'J', INFO->TEXT2 := '0', INFO->(DBUNLOCK()), "
    "INFO->(DBAPPEND()), INFO->ART := 'YA', INFO->KEY1 := 'OHN', INFO->TEXT := 'J', INFO->(DBUNLOCK()), .T.";

TEST_F(KostenBuchart, TheBookingTypeFieldChecksTheCodeAndTakesTheAllocationFlagAndReference) {
  struct Fall {
    const char* eingabe;
    const char* erwartet;  // result, nUmlage, nBezug
  } faelle[] = {
      {"cBuchArt := SPACE(3), nUmlage := 1", "3|0|0.0"},  // empty: a plain booking
      {"cBuchArt := 'STD'", "3|0|0.0"},
      {"cBuchArt := 'UML'", "3|1|3.0"},
      {"cBuchArt := 'UML', nBezug := 7", "3|1|7.0"},  // a quantity entered stays
      {"cBuchArt := 'HLB'", "3|1|2.5"},
      {"cBuchArt := 'NUL', nBezug := 4", "3|1|4.0"},
      {"cBuchArt := 'OHN'", "3|1|0.0"},
      {"cBuchArt := 'XYZ', nUmlage := 1", "1|1|0.0"},  // unknown: wrong input, nothing changed
      {"cBuchArt := 'STD', n_lkey := 27", "9|0|0.0"},  // Esc leaves the mask
  };
  std::vector<std::string> texte = {kMaske};
  for (const Fall& f : faelle)
    texte.push_back("nUmlage := 0, nBezug := 0, n_lkey := 13, " + std::string(f.eingabe) +
                    ", LTRIM(STR(KLR_NR_BUCHART())) + '|' + LTRIM(STR(nUmlage)) + '|' + LTRIM(STR(nBezug, 5, 1))");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"") + faelle[i].erwartet + "\"") << faelle[i].eingabe << output_;
}

// F7 runs the type list from the first type (HLB, NUL, OHN, STD, UML in
// code order); the type chosen with Enter
// enters the field with the first three characters of its code.
TEST_F(KostenBuchart, F7PicksATypeFromItsList) {
  auto r = eval({kMaske,
                 "n_lkey := -6, GuiTestScript({65576, 65576, 65576, 65576, 13}), LTRIM(STR(KLR_NR_BUCHART())) + '|' + cBuchArt + '|' + "
                 "LTRIM(STR(nUmlage)) + '|' + LTRIM(STR(nBezug, 5, 1)) + '|' + LTRIM(STR(n_lkey))",
                 // Esc in the list keeps the field's type
                 "cBuchArt := 'STD', n_lkey := -6, GuiTestScript({65576, 27}), LTRIM(STR(KLR_NR_BUCHART())) + '|' + cBuchArt"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"3|UML|1|3.0|0\"") << output_;
  EXPECT_EQ(r[2], "\"3|STD\"") << output_;
}

// The list's buttons: a new type takes the amount of the type the list
// stood on; one abandoned with Esc leaves a blank record; a change left
// with Esc still writes the amount read at its start; a deletion asks
// first and keeps the type unless the answer is yes.
TEST_F(KostenBuchart, TheListsButtonsKeepTheTypes) {
  const std::string typ = "INFO->(DBSEEK('YA' + 'UML')), ";
  const std::string zeige = "INFO->(DBSEEK('YAABC')), INFO->(ART + '|' + TRIM(KEY1) + '|' + TRIM(TEXT1) + '|' + TEXT + '|' + "
                            "TRIM(TEXT2) + '|' + TRIM(TEXT5))";
  auto r = eval({kMaske,
                 "INFO->(DBSEEK('YAUML')), INFO->(RLOCK()), INFO->TEXT5 := STR(12.5, 12, 2), INFO->(DBUNLOCK()), .T.",
                 // new on UML: the mask opens on the blank record with UML's amount
                 typ + "nN := INFO->(LASTREC()), GuiTestScript({'ABC', 13, 'Neue Art', 13, 'J', 13, '1.5', 13, "
                       "{'EVAL', 'cB := STR(nBetrag, 6, 2)'}, 65657}), cB := '', STR(KLR_BUCHART(28), 1) + cB",
                 zeige,
                 // new, abandoned with Esc: a blank record is left behind
                 "nN := INFO->(LASTREC()), GuiTestScript({'XYZ', 27}), KLR_BUCHART(28), "
                 "INFO->(DBGOTO(LASTREC())), STR(INFO->(LASTREC()) - nN, 1) + '[' + INFO->(ART + TRIM(KEY1)) + ']'",
                 // change ABC's amount, leave with Esc: the amount read at the start is written
                 "INFO->(DBSEEK('YAABC')), INFO->(RLOCK()), INFO->TEXT5 := STR(99, 12, 2), INFO->(DBUNLOCK()), "
                 "INFO->(DBSEEK('YAABC')), GuiTestScript({13, 13, 13, 13, '77', 27}), KLR_BUCHART(-1), " + zeige,
                 // delete: "Nein" keeps it, "Ja" blanks it
                 "INFO->(DBSEEK('YAABC')), GuiTestScript({{'CLICK', 'Nein'}}), KLR_BUCHART(-4), INFO->(DBSEEK('YAABC'))",
                 "INFO->(DBSEEK('YAABC')), GuiTestScript({{'CLICK', 'Ja'}}), KLR_BUCHART(-4), INFO->(DBSEEK('YAABC'))",
                 "STR(KLR_BUCHART(5), 1)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], "\"1 12.50\"") << output_;
  EXPECT_EQ(r[3], "\"YA|ABC|Neue Art|J|1.5|       12.50\"") << output_;
  EXPECT_EQ(r[4], "\"1[  ]\"") << output_;
  EXPECT_EQ(r[5], "\"YA|ABC|Neue Art|J|1.5|       99.00\"") << output_;
  EXPECT_EQ(r[6], ".t.") << output_;
  EXPECT_EQ(r[7], ".f.") << output_;
  EXPECT_EQ(r[8], "\"1\"") << output_;
}

// The side list of the journal is drawn into the mask's own area, below
// its fields and buttons and inside the area; it shows a saved booking,
// and it is gone when the mask ends.  Headless and under Qt offscreen.
using KostenSeitenliste = KostenOberflaeche;

struct Teil {
  std::string art;
  int x = 0, y = 0, w = 0, h = 0;
  int tiefe = 0;
  std::string zeile;
};

// The parts of a GuiTestDump text with their place (y up) and depth.
std::vector<Teil> teile(const std::string& dump) {
  std::vector<Teil> t;
  std::istringstream in(dump);
  const std::regex re(R"(^( *)(\S+).* pos=(-?\d+),(-?\d+) size=(\d+)x(\d+))");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, re)) continue;
    t.push_back({m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]),
                 static_cast<int>(m[1].length()), l});
  }
  return t;
}

TEST_P(KostenSeitenliste, TheJournalListStandsInsideTheMaskBesideItsFields) {
  auto r = eval({"cDump := '', cNach := '', GuiTestClock(36000, '15.03.2024'), cp_datum := '15.03.2024', c_hwahl := 'Y/7', "
                 "KLR_OpenDBF(), a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), SetSBBuchInfo(a), "
                 "GuiTestScript({'STD', 13, 13, '4200', 13, '100', 13, '55.25', 13, 13, 13, 'Miete', 13, 'Test', 13, "
                 "{'EVAL', 'cDump := GuiTestDump()'}, "
                 // the previous period: the list stands on its journal
                 "{'EVAL', 'KLR_BuchPBPer(\"<\"), cNach := cPeriode + GuiTestDump()'}, 27}), STR(QxKLRBuchMaske(), 1)",
                 "STRTRAN(cDump, CHR(10), '~')", "STRTRAN(GuiTestDump(), CHR(10), '~')", "STRTRAN(cNach, CHR(10), '~')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  std::string dump = r[1];
  for (auto& c : dump)
    if (c == '~') c = '\n';
  const std::vector<Teil> t = teile(dump);
  const Teil* liste = nullptr;
  const Teil* bereich = nullptr;
  for (const Teil& p : t) {
    if (p.zeile.find("#SUCHBEREICH") != std::string::npos) liste = &p;
    if (p.art == "MVEmask_AnzeigeBereich") bereich = &p;
  }
  ASSERT_TRUE(liste && bereich) << dump;
  EXPECT_GE(liste->x, 0) << dump;
  EXPECT_GE(liste->y, 0) << dump;
  EXPECT_LE(liste->x + liste->w, bereich->w) << dump;
  EXPECT_LE(liste->y + liste->h, bereich->h) << dump;
  int felder = 0;
  for (const Teil& p : t) {
    const bool feldOderKnopf = p.art == "xbpGET" || p.art == "Hintergrund" || p.art == "VarHintergrund" || p.art == "PushButton";
    if (!feldOderKnopf) continue;
    ++felder;
    const bool getrennt = p.y >= liste->y + liste->h || p.y + p.h <= liste->y || p.x >= liste->x + liste->w ||
                          p.x + p.w <= liste->x;
    EXPECT_TRUE(getrennt) << "over the side list: " << p.zeile << "\n" << dump;
  }
  EXPECT_GE(felder, 21) << dump;  // 9 texts, 9 fields, 3 buttons
  // the booking just saved is in the list
  EXPECT_NE(dump.find("K000001"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Miete"), std::string::npos) << dump;
  // and the list went with the mask
  EXPECT_EQ(r[2].find("SUCHLISTE"), std::string::npos) << r[2];
  // after a period step one list stands on February's journal, without
  // March's booking
  const std::string nach = r[3];
  EXPECT_EQ(nach.substr(1, 6), "202402") << nach;
  const std::size_t eine = nach.find("#SUCHLISTE");
  ASSERT_NE(eine, std::string::npos) << nach;
  EXPECT_EQ(nach.find("#SUCHLISTE", eine + 1), std::string::npos) << nach;
  EXPECT_EQ(nach.find("Miete"), std::string::npos) << nach;
}

INSTANTIATE_TEST_SUITE_P(Oberflaechen, KostenSeitenliste, ::testing::Values("headless", "qt"));

}  // namespace
}  // namespace qx::fibu::test
