// The cost-centre list on the demo company without its bookings, with
// journal lines of the test's own in 2024/02 and 2024/03: the net amounts
// and signs of both booking sides, the split keys, the group locks, the
// list kinds and the two-range variants, the cost units, the selection
// memory, the percentage shares, the printed PDF and the spreadsheet's data
// table and script.  ZWIWERTE (R:\QX5\TEMP\KST.DBF) and the spreadsheet's
// data table are read back with dbfread; hledger's balances of the same
// journal lines are the oracle of the totals per account.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/kst.h"

namespace qx::fibu::listen {
namespace {

struct Buchung {
  const char* periode;
  const char* soll;
  const char* haben;
  double betrag;
  const char* stSH;
  double steuer;
  const char* kst;
  const char* ktraeger;
  const char* beleg;
  const char* text;
};

std::string zahl(double d) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", d);
  return b;
}

std::string buchung(const Buchung& b) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\") + b.periode + "\\', opendbf('QXBUCH', 'T'), " +
         "T->(DBAPPEND()), T->PERIODE := '" + b.periode + "', T->SOLL := '" + b.soll + "', T->HABEN := '" + b.haben +
         "', T->BETRAG := " + zahl(b.betrag) + ", T->ST_SH := '" + b.stSH + "', T->ST_SCHL := '" +
         (b.steuer != 0 ? "9" : "") + "', T->ST_BETRAG := " + zahl(b.steuer) + ", T->KST := '" + b.kst +
         "', T->KTRAEGER := '" + b.ktraeger + "', T->BEL_NR := '" + b.beleg + "', T->BEL_DAT := '" + b.periode +
         "15', T->BUCH_TEXT := '" + b.text + "', T->(DBCOMMIT()), closedbf('T')";
}

// The code records beside the demo's cost centres 100, 200, 300 and the
// cost unit 1000: the split cost centre 900 with its keys 60 % to 100 and
// 40 % to 200, 400 locked for the clerks of group M, the cost unit P-1000,
// written by every run (QXINFO is the company's).
const char* kStammCodes =
    "INFO->(DBSETORDER(1)), AEVAL({{'KO', '900', '', 'Umlage Verwaltung/Vertrieb', 'Aufteilung', ''}, "
    "{'K1', '900', '100', '60.00', '', ''}, {'K1', '900', '200', '40.00', '', ''}, "
    "{'KO', '400', '', 'Gesch' + CHR(132) + 'ftsleitung', '', 'M'}, {'KR', 'P-1000', '', 'Projekt Messe 2024', '', ''}}, "
    "{|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY1 := a[2], INFO->KEY2 := a[3], INFO->TEXT1 := a[4], "
    "INFO->TEXT2 := a[5], INFO->TEXT7 := a[6], INFO->(DBUNLOCK())}), .T.";
// Further ones of some tests: 950 split 50/50, 910 a split cost centre
// without keys, 200 in the group VERTRIEB.
const char* kCodes =
    "INFO->(DBSETORDER(1)), AEVAL({{'KO', '950', '', 'Umlage halb', 'Aufteilung'}, {'K1', '950', '100', '50.00', ''}, "
    "{'K1', '950', '200', '50.00', ''}, {'KO', '910', 'VERW', 'Umlage ohne Schluessel', 'Aufteilung'}}, "
    "{|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY1 := a[2], INFO->KEY2 := a[3], INFO->TEXT1 := a[4], "
    "INFO->TEXT2 := a[5], INFO->(DBUNLOCK())}), INFO->(DBSEEK('KO200')), INFO->(RLOCK()), INFO->KEY2 := 'VERTRIEB', "
    "INFO->(DBUNLOCK()), .T.";

// The journal lines of the list tests.
const Buchung kMaerz[] = {
    {"202403", "4930", "70000", 119, "S", 19, "100", "", "ER-1", "Buero"},        // tax on the debit side
    {"202403", "4930", "70000", 119, "H", 19, "100", "", "ER-2", "Steuer Haben"},  // tax on the credit side
    {"202403", "4930", "70000", 100, "", 0, "900", "", "ER-3", "Umlage"},          // split 60/40
    {"202403", "4120", "4930", 50, "", 0, "200", "", "UB-1", "Umbuchung"},         // both sides qualify
    {"202403", "4930", "1200", 30, "", 0, "", "", "KA-1", "Ohne KST"},             // no cost centre
    {"202403", "4930", "1200", 40, "", 0, "400", "", "KA-2", "Gesperrt"},          // locked for group M
};

