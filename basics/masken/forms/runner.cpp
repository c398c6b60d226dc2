// The form runner's set-up: see runner.h.
#include "basics/masken/forms/runner.h"

#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/msgbox.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/fenster.h"
#include "basics/masken/forms/maske.h"
#include "basics/masken/forms/projekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::forms {

namespace {

const Value kMask("HAUPTMASKE");


double secondsNow() {
  Value s = lang::callFunction("SECONDS", {});
  return s.isNumber() ? s.asDouble() : 0;
}

std::string upperText(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = lang::upperAscii(c);
  return u;
}

// The name with ".MSK" (any case) replaced, upper-cased.
std::string renamed(const std::string& name, std::string_view with) {
  std::string u = upperText(name);
  std::size_t p = u.find(".MSK");
  if (p != std::string::npos) u.replace(p, 4, with);
  return u;
}

// Gives the calling form's entry mask back its input, and oQXHaupt its drop
// zone, on every way out of the set-up that does not hand over to the loop.
class Restore {
 public:
  explicit Restore(FormRun& run) : run_(run) {}
  ~Restore() {
    if (!active_) return;
    try {
      if (run_.undo) run_.undo();
      releaseOuter(run_);
      restoreDropZone(run_);
    } catch (...) {
      // Leaving anyway: nothing more to give back.
    }
  }
  void handOver() { active_ = false; }
  static void releaseOuter(FormRun& run) {
    if (!run.outerStopped) return;
    Value emask = lang::objectGet(run.outerForm, "oEmask");
    if (emask.isObject()) lang::objectSet(emask, "okStopEingabe", Value(false));
    run.outerStopped = false;
  }
  static void restoreDropZone(FormRun& run) {
    if (run.dropZoneRestored) return;
    run.dropZoneRestored = true;
    if (lang::isFunction("On_DragDrop_Zone")) lang::callFunction("On_DragDrop_Zone", {run.savedHaupt, run.dropZone});
  }

 private:
  FormRun& run_;
  bool active_ = true;
};

}  // namespace

