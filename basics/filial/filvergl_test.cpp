// The comparison hooks of the merchandise tables: the statistics
// comparison of this and the next year (through the comparison run's
// VERGL-FUNKTION), the purchase filter and the sales-rep check; and the
// process list.
#include "basics/filial/filvergl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basics/filial/fildkomp.h"
#include "basics/filial/filial_testutil.h"
#include "basics/filial/filprozess.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"

namespace qx::filial {
namespace {

using lang::Value;
using Rows = std::vector<std::vector<std::string>>;

class Hooks : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    setPublic("cp_datum", Value("15.06.2024"));
    lang::declarePrivate("cp_sbnr", Value("007"));
    lang::declarePrivate("cVNRSelektion", Value("001,003"));
    table::WorkArea& kunde = makeTable("KUNDE", {{"KNR", 'C', 5, 0}, {"VERNR", 'C', 3, 0}}, {}, "KUNDE");
    fill(kunde, {{Value("00001"), Value("001")}, {Value("00002"), Value("009")}, {Value("00003"), Value("003")}});
  }
  void aendern(const char* kennung, const char* feld, const Value& v) {
    table::WorkArea& x = *table::areaByAlias("XSTAT");
    x.setOrder(0);
    for (x.goTop(); !x.eof(); x.skip(1))
      if (trimmed(satz::valueText(x.get("KENNUNG"))) == kennung) {
        ASSERT_TRUE(x.rlock());
        x.put(feld, v);
        x.unlock();
        return;
      }
    FAIL() << kennung;
  }
};

// Statistics records: kennung, key, month, kind, sum1.
TEST_F(Hooks, TheStatisticsComparisonTakesThisAndNextYearOfTheSelectedCustomers) {
  table::WorkArea& x = makeTable(
      "QXXSTAT", {{"KENNUNG", 'C', 10, 0}, {"KEY", 'C', 10, 0}, {"JJJJMM", 'C', 6, 0}, {"ART", 'C', 1, 0},
                  {"SUM1", 'N', 12, 2}, {"SUM2", 'N', 12, 2}, {"SUM3", 'N', 12, 2}, {"SUM4", 'N', 12, 2},
                  {"SUM5", 'N', 12, 2}, {"SUM6", 'N', 12, 2}, {"SUM7", 'N', 12, 2}},
      {"KENNUNG", "KEY", "JJJJMM+KENNUNG"}, "XSTAT");
  fill(x, {{Value("S1"), Value("00001A"), Value("202405"), Value("K"), Value(10.0)},
           {Value("S2"), Value("00002A"), Value("202406"), Value("K"), Value(20.0)},
           {Value("S3"), Value("ART1"), Value("202501"), Value("A"), Value(30.0)},
           {Value("S4"), Value("X"), Value("202407"), Value("B"), Value(40.0)},
           {Value("S5"), Value("ART2"), Value("202601"), Value("A"), Value(50.0)},
           {Value("S6"), Value("ART3"), Value("202312"), Value("A"), Value(60.0)}});
  definitionen("", "",
               "[STAT]\nART=\"2\"\nDATEI=\"QXXSTAT.DBF\"\nALIAS=\"XSTAT\"\nINDEX-NR=1\n"
               "DIR-VERGLEICH=\"\\VERGL\"\nVERGL-FUNKTION=Vergl_STAT()\n");
  lang::declarePrivate("cExpBereich", Value("STAT"));
  // the first run builds the copy with every record
  ASSERT_TRUE(FIL_DKOMP());
  ASSERT_EQ(rows("K:\\VERGL\\QXXSTAT.DBF", {"KENNUNG"}).size(), 6u);
  closedbfAlias("KENN");
  makeTable("QXKENN", kennStruktur(), {}, "KENN");
  aendern("S1", "SUM3", Value(1.0));      // this year, a customer of the selection
  aendern("S2", "SUM1", Value(21.0));     // a customer of another sales rep
  aendern("S5", "SUM1", Value(51.0));     // the year after next
  aendern("S6", "SUM1", Value(61.0));     // last year: before the seek
  aendern("S4", "SUM1", Value(41.0));     // a kind not compared
  {
    ASSERT_TRUE(x.append());
    x.put("KENNUNG", Value("S7"));
    x.put("KEY", Value("ART4"));
    x.put("JJJJMM", Value("202407"));
    x.put("ART", Value("a"));
    x.unlock();
  }
  ASSERT_TRUE(FIL_DKOMP());
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG", "ART", "DATEI", "SB", "DATUM"}),
            (Rows{{"S1", "A", "QXXSTAT.DBF", "007", "20240615"}, {"S7", "?", "QXXSTAT.DBF", "007", "20240615"}}));
  // the copy took the changed record and the new one, nothing else
  EXPECT_EQ(rows("K:\\VERGL\\QXXSTAT.DBF", {"KENNUNG", "SUM1", "SUM3"}),
            (Rows{{"S1", "10.00", "1.00"}, {"S2", "20.00", "0.00"}, {"S3", "30.00", "0.00"}, {"S4", "40.00", "0.00"},
                  {"S5", "50.00", "0.00"}, {"S6", "60.00", "0.00"}, {"S7", "0.00", "0.00"}}));
}

