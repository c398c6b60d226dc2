#include "platform/table/batchread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/os/file.h"
#include "platform/table/error.h"
#include "platform/table/table.h"

namespace qx::table {

namespace {

// What went wrong: the first record not read, and why.
struct Outcome {
  std::uint32_t rec = 0;  // 0: all read
  int osCode = 0;         // the system's refusal; 0 with rec: the file ended
};

// Reads recs[0, to) into out: a record alone straight into its place;
// records at most kBatchGapBytes apart, up to kBatchSpanBytes from the
// first one's start to the last one's end, with one call into scratch
// (kBatchSpanBytes long), whence they are copied.
Outcome readList(const os::File& f, std::int64_t headerLen, std::size_t len, const std::uint32_t* recs,
                 std::size_t to, char* const* out, char* scratch) {
  const std::int64_t l = static_cast<std::int64_t>(len);
  const auto offset = [&](std::uint32_t n) { return headerLen + static_cast<std::int64_t>(n - 1) * l; };
  for (std::size_t i = 0; i < to;) {
    const std::int64_t start = offset(recs[i]);
    std::size_t k = i + 1;
    while (k < to && offset(recs[k]) - (offset(recs[k - 1]) + l) <= static_cast<std::int64_t>(kBatchGapBytes) &&
           offset(recs[k]) + l - start <= static_cast<std::int64_t>(kBatchSpanBytes))
      ++k;
    const std::int64_t span = offset(recs[k - 1]) + l - start;
    char* into = k == i + 1 ? out[i] : scratch;
    const std::int64_t got = f.readAt(into, static_cast<std::size_t>(span), start);
    if (got < 0) return {recs[i], errno ? errno : EIO};
    for (std::size_t j = i; j < k; ++j) {
      const std::int64_t at = offset(recs[j]) - start;
      if (got < at + l) return {recs[j], 0};
      if (into == scratch) std::memcpy(out[j], scratch + at, len);
    }
    i = k;
  }
  return {};
}

// A long list is read by the caller and a few helper threads together:
// each takes the next part of the list until none is left, kPartRecords
// records while much is left, then less (a share of what is left, at
// least kLastPartRecords), so the parts end at about the same time: the
// caller waits at the end for the parts the helpers still read.
// A read costs the system call far more than its bytes, and in this
// machine's file cache the calls of several threads do not hold one
// another up.  The helpers are started at the first long list and stay for
// the process, waiting for the next; whatever part no helper takes, the
// caller reads itself, so a helper that is late (or could not be started)
// only leaves more to the caller.
//
// Each helper reads through a description of the file of its own, opened
// for the list (os::File::ownReader): threads reading through one
// description wait on each other for the kernel's count of its uses and
// its read-ahead state.  A helper that gets none reads through the
// caller's.
constexpr std::size_t kPartRecords = 64;
constexpr std::size_t kLastPartRecords = 8;

struct Job {
  const os::File* file = nullptr;
  std::int64_t headerLen = 0;
  std::size_t len = 0;
  const std::uint32_t* recs = nullptr;
  std::size_t count = 0;
  char* const* out = nullptr;
  std::size_t readers = 1;            // the caller and the helpers that may take parts
  std::atomic<std::size_t> next{0};  // the first record of the next part not taken
  std::atomic<std::size_t> busy{0};  // parts taken and not done
  std::mutex m;
  Outcome first;  // the failure of the earliest part that failed
  std::size_t firstAt = 0;

  // Reads parts through f (file's or a description of its own) until none
  // is left; scratch is kBatchSpanBytes long.
  void work(const os::File& f, char* scratch) {
    for (;;) {
      busy.fetch_add(1, std::memory_order_acq_rel);
      std::size_t from = next.load(std::memory_order_acquire), n = 0;
      do {
        if (from >= count) {
          busy.fetch_sub(1, std::memory_order_acq_rel);
          return;
        }
        n = std::min(count - from, std::clamp((count - from) / (2 * readers), kLastPartRecords, kPartRecords));
      } while (!next.compare_exchange_weak(from, from + n, std::memory_order_acq_rel, std::memory_order_acquire));
      const Outcome o = readList(f, headerLen, len, recs + from, n, out + from, scratch);
      if (o.rec) {
        std::lock_guard<std::mutex> g(m);
        if (!first.rec || from < firstAt) first = o, firstAt = from;
      }
      busy.fetch_sub(1, std::memory_order_acq_rel);
    }
  }
};

class Helpers {
 public:
  static constexpr unsigned kHelpers = 3;

  // (never destroyed: the helpers wait for work until the process ends)
  static Helpers& get() {
    static Helpers* h = new Helpers;
    return *h;
  }

