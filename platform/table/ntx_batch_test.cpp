// Batches of index changes: many changes under one hold of the index lock,
// written once at the end.  What other processes see meanwhile, and what a
// writer killed in a batch (or stopped while writing it out) leaves behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <random>
#include <set>

#include "platform/table/error.h"
#include "platform/table/locks.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;
using BatchEntry = std::pair<std::string, std::uint32_t>;

std::string batchKey(std::uint32_t n) {
  char b[32];
  std::snprintf(b, sizeof b, "K%07u", (n * 7919u) % 100003u);  // scattered over the tree
  return std::string(b) + std::string(32, ' ');
}

std::set<BatchEntry> batchEntries(const std::string& path) {
  auto x = NtxIndex::open(path);
  std::set<BatchEntry> got;
  for (bool ok = x->goTop(); ok; ok = x->next()) got.emplace(x->key(), x->recno());
  EXPECT_EQ(x->check(), got.size());
  return got;
}

// Waits for a forked child; its exit code (-1 when it did not end by itself).
int batchChildEnd(pid_t pid) {
  int st = 0;
  if (::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

bool isBatchDamage(const TableError& e) {
  return e.kind() == ErrorKind::Corruption && std::string(e.what()).find("batch") != std::string::npos;
}

// Inserts, removals and moves in one batch, splitting leaves and branches
// and growing a new root, give the same tree as the same changes one by one:
// sound, every entry found, no page lost.
TEST(NtxBatch, ABatchGivesTheSameEntriesAsSingleChanges) {
  TempDir dir;
  const std::string one = dir.path("ONE.NTX"), many = dir.path("MANY.NTX");
  const IndexSpec spec{"KEY", "", 40, 0, false};  // 20 keys a page
  NtxBuilder(spec).write(one);
  NtxBuilder(spec).write(many);
  auto a = NtxIndex::open(one), b = NtxIndex::open(many);
  for (std::uint32_t r = 1; r <= 300; ++r) {  // a tree before the batch
    a->insert(batchKey(r), r);
    b->insert(batchKey(r), r);
  }
  std::mt19937 rng(5);
  std::set<std::uint32_t> touched;  // removed or moved: moved only once
  b->beginBatch();
  EXPECT_TRUE(b->inBatch());
  for (std::uint32_t r = 301; r <= 3000; ++r) {
    a->insert(batchKey(r), r);
    b->insert(batchKey(r), r);
    if (r % 5 == 0) {  // a removal and a move among them
      const std::uint32_t v = std::uniform_int_distribution<std::uint32_t>(1, r)(rng);
      EXPECT_EQ(a->remove(batchKey(v), v), b->remove(batchKey(v), v));
      const std::uint32_t w = std::uniform_int_distribution<std::uint32_t>(1, r)(rng);
      if (touched.insert(v).second && touched.insert(w).second) {
        a->update(batchKey(w), batchKey(w + 5000), w);
        b->update(batchKey(w), batchKey(w + 5000), w);
      }
    }
    if (r % 500 == 0) {  // the batch's handle seeks its own changes
      ASSERT_TRUE(b->seekEntry(batchKey(r), r)) << r;
      EXPECT_EQ(b->keyCount(), a->keyCount());
    }
  }
  b->endBatch();
  EXPECT_FALSE(b->inBatch());
  a.reset();
  b.reset();
  const std::set<BatchEntry> want = batchEntries(one), got = batchEntries(many);
  EXPECT_GT(want.size(), 2000u);
  EXPECT_TRUE(want == got);
  auto c = NtxIndex::open(many);
  for (const BatchEntry& e : got) ASSERT_TRUE(c->seekEntry(e.first, e.second));
  // and it takes single changes afterwards
  EXPECT_TRUE(c->insert(batchKey(9999), 9999));
  EXPECT_EQ(c->check(), got.size() + 1);
}

// A unique index keeps refusing a key it holds, also one the batch added.
TEST(NtxBatch, AUniqueIndexRefusesAKeyTheBatchAdded) {
  TempDir dir;
  const std::string p = dir.path("U.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, true}).write(p);
  auto x = NtxIndex::open(p);
  x->beginBatch();
  EXPECT_TRUE(x->insert(batchKey(1), 1));
  EXPECT_FALSE(x->insert(batchKey(1), 2));
  x->endBatch();
  x.reset();
  EXPECT_EQ(batchEntries(p).size(), 1u);
}

// Another process that needs the file while a batch is under way (the
// index lock held, as it sees for itself) waits for the end and then finds
// every key of the batch: a handle that reads the header afresh and one
// that opens the file new.  A second handle in the batch's own process is
// refused instead of waiting for ever.
TEST(NtxBatch, OtherProcessesWaitForTheBatchAndFindItsKeys) {
  TempDir dir;
  const std::string p = dir.path("S.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, false}).write(p);
  auto x = NtxIndex::open(p);
  for (std::uint32_t r = 1; r <= 200; ++r) x->insert(batchKey(r), r);
  auto early = NtxIndex::open(p);  // opened before the batch, its pages cached
  ASSERT_TRUE(early->seekEntry(batchKey(7), 7));
  int go[2], back[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(back), 0);
  const pid_t pid = ::fork();  // before the batch: a process of its own
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(go[1]);
    ::close(back[0]);
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(20);
    // the batch holds the index lock now
    const int fd = ::open(dir.native("S.NTX").c_str(), O_RDONLY);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kIndexLockOffset;
    fl.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_WRLCK) ::_exit(22);
    if (::write(back[1], "r", 1) != 1) ::_exit(20);
    int bad = 0;
    try {
      early->refresh();  // waits for the batch's end
      for (std::uint32_t r = 1; r <= 2000; ++r)
        if (!early->seekEntry(batchKey(r), r)) ++bad;
      auto fresh = NtxIndex::open(p, true, true);
      for (std::uint32_t r = 1; r <= 2000; r += 7)
        if (!fresh->seekEntry(batchKey(r), r)) ++bad;
      if (fresh->check() != 2000) ++bad;
    } catch (...) {
      ::_exit(21);
    }
    ::_exit(bad == 0 ? 0 : 1);
  }
  ::close(go[0]);
  ::close(back[1]);
  x->beginBatch();
  for (std::uint32_t r = 201; r <= 2000; ++r) x->insert(batchKey(r), r);
  EXPECT_THROW(NtxIndex::open(p, true, true), TableError);  // this process: refused, not waiting
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  char c = 0;
  EXPECT_EQ(::read(back[0], &c, 1), 1);  // the child saw the lock held and goes on to read
  x->endBatch();
  ::close(go[1]);
  ::close(back[0]);
  EXPECT_EQ(batchChildEnd(pid), 0);
}

// Two processes change one index at once, each in runs of batches, while
// this one reads it: every entry of both ends up in it once, and every
// reading meanwhile found a whole tree.
TEST(NtxBatch, TwoProcessesInBatchesAtOnce) {
  TempDir dir;
  const std::string p = dir.path("M.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, false}).write(p);
  constexpr std::uint32_t kEach = 1500;
  pid_t pids[2];
  for (int id = 0; id < 2; ++id) {
    pids[id] = ::fork();
    ASSERT_GE(pids[id], 0);
    if (pids[id] == 0) {
      try {
        auto x = NtxIndex::open(p);
        for (std::uint32_t i = 1; i <= kEach; ++i) {
          if (i % 100 == 1) x->beginBatch();
          const std::uint32_t r = static_cast<std::uint32_t>(id) * kEach + i;
          x->insert(batchKey(r), r);
          if (i % 100 == 0) x->endBatch();
        }
        x->endBatch();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
  }
  int ends = 0, reads = 0;
  auto reader = NtxIndex::open(p, true, true);
  while (ends < 2) {
    for (int id = 0; id < 2; ++id) {
      int st = 0;
      if (pids[id] > 0 && ::waitpid(pids[id], &st, WNOHANG) == pids[id]) {
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        pids[id] = 0;
        ++ends;
      }
    }
    reader->refresh();
    EXPECT_NO_THROW(reader->check());
    ++reads;
  }
  std::set<BatchEntry> want;
  for (std::uint32_t r = 1; r <= 2 * kEach; ++r) want.emplace(batchKey(r), r);
  EXPECT_TRUE(batchEntries(p) == want);
  EXPECT_GT(reads, 0);
}

// Seeks from a cold cache, each reading every page of its descent from the
// file, while another process splits pages with one batch after another:
// each finds the key committed last before it began, with its record, and
// the keys after it in order, and a count sees whole batches.
TEST(NtxBatch, SeeksFindWhatWasCommittedBeforeThemWhileAnotherProcessSplitsPages) {
  TempDir dir;
  const std::string p = dir.path("S.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, false}).write(p);  // 20 keys a page
  auto* committed = static_cast<std::atomic<std::uint32_t>*>(
      ::mmap(nullptr, sizeof(std::atomic<std::uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(committed, MAP_FAILED);
  new (committed) std::atomic<std::uint32_t>(0);
  constexpr std::uint32_t kKeys = 60000;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      // In batches of 50 changes: many pages of the tree change with one
      // new version.
      auto x = NtxIndex::open(p);
      for (std::uint32_t r = 1; r <= kKeys; r += 50) {
        x->beginBatch();
        for (std::uint32_t i = r; i < r + 50; ++i) x->insert(batchKey(i), i);
        x->endBatch();
        committed->store(r + 49);
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  auto reader = NtxIndex::open(p, true, true);
  int seeks = 0, st = 0;
  bool ended = false;
  while (!ended) {
    ended = ::waitpid(pid, &st, WNOHANG) == pid;
    const std::uint32_t c = committed->load();
    if (c == 0) continue;
    reader->refresh();
    ASSERT_TRUE(reader->seek(batchKey(c))) << c;
    EXPECT_EQ(reader->recno(), c);
    std::string before = reader->key();
    for (int step = 0; step < 30 && reader->next(); ++step) {
      EXPECT_LT(before, reader->key());
      before = reader->key();
    }
    // A count from a cold cache reads the whole tree in one operation: of
    // one version, so whole batches only, and at least those committed.
    reader->refresh();
    const std::uint64_t n = reader->keyCount();
    EXPECT_EQ(n % 50, 0u) << n;
    EXPECT_GE(n, c);
    ++seeks;
  }
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_GT(seeks, 0);
  EXPECT_EQ(reader->check(), kKeys);
  ::munmap(committed, sizeof(std::atomic<std::uint32_t>));
}

TEST(NtxBatch, ASecondHandleOfTheSameProcessIsRefusedNotBlocked) {
  TempDir dir;
  const std::string p = dir.path("T.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, false}).write(p);
  auto x = NtxIndex::open(p);
  auto y = NtxIndex::open(p);
  x->beginBatch();
  x->insert(batchKey(1), 1);
  for (int what = 0; what < 3; ++what) {
    try {
      if (what == 0) y->refresh();
      if (what == 1) y->insert(batchKey(2), 2);
      if (what == 2) y->beginBatch();
      ADD_FAILURE() << "case " << what << " was let through";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Lock) << e.what();
    }
  }
  x->endBatch();
  y->refresh();
  EXPECT_TRUE(y->seekEntry(batchKey(1), 1));
  EXPECT_TRUE(y->insert(batchKey(2), 2));
}

// A writer killed in a batch leaves the file marked: every later open (or a
// handle reading the header again) gets the damage error, until the index
// is built again.
TEST(NtxBatch, AWriterKilledInABatchLeavesTheIndexMarkedAsDamaged) {
  TempDir dir;
  const std::string p = dir.path("K.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 40, 0, false}).write(p);
  {
    auto x = NtxIndex::open(p);
    for (std::uint32_t r = 1; r <= 100; ++r) x->insert(batchKey(r), r);
  }
  auto reader = NtxIndex::open(p);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      auto x = NtxIndex::open(p);
      x->beginBatch();
      for (std::uint32_t r = 101; r <= 1500; ++r) x->insert(batchKey(r), r);
      ::_exit(0);  // as killed: no destructor ends the batch, the lock goes with the process
    } catch (...) {
      ::_exit(2);
    }
  }
  ASSERT_EQ(batchChildEnd(pid), 0);
  for (int how = 0; how < 2; ++how) {
    try {
      if (how == 0) NtxIndex::open(p);
      if (how == 1) reader->refresh();
      ADD_FAILURE() << "a broken-off batch went unnoticed (" << how << ")";
    } catch (const TableError& e) {
      EXPECT_TRUE(isBatchDamage(e)) << e.what();
    }
  }
}

// The batch's end stopped before each of its writes in turn (as a process
// killed then): until the last write the mark stays, so the index is known
// damaged; the handle itself refuses further use too.  Built again, it is
// whole.
TEST(NtxBatch, AnEndStoppedBeforeItsLastWriteLeavesTheMark) {
  TempDir dir;
  const std::string p = dir.path("W.NTX");
  const IndexSpec spec{"KEY", "", 40, 0, false};
  NtxBuilder(spec).write(p);
  {
    auto x = NtxIndex::open(p);
    for (std::uint32_t r = 1; r <= 300; ++r) x->insert(batchKey(r), r);
  }
  const std::string before = testing::readFile(dir.native("W.NTX"));
  int whole = -1;
  for (int n = 0; n < 400 && whole < 0; ++n) {
    testing::writeFile(dir.native("W.NTX"), before);
    auto x = NtxIndex::open(p);
    x->beginBatch();
    for (std::uint32_t r = 301; r <= 1000; ++r) x->insert(batchKey(r), r);
    x->failWritesAfter(n);
    try {
      x->endBatch();
      whole = n;
    } catch (const TableError& e) {
      ASSERT_EQ(e.kind(), ErrorKind::Write) << e.what();
      EXPECT_FALSE(x->inBatch());
      x->failWritesAfter(-1);
      try {
        x->seekEntry(batchKey(5), 5);
        ADD_FAILURE() << "the handle went on after its batch failed, n=" << n;
      } catch (const TableError& e2) {
        EXPECT_TRUE(isBatchDamage(e2)) << e2.what();
      }
      x.reset();
      try {
        NtxIndex::open(p);
        ADD_FAILURE() << "an end stopped at write " << n << " went unnoticed";
      } catch (const TableError& e2) {
        EXPECT_TRUE(isBatchDamage(e2)) << e2.what();
      }
    }
  }
  ASSERT_GT(whole, 5);  // many pages to write, the header last
  EXPECT_EQ(batchEntries(p).size(), 1000u);

}

}  // namespace
}  // namespace qx::table
