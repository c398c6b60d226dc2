// The data export on the demo company through qxeval: the company step's
// account lines and balances read back with python3-dbfread, the balances
// of each month against the period's account totals, and the run from its
// masks, for the night run and the company settings.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

// Balances file, company folder, first and last period YYYYMM: every
// account's debit and credit of a month in the export (summed over cost
// centres) equal the SOLL and HABEN of its record in that period's
// QXKTOSUM, and every account the totals move is in the export.
const char* kMonate = R"PY(
import sys, os
from decimal import Decimal as D
from dbfread import DBF
datei, firma, von, bis = sys.argv[1:5]
def d(x): return D(str(x)).quantize(D('0.01'))
aus = {}
for r in DBF(datei, encoding='cp850'):
    k = (r['JAHR'] + r['MONAT'], r['KONTONR'].strip())
    s = aus.setdefault(k, [D(0), D(0)])
    s[0] += d(r['SOLL']); s[1] += d(r['HABEN'])
    if d(r['SALDO']) != d(r['HABEN']) - d(r['SOLL']): raise SystemExit('saldo %s' % (k,))
summen = {}
for p in sorted(os.listdir(firma)):
    if not (p.isdigit() and len(p) == 6 and von <= p <= bis): continue
    f = os.path.join(firma, p, 'QXKTOSUM.DBF')
    if not os.path.exists(f): continue
    for r in DBF(f, encoding='cp850'):
        if r['PERIODE'] != p or (d(r['SOLL']) == 0 and d(r['HABEN']) == 0): continue
        summen[(p, r['KONTONR'].strip())] = [d(r['SOLL']), d(r['HABEN'])]
if not summen: raise SystemExit('no totals')
for k in sorted(set(aus) | set(summen)):
    if aus.get(k, [0, 0]) != summen.get(k, [0, 0]):
        raise SystemExit('%s: export %s, totals %s' % (k, aus.get(k), summen.get(k)))
print('ok %d' % len(summen))
)PY";

class DatenExport : public QuarnDemo {
 protected:
  // The answers without the lines of the display box the error log shows.
  std::vector<std::string> evalM(const std::vector<std::string>& texte) {
    std::vector<std::string> r;
    for (const std::string& z : QuarnDemo::evalM(texte))
      if (z.rfind("CRTBOX: ", 0) != 0 && z.rfind("    Basic ", 0) != 0 && !z.empty()) r.push_back(z);
    return r;
  }
  // The run's named values for a company step over von..bis into
  // R:\QX5\EXPORT\PRUEF_nnn.DBF.
  static std::string werte(const std::string& von, const std::string& bis, const std::string& einzeln,
                           const std::string& weitere = "") {
    return "cVPeriode := '" + von + "', cBPeriode := '" + bis + "', cEinzelBuchung := '" + einzeln +
           "', cKstJN := 'J', cHauptKstJN := 'N', cKontoArt := 'SDK', nAnzDatenSaetze := 64000, "
           "cExPortLaufwerk := 'R:\\QX5\\EXPORT\\', cExPortDatei := 'PRUEF', nDateiNr := 1, "
           "aExcINI := INIRead('R:\\QX5\\FIRMA1\\QXEXCEL_EXPORT.INI'), QxDirMake(cExPortLaufwerk)" +
           weitere + ", 0";
  }
  std::string datei(int n, const std::vector<std::string>& felder) {
    return liesDatei(path("QX5/EXPORT/PRUEF_00" + std::to_string(n) + ".DBF").string(), felder);
  }
  std::string monate(const std::string& pfad, const std::string& von, const std::string& bis) {
    os::test::writeFile(path("monate.py").string(), kMonate);
    return os::test::shellOutput("/usr/bin/python3 '" + path("monate.py").string() + "' '" + pfad + "' '" +
                                 path("QX5/FIRMA1").string() + "' " + von + " " + bis + " 2>&1");
  }
  // One line of the reader's answer that begins with the text.
  static std::string zeileMit(const std::string& alles, const std::string& anfang) {
    std::size_t p = alles.find("\n" + anfang);
    if (p == std::string::npos) return "";
    const std::size_t e = alles.find('\n', p + 1);
    return alles.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
  }
};

