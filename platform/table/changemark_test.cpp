// Two programs on one table: program R has read everything (its order's
// pages and the records cached), program W makes one change and ends; R's
// next move shows the change, whatever it was: a field no key is made of,
// a delete mark, a recall, a key, an append; and after R opened the table
// again, a pack and a zap moved the table's change mark.  Also a writer
// killed in the middle of a write: nothing cached is trusted while the mark
// says a write is under way, and the mark is set right again once nobody
// holds a lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/os/pages.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;
using testing::inChild;

constexpr int kRecords = 20;

std::string key(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%03d", i);
  return b;
}

std::string trimmed(const Value& v) {
  std::string s = v.text();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Fixture {
  TempDir dir;
  std::string dbf = dir.path("MARK.DBF"), ntx = dir.path("MARK.NTX");
  lang::ThreadSettings saved = lang::threadSettings();

  Fixture() {
    lang::threadSettings().exclusive = false;
    lang::threadSettings().softSeek = false;
    createTable(dbf, {{"KEY", 'C', 10, 0}, {"T", 'C', 10, 0}, {"N", 'N', 10, 2}});
    WorkArea* w = useArea(true, "", dbf, "", false);
    for (int i = 1; i <= kRecords; ++i) {
      w->append();
      w->put("KEY", Value(key(i)));
      w->put("T", Value("alt" + std::to_string(i)));
      w->put("N", Value(static_cast<double>(i)));
    }
    w->goTo(11);
    w->deleteRecord();
    w->orderCreate(ntx, "KEY", {}, false);
    closeAll();
  }
  ~Fixture() {
    closeAll();
    lang::threadSettings() = saved;
  }

  // R's area with everything read: both orders walked, every record cached.
  WorkArea* reader() {
    WorkArea* r = useArea(true, "", dbf, "R", true);
    r->orderListAdd(ntx);
    r->setOrder(1);
    for (r->goTop(); !r->eof(); r->skip(1)) (void)r->get("T");
    r->setOrder(0);
    for (r->goTop(); !r->eof(); r->skip(1)) (void)r->deleted();
    r->setOrder(1);
    return r;
  }
};

// W's change in a process of its own: 0 when it was made.
using Change = std::function<int(WorkArea& w)>;
// R's look at its next move, with EXPECTs.
using Look = std::function<void(WorkArea& r)>;

struct Case {
  const char* name;
  bool alone;  // W needs the table alone (R has closed it meanwhile)
  Change change;
  Look look;
};

int changed(WorkArea& w, std::uint32_t n, const std::function<void()>& what) {
  w.setOrder(0);
  w.goTo(n);
  if (!w.rlock(n)) return 10;
  what();
  w.unlock();
  return 0;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"field", false,
       [](WorkArea& w) { return changed(w, 9, [&] { w.put("T", Value("neu9")); }); },
       [](WorkArea& r) {
         r.setOrder(0);
         r.goTo(9);
         EXPECT_EQ(trimmed(r.get("T")), "neu9");
       }},
      {"field found by its unchanged key", false,
       [](WorkArea& w) { return changed(w, 4, [&] { w.put("N", Value(444.5)); }); },
       [](WorkArea& r) {
         ASSERT_TRUE(r.seek(Value(key(4))));
         EXPECT_DOUBLE_EQ(r.get("N").asDouble(), 444.5);
       }},
      {"delete mark", false,
       [](WorkArea& w) { return changed(w, 10, [&] { w.deleteRecord(); }); },
       [](WorkArea& r) {
         r.setOrder(0);
         r.goTo(10);
         EXPECT_TRUE(r.deleted());
       }},
      {"recall", false,
       [](WorkArea& w) { return changed(w, 11, [&] { w.recall(); }); },
       [](WorkArea& r) {
         r.setOrder(0);
         r.goTo(11);
         EXPECT_FALSE(r.deleted());
       }},
      {"key", false,
       [](WorkArea& w) { return changed(w, 6, [&] { w.put("KEY", Value("Z006")); }); },
       [](WorkArea& r) {
         EXPECT_FALSE(r.seek(Value(key(6))));
         ASSERT_TRUE(r.seek(Value("Z006")));
         EXPECT_EQ(r.recno(), 6u);
       }},
      {"go-to after a seek of a new key", false,
       [](WorkArea& w) {
         return changed(w, 7, [&] {
           w.put("KEY", Value("Y007"));
           w.put("T", Value("neu7"));
         });
       },
       [](WorkArea& r) {
         ASSERT_TRUE(r.seek(Value("Y007")));
         const std::uint32_t n = r.recno();
         r.setOrder(0);
         r.goTo(n);
         EXPECT_EQ(trimmed(r.get("T")), "neu7");
       }},
      {"append", false,
       [](WorkArea& w) {
         if (!w.append()) return 10;
         w.put("KEY", Value("A021"));
         w.put("T", Value("neu21"));
         w.unlock();
         return 0;
       },
       [](WorkArea& r) {
         ASSERT_TRUE(r.seek(Value("A021")));
         EXPECT_EQ(r.recno(), 21u);
         EXPECT_EQ(trimmed(r.get("T")), "neu21");
         r.setOrder(0);
         r.goBottom();
         EXPECT_EQ(r.recno(), 21u);
       }},
      {"pack", true,
       [](WorkArea& w) {
         w.pack();
         return 0;
       },
       [](WorkArea& r) {
         r.setOrder(0);
         r.goBottom();
         EXPECT_EQ(r.recno(), static_cast<std::uint32_t>(kRecords - 1));
         r.setOrder(1);
         EXPECT_FALSE(r.seek(Value(key(11))));
         ASSERT_TRUE(r.seek(Value(key(12))));
         EXPECT_EQ(r.recno(), 11u);
       }},
      {"zap", true,
       [](WorkArea& w) {
         w.zap();
         return 0;
       },
       [](WorkArea& r) {
         r.goTop();
         EXPECT_TRUE(r.eof());
       }},
  };
  return all;
}

