// The socket frame against an independent peer: a Python client (socket,
// struct) builds and checks the bytes, the C++ side serves it on loopback.
// Every wait is bounded: the Python side by `timeout` and socket time-outs,
// the C++ side by a poll before each accept.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "basics/function/helpers/literal.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/socket_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// The Python peer: connects to the port and runs one mode.
constexpr const char* kPeer = R"PY(
import socket, struct, sys
port, mode = int(sys.argv[1]), sys.argv[2]
s = socket.create_connection(('127.0.0.1', port), timeout=10)
def frame(status, typ, payload):
    body = b'Qx5Win/ST=' + status + b'/LG=' + b'%07d' % len(payload) + b'/TYPE=' + typ + b'/>' + payload
    return struct.pack('<I', len(body)) + body
def exact(n):
    b = b''
    while len(b) < n:
        c = s.recv(n - len(b))
        if not c: break
        b += c
    return b
def read_frame():
    (n,) = struct.unpack('<I', exact(4))
    block = exact(n)
    head, payload = block.split(b'/>', 1)
    return n, head, payload
if mode == 'retok':
    s.sendall(frame(b'FUNCT', b'C', b'Socket_Pruef(.t.)'))
    print(exact(39).hex())
elif mode == 'longarray':
    n, head, payload = read_frame()
    rows = payload[9:].split(b'\xb3')
    ok = (payload[:9] == b'ANZ=03000' and len(rows) == 3001 and rows[-1] == b''
          and rows[0] == b'{"row 1",1,.t.}' and rows[2999] == b'{"row 3000",3000,.t.}'
          and head.endswith(b'/LG=%07d/TYPE=A' % len(payload)) and n == len(head) + 2 + len(payload))
    print('OK' if ok else 'BAD ' + repr(head) + ' ' + repr(payload[:40]))
    s.sendall(frame(b'Ret', b'A', payload))
elif mode == 'http':
    s.sendall(b'GET / HTTP/1.0\r\n\r\n')
elif mode == 'othercase':
    body = b'qx5win/ST=Ret/LG=0000002/TYPE=C/>ok'
    s.sendall(struct.pack('<I', len(body)) + body)
elif mode == 'lgoff':
    body = b'Qx5Win/ST=Ret/LG=0000003/TYPE=C/>ok'
    s.sendall(struct.pack('<I', len(body)) + body)
elif mode == 'killed':
    s.sendall(struct.pack('<I', 100) + b'Qx5Win/ST=')
    s.close()
    sys.exit(0)
try:
    s.recv(1)
except Exception:
    pass
)PY";

class Frame : public sockettest::Loopback {
 protected:
  void SetUp() override {
    Installation::SetUp();
    start(kPeer);
  }
  Value field(const char* name) { return lang::getVariable("XP_SocketServer").object()->var(name); }
  std::string errorLog() {
    for (auto& e : fs::recursive_directory_iterator(tmp_.path()))
      if (e.path().filename() == "QXSOCKET_FEHLER.LOG") return os::test::readFile(e.path().string());
    return {};
  }
};

TEST_F(Frame, RetOkIsThe39ByteFrame) {
  auto out = peer("retok");
  const int s = accept();
  ASSERT_GT(s, 0);
  Value content;
  std::string header;
  ASSERT_TRUE(QxSocket_Get(content, s, &header));
  EXPECT_EQ(content.text(), "Socket_Pruef(.t.)");
  EXPECT_EQ(header, "Qx5Win/ST=FUNCT/LG=0000017/TYPE=C");
  ASSERT_TRUE(QxSocket_Send("Ret", Value("ok"), s));
  net::closeSocket(s);
  std::string expected = "23000000";
  for (unsigned char c : std::string("Qx5Win/ST=Ret/LG=0000002/TYPE=C/>ok")) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c);
    expected += hex;
  }
  EXPECT_EQ(out.get(), expected + "\n");
}

TEST_F(Frame, LongArrayFormOnTheWireAndBack) {
  lang::Values rows;
  for (int i = 1; i <= 3000; ++i)
    rows.push_back(Value::array({Value("row " + std::to_string(i)), Value(i), Value(true)}));
  const Value sent = Value::array(rows);
  auto out = peer("longarray");
  const int s = accept();
  ASSERT_GT(s, 0);
  Value back;
  ASSERT_TRUE(QxSocket_Send("Ret", sent, s, "Ret", &back));
  net::closeSocket(s);
  EXPECT_EQ(out.get(), "OK\n");
  ASSERT_TRUE(back.isArray());
  EXPECT_EQ(Array2Text(back), Array2Text(sent));
}

