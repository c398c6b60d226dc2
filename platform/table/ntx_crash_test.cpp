// A writer that dies in the middle of an index change: stopped before each
// of its writes in turn, and killed at random moments while appending.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>

#include "platform/table/error.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;
using Entry = std::pair<std::string, std::uint32_t>;

std::uint32_t le16At(const std::string& f, std::size_t at) {
  return static_cast<unsigned char>(f[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(f[at + 1])) << 8);
}
std::uint32_t le32At(const std::string& f, std::size_t at) { return le16At(f, at) | (le16At(f, at + 2) << 16); }

// The pages of an index file as its bytes show them: the tree's pages from
// the root and the free list's pages.  A page in neither is lost space.
struct Shape {
  std::set<std::uint32_t> tree, free;
  std::size_t pages = 0;  // pages besides the header
  std::string fault;      // empty when the file is sound

  explicit Shape(const std::string& f) {
    pages = f.size() / 1024 - 1;
    auto inFile = [&](std::uint32_t off) { return off % 1024 == 0 && off >= 1024 && off + 1024 <= f.size(); };
    std::vector<std::uint32_t> todo{le32At(f, 4)};
    while (!todo.empty() && fault.empty()) {
      std::uint32_t off = todo.back();
      todo.pop_back();
      if (!inFile(off) || !tree.insert(off).second) fault = "tree page " + std::to_string(off) + " bad or twice";
      if (!fault.empty()) break;
      std::uint32_t n = le16At(f, off);
      for (std::uint32_t i = 0; i <= n && i <= 100; ++i) {
        std::uint32_t child = le32At(f, off + le16At(f, off + 2 + 2 * i));
        if (child != 0) todo.push_back(child);
      }
    }
    for (std::uint32_t off = le32At(f, 8); off != 0 && fault.empty();) {
      if (!inFile(off) || tree.count(off) || !free.insert(off).second || le16At(f, off) != 0)
        fault = "free page " + std::to_string(off) + " bad, in the tree or twice";
      else
        off = le32At(f, off + le16At(f, off + 2));
    }
  }
  std::size_t lost() const { return pages - tree.size() - free.size(); }
};

// Puts the bytes into the file over what it held (cheaper than truncating
// it to nothing first).
void overwrite(const std::string& native, const std::string& bytes) {
  std::FILE* f = std::fopen(native.c_str(), "r+b");
  if (!f) f = std::fopen(native.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fflush(f), 0);
  ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(bytes.size())), 0);
  std::fclose(f);
}

std::string key100(std::mt19937& rng) {
  std::string k(100, ' ');
  std::uniform_int_distribution<int> ch('A', 'D');
  for (std::size_t i = 0; i < 6; ++i) k[i] = static_cast<char>(ch(rng));
  return k;
}

// All entries in index order, read through a new handle (and each sought).
std::vector<Entry> entriesOf(const std::string& path, bool seekEach = true) {
  auto x = NtxIndex::open(path);
  std::vector<Entry> got;
  for (bool ok = x->goTop(); ok; ok = x->next()) got.emplace_back(x->key(), x->recno());
  EXPECT_EQ(x->check(), got.size());
  for (std::size_t i = 0; seekEach && i < got.size(); ++i) EXPECT_TRUE(x->seekEntry(got[i].first, got[i].second)) << i;
  return got;
}

struct Op {
  enum Kind { Insert, Remove, Update } kind;
  Entry e;
  std::string newKey;  // Update
};

void apply(NtxIndex& x, const Op& op) {
  switch (op.kind) {
    case Op::Insert:
      EXPECT_TRUE(x.insert(op.e.first, op.e.second));
      break;
    case Op::Remove:
      EXPECT_TRUE(x.remove(op.e.first, op.e.second));
      break;
    case Op::Update:
      x.update(op.e.first, op.newKey, op.e.second);
      break;
  }
}

