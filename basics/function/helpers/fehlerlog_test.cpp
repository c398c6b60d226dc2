#include "basics/function/helpers/fehlerlog.h"

#include <regex>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/callstack.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

const char* kDate = "\\d\\d\\.\\d\\d\\.\\d{4}";
const char* kTime = "\\d\\d:\\d\\d:\\d\\d";

std::string errorEntryPattern(const std::string& text, const std::string& stackLines) {
  return std::string(kDate) + " " + kTime + " " + text + "\r\n   Anna Basic " + Basics_Version() +
         " C:\\\\QX5\\\\PROG\\\\QXFWIN\\.EXE " + kDate + " " + kTime + " " + stackLines + "\r\n";
}

class ErrorLog : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    write("c/QX5/PROG/QXFWIN.EXE", "program");
  }
};

TEST_F(ErrorLog, QxErrorWritesEntryWithStackFromTheCallersCaller) {
  lang::CallFrame outer("AUSSEN", 12);
  lang::CallFrame caller("SATZLOCK", 34);
  EXPECT_EQ(lang::callFunction("QxError", {Value("*FEHLER* Satzlock auf Datei-Ende KUNDE")}).text(), "");
  std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
  std::regex entry(errorEntryPattern("\\*FEHLER\\* Satzlock auf Datei-Ende KUNDE", "\r\n   AUSSEN\\(12\\)"));
  EXPECT_TRUE(std::regex_match(log, entry)) << log;

  // The display box showed the entry and is closed again.
  auto titles = dialogs::crtTitles();
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_TRUE(std::regex_match(titles[0], std::regex(std::string("QXERROR\\.LOG Eintrag") + kDate + " " + kTime)));
  EXPECT_FALSE(dialogs::crtBox().open);
  EXPECT_TRUE(dialogs::pauses().empty() || dialogs::pauses() == std::vector<double>{0});

  // Called from C++ the same levels are listed; entries are appended.
  QxError("zweiter", 3);
  log = read("k/QX5/FIRMA1/QXERROR.LOG");
  std::regex two(errorEntryPattern("\\*FEHLER\\* Satzlock auf Datei-Ende KUNDE", "\r\n   AUSSEN\\(12\\)") +
                 errorEntryPattern("zweiter", "\r\n   AUSSEN\\(12\\)"));
  EXPECT_TRUE(std::regex_match(log, two)) << log;
  EXPECT_EQ(dialogs::pauses().back(), 3);
}

TEST_F(ErrorLog, QxErrorWithoutThreeLevelsWritesNoStackLine) {
  lang::callFunction("QxError", {Value("kurz")});
  std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
  EXPECT_TRUE(std::regex_match(log, std::regex(errorEntryPattern("kurz", "")))) << log;
}

TEST_F(ErrorLog, MissingRightsAreShownThenLogged) {
  lang::CallFrame outer("BENUTZER", 5);
  lang::CallFrame caller("INIWRITE", 9);
  lang::callFunction("QxKeineRechte", {});
  lang::callFunction("QxKeineRechte", {Value("QXFIRMA.INI")});
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Keine Zugriffsrechte vorhanden ! ");
  EXPECT_EQ(boxes[1].text, "F\x81r Datei " + native("k/QX5/FIRMA1/QXFIRMA.INI") + " wird Schreibrechte ben\x94tigt !");
  std::string log = read("k/QX5/FIRMA1/QXERRORKEINERECHTE.LOG");
  std::string line = std::string(kDate) + " \\d\\d:\\d\\d 007  ";
  std::regex both(line + "\r\n   BENUTZER\\(5\\)\r\n" + line + "QXFIRMA\\.INI\r\n   BENUTZER\\(5\\)\r\n");
  EXPECT_TRUE(std::regex_match(log, both)) << log;
}

TEST_F(ErrorLog, StackTexts) {
  lang::CallFrame outer("AUSSEN", 12);
  lang::CallFrame caller("MITTE", 34);
  EXPECT_EQ(lang::callFunction("GetProcname", {Value(2)}).text(), "MITTE\r\nAUSSEN\r\n" + std::string(30, '-'));
  EXPECT_EQ(GetProcname(3), "MITTE\r\nAUSSEN\r\n\r\n" + std::string(30, '-'));
  lang::callFunction("CrtBoxProcLine", {Value("Ende")});
  EXPECT_EQ(dialogs::crtHistory(), (std::vector<std::string>{"AUSSEN(12)", "Ende"}));
}

TEST_F(ErrorLog, ErrorTestRaisesUnlessTheVariableExists) {
  PublicsKept kept({"QXERRORTEST_CHECK"});
  try {
    QxErrorTest();
    FAIL() << "no error raised";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenNoVar);
  }
  setPublic("QXERRORTEST_CHECK", Value(1));
  EXPECT_NO_THROW(QxErrorTest());
}

TEST_F(ErrorLog, BeepFollowsTheCompanyIni) {
  beep(440, 2);
  EXPECT_EQ(dialogs::tones().size(), 1u);
  const char* silent[] = {"'off'", "'OFFLINE'", "'Off'"};
  for (const char* v : silent) {
    setPublic("aINIFirma", INIRead(std::string("[PARAMETER]\r\nBEEP = ") + v + "\r\n"));
    beep(440, 2);
  }
  EXPECT_EQ(dialogs::tones().size(), 1u);
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nBEEP = ''\r\n"));
  lang::callFunction("beep", {Value(440), Value(2)});
  EXPECT_EQ(dialogs::tones().size(), 2u);
}

}  // namespace
}  // namespace qx::test

#include "basics/function/helpers/protokoll.h"
#include "basics/function/helpers/tabellentest_util.h"

namespace qx::test {
namespace {

TEST_F(ErrorLog, QxErrorNamesTheMenuTable) {
  openTestTable("K:\\QX5\\FIRMA1\\QXMENU.DBF", "MENU", {{"TEXT", 10}}, {});
  QxError("mit Menue");
  closeTestTable("MENU");
  std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
  EXPECT_NE(log.find(" K:\\QX5\\FIRMA1\\QXMENU.DBF\r\n"), std::string::npos) << log;
}

TEST_F(ErrorLog, LogEintragShowsTheWorkAreaState) {
  setPublic("CP_QXLOGEINTRAG", Value("alt"));
  openTestTable("K:\\QX5\\FIRMA1\\KUNDE.DBF", "KUNDE", {{"NAME", 10}}, {});
  QxLogEintrag("EM", "KUNDE", "KUNDE", "");
  EXPECT_EQ(publicText("CP_QXLOGEINTRAG"), "EM KUNDE  EOF()\r\nalt");
  closeTestTable("KUNDE");
  openTestTable("K:\\QX5\\FIRMA1\\KUNDE2.DBF", "KUNDE2", {{"NAME", 10}}, {{"Meier"}, {"Huber"}});
  QxLogEintrag("MV", "KUNDE2", "KUNDE2", "x");
  closeTestTable("KUNDE2");
  EXPECT_EQ(publicText("CP_QXLOGEINTRAG").substr(0, 25), "MV KUNDE2 x KUNDE2 #1 i0\r");
  setPublic("CP_QXLOGEINTRAG", Value(""));
}

}  // namespace
}  // namespace qx::test
