// QxZusatzpaketeDatenExport: the frame of the data export for its three
// callers (menu Z/D; the company settings, which only edit the night
// run's settings; the night run, which exports without a mask).  The
// settings of [WERTE] are read, shown in the classic mask "FI EXPORT" or
// "FI EXPORT 2", checked (two periods YYYY/MM of months 01 to 13, the
// range forwards) and saved; then the field list QXEXCEL_EXPORT.INI of the
// company folder is read, the folder made and tested, and each company of
// the run written by EXPORT_Ermitteln into the numbered files, which are
// built beside the old ones and moved over them at the end.  One file goes
// to the spreadsheet at once, several are offered in "FI EXPORT EXCEL".
//
// A run without a mask has nobody to press a key: its messages go into the
// error log (QXERROR.LOG) instead of boxes, and its result says whether it
// exported (0) or stopped (1), which the night run reports.
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/datenexport.h"
#include "qxfibu/export/export_gemeinsam.h"

namespace qx::fibu::datenexport {

using lang::Value;

namespace {

// The ten keys in the order they are saved: key, named value.
struct Wert {
  const char* key;
  const char* var;
};
constexpr Wert kWerte[] = {
    {"KONSOLDIERT", "aKonsoldiert"},   {"PERIODE-VON", "cVPeriode"},  {"PERIODE-BIS", "cBPeriode"},
    {"LAUFWERK", "cExPortLaufwerk"},   {"DATEI", "cExPortDatei"},     {"BUCHUNGEN", "cEinzelBuchung"},
    {"KST", "cKstJN"},                 {"HAUPT-KST", "cHauptKstJN"},  {"KONTOART", "cKontoArt"},
    {"ANZAHL-DATEN", "nAnzDatenSaetze"},
};

bool hat(const std::string& modus, const char* wort) { return modus.find(wort) != std::string::npos; }

// A message of the run: a box, or a line of the error log when nobody
// watches the run.
void meldung(const std::string& text) {
  if (varWahr("lExportStill")) QxError("Datenexport " + textutil::trim(textVar("cQXFirma")) + ": " + text);
  else QxMsgBox(text);
}

}  // namespace

int EXPORT_Excel(long long nNr) {
  if (nNr <= 0)
    if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) nNr = static_cast<long long>(z->recno());
  return exporte::anTabelle(exportDatei(nNr));
}