// Every change of a growing and then shrinking tree is stopped before each of
// its writes in turn.  The index left behind must be sound, hold every entry
// from before the change (the change itself done or not, an update possibly
// half: removed, not yet inserted), take further changes, and lose no page
// when the change runs to its end.
TEST(NtxCrash, AChangeStoppedBeforeAnyWriteLeavesAUsableIndex) {
  TempDir dir;
  const std::string base = dir.path("BASE.NTX"), work = dir.path("WORK.NTX");
  NtxBuilder(IndexSpec{"KEY", "", 100, 0, false}).write(base);  // 8 keys a page: deep trees from few keys
  std::mt19937 rng(77);
  std::set<Entry> have;
  // 300 insertions, then removals (every seventh change a move to a new key)
  // down to a few entries.
  std::vector<Op> ops;
  {
    std::set<Entry> sim;
    for (std::uint32_t rec = 1; rec <= 300; ++rec) {
      ops.push_back({Op::Insert, {key100(rng), rec}, ""});
      sim.insert(ops.back().e);
    }
    while (sim.size() > 5) {
      auto it = sim.begin();
      std::advance(it, std::uniform_int_distribution<std::size_t>(0, sim.size() - 1)(rng));
      Entry e = *it;
      sim.erase(it);
      if (ops.size() % 7 == 0) {
        ops.push_back({Op::Update, e, key100(rng)});
        sim.insert({ops.back().newKey, e.second});
      } else {
        ops.push_back({Op::Remove, e, ""});
      }
    }
  }
  int stopped = 0, rootMoves = 0, mostWrites = 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const Op& op = ops[k];
    std::set<Entry> mid = have, after = have;  // mid: an update's removal alone
    if (op.kind != Op::Insert) {
      mid.erase(op.e);
      after.erase(op.e);
    }
    if (op.kind == Op::Insert) after.insert(op.e);
    if (op.kind == Op::Update) after.insert({op.newKey, op.e.second});
    const std::string before = testing::readFile(dir.native("BASE.NTX"));
    for (int n = 0;; ++n) {
      ASSERT_LT(n, 60) << "change " << k << " does not end";
      overwrite(dir.native("WORK.NTX"), before);
      // A reader (as in another process) has one path of the tree cached.
      auto reader = NtxIndex::open(work, true, true);
      if (!have.empty()) {
        auto it = have.begin();
        std::advance(it, static_cast<std::ptrdiff_t>((k * 31 + static_cast<std::size_t>(n)) % have.size()));
        ASSERT_TRUE(reader->seekEntry(it->first, it->second));
      }
      auto x = NtxIndex::open(work);
      x->failWritesAfter(n);
      bool done = true;
      try {
        apply(*x, op);
      } catch (const TableError& e) {
        ASSERT_EQ(e.kind(), ErrorKind::Write) << e.what();
        done = false;
      }
      std::vector<Entry> got = entriesOf(work);
      std::set<Entry> gotSet(got.begin(), got.end());
      ASSERT_EQ(gotSet.size(), got.size()) << "an entry twice after change " << k << " stopped at write " << n;
      Shape shape(testing::readFile(dir.native("WORK.NTX")));
      ASSERT_EQ(shape.fault, "") << "change " << k << " stopped at write " << n;
      // The reader sees each entry that was there before and is still there
      // once, and nothing that was in neither state.
      std::vector<Entry> seen;
      for (bool ok = reader->goTop(); ok && seen.size() <= got.size() + 1; ok = reader->next())
        seen.emplace_back(reader->key(), reader->recno());
      std::set<Entry> seenSet(seen.begin(), seen.end());
      ASSERT_EQ(seenSet.size(), seen.size()) << "reader saw an entry twice, change " << k;
      for (const Entry& e : seen) ASSERT_TRUE(have.count(e) || gotSet.count(e)) << "reader, change " << k;
      for (const Entry& e : have) {
        if (!gotSet.count(e)) continue;
        ASSERT_TRUE(seenSet.count(e) && reader->seekEntry(e.first, e.second)) << "reader, change " << k;
      }
      reader.reset();
      if (done) {
        ASSERT_TRUE(gotSet == after) << "change " << k;
        EXPECT_EQ(shape.lost(), 0u) << "change " << k << " lost pages";
        mostWrites = std::max(mostWrites, n);
        if (le32At(before, 4) != le32At(testing::readFile(dir.native("WORK.NTX")), 4)) ++rootMoves;
        x.reset();
        overwrite(dir.native("BASE.NTX"), testing::readFile(dir.native("WORK.NTX")));
        break;
      }
      ++stopped;
      ASSERT_TRUE(gotSet == have || gotSet == after || (op.kind == Op::Update && gotSet == mid))
          << "change " << k << " stopped at write " << n << ": " << got.size() << " entries, had " << have.size();
      // The stopped handle goes on: it reads the file again and finishes the change.
      x->failWritesAfter(-1);
      EXPECT_EQ(x->keyCount(), got.size());
      if (gotSet == have) apply(*x, op);
      if (op.kind == Op::Update && gotSet == mid) {
        EXPECT_TRUE(x->insert(op.newKey, op.e.second));
      }
      x.reset();
      std::vector<Entry> redone = entriesOf(work, false);
      ASSERT_TRUE(std::set<Entry>(redone.begin(), redone.end()) == after) << "change " << k << " redone";
      ASSERT_EQ(Shape(testing::readFile(dir.native("WORK.NTX"))).fault, "");
    }
    have = after;
  }
  // The tree grew and shrank through several levels on the way.
  EXPECT_GT(ops.size(), 550u);
  EXPECT_GE(rootMoves, 4);
  EXPECT_GE(mostWrites, 9);
  EXPECT_GT(stopped, 1000);
}