  // Reads job's list with the helpers; one list at a time.
  void read(Job& job, char* scratch) {
    std::lock_guard<std::mutex> one(callers_);
    job.readers = 1 + started_;
    {
      std::lock_guard<std::mutex> g(m_);
      job_ = &job;
      ++generation_;
    }
    wake_.notify_all();
    job.work(*job.file, scratch);
    {
      std::lock_guard<std::mutex> g(m_);
      job_ = nullptr;  // no helper takes it up any more
    }
    // the parts helpers took are finished
    while (job.busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  }

 private:
  Helpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned n = cores > 1 ? std::min(kHelpers, cores - 1) : 0;
    for (unsigned i = 0; i < n; ++i) {
      try {
        std::thread([this] { loop(); }).detach();
        ++started_;
      } catch (const std::system_error&) {
        break;  // the caller and the helpers started read
      }
    }
  }

  void loop() {
    std::unique_ptr<char[]> scratch(new char[kBatchSpanBytes]);
    std::uint64_t seen = 0;
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock<std::mutex> g(m_);
        wake_.wait(g, [&] { return generation_ != seen; });
        seen = generation_;
        job = job_;
        if (job) job->busy.fetch_add(1, std::memory_order_acq_rel);  // held while it is taken up
      }
      if (!job) continue;
      // (a list already taken up in full needs no description)
      if (job->next.load(std::memory_order_acquire) < job->count) {
        const os::File own = job->file->ownReader();
        job->work(own.isOpen() ? own : *job->file, scratch.get());
      }
      job->busy.fetch_sub(1, std::memory_order_acq_rel);
    }
  }

  std::mutex callers_, m_;
  std::condition_variable wake_;
  Job* job_ = nullptr;
  std::uint64_t generation_ = 0;
  unsigned started_ = 0;  // helpers running (set before any list is read)
};

// Lists shorter than this are read by the caller alone.
constexpr std::size_t kSharedFrom = 4 * kPartRecords;

Outcome readShared(const os::File& f, std::int64_t headerLen, std::size_t len, const std::uint32_t* recs,
                   std::size_t count, char* const* out, char* scratch) {
  if (count < kSharedFrom) return readList(f, headerLen, len, recs, count, out, scratch);
  Job job;
  job.file = &f;
  job.headerLen = headerLen;
  job.len = len;
  job.recs = recs;
  job.count = count;
  job.out = out;
  Helpers::get().read(job, scratch);
  return job.first;
}

}  // namespace

void readRecords(Table& t, const std::uint32_t* recs, std::size_t count, char* const* out) {
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i)
    if (recs[i] == 0 || (i > 0 && recs[i] <= recs[i - 1]))
      fail(ErrorKind::Argument, recs[i] == 0 ? "record 0 does not exist" : "record list not ascending", t.path_);
  if (recs[count - 1] > t.h_.recCount) {
    t.refreshCount();
    if (recs[count - 1] > t.h_.recCount)
      fail(ErrorKind::Argument, "record " + std::to_string(recs[count - 1]) + " does not exist", t.path_);
  }
  const std::size_t len = t.h_.recordLen;
  // Appends this handle holds are not in the file yet.
  const std::size_t inFile = t.pendingFirst_
                                 ? static_cast<std::size_t>(std::lower_bound(recs, recs + count, t.pendingFirst_) - recs)
                                 : count;
  if (inFile > 0) {
    // (kept for the thread's next list: taken anew, its pages would be new
    // to the system each time)
    static thread_local std::unique_ptr<char[]> scratch(new char[kBatchSpanBytes]);
    const Outcome o = readShared(t.file_, t.h_.headerLen, len, recs, inFile, out, scratch.get());
    if (o.rec && o.osCode) fail(ErrorKind::Read, "cannot read table", t.path_, o.osCode);
    if (o.rec) fail(ErrorKind::Corruption, "damaged table (record " + std::to_string(o.rec) + " beyond end of file)", t.path_);
  }
  for (std::size_t i = inFile; i < count; ++i)
    std::memcpy(out[i], t.pending_.data() + static_cast<std::size_t>(recs[i] - t.pendingFirst_) * len, len);
  // Writes waiting under the file lock over what the file has.
  if (!t.held_.empty()) {
    auto it = t.held_.lower_bound(recs[0]);
    for (std::size_t i = 0; i < inFile && it != t.held_.end(); ++i) {
      while (it != t.held_.end() && it->first < recs[i]) ++it;
      if (it != t.held_.end() && it->first == recs[i]) std::memcpy(out[i], it->second.data(), len);
    }
  }
}

}  // namespace qx::table
