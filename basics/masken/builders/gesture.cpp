#include "basics/masken/builders/gesture.h"

#include <cstdio>
#include <string>

#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx {

using lang::Value;

namespace {

constexpr double kJump = 300, kSwipe = 30, kDeadZone = 1;
constexpr long long kJumpMs = 50;
constexpr long long kDecideAt = 10;

double num(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

}  // namespace

bool gestureSet(const Value& aInfo, const Value& oObj, const Value& nId) {
  if (!oObj.isObject() || !lang::isMemberVar(oObj, "aGesture")) return false;
  Value g = lang::objectGet(oObj, "aGesture");
  if (!g.isArray()) return false;
  auto& e = g.arr().items;
  if (e.size() < 11) e.resize(11);

  char kind[16];
  std::snprintf(kind, sizeof kind, "%02lld,", static_cast<long long>(num(nId)));
  if (text(e[8]).find(kind) == std::string::npos) e[8] = Value(text(e[8]) + kind);

  const double x = num(aInfo.isArray() && !aInfo.arr().items.empty() ? aInfo.arr().items[0] : Value());
  const double y = num(aInfo.isArray() && aInfo.arr().items.size() > 1 ? aInfo.arr().items[1] : Value());
  const long long now = lang::clock().nowMs();

  if (num(e[1]) == 0) {  // a new gesture starts
    e[0] = Value(true);
    e[1] = Value(1);
    e[2] = Value(now);
    e[3] = Value(x);
    e[4] = Value(y);
    e[5] = Value("");
    e[6] = Value(0);
    e[7] = Value(0);
    e[8] = Value("");
    return false;
  }
  const double dx = x - num(e[3]), dy = y - num(e[4]);
  const std::string dir = text(e[5]);
  if ((dx > kJump || dx < -kJump || dy > kJump || dy < -kJump) && now - static_cast<long long>(num(e[2])) < kJumpMs) {
    e[1] = Value(0);
    return false;
  }
  if ((dx > 0 && dir.starts_with("L")) || (dx < 0 && dir.starts_with("R"))) {
    e[1] = Value(0);
    return false;
  }
  e[1] = Value(static_cast<long long>(num(e[1])) + 1);
  e[2] = Value(now);
  e[3] = Value(x);
  e[4] = Value(y);
  if (dx > kDeadZone) e[5] = Value("R");
  else if (dx < -kDeadZone) e[5] = Value("L");
  e[6] = Value(num(e[6]) + dx);
  e[7] = Value(num(e[7]) + dy);

  if (e[0].isTrue() && num(e[1]) >= kDecideAt) {
    const double sx = num(e[6]), sy = num(e[7]);
    const bool vertical = sy > kSwipe || sy < -kSwipe;
    if (sx > -kSwipe && sx < kSwipe && vertical) e[5] = Value(sy < 0 ? "U" : "O");
    else if (vertical) e[5] = Value(text(e[5]) + (sy < 0 ? "U" : "O"));
    if (!text(e[5]).empty() && text(e[8]) == "04,")
      if (gui::PartRef p = gui::partOf(oObj)) p->post(gui::ev::kUser, Value("FUNCTION=" + text(e[9])), Value());
    e[0] = Value(false);
  }
  return true;
}

QX_FUNCTION(gestureSet) { return Value(gestureSet(args[0], args[1], args[2])); }

}  // namespace qx
