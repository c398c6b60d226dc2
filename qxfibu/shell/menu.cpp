// The main window's menu bar from the company's menu file QXWAHL.INI, and
// the option toggles that some of its items switch.
#include <bitset>
#include <optional>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/gui/menus.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
// "Groß" in the DOS and in the Windows code page.
bool hasGross(std::string_view text, std::string_view before) {
  return has(text, std::string(before) + "Gro\xE1") || has(text, std::string(before) + "Gro\xDF");
}

std::string threeDigits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

// The clerk's lock of a menu code (" " when free).
std::string lockCode(const std::string& key) {
  return Passw_Sperre("H", "P", "QXWAHL.INI", Value("1"), Value(key));
}

void checkItem(const Value& oMenu, const Value& nItem, bool on) {
  auto menu = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(oMenu));
  if (menu && nItem.isNumber()) menu->checkItem(static_cast<int>(nItem.asInt()), on);
}

// The one-file toggles: check or flip the marker.
Value markerToggle(const std::string& file, const std::string& cModus, const Value& oMenu, const Value& nItem,
                   const char* content) {
  if (begins(cModus, "PRUEF")) return Value(Qxfile(file));
  if (Qxfile(file)) {
    QxFErase(file);
    checkItem(oMenu, nItem, false);
  } else {
    QxMemoWrite(content, file);
    checkItem(oMenu, nItem, true);
  }
  return Value();
}

std::string temp() { return publicText("cQXTemp"); }

}  // namespace

Value LL_DateiAusgabe(const std::string& m, const Value& o, const Value& n) {
  return markerToggle(temp() + "QXVORSCHAU.AUSWAHL", m, o, n, "AUSWAHL");
}
Value ExcelHosting(const std::string& m, const Value& o, const Value& n) {
  return markerToggle(temp() + "EXCEL.HOSTING", m, o, n, "AUSWAHL");
}
Value QXProjektAlternierend(const std::string& m, const Value& o, const Value& n) {
  return markerToggle("QXPROJEKT.INV", m, o, n, "ON");
}
Value XPDesign(const std::string& m, const Value& o, const Value& n) {
  const std::string dir = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss");
  std::string prog = ProgramFile();
  const auto slash = prog.find_last_of('\\');
  if (slash != std::string::npos) prog = prog.substr(slash + 1);
  const std::string manifest = dir + prog + ".MANIFEST";
  if (begins(m, "PRUEF")) return Value(Qxfile(manifest));
  if (Qxfile(manifest)) {
    QxFErase(manifest);
    checkItem(o, n, false);
  } else {
    if (Qxfile(dir + "QXDESIGN.XML")) QxMemoWrite(QxMemoRead(dir + "QXDESIGN.XML"), manifest);
    checkItem(o, n, true);
  }
  return Value();
}

Value SchriftArt(const std::string& m, const Value& o, const Value& nItem) {
  Value menuIni;
  lang::tryGetVariable("aMenuIni", menuIni);
  const Value titel = INIFind(menuIni, Value("PARAMETER"), "HAUPTMENU-TITEL");
  const std::string b = temp() + (titel.isText() ? titel.text() : "") + "SCHRIFTGROESSE";
  const std::string last = m.empty() ? "" : m.substr(m.size() - 1);
  if (begins(m, "PRUEF")) return Value(Qxfile(b + "." + last));
  if (m == "E") {
    if (Qxfile(b + ".E")) QxFErase(b + ".E");
    else QxMemoWrite("AUSWAHL", b + ".E");
    message("Programm neu starten !");
    return Value();
  }
  if (m != "1" && m != "2" && m != "3") return Value();
  const bool on = Qxfile(b + "." + m);
  for (const char* s : {".1", ".2", ".3"}) QxFErase(b + s);
  if (on) {
    checkItem(o, nItem, false);
  } else {
    QxMemoWrite("AUSWAHL", b + "." + m);
    const long long n = nItem.isNumber() ? nItem.asInt() : 0;
    const int size = m[0] - '0';
    const long long others[3][2] = {{n + 1, n + 2}, {n - 1, n + 1}, {n - 1, n - 2}};
    for (long long x : others[size - 1]) checkItem(o, Value(x), false);
    checkItem(o, nItem, true);
  }
  if (lang::variableExists("aMenuInfoLocal")) lang::setVariable("aMenuInfoLocal", Value::newArray());
  if (lang::variableExists("aMenuIni")) lang::setVariable("aMenuIni", Value(""));
  const bool developer = lang::isFunction("wir") && lang::callFunction("wir").isTrue();
  if (!(developer && begins(lang::upperText(publicText("cQXLaufwerk")), "K")))
    QxFErase(temp() + "QXMASKENINFO_" + textutil::replaceAll(publicText("cQXFirma"), "\\", "_") + ".INI");
  return Value();
}

