// A table and its indexes after a writer killed at each of its writes: an
// append, a change of key fields, a delete, a pack, an exclusive handle's
// appends, a rebuild of the indexes and claims under the file lock with
// lines in another table, each run by a child
// process that ends at its n-th write (QX_TEST_KILL_AT_WRITE), then the
// table opened as the next clerk opens it and every record sought through
// every index.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/killrepair.h"
#include "platform/table/ntx.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

extern char** environ;

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

constexpr int kRecords = 12;
// The records the claims op claims (see runOperation).
constexpr int kClaimed[] = {1, 2, 4, 7, 9, 10, 12};

std::string nameOf(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "R%02d", i);
  return b;
}

void settings() {
  lang::threadSettings().deleted = false;
  lang::threadSettings().softSeek = false;
  lang::threadSettings().exclusive = false;
}

WorkArea* openTable(const std::string& dir, bool shared) {
  WorkArea* w = useArea(true, "", dir + "\\BUCH", "", shared);
  if (!w) return nullptr;
  w->orderListAdd(dir + "\\KN");
  w->orderListAdd(dir + "\\KR");
  return w;
}

// Twelve records, the 3rd and the 8th deleted; one order by name, one by
// number of the records not deleted.
void makeTable(const TempDir& dir) {
  createTable(dir.path("BUCH"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 8, 0}, {"HALTER", 'C', 3, 0}});
  createTable(dir.path("ZEILEN"), {{"SATZ", 'N', 6, 0}});
  WorkArea* w = useArea(true, "", dir.path("BUCH"), "", false);
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_TRUE(w->append());
    w->put("NAME", Value(nameOf(i)));
    w->put("NR", Value(static_cast<double>(i)));
    if (i == 3 || i == 8) w->deleteRecord();
  }
  w->orderCreate(dir.path("KN"), "NAME", {}, false);
  IndexCondition live;
  live.forText = ".NOT. DELETED()";
  w->orderCreate(dir.path("KR"), "STR(NR, 8)", {}, false, live);
  closeAll();
}

