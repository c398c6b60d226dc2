// The main window of the accounting program rendered by the Qt backend
// (offscreen in the test command, and on a virtual X server): its menu bar
// built from the demo company's QXWAHL.INI shows every submenu, and the
// pictures of the window and of the menu bar stay in build/screenshots/.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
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

// The demo company copied to a temp folder as drive R: (the current folder
// too, so the error log lands there), with the publics a start sets; all is
// put back when it goes.
struct DemoCompany {
  os::test::TempDir t;
  os::test::EnvGuard env;
  test::PublicsKept kept{{"cQXLaufwerk", "cQXVerzeichniss", "cQXTemp", "cQXFirma", "cQXExeLaufwerk",
                          "cQXExeVerzeichniss", "CP_START", "cp_sbnr", "cp_sbname", "CP_SBGruppe", "oQXHaupt"}};
  std::string folder = os::currentDirectory();

  DemoCompany() {
    std::filesystem::create_directories(t / "QX5");
    std::filesystem::create_directories(t / "TEMP");
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1", t / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
    env.set("QX_DRIVE_R", t.path());
    std::error_code ec;
    os::setCurrentDirectory("R:\\", ec);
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
  }
  ~DemoCompany() {
    std::error_code ec;
    os::setCurrentDirectory(folder, ec);
  }
  std::filesystem::path path(const std::string& rel) const { return t / rel; }

  // A red 40 x 20 picture as the installation's logo in QXMENU.INI, shown
  // at {20, 200} in a box of 200 x 50.
  void addLogo() {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    ASSERT_TRUE(logo.save(QString::fromStdString(path("LOGO.PNG").string()), "PNG"));
    const std::filesystem::path menu = path("QX5/FIRMA1/QXMENU.INI");
    std::stringstream all;
    all << std::ifstream(menu).rdbuf();
    std::string text = all.str();
    const std::size_t at = text.find("\n[PARAMETER]");
    ASSERT_NE(at, std::string::npos);
    text.insert(text.find('\n', at + 1) + 1, "LOGO=\"R:\\LOGO.PNG\"\r\nLogopos={20, 200}\r\nLogosize={200, 50}\r\n");
    std::ofstream(menu, std::ios::binary | std::ios::trunc) << text;
  }
};

// The window goes on every way out of a test: the backend ends only when no
// window is left open.
struct Closer {
  std::shared_ptr<gui::Dialog> w;
  ~Closer() {
    if (w && w->status() == 1) w->destroy();
  }
};

