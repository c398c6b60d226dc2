// Push-button menus and message boxes: see mvmenu.h.
//
// Divisions: small helpers; the button class; MVMenu (building from the
// records, keys and presses); QXMENU (the run); frage; the classes and the
// calls by name.
#include "basics/masken/menues/mvmenu.h"

#include <cmath>
#include <mutex>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/masken/menues/fortschrittsbalken.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_intern.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

namespace {

// ---- helpers ----------------------------------------------------------------

constexpr long long kAltF11 = gui::key::kAlt + gui::key::kF1 + 10;
// Counts on the function key codes being consecutive, so F1 + 11 is F12. fuehreAus compares it
// with the raw key of an event, not with the old key number.
constexpr long long kAltF12 = gui::key::kAlt + gui::key::kF1 + 11;

// Assigns to the variable when one is visible; otherwise it becomes a public and so outlives the
// function that set it.
void setzeVariable(const char* name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePublic(name, std::move(v));
}

// Nil and other non-text values become "", so an omitted argument or an unset variable reads like
// an empty one.
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

// The value of an element's text expression.
Value wertVon(const std::string& ausdruck) { return lang::eval(textutil::rtrim(ausdruck)); }

// A text value cut to n characters; other values as they are.
Value gekuerzt(const Value& v, double n) {
  if (!v.isText()) return v;
  // A negative width counts as 0 before the cast, since a negative double has no valid unsigned
  // value. With n = 3, "Meier" becomes "Mei"; with n = 0 it becomes "".
  const std::size_t laenge = n > 0 ? static_cast<std::size_t>(n) : 0;
  return Value(v.text().substr(0, std::min(laenge, v.text().size())));
}

// The colour of an "F=" code through the mask colour rules of the entry
// masks (Emask_HFarbe, by name: it belongs to them); nil while it is absent.
Value farbe(const std::string& code, bool vordergrund) {
  if (!code.starts_with("F=") || !lang::isFunction("Emask_HFarbe")) return Value();
  return lang::callFunction("Emask_HFarbe", {Value(code), Value(vordergrund)});
}

// The lock of a menu button for the logged-in clerk.
std::string sperre(const std::string& maske, const std::string& taste) {
  return Passw_Sperre("V", "P", maske, Value("1"), Value(taste));
}

// Does the clerk belong to the administrators?
bool administrator() { return text(VariableOderNil("CP_SBGruppe")) == "A"; }

// The watch library sees every event while oWatch holds something; the
// watch event's array goes as a value.  Absent library: nothing.
void anWatch(int code, const Value& mp1) {
  if (VariableOderNil("oWatch").isNil() || !lang::isFunction("QxWatchEvent")) return;
  // The array goes along only with the watch event; for other events the library gets the bare
  // code.
  if (code == gui::ev::kWatch && mp1.isArray()) lang::callFunction("QxWatchEvent", {Value(code), mp1});
  else lang::callFunction("QxWatchEvent", {Value(code)});
}

// The title of a menu window made while no main window exists: the start
// switch "/T=" of the command line.
std::string startTitel() {
  return GetParameterWertVon(text(VariableOderNil("CP_START")), "/T=", "/");
}

}  // namespace

// ---- the button -------------------------------------------------------------

void MenuKnopf::onRole(gui::Slot s, const Value& mp1, const Value& mp2) {
  // Keys skip the push button's own handling and go straight to the base part. fuehreAus hands
  // them to MVMenu::pushButton after the dispatch, so a button reacting to Enter by itself would
  // handle the same key twice.
  if (s == gui::Slot::Keyboard) return gui::Part::onRole(s, mp1, mp2);
  gui::PushButton::onRole(s, mp1, mp2);
}

// ---- MVMenu -----------------------------------------------------------------

Value MVMenu::get(const char* name) const {
  // The menu's state lives in the variables of its language object, where evaluated code can reach
  // it too. The cast is needed because self() is not const.
  return lang::objectGet(const_cast<MVMenu*>(this)->self(), name);
}
void MVMenu::put(const char* name, Value v) { lang::objectSet(self(), name, std::move(v)); }
std::string MVMenu::parameter() const { return text(get("cParameter")); }
int MVMenu::fensterStatus() const { return static_cast<int>(get("FensterStatus").asInt()); }
bool MVMenu::beendet() const { return get("BeendeMenu").isTrue(); }
Value MVMenu::rueckgabe() const { return get("cReturnWert"); }
std::vector<gui::PartRef> MVMenu::knoepfe() const { return knoepfe_; }
// Compares addresses only, so the target of an event can be tested without knowing its type; a
// null target is no button.
bool MVMenu::istKnopf(const gui::Part* p) const {
  for (const gui::PartRef& k : knoepfe_)
    if (k.get() == p) return true;
  return false;
}

