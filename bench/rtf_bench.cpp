// Loading and saving a rich-text file of about 1 MB: reading the file and
// the RTF into the document model, and writing the model as RTF to a file.
// The document is a letter-like text: paragraphs with bold, italic and
// underlined words, umlauts (hex escapes), centred and bulleted paragraphs.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
