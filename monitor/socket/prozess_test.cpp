// Two processes over loopback on a copy of the demo: qxeval with the
// monitor's library as the socket server of the demo's section DEMO (moved
// to a free port), and another one as the monitor's client reporting the
// demo's supervised host.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "monitor/kern/programm_testutil.h"
#include "monitor/socket/server_testutil.h"
#include "platform/os/os_testutil.h"

namespace {

class SocketProzesse : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path demo = std::string(QX_BINARY_DIR) + "/demo/QX5";
    const std::filesystem::path qx5 = std::filesystem::path(dir_.path()) / "QX5";
    std::filesystem::create_directories(qx5 / "TEMP");
    std::filesystem::create_directories(qx5 / "CARGO");
    std::filesystem::copy(demo / "FIRMA1", qx5 / "FIRMA1", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(demo))
      if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT" ||
                                  e.path().extension() == ".NTX"))
        std::filesystem::copy(e.path(), qx5 / e.path().filename());
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QX_GUI", "headless");
  }
  // qxeval with the monitor's library on the data drive `lw` (its
  // folder given by QX_DRIVE_<lw> of the environment, or `ordner`).
  std::vector<std::string> argv(int sekunden, const std::vector<std::string>& texts, const std::string& lw = "R",
                                const std::string& ordner = {}) {
    const std::string bin = std::string(QX_BINARY_DIR) + "/demo/QX5/";
    std::vector<std::string> a = {"timeout", std::to_string(sekunden), "env", "LD_PRELOAD=" + bin + "libqxvykmonitor.so"};
    if (!ordner.empty()) a.push_back("QX_DRIVE_" + lw + "=" + ordner);
    a.insert(a.end(), {bin + "qxeval", "/D=" + lw + ":", "/TEMP=" + lw + ":\\QX5\\TEMP\\",
                       "qxopen(\"QXOPEN.INI\", \"\")"});
    a.insert(a.end(), texts.begin(), texts.end());
    return a;
  }
  // A merchandise company WAWI on drive `lw` (folder `ordner`): its
  // catalogue, `artikel` articles "<lw> Artikel <n>", `kunden` customers
  // "<lw> Kunde <n>", with `auftrag` the order B 7 with one position, the
  // position texts' store and the system record; true when all was made.
  bool wawi(const std::string& lw, const std::filesystem::path& ordner, int artikel, int kunden, bool auftrag) {
    std::filesystem::create_directories(ordner / "QX5/WAWI");
    qx::os::test::writeFile(ordner / "QX5/WAWI/QXFIRMA.INI", "[PARAMETER]\r\n");
    qx::os::test::writeFile(
        ordner / "QX5/WAWI/QXOPEN.INI",
        "[PARAMETER]\r\n[QXART]\r\nDATEI=\"ART.DBF\"\r\nALIAS=\"ART\"\r\nINDEX-01={\"ART.NTX\",\"ARTNR\"}\r\n"
        "[QXKUNDE]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"KUNDE\"\r\n[QXRECH]\r\nDATEI=\"RECH.DBF\"\r\nALIAS=\"RECH\"\r\n"
        "INDEX-01={\"RECH.NTX\",\"FART+STR(NUMMER,6)\"}\r\n[QXPOS]\r\nDATEI=\"POS.DBF\"\r\nALIAS=\"POS\"\r\n"
        "INDEX-01={\"POS.NTX\",\"FART+STR(NUMMER,6)+STR(POSNR,3)\"}\r\n[QXDBT_]\r\nDATEI=\"DBT_.DBF\"\r\n"
        "ALIAS=\"DBTALLE\"\r\n[QXSYSDAT]\r\nDATEI=\"SYSDAT.DBF\"\r\nALIAS=\"SYSDAT\"\r\n");
    const std::string w = lw + ":\\QX5\\WAWI\\";
    // One table: created, filled by `fuellen` in area X, indexed on `schluessel`.
    auto tabelle = [&](const std::string& datei, const std::string& felder, const std::string& fuellen,
                       const std::string& schluessel) {
      return "DBCREATE('" + w + datei + ".DBF', " + felder + "), DBUSEAREA(.T., , '" + w + datei +
             ".DBF', 'X', .F.), " + fuellen +
             (schluessel.empty() ? std::string()
                                 : ", X->(DBCREATEINDEX('" + w + datei + ".NTX', '" + schluessel + "', {|| " +
                                       schluessel + "}))") +
             ", X->(DBCLOSEAREA()), 'ok'";
    };
    const std::string b = auftrag ? ".T." : ".F.";
    std::string out;
    qx::os::test::runProgram(
        argv(60,
             {tabelle("ART", "{{'ARTNR','C',8,0},{'BEZ','C',20,0},{'PREIS','N',10,2}}",
                      "AEVAL(ARRAY(" + std::to_string(artikel) + "), {|x, i| X->(DBAPPEND()), X->ARTNR := 'A' + "
                      "LTRIM(STR(i)), X->BEZ := '" + lw + " Artikel ' + LTRIM(STR(i)), X->PREIS := i * 1.25})",
                      "ARTNR"),
              tabelle("KUNDE", "{{'KNR','C',5,0},{'NAME','C',20,0}}",
                      "AEVAL(ARRAY(" + std::to_string(kunden) + "), {|x, i| X->(DBAPPEND()), X->KNR := STRZERO(i, 5), "
                      "X->NAME := '" + lw + " Kunde ' + LTRIM(STR(i))})",
                      ""),
              tabelle("DBT_", "{{'DATSVOR','N',8,0},{'DATSZUR','N',8,0},{'INHALT','C',40,0}}", "X->(DBAPPEND())", ""),
              tabelle("RECH", "{{'FART','C',1,0},{'NUMMER','N',6,0},{'KNR','C',5,0}}",
                      "IIF(" + b + ", (X->(DBAPPEND()), X->FART := 'B', X->NUMMER := 7, X->KNR := '00001'), NIL)",
                      "FART+STR(NUMMER,6)"),
              tabelle("POS", "{{'FART','C',1,0},{'NUMMER','N',6,0},{'POSNR','N',3,0},{'SNRTEXT','N',8,0}}",
                      "IIF(" + b + ", (X->(DBAPPEND()), X->FART := 'B', X->NUMMER := 7, X->POSNR := 1), NIL)",
                      "FART+STR(NUMMER,6)+STR(POSNR,3)"),
              tabelle("SYSDAT", "{{'LETZTNR','N',8,0},{'STAND','C',10,0}}",
                      "X->(DBAPPEND()), X->LETZTNR := 7, X->STAND := '" + lw + "'", "")},
             lw, ordner.string()),
        out, false);
    return out == "\"\"\n\"ok\"\n\"ok\"\n\"ok\"\n\"ok\"\n\"ok\"\n\"ok\"\n";
  }
  std::vector<std::string> eval(const std::vector<std::string>& texts) {
    std::string out;
    qx::os::test::runProgram(argv(60, texts), out, false);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());
    output_ = out;
    return lines;
  }
  qx::os::test::TempDir dir_;
  qx::os::test::EnvGuard env_;
  std::string output_;
};

