// The re-setup of a counterpart onto a copy drive: a company of a journal
// of 100,000 lines and 10,000 accounts copied whole, the other catalogue
// tables as empty structures, and the comparison step over 5,000 customers
// whose 20,000 notes are renumbered on the copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "basics/filial/filneu.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
using qx::setPublic;
namespace table = qx::table;

// Creates the table and appends n records, with satz filling the buffer for record i, counted from
// 1. The buffer is not blanked between records: a field that satz leaves out stays as it was, so a
// callback must set each field whose value changes. Fields go by their position in s.
void fuellen(const std::string& datei, const table::Structure& s, int n,
             const std::function<void(table::Table&, std::string&, int)>& satz) {
  table::Table::create(datei, s);
  auto t = table::Table::open(datei, {.shared = false});
  std::string rec = t->blankRecord();
  for (int i = 1; i <= n; ++i) {
    satz(*t, rec, i);
    t->appendRecord(rec.data());
  }
  t->commit();
}

// Builds the company on disk and leaves the variables and work areas as Fil_AufSetz is to find
// them. dir stands before d because d is made from it.
struct Firma {
  qx::benchutil::TempDir dir{"qxfilneu"};
  std::string d = dir.windows() + "\\QX5\\FIRMA1\\";
  std::unique_ptr<qx::lang::PrivateScope> scope;
  Firma() {
    qx::benchutil::sachbearbeiter();
    const std::string lw = dir.windows().substr(0, 2);
    setPublic("cQXLaufwerk", Value(lw));
    setPublic("cQXVerzeichniss", Value(d.substr(2)));
    setPublic("cQXTemp", Value(dir.windows() + "\\"));
    setPublic("cQXFirma", Value("FIRMA1"));
    setPublic("cp_datum", Value("15.03.2025"));
    setPublic("CP_START2", Value("/NOCHECK"));
    std::filesystem::create_directories(qx::os::toNativePath(d).path);
    // The branch number "Z" is the same code that QXFILSYS carries in HIER for this site.
    fuellen(d + "QXSYSDAT.DBF", {{"FIL_NR", 'C', 3, 0}}, 1, [](table::Table& t, std::string& r, int) {
      t.putField(r.data(), 0, Value("Z"));
    });
    const table::Structure kenn = {{"KENNUNG", 'C', 40, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0},
                                   {"ART", 'C', 1, 0}, {"DATEI", 'C', 12, 0}};
    table::Table::create(d + "QXKENN.DBF", kenn);
    fuellen(d + "QXFILSYS.DBF",
            {{"GSTELLE", 'C', 10, 0}, {"HIER", 'C', 10, 0}, {"EXP_WRITE", 'C', 120, 0}, {"EXP_LW", 'C', 120, 0},
             {"IMP_READ", 'C', 120, 0}, {"IMP_LW", 'C', 120, 0}, {"NICHTABH", 'N', 5, 0}, {"EXP_DATUM", 'C', 8, 0}},
            1, [&](table::Table& t, std::string& r, int) {
              t.putField(r.data(), 0, Value("B1"));
              t.putField(r.data(), 1, Value("Z"));
              // Fields 2 to 5 are the four paths; they become FIL2 to FIL5 below the company
              // folder. NICHTABH and EXP_DATUM stay blank.
              for (int f = 2; f <= 5; ++f) t.putField(r.data(), f, Value(d + "FIL" + std::to_string(f)));
            });
    table::Table::create(d + "QXFILLOG.DBF", {{"EXP_IMP", 'C', 1, 0}, {"GSTELLE", 'C', 10, 0}, {"SACHBE", 'C', 5, 0},
                                              {"SB_NAME", 'C', 30, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 8, 0},
                                              {"BISDATUM", 'C', 8, 0}, {"OK", 'C', 1, 0}});
    // The accounts are numbered 10001 to 20000 in ascending order.
    fuellen(d + "QXKTO.DBF", {{"KONTO", 'C', 8, 0}, {"NAME", 'C', 30, 0}, {"SALDO", 'N', 12, 2}}, 10000,
            [](table::Table& t, std::string& r, int i) {
              t.putField(r.data(), 0, Value(std::to_string(10000 + i)));
              t.putField(r.data(), 1, Value("Konto " + std::to_string(i)));
              t.putField(r.data(), 2, Value(i * 1.25));
            });
    fuellen(d + "QXBUCH.DBF",
            {{"BELNR", 'C', 10, 0}, {"KONTO", 'C', 8, 0}, {"GEGENKTO", 'C', 8, 0}, {"BETRAG", 'N', 14, 2},
             {"TEXT", 'C', 40, 0}},
            100000, [](table::Table& t, std::string& r, int i) {
              t.putField(r.data(), 0, Value("B" + std::to_string(i)));
              t.putField(r.data(), 1, Value(std::to_string(10000 + i % 10000)));
              t.putField(r.data(), 2, Value("8400"));
              t.putField(r.data(), 3, Value((i % 997) * 1.5));
              t.putField(r.data(), 4, Value("Buchung " + std::to_string(i)));
            });
    fuellen(d + "QXKUNDE.DBF", {{"KENNUNG", 'C', 10, 0}, {"KNR", 'C', 5, 0}, {"NAME", 'C', 30, 0}}, 5000,
            [](table::Table& t, std::string& r, int i) {
              t.putField(r.data(), 0, Value("K" + std::to_string(i)));
              char nr[8];
              // KNR is padded to its five places, so customer 7 is "00007"; the notes below write
              // it the same way, and the two tables match on it. Five digits and the closing zero
              // fit the eight bytes.
              std::snprintf(nr, sizeof nr, "%05d", i);
              t.putField(r.data(), 1, Value(std::string(nr)));
              t.putField(r.data(), 2, Value("Kunde " + std::to_string(i)));
            });
    fuellen(d + "QXINFO.DBF", {{"KENNUNG", 'C', 10, 0}, {"KNR", 'C', 5, 0}, {"ART", 'C', 1, 0}}, 20000,
            [](table::Table& t, std::string& r, int i) {
              t.putField(r.data(), 0, Value("I" + std::to_string(i)));
              char nr[8];
              // Four notes go to each of the 5,000 customers: notes 1, 5001, 10001 and 15001
              // belong to "00002", note 5000 to "00001".
              std::snprintf(nr, sizeof nr, "%05d", 1 + i % 5000);
              t.putField(r.data(), 1, Value(std::string(nr)));
              // The notes of one customer lie 5,000 apart and so share their parity: the even
              // customer numbers have only "J" notes, the odd ones only "X".
              t.putField(r.data(), 2, Value(i % 2 ? "J" : "X"));
            });
    const std::string katalog =
        "[PARAMETER]\r\n[KENN]\r\nDATEI=\"QXKENN.DBF\"\r\nALIAS=\"KENN\"\r\n"
        "[QXKENN]\r\nDATEI=\"QXKENN.DBF\"\r\nALIAS=\"KENN\"\r\n"
        "[FILSYS]\r\nDATEI=\"QXFILSYS.DBF\"\r\nALIAS=\"FILSYS\"\r\n"
        "[FILLOG]\r\nDATEI=\"QXFILLOG.DBF\"\r\nALIAS=\"FILLOG\"\r\n"
        "[SYSDAT]\r\nDATEI=\"QXSYSDAT.DBF\"\r\nALIAS=\"SYSDAT\"\r\n"
        "[KTO]\r\nDATEI=\"QXKTO.DBF\"\r\nALIAS=\"KTO\"\r\n"
        "[BUCH]\r\nDATEI=\"QXBUCH.DBF\"\r\nALIAS=\"BUCH\"\r\n";
    // The same text goes into QXOPEN.INI and into the public variable, so the file and the loaded
    // catalogue agree. QXKUNDE and QXINFO are left out of it and appear only in QXFIL.INI.
    qx::QxStrfile(katalog, d + "QXOPEN.INI", false);
    setPublic("aINIQxDateien", qx::INIRead(katalog));
    // Sends the copy to the folder LAP inside the temp folder. KTO and BUCH are the two tables
    // named for the whole copy, and NEU-DKOMP switches on the comparison step.
    qx::QxStrfile("[PARAMETER]\r\nNEU-KOPIE-LW=\"" + dir.windows() + "\\LAP\"\r\n"
                  "NEU-DIR={\"\\QX5\\\",\"\\QX5\\FIRMA1\\\"}\r\nNEU-DBF-DIR=\"\\QX5\\FIRMA1\\\"\r\n"
                  "NEU-DBF-GESAMT={\"KTO\",\"BUCH\"}\r\nNEU-DATEN=\"\\QX5\\FIRMA1\\\"\r\nNEU-DKOMP=\"ON\"\r\n",
                  d + "QXFILNEU.INI", false);
    // DIR-VERGLEICH is given without the drive, hence the substr(2). INDEX-NR=1 refers to the
    // KENNUNG order made for both tables further down.
    qx::QxStrfile("[PARAMETER]\r\nDIR-VERGLEICH=\"" + d.substr(2) + "VGL\"\r\n"
                  "[KUNDEN]\r\nART=\"2\"\r\nDATEI=\"QXKUNDE.DBF\"\r\nALIAS=\"KUNDE\"\r\nINDEX-NR=1\r\n"
                  "[INFO]\r\nART=\"2\"\r\nDATEI=\"QXINFO.DBF\"\r\nALIAS=\"INFO\"\r\nINDEX-NR=1\r\n",
                  d + "QXFIL.INI", false);
    // The scope has to exist before declarePrivate, so that aFilDaten belongs to it and lives as
    // long as Firma.
    scope = std::make_unique<qx::lang::PrivateScope>();
    qx::lang::declarePrivate("aFilDaten", qx::INIRead(d + "QXFIL.INI"));
    for (auto [f, a] : {std::pair{"QXSYSDAT", "SYSDAT"}, {"QXKENN", "KENN"}, {"QXFILSYS", "FILSYS"},
                        {"QXFILLOG", "FILLOG"}, {"QXKUNDE", "KUNDE"}, {"QXINFO", "INFO"}}) {
      table::WorkArea* w = table::useArea(true, "DBFNTX", d + f + ".DBF", a, true);
      // Only the two compared tables get an order; the other four stay in record order.
      if (std::string(a) == "KUNDE" || std::string(a) == "INFO") {
        w->orderCreate(d + f + "1", "KENNUNG", {}, false);
        w->setOrder(1);
      }
    }
    // FILSYS ends as the selected area on its single record, the counterpart "B1", whatever area
    // was opened last.
    table::selectArea("FILSYS");
    table::areaByAlias("FILSYS")->goTo(1);
  }
};

Firma& firma() {
  static Firma* f = new Firma;  // kept to the end: its scope must not outlive the thread's variables
  return *f;
}

void BM_Neuaufsetzen(benchmark::State& state) {
  Firma& f = firma();
  // Nothing is put back between passes, so the second and third pass meet the LAP folder left by
  // the one before.
  for (auto _ : state) {
    qx::filial::Fil_AufSetz(1);
    // The path joins the copy folder from NEU-KOPIE-LW with the company directory from NEU-DIR.
    if (!qx::Qxfile(f.dir.windows() + "\\LAP\\QX5\\FIRMA1\\QXBUCH.DBF")) state.SkipWithError("no copy");
  }
}
BENCHMARK(BM_Neuaufsetzen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
