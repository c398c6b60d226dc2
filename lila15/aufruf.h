// Calls of this library's wrappers from its own C++ code (the print driver
// entries, the text print, the sample invoice), every argument by value
// as those callers pass them; each wrapper is found once.
#pragma once

#include <cstddef>

#include "lila15/rahmen.h"

namespace qx::lila {

// A text as a template argument: the engine function's name.
template <std::size_t N>
struct Name {
  char s[N];
  constexpr Name(const char (&t)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
  }
};

template <Bibliothek B, Name N, class... A>
Value ruf(const A&... a) {
  static const void* w = wrapperVon(B, N.s);
  return rufe(w, {Value(a)...});
}

// The list library's wrapper N.
template <Name N, class... A>
Value ll(const A&... a) {
  return ruf<Bibliothek::Haupt, N>(a...);
}
// The storage library's wrapper N.
template <Name N, class... A>
Value ls(const A&... a) {
  return ruf<Bibliothek::Speicher, N>(a...);
}

// An engine answer as a number; nil or another kind is -1.
inline long long zahl(const Value& v) { return v.isNumber() ? v.asInt() : -1; }

}  // namespace qx::lila
