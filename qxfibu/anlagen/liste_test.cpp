// The asset lists on the demo company through qxeval: the list table
// afazwi of the fiscal year 2024 against figures worked by hand from the
// demo's assets, the selection, the merge by a coarser key, the split by
// cost centre, the tax valuation, the fiscal year's dates, the selection
// memory, the entry's variants and the print read back by pdftotext.
//
// The demo's assets (commercial valuation, calendar fiscal year):
//   F-001 Lieferwagen 0320, 30,000.00 of 01.03.2023, 10 years: 2023 ten
//     months 2,500.00, 2024 3,000.00; book value 27,500.00 -> 24,500.00.
//   D-001 Laserdrucker 0420, 1,500.00 of 01.02.2022, 5 years: 2022 275.00,
//     2023 300.00 (book value 925.00); disposed of on 10.05.2024 for
//     150.00: 4.5 months of 300.00 = 112.50, so the book value given up is
//     925.00 - 112.50 = 812.50 and the cumulative depreciation 687.50.
//   M-001 CNC-Fraesmaschine 0420, 12,000.00 of 15.04.2020, 10 years: 2020
//     900.00, then 1,200.00 a year (book value end of 2023 7,500.00); the
//     addition of 2,400.00 on 15.07.2024 is spread over its 69 months left
//     (2,400.00 / 69 x 6 = 208.70, its schedule stores 208.68 at 8.70 %),
//     so 2024 depreciates 1,408.68 and ends at 7,500.00 + 2,400.00 -
//     1,408.68 = 8,491.32; cost 14,400.00; cumulative 5,700.00 + 208.68.
//     Split 60 % to cost centre 100 and 40 % to 200.
//   M-002 Verpackungsanlage 0420, 10,000.00 + 500.00 ancillary of
//     02.01.2024, declining 25 %: 2,625.00, book value 7,875.00.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaListe = DefinitionDemo;

// The print run's state as ListeAFA leaves it for variant nr (changed by
// the expressions in extra), and the scripted selection mask.
std::string lauf(const char* nr, const std::string& schritte, const std::string& extra = ".T.") {
  return std::string("cp_datum := '05.04.2024', cAfaAusgabe := 'DATEI', cInventarnr := '', nMax := 6, ") +
         "aAFAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEAFA.INI'), cBilanzArt := 'H', " +
         "cLastBilanzArt := 'H', nAFAWahl := -5, cAFANr := '" + nr +
         "', cDruckArt := TRIM(INIFind(aAFAINI, 'AFA-" + nr + "', 'ART')), " + extra + ", GuiTestScript(" +
         schritte + "), ListeAFA_Druck()";
}

// The lines of a list table the run left in the temp folder, in record
// order (the order the assets were found in, for the split table the
// list's order), read by python3-dbfread:
// "INVENTARNR KST PROZ|PREIS BWVJ ZUGANG ABGANG|ABSCHR ABKUM BUCHWERT|AFA_ART".
std::string tabelle(const std::filesystem::path& p) {
  if (!std::filesystem::exists(p)) return "(keine Tabelle)";
  return os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "f=lambda v: '%.2f' % (v or 0)\n"
      "print(';'.join('%s %s %s|%s %s %s %s|%s %s %s|%s' % (r['INVENTARNR'].strip(), r['KST'].strip(), f(r['PROZ']), "
      "f(r['PREIS']), f(r['BUCHWERTVJ']), f(r['ZUGANG']), f(r['ABGANG']), f(r['ABSCHR']), f(r['ABKUM']), "
      "f(r['BUCHWERT']), r['AFA_ART'].strip()) for r in dbfread.DBF(sys.argv[1], encoding='cp850')))\" '" +
      p.string() + "' 2>&1");
}

// A line's words, each followed by one blank (so column widths do not
// matter).
std::string worte(const std::string& zeile) {
  std::istringstream in(zeile);
  std::string w, s;
  while (in >> w) s += w + " ";
  return s;
}

std::string pdf(const std::filesystem::path& p) {
  if (!std::filesystem::exists(p)) return "(kein PDF)";
  return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
}

