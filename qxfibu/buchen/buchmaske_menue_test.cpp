// The booking form from the program's menu, as a clerk works it in qxfwin
// (scripts/run.sh): log in, Buchen / Buchungserfassung, a booking with its
// cost centre picked from the list and a stored booking text, saved with
// Enter on the second text.  Headless and under Qt offscreen, where the
// form's picture is checked against the model (legible texts, nothing cut
// or covered) and kept with the other screenshots; an independent dBase
// reader reads the journal line.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BuchMaskeMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {
 protected:
  // March's journal lines as an independent dBase reader reads them.
  std::string journal() {
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "for r in DBF(sys.argv[1] + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    print(r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['ST_SCHL'].strip(),\n"
        "          '%.2f' % r['ST_BETRAG'], r['KST'].strip(), r['BUCH_TEXT'].strip(), r['BUCH_2TEXT'].strip(), sep='|')\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    return out;
  }
  // The form opened on March, then another program started from it with
  // RUNSHELL (the parameter line in R:\ANDERER.TXT, the program named by
  // the expression `programm`) sets the period's lock; the booking the
  // clerk then saves is refused with the lock's reason, and nothing reaches
  // the journal.
  void gesperrtWaehrendDieMaskeOffenIst(const std::string& programm) {
    auto dump = [](const char* datei) {
      return std::string("{\"EVAL\", \"QxStrfile(GuiTestDump() + CHR(10) + Variable2Text(GuiTestLog()), 'R:\\") +
             datei + "', .F.)\"}";
    };
    const std::string schritte =
        buchungserfassung("14032024") + ", " + dump("VORHER.TXT") +
        ", {\"EVAL\", \"QxStrfile(STR(RUNSHELL(QxMemoRead('R:\\ANDERER.TXT'), " + programm + "), 3), "
        "'R:\\ANDERER.ERG', .F.)\"}, \"4930\", 13, \"1200\", 13, \"119\", 13, {\"CLICK\", \"Speichern\"}, " +
        dump("ABGELEHNT.TXT") + ", 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_NE(read("VORHER.TXT").find("caption=\"Periode 2024/03  offen\""), std::string::npos) << read("VORHER.TXT");
    EXPECT_EQ(read("ANDERER.ERG"), "  0");
    EXPECT_NE(read("ABGELEHNT.TXT").find("Periode ist gesperrt, Eingabe nicht M\x94glich !"), std::string::npos)
        << read("ABGELEHNT.TXT");
    EXPECT_EQ(journal(), "") << output_;
  }
};

TEST_F(BuchMaskeMenue, ABookingWithCostCentreAndTextFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    // 4930 office supplies from the bank, 119.00 with its input-tax key;
    // the cost centre from the list (F7, Enter), the text from its short
    // code.  The first posting shows the log line about the open-item ledger
    // hook that is not there in the log box; when the box closes, the form is
    // the active window again and Esc ends it
    const std::string schritte = buchungserfassung("14032024") +
                                 ", \"4930\", 13, \"1200\", 13, \"119\", 13, 13, \"B-7\", 13, 65654, " +
                                 bildSchritt("KST") + ", 13, 13, \"BUERO\", 13, " + bildSchritt("BUCHUNG") +
                                 ", \"Papier\", 13, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/KST.TXT"), std::string(gui) == "qt" ? "{}" : "");
    EXPECT_EQ(read("SHOT/BUCHUNG.TXT"), std::string(gui) == "qt" ? "{}" : "");
    EXPECT_EQ(journal(), "4930|1200|119.00|9|19.00|100|B\xC3\xBCrobedarf|Papier\n") << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("buchen", {"KST", "BUCHUNG"});
  }
}

// A split from the menu, typed ahead: the split window under Qt offscreen
// as the clerk sees it with a line's fields (the second cost centre and the
// cost unit, not in use, are not shown; the tax key of 0420 is offered),
// checked for legible texts, nothing cut or covered; the two lines posted
// with their keys and texts.
TEST_F(BuchMaskeMenue, ASplitTypedAheadFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string schritte = buchungserfassung("14032024") +
                                 ", 13, \"1200\", 13, \"238\", 13, \"B-9\", 13, 13, 13, "
                                 "\"0420\", 13, \"100\", 13, \"9\", 13, " + bildSchritt("SPLIT") +
                                 ", \"100\", 13, 13, \"Regal\", 13, \"4930\", 13, \"100\", 13, 13, \"100\", 13, 13, "
                                 "\"Papier\", 13, {\"CLICK\", \"Fertig\"}, 27, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/SPLIT.TXT"), std::string(gui) == "qt" ? "{}" : "");
    EXPECT_EQ(journal(), "0420|1200|119.00|9|19.00|100|Regal|\n4930|1200|119.00|9|19.00|100|Papier|\n|1200|238.00||0.00|||\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("buchen", {"SPLIT"});
  }
}

