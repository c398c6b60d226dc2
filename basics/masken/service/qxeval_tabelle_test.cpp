// The form service functions as a clerk or a mask text reaches them: command
// texts typed into qxeval, one result literal per line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "basics/qxeval_testutil.h"

namespace {

// Runs qxeval with the texts on its standard input; its output lines.
std::vector<std::string> qxeval(const std::vector<std::string>& texts) {
  qx::testing::TempFolder folder;
  // The input goes through a file in a temporary folder, which lives until this function returns
  // and so outlasts the command.
  const std::string input = (folder.path() / "eingabe.txt").string();
  {
    // The inner block ends the stream's life, so its buffer is written out before the shell opens
    // the file.
    std::ofstream f(input);
    for (const auto& t : texts) f << t << "\n";
  }
  const std::string command = std::string(QX_BINARY_DIR "/bin/qxeval < ") + input + " 2>/dev/null";
  std::vector<std::string> lines;
  // If the command cannot be started, the result stays empty and the caller's comparison fails.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::string text;
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    ::pclose(p);
    std::size_t start = 0;
    // A line counts only once its newline is found: "5\n12\n" gives "5" and "12".
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

// All texts go to one qxeval run, so the order of the rows matters: nX is set to 5, qxPruefReplace
// changes it, and the next row reads 12. The cT and CP_START rows build on each other in the same
// way.
TEST(ServiceThroughQxeval, TableOfCommandTexts) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"PROJEKT_keyboard(\"xbeK_F+10\")", "65657"},
      {"PROJEKT_keyboard(\"xbeK_ALT_+ASC('b')\")", "327746"},
      {"PROJEKT_keyboard(\"xbeK_ESC\",,.f.)", "\"        27\""},
      {"PROJEKT_keyboard(\"xbeK_GIBTSNICHT\", -1)", "-1"},
      {"NOTHING(5,10,2)", "{5,10,2}"},
      {"NOTHING(\"abc\",10)", "\"abc\""},
      {"Projekt_Text(\"  A & B    C \")", "\"A && B C\""},
      {"QxProjekt_EingabeChange(\"a-b\",{\"a\",7})", "\"7-b\""},
      {"Projekt_StrTranTabelle({\"%1-%2\"},{12,\"abc\"})", "{\"12-abc\"}"},
      {"nX := 5", "5"},
      {"qxPruefReplace(\"nX\", \"12,5\")", "nil"},
      {"nX", "12"},
      {"cT := \"x\"", "\"x\""},
      {"qxPruefReplace(\"cT\", 7)", "nil"},
      {"cT", "\"7\""},
      {"QxGetEmaskMacro(\"LEFT('Schulze',3)\")", "\"Sch\""},
      {"QxGetEmaskMacro(\"nFehlt\")", "\"\""},
      {"QxGesperrt(\"X\", 1, 2)", "2"},
      {"QxProjekt_Touch(\"SCHRIFT\", 20)", "20"},
      {"CP_START := \"/MSKFORM=17\"", "\"/MSKFORM=17\""},
      {"QxProjekt_Touch()", "\"17\""},
  };
  std::vector<std::string> texts, want;
  for (const auto& c : cases) {
    texts.push_back(c.text);
    want.push_back(c.result);
  }
  // Comparing whole lists also catches a missing or an extra output line.
  EXPECT_EQ(qxeval(texts), want);
}

}  // namespace