int QxZusatzpaketeDatenExport(const std::string& cModus, const std::string& cWerteDatei) {
  const std::string modus = cModus.empty() ? std::string("EINGABE EXPORT EXCEL") : cModus;
  const std::string werteDatei = cWerteDatei.empty() ? std::string("QxZusatzpaketeDatenExport.DBI") : cWerteDatei;
  const bool eingabe = hat(modus, "EINGABE"), nacht = hat(modus, "NACHTLAUF");
  lang::PrivateScope scope;
  exporte::Aufraeumen ende;
  lang::declarePrivate("lExportStill", Value(!eingabe));
  const Value dbi = INIRead(werteDatei);
  ifopendbf(ende.tabellen, "QXFIRMA", "FIRMA");
  for (const Wert& w : kWerte) {
    Value v = std::string(w.key) == "ANZAHL-DATEN" ? INIFindNum(dbi, Value("WERTE"), w.key)
                                                   : INIFind(dbi, Value("WERTE"), w.key);
    if (std::string(w.key) == "KONSOLDIERT" && !v.isArray()) v = Value::newArray();
    if (std::string(w.key) != "KONSOLDIERT" && std::string(w.key) != "ANZAHL-DATEN" && !v.isText()) v = Value("");
    lang::declarePrivate(w.var, v);
  }
  if (leer(textVar("cVPeriode")))
    varSetzen("cVPeriode", QXSEEKB("INFO", 1, "P0", Value("left(info->key1,4)+\"/\"+substr(info->key1,5,2)")));
  if (leer(textVar("cBPeriode"))) varSetzen("cBPeriode", Value(textVar("cVPeriode")));
  if (leer(textVar("cExPortLaufwerk"))) {
    varSetzen("cExPortLaufwerk", Value("C:\\QXFIBU\\ExPort\\"));
    const std::string datum = textVar("cp_datum");
    varSetzen("cExPortDatei",
              Value("FIBU_DATEN_EXPORT_" + (datum.size() >= 4 ? datum.substr(datum.size() - 4) : datum)));
  } else {
    varSetzen("cExPortLaufwerk", Value(ordnerImFeld(textVar("cExPortLaufwerk"))));
  }
  if (leer(textVar("cEinzelBuchung")) || nacht) varSetzen("cEinzelBuchung", Value("J"));
  if (varZahl("nAnzDatenSaetze") <= 1000) varSetzen("nAnzDatenSaetze", Value(nacht ? 9999999LL : 64000LL));
  if (leer(textVar("cKontoArt"))) varSetzen("cKontoArt", Value("SDK"));
  lang::declarePrivate("oKonsoldiert", Value());

  if (eingabe) {
    varSetzen("n_lkey", Value(0LL));
    if (nacht) lang::callFunction("QXEMASK", {Value("FI EXPORT 2"), Value("/ESC=on /T<Daten-Export Nachtlauf/T>")});
    else lang::callFunction("QXEMASK", {Value("FI EXPORT"), Value("/ESC=on /T<Daten-Export/T>")});
    if (lkey() == 27) return 0;
  }
  if (nacht)
    for (const char* v : {"cKstJN", "cHauptKstJN", "cEinzelBuchung"}) varSetzen(v, Value("J"));

  // The periods are checked before anything is saved or written.
  if (const std::string f = exporte::periodenFehler(textVar("cVPeriode"), textVar("cBPeriode")); !f.empty()) {
    meldung(f);
    return 1;
  }
  Value neu = dbi.isArray() ? dbi : Value::newArray();
  for (const Wert& w : kWerte) neu = INISet(neu, Value("WERTE"), w.key, varWert(w.var));
  INIWrite(neu, werteDatei);
  if (!hat(modus, "EXPORT")) return 0;

  QxProgressStart("FI EXPORT", "EXPORT");
  ende.fortschritt = true;
  varSetzen("cVPeriode", Value(exporte::periode(textVar("cVPeriode"))));
  varSetzen("cBPeriode", Value(exporte::periode(textVar("cBPeriode"))));
  const std::string liste = firmaVerzeichnis() + "QXEXCEL_EXPORT.INI";
  if (!Qxfile(liste)) {
    meldung("QXEXCEL_EXPORT.INI fehlt ! ");
    return 1;
  }
  const Value feldliste = INIRead(liste);
  lang::declarePrivate("aExcINI", feldliste);
  lang::declarePrivate("aFelder",
                       feldliste.isArray() && !feldliste.arr().items.empty() ? feldliste.arr().items[0] : Value::newArray());
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("nDateiNr", Value(1LL));
  lang::declarePrivate("cExportOhne", Value(""));

  varSetzen("cExPortLaufwerk", Value(PruefBackSlash(textutil::trim(textVar("cExPortLaufwerk")))));
  std::string name = exporte::ohne(textutil::upperAscii(textutil::trim(textVar("cExPortDatei"))), ".DBF");
  varSetzen("cExPortDatei", Value(exporte::ohne(name, ".XLS")));
  QxDirMake(textVar("cExPortLaufwerk"));
  // Built beside the old files, moved over them once all are written.
  lang::declarePrivate("lExportNeben", Value(true));
  const std::string erste = exportSchreibDatei(1);
  QxStrfile("ok", erste, false);
  if (!Qxfile(erste)) {
    meldung(dateiNichtAngelegt(exportDatei(1)));
    return 1;
  }

  exporte::jedeFirma([](long long nr, const std::string& name, const std::string& verzeich) { EXPORT_Ermitteln(nr, name, verzeich); });
  QxProgressENDE();
  ende.fortschritt = false;
  saldenSchreiben();
  for (const char* a : {"ZWIBUCH", "ZWIWERTE", "EXCEL"}) closedbf(a);

  const long long gebaut = static_cast<long long>(varZahl("nDateiNr"));
  for (long long n = 1; n <= gebaut; ++n) {
    const std::string neuDbf = exportSchreibDatei(n), dbf = exportDatei(n);
    if (!exporte::ersetzen(neuDbf, dbf)) {
      meldung(dateiNichtAngelegt(dbf));
      return 1;
    }
    exporte::ersetzen(neuDbf.substr(0, neuDbf.size() - 4) + ".NTX", dbf.substr(0, dbf.size() - 4) + ".NTX");
  }
  // the files of an earlier, longer run beyond the new ones
  if (varZahl("nAnzDatenSaetze") <= 9999998)
    for (long long n = gebaut + 1; n <= 999 && Qxfile(exportDatei(n)); ++n) {
      std::error_code ec;
      os::deleteFile(exportDatei(n), ec);
      const std::string ntx = exportDatei(n).substr(0, exportDatei(n).size() - 4) + ".NTX";
      if (Qxfile(ntx)) os::deleteFile(ntx, ec);
    }
  varSetzen("lExportNeben", Value(false));
  if (!leer(textVar("cExportOhne"))) meldung("Nicht ge\x94" "ffnete Perioden:" + textVar("cExportOhne"));

  if (!hat(modus, "EXCEL")) return 0;
  if (gebaut <= 1) {
    EXPORT_Excel(1);
    return 0;
  }
  std::vector<std::string> dateien;
  for (long long n = 1; n <= gebaut; ++n) dateien.push_back(exportDatei(n));
  exporte::dateiAuswahl(dateien, textVar("cQXTemp") + "QXEXPORTPOS.DBF", "FI EXPORT EXCEL");
  return 0;
}

}  // namespace qx::fibu::datenexport

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxZusatzpaketeDatenExport) {
  return Value(static_cast<long long>(qx::fibu::datenexport::QxZusatzpaketeDatenExport(textOr(args[0]), textOr(args[1]))));
}
QX_FUNCTION(EXPORT_Excel) {
  return Value(static_cast<long long>(qx::fibu::datenexport::EXPORT_Excel(args[0].isNumber() ? args[0].asInt() : 0)));
}
}  // namespace
