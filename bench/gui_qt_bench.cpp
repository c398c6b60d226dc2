// The Qt backend's hot paths, run under QT_QPA_PLATFORM=offscreen (or on a
// screen): a dialog with 200 statics shown and painted, and 1,000 captions
// changed from an application thread until the window shows the last.  The
// benchmarks run on the program's thread, beside Qt's event loop, as a
// program does.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/controls.h"
#include "bench/qt_bench_main.h"
#include "platform/gui/qt/qt_app.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"

namespace {

using qx::gui::Dialog;
using qx::gui::Static;
using qx::gui::qt::QtBackend;
using qx::lang::Value;

Value xy(double a, double b) { return Value::array({Value(a), Value(b)}); }

template <class T>
std::shared_ptr<T> make(const char* cls, Value parent, Value pos, Value size) {
  auto p = qx::gui::newOf<T>(cls);
  qx::lang::ArgList a{parent, Value(), pos, size};
  p->init(a.args());
  return p;
}

// Paints the window now and waits for it (the commands before it applied).
void paintNow(QtBackend& b, const qx::gui::PartRef& window) {
  b.runOnQt([&] {
    if (QWidget* w = b.widget(*window)) w->repaint();
  });
}

void BM_QtShowDialogWith200StaticsUntilPainted(benchmark::State& state) {
  QtBackend& b = *QtBackend::instance();
  for (auto _ : state) {
    auto dlg = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(800, 600));
    dlg->create();
    Value area = dlg->drawingArea()->self();
    for (int i = 0; i < 200; ++i) {
      auto s = make<Static>("GuiStatic", area, xy(10 + (i % 8) * 95, 10 + (i / 8) * 22), xy(90, 20));
      s->setCaption(Value("Feld " + std::to_string(i)));
      s->create();
    }
    paintNow(b, dlg);
    state.PauseTiming();
    dlg->destroy();
    b.sync();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QtShowDialogWith200StaticsUntilPainted)->Unit(benchmark::kMillisecond);

// The same window rendered whole into a picture (every static's frame and
// text drawn, whether or not the platform exposes the window), as the
// screen check and the hardcopy grab it.
void BM_QtDialogWith200StaticsRenderedWhole(benchmark::State& state) {
  QtBackend& b = *QtBackend::instance();
  for (auto _ : state) {
    auto dlg = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(800, 600));
    dlg->create();
    Value area = dlg->drawingArea()->self();
    for (int i = 0; i < 200; ++i) {
      auto s = make<Static>("GuiStatic", area, xy(10 + (i % 8) * 95, 10 + (i / 8) * 22), xy(90, 20));
      s->setCaption(Value("Feld " + std::to_string(i)));
      s->create();
    }
    const QImage picture = b.grab(dlg);
    if (picture.isNull()) state.SkipWithError("no picture of the window");
    benchmark::DoNotOptimize(picture.constBits());
    state.PauseTiming();
    dlg->destroy();
    b.sync();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QtDialogWith200StaticsRenderedWhole)->Unit(benchmark::kMillisecond);

void BM_Qt1000CaptionsUntilTheLastIsShown(benchmark::State& state) {
  QtBackend& b = *QtBackend::instance();
  auto dlg = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(400, 300));
  dlg->create();
  auto s = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(10, 10), xy(200, 20));
  s->create();
  b.sync();
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) s->setCaption(Value("Satz " + std::to_string(++n)));
    paintNow(b, dlg);
  }
  dlg->destroy();
  b.sync();
}
BENCHMARK(BM_Qt1000CaptionsUntilTheLastIsShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qx::bench::runQtBenchmarks(argc, argv); }
