// The cash-book window as a clerk drives it (headless and under Qt
// offscreen): a line typed and saved, the balances and the next number
// shown, Esc leaves it and the period is remembered; the cash accounts (an
// empty table asks for one, the deletion of an account with open lines is
// refused in any period), the deletion of a line under the cursor, the
// period change into a period without cash book and the caption colours.
#include <filesystem>
#include <fstream>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

class KassenFenster : public OhneBuchungen<FibuDemo> {
 protected:
  // The window run with the script steps; the result lines of the texts after it.
  std::vector<std::string> fenster(const std::string& schritte, const std::vector<std::string>& danach = {}) {
    std::vector<std::string> t = {"cp_sbnr := '001', c1 := '', c2 := '', c3 := ''",
                                  "GuiTestClock(36000), GuiTestScript({" + schritte + "}), QxZusatzpaketeKassenBuch()"};
    t.insert(t.end(), danach.begin(), danach.end());
    return eval(t);
  }
  void einZeilenLauf(const char* gui);
};

// The cash account 1000 current, the cash book of 2024/03 open, the window's
// variables declared as the window does.
#define KASSENBUCH_OEFFNEN(NEU)                                                                                     \
  "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(DBGOTOP()), QXSEEK('INFO', 1, 'P0202403'), "                               \
  "cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirPeriode, " NEU "), "                  \
  "opendbf('QXKASBU', 'KASBU'), cEditNr := '', nEditRec := 0, cSPNr := '   ', nSPGes := 0, nSPSum := 0, "             \
  "nLfdNr := 1, cLfdChar := ' ', cVBelNr := '', cEMEigBelNr := '', tfEigBelNr := .F., tfKTraeger := .F., "            \
  "nBestand := 0, nEinnahmen := 0, nAusgaben := 0, Kasse_ResetEmask()"
// The demo's March cash book, and an empty one in its place.
const char* kDemoKassenbuch = KASSENBUCH_OEFFNEN(".F.");
const char* kKassenbuchOffen = KASSENBUCH_OEFFNEN(".T.");

// A line appended directly: voucher number, direction, amount, posted as.
std::string kasZeile(const std::string& periode, const std::string& bel, const std::string& betrag, int snr = 0) {
  return "KASBU->(DBAPPEND()), KASBU->PERIODE := '" + periode + "', KASBU->KONTONR := '1000', KASBU->BEL_NR := '" + bel +
         "', KASBU->BEL_DAT := '20240310', KASBU->VZ := '-', KASBU->GKONTONR := '4930', KASBU->BETRAG := " + betrag +
         ", KASBU->BUCH_SNR := " + std::to_string(snr) + ", KASBU->(DBUNLOCK()), KASBU->(RECNO())";
}

const char* kKassenStand = "LTRIM(STR(nEinnahmen, 14, 2)) + '/' + LTRIM(STR(nAusgaben, 14, 2)) + '/' + LTRIM(STR(nLfdNr))";

// The voucher number confirmed, the date typed as 10032024, the booking kind "BUE"
// (text and counter account 4930 preset), the amount, Speichern; the
// head shows the expense, the number field offers 002, the list the line;
// Esc ends the window and the period is remembered for the next start.
void KassenFenster::einZeilenLauf(const char* gui) {
  KassenFenster& t = *this;
  t.env_.set("QX_GUI", gui);
  t.env_.set("QT_QPA_PLATFORM", "offscreen");
  auto r = t.fenster(
      "13, '10032024', 13, "
      "{'EVAL', 'c3 := cEMDatum + \"|\" + STRTRAN(GuiTestDump(), CHR(10), CHR(126))'}, 'BUE', 13, "
      "{'EVAL', 'c1 := cBuchText + \"|\" + cEMGKontoNr'}, {'EVAL', 'nEMBetrag := 11.9'}, {'CLICK', 'Speichern'}, {'EVAL', 'c2 := STRTRAN(GuiTestDump(), CHR(10), CHR(126))'}, 27",
      {"c1", "c2", "c3", "INIFind(GetSBBuchInfo(), 'BUCHEN', 'KASSE-PERIODE')", std::string(kBuchen) + ", " + kDemoKassenbuch,
       "KASBU->(DBGOBOTTOM(), BEL_NR + VZ + GKONTONR + STR(BETRAG, 8, 2) + BUCH_ART + TRIM(BUCH_TEXT))"});
  ASSERT_EQ(r.size(), 8u) << t.output_;
  EXPECT_EQ(r[1], "0") << t.output_;
  EXPECT_EQ(r[2], "\"B\xC3\xBCrobedarf                    |4930   \"");
  // The head and the list show amounts and dates the German way, as the
  // booking form's journal does; the table keeps YYYYMMDD (r[7]).
  EXPECT_NE(r[3].find("caption=\"Einnahmen 278,00\""), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("caption=\"Ausgaben 170,90\""), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("caption=\"Bestand 107,10\""), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("#EMASK-BELNR pos=144,154 size=56x19 focus fg=1 bg=0 font=10.Fixedsys buffer=\"007\""),
            std::string::npos)
      << r[3];
  EXPECT_NE(r[3].find("caption=\"006   10.03.2024 BUE B\xC3\xBCrobedarf               4930                            "
                      "11,90  9\""),
            std::string::npos)
      << r[3];
  EXPECT_EQ(r[3].find("20240310"), std::string::npos) << r[3];
  // The date typed the German way shows as 10.03.2024 and is held as YYYYMMDD.
  EXPECT_EQ(r[4].rfind("'20240310|", 0), 0u) << r[4];
  EXPECT_NE(r[4].find("buffer=\"10.03.2024\""), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"202403\"");
  EXPECT_EQ(r[7], "\"006  -4930      11.90BUEB\xC3\xBCrobedarf\"");
}

