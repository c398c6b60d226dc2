// The process entry of the Qt backend: QApplication on the first thread,
// the program on a second one.
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/gui/keyboard.h"
#include "platform/gui/qt/qt_app.h"
#include "platform/gui/startup.h"
#include "platform/lang/thread.h"
#include "platform/os/pages.h"
#include "platform/os/system.h"

namespace qx::gui::qt {

namespace {
// An end of the process asked for by an application thread (QUIT): the
// code, and whether one was asked.  Kept beyond the loop's frame, since a
// thread may still read them while the loop goes.
std::atomic<bool> endAsked{false};
std::atomic<int> endCode{0};
}  // namespace

namespace {
// After the loop, the process may end without the application's teardown
// when that teardown would leave nothing behind and the end would cut the
// program's threads anyway: other runtime threads still run (a monitor
// task), so lang::exitProcess would end it at once, no static object
// destroyed; and Qt holds nothing it would hand on as it goes (under X11 a
// clipboard or selection this process owns is handed to the clipboard
// manager when the application goes).  Qt writes no other file or setting
// then: a file dialog writes its settings when it closes, before the loop
// can end.
bool endsAtOnce() {
  if (lang::runningThreads().empty()) return false;
  const QClipboard* c = QGuiApplication::clipboard();
  return !c || (!c->ownsClipboard() && !c->ownsSelection());
}
}  // namespace

int runQtApp(int argc, char** argv, const std::function<int()>& program, AfterLoop end) {
  static int qargc = 1;
  static char* qargv[] = {argc > 0 ? argv[0] : const_cast<char*>("qx"), nullptr};
  int rc = 0;
  {
    QApplication app(qargc, qargv);
    // Qt takes the system's locale for every category (setlocale(LC_ALL,
    // "")); the program's numbers are read and written by the C library
    // with the point as decimal sign (program text, fields, STR, VAL), so
    // under a German locale 1.5 would be read as 1.  The number category
    // goes back to "C" before any other thread of the program runs; Qt's
    // own texts keep their locale (QLocale does not use the C one).
    std::setlocale(LC_NUMERIC, "C");
    app.setQuitOnLastWindowClosed(false);
    auto* backend = new QtBackend;  // kept: parts may outlive the loop
    setBackend(backend);
    installWindowSystemKeyboard();
    // QUIT in an application thread: the loop ends here, and the process
    // after it on this thread, never on the asking one (Qt's objects,
    // its timers among them, must go on the thread they live on).
    setProcessEndHook([](int code) {
      QCoreApplication* a = QCoreApplication::instance();
      if (!a || QThread::currentThread() == a->thread()) return false;
      // exit, not quit: quit first asks every window to close, and ours
      // leave a close request to the program, so with a window still open
      // (an error ends the program inside a form) the loop would never end.
      if (!endAsked.exchange(true)) {
        endCode = code;
        QMetaObject::invokeMethod(a, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      }
      return true;
    });
    // The font database (fontconfig's list of every installed face) and
    // the widgets' font are set up on this thread while the program opens
    // its company, before its first window asks for font metrics: the two
    // would otherwise follow each other.  The database is one for all
    // threads and guarded by Qt; only the first to ask builds it.  The
    // cells of the two fonts a first window measures before any other (the
    // text window's "10.Fixedsys" and the default "8.Helv") are measured
    // right after, so that window finds them kept instead of waiting here
    // while their faces are loaded.
    QMetaObject::invokeMethod(
        &app,
        [backend] {
          (void)QFontDatabase::families();
          (void)QFontMetrics(QApplication::font()).height();
          (void)backend->metrics("10.Fixedsys");
          (void)backend->metrics("8.Helv");
        },
        Qt::QueuedConnection);
    // The image format plugins are loaded on a side thread meanwhile: the
    // first menu bar asks the style for its icons, and Qt then loads every
    // plugin of the folder to find the one that reads them; after the login
    // that would stand between the clerk and the main window.  The plugins'
    // loader is one for all threads and guarded by Qt (a picture read
    // before it is done waits for it).  Joined before the application goes.
    os::SideThread imagePlugins;
    imagePlugins.start([] { (void)QImageReader::supportedImageFormats(); });
    // The program's thread begins on another processor than this one,
    // which goes on with the font database at once.
    os::SideThread programThread;
    if (!programThread.start([&] {
          // The company's open and the login allocate about a megabyte.
          os::reserveThreadHeap(std::size_t{5} << 18);
          const int result = program();
          rc = result;
          QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        })) {
      imagePlugins.join();
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "the program's thread cannot be started");
    }
    app.exec();
    // From here on no other thread touches Qt's fonts or drawing.
    backend->loopEnded();
    setProcessEndHook(nullptr);
    // A thread that asked for the end waits for good: it is left behind.
    if (endAsked)
      programThread.detach();
    else
      programThread.join();
    if (end == AfterLoop::EndProcess && endsAtOnce()) {
      // The program's thread has done its end work (its tables closed);
      // the process ends here as lang::exitProcess would end it after the
      // application's teardown, which leaves nothing behind.
      lang::runProcessEndWork();
      std::fflush(nullptr);
      std::_Exit(endAsked ? endCode.load() : rc);
    }
    imagePlugins.join();
    // Commands still queued are dropped with the application.
    setKeyboardSource(nullptr);
    setBackend(nullptr);
  }
  if (endAsked) lang::exitProcess(endCode);
  return rc;
}

}  // namespace qx::gui::qt

extern "C" __attribute__((visibility("default"))) int qxGuiQtRun(int argc, char** argv,
                                                                  qx::gui::ProgramMain programMain) {
  return qx::gui::qt::runQtApp(argc, argv, [&] { return programMain(argc, argv); },
                               qx::gui::qt::AfterLoop::EndProcess);
}
