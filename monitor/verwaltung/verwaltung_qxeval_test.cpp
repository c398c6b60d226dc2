// The administration window's settings editors in a program instance of
// the demo, driven by the scripted input as a clerk would use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/kern/qxeval_testutil.h"

namespace {

class VerwaltungQxeval : public qx::monitor::test::DemoQxeval {
 protected:
  static constexpr const char* kOeffnen = "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_')";
  static constexpr const char* kSocket = "aS := INIReadDBF('QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI')";
};

// The client ports: a port out of range and a text with a quote are
// refused and nothing runs; an accepted list keeps the blank after its
// comma.  A server is added from the template; a name in use is refused.
// What another instance stored meanwhile stays.
TEST_F(VerwaltungQxeval, ClientPortsAndANewServerAreCheckedAndStoredAsChanges) {
  const auto lines = eval({
      "GuiTestClock('10:00:00', STOD('20261216'))",
      "cp_sbnr := '001', QxMonitorStart(0), QxMemoWrite('x', 'R:\\QX5\\TEMP\\MARKE.TXT'), FILE('R:\\QX5\\TEMP\\MARKE.TXT')",
      "GuiTestScript({{'CLICK', 'CLIENTPORTS'}, {'EVAL', \"AADD(aT, cEMPorts), cEMPorts := '127.0.0.1:1024'\"}, "
      "{'CLICK', 'OK'}, 13, {'EVAL', \"cEMPorts := '4711\" + CHR(34) + \",FERASE(\" + CHR(34) + "
      "\"R:\\QX5\\TEMP\\MARKE.TXT\" + CHR(34) + \"),\" + CHR(34) + \"4712'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMPorts := '127.0.0.1:4711, 4712'\"}, {'CLICK', 'OK'}, "
      "{'CLICK', 'SOCKETSERVER'}, {'EVAL', \"" + std::string(kOeffnen) + ", aX := INIReadDBF('QxSocket.DBI', , "
      "'MO_DBI', 'DBTMO_DBI'), INIWriteDBF(INISet(aX, 'DEMO', 'CPU', 2), 'QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI')\"}, "
      "{'CLICK', 'NEU'}, {'EVAL', \"cEingabeServerName := 'demo ', cEMAdresse := '5000'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEingabeServerName := 'zwei', cEMAdresse := 'srv:'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMAdresse := 'srv:5000'\"}, {'CLICK', 'OK'}, "
      "{'CLICK', 'NEU'}, {'EVAL', \"cEingabeServerName := 'DREI'\"}, 27, "
      "{'CLICK', 'OK'}, {'EVAL', 'AADD(aT, GuiTestLog())'}, {'CLICK', 'SCHLIESSEN'}})",
      "aT := {}, QxMonitorEigenschaften()",
      "aT[1]",
      std::string(kOeffnen) + ", " + kSocket + ", INIFindArray(aS, 'PARAMETER', 'CLIENT-PORTS')",
      "aS[1][1] + '|' + aS[2][1] + '|' + aS[3][1] + '|' + aS[LEN(aS)][1] + '|' + LTRIM(STR(LEN(aS)))",
      "INIFindOhne(aS, 'ZWEI', 'PORT') + '|' + LTRIM(STR(INIFind(aS, 'ZWEI', 'TIMEOUT-SEKUNDEN'))) + '|' + "
      "LTRIM(STR(INIFind(aS, 'DEMO', 'CPU'))) + '|' + LTRIM(STR(LEN(INIFind(aS, 'DEMO', 'CONTROL'))))",
      "FILE('R:\\QX5\\TEMP\\MARKE.TXT')",
      "aL := aT[2], cL := '', AEVAL(aL, {|x| cL += x + '~'}), cL",
  });
  ASSERT_GE(lines.size(), 6u) << output_;
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 6], "\"127.0.0.1:4711\"") << output_;
  EXPECT_EQ(lines[n - 5], "{\"127.0.0.1:4711\",\" 4712\"}") << output_;
  EXPECT_EQ(lines[n - 4], "\"PARAMETER|DEFAULT|DEMO|ZWEI|4\"") << output_;
  // The template's time-out came along; the CPU set meanwhile stayed.
  EXPECT_EQ(lines[n - 3], "\"srv:5000|60|2|1\"") << output_;
  EXPECT_EQ(lines[n - 2], ".t.") << output_;
  const std::string log = lines[n - 1];
  EXPECT_NE(log.find("Portangabe ung"), std::string::npos) << log;
  EXPECT_NE(log.find("Servername bereits in Benutzung!"), std::string::npos) << log;
  EXPECT_EQ(log.find("$$TEMP"), std::string::npos) << log;
}

