// The side windows of the booking form in qxfwin, as a clerk works with
// them: each started in a task thread of its own and brought to the front
// when it is open already; the booking form hands them new data through
// their task's cargo (the account sheet follows the account unless it
// holds one, the open items show the debtor or creditor of the booking),
// the refresh clears the flag; a value can never add a command to a
// window's start command; the windows end with the form, are remembered
// in the clerk's booking memory and open again with the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using SeitenFenster = FibuProgramm;

// Notes the text of an expression, evaluated in the thread of the window
// that holds the element, in R:\SHOT\<name>.TXT.
std::string notiz(const std::string& name, const std::string& ausdruck, const std::string& element) {
  return "{\"EVAL\", \"QxStrfile((" + ausdruck + "), 'R:\\SHOT\\" + name + ".TXT', .F.)\", \"" + element + "\"}, ";
}
std::string inMaske(const std::string& ausdruck) { return "{\"EVAL\", \"" + ausdruck + "\", \"EMASK-BUCHART\"}, "; }
std::string inBlatt(const std::string& ausdruck) { return "{\"EVAL\", \"" + ausdruck + "\", \"KOPF-SOLL\"}, "; }
// The waits below poll the other threads' state a bounded number of times:
// the bound is not a time, and a loaded machine may let a side window's
// thread start or end only after many thousand polls, so it is set far
// beyond what an idle run needs (the wait ends at the first poll that finds
// the state).
// Waits (in the main window's thread) until every side window has ended,
// so that the menu bar is the active window's again.
const char* kWarteWeg =
    "{\"EVAL\", \"lWeg := .F., AEVAL(ARRAY(300000), {|| IF(lWeg, nil, lWeg := !('#KOPF' $ GuiTestDump()))})\", "
    "\"BENUTZER\"}, ";
// Waits (in the booking form's thread) until the window of the task variable
// has taken its cargo (the refresh flag, element n, is false again): a step
// aimed at a window's thread is only posted to it.
std::string abgeholt(const std::string& task, int n) {
  return "{\"EVAL\", \"lF := .T., AEVAL(ARRAY(300000), {|| IF(lF, lF := " + task + ":TaskModusCargo[" +
         std::to_string(n) + "], nil)})\", \"EMASK-BUCHART\"}, ";
}
// Waits (in the booking form's thread) until the element of a window started
// in its own thread is there, so that a step aimed at it finds it.
std::string warte(const std::string& element) {
  return "{\"EVAL\", \"lDa := .F., AEVAL(ARRAY(300000), {|| IF(lDa, nil, lDa := '#" + element +
         " ' $ GuiTestDump())})\", \"EMASK-BUCHART\"}, ";
}

// The forms' windows of the dump with that caption.
std::size_t fenster(const std::string& dump, const std::string& titel) {
  std::size_t n = 0;
  std::istringstream in(dump);
  for (std::string z; std::getline(in, z);)
    if (z.rfind("QxDialog #HAUPTMASKE ", 0) == 0 && z.find("caption=\"" + titel + "\"") != std::string::npos) ++n;
  return n;
}