// The list's rows as "KONTONR KST GRUPPE BETRAG SALDO PROZENT | KSTBEZ |
// BUCH_TEXT" in the table's order, or the python error.
const char* kZeilen = R"PY(
import sys
from dbfread import DBF
for r in DBF(sys.argv[1], encoding='cp850'):
    print(' '.join([r['KONTONR'].strip(), r['KST'].strip() or '-', r['GRUPPE'].strip() or '-',
                    '%.2f' % r['BETRAG'], '%.2f' % r['SALDO'], '%.2f' % r['PROZENT']]) + ' | ' +
          r['KSTBEZ'].strip() + ' | ' + r['BUCH_TEXT'].replace('\n', '/').strip())
)PY";

class KstListe : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The bookings, then a run of the variant with the memory's periods
  // (YYYY/MM) and the extra texts before the run; the rows of ZWIWERTE.
  std::vector<std::string> lauf(const std::string& variante, const std::vector<Buchung>& buchungen,
                                const std::string& vonBis = "2024/03", const std::string& vorher = "",
                                const std::string& zweiVon = "2024/02", long long taste = -5,
                                const std::string& leere = "N") {
    std::vector<std::string> t;
    if (!gebucht_) {
      for (const Buchung& b : buchungen) t.push_back(buchung(b));
      t.push_back(kStammCodes);
      t.push_back(kCodes);
      gebucht_ = true;
    }
    t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"" + vonBis +
                "\"' + CHR(13) + CHR(10) + 'SPALTE-PERIODE2-VON = \"" + zweiVon + "\"' + CHR(13) + CHR(10) + " +
                "'LEERE-KST-" + variante + " = \"" + leere + "\"' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI')");
    t.push_back("nKSTWahl := " + std::to_string(taste) + ", cKSTNr := '" + variante +
                "', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), cKSTAusgabe := 'DATEI'" +
                (vorher.empty() ? std::string() : ", " + vorher) +
                ", GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck()");
    t.push_back("GuiTestLog()");
    eval(t);
    return zeilen(path("QX5/TEMP/KST.DBF").string());
  }
  std::vector<std::string> zeilen(const std::string& datei) {
    std::vector<std::string> r;
    if (!std::filesystem::exists(datei)) return {"<keine Datei " + datei + ">"};
    os::test::writeFile(path("zeilen.py").string(), kZeilen);
    std::istringstream in(os::test::shellOutput("/usr/bin/python3 '" + path("zeilen.py").string() + "' '" + datei +
                                                "' 2>&1"));
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
  }
  std::string alle(const std::vector<std::string>& z) {
    std::string s;
    for (const auto& l : z) s += l + "\n";
    return s;
  }
  bool gebucht_ = false;
};

const std::vector<Buchung> kListe(std::begin(kMaerz), std::end(kMaerz));

