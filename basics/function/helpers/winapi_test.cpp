#include "basics/function/helpers/winapi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/telefon.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

struct Aufruf {
  std::string program;
  std::vector<std::string> args;
  bool wait;
};

// Records program starts instead of running them.
class StarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    firma_ = publicValue("aINIFirma");
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);  // the reports are confirmed
    detail::setProgramStarter([this](const std::string& p, const std::vector<std::string>& a, bool wait) {
      calls_.push_back({p, a, wait});
      os::ProcessResult r;
      r.started = startable_.count(p) > 0;
      r.exitCode = r.started && wait ? 0 : -1;
      return r;
    });
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "ORDNER");
    std::ofstream(dir_ / "KLANG.WAV") << std::string(1000, 'x');
    env_.set("QX_DRIVE_W", dir_.string());
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    setPublic("aINIFirma", firma_);
    detail::setProgramStarter(nullptr);
    dialogs::reset();
  }
  Value firma_;
  std::vector<Aufruf> calls_;
  std::set<std::string> startable_{"xdg-open", "aplay", "wl-copy"};
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
  std::filesystem::path dir_;
};

TEST(Computerinfo, NamesFromTheSystemAndTheRecordKept) {
  setPublic("XP_ComputerInfo", Value());
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(QxGetComputername(), host);
  EXPECT_FALSE(QxGetWinUsername().empty());
  const Value info = lang::getVariable("XP_ComputerInfo");
  ASSERT_TRUE(info.isArray());
  EXPECT_EQ(info.arr().items.size(), 5u);
  EXPECT_EQ(get_WinFontSize(), 96);

  // Once it exists, the record is read as it stands.
  setPublic("XP_ComputerInfo", Value::array({Value("PC1"), Value("anna"), Value(1920), Value(1080), Value(120)}));
  EXPECT_EQ(QxGetComputername(), "PC1");
  EXPECT_EQ(lang::callFunction("QxGetWinUsername", {}).text(), "anna");
  struct Fall {
    const char* axis;
    int pixels;
  };
  for (const Fall& c : {Fall{"H", 1920}, Fall{"h", 1920}, Fall{"v", 1080}, Fall{"hx", 1080}, Fall{"", 1080}})
    EXPECT_EQ(get_WinScreenResolution(c.axis), c.pixels) << c.axis;
  EXPECT_EQ(get_WinFontSize(), 120);
  // A record that is no array is filled again.
  setPublic("XP_ComputerInfo", Value("kaputt"));
  EXPECT_EQ(QxGetComputername(), host);
  EXPECT_EQ(get_WinScreenResolution("H"), 1024);
  EXPECT_EQ(get_WinScreenResolution("V"), 800);
}

TEST_F(StarterTest, QxFileCallOpensWithAnArgumentVector) {
  EXPECT_EQ(QxFileCall(Value("   ")), 1);
  EXPECT_EQ(QxFileCall(Value(5)), 1);
  EXPECT_TRUE(calls_.empty());

  EXPECT_EQ(QxFileCall(Value("W:\\ordner"), Value(), Value(1), Value("explore")), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].program, "xdg-open");
  EXPECT_EQ(calls_[0].args, std::vector<std::string>{(dir_ / "ORDNER").string()});

  // An address goes to the opener unchanged, blanks and semicolons included.
  EXPECT_EQ(QxFileCall(Value(" https://example.org/a b;rm -rf x ")), 0);
  EXPECT_EQ(calls_.back().args, std::vector<std::string>{"https://example.org/a b;rm -rf x"});

  const std::size_t before = calls_.size();
  EXPECT_EQ(QxFileCall(Value("W:\\FEHLT.TXT")), -1);
  EXPECT_EQ(QxFileCall(Value("W:\\KLANG.WAV"), Value(), Value(), Value("print")), -1);
  EXPECT_EQ(calls_.size(), before);
  startable_.clear();
  EXPECT_EQ(QxFileCall(Value("W:\\KLANG.WAV")), -1);
  EXPECT_EQ(lang::callFunction("QxFileCall", {Value("")}).asInt(), 1);
}

TEST_F(StarterTest, QxWavPlayerStartsAPlayer) {
  EXPECT_EQ(QxWavPlayer("W:\\FEHLT.WAV"), -1);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(QxWavPlayer("W:\\KLANG.WAV", Value(3)), 0);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().program, "aplay");  // the first player that starts
  EXPECT_EQ(calls_.back().args, std::vector<std::string>{(dir_ / "KLANG.WAV").string()});
  startable_.clear();
  EXPECT_EQ(QxWavPlayer("W:\\KLANG.WAV"), -1);
}

