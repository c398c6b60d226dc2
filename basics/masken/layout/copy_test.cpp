/*
 * Lays out small templates in areas of known size and checks how many copies appear, where they
 * lie, and which names and filled texts they log. The mask text is parsed into the form's
 * aProjINI, from which the copy function takes its template when it gets none as an argument. The
 * expected positions rest on cells of 8 by 16 pixels with y pointing up.
 */
#include "basics/masken/layout/copy.h"

#include "basics/function/ini/ini.h"
#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

class CopyTest : public FormLayoutTest {
 protected:
  void mask(const std::string& text) { putMember(form, "aProjINI", INIRead(crlf(text))); }
  Value area(double w, double h) { return element(lang::objectGet(window(), "drawingArea"), 0, 0, w, h); }
  // The ini, font and all-objects arguments are passed as nil, so the form's template and the
  // defaults are what gets tested. The room is the parent's current size.
  Value copy(int kind, const char* block, const Value& parent, Value* count = nullptr, bool tab = false) {
    return Projekt_CopyCreate(kind, Value(block), call(parent, "currentSize"), parent, tab, Value(), count, Value(),
                              Value());
  }
  std::vector<std::string> geos(const Value& parent) {
    std::vector<std::string> out;
    for (const Value& c : childrenOf(parent)) out.push_back(geo(c));
    return out;
  }
};

// ANDERE is neither the head nor a name beginning with "ZEILE-", so it must not turn up in a copy.
const char* kRow = R"([ZEILE]
POSSIZE = {{0,0},{10,1},"<AUTOPOS>"}
TEXT = H=HCopyNr V=VCopyNr N=CopyNr
[ZEILE-TEXT]
TEXT = child of CopyNr
[ANDERE]
POSSIZE = {{0,0},{1,1},""}
)";

TEST_F(CopyTest, ARowStopsWhereTheNextWouldNotFit) {
  mask(kRow);
  Value a = area(300, 100);
  Value count;
  Value last = copy(0, "{'ZEILE', 10, 'NEU'}", a, &count);
  EXPECT_EQ(count.asInt(), 3);
  // The first copy lies at y 84, the height of 100 less its own 16. The third ends at x 240, which
  // leaves 60 for a copy of 80.
  EXPECT_EQ(geos(a), (std::vector<std::string>{"0,84,80,16", "80,84,80,16", "160,84,80,16"}));
  EXPECT_TRUE(last.object() == childrenOf(a).back().object());
  EXPECT_EQ(calls(), (std::vector<std::string>{"NEUZEILE001:H=1 V=1 N=1", "NEUZEILE001-TEXT:child of 1",
                                               "NEUZEILE002:H=2 V=1 N=2", "NEUZEILE002-TEXT:child of 2",
                                               "NEUZEILE003:H=3 V=1 N=3", "NEUZEILE003-TEXT:child of 3"}));
  // The counters are gone afterwards.
  Value v;
  EXPECT_FALSE(lang::tryGetVariable("nHCopyNr", v));
}

TEST_F(CopyTest, AColumnStopsAtTheLowerEdge) {
  mask(kRow);
  Value a = area(300, 100);
  Value count;
  copy(1, "{'ZEILE', 20}", a, &count);
  EXPECT_EQ(count.asInt(), 6);
  // Six copies step down by 16 from y 84 to y 4; a seventh would begin below 0.
  EXPECT_EQ(geos(a).back(), "0,4,80,16");
  // Each copy logs its head and its companion, so index 2 is the head of the second copy.
  EXPECT_EQ(calls()[2], "ZEILE002:H=1 V=2 N=2");
}

TEST_F(CopyTest, CountersOfAnEnclosingBlockGoOnCounting) {
  mask(kRow);
  Value a = area(300, 100);
  lang::declarePrivate("nHCopyNr", Value(5));
  lang::declarePrivate("nCopyNr", Value(7));
  copy(1, "{'ZEILE', 2}", a);
  // An nHCopyNr that already exists marks an enclosing row. H stays 5, N continues from 7, and
  // only V starts at 1.
  EXPECT_EQ(calls()[0], "ZEILE007:H=5 V=1 N=7");
  EXPECT_EQ(calls()[2], "ZEILE008:H=5 V=2 N=8");
  // The second copy was the last one wanted, so the counter stops at its number.
  EXPECT_EQ(lang::eval("nCopyNr").asInt(), 8);
}

