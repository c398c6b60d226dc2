// Line printing into the print work file, in a company folder of its own:
// QXLLTXT.INI names the work file in the temp folder and a raw printer
// target, so what the end hands to the text print can be read back.
#include "basics/function/helpers/zeilendruck.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "basics/druck/textdruck.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

class ZeilenDruck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    einstellungen("cQXTemp + \"DRUCK  .TXT\"");
    for (const char* n : {"nVSeite", "nBSeite", "t_spanz", "me_danz"}) lang::releasePublic(n);
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("CP_WORK", Value::array(std::vector<Value>(10, Value(""))));
    lang::declarePrivate("pr_code", Value::array(std::vector<Value>(99, Value(""))));
    for (const char* n : {"n_sz", "n_zz", "n_dkey", "n_rand", "nDrArt"}) lang::declarePrivate(n, Value(0));
    lang::declarePrivate("v_dtext", Value(""));
  }
  void TearDown() override {
    scope_.reset();
    for (const char* n : {"nVSeite", "nBSeite", "t_spanz", "me_danz"}) lang::releasePublic(n);
    Installation::TearDown();
  }
  void einstellungen(const std::string& outDatei) {
    write("k/QX5/FIRMA1/QXLLTXT.INI",
          "[STEUERZEICHEN]\r\nCODE-7 = CHR(27) + \"E\"\r\nCODE-51 = \"[F]\"\r\nCODE-52 = \"[f]\"\r\n"
          "[QXLILA]\r\nOUT-DATEI = " + outDatei + "\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\ZIEL.TXT\"\r\n");
  }
  long long zz() { return lang::getVariable("n_zz").asInt(); }
  std::string ziel() { return has("c/QX5/TEMP/ZIEL.TXT") ? read("c/QX5/TEMP/ZIEL.TXT") : std::string("(keiner)"); }
  // Four pages of three lines each, as a report writes them.
  void vierSeiten() {
    for (int s = 1; s <= 4; ++s) {
      if (s > 1) qxdkey("P");
      lang::setVariable("n_sz", Value(s));
      for (int z = 1; z <= 3; ++z) PR("S" + std::to_string(s) + "Z" + std::to_string(z));
    }
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(ZeilenDruck, TheStartReadsTheCodesAndTheEndPrintsTheWorkFile) {
  EXPECT_EQ(qxdkey("Dfrage").asInt(), 0);
  EXPECT_EQ(lang::eval("pr_code[7]").text(), "\x1b" "E");
  EXPECT_EQ(lang::eval("pr_code[8]").text(), "");
  EXPECT_EQ(lang::eval("CP_WORK[6]").text(), "C:\\QX5\\TEMP\\DRUCK.TXT");  // blanks removed
  lang::setVariable("n_sz", Value(1));
  PR("eins");
  PR1("zwei");
  PR1(" drei");
  PRL(2);
  EXPECT_EQ(zz(), 3);
  // A text with P and E feeds a page; one with none of D, P, E does nothing.
  EXPECT_EQ(qxdkey("PE").asInt(), 0);
  EXPECT_EQ(zz(), 1);
  EXPECT_EQ(qxdkey("xyz").asInt(), 0);
  PR("vier");
  EXPECT_EQ(ziel(), "(keiner)");
  EXPECT_EQ(qxdkey("E").asInt(), 0);
  EXPECT_EQ(ziel(), "eins\r\nzwei drei\r\n\r\n\x0c\r\nvier\r\n");
}

TEST_F(ZeilenDruck, APageRangeWritesExactlyTheLinesOfItsPages) {
  qxdkey("D");
  vierSeiten();
  qxdkey("E");
  const std::string ganz = ziel();
  lang::setVariable("nVSeite", Value(2));
  lang::setVariable("nBSeite", Value(3));
  qxdkey("D");
  vierSeiten();
  EXPECT_EQ(zz(), 4);  // lines out of range are counted all the same (the feed's line too)
  qxdkey("E");
  const std::size_t von = ganz.find("S2Z1"), bis = ganz.find("S4Z1");
  // Pages 2 and 3 with the feeds that end them, as the full printout has them.
  EXPECT_EQ(ziel(), ganz.substr(von, bis - von)) << ziel();
  EXPECT_EQ(ziel(), "S2Z1\r\nS2Z2\r\nS2Z3\r\n\x0c\r\nS3Z1\r\nS3Z2\r\nS3Z3\r\n\x0c\r\n");
  // After the end the range is all pages again and the margin 0.
  EXPECT_EQ(lang::getVariable("nVSeite").asInt(), 0);
  EXPECT_EQ(lang::getVariable("nBSeite").asInt(), 99999);
  EXPECT_EQ(lang::getVariable("n_rand").asInt(), 0);
}

TEST_F(ZeilenDruck, TheMarginStandsBeforePRLinesOnly) {
  qxdkey("D");
  lang::setVariable("n_sz", Value(1));
  lang::setVariable("n_rand", Value(3));
  PR("a");
  PR1("b");
  d_pr("\xae" "x" "\xaf");
  qxdkey("E");
  EXPECT_EQ(ziel(), "   a\r\nb   <x>\r\n");
  EXPECT_EQ(lang::getVariable("n_rand").asInt(), 0);
}

TEST_F(ZeilenDruck, TheOutputKindsDispatch) {
  struct Fall {
    int art;
    const char* text;  // v_dtext after: d_pr a, d_pr1 b, d_prl 2, d_prl 0, d_prl -1
    long long zaehler;
  } faelle[] = {{2, "a\r\nb\r\n\r\n", 3}, {3, "  a\r\nb\r\n\r\n", 3}};
  for (const Fall& f : faelle) {
    lang::setVariable("nDrArt", Value(f.art));
    lang::setVariable("n_rand", Value(2));
    lang::setVariable("n_zz", Value(0));
    lang::setVariable("v_dtext", Value(""));
    d_pr("a");
    d_pr1("b");
    d_prl(2);
    d_prl(0);
    d_prl(-1);
    EXPECT_EQ(lang::getVariable("v_dtext").text(), f.text) << f.art;
    EXPECT_EQ(zz(), f.zaehler) << f.art;
  }
  // Kind 1 writes the page range only, and counts the rest.
  qxdkey("D");
  lang::setVariable("nDrArt", Value(1));
  lang::setVariable("n_rand", Value(0));
  lang::setVariable("nVSeite", Value(2));
  lang::setVariable("n_sz", Value(1));
  d_pr("weg");
  d_prl(2);
  d_pr1("weg");
  EXPECT_EQ(zz(), 3);
  lang::setVariable("n_sz", Value(2));
  d_pr("da");
  qxdkey("E");
  EXPECT_EQ(ziel(), "da\r\n");
}

TEST_F(ZeilenDruck, PR1AppendsToTheFileOfCDateiUnderKey10) {
  qxdkey("D");
  lang::setVariable("n_sz", Value(1));
  lang::declarePrivate("cDatei", Value("C:\\QX5\\TEMP\\NEBEN.TXT"));
  lang::setVariable("n_dkey", Value(10));
  PR1("x");
  PR1("y");
  lang::setVariable("n_dkey", Value(0));
  PR1("z");
  qxdkey("E");
  EXPECT_EQ(read("c/QX5/TEMP/NEBEN.TXT"), "xy");
  EXPECT_EQ(ziel(), "z");
}

// A work file that cannot be written is reported, the end gives false and
// nothing reaches the printer; written, the same job prints.
void zehnZeilen() {
  qxdkey("D");
  lang::setVariable("n_sz", Value(1));
  for (int i = 0; i < 10; ++i) PR("Zeile " + std::to_string(i) + std::string(200, '.'));
}

TEST_F(ZeilenDruck, AWorkFileThatCannotBeCreatedIsReportedAndNotPrinted) {
  struct Fall {
    const char* name;
    std::string outDatei;
    bool gedruckt;
  } faelle[] = {
      {"written", "cQXTemp + \"DRUCK.TXT\"", true},
      {"folder missing", "\"C:\\QX5\\FEHLT\\DRUCK.TXT\"", false},
      {"no name", "\"\"", false},
  };
  for (const Fall& f : faelle) {
    std::filesystem::remove(native("c/QX5/TEMP/ZIEL.TXT"));
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    einstellungen(f.outDatei);
    zehnZeilen();
    const Value r = qxdkey("E");
    const auto boxen = dialogs::messageBoxes();
    if (f.gedruckt) {
      EXPECT_EQ(r.asInt(), 0) << f.name;
      EXPECT_TRUE(boxen.empty()) << f.name;
      EXPECT_NE(ziel().find("Zeile 9."), std::string::npos) << f.name;
    } else {
      EXPECT_TRUE(r.isLogical() && !r.logical()) << f.name;
      ASSERT_EQ(boxen.size(), 1u) << f.name;
      EXPECT_NE(boxen[0].text.find("kann nicht angelegt werden"), std::string::npos) << boxen[0].text;
      EXPECT_EQ(ziel(), "(keiner)") << f.name;
    }
    EXPECT_EQ(lang::getVariable("nBSeite").asInt(), 99999) << f.name;
  }
}

// A write that fails (here: the file size limit) is reported at the end.
TEST_F(ZeilenDruck, AWriteThatFailsIsReportedAndNothingPrinted) {
  os::test::inFreshProcess([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit grenze{1000, 1000};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &grenze), 0);
    zehnZeilen();
    const Value r = qxdkey("E");
    EXPECT_TRUE(r.isLogical() && !r.logical());
    const auto boxen = dialogs::messageBoxes();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_NE(boxen[0].text.find("Schreibfehler in der Druckdatei C:\\QX5\\TEMP\\DRUCK.TXT"), std::string::npos)
        << boxen[0].text;
    EXPECT_EQ(ziel(), "(keiner)");
  });
}

