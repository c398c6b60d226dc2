// The client's command function against a real server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/function/helpers/literal.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "basics/function/socket/ueberwachung.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

using Kommando = sockettest::MitServer;

TEST_F(Kommando, OneTextIsOneFunctionCall) {
  Value r;
  EXPECT_TRUE(QxSocketBefehl(Value("Socket_Pruef(7)"), r, false));
  EXPECT_EQ(Array2Text(r), "{7}");
  EXPECT_EQ(status(), 0);
  // Two texts are one command array: the server does not know the word.
  EXPECT_FALSE(QxSocketBefehl(Value::array({Value("Socket_Pruef(1)"), Value("Socket_Pruef(2)")}), r, false));
  EXPECT_EQ(Array2Text(r), "{\"no\"}");
  EXPECT_EQ(status(), 4);
  EXPECT_EQ(text(), "ERROR: Kopierfehler ");
}

TEST_F(Kommando, AListRunsUntilTheFirstFailure) {
  write("c/QX5/TEMP/HIER.TXT", "von hier");
  Value r;
  const Value ok = Value::array(
      {Value::array({Value("COPY"), Value("C:\\QX5\\TEMP\\HIER.TXT"), Value("K:\\QX5\\CARGO\\DORT.TXT")}),
       Value::array({Value("COPYFROM"), Value("K:\\QX5\\CARGO\\FEHLT.TXT"), Value("C:\\QX5\\TEMP\\F.TXT")}),
       Value::array({Value("COPYFROM"), Value("K:\\QX5\\CARGO\\DORT.TXT"), Value("C:\\QX5\\TEMP\\ZURUECK.TXT")}),
       Value::array({Value("COPYFROMZIP"), Value("K:\\QX5\\CARGO\\DORT.TXT"), Value("C:\\QX5\\TEMP\\DORT.TXT")}),
       Value("Socket_Pruef('x')")});
  EXPECT_TRUE(QxSocketBefehl(ok, r, false));
  EXPECT_EQ(Array2Text(r), "{\"ok\",\"noFile\",\"ok\",\"ok kopiert\",\"x\"}");
  EXPECT_EQ(read("c/QX5/TEMP/ZURUECK.TXT"), "von hier");
  EXPECT_EQ(read("c/QX5/TEMP/DORT.TXT"), "von hier");
  // FILECHECK is answered with another word than Ret: the second of three
  // fails, the third is not sent.
  const Value bad = Value::array({Value::array({Value("FUNCT"), Value("Socket_Pruef(1)")}),
                                  Value::array({Value("FILECHECK"), Value("/FNAME=X")}),
                                  Value::array({Value("FUNCT"), Value("Socket_Pruef(3)")})});
  EXPECT_FALSE(QxSocketBefehl(bad, r, false));
  EXPECT_EQ(Array2Text(r), "{1,\"no\"}");
  EXPECT_EQ(status(), 4);
}

TEST_F(Kommando, NoConnectionAndASwitchedOffClient) {
  Value r;
  int e = 0;
  const int l = net::listenTcp("", 0, e);
  const int closedPort = net::localPort(l);
  net::closeSocket(l);
  object()->setVar("nPort", Value(closedPort));
  EXPECT_FALSE(QxSocketBefehl(Value("Socket_Pruef(1)"), r, false, 1));
  EXPECT_EQ(status(), 2);
  EXPECT_EQ(text(), "ERROR: 10061 (127.0.0.1/" + std::to_string(closedPort) + ") Server not found !");
  EXPECT_EQ(Array2Text(r), "{}");
  object()->setVar("deaktivClient", Value(true));
  EXPECT_FALSE(QxSocketBefehl(Value("Socket_Pruef(1)"), r, false));
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(text(), "ERROR: Servername 127.0.0.1");
}

// On the development installation (drive K:, no company folder) a failed
// connection starts a local test server instead, unless the instance was
// started as the socket test.
TEST_F(Kommando, TheDevelopmentInstallationStartsALocalServer) {
  std::vector<std::vector<std::string>> starts;
  setNeustart([&](const std::vector<std::string>& args) { starts.push_back(args); });
  struct Zurueck {
    ~Zurueck() { setNeustart(nullptr); }
  } zurueck;
  int e = 0;
  const int l = net::listenTcp("", 0, e);
  const int closedPort = net::localPort(l);
  net::closeSocket(l);
  object()->setVar("nPort", Value(closedPort));
  setPublic("cQXVerzeichniss", Value("\\QX5\\ENTWICKLUNG\\"));
  Value r;
  EXPECT_FALSE(QxSocketBefehl(Value("Socket_Pruef(1)"), r, false, 1));
  EXPECT_EQ(status(), 6);
  EXPECT_EQ(text(), "Achtung: Manuell beenden nicht vergessen !");
  EXPECT_EQ(starts, (std::vector<std::vector<std::string>>{{"/X=QxSocketServer()"}}));

  setPublic("CP_START", Value("/X=QxSocketServer() /sockettest"));
  EXPECT_FALSE(QxSocketBefehl(Value("Socket_Pruef(1)"), r, false, 1));
  EXPECT_EQ(status(), 2);
  EXPECT_EQ(starts.size(), 1u);
  // Any other installation: status 2 and no start.
  setPublic("CP_START", Value(""));
  setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
  EXPECT_FALSE(QxSocketBefehl(Value("Socket_Pruef(1)"), r, false, 1));
  EXPECT_EQ(status(), 2);
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(Kommando, DirectoryFetchThroughTheCommand) {
  fs::create_directories(native("k/QX5/FIRMA1/D"));
  write("k/QX5/FIRMA1/D/A.DBF", "a");
  Value r;
  EXPECT_TRUE(QxSocketBefehl(
      Value::array({Value("DIR_COPYFROMZIP"), Value("D\\*.DBF"), Value("K:\\QX5\\FIRMA1\\"), Value("C:\\QX5\\TEMP\\")}),
      r, false));
  EXPECT_EQ(Array2Text(r), "{{\"ok\",\"1\",\"1\",\"C:\\QX5\\TEMP\\D\\A.DBF ok kopiert<CR>\",\"0.0\"}}");
  EXPECT_EQ(read("c/QX5/TEMP/D/A.DBF"), "a");
}

}  // namespace
}  // namespace qx::socket
