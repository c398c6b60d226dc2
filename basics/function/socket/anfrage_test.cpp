// The request handler against a real server on loopback: a Python client
// speaks the frame byte for byte, and this program's own transfer functions
// copy files through it.  Every wait is bounded (the client by `timeout`
// and its socket time-outs, the server's receives by GET-TIMEOUT-SEKUNDEN).
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/filetime.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "basics/function/socket/transfer.h"
#include "basics/function/socket/zulassung.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;
using sockettest::Anfrage;
using sockettest::AnfrageCopy;
using sockettest::replies;
using sockettest::hexOf;

TEST_F(Anfrage, AFirstMessageOtherThanStartIsClosedWithoutRowOrAnswer) {
  startServer();
  // Each client step is command|payload|flag. With r the client reads an answer before its next
  // step, and CLOSED in its output is the server's end of the connection. A FUNCT sent before
  // START gets no Ret frame, and the empty rows() shows that a connection gets its row at the
  // logon, not when it is accepted.
  EXPECT_EQ(client({"FUNCT|Socket_Pruef(\"ok\")|r"}), "CLOSED\n");
  EXPECT_TRUE(rows().arr().items.empty());
}

TEST_F(Anfrage, StartNeedsAOneTimeProofForTheClerk) {
  startServer();
  // No proof, a proof of another clerk, a proof used once already.
  EXPECT_EQ(client({"START|/SB=007/SN=Anna/SE=PC1|", "FUNCT|Socket_Pruef(1)|r"}), "CLOSED\n");
  EXPECT_EQ(client({start(), "FUNCT|Socket_Pruef(1)|r"}, proof("008")), "CLOSED\n");
  // The proof is kept in id because the next two calls need the same one: its first use logs on,
  // its second is refused. That one good logon leaves a single row, so the refused starts leave
  // none.
  const std::string id = proof();
  EXPECT_EQ(replies(client({start(), "FUNCT|Socket_Pruef(1)|r", "ENDE||"}, id)), "Ret N 1\nCLOSED\n");
  EXPECT_EQ(client({start(), "FUNCT|Socket_Pruef(1)|r"}, id), "CLOSED\n");
  EXPECT_EQ(rows().arr().items.size(), 1u);
  const std::string log = fehlerLog();
  std::size_t refused = 0;
  // ++p steps past the start of the last hit; without it find would return the same position
  // forever. Three of the four starts are refused: the one without a proof, the one with the proof
  // for 008 and the second use of id.
  for (std::size_t p = 0; (p = log.find(" Anmeldung ohne Nachweis\r\n", p)) != std::string::npos; ++p) ++refused;
  EXPECT_EQ(refused, 3u);
  EXPECT_NE(log.find("007 Anna/PC1 Anmeldung ohne Nachweis"), std::string::npos);
}

TEST_F(Anfrage, WithTheProofSwitchedOffEveryStartOfTheServerWarns) {
  startServer("START-NACHWEIS=\"OFF\"\r\n");
  EXPECT_NE(fehlerLog().find(" WARNUNG: START-NACHWEIS=OFF"), std::string::npos);
  // No proof is passed and the logon still works. This comparison does not go through replies(),
  // so it covers the raw bytes as well: the HEX line must equal the frame that frameBytes builds
  // for a Ret of type C with the payload ok.
  EXPECT_EQ(client({"START|/SB=007/SN=Anna/SE=PC1|", "FUNCT|Socket_Pruef(\"ok\")|r", "ENDE||"}),
            "HEX " + hexOf(frameBytes("Ret", 'C', "ok")) + "\nRet C ok\nCLOSED\n");
}