TEST_F(Hooks, ACustomerBelongsToTheSelectionByItsSalesRep) {
  table::WorkArea& kunde = *table::areaByAlias("KUNDE");
  kunde.goTo(3);
  EXPECT_EQ(Fil_VNRCheck("1"), 0);
  EXPECT_EQ(kunde.recno(), 1u) << "moved to the customer's record";
  EXPECT_EQ(Fil_VNRCheck("00002"), 1);
  EXPECT_EQ(Fil_VNRCheck("3"), 0);
  lang::setVariable("cVNRSelektion", Value(""));
  EXPECT_EQ(Fil_VNRCheck("2"), 0) << "no selection: every customer";
}

TEST_F(Hooks, ThePurchaseFilterLetsThroughCustomersWhoBoughtSinceTheLastExport) {
  closedbfAlias("FILSYS");
  table::WorkArea& fs = makeTable("QXFILSY2", {{"GSTELLE", 'C', 10, 0}, {"EXP_DATUM", 'C', 8, 0}}, {}, "FILSYS");
  fill(fs, {{Value("B1"), Value("20240610")}});
  table::WorkArea& g = makeTable("GKAUF", {{"ART", 'C', 1, 0}, {"KNR", 'C', 5, 0}, {"DATUM", 'C', 8, 0}},
                                 {"ART+KNR"}, "GKAUF");
  const std::int32_t heute = lang::today();
  fill(g, {{Value("G"), Value("00001"), Value("20240610")},
           {Value("G"), Value("00002"), Value("20240609")},
           {Value("G"), Value("00003"), Value(lang::dtos(heute - 1))},
           {Value("G"), Value("00004"), Value(lang::dtos(heute - 3))}});
  table::WorkArea& vk = makeTable("VERKUNDE", {{"KNR", 'C', 5, 0}}, {}, "VERKUNDE");
  fill(vk, {{Value("00001")}, {Value("00002")}, {Value("00003")}, {Value("00004")}, {Value("00005")}});
  auto fuer = [&](std::uint32_t r) {
    vk.goTo(r);
    return Vergl_PruefGkauf();
  };
  EXPECT_EQ(fuer(1), 0) << "bought on the export day";
  EXPECT_EQ(fuer(2), 1) << "bought the day before";
  EXPECT_EQ(fuer(5), 1) << "no purchase";
  // without an export date the limit is two days ago
  ASSERT_TRUE(fs.rlock());
  fs.put("EXP_DATUM", Value(""));
  fs.unlock();
  EXPECT_EQ(fuer(3), 0);
  EXPECT_EQ(fuer(4), 1);
  EXPECT_EQ(fuer(5), 1);
}

// Two programs of one name prefix started from copies of a small program.
TEST(ProzessListe, CountsTheProgramsWhoseNameBeginsWithTheTextAndListsThem) {
  os::test::TempDir dir;
  const std::string stamm = "qxprobe" + std::to_string(::getpid());
  const std::filesystem::path a = std::filesystem::path(dir.path()) / (stamm + "a"),
                              b = std::filesystem::path(dir.path()) / (stamm + "ab");
  std::filesystem::copy_file("/bin/sleep", a);
  std::filesystem::copy_file("/bin/sleep", b);
  auto starten = [](const std::filesystem::path& f) {
    pid_t pid = -1;
    std::string prog = f.string(), arg = "30";
    char* argv[] = {prog.data(), arg.data(), nullptr};
    return ::posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
  };
  const pid_t p1 = starten(a), p2 = starten(b);
  ASSERT_GT(p1, 0);
  ASSERT_GT(p2, 0);
  const std::string gross = lang::upperText(stamm);
  EXPECT_EQ(ProcessList(Value(gross + "A")).asInt(), 2);
  EXPECT_EQ(ProcessList(Value(gross + "AB")).asInt(), 1);
  EXPECT_EQ(ProcessList(Value(stamm + "a")).asInt(), 0) << "a lower-case name never matches";
  const Value liste = ProcessList(Value());
  ASSERT_TRUE(liste.isArray());
  bool gefunden = false;
  for (const Value& e : liste.arr().items) {
    ASSERT_TRUE(e.isArray() && e.arr().items.size() == 2);
    ASSERT_TRUE(e.arr().items[0].isNumber() && e.arr().items[1].isText());
    gefunden = gefunden || (e.arr().items[0].asInt() == p1 && e.arr().items[1].text() == stamm + "a");
  }
  EXPECT_TRUE(gefunden);
  for (pid_t p : {p1, p2}) {
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
  }
}

}  // namespace
}  // namespace qx::filial
