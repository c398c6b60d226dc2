// The search dialogs behind the search buttons of the account lists and
// the fixed-asset list: by number, by search code or by free text.  The
// result goes back to the list (a full-text search or an index order and
// record to show); the classic variants stay on the found record.  The
// masks are definition data run by name; the state they share with these
// functions lives in private variables of the search's own call.
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;
using textutil::trim;

// A name that is not declared yields the Value as it was made here, so callers test the type
// before they use it.
Value variable(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
std::string text(const char* name) {
  const Value v = variable(name);
  return v.isText() ? v.text() : std::string();
}
// A variable the caller already has is overwritten in place, so the blanks and what the clerk
// types stay there after the search. Only a missing one becomes a private of the search.
void deklariere(const char* name, const Value& v) {
  Value alt;
  if (lang::tryGetVariable(name, alt)) lang::setVariable(name, v);
  else lang::declarePrivate(name, v);
}
void maske(const char* name, const char* parameter) {
  classic::QXEMASK(name, parameter);
}
// A program without Projekt_RefreshObjekt, or a call with an empty rubrik, simply goes without the
// refresh.
void auffrischen(const std::string& rubrik) {
  if (!rubrik.empty() && lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
}
bool gefunden(const std::string& alias, int order, const std::string& key) {
  return QXSEEK(alias, order, Value(key)).text() != kEofMarker;
}
std::string ktoAlias() {
  const std::string a = trim(text("cKTOAlias"));
  return a.empty() ? "KTO" : a;
}
// Art "D" with "Weber   " gives {"XFIND", "_KD Weber", "QXKTO"}; an empty art gives "_K Weber".
// Only trailing blanks go.
Value volltext(const std::string& art, const std::string& frei) {
  return Value::array({Value("XFIND"), Value("_K" + art + " " + textutil::rtrim(frei)), Value("QXKTO")});
}

}  // namespace

Value Suche_KTO(const std::string& art, const std::string& alias, const std::string& refresh) {
  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(art));
  lang::declarePrivate("cKTOAlias", Value(alias));
  // Kept before the variable is cleared below, so that Esc can put the list's free text back.
  const Value frei = variable("cFreiTextSuche");
  // The order returned when no field search has a hit; Suche_KTOFeld overwrites it through this
  // private.
  lang::declarePrivate("nKTOOrderNo", Value(2));
  deklariere("cSuchKontoNr", Value(std::string(7, ' ')));
  deklariere("cSuchKurzBez", Value(std::string(15, ' ')));
  deklariere("cFunctSuche", Value(std::string()));
  lang::setVariable("cSeek", Value(std::string()));
  lang::setVariable("cFreiTextSuche", Value(std::string()));
  lang::setVariable("n_lkey", Value(0));
  maske("FI KTO SUCHE", "/Q=27 /Q=-9 K_DOWN /ESC=on /T<Suchen/T>");
  if (lkey() == 27) {
    lang::setVariable("cFreiTextSuche", frei);
    return Value(1);
  }
  const std::string funkt = text("cFunctSuche");
  if (funkt.find('(') != std::string::npos) lang::eval(funkt);
  auffrischen(refresh);
  const std::string neu = text("cFreiTextSuche");
  // Free text takes precedence: if it is filled, a record found by number or search code is not
  // returned.
  if (!trim(neu).empty()) return volltext(art, neu);
  table::WorkArea* a = table::areaByAlias(alias);
  // Record 0 stands for no area under this alias or one at its end. A hit on number 10001 returns
  // {"SETINDEX", 2, its record number}, a hit by search code the same with 3.
  const long long rec = a && !a->eof() ? a->recno() : 0;
  return Value::array({Value("SETINDEX"), variable("nKTOOrderNo"), Value(rec)});
}

// Answers the mask's field: 0 for nothing to search, 1 for not found, 9 for found. With cKTOArt
// "D" and nPara 2, "WEBER  " is sought as "DWEBER" in order 3; any other nPara seeks in order 2.
int Suche_KTOFeld(int nPara, const Value& wert) {
  const std::string w = wert.isText() ? wert.text() : text(nPara == 2 ? "cSuchKurzBez" : "cSuchKontoNr");
  if (trim(w).empty() || lkey() == 27 || lkey() == 5) return 0;
  const std::string art = text("cKTOArt");
  const int order = nPara == 2 ? 3 : 2;
  if (!gefunden(ktoAlias(), order, art + trim(w))) return 1;
  // Set only after a hit, so a failed attempt leaves the order of the last successful one.
  lang::setVariable("nKTOOrderNo", Value(order));
  return 9;
}

// Opens no scope of its own and reads cKTOArt from the caller. Esc returns 0 here, where Suche_KTO
// returns 1, and a blank text still returns a search array.
Value Suche_KTOFreitext(const std::string& refresh) {
  const Value frei = variable("cFreiTextSuche");
  lang::setVariable("cSeek", Value(std::string()));
  maske("FI KTO FREITEXT", "/ESC=on  /T<Freitextsuche/T>");
  if (lkey() == 27) {
    lang::setVariable("cFreiTextSuche", frei);
    return Value(0);
  }
  auffrischen(refresh);
  return volltext(text("cKTOArt"), text("cFreiTextSuche"));
}