TEST_F(KstListe, NetAmountsSignsSplitsAndLocksOfEachBookingSide) {
  // Kind 1, a row per booking side.  A clerk of group M: cost centre 400 is
  // locked; the line without a cost centre is left out.
  const auto z = lauf("01", kListe, "2024/03", "CP_SBGruppe := 'M'");
  EXPECT_EQ(alle(z),
            "4930 100 - -100.00 0.00 31.35 | Verwaltung Büro | Buero\n"
            "4930 100 - -119.00 0.00 37.30 | Verwaltung Büro | Steuer Haben\n"
            "4930 100 - -60.00 0.00 18.81 | Verwaltung Büro | Umlage/ 60.00% von -100.00\n"
            "4930 200 VERTRIEB -40.00 0.00 12.54 | Vertrieb Innendienst | Umlage/ 40.00% von -100.00\n"
            "4120 200 VERTRIEB -50.00 0.00 15.67 | Vertrieb Innendienst | Umbuchung\n"
            "4930 200 VERTRIEB 50.00 0.00 -15.67 | Vertrieb Innendienst | Umbuchung\n")
      << output_;
  // The printed list: its title, a split's share and the total.
  const std::string pdf =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/KST.PDF").string() + "' - 2>&1");
  EXPECT_NE(pdf.find("Kostenstellen Kostenstellen je Buchung"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Perioden 2024/03-2024/03"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("-60,00"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("-319,00"), std::string::npos) << pdf;
  // Only the variants of two ranges fill SALDO: none of these rows shows one.
  for (const char* b : {"-100,00", "-60,00", "-40,00"}) {
    const std::size_t a = pdf.rfind('\n', pdf.find(b)), e = pdf.find('\n', pdf.find(b));
    const std::string zeile = pdf.substr(a == std::string::npos ? 0 : a + 1, e - (a == std::string::npos ? 0 : a + 1));
    EXPECT_EQ(zeile.find(" 0,00"), std::string::npos) << zeile << "\n" << pdf;
  }
  // The administrators' group sees the locked cost centre; "J" lists the
  // line without a cost centre too.
  const auto a = lauf("01", kListe, "2024/03", "CP_SBGruppe := 'A'", "2024/02", -5, "J");
  EXPECT_EQ(a.size(), z.size() + 2) << alle(a);
  EXPECT_NE(alle(a).find("4930 400 - -40.00"), std::string::npos) << alle(a);
  EXPECT_NE(alle(a).find("4930 - - -30.00"), std::string::npos) << alle(a);
}

// hledger's balance per account of the same journal lines (each cost-centre
// account's side net of the tax on that side, the debit side negative, the
// lines without cost centre and the locked one left out) against the sums
// of the list's rows per account.
TEST_F(KstListe, TheTotalsPerAccountAreHledgersBalances) {
  const auto z = lauf("03", kListe, "2024/03", "CP_SBGruppe := 'M'");
  std::string journal, summen;
  for (const Buchung& b : kListe) {
    if (std::string(b.kst).empty() || std::string(b.kst) == "400") continue;
    const std::set<std::string> kst = {"4930", "4120"};
    journal += std::string("2024-03-15 ") + b.beleg + "\n";
    for (const auto& [konto, seite] : {std::pair<std::string, char>{b.soll, 'S'}, {b.haben, 'H'}}) {
      if (!kst.count(konto)) continue;
      const double st = std::string(b.stSH) == std::string(1, seite) ? b.steuer : 0;
      journal += "    " + konto + "  " + zahl(seite == 'S' ? -(b.betrag - st) : b.betrag - st) + "\n";
    }
    journal += "    rest\n\n";
  }
  os::test::writeFile(path("kst.journal").string(), journal);
  const std::string hl = os::test::shellOutput("hledger -f '" + path("kst.journal").string() +
                                               "' bal -N --flat -O csv not:rest 2>&1");
  std::map<std::string, double> liste;
  for (const auto& l : z) {
    std::istringstream in(l);
    std::string konto, kst, gruppe, betrag;
    in >> konto >> kst >> gruppe >> betrag;
    liste[konto] += std::stod(betrag);
  }
  std::string soll;
  for (const auto& [k, v] : liste) soll += "\"" + k + "\",\"" + zahl(v) + "\"\n";
  std::string ist;
  std::istringstream in(hl);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("\"account\"", 0) != 0) ist += l + "\n";
  EXPECT_EQ(ist, soll) << hl << alle(z) << journal;
  EXPECT_EQ(liste.size(), 2u) << alle(z);
}

TEST_F(KstListe, EscapeRemembersNothingAndConfirmingWritesTheSelection) {
  // (the virtual clock: the memory's "Letzte Aenderung" line names the time,
  // which must not move between the two reads compared below)
  std::vector<std::string> t = {"GuiTestClock(36000)"};
  for (const Buchung& b : kListe) t.push_back(buchung(b));
  t.push_back(kStammCodes);
  t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
              "CHR(10)), 'QXLISTEKST.DBI'), INIWrite(INIRead('QXLISTEKST.DBI'), '', .T.)");
  t.push_back("nKSTWahl := -5, cKSTNr := '02', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), "
              "GuiTestScript({27}), ListeKST_Druck(), INIWrite(INIRead('QXLISTEKST.DBI'), '', .T.)");
  t.push_back("FILE(cQXTemp + 'KST.DBF')");
  t.push_back("cKSTAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck(), "
              "aD := INIRead('QXLISTEKST.DBI'), INIFindOhne(aD, 'WERTE', 'KONSOLDIERT') + '|' + "
              "INIFind(aD, 'WERTE', 'SPALTE-PERIODE-VON') + '|' + INIFind(aD, 'WERTE', 'SPALTE-PERIODE-BIS') + '|' + "
              "INIFind(aD, 'WERTE', 'SPALTE-PERIODE2-VON') + '|' + INIFind(aD, 'WERTE', 'SPALTE-PERIODE2-BIS') + '|' + "
              "VALTYPE(INIFind(aD, 'WERTE', 'LEERE-KST-02')) + '|' + VALTYPE(INIFind(aD, 'WERTE', 'LEERE-KST-01'))");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 4], l[n - 3]) << output_;
  EXPECT_EQ(l[n - 2], ".f.") << output_;
  // The second range defaults to the register's latest period (2025/01).
  EXPECT_EQ(l[n - 1], "\"{}|2024/03|2024/03|2025/01|2025/01|C|C\"") << output_;
  // Kind 2: one row per group and cost centre with the sum, the first
  // booking's voucher and text (the transfer on 200 adds -50 and +50).
  const auto z = zeilen(path("QX5/TEMP/KST.DBF").string());
  EXPECT_EQ(alle(z),
            "4930 100 - -279.00 0.00 77.72 | Verwaltung Büro | Buero\n"
            "4930 200 - -40.00 0.00 11.14 | Vertrieb Innendienst | Umlage/ 40.00% von -100.00\n"
            "4930 400 - -40.00 0.00 11.14 | Geschäftsleitung | Gesperrt\n")
      << output_;
}

