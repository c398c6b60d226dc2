// The socket frame on loopback: one request and its reply (a frame each
// way, as a FUNCT call and its answer travel), and a plain file copy of
// 100 MB in 3000-byte blocks through both ends of the transfer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>

#include "basics/function/socket/frame.h"
#include "basics/function/socket/transfer.h"
#include "bench/bench_util.h"
#include "platform/lang/value.h"
#include "platform/net/tcp.h"

namespace {

using qx::lang::Value;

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
    std::thread server([&] {
      Value announcement;
      if (!qx::socket::QxSocket_Get(announcement, p.server, nullptr, Value(), 30)) return;
      std::string error;
      received = qx::socket::QxSocket_CopyGet(target, kSize, "", p.server, error);
    });
    std::string error;
    const bool sent = qx::socket::QxSocket_Copy(dir.windows() + "\\SRC.DAT", target, p.client, error);
    server.join();
    if (!sent || !received) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

BENCHMARK(BM_FrameRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
