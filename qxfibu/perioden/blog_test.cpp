// The retro-dated open-item log: each kind of journal line gives the log
// line its rules call for (or none), split bookings are logged from their
// last line or line by line; the year's lines are joined into QXBLOG<yy>;
// a second build finds every log current; a booking after the build, a
// marker left behind and a missing yearly table are taken up by the next
// build; each period's log carries its journal's time.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Journal lines of 202411 written as they are: kind, debit, credit, amount,
// voucher, open item, split, text, booking kind.
const char* kZeilen =
    "bZ := {|a| B1->(DBAPPEND()), B1->ART := a[1], B1->SOLL := a[2], B1->HABEN := a[3], B1->BETRAG := a[4], "
    "B1->BEL_NR := a[5], B1->RECH_NR := a[6], B1->SPLITNR := a[7], B1->BUCH_TEXT := a[8], B1->BUCH_ART := a[9], "
    "B1->PERIODE := '202411', B1->BEL_DAT := '20241115'}, "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', '10000', '8400', 119, 'R-1', 'R-1', '', 'Rechnung', 'SA '}, "
    "{'DG', '8400', '10001', 50, 'G-1', 'G-1', '', 'Gutschrift', 'SA '}, "
    "{'DO', '1200', '10000', 30, 'B-3', 'R-7', '', 'Offen', 'SA '}, "
    "{'DO', '1200', '10000', -30, 'B-4', 'R-8', '', 'Offen', 'SA '}, "
    "{'DZ', '1200', '10000', 100, 'B-5', 'R-1', '', 'Zahlung', 'DZ '}, "
    "{'DZ', '1200', '10000', 0, 'B-6', 'R-1', '', 'Null', 'DZ '}, "
    "{'DB', '', '', 20, 'B-7', 'R-9', '', 'GutAusgleich KTO 10002', 'DZ '}, "
    "{'DB', '', '', 21, 'B-8', 'R-9', '', 'Rg-Ausgleich KTO 10002', 'DZ '}, "
    "{'DZ', '1200', '10000', 5, 'B-9', '', '', CHR(154) + 'berzahl ohne OP', 'DS '}, "
    "{'SA', '1200', '8400', 10, 'B-10', '', '', 'Sachkonten', 'SA '}, "
    "{'KZ', '70000', '1200', 40, 'B-11', 'K-1', '', 'Zahlung', 'KZ '}, "
    "{'DZ', '1200', '10002', 12, 'B-12', '', 'S4', 'Allein', 'DZ '}, "
    "{'DU', '8400', '', 60, 'SP-1', '', 'S1', 'Teil', 'SA '}, "
    "{'DR', '10001', '', 60, 'SP-1', '', 'S1', 'Rechnung', 'SA '}, "
    "{'DU', '10000', '1200', 10, '', 'R-1', 'S2', 'Teil', 'SA '}, "
    "{'DU', '1200', '8400', 10, '', '', 'S2', 'Teil', 'SA '}, "
    "{'DU', '1200', '10000', 25, 'SP-3', 'R-1', 'S3', 'Teil', 'SA '}, "
    "{'DU', '1200', '', 7, 'SP-3', 'R-1', 'S3', 'Teil', 'SA '}, "
    "{'DU', '', '', 26, 'SP-3', 'R-1', 'S3', 'Zahl-Ausgleich KTO 10000', 'SA '}}, bZ), "
    "B1->(DBCLOSEAREA()), 'ok'";

std::string lesen(const std::string& datei) {
  return "cE := '', DBUSEAREA(.T., 'DBFNTX', '" + datei + "', 'L1', .T., .T.), L1->(DBEVAL({|| cE := cE + L1->ART + '|' + "
         "TRIM(L1->KONTONR) + '|' + L1->SH + '|' + L1->FART + '|' + TRIM(L1->BEL_NR) + '|' + LTRIM(STR(L1->BETRAG, 12, 2)) "
         "+ '|' + LTRIM(STR(L1->BUCH_SNR)) + ';'})), L1->(DBCLOSEAREA()), cE";
}

using Blog = OhneBuchungen<FibuDemo>;

