// Making a table over an old one: a program killed while it writes the new
// table's files leaves the old table or the new one, each whole (a run
// resumed after the kill must be able to open whatever it finds), and a
// table that is open is not replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/table/error.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;

const Structure kNarrow = {{"NAME", 'C', 10, 0}};
const Structure kWide = {{"NAME", 'C', 10, 0}, {"NOTIZ", 'M', 10, 0}, {"BETRAG", 'N', 12, 2}};

TEST(TableCreate, AKilledCreateLeavesATableThatOpens) {
  TempDir dir;
  const std::string dbf = dir.path("SALDO.DBF");
  Table::create(dbf, kNarrow);
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // (the child makes the table again and again, in turns narrow and wide)
      for (int i = 0;; ++i) {
        try {
          Table::create(dbf, i % 2 ? kWide : kNarrow);
        } catch (...) {
          ::_exit(3);
        }
      }
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
    try {
      auto t = Table::open(dbf, OpenOptions{false});
      const std::size_t n = t->fields().size();
      EXPECT_TRUE(n == kNarrow.size() || n == kWide.size()) << n;
      EXPECT_EQ(t->recCount(), 0u);
    } catch (const TableError& e) {
      ADD_FAILURE() << "round " << round << ": " << e.what();
      return;
    }
  }
}

TEST(TableCreate, AnOpenTableIsNotReplacedAndNothingIsLeftBeside) {
  TempDir dir;
  const std::string dbf = dir.path("OFFEN.DBF");
  Table::create(dbf, kWide);
  {
    auto t = Table::open(dbf, OpenOptions{true});
    EXPECT_THROW(Table::create(dbf, kNarrow), TableError);
  }
  auto t = Table::open(dbf, OpenOptions{false});
  EXPECT_EQ(t->fields().size(), kWide.size());
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.native("."))) ++files;
  EXPECT_EQ(files, 2u);  // the table and its memo file
}

// The header is read in one piece as a rule; a longer one (a table of many
// fields) is read again whole, and one cut short fails as damaged either way.
TEST(TableOpen, AHeaderLongerThanTheFirstReadOpensAndOneCutShortIsDamaged) {
  TempDir dir;
  Structure many;
  for (int i = 0; i < 200; ++i) many.push_back({"F" + std::to_string(i), 'C', 2, 0});
  const std::string wide = dir.path("BREIT.DBF");
  Table::create(wide, many);
  {
    auto t = Table::open(wide, OpenOptions{false});
    ASSERT_EQ(t->fields().size(), 200u);
    EXPECT_EQ(t->fields()[199].name, "F199");
    EXPECT_EQ(t->header().headerLen, 32u + 200u * 32u + 1u);
  }
  const std::string narrow = dir.path("SCHMAL.DBF");
  Table::create(narrow, kWide);
  struct Cut {
    std::string table;
    std::uintmax_t at;
  } cuts[] = {{"BREIT.DBF", 5000}, {"BREIT.DBF", 4096}, {"SCHMAL.DBF", 70}, {"SCHMAL.DBF", 20}};
  for (const Cut& c : cuts) {
    std::filesystem::resize_file(dir.native(c.table), c.at);
    try {
      Table::open(dir.path(c.table), OpenOptions{false});
      ADD_FAILURE() << c.table << " cut at " << c.at << ": opened";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Corruption) << c.table << " cut at " << c.at << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace qx::table
