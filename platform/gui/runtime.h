// The process-wide side of the GUI layer: the backend that mirrors the
// model, the desktop, the active window, application-modal windows, and the
// log of what was shown.
//
// The backend interface is owned here and implemented below it: the headless
// backend (this folder) keeps no peers, has fixed metrics and records what
// it was told; a Qt backend implements the same calls with widgets.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/part.h"

namespace qx::gui {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // The model tells the peer what changed ("create", "destroy", "caption",
  // "geometry", "visible", "colour", "font", ... or a content call).
  virtual void notify(Part& p, const std::string& what) = 0;
  virtual FontMetrics metrics(const std::string& compound) = 0;
  virtual FrameMetrics frame(int border, bool titleBar, bool menuBar) = 0;
  virtual int pixelsPerInch() = 0;
  virtual void desktopSize(int& w, int& h) = 0;
  // Writes the picture of a rectangle of a top-level window to a file in a
  // save format (kSaveJpeg, kSaveBmp).  The rectangle is y-up and relative to
  // the window's outer lower-left corner; what lies outside the window is
  // left blank.  A backend without pixels answers false with "no capture".
  virtual bool capture(Part& window, const Rect& r, const std::string& windowsPath, int formatCode,
                       std::string& error) {
    (void)window, (void)r, (void)windowsPath, (void)formatCode;
    error = "no capture";
    return false;
  }
  // A picture's file bytes in another save format (kSaveJpeg, kSaveBmp).
  // A backend without an image library answers false.
  virtual bool convertPicture(const std::string& bytes, int formatCode, std::string& out) {
    (void)bytes, (void)formatCode, (void)out;
    return false;
  }
  // The desktop's clipboard, where the backend reaches one: its text as
  // UTF-8 (nullopt when there is no desktop clipboard, "" when it holds no
  // text), and a text put there (false when there is none).  Without one
  // the process keeps a clipboard of its own.
  virtual std::optional<std::string> desktopClipboardText() { return std::nullopt; }
  virtual bool setDesktopClipboardText(const std::string& utf8) {
    (void)utf8;
    return false;
  }
  // The picture of the whole screen (or of the active window) as the bytes
  // of a BMP file, as the window system puts it on the clipboard on Print
  // Screen.  A backend without pixels answers false with "no capture".
  virtual bool grabScreen(bool activeWindowOnly, std::string& bmp, std::string& error) {
    (void)activeWindowOnly, (void)bmp;
    error = "no capture";
    return false;
  }
  // Writes what the screen shows of a top-level window (its client area
  // with the menu bar) as a PNG file and lists where the screen differs
  // from the model: a part the model holds visible that is hidden, lies
  // outside its parent's visible area, is covered by a sibling, differs in
  // place or size, shows a text wider than itself in the rendering font,
  // or a list whose rows or heading are not at the model's heights.  A
  // backend without pixels answers false with "no capture".
  virtual bool screenCheck(Part& window, const std::string& nativePngPath, std::vector<std::string>& faults,
                           std::string& error) {
    (void)window, (void)nativePngPath, (void)faults;
    error = "no capture";
    return false;
  }
  // How well a part's text stands out from what lies behind it, as the
  // screen shows it: the contrast ratio (1 to 21, the luminance rule of the
  // web's accessibility guidelines) between the part's background and its
  // ink, the pixel farthest from the background in luminance.  0 when the
  // backend has no pixels or the part shows none.
  virtual double textContrast(Part& part) {
    (void)part;
    return 0;
  }
};

// No peers: fixed font and frame metrics, a fixed desktop, and a record of
// every notification (the calls a real peer would have received).
class HeadlessBackend : public Backend {
 public:
  const char* name() const override { return "headless"; }
  void notify(Part& p, const std::string& what) override;
  FontMetrics metrics(const std::string& compound) override { return fontMetrics(compound); }
  FrameMetrics frame(int border, bool titleBar, bool menuBar) override {
    return frameMetrics(border, titleBar, menuBar);
  }
  int pixelsPerInch() override { return kPixelsPerInch; }
  void desktopSize(int& w, int& h) override {
    w = 1920;
    h = 1080;
  }
  // The notifications a part's peer got ("create", "caption", ...), in order.
  std::vector<std::string> calls(int partId) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, std::string>> calls_;
};

Backend& backend();
// Installs a backend (nullptr: the headless one).  Install it before the
// first window is made.
void setBackend(Backend* b);
HeadlessBackend& headlessBackend();

// The desktop: parent of every top-level window of every thread.
PartRef desktop();

// The window that takes keys and steps without a target: the last one made
// visible, activated or brought to the front.
PartRef activeWindow();
// Makes the window the active one; a top-level window that is hidden is
// not made active (it could take no input), the activity stays.
void setActiveWindow(const PartRef& p);
// The window p took the activity from when it last became active, if no
// other window has taken it since (nullptr otherwise): a window that came
// to the front by itself (a background task's form being built) gives the
// activity back to the window that had it.
PartRef activeWindowTakenFrom(const Part* p);
// The active window goes (called by its destroy): the activity passes to the
// window a window manager would activate, its owner (or the owner's owner)
// when that is open and shown, else the topmost shown window left on the
// desktop; nobody when none is left.  Without it the last window a task
// thread closed would leave no window active at all, and keys and menu steps
// would reach nobody, depending on which thread closed its window last.
void activeWindowGone(const Part* p);
// Whether the active window is such a stand-in, activated by nobody: the
// give-back of a form or a box (dialogs::ActiveWindowBack) still returns the
// activity to the window the user came from.  Any setActiveWindow clears it.
bool activeWindowByDefault();

// Application-modal windows, innermost last.
void pushModal(const PartRef& p);
void removeModal(const Part* p);
PartRef topModal();
// Does the part take user input now?  Not when an application-modal window
// is open and the part's window is neither it nor owned by it; not when the
// part or a parent is disabled or hidden.
bool acceptsInput(Part& p);

// What was shown (window titles, message texts), for GuiTestLog.
void logShown(std::string text);
std::vector<std::string> takeShownLog();

// The runtime's version text ("Version 1 ..." enables gestures).
std::string versionText();

}  // namespace qx::gui
