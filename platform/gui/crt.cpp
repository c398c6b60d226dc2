/*
 * Keeps a window's content as a grid of character cells, each a byte with a foreground and a
 * background colour. The drawing methods change cells under the part's mutex, release it, and then
 * tell the backend that the cells changed. Rows and columns count from 0, and the cursor column
 * may equal the column count, meaning just past the last cell; out() wraps when it meets that
 * state. readField() builds a line entry on top of this: it fetches the thread's events itself and
 * shows each edit through say() and setCursor().
 */
#include "platform/gui/crt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/os/file.h"

namespace qx::gui {

using lang::Value;

namespace {
// The index in the table is the colour number, so "BG" gives 3. An empty name is valid and gives
// 0. The flag is only ever cleared, never set, so one flag can collect the result of several
// calls.
int colourLetters(const std::string& s, bool* ok) {
  static const char* const kNames[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  for (int i = 0; i < 8; ++i)
    if (lang::namesEqual(s, kNames[i])) return i;
  if (s.empty()) return 0;
  *ok = false;
  return 0;
}

// Both tables share the order box() indexes: top left, horizontal, top right, vertical, bottom
// left, bottom right.
constexpr char kSingle[] = {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
constexpr char kDouble[] = {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};
}  // namespace

// "W+/B" gives foreground 7 + 8 = 15 and background 1. If either side has an unknown name, the
// whole result is a default CrtColour, and valid, when given, tells the caller so.
CrtColour parseCrtColour(const std::string& text, bool* valid) {
  // "+" brightens the foreground and "*" the background, on whichever side
  // of the slash they stand.
  bool ok = true, brightFg = false, brightBg = false;
  std::string sides[2];
  int side = 0;
  for (char ch : text) {
    if (ch == '/') side = 1;
    else if (ch == '+') brightFg = true;
    else if (ch == '*') brightBg = true;
    else if (ch != ' ') sides[side] += ch;
  }
  CrtColour c{colourLetters(sides[0], &ok) + (brightFg ? 8 : 0), colourLetters(sides[1], &ok) + (brightBg ? 8 : 0)};
  if (valid) *valid = ok;
  return ok ? c : CrtColour{};
}

CrtWindow::CrtWindow() {
  font_ = "10.Fixedsys";
  border = 4;
  maxButton = false;
  // The vector must hold exactly rows_ * cols_ cells, as the row and column access relies on it;
  // setGrid() renews both together.
  cells_.assign(static_cast<std::size_t>(rows_ * cols_), Cell{});
}

FontMetrics CrtWindow::cell() const { return backend().metrics(effectiveFont()); }

int CrtWindow::rows() const {
  std::lock_guard lock(mutex);
  return rows_;
}
int CrtWindow::cols() const {
  std::lock_guard lock(mutex);
  return cols_;
}

// Changing the grid discards the content: all cells become blanks in the current colour and the
// cursor goes to the top left.
void CrtWindow::setGrid(int rows, int cols) {
  FontMetrics m = cell();
  {
    std::lock_guard lock(mutex);
    rows_ = std::clamp(rows, 1, 500);
    cols_ = std::clamp(cols, 1, 500);
    cells_.assign(static_cast<std::size_t>(rows_ * cols_), Cell{' ', colour_});
    curRow_ = curCol_ = 0;
  }
  Rect r = rect();
  // setSize takes the outer size, so the frame is added around the client area: 80 columns of 8
  // pixels need 640 pixels inside it.
  Rect outer = calcFrameRect({r.x, r.y, cols * m.width, rows * m.height});
  setSize(outer.w, outer.h);
}

void CrtWindow::layout() { Dialog::layout(); }

void CrtWindow::snapPos(int& x, int& y) const {
  {
    std::lock_guard lock(mutex);
    if (!gridMove) return;
  }
  FontMetrics m = cell();
  // Rounds towards zero to a multiple of the cell width: with 8 pixels, 37 becomes 32 and -5
  // becomes 0. The maximum with 1 avoids a division by zero.
  x -= x % std::max(1, m.width);
  y -= y % std::max(1, m.height);
}

void CrtWindow::onCreate() {
  Dialog::onCreate();
  Rect r = rect();
  // A window created without a size takes it from its grid; one with a size of its own keeps it.
  if (r.w == 0 || r.h == 0) setGrid(rows(), cols());
}

void CrtWindow::setColour(const std::string& text) {
  bool ok;
  CrtColour c = parseCrtColour(text, &ok);
  std::lock_guard lock(mutex);
  if (ok) colour_ = c;
}

std::string CrtWindow::colourText() const {
  std::lock_guard lock(mutex);
  return std::to_string(colour_.fg) + "/" + std::to_string(colour_.bg);
}

// Text is cut at the grid's edges and never wraps: "abcd" at column -2 shows "cd" from column 0.
// The cursor ends behind the text, held within the grid.
void CrtWindow::say(int row, int col, const std::string& text, const std::string& colour) {
  {
    std::lock_guard lock(mutex);
    CrtColour c = colour.empty() ? colour_ : parseCrtColour(colour);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (inside(row, col + static_cast<int>(i))) at(row, col + static_cast<int>(i)) = {text[i], c};
    curRow_ = std::clamp(row, 0, rows_ - 1);
    curCol_ = std::clamp(col + static_cast<int>(text.size()), 0, cols_);
  }
  backend().notify(*this, "cells");
}

void CrtWindow::clear(int r1, int c1, int r2, int c2) {
  {
    std::lock_guard lock(mutex);
    // The limits are inclusive and clipped to the grid; a reversed range clears nothing. The
    // cursor stays where it is.
    for (int r = std::max(0, r1); r <= std::min(r2, rows_ - 1); ++r)
      for (int c = std::max(0, c1); c <= std::min(c2, cols_ - 1); ++c) at(r, c) = {' ', colour_};
  }
  backend().notify(*this, "cells");
}

void CrtWindow::box(int r1, int c1, int r2, int c2, bool doubleLine, const std::string& colour) {
  const char* k = doubleLine ? kDouble : kSingle;
  {
    std::lock_guard lock(mutex);
    CrtColour c = colour.empty() ? colour_ : parseCrtColour(colour);
    auto put = [&](int r, int col, char ch) {
      if (inside(r, col)) at(r, col) = {ch, c};
    };
    // The edges leave out the corners, which are set afterwards. Cells outside the grid are
    // skipped, so a box that reaches over the edge is drawn in part.
    for (int col = c1 + 1; col < c2; ++col) put(r1, col, k[1]), put(r2, col, k[1]);
    for (int r = r1 + 1; r < r2; ++r) put(r, c1, k[3]), put(r, c2, k[3]);
    put(r1, c1, k[0]);
    put(r1, c2, k[2]);
    put(r2, c1, k[4]);
    put(r2, c2, k[5]);
  }
  backend().notify(*this, "cells");
}

std::string CrtWindow::saveScreen(int r1, int c1, int r2, int c2) const {
  std::lock_guard lock(mutex);
  std::string s;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      // A cell outside the grid is saved as a default cell, so the string has two bytes for each
      // cell of the rectangle and restoreScreen() stays in step.
      Cell cell = inside(r, c) ? at(r, c) : Cell{};
      s += cell.ch;
      // Packs both colours into one byte: foreground 15 on background 1 gives 241, which
      // restoreScreen() splits again by 241 / 16 and 241 % 16.
      s += static_cast<char>(cell.c.fg * 16 + cell.c.bg);
    }
  return s;
}

void CrtWindow::restoreScreen(int r1, int c1, int r2, int c2, const std::string& saved) {
  {
    std::lock_guard lock(mutex);
    std::size_t i = 0;
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c, i += 2) {
        // This leaves only the inner loop, but the index no longer advances, so each later row
        // stops at once too and keeps its content.
        if (i + 1 >= saved.size()) break;
        // Read as unsigned, since a foreground of 8 or more gives a byte above 127, which would be
        // negative in a signed char.
        auto attr = static_cast<unsigned char>(saved[i + 1]);
        if (inside(r, c)) at(r, c) = {saved[i], {attr / 16, attr % 16}};
      }
  }
  backend().notify(*this, "cells");
}

void CrtWindow::setCursor(int row, int col) {
  std::lock_guard lock(mutex);
  curRow_ = std::clamp(row, 0, rows_ - 1);
  curCol_ = std::clamp(col, 0, cols_);
}

int CrtWindow::cursorRow() const {
  std::lock_guard lock(mutex);
  return curRow_;
}
int CrtWindow::cursorCol() const {
  std::lock_guard lock(mutex);
  return curCol_;
}

void CrtWindow::showCursor(bool on) {
  std::lock_guard lock(mutex);
  cursorOn_ = on;
}

// The caller holds the mutex. Copying forwards is right for this overlap because the target lies
// before the source. With a single row nothing is copied and the row is just blanked.
void CrtWindow::scrollUp() {
  std::copy(cells_.begin() + cols_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - cols_, cells_.end(), Cell{' ', colour_});
}

// Starts a new line before the text, not after it, so the cursor stays behind the last character
// written. On the bottom row the grid scrolls instead of the cursor moving.
void CrtWindow::out(const std::string& text) {
  std::string printer;
  {
    std::lock_guard lock(mutex);
    if (curRow_ + 1 >= rows_)
      scrollUp();
    else
      ++curRow_;
    curCol_ = 0;
    for (char ch : text) {
      // Wrapping waits for the next character: in 80 columns, 100 characters fill one row and put
      // 20 on the next, while exactly 80 leave the cursor at column 80 without a new row.
      if (curCol_ >= cols_) {
        if (curRow_ + 1 >= rows_) scrollUp();
        else ++curRow_;
        curCol_ = 0;
      }
      at(curRow_, curCol_++) = {ch, colour_};
    }
    // The path is copied under the lock so that the file is written without holding it.
    printer = printer_;
  }
  if (!printer.empty()) {
    std::error_code ec;
    os::File f = os::File::open(printer, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (f.isOpen()) {
      // The line break comes first, as on the screen, and the line is appended at the end of the
      // file. If the file can't be opened, the text appears on the screen only.
      std::string line = "\r\n" + text;
      f.writeAt(line.data(), line.size(), std::max<std::int64_t>(0, f.size()));
    }
  }
  backend().notify(*this, "cells");
}

void CrtWindow::setPrinterFile(std::string windowsPath) {
  std::lock_guard lock(mutex);
  printer_ = std::move(windowsPath);
}

std::string CrtWindow::rowText(int row) const {
  std::lock_guard lock(mutex);
  std::string s;
  if (row < 0 || row >= rows_) return s;
  for (int c = 0; c < cols_; ++c) s += at(row, c).ch;
  return s;
}

std::string CrtWindow::rowColours(int row) const {
  std::lock_guard lock(mutex);
  std::string s;
  if (row < 0 || row >= rows_) return s;
  static const char* hex = "0123456789ABCDEF";
  for (int c = 0; c < cols_; ++c) {
    // Two hexadecimal digits for each cell, foreground first; the mask keeps the index within the
    // 16 digits.
    s += hex[at(row, c).c.fg & 15];
    s += hex[at(row, c).c.bg & 15];
  }
  return s;
}

void CrtWindow::cellAt(int x, int y, int& row, int& col) const {
  FontMetrics m = cell();
  int w, h;
  clientSize(w, h);
  std::lock_guard lock(mutex);
  col = std::clamp(x / std::max(1, m.width), 0, cols_ - 1);
  // y counts upwards from the bottom while row 0 is at the top: with a height of 400 and cells of
  // 16, y 399 is row 0 and y 0 is row 24. Points outside go to the nearest edge cell.
  row = std::clamp((h - 1 - y) / std::max(1, m.height), 0, rows_ - 1);
}

// Returns the edited text on Enter, and nil on Escape or when this window is closed. "@S20" makes
// the field 20 cells wide; otherwise it is as wide as the initial text. The width limits only what
// is visible, as longer text scrolls sideways.
Value CrtWindow::readField(int row, int col, const std::string& picture, const std::string& initial) {
  int width = static_cast<int>(initial.size());
  if (picture.rfind("@S", 0) == 0) width = std::max(1, std::atoi(picture.c_str() + 2));
  TextEdit edit;
  edit.buffer = initial;
  edit.setMarks(static_cast<int>(initial.size()) + 1, static_cast<int>(initial.size()) + 1);
  auto show = [&] {
    // Keeps the cursor visible: with width 10 and the cursor before character 15, the display
    // skips 5 characters and the cursor stands on the field's last cell, col + 9.
    int first = std::max(0, edit.markEnd - width);
    std::string visible = edit.buffer.substr(std::min<std::size_t>(edit.buffer.size(), static_cast<std::size_t>(first)));
    // Padding with blanks wipes out characters that were deleted since the last display.
    visible.resize(static_cast<std::size_t>(width), ' ');
    say(row, col, visible);
    // Has to follow say(), which leaves the cursor behind the padded field.
    setCursor(row, col + edit.markEnd - 1 - first);
  };
  show();
  GuiThread& t = GuiThread::current();
  for (;;) {
    Event e = t.fetch(0);
    if (e.code == ev::kKeyboard && e.mp1.isNumber()) {
      int k = static_cast<int>(e.mp1.asInt());
      if (k == key::kEnter) return Value(edit.buffer);
      if (k == key::kEsc || k == key::kEscVirtual) return {};
      edit.key(k);
      show();
      continue;
    }
    if (e.code == ev::kClose && e.target.get() == this) return {};
    // Other events are handled as usual, so the program keeps working while the field waits for
    // keys.
    dispatch(e);
  }
}

void CrtWindow::dumpState(std::string& out) const {
  Dialog::dumpState(out);
  std::lock_guard lock(mutex);
  out += " grid=" + std::to_string(rows_) + "x" + std::to_string(cols_) + " cursor=" + std::to_string(curRow_) + "," +
         std::to_string(curCol_);
}

}  // namespace qx::gui
