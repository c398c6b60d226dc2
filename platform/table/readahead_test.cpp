// Table::readAhead: a sorted list of record numbers read into the cache
// with few calls, then served from it under the cache's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

constexpr std::uint32_t kRecords = 20000;  // 11 bytes each: 5,957 to a block, the last block in part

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
// ahead shows, not the file's older bytes; records read ahead in the same
// call around it keep their own.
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
  t->unlockAll();
  t->refresh();
  EXPECT_EQ(field(*t, 101), text('W', 101));
}

}  // namespace
}  // namespace qx::table
