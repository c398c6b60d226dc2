// The index run killed at random moments: in the pack, in the index
// rebuild and in the structure update of an entry, at random times and
// before each rename of the exchange in turn.  Whatever the moment, the
// next open of the table finds the old table or the new one, every record
// once with its own note, no index of the old records beside the new
// table, and the next run ends with the table packed, updated and
// indexed, nothing left over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/indexrun/indexlauf_testutil.h"
#include "platform/lang/format.h"
#include "platform/table/error.h"
#include "platform/table/exchange.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::test {
namespace {

using lang::Value;

int killAt = 0, stepsSeen = 0;
void countAndStop() {
  if (++stepsSeen == killAt) ::raise(SIGKILL);
}

constexpr int kRecords = 60;

// Record n: NAME "N" + n, or "X" + n for every seventh (a pack condition
// takes those), NR n, TEXT "Notiz " + name; every fifth marked deleted.
std::string nameOf(int n) { return (n % 7 == 0 ? "X" : "N") + std::to_string(n); }
bool geloescht(int n) { return n % 5 == 0; }

struct Befund {
  std::string namen;    // the names in record order, "!" after one whose note is not its own
  int nameLen = 0;      // the length of the field NAME
  std::string fehler;   // what is wrong with an index beside the table
};

class AbbruchTest : public IndexLaufTest {
 protected:
  void SetUp() override {
    IndexLaufTest::SetUp();
    setPublic("XP_PROGRESSINDEX", NewQxProgress());
  }
  static std::string pfad() { return std::string(kDaten) + "QXBUCH.DBF"; }
  static std::string ntx(const char* name) { return std::string(kDaten) + name; }

  // The table as each trial begins, with its indexes built for it.
  void frisch() {
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1"))) {
      const std::string n = e.path().filename().string();
      if (n.find("BUCH") != std::string::npos) std::filesystem::remove(e.path());
    }
    table::createTable(pfad(), {{"NAME", 'C', 10, 0}, {"NR", 'N', 5, 0}, {"TEXT", 'M', 10, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", pfad(), "MK", false);
    for (int n = 1; n <= kRecords; ++n) {
      a->append();
      a->put("NAME", Value(nameOf(n)));
      a->put("NR", Value(n));
      a->put("TEXT", Value::memo("Notiz " + nameOf(n)));
      if (geloescht(n)) a->deleteRecord();
    }
    a->unlock();
    a->orderCreate(ntx("QXBUCH1.NTX"), "NAME", Value(), false);
    a->orderCreate(ntx("QXBUCH2.NTX"), "STR(NR,5)", Value(), false);
    table::closeArea();
  }
  static std::string alle() {
    std::string out;
    for (int n = 1; n <= kRecords; ++n) out += nameOf(n) + " ";
    return out;
  }
  static std::string gepackt() {
    std::string out;
    for (int n = 1; n <= kRecords; ++n)
      if (!geloescht(n) && nameOf(n)[0] != 'X') out += nameOf(n) + " ";
    return out;
  }

  // The table as an open finds it, and its indexes: each either refused
  // (missing or reporting damage) or holding every record under its key.
  static Befund befund() {
    Befund b;
    auto t = table::Table::open(pfad());
    b.nameLen = t->fields()[0].len;
    for (std::uint32_t r = 1; r <= t->recCount(); ++r) {
      std::string name = t->getField(t->record(r), 0).text();
      name.erase(name.find_last_not_of(' ') + 1);
      b.namen += name;
      if (t->getField(t->record(r), 2).text() != "Notiz " + name) b.namen += "!";
      b.namen += " ";
    }
    for (const char* datei : {"QXBUCH1.NTX", "QXBUCH2.NTX"}) {
      std::unique_ptr<table::NtxIndex> x;
      try {
        x = table::NtxIndex::open(QxGetDir(ntx(datei)));
      } catch (const table::TableError&) {
        continue;  // refused: the next run builds it
      }
      const bool nachName = std::string(datei) == "QXBUCH1.NTX";
      if (nachName && x->keySize() != b.nameLen) b.fehler += std::string(datei) + " key size; ";
      for (std::uint32_t r = 1; r <= t->recCount(); ++r) {
        std::string key = nachName ? t->getField(t->record(r), 0).text()
                                   : lang::formatNumber(t->getField(t->record(r), 1).asDouble(), 5, 0);
        key.resize(static_cast<std::size_t>(x->keySize()), ' ');
        if (!x->seekEntry(key, r)) {
          b.fehler += std::string(datei) + " misses record " + std::to_string(r) + "; ";
          break;
        }
      }
      if (x->check() != t->recCount()) b.fehler += std::string(datei) + " holds other records; ";
    }
    return b;
  }
  std::vector<std::string> reste() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1"))) {
      const std::string n = e.path().filename().string();
      if (n[0] == '$' || n.find(".TAU") != std::string::npos || n.find(".NEU") != std::string::npos)
        out.push_back(n);
    }
    return out;
  }

  // Runs the entry in a child, killed after delayUs (0: not by time) or
  // stopped before its exchange's step `step` (0: none).  True when the
  // child died before the run ended.
  static bool lauf(int step, unsigned delayUs) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      killAt = step;
      table::setExchangeStepHook(step > 0 ? &countAndStop : nullptr);
      char c = 1;
      if (::write(fds[1], &c, 1) != 1) ::_exit(2);
      const int r = QxIndexPosition("QXBUCH");
      ::_exit(r == 0 ? 0 : 3);
    }
    ::close(fds[1]);
    char c = 0;
    EXPECT_EQ(::read(fds[0], &c, 1), 1);
    ::close(fds[0]);
    if (delayUs > 0) {
      ::usleep(delayUs);
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return false;
  }

