// The Qt 6 Widgets backend: one peer widget per part, owned by the Qt
// thread.
//
// Threads: Qt runs alone on the process's first thread; every application
// thread runs beside it.  The model stays the authority: a change made in
// any thread reaches the peer as an ordered, asynchronous command, and the
// peer reads the model's state when it applies it.  Font metrics are
// measured on the Qt thread, the one thread that uses Qt's fonts and the
// font library under them, and cached; an application thread that asks for
// a size not measured yet waits for the Qt thread's answer (never while it
// holds a part, whose lock the Qt thread may take for a read).  User input on a peer goes through the layer's input
// routines: the model changes first, then the event is posted to the queue
// of the thread that owns the window; no callback runs on the Qt thread.
//
// Geometry: the model is y-up; a child is placed at top = parent client
// height - (y + h) and the children are placed again when a parent's height
// changes.  A top-level dialog's Qt window is its client area (plus its menu
// bar); the frame around it is the window manager's, while the model's
// outer size keeps the layer's frame constants.
#pragma once

#include <QImage>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/gui/runtime.h"

class QObject;
class QWidget;
class QFont;

namespace qx::gui::qt {

class QtBackend : public Backend {
 public:
  // Made on the Qt thread, after the QApplication.
  QtBackend();
  ~QtBackend() override;
  const char* name() const override { return "qt"; }
  void notify(Part& p, const std::string& what) override;
  FontMetrics metrics(const std::string& compound) override;
  FrameMetrics frame(int border, bool titleBar, bool menuBar) override {
    return frameMetrics(border, titleBar, menuBar);
  }
  int pixelsPerInch() override { return ppi_; }
  void desktopSize(int& w, int& h) override {
    w = deskW_;
    h = deskH_;
  }
  // The window's client area as rendered, inside the frame of the model's
  // metrics (drawn plain, with the title), cut to the rectangle.
  bool capture(Part& window, const Rect& r, const std::string& windowsPath, int formatCode,
               std::string& error) override;
  // The screen as the X server shows it; where the platform has no screen
  // to grab (offscreen), the desktop composed of the visible windows at
  // their places.  The active window alone when asked.
  bool grabScreen(bool activeWindowOnly, std::string& bmp, std::string& error) override;
  // The application's clipboard (the X server's, or Qt's own offscreen).
  std::optional<std::string> desktopClipboardText() override;
  bool setDesktopClipboardText(const std::string& utf8) override;
  bool convertPicture(const std::string& bytes, int formatCode, std::string& out) override;
  bool screenCheck(Part& window, const std::string& nativePngPath, std::vector<std::string>& faults,
                   std::string& error) override;
  double textContrast(Part& part) override;

  // ---- for tests and benchmarks (any thread but the Qt thread) ---------
  // Waits until every command posted so far has been applied.
  void sync();
  // Runs f on the Qt thread and waits for it.
  void runOnQt(const std::function<void()>& f);
  // Queues f for the window thread (see qt_backend.cpp): the calls queued
  // while the window thread has not begun on the last ones run together,
  // in their order, after one wake-up of that thread, for at most
  // kBatchLimit a wake-up (the rest at the next one).
  void postToQt(std::function<void()> f);
  // How many wake-ups postToQt has posted to the window thread (for tests).
  long long postWakeUps() const { return postWakeUps_.load(); }
  // The rendered window of a part (its top-level peer, client area), or a
  // null image when it has no peer.  Waits for pending commands first, and
  // for the events they posted (as capture, screenCheck and rectInWindow
  // do).
  QImage grab(const PartRef& p);
  // The peer widget of a part (use on the Qt thread only; nullptr when none).
  QWidget* widget(const Part& p) const;
  // The part's rectangle inside its top-level peer's image (y down).
  bool rectInWindow(const PartRef& p, int& x, int& y, int& w, int& h);
  // How often the peers of windows have been refreshed (use on the Qt thread).
  long long windowRefreshes() const { return windowRefreshes_; }

  // The Qt thread's loop has ended: from now on no call touches Qt's fonts
  // (the application goes soon after); a measure not cached before is the
  // headless backend's fixed cell, given at once on any thread, and no
  // drawing is rasterised.
  // Calls queued and not run then are dropped (never run), as Qt drops the
  // events left in its queue.
  void loopEnded();

  static QtBackend* instance();

 private:
  struct Peer;
  // The cell of a font, measured on the calling thread and cached (the Qt
  // thread, while its loop runs).
  FontMetrics measure(const std::string& compound);
  void apply(int id, const PartRef& p, const std::string& what);
  // On the Qt thread: delivers the posted events, so a reader sees the
  // widgets as the commands so far leave them.
  void settle();
  // On the Qt thread: runs the calls postToQt queued up to now.
  void runPosted();
  Peer* peerOf(int id);
  void create(const PartRef& p);
  void destroyPeer(int id);
  void placeTopLevel(Peer& peer, Part& p);
  void place(Peer& peer, Part& p);
  void placeChildren(Part& p);
  void refresh(Peer& peer, Part& p);
  void checkChildren(const Part& p, std::vector<std::string>& faults);
  void showPeer(Peer& peer, Part& p);
  void setTransientParent(Peer& peer, Part& p);

  QObject* ctx_ = nullptr;  // lives on the Qt thread; commands are queued to it
  std::unordered_map<int, std::unique_ptr<Peer>> peers_;  // Qt thread only
  std::unordered_map<int, int> aliases_;  // inner parts shown by another peer
  std::atomic<bool> loopEnded_{false};
  // The calls queued for the window thread and not begun, guarded by the
  // posting lock of qt_backend.cpp; a wake-up is posted for the first one.
  std::vector<std::function<void()>> posted_;
  // How long one batch of them runs before Qt's own events get their turn.
  static constexpr std::chrono::milliseconds kBatchLimit{20};
  std::atomic<long long> postWakeUps_{0};
  std::mutex metricsMutex_;
  std::unordered_map<std::string, FontMetrics> metrics_;
  std::unordered_set<std::string> loggedFaces_;  // faces whose first measure the log shows
  long long windowRefreshes_ = 0;  // Qt thread only
  // The drawings handed over and not rasterised yet, by part (see notify):
  // a rasterising is posted for the first, later ones replace it.
  struct DrawDue {
    std::vector<DrawOp> ops;
    int w = 0, h = 0;
    std::string font;
  };
  void showDrawing(int id);
  std::mutex drawMutex_;
  std::unordered_map<int, DrawDue> drawsDue_;
  std::mutex menuMutex_;
  std::unordered_set<int> menuBarsDue_;  // windows whose refresh for a menu change is posted, not begun
  int ppi_ = 96, deskW_ = 1920, deskH_ = 1080;
};

// The Qt font for a compound name ("10.Fixedsys" -> 10 pt DejaVu Sans Mono).
QFont fontOf(const std::string& compound);

// Renders recorded drawing operations into an image of the part's size
// (y up, as the model records them).  Its texts use Qt's fonts: call it on
// the Qt thread (the backend rasterises a part's drawing there).
QImage rasterise(const std::vector<DrawOp>& ops, int w, int h, const std::string& font, double fontScale = 1.0);

// Installs the file dialog and the PDF printer (qt_files.cpp).
void installSystemDialogs();

}  // namespace qx::gui::qt
