// The maintenance window's right-mouse menu: MV_RechteMausMenuGesamt builds
// and shows it over the clicked element, Mv_RechteMausMenuFunction carries
// out the chosen item (copy the entry field under the mouse, start a menu
// code as a task, or run a command text).
#include "basics/masken/pflege/menue.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/gui/controls.h"
#include "platform/gui/menus.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::pflege {

namespace {

// Nil stands for both a value that is no object and a member the object lacks, so callers can
// chain lookups without a test of their own.
Value glied(const Value& o, std::string_view name) {
  return o.isObject() && lang::isMemberVar(o, name) ? lang::objectGet(o, name) : Value();
}
bool istKlasse(const Value& o, std::string_view name) {
  return o.isObject() && lang::isDerivedFrom(o, Value(std::string(name)));
}
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value eintrag(const char* t, Value w) { return Value::array({Value(t), std::move(w)}); }

}  // namespace

// The order is part of the meaning: Mv_RechteMausMenuFunction takes positions 1 and 2 as the copy
// items by number alone. The separator is position 3, so the first menu code, "4/1", is item 4.
Value RechteMausStandard() {
  return Value::array({eintrag("kopieren", Value()), eintrag("Additiv kopieren", Value()), eintrag("", Value()),
                       eintrag("Kundenverwaltung", Value("4/1")), eintrag("Artikelverwaltung", Value("5/1")),
                       eintrag("Lieferantenverwaltung", Value("6/1")), eintrag("Angebot", Value("1/1")),
                       eintrag("Auftragsbest\x84tigung", Value("1/2")), eintrag("Lieferschein", Value("1/3")),
                       eintrag("Rechnung", Value("1/4")), eintrag("Kalender", Value("QxKalender()"))});
}

Value FeldUnterMaus(const Value& oObj, const Value& aObjPos) {
  // An element of class GuiMle, or of one derived from it, yields nil before its children are
  // looked at.
  if (!oObj.isObject() || istKlasse(oObj, "GuiMle")) return Value();
  gui::PartRef teil = gui::partOf(oObj);
  if (teil && teil->childList().empty() && teil->className() == std::string_view("xbpGET")) return oObj;
  Value felder;
  if (teil)
    for (const gui::PartRef& k : teil->childList())
      if (k->className() == std::string_view("MVEmask_AnzeigeBereich")) {
        // The search stops at the first child of this class, even when that child has no field
        // list; a later area is not tried.
        felder = glied(k->self(), "aEingabeFeld");
        break;
      }
  double x = 0, y = 0;
  if (!felder.isArray() || !gui::readPair(aObjPos, x, y)) return Value();
  for (const Value& f : felder.arr().items) {
    gui::PartRef p = gui::partOf(f);
    if (!p) continue;
    const gui::Rect r = p->rect();
    // Both edges belong to the field: with x = 10 and w = 50 it covers 10 to 60. Where two fields
    // share an edge, the one earlier in the list wins.
    if (r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h) return f;
  }
  return Value();
}

void MV_RechteMausMenuGesamt(const Value& oObj, const Value& aObjPos, const Value& oInfo) {
  if (!oInfo.isObject()) return;
  lang::declarePrivate("aXY", aObjPos);
  const Value feld = FeldUnterMaus(oObj, aObjPos);
  auto menu = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(glied(oInfo, "oRechteMausMenu")));
  gui::PartRef eltern = gui::partOf(oObj);
  // One menu object is kept per window and reused. Its old items go first, or each click would
  // append the list once more, and it moves to the element clicked now.
  if (menu) {
    while (menu->count() > 0) menu->delItem(1);
    if (eltern) menu->setParent(eltern);
  } else {
    menu = gui::newOf<gui::Menu>("GuiMenu");
    lang::ArgList a{oObj};
    menu->init(a.args());
    menu->create();
  }
  lang::objectSet(oInfo, "oRechteMausMenu", menu->self());
  // The field has to be stored before the menu pops up: an item's block carries just its number,
  // and the copy items read the field back from this member.
  lang::objectSet(oInfo, "oRechteMausMenuParent", feld);
  Value liste = glied(oInfo, "aRechteMausMenu");
  // A list from the command file wins, then the INI entry, then the standard list. The result is
  // stored in the window, so the item numbers given out below index the same list when an item is
  // chosen.
  if (!liste.isArray() || liste.arr().items.empty()) {
    const Value firma = lang::variableExists("aINIFirma") ? lang::getVariable("aINIFirma") : Value();
    const Value ausIni = INIFind(firma, Value("PARAMETER"), "MV-RECHTEMAUS");
    liste = ausIni.isArray() ? ausIni : RechteMausStandard();
    lang::objectSet(oInfo, "aRechteMausMenu", liste);
  }
  for (std::size_t i = 0; i < liste.arr().items.size(); ++i) {
    const Value& e = liste.arr().items[i];
    const Value caption = e.isArray() && !e.arr().items.empty() ? e.arr().items[0] : Value();
    if (text(caption).empty()) {
      menu->addItem(Value::array({Value()}));
      continue;
    }
    // Numbers count from 1 and include separators, which the loop passes over but does not
    // renumber. The number is captured by value because the block runs after this loop has ended.
    const long long nr = static_cast<long long>(i + 1);
    menu->addItem(Value::array({caption, Value(lang::makeBlock([nr](lang::Args&) {
                                  return Value(Mv_RechteMausMenuFunction(static_cast<int>(nr)));
                                }))}));
  }
  menu->popUp();
}