// The display window's cancel button ("E" in cReturnWert) ends the print:
// the cancel line is the printout's last line.
TEST_F(ZeilenDruck, TheCancelButtonEndsThePrintWithItsLine) {
  static const lang::ClassDef& anzeige = lang::ClassBuilder<>("ZdAnzeige", "QXVYKBASICS_TESTS").var("cReturnWert", Value("")).build();
  ASSERT_EQ(anzeige.name(), "ZdAnzeige");
  lang::ArgList keine{};
  const Value fenster = lang::objectCall(lang::callFunction("ZdAnzeige", {}), "new", keine.args());
  lang::declarePrivate("oDisplay", fenster);
  qxdkey("D");
  lang::setVariable("n_sz", Value(1));
  PR("eins");
  EXPECT_TRUE(DruckAbb());
  lang::objectSet(fenster, "cReturnWert", Value("E"));
  EXPECT_FALSE(DruckAbb());
  EXPECT_EQ(lang::getVariable("n_dkey").asInt(), -999);
  EXPECT_FALSE(DruckAbb());
  qxdkey("E");
  EXPECT_EQ(ziel(), "eins\r\n\r\n** Druck Abbgebrochen ! **\r\n");
}

TEST_F(ZeilenDruck, ACancelledPrintStaysCancelled) {
  EXPECT_TRUE(DruckAbb());
  lang::setVariable("n_dkey", Value(-999));
  EXPECT_FALSE(DruckAbb());
  EXPECT_FALSE(lang::callFunction("DruckAbb", {}).logical());
  // The next start clears the key.
  qxdkey("D");
  EXPECT_EQ(lang::getVariable("n_dkey").asInt(), 0);
  qxdkey("E");
}

}  // namespace
}  // namespace qx