// The booking form stays open while the clerk locks its period in the
// period window (Verwaltung / Perioden, F2 on 2024/03, "Ja"): back in the
// form its period line says "gesperrt", and a booking saved there is
// refused with the period lock's reason, nothing written to the journal.
TEST_F(BuchMaskeMenue, APeriodLockedWhileTheFormIsOpenShowsAndRefusesTheBooking) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    auto dump = [](const char* datei) {
      return std::string("{\"EVAL\", \"QxStrfile(GuiTestDump() + CHR(10) + Variable2Text(GuiTestLog()), 'R:\\") + datei +
             "', .F.)\"}";
    };
    const std::string schritte = buchungserfassung("14032024") + ", " + dump("VORHER.TXT") +
                                 ", {\"CLICK\", \"FIRMENZEILE\"}, {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, "
                                 "65576, 65576, 65649, \"j\", 27, {\"CLICK\", \"EMASK-SOLL\"}, " +
                                 dump("GESPERRT.TXT") + ", " + bildSchritt("GESPERRT") +
                                 ", \"4930\", 13, \"1200\", 13, \"119\", 13, {\"CLICK\", \"Speichern\"}, " +
                                 dump("ABGELEHNT.TXT") + ", 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_NE(read("VORHER.TXT").find("caption=\"Periode 2024/03  offen\""), std::string::npos) << read("VORHER.TXT");
    EXPECT_NE(read("GESPERRT.TXT").find("caption=\"Periode 2024/03  gesperrt\""), std::string::npos)
        << read("GESPERRT.TXT");
    EXPECT_NE(read("ABGELEHNT.TXT").find("Periode ist gesperrt, Eingabe nicht M\x94glich !"), std::string::npos)
        << read("ABGELEHNT.TXT");
    EXPECT_EQ(read("SHOT/GESPERRT.TXT"), std::string(gui) == "qt" ? "{}" : "");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "print(len(list(DBF(sys.argv[1] + '/202403/QXBUCH.DBF'))))\n"
        "for r in DBF(sys.argv[1] + '/QXINFO.DBF', encoding='cp850'):\n"
        "    if r['ART'] == 'P0' and r['KEY1'].strip() == '202403': print(r['TEXT'])\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "0\nJ\n") << output_;
    if (std::string(gui) == "qt") bilderBehalten("buchen", {"GESPERRT"});
  }
}

// The same with the lock set by another clerk in a program of its own while
// the form is open (started from the form with RUNSHELL, so the form's
// program has the register read and cached): the save refuses the booking
// with the period lock's reason, nothing is written to the journal.
TEST_F(BuchMaskeMenue, APeriodLockedByAnotherProgramWhileTheFormIsOpenRefusesTheBooking) {
  env_.set("QX_GUI", "headless");
  demoFirma();
  os::test::writeFile(dir_ / "ANDERER.TXT",
                      qxevalParameter({"QXSEEK('INFO', 1, 'P0202403'), VerwPer_sperren(), INFO->TEXT"}, "R:\\TEMP\\"));
  os::test::writeFile(dir_ / "QXEVAL.TXT", qxevalProgram());
  gesperrtWaehrendDieMaskeOffenIst("QxMemoRead('R:\\QXEVAL.TXT')");
}

// The same with the lock written by a program that does not move the
// table's change mark (python3-dbf writes the period's record in place and
// nothing else, as older releases and other dBase tools do), started from
// the form with RUNSHELL: the save reads the period's record from the file
// and refuses the booking; nothing is written to the journal.
TEST_F(BuchMaskeMenue, APeriodLockedByAProgramThatDoesNotMoveTheMarkRefusesTheBooking) {
  std::string probe;
  if (os::test::runProgram({"/usr/bin/python3", "-c", "import dbf"}, probe, false) != 0)
    GTEST_SKIP() << "python3-dbf is not installed";
  env_.set("QX_GUI", "headless");
  demoFirma();
  os::test::writeFile(dir_ / "SPERRE.PY",
                      "#!/usr/bin/python3\n"
                      "import sys, dbf\n"
                      "t = dbf.Table(sys.argv[1], codepage='cp850')\n"
                      "t.open(dbf.READ_WRITE)\n"
                      "for r in t:\n"
                      "    if r.art == 'P0' and r.key1.strip() == '202403':\n"
                      "        with r:\n"
                      "            r.text = 'J'\n"
                      "t.close()\n");
  std::filesystem::permissions(dir_ / "SPERRE.PY", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  os::test::writeFile(dir_ / "ANDERER.TXT", dir_ / "QX5/FIRMA1/QXINFO.DBF");
  gesperrtWaehrendDieMaskeOffenIst("'R:\\SPERRE.PY'");
}

}  // namespace
}  // namespace qx::fibu::test
