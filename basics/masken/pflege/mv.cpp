// The maintenance window (see mv.h).  Divisions, in order: class and
// members; set-up and push buttons; tab registers, entry switching and
// index choice; the dispatcher and its commands; the searches.  New,
// change and delete are in mv_eingabe.cpp, QXMV and its loop in mv_lauf.cpp.
#include "basics/masken/pflege/mv.h"

#include <cstdlib>
#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/pflege/befehle.h"
#include "basics/masken/pflege/regeln.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"
#include "basics/masken/pflege/mv_intern.h"

namespace qx::pflege {


using namespace mvintern;

// ---- class and members --------------------------------------------------

int MV::zahl(std::string_view name) const { return static_cast<int>(zahlVon(var(name))); }
// A member that is nil or not logical counts as false as far as isTrue() decides; no default is
// applied here.
bool MV::logisch(std::string_view name) const { return var(name).isTrue(); }

// Registers count from 1, so register 1 reads slot 0. A slot's first item is the page's entry
// mask; its second is looked at only when auchZweites is set and the first holds no object. A
// number out of range or an unfilled slot gives nil, which callers test with isObject.
Value MV::maskeVon(int nRegister, bool auchZweites) const {
  const Value slots = var("oMVEmask");
  if (!slots.isArray() || nRegister < 1 || static_cast<std::size_t>(nRegister) > slots.arr().items.size()) return {};
  const Value& slot = slots.arr().items[static_cast<std::size_t>(nRegister - 1)];
  if (!slot.isArray() || slot.arr().items.empty()) return {};
  const Value& eins = slot.arr().items[0];
  if (eins.isObject() || !auchZweites) return eins.isObject() ? eins : Value();
  return slot.arr().items.size() > 1 && slot.arr().items[1].isObject() ? slot.arr().items[1] : Value();
}

gui::PartRef MV::ersterKnopf() const {
  const Value knoepfe = var("aPushButton");
  if (!knoepfe.isArray() || knoepfe.arr().items.empty()) return nullptr;
  return gui::partOf(knoepfe.arr().items[0]);
}

namespace {

// An argument that is no number gives the fallback, so a method called from a script without its
// number works with 0.
int argInt(lang::Args& a, std::size_t i, int fallback = 0) {
  return a[i].isNumber() ? static_cast<int>(a[i].asInt()) : fallback;
}

}  // namespace

// The function-local static runs the registration exactly once, also when several threads open
// their first window together; the later ones wait until the class is built. Calling this again
// costs nothing.
void MVRegistrieren() {
  static const bool registriert = [] {
    lang::ClassBuilder<MV> b("MV");
    b.parent("GuiDialog");
    const char* leer[] = {"Wahl", "cRefreshMaske", "currdata", "oRechteMausMenu", "oRechteMausMenuParent",
                          "aBreakingNews", "oAktBrowse", "cMVName", "PushButtonBereich"};
    for (const char* n : leer) b.var(n);
    // TabAktRegister starts at 0, a number no page has. TABRegisterSicht skips a page that is
    // already active, so starting at 1 would keep the first page from being brought to the front.
    b.var("EingabeErlaubt", Value(false))
        .var("nMaxPushButtonBereich", Value(1))
        .var("nAktPushButtonBereich", Value(1))
        .var("aPushButton")
        .var("TabWerte")
        .var("TabRegister")
        .var("TabAktRegister", Value(0))
        .var("oMVEmask")
        .var("aTastaturFolge")
        .var("BeendeMVEingabemaske", Value(false))
        .var("aMenuAtrib")
        .var("nFeldSprung", Value(0))
        .var("SonderSperre", Value(false))
        .var("nAnzahlTabRegister", Value(6))
        .var("cEventFunction", Value(""))
        .var("aRechteMausMenu")
        .var("cRechteMausTasteZWAblage", Value(""))
        .var("BefehlModus", Value(true))
        .var("okPruef", Value(false))
        .var("cDragDrop", Value(""))
        .var("cDisplayFocus", Value(""));
    // MV():new(cMVName, oParent, oOwner, cTitel, aPos, aSize, aPP, lVisible)
    // runs this init, which loads the commands; create builds the window.
    b.method("init", [](MV& m, lang::Args& a) {
      m.initMV(text(a[0]), a[1].isNil() ? gui::desktop()->self() : a[1], a[2], text(a[3]), a[4], a[5], a[6], a[7]);
      return m.self();
    });
    b.method("create", [](MV& m, lang::Args&) {
      m.createMV();
      return m.self();
    });
    b.classMethod("INITCLASS", [](lang::Args&) { return Value(); });
    b.method("Steuerung", [](MV& m, lang::Args& a) { m.Steuerung(argInt(a, 0)); });
    // Gives back a block that sends the code later. A text stands for its first character, so "N"
    // becomes 78, and the cast to unsigned char keeps characters above 127 positive. The weak
    // reference keeps the block from holding the window alive; once the window is gone the block
    // does nothing.
    b.method("_Steuerung", [](MV& m, lang::Args& a) {
      const long long code = a[0].isNumber() ? a[0].asInt()
                                             : (text(a[0]).empty() ? 0 : static_cast<unsigned char>(text(a[0])[0]));
      std::weak_ptr<MV> w = std::static_pointer_cast<MV>(m.ref());
      return block([w, code] {
        if (auto mv = w.lock()) mv->SteuerungPruef(code);
      });
    });
    b.method("SteuerungPruef", [](MV& m, lang::Args& a) { m.SteuerungPruef(argInt(a, 0)); });
    // The target page is the third script argument; the second is not read.
    b.method("DefPushButton", [](MV& m, lang::Args& a) {
      m.DefPushButton(argInt(a, 0), argInt(a, 2));
      return m.self();
    });
    b.method("DefTabRegPushButton", [](MV& m, lang::Args& a) { return m.DefTabRegPushButton(argInt(a, 0), a[1]); });
    b.method("SetIndex", [](MV& m, lang::Args& a) { return Value(m.SetIndex(argInt(a, 0))); });
    b.method("TABRegisterDefinition", [](MV& m, lang::Args&) { m.TABRegisterDefinition(); });
    b.method("TABRegisterBlock", [](MV& m, lang::Args& a) { m.TABRegisterBlock(argInt(a, 0)); });
    b.method("TABRegisterSicht", [](MV& m, lang::Args& a) { m.TABRegisterSicht(argInt(a, 0)); });
    b.method("TabRegisterAktiv", [](MV& m, lang::Args& a) { m.TabRegisterAktiv(a[0].isTrue()); });
    b.method("EingabeEnable", [](MV& m, lang::Args&) { return Value(m.EingabeEnable()); });
    b.method("EingabeDisable", [](MV& m, lang::Args&) { m.EingabeDisable(); });
    b.method("LoadBefehle", [](MV& m, lang::Args& a) {
      m.LoadBefehle(text(a[0]));
      return m.self();
    });
    b.method("ProjektSuche", [](MV& m, lang::Args& a) { return m.ProjektSuche(argInt(a, 0), a[1], text(a[2])); });
    // The text to run is the fourth argument, unlike in _HandleDragDrop, where it is the first and
    // is bound into the block.
    b.method("HandleDragDrop", [](MV& m, lang::Args& a) { m.HandleDragDrop(text(a[3])); });
    b.method("SetDisplay", [](MV&, lang::Args& a) { return lang::eval(text(a[0])); });
    // The handlers the command file installs, by name: the drag-enter
    // handler (a file list, or the kind of the dragged data), the drop and
    // display-focus handlers built from their texts, a tab's block.
    b.method("HandleDragEnter", [](MV& m, lang::Args& a) {
      m.HandleDragEnter(a[0].isArray() ? 15 : a[0].isText() ? 1 : 0, a[0]);
    });
    b.method("_HandleDragDrop", [](MV& m, lang::Args& a) {
      std::weak_ptr<MV> w = std::static_pointer_cast<MV>(m.ref());
      const std::string makro = text(a[0]);
      return block([w, makro] {
        if (auto mv = w.lock()) mv->HandleDragDrop(makro);
      });
    });
    b.method("_SetDisplay", [](MV&, lang::Args& a) {
      const std::string ausdruck = text(a[0]);
      return block([ausdruck] { lang::eval(ausdruck); });
    });
    b.method("_TABRegisterBlock", [](MV& m, lang::Args& a) {
      std::weak_ptr<MV> w = std::static_pointer_cast<MV>(m.ref());
      const int nr = argInt(a, 0);
      return block([w, nr] {
        if (auto mv = w.lock()) mv->TABRegisterBlock(nr);
      });
    });
    b.method("LoadTeilBefehle", [](MV& m, lang::Args& a) {
      // The list is written back after loading, so the member also receives it when it held no
      // array before and a new one had to be made.
      Value tab = m.var("TabWerte");
      if (!tab.isArray()) tab = Value::newArray();
      LoadTeilBefehle(a[0], text(a[1]), argInt(a, 2), tab);
      m.setVar("TabWerte", tab);
    });
    b.build();
    return true;
  }();
  (void)registriert;
}

// ---- set-up and push buttons ----------------------------------------------

namespace {

// Character width and height of the window's cells (items 4 and 3 of the
// mask settings), with the usual cell when the settings give none.
void zelle(const MV& m, double& w, double& h) {
  const Value a = m.var("aMenuAtrib");
  w = 8;
  h = 16;
  if (!a.isArray()) return;
  const auto& it = a.arr().items;
  // Zero and negative sizes keep the usual cell: positions and sizes in this window are multiples
  // of it, and a zero would collapse them.
  if (it.size() > 3 && it[3].isNumber() && it[3].asDouble() > 0) w = it[3].asDouble();
  if (it.size() > 2 && it[2].isNumber() && it[2].asDouble() > 0) h = it[2].asDouble();
}

}  // namespace

// Prepares the window without building it: settings and geometry first, then the base init, the
// frame flags, the empty page slots and last the commands. LoadBefehle reads MV_FUSS and MV_DNAME,
// so the caller must have set these variables before. createMV has to follow.
void MV::initMV(std::string_view cMVName, const Value& oParent, const Value& oOwner, std::string_view cTitel,
                const Value& aPos, const Value& aSize, const Value& aPP, const Value& lVisible) {
  const std::string name(cMVName);
  // The lists of one window are its own (a class's initial array would be
  // shared by every instance).
  for (const char* liste : {"aPushButton", "TabWerte", "TabRegister", "aTastaturFolge", "aRechteMausMenu"})
    setVar(liste, Value::newArray());
  Value atrib = INIMENU("V", name);
  setVar("aMenuAtrib", atrib.isArray() ? atrib : Value::newArray());
  double w, h;
  zelle(*this, w, h);
  // The position is settled in steps, the later winning: two cells down at the left edge, then the
  // caller's aPos, then what INIMenuGetInfo answers for this window, which is given the position
  // reached so far.
  double x = 0, y = 2 * h;
  if (aPos.isArray()) gui::readPair(aPos, x, y);
  gui::readPair(INIMenuGetInfo(Value::array({Value(x), Value(y)}), "MV-" + name, "POS"), x, y);
  // With the usual cell of 8 by 16 the default is 792 by 424. The caption height is added to a
  // size given by the caller as well, so aSize means the size without it.
  double breite = 99 * w, hoehe = 26.5 * h;
  if (aSize.isArray()) gui::readPair(aSize, breite, hoehe);
  const Value caption = variable("CP_HoeheFensterCaption");
  if (caption.isNumber()) hoehe += caption.asDouble();
  // The caller's presentation with the wide font added.
  Value pp = Value::newArray();
  // The entries are copied into a new array, since arrays are shared and adding the font to aPP
  // itself would change the caller's list.
  if (aPP.isArray())
    for (const Value& e : aPP.arr().items) pp.arr().items.push_back(e);
  if (atrib.isArray() && atrib.arr().items.size() > 1 && atrib.arr().items[1].isText())
    pp.arr().items.push_back(Value::array({Value(15), atrib.arr().items[1]}));
  lang::ArgList a{oParent, oOwner, Value::array({Value(x), Value(y)}), Value::array({Value(breite), Value(hoehe)}), pp,
                  lVisible.isLogical() ? lVisible : Value(true)};
  init(a.args());
  {
    // These flags belong between the base init above and the create in createMV, which builds the
    // window from them. createMV may still raise maxButton.
    std::lock_guard lock(mutex);
    border = 2;
    titleBar = true;
    minButton = true;
    maxButton = false;
    taskList = true;
    moveWithOwner = false;
  }
  std::string titel(cTitel);
  const std::string firma = varText("CP_FAKODE");
  if (!firma.empty()) titel += " " + firma;
  setCaption(Value(titel));
  setVar("cMVName", Value(name));
  // Nine slots of three items each. EingabeEnable and EingabeDisable walk registers 1 to 9 and
  // read a slot's second item without testing its size, so a slot must not be shortened.
  Value slots = Value::newArray();
  for (int i = 0; i < 9; ++i) slots.arr().items.push_back(Value::array({Value(), Value(), Value()}));
  setVar("oMVEmask", slots);
  LoadBefehle(varText("MV_FUSS"));
  setVar("SonderSperre", Value(Passw_NrSonderSperre("M", "M", name) > 0));
}

// Replaces the whole command list. The right-mouse list is replaced only when the command file
// gives one; otherwise it stays as it was, which after initMV is empty, and
// MV_RechteMausMenuGesamt then fills it from the INI or the standard entries.
void MV::LoadBefehle(std::string_view cMaske) {
  GeladeneBefehle g = LadeBefehle(cMaske, varText("MV_DNAME"));
  setVar("TabWerte", g.tabWerte);
  setVar("nAnzahlTabRegister", Value(g.nAnzahlTabRegister));
  setVar("cDragDrop", Value(g.dragDrop));
  setVar("cDisplayFocus", Value(g.displayFocus));
  if (g.rechteMausMenu.isArray()) setVar("aRechteMausMenu", g.rechteMausMenu);
}

void MV::createMV() {
  // Without a main window in oQXHaupt this window takes that part itself: it gets a maximize
  // button, which has to be set before create, and becomes the thread's application window at the
  // end.
  const bool ohneHaupt = !variable("oQXHaupt").isObject();
  if (ohneHaupt) {
    std::lock_guard lock(mutex);
    maxButton = true;
  }
  create();
  double w, h;
  zelle(*this, w, h);
  // The button strip stands to the right of the tab pages. With the usual cell it starts at 664
  // and is 112 wide, while TABRegisterDefinition ends its pages at 656; changing one width means
  // checking the other.
  auto flaeche = dialogs::newPart<gui::Static>("GuiStatic", drawingArea()->self(), static_cast<int>(83 * w),
                                               static_cast<int>(0.1 * h), static_cast<int>(14 * w),
                                               static_cast<int>(25 * h));
  {
    std::lock_guard lock(flaeche->mutex);
    flaeche->type = 15;
  }
  flaeche->create();
  // Has to be stored before DefPushButton runs, which reads the strip from this member and makes
  // no buttons without it.
  setVar("PushButtonBereich", flaeche->self());
  DefPushButton(1);
  if (ohneHaupt) gui::GuiThread::current().setAppWindow(ref());
}

// Rebuilds the button strip for one page: nSeite is the step (1 forward, -1 back) and nGoSeite a
// page to go to directly. The old buttons are destroyed, then each entry of TabWerte that belongs
// to the chosen page is tested against the rights and placed.
void MV::DefPushButton(int nSeite, int nGoSeite) {
  double w, h;
  zelle(*this, w, h);
  const bool tips = enthaelt(varText("cp_para"), "TOOLTIP");
  const SeitenWahl wahl =
      SeiteWaehlen(nSeite, nGoSeite, zahl("nAktPushButtonBereich"), zahl("nMaxPushButtonBereich"));
  setVar("nAktPushButtonBereich", Value(wahl.aktuell));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  Value alte = var("aPushButton");
  // The strip is hidden while its buttons are destroyed one by one, so the clerk does not see it
  // empty itself piece by piece.
  if (alte.isArray() && !alte.arr().items.empty()) {
    if (flaeche) flaeche->hide();
    for (const Value& k : alte.arr().items)
      if (gui::PartRef p = gui::partOf(k)) p->destroy();
    if (flaeche) flaeche->show();
  }
  Value knoepfe = Value::newArray();
  // The new list is stored before it is filled. The later additions reach the member because the
  // array is shared, and on an early return the member holds an empty list instead of destroyed
  // buttons.
  setVar("aPushButton", knoepfe);
  if (!flaeche) return;
  const std::string fuss = varText("MV_FUSS");
  double vorherige = 0;
  const Value tab = var("TabWerte");
  if (!tab.isArray()) return;
  for (const Value& e : tab.arr().items) {
    // Item 8 of an entry names its area, so shorter entries cannot be placed and are passed over.
    if (!e.isArray() || e.arr().items.size() < 8) continue;
    auto& f = e.arr().items;
    const int area = static_cast<int>(zahlVon(f[7]));
    // The highest page is gathered before the filter below, so pages not on show and locked
    // entries count too. Areas from 10 on are no pages: areas 1, 3 and 11 give a maximum of 3. The
    // page for this call was chosen earlier, with the maximum known until then.
    if (area < 10 && area > zahl("nMaxPushButtonBereich")) setVar("nMaxPushButtonBereich", Value(area));
    const int stufe = SperrStufe(Value(Passw_Sperre("M", "M", fuss, Value("1"), f[2])));
    // Level 1 leaves the button out. Level 2 creates it disabled, and level 3 creates it with a
    // size of 0.1, which the casts to int turn into 0, so it exists but cannot be seen.
    if (area != wahl.seite || f.size() >= 11 || stufe == 1) continue;
    const double zeile = KnopfZeile(zahlVon(f[3]) == 0 && !f[3].isNumber() ? 0 : f[3].asDouble(), vorherige);
    // The row is remembered before the width is tested: an entry of width 0 draws nothing but
    // still sets the row from which the next button's row is worked out.
    vorherige = zeile;
    const double breite = f[5].isNumber() ? f[5].asDouble() : 0;
    if (breite == 0) continue;
    Knopf k = KnopfLage(zeile, f[4].isNumber() ? f[4].asDouble() : 0, breite, f[6].isNumber() ? f[6].asDouble() : 1,
                        w, h);
    if (stufe == 3) k = {0.1, 0.1, 0.1, 0.1};
    auto knopf = dialogs::newPart<gui::PushButton>("GuiPushButton", flaeche->self(), static_cast<int>(k.x),
                                                   static_cast<int>(k.y), static_cast<int>(k.w), static_cast<int>(k.h));
    const Value& cap = f[0];
    knopf->setCaption(cap.isArray() && !cap.arr().items.empty() ? cap.arr().items[0] : cap);
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    // Buttons of page 0 serve a running entry mask. They do not start a command but leave a key
    // code in n_lkey and set the flag that ends the mask; F10, F9 and the entry Esc code are the
    // ones translated.
    if (wahl.seite == 0 && f[2].isNumber()) {
      const long long code = f[2].asInt();
      long long lk = code == taste::kF10 ? -9 : code == taste::kF9 ? -8 : code == taste::kEntryEsc ? 27 : 0;
      if (lk != 0)
        knopf->setSlot(gui::Slot::Activate, block([selbst, lk] {
                         setze("n_lkey", Value(lk));
                         if (auto mv = selbst.lock()) mv->setVar("BeendeMVEingabemaske", Value(true));
                       }));
    } else {
      // A press sends the entry's key, item 2, as though it had been typed; a text key counts by
      // its first character. The command behind it is looked up in befehl.
      const long long code = f[1].isNumber() ? f[1].asInt()
                                             : (text(f[1]).empty() ? 0 : static_cast<unsigned char>(text(f[1])[0]));
      knopf->setSlot(gui::Slot::Activate, block([selbst, code] {
                       if (auto mv = selbst.lock()) mv->SteuerungPruef(code);
                     }));
    }
    if (tips && cap.isArray() && cap.arr().items.size() > 1 && !cap.arr().items[1].empty())
      knopf->toolTipValue = cap.arr().items[1];
    knopf->create();
    // Besides the button, the key is taken away. f refers to the entry in TabWerte itself, so the
    // key stays blank on later page changes, until LoadBefehle brings in a new list.
    if (stufe == 2) {
      knopf->disable();
      knopf->setSlot(gui::Slot::Activate, Value());
      f[1] = Value("");
    }
    knoepfe.arr().items.push_back(knopf->self());
  }
}

// Places the buttons of area nSeite on a parent chosen by the caller, usually with the same row
// and width rules as the strip. The list is returned and not kept in aPushButton, so a page change
// in DefPushButton does not destroy these buttons.
Value MV::DefTabRegPushButton(int nSeite, const Value& oParent) {
  double w, h;
  zelle(*this, w, h);
  Value font = QXIniSuche("V", varText("MV_DNAME"), "");
  Value knoepfe = Value::newArray();
  double vorherige = 0;
  const Value tab = var("TabWerte");
  if (!tab.isArray()) return knoepfe;
  for (const Value& e : tab.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != nSeite) continue;
    const auto& f = e.arr().items;
    const double zeile = KnopfZeile(f[3].isNumber() ? f[3].asDouble() : 0, vorherige);
    vorherige = zeile;
    const double breite = f[5].isNumber() ? f[5].asDouble() : 0;
    if (breite == 0) continue;
    const Knopf k =
        KnopfLage(zeile, f[4].isNumber() ? f[4].asDouble() : 0, breite, f[6].isNumber() ? f[6].asDouble() : 1, w, h);
    auto knopf = dialogs::newPart<gui::PushButton>("GuiPushButton", oParent, static_cast<int>(k.x),
                                                   static_cast<int>(k.y), static_cast<int>(k.w), static_cast<int>(k.h));
    if (font.isArray() && font.arr().items.size() > 1 && font.arr().items[1].isText())
      knopf->setFontName(font.arr().items[1].text());
    knopf->setCaption(f[0]);
    // Here the code comes from item 3, the command letters, and not from the key in item 2 as in
    // DefPushButton.
    const long long code =
        f[2].isNumber() ? f[2].asInt() : (text(f[2]).empty() ? 0 : static_cast<unsigned char>(text(f[2])[0]));
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    knopf->setSlot(gui::Slot::Activate, block([selbst, code] {
                     if (auto mv = selbst.lock()) mv->SteuerungPruef(code);
                   }));
    knopf->create();
    knoepfe.arr().items.push_back(knopf->self());
  }
  return knoepfe;
}

