// The demo's booked month, March 2024, worked from the menu of qxfwin as a
// clerk works it (headless, under Qt offscreen and, in the test
// qxfwin_monat_xvfb, on an X server of 1280x1024): a booking to a revenue
// account without its cost centre is refused with a word in the status
// line that can be read; then Listen / Summen und Salden, Journal,
// Kontenblatt and UVA each print the month from their variant list and
// selection mask into a PDF, which is read back: the company, the print
// date, the page, German amounts and the month's figures.  The open May
// is worked from its bank statement to its BWA (the second test).  Under Qt
// nothing of a window may lie outside its client area or its parent (the
// screen checks are empty); the pictures of every window passed through
// are kept in <screenshots>/monat.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/datev/csv_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"
#include "qxfibu/zahlung/zahllauf_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using MonatMenue = MenueProgramm<FibuProgramm>;

std::string bild(const char* name) { return bildSchritt(name) + ", "; }
// The screen check of a form's window whether or not it is the active one.
std::string formBild(const char* name, const char* maske) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(Projekt_getEvent('") + maske + "', 0), 'R:\\SHOT\\" + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}

// A list of the Listen menu printed as the clerk picks it: the variant
// list (its picture), Drucken on the first variant, the selection mask (its
// picture) confirmed with Speichern, the further steps, Esc closes the list.
std::string liste(const char* eintrag, const char* name, const std::string& danach = "") {
  const std::string n(name);
  return std::string("{\"MENUBAR\", \"Listen\", \"") + eintrag + "\"}, " + bild((n + "_LISTE").c_str()) +
         "{\"CLICK\", \"Drucken\"}, " + bild((n + "_AUSWAHL").c_str()) + "{\"CLICK\", \"Speichern\"}, " + danach +
         "27, ";
}

const char* const kBilder[] = {"BUCHUNG",        "SUSA_LISTE",   "SUSA_AUSWAHL",   "JOURNAL_LISTE",
                               "JOURNAL_AUSWAHL", "KBLATT_LISTE", "KBLATT_AUSWAHL", "UVA_LISTE",
                               "UVA_AUSWAHL"};

TEST_F(MonatMenue, ARefusalIsReadAndTheMonthsListsPrintFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    // the selection memories of the lists on the month (the account sheet
    // on the bank account)
    const std::string monat = "SPALTE-PERIODE-VON = \"2024/03\"\r\nSPALTE-PERIODE-BIS = \"2024/03\"\r\n";
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTESUSA.DBI", "[WERTE]\r\n" + monat);
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEJOURNAL.DBI",
                        "[WERTE]\r\nPERIODE-VON = \"2024/03\"\r\nPERIODE-BIS = \"2024/03\"\r\n");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEKBLATT.DBI",
                        "[WERTE]\r\n" + monat + "S-KTO-VON = \"1200\"\r\nS-KTO-BIS = \"1200\"\r\n");
    for (const char* p : {"TEMP/SUSA.PDF", "TEMP/JOURNAL.PDF", "TEMP/KBLATT_1200.PDF", "TEMP/UVA.PDF"})
      fs::remove(dir_ / p);
    const std::string status = "oProjekt:aStatusZeile[2]:caption + '|' + "
                               "IF(oProjekt:aStatusZeile[2]:currentSize()[2] >= oProjekt:aRaster[2], 'hoch', 'flach')";
    const std::string script =
        std::string("GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, ") +
        "{\"EVAL\", \"cSuSaAusgabe := 'DATEI', cJournAusgabe := 'DATEI', cKBlattAusgabe := 'DATEI', "
        "cUVAAusgabe := 'DATEI', ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', "
        "'SPALTE-PERIODE-VON', '2024/03'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI')\"}, " +
        // 1200 to the revenue account 8400 without its cost centre
        buchungserfassung("13032024") +
        ", \"1200\", 13, \"8400\", 13, \"50\", 13, \"K-1\", 13, \"\", 13, \"Bar\", 13, {\"CLICK\", \"Speichern\"}, "
        "{\"EVAL\", \"QxStrfile(" + status + ", 'R:\\SHOT\\STATUS.TXT', .F.)\"}, " + bild("BUCHUNG") + "27, " +
        liste("Summen und Salden", "SUSA") + liste("Journal", "JOURNAL") + liste("Kontenblatt", "KBLATT") +
        liste("UVA", "UVA") +
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\SHOT\\LOG.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string log = read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/STATUS.TXT"), "Kostenstellen fehlt !|hoch") << log;
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;

    struct Druck {
      const char* pdf;
      std::vector<std::string> texte;
    };
    const Druck drucke[] = {
        {"TEMP/SUSA.PDF", {"Summen & Saldenliste", "Perioden 2024/03-2024/03", "Summe Sachkonten",
                           "Ende der Summen & Saldenliste"}},
        {"TEMP/JOURNAL.PDF", {"Journal Demo GmbH", "Perioden 2024/03-2024/03", "AR-2024-003"}},
        // the bank's March: opening 25,000.00 debit, 4,822.40 in, 2,606.30
        // out (the cost reports' 119.00 and 500.00 among them)
        {"TEMP/KBLATT_1200.PDF",
         {"Kontoblatt 1200 Bank", "Perioden 2024/03-2024/03", "Summe Periode 03/24", "4.822,40", "2.606,30",
          "Endsaldo Konto 1200 Bank", "27.216,10 S", "Ende des Kontoblatts"}},
        {"TEMP/UVA.PDF",
         {"Umsatzsteuer-Voranmeldung Jahr 2024 Monat 03", "Kz 81    4.064,00      772,16", "UVA-Positionen",
          "Konten ohne UVA-Position"}},
    };
    for (const Druck& d : drucke) {
      SCOPED_TRACE(d.pdf);
      ASSERT_TRUE(fs::exists(dir_ / d.pdf)) << log << output_;
      const std::string text =
          os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / d.pdf) + "' - 2>&1");
      for (const std::string z : {"Demo GmbH", "15.04.2024", "Seite 1"})
        EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
      for (const std::string& z : d.texte) EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
      // no amount in English notation ("1464.30", "1,234.56")
      std::smatch m;
      EXPECT_FALSE(std::regex_search(text, m, std::regex(R"((^|[\s(])-?\d+(,\d\d\d)*\.\d\d($|[\s)]))")))
          << m.str() << "\n" << text;
    }
    if (unterQt) bilderBehalten("monat", kBilder);
  }
}

