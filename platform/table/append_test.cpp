// Shared appends and index changes between handles: records of two handles
// appending in turns, what a reader sees of the count, the header of the
// data file after appends, the index header that changes write, and field
// lookup by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <ctime>
#include <set>
#include <thread>

#include "platform/lang/settings.h"
#include "platform/table/bulk.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

std::string nameKey(const Record& r) { return r.field(0).text(); }

std::string name(int handle, int i) {
  char b[32];
  std::snprintf(b, sizeof b, "H%d-%05d", handle, i);
  return b;
}

// Two handles on one table and its index append in turns: every record gets
// its own number, both handles read every record whole, the file's count,
// size, end marker and date are right, and the index holds every key once.
TEST(SharedAppend, TwoHandlesInTurnsKeepTableAndIndexWhole) {
  TempDir dir;
  const std::string dbf = dir.path("TURNS.DBF"), ntx = dir.path("TURNS.NTX");
  Table::create(dbf, {{"NAME", 'C', 24, 0}, {"N", 'N', 6, 0}});
  {
    auto t = Table::open(dbf, OpenOptions{false});
    NtxIndex::create(ntx, *t, IndexSpec{"NAME", "", 24, 0, false}, nameKey);
  }
  std::unique_ptr<Table> t[2] = {Table::open(dbf), Table::open(dbf)};
  std::unique_ptr<NtxIndex> x[2] = {NtxIndex::open(ntx), NtxIndex::open(ntx)};
  constexpr int kEach = 300;  // enough for splits in both handles
  std::set<std::uint32_t> numbers;
  for (int i = 0; i < kEach; ++i) {
    for (int h = 0; h < 2; ++h) {
      std::string r = t[h]->blankRecord();
      t[h]->putField(r.data(), 0, Value(name(h, i)));
      std::uint32_t n = t[h]->appendRecord(r.data());
      ASSERT_EQ(n, static_cast<std::uint32_t>(2 * i + h + 1));
      ASSERT_TRUE(numbers.insert(n).second);
      // The record as its final value: written under the own record lock.
      t[h]->putField(r.data(), 1, Value(static_cast<long long>(n)));
      t[h]->writeRecord(n, r.data());
      ASSERT_TRUE(x[h]->insert(name(h, i), n));
      t[h]->unlockAll();
    }
  }
  const std::uint32_t total = 2 * kEach;
  for (int h = 0; h < 2; ++h) {
    t[h]->refresh();
    ASSERT_EQ(t[h]->recCount(), total);
    for (std::uint32_t n = 1; n <= total; ++n) {
      const char* r = t[h]->record(n);
      EXPECT_EQ(t[h]->getField(r, 1).asInt(), static_cast<long long>(n)) << h << " " << n;
      EXPECT_EQ(t[h]->getField(r, 0).text(), name(static_cast<int>((n - 1) % 2), static_cast<int>((n - 1) / 2)) +
                                                  std::string(24 - 8, ' '));
    }
    x[h]->refresh();
    EXPECT_EQ(x[h]->check(), total);
  }
  for (int i = 0; i < kEach; ++i)
    for (int h = 0; h < 2; ++h) EXPECT_TRUE(x[1 - h]->seekEntry(name(h, i), static_cast<std::uint32_t>(2 * i + h + 1)));

  const std::string bytes = testing::readFile(dir.native("TURNS.DBF"));
  const std::size_t headerLen = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  const std::size_t recLen = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  ASSERT_EQ(bytes.size(), headerLen + total * recLen + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 4, 4);
  EXPECT_EQ(count, total);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), (tm.tm_year) & 0xff);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), tm.tm_mon + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), tm.tm_mday);
}

// An append that finds the next record locked by someone else gives 0 and
// changes nothing; the next append after the lock is gone goes on from the
// count in the file.
TEST(SharedAppend, ALockedNextRecordRefusesTheAppendWithoutAChange) {
  TempDir dir;
  const std::string dbf = dir.path("LOCKED.DBF");
  Table::create(dbf, {{"NAME", 'C', 8, 0}});
  auto a = Table::open(dbf), b = Table::open(dbf);
  std::string r = a->blankRecord();
  a->putField(r.data(), 0, Value("first"));
  ASSERT_EQ(a->appendRecord(r.data()), 1u);
  a->unlockAll();
  ASSERT_TRUE(b->lockFile());  // every record, the next one too
  b->putField(r.data(), 0, Value("second"));
  EXPECT_EQ(a->appendRecord(r.data()), 0u);
  EXPECT_EQ(a->refreshCount(), 1u);
  b->unlockAll();
  EXPECT_EQ(a->appendRecord(r.data()), 2u);
  b->refresh();
  EXPECT_EQ(b->getField(b->record(2), 0).text(), "second  ");
}

