// A file over the frame: the sender against a Python receiver that records
// every frame, and both ends of this program on loopback, with sha256sum
// comparing what arrived.  Every wait is bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "basics/function/helpers/param.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/socket_testutil.h"
#include "basics/function/socket/transfer.h"
#include "basics/function/zip/filezip.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// The Python receiver: answers READYCOPY, takes blocks up to ENDCOPY and
// answers CHECKCOPY with the size it got (plus the mode's offset); prints
// the announcement and each frame's status and length.
constexpr const char* kReceiver = R"PY(
import socket, struct, sys
port, offset = int(sys.argv[1]), int(sys.argv[2])
s = socket.create_connection(('127.0.0.1', port), timeout=10)
def frame(status, payload):
    body = b'Qx5Win/ST=' + status + b'/LG=' + b'%07d' % len(payload) + b'/TYPE=C/>' + payload
    return struct.pack('<I', len(body)) + body
def exact(n):
    b = b''
    while len(b) < n:
        c = s.recv(n - len(b))
        if not c: raise SystemExit('short')
        b += c
    return b
def read_frame():
    (n,) = struct.unpack('<I', exact(4))
    head, payload = exact(n).split(b'/>', 1)
    return head.split(b'/ST=')[1].split(b'/')[0], payload
status, announcement = read_frame()
print(status.decode(), announcement.decode('latin-1'))
if b'/ERROR=1' in announcement:
    sys.exit(0)
s.sendall(frame(b'READYCOPY', b'0'))
got = 0
while True:
    status, block = read_frame()
    print(status.decode(), len(block))
    got += len(block)
    if status == b'ENDCOPY':
        break
s.sendall(frame(b'CHECKCOPY', b'%10d' % (got + offset)))
try:
    s.recv(1)
except Exception:
    pass
)PY";

// Runs the sender either against the Python script, whose printed lines show the frames, or
// against the receiving code in a second thread over a connected pair.
class Transfer : public sockettest::Loopback {
 protected:
  void SetUp() override {
    Installation::SetUp();
    fs::create_directories(native("c/QX5/TEMP"));
    start(kReceiver);
  }
  // The offset is added to the size the script reports, so 0 plays an honest receiver and any
  // other number a wrong CHECKCOPY.
  std::future<std::string> receiver(int offset) { return peer(std::to_string(offset)); }
  // A connected pair in this process: {client, server}.
  std::pair<int, int> pair() {
    int error = 0;
    // One thread can do both steps because the system completes the connection on the listening
    // socket before accept() picks it up.
    const int c = net::connectTcp("127.0.0.1", net::localPort(listen_), error, 5000);
    return {c, accept()};
  }
  std::string sha(const std::string& rel) { return os::test::shellOutput("sha256sum < '" + native(rel) + "'"); }
  std::string bytes(std::size_t n) {
    std::string b;
    // The pattern runs through all 256 byte values before it repeats. As 3000 is no multiple of
    // 256, neighbouring blocks differ, and a swapped pair would change the checksum.
    for (std::size_t i = 0; i < n; ++i) b += static_cast<char>((i * 31 + 7) % 256);
    return b;
  }
};

