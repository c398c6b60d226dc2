// The VAT advance return, a whole run of the demo's qxeval (headless) on a
// copy of the demo company whose chart holds 2,000 general-ledger accounts
// and whose periods 2024/01 to 2024/12 hold 1,000,008 journal lines (83,334
// a period), each with its two cross-reference lines: revenue at 19 % on
// accounts 11000-11999 against expenses with input tax on 10000-10999.
//   BM_Start:    qxeval starting and ending, the cost in every figure;
//   BM_Jahr:     the return for 2024/01 to 2024/12: the mask saved as it
//                stands, ZWIWERTE computed over the twelve periods, the
//                position totals, no print (all marks "NEIN").
//   BM_ZM:       the EC sales list over the same journal, its positions
//                configured as 81 (so the 500,004 revenue bookings count):
//                the form, the compute mask saved, QXZMPOS and QXZMKOPF.
//   BM_Pruefung: in process, the filing stand-in wrapping a return's data
//                document of 30 boxes in its envelope and checking it
//                against the shipped schema.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/ust/elster_eric.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::laufMessen;
using qx::benchutil::periode2024;

constexpr int kPerioden = 12, kZeilen = 1000008, kKonten = 2000;

std::string konto(int i) { return std::to_string(10000 + i); }

struct Installation {
  qx::benchutil::DemoKopie demo{"qxuvabench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    const fs::path r = demo.wurzel();
    const std::string firma = "R:\\QX5\\FIRMA1\\";
    qx::benchutil::neueTabelle(firma, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
      a.put("KONTOBEZ", Value("Konto " + konto(i)));
      a.put("B_G", Value("G"));
    });
    const int jePeriode = kZeilen / kPerioden;
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = firma + periode2024(p) + "\\";
      qx::benchutil::legeTabellenAn(d, {"QXBUCH", "QXKTOSUM", "QXKTO_X"});
      fuelleTabelle(d, "QXBUCH", jePeriode, [&](table::WorkArea& a, int i) {
        const bool umsatz = i % 2 == 0;
        a.put("ART", Value("SA"));
        a.put("SACHBE", Value("001"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("BUCH_ART", Value("SA "));
        a.put("SOLL", Value(konto(i % 1000)));
        a.put("HABEN", Value(konto(1000 + i % 1000)));
        a.put("BETRAG", Value(119.0 + i % 7));
        a.put("ST_BETRAG", Value(19.0));
        a.put("ST_SCHL", Value(umsatz ? "3" : "9"));
        a.put("ST_SH", Value(umsatz ? "H" : "S"));
        a.put("BEL_NR", Value("B-" + std::to_string(i)));
        a.put("BEL_DAT", Value(periode2024(p) + "15"));
      });
      fuelleTabelle(d, "QXKTO_X", 2 * jePeriode, [&](table::WorkArea& a, int j) {
        const int i = j / 2;
        const bool soll = j % 2 == 0;
        a.put("KONTONR", Value(konto(soll ? i % 1000 : 1000 + i % 1000)));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("S_H", Value(soll ? "S" : "H"));
        a.put("ST_JN", Value("N"));
        a.put("SATZNR", Value(static_cast<long long>(i + 1)));
      });
    }
    // The installation's filing folder; the EC sales list counts the keys
    // of position 81.
    fs::copy(demo.demo() / "QX5/ELSTER", r / "QX5/ELSTER", fs::copy_options::recursive);
    {
      std::ifstream in(r / "QX5/ELSTER/INI/QXZM.INI", std::ios::binary);
      std::stringstream t;
      t << in.rdbuf();
      std::string ini = t.str();
      const std::size_t p = ini.find("UVA          = \"41,21\"");
      if (p != std::string::npos) ini.replace(p, 22, "UVA          = \"81\"   ");
      std::ofstream(r / "QX5/ELSTER/INI/QXZM.INI", std::ios::binary | std::ios::trunc) << ini;
    }
    ok = lauf({"1"});
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

// The year's return; the check reads ZWIWERTE afterwards: 1,000 rows (the
// tax side's line of every booking: 500 revenue and 500 expense accounts),
// and position 81 holds the revenue's net amounts.
void BM_Jahr(benchmark::State& state) {
  laufMessen(state, installation(),
             {"ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', "
              "'2024/01'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/12'), 'QXLISTEUVA.DBI'), "
              "aDruckListe := {'NEIN', 'NEIN', 'NEIN', 'NEIN'}, GuiTestScript({{'CLICK', 'Speichern'}}), "
              "ListeUVA(-5)",
              "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'UVA.DBF', 'U', .T.), nS := 0, "
              "U->(DBEVAL({|| nS += IIF(UVA_POS == '81', BETRAG, 0)})), "
              "IF(U->(LASTREC()) == 1000 .AND. nS > 0, 0, QUIT)"},
             "the return did not compute its rows");
}
BENCHMARK(BM_Jahr)->Unit(benchmark::kMillisecond)->Iterations(3);

// The EC sales list of the year; the check reads QXZMPOS afterwards: one
// position per debit account of the revenue bookings (500).
void BM_ZM(benchmark::State& state) {
  laufMessen(state, installation(),
             {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
              "'PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10)), cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), "
              "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, 27}), QxListeZM()",
              "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZMPOS.DBF', 'P', .T.), "
              "IF(P->(LASTREC()) == 500, 0, QUIT)"},
             "the list did not compute its positions");
}
BENCHMARK(BM_ZM)->Unit(benchmark::kMillisecond)->Iterations(3);

// A return's data document: 30 boxes.
std::string daten() {
  std::string t = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<Anmeldungssteuern "
                  "xmlns=\"http://www.elster.de/elsterxml/schema/v11\" art=\"UStVA\" version=\"202401\">"
                  "<DatenLieferant><Name>Demo GmbH</Name><Strasse>Hauptstrasse 1</Strasse><PLZ>80331</PLZ>"
                  "<Ort>Muenchen</Ort></DatenLieferant><Erstellungsdatum>20240410</Erstellungsdatum><Steuerfall>"
                  "<Umsatzsteuervoranmeldung><Jahr>2024</Jahr><Zeitraum>03</Zeitraum>"
                  "<Steuernummer>9198011310010</Steuernummer>\r\n";
  const int basis[] = {21, 35, 41, 42, 43, 44, 45, 46, 48, 49, 50, 60, 68, 73, 76, 77, 78, 81, 84, 86, 87, 89, 90, 91};
  for (int k : basis) t += "<Kz" + std::to_string(k) + ">1000</Kz" + std::to_string(k) + ">\r\n";
  for (int k : {36, 47, 61, 66, 67}) t += "<Kz" + std::to_string(k) + ">190.00</Kz" + std::to_string(k) + ">\r\n";
  return t + "<Kz83>1234.56</Kz83></Umsatzsteuervoranmeldung></Steuerfall></Anmeldungssteuern>\r\n";
}

void BM_Pruefung(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  namespace eric = qx::fibu::listen::eric;
  eric::setzeOrte("R:\\QX5\\ELSTER\\", "R:\\QX5\\FIRMA1\\ELSTERUPLOAD\\");
  const std::string d = daten();
  for (auto _ : state) {
    const int e = eric::EricRueckgabepufferErzeugen(), a = eric::EricRueckgabepufferErzeugen();
    if (eric::EricCreateTH(d, "ElsterAnmeldung", "UStVA", "send-NoSig", "700000004", "74931", "Demo", "Fibu", "", e) != 0)
      state.SkipWithError("no envelope");
    const std::string dok = eric::EricRueckgabepufferInhalt(e);
    if (eric::EricBearbeiteVorgang(dok, "UStVA_2024", 2, nullptr, nullptr, nullptr, e, a) != 0)
      state.SkipWithError(("check failed: " + eric::EricRueckgabepufferInhalt(e)).c_str());
    eric::EricRueckgabepufferFreigeben(e);
    eric::EricRueckgabepufferFreigeben(a);
  }
}
BENCHMARK(BM_Pruefung)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