// Range 2 (2024/02) of the two-range variants: 100 has a row in range 1,
// 300 has none.
const Buchung kFebruar[] = {
    {"202402", "4930", "70000", 200, "", 0, "100", "", "ER-F1", "Februar"},
    {"202402", "4930", "70000", 10, "", 0, "300", "", "ER-F2", "Nur Februar"},
};

TEST_F(KstListe, TheSecondRangeAddsToTheFirstRowOfItsKeyOrAppendsOne) {
  std::vector<Buchung> b = kListe;
  b.insert(b.end(), std::begin(kFebruar), std::end(kFebruar));
  const std::string erwartet =
      "4930 100 - -100.00 -200.00 31.35 | Verwaltung Büro | Buero\n"
      "4930 100 - -119.00 0.00 37.30 | Verwaltung Büro | Steuer Haben\n"
      "4930 100 - -60.00 0.00 18.81 | Verwaltung Büro | Umlage/ 60.00% von -100.00\n"
      "4930 200 VERTRIEB -40.00 0.00 12.54 | Vertrieb Innendienst | Umlage/ 40.00% von -100.00\n"
      "4120 200 VERTRIEB -50.00 0.00 15.67 | Vertrieb Innendienst | Umbuchung\n"
      "4930 200 VERTRIEB 50.00 0.00 -15.67 | Vertrieb Innendienst | Umbuchung\n"
      "4930 300 - 0.00 -10.00 0.00 | Vertrieb Außendienst | Nur Februar\n";
  EXPECT_EQ(alle(lauf("07", b, "2024/03", "CP_SBGruppe := 'M'")), erwartet) << output_;
  const std::string pdf =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/KST.PDF").string() + "' - 2>&1");
  EXPECT_NE(pdf.find("Vergleich 2024/02-2024/02"), std::string::npos) << pdf;
  // Variant 06 of list kind 1: its second pass goes the same way, never onto
  // whatever row ZWIWERTE stood on.
  EXPECT_EQ(alle(lauf("06", b, "2024/03",
                      "CP_SBGruppe := 'M', aKSTINI := INIRead('[KST-06]' + CHR(13) + CHR(10) + 'NAME = \"Zwei\"' + "
                      "CHR(13) + CHR(10) + 'ART = 1' + CHR(13) + CHR(10))")),
            erwartet)
      << output_;
}

TEST_F(KstListe, SplitSharesKeepTheCentAndASplitCentreWithoutKeysKeepsItsRecord) {
  const std::vector<Buchung> b = {
      {"202403", "4930", "70000", 0.01, "", 0, "950", "", "ER-5", "Halbe"},
      {"202403", "4930", "70000", 25, "", 0, "910", "", "ER-6", "Ohne Schluessel"},
  };
  EXPECT_EQ(alle(lauf("01", b)),
            "4930 100 - -0.01 0.00 0.04 | Verwaltung Büro | Halbe/ 50.00% von -0.01\n"
            "4930 200 VERTRIEB 0.00 0.00 0.00 | Vertrieb Innendienst | Halbe/ 50.00% von -0.01\n"
            "4930 910 VERW -25.00 0.00 99.96 | Umlage ohne Schluessel | Ohne Schluessel\n")
      << output_;
}

TEST_F(KstListe, CostUnitsOfTenCharactersKeepTheirWholeNumber) {
  const std::vector<Buchung> b = {
      {"202403", "4930", "70000", 80, "", 0, "100", "PROJ-12345", "ER-7", "Langer Traeger"},
      {"202403", "4930", "70000", 70, "", 0, "100", "P-1000", "ER-8", "Messe"},
      {"202403", "4930", "70000", 60, "", 0, "", "P-1000", "ER-9", "Ohne KST"},
      {"202403", "4930", "70000", 50, "", 0, "100", "", "ER-10", "Ohne Traeger"},
  };
  EXPECT_EQ(alle(lauf("08", b)),
            "4930 PROJ-12345 - -80.00 0.00 53.33 |  | Langer Traeger\n"
            "4930 P-1000 - -70.00 0.00 46.67 | Projekt Messe 2024 | Messe\n")
      << output_;
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c \"from dbfread import DBF; print([f.length for f in DBF('" +
                                  path("QX5/TEMP/KST.DBF").string() + "').fields if f.name == 'KST'])\""),
            "[10]\n");
}