// What the child runs (see RecoveryChild.Run).
void runOperation(const std::string& op, const std::string& dir) {
  if (op == "pack") {
    WorkArea* w = openTable(dir, false);
    w->pack();
  } else if (op == "reindex") {
    WorkArea* w = openTable(dir, false);
    w->reindex();
  } else if (op == "bulk") {
    // An exclusive handle: its appends reach the file in pieces, their keys at once.
    WorkArea* w = openTable(dir, false);
    for (int i = 0; i < 40; ++i) {
      if (!w->append()) std::_Exit(3);
      w->put("NAME", Value("B" + std::to_string(i)));
      w->put("NR", Value(static_cast<double>(200 + i)));
    }
  } else if (op == "lockedbatch" || op == "exclusivebatch") {
    // A run in an index batch, shared under the file lock (its appends held
    // in memory) or exclusive: appends and a change of a key field, the
    // records written at the batch's end, before its keys.
    WorkArea* w = openTable(dir, op == "lockedbatch");
    if (!w->flock()) std::_Exit(3);
    IndexBatch batch(w, 1000);
    for (int i = 0; i < 40; ++i) {
      batch.step();
      if (!w->append(false)) std::_Exit(3);
      w->put("NAME", Value("L" + std::to_string(i)));
      w->put("NR", Value(static_cast<double>(400 + i)));
    }
    w->goTo(4);
    w->put("NAME", Value("C04"));
    batch.end();
    w->unlock();
  } else if (op == "claims") {
    // A payment run's claims under the file lock (a field in no key, the
    // records a few apart, their writes waiting), each followed by a line
    // of another table naming its record, and between them a change of a
    // key field (written at once, after the claims before it).
    WorkArea* w = openTable(dir, true);
    WorkArea* z = useArea(true, "", dir + "\\ZEILEN", "", true);
    if (!w || !z || !w->flock()) std::_Exit(3);
    for (int r : kClaimed) {
      w->goTo(static_cast<std::uint32_t>(r));
      w->put("HALTER", Value("001"));
      if (r == 7) w->put("NAME", Value("C07"));
      w->flush();  // (as the step to the next item writes it)
      if (!z->append()) std::_Exit(3);
      z->put("SATZ", Value(static_cast<double>(r)));
      z->unlock();
    }
    w->unlock();
  } else if (op == "tablebulk") {
    // Records appended to the file alone, the count after them.
    auto t = Table::open(dir + "\\BUCH.DBF", OpenOptions{.shared = false});
    std::string r = t->blankRecord();
    for (int i = 0; i < 40; ++i) t->appendRecord(r.data());
    t->writePending();
  } else {
    WorkArea* w = openTable(dir, true);
    if (op == "append") {
      for (int i = 0; i < 3; ++i) {
        if (!w->append()) std::_Exit(3);
        w->put("NAME", Value("A" + std::to_string(i)));
        w->put("NR", Value(static_cast<double>(100 + i)));
        w->unlock();
      }
    } else if (op == "appendrun") {
      // Appends in a row, as a clerk's import makes them: their keys' leaf
      // pages wait in the parked index lock between them.
      for (int i = 0; i < 16; ++i) {
        if (!w->append()) std::_Exit(3);
        w->put("NAME", Value("A" + std::to_string(i)));
        w->put("NR", Value(static_cast<double>(100 + i)));
        w->unlock();
      }
    } else if (op == "keyrun") {
      // Changes of key fields in a row, record after record.
      for (std::uint32_t r = 1; r <= kRecords; ++r) {
        w->goTo(r);
        if (!w->rlock()) std::_Exit(3);
        w->put("NAME", Value("K" + std::to_string(r)));
        w->put("NR", Value(static_cast<double>(600 + r)));
        w->unlock();
      }
    } else if (op == "reserve") {
      // A number kept blank on purpose, its values written later.
      if (!w->append()) std::_Exit(3);
      w->unlock();
      w->goTo(kRecords + 1);
      if (!w->rlock()) std::_Exit(3);
      w->put("NAME", Value("LATER"));
      w->put("NR", Value(300.0));
      w->unlock();
    } else if (op == "update") {
      w->goTo(5);
      if (!w->rlock()) std::_Exit(3);
      w->put("NAME", Value("U05"));
      w->put("NR", Value(505.0));
      w->unlock();
    } else if (op == "delete") {
      w->goTo(7);
      if (!w->rlock()) std::_Exit(3);
      w->deleteRecord();
      w->unlock();
    }
  }
  closeAll();
}

