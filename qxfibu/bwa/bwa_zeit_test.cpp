// The evaluation's timing log, the clerk's hosting files and the index run
// on the demo company: the hosting base beside the program file on the data
// drive, the status lines (made when missing, appended otherwise), the
// phases of the timing log (a fresh log, appended phases, the status line
// of an unattended run), and what the index run removes and keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::kOrdner;

class BWAZeit : public fibu::test::FibuDemo {};

TEST_F(BWAZeit, StatusLinesGoToTheClerksHostingFileBesideTheProgram) {
  const auto l = eval({kOrdner, "cp_sbnr := '001  ', cp_datum := '15.03.2025', GuiTestClock('10:07:30'), BWA_Hosting_Datei()",
                       "BWASYS->(DBGOTO(1)), BWA_Hosting_CRT('START')", "BWA_Hosting_CRT('DATEI ERSTELLT ')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "\"R:\\QX5\\HOSTING\\BWA_001\"") << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;
  const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
  const auto firma = crt.find(" BWA 01 Kurz-BWA\r\n");
  ASSERT_NE(firma, std::string::npos) << crt;
  EXPECT_EQ(crt.substr(0, 18), "15.03 10:07 START ") << crt;
  EXPECT_NE(crt.find("\r\n15.03 10:07 DATEI ERSTELLT  "), std::string::npos) << crt;
}

TEST_F(BWAZeit, PhasesAreTimedInTheLogAndReportedDuringAnUnattendedRun) {
  const auto l = eval({kOrdner,
                       "cp_sbnr := '001', cp_datum := '15.03.2025', cAktBWANr := '01', cQxLW := cO, aHostingIni := '', "
                       "BWASYS->(DBGOTO(1)), GuiTestClock('10:00:00'), BWA_ZeitStop(0, 'BWA-START ', .F.), "
                       "GuiTestClock('10:01:05'), BWA_ZeitStop(1), GuiTestClock('23:59:50'), BWA_ZeitStop(0, 'Summe'), "
                       "GuiTestClock('00:00:20'), BWA_ZeitStop(1), FILE('R:\\QX5\\HOSTING\\BWA_001.CRT')",
                       "STRTRAN(QxMemoRead(cO + 'QXBWA001.LOG'), CHR(13) + CHR(10), '|')",
                       "aHostingIni := {{'START', {{'GO', '1'}}}}, GuiTestClock('11:00:00'), BWA_ZeitStop(0, 'Neu', .F.), "
                       "BWA_ZeitStop(1), STRTRAN(QxMemoRead(cO + 'QXBWA001.LOG'), CHR(13) + CHR(10), '|')",
                       "STRTRAN(QxMemoRead('R:\\QX5\\HOSTING\\BWA_001.CRT'), CHR(13) + CHR(10), '|')"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 3], "\"10:00:00 BWA-START  Dauer 00:01:05|23:59:50 Summe Dauer 00:00:30|\"") << output_;
  EXPECT_EQ(l[l.size() - 2], "\"11:00:00 Neu Dauer 00:00:00|\"") << output_;
  EXPECT_NE(l.back().find("15.03 11:00 STATUS Neu "), std::string::npos) << output_;
}

// The index run drops blanked assignments and references for good, keeps
// entered values with an empty line number, and orders the lines by record
// (order 1) and by line number (order 2).
TEST_F(BWAZeit, TheIndexRunPacksAssignmentsAndReferencesAndOrdersTheLines) {
  const auto l = eval(
      {kOrdner,
       "cBWADatei := cO + 'QXZ2801', bN := {|f| DBUSEAREA(.T., 'DBFNTX', cBWADatei + f, 'X', .F.), X->(DBAPPEND()), "
       "X->SNR := '', X->(DBAPPEND()), X->SNR := '   99', nN := X->(LASTREC()), X->(DBCLOSEAREA()), nN}, "
       "aN := {EVAL(bN, 'Z'), EVAL(bN, 'A'), EVAL(bN, 'L')}, "
       "DBUSEAREA(.T., 'DBFNTX', cBWADatei, 'X', .F.), X->(DBGOTO(1)), X->SNR := '   50', X->(DBCLOSEAREA()), "
       "BWASYS->(DBGOTO(1)), z28_index(), "
       "bZ := {|f| DBUSEAREA(.T., 'DBFNTX', cBWADatei + f, 'X', .F.), nN := X->(LASTREC()), X->(DBCLOSEAREA()), nN}, "
       "{aN, {EVAL(bZ, 'Z'), EVAL(bZ, 'A'), EVAL(bZ, 'L')}}",
       "DBUSEAREA(.T., 'DBFNTX', cBWADatei, 'X', .F.), X->(ORDLISTADD(cBWADatei)), X->(ORDLISTADD(cBWADatei + '1')), "
       "aO := {}, X->(DBSETORDER(1)), X->(DBGOTOP()), AADD(aO, ALLTRIM(X->SNR)), X->(DBSETORDER(2)), X->(DBGOTOP()), "
       "AADD(aO, ALLTRIM(X->SNR)), X->(DBGOBOTTOM()), AADD(aO, ALLTRIM(X->SNR)), X->(DBCLOSEAREA()), aO"});
  ASSERT_GE(l.size(), 2u) << output_;
  const std::string vorher = l[l.size() - 2];
  // Z and A each lose the one blank record; L keeps it.
  const auto z = vorher.find("},{");
  ASSERT_NE(z, std::string::npos) << output_;
  const std::string a = vorher.substr(2, z - 2), b = vorher.substr(z + 3, vorher.size() - z - 5);
  auto zahlen = [](const std::string& s) {
    std::vector<int> v;
    for (std::size_t p = 0; p < s.size();) {
      v.push_back(std::stoi(s.substr(p)));
      p = s.find(',', p);
      if (p == std::string::npos) break;
      ++p;
    }
    return v;
  };
  const auto va = zahlen(a), vb = zahlen(b);
  ASSERT_EQ(va.size(), 3u) << output_;
  ASSERT_EQ(vb.size(), 3u) << output_;
  EXPECT_EQ(vb[0], va[0] - 1) << output_;
  EXPECT_EQ(vb[1], va[1] - 1) << output_;
  EXPECT_EQ(vb[2], va[2]) << output_;
  EXPECT_EQ(l.back(), "{\"50\",\"2\",\"50\"}") << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