// Before its logon a connection may send a START frame, nothing longer;
// after it frames up to [SOCKET] RAHMEN-MAX-BYTES.  A longer one is cut
// before its bytes are read.
TEST_F(Anfrage, FrameLengthsAreLimitedBeforeAndAfterTheLogon) {
  startServer("START-NACHWEIS=\"OFF\"\r\nRAHMEN-MAX-BYTES=2000\r\n");
  // This length fits the limit that holds after the logon but not the one before it. The START
  // payload is 11 + 1500 + 7 = 1518 characters, and the reported 1553 counts 35 more for the frame
  // around it.
  const std::string lang1500(1500, 'x');
  EXPECT_EQ(client({"START|/SB=007/SN=" + lang1500 + "/SE=PC1|", "FUNCT|Socket_Pruef(1)|r"}), "CLOSED\n");
  EXPECT_TRUE(rows().arr().items.empty());
  EXPECT_EQ(lang::eval("XP_SocketServer:cFehlerText").text(), "ERROR: Rahmen zu lang 1553");
  // After the logon the same 1500 characters pass: the payload is 14 + 1500 + 2 = 1516, with its
  // frame 1551, below 2000. With 3000 characters it is 3016 + 35 = 3051, so that request is cut
  // and the connection ends without an answer to it.
  EXPECT_EQ(replies(client({"START|/SB=007/SN=Anna/SE=PC1|", "FUNCT|Socket_Pruef(\"" + lang1500 + "\")|r",
                            "FUNCT|Socket_Pruef(\"" + lang1500 + lang1500 + "\")|r"})),
            "Ret C " + lang1500 + "\nCLOSED\n");
  EXPECT_EQ(lang::eval("XP_SocketServer:cFehlerText").text(), "ERROR: Rahmen zu lang 3051");
}

