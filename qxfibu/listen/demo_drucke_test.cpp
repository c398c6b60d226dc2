// The demo's print definitions (the INI files of demo/QX5/FIRMA1 with the
// report engine's layout files they name): a list names the company, the
// print date and the page in its head, and no definition prints an amount
// in English notation (STR(x, n, 2) or a picture without @E gives
// "1464.30" beside totals printed "3.218,30").  The first table keeps every
// definition to these rules as written; the second prints the definitions
// from the booked demo through the program's own print run to PDF and
// reads each back with pdftotext: the company, the print date (the test
// clock's), the page, no amount in English notation, and the sums the list
// has, computed apart from the tables with dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

namespace fs = std::filesystem;

std::string lesen(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string gross(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The lines of a section of an INI-dialect text ("" when it has none),
// comment lines (// or ;) left out.
std::vector<std::string> sektion(const std::string& text, const std::string& name) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  bool drin = false;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
      drin = gross(t.substr(1, t.size() - 2)) == gross(name);
      continue;
    }
    if (drin && !t.empty() && t.rfind("//", 0) != 0 && t[0] != ';') out.push_back(t);
  }
  return out;
}

std::string schluessel(const std::string& zeile) { return gross(trim(zeile.substr(0, zeile.find('=')))); }

bool hatSchluessel(const std::vector<std::string>& zeilen, const std::string& k) {
  return std::any_of(zeilen.begin(), zeilen.end(), [&](const std::string& z) {
    return z.find('=') != std::string::npos && schluessel(z) == k;
  });
}

struct Definition {
  std::string ini;    // file name
  std::string text;   // its content
  std::string lst;    // the layout it names ("" when the name is computed)
  std::string layout;
};

std::vector<Definition> definitionen() {
  std::vector<Definition> out;
  const fs::path dir = fs::path(QX_SOURCE_DIR) / "demo" / "QX5" / "FIRMA1";
  for (const auto& f : fs::directory_iterator(dir)) {
    if (gross(f.path().extension().string()) != ".INI") continue;
    Definition d{f.path().filename().string(), lesen(f.path()), "", ""};
    bool druck = false;
    for (const std::string& z : sektion(d.text, "PARAMETER")) {
      if (z.find('=') == std::string::npos || schluessel(z) != "DATEI") continue;
      druck = true;
      const std::string wert = trim(z.substr(z.find('=') + 1));
      if (wert.size() > 2 && wert.front() == '"' && wert.back() == '"') d.lst = wert.substr(1, wert.size() - 2);
    }
    if (!druck) continue;
    if (!d.lst.empty() && fs::exists(dir / d.lst)) d.layout = lesen(dir / d.lst);
    out.push_back(std::move(d));
  }
  std::sort(out.begin(), out.end(), [](const Definition& a, const Definition& b) { return a.ini < b.ini; });
  return out;
}

// A layout of a list: its positions are columns or a line template.
bool istListe(const std::string& layout) {
  return layout.find("[QXLAYOUT]") != std::string::npos &&
         (!sektion(layout, "SPALTEN").empty() || !sektion(layout, "ZEILE").empty());
}

// The amounts a definition would print in English notation: STR with two
// decimals, or a picture with a decimal point but without @E.
std::vector<std::string> englischeBetraege(const std::string& text) {
  std::vector<std::string> out;
  // STR( not inside SUBSTR( or STRZERO(, with two decimals (a rate with
  // four is no amount); a picture is TRANSFORM's last argument
  static const std::regex str(R"re((^|[^A-Za-z_])STR\([^()]*(\([^()]*\)[^()]*)*,\s*\d+\s*,\s*2\s*\))re",
                              std::regex::icase);
  static const std::regex pic(R"re(TRANSFORM\(.*?,\s*"([^"]*)"\s*\))re", std::regex::icase);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (t.empty() || t.rfind("//", 0) == 0 || t[0] == ';') continue;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), str); it != std::sregex_iterator(); ++it)
      out.push_back(it->str());
    for (auto it = std::sregex_iterator(t.begin(), t.end(), pic); it != std::sregex_iterator(); ++it) {
      const std::string p = (*it)[1].str();
      if (p.find('.') != std::string::npos && p.find("@E") == std::string::npos) out.push_back(it->str());
    }
  }
  return out;
}

// Definitions with a table that are no list: the page text of the plain
// text printing, and a letter (its sender and addressee instead of a head).
const std::set<std::string> kKeineListe = {"QXLLTXT.INI", "QxSaldenBest.INI"};

TEST(DemoDrucke, TheRulesSeeWhatTheyCheck) {
  EXPECT_EQ(englischeBetraege("A = STR(mahn->FSALDO + mahn->ZINSEN, 12, 2)\r\n").size(), 1u);
  EXPECT_EQ(englischeBetraege("A = LTRIM(STR(aOpMStufe[1], 12, 2))\r\n").size(), 1u);
  EXPECT_EQ(englischeBetraege("A = STR(RECH->MAHN_STUFE, 1)\r\nB = STR(ABS(x), 5)\r\n").size(), 0u);
  EXPECT_EQ(englischeBetraege("A = SUBSTR(RECH->DATUM, 5, 2) + STR(nKurs, 12, 4)\r\n").size(), 0u);
  EXPECT_EQ(englischeBetraege("A = TRANSFORM(F(\"UVA.VBT\") + 1, \"@E 9,999.99\")\r\n").size(), 0u);
  EXPECT_EQ(englischeBetraege("A = TRANSFORM(x, \"999,999.99\")\r\n").size(), 1u);
  EXPECT_EQ(englischeBetraege("A = TRANSFORM(x, \"@E 999,999.99\")\r\n// STR(x, 12, 2)\r\n").size(), 0u);
  EXPECT_TRUE(istListe("[QXLAYOUT]\r\nZEILEN = 60\r\n[KOPF]\r\n{TITEL}\r\n[SPALTEN]\r\nA = 5\r\n"));
  EXPECT_FALSE(istListe("[QXLAYOUT]\r\n[KOPF]\r\n{FIRMA}\r\n[FUSS]\r\nx\r\n"));
}