TEST_F(CopyTest, CountsNamesAndMissingTemplates) {
  mask(R"([A]
POSSIZE = {{0,0},{1,1},"<AUTOPOS>"}
TEXT = a
[B]
POSSIZE = {{0,0},{1,1},"<AUTOPOS>"}
TEXT = b
)");
  Value a = area(300, 200);
  Value count;
  copy(1, "{{'A', 'B'}, 4}", a, &count);
  // Copies 3 and 4 have no name of their own in the list and keep using B.
  EXPECT_EQ(calls(), (std::vector<std::string>{"A001:a", "B002:b", "B003:b", "B004:b"}));
  // A wanted count of 0 gives one copy.
  calls().clear();
  copy(1, "{'A', 0}", a, &count);
  EXPECT_EQ(count.asInt(), 1);
  EXPECT_EQ(calls().size(), 1u);
  // No template: nothing, none, a count of 0.
  EXPECT_TRUE(copy(1, "{'FEHLT', 3}", a, &count).isNil());
  EXPECT_EQ(count.asInt(), 0);
}

TEST_F(CopyTest, TabPagePlaceholders) {
  mask(R"([KOPF]
POSSIZE = {{0,0},{5,1},"<AUTOPOS>"}
TEXT = <rubrik>|<caption>|<bedingung>|<zuweisung>|<ToolTipText>|<var>
)");
  // Only page 1 has an entry, so the second copy keeps its placeholders unfilled. The last item,
  // the key, is nil and makes <var> "DEAKTIV".
  putMember(form, "aToDo",
            lang::eval("{{'TABPAGE', 'P1', 'AREA', 1, 'Eins', 'n=1', 'n:=1', NIL, 'Tip', NIL}}"));
  Value a = area(300, 100);
  copy(0, "{'KOPF', 2}", a, nullptr, true);
  EXPECT_EQ(calls(), (std::vector<std::string>{"KOPF001:AREA|Eins|n=1|n:=1|Tip|DEAKTIV",
                                               "KOPF002:<rubrik>|<caption>|<bedingung>|<zuweisung>|<ToolTipText>|<var>"}));
}

TEST_F(CopyTest, CountedGridPlacesTheLastRow) {
  mask(R"([KNOPF]
POSSIZE = {{0,0},{10,1},"<AUTOPOS>"}
)");
  // Four copies of 80 fit into 330, and three rows of 16 into 48. The ninth copy gets the lowest
  // row because it completes the wanted number.
  Value a = area(330, 48);
  Value count;
  copy(3, "{'KNOPF', 9}", a, &count);
  EXPECT_EQ(count.asInt(), 9);
  std::vector<std::string> rows;
  for (const Value& c : childrenOf(a)) rows.push_back(std::to_string(static_cast<int>(posOf(c).b)));
  EXPECT_EQ(rows, (std::vector<std::string>{"32", "32", "32", "32", "16", "16", "16", "16", "0"}));

  // Wrapping rows stop at the lower edge; a first copy larger than the
  // parent makes nothing.
  Value b = area(170, 32);
  // Two copies fit side by side in 170 and two rows in 32, which gives 4 of the 9 wanted.
  copy(2, "{'KNOPF', 9}", b, &count);
  EXPECT_EQ(count.asInt(), 4);
  // A width of 70 is less than the 80 of one copy.
  Value c = area(70, 32);
  EXPECT_TRUE(copy(2, "{'KNOPF', 9}", c, &count).isNil());
  EXPECT_TRUE(childrenOf(c).empty());
  EXPECT_EQ(count.asInt(), 0);
}

}  // namespace
}  // namespace qx::layout::test
