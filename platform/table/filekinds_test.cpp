// The engine's file kinds, as every caller that tells a table's files from
// others asks them.
#include "platform/table/filekinds.h"

#include <gtest/gtest.h>

#include "platform/table/intent.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

// Runs fileKind over names with and without folders and in both letter cases, then checks which
// kinds count as work in progress and that the paths IntentSlot builds are recognised, so that the
// two can't drift apart.
TEST(FileKinds, EveryFileTheEngineMakesBesideATableIsOneOfItsKinds) {
  struct Case {
    const char* name;
    FileKind kind;
  };
  // The None rows mark the edges: slot numbers run from 1 to 9, a trailing number counts only with
  // a known extension before it ("RECHNUNG.2024" has none), and a dot in a folder's name is no
  // extension.
  const Case cases[] = {
      {"QXKTO.DBF", FileKind::Data},          {"qxkto.dbf", FileKind::Data},
      {"K:\\QX5\\FIRMA1\\QXKTO.DBT", FileKind::Memo}, {"/srv/qx/KTO.FPT", FileKind::Memo},
      {"QXKTO.NTX", FileKind::Order},         {"QXKTO.TIN", FileKind::Intent},
      {"QXKTO.TI1", FileKind::Intent},        {"QXKTO.ti9", FileKind::Intent},
      {"QXKTO.TAU", FileKind::Exchange},      {"QXKTO.TPK", FileKind::Pack},
      {"QXKTO.NTX.NEU", FileKind::NewCopy},   {"X.RUNS", FileKind::SortRuns},
      {"QXMONITOR.LCK", FileKind::Lock},      {"KTO.CDX", FileKind::OtherEngine},
      {"KTO.ADT", FileKind::OtherEngine},     {"QXKTO.TIN.1", FileKind::Intent},
      {"QXKTO.DBF.12", FileKind::Data},       {"QXKTO.TI0", FileKind::None},
      {"QXKTO.TI10", FileKind::None},         {"BERICHT.TXT", FileKind::None},
      {"RECHNUNG.2024", FileKind::None},      {"BERICHT.TXT.1", FileKind::None},
      {"OHNE", FileKind::None},               {"K:\\QX5.DBF\\NOTIZ", FileKind::None},
  };
  // Cast to int so that a failure prints the kinds as plain numbers beside the name.
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(fileKind(c.name)), static_cast<int>(c.kind)) << c.name;
  for (const char* n : {"QXKTO.TIN", "QXKTO.TI3", "QXKTO.TAU", "QXKTO.TPK", "QXKTO.NTX.NEU", "X.RUNS", "QXKTO.TIN.2"})
    EXPECT_TRUE(isWorkInProgress(n)) << n;
  // A lock file is a side file too, yet not work in progress.
  for (const char* n : {"QXKTO.DBF", "QXKTO.DBT", "QXKTO.NTX", "QXMONITOR.LCK", "BERICHT.TXT"})
    EXPECT_FALSE(isWorkInProgress(n)) << n;
  // The names the engine gives its side files are of those kinds.
  for (int f = 0; f < IntentSlot::kFiles; ++f)
    EXPECT_EQ(fileKind(IntentSlot::pathFor("/d/QXKTO.DBF", f)), FileKind::Intent) << f;
}

// An order without a data file is not enough, a data file in small letters is, and a missing
// folder answers false without throwing.
TEST(FileKinds, AFolderHoldsTablesWhenItHoldsADataFile) {
  testing::TempDir dir;
  EXPECT_FALSE(holdsTables(dir.native("")));
  testing::writeFile(dir.native("NOTIZ.TXT"), "x");
  testing::writeFile(dir.native("QXKTO.NTX"), "x");
  EXPECT_FALSE(holdsTables(dir.native("")));
  testing::writeFile(dir.native("qxkto.dbf"), "x");
  EXPECT_TRUE(holdsTables(dir.native("")));
  EXPECT_FALSE(holdsTables(dir.native("FEHLT")));
}

}  // namespace
}  // namespace qx::table