// Sets the object up in a fixed order: parameters and window kind, cell size, window, then the
// elements, which need both the cell size and the area to be drawn into. Except for progress bars
// the elements are only prepared here; createMenu creates them. Missing positions and sizes count
// as 0.
void MVMenu::initMenu(lang::Args& a) {
  const std::string maske = MaskenName(text(a[0]));
  const std::string seite = MaskenSeite(text(a[1]));
  const std::string para = text(a[2]);
  const Value eltern = a[3].isNil() ? gui::desktop()->self() : a[3];
  const Value aPP = a[7].isArray() ? a[7] : Value::newArray();
  const double pos1 = a[9].isNumber() ? a[9].asDouble() : 0, pos2 = a[10].isNumber() ? a[10].asDouble() : 0;
  const double size1 = a[11].isNumber() ? a[11].asDouble() : 0;
  // The row count from which element positions are measured. QXMENU passes none for "/SAY", so 23
  // applies there: at 16 pixels a row, a static with x = 1 stands at (23 - 1 - 1.4) * 16 = 329.6.
  size2_ = a[12].isNumber() ? a[12].asDouble() : 23;
  std::string titel = text(a[13]);
  put("cSeite", Value(seite));
  put("cEingabeMaske", Value(maske));
  put("cParameter", Value(para));
  // The class gives these variables no start value, and the record callbacks below append to them,
  // so each menu needs its own arrays first.
  for (const char* liste : {"aHinterGrundText", "aMacro", "aPushButton", "aLLDruck", "aProgress"})
    put(liste, Value::newArray());

  const Value haupt = VariableOderNil("oQXHaupt");
  int status;
  // The order of the tests decides: "/SAY" wins over "/OBJ", and both win over a task name. The
  // start title is fetched only when there is neither a name nor a main window.
  if (enthaelt(para, "/SAY")) status = 0;
  else if (enthaelt(para, "/OBJ")) status = 3;
  else if (!titel.empty()) status = 2;
  else if (haupt.isNil()) status = 2, titel = startTitel();
  else status = 1;
  put("FensterStatus", Value(status));

  const Zelle zelle = ZelleVon("M", maske);
  font_ = zelle.font;
  ch_ = zelle.ch;
  cw_ = zelle.cw;
  const Value elementPP = MitSchrift(aPP, font_);

  if (status > 0) {
    // Only the popup kind uses the parent passed in and the main window as owner; the other kinds
    // stand on the desktop without an owner.
    const Value elternFenster = status == 1 ? eltern : gui::desktop()->self();
    lang::ArgList d{elternFenster, status == 1 ? haupt : Value(), Paar(pos1 * cw_, pos2 * ch_),
                    Paar(size1 * cw_, (size2_ + 2) * ch_), aPP, a[8].isNil() ? Value(true) : a[8]};
    init(d.args());
    {
      // The frame settings are made under the part's mutex, after init and before create. The lock
      // ends before the calls that follow.
      std::lock_guard lock(mutex);
      border = 2;
      titleBar = taskList = status != 1;
      moveWithOwner = status == 1;
    }
    if (status != 1) setCaption(Value(titel));
    create();
    drawingArea()->setColorBG(Value(-2));
    // Elements become children of the drawing area, not of the dialog, so their coordinates start
    // inside the frame. Without a window they go directly into the parent passed in.
    bereich_ = drawingArea()->self();
  } else {
    bereich_ = eltern;
  }

  // Records count rows from the top, while positions count from the bottom, hence the subtraction
  // from size2_. With size2_ = 6, x = 1 and a deduction of 1.4 the result is 3.6 rows.
  auto zeile = [&](double x, double abzug) { return (size2_ - x - abzug) * ch_; };
  JederMenuSatz("M", "F", maske, "1", [&](const MenuSatz& s) {
    const double breite = s.flg == 0 ? 0 : (s.flg + 2) * cw_;
    if (lang::upperText(s.eingabe).starts_with("PRO")) {
      auto bar = gui::newOf<ProgressBar>("ProgressBar");
      // When the first attempt gives nothing, the class is built and the object requested once
      // more.
      if (!bar) progressBarClass(), bar = gui::newOf<ProgressBar>("ProgressBar");
      lang::ArgList b{bereich_, Value(), Paar(5 + s.y * cw_, zeile(s.x, 1.4)), Paar(breite, ch_), Value(), Value(false)};
      lang::objectCall(bar->self(), "init", b.args());
      lang::ArgList keine{};
      // The bar is created at once, unlike the statics, and is kept in aProgress only; createMenu
      // does not touch it.
      lang::objectCall(bar->self(), "create", keine.args());
      get("aProgress").arr().items.push_back(bar->self());
      return;
    }
    // The caption stays an expression in aMacro, next to its static. createMenu and configureMenu
    // evaluate it, so these texts can change while the menu stands.
    auto st = NeuesTeilAls<gui::Static>("GuiStatic", bereich_, 5 + s.y * cw_, zeile(s.x, 1.4),
                                     s.flg == 0 ? 0 : (s.flg + 1) * cw_, ch_, elementPP);
    get("aMacro").arr().items.push_back(Value::array({st->self(), Value(CaptionAusdruck(s.textSprache, s.flg))}));
  });
  // Fixed texts are evaluated once, here. They are not entered in aMacro, so configureMenu leaves
  // them as they are.
  JederMenuSatz("M", "T", maske, "1", [&](const MenuSatz& s) {
    auto st = NeuesTeilAls<gui::Static>("GuiStatic", bereich_, 5 + s.y * cw_, zeile(s.x, 1.4), (s.flg + 2) * cw_, ch_,
                                     elementPP);
    st->setCaption(gekuerzt(wertVon(s.textSprache), s.flg));
    // In these records eingabe holds the foreground code and ausgabe the background code; nil
    // keeps the colour the static has.
    if (Value f = farbe(s.eingabe, true); !f.isNil()) st->setColorFG(f);
    if (Value f = farbe(s.ausgabe, false); !f.isNil()) st->setColorBG(f);
    get("aHinterGrundText").arr().items.push_back(st->self());
    texte_.push_back(st);
  });
  // A menu drawn into a foreign parent gets no buttons, so QXMENU never runs it.
  if (status == 0) return;

  const bool linksbuendig = enthaelt(para, "/LB");
  JederMenuSatz("M", "P", maske, "1", [&](const MenuSatz& s) {
    const std::string taste = textutil::trim(s.eingabe);
    // A skipped record leaves no gap: the lists contain only the buttons shown, and button numbers
    // follow those lists.
    if (s.flg <= 1 || sperre(maske, taste) == "3") return;
    mvMenuClass();
    auto k = NeuesTeilAls<MenuKnopf>("MVMenuKnopf", bereich_, 5 + s.y * cw_, zeile(s.x, 1.5), (s.flg + 1) * cw_, ch_,
                                  elementPP);
    Value caption = wertVon(s.textSprache);
    if (caption.isText()) {
      std::string c = caption.text();
      // invY counts from 1, and the mark goes in front of that character: "Drucken" with invY = 3
      // becomes "Dr~ucken". A position past the end puts it after the text. It is inserted before
      // the cut to flg, so it takes up one of those characters.
      if (s.invY > 0 && s.invLg == 1) {
        const std::size_t at = std::min(c.size(), static_cast<std::size_t>(s.invY) - 1);
        c.insert(at, "~");
      }
      const std::size_t flg = static_cast<std::size_t>(s.flg);
      // Filling up to the full width keeps the text at the left edge; otherwise the caption is
      // trimmed.
      if (linksbuendig) c.resize(flg, ' ');
      else c = textutil::trim(c.substr(0, std::min(flg, c.size())));
      caption = Value(c);
    }
    k->setCaption(caption);
    Value liste = get("aPushButton");
    // The entry holds the button, its key text and its value. The array is shared with the
    // object's variable, so nothing has to be stored back.
    liste.arr().items.push_back(Value::array({k->self(), Value(taste), Value(textutil::trim(s.ausgabeSprache))}));
    // The number is taken after the append and so counts from 1. knoepfe_ must grow in step with
    // aPushButton, because button n is entry n - 1 in both.
    k->setSlot(gui::Slot::Activate, pushButtonAction(static_cast<int>(liste.arr().items.size())));
    knoepfe_.push_back(k);
  });
}