// The operation in a new process of this test program that ends just
// before its n-th write; true when it ran to its end.
bool runChild(const std::string& op, const std::string& dir, int killAt) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0 && std::strncmp(*e, "QX_TEST_KILL", 12) != 0) env.emplace_back(*e);
  env.push_back("QX_TEST_KILL_AT_WRITE=" + std::to_string(killAt));
  env.push_back("QX_RECOVERY_OP=" + op);
  env.push_back("QX_RECOVERY_DIR=" + dir);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=RecoveryChild.Run";
  char* argv[] = {self.data(), filter.data(), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::execve("/proc/self/exe", argv, envp.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && (WEXITSTATUS(st) == 0 || WEXITSTATUS(st) == 137)) << op << " " << killAt << ": " << st;
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// Compares orders 1 and 2 of area w with its records: exactly one entry,
// under its key, for each record the order takes (the second leaves
// deleted ones out), and each such record found by a seek of its key
// (among records of equal keys).  A record for which leaveOut says so (w
// stands on it) is not looked for.
void compareOrders(WorkArea* w, const std::function<bool(std::uint32_t)>& leaveOut, std::ostringstream& bad) {
  const std::uint32_t last = w->lastRec();
  for (int i = 1; i <= 2; ++i) {
    std::set<std::pair<std::string, std::uint32_t>> want, have;
    for (std::uint32_t r = 1; r <= last; ++r) {
      w->goTo(r);
      if ((i == 2 && w->deleted()) || leaveOut(r)) continue;
      want.emplace(w->keyOf(i, w->recordBytes(), r), r);
    }
    NtxIndex* x = w->index(i);
    for (bool ok = x->goTop(); ok; ok = x->next()) have.emplace(x->key(), x->recno());
    if (want != have) bad << "order " << i << " holds " << have.size() << " keys for " << want.size() << " records; ";
    w->setOrder(i);
    for (const auto& [key, r] : want) {
      bool found = w->seek(Value(key));
      while (found && w->recno() != r) {
        w->skip(1);
        found = !w->eof() && w->keyOf(i, w->recordBytes(), w->recno()) == key;
      }
      if (!found) bad << "order " << i << " does not find record " << r << "; ";
    }
  }
}

// Opens the table as the next clerk does and compares each index with the
// records: exactly one entry, under its key, for each record the order
// takes, and each record found by a seek of its key.  A live blank record
// is refused before record blankFrom (an exclusive handle's append killed
// before its values leaves its record blank for its caller; a shared
// one's record is gone).  "" when whole.
// A blank record kept on purpose (blankKeyed) has its keys.
std::string check(const TempDir& dir, std::vector<std::string>* names = nullptr, std::uint32_t blankFrom = 1u << 30,
                  bool blankKeyed = false) {
  std::ostringstream bad;
  WorkArea* w = nullptr;
  try {
    w = openTable(dir.path(""), true);
  } catch (const std::exception& e) {
    closeAll();
    return std::string("the table or an order does not open: ") + e.what();
  }
  if (!w) return "the table does not open";
  const std::uint32_t last = w->lastRec();
  for (std::uint32_t r = 1; r <= last; ++r) {
    w->goTo(r);
    const std::string name = w->get("NAME").text();
    if (name.find_first_not_of(' ') == std::string::npos && !w->deleted() && r < blankFrom)
      bad << "record " << r << " blank; ";
    if (names) names->push_back(name + (w->deleted() ? "*" : ""));
  }
  // (a blank record of an append killed before its values gets its keys
  // with its values)
  compareOrders(w, [&](std::uint32_t r) {
    return r >= blankFrom && !blankKeyed &&
           std::string(w->recordBytes(), w->table().recordLength()) == w->table().blankRecord();
  }, bad);
  closeAll();
  return bad.str();
}

// Compares each index of an area that stayed open with the records, as
// check() does for a table opened anew, after one move (the area's first
// look at the table since the writer's end).  A blank record that is not
// deleted (an append killed before its values) is left out: it gets its
// keys with its values, or goes at the next open.
std::string checkOpen(WorkArea* w) {
  std::ostringstream bad;
  w->goTop();
  compareOrders(w, [&](std::uint32_t) {
    return !w->deleted() && std::string(w->recordBytes(), w->table().recordLength()) == w->table().blankRecord();
  }, bad);
  w->setOrder(0);
  return bad.str();
}

// The records as an outside dBase reader (python3-dbfread) reads them:
// "<name>" or "<name>*" for a deleted one, a line each; "" without it.
std::string outsideRead(const TempDir& dir) {
  std::string out;
  const int rc = os::test::runProgram(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1], load=True)\n"
       "for r in t.records: print(r['NAME'].rstrip())\n"
       "for r in t.deleted: print(r['NAME'].rstrip() + '*')\n",
       dir.native("BUCH.DBF")},
      out);
  return rc == 0 ? out : "";
}

bool haveOutsideReader() {
  std::string out;
  return os::test::runProgram({"/usr/bin/python3", "-c", "import dbfread"}, out) == 0;
}

TEST(RecoveryChild, Run) {
  const char* op = std::getenv("QX_RECOVERY_OP");
  if (!op) GTEST_SKIP() << "runs as the child of the kill trials";
  settings();
  runOperation(op, std::getenv("QX_RECOVERY_DIR"));
  std::_Exit(0);
}

