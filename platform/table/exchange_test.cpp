// Exchanging a table's files for rebuilt ones: stopped before each of its
// renames and deletes in turn, the next open of the table finds the old or
// the new table, whole; and a count that lost records makes a damaged table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/table/error.h"
#include "platform/table/exchange.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;

int killAt = 0, stepsSeen = 0;
void countAndStop() {
  if (++stepsSeen == killAt) ::raise(SIGKILL);
}

// A table of NAME (C 10) and TEXT (memo), one record per name.
void make(const std::string& path, const std::vector<std::string>& names) {
  Table::create(path, {{"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}});
  auto t = Table::open(path, {false});
  for (const std::string& n : names) {
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, lang::Value(n));
    t->putField(r.data(), 1, lang::Value::memo("Notiz " + n));
    t->appendRecord(r.data());
  }
  t->commit();
}

// The names of the table with their notes checked ("!" marks a note that
// does not belong to its record).
std::string contents(const std::string& path) {
  auto t = Table::open(path);
  std::string out;
  for (std::uint32_t n = 1; n <= t->recCount(); ++n) {
    const char* r = t->record(n);
    std::string name = t->getField(r, 0).text();
    name.erase(name.find_last_not_of(' ') + 1);
    out += name;
    if (t->getField(r, 1).text() != "Notiz " + name) out += "!";
    out += " ";
  }
  return out;
}

std::vector<std::string> filesIn(const std::string& native) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(native)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Exchange, StoppedAtEveryStepTheNextOpenFindsTheOldOrTheNewTable) {
  TempDir dir;
  const std::string dbf = dir.path("QXBUCH.DBF"), neu = dir.path("$$QXBUCH.DBF");
  std::vector<FileSwap> steps{{dbf, dir.path("LLQXBUCH.DBF"), neu},
                              {dir.path("QXBUCH.DBT"), dir.path("LLQXBUCH.DBT"), dir.path("$$QXBUCH.DBT")},
                              {dir.path("QXBUCH.NTX"), dir.path("LLQXBUCH.NTX"), "", true}};
  int stops = 0;
  for (bool drop : {false, true}) {
    for (int at = 1;; ++at) {
      for (const auto& f : filesIn(dir.native(""))) std::filesystem::remove(dir.native(f));
      make(dbf, {"A", "B", "C"});
      make(neu, {"C", "D"});
      testing::writeFile(dir.native("QXBUCH.NTX"), "index of the old table");
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        killAt = at;
        setExchangeStepHook(&countAndStop);
        ::_exit(exchangeFiles(dbf, steps, drop).ok ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      const bool finished = WIFEXITED(status);
      if (finished) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
      } else {
        ++stops;
      }
      // The journal is written before the first rename and the new files
      // are whole: the open finishes the exchange, whatever step it stopped at.
      ASSERT_EQ(contents(dbf), "C D ") << "stopped at step " << at;
      std::vector<std::string> left = filesIn(dir.native(""));
      std::vector<std::string> expected{"QXBUCH.DBF", "QXBUCH.DBT"};
      if (!drop) expected = {"LLQXBUCH.DBF", "LLQXBUCH.DBT", "QXBUCH.DBF", "QXBUCH.DBT"};
      EXPECT_EQ(left, expected) << "stopped at step " << at;
      if (finished) break;
    }
  }
  // Three renames of old files, two of new ones, the deletes of the
  // dropped backups (the index's, or all three), the journal's end.
  EXPECT_EQ(stops, (3 + 2 + 1 + 1) + (3 + 2 + 3 + 1));
}

TEST(Exchange, AReplacementLostBeforeItWasInPlacePutsTheOldFilesBack) {
  TempDir dir;
  const std::string dbf = dir.path("QXBUCH.DBF"), neu = dir.path("$$QXBUCH.DBF");
  make(dbf, {"A", "B"});
  make(neu, {"N"});
  std::vector<FileSwap> steps{{dbf, dir.path("LLQXBUCH.DBF"), neu},
                              {dir.path("QXBUCH.DBT"), dir.path("LLQXBUCH.DBT"), dir.path("$$QXBUCH.DBT")}};
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    killAt = 3;  // journal in place, both old files at their backups
    setExchangeStepHook(&countAndStop);
    exchangeFiles(dbf, steps, false);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_FALSE(std::filesystem::exists(dir.native("QXBUCH.DBF")));
  std::filesystem::remove(dir.native("$$QXBUCH.DBF"));
  EXPECT_EQ(contents(dbf), "A B ");
  EXPECT_FALSE(std::filesystem::exists(dir.native("QXBUCH.TAU")));
}

TEST(Exchange, ARenameThatFailsUndoesTheExchange) {
  TempDir dir;
  const std::string dbf = dir.path("QXBUCH.DBF"), neu = dir.path("$$QXBUCH.DBF");
  make(dbf, {"A"});
  make(neu, {"N"});
  testing::writeFile(dir.native("LLQXBUCH.DBT"), "in the way");
  ExchangeResult r = exchangeFiles(dbf,
                                   {{dbf, dir.path("LLQXBUCH.DBF"), neu},
                                    {dir.path("QXBUCH.DBT"), dir.path("LLQXBUCH.DBT"), dir.path("$$QXBUCH.DBT")}},
                                   false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.step, 1);
  EXPECT_FALSE(r.replacing);
  EXPECT_EQ(contents(dbf), "A ");
  EXPECT_EQ(contents(neu), "N ");
  EXPECT_FALSE(std::filesystem::exists(dir.native("QXBUCH.TAU")));
}

// The header's count says fewer records than the file holds whole.
void setCount(const std::string& native, std::uint32_t n) {
  std::string f = testing::readFile(native);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
  testing::writeFile(native, f);
}

TEST(DamagedCount, ACountBelowTheRecordsInTheFileRefusesEveryWrite) {
  TempDir dir;
  const std::string dbf = dir.path("T.DBF");
  std::vector<std::string> names;
  for (int i = 1; i <= 600; ++i) names.push_back("N" + std::to_string(i));
  make(dbf, names);
  struct Case {
    std::uint32_t count;
    bool damaged;
  } cases[] = {{600, false}, {599, false}, {598, true}, {0, true}};
  for (const Case& c : cases) {
    setCount(dir.native("T.DBF"), c.count);
    for (bool shared : {true, false}) {
      auto t = Table::open(dbf, {shared});
      EXPECT_EQ(t->countDamaged(), c.damaged) << c.count;
      EXPECT_EQ(t->recordsInFile(), 600u);
      std::string r = t->blankRecord();
      if (!c.damaged) continue;
      try {
        t->appendRecord(r.data());
        ADD_FAILURE() << "append at count " << c.count;
      } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Corruption);
        EXPECT_NE(std::string(e.what()).find("below the 600 records"), std::string::npos) << e.what();
      }
      if (c.count > 0) {
        EXPECT_THROW(t->writeRecord(1, r.data()), TableError);
      }
      if (!shared) {
        EXPECT_THROW(t->pack(), TableError);
      }
    }
  }
  // Record 1 is still the first name; a copy takes every record the file holds.
  setCount(dir.native("T.DBF"), 0);
  auto t = Table::open(dbf, {false});
  EXPECT_EQ(t->copyTo(dir.path("COPY.DBF")), 600u);
  t.reset();
  const std::string copy = contents(dir.path("COPY.DBF"));
  EXPECT_EQ(copy.substr(0, 6), "N1 N2 ");
  EXPECT_EQ(copy.find('!'), std::string::npos);
  EXPECT_FALSE(Table::open(dir.path("COPY.DBF"))->countDamaged());
  EXPECT_EQ(Table::open(dir.path("COPY.DBF"))->recCount(), 600u);
}

TEST(DamagedCount, AKilledAppendLeavesItsRecordBehindTheCountAndNoDamage) {
  TempDir dir;
  const std::string dbf = dir.path("T.DBF");
  make(dbf, {"A", "B"});
  // As an append killed between its record and its count leaves it.
  setCount(dir.native("T.DBF"), 1);
  auto t = Table::open(dbf);
  EXPECT_FALSE(t->countDamaged());
  std::string r = t->blankRecord();
  t->putField(r.data(), 0, lang::Value("C"));
  EXPECT_EQ(t->appendRecord(r.data()), 2u);
}

}  // namespace
}  // namespace qx::table
