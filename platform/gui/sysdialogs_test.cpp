// The file dialog answered by the scripted driver, and print jobs: recorded
// always, written only by a backend with a printer, failing without one.
#include "platform/gui/sysdialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx::gui {
namespace {

using lang::Value;

Value fileStep(const char* path = nullptr) {
  return path ? Value::array({Value("FILE"), Value(path)}) : Value::array({Value("FILE")});
}

// A printer that writes a small file per job (or fails), remembering the
// native paths it was given.
class FakePrinter : public SystemDialogs {
 public:
  std::optional<std::string> fileDialog(const FileDialogRequest& r) override {
    asked.push_back(r);
    return answer;
  }
  bool printPdf(const PrintJob& job, const std::string& nativePath, std::string& error) override {
    paths.push_back(nativePath);
    if (fail) {
      error = "out of paper";
      return false;
    }
    os::test::writeFile(nativePath, "%PDF " + job.title);
    return true;
  }
  std::vector<FileDialogRequest> asked;
  std::optional<std::string> answer;
  std::vector<std::string> paths;
  bool fail = false;
};

class SystemDialogsTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    takePrintedJobs();
  }
  void TearDown() override {
    setSystemDialogs(nullptr);
    setUserPresent(false);
    if (oldPrintDir) setenv("QX_PRINT_DIR", oldPrintDir->c_str(), 1);
    else unsetenv("QX_PRINT_DIR");
    takePrintedJobs();
    GuiTest::TearDown();
  }
  void printFolder(const std::string& windowsPath) {
    if (const char* v = std::getenv("QX_PRINT_DIR")) oldPrintDir = v;
    setenv("QX_PRINT_DIR", windowsPath.c_str(), 1);
  }
  std::optional<std::string> oldPrintDir;
};

TEST_F(SystemDialogsTest, TheFileStepAnswersOrCancelsTheOpenDialog) {
  FileDialogRequest r;
  r.title = "Open";
  driver::script(Value::array({fileStep("K:\\QX5\\BRIEF.RTF")}));
  EXPECT_EQ(runFileDialog(r), std::optional<std::string>("K:\\QX5\\BRIEF.RTF"));
  EXPECT_FALSE(fileDialogOpen());
  r.open = false;
  driver::script(Value::array({fileStep()}));
  EXPECT_EQ(runFileDialog(r), std::nullopt);
  EXPECT_EQ(driver::stepsLeft(), 0);
  const std::vector<std::string> shown = takeShownLog();
  EXPECT_EQ(shown, (std::vector<std::string>{"File open: Open", "File save as: Open"}));
}

// The thread is blocked in the dialog: what reaches its queue meanwhile is
// there afterwards, in order, and not dispatched by the dialog.
TEST_F(SystemDialogsTest, EventsArrivingWhileTheDialogWaitsStayQueued) {
  GuiThread& t = GuiThread::current();
  t.post(Event{ev::kKeyboard, Value(65), {}, nullptr});
  t.post(Event{ev::kKeyboard, Value(66), {}, nullptr});
  driver::script(Value::array({fileStep("C:\\A.TXT")}));
  EXPECT_EQ(runFileDialog({}), std::optional<std::string>("C:\\A.TXT"));
  ASSERT_EQ(t.pending(), 2u);
  EXPECT_EQ(t.fetch(1).mp1.asInt(), 65);
  EXPECT_EQ(t.fetch(1).mp1.asInt(), 66);
}

TEST_F(SystemDialogsTest, ADialogNobodyAnswersFailsAndClosesAndAStrayFileStepIsAnError) {
  setIdleGraceMs(20);
  try {
    runFileDialog({});
    FAIL() << "the dialog returned";
  } catch (const lang::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GUI waits for input");
  }
  EXPECT_FALSE(fileDialogOpen());
  EXPECT_FALSE(answerFileDialog(std::string("C:\\X")));
  EXPECT_THROW(driver::runStep(fileStep("C:\\X")), lang::RuntimeError);
}

// With a person at the screen the backend's own dialog runs; scripted runs
// keep to the model's dialog even where the backend has one.
TEST_F(SystemDialogsTest, TheBackendDialogRunsOnlyForAPersonAtTheScreen) {
  FakePrinter fake;
  fake.answer = "D:\\KUNDEN.TXT";
  setSystemDialogs(&fake);
  FileDialogRequest r;
  r.title = "Save As";
  r.open = false;
  r.fileName = "ALT.TXT";
  driver::script(Value::array({fileStep("C:\\SKRIPT.TXT")}));
  EXPECT_EQ(runFileDialog(r), std::optional<std::string>("C:\\SKRIPT.TXT"));
  EXPECT_TRUE(fake.asked.empty());
  setUserPresent(true);
  EXPECT_EQ(runFileDialog(r), std::optional<std::string>("D:\\KUNDEN.TXT"));
  ASSERT_EQ(fake.asked.size(), 1u);
  EXPECT_FALSE(fake.asked[0].open);
  EXPECT_EQ(fake.asked[0].fileName, "ALT.TXT");
}

TEST_F(SystemDialogsTest, WithoutAPrinterAJobIsRecordedAndReportedAsNotPrinted) {
  PrintJob job;
  job.title = "Brief";
  job.ops.push_back(DrawOp{"line", {0, 0, 100, 100}, "", 7, 0, 0});
  const PrintResult res = printJob(job);
  EXPECT_FALSE(res.ok);
  EXPECT_TRUE(res.path.empty());
  EXPECT_NE(res.error.find("kein Drucker"), std::string::npos);
  const std::vector<PrintJob> jobs = takePrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "Brief");
  EXPECT_EQ(jobs[0].ops.size(), 1u);
}

// New files in the print folder never overwrite an earlier print; a title
// that is no file name is made one; a failing printer leaves no path.
TEST_F(SystemDialogsTest, PrintFilesGoToThePrintFolderUnderNewNames) {
  os::test::TempDir dir;
  const std::string folder = os::toWindowsPath(dir.path()).path;
  printFolder(folder);
  FakePrinter fake;
  setSystemDialogs(&fake);
  PrintJob job;
  job.title = "Mahnung 1/2: Kunde?";
  const PrintResult a = printJob(job);
  const PrintResult b = printJob(job);
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(a.path, folder + "\\Mahnung 1_2_ Kunde_-1.pdf");
  EXPECT_EQ(b.path, folder + "\\Mahnung 1_2_ Kunde_-2.pdf");
  EXPECT_EQ(os::test::readFile(dir / "Mahnung 1_2_ Kunde_-1.pdf"), "%PDF Mahnung 1/2: Kunde?");
  const PrintResult given = printJob(job, folder + "\\GENAU.PDF");
  EXPECT_EQ(fake.paths.back(), dir / "GENAU.PDF");
  EXPECT_TRUE(given.ok);
  fake.fail = true;
  const PrintResult c = printJob(job);
  EXPECT_FALSE(c.ok);
  EXPECT_TRUE(c.path.empty());
  EXPECT_EQ(c.error, "out of paper");
  EXPECT_EQ(takePrintedJobs().size(), 4u);
}

}  // namespace
}  // namespace qx::gui