// The keys of the list of print definitions (work area zwi): F1 a new
// definition, F2 change, F5 delete after the question, F7 designer instead
// of print, Enter open in the designer, 0 the designer state.
int S1Wahl(long long nKey) {
  auto selectZwi = [] {
    table::selectArea(satz::areaOf("ZWI", "S1Wahl").number());
  };
  auto unlock = [] { lang::evalCommand("ZWI->(DBUNLOCK())"); };
  const std::string designer = temp() + "QXDESIGN.ON";
  switch (nKey) {
    case 28:
      selectZwi();
      lang::callFunction("satzadd");
      lang::callFunction("QXEMASK", {Value("S1")});
      unlock();
      return 1;
    case -1:
      selectZwi();
      if (!lang::callFunction("satzlock").isTrue()) return 0;
      lang::callFunction("QXEMASK", {Value("S1")});
      unlock();
      return 1;
    case -4: {
      const Value answer = lang::callFunction("QXMENU", {Value("LOESCHEN")});
      if (!(answer.isText() && textutil::trim(answer.text()) == "J")) return 0;
      selectZwi();
      if (!lang::callFunction("satzlock").isTrue()) return 0;
      lang::callFunction("delsatz");
      unlock();
      return 1;
    }
    case -6:
      if (Qxfile(designer)) QxFErase(designer);
      else QxMemoWrite("ON", designer);
      return 0;
    case 13: {
      selectZwi();
      const Value fart = lang::eval("TRIM(ZWI->FART)");
      lang::setVariable("DR_FART", fart);
      lang::setVariable("cDruWahl", fart);
      const Value file = lang::eval("TRIM(ZWI->HTMLDATEI)");
      if (lang::isFunction("LiLaDruck")) {
        lang::callFunction("LiLaDruck", {file, Value("/DESIGNER")});
      } else {
        logLine("Programmteil LiLaDruck nicht vorhanden");
        message("Der Report-Designer ist nicht verf\x81gbar.");
      }
      return 0;
    }
    case 0:
      return Qxfile(designer) ? 1 : 2;
    default:
      return 0;
  }
}

namespace {

using Toggle = Value (*)(const std::string&, const Value&, const Value&);
struct Option {
  Toggle toggle;
  const char* pick;
  const char* check;
};

// The option of a caption (first match in the fixed order); nullptr for none.
const Option* optionOf(const std::string& caption) {
  static const Option druck{LL_DateiAusgabe, "", "PRUEF"}, xp{XPDesign, "", "PRUEF"},
      alt{QXProjektAlternierend, "", "PRUEF"}, s1{SchriftArt, "1", "PRUEF1"}, s3{SchriftArt, "3", "PRUEF3"},
      s2{SchriftArt, "2", "PRUEF2"}, se{SchriftArt, "E", "PRUEFE"}, excel{ExcelHosting, "", "PRUEF"};
  if (begins(caption, "~Druckausgabe")) return &druck;
  if (begins(caption, "~QXWIN-XP Design")) return &xp;
  if (begins(caption, "alternierende Browserfenster")) return &alt;
  if (has(caption, "Schriftart")) {
    if (has(caption, "Normal")) return &s1;
    if (hasGross(caption, "Sehr ")) return &s3;
    if (hasGross(caption, "")) return &s2;
    if (has(caption, "EUR")) return &se;
  }
  if (begins(caption, "~Excel-Hosting")) return &excel;
  return nullptr;
}

Value item(const Value& a, std::size_t n) {
  return a.isArray() && n >= 1 && n <= a.arr().items.size() ? a.arr().items[n - 1] : Value();
}

}  // namespace

