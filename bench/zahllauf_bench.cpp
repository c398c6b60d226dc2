// The payment run's benchmarks, each a whole run of the demo's qxeval
// (headless) on a copy of the demo installation: the creditor proposal over
// 100,000 items, the direct-debit proposal over 100,000 items, the posting
// of 5,000 lines, the numbering of 10,000 lines, 100,000 amounts in words
// (in process), the DTAUS file of 10,000 positions, and the start of a
// creditor payment run over a work table of 10,000 payment
// lines, each a whole run of the demo's qxeval (headless) on a copy of the
// demo installation, as the clerk starts it from the booking mask: the bank
// chosen, the hint of the payments from before confirmed, the run's list
// left at once.  The start checks every line against its open item (10,000
// items of two demo creditors with bank details), stamps it with the run's
// bank, adds it to the totals, packs and indexes the table.
//   BM_Start:        qxeval starting and ending, the cost in every figure;
//   BM_Start10000:   the whole start; the run fails unless the total of the
//                    lines is the one written and no line was removed.
// Every iteration starts from the company as it was made (copied back,
// not timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 10000;

double betrag(int i) { return 10.0 + i % 50 + (i % 7) * 0.01; }
const char* konto(int i) { return i % 2 ? "70001" : "70000"; }

// n creditor items of two payees and their payment lines in ZWIKZ; the
// sum of the lines.  zumBuchen: the lines carry their document, bank and
// payment number, and the items the clerk's hold, as a posting needs.
double anlegen(int n, const std::string& praefix, const std::string& periode, bool zumBuchen) {
  const std::string d = "R:\\QX5\\FIRMA1\\";
  qx::benchutil::oeffneTabelle(d, "QXRECH", "R", false);
  table::WorkArea* r = table::areaByAlias("R");
  const std::uint32_t erster = r->lastRec() + 1;
  for (int i = 0; i < n; ++i) {
    r->append(false);
    r->put("ART", Value("K"));
    r->put("FART", Value("R"));
    r->put("NUMMER", Value(praefix + std::to_string(10000 + i)));
    r->put("KONTONR", Value(konto(i)));
    r->put("BETRAG", Value(betrag(i)));
    r->put("FRIST", Value("20250115"));
    r->put("PERIODE", Value(periode));
    if (zumBuchen) r->put("RSACHBE", Value("001"));
  }
  r->commit();
  table::closeArea();
  table::createTable(d + "ZWIKZ.DBF", qx::fibu::tabelle("QXSZAHL")->felder);
  table::WorkArea* z = table::useArea(true, "DBFNTX", d + "ZWIKZ.DBF", "Z", false);
  double summe = 0;
  for (int i = 0; i < n; ++i) {
    z->append(false);
    char nr[16];
    std::snprintf(nr, sizeof nr, "%6u", erster + i);
    z->put("SATZNR", Value(std::string(nr)));
    z->put("KONTONR", Value(konto(i)));
    z->put("RECHART", Value("K"));
    z->put("ZAHLUNG", Value(betrag(i)));
    if (zumBuchen) {
      z->put("RECH_NR", Value(praefix + std::to_string(10000 + i)));
      z->put("BANK_KTO", Value("1200"));
      z->put("UML_KTO", Value("1360"));
      std::snprintf(nr, sizeof nr, "%012d", i + 1);
      z->put("LFDNR", Value(std::string(nr)));
    }
    summe += betrag(i);
  }
  z->commit();
  table::closeArea();
  return summe;
}

struct Installation {
  qx::benchutil::DemoKopie demo{"qxzahllaufbench", true};
  bool ok = false;
  double summe = 0;

  Installation() {
    if (!demo.ok()) return;
    summe = anlegen(kZeilen, "ZL-", "202501", false);
    demo.firmaSichern();
    ok = lauf({"1"});
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation in;
  return in;
}

// The posting of 5,000 lines (two payees, every line its own payment
// number, no second transit account) in period 2024/03: each line one
// unit of offset-free payment, history line, item settled and archived,
// copy in QXUML.
constexpr int kBuchZeilen = 5000;

struct BuchInstallation {
  qx::benchutil::DemoKopie demo{"qxzahlbuchbench", true};
  bool ok = false;