TEST(QxHauptQt, MainWindowShowsTheMenuBarOfTheCompany) {
  auto* b = gui::qt::QtBackend::instance();
  ASSERT_NE(b, nullptr);
  DemoCompany demo;

  const Value haupt = QXHAUPT();
  auto window = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  ASSERT_NE(window, nullptr);
  Closer closer{window};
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
  for (int tries = 0; tries < 100 && titles.size() < 10; ++tries) {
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
  ASSERT_EQ(titles.size(), 10) << titles.join("|").toStdString();
  EXPECT_TRUE(titles[0].contains("Buchen")) << titles.join("|").toStdString();
  EXPECT_TRUE(titles[8].contains("ystem")) << titles.join("|").toStdString();
  EXPECT_TRUE(titles[9].contains("tammdaten")) << titles.join("|").toStdString();
  ASSERT_FALSE(barImage.isNull());
  EXPECT_GT(barImage.height(), 10);
  EXPECT_GT(ink(barImage, barImage.pixel(barImage.width() - 1, barImage.height() / 2)), 100);
  EXPECT_TRUE(barImage.save(pngDir() + "/qxfwin_menubar.png"));
  EXPECT_TRUE(windowImage.save(pngDir() + "/qxfwin_main.png"));
}

// The menu bar is reached by the keyboard as a clerk knows it: the marked
// letters of the titles are underlined mnemonics, Alt plus one opens its
// menu, F10 opens the first, Esc closes it again; keys that are no mnemonic
// stay the model's.
TEST(QxHauptQt, MenuBarByKeyboard) {
  auto* b = gui::qt::QtBackend::instance();
  ASSERT_NE(b, nullptr);
  DemoCompany demo;
  const Value haupt = QXHAUPT();
  auto window = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  ASSERT_NE(window, nullptr);
  Closer closer{window};
  lang::ArgList barArgs{haupt};
  Value bar = lang::objectCall(lang::callFunction("GuiMenuBar"), "new", barArgs.args());
  lang::ArgList none{};
  lang::objectCall(bar, "create", none.args());
  CreateMenuSystem(bar);
  QStringList titles;
  for (int tries = 0; tries < 100 && titles.size() < 10; ++tries) {
    if (tries) QThread::msleep(50);
    titles.clear();
    b->sync();
    b->runOnQt([&] {
      QWidget* w = b->widget(*window);
      QMenuBar* menuBar = w ? w->window()->findChild<QMenuBar*>() : nullptr;
      if (menuBar)
        for (QAction* a : menuBar->actions()) titles << a->text();
    });
  }
  ASSERT_EQ(titles.size(), 10) << titles.join("|").toStdString();
  EXPECT_EQ(titles[0], QString("&Buchen"));
  EXPECT_EQ(titles[2], QString("Ver&arbeitung"));
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* opened;  // the title of the menu that opens, "" for none
  } cases[] = {{Qt::Key_A, Qt::AltModifier, "Ver&arbeitung"},
               {Qt::Key_V, Qt::AltModifier, "&Verwaltung"},
               {Qt::Key_F10, Qt::NoModifier, "&Buchen"},
               {Qt::Key_Q, Qt::AltModifier, ""}};
  for (const Case& c : cases) {
    QString opened, item;
    b->runOnQt([&] {
      QWidget* w = b->widget(*window);
      ASSERT_NE(w, nullptr);
      w->window()->activateWindow();
      QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w->window();
      QTest::keyClick(to, static_cast<Qt::Key>(c.key), c.mods);
      if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        opened = m->title();
        if (!m->actions().isEmpty()) item = m->actions().first()->text();
        // Esc closes the menu, a second Esc leaves the bar.
        QTest::keyClick(m, Qt::Key_Escape);
        if (QMenuBar* menuBar = w->window()->findChild<QMenuBar*>()) QTest::keyClick(menuBar, Qt::Key_Escape);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
      }
    });
    EXPECT_EQ(opened.toStdString(), c.opened) << c.key;
    if (*c.opened) {
      EXPECT_TRUE(item.contains(QChar(0x26))) << item.toStdString();
    }
  }
}

// Mean difference per colour channel of two images of one size.
double meanDiff(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * std::max(1, a.width() * a.height()));
}