class KillTrial : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { settings(); }
  void TearDown() override { closeAll(); }
};

TEST_P(KillTrial, EveryWriteLeavesIndexesHoldingExactlyTheKeysOfTheRecords) {
  const std::string op = GetParam();
  int killed = 0;
  bool done = false;
  for (int n = 1; n < 400 && !done; ++n) {
    SCOPED_TRACE(op + " killed at write " + std::to_string(n));
    TempDir dir;
    makeTable(dir);
    done = runChild(op, dir.path(""), n);
    if (!done) ++killed;
    std::vector<std::string> names;
    const std::uint32_t blankFrom = op == "bulk" || op == "reserve" ? kRecords + 1 : 1u << 30;
    const bool blankKeyed = op == "reserve";
    EXPECT_EQ(check(dir, &names, blankFrom, blankKeyed), "");
    if ((op == "append" || op == "lockedbatch") && haveOutsideReader()) {
      // The repaired file as an outside reader sees it: the same records.
      std::string want;
      for (int pass = 0; pass < 2; ++pass)
        for (std::string s : names) {
          const bool del = !s.empty() && s.back() == '*';
          if (del != (pass == 1)) continue;
          if (del) s.pop_back();
          s.erase(s.find_last_not_of(' ') + 1);
          want += s + (del ? "*" : "") + "\n";
        }
      EXPECT_EQ(outsideRead(dir), want);
    }
    if (op == "claims") {
      // Every line's record is claimed, the records between them kept as
      // they were: the claims reached the file before the lines.
      WorkArea* b = useArea(true, "", dir.path("BUCH"), "", true);
      WorkArea* z = useArea(true, "", dir.path("ZEILEN"), "", true);
      ASSERT_TRUE(b && z);
      std::set<int> lines;
      for (std::uint32_t i = 1; i <= z->lastRec(); ++i) {
        z->goTo(i);
        lines.insert(static_cast<int>(z->get("SATZ").asDouble()));
      }
      for (int r = 1; r <= kRecords; ++r) {
        b->goTo(static_cast<std::uint32_t>(r));
        const bool claimed = b->get("HALTER").text() == "001";
        if (lines.count(r)) {
          EXPECT_TRUE(claimed) << "line of record " << r << " without its claim";
        }
        if (!std::count(std::begin(kClaimed), std::end(kClaimed), r)) {
          EXPECT_FALSE(claimed) << r;
        }
        const std::string name = b->get("NAME").text();
        EXPECT_TRUE(name == nameOf(r) + "       " || (r == 7 && name == "C07       ")) << r << ": " << name;
      }
      closeAll();
    }
    if (op == "pack") {
      // The table is the one before the pack or the packed one, never a mixture.
      std::vector<std::string> before, packed;
      for (int i = 1; i <= kRecords; ++i) {
        before.push_back(nameOf(i) + (i == 3 || i == 8 ? "*" : ""));
        if (i != 3 && i != 8) packed.push_back(nameOf(i));
      }
      std::vector<std::string> trimmed;
      for (std::string s : names) {
        const bool del = !s.empty() && s.back() == '*';
        if (del) s.pop_back();
        s.erase(s.find_last_not_of(' ') + 1);
        trimmed.push_back(s + (del ? "*" : ""));
      }
      EXPECT_TRUE(trimmed == before || trimmed == packed) << ::testing::PrintToString(trimmed);
    }
    // The next clerk's change goes on as usual.
    WorkArea* w = openTable(dir.path(""), true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->append());
    w->put("NAME", Value("NEXT"));
    w->put("NR", Value(999.0));
    w->unlock();
    closeAll();
    EXPECT_EQ(check(dir, nullptr, blankFrom, blankKeyed), "");
    // Repaired and closed by every handle, the table leaves no intent file;
    // what a killed writer left was proven its own, none was set aside.
    EXPECT_FALSE(std::filesystem::exists(dir.native("BUCH.TIN")));
    EXPECT_FALSE(std::filesystem::exists(dir.native("BUCH.TPK.1")));
    EXPECT_FALSE(std::filesystem::exists(dir.native("BUCH.TIN.1")));
  }
  EXPECT_TRUE(done);
  EXPECT_GT(killed, 2);
}

