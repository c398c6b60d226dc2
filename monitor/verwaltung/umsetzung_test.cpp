// The conversion of the older watch program's settings.
#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "monitor/verwaltung/umsetzung.h"

#include "monitor/kern/monitor_testutil.h"

namespace qx::monitor::test {
namespace {

std::string ersetze(const std::string& alt) { return lang::callFunction("QxMo_ersetzeBefehl", {Value(alt)}).text(); }

TEST(Umsetzung, OldCommandNamesAndTheWeekdayFunction) {
  EXPECT_EQ(ersetze("qxzipdir   "), "QXMO_ZIPDIR");
  EXPECT_EQ(ersetze("QxEmailGetSend"), "QXMO_EMAILGETSEND");
  EXPECT_EQ(ersetze("qxifrunbatch"), "QXMO_IFRUNBATCH");
  EXPECT_EQ(ersetze("QxUnZipDir"), "QXMO_UNZIPDIR");
  EXPECT_EQ(ersetze("irgendwas  "), "IRGENDWAS");
  const Value r = lang::callFunction("QxMo_ErsetzeFunktionen", {Value("'a', cdow(date()), CDOW(DATE()) x")});
  EXPECT_EQ(r.text(), "'a', \"<TAG>\", CDOW(DATE()) x");
  EXPECT_EQ(lang::callFunction("QxMo_ErsetzeFunktionen", {Value("ohne")}).text(), "ohne");
}

class RunBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aWatchINI", INIRead("[NACHT]\r\nBATCH={\"copy a b\",\"del a\"}\r\n[WOCHE.BAT]\r\nBATCH=\"x\"\r\n"));
  }
  std::pair<std::string, std::string> lauf(const std::string& befehl, const std::string& para) {
    lang::declarePrivate("cB", Value(befehl));
    lang::declarePrivate("cP", Value(para));
    lang::eval("QxMo_ersetzeRunBatch(@cB, @cP)");
    return {lang::getVariable("cB").text(), lang::getVariable("cP").text()};
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(RunBatch, OldBatchRunsBecomeTheMonitorsForms) {
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(lauf("QXRUNBATCH", "'C:\\X.BAT'"), P("QXMO_RUNBATCH", "\"C:\\X.BAT\",\"\",.F.,.T."));
  EXPECT_EQ(lauf("QXRUNBATCH", "'NACHT'"), P("QXMO_RUNBATCH", "\"copy a b<CR>del a<CR>\",\"\",.F.,.F."));
  // A .BAT name is never looked up in the INI.
  EXPECT_EQ(lauf("QXRUNBATCH", "'WOCHE.BAT'"), P("QXMO_RUNBATCH", "\"WOCHE.BAT\",\"\",.F.,.T."));
  EXPECT_EQ(lauf("QXIFFILERUNBATCH", "'C:\\P.TXT', 'NACHT'"),
            P("QXMO_RUNBATCH", "\"copy a b<CR>del a<CR>\",\"C:\\P.TXT\",.T.,.F."));
  EXPECT_EQ(lauf("QXIFNOTFILERUNBATCH", "'C:\\P.TXT', 'Y.BAT'"), P("QXMO_RUNBATCH", "\"Y.BAT\",\"C:\\P.TXT\",.F.,.T."));
  EXPECT_EQ(lauf("QXRUNBATCH", "'QxFib_Nacht(1)'"), P("QXMO_QXWINMAIN", "\"QxFib_Nacht(1)\",1,.t.,.f.,.t.,.t."));
  EXPECT_EQ(lauf("QXRUNBATCH", "'C:\\TOOLS\\X.EXE /A'"), P("RUNSHELL", "\" /A\",\"C:\\TOOLS\\X.EXE \",.f."));
}

// The old parameter text is read as literals, never run.
TEST_F(RunBatch, AParameterTextThatIsCodeIsLeftAsItIs) {
  lang::declarePrivate("nLauf", Value(0));
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(lauf("QXRUNBATCH", "(nLauf := 1), 'X.BAT'"), P("QXRUNBATCH", "(nLauf := 1), 'X.BAT'"));
  EXPECT_EQ(lang::getVariable("nLauf").asDouble(), 0);
}

TEST(Konten, AccountsAreTakenOverUnlessTheirNameIsInUse) {
  Value konten = INIRead("[Mail]\r\nUSER=\"alt\"\r\n");
  const Value watch = INIRead("[QXWATCH]\r\nEMAIL_IN_DIR=\"C:\\IN\"\r\n[MAIL]\r\nEMAIL_IN_DIR=\"C:\\M\"\r\n"
                              "[BUERO]\r\nEMAIL_OUT_DIR=\"C:\\B\"\r\nPRIORITAET=2\r\n");
  const auto m = kontenUebernehmen(konten, watch, {2, 3});
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], "MAIL konnte nicht hinzugef\x81gt werden, da der Kontenname schon in Benutzung ist");
  ASSERT_EQ(konten.arr().items.size(), 2u);
  EXPECT_EQ(INIFind(konten, Value("Mail"), "USER").text(), "alt");
  EXPECT_EQ(INIFind(konten, Value("BUERO"), "EMAIL_OUT_DIR").text(), "C:\\B");
  EXPECT_EQ(INIFind(konten, Value("BUERO"), "PRIORITAET").asDouble(), 2);
}

}  // namespace
}  // namespace qx::monitor::test
