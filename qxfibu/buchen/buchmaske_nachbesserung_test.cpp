// Mended behaviour of the booking form's helpers, driven as the form does
// it: a tab change refreshes the elements of the register and of the bank
// tab by their names; the booking-text list's change and new entries hold
// no lock on the code table while the mask waits, write only what was
// saved, and leave no record behind when the new entry is cancelled; the
// debtor payment mode's list of open items stands in the main window.

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Nachbesserung = FibuDemoDatei;

// A form with the register's head and the bank tab's list place, whose
// captions show the tab and the bank account; its button changes to tab 2.
// A form (as a mask text: its name, then its lines) with the register's
// head and the bank tab's list place, whose captions show the tab and the
// bank account; its button changes to tab 2.
const char* kRegisterForm =
    "REGISTER\r\n"
    "[HAUPTMASKE]\r\n"
    "POSSIZE     = {{4,4},{40,9}}\r\n"
    ":Title      = \"Register\"\r\n"
    "VARIABLEN   = {1}\r\n"
    "[REGISTER]\r\n"
    "OBJEKT      = \"STATIC\"\r\n"
    "POSSIZE     = {{1,5},{36,2},\"/O\"}\r\n"
    "CAPTION     = \"\"\r\n"
    "[REGISTER-KOPF]\r\n"
    "OBJEKT      = \"STATIC\"\r\n"
    "POSSIZE     = {{1,0.5},{30,1},\"/O\"}\r\n"
    "CAPTION     = \"Register \" + LTRIM(STR(aMSKVariablen[1]))\r\n"
    "[BROWSER]\r\n"
    "OBJEKT      = \"STATIC\"\r\n"
    "POSSIZE     = {{1,3},{36,2},\"/O\"}\r\n"
    "CAPTION     = \"\"\r\n"
    "[BROWSER-2]\r\n"
    "OBJEKT      = \"STATIC\"\r\n"
    "POSSIZE     = {{1,0.5},{30,1},\"/O\"}\r\n"
    "CAPTION     = \"Konto [\" + TRIM(cBankAktKontoNr) + \"]\"\r\n"
    "[ZWEI]\r\n"
    "OBJEKT      = \"PUSHBUTTON\"\r\n"
    "POSSIZE     = {{2,1},{12,1.5},\"/O\"}\r\n"
    "CAPTION     = \"Bank 1\"\r\n"
    "GEDRUECKT   = (Buch_RefreshBrowser(2), 0)\r\n"
    "[BEENDEN]\r\n"
    "OBJEKT      = \"PUSHBUTTON\"\r\n"
    "POSSIZE     = {{16,1},{12,1.5},\"/O\"}\r\n"
    "CAPTION     = \"Ende\"\r\n"
    "GEDRUECKT   = 27\r\n";

