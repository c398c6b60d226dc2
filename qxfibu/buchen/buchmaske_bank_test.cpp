// The bank tabs of the booking form, worked as a clerk does in qxfwin: log
// in, Buchen / Buchungserfassung, the tab of bank account 1200 shows its
// March statement.  A line taken over (F6) and left without a save stays
// unbooked; F6 takes the first line into the booking fields, Speichern posts
// it and the list stands on the next unbooked line (the text line between is
// passed over); F6 again takes that line (the second time after a save
// too), Speichern books it (Esc closes the open-item ledger display the
// posting on 1590 opens) and the list moves on.  Enter on a booked line is
// refused with a message and takes nothing over.  The tabs switch between
// the journal and the statement.  Headless and under Qt offscreen, where
// nothing may be drawn outside its element; an independent dBase reader
// reads the journal and the statement lines: each booked line carries its
// journal line's record number, the others 0.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class BuchMaskeBank : public MenueProgramm<OhneBuchungen<FibuProgramm>> {
 protected:
  std::string lies(const char* skript) {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    return out;
  }
};

// What the form holds, into R:\SHOT\<name>.TXT: the statement line the
// table stands on, the booking fields, the line being booked and the
// journal's size.
std::string stand(const char* name) {
  return std::string("{\"EVAL\", \"QxStrfile(LTRIM(STR(BVK->(RECNO()))) + '|' + TRIM(cSoll) + '|' + TRIM(cHaben) + "
                     "'|' + LTRIM(STR(nBetrag, 12, 2)) + '|' + TRIM(cBelNr) + '|' + cBelDat + '|' + "
                     "LTRIM(STR(nBank_F6_Buch)) + '|' + LTRIM(STR(BUCH->(LASTREC()))), 'R:\\SHOT\\") +
         name + ".TXT', .F.)\"}, ";
}
std::string standIn(const char* name, const char* element) {
  std::string s = stand(name);
  return s.substr(0, s.size() - 3) + ", \"" + element + "\"}, ";
}
std::string notiz(const char* name, const char* ausdruck) {
  return std::string("{\"EVAL\", \"QxStrfile(") + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}
// Under Qt the screen check of the window in front; headless nothing.
std::string bild(const char* name) { return bildSchritt(name) + ", "; }
// The statement list gets the keys: a click on a line puts its cursor
// there, a click on the list gives it the focus.
const char* kErsteZeile = "{\"CLICK\", \"BROWSER-2-DISPLAY-DATEN-POS-005\"}, {\"CLICK\", \"BROWSER-2\"}, ";
const char* kListe = "{\"CLICK\", \"BROWSER-2\"}, ";
const char* kF6 = "65653, ";
const char* kMenue = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, ";

