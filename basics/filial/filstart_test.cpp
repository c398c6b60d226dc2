// The batch over counterparts: which counterparts it runs, its guards and
// its total log.
#include "basics/filial/filstart.h"

#include <gtest/gtest.h>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"

namespace qx::filial {
namespace {

using lang::Value;

// Starts with CP_START2 empty and one table section, KTO, so a batch that names no counterpart
// runs nothing until a test sets a switch. The run logs are the evidence: a counterpart counts as
// run when its own log file exists.
class Stapel : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    dialogs::reset();
    setPublic("cp_datum", Value("17.12.2026"));
    setPublic("CP_START2", Value(""));
    write("k/QX5/FIRMA1/QXFIL.INI", crlf("[PARAMETER]\n[KONTEN]\nART=\"1\"\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n"));
  }
  void TearDown() override {
    dialogs::reset();
    FilialTables::TearDown();
  }
  // Writes number and activity mark under a record lock and leaves FILSYS on that record. Because
  // aktiv defaults to "", a call with only a number also clears an earlier "N".
  void nummer(std::uint32_t rec, const char* nr, const char* aktiv = "") {
    table::WorkArea& fs = *table::areaByAlias("FILSYS");
    fs.goTo(rec);
    ASSERT_TRUE(fs.rlock());
    fs.put("GSTELLE_NR", Value(nr));
    fs.put("AKTIV", Value(aktiv));
    fs.unlock();
  }
  // Which counterparts ran an export, by their run logs (removed afterwards).
  std::string gelaufen(const char* art = "EXP") {
    // Removing the logs makes the next call report only later runs. The order is that of the loop,
    // not of the batch: "B1 B2 " says nothing about which ran first.
    std::string out;
    for (const char* c : {"B1", "B2"}) {
      const std::string f = std::string("k/QX5/FIRMA1/QXFIL_") + art + "_" + c + ".LOG";
      if (has(f)) {
        out += std::string(c) + " ";
        std::filesystem::remove(native(f));
      }
    }
    return out;
  }
};

TEST_F(Stapel, TheNumberSwitchSelectsOnlyItsOwnCounterpart) {
  EXPECT_TRUE(nummerGewaehlt("/OFF/FILEXP/NR=12", "12"));
  EXPECT_FALSE(nummerGewaehlt("/OFF/FILEXP/NR=12", "1"));
  EXPECT_TRUE(nummerGewaehlt("/NR=1 /X", "1"));
  EXPECT_TRUE(nummerGewaehlt("/NR=12/NR=1", "1"));
  EXPECT_FALSE(nummerGewaehlt("/NR=", "1"));
  // Number 12 begins with the other counterpart's number 1, so a plain text search for "/NR=1"
  // would wrongly pick both.
  nummer(2, "12");
  // Switches in para and in CP_START2 count alike. With neither a number nor /ALL no counterpart
  // runs, and the batch still returns 0.
  const struct { const char* para; const char* start2; const char* laeufe; } faelle[] = {
      {"/FILEXP/NR=12", "", "B2 "},
      {"/FILEXP/NR=1", "", "B1 "},
      {"/FILEXP", "/NR=12", "B2 "},
      {"/FILEXP", "/ALL", "B1 B2 "},
      {"/FILEXP", "", ""},
      {"/OFF/FILEXP/NR=/NR=1", "", "B1 "},  // the server call's doubled switch
  };
  for (const auto& f : faelle) {
    setPublic("CP_START2", Value(f.start2));
    EXPECT_EQ(QxfilStartListe(f.para), 0) << f.para;
    EXPECT_EQ(gelaufen(), f.laeufe) << f.para << " " << f.start2;
  }
}

