// The output dialog on the demo evaluation 01: the print through the
// dialog's "Drucken" (computed first, a column marked "J" left out of the
// print, a sum too wide for its field warned of before the print), and the
// line table open again afterwards.  The sum of two entered lines of
// 999999999999.99 (line 6, column 01) and their differences -999999999999.99
// (column 03, a minus sign too many) do not fit N 15.2.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::schritt;

class BWADruck : public fibu::test::FibuDemo {};

TEST_F(BWADruck, ThePrintLeavesOutMarkedColumnsAndWarnsOfValuesTooWide) {
  const auto l = eval(
      {kOrdner, "cBWADruckAusgabe := 'DATEI', .T.",
       imOffenen({schritt("(BWASP->(DBGOTO(3)), BWASP->D_KEINDR := 'J', AEVAL({2, 3}, {|n| BWA->(DBGOTO(n)), "
                          "BWA->EINGABE := 'J', BWA->F01 := 999999999999.99}), z28_druck())"),
                  "{'CLICK', 'Drucken'}", "13",
                  schritt("ALIAS(SELECT('BWA')) + '|' + BWA->(ORDKEY(1)) + '|' + STR(BWA->(RECNO()), 2)")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{0,\"BWA|str(recno(),5)| 1\"}") << output_;
  EXPECT_NE(l.back().find("3 Werte zu gross fuer das Wertfeld"), std::string::npos) << l.back();
  std::string text;
  ASSERT_EQ(os::test::runProgram({"pdftotext", "-layout", path("QX5/TEMP/BWA.PDF"), "-"}, text), 0) << text;
  EXPECT_NE(text.find("Monat"), std::string::npos) << text;
  EXPECT_NE(text.find("Jahr"), std::string::npos) << text;
  EXPECT_EQ(text.find("Differenz"), std::string::npos) << text;
  EXPECT_NE(text.find("Betriebsergebnis"), std::string::npos) << text;
}

}  // namespace
}  // namespace qx::fibu::bwa