// The supervised entries of the demo's server DEMO: the checks in their
// order, the account only warned about, the body's lines kept.
TEST_F(VerwaltungQxeval, ASupervisedEntryIsCheckedInOrderAndStoredWithItsServer) {
  const auto lines = eval({
      "GuiTestClock('10:00:00', STOD('20261216'))",
      "cp_sbnr := '001', QxMonitorStart(0)",
      "GuiTestScript({{'CLICK', 'SOCKETSERVER'}, {'EVAL', 'ZWIPOS->(DBGOTO(2))'}, {'CLICK', 'AENDERN'}, "
      "{'CLICK', 'CONTROL'}, {'EVAL', 'AADD(aT, oProjekt:HauptDialog:title)'}, 27, {'EVAL', 'ZWIPOS->(DBGOTO(3))'}, "
      "{'CLICK', 'AENDERN'}, {'CLICK', 'CONTROL'}, "
      "{'CLICK', 'NEU'}, {'EVAL', \"cEMUser := 'DEMOHOST', tfHost := .F.\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMUser := 'NIEMAND'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMUser := '001', cEingabeKonto := 'demo ', nEMIntervall := 0\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"nEMIntervall := 30, nEMTimeOut := 29\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"nEMTimeOut := 30, cEMEmailAdressen := ''\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMEmailAdressen := 'a@example.de,b@example.de'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', \"cEMEmailBetreff := 'Kasse', cEingabeKonto := 'GIBTSNICHT', "
      "cEMEmailText := 'Zeile 1' + CHR(13) + CHR(10) + 'Zeile 2'\"}, {'CLICK', 'OK'}, 13, "
      "{'EVAL', 'AADD(aT, GuiTestLog())'}, {'CLICK', 'OK'}, {'CLICK', 'OK'}, {'CLICK', 'OK'}, {'CLICK', 'SCHLIESSEN'}})",
      "aT := {}, QxMonitorEigenschaften()",
      "aT[1]",
      "cL := '', AEVAL(aT[2], {|x| cL += x + '~'}), cL",
      std::string(kOeffnen) + ", " + kSocket + ", aC := INIFind(aS, 'DEMO', 'CONTROL'), LEN(aC)",
      "aC[2]",
  });
  ASSERT_GE(lines.size(), 4u) << output_;
  const std::size_t n = lines.size();
  // On the row DEFAULT the list did not open: the server editor stayed in front.
  EXPECT_EQ(lines[n - 4], "\"Socket-Server bearbeiten\"") << output_;
  const std::string log = lines[n - 3];
  const std::vector<std::string> folge = {"User bereits vorhanden!", "User nicht definiert!", "ltiges Intervall",
                                          "ltiges TimeOut", "Email-Adressen ung", "Kein Betreff angegeben!",
                                          "ltige Kontoangabe"};
  std::size_t pos = 0;
  for (const std::string& m : folge) {
    const std::size_t p = log.find(m, pos);
    ASSERT_NE(p, std::string::npos) << m << " in " << log << output_;
    pos = p + m.size();
  }
  EXPECT_EQ(lines[n - 2], "2") << output_;
  EXPECT_EQ(lines[n - 1], "{\"001\",30,30,\"GIBTSNICHT\",{\"a@example.de\",\"b@example.de\"},\"Kasse\","
                          "\"Zeile 1<CR>Zeile 2\",.f.}")
      << output_;
}

