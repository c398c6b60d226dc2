// Helpers the member tables of the part classes share: C++ fields exposed
// as members (read and written under the part's mutex) and the conversions
// between runtime values and geometry.
#pragma once

#include <mutex>
#include <vector>

#include "platform/gui/part.h"
#include "platform/lang/classes.h"

namespace qx::gui::detail {

lang::Value numValue(double d);
lang::Value pairValue(double a, double b);
using gui::readPair;
int intOf(const lang::Value& v, int dflt);
lang::Value partsValue(const std::vector<PartRef>& parts);
// {x, y, w, h} and back (whole pixels, cut toward zero).
Rect rectOf(const lang::Value& v);
lang::Value rectValue(const Rect& r);
// A presentation space on the part (locked: a lockPS bracket is open).
lang::Value newPresSpace(Part& p, bool locked);

template <class T>
void boolMember(lang::ClassBuilder<T>& b, const char* name, bool T::*f) {
  b.property(
      name, [f](T& o) { std::lock_guard l(o.mutex); return lang::Value(o.*f); },
      [f](T& o, const lang::Value& v) {
        if (!v.isLogical()) return;
        std::lock_guard l(o.mutex);
        o.*f = v.logical();
      });
}

template <class T>
void intMember(lang::ClassBuilder<T>& b, const char* name, int T::*f) {
  b.property(
      name, [f](T& o) { std::lock_guard l(o.mutex); return lang::Value(o.*f); },
      [f](T& o, const lang::Value& v) {
        if (!v.isNumber()) return;
        std::lock_guard l(o.mutex);
        o.*f = static_cast<int>(v.asInt());
      });
}

template <class T, class F>
void valueMember(lang::ClassBuilder<T>& b, const char* name, lang::Value F::*f) {
  b.property(
      name, [f](T& o) { std::lock_guard l(o.mutex); return o.*f; },
      [f](T& o, const lang::Value& v) {
        std::lock_guard l(o.mutex);
        o.*f = v;
      });
}

// The member tables of each group of classes, registered in this order
// (parents before children) by one batch built when one of the classes is
// first asked for (functions.cpp declares their names at load time).
void registerCoreClasses();
void registerListClasses();
void registerMenuClasses();
void registerContentClasses();

}  // namespace qx::gui::detail
