// Sorted lists of record numbers read with few calls: Table::readAhead
// into the cache, then served from it under the cache's rules, and
// readRecords straight from the file into the caller's memory, exactly
// the records asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/table/batchread.h"
#include "platform/table/error.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

constexpr std::uint32_t kRecords = 20000;  // 11 bytes each: 5,957 to a block, the last block in part
constexpr std::size_t kLen = 11;

std::string text(char c, std::uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%c%09u", c, n);
  return b;
}

void makeTable(const std::string& path) {
  Table::create(path, {{"N", 'C', 10, 0}});
  OpenOptions o;
  o.shared = false;
  auto t = Table::open(path, o);
  std::string rec = t->blankRecord();
  for (std::uint32_t n = 1; n <= kRecords; ++n) {
    rec.replace(1, 10, text('R', n));
    Table::setDeleted(rec.data(), n % 1000 == 7);
    t->appendRecord(rec.data());
  }
  t->writePending();
}

// Writes record n's field in the file behind the engine's back, as another
// program would.
void overwrite(const std::string& native, const Table& t, std::uint32_t n) {
  std::fstream f(native, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(t.header().headerLen + (n - 1) * t.recordLength() + 1));
  f.write(text('X', n).data(), 10);
}

std::string field(Table& t, std::uint32_t n) { return std::string(t.record(n) + 1, 10); }

// A record's bytes as makeTable wrote them (every thousandth from the
// seventh on deleted).
std::string made(std::uint32_t n) { return std::string(n % 1000 == 7 ? "*" : " ") + text('R', n); }

// The records of `want` read by one readRecords call, each as its own text.
std::vector<std::string> readAll(Table& t, const std::vector<std::uint32_t>& want) {
  std::vector<std::string> got(want.size(), std::string(kLen, '?'));
  std::vector<char*> out;
  for (std::string& g : got) out.push_back(g.data());
  readRecords(t, want.data(), want.size(), out.data());
  return got;
}

// The records asked for (alone, close together, many in one block, the
// last ones of the file's block held in part) are in the cache once the
// batch has been read: a change another program makes later is not seen
// until the handle refreshes, as for every record cached.  Numbers beyond
// the count and repeated ones are passed over.
TEST(ReadAhead, TheRecordsAskedForAreServedFromTheCacheUntilRefresh) {
  TempDir dir;
  const std::string path = dir.path("A.DBF");
  makeTable(path);
  auto t = Table::open(path);
  ASSERT_EQ(t->recCount(), kRecords);
  std::vector<std::uint32_t> want = {1, 2, 2, 60, 61, 300, 2500, 9000};
  for (std::uint32_t n = 12000; n < 12040; ++n) want.push_back(n);  // more than a block's records read alone
  for (std::uint32_t n : {15000u, 19998u, kRecords, kRecords + 1, kRecords + 50}) want.push_back(n);
  t->readAhead(want.data(), want.size());
  for (std::uint32_t n : want)
    if (n <= kRecords) overwrite(dir.native("A.DBF"), *t, n);
  overwrite(dir.native("A.DBF"), *t, 7000);  // not asked for: read when asked
  for (std::uint32_t n : want) {
    if (n > kRecords) continue;
    ASSERT_EQ(field(*t, n), text('R', n)) << n;
  }
  EXPECT_EQ(field(*t, 7000), text('X', 7000));
  t->refresh();
  for (std::uint32_t n : want) {
    if (n > kRecords) continue;
    ASSERT_EQ(field(*t, n), text('X', n)) << n;
  }
}

// A record changed through another work area of the same table after the
// batch was read is seen as changed: the cache's rules hold for the
// records read ahead.
TEST(ReadAhead, ARecordAnotherAliasChangesAfterTheBatchIsReadFresh) {
  TempDir dir;
  const std::string path = dir.path("B.DBF");
  makeTable(path);
  lang::threadSettings().exclusive = false;
  WorkArea* a = useArea(true, "", path, "A", true);
  WorkArea* b = useArea(true, "", path, "B", true);
  ASSERT_TRUE(a && b);
  const std::vector<std::uint32_t> want = {5, 700, 701, 1500, kRecords};
  a->table().readAhead(want.data(), want.size());
  b->goTo(700);
  ASSERT_TRUE(b->rlock());
  b->put("N", Value(text('B', 700)));
  b->unlock();
  a->goTo(700);
  EXPECT_EQ(a->get("N").text(), text('B', 700));
  a->goTo(701);
  EXPECT_EQ(a->get("N").text(), text('R', 701));
  closeAll();
}