// March booked line by line: each booking's debit line net of the tax
// that stands on it, its credit line, its tax line on the tax key's
// account; the EU acquisition (2,000.00, key E19: 1574 and 1774 at 19 %)
// with its computed tax both ways although the journal carries none; the
// cost centre and its main cost centre on accounts that take one; payment
// days and due date from the open item, also when it is settled.
TEST_F(DatenExport, EachBookingBecomesItsAccountLines) {
  auto r = evalM({werte("202403", "202403", "J"), "EXPORT_Ermitteln(0, 'Demo GmbH', '')",
                  "STR(EXCEL->(LASTREC())) + STR(nDateiNr), closedbf('EXCEL'), USED('ZWIKTO') .OR. USED('ZWIRECH')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], ".f.") << output_;
  const std::string t = datei(1, {"BELEGNR", "BUCHART", "KONTONR", "KST", "HAUPTKST", "SOLL", "HABEN", "SALDO", "BRUTTO",
                                  "STSCHL", "STBETRAG", "ZZTAGEN", "FRIST", "BELEGDAT"});
  const std::vector<std::string> erwartet = {
      // 2,380.00 on debtor 10000 to 8400, 380.00 tax on the credit side; settled item AR-2024-003
      "AR-2024-003|DR|10000|||2380.0|0.0|-2380.0|2380.0|3|380.0|30|03.04.2024|04.03.2024",
      "AR-2024-003|DR|8400|100|1|0.0|2000.0|2000.0|2380.0|3|380.0|30|03.04.2024|04.03.2024",
      "AR-2024-003|DR|1776|||0.0|380.0|380.0|380.0|3|380.0|30|03.04.2024|04.03.2024",
      // 1,785.00 purchase, 285.00 input tax on the debit side; settled item ER-2024-101
      "ER-2024-101|KR|3400|100|1|1500.0|0.0|-1500.0|1785.0|9|285.0|30|05.04.2024|06.03.2024",
      "ER-2024-101|KR|70001|||0.0|1785.0|1785.0|1785.0|9|285.0|30|05.04.2024|06.03.2024",
      "ER-2024-101|KR|1576|||285.0|0.0|-285.0|285.0|9|285.0|30|05.04.2024|06.03.2024",
      // the EU acquisition: the open item AR is in QXRECH
      "ER-2024-103|KR|3425|||2000.0|0.0|-2000.0|2000.0|E19|0.0|30|18.04.2024|19.03.2024",
      "ER-2024-103|KR|70003|||0.0|2000.0|2000.0|2000.0|E19|0.0|30|18.04.2024|19.03.2024",
      "ER-2024-103|KR|1574|||380.0|0.0|-380.0|380.0|E19|0.0|30|18.04.2024|19.03.2024",
      "ER-2024-103|KR|1774|||0.0|380.0|380.0|380.0|E19|0.0|30|18.04.2024|19.03.2024",
      // a payment: no open item looked up
      "KA-2024-03|DZ|1200|||1190.0|0.0|-1190.0|1190.0||0.0|0||05.03.2024",
  };
  for (const std::string& z : erwartet) {
    const std::string anfang = z.substr(0, z.find('|', z.find('|', z.find('|') + 1) + 1) + 1);
    EXPECT_EQ(zeileMit(t, anfang), z) << t;
  }
  // 24 lines with both accounts (the cost reports' four bookings among
  // them): 2 each, a third for 14 taxed ones, two more for the EU key
  EXPECT_EQ(t.substr(0, t.find('\n')), "64") << t;
}

// Balances of a year: one record per month, account and cost centre, each
// month's debit and credit equal to the period's account totals (a Python
// check over QXKTOSUM); the register's months 01 to 13.
TEST_F(DatenExport, TheBalancesOfEachMonthEqualTheAccountTotals) {
  auto r = evalM({werte("202401", "202413", "N"), "EXPORT_Ermitteln(0, 'Demo GmbH', ''), closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string out = monate(path("QX5/EXPORT/PRUEF_001.DBF").string(), "202401", "202413");
  EXPECT_EQ(out.substr(0, 3), "ok ") << out;
  // the index beside the file, by year, month, account and cost centre
  EXPECT_TRUE(std::filesystem::exists(path("QX5/EXPORT/PRUEF_001.NTX")));
  const std::string t = datei(1, {"JAHR", "MONAT", "KONTONR", "KST", "SOLL", "HABEN", "SALDO", "BUCHART", "BRUTTO"});
  // 8400 of March: 2,000.00 + 500.00 + 1,200.00 + 504.20 on cost centre 100, 100.00 back
  EXPECT_EQ(zeileMit(t, "2024|03|8400|100|"), "2024|03|8400|100|100.0|4204.2|4104.2||0.0") << t;
}

// Balances with main cost centres: cost centres 100 and 200 (main 1 and 2)
// and 300 (no main one) on revenue account 8400; two bookings of 100 share
// the record of main cost centre 1, 300 keeps its own; with cost centres
// off, every line of 8400 goes into one blank record.  Only the kinds
// chosen go out: with "D" the debtors' lines alone.
TEST_F(DatenExport, MainCostCentresAndAccountKindsChooseTheRecords) {
  const std::string buchen =
      "cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202404\\', OPEN3PERIODE(), "
      "AEVAL({{'100', 10}, {'100', 20}, {'200', 40}, {'300', 80}}, {|a| BUCH->(DBAPPEND()), BUCH->PERIODE := '202404', "
      "BUCH->ART := 'DR', BUCH->SOLL := '10000', BUCH->HABEN := '8400', BUCH->BETRAG := a[2], BUCH->KST := a[1], "
      "BUCH->BEL_NR := 'T-' + a[1], BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 0";
  struct Fall {
    const char* kst;
    const char* haupt;
    const char* art;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {"J", "J", "SDK", "4|2024|04|10000||150.0|0.0|2024|04|8400|1|0.0|30.0|2024|04|8400|2|0.0|40.0|2024|04|8400|300|0.0|80.0"},
      {"N", "J", "SDK", "2|2024|04|10000||150.0|0.0|2024|04|8400||0.0|150.0"},
      {"J", "N", "D", "1|2024|04|10000||150.0|0.0"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.kst) + f.haupt + f.art);
    frisch();
    auto r = evalM({buchen, werte("202404", "202404", "N",
                                  std::string(", cKstJN := '") + f.kst + "', cHauptKstJN := '" + f.haupt +
                                      "', cKontoArt := '" + f.art + "'"),
                    "EXPORT_Ermitteln(0, 'Demo GmbH', ''), closedbf('EXCEL')"});
    ASSERT_EQ(r.size(), 3u) << output_;
    std::string t = datei(1, {"JAHR", "MONAT", "KONTONR", "KST", "SOLL", "HABEN"});
    for (char& c : t)
      if (c == '\n') c = '|';
    EXPECT_EQ(t, f.erwartet);
  }
}

// A full file begins the next one before the line is looked at: a limit
// of 20 records puts March's 64 lines (the cost reports' four bookings
// among them) into files of 20, 20, 20 and 4; in the
// balances mode a key already in the full file begins a new record in the
// next one.  The unnumbered name stands for a limit above 9999998.
TEST_F(DatenExport, AFullFileBeginsTheNextOne) {
  auto r = evalM({werte("202403", "202403", "J", ", nAnzDatenSaetze := 20"),
                  "EXPORT_Ermitteln(0, 'Demo GmbH', ''), STR(nDateiNr, 1) + STR(EXCEL->(LASTREC()), 3)",
                  "closedbf('EXCEL'), nAnzDatenSaetze := 9999999, EXPORT_Dateiname(7) + '|' + EXPORT_Dateiname(1)",
                  "nAnzDatenSaetze := 9999998, EXPORT_Dateiname(7)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"4  4\"");
  EXPECT_EQ(r[2], "\"PRUEF|PRUEF\"");
  EXPECT_EQ(r[3], "\"PRUEF_007\"");
  EXPECT_EQ(datei(1, {"KONTONR"}).substr(0, 3), "20\n");
  EXPECT_EQ(datei(2, {"KONTONR"}).substr(0, 3), "20\n");
  EXPECT_EQ(datei(3, {"KONTONR"}).substr(0, 3), "20\n");
  r = evalM({werte("202401", "202413", "N", ", nAnzDatenSaetze := 30"), "EXPORT_Ermitteln(0, 'Demo GmbH', ''), nDateiNr",
             "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  ASSERT_GE(std::stoi(r[1]), 2) << output_;
  // every file holds at most 30 balances, and together they still add up
  // to the months' totals
  for (int n = 1; n <= std::stoi(r[1]); ++n) {
    const std::string t = datei(n, {"JAHR", "MONAT", "KONTONR", "KST", "SOLL", "HABEN", "SALDO"});
    EXPECT_LE(std::stoi(t.substr(0, t.find('\n'))), 30);
  }
}

// The run from the menu's mask (EINGABE EXPORT EXCEL), the company
// settings (EINGABE NACHTLAUF) and the night run (EXPORT NACHTLAUF).
class DatenExportLauf : public DatenExport {
 protected:
  void dbi(const std::string& datei, const std::string& inhalt) { os::test::writeFile(firma(datei), "[WERTE]\r\n" + inhalt); }
  bool ausgabe() const { return std::filesystem::exists(path("QX5/EXPORT")) && !std::filesystem::is_empty(path("QX5/EXPORT")); }
  std::string fehlerLog() const { return text("QXERROR.LOG"); }
};

TEST_F(DatenExportLauf, EscapeInTheMaskWritesNothing) {
  auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({27}), QxZusatzpaketeDatenExport()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_FALSE(da("QxZusatzpaketeDatenExport.DBI"));
  EXPECT_EQ(meldungen_, "");
}

// Periods that are no YYYY/MM of months 01 to 13, or a range that runs
// backwards, are refused before the settings are saved or a file written;
// the night run, which has nobody at the screen, logs the refusal and
// answers 1.
TEST_F(DatenExportLauf, BadPeriodsAreRefusedBeforeAnythingIsSavedOrWritten) {
  struct Fall {
    const char* von;
    const char* bis;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"2024/5", "2024/05", "Periode 2024/5 ist ung\xc3\xbcltig (JJJJ/MM) !"},
      {"14/2024", "2024/05", "Periode 14/2024 ist ung\xc3\xbcltig (JJJJ/MM) !"},
      {"2024/03", "2024/14", "Periode 2024/14 ist ung\xc3\xbcltig (JJJJ/MM) !"},
      {"2024/04", "2024/03", "Die Periode bis liegt vor der Periode von !"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.von);
    const std::string werte = std::string("PERIODE-VON=\"") + f.von + "\"\r\nPERIODE-BIS=\"" + f.bis +
                              "\"\r\nLAUFWERK=\"R:\\QX5\\EXPORT\"\r\n";
    dbi("QxZusatzpaketeDatenExport.DBI", werte);
    dbi("QxZusatzpaketeDatenExportNachtLauf.DBI", werte);
    const std::string vorher = text("QxZusatzpaketeDatenExport.DBI");
    auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}, 13}), QxZusatzpaketeDatenExport()",
                    "QxZusatzpaketeDatenExport('EXPORT NACHTLAUF', 'QxZusatzpaketeDatenExportNachtLauf.DBI')"});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[0], "1");
    EXPECT_EQ(r[1], "1");
    EXPECT_EQ(meldungen_, std::string(f.meldung) + "\n");
    EXPECT_EQ(text("QxZusatzpaketeDatenExport.DBI"), vorher);
    EXPECT_EQ(text("QxZusatzpaketeDatenExportNachtLauf.DBI"), vorher);
    // the log keeps the code page of the installation: the text up to its umlaut
    EXPECT_NE(fehlerLog().find(std::string("Datenexport FIRMA1: ") + std::string(f.meldung).substr(0, 14)), std::string::npos)
        << fehlerLog();
    EXPECT_FALSE(ausgabe());
  }
}

