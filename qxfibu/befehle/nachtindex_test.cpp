// The night index window and the log-out countdown, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/registry.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::test::MonitorInstallation;

// The waiting form: notes the window it was shown for and lets the start
// go on when `weiter` is set.
std::string& formFenster() {
  // Lives for the whole test process, so text from an earlier call stays until wartet() clears it.
  static std::string f;
  return f;
}
bool weiter = false;
Value warteForm(lang::Args&) {
  // The form runs inside QxMo_IndexWait, so the window's private variables are still visible here.
  // Evaluating the check again shows that the rule also works from within the form.
  formFenster() = publicText("cLogOutStartZeit") + "-" + publicText("cLogOutEndZeit") + "/" +
                  publicText("cIndexEndZeit") + (lang::eval("QxMo_IndexWaitCheck()").isTrue() ? " prueft-warten" : " prueft-frei");
  // QxMo_IndexWait returns the negation of tfStart, so true here means the program is not to end.
  if (weiter) lang::setVariable("tfStart", Value(true));
  return Value();
}

class NachtIndex : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXFirma", Value("FIRMA1"));
    setPublic("cp_start", Value("/D=K:/F=FIRMA1"));
    write("k/QX5/FIRMA1/QXOPEN.INI", "[PARAMETER]\r\n");
    befehle("");
    geladen();
    original_ = lang::findFunction("QXPROJEKT");
    lang::registerFunction("QXPROJEKT", &warteForm, original_ ? original_->module : std::string("QXVYKBASICS"));
    weiter = false;
  }
  void TearDown() override {
    // The log-out test's handler captures a local by reference, so it must not outlive that test.
    setQuitHandler(nullptr);
    if (original_) lang::registerFunction("QXPROJEKT", original_->fn, original_->module);
    MonitorInstallation::TearDown();
  }
  // An empty argument leaves the key out, and then only the marker file or the log-out times can
  // make the instance wait.
  void firmaIni(const std::string& bedingung) {
    write("k/QX5/FIRMA1/QXFIRMA.INI",
          "[PARAMETER]\r\nADS=\"OFF\"\r\n" +
              (bedingung.empty() ? std::string() : "INDEX-BEDINGUNG-FIRMA=\"" + bedingung + "\"\r\n"));
  }
  void fenster(const std::string& text) { write("k/QX5/FIRMA1/QxIndex_Info.MON", text); }
  // QxMo_IndexWait at the time given, the waiting form answering "end".
  bool wartet(int h, int m, int s = 0) {
    uhr(h, m, s);
    // Cleared first, so an empty text afterwards means that the form was not shown.
    formFenster().clear();
    return lang::eval("QxMo_IndexWait()").isTrue();
  }
  const lang::FunctionEntry* original_ = nullptr;
};

// The index end is counted in minutes from the start: 21:00:00 plus 120 gives 23:00:00.
const char* const kFirma0 =
    "[FIRMA0]\r\nLOGOUT-STARTZEIT=\"21:00:00\"\r\nLOGOUT-ENDZEIT=\"22:00:00\"\r\nINDEX-ENDZEIT=120\r\n";

