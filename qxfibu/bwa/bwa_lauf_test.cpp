// The computation of the demo evaluation 01 ("Kurz-BWA": month, a range of
// two months and their difference) over a January and February journal
// written here: the periods it brings up to date, the error list of the
// run, the "UNDEF" cost centre made once, the stop after the totals, and
// the single listing per account and per account and cost centre (listing
// lines adding up to their line, zero ones dropped, print and spreadsheet
// order keys).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::schritt;

// January: 4930 debit 100 net on cost centre 100, 100 on 200 and 10 on the
// undefined 999; 8400 credit 200 net on 200.  February: 4930 debit 33 on
// 100.  Column 02 of the demo evaluation then covers January to February.
const char* kJournal =
    "cP := cQXLaufwerk + cQXVerzeichniss, "
    "bZ := {|s, h, b, k, ss, sh, sb, p| J->(DBAPPEND()), J->SOLL := s, J->HABEN := h, J->BETRAG := b, J->KST := k, "
    "J->ST_SCHL := ss, J->ST_SH := sh, J->ST_BETRAG := sb, J->PERIODE := p, J->BEL_DAT := p + '15', J->(DBUNLOCK())}, "
    "AEVAL({'202401', '202402'}, {|p| DBUSEAREA(.T., 'DBFNTX', cP + p + '\\QXBUCH', 'J', .F.), J->(__DBZAP()), "
    "IF(p == '202401', (EVAL(bZ, '4930', '1200', 119, '100', '9', 'S', 19, p), EVAL(bZ, '4930', '1200', 100, '200', '', '', 0, p), "
    "EVAL(bZ, '4930', '1200', 10, '999', '', '', 0, p), EVAL(bZ, '1200', '8400', 238, '200', '3', 'H', 38, p)), "
    "EVAL(bZ, '4930', '1200', 33, '100', '', '', 0, p)), J->(DBCLOSEAREA())}), "
    "DBUSEAREA(.T., 'DBFNTX', cP + 'QXZ2801S', 'S', .F.), S->(DBGOTO(2)), S->BISART := '202402', S->(DBCLOSEAREA()), .T.";

// The line values as "snr:F01|F02|F03".
const char* kWerte =
    "(aW := {}, BWA->(DBEVAL({|| AADD(aW, ALLTRIM(SNR) + ':' + LTRIM(STR(F01, 10, 2)) + '|' + LTRIM(STR(F02, 10, 2)) + "
    "'|' + LTRIM(STR(F03, 10, 2)))})), aW)";

// The merged listing table in index order: snr|eingabe|d_bezeich2|d_bezeich|F01|F02.
const char* kListe =
    "(aW := {}, BWA->(DBGOTOP()), BWA->(DBEVAL({|| AADD(aW, ALLTRIM(SNR) + '|' + EINGABE + '|' + TRIM(D_BEZEICH2) + '|' + "
    "TRIM(D_BEZEICH) + '|' + LTRIM(STR(F01, 10, 2)) + '|' + LTRIM(STR(F02, 10, 2)))}, {|| EINGABE == 'X' .OR. "
    "ALLTRIM(SNR) $ '2 5'})), aW)";

// The error list as one line.
const char* kFehler = "STRTRAN(QxMemoRead(cQXTemp + 'BWAFEHLER.TXT'), CHR(13) + CHR(10), '|')";

// Back to the line table, as the output dialog does after a listing.
const char* kZurueck =
    "(BWA->(DBCLOSEAREA()), DBUSEAREA(.T., 'DBFNTX', cBWADatei, 'BWA', .F.), BWA->(DBSETINDEX(cBWADatei)), "
    "BWA->(DBSETINDEX(cBWADatei + '1')), .T.)";

class BWALauf : public fibu::test::FibuDemo {
 protected:
  bool da(const std::string& periode) { return std::filesystem::exists(path("QX5/FIRMA1/" + periode + "/QXBWASUM.DBF")); }
};