// ---- tab registers, entry switching, index choice --------------------------

void MV::TABRegisterDefinition() {
  double w, h;
  zelle(*this, w, h);
  const double anteil = TabAnteil(zahl("nAnzahlTabRegister"));
  Value tabs = var("TabRegister");
  const Value werte = var("TabWerte");
  if (!werte.isArray()) return;
  for (const Value& e : werte.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != kBereichTab) continue;
    auto seite = dialogs::newPart<gui::TabPage>("GuiTabPage", drawingArea()->self(), static_cast<int>(0.1 * w),
                                                static_cast<int>(0.1 * h), static_cast<int>(82 * w),
                                                static_cast<int>(24 * h));
    tabs.arr().items.push_back(seite->self());
    // Taken after the page was added, so it counts the page itself and starts at 1. The block
    // below passes this number to TABRegisterBlock.
    const int nAnz = static_cast<int>(tabs.arr().items.size());
    seite->setCaption(e.arr().items[0]);
    {
      std::lock_guard lock(seite->mutex);
      // The two offsets leave a window of one share for each tab. With a share of 10 the third tab
      // gets 20 before and 70 after, so the tabs stand side by side.
      seite->preOffset = static_cast<int>(nAnz * anteil - anteil);
      seite->postOffset = static_cast<int>(100 - nAnz * anteil);
    }
    seite->create();
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    seite->setSlot(gui::Slot::Activate, block([selbst, nAnz] {
                     if (auto mv = selbst.lock()) mv->TABRegisterBlock(nAnz);
                   }));
  }
}

