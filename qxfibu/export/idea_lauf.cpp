// QxVerarbeitungIDEA (menu W/4): the audit export for IDEA.  The settings
// of QxVerarbeitungIDEA.DBI ([WERTE]) are edited in the classic mask
// "FI IDEA" and saved once the clerk confirms it; the periods are checked
// before anything is saved or written.  Then the field list
// QXEXCEL_IDEA.INI of the company folder is read, the target folder made
// and tested, and each company of the run (the consolidated choice, or the
// current company) written by IDEA_Ermitteln into the numbered files.
// One file goes to the spreadsheet step at once; several are offered in
// the search list "FI IDEA EXCEL".  Periods of the register that could not
// be opened are named at the end.
#include <string>
#include <vector>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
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
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/excel.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/sysdat.h"
#include "qxfibu/export/export_gemeinsam.h"
#include "qxfibu/export/idea.h"

namespace qx::fibu::idea {

using lang::Value;

namespace {

constexpr const char* kDbi = "QxVerarbeitungIDEA.DBI";

// The thirteen keys in the order they are saved: key, named value.
struct Wert {
  const char* key;
  const char* var;
};
constexpr Wert kWerte[] = {
    {"KONSOLDIERT", "aKonsoldiert"}, {"PERIODE-VON", "cVPeriode"},    {"PERIODE-BIS", "cBPeriode"},
    {"LAUFWERK", "cIDEALaufwerk"},   {"DATEI", "cIDEADatei"},          {"BUCHUNGEN", "cEinzelBuchung"},
    {"SALDOVORTRAG", "cSaldoVortrag"}, {"AUTOBUCH", "cAutoBuch"},      {"FORDEBI", "cForDebi"},
    {"FORKREDI", "cForKredi"},       {"ANZAHL-DATEN", "nAnzDatenSaetze"}, {"OHNEBUCHTEXT", "cOhneBuchText"},
    {"MWSTBUCH", "cMwstBuch"},
};

void vorgabe(const char* var, const std::string& wert) {
  if (leer(textVar(var))) varSetzen(var, Value(wert));
}

}  // namespace

int IDEA_Excel(long long nDatei) {
  if (nDatei <= 0)
    if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) nDatei = static_cast<long long>(z->recno());
  return exporte::anTabelle(ideaDatei(nDatei));
}

