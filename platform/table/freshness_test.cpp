// Clerks appending to one indexed table in turn, each in a process of its
// own: after refresh() a seek finds every key the others have committed;
// and without a refresh at the next move of a shared area.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/table/bulk.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;
using testing::inChild;

constexpr int kRounds = 12;

std::string keyOf(int clerk, int round) {
  char b[16];
  std::snprintf(b, sizeof b, "K%02d-%03d", clerk, round);
  return b;
}

// The turn (a byte on `in`), waited for two minutes at most: a clerk that
// ended early takes the ring's turn with it, and the others must end too
// rather than wait for good.
bool awaitTurn(int in) {
  pollfd p{in, POLLIN, 0};
  char c = 0;
  return ::poll(&p, 1, 120000) == 1 && ::read(in, &c, 1) == 1;
}

// One clerk: waits for its turn (a byte on `in`), refreshes, seeks every key
// appended before its turn, appends its own and hands the turn on (`out`).
// The exit code counts the keys it did not find.
int clerk(const std::string& dbf, const std::string& ntx, int me, int clerks, int in, int out) {
  int missed = 0;
  try {
    lang::threadSettings().exclusive = false;
    lang::threadSettings().softSeek = false;
    WorkArea* w = useArea(true, "", dbf, "", true);
    if (!w) return 100;
    w->orderListAdd(ntx);
    for (int round = 0; round < kRounds; ++round) {
      if (!awaitTurn(in)) return 101;
      w->refresh();
      for (int r = 0; r <= round; ++r)
        for (int k = 0; k < clerks; ++k) {
          if (r == round && k >= me) break;  // not yet appended
          if (!w->seek(Value(keyOf(k, r)))) ++missed;
        }
      if (!w->append()) return 102;
      w->put("NAME", Value(keyOf(me, round)));
      w->unlock();
      if (::write(out, "t", 1) != 1) return 103;
    }
    closeAll();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clerk %d: %s\n", me, e.what());
    return 104;
  }
  return missed > 99 ? 99 : missed;
}

void clerksInTurn(int clerks) {
  TempDir dir;
  const std::string dbf = dir.path("TURN.DBF"), ntx = dir.path("TURN.NTX");
  createTable(dbf, {{"NAME", 'C', 10, 0}});
  {
    WorkArea* w = useArea(true, "", dbf, "", false);
    ASSERT_NE(w, nullptr);
    w->orderCreate(ntx, "NAME", {}, false);
    closeAll();
  }
  // A ring of pipes: clerk i reads from pipe i and writes to pipe i + 1.
  std::vector<int> rd(static_cast<std::size_t>(clerks)), wr(static_cast<std::size_t>(clerks));
  for (int i = 0; i < clerks; ++i) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    rd[static_cast<std::size_t>(i)] = p[0];
    wr[static_cast<std::size_t>(i)] = p[1];
  }
  std::vector<pid_t> pids;
  for (int i = 0; i < clerks; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
      ::_exit(clerk(dbf, ntx, i, clerks, rd[static_cast<std::size_t>(i)],
                    wr[static_cast<std::size_t>((i + 1) % clerks)]));
    pids.push_back(pid);
  }
  ASSERT_EQ(::write(wr[0], "t", 1), 1);  // the first turn
  for (int i = 0; i < clerks; ++i) {
    int st = 0;
    ASSERT_EQ(::waitpid(pids[static_cast<std::size_t>(i)], &st, 0), pids[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0)
        << "clerk " << i << ": " << (WIFEXITED(st) ? WEXITSTATUS(st) : -1) << " keys not found (100+: failed)";
  }
  for (int i = 0; i < clerks; ++i) {
    ::close(rd[static_cast<std::size_t>(i)]);
    ::close(wr[static_cast<std::size_t>(i)]);
  }
  WorkArea* w = useArea(true, "", dbf, "", true);
  ASSERT_NE(w, nullptr);
  w->orderListAdd(ntx);
  EXPECT_EQ(w->index(1)->check(), static_cast<std::uint64_t>(clerks * kRounds));
  closeAll();
}