TEST_F(Transfer, BlocksOnTheWireForEachSize) {
  struct Case {
    std::size_t size;
    const char* frames;  // after the announcement line
  } cases[] = {{0, "ENDCOPY 0\n"},
               {3000, "ENDCOPY 3000\n"},
               {3001, "SATZCOPY 3000\nENDCOPY 1\n"},
               {102000, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    write("k/QX5/FIRMA1/SRC.DAT", bytes(c.size));
    auto out = receiver(0);
    const int s = accept();
    ASSERT_GT(s, 0);
    std::string error;
    EXPECT_TRUE(QxSocket_Copy("K:\\QX5\\FIRMA1\\SRC.DAT", "TARGET.DAT", s, error));
    // After its CHECKCOPY the script waits for one more byte. Closing the socket ends that wait,
    // so out.get() need not sit through the script's time-out.
    net::closeSocket(s);
    const std::string text = out.get();
    char size[16];
    std::snprintf(size, sizeof size, "%10zu", c.size);
    // rfind with position 0 tests only the beginning. The identifier, date and time that follow
    // depend on when the file was written and are left out.
    EXPECT_EQ(text.rfind(std::string("COPY /FSIZE=") + size + "/FNAME=TARGET.DAT/FID=", 0), 0u) << text;
    const std::string frames = text.substr(text.find('\n') + 1);
    if (c.frames) {
      EXPECT_EQ(frames, c.frames);
    } else {
      std::string expected;
      // 102000 bytes are 34 full blocks, and the last of them travels as ENDCOPY, which leaves 33
      // SATZCOPY frames.
      for (int i = 0; i < 33; ++i) expected += "SATZCOPY 3000\n";
      EXPECT_EQ(frames, expected + "ENDCOPY 3000\n");
    }
  }
}

TEST_F(Transfer, AWrongCheckSizeFailsAndAMissingSourceIsAnnounced) {
  write("k/QX5/FIRMA1/SRC.DAT", bytes(10));
  // The script will report 11 for the 10 bytes it received.
  auto out = receiver(1);
  int s = accept();
  std::string error;
  EXPECT_FALSE(QxSocket_Copy("K:\\QX5\\FIRMA1\\SRC.DAT", "T.DAT", s, error));
  EXPECT_EQ(error, "Datei K:\\QX5\\FIRMA1\\SRC.DAT konnte nicht kopiert werden");
  net::closeSocket(s);
  out.get();

  out = receiver(0);
  s = accept();
  // The sender did its part by announcing the missing file, so the call returns true and only the
  // text names the problem.
  EXPECT_TRUE(QxSocket_Copy("K:\\QX5\\FIRMA1\\NONE.DAT", "T.DAT", s, error));
  EXPECT_EQ(error, "Datei K:\\QX5\\FIRMA1\\NONE.DAT existiert nicht");
  net::closeSocket(s);
  EXPECT_EQ(out.get(), "COPY /ERROR=1/NOFILE=K:\\QX5\\FIRMA1\\NONE.DAT\n");
}

TEST_F(Transfer, BothEndsCarryTheBytesAndStatusLines) {
  auto [c, s] = pair();
  ASSERT_GT(c, 0);
  ASSERT_GT(s, 0);
  // The sending thread serves a connection: its row shows the status lines.
  const Value row = Value::array({Value("007"), Value("Anna/PC1"), Value(""), Value(""), Value(""), Value(0),
                                  Value(0), Value(""), Value(""), Value("")});
  lang::getVariable("XP_SocketServer").object()->setVar("aListeSocketZugriffe", Value::array({row}));
  lang::PrivateScope scope;
  lang::declarePrivate("nNr", Value(1));
  lang::declarePrivate("nStartSeconds", Value(0));
  for (std::size_t size : {0u, 3000u, 3001u, 102000u}) {
    SCOPED_TRACE(size);
    write("k/QX5/FIRMA1/SRC.DAT", bytes(size));
    // An older target is already there, so each round also tests the replacement of an existing
    // file.
    write("k/QX5/FIRMA1/DST.DAT", "old");
    std::promise<bool> received;
    // The copy "s = s" is needed because a structured binding cannot be captured by reference
    // before C++20.
    std::thread server([&, s = s] {
      Value announcement;
      std::string header;
      if (!QxSocket_Get(announcement, s, &header, Value(), 10)) return received.set_value(false);
      std::string error;
      std::string a = announcement.text();
      received.set_value(QxSocket_CopyGet(GetParameterWertVon(a, "/FNAME="),
                                          std::atof(GetParameterWertVon(a, "/FSIZE=").c_str()), "", s, error));
    });
    std::string error;
    EXPECT_TRUE(QxSocket_Copy("K:\\QX5\\FIRMA1\\SRC.DAT", "K:\\QX5\\FIRMA1\\DST.DAT", c, error));
    server.join();
    EXPECT_TRUE(received.get_future().get());
    EXPECT_EQ(sha("k/QX5/FIRMA1/DST.DAT"), sha("k/QX5/FIRMA1/SRC.DAT"));
    EXPECT_FALSE(has("k/QX5/FIRMA1/DST.DAT.QXEMPFANG"));
    // One status line per 100000 bytes: only the largest file writes one.
    // The threads change the list by copy: the current row is read by name.
    EXPECT_EQ(lang::eval("XP_SocketServer:aListeSocketZugriffe[1][5]").text(), size == 102000 ? "102000 kopiert !" : "");
  }
  net::closeSocket(c);
  net::closeSocket(s);
}

TEST_F(Transfer, ABrokenTransferLeavesTheOldTargetWhole) {
  auto [c, s] = pair();
  write("k/QX5/FIRMA1/DST.DAT", "old content");
  std::string error;
  bool result = true;
  std::thread server([&, s = s] {
    // 9000 bytes are announced but only 3000 will arrive, so the size check has to reject the
    // file.
    result = QxSocket_CopyGet("K:\\QX5\\FIRMA1\\DST.DAT", 9000, "", s, error);
  });
  Value ready;
  ASSERT_TRUE(QxSocket_Get(ready, c, nullptr, Value(), 10));
  EXPECT_EQ(ready.text(), "0");
  ASSERT_TRUE(QxSocket_Send("SATZCOPY", Value(std::string(3000, 'n')), c));
  // The peer stops with ENDE in the middle: the receiver answers with what it
  // got and keeps the old target.
  Value check;
  // ENDE is neither SATZCOPY nor ENDCOPY, so it ends the receiving loop without being an error of
  // the connection; the answer is still due.
  ASSERT_TRUE(QxSocket_Send("ENDE", Value(""), c, "CHECKCOPY", &check));
  server.join();
  // True although nothing was placed: without a beforeCheck the result reports only that the
  // answer was sent.
  EXPECT_TRUE(result);
  EXPECT_EQ(check.text(), "        -1");
  EXPECT_EQ(read("k/QX5/FIRMA1/DST.DAT"), "old content");
  EXPECT_FALSE(has("k/QX5/FIRMA1/DST.DAT.QXEMPFANG"));

  // A peer that vanishes mid-file: the same, once the idle time-out has
  // passed (on a clock that runs at once).
  lang::VirtualClock fast(36000, lang::julianFromYmd(2026, 12, 29));
  fast.setAutoAdvance(true);
  lang::setClock(&fast);
  std::thread server2([&, s = s] { result = QxSocket_CopyGet("K:\\QX5\\FIRMA1\\DST.DAT", 9000, "", s, error); });
  ASSERT_TRUE(QxSocket_Get(ready, c, nullptr, Value(), 10));
  ASSERT_TRUE(QxSocket_Send("SATZCOPY", Value(std::string(3000, 'n')), c));
  // Ends the traffic in both directions but keeps the descriptor, which is closed at the end of
  // the test.
  net::shutdownBoth(c);
  server2.join();
  // The clock may be taken back only after the join, since the receiving thread uses it until
  // then, and it must happen before the local object goes out of scope.
  lang::setClock(nullptr);
  // Here the read itself failed, so the receiver gives up without sending a CHECKCOPY, unlike in
  // the first half.
  EXPECT_FALSE(result);
  EXPECT_EQ(read("k/QX5/FIRMA1/DST.DAT"), "old content");
  EXPECT_FALSE(has("k/QX5/FIRMA1/DST.DAT.QXEMPFANG"));
  net::closeSocket(c);
}

TEST_F(Transfer, ZippedReceiveReplacesTheTargetOrKeepsTheOldOne) {
  auto [c, s] = pair();
  write("c/QX5/TEMP/OUT/KUNDE.DBF", bytes(50000));
  write("k/QX5/FIRMA1/KUNDE.DBF", "old");
  // The archive is named without an extension, yet the file sent below is KUNDE.ZIP: the zip step
  // adds it.
  ASSERT_TRUE(QxZipFile("C:\\QX5\\TEMP\\OUT\\KUNDE.DBF", "C:\\QX5\\TEMP\\KUNDE"));
  // The order of the rounds matters: the 50000 bytes unpacked in the first are the previous
  // version that the second must keep.
  for (bool emptyArchive : {false, true}) {
    SCOPED_TRACE(emptyArchive);
    if (emptyArchive) {
      // The archive now holds a KUNDE.DBF of 0 bytes, which the receiver treats as no usable
      // target. It restores the old file and reports -1, so both ends return false.
      write("c/QX5/TEMP/OUT/KUNDE.DBF", "");
      ASSERT_TRUE(QxZipFile("C:\\QX5\\TEMP\\OUT\\KUNDE.DBF", "C:\\QX5\\TEMP\\KUNDE"));
    }
    bool result = false;
    std::thread server([&, s = s] {
      Value announcement;
      if (!QxSocket_Get(announcement, s, nullptr, Value(), 10)) return;
      std::string error;
      result = QxSocket_CopyGetZip(announcement.text(), s, error);
    });
    std::string error;
    // The receiver unpacks before it answers the size, so a sender whose
    // archive gave no file hears of it.
    EXPECT_EQ(QxSocket_Copy("C:\\QX5\\TEMP\\KUNDE.ZIP", "K:\\QX5\\FIRMA1\\KUNDE.DBF", c, error, Value(), "/FZIP=ON"),
              !emptyArchive);
    server.join();
    EXPECT_EQ(result, !emptyArchive);
    if (!emptyArchive) EXPECT_EQ(sha("k/QX5/FIRMA1/KUNDE.DBF"), sha("c/QX5/TEMP/OUT/KUNDE.DBF"));
    else EXPECT_EQ(read("k/QX5/FIRMA1/KUNDE.DBF").size(), 50000u);  // the previous version stays
    // The backup must be gone in both rounds, erased after success and renamed back after failure.
    EXPECT_FALSE(has("k/QX5/FIRMA1/KUNDE.DBFSIC"));
  }
  net::closeSocket(c);
  net::closeSocket(s);
}

TEST_F(Transfer, FileIdentifierAndUnzipList) {
  // The parts are KUNDEDBF, 0000001234, 123005 and 29122026.
  EXPECT_EQ(fileIdentifier("K:\\QX5\\FIRMA1\\KUNDE.DBF", 1234, "12:30:05", "29.12.2026"),
            "KUNDEDBF000000123412300529122026");
  write("c/QX5/TEMP/OUT/A.TXT", "a");
  write("c/QX5/TEMP/OUT/B.TXT", "b");
  ASSERT_TRUE(QxZipFile("C:\\QX5\\TEMP\\OUT\\*.TXT", "C:\\QX5\\TEMP\\AB"));
  // The returned list names the whole content of the archive, while the mask decides only what is
  // written: B.TXT is listed but not unpacked.
  EXPECT_EQ(QxUnzipFile("C:\\QX5\\TEMP\\AB.ZIP", "K:\\QX5\\FIRMA1", "A.*"),
            (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_TRUE(has("k/QX5/FIRMA1/A.TXT"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/B.TXT"));
}

TEST(PruefTimeTest, ToleranceAndOrder) {
  struct Case {
    const char* t1;
    const char* t2;
    // The flags belong to PruefTime and PruefTime2 in that order. The pair with one second either
    // way shows the difference: the first ignores direction, the second accepts only a later or
    // equal t1.
    bool pruef, pruef2;
  } cases[] = {{"12:00:00", "12:00:09", true, false}, {"12:00:00", "12:00:10", false, false},
               {"23:59:58", "00:00:01", false, true}, {"12:00:00", "", true, true},
               {"12:00:01", "12:00:00", true, true},  {"12:00:00", "12:00:01", true, false},
               {"12:00:00", "12:00:00", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(PruefTime(c.t1, c.t2), c.pruef) << c.t1 << " " << c.t2;
    EXPECT_EQ(PruefTime2(c.t1, c.t2), c.pruef2) << c.t1 << " " << c.t2;
  }
  // The same function reached by name from an expression, which also covers its registration.
  EXPECT_TRUE(lang::eval("PruefTime('12:00:00', '12:00:09')").logical());
}

}  // namespace
}  // namespace qx::socket
