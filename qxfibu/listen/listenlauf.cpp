#include "qxfibu/listen/listenlauf.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

using textutil::trim;

}  // namespace

ListenLauf::~ListenLauf() {
  if (zwiwerte_) closedbf("ZWIWERTE");
  fortschrittEnde();
}

void ListenLauf::fortschrittEnde() {
  if (!fortschritt_) return;
  fortschritt_ = false;
  QxProgressENDE();
}

table::WorkArea* ListenLauf::rechnen(Value memo, const std::string& nr, const Value& struktur) {
  QxProgressStart(art_.maske, art_.titel);
  fortschritt_ = true;

  Value aKonso, nSum;
  lang::tryGetVariable("aKonsoldiert", aKonso);
  if (!aKonso.isArray()) aKonso = Value::newArray();
  lang::tryGetVariable("nSumStelle", nSum);
  INISet(memo, Value("WERTE"), "KONSOLDIERT", aKonso);
  INISet(memo, Value("WERTE"), "SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  INISet(memo, Value("WERTE"), "SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  INISet(memo, Value("WERTE"), "SPALTE-JAHR-VON", Value(textVar("cVJahr")));
  INISet(memo, Value("WERTE"), "SPALTE-JAHR-BIS", Value(textVar("cBJahr")));
  INISet(memo, Value("WERTE"), "BEBUCHTE-" + nr, Value(textVar("cBeBucht")));
  INISet(memo, Value("WERTE"), "SUMSTELLE-" + nr, nSum);
  INIWrite(memo, art_.dbiDatei);

  for (const char* p : {"cVPeriode", "cBPeriode", "cVJahr", "cBJahr"})
    lang::setVariable(p, Value(ohneStriche(trim(textVar(p)))));
  if (trim(textVar("cKTOBis")).empty() && !trim(textVar("cKTOVon")).empty())
    lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));

  // A range whose end lies before its start lists nothing: say so instead.
  if (textVar("cBPeriode") < textVar("cVPeriode") || textVar("cBJahr") < textVar("cVJahr")) {
    QxMsgBox("Periodenbereich falsch: Bis-Periode liegt vor der Von-Periode !");
    return nullptr;
  }

  std::string pfad = textVar("cQXTemp") + art_.tempName;
  if (CreateDBFTemp(pfad, std::string("ZWIWERTE"), struktur, Value("KONTONR")) != 0) {
    fortschrittEnde();
    QxMsgBox("Verzeichnis " + textVar("cQXTemp") + " nicht benutzbar !");
    return nullptr;
  }
  zwiwerte_ = true;
  lang::setVariable(art_.dateiVariable, Value(pfad));

  if (!lang::isFunction(art_.ermitteln)) {
    QxMsgBox("Programmteil " + art_.ermitteln + " nicht vorhanden");
    return nullptr;
  }
  if (!aKonso.arr().items.empty()) {
    for (const KonsoFirma& f : susaKonsoFirmen(aKonso))
      lang::callFunction(art_.ermitteln, {Value(f.satz), Value(f.name), Value(f.verzeich)});
  } else {
    std::string name;
    if (table::WorkArea* s = table::areaByAlias("SYSDAT")) {
      const Value v = s->get("FIRMA_NAME");
      name = trim(v.isText() ? v.text() : std::string());
    }
    lang::callFunction(art_.ermitteln, {Value(0), Value(name), Value("")});
  }

  table::selectArea("ZWIWERTE");
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (w) QxProgressSet(w->lastRec(), "Berechnung/Filter");
  return w;
}

}  // namespace qx::fibu::listen