TEST_F(Stapel, TheTotalLogHoldsStartAndEndAndTheGuardsStopAnExport) {
  setPublic("CP_START2", Value("/ALL"));
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 0);
  std::string log = read("k/QX5/FIRMA1/QXFIL_EXPORT.LOG");
  EXPECT_EQ(log.rfind("START ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nENDE  "), std::string::npos) << log;
  EXPECT_NE(log.find("  Dauer 00:00:"), std::string::npos) << log;
  EXPECT_EQ(gelaufen(), "B1 B2 ");
  EXPECT_NE(table::areaByAlias("FILSYS"), nullptr) << "the caller's tables stay open";

  // An empty file is enough: its presence stops the export, not its content.
  write("k/QX5/FIRMA1/QXINDEX.ZWI", "");
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 1);
  log = read("k/QX5/FIRMA1/QXFIL_EXPORT.LOG");
  EXPECT_NE(log.find("\r\n** FEHLER ** Indexlauf nicht durchgef\x81hrt !"), std::string::npos) << log;
  // The first batch wrote an ENDE line, so its absence here also shows that the export log is
  // begun anew by each batch.
  EXPECT_EQ(log.find("ENDE"), std::string::npos);
  EXPECT_EQ(gelaufen(), "");
  write("k/QX5/FIRMA1/QXSTAT.DBI", "");
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 1);
  EXPECT_NE(read("k/QX5/FIRMA1/QXFIL_EXPORT.LOG").find("Statistiklauf nicht"), std::string::npos);
  // An import batch is not guarded and keeps its own log.
  EXPECT_EQ(QxfilStartListe("/FILIMP"), 0);
  EXPECT_EQ(gelaufen("IMP"), "B1 B2 ");
  EXPECT_NE(read("k/QX5/FIRMA1/QXFIL_IMPORT.LOG").find("ENDE  "), std::string::npos);
}

TEST_F(Stapel, InactiveAndUnfetchedCounterpartsArePassedOverByExports) {
  setPublic("CP_START2", Value("/ALL"));
  // The number stays 1; only the mark changes. Exports pass the counterpart over, imports still
  // run it.
  nummer(1, "1", "N");
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 0);
  EXPECT_EQ(gelaufen(), "B2 ");
  EXPECT_EQ(QxfilStartListe("/FILIMP"), 0);
  EXPECT_EQ(gelaufen("IMP"), "B1 B2 ");
  // MEHRERE-EXPORT "NEIN": a set still lying in the transfer folder.
  write("k/QX5/FIRMA1/QXFIL.INI", crlf("[PARAMETER]\nMEHRERE-EXPORT=\"NEIN\"\n"));
  write("k/FIL/TRANS/B2/QXKENN.DBF", "");
  write("k/FIL/TRANS/B2/QXFILANZ.DBF", "");
  // Nothing runs now: B1 is still inactive and B2 has an unfetched set.
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 0);
  EXPECT_EQ(gelaufen(), "");
  // /ADD lifts the stop for the waiting set of B2 but does not bring back the inactive B1.
  setPublic("CP_START2", Value("/ALL/ADD"));
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 0);
  EXPECT_EQ(gelaufen(), "B2 ");
}

TEST_F(Stapel, ACounterpartWithoutRepsIsSetInactive) {
  write("k/QX5/FIRMA1/QXFIL.INI", crlf("[PARAMETER]\nVNR-CHK=\"ON\"\n"));
  // The one rep belongs to number 2, which leaves the first counterpart without reps.
  fill(makeTable("QXVERT", {{"VNR", 'C', 3, 0}, {"LAP_NR", 'C', 3, 0}}, {}, "VERT"), {{Value("004"), Value("2")}});
  closedbfAlias("VERT");
  setPublic("CP_START2", Value("/ALL"));
  EXPECT_EQ(QxfilStartListe("/FILEXP"), 0);
  EXPECT_EQ(gelaufen(), "B2 ");
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  fs.goTo(1);
  EXPECT_EQ(feld("FILSYS", "AKTIV"), "N");
  fs.goTo(2);
  EXPECT_EQ(feld("FILSYS", "AKTIV"), "");
  // Setting AKTIV needs a record lock; none may remain after the batch.
  EXPECT_TRUE(fs.lockList().empty());
}

}  // namespace
}  // namespace qx::filial
