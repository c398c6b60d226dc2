// Packing and unpacking a 100 MB file with the zip functions of the file
// transports, beside zlib's own deflate of the same bytes at the same level
// (the lower bound: the archive adds its container and a CRC).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basics/function/zip/filezip.h"
#include "bench/bench_util.h"

namespace {

// 104,857,600 bytes, which fits zlib's 32-bit uInt, so the whole text can be given to deflate as
// one input.
constexpr std::size_t kSize = 100u * 1024 * 1024;

// Text-like bytes that deflate to about a third, as tables and lists do.
const std::string& content() {
  static const std::string c = [] {
    std::string s;
    s.reserve(kSize);
    // A fixed start value and unsigned arithmetic that wraps at 2^32 yield the same bytes in every
    // run, which keeps results comparable.
    std::uint32_t x = 12345;
    while (s.size() < kSize) {
      x = x * 1103515245u + 12345u;
      s += "KUNDE " + std::to_string(x % 100000) + " Musterstrasse " + std::to_string((x >> 8) % 999) + "\r\n";
    }
    // The last append may pass kSize; cutting back makes the length exact, as the byte rates
    // assume, even if the final line is broken.
    s.resize(kSize);
    return s;
  }();
  return c;
}

struct Files {
  qx::benchutil::TempDir dir{"qxzip"};
  Files() {
    std::filesystem::create_directories(dir.native() + "/OUT");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything packs it.
    std::ofstream(dir.native() + "/DATA.DBF", std::ios::binary) << content();
  }
};

Files& files() {
  static Files f;
  return f;
}

void BM_FileZip(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    // The target is named without an extension; the unpacking benchmark reads it as PACK.ZIP.
    std::string r = qx::FileZip(f.dir.windows() + "\\DATA.DBF", f.dir.windows() + "\\OUT\\PACK");
    if (r != "OK") state.SkipWithError(r.c_str());
  }
  // Counts unpacked bytes, as the other 100 MB benchmarks do, so their rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_ZlibDeflate(benchmark::State& state) {
  const std::string& c = content();
  // One buffer of a little over 1 MB, overwritten in each round, since the packed output is not
  // kept.
  std::vector<unsigned char> out(compressBound(1 << 20));
  for (auto _ : state) {
    z_stream z{};
    // Negative window bits (-15) select raw deflate with a 32 KB window, without zlib's header and
    // checksum.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(c.data()));
    z.avail_in = static_cast<uInt>(c.size());
    int rc;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      // With Z_FINISH, Z_OK means the output buffer filled up before the end, so the loop offers
      // it again; Z_STREAM_END leaves the loop.
      rc = deflate(&z, Z_FINISH);
    } while (rc == Z_OK);
    // The result is dropped; only the time of a CRC over the same bytes is wanted here.
    crc32(0, reinterpret_cast<const Bytef*>(c.data()), static_cast<uInt>(c.size()));
    deflateEnd(&z);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_FileUnZip(benchmark::State& state) {
  Files& f = files();
  // Packs before the timed loop, so this benchmark also works when run alone.
  qx::FileZip(f.dir.windows() + "\\DATA.DBF", f.dir.windows() + "\\OUT\\PACK");
  std::vector<std::string> names;
  for (auto _ : state) {
    std::string r = qx::FileUnZip(f.dir.windows() + "\\OUT\\PACK.ZIP", f.dir.windows() + "\\UNPACKED", names);
    if (r != "OK") state.SkipWithError(r.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

// An archive of 20,000 one-byte entries (a folder of small files) unpacked.
void BM_FileUnZipManyEntries(benchmark::State& state) {
  static qx::benchutil::TempDir dir{"qxzipviele"};
  // Static like dir, so the 20,000 files are written and packed only once, even if the function is
  // entered again.
  static const bool made = [] {
    std::filesystem::create_directories(dir.native() + "/SRC");
    for (int i = 0; i < 20000; ++i) std::ofstream(dir.native() + "/SRC/F" + std::to_string(i) + ".TXT") << 'x';
    return qx::FileZip(dir.windows() + "\\SRC\\*.*", dir.windows() + "\\VIELE") == "OK";
  }();
  std::vector<std::string> names;
  for (auto _ : state) {
    if (!made) state.SkipWithError("archive not made");
    std::string r = qx::FileUnZip(dir.windows() + "\\VIELE.ZIP", dir.windows() + "\\OUT", names);
    if (r != "OK") state.SkipWithError(r.c_str());
  }
  // Reports entries per second, as the cost here lies in the number of files rather than their
  // bytes.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 20000);
}

BENCHMARK(BM_FileZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileUnZipManyEntries)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileUnZip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