// The print of the 2024 asset list by account: every asset in account
// order with the hand-worked figures, and the totals.
TEST_F(AfaListe, TheAssetListOf2024PrintsTheHandWorkedValuesAndTotals) {
  std::filesystem::remove(path("QX5/TEMP/ANLAGEN.PDF"));
  auto r = evalM({lauf("01", "{{'CLICK', 'Weiter'}}"), "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
  const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  struct Zeile {
    const char* anlage;
    const char* werte;  // AHK, BW VJ, Zugang, Abgang, AfA, AfA kum., Buchwert
  } zeilen[] = {
      {"0320 F-001", "30.000,00      27.500,00            0,00            0,00      3.000,00      5.500,00      24.500,00"},
      {"0420 D-001", "1.500,00         925,00            0,00          812,50        112,50        687,50           0,00"},
      {"0420 M-001", "14.400,00       7.500,00        2.400,00            0,00      1.408,68      5.908,68       8.491,32"},
      {"0420 M-002", "10.500,00           0,00       10.500,00            0,00      2.625,00      2.625,00       7.875,00"},
  };
  std::size_t vorige = 0;
  for (const Zeile& z : zeilen) {
    const std::size_t p = t.find(z.anlage);
    ASSERT_NE(p, std::string::npos) << z.anlage << "\n" << t;
    EXPECT_GT(p, vorige) << z.anlage << "\n" << t;
    vorige = p;
    const std::string zeile = t.substr(p, t.find('\n', p) - p);
    // the amounts as words, so the column widths do not matter
    std::string erwartet, gefunden;
    for (const char* s = z.werte; *s;) {
      while (*s == ' ') ++s;
      const char* e = s;
      while (*e && *e != ' ') ++e;
      if (e > s) erwartet += std::string(s, e) + " ";
      s = e;
    }
    std::size_t q = zeile.find_first_of("0123456789", std::string(z.anlage).size() + 1);
    while ((q = zeile.find_first_not_of(' ', q)) != std::string::npos) {
      const std::size_t e = zeile.find(' ', q);
      const std::string w = zeile.substr(q, e == std::string::npos ? std::string::npos : e - q);
      if (w.find(',') != std::string::npos) gefunden += w + " ";
      if (e == std::string::npos) break;
      q = e;
    }
    EXPECT_EQ(gefunden, erwartet) << zeile;
  }
  // 35,925.00 + 12,900.00 - 812.50 - 7,146.18 = 40,866.32
  const std::size_t s = t.find("Gesamtsumme");
  ASSERT_NE(s, std::string::npos) << t;
  EXPECT_EQ(worte(t.substr(s, t.find('\n', s) - s)),
            "Gesamtsumme 56.400,00 35.925,00 12.900,00 812,50 7.146,18 14.721,18 40.866,32 ");
  // Each account a group: its heading above its first line, its sums below
  // its last; 0420 holds D-001, M-001 and M-002.
  const char* gruppen[][3] = {
      {"0320 Pkw", "0320 F-001", "Summe 0320 Pkw 30.000,00 27.500,00 0,00 0,00 3.000,00 5.500,00 24.500,00 "},
      {"0420 B\xc3\xbcroeinrichtung", "0420 D-001",
       "Summe 0420 B\xc3\xbcroeinrichtung 26.400,00 8.425,00 12.900,00 812,50 4.146,18 9.221,18 16.366,32 "}};
  std::size_t ab = 0;
  for (const auto& g : gruppen) {
    const std::size_t kopf = t.find(std::string("\n") + g[0] + "\n", ab), erste = t.find(g[1], ab);
    ASSERT_NE(kopf, std::string::npos) << g[0] << "\n" << t;
    EXPECT_LT(kopf, erste) << g[0];
    const std::size_t summe = t.find(std::string("Summe ") + g[0], erste);
    ASSERT_NE(summe, std::string::npos) << g[0] << "\n" << t;
    EXPECT_EQ(worte(t.substr(summe, t.find('\n', summe) - summe)), g[2]);
    ab = summe + 1;
  }
  EXPECT_LT(ab, s) << "the total below the last group";
  // The sums against the list table itself, read by python3-dbfread: per
  // account, and over all lines.
  const std::string summen = os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "from decimal import Decimal as D\n"
      "f=['PREIS','BUCHWERTVJ','ZUGANG','ABGANG','ABSCHR','ABKUM','BUCHWERT']\n"
      "r=list(dbfread.DBF(sys.argv[1], encoding='cp850'))\n"
      "de=lambda d: '{:,.2f}'.format(d).replace(',', '_').replace('.', ',').replace('_', '.')\n"
      "for k in sorted(set(x['KONTONR'] for x in r)) + [None]:\n"
      "  print(' '.join(de(sum((D(str(x[n])) for x in r if k is None or x['KONTONR'] == k), D(0))) for n in f))\" '" +
      path("QX5/TEMP/AFA.DBF").string() + "' 2>&1");
  std::istringstream summenZeilen(summen);
  std::string z;
  std::vector<std::string> erwartet;
  while (std::getline(summenZeilen, z)) erwartet.push_back(z + " ");
  ASSERT_EQ(erwartet.size(), 3u) << summen;
  EXPECT_EQ(erwartet[0], std::string(gruppen[0][2]).substr(15)) << summen;
  EXPECT_EQ(erwartet[1], std::string(gruppen[1][2]).substr(std::string("Summe 0420 B\xc3\xbcroeinrichtung ").size()));
  EXPECT_EQ(erwartet[2], worte(t.substr(s, t.find('\n', s) - s)).substr(12));
  EXPECT_NE(t.find("Wirtschaftsjahr 01.01.2024 - 31.12.2024 Handelsbilanz"), std::string::npos) << t;
  EXPECT_NE(t.find("Anlagenspiegel nach Konten"), std::string::npos) << t;
}

// The selection, the merge by a coarser key, the split by cost centre with
// its rounding rest, the tax valuation and the disposals list, each a case
// of the demo's 2024 against the hand-worked figures above.
TEST_F(AfaListe, SelectionMergeSplitValuationAndDisposalsGiveTheHandWorkedLines) {
  const std::string bis11 = "13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Weiter'}";
  // M-001 split 33.33 / 33.33 / 33.34 % (or 33 % each) over 100, 200, 300
  auto drittel = [](const char* a, const char* b) {
    return std::string("opendbf('QXAFAKST', 'K'), K->(DBGOTOP()), K->(RLOCK()), K->PROZ := ") + a +
           ", K->(DBSKIP()), K->(RLOCK()), K->PROZ := " + a + ", K->(DBAPPEND()), K->SNR := '    1', K->KST := '300', " +
           "K->PROZ := " + b + ", K->(DBCOMMIT()), K->(DBUNLOCK()), closedbf('K')";
  };
  struct Fall {
    const char* name;
    const char* variante;
    std::string schritte, extra, vorher;
    const char* datei;
    std::string zeilen;
  } faelle[] = {
      {"only the account 0320", "01", "{13, 13, '0320', {'CLICK', 'Weiter'}}", ".T.", ".T.", "AFA.DBF",
       "F-001 200 0.00|30000.00 27500.00 0.00 0.00|3000.00 5500.00 24500.00|L10"},
      {"one inventory number", "01", "{13, 13, 13, 13, 13, 13, 13, 13, 'M-001', {'CLICK', 'Weiter'}}", ".T.", ".T.",
       "AFA.DBF", "M-001 100 0.00|14400.00 7500.00 2400.00 0.00|1408.68 5908.68 8491.32|L10"},
      // one line per account; the texts of the last asset in record order
      {"merged by account", "01", "{{'CLICK', 'Weiter'}}",
       "aAFAINI := INISet(aAFAINI, 'AFA-01', 'SORTIERUNG', 'KONTONR')", ".T.", "AFA.DBF",
       "D-001 100 0.00|26400.00 8425.00 12900.00 812.50|4146.18 9221.18 16366.32|L10;"
       "F-001 200 0.00|30000.00 27500.00 0.00 0.00|3000.00 5500.00 24500.00|L10"},
      // 60 % of 1,408.68 = 845.21, 40 % = 563.47; the amounts on the first
      // share only; an asset without shares takes its own cost centre
      {"split by cost centre", "01", "{" + bis11 + "}", ".T.", ".T.", "AFAAUFTEIL.DBF",
       "F-001 200 100.00|30000.00 27500.00 0.00 0.00|3000.00 5500.00 24500.00|L10;"
       "D-001 100 100.00|1500.00 925.00 0.00 812.50|112.50 687.50 0.00|L10;"
       "M-001 100 60.00|14400.00 7500.00 2400.00 0.00|845.21 5908.68 8491.32|L10;"
       "M-001 200 40.00|0.00 0.00 0.00 0.00|563.47 0.00 0.00|L10;"
       "M-002 200 100.00|10500.00 0.00 10500.00 0.00|2625.00 2625.00 7875.00|D25"},
      // 3 x 469.51 = 1,408.53 ... the last share takes the rest: 469.66
      {"split with a rounding rest", "01", "{" + bis11 + "}", ".T.", drittel("33.33", "33.34"), "AFAAUFTEIL.DBF",
       "F-001 200 100.00|30000.00 27500.00 0.00 0.00|3000.00 5500.00 24500.00|L10;"
       "D-001 100 100.00|1500.00 925.00 0.00 812.50|112.50 687.50 0.00|L10;"
       "M-001 100 33.33|14400.00 7500.00 2400.00 0.00|469.51 5908.68 8491.32|L10;"
       "M-001 200 33.33|0.00 0.00 0.00 0.00|469.51 0.00 0.00|L10;"
       "M-001 300 33.34|0.00 0.00 0.00 0.00|469.66 0.00 0.00|L10;"
       "M-002 200 100.00|10500.00 0.00 10500.00 0.00|2625.00 2625.00 7875.00|D25"},
      // shares of 99 % keep their rounded amounts (464.86 each)
      {"split of 99 %", "01", "{" + bis11 + "}", ".T.", drittel("33", "33"), "AFAAUFTEIL.DBF",
       "F-001 200 100.00|30000.00 27500.00 0.00 0.00|3000.00 5500.00 24500.00|L10;"
       "D-001 100 100.00|1500.00 925.00 0.00 812.50|112.50 687.50 0.00|L10;"
       "M-001 100 33.00|14400.00 7500.00 2400.00 0.00|464.86 5908.68 8491.32|L10;"
       "M-001 200 33.00|0.00 0.00 0.00 0.00|464.86 0.00 0.00|L10;"
       "M-001 300 33.00|0.00 0.00 0.00 0.00|464.86 0.00 0.00|L10;"
       "M-002 200 100.00|10500.00 0.00 10500.00 0.00|2625.00 2625.00 7875.00|D25"},
      // the cost centre 100 alone: the assets of 100 and, of M-001's
      // shares, the one of 100, which takes no rest
      {"split within one cost centre", "01",
       "{13, 13, 13, 13, '100', 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Weiter'}}",
       ".T.", drittel("33.33", "33.34"), "AFAAUFTEIL.DBF",
       "D-001 100 100.00|1500.00 925.00 0.00 812.50|112.50 687.50 0.00|L10;"
       "M-001 100 33.33|14400.00 7500.00 2400.00 0.00|469.51 5908.68 8491.32|L10"},
      // tax: F-001 declining 25 %: 7,500.00 in 2023, 5,625.00 of 22,500.00
      // in 2024; M-002 linear 10 % of 10,500.00
      {"tax valuation", "01", "{{'CLICK', 'Weiter'}}", "cBilanzArt := 'S'", ".T.", "AFA.DBF",
       "M-001 100 0.00|14400.00 7500.00 2400.00 0.00|1408.68 5908.68 8491.32|L10;"
       "M-002 200 0.00|10500.00 0.00 10500.00 0.00|1050.00 1050.00 9450.00|L10;"
       "F-001 200 0.00|30000.00 22500.00 0.00 0.00|5625.00 13125.00 16875.00|D25;"
       "D-001 100 0.00|1500.00 925.00 0.00 812.50|112.50 687.50 0.00|L10"},
      // the printer alone: 150.00 for a book value of 812.50, a loss of 662.50
      {"disposals", "03", "{{'CLICK', 'Weiter'}}", ".T.", ".T.", "AFA.DBF",
       "D-001 100 0.00|1500.00 925.00 -662.50 150.00|112.50 687.50 812.50|L10"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    frisch();
    for (const char* d : {"AFA.DBF", "AFAAUFTEIL.DBF"}) std::filesystem::remove(path("QX5/TEMP") / d);
    auto r = evalM({f.vorher, lauf(f.variante, f.schritte, f.extra)});
    ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
    std::string t = tabelle(path("QX5/TEMP") / f.datei);
    if (!t.empty() && t.back() == '\n') t.pop_back();
    EXPECT_EQ(t, f.zeilen) << output_ << meldungen_;
  }
}

// The lines of one printed line that begins with its first word, as
// words (so the columns' widths do not matter).
std::string woerter(const std::string& t, const std::string& anfang) {
  const std::size_t p = t.find("\n" + anfang + " ");
  if (p == std::string::npos) return "(keine Zeile " + anfang + ")";
  std::string z = t.substr(p + 1, t.find('\n', p + 1) - p - 1), w;
  for (std::size_t i = 0; i < z.size();) {
    while (i < z.size() && z[i] == ' ') ++i;
    const std::size_t e = z.find(' ', i);
    w += (w.empty() ? "" : " ") + z.substr(i, e == std::string::npos ? std::string::npos : e - i);
    i = e == std::string::npos ? z.size() : e;
  }
  while (!w.empty() && w.back() == ' ') w.pop_back();
  return w;
}

// The inventory sheet of one asset, as the register's F6 asks for it
// (print kind "4" with the asset's inventory number): its ancillary costs
// first, one line per year (partial additions, depreciation, cumulative,
// book value), the disposal's year with the disposal's depreciation and
// the years after it at 0.
TEST_F(AfaListe, TheInventorySheetShowsTheAssetsYearsAncillaryCostsAndDisposal) {
  struct Fall {
    const char* inventar;
    std::vector<std::pair<const char*, const char*>> zeilen;  // first word, the line's words
    const char* kopf;
  } faelle[] = {
      // declining 25 % of 10,500.00; the last year takes the rest
      {"M-002",
       {{"02.01.2024", "02.01.2024 500,00 0,00 0,00 0,00 0,00 0,00 Montage"},
        {"2024", "2024 0,00 0,00 0,00 D 2.625,00 2.625,00 7.875,00"},
        {"2025", "2025 0,00 0,00 0,00 D 1.968,75 4.593,75 5.906,25"},
        {"2026", "2026 0,00 0,00 0,00 D 1.476,56 6.070,31 4.429,69"},
        {"2027", "2027 0,00 0,00 0,00 D 4.429,69 10.500,00 0,00"}},
       "Nebenkosten 500,00"},
      // 2024 the disposal's 112.50 (4.5 months), the years after it nothing
      {"D-001",
       {{"2022", "2022 0,00 0,00 0,00 L 275,00 275,00 1.225,00"},
        {"2023", "2023 0,00 0,00 0,00 L 300,00 575,00 925,00"},
        {"2024", "2024 0,00 0,00 0,00 L 112,50 687,50 0,00"},
        {"2025", "2025 0,00 0,00 0,00 0,00 0,00 0,00"}},
       "Abgang 10.05.2024 (2024)"},
      // the addition of 2024 with its share of the year
      {"M-001",
       {{"2023", "2023 0,00 0,00 0,00 L 1.200,00 4.500,00 7.500,00"},
        {"2024", "2024 2.400,00 0,00 0,00 L 1.408,68 5.908,68 8.491,32"},
        {"2025", "2025 0,00 0,00 0,00 L 1.617,36 7.526,04 6.873,96"}},
       "AHK 12.000,00"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.inventar);
    std::filesystem::remove(path("QX5/TEMP/ANLAGEN.PDF"));
    auto r = evalM({lauf("02", "{{'CLICK', 'Weiter'}}", std::string("cInventarnr := '") + f.inventar + "'")});
    ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
    const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
    EXPECT_NE(t.find(std::string("Inventarblatt ") + f.inventar + " "), std::string::npos) << t;
    EXPECT_NE(t.find(f.kopf), std::string::npos) << t;
    for (const auto& [anfang, worte] : f.zeilen) EXPECT_EQ(woerter(t, anfang), worte) << t;
    // one sheet: no other asset's
    for (const char* anderes : {"M-001", "M-002", "D-001", "F-001"})
      if (std::string(anderes) != f.inventar) {
        EXPECT_EQ(t.find(anderes), std::string::npos) << anderes << t;
      }
  }
  // With SVOR_LETZT "04" the disposal of May 2024 belongs to the fiscal
  // year 2025.
  std::filesystem::remove(path("QX5/TEMP/ANLAGEN.PDF"));
  auto r = evalM({"SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 4, SYSDAT->(DBUNLOCK())",
                  lauf("02", "{{'CLICK', 'Weiter'}}", "cInventarnr := 'D-001'")});
  ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
  const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  EXPECT_NE(t.find("Abgang 10.05.2024 (2025)"), std::string::npos) << t;
}

// The inventory sheets of all assets into the list's PDF: one print stack,
// every asset's sheet in the file, in inventory order (each sheet used to
// overwrite the one before, leaving only the last).
TEST_F(AfaListe, TheInventorySheetsOfAllAssetsAreAllInTheOnePdf) {
  std::filesystem::remove(path("QX5/TEMP/ANLAGEN.PDF"));
  auto r = evalM({lauf("02", "{{'CLICK', 'Weiter'}}")});
  ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
  const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  std::size_t vorher = 0;
  for (const char* anlage : {"D-001", "F-001", "M-001", "M-002"}) {
    const std::size_t p = t.find(std::string("Inventarblatt ") + anlage + " ");
    ASSERT_NE(p, std::string::npos) << anlage << t;
    EXPECT_GE(p, vorher) << anlage;
    vorher = p;
  }
  const std::string seiten = os::test::shellOutput("qpdf --show-npages '" + path("QX5/TEMP/ANLAGEN.PDF").string() + "' 2>&1");
  EXPECT_GE(std::atoi(seiten.c_str()), 4) << seiten;
}

// The spreadsheet output through the interpreter (EXCEL-INTERN on), read
// by python3-openpyxl: the asset list by account with its group headings,
// one SUMME row per account summing the group's rows, the total row; the
// comparison of both valuations with the tax columns beside; the inventory
// list with dates, method mark, life and the description.
TEST_F(AfaListe, TheSpreadsheetHoldsGroupsSubtotalsTheTaxValuationAndTheInventoryList) {
  auto zellen = [&](const char* zellen) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                 "print([ws[c].value for c in sys.argv[2].split(',')])\" '" +
                                 path("QX5/TEMP/AFAXLS/ANLAGEN.XLSX").string() + "' '" + zellen + "' 2>&1");
  };
  const std::string intern = "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), nAFAWahl := -3";
  auto r = evalM({lauf("01", "{{'CLICK', 'Weiter'}, 13}", intern)});
  ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
  // row 1 the field names, row 2 the blank record; the heading of 0320 in
  // row 3, F-001 in row 4, its SUMME in row 5; 0420 from row 6: the heading,
  // D-001, M-001, M-002 (rows 7-9), SUMME in row 10; the heading after the
  // end blank in row 11, the total in row 12
  EXPECT_EQ(zellen("A1,A3,A4,H4,A5,D5,H5,A6,A7,A8,A9,H9,A10,H10,J10,A11,A12,D12,J12"),
            "['BEZEICH', '0320 Pkw', '0320 F-001', 3000, 'SUMME', '=SUBTOTAL(9,D4:D4)', '=SUBTOTAL(9,H4:H4)', "
            "'0420 B\xc3\xbcroeinrichtung', '0420 D-001', '0420 M-001', '0420 M-002', 2625, 'SUMME', "
            "'=SUBTOTAL(9,H7:H9)', '=SUBTOTAL(9,J7:J9)', None, 'GESAMT', '=SUBTOTAL(9,D3:D11)', '=SUBTOTAL(9,J3:J11)']\n")
      << output_ << meldungen_;
  // The values the script's interpreter computed and saved: each SUMME row
  // and the GESAMT row in every amount column (D to J) equal the sums of
  // the asset rows above them, the GESAMT row the hand-worked totals of
  // the print.
  const std::string werte = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "from decimal import Decimal as D\n"
      "ws=openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
      "z=lambda v: D(str(v)) if v is not None else D(0)\n"
      "fehler=[]; gruppe=[]; alle=[]\n"
      "for r in range(3, ws.max_row + 1):\n"
      "  a=ws.cell(r, 1).value\n"
      "  if a in ('SUMME', 'GESAMT'):\n"
      "    for c in range(4, 11):\n"
      "      soll=sum((z(ws.cell(q, c).value) for q in (gruppe if a == 'SUMME' else alle)), D(0))\n"
      "      if z(ws.cell(r, c).value) != soll: fehler.append((a, r, c, ws.cell(r, c).value, soll))\n"
      "    gruppe=[]\n"
      "  elif ws.cell(r, 4).value is not None: gruppe.append(r); alle.append(r)\n"
      "print(fehler, [float(z(ws.cell(ws.max_row, c).value)) for c in range(4, 11)])\" '" +
      path("QX5/TEMP/AFAXLS/ANLAGEN.XLSX").string() + "' 2>&1");
  EXPECT_EQ(werte, "[] [56400.0, 35925.0, 12900.0, 812.5, 7146.18, 14721.18, 40866.32]\n") << output_;
  // the comparison (print kind "6") chosen in the lists' form with the
  // print action (Return on its fourth row): the tax columns of the same
  // asset beside the commercial ones
  std::filesystem::remove(path("QX5/TEMP/AFAXLS/ANLAGEN.XLSX"));
  r = evalM({"aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), cp_datum := '05.04.2024', "
             "GuiTestScript({65576, 65576, 65576, 13, {'CLICK', 'Weiter'}, 13, 27}), QxListeAFA()",
             "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
  const std::string kopf = zellen("K1,L1,M1,N1,O1,P1");
  EXPECT_EQ(kopf, "['ABSCHR2', 'ABSCHRDIFF', 'ABKUM2', 'BUCHWERT2', 'ZEIT_AFA2', 'ZEIT_BWER2']\n") << output_;
  // sorted by inventory number: D-001, F-001, M-001, M-002 in rows 3-6;
  // F-001 3,000.00 commercial against 5,625.00 tax, M-002 2,625.00 against
  // 1,050.00
  EXPECT_EQ(zellen("A4,H4,K4,L4,N4,A6,H6,K6,L6,N6"),
            "['F-001', 3000, 5625, -2625, 16875, 'M-002', 2625, 1050, 1575, 9450]\n")
      << output_;
  // the inventory list (print kind "3"): the workbook the run saved
  r = evalM({lauf("05", "{{'CLICK', 'Weiter'}, 13}", intern)});
  ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
  const std::string gespeichert = "Excel-Ausgabe gespeichert: ";
  const std::size_t g = meldungen_.find(gespeichert);
  ASSERT_NE(g, std::string::npos) << meldungen_;
  // (the notice names the file by its path on this system)
  std::string datei = meldungen_.substr(g + gespeichert.size(), meldungen_.find('\n', g) - g - gespeichert.size());
  EXPECT_EQ(datei, path("QX5/TEMP/AFAXLS/AFA.XLSX").string());
  const std::string inventar = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print([[ws.cell(r, c).value for c in range(1, 11)] for r in (3, 4)])\" '" + datei + "' 2>&1");
  // D-001 and F-001 first: acquisition, cost, life, method of 2024,
  // depreciation, book value, disposal
  EXPECT_EQ(inventar,
            "[['D-001', 'Laserdrucker', '0420', '01.02.2022', 1500, 5, 'L', 112.5, 0, '10.05.2024'], "
            "['F-001', 'Lieferwagen', '0320', '01.03.2023', 30000, 10, 'L', 3000, 24500, None]]\n")
      << output_;
}

