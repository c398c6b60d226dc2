// The socket frame on loopback: one request and its reply (a frame each
// way, as a FUNCT call and its answer travel), a plain file copy of 100 MB
// in 3000-byte blocks through both ends of the transfer, and the real
// server: FUNCT round trips through its request handler, and 50 clients of
// 100 calls each at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include "basics/function/ini/ini.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/gepackt.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/transfer.h"
#include "bench/bench_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace {

using qx::lang::Value;

// Both ends of one loopback connection, held by a single thread. Port 0 lets the system choose a
// free port, so localPort has to read it back before the client can connect. The connect comes
// before the accept: the system completes it into the listener's queue, so neither call waits for
// a second thread.
struct Pair {
  int listen = -1, client = -1, server = -1;
  Pair() {
    int e = 0;
    listen = qx::net::listenTcp("", 0, e);
    client = qx::net::connectTcp("127.0.0.1", qx::net::localPort(listen), e);
    server = qx::net::acceptTcp(listen, e);
  }
  ~Pair() {
    qx::net::closeSocket(client);
    qx::net::closeSocket(server);
    qx::net::closeSocket(listen);
  }
};

// Times one frame out and one frame back, with a second thread answering on the server end. The
// echo loop ends on the text "stop" or on a failed read.
void BM_FrameRoundTrip(benchmark::State& state) {
  Pair p;
  std::thread echo([&] {
    Value request;
    std::string header;
    while (qx::socket::QxSocket_Get(request, p.server, &header, Value(), 30)) {
      if (request.isText() && request.text() == "stop") break;
      qx::socket::QxSocket_Send("Ret", Value("ok"), p.server);
    }
  });
  Value reply;
  for (auto _ : state) {
    if (!qx::socket::QxSocket_Send("FUNCT", Value("Socket_Pruef(.t.)"), p.client, "Ret", &reply))
      state.SkipWithError("no reply");
  }
  // Sent without a reply variable, since the echo thread leaves its loop before answering "stop".
  // The join must finish before p goes out of scope and closes the socket the thread reads from.
  qx::socket::QxSocket_Send("FUNCT", Value("stop"), p.client);
  echo.join();
}