TEST_F(BuchMaskeBank, StatementLinesTakenOverAndBookedOneAfterTheOther) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string script =
        std::string("GuiTestScript({\"demo\", 13, ") + kMenue + bild("BANK") +
        notiz("TABS", "Variable2Text({aMSKVariablen[1], cBankAktKontoNr, oProjekt:aBrowser[2]:oDialog:isVisible(), "
                      "oProjekt:aBrowser[1]:oDialog:isVisible(), oProjekt:nNrAktBrowser})") +
        // taken over and left without a save
        kErsteZeile + kF6 + stand("WEG") + "27, " + kMenue + notiz("WEG2", "LTRIM(STR(BVK->(DBGOTO(1), BUCH_SNR)))") +
        // the first line, saved: the list on line 3 (the text line 2 passed over)
        kErsteZeile + kF6 + stand("ZEILE1") + "{\"CLICK\", \"Speichern\"}, " + stand("NACH1") +
        // F6 again after the save: line 3
        kListe + kF6 + stand("ZEILE3") + "{\"CLICK\", \"Speichern\"}, 27, " + stand("NACH3") +
        // Enter on the booked first line: refused, nothing taken over
        kErsteZeile + "13, 13, " + stand("GEBUCHT") + notiz("LOG", "Variable2Text(GuiTestLog())") +
        // the journal's tab and back
        "{\"CLICK\", \"REGISTER-1\"}, " + bild("JOURNAL") +
        notiz("TAB1", "Variable2Text({aMSKVariablen[1], oProjekt:aBrowser[1]:oDialog:isVisible(), "
                      "oProjekt:aBrowser[2]:oDialog:isVisible(), oProjekt:nNrAktBrowser})") +
        "{\"CLICK\", \"REGISTER-2\"}, " + notiz("TAB2", "Variable2Text({aMSKVariablen[1], cBankAktKontoNr})") +
        "{\"CLICK\", \"BEENDEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    EXPECT_EQ(read("SHOT/BANK.TXT"), unterQt ? "{}" : "");
    EXPECT_EQ(read("SHOT/TABS.TXT"), "{2,\"1200   \",.t.,.f.,2}");
    // the abandoned line: taken over, never marked
    EXPECT_EQ(read("SHOT/WEG.TXT"), "1|1200|1000|500.00|KA-3|20240304|1|0");
    EXPECT_EQ(read("SHOT/WEG2.TXT"), "0");
    // the first line: 500.00 from the cash box, voucher KA-3 of 4 March
    EXPECT_EQ(read("SHOT/ZEILE1.TXT"), "1|1200|1000|500.00|KA-3|20240304|1|0") << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/NACH1.TXT"), "3|||0.00||20240304|0|1");
    EXPECT_EQ(read("SHOT/ZEILE3.TXT"), "3|1200|1590|40.00|KA-3|20240311|3|1") << output_;
    EXPECT_EQ(read("SHOT/NACH3.TXT"), "4|||0.00||20240311|0|2");
    // the booked line refused: the fields stay empty, nothing is marked
    EXPECT_EQ(read("SHOT/GEBUCHT.TXT"), "1|||0.00||20240311|0|2");
    EXPECT_NE(read("SHOT/LOG.TXT").find("Diese Zeile ist schon verbucht (Buchung 1) !"), std::string::npos)
        << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/JOURNAL.TXT"), unterQt ? "{}" : "");
    EXPECT_EQ(read("SHOT/TAB1.TXT"), "{1,.t.,.f.,1}");
    EXPECT_EQ(read("SHOT/TAB2.TXT"), "{2,\"1200   \"}");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
                   "    print(r['BUCH_ART'].strip(), r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'],\n"
                   "          r['BEL_NR'].strip(), r['BEL_DAT'], sep='|')\n"),
              "B|1200|1000|500.00|KA-3|20240304\nB|1200|1590|40.00|KA-3|20240311\n");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBVK.DBF', encoding='cp850'):\n"
                   "    print(r['TAG'], '%.2f' % r['UMSATZ'], int(r['BUCH_SNR'] or 0), r['SACHBE'].strip(), sep='|')\n"),
              "04|500.00|1|001\n04|0.00|0|\n11|40.00|2|001\n18|1190.00|0|\n28|-12.50|0|\n");
    if (unterQt) bilderBehalten("buchen", {"BANK", "JOURNAL"});
  }
}

// The rows of a list in a dump (the row cells named by `element`, the
// first `breite` characters of each), "*" before the cursor's row (the
// one drawn in another colour than the page), "|" after each.
std::string listenZeilen(const std::string& dump, const std::string& element, std::size_t breite) {
  std::string out;
  std::istringstream in(dump);
  for (std::string z; std::getline(in, z);) {
    if (z.find("#" + element + " ") == std::string::npos) continue;
    const std::size_t c = z.find("caption=\"");
    if (c == std::string::npos) continue;
    const std::size_t e = z.find('"', c + 9);
    const std::string text = z.substr(c + 9, e - c - 9);
    if (text.empty()) continue;
    out += (z.find(" bg=0 ", e) == std::string::npos ? "*" : "") + text.substr(0, breite) + "|";
  }
  return out;
}
std::string listenZeilen(const std::string& dump) { return listenZeilen(dump, "BROWSER-2-DISPLAY-DATEN-POS-005", 12); }

