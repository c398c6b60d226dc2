// The mail gateway: a send pass over 1,000 mail requests delivered to a
// real SMTP server on loopback (python3-aiosmtpd), with the pauses after
// each mail set to 0 and the waits of the file checks passing at once on a
// virtual clock; and 1,000,000 calls each of the text functions of
// received mail.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/email/testserver/mail_testutil.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/dates.h"
#include "platform/lang/thread.h"
#include "platform/table/workarea.h"

namespace {

using qx::Value;
namespace em = qx::monitor::email;

struct Server : qx::monitor::email::test::LoopbackServer {
  explicit Server(const std::string& folder) : LoopbackServer("smtp_recorder.py", {erstellt(folder)}) {}
  static std::string erstellt(const std::string& folder) {
    std::filesystem::create_directories(folder);
    return folder;
  }
};

void BM_SendPass1000(benchmark::State& state) {
  qx::benchutil::TempDir dir{"qxmail_bench"};
  ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
  qx::lang::VirtualClock clock{8 * 3600.0, qx::lang::julianFromYmd(2026, 12, 16)};
  clock.setAutoAdvance(true);
  qx::lang::setClock(&clock);
  for (auto [n, v] : {std::pair{"cQXLaufwerk", "K:"}, {"cQXHauptVerzeichnis", "\\QX5\\"}, {"cQXFirma", "FIRMA1"},
                      {"cQXVerzeichnis", "\\QX5\\FIRMA1\\"}, {"cQXTemp", "K:\\QX5\\TEMP\\"}, {"cp_datum", "16.12.2026"},
                      {"CP_START", ""}})
    qx::setPublic(n, Value(v));
  for (const char* d : {"/QX5/EMAIL/OUT", "/QX5/EMAIL/MSG", "/QX5/EMAIL/LOG", "/QX5/TEMP"})
    std::filesystem::create_directories(dir.native() + d);
  Server server(dir.native() + "/smtp");
  em::versandPauseWert() = 0;
  Value mon = qx::monitor::newMonitor();
  qx::setPublic("oQxMonitor", mon);
  qx::monitor::set(mon, "aUserDBI",
                   qx::INIRead("[EMAIL]\r\nEMAIL-SEND-ANZ = 5000\r\n[ADMIN]\r\n[DEMO]\r\nSMTPSERVERNAME = \"127.0.0.1\"\r\n"
                               "SMTPPORT = " + std::to_string(server.port()) + "\r\n"));
  const Value o = em::neuesEmail("DEMO", "", 1);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 1000; ++i) {
      const std::string base = dir.native() + "/QX5/EMAIL/OUT/R" + std::to_string(i);
      std::ofstream(base + ".TXT") << "Rechnung " << i << "\r\n";
      std::ofstream(base + ".INI") << "[EMAIL]\r\nSENDER = \"b@demo.example\"\r\nEMPFAENGER = \"k" << i
                                   << "@example.org\"\r\nBETREFF = \"Rechnung " << i << "\"\r\n";
    }
    state.ResumeTiming();
    em::sendeEmails(o, "*.INI", "", false);
  }
  state.counters["left"] = static_cast<double>(std::distance(
      std::filesystem::directory_iterator(dir.native() + "/QX5/EMAIL/OUT"), std::filesystem::directory_iterator()));
  qx::setPublic("oQxMonitor", Value());
  qx::lang::setClock(nullptr);
}
BENCHMARK(BM_SendPass1000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TextFunctions1M(benchmark::State& state) {
  const std::string names[] = {"Rechnung Nr. 12 (Kopie).pdf", "Gr\xfc\xdf" "e an alle.docx", "scan_0001.TIF"};
  const std::string headers[] = {"=?ISO-8859-1?Q?Gr=FC=DFe_aus_K=F6ln?=", "Re: =?iso-8859-15?B?R3L832U=?= und mehr",
                                 "ohne Kodierung"};
  const std::string adressen[] = {"Anna Muster <anna.muster@example.org>", "(x) a.b@c.de [y]", "kein Adresse"};
  std::size_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      const int k = i % 3;
      switch (state.range(0)) {
        case 0: n += em::QxInet_OhneSonderZeichen(names[k], 100).size(); break;
        case 1: n += em::QxFromQp(headers[k]).size(); break;
        default: n += em::ExtrEmailAdr(adressen[k]).size(); break;
      }
    }
  }
  benchmark::DoNotOptimize(n);
  state.SetLabel(state.range(0) == 0 ? "QxInet_OhneSonderZeichen" : state.range(0) == 1 ? "QxFromQp" : "ExtrEmailAdr");
}
BENCHMARK(BM_TextFunctions1M)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
