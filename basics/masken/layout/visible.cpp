/*
 * Grows areas to take in children below their lower edge, and shows or hides elements by the
 * result of a macro. When an element whose rubric contains "-" is hidden, siblings are shifted by
 * its height, and the shifted ones are remembered so that the next show moves back the same set.
 * That memory is shared by the whole process and guarded by a mutex.
 */
#include "basics/masken/layout/visible.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using layout::Pair;

namespace {

// The siblings each hide moved, until the show that moves them back.
class HiddenMoves {
 public:
  // Replaces what an earlier hide of the same element left. Only weak pointers are kept, so the
  // table does not keep elements alive.
  void remember(const Value& element, const std::vector<Value>& moved) {
    std::lock_guard lock(mutex_);
    prune();
    Entry& e = entries_[element.object().get()];
    e.element = element.object();
    e.moved.clear();
    for (const Value& m : moved) e.moved.push_back(m.object());
  }
  // The siblings the element's last hide moved (false: none remembered).
  bool take(const Value& element, std::vector<Value>& out) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(element.object().get());
    // The key is a bare address, which a new object may reuse after the old one is gone; comparing
    // the locked pointer rejects such a stale entry.
    if (it == entries_.end() || it->second.element.lock() != element.object()) return false;
    for (const auto& w : it->second.moved)
      if (auto o = w.lock()) out.emplace_back(o);
    // An entry serves one show only; siblings destroyed in the meantime were skipped above.
    entries_.erase(it);
    return true;
  }

 private:
  struct Entry {
    std::weak_ptr<lang::Object> element;
    std::vector<std::weak_ptr<lang::Object>> moved;
  };
  // The caller must already hold mutex_, as this does not lock it itself.
  void prune() {
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.element.expired() ? entries_.erase(it) : std::next(it);
  }
  std::mutex mutex_;
  std::map<const lang::Object*, Entry> entries_;
};

HiddenMoves& hiddenMoves() {
  static HiddenMoves moves;
  return moves;
}

bool sameObject(const Value& a, const Value& b) { return a.isObject() && b.isObject() && a.object() == b.object(); }

}  // namespace

// Children at -30, -10 and 20 give var 30: the first two go to 0 and 20, the third keeps its y. An
// area at y 100 with height 200 becomes y 70 with height 230, so its upper edge stays at 300.
void variableHeight(const Value& area) {
  const std::vector<Value> children = layout::collectChildren(area);
  double var = 0;
  for (const Value& c : children) {
    const double y = layout::posOf(c).b;
    if (y < 0 && y < var) var = y;
  }
  var = -var;
  if (var == 0) return;
  for (const Value& c : children) {
    const Pair p = layout::posOf(c);
    if (p.b < 0) layout::setPos(c, p.a, p.b + var);
  }
  const Pair p = layout::posOf(area), s = layout::sizeOf(area);
  layout::setPos(area, p.a, p.b - var);
  layout::setSize(area, s.a, s.b + var);
}

void Projekt_VariableHoehe(const Value& nNr, const Value&) {
  const Value all = layout::memberOr(layout::runningForm(), "aAlleObjekte");
  if (!all.isArray() || !nNr.isNumber()) return;
  const double n = nNr.asDouble();
  // nNr counts from 1; numbers outside the list are ignored.
  if (n < 1 || n > static_cast<double>(all.arr().items.size())) return;
  const Value& entry = all.arr().items[static_cast<std::size_t>(n) - 1];
  if (entry.isArray() && entry.arr().items.size() > 1) variableHeight(entry.arr().items[1]);
}

Value Projekt_VisibleX(const Value& oObj, std::string_view cMacro, Value& nStatus) {
  if (!oObj.isObject() || cMacro.find_first_not_of(' ') == std::string_view::npos) return Value(false);
  const std::string rubric = layout::rubricOf(oObj);
  // Height and position are taken before the macro runs and before anything moves, since the shift
  // and the sibling test below depend on them.
  const double h = layout::sizeOf(oObj).b;
  const Pair at = layout::posOf(oObj);
  const bool visible = layout::call(oObj, "isVisible").isTrue();
  const Value result = lang::eval(cMacro);

  // A logical result only switches visibility when it differs from the present state; no sibling
  // moves and nStatus stays untouched.
  if (result.isLogical()) {
    if (result.logical() && !visible) return layout::call(oObj, "show");
    if (!result.logical() && visible) return layout::call(oObj, "hide");
    return Value(false);
  }
  if (!result.isNumber()) return Value(false);
  const double r = result.asDouble();
  const bool hide = r == -1;
  // Nothing to do if the element is already in the wanted state, unless nStatus is -1, which
  // forces the change through.
  if (!(nStatus.isNumber() && nStatus.asDouble() == -1) && ((visible && r == 1) || (!visible && hide)))
    return Value(false);
  nStatus = Value(0);
  if (!layout::call(oObj, hide ? "hide" : "show").isTrue()) return Value(false);
  if (rubric.find('-') == std::string::npos) return Value(false);

  std::vector<Value> moved;
  // Testing positions again could pick other siblings. Hiding an element at y 100, 20 high, moves
  // it to 120 and leaves a sibling at 110 alone; on show, 110 <= 120 would match and shift that
  // one too.
  if (!hide && hiddenMoves().take(oObj, moved)) {
    // Back exactly what the hide moved.
    for (const Value& c : moved) {
      const Pair p = layout::posOf(c);
      layout::setPos(c, p.a, p.b - h * r);
    }
    return Value(true);
  }
  for (const Value& c : layout::collectChildren(layout::parentOf(oObj))) {
    const Pair p = layout::posOf(c);
    // The element itself, and siblings not left of it and not above it. With r = -1, y - h * r
    // adds the height, so they move up into the gap.
    if (sameObject(c, oObj) || (p.a >= at.a && p.b <= at.b)) {
      layout::setPos(c, p.a, p.b - h * r);
      moved.push_back(c);
    }
  }
  if (hide) hiddenMoves().remember(oObj, moved);
  return Value(true);
}

QX_FUNCTION(Projekt_VariableHoehe) {
  Projekt_VariableHoehe(args[0], args[1]);
  return Value();
}

QX_FUNCTION(Projekt_VisibleX) {
  // Works on a copy, which is written back only if the caller passed the argument by reference.
  Value status = args[2];
  const Value r = Projekt_VisibleX(args[0], args[1].isText() ? args[1].textView() : std::string_view(), status);
  if (args.isByRef(2)) args.ref(2) = status;
  return r;
}

}  // namespace qx
