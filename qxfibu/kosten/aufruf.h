// What the cost accounting's mask and list functions share: the key codes
// the classic masks and lists hand over (in n_lkey or as an action's
// argument), and the call by name of a function that may be absent (a
// mask, list or message of the base library): nil when it is not there.
#pragma once

#include <initializer_list>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::fibu::kosten {

inline constexpr int kEnter = 13, kEsc = 27, kF7 = -6;
// The actions of a maintained list: F1 new, F2 change, F5 delete; F10.
inline constexpr long long kNeu = 28, kAendern = -1, kLoeschen = -4, kF10 = -9;

inline lang::Value ruf(const char* name, std::initializer_list<lang::Value> args = {}) {
  return lang::isFunction(name) ? lang::callFunction(name, args) : lang::Value();
}

}  // namespace qx::fibu::kosten
