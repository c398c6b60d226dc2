// The form object MVProjekt: see projekt.h.
#include "basics/masken/forms/projekt.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/fenster.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/layout.h"
#include "basics/masken/forms/maske.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/forms/werte.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::forms {

namespace {

// A new array on each call, so no two members set from it start out sharing one.
Value empty() { return Value::newArray(); }
const Value kMask("HAUPTMASKE");
// Names the clerk's layout section ahead of the mask's own, for settings that both may hold.
Value userThenMask() { return arrayOf({Value("USER-HAUPTMASKE"), Value("HAUPTMASKE")}); }

// Anything that is no array counts as length 0, so an absent list can be merged like an empty one.
std::size_t length(const Value& v) { return v.isArray() ? v.arr().items.size() : 0; }

// The stored list with the entries the mask gained since it was stored.
Value merged(Value stored, const Value& mask) {
  if (!stored.isArray()) stored = empty();
  // Entries are matched by position alone, never by content: stored {7,8} and mask {1,2,3} give
  // {7,8,3}. A stored list as long as the mask's or longer stays as it is, so new variables must
  // be added at the end of the mask's list.
  if (length(mask) > length(stored)) {
    const auto& m = mask.arr().items;
    for (std::size_t i = length(stored); i < m.size(); ++i) stored.arr().items.push_back(m[i]);
  }
  return stored;
}

}  // namespace

// Takes the form's lock through schriftNr, so it must not be called with zustand_ already held:
// the mutex is not recursive. A value that is no number reads as font 1.
int MVProjekt::fontNumber() const {
  const Value n = schriftNr();
  return n.isNumber() ? static_cast<int>(n.asInt()) : 1;
}

// The result is copied while the lock is still held. The lock covers this one read only; a read
// followed by a write is two separate steps to other threads.
Value MVProjekt::gesperrt(const Value MVProjekt::*m) const {
  std::lock_guard lk(zustand_);
  return this->*m;
}
void MVProjekt::setzeGesperrt(Value MVProjekt::*m, Value v) {
  std::lock_guard lk(zustand_);
  this->*m = std::move(v);
}

// The lock is not held during the table lookup. The number goes in as a variable and is stored
// again afterwards, so the form keeps whatever font number current holds after the call.
Value MVProjekt::Schrift(const Value& xSchrift) {
  int current = fontNumber();
  Value entry = forms::Schrift(current, xSchrift.isNil() ? Value(current) : xSchrift);
  setSchriftNr(Value(current));
  return entry;
}

// Works without a window layer too: a default Desktop then stands in for the real one. The
// previous aUserIni is replaced.
void MVProjekt::DBIReadAppend(const Value& projIni) {
  const WindowLayer layer = windowLayer();
  aUserIni = forms::DBIReadAppend(projIni, layer.desktop ? layer.desktop() : Desktop{});
}

