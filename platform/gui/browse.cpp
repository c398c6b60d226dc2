/*
 * Keeps a window of computed rows in step with a data source that is moved through hooks. A
 * vertical move takes one path: a hook moves the source, rowPos_ is adjusted to match, and
 * refreshAll rereads the rows and returns the source to the cursor's row. Between moves the source
 * is expected to stand on the row that rowPos_ names. Shared members are guarded by the part's
 * mutex, but hooks are copied out and run after its release, so they can call back into the
 * browse.
 */
#include "platform/gui/browse.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/event.h"
#include "platform/gui/runtime.h"
#include "platform/lang/format.h"

namespace qx::gui {

using lang::Value;

namespace {
// A value that is not a block answers nil, so callers can pass an unset hook without checking it.
Value call(const Value& block, lang::Values args = {}) {
  if (!block.isBlock()) return {};
  lang::ArgList a(std::move(args));
  return block.block()->call(a.args());
}
}  // namespace

// Answers the new column's position, counted from 1.
int Browse::addColumn(const BrowseColumnRef& c) {
  std::lock_guard lock(mutex);
  columns_.push_back(c);
  backend().notify(*this, "items");
  return static_cast<int>(columns_.size());
}

bool Browse::delColumn(int pos) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(columns_.size())) return false;
  columns_.erase(columns_.begin() + (pos - 1));
  // Keeps the cursor column within the columns left: on column 3 of 3, deleting one gives 2;
  // deleting the only column gives 1, not 0.
  colPos_ = std::clamp(colPos_, 1, std::max(1, static_cast<int>(columns_.size())));
  return true;
}

BrowseColumnRef Browse::column(int pos) const {
  std::lock_guard lock(mutex);
  return pos >= 1 && pos <= static_cast<int>(columns_.size()) ? columns_[pos - 1] : nullptr;
}

int Browse::colCount() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(columns_.size());
}

bool Browse::setHeading(int pos, Value text) {
  BrowseColumnRef c = column(pos);
  if (!c) return false;
  {
    // The heading is guarded by the column's own mutex; column() has already released the
    // browse's.
    std::lock_guard lock(c->mutex);
    c->heading = std::move(text);
  }
  backend().notify(*this, "items");
  return true;
}

void Browse::setLook(BrowseLook look) {
  {
    std::lock_guard lock(mutex);
    look_ = std::move(look);
  }
  backend().notify(*this, "items");
}

BrowseLook Browse::look() const {
  std::lock_guard lock(mutex);
  return look_;
}

int Browse::rowPos() const {
  std::lock_guard lock(mutex);
  return rowPos_;
}
int Browse::colPos() const {
  std::lock_guard lock(mutex);
  return colPos_;
}
int Browse::rowCount() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(rows_.size());
}
bool Browse::hitTop() const {
  std::lock_guard lock(mutex);
  return hitTop_;
}
bool Browse::hitBottom() const {
  std::lock_guard lock(mutex);
  return hitBottom_;
}

std::vector<std::vector<Browse::Cell>> Browse::cells() const {
  std::lock_guard lock(mutex);
  return rows_;
}

// Answers the signed number of rows the hook says it moved, which can be nearer to 0 than n at
// either end of the data. A missing hook, an n of 0 or an answer that is no number counts as not
// moved.
int Browse::skip(int n) {
  Value b;
  {
    std::lock_guard lock(mutex);
    b = skipBlock;
  }
  if (n == 0 || !b.isBlock()) return 0;
  Value moved = call(b, {Value(n)});
  return moved.isNumber() ? static_cast<int>(moved.asInt()) : 0;
}

