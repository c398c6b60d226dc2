// A variable read by name over and over (for every field of every printed
// line, say): where it was found the last time is kept, so a read searches
// the thread's privates only after they changed and the publics' table only
// after a public was made or released.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/lang/vars.h"

namespace qx {

// One per name and thread.
struct GeleseneVariable {
  std::uint64_t privates = ~std::uint64_t{0};  // the privates' generation when asked
  bool privat = false;                          // a private holds the name
  lang::PublicSlotCache pub;
};

// Reads the variable as lang::tryGetVariable does: the visible private,
// else the public; false when neither exists.
inline bool leseVariable(std::string_view name, lang::Value& out, GeleseneVariable& stelle) {
  const std::uint64_t jetzt = lang::privatesGenerationCounter();
  if (jetzt != stelle.privates) {
    stelle.privates = jetzt;
    stelle.privat = lang::isPrivate(name);
  }
  return stelle.privat ? lang::tryGetVariable(name, out) : lang::tryGetPublic(name, out, &stelle.pub);
}

}  // namespace qx
