// The peer of the program start in bench/druck_start_pairs.py: a trivial
// Qt 6 program with a main window and a menu bar ("System" / "Ende"),
// shown, then ended from its menu, as the start bench ends qxfwin.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow fenster;
  QMenu* system = fenster.menuBar()->addMenu("System");
  QAction* ende = system->addAction("Ende");
  QObject::connect(ende, &QAction::triggered, &app, &QApplication::quit);
  fenster.resize(800, 600);
  fenster.show();
  QTimer::singleShot(0, &app, [ende] { ende->trigger(); });
  return app.exec();
}