// Computes the cells of the row the source stands on, without moving it. Each column's blocks are
// copied under the column's lock and run after its release.
std::vector<Browse::Cell> Browse::readRow() {
  std::vector<BrowseColumnRef> cols;
  {
    std::lock_guard lock(mutex);
    cols = columns_;
  }
  std::vector<Cell> row;
  for (const BrowseColumnRef& c : cols) {
    Value data, colour, picture;
    {
      std::lock_guard lock(c->mutex);
      data = c->dataLink;
      colour = c->colorBlock;
      picture = c->picture;
    }
    Value v = call(data);
    Cell cell;
    // Text is taken as it is and nil gives an empty cell; the picture applies to other values.
    cell.text = v.isText() ? v.text() : v.isNil() ? std::string() : lang::transform(v, picture.isText() ? picture.text() : "");
    if (colour.isBlock()) cell.colours = call(colour, {v});
    row.push_back(std::move(cell));
  }
  return row;
}

void Browse::stable() {
  Value b;
  {
    std::lock_guard lock(mutex);
    b = stableBlock;
  }
  if (b.isBlock()) call(b, {self()});
}

// Rebuilds rows_ around the source's current row. With rowPos_ 3 of 10 and a single row above,
// skip(-2) answers -1, so the cursor becomes 2; if ten rows are then read, skip(-8) leads from row
// 10 back to row 2.
void Browse::refreshAll() {
  int want, rowsWanted;
  {
    std::lock_guard lock(mutex);
    want = rowPos_;
    rowsWanted = std::max(1, visibleRows);
  }
  want = std::clamp(want, 1, rowsWanted);
  // Up to the first visible row, as far as there are rows above.
  int up = -skip(-(want - 1));
  int cursor = 1 + up;
  std::vector<std::vector<Cell>> rows;
  // The first row is read without a test for data, so rows_ holds at least one row after a
  // refresh.
  rows.push_back(readRow());
  while (static_cast<int>(rows.size()) < rowsWanted && skip(1) == 1) rows.push_back(readRow());
  // Back to the cursor's row.
  skip(cursor - static_cast<int>(rows.size()));
  // The scroll hooks run after the source is back on the cursor's row, the row whose position they
  // are to tell.
  Scroll sc;
  Value first, last, pos, phys;
  {
    std::lock_guard lock(mutex);
    first = firstPosBlock;
    last = lastPosBlock;
    pos = posBlock;
    phys = phyPosBlock;
  }
  auto number = [](const Value& block) {
    Value v = call(block);
    return v.isNumber() ? v.asInt() : 0LL;
  };
  sc.first = number(first);
  sc.last = number(last);
  sc.current = number(pos);
  sc.physical = number(phys);
  {
    std::lock_guard lock(mutex);
    rows_ = std::move(rows);
    rowPos_ = cursor;
    scroll_ = sc;
  }
  backend().notify(*this, "rows");
  stable();
}

// Recomputes the cursor's row in place without moving the source. Before the first refresh rows_
// is empty and the result is dropped, but the stable block still runs.
void Browse::refreshCurrent() {
  std::vector<Cell> row = readRow();
  {
    std::lock_guard lock(mutex);
    if (rowPos_ >= 1 && rowPos_ <= static_cast<int>(rows_.size())) rows_[rowPos_ - 1] = std::move(row);
  }
  stable();
}

void Browse::down() {
  int moved = skip(1);
  {
    std::lock_guard lock(mutex);
    hitBottom_ = moved == 0;
    hitTop_ = false;
    // On the last visible row the cursor stays and the window scrolls: with rowPos_ 10 of 10,
    // refreshAll starts nine rows above the new row, one further down than before.
    if (moved && rowPos_ < visibleRows) ++rowPos_;
  }
  refreshAll();
}

void Browse::up() {
  int moved = skip(-1);
  {
    std::lock_guard lock(mutex);
    hitTop_ = moved == 0;
    hitBottom_ = false;
    if (moved && rowPos_ > 1) --rowPos_;
  }
  refreshAll();
}