TEST_F(SeitenFenster, StartedHandedDataEndedAndReopenedWithTheForm) {
  std::filesystem::create_directories(dir_ / "SHOT");
  const std::string script =
      "GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, " +
      inMaske("cVSoll := '1200   ', Buch_XT_BuchungenStart(), Buch_XT_KBlattStart()") + "{\"WAIT\", 10}, " +
      warte("KOPF-SOLL") + warte("KOPF-PERIODE") +
      // started again: the open windows come to the front, no second one
      inMaske("Buch_XT_BuchungenStart(), Buch_XT_KBlattStart('SOLL')") + "{\"WAIT\", 10}, " +
      notiz("D1", "GuiTestDump()", "EMASK-BUCHART") +
      // S, H and B handed over with an empty credit account
      inMaske("Buch_XT_Load('SHB', '202403', '1000   ', SPACE(7), 50)") +
      notiz("C1", "Variable2Text({oKBlattSoll:TaskModusCargo, oBuchungen:TaskModusCargo, VALTYPE(oKBlattHaben)})",
            "EMASK-BUCHART") +
      inBlatt("Buch_XT_KBlattReFresh(.F.)") + abgeholt("oKBlattSoll", 3) +
      notiz("K1", "cKontoNr + '|' + cKBlatt_Titel + '|' + Variable2Text(oQxTaskThread:TaskModusCargo)", "KOPF-SOLL") +
      // the sheet holds 1000: another account handed over leaves it there
      inBlatt("aMSKVariablen[3] := .T., aMSKVariablen[4] := '1000   '") +
      inMaske("Buch_XT_Load('S', '202403', '4930   ', SPACE(7), 0)") + inBlatt("Buch_XT_KBlattReFresh(.F.)") +
      abgeholt("oKBlattSoll", 3) +
      notiz("K2", "cKontoNr + '|' + Variable2Text(oQxTaskThread:TaskModusCargo)", "KOPF-SOLL") +
      // S with an empty debit account does not touch the sheet
      inMaske("Buch_XT_Load('S', '202403', SPACE(7), SPACE(7), 0)") +
      notiz("K3", "Variable2Text(oKBlattSoll:TaskModusCargo)", "EMASK-BUCHART") +
      // the open items of the booking's debtor; none between two ledger accounts
      inMaske("Buch_XT_OPStart()") + "{\"WAIT\", 10}, " + warte("KOPF-KONTO") +
      inMaske("Buch_XT_Load('O', '202403', '8400   ', '10001  ', 0)") +
      "{\"EVAL\", \"Buch_XT_OPReFresh(.F.)\", \"KOPF-KONTO\"}, " + abgeholt("oOP", 3) + notiz("O1", "cOpTitel", "KOPF-KONTO") +
      inMaske("Buch_XT_Load('O', '202403', '8400   ', '1200   ', 0)") +
      "{\"EVAL\", \"Buch_XT_OPReFresh(.F.)\", \"KOPF-KONTO\"}, " + abgeholt("oOP", 3) +
      notiz("O2", "'[' + cKontoNr + ']' + cOpTitel + '|' + cRechArt", "KOPF-KONTO") +
      // a credit account that would end the call and add a command of its own
      inMaske("cVHaben := STRTRAN('1#,QxStrfile(#x#,#R:\\BOESE.TXT#,.F.),#', '#', CHR(39)), Buch_XT_KBlattStart('HABEN')") +
      "{\"WAIT\", 10}, " + warte("KOPF-HABEN") + notiz("H1", "oKBlattHaben:CP_START", "EMASK-BUCHART") +
      notiz("H2", "cKontoNr", "KOPF-HABEN") +
      // the form ends and ends its windows; opened again, it opens them again
      "{\"CLICK\", \"BEENDEN\"}, {\"WAIT\", 10}, " + kWarteWeg + notiz("D2", "GuiTestDump()", "BENUTZER") +
      "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"WAIT\", 10}, " + warte("KOPF-PERIODE") +
      warte("KOPF-SOLL") + warte("KOPF-HABEN") + warte("KOPF-KONTO") +
      notiz("S1",
            "INIFind(aSbDaten, 'START', 'QXFIB_BUCHUNGEN.MSK') + INIFind(aSbDaten, 'START', 'QXFIB_KBLATT_SOLL.MSK') + "
            "INIFind(aSbDaten, 'START', 'QXFIB_KBLATT_HABEN.MSK') + INIFind(aSbDaten, 'START', 'QXFIB_OP.MSK')",
            "EMASK-BUCHART") +
      notiz("D3", "GuiTestDump()", "EMASK-BUCHART") + "{\"CLICK\", \"BEENDEN\"}, {\"WAIT\", 10}, " + kWarteWeg +
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string d1 = read("SHOT/D1.TXT");
  EXPECT_EQ(fenster(d1, "2024/03"), 1u) << d1;
  // the bookings' list shows one journal line a row, not the first in each
  {
    std::set<std::string> zeilen;
    std::size_t n = 0;
    std::istringstream in(d1);
    for (std::string z; std::getline(in, z);)
      if (z.find("#LISTE-DISPLAY-DATEN-POS-007 ") != std::string::npos && z.find("caption=\"B ") != std::string::npos) {
        ++n;
        zeilen.insert(z.substr(z.find("caption=")));
      }
    EXPECT_GE(n, 5u) << d1;
    EXPECT_EQ(zeilen.size(), n) << d1;
  }
  EXPECT_EQ(fenster(d1, "1200    Bank 2024/03"), 1u) << d1;
  EXPECT_EQ(read("SHOT/C1.TXT"), "{{\"202403\",\"1000   \",.t.},{\"202403\",nil,.t.},\"U\"}");
  EXPECT_EQ(read("SHOT/K1.TXT"), "1000   |1000    Kasse 2024/03|{\"202403\",\"1000   \",.f.}");
  EXPECT_EQ(read("SHOT/K2.TXT"), "1000   |{\"202403\",\"4930   \",.f.}");
  EXPECT_EQ(read("SHOT/K3.TXT"), "{\"202403\",\"4930   \",.f.}");
  EXPECT_EQ(read("SHOT/O1.TXT"), "OP Debitor  10001    Schmidt & Partner KG");
  EXPECT_EQ(read("SHOT/O2.TXT"), "[       ]           | ");
  const std::string start = read("SHOT/H1.TXT");
  EXPECT_NE(start.find("/X=Buch_XT_KBLATT('QXFIB_KBLATT_HABEN.MSK','202403','1'+CHR(39)+CHR(44)+'QxStrfile'+CHR(40)+"),
            std::string::npos)
      << start;
  EXPECT_EQ(read("SHOT/H2.TXT"), "1',QxStrfile('x','R:\\BOESE.TXT',.F.),'");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "BOESE.TXT"));
  EXPECT_EQ(fenster(read("SHOT/D2.TXT"), "2024/03"), 0u);
  EXPECT_EQ(read("SHOT/S1.TXT"), "NNNN");
  const std::string d3 = read("SHOT/D3.TXT");
  EXPECT_EQ(fenster(d3, "2024/03"), 1u) << d3;
  // every window open when the form ended is remembered with "J"
  const std::string memo = read("QX5/FIRMA1/QXSB_FIRMA1_001.INFO");
  for (const std::string m : {"QXFIB_BUCHUNGEN.MSK", "QXFIB_KBLATT_SOLL.MSK", "QXFIB_KBLATT_HABEN.MSK", "QXFIB_OP.MSK"}) {
    const std::size_t p = memo.find(m);
    ASSERT_NE(p, std::string::npos) << m << "\n" << memo;
    const std::size_t gleich = memo.find('=', p);
    EXPECT_EQ(memo.substr(gleich, 5), "= \"J\"") << m << "\n" << memo;
  }
}

