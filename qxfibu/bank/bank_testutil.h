// The bank statements' tests: dialog hooks that keep the message boxes
// shown and answer nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/value.h"

namespace qx::fibu::test {

class AuszugMeldungen : public DialogHooks {
 public:
  std::vector<std::string> texte;
  void crtBoxWrite(const lang::Value&, int, int, std::string_view, int, int) override {}
  void crtBoxClose() override {}
  lang::Value messageBox(std::string_view text, const lang::Value&) override {
    texte.emplace_back(text);
    return lang::Value(1);
  }
  lang::Value inputBox(const lang::Value& v, std::string_view, std::string_view) override { return v; }
  lang::Value menu(std::string_view) override { return lang::Value(""); }
  bool taskCreate(const TaskStart&) override { return false; }
  void pause(double) override {}
  void tone(double, double) override {}
};

}  // namespace qx::fibu::test