// A write waiting under the handle's file lock is what a record read
// ahead (or read by readRecords) shows, not the file's older bytes;
// records read in the same call around it keep their own.
TEST(ReadAhead, AWaitingWriteShowsOverTheFilesBytes) {
  TempDir dir;
  const std::string path = dir.path("C.DBF");
  makeTable(path);
  auto t = Table::open(path);
  ASSERT_TRUE(t->lockFile());
  std::string rec = t->blankRecord();
  rec.replace(1, 10, text('W', 101));
  t->writeRecord(101, rec.data(), true);
  const std::vector<std::uint32_t> want = {100, 101, 102, 4000};
  t->readAhead(want.data(), want.size());
  EXPECT_EQ(field(*t, 100), text('R', 100));
  EXPECT_EQ(field(*t, 101), text('W', 101));
  EXPECT_EQ(field(*t, 102), text('R', 102));
  EXPECT_EQ(field(*t, 4000), text('R', 4000));
  // readRecords, which reads the file, shows it too
  const std::vector<std::string> got = readAll(*t, want);
  EXPECT_EQ(got[0], made(100));
  EXPECT_EQ(got[1], " " + text('W', 101));
  EXPECT_EQ(got[2], made(102));
  t->unlockAll();
  t->refresh();
  EXPECT_EQ(field(*t, 101), text('W', 101));
}

