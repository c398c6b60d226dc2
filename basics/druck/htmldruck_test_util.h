// The HTML print's run variables as the print driver creates them, for the
// tests of the print's parts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::test {

using lang::Value;

inline const std::string kHtmlZe = "\r\n";

// The run variables as the print driver creates them.
class HtmlDruck : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    scope_ = std::make_unique<lang::PrivateScope>();
    for (const char* n : {"aWinVar", "aWinInhalt", "aHTMLTab", "aSumSeite", "aHTMLZZ", "aMemoTab", "aHTMLDruck"})
      lang::declarePrivate(n, Value::newArray());
    lang::declarePrivate("aSumZWI", Value::array(std::vector<Value>(7, Value(0LL))));
    lang::declarePrivate("cHTMLPara", Value("/START "));
    const std::pair<const char*, long long> zahlen[] = {{"nSeiMax", 60},    {"nSeiAbMax", 0}, {"nZHoehe", 20},
                                                        {"nZBreite", 6},    {"nLRand", 0},    {"nTabAbstand", 1},
                                                        {"nEleAbstand", 1}, {"nAnzErsetzte", 0},
                                                        {"nZeiZae", 0},     {"nPos", 0}};
    for (const auto& [n, v] : zahlen) lang::declarePrivate(n, Value(v));
    lang::declarePrivate("lFuss", Value(true));
  }
  void TearDown() override {
    table::closeAll();
    scope_.reset();
    Installation::TearDown();
  }
  std::vector<std::string> texte(const char* name) {
    std::vector<std::string> out;
    for (const Value& v : lang::getVariable(name).arr().items) out.push_back(v.isText() ? v.text() : "<nil>");
    return out;
  }
  const std::vector<Value>& tabellen() { return lang::getVariable("aHTMLTab").arr().items; }
  double zahl(const char* name) { return lang::getVariable(name).asDouble(); }
  void marke(const std::string& name, const std::string& inhalt) {
    lang::getVariable("aWinVar").arr().items.emplace_back(name);
    lang::getVariable("aWinInhalt").arr().items.emplace_back(inhalt);
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::test