// A statement longer than the list's page (twelve more lines on the 29th):
// the clerk clicks a line below the top and presses F6 (no click on the
// list as such): that line is taken into the booking fields, and the page
// does not move; after the save the cursor is on the next line and the
// page is still the same, so the next click takes the line under the
// mouse, which F6 takes again.  No "Falsche Auswahl !" on the way.
TEST_F(BuchMaskeBank, F6TakesTheClickedLineAndTheListKeepsItsPage) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string mehr =
        "{\"EVAL\", \"AEVAL(ARRAY(12), {|x, i| BVK->(DBAPPEND()), BVK->PERIODE := '202403', BVK->KONTONR := '1200', "
        "BVK->TAG := '29', BVK->UMSATZ := i * 10, BVK->TEXT := 'Zeile ' + STR(i, 2), BVK->AUSZUGNR := 'KA-4', "
        "BVK->GKONTONR := '1000', BVK->(DBUNLOCK())}), oProjekt:aBrowser[2]:Datenladen('HOME')\"}, ";
    auto zeilen = [](const char* name) { return notiz(name, "GuiTestDump()"); };
    const std::string script =
        std::string("GuiTestScript({\"demo\", 13, ") + kMenue + mehr + zeilen("L0") +
        "{\"CLICK\", \"29  Zeile  1                            10,00  1000\"}, " + kF6 + stand("F6A") + zeilen("L1") +
        "{\"CLICK\", \"Speichern\"}, " + stand("NACH") + zeilen("L2") +
        "{\"CLICK\", \"28  Kontof\x81hrung M\x84rz                  -12,50\"}, " + kF6 + stand("F6B") +
        zeilen("L3") + notiz("LOG", "Variable2Text(GuiTestLog())") +
        "{\"CLICK\", \"BEENDEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string seite = "04  Bareinza|04  Filiale |11  Erstattu|18  M\x81ller R|28  Kontof\x81h|";
    EXPECT_EQ(listenZeilen(read("SHOT/L0.TXT")), "*" + seite + "29  Zeile  1|29  Zeile  2|");
    // the clicked line taken, the page as it was with the cursor on it
    EXPECT_EQ(read("SHOT/F6A.TXT"), "6|1200|1000|10.00|KA-4|20240329|6|0") << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(listenZeilen(read("SHOT/L1.TXT")), seite + "*29  Zeile  1|29  Zeile  2|");
    // saved: the cursor on the next line, the page unmoved
    EXPECT_EQ(read("SHOT/NACH.TXT"), "7|||0.00||20240329|0|1");
    EXPECT_EQ(listenZeilen(read("SHOT/L2.TXT")), seite + "29  Zeile  1|*29  Zeile  2|");
    // the next click takes the line under the mouse
    EXPECT_EQ(read("SHOT/F6B.TXT"), "5||1200|12.50|KA-3|20240328|5|1") << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string l3 = listenZeilen(read("SHOT/L3.TXT"));
    EXPECT_EQ(l3, "04  Bareinza|04  Filiale |11  Erstattu|18  M\x81ller R|*28  Kontof\x81h|29  Zeile  1|29  Zeile  2|");
    EXPECT_EQ(read("SHOT/LOG.TXT").find("Falsche Auswahl"), std::string::npos) << read("SHOT/LOG.TXT");
  }
}

// Evaluated in the thread of the window that holds the element.
std::string notizIn(const char* name, const char* ausdruck, const char* element) {
  return std::string("{\"EVAL\", \"QxStrfile(") + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\", \"" + element +
         "\"}, ";
}
std::string inMaske(const char* ausdruck) { return std::string("{\"EVAL\", \"") + ausdruck + "\", \"EMASK-BUCHART\"}, "; }
// Waits (in the booking form's thread) until the element of a window started
// in its own thread is there, so that a step aimed at it finds it.
std::string warte(const char* element) {
  return std::string("{\"EVAL\", \"lDa := .F., AEVAL(ARRAY(3000), {|| IF(lDa, nil, lDa := '#") + element +
         " ' $ GuiTestDump())})\", \"EMASK-BUCHART\"}, ";
}
// Waits (in the booking form's thread) until the statement window has
// taken its cargo (the refresh flag, element 3, is false again; the window
// starts with it set).
const char* kAbgeholt =
    "{\"EVAL\", \"lF := .T., AEVAL(ARRAY(300000), {|| IF(lF, lF := oKAuszug:TaskModusCargo[3], nil)})\", "
    "\"EMASK-BUCHART\"}, ";
// Waits (in the main window's thread) until every side window has ended.
const char* kWarteWeg =
    "{\"EVAL\", \"lWeg := .F., AEVAL(ARRAY(3000), {|| IF(lWeg, nil, lWeg := !('#KOPF' $ GuiTestDump()))})\", "
    "\"BENUTZER\"}, ";

// Waits (in the booking form's thread) until the statement window's cursor
// stands on line 1 or 3 (the window works in its own thread).
std::string kAufZeile(int zeile) {
  return std::string("{\"EVAL\", \"lDa := .F., AEVAL(ARRAY(3000), {|| IF(lDa, nil, lDa := ('") +
         (zeile == 1 ? "Kasse          500.00  1000" : "Paket          40.00  1590") +
         "' + CHR(34) + ' fg=0 bg=2') $ GuiTestDump())})\", \"EMASK-BUCHART\"}, ";
}
// The booking form asks the statement window to look at its cargo now (a
// command event to the window, taken by the window's own loop; its
// periodic refresh waits while script steps are pending).
const char* kAuffrischen =
    "{\"EVAL\", \"QxProjekt_PostAppEvent(134217728, 'FUNCTION=Buch_XT_KAUSZUGReFresh()', NIL, "
    "Projekt_getEvent('QXFIB_KAUSZUG.MSK', 0))\", \"EMASK-BUCHART\"}, ";

