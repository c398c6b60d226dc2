// The character-cell text window: a grid of cells (character, foreground,
// background) in a window whose client area is rows x columns cells of its
// fixed-pitch font.
//
// Colours are strings "fg/bg" of the letters N B G BG R RB GR W (black,
// blue, green, cyan, red, magenta, brown, white = 0..7); "+" brightens the
// foreground, "*" the background (+8).  Rows and columns count from 0 at
// the top left.  Console output is a line break and then the text, scrolling
// at the bottom, optionally echoed to a printer file.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace qx::gui {

struct CrtColour {
  int fg = 7, bg = 0;
};
// Parses "W+/B"; nullopt-like: valid false for a malformed text.
CrtColour parseCrtColour(const std::string& text, bool* valid = nullptr);

class CrtWindow : public Dialog {
 public:
  CrtWindow();
  bool gridMove = false;

  int rows() const;
  int cols() const;
  // Sets rows and columns (the buffer is cleared); the window's size follows.
  void setGrid(int rows, int cols);
  void setColour(const std::string& text);
  std::string colourText() const;
  void say(int row, int col, const std::string& text, const std::string& colour = {});
  void clear(int r1, int c1, int r2, int c2);
  void box(int r1, int c1, int r2, int c2, bool doubleLine, const std::string& colour = {});
  std::string saveScreen(int r1, int c1, int r2, int c2) const;
  void restoreScreen(int r1, int c1, int r2, int c2, const std::string& saved);
  void setCursor(int row, int col);
  int cursorRow() const;
  int cursorCol() const;
  void showCursor(bool on);
  // Console output: a line break, then the text.
  void out(const std::string& text);
  void setPrinterFile(std::string windowsPath);
  // The row's characters and its colours ("fg bg" as two hex digits a cell).
  std::string rowText(int row) const;
  std::string rowColours(int row) const;
  // The cell under a point of the client area (y up): {row, col}.
  void cellAt(int x, int y, int& row, int& col) const;
  // Reads an input field at the position: edits `initial` (a picture "@S<n>"
  // gives the visible width) with the keys the thread fetches, until Enter
  // (the text) or Esc (nil).  Other events are dispatched meanwhile.
  lang::Value readField(int row, int col, const std::string& picture, const std::string& initial);

  void layout() override;
  // With gridMove the window moves in whole cells.
  void snapPos(int& x, int& y) const override;
  // A window made without a size takes the size of its grid.
  void onCreate() override;
  void dumpState(std::string& out) const override;

 private:
  struct Cell {
    char ch = ' ';
    CrtColour c;
  };
  Cell& at(int r, int c) { return cells_[static_cast<std::size_t>(r * cols_ + c)]; }
  const Cell& at(int r, int c) const { return cells_[static_cast<std::size_t>(r * cols_ + c)]; }
  bool inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
  void scrollUp();
  FontMetrics cell() const;

  int rows_ = 25, cols_ = 80;
  std::vector<Cell> cells_;
  CrtColour colour_;
  int curRow_ = 0, curCol_ = 0;
  bool cursorOn_ = true;
  std::string printer_;
};

}  // namespace qx::gui