TEST_F(Frame, PeersThatDoNotSpeakTheFrameAreCut) {
  struct Case {
    const char* mode;
    const char* text;  // cFehlerText begins so; "" unchanged
  } cases[] = {{"http", "ERROR: Rahmen zu lang 542393671"},
               {"othercase", ""},
               {"lgoff", "ERROR: Textl\x84nge ist falsch ! 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    lang::getVariable("XP_SocketServer").object()->setVar("cFehlerText", Value(""));
    lang::getVariable("XP_SocketServer").object()->setVar("nFehlerStatus", Value(0));
    auto out = peer(c.mode);
    const int s = accept();
    ASSERT_GT(s, 0);
    Value content("before");
    EXPECT_FALSE(QxSocket_Get(content, s, nullptr, Value(), 5));
    EXPECT_EQ(field("nFehlerStatus").asInt(), 3);
    EXPECT_EQ(field("cFehlerText").text(), c.text);
    out.get();
  }
}

// A peer gone in the middle of a frame has sent all it will: the receive
// ends at once, not at the idle time-out, and holds only what came.
TEST_F(Frame, APeerKilledMidFrameIsNoticedAtOnce) {
  auto out = peer("killed");
  const int s = accept();
  ASSERT_GT(s, 0);
  out.get();
  Value content;
  EXPECT_FALSE(QxSocket_Get(content, s, nullptr, Value(), 5));
  EXPECT_EQ(field("nFehlerStatus").asInt(), 3);
  EXPECT_EQ(field("cFehlerText").text(), "ERROR:10054 BYTES RECEIVED:10");
  EXPECT_EQ(errorLog().find("Receive-Timout"), std::string::npos) << errorLog();
}

TEST_F(Frame, AnAnnouncedLengthIsNotHeldBeforeItsBytesCame) {
  auto out = peer("killed");
  const int s = accept();
  ASSERT_GT(s, 0);
  out.get();
  std::string buffer;
  int error = 0;
  net::setBlocking(s, false);
  EXPECT_EQ(QxSocketRecv(s, buffer, 9'000'000, error, Value(), "Recv Daten ", 5), 14);
  EXPECT_EQ(error, kVerbindungBeendet);
  EXPECT_EQ(buffer.size(), 14u);
  EXPECT_LT(buffer.capacity(), 1'000'000u);
  net::closeSocket(s);
}

// Both ends in this process: a reply and its status word.
class FramePair : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    int error = 0;
    client_ = net::connectTcp("127.0.0.1", net::localPort(listen_), error, 5000);
    ASSERT_GT(client_, 0);
    server_ = accept();
    ASSERT_GT(server_, 0);
  }
  void TearDown() override {
    net::closeSocket(client_);
    net::closeSocket(server_);
    Frame::TearDown();
  }
  int client_ = -1, server_ = -1;
};

TEST_F(FramePair, ReplyStatusMustBeginWithTheExpectedWord) {
  struct Case {
    const char* replyStatus;
    bool matches;
  } cases[] = {{"Ret", true}, {"Retx", true}, {"Re", false}, {"ret", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replyStatus);
    std::thread answer([&] {
      Value request;
      if (QxSocket_Get(request, server_, nullptr, Value(), 10)) QxSocket_Send(c.replyStatus, Value(42), server_);
    });
    Value reply;
    EXPECT_EQ(QxSocket_Send("FUNCT", Value("Socket_Pruef(42)"), client_, "Ret", &reply), c.matches);
    answer.join();
    EXPECT_TRUE(reply.isNumber());
    EXPECT_EQ(reply.asInt(), 42);
  }
}

TEST_F(FramePair, ValuesKeepTheirTypeAcrossTheFrame) {
  const Value values[] = {Value(""), Value("text with\r\nbreak"), Value(true), Value(false), Value(12.5),
                          Value(-7), Value::array({Value(1), Value("a\r\nb"), Value::array({Value(false)})}),
                          Value::date(2461000), Value()};
  const char* arrived[] = {"\"\"", "\"text with<CR>break\"", ".t.", ".f.", "12.50", "-7",
                           "{1,\"a<CR>b\",{.f.}}", "\"\"", "\"\""};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    ASSERT_TRUE(QxSocket_Send("Ret", values[i], client_));
    Value got;
    ASSERT_TRUE(QxSocket_Get(got, server_, nullptr, Value(), 10));
    // A text arrives unchanged (its literal here shows the CR LF as <CR>).
    EXPECT_EQ(Variable2Text(got), arrived[i]) << i;
  }
}

