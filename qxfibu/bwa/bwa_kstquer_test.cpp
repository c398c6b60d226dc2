// The cost-centre cross report of the demo evaluation 01 over the journal
// of January and February written here: the cost centres chosen in the
// mask's list, a column per cost centre over the periods the mask offers
// from the working date, "Gesamt" summing them, each account listed under
// its line, the print put out, and the evaluation's own tables open again.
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

// January: 4930 debit 100 net on cost centre 100 and 100 on 200, 8400
// credit 200 net on 200; February: 4930 debit 33 on 100.
const char* kJournalQuer =
    "cP := cQXLaufwerk + cQXVerzeichniss, cp_datum := '15.02.2024', cBWADruckAusgabe := 'DATEI', "
    "bZ := {|s, h, b, k, ss, sh, sb, p| J->(DBAPPEND()), J->SOLL := s, J->HABEN := h, J->BETRAG := b, J->KST := k, "
    "J->ST_SCHL := ss, J->ST_SH := sh, J->ST_BETRAG := sb, J->PERIODE := p, J->BEL_DAT := p + '15', J->(DBUNLOCK())}, "
    "AEVAL({'202401', '202402'}, {|p| DBUSEAREA(.T., 'DBFNTX', cP + p + '\\QXBUCH', 'J', .F.), J->(__DBZAP()), "
    "IF(p == '202401', (EVAL(bZ, '4930', '1200', 119, '100', '9', 'S', 19, p), EVAL(bZ, '4930', '1200', 100, '200', '', '', 0, p), "
    "EVAL(bZ, '1200', '8400', 238, '200', '3', 'H', 38, p)), "
    "EVAL(bZ, '4930', '1200', 33, '100', '', '', 0, p)), J->(DBCLOSEAREA())}), .T.";

// The listing table of the last print in index order: snr|eingabe|text|F01|F02|F03|F04.
const char* kListeQuer =
    "(DBUSEAREA(.T., 'DBFNTX', cBWADatei + 'E', 'EL', .T., .T.), EL->(DBSETINDEX(cBWADatei + 'E')), aW := {}, "
    "EL->(DBEVAL({|| AADD(aW, ALLTRIM(SNR) + '|' + EINGABE + '|' + TRIM(D_BEZEICH) + '|' + LTRIM(STR(F01, 10, 2)) + '|' + "
    "LTRIM(STR(F02, 10, 2)) + '|' + LTRIM(STR(F03, 10, 2)) + '|' + LTRIM(STR(F04, 10, 2)))}, {|| ALLTRIM(SNR) $ '2 5 6'})), "
    "EL->(DBCLOSEAREA()), aW)";

// The tests write their own journal and choose every cost centre of the
// code table (100, 200, 300): they start from the demo company before its
// bookings, whose March adds the cost centres 450 and 900.
class BWAKstQuer : public fibu::test::OhneBuchungen<fibu::test::FibuDemo> {};

TEST_F(BWAKstQuer, EachChosenCostCentreGetsAColumnAndGesamtSumsThem) {
  const auto l = eval({kOrdner, kJournalQuer,
                       imOffenen({schritt("z28_KSTQuer()"),
                                  "{'EVAL', \"INFO->(DBSETORDER(1)), INFO->(DBSEEK('KO')), z28_AuswKST(-8)\"}",
                                  "{'CLICK', 'Drucken'}", schritt("KSTWAHL->(LASTREC())"), schritt(kListeQuer),
                                  schritt("(BWA->(DBGOTO(5)), ALIAS(SELECT('BWA')) + '|' + BWA->(ORDKEY(1)) + '|' + "
                                          "LTRIM(STR(BWA->F04, 10, 2)) + '|' + LTRIM(STR(BWASP->(LASTREC()))))")}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // Columns 100, 200, 300 and Gesamt; every account of the line listed,
  // 8300 with nothing; afterwards BWA is the line table and BWASP the
  // evaluation's own three columns again.
  EXPECT_EQ(l[l.size() - 2],
            "{1,3,{\"2| ||0.00|200.00|0.00|200.00\",\"2|X|*8300 Erl\xC3\xB6se 7 % USt|0.00|0.00|0.00|0.00\","
            "\"2|X|*8400 Erl\xC3\xB6se 19 % USt|0.00|200.00|0.00|200.00\","
            "\"5| ||-133.00|-100.00|0.00|-233.00\",\"5|X|*4930 B\xC3\xBCrobedarf|-133.00|-100.00|0.00|-233.00\","
            "\"6| ||-133.00|100.00|0.00|-33.00\"},\"BWA|str(recno(),5)|-233.00|3\"}")
      << output_;
  // The print, read back by pdftotext: the cost centres' names as headings,
  // a line's "Gesamt" with the decimal comma, a listing line's with a point.
  std::string text;
  ASSERT_EQ(os::test::runProgram({"pdftotext", "-layout", path("QX5/TEMP/BWA.PDF"), "-"}, text), 0) << text;
  for (const char* t : {"Verwaltung", "Vertrieb I", "Gesamt", "B\xC3\xBCrobedarf", "-233,00", "*4930 B\xC3\xBCrobedarf", "-233.00"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
}


// Thirteen cost centres: two prints in one stack, the first with twelve
// cost-centre columns and "Gesamt" as column 13, the second with the
// thirteenth (200) and "Gesamt" as column 02.
TEST_F(BWAKstQuer, ThirteenCostCentresGiveTwoPrintsInOneStack) {
  const auto l = eval({kOrdner, kJournalQuer,
                       // the demo's 300 out of the code table: 200 is the thirteenth
                       "QXSEEK('INFO', 1, 'KO300'), INFO->(RLOCK()), INFO->ART := '  ', INFO->(DBDELETE()), INFO->(DBUNLOCK()), "
                       "AEVAL(ARRAY(11), {|x, i| INFO->(DBAPPEND()), INFO->ART := 'KO', INFO->KEY1 := LTRIM(STR(109 + i)), "
                       "INFO->TEXT1 := 'K' + LTRIM(STR(109 + i)), INFO->(DBUNLOCK())}), .T.",
                       imOffenen({schritt("z28_KSTQuer()"),
                                  "{'EVAL', \"INFO->(DBSETORDER(1)), INFO->(DBSEEK('KO')), z28_AuswKST(-8)\"}",
                                  "{'CLICK', 'Drucken'}",
                                  schritt("(BWA->(DBGOTO(5)), LTRIM(STR(BWA->F01, 10, 2)) + '|' + LTRIM(STR(BWA->F02, 10, 2)))")}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{1,\"-100.00|-100.00\"}") << output_;
  std::string text;
  ASSERT_EQ(os::test::runProgram({"pdftotext", "-layout", path("QX5/TEMP/BWA.PDF"), "-"}, text), 0) << text;
  // The second print: cost centre 200 and its Gesamt.
  EXPECT_NE(text.find("Vertrieb I     Gesamt"), std::string::npos) << text;
  EXPECT_NE(text.find("-100.00    -100.00"), std::string::npos) << text;
  // Both prints went through the report engine.
  std::size_t n = 0;
  for (std::size_t p = l.back().find("Druckbox: Erstelle Druck"); p != std::string::npos;
       p = l.back().find("Druckbox: Erstelle Druck", p + 1))
    ++n;
  EXPECT_EQ(n, 2u) << l.back();
}

}  // namespace
}  // namespace qx::fibu::bwa
