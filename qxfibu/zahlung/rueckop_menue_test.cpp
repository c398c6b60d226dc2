// The returned direct debit worked from the program's menu, headless and
// under Qt offscreen: Buchen / Buchungserfassung, kind "ROP" from debtor
// 10000 to the bank, Speichern opens the debtor's settled invoices, Enter
// picks AR-2024-001, Buchen posts it.  The list's picture is checked on the
// screen; the journal holds the return line and the invoice is open again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class RueckOpMenue : public MenueProgramm<FibuProgramm> {};

TEST_F(RueckOpMenue, TheClerkBooksAReturnedDebitFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string script =
        "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"ROP\", 13, \"26032024\", 13, "
        "\"10000\", 13, \"1200\", 13, \"1190\", 13, "
        "{\"EVAL\", \"cBelNr := PADR('RL-7', 15), cBuchText := PADR('Ruecklastschrift', 30)\"}, {\"CLICK\", \"Speichern\"}, " +
        bildSchritt("ROPLISTE") + ", 13, {\"CLICK\", \"Buchen\"}, 27, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/ROPLISTE.TXT"), std::string(gui) == "qt" ? "{}" : "");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "for r in DBF(sys.argv[1] + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    if r['BEL_NR'].strip() == 'RL-7':\n"
        "        print(r['ART'], r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['RECH_NR'].strip(), sep='|')\n"
        "for r in DBF(sys.argv[1] + '/QXRECH.DBF', encoding='cp850'):\n"
        "    if r['NUMMER'].strip() == 'AR-2024-001':\n"
        "        print('open', '%.2f' % r['BIS_ZAHL'], sep='|')\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "DH|10000|1200|1190.00|AR-2024-001\nopen|0.00\n") << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("rueckop", {"ROPLISTE"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