// Captions are evaluated before each static is created, so it appears with its text. The variables
// they name must therefore be visible when this runs.
void MVMenu::createMenu() {
  for (const Value& eintrag : get("aMacro").arr().items) {
    gui::PartRef st = gui::partOf(eintrag.arr().items[0]);
    st->setCaption(lang::eval(eintrag.arr().items[1].text()));
    st->create();
  }
  for (const gui::PartRef& t : texte_) t->create();
  for (const gui::PartRef& k : knoepfe_) k->create();
  // Without a main window the menu itself becomes the application window; a menu drawn by "/SAY"
  // has no window and is left out.
  if (fensterStatus() > 0 && VariableOderNil("oQXHaupt").isNil()) gui::GuiThread::current().setAppWindow(ref());
}

void MVMenu::configureMenu() {
  for (const Value& eintrag : get("aMacro").arr().items) {
    gui::PartRef st = gui::partOf(eintrag.arr().items[0]);
    st->setCaption(lang::eval(eintrag.arr().items[1].text()));
    lang::ArgList keine{};
    st->configure(keine.args());
  }
}

Value MVMenu::pushButtonAction(int n) {
  // The menu holds its buttons and a button holds this block, so a strong pointer would close a
  // ring and keep the menu alive. A block called after the menu is gone does nothing.
  std::weak_ptr<gui::Part> selbst = ref();
  return Value(lang::makeBlock([selbst, n](lang::Args&) {
    if (auto m = std::dynamic_pointer_cast<MVMenu>(selbst.lock())) m->pushButton(true, n);
    return Value();
  }));
}

