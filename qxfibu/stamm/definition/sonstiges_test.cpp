// Fixed accounts and company settings through qxfwin as a clerk opens them
// from the menu "Definitionen": the four code records made on first use,
// the defaults shown and stored, the settings file written from a fresh
// read (a key written by someone else while the mask was open stays), and
// the system record's fields.  The VAT identification number of the demo
// is checked by an independent checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class Sonstiges : public FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    fs::create_directories(dir_ / "TEMP");
  }
  // The dialog opened from the menu, the steps typed, System / Ende.
  int run(const std::string& steps) {
    return qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Definitionen\", "
                  "\"Festkonten/Sonstiges\"}, " +
                  steps + ", {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  }
  std::string python(const std::string& code) {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", "import dbfread, sys\n" + code, dir_ / "QX5/FIRMA1"}, out, false);
    return out;
  }
  // The fixed-account and VAT-id records as "ART KEY1 KEY2|TEXT1|TEXT3" lines.
  std::string kodes() {
    return python(
        "for r in dbfread.DBF(sys.argv[1] + '/QXINFO.DBF', encoding='cp850'):\n"
        "  if r['ART'] in ('G0', 'EU'): print(r['ART'], r['KEY1'].strip(), r['KEY2'].strip() + '|' + "
        "r['TEXT1'].strip()[:12] + '|' + r['TEXT3'].strip())\n");
  }
};

const char* kDatei = "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI";

// The mask's fields in order: carry-forward account and name, debtors'
// and creditors' accounts and names, VAT id, company name, last month,
// discount with cost centre, direct-debit kind, tax kinds ...
TEST_F(Sonstiges, SavedFromAFreshReadWithTheDefaults) {
  // While the mask is open another function writes a key of its own.
  const std::string fremd =
      "{\"EVAL\", \"QxStrfile('[PARAMETER]' + CHR(13) + CHR(10) + 'FREMD = ' + CHR(34) + 'x' + CHR(34) + CHR(13) + CHR(10), "
      "'R:\\QX5\\FIRMA1\\QXSYSDAT_FIRMA1.DBI', .F.)\"}";
  ASSERT_EQ(run("\"9001\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"DE136695976\", 13, \"Neue Firma\", "
                "13, \"12\", 13, \"ja\", 13, \"A\", 13, " + fremd + ", {\"CLICK\", \"Speichern\"}"),
            0)
      << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string ini = read(kDatei);
  for (const char* zeile : {"FREMD = \"x\"", "MIT-KST             = \"JA\"", "STEUER-AENDERBAR    = \"V \"",
                            "EINZUG              = \"a\"", "KST-LAENGE          = 8\r", "SKONTO-VALUTA       = \" \""})
    EXPECT_NE(ini.find(zeile), std::string::npos) << zeile << "\n" << ini;
  EXPECT_EQ(kodes(), "EU  ||DE136695976\nG0 S 9001|Saldenvortr\xc3\xa4|\nG0 D 1400|Forderungen |\nG0 K 1600|Verbindlichk|\n");
  // The company name and the last month of the business year.
  EXPECT_EQ(python("for r in dbfread.DBF(sys.argv[1] + '/QXSYSDAT.DBF'): print(r['FIRMA_NAME'], int(r['SVOR_LETZT'] or 0))\n"),
            "Neue Firma 12\n");
}

// A settings file with sections of its own but without the tax kinds
// shows them empty (only a file without any section defaults to "V "); an
// upper-case direct-debit kind is stored in lower case.
TEST_F(Sonstiges, TheTaxKindsDefaultOnlyWithoutAnySection) {
  os::test::writeFile(dir_ / kDatei, "[VERW]\r\nKST-LAENGE = 4\r\n");
  ASSERT_EQ(run("\"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, \"\", 13, "
                "\"A\", 13, {\"CLICK\", \"Speichern\"}"),
            0)
      << output_;
  const std::string ini = read(kDatei);
  for (const char* zeile : {"STEUER-AENDERBAR    = \"\"", "KST-LAENGE          = 4\r", "EINZUG              = \"a\""})
    EXPECT_NE(ini.find(zeile), std::string::npos) << zeile << "\n" << ini;
}

// Esc writes nothing; a company without its four records gets them blank.
TEST_F(Sonstiges, EscWritesNothingAndTheRecordsAreMadeOnFirstUse) {
  // The demo's records put aside (blanked, as a deletion leaves them).
  std::string out;
  qxeval({"INFO->(DBEVAL({|| INFO->(RLOCK()), INFO->ART := '', INFO->KEY1 := '', INFO->(DBUNLOCK())}, "
          "{|| INFO->ART $ 'G0,EU'}))"},
         out, {.temp = "/TEMP=R:\\TEMP\\"});
  const std::string vorher = read(kDatei);
  ASSERT_EQ(run("\"9001\", 13, 27"), 0) << output_;
  EXPECT_EQ(read(kDatei), vorher);
  EXPECT_EQ(kodes(), "EU  ||\nG0 S ||\nG0 D ||\nG0 K ||\n");
}

TEST_F(Sonstiges, TheDemoVatIdIsValid) {
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import dbfread, sys\n"
                        "from stdnum.eu import vat\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                        "  if r['ART'] == 'EU': print(r['TEXT3'].strip(), vat.is_valid(r['TEXT3']))\n",
                        dir_ / "QX5/FIRMA1/QXINFO.DBF"},
                       out, false);
  EXPECT_EQ(out, "DE123456788 True\n");
}

}  // namespace
}  // namespace qx::fibu::test