// An index change writes only the header's numbers: the key expression, the
// FOR condition and the unique flag behind them stay as built, and another
// handle, whose header is older, sees the changes by the raised version when
// it next reads a page from the file.
TEST(SharedIndex, ChangesKeepTheHeaderTextsAndShowToOtherHandles) {
  TempDir dir;
  const std::string dbf = dir.path("HDR.DBF"), ntx = dir.path("HDR.NTX");
  Table::create(dbf, {{"NAME", 'C', 30, 0}});
  {
    auto t = Table::open(dbf, OpenOptions{false});
    NtxIndex::create(ntx, *t, IndexSpec{"UPPER(NAME)", "!DELETED()", 30, 0, false}, nameKey);
  }
  const std::string before = testing::readFile(dir.native("HDR.NTX")).substr(0, 1024);
  auto writer = NtxIndex::open(ntx), reader = NtxIndex::open(ntx);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(writer->insert(name(0, i), static_cast<std::uint32_t>(i + 1)));
  // The reader's header still names the empty root; its first page read
  // meets the new version and starts again on the new tree.
  for (int i = 0; i < 200; i += 37)
    EXPECT_TRUE(reader->seekEntry(name(0, i), static_cast<std::uint32_t>(i + 1))) << i;
  EXPECT_EQ(reader->keyCount(), 200u);
  for (int i = 0; i < 200; i += 2) ASSERT_TRUE(writer->remove(name(0, i), static_cast<std::uint32_t>(i + 1)));
  reader->refresh();
  EXPECT_FALSE(reader->seekEntry(name(0, 0), 1));
  EXPECT_TRUE(reader->seekEntry(name(0, 199), 200));
  EXPECT_EQ(reader->check(), 100u);
  const std::string after = testing::readFile(dir.native("HDR.NTX")).substr(0, 1024);
  EXPECT_EQ(after.substr(22), before.substr(22));  // texts and flags as built
  EXPECT_NE(after.substr(2, 2), before.substr(2, 2));  // a new version
  auto again = NtxIndex::open(ntx, true, true);
  EXPECT_EQ(again->keyExpr(), "UPPER(NAME)");
  EXPECT_EQ(again->forExpr(), "!DELETED()");
  EXPECT_EQ(again->check(), 100u);
}

// A key that is one character field, named in any case with blanks around,
// is the field's bytes cut or padded to the index's key size, for a new
// record and for a changed one, as evaluating the name gives it.
TEST(SharedAppend, KeysOfOneFieldFollowAppendsAndChanges) {
  TempDir dir;
  const std::string dbf = dir.path("KEYS.DBF");
  Table::create(dbf, {{"NAME", 'C', 10, 0}, {"N", 'N', 4, 0}});
  const struct {
    const char* file;
    int size;
  } orders[] = {{"SHORT.NTX", 6}, {"LONG.NTX", 14}, {"SAME.NTX", 10}};
  {
    auto t = Table::open(dbf, OpenOptions{false});
    for (const auto& o : orders)
      NtxIndex::create(dir.path(o.file), *t, IndexSpec{" name ", "", o.size, 0, false}, nameKey);
  }
  WorkArea* a = useArea(true, "", dbf, "KEYS", true);
  ASSERT_NE(a, nullptr);
  for (const auto& o : orders) a->orderListAdd(dir.path(o.file));
  const char* names[] = {"Zeta", "alpha", "Mittelwert", "beta"};
  for (const char* n : names) {
    ASSERT_TRUE(a->append());
    a->put(1, Value(n));
    a->unlock();
  }
  a->goTo(2);
  ASSERT_TRUE(a->rlock());
  a->put(1, Value("omega"));
  a->unlock();
  const char* now[] = {"Zeta", "omega", "Mittelwert", "beta"};
  for (int k = 0; k < 3; ++k) {
    NtxIndex& x = *a->index(k + 1);
    x.refresh();
    EXPECT_EQ(x.check(), 4u) << orders[k].file;
    for (std::uint32_t r = 1; r <= 4; ++r) {
      std::string key(now[r - 1]);
      key.resize(10, ' ');
      key.resize(static_cast<std::size_t>(orders[k].size), ' ');
      EXPECT_TRUE(x.seekEntry(key, r)) << orders[k].file << " " << r;
    }
    EXPECT_FALSE(x.seek("alpha")) << orders[k].file;
  }
  closeArea();
}