class NextMove : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NextMove, AnotherProgramsChangeIsSeenAtTheNextMove) {
  const Case& c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  Fixture f;
  WorkArea* r = f.reader();
  ASSERT_NE(r, nullptr);
  // What R knew of the table (a cache kept beside the table, as the
  // accounting's guards keep one, asks the mark whether it still holds).
  const std::uint64_t before = r->table().markNow();
  ASSERT_NE(before, Table::kMarkBusy);
  if (c.alone) closeAll();
  const int code = inChild([&] {
    WorkArea* w = useArea(true, "", f.dbf, "W", !c.alone);
    if (!w) return 1;
    w->orderListAdd(f.ntx);
    const int made = c.change(*w);
    closeArea();
    return made;
  });
  ASSERT_EQ(code, 0);
  if (c.alone) r = f.reader();
  EXPECT_NE(r->table().markNow(), before) << "the change mark did not move";
  c.look(*r);
}

INSTANTIATE_TEST_SUITE_P(Changes, NextMove, ::testing::Range<std::size_t>(0, 9),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                           std::string n = cases()[i.param].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// While W changes a record's key and its text in one write again and
// again, every seek of R that finds the new key goes on to the record's
// new text: R never trusts a cached record across W's write.
TEST(NextMove, AGoToAfterASeekThatFoundTheNewKeyReadsTheNewRecord) {
  Fixture f;
  WorkArea* r = f.reader();
  ASSERT_NE(r, nullptr);
  constexpr int kRounds = 300;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[1]);  // a reader that stopped early ends W's wait
    int code = 0;
    try {
      WorkArea* w = useArea(true, "", f.dbf, "W", true);
      w->orderListAdd(f.ntx);
      for (int i = 0; i < kRounds && code == 0; ++i) {
        char go = 0;
        if (::read(ready[0], &go, 1) != 1) code = 2;
        char k[16];
        std::snprintf(k, sizeof k, "R%04d", i);
        code = code ? code : changed(*w, 3, [&] {
          w->put("KEY", Value(k));
          w->put("T", Value(k));
        });
      }
    } catch (...) {
      code = 3;
    }
    std::_Exit(code);
  }
  int stale = 0, found = 0;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    char k[16];
    std::snprintf(k, sizeof k, "R%04d", i);
    // R looks while W writes: at some tries the key is not there yet.  A
    // round is given ten seconds (a loaded machine can keep W from its
    // locks a long time); a round that never finds its key ends the test.
    bool seen = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen && std::chrono::steady_clock::now() < until) {
      r->setOrder(1);
      if (!r->seek(Value(k))) continue;
      seen = true;
      ++found;
      const std::uint32_t n = r->recno();
      r->setOrder(0);
      r->goTo(n);
      if (trimmed(r->get("T")) != k) ++stale;
    }
    if (!seen) break;
  }
  ::close(ready[1]);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_EQ(found, kRounds);
  if (found == kRounds) {
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  EXPECT_EQ(stale, 0);
  ::close(ready[0]);
}