// The sum strip: opened on an empty tape it asks for side, account and start
// amount; bookings that touch the account count with their sign (the
// strip's own side down, the other side up), others not; reopened, the tape
// and its header are kept and nothing is asked.
TEST_F(SeitenFenster, TheSumStripCountsTheBookingsOfItsAccount) {
  std::filesystem::create_directories(dir_ / "SHOT");
  const std::string band =
      "cB := '', SUMST->(DBGOTOP(), DBEVAL({|| cB := cB + TRIM(TEXT) + '=' + LTRIM(STR(BETRAG, 15, 2)) + ';'})), "
      "cB + '|' + cSumSH + cSumKontoNr";
  const std::string script =
      "GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, " +
      inMaske("Buch_XT_SumStreifenStart(0)") + "\"S\", 13, \"1200\", 13, \"1000\", 13, 65657, {\"WAIT\", 10}, " +
      inMaske("Buch_XT_Load('X', '202403', '1200   ', '8400   ', 300)") +
      "{\"EVAL\", \"Buch_XT_SumStreifenReFresh()\", \"KOPF\"}, " + abgeholt("oSummenStreifen", 4) +
      inMaske("Buch_XT_Load('X', '202403', '1000   ', '1200   ', 200)") +
      "{\"EVAL\", \"Buch_XT_SumStreifenReFresh()\", \"KOPF\"}, " + abgeholt("oSummenStreifen", 4) +
      inMaske("Buch_XT_Load('X', '202403', '4000   ', '1600   ', 50)") +
      "{\"EVAL\", \"Buch_XT_SumStreifenReFresh(), Buch_XT_SumStreifenReFresh()\", \"KOPF\"}, " +
      abgeholt("oSummenStreifen", 4) +
      notiz("B1", band, "KOPF") + "{\"CLICK\", \"BEENDEN\"}, {\"WAIT\", 10}, " + kWarteWeg +
      "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"WAIT\", 10}, " + notiz("B2", band, "KOPF") +
      "{\"CLICK\", \"BEENDEN\"}, {\"WAIT\", 10}, " + kWarteWeg + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("SHOT/B1.TXT"), "Start    S1200=1000.00;=-300.00;=200.00;Gesamt=900.00;|S1200   ");
  EXPECT_EQ(read("SHOT/B2.TXT"), "Start    S1200=1000.00;=-300.00;=200.00;Gesamt=900.00;|S1200   ");
}

}  // namespace
}  // namespace qx::fibu::test
