// The rows from which the report-engine binding makes its functions
// (binding_tabelle.cpp holds them; binding.cpp makes the modules).
#pragma once

#include <cstdint>
#include <span>

namespace qx::bindung {

// The engine's two libraries: the main library and the storage and viewer
// library.
enum class Bibliothek : std::uint8_t { Haupt, Speicher };

struct Zeile {
  Bibliothek bibliothek;
  const char* funktion;     // the engine function ("LlJobOpen", "LsMailJobOpen")
  int ordinal;              // its export number in its library
  const char* parameter;    // the parameter names, blank-separated
  std::uint32_t perReferenz;  // bit i: parameter i+1 by reference
  bool prozedur;            // the engine function's result is dropped (NIL)
};

// A function that one of the versions 23, 21, 18 binds and another not.
struct Unterschied {
  Zeile zeile;
  bool v23, v21, v18;
  const char* nach;  // for a function version 23 lacks: the row it follows
};

std::span<const Zeile> version23();
std::span<const Unterschied> unterschiede();

}  // namespace qx::bindung