// The hardcopy writes the main window's picture as a JPEG of the capture
// rectangle of its class (QXHAUPT: the window's width less one, its height),
// and the client area in it is what the screen shows, at its place inside
// the frame.
TEST(QxHauptQt, HardcopyWritesTheWindowAsJpeg) {
  auto* b = gui::qt::QtBackend::instance();
  ASSERT_NE(b, nullptr);
  DemoCompany demo;
  demo.addLogo();  // some ink in the window
  const Value haupt = QXHAUPT();
  auto window = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  ASSERT_NE(window, nullptr);
  Closer closer{window};
  setPublic("oQXHaupt", haupt);
  b->sync();
  QImage client;
  b->runOnQt([&] {
    if (QWidget* w = b->widget(*window)) client = w->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  });
  ASSERT_FALSE(client.isNull());
  ASSERT_GT(ink(client, client.pixel(client.width() - 1, client.height() - 1)), 4000);  // the logo

  EXPECT_EQ(qxhardc("N"), 0);
  const std::filesystem::path jpg = demo.path("TEMP/QXHARDCOPY.JPG");
  ASSERT_TRUE(std::filesystem::exists(jpg));
  // The desktop's picture, taken by Print Screen and turned into a JPEG:
  // the desktop's size, and the window shows in it.
  {
    QImageReader desk(QString::fromStdString(demo.path("TEMP/QXHARDCOPYDESKTOP.JPG").string()));
    EXPECT_EQ(desk.format(), QByteArray("jpeg"));
    int dw = 0, dh = 0;
    b->desktopSize(dw, dh);
    EXPECT_EQ(desk.size(), QSize(dw, dh));
    EXPECT_TRUE(std::filesystem::exists(demo.path("TEMP/QXHARDCOPYDESKTOP.BMP")));
  }
  QImageReader reader(QString::fromStdString(jpg.string()));
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  const QImage pic = reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(pic.isNull());
  const gui::Rect r = window->rect();
  const CaptureRect cap = captureRect(window->className(), r.w, r.h);
  EXPECT_EQ(cap.w, r.w - 1);
  EXPECT_EQ(pic.width(), cap.w);
  EXPECT_EQ(pic.height(), cap.h);
  // The client area (the Qt window) sits below the title and inside the
  // left frame; the capture starts 5 pixels left of the window and ends 6
  // pixels below its bottom edge.
  const gui::FrameMetrics f = window->frame();
  const int menuH = client.height() - (r.h - f.top - f.bottom);
  const int atX = f.left - cap.x, atY = (r.h - (cap.y + cap.h)) + f.top - menuH;
  const int w = std::min(client.width(), pic.width() - atX), h = std::min(client.height(), pic.height() - atY);
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  const QImage shown = client.copy(0, 0, w, h), saved = pic.copy(atX, atY, w, h);
  EXPECT_LT(meanDiff(shown, saved), 6.0);
  // One row lower the pictures no longer match: the place is checked.
  EXPECT_GT(meanDiff(shown, pic.copy(atX, atY + 12, w, h)), meanDiff(shown, saved) + 2.0);
  EXPECT_TRUE(pic.save(pngDir() + "/qxfwin_hardcopy.png"));

  // The print shows that picture on the page, in the print folder, and
  // tells the clerk the file in German.
  const gui::PrintJob job = hardcopyJob(window, "", "R:\\TEMP\\QXHARDCOPY.JPG");
  ASSERT_FALSE(job.ops.empty());
  EXPECT_TRUE(std::any_of(job.ops.begin(), job.ops.end(), [](const gui::DrawOp& op) {
    return op.kind == "bitmap" && op.text == "R:\\TEMP\\QXHARDCOPY.JPG";
  }));
  std::filesystem::create_directories(demo.path("DRUCK"));
  demo.env.set("QX_PRINT_DIR", "R:\\DRUCK");
  // Asking for the name makes the file: the print goes to the name given once.
  const auto datei = hardcopyPrintFile();
  EXPECT_EQ(datei, "R:\\DRUCK\\QXHARDCOPY-1.pdf");
  const gui::PrintResult printed = gui::printJob(job, datei);
  ASSERT_TRUE(printed.ok) << printed.error;
  EXPECT_TRUE(std::filesystem::exists(demo.path("DRUCK/QXHARDCOPY-1.pdf")));
  EXPECT_EQ(hardcopyPrintFile(), "R:\\DRUCK\\QXHARDCOPY-2.pdf");
  std::filesystem::copy_file(demo.path("DRUCK/QXHARDCOPY-1.pdf"), (pngDir() + "/qxfwin_hardcopy.pdf").toStdString(),
                             std::filesystem::copy_options::overwrite_existing);
  demo.env.unset("QX_PRINT_DIR");
  EXPECT_EQ(hardcopyPrintFile(), "R:\\TEMP\\QXHARDCOPY-1.pdf");
}

// A LOGO file in QXMENU.INI is shown in its static at Logopos with
// Logosize, keeping the picture's proportions: the 40 x 20 picture in the
// 200 x 50 box fills the middle 100 x 50 and leaves the sides empty.
TEST(QxHauptQt, LogoFileIsShownInItsProportions) {
  auto* b = gui::qt::QtBackend::instance();
  ASSERT_NE(b, nullptr);
  DemoCompany demo;
  demo.addLogo();

  const Value haupt = QXHAUPT();
  auto window = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  ASSERT_NE(window, nullptr);
  Closer closer{window};
  gui::PartRef stat;
  for (const gui::PartRef& c : window->drawingArea()->childList())
    if (c->rubric() == "oStaticBMP") stat = c;
  ASSERT_NE(stat, nullptr);
  EXPECT_EQ(stat->rect().w, 200);
  EXPECT_EQ(stat->rect().h, 50);
  b->sync();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(b->rectInWindow(stat, x, y, w, h));
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 50);
  const QImage img = b->grab(stat).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(img.isNull());
  const QRgb red = qRgb(200, 0, 0);
  auto isRed = [&](int px, int py) {
    const QRgb p = img.pixel(x + px, y + py);
    return std::abs(qRed(p) - qRed(red)) < 20 && qGreen(p) < 30 && qBlue(p) < 30;
  };
  struct Case {
    int px, py;
    bool red;
  } cases[] = {{100, 25, true}, {55, 5, true}, {145, 45, true}, {10, 25, false}, {190, 25, false}};
  for (const Case& c : cases) EXPECT_EQ(isRed(c.px, c.py), c.red) << c.px << "," << c.py;
  EXPECT_TRUE(img.save(pngDir() + "/qxfwin_logo.png"));
}

}  // namespace
}  // namespace qx::shell