void Browse::pageDown() {
  int page;
  {
    std::lock_guard lock(mutex);
    page = std::max(1, visibleRows - 1);
  }
  int moved = skip(page);
  {
    std::lock_guard lock(mutex);
    hitBottom_ = moved < page;
    // A short move means the end was reached, so the cursor moves instead of the window: from row
    // 4 with three rows below, it lands on 7 and the top row stays the same.
    if (hitBottom_) rowPos_ = std::min(visibleRows, rowPos_ + moved);
  }
  refreshAll();
}

void Browse::pageUp() {
  int page;
  {
    std::lock_guard lock(mutex);
    page = std::max(1, visibleRows - 1);
  }
  int moved = -skip(-page);
  {
    std::lock_guard lock(mutex);
    hitTop_ = moved < page;
    // The mirror of pageDown: from row 5 with two rows above, the cursor goes to row 3.
    if (hitTop_) rowPos_ = std::max(1, rowPos_ - moved);
  }
  refreshAll();
}

void Browse::goTop() {
  Value b;
  {
    std::lock_guard lock(mutex);
    b = goTopBlock;
    rowPos_ = 1;
  }
  call(b);
  refreshAll();
}

void Browse::goBottom() {
  Value b;
  {
    std::lock_guard lock(mutex);
    b = goBottomBlock;
    // Starting from the last visible row makes refreshAll fill the window upwards. With three rows
    // of data and ten visible, skip(-9) answers -2 and the cursor ends on row 3.
    rowPos_ = visibleRows;
  }
  call(b);
  refreshAll();
}

void Browse::goPosition(long long n) {
  Value b;
  {
    std::lock_guard lock(mutex);
    b = goPosBlock;
  }
  if (!b.isBlock()) return;
  call(b, {Value(n)});
  {
    std::lock_guard lock(mutex);
    rowPos_ = 1;
  }
  refreshAll();
}

Browse::Scroll Browse::scroll() const {
  std::lock_guard lock(mutex);
  return scroll_;
}

// Changes just the cursor column: the source stays where it is and no cell is recomputed.
void Browse::left() {
  {
    std::lock_guard lock(mutex);
    if (colPos_ > 1) --colPos_;
  }
  stable();
}

void Browse::right() {
  {
    std::lock_guard lock(mutex);
    if (colPos_ < static_cast<int>(columns_.size())) ++colPos_;
  }
  stable();
}

// Checks the address against the rows filled now, then posts the click; the cursor moves later,
// when onRole handles the event. Answers false for an address outside the grid.
bool Browse::userCellClick(int code, int row, int col) {
  int rows, cols;
  {
    std::lock_guard lock(mutex);
    rows = static_cast<int>(rows_.size());
    cols = static_cast<int>(columns_.size());
  }
  if (col < 1 || col > cols || row < 0 || row > rows) return false;
  post(code, Value::array({Value(row), Value(col)}));
  return true;
}