TEST_F(Nachbesserung, ATabChangeRefreshesTheRegisterAndTheBankList) {
  os::test::writeFile(path("QX5/TEMP/REGISTER.MSK"), kRegisterForm);
  auto r = eval({"okSchnellModus := .F., aSbDaten := {}, cPeriode := '202403', cLastPeriode := '', nAktBankMerker := 0, "
                 "cBankAktKontoNr := '1200', 'ok'",
                 "GuiTestScript({" + notizSchrittEinfach("VORHER.TXT", "GuiTestDump()") + "{'CLICK', 'Bank 1'}, " +
                     notizSchrittEinfach("NACHHER.TXT", "GuiTestDump()") + "{'CLICK', 'Ende'}}), QXPROJEKT(QxMemoRead('R:\\QX5\\TEMP\\REGISTER.MSK'))"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string vorher = datei("QX5/TEMP/VORHER.TXT"), nachher = datei("QX5/TEMP/NACHHER.TXT");
  EXPECT_NE(vorher.find("caption=\"Register 1\""), std::string::npos) << vorher;
  EXPECT_NE(vorher.find("caption=\"Konto [1200]\""), std::string::npos) << vorher;
  // tab 2 names a bank account of the bank accounts table, which this company does not have
  EXPECT_NE(nachher.find("caption=\"Register 2\""), std::string::npos) << nachher;
  EXPECT_NE(nachher.find("caption=\"Konto []\""), std::string::npos) << nachher;
}

TEST_F(Nachbesserung, TheBookingTextsAreEditedWithoutALockHeld) {
  const std::string gesperrt = "\"Sperren \" + LTRIM(STR(LEN(INFO->(DBRLOCKLIST()))))";
  auto r = eval({"INFO->(DBAPPEND()), INFO->ART := 'TT', INFO->KEY1 := 'MTEST', INFO->TEXT1 := 'Miete Buero', "
                 "INFO->(DBUNLOCK()), nT := INFO->(RECNO()), nAlle := INFO->(LASTREC()), 'ok'",
                 // change: the mask shows the stored texts; nothing is locked while it waits
                 "INFO->(DBGOTO(nT)), GuiTestScript({" + notizSchrittEinfach("AENDERN.TXT", "TRIM(cBtKurz) + \"|\" + TRIM(cBtText1) + \"|\" + " + gesperrt) +
                     "13, 'Miete Lager', {'CLICK', 'Speichern'}}), STR(EIN_BTEXT(-1), 1) + TRIM(INFO->TEXT1) + '|' + " +
                     "LTRIM(STR(LEN(INFO->(DBRLOCKLIST()))))",
                 // a change left with Esc writes nothing
                 "INFO->(DBGOTO(nT)), GuiTestScript({13, 'Anders', 27}), EIN_BTEXT(-1), INFO->(DBGOTO(nT)), TRIM(INFO->TEXT1)",
                 // a new text left with Esc leaves no record; a saved one is a booking text
                 "GuiTestScript({" + notizSchrittEinfach("NEU.TXT", gesperrt + " + \"|\" + STR(INFO->(LASTREC()) - nAlle, 1)") +
                     "'ZINS', 27}), EIN_BTEXT(28), STR(INFO->(LASTREC()) - nAlle, 1)",
                 "GuiTestScript({'ZINS', 13, 'Zinsen Bank', 13, 'Quartal', {'CLICK', 'Speichern'}}), EIN_BTEXT(28), "
                 "INFO->(DBGOTO(LASTREC())), STR(INFO->(LASTREC()) - nAlle, 1) + INFO->ART + TRIM(INFO->KEY1) + '|' + "
                 "TRIM(INFO->TEXT1) + '|' + TRIM(INFO->TEXT2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/AENDERN.TXT"), "MTEST|Miete Buero|Sperren 0");
  EXPECT_EQ(r[1], "\"6Miete Lager|0\"") << output_;
  EXPECT_EQ(r[2], "\"Miete Lager\"");
  EXPECT_EQ(datei("QX5/TEMP/NEU.TXT"), "Sperren 0|0");
  EXPECT_EQ(r[3], "\"0\"");
  EXPECT_EQ(r[4], "\"1TTZINS|Zinsen Bank|Quartal\"");
}

// The debtor payment mode shows the debtors' open items in a list drawn
// into the program's main window, inside it, and takes it away at its end:
// with the owner the main window itself, and with its menu bar, as the
// program holds it once its menus are made (drawn into the bar, the list
// was never seen).  The list begins with the first of the debtors' items
// in the order it shows them in.
TEST_F(Nachbesserung, TheOpenItemsBesideTheDebtorPaymentMask) {
  const std::string start =
      "AEVAL({{'RE-1', '10000', 100}, {'RE-2', '10001', 238}, {'AA-1', '10001', 50}}, {|a| RECH->(DBAPPEND()), RECH->ART := 'D', "
      "RECH->FART := 'R', RECH->NUMMER := a[1], RECH->KONTONR := a[2], RECH->BETRAG := a[3], RECH->(DBUNLOCK())}), "
      "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
      "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := SPACE(7), cHaben := SPACE(7), nBetrag := 0, "
      "cBelNr := SPACE(15), cBelDat := '20240315', cBuchText := SPACE(30), cKontoNr := SPACE(7), "
      "cOPBelNr := SPACE(15), cVOpBelNr := SPACE(15), cRechNr := SPACE(15), cSplitNr := '', nStBetrag := 0, "
      "nOPAusb := 0, cOpAusb := SPACE(7), cRechArt := 'D', cRechFArt := 'R', cVSoll := SPACE(7), "
      "cVHaben := SPACE(7), cVBelNr := SPACE(15), nSkonto := 0, nDZPara := 0, n_lkey := 0, aSbDaten := {}, 'ok'";
  struct Fall {
    const char* owner;  // what oQXOwner holds
    const char* teile;  // the window's parts left after the mode
  };
  for (const Fall& f : {Fall{"oDlg", "1"}, Fall{"GuiMenuBar():new(oDlg):create()", "2"}}) {
    SCOPED_TRACE(f.owner);
    auto r = eval({start, "oDlg := GuiDialog():new(, , {0, 0}, {800, 600}), oDlg:create(), 'ok'",
                   std::string("oQXOwner := ") + f.owner + ", 'ok'",
                   "GuiTestScript({" + notizSchrittEinfach("HAUPT.TXT", "GuiTestDump(oDlg)") + "27}), DZ_Start(0)",
                   "LEN(oDlg:childList())"});
    ASSERT_EQ(r.size(), 5u) << output_;
    const std::string haupt = datei("QX5/TEMP/HAUPT.TXT");
    // a part of the window itself, below the mask
    EXPECT_NE(haupt.find("\n  GuiStatic #SUCHBEREICH pos=8,32 size=613x"), std::string::npos) << haupt;
    // the first row is the first debtor item in the order the list shows
    // (by number: AA-1 before the demo's AR-...), not the first by account
    EXPECT_NE(haupt.find(">[AA-1 "), std::string::npos) << haupt;
    EXPECT_EQ(r[4], f.teile) << "the list is gone at the end";
  }
}

}  // namespace
}  // namespace qx::fibu::test
