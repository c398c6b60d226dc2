// The closing launcher and the night run's time limit, qxfwin on a copy of
// the demo company: ABSCHLUSS(999) takes up a pending key exchange (the
// flag blanked, the exchange instance, then a closing instance even though
// the company is not flagged for the closing), ABSCHLUSS(998) runs the full
// index only for a flagged company; an instance that does not end within
// the launcher's time limit is stopped and the launcher goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class AbschlussStarter : public OhneBuchungen<FibuProgramm> {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    // The tables all companies share, the company table and the monitor's
    // among them: the index run goes over them too.
    gemeinsameTabellen();
  }
  // The demo company's record: its closing and exchange flags; the other
  // records take part in nothing.
  void firma(const char* abschluss, const char* tausch) {
    table::WorkArea* f = table::useArea(true, "", "R:\\QX5\\QXFIRMA.DBF", "F", false);
    ASSERT_NE(f, nullptr);
    for (f->goTop(); !f->eof(); f->skip(1)) {
      const bool demo = f->get("VERZEICH").text().find("FIRMA1") != std::string::npos;
      f->put("ABSCHLUSS", lang::Value(demo ? abschluss : " "));
      f->put("TAUSCHLAUF", lang::Value(demo ? tausch : " "));
    }
    table::closeAll();
  }
  std::string tauschFlag() {
    table::WorkArea* f = table::useArea(true, "", "R:\\QX5\\QXFIRMA.DBF", "F", true, true);
    std::string t = "?";
    for (f->goTop(); !f->eof(); f->skip(1))
      if (f->get("VERZEICH").text().find("FIRMA1") != std::string::npos) t = f->get("TAUSCHLAUF").text();
    table::closeAll();
    return t;
  }
  // Periods of the register stamped by a closing run.
  int gestempelt() {
    table::WorkArea* i = table::useArea(true, "", "R:\\QX5\\FIRMA1\\QXINFO.DBF", "I", true, true);
    int n = 0;
    for (i->goTop(); !i->eof(); i->skip(1))
      if (i->get("ART").text() == "P0" && i->get("TEXT4").text().find_first_not_of(' ') != std::string::npos) ++n;
    table::closeAll();
    return n;
  }
  int launcher(const std::string& aufruf) {
    return qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13})\n", "/X=" + aufruf);
  }
};

TEST_F(AbschlussStarter, APendingExchangeIsTakenUpAndFollowedByAClosingRun) {
  firma(" ", "J");
  // (without exchange definitions the exchange logs that and ends)
  std::filesystem::remove(dir_ / "QX5/FIRMA1/QXTAUSCH.INI");
  ASSERT_EQ(gestempelt(), 0);
  ASSERT_EQ(launcher("ABSCHLUSS(999)"), 0) << output_;
  EXPECT_EQ(tauschFlag(), " ");
  // the exchange instance ran unattended (logged, no box),
  // then the closing instance stamped the register
  EXPECT_NE(read("QX5/FIRMA1/QXERROR.LOG").find("QXTAUSCH.INI fehlt"), std::string::npos)
      << read("QX5/FIRMA1/QXERROR.LOG") << output_;
  EXPECT_GT(gestempelt(), 0) << output_;
}

TEST_F(AbschlussStarter, NeitherFlagNoInstance) {
  firma(" ", " ");
  std::filesystem::remove(dir_ / "QX5/FIRMA1/QXTAUSCH.INI");
  ASSERT_EQ(launcher("ABSCHLUSS(999)"), 0) << output_;
  EXPECT_EQ(gestempelt(), 0);
  EXPECT_EQ(read("QX5/FIRMA1/QXERROR.LOG").find("QXTAUSCH.INI fehlt"), std::string::npos);
}

TEST_F(AbschlussStarter, TheIndexLauncherLooksAtTheClosingFlagOnly) {
  const auto index = dir_ / "QX5/FIRMA1/QXADR.NTX";
  ASSERT_TRUE(std::filesystem::exists(index));
  struct Fall {
    const char* abschluss;
    const char* tausch;
    bool neu;
  } faelle[] = {{"J", " ", true}, {" ", "J", false}};
  for (const Fall& f : faelle) {
    firma(f.abschluss, f.tausch);
    std::filesystem::remove(index);
    ASSERT_EQ(launcher("ABSCHLUSS(998)"), 0) << output_;
    EXPECT_EQ(std::filesystem::exists(index), f.neu) << f.abschluss << output_;
    // no closing run, and the exchange flag untouched
    EXPECT_EQ(gestempelt(), 0);
    EXPECT_EQ(tauschFlag(), f.tausch);
    if (!std::filesystem::exists(index)) std::filesystem::copy(demoDaten(ohneBuchungen_) + "/FIRMA1/QXADR.NTX", index);
  }
}

// The night run's instance is held at its log file (another program holds
// the file's append lock): the launcher stops it when its limit of three
// seconds has passed, logs that, and ends.
TEST_F(AbschlussStarter, AnInstanceOverItsTimeLimitIsStopped) {
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI",
                      "[NACHTLAUF]\r\nOK=\"J\"\r\nOP=\"J\"\r\nANZEIGE=\"J\"\r\nLOG-DATEI=\"R:\\NL.LOG\"\r\n"
                      "LOG-DATEI-EINTRAG=\"I\"\r\n");
  os::test::writeFile(dir_ / "NL.LOG", "");
  std::error_code ec;
  os::File log = os::File::openNative(dir_ / "NL.LOG", os::Access::ReadWrite, os::Share::Shared,
                                      os::Disposition::OpenAlways, ec);
  ASSERT_TRUE(log.isOpen() && log.lock(os::kShareLockOffset - 1, 1, os::LockKind::Write, false));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(launcher("(nNachtlaufMinuten := 0.05, NachtLauf())"), 0) << output_;
  const auto dauer = std::chrono::steady_clock::now() - start;
  const std::string fehler = read("QX5/FIRMA1/QXERROR.LOG");
  EXPECT_NE(fehler.find("Nachtlauf FIRMA1: Zeitlimit von 3 Sekunden \x81" "berschritten, Instanz beendet."),
            std::string::npos)
      << fehler << output_;
  // the instance was held: it wrote its final status, never its log entry
  EXPECT_EQ(read("NL.LOG"), "");
  EXPECT_NE(read("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI").find("NACHTLAUF FIRMA1"), std::string::npos)
      << read("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI");
  // (well below the instance's own wait for the lock)
  EXPECT_LT(dauer, std::chrono::seconds(60));
}

}  // namespace
}  // namespace qx::fibu::test
