// Raw sequential reading of a large file: the lower bound that the table
// benchmarks (scan, skip, index build) compare with.  The file (about 200 MB)
// is written once into a temp folder; every pass reads it from start to end
// in 64 KiB blocks.  It lies in the operating system's cache after writing,
// so the figure is the cost of the system call layer and the copy, which is
// what a table scan over a cached table pays at the least.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_util.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::int64_t kFileSize = 200LL * 1024 * 1024;

// The test file, removed when the program ends.
class BenchFile {
 public:
  BenchFile() {
    if (!dir_.ok()) return;
    path_ = dir_.native() + "/QXBUCH.DBF";
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(kBlock);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
    for (std::int64_t done = 0; done < kFileSize; done += kBlock) {
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
    }
    ::close(fd);
  }
  const std::string& path() const { return path_; }

 private:
  qx::benchutil::TempDir dir_{"qxreadbench"};
  std::string path_;
};

const BenchFile& benchFile() {
  static BenchFile f;
  return f;
}

// read(2) on a plain descriptor: the plain-C++ lower bound.
void BM_RawSequentialRead(benchmark::State& state) {
  const std::string& path = benchFile().path();
  std::vector<char> buf(kBlock);
  std::int64_t total = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("cannot open the test file");
      return;
    }
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the system's own file handle (positional reads, file named
// by its Windows path on a mapped drive, share mode taken at open).
void BM_FileReadAt(benchmark::State& state) {
  const std::string& path = benchFile().path();
  std::string folder = path.substr(0, path.rfind('/'));
  ::setenv("QX_DRIVE_T", folder.c_str(), 1);
  std::vector<char> buf(kBlock);
  std::int64_t total = 0;
  for (auto _ : state) {
    std::error_code ec;
    qx::os::File f = qx::os::File::open("T:\\qxbuch.dbf", qx::os::Access::Read, qx::os::Share::Shared,
                                        qx::os::Disposition::OpenExisting, ec);
    if (!f.isOpen()) {
      state.SkipWithError("cannot open the test file");
      return;
    }
    std::int64_t pos = 0, n;
    while ((n = f.readAt(buf.data(), buf.size(), pos)) > 0) pos += n;
    total += pos;
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_FileReadAt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