// The fiscal year a list year names, from SVOR_LETZT (the print
// definition's head shows the range; a blank or "00" reads as 12), and the
// change-over of 2009 whose previous year ends on 31.12.2008 (seen in the
// asset acquired after that day, whose book value of the previous year
// stays 0 only when the previous year ends before its acquisition).
TEST_F(AfaListe, TheListYearIsTheFiscalYearEndingInIt) {
  struct Fall {
    int letzter;
    const char* jahr;
    const char* kopf;
  } faelle[] = {
      {12, "2021", "01.01.2021 - 31.12.2021"},
      {9, "2021", "01.10.2020 - 30.09.2021"},
      {11, "2021", "01.12.2020 - 30.11.2021"},
      {6, "2020", "01.07.2019 - 30.06.2020"},
      {0, "2021", "01.01.2021 - 31.12.2021"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.letzter);
    std::filesystem::remove(path("QX5/TEMP/ANLAGEN.PDF"));
    auto r = evalM({"SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := " + std::to_string(f.letzter) + ", SYSDAT->(DBUNLOCK())",
                    lauf("01", std::string("{'") + f.jahr + "', {'CLICK', 'Weiter'}}")});
    ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
    const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
    EXPECT_NE(t.find(std::string("Wirtschaftsjahr ") + f.kopf), std::string::npos) << t;
  }
}