// Returns 0 after Esc and 10 otherwise. The result is the state of the area itself: its record and
// its order.
int Suche_KTOAlt(const std::string& art, const std::string& alias) {
  lang::PrivateScope scope;
  table::WorkArea& a = satz::areaOf(alias, "SUCHE_KTOALT");
  lang::declarePrivate("cKTOArt", Value(art));
  lang::declarePrivate("cKTOAlias", Value(alias));
  lang::declarePrivate("cSuchKontoNr", Value(std::string(7, ' ')));
  lang::declarePrivate("cSuchKurzBez", Value(std::string(15, ' ')));
  lang::declarePrivate("cXKto", Value(std::string(60, ' ')));
  lang::declarePrivate("nKTORecno", Value(static_cast<long long>(a.eof() ? 0 : a.recno())));
  // Starts as the area's present order, so leaving without a hit changes nothing.
  lang::declarePrivate("nKTOOrderNo", Value(a.order()));
  maske("FI KTO SUCHE", "/Q=27 /Q=-9 K_DOWN /ESC=on");
  // Makes the list's area the selected one again, whichever area the mask left selected.
  table::selectArea(a.number());
  const Value ord = variable("nKTOOrderNo");
  if (ord.isNumber() && a.order() != ord.asInt()) a.setOrder(static_cast<int>(ord.asInt()));
  if (lkey() == 27) {
    const Value rec = variable("nKTORecno");
    QXGOTO(alias, rec.isNumber() ? rec.asInt() : 0);
    return 0;
  }
  return 10;
}

// Runs like Suche_KTOAlt on the fixed alias AFA, but Suche_AFAFeld puts the order back itself and
// never writes nAFAOrderNo.
int Suche_AFA() {
  lang::PrivateScope scope;
  table::WorkArea& a = satz::areaOf("AFA", "SUCHE_AFA");
  lang::declarePrivate("cSucheINR", Value(std::string(15, ' ')));
  lang::declarePrivate("cXAfa", Value(std::string(50, ' ')));
  lang::declarePrivate("nAFARecno", Value(static_cast<long long>(a.eof() ? 0 : a.recno())));
  lang::declarePrivate("nAFAOrderNo", Value(a.order()));
  maske("FI AFA SUCHE", "/Q=27 /Q=-9 K_DOWN");
  table::selectArea(a.number());
  const Value ord = variable("nAFAOrderNo");
  if (ord.isNumber() && a.order() != ord.asInt()) a.setOrder(static_cast<int>(ord.asInt()));
  if (lkey() == 27) {
    const Value rec = variable("nAFARecno");
    QXGOTO("AFA", rec.isNumber() ? rec.asInt() : 0);
    return 0;
  }
  return 10;
}

// The two fields work differently: a number moves the AFA area to its record, while free text
// (nPara 2) is handed to the list's browser to load.
int Suche_AFAFeld(int nPara, const Value& wert) {
  const std::string w = wert.isText() ? wert.text() : text(nPara == 2 ? "cXAfa" : "cSucheINR");
  if (trim(w).empty() || lkey() == 27 || lkey() == 5) return 0;
  if (nPara != 2) {
    table::WorkArea& a = satz::areaOf("AFA", "SUCHE_AFAFELD");
    // Read before the seek, which names order 1, so the list keeps its own order around the found
    // record.
    const int order = a.order();
    const bool da = gefunden("AFA", 1, trim(w));
    if (a.order() != order) a.setOrder(order);
    return da ? 9 : 1;
  }
  lang::setVariable("cFreitextsuche", Value(w));
  auffrischen("KOPF-FREITEXT");
  const Value form = variable("oProjekt");
  // Without a project object or a browser in it, loading is skipped and the answer is still 9;
  // free text never answers 1.
  if (form.isObject()) {
    const Value browser = lang::objectGet(form, "aBrowser");
    if (browser.isArray() && !browser.arr().items.empty()) {
      lang::ArgList args{Value::array({Value("XFIND"), Value(w), Value("QXAFA")})};
      lang::objectCall(browser.arr().items.front(), "DatenLaden", args);
    }
  }
  return 9;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;

// Blank text counts as missing, but a filled one is returned untrimmed.
std::string oder(const Value& v, const char* vorgabe) {
  return v.isText() && !qx::textutil::trim(v.text()).empty() ? v.text() : std::string(vorgabe);
}
}  // namespace

// Suche_KTO(cKTOArt, cKtoAlias, cRefreshObjekt): 1 when cancelled, else the
// result array for the list.
QX_FUNCTION(Suche_KTO) {
  // Only nil stands for the default rubrik; an empty text is passed on and switches the refresh
  // off.
  return fibu::Suche_KTO(textOr(args[0]), oder(args[1], "KTO"), args[2].isNil() ? "KOPF-FREITEXT" : textOr(args[2]));
}
QX_FUNCTION(Suche_KTOFeld) { return Value(fibu::Suche_KTOFeld(intOr(args[0], 1), args[1])); }
QX_FUNCTION(Suche_KTOFreitext) { return fibu::Suche_KTOFreitext(args[0].isNil() ? "KOPF-FREITEXT" : textOr(args[0])); }
QX_FUNCTION(Suche_KTOAlt) { return Value(fibu::Suche_KTOAlt(textOr(args[0]), oder(args[1], "KTO"))); }
QX_FUNCTION(Suche_AFA) { return Value(fibu::Suche_AFA()); }
QX_FUNCTION(Suche_AFAFeld) { return Value(fibu::Suche_AFAFeld(intOr(args[0], 1), args[1])); }
