// Reading a sorted list of records straight from a table's file.
//
// A list that asks for records scattered over a large file (the journal
// lines of a few accounts among a period's million) costs one system call
// per record however it is cached: the records are too far apart for a
// block to hold several of them.  readRecords reads them into the caller's
// memory instead of the handle's cache, which spares the cache's
// bookkeeping: a record far from the others is read straight into its
// place, records lying close to one another come with one call into a
// scratch buffer (a dense list, the lines of many accounts, takes a call
// per 64 KiB of the file, as the cache's blocks do).  A long list is read
// in parts by the caller and up to three helper threads at once, which the
// first long list starts for the rest of the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::table {

class Table;

// Reads records recs[0 .. count) of t (record numbers, ascending, each at
// most once) into out[i] (recordLength() bytes each), as the handle has
// them now: what the file holds (another program's change made before
// the call is seen, whatever the cache kept), with this handle's own
// changes not yet in the file over it (a write waiting under its file
// lock, appends it holds).  A number beyond the known count reads the
// count fresh first.  Fails with a TableError, before anything is read,
// for record 0 or a number still beyond the count ("record N does not
// exist", as Table::record); a file that ends before a record it counts
// (shortened by another program) fails as damaged, a read the system
// refuses as "cannot read table".  Of several records that fail, the error
// names the first of the list.  The cache is left as it was.
void readRecords(Table& t, const std::uint32_t* recs, std::size_t count, char* const* out);

// Records at most kBatchGapBytes apart (the gap between them) are read
// with one call, up to kBatchSpanBytes from the first one's start to the
// last one's end: copying a few KiB more costs about what a call does.
inline constexpr std::size_t kBatchGapBytes = 4096;
inline constexpr std::size_t kBatchSpanBytes = 64 * 1024;

}  // namespace qx::table