TEST(ClerksInTurn, TwoClerksFindEachOthersKeysAfterRefresh) { clerksInTurn(2); }
TEST(ClerksInTurn, EightClerksFindEachOthersKeysAfterRefresh) { clerksInTurn(8); }

// Program R keeps a table open (its order's pages and the records cached);
// program W appends records and changes a key, then ends.  R's next seek,
// skip and go-to see all of it without a refresh or a lock.
std::string key4(char c, int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%c%04d", c, i);
  return b;
}

TEST(OtherPrograms, ASharedAreaSeesAnotherProgramsChangesAtItsNextMove) {
  constexpr int kOld = 300, kNew = 100;
  TempDir dir;
  const std::string dbf = dir.path("FRISCH.DBF"), ntx = dir.path("FRISCH.NTX");
  createTable(dbf, {{"KEY", 'C', 10, 0}});
  const lang::ThreadSettings saved = lang::threadSettings();
  lang::threadSettings().exclusive = false;
  lang::threadSettings().softSeek = false;
  {
    WorkArea* w = useArea(true, "", dbf, "", false);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < kOld; ++i) {
      ASSERT_TRUE(w->append());
      w->put("KEY", Value(key4('K', i)));
    }
    w->orderCreate(ntx, "KEY", {}, false);
    closeAll();
  }
  WorkArea* r = useArea(true, "", dbf, "", true);
  ASSERT_NE(r, nullptr);
  r->orderListAdd(ntx);
  // Every page and record of R's is cached before W starts.
  int walked = 0;
  for (r->goTop(); !r->eof(); r->skip(1)) ++walked;
  ASSERT_EQ(walked, kOld);
  ASSERT_TRUE(r->seek(Value(key4('K', 5))));
  ASSERT_EQ(r->recno(), 6u);
  r->unlock();

  // (the child has R's areas too: its own goes by another alias)
  const int code = inChild([&] {
    WorkArea* w = useArea(true, "", dbf, "W", true);
    if (!w) return 1;
    w->orderListAdd(ntx);
    for (int i = 0; i < kNew; ++i) {
      if (!w->append()) return 2;
      w->put("KEY", Value(key4('N', i)));
      w->unlock();
    }
    w->goTo(6);
    if (!w->rlock(6)) return 3;
    w->put("KEY", Value(key4('Z', 5)));
    w->unlock();
    closeArea();
    return 0;
  });
  ASSERT_EQ(code, 0);

  int missed = 0;
  for (int i = 0; i < kNew; ++i) missed += r->seek(Value(key4('N', i))) ? 0 : 1;
  EXPECT_EQ(missed, 0) << "new keys not found";
  EXPECT_FALSE(r->seek(Value(key4('K', 5)))) << "the changed key is still found";
  EXPECT_TRUE(r->seek(Value(key4('Z', 5))));
  EXPECT_EQ(r->recno(), 6u);
  EXPECT_EQ(r->get("KEY").text(), key4('Z', 5) + "     ");
  walked = 0;
  for (r->goTop(); !r->eof(); r->skip(1)) ++walked;
  EXPECT_EQ(walked, kOld + kNew);
  EXPECT_EQ(r->keyCount(1), static_cast<std::uint64_t>(kOld + kNew));
  // In record order: the go-to and the last record.
  r->setOrder(0);
  r->goTo(kOld + 1);
  EXPECT_FALSE(r->eof());
  EXPECT_EQ(r->get("KEY").text(), key4('N', 0) + "     ");
  r->goBottom();
  EXPECT_EQ(r->recno(), static_cast<std::uint32_t>(kOld + kNew));
  closeAll();
  lang::threadSettings() = saved;
}

}  // namespace
}  // namespace qx::table
