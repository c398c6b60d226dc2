// The main window of the accounting program rendered by the Qt backend
// (offscreen in the test command, and on a virtual X server): its menu bar
// built from the demo company's QXWAHL.INI shows every submenu, and the
// pictures of the window and of the menu bar stay in build/screenshots/.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <filesystem>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/registry.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/shell/shell.h"

namespace qx::shell {
namespace {

using lang::Value;

QString pngDir() {
  QString d = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
  QDir().mkpath(d);
  return d;
}

int ink(const QImage& img, QRgb background) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != background) ++n;
  return n;
}

TEST(QxHauptQt, MainWindowShowsTheMenuBarOfTheCompany) {
  auto* b = gui::qt::QtBackend::instance();
  ASSERT_NE(b, nullptr);
  os::test::TempDir t;
  std::filesystem::create_directories(t / "QX5");
  std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1", t / "QX5/FIRMA1",
                        std::filesystem::copy_options::recursive);
  os::test::EnvGuard env;
  env.set("QX_DRIVE_R", t.path());
  test::PublicsKept kept({"cQXLaufwerk", "cQXVerzeichniss", "cQXTemp", "cQXFirma", "cQXExeLaufwerk",
                          "cQXExeVerzeichniss", "CP_START", "cp_sbnr", "cp_sbname", "CP_SBGruppe"});
  setPublic("cQXLaufwerk", Value("R:"));
  setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
  setPublic("cQXTemp", Value("R:\\TEMP\\"));
  setPublic("cQXFirma", Value("FIRMA1"));
  setPublic("cQXExeLaufwerk", Value("R:"));
  setPublic("cQXExeVerzeichniss", Value("\\QX5\\"));
  setPublic("CP_START", Value(""));
  setPublic("cp_sbnr", Value("001"));
  setPublic("cp_sbname", Value("Demo-Buchhalter"));
  setPublic("CP_SBGruppe", Value("A"));

  const Value haupt = QXHAUPT();
  auto window = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  ASSERT_NE(window, nullptr);
  // The window goes on every way out of the test: the backend ends only
  // when no window is left open.
  struct Closer {
    std::shared_ptr<gui::Dialog> w;
    ~Closer() {
      if (w && w->status() == 1) w->destroy();
    }
  } closer{window};
  // As in the program, the window is on the screen before it gets its menu
  // bar (the login runs in between).
  b->sync();
  lang::ArgList barArgs{haupt};
  Value bar = lang::objectCall(lang::callFunction("GuiMenuBar"), "new", barArgs.args());
  lang::ArgList none{};
  lang::objectCall(bar, "create", none.args());
  CreateMenuSystem(bar);
  b->sync();

  QStringList titles;
  QImage barImage, windowImage;
  // The peers are made on the Qt thread in the order they were asked for;
  // the menu bar's submenus may come a little after the sync under load, so
  // the test looks again for a while (at most five seconds).
  for (int tries = 0; tries < 100 && titles.size() < 8; ++tries) {
    if (tries) QThread::msleep(50);
    titles.clear();
    b->sync();
    b->runOnQt([&] {
      QWidget* w = b->widget(*window);
      if (!w) return;
      QMenuBar* menuBar = w->window()->findChild<QMenuBar*>();
      if (!menuBar) return;
      for (QAction* a : menuBar->actions()) titles << a->text();
      barImage = menuBar->grab().toImage();
      windowImage = w->window()->grab().toImage();
    });
  }
  ASSERT_EQ(titles.size(), 8) << titles.join("|").toStdString();
  EXPECT_TRUE(titles[0].contains("Buchen")) << titles.join("|").toStdString();
  EXPECT_TRUE(titles[7].contains("ystem")) << titles.join("|").toStdString();
  ASSERT_FALSE(barImage.isNull());
  EXPECT_GT(barImage.height(), 10);
  EXPECT_GT(ink(barImage, barImage.pixel(barImage.width() - 1, barImage.height() / 2)), 100);
  EXPECT_TRUE(barImage.save(pngDir() + "/qxfwin_menubar.png"));
  EXPECT_TRUE(windowImage.save(pngDir() + "/qxfwin_main.png"));
}

}  // namespace
}  // namespace qx::shell
