// The business evaluations' catalogue and editor on the demo company: the
// numbering of new evaluations, gaps left by deletions and reused by copies,
// the family's files, what a deletion removes, the copy's column conditions,
// the structure rebuild, the line commands and the settings file.  Every
// run goes through z28_sys as the catalogue form calls it; work inside an
// open evaluation runs as steps of the line list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::kSnrs;
using test::schritt;

class BWA : public fibu::test::FibuDemo {
 protected:
  bool da(const std::string& datei) { return std::filesystem::exists(path("QX5/FIRMA1/" + datei)); }

  // A second program instance that runs `halten` after opening the company,
  // says it is ready and holds what it took until stopAnderer(); its output
  // goes to anderer_.
  void starteAnderen(const std::string& halten) {
    stopp_ = path("QX5/STOPP").string();
    const std::string bereit = path("QX5/BEREIT").string();
    halter_ = std::thread([this, halten] {
      fibu::test::qxeval({halten + ", QxMemoWrite('ja', 'R:\\QX5\\BEREIT'), "
                                    "AEVAL(ARRAY(2000), {|| IIF(FILE('R:\\QX5\\STOPP'), nil, SLEEP(1))}), 'fertig'"},
                         anderer_);
    });
    for (int i = 0; i < 3000 && !std::filesystem::exists(bereit); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  void stopAnderer() {
    os::test::writeFile(stopp_, "ja");
    halter_.join();
  }
  void TearDown() override {
    if (halter_.joinable()) stopAnderer();
    fibu::test::FibuDemo::TearDown();
  }

  std::string anderer_, stopp_;
  std::thread halter_;
};

TEST_F(BWA, NewDeleteAndCopyNumberTheCatalogueAndItsFamilies) {
  const auto l = eval({
      test::kNurKurzBWA,
      kOrdner,
      // Two new evaluations: numbers 02 and 03, each with one line "    1".
      "GuiTestScript({'Zweite', {'CLICK', 'Speichern'}, 27, 'Dritte', {'CLICK', 'Speichern'}, 27}), "
      "BWASYS->(DBGOTO(1)), z28_sys(28), z28_sys(28), BWASYS->(LASTREC())",
      "BWASYS->(DBGOTO(2)), TRIM(BWASYS->BWA_NAME) + '|' + STR(BWASYS->LFDNR, 1)",
      "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2802', 'X', .T., .T.), cX := X->(STR(LASTREC(), 1) + '[' + SNR + ']'), "
      "X->(DBCLOSEAREA()), cX",
      // Deleting 02 leaves a gap; a new evaluation takes 04.
      "INFO->(DBAPPEND()), INFO->ART := 'Z8', INFO->KEY1 := '0201', INFO->TEXT1 := 'alt', INFO->(DBUNLOCK()), "
      "QxMemoWrite('[START]', cO + 'QXZ2802_001.DBI'), BWASYS->(DBGOTO(2)), GuiTestScript({{'CLICK', 'Ja'}}), z28_sys(-4)",
      "BWASYS->(DBGOTO(2)), '[' + BWASYS->BWA_NAME + ']' == '[' + SPACE(40) + ']'",
      "GuiTestScript({'Vierte', {'CLICK', 'Speichern'}, 27}), BWASYS->(DBGOTO(1)), z28_sys(28), BWASYS->(LASTREC())",
      // A copy of 01 fills the gap 02 with the source's files and conditions.
      "INFO->(DBAPPEND()), INFO->ART := 'Z8', INFO->KEY1 := '0203', INFO->TEXT1 := 'Jahr', INFO->(DBUNLOCK()), "
      "INFO->(DBAPPEND()), INFO->ART := 'Z8', INFO->KEY1 := '0102', INFO->TEXT1 := 'KONTONR >= \"4\"', INFO->(DBUNLOCK()), "
      "INFO->(DBAPPEND()), INFO->ART := 'Z8', INFO->KEY1 := '0301', INFO->TEXT1 := 'bleibt', INFO->(DBUNLOCK()), "
      "BWASYS->(DBGOTO(1)), GuiTestScript({{'CLICK', 'Speichern'}}), z28_sys(-6)",
      "BWASYS->(DBGOTO(2)), TRIM(BWASYS->BWA_NAME)",
      "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2802Z', 'X', .T., .T.), cX := X->(STR(LASTREC(), 2)), X->(DBCLOSEAREA()), cX",
      "aZ := {}, INFO->(DBEVAL({|| AADD(aZ, TRIM(KEY1) + '=' + TRIM(TEXT1))}, {|| ART == 'Z8' .AND. !DELETED()})), aZ",
      // Deleting the last record removes it.
      "BWASYS->(DBGOTO(4)), GuiTestScript({{'CLICK', 'Ja'}}), z28_sys(-4)", "BWASYS->(LASTREC())",
      "GuiTestLog()"});
  ASSERT_GE(l.size(), 13u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 13], "3") << output_;
  EXPECT_EQ(l[n - 12], "\"Zweite|1\"") << output_;
  EXPECT_EQ(l[n - 11], "\"1[    1]\"") << output_;
  EXPECT_EQ(l[n - 10], "1") << output_;
  EXPECT_EQ(l[n - 9], ".t.") << output_;
  EXPECT_EQ(l[n - 8], "4") << output_;
  EXPECT_EQ(l[n - 6], "\"Kurz-BWA\"") << output_;
  EXPECT_EQ(l[n - 5], "\"10\"") << output_;
  // The stale conditions of the old 02 (0201 deleted with it, 0203 written
  // into the gap) are gone; the copy has 01's condition as 0202.
  EXPECT_EQ(l[n - 4], "{'0102=KONTONR >= \"4\"','0202=KONTONR >= \"4\"',\"0301=bleibt\"}") << output_;
  EXPECT_EQ(l[n - 3], "10") << output_;
  EXPECT_EQ(l[n - 2], "3") << output_;
  // The deletion kept the backups and took the index files and the job.
  EXPECT_TRUE(da("QXZ2802.DBF"));
  EXPECT_TRUE(da("QXZ2804.ALT"));
  EXPECT_FALSE(da("QXZ2804.DBF"));
  EXPECT_FALSE(da("QXZ2804.NTX"));
  EXPECT_FALSE(da("QXZ2802_001.DBI"));
  EXPECT_TRUE(da("QXZ2802Z.NTX"));
}

TEST_F(BWA, LinesAreNumberedInsertedAndDeletedAndSummedLinesStay) {
  const auto l = eval({
      kOrdner,
      // The new line at the end, with F2 (its entered values) queued for the list.
      imOffenen({schritt("(z28_def(1, 'Z_NEU'), cQ := STR(ATAIL(oQXHaupt:aTastaturFolge), 2), "
                         "ASIZE(oQXHaupt:aTastaturFolge, 0), cQ + BWA->SNR)"),
                 schritt(kSnrs),
                 // Ins on the second line puts the new one before it; on the last line after it.
                 schritt("(BWA->(DBGOTO(2)), z28_bwa(22), BWA->SNR)"), schritt(kSnrs),
                 schritt("(BWA->(DBGOBOTTOM()), z28_bwa(22), BWA->SNR)"), schritt(kSnrs),
                 // Line 2 has its accounts: not deleted.
                 schritt("(BWA->(DBGOTO(3)), z28_bwa(7), BWA->(LASTREC()))"), "{'CLICK', 'Ok'}",
                 // Line 8 summed by line 6: refused, naming 6.
                 schritt("(BWA->(DBGOTO(2)), BWA->ART := '1', BWA->BEZEICH := 'Zinsen', BWAZE->(DBAPPEND()), "
                         "BWAZE->SNR := '    6', BWAZE->ART := '3', BWAZE->KST := '    8', BWAZE->ZUORD_VZ := '+', "
                         "z28_bwa(7), BWA->(LASTREC()))"), "13",
                 // Line 9 without text: deleted without a question, the cursor on the line before.
                 schritt("(BWA->(DBGOBOTTOM()), z28_bwa(7), ALLTRIM(BWA->SNR) + '/' + STR(BWA->(LASTREC()), 1))"),
                 schritt("BWASYS->LFDNR")}),
      "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"-1    7\",{\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"},\"    8\",{\"1\",\"8\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"},"
            "\"    9\",{\"1\",\"8\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"9\"},9,9,\"7/8\",9}")
      << output_;
  EXPECT_NE(l.back().find("Zeile 8 wird von Zeile 6 verwendet"), std::string::npos) << output_;
  EXPECT_NE(l.back().find("QXMENU: FI $ZUORD LOE"), std::string::npos) << output_;
}