TEST(DemoDrucke, ListsNameCompanyDateAndPageAndAmountsAreGerman) {
  const auto alle = definitionen();
  ASSERT_GE(alle.size(), 20u);
  std::vector<std::string> fehler;
  int listen = 0;
  for (const Definition& d : alle) {
    for (const std::string& b : englischeBetraege(d.text)) fehler.push_back(d.ini + ": English amount " + b);
    if (!d.lst.empty()) {
      for (const std::string& b : englischeBetraege(d.layout)) fehler.push_back(d.lst + ": English amount " + b);
    }
    if (!istListe(d.layout) || kKeineListe.count(d.ini)) continue;
    ++listen;
    std::string kopf;
    for (const std::string& z : sektion(d.layout, "KOPF")) kopf += z + "\n";
    const auto iniKopf = sektion(d.text, "KOPF");
    for (const char* feld : {"FIRMA", "SEITE"}) {
      if (kopf.find(std::string("{") + feld + "}") == std::string::npos)
        fehler.push_back(d.lst + ": head without {" + feld + "}");
    }
    const bool datum = kopf.find("{DATUM}") != std::string::npos;
    if (!datum) fehler.push_back(d.lst + ": head without the print date {DATUM}");
    if (kopf.find("{FIRMA}") != std::string::npos && !hatSchluessel(iniKopf, "FIRMA"))
      fehler.push_back(d.ini + ": [KOPF] without FIRMA");
    if (datum && !hatSchluessel(iniKopf, "DATUM")) fehler.push_back(d.ini + ": [KOPF] without DATUM");
  }
  EXPECT_GE(listen, 15);
  std::ostringstream s;
  for (const auto& f : fehler) s << f << "\n";
  EXPECT_TRUE(fehler.empty()) << s.str();
}


// ---- the definitions printed ---------------------------------------------------------

struct DruckFall {
  const char* ini;                    // the definition
  std::vector<std::string> schritte;  // what prints it (after the test clock)
  const char* pdf;                    // the file it prints in the temp folder
  std::vector<std::string> texte;     // further texts the print holds
  // A python expression over the company folder `firma` (the helpers of
  // hledger_testutil.h, `deutsch` for a German amount) giving a sum the
  // print shows; "" for none.
  const char* summe = "";
  bool brief = false;  // a letter: its page number only from its second page on
  std::vector<std::string> fehlt = {};  // texts the print must not hold
  // Sums on a line of their own: the line holding the text shows the sum
  // of the python expression (as `summe`) ending under the heading named.
  struct Zeilensumme {
    const char* zeile;
    const char* summe;
    const char* spalte;
  };
  std::vector<Zeilensumme> zeilenSummen = {};
};
void PrintTo(const DruckFall& f, std::ostream* os) { *os << f.ini; }

constexpr const char* kDeutsch = R"PY(
def deutsch(d):
    return '{:,.2f}'.format(d).replace(',', '_').replace('.', ',').replace('_', '.')
firma = sys.argv[2]
def zahl(x):
    return D(x or 0)
def vorzeichen(r):
    return 1 if r['FART'] == 'R' else -1
# the journal's amounts of a period (with both accounts only: beide)
def journal(periode, beide):
    return sum((D(b['BETRAG']) for b in tabelle(firma, periode + '/QXBUCH.DBF')
                if not beide or (b['SOLL'].strip() and b['HABEN'].strip())), Decimal(0))
# the journal's amounts of a period with the account on the side (SOLL,
# HABEN) and a contra account (a split booking's total line has none)
def umsatz(periode, konto, seite):
    return sum((D(b['BETRAG']) for b in tabelle(firma, periode + '/QXBUCH.DBF')
                if b[seite].strip() == konto and b['SOLL'].strip() and b['HABEN'].strip()), Decimal(0))
# the journal's amounts of a period that name the invoice
def rechnung(periode, nummer):
    return sum((D(b['BETRAG']) for b in tabelle(firma, periode + '/QXBUCH.DBF') if b['RECH_NR'].strip() == nummer),
               Decimal(0))
# the cash book's receipts ("+") or expenses ("-") of an account
def kasse(periode, konto, vz):
    return sum((D(k['BETRAG']) for k in tabelle(firma, periode + '/QXKASBU.DBF')
                if k['KONTONR'].strip() == konto and k['VZ'] == vz), Decimal(0))
# what the items of a kind ("D", "K") keep open, credit notes and payments negative
def offen(art, konto=None):
    return sum((vorzeichen(r) * (zahl(r['BETRAG']) - zahl(r['BIS_ZAHL']) - zahl(r['BIS_SKONTO']) - zahl(r['BIS_GUT']) -
                                 zahl(r['BIS_SONS']))
                for r in tabelle(firma, 'QXRECH.DBF')
                if r['ART'] == art and r['NUMMER'].strip() and konto in (None, r['KONTONR'].strip())), Decimal(0))
# the amounts of the vouchers of a kind dated von to bis, open or archived
def belege(art, von, bis):
    return sum((vorzeichen(r) * zahl(r['BETRAG']) for t in ('QXRECH.DBF', 'QXALTR.DBF') for r in tabelle(firma, t)
                if r['ART'] == art and r['NUMMER'].strip() and von <= r['DATUM'] <= bis), Decimal(0))
# hledger's balance of every account over the register's periods up to
# bis, debit positive (the journal written to the file of the first argument)
def salden(bis):
    s = {}
    for k, v in hledger_salden(hledger_journal(firma, [p for p in register(firma) if p <= bis]), sys.argv[1]).items():
        konto = k.split(':k', 1)[1]
        s[konto] = s.get(konto, Decimal(0)) + v
    return s
