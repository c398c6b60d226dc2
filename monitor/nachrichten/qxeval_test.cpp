// The message box in program instances of the demo: qxeval with the
// monitor's library over a copy of the demo installation, its forms driven
// by the scripted driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/kern/qxeval_testutil.h"

namespace {

class NachrichtenQxeval : public qx::monitor::test::DemoQxeval {};

// A clerk's record list: kennung|due date|due time|text block, one a record.
const char* const kListe =
    "cL := '', WAIT->(DBGOTOP()), WAIT->(DBEVAL({|| cL += TRIM(WAIT->KENNUNG) + '|' + WAIT->DATNACHR + '|' + "
    "WAIT->ZEITNACHR + '|' + WAIT->ERSTELLER + '|' + IIF(DELETED(), '*', '') + '|' + "
    "STRTRAN(STRTRAN(DBTRead(WAIT->SNRTEXT, 'DBTWAIT'), CHR(13) + CHR(10), '~'), CHR(34), '`') + '#'})), cL";

// The demo clerk's first inbox takes the message file of the scan folder
// and his save file: the file's message replaces the "K-" section of the
// same identifier; neither file is touched.
TEST_F(NachrichtenQxeval, TheFirstInboxImportsTheScanFolderAndTheSaveFile) {
  const auto lines = eval({"cp_sbnr := '001', QxWait_OpenDBF('001')", kListe});
  ASSERT_EQ(lines.size(), 2u) << output_;
  EXPECT_EQ(lines[0], "0") << output_;
  const std::string& liste = lines[1];
  // Order of the save file; the time as read, 15 minutes ahead, and a day.
  EXPECT_NE(liste.find("|20261216|09:15:00|002||[WAIT]~Art=`MIN`~Name=`Kalender`~Text='Besprechung "
                       "Jahresabschluss um 09:30<.>Raum 2'~#"),
            std::string::npos)
      << output_;
  EXPECT_NE(liste.find("|20261130|08:00:00|002||[WAIT]~Art=`TAG`~Name=`Lohn`~Text='Lohnlauf vorbereiten'~#"),
            std::string::npos)
      << output_;
  EXPECT_EQ(liste.find("verschoben"), std::string::npos) << output_;
  EXPECT_TRUE(exists("EMAIL/WAIT/001.TXT"));
  EXPECT_TRUE(exists("EMAIL/WAITSAVE/001.INI"));
  // Opening again imports nothing more.
  const auto wieder = eval({"cp_sbnr := '001', QxWait_OpenDBF('001')", "QxWait_OpenDBF('001'), WAIT->(LASTREC())"});
  ASSERT_EQ(wieder.size(), 2u) << output_;
  EXPECT_EQ(wieder[1], "2") << output_;
}

// The send dialog: "Senden" without a mark is refused and writes nothing;
// with the marks 2 and 1 the two users get one message each, in the
// order of the marks; Esc writes nothing.
TEST_F(NachrichtenQxeval, TheSendDialogSendsToTheMarkedUsersInTheOrderOfTheMarks) {
  const auto lines = eval({
      "cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter', QxMonitorStart(0), VALTYPE(oQxMonitor)",
      "GuiTestScript({{'CLICK', 'SENDEN'}, 13, {'EVAL', \"cNachrichtText := 'Bitte Kasse pruefen', "
      "AADD(oProjekt:aBrowser[1]:aMarkierung, 2), AADD(oProjekt:aBrowser[1]:aMarkierung, 1)\"}, {'CLICK', 'SENDEN'}})",
      "QxWait_Send(), ASCAN(GuiTestLog(), {|c| 'Kein Empf' $ c}) > 0",
      "QxWait_OpenDBF('002', 'W2'), W2->(LASTREC())",
      "W2->(DBGOTOP()), TRIM(W2->ERSTELLER) + '|' + STRTRAN(STRTRAN(DBTRead(W2->SNRTEXT, 'DBTW2'), CHR(13) + CHR(10), "
      "'~'), CHR(34), '`')",
      "QxWait_OpenDBF('001', 'W1'), W1->(DBGOBOTTOM()), LTRIM(STR(W1->(LASTREC()))) + '|' + "
      "IIF('Bitte Kasse' $ DBTRead(W1->SNRTEXT, 'DBTW1'), 'ja', 'nein')",
      "GuiTestScript({27}), QxWait_Send('002'), W2->(LASTREC())",
      "VALTYPE(cpFilKode) + '|' + STR(SELECT('PWGR'))",
  });
  ASSERT_EQ(lines.size(), 8u) << output_;
  EXPECT_EQ(lines[0], "\"O\"") << output_;
  EXPECT_EQ(lines[2], ".t.") << output_;
  EXPECT_EQ(lines[3], "1") << output_;
  EXPECT_EQ(lines[4], "\"001|[WAIT]~Art=`SOFORT`~Name=`Demo-Buchhalter`~Text='Bitte Kasse pruefen'~\"") << output_;
  // The clerk's own new inbox: the two imported messages, then his.
  EXPECT_EQ(lines[5], "\"3|ja\"") << output_;
  EXPECT_EQ(lines[6], "1") << output_;
  EXPECT_EQ(lines[7], "\"C|         0\"") << output_;
}

}  // namespace