// Writes waiting under the file lock reach the file with the records
// between them that the cache holds: in a cache of two blocks, with gaps
// across a block's edge, gaps whose first records are cached and the rest
// not, records read alone among them and gaps too long to bridge, every
// record written is in the file and every other one as it was.
TEST(ReadAhead, WaitingWritesReachTheFileWithTheRecordsBetweenThemAsTheyWere) {
  TempDir dir;
  const std::string path = dir.path("W.DBF");
  makeTable(path);
  OpenOptions o;
  o.cacheBytes = 2 * 65536;
  auto t = Table::open(path, o);
  ASSERT_TRUE(t->lockFile());
  // blocks 0 and 1 (records 1 to 11,914) read whole, a few records of
  // block 2 read alone, the rest not read
  std::vector<std::uint32_t> read;
  for (std::uint32_t n = 1; n <= 11914; ++n) read.push_back(n);
  t->readAhead(read.data(), read.size());
  read = {12000, 12010, 12500};
  t->readAhead(read.data(), read.size());
  std::vector<std::uint32_t> written;
  for (std::uint32_t n = 3; n < 5900; n += 97) written.push_back(n);
  for (const std::uint32_t n : {5950u, 5990u, 6100u, 11900u, 11990u, 11999u, 12001u, 12005u, 12009u, 12011u, 12020u,
                                12600u, 13500u, 19999u, 20000u})
    written.push_back(n);
  std::string rec = t->blankRecord();
  for (const std::uint32_t n : written) {
    rec.replace(1, 10, text('W', n));
    t->writeRecord(n, rec.data(), true);
  }
  t->unlockAll();
  std::ifstream f(dir.native("W.DBF"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::size_t head = t->header().headerLen;
  ASSERT_GE(bytes.size(), head + kRecords * kLen);
  for (std::uint32_t n = 1; n <= kRecords; ++n) {
    const bool w = std::binary_search(written.begin(), written.end(), n);
    EXPECT_EQ(bytes.substr(head + (n - 1) * kLen, kLen), w ? " " + text('W', n) : made(n)) << n;
  }
}

// Claims made along a walk through a table several times the walks' share
// of the cache (a record in ten read and written back under the file lock,
// its write waiting), as a payment proposal claims its items: the waiting
// writes go out as the walk goes on, each with the cached records between
// them, and at the end every record claimed is in the file and every other
// one as it was.
TEST(ReadAhead, ClaimsAlongAWalkThroughALargeTableReachTheFileWithTheRecordsBetweenThem) {
  TempDir dir;
  const std::string path = dir.path("K.DBF");
  constexpr std::uint32_t kMany = 12000;  // 400 bytes each: 4.6 MB
  Table::create(path, {{"N", 'C', 10, 0}, {"REST", 'C', 254, 0}, {"MEHR", 'C', 135, 0}});
  {
    OpenOptions o;
    o.shared = false;
    auto t = Table::open(path, o);
    std::string rec = t->blankRecord();
    for (std::uint32_t n = 1; n <= kMany; ++n) {
      rec.replace(1, 10, text('R', n));
      rec.replace(11 + 254 + 120, 10, text('E', n));
      t->appendRecord(rec.data());
    }
    t->writePending();
  }
  auto t = Table::open(path);
  ASSERT_EQ(t->recordLength(), 400u);
  ASSERT_TRUE(t->lockFile());
  for (std::uint32_t n = 3; n <= kMany; n += 10) {
    std::string rec(t->record(n), 400);
    ASSERT_EQ(rec.substr(1, 10), text('R', n)) << n;
    rec.replace(1, 10, text('C', n));
    t->writeRecord(n, rec.data(), true);
  }
  t->unlockAll();
  std::ifstream f(dir.native("K.DBF"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::size_t head = t->header().headerLen;
  ASSERT_GE(bytes.size(), head + kMany * 400);
  for (std::uint32_t n = 1; n <= kMany; ++n) {
    const std::string got = bytes.substr(head + (n - 1) * 400, 400);
    ASSERT_EQ(got.substr(1, 10), text(n % 10 == 3 ? 'C' : 'R', n)) << n;
    ASSERT_EQ(got.substr(11 + 254 + 120, 10), text('E', n)) << n;
  }
}

// Lists that read alone, close together (gaps of exactly the limit and one
// byte more), across the cache's block edges, the first and last record,
// deleted records, every record and long lists in many calls: every record
// is the one asked for.
TEST(BatchRead, GivesExactlyTheRecordsAskedFor) {
  TempDir dir;
  const std::string path = dir.path("E.DBF");
  makeTable(path);
  auto t = Table::open(path);
  ASSERT_EQ(t->recordLength(), kLen);
  const std::uint32_t gapRecs = static_cast<std::uint32_t>(kBatchGapBytes / kLen);
  std::vector<std::vector<std::uint32_t>> cases = {
      {1},
      {kRecords},
      {1, 2, 3, kRecords - 1, kRecords},
      {5956, 5957, 5958, 5959, 11914, 11915},             // block edges
      {7, 1007, 2007, 2008},                              // deleted records
      {100, 100 + gapRecs + 1, 100 + 2 * gapRecs + 3},    // within the gap limit, and just beyond
      {500, 500 + gapRecs + 2, 9000},
  };
  std::vector<std::uint32_t> every, strided, dense;
  for (std::uint32_t n = 1; n <= kRecords; ++n) every.push_back(n);
  for (std::uint32_t n = 3; n <= kRecords; n += 37) strided.push_back(n);
  for (std::uint32_t n = 4000; n < 4400; ++n) dense.push_back(n);
  cases.push_back(every);
  cases.push_back(strided);
  cases.push_back(dense);
  for (const auto& want : cases) {
    const std::vector<std::string> got = readAll(*t, want);
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], made(want[i])) << "record " << want[i];
  }
}

// A change another program made before the call is read, even of a record
// the handle has cached, and so is a record it appended beyond the count
// the handle knew.
TEST(BatchRead, SeesAnotherClerksChangeMadeBeforeTheRead) {
  TempDir dir;
  const std::string path = dir.path("F.DBF");
  makeTable(path);
  auto t = Table::open(path);
  ASSERT_EQ(std::string(t->record(700), kLen), made(700));  // cached now
  overwrite(dir.native("F.DBF"), *t, 700);
  overwrite(dir.native("F.DBF"), *t, 19000);
  auto other = Table::open(path);
  std::string rec = other->blankRecord();
  rec.replace(1, 10, text('N', kRecords + 1));
  ASSERT_EQ(other->appendRecord(rec.data()), kRecords + 1);
  other->unlockAll();
  std::vector<std::uint32_t> want = {699, 700};
  for (std::uint32_t n = 10000; n < 10500; n += 2) want.push_back(n);
  want.push_back(19000);
  want.push_back(kRecords + 1);
  const std::vector<std::string> got = readAll(*t, want);
  EXPECT_EQ(got[0], made(699));
  EXPECT_EQ(got[1], " " + text('X', 700));
  EXPECT_EQ(got[2], made(10000));
  EXPECT_EQ(got[got.size() - 2], " " + text('X', 19000));
  EXPECT_EQ(got.back(), " " + text('N', kRecords + 1));
  EXPECT_EQ(t->recCount(), kRecords + 1);
}

// Appends an exclusive handle holds, not yet in the file, are what it
// reads (its waiting writes: see AWaitingWriteShowsOverTheFilesBytes).
TEST(BatchRead, ShowsTheAppendsTheHandleHolds) {
  TempDir dir;
  const std::string path = dir.path("G.DBF");
  makeTable(path);
  OpenOptions o;
  o.shared = false;
  auto t = Table::open(path, o);
  std::string rec = t->blankRecord();
  rec.replace(1, 10, text('P', kRecords + 1));
  ASSERT_EQ(t->appendRecord(rec.data()), kRecords + 1);
  const std::vector<std::string> got = readAll(*t, {kRecords, kRecords + 1});
  EXPECT_EQ(got[0], made(kRecords));
  EXPECT_EQ(got[1], " " + text('P', kRecords + 1));
}

// A number beyond the count, record 0 and a file another program has
// shortened are refused with the engine's error, alone or in a long list.
TEST(BatchRead, ARecordPastTheEndIsAClearError) {
  TempDir dir;
  const std::string path = dir.path("H.DBF");
  makeTable(path);
  auto t = Table::open(path);
  auto kindOf = [&](const std::vector<std::uint32_t>& want) -> std::optional<ErrorKind> {
    try {
      readAll(*t, want);
    } catch (const TableError& e) {
      return e.kind();
    }
    return std::nullopt;
  };
  bool threw = false;
  try {
    readAll(*t, {5, kRecords + 1});
  } catch (const TableError& e) {
    threw = true;
    EXPECT_EQ(e.kind(), ErrorKind::Argument);
    EXPECT_NE(std::string(e.what()).find("record 20001 does not exist"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(kindOf({0, 5}), ErrorKind::Argument);
  // Shortened behind the handle's back: the last 100 records are gone.
  std::filesystem::resize_file(dir.native("H.DBF"), t->header().headerLen + (kRecords - 100) * kLen);
  EXPECT_EQ(kindOf({10, kRecords - 50}), ErrorKind::Corruption);
  std::vector<std::uint32_t> many;
  for (std::uint32_t n = kRecords - 2000; n <= kRecords; n += 3) many.push_back(n);
  EXPECT_EQ(kindOf(many), ErrorKind::Corruption);
  // The records still in the file are read as before.
  const std::vector<std::string> got = readAll(*t, {1, kRecords - 101, kRecords - 100});
  EXPECT_EQ(got[2], made(kRecords - 100));
}

// A long list is read in parts at once: of the records a shortened file
// lacks, the error names the first the list asks for, whichever part
// finished first; and lists read one after another, long and short, from
// two tables, each get their own records.
TEST(BatchRead, ALongListNamesTheFirstRecordTheFileLacksAndListsInARowKeepTheirRecords) {
  TempDir dir;
  const std::string path = dir.path("I.DBF"), other = dir.path("J.DBF");
  makeTable(path);
  makeTable(other);
  auto t = Table::open(path);
  auto u = Table::open(other);
  overwrite(dir.native("J.DBF"), *u, 12345);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::uint32_t> want;
    for (std::uint32_t n = 1 + static_cast<std::uint32_t>(round); n <= kRecords; n += 3 + static_cast<std::uint32_t>(round) % 5)
      want.push_back(n);
    for (Table* tab : {t.get(), u.get()}) {
      const std::vector<std::string> got = readAll(*tab, want);
      for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string expect = tab == u.get() && want[i] == 12345 ? " " + text('X', 12345) : made(want[i]);
        ASSERT_EQ(got[i], expect) << "round " << round << ", record " << want[i];
      }
    }
    const std::vector<std::string> few = readAll(*t, {want[1], want[2]});
    ASSERT_EQ(few[1], made(want[2]));
  }
  // The file ends after record 2,000: 6,000 records asked for from 3 on.
  std::filesystem::resize_file(dir.native("I.DBF"), t->header().headerLen + 2000 * kLen + kLen / 2);
  std::vector<std::uint32_t> many;
  for (std::uint32_t n = 3; n <= kRecords; n += 3) many.push_back(n);
  for (int round = 0; round < 10; ++round) {
    try {
      readAll(*t, many);
      ADD_FAILURE() << "read a record the file lacks";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Corruption);
      EXPECT_NE(std::string(e.what()).find("(record 2001 beyond end of file)"), std::string::npos) << e.what();
    }
  }
}

// A long list is read from the file the handle has open, whatever became
// of its name: renamed away with another table made under the old name,
// or deleted, every part of the list (the caller's and the helpers') gives
// the handle's records.
TEST(BatchRead, ALongListIsReadFromTheHandlesFileWhateverBecameOfItsName) {
  TempDir dir;
  const std::string path = dir.path("K.DBF");
  makeTable(path);
  auto t = Table::open(path);
  std::vector<std::uint32_t> want;
  for (std::uint32_t n = 2; n <= kRecords; n += 2) want.push_back(n);
  auto check = [&](const char* after) {
    const std::vector<std::string> got = readAll(*t, want);
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], made(want[i])) << after << ", record " << want[i];
  };
  check("as made");
  std::filesystem::rename(dir.native("K.DBF"), dir.native("K2.DBF"));
  makeTable(path);
  auto other = Table::open(path);
  overwrite(dir.native("K.DBF"), *other, 5000);  // the new file differs in record 5,000 ...
  overwrite(dir.native("K2.DBF"), *t, 7000);     // ... and the handle's own in record 7,000
  want.push_back(kRecords - 1);
  std::sort(want.begin(), want.end());
  std::vector<std::string> got = readAll(*t, want);
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(got[i], want[i] == 7000 ? " " + text('X', 7000) : made(want[i])) << "renamed, record " << want[i];
  other.reset();
  std::filesystem::remove(dir.native("K2.DBF"));
  got = readAll(*t, want);
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(got[i], want[i] == 7000 ? " " + text('X', 7000) : made(want[i])) << "deleted, record " << want[i];
}

}  // namespace
}  // namespace qx::table
