// The open-item view and search: the view form QxFib_OPSicht.MSK opened
// from the booking form (OP_SichtDef), which carries the chosen item back
// into the focused field; the list's keys (OP_Sicht: F1 debtor / creditor
// items, F4 the search mask "FI OP SUCHE"); the search of one of the
// mask's seven fields (OP_Suche), which tells the list the index order and
// record to go to.
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

table::WorkArea& rech() { return satz::areaOf("RECH", "OP_SICHT"); }

// The rubric of the element with the focus, upper case; "" without one.
std::string fokusRubrik() {
  if (!lang::isFunction("GuiFocus")) return {};
  const Value f = lang::callFunction("GuiFocus");
  if (!f.isObject() || !lang::isMemberVar(f, "cRubrik")) return {};
  const Value r = lang::objectGet(f, "cRubrik");
  return r.isText() ? satz::upper(r.text()) : std::string();
}

void privat(const char* name, const Value& v) { lang::declarePrivate(name, v); }

}  // namespace

int OP_SichtDef() {
  const std::string rubrik = fokusRubrik();
  lang::PrivateScope scope;
  privat("cOPRechArt", Value("D"));
  privat("cSeek", Value(""));
  lang::setVariable("n_lkey", Value(999LL));
  table::WorkArea& r = rech();
  r.setOrder(2);
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_OPSicht.MSK")});
  if (lkey() != 13 || r.eof()) return 0;
  if (rubrik.find("SOLL") != std::string::npos) lang::setVariable("cSoll", Value(feld(r, "KONTONR")));
  else if (rubrik.find("HABEN") != std::string::npos) lang::setVariable("cHaben", Value(feld(r, "KONTONR")));
  else if (rubrik.find("OPBELEGNR") != std::string::npos) lang::setVariable("cOpBelNr", Value(feld(r, "NUMMER")));
  else return 0;
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
  return 0;
}

int OP_Suche(int nFeld);

Value OP_Sicht(int nKey) {
  if (nKey == 28) {
    const std::string art = varText("cOpRechArt") == "D" ? "K" : "D";
    lang::setVariable("cOpRechArt", Value(art));
    table::WorkArea& r = rech();
    satz::KeepArea keep;
    table::selectArea(r.number());
    r.seek(Value(art));
    return Value(10LL);
  }
  if (nKey != -3) return Value(0LL);
  lang::PrivateScope scope;
  privat("nNrSuchFeld", Value(0LL));
  privat("cSuchBelNr", Value(std::string(15, ' ')));
  privat("cSuchKontoNr", Value(std::string(7, ' ')));
  privat("cSuchKode", Value(std::string(15, ' ')));
  privat("nSuchBetrag", Value(0LL));
  privat("cSuchFrist", Value(std::string(8, ' ')));
  privat("cSuchSkonto", Value(std::string(8, ' ')));
  privat("cSuchFremdb", Value(std::string(15, ' ')));
  privat("xRet", Value(0LL));
  // the mask runner tests a quit key with the blank after it
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI OP SUCHE"), Value("/Q=27 /Q=-9 ")});
  // The mask's search button leaves it with F10 without a field's check:
  // the first field the clerk filled is searched then (none: the first
  // field, which finds the first item of the kind), and a search without
  // a hit is said.
  if (!lang::getVariable("xRet").isArray() && lkey() == -9) {
    static const char* const felder[] = {"cSuchBelNr", "cSuchKontoNr", "cSuchKode", "nSuchBetrag",
                                         "cSuchFrist", "cSuchSkonto", "cSuchFremdb"};
    int feld = 1;
    for (int i = 0; i < 7; ++i) {
      const Value v = lang::getVariable(felder[i]);
      if (v.isText() ? !textutil::trim(v.text()).empty() : v.isNumber() && v.asDouble() != 0) {
        feld = i + 1;
        break;
      }
    }
    if (OP_Suche(feld) != 9 && lang::isFunction("QxMsgBox"))
      lang::callFunction("QxMsgBox", {Value("Kein offener Posten gefunden.")});
  }
  return lang::getVariable("xRet");
}

int OP_Suche(int nFeld) {
  table::WorkArea& r = rech();
  const int vorher = r.order();
  const int taste = lkey();
  if (taste != 13 && taste != -9) return 0;
  const std::string art = pad(varText("cOPRechArt"), 1);
  std::string wert;
  bool weich = false;
  switch (nFeld) {
    case 1: wert = textutil::trim(varText("cSuchBelNr")); break;
    case 2: wert = textutil::trim(varText("cSuchKontoNr")); break;
    case 3: wert = textutil::trim(varText("cSuchKode")); break;
    case 4:
      weich = true;
      if (taste == 13 && varZahl("nSuchBetrag") == 0) return 0;
      wert = lang::formatNumber(varZahl("nSuchBetrag"), 12, 2);
      break;
    case 5: weich = true; wert = pad(varText("cSuchFrist"), 8); break;
    case 6: weich = true; wert = pad(varText("cSuchSkonto"), 8); break;
    case 7: wert = textutil::trim(varText("cSuchFremdb")); break;
    default: return 0;
  }
  if (taste == 13 && nFeld != 4 && leer(wert)) return 0;
  const int ordnung = nFeld == 1 ? 1 : nFeld;
  table::selectArea(r.number());
  r.setOrder(ordnung);
  r.seek(Value(art + wert), weich);
  if ((nFeld == 5 || nFeld == 6) && !r.eof() && feld(r, "ART") != art) r.seek(Value(art), false);
  if (!r.eof() && (weich || r.found())) {
    lang::setVariable("xRet", Value::array({Value("SETINDEX"), Value(static_cast<long long>(ordnung)),
                                            Value(static_cast<long long>(r.recno()))}));
    return 9;
  }
  r.setOrder(vorher);
  return 1;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
}  // namespace

QX_FUNCTION(OP_SichtDef) { return Value(qx::fibu::OP_SichtDef()); }
QX_FUNCTION(OP_Sicht) { return qx::fibu::OP_Sicht(static_cast<int>(numberOr(args[0]))); }
QX_FUNCTION(OP_Suche) { return Value(qx::fibu::OP_Suche(static_cast<int>(numberOr(args[0])))); }