Value QXPROJEKT(const Value& cProjINIDatei, const Value& oParent, const Value& oOwner, const Value&,
                const Value& okModal, const Value& aBrowserMarkierung, const Value& cReferenzDatei,
                const Value& okReturn) {
  const WindowLayer layer = windowLayer();
  // When the form's window goes it was the active one: the window active
  // before it (the list it was opened from) is active again, so keys and a
  // close request reach that window and not nobody.
  dialogs::ActiveWindowBack activeBack;
  FormRun run;
  lang::PrivateScope context;
  Restore restore(run);

  if (lang::isFunction("ALIAS")) {
    Value a = lang::callFunction("ALIAS", {});
    if (a.isText()) run.savedAlias = a.text();
  }
  run.okModal = okModal.isLogical() ? okModal.logical() : true;
  run.okReturn = okReturn.isLogical() && okReturn.logical();
  run.browserMarks = aBrowserMarkierung;
  run.parent = oParent;
  run.owner = oOwner;
  if (lang::isFunction("GuiFocus")) run.savedFocus = lang::callFunction("GuiFocus", {});
  const std::string argument = cProjINIDatei.isText() ? cProjINIDatei.text() : std::string();

  // Without a main window the form's own context provides one: the desktop.
  Value haupt = variableOrNil("oQXHaupt");
  if (!(layer.isWindow && layer.isWindow(haupt))) {
    lang::declarePrivate("oQXHaupt");
    lang::declarePrivate("oQXOwner");
    lang::declarePrivate("CP_QXLOGEINTRAG", Value(""));
    if (!variableOrNil("c_hwahl").isText()) {
      lang::declarePrivate("n_lkey", Value(0));
      lang::declarePrivate("c_hwahl", Value(""));
    }
    Value desktop = layer.desktopWindow ? layer.desktopWindow() : Value();
    lang::setVariable("oQXHaupt", desktop);
    lang::setVariable("oQXOwner", desktop);
  }
  run.savedHaupt = variableOrNil("oQXHaupt");
  if (run.owner.isNil()) run.owner = run.savedHaupt;
  if (run.parent.isNil() && layer.desktopWindow) run.parent = layer.desktopWindow();
  if (lang::isFunction("Off_DragDrop_Zone")) run.dropZone = lang::callFunction("Off_DragDrop_Zone", {run.savedHaupt});

  Maske mask = readMask(argument);
  run.name = mask.name;

  const double start = secondsNow();
  lang::declarePrivate("okSRR_MaskenSperren", Value(false));
  lang::declarePrivate("okSRR_UserSperren", Value(false));
  lang::declarePrivate("IniMacroAufruf", Value(true));
  lang::declarePrivate("cDBIVerzeichnis", Value(publicText("cQXTemp") + "DBI\\"));
  lang::declarePrivate("cDBIDatei", INIFind(mask.aProjINI, kMask, "DBI-DATEI"));
  lang::declarePrivate("cDBIDateiAdmin", Value(QxGetDir(renamed(run.name, ".ADM"))));
  lang::declarePrivate("aFarbenTabelle", maskColourArray());
  lang::declarePrivate("aRahmenType", arrayOf({Value(5), Value(1), Value(2), Value(4), Value(7), Value(9), Value(11),
                                               Value(5), Value(5), Value(5)}));
  lang::declarePrivate("aVordefXFinderDatei", arrayOf({cReferenzDatei.isText() ? cReferenzDatei : Value("")}));
  lang::declarePrivate("nStartSeconds", Value(start));
  lang::declarePrivate("nZeitStart", Value(start));

  // The layout name: the company's prefix, then the mask's own name for it
  // or the form's name.
  Value own = variableOrNil("cDBIDatei");
  Value firma = publicValue("aINIFirma");
  Value prefix = firma.isArray() ? INIFind(firma, Value("PARAMETER"), "DBI-DATEI") : Value("");
  std::string dbi = prefix.isText() ? textutil::trim(prefix.text()) : std::string();
  if (own.isText() && !textutil::trim(own.text()).empty())
    dbi += textutil::trim(own.text());
  else
    dbi += renamed(run.name, "") + ".DBI";
  lang::setVariable("cDBIDatei", Value(dbi));

  lang::declarePrivate("aMSKVariablen");
  lang::declarePrivate("aCloneMSKVariablen");
  lang::declarePrivate("aMSKAdminVariablen");
  lang::declarePrivate("aMSKSuche", Value::newArray());

  if (!mask.found) {
    std::string where = run.name.find('\\') != std::string::npos ? std::string() : QxGetDir("", "MSK");
    QxMsgBox(dateiNichtVorhanden(where + run.name));
    return Value(0);
  }
  // A public mask keeps its layout under its own DBI-DATEI only.
  if (mask.publicOnly) lang::setVariable("cDBIDatei", own.isText() ? Value(textutil::trim(own.text())) : Value(""));

  // The calling form's entry fields stop reacting while this form runs.
  Value outer = variableOrNil("oProjekt");
  if (outer.isObject() && lang::isMemberVar(outer, "oEmask")) {
    Value emask = lang::objectGet(outer, "oEmask");
    if (emask.isObject() && lang::isMemberVar(emask, "okStopEingabe") &&
        !lang::objectGet(emask, "okStopEingabe").isTrue()) {
      lang::objectSet(emask, "okStopEingabe", Value(true));
      run.outerForm = outer;
      run.outerStopped = true;
    }
  }

  run.form = newMVProjekt(mask.aProjINI, run.name, run.parent, run.owner, aBrowserMarkierung);
  lang::declarePrivate("oProjekt", run.form);
  auto projekt = projektOf(run.form);

  if (!layer.create || !layer.loop) {
    QxError("Formular " + run.name + " kann nicht angezeigt werden: kein Fenstersystem vorhanden");
    return Value(0);
  }
  layer.create(*projekt, run.parent, run.owner);

  if (run.okReturn) {
    Restore::releaseOuter(run);
    restore.handOver();
    return run.form;
  }

  // The periodic programme: {interval in hundredths, texts...}.
  run.aZeitProgrammDef = INIFind(projekt->aProjINI, kMask, "START");
  const Value& z = run.aZeitProgrammDef;
  if (z.isArray() && !z.arr().items.empty() && z.arr().items[0].isNumber())
    projekt->nLoopInterval = z.arr().items[0];

  run.okBarcode = !INIFindOhne(projekt->aProjINI, kMask, "BARCODE").empty();
  if (!lang::variableExists("oQXProjekt")) lang::declarePrivate("oQXProjekt", run.form);
  QxLogEintrag("PR", run.name, "", "");
  run.okEscapeOFF = INIFindUpper(projekt->aProjINI, kMask, "ESCAPE").starts_with("OFF");

  if (layer.start) layer.start(run);

  if (projekt->oEmask.isObject() && lang::isMemberVar(projekt->oEmask, "aEingabeFelder")) {
    Value fields = lang::objectGet(projekt->oEmask, "aEingabeFelder");
    if (fields.isArray() && !fields.arr().items.empty()) {
      Value status = lang::objectGet(projekt->oEmask, "nStatus");
      if (status.isNumber()) run.nEmaskStatus = static_cast<int>(status.asInt());
    }
  }

  if (lang::variableExists("cZeitAufbau")) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", secondsNow() - start);
    lang::setVariable("cZeitAufbau", Value(std::string(buf)));
  }
  lang::setVariable("nZeitStart", Value(-1));

  restore.handOver();
  return layer.loop(run);
}

void registerFormRunner() {
  lang::registerFunction(
      "QXPROJEKT",
      [](lang::Args& a) { return QXPROJEKT(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); },
      QX_MODULE);
}

}  // namespace qx::forms
