// Windows: the desktop, the dialog (a top-level window or a child area) and
// its drawing area.
//
// A dialog's size is its outer size; its drawing area (the inner client
// window, always the dialog's first child) covers the client area, which is
// the outer size less the frame of the border style, the title bar and the
// menu bar (fixed layer constants, see frameMetrics).  Parts created with the
// dialog as parent follow the drawing area in its child list; parts created
// on the drawing area are the drawing area's children; both are placed in
// client coordinates.
#pragma once

#include "platform/gui/part.h"

namespace qx::gui {

class Desktop : public Part {
 public:
  Desktop();
  bool acceptsFocus() const override { return false; }
};

class DrawingArea : public Part {
 public:
  bool clipChildren = false;
  void dumpState(std::string& out) const override;
};

class Dialog : public Part {
 public:
  // Frame state codes.
  static constexpr int kMinimized = 1, kMaximized = 2, kNormal = 3;
  // Modal state codes.
  static constexpr int kModeless = 1, kAppModal = 2;

  std::shared_ptr<DrawingArea> drawingArea();
  void clientSize(int& w, int& h) const override;
  FrameMetrics frame() const;
  // Can a user change the window's size by its frame?  Not with a fixed
  // dialog frame (4) or without a frame (1).
  bool userSizable() const;
  // The outer rectangle for a client rectangle at the same lower-left corner.
  Rect calcFrameRect(const Rect& client) const;
  Rect calcClientRect(const Rect& outer) const;

  void setModalState(int state);
  int modalState() const;
  int frameState() const;
  void setFrameState(int state);
  void setMenuBar(const PartRef& m);
  PartRef menuBar() const;

  // Members with their defaults (the title is the caption) (read and written under the part's mutex
  // through the member table).
  bool titleBar = true, taskList = true, moveWithOwner = false, maxButton = true, minButton = true,
       sysMenu = true, clientSizeGiven = false, alwaysOnTop = false;
  int border = 5, icon = 0;
  double opacity = 1.0;

  void layout() override;
  void onCreate() override;
  void onDestroy() override;
  bool isWindow() const override { return true; }
  bool movesWithOwner() const override {
    std::lock_guard lock(mutex);
    return moveWithOwner;
  }
  void dumpState(std::string& out) const override;

 private:
  std::shared_ptr<DrawingArea> area_;
  PartRef menuBar_;  // the dialog keeps its menu bar
  int modal_ = kModeless, frameState_ = kNormal;
  Rect restore_;
};

}  // namespace qx::gui