TEST_F(SocketProzesse, AClientProcessReportsTheHostToTheServerProcess) {
  const int port = qx::monitor::test::freierLoopbackPort();
  const std::string p = std::to_string(port);
  // The demo's section on the free port, with the client list to match.
  eval({qx::monitor::test::demoSocketAufPort(p)});
  // The server: its form holds it (headless) until the time limit ends it.
  qx::monitor::test::ServerProzess server([&](std::string& out) {
    return qx::os::test::runProgram(
        argv(12, {"cp_sbnr := '001'", "QxMoSocket_ServerStart('DEMO', 'R:\\QX5\\TEMP\\')"}), out);
  });
  ASSERT_TRUE(server.hoert(port, 12));
  const std::vector<std::string> lines =
      eval({"cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter'",
            "oClientSocket := QxClientSocket():New(1, 1), oClientSocket:nPort",
            "aR := {}, QxMoSocket_Befehl({{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOST\")'}, "
            "{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOS\")'}}, 0, @aR)",
            "aR"});
  server.beenden();
  ASSERT_EQ(lines.size(), 4u) << output_;
  EXPECT_EQ(lines[1], p);
  EXPECT_EQ(lines[2], ".t.") << output_;
  // The supervised host is known by its exact name only.
  EXPECT_EQ(lines[3], "{.t.,.t.,.f.}");
  // The server process wrote its start into its log.
  bool gestartet = false;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_.path()) / "QX5/TEMP"))
    if (e.path().filename().string().rfind("QxMonitor_SocketServer", 0) == 0) {
      const std::string t = qx::os::test::readFile(e.path().string());
      gestartet = gestartet || t.find("Socketserver DEMO gestartet") != std::string::npos;
    }
  EXPECT_TRUE(gestartet);
}


