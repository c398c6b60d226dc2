// A work area's records appended in runs of index batches (IndexBatch):
// what the area itself, another process and a later open see, and what a
// process killed in a run leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/lang/error.h"
#include "platform/lang/settings.h"
#include "platform/table/bulk.h"
#include "platform/table/ntx.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

class AreaBatchTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    lang::threadSettings().deleted = false;
    lang::threadSettings().softSeek = false;
    lang::threadSettings().exclusive = false;
    createTable(dir.path("LINES"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 8, 0}});
    WorkArea* w = useArea(true, "", dir.path("LINES"), "", false);
    ASSERT_NE(w, nullptr);
    w->orderCreate(dir.path("LN"), "NAME", {}, false);
    w->orderCreate(dir.path("LR"), "STR(NR,8)", {}, false);
    closeAll();
  }
  void TearDown() override { closeAll(); }
  // n: the number of lines as the table showed them before its indexes
  // were opened.
  WorkArea* openShared(std::uint32_t* n = nullptr) {
    WorkArea* w = useArea(true, "", dir.path("LINES"), "", true);
    if (!w) return nullptr;
    if (n) *n = w->lastRec();
    w->orderListAdd(dir.path("LN"));
    w->orderListAdd(dir.path("LR"));
    w->setOrder(1);
    return w;
  }
  static std::string name(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "N%05d", (i * 37) % 10007);
    return b;
  }
  // Appends lines from..to in runs of `every`, as many clerks' programs do.
  static void appendLines(WorkArea& w, IndexBatch& batch, int from, int to) {
    for (int i = from; i <= to; ++i) {
      batch.step();
      ASSERT_TRUE(w.append());
      w.put("NAME", Value(name(i)));
      w.put("NR", Value(static_cast<double>(i)));
      w.unlock();
    }
  }
  // Every line 1..n found through both orders; counted: each index holds
  // exactly those.
  static int missing(WorkArea& w, int n, bool counted = true) {
    int bad = 0;
    for (int i = 1; i <= n; ++i) {
      w.setOrder(1);
      if (!w.seek(Value(name(i)))) ++bad;
      w.setOrder(2);
      char k[16];
      std::snprintf(k, sizeof k, "%8d", i);
      if (!w.seek(Value(std::string(k)))) ++bad;
    }
    for (int o = 1; o <= 2; ++o)
      if (w.index(o)->check() != static_cast<std::uint64_t>(n) && counted) ++bad;
    return bad;
  }
};

TEST_F(AreaBatchTest, LinesAppendedInRunsAreFoundByTheAreaAndByAnotherProcess) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();  // another clerk's program, started before the runs
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(go[1]);
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(20);
    try {
      // The lines of the run under way are in the table already; the index
      // files wait for the run's end.
      std::uint32_t n = 0;
      WorkArea* w = openShared(&n);
      ::_exit(w && n >= 500 && missing(*w, static_cast<int>(n), false) == 0 ? 0 : 1);
    } catch (...) {
      ::_exit(21);
    }
  }
  ::close(go[0]);
  WorkArea* w = openShared();
  ASSERT_NE(w, nullptr);
  {
    IndexBatch batch(w, 64);
    appendLines(*w, batch, 1, 500);
    w->setOrder(1);
    EXPECT_TRUE(w->seek(Value(name(321))));  // the area finds its own lines in a run
    EXPECT_EQ(w->recno(), 321u);
    ASSERT_EQ(::write(go[1], "g", 1), 1);  // the other program reads meanwhile
    appendLines(*w, batch, 501, 700);
    batch.end();
  }
  EXPECT_EQ(missing(*w, 700), 0);
  ::close(go[1]);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  closeAll();
  WorkArea* again = openShared();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(missing(*again, 700), 0);
}

// Under the table's file lock a run's appends and changes wait in memory
// until the run's end: the area reads them back (also after its cache is
// dropped), another handle sees the table as it was, and from the end on
// it sees them all.
TEST_F(AreaBatchTest, ARunUnderTheFileLockIsSeenWholeByOthersAtItsEnd) {
  WorkArea* w = openShared();
  ASSERT_NE(w, nullptr);
  {
    IndexBatch batch(w, 1000);
    appendLines(*w, batch, 1, 300);
  }
  auto other = Table::open(dir.path("LINES.DBF"));
  ASSERT_TRUE(w->flock());
  {
    IndexBatch batch(w, 100000);
    for (int i = 301; i <= 400; ++i) {
      batch.step();
      ASSERT_TRUE(w->append(false));
      w->put("NAME", Value(name(i)));
      w->put("NR", Value(static_cast<double>(i)));
    }
    for (std::uint32_t r = 100; r <= 120; ++r) {
      batch.step();
      w->goTo(r);
      w->put("NR", Value(static_cast<double>(5000 + r)));
    }
    w->flush();
    w->table().refresh();  // the cache dropped: the held writes are read back all the same
    w->setOrder(0);
    w->goTo(110);
    EXPECT_EQ(w->get("NR").asDouble(), 5110.0);
    w->goTo(350);
    EXPECT_EQ(w->get("NR").asDouble(), 350.0);
    EXPECT_EQ(other->refreshCount(), 300u);
    EXPECT_EQ(other->getField(other->record(110), 1).asDouble(), 110.0);
  }
  w->unlock();
  other->refresh();
  EXPECT_EQ(other->refreshCount(), 400u);
  EXPECT_EQ(other->getField(other->record(110), 1).asDouble(), 5110.0);
  EXPECT_EQ(other->getField(other->record(400), 1).asDouble(), 400.0);
  closeAll();
  WorkArea* again = openShared();
  ASSERT_NE(again, nullptr);
  for (int o = 1; o <= 2; ++o) EXPECT_EQ(again->index(o)->check(), 400u);
  again->setOrder(2);
  EXPECT_TRUE(again->seek(Value(std::string("    5110"))));
  EXPECT_EQ(again->recno(), 110u);
  again->setOrder(1);
  EXPECT_TRUE(again->seek(Value(name(377))));
  EXPECT_EQ(again->recno(), 377u);
}

// A program killed in a run leaves lines in the table that its indexes may
// lack, and the indexes marked: the next open builds them anew from the
// table, and every line is found through both.
TEST_F(AreaBatchTest, AProgramKilledInARunLeavesIndexesBuiltAnewAtTheNextOpen) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      WorkArea* w = openShared();
      if (!w) ::_exit(2);
      IndexBatch batch(w, 1000);
      appendLines(*w, batch, 1, 300);
      ::_exit(0);  // as killed: the run is not ended
    } catch (...) {
      ::_exit(3);
    }
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  WorkArea* w = openShared();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lastRec(), 300u);
  EXPECT_EQ(missing(*w, 300), 0);
}

}  // namespace
}  // namespace qx::table