TEST(Volumeinfo, FromTheMountedFileSystem) {
  const Value info = QxGetVolumeInfo("C:\\");
  ASSERT_TRUE(info.isArray());
  ASSERT_EQ(info.arr().items.size(), 5u);
  const auto& v = info.arr().items;
  EXPECT_EQ(v[0].text(), "C:\\");
  EXPECT_EQ(v[1].text().size(), 256u);
  EXPECT_EQ(v[1].text()[0], '\0');
  EXPECT_TRUE(v[2].isNumber());
  EXPECT_GT(v[3].asInt(), 0);
  ASSERT_EQ(v[4].text().size(), 256u);
  const std::size_t nul = v[4].text().find('\0');
  ASSERT_NE(nul, std::string::npos);
  EXPECT_GT(nul, 0u);
  EXPECT_EQ(v[4].text().find_first_not_of(' ', nul + 1), std::string::npos);

  ::unsetenv("QX_DRIVE_Q");
  const Value none = QxGetVolumeInfo("Q:\\");
  ASSERT_TRUE(none.isArray());
  EXPECT_TRUE(none.arr().items.empty());
}

TEST(Diagnose, ProbesOfMissingLibraries) {
  EXPECT_EQ(QxWinToFront(12345), 0);
  EXPECT_EQ(QxPDFView(), 0);
  EXPECT_EQ(QxMemInfo(), "");
}

TEST(Telefon, DialDigits) {
  struct Fall {
    const char* number;
    const char* extension;
    const char* digits;
  };
  const Fall cases[] = {
      {"071/123-0", "22", "07112322"},     {"071/1230", "22", "07112322"},   {"071/123", "-9", "0711239"},
      {"071/123-0", "98765", "07198765"},  {"071/123-0", "089123", "089123"}, {"123", "98765", "98765"},
      {"+49 (711) 12-3", "", "49711123"},  {" 071/123 ", " ", "071123"},      {"", "22", "22"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::dialDigits(c.number, c.extension), c.digits) << c.number;
}

TEST_F(StarterTest, QxTCallDialsOrCopies) {
  EXPECT_EQ(QxTCall("", " "), 1);
  EXPECT_TRUE(dialogs::messageBoxes().empty());

  // No telephony here: the request finds no recipient.
  setPublic("aINIFirma", Value());
  EXPECT_EQ(QxTCall("071/123", "22"), -1);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Err: No Request Recipient");

  // TELEFON in lower case still selects the clipboard.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nTELEFON = 'zwischenablage'\r\n"));
  EXPECT_EQ(QxTCall("071/123-0", "22", true), 0);
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().program, "wl-copy");
  EXPECT_EQ(calls_.back().args, (std::vector<std::string>{"--", "07112322"}));
  EXPECT_TRUE(calls_.back().wait);
  // Without a clipboard tool nothing is copied and the call says so.
  startable_.clear();
  EXPECT_EQ(QxTCall("071/123-0", "22"), -1);
  setPublic("aINIFirma", Value());
}

TEST_F(StarterTest, QxTCallPutsTheOutsideLinePrefixInFront) {
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nTELEFON = 'ZWI'\r\n"));
  lang::eval("DBCREATE('W:\\SYSDAT', {{'AMT','C',5,0},{'MO_PORT','N',2,0}})");
  lang::eval("DBUSEAREA(.T., , 'W:\\SYSDAT', 'SYSDAT')");
  lang::eval("DBAPPEND()");
  lang::eval("FIELDPUT(1, '0    ')");
  EXPECT_EQ(QxTCall("071/123-0", "22"), 0);
  table::closeAll();
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().args, (std::vector<std::string>{"--", "007112322"}));
  setPublic("aINIFirma", Value());
}

TEST(Telefon, PhoneReportsWhatItCouldNotDo) {
  dialogs::reset();
  EXPECT_FALSE(PHONE(" /- - ", "Meier"));
  // No telephony library here: nothing is dialled, and that is no success.
  EXPECT_FALSE(PHONE("(071) 123-45", "Meier"));
  EXPECT_FALSE(lang::callFunction("PHONE", {Value("0711 12345"), Value("Meier"), Value(1)}).logical());
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

}  // namespace
}  // namespace qx
