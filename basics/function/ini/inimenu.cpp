/*
 * Supplies the font and cell attributes of a mask from the public aMenuIni, and keeps window
 * positions in the public aMenuInfoLocal. Both are loaded on first use, when the public holds no
 * array, and reused afterwards, so setting one to an empty Value forces a reload. INIMENU collects
 * raw values from the mask, kind and PARAMETER sections, then settles the font-size level and
 * reduces each value to it. Positions are range-checked when stored and again when read, the
 * second time against the current desktop. The desktop override is shared under a mutex.
 */
#include "basics/function/ini/inimenu.h"

#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/ini/sprache.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/laufwerk.h"
#include "platform/gui/runtime.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

std::mutex gDesktopMutex;
MenuDesktop gDesktop;
bool gDesktopSet = false;

std::string text(std::string_view variable) { return publicText(variable); }

// True only when wir() holds and cQXLaufwerk starts with K in either case; an empty drive counts
// as a blank. In such a setup the position file is not read, and by default not written.
bool developerSetup() {
  return wir() && ini::up(text("cQXLaufwerk").empty() ? ' ' : text("cQXLaufwerk")[0]) == 'K';
}

void loadMenuIni() {
  std::string file = text("cQXLaufwerk") + text("cQXVerzeichniss") + "QXMENU.INI";
  if (!ini::fileExists(file)) {
    QxMsgBox(" QXMENU.INI nicht vorhanden! ");
    QuitProgram(0);
  }
  // Must come before the lookup of HAUPTMENU-TITEL below, which reads the INI back from this
  // public.
  setPublic("aMenuIni", INIRead(file));
  QxFremdSpracheInit();
  std::string temp = text("cQXTemp");
  setPublic("CP_Insert", Value(ini::fileExists(temp + "QXINSERT.ON")));
  int level = menuDesktop().dpi == 96 ? 1 : 2;
  Value prefixValue = INIFind(lang::getVariable("aMenuIni"), Value("PARAMETER"), "HAUPTMENU-TITEL");
  std::string prefix = prefixValue.isText() ? prefixValue.text() : std::string();
  // Marker files override the level derived from the dpi. The search runs downwards, so with
  // markers 2 and 1 both present level 2 wins. Without a title the prefix is empty and the markers
  // are named SCHRIFTGROESSE.n alone.
  for (int l : {3, 2, 1})
    if (ini::fileExists(temp + prefix + "SCHRIFTGROESSE." + std::to_string(l))) {
      level = l;
      break;
    }
  setPublic("CP_Schrift", Value(level));
  if (ini::fileExists(temp + prefix + "SCHRIFTGROESSE.E")) lang::threadSettings().numbered[37] = Value("1");
}

// The alternative of a value for a level: a list of more than one element
// holds one per level (the last one for higher levels).
Value atLevel(const Value& v, int level) {
  if (!v.isArray() || v.arr().items.size() <= 1) return v;
  const auto& items = v.arr().items;
  // Raising the level to at least 1 keeps the index from wrapping below zero. With two elements,
  // level 1 gives index 0, and level 3 is capped to 2 and gives index 1.
  std::size_t i = static_cast<std::size_t>(std::max(level, 1));
  return items[std::min(i, items.size()) - 1];
}

// Clears ok on failure but never sets it, so one flag can gather several reads. The caller has to
// start it as true and ignore the returned 0 once it is false.
double numberAt(const Value& v, std::size_t i, bool& ok) {
  if (!v.isArray() || v.arr().items.size() <= i || !v.arr().items[i].isNumber()) {
    ok = false;
    return 0;
  }
  return v.arr().items[i].asDouble();
}

}  // namespace

// A desktop given to setMenuDesktop takes precedence over the backend. The lock ends with the
// inner block, so the backend is queried without it.
MenuDesktop menuDesktop() {
  {
    std::lock_guard lock(gDesktopMutex);
    if (gDesktopSet) return gDesktop;
  }
  // A screen of a real backend: its size and pixels per inch; the headless
  // desktop keeps the defaults.
  gui::Backend& b = gui::backend();
  if (std::string_view(b.name()) == "headless") return MenuDesktop{};
  MenuDesktop d;
  b.desktopSize(d.width, d.height);
  d.dpi = b.pixelsPerInch();
  return d;
}

void setMenuDesktop(MenuDesktop desktop) {
  std::lock_guard lock(gDesktopMutex);
  gDesktop = desktop;
  gDesktopSet = true;
}

