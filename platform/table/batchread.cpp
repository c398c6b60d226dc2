#include "platform/table/batchread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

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
    std::unique_ptr<char[]> scratch(new char[kBatchSpanBytes]);
    const Outcome o = readList(t.file_, t.h_.headerLen, len, recs, inFile, out, scratch.get());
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