TEST_F(KassenFenster, ALineTypedAndSavedHeadless) { einZeilenLauf("headless"); }
TEST_F(KassenFenster, ALineTypedAndSavedUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  einZeilenLauf("qt");
}

// Without a cash account the window asks for one: Esc shows "FALSCHE" and
// the window does not open; a number and a name make the account.
TEST_F(KassenFenster, AnEmptyAccountTableAsksForACashAccountFirst) {
  const char* leeren = "QxFibuTabelle('QXKASSYS', cQXLaufwerk + cQXVerzeichniss, .T.)";
  auto r = eval({"cp_sbnr := '001'", leeren, "GuiTestScript({27, 13}), QxZusatzpaketeKassenBuch()", "GuiTestLog()",
                 "GuiTestScript({'1010', 13, 'Nebenkasse', 13, 65657, {'EVAL', 'c1 := KASSYS->KONTONR'}, 27}), "
                 "c1 := '', QxZusatzpaketeKassenBuch()",
                 "c1", "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(LASTREC())"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_NE(r[3].find("FALSCHE"), std::string::npos) << r[3];
  EXPECT_EQ(r[3].find("Kassenbuch\""), std::string::npos) << r[3];
  EXPECT_EQ(r[5], "\"1010   \"") << output_;
  EXPECT_EQ(r[6], "1");
}

// An account with an open line in another period is not deleted (its line
// would lose its account); once that line is posted, it is.
TEST_F(KassenFenster, ACashAccountWithOpenLinesInAnyPeriodIsNotDeleted) {
  const char* februar =
      "QXSEEK('INFO', 1, 'P0202402'), cDirFeb := cQXLaufwerk + TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirFeb, .F.), "
      "DBUSEAREA(.T., 'DBFNTX', cDirFeb + 'QXKASBU.DBF', 'FEB', .T.), FEB->(DBAPPEND()), FEB->PERIODE := '202402', FEB->KONTONR := '1000', "
      "FEB->BEL_NR := '001', FEB->BETRAG := 5, FEB->(DBUNLOCK()), FEB->(DBCOMMIT()), FEB->(DBCLOSEAREA()), .T.";
  auto r = eval({kBuchen, kKassenbuchOffen, februar, "KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1010', KASSYS->(DBUNLOCK()), KASSYS->(DBGOTOP())",
                 "GuiTestLog(), GuiTestScript({13}), KASSE_LOESCHEN()", "GuiTestLog()", "KASSYS->(LASTREC())",
                 "DBUSEAREA(.T., 'DBFNTX', cDirFeb + 'QXKASBU.DBF', 'FEB', .T.), FEB->(RLOCK()), FEB->BUCH_SNR := 3, FEB->(DBUNLOCK()), "
                 "FEB->(DBCLOSEAREA()), .T.",
                 "GuiTestScript({13}), KASSE_LOESCHEN()", "KASSYS->(LASTREC()), KASSYS->(DBGOTOP()), KASSYS->KONTONR"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[4], "8");
  EXPECT_NE(r[5].find("Eintr\xC3\xA4ge vorhanden"), std::string::npos) << r[5];
  EXPECT_EQ(r[6], "2");
  EXPECT_EQ(r[8], "8");
  EXPECT_EQ(r[9], "\"1010   \"") << output_;
}

// F5 on a line: the highest number freed gives the next number back; a
// lower one leaves it; a posted line is refused; the sums follow.
TEST_F(KassenFenster, DeletingALineFreesTheHighestNumber) {
  auto r = eval({kBuchen, kKassenbuchOffen, kasZeile("202403", "005", "10"), kasZeile("202403", "007", "20"), kasZeile("202403", "003", "4", 9),
                 "KASSE_BESTAND(), " + std::string(kKassenStand), "KASBU->(DBGOTO(2)), GuiTestScript({13}), KASSE_Ein(-4)", kKassenStand,
                 "KASBU->(DBGOTO(1)), GuiTestScript({13}), KASSE_Ein(-4)", kKassenStand,
                 "KASBU->(DBGOTO(3)), GuiTestLog(), GuiTestScript({13}), KASSE_Ein(-4)", "GuiTestLog()", kKassenStand,
                 "cEditNr := '001', KASBU->(DBGOTO(3)), KASSE_Ein(-4), KASSE_Ein(-6)", kKassenStand});
  ASSERT_EQ(r.size(), 15u) << output_;
  EXPECT_EQ(r[5], "\"0.00/34.00/8\"");
  EXPECT_EQ(r[7], "\"0.00/14.00/7\"");
  EXPECT_EQ(r[9], "\"0.00/4.00/7\"");
  EXPECT_NE(r[11].find("FI KASSE VERBU"), std::string::npos) << r[11];
  EXPECT_EQ(r[12], "\"0.00/4.00/7\"");
  EXPECT_EQ(r[14], "\"0.00/4.00/7\"");
}

// The display text of a line; the caption colours of the commands.
TEST_F(KassenFenster, DisplayTextAndCommandColours) {
  auto r = eval({kBuchen, kKassenbuchOffen, kasZeile("202403", "004a", "10"),
                 "KASBU->(RLOCK()), KASBU->BUCH_ART := 'BUE', KASBU->BUCH_TEXT := 'Papier', KASBU->KST := '100', "
                 "KASBU->SACHBE := '001', KASBU->ST_SCHL := '9', KASBU->(DBUNLOCK()), KASSE_DisplayFelder()",
                 "cEditNr := '001', STR(Kasse_getSchriftFarbe(-1), 3) + STR(Kasse_getSchriftFarbe(-6), 3) + "
                 "STR(Kasse_getSchriftFarbe(-4), 3)",
                 "cEditNr := '', cSperre := 'J', STR(Kasse_getSchriftFarbe(28), 3) + STR(Kasse_getSchriftFarbe(-5), 3)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3].substr(0, 22), "\"004a  10.03.24 BUE Pa") << r[3];
  EXPECT_NE(r[3].find("4930    100"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\" 14  1 27\"");
  EXPECT_EQ(r[5], "\" 27  1\"");
}

// Moving into April, whose folder has no cash book: it is made with its
// indexes and the window offers 001; back in March the lines are there.
TEST_F(KassenFenster, APeriodWithoutCashBookGetsOne) {
  auto r = eval({kBuchen, kKassenbuchOffen, kasZeile("202403", "004", "10"), "KASSE_BESTAND(), nLfdNr",
                 "QXSEEK('INFO', 1, 'P0202404'), cDirApr := cQXLaufwerk + TRIM(INFO->TEXT1), FERASE(cDirApr + 'QXKASBU.DBF'), "
                 "FERASE(cDirApr + 'QXKASBU.NTX'), KASSE_Periode(1)",
                 "cPeriode + '|' + cEMBelNr + '|' + IF(FILE(cDirApr + 'QXKASBU.DBF') .AND. FILE(cDirApr + 'QXKASBU.NTX'), 'neu', "
                 "'fehlt')",
                 "KASSE_Periode(-1), cPeriode + '|' + cEMBelNr"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[3], "5");
  EXPECT_EQ(r[4], "8");
  EXPECT_EQ(r[5], "\"202404|001|neu\"");
  EXPECT_EQ(r[6], "\"202403|005\"");
}


// Every posted cash line against its journal line, read with python3-dbfread
// (not with our own engine): "KAS", the accounts by direction, the amount
// and the voucher number; the number of lines compared, or the differences.
const char* kDbfVergleich = R"PY(
import sys
from dbfread import DBF
d = sys.argv[1]
buch = list(DBF(d + '/QXBUCH.DBF', encoding='cp850'))
fehler, n = [], 0
for k in DBF(d + '/QXKASBU.DBF', encoding='cp850'):
    if not k['PERIODE'].strip() or not k['BUCH_SNR']:
        continue
    b = buch[int(k['BUCH_SNR']) - 1]
    soll, haben = (k['GKONTONR'], k['KONTONR']) if k['VZ'] == '-' else (k['KONTONR'], k['GKONTONR'])
    if (b['BUCH_ART'].strip(), b['SOLL'].strip(), b['HABEN'].strip(), b['BETRAG'], b['BEL_NR'].strip()) != \
       ('KAS', soll.strip(), haben.strip(), k['BETRAG'], k['BEL_NR'].strip()):
        fehler.append(k['BEL_NR'])
    n += 1
print('OK %d' % n if not fehler else 'anders: ' + ','.join(fehler))
)PY";

// The demo's March cash book as a clerk keeps it: the window opens on its
// six lines (the split voucher 003/003a among them), Buchen posts them (the
// clearing window of 1590 opens after each of its two lines: Esc after the
// first, F1 on the outlay after the refund clears both), Sortieren keeps
// the numbers; the journal, the totals and hledger agree with the book.
TEST_F(KassenFenster, TheDemoMarchCashBookIsPostedSortedAndItsOutlayCleared) {
  auto r = fenster(
      "{'EVAL', 'c1 := STR(nEinnahmen, 8, 2) + STR(nAusgaben, 8, 2) + cEMBelNr'}, {'CLICK', 'Buchen'}, 13, 27, 65648, 27, "
      "{'CLICK', 'Sortieren'}, 65653, {'EVAL', 'c2 := cEMBelNr + STR(KASBU->(LASTREC()))'}, 27",
      {"c1", "c2", std::string(kBuchen) + ", " + kDemoKassenbuch,
       "cK := '', KASBU->(DBGOTOP(), DBEVAL({|| cK := cK + TRIM(BEL_NR) + IF(BUCH_SNR > 0, '+', '-') + ';'})), cK",
       "nK := 0, BUCH->(DBEVAL({|| nK := nK + 1}, {|| BUCH_ART == 'KAS'})), nK",
       "nO := 0, OP->(DBEVAL({|| nO := nO + 1}, {|| TRIM(KONTONR) == '1590'})), nO",
       "QXSEEK('KTOSUM', 1, '2024031000   '), STR(-(KTOSUM->E_SALDO - KTOSUM->SOLL + KTOSUM->HABEN), 10, 2)", "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], "\"  278.00  159.00006\"");
  EXPECT_EQ(r[3], "\"006          6\"") << output_;
  EXPECT_EQ(r[5], "\"001+;002+;003+;003a+;004+;005+;\"");
  EXPECT_EQ(r[6], "6");
  EXPECT_EQ(r[7], "0") << output_;
  // the cash on hand of the book (receipts less expenses, no opening) in the ledger
  EXPECT_EQ(r[8], "\"    119.00\"");
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    os::test::TempDir t;
    { std::ofstream(t.path() + "/kasse.py") << kDbfVergleich; }
    std::string cmp;
    os::test::runProgram({"/usr/bin/python3", t.path() + "/kasse.py", path("QX5/FIRMA1/202403").string()}, cmp);
    EXPECT_EQ(cmp, "OK 6\n");
  }
}


// A period's cash book of the older structure (BEL_NR not 5 wide): the
// conversion message, the window does not open.
TEST_F(KassenFenster, AnOldCashBookTableIsRefusedWithTheConversionMessage) {
  auto r = eval({"cp_sbnr := '001'",
                 "QXSEEK('INFO', 1, 'P0202403'), cD := cQXLaufwerk + TRIM(INFO->TEXT1), FERASE(cD + 'QXKASBU.DBF'), "
                 "FERASE(cD + 'QXKASBU.NTX'), DBCREATE(cD + 'QXKASBU.DBF', {{'PERIODE', 'C', 6, 0}, {'KONTONR', 'C', 7, 0}, "
                 "{'BEL_NR', 'C', 3, 0}, {'BUCH_SNR', 'N', 6, 0}}), DBUSEAREA(.T., 'DBFNTX', cD + 'QXKASBU.DBF', 'ALT', .F.), "
                 "ALT->(ORDCREATE(cD + 'QXKASBU.NTX', , 'PERIODE+KONTONR+UPPER(BEL_NR)')), ALT->(DBCLOSEAREA()), .T.",
                 "GuiTestLog(), GuiTestScript({13, 13, 13}), QxZusatzpaketeKassenBuch()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[3].find("Umstellung auf neue Version noch nicht durchgef\xC3\xBChrt"), std::string::npos) << r[3];
  EXPECT_EQ(r[3].find("\"Kassenbuch\""), std::string::npos) << r[3];
}

}  // namespace
}  // namespace qx::fibu::test