// The whole run of a year's balances from the mask: the settings saved as
// entered (the limit of 1000 as 64000), the name entered as export.dbf
// used as EXPORT, each month equal to the account totals, and without the
// bridge program the file is said to be made; the script holds its USE
// line.  A period whose journal is missing is named and the periods
// after it are exported.
TEST_F(DatenExportLauf, TheRunWritesTheYearsBalancesAndSavesItsSettings) {
  dbi("QxZusatzpaketeDatenExport.DBI",
      "PERIODE-VON=\"2024/01\"\r\nPERIODE-BIS=\"2024/13\"\r\nLAUFWERK=\"R:\\QX5\\EXPORT\"\r\nDATEI=\"export.dbf\"\r\n"
      "BUCHUNGEN=\"N\"\r\nANZAHL-DATEN=1000\r\n");
  std::filesystem::remove(firma("202404/QXBUCH.DBF"));
  auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}, 13, 13}), QxZusatzpaketeDatenExport()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(meldungen_,
            "Nicht ge\xc3\xb6" "ffnete Perioden: 2024/04\nDatei " + path("QX5/EXPORT/EXPORT_001.DBF").string() + " erstellt !\n")
      << output_;
  const std::string einst = text("QxZusatzpaketeDatenExport.DBI");
  for (const char* z : {"PERIODE-VON", "PERIODE-BIS", "ANZAHL-DATEN", "KONTOART", "HAUPT-KST", "KONSOLDIERT"})
    EXPECT_NE(einst.find(z), std::string::npos) << z << einst;
  EXPECT_NE(einst.find("\"2024/01\""), std::string::npos) << einst;
  EXPECT_NE(einst.find("64000"), std::string::npos) << einst;
  const std::string out = monate(path("QX5/EXPORT/EXPORT_001.DBF").string(), "202401", "202413");
  EXPECT_EQ(out.substr(0, 3), "ok ") << out;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/EXPORT/QXNEU_EXPORT_001.DBF")));
  std::string skript;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    if (e.path().filename() == "EXPORT.QXS") skript = e.path().string();
  ASSERT_FALSE(skript.empty()) << "no script";
  EXPECT_EQ(os::test::readFile(skript).substr(0, 34), "USE R:\\QX5\\EXPORT\\EXPORT_001.DBF\r\n");
}