// A writer killed between "begun" and "ended": nothing R caches is
// trusted (every move reads again) until, with no lock held by anybody for
// a second, the mark is set right.
TEST(ChangeMark, AWriterKilledInAWriteLeavesNothingTrustedUntilTheMarkIsSetRight) {
  Fixture f;
  WorkArea* r = f.reader();
  ASSERT_NE(r, nullptr);
  const int code = inChild([&] {
    auto t = Table::open(f.dbf);
    t->markBegin();
    std::_Exit(0);  // killed in its write: "ended" stays behind
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(r->table().markNow(), Table::kMarkBusy);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r->table().markMoved());
  // Nobody holds a lock: after a second the next move sets the mark right.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (r->table().markNow() == Table::kMarkBusy && std::chrono::steady_clock::now() < until) {
    r->setOrder(0);
    r->goTo(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(r->table().markNow(), Table::kMarkBusy);
  EXPECT_FALSE(r->table().markMoved());
}

// A clerk who holds a lock keeps the mark as it is: a write under way
// cannot be told from a killed one while somebody may be writing.
TEST(ChangeMark, ALockHeldKeepsAnUnfinishedMark) {
  Fixture f;
  WorkArea* r = f.reader();
  ASSERT_NE(r, nullptr);
  WorkArea* other = useArea(true, "", f.dbf, "O", true);
  ASSERT_TRUE(other->rlock(5));
  const int code = inChild([&] {
    auto t = Table::open(f.dbf);
    t->markBegin();
    std::_Exit(0);
    return 0;
  });
  ASSERT_EQ(code, 0);
  r = areaByAlias("R");
  ASSERT_NE(r, nullptr);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    r->goTo(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(r->table().markNow(), Table::kMarkBusy);
  other->unlock();
}

// A shared table closed by a program that goes on (its header mappings
// retired, not yet unmapped) is free at once: another program and the same
// one open it exclusive, zap it and fill it anew, and the next shared open
// reads the file as it is now (its count and its order), not what the
// closed handle saw.
TEST(ChangeMark, AClosedSharedTableIsFreeAtOnceAndOpenedAnewSeesTheFile) {
  Fixture f;
  os::unmapRetiredHeads();
  {
    WorkArea* w = useArea(true, "", f.dbf, "W", true);
    ASSERT_NE(w, nullptr);
    w->orderListAdd(f.ntx);
    ASSERT_TRUE(w->rlock(3));
    w->goTo(3);
    w->put("KEY", Value(std::string("K999")));
    closeAll();
  }
  ASSERT_GE(os::retiredHeads(), 2u);  // the table's and the order's
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "another program" : "the same program");
    auto zapAndFill = [&] {
      WorkArea* x = useArea(true, "", f.dbf, "X", false);
      if (!x) return 1;
      x->orderListAdd(f.ntx);
      x->zap();
      for (int i = 0; i <= round; ++i) {
        x->append();
        x->put("KEY", Value(key(50 + i)));
      }
      closeAll();
      return 0;
    };
    if (round == 0)
      ASSERT_EQ(inChild(zapAndFill), 0) << "the exclusive open failed";
    else
      ASSERT_EQ(zapAndFill(), 0) << "the exclusive open failed";
    WorkArea* r = useArea(true, "", f.dbf, "R", true);
    ASSERT_NE(r, nullptr);
    r->orderListAdd(f.ntx);
    r->setOrder(1);
    EXPECT_EQ(r->lastRec(), static_cast<std::uint32_t>(round + 1));
    r->goTop();
    EXPECT_EQ(trimmed(r->get("KEY")), key(50));
    closeAll();
  }
  os::unmapRetiredHeads();
}

}  // namespace
}  // namespace qx::table
