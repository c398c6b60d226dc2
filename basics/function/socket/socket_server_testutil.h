// The fixture of the request handler's tests: an installation with a real
// socket server on loopback (a free port), a Python client that speaks the
// frame byte for byte, and this program's own client side.  Every wait is
// bounded (the client by `timeout` and its socket time-outs, the server's
// receives by GET-TIMEOUT-SEKUNDEN, the end of the connection threads by a
// poll).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"

namespace qx::socket::sockettest {

using lang::Value;

// The recorder standing in for the outside mail function QxEmail_SendSofort
// (one per test program): "account|recipient|subject" of each call.
extern std::mutex gMailMutex;
extern std::vector<std::string> gMails;
extern bool gMailAnswer;

// The client: argv port, then steps "STATUS|payload|r" (r: read a reply;
// "PROOF" in a payload is replaced by argv[2]).  Prints each reply as
// "status type payload" and the bytes of the first reply in hex; at the end
// "CLOSED" when the server closed the connection, "OPEN" otherwise.
inline constexpr const char* kClient = R"PY(
import socket, struct, sys
port, proof, steps = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
s = socket.create_connection(('127.0.0.1', port), timeout=15)
def frame(status, payload):
    body = b'Qx5Win/ST=' + status + b'/LG=' + b'%07d' % len(payload) + b'/TYPE=C/>' + payload
    return struct.pack('<I', len(body)) + body
def exact(n):
    b = b''
    while len(b) < n:
        c = s.recv(n - len(b))
        if not c: raise EOFError
        b += c
    return b
first = True
try:
    for step in steps:
        status, payload, reply = step.split('|', 2)
        payload = payload.replace('PROOF', proof).encode('latin-1')
        s.sendall(frame(status.encode(), payload))
        if reply != 'r':
            continue
        prefix = exact(4)
        (n,) = struct.unpack('<I', prefix)
        body = exact(n)
        head, data = body.split(b'/>', 1)
        if first:
            print('HEX', (prefix + body).hex())
            first = False
        st = head.split(b'/ST=')[1].split(b'/')[0]
        typ = head.split(b'/TYPE=')[1].split(b'/')[0]
        print(st.decode(), typ.decode(), data.decode('latin-1'))
    s.settimeout(15)
    print('CLOSED' if s.recv(1) == b'' else 'OPEN')
except (EOFError, ConnectionResetError):
    print('CLOSED')
except socket.timeout:
    print('OPEN')
)PY";

class Anfrage : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    std::filesystem::create_directories(native("k/QX5/CARGO"));
    write("peer.py", kClient);
  }
  void TearDown() override {
    stopServer();
    lang::declarePublic("XP_SocketServer", Value());
    Installation::TearDown();
  }
  void startServer(const std::string& extraIni = "") {
    setPublic("aINIFirma", INIRead("[SOCKET]\r\nDATEI_SERVERNAME=\"K:\\QX5\\SERVER.TXT\"\r\nPORT=0\r\n"
                                   "CARGO_DIR=\"K:\\QX5\\CARGO\"\r\nGET-TIMEOUT-SEKUNDEN=11\r\n" +
                                   extraIni));
    write("k/QX5/SERVER.TXT", "localhost");
    lang::declarePublic("XP_SocketServer", newQxSocket());
    lang::eval("XP_SocketServer:ServerStart()");
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      port_ = static_cast<int>(lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
      if (port_ == 0) lang::sleepHundredths(1);
    }
    ASSERT_GT(port_, 0);
  }
  // Stops the listener and waits (bounded) until every connection thread ended.
  void stopServer() {
    Value s;
    if (lang::tryGetPublic("XP_SocketServer", s) && s.isObject()) {
      const Value t = s.object()->var("oServerThread");
      if (t.isObject()) lang::objectCall(t, "stop", lang::ArgList{}.args());
    }
    waitForConnections();
  }
  void waitForConnections() {
    for (int i = 0; i < 1000; ++i) {
      bool any = false;
      for (const lang::ThreadRef& t : lang::runningThreads())
        if (std::dynamic_pointer_cast<ClientThread>(t)) any = true;
      if (!any) return;
      lang::sleepHundredths(1);
    }
    ADD_FAILURE() << "a connection thread did not end";
  }
  std::string proof(const std::string& clerk = "007") {
    const std::string p = Passw_Uebergabe("", clerk, "A");
    return p.substr(5);  // without "/UEB="
  }
  std::string start(const std::string& client = "PC1", const std::string& clerk = "007") {
    return "START|/SB=" + clerk + "/SN=Anna/SE=" + client + "/UEB=PROOF|";
  }
  // Runs the client to its end; its output.
  std::string client(const std::vector<std::string>& steps, const std::string& proofId = "-") {
    std::string cmd = "timeout 40 /usr/bin/python3 '" + native("peer.py") + "' " + std::to_string(port_) + " " +
                      proofId;
    for (const std::string& s : steps) cmd += " '" + s + "'";
    const std::string out = os::test::shellOutput(cmd + " 2>&1");
    waitForConnections();
    return out;
  }
  Value rows() { return lang::eval("XP_SocketServer:aListeSocketZugriffe"); }
  Value cell(std::size_t row, std::size_t col) { return rows().arr().items.at(row - 1).arr().items.at(col - 1); }
  std::string fehlerLog() {
    for (auto& e : std::filesystem::recursive_directory_iterator(tmp_.path()))
      if (e.path().filename() == "QXSOCKET_FEHLER.LOG") return os::test::readFile(e.path().string());
    return {};
  }

  int port_ = 0;
};