void MVMenu::fokusAuf(int n) {
  put("AktPushButton", Value(n));
  // The number is stored in either case, but the focus moves only to a button that exists.
  if (n >= 1 && n <= static_cast<int>(knoepfe_.size())) gui::GuiThread::current().setFocus(knoepfe_[n - 1]);
}

// Needs a valid n from 1 to the button count; the callers check it. A press that is allowed only
// records the value and the end mark, and the loop in fuehreAus stops at its next test.
void MVMenu::druecke(int n) {
  const Value eintrag = get("aPushButton").arr().items[n - 1];
  const std::string taste = text(eintrag.arr().items[1]);
  // The button's guard: the rights as committed now (the drawn menu stays).
  Passw_RechteJetzt();
  const std::string s = sperre(text(get("cEingabeMaske")), taste);
  if (s == "1" || s == "2") {
    // The message is a menu of its own, run to its end inside this call. BeendeMenu is not set, so
    // the outer menu continues afterwards.
    qx::QXMENU("GESPERRT");
    fokusAuf(static_cast<int>(get("AktPushButton").asInt()));  // the menu goes on at its button
    return;
  }
  put("cReturnWert", Value(KnopfWert(text(eintrag.arr().items[2]))));
  put("BeendeMenu", Value(true));
}

// A press with an unknown number is ignored. A key is tried in this order: key texts of the
// buttons, movement, Enter and Space, quit keys; the first that applies ends the search.
void MVMenu::pushButton(bool lPressed, long long nValue) {
  const int anzahl = static_cast<int>(knoepfe_.size());
  if (lPressed) {
    if (nValue >= 1 && nValue <= anzahl) druecke(static_cast<int>(nValue));
    return;
  }
  // Key texts and quit keys are compared with the old number, movement and Enter with the raw one,
  // so both are needed below.
  const long long alt = AlteFunktionsTasten(nValue);
  setzeVariable("n_lkey", Value(alt));
  const Value liste = get("aPushButton");
  // The first matching button in record order wins, even when the key would otherwise move the
  // focus.
  for (int i = 0; i < anzahl; ++i)
    if (MenuTasteTrifft(text(liste.arr().items[i].arr().items[1]), alt)) return druecke(i + 1);

  const int akt = static_cast<int>(get("AktPushButton").asInt());
  switch (nValue) {
    case gui::key::kHome:
      return fokusAuf(1);
    case gui::key::kEnd:
      return fokusAuf(anzahl);
    case gui::key::kRight:
    case gui::key::kTab:
    case gui::key::kDown:
      // Goes round at the end: with three buttons, 3 is followed by 1, and going back from 1 leads
      // to 3.
      return fokusAuf(akt >= anzahl ? 1 : akt + 1);
    case gui::key::kLeft:
    case gui::key::kUp:
      return fokusAuf(akt <= 1 ? anzahl : akt - 1);
    default:
      break;
  }
  // With "/RETURN=off" both keys go on to the quit test, so Enter can still end the menu through
  // "Q=13".
  if ((nValue == gui::key::kEnter || nValue == ' ') && !enthaelt(parameter(), "/RETURN=off")) {
    if (akt >= 1 && akt <= anzahl) druecke(akt);
    return;
  }
  // The blank closes the number: "Q=1 " is not found in "Q=13 ". The parameters get one as well,
  // so that an entry at their very end matches.
  const std::string quit = "Q=" + textutil::trim(lang::numberToText(Value(alt), 6, 0)) + " ";
  if (enthaelt(parameter() + " ", quit)) {
    put("cReturnWert", Value(""));
    put("BeendeMenu", Value(true));
  }
}