  BuchInstallation() {
    if (!demo.ok()) return;
    anlegen(kBuchZeilen, "ZB-", "202403", true);
    demo.firmaSichern();
    ok = lauf({"1"});
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

BuchInstallation& buchInstallation() {
  static BuchInstallation in;
  return in;
}

void BM_Buchen5000(benchmark::State& state) {
  BuchInstallation& in = buchInstallation();
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'SZAHL', .F.), "
      "ORDCREATE('R:\\QX5\\FIRMA1\\ZWIKZ.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.03.2024', "
      "cPeriode := '202403', cBuchArt := 'KZ', cBelNr := SPACE(15), cBelDat := '20240315', cStSH := ' ', "
      "cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', "
      "cSperre := '', OPENPERIODE(2024, 3), cRechArt := 'K', cRechFArt := 'R', cBank := '1200   ', "
      "cUmlauf := '1360   ', cUmlauf2 := SPACE(7), cDruckArt := 'D', cVerband := '   ', CP_FWR := 1, "
      "cFKode := '   ', cDatei := 'R:\\QX5\\FIRMA1\\ZWIKZ', nGesZahl := 0, nFwGesZahl := 0",
      "GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Verbuchen()",
      "IF(SZAHL->(LASTREC()) == 0, 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the posting failed or left lines");
  state.SetItemsProcessed(state.iterations() * kBuchZeilen);
}
// The creditor proposal over 100,000 open items of two creditors, one in
// ten due by the limit: every item walked once by the scan and once by its
// account's value, 10,000 lines written.
constexpr int kVorschlagPosten = 100000;

// The proposals' company: 100,000 open items of two accounts, one in ten
// due by the limit, and an empty work table.  Creditor invoices for the
// creditor proposal (ZWIKZ); for the direct-debit proposal (ZWILD) debtor
// invoices with direct-debit terms (LS2) and a one-time address.
struct VorschlagInstallation {
  qx::benchutil::DemoKopie demo;
  bool ok = false;

