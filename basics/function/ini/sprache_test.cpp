/*
 * Tests the language choice with work areas held in memory and a real language file in a temp
 * folder. The fixture installs FakeAreas as the work area hooks, so a test sets up the current
 * record of "menu" or "info" by filling a map. The tests then check the way from file to variable,
 * from variable to caption and letter answer, and from "info" back to file and variable.
 */
#include "basics/function/ini/sprache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/lang/error.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"
#include "platform/os/path.h"

namespace qx {
namespace {

using lang::Value;

// Work areas "menu" and "info", each with one current record.
class FakeAreas : public lang::WorkAreaHooks {
 public:
  // Aliases and field names must be in lower case here, because lookups lower the name they are
  // given. The map sorts fields by name, so text1 is third in the default menu record, after
  // eingabe1 and eingabe2.
  std::map<std::string, std::map<std::string, std::string>> areas;  // alias -> field -> value
  std::string current;
  std::uint64_t currentTableToken() override { return areas.count(current) ? 1 : 0; }
  // Returns positions from 1, and 0 for an unknown field or when no area is selected.
  int fieldPos(std::string_view name) override {
    auto a = areas.find(current);
    if (a == areas.end()) return 0;
    int i = 1;
    for (auto& [f, v] : a->second) {
      if (f == lower(name)) return i;
      ++i;
    }
    return 0;
  }
  // pos must come from fieldPos in the same area, since it is used unchecked as an offset into the
  // map.
  Value getField(int pos) override {
    auto& fields = areas.at(current);
    auto it = fields.begin();
    std::advance(it, pos - 1);
    return Value(it->second);
  }
  void putField(int, const Value&) override {}
  int selectAlias(std::string_view alias) override {
    std::string a = lower(alias);
    // Raises an error instead of returning a token, which is the case that fieldOf turns into "not
    // found".
    if (!areas.count(a)) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", a);
    tokens_.push_back(current);
    current = a;
    // The token is the index of the remembered area. Entries are never removed, so earlier tokens
    // stay valid.
    return static_cast<int>(tokens_.size()) - 1;
  }
  void restoreArea(int token) noexcept override { current = tokens_[static_cast<std::size_t>(token)]; }

 private:
  static std::string lower(std::string_view s) {
    std::string r(s);
    // The cast keeps characters above 127 from reaching tolower as negative values.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
  }
  std::vector<std::string> tokens_;
};

class Sprache : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are global and point into this fixture, so TearDown must put the earlier ones back
    // before areas_ goes away.
    previous_ = lang::workAreaHooks();
    lang::installWorkAreaHooks(&areas_);
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxspracheXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    // Ends in a backslash because the file name is appended directly.
    lang::declarePrivate("cQXTemp", Value(os::toWindowsPath(dir_).path + "\\"));
    // Language 1 is filled in, while language 2 has one field of blanks and one empty field, so
    // both kinds of missing translation are covered.
    areas_.areas["menu"] = {{"text1", "Open   "}, {"text2", "          "}, {"eingabe1", "OpenFile()"},
                            {"eingabe2", ""}};
  }
  void TearDown() override {
    lang::installWorkAreaHooks(previous_);
    std::filesystem::remove_all(dir_);
  }
  void languageFile(const std::string& text) { std::ofstream(dir_ + "/QXSPRACHE.TXT", std::ios::binary) << text; }
  std::string languageFile() {
    std::ifstream f(dir_ + "/QXSPRACHE.TXT", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  int setting() { return static_cast<int>(lang::getVariable("CP_FREMDSPRACHE").asInt()); }

  // Keeps the private cQXTemp alive for the whole test.
  lang::PrivateScope scope_;
  FakeAreas areas_;
  lang::WorkAreaHooks* previous_ = nullptr;
  std::string dir_;
};

TEST_F(Sprache, InitReadsTheLanguageFile) {
  struct Case {
    const char* content;  // nullptr: no file
    // "x" is no number and gives 0, while "7" is kept although no language has that number.
    int want;
  } cases[] = {{nullptr, 0}, {"", 0}, {"1", 1}, {"2", 2}, {"x", 0}, {"7", 7}};
  for (const auto& c : cases) {
    // Removes the file of the previous case, so that the nullptr case really runs without one.
    std::filesystem::remove(dir_ + "/QXSPRACHE.TXT");
    if (c.content) languageFile(c.content);
    QxFremdSpracheInit();
    EXPECT_EQ(setting(), c.want) << (c.content ? c.content : "(none)");
  }
  // A menu table without the second-language fields forces the default.
  areas_.areas["menu"] = {{"text", "x"}};
  // The file asks for language 1, so the 0 below can only come from the missing text1 field.
  languageFile("1");
  QxFremdSpracheInit();
  EXPECT_EQ(setting(), 0);
}

TEST_F(Sprache, TextsAndCommandsFollowTheLanguage) {
  lang::setVariable("CP_FREMDSPRACHE", Value(1));
  // The field's trailing blanks are kept in the caption.
  EXPECT_EQ(QxFremdSpracheText("Oeffnen"), "Open   ");
  EXPECT_EQ(QxFremdSpracheBefehl("Oeffne()"), "OpenFile()");
  lang::setVariable("CP_FREMDSPRACHE", Value(2));
  // text2 holds only blanks, so the default text is used.
  EXPECT_EQ(QxFremdSpracheText("Oeffnen"), "Oeffnen");
  EXPECT_EQ(QxFremdSpracheBefehl("Oeffne()"), "Oeffne()");
  lang::setVariable("CP_FREMDSPRACHE", Value(0));
  EXPECT_EQ(QxFremdSpracheText("Oeffnen"), "Oeffnen");
  lang::setVariable("CP_FREMDSPRACHE", Value(5));
  EXPECT_EQ(QxFremdSpracheText("Oeffnen"), "Oeffnen");
}

TEST_F(Sprache, OkAnswersForTheChosenLetter) {
  struct Case {
    int setting;
    const char* letter;
    // Covers either case, whole words and an empty text. Setting 7 matches no letter, not even
    // that of the default language.
    const char* want;
  } cases[] = {{1, "e", "J"}, {1, "Englisch", "J"}, {1, "D", "N"}, {2, "f", "J"}, {0, "D", "J"},
               {0, "", "N"},  {7, "D", "N"},        {2, "E", "N"}};
  for (const auto& c : cases) {
    lang::setVariable("CP_FREMDSPRACHE", Value(c.setting));
    EXPECT_EQ(QxFremdSpracheOk(c.letter), c.want) << c.setting << c.letter;
  }
}

TEST_F(Sprache, SetWritesTheChoice) {
  lang::setVariable("CP_FREMDSPRACHE", Value(0));
  // Only the first letter of knr is used: "franz." starts with F and gives 2.
  areas_.areas["info"] = {{"knr", "franz."}};
  EXPECT_EQ(QxFremdSpracheSet(), 6);
  EXPECT_EQ(languageFile(), "2");
  EXPECT_EQ(setting(), 2);
  // X names no language, so the earlier choice stays in both the file and the variable.
  areas_.areas["info"] = {{"knr", "Xyz"}};
  EXPECT_EQ(QxFremdSpracheSet(), 6);
  EXPECT_EQ(languageFile(), "2");
  EXPECT_EQ(setting(), 2);
  areas_.areas["info"] = {{"knr", "d"}};
  EXPECT_EQ(QxFremdSpracheSet(), 6);
  // Choosing the default writes "0" to the file and doesn't remove it.
  EXPECT_EQ(languageFile(), "0");
  EXPECT_EQ(setting(), 0);
}

}  // namespace
}  // namespace qx