namespace {

// A code as the rights lookup compares it: without the blanks around it,
// in upper case when it is a call.
std::string comparedCode(std::string code) {
  code = textutil::trim(code);
  return has(code, "(") ? lang::upperText(code) : code;
}

bool hides(const std::string& lock) { return has(lock, "1") || has(lock, "3"); }

constexpr int kMenus = 20, kItems = 50;

// A submenu of the menu file: the section found once, by its place (a
// lookup by place reads the same first section of the name as one by name,
// without comparing the names of the sections before it again), and which
// of its items ITEM-001 .. ITEM-050 have a line (an item without one reads
// as ""; the lines are gone through once instead of once per item).
struct MenuSection {
  Value where;
  std::bitset<kItems + 1> present;
};

std::optional<MenuSection> menuSection(const Value& ini, int m) {
  const lang::Array* secs = ini::sections(ini);
  if (!secs) return std::nullopt;
  const std::string name = "MENU-" + threeDigits(m);
  for (std::size_t i = 0; i < secs->items.size(); ++i) {
    if (!ini::sectionIs(secs->items[i], name)) continue;
    MenuSection s{Value(static_cast<double>(i + 1)), {}};
    const auto& lines = secs->items[i].arr().items;
    for (std::size_t l = 1; l < lines.size(); ++l) {
      if (!lines[l].isText()) continue;
      // As a lookup of the key compares: blanks before it, the key in any
      // case, then the line's end, a blank or "=".
      const std::string_view t = ini::ltrim(lines[l].text());
      if (t.size() < 8 || !ini::startsWithUpper(t, "ITEM-")) continue;
      if (t.size() > 8 && t[8] != ' ' && t[8] != '=') continue;
      int n = 0;
      for (std::size_t d = 5; d < 8 && n >= 0; ++d) {
        const char c = ini::up(t[d]);
        n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -1;
      }
      if (n >= 1 && n <= kItems) s.present.set(static_cast<std::size_t>(n));
    }
    return s;
  }
  return std::nullopt;
}

}  // namespace

bool menuChoiceLocked(const std::string& code) {
  // The run's guard: a right taken away in another program since the
  // rights were read counts (the menu bar keeps what it shows).
  Passw_RechteJetzt();
  if (lockCode(code).find_first_not_of(' ') != std::string::npos) return true;
  const std::string file = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QXWAHL.INI";
  if (!Qxfile(file)) return false;
  const Value ini = INIRead(file);
  const std::string wanted = comparedCode(code);
  bool listed = false;
  for (int m = 1; m <= kMenus; ++m) {
    const std::optional<MenuSection> section = menuSection(ini, m);
    if (!section) continue;
    bool here = false;
    for (int i = 1; i <= kItems && !here; ++i) {
      if (!section->present[static_cast<std::size_t>(i)]) continue;
      const Value a = INIFind(ini, section->where, "ITEM-" + threeDigits(i));
      here = a.isArray() && a.arr().items.size() >= 2 && item(a, 2).isText() && comparedCode(item(a, 2).text()) == wanted;
    }
    if (!here) continue;
    listed = true;
    if (!hides(lockCode(threeDigits(m)))) return false;  // reachable through this submenu
  }
  return listed;
}