// Runs when a tab is chosen: brings the page to the front, then calls the window's ZK_ hook with
// the tab's letters as the choice, so that the hook can build the page's mask. Only the first
// entry whose item 4 equals nNr is served.
void MV::TABRegisterBlock(int nNr) {
  TABRegisterSicht(nNr);
  const Value werte = var("TabWerte");
  if (!werte.isArray()) return;
  for (const Value& e : werte.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != kBereichTab ||
        zahlVon(e.arr().items[3]) != nNr)
      continue;
    // The running choice is put aside and restored after the hook. The tests below and the
    // interrupted command need the old value, for example "N" while a new record is being entered.
    const Value alteWahl = variable("MV_WAHL");
    const std::string buchstaben = text(e.arr().items[2]);
    setze("MV_WAHL", Value(buchstaben));
    setze("MV_EIN", Value(buchstaben.empty() ? 0 : static_cast<unsigned char>(buchstaben[0])));
    setze("nTastaturCode", Value(0));
    hook("ZK_" + varText("MV_DNAME"), {self()});
    setze("MV_WAHL", alteWahl);
    const std::string alt = text(alteWahl);
    // Read only after the hook, which may just have created the mask.
    const Value maske = maskeVon(nNr);
    // During a new or change command, or on a storage page, the chosen page has to accept input at
    // once. If the hook left no mask there, the window returns to page 1.
    if (alt == "N" || alt == kAe || (nNr <= 9 && istSpeicherSeite(maske))) {
      if (maske.isObject()) rufe(maske, "enable");
      else TABRegisterSicht(1);
    }
    // A mask without an alias of its own works on the window's main table.
    if (maske.isObject() && text(glied(maske, "cAlias")).empty()) gliedSetzen(maske, "cAlias", variable("MV_DNAME"));
    return;
  }
}

