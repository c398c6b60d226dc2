// The developer's command box: each command adds its block in front of the
// output.
#include "basics/function/dialogs/debugbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

// Command and output pass through private variables, so the scope keeps them from reaching other
// tests.
TEST(DebugBox, EachCommandPutsItsBlockFirst) {
  lang::PrivateScope scope;
  // Three blanks are trimmed to nothing: the result is 0 and no block is written.
  lang::declarePrivate("cBefehl", Value("   "));
  lang::declarePrivate("cAusgabe", Value(""));
  EXPECT_EQ(QXDebugBox_Befehl(), 0);
  EXPECT_EQ(lang::getVariable("cAusgabe").text(), "");
  const std::string line(32, '-');
  struct Case {
    // The cases take a different branch of the result text each: number, logical, array, text, and
    // a date, for which only the type letter is shown.
    const char* command;
    const char* output;
  } cases[] = {
      {"1+1  ", "2"},
      {"'ab' $ 'xabx'", ".t."},
      {"{1, 'a'}", "{1,\"a\"}"},
      {"'Text'", "Text"},
      {"STOD('20261218')", "*Return ist valtype->D"},
  };
  for (const Case& c : cases) {
    // Stands for earlier output, which must reappear unchanged below the new block.
    lang::setVariable("cAusgabe", Value("ALT\r\n"));
    lang::setVariable("cBefehl", Value(c.command));
    EXPECT_EQ(QXDebugBox_Befehl(), 3);
    // The echoed command is the trimmed one: "1+1  " appears as "Eingabe: 1+1".
    EXPECT_EQ(lang::getVariable("cAusgabe").text(), "Eingabe: " + lang::eval("TRIM(cBefehl)").text() +
                                                        "\r\nAusgabe: " + c.output + "\r\n" + line + "\r\nALT\r\n");
  }
  // A failing command shows the guard's text and the box goes on.
  lang::setVariable("cAusgabe", Value(""));
  lang::setVariable("cBefehl", Value("1 +"));
  EXPECT_EQ(QXDebugBox_Befehl(), 3);
  // Only the start is compared, as the wording of the error is not the box's own.
  EXPECT_TRUE(lang::getVariable("cAusgabe").text().starts_with("Eingabe: 1 +\r\nAusgabe: "));
}

// Covers one name with ADS, one name between extra blanks, and two names. Only the ADS case
// changes the name to capitals.
TEST(DebugBox, TableCheckCommandsCallTheChecks) {
  lang::PrivateScope scope;
  lang::declarePrivate("cBefehl");
  lang::declarePrivate("cAusgabe");
  struct Case {
    const char* command;
    const char* check;  // the call whose result the block shows
  } cases[] = {
      {"dbfcopycheck fehlt.dbf ads", "DBFCHECK('FEHLT.DBF', .t.)"},
      {"DBFCOPYCHECK  fehlt.dbf  ", "DBFCHECK('fehlt.dbf', .f.)"},
      {"DBFCOPYCHECK A.DBF B.DBF", "DBFCOPYCHECK('A.DBF', 'B.DBF', .f.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    lang::setVariable("cAusgabe", Value(""));
    lang::setVariable("cBefehl", Value(c.command));
    EXPECT_EQ(QXDebugBox_Befehl(), 3);
    // The expected text comes from running the check directly, so its wording isn't fixed here.
    // Unlike other commands, the block has no "Ausgabe: " label.
    EXPECT_EQ(lang::getVariable("cAusgabe").text(), "Eingabe: " + lang::eval("TRIM(cBefehl)").text() + "\r\n" +
                                                        lang::eval(c.check).text() + "\r\n" + std::string(32, '-') +
                                                        "\r\n");
  }
}

}  // namespace
}  // namespace qx::dialogs