TEST_F(FramePair, ARowHoldingCharacter179IsRefusedAndNothingIsSent) {
  lang::Values rows;
  for (int i = 0; i < 2000; ++i) rows.push_back(Value::array({Value(std::string(30, 'x'))}));
  rows.push_back(Value::array({Value("bad \xB3 row")}));
  EXPECT_FALSE(QxSocket_Send("Ret", Value::array(rows), client_));
  EXPECT_EQ(field("cFehlerText").text(), "ERROR: Zeichen 179 in einer Zeile");
  EXPECT_FALSE(net::waitReadable(server_, 100));
  // The connection is still usable.
  ASSERT_TRUE(QxSocket_Send("Ret", Value("after"), client_));
  Value got;
  ASSERT_TRUE(QxSocket_Get(got, server_, nullptr, Value(), 10));
  EXPECT_EQ(got.text(), "after");
}

TEST(FrameCodec, ShortFormUpTo50000CharactersThenLongForm) {
  for (std::size_t literalLength : {50000u, 50001u}) {
    // {"x...x"} is the text's length plus four characters.
    const Value a = Value::array({Value(std::string(literalLength - 4, 'x'))});
    const Encoded e = encodeValue(a);
    EXPECT_EQ(e.type, 'A');
    if (literalLength == 50000) {
      EXPECT_EQ(e.payload.size(), 50000u);
      EXPECT_EQ(e.payload.front(), '{');
    } else {
      EXPECT_EQ(e.payload.substr(0, 9), "ANZ=00001");
      EXPECT_EQ(e.payload.back(), '\xB3');
      EXPECT_EQ(Array2Text(decodePayload("Qx5Win/ST=Ret/LG=0/TYPE=A", e.payload)), Array2Text(a));
    }
  }
}

TEST(FrameCodec, PayloadsAreReadAsLiteralsNeverEvaluated) {
  struct Case {
    const char* type;
    std::string payload;
    const char* literal;
  } cases[] = {
      {"N", "12.5", "12.5"},
      {"L", ".T.", ".t."},
      {"A", "{1, \"a\", {2, 'q\"'}, nil}", "{1,\"a\",{2,'q\"'},nil}"},
      {"N", "QOUT('x')", "\"QOUT('x')\""},
      {"A", "{1,ferase('x')}", "\"{1,ferase('x')}\""},
      {"C", ".t.", "\".t.\""},
      {"D", "", "\"\""},
      {"A", "ANZ=00002{1}\xB3{2}\xB3tail", "{{1},{2}}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Variable2Text(decodePayload(std::string("Qx5Win/ST=Ret/LG=1/TYPE=") + c.type, c.payload)), c.literal)
        << c.payload;
  EXPECT_EQ(decodePayload("Qx5Win/ST=Ret/LG=4", ".t.x").text(), ".t.x");
}

TEST(FrameCodec, FrameBytesAndTypeLetters) {
  EXPECT_EQ(frameBytes("Ret", 'C', "ok"), std::string("\x23\0\0\0", 4) + "Qx5Win/ST=Ret/LG=0000002/TYPE=C/>ok");
  EXPECT_EQ(frameBytes("START", 'C', "").substr(4), "Qx5Win/ST=START/LG=0000000/TYPE=C/>");
  struct Case {
    Value v;
    char type;
    const char* payload;
  } cases[] = {{Value(true), 'L', ".t."}, {Value(12), 'N', "12"}, {Value::date(2461000), 'D', ""}, {Value(), 'U', ""}};
  for (const Case& c : cases) {
    const Encoded e = encodeValue(c.v);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.payload, c.payload);
  }
  EXPECT_FALSE(encodeValue(Value(std::string(kMaxPayload + 1, 'x'))).error.empty());
}

TEST(FrameCodec, SocketPruefAnswersItsArgument) {
  EXPECT_TRUE(lang::eval("Socket_pruef(.t.)").logical());
  EXPECT_EQ(lang::eval("Socket_Pruef('x')").text(), "x");
  EXPECT_EQ(lang::eval("Socket_HostName()").text(), net::hostName());
  EXPECT_TRUE(lang::eval("QxGetIp()").isText());
}

}  // namespace
}  // namespace qx::socket
