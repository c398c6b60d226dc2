// The monitor in a program instance of the demo: qxeval with the monitor's
// library loaded, on a virtual clock, over a copy of the demo company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/kern/qxeval_testutil.h"

namespace {

class MonitorQxeval : public qx::monitor::test::DemoQxeval {};

// The clerk's demo commands run by their clauses; a command file written
// meanwhile reaches the running monitor at its next refresh.
TEST_F(MonitorQxeval, TheDemoClerksCommandsRunAndAChangeArrivesAtTheRefresh) {
  const auto lines = eval({
      "GuiTestClock('07:59:58', STOD('20261216'))",
      "cp_sbnr := '001', QxMonitorStart(0), oQxMonitor:oProjekt := .T., oQxMonitor:Befehle(), "
      "LEN(oQxMonitor:aBefehle)",
      "QxMemoRead('R:\\QX5\\TEMP\\QXMO_TESTLAUF.TXT')",
      "SLEEP(3000), oQxMonitor:Befehle(), QxMemoRead('R:\\QX5\\TEMP\\QXMO_TESTLAUF.TXT')",
      "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), INIWriteDBF(INIRead('[BEFEHLE]' + CHR(13) + CHR(10) + "
      "\"QxMo_TestLauf = 'neu' [START]\" + CHR(13) + CHR(10)), 'QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "closedbf('MO_DBI'), closedbf('DBTMO_DBI')",
      "SLEEP(3000), oQxMonitor:Befehle(), QxMemoRead('R:\\QX5\\TEMP\\QXMO_TESTLAUF.TXT')",
      "LEN(oQxMonitor:aBefehle)",
  });
  ASSERT_EQ(lines.size(), 7u) << output_;
  EXPECT_EQ(lines[1], "3") << output_;
  EXPECT_EQ(lines[2], "\"Monitor des Buchhalters<CR>jede Minute<CR>\"");
  // 30 seconds later nothing is due.
  EXPECT_EQ(lines[3], lines[2]);
  // One minute after the load the refresh finds the new file: the list is
  // loaded again and its START command runs.
  EXPECT_EQ(lines[5], "\"Monitor des Buchhalters<CR>jede Minute<CR>neu<CR>\"") << output_;
  EXPECT_EQ(lines[6], "2");
}


// The monitor task builds its form beside the session: the start does not
// wait for it, what needs the form waits until it stands; without a task
// there is no form to wait for.
TEST_F(MonitorQxeval, WhatNeedsTheMonitorFormWaitsUntilTheTaskBuiltIt) {
  const auto lines = eval({
      "cp_sbnr := '001', QxMonitorStart(0), MonitorFormWarten()",
      "oQxMonitor := NIL, QxMonitorStart(), {MonitorFormWarten(), VALTYPE(oQxMonitor)}",
  });
  ASSERT_EQ(lines.size(), 2u) << output_;
  EXPECT_EQ(lines[0], ".f.") << output_;
  EXPECT_EQ(lines[1], "{.t.,\"O\"}") << output_;
}

// The administration window of the demo: a command added for the clerk in
// the window reaches his compiled command file at the take-over.  The
// demo's command table is empty and its company folder holds an old
// command table, so the window's first opening converts it: the clerk's
// file holds his two converted commands before the new one.
TEST_F(MonitorQxeval, TheWindowAddsACommandAndTakesTheChangesOver) {
  const auto lines = eval({
      "GuiTestClock('10:00:00', STOD('20261216'))",
      "cp_sbnr := '001', QxMonitorStart(0), VALTYPE(oQxMonitor)",
      "GuiTestScript({{'CLICK', 'NEUUSER'}, {'EVAL', \"cName := 'QXMO_TESTLAUF'\"}, {'CLICK', 'OK'}, "
      "{'EVAL', \"aParameter[1] := 'vom Fenster'\"}, {'CLICK', 'OK'}, {'CLICK', 'KOPF-UEBERNAHME-BUTTON'}, 13, "
      "{'CLICK', 'SCHLIESSEN'}})",
      "QxMonitorEigenschaften()",
      "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), aB := INIReadDBF('QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "aS := aB[ASCAN(aB, {|s| s[1] == 'BEFEHLE'})], cZ := '', AEVAL(aS, {|z| cZ += '|' + z}, 2), cZ",
      "INIFind(INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'USER_AKTIV', '001')",
  });
  ASSERT_GE(lines.size(), 6u) << output_;
  // The converted commands keep their old target in the category (the
  // old table's KAT is copied with the equally named fields).
  EXPECT_EQ(lines[lines.size() - 2],
            "'|QxMo_TestLauf = \"Monitor des Buchhalters\",\"\" <<U001>> [START]"
            "|QxMo_TestLauf = \"jede Minute\",\"\" <<U001>> [1 MIN]|QxMo_TestLauf = \"vom Fenster\",\"\" <<>> [1 MIN]'")
      << output_;
  // Taken over: the clerk's state is empty again.
  EXPECT_EQ(lines.back(), "\"\"") << output_;
}

// The mail accounts editor of the demo: a new account typed as "mail " is
// stored as MAIL with its password converted; a second one typed "Mail" is
// refused and its working copy is gone after Esc; DEFAULT leads the list.
// The demo ships the accounts DEFAULT and DEMO.
TEST_F(MonitorQxeval, TheAccountsEditorStoresANewAccountAndRefusesItsNameTwice) {
  const std::string lesen =
      "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), aK := INIReadDBF('QxMKonten.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "closedbf('MO_DBI'), closedbf('DBTMO_DBI')";
  const auto lines = eval({
      "cp_sbnr := '001', opendbf('QXMO_DBI'), opendbf('QXMO_DBI_')",
      "GuiTestScript({{'CLICK', 'NEU'}, {'EVAL', \"cEingabeKontoName := 'mail ', cEingabeSMTPPW := 'GeHeim', "
      "aKtWerte[1] := 'smtp.example'\"}, {'CLICK', 'OK'}, {'CLICK', 'OK'}})",
      "QxMo_Kt_Start(.F.)",
      "GuiTestScript({{'CLICK', 'NEU'}, {'EVAL', \"cEingabeKontoName := 'Mail'\"}, {'CLICK', 'OK'}, 13, 27, "
      "{'CLICK', 'OK'}})",
      "QxMo_Kt_Start(.F.)",
      "closedbf('MO_DBI'), closedbf('DBTMO_DBI')",
      lesen,
      "aK[1][1] + '|' + aK[LEN(aK)][1] + '|' + LTRIM(STR(LEN(aK))) + '|' + LTRIM(STR(INIFind(aK, 'DEMO', 'SMTPPORT')))",
      "INIFind(aK, 'MAIL', 'SMTPSERVERNAME')",
      "LEFT(INIFind(aK, 'MAIL', 'SMTPPASSWORD'), 3) + '|' + qxkonvert(SUBSTR(INIFind(aK, 'MAIL', 'SMTPPASSWORD'), 4), 0)",
      "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), QxMo_Kt_Check('mail  ')",
  });
  ASSERT_GE(lines.size(), 4u) << output_;
  const std::size_t n = lines.size();
  // The demo's account DEMO stays as shipped.
  EXPECT_EQ(lines[n - 4], "\"DEFAULT|MAIL|3|2525\"") << output_;
  EXPECT_EQ(lines[n - 3], "\"smtp.example\"") << output_;
  EXPECT_EQ(lines[n - 2], "\"..\\|GeHeim\"") << output_;
  EXPECT_EQ(lines[n - 1], ".t.") << output_;
}

// The plan editor of the demo: a plan typed as "nacht2 " with a blank line
// between its lines is stored as PLAN-NACHT2 without the blank line; a
// second "Nacht2" is refused; the demo's plans stay, DEFAULT first.
TEST_F(MonitorQxeval, ThePlanEditorStoresANewPlanAndRefusesItsNameTwice) {
  const auto lines = eval({
      "cp_sbnr := '001', opendbf('QXMO_DBI'), opendbf('QXMO_DBI_')",
      "GuiTestScript({{'CLICK', 'NEU'}, {'EVAL', \"cEingabePlanName := 'nacht2 ', cEingabePlan := 'MONTAG = {{' + "
      "CHR(34) + '01:00' + CHR(34) + ',' + CHR(34) + '02:00' + CHR(34) + ',10}}' + CHR(13) + CHR(10) + '   ' + "
      "CHR(13) + CHR(10) + 'SONNTAG = {}'\"}, {'CLICK', 'OK'}, {'CLICK', 'NEU'}, "
      "{'EVAL', \"cEingabePlanName := 'Nacht2'\"}, {'CLICK', 'OK'}, 13, 27, {'CLICK', 'OK'}})",
      "QxMo_Pl_Start(.F.)",
      "aP := INIReadDBF('QXMPLAENE.DBI', , 'MO_DBI', 'DBTMO_DBI'), LTRIM(STR(LEN(aP)))",
      "aP[1][1] + '|' + aP[2][1] + '|' + aP[3][1] + '|' + LTRIM(STR(LEN(aP[3])))",
      "INIFind(aP, 'PLAN-NACHT2', 'MONTAG')[1][3]",
      "INIFind(aP, 'PLAN-NACHT', 'FREITAG')[1][2]",
  });
  ASSERT_GE(lines.size(), 4u) << output_;
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 4], "\"3\"") << output_;
  EXPECT_EQ(lines[n - 3], "\"PLAN-DEFAULT|PLAN-NACHT|PLAN-NACHT2|3\"") << output_;
  EXPECT_EQ(lines[n - 2], "10") << output_;
  EXPECT_EQ(lines[n - 1], "\"23:59\"") << output_;
}

}  // namespace