void Browse::onRole(Slot s, const Value& mp1, const Value& mp2) {
  if ((s == Slot::LbDblClick || s == Slot::RbClick || s == Slot::LbClick) && mp1.isArray() &&
      mp1.arr().items.size() == 2) {
    int row = static_cast<int>(mp1.arr().items[0].asInt()), col = static_cast<int>(mp1.arr().items[1].asInt());
    if (row == 0) {
      Value header;
      {
        std::lock_guard lock(mutex);
        header = headerRbClick;
      }
      if (s == Slot::RbClick && header.isBlock()) call(header, {Value(col), self()});
      // A click on the heading ends here and does not reach Part::onRole.
      return;
    }
    // A left click puts the cursor on the cell; a right click leaves it
    // where it is (the cell's row and column travel with the event).
    if (s != Slot::RbClick) {
      int from;
      {
        std::lock_guard lock(mutex);
        from = rowPos_;
        colPos_ = col;
      }
      if (row != from) {
        // The cursor follows the rows really moved: from row 2 to a click on row 5, an answer of 2
        // puts it on row 4.
        int moved = skip(row - from);
        std::lock_guard lock(mutex);
        rowPos_ = from + moved;
      }
      refreshAll();
    }
  }
  if (s == Slot::Scroll && mp1.isArray() && mp1.arr().items.size() == 2) {
    const Value& pos = mp1.arr().items[0];
    switch (mp1.arr().items[1].isNumber() ? mp1.arr().items[1].asInt() : 0) {
      case 1: up(); break;
      case 2: down(); break;
      case 3: pageUp(); break;
      case 4: pageDown(); break;
      case 6: goPosition(pos.isNumber() ? pos.asInt() : 0); break;
      default: break;
    }
  }
  if (s == Slot::Wheel && mp2.isArray() && mp2.arr().items.size() == 2 && mp2.arr().items[1].isNumber()) {
    // One row per notch (120) of the wheel, at least one: away from the user is up.
    const long long delta = mp2.arr().items[1].asInt();
    // A delta of 240 gives two steps and 60 gives one; a delta of 0 is stopped by the loop's
    // condition.
    const long long rows = std::max(1LL, std::llabs(delta) / 120);
    for (long long i = 0; delta != 0 && i < rows; ++i) delta > 0 ? up() : down();
  }
  if (s == Slot::Keyboard && mp1.isNumber()) {
    Value filter;
    {
      std::lock_guard lock(mutex);
      filter = keyFilter;
    }
    // A key the filter swallows neither moves the cursor nor reaches Part::onRole; the moving keys
    // below return before it too.
    if (filter.isBlock() && call(filter, {mp1, self()}).isTrue()) return;  // swallowed
    switch (mp1.asInt()) {
      case key::kDown: down(); return;
      case key::kUp: up(); return;
      case key::kPgDn: pageDown(); return;
      case key::kPgUp: pageUp(); return;
      case key::kCtrl + key::kPgUp: goTop(); return;
      case key::kCtrl + key::kPgDn: goBottom(); return;
      case key::kLeft: left(); return;
      case key::kRight: right(); return;
      default: break;
    }
  }
  Part::onRole(s, mp1, mp2);
}

// Takes the browse's mutex first and a column's inside it; code that needs both must keep this
// order to avoid a deadlock.
void Browse::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " columns={";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::lock_guard l(columns_[i]->mutex);
    out += (i ? ", " : "") + dumpValue(columns_[i]->heading);
  }
  out += "}";
  // Kinds and alignments only where a column is not plain left text.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::lock_guard l(columns_[i]->mutex);
    const BrowseColumn& c = *columns_[i];
    if (c.kind == 1 && c.align == 0) continue;
    out += " col" + std::to_string(i + 1) + "=" + (c.kind == 2 ? "bitmap" : c.kind == 3 ? "icon" : "text") +
           (c.align == 1 ? "/centre" : c.align == 2 ? "/right" : "");
  }
  auto pair = [&](const char* name, const Value& fg, const Value& bg) {
    if (fg.isNil() && bg.isNil()) return;
    out += std::string(" ") + name + "=" + dumpValue(fg) + "/" + dumpValue(bg);
  };
  pair("heading", look_.headerFG, look_.headerBG);
  pair("cursor", look_.cursorFG, look_.cursorBG);
  if (look_.rowHeight) out += " rowheight=" + std::to_string(look_.rowHeight);
  if (look_.headerHeight) out += " headingheight=" + std::to_string(look_.headerHeight);
  if (!look_.gridLines) out += " grid=off";
  // Without scroll hooks first and last are both 0, so the entry is left out.
  if (scroll_.last > scroll_.first)
    out += " scroll=" + std::to_string(scroll_.current) + "/" + std::to_string(scroll_.first) + "-" +
           std::to_string(scroll_.last);
  out += " row=" + std::to_string(rowPos_) + " col=" + std::to_string(colPos_);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    out += static_cast<int>(r) + 1 == rowPos_ ? " >[" : " [";
    for (std::size_t c = 0; c < rows_[r].size(); ++c) out += (c ? "|" : "") + rows_[r][c].text;
    out += "]";
  }
}

}  // namespace qx::gui