TEST_F(Blog, EachKindOfLineGivesItsLogLine) {
  auto r = eval({kZeilen, "cNachtlaufText := '', okNachtlaufRot := .T., BLOG_Create('2024'), cNachtlaufText",
                 "okNachtlaufRot", lesen("R:\\QX5\\FIRMA1\\202411\\QXBLOG.DBF"), lesen("R:\\QX5\\FIRMA1\\QXBLOG24.DBF"),
                 "BLOG_Get_AbPeriode('2024') + IF(FILE('R:\\QX5\\FIRMA1\\202411\\QXBLOG.OK'), ' Marke', '') + "
                 "IF(FILE('R:\\QX5\\FIRMA1\\202411\\TESTBLOG.NTX'), ' Index', '')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"R\xc3\xbc" "ck-OP Werte ermitteln:  ab 2024 ok\"");
  EXPECT_EQ(r[2], ".f.");
  // plain lines first (in record order), then the split groups
  EXPECT_EQ(r[3],
            "\"D|10000|S|R |R-1|119.00|1;"   // invoice, debtor on the debit side
            "D|10001|H|G |G-1|50.00|2;"      // credit note on the credit side
            "D|10000|H|G |B-3|30.00|3;"      // DO with a positive amount
            "D|10000|H|DO|R-8|-30.00|4;"     // DO negative: a payment line, its open item
            "D|10000|H|DZ|R-1|100.00|5;"     // payment
            "D|10002|G|B |R-9|20.00|7;"      // account-less settlement texts
            "D|10002|R|B |R-9|21.00|8;"
            "K|70000|S|KZ|K-1|40.00|11;"     // a creditor's payment
            "D|10001|S|R |SP-1|60.00|14;"    // a split ending in an invoice: one line, from its last line
            "D|10000|H|DU|R-1|25.00|17;"     // a split logged line by line
            "D|10000|G|DU|R-1|26.00|19;"
            "D|10002|H|DZ|B-12|12.00|12;\"")  // a split group of one line is a plain line
      << output_;
  // the year's table holds the period's lines
  EXPECT_EQ(r[4], r[3]);
  EXPECT_EQ(r[5], "\"XXXXXXX Index\"");
}

TEST_F(Blog, LaterBookingsMarkersAndMissingYearlyTablesAreTakenUp) {
  const std::string jahr = "R:\\QX5\\FIRMA1\\QXBLOG24.DBF";
  auto r = eval({kZeilen, "BLOG_Create('2024'), 'gebaut'",
                 // the log carries the time of its journal
                 "Qxfiletime('R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF') == Qxfiletime('R:\\QX5\\FIRMA1\\202411\\QXBLOG.DBF')",
                 // a missing yearly table is made again although every log is current
                 "FERASE('" + jahr + "'), BLOG_Create('2024'), IF(FILE('" + jahr + "'), 'da', 'fehlt')",
                 lesen(jahr),
                 // a booking after the build
                 "SLEEP(110), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B2', .F.), B2->(DBAPPEND()), "
                 "B2->ART := 'DR', B2->SOLL := '10002', B2->HABEN := '8400', B2->BETRAG := 9, B2->BEL_NR := 'R-12', "
                 "B2->PERIODE := '202412', B2->(DBCLOSEAREA()), BLOG_Get_AbPeriode('2024')",
                 "BLOG_Create('2024'), BLOG_Get_AbPeriode('2024')", lesen(jahr),
                 // a marker left behind by a stopped build
                 "strfile('x', 'R:\\QX5\\FIRMA1\\202410\\QXBLOG.OK'), BLOG_Get_AbPeriode('2024') + '/' + "
                 "BLOG_Get_AbPeriode('2025')"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], "\"da\"");
  EXPECT_NE(r[4].find("D|10000|S|R |R-1|119.00|1;"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"202412\"");
  EXPECT_EQ(r[6], "\"XXXXXXX\"");
  EXPECT_NE(r[7].find("D|10002|S|R |R-12|9.00|1;"), std::string::npos) << r[7];
  EXPECT_EQ(r[8], "\"202410/XXXXXXX\"");
}

}  // namespace
}  // namespace qx::fibu::test