// The clause picker opened on a clause: a day unticked gives the NO-TAG
// items, Esc keeps the clause; the server picker refuses DEFAULT.
TEST_F(VerwaltungQxeval, ThePickersBuildAClauseAndChooseAServer) {
  const auto lines = eval({
      "cp_sbnr := '001', " + std::string(kOeffnen) + ", aSocketDBI := INIReadDBF('QxSocket.DBI', , 'MO_DBI', "
      "'DBTMO_DBI'), aPlanDBI := INIReadDBF('QXMPLAENE.DBI', , 'MO_DBI', 'DBTMO_DBI'), cEMSocket := ''",
      "GuiTestScript({{'EVAL', 'AADD(aT, cEingabeIntervall + \"|\" + cEingabeSpezifisch)'}, {'CLICK', 'TAGFR'}, "
      "{'CLICK', 'Speichern'}, {'CLICK', 'TAGMO'}, 27, {'CLICK', 'PLANWAHL'}, {'EVAL', 'ZWIPOS->(DBGOTO(2))'}, "
      "{'CLICK', 'OK'}, {'EVAL', \"cEingabeIntervall := 'PLAN'\"}, {'CLICK', 'Speichern'}})",
      "aT := {}, cZeit := '08:30 NO-TAG=SA NO-TAG=SO', QxMo_F7Zeit(), cZeit",
      "QxMo_F7Zeit(), cZeit",
      "QxMo_F7Zeit(), cZeit + '|' + IIF(QxMo_pruefeZeitklausel(cZeit), 'ok', 'falsch')",
      "aT[1]",
      "GuiTestScript({{'EVAL', 'ZWIPOS->(DBGOTO(2))'}, {'CLICK', 'OK'}, 13, {'EVAL', 'ZWIPOS->(DBGOTO(3))'}, "
      "{'CLICK', 'OK'}})",
      "QxMo_F7Socket(), cEMSocket + '|' + LTRIM(STR(LEN(GuiTestLog())))",
  });
  ASSERT_GE(lines.size(), 6u) << output_;
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 6], "\"08:30 NO-TAG=FR NO-TAG=SA NO-TAG=SO\"") << output_;
  EXPECT_EQ(lines[n - 5], "\"08:30 NO-TAG=FR NO-TAG=SA NO-TAG=SO\"") << output_;
  EXPECT_EQ(lines[n - 4], "\"PLAN-NACHT|ok\"") << output_;
  EXPECT_EQ(lines[n - 3], "\"SPEZ|08:30\"") << output_;
  EXPECT_EQ(lines[n - 1].substr(0, 6), "\"DEMO|") << output_;
}

// The batch run writes the files of the active targets and clears their
// marks; a target switched off keeps none; the display shows a file as
// built now or tells that there is none.  The run first converts the
// demo's old command table into its empty command table: the host
// NACHTLAUF's file holds its converted command, and the message of the
// missing file names the command of the table's current record.
TEST_F(VerwaltungQxeval, TheBatchRunWritesTheActiveTargetsAndTheDisplayShowsAFile) {
  const auto lines = eval({
      "cp_sbnr := '001', " + std::string(kOeffnen) + ", aM := INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "aM := INISet(aM, 'USER_AKTIV', '001', 'U'), aM := INISet(aM, 'HOSTS_AKTIV', 'SOFORTEMAIL', 'N'), "
      "INIWriteDBF(aM, 'QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "INIWriteDBF({{'BEFEHLE', 'ALT = 1'}}, 'QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "closedbf('MO_DBI'), closedbf('DBTMO_DBI')",
      "QxMo_UpdateSchreibeDBIAlle()",
      std::string(kOeffnen) + ", aM := INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "INIFind(aM, 'USER_AKTIV', '001') + '|' + INIFind(aM, 'HOSTS_AKTIV', 'SOFORTEMAIL')",
      "'[' + INIFindOhne(INIReadDBF('QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'BEFEHLE', 'ALT') + ']'",
      "SELECT('MONITOR') + SELECT('PW')",
      "opendbf('QXMO_EIG_'), opendbf('QXMO_EIG'), aT := {}",
      "GuiTestScript({{'EVAL', 'AADD(aT, cDBI)'}, 27, {'EVAL', 'AADD(aT, cDBI)'}, 27})",
      "QxMo_zeigeDBI(.T., 'U', '001  '), QxMo_zeigeDBI(, 'H', 'GIBTSNICHT'), LEN(aT)",
      "IIF('[BEFEHLE]' $ aT[1] .AND. '[SOCKET]' $ aT[1], 'gebaut', aT[1])",
      "aT[2]",
      "INIFindOhne(INIReadDBF('QXMONITOR-H-NACHTLAUF.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'BEFEHLE', 'QxMo_TestLauf') + '|' + "
      "INIFindOhne(INIReadDBF('QXMONITOR-H-SOFORTEMAIL.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'BEFEHLE', 'QxMo_ExtBefehle')",
      "RTRIM(INIFind(INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'HOSTS', 'HOST-ARRAY')[1])",
  });
  ASSERT_GE(lines.size(), 8u) << output_;
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 10], "\"|N\"") << output_;
  // The clerk's file was written again: the line stored before is gone.
  EXPECT_EQ(lines[n - 9], "\"[]\"") << output_;
  EXPECT_EQ(lines[n - 8], "0") << output_;
  EXPECT_EQ(lines[n - 5], "2") << output_;
  EXPECT_EQ(lines[n - 4], "\"gebaut\"") << output_;
  EXPECT_EQ(lines[n - 3], "\"Keine DBI f\xC3\xBCr QxMo_TestLauf vorhanden!\"") << output_;
  // The converted host NACHTLAUF got its command; the host switched off
  // keeps the file shipped with the demo (no category in its line).
  EXPECT_EQ(lines[n - 2], "'\"Nacht\",\"\" <<XNACHTLAUF>> [1 MIN]|<<>> [1]'") << output_;
  EXPECT_EQ(lines[n - 1], "\"NACHTLAUF\"") << output_;
}

