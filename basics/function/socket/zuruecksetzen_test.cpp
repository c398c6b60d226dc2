// The reset request, the alive check and the STAT file's year entries.
#include "basics/function/socket/zuruecksetzen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/classic/bereich_testutil.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "platform/lang/dates.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// Every wait of the reset runs on a clock that moves when it is slept on.
class Zuruecksetzen : public sockettest::Anfrage {
 protected:
  void SetUp() override {
    Anfrage::SetUp();
    clock_.setAutoAdvance(true);
    lang::setClock(&clock_);
    // The hooks found here are put back in TearDown, because boxen_ is a member and ends with the
    // fixture.
    alteHooks_ = dialogHooks();
    installDialogHooks(&boxen_);
    fs::create_directories(native("k/QX5/RESET"));
    setPublic("cp_datum", Value("16.12.2026"));
    setPublic("cp_sbnr", Value("007"));
    setPublic("cp_sbname", Value("Anna"));
    ini("RESET-DIR=\"K:\\QX5\\RESET\"");
  }
  void TearDown() override {
    // Hooks and clock are taken out before the base class tears down, so nothing global points at
    // members of this fixture afterwards.
    installDialogHooks(alteHooks_);
    lang::setClock(nullptr);
    Anfrage::TearDown();
  }
  // Replaces the whole company INI with a single [SOCKET] section, so a second call drops the
  // entries of the first.
  void ini(const std::string& lines) { setPublic("aINIFirma", INIRead("[SOCKET]\r\n" + lines + "\r\n")); }

  // Starts at 10:05 (10 * 3600 + 5 * 60 seconds) on 16.12.2026; the expected ticket text rests on
  // this time.
  lang::VirtualClock clock_{10 * 3600 + 5 * 60, lang::julianFromYmd(2026, 12, 16)};
  classic::test::MenueProtokoll boxen_;
  DialogHooks* alteHooks_ = nullptr;
};

// The first call sees an empty directory and must give 0. The lower-case file checks that names
// are matched without regard to case, and ANDERES.SERVER that the SOCKET prefix is required.
TEST_F(Zuruecksetzen, EachServerTicketGetsItsExitTicket) {
  EXPECT_EQ(Socket_Reset(), 0);
  write("k/QX5/RESET/SOCKET_PC1.SERVER", "x");
  write("k/QX5/RESET/socket_pc2.server", "x");
  write("k/QX5/RESET/ANDERES.SERVER", "x");
  EXPECT_EQ(Socket_Reset(), 2);
  EXPECT_EQ(read("k/QX5/RESET/SOCKET_PC1.EXIT"), "16.12.2026 10:05 007 Anna");
  EXPECT_TRUE(has("k/QX5/RESET/SOCKET_PC2.EXIT"));
  EXPECT_FALSE(has("k/QX5/RESET/ANDERES.EXIT"));
}

TEST_F(Zuruecksetzen, TheRequestTriesFiveTimesAndSaysHowItWent) {
  EXPECT_FALSE(Socket_PruefReset());
  EXPECT_EQ(boxen_.meldungen, (std::vector<std::string>{"Socketserver nicht gestartet, ADMIN anrufen !"}));
  EXPECT_EQ(read("k/QX5/RESET/VERBINDUNG.OK"), "ok");
  // Five tries of two seconds' wait and two seconds after each.
  EXPECT_GE(clock_.nowMs(), 20000);

  boxen_.meldungen.clear();
  write("k/QX5/RESET/SOCKET_PC1.SERVER", "x");
  EXPECT_TRUE(Socket_PruefReset());
  EXPECT_EQ(boxen_.meldungen, (std::vector<std::string>{"RESET-Befehl erfolgreich abgesetzt "}));
  EXPECT_TRUE(has("k/QX5/RESET/SOCKET_PC1.EXIT"));
}

