/*
 * Checks the position arithmetic on plain rectangles, mostly through tables whose rows give a
 * value, its flags and the pixels expected. Elements go through run(), which joins an area, the
 * flow cursors and a guide-line list into the parent that evaluate() works on; rows and painted
 * items call evaluateRow() and evaluateGra() directly. Unless flags say otherwise, values count in
 * cells of 8 x 16, and y grows upward from the lower edge of the area. The caller of run() owns
 * the cursors: the value table starts each case with new ones, while the stacking test hands one
 * pair from step to step.
 */
#include "basics/masken/builders/possize.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "basics/masken/builders/possize_fn.h"
#include "platform/lang/value.h"

namespace qx::possize {

// Lets gtest print rectangles readably when a comparison fails. It stands outside the unnamed
// namespace because argument-dependent lookup would not find it in there.
void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}"; }

namespace {

using lang::Value;

// A parent of 400 x 300 pixels with cells of 8 x 16 unless a case says
// otherwise, and guide lines: LINKS 8, RECHTS 392, OBEN 300, UNTEN 0,
// painted thicknesses 2 (vertical) and 3 (horizontal), named FUSS at 40 and
// SPALTE at 100.
class TestLines final : public GuideLines {
 public:
  TestLines() {
    auto e = [](const char* n, int v) { return Value::array({Value(n), Value(v)}); };
    // The order counts: guideLineOf reads the thicknesses from entries five and six and gives them
    // only to lines after the sixth. So |ySPALTE yields 100 with thickness 2, while |yLINKS yields
    // 8 with none.
    list_ = Value::array({e("|yLINKS", 8), e("|yRECHTS", 392), e("|xOBEN", 300), e("|xUNTEN", 0),
                          e("|yLINIE", 2), e("|xLINIE", 3), e("|xFUSS", 40), e("|ySPALTE", 100)});
  }
  // Goes through the lookup used for real parents, so the guide-line cases cover the list format
  // as well.
  GuideLine find(std::string_view kind, std::string_view name) const override {
    return guideLineOf(list_, kind, name);
  }