// The mail block window saved switched off keeps its times and marks the
// users; the text for unknown targets, cleared, is removed; Esc stores
// nothing.
TEST_F(VerwaltungQxeval, TheMailSettingsDialogsStoreTheirSections) {
  const auto lines = eval({
      "GuiTestClock('10:00:00', STOD('20261216'))",
      "cp_sbnr := '001', QxMonitorStart(0)",
      "GuiTestScript({{'CLICK', 'EMAILSPERRE'}, {'EVAL', \"AADD(aT, cEingabeStartZeit + '-' + cEingabeEndZeit + "
      "IIF(tfEingabeAktiv, ' an', ' aus')), cEingabeStartZeit := '21:30'\"}, {'CLICK', 'SPERREAKTIV'}, {'CLICK', 'OK'}, "
      "{'CLICK', 'EMAILEIG'}, {'EVAL', \"cEingabeNichtGefunden := 'Postfach pruefen'\"}, {'CLICK', 'OK'}, "
      "{'CLICK', 'EMAILSPERRE'}, {'EVAL', \"cEingabeStartZeit := '01:00'\"}, 27, "
      "{'EVAL', \"AADD(aT, INIFind(aMonitorDBI, 'EMAIL', 'WENN NICHT GEFUNDEN')[2])\"}, "
      "{'CLICK', 'EMAILEIG'}, {'EVAL', \"cEingabeNichtGefunden := ''\"}, {'CLICK', 'OK'}, {'CLICK', 'SCHLIESSEN'}})",
      "aT := {}, QxMonitorEigenschaften()",
      "aT[1] + '|' + aT[2]",
      std::string(kOeffnen) + ", aM := INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
      "INIFind(aM, 'EMAIL-SPERRE', 'STARTZEIT') + '|' + INIFind(aM, 'EMAIL-SPERRE', 'ENDZEIT') + '|' + "
      "INIFind(aM, 'EMAIL-SPERRE', 'AKTIV') + '|' + INIFind(aM, 'USER_AKTIV', '001')",
      "LEN(INIFindArray(aM, 'EMAIL', 'WENN NICHT GEFUNDEN'))",
  });
  ASSERT_GE(lines.size(), 3u) << output_;
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 3], "\"22:00-06:00 aus|Postfach pruefen\"") << output_;
  EXPECT_EQ(lines[n - 2], "\"21:30:00|06:00:00|J|U\"") << output_;
  EXPECT_EQ(lines[n - 1], "0") << output_;
}

}  // namespace