// The order of the steps matters. The layout has to be appended before any lookup in
// USER-HAUPTMASKE, the font number set before its cell is read, and the variables published before
// INIT is evaluated. The main window comes after all of these, because its builder receives this
// form and may read any of them.
void MVProjekt::init(const Value& projIni, const Value& name, const Value& parent, const Value& owner,
                     const Value& browserMarks) {
  const Value marks = browserMarks.isArray() ? browserMarks : empty();

  Value modus = QxProjekt_Touch("MODUS");
  // The third element is true when MODUS begins with PDA in capitals, and Projekt_DBIWrite later
  // reads it as the PDA mode. A MODUS that is no text gives false.
  aTouch = arrayOf({QxProjekt_Touch("TOUCH", Value(false)), QxProjekt_Touch("TASTATUR", Value(false)),
                    Value(modus.isText() && modus.text().starts_with("PDA")), Value()});

  aFont = empty();
  cSeite = Value("1");
  // From here on aProjINI is an array even if nothing usable was passed, so a form without a mask
  // runs on the defaults below.
  aProjINI = projIni.isArray() ? projIni : empty();
  cProjINIDateiName = name;
  aUserIni = empty();
  DBIReadAppend(aProjINI);

  Value schrift = INIFindNum(aProjINI, userThenMask(), "SCHRIFT");
  // 0 counts as not set: SCHRIFT = 3 gives 3, while 0, a text or a missing key gives 1.
  setSchriftNr(Value(schrift.isNumber() && schrift.asInt() != 0 ? schrift.asInt() : 1LL));
  Value entry = Schrift();
  // The second element of the font entry is the character cell, its width and height. An entry too
  // short to have one leaves the raster nil.
  aRaster = entry.isArray() && entry.arr().items.size() >= 2 ? entry.arr().items[1] : Value();

  aPosSize = Value();
  // Ende is private and goes through its setter, since other threads may write it.
  setEnde(Value(false));
  aDialoge = empty();
  aAlleObjekte = empty();
  aBrowser = empty();
  nNrAktBrowser = Value(0);
  DBIWrite = Value(false);
  DeAktiv = Value(false);
  HauptDialog = Value();
  aMenu = empty();
  aVerdeckteObjekte = empty();
  aVisibleX = empty();
  nPosObjektOben = Value(0);
  nPosObjektUnten = Value(0);
  aBrowserMarkierung = marks;
  cargo = Value();
  aKeyboard = empty();
  oEmask = Value();
  oEMaskGoFeld = Value();
  aFocusObjekte = empty();
  nFocusAktPointer = Value(0);
  xReturn = Value(0);
  nLoopInterval = Value(0);

  // Case matters: only "/FOCUS=OFF" as written switches the focus off.
  const std::string start = publicText("CP_START");
  ohneFocus = Value(start.find("/FOCUS=OFF") != std::string::npos);

  nTaskModus = Value(0);
  aRechteMausMenu = arrayOf({Value(), Value(), Value(), Value()});
  oTaskListe = empty();
  aStatusZeile = arrayOf({Value(false), Value(), Value(false), Value(), Value()});
  aToDo = empty();
  aBreakingNews = Value();
  MultipleBrowser = Value(false);

  // User variables: the stored values win, entries the mask gained since
  // are taken from the mask.
  Value vars = merged(INIFind(aProjINI, userThenMask(), "VARIABLEN", "MACRO=check"),
                      INIFind(aProjINI, kMask, "VARIABLEN"));
  // The lists are set as variables as well as members, so mask expressions can use the plain
  // names. The clone is an array of its own: later writes to aMSKVariablen do not reach it, and it
  // keeps the starting values.
  lang::setVariable("aMSKVariablen", vars);
  lang::setVariable("aCloneMSKVariablen", lang::callFunction("ACLONE", {vars}));

  // Administrator variables: the shared *.ADM file over the mask's list.
  Value admin = INIFind(aProjINI, kMask, "VARIABLEN-ADMIN");
  // The shared file is read only when the mask itself has a VARIABLEN-ADMIN list. If the file or
  // its list is missing, the mask's list is used unchanged.
  if (admin.isArray()) {
    Value file = variableOrNil("cDBIDateiAdmin");
    if (file.isText() && !file.text().empty() && Qxfile(file.text())) {
      Value stored = INIFind(INIRead(file.text()), Value("ADMIN"), "VARIABLEN");
      // Same rule as for the user variables: stored entries win by position and the mask supplies
      // only those beyond their end.
      if (stored.isArray()) admin = merged(stored, admin);
    }
  }
  lang::setVariable("aMSKAdminVariablen", admin);
  aMSKVariablen = vars;
  aMSKAdminVariablen = admin;

  // 0 when the mask has no such section; the window layer is called with that 0 all the same.
  // USER-HAUPTMASKE does not match, as the whole name is compared.
  const std::size_t position = sectionPosition(aProjINI, "HAUPTMASKE");
  // shared_from_this needs an owning shared_ptr, so init can only run on an object that is already
  // held by one, not from a C++ constructor.
  const Value self = Value(std::static_pointer_cast<lang::Object>(shared_from_this()));
  // This first look only asks whether there is an INIT text; the INIFind below is what evaluates
  // it. The expression reaches the form as oSelf, which ends with the scope, and it runs while
  // HauptDialog has yet to be built.
  if (!INIFindOhne(aProjINI, kMask, "INIT").empty()) {
    lang::PrivateScope scope;
    lang::declarePrivate("oSelf", self);
    INIFind(aProjINI, kMask, "INIT");
  }

  const WindowLayer layer = windowLayer();
  // Without a window layer HauptDialog stays nil and init still completes; it is create that
  // raises the error.
  if (layer.mainWindow) {
    HauptDialog = layer.mainWindow(*this, position, parent, owner, aPosSize);
    if (HauptDialog.isObject()) {
      // The form holds its main window: the window names the form weakly,
      // whatever window class the layer made.
      if (const lang::ClassDef* c = HauptDialog.object()->classDef()) lang::declareBackReference(*c, "oProjekt");
      lang::objectSet(HauptDialog, "oProjekt", self);
    }
    // Only the clerk's layout is asked, so MAXIMIZED in the mask's HAUPTMASKE has no effect here.
    if (INIFindUpper(aProjINI, Value("USER-HAUPTMASKE"), "MAXIMIZED").starts_with("ON") && layer.setFrameState)
      layer.setFrameState(HauptDialog, 2);
  }

  // These four are set after INIT and the window builder have run, so anything either of them
  // stored here is replaced.
  aBefehle = empty();
  aBrowserInfoGoTo = empty();
  aAutoScrollObjekte = empty();
  aLastKey = arrayOf({Value(0), Value(0), Value(0)});
}

