// The master tables' maintenance windows in qxfwin as the clerk works them
// (headless and under Qt offscreen): Kostenrechnung / Kostenstellen opens
// the window with its register 1 (the mask and the list of the cost
// centre's groups); Neu, the fields typed and Speichern save a cost centre
// with its notes and its record in the ledger's code table; a second one
// typed with a number that exists is refused with its message, the entry
// stays open, and Abbrechen gives it up.  Gruppen Kostenstellen opens the
// group window on the first group of the kind, steps within it and puts
// the first cost centre into a group through Mitglieder.  Under Qt nothing of
// a window may lie outside its client area or its parent (the screen check
// is empty).
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

// The memberships made here are the only ones: the demo company before its
// bookings, which add the members of PERS and VERW.
using KostenStammFenster = OhneBuchungen<MenueProgramm<FibuProgramm>>;


// The window in front: its title, the record's number, the mask's first
// field and the rows of the list on register 1.
const char* kFenster =
    "(o := GuiActiveWindow(), o:className() + '|' + TRIM(ALIAS()) + '|' + TRIM(o:oMVEmask[1][1]:aEingabeFeld[1]:editBuffer()) + "
    "'|' + o:oMVEmask[1][2]:className())";

const char* const kBilder[] = {"KST", "KST_NEU", "GRUPPEN"};

TEST_F(KostenStammFenster, ACostCentreIsEnteredRefusedTwiceAndPutIntoAGroupInItsWindows) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string script =
        kostenMenue("Kostenstellen") +
        notizSchritt("OFFEN", kFenster) + bildSchritt("KST") + ", " +
        // Neu: number, designation, kind, notes; Speichern
        "\"n\", \"500\", 13, \"Lager\", 13, 13, \"Regal 4\", 13, {\"CLICK\", \"Speichern\"}, " + bildSchritt("KST_NEU") +
        ", " + notizSchritt("GESPEICHERT", kFenster) +
        // Neu with the number of cost centre 100: refused, the entry stays
        // open; Abbrechen gives the new record up
        "\"n\", \"100\", 13, \"Doppelt\", 13, 13, 13, {\"CLICK\", \"Speichern\"}, 13, " +
        notizSchritt("NOCHOFFEN2", "IF(GuiActiveWindow():EingabeErlaubt, 'offen', 'zu')") +
        "{\"CLICK\", \"Abbrechen\"}, \"e\", " +
        // the cost-centre groups: the first is VERT; Weiter VERW, Weiter
        // wraps to VERT; Mitglieder, the list's first row toggled
        "{\"MENUBAR\", \"Kostenrechnung\", \"Gruppen Kostenstellen\"}, " + notizSchritt("GRUPPE1", "KOGRUPPE->NUMMER") +
        bildSchritt("GRUPPEN") + ", \"v\", " + notizSchritt("GRUPPE2", "KOGRUPPE->NUMMER") + "\"v\", " +
        notizSchritt("GRUPPE3", "KOGRUPPE->NUMMER") + "\"d\", 13, 27, " +
        notizSchritt("ZUORD", "(cZ := '', ZUORD->(DBEVAL({|| cZ += ART + TRIM(KEY1) + '/' + TRIM(KEY2) + ';'}, {|| !EMPTY(ART)})), cZ)") +
        "\"e\", " +
        notizSchritt("TABELLEN",
              "(cL := '', KOSTELLE->(DBGOTOP(), DBEVAL({|| cL += TRIM(NUMMER) + '=' + TRIM(BEZEICH) + ';'}, {|| !EMPTY(NUMMER)})), "
              "INFO->(DBSEEK('KO500')), cL + '|' + TRIM(INFO->TEXT1) + '|' + (cN := '', KOSTELLE->(DBEVAL({|| cN := TRIM(DBTRead(SNRTEXT, 'KODBT'))}, "
              "{|| TRIM(NUMMER) == '500'})), cN))") +
        notizSchritt("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/OFFEN.TXT"), "MV|KOSTELLE||MVSuche") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/GESPEICHERT.TXT"), "MV|KOSTELLE|500|MVSuche") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/NOCHOFFEN2.TXT"), "offen") << read("SHOT/LOG.TXT");
    EXPECT_NE(read("SHOT/LOG.TXT").find("Die Nummer 100 ist bereits vergeben!"), std::string::npos)
        << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/GRUPPE1.TXT"), "VERT           ");
    EXPECT_EQ(read("SHOT/GRUPPE2.TXT"), "VERW           ");
    EXPECT_EQ(read("SHOT/GRUPPE3.TXT"), "VERT           ");
    EXPECT_EQ(read("SHOT/ZUORD.TXT"), "SVERT/100;") << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/TABELLEN.TXT"),
              "100=Verwaltung B\x81ro;200=Vertrieb Innendienst;300=Vertrieb Au\xE1" "endienst;500=Lager;|Lager|Regal 4")
        << read("SHOT/LOG.TXT");
    if (unterQt) bilderBehalten("kosten_stamm", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