 private:
  Value list_;
};

// Its right edge is 40 + 80 = 120 and its top 20 + 16 = 36, the numbers that recur in the expected
// places beside and above it.
constexpr Rect kPrev{40, 20, 80, 16};
// Lies high enough to leave room for several rows underneath: a one-row element below it starts at
// 100 - 16 = 84, with +1 at 68 and with +2 at 52.
constexpr Rect kHigh{0, 100, 50, 20};

// One table row: value is in the unit its flags choose, expected is in pixels, and an empty
// previous means that no element came before.
struct Case {
  const char* what;
  Rect value;
  const char* flags;
  std::optional<Margins> margins;
  std::optional<Rect> previous;
  Rect expected;
  // Stands last with a default so that only cases needing another size name it, such as height
  // 101, where centring 20 pixels gives (101 - 20) / 2 = 40.5.
  Extent parent = {400, 300};
};

// Evaluates one case; flow is changed by the call, so the caller decides whether its cursors live
// on.
Rect run(const Case& c, Flow& flow) {
  static const TestLines lines;
  Parent p{c.parent, &flow, &lines};
  // The flags go in as text and, in the next line, as scanned tokens: a token tells that a guide
  // line is meant, but its name has to be read from the text.
  Value4 v{c.value, c.flags, c.margins};
  return evaluate(v, Flags::of(c.flags), p, {8, 16}, c.previous);
}

// By default a rectangle is cut at the right and top edges: x 45 cells is 360, so a width of 80
// shrinks to 40. A ~ lifts the cut for the width, SCROLL with a blank before it for the height.
// Margins come as left, bottom, right, top: {1, 1, 2, 1} cells turn 400 x 300 into 376 x 268 at
// {8, 16}. A width below zero becomes 0, but a height may stay negative.
TEST(PositionLanguage, TableOfValues) {
  // Centring treats the axes differently: at 90 percent, /H gives 20 plus 1 percent of 400, so 24,
  // while /V gives 15 and ignores y. /RR ignores x and gives 400 - 80 + 6 = 326. Cell amounts are
  // truncated to whole pixels, 1.1 * 16 = 17.6 to 17, but the fraction after + is not: 84 - 0.2 *
  // 16 = 80.8.
  const Case cases[] = {
      {"fills the parent", {0, 0, 0, 0}, "", {}, {}, {0, 0, 400, 300}},
      {"beside the previous, filling", {0, 0, 0, 0}, "", {}, Rect{10, 20, 30, 5}, {40, 20, 360, 280}},
      {"pixels stay", {3, 4, 50, 20}, "/D", {}, {}, {3, 4, 50, 20}},
      {"percent", {0, 0, 50, 10}, "/P", {}, {}, {0, 0, 200, 30}},
      {"cells truncate: 1.1 rows of 16 give 17", {0, 1.1, 1, 1.1}, "", {}, {}, {0, 17, 8, 17}},
      {"negative cells truncate toward zero", {-0.3, 0, 10, 1}, "~", {}, {}, {-2, 0, 80, 16}},
      {"/O with h 0 takes H, y counted down", {0, 2, 10, 0}, "/O", {}, {}, {0, -32, 80, 300}},
      {"/O from the top", {0, 1, 10, 2}, "/O", {}, {}, {0, 252, 80, 32}},
      {"/V keeps the half", {0, 0, 10, 20}, "/V/D", {}, {}, {0, 40.5, 10, 20}, {400, 101}},
      {"/O wins over /V", {0, 1, 10, 2}, "/V/O", {}, {}, {0, 252, 80, 32}},
      {"/RR 6 px beyond the right edge", {5, 0, 10, 1}, "/RR~", {}, {}, {326, 0, 80, 16}},
      {"/RR is cut without ~", {5, 0, 10, 1}, "/RR", {}, {}, {326, 0, 74, 16}},
      {"/R with x -1 cell", {-1, 0, 10, 1}, "/R", {}, {}, {312, 0, 80, 16}},
      {"/H centres with x as offset", {1, 0, 10, 1}, "/H", {}, {}, {168, 0, 80, 16}},
      {"/R wins over /H", {-1, 0, 10, 1}, "/H/R", {}, {}, {312, 0, 80, 16}},
      {"/H keeps the half", {0, 0, 11, 1}, "/H/D", {}, {}, {194.5, 0, 11, 1}, {400, 300}},
      {"window of 90 percent centred", {1, 1, 90, 90}, "/V/H/P", {}, {}, {24, 15, 360, 270}},
      {"missing vertical line adds nothing", {1, 0, 5, 1}, "|yLINKSX", {}, {}, {8, 0, 40, 16}},
      {"|<y on a missing line moves left by w", {10, 0, 5, 1}, "|<yNIRGENDS", {}, {}, {40, 0, 40, 16}},
      {"built-in line: no thickness", {1, 0, 5, 1}, "|yLINKS", {}, {}, {16, 0, 40, 16}},
      {"named line adds its thickness", {1, 0, 5, 1}, "|ySPALTE", {}, {}, {110, 0, 40, 16}},
      {"right edge on a line", {0, 0, 5, 1}, "|<ySPALTE", {}, {}, {60, 0, 40, 16}},
      {"footer line and right line", {0, 0, 0, 0}, "|xFUSS |>yRECHTS", {}, {}, {0, 43, 392, 257}},
      {"height up to a line", {0, 0, 5, 0}, "|>xFUSS", {}, {}, {0, 0, 40, 40}},
      {"|>xO up to the previous element", {0, 0, 0, 1}, "|>xOHNE", {}, kHigh, {0, 0, 400, 84}},
      {"|>xO without a previous element", {0, 0, 5, 1}, "|>xOHNE", {}, {}, {0, 0, 40, 16}},
      {"+ with h 0 fills below", {0, 0, 10, 0}, "+", {}, kHigh, {0, 0, 80, 100}},
      {"+ puts it right below", {0, 3, 10, 1}, "+", {}, kHigh, {0, 84, 80, 16}},
      {"+x keeps y as the gap", {0, 1, 10, 1}, "+x", {}, kHigh, {0, 68, 80, 16}},
      {"+x with h 0 stops a cell below", {0, 1, 10, 0}, "+x", {}, kHigh, {0, 0, 80, 84}},
      {"++ aligns left edges", {3, 0, 5, 1}, "++", {}, kPrev, {40, 4, 40, 16}},
      {"+1", {0, 0, 10, 1}, "+1", {}, kHigh, {0, 68, 80, 16}},
      {"+2", {0, 0, 10, 1}, "+2", {}, kHigh, {0, 52, 80, 16}},
      {"+0.5 half a cell lower", {0, 0, 10, 1}, "+0.5", {}, kHigh, {0, 76, 80, 16}},
      {"+0.25 reads 0.2 only", {0, 0, 10, 1}, "+0.25", {}, kHigh, {0, 80.8, 80, 16}},
      {": above", {0, 0, 10, 1}, ":", {}, kPrev, {0, 36, 80, 16}},
      {":: above, left edges aligned", {0, 1, 10, 1}, "::", {}, kPrev, {40, 52, 80, 16}},
      {"- on the baseline", {0, 1, 10, 1}, "-", {}, kPrev, {0, 36, 80, 16}},
      {"1-pixel element right of the previous", {0, 0, 1, 1}, "<-/D", {}, kPrev, {120, 20, 1, 1}},
      {"<< tops aligned, y an offset", {0, 1, 10, 2}, "<<", {}, kPrev, {120, 20, 80, 32}},
      {"<<< tops aligned exactly", {0, 1, 10, 2}, "<<<", {}, kPrev, {120, 4, 80, 32}},
      {"|< turns < off", {0, 0, 5, 1}, "|<yNIRGENDS<", {}, kPrev, {-40, 0, 40, 16}},
      {"> left of it", {0, 0, 5, 1}, ">", {}, kPrev, {0, 0, 40, 16}},
      {">> tops aligned", {0, 0, 5, 2}, ">>", {}, kPrev, {0, 4, 40, 32}},
      {"_ width from its x", {0, 0, 1, 1}, "_", {}, kPrev, {0, 0, 40, 16}},
      {"__ its width", {0, 0, 1, 1}, "__", {}, kPrev, {0, 0, 80, 16}},
      {"b its x", {5, 0, 1, 1}, "b", {}, kPrev, {40, 0, 40, 16}},
      {"bb up to a pixel before it", {5, 0, 1, 1}, "bb", {}, kPrev, {0, 0, 39, 16}},
      {"= its height", {0, 0, 1, 5}, "=", {}, kPrev, {0, 0, 8, 16}},
      {"~ beside the previous", {0, 0, 45, 1}, "~", {}, kPrev, {120, 20, 360, 16}},
      {"/D alone: beside, offsets", {2, 3, 10, 5}, "/D", {}, kPrev, {122, 23, 10, 5}},
      {"blanks only: beside", {0, 0, 1, 1}, "   ", {}, kPrev, {120, 20, 8, 16}},
      {"/D/P is no part of '~ /D /P'", {2, 3, 10, 5}, "/D/P", {}, kPrev, {2, 3, 10, 5}},
      {"width cut at the right edge", {45, 0, 10, 1}, "", {}, {}, {360, 0, 40, 16}},
      {"~ keeps the width", {45, 0, 10, 1}, "~", {}, {}, {360, 0, 80, 16}},
      {"height cut at the top", {0, 18, 1, 2}, "", {}, {}, {0, 288, 8, 12}},
      {"' SCROLL' keeps the height", {0, 18, 1, 2}, "/L SCROLL", {}, {}, {0, 288, 8, 32}},
      {"SCROLL without the blank is cut", {0, 18, 1, 2}, "SCROLL", {}, {}, {0, 288, 8, 12}},
      {"margins in cells", {0, 0, 0, 0}, "|u", Margins{1, 1, 2, 1}, {}, {8, 16, 376, 268}},
      {"left margin alone does not narrow", {0, 0, 10, 1}, "", Margins{1, 0, 0, 0}, {}, {8, 0, 80, 16}},
      {"margins in pixels with /d", {0, 0, 10, 1}, "/d", Margins{1.5, 2, 1, 3}, {}, {1.5, 2, 77.5, 11}},
      {"negative width becomes 0", {0, 0, 1, 1}, "", Margins{0, 0, 20, 0}, {}, {0, 0, 0, 16}},
      {"negative height stays", {0, 0, 1, 1}, "", Margins{0, 0, 0, 5}, {}, {0, 0, 8, -64}},
  };
  for (const Case& c : cases) {
    // New cursors for each case keep a row with |o or |u from shifting the rows after it, so rows
    // can be added or moved freely.
    Flow flow;
    EXPECT_EQ(run(c, flow), c.expected) << c.what << " (" << c.flags << ")";
  }
}

// A sequence of elements in one parent: the cursors carry from one to the next.
TEST(PositionLanguage, FlowCursorsStackElements) {
  // Besides the rectangle, each step states both cursors afterwards as {top, bottom}; top counts
  // down from the area's height, bottom up from 0.
  struct Step {
    Rect value;
    const char* flags;
    std::optional<Rect> previous;
    Rect expected;
    Flow after;
  };
  // The steps build on each other, so changing one changes what follows. Two rows take the top
  // from 300 to 268, then 236; a gap of one row and one row of height bring it to 204. From below,
  // 16 and then a gap of 16 plus 16 of height give 48. Height 0 with |o fills 204 - 48 = 156, but
  // with |u it reaches the area's top, 300 - 48 = 252, regardless of the top cursor.
  const Step steps[] = {
      {{0, 0, 10, 2}, "|o", {}, {0, 268, 80, 32}, {268, 0}},   // first lies at the top edge
      {{0, 0, 10, 2}, "|o", {}, {0, 236, 80, 32}, {236, 0}},   // directly below it
      {{0, 1, 10, 1}, "|o", {}, {0, 204, 80, 16}, {204, 0}},   // y is the gap
      {{0, 0, 10, 1}, "|u", {}, {0, 0, 80, 16}, {204, 16}},    // from the bottom up
      {{0, 1, 10, 1}, "|u", {}, {0, 32, 80, 16}, {204, 48}},   // y is the gap below
      {{0, 0, 10, 0}, "|o", {}, {0, 48, 80, 156}, {204, 48}},  // fills down to the bottom cursor, top stays
      {{0, 0, 0, 0}, "|u", {}, {0, 48, 400, 252}, {204, 48}},  // height 0: the cursor stays
      {{0, 0, 10, 1}, "|o new", {}, {0, 284, 80, 16}, {284, 48}},    // new restarts at the top
      {{0, 0, 10, 1}, "+|o", Rect{0, 100, 80, 16}, {0, 84, 80, 16}, {84, 48}},  // + moves the top cursor
  };
  Flow flow;
  for (const Step& s : steps) {
    Case c{"", s.value, s.flags, {}, s.previous, s.expected};
    EXPECT_EQ(run(c, flow), s.expected) << s.flags;
    // The cursors are compared too, since a wrong one would otherwise show only in a later step.
    EXPECT_EQ(flow.top, s.after.top) << s.flags;
    EXPECT_EQ(flow.bottom, s.after.bottom) << s.flags;
  }
  // A top cursor that came down to 0 starts again at the top.
  flow = {0, 0};
  // A top of 0 counts as not yet begun: the row lands at 300 - 16 = 284 and not at -16.
  Case c{"", {0, 0, 10, 1}, "|o", {}, {}, {0, 284, 80, 16}};
  EXPECT_EQ(run(c, flow), c.expected);
}

TEST(PositionLanguage, FlagsAreSubstrings) {
  // A longer token also sets the shorter ones inside it, so <<< must report <<< and << and <
  // together.
  Flags f = Flags::scan("|>xOBEN <<< bb __ ++");
  for (Tok t : {Tok::Bar, Tok::GuideGtX, Tok::GuideGtXO, Tok::BarGt, Tok::Lt, Tok::LtLt, Tok::LtLtLt, Tok::B,
                Tok::BB, Tok::Under, Tok::UnderUnder, Tok::Plus, Tok::PlusPlus})
    EXPECT_TRUE(f.has(t)) << static_cast<int>(t);
  // The text holds |>x but nowhere |x itself, so the plain guide token must stay unset.
  for (Tok t : {Tok::GuideX, Tok::GuideY, Tok::D, Tok::Scroll, Tok::Colon}) EXPECT_FALSE(f.has(t));
  // The name starts right behind |>x and ends at the blank; its O belongs to the name even though
  // it also completes the token |>xO.
  EXPECT_EQ(f.guideName("|>xOBEN <<< bb __ ++", Tok::GuideGtX), "OBEN");
  EXPECT_FALSE(Flags::scan("/d").has(Tok::D));  // case matters
  // Having /R therefore does not rule out /RR; code that tells them apart has to ask for /RR as
  // well.
  EXPECT_TRUE(Flags::scan("/RR").has(Tok::R));
  EXPECT_TRUE(Flags::scan("").besideOnly());
  // Order and blanks matter here: this text is a contiguous piece of "~ /D /P", while "/D~" is
  // not.
  EXPECT_TRUE(Flags::scan("~ /D").besideOnly());
  EXPECT_FALSE(Flags::scan("/D~").besideOnly());
  // The per-thread table answers as the scan does.
  const char* texts[] = {"|xFUSS |>yRECHTS", "+0.5", "<-/D", "", "/V/H/P"};
  for (const char* t : texts) {
    Flags a = Flags::of(t), b = Flags::scan(t);
    // Walks the whole enumeration up to Count, so a token added before Count is compared without a
    // change here.
    for (int i = 0; i < static_cast<int>(Tok::Count); ++i)
      EXPECT_EQ(a.has(static_cast<Tok>(i)), b.has(static_cast<Tok>(i))) << t;
    // The fraction after + is a number and no token, so the loop above does not cover it.
    EXPECT_EQ(a.plusFraction(), b.plusFraction());
  }
}

// Rows take no flags, guide lines or cursors, and their edges differ from those of elements: 200 +
// 240 passes the right edge and stays, while 288 + 32 is still cut at 300, leaving 12. Width 0
// beside the previous element fills from 120 + 8 = 128 to 400, which is 272.
TEST(RowPlacement, TableOfValues) {
  struct RowCase {
    const char* what;
    Rect value;
    std::optional<Rect> previous;
    Rect expected;
  };
  const RowCase cases[] = {
      {"right of the previous on its baseline", {0, 0, 10, 1}, kPrev, {120, 20, 80, 16}},
      {"width 0 fills to the right edge", {1, 0, 0, 1}, kPrev, {128, 20, 272, 16}},
      {"a width past the right edge stays", {25, 0, 30, 1}, {}, {200, 0, 240, 16}},
      {"height past the top is cut", {0, 18, 1, 2}, {}, {0, 288, 8, 12}},
      {"height 0 fills to the top", {0, 18, 1, 0}, {}, {0, 288, 8, 12}},
      {"offsets from the lower-left corner", {1.5, 0.5, 2, 1}, {}, {12, 8, 16, 16}},
      {"negative width becomes 0", {0, 0, -1, 1}, {}, {0, 0, 0, 16}},
  };
  for (const RowCase& c : cases) EXPECT_EQ(evaluateRow(c.value, {400, 300}, {8, 16}, c.previous), c.expected) << c.what;
}

TEST(PaintedItemPositions, TableOfValues) {
  struct GraCase {
    const char* what;
    Rect value;
    const char* flags;
    // Not optional as in the other tables: the empty rectangle stands for "no item yet" and is
    // calculated with like any other, which is why a first item with < starts at 0 + 0 + 1 = 1.
    Rect last;
    Rect expected;
  };
  constexpr Rect kLast{10, 100, 40, 16};
  // Painted neighbours keep one pixel between them: below kLast gives 100 - 16 - 1 = 83, above it
  // 100 + 16 + 1 = 117, right of it 10 + 40 + 1 = 51, left of it 10 - 40 - 1 = -31. When flags
  // compete, + wins over : and <, and < wins over >. The x flag overrides the value and all others
  // with a frame inside the area, 400 - 6 by 300 - 6.
  const GraCase cases[] = {
      {"first item with < lies a pixel right", {0, 0, 5, 1}, "<", {}, {1, 0, 40, 16}},
      {"second item starts one pixel after the first", {0, 0, 5, 1}, "<", {0, 0, 40, 16}, {41, 0, 40, 16}},
      {"+ below, one pixel between", {0, 0, 5, 1}, "+", kLast, {0, 83, 40, 16}},
      {"++ also aligns left edges", {0, 0, 5, 1}, "++", kLast, {10, 83, 40, 16}},
      {"+ and : act as +", {0, 0, 5, 1}, "+:", kLast, {0, 83, 40, 16}},
      {":: above, aligned", {0, 0, 5, 1}, "::", kLast, {10, 117, 40, 16}},
      {"< and > act as <", {0, 0, 5, 1}, "<>", kLast, {51, 0, 40, 16}},
      {"+ with < acts as + only", {0, 0, 5, 1}, "+<", kLast, {0, 83, 40, 16}},
      {"> left of it", {0, 0, 5, 1}, ">", kLast, {-31, 0, 40, 16}},
      {"- on its baseline", {0, 1, 5, 1}, "-/D", kLast, {0, 101, 5, 1}},
      {"_ width from its x", {0, 0, 5, 1}, "_", kLast, {0, 0, 10, 16}},
      {"__ its width", {0, 0, 5, 1}, "__", kLast, {0, 0, 40, 16}},
      {"= its height", {0, 0, 5, 3}, "=", kLast, {0, 0, 40, 16}},
      {"x an inset frame, whatever else", {7, 7, 5, 1}, "/D+x<", kLast, {3, 2, 394, 294}},
      {"check mark centred", {0, 0, 1, 0.7}, "/V/H", {}, {196, 144.5, 8, 11}},
      {"width always cut", {45, 0, 10, 1}, "~", {}, {360, 0, 40, 16}},
      {"height always cut", {0, 18, 1, 2}, " SCROLL", {}, {0, 288, 8, 12}},
      {"percent", {0, 0, 50, 0}, "/P", {}, {0, 0, 200, 300}},
      {"thick tokens have no effect", {0, 0, 5, 1}, "|o|u+1bb~", kLast, {0, 83, 40, 16}},
  };
  // No cursors or guide lines are passed, so |o and |u have nothing to act on.
  for (const GraCase& c : cases)
    EXPECT_EQ(evaluateGra(c.value, Flags::of(c.flags), {400, 300}, {8, 16}, c.last), c.expected) << c.what;
}

}  // namespace
}  // namespace qx::possize