# the accounts' balance after the periods up to bis: their openings in the
# first period and hledger's balance of the journals
def bestand(konten, bis):
    s, erste = salden(bis), register(firma)[0]
    return sum((-D(k['E_SALDO']) for k in tabelle(firma, erste + '/QXKTOSUM.DBF') if k['KONTONR'].strip() in konten),
               Decimal(0)) + sum((s.get(k, Decimal(0)) for k in konten), Decimal(0))
def art(a):
    return set(r['KONTONR'].strip() for r in tabelle(firma, 'QXKTO.DBF') if r['ART'] == a)
print(deutsch(%s))
)PY";

class DemoDruckPdf : public fibu::firma::test::FirmaDemo, public ::testing::WithParamInterface<DruckFall> {};

TEST_P(DemoDruckPdf, PrintedToPdfItNamesCompanyDateAndPageWithGermanAmountsAndItsSums) {
  const DruckFall& f = GetParam();
  std::vector<std::string> t = {"GuiTestClock(36000, '20240405'), .T."};
  t.insert(t.end(), f.schritte.begin(), f.schritte.end());
  eval(t, 120);
  const fs::path pdf = path(std::string("QX5/TEMP/") + f.pdf);
  ASSERT_TRUE(fs::exists(pdf)) << output_;
  const std::string text = os::test::shellOutput("pdftotext -layout '" + pdf.string() + "' - 2>&1");
  for (const std::string z : {"Demo GmbH", "05.04.2024", f.brief ? "" : "Seite 1"})
    EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
  // no amount in English notation ("1464.30", "1,234.56")
  std::smatch m;
  EXPECT_FALSE(std::regex_search(text, m, std::regex(R"((^|[\s(])-?\d+(,\d\d\d)*\.\d\d($|[\s)]))"))) << m.str() << "\n" << text;
  for (const std::string& z : f.texte) EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
  for (const std::string& z : f.fehlt) EXPECT_EQ(text.find(z), std::string::npos) << z << "\n" << text;
  if (*f.summe) {
    std::string skript = kDeutsch;
    skript.replace(skript.find("%s"), 2, f.summe);
    std::string summe = fibu::test::hledgerSkript(skript, {path("QX5/FIRMA1").string()});
    while (!summe.empty() && summe.back() == '\n') summe.pop_back();
    ASSERT_EQ(summe.find("python3"), std::string::npos) << summe;
    EXPECT_NE(text.find(" " + summe), std::string::npos) << summe << "\n" << text;
  }
  const std::string spalten =
      f.zeilenSummen.empty() ? "" : os::test::shellOutput("pdftotext -fixed 3 '" + pdf.string() + "' - 2>&1");
  for (const DruckFall::Zeilensumme& z : f.zeilenSummen) {
    std::string skript = kDeutsch;
    skript.replace(skript.find("%s"), 2, z.summe);
    std::string summe = fibu::test::hledgerSkript(skript, {path("QX5/FIRMA1").string()});
    while (!summe.empty() && summe.back() == '\n') summe.pop_back();
    ASSERT_EQ(summe.find("python3"), std::string::npos) << summe;
    // the line of the sum and the heading line above it, as the page's
    // monospaced lines stand (pdftotext's layout guesses columns)
    std::istringstream in(spalten);
    std::string zeile, kopf, gefunden;
    while (std::getline(in, zeile)) {
      if (zeile.find(z.zeile) != std::string::npos) {
        gefunden = zeile;
        break;
      }
      if (std::regex_search(zeile, std::regex(std::string("\\b") + z.spalte + "\\b"))) kopf = zeile;
    }
    ASSERT_FALSE(gefunden.empty()) << z.zeile << "\n" << spalten;
    const std::size_t p = gefunden.find(" " + summe);
    ASSERT_NE(p, std::string::npos) << z.zeile << ": " << summe << "\n" << spalten;
    const std::size_t h = std::regex_search(kopf, m, std::regex(std::string("\\b") + z.spalte + "\\b"))
                              ? static_cast<std::size_t>(m.position(0) + m.length(0))
                              : std::string::npos;
    // a balance ends with its side, S or H
    std::size_t ende = p + 1 + summe.size();
    if (gefunden.compare(ende, 2, " S") == 0 || gefunden.compare(ende, 2, " H") == 0) ende += 2;
    EXPECT_EQ(ende, h) << z.zeile << ": " << summe << " not under " << z.spalte << "\n" << spalten;
  }
}

// The SEPA order lists' context: the demo's creditor payment order 25010001.
constexpr const char* kSepaAuftrag =
    "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '05.04.2024', tfErstellt := .F., tfFirmaAlsKontoInh := .F., "
    "nVerband := 0, nURV := 0, opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), "
    "opendbf('QXSEPA_S', 'SEPASPLIT'), cBuchArt := 'KZ', cOPArt := 'K', cRechFArt := 'R', cSepaAusgabe := 'DATEI', "
    "opendbf('QXRECH', 'RECH'), opendbf('QXBANK', 'BANK'), opendbf('QXADR', 'ADR'), opendbf('QXKTO', 'KTO'), "
    "SEPAKOPF->(DBSETORDER(2), DBSEEK('25010001')), cAuftragsnummer := '25010001   ', cFremdnr := '', nSort := 1";