// The change-over of 2009: with a fiscal year ending in June and the
// company's other entry mask " VOP", the previous year of the list year
// 2009 ends on 31.12.2008, so an asset of 01.09.2008 that has only its
// total record (no depreciation yet) has a book value of the previous year
// and no addition; without that mask (or with "VOP" without its leading
// blank) the previous year ends on 30.06.2008, before the asset, which is
// then an addition of the year.
TEST_F(AfaListe, TheChangeOverOf2009EndsThePreviousYearOnTheLastOfDecember) {
  const std::string anlage =
      "SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 6, SYSDAT->(DBUNLOCK()), opendbf('QXAFA', 'A'), A->(DBAPPEND()), "
      "A->SNR := '  909', A->INVENTARNR := 'X-909', A->KONTONR := '0420', A->ZUGANG := '20080901', "
      "A->BETRAG := 1000, A->AFA_ART := 'L10', A->AFA_JAHRE := 10, A->(DBCOMMIT()), A->(DBUNLOCK()), closedbf('A'), "
      "opendbf('QXAFAJAHR', 'J'), J->(DBAPPEND()), J->SNR := '  909', J->JAHR := 'GESAMT', J->POS := 'XX', "
      "J->BETRAG := 1000, J->PROZ := 100, J->(DBCOMMIT()), J->(DBUNLOCK()), closedbf('J')";
  struct Fall {
    const char* maske;
    const char* wert;
    const char* zeile;
  } faelle[] = {
      {"\" VOP\"", " VOP", "X-909  0.00|1000.00 1000.00 0.00 0.00|0.00 0.00 1000.00|L10"},
      {"", "", "X-909  0.00|1000.00 0.00 1000.00 0.00|0.00 0.00 1000.00|L10"},
      {"\"VOP\"", "VOP", "X-909  0.00|1000.00 0.00 1000.00 0.00|0.00 0.00 1000.00|L10"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string("'") + f.maske + "'");
    frisch();
    std::filesystem::remove(path("QX5/TEMP/AFA.DBF"));
    auto r = evalM({anlage,
                    "aINIFirma := INIRead('[PARAMETER]' + CHR(13) + CHR(10) + 'ANDERE-EINGABE-MASKE = " +
                        std::string(f.maske) + "' + CHR(13) + CHR(10)), '[' + INIFind(aINIFirma, 'PARAMETER', " +
                        "'ANDERE-EINGABE-MASKE') + ']'",
                    lauf("01", "{'2009', 13, 13, 13, 13, 13, 13, 13, 'X-909', {'CLICK', 'Weiter'}}")});
    ASSERT_EQ(r.size(), 3u) << output_ << meldungen_;
    EXPECT_EQ(r[1], std::string("\"[") + f.wert + "]\"");
    std::string t = tabelle(path("QX5/TEMP/AFA.DBF"));
    if (!t.empty() && t.back() == '\n') t.pop_back();
    EXPECT_EQ(t, f.zeile) << output_ << meldungen_;
  }
}

