// The posting of the booking import on the demo company: the bookable rows
// of a file posted into 2024/03 from the main form, each row checked again
// before its first write, the count said; journal, open items and the
// settled items read back, the totals against hledger; a second run posts
// nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/table/locks.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/import/import_testutil.h"

namespace qx::fibu::test {
namespace {

class ImportBuchen : public ImportDemo {
 protected:
  static std::string dump() {
    return "{\"EVAL\", \"QxStrfile('', 'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .F.), ZWIEXC->(DBGOTOP()), ZWIEXC->(DBEVAL({|| "
           "QxStrfile(ZWIEXC->FALSCH + '|' + TRIM(ZWIEXC->BELEGNR) + '|' + TRIM(ZWIEXC->BUCH_TEXT) + '|' + "
           "TRIM(ZWIEXC->FEHLTEXT) + CHR(13) + CHR(10), 'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .T.)}))\"}";
  }
  static std::string buchen() {
    return "{\"CLICK\", \"BUCHEN\"}, \"2024/03\", {\"CLICK\", \"Verbuchen\"}, 13";
  }
};

// What the posting would refuse the check refuses already (the same
// account on both sides, a control character in the text, a split's
// closing row without its debit account), and the posting posts every
// bookable row around a refused one and names the refused ones.
TEST_F(ImportBuchen, TheCheckRefusesWhatThePostingRefusesAndThePostingGoesOn) {
  os::test::writeFile(firma("POST.CSV"),
                      std::string("DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST\r\n"
                                  "15.03.2024;Q-1;1360;1200;10,00;erste;\r\n"
                                  "15.03.2024;Q-2;1360;1360;5,00;gleich;\r\n"
                                  "15.03.2024;Q-3;1360;1200;6,00;mit ") +
                          std::string("\0", 1) + "null;\r\n"
                          "15.03.2024;Q-4;1360;1200;7,00;Glocke \x07;\r\n"
                          "15.03.2024;Q-5;1360;1200;99.999.999.999,00;riesig;\r\n"
                          "15.03.2024;Q-6;1360;1200;8,00;letzte;\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\POST.CSV\"\r\n");
  auto r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", 13, " + dump() +
                     ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  // the account totals cannot take Q-5: the journal refuses it, the row
  // after it is posted all the same and the refused one is named
  EXPECT_NE(r[1].find("QxMsgBox: 2. Buchungen erstellt !"), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("QxMsgBox: 1 Zeile(n) nicht gebucht (Fehlertext der Zeile): Q-5"), std::string::npos) << r[1];
  const std::string zeilen = lies("QX5/TEMP/ZWI.TXT");
  for (const std::string& z : {std::string("C|Q-1|erste|\r\n"), std::string("A|Q-2|gleich|Soll/Haben gleich\r\n"),
                               "A|Q-3|mit " + std::string("\0", 1) + "null|Steuerzeichen im Text\r\n",
                               std::string("A|Q-4|Glocke \x07|Steuerzeichen im Text\r\n"),
                               std::string("A|Q-5|riesig|Die Summe "), std::string("C|Q-6|letzte|\r\n")})
    EXPECT_NE(zeilen.find(z), std::string::npos) << z << "\n" << zeilen;
}

// Two rows of one new invoice post the first and give the second back,
// two payments of one invoice beyond its amount post the first and give
// the second back (the checks at the import saw the items as they were
// before); a payment of the whole open amount moves the item to the
// settled ones; a general-ledger row is one journal line.  A second run
// posts nothing.
TEST_F(ImportBuchen, TheBookableRowsArePostedOnceAndCheckedAgainFirst) {
  os::test::writeFile(firma("POST.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST\r\n"
                      "15.03.2024;P-1;1360;1200;500,00;Geldtransit;\r\n"
                      "15.03.2024;P-2;10000;8400;1.190,00;Rechnung;100\r\n"
                      "15.03.2024;P-2;10000;8400;1.190,00;Rechnung doppelt;100\r\n"
                      "15.03.2024;AR-2024-006;1200;10003;2.500,00;Zahlung 1;\r\n"
                      "15.03.2024;AR-2024-006;1200;10003;2.500,00;Zahlung 2;\r\n"
                      "15.03.2024;AR-2024-002;1200;10001;535,00;Zahlung voll;\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\POST.CSV\"\r\n");
  auto r = eval({"nB := (OPENPERIODE(2024, 3), BUCH->(LASTREC())), CLOSEPERIODE(), "
                 "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", " + dump() +
                     ", " + buchen() + ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 "GuiTestLog()",
                 "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(BUCH->ART) + ' ' + "
                 "TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + LTRIM(STR(BUCH->BETRAG, 12, 2)) + ' ' + "
                 "TRIM(BUCH->BEL_NR) + '/' + TRIM(BUCH->RECH_NR) + ';'}, {|| RECNO() > nB})), cJ",
                 "QXSEEK('RECH', 1, 'DP-2            R10000  ', 'STR(RECH->BETRAG, 10, 2) + RECH->PERIODE') + '|' + "
                 "QXSEEK('RECH', 1, 'DAR-2024-006    R10003  ', 'STR(RECH->BIS_ZAHL, 10, 2)') + '|' + "
                 "QXSEEK('RECH', 1, 'DAR-2024-002    R10001  ') + '|' + QXSEEK('ALTR', 1, 'DAR-2024-002    R10001  ')",
                 "CLOSEPERIODE()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_NE(r[1].find("QxMsgBox: 4. Buchungen erstellt !"), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("QxMsgBox: 0. Buchungen erstellt !"), std::string::npos) << r[1];
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            "A|P-2|Rechnung doppelt|Rg./Gut existiert bereits\r\n"
            "A|AR-2024-006|Zahlung 2|Betrag ist gr\x94sser als OP-Betrag\r\n"
            "C|P-1|Geldtransit|\r\n"
            "C|P-2|Rechnung|\r\n"
            "C|AR-2024-006|Zahlung 1|\r\n"
            "C|AR-2024-002|Zahlung voll|\r\n")
      << output_;
  EXPECT_EQ(r[2], "\" 1360>1200 500.00 P-1/;DR 10000>8400 1190.00 P-2/;DZ 1200>10003 2500.00 AR-2024-006/AR-2024-006;"
                  "DZ 1200>10001 535.00 AR-2024-002/AR-2024-002;\"")
      << output_;
  EXPECT_EQ(r[3], "\"   1190.00202403|   2500.00|EOF()|\"") << output_;
  // the tables as an outside reader sees them
  const std::string py = os::test::shellOutput(
      "/usr/bin/python3 -c \"import sys; from dbfread import DBF; d = sys.argv[1]; "
      "b = [r for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850') if r['BEL_NR'].strip() in ('P-1', 'P-2', "
      "'AR-2024-006', 'AR-2024-002') and r['BUCH_TEXT'].strip() in ('Geldtransit', 'Rechnung', 'Zahlung 1', "
      "'Zahlung voll')]; "
      "o = [(r['NUMMER'].strip(), r['BETRAG'], r['BIS_ZAHL']) for r in DBF(d + '/QXRECH.DBF', encoding='cp850') "
      "if r['NUMMER'].strip() in ('P-2', 'AR-2024-006', 'AR-2024-002')]; "
      "a = [r['NUMMER'].strip() for r in DBF(d + '/QXALTR.DBF', encoding='cp850') if r['NUMMER'].strip() == 'AR-2024-002']; "
      "print(len(b), sorted(o), a)\" '" + path("QX5/FIRMA1").string() + "' 2>&1");
  EXPECT_EQ(py, "4 [('AR-2024-006', 4200.0, 2500.0), ('P-2', 1190.0, 0.0)] ['AR-2024-002']\n");
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

// A lock mark of the clerk ("X", as the rights keep it) refuses the run
// before anything is written, and the period it opened is closed again; a
// period that is not in the register is refused the same way.  The rows
// stay bookable.
TEST_F(ImportBuchen, ALockedOrUnknownPeriodIsRefusedAndLeftClosed) {
  os::test::writeFile(firma("POST.CSV"), "DATUM;BELEGNR;SOLL;HABEN;BETRAG\r\n15.03.2024;P-1;1360;1200;500,00\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\POST.CSV\"\r\n");
  os::test::writeFile(firma("QXSB_ALLE_FIRMA1.INFO"), "[SPERRE]\r\n001=\"X\"\r\n");
  const std::string offen =
      "{\"EVAL\", \"QxStrfile(IF(SELECT('BUCH') > 0, 'offen', 'zu'), 'R:\\\\QX5\\\\TEMP\\\\OFFEN.TXT', .F.)\"}";
  auto r = eval({"nB := (OPENPERIODE(2024, 3), BUCH->(LASTREC())), CLOSEPERIODE(), cp_sbnr := '001', "
                 "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", " + offen +
                     ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 "GuiTestLog()", "OPENPERIODE(2024, 3), BUCH->(LASTREC()) - nB"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_NE(r[1].find("Periode Gesperrt/Falsch"), std::string::npos) << r[1];
  EXPECT_EQ(r[1].find("Buchungen erstellt"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(lies("QX5/TEMP/OFFEN.TXT"), "zu");

  std::filesystem::remove(firma("QXSB_ALLE_FIRMA1.INFO"));
  r = eval({"cp_sbnr := '001', GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
            "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, {\"CLICK\", \"BUCHEN\"}, "
            "\"2031/05\", {\"CLICK\", \"Verbuchen\"}, 13, " + dump() + ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
            "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("Periode Gesperrt/Falsch"), std::string::npos) << r[1];
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "B|P-1||\r\n") << output_;
}

// The demo's 2024/04 is locked in the period register (TEXT "J"): its
// tables open all the same (a locked period is no failure) and the run
// refuses it before anything is written.  Unlocked in the register by
// another clerk's program meanwhile, the same program posts into it: the
// lock is read afresh at each opening.
TEST_F(ImportBuchen, APeriodLockedInTheRegisterIsRefusedUntilUnlocked) {
  os::test::writeFile(firma("APRIL.CSV"), "DATUM;BELEGNR;SOLL;HABEN;BETRAG\r\n15.04.2024;M-1;1360;1200;10,00\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\APRIL.CSV\"\r\n");
  const std::string lauf = "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                           "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, {\"CLICK\", \"BUCHEN\"}, "
                           "\"2024/04\", {\"CLICK\", \"Verbuchen\"}, 13, {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()";
  auto r = eval({"cSperre := '', STR(OPENPERIODE(2024, 4), 1) + cSperre + STR(nB := BUCH->(LASTREC()), 3)", lauf,
                 "GuiTestLog()", andererSachbearbeiter({"QXSEEK('INFO', 1, 'P0202404'), VerwPer_sperren()"}), lauf,
                 "GuiTestLog()", "CLOSEPERIODE(), OPENPERIODE(2024, 4), BUCH->(LASTREC()) - nB"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0].substr(0, 3), "\"0J") << r[0];
  const std::string erst = r[2], dann = r[7];
  EXPECT_NE(erst.find("Periode Gesperrt/Falsch"), std::string::npos) << erst;
  EXPECT_EQ(erst.find("Buchungen erstellt"), std::string::npos) << erst;
  EXPECT_NE(dann.find("QxMsgBox: 1. Buchungen erstellt !"), std::string::npos) << dann;
  EXPECT_EQ(dann.find("Periode Gesperrt/Falsch"), std::string::npos) << dann;
  EXPECT_EQ(r[8], "1") << output_;
}

// A payment with a PayPal fee: two journal lines, the payment line with the
// voucher reference and the payment kind, the fee line (fee account against
// the debtor) without; the fee counts as other deduction, so payment and fee
// together settle the invoice.
TEST_F(ImportBuchen, APaymentWithAFeeMarksItsPaymentLine) {
  os::test::writeFile(firma("FEE.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;BETRAG;PAYPAL;PAY_KTONR;BUCH_TEXT\r\n"
                      "15.03.2024;AR-2024-005;1200;10001;1.400,00;28,00;1360;PayPal\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\FEE.CSV\"\r\n");
  auto r = eval({"nB := (OPENPERIODE(2024, 3), BUCH->(LASTREC())), CLOSEPERIODE(), "
                 "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", " + dump() +
                     ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(BUCH->ART) + ' ' + "
                 "TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + LTRIM(STR(BUCH->BETRAG, 12, 2)) + ' ' + "
                 "TRIM(BUCH->RECH_NR) + ';'}, {|| RECNO() > nB})), cJ",
                 "QXSEEK('RECH', 1, 'DAR-2024-005    R10001  ') + '|' + "
                 "QXSEEK('ALTR', 1, 'DAR-2024-005    R10001  ', 'STR(ALTR->BIS_ZAHL, 8, 2) + STR(ALTR->BIS_SONS, 7, 2)')",
                 "CLOSEPERIODE()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "C|AR-2024-005|PayPal|\r\n") << output_;
  EXPECT_EQ(r[1], "\"DZ 1200>10001 1400.00 AR-2024-005;DR 1360>10001 28.00 ;\"") << output_;
  EXPECT_EQ(r[2], "\"EOF()| 1400.00  28.00\"") << output_;
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

// A new invoice of the collective account 10090 gets a one-time address:
// the names and town of the address account's address, the row's bank
// details, the working date; the item points at it by its identifier.  A
// second invoice of the same address account updates that address (new
// bank details) and keeps its identifier: one address, both items on it.
TEST_F(ImportBuchen, ACollectiveAccountsItemGetsItsOneTimeAddress) {
  const std::string kopf = "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST;ADR_KTONR;BANKNAME;IBAN;BIC\r\n";
  os::test::writeFile(firma("EIN1.CSV"),
                      kopf + "15.03.2024;EM-1;10090;8400;119,00;Einmal;100;10001;Postbank;DE95760260000987001234;PBNKDEFF760\r\n");
  os::test::writeFile(firma("EIN2.CSV"),
                      kopf + "16.03.2024;EM-2;10090;8400;238,00;Einmal 2;100;10001;Sparkasse;DE12660501011022334455;KARSDE66XXX\r\n");
  const std::string adresse =
      "QXSEEK('SAMM', 2, PADR('10001', 15), 'TRIM(SAMM->NAME1) + \"/\" + TRIM(SAMM->PLZORT) + \"/\" + TRIM(SAMM->BANKNAME) + "
      "\"/\" + TRIM(SAMM->IBAN) + \"/\" + SAMM->ZUGANG + \"/\" + SAMM->ZULETZT + \"/\" + SAMM->KENNUNG') + '|' + "
      "QXSEEK('RECH', 1, 'DEM-1           R10090  ', 'RECH->SAMMKENN') + '|' + ADR->(DBSEEK(PADR('10001', 7)), TRIM(NAME1) + '/' + "
      "TRIM(PLZ) + ' ' + TRIM(ORT))";
  auto lauf = [&](const std::string& datei) {
    os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\" + datei + "\"\r\n");
    return eval({"opendbf('QXSAMM'), GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", " + dump() +
                     ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 adresse, "QXSEEK('RECH', 1, 'DEM-2           R10090  ', 'TRIM(RECH->SAMMKENN)')",
                 "nS := 0, SAMM->(DBEVAL({|| nS++}, {|| TRIM(SUCHKODE) == '10001'})), nS"});
  };
  auto r = lauf("EIN1.CSV");
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "C|EM-1|Einmal|\r\n") << output_;
  // "name/postcode town/bank/IBAN/added/last/identifier|item's identifier|address"
  const std::string a = r[1].substr(1, r[1].size() - 2);
  const std::string adr = a.substr(a.rfind('|') + 1);
  ASSERT_NE(adr.find('/'), std::string::npos) << a;
  const std::string name = adr.substr(0, adr.find('/')), ort = adr.substr(adr.find('/') + 1);
  EXPECT_EQ(a.substr(0, a.find("/20240415/20240415/")), name + "/" + ort + "/Postbank/DE95760260000987001234") << a;
  const std::string kenn = a.substr(a.find("/20240415/20240415/") + 19, 10);
  EXPECT_EQ(a.substr(a.find('|') + 1, 10), kenn) << a;
  EXPECT_EQ(r[3], "1");

  r = lauf("EIN2.CSV");
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "C|EM-2|Einmal 2|\r\n") << output_;
  EXPECT_NE(r[1].find("/Sparkasse/DE12660501011022334455/20240415/20240415/" + kenn), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "\"" + kenn + "\"") << r[2];
  EXPECT_EQ(r[3], "1");
}

// Killed before each of its writes, the import and posting of a file
// leaves every row posted whole (its journal line with its new item or its
// payment and its entry in the log of posted rows) or not at all; the
// file imported and posted once more then posts just the rows left, and
// its rows posted before go back as "A": each row stands once, also the
// general-ledger row that no open item would catch and the part payment
// that would not overpay.
TEST_F(ImportBuchen, KilledAtEveryWriteARerunPostsEachRowOnce) {
  os::test::writeFile(firma("KILL.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST\r\n"
                      "15.03.2024;K-1;1360;1200;500,00;Geldtransit;\r\n"
                      "15.03.2024;K-2;10000;8400;1.190,00;Rechnung;100\r\n"
                      "15.03.2024;AR-2024-006;1200;10003;100,00;Teilzahlung;\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\KILL.CSV\"\r\n");
  const std::string nB = "nB := " + eval({"OPENPERIODE(2024, 3), BUCH->(LASTREC())"})[0];
  const std::string bz = "nZ := " + eval({"QXSEEK('RECH', 1, 'DAR-2024-006    R10003  ', 'RECH->BIS_ZAHL')"})[0];
  const std::string lauf = "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                           "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, " + buchen() + ", " + dump() +
                           ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()";
  const std::string journal =
      "OPENPERIODE(2024, 3), buchAddNachholen(), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(BUCH->ART) + ' ' + "
      "TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + LTRIM(STR(BUCH->BETRAG, 12, 2)) + ';'}, {|| RECNO() > nB})), cJ";
  const std::string posten =
      "STR(QXSEEK('RECH', 1, 'DAR-2024-006    R10003  ', 'RECH->BIS_ZAHL') - nZ, 8, 2) + '|' + "
      "LTRIM(STR(RECH->(nR := 0, DBEVAL({|| nR++}, {|| TRIM(NUMMER) == 'K-2'}), nR)))";
  const std::string ganz = "\" 1360>1200 500.00;DR 10000>8400 1190.00;DZ 1200>10003 100.00;\"";
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  killVersuche(path("QX5"), path("VORLAGE"), {lauf}, 600, [&] {
    auto n = eval({nB, bz, journal, posten, "CLOSEPERIODE()"});
    EXPECT_EQ(n.size(), 5u) << output_;
    if (n.size() != 5) return false;
    // rows whole: the invoice's line with its item, the payment's line with its part
    const bool rechnung = n[2].find("DR 10000>8400") != std::string::npos;
    const bool zahlung = n[2].find("DZ 1200>10003") != std::string::npos;
    EXPECT_EQ(n[3], std::string("\"") + (zahlung ? "  100.00" : "    0.00") + "|" + (rechnung ? "1" : "0") + "\"") << n[2];
    const bool fertig = n[2] == ganz;
    auto w = eval({nB, bz, lauf, journal, posten, "CLOSEPERIODE()"});
    EXPECT_EQ(w.size(), 6u) << output_;
    if (w.size() != 6) return false;
    EXPECT_EQ(w[3], ganz) << output_;
    EXPECT_EQ(w[4], "\"  100.00|1\"") << output_;
    if (hledgerDa()) {
      const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
      EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    }
    // after a whole run, the second one posts nothing and says why (the
    // invoice is refused by the import's checks already)
    if (fertig) {
      EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
                "A|K-1|Geldtransit|Zeile bereits gebucht (Periode 202403)\r\n"
                "A|K-2|Rechnung|Rg./Gut existiert bereits\r\n"
                "A|AR-2024-006|Teilzahlung|Zeile bereits gebucht (Periode 202403)\r\n");
    }
    return fertig;
  });
}

// Two clerks post one file into two periods at the same moment.  The log
// of posted rows is the company's; each clerk's posting holds its own
// period's journal lock.  The test holds the totals table of 2024/05 (its
// creation lock, which the posting there takes to make the period's first
// totals row of an account) while the clerk posting there has looked for
// the first row in the log and waits to finish its line, and lets the
// clerk posting into 2024/03 run meanwhile: each row is posted once, in
// one of the two periods, and logged once (a row found absent by both
// looks and posted by both was booked twice).
TEST_F(ImportBuchen, TwoClerksPostingOneFileIntoTwoPeriodsAtOncePostEachRowOnce) {
  os::test::writeFile(firma("ZWEI.CSV"), zweiPeriodenDatei());
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\ZWEI.CSV\"\r\n");
  for (const char* t : {"QX5/TEMPA", "QX5/TEMPB"}) std::filesystem::create_directories(path(t));
  const std::string summen05 = firma("202405/QXKTOSUM.DBF"), log = firma("QXIMPLOG.DBF");
  ASSERT_TRUE(std::filesystem::exists(summen05));
  ASSERT_TRUE(std::filesystem::exists(log));
  std::error_code ec;
  os::File sperre = os::File::openNative(summen05, os::Access::ReadWrite, os::Share::Shared,
                                         os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(sperre.isOpen()) << ec.message();
  ASSERT_TRUE(sperre.lock(table::kAppendLockOffset - 1, 1, os::LockKind::Write, false));
  auto lauf = [](const std::string& periode, const std::string& temp) {
    return [periode, temp](std::string& out) {
      qxeval({zweiPeriodenLauf(periode), "GuiTestLog()"}, out, {.sekunden = 120, .temp = "/TEMP=" + temp});
    };
  };
  std::string ausA, ausB;
  ZweiPerioden zwei{lauf("2024/03", "R:\\QX5\\TEMPA\\"), lauf("2024/05", "R:\\QX5\\TEMPB\\"),
                    [&] { return wartendeSperren({summen05}) > 0; }, [&] { return wartendeSperren({log}) > 0; },
                    [&] { sperre.unlock(table::kAppendLockOffset - 1, 1); }};
  ASSERT_TRUE(zwei.laufen(ausA, ausB)) << ausA << "\n" << ausB;
  const auto r = eval(zweiPeriodenBefund());
  ASSERT_EQ(r.size(), 5u) << output_;
  zweiPeriodenEinmal(r, ausA, ausB);
}

// A clerk posting a file into 2024/03 is killed before each of its writes;
// then another clerk imports the same file and posts it into 2024/05,
// before anyone opens 2024/03 again (whose opening finishes a row the kill
// left half written).  Each row of the file then stands once, in one of
// the two periods, logged once, and the new invoice's item once: a row
// the first clerk left half written is finished (or taken back) before
// the second looks for it in the log, not booked in 2024/05 and then
// finished in 2024/03 too.
TEST_F(ImportBuchen, KilledInARowTheFileIsPostedIntoAnotherPeriodOnce) {
  os::test::writeFile(firma("ZWEI.CSV"), zweiPeriodenDatei());
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\ZWEI.CSV\"\r\n");
  std::filesystem::create_directories(path("QX5/TEMPB"));
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  std::vector<std::string> befund = zweiPeriodenBefund();
  befund.push_back("nR := 0, RECH->(DBGOTOP(), DBEVAL({|| nR++}, {|| TRIM(NUMMER) == 'L-3' .AND. !DELETED()})), nR");
  killVersuche(path("QX5"), path("VORLAGE"), {zweiPeriodenLauf("2024/03")}, 600, [&] {
    std::string ausB;
    EXPECT_EQ(qxeval({zweiPeriodenLauf("2024/05"), "GuiTestLog()"}, ausB, {.temp = "/TEMP=R:\\QX5\\TEMPB\\"}), 0) << ausB;
    EXPECT_NE(ausB.find("Buchungen erstellt !"), std::string::npos) << ausB;
    const auto r = eval(befund);
    EXPECT_EQ(r.size(), 6u) << output_;
    if (r.size() != 6) return false;
    for (const char* v : {"L-1", "L-2", "L-3", "L-4"}) {
      const std::size_t a = r[3].find(std::string(v) + "@"), b = r[3].rfind(std::string(v) + "@");
      EXPECT_NE(a, std::string::npos) << v << " not posted: " << r[3] << "\n" << ausB;
      EXPECT_EQ(a, b) << v << " posted twice: " << r[3] << "\n" << ausB;
    }
    EXPECT_EQ(r[4], r[3]) << "the log of posted rows against the journals";
    EXPECT_EQ(r[5], "1") << "the new invoice's items";
    return r[3].find("@202405") == std::string::npos;
  });
}

}  // namespace
}  // namespace qx::fibu::test