TEST_F(KstListe, TheStoredCompanyListIsTakenOnlyAsNumbers) {
  // An expression standing as KONSOLDIERT is not run: the run lists the
  // current company alone.
  std::vector<std::string> t;
  for (const Buchung& b : kListe) t.push_back(buchung(b));
  t.push_back(kStammCodes);
  t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
              "CHR(10) + 'KONSOLDIERT = (cBoese := \"ja\", {1, 1})' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI')");
  t.push_back("nKSTWahl := -5, cKSTNr := '02', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), "
              "cKSTAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck(), TYPE('cBoese')");
  // A literal list: companies 1 and 2 (which has no period in range).
  t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
              "CHR(10) + 'KONSOLDIERT = {1, 2}' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI')");
  t.push_back("GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck(), cKSTZeilen := '', "
              "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KST', 'ZW', .T.), ZW->(DBEVAL({|| cKSTZeilen += "
              "TRIM(KST) + ' ' + LTRIM(STR(BETRAG, 12, 2)) + ';'})), ZW->(DBCLOSEAREA()), cKSTZeilen");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 3], "\"U\"") << output_;
  EXPECT_EQ(l.back(), "\"100 -279.00;200 -40.00;400 -40.00;\"") << output_;
  // Company 2's folder moved away: the log entry, shown in the display box
  // (the error channel headless).
  std::filesystem::remove_all(path("QX5/FIRMA2"));
  std::string mitFehlern;
  fibu::test::qxeval({t[t.size() - 2], "nKSTWahl := -5, cKSTNr := '02', cKSTAusgabe := 'DATEI', "
                      "aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI')",
                      t.back()},
                     mitFehlern, {.mitFehlern = true});
  EXPECT_NE(mitFehlern.find("Firmenverzeichnis " + path("QX5/FIRMA2").string() + " fehlt, Nordlicht Handel AG uebergangen"),
            std::string::npos)
      << mitFehlern;
}

TEST_F(KstListe, TheSpreadsheetOfKindFourSumsEachAccount) {
  const auto z = lauf("04", kListe, "2024/03", "CP_SBGruppe := 'M'", "2024/02", -3);
  EXPECT_EQ(alle(zeilen(path("QX5/TEMP/KST.DBF").string())),
            "4930 100 - -279.00 0.00 87.46 | Verwaltung Büro | Buero\n"
            "4930 200 VERTRIEB 10.00 0.00 -3.13 | Vertrieb Innendienst | Umlage/ 40.00% von -100.00\n"
            "4120 200 VERTRIEB -50.00 0.00 15.67 | Vertrieb Innendienst | Umbuchung\n")
      << output_;
  const std::string daten = os::test::shellOutput(
      "/usr/bin/python3 -c \"from dbfread import DBF\nfor r in DBF('" + path("QX5/TEMP/KSTXLS/KSTEXC.DBF").string() +
      "', encoding='cp850'): print(r['KONTONR'].strip() or '-', r['KST'].strip() or '-', r['KSTBEZ'].strip() or '-', "
      "'%.2f' % (r['BETRAG'] or 0))\" 2>&1");
  EXPECT_EQ(daten,
            "- - - 0.00\n"
            "4120 200 Vertrieb Innendienst -50.00\n"
            "- SUMME 4120 0.00\n"
            "4930 100 Verwaltung Büro -279.00\n"
            "4930 200 Vertrieb Innendienst 10.00\n"
            "- SUMME 4930 0.00\n");
  const std::string script = os::test::readFile(path("QX5/TEMP/KSTXLS/KST.QXS"));
  EXPECT_NE(script.find("RANGE {\"E4\",\"VALUE\",\"=TEILERGEBNIS(9;E3:E3)\"}"), std::string::npos) << script;
  EXPECT_NE(script.find("RANGE {\"E7\",\"VALUE\",\"=TEILERGEBNIS(9;E5:E6)\"}"), std::string::npos) << script;
  EXPECT_NE(script.find("RANGE {\"E9\",\"VALUE\",\"=TEILERGEBNIS(9;E3:E7)\"}"), std::string::npos) << script;
}

TEST_F(KstListe, MissingDefinitionsAreNamed) {
  std::filesystem::remove(path("QX5/FIRMA1/QXEXCEL_KST.INI"));
  lauf("04", kListe, "2024/03", "", "2024/02", -3);
  EXPECT_NE(output_.find("QXEXCEL_KST.INI fehlt ! "), std::string::npos) << output_;
  std::filesystem::remove(path("QX5/FIRMA1/QXLISTEKST.INI"));
  eval({"QxListeKST()", "GuiTestLog()"});
  EXPECT_NE(output_.find("QXListeKST.INI  fehlt/falsch"), std::string::npos) << output_;
}

TEST(KstAnteile, EachShareToTheCentTheLastTakesTheRestOfAWholeSplit) {
  struct Fall {
    double betrag;
    std::vector<double> prozente, anteile;
  };
  const Fall faelle[] = {
      {-100, {60, 40}, {-60, -40}},
      {0.01, {50, 50}, {0.01, 0.00}},
      {10, {33.33, 33.33, 33.34}, {3.33, 3.33, 3.34}},
      {100, {50, 30}, {50, 30}},
      {0.05, {50, 30}, {0.03, 0.02}},
      {-33.33, {60, 40}, {-20.00, -13.33}},
  };
  for (const Fall& f : faelle) {
    const auto a = kstAnteile(f.betrag, f.prozente);
    ASSERT_EQ(a.size(), f.anteile.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], f.anteile[i], 1e-9) << f.betrag << " " << i;
  }
}