// The time-based values of the months 1 to 6 of 2024 chosen in the
// selection mask: the car's 3,000.00 a year gives 1,500.00 and a book value
// at the end of June of 24,500.00 + 1,500.00; M-002's 2,625.00 gives
// 1,312.50 and 7,875.00 + 1,312.50.  Without months both stay 0.
TEST_F(AfaListe, TheTimeBasedValuesOfTheChosenMonthsAreInTheListLines) {
  const auto zeit = [&] {
    return os::test::shellOutput(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "print(';'.join('%s %.2f %.2f' % (r['INVENTARNR'].strip(), r['ZEIT_AFA'] or 0, r['ZEIT_BWERT'] or 0) "
        "for r in dbfread.DBF(sys.argv[1], encoding='cp850') if r['INVENTARNR'].strip() in ('F-001', 'M-002')))\" '" +
        path("QX5/TEMP/AFA.DBF").string() + "' 2>&1");
  };
  struct Fall {
    const char* schritte;
    const char* zeilen;
  } faelle[] = {
      {"{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, '1', 13, '6', {'CLICK', 'Weiter'}}",
       "M-002 1312.50 9187.50;F-001 1500.00 26000.00\n"},
      {"{{'CLICK', 'Weiter'}}", "M-002 0.00 0.00;F-001 0.00 0.00\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.schritte);
    std::filesystem::remove(path("QX5/TEMP/AFA.DBF"));
    auto r = evalM({lauf("01", f.schritte)});
    ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
    EXPECT_EQ(zeit(), f.zeilen) << output_ << meldungen_;
  }
}

// The selection memory: the year and the variant's own heading are kept
// after a confirmed mask and offered next time (the heading of variant 01
// not to variant 03); Esc stores, computes and prints nothing.  Without a
// memory the year is the working date's.
TEST_F(AfaListe, TheSelectionIsRememberedPerVariantAndEscLeavesNothing) {
  const std::string gesehen = "{'EVAL', \"cGesehen := STR(nAfaJahr, 4) + '|' + TRIM(cUeberschrift)\"}";
  auto r = evalM({"cGesehen := ''", "cp_datum := '05.04.2021', " + lauf("01", "{" + gesehen + ", 27}").substr(26),
                  "cGesehen"});
  ASSERT_EQ(r.size(), 3u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"2021|\"") << "the working date's year";
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXLISTEAFA.DBI"))) << "Esc stores nothing";
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/ANLAGEN.PDF"))) << "Esc prints nothing";
  r = evalM({lauf("01", "{'2023', 13, 'Zum Jahresabschluss', {'CLICK', 'Weiter'}}"), "cGesehen := ''",
             lauf("01", "{" + gesehen + ", 27}"), "cGesehen", lauf("03", "{" + gesehen + ", 27}"), "cGesehen"});
  ASSERT_EQ(r.size(), 6u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "\"2023|Zum Jahresabschluss\"");
  EXPECT_EQ(r[5], "\"2023|\"") << "each variant its own heading";
  const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  EXPECT_NE(t.find("Zum Jahresabschluss"), std::string::npos) << t;
  EXPECT_NE(t.find("Wirtschaftsjahr 01.01.2023 - 31.12.2023"), std::string::npos) << t;
}

// The designer key of the lists' form opens the report designer on the
// print definition with the chosen variant's keys and the remembered year
// (a probe in the definition's head sees them while the designer starts);
// this engine has no designer and refuses it.  No selection mask, nothing
// computed, printed or stored, the definition and its layout untouched,
// INIMacroAufruf given back.
TEST_F(AfaListe, TheDesignerSeesTheVariantAndTheYearAndItsRefusalWritesNothing) {
  const std::string ini = path("QX5/FIRMA1/QXLISTEAFA.INI").string();
  std::string def = os::test::readFile(ini);
  const std::size_t kopf = def.find("[KOPF]");
  ASSERT_NE(kopf, std::string::npos) << def;
  def.insert(def.find('\n', kopf) + 1, "SICHT               = (aSicht := {cVDatum, cBDatum, cLDatum, cVInvNr, "
                                       "cSortierung, cZwischensumme, nAfaJahr, INIMacroAufruf}, \"\")" +
                                       std::string(def.find("\r\n") == std::string::npos ? "\n" : "\r\n"));
  { std::ofstream(ini, std::ios::binary) << def; }
  const std::string lst = os::test::readFile(path("QX5/FIRMA1/QXLISTEAFA.LST").string());
  auto r = evalM({"INIWrite(INISet(INIRead(''), 'EINGABE', 'JAHR', 2021), 'QXLISTEAFA.DBI')",
                  "aSicht := {}, INIMacroAufruf := .T., cp_datum := '05.04.2024', "
                  "GuiTestScript({{'CLICK', 'Designer'}, 27, 27}), QxListeAFA()",
                  "GuiTestLog()", "aSicht", "INIMacroAufruf"});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  // the lists' form, then the engine's refusal: no selection mask between
  EXPECT_EQ(r[2], "{\"Anlagenlisten\",\"QxMsgBox: Designer kann nicht Ausgef\xC3\xBChrt werden. Fehler         -1\"}")
      << output_;
  EXPECT_EQ(r[3], "{\"20210101\",\"20211231\",\"20201231\",\"               \",\"KONTONR + INVENTARNR\",\"KONTONR\",2021,.f.}")
      << output_;
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(os::test::readFile(ini), def);
  EXPECT_EQ(os::test::readFile(path("QX5/FIRMA1/QXLISTEAFA.LST").string()), lst);
  EXPECT_EQ(os::test::readFile(path("QX5/FIRMA1/QXLISTEAFA.DBI").string()).find("UEBERSCHRIFT"), std::string::npos)
      << "the memory is not written";
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/ANLAGEN.PDF")));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/AFA.DBF")));
}

