// The font table and the settings mask: see schrift.h.
#include "basics/masken/forms/schrift.h"

#include <cmath>
#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/param.h"
#include "basics/masken/forms/werte.h"
#include "platform/lang/args.h"
#include "platform/lang/array_clone.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/textutil.h"

namespace qx::forms {

namespace {

std::mutex& measurerMutex() {
  static std::mutex m;
  return m;
}
FontMeasurer& measurer() {
  static FontMeasurer m;
  return m;
}

// The settings mask is shared by the forms of every thread: it is loaded by
// whichever asks first, and the font cells are stored into it in place, so
// loading, reading and storing take this lock (recursive: a value read under
// it is an expression that may ask for a setting again).
std::recursive_mutex& settingsMutex() {
  static std::recursive_mutex m;
  return m;
}

const Value kParameter("PARAMETER");

bool hasEntries(const Value& v) { return v.isArray() && !v.arr().items.empty(); }


// Field n (1-based) of an entry; nil when missing.
Value field(const Value& entry, std::size_t n) {
  if (!entry.isArray() || entry.arr().items.size() < n) return Value();
  return entry.arr().items[n - 1];
}

int tableSize(const Value& table) { return table.isArray() ? static_cast<int>(table.arr().items.size()) : 0; }

}  // namespace

void setFontMeasurer(FontMeasurer m) {
  std::lock_guard lock(measurerMutex());
  measurer() = std::move(m);
}

Value defaultFontTable() { return arrayOf({arrayOf({Value("10.Fixedsys"), Value(), Value(true), Value(1), Value(1)})}); }

bool loadSettingsMask(bool fontDefault) {
  std::lock_guard lock(settingsMutex());
  if (lang::variableExists("AP_Projekt")) return false;
  Value ap = INIRead(kSettingsMask);
  if (!ap.isArray()) ap = Value::newArray();
  if (!INIFind(ap, kParameter, "EMASK-FELD-FARBE").isArray())
    INISet(ap, kParameter, "EMASK-FELD-FARBE",
           arrayOf({arrayOf({Value(10), Value(6)}), arrayOf({Value(10), Value(9)}), arrayOf({Value(10), Value(4)})}));
  if (!INIFind(ap, kParameter, "BROWSER-INVERT").isArray())
    INISet(ap, kParameter, "BROWSER-INVERT", arrayOf({Value(false), Value(6), Value(20)}));
  if (fontDefault) {
    Value table = INIFind(ap, kParameter, "FONT-TABELLE");
    if (!hasEntries(table)) table = defaultFontTable();
    INISet(ap, kParameter, "FONT-TABELLE", table);
  }
  lang::declarePublic("AP_Projekt", ap);
  return true;
}

Value QxProjekt_Touch(std::string_view key, const std::optional<Value>& fallback) {
  std::lock_guard lock(settingsMutex());
  const std::string variant = GetParameterWertVon(publicText("CP_START"), "/MSKFORM=");
  loadSettingsMask(false);
  const Value ap = publicValue("AP_Projekt");
  if (key.empty() && !fallback) return Value(variant);
  const Value none = fallback ? *fallback : Value("");
  if (variant.empty()) {
    // Without a variant: the key alone; a blank entry gives the default, and
    // so does an entry that evaluates to nil when a default was given.
    if (textutil::trim(INIFindOhne(ap, kParameter, key)).empty()) return none;
    Value v = INIFind(ap, kParameter, key);
    return v.isNil() && fallback ? *fallback : v;
  }
  const Value mode = INIFind(ap, Value("MODUS"), variant);
  if (key == "MODUS") return mode;
  // key-variant, then key-mode (when the variant has a mode), then the key.
  Value v = INIFind(ap, kParameter, std::string(key) + "-" + variant);
  if (v.empty()) {
    if (!mode.empty()) {
      const std::string m = mode.isText() ? std::string(textutil::trim(mode.text())) : lang::numberToTrimmedText(mode);
      v = INIFind(ap, kParameter, std::string(key) + "-" + m);
      if (v.empty()) v = INIFind(ap, kParameter, key);
    } else {
      v = INIFind(ap, kParameter, key);
    }
  }
  return v.empty() ? none : v;
}

void Projekt_GetFontInfo(int nFontNr, const Value& aFont) {
  if (nFontNr < 1 || nFontNr > tableSize(aFont)) return;
  FontMeasurer measure;
  {
    std::lock_guard lock(measurerMutex());
    measure = measurer();
  }
  lang::PrivateScope scope;
  lang::declarePrivate("oFont", Value());
  // The table is shared by the forms of every thread (the settings mask's):
  // its entries are read and stored under the settings lock, the font is
  // opened and measured outside it (the measurer may wait for the window
  // thread, which may ask for a font itself).
  auto& entries = aFont.arr().items;
  const std::size_t at = static_cast<std::size_t>(nFontNr) - 1;
  auto eintrag = [&] {
    std::lock_guard lock(settingsMutex());
    return at < entries.size() && entries[at].isArray() ? lang::cloneArrayDeep(entries[at]) : Value();
  };
  std::optional<FontMetrics> open;
  auto openFont = [&](const Value& entry) {
    Value text = field(entry, 1);
    if (measure && text.isText()) open = measure(text.text());
    if (open) lang::setVariable("oFont", open->font);
  };

  Value entry = eintrag();
  // A substitute: field 8 names, while the font is open, another entry by
  // the beginning of its font text; that entry takes this one's place.
  if (field(entry, 8).isText()) {
    openFont(entry);
    Value name = lang::eval(field(entry, 8).text());
    if (name.isText() && !name.text().empty()) {
      std::lock_guard lock(settingsMutex());
      for (const Value& other : entries) {
        Value t = field(other, 1);
        if (t.isText() && t.text().starts_with(name.text())) {
          entries[at] = other;
          break;
        }
      }
    }
    entry = eintrag();
  }
  if (entry.isArray() && !field(entry, 2).isArray()) {
    if (!open) openFont(entry);
    if (open) {
      int width = open->width;
      if (!field(entry, 3).isTrue()) width += static_cast<int>(width * 0.4);
      int height = open->height + static_cast<int>(open->height * 0.1);
      std::lock_guard lock(settingsMutex());
      if (at < entries.size() && entries[at].isArray()) {
        auto& items = entries[at].arr().items;
        if (items.size() < 2) items.resize(2);
        items[1] = arrayOf({Value(width), Value(height)});
      }
    }
  }
  if (open) {
    Value ap;
    {
      std::lock_guard lock(settingsMutex());
      if (lang::tryGetVariable("AP_Projekt", ap) && ap.isArray()) INISet(ap, kParameter, "FONT-TABELLE", aFont);
    }
    // The font lives for this call only.
    if (open->font.isObject()) {
      lang::ArgList none(lang::Values{});
      lang::objectCall(open->font, "destroy", none.args());
    }
    lang::setVariable("oFont", Value());
  }
}

// Schrift -> nil (current font) | number | "+1"... | "+"... | "-1"... | "-"...
Value Schrift(int& current, const Value& xSchrift) {
  Value table;
  {
    std::lock_guard lock(settingsMutex());
    loadSettingsMask(true);
    Value ap = publicValue("AP_Projekt");
    table = INIFind(ap, kParameter, "FONT-TABELLE");
    // A settings mask loaded without a font table (by the touch lookup)
    // gets the default table here, so every form has a font 1.
    if (!hasEntries(table)) {
      table = defaultFontTable();
      if (ap.isArray()) INISet(ap, kParameter, "FONT-TABELLE", table);
    }
  }
  const int count = tableSize(table);
  if (current < 1 || current > count) current = 1;

  int n = current;
  if (xSchrift.isText()) {
    const std::string& s = xSchrift.text();
    std::lock_guard lock(settingsMutex());
    const Value& entry = table.arr().items[static_cast<std::size_t>(current) - 1];
    std::size_t step = 0;
    if (s.starts_with("+1"))
      step = 6;
    else if (s.starts_with('+'))
      step = 7;
    else if (s.starts_with("-1"))
      step = 5;
    else if (s.starts_with('-'))
      step = 4;
    // An entry without the step's field (the default entry has none of
    // 6 and 7) keeps the current font.
    Value target = step ? field(entry, step) : Value();
    if (target.isNumber()) n = static_cast<int>(target.asInt());
  } else if (xSchrift.isNumber()) {
    n = static_cast<int>(xSchrift.asInt());
  }
  if (n > count) n = count;
  if (n < 1) n = current;
  Projekt_GetFontInfo(n, table);
  // The caller's own copy: the shared entry may be stored into meanwhile.
  std::lock_guard lock(settingsMutex());
  return lang::cloneArrayDeep(table.arr().items[static_cast<std::size_t>(n) - 1]);
}

QX_FUNCTION(QxProjekt_Touch) {
  std::optional<Value> fallback;
  if (!args[1].isNil()) fallback = args[1];
  return QxProjekt_Touch(args[0].isText() ? std::string_view(args[0].text()) : std::string_view(), fallback);
}

QX_FUNCTION(Projekt_GetFontInfo) {
  Projekt_GetFontInfo(lang::args::intOr(args[0]), args[1]);
  return Value();
}

}  // namespace qx::forms