namespace {

// The monitor's check finds the clerk's due messages (the two imported and
// one from 002), opens the message window as a task and refreshes the open
// window for a further one; its body, run here, shows the collected text,
// clears it when it closes and leads into the send dialog ("Antworten");
// the read messages are listed afterwards, newest first.
TEST_F(NachrichtenQxeval, TheCheckOpensTheWindowWhichLeadsIntoTheSendDialog) {
  const auto lines = eval({
      "cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter', QxMonitorStart(0), aTest := {}, VALTYPE(oQxMonitor)",
      "QxWait_writeMsg('', '001', 'Hallo Welt', , '16.12.2026', '10:00', , '002', 'Kostenrechnung')",
      "QxWait_Check(), VALTYPE(oQxMonitor:oMSGTask:oProjekt) + '|' + LTRIM(STR(oQxMonitor:nMSGAnzahl))",
      "ASCAN(GuiTestLog(), 'Nachrichten (3)')",
      "QxWait_writeMsg('', '001', 'Noch eine', , '16.12.2026', '10:05'), QxWait_Check(), SLEEP(500), "
      "LTRIM(STR(oQxMonitor:nMSGAnzahl)) + '|' + oQxMonitor:oMSGTask:oProjekt:HauptDialog:title",
      "GuiTestScript({{'EVAL', \"AADD(aTest, oProjekt:HauptDialog:title), AADD(aTest, STRTRAN(oQxMonitor:cMsgText, "
      "CHR(13) + CHR(10), '~'))\"}, {'CLICK', 'SENDEN'}, {'EVAL', \"cNachrichtText := 'Erledigt', "
      "AADD(oProjekt:aBrowser[1]:aMarkierung, 2)\"}, {'CLICK', 'SENDEN'}})",
      "QXWait_Display(), aTest[1]",
      "aTest[2]",
      "LEN(oQxMonitor:cMsgText) + oQxMonitor:nMSGAnzahl",
      "QxWait_OpenDBF('002', 'W2'), W2->(DBGOBOTTOM()), IIF('Erledigt' $ DBTRead(W2->SNRTEXT, 'DBTW2'), 'ja', 'nein')",
      "GuiTestScript({{'EVAL', \"AADD(aTest, STRTRAN(cNachrichtenText, CHR(13) + CHR(10), '~'))\"}, 27}), "
      "QxWait_Gelesene(), ATAIL(aTest)",
  });
  ASSERT_EQ(lines.size(), 11u) << output_;
  EXPECT_EQ(lines[2], "\"O|3\"") << output_;
  EXPECT_NE(lines[3], "0") << output_;
  // The open window was refreshed, title included.
  EXPECT_EQ(lines[4], "\"4|Nachrichten (4)\"") << output_;
  EXPECT_EQ(lines[6], "\"Nachrichten (4)\"") << output_;
  EXPECT_EQ(lines[7],
            "\"Mi 16.12./10:05 001 Demo-Buchhalter: Noch eine~Mi 16.12./10:00 002 Kostenrechnung: Hallo Welt~"
            "Di 01.12./08:00 002 Lohn: Lohnlauf vorbereiten~Mi 16.12./09:30 002 Kalender: Besprechung "
            "Jahresabschluss um 09:30~Raum 2~\"")
      << output_;
  EXPECT_EQ(lines[8], "0") << output_;
  EXPECT_EQ(lines[9], "\"ja\"") << output_;
  EXPECT_EQ(lines[10],
            "\"Mi 16.12./10:05 001 Demo-Buchhalter: Noch eine~Mi 16.12./10:00 002 Kostenrechnung: Hallo Welt~"
            "Di 01.12./08:00 002 Lohn: Lohnlauf vorbereiten~Mi 16.12./09:30 002 Kalender: Besprechung "
            "Jahresabschluss um 09:30~Raum 2\"")
      << output_;
}

}  // namespace

