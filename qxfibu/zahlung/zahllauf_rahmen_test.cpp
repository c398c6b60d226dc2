// The frame of the payment run through qxeval and the scripted driver on
// the demo company: the bank chosen in the bank form, the work table made,
// cleaned and stamped at the start, the filter of the run's list, the
// settings file, and the work table held by another clerk.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufRahmen : public FibuDemoDatei {};

// The house bank 1200 (print kind D, transit 1360, second transit 1361,
// five items a cheque) with its supplement in Germany, and creditor items
// of 70000 (German bank), 70002 (bank in Great Britain) and 70009 (no bank
// details); the demo's own creditor items set aside.
const char* kBank =
    "cp_sbnr := '001', cp_datum := '15.01.2025', QXSEEK('INFO', 1, 'BL1200'), nB := INFO->(RECNO()), "
    "INFO->(RLOCK()), INFO->TEXT3 := 'D', INFO->TEXT4 := '1360', INFO->TEXT5 := '5', INFO->TEXT8 := '1361', "
    "INFO->(DBUNLOCK()), INFO->(DBAPPEND()), INFO->ART := 'BN', INFO->KEY1 := PADL(LTRIM(STR(nB)), 4, '0') + '1', "
    "INFO->TEXT5 := 'DE', INFO->(DBUNLOCK()), INFO->(DBGOTO(nB), ART + KEY1)";

std::string posten(const char* art, const char* nr, const char* konto, double betrag) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := '") + art + "', RECH->FART := 'R', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->FRIST := '20250110', RECH->(DBUNLOCK()), RECH->(RECNO())";
}

const char* kBeiseite =
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART $ 'KD', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), "
    "nil)}), DBSETORDER(1)), .T.";

// A line of the work table Z for the item numbered n.
std::string zeile(const std::string& n, const std::string& konto, double zahlung, const std::string& mehr = {}) {
  return "Z->(DBAPPEND()), Z->SATZNR := STR(" + n + ", 6), Z->KONTONR := '" + konto + "', Z->ZAHLUNG := " +
         std::to_string(zahlung) + mehr + ", Z->(DBUNLOCK())";
}