TEST_F(BWA, TheStructureRebuildKeepsTextsWithQuotesAndCommasAndFollowsTheColumns) {
  const auto l = eval({
      kOrdner,
      imOffenen({schritt("(BWASP->(DBGOTO(3)), BWASP->SPALTE := '05', BWA->(DBGOTO(2)), "
                         "BWA->BEZEICH := 'Erl' + CHR(148) + 'se, ' + CHR(34) + 'netto' + CHR(34), BWA->F02 := 1234.5, z28_felddef())"), "13",
                 schritt("(aF := {}, AEVAL(BWA->(DBSTRUCT()), {|f| IIF(LEFT(f[1], 1) == 'F' .AND. LEN(TRIM(f[1])) == 3, "
                         "AADD(aF, f[1] + STR(f[3], 3) + STR(f[4], 2)), nil)}), aF)"),
                 schritt("(BWA->(DBGOTO(2)), BWA->BEZEICH)"), schritt("BWA->F02"), schritt(kSnrs),
                 schritt("BWA->(INDEXORD())")}),
      "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{0,{\"F01 15 2\",\"F02 15 2\",\"F05 15 2\"},'Erl\xC3\xB6se, \"netto\"                         ',1234.50,"
            "{\"1\",\"2\",\"3\",\"4\",\"5\",\"6\"},1}")
      << output_;
}

TEST_F(BWA, AssignmentPickersAddRemoveAndSwitch) {
  const auto l = eval({
      kOrdner, "cSnr := '    6', cSpalte := '  ', cArt := '3', aFuncTastaturFolge := {}",
      imOffenen({// Line 3 is summed with +: code 1 removes it, code 2 adds it with -, code 1 turns it to +.
                 schritt("(BWA->(DBGOTO(3)), z28_sumok(0))"), schritt("(z28_sumok(1), z28_sumok(0))"),
                 schritt("(z28_sumok(2), BWAZE->ZUORD_VZ)"), schritt("(z28_sumok(1), BWAZE->ZUORD_VZ)"),
                 schritt("(BWA->(DBGOTO(6)), z28_sumok(1), z28_sumok(0))"), "13",
                 // A difference line 6: operand 1 = line 2, then line 3, then removed.
                 schritt("(cArt := '4', BWA->(DBGOTO(2)), z28_difok(1), z28_difok(0))"),
                 schritt("(BWA->(DBGOTO(3)), z28_difok(1), BWAZE->KST)"),
                 schritt("(z28_difok(1), z28_difok(0))"),
                 // Accounts of line 2: F7 adds 4200, F7 again removes it; the all-creditors
                 // record is taken away by F2 before F2 adds all debtors.
                 schritt("(cSnr := '    2', cArt := '2', KTO->(DBSETORDER(1), DBSEEK('4200   ')), z28_zuok(-6), z28_zuok(0))"),
                 schritt("(z28_zuok(-6), z28_zuok(0))"),
                 schritt("(z28_zuein(-2), QXSEEK('BWAZE', 1, '    2  2ALLE Kr'))"),
                 schritt("(z28_zuein(-1), QXSEEK('BWAZE', 1, '    2  2ALLE Kr') + '|' + QXSEEK('BWAZE', 1, '    2  2ALLE De'))"),
                 schritt("(z28_zuein(-1), QXSEEK('BWAZE', 1, '    2  2ALLE De'))"),
                 // The sign switch.
                 schritt("(QXSEEK('BWAZE', 1, '    2  28400'), z28_zuein(-18), BWAZE->ZUORD_VZ + STR(z28_zuein(-18), 1) + BWAZE->ZUORD_VZ)"),
                 schritt("(BWA->(DBGOTO(2)), z28_VorZuord())"), schritt("(BWA->(DBGOTO(1)), z28_VorZuord())")})});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{-1,0,\"-\",\"+\",0,-1,\"    3     \",0,-1,0,\"\",\"EOF()|EOF()\",\"\",\"-0 \",1,0}")
      << output_;
}

TEST_F(BWA, SettingsAndTheChartLineKeepWhatAnotherClerkSavedMeanwhile) {
  const auto l = eval({
      kOrdner,
      imOffenen({// Another clerk saves his settings after this evaluation was opened.
                 "{'EVAL', \"INIWrite(INIRead('[EINSTELLUNG]' + CHR(13) + CHR(10) + 'AUSGEGRENZTE-KONTEN = ' + CHR(34) + '1000' + CHR(34) + "
                 "CHR(13) + CHR(10) + '[CHART-02]' + CHR(13) + CHR(10) + 'BWA-ZEILE = ' + CHR(34) + '    3' + CHR(34)), cO + 'QXLISTEBWA.DBI')\"}",
                 schritt("(BWA->(DBGOTO(6)), z28_ChartDef(1), z28_ChartDef(0))"),
                 schritt("(BWA->(DBGOTO(5)), z28_ChartDef(0))"),
                 // Esc in the settings mask writes nothing; Speichern writes the four keys.
                 schritt("(z28_def(1, 'EINSTELL'), INIFind(INIRead(cO + 'QXLISTEBWA.DBI'), 'EINSTELLUNG', 'AUF-ABRUNDEN'))"), "27",
                 schritt("(z28_def(1, 'EINSTELL'), 'gespeichert')"), "'J'", "{'CLICK', 'Speichern'}",
                 schritt("(BWA->(DBGOTO(6)), z28_ChartDef(1), z28_ChartDef(0))")},
                "aI := INIRead(cO + 'QXLISTEBWA.DBI'), AADD(aR, INIFind(aI, 'CHART-01', 'BWA-ZEILE')), "
                "AADD(aR, INIFind(aI, 'CHART-02', 'BWA-ZEILE')), AADD(aR, INIFind(aI, 'EINSTELLUNG', 'AUFTEIL')), "
                "AADD(aR, INIFind(aI, 'EINSTELLUNG', 'AUSGEGRENZTE-KONTEN')), AADD(aR, INIFind(aI, 'EINSTELLUNG', 'KST-FILTER-01'))")});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{\" JA \",\"NEIN\",\"\",\"gespeichert\",\"NEIN\",\"    0\",\"    3\",\"J\",\"1000\",\"\"}") << output_;
}

TEST_F(BWA, AnEvaluationInUseAndAModuleInUseRefuseOpeningDeletingAndReorganising) {
  // A second program instance holds the catalogue record of 01, the
  // catalogue file and the lines table.
  starteAnderen("opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), BWASYS->(RLOCK()), DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + "
                "cQXVerzeichniss + 'QXZ2801', 'HALT', .T.)");
  const auto l = eval({kOrdner, "BWASYS->(DBGOTO(1)), GuiTestScript({13}), z28_sys(-1)",
                       "BWASYS->(DBGOTO(1)), GuiTestScript({13}), z28_sys(-4)",
                       "BWASYS->(DBGOTO(1)), GuiTestScript({13}), z28_sys(-6)", "FILE(cQXLaufwerk + cQXVerzeichniss + 'QXZ2801.DBF')",
                       "GuiTestLog()"});
  stopAnderer();
  ASSERT_GE(l.size(), 5u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 5], "0") << output_;
  EXPECT_EQ(l[n - 4], "0") << output_;
  EXPECT_EQ(l[n - 3], "0") << output_;
  EXPECT_EQ(l[n - 2], ".t.") << output_;
  EXPECT_NE(l.back().find("BWA wird bereits benutz !"), std::string::npos) << output_;
  EXPECT_NE(anderer_.find("fertig"), std::string::npos) << anderer_;
}

