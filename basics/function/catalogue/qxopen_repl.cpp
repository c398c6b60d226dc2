// Unattended copies of catalogue tables: the copy run into one target
// folder and the replication run that keeps mirror tables up to date.
//
// The exports are called directly with the target path as an argument
// (never spliced into a command text) under an error trap, so a failing
// export is logged and the run goes on.
#include <cstdio>
#include <ctime>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "basics/function/helpers/zahltext.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

// Runs two unattended jobs that are set up in the company INI: a full copy of listed catalogue
// tables into one folder, and the update of mirror tables that already exist. The copy run opens
// each table under the alias ZWI, exports it and closes it again. The replication works in two
// passes: QXDBFREPLICATEPOS checks one table at a time and queues jobs in the private array
// aCopyDBF, then QXDBFREPLICATE works through that queue and rebuilds the indexes. Both passes
// share ZWI, so it must be closed before the next table is opened.
const std::string kCrLf = "\r\n";

using qx::textutil::rightAligned;

// The texts passed as rest bring their own leading blank, which separates them from the time
// stamp.
void logZeile(const std::string& log, const std::string& rest) { strfile(datumZeit() + rest + kCrLf, log, true); }

// The log's last characters, then the closing line, written anew.
void logAbschluss(const std::string& log, std::size_t behalten, const std::string& rest) {
  std::string alt = QxMemoRead(log);
  // With 12000 characters in the log and 10000 to keep, the first 2000 go; the cut may fall inside
  // a line.
  if (alt.size() > behalten) alt = alt.substr(alt.size() - behalten);
  strfile(alt + datumZeit() + rest + kCrLf, log, false);
}

std::string dauer(double start) { return sekundenText(os::secondsSinceMidnight() - start); }

using qx::lang::args::textOr;

std::string dateiName(const std::string& datei) {
  const std::size_t bs = datei.rfind('\\');
  return bs == std::string::npos ? datei : datei.substr(bs + 1);
}

// Exports the area of the alias in its current order into the file.
bool exportiere(std::string_view alias, const std::string& ziel) {
  // The missing alias is raised inside the trap too, so the caller gets false for it just as for a
  // failed export.
  return unterFalle([&] {
    table::WorkArea* a = table::areaByAlias(alias);
    if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "COPY TO", {Value(alias)});
    // The area's own engine name is passed on, so the copy is written in the format of its source.
    table::exportTo(*a, ziel, a->engine().name);
  });
}

std::string wochentag() {
  static const char* const kTage[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_wday counts from 0 for Sunday, hence the list begins with So.
  return kTage[tm.tm_wday];
}

// Gives the setting only when it is an array of at least four elements, otherwise nil. Both runs
// read e[0] to e[3] without a further size check and rely on this.
Value einstellung(std::string_view key) {
  const Value v = INIFind(firmaIni(), Value("PARAMETER"), key);
  if (!v.isArray() || v.arr().items.size() < 4) return Value();
  return v;
}

void boxKopf(std::size_t anzahl, const char* titel) {
  CRTBOX(Value(leftSpace("Anzahl Dateien" + rightAligned(static_cast<long long>(anzahl), 3), 52) + "S\xE4tze"),
         static_cast<int>(anzahl) + 1, 60, titel);
}

// Used for the progress display only; an alias that is not open counts as 0 records.
std::uint32_t satzzahl(std::string_view alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? a->lastRec() : 0;
}

}  // namespace

