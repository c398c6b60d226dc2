// Two clerks' program instances at once on the demo company: qxfwin of the
// sender sends a message from its send dialog, qxfwin of the recipient
// finds it in its message check and shows it in the message window.  Both
// run headless and, where the Qt backend is built, under Qt: on the X
// server when a ctest entry starts the test there (QT_QPA_PLATFORM=xcb),
// else offscreen.  The window's picture is kept in
// <screenshots>/nachrichten.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "monitor/kern/programm_testutil.h"

namespace {

class NachrichtenBild : public qx::monitor::test::DemoProgramm {};
using qx::monitor::test::bildSchritt;

TEST_F(NachrichtenBild, AMessageSentFromOneProgramAppearsInTheMessageWindowOfAnother) {
  const std::filesystem::path r = this->r();
  for (const std::string& gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    std::filesystem::remove(r / "GESENDET.TXT");
    std::filesystem::remove(r / "DUMP.TXT");
    // The recipient logs on first and waits (a minute at most) until the
    // sender says it has sent; then its monitor's check runs, the message
    // window opens as a task, is looked at and closed, and the program ends.
    qx::os::test::writeFile(
        r / "EMPFAENGER.TXT",
        "GuiTestScript({'demo', 13, {'EVAL', \"AEVAL(ARRAY(1200), {|| IIF(FILE('R:\\GESENDET.TXT'), NIL, "
        "SLEEP(5))})\"}, {'EVAL', 'QxWait_Check()'}, " +
            bildSchritt("NACHRICHTEN") +
            ", {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}, 27, {'MENUBAR', 'System', 'Ende'}})\n");
    // The sender marks the demo clerk in the send dialog (the first row of
    // the users), types the text and sends.
    qx::os::test::writeFile(
        r / "SENDER.TXT",
        "GuiTestScript({'demo', 13, {'EVAL', 'QxWait_Send()'}, {'EVAL', \"cNachrichtText := 'Kassenabschluss "
        "fertig', AADD(oProjekt:aBrowser[1]:aMarkierung, 1)\"}, {'CLICK', 'SENDEN'}, {'EVAL', \"QxStrfile('ja', "
        "'R:\\GESENDET.TXT', .F.)\"}, {'MENUBAR', 'System', 'Ende'}})\n");
    int empfangen = -1;
    std::string ausEmpfaenger;
    std::thread empfaenger([&] { empfangen = qxfwin(r / "EMPFAENGER.TXT", ausEmpfaenger); });
    std::string ausSender;
    const int gesendet = qxfwin(r / "SENDER.TXT", ausSender);
    // A sender that failed still lets the recipient end.
    if (!std::filesystem::exists(r / "GESENDET.TXT")) qx::os::test::writeFile(r / "GESENDET.TXT", "nein");
    empfaenger.join();
    EXPECT_EQ(gesendet, 0) << ausSender;
    EXPECT_EQ(lies("GESENDET.TXT"), "ja") << ausSender;
    EXPECT_EQ(empfangen, 0) << ausEmpfaenger;
    EXPECT_EQ(ausEmpfaenger.find("GUI waits for input"), std::string::npos) << ausEmpfaenger;
    const std::string dump = lies("DUMP.TXT");
    // The window with its count in the title and the message's display
    // line: weekday, date, time, the sender's number and name, the text.
    EXPECT_TRUE(std::regex_search(dump, std::regex("QxDialog #HAUPTMASKE [^\\n]*caption=\"Nachrichten \\([1-9]\\d*\\)\"")))
        << dump;
    EXPECT_TRUE(std::regex_search(
        dump, std::regex("QxStatic #NACHRICHTEN [^\\n]*caption=\"[A-Z][a-z] \\d\\d\\.\\d\\d\\./\\d\\d:\\d\\d 001 "
                         "Demo-Buchhalter: Kassenabschluss fertig\\r?\\n")))
        << dump;
    const std::string pruefung = lies("SHOT/NACHRICHTEN.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
    if (gui == "qt") {
      EXPECT_TRUE(std::filesystem::exists(r / "SHOT/NACHRICHTEN.PNG"));
      bildBehalten("nachrichten", "NACHRICHTEN");
    }
    // The next interface starts without the inbox, as the demo ships it
    // (its first opening takes the scan folder's message file again).
    for (const char* t : {"QXWait_001.DBF", "QxWait_001_.DBF"}) std::filesystem::remove(r / "QX5" / t);
  }
}

}  // namespace
