// The monitor's socket client against a socket server of this process on
// loopback: 10,000 FUNCT requests in one request list (one connection), a
// 100 MB file to the server and back, and a 99,999-row array in the long
// form of the frame, encoded and read back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "bench/bench_util.h"
#include "monitor/socket/klient.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
namespace ms = qx::monitor::socket;

int startServer(const std::string& ini) {
  qx::lang::declarePublic("aINIFirma", qx::INIRead("[SOCKET]\r\nPORT=0\r\nSTART-NACHWEIS=\"OFF\"\r\n" + ini));
  qx::lang::declarePublic("cp_sbnr", Value("007"));
  qx::lang::declarePublic("cp_sbname", Value("Bench"));
  qx::lang::declarePublic("XP_SocketServer", qx::socket::newQxSocket());
  qx::lang::eval("XP_SocketServer:ServerStart()");
  for (int i = 0; i < 500; ++i) {
    const int port = static_cast<int>(qx::lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
    if (port > 0) return port;
    qx::lang::sleepHundredths(1);
  }
  return 0;
}

void stopServer() {
  qx::lang::eval("XP_SocketServer:oServerThread:stop()");
  qx::lang::declarePublic("XP_SocketServer", Value());
}

// A monitor client object pointed at the server.
Value client(int port) {
  const Value c = ms::neuerClient(1, 1);
  qx::lang::objectSet(c, "cServerName", Value("127.0.0.1"));
  qx::lang::objectSet(c, "nPort", Value(port));
  qx::lang::objectSet(c, "deaktiv", Value(false));
  qx::lang::objectSet(c, "nVerbindungsversuche", Value(1));
  return c;
}

void BM_Monitor10000FunctOneConnection(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxmofunct");
  const int port = startServer("PFAD-WURZELN=\"" + dir.windows() + "\"\r\n");
  const Value c = client(port);
  Value liste = Value::newArray();
  for (int i = 0; i < 10000; ++i)
    liste.arr().items.push_back(Value::array({Value("FUNCT"), Value("Socket_Pruef(1)")}));
  for (auto _ : state) {
    Value ret;
    if (!ms::QxMoSocket_Befehl(*ms::alsClient(c), liste, 0, ret) || ret.arr().items.size() != 10001) {
      const std::string t = "the list failed after " + std::to_string(ret.arr().items.size() - 1) + " requests: " +
                            qx::lang::objectGet(c, "cFehlerText").text();
      state.SkipWithError(t.c_str());
    }
  }
  stopServer();
}

void BM_Monitor100MBEachWay(benchmark::State& state) {
  constexpr std::size_t kSize = 100u * 1024 * 1024;
  qx::benchutil::TempDir dir("qxmosock");
  {
    std::ofstream f(dir.native() + "/SRC.DAT", std::ios::binary);
    std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < kSize / block.size(); ++i) f << block;
  }
  const int port = startServer("PFAD-WURZELN=\"" + dir.windows() + "\"\r\n");
  const Value c = client(port);
  const std::string w = dir.windows();
  const Value liste = Value::array(
      {Value::array({Value("COPY"), Value(w + "\\SRC.DAT"), Value(w + "\\SERVER.DAT")}),
       Value::array({Value("COPYFROM"), Value(w + "\\SERVER.DAT"), Value(w + "\\BACK.DAT")})});
  for (auto _ : state) {
    Value ret;
    if (!ms::QxMoSocket_Befehl(*ms::alsClient(c), liste, 0, ret)) state.SkipWithError("the copies failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize * 2);
  stopServer();
}

void BM_LongArray99999Rows(benchmark::State& state) {
  Value rows = Value::newArray();
  // 99,999 rows: the most the five-digit count of the long form carries.
  for (int i = 0; i < 99999; ++i)
    rows.arr().items.push_back(Value::array({Value(i), Value("ARTIKEL " + std::to_string(i)), Value(i * 0.5)}));
  for (auto _ : state) {
    const qx::socket::Encoded e = qx::socket::encodeValue(rows);
    const Value back = qx::socket::decodePayload("Qx5Win/ST=Ret/LG=0000000/TYPE=A", e.payload);
    if (!e.error.empty() || !back.isArray() || back.arr().items.size() != 99999) state.SkipWithError("not the rows");
  }
}

// A folder fetch of 10,000 files that are all up to date here already: the
// server's listing and the comparison of each file, nothing travels.
void BM_MonitorFolderFetch10000Unchanged(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxmodir");
  std::filesystem::create_directories(dir.native() + "/SERVER/D");
  for (int i = 0; i < 10000; ++i) std::ofstream(dir.native() + "/SERVER/D/F" + std::to_string(i) + ".DAT") << i;
  std::filesystem::copy(dir.native() + "/SERVER", dir.native() + "/HIER", std::filesystem::copy_options::recursive);
  for (const auto& e : std::filesystem::directory_iterator(dir.native() + "/SERVER/D"))
    std::filesystem::last_write_time(dir.native() + "/HIER/D/" + e.path().filename().string(),
                                     std::filesystem::last_write_time(e.path()));
  const int port = startServer("PFAD-WURZELN=\"" + dir.windows() + "\"\r\n");
  const Value c = client(port);
  const std::string w = dir.windows();
  for (auto _ : state) {
    const std::string log = ms::QxMoSocket_DateiCopyFrom(*ms::alsClient(c), Value("D\\*.DAT"), w + "\\SERVER\\",
                                                         w + "\\HIER\\", "", "", "", false, "");
    if (log.find("ok 0 von 10000 kopiert") == std::string::npos) state.SkipWithError("the fetch failed or fetched");
  }
  stopServer();
}

BENCHMARK(BM_Monitor10000FunctOneConnection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Monitor100MBEachWay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MonitorFolderFetch10000Unchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongArray99999Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