// The setting holds the target folder, a trigger file, the log and the list of catalogue entries.
// An entry that fails is logged and the loop goes on with the next.
void QXDBFCOPYLISTE() {
  const double start = os::secondsSinceMidnight();
  const Value s = einstellung("SERVER-COPY-DBF");
  if (s.isNil()) return;
  const auto& e = s.arr().items;
  std::string ziel = textOr(e[0]);
  const std::string pruef = textOr(e[1]);
  const std::string log = textOr(e[2]);
  const Value namen = e[3].isArray() ? e[3] : Value::newArray();

  // The log's file time stands for the last run: once a log exists, only a trigger file with a
  // later date, or the same date and a later time, starts another. Without a log the run always
  // goes ahead.
  if (Qxfile(log)) {
    const auto dp = Qxfiledate(pruef), dl = Qxfiledate(log);
    if (!(dp > dl || (dp == dl && Qxfiletime(pruef) > Qxfiletime(log)))) return;
  }
  if (!(ziel.size() > 1 && ziel[1] == ':')) ziel = publicText("cQXLaufwerk") + ziel;
  if (ziel.find('\\') == std::string::npos)
    ziel += QxGetDir({}, "DBF").substr(2) + "Kopie_" + wochentag() + timeText().substr(0, 2) + "\\";

  const std::string marke = publicText("cp_datum") + " " + timeText() + " Kopiervorgang gestartet";
  strfile(marke, ziel + "ok.txt", false);
  // Writing ok.txt also tests the target: if the file is not there afterwards, the folder is made
  // and the write repeated once.
  if (!Qxfile(ziel + "ok.txt")) {
    QxDirMake(ziel);
    strfile(marke, ziel + "ok.txt", false);
  }
  if (!Qxfile(ziel + "ok.txt")) {
    logZeile(log, " Verzeichnis " + ziel + " kann nicht angelegt werden !");
    return;
  }

  boxKopf(namen.arr().items.size(), "DBF Kopiervorgang ");
  int anzahl = 0;
  for (const Value& n : namen.arr().items) {
    const std::string name = textOr(n);
    const std::string datei = text(name, "DATEI");
    if (datei.empty()) {
      logZeile(log, " Rubrik/DBF-DATEI in QXOPEN.INI " + name + " nicht definiert !");
      continue;
    }
    ++anzahl;
    const std::string file = dateiName(datei);
    bool ok = !opendbf(name, "ZWI", "ZWI").empty();
    if (ok) {
      CRTBOX(Value(leftSpace(std::to_string(anzahl) + ". Kopiere " + ziel + file, 50) +
                   rightAligned(satzzahl("ZWI"), 7)));
      // The export follows the current order, so order 0 makes the copy keep the record numbers'
      // sequence instead of an index's.
      table::areaByAlias("ZWI")->setOrder(0);
      ok = exportiere("ZWI", ziel + file);
    }
    if (!ok) logZeile(log, " Datei " + ziel + file + " kann nicht kopiert werden !");
    schliesse("ZWI");
  }
  logAbschluss(log, 10000, rightAligned(anzahl, 3) + " Dateien kopiert " + dauer(start) + " sec.");
}

