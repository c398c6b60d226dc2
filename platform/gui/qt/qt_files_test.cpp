// Printing under Qt: a rich-text document and a drawing become PDF files
// through Qt's printer; a scripted run answers the file dialog through the
// driver even where Qt's dialog exists.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/content.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Shared set-up for the print tests. The list behind takePrintedJobs() outlives a single test, so
// it is emptied at both ends; a job left in it would spoil the count of 1 expected after the
// rich-text print.
class QtFiles : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NE(QtBackend::instance(), nullptr);
    // The scripted-run test needs this: with no system dialog installed, an answer from the driver
    // would not show that the driver goes first.
    ASSERT_NE(systemDialogs(), nullptr);
    takePrintedJobs();
  }
  void TearDown() override {
    takePrintedJobs();
    GuiTest::TearDown();
  }
  std::string windows(const std::string& native) const { return os::toWindowsPath(native).path; }
  // The ASSERT leaves only this helper, not the calling test, so the caller's later checks still
  // run. It also keeps the header comparison away from an empty or missing file.
  static void expectPdf(const std::string& nativePath) {
    const std::string bytes = os::test::readFile(nativePath);
    ASSERT_GT(bytes.size(), 100u) << nativePath;
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  }
  lang::PrivateScope scope;
  os::test::TempDir dir;
};

TEST_F(QtFiles, ARichTextFieldPrintsItsDocumentAsPdf) {
  auto dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(400, 300));
  dlg->create();
  lang::declarePrivate("oDlg", dlg->self());
  lang::declarePrivate("cFile", Value(windows(dir / "brief.pdf")));
  lang::evalCommand("oRich := GuiRichText():new(oDlg:drawingArea, , {0, 0}, {300, 200}):create()");
  auto rt = std::dynamic_pointer_cast<RichText>(partOf(lang::evalCommand("oRich")));
  ASSERT_TRUE(rt);
  rt->setText("Rechnung Nr. 4711");
  EXPECT_TRUE(lang::evalCommand("oRich:Print(cFile)").logical());
  expectPdf(dir / "brief.pdf");
  EXPECT_EQ(takePrintedJobs().size(), 1u);
}

TEST_F(QtFiles, RecordedDrawingPrintsAsPdfInTheNamedFolder) {
  const char* old = std::getenv("QX_PRINT_DIR");
  // The value is copied because setenv may invalidate the string getenv returned; afterwards `old`
  // serves only to tell whether the variable was set.
  const std::string alt = old ? old : "";
  setenv("QX_PRINT_DIR", windows(dir.path()).c_str(), 1);
  PrintJob job;
  job.title = "Zeichnung";
  job.ops.push_back(DrawOp{"box", {100, 100, 1000, 500}, "", 2, 3, 0});
  job.ops.push_back(DrawOp{"string", {200, 2800}, "Kontoauszug", 1, 0, 0});
  const PrintResult res = printJob(job);
  // Put back before the first ASSERT, which would leave the function on failure and let later
  // tests print into this test's folder.
  if (old) setenv("QX_PRINT_DIR", alt.c_str(), 1);
  else unsetenv("QX_PRINT_DIR");
  ASSERT_TRUE(res.ok) << res.error;
  EXPECT_EQ(res.path, windows(dir.path()) + "\\Zeichnung-1.pdf");
  expectPdf(dir / "Zeichnung-1.pdf");
}

// Qt opens the print file by its name: a link laid there after the file
// was made is not followed (the file it points to stays as it was).
TEST_F(QtFiles, APrintFileReplacedByALinkIsNotPrintedThrough) {
  const std::string druck = os::newPrintFile(windows(dir.path()), "Zeichnung");
  ASSERT_FALSE(druck.empty());
  os::test::writeFile(dir / "KONTEN.DBF", "konten");
  const std::string native = os::toNativePath(druck).path;
  // The name has to be free first, since create_symlink fails on an existing path.
  std::filesystem::remove(native);
  std::filesystem::create_symlink(dir / "KONTEN.DBF", native);
  PrintJob job;
  job.title = "Zeichnung";
  job.ops.push_back(DrawOp{"box", {100, 100, 1000, 500}, "", 2, 3, 0});
  // The claimed name is handed in, so the job goes to the path where the link now lies instead of
  // getting a new name.
  const PrintResult res = printJob(job, druck);
  EXPECT_FALSE(res.ok);
  EXPECT_NE(res.error.find(native), std::string::npos) << res.error;
  EXPECT_EQ(os::test::readFile(dir / "KONTEN.DBF"), "konten");
}

TEST_F(QtFiles, AScriptedRunAnswersTheFileDialogThroughTheDriver) {
  // The script must be in place before runFileDialog: Qt's dialog would sit in exec() waiting for
  // a user.
  driver::script(Value::array({Value::array({Value("FILE"), Value("C:\\TMP\\X.RTF")})}));
  FileDialogRequest r;
  r.title = "Open";
  EXPECT_EQ(runFileDialog(r), std::optional<std::string>("C:\\TMP\\X.RTF"));
}

}  // namespace
}  // namespace qx::gui::qt