TEST(KstKonsoldiert, OnlyALiteralListOfWholeNumbers) {
  const std::pair<const char*, const char*> faelle[] = {
      {"{1, 3}", "1,3"}, {"{}", ""}, {"  { 2 } ", "2"}, {"{1.5}", nullptr}, {"{'a'}", nullptr},
      {"{1,}", nullptr}, {"(x := 1, {1})", nullptr}, {"{1}+{2}", nullptr}, {"FERASE('a')", nullptr}, {"", nullptr},
  };
  for (const auto& [roh, erwartet] : faelle) {
    const auto v = kstKonsoldiert(roh);
    if (!erwartet) {
      EXPECT_FALSE(v) << roh;
      continue;
    }
    ASSERT_TRUE(v && v->isArray()) << roh;
    std::string s;
    for (const auto& e : v->arr().items) s += (s.empty() ? "" : ",") + std::to_string(e.asInt());
    EXPECT_EQ(s, erwartet) << roh;
  }
}

TEST_F(KstListe, TheEntryOffersTheVariantsUpToTheFirstGapAndEachGetsItsMask) {
  // 01, 02 and 04 named, 03 not: two rows.  Row 2 prints: the list's mask
  // of one range opens (Esc there, Esc in the form).
  os::test::writeFile(path("QX5/FIRMA1/QXLISTEKST.INI").string(),
                      "[KST-01]\r\nNAME = \"Eins\"\r\nART = 1\r\n[KST-02]\r\nNAME = \"Zwei\"\r\nART = 2\r\n"
                      "[KST-03]\r\nART = 3\r\n[KST-04]\r\nNAME = \"Vier\"\r\nART = 4\r\n");
  auto l = eval({"aZeilen := {}",
                 "GuiTestScript({{'EVAL', 'AADD(aZeilen, cTitel), AADD(aZeilen, nMax)'}, 65576, 65576, 13, "
                 "{'EVAL', 'AADD(aZeilen, cKSTNr), AADD(aZeilen, nKSTWahl), AADD(aZeilen, nKSTArt)'}, 27, 27})",
                 "QxListeKST()", "aZeilen", "GuiTestLog()", "FILE(cQXTemp + 'KST.DBF')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"Kostenstellen / Kostenarten\",2,\"02\",-5,2}") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"Kostenstellen / Kostenarten\",\"Kostenstellen\"}") << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
}

TEST_F(KstListe, TwoRangesAndCostUnitsHaveMasksOfTheirOwn) {
  // The mask of each variant by a field only it has.
  for (const auto& [nr, feld] : {std::pair<const char*, const char*>{"07", "Vergleich von"}, {"08", "von"},
                                  {"05", "Kostenstelle von"}}) {
    const auto l = eval({std::string("nKSTWahl := -5, cKSTNr := '") + nr +
                         "', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), cD := '', "
                         "GuiTestScript({{'EVAL', 'cD := GuiTestDump()'}, 27}), ListeKST_Druck(), cD"});
    ASSERT_GE(l.size(), 1u) << output_;
    EXPECT_NE(output_.find(feld), std::string::npos) << nr << " " << output_;
    EXPECT_EQ(output_.find("Vergleich von") != std::string::npos, std::string(nr) == "07") << nr << " " << output_;
    EXPECT_EQ(output_.find("Kostentr") != std::string::npos, std::string(nr) == "08") << nr << " " << output_;
  }
}