// Idle connections, each from its source address on loopback: the server
// serves two from one address and three in all; it closes the others at
// once and says so in its error log.
TEST_F(Anfrage, ConnectionsAreLimitedPerAddressAndInAll) {
  startServer("VERBINDUNGEN-MAX=3\r\nVERBINDUNGEN-MAX-ADRESSE=2\r\n");
  // The script opens its connections before it looks at any of them, so the server's counts build
  // up in argument order. recv then tells the outcome: an empty read or a reset means that the
  // server closed, a time-out after 1.5 seconds that it holds the connection and waits for a first
  // message.
  write("idle.py", R"PY(
import socket, sys, time
port, sources = int(sys.argv[1]), sys.argv[2:]
conns = [socket.create_connection(('127.0.0.1', port), timeout=5, source_address=(a, 0)) for a in sources]
out = []
for s in conns:
    s.settimeout(1.5)
    try:
        out.append('CLOSED' if s.recv(1) == b'' else 'DATA')
    except socket.timeout:
        out.append('OPEN')
    except ConnectionResetError:
        out.append('CLOSED')
print(' '.join(out))
)PY");
  const std::string out = os::test::shellOutput("timeout 40 /usr/bin/python3 '" + native("idle.py") + "' " +
                                                std::to_string(port_) +
                                                " 127.0.0.1 127.0.0.1 127.0.0.1 127.0.0.2 127.0.0.3 2>&1");
  waitForConnections();
  EXPECT_EQ(out, "OPEN OPEN CLOSED OPEN CLOSED\n");
  const std::string log = fehlerLog();
  EXPECT_NE(log.find(" Verbindung von 127.0.0.1 abgewiesen: 2 Verbindungen dieser Adresse\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" Verbindung von 127.0.0.3 abgewiesen: 3 Verbindungen\r\n"), std::string::npos) << log;
  // The places are given back when the connections end.
  EXPECT_EQ(replies(client({"START|/SB=007/SN=Anna/SE=PC1/UEB=PROOF|", "FUNCT|Socket_Pruef(1)|r", "ENDE||"},
                           proof())),
            "Ret N 1\nCLOSED\n");
}

TEST_F(Anfrage, FunctCallsOnlyAllowedFunctionsWithLiterals) {
  // The setting adds to the functions that are callable anyway: Socket_Pruef and ferase still work
  // below although it does not name them. Upper and TRIM match UPPER and Trim, so case does not
  // matter, nor does the blank after the semicolon.
  startServer("FUNCT-ERLAUBT=\"Upper; TRIM\"\r\n");
  write("k/QX5/FIRMA1/WEG.TXT", "x");
  // A request must be a single call of an allowed function with literal arguments; a nested call,
  // a bare expression or an operator after the call gets the error text and is not run. ferase may
  // be called, but its path must lie in the allowed roots, so the paths with .. and into PROG are
  // refused. Trim drops trailing blanks only: two blanks and x come back.
  struct Case {
    const char* text;
    const char* reply;  // type and payload
  } cases[] = {
      {"Socket_Pruef(\"ok\")", "C ok"},
      {"socket_pruef({1,\"a\",.t.})", "A {1,\"a\",.t.}"},
      {"UPPER(\"abc\")", "C ABC"},  // added by the INI
      {"Trim(\"  x  \")", "C   x"},
      {"Socket_Pruef(QxStrfile(\"x\",\"K:\\QX5\\BOESE.TXT\"))", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"QxStrfile(\"x\",\"K:\\QX5\\BOESE.TXT\")", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"1+1", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"Socket_Pruef(1) + QxStrfile(\"x\",\"y\")", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"ferase(\"K:\\QX5\\..\\FIRMA1\\WEG.TXT\")", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"ferase(\"C:\\QX5\\PROG\\QXFWIN.EXE\")", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},
      {"UPPER(1)", "C ERROR: Befehl konnte nicht ausgef\xc2\x81hrt werden !"},  // the call's own error
      {"ferase(\"K:\\QX5\\FIRMA1\\WEG.TXT\")", "N 0"},
  };
  std::vector<std::string> steps{start()};
  std::string expected;
  for (const Case& c : cases) {
    steps.push_back(std::string("FUNCT|") + c.text + "|r");
    expected += std::string("Ret ") + c.reply + "\n";
  }
  steps.push_back("ENDE||");
  EXPECT_EQ(replies(client(steps, proof())), expected + "CLOSED\n");
  EXPECT_FALSE(has("k/QX5/BOESE.TXT"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/WEG.TXT"));
  EXPECT_TRUE(has("c/QX5/PROG"));
  // The connection stayed open through the refusals: every request counted.
  EXPECT_EQ(cell(1, 6).asInt(), static_cast<long long>(std::size(cases)));
  EXPECT_EQ(cell(1, 7).asInt(), 0);
  // The row holds the ü as the single byte 81, while the client's output in the cases above shows
  // it as the two UTF-8 bytes C2 81.
  EXPECT_EQ(cell(1, 5).text(), "Befehle ausgef\x81hrt");
}

TEST_F(Anfrage, PathRoots) {
  setPublic("aINIFirma", INIRead("[SOCKET]\r\nCARGO_DIR=\"C:\\CARGO\"\r\n"));
  // A root matches whole path parts: C:\CARGO and C:\CARGO\A pass, C:\CARGOX\A does not, although
  // it begins with the same letters. A path with .. is refused even where it would end below
  // K:\QX5, as K:\QX5\FIRMA1\..\X does. A bare file name passes, an empty one does not.
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"K:\\QX5\\FIRMA1\\QXBUCH.DBF", true}, {"K:\\QX5\\FIRMA2\\X.TXT", true}, {"QXBUCH.DBF", true},
      {"C:\\QX5\\TEMP\\A.ZIP", true},        {"C:\\CARGO\\A", true},            {"C:\\CARGO", true},
      {"C:\\CARGOX\\A", false},              {"K:\\QX5\\..\\X", false},         {"K:\\QX5\\FIRMA1\\..\\X", false},
      {"K:\\X.TXT", false},                  {"C:\\QX5\\PROG\\QXFWIN.EXE", false}, {"\\etc\\passwd", false},
      {"Z:\\X", false},                      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pfadErlaubt(c.name), c.allowed) << c.name;
  // A list in PFAD-WURZELN takes the place of the usual roots instead of adding to them: FIRMA1,
  // allowed above, is now refused, and PROG, refused above, is open. An entry works with or
  // without a closing backslash.
  setPublic("aINIFirma", INIRead("[SOCKET]\r\nPFAD-WURZELN=\"C:\\QX5\\PROG\\;K:\\QX5\\FIRMA2\"\r\n"));
  EXPECT_TRUE(pfadErlaubt("C:\\QX5\\PROG\\QXFWIN.EXE"));
  EXPECT_TRUE(pfadErlaubt("K:\\QX5\\FIRMA2\\X.TXT"));
  EXPECT_FALSE(pfadErlaubt("K:\\QX5\\FIRMA1\\QXBUCH.DBF"));
}

TEST_F(Anfrage, ACallIsReadNeverEvaluated) {
  // Literals are numbers, texts, nested arrays and also ctod with a text, which is read as a date
  // although it looks like a call. A variable, a real call as argument, anything after the closing
  // bracket, a trailing comma or a name that begins with a digit gives no value.
  struct Case {
    const char* text;
    bool call;
  } cases[] = {{"f()", true},           {" f ( 1 , \"a\" ) ", true}, {"f({1,{2}},ctod(\"01.02.2026\"))", true},
               {"f(x)", false},         {"f(1)+1", false},           {"f(1);g()", false},
               {"f(1", false},          {"1f()", false},             {"f(g())", false},
               {"f(\"a\",)", false},    {"", false}};
  for (const Case& c : cases) EXPECT_EQ(leseAufruf(c.text).has_value(), c.call) << c.text;
  const auto call = leseAufruf("Socket_Pruef(\"a\", 2)");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "Socket_Pruef");
  ASSERT_EQ(call->args.size(), 2u);
  EXPECT_EQ(call->args[1].asInt(), 2);
}

TEST_F(Anfrage, LogFamily) {
  startServer();
  write("k/QX5/FIRMA1/PEER.LOG", "old\r\n");
  // LOG-DATEI-DEL selects PEER.LOG and drops its old content. FREMD.LOG lies outside the roots, so
  // selecting it is answered ok but the line after it is written nowhere, just like the line sent
  // before a file was named. The last LOG-DATEI goes back to PEER.LOG, which is why the abnormal
  // end is logged there.
  const std::string out =
      client({start(), "LOG-WRITE|vor der Datei|r", "LOG-DATEI-DEL|K:\\QX5\\FIRMA1\\PEER.LOG|r",
              "LOG-WRITE|eins|r", "LOG-WRITE|zwei|r", "LOGXYZ|egal|r", "LOG-DATEI|C:\\QX5\\PROG\\FREMD.LOG|r",
              "LOG-WRITE|nicht hier|r", "LOG-DATEI|K:\\QX5\\FIRMA1\\PEER.LOG|r", "UNBEKANNT||r"},
             proof());
  // Eight of the nine requests are answered ok, among them LOGXYZ and the refused file; UNBEKANNT
  // gets no answer.
  EXPECT_EQ(replies(out), "Ret C ok\nRet C ok\nRet C ok\nRet C ok\nRet C ok\nRet C ok\n"
                                                "Ret C ok\nRet C ok\nCLOSED\n");
  const std::string log = read("k/QX5/FIRMA1/PEER.LOG");
  // Newest first: the abnormal end, zwei, eins; the old content went with DEL.
  const std::size_t abbruch = log.find(" ABBRUCH \r\n"), zwei = log.find(" zwei\r\n"), eins = log.find(" eins\r\n");
  ASSERT_NE(abbruch, std::string::npos);
  EXPECT_LT(abbruch, zwei);
  EXPECT_LT(zwei, eins);
  EXPECT_EQ(log.find("old"), std::string::npos);
  EXPECT_EQ(log.find("nicht hier"), std::string::npos);
  EXPECT_EQ(log.find("vor der Datei"), std::string::npos);
  EXPECT_FALSE(has("c/QX5/PROG/FREMD.LOG"));
  // The unknown command ended the connection: one error on the row.
  EXPECT_EQ(cell(1, 7).asInt(), 1);
  EXPECT_EQ(cell(1, 5).text(), "UNBEKANNT Befehl unbekannt");
}

TEST_F(Anfrage, RowsAreFoundByTheExactIdentityAndResetAtLogon) {
  startServer();
  // Column 6 counts requests and column 7 abnormal ends. The FUNCT gives the 1 in column 6; XX
  // ends the connection, gives the 1 in column 7 and is not counted as a request.
  client({start("PC1"), "FUNCT|Socket_Pruef(1)|r", "XX||"}, proof());
  ASSERT_EQ(rows().arr().items.size(), 1u);
  EXPECT_EQ(cell(1, 6).asInt(), 1);
  EXPECT_EQ(cell(1, 7).asInt(), 1);
  // "Anna/PC" only begins the row's identity: a row of its own.
  client({start("PC"), "ENDE||"}, proof());
  ASSERT_EQ(rows().arr().items.size(), 2u);
  EXPECT_EQ(cell(2, 2).text(), "Anna/PC");
  // This logon finds row 1 again instead of adding a third row, and sets its counters back to 0.
  // ENDE is not counted as a request, so column 6 stays at 0.
  client({start("PC1"), "ENDE||"}, proof());
  ASSERT_EQ(rows().arr().items.size(), 2u);
  EXPECT_EQ(cell(1, 1).text(), "007");
  EXPECT_EQ(cell(1, 6).asInt(), 0);
  EXPECT_EQ(cell(1, 7).asInt(), 0);
  EXPECT_EQ(cell(1, 8).text().size(), 16u);
}

TEST_F(Anfrage, ASecondStartInTheLoopAndASilentPeerEndTheConnectionAbnormally) {
  startServer();
  // START is accepted as the first message only; among the later requests it ends the connection
  // without an answer.
  EXPECT_EQ(client({start(), start()}, proof()), "CLOSED\n");
  EXPECT_EQ(cell(1, 7).asInt(), 1);
  // Nothing after the logon: the receive gives up after 11 seconds.
  EXPECT_EQ(client({start()}, proof()), "CLOSED\n");
  // The logon before the silence set the count back to 0 and the time-out added 1; without that
  // reset the value would be 2 here.
  EXPECT_EQ(cell(1, 7).asInt(), 1);
  EXPECT_NE(fehlerLog().find("Receive-Timout sec. 11"), std::string::npos);
}

TEST_F(Anfrage, EndeWritesTheUserProtocolLineAndIsNotAnswered) {
  startServer("PROTOKOLL-USER=\"K:\\QX5\\FIRMA1\\USER.LOG\"\r\n");
  EXPECT_EQ(replies(client({start(), "SPEED|2|r", "ENDE||"}, proof())), "Ret C ok\nCLOSED\n");
  const std::string line = read("k/QX5/FIRMA1/USER.LOG");
  // Guards the code below: substr throws when its start lies past the end, and size() - 7 would
  // wrap on a shorter line. The fields stand at fixed places, with a blank at 10 and the clerk and
  // identity padded to 26 characters from 16 on. No file was copied, hence the 0 bytes.
  ASSERT_GE(line.size(), 50u);
  EXPECT_EQ(line.substr(10, 1), " ");
  EXPECT_EQ(line.substr(16, 26), " 007 Anna/PC1             ");
  EXPECT_NE(line.find(" Sek  Kopiert         0 Bytes in "), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 7), " Sek \r\n");
}