// The emergency fetch through the monitor's client: the server process
// works on its own data drive S: (another computer's), where company WAWI
// has three articles, two customers and the order B 7; the clerk's
// instance on R: has one article and one customer.  The server exports
// what the clerk lacks into S:\QX5\NOTFALL\, the client fetches the copies
// into R:\QX5\NOTFALL\ and imports them; its log has the line.
TEST_F(SocketProzesse, TheEmergencyFetchTakesOverTheServersNewArticlesCustomersAndOrders) {
  qx::os::test::TempDir serverDir;
  const std::filesystem::path s = serverDir.path();
  const std::filesystem::path r = dir_.path();
  const std::string p = std::to_string(qx::monitor::test::freierLoopbackPort());
  // The demo's section on a free port, admitting the export.
  eval({"opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), a := INIReadDBF('QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
        "INISetOhne(a, 'DEMO', 'PORT', '127.0.0.1:" + p + "'), INISetOhne(a, 'DEMO', 'FUNCT-ERLAUBT', '\"NotfallExport\"'), "
        "INISetOhne(a, 'PARAMETER', 'CLIENT-PORTS', '{\"127.0.0.1:" + p + "\"}'), "
        "INIWriteDBF(a, 'QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), closedbf('MO_DBI'), closedbf('DBTMO_DBI')"});
  std::filesystem::copy(r / "QX5", s / "QX5", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(wawi("S", s, 3, 2, true));
  ASSERT_TRUE(wawi("R", r, 1, 1, false));
  // The server ends its window once the test leaves R:\FERTIG.TXT (drive
  // R: of the test, not its data drive).
  qx::monitor::test::ServerProzess server(
      [&](std::string& out) {
        return qx::os::test::runProgram(
            argv(60,
                 {"cp_sbnr := '001'",
                  "GuiTestScript({{'EVAL', \"AEVAL(ARRAY(1200), {|| IIF(FILE('R:\\FERTIG.TXT'), NIL, SLEEP(5))})\"}, 27})",
                  "QxMoSocket_ServerStart('DEMO', 'S:\\QX5\\TEMP\\')"},
                 "S", s.string()),
            out);
      },
      [&] { qx::os::test::writeFile(r / "FERTIG.TXT", ""); });
  ASSERT_TRUE(server.hoert(std::stoi(p), 20));
  const auto lines =
      eval({"cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter'", "oClientSocket := QxClientSocket():New(1, 1), 0",
            "QxMoSocket_NotfallGetDBF('WAWI', 'S:\\QX5\\NOTFALL\\', 'R:\\QX5\\NOTFALL\\')",
            "STRTRAN(QxMemoRead('R:\\QX5\\NOTFALL\\NOTFALL_WAWI.LOG'), CHR(13) + CHR(10), '~')",
            "opendbfFirma('WAWI', 'QXART'), cL := '', ART->(DBGOTOP(), DBEVAL({|| cL += TRIM(ARTNR) + '=' + "
            "TRIM(BEZ) + ';'})), cL",
            "opendbfFirma('WAWI', 'QXKUNDE'), cL := '', KUNDE->(DBGOTOP(), DBEVAL({|| cL += TRIM(KNR) + '=' + "
            "TRIM(NAME) + ';'})), cL",
            "opendbfFirma('WAWI', 'QXRECH'), cL := '', RECH->(DBGOTOP(), DBEVAL({|| cL += FART + STR(NUMMER, 6) + "
            "';'})), cL"});
  server.beenden();
  ASSERT_EQ(lines.size(), 7u) << output_ << server.ausgabe();
  EXPECT_EQ(lines[2], "\"\"") << output_;
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("\"\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d Artikel 2  Kunden 1  "
                                                    "Auftr.+ge 1~\"")))
      << lines[3];
  EXPECT_EQ(lines[4], "\"A1=R Artikel 1;A2=S Artikel 2;A3=S Artikel 3;\"");
  EXPECT_EQ(lines[5], "\"00001=R Kunde 1;00002=S Kunde 2;\"");
  EXPECT_EQ(lines[6], "\"B     7;\"");
  // The copies were written on the server's drive; the import took those it fetched.
  EXPECT_TRUE(std::filesystem::exists(s / "QX5/NOTFALL/KOP_ART.DBF"));
  EXPECT_FALSE(std::filesystem::exists(r / "QX5/NOTFALL/KOP_ART.DBF"));
}

}  // namespace