// The replies without the hex line of the first one.
inline std::string replies(const std::string& out) {
  if (out.rfind("HEX ", 0) != 0) return out;
  return out.substr(out.find('\n') + 1);
}

inline std::string hexOf(const std::string& bytes) {
  std::string out;
  char h[3];
  for (unsigned char c : bytes) {
    std::snprintf(h, sizeof h, "%02x", c);
    out += h;
  }
  return out;
}

// This program's own client side on a connection to the server.
class AnfrageCopy : public Anfrage {
 protected:
  int connectAndStart(const std::string& client = "PC1") {
    int error = 0;
    const int s = net::connectTcp("127.0.0.1", port_, error, 5000);
    EXPECT_GT(s, 0);
    lang::getVariable("XP_SocketServer").object()->setVar("cClientName", Value(client));
    EXPECT_TRUE(QxSocket_Send("START", Value(anmeldeText()), s));
    return s;
  }
  void ende(int s) {
    QxSocket_Send("ENDE", Value(""), s);
    net::closeSocket(s);
    waitForConnections();
  }
  std::string sha(const std::string& rel) {
    const std::string out = os::test::shellOutput("sha256sum '" + native(rel) + "'");
    return out.substr(0, 64);
  }
};

// This program's client (QxSocketBefehl) pointed at the fixture's server.
class MitServer : public AnfrageCopy {
 protected:
  void SetUp() override {
    AnfrageCopy::SetUp();
    startServer();
    object()->setVar("cServerName", Value("127.0.0.1"));
    object()->setVar("nPort", Value(port_));
  }
  std::shared_ptr<lang::Object> object() { return lang::getVariable("XP_SocketServer").object(); }
  long long status() { return object()->var("nFehlerStatus").asInt(); }
  std::string text() { return object()->var("cFehlerText").text(); }
};

// A stand-in for the RAR packer beside the program file: records its
// arguments in rar.args, answers "a" and "e -o+" with zip and unzip.
inline const char* kRarStandIn =
    "#!/bin/sh\n"
    "for a in \"$@\"; do echo \"$a\"; done >> \"$(dirname \"$0\")/rar.args\"\n"
    "if [ \"$1\" = a ]; then exec zip -q -j \"$2\" \"$3\"; fi\n"
    "if [ \"$1\" = e ] && [ \"$2\" = -o+ ]; then exec unzip -q -o -j \"$3\" -d \"$4\"; fi\n"
    "exit 2\n";

}  // namespace qx::socket::sockettest