Value INIMENU(std::string_view kind, std::string_view maskName, std::string_view parameter) {
  std::string kindSection = std::string(kind) + "-ALLE";
  if (parameter.find("/SAY") != std::string_view::npos) kindSection += "2";
  // Sections in order of precedence: the mask's own, its kind, then the global one. For kind E the
  // second is E-ALLE, or with /SAY E-ALLE2, which replaces E-ALLE instead of adding to it.
  Value sections = Value::array({Value(maskName), Value(kindSection), Value("PARAMETER")});
  Value loaded;
  if (!lang::tryGetVariable("aMenuIni", loaded) || !loaded.isArray()) loadMenuIni();
  Value menu = lang::getVariable("aMenuIni");

  static const char* const kKeys[] = {"SCHRIFT",           "BREITSCHRIFT",      "ZEICHENHOEHE",
                                      "ZEICHENBREITE",     "RECHTS VERSCHIEBEN", "HOEHE VERSCHIEBEN",
                                      "ZEILENHOEHE"};
  lang::Values values;
  for (const char* k : kKeys) values.push_back(INIFind(menu, sections, k));
  values.push_back(INIFindNum(menu, sections, "+FENSTERHOEHE"));

  // A menu INI without SCHRIFTGROESSE counts as level 0: the instance's level.
  Value sizeValue = INIFind(menu, sections, "SCHRIFTGROESSE");
  int level = sizeValue.isNumber() ? static_cast<int>(sizeValue.asInt()) : 0;
  if (level == 0) {
    Value s;
    level = lang::tryGetVariable("CP_Schrift", s) && s.isNumber() ? static_cast<int>(s.asInt()) : 1;
  } else {
    Value title = INIFind(menu, Value("PARAMETER"), "HAUPTMENU-TITEL");
    bool noTitle = !title.isText() || ini::trim(title.text()).empty();
    // Without a menu title, a dpi other than 96 overrides the level found in the INI with 2. A
    // second font beginning with 13.Courier then gives way to the first, so
    // {'10.Courier','13.Courier New','16.Courier'} yields 10.Courier.
    if (noTitle && menuDesktop().dpi != 96) {
      level = 2;
      Value& font = values[0];
      if (font.isArray() && font.arr().items.size() >= 2 && font.arr().items[1].isText() &&
          font.arr().items[1].text().starts_with("13.Courier"))
        font.arr().items[1] = font.arr().items[0];
    }
  }
  // Comes last because the font swap above needs the whole list, and the level is settled only
  // now.
  for (Value& v : values) v = atLevel(v, level);
  return Value::array(std::move(values));
}

std::string INIMenuInfoFile() {
  std::string firma = text("cQXFirma");
  for (char& c : firma)
    if (c == '\\') c = '_';
  return text("cQXTemp") + "QXMASKENINFO_" + firma + ".INI";
}

Value INIMenuGetInfo(const Value& defaultValue, std::string_view section, std::string_view key,
                     const Value& windowSize) {
  MenuDesktop desk = menuDesktop();
  Value info;
  if (!lang::tryGetVariable("aMenuInfoLocal", info) || !info.isArray()) {
    // The public is an array from here on even if no file is read, which is what lets
    // INIMenuSetInfo store values in a developer setup when its check is switched off.
    setPublic("aMenuInfoLocal", Value::newArray());
    if (!developerSetup()) lang::setVariable("aMenuInfoLocal", INIRead(INIMenuInfoFile()));
    info = lang::getVariable("aMenuInfoLocal");
  }
  Value v = INIFind(info, Value(section), key);
  // The default also fixes the expected type: a missing entry or one of another type falls back to
  // it, as does an empty text.
  if (v.type() != defaultValue.type() || (v.isText() && v.text().empty())) return defaultValue;
  if (!v.isArray()) return v;
  bool ok = true;
  if (key.starts_with("POS") && windowSize.isArray()) {
    bool sizeOk = true;
    double y = numberAt(v, 1, ok), h = numberAt(windowSize, 1, sizeOk);
    // A window reaching below the desktop is moved up to end at its lower edge, and takes its x
    // from the default. At height 768, y 700 with window height 200 gives 568.
    if (ok && sizeOk && y + h > desk.height) {
      bool dflOk = true;
      double x0 = numberAt(defaultValue, 0, dflOk);
      return Value::array({dflOk ? Value(static_cast<long long>(x0)) : Value(), Value(static_cast<long long>(desk.height - h))});
    }
  }
  // The flag is reset because the check above may have cleared it.
  ok = true;
  double x = numberAt(v, 0, ok), y = numberAt(v, 1, ok);
  if (!ok || x < -10 || x > desk.width + 10 || y < -10 || y > desk.height + 10) return defaultValue;
  return v;
}

void INIMenuSetInfo(const Value& value, std::string_view section, std::string_view key, bool developerCheck) {
  if (developerCheck && developerSetup()) return;
  if (value.isArray() && value.arr().items.size() > 1) {
    bool ok = true;
    // These limits are fixed, not the desktop's. An x of 2000 is stored, yet INIMenuGetInfo
    // answers with the default on a desktop 1920 wide, where the limit is 1930.
    double a = numberAt(value, 0, ok), b = numberAt(value, 1, ok);
    if (!ok || a < -10 || a > 2000 || b < -10 || b > 2000) return;
    if (ini::upper(key).starts_with("SIZE") && b < 30) return;
  }
  Value info;
  // INIMenuGetInfo loads the file first; before that there is nothing to keep.
  if (!lang::tryGetVariable("aMenuInfoLocal", info) || !info.isArray()) return;
  INISet(info, Value(section), key, value);
  // Window positions are a preference: replaced whole, without waiting for the disk.
  INIWriteMemo(info, INIMenuInfoFile());
}

// ---- calls by name -------------------------------------------------------

namespace {
// Anything but a text becomes an empty view. The view refers to the argument's own text and must
// not outlive it.
std::string_view textArg(const Value& v) { return v.isText() ? std::string_view(v.text()) : std::string_view(); }
}  // namespace

QX_FUNCTION(INIMENU) { return INIMENU(textArg(args[0]), textArg(args[1]), textArg(args[2])); }
QX_FUNCTION(INIMenuGetInfo) { return INIMenuGetInfo(args[0], textArg(args[1]), textArg(args[2]), args[3]); }
QX_FUNCTION(INIMenuSetInfo) {
  // The developer check stays on unless the fourth argument is explicitly a logical false.
  INIMenuSetInfo(args[0], textArg(args[1]), textArg(args[2]), !(args[3].isLogical() && !args[3].logical()));
  return Value();
}

}  // namespace qx