// ---- QXMENU -----------------------------------------------------------------

namespace {

// What a running menu changes outside itself, put back on every way out:
// the window's modal state, oQXHaupt and the window itself (an error
// leaving the loop destroys it, so nothing stays modal).
class MenuLauf {
 public:
  // The active window and the focus as they were before the menu was built.
  MenuLauf(std::shared_ptr<MVMenu> m, Value haupt, gui::PartRef aktivVorher, gui::PartRef fokusVorher)
      : menu_(std::move(m)), haupt_(std::move(haupt)), aktivVorher_(std::move(aktivVorher)),
        fokusVorher_(std::move(fokusVorher)) {}
  // The modal state goes first and the window is destroyed before activation and focus are given
  // back, so that its closing cannot disturb them again. Windows and parts that are no longer
  // alive by then are passed over.
  ~MenuLauf() {
    menu_->setModalState(gui::Dialog::kModeless);
    setzeVariable("oQXHaupt", haupt_);
    if (menu_->status() == 1) menu_->destroy();
    if (aktivVorher_ && aktivVorher_->status() == 1) gui::setActiveWindow(aktivVorher_);
    if (fokusVorher_ && fokusVorher_->status() == 1) gui::GuiThread::current().setFocus(fokusVorher_);
  }
  // A copy would put everything back a second time.
  MenuLauf(const MenuLauf&) = delete;
  MenuLauf& operator=(const MenuLauf&) = delete;

 private:
  std::shared_ptr<MVMenu> menu_;
  Value haupt_;
  gui::PartRef aktivVorher_, fokusVorher_;
};

void fuehreAus(MVMenu& menu, const std::string& maske) {
  gui::GuiThread& t = gui::GuiThread::current();
  while (!menu.beendet()) {
    const gui::Event e = t.fetch(0);
    // Dispatching comes first: a click runs the button's block in here and may already set the end
    // mark. Keys are evaluated after it.
    gui::dispatch(e);
    int code = e.code;
    if (code == gui::ev::kKeyboard && e.mp1.isNumber()) {
      const long long k = e.mp1.asInt();
      if (k >= kAltA && k <= kAltZ) {
        ALTSprung(e.mp1);
      } else if (k == kAltF12 && administrator()) {
        if (lang::isFunction("MENUGEN")) lang::callFunction("MENUGEN", {Value("M"), Value(maske), Value("1")});
      } else if (k == kAltF11 && administrator()) {
        if (lang::isFunction("Passw_Definition"))
          lang::callFunction("Passw_Definition", {Value("V"), Value("P"), Value(maske), Value("1")});
      }
    }
    // Closing sets no value, so cReturnWert keeps its start value "".
    if (e.target.get() == &menu && code == gui::ev::kClose) break;
    if (code == gui::ev::kKeyboard && e.mp1.isNumber() && menu.istKnopf(e.target.get())) {
      menu.pushButton(false, e.mp1.asInt());
      // The key is used up by the menu, so the watch library is told code 0 instead of a keyboard
      // event.
      code = 0;
    }
    anWatch(code, e.mp1);
  }
}

}  // namespace