TEST_F(Anfrage, FileCheckAndFileInfo) {
  startServer();
  write("k/QX5/FIRMA1/DATEN.TXT", "12345");
  ASSERT_TRUE(QxFileTimeStamp("K:\\QX5\\FIRMA1\\DATEN.TXT", "03.02.2026", "10:20:30"));
  write("c/QX5/PROG/GEHEIM.TXT", "x");
  const std::string f = "/FNAME=K:\\QX5\\FIRMA1\\DATEN.TXT";
  // FTIME is compared only as far as it is given: 10:20:30 and 10:20 both match the stamp
  // 10:20:30, and so does an empty one, while 10:21 does not. Another date or size gives
  // NICHTVORH, so VORHANDEN means that this state of the file is there, not just its name.
  const std::string out = client(
      {start(), "FILECHECK|" + f + "/FDATE=03.02.2026/FTIME=10:20:30/FSIZE=5|r",
       "FILECHECK|" + f + "/FDATE=03.02.2026/FTIME=10:20/FSIZE=5|r",
       "FILECHECK|" + f + "/FDATE=03.02.2026/FTIME=/FSIZE=5|r",
       "FILECHECK|" + f + "/FDATE=03.02.2026/FTIME=10:21/FSIZE=5|r",
       "FILECHECK|" + f + "/FDATE=04.02.2026/FTIME=/FSIZE=5|r",
       "FILECHECK|" + f + "/FDATE=03.02.2026/FTIME=/FSIZE=6|r",
       "FILECHECK|/FNAME=C:\\QX5\\PROG\\GEHEIM.TXT/FDATE=/FTIME=/FSIZE=1|r",
       "FILEINFO|/FVON=K:\\QX5\\FIRMA1\\DATEN.TXT|r", "FILEINFO|/FVON=K:\\QX5\\FIRMA1\\FEHLT.TXT|r",
       "FILEINFO|/FVON=C:\\QX5\\PROG\\GEHEIM.TXT|r", "ENDE||"},
      proof());
  // GEHEIM.TXT exists, yet FILEINFO answers for it exactly as for the missing FEHLT.TXT, with size
  // -1, so the reply does not reveal that a file outside the roots is there.
  EXPECT_EQ(replies(out),
            "READYCHECK C VORHANDEN\nREADYCHECK C VORHANDEN\nREADYCHECK C VORHANDEN\nREADYCHECK C NICHTVORH\n"
            "READYCHECK C NICHTVORH\nREADYCHECK C NICHTVORH\nREADYCHECK C NICHTVORH\n"
            "READINFO C /FDATE=03.02.2026/FTIME=10:20:30/FSIZE=5\n"
            "READINFO C /F=NO/FDATE=/FTIME=/FSIZE=-1\nREADINFO C /F=NO/FDATE=/FTIME=/FSIZE=-1\nCLOSED\n");
}

