// The sort of an index build: keys of one size with their record numbers,
// into the order of the index (key bytes, then record number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/table/cachemem.h"

namespace qx::table {

// A key in the sort: eight key bytes behind the part every key shares (as a
// big-endian number), the record number and the key's position in the input.
struct SortEntry {
  std::uint64_t prefix;
  std::uint32_t rec;
  std::uint32_t idx;
};
using SortEntries = std::vector<SortEntry, LargeAllocator<SortEntry>>;

// Sorts n keys of keySize bytes each (key i at keys + i * keySize, its record
// recs[i]) by their bytes, equal keys by record number.  unique: of equal keys
// only the one with the lowest record number stays.
//
// The eight-byte prefixes are radix-sorted (passes over bytes that all keys
// share are skipped); only runs of equal prefixes look at the rest of the key,
// so the work grows with n, not n log n, for keys that differ early.
SortEntries sortKeys(const char* keys, std::size_t keySize, const std::uint32_t* recs, std::size_t n, bool unique);

}  // namespace qx::table
