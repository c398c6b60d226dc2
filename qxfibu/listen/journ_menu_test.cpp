// The journal from its menu entry: the variant list over ZWIPOS shows the
// variants in use, its print button runs the chosen variant through its
// mask to the PDF, and the list's filter is cleared when it closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

class JournMenu : public fibu::firma::test::FirmaDemo {};

// The print button, clicked or reached with Enter.
TEST_F(JournMenu, TheVariantListPrintsTheChosenVariant) {
  for (const std::string drucken : {"{'CLICK', 'Drucken'}", "13"}) {
  SCOPED_TRACE(drucken);
  std::filesystem::remove(path("QX5/TEMP/JOURNAL.PDF"));
  const auto l = eval(
      {"cp_sbnr := '001', cBuchArt := 'SA ', cBelNr := 'B-1', cBelDat := '20250115', cStSH := 'S', cRechNr := '', "
       "cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', cSperre := '', "
       "cPeriode := '202501', OPENPERIODE(2025, 1), buchAdd('SA', '4200', '1200', 119, '9', 19, 'Miete', '', 0), "
       "CLOSEPERIODE()",
       "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2025/01\"' + CHR(13) + CHR(10)), "
       "'QXLISTEJOURNAL.DBI')",
       "cJournAusgabe := 'DATEI', aZ := {}, GuiTestScript({{'EVAL', 'AADD(aZ, nMax), AADD(aZ, ZWIPOS->(RECNO()))'}, "
       "" + drucken + ", {'CLICK', 'Speichern'}, 27}), QxListeJOURNAL()",
       "aZ", "GuiTestLog()", "ZWIPOS->(DBFILTER())"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], "0") << output_;
  EXPECT_EQ(l[l.size() - 3], "{3,1}") << output_;
  EXPECT_NE(l[l.size() - 2].find("\"Journal\",\"Journal\",\"Journal/Erfassungsjornal\""), std::string::npos) << output_;
  EXPECT_EQ(l.back(), "\"\"") << output_;
  const std::string p =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/JOURNAL.PDF").string() + "' - 2>&1");
  for (const char* z : {"Journal Demo GmbH", "Perioden 2025/01-2025/01", "Miete", "119,00"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
  }
}

}  // namespace
}  // namespace qx::fibu::listen
