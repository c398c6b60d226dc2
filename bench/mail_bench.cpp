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
#include "monitor/email/eingang.h"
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
  if (server.port() == 0) {
    state.SkipWithError("the loopback SMTP server did not start (python3-aiosmtpd)");
    qx::lang::setClock(nullptr);
    return;
  }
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
  const auto zahl = [](const std::string& d, const char* endung) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(d)) n += e.path().extension() == endung;
    return n;
  };
  const std::size_t left = zahl(dir.native() + "/QX5/EMAIL/OUT", ".INI"), sent = zahl(dir.native() + "/smtp", ".eml");
  state.counters["left"] = static_cast<double>(left);
  state.counters["sent"] = static_cast<double>(sent);
  qx::setPublic("oQxMonitor", Value());
  qx::lang::setClock(nullptr);
  // a pass that delivered nothing has no time to report
  if (left != 0 || sent != 1000 * static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("the pass did not deliver every mail to the server");
}
BENCHMARK(BM_SendPass1000)->Unit(benchmark::kSecond)->Iterations(1);

// The shared set-up of the fetch benches: drive K:, the publics, a clock.
struct Eingang {
  qx::benchutil::TempDir dir{"qxmail_fetch_bench"};
  qx::lang::VirtualClock clock{8 * 3600.0, qx::lang::julianFromYmd(2026, 12, 16)};
  Eingang() {
    ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
    clock.setAutoAdvance(true);
    qx::lang::setClock(&clock);
    for (auto [n, v] : {std::pair{"cQXLaufwerk", "K:"}, {"cQXHauptVerzeichnis", "\\QX5\\"}, {"cQXFirma", "FIRMA1"},
                        {"cQXVerzeichnis", "\\QX5\\FIRMA1\\"}, {"cQXTemp", "K:\\QX5\\TEMP\\"},
                        {"cp_datum", "16.12.2026"}, {"CP_START", ""}})
      qx::setPublic(n, Value(v));
    for (const char* d : {"/QX5/EMAIL/IN", "/QX5/EMAIL/OUT", "/QX5/EMAIL/MSG", "/QX5/EMAIL/LOG", "/QX5/TEMP", "/pop"})
      std::filesystem::create_directories(dir.native() + d);
  }
  ~Eingang() {
    qx::table::closeAll();
    qx::setPublic("oQxMonitor", Value());
    qx::lang::setClock(nullptr);
  }
};

// 10,000 messages on the server, all fetched before: one run lists them
// and seeks each id in the id table of 10,000 records.
void BM_Selection10000(benchmark::State& state) {
  Eingang e;
  for (int i = 0; i < 10000; ++i)
    std::ofstream(e.dir.native() + "/pop/u" + std::to_string(100000 + i) + ".eml") << "Subject: x\r\n\r\nx\r\n";
  qx::table::WorkArea* id = em::idTabelleOeffnen("K:\\QX5\\EMAIL\\ID_POST");
  for (int i = 0; i < 10000; ++i) em::mailErfassen(*id, "u" + std::to_string(100000 + i), i + 1);
  qx::table::closeAll();
  qx::monitor::email::test::LoopbackServer pop("pop3_server.py", {e.dir.native() + "/pop", "anna", "geheim"});
  Value mon = qx::monitor::newMonitor();
  qx::setPublic("oQxMonitor", mon);
  qx::monitor::set(mon, "aUserDBI",
                   qx::INIRead("[EMAIL]\r\n[ADMIN]\r\n[POST]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " +
                               std::to_string(pop.port()) + "\r\nUSER = \"anna\"\r\nPASSWORD = \"geheim\"\r\n"
                               "POP3-TLS = \"AUS\"\r\n"));  // the loopback server speaks plain POP3
  const Value o = em::neuesEmail("POST", "", 1);
  for (auto _ : state) em::holeEmails_(o, false);
  state.SetLabel(qx::monitor::email::text(o, "cTextKonto"));
}
BENCHMARK(BM_Selection10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One mail of about 10 MB with 20 Base64 attachments parsed and walked
// into its side files.
void BM_Decode10MB(benchmark::State& state) {
  Eingang e;
  std::string raw = "From: a@example.org\r\nTo: b@example.org\r\nSubject: gross\r\nMIME-Version: 1.0\r\n"
                    "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\nText\r\n";
  const std::string teil = qx::monitor::email::mime::toBase64(std::string(375000, 'x'));
  std::string zeilen;
  for (std::size_t i = 0; i < teil.size(); i += 76) zeilen += teil.substr(i, 76) + "\r\n";
  for (int i = 0; i < 20; ++i)
    raw += "--B\r\nContent-Type: application/octet-stream; name=\"A" + std::to_string(i) +
           ".BIN\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"A" +
           std::to_string(i) + ".BIN\"\r\n\r\n" + zeilen;
  raw += "--B--\r\n";
  std::size_t dateien = 0;
  for (auto _ : state) {
    const auto msg = qx::monitor::email::mime::lesen(raw);
    em::EmpfangeneMail m;
    std::vector<std::pair<std::string, std::string>> bilder;
    em::getMimeContent(m, msg.teile, "K:\\QX5\\EMAIL\\IN\\", em::mailStamm("K:\\QX5\\EMAIL\\IN\\"), bilder);
    dateien = m.anhaenge.size();
  }
  state.counters["MB"] = static_cast<double>(raw.size()) / 1e6;
  state.counters["files"] = static_cast<double>(dateien);
}
BENCHMARK(BM_Decode10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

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
