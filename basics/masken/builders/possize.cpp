/*
 * Turns the numbers and flags of a position value into a pixel rectangle. Flags::of finds the
 * tokens of a text, and evaluate then passes one Rect through fixed steps: units, anchors, flow
 * and guide lines, previous element, fitting, margins. Each step works on what the one before
 * left, so their order is part of the result. The caller's flow cursors are changed along the way;
 * a table of analysed flag texts is kept per thread. evaluateRow and evaluateGra are shorter paths
 * with their own fitting rules.
 */
#include "basics/masken/builders/possize.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace qx::possize {

namespace {

// The text of each token, in the order of Tok.
constexpr std::string_view kTokenText[] = {
    "/D", "/d", "/P", "/O", "/V", "/R", "/RR", "/H",
    "|", "new", "|o", "|u",
    "|y", "|<y", "|>y", "|x", "|>x", "|>xO", "|<", "|>",
    "+", "+x", "++", "+1", "+2", "+0.",
    ":", "::", "-", "<", "<<", "<<<", ">", ">>",
    "_", "__", "b", "bb", "=",
    "~", " SCROLL", "x",
};
// The index in this table is both the Tok value and the bit number. The check catches a missing or
// surplus text, but not two swapped ones.
static_assert(std::size(kTokenText) == static_cast<std::size_t>(Tok::Count));
// Each token takes one bit of a 64-bit word, and a shift by 64 or more would be undefined.
static_assert(static_cast<unsigned>(Tok::Count) <= 64);

// The guide-line tokens with a name after them, in the order of guidePos_.
constexpr Tok kGuideTokens[] = {Tok::GuideY, Tok::GuideLtY, Tok::GuideGtY, Tok::GuideX, Tok::GuideGtX};

// Gives the slot in guidePos_ for a guide-line token, or -1 for any other token.
int guideIndex(Tok t) {
  for (int i = 0; i < 5; ++i)
    if (kGuideTokens[i] == t) return i;
  return -1;
}

// INT of the dialect: the fraction cut off toward zero.
inline double INT(double v) { return std::trunc(v); }

// Being transparent, the hash lets the table be searched with a string_view, without building a
// std::string for each look-up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Flags texts are few per program (the masks' own); the table is dropped
// when it grows past this many, which only costs the texts' next scan.
constexpr std::size_t kMaxCachedFlags = 4096;

}  // namespace

// flags -> any text; each token of kTokenText tested as a substring
Flags Flags::scan(std::string_view text) {
  Flags f;
  // Since longer tokens also set the bits of the shorter ones inside them, code that reads the
  // bits has to test "<<<" before "<<". Guide-line names are searched too: "|ybox" also sets the
  // bits of "b" and "x".
  for (std::size_t i = 0; i < std::size(kTokenText); ++i) {
    std::size_t at = text.find(kTokenText[i]);
    if (at == std::string_view::npos) continue;
    f.bits_ |= std::uint64_t{1} << i;
    // An offset is kept, not a view, because the cached Flags outlives the text it was scanned
    // from. In "/D |yA" the token is at 3 and the name at 5.
    int g = guideIndex(static_cast<Tok>(i));
    // "|yNAME" names NAME; "|<yNAME" and "|>yNAME" name it the same way.
    if (g >= 0) f.guidePos_[g] = static_cast<std::uint32_t>(at + kTokenText[i].size());
  }
  std::size_t blank = text.find_first_not_of(' ');
  // The search runs the other way round: text must be a piece of the fixed string, so "~ /D"
  // qualifies and "/P ~" does not. Several blanks are not a piece of it, hence the separate test
  // for a blank text.
  f.besideOnly_ = blank == std::string_view::npos || std::string_view("~ /D /P").find(text) != std::string_view::npos;
  if (f.has(Tok::Plus0)) {
    // "+0.5" -> 0.5; "+0.25" -> 0.2 (three characters only)
    std::string_view three = text.substr(text.find("+0.") + 1, 3);
    std::from_chars(three.data(), three.data() + three.size(), f.plusFraction_);
  }
  return f;
}

Flags Flags::of(std::string_view text) {
  // One table per thread needs no lock. Results leave by value, so clearing the table cannot harm
  // a Flags handed out earlier.
  thread_local std::unordered_map<std::string, Flags, TextHash, std::equal_to<>> seen;
  auto it = seen.find(text);
  if (it != seen.end()) return it->second;
  if (seen.size() >= kMaxCachedFlags) seen.clear();
  Flags f = scan(text);
  seen.emplace(std::string(text), f);
  return f;
}