  // How long the entry takes, in microseconds (the second of two runs here).
  unsigned dauer() {
    frisch();
    EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
    frisch();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<unsigned>(us.count()) + 1;
  }

  // The trials: killed at a random time within the run, and (with an
  // exchange) every other one stopped at a random step of the exchange.
  // `alt` and `neu` are the names an open may find; the next run must
  // leave `neu` with name field length neuLen.
  void versuche(const std::string& alt, const std::string& neu, int altLen, int neuLen, bool mitTausch) {
    constexpr int kTrials = 48;
    // The window of the kill times follows the runs' length: narrower
    // after a run that ended before its kill, wider after a kill.
    const unsigned d = dauer();
    unsigned fenster = d;
    std::mt19937 rng(56);
    int vorher = 0, nachher = 0, getoetet = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
      frisch();
      const bool perSchritt = mitTausch && trial % 2 == 1;
      const int step = perSchritt ? std::uniform_int_distribution<int>(1, 10)(rng) : 0;
      const unsigned delay = perSchritt ? 0u : std::uniform_int_distribution<unsigned>(1, fenster)(rng);
      const bool tot = lauf(step, delay);
      getoetet += tot;
      if (!perSchritt) fenster = tot ? std::min(fenster + fenster / 8 + 1, 4 * d) : std::max(fenster * 2 / 3, 1u);

      const Befund b = befund();
      if (b.namen == alt && b.nameLen == altLen) {
        ++vorher;
      } else {
        ASSERT_EQ(b.namen, neu) << "trial " << trial << " step " << step << " delay " << delay;
        ASSERT_EQ(b.nameLen, neuLen) << "trial " << trial;
        ++nachher;
      }
      ASSERT_EQ(b.fehler, "") << "trial " << trial << " step " << step << " delay " << delay;

      // The next run finishes the work.
      ASSERT_EQ(QxIndexPosition("QXBUCH"), 0) << "trial " << trial;
      const Befund danach = befund();
      ASSERT_EQ(danach.namen, neu) << "trial " << trial;
      ASSERT_EQ(danach.nameLen, neuLen);
      ASSERT_EQ(danach.fehler, "") << "trial " << trial;
      ASSERT_TRUE(gibt("QXBUCH1.NTX") && gibt("QXBUCH2.NTX"));
      ASSERT_EQ(reste(), std::vector<std::string>{}) << "trial " << trial;
    }
    EXPECT_GT(getoetet, kTrials / 4);
    if (alt != neu || altLen != neuLen) {
      EXPECT_GT(vorher, 0);
      EXPECT_GT(nachher, 0);
    }
  }
};

TEST_F(AbbruchTest, APackKilledAnywhereLosesAndDuplicatesNothing) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nPACK-01='LEFT(NAME, 1) = \"X\"'\n"
             "INDEX-01={\"QXBUCH1.NTX\",\"NAME\"}\nINDEX-02={\"QXBUCH2.NTX\",\"STR(NR,5)\"}\n");
  versuche(alle(), gepackt(), 10, 10, true);
}

TEST_F(AbbruchTest, AnIndexRebuildKilledAnywhereLeavesNoIndexThatMisleads) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\n"
             "INDEX-01={\"QXBUCH1.NTX\",\"NAME\"}\nINDEX-02={\"QXBUCH2.NTX\",\"STR(NR,5)\"}\n");
  versuche(alle(), alle(), 10, 10, false);
}

TEST_F(AbbruchTest, AStructureUpdateKilledAnywhereIsFinishedByTheNextOpen) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nFELD-CHECK={\"A\",\"NAME\",1,\"C\",12}\n"
             "INDEX-01={\"QXBUCH1.NTX\",\"NAME\"}\nINDEX-02={\"QXBUCH2.NTX\",\"STR(NR,5)\"}\n");
  versuche(alle(), alle(), 10, 12, true);
}

// A header whose count lost records (0 over 600): writes are refused, so
// no append overwrites record 1, and the index run rebuilds the table from
// the records its file holds.
TEST_F(AbbruchTest, ACountThatLostRecordsIsRepairedByTheRun) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"QXBUCH1.NTX\",\"NAME\"}\n");
  frisch();
  {
    std::string f = read("k/QX5/FIRMA1/QXBUCH.DBF");
    for (int i = 4; i < 8; ++i) f[static_cast<std::size_t>(i)] = 0;
    write("k/QX5/FIRMA1/QXBUCH.DBF", f);
  }
  table::WorkArea* a = table::useArea(true, "DBFNTX", pfad(), "SCHREIB", true);
  ASSERT_NE(a, nullptr);
  EXPECT_THROW(a->append(), std::exception);
  table::closeAll();
  EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
  EXPECT_NE(fensterLog().find("WARNUNG SYS: Datei " + pfad() + " war fehlerhaft und wurde wiederhergestellt !"),
            std::string::npos)
      << fensterLog();
  const Befund b = befund();
  EXPECT_EQ(b.namen, alle());
  EXPECT_EQ(b.fehler, "");
  a = table::useArea(true, "DBFNTX", pfad(), "SCHREIB", true);
  a->append();
  a->put("NAME", Value("NEU"));
  a->unlock();
  EXPECT_EQ(a->lastRec(), static_cast<std::uint32_t>(kRecords + 1));
  table::closeAll();
}

}  // namespace
}  // namespace qx::test