// The rows of the statement window's list.
std::string auszugZeilen(const std::string& dump) { return listenZeilen(dump, "LISTE-DISPLAY-DATEN-POS-005", 20); }

// The statement side window beside the booking form: it shows the lines of
// the bank account of the tab; Enter on a line asks the booking form to
// take it over, which it does at once; after the save the window moves on
// to the next unbooked line.  Under Qt nothing of the window is drawn
// outside its element.  Everything is looked at from the booking form's
// thread (the window's thread is busy with its periodic refresh).
TEST_F(BuchMaskeBank, TheStatementWindowHandsALineToTheFormAndFollowsTheSave) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string script =
        std::string("GuiTestScript({\"demo\", 13, ") + kMenue + inMaske("Buch_XT_KAUSZUGStart()") + "{\"WAIT\", 10}, " +
        warte("KOPF-BANK") + kAuffrischen + kAbgeholt + kAufZeile(1) +
        notizIn("K0", "Variable2Text(oKAuszug:TaskModusCargo)", "EMASK-BUCHART") +
        notizIn("D0", "GuiTestDump()", "EMASK-BUCHART") +
        "{\"EVAL\", \"aF := GuiTestScreen(Projekt_getEvent('QXFIB_KAUSZUG.MSK', 0), 'R:\\SHOT\\KAUSZUG.PNG'), "
        "QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\KAUSZUG.TXT', .F.)\", \"EMASK-BUCHART\"}, " +
        // Enter on the first line of the window: the form has it in its fields
        "{\"CLICK\", \"LISTE-DISPLAY-DATEN-POS-005\"}, {\"CLICK\", \"LISTE\"}, 13, " + standIn("FORM", "EMASK-BUCHART") +
        // saved: the window's cargo says "next unbooked line", the window moves there
        "{\"CLICK\", \"Speichern\"}, " + notizIn("C1", "Variable2Text(oKAuszug:TaskModusCargo)", "EMASK-BUCHART") +
        kAuffrischen + kAbgeholt + kAufZeile(3) + notizIn("D1", "GuiTestDump()", "EMASK-BUCHART") +
        "{\"CLICK\", \"BEENDEN\"}, {\"WAIT\", 10}, " + kWarteWeg + "{\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    // the window on the tab's account, every line in its own row
    EXPECT_EQ(read("SHOT/K0.TXT"), "{\"202403\",\"1200   \",.f.,0,0,.f.}");
    const std::string d0 = read("SHOT/D0.TXT");
    EXPECT_NE(d0.find("caption=\"2024/03  1200   \""), std::string::npos) << d0;
    EXPECT_EQ(auszugZeilen(d0),
              "*04  Bareinzahlung au|04  Filiale Innensta|11  Erstattung Ausla|18  M\x81ller RE 2024-0|"
              "28  Kontof\x81hrung M\x84r|") << d0;
    EXPECT_EQ(read("SHOT/KAUSZUG.TXT"), std::string(gui) == "qt" ? "{}" : "");
    EXPECT_EQ(read("SHOT/FORM.TXT"), "1|1200|1000|500.00|KA-3|20240304|1|0") << read("TEMP/QXFIBU_ERROR.LOG");
    // the save asked the window to move on (element 4) and to look at its
    // cargo (element 3); the window works in its own thread, and its
    // periodic refresh may have taken the request (cleared the flag) before
    // this step looked: the cursor on line 3 below shows the request was
    // made and followed.  It stands
    // on line 3 (the text line passed over), the first line shows its
    // journal line
    const std::string c1 = read("SHOT/C1.TXT");
    EXPECT_TRUE(c1 == "{\"202403\",\"1200   \",.t.,-1,0,.f.}" || c1 == "{\"202403\",\"1200   \",.f.,-1,0,.f.}") << c1;
    const std::string d1 = read("SHOT/D1.TXT");
    EXPECT_EQ(auszugZeilen(d1),
              "04  Bareinzahlung au|04  Filiale Innensta|*11  Erstattung Ausla|18  M\x81ller RE 2024-0|"
              "28  Kontof\x81hrung M\x84r|") << d1;
    EXPECT_NE(d1.find("500.00  1000          1\""), std::string::npos) << d1;
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBVK.DBF', encoding='cp850'):\n"
                   "    print(int(r['BUCH_SNR'] or 0), end=' ')\n"),
              "1 0 0 0 0 ");
    if (std::string(gui) == "qt") bilderBehalten("buchen", {"KAUSZUG"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
