/*
 * Closes tables by alias and lets a routine leave the work areas as it found them. The caller owns
 * a list that ifopendbf fills with one entry per table: alias, record number or -1, order, table
 * name. ifclosedbf and ifclosedbfAll read the entries back: -1 means the table was opened for this
 * list and is closed through closedbf, any other number means it was open before and is put back
 * on that order and record. The same list must therefore be handed to the opening and the closing
 * calls.
 */
#include "basics/function/records/dbfclose.h"

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

bool sameAlias(std::string_view a, std::string_view b) { return satz::upper(a) == satz::upper(b); }

Value opendbfByName(std::string_view table, std::string_view alias, const Value& p1 = {}, const Value& p2 = {},
                    const Value& p3 = {}) {
  // Trailing nils count as omitted.
  std::size_t n = 5;
  // The first two places are never looked at, since the loop stops at n = 2. A nil before a given
  // argument is kept: with only p2 set, four arguments are passed.
  const Value* v[] = {nullptr, nullptr, &p1, &p2, &p3};
  while (n > 2 && v[n - 1]->isNil()) --n;
  std::vector<Value> vals{Value(table), Value(alias), p1, p2, p3};
  vals.resize(n);
  lang::ArgList call(std::move(vals));
  // By name, to hand over the caller's arguments as given (their count counts).
  return lang::callFunction("opendbf", call.args());
}

// Puts a table back on its remembered order and record (the caller's work
// area stays current).
void restore(std::string_view alias, const Value& order, const Value& recno) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  a->setOrder(order.isNumber() ? static_cast<int>(order.asInt()) : 0);
  QXGOTO(alias, recno.isNumber() ? recno.asInt() : 0);
}

// Counts from 0. A short entry, or one that is no array, reads as nil, so callers need no length
// check.
const Value& item(const Value& entry, std::size_t i) {
  static const Value nil;
  if (!entry.isArray() || entry.arr().items.size() <= i) return nil;
  return entry.arr().items[i];
}

std::string itemText(const Value& entry, std::size_t i) {
  const Value& v = item(entry, i);
  return v.isText() ? v.text() : std::string();
}

// Remembered record numbers are unsigned, so -1 cannot be mistaken for one.
bool openedHere(const Value& entry) {
  const Value& r = item(entry, 1);
  return r.isNumber() && r.asInt() == -1;
}

}  // namespace

// Returns 0 when an area with this alias was there and 1 when there was none, so closing a table
// twice does no harm.
int closedbf(std::string_view alias) {
  table::WorkArea* cur = table::currentArea();
  const std::string remembered = cur ? cur->alias() : std::string();
  int result = 1;
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    // The names in aDbfAlias are upper case and exactly eight characters long: kat is filled up
    // with five blanks, and a longer alias is cut.
    std::string key = satz::upper(alias);
    key.resize(8, ' ');
    Value list = publicValue("aDbfAlias");
    if (list.isArray()) {
      for (Value& e : list.arr().items)
        if (e.isText() && e.text() == key) {
          // The place is emptied, not removed, so the other entries keep their positions.
          e = Value("");
          break;
        }
    }
    // closeArea works on the current area, so the table has to be selected first.
    table::selectArea(a->number());
    if (sameAlias(a->alias(), alias)) table::closeArea();
    result = 0;
  }
  // Goes back to the caller's area unless that is the one just closed.
  if (!remembered.empty() && !sameAlias(remembered, alias)) table::selectArea(std::string_view(remembered));
  return result;
}

void ifopendbf(const Value& list, std::string_view table, std::string_view alias, const Value& p1, const Value& p2,
               const Value& p3) {
  if (!list.isArray()) return;
  auto& items = list.arr().items;
  // A table that is already open is only noted, and only once, so the first position counts:
  // entered at record 7 and asked for again at record 20, it goes back to 7.
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    table::selectArea(a->number());
    for (const Value& e : items)
      if (sameAlias(itemText(e, 0), alias)) return;
    items.push_back(Value::array({Value(alias), Value(static_cast<long long>(a->recno())), Value(a->order()),
                                  Value(table)}));
    return;
  }
  opendbfByName(table, alias, p1, p2, p3);
  table::WorkArea* a = table::areaByAlias(alias);
  // Entered even if opening left no area; closedbf then finds nothing to close.
  items.push_back(Value::array({Value(alias), Value(-1), Value(a ? a->order() : 0), Value(table)}));
}

void ifclosedbf(const Value& list, std::string_view alias) {
  if (!list.isArray()) return;
  auto& items = list.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Aliases compare without regard to case, as ifopendbf enters them.
    if (!sameAlias(itemText(items[i], 0), alias)) continue;
    Value entry = items[i];
    if (openedHere(entry))
      closedbf(alias);
    else
      restore(alias, item(entry, 2), item(entry, 1));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
  // No entry: this level did not open the table, so it is not closed here
  // (it may belong to a caller further up).
}

void ifclosedbfAll(Value& list) {
  if (list.isArray()) {
    // Works on a copy of the entries, in the order they were made, so the calls below cannot
    // disturb the loop.
    lang::Values entries = list.arr().items;
    for (const Value& e : entries) {
      const std::string alias = itemText(e, 0);
      if (openedHere(e)) {
        closedbf(alias);
      } else if (!alias.empty()) {
        // A table that was open before but has been closed since is opened again by its remembered
        // name, so that its position can be restored.
        if (!table::areaByAlias(alias)) {
          satz::KeepArea keep;
          opendbfByName(itemText(e, 3), alias);
        }
        restore(alias, item(e, 2), item(e, 1));
      }
    }
  }
  // The list starts afresh, so a second call has nothing left to undo.
  list = Value::newArray();
}

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(closedbf) { return Value(closedbf(textOr(args[0]))); }
QX_FUNCTION(ifopendbf) {
  ifopendbf(args[0], textOr(args[1]), textOr(args[2]), args[3], args[4], args[5]);
  return Value();
}
// The alias is the third argument, at the same place as in ifopendbf; the second is not read.
QX_FUNCTION(ifclosedbf) {
  ifclosedbf(args[0], textOr(args[2]));
  return Value();
}
QX_FUNCTION(ifclosedbfAll) {
  // Taken by reference, because the caller's variable itself receives the new empty array.
  Value& list = args.ref(0);
  ifclosedbfAll(list);
  return Value();
}

}  // namespace qx