void BM_Copy100MB(benchmark::State& state) {
  constexpr std::size_t kSize = 100u * 1024 * 1024;
  qx::benchutil::TempDir dir("qxsock");
  {
    std::ofstream f(dir.native() + "/SRC.DAT", std::ios::binary);
    std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < kSize / block.size(); ++i) f << block;
  }
  Pair p;
  const std::string target = dir.windows() + "\\DST.DAT";
  for (auto _ : state) {
    bool received = false;
    // The receiver needs its own thread because both ends of the transfer run in this process. It
    // takes the announcing frame off the socket first, and only then does CopyGet read the file
    // data that follows.
    std::thread server([&] {
      Value announcement;
      if (!qx::socket::QxSocket_Get(announcement, p.server, nullptr, Value(), 30)) return;
      std::string error;
      received = qx::socket::QxSocket_CopyGet(target, kSize, "", p.server, error);
    });
    std::string error;
    const bool sent = qx::socket::QxSocket_Copy(dir.windows() + "\\SRC.DAT", target, p.client, error);
    // The join also makes received readable here: the other thread writes it without a lock.
    server.join();
    if (!sent || !received) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

// A server of this process listening on a free loopback port.
int startServer(bool ownIni = true) {
  // With ownIni false the caller must have declared aINIFirma already, as the directory benchmark
  // does to add its path root.
  if (ownIni) qx::lang::declarePublic("aINIFirma", qx::INIRead("[SOCKET]\r\nPORT=0\r\n"));
  qx::lang::declarePublic("cp_sbnr", Value("007"));
  qx::lang::declarePublic("cp_sbname", Value("Bench"));
  qx::lang::declarePublic("XP_SocketServer", qx::socket::newQxSocket());
  qx::lang::eval("XP_SocketServer:ServerStart()");
  // Polls for the port the server thread reports, up to 500 waits of a hundredth of a second,
  // about 5 seconds. A result of 0 means no port appeared, and callers test for it.
  for (int i = 0; i < 500; ++i) {
    const int port = static_cast<int>(qx::lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
    if (port > 0) return port;
    qx::lang::sleepHundredths(1);
  }
  return 0;
}

void stopServer() {
  // The stop goes through the public variable, so it must run before that variable is emptied.
  qx::lang::eval("XP_SocketServer:oServerThread:stop()");
  qx::lang::declarePublic("XP_SocketServer", Value());
}

// One connection logged on; -1 when it failed.
int logOn(int port) {
  int e = 0;
  const int s = qx::net::connectTcp("127.0.0.1", port, e);
  if (s <= 0 || !qx::socket::QxSocket_Send("START", Value(qx::socket::anmeldeText()), s)) return -1;
  return s;
}

void logOff(int s) {
  qx::socket::QxSocket_Send("ENDE", Value(""), s);
  qx::net::closeSocket(s);
}

void BM_FunctThroughServer(benchmark::State& state) {
  const int port = startServer();
  const int s = port > 0 ? logOn(port) : -1;
  Value reply;
  for (auto _ : state) {
    // The argument .t. is expected back as a logical, so a reply of another type counts as a
    // failure too.
    if (s < 0 || !qx::socket::QxSocket_Send("FUNCT", Value("Socket_Pruef(.t.)"), s, "Ret", &reply) ||
        !reply.isLogical())
      state.SkipWithError("no reply");
  }
  if (s > 0) logOff(s);
  stopServer();
}

void BM_50Clients100Calls(benchmark::State& state) {
  const int port = startServer();
  for (auto _ : state) {
    // Atomic because all 50 client threads add to it. A client that could not log on adds 100, one
    // for each call it skips. Thread start, logon and logoff lie inside the timed loop, along with
    // the 5,000 calls.
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 50; ++c)
      clients.emplace_back([&] {
        const int s = logOn(port);
        Value reply;
        for (int i = 0; i < 100; ++i)
          if (s < 0 || !qx::socket::QxSocket_Send("FUNCT", Value("Socket_Pruef(1)"), s, "Ret", &reply)) ++failures;
        if (s > 0) logOff(s);
      });
    for (auto& t : clients) t.join();
    if (failures > 0) state.SkipWithError("calls failed");
  }
  stopServer();
}

// A packed directory fetch of 1,000 files that are all up to date here
// already: the server's listing and the comparison of each file, nothing
// travels.
void BM_DirCopyFromZip1000Unchanged(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxsockdir");
  std::filesystem::create_directories(dir.native() + "/SERVER/D");
  // Each file holds its own number as text, so F7.DAT contains "7" and sizes run from 1 to 3
  // bytes.
  for (int i = 0; i < 1000; ++i) std::ofstream(dir.native() + "/SERVER/D/F" + std::to_string(i) + ".DAT") << i;
  // The copies here with the server's times, as an earlier fetch left them.
  std::filesystem::copy(dir.native() + "/SERVER", dir.native() + "/HIER", std::filesystem::copy_options::recursive);
  // A recursive copy does not carry the modification times over, so they are set file by file;
  // otherwise the copies could differ from the server's files and be fetched.
  for (const auto& e : std::filesystem::directory_iterator(dir.native() + "/SERVER/D"))
    std::filesystem::last_write_time(dir.native() + "/HIER/D/" + e.path().filename().string(),
                                     std::filesystem::last_write_time(e.path()));
  qx::lang::declarePublic("aINIFirma", qx::INIRead("[SOCKET]\r\nPORT=0\r\nPFAD-WURZELN=\"" + dir.windows() + "\"\r\n"));
  const int port = startServer(false);
  const int s = port > 0 ? logOn(port) : -1;
  for (auto _ : state) {
    const Value r = s < 0 ? Value() : qx::socket::QxSocket_CopyZipFromServerDir(
                                          Value("D\\*.DAT"), dir.windows() + "\\SERVER\\",
                                          dir.windows() + "\\HIER\\", s, "");
    // Accepts only "ok" with 1000 files and 0 fetched, so a run that transferred anything is not
    // reported as an unchanged one.
    if (!r.isArray() || r.arr().items[0].text() != "ok" || r.arr().items[1].text() != "1000" ||
        r.arr().items[2].text() != "0")
      state.SkipWithError("the fetch failed or fetched files");
  }
  if (s > 0) logOff(s);
  stopServer();
}

BENCHMARK(BM_DirCopyFromZip1000Unchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctThroughServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_50Clients100Calls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FrameRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
