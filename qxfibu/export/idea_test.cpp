// The booking records of the audit export for IDEA on the demo company
// through qxeval: the March journal open, a field list of the test's own
// ("label -> expression" lines taking the journal's accounts, amounts and
// IDEA_Steuer),
// the records read back with python3-dbfread.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

const char* kFeldliste =
    "[FELDER]\r\n"
    "Konto -> BUCH->SOLL\r\n"
    "Kontoname -> QXSEEK('ZWIKTO', 1, BUCH->SOLL, 'ZWIKTO->KONTOBEZ')\r\n"
    "Gegenkonto -> BUCH->HABEN\r\n"
    "Gegenkontoname -> QXSEEK('ZWIKTO', 1, BUCH->HABEN, 'ZWIKTO->KONTOBEZ')\r\n"
    "Periode -> BUCH->PERIODE\r\n"
    "Betrag -> BUCH->BETRAG\r\n"
    "Belegdatum -> datlang(BUCH->BEL_DAT)\r\n"
    "Text -> BUCH->BUCH_TEXT\r\n"
    "Steuerschluessel -> BUCH->ST_SCHL\r\n"
    "Steuer -> IDEA_Steuer()\r\n"
    "Beleg -> BUCH->BEL_NR\r\n"
    "[EXCEL]\r\n"
    "DBF-STRUKTUR={{\"KONTONR\",\"C\",7,0},{\"KONTOBEZ\",\"C\",40,0},{\"GKONTO\",\"C\",7,0},{\"GKONTOBEZ\",\"C\",40,0},"
    "{\"PERIODE\",\"C\",6,0},{\"BETRAG\",\"N\",14,2},{\"BELEGDAT\",\"C\",10,0},{\"BUCHTEXT\",\"C\",30,0},"
    "{\"STEUERSCHL\",\"C\",3,0},{\"STEUERBETR\",\"N\",14,2},{\"BELNR\",\"C\",15,0}}\r\n";

class IdeaSaetze : public QuarnDemo {
 protected:
  void SetUp() override {
    QuarnDemo::SetUp();
    os::test::writeFile(firma("IDEATEST.INI"), kFeldliste);
  }
  // The run's named values, the exported company's chart as ZWIKTO, March
  // open, and the first output file as the company pass makes it.
  std::string start(int grenze, const char* mwst) const {
    return "cIDEALaufwerk := 'R:\\QX5\\IDEA\\', cIDEADatei := 'PRUEF', nDateiNr := 1, nAnzDatenSaetze := " +
           std::to_string(grenze) + ", cMwstBuch := '" + mwst +
           "', QxDirMake(cIDEALaufwerk), aExcINI := INIRead('R:\\QX5\\FIRMA1\\IDEATEST.INI'), aFelder := aExcINI[1], "
           "opendbf('QXKTO', 'ZWIKTO'), cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', OPEN3PERIODE(), "
           "DBCREATE(cIDEALaufwerk + 'PRUEF_001.DBF', INIFind(aExcINI, 'EXCEL', 'DBF-STRUKTUR'), 'DBFNTX'), "
           "DBUSEAREA(.T., 'DBFNTX', cIDEALaufwerk + 'PRUEF_001.DBF', 'EXCEL', .F.)";
  }
  std::string datei(int n) {
    return liesDatei(path("QX5/IDEA/PRUEF_00" + std::to_string(n) + ".DBF").string(),
                     {"KONTONR", "GKONTO", "BETRAG", "STEUERSCHL", "STEUERBETR", "BELNR"});
  }
};