// Brings one mirror up to date, or returns 0 when there is nothing to do or a file is not
// available. It needs the variables cCopyLw and aCopyDBF from its caller, and CP_ALTJJ for
// appended tables. An appended mirror is filled here; a full copy only gets as far as a snapshot,
// which the second pass exports over the mirror.
int QXDBFREPLICATEPOS(std::string_view cRubrik, std::string_view cDBF, std::string_view cLogDatei, bool okAdditiv,
                      int& nAnzcopy) {
  const std::string log(cLogDatei), rubrik(cRubrik), dbf(cDBF);
  const std::string live = DirDbf(rubrik) + dbf;
  // The mirror has the live path on another drive: K:\QX5\FIRMA1\KUNDE.DBF with cCopyLw "L:" gives
  // L:\QX5\FIRMA1\KUNDE.DBF.
  const std::string spiegel = textOr(lang::getVariable("cCopyLw")) + (live.size() > 2 ? live.substr(2) : "");
  if (dbf.empty()) {
    logZeile(log, " Rubrik/DBF-DATEI in QXOPEN.INI " + rubrik + " nicht definiert !");
    return 0;
  }
  // A mirror must already exist to take part; none is created here.
  if (!Qxfile(live) || !Qxfile(spiegel)) return 0;
  bool frei = false;
  // Ten tries with two seconds between them give other users about 20 seconds to let go of the
  // mirror.
  for (int i = 0; i < 10 && !frei; ++i) {
    frei = QxIfFileExclusive(spiegel);
    if (!frei) dialogs::Pause(2.0);
  }
  if (!frei) {
    logZeile(log, " Datei " + spiegel + " in Benutzung !");
    return 0;
  }
  const auto ds = Qxfiledate(spiegel), dl = Qxfiledate(live);
  // Equal date and time count as up to date.
  if (ds > dl || (ds == dl && Qxfiletime(spiegel) >= Qxfiletime(live))) return 0;

  bool offen = false;
  for (int i = 0; i < 10 && !offen; ++i) {
    offen = !beginsWith(opendbfOhneIndex(rubrik, std::string_view("ZWI"), "ZWI"), "FEHLER:");
    if (!offen) dialogs::Pause(2.0);
  }
  if (!offen) {
    logZeile(log, " Datei " + live + " ist nicht zu \xF6" "ffnen !");
    return 0;
  }
  Value aCopyDBF = lang::getVariable("aCopyDBF");
  const std::uint32_t n = satzzahl("ZWI");
  if (okAdditiv) {
    CRTBOX(Value(leftSpace(" Aktualisiere " + live, 50) + rightAligned(n, 7)));
    if (usedbf(spiegel, "KOPIE", Value(), "EXCLUSIVE", false, "", "OFF").empty()) {
      logZeile(log, " Datei " + spiegel + " in Benutzung !");
      schliesse("ZWI");
      return 0;
    }
    table::WorkArea* kopie = table::areaByAlias("KOPIE");
    table::WorkArea* zwi = table::areaByAlias("ZWI");
    // Only records beyond the mirror's end are added; those already there are neither compared nor
    // changed. With 2 records in the mirror and 4 in the source, records 3 and 4 are appended,
    // each read from the same record number.
    while (kopie->lastRec() < zwi->lastRec()) {
      table::selectArea(kopie->number());
      kopie->append();
      zwi->goTo(kopie->recno());
      for (int i = 1; i <= kopie->fieldCount(); ++i) {
        // Fields are matched by name, so their order may differ; a field the source lacks stays as
        // append left it.
        const int src = zwi->fieldPos(kopie->fieldName(i));
        if (src > 0) kopie->put(i, zwi->get(src));
      }
    }
    kopie->unlock();
    // The empty first element tells the second pass that there is no snapshot to export, only an
    // index run. The year is kept because CP_ALTJJ may have moved on by then.
    aCopyDBF.arr().items.push_back(
        Value::array({Value(""), Value(spiegel), Value(rubrik), lang::getVariable("CP_ALTJJ")}));
    schliesse("KOPIE");
  } else {
    ++nAnzcopy;
    CRTBOX(Value(leftSpace(std::to_string(nAnzcopy) + ". Kopiere " + live, 50) + rightAligned(n, 7)));
    const std::string schnapp = publicText("cQXTemp") + dbf;
    bool ok = false;
    for (int i = 0; i < 10 && !ok; ++i) {
      ok = exportiere("ZWI", schnapp);
      if (!ok) dialogs::Pause(2.0);
    }
    if (!ok) {
      logZeile(log, " Datei " + spiegel + " kann nicht kopiert werden !");
    } else {
      aCopyDBF.arr().items.push_back(Value::array({Value(schnapp), Value(spiegel), Value(rubrik), Value("")}));
    }
  }
  schliesse("ZWI");
  return 1;
}

