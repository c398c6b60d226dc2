// The cost-allocation sheet definitions in qxfwin as the clerk works them
// (headless and under Qt offscreen): Kostenrechnung / BAB opens the list of
// definitions; F1 makes the definition "Hauptbogen", Spalten opens the
// cost-centre picker, F7 makes cost centre 100 a column and the row shows
// "ok".  Under Qt nothing of a window may lie outside its client area or
// its parent (the screen check is empty).
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

// The definition made here is the list's first: the demo company before
// its bookings, which add the demo's sheet.
using KostenBabBild = OhneBuchungen<MenueProgramm<FibuProgramm>>;

const char* const kBilder[] = {"BAB", "BAB_S"};

TEST_F(KostenBabBild, ADefinitionAndItsFirstColumnAreMadeFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string script =
        kostenMenue("BAB") + "65648, \"Hauptbogen\", 65657, " + bildSchritt("BAB") + ", " +
        "{\"CLICK\", \"Spalten\"}, " + bildSchritt("BAB_S") + ", 65654, " +
        notizSchritt("ZEILE", "TRIM(KOSTELLE->NUMMER) + '|' + Bab_AuswKST(2)") + "27, " +
        notizSchritt("POSITIONEN",
                     "(cP := '', BABPOS->(DBEVAL({|| cP += ART + TRIM(NUMMER) + ';'}, {|| !EMPTY(BABKENN)})), "
                     "TRIM(BABKOPF->BEZEICH) + '|' + cP)") + "27, " +
        notizSchritt("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/ZEILE.TXT"), "100|ok") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/POSITIONEN.TXT"), "Hauptbogen|S100;") << read("SHOT/LOG.TXT");
    if (unterQt) bilderBehalten("kosten_bab", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
