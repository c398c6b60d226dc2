// The recurring cost bookings in qxfwin as the clerk works them (headless
// and under Qt offscreen): Kostenrechnung / KLR-Dauerbuchung opens the
// heads list; F1 makes the head "Miete", Enter opens its lines, F1 types a
// line into the booking mask, F7 marks it, F9 posts it into March 2024
// with the stem "DB".  Under Qt nothing of a window may lie outside its
// client area or its parent (the screen check is empty).
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenDauerBild = MenueProgramm<FibuProgramm>;


const char* const kBilder[] = {"KOEPFE", "ZEILEN", "LAUF"};

TEST_F(KostenDauerBild, AHeadALineAndItsPostingAreTypedFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string script =
        kostenMenue("KLR-Dauerbuchung") +
        // F1: the head "Miete"; Enter opens its lines
        "65648, 13, \"Miete\", 65657, " + notizSchritt("L1", "Variable2Text(GuiTestLog())") + bildSchritt("KOEPFE") + ", 13, " + notizSchritt("L2", "Variable2Text(GuiTestLog()) + ALIAS()") +
        // F1: a line typed into the booking mask, saved, Esc back
        "65648, \"STD\", 13, \"V1\", 13, \"4200\", 13, \"100\", 13, \"55.25\", 13, 13, 13, \"Miete\", 13, \"Januar\", 13, 27, " +
        bildSchritt("ZEILEN") + ", " + notizSchritt("ZEILE", "BUCH->MERKER + TRIM(BUCH->SOLL) + '|' + BUCH->PERIODE") +
        // F7 marks it, F9 posts into March 2024
        "65654, 65656, \"2024\", 13, \"03\", 13, \"20240320\", 13, \"DB\", 13, \"M\", " + bildSchritt("LAUF") +
        ", 65653, " + notizSchritt("VORLAGE", "BUCH->MERKER + TRIM(BUCH->BEL_NR) + '|' + BUCH->PERIODE") + "27, 27, " +
        notizSchritt("JOURNAL",
              "(cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), cJ := '', BUCH->(DBSETORDER(0), "
              "DBGOTOP(), DBEVAL({|| cJ += TRIM(BEL_NR) + '|' + TRIM(SOLL) + '|' + TRIM(KST) + '|' + "
              "LTRIM(STR(BETRAG, 10, 2)) + '|' + TRIM(BUCH_TEXT) + ';'}, {|| 'DB-' $ BEL_NR})), KLR_CLOSEPERIODE(), cJ)") +
        notizSchritt("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << read("SHOT/L1.TXT") << "\n" << read("SHOT/L2.TXT") << "\n" << read("SHOT/L3.TXT") << read("TEMP/QXFIBU_ERROR.LOG").substr(0, 1500);
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/ZEILE.TXT"), " 4200|      ") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/VORLAGE.TXT"), " DB-01|202403") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/JOURNAL.TXT"), "DB-01|4200|100|55.25|Miete;") << read("SHOT/LOG.TXT");
    if (unterQt) bilderBehalten("kosten_dauer", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