// A shared area's appends in a row leave their keys' leaf page waiting in
// the index lock they park (one write per moment, not per key): another
// program looking while the writer sits idle, and another handle of the
// same program looking at once (in the writer's thread or another), find
// every key, through splits too; the writer's close leaves the file
// holding each key once.
TEST(SharedAppend, KeysOfAppendsInARowAreFoundByTheNextLookOfEveryOtherHandle) {
  TempDir dir;
  const lang::ThreadSettings saved = lang::threadSettings();
  lang::threadSettings().exclusive = false;
  lang::threadSettings().softSeek = false;
  const std::string dbf = dir.path("ROW.DBF"), ntx = dir.path("ROW.NTX");
  createTable(dbf, {{"NAME", 'C', 24, 0}, {"N", 'N', 6, 0}});
  useArea(true, "", dbf, "", false)->orderCreate(ntx, "NAME", {}, false);
  closeAll();
  WorkArea* w = useArea(true, "", dbf, "W", true);
  ASSERT_NE(w, nullptr);
  w->orderListAdd(ntx);
  constexpr int kRound = 40, kRounds = 6;  // 240 keys of 24 bytes: several leaves
  auto allFound = [&](int upTo) {
    WorkArea* r = useArea(true, "", dbf, "R", true);
    if (!r) return 10;
    r->orderListAdd(ntx);
    r->setOrder(1);
    for (int i = 0; i < upTo; ++i)
      if (!r->seek(Value(name(0, i))) || r->recno() != static_cast<std::uint32_t>(i + 1)) return 20 + i % 200;
    closeArea();
    return 0;
  };
  for (int round = 0; round < kRounds; ++round) {
    for (int i = round * kRound; i < (round + 1) * kRound; ++i) {
      ASSERT_TRUE(w->append());
      w->put("NAME", Value(name(0, i)));
      w->put("N", Value(static_cast<double>(i + 1)));
      w->unlock();
    }
    const int upTo = (round + 1) * kRound;
    EXPECT_EQ(testing::inChild([&] { return allFound(upTo); }), 0) << "another program, round " << round;
    EXPECT_EQ(allFound(upTo), 0) << "another handle, round " << round;
    int inThread = -1;
    std::thread other([&] {
      lang::threadSettings().exclusive = false;
      lang::threadSettings().softSeek = false;
      inThread = allFound(upTo);
      closeAll();
    });
    other.join();
    EXPECT_EQ(inThread, 0) << "another thread's handle, round " << round;
  }
  closeAll();
  auto x = NtxIndex::open(ntx);
  EXPECT_EQ(x->check(), static_cast<std::uint64_t>(kRound * kRounds));
  for (int i = 0; i < kRound * kRounds; ++i) {
    std::string key = name(0, i);
    key.resize(24, ' ');
    EXPECT_TRUE(x->seekEntry(key, static_cast<std::uint32_t>(i + 1))) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.native("ROW.TIN")));
  lang::threadSettings() = saved;
}

TEST(Table, FieldIndexByNameInAnyForm) {
  TempDir dir;
  const std::string dbf = dir.path("NAMES.DBF");
  Table::create(dbf, {{"NAME", 'C', 8, 0}, {"NAME2", 'C', 8, 0}, {"REF_MACRO", 'C', 8, 0}, {"N", 'N', 3, 0}});
  auto t = Table::open(dbf);
  const struct {
    const char* name;
    int index;
  } cases[] = {{"NAME", 0},  {"name", 0},       {" Na me ", 0},      {"NAME2", 1}, {"name2", 1},
               {"NAM", -1},  {"NAMES", -1},     {"REF_MACRO", 2},    {"ref_macro", 2}, {"N", 3},
               {"n", 3},     {"", -1},          {"   ", -1},         {"X", -1},    {"NAME 2", 1}};
  for (const auto& c : cases) EXPECT_EQ(t->fieldIndex(c.name), c.index) << "[" << c.name << "]";
}

}  // namespace
}  // namespace qx::table