TEST_F(Zuruecksetzen, WithoutADirectoryOrAConnectionNothingIsWritten) {
  ini("PORT=1");
  EXPECT_FALSE(Socket_PruefReset());
  EXPECT_EQ(boxen_.meldungen, (std::vector<std::string>{"Socket-Eintrag RESET-DIR fehlt !"}));
  EXPECT_FALSE(has("k/QX5/RESET/VERBINDUNG.OK"));
  boxen_.meldungen.clear();
  // The entry is present but the folder was not created, so the probe file cannot be written and
  // the request ends before its first try.
  ini("RESET-DIR=\"K:\\QX5\\FEHLT\\\"");
  EXPECT_FALSE(Socket_PruefReset());
  EXPECT_EQ(boxen_.meldungen, (std::vector<std::string>{"Keine VPN-Verbindung vorhanden !"}));
}

TEST_F(Zuruecksetzen, TheAliveCheckMailsOnlyWhenTheServerDoesNotAnswer) {
  // The exchange with a live server runs on the real clock; the virtual one returns for the second
  // half, where no server answers.
  lang::setClock(nullptr);
  startServer();
  auto o = lang::getVariable("XP_SocketServer").object();
  o->setVar("cServerName", Value("127.0.0.1"));
  o->setVar("nPort", Value(port_));
  {
    std::lock_guard g(sockettest::gMailMutex);
    sockettest::gMails.clear();
  }
  EXPECT_EQ(Socket_AktivEmail(Value("konto"), Value("admin"), Value("Server steht")), "ok");
  EXPECT_TRUE(sockettest::gMails.empty());
  stopServer();
  // Listening on port 0 lets the system pick a free port. Its number is noted and the socket
  // closed again, so the next connection goes to a port where nobody listens.
  int e = 0;
  const int l = net::listenTcp("", 0, e);
  o->setVar("nPort", Value(net::localPort(l)));
  net::closeSocket(l);
  lang::setClock(&clock_);
  EXPECT_EQ(Socket_AktivEmail(Value("konto"), Value("admin"), Value("Server steht")), "ok");
  std::lock_guard g(sockettest::gMailMutex);
  EXPECT_EQ(sockettest::gMails, (std::vector<std::string>{"konto|admin|Server steht"}));
}

TEST_F(Zuruecksetzen, TheStatFilesYearEntries) {
  // Holds a key without a year, one with an empty year, a quoted value and a bare number, so the
  // lookups below can tell the cases apart.
  write("k/QX5/STAT.INI", "[DATEI]\r\nZUSATZ=\"alle\"\r\nZUSATZ-=\"strich\"\r\nZUSATZ-2024=\"_24\"\r\nZUSATZ-2025=7\r\n");
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nSTAT-DATEI=K:\\QX5\\STAT.INI\r\n"));
  EXPECT_EQ(Stat_Zusatz("2024").text(), "_24");
  EXPECT_EQ(Stat_Zusatz("2025").asInt(), 7);
  // Without a year the key is "ZUSATZ-", not "ZUSATZ".
  EXPECT_EQ(Stat_Zusatz("").text(), "strich");
  // A year that is not in the file must give the same as a direct INIFind for a missing key;
  // Array2Text makes the two values comparable.
  EXPECT_EQ(Array2Text(Value::array({Stat_Zusatz("2023")})),
            Array2Text(Value::array({INIFind(INIRead("K:\\QX5\\STAT.INI"), Value("DATEI"), "ZUSATZ-2023")})));
  // Two ways of having no STAT file: the entry is missing, or it names a file that does not exist.
  for (const char* firma : {"[PARAMETER]\r\nANDERES=1\r\n", "[PARAMETER]\r\nSTAT-DATEI=K:\\QX5\\FEHLT.INI\r\n"}) {
    setPublic("aINIFirma", INIRead(firma));
    EXPECT_EQ(Stat_Zusatz("2024").text(), "") << firma;
  }
}

}  // namespace
}  // namespace qx::socket
