// The account master-data import on the demo company: the direct way
// (every debtor and creditor line at once, the copy rule), the reviewed
// way through its forms (load, check, mark, transfer, the count), and the
// companion file of an open-item import with the line check against the
// bookings loaded.  The tables are read back by python3-dbfread.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/import/import_testutil.h"

namespace qx::fibu::test {
namespace {

class StammImport : public ImportDemo {
 protected:
  // Accounts, addresses and bank records of the accounts named, as dbfread
  // reads them: "kind account name|search code;" and so on.
  std::string konten(const std::string& liste) {
    return os::test::shellOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; d = sys.argv[1]; n = sys.argv[2].split(','); "
        "k = ['%s%s %s/%s' % (r['ART'], r['KONTONR'].strip(), r['KONTOBEZ'].strip(), r['SUCHKODE'].strip()) "
        "for r in DBF(d + '/QXKTO.DBF', encoding='cp850') if r['KONTONR'].strip() in n]; "
        "a = ['%s %s/%s/%s/%s/%s/%.2f/%s' % (r['KONTONR'].strip(), r['NAME1'].strip(), r['NAME2'].strip(), "
        "r['STR'].strip(), r['POSTFACH'].strip(), r['ORT'].strip(), (r['LIMIT'] or 0), r['ZULETZT'].strip()) "
        "for r in DBF(d + '/QXADR.DBF', encoding='cp850') if r['KONTONR'].strip() in n]; "
        "b = ['%s %s/%s' % (r['KONTONR'].strip(), r['BANKNAME'].strip(), r['IBAN'].strip()) "
        "for r in DBF(d + '/QXBANK.DBF', encoding='cp850') if r['KONTONR'].strip() in n]; "
        "print(';'.join(k) + '|' + ';'.join(a) + '|' + ';'.join(b), end='')\" '" +
        path("QX5/FIRMA1").string() + "' '" + liste + "' 2>&1");
  }
};

// The direct way: debtor and creditor lines of at least five characters
// are transferred, a general-ledger line and a short number are not.  An
// existing account keeps the texts the file leaves empty and takes the
// filled ones; its search code is stored in upper case; a line without a
// bank name changes no bank record.  A number field the file has no column
// for (the credit limit) keeps its stored value; a file with that column
// sets it.  A second run changes nothing more.
TEST_F(StammImport, TheDirectWayTransfersDebtorsAndCreditorsByTheCopyRule) {
  os::test::writeFile(firma("A_STAMM.CSV"),
                      "KONTONR;ART;NAME1;NAME2;STR;ORT;BANKNAME;IBAN;SUCHKODE;KONTOBEZ\r\n"
                      "10000;D;;Werk Nord;;;;;mueller;\r\n"
                      "1234;D;Kurz;;;;;;;Kurz\r\n"
                      "40000;S;Sachkonto;;;;;;;Sachkonto\r\n"
                      "10020;D;Neu Kunde;;Weg 1;Karlsruhe;Sparkasse;DE12660501011022334455;neu;Neu Kunde\r\n"
                      "70000;K;;;;;;;;\r\n");
  os::test::writeFile(firma("B_STAMM.CSV"), "KONTONR;ART;LIMIT\r\n10000;D;5000,00\r\n");
  const std::string vorher = konten("10000,70000");
  auto r = eval({"ADR->(DBSETORDER(1), DBSEEK(PADR('10000', 7)), RLOCK()), ADR->LIMIT := 1234.5, ADR->(DBUNLOCK()), "
                 "BuchExc_Stamm('R:\\QX5\\FIRMA1\\A_STAMM.CSV', 'R:\\QX5\\TEMP\\A_STAMM', '')",
                 "SELECT('ZWIKTO')"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[1], "0") << output_;
  const std::string nach = konten("10000,10020,1234,40000,70000");
  // 10000 keeps its name and gets the second line and an upper-case search code
  EXPECT_NE(nach.find("ller Maschinenbau GmbH/MUELLER"), std::string::npos) << nach;
  EXPECT_NE(nach.find("10000 /Werk Nord/Hafenstra"), std::string::npos) << nach;
  EXPECT_NE(nach.find("/1234.50/"), std::string::npos) << nach;
  EXPECT_NE(nach.find("D10020 Neu Kunde/NEU"), std::string::npos) << nach;
  EXPECT_NE(nach.find("10020 Neu Kunde//Weg 1//Karlsruhe/0.00/"), std::string::npos) << nach;
  EXPECT_NE(nach.find("10020 Sparkasse/DE12660501011022334455"), std::string::npos) << nach;
  EXPECT_EQ(nach.find("1234 "), std::string::npos) << nach;
  EXPECT_EQ(nach.find("40000"), std::string::npos) << nach;
  // the creditor without bank name: its bank records as they were
  auto bank = [](const std::string& t, const std::string& konto) {
    std::string aus;
    const std::string b = t.substr(t.rfind('|') + 1);
    for (std::size_t a = 0; a < b.size();) {
      std::size_t e = b.find(';', a);
      if (e == std::string::npos) e = b.size();
      if (b.compare(a, konto.size() + 1, konto + " ") == 0) aus += b.substr(a, e - a) + ";";
      a = e + 1;
    }
    return aus;
  };
  EXPECT_EQ(bank(nach, "70000"), bank(vorher, "70000"));
  EXPECT_EQ(bank(nach, "10000"), bank(vorher, "10000"));

  r = eval({"BuchExc_Stamm('R:\\QX5\\FIRMA1\\B_STAMM.CSV', 'R:\\QX5\\TEMP\\B_STAMM', '')",
            "BuchExc_Stamm('R:\\QX5\\FIRMA1\\A_STAMM.CSV', 'R:\\QX5\\TEMP\\A_STAMM', '')"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string zweimal = konten("10000,10020,1234,40000,70000");
  EXPECT_NE(zweimal.find("/5000.00/"), std::string::npos) << zweimal;
  // one account, one address and one bank record of the new debtor after two runs
  const std::string k = zweimal.substr(0, zweimal.find('|'));
  EXPECT_EQ(k.find("D10020"), k.rfind("D10020")) << zweimal;
  const std::string b = zweimal.substr(zweimal.rfind('|'));
  EXPECT_EQ(b.find("10020 Sparkasse"), b.rfind("10020 Sparkasse")) << zweimal;

  // a missing file and a missing schema transfer nothing
  r = eval({"BuchExc_Stamm('R:\\QX5\\FIRMA1\\FEHLT_STAMM.CSV', 'R:\\QX5\\TEMP\\A_STAMM', '')",
            "BuchExc_Stamm('R:\\QX5\\FIRMA1\\A_STAMM.CSV', 'R:\\QX5\\TEMP\\A_STAMM', 'FEHLT.INI')"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(r[1], "1");
}

// The reviewed way: the file loaded through the import form (lines without
// a kind take the form's kind), the check (four-digit account with a
// leading zero, post-office box joined to the street), one line marked by
// the clerk; only the "J" lines of debtors and creditors are transferred,
// and the count is said; the addresses note the working date.  A second
// load empties the list first; with no line marked the count is 0.
TEST_F(StammImport, TheReviewedWayTransfersTheMarkedLinesAndCountsThem) {
  os::test::writeFile(firma("PRUEF_STAMM.CSV"),
                      "KONTONR;ART;NAME1;STR;POSTFACH;ORT;AKTIV\r\n"
                      "1234;;Hofladen Wiese;Dorfstr. 1;PF 12;Karlsruhe;J\r\n"
                      "10011;D;Caf\xe9 Rose;;;;N\r\n"
                      "10000;D;;;;;\r\n"
                      "30000;S;Sachkonto;;;;J\r\n");
  const std::string laden =
      "{\"CLICK\", \"IMPORT\"}, {\"EVAL\", \"cExcelDatei := 'R:\\\\QX5\\\\FIRMA1\\\\PRUEF_STAMM.CSV', cArt := 'D'\"}, "
      "{\"CLICK\", \"IMPORTIEREN\"}";
  const std::string liste =
      "{\"EVAL\", \"QxStrfile('', 'R:\\\\QX5\\\\TEMP\\\\ZWK.TXT', .F.), ZWIKTO->(DBEVAL({|| QxStrfile(ZWIKTO->AKTIV + ZWIKTO->ART + "
      "TRIM(ZWIKTO->KONTONR) + '|' + TRIM(ZWIKTO->STR) + '|' + TRIM(ZWIKTO->POSTFACH) + ';', "
      "'R:\\\\QX5\\\\TEMP\\\\ZWK.TXT', .T.)})), ZWIKTO->(DBGOTO(3))\"}";
  auto r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', GuiTestScript({" + laden +
                     ", {\"CLICK\", \"PRUEFEN\"}, " + liste +
                     ", {\"CLICK\", \"MARKIEREN\"}, {\"CLICK\", \"UEBERNEHMEN\"}, 13}), BuchExc_StammSchnittstelle('')",
                 "GuiTestLog()", "SELECT('ZWIKTO')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWK.TXT"), "JD01234|Dorfstr. 1 PF 12|;ND10011||; D10000||;JS30000||;") << r[1];
  EXPECT_NE(r[1].find("QxMsgBox: 2 Konten "), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "0");
  const std::string nach = konten("01234,10011,10000,30000");
  EXPECT_NE(nach.find("D01234 "), std::string::npos) << nach;
  EXPECT_NE(nach.find("01234 Hofladen Wiese//Dorfstr. 1 PF 12//Karlsruhe/0.00/20240415"), std::string::npos) << nach;
  EXPECT_NE(nach.find("Hamburg/0.00/20240415"), std::string::npos) << nach;
  EXPECT_EQ(nach.find("10011"), std::string::npos) << nach;
  EXPECT_EQ(nach.find("S30000"), std::string::npos) << nach;
  const std::string einst = lies("QX5/FIRMA1/QXVERARBEITUNG.DBI");
  EXPECT_NE(einst.find("PRUEF_STAMM.CSV"), std::string::npos) << einst;

  // nothing marked: "0 Konten übernommen"; Esc in the import form of a
  // schema closes the work table without showing the list
  os::test::writeFile(firma("NULL_STAMM.CSV"), "KONTONR;ART;NAME1\r\n10030;D;Niemand\r\n");
  r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', GuiTestScript({{\"CLICK\", \"IMPORT\"}, "
            "{\"EVAL\", \"cExcelDatei := 'R:\\\\QX5\\\\FIRMA1\\\\NULL_STAMM.CSV'\"}, {\"CLICK\", \"IMPORTIEREN\"}, "
            "{\"CLICK\", \"UEBERNEHMEN\"}, 13}), BuchExc_StammSchnittstelle('')",
            "GuiTestLog()",
            "GuiTestScript({27}), BuchExc_StammSchnittstelle('QXIMP_STAMM.INI')", "GuiTestLog()", "SELECT('ZWIKTO')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[1].find("QxMsgBox: 0 Konten "), std::string::npos) << r[1];
  EXPECT_EQ(konten("10030"), "||");
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3].find("Stammdaten-Import Konten"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "0");
}

// An open-item file named ..._OP (its columns in the work table's field
// order, as the schema names none) brings its companion ..._STAMM along,
// whose accounts stand before the rows are checked (so the new debtor's
// invoice is bookable); the schema's third element then opens the
// master-data form with its own file, where the check marks the account
// that the loaded bookings use.
TEST_F(StammImport, TheCompanionFileAndTheCheckAgainstTheLoadedBookings) {
  os::test::writeFile(firma("NEU_OP.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;SH;BETRAG;BUCH_TEXT;ST_SCHL;KST\r\n20.03.2024;AR-2024-101;10010;8400;;595,00;Pflanz;;100\r\n");
  os::test::writeFile(firma("NEU_STAMM.CSV"), "KONTONR;ART;NAME1;KONTOBEZ\r\n10010;D;Gartenbau Lindner;Gartenbau Lindner\r\n");
  os::test::writeFile(firma("NACH.TXT"), "10010;D;Gartenbau Lindner GmbH;Am Hang 3;;76131;Karlsruhe;;;\r\n"
                                         "10040;D;Unbenutzt;;;;;;;\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\NEU_OP.CSV\"\r\n");
  auto r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                 "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"EVAL\", \"cSchema := 'QXIMP_OP.INI'\"}, {\"CLICK\", \"IMPORTIEREN\"}, "
                 "{\"EVAL\", \"cExcelDatei := 'R:\\\\QX5\\\\FIRMA1\\\\NACH.TXT'\"}, {\"CLICK\", \"IMPORTIEREN\"}, "
                 "{\"CLICK\", \"PRUEFEN\"}, {\"CLICK\", \"UEBERNEHMEN\"}, 13, "
                 "{\"EVAL\", \"QxStrfile(ZWIEXC->(DBGOTOP(), FALSCH + TRIM(SOLL) + TRIM(FEHLTEXT)), 'R:\\\\QX5\\\\TEMP\\\\Z.TXT', .F.)\"}, "
                 "{\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_EQ(lies("QX5/TEMP/Z.TXT"), "B10010") << r[1];
  EXPECT_NE(r[1].find("QxMsgBox: 1 Konten "), std::string::npos) << r[1];
  const std::string nach = konten("10010,10040");
  EXPECT_NE(nach.find("D10010 Gartenbau Lindner/"), std::string::npos) << nach;
  EXPECT_NE(nach.find("10010 Gartenbau Lindner GmbH//Am Hang 3//Karlsruhe/0.00/20240415"), std::string::npos) << nach;
  EXPECT_EQ(nach.find("10040"), std::string::npos) << nach;
}

}  // namespace
}  // namespace qx::fibu::test