void MV::TABRegisterSicht(int nNr) {
  // Choosing the active page again does nothing. The number is stored only after the range check,
  // so an unknown tab leaves the active page as it was.
  if (zahl("TabAktRegister") == nNr) return;
  const Value tabs = var("TabRegister");
  // A window without that tab (in particular one without tab registers)
  // brings no page to the front.
  if (!tabs.isArray() || nNr < 1 || static_cast<std::size_t>(nNr) > tabs.arr().items.size()) return;
  if (auto seite = std::dynamic_pointer_cast<gui::TabPage>(gui::partOf(tabs.arr().items[nNr - 1])))
    seite->bringToFront();
  setVar("TabAktRegister", Value(nNr));
}

// Used by anwendung to keep the tabs from being changed while a hook runs.
void MV::TabRegisterAktiv(bool ein) {
  const Value tabs = var("TabRegister");
  if (!tabs.isArray()) return;
  for (const Value& t : tabs.arr().items)
    if (gui::PartRef p = gui::partOf(t)) ein ? p->enable() : p->disable();
}

void ShowBrowser(const Value& o) {
  if (!o.isObject() || enthaelt(gui::versionText(), "Version 1")) return;
  const Value browse = glied(o, "oBrowse");
  if (gui::PartRef p = gui::partOf(browse)) p->show();
}