// The March journal's line 1 (debtor 10000 to 8400, 2,380.00 with 380.00
// output tax, key 3 on the credit side; tax account 1776) and line 3
// (3400 to creditor 70001, 1,785.00 with 285.00 input tax, key 9 on the
// debit side; tax account 1576) in the two-record form: the debit view
// net with the tax beside it, its tax record, the credit view with the
// opposite sign, its tax record; each booking's records add up to 0.  The
// limit of 6 records is met by the third booking, which begins file 2
// (the second booking still goes whole into file 1): line 2, untaxed, in
// the one-record form, and line 4 (595.00 with 95.00 tax) as the net
// record and its tax record.
TEST_F(IdeaSaetze, EachBookingBecomesItsViewsAndTaxRecordsAndTheLimitBeginsTheNextFile) {
  auto r = evalM({start(6, "J"),
                  "BUCH->(DBGOTO(1)), IDEA_2BuchSatz(), BUCH->(DBGOTO(3)), IDEA_2BuchSatz(), BUCH->(DBGOTO(2)), "
                  "IDEA_BuchSatz(), BUCH->(DBGOTO(4)), IDEA_BuchSatz(), STR(nDateiNr, 1) + ALIAS()",
                  "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"2EXCEL\"") << output_;
  EXPECT_EQ(datei(1),
            "8\n"
            "10000|8400|2000.0|3|380.0|AR-2024-003\n"
            "10000|1776|380.0||0.0|AR-2024-003\n"
            "8400|10000|-2000.0||0.0|AR-2024-003\n"
            "1776|10000|-380.0||0.0|AR-2024-003\n"
            "3400|70001|1500.0|9|-285.0|ER-2024-101\n"
            "1576|70001|285.0||0.0|ER-2024-101\n"
            "70001|3400|-1500.0||0.0|ER-2024-101\n"
            "70001|1576|-285.0||0.0|ER-2024-101");
  EXPECT_EQ(datei(2),
            "3\n"
            "1200|10000|1190.0||0.0|KA-2024-03\n"
            "10002|8400|500.0|3|0.0|AR-2024-004\n"
            "10002|1776|95.0||0.0|AR-2024-004");
  // the names beside the accounts: the tax account's (1776, 1576) where the
  // tax records carry it
  EXPECT_EQ(liesDatei(path("QX5/IDEA/PRUEF_001.DBF").string(), {"KONTOBEZ", "GKONTOBEZ"}),
            "8\n"
            "M\xc3\xbcller Maschinenbau GmbH|Erl\xc3\xb6se 19 % USt\n"
            "M\xc3\xbcller Maschinenbau GmbH|Umsatzsteuer 19 %\n"
            "Erl\xc3\xb6se 19 % USt|M\xc3\xbcller Maschinenbau GmbH\n"
            "Umsatzsteuer 19 %|M\xc3\xbcller Maschinenbau GmbH\n"
            "Wareneingang 19 % Vorsteuer|Fischer Logistik AG\n"
            "Abziehbare Vorsteuer 19 %|Fischer Logistik AG\n"
            "Fischer Logistik AG|Wareneingang 19 % Vorsteuer\n"
            "Fischer Logistik AG|Abziehbare Vorsteuer 19 %");
}

// Without the tax switch the one-record form writes the booking as the
// field list gives it, and no tax record.
TEST_F(IdeaSaetze, WithoutTheTaxSwitchTheOneRecordFormWritesNoTaxRecord) {
  auto r = evalM({start(64000, "N"), "BUCH->(DBGOTO(1)), IDEA_BuchSatz(), BUCH->(DBGOTO(3)), IDEA_BuchSatz(), nDateiNr",
                  "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(datei(1),
            "2\n"
            "10000|8400|2380.0|3|380.0|AR-2024-003\n"
            "3400|70001|1785.0|9|285.0|ER-2024-101");
}

// The signed tax: the contra account is the credit account when the tax
// stands on the debit side, else the debit account; on a debtor contra
// account the debit-side tax counts minus, on any other the credit-side.
// The last day of a period: 29 February in a leap year, the 30th of the
// short months, the 31st otherwise, the closing period 13 included.
TEST_F(IdeaSaetze, TheSignedTaxAndTheLastDayOfAPeriod) {
  auto r = evalM({"opendbf('QXKTO', 'ZWIKTO'), cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', OPEN3PERIODE()",
                  "BUCH->(DBGOTO(1)), STR(IDEA_Steuer(), 8, 2)", "BUCH->(DBGOTO(3)), STR(IDEA_Steuer(), 8, 2)",
                  "BUCH->(DBGOTO(7)), STR(IDEA_Steuer(), 8, 2)", "BUCH->(DBGOTO(2)), STR(IDEA_Steuer(), 8, 2)",
                  "LTagDat('202402') + LTagDat('202302') + LTagDat('202404') + LTagDat('202411') + LTagDat('202412') + "
                  "LTagDat('202413')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"  380.00\"");  // contra account debtor 10000, tax on the credit side
  EXPECT_EQ(r[2], "\"  285.00\"");  // contra account creditor 70001, tax on the debit side
  EXPECT_EQ(r[3], "\"   -7.60\"");  // contra account debtor 10000, tax on the debit side
  EXPECT_EQ(r[4], "\"    0.00\"");  // no tax
  EXPECT_EQ(r[5], "\"29.02.202428.02.202330.04.202430.11.202431.12.202431.13.2024\"");
}

// The independent check of a company pass over one period: the output
// table, the journal, the period totals, the chart and the code table read
// with dbfread.  The booking records (those with a voucher number) are 2
// or 4 per journal line with both accounts, and per account they add up
// to what the journal's lines move (the tax on the tax key's account);
// then, in the order written,
// the opening balances (carry-forward account 9000 against each account
// with an opening balance, and back), the debtors against their
// collective account, the automatic accounts' balances and the creditors'
// sum record.
const char* kPruefer = R"PY(
import sys
from decimal import Decimal as D
from dbfread import DBF
firma, datei, periode = sys.argv[1], sys.argv[2], sys.argv[3]
def lies(p): return list(DBF(p, encoding='cp850'))
aus = lies(datei)
buch = [r for r in lies(firma + '/' + periode + '/QXBUCH.DBF') if r['SOLL'].strip() and r['HABEN'].strip() and r['PERIODE'] == periode]
summen = {r['KONTONR'].strip(): r for r in lies(firma + '/' + periode + '/QXKTOSUM.DBF') if r['PERIODE'] == periode}
kto = sorted(lies(firma + '/QXKTO.DBF'), key=lambda r: r['KONTONR'].ljust(7))
info = lies(firma + '/QXINFO.DBF')
def betrag(x): return D(str(x)).quantize(D('0.01'))
gebucht = [r for r in aus if r['BELNR'].strip()]
def steuer(r): return r['ST_SCHL'].strip() and r['ST_BETRAG'] != 0 and r['ST_SH'] in ('S', 'H')
erwartet = sum(4 if steuer(r) else 2 for r in buch)
if len(gebucht) != erwartet: raise SystemExit('booking records %d, expected %d' % (len(gebucht), erwartet))
bewegung = {}
for r in gebucht: bewegung[r['KONTONR'].strip()] = bewegung.get(r['KONTONR'].strip(), D(0)) + betrag(r['BETRAG'])
# the journal's lines posted by hand: the gross amount on both accounts,
# the tax moved from the side it stands on to the tax key's account
sollwert = {}
def dazu(k, x): sollwert[k] = sollwert.get(k, D(0)) + x
schluessel = {r['KEY1'].strip(): r['TEXT5'][:7].strip() for r in info if r['ART'] == 'ST'}
for r in buch:
    g = betrag(r['BETRAG']); dazu(r['SOLL'].strip(), g); dazu(r['HABEN'].strip(), -g)
    if steuer(r):
        t = betrag(r['ST_BETRAG']); tk = schluessel[r['ST_SCHL'].strip()]
        if r['ST_SH'] == 'S': dazu(r['SOLL'].strip(), -t); dazu(tk, t)
        else: dazu(r['HABEN'].strip(), t); dazu(tk, -t)
for k in set(sollwert) | set(bewegung):
    if bewegung.get(k, D(0)) != sollwert.get(k, D(0)):
        raise SystemExit('account %s: records %s, journal %s' % (k, bewegung.get(k), sollwert.get(k)))
def b(k):
    s = summen.get(k)
    return None if s is None else betrag(s['E_SALDO']) - betrag(s['SOLL']) + betrag(s['HABEN'])
zeilen = []
for k in kto:
    nr = k['KONTONR'].strip(); s = summen.get(nr)
    if s is None or nr == '9000' or s['E_SALDO'] == 0: continue
    zeilen += ['9000|%s|%s' % (nr, -betrag(s['E_SALDO'])), '%s|9000|%s' % (nr, betrag(s['E_SALDO']))]
kredite = D(0)
for k in kto:
    nr = k['KONTONR'].strip(); x = b(nr)
    if x is None or x == 0: continue
    if k['ART'] == 'D': zeilen.append('1400|%s|%s' % (nr, -x))
    if k['ART'] == 'K': kredite += x
auto = []
for r in sorted(info, key=lambda r: r['KEY1'].ljust(15)):  # the code table's order: kind, key
    if r['ART'] == 'ST':
        for f in ('TEXT4', 'TEXT5', 'TEXT7'):
            n = r[f][:7].strip()
            if n and n not in auto: auto.append(n)
for n in auto:
    x = b(n)
    if x is not None and x != 0: zeilen.append('%s||%s' % (n, x))
zeilen.append('1600||%s' % kredite)
ist = ['%s|%s|%s' % (r['KONTONR'].strip(), r['GKONTO'].strip(), betrag(r['BETRAG'])) for r in aus if not r['BELNR'].strip()]
if ist != zeilen: raise SystemExit('balance records\n' + '\n'.join(ist) + '\nexpected\n' + '\n'.join(zeilen))
print('ok %d %d' % (len(gebucht), len(ist)))
)PY";

// The whole company pass over March: two-record form, opening balances,
// debtors one by one against 1400, creditors as one sum on 1600, the
// automatic accounts; the carry-forward and collective accounts made in
// the company's code table first.
TEST_F(IdeaSaetze, ACompanyPassWritesTheBookingsAndTheBalancesOfItsPeriods) {
  const std::string fest =
      "AEVAL({{'G0S', '9000', 'Saldenvortrag'}, {'G0D', '1400', 'Forderungen'}, {'G0K', '1600', 'Verbindlichkeiten'}}, "
      "{|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY2 := a[2], INFO->TEXT1 := a[3], INFO->(DBUNLOCK())}), 0";
  const std::string werte =
      "cVPeriode := '202403', cBPeriode := '202403', cEinzelBuchung := 'J', cSaldoVortrag := 'J', cAutoBuch := 'J', "
      "cForDebi := 'E', cForKredi := 'S', nAnzDatenSaetze := 64000, cMwstBuch := 'J', cIDEALaufwerk := 'R:\\QX5\\IDEA\\', "
      "cIDEADatei := 'PRUEF', nDateiNr := 1, QxDirMake(cIDEALaufwerk), aExcINI := INIRead('R:\\QX5\\FIRMA1\\IDEATEST.INI'), "
      "aFelder := aExcINI[1], 0";
  auto r = evalM({fest, werte, "IDEA_Ermitteln(0, 'Demo GmbH', '')", "closedbf('EXCEL'), USED('ZWIKTO') .OR. USED('ZWIINFO')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], ".f.");
  os::test::writeFile(path("ideapruef.py").string(), kPruefer);
  std::string out = os::test::shellOutput("/usr/bin/python3 '" + path("ideapruef.py").string() + "' '" +
                                          path("QX5/FIRMA1").string() + "' '" + path("QX5/IDEA/PRUEF_001.DBF").string() +
                                          "' 202403 2>&1");
  EXPECT_EQ(out.substr(0, 3), "ok ") << out;
}

// A consolidated run's second company goes on in the open output table:
// the records of the first stay, and the file holds both passes.
TEST_F(IdeaSaetze, TheNextCompanyOfAConsolidatedRunContinuesTheOpenFile) {
  const std::string werte =
      "cVPeriode := '202403', cBPeriode := '202403', cEinzelBuchung := 'A', cSaldoVortrag := 'N', cAutoBuch := 'N', "
      "cForDebi := 'N', cForKredi := 'N', nAnzDatenSaetze := 64000, cMwstBuch := 'N', cIDEALaufwerk := 'R:\\QX5\\IDEA\\', "
      "cIDEADatei := 'PRUEF', nDateiNr := 1, QxDirMake(cIDEALaufwerk), aExcINI := INIRead('R:\\QX5\\FIRMA1\\IDEATEST.INI'), "
      "aFelder := aExcINI[1], 0";
  auto r = evalM({werte, "IDEA_Ermitteln(0, 'Demo GmbH', ''), EXCEL->(LASTREC())",
                  "IDEA_Ermitteln(1, 'Demo GmbH', 'R:\\QX5\\FIRMA1'), STR(EXCEL->(LASTREC())) + STR(nDateiNr)",
                  "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  ASSERT_GT(std::stoi(r[1]), 10) << output_;
  EXPECT_EQ(r[2], "\"" + std::string(10 - std::to_string(2 * std::stoi(r[1])).size(), ' ') +
                      std::to_string(2 * std::stoi(r[1])) + "         1\"");
  const std::string t = liesDatei(path("QX5/IDEA/PRUEF_001.DBF").string(), {"BELNR"});
  EXPECT_EQ(t.substr(0, t.find('\n')), std::to_string(2 * std::stoi(r[1])));
}

// The run from its mask, on the demo's field list QXEXCEL_IDEA.INI.
class IdeaLauf : public IdeaSaetze {
 protected:
  void dbi(const std::string& von, const std::string& bis, const std::string& weitere = {}) {
    os::test::writeFile(firma("QxVerarbeitungIDEA.DBI"),
                        "[WERTE]\r\nPERIODE-VON=\"" + von + "\"\r\nPERIODE-BIS=\"" + bis +
                            "\"\r\nLAUFWERK=\"R:\\QX5\\IDEA\"\r\nDATEI=\"audit.dbf\"\r\n" + weitere);
  }
  bool ausgabe() const { return std::filesystem::exists(path("QX5/IDEA")) && !std::filesystem::is_empty(path("QX5/IDEA")); }
};

// Esc in the mask: nothing saved, nothing written.
TEST_F(IdeaLauf, EscapeInTheMaskWritesNothing) {
  auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({27}), QxVerarbeitungIDEA(), 0"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_FALSE(da("QxVerarbeitungIDEA.DBI"));
  EXPECT_EQ(meldungen_, "");
}

// A period that is no YYYY/MM of months 01 to 13, or a range that runs
// backwards, is refused before the settings are saved or a file written.
TEST_F(IdeaLauf, BadPeriodsAreRefusedBeforeAnythingIsSavedOrWritten) {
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
    dbi(f.von, f.bis);
    const std::string vorher = text("QxVerarbeitungIDEA.DBI");
    auto r = evalM({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}}), QxVerarbeitungIDEA(), 0"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(meldungen_, std::string(f.meldung) + "\n");
    EXPECT_EQ(text("QxVerarbeitungIDEA.DBI"), vorher);
    EXPECT_FALSE(ausgabe());
  }
}

// The whole run over March from the mask: the settings saved as entered,
// the file named AUDIT_001.DBF, its records checked as above, and without
// the bridge program the file is said to be made; the script holds its
// USE line.
TEST_F(IdeaLauf, TheRunWritesTheCompanysFileAndSavesItsSettings) {
  dbi("2024/03", "", "FORKREDI=\"S\"\r\nANZAHL-DATEN=1000\r\n");
  const std::string fest =
      "AEVAL({{'G0S', '9000', 'Saldenvortrag'}, {'G0D', '1400', 'Forderungen'}, {'G0K', '1600', 'Verbindlichkeiten'}}, "
      "{|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY2 := a[2], INFO->TEXT1 := a[3], INFO->(DBUNLOCK())}), 0";
  auto r = evalM({fest, "cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}}), QxVerarbeitungIDEA(), 0"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Datei " + path("QX5/IDEA/AUDIT_001.DBF").string() + " erstellt !\n") << output_;
  const std::string einst = text("QxVerarbeitungIDEA.DBI");
  for (const char* z : {"PERIODE-VON", "PERIODE-BIS", "ANZAHL-DATEN", "FORKREDI", "MWSTBUCH", "KONSOLDIERT"})
    EXPECT_NE(einst.find(z), std::string::npos) << z << einst;
  EXPECT_NE(einst.find("2024/03"), std::string::npos) << einst;
  EXPECT_NE(einst.find("64000"), std::string::npos) << einst;
  os::test::writeFile(path("ideapruef.py").string(), kPruefer);
  const std::string out = os::test::shellOutput("/usr/bin/python3 '" + path("ideapruef.py").string() + "' '" +
                                                path("QX5/FIRMA1").string() + "' '" +
                                                path("QX5/IDEA/AUDIT_001.DBF").string() + "' 202403 2>&1");
  EXPECT_EQ(out.substr(0, 3), "ok ") << out;
  std::string skript;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    if (e.path().filename() == "IDEA.QXS") skript = e.path().string();
  ASSERT_FALSE(skript.empty()) << "no script";
  EXPECT_EQ(os::test::readFile(skript).substr(0, 38), "USE R:\\QX5\\IDEA\\AUDIT_001.DBF\r\nAUTOFIT");
}

// Killed at any write, the run leaves no output file or a whole one (the
// files are built beside and moved in after the last company); run again,
// it ends with the whole file and no building file left.
TEST_F(IdeaLauf, ARunKilledAtAnyWriteLeavesNoFileOrAWholeOne) {
  dbi("2024/03", "2024/03", "FORKREDI=\"S\"\r\n");
  auto r = evalM({"AEVAL({{'G0S', '9000', 'Saldenvortrag'}, {'G0D', '1400', 'Forderungen'}, {'G0K', '1600', "
                  "'Verbindlichkeiten'}}, {|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY2 := a[2], "
                  "INFO->TEXT1 := a[3], INFO->(DBUNLOCK())}), 0"});
  ASSERT_EQ(r.size(), 1u) << output_;
  os::test::writeFile(path("ideapruef.py").string(), kPruefer);
  auto pruefen = [&] {
    return os::test::shellOutput("/usr/bin/python3 '" + path("ideapruef.py").string() + "' '" + path("QX5/FIRMA1").string() +
                                 "' '" + path("QX5/IDEA/AUDIT_001.DBF").string() + "' 202403 2>&1")
        .substr(0, 3);
  };
  int abgebrochen = 0;
  bool fertig = false;
  for (int n = 1; n <= 400 && !fertig; ++n) {
    std::string out;
    const int code = qxeval({"cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'Start'}, 13}), QxVerarbeitungIDEA(), 0"}, out,
                            {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (std::filesystem::exists(path("QX5/IDEA/AUDIT_001.DBF"))) {
      EXPECT_EQ(pruefen(), "ok ") << "killed at write " << n;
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
  EXPECT_EQ(pruefen(), "ok ");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/IDEA/QXNEU_AUDIT_001.DBF")));
}

}  // namespace
}  // namespace qx::fibu::test