// The demo's May 2024 worked from the menu on 03.06.2024, by keys and
// buttons as the clerk works it (a creditor invoice of the
// month, ER-2024-0510 of Kunze for 1,190.00 due on 10.06.2024, lies among
// the open items):
//  1. Buchen / Buchungserfassung, "Periode >" twice: the clerk's period is
//     2024/05;
//  2. Verwaltung / Kontoauszüge/Banksalden steps the overview to May (F3
//     twice from the bank account's March) and imports May's statement
//     there (F4);
//  3. Buchen / Kreditorenzahlung: the bank, F5 Vorschlag with due and
//     discount dates 15.06.2024 for account 70000, the proposal (the
//     invoice less Kunze's credit note GS-2025-011), F10 Verbuchen under
//     the voucher number KZ-2024-05 dated 31.05.2024;
//  4. SEPA / Überweisung Kreditoren: F2 sets the demo order's execution
//     date to 31.05.2024, F6 writes its file (a date gone by: Ja), Prüfen, Verbuchen under
//     SEPA-2024-05 on the execution date the mask offers;
//  5. Verarbeitung / DATEV: May into a folder typed the Linux way;
//  6. Listen / BWA prints May.
// Then outside readers check every figure: dbfread the journal, open
// items and totals; xmllint and a Python reader the SEPA file; Python's
// csv module the DATEV files, whose amounts hledger balances against the
// journal; hledger the month's totals against its journal; pdftotext the
// BWA.
const char* const kMaiBilder[] = {"MAI_BANK",    "MAI_IMPORT",   "MAI_KZVORSCHLAG", "MAI_KZBUCHEN",
                                  "MAI_SEPAKOPF", "MAI_SEPADATEI", "MAI_SEPABUCHEN", "MAI_DATEV",
                                  "MAI_BWA"};