// Must be given the same text the flags were scanned from, because the stored offset means nothing
// in another one. A name without a following blank runs to the end.
std::string_view Flags::guideName(std::string_view text, Tok t) const noexcept {
  int g = guideIndex(t);
  if (g < 0 || !has(t) || guidePos_[g] > text.size()) return {};
  std::string_view name = text.substr(guidePos_[g]);
  return name.substr(0, name.find(' '));
}

bool Flags::needsCell(bool withMargins) const noexcept {
  if (!has(Tok::D) && !has(Tok::P)) return true;
  // With /P the numbers are percentages, but margins still count in cells unless /d is there too.
  if (withMargins && !has(Tok::D) && !has(Tok::d)) return true;
  // The +1, +2 and +0. steps are parts of the cell height even when the units are pixels, so "/D
  // +1" needs a cell.
  return has(Tok::Plus) && (has(Tok::Plus1) || has(Tok::Plus2) || has(Tok::Plus0));
}

namespace {

// Units: pixels (/D), percent of the reference size (/P), else cells.
void toPixels(Rect& r, const Flags& f, Extent ref, Extent cell) {
  if (f.has(Tok::D)) return;
  if (f.has(Tok::P)) {
    // The size times 0.01 first, then times the value.
    const double pw = ref.w * 0.01, ph = ref.h * 0.01;
    // The order of the products matters: a different last bit in the floating-point result can
    // shift the truncated value by a whole pixel.
    r = {INT(r.x * pw), INT(r.y * ph), INT(r.w * pw), INT(r.h * ph)};
    return;
  }
  // Each number is cut on its own: with a cell 8 wide, 2.6 becomes 20 (from 20.8) and -2.6 becomes
  // -20.
  r = {INT(r.x * cell.w), INT(r.y * cell.h), INT(r.w * cell.w), INT(r.h * cell.h)};
}

// Anchors: /O before /V, /RR before /R before /H.
void anchor(Rect& r, const Flags& f, Extent ref) {
  if (f.has(Tok::O)) {
    // A height of 0 has to be resolved first, as y from the top depends on it. With a parent 400
    // high, h 30 and y 10 give y = 360.
    if (r.h == 0) r.h = ref.h;
    r.y = ref.h - r.h - r.y;
  } else if (f.has(Tok::V)) {
    // The y of the value is dropped here, whereas /H below keeps x as an offset.
    r.y = ref.h / 2 - r.h / 2;
  }
  if (f.has(Tok::RR)) {
    r.x = ref.w - r.w + 6;
  } else if (f.has(Tok::R)) {
    r.x = r.x + ref.w - r.w;
  } else if (f.has(Tok::H)) {
    r.x = r.x + ref.w / 2 - r.w / 2;
  }
}

GuideLine lookup(const Parent& p, std::string_view kind, std::string_view name) {
  return p.lines ? p.lines->find(kind, name) : GuideLine{};
}

// Flow cursors and guide lines (only with a "|" in the flags).
void flowAndGuides(Rect& r, const Flags& f, std::string_view text, const Parent& p, Flow& flow,
                   const std::optional<Rect>& prev) {
  const Extent ref = p.size;
  // Starting the flow puts the top cursor on the parent's upper edge; this happens for any "|"
  // token, even one that does not stack.
  if (flow.top == 0 || f.has(Tok::New)) flow.top = ref.h;
  if (f.has(Tok::BarO)) {
    if (r.h == 0) {
      // Fills the gap between the cursors and leaves both where they are: top 300, bottom 40 and y
      // 10 give h = 250 and y = 40.
      r.h = flow.top - flow.bottom - r.y;
      r.y = flow.top - r.h - r.y;
    } else {
      // Here y is a gap below the cursor: top 300, h 30 and y 10 give y = 260, which is also the
      // new cursor.
      r.y = flow.top - r.h - r.y;
      flow.top = r.y;
    }
  } else if (f.has(Tok::BarU)) {
    r.y = flow.bottom + r.y;
    flow.bottom = r.y + r.h;
  }
  if (f.has(Tok::GuideY)) {
    GuideLine l = lookup(p, "|y", f.guideName(text, Tok::GuideY));
    // A negative position counts as 0, and the line's thickness is added so that the element
    // starts beside the painted line.
    r.x = r.x + std::max(l.pos, 0.0) + l.vertical;
  }
  if (f.has(Tok::GuideLtY)) {
    GuideLine l = lookup(p, "|y", f.guideName(text, Tok::GuideLtY));
    r.x = r.x + l.pos - r.w;
  }
  if (f.has(Tok::GuideGtY)) {
    GuideLine l = lookup(p, "|y", f.guideName(text, Tok::GuideGtY));
    // The old width acts as an offset from the line: 0 ends exactly on it, -2 ends two pixels
    // before it. Without a line the width stays.
    if (l.pos > 0) r.w = r.w + l.pos - r.x;
  }
  if (f.has(Tok::GuideX)) {
    GuideLine l = lookup(p, "|x", f.guideName(text, Tok::GuideX));
    r.y = r.y + std::max(l.pos, 0.0) + l.horizontal;
  }
  if (f.has(Tok::GuideGtX)) {
    GuideLine l = lookup(p, "|x", f.guideName(text, Tok::GuideGtX));
    if (l.pos > 0) {
      r.h = l.pos - r.y;
    } else if (f.has(Tok::GuideGtXO) && prev) {
      // Up to the previous element's lower edge; without one nothing changes.
      r.h = prev->y - r.h - r.y;
    }
  }
}

// The "+" group: below the previous element.
void below(Rect& r, const Flags& f, const Rect& pv, Extent cell, Flow* flow) {
  if (f.has(Tok::PlusX)) {
    // With pv.y 100 and y 10, h becomes 100 and y -10; the part below the parent's edge is then
    // cut off, leaving h 90 and y 0.
    if (r.h == 0) {
      r.h = pv.y;
      r.y = pv.y - r.h - r.y;
      if (r.y < 0) {
        r.h = r.h + r.y;
        r.y = 0;
      }
    } else {
      r.y = pv.y - r.h - r.y;
    }
  } else {
    // Plain "+" ignores the y of the value and puts the top edge right on the previous element's
    // lower edge.
    if (r.h == 0) r.h = pv.y;
    r.y = pv.y - r.h;
  }
  if (f.has(Tok::PlusPlus)) r.x = pv.x;
  if (f.has(Tok::Plus1)) {
    r.y = r.y - cell.h;
  } else if (f.has(Tok::Plus2)) {
    r.y = r.y - 2 * cell.h;
  } else if (f.has(Tok::Plus0)) {
    r.y = r.y - cell.h * f.plusFraction();
  }
  // The flow step ran earlier with another y, so the cursor is set again to where the element
  // really ends up.
  if (f.has(Tok::BarO) && flow) flow->top = r.y;
}

// The previous element's tokens.
void besidePrevious(Rect& r, const Flags& f, const Rect& pv, Extent cell, Flow* flow) {
  if (f.besideOnly()) {
    r.y = r.y + pv.y;
    r.x = r.x + pv.x + pv.w;
    return;
  }
  if (f.has(Tok::Plus)) below(r, f, pv, cell, flow);
  if (f.has(Tok::Colon)) {
    r.y = r.y + pv.y + pv.h;
    if (f.has(Tok::ColonColon)) r.x = pv.x;
  }
  if (f.has(Tok::Minus)) r.y = r.y + pv.y;
  // "|<y" contains "<" as well; without the second test a guide-line token would also place the
  // element beside the previous one.
  if (f.has(Tok::Lt) && !f.has(Tok::BarLt)) {
    r.x = r.x + pv.x + pv.w;
    if (f.has(Tok::LtLtLt)) {
      // "<<<" aligns the top edges exactly, while "<<" adds the y of the value to that.
      r.y = pv.y + pv.h - r.h;
    } else if (f.has(Tok::LtLt)) {
      r.y = r.y + pv.y + pv.h - r.h;
    }
  }
  if (f.has(Tok::Gt) && !f.has(Tok::BarGt)) {
    r.x = r.x + pv.x - r.w;
    if (f.has(Tok::GtGt)) r.y = r.y + pv.y + pv.h - r.h;
  }
  // Widths are set after the placement, so ">" has already used the width from the value. "__"
  // copies the previous width; "_" takes the previous x as width.
  if (f.has(Tok::Under)) r.w = f.has(Tok::UnderUnder) ? pv.w : pv.x;
  if (f.has(Tok::B)) {
    if (f.has(Tok::BB)) {
      r.w = pv.x - 1;
      r.x = 0;
    } else {
      r.w = pv.x;
    }
  }
  if (f.has(Tok::Eq)) r.h = pv.h;
}

}  // namespace

