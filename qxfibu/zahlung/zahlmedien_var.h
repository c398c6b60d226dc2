// The run variables of the payment media that the position data and the
// payment files read and write many times a position (recipient, amounts,
// sums, purpose lines).  Each is looked up by name once and its storage
// kept while the thread's privates stay as they were: a private declared
// or released in between (lang::privatesGeneration) makes the next use look
// again, and vergessen() drops every kept place, which the position data do
// when a position starts, so a public made anew between positions is found.
// Reading and writing through the kept place is what varSetzen, textVar
// and varZahl do by name: the visible private, else the public; a name no
// variable has is declared a private when written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::zahlmedien {

class LaufVar {
 public:
  explicit LaufVar(const char* name) : name_(name) {}

  // The variable's storage, nullptr when no variable has that name.
  lang::Value* slot() {
    static thread_local const std::uint64_t& generation = lang::privatesGenerationCounter();
    const std::uint64_t g = generation;
    if (g != gen_ || stand_ != stand()) {
      slot_ = lang::variableSlot(name_);
      gen_ = g;
      stand_ = stand();
    }
    return slot_;
  }
  void setzen(lang::Value v) {
    if (lang::Value* s = slot()) {
      *s = std::move(v);
      return;
    }
    varSetzen(name_, v);
    gen_ = 0;  // a new private or public: looked up at the next use
  }
  std::string text() {
    const lang::Value* s = slot();
    return s && s->isText() ? s->text() : std::string();
  }
  double zahl() {
    const lang::Value* s = slot();
    return s && s->isNumber() ? s->asDouble() : 0.0;
  }
  lang::Value wert() {
    const lang::Value* s = slot();
    return s ? *s : lang::Value();
  }
  const char* name() const { return name_; }

  // Every kept place is looked up again at its next use.
  static void vergessen() { ++stand(); }

 private:
  static std::uint64_t& stand() {
    static thread_local std::uint64_t s = 1;
    return s;
  }
  const char* name_;
  lang::Value* slot_ = nullptr;
  std::uint64_t gen_ = 0, stand_ = 0;
};

}  // namespace qx::fibu::zahlmedien