QX_FUNCTION(ShowBrowser) {
  ShowBrowser(args[0]);
  return Value();
}

// Opens all pages for entry and then sets the focus on the active one. EingabeErlaubt is set last,
// after masks and browsers are ready.
int MV::EingabeEnable() {
  for (int k = 1; k <= 9; ++k) {
    const Value maske = maskeVon(k);
    if (!istKlasse(maske, kEmaskBereich)) continue;
    rufe(maske, "enable");
    const Value slots = var("oMVEmask");
    // Reading the second item needs no check here: maskeVon has found a mask in this slot, and
    // initMV gives every slot three items.
    ShowBrowser(slots.arr().items[static_cast<std::size_t>(k - 1)].arr().items[1]);
  }
  const Value maske = maskeVon(zahl("TabAktRegister"));
  if (istKlasse(maske, kEmaskBereich)) {
    const Value felder = glied(maske, "aEingabeFeld");
    // EingabeDisable locks the first field of a storage page, so it must become editable again
    // before it can take the focus.
    if (istSpeicherSeite(maske)) {
      gliedSetzen(felder.arr().items[0], "editable", Value(true));
      fokus(felder.arr().items[0]);
    }
    if (felder.isArray()) {
      // nFeldSprung is the number, from 1, of the first field to consider. With 3, fields 1 and 2
      // are skipped, and if field 3 is not editable field 4 gets the focus. The jump holds once:
      // it is reset when a field is found. A field without the member editable counts as editable.
      const int sprung = zahl("nFeldSprung");
      for (std::size_t i = 0; i < felder.arr().items.size(); ++i) {
        const Value& feld = felder.arr().items[i];
        if (sprung > 0 && static_cast<int>(i + 1) < sprung) continue;
        const Value editierbar = glied(feld, "editable");
        if (!editierbar.isNil() && !editierbar.isTrue()) continue;
        setVar("nFeldSprung", Value(0));
        fokus(feld);
        break;
      }
    }
  }
  setVar("EingabeErlaubt", Value(true));
  return 0;
}

// The counterpart of EingabeEnable. A storage page is not disabled as a whole; just its first
// field is locked and recoloured, so the rest of the page stays usable.
void MV::EingabeDisable() {
  for (int k = 1; k <= 9; ++k) {
    const Value maske = maskeVon(k);
    if (!maske.isObject()) continue;
    if (istSpeicherSeite(maske)) {
      const Value feld = glied(maske, "aEingabeFeld").arr().items[0];
      gliedSetzen(feld, "editable", Value(false));
      if (gui::PartRef p = gui::partOf(feld)) p->setColorBG(Value(0));
    } else {
      rufe(maske, "disable");
      ShowBrowser(var("oMVEmask").arr().items[static_cast<std::size_t>(k - 1)].arr().items[1]);
    }
  }
  setVar("EingabeErlaubt", Value(false));
}

// Chooses one of the first page's indexes, colours its caption and returns its order number. An
// aIndex entry holds the number of the caption and the order: with {4, 2} and {7, 5}, choice 2
// colours caption 7 and returns 5. A mask without indexes returns 0 and leaves mvOrder alone.
int MV::SetIndex(int nPara) {
  const Value maske = maskeVon(1);
  if (!maske.isObject()) {
    // Without the first page's mask the window cannot work: the program
    // ends in order (tables written and closed, the reason logged).
    QxMsgBox("ZK_-Funktion 1. Eingabemaske ohne Wert");
    QxError("ZK_-Funktion 1. Eingabemaske ohne Wert: " + varText("MV_DNAME"));
    for (int n = 1; n <= 255; ++n)
      if (table::WorkArea* a = table::areaAt(n)) a->commit();
    table::closeAll();
    QuitProgram(1);
  }
  const Value index = glied(maske, "aIndex");
  if (!index.isArray() || index.arr().items.empty()) return 0;
  const auto& wahlen = index.arr().items;
  const Value texte = glied(maske, "aHinterGrundText");
  // Colours the caption of one choice. A choice or caption number out of range is ignored, so the
  // first call, with no earlier choice, does no harm.
  auto faerbe = [&](int wahl, int farbe) {
    if (wahl < 1 || static_cast<std::size_t>(wahl) > wahlen.size() || !texte.isArray()) return;
    const Value& w = wahlen[static_cast<std::size_t>(wahl - 1)];
    const long long nr = w.isArray() && !w.arr().items.empty() ? zahlVon(w.arr().items[0]) : 0;
    if (nr >= 1 && static_cast<std::size_t>(nr) <= texte.arr().items.size())
      if (gui::PartRef p = gui::partOf(texte.arr().items[static_cast<std::size_t>(nr - 1)]))
        p->setColorFG(Value(farbe));
  };
  // The old caption must be reset while nIndexOrder still names it; after the member is changed
  // below it could no longer be found.
  faerbe(static_cast<int>(zahlVon(glied(maske, "nIndexOrder"))), 1);
  // nPara is 0 for the index command and a position from 1 when indexNachSuche calls. The access
  // below relies on IndexWahl answering between 1 and the number of choices.
  const int neu =
      IndexWahl(static_cast<int>(zahlVon(glied(maske, "nIndexOrder"))), nPara, static_cast<int>(wahlen.size()));
  gliedSetzen(maske, "nIndexOrder", Value(neu));
  faerbe(neu, 2);
  const Value& w = wahlen[static_cast<std::size_t>(neu - 1)];
  const int order = static_cast<int>(w.isArray() && w.arr().items.size() > 1 ? zahlVon(w.arr().items[1]) : 0);
  // The order is only noted here; auffrischen sets it on the work area.
  setze("mvOrder", Value(order));
  return order;
}

