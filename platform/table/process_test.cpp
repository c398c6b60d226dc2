// Two processes appending to and locking one table with one index at once;
// a process killed while it appends to a table open exclusive.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

constexpr int kPerProcess = 400;

std::string keyOf(const Record& r) { return r.field(0).text(); }

// One worker: appends records with its own names, keeps the index up to date
// and raises the shared counter in record 1 under its record lock.
int worker(const std::string& dbf, const std::string& ntx, int id) {
  try {
    auto t = Table::open(dbf);
    auto x = NtxIndex::open(ntx);
    for (int i = 0; i < kPerProcess; ++i) {
      std::string r = t->blankRecord();
      char name[32];
      std::snprintf(name, sizeof name, "P%d-%05d", id, i);
      t->putField(r.data(), 0, Value(name));
      t->putField(r.data(), 2, Value(std::string("memo of ") + name));
      std::uint32_t n;
      while ((n = t->appendRecord(r.data())) == 0) sched_yield();
      x->insert(name, n);
      while (!t->lockRecord(1)) sched_yield();
      std::string one(t->record(1), t->recordLength());
      std::int64_t cnt = t->getField(one.data(), 1).asInt();
      t->putField(one.data(), 1, Value(static_cast<long long>(cnt + 1)));
      t->writeRecord(1, one.data());
      t->unlockAll();
      if (i % 50 == 0) {  // now and then the whole file
        while (!t->lockFile()) sched_yield();
        t->unlockAll();
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "worker %d: %s\n", id, e.what());
    return 1;
  }
}

// Runs work in a child process that is killed (SIGKILL, no destructor
// runs) when it ends; true when the child died so, not by a failure.
template <class Work>
bool killedAfter(Work work) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    try {
      work();
    } catch (...) {
      ::_exit(2);
    }
    ::kill(::getpid(), SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
}

TEST(TwoProcesses, AppendAndLockOneTable) {
  TempDir dir;
  const std::string dbf = dir.path("SHARE.DBF"), ntx = dir.path("SHARE.NTX");
  Table::create(dbf, {{"NAME", 'C', 10, 0}, {"CNT", 'N', 8, 0}, {"NOTE", 'M', 10, 0}});
  {
    auto t = Table::open(dbf, OpenOptions{false});
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, Value("COUNTER"));
    t->putField(r.data(), 1, Value(0));
    t->appendRecord(r.data());
    NtxIndex::create(ntx, *t, IndexSpec{"NAME", "", 10, 0, false}, keyOf);
  }
  pid_t pids[2];
  for (int id = 0; id < 2; ++id) {
    pids[id] = ::fork();
    ASSERT_GE(pids[id], 0);
    if (pids[id] == 0) ::_exit(worker(dbf, ntx, id));
  }
  // Meanwhile this process opens and reads the table and the index again and
  // again: what it sees must always be whole (never "damaged").
  int running = 2;
  int statuses[2] = {-1, -1};
  std::uint32_t lastSeen = 0;
  while (running > 0) {
    for (int id = 0; id < 2; ++id) {
      if (statuses[id] != -1) continue;
      int status = 0;
      if (::waitpid(pids[id], &status, WNOHANG) == pids[id]) {
        statuses[id] = status;
        --running;
      }
    }
    auto t = Table::open(dbf);
    auto x = NtxIndex::open(ntx, true, true);
    std::uint32_t n = t->recCount();
    EXPECT_GE(n, lastSeen);
    lastSeen = n;
    EXPECT_NE(t->getField(t->record(n), 0).text(), std::string(10, ' '));
    EXPECT_GE(x->keyCount(), 1u);
  }
  for (int status : statuses) {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  auto t = Table::open(dbf);
  auto x = NtxIndex::open(ntx);
  ASSERT_EQ(t->recCount(), 1u + 2 * kPerProcess);
  EXPECT_EQ(t->getField(t->record(1), 1).asInt(), 2 * kPerProcess);  // no lost update
  std::set<std::string> names;
  for (std::uint32_t n = 2; n <= t->recCount(); ++n) {
    Record r(*t, n, t->record(n));
    std::string name = r.field(0).text();
    EXPECT_TRUE(names.insert(name).second) << "record twice: " << name;
    EXPECT_EQ(r.field(2).text(), "memo of " + name.substr(0, name.find(' ')));
    EXPECT_TRUE(x->seekEntry(name, n)) << name;
  }
  EXPECT_EQ(names.size(), 2u * kPerProcess);
  EXPECT_EQ(x->check(), 1u + 2 * kPerProcess);
}


// A process killed while it appends to a table open exclusive leaves a table
// whose count covers only records written whole: it opens without damage,
// every counted record is what was appended, and appending goes on.
TEST(KilledProcess, ExclusiveAppendLeavesAConsistentTable) {
  for (int appended : {3, 20000, 60000}) {
    SCOPED_TRACE(appended);
    TempDir dir;
    const std::string dbf = dir.path("KILL.DBF");
    Table::create(dbf, {{"NAME", 'C', 10, 0}, {"N", 'N', 8, 0}});
    ASSERT_TRUE(killedAfter([&] {
      auto t = Table::open(dbf, OpenOptions{false});
      std::string r = t->blankRecord();
      for (int i = 1; i <= appended; ++i) {
        t->putField(r.data(), 1, Value(i));
        t->appendRecord(r.data());
      }
    }));
    auto t = Table::open(dbf);
    const std::uint32_t count = t->recCount();
    EXPECT_LE(count, static_cast<std::uint32_t>(appended));
    if (appended >= 20000) {
      EXPECT_GT(count, 0u);  // what was written in pieces is kept
    }
    for (std::uint32_t n = 1; n <= count; ++n) ASSERT_EQ(t->getField(t->record(n), 1).asInt(), n);
    std::string r = t->blankRecord();
    t->putField(r.data(), 1, Value(static_cast<long long>(count + 1)));
    EXPECT_EQ(t->appendRecord(r.data()), count + 1);
    t->unlockAll();
    auto again = Table::open(dbf);
    EXPECT_EQ(again->recCount(), count + 1);
    EXPECT_EQ(again->getField(again->record(count + 1), 1).asInt(), count + 1);
  }
}

// A shared writer stores the table's count and date and an index's header
// numbers in the files' mapped first pages instead of writing them: killed
// without closing, its appends and keys are in the files as a plain read
// gives them (the count in the header's bytes, the index header's version
// moved), and the table opens with every key found.
TEST(KilledProcess, ASharedWritersCountAndIndexHeadersAreInTheFilesAsAPlainReadGivesThem) {
  TempDir dir;
  const std::string dbf = dir.path("MAPPED.DBF"), ntx = dir.path("MAPPED.NTX");
  Table::create(dbf, {{"NAME", 'C', 10, 0}, {"N", 'N', 8, 0}});
  {
    auto t = Table::open(dbf, OpenOptions{false});
    NtxIndex::create(ntx, *t, IndexSpec{"NAME", "", 10, 0, false}, keyOf);
  }
  auto bytes = [&dir](const std::string& name, std::size_t n) {
    std::ifstream in(dir.native(name), std::ios::binary);
    std::string b(n, '\0');
    in.read(b.data(), static_cast<std::streamsize>(n));
    return in ? b : std::string();
  };
  auto word = [](const std::string& b, std::size_t at, std::size_t len) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < len; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
  };
  const std::uint32_t version = word(bytes("MAPPED.NTX", 4), 2, 2);
  constexpr int kAppended = 300;
  ASSERT_TRUE(killedAfter([&] {
    auto t = Table::open(dbf);
    auto x = NtxIndex::open(ntx);
    std::string r = t->blankRecord();
    for (int i = 1; i <= kAppended; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "M%05d", i);
      t->putField(r.data(), 0, Value(name));
      t->putField(r.data(), 1, Value(i));
      const std::uint32_t n = t->appendRecord(r.data());
      if (n != static_cast<std::uint32_t>(i)) ::_exit(4);
      x->insert(name, n);
      t->unlockAll();
    }
  }));
  EXPECT_EQ(word(bytes("MAPPED.DBF", 8), 4, 4), static_cast<std::uint32_t>(kAppended));
  EXPECT_NE(word(bytes("MAPPED.NTX", 4), 2, 2), version);
  auto t = Table::open(dbf);
  auto x = NtxIndex::open(ntx);
  ASSERT_EQ(t->recCount(), static_cast<std::uint32_t>(kAppended));
  EXPECT_EQ(x->check(), static_cast<std::uint64_t>(kAppended));
  for (std::uint32_t n = 1; n <= t->recCount(); ++n)
    EXPECT_TRUE(x->seekEntry(t->getField(t->record(n), 0).text(), n)) << n;
}

}  // namespace
}  // namespace qx::table