TEST_F(AnfrageCopy, CopyToAndFromTheServerByteForByte) {
  startServer();
  for (std::size_t size : {0u, 3000u, 3001u, 102000u}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    // The pattern repeats after 251 bytes, and 3000 is no multiple of that (11 * 251 + 239), so a
    // lost or swapped piece of 3000 bytes changes the checksum. Adding size shifts the start from
    // round to round, so a file left over from the round before does not pass.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + size) % 251);
    write("c/QX5/TEMP/QUELLE.BIN", content);
    ASSERT_TRUE(QxFileTimeStamp("C:\\QX5\\TEMP\\QUELLE.BIN", "03.02.2026", "10:20:30"));
    const int s = connectAndStart();
    std::string err;
    ASSERT_TRUE(QxSocket_Copy("C:\\QX5\\TEMP\\QUELLE.BIN", "K:\\QX5\\CARGO\\ZIEL.BIN", s, err));
    // And back: COPYFROM, answered with the file's announcement (after the
    // server stamped the received file).
    Value reply;
    ASSERT_TRUE(QxSocket_Send("COPYFROM", Value("/FVON=K:\\QX5\\CARGO\\ZIEL.BIN/FNACH=C:\\QX5\\TEMP\\ZURUECK.BIN"),
                              s, "COPY", &reply));
    EXPECT_EQ(sha("k/QX5/CARGO/ZIEL.BIN"), sha("c/QX5/TEMP/QUELLE.BIN"));
    EXPECT_EQ(Qxfiletime("K:\\QX5\\CARGO\\ZIEL.BIN"), "10:20:30");
    const std::string a = reply.text();
    // The server's announcement supplies the name, size and identifier for the receiving side,
    // which goes on with the same socket. atof skips leading blanks, so a padded /FSIZE= is read
    // correctly as well.
    ASSERT_TRUE(QxSocket_CopyGet(GetParameterWertVon(a, "/FNAME="),
                                 std::atof(GetParameterWertVon(a, "/FSIZE=").c_str()),
                                 GetParameterWertVon(a, "/FID="), s, err));
    EXPECT_EQ(sha("c/QX5/TEMP/ZURUECK.BIN"), sha("c/QX5/TEMP/QUELLE.BIN"));
    ende(s);
    EXPECT_EQ(cell(1, 7).asInt(), 0);
  }
}

