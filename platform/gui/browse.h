// The browse: a window on rows the application moves through by hooks.
//
// The application binds the movement hooks (skip n answering the rows moved,
// go top, go bottom) and per column a data hook, a colour hook ({fg, bg} or
// nil), a picture, an alignment and a kind.  The browse keeps the visible
// rows as computed cells, a cursor row (and column), handles the moving
// keys itself after a key filter that may swallow a key, and calls the
// stable block after every move or refresh.  All hooks run in the thread
// that calls or dispatches; a backend only shows the computed cells.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/part.h"

namespace qx::gui {

class BrowseColumn : public lang::Object {
 public:
  mutable std::recursive_mutex mutex;
  lang::Value heading, dataLink, colorBlock, picture;
  int width = 10, align = 0, kind = 1;  // align 0 left, 1 centre, 2 right; kind 1 text, 2 bitmap, 3 icon
};
using BrowseColumnRef = std::shared_ptr<BrowseColumn>;

// How the browse looks beyond the part's own colours (colorFG/colorBG are
// the data area's): heading colours, the cursor's colours, row and heading
// heights in pixels and the grid between cells.  A nil colour and a height
// of 0 leave the backend's own.
struct BrowseLook {
  lang::Value headerFG, headerBG, cursorFG, cursorBG;
  int rowHeight = 0, headerHeight = 0;
  bool gridLines = true;
};

class Browse : public Part {
 public:
  struct Cell {
    std::string text;
    lang::Value colours;  // {fg, bg} or nil
  };
  // What the vertical scroll bar shows: the first, last and current scroll
  // position and the physical position (record) of the cursor's row, as the
  // hooks told at the last refresh; all 0 without the hooks.
  struct Scroll {
    long long first = 0, last = 0, current = 0, physical = 0;
  };
  // Movement hooks and callbacks (members by name).
  lang::Value skipBlock, goTopBlock, goBottomBlock, keyFilter, stableBlock, headerRbClick;
  // Scroll hooks: first, last and current scroll position, the physical
  // position, and go to a scroll position (n).
  lang::Value firstPosBlock, lastPosBlock, posBlock, phyPosBlock, goPosBlock;
  int cursorMode = 1;  // 0 none, 1 row, 2 cell
  int visibleRows = 10;

  int addColumn(const BrowseColumnRef& c);
  bool delColumn(int pos);
  BrowseColumnRef column(int pos) const;
  int colCount() const;
  bool setHeading(int pos, lang::Value text);
  void setLook(BrowseLook look);
  BrowseLook look() const;

  int rowPos() const;
  int colPos() const;
  int rowCount() const;  // rows filled now
  bool hitTop() const;
  bool hitBottom() const;
  std::vector<std::vector<Cell>> cells() const;

  void refreshAll();
  void refreshCurrent();
  void up();
  void down();
  void pageUp();
  void pageDown();
  void goTop();
  void goBottom();
  // The go-to-position hook, then the cursor on the first row.
  void goPosition(long long n);
  Scroll scroll() const;
  void left();
  void right();
  // A user's click on a cell addresses it by {row, col} of the visible grid
  // (row 0: the heading): a left click or double click on a data cell moves
  // the cursor there first (a right click does not), then the click's slot
  // runs with {row, col}; a heading's right click runs the headerRbClick
  // block with the column number.
  bool userCellClick(int code, int row, int col);
  // The moving keys (after the key filter); other keys reach the slot.  A
  // scroll event {position, command} steps a row (1 up, 2 down) or a page
  // (3 up, 4 down), or goes to the position where the thumb was let go (6).
  // The mouse wheel moves the cursor a row per notch.
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 private:
  int skip(int n);
  std::vector<Cell> readRow();
  void stable();

  std::vector<BrowseColumnRef> columns_;
  BrowseLook look_;
  Scroll scroll_;
  std::vector<std::vector<Cell>> rows_;
  int rowPos_ = 1, colPos_ = 1;
  bool hitTop_ = false, hitBottom_ = false;
};

}  // namespace qx::gui
