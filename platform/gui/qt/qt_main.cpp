// The process entry of the Qt backend: QApplication on the first thread,
// the program on a second one.
#include <QApplication>
#include <QMetaObject>
#include <thread>

#include "platform/gui/qt/qt_app.h"
#include "platform/gui/startup.h"

namespace qx::gui::qt {

int runQtApp(int argc, char** argv, const std::function<int()>& program) {
  static int qargc = 1;
  static char* qargv[] = {argc > 0 ? argv[0] : const_cast<char*>("qx"), nullptr};
  QApplication app(qargc, qargv);
  app.setQuitOnLastWindowClosed(false);
  auto* backend = new QtBackend;  // kept: parts may outlive the loop
  setBackend(backend);
  int rc = 0;
  std::thread programThread([&] {
    rc = program();
    QMetaObject::invokeMethod(&app, [] { QApplication::quit(); }, Qt::QueuedConnection);
  });
  app.exec();
  programThread.join();
  // Commands still queued are dropped with the application.
  setBackend(nullptr);
  return rc;
}

}  // namespace qx::gui::qt

extern "C" __attribute__((visibility("default"))) int qxGuiQtRun(int argc, char** argv,
                                                                  qx::gui::ProgramMain programMain) {
  return qx::gui::qt::runQtApp(argc, argv, [&] { return programMain(argc, argv); });
}
