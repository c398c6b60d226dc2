// Clerks appending to one indexed table in turn, each in a process of its
// own: after refresh() a seek finds every key the others have committed.
#include <gtest/gtest.h>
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

constexpr int kRounds = 12;

std::string keyOf(int clerk, int round) {
  char b[16];
  std::snprintf(b, sizeof b, "K%02d-%03d", clerk, round);
  return b;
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
      char c = 0;
      if (::read(in, &c, 1) != 1) return 101;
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

}  // namespace
}  // namespace qx::table
