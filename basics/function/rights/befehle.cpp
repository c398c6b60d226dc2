// The lockable items of a thing (see befehle_intern.h).
#include "basics/function/rights/befehle_intern.h"

#include <algorithm>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/table/workarea.h"

namespace qx::rights {

namespace {

void add(Value& list, Value caption, Value key) { list.arr().items.push_back(Value::array({std::move(caption), std::move(key)})); }

// A caption of a classic record is an expression of the mask data; one
// that does not evaluate shows its text.
Value captionOf(const std::string& text) {
  try {
    return lang::eval(text);
  } catch (const lang::RuntimeError&) {
    return Value(trimmed(text));
  }
}

std::string withoutTilde(std::string s) {
  std::erase(s, '~');
  return s;
}

std::string threeDigits(int n) { return zeroPadded(n, 3); }

// Walks the records of the alias from the seek of key on while the key
// fields begin with it.
template <class Each>
void walk(std::string_view alias, const std::string& key, std::initializer_list<const char*> keyFields, Each each) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  table::selectArea(alias);
  QXSEEK(alias, 1, Value(key));
  for (; !a->eof(); a->skip(1)) {
    std::string k;
    for (const char* f : keyFields) k += fieldText(*a, f);
    if (k.compare(0, key.size(), key) != 0) break;
    each(*a);
  }
}

}  // namespace

std::string zeroPadded(long long n, int width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  const std::size_t room = static_cast<std::size_t>(std::max(width - (n < 0 ? 1 : 0), 1));
  if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

Value formCommandItems(const Value& table) {
  Value list = Value::newArray();
  if (!table.isArray()) return list;
  for (const Value& row : table.arr().items) {
    if (!row.isArray() || row.arr().items.size() < 5) continue;
    const Value& first = row.arr().items[0];
    const Value& key = row.arr().items[4];
    if (!first.isText() || !key.isNumber() || key.asDouble() == -9 || key.asDouble() == 27) continue;
    Value caption = INIMacro(first.text());
    if (caption.isNil() || (caption.isText() && trimmed(caption.text()).empty())) continue;
    add(list, caption, Value(zeroPadded(key.asInt(), 7)));
  }
  return list;
}

Value menuRecordItems(const std::string& key, bool searchListButtons) {
  Value list = Value::newArray();
  walk("menu", key, {"art", "fart", "menu", "seite"}, [&](table::WorkArea& a) {
    const std::string text = fieldText(a, "text");
    if (searchListButtons) {
      if (lang::upperText(trimmed(text)).starts_with("CHR(")) return;
      add(list, captionOf(text), Value(lang::upperText(trimmed(fieldText(a, "ausgabe")))));
    } else {
      Value flg = a.fieldPos("flg") ? a.get("flg") : Value();
      if (!flg.isNumber() || flg.asDouble() <= 1) return;
      add(list, captionOf(text), Value(lang::upperText(trimmed(fieldText(a, "eingabe")))));
    }
  });
  return list;
}

Value maskFieldItems(const std::string& key) {
  Value list = Value::newArray();
  walk("emask", key, {"art", "emask", "seite"}, [&](table::WorkArea& a) {
    const std::string name = trimmed(fieldText(a, "name"));
    if (!name.empty()) add(list, Value(name), Value(lang::upperText(name)));
  });
  return list;
}

Value menuBarItems(const Value& ini, bool secondLanguage) {
  Value list = Value::newArray();
  for (int m = 1; m <= 100; ++m) {
    const Value section("MENU-" + threeDigits(m));
    Value title = INIFind(ini, section, "TITEL");
    if (title.isNil() || (title.isText() && trimmed(title.text()).empty())) continue;
    if (title.isArray()) {
      const auto& t = title.arr().items;
      title = t.empty() ? Value("") : (secondLanguage && t.size() > 1 ? t[1] : t[0]);
    }
    add(list, Value(withoutTilde(title.isText() ? title.text() : std::string())), Value(threeDigits(m)));
    for (int i = 1; i <= 150; ++i) {
      Value item = INIFind(ini, section, "ITEM-" + threeDigits(i));
      if (!item.isArray() || item.arr().items.size() < 2) continue;
      const auto& e = item.arr().items;
      const Value& caption = secondLanguage && e.size() > 2 ? e[2] : e[0];
      add(list, Value("  " + withoutTilde(trimmed(caption.isText() ? caption.text() : std::string()))), e[1]);
    }
  }
  return list;
}

Value specialLockItems(const Value& ini, int count) {
  Value list = Value::newArray();
  for (int n = 1; n <= count; ++n) {
    const Value section("SPERRE-" + threeDigits(n));
    Value name = INIFind(ini, section, "BEZEICHNUNG");
    if (name.isNil() || (name.isText() && trimmed(name.text()).empty())) continue;
    add(list, name, INIFind(ini, section, "KURZKODE"));
  }
  return list;
}

}  // namespace qx::rights