// The strings are the names masks and application code use, so renaming one breaks them even if
// the C++ member stays. Ende and nAktSchriftNr are properties rather than members so that access
// by name takes the lock too.
void registerMVProjekt() {
  lang::ClassBuilder<MVProjekt>("MVProjekt")
      .member("HauptDialog", &MVProjekt::HauptDialog)
      .member("cSeite", &MVProjekt::cSeite)
      .member("aDialoge", &MVProjekt::aDialoge)
      .member("aAlleObjekte", &MVProjekt::aAlleObjekte)
      .property(
          "nAktSchriftNr", [](MVProjekt& p) { return p.schriftNr(); },
          [](MVProjekt& p, const Value& v) { p.setSchriftNr(v); })
      .member("aFocusObjekte", &MVProjekt::aFocusObjekte)
      .member("nFocusAktPointer", &MVProjekt::nFocusAktPointer)
      .member("aBrowser", &MVProjekt::aBrowser)
      .member("nNrAktBrowser", &MVProjekt::nNrAktBrowser)
      .member("aBrowserInfoGoTo", &MVProjekt::aBrowserInfoGoTo)
      .member("aRaster", &MVProjekt::aRaster)
      .member("cProjINIDateiName", &MVProjekt::cProjINIDateiName)
      .member("aProjINI", &MVProjekt::aProjINI)
      .property(
          "Ende", [](MVProjekt& p) { return p.ende(); }, [](MVProjekt& p, const Value& v) { p.setEnde(v); })
      .member("DeAktiv", &MVProjekt::DeAktiv)
      .member("aPosSize", &MVProjekt::aPosSize)
      .member("aUserIni", &MVProjekt::aUserIni)
      .member("aBefehle", &MVProjekt::aBefehle)
      .member("DBIWrite", &MVProjekt::DBIWrite)
      .member("aMenu", &MVProjekt::aMenu)
      .member("aVerdeckteObjekte", &MVProjekt::aVerdeckteObjekte)
      .member("aVisibleX", &MVProjekt::aVisibleX)
      .member("nPosObjektOben", &MVProjekt::nPosObjektOben)
      .member("nPosObjektUnten", &MVProjekt::nPosObjektUnten)
      .member("aBrowserMarkierung", &MVProjekt::aBrowserMarkierung)
      .member("cargo", &MVProjekt::cargo)
      .member("aKeyboard", &MVProjekt::aKeyboard)
      .member("oEmask", &MVProjekt::oEmask)
      .member("oEMaskGoFeld", &MVProjekt::oEMaskGoFeld)
      .member("xReturn", &MVProjekt::xReturn)
      .member("aRechteMausMenu", &MVProjekt::aRechteMausMenu)
      .member("aFont", &MVProjekt::aFont)
      .member("nLoopInterval", &MVProjekt::nLoopInterval)
      .member("ohneFocus", &MVProjekt::ohneFocus)
      .member("oQxTaskThread", &MVProjekt::oQxTaskThread)
      .member("nTaskModus", &MVProjekt::nTaskModus)
      .member("oTaskListe", &MVProjekt::oTaskListe)
      .member("aStatusZeile", &MVProjekt::aStatusZeile)
      .member("aAutoScrollObjekte", &MVProjekt::aAutoScrollObjekte)
      .member("aToDo", &MVProjekt::aToDo)
      .member("aBreakingNews", &MVProjekt::aBreakingNews)
      .member("MultipleBrowser", &MVProjekt::MultipleBrowser)
      .member("cTimeCreate", &MVProjekt::cTimeCreate)
      .member("aMSKVariablen", &MVProjekt::aMSKVariablen)
      .member("aMSKAdminVariablen", &MVProjekt::aMSKAdminVariablen)
      .member("aTouch", &MVProjekt::aTouch)
      .member("aLastKey", &MVProjekt::aLastKey)
      .method("init",
              [](MVProjekt& p, lang::Args& a) {
                p.init(a[0], a[1], a[2], a[3], a[4]);
                return Value();
              })
      .method("create",
              [](MVProjekt& p, lang::Args& a) {
                const WindowLayer layer = windowLayer();
                if (!layer.create)
                  lang::raiseError(lang::kGenUnsupported, "kein Fenstersystem vorhanden", "MVProjekt:create");
                layer.create(p, a[0], a[1]);
                // Returns the form itself, so that new, create and further calls can be chained.
                return Value(std::static_pointer_cast<lang::Object>(p.shared_from_this()));
              })
      .method("createObjekte",
              [](MVProjekt& p, lang::Args& a) {
                // The walk starts at the first section unless a number is given. The position is
                // handed back through the second argument, so the caller can see where it stands
                // after the call.
                long long start = a[1].isNumber() ? a[1].asInt() : 1;
                Value tree = createObjekte(p, a[0], start, a[2], a[3], a[4]);
                a.ref(1) = Value(start);
                return tree;
              })
      .method("beenden", [](MVProjekt& p, lang::Args&) { return Value(beenden(p)); })
      .method("CloseTaskListe", [](MVProjekt& p, lang::Args&) { CloseTaskListe(p); })
      .method("CheckKeyboard",
              [](MVProjekt& p, lang::Args& a) { return Value(CheckKeyboard(p, a[0].isNumber() ? a[0].asInt() : 0)); })
      .method("ToDo", [](MVProjekt& p, lang::Args&) { ToDo(p); })
      .method("changeMSK",
              [](MVProjekt& p, lang::Args& a) {
                // The position goes in and comes back. With 5 passed in and the new mask holding
                // the rubric as its section 3, the caller gets 3; if no mask is taken, or the new
                // one lacks that section, 5 comes back.
                long long position = a[1].isNumber() ? a[1].asInt() : 0;
                changeMSK(p, a[0].isText() ? a[0].text() : std::string(), position);
                a.ref(1) = Value(position);
              })
      .method("VerdeckteObjekte",
              [](MVProjekt& p, lang::Args& a) {
                VerdeckteObjekte(p, a[0]);
                return Value(0);
              })
      .method("RefreshAlleWeitereBrowser", [](MVProjekt& p, lang::Args&) { RefreshAlleWeitereBrowser(p); })
      .method("Schrift", [](MVProjekt& p, lang::Args& a) { return p.Schrift(a[0]); })
      .method("DBIReadAppend",
              [](MVProjekt& p, lang::Args& a) {
                p.DBIReadAppend(a[0]);
                return Value();
              })
      .build();
}