TEST_F(AnfrageCopy, CopiesOutsideTheRootsAreRefused) {
  startServer();
  write("c/QX5/TEMP/QUELLE.BIN", "neu");
  write("c/QX5/PROG/QXFWIN.EXE", "programm");
  int s = connectAndStart();
  // COPYFROM outside: answered as a missing file, the connection goes on.
  Value reply;
  // The send returns true because an answer of the expected type COPY arrived; the refusal stands
  // in its text, so a caller has to look there.
  ASSERT_TRUE(QxSocket_Send("COPYFROM", Value("/FVON=C:\\QX5\\PROG\\QXFWIN.EXE/FNACH=C:\\QX5\\TEMP\\X"), s, "COPY",
                            &reply));
  EXPECT_EQ(reply.text(), "/ERROR=1/NOFILE=C:\\QX5\\PROG\\QXFWIN.EXE");
  // COPY over the program: the server cannot "create" it and ends.
  std::string err;
  EXPECT_FALSE(QxSocket_Copy("C:\\QX5\\TEMP\\QUELLE.BIN", "C:\\QX5\\PROG\\QXFWIN.EXE", s, err));
  net::closeSocket(s);
  // The file and the row are changed by the server's side, so both are checked only after it has
  // finished with the connection; earlier reads could see an unfinished state.
  waitForConnections();
  EXPECT_EQ(read("c/QX5/PROG/QXFWIN.EXE"), "programm");
  EXPECT_EQ(cell(1, 7).asInt(), 1);
  // A zipped COPY whose identifier climbs out of the temp folder.
  s = connectAndStart();
  EXPECT_FALSE(QxSocket_Send("COPY", Value("/FSIZE=         3/FNAME=K:\\QX5\\CARGO\\A.TXT/FID=..\\..\\X/FZIP=ON"), s,
                             "READYCOPY"));
  net::closeSocket(s);
  waitForConnections();
}

