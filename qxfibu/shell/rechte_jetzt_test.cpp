// A right the administrator takes away in a program of his own counts at
// once in a clerk's program that was already running: the clerk's rights
// were read (as at the login, when the menu bar is drawn), the other
// program replaces the rights file, and the clerk's next choice of the run
// is refused with the message mask "GESPERRT" and nothing of the run
// happens.  Two real processes on one copy of the demo company.
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class RechteJetzt : public FibuDemo {};

// The rights file's text for group M with the line of MASKE-H-P (if any).
std::string rechte(const std::string& zeile) {
  return "[SACHBEARBEITER]\r\nCheck= \"J\"\r\nGruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"}}\r\n"
         "[MASKE-H-P]\r\nSperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n" +
         zeile;
}

TEST_F(RechteJetzt, ARightTakenAwayInAnotherProgramRefusesTheRunAtOnce) {
  const struct {
    const char* what;
    const char* code;  // the menu choice
    const char* lock;  // the administrator's line, group M
  } cases[] = {
      {"posting", "B/1", "QXWAHL.INI M= {{\"B/1\",\"1\"}}"},
      {"reversal", "QxBuchStorno()", "QXWAHL.INI M= {{\"QXBUCHSTORNO()\",\"1\"}}"},
      {"payment run", "S/3", "QXWAHL.INI M= {{\"S/3\",\"2\"}}"},
      {"DATEV export", "W/6", "QXWAHL.INI M= {{\"W/6\",\"3\"}}"},
      {"master data: the chart", "V/3", "QXWAHL.INI M= {{\"**\",\"1\"}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // what the administrator's program will put in place of the clerk's rights
    os::test::writeFile(path("QX5/TEMP/RECHTE.ALT").string(), rechte(""));
    os::test::writeFile(path("QX5/TEMP/RECHTE.NEU").string(), rechte(std::string(c.lock) + "\r\n"));
    const std::string wahl = std::string("'") + c.code + "'";
    const auto r = eval(
        {"CP_SBGruppe := 'M', cp_sbnr := '001', QxStrfile(QxMemoRead('R:\\QX5\\TEMP\\RECHTE.ALT'), "
         "QxGetDir(Passw_GetDateiName()), .F.)",
         // the clerk's rights read as the menu bar reads them
         "Passw_Sperre('H', 'P', 'QXWAHL.INI', '1', " + wahl + ")",
         andererSachbearbeiter({"CP_SBGruppe := 'A', cp_sbnr := '002', QxStrfile(QxMemoRead('R:\\QX5\\TEMP\\RECHTE.NEU'), "
                                "QxGetDir(Passw_GetDateiName()), .F.)"}),
         // the menu bar drawn before keeps what it shows
         "Passw_Sperre('H', 'P', 'QXWAHL.INI', '1', " + wahl + ")",
         "GuiTestLog(), GuiTestScript({13, 13}), QXWAHL(" + wahl +
             "), cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
    // (the other program's lines: its opening's and its QxStrfile's); the
    // clerk's choice shows the refusal and nothing else: no form, no task
    const std::vector<std::string> soll = {"0", "\" \"", "\"\"", "0", "0", "\" \"", "\"QXMENU: GESPERRT|\""};
    EXPECT_EQ(r, soll) << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