const DruckFall kDrucke[] = {
    {"KONTOLISTE.INI", {"cDruckTestAusgabe := 'DATEI', LiLaDruck(cQXLaufwerk + cQXVerzeichniss + 'KONTOLISTE.INI', '')"},
     "KONTOLISTE.PDF", {"Kontenliste", "10000    M\xc3\xbcller Maschinenbau GmbH"}},
    // The same list as a definition of engine version 15 (LLVERSION "15").
    {"KONTOLISTE15.INI",
     {"cDruckTestAusgabe := 'DATEI', LiLaDruck(cQXLaufwerk + cQXVerzeichniss + 'KONTOLISTE15.INI', '')"},
     "KONTOLISTE15.PDF", {"Kontenliste", "10000    M\xc3\xbcller Maschinenbau GmbH"}},
    {"HISTORIE.INI",
     {"cPeriode := '202403', cHistorieAusgabe := 'DATEI', LiLaDruck(cQXLaufwerk + cQXVerzeichniss + 'HISTORIE.INI', '')"},
     "HISTORIE.PDF", {"Buchungshistorie der Periode 202403", "04.03.2024 AR-2024-003 "},
     "journal('202403', False)"},
    {"QXLISTEJOURNAL.INI",
     {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/03\"' + CHR(13) + CHR(10)), "
      "'QXLISTEJOURNAL.DBI')",
      "cJournAusgabe := 'DATEI', cJOURNNr := '01', nJOURNWahl := -5, aJOURNINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
      "'QXLISTEJOURNAL.INI'), GuiTestScript({{'CLICK', 'Speichern'}}), ListeJOURN_Druck()"},
     "JOURNAL.PDF", {"Journal Demo GmbH", "Perioden 2024/03-2024/03"}, "journal('202403', True)"},
    {"QXLISTESUSA.INI",
     {"nSuSaWahl := -5, cSuSaNr := '01', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
      "cSuSaAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeSuSa_Druck()"},
     "SUSA.PDF", {"Summen & Saldenliste", "Summe Sachkonten", "Ende der Summen & Saldenliste",
                  // a name of 40 characters, of which the intermediate table keeps 30
                  "1400    S Forderungen aus Lieferungen und Leistung "},
     // the debtors' balance in 2025/01, the list's last period, under the
     // period's balance (the column headed "Saldo", before "Saldo Jahr")
     "bestand(art('D'), '202501')", false, {}, {{"Summe Debitoren", "bestand(art('D'), '202501')", "Saldo"}}},
    {"QXLISTEKBLATT.INI",
     {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
      "'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10)), 'QXLISTEKBLATT.DBI')",
      "nKBlattWahl := -5, cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKBLATT.INI'), "
      "cKBlattAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKBlatt_Druck()"},
     "KBLATT_1200.PDF",
     {"Kontoblatt 1200 Bank", "Perioden 2024/01-2024/03", "Anfangsbestand", "Ende des Kontoblatts"},
     // the closing balance after 2024/03, the sheet's last period
     "bestand({'1200'}, '202403')", false, {},
     // the turnover of March and of the three periods (the opening balance
     // is none), under the headings SOLL and HABEN
     {{"Summe Periode 03/24", "umsatz('202403', '1200', 'SOLL')", "SOLL"},
      {"Summe Periode 03/24", "umsatz('202403', '1200', 'HABEN')", "HABEN"},
      {"Summe Perioden 2024/01-2024/03",
       "sum((umsatz(p, '1200', 'SOLL') for p in ('202401', '202402', '202403')), Decimal(0))", "SOLL"},
      {"Summe Perioden 2024/01-2024/03",
       "sum((umsatz(p, '1200', 'HABEN') for p in ('202401', '202402', '202403')), Decimal(0))", "HABEN"},
      {"Endsaldo Konto 1200 Bank", "abs(bestand({'1200'}, '202403'))", "SALDO"}}},
    {"QXLISTEOP.INI",
     {"cp_datum := '05.04.2024', cOpAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Start'}, 27}), "
      "QxListeOp()"},
     "OPLISTE.PDF", {"Offene Posten Debitoren"}, "offen('D')"},
    {"QXLISTERG.INI",
     {"QxStrfile('[WERTE]' + CHR(13) + CHR(10) + 'VON-DATUM = \"20240101\"' + CHR(13) + CHR(10), cQXLaufwerk + "
      "cQXVerzeichniss + 'QXLISTERG.DBI', .F.)",
      "cp_datum := '05.04.2024', cRgAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, "
      "27}), QxListeRg()"},
     "RGLISTE.PDF", {"Rechnungsliste Debitoren", "Belege 01.01.2024 - 05.04.2024"}, "belege('D', '20240101', '20240405')"},
    {"QXLISTEFOR.INI",
     {"cp_datum := '05.04.2024', cForAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, "
      "27}), QxListeFor()"},
     "FORDERUNG.PDF", {"Liste Forderungen Debitor"}, "offen('D')"},
    {"QXLISTEPERVER.INI",
     {"nPerVerWahl := -5, cPerVerNr := '01', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
      "cPerVerAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()"},
     "PERVER.PDF", {"Periodenvergleich Sachkonten", "1200     Bank "}},
    {"QXLISTEBILANZ.INI",
     {"cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeBilanz('B')"},
     "BILANZ.PDF", {"Bilanz B1", "AKTIVA"},
     // the cash and bank position of 2025/01: the balances of its accounts
     "bestand(set(z['KONTONR'].strip() for z in tabelle(firma, 'QXBZKTO.DBF') if z['ART'] == 'B' and "
     "z['NR'].strip() == '1' and z['POSITION'].strip() == 'A.B.IV'), '202501')"},
    {"QXLISTEADRESSE.INI",
     {"nAdresseWahl := -5, cAdresseNr := '01', aAdresseINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
      "'QXLISTEADRESSE.INI'), cAdresseAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeAdresse_Druck()"},
     "ADRESSE.PDF", {"Konten- / Adressliste Debitoren", "DE34200505501234567890"}},
    {"QXLISTEMAHNUNG.INI",
     {"cp_datum := '05.04.2024', cMahnAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, "
      "{'CLICK', 'Liste'}, 13, 27, 27, 27}), QxMahnung()"},
     "MAHNLISTE.PDF", {"Mahnvorschlaege", "10001    SCHMIDT"}, "offen('D', '10001')"},
    {"QXMAHNUNG.INI",
     {"cp_datum := '05.04.2024', cMahnAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, "
      "{'CLICK', 'Drucken'}, {'CLICK', 'Alle'}, 13, 27, 27, 27}), QxMahnung()"},
     "MAHNUNG10001.PDF", {"Zahlungserinnerung", "Schmidt & Partner KG", "AR-2024-002", "Zu zahlen"}, "", true},
    {"QXLISTEBHIST.INI",
     {"cp_sbnr := '001', cPeriode := '202403', OPENPERIODE(2024, 3), QXSEEK('KTO', 1, '10000'), "
      "BUCH->(DBSETORDER(0), DBGOTOP()), cBHistAusgabe := 'DATEI', GuiTestScript({13, 13, '03', 13, 65657}), KB_BHist()"},
     "BHIST.PDF", {"Buchungshistorie AR-2024-003", "202403 04.03.2024 AR-2024-003 "}, "rechnung('202403', 'AR-2024-003')"},
    {"QXLISTEKassenbuch.INI",
     {"cp_sbnr := '001', cp_datum := '05.04.2024', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), "
      "opendbf('QXKASSYS', 'KASSYS'), "
      "KASSYS->(DBGOTOP()), QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
      "QxFibuTabelle('QXKASBU', cDirPeriode, .T.), opendbf('QXKASBU', 'KASBU'), cEditNr := '', nBestand := 1234.5",
      // the demo keeps no cash lines: a receipt and an expense of the cash account 1000
      "AEVAL({{'001', '20240305', '-', '4930', 'Porto', 11.9}, {'002', '20240306', '+', '8400', 'Barverkauf', 1190}}, "
      "{|a| KASBU->(DBAPPEND()), KASBU->PERIODE := '202403', KASBU->KONTONR := '1000', KASBU->BEL_NR := a[1], "
      "KASBU->BEL_DAT := a[2], KASBU->VZ := a[3], KASBU->GKONTONR := a[4], KASBU->BUCH_TEXT := a[5], "
      "KASBU->BETRAG := a[6], KASBU->(DBUNLOCK())}), QXSEEK('KASBU', 1, '2024031000   ')",
      "cKasseAusgabe := 'DATEI', GuiTestScript({65653}), KASSE_DRUCK()"},
     "KASSENBUCH.PDF", {"Kassenbuch 1000 Hauptkasse Periode 202403", "Stand 05.04.2024 / 10:00", "Anfangsbestand 1.234,50",
                        "05.03.2024", "11,90"},
     "kasse('202403', '1000', '+')"},
    {"QXLISTEOPSACHKONTO.INI",
     {"cp_sbnr := '001'",
      // the demo's open-item ledger account 1590 keeps no items: a debit and a credit one
      "AEVAL({{'S', 100, 'B-1', '20240305'}, {'H', 60, 'B-2', '20240312'}}, {|a| OP->(DBAPPEND()), OP->PERIODE := "
      "'202403', OP->KONTONR := '1590', OP->S_H := a[1], OP->BETRAG := a[2], OP->BEL_NR := a[3], OP->BEL_DAT := a[4], "
      "OP->GKONTONR := '1200', OP->(DBUNLOCK())}), QXSEEK('INFO', 1, 'OP1590')",
      "cOpSachAusgabe := 'DATEI', Z2_OPSACH(-5)"},
     "OPSACHKONTO.PDF", {"Offene Posten Sachkonto 1590", "202403 H           60,00 1200     B-2             12.03.2024"},
     "sum((D(o['BETRAG']) for o in tabelle(firma, 'QXOPSACH.DBF') if o['KONTONR'].strip() == '1590'), Decimal(0))"},
    {"QXLISTEWIEDERKEHRENDEBUCHUNGEN.INI",
     {"cp_sbnr := '001', cp_datum := '05.04.2024', opendbf('QXWIEDER', 'WIEKOPF'), WIEKOPF->(DBGOTOP()), "
      "cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QX00112000', nGesBetrag := 0, opendbf('QXKTO', 'S_KTO'), "
      "opendbf('QXKTO', 'H_KTO'), IF(FILE(cWiePos + '.NTX'), nil, QxIndex('QXWIEDERPOS', .F.)), "
      "opendbf('QXWIEDERPOS', 'STDBU', '', .T., '', .F.)",
      "cWieAusgabe := 'DATEI', Wie_Ein(-5)"},
     "WIEDER.PDF", {"Wiederkehrende Buchungen   1 Fahrzeug", "Kfz-Leasing Transporter", "31.12.2026"},
     "sum((D(s['BETRAG']) for s in tabelle(firma, 'QX00112000.DBF')), Decimal(0))"},
    {"QXLISTEAFA.INI",
     {"cp_datum := '05.04.2024', cAfaAusgabe := 'DATEI', cInventarnr := '', nMax := 6, aAFAINI := INIRead(cQXLaufwerk + "
      "cQXVerzeichniss + 'QXLISTEAFA.INI'), cBilanzArt := 'H', cLastBilanzArt := 'H', nAFAWahl := -5, cAFANr := '01', "
      "cDruckArt := TRIM(INIFind(aAFAINI, 'AFA-01', 'ART')), GuiTestScript({{'CLICK', 'Weiter'}}), ListeAFA_Druck()"},
     "ANLAGEN.PDF", {"Anlagenspiegel nach Konten", "0320 F-001", "Summe"},
     // the acquisition costs: the assets' amounts and their additions
     "sum((D(a['BETRAG']) for a in tabelle(firma, 'QXZ2AFA.DBF')), Decimal(0)) + sum((D(t['BETRAG']) for t in "
     "tabelle(firma, 'QXZ2AT.DBF') if t['ART'] == 'A' and t['ZU_AB'] == 'Z'), Decimal(0))"},
    {"QXLISTEFEHLERPERIODEN.INI",
     // a split booking of 2024/11 whose parts do not add up, found by the check of the closing run
     {"cp_sbnr := '001', cPeriode := '202411', cBuchArt := 'SA ', cBelNr := 'SP-9', cBelDat := '20241120', cStSH := ' ', "
      "cRechNr := '', cKST := '', cSplitNr := 'START', cKTO_disp := SPACE(7), nKTO_Summe := 0, cSperre := '', "
      "OPENPERIODE(0, 0, '202411'), buchAdd('DU', '4200', '1600', 60, '', 0, 'Teil 1', '', 0, 'S'), "
      "buchAdd('DU', '4930', '1600', 40, '', 0, 'Teil 2', '', 0, 'S'), "
      "buchAdd('  ', '', '1600', 99.99, '', 0, 'Gegen', '', 0, 'H'), cSplitNr := '', CLOSEPERIODE(), VerwPER_ABSCHL(2)",
      "opendbf('QXBPRUEF', 'BPRUEF'), BPRUEF->(DBSETORDER(1), DBSEEK('202411')), SELECT('BPRUEF'), "
      "cFehlerlisteAusgabe := 'DATEI', VerwPer_SichtPruef(-5)"},
     "FEHLERPERIODEN.PDF", {"Fehlerliste Buchungspruefung", "20.11.2024 4200      1600             60,00"}},
    {"QXLISTEDTA.INI",
     // a domestic payment run of two creditor invoices: the file, then its cover sheet and list
     {"QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', "
      "'SZAHL', .F.), cp_datum := '05.04.2024', cp_para := '', cBuchArt := 'K', cZahlArt := 'KZ', cVerband := '   ', "
      "cBLZ := '37040044', cBKTO := '532013000', cInhaber := 'Demo GmbH', cMacroVZweck := \"'V' + TRIM(cFremdNr)\", "
      "cMacroListeKZ := \"'K|'\", cMacroListeZ := \"TRIM(cFremdNr) + '|'\", cMacroListeSZ := \"''\", nAnzPos := 0, "
      "nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, nSumAnZahl := 0, tfDeckBlatt := .F., cVerKontoNr := '', "
      "aDTAINI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEDTA.INI'), cDTAAusgabe := 'DATEI'",
      "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '4711', RECH->KONTONR := '70000', "
      "RECH->BETRAG := 100, RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
      "SZAHL->KONTONR := '70000', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := 100, SZAHL->(DBUNLOCK())",
      "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '4714', RECH->KONTONR := '70001', "
      "RECH->BETRAG := 1234.5, RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
      "SZAHL->KONTONR := '70001', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := 1234.5, SZAHL->(DBUNLOCK())",
      "GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()"},
     "DTALISTE.PDF", {"Liste Datentr\xc3\xa4ger", "Fischer Logistik AG", "1.234,50"},
     "sum((D(z['ZAHLUNG']) for z in tabelle(firma, 'QXSZAHL.DBF')), Decimal(0))"},
    {"QXLISTEZM.INI",
     {"cp_datum := '05.04.2024', cZMAusgabe := 'DATEI', INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + "
      "'PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + 'PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10)), "
      "cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI')",
      "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Drucken'}, 13, 27, 27}), QxListeZM()"},
     "ZM_LISTE.PDF",
     // the demo's French delivery of March (AR-2024-006)
     {"Zusammenfassende Meldung   1. Quartal 2024", "FR    40303265045     L    Dupont Industrie SARL"},
     "sum((D(b['BETRAG']) for b in tabelle(firma, '202403/QXBUCH.DBF') if b['RECH_NR'].strip() == 'AR-2024-006'), "
     "Decimal(0))"},
    {"QXListeBWA.INI",
     {"cp_datum := '05.04.2024', cO := cQXLaufwerk + cQXVerzeichniss, opendbf('QXBWASYS'), aR := {}, "
      "cBWADruckAusgabe := 'DATEI', "
      "GuiTestScript({{'EVAL', 'z28_druck()'}, {'EVAL', \"cVPeriode := '2024/03', cBPeriode := '2024/03'\"}, "
      "{'CLICK', 'Drucken'}, 13, 27}), BWASYS->(DBGOTO(1)), z28_sys(-1)"},
     "BWA.PDF", {"Kurzfristige Erfolgsrechnung", "BWA 01 Kurz-BWA", "Monat 2024/03   Jahr 2024/01-2024/03",
                 "Monat       Jahr   Differenz", "Betriebsergebnis"},
     // March chosen: the year's operating result to that month (the year
     // column ends there), the accounts of the evaluation's lines over
     // January to March 2024, revenue positive
     "-bestand(set(z['KONTONR'].strip() for z in tabelle(firma, 'QXZ2801Z.DBF') if z['ART'] == '2'), '202403')",
     false,
     // the columns the evaluation does not put out have no heading
     {"W01", "W04", "W13"}},
    {"QXLISTEUVA.INI",
     {"ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', '2024/03'), 'WERTE', "
      "'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI'), aDruckListe := {'JA', 'JA', 'JA', 'NEIN'}, "
      "cUVAAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListeUVA(-5)"},
     "UVA.PDF",
     {"Umsatzsteuer-Voranmeldung Jahr 2024 Monat 03", "Unternehmer Demo GmbH", "Kz 41    4.200,00",
      // both lists name the company in their head
      "Demo GmbH\nUVA-Positionen", "Demo GmbH\nKonten ohne UVA-Position",
      "66   3400     Wareneingang 19 % Vorsteuer              9     19,00 N         -1.400,00       -266,00",
      // a name of 40 characters, of which the intermediate table keeps 30
      "46   3123     Leistungen eines EU-Unternehmers 13b USt R19   19,00 N            800,00        152,00"},
     // Kz 66: the input tax of the keys 9 and 8, credits subtracted
     "sum((D(b['ST_BETRAG']) * (1 if b['ST_SH'] == 'S' else -1) for b in tabelle(firma, '202403/QXBUCH.DBF') "
     "if b['ST_SCHL'].strip() in ('8', '9')), Decimal(0))"},
    {"QXListeBWAUndefinierte.INI",
     {"cp_datum := '05.04.2024', cO := cQXLaufwerk + cQXVerzeichniss, opendbf('QXBWASYS'), aR := {}, "
      "cBWAUndefAusgabe := 'DATEI', GuiTestScript({{'EVAL', \"z28_def(1, 'UNDEF')\"}, '123456', {'CLICK', 'Drucken'}, "
      "27}), BWASYS->(DBGOTO(1)), z28_sys(-1)"},
     "BWAUNDEF.PDF",
     {"BWA 01 Kurz-BWA: Undefinierte Konten/KST", "1   8400                 In BWA definiert",
      "3   8338                 In BWA nicht definiert ( mit Werte )"}},
    {"QXLISTEBANK.INI",
     {"cp_sbnr := '001', QXSEEK('INFO', 1, 'P0202403'), cPeriode := '202403', cBankAktKontoNr := '1200   ', "
      "aBankDBF := {}, cDirPeriode := TRIM(INFO->TEXT1), ifopendbf(aBankDBF, 'QXKTOSUM', 'KTOSUM'), cSoll := '', "
      "cHaben := '', nBetrag := 0, cBelNr := '', cBelDat := '', cBuchArt := '', nBankAktSatzNr := 0, "
      "nBank_F6_Buch := 0, tfBank_F6_Buch := .F., cSperre := 'N', cBVAusgabe := 'DATEI'",
      // the statement of the whole month (F12, days 1 to 31)
      "GuiTestScript({{'EVAL', 'BV_SALDONeu()'}, 65659, '1', 13, '31', 13, 'A-7', {'CLICK', 'Drucken'}, 27}), "
      "BV_Start()"},
     "KONTOAUSZUG.PDF",
     {"Kontoauszug 1200 Commerzbank K\xc3\xb6ln 0532013000 Periode 2024/03 Tag 1 bis 31",
      "28     1 Kontof\xc3\xbchrung M\xc3\xa4rz             28.03.24          -12,50"},
     // the end balance: the bank account's opening and the statement lines
     "-sum((D(k['E_SALDO']) for k in tabelle(firma, '202403/QXKTOSUM.DBF') if k['KONTONR'].strip() == '1200'), "
     "Decimal(0)) + sum((D(z['UMSATZ']) for z in tabelle(firma, '202403/QXBVK.DBF') if z['KONTONR'].strip() == "
     "'1200'), Decimal(0))"},
    // the demo's creditor payment order 25010001 (Van Dijk, two invoices)
    {"QXLISTESEPA.INI", {kSepaAuftrag, "GuiTestScript({{'CLICK', 'Belegliste'}, 27}), QxSepa_DruckListe()"},
     "SEPALISTE.PDF",
     {"Belegliste Auftrag 25010001", "70003    Van Dijk Techniek B.V.     ER-2024-103      R          2.000,00"}},
    {"QXLISTESEPAPOS.INI", {kSepaAuftrag, "GuiTestScript({{'CLICK', 'Positionsliste'}, 27}), QxSepa_DruckListe()"},
     "SEPAPOSLISTE.PDF", {"Positionsliste Auftrag 25010001", "Van Dijk Techniek B.V.    ER-2024-104"}},
    {"QXLISTESEPAZTRAEGER.INI", {kSepaAuftrag, "GuiTestScript({{'CLICK', 'Drucken'}}), QxSepa_DruckZTraeger()"},
     "SEPAZTRAEGER.PDF", {"Zahlungstraeger Auftrag 25010001", "NL91ABNA0417164300"},
     "sum((D(z['BETRAG']) for z in tabelle(firma, 'QXSEPA_S.DBF') if z['NUMMER'].strip() == '25010001'), Decimal(0))"},
    // the demo's order of other payments 24019001 (rent and office supplies)
    {"QXLISTESEPASONSZ.INI",
     {"cp_sbnr := '001', cp_datum := '05.04.2024', cBuchArt := 'SZ', cSonsZAusgabe := 'DATEI', aSepaDBI := {}, "
      "opendbf('QXSEPA_K', 'SEPAKOPF'), SEPAKOPF->(DBSETORDER(2), DBSEEK('24019001')), "
      "cAuftragsnummer := '24019001   '",
      "GuiTestScript({{'CLICK', 'Drucken'}}), QxSepa_SonsZDruckListe()"},
     "SONSZ.PDF",
     {"Sonstige Zahlungen Auftrag 24019001", "4200     Hausverwaltung O'Connor", "1.250,00 Miete M\xc3\xa4rz 2024"}},
    // the letters of the debtors 10000 and 10001 at the end of March
    {"QxSaldenBest.INI",
     {"cp_sbnr := '001', cp_datum := '05.04.2024', cArt := 'D', cArtName := 'Debitor', opendbf('QXSALDENB', "
      "'SALDENB'), cSaldenBestAusgabe := 'DATEI', bWahl := {|k| QXSEEK('KTO', 1, k), QxSB_HinzufuegenLoeschen()}, "
      "EVAL(bWahl, '10000'), EVAL(bWahl, '10001')",
      "GuiTestScript({13, 13}), tfAlle := .T., tfEMOpListe := .F., nEMJahr := 2024, nEMMonat := 3, QxSB_DruckEnde()"},
     "SALDENBEST.PDF",
     {"Leopoldstra\xc3\x9f" "e 88", "zum 31. 3.2024, Konto 10001 Schmidt & Partner KG", "Soll"},
     "bestand({'10001'}, '202403')", true},
    // the difference list of the clearing run on 2024/03: the demo's debtors
    // whose open items of later periods exceed their balance
    {"QXLISTEOpLauf.INI",
     {"cOpLaufAusgabe := 'DATEI', cp_sbnr := '001', cp_datum := '05.04.2024', aSb := GetSBBuchInfo(), "
      "INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202403'), SetSBBuchInfo(aSb), "
      "GuiTestScript({13, 'D', 13, 'D', 13, {'CLICK', 'Start'}}), QxVerarbeitungOpLauf(.F.)"},
     "OPLAUF.PDF", {"OP-Differenzliste Periode 2024/03", "10001    D    SCHMIDT"},
     // the balance credit positive, as the list shows it
     "-bestand({'10001'}, '202403')"},
    {"QXLISTEKST.INI",
     {"cp_datum := '05.04.2024', INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + "
      "CHR(13) + CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI')",
      "nKSTWahl := -5, cKSTNr := '01', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), "
      "cKSTAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck()"},
     "KST.PDF", {"Kostenstellen Kostenstellen je Buchung", "Perioden 2024/03-2024/03", "03/24 AR-2024-003",
                 // the account's name whole (27 characters)
                 "3400    Wareneingang 19 % Vorsteuer ", "Ende der Kostenstellenliste"},
     // the net amounts of every line with a cost centre, revenue positive
     // (the March's cost-report bookings on 200, 450 and the split 900,
     // whose shares add up to its line, beside 100's)
     "sum(((D(b['BETRAG']) - D(b['ST_BETRAG'])) * (1 if b['ST_SH'] == 'H' else -1) for b in tabelle(firma, "
     "'202403/QXBUCH.DBF') if b['KST'].strip()), Decimal(0))",
     false, {},
     // the list's total over the cost centres, under BETRAG
     {{"Summe ",
       "sum(((D(b['BETRAG']) - D(b['ST_BETRAG'])) * (1 if b['ST_SH'] == 'H' else -1) for b in tabelle(firma, "
       "'202403/QXBUCH.DBF') if b['KST'].strip()), Decimal(0))",
       "BETRAG"}}},
    // The plain-text print of a print work file as the line print writes it
    // (OEM text, its own head line of company, date and page, a form feed
    // between pages): one PDF per page.
    {"QXLLTXT.INI",
     {"cTextDruckAusgabe := 'DATEI', QxStrfile(TRIM(SYSDAT->FIRMA_NAME) + '   Offene Posten   ' + DTOC(DATE()) + "
      "'   Seite 1' + CHR(13) + CHR(10) + 'Gr' + CHR(148) + CHR(225) + 'e 1.234,50' + CHR(13) + CHR(10) + CHR(12) + "
      "'Seite 2' + CHR(13) + CHR(10), cQXTemp + 'QXLILA.TXT', .F.), LLTxTDruck(cQXTemp + 'QXLILA.TXT', 'QXLILA')"},
     "TEXTDRUCK1.PDF", {"Demo GmbH   Offene Posten   05.04.2024   Seite 1", "Gr\xc3\xb6\xc3\x9f" "e 1.234,50"}},
};