// A handle whose change failed half way (a full disk, say) reads the file
// again and goes on from what the file holds, shared or exclusive.
TEST(NtxCrash, AHandleGoesOnAfterAFailedChange) {
  for (bool shared : {true, false}) {
    TempDir dir;
    const std::string path = dir.path("F.NTX");
    NtxBuilder(IndexSpec{"KEY", "", 100, 0, false}).write(path);
    auto x = NtxIndex::open(path, shared);
    std::mt19937 rng(5);
    std::set<Entry> want;
    int failed = 0;
    for (std::uint32_t rec = 1; rec <= 600; ++rec) {
      Entry e{key100(rng), rec};
      x->failWritesAfter(static_cast<int>(rec % 7));
      try {
        x->insert(e.first, e.second);
      } catch (const TableError& err) {
        ASSERT_EQ(err.kind(), ErrorKind::Write);
        ++failed;
      }
      x->failWritesAfter(-1);
      if (!x->seekEntry(e.first, e.second)) {
        ASSERT_TRUE(x->insert(e.first, e.second)) << rec;
      }
      want.insert(e);
      if (rec % 100 == 0) {
        ASSERT_EQ(x->check(), want.size()) << rec << (shared ? " shared" : " exclusive");
      }
    }
    x.reset();
    std::vector<Entry> got = entriesOf(path);
    EXPECT_TRUE(std::set<Entry>(got.begin(), got.end()) == want) << (shared ? "shared" : "exclusive");
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(Shape(testing::readFile(dir.native("F.NTX"))).fault, "");
    EXPECT_GT(failed, 100);
  }
}

// ---- a writer killed at random moments ----------------------------------------------

std::string nameOf(std::uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "N%09u", n);
  return b;
}

// A wide key in no order: splits all over a deep tree.
std::string wideOf(std::uint32_t n) {
  std::uint32_t h = n * 2654435761u;
  char b[64];
  std::snprintf(b, sizeof b, "%08X-%-51u", h, n);
  return b;
}

