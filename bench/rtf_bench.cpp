// Loading and saving a rich-text file of about 1 MB: reading the file and
// the RTF into the document model, and writing the model as RTF to a file.
// The document is a letter-like text: paragraphs with bold, italic and
// underlined words, umlauts (hex escapes), centred and bulleted paragraphs.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "platform/text/rtf.h"

namespace {

using namespace qx::text;
using qx::os::CodePage;

Document sampleDocument(std::size_t bytes) {
  Document d;
  d.paragraphs.clear();
  CharFormat plain, bold, italic, under;
  bold.bold = true;
  italic.italic = true;
  under.underline = true;
  under.font = "Courier New";
  std::size_t size = 0;
  for (int i = 0; size < bytes; ++i) {
    Paragraph p;
    p.align = i % 7 == 0 ? kCentre : kLeft;
    p.bullet = i % 5 == 0;
    p.runs = {{"Sehr geehrte Damen und Herren, die Buchung Nr. " + std::to_string(i) + " wurde ", plain},
              {"gepr\x81" "ft", bold},
              {" und f\x81r das Gesch\x84" "ftsjahr ", plain},
              {"\x81" "bernommen", italic},
              {"; der Betrag von 1.234,56 EUR ist ", plain},
              {"f\x84llig", under},
              {" zum Monatsende.\tMit freundlichen Gr\x81\xE1" "en", plain}};
    for (const Run& r : p.runs) size += r.text.size() + 8;
    d.paragraphs.push_back(std::move(p));
  }
  return d;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void BM_RtfLoad1MB(benchmark::State& state) {
  qx::benchutil::TempDir dir("rtfbench");
  std::string path = dir.native() + "/brief.rtf";
  std::string rtf = writeRtf(sampleDocument(1 << 20), CodePage::Cp850);
  std::ofstream(path, std::ios::binary) << rtf;
  for (auto _ : state) {
    ReadResult r = readRtf(readFile(path), CodePage::Cp850);
    if (!r.error.empty()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.doc.paragraphs.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
  state.counters["file_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_RtfLoad1MB)->Unit(benchmark::kMillisecond);

void BM_RtfSave1MB(benchmark::State& state) {
  qx::benchutil::TempDir dir("rtfbench");
  std::string path = dir.native() + "/brief.rtf";
  Document doc = sampleDocument(1 << 20);
  std::size_t written = 0;
  for (auto _ : state) {
    std::string rtf = writeRtf(doc, CodePage::Cp850);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << rtf;
    written = rtf.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
  state.counters["file_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_RtfSave1MB)->Unit(benchmark::kMillisecond);

// A large file (50 MB) read in a child process of its own, whose peak
// resident size the read raises: the letter of the benchmarks above, and a
// file of tiny runs (a plain and a bold letter every nine bytes, the worst
// shape for the model: one Run per 4.5 bytes).  Counters: peak_mb (what the
// read added at its peak), document_mb (the runs of the model, without their
// heap texts), per_file_byte (peak per byte of the file).
struct Peak {
  double seconds = 0;
  long kb = -1;
  long runs = 0;
};

Peak readInChild(const std::string& rtf) {
  Peak p;
  int fds[2];
  if (::pipe(fds) != 0) return p;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    Peak c;
    std::size_t runs = 0;
    c.seconds = qx::benchutil::secondsOf([&] {
      ReadResult r = readRtf(rtf, CodePage::Cp850);
      for (const Paragraph& para : r.doc.paragraphs) runs += para.runs.size();
    });
    ::getrusage(RUSAGE_SELF, &after);
    c.kb = after.ru_maxrss - before.ru_maxrss;
    c.runs = static_cast<long>(runs);
    if (::write(fds[1], &c, sizeof c) != sizeof c) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  if (::read(fds[0], &p, sizeof p) != sizeof p) p.kb = -1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return p;
}

void rtfLarge(benchmark::State& state, const std::string& rtf) {
  Peak p;
  for (auto _ : state) {
    p = readInChild(rtf);
    if (p.kb < 0) return state.SkipWithError("the reading child failed");
    state.SetIterationTime(p.seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
  state.counters["file_mb"] = static_cast<double>(rtf.size()) / (1 << 20);
  state.counters["peak_mb"] = static_cast<double>(p.kb) / 1024;
  state.counters["document_mb"] = static_cast<double>(p.runs) * sizeof(Run) / (1 << 20);
  state.counters["per_file_byte"] = static_cast<double>(p.kb) * 1024 / static_cast<double>(rtf.size());
}

void BM_RtfLoad50MBLetter(benchmark::State& state) {
  rtfLarge(state, writeRtf(sampleDocument(50u << 20), CodePage::Cp850));
}
BENCHMARK(BM_RtfLoad50MBLetter)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RtfLoad50MBTinyRuns(benchmark::State& state) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
  while (rtf.size() < (50u << 20)) rtf += "a\\b b\\b0 ";
  rtf += "}";
  rtfLarge(state, rtf);
}
BENCHMARK(BM_RtfLoad50MBTinyRuns)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