// Gives the focus back after the dialog (see mvmenu.h).
void fokusZurueck(const Value& haupt, const gui::PartRef& fokusVorher) {
  gui::PartRef fenster = gui::partOf(haupt);
  // Without a main window there is nothing to give the focus to.
  if (!fenster) return;
  gui::GuiThread& t = gui::GuiThread::current();
  if (!lang::isDerivedFrom(haupt, Value("QxDialog"))) {
    t.setFocus(fenster);
    return;
  }
  if (fokusVorher && fokusVorher->status() == 1) {
    t.setFocus(fokusVorher);
    if (t.focus() != fokusVorher) {
      lang::Clock& c = lang::clock();
      c.sleepUntil(c.nowMs() + 200);
      t.setFocus(fokusVorher);
    }
  } else {
    t.setFocus(fenster);
  }
  if (auto d = std::dynamic_pointer_cast<gui::Dialog>(fenster)) d->drawingArea()->invalidate();
  // Each step down to the entry controller is checked, because a main object need not have these
  // members.
  if (!lang::isMemberVar(haupt, "oProjekt")) return;
  const Value projekt = lang::objectGet(haupt, "oProjekt");
  if (!lang::isMemberVar(projekt, "oEmask")) return;
  const Value emask = lang::objectGet(projekt, "oEmask");
  if (!lang::isMemberVar(emask, "CargoParameter")) return;
  const std::string cargo = text(lang::objectGet(emask, "CargoParameter"));
  // Appended only when it is not there yet, so several dialogs in a row do not lengthen the
  // parameter.
  if (!enthaelt(cargo, "/INVALIDATARECT")) lang::objectSet(emask, "CargoParameter", Value(cargo + "/INVALIDATARECT"));
}

Value QXMENU(std::string_view cMenu, std::string_view cMenuPara, const Value& oParent, const Value& oOwner,
             std::string_view cTaskName) {
  (void)oOwner;  // accepted, as the callers pass it, and not used
  // Held for the whole call, since the lookups below and whatever the menu starts may select other
  // work areas.
  const table::KeepArea bereichVorher;
  const Value haupt = VariableOderNil("oQXHaupt");
  // Focus and active window are noted before anything is built, because a new window may take them
  // over.
  const gui::PartRef fokusVorher = gui::GuiThread::current().focus();
  const gui::PartRef aktivVorher = gui::activeWindow();
  const std::string maske = MaskenName(cMenu);
  std::string para(cMenuPara);
  // A single "Q=" from the caller replaces both defaults, 27 for Esc and 13 for Enter.
  if (!enthaelt(para, "Q=")) para += "Q=27 Q=13";

  std::optional<MenuSatz> kopf = MenuKopf("M", maske, "1");
  // A missing mask goes to the designer, for somebody at the screen only: an
  // unattended run (a night or index run) never waits in it.
  if (!kopf && !QxOhneBenutzer() && lang::isFunction("MENUGEN")) {
    lang::callFunction("MENUGEN", {Value("M"), Value(maske), Value("1")});
    kopf = MenuKopf("M", maske, "1");
  }
  if (!kopf) return Value(std::string(kMenuOhneMaske));
  const MaskenRechteck r = Rechteck(*kopf);
  // For a header with top 2, left 5, bottom 6 and right 40 this gives column 15, row 20, 41
  // columns and size2 = 5. init receives 6 and adds 2, so the window is 8 rows high.
  const double pos1 = r.links + 10, pos2 = 26 - r.unten, size1 = r.rechts - r.links + 6, size2 = r.unten - r.oben + 1;
  // The header's text may carry switches too, so it is joined before "/SAY" is looked for and
  // before init chooses the window kind. The blank also closes the last quit key.
  para += " " + textutil::trim(kopf->text);

  mvMenuClass();
  auto menu = gui::newOf<MVMenu>("MVMenu");
  const bool say = enthaelt(para, "/SAY");
  // Only four arguments are passed, so initMenu falls back to its own sizes and makes no window.
  if (say) {
    lang::ArgList a{Value(maske), Value("1"), Value(para), oParent};
    lang::objectCall(menu->self(), "init", a.args());
  } else {
    lang::ArgList a{Value(maske), Value("1"), Value(para), oParent, haupt, Value(), Value(), Value(), Value(),
                    Value(pos1), Value(pos2), Value(size1), Value(size2 + 1), Value(std::string(cTaskName))};
    lang::objectCall(menu->self(), "init", a.args());
  }
  menu->createMenu();
  if (menu->fensterStatus() == 3 || menu->knoepfe().empty() || say) return menu->self();

  {
    // The block ends before fokusZurueck is called: oQXHaupt must be back and the menu window gone
    // by then. From here on an error also passes through the destructor.
    const MenuLauf lauf(menu, haupt, aktivVorher, fokusVorher);
    menu->setModalState(gui::Dialog::kAppModal);
    if (gui::PartRef h = gui::partOf(haupt)) menu->setOwner(h);
    setzeVariable("oQXHaupt", menu->self());
    gui::setActiveWindow(menu);
    // The first button fits the start value 1 of AktPushButton, from which the arrow keys count.
    gui::GuiThread::current().setFocus(menu->knoepfe().front());
    gui::logShown("QXMENU: " + textutil::rtrim(maske));
    QxLogEintrag("MN", maske, "", "");
    fuehreAus(*menu, maske);
  }
  fokusZurueck(haupt, fokusVorher);
  // The window is destroyed by now, but menu still holds the object, so its value can be read.
  const Value ret = menu->rueckgabe();
  QxLogEintrag("mn", "", "", ret.isText() ? "Ret " + ret.text() : std::string("Ret "));
  return ret;
}

