#include "basics/function/helpers/protokoll.h"

#include <regex>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"

namespace qx::test {
namespace {

using lang::Value;

TEST(ProtokollDateiName, YearGoesBeforeTheLastDot) {
  EXPECT_EQ(ProtokollDateiName("ABC.LOG", "24"), "ABC24.LOG");
  EXPECT_EQ(ProtokollDateiName("PROT", "24"), "PROT24");
  EXPECT_EQ(ProtokollDateiName("C:\\A.B\\PROT", "24"), "C:\\A24.B\\PROT");
}

TEST_F(Installation, ProtocolAppendsTodayAndStartsAfreshOnANewDay) {
  std::string today = lang::dateToText(lang::today());
  std::string yy = today.substr(today.size() - 2);
  std::string file = QxProtokoll("Erste", "PROT.LOG");
  EXPECT_EQ(file, "K:\\QX5\\FIRMA1\\PROT" + yy + ".LOG");
  QxProtokoll("Zweite", "PROT.LOG", false, true);
  QxProtokoll("ohne", "PROT.LOG", false, false);
  std::string rel = "k/QX5/FIRMA1/PROT" + yy + ".LOG";
  std::string content = read(rel);
  std::string day = lang::callFunction("CDOW", {Value::date(lang::today())}).text().substr(0, 2);
  std::regex expected(day + " " + today + " \\d\\d:\\d\\d Erste\r\nZweite\r\nohne");
  EXPECT_TRUE(std::regex_match(content, expected)) << content;

  // Written on an earlier day: the file is replaced.
  std::error_code ec;
  ASSERT_TRUE(os::setLastWriteTime(file, std::chrono::system_clock::now() - std::chrono::hours(48), ec));
  QxProtokoll("Neu", "PROT.LOG", false);
  EXPECT_EQ(read(rel), "Neu\r\n");
}

TEST_F(Installation, TestModeTrace) {
  EXPECT_FALSE(Qx_TestModus(Value("x")));
  EXPECT_FALSE(has("k/QX5/FIRMA1/TESTMODUS.TXT"));
  setPublic("CP_START", Value("/F=TESTFIRMA"));
  EXPECT_TRUE(Qx_TestModus(Value(true)));
  EXPECT_TRUE(Qx_TestModus(Value(5)));
  EXPECT_TRUE(Qx_TestModus(Value::date(lang::today())));
  EXPECT_TRUE(Qx_TestModus(Value("Text")));
  EXPECT_TRUE(lang::callFunction("Qx_TestModus", {Value(false)}).logical());
  EXPECT_EQ(read("k/QX5/FIRMA1/TESTMODUS.TXT"), ".t.\r\n5\r\nunbekanter Type D\r\nText\r\n.f.\r\n");
}

TEST_F(Installation, LogEintragKeepsTheNewest500Characters) {
  setPublic("CP_QXLOGEINTRAG", Value(""));
  QxLogEintrag("PR", "MASKE", "", "");
  EXPECT_EQ(publicText("CP_QXLOGEINTRAG"), "");
  setPublic("CP_QXLOGEINTRAG", Value("start"));
  QxLogEintrag("PR", "MASKE", "", "extra");
  EXPECT_EQ(publicText("CP_QXLOGEINTRAG"), "PR MASKE extra\r\nstart");
  for (int i = 0; i < 100; ++i) QxLogEintrag("MN", "MENU" + std::to_string(i), "", "");
  std::string log = publicText("CP_QXLOGEINTRAG");
  EXPECT_EQ(log.size(), kLogEintragMax);
  EXPECT_EQ(log.rfind("MN MENU99 \r\nMN MENU98 \r\n", 0), 0u);
  setPublic("CP_QXLOGEINTRAG", Value(""));
}

TEST(QxBefehlok, RunsTextsUnderItsOwnGuard) {
  Value result("vorher");
  EXPECT_TRUE(QxBefehlok("1+1", &result));
  EXPECT_EQ(result.asInt(), 2);
  EXPECT_FALSE(QxBefehlok("KEINEFUNKTIONDIESESNAMENS()", &result));
  EXPECT_TRUE(result.isNil());
  EXPECT_FALSE(QxBefehlok("", &result));
  EXPECT_FALSE(QxBefehlok("1 +* 2", &result));

  Value text("'a' + 'b'"), out;
  Value* slots[] = {&text, &out};
  lang::Args args(slots, 2, 0b10);
  EXPECT_TRUE(lang::callFunction("QxBefehlok", args).logical());
  EXPECT_EQ(out.text(), "ab");
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

TEST(QxBefehlok, TheCallersErrorBlockIsNotAskedAndStaysInPlace) {
  struct Counting : lang::Block {
    int calls = 0;
    Value call(lang::Args&) override {
      ++calls;
      return Value();
    }
  };
  auto mine = std::make_shared<Counting>();
  lang::ErrorBlockScope outer{Value(lang::BlockRef(mine))};
  Value before = lang::errorBlock();
  Value result("x");
  EXPECT_FALSE(QxBefehlok("KEINEFUNKTIONDIESESNAMENS()", &result));
  EXPECT_TRUE(result.isNil());
  EXPECT_EQ(mine->calls, 0);
  EXPECT_EQ(lang::errorBlock().block(), before.block());
  // Nested texts restore in reverse order.
  EXPECT_TRUE(QxBefehlok("QxBefehlok('1/0') .OR. .T.", &result));
  EXPECT_TRUE(result.logical());
  EXPECT_EQ(lang::errorBlock().block(), before.block());
}

}  // namespace
}  // namespace qx::test
