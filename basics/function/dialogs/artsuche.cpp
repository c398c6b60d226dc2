// The article search and the watch event loop (see artsuche.h).
#include "basics/function/dialogs/artsuche.h"

#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::dialogs {

using lang::Value;

namespace {

// Gives nil for a variable that does not exist, so the callers test the type instead of catching
// an error.
Value visible(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

void refreshShown() {
  const std::string rubric = textOf(visible("cRefreshObjekt"));
  if (!rubric.empty() && lang::isFunction("Projekt_RefreshObjekt"))  // the form runtime, above this folder
    lang::callFunction("Projekt_RefreshObjekt", {Value(rubric)});
}

}  // namespace

// Runs the search form and stores the pick in the variable named by cFeld. The form and its
// functions share the private variables declared here, by name. An nIndex of -1 means free text;
// any other number is the order in which cSeek is looked up first. cReplace is evaluated once the
// form call has returned.
Value QxArt_Suche(Value cSeek, Value nIndex, Value cFeld, Value cReplace, Value cMSK, Value cRefresh) {
  std::string cSicAlias;
  if (table::WorkArea* here = table::currentArea()) cSicAlias = here->alias();
  int nAktIndexNr = 0;
  if (table::WorkArea* art = table::areaByAlias("art")) nAktIndexNr = art->order();
  if (cSeek.isNil()) cSeek = Value("");
  if (!nIndex.isNumber()) nIndex = Value(1);
  if (!cFeld.isText()) cFeld = Value("cArtNr");
  if (!cReplace.isText()) cReplace = Value("art->artnr");
  if (!cMSK.isText()) cMSK = Value("QXART_SUCHE.MSK");
  if (!cRefresh.isText()) cRefresh = Value("KOPF-FREITEXT");

  lang::PrivateScope scope;
  // c0Such, c5Such and c10Such start with one blank, the other twelve empty.
  for (int i = 0; i <= 14; ++i)
    lang::declarePrivate("c" + std::to_string(i) + "Such", Value(i % 5 == 0 ? " " : ""));
  lang::declarePrivate("cFunctSuche", Value(""));
  lang::declarePrivate("mv_DNAME", Value("ART"));
  const bool freiText = nIndex.asInt() == -1;
  lang::declarePrivate("okGoFreiText", Value(freiText));
  lang::declarePrivate("cFreiTextSuche", Value(std::string(100, ' ')));
  lang::declarePrivate("cRefreshObjekt", cRefresh);
  lang::declarePrivate("ARR_BROWSER_INVERT", INIFind(visible("AP_Projekt"), Value("PARAMETER"), "BROWSER-INVERT"));

  const std::string seek = textOf(cSeek);
  if (freiText) {
    std::string term = (seek + std::string(100, ' ')).substr(0, 100);
    lang::setVariable("cFreiTextSuche", Value(term));
  } else if (!seek.empty()) {
    const int order = static_cast<int>(nIndex.asInt());
    // If the first search comes back with the end marker, QXSEEKB tries again in the same order
    // before the form opens.
    if (textOf(QXSEEK("ART", order, cSeek, Value(""), order)) == kEofMarker)
      QXSEEKB("ART", order, seek, Value(), order);
  }
  lang::callFunction("QXPROJEKT", {cMSK});  // by name: the form runtime lives above this folder
  const Value key = visible("n_lkey");
  // 27 is the Esc key: after it the caller's field keeps its value, and that is what is returned.
  if (!(key.isNumber() && key.asInt() == 27)) lang::setVariable(cFeld.text(), lang::eval(cReplace.text()));
  // The order is reset while art is selected, hence before the old area returns. nAktIndexNr is 0
  // if art was not open at the start.
  if (table::selectArea("art"))
    if (table::WorkArea* art = table::currentArea()) art->setOrder(nAktIndexNr);
  if (!cSicAlias.empty()) table::selectArea(cSicAlias);
  return lang::getVariable(cFeld.text());
}

// okGoFreiText works once: QxArt_Suche sets it in free text mode, the first call uses the term
// already given and clears the flag, and later calls ask for one. The term goes to the first
// browser of the form; without a form or browser nothing is loaded and the return is still 0.
int QxArt_SucheFreiText() {
  if (!visible("okGoFreiText").isTrue()) {
    // Through the registered input box, so that a script or a run without a
    // user answers it as any other box.
    Value term = lang::callFunction("QxEingabe", {visible("cFreiTextSuche"), Value("Freitextsuche"), Value(100),
                                                  Value(), Value(80)});
    lang::setVariable("cFreiTextSuche", term);
  }
  lang::setVariable("okGoFreiText", Value(false));
  refreshShown();
  const Value form = visible("oProjekt");
  const Value browsers = form.isObject() ? lang::objectGet(form, "aBrowser") : Value();
  if (browsers.isArray() && !browsers.arr().items.empty()) {
    lang::ArgList a{Value("XFIND"), visible("cFreiTextSuche"), Value("QXART")};
    lang::objectCall(browsers.arr().items[0], "DatenLaden", a.args());
  }
  return 0;
}

// Returns 1 after Esc, with the old free text restored; otherwise an array: XFIND with the term,
// or SETINDEX with order and record of art when the term is blank.
Value QxArt_SucheEingabe() {
  const Value kept = visible("cFreiTextSuche");
  table::selectArea("art");
  lang::setVariable("cFreiTextSuche", Value(""));
  for (int i = 0; i <= 14; ++i) lang::setVariable("c" + std::to_string(i) + "Such", Value(""));
  // Cleared so that an Esc pressed earlier is not taken for a cancelled mask below, above all when
  // QXEMASK is not registered and no mask runs.
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK"))  // the classic entry masks, above this folder
    lang::callFunction("QXEMASK", {Value("MSK ART SUCHE"), Value("/ESC=on /T<Suchen/T>")});
  refreshShown();
  const Value key = visible("n_lkey");
  if (key.isNumber() && key.asInt() == 27) {
    lang::setVariable("cFreiTextSuche", kept);
    return Value(1);
  }
  const std::string funct = textOf(visible("cFunctSuche"));
  // The result goes into nRetWert and is not returned; a text without an opening bracket is not
  // evaluated.
  if (!funct.empty() && funct.find('(') != std::string::npos) lang::setVariable("nRetWert", lang::eval(funct));
  const std::string term = textOf(visible("cFreiTextSuche"));
  if (term.find_first_not_of(' ') != std::string::npos)
    return Value::array({Value("XFIND"), Value(term), Value("QXART")});
  table::WorkArea* art = table::areaByAlias("art");
  return Value::array({Value("SETINDEX"), Value(art ? art->order() : 0),
                       Value(static_cast<long long>(art ? art->recno() : 0))});
}

// A negative count runs without end. oWatch is looked up anew in each round, so an object set or
// removed by an event handler counts from the next round on.
void oWatchEvent(long long rounds) {
  gui::GuiThread& me = gui::GuiThread::current();
  for (long long n = 0; rounds < 0 || n < rounds; ++n) {
    const Value watch = visible("oWatch");
    const Value interval = watch.isObject() ? lang::objectGet(watch, "nZeitInterval") : Value();
    // A missing, zero or negative interval falls back to 100.
    gui::Event e = me.fetch(interval.isNumber() && interval.asInt() > 0 ? interval.asInt() : 100);
    if (e.target) e.target->handleEvent(e.code, e.mp1, e.mp2);
    lang::ArgList none{};
    if (watch.isObject()) lang::objectCall(watch, "TaskZyklus", none.args());
  }
}

}  // namespace qx::dialogs

QX_FUNCTION(QxArt_Suche) { return qx::dialogs::QxArt_Suche(args[0], args[1], args[2], args[3], args[4], args[5]); }
QX_FUNCTION(QxArt_SucheFreiText) { return qx::lang::Value(qx::dialogs::QxArt_SucheFreiText()); }
QX_FUNCTION(QxArt_SucheEingabe) { return qx::dialogs::QxArt_SucheEingabe(); }
QX_FUNCTION(oWatchEvent) {
  qx::dialogs::oWatchEvent();
  return qx::lang::Value();
}