// ---- frage ------------------------------------------------------------------

int frage(std::string_view cText, std::optional<std::string_view> cText2) {
  auto zentriert = [](std::string_view t) {
    // Half of the free columns, rounded up: 11 characters leave 45, which gives 23 blanks. A text
    // longer than 56 would give a negative count and gets none.
    const long long frei = static_cast<long long>(std::ceil((56.0 - static_cast<double>(t.size())) / 2));
    return std::string(static_cast<std::size_t>(std::max(0LL, frei)), ' ') + std::string(t);
  };
  // The mask reads both lines by these names, so they must exist before QXMENU runs. The scope
  // removes them again on every way out.
  lang::PrivateScope scope;
  lang::declarePrivate("cMenuTxt", Value(zentriert(cText)));
  lang::declarePrivate("cMenu2Txt", Value(zentriert(cText2.value_or(""))));
  const Value antwort = qx::QXMENU("FRAGE JN");
  // A quit key, a closed window and a missing mask do not yield a "J" either, so they count as no.
  return antwort.isText() && antwort.text().starts_with("J") ? 0 : 1;
}

// ---- classes ----------------------------------------------------------------

namespace {

void registriereKlassen() {
  lang::ClassBuilder<MenuKnopf> k("MVMenuKnopf");
  k.parent("GuiPushButton");
  k.build();

  lang::ClassBuilder<MVMenu> b("MVMenu");
  b.parent("GuiDialog");
  b.var("cSeite", Value("1")).var("cEingabeMaske", Value("")).var("cParameter", Value(""));
  // Variables without a value here stay nil until initMenu gives them their arrays.
  b.var("aHinterGrundText").var("aMacro").var("aPushButton").var("cReturnWert", Value(""));
  b.var("nZZ", Value(0)).var("FensterStatus", Value(0)).var("AktPushButton", Value(1));
  b.var("BeendeMenu", Value(false)).var("HTMLAbbruch", Value(false)).var("HTMLnDSeiteNr", Value(0));
  b.var("HTMLDateiName", Value("")).var("aLLDruck").var("Abbruch", Value(false)).var("Job").var("nRet", Value(0));
  b.var("aProgress");
  b.method("init", [](MVMenu& m, lang::Args& a) {
    m.initMenu(a);
    return m.self();
  });
  b.method("create", [](MVMenu& m, lang::Args&) {
    m.createMenu();
    return m.self();
  });
  b.method("configure", [](MVMenu& m, lang::Args&) {
    m.configureMenu();
    return m.self();
  });
  b.method("_PushButton", [](MVMenu& m, lang::Args& a) {
    // Without a number the block gets 0, which pushButton ignores as out of range.
    return m.pushButtonAction(static_cast<int>(lang::args::intOr(a[0], 0)));
  });
  b.method("PushButton", [](MVMenu& m, lang::Args& a) {
    m.pushButton(a[0].isTrue(), lang::args::intOr(a[1], 0));
    return m.self();
  });
  b.build();
}

}  // namespace

// The call_once lets several threads ask for the class while it is built a single time. The
// progress bar class is built along with it.
const lang::ClassDef& mvMenuClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    progressBarClass();
    registriereKlassen();
  });
  return *lang::findClass("MVMenu");
}

}  // namespace qx::menues

QX_FUNCTION(MVMenu) { return qx::menues::mvMenuClass().classObject(); }

QX_FUNCTION(frage) {
  using qx::lang::args::textOr;
  // An explicit nil as second line is treated like an omitted one.
  if (args.size() < 2 || args[1].isNil()) return qx::lang::Value(qx::menues::frage(textOr(args[0])));
  return qx::lang::Value(qx::menues::frage(textOr(args[0]), textOr(args[1])));
}