// The action of an ordinary item: QXWAHL with the item's code and title.
Value MenuElementWahl(const Value& aWert) {
  const Value a = aWert;
  return Value(lang::makeBlock([a](lang::Args& args) {
    std::string title = a.arr().items.size() >= 3 ? textOr(item(a, 3)) : textutil::replaceAll(textOr(item(a, 1)), "~", "");
    QXWAHL(textOr(item(a, 2)), args[2], args[0], title);
    return Value();
  }));
}

void CreateMenuSystem(const Value& oMenuBar) {
  const std::string file = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QXWAHL.INI";
  if (!Qxfile(file)) {
    message("FEHLER: Datei " + os::shownPath(file) + " fehlt !");
    QuitProgram(1);
  }
  const Value ini = INIRead(file);
  for (int m = 1; m <= kMenus; ++m) {
    const std::string mm = threeDigits(m);
    const std::string lock = lockCode(mm);
    // A submenu without a section has no title: it is left out.
    const std::optional<MenuSection> section = menuSection(ini, m);
    if (!section) continue;
    const Value titel = INIFind(ini, section->where, "TITEL");
    if (lock == "1" || lock == "3" || !titel.isText() || titel.text().empty()) continue;
    Value sub = callMethod(lang::callFunction("GuiMenu"), "new", {oMenuBar});
    lang::objectSet(sub, "title", titel);
    callMethod(sub, "create");
    auto menu = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(sub));
    int n = 0;
    for (int i = 1; i <= kItems; ++i) {
      if (!section->present[static_cast<std::size_t>(i)]) continue;
      const Value a = INIFind(ini, section->where, "ITEM-" + threeDigits(i));
      if (!a.isArray() || a.arr().items.empty()) continue;
      const std::string caption = textOr(item(a, 1));
      if (a.arr().items.size() == 1) {
        ++n;
        menu->addItem(Value::array({Value()}));
        continue;
      }
      if (const Option* o = optionOf(caption)) {
        ++n;
        const Option opt = *o;
        const Value action(lang::makeBlock([opt](lang::Args& args) {
          opt.toggle(opt.pick, args[2], args[0]);
          return Value();
        }));
        const bool checked = opt.toggle(opt.check, Value(), Value()).isTrue();
        menu->addItem(Value::array({Value(caption), action, Value(0), Value(checked ? gui::Menu::kChecked : 0)}));
        continue;
      }
      const std::string s = lock + lockCode(textOr(item(a, 2)));
      if (has(s, "1") || has(s, "3")) continue;
      ++n;
      menu->addItem(Value::array({Value(caption), MenuElementWahl(a)}));
      if (item(a, 2).isText() && item(a, 2).text().empty()) menu->enableItem(n, false);
    }
    callMethod(oMenuBar, "addItem", {Value::array({sub, Value()})});
  }
}

}  // namespace qx::shell

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(CreateMenuSystem) {
  qx::shell::CreateMenuSystem(args[0]);
  return {};
}
QX_FUNCTION(MenuElementWahl) { return qx::shell::MenuElementWahl(args[0]); }
QX_FUNCTION(LL_DateiAusgabe) { return qx::shell::LL_DateiAusgabe(textOr(args[0]), args[1], args[2]); }
QX_FUNCTION(ExcelHosting) { return qx::shell::ExcelHosting(textOr(args[0]), args[1], args[2]); }
QX_FUNCTION(QXProjektAlternierend) { return qx::shell::QXProjektAlternierend(textOr(args[0]), args[1], args[2]); }
QX_FUNCTION(XPDesign) { return qx::shell::XPDesign(textOr(args[0]), args[1], args[2]); }
QX_FUNCTION(S1Wahl) { return Value(qx::shell::S1Wahl(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(SchriftArt) { return qx::shell::SchriftArt(textOr(args[0]), args[1], args[2]); }