namespace {
// (built when first asked for)
const bool kRegistered = (lang::deferClasses({"MVProjekt"}, &registerMVProjekt), true);
}

// Goes through the class registry, so the deferred class is built on first use and init runs as
// part of newObject. The argument order must match a[0] to a[4] of the init method above.
Value newMVProjekt(const Value& projIni, std::string_view name, const Value& parent, const Value& owner,
                   const Value& browserMarks) {
  const lang::ClassDef* def = lang::findClass("MVProjekt");
  lang::ArgList args{projIni, Value(name), parent, owner, browserMarks};
  return def->newObject(args);
}

// Null for anything that is no object and for objects of other classes, so callers have to test
// the result.
std::shared_ptr<MVProjekt> projektOf(const Value& v) {
  return v.isObject() ? std::dynamic_pointer_cast<MVProjekt>(v.object()) : nullptr;
}

// Projekt_DBIWrite(aUserIni, oMainWindow, aAltPosSize, oProjekt): the layout
// write at the form's end; the window's place comes from the window layer.
QX_FUNCTION(Projekt_DBIWrite) {
  const WindowLayer layer = windowLayer();
  auto form = projektOf(args[3]);
  // All three are needed: the window's state, the desktop and a form in the fourth argument. The
  // check comes first, so nothing is written when one is absent.
  if (!layer.windowState || !layer.desktop || !form)
    lang::raiseError(lang::kGenUnsupported, "kein Fenstersystem vorhanden", "Projekt_DBIWrite");
  // The layout writer gets a snapshot of the form's settings instead of the form itself.
  // fontNumber supplies the font under the lock, and a layout argument that is no array becomes an
  // empty one.
  LayoutForm f;
  f.aProjINI = form->aProjINI;
  f.aUserIni = args[0].isArray() ? args[0] : Value::newArray();
  f.dbiWrite = form->DBIWrite.isTrue();
  f.nAktSchriftNr = form->fontNumber();
  // aTouch can be overwritten by name from mask code, so its type and length are checked before
  // the third element, the PDA flag set in init, is read.
  f.pdaMode = form->aTouch.isArray() && form->aTouch.arr().items.size() >= 3 && form->aTouch.arr().items[2].isTrue();
  Projekt_DBIWrite(f, layer.windowState(args[1]), args[2], layer.desktop());
  return Value();
}

}  // namespace qx::forms