TEST_F(MonatMenue, MayIsImportedPaidPostedExportedAndItsBwaPrintsFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    fs::remove(dir_ / "TEMP/BWA.PDF");
    // The demo's SEPA settings name the installation's folder (Q:); this
    // copy of the company writes into its own.
    os::test::writeFile(dir_ / "QX5/FIRMA1/QxSepa_FIRMA1.DBI",
                        std::regex_replace(read("QX5/FIRMA1/QxSepa_FIRMA1.DBI"),
                                           std::regex("Q:\\\\QX5\\\\FIRMA1\\\\SEPA\\\\"), "R:\\QX5\\FIRMA1\\SEPA\\"));
    fs::create_directories(dir_ / "QX5/FIRMA1/SEPA");
    const std::string datev = std::string(dir_ / "EXPORT/datev") + "/";
    std::string out;
    ASSERT_EQ(qxeval({kMaiRechnung70000}, out), 0) << out;
    const std::string n = "CHR(13) + CHR(10)";
    const std::string mt940 =
        "QxMemoWrite(':20:MAI' + " + n + " + ':25:37040044/0532013000' + " + n + " + ':28C:00020/001' + " + n +
        " + ':60F:C240502EUR2177,50' + " + n + " + ':61:2405060506C300,00NTRFNONREF' + " + n +
        " + ':86:166?20RE 2024-050?32Weber' + " + n + " + ':62F:C240506EUR2477,50' + " + n + " + '-' + " + n +
        ", cQXLaufwerk + cQXVerzeichniss + 'BANK\\KA0020.STA')";
    const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
    const std::string script =
        std::string("GuiTestClock(36000, '20240603')\nGuiTestScript({\"demo\", 13, ") + "{\"EVAL\", \"" + mt940 +
        ", cBWADruckAusgabe := 'DATEI'\"}, " +
        // 1. the clerk's period
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"CLICK\", \"Periode >\"}, {\"CLICK\", \"Periode >\"}, "
        "{\"CLICK\", \"Ende\"}, " +
        // 2. the statement (the overview's head comes up at the clerk's
        // period, May)
        "{\"MENUBAR\", \"Verwaltung\", \"Kontoausz\x81" "ge/Banksalden\"}, " + bild("MAI_BANK") +
        "65651, 13, " + formBild("MAI_IMPORT", "QxFib_BV_Alle.MSK") + "27, " +
        // 3. the payment run: the bank; F5 due and discount by 15.06.2024,
        // accounts 70000 to 70000, F10, the hint; F10 the posting, its
        // voucher number and May's last day for its date
        "{\"MENUBAR\", \"Buchen\", \"Kreditorenzahlung\"}, 13, 65652, \"20240615\", 13, \"20240615\", 13, 13, 13, "
        "\"70000\", 13, \"70000\", 65657, 13, " + bild("MAI_KZVORSCHLAG") +
        // (the run's payments numbered as the print of their medium numbers
        // them: without a medium the run is not posted)
        "{\"EVAL\", \"SZAHL->(DBEVAL({|| RLOCK(), FIELDPUT(FIELDPOS('LFDNR'), '000000000001'), DBUNLOCK()}))\"}, "
        "65657, \"KZ-2024-05\", 13, \"20240531\", " +
        bild("MAI_KZBUCHEN") + "{\"CLICK\", \"Speichern\"}, 27, " +
        // 4. the SEPA order: F2 its execution date, F6 the file, the check,
        // the posting (its mask offers the execution date)
        "{\"MENUBAR\", \"SEPA\", \"\x9A" "berweisung Kreditoren\"}, 65649, 13, 13, \"20240531\", " +
        bild("MAI_SEPAKOPF") + "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Ende\"}, 65653, " + bild("MAI_SEPADATEI") +
        "{\"CLICK\", \"OK\"}, {\"CLICK\", \"Ja\"}, 13, {\"CLICK\", \"Pr\x81" "fen\"}, {\"CLICK\", \"Verbuchen\"}, \"SEPA-2024-05\", " +
        bild("MAI_SEPABUCHEN") + "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\SHOT\\SEPABUCHEN.DUMP', .F.)\"}, "
        "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Ende\"}, " +
        // 5. DATEV: May, the folder typed the Linux way
        "{\"MENUBAR\", \"Verarbeitung\", \"DATEV\"}, \"2024/05\", 13, \"2024/05\", 13, \"" + datev + "\", " +
        bild("MAI_DATEV") + "{\"CLICK\", \"Exportieren\"}, 13, " +
        // 6. the BWA
        "{\"MENUBAR\", \"Listen\", \"BWA\"}, 13, {\"CLICK\", \"Drucken\"}, " + bild("MAI_BWA") + "13, " + leeren +
        "\"2024/05\", 13, " + leeren + "\"05/2024\", {\"CLICK\", \"Drucken\"}, 13, 27, 27, "
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\SHOT\\LOG.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string log = read("SHOT/LOG.TXT");
    // what the clerk was told on the way: the proposal made, the order's
    // file and the two DATEV files written; no fault of the check, no date
    // outside the month asked about
    for (const char* z : {"QXMENU: FI KZ ZAHL", "Kreditorzahlung_25010001.XML wurde erstellt",
                          "QxMsgBox: 2 DATEV-Datei(en) wurden erstellt"})
      EXPECT_NE(log.find(z), std::string::npos) << z << "\n" << log;
    for (const char* z : {"Fehler", "Trotzdem buchen"}) EXPECT_EQ(log.find(z), std::string::npos) << z << "\n" << log;
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kMaiBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    const std::string firma = dir_ / "QX5/FIRMA1";
    // 2. May's turnover (its line and the line's text) lies in 2024/05,
    // the booked March got nothing.
    std::string zeilen;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom dbfread import DBF\n"
                          "for p in ('202403', '202405'):\n"
                          "  n = sum(1 for r in DBF(sys.argv[1] + '/' + p + '/QXBVK.DBF', encoding='cp850')"
                          " if r['UMSATZ'] and abs(r['UMSATZ'] - 300) < 0.005)\n"
                          "  print(p, n, sep=':', end=';')\n",
                          firma},
                         zeilen);
    EXPECT_EQ(zeilen, "202403:0;202405:1;") << log << output_;
    // 3, 4. May's journal: the run's invoice less the credit note under
    // KZ-2024-05, the order's two invoices under SEPA-2024-05, each to the
    // transit account, all dated 31.05.2024; the items settled into the
    // archive; the totals of the month
    const std::string leser =
        "from dbfread import DBF\nimport sys\nd = sys.argv[1] + '/'\n"
        "for r in DBF(d + '202405/QXBUCH.DBF', encoding='cp850'):\n"
        "    print(r['ART'], r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['BEL_DAT'], "
        "r['BEL_NR'].strip(), r['RECH_NR'].strip(), r['PERIODE'], sep='|')\n"
        "for t in ('QXRECH', 'QXALTR'):\n"
        "    for r in DBF(d + t + '.DBF', encoding='cp850'):\n"
        "        if r['NUMMER'].strip() in ('ER-2024-0510', 'GS-2025-011', 'ER-2024-103', 'ER-2024-104'):\n"
        "            print(t, r['NUMMER'].strip(), *('%.2f' % (r[f] or 0) for f in ('BETRAG', 'BIS_ZAHL', 'BIS_GUT', "
        "'BIS_SKONTO', 'BIS_SEPA')), sep='|')\n"
        "for r in DBF(d + '202405/QXKTOSUM.DBF', encoding='cp850'):\n"
        "    if r['KONTONR'].strip() in ('1360', '70000', '70003'):\n"
        "        print('SUM', r['KONTONR'].strip(), '%.2f' % r['SOLL'], '%.2f' % r['HABEN'], sep='|')\n";
    out.clear();
    os::test::runProgram({"/usr/bin/python3", "-c", leser, firma}, out, false);
    EXPECT_EQ(out,
              "KB|||119.00|20240531|KZ-2024-05|GS-2025-011|202405\n"
              "KA|||119.00|20240531|KZ-2024-05|ER-2024-0510|202405\n"
              "KZ|70000|1360|1071.00|20240531|KZ-2024-05|ER-2024-0510|202405\n"
              "KZ|70003|1360|2000.00|20240531|SEPA-2024-05|ER-2024-103|202405\n"
              "KZ|70003|1360|800.00|20240531|SEPA-2024-05|ER-2024-104|202405\n"
              // amount, paid, set off by credit note, discount, in an order
              "QXALTR|GS-2025-011|119.00|0.00|119.00|0.00|0.00\n"
              "QXALTR|ER-2024-0510|1190.00|1071.00|119.00|0.00|0.00\n"
              "QXALTR|ER-2024-103|2000.00|2000.00|0.00|0.00|0.00\n"
              "QXALTR|ER-2024-104|800.00|800.00|0.00|0.00|0.00\n"
              "SUM|70000|1071.00|0.00\nSUM|70003|2800.00|0.00\nSUM|1360|0.00|3871.00\n")
        << log << output_;
    const std::string sepaMaske = read("SHOT/SEPABUCHEN.DUMP");
    EXPECT_NE(sepaMaske.find("buffer=\"20240531\""), std::string::npos) << sepaMaske;
    // 4. the order's file: the bank's schema, one transfer of 2,800.00
    std::string sepa;
    for (const auto& e : fs::directory_iterator(dir_ / "QX5/FIRMA1/SEPA"))
      if (e.path().extension() == ".XML") sepa = e.path().string();
    ASSERT_FALSE(sepa.empty()) << log;
    EXPECT_EQ(sepaSchemaPruefung(sepa, false), "OK");
    EXPECT_EQ(sepaSummen(sepa), "n=1 sum=2800.00 blocks=TRF");
    EXPECT_NE(os::test::readFile(sepa).find("<ReqdExctnDt>2024-05-31</ReqdExctnDt>"), std::string::npos);
    // 5. the DATEV files in the folder as typed: May's header, as many
    // columns in every line as names, the three complete lines with their
    // amounts and dates, their balances by account those of the journal
    const std::string buch = datev + "EXTF_DEMO_BUCH_001.CSV";
    const std::string skript = std::string(dir_ / "leser.py");
    EXPECT_EQ(datevLesen(skript, {"pruef", buch}), "kopf=EXTF;700;21;Buchungsstapel;12|namen=44|zeilen=3") << log;
    EXPECT_EQ(datevLesen(skript, {"streng", buch}), "OK 3");
    EXPECT_EQ(datevLesen(skript, {"pruef", datev + "EXTF_DEMO_KONTO_001.CSV"}).substr(0, 5), "kopf=");
    EXPECT_EQ(datevLesen(skript, {"spalte", buch, "Umsatz (ohne Soll/Haben-Kz)"}), "1071,00|2000,00|800,00");
    EXPECT_EQ(datevLesen(skript, {"spalte", buch, "Belegdatum"}), "3105|3105|3105");
    EXPECT_NE(os::test::readFile(buch).find(";20240501;20240531;\"Buchungen 2024/05\";"), std::string::npos)
        << os::test::readFile(buch).substr(0, 200);
    if (hledgerDa()) {
      EXPECT_EQ(datevLesen(skript, {"hledger", buch, firma, "202405"}).substr(0, 3), "OK ");
      // the month's totals equal its journal
      const std::string h = hledgerVergleich(firma, "202405", Eroeffnung::ausDenSummen);
      EXPECT_EQ(h.substr(0, 3), "OK ") << h;
    }
    // 6. the BWA of May
    ASSERT_TRUE(fs::exists(dir_ / "TEMP/BWA.PDF")) << log << output_;
    const std::string bwa = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/BWA.PDF") + "' - 2>&1");
    EXPECT_NE(bwa.find("Betriebsergebnis"), std::string::npos) << bwa;
    // the head names the month and the year the columns hold: the year
    // ends at the month chosen
    EXPECT_NE(bwa.find("Monat 2024/05"), std::string::npos) << bwa;
    EXPECT_NE(bwa.find("Jahr 2024/01-2024/05"), std::string::npos) << bwa;
    // Its figures, month and year, are those of the totals tables read by
    // dbfread (credit positive) over the accounts of the demo's lines (the
    // names' tails):
    // May posted payments only, so its month is 0,00 throughout.
    const std::string summen =
        "from dbfread import DBF\nimport sys\nfrom decimal import Decimal\n"
        "zeilen = [('Umsatzerl', ('8300', '8400')), ('Wareneinsatz', ('3400', '3736')), ('Raumkosten', ('4200',)), "
        "('robedarf', ('4930',))]\n"
        "def saldo(perioden, konten):\n"
        "    s = Decimal(0)\n"
        "    for p in perioden:\n"
        "        for r in DBF(sys.argv[1] + '/' + p + '/QXKTOSUM.DBF', encoding='cp850'):\n"
        "            if r['KONTONR'].strip() in konten: s += Decimal(str(r['HABEN'])) - Decimal(str(r['SOLL']))\n"
        "    return s.quantize(Decimal('0.01'))\n"
        "def de(x): return '{:,.2f}'.format(x).replace(',', 'X').replace('.', ',').replace('X', '.')\n"
        "jahr = ['2024%02d' % m for m in range(1, 6)]\n"
        "for name, konten in zeilen:\n"
        "    print(name, de(saldo(['202405'], konten)), de(saldo(jahr, konten)))\n";
    out.clear();
    os::test::runProgram({"/usr/bin/python3", "-c", summen, firma}, out, false);
    std::istringstream erwartet(out);
    int gelesen = 0;
    for (std::string z; std::getline(erwartet, z); ++gelesen) {
      std::istringstream w(z);
      std::string name, monat, jahr;
      w >> name >> monat >> jahr;
      SCOPED_TRACE(z);
      EXPECT_EQ(monat, "0,00");
      // the line: name, month, year, the difference
      const std::regex zeile("(^|\\n)\\S*" + name + "\\S*\\s+" + std::regex_replace(monat, std::regex("\\."), "\\.") +
                             "\\s+" + std::regex_replace(jahr, std::regex("[.-]"), "\\$&") + "\\s+\\S+\\n");
      EXPECT_TRUE(std::regex_search(bwa, zeile)) << bwa;
    }
    EXPECT_EQ(gelesen, 4) << out;
    if (unterQt) bilderBehalten("monat", kMaiBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