TEST_F(BWALauf, TheRunComputesFromTheTotalsOfTheColumnsPeriodsAndTellsItsErrors) {
  const auto l = eval({kOrdner, kJournal,
                       imOffenen({schritt("(BWA->(DBGOTO(5)), BWA->F01 := 77, z28_berech(.F., .F., .T.))"),
                                  schritt("(BWA->(DBGOTO(5)), BWA->F01)"),
                                  schritt("z28_berech(.F., .F., .F., .F.)"), schritt(kWerte),
                                  schritt("z28_berech(.F., .F., .F., .F.)"), schritt(kFehler),
                                  schritt("z28_berech(.T., .F., .T.)"), schritt(kFehler),
                                  schritt("(INFO->(DBSETORDER(1)), nU := 0, INFO->(DBSEEK('KOUNDEF')), "
                                          "INFO->(DBEVAL({|| nU++},, {|| ART + TRIM(KEY1) == 'KOUNDEF'})), nU)")})});
  ASSERT_FALSE(l.empty()) << output_;
  EXPECT_EQ(l.back(),
            "{0,77.00,1,{\"1:0.00|0.00|0.00\",\"2:200.00|200.00|0.00\",\"3:0.00|0.00|0.00\",\"4:0.00|0.00|0.00\","
            "\"5:-210.00|-243.00|-33.00\",\"6:-10.00|-43.00|-33.00\"},1,\"Fehlerhafte Kostenstellen|\",0,\"Fehlerhafte Kostenstellen|202401  4930     999       |\",1}")
      << output_;
  // Only the periods of the period-range columns were brought up to date.
  EXPECT_TRUE(da("202401"));
  EXPECT_TRUE(da("202402"));
  EXPECT_FALSE(da("202403"));
  // The error list of the latest run (the forced rebuild), in the temp
  // folder, with its heading once and the faulty cost centre; a run that
  // rebuilt nothing left the heading alone.
  const std::string f = os::test::readFile(path("QX5/TEMP/BWAFEHLER.TXT"));
  EXPECT_EQ(f.rfind("Fehlerhafte Kostenstellen\r\n", 0), 0u) << f;
  EXPECT_EQ(f.find("Fehlerhafte Kostenstellen", 1), std::string::npos) << f;
  EXPECT_NE(f.find("202401  4930     999       \r\n"), std::string::npos) << f;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/BWAFEHLER.TXT")));
  // Every phase in the timing log.
  std::string log;
  for (const auto& e : std::filesystem::directory_iterator(path("QX5/FIRMA1")))
    if (e.path().filename().string().rfind("QXBWA", 0) == 0 && e.path().extension() == ".LOG")
      log += os::test::readFile(e.path().string());
  for (const char* p : {"WERTE ermitteln", "Runden", "Summen"}) EXPECT_NE(log.find(p), std::string::npos) << p << log;
}

TEST_F(BWALauf, AllPeriodsOnRequestAndTheStopAfterTheTotalsKeepsTheValues) {
  eval({kOrdner, kJournal,
        imOffenen({schritt("(BWA->(DBGOTO(5)), BWA->F01 := 77, z28_berech(.F., .T., .T.))")})});
  EXPECT_TRUE(da("202405")) << output_;
  EXPECT_TRUE(da("202413")) << output_;
}

// The listing per account and cost centre ("M": the cost centres without a
// value dropped), per account ("J": a line of entered values gets none), and
// for the spreadsheet (n_lkey -3) with its keys; the line values stay.
TEST_F(BWALauf, TheSingleListingShowsTheAccountsBehindEachLine) {
  const auto l = eval(
      {kOrdner, kJournal,
       imOffenen({schritt("(BWASYS->EAUFLIST := 'M', z28_berech(.F., .F., .F., .T.))"), schritt(kListe),
                  schritt(kZurueck), schritt("(BWASYS->EAUFLIST := 'J', BWA->(DBGOTO(2)), BWA->EINGABE := 'J', z28_berech(.F., .F., .F., .T.))"),
                  schritt(kListe), schritt(kZurueck), schritt("(BWA->(DBGOTO(2)), BWA->EINGABE := ' ', .T.)"),
                  schritt("(n_lkey := -3, BWASYS->EAUFLIST := 'M', z28_berech(.F., .F., .F., .T.))"), schritt(kListe),
                  schritt(kZurueck), schritt(kWerte)})});
  ASSERT_FALSE(l.empty()) << output_;
  const std::string m =
      "{\"2| |||200.00|200.00\",\"2|X||*8400 Erl\xC3\xB6se 19 % U 200 Vertrieb Innendi|200.00|200.00\","
      "\"5| |||-210.00|-243.00\",\"5|X||*4930 B\xC3\xBCrobedarf    100 Verwaltung B\xC3\xBCro|-100.00|-133.00\","
      "\"5|X||*4930 B\xC3\xBCrobedarf    200 Vertrieb Innendi|-100.00|-100.00\","
      "\"5|X||*4930 B\xC3\xBCrobedarf    UNDEF Undefinierte K|-10.00|-10.00\"}";
  const std::string j =
      "{\"2|J|||200.00|200.00\",\"5| |||-210.00|-243.00\",\"5|X||*4930 B\xC3\xBCrobedarf|-210.00|-243.00\"}";
  std::string x = m;
  for (const char* k : {"8400   200", "4930   100", "4930   200", "4930   UNDEF"}) {
    const auto p = x.find("|X||");
    ASSERT_NE(p, std::string::npos);
    x.replace(p, 4, std::string("|X|") + k + "|");
  }
  EXPECT_EQ(l.back(), "{1," + m + ",.t.,1," + j + ",.t.,.t.,1," + x +
                          ",.t.,{\"1:0.00|0.00|0.00\",\"2:200.00|200.00|0.00\",\"3:0.00|0.00|0.00\",\"4:0.00|0.00|0.00\","
                          "\"5:-210.00|-243.00|-33.00\",\"6:-10.00|-43.00|-33.00\"}}")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