// ---- the dispatcher and its commands ------------------------------------------

void MV::SteuerungPruef(long long nTaste) {
  if (logisch("okPruef")) return;
  setVar("okPruef", Value(true));
  struct Frei {
    MV& m;
    ~Frei() { m.setVar("okPruef", Value(false)); }
  } frei{*this};
  Steuerung(nTaste);
}

// The scope holds the private variables befehl declares, such as MV_WAHL and MV_EIN. They end with
// the command, so a nested command cannot overwrite the choice of the outer one.
void MV::Steuerung(long long nTaste) {
  lang::PrivateScope scope;
  befehl(nTaste);
}

// Carries one key through to its command: translate the key, serve browser and page keys, find the
// command letters, check the rights, run the command and refresh the display. Each early return
// leaves out all later stages, including the refresh.
void MV::befehl(long long nTaste) {
  // Noted before anything else, since dialogs and hooks take the focus and the commands give it
  // back to this element afterwards.
  const gui::PartRef alterFokus = gui::GuiThread::current().focus();
  const long long nLkey = AlteFunktionsTasten(nTaste);
  setze("n_lkey", Value(nLkey));
  lang::declarePrivate("MV_WAHL", Value(WahlZeichen(nLkey)));
  lang::declarePrivate("MV_EIN", Value(nTaste));
  bereich();
  if (nLkey == -9) return;
  if (nTaste == taste::kAltF11 && varText("CP_SBGruppe") == "A")
    dienst("Passw_Definition", {Value("M"), Value("M"), variable("MV_FUSS"), Value("1"), var("TabWerte")});
  if (nTaste == taste::kAltF12) {
    const Value maske = maskeVon(zahl("TabAktRegister"), true);
    if (istKlasse(maske, "MVMenu")) dienst("MENUGEN", {Value("M"), glied(maske, "cEingabeMaske"), Value("1")});
    else if (istKlasse(maske, kEmaskBereich))
      dienst("MENUGEN", {Value("E"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite")});
    else dienst("MENUGEN", {Value("E"), variable("MV_DNAME"), Value("1")});
  }
  // With an active browser the four movement keys belong to it and never reach the record
  // commands. A single line step redraws the current row, a page step all rows.
  const Value browse = var("oAktBrowse");
  if (browse.isObject() && (nTaste == taste::kUp || nTaste == taste::kDown || nTaste == taste::kPgUp ||
                            nTaste == taste::kPgDn)) {
    const char* m = nTaste == taste::kUp ? "up" : nTaste == taste::kDown ? "down" : nTaste == taste::kPgUp ? "pageUp"
                                                                                                          : "pageDown";
    rufe(browse, m);
    rufe(browse, nTaste == taste::kUp || nTaste == taste::kDown ? "refreshCurrent" : "refreshAll");
    return;
  }
  // A key that matches no entry ends here without effect. A match replaces MV_WAHL with the
  // entry's command letters, which from then on decide instead of the key.
  if (MitBefehlssuche(nLkey, nTaste)) {
    const int i = BefehlSuchen(var("TabWerte"), zahl("nAktPushButtonBereich"), varText("MV_WAHL"), nTaste);
    if (i < 0) return;
    const Value& c = var("TabWerte").arr().items[static_cast<std::size_t>(i)].arr().items[2];
    setze("MV_WAHL", Value(c.isText() ? c.text() : std::string()));
  }
  const std::string wahl = varText("MV_WAHL");
  // Code 4 turns to the next button page. As command text it may carry a digit: character 4
  // followed by "3" goes straight to page 3, while character 4 alone gives target 0. Code 19 turns
  // back. Both return before the rights are asked, since turning changes no data.
  if (nLkey == 4 || (!wahl.empty() && wahl[0] == 4)) {
    DefPushButton(1, wahl.size() == 2 ? std::atoi(wahl.substr(1).c_str()) : 0);
    return;
  }
  if (nLkey == 19 || (!wahl.empty() && wahl[0] == 19)) {
    DefPushButton(-1);
    return;
  }
  const std::string fuss = varText("MV_FUSS");
  // The command's guard (a record added, changed, deleted): the rights as
  // committed now.
  Passw_RechteJetzt();
  // Windows with a special lock are asked under their own name: with n = 2 the suffix " [S2]" is
  // added, and any answer that is not blank refuses. Without one, the answers "1", "2" and "12"
  // refuse.
  if (logisch("SonderSperre")) {
    const int n = Passw_NrSonderSperre("M", "M", fuss);
    if (n > 0 && !textutil::trim(Passw_Sperre("M", "M", fuss + " [S" + std::to_string(n) + "]", Value("1"),
                                                    Value(wahl)))
                      .empty()) {
      meldung("GESPERRT");
      return;
    }
  } else {
    const std::string s = Passw_Sperre("M", "M", fuss, Value("1"), Value(wahl));
    if (!s.empty() && (s == "1" || s == "2" || s == "12")) {
      meldung("GESPERRT");
      return;
    }
  }
  // BefehlModus is false while a command runs. The guard object sets it back on leaving the
  // function, also after an exception, so the window cannot stay stuck in the middle of a command.
  setVar("BefehlModus", Value(false));
  struct Bereit {
    MV& m;
    ~Bereit() { m.setVar("BefehlModus", Value(true)); }
  } bereit{*this};
  // New, change and delete decide themselves whether the display is refreshed; after the others it
  // always is.
  bool mitRefresh = true;
  switch (BefehlFuer(wahl, varText("cMVPara"), nLkey)) {
    case Befehl::Weiter: naechsterSatz(true, alterFokus); break;
    case Befehl::Zurueck: naechsterSatz(false, alterFokus); break;
    case Befehl::Letzter: if (auto* a = bereich()) a->goBottom(); break;
    case Befehl::Erster: if (auto* a = bereich()) a->goTop(); break;
    case Befehl::Index: SetIndex(0); break;
    case Befehl::ProjektSuche: {
      lang::declarePrivate("oMV", self());
      lang::declarePrivate("o1MV", self());
      // The order is noted first, so that indexNachSuche can tell whether the search changed it.
      const int vorher = bereich() ? bereich()->order() : 0;
      ProjektSuche(1, Value(), varText("cMVPara"));
      indexNachSuche(vorher);
      fokus(alterFokus);
      break;
    }
    case Befehl::SuchMaske: sucheMaske(alterFokus); break;
    case Befehl::SuchFormular:
      QxLogEintrag("mv", "", "", "Tas X");
      ProjektSuche(0, Value(), varText("cMVPara"));
      fokus(alterFokus);
      break;
    case Befehl::SuchListe: sucheListe(alterFokus); break;
    case Befehl::Neu: mitRefresh = neu(); break;
    case Befehl::Aendern: mitRefresh = aendern(); break;
    case Befehl::Loeschen: mitRefresh = loeschen(alterFokus); break;
    case Befehl::Ende: ende(alterFokus); break;
    case Befehl::Anwendung: anwendung(alterFokus); break;
    // Nothing to do here: the refresh below is the whole command.
    case Befehl::Auffrischen: break;
  }
  if (mitRefresh) auffrischen();
}

// Shows the current record through the SAY_ hook, but only when it differs from the one last
// shown. Code that changed the data of the same record must set mvSicRec to another value, such as
// 0, to force the redraw.
void MV::auffrischen() {
  table::WorkArea* a = bereich();
  if (!a) return;
  // Set before the comparison and on every call, because a search or hook may have left another
  // order on the work area.
  a->setOrder(static_cast<int>(zahlVon(variable("mvOrder"))));
  if (static_cast<long long>(a->recno()) == zahlVon(variable("mvSicRec"))) return;
  setze("mvSicRec", Value(static_cast<long long>(a->recno())));
  const std::string prg = varText("MV_PRGNAME");
  if (para("/VSAY")) hook("VSAY_" + prg, {self()});
  hook("SAY_" + prg, {self()});
}

// Moves one record and wraps round: after the message, stepping past the last record goes to the
// first, and stepping before the first goes to the last.
void MV::naechsterSatz(bool vor, const gui::PartRef& alterFokus) {
  table::WorkArea* a = bereich();
  if (!a) return;
  a->skip(vor ? 1 : -1);
  if (vor ? a->eof() : a->bof()) {
    gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
    // The buttons are disabled while the message is open, so no other command can be started from
    // them in the meantime.
    if (flaeche) flaeche->disable();
    meldung(vor ? "MV DAT ENDE" : "MV DAT ANFANG");
    if (flaeche) flaeche->enable();
    fokus(alterFokus);
    // The work area is asked for again after the message and not carried across it.
    a = bereich();
    if (a) vor ? a->goTop() : a->goBottom();
  }
}

// Brings the index choice into line after a search that changed the order. It looks for the
// position whose order number matches: with {4, 2} and {7, 5}, order 5 leads to SetIndex(2). An
// order that is not in the list changes nothing.
void MV::indexNachSuche(int ordnungVorher) {
  table::WorkArea* a = bereich();
  if (!a || a->order() == ordnungVorher) return;
  const Value index = glied(maskeVon(1), "aIndex");
  if (!index.isArray()) return;
  for (std::size_t i = 0; i < index.arr().items.size(); ++i) {
    const Value& w = index.arr().items[i];
    if (w.isArray() && w.arr().items.size() > 1 && zahlVon(w.arr().items[1]) == a->order()) {
      SetIndex(static_cast<int>(i + 1));
      return;
    }
  }
}

namespace {

// Declares c0Such to c14Such, which the search masks fill; numbers 0, 5 and 10 start with a single
// blank. As privates they belong to the caller's scope, so one has to be open.
void suchFelder() {
  for (int i = 0; i <= 14; ++i)
    lang::declarePrivate("c" + std::to_string(i) + "Such", Value(i % 5 == 0 ? " " : ""));
  lang::declarePrivate("cFunctSuche", Value(""));
  lang::declarePrivate("nRetWert");
}

// The search mask may leave an expression in cFunctSuche. It is evaluated only if it contains a
// bracket, that is, looks like a call; a bare word is ignored.
void suchFunktion() {
  const std::string f = varText("cFunctSuche");
  if (!f.empty() && enthaelt(f, "(")) setze("nRetWert", lang::eval(f));
}

}  // namespace

// The private variables have to exist before the mask opens, as it writes into them. Only then is
// the search function run and the index choice adjusted to the order it left.
void MV::sucheMaske(const gui::PartRef& alterFokus) {
  suchFelder();
  lang::declarePrivate("oMV", self());
  table::WorkArea* a = bereich();
  const int vorher = a ? a->order() : 0;
  lang::callFunction("QXEMASK", {Value("MV " + varText("MV_FUSS") + " SUCHE"), Value("/ESC=on")});
  suchFunktion();
  indexNachSuche(vorher);
  fokus(alterFokus);
}

void MV::sucheListe(const gui::PartRef& alterFokus) {
  QxLogEintrag("mv", "", "", "Tas X");
  // From beyond either end the list would open without a current record, so the position is moved
  // by a seek first. A seek needs an index, hence the test for an order.
  if (table::WorkArea* a = bereich(); a && (a->eof() || a->bof()) && a->order() > 0) a->seek(Value("!"), true);
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  if (flaeche) flaeche->hide();
  lang::declarePrivate("o1MV", self());
  const long long wahl = zahlVon(glied(maskeVon(1), "nIndexOrder"));
  const std::string prg = varText("MV_PRGNAME");
  // The index choice is part of the name: program name KUNDE with choice 2 asks for "KUNDE X2".
  lang::callFunction("QXSUCHE", {Value(prg + " X" + std::to_string(wahl)), Value(prg), Value("/DIALOG"),
                                 Value("SAY_" + varText("MV_DNAME") + "(o1MV)"), Value(), Value(false)});
  setze("o1MV", Value());
  if (flaeche) flaeche->show();
  fokus(alterFokus);
}

void MV::ende(const gui::PartRef& alterFokus) {
  if (table::WorkArea* a = bereich()) a->setOrder(1);
  // A missing ENDE_ hook refuses nothing; one that fails keeps the window.
  const Hook h = para("E=on") ? hook("ENDE_" + varText("MV_PRGNAME")) : Hook{};
  const bool bleibt = h.fehler || (h.vorhanden && !h.ist(0));
  const std::string titel = captionText();
  const Value task = variable("oQxTaskThread");
  if (bleibt) {
    fokus(alterFokus);
  } else if (!titel.empty() && titel.back() == '*' && task.isObject()) {
    setFrameState(kMinimized);
    dienst("QxTaskGetLastFocus", {glied(task, "aSicFocus")});
  } else {
    // Posted and not closed directly, so that the running command can finish with the window still
    // there, including the refresh after it.
    post(gui::ev::kClose);
  }
}

// Runs a command the window does not know itself through the ZK_ hook. Tabs are disabled and
// buttons hidden during the hook, so no second command can start from them.
void MV::anwendung(const gui::PartRef& alterFokus) {
  lang::declarePrivate("oMV", self());
  lang::declarePrivate("o1MV", self());
  const std::string dname = varText("MV_DNAME");
  QxLogEintrag("mv", "", dname,
               "Tas " + varText("MV_WAHL") + " Reg " + textutil::rightAligned(zahl("TabAktRegister"), 2));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  TabRegisterAktiv(false);
  if (flaeche) flaeche->hide();
  const Hook h = hook("ZK_" + dname, {self()});
  if (flaeche) flaeche->show();
  TabRegisterAktiv(true);
  // The answer 9 asks for the window to be closed. The ENDE_ hook is then still called, but its
  // answer is not evaluated.
  if (h.ist(9)) {
    if (para("E=on")) hook("ENDE_" + dname);
    post(gui::ev::kClose);
  }
  // If a tab page had the focus, it is not given back, so the focus stays where the hook left it.
  if (!std::dynamic_pointer_cast<gui::TabPage>(alterFokus)) fokus(alterFokus);
}

// ---- searches of the window's search service ---------------------------------

Value MV::ProjektSuche(int nPara, const Value& cRefreshObjekt, std::string_view cMVPara) {
  const std::string dname = varText("MV_DNAME");
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  // Reads cFreiTextSuche when it is called, not here, so it returns the text entered in the
  // meantime.
  auto freiText = [&] { return Value::array({Value("XFIND"), variable("cFreiTextSuche"), Value("QX" + dname)}); };
  auto auffrischenObjekt = [&] {
    if (cRefreshObjekt.isText() && !cRefreshObjekt.text().empty()) dienst("Projekt_RefreshObjekt", {cRefreshObjekt});
  };
  switch (nPara) {
    case 0: {
      if (flaeche) flaeche->hide();
      lang::PrivateScope scope;
      lang::declarePrivate("o1MV", self());
      // With "S" the text has just been entered in case 1 and must survive; otherwise the form
      // starts without an old text.
      if (varText("MV_WAHL") != "S") setze("cFreiTextSuche", Value(""));
      lang::callFunction("QXPROJEKT", {Value("QX" + dname + "_XSUCHE.MSK")});
      setze("o1MV", Value());
      // Record 0 is never current in a filled table, so the next auffrischen redraws even if the
      // search ended on the same record.
      setze("mvSicRec", Value(0));
      if (flaeche) flaeche->show();
      return Value(0);
    }
    case 1: {
      lang::PrivateScope scope;
      suchFelder();
      lang::declarePrivate("oMV", self());
      lang::declarePrivate("o1MV", self());
      table::WorkArea* a = bereich();
      lang::setVariable("nAktIndexNr", Value(a ? a->order() : 0));
      // Kept for the cancel below: Esc restores the earlier free text and returns 1, leaving the
      // search without effect.
      const Value frueher = variable("cFreiTextSuche");
      setze("cFreiTextSuche", Value(""));
      // Cleared so that a 27 left from an earlier key is not mistaken for Esc in this mask.
      setze("n_lkey", Value(0));
      // With KUNDE in MV_DNAME the mask is "MSK KUNDE SUCHE", or "MSK KUNDE2 SUCHE" when the
      // parameters contain X=MSK2.
      const std::string maske =
          enthaelt(cMVPara, "X=MSK2") ? "MSK " + dname + "2" + " SUCHE" : "MSK " + dname + " SUCHE";
      lang::callFunction("QXEMASK", {Value(maske), Value("/ESC=on /T<Suchen/T>")});
      if (zahlVon(variable("n_lkey")) == 27) {
        setze("cFreiTextSuche", frueher);
        return Value(1);
      }
      suchFunktion();
      auffrischenObjekt();
      if (varText("MV_WAHL") == "S" && !varText("cFreiTextSuche").empty()) {
        // The key has to be queued before the call, which returns only after the search form does;
        // posted later it would no longer reach the form.
        post(gui::ev::kKeyboard, Value(taste::kF6));
        ProjektSuche(0, Value(), cMVPara);
        return Value(0);
      }
      if (!varText("cFreiTextSuche").empty()) return freiText();
      // Without free text the result is the place the search function reached. Order 3 on record
      // 120 gives {"SETINDEX", 3, 120}; without a work area both numbers are 0.
      a = bereich();
      return Value::array({Value("SETINDEX"), Value(a ? a->order() : 0),
                           Value(a ? static_cast<long long>(a->recno()) : 0LL)});
    }
    case 2:
    case 3: {
      setze("n_lkey", Value(0));
      // "S" means the text is already there, so the question is left out. The choice becomes "X",
      // and a further search in the same command asks again.
      if (varText("MV_WAHL") == "S") setze("MV_WAHL", Value("X"));
      else lang::callFunction("QXEMASK", {Value("MV FREITEXT"), Value("/ESC=on  /T<Freitextsuche/T>")});
      // Esc empties the text but does not stop the search; what follows runs with the empty text.
      if (zahlVon(variable("n_lkey")) == 27) setze("cFreiTextSuche", Value(""));
      auffrischenObjekt();
      if (nPara == 2) return freiText();
      // Kind 2 leaves loading to the caller, while kind 3 loads the hits directly into the first
      // browser of oProjekt and does nothing if there is none.
      const Value browser = glied(variable("oProjekt"), "aBrowser");
      if (browser.isArray() && !browser.arr().items.empty())
        rufe(browser.arr().items[0], "DatenLaden", {Value("XFIND"), variable("cFreiTextSuche"), Value("QX" + dname)});
      return Value(0);
    }
    case 4:
      hook("SAY_" + varText("MV_PRGNAME"), {self()});
      return Value("");
    default:
      return Value(0);
  }
}

}  // namespace qx::pflege

// MV(): the class of the maintenance window, registered on first use.
QX_FUNCTION(MV) {
  // Has to come before findClass, which would otherwise not know the class on the first call;
  // later calls skip the registration.
  qx::pflege::MVRegistrieren();
  return qx::lang::findClass("MV")->classObject();
}
