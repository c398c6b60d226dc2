// The clerk's way to the code tables: qxfwin started on a copy of the demo
// company, the login, the menu "Definitionen", each of its items opened and
// closed, a new tax key entered through the list and the entry form, and
// a new rate of a currency through the currency list and its rate list;
// a new bank, cost centre, cost unit and booking type through their lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// Runs the real program with one scripted session per test, then judges it by the dBase files it
// leaves, which a separate Python process reads instead of the program's own table code. A script
// is a list of typed texts, key codes and clicks. Its EVAL steps write the GUI log to R:\LOG.TXT,
// which the test reads back as LOG.TXT. Exit code and error log are checked before the tables, so
// a broken session shows its logs.
class DefinitionenMenue : public FibuProgramm {
 protected:
  // TEMP is created on top of the base set-up; the tests look there for QXFIBU_ERROR.LOG.
  void SetUp() override {
    FibuProgramm::SetUp();
    fs::create_directories(dir_ / "TEMP");
  }
  int run(const std::string& script) { return qxfwin(script); }
};

TEST_F(DefinitionenMenue, AClerkAddsATaxKeyAndARate) {
  // A script step like the clicks, so it logs the dialog that is open at that point of the
  // session.
  const std::string note = "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()) + CHR(13) + CHR(10), 'R:\\LOG.TXT', .T.)\"}";
  // 13 confirms a field and 27 leaves a dialog. In the rate form the first 13 keeps the suggested
  // date, so 1.07 lands in the rate. Menu texts carry umlauts as single code page bytes; a letter
  // from a to f or a digit right after such an escape would be read as part of it.
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Definitionen\", \"Fremdsprachen\"}, " + note +
      ", 27, {\"MENUBAR\", \"Definitionen\", \"Steuerschl\x81ssel\"}, " + note +
      ", {\"CLICK\", \"Neu\"}, \"K19\", 13, \"M\", 13, \"19\", 13, \"Kunde 19 %\", 13, {\"CLICK\", \"Speichern\"}, " +
      note + ", {\"CLICK\", \"Ende\"}, {\"MENUBAR\", \"Definitionen\", \"Fremdw\x84hrungen\"}, " + note +
      ", {\"CLICK\", \"Kurse\"}, " + note + ", {\"CLICK\", \"Neu\"}, 13, \"1.07\", 13, {\"CLICK\", \"Speichern\"}, " +
      note + ", 27, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(run(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("LOG.TXT");
  EXPECT_FALSE(fs::exists(dir_ / "TEMP/QXFIBU_ERROR.LOG")) << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  EXPECT_EQ(log.find("nicht vorhanden"), std::string::npos) << log;
  EXPECT_EQ(log.find("nicht verf"), std::string::npos) << log;
  std::string out;
  // TEXT1 is printed unstripped, so the blank in " 19.00" checks that the typed 19 was stored
  // right-aligned with two decimals. A missing record prints nothing and a duplicate prints two
  // lines; both fail the comparison.
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import dbfread, sys\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                        "  if r['ART'] == 'ST' and r['KEY1'].strip() == 'K19': print(r['KEY2'], r['TEXT1'], r['TEXT2'].strip(), sep='|')\n",
                        dir_ / "QX5/FIRMA1/QXINFO.DBF"},
                       out, false);
  EXPECT_EQ(out, "M| 19.00|Kunde 19 %\n") << log << output_;
  // The new rate of CHF (the first currency of the list), dated with the
  // working date, its factor computed.
  out.clear();
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import dbfread, sys\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                        "  if r['FW_KODE'] == 'CHF' and r['FW_KURS'] == 1.07: print(len(r['DATUM'].strip()), "
                        "round(r['FW_FAKTOR'], 6), r['SACHBE'].strip(), sep='|')\n",
                        dir_ / "QX5/FIRMA1/QXKURS.DBF"},
                       out, false);
  // 1 / 1.07 = 0.93457943..., rounded to 0.934579. The 8 shows only that the date is filled to
  // full length, not which day it holds.
  EXPECT_EQ(out, "8|0.934579|001\n") << log << output_;
}

TEST_F(DefinitionenMenue, AClerkAddsABankACostCentreACostUnitAndABookingType) {
  const std::string note = "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()) + CHR(13) + CHR(10), 'R:\\LOG.TXT', .T.)\"}";
  // Builds one complete round through a list, from the menu item to "Ende". The result ends in a
  // comma so that rounds can be strung together, and `werte` must end in one too, because the
  // click on "Speichern" follows directly.
  auto neu = [&](const char* punkt, const std::string& werte) {
    return "{\"MENUBAR\", \"Definitionen\", \"" + std::string(punkt) + "\"}, " + note + ", {\"CLICK\", \"Neu\"}, " +
           werte + "{\"CLICK\", \"Speichern\"}, " + note + ", {\"CLICK\", \"Ende\"}, ";
  };
  // An empty text followed by 13 passes over a field of the bank form without typing anything.
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, " +
      neu("Banken Kreditorenzahlung",
          "\"1820\", 13, \"D\", 13, \"1360\", 13, \"Volksbank\", 13, \"\", 13, \"\", 13, \"Demo GmbH\", 13, "
          "\"DE02120300000000202051\", 13, \"BYLADEM1001\", 13, ") +
      neu("Kostenstellen", "\"500\", 13, \"Lager\", 13, ") + neu("Kostentr\x84ger", "\"5000\", 13, \"Projekt\", 13, ") +
      neu("Buchungsarten", "\"TEL\", 13, \"Telefon\", 13, \"Telefon\", 13, \"4920\", 13, \"1200\", 13, ") +
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(run(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("LOG.TXT");
  EXPECT_FALSE(fs::exists(dir_ / "TEMP/QXFIBU_ERROR.LOG")) << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  EXPECT_EQ(log.find("nicht verf"), std::string::npos) << log;
  std::string out;
  // The bank is found by its account in KEY2 and a filled TEXT7, so a record of that account
  // without an IBAN is not printed. stdnum recomputes the IBAN's check digits: a number cut or
  // altered on its way into the table would print False.
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import dbfread, sys\n"
                        "from stdnum import iban, bic\n"
                        "rs = list(dbfread.DBF(sys.argv[1], encoding='cp850'))\n"
                        "for r in rs:\n"
                        "  k = r['KEY1'].strip()\n"
                        "  if (r['ART'], k) in (('KO', '500'), ('KR', '5000'), ('BA', 'TEL')): print(r['ART'], k, r['TEXT1'].strip())\n"
                        "  if r['ART'] == 'BN' and r['KEY2'].strip() == '1820' and r['TEXT7'].strip():\n"
                        "    print('BN', r['TEXT1'].strip(), iban.is_valid(r['TEXT7']), bic.is_valid(r['TEXT6']))\n",
                        dir_ / "QX5/FIRMA1/QXINFO.DBF"},
                       out, false);
  // dbfread yields records in file order, so the lines follow the order of entry in the script:
  // bank, cost centre, cost unit, booking type. Reordering the rounds means reordering this text.
  EXPECT_EQ(out, "BN Volksbank True True\nKO 500 Lager\nKR 5000 Projekt\nBA TEL Telefon\n") << log << output_;
}

}  // namespace
}  // namespace qx::fibu::test