// The lines of the work table as "SATZNR-item amount AUSGL bank transit;".
const char* kZeilen =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), cL := '', Z->(DBGOTOP(), DBEVAL({|| cL := cL + "
    "TRIM(RECH->(DBGOTO(VAL(Z->SATZNR)), NUMMER)) + ' ' + LTRIM(STR(Z->ZAHLUNG, 14, 2)) + ' ' + "
    "LTRIM(STR(Z->AUSGL, 14, 2)) + ' ' + TRIM(Z->BANK_KTO) + ' ' + TRIM(Z->UML_KTO) + ';'})), "
    "cL := LTRIM(STR(Z->(LASTREC()))) + ':' + cL, Z->(DBCLOSEAREA()), cL";

// In the run's list: the run's variables and the filter on each item.
const char* kImLauf =
    "{'EVAL', \"QxStrfile(cBuchArt + '|' + cBank + '|' + cUmlauf + '|' + cUmlauf2 + '|' + cDruckArt + '|' + "
    "LTRIM(STR(nMaxScheckPos)) + '|' + cISOLandCode + '|' + cBankWR + '|' + cDatei + '|' + "
    "LTRIM(STR(nGesZahl, 14, 2)) + '|' + "
    "IF(QXSEEK('RECH', 1, 'KER-DE') <> 'EOF()' .AND. &cFilter, 'DE+', 'DE-') + "
    "IF(QXSEEK('RECH', 1, 'KER-GB') <> 'EOF()' .AND. &cFilter, 'GB+', 'GB-') + "
    "IF(QXSEEK('RECH', 1, 'KER-NB') <> 'EOF()' .AND. &cFilter, 'NB+', 'NB-'), 'R:\\\\QX5\\\\TEMP\\\\LAUF.TXT', .F.)\"}, ";

TEST_F(ZahllaufRahmen, TheStartCleansAndStampsTheWorkTable) {
  const std::vector<std::string> t = {
      kBank,
      kBeiseite,
      posten("K", "ER-DE", "70000", 100),
      posten("K", "ER-GB", "70002", 200),
      posten("K", "ER-NB", "70009", 50),
      posten("D", "AR-1", "10000", 20),
      // a first run makes the empty work table
      "GuiTestScript({13, 27}), QxBuchKZ('KZ')",
      "FILE('R:\\QX5\\FIRMA1\\ZWIKZ.DBF')",
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), nDE := 7, "
      "QXSEEK('RECH', 1, 'KER-DE'), nDE := RECH->(RECNO()), QXSEEK('RECH', 1, 'KER-NB'), nNB := RECH->(RECNO()), "
      "QXSEEK('RECH', 1, 'DAR-1'), nD := RECH->(RECNO()), QXSEEK('RECH', 1, 'KER-GB'), nGB := RECH->(RECNO()), " +
          zeile("nDE", "70000", 100, ", Z->AUSGL := 999999999.99") + ", " + zeile("nNB", "70009", 50) + ", " +
          zeile("nGB", "70002", 0) + ", " + zeile("999999", "70000", 10) + ", " + zeile("nD", "10000", 20) +
          ", Z->(DBCLOSEAREA()), .T.",
      // the bank, the message of the payee without bank details, the hint
      "GuiTestLog(), GuiTestScript({13, 13, 13, " + std::string(kImLauf) + "27}), QxBuchKZ('KZ')",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      kZeilen,
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[7], ".t.") << output_;
  EXPECT_EQ(r[9], "0") << output_;
  // the payee without bank details is named, the payments from before are hinted at
  EXPECT_NE(r[10].find("QXMENU: FI KEIN BANK"), std::string::npos) << r[10];
  EXPECT_NE(r[10].find("QXMENU: FI KZ HINWEIS"), std::string::npos) << r[10];
  EXPECT_EQ(datei("QX5/TEMP/LAUF.TXT"),
            "KZ|1200   |1360   |1361   |D|5|DE|EUR|R:\\QX5\\FIRMA1\\ZWIKZ|150.00|DE+GB-NB+");
  // the line of 0, the one beyond the last item and the debtor's are gone;
  // the marker follows the bank details; every line has the run's bank
  EXPECT_EQ(r[11], "\"2:ER-DE 100.00 0.00 1200 1360;ER-NB 50.00 999999999.99 1200 1360;\"") << output_;
  // an independent reader sees the same lines
  if (std::ifstream("/usr/bin/python3")) {
    std::string out;
    const int rc = os::test::runProgram(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
         "print(len(t.field_names), ';'.join('%s %.2f %.2f %s' % (r['KONTONR'].strip(), r['ZAHLUNG'], r['AUSGL'], "
         "r['BANK_KTO'].strip()) for r in t))\n",
         dir_.path() + "/QX5/FIRMA1/ZWIKZ.DBF"},
        out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "21 70000 100.00 0.00 1200;70009 50.00 999999999.99 1200\n") << out;
  }
}

TEST_F(ZahllaufRahmen, TheRunAbroadHasItsOwnTableSettingsAndFilter) {
  const std::vector<std::string> t = {
      kBank,
      kBeiseite,
      posten("K", "ER-DE", "70000", 100),
      posten("K", "ER-GB", "70002", 200),
      posten("K", "ER-NB", "70009", 50),
      "c_hwahl := 'B/6', GuiTestScript({13, " + std::string(kImLauf) + "27}), QxBuchKZ('KZ')",
      "FILE('R:\\QX5\\FIRMA1\\ZWIKZAZV.DBF')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(datei("QX5/TEMP/LAUF.TXT"),
            "KZ|1200   |1360   |1361   |D|5|DE|EUR|R:\\QX5\\FIRMA1\\ZWIKZAZV|0.00|DE-GB+NB-");
  EXPECT_EQ(r[6], ".t.") << output_;
}

TEST_F(ZahllaufRahmen, EscInTheBankChoiceEndsTheRunWithNothingOpened) {
  const auto r = eval({kBank, "nBetrag := 12.5, GuiTestScript({27}), QxBuchKZ('KZ')",
                       "LTRIM(STR(nBetrag, 14, 2)) + IF(SELECT('SZAHL') == 0, ' zu', ' offen')",
                       "FILE('R:\\QX5\\FIRMA1\\ZWIKZ.DBF')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "11") << output_;
  EXPECT_EQ(r[2], "\"0.00 zu\"") << output_;
  EXPECT_EQ(r[3], ".f.") << output_;
}

TEST_F(ZahllaufRahmen, AWorkTableHeldElsewhereIsRefused) {
  const auto r = eval({kBank, "GuiTestScript({13, 27}), QxBuchKZ('KZ')",
                       "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'ANDERER', .F.), GuiTestLog(), "
                       "GuiTestScript({13, 27}), QxBuchKZ('KZ')",
                       "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + ALIAS()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_NE(r[3].find("QXMENU: DATEI IN BENUTZ"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("KTO"), std::string::npos) << r[3];
}

TEST_F(ZahllaufRahmen, ATableOfTheOldStructureIsRebuiltBesideItselfWithItsLines) {
  const auto r = eval({
      kBank,
      kBeiseite,
      posten("K", "ER-DE", "70000", 100),
      // an old table without SAMMKENN, one line in it
      "DBCREATE('R:\\QX5\\FIRMA1\\ZWIKZ.DBF', {{'SATZNR', 'C', 6, 0}, {'KONTONR', 'C', 7, 0}, {'ZAHLUNG', 'N', 14, 2}, "
      "{'AUSGL', 'N', 14, 2}}), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), " +
          zeile("RECH->(RECNO())", "70000", 100) + ", Z->(DBCLOSEAREA()), .T.",
      "GuiTestScript({13, 13, 27}), QxBuchKZ('KZ')",
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), cS := IF(Z->(FIELDPOS('SAMMKENN')) > 0, 'neu', "
      "'alt') + ' ' + LTRIM(STR(Z->(LASTREC()))) + ' ' + LTRIM(STR(Z->ZAHLUNG, 14, 2)), Z->(DBCLOSEAREA()), cS",
      "FILE('R:\\QX5\\FIRMA1\\ZWIKZSIC.DBF')",
      "FILE('R:\\QX5\\FIRMA1\\ZWIKZNEU.DBF')",
  });
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[5], "\"neu 1 100.00\"") << output_;
  EXPECT_EQ(r[6], ".t.") << output_;
  EXPECT_EQ(r[7], ".f.") << output_;
}

TEST_F(ZahllaufRahmen, TheSettingsDialogWritesOnlyItsKeysOverAFreshRead) {
  const auto r = eval({
      kBank,
      // the run reads its settings; meanwhile another clerk writes a key of
      // another kind and one of this kind's section the dialog does not own
      "GuiTestScript({13, {'EVAL', \"a := INIReadDBF('R:\\\\QX5\\\\FIRMA1\\\\QxZahlungen.DBI'), "
      "a := INISet(a, 'LD', 'KONTO-FILTER', '10000,10001'), a := INISet(a, 'KZ', 'EIGEN', 'x'), "
      "INIWriteDBF(a, 'R:\\\\QX5\\\\FIRMA1\\\\QxZahlungen.DBI'), cKtoFilter := '70000,70001', "
      "KZahl_Werte()\"}, {'CLICK', 'Speichern'}, 27}), QxBuchKZ('KZ')",
      "a := INIReadDBF('R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), INIFind(a, 'KZ', 'KONTO-FILTER') + '|' + "
      "INIFind(a, 'LD', 'KONTO-FILTER') + '|' + INIFind(a, 'KZ', 'EIGEN')",
  });
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"70000,70001|10000,10001|x\"") << output_;
}


// The kinds and switches name the work table, the settings section and the
// form: a refund run is a GD run on ZWIGDURV, per-clerk tables append the
// clerk number, an association run of clerk 12 for code "V1 " works on
// ZW12V1; the account filter needs more than 3 characters.  The GD bank
// has no supplement record: its blank country admits only payees without
// one.
TEST_F(ZahllaufRahmen, KindsAndSwitchesNameTheTableAndTheFilter) {
  const char* notiz =
      "{'EVAL', \"QxStrfile(cBuchArt + '|' + IF(tfUrv, 'U', '-') + IF(tfVerband, 'V', '-') + '|' + cDatei + '|' + "
      "cVerband + '|' + cKTOVerband + '|' + IF('cKtoFilter' $ cFilter, 'F', '-') + '|' + "
      "IF(QXSEEK('RECH', 1, 'KER-DE') <> 'EOF()' .AND. &cFilter, 'DE+', 'DE-') + "
      "IF(QXSEEK('RECH', 1, 'KER-NB') <> 'EOF()' .AND. &cFilter, 'NB+', 'NB-'), 'R:\\\\QX5\\\\TEMP\\\\' + cWas, .F.)\"}, ";
  const std::vector<std::string> t = {
      kBank,
      kBeiseite,
      posten("K", "ER-DE", "70000", 100),
      posten("K", "ER-NB", "70009", 50),
      // a credit-note bank, per-clerk tables for GD
      "INFO->(DBAPPEND()), INFO->ART := 'BG', INFO->KEY1 := '1200', INFO->TEXT4 := '1360', INFO->(DBUNLOCK()), "
      "a := INIReadDBF('R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), a := INISet(a, 'GD', 'EINZEL-ZAHLUNG', 'J'), "
      "INIWriteDBF(a, 'R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), cp_sbnr := '12', .T.",
      "cWas := 'URV', GuiTestScript({13, " + std::string(notiz) + "27}), QxBuchKZ('URV')",
      // a filter of three characters filters nothing
      "a := INISet(a, 'KZ', 'KONTO-FILTER', ' 700 '), INIWriteDBF(a, 'R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), "
      "cWas := 'KZ3', GuiTestScript({13, " + std::string(notiz) + "27}), QxBuchKZ('KZ')",
      "a := INISet(a, 'KZ', 'KONTO-FILTER', '70000,70002'), INIWriteDBF(a, 'R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), "
      "cWas := 'KZF', GuiTestScript({13, " + std::string(notiz) + "27}), QxBuchKZ('KZ')",
      // the association of the bank's supplement record without suffix
      "QXSEEK('INFO', 1, 'BN' + PADL(LTRIM(STR(nB)), 4, '0') + ' '), INFO->(RLOCK()), INFO->TEXT5 := 'V1 7000099', "
      "INFO->(DBUNLOCK()), cp_para := 'VERBAND=on', cWas := 'VB', GuiTestScript({13, " + std::string(notiz) +
          "27}), QxBuchKZ('KZ')",
      // a line without item leaves RECH at its end; the debit view toggles back
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'SZAHL', .F.), SZAHL->(DBAPPEND()), go_krech(), "
      "IF(RECH->(EOF()), 'eof', 'rec') + ALIAS()",
      "tfLDFilter := .F., tfFactoring := .F., STR(LDFilter(), 1) + IF(tfLDFilter, 'an', 'aus') + STR(LDFilter(), 1) + "
      "IF(tfLDFilter, 'an', 'aus')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(datei("QX5/TEMP/URV"), "GD|U-|R:\\QX5\\FIRMA1\\ZWIGDURV12|   |       |-|DE-NB+") << output_;
  EXPECT_EQ(datei("QX5/TEMP/KZ3"), "KZ|--|R:\\QX5\\FIRMA1\\ZWIKZ|   |       |-|DE+NB+") << output_;
  EXPECT_EQ(datei("QX5/TEMP/KZF"), "KZ|--|R:\\QX5\\FIRMA1\\ZWIKZ|   |       |F|DE-NB+") << output_;
  EXPECT_EQ(datei("QX5/TEMP/VB"), "KZ|-V|R:\\QX5\\FIRMA1\\ZW12V1|V1 |7000099|F|DE-NB+") << output_;
  EXPECT_EQ(r[9], "\"eofSZAHL\"") << output_;
  EXPECT_EQ(r[10], "\"1an1aus\"") << output_;
}


// The upgrade of an old table killed before any of its writes: the next
// start finds the old table or the new one whole and ends with the line in
// the new structure.
TEST_F(ZahllaufRahmen, AnUpgradeKilledAtAnyWriteIsCompletedByTheNextStart) {
  const std::vector<std::string> vorbereitung = {
      kBank, kBeiseite, posten("K", "ER-DE", "70000", 100),
      "DBCREATE('R:\\QX5\\FIRMA1\\ZWIKZ.DBF', {{'SATZNR', 'C', 6, 0}, {'KONTONR', 'C', 7, 0}, {'ZAHLUNG', 'N', 14, 2}, "
      "{'AUSGL', 'N', 14, 2}}), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), " +
          zeile("RECH->(RECNO())", "70000", 100) + ", Z->(DBCLOSEAREA()), .T."};
  const char* lauf = "cp_sbnr := '001', cp_datum := '15.01.2025', GuiTestScript({13, 13, 27}), QxBuchKZ('KZ')";
  const char* befund =
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'Z', .F.), cS := IF(Z->(FIELDPOS('SAMMKENN')) > 0, 'neu', "
      "'alt') + ' ' + LTRIM(STR(Z->(LASTREC()))) + ' ' + LTRIM(STR(Z->ZAHLUNG, 14, 2)), Z->(DBCLOSEAREA()), cS";
  ASSERT_EQ(eval(vorbereitung).size(), vorbereitung.size()) << output_;
  const std::string sicher = dir_.path() + "/sicher";
  std::filesystem::copy(dir_.path() + "/QX5", sicher, std::filesystem::copy_options::recursive);
  int alt = 0, neu = 0;
  for (int n = 1; n <= 40; n += 3) {
    std::filesystem::remove_all(dir_.path() + "/QX5");
    std::filesystem::copy(sicher, dir_.path() + "/QX5", std::filesystem::copy_options::recursive);
    evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, {lauf});
    // what the killed run left: the old table whole or the new one
    const auto k = eval({befund});
    ASSERT_EQ(k.size(), 1u) << "kill at " << n << "\n" << output_;
    if (k[0] == "\"alt 1 100.00\"") ++alt;
    else if (k[0] == "\"neu 1 100.00\"") ++neu;
    else ADD_FAILURE() << "kill at " << n << " left " << k[0];
    const auto r = eval({lauf, befund});
    ASSERT_EQ(r.size(), 2u) << "kill at " << n << "\n" << output_;
    EXPECT_EQ(r[1], "\"neu 1 100.00\"") << "kill at " << n << "\n" << output_;
  }
  // the kills fell before and after the exchange
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}


// A table without SCHECKUEB switches the collective cheque transfer off,
// in the run and in the settings file; the switch to per-clerk tables is
// refused while the run's own table is open, and nothing is written.
TEST_F(ZahllaufRahmen, SwitchesTheTableCannotCarryAreTurnedOffOrRefused) {
  const auto r = eval({
      kBank,
      "DBCREATE('R:\\QX5\\FIRMA1\\ZWIKZ.DBF', {{'SATZNR', 'C', 6, 0}, {'KONTONR', 'C', 7, 0}, {'SAMMKENN', 'C', 20, 0}, "
      "{'ZAHLUNG', 'N', 14, 2}, {'AUSGL', 'N', 14, 2}, {'BUCHRECNO', 'N', 10, 0}}), a := INIReadDBF('R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), "
      "a := INISet(a, 'KZ', 'SCHECKUEBERTRAG', 'J'), INIWriteDBF(a, 'R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), .T.",
      "GuiTestLog(), GuiTestScript({13, 13, {'EVAL', \"QxStrfile(cScheckUebertrag, 'R:\\\\QX5\\\\TEMP\\\\S.TXT', .F.), "
      "KZahl_Werte()\"}, 'J', {'CLICK', 'Speichern'}, 13, {'EVAL', \"QxStrfile(cEinzel, 'R:\\\\QX5\\\\TEMP\\\\E.TXT', .F.)\"}, "
      "27}), QxBuchKZ('KZ')",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "a := INIReadDBF('R:\\QX5\\FIRMA1\\QxZahlungen.DBI'), INIFind(a, 'KZ', 'SCHECKUEBERTRAG') + INIFind(a, 'KZ', "
      "'EINZEL-ZAHLUNG')",
  });
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/S.TXT"), "N") << output_;
  EXPECT_NE(r[3].find("Sammelscheckdruck mit"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("Umstellung nicht M"), std::string::npos) << r[3];
  EXPECT_EQ(datei("QX5/TEMP/E.TXT"), "N") << output_;
  EXPECT_EQ(r[4], "\"NN\"") << output_;
}


// The bank's country enters the filter as a value: a code with a quote in
// it neither breaks the expression nor runs as part of it.
TEST_F(ZahllaufRahmen, TheBanksCountryIsAValueOfTheFilterNotItsText) {
  const std::vector<std::string> t = {
      kBank,
      kBeiseite,
      posten("K", "ER-DE", "70000", 100),
      posten("K", "ER-GB", "70002", 200),
      posten("K", "ER-NB", "70009", 50),
      "QXSEEK('INFO', 1, 'BN' + PADL(LTRIM(STR(nB)), 4, '0') + '1'), INFO->(RLOCK()), INFO->TEXT5 := \"'+\", "
      "INFO->(DBUNLOCK()), INFO->TEXT5",
      "GuiTestScript({13, " + std::string(kImLauf) + "27}), QxBuchKZ('KZ')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_EQ(datei("QX5/TEMP/LAUF.TXT"), "KZ|1200   |1360   |1361   |D|5|'+|EUR|R:\\QX5\\FIRMA1\\ZWIKZ|0.00|DE-GB-NB+");
}

}  // namespace
}  // namespace qx::fibu::test