TEST_F(NachtIndex, TheWindowHoldsTheStartByTimeMarkerAndConditionFile) {
  fenster(std::string(kFirma0) + "[FIRMA1]\r\nLOGOUT-STARTZEIT=\"\"\r\nLOGOUT-ENDZEIT=\"23:59:00\"\r\n");
  firmaIni("");
  // The empty company start falls back to FIRMA0 entirely.
  EXPECT_TRUE(wartet(21, 30));
  // The end is 22:00:00 and not FIRMA1's 23:59:00, since an empty start switches the section for
  // all three values.
  EXPECT_EQ(formFenster(), "21:00:00-22:00:00/23:00:00 prueft-warten");
  EXPECT_FALSE(wartet(22, 30));
  EXPECT_EQ(formFenster(), "");
  write("k/QX5/FIRMA1/QXINDEX.ZWI", "");
  EXPECT_TRUE(wartet(22, 30));
  weiter = true;  // the form lets the start go on
  EXPECT_FALSE(wartet(22, 31));
  weiter = false;
  std::filesystem::remove(tmp_ / "k/QX5/FIRMA1/QXINDEX.ZWI");
  // With a condition file the window lasts to the index end while it is missing.
  firmaIni("K:\\QX5\\INDEX.OK");
  // 22:30 is past the log-out end but before the index end at 23:00:00, so the missing condition
  // file decides.
  EXPECT_TRUE(wartet(22, 30));
  write("k/QX5/INDEX.OK", "");
  EXPECT_FALSE(wartet(22, 40));
  std::filesystem::remove(tmp_ / "k/QX5/INDEX.OK");
  EXPECT_TRUE(wartet(22, 50));
  EXPECT_FALSE(wartet(23, 0, 1));
}

TEST_F(NachtIndex, AWindowAcrossMidnightNeverMatchesByTime) {
  fenster("[FIRMA1]\r\nLOGOUT-STARTZEIT=\"23:00:00\"\r\nLOGOUT-ENDZEIT=\"01:00:00\"\r\nINDEX-ENDZEIT=60\r\n");
  firmaIni("");
  // As text "23:30:00" is greater than "01:00:00", so the comparison with the end fails.
  EXPECT_FALSE(wartet(23, 30));
  write("k/QX5/FIRMA1/QXINDEX.ZWI", "");
  EXPECT_TRUE(wartet(23, 30));
  // 23:00:00 plus 60 minutes is 86400 seconds, which wraps to 00:00:00.
  EXPECT_EQ(formFenster(), "23:00:00-01:00:00/00:00:00 prueft-warten");
}

TEST_F(NachtIndex, TheLogOutCountsDownAndEndsTheInstanceInItsWindow) {
  int ende = -1;
  // Throwing leaves the command at the quit. If control came back, the countdown box would follow
  // and break the count of one box below.
  setQuitHandler([&](int code) {
    ende = code;
    throw std::runtime_error("beendet");
  });
  struct Fall {
    int h, m, s;
    // The countdown opens exactly 300 seconds before the start, so 21:54:59 is one second early.
    // Minutes are cut off, not rounded: 30 seconds left give 0.
    const char* box;  // "" none
  } faelle[] = {{21, 54, 59, ""},
                {21, 55, 0, "Programm wird in 5 Minuten beendet!"},
                {21, 59, 30, "Programm wird in 0 Minuten beendet!"}};
  for (const Fall& f : faelle) {
    dialogs::reset();
    uhr(f.h, f.m, f.s);
    EXPECT_EQ(lang::eval("QxMo_IndexLogOut('22:00:00', '23:00:00')").asInt(), 0);
    const auto boxen = dialogs::messageBoxes();
    if (*f.box) {
      ASSERT_EQ(boxen.size(), 1u) << f.h << ":" << f.m;
      EXPECT_EQ(boxen[0].text, f.box);
    } else {
      EXPECT_TRUE(boxen.empty());
    }
  }
  EXPECT_EQ(ende, -1);
  dialogs::reset();
  // The start second itself already belongs to the log-out, not to the countdown.
  uhr(22, 0, 0);
  EXPECT_ANY_THROW(lang::eval("QxMo_IndexLogOut('22:00:00', '23:00:00')"));
  EXPECT_EQ(ende, 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Programm wird nun beendet!");
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("Qxmonitor wird Beendet"), std::string::npos);
  ende = -1;
  dialogs::reset();
  // The end second is still inside the window, so one second later is the first moment without
  // effect.
  uhr(23, 0, 1);
  EXPECT_EQ(lang::eval("QxMo_IndexLogOut('22:00:00', '23:00:00')").asInt(), 0);
  EXPECT_EQ(ende, -1);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

}  // namespace
}  // namespace qx::fibu::befehle::test