  VorschlagInstallation(const char* name, bool lastschrift) : demo{name, true} {
    if (!demo.ok()) return;
    const std::string d = "R:\\QX5\\FIRMA1\\";
    qx::benchutil::oeffneTabelle(d, "QXRECH", "R", false);
    table::WorkArea* r = table::areaByAlias("R");
    for (int i = 0; i < kVorschlagPosten; ++i) {
      r->append(false);
      r->put("ART", Value(lastschrift ? "D" : "K"));
      r->put("FART", Value("R"));
      r->put("NUMMER", Value((lastschrift ? "LV-" : "ZV-") + std::to_string(100000 + i)));
      r->put("KONTONR", Value(lastschrift ? (i % 2 ? "10001" : "10000") : konto(i)));
      r->put("BETRAG", Value(betrag(i)));
      r->put("FRIST", Value(i % 10 == 0 ? "20250115" : "20250415"));
      if (lastschrift) {
        r->put("ZKODE", Value("LS2"));
        r->put("SAMMKENN", Value("S1"));
      }
    }
    r->commit();
    table::closeArea();
    table::createTable(d + (lastschrift ? "ZWILD.DBF" : "ZWIKZ.DBF"), qx::fibu::tabelle("QXSZAHL")->felder);
    demo.firmaSichern();
    ok = lauf({"1"});
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

// The total of the bench's items the creditor proposal must pay (every
// tenth item due by the limit; the demo's own due items come beside them),
// as text: bench/zahllauf_peers.py checks SQLite's work table against the
// same figure.
std::string vorschlagSumme() {
  double s = 0;
  for (int i = 0; i < kVorschlagPosten; i += 10) s += betrag(i);
  char t[32];
  std::snprintf(t, sizeof t, "%.2f", s);
  return t;
}

// QX_BENCH_ERGEBNIS=<folder>: the last run's work table and open items
// copied there, to compare the results of two builds (dbfread).
void ergebnisKopieren(const VorschlagInstallation& in, const char* arbeitsTabelle) {
  const char* ziel = std::getenv("QX_BENCH_ERGEBNIS");
  if (!ziel || !*ziel || !in.ok) return;
  namespace fs = std::filesystem;
  fs::create_directories(ziel);
  for (const char* t : {arbeitsTabelle, "QXRECH.DBF"})
    fs::copy_file(in.demo.firma() / t, fs::path(ziel) / t, fs::copy_options::overwrite_existing);
}

void BM_KzAuto100000(benchmark::State& state) {
  static VorschlagInstallation in("qxzahlvorschlagbench", false);
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'SZAHL', .F.), "
      "ORDCREATE('R:\\QX5\\FIRMA1\\ZWIKZ.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
      "cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', CP_FWR := 1, cDruckArt := 'S', cBank := '1200   ', "
      "cUmlauf := '1360   ', cVerband := '   ', tfVerband := .F., nGesZahl := 0, nFwGesZahl := 0, cKtoFilter := '', "
      "cAZVZahlung := '', cISOLandCode := 'DE', cDatei := 'R:\\QX5\\FIRMA1\\ZWIKZ'",
      "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      "nN := 0, nS := 0, nG := 0, SZAHL->(DBEVAL({|| nG += ZAHLUNG, IF(LEFT(RECH_NR, 3) == 'ZV-', (nN++, nS += ZAHLUNG), "
      "nil)})), IF(nN == " + std::to_string(kVorschlagPosten / 10) + " .AND. STR(nS, 14, 2) == STR(" + vorschlagSumme() +
          ", 14, 2) .AND. STR(nGesZahl, 14, 2) == STR(nG, 14, 2), 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the proposal failed or its lines or total are not the due items'");
  state.SetItemsProcessed(state.iterations() * kVorschlagPosten);
  ergebnisKopieren(in, "ZWIKZ.DBF");
}
BENCHMARK(BM_KzAuto100000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK(BM_Buchen5000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The direct-debit proposal over 100,000 open debtor invoices of two
// debtors, one in ten due by the limit: every item walked by the scan,
// 10,000 lines written, then the second pass over the accounts.
void BM_LastAuto100000(benchmark::State& state) {
  static VorschlagInstallation in("qxzahllastbench", true);
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWILD.DBF', 'SZAHL', .F.), "
      "ORDCREATE('R:\\QX5\\FIRMA1\\ZWILD.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
      "cBelDat := '20250115', cBuchArt := 'LD', cRechArt := 'D', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
      "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', nGesZahl := 0, "
      "nFwGesZahl := 0, tfFactoring := .F., cFactoring := '', cDatei := 'R:\\QX5\\FIRMA1\\ZWILD'",
      "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), LAST_AUTO()",
      "IF(SZAHL->(LASTREC()) >= " + std::to_string(kVorschlagPosten / 10) + ", 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the proposal failed or missed items");
  state.SetItemsProcessed(state.iterations() * kVorschlagPosten);
  ergebnisKopieren(in, "ZWILD.DBF");
}
BENCHMARK(BM_LastAuto100000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The numbering of the print over the start's 10,000 lines of two payees
// (print kind "D": the payees alternate, so every line its own number; the
// clerk types the last number 41), the bank's last number read and stored
// under its record's lock; the run fails unless the last line got
// its number.
void BM_Nummern10000(benchmark::State& state) {
  Installation& in = installation();
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'SZAHL', .F.), cp_sbnr := '001', "
      "cBank := '1200   ', nMaxScheckPos := 5, cVerband := '   ', cDruckArt := 'D', SZAHL->(DBGOTOP())",
      "GuiTestScript({'41', {'CLICK', 'Speichern'}}), KZ_Druck(28)",
      "IF(SZAHL->(DBGOBOTTOM(), !EMPTY(LFDNR)), 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the numbering failed or left lines without a number");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_Nummern10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Start10000(benchmark::State& state) {
  Installation& in = installation();
  char soll[32];
  std::snprintf(soll, sizeof soll, "%.2f", in.summe);
  const std::vector<std::string> texte = {
      "cp_sbnr := '001', cp_datum := '15.01.2025'",
      "GuiTestScript({13, 13, {'EVAL', \"QxStrfile(LTRIM(STR(nGesZahl, 14, 2)) + '/' + LTRIM(STR(SZAHL->(LASTREC()))), "
      "'R:\\\\QX5\\\\TEMP\\\\ZL.TXT', .F.)\"}, 27}), QxBuchKZ('KZ')",
      std::string("IF(QxMemoRead('R:\\QX5\\TEMP\\ZL.TXT') == '") + soll + "/" + std::to_string(kZeilen) + "', 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the start failed or lost lines");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_Start10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The DTAUS file of a run of 10,000 payees with 13 invoices each (130,000
// proposal lines): DTA_Erstellen as the carrier print calls it, the path
// confirmed in its mask, every line added to its position, 13 purpose lines
// per position packed into the C record's extension parts, the file
// written beside its name and put in place, then its cover sheet and the
// list of the 10,000 positions printed to PDF.  The run fails unless the
// file holds 10,000 C records of 640 characters between A and E.
constexpr int kDtaPositionen = 10000, kDtaZeilen = 13;

// A payment run's proposal for the benches below, on a copy of the demo:
// `zeilen` creditor invoices in QXRECH (numbers prefix + 100000 + i, on the
// account konto(i)) and as many proposal lines in the work table `zwi`
// paying each whole (with the invoice's number where mitNummer).
struct ZahlungInstallation {
  qx::benchutil::DemoKopie demo;
  bool ok = false;

  ZahlungInstallation(const char* name, const std::string& prefix, const std::string& zwi, int zeilen,
                        const std::function<std::string(int)>& konto, bool mitNummer)
      : demo{name, true} {
    if (!demo.ok()) return;
    const std::string d = "R:\\QX5\\FIRMA1\\";
    qx::benchutil::oeffneTabelle(d, "QXRECH", "R", false);
    table::WorkArea* r = table::areaByAlias("R");
    const std::uint32_t erster = r->lastRec() + 1;
    for (int i = 0; i < zeilen; ++i) {
      r->append(false);
      r->put("ART", Value("K"));
      r->put("FART", Value("R"));
      r->put("NUMMER", Value(prefix + std::to_string(100000 + i)));
      r->put("KONTONR", Value(konto(i)));
      r->put("BETRAG", Value(betrag(i)));
    }
    r->commit();
    table::closeArea();
    table::createTable(d + zwi, qx::fibu::tabelle("QXSZAHL")->felder);
    table::WorkArea* z = table::useArea(true, "DBFNTX", d + zwi, "Z", false);
    for (int i = 0; i < zeilen; ++i) {
      z->append(false);
      char nr[16];
      std::snprintf(nr, sizeof nr, "%6u", erster + i);
      z->put("SATZNR", Value(std::string(nr)));
      z->put("KONTONR", Value(konto(i)));
      if (mitNummer) z->put("RECH_NR", Value(prefix + std::to_string(100000 + i)));
      z->put("RECHART", Value("K"));
      z->put("ZAHLUNG", Value(betrag(i)));
    }
    z->commit();
    table::closeArea();
    demo.firmaSichern();
    ok = lauf({"1"});
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

struct DtaInstallation : ZahlungInstallation {
  DtaInstallation()
      : ZahlungInstallation("qxdtabench", "DT-", "ZWIKZ.DBF", kDtaPositionen * kDtaZeilen,
                              [](int i) { return std::to_string(8000000 + i / kDtaZeilen); }, false) {}
};

void BM_DtaErstellen10000(benchmark::State& state) {
  static DtaInstallation in;
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKZ.DBF', 'SZAHL', .F.), cp_datum := '15.01.2025', cp_para := '', "
      "cBuchArt := 'K', cZahlArt := 'KZ', cVerband := '   ', cBLZ := '37040044', cBKTO := '532013000', "
      "cInhaber := 'Demo GmbH', cMacroVZweck := \"''\", cMacroListeKZ := \"''\", cMacroListeZ := \"''\", "
      "cMacroListeSZ := \"''\", nAnzPos := 0, nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, nSumAnZahl := 0, "
      "tfDeckBlatt := .F., cVerKontoNr := '', cDTAAusgabe := 'DATEI', "
      "aDTAINI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEDTA.INI')",
      "GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()",
      "IF(QxfileSize('R:\\DTAUS0.DTA') == 256 + " + std::to_string(kDtaPositionen) + " * 640 .AND. nSumAnZahl == " +
          std::to_string(kDtaPositionen) + ", 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the file was not written whole");
  state.SetItemsProcessed(state.iterations() * kDtaPositionen);
}
BENCHMARK(BM_DtaErstellen10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The payment list of a run of 10,000 lines as a spreadsheet: QxListeKZ
// with the mask's Excel button, the lines of the demo's two payees each on
// an item of its own, the data table and script written and run by the
// in-process interpreter into KZ.XLSX (its box closed).  The run fails
// unless a workbook of the 10,000 rows' size (over 200 KB) was written.
constexpr int kListeZeilen = 10000;

struct ListeInstallation : ZahlungInstallation {
  ListeInstallation()
      : ZahlungInstallation("qxkzlistebench", "KL-", "ZWIKL.DBF", kListeZeilen,
                              [](int i) { return std::string(i % 2 ? "70001" : "70000"); }, true) {}
};

void BM_ListeKZExcel10000(benchmark::State& state) {
  static ListeInstallation in;
  const std::vector<std::string> texte = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\ZWIKL.DBF', 'SZAHL', .F.), cp_datum := '15.01.2025', cp_para := '', "
      "cListeKZAusgabe := 'DATEI', FERASE(cQXTemp + 'KZ.XLSX')",
      "GuiTestScript({{'CLICK', 'Excel'}, 13}), QxListeKZ()",
      "IF(QxfileSize(cQXTemp + 'KZ.XLSX') > 200000, 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the spreadsheet was not written");
  state.SetItemsProcessed(state.iterations() * kListeZeilen);
}
BENCHMARK(BM_ListeKZExcel10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 100,000 amounts in words as a cheque prints them (width 60), in process;
// the lengths are summed so that no call is left out.
void BM_Zwort100000(benchmark::State& state) {
  std::size_t laenge = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) laenge += qx::fibu::zahlmedien::zwort(i * 97.31, 60).size();
    benchmark::DoNotOptimize(laenge);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Zwort100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