// Appends records and indexes them in both orders until it is killed; one
// byte on the pipe says it has the files open.
[[noreturn]] void appender(const std::string& dbf, const std::string& byName, const std::string& byWide, int ready) {
  try {
    auto t = Table::open(dbf);
    auto a = NtxIndex::open(byName);
    auto b = NtxIndex::open(byWide);
    char c = 1;
    if (::write(ready, &c, 1) != 1) ::_exit(2);
    for (int i = 0; i < 1000000; ++i) {
      std::string r = t->blankRecord();
      std::uint32_t n = t->recCount() + 1;
      t->putField(r.data(), 0, lang::Value(nameOf(n)));
      t->putField(r.data(), 1, lang::Value(wideOf(n)));
      if (t->appendRecord(r.data()) != n) ::_exit(3);  // this process is the only writer
      a->insert(nameOf(n), n);
      b->insert(wideOf(n), n);
      t->unlockAll();
    }
    ::_exit(0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "appender: %s\n", e.what());
    ::_exit(1);
  }
}

TEST(NtxCrash, KilledAppenderLeavesEveryCommittedRecordInItsIndexes) {
  constexpr int kTrials = 240, kPerTable = 30;
  TempDir dir;
  std::mt19937 rng(2026);
  std::string dbf, byName, byWide, native[2];
  int repaired = 0, killedMidway = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    if (trial % kPerTable == 0) {
      std::string g = std::to_string(trial / kPerTable);
      dbf = dir.path("K" + g + ".DBF");
      byName = dir.path("KN" + g + ".NTX");
      byWide = dir.path("KW" + g + ".NTX");
      native[0] = dir.native("KN" + g + ".NTX");
      native[1] = dir.native("KW" + g + ".NTX");
      Table::create(dbf, {{"NAME", 'C', 10, 0}, {"WIDE", 'C', 60, 0}});
      auto t = Table::open(dbf);
      NtxIndex::create(byName, *t, IndexSpec{"NAME", "", 10, 0, false}, [](const Record& r) { return r.field(0).text(); });
      NtxIndex::create(byWide, *t, IndexSpec{"WIDE", "", 60, 0, false}, [](const Record& r) { return r.field(1).text(); });
    }
    testing::KilledChild k = testing::runAndKill([&](int readyFd) { appender(dbf, byName, byWide, readyFd); },
                                                 std::uniform_int_distribution<unsigned>(0, 4000)(rng));
    ASSERT_TRUE(k.ready) << "appender did not start";
    ASSERT_TRUE(k.signalled) << "appender ended by itself: " << k.status;

    // Every record the table holds is found in both indexes; only the last
    // one, in flight when the kill came, may be missing (and is put in here,
    // as a rebuild would).
    auto t = Table::open(dbf);
    std::uint32_t n = t->recCount();
    for (int i = 0; i < 2; ++i) {
      const std::string& path = i == 0 ? byName : byWide;
      auto x = NtxIndex::open(path);
      bool wide = i == 1;
      for (std::uint32_t r = 1; r <= n; ++r) {
        std::string key = wide ? wideOf(r) : nameOf(r);
        ASSERT_EQ(t->getField(t->record(r), wide ? 1 : 0).text(), key);
        if (x->seekEntry(key, r)) continue;
        ASSERT_EQ(r, n) << "trial " << trial << ": committed record " << r << " lost from " << path;
        ASSERT_TRUE(x->insert(key, r));
        ++repaired;
      }
      ASSERT_EQ(x->check(), n) << "trial " << trial << " " << path;
      Shape shape(testing::readFile(native[i]));
      ASSERT_EQ(shape.fault, "") << "trial " << trial << " " << path;
      if (shape.lost() > 0) ++killedMidway;
    }
    // At the end of a table's trials the indexes equal fresh rebuilds.
    if (trial % kPerTable == kPerTable - 1) {
      for (int i = 0; i < 2; ++i) {
        std::string fresh = dir.path("FRESH.NTX");
        NtxIndex::create(fresh, *t, IndexSpec{"X", "", i == 0 ? 10 : 60, 0, false},
                         [i](const Record& r) { return r.field(i).text(); });
        EXPECT_TRUE(entriesOf(fresh) == entriesOf(i == 0 ? byName : byWide)) << "trial " << trial;
      }
    }
  }
  // Kills came in the middle of appends and in the middle of page splits.
  EXPECT_GT(repaired, 10);
  EXPECT_GT(killedMidway, 0);
}

}  // namespace
}  // namespace qx::table