// A clerk who has the table open on its two orders while another clerk's
// program is killed at each of its writes (appends in a row, changes of
// key fields in a row): at his next move every record the table holds is
// found under every key (what the killed program changed, its keys still
// waiting in its parked index lock among them), and his own append after
// it goes in whole, without waiting for the next open's repair.
class KillTrialBesideAReader : public KillTrial {};

TEST_P(KillTrialBesideAReader, TheOpenAreaFindsEveryRecordUnderEveryKeyAtItsNextMove) {
  const std::string op = GetParam();
  int killed = 0;
  bool done = false;
  for (int n = 1; n < 600 && !done; ++n) {
    SCOPED_TRACE(op + " killed at write " + std::to_string(n));
    TempDir dir;
    makeTable(dir);
    WorkArea* w = openTable(dir.path(""), true);
    ASSERT_NE(w, nullptr);
    w->goTop();
    done = runChild(op, dir.path(""), n);
    if (!done) ++killed;
    EXPECT_EQ(checkOpen(w), "");
    ASSERT_TRUE(w->append());
    w->put("NAME", Value("NEXT"));
    w->put("NR", Value(999.0));
    w->unlock();
    EXPECT_EQ(checkOpen(w), "");
    closeAll();
    EXPECT_EQ(check(dir), "");
    EXPECT_FALSE(std::filesystem::exists(dir.native("BUCH.TIN")));
  }
  EXPECT_TRUE(done);
  EXPECT_GT(killed, 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, KillTrialBesideAReader, ::testing::Values("appendrun", "keyrun"));

// The same with a kill at a time of its own: a program appending in a row,
// killed while it goes on (its last appends' keys waiting in its parked
// index lock); a clerk who had the table open since before finds every
// record under every key at his next move.
TEST(KilledAppendRun, AnAreaOpenAcrossTheKillFindsTheLastAppendsUnderTheirKeys) {
  settings();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TempDir dir;
    makeTable(dir);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      settings();
      WorkArea* w = openTable(dir.path(""), true);
      for (int i = 0;; ++i) {
        if (!w || !w->append()) ::_exit(2);
        w->put("NAME", Value("A" + std::to_string(i)));
        w->put("NR", Value(static_cast<double>(100 + i)));
        w->unlock();
        if (i == 50) {
          const char c = 'A';
          if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        }
      }
    }
    ::close(ready[1]);
    WorkArea* w = openTable(dir.path(""), true);
    ASSERT_NE(w, nullptr);
    w->goTop();
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::usleep(static_cast<useconds_t>(50000 + 100000 * run));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(ready[0]);
    EXPECT_GT(w->lastRec(), static_cast<std::uint32_t>(kRecords + 50));
    EXPECT_EQ(checkOpen(w), "");
    ASSERT_TRUE(w->append());
    w->put("NAME", Value("NEXT"));
    w->put("NR", Value(9999999.0));  // (a number none of the run's has)
    w->unlock();
    EXPECT_EQ(checkOpen(w), "");
    closeAll();
    EXPECT_EQ(check(dir), "");
  }
}