INSTANTIATE_TEST_SUITE_P(Alle, DemoDruckPdf, ::testing::ValuesIn(kDrucke), [](const ::testing::TestParamInfo<DruckFall>& i) {
  std::string n;
  for (char c : std::string(i.param.ini)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});


// The definitions this table does not print, each with where it is printed
// and read back instead, or why it is no list print.
const std::map<std::string, std::string> kAnderswo = {
    {"QXLISTEFACTORING.INI", "FactoringExport.TheItemsOfTheRangeGoOutWithTheirAddressesRatesAndPayments"},
    {"QXLISTEKZ.INI", "ZahlmedienListe.TheListInInvoiceOrderWithTheSettingsStoredOverAFreshRead"},
    {"QXLISTELOGEINTRAG.INI", "WawiRahmen.TheLogFormPrintsTheTransferAndTheErrorListOfARun, WawiMenue.*"},
    {"QXLISTESZ.INI", "ZahlmedienListe.OtherPaymentsAreListedByTheChosenOrderAndEachCallStartsWithTheDebitAccount"},
    {"QXLISTEZTRAEGER.INI", "ZahlmedienTraeger.ChequesEndWhereTheNumberChangesAndCarryTheAmountInWords"},
    {"QXLISTE_KLR_KST.INI", "KostenBerichte.SingleLinesAreNetOfTaxSignedAndSplitToTheReceivers"},
    {"QXLISTE_KLR_KTRAEGER.INI", "KostenBerichte.TheCostUnitReportTakesEveryLineWithACostUnit"},
    {"QXLISTE_KLR_UNDEF.INI", "KostenBerichte.UndefinedCostTypesHaveNoGroupOrAValidityBeforeTheDate"},
    {"QXMUSTER.INI", "no list: the sample a missing definition of QxLilaDruck is copied from (LilaDruck.*)"},
    {"QXOPEN.INI", "no print: the table catalogue"},
};

// Every print definition of the demo is printed above or named in kAnderswo.
TEST(DemoDrucke, EveryDefinitionIsPrintedToPdfSomewhere) {
  std::set<std::string> gedruckt;
  for (const DruckFall& f : kDrucke) gedruckt.insert(f.ini);
  std::vector<std::string> fehlen;
  for (const Definition& d : definitionen())
    if (!gedruckt.count(d.ini) && !kAnderswo.count(d.ini)) fehlen.push_back(d.ini);
  EXPECT_TRUE(fehlen.empty()) << ::testing::PrintToString(fehlen);
  for (const auto& [ini, wo] : kAnderswo) EXPECT_FALSE(gedruckt.count(ini)) << ini << " is in both";
}

}  // namespace
}  // namespace qx::fibu::listen