TEST_F(BWA, TheModuleInUseRefusesADeletionAndALinesTableInUseTheReorganisation) {
  starteAnderen("opendbf('QXBWASYS'), DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'HALT', .T.)");
  const auto l = eval({kOrdner, "BWASYS->(DBGOTO(1)), GuiTestScript({{'CLICK', 'Ja'}, 13}), z28_sys(-4)",
                       "BWASYS->(DBGOTO(1)), GuiTestScript({13}), z28_sys(-5)",
                       "FILE(cQXLaufwerk + cQXVerzeichniss + 'QXZ2801.DBF') .AND. SELECT('BWASYS') > 0", "GuiTestLog()"});
  stopAnderer();
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 4], "10") << output_;
  EXPECT_EQ(l[n - 3], "1") << output_;
  EXPECT_EQ(l[n - 2], ".t.") << output_;
  EXPECT_NE(l.back().find("Ein anderer User ist eingeloggt."), std::string::npos) << output_;
  EXPECT_NE(l.back().find("BWA in Benutzung !"), std::string::npos) << output_;
  EXPECT_NE(anderer_.find("fertig"), std::string::npos) << anderer_;
}

// Without a job the unattended start says so in the status file and its exit
// code; with one it produces the evaluation (the output dialog, computed
// first, nothing waits).
TEST_F(BWA, AnUnattendedStartWithoutAJobSaysSoAndWithOneProducesTheEvaluation) {
  const auto l = eval({"CP_START := '/S=L/9/BWASTART=01', CP_SBNR := '001', QxListeBWA(), nQXExitCode",
                       "QxMemoWrite('[START]' + CHR(13) + CHR(10) + 'GO = 1' + CHR(13) + CHR(10), cQXLaufwerk + cQXVerzeichniss + "
                       "'QXZ2801_001.DBI'), nQXExitCode := 0, QxListeBWA(), nQXExitCode",
                       "FILE(cQXLaufwerk + cQXVerzeichniss + 'QXZ2801.IND')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "2") << output_;
  EXPECT_EQ(l[l.size() - 2], "0") << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
  const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
  EXPECT_NE(crt.find("FEHLER Kein Hosting-Auftrag QXZ2801_001.DBI"), std::string::npos) << crt;
  EXPECT_NE(crt.find(" START "), std::string::npos) << crt;
  for (const char* phase : {"STATUS BWA-START", "STATUS WERTE ermitteln", "STATUS Summen"})
    EXPECT_NE(crt.find(phase), std::string::npos) << phase << crt;
  EXPECT_NE(crt.find(" BWA 01 Kurz-BWA"), std::string::npos) << crt;
}

TEST_F(BWA, ColumnsAreAddedDeletedShiftedAndADeletedColumnLeavesNothingToItsSuccessor) {
  const auto l = eval({
      kOrdner,
      imOffenen({// A fourth column: number 04, kind 1, width 10.
                 schritt("(z28_spalte(28), BWASP->SPALTE + BWASP->ART + STR(BWASP->LG, 3))"), "'Plan'", "{'CLICK', 'Speichern'}",
                 // Values, an entered value, a reference, an element and a condition on column 04.
                 schritt("(BWA->(DBGOTO(2)), BWA->F04 := 99, BWALE->(DBAPPEND()), BWALE->SNR := '    2', BWALE->SPALTE := '04', "
                         "BWALE->BETRAG := 99, BWAAND->(DBAPPEND()), BWAAND->SNR := '    2', BWAAND->SPALTE := '04', "
                         "BWAZE->(DBAPPEND()), BWAZE->SNR := '    2', BWAZE->SPALTE := '04', BWAZE->ART := '2', "
                         "BWAZE->KONTONR := '4200', INFO->(DBAPPEND()), INFO->ART := 'Z8', INFO->KEY1 := '0104', "
                         "INFO->TEXT1 := '.T.', INFO->(DBUNLOCK()), BWASP->(DBGOTO(4)), BWASpaltenFilter())"),
                 // Column 3 is not the last: refused.
                 schritt("(BWASP->(DBGOTO(3)), z28_spalte(-4), BWASP->(LASTREC()))"), "{'CLICK', 'Ok'}",
                 schritt("(BWASP->(DBGOTO(4)), z28_spalte(-4), BWASP->(LASTREC()))"), "{'CLICK', 'Ja'}",
                 // A new column 04 starts empty.
                 schritt("(z28_spalte(28), BWASP->SPALTE + '|' + STR((BWA->(DBGOTO(2)), BWA->F04), 3) + '|' + "
                         "STR(BWALE->(LASTREC()), 1) + '|' + IIF(QXSEEK('BWAZE', 1, '    204') == 'EOF()', 'leer', 'da') + '|' + "
                         "BWASpaltenFilter() + '|' + IIF(EMPTY(BWAAND->SNR), 'frei', 'alt'))"), "{'CLICK', 'Speichern'}",
                 // One year forward moves both period columns, back restores them.
                 schritt("(z28_spalte(-6), BWASP->(DBGOTO(1)), BWASP->VONART + BWASP->BISART + '|' + "
                         "BWASP->(DBGOTO(2), VONART + BISART) + '|' + BWASP->(DBGOTO(3), VONART))"),
                 schritt("(z28_spalte(-8), BWASP->(DBGOTO(2)), BWASP->VONART + BWASP->BISART)"),
                 // The print switch and a locked column.
                 schritt("(BWASP->(DBGOTO(1)), z28_spalte(-5), BWASP->D_KEINDR + BWASP->(z28_spalte(-5), D_KEINDR) + '|')"),
                 schritt("(BWASP->GESPERRT := 'J', z28_spalte(-5), BWASP->D_KEINDR + '|')"), "{'CLICK', 'Ok'}",
                 schritt("(BWASP->GESPERRT := ' ', BWASP->(DBGOTO(2)), bwasp_art())"),
                 schritt("(BWASP->(DBGOTO(3)), bwasp_art())")})});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{\"041 10\",\"J\",4,3,\"04|  0|0|leer|N|frei\",\"202501202501|202501202512|02    \",\"202401202412\","
            "\"J |\",\" |\",\"Ermittelt Periode: 2024/01 bis 2024/12\",\"Differenz Spalte: 02 und 01\"}")
      << output_;
}

TEST_F(BWA, ColumnConditionsAreStoredInPiecesReadBackWholeAndMustBeLogical) {
  const std::string teil1 = "KONTONR >= '4000' .AND. KONTONR <= '4999'", teil2 = ".AND. KST # '100' .AND. SOLL > 0";
  const std::string ganz = teil1 + std::string(60 - teil1.size(), ' ') + teil2;
  const auto l = eval({
      kOrdner,
      "QxFibuTabelle('QXBWASUM', cQXTemp), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'QXBWASUM', 'BWASUM', .T.), cGelesen := '', "
      "aC := {}, cBeding := '', AEVAL({'', '.T.', \"KONTONR = '8'\", '1', \"'x'\", '(KONTONR'}, "
      "{|c| cBeding := c, AADD(aC, BWABeding_check())}), aC",
      "closedbf('BWASUM')",
      imOffenen({schritt("(BWASP->(DBGOTO(2)), z28_spalte(-7))"), "\"" + teil1 + "\"", "13", "\"" + teil2 + "\"", "13",
                 "'GR1'", "{'CLICK', 'Speichern'}",
                 schritt("(QXSEEK('INFO', 1, 'Z80102'), TRIM(INFO->TEXT1) + '|' + TRIM(INFO->TEXT2) + '|' + "
                         "TRIM(INFO->TEXT3) + '|' + TRIM(INFO->TEXT8) + '|' + TRIM(INFO->TEXT7))"),
                 // Opened again, the condition comes back whole, without blanks between the pieces.
                 schritt("(BWASP->(DBGOTO(2)), z28_spalte(-7))"), "{'EVAL', 'cGelesen := TRIM(cBeding)'}", "27",
                 schritt("cGelesen"), schritt("BWASpaltenFilter()")})});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{3,3,3,1,1,1}") << output_;
  EXPECT_EQ(l.back(), "{1,\"KONTONR >= '4000' .AND. KONTON|R <= '4999'|.AND. KST # '100' .AND. SOLL >| 0|GR1\",0,\"" +
                          ganz + "\",\"J\"}")
      << output_;
}

TEST_F(BWA, TheTwentyFirstColumnWidensTheFamilyByTenAndEndsTheProgram) {
  const auto vorher = eval({
      kOrdner,
      imOffenen({schritt("(AEVAL(ARRAY(17), {|x, i| BWASP->(DBAPPEND()), BWASP->SPALTE := STRZERO(i + 3, 2), BWASP->ART := '1'}), "
                         "BWA->(DBGOTO(2)), BWA->BEZEICH := 'Erl' + CHR(34) + 'se, netto', BWA->F20 := 20, BWASP->(LASTREC()))"),
                 schritt("(BWASP->(DBGOTO(20)), z28_spalte(28))"), "13"})});
  const auto nachher = eval({kOrdner,
                             "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2801', 'X', .T., .T.), cX := STR(X->(FCOUNT()), 2) + '|' + "
                             "STR(X->(FIELDPOS('F30')), 2) + '|' + STR(X->(LASTREC()), 1) + '|' + X->(DBGOTO(2), TRIM(BEZEICH)) + '|' + "
                             "STR(X->F20, 5, 2), X->(DBCLOSEAREA()), cX",
                             "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2801S', 'X', .T., .T.), cX := STR(X->(LASTREC()), 2) + '|' + "
                             "STR(X->(DBSTRUCT())[6][3], 2), X->(DBCLOSEAREA()), cX",
                             imOffenen({schritt("(BWASP->(DBGOTO(20)), z28_spalte(28), BWASP->SPALTE)"), "{'CLICK', 'Speichern'}"})});
  ASSERT_GE(nachher.size(), 3u) << output_;
  EXPECT_EQ(nachher[nachher.size() - 3], "'45|45|6|Erl\"se, netto|20.00'") << output_;
  EXPECT_EQ(nachher[nachher.size() - 2], "\"20|30\"") << output_;
  EXPECT_EQ(nachher.back(), "{\"21\"}") << output_;
}

TEST_F(BWA, TheCatalogueFormOpensTheDemoEvaluationWhereTheClerkAddsALine) {
  const auto l = eval({"GuiTestScript({13, {'CLICK', 'Neue Zeile'}, 13, 27, 27}), QxListeBWA()",
                       "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'X', .T., .T.), "
                       "cX := STR(X->(LASTREC()), 1) + '[' + X->(DBGOBOTTOM(), SNR) + ']', X->(DBCLOSEAREA()), cX",
                       "FILE(cQXLaufwerk + cQXVerzeichniss + 'QXZ2801.IND')", "SELECT('BWASYS')", "GuiTestLog()"});
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 4], "\"7[    7]\"") << output_;
  EXPECT_EQ(l[n - 3], ".f.") << output_;
  EXPECT_EQ(l[n - 2], "0") << output_;
  EXPECT_NE(l.back().find("BWA:  1.  Kurz-BWA"), std::string::npos) << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
