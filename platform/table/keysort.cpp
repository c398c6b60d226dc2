#include "platform/table/keysort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qx::table {

namespace {

// The length of the first bytes all keys share.
std::size_t commonPrefix(const char* keys, std::size_t keySize, std::size_t n) {
  if (n <= 1) return 0;
  std::size_t common = keySize;
  for (std::size_t i = 1; i < n && common > 0; ++i) {
    const char* b = keys + i * keySize;
    std::size_t l = 0;
    while (l < common && keys[l] == b[l]) ++l;
    common = l;
  }
  return common;
}

// Least significant byte first; a pass where every entry has the same byte
// changes nothing and is skipped.  Stable, so runs of equal prefixes keep the
// input order.
void radixSort(SortEntries& e) {
  const std::size_t n = e.size();
  std::vector<std::array<std::size_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (const SortEntry& x : e)
    for (int b = 0; b < 8; ++b) ++counts[static_cast<std::size_t>(b)][(x.prefix >> (8 * b)) & 0xff];
  SortEntries tmp(n);
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[static_cast<std::size_t>(b)];
    if (std::find(c.begin(), c.end(), n) != c.end()) continue;
    std::size_t sum = 0;
    for (std::size_t& v : c) {
      std::size_t k = v;
      v = sum;
      sum += k;
    }
    const int shift = 8 * b;
    for (const SortEntry& x : e) tmp[c[(x.prefix >> shift) & 0xff]++] = x;
    e.swap(tmp);
  }
}

}  // namespace

SortEntries sortKeys(const char* keys, std::size_t keySize, const std::uint32_t* recs, std::size_t n, bool unique) {
  const std::size_t common = commonPrefix(keys, keySize, n);
  SortEntries e(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* k = reinterpret_cast<const std::uint8_t*>(keys + i * keySize);
    std::uint64_t v = 0;
    for (std::size_t b = common; b < common + 8; ++b) v = (v << 8) | (b < keySize ? k[b] : 0);
    e[i] = SortEntry{v, recs[i], static_cast<std::uint32_t>(i)};
  }
  // Keys that come in their order already (record numbers, the lines of a
  // journal in the order they were made) need only this check.
  bool geordnet = true;
  for (std::size_t i = 1; i < n && geordnet; ++i) {
    const int c = std::memcmp(keys + (i - 1) * keySize, keys + i * keySize, keySize);
    geordnet = c < 0 || (c == 0 && recs[i - 1] < recs[i]);
  }
  if (geordnet) {
    // (nothing to sort)
  } else if (n > 256) {
    radixSort(e);
  } else {
    std::sort(e.begin(), e.end(), [](const SortEntry& a, const SortEntry& b) { return a.prefix < b.prefix; });
  }
  // Runs of equal prefixes: by the rest of the key, then the record number.
  // The bytes the run's keys share after the prefix are passed over; the
  // next 8 are compared as a number taken once per entry of the run (as the
  // prefix), the bytes after them only where those are equal.
  const std::size_t restAt = common + 8;
  struct Next {
    std::uint64_t word;
    SortEntry entry;
  };
  std::vector<Next> run;
  for (std::size_t i = 0; i < n && !geordnet;) {
    std::size_t j = i + 1;
    while (j < n && e[j].prefix == e[i].prefix) ++j;
    if (j - i > 1) {
      const char* first = keys + e[i].idx * keySize;
      // the first byte where a key of the run differs from the first (the
      // key's end for keys equal whole: then only their records order them)
      std::size_t at = keySize;
      for (std::size_t r = i + 1; r < j && at > restAt; ++r) {
        const char* k = keys + e[r].idx * keySize;
        std::size_t b = restAt;
        while (b < at && k[b] == first[b]) ++b;
        at = b;
      }
      const std::size_t tailAt = at + 8, tailLen = tailAt < keySize ? keySize - tailAt : 0;
      run.clear();
      for (std::size_t r = i; r < j; ++r) {
        const auto* k = reinterpret_cast<const std::uint8_t*>(keys + e[r].idx * keySize);
        std::uint64_t v = 0;
        for (std::size_t b = at; b < at + 8; ++b) v = (v << 8) | (b < keySize ? k[b] : 0);
        run.push_back({v, e[r]});
      }
      auto less = [&](const Next& a, const Next& b) {
        if (a.word != b.word) return a.word < b.word;
        if (tailLen) {
          const int c = std::memcmp(keys + a.entry.idx * keySize + tailAt, keys + b.entry.idx * keySize + tailAt, tailLen);
          if (c != 0) return c < 0;
        }
        return a.entry.rec < b.entry.rec;
      };
      // (keys that are equal whole, the lines of one account and period,
      // come out of the stable radix sort in the order of their records:
      // a run already in order is only checked)
      if (!std::is_sorted(run.begin(), run.end(), less)) {
        std::sort(run.begin(), run.end(), less);
        for (std::size_t r = i; r < j; ++r) e[r] = run[r - i].entry;
      }
    }
    i = j;
  }
  if (unique && n > 1) {
    std::size_t w = 1;
    for (std::size_t i = 1; i < n; ++i) {
      const SortEntry& prev = e[w - 1];
      if (e[i].prefix == prev.prefix &&
          std::memcmp(keys + e[i].idx * keySize, keys + prev.idx * keySize, keySize) == 0)
        continue;
      e[w++] = e[i];
    }
    e.resize(w);
  }
  return e;
}

}  // namespace qx::table