// The comparison of both valuations (print kind "6") split by cost
// centre: each split line of an asset takes the tax values of the same
// cost centre's line.  M-001 depreciates alike in both valuations, 60 %
// to 100 and 40 % to 200: both lines differ by 0.00.
TEST_F(AfaListe, TheComparisonSplitByCostCentreSetsEachLineBesideItsOwnCostCentre) {
  const std::string intern = "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), nAFAWahl := -3";
  auto r = evalM({lauf("04", "{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Weiter'}, 13}", intern)});
  ASSERT_EQ(r.size(), 1u) << output_ << meldungen_;
  const std::string zeilen = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "ws=openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
      "print([ws.cell(1, c).value for c in (1, 3, 8, 11, 12, 17)])\n"
      "for r in range(3, ws.max_row + 1):\n"
      "  if ws.cell(r, 1).value: print([ws.cell(r, c).value for c in (1, 3, 8, 11, 12, 17)])\" '" +
      path("QX5/TEMP/AFAXLS/ANLAGEN.XLSX").string() + "' 2>&1");
  EXPECT_EQ(zeilen,
            "['BEZEICH', 'KST', 'ABSCHR', 'ABSCHR2', 'ABSCHRDIFF', 'PROZ']\n"
            "['D-001', '100', 112.5, 112.5, 0, 100]\n"
            "['F-001', '200', 3000, 5625, -2625, 100]\n"
            "['M-001', '100', 845.21, 845.21, 0, 60]\n"
            "['M-001', '200', 563.47, 563.47, 0, 40]\n"
            "['M-002', '200', 2625, 1050, 1575, 100]\n"
            "['GESAMT', None, 7146.18, 8196.18, -1050, None]\n")
      << output_ << meldungen_;
}