int QxVerarbeitungIDEA() {
  lang::PrivateScope scope;
  exporte::Aufraeumen ende;
  const Value dbi = INIRead(kDbi);
  ifopendbf(ende.tabellen, "QXFIRMA", "FIRMA");
  for (const Wert& w : kWerte) {
    Value v = std::string(w.key) == "ANZAHL-DATEN" ? INIFindNum(dbi, Value("WERTE"), w.key)
                                                   : INIFind(dbi, Value("WERTE"), w.key);
    if (std::string(w.key) == "KONSOLDIERT" && !v.isArray()) v = Value::newArray();
    lang::declarePrivate(w.var, v);
  }
  if (leer(textVar("cVPeriode")))
    varSetzen("cVPeriode", QXSEEKB("INFO", 1, "P0", Value("left(info->key1,4)+\"/\"+substr(info->key1,5,2)")));
  vorgabe("cBPeriode", textVar("cVPeriode"));
  if (leer(textVar("cIDEALaufwerk"))) {
    varSetzen("cIDEALaufwerk", Value("C:\\QXFIBU\\IDEA\\"));
    const std::string datum = textVar("cp_datum");
    varSetzen("cIDEADatei", Value("FIBU_DATEN_IDEA_" + (datum.size() >= 4 ? datum.substr(datum.size() - 4) : datum)));
  } else {
    varSetzen("cIDEALaufwerk", Value(ordnerImFeld(textVar("cIDEALaufwerk"))));
  }
  vorgabe("cEinzelBuchung", "J");
  vorgabe("cSaldoVortrag", "J");
  vorgabe("cAutoBuch", "J");
  vorgabe("cForDebi", "E");
  vorgabe("cForKredi", "E");
  vorgabe("cMwstBuch", "J");
  if (varZahl("nAnzDatenSaetze") <= 1000) varSetzen("nAnzDatenSaetze", Value(64000LL));
  if (!varWert("cOhneBuchText").isText()) varSetzen("cOhneBuchText", Value(""));
  lang::declarePrivate("oKonsoldiert", Value());
  for (const char* v : {"cKTOVon", "cKTOBis"}) lang::declarePrivate(v, Value(std::string(7, ' ')));
  for (const char* v : {"cVonDatum", "cBisDatum", "cVonBelDat", "cBisBelDat"}) lang::declarePrivate(v, Value(std::string(8, ' ')));
  for (const char* v : {"cVonBelNr", "cBisBelNr"}) lang::declarePrivate(v, Value(std::string(15, ' ')));
  for (const char* v : {"cSachb", "cBuchArten"}) lang::declarePrivate(v, Value(std::string(50, ' ')));
  lang::declarePrivate("nSortierung", Value(1LL));
  lang::declarePrivate("nIDEAForm", Value(2LL));
  lang::declarePrivate("aExcINI", Value());
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("nDateiNr", Value(1LL));
  lang::declarePrivate("aFelder", Value::newArray());
  lang::declarePrivate("cIDEAOhne", Value(""));

  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("FI IDEA"), Value("/ESC=on /T<IDEA/T>")});
  if (lkey() == 27) return 0;

  for (auto [von, bis] : {std::pair{"cKTOVon", "cKTOBis"}, {"cVonDatum", "cBisDatum"}, {"cVonBelDat", "cBisBelDat"},
                          {"cVonBelNr", "cBisBelNr"}})
    if (!leer(textVar(von)) && leer(textVar(bis))) varSetzen(bis, Value(textVar(von)));

  // The periods are checked before anything is saved or written.
  if (const std::string f = exporte::periodenFehler(textVar("cVPeriode"), textVar("cBPeriode")); !f.empty()) {
    QxMsgBox(f);
    return 0;
  }

  QxProgressStart("FI IDEA", "IDEA");
  ende.fortschritt = true;
  Value neu = dbi.isArray() ? dbi : Value::newArray();
  for (const Wert& w : kWerte) neu = INISet(neu, Value("WERTE"), w.key, varWert(w.var));
  INIWrite(neu, kDbi);
  varSetzen("cVPeriode", Value(exporte::periode(textVar("cVPeriode"))));
  varSetzen("cBPeriode", Value(exporte::periode(textVar("cBPeriode"))));

  const std::string liste = firmaVerzeichnis() + "QXEXCEL_IDEA.INI";
  if (!Qxfile(liste)) {
    QxMsgBox("QXEXCEL_IDEA.INI fehlt ! ");
    return 0;
  }
  const Value feldliste = INIRead(liste);
  varSetzen("aExcINI", feldliste);
  varSetzen("aFelder", feldliste.isArray() && !feldliste.arr().items.empty() ? feldliste.arr().items[0] : Value::newArray());

  varSetzen("cIDEALaufwerk", Value(PruefBackSlash(textutil::trim(textVar("cIDEALaufwerk")))));
  std::string name = exporte::ohne(textutil::upperAscii(textutil::trim(textVar("cIDEADatei"))), ".DBF");
  name = exporte::ohne(textutil::upperAscii(textutil::trim(name)), ".XLS");
  varSetzen("cIDEADatei", Value(name));
  QxDirMake(textVar("cIDEALaufwerk"));
  // Built beside the old files, moved over them once all are written.
  lang::declarePrivate("lIDEANeben", Value(true));
  const std::string erste = ideaSchreibDatei(1);
  QxStrfile("ok", erste, false);
  if (!Qxfile(erste)) {
    QxMsgBox(dateiNichtAngelegt(erste));
    return 0;
  }

  exporte::jedeFirma([](long long nr, const std::string& name, const std::string& verzeich) { IDEA_Ermitteln(nr, name, verzeich); });
  QxProgressENDE();
  ende.fortschritt = false;
  closedbf("EXCEL");
  const long long gebaut = static_cast<long long>(varZahl("nDateiNr"));
  for (long long n = 1; n <= gebaut; ++n) {
    if (!exporte::ersetzen(ideaNeu(n), ideaDatei(n))) {
      QxMsgBox(dateiNichtAngelegt(ideaDatei(n)));
      return 0;
    }
  }
  // the files of an earlier, longer run beyond the new ones
  for (long long n = gebaut + 1; n <= 999 && Qxfile(ideaDatei(n)); ++n) {
    std::error_code ec;
    os::deleteFile(ideaDatei(n), ec);
  }
  varSetzen("lIDEANeben", Value(false));
  if (!leer(textVar("cIDEAOhne")))
    QxMsgBox("Nicht ge\x94" "ffnete Perioden:" + textVar("cIDEAOhne"));

  const long long dateien = static_cast<long long>(varZahl("nDateiNr"));
  if (dateien <= 1) {
    IDEA_Excel(1);
    return 0;
  }
  // The files of the run, one record each, for the choice in the list.
  std::vector<std::string> namen;
  for (long long n = 1; n <= dateien; ++n) namen.push_back(ideaDatei(n));
  exporte::dateiAuswahl(namen, textVar("cQXTemp") + "QXIDEAPOS.DBF", "FI IDEA EXCEL");
  return 0;
}

}  // namespace qx::fibu::idea

namespace {
using qx::lang::Value;
QX_FUNCTION(QxVerarbeitungIDEA) {
  qx::fibu::idea::QxVerarbeitungIDEA();
  return Value();
}
QX_FUNCTION(IDEA_Excel) {
  return Value(static_cast<long long>(qx::fibu::idea::IDEA_Excel(args[0].isNumber() ? args[0].asInt() : 0)));
}
}  // namespace