Rect evaluate(const Value4& v, const Flags& f, const Parent& parent, Extent cell,
              const std::optional<Rect>& previous) {
  const Extent ref = parent.size;
  Rect r = v.r;
  toPixels(r, f, ref, cell);
  anchor(r, f, ref);
  // A parent without cursors gets throwaway ones, so the flow tokens still compute but nothing
  // carries over to the next element.
  Flow scratch;
  Flow& flow = parent.flow ? *parent.flow : scratch;
  if (f.has(Tok::Bar)) flowAndGuides(r, f, v.flags, parent, flow, previous);
  if (previous) besidePrevious(r, f, *previous, cell, &flow);
  // Fitting to the parent.
  if (r.w == 0 || (r.x + r.w > ref.w && !f.has(Tok::Tilde))) r.w = ref.w - r.x;
  if (r.h == 0) {
    r.h = ref.h - r.y;
  } else if (r.y + r.h > ref.h && !f.has(Tok::Scroll)) {
    r.h = ref.h - r.y;
  }
  // Margins come after fitting so that they shrink an element already cut to its parent. In
  // pixels, left 2 and right 1 turn w 100 into 97; with right 0 the width stays and left only
  // shifts x.
  if (v.margins) {
    const Margins& m = *v.margins;
    const bool pixels = f.has(Tok::D) || f.has(Tok::d);
    const double fx = pixels ? 1 : cell.w, fy = pixels ? 1 : cell.h;
    r.x = r.x + m.left * fx;
    r.y = r.y + m.bottom * fy;
    if (m.right != 0) r.w = r.w - (m.right + m.left) * fx;
    if (m.top != 0) r.h = r.h - (m.top + m.bottom) * fy;
  }
  if (r.w < 0) r.w = 0;  // a negative height stays
  return r;
}