// The selection's edges through the run's arguments (account range,
// cost-centre range, companies, periods, list kind, second range).
TEST_F(KstListe, RangesPrefixesPeriodDefaultsAndTheShareCap) {
  const std::vector<Buchung> b = {
      {"202403", "4930", "70000", 100, "", 0, "100", "", "ER-11", "Aufwand"},
      {"202403", "1200", "4930", 99.99, "", 0, "200", "", "KA-11", "Erstattung"},
      {"202403", "4120", "1200", 5, "", 0, "300", "", "KA-12", "Gehalt"},
  };
  auto texte = [&](const std::string& argumente, bool buchen) {
    std::vector<std::string> t;
    if (buchen)
      for (const Buchung& x : b) t.push_back(buchung(x));
    if (buchen) t.push_back(kStammCodes);
    t.push_back("FERASE('QXLISTEKST.DBI'), nKSTWahl := -5, cKSTNr := '03', cKSTAusgabe := 'DATEI', "
                "aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), "
                "GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck(" + argumente + ")");
    return t;
  };
  struct Fall {
    const char* argumente;
    const char* zeilen;
  } faelle[] = {
      // 4930 to nothing: exactly 4930; the shares of a total of -0.01
      // are 1000 % and more, so none is written.
      {"'4930   ', , , , , '2024/03', '2024/03'",
       "4930 100 - -100.00 0.00 0.00 | Verwaltung Büro | Aufwand\n"
       "4930 200 - 99.99 0.00 0.00 | Vertrieb Innendienst | Erstattung\n"},
      // A trimmed upper bound acts as a prefix: 4930 to "49".
      {"'4930', '49', , , , '2024/03', '2024/03'",
       "4930 100 - -100.00 0.00 0.00 | Verwaltung Büro | Aufwand\n"
       "4930 200 - 99.99 0.00 0.00 | Vertrieb Innendienst | Erstattung\n"},
      // Cost centres 200 to 300 of all accounts.
      {", , '200', '300', , '2024/03', '2024/03'",
       "4930 200 - 99.99 0.00 105.26 | Vertrieb Innendienst | Erstattung\n"
       "4120 300 - -5.00 0.00 -5.26 | Vertrieb Außendienst | Gehalt\n"},
      // No end period: the start period alone.
      {", , , , , '2024/03'",
       "4930 100 - -100.00 0.00 0.00 | Verwaltung Büro | Aufwand\n"
       "4930 200 - 99.99 0.00 0.00 | Vertrieb Innendienst | Erstattung\n"
       "4120 300 - -5.00 0.00 99.80 | Vertrieb Außendienst | Gehalt\n"},
      // A period without "/" is the register's latest (2025/01): nothing.
      {", , , , , '202403', '202403'", ""},
  };
  bool erster = true;
  for (const Fall& f : faelle) {
    eval(texte(f.argumente, erster));
    erster = false;
    EXPECT_EQ(alle(zeilen(path("QX5/TEMP/KST.DBF").string())), f.zeilen) << f.argumente << "\n" << output_;
  }
}

// The spreadsheet's data table of each list kind (marker and name columns
// and the amount) and the start rows its sum templates got.
TEST_F(KstListe, TheSpreadsheetOfEachKindHasItsSumRowsAndStartRows) {
  const char* lesen =
      "from dbfread import DBF\nimport sys\nfor r in DBF(sys.argv[1], encoding='cp850'):\n"
      "    print('|'.join([(r.get('KONTONR') or '').strip(), (r.get('KST') or '').strip(), "
      "(r.get('KONTOBEZ') or r.get('KSTBEZ') or '').strip(), '%.2f' % (r.get('BETRAG') or 0), "
      "'%.2f' % (r.get('SALDO') or 0)]))\n";
  os::test::writeFile(path("excel.py").string(), lesen);
  struct Fall {
    const char* nr;
    const char* daten;
    std::vector<const char*> summen;  // the SUMME lines' start rows, in order
  } faelle[] = {
      {"01",
       "|||0.00|0.00\n4930|100|Bürobedarf|-100.00|0.00\n4930|100|Bürobedarf|-119.00|0.00\n"
       "4930|100|Bürobedarf|-60.00|0.00\nSUMME|||0.00|0.00\nSUMME||Gruppe|0.00|0.00\n"
       "4120|200|Gehälter|-50.00|0.00\n4930|200|Bürobedarf|-40.00|0.00\n4930|200|Bürobedarf|50.00|0.00\n"
       "SUMME|||0.00|0.00\nSUMME||Gruppe VERTRIE|0.00|0.00\n",
       {"I3:I5", "I3:I6", "I7:I10", "I8:I11"}},
      {"02", "|||0.00|0.00\n|100|Verwaltung Büro|-279.00|0.00\n|SUMME|Gruppe|0.00|0.00\n"
             "|200|Vertrieb Innendienst|-40.00|0.00\n|SUMME|Gruppe VERTRIE|0.00|0.00\n",
       {"E3:E3", "E5:E5"}},
      {"03",
       "|||0.00|0.00\n4930|100|Bürobedarf|-279.00|0.00\nSUMME||100|0.00|0.00\nSUMME||Gruppe|0.00|0.00\n"
       "4120|200|Gehälter|-50.00|0.00\n4930|200|Bürobedarf|10.00|0.00\nSUMME||200|0.00|0.00\n"
       "SUMME||Gruppe VERTRIE|0.00|0.00\n",
       {"F3:F3", "F3:F4", "F5:F7", "F6:F8"}},
      // Two ranges: the column SALDO beside the kind's columns.
      {"07",
       "|||0.00|0.00\n4930|100|Bürobedarf|-100.00|-200.00\n4930|100|Bürobedarf|-119.00|0.00\n"
       "4930|100|Bürobedarf|-60.00|0.00\nSUMME|||0.00|0.00\n4930|300|Bürobedarf|0.00|-10.00\n"
       "SUMME|||0.00|0.00\nSUMME||Gruppe|0.00|0.00\n4120|200|Gehälter|-50.00|0.00\n"
       "4930|200|Bürobedarf|-40.00|0.00\n4930|200|Bürobedarf|50.00|0.00\nSUMME|||0.00|0.00\n"
       "SUMME||Gruppe VERTRIE|0.00|0.00\n",
       {"I3:I5", "I7:I7", "I3:I8", "I9:I12", "I10:I13"}},
  };
  std::vector<Buchung> b = kListe;
  b.insert(b.end(), std::begin(kFebruar), std::end(kFebruar));
  for (const Fall& f : faelle) {
    lauf(f.nr, b, "2024/03", "CP_SBGruppe := 'M'", "2024/02", -3);
    EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 '" + path("excel.py").string() + "' '" +
                                    path("QX5/TEMP/KSTXLS/KSTEXC.DBF").string() + "' 2>&1"),
              f.daten)
        << f.nr << output_;
    const std::string script = os::test::readFile(path("QX5/TEMP/KSTXLS/KST.QXS"));
    std::vector<std::string> bloecke;
    for (std::size_t p = 0; (p = script.find("=TEILERGEBNIS(9;", p)) != std::string::npos; ++p) {
      const std::size_t s = p + 16;
      bloecke.push_back(script.substr(s, script.find(')', s) - s));
    }
    ASSERT_FALSE(bloecke.empty()) << script;
    // The last is the total, from row 3.
    EXPECT_EQ(bloecke.back().substr(1, 2), "3:") << f.nr << script;
    bloecke.pop_back();
    EXPECT_EQ(bloecke, std::vector<std::string>(f.summen.begin(), f.summen.end())) << f.nr << script;
  }
}