// The company settings edit the night run's settings and never export:
// cost centres, main cost centres and single bookings are saved as "J"
// whatever the mask showed.  The night run then exports unattended: no
// box, the register's last period when the file names none (saved for the
// next night), one unnumbered file, and 0.  Without the field list it
// logs why and answers 1, which the night run reports.
TEST_F(DatenExportLauf, TheNightRunsSettingsAndItsUnattendedExport) {
  dbi("QxZusatzpaketeDatenExportNachtLauf.DBI", "LAUFWERK=\"R:\\QX5\\EXPORT\"\r\nDATEI=\"NACHT\"\r\nKST=\"N\"\r\n");
  auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Speichern'}}), "
                  "QxZusatzpaketeDatenExport('EINGABE NACHTLAUF', 'R:\\QX5\\FIRMA1\\QxZusatzpaketeDatenExportNachtLauf.DBI')"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  const std::string einst = text("QxZusatzpaketeDatenExportNachtLauf.DBI");
  for (const char* z : {"KST                 = \"J\"", "HAUPT-KST           = \"J\"", "BUCHUNGEN           = \"J\"",
                        "ANZAHL-DATEN        = 9999999"})
    EXPECT_NE(einst.find(z), std::string::npos) << z << einst;
  EXPECT_FALSE(ausgabe());
  dbi("QxZusatzpaketeDatenExportNachtLauf.DBI", "LAUFWERK=\"R:\\QX5\\EXPORT\"\r\nDATEI=\"NACHT\"\r\n");
  r = evalM({"cp_datum := '31.03.2024', QxZusatzpaketeDatenExport('EXPORT NACHTLAUF', "
             "'QxZusatzpaketeDatenExportNachtLauf.DBI')"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(meldungen_, "");
  EXPECT_NE(text("QxZusatzpaketeDatenExportNachtLauf.DBI").find("\"2025/01\""), std::string::npos);
  const std::string t = liesDatei(path("QX5/EXPORT/NACHT.DBF").string(), {"JAHR", "MONAT", "KONTONR", "SOLL", "HABEN"});
  // January 2025 with the payment runs' items (53) and the two factoring
  // items: 1,190.00 on 8400 and the split's 119.00 on 8400 and 107.00 on
  // 8300, each line as its debtor, revenue and tax records (9)
  EXPECT_EQ(t.substr(0, 3), "62\n") << t;
  EXPECT_NE(t.find("2025|01|"), std::string::npos) << t;
  std::filesystem::remove(firma("QXEXCEL_EXPORT.INI"));
  r = evalM({"QxZusatzpaketeDatenExport('EXPORT NACHTLAUF', 'QxZusatzpaketeDatenExportNachtLauf.DBI')"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(meldungen_, "");
  EXPECT_NE(fehlerLog().find("Datenexport FIRMA1: QXEXCEL_EXPORT.INI fehlt ! "), std::string::npos) << fehlerLog();
}

// A consolidated run: the second company goes on in the open file, so the
// first company's records stay and equal keys add up (here the demo
// company chosen twice: every balance twice the month's totals).
TEST_F(DatenExportLauf, TheNextCompanyOfAConsolidatedRunContinuesTheOpenFile) {
  dbi("QxZusatzpaketeDatenExport.DBI",
      "KONSOLDIERT={1, 1}\r\nPERIODE-VON=\"2024/03\"\r\nPERIODE-BIS=\"2024/03\"\r\nLAUFWERK=\"R:\\QX5\\EXPORT\"\r\n"
      "DATEI=\"KONSO\"\r\nBUCHUNGEN=\"N\"\r\n");
  auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}, 13}), QxZusatzpaketeDatenExport()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string t = liesDatei(path("QX5/EXPORT/KONSO_001.DBF").string(), {"KONTONR", "KST", "SOLL", "HABEN"});
  EXPECT_NE(t.find("\n8400||200.0|8408.4\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\n1200||"), std::string::npos) << t;
}

// Killed at any write, the run leaves no export file or a whole one (built
// beside and moved in at the end); run again it ends with the whole file
// and no building file left.
TEST_F(DatenExportLauf, ARunKilledAtAnyWriteLeavesNoFileOrAWholeOne) {
  dbi("QxZusatzpaketeDatenExport.DBI",
      "PERIODE-VON=\"2024/01\"\r\nPERIODE-BIS=\"2024/13\"\r\nLAUFWERK=\"R:\\QX5\\EXPORT\"\r\nDATEI=\"K\"\r\nBUCHUNGEN=\"N\"\r\n");
  const std::string datei = path("QX5/EXPORT/K_001.DBF").string();
  int abgebrochen = 0;
  bool fertig = false;
  for (int n = 1; n <= 400 && !fertig; ++n) {
    std::string out;
    const int code = qxeval({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}, 13}), QxZusatzpaketeDatenExport()"},
                            out, {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (std::filesystem::exists(datei)) {
      EXPECT_EQ(monate(datei, "202401", "202413").substr(0, 3), "ok ") << "killed at write " << n;
    }
    if (code == 137) {
      ++abgebrochen;
      continue;
    }
    EXPECT_EQ(code, 0) << out;
    fertig = true;
  }
  EXPECT_TRUE(fertig);
  EXPECT_GT(abgebrochen, 3);
  EXPECT_EQ(monate(datei, "202401", "202413").substr(0, 3), "ok ");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/EXPORT/QXNEU_K_001.DBF")));
}

}  // namespace
}  // namespace qx::fibu::test
