// The print dialog of the printer choice on screen, and a screen dump
// printed into a PDF file through it.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/printers.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;


// Drives the printer dialog with scripted keys and checks both what it shows and what it prints.
// The fixture installs two printers and declares the block bAnsehen, which a script step calls
// while the dialog is open; look() then stores the picture, title, list entries and check result
// in members that the test reads once the dialog has closed. The second test confirms the dialog
// with Enter alone, so a bitmap goes to a PDF file, which is turned back into pixels and measured.
class QtDruckDialog : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dialogs::installHeadless();
    setInstalledPrinters({"PDF", "Buchhaltung"});
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
  }
  void TearDown() override {
    // The block in this scope captures the fixture, so the scope ends before the base class is
    // torn down.
    scope_.reset();
    setInstalledPrinters({"PDF"});
    Installation::TearDown();
  }
  void look() {
    PartRef w = activeWindow();
    // With no window in front image_ stays null, which the test's isNull() assertion catches.
    if (!w) return;
    b->sync();
    image_ = b->grab(w);
    std::string error;
    checked_ = b->screenCheck(*w, (dir() + "/druckdialog_check.png").toStdString(), faults_, error);
    // Qt widgets may be touched only on the GUI thread, so title and list are read there.
    b->runOnQt([&] {
      QWidget* top = b->widget(*w);
      if (!top) return;
      title_ = top->window()->windowTitle().toStdString();
      // Entries are appended, so a second look in one test would list each printer twice.
      for (QListWidget* l : top->window()->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i) items_.push_back(l->item(i)->text().toStdString());
    });
  }
  static QString dir() {
    QString d = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(d);
    return d;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  QImage image_;
  bool checked_ = false;
  std::vector<std::string> faults_, items_;
  std::string title_;
};

TEST_F(QtDruckDialog, TheDialogShowsThePrintersAndTheKeysChoose) {
  // The script is set before SetPrinter because the dialog takes its input from it: look first,
  // then Down from "PDF" to "Buchhaltung", then Enter.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("EVAL(bAnsehen)")}), Value(key::kDown),
                               Value(key::kEnter)}));
  const Value p = lang::eval("SetPrinter(.T., 1, 2, .T., .F., .T.)");
  ASSERT_TRUE(p.isObject());
  EXPECT_EQ(lang::objectGet(p, "devName").text(), "Buchhaltung");
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(dir() + "/druckdialog.png"));
  EXPECT_EQ(title_, "Drucken");
  EXPECT_EQ(items_, (std::vector<std::string>{"PDF", "Buchhaltung"}));
  EXPECT_TRUE(checked_);
  EXPECT_TRUE(faults_.empty()) << (faults_.empty() ? "" : faults_.front());
  // Esc leaves it with no printer.
  driver::script(Value::array({Value(key::kEsc)}));
  EXPECT_TRUE(lang::eval("SetPrinter(.T.)").isNil());
}

TEST_F(QtDruckDialog, AScreenDumpPrintsOnOnePage) {
  write("c/QX5/TEMP/.keep", "");
  const std::filesystem::path ordner = native("c/DRUCK");
  std::filesystem::create_directories(ordner);
  setenv("QX_PRINT_DIR", ordner.c_str(), 1);
  // A dump of 400 x 300 pixels, all dark grey.
  auto bild = newOf<Bitmap>("GuiBitmap");
  // The grey value 0x40 is 64, well under the limit of 100 that the pixel checks below use for
  // dark.
  bild->bytes = test::bmpDatei(400, 300, 0x40);
  bild->info = imageInfo(bild->bytes);
  lang::PrivateScope scope;
  lang::declarePrivate("oBild", Value(lang::ObjectRef(bild)));
  driver::script(Value::array({Value(key::kEnter)}));
  EXPECT_TRUE(lang::eval("PrintWindow(oBild)").logical());
  unsetenv("QX_PRINT_DIR");
  std::vector<std::filesystem::path> pdfs;
  for (const auto& e : std::filesystem::directory_iterator(ordner)) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  // One page; at 10 dots an inch (poppler's tools read the file) the
  // picture spans the printable width from 25 mm to 175 mm below the top.
  const std::string info = "pdfinfo '" + pdfs[0].string() + "' | grep -q '^Pages: *1$'";
  // The shell returns the status of grep, the last command in the pipe: 0 only if the page count
  // is exactly 1.
  EXPECT_EQ(std::system(info.c_str()), 0);
  const std::string ppm = native("c/seite");
  ASSERT_EQ(std::system(("pdftoppm -r 10 -singlefile '" + pdfs[0].string() + "' '" + ppm + "'").c_str()), 0);
  const QImage seite(QString::fromStdString(ppm + ".ppm"));
  ASSERT_FALSE(seite.isNull());
  // Millimetres become pixels at 10 per inch: (105, 100) is pixel (41, 39). The picture's 150 mm
  // height at 4:3 makes it 200 mm wide, so x = 10 and x = 200 lie just inside its edges.
  auto grau = [&](double xMm, double yMm) { return qGray(seite.pixel(int(xMm / 25.4 * 10), int(yMm / 25.4 * 10))); };
  EXPECT_LT(grau(105, 100), 100) << "inside the picture";
  EXPECT_LT(grau(10, 30), 100);
  EXPECT_LT(grau(200, 170), 100);
  EXPECT_GT(grau(105, 15), 200) << "above it";
  EXPECT_GT(grau(105, 190), 200) << "below it";
  EXPECT_FALSE(std::filesystem::exists(native("c/QX5/TEMP") + "/QXDUMP" + std::to_string(lang::threadId()) + ".BMP"))
      << "the picture's file is removed after the print";
}

}  // namespace
}  // namespace qx::gui::qt