// The entry counts the named variants from AFA-01 to the first gap, at
// most 20; without one it says so; the variants' rows are at least 20.
TEST_F(AfaListe, TheEntryOffersTheNamedVariantsUpToTheFirstGap) {
  auto ini = [](const std::vector<int>& nummern) {
    std::string s = "QxStrfile('";
    for (int n : nummern) s += "[AFA-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "]' + CHR(13) + CHR(10) + 'NAME = \"V" + std::to_string(n) + "\"' + CHR(13) + CHR(10) + '";
    return s + "', cQXLaufwerk + cQXVerzeichniss + 'QXLISTEAFA.INI', .F.)";
  };
  std::vector<int> fuenfundzwanzig;
  for (int i = 1; i <= 25; ++i) fuenfundzwanzig.push_back(i);
  struct Fall {
    std::vector<int> nummern;
    const char* soll;
  } faelle[] = {{{1, 2, 4}, "\"  2\""}, {fuenfundzwanzig, "\" 20\""}};
  for (const Fall& f : faelle) {
    auto r = evalM({ini(f.nummern), "cN := '', GuiTestScript({{'EVAL', 'cN := STR(nMax, 3)'}, 27}), QxListeAFA()", "cN",
                    "ZWIPOS->(LASTREC())"});
    ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
    EXPECT_EQ(r[2], f.soll);
    EXPECT_EQ(r[3], "20");
  }
  // the spreadsheet action (F3) on the inventory sheets (variant 02) is
  // refused; the form stays open for Esc
  frisch();
  auto e = evalM({"GuiTestScript({65576, 65650, 13, 27}), QxListeAFA()", "GuiTestLog()"});
  ASSERT_EQ(e.size(), 2u) << output_ << meldungen_;
  EXPECT_NE(meldungen_.find("Excel nicht M\xc3\xb6glich"), std::string::npos) << meldungen_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/AFA.DBF"))) << "nothing computed";
  auto r = evalM({"FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEAFA.INI'), QxListeAFA()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_NE(meldungen_.find("QXListeAFA.INI  fehlt/falsch"), std::string::npos) << meldungen_;
}

// The description of the asset AFA stands on: its lines joined by line
// feeds up to the last filled one.
TEST_F(AfaListe, TheDescriptionJoinsTheFilledLines) {
  struct Fall {
    const char *b1, *b2, *b3, *b4, *soll;
  } faelle[] = {
      {"Drucker", "", "", "", "Drucker"},
      {"Drucker", "A4", "", "", "Drucker|A4"},
      {"Drucker", "", "Raum 3", "", "Drucker||Raum 3"},
      {"Drucker", "A4", "Raum 3", "Netz", "Drucker|A4|Raum 3|Netz"},
  };
  for (const Fall& f : faelle) {
    auto r = evalM({std::string("opendbf('QXAFA'), AFA->(RLOCK()), AFA->BEZEICH1 := '") + f.b1 + "', AFA->BEZEICH2 := '" +
                    f.b2 + "', AFA->BEZEICH3 := '" + f.b3 + "', AFA->BEZEICH4 := '" + f.b4 +
                    "', STRTRAN(ListeAFA_Bezeich(), CHR(10), '|')"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], "\"" + std::string(f.soll) + "\"");
  }
}

// F6 in the register: the lists for the asset the register stands on (its
// inventory sheet), the register's tables open again afterwards on it.
TEST_F(AfaListe, PrintFromTheRegisterGivesTheAssetsSheetAndKeepsTheRegister) {
  auto r = evalM({"aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cp_datum := '05.04.2024', "
                  "cAfaAusgabe := 'DATEI', ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
                  "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
                  "ifopendbf(aAFADBF, 'QXAFAKST', 'AFAKST'), AFA->(DBSETORDER(1), DBSEEK('M-002')), .T.",
                  "GuiTestScript({65576, 13, {'CLICK', 'Weiter'}, 27}), AFA_EIN(-5)",
                  "AFA->INVENTARNR + STR(AFA->(INDEXORD()), 2) + ALIAS()",
                  "SELECT('AFAJJ') > 0 .AND. SELECT('TZUGANG') > 0 .AND. SELECT('AFAKST') > 0 .AND. SELECT('AFASYS') > 0"});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\"M-002           1AFA\"");
  EXPECT_EQ(r[3], ".t.");
  const std::string t = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  EXPECT_NE(t.find("Inventarblatt M-002 Verpackungsanlage"), std::string::npos) << t << output_;
  EXPECT_EQ(t.find("D-001"), std::string::npos) << t;
}

