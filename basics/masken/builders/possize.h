// The position language: where a form element lies inside its parent.
//
// Every element of a form is placed by a POSSIZE value, an array
//
//   {{x, y}, {w, h} [, flags [, {left, bottom, right, top}]]}
//
// counted in character cells of the element's font (fractions and negative
// numbers allowed), placed in the parent's coordinates: pixels, origin at the
// parent's lower-left corner, x to the right, y upwards; {x, y} is the
// element's lower-left corner, so its top edge is y + h.  A width or height
// of 0 fills up to the parent's edge.
//
// The flags are a text of tokens.  A token counts as present when its text
// occurs anywhere in the flags (case-sensitive substring test, no tokenizer),
// so "++" also counts as "+", "<<<" as "<<" and "<", "|>xO" as "|>x".
//
//   units        /D pixels (margins too)   /d margins in pixels   /P percent
//   vertical     /O y from the top edge    /V centred
//   horizontal   /R x from the right edge  /RR 6 px beyond the right edge
//                /H centred, x an offset
//   flow         |  (any) starts the parent's top cursor   new  restarts it
//                |o stack down from the top cursor   |u stack up from the bottom cursor
//   guide lines  |yNAME x on a vertical line   |<yNAME right edge on it
//                |>yNAME width up to it        |xNAME y on a horizontal line
//                |>xNAME height up to it       |>xO fallback: up to the previous element
//   previous     + below (+x, ++, +1, +2, +0.n refine it)   : and :: above
//                - its baseline   < << <<< right of it   > >> left of it
//                _ __ b bb width from it   = its height
//   fitting      ~ width not cut at the right edge
//                " SCROLL" (leading blank) height not cut at the top edge
//
// INT (truncation toward zero) is the only rounding: units are converted to
// whole pixels first; the halves of /V and /H and the margins stay
// fractional, and whoever stores the position in a window part rounds it.
//
// Two reduced forms share the terms: row placement (POSSIZEX: cells only,
// always right of the previous element, no flags) and positions of painted
// items inside a painted element (relative to the item painted before, one
// pixel apart, with its own token "x" for an inset frame).
//
// This unit is pure arithmetic: the parent's size, the cell, the previous
// element's rectangle, the flow cursors and the guide lines come in as plain
// data, so the element builders call it with whatever parts they hold.  The
// functions callable by name that read these from objects are in
// possize_fn.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx::possize {

struct Extent {
  double w = 0;
  double h = 0;
};

// A rectangle: lower-left corner and size, in the parent's pixels.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const Rect&) const = default;
};

// Margins of a value (element 4), in cells or, with /D or /d, pixels.
struct Margins {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

// The parent's two flow cursors in pixels: top 0 means no flow has started.
struct Flow {
  double top = 0;
  double bottom = 0;
};

// A guide line as the parent reports it: its position, and for a named line
// the thickness of painted vertical and horizontal guide lines (all 0 for a
// line the parent does not have).
struct GuideLine {
  double pos = 0;
  double vertical = 0;
  double horizontal = 0;
};

// The parent's guide lines, looked up by kind ("|y" vertical, "|x"
// horizontal) and name; the name ends before the first blank.
class GuideLines {
 public:
  virtual ~GuideLines() = default;
  virtual GuideLine find(std::string_view kind, std::string_view name) const = 0;
};

// The tokens present in a flags text, found once per text and kept (see
// Flags::of).
enum class Tok : std::uint8_t {
  D, d, P, O, V, R, RR, H,                     // units and anchors
  Bar, New, BarO, BarU,                        // flow
  GuideY, GuideLtY, GuideGtY, GuideX, GuideGtX, GuideGtXO, BarLt, BarGt,
  Plus, PlusX, PlusPlus, Plus1, Plus2, Plus0,  // previous element
  Colon, ColonColon, Minus, Lt, LtLt, LtLtLt, Gt, GtGt,
  Under, UnderUnder, B, BB, Eq,
  Tilde, Scroll, LowerX,                       // fitting, inset frame
  Count
};

class Flags {
 public:
  // The analysis of a flags text.  Served from a per-thread table of the
  // texts seen before, so evaluating a value again does no text search.
  static Flags of(std::string_view text);
  // The same without the table (what the table holds).
  static Flags scan(std::string_view text);

  bool has(Tok t) const noexcept { return (bits_ >> static_cast<unsigned>(t)) & 1u; }
  // Empty, only blanks, or a contiguous part of "~ /D /P": the element just
  // stands right of the previous one.
  bool besideOnly() const noexcept { return besideOnly_; }
  // The v of "+0.v" (the three characters after the "+" read as a number).
  double plusFraction() const noexcept { return plusFraction_; }
  // The name after a guide-line token's first occurrence (up to the first
  // blank); only meaningful when the token is present.
  std::string_view guideName(std::string_view text, Tok t) const noexcept;
  // Needs the evaluation the character cell (cells as units or margins, or
  // the +1, +2, +0. steps)?
  bool needsCell(bool withMargins) const noexcept;
  // Reads or moves the evaluation the parent's flow cursors?
  bool usesFlow() const noexcept { return has(Tok::Bar) || (has(Tok::Plus) && has(Tok::BarO)); }

 private:
  std::uint64_t bits_ = 0;
  bool besideOnly_ = false;
  double plusFraction_ = 0;
  std::uint32_t guidePos_[5] = {};  // where the name begins, per guide token
};

// What the parent gives: its reference size (client area of a dialog, else
// its current size), its flow cursors (moved by the evaluation) and its guide
// lines (nullptr: none).
struct Parent {
  Extent size;
  Flow* flow = nullptr;
  const GuideLines* lines = nullptr;
};

// A value of array form: the four numbers as written, the flags text, and
// the margins when element 4 is an array of four numbers.
struct Value4 {
  Rect r;
  std::string_view flags;
  std::optional<Margins> margins;
};

// Evaluates a POSSIZE value; previous is the element created just before in
// the same parent (its current position and size), or none.
// REQUIRES: flags is Flags::of(v.flags).
Rect evaluate(const Value4& v, const Flags& flags, const Parent& parent, Extent cell,
              const std::optional<Rect>& previous);

// Row placement (POSSIZEX): cells only, right of the previous element on its
// baseline; parentSize is the parent's current size.
Rect evaluateRow(Rect v, Extent parentSize, Extent cell, const std::optional<Rect>& previous);

// A painted item inside a painted element of reference size `size`, relative
// to the rectangle of the item painted before (`last`, zeros for the first).
// REQUIRES: flags is Flags::of of the item's flags text.
Rect evaluateGra(Rect v, const Flags& flags, Extent size, Extent cell, const Rect& last);

}  // namespace qx::possize