// A client killed in the middle of a COPY: the target keeps its old content.
TEST_F(Anfrage, AnInterruptedCopyKeepsTheOldFile) {
  startServer();
  write("k/QX5/CARGO/ZIEL.BIN", "alter Inhalt");
  // 9000 bytes are announced and one SATZCOPY with 3000 follows before the client ends, so two
  // thirds are missing. READYCOPY C 0 shows that the server had accepted the copy, so the break
  // falls into the transfer itself.
  const std::string out = client({start(), "COPY|/FSIZE=      9000/FNAME=K:\\QX5\\CARGO\\ZIEL.BIN/FID=x|r",
                                  "SATZCOPY|" + std::string(3000, 'n') + "|"},
                                 proof());
  EXPECT_NE(out.find("READYCOPY C 0\n"), std::string::npos);
  EXPECT_EQ(read("k/QX5/CARGO/ZIEL.BIN"), "alter Inhalt");
  // A broken copy must not leave its partial file beside the target either.
  EXPECT_FALSE(has("k/QX5/CARGO/ZIEL.BIN.QXEMPFANG"));
  EXPECT_EQ(cell(1, 7).asInt(), 1);
}

TEST_F(AnfrageCopy, ADoubleLogonCutsTheOlderConnection) {
  startServer("LOGIN-CHECK=\"ON\"\r\n");
  const int first = connectAndStart();
  Value reply;
  // Waiting for this answer makes sure that the first logon is complete before the second begins;
  // otherwise it would be open which connection is the older one.
  ASSERT_TRUE(QxSocket_Send("FUNCT", Value("Socket_Pruef(1)"), first, "Ret", &reply));
  const int second = connectAndStart();
  ASSERT_TRUE(QxSocket_Send("FUNCT", Value("Socket_Pruef(2)"), second, "Ret", &reply));
  EXPECT_EQ(reply.asInt(), 2);
  // The first connection was shut down by the server.
  ASSERT_TRUE(net::waitReadable(first, 10000));
  char b;
  int error = 0;
  bool closed = false;
  // A socket that was shut down also counts as readable, but the read then gives 0 or an error
  // instead of data, hence the check for at most 0.
  EXPECT_LE(net::recvSome(first, &b, 1, error, &closed), 0);
  net::closeSocket(first);
  ende(second);
  const std::string log = fehlerLog();
  EXPECT_NE(log.find(" Anna/PC1 Doppel-Locked \r\n"), std::string::npos);
  // Both searches give the same position only when the text occurs once, so the cut was logged a
  // single time. The two connections share the identity Anna/PC1 and therefore one row.
  EXPECT_EQ(log.find("Doppel-Locked"), log.rfind("Doppel-Locked"));
  EXPECT_EQ(rows().arr().items.size(), 1u);
  EXPECT_EQ(cell(1, 7).asInt(), 1);  // the older connection's abnormal end
}

}  // namespace
}  // namespace qx::socket
