// The close of a company's tables as a multi-threaded program pays it: 55
// header mappings of shared files (os::mapFileHead, as tables and indexes
// map their change marks and header pages) given back in a row while a
// second thread of the process runs (the window thread beside the
// program's).
//   - BM_CloseBurst55/0: each given back by os::unmapFileHead (retired,
//     unmapped together later);
//   - BM_CloseBurst55/1: each unmapped at once (os::unmapRetiredHeads after
//     every close), as a close did before retiring: one unmapping, and so
//     one flush of the other processors' address caches, a close.
// Only the closes are timed; the mappings of a round are made beforehand.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.h"
#include "platform/os/file.h"
#include "platform/os/pages.h"

namespace {

constexpr int kFiles = 55;

void BM_CloseBurst55(benchmark::State& state) {
  const bool atOnce = state.range(0) != 0;
  qx::benchutil::TempDir dir("qxclose");
  if (!dir.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::vector<qx::os::File> files;
  for (int i = 0; i < kFiles; ++i) {
    std::error_code ec;
    qx::os::File f = qx::os::File::openNative(dir.native() + "/T" + std::to_string(i) + ".DBF", qx::os::Access::ReadWrite,
                                              qx::os::Share::Shared, qx::os::Disposition::CreateAlways, ec);
    const std::string page(4096, ' ');
    if (!f.isOpen() || f.writeAt(page.data(), page.size(), 0) != 4096) {
      state.SkipWithError("cannot make the files");
      return;
    }
    files.push_back(std::move(f));
  }
  std::atomic<bool> stop{false};
  std::thread beside([&] {
    while (!stop.load(std::memory_order_relaxed)) std::this_thread::yield();
  });
  std::vector<void*> heads(kFiles);
  for (auto _ : state) {
    qx::os::unmapRetiredHeads();
    for (int i = 0; i < kFiles; ++i) {
      heads[i] = qx::os::mapFileHead(files[i].fd(), i % 2 ? 1024 : 32, true);
      static_cast<volatile char*>(heads[i])[0];  // read, as a table's open reads its mark
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFiles; ++i) {
      qx::os::unmapFileHead(heads[i], i % 2 ? 1024 : 32);
      if (atOnce) qx::os::unmapRetiredHeads();
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  stop = true;
  beside.join();
  qx::os::unmapRetiredHeads();
}
BENCHMARK(BM_CloseBurst55)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