// The second company (FIRMA2) given the demo company's assets, chart of
// accounts and code table.
void zweiteFirmaMitAnlagen(const std::filesystem::path& firma1, const std::filesystem::path& firma2) {
  std::filesystem::create_directories(firma2);
  for (const auto& e : std::filesystem::directory_iterator(firma1)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("QXZ2A", 0) == 0 || n.rfind("QXAFA", 0) == 0 || n.rfind("QXKTO", 0) == 0 || n.rfind("QXINFO", 0) == 0)
      std::filesystem::copy_file(e.path(), firma2 / n, std::filesystem::copy_options::overwrite_existing);
  }
}

// A consolidated list of the demo company and a second one with the same
// assets: one line per key with both companies' amounts; the chart of
// accounts and the code table of the current company stay where they
// stood (the second company's are read under aliases of their own).
TEST_F(AfaListe, AConsolidatedListAddsTheCompaniesAndLeavesTheCurrentChartInPlace) {
  zweiteFirmaMitAnlagen(path("QX5/FIRMA1"), path("QX5/FIRMA2"));
  auto r = evalM({"INIWrite(INISet(INIRead(''), 'EINGABE', 'KONSOLDIERT', {1, 2}), 'QXLISTEAFA.DBI')",
                  "KTO->(DBGOTO(5)), INFO->(DBGOTO(3)), .T.",
                  lauf("01", "{{'CLICK', 'Weiter'}}", "opendbf('QXFIRMA', 'FIRMA')"),
                  "STR(KTO->(RECNO()), 2) + STR(INFO->(RECNO()), 2) + '|' + ALIAS(SELECT('KTO'))"});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "\" 5 3|KTO\"");
  std::string t = tabelle(path("QX5/TEMP/AFA.DBF"));
  if (!t.empty() && t.back() == '\n') t.pop_back();
  EXPECT_EQ(t,
            "M-001 100 0.00|28800.00 15000.00 4800.00 0.00|2817.36 11817.36 16982.64|L10;"
            "M-002 200 0.00|21000.00 0.00 21000.00 0.00|5250.00 5250.00 15750.00|D25;"
            "F-001 200 0.00|60000.00 55000.00 0.00 0.00|6000.00 11000.00 49000.00|L10;"
            "D-001 100 0.00|3000.00 1850.00 0.00 1625.00|225.00 1375.00 0.00|L10");
  const std::string p = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  EXPECT_NE(p.find("81.732,64"), std::string::npos) << "2 x 40,866.32 at the end\n" << p;
  EXPECT_NE(p.find("Summe 0420 B\xc3\xbcroeinrichtung"), std::string::npos) << p;
}

// The company chooser of the selection mask: Firmen opens the list of the
// companies, Markieren (Return) takes the company under the cursor; the
// mask's list shows the chosen ones, the run adds both companies' assets
// and the memory keeps the choice.  The second company holds the same
// assets.
TEST_F(AfaListe, TheMaskChoosesTheCompaniesOfAConsolidatedList) {
  zweiteFirmaMitAnlagen(path("QX5/FIRMA1"), path("QX5/FIRMA2"));
  auto r = evalM({"aAnzeige := {}, cAfaAusgabe := 'DATEI', cp_datum := '05.04.2024', "
                  "GuiTestScript({13, {'CLICK', 'Firmen'}, {'CLICK', 'Markieren'}, 65576, {'CLICK', 'Markieren'}, 27, "
                  "{'EVAL', \"AEVAL(ARRAY(LEN(aKonsoldiert)), {|x, n| ZWIPOS->(DBGOTO(n)), "
                  "AADD(aAnzeige, TRIM(oKonsoldiert:SpaltenInhalt(1)))}), ZWIPOS->(DBGOTO(1))\"}, "
                  "{'CLICK', 'Weiter'}, 27}), QxListeAFA()",
                  "aAnzeige", "INIFind(INIRead('QXLISTEAFA.DBI'), 'EINGABE', 'KONSOLDIERT')"});
  ASSERT_EQ(r.size(), 3u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "{\"Demo GmbH\",\"Nordlicht Handel AG\"}") << output_;
  EXPECT_EQ(r[2], "{1,2}");
  const std::string p = pdf(path("QX5/TEMP/ANLAGEN.PDF"));
  const std::size_t s = p.find("Gesamtsumme");
  ASSERT_NE(s, std::string::npos) << p << output_;
  EXPECT_NE(p.substr(s, p.find('\n', s) - s).find("81.732,64"), std::string::npos) << "2 x 40,866.32\n" << p;
}

// The list's lines are found by the asset number: two inventory numbers
// that share their first ten characters stay two lines, an asset without
// an inventory number is listed on its own, and a blank record (an asset
// deleted) is not listed.
TEST_F(AfaListe, LinesKeepTheWholeInventoryNumberAndSkipBlankRecords) {
  std::string neu = "opendbf('QXAFA', 'N'), ";
  const char* anlagen[][2] = {{"  901", "LANGE-NUMMER-01"}, {"  902", "LANGE-NUMMER-02"}, {"  903", ""}, {"", "LEER"}};
  for (const auto& a : anlagen)
    neu += std::string("N->(DBAPPEND()), N->SNR := '") + a[0] + "', N->INVENTARNR := '" + a[1] +
           "', N->KONTONR := '0480', N->ZUGANG := '20240301', N->BETRAG := 500, N->(DBUNLOCK()), ";
  neu += "N->(DBCOMMIT()), closedbf('N'), .T.";
  auto r = evalM({neu, lauf("02", "{{'CLICK', 'Weiter'}}", "cDruckArt := '4'")});
  ASSERT_EQ(r.size(), 2u) << output_ << meldungen_;
  const std::string t = tabelle(path("QX5/TEMP/AFA.DBF"));
  std::vector<std::string> nummern;
  for (std::size_t a = 0; a < t.size();) {
    const std::size_t e = t.find(';', a);
    const std::string zeile = t.substr(a, e == std::string::npos ? std::string::npos : e - a);
    nummern.push_back(zeile.substr(0, zeile.find(' ')));
    a = e == std::string::npos ? t.size() : e + 1;
  }
  EXPECT_EQ(nummern, (std::vector<std::string>{"M-001", "M-002", "F-001", "D-001", "LANGE-NUMMER-01", "LANGE-NUMMER-02", ""}))
      << t;
}

}  // namespace
}  // namespace qx::fibu::test