// The demo definition run by the spreadsheet interpreter in process and
// saved as CSV: each sum row's value is its block's amounts without the sum
// rows inside it, the total all rows (German decimal comma).
TEST_F(KstListe, TheSpreadsheetsSumRowsAddTheirBlocksOnce) {
  const std::filesystem::path ini = path("QX5/FIRMA1/QXEXCEL_KST.INI");
  std::string def = os::test::readFile(ini);
  for (std::size_t p; (p = def.find("KST.XLSX")) != std::string::npos;) def.replace(p, 8, "KST.CSV");
  std::filesystem::remove(ini);
  os::test::writeFile(ini.string(), def);
  lauf("01", kListe, "2024/03", "CP_SBGruppe := 'M', aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON')",
       "2024/02", -3);
  const std::string csv = os::test::readFile(path("QX5/TEMP/KSTXLS/KST.CSV"));
  // The booking texts hold line feeds, so the rows come through python's
  // reader of the format, one line per row.
  os::test::writeFile(path("zeilen_csv.py").string(),
                      "import csv, sys\nfor r in csv.reader(open(sys.argv[1], encoding='latin-1', newline=''), "
                      "delimiter=';'):\n    print(chr(9).join(r).replace(chr(10), '/'))\n");
  std::vector<std::vector<std::string>> zeilen;
  const std::string roh = os::test::shellOutput("/usr/bin/python3 '" + path("zeilen_csv.py").string() + "' '" +
                                                path("QX5/TEMP/KSTXLS/KST.CSV").string() + "' 2>&1");
  std::istringstream in(roh);
  for (std::string z; std::getline(in, z);) {
    std::vector<std::string> felder;
    std::istringstream f(z);
    for (std::string x; std::getline(f, x, '\t');) felder.push_back(x);
    zeilen.push_back(felder);
  }
  auto zelle = [&](std::size_t r, std::size_t c) {
    return r <= zeilen.size() && c <= zeilen[r - 1].size() ? zeilen[r - 1][c - 1] : std::string("-");
  };
  // Rows 3-5 cost centre 100, 6 its sum, 7 the blank group's; 8-10 cost
  // centre 200, 11 its sum, 12 the group VERTRIEB's; the total in 14.
  const std::pair<int, const char*> summen[] = {{6, "-279"}, {7, "-279"}, {11, "-40"}, {12, "-40"}, {14, "-319"}};
  for (const auto& [r, wert] : summen) {
    EXPECT_EQ(zelle(static_cast<std::size_t>(r), 9), wert) << r << "\n" << roh;
  }
  EXPECT_EQ(zelle(6, 4), "SUMME") << csv;
  EXPECT_EQ(zelle(12, 5), "Gruppe VERTRIE") << csv;
  EXPECT_EQ(zelle(14, 8), "Gesamt") << csv;
}

}  // namespace
}  // namespace qx::fibu::listen