Rect evaluateRow(Rect r, Extent ref, Extent cell, const std::optional<Rect>& previous) {
  r = {INT(r.x * cell.w), INT(r.y * cell.h), INT(r.w * cell.w), INT(r.h * cell.h)};
  if (previous) {
    r.y = r.y + previous->y;
    r.x = r.x + previous->x + previous->w;
  }
  if (r.w == 0) r.w = ref.w - r.x;  // a width past the right edge stays
  // Height is cut at the parent's upper edge here in every case, as no token can switch that off.
  if (r.h == 0 || r.y + r.h > ref.h) r.h = ref.h - r.y;
  if (r.w < 0) r.w = 0;
  return r;
}

Rect evaluateGra(Rect r, const Flags& f, Extent ref, Extent cell, const Rect& last) {
  toPixels(r, f, ref, cell);
  anchor(r, f, ref);
  // The previous item: the first of + : < > that is present.
  if (f.has(Tok::Plus)) {
    // Leaves one pixel free: last.y 50, h 10 and y 0 give y = 39, so the item ends at 49.
    r.y = last.y - r.h - r.y - 1;
    if (f.has(Tok::PlusPlus)) r.x = last.x;
  } else if (f.has(Tok::Colon)) {
    r.y = r.y + last.y + last.h + 1;
    if (f.has(Tok::ColonColon)) r.x = last.x;
  } else if (f.has(Tok::Lt)) {
    r.x = r.x + last.x + last.w + 1;
  } else if (f.has(Tok::Gt)) {
    r.x = r.x + last.x - r.w - 1;
  }
  if (f.has(Tok::Minus)) r.y = r.y + last.y;
  if (f.has(Tok::Under)) r.w = f.has(Tok::UnderUnder) ? last.w : last.x;
  if (f.has(Tok::Eq)) r.h = last.h;
  // Replaces all that was computed before: in an area of 100 by 50 the frame is 94 by 44 at 3, 2.
  if (f.has(Tok::LowerX)) r = {3, 2, ref.w - 6, ref.h - 6};  // inset frame
  if (r.w == 0 || r.x + r.w > ref.w) r.w = ref.w - r.x;
  if (r.h == 0 || r.y + r.h > ref.h) r.h = ref.h - r.y;
  if (r.w < 0) r.w = 0;
  return r;
}

}  // namespace qx::possize