// A pack killed once its side file is whole, then the table restored from
// a backup made before (a clerk's repair): the side file is of the table as
// it was then, not as it is now; it is set aside, the restored table stays.
TEST(KilledPack, ItsSideFileIsNotCopiedOverATableRestoredFromABackup) {
  settings();
  for (int n = 1; n < 60; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    TempDir dir;
    makeTable(dir);
    const std::string backup = testing::readFile(dir.native("BUCH.DBF"));
    {
      WorkArea* w = openTable(dir.path(""), false);
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->append());
      w->put("NAME", Value("SPAETER"));
      closeAll();
    }
    ASSERT_FALSE(runChild("pack", dir.path(""), n));
    const std::string side = testing::readFile(dir.native("BUCH.TPK"));
    if (side.size() < 64 || side.compare(side.size() - 64, 6, "QXTPK ") != 0) continue;  // not yet whole
    testing::writeFile(dir.native("BUCH.DBF"), backup);
    {
      auto t = Table::open(dir.path("BUCH.DBF"), OpenOptions{});
      EXPECT_EQ(t->recCount(), static_cast<std::uint32_t>(kRecords));
    }
    EXPECT_TRUE(testing::readFile(dir.native("BUCH.DBF")) == backup) << "the restored table changed";
    EXPECT_FALSE(std::filesystem::exists(dir.native("BUCH.TPK")));
    EXPECT_TRUE(testing::readFile(dir.native("BUCH.TPK.1")) == side) << "the side file is not set aside whole";
    return;
  }
  FAIL() << "no kill point left a whole side file";
}

INSTANTIATE_TEST_SUITE_P(Operations, KillTrial, ::testing::Values("append", "reserve", "update", "delete", "pack", "bulk",
                                                                       "reindex", "lockedbatch", "exclusivebatch",
                                                                       "claims"));

// A clerk killed between his append's blank record and its values, while
// another clerk appended behind it: the next open leaves no blank record.
// The record, no longer the last, keeps its number as a deleted record.
TEST(KilledAppend, ABlankRecordWithAnotherBehindItIsDeletedNotLeftBlank) {
  settings();
  TempDir dir;
  makeTable(dir);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    settings();
    WorkArea* w = openTable(dir.path(""), true);
    char c = w && w->append() ? 'A' : 'F';
    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
    for (;;) ::pause();  // killed here, its values never put
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'A');
  // The other clerk's area stays open across the kill: it asks for the
  // repair (an open would make it).
  WorkArea* w = openTable(dir.path(""), true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->append());
  EXPECT_EQ(w->recno(), kRecords + 2u);
  w->put("NAME", Value("OTHER"));
  w->put("NR", Value(77.0));
  w->unlock();
  ::kill(pid, SIGKILL);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ::close(ready[0]);
  repairKilledWriters(*w);
  w->goTo(kRecords + 1);
  EXPECT_TRUE(w->deleted());
  w->setOrder(1);
  EXPECT_TRUE(w->seek(Value(std::string(10, ' '))));
  EXPECT_EQ(w->recno(), kRecords + 1u);
  closeAll();
  std::vector<std::string> names;
  EXPECT_EQ(check(dir, &names), "");
  ASSERT_EQ(names.size(), kRecords + 2u);
  EXPECT_EQ(names[kRecords], std::string(10, ' ') + "*");
  EXPECT_EQ(names[kRecords + 1], "OTHER     ");
}

// A table whose appender was killed between its records and their count
// (the count lost records: the table is refused as damaged) is emptied by
// a zap, and takes records again.
TEST(ZapAfterKill, ATableWhoseAppendWasKilledMidwayIsEmptied) {
  settings();
  bool damaged = false;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    TempDir dir;
    makeTable(dir);
    runChild("tablebulk", dir.path(""), n);
    WorkArea* w = useArea(true, "", dir.path("BUCH"), "", false);
    ASSERT_NE(w, nullptr);
    damaged = damaged || w->table().countDamaged();
    EXPECT_NO_THROW(w->zap());
    EXPECT_EQ(w->lastRec(), 0u);
    ASSERT_TRUE(w->append());
    w->put("NAME", Value("NEXT"));
    closeAll();
    w = useArea(true, "", dir.path("BUCH"), "", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lastRec(), 1u);
    EXPECT_FALSE(w->table().countDamaged());
    closeAll();
  }
  EXPECT_TRUE(damaged);  // one of the kills left the count short
}

}  // namespace
}  // namespace qx::table
