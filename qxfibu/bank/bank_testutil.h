// The bank statements' tests: dialog hooks that keep the message boxes
// shown and answer nothing else, and publics set for one test and put back
// after it (the drive and the temp folder must not outlive the test in a
// process that runs other suites after it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"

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

class PublicsFuerTest {
 public:
  PublicsFuerTest() = default;
  PublicsFuerTest(const PublicsFuerTest&) = delete;
  PublicsFuerTest& operator=(const PublicsFuerTest&) = delete;
  ~PublicsFuerTest() {
    for (auto it = alt_.rbegin(); it != alt_.rend(); ++it) {
      if (it->da) setPublic(it->name, it->wert);
      else lang::releasePublic(it->name);
    }
  }
  void setzen(const std::string& name, lang::Value v) {
    Alt a{name, false, {}};
    a.da = lang::tryGetPublic(name, a.wert);
    alt_.push_back(std::move(a));
    setPublic(name, std::move(v));
  }

 private:
  struct Alt {
    std::string name;
    bool da;
    lang::Value wert;
  };
  std::vector<Alt> alt_;
};

}  // namespace qx::fibu::test