namespace {

// Two program instances: the clerk 002 sends from his send dialog, the
// demo clerk's monitor in another process finds the message in its check
// and shows it in the message window.
TEST_F(NachrichtenQxeval, AMessageSentFromOneInstanceAppearsInTheWindowOfAnother) {
  const auto senden = eval({
      "cp_sbnr := '002', cp_sbname := 'Kostenrechnung Gruppe M', QxMonitorStart(0), VALTYPE(oQxMonitor)",
      "GuiTestScript({{'EVAL', \"cNachrichtText := 'Kassenabschluss fertig', "
      "AADD(oProjekt:aBrowser[1]:aMarkierung, 1)\"}, {'CLICK', 'SENDEN'}})",
      "QxWait_Send(), 'gesendet'",
  });
  ASSERT_EQ(senden.size(), 3u) << output_;
  EXPECT_EQ(senden[2], "\"gesendet\"") << output_;
  const auto lesen = eval({
      "cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter', QxMonitorStart(0), aTest := {}, VALTYPE(oQxMonitor)",
      "QxWait_Check(), VALTYPE(oQxMonitor:oMSGTask:oProjekt)",
      "ATAIL(GuiTestLog())",
      "' 002 Kostenrechnung Gruppe M: Kassenabschluss fertig' $ oQxMonitor:cMsgText",
  });
  ASSERT_EQ(lesen.size(), 4u) << output_;
  EXPECT_EQ(lesen[1], "\"O\"") << output_;
  EXPECT_EQ(lesen[2], "\"Nachrichten (3)\"") << output_;
  EXPECT_EQ(lesen[3], ".t.") << output_;
}

}  // namespace

namespace {

// What the send dialog prepares for its form: the group table (the rights
// groups but "A", then one administrators' row), the switch for small user
// tables, the branch code of one character padded to three, and a
// preselected user's group.
TEST_F(NachrichtenQxeval, TheSendDialogPreparesGroupsBranchCodeAndPreselection) {
  std::filesystem::create_directories(qx5_ / "FIRMA1");
  {
    std::ofstream f(qx5_ / "FIRMA1" / "QXSYSDAT.DBI", std::ios::binary);
    f << "[SYSTEM-PARAMETER]\r\nFILIAL-KODE=\"7\"\r\n";
  }
  const auto lines = eval({
      "cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter', QxMonitorStart(0), aTest := {}, "
      "CP_TAB_SPERREN := INIRead('[SACHBEARBEITER]' + CHR(13) + CHR(10) + "
      "'GRUPPEN={{\"M\",\"Kostenrechnung\"},{\"A\",\"Admins\"},{\"B\",\"Buchhaltung\"}}' + CHR(13) + CHR(10)), "
      "VALTYPE(oQxMonitor)",
      "GuiTestScript({{'EVAL', \"cG := '', PWGR->(DBEVAL({|| cG += PWGR->GRUPPE + '=' + TRIM(PWGR->GRNAME) + ';'})), "
      "AADD(aTest, cG), PWGR->(DBGOTOP()), AADD(aTest, IIF(okDeaktivGR, 'klein', 'gross') + '|' + cEMArt), "
      "AADD(aTest, '[' + cpFilKode + ']')\"}, 27})",
      "QxWait_Send(), aTest[1]",
      "aTest[2] + aTest[3]",
      "GuiTestScript({{'EVAL', \"AADD(aTest, PW->SBNR + '|' + PWGR->GRUPPE)\"}, 27}), QxWait_Send('002'), ATAIL(aTest)",
      "SELECT('PWGR')",
  });
  ASSERT_EQ(lines.size(), 6u) << output_;
  EXPECT_EQ(lines[2], "\"M=Kostenrechnung;B=Buchhaltung;A=Administratoren;\"") << output_;
  EXPECT_EQ(lines[3], "\"klein|SOFORT[7  ]\"") << output_;
  EXPECT_EQ(lines[4], "\"002  |M\"") << output_;
  EXPECT_EQ(lines[5], "0") << output_;
}

}  // namespace