void QXDBFREPLICATE() {
  const double start = os::secondsSinceMidnight();
  // The three variables declared below end with this scope, on the early returns as well.
  lang::PrivateScope scope;
  const std::string jahr = datkurz(publicText("cp_datum")).substr(0, 4);
  lang::declarePrivate("CP_ALTJJ", Value(jahr));
  lang::declarePrivate("cCopyLw", Value(""));
  lang::declarePrivate("aCopyDBF", Value::newArray());
  const Value s = einstellung("SERVER-REPLICATE");
  if (s.isNil()) return;
  const auto& e = s.arr().items;
  if (e[1].isArray() && e[1].arr().items.size() >= 2) {
    const std::string jetzt = timeText().substr(0, 5);
    const std::string von = textOr(e[1].arr().items[0]), bis = textOr(e[1].arr().items[1]);
    // The pair is a blocked period, both ends included: from 08:00 to 17:00 nothing runs. HH:MM
    // texts compare correctly as strings. A second element that is not such a pair means no
    // restriction.
    if (!(jetzt < von) && !(jetzt > bis)) return;
  }
  lang::setVariable("cCopyLw", Value(textOr(e[0])));
  const std::string log = textOr(e[2]);
  const Value namen = e[3].isArray() ? e[3] : Value::newArray();
  boxKopf(namen.arr().items.size(), "DBF Replikation ");

  int anzahl = 0;
  const int jahrZahl = std::atoi(jahr.c_str());
  for (const Value& n : namen.arr().items) {
    const std::string eintrag = textOr(n);
    const std::string name = replaceAll(eintrag, "*", "");
    // An asterisk in the entry marks a table whose mirror is only appended to; it is removed
    // before the catalogue is asked.
    const bool additiv = contains(eintrag, "*");
    const std::string dbf = text(name, "DATEI");
    // A folder that depends on CP_ALTJJ stands for one table per year, so the current year and the
    // four before it are tried: 2014 down to 2010.
    if (contains(up(INIFindOhne(katalogIni(), Value(name), "DIR")), "CP_ALTJJ")) {
      for (int i = 0; i < 5; ++i) {
        // Must be set before the call, which works out the table's folder from it.
        lang::setVariable("CP_ALTJJ", Value(std::to_string(jahrZahl - i)));
        QXDBFREPLICATEPOS(name, dbf, log, additiv, anzahl);
      }
    } else {
      QXDBFREPLICATEPOS(name, dbf, log, additiv, anzahl);
    }
  }
  CRTBOX(Value("Dauer " + dauer(start) + " sec."));
  logZeile(log, rightAligned(anzahl, 3) + " Dateien kopiert " + dauer(start) + " sec.");

  // Second pass, begun only after all entries have been checked: snapshots are exported over their
  // mirrors, then each mirror's indexes are built.
  const Value aCopyDBF = lang::getVariable("aCopyDBF");
  int pos = 0;
  for (const Value& k : aCopyDBF.arr().items) {
    ++pos;
    const auto& f = k.arr().items;
    const std::string schnapp = textOr(f[0]), spiegel = textOr(f[1]), name = textOr(f[2]);
    CRTBOX(Value(std::to_string(pos) + ". Indexlauf " + spiegel));
    if (!schnapp.empty()) {
      usedbf(schnapp, "ZWI", Value(), "EXCLUSIVE", false, "", "OFF");
      bool ok = false;
      for (int i = 0; i < 10 && !ok; ++i) {
        ok = exportiere("ZWI", spiegel);
        if (!ok) dialogs::Pause(2.0);
      }
      if (!ok) {
        logZeile(log, " Kopierfehler " + spiegel);
        schliesse("ZWI");
        // A mirror whose export failed gets no index run.
        continue;
      }
      schliesse("ZWI");
    }
    lang::setVariable("CP_ALTJJ", f[3]);
    usedbf(spiegel, "ZWI", Value("INDEX=" + name), "EXCLUSIVE INDEX", false, "", "OFF");
    schliesse("ZWI");
  }
  logAbschluss(log, 50000, " Index erstellt " + dauer(start) + " sec.");
}

}  // namespace qx

QX_FUNCTION(QXDBFCOPYLISTE) {
  qx::QXDBFCOPYLISTE();
  return qx::Value();
}
QX_FUNCTION(QXDBFREPLICATE) {
  qx::QXDBFREPLICATE();
  return qx::Value();
}
namespace {
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QXDBFREPLICATEPOS) {
  int n = intOr(args[4], 0);
  const int r = qx::QXDBFREPLICATEPOS(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3].isTrue(), n);
  // The counter travels by reference, so the raised value is handed back to the calling program's
  // variable.
  args.ref(4) = qx::Value(n);
  return qx::Value(r);
}