// The answer is 1 only for a locked menu code; a copy, a started task, a command text and an
// invalid number all give 0.
int Mv_RechteMausMenuFunction(int nNr) {
  Value haupt;
  if (!lang::tryGetVariable("oQXHaupt", haupt) || !haupt.isObject() || !lang::isMemberVar(haupt, "aRechteMausMenu"))
    return 0;
  const Value liste = lang::objectGet(haupt, "aRechteMausMenu");
  if (!liste.isArray() || nNr < 1 || static_cast<std::size_t>(nNr) > liste.arr().items.size()) return 0;
  const Value& e = liste.arr().items[static_cast<std::size_t>(nNr - 1)];
  const Value wert = e.isArray() && e.arr().items.size() > 1 ? e.arr().items[1] : Value();
  if (nNr <= 2) {
    const Value feld = glied(haupt, "oRechteMausMenuParent");
    auto sle = std::dynamic_pointer_cast<gui::Sle>(gui::partOf(feld));
    if (!sle || sle->className() != std::string_view("xbpGET")) {
      QxMsgBox("Nur Eingabefelder M\x94glich !");
      return 0;
    }
    // Item 1 starts afresh, item 2 continues from the window's own collection and not from the
    // clipboard. Copying "A" and then adding "B" gives "A", a line break, "B"; with nothing
    // collected yet no line break is put in front.
    std::string sammlung = nNr == 1 ? std::string() : text(glied(haupt, "cRechteMausTasteZWAblage"));
    if (!sammlung.empty()) sammlung += "\r\n";
    sammlung += sle->editBuffer();
    lang::objectSet(haupt, "cRechteMausTasteZWAblage", Value(sammlung));
    gui::setClipboardText(sammlung);
    return 0;
  }
  const std::string w = text(wert);
  // The length is tested as well as the slash: "4/1" is a menu code, while a text such as "10/1"
  // has four characters and runs as a command text below.
  if (w.size() == 3 && w[1] == '/') {
    if (Passw_Sperre("H", "P", "QXWAHL.INI", Value("1"), wert).find_first_not_of(' ') != std::string::npos) return 1;
    // The clerk goes to the task with a one-time hand-over proof, never
    // with his number alone.
    const std::string satz = publicText("CP_SBSNR"), sb = publicText("cp_sbnr"), gruppe = publicText("CP_SBGruppe");
    // Reading the item text without a check is possible here, because a value of three characters
    // can only come from an entry with at least two items.
    const std::string start = "/D=" + publicText("cQXLaufwerk") + "/S=" + w + WeitereStartParameter() + "/P=" + satz +
                              "/PS=" + sb + "/GRUPPE=" + gruppe + Passw_Uebergabe(satz, sb, gruppe) + "/F=" +
                              publicText("cQXFirma") + "/T=" + text(e.arr().items[0]);
    QxTaskCreate(start, ProgramFile(), true);
    return 0;
  }
  if (!w.empty()) lang::callFunction("PROJEKT_keyboard", {wert});
  return 0;
}

QX_FUNCTION(MV_RechteMausMenuGesamt) {
  MV_RechteMausMenuGesamt(args[0], args[1], args[2]);
  return Value();
}

QX_FUNCTION(Mv_RechteMausMenuFunction) {
  return Value(Mv_RechteMausMenuFunction(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0));
}

}  // namespace qx::pflege
