// The HTML print's page writer on a row buffer made by hand: the page break
// settled on the row heights, tables split between their rows, the parts
// written in their order and joined into tables, the margin div, the
// cell-content mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/druck/htmldruck_test_util.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;
using test::HtmlDruck;
using test::kHtmlZe;

// A filled table of rows with the given heights ("<tr AnzZ=" heights).
std::string tabelle(const std::vector<int>& hoehen, const std::string& name = "T") {
  std::string t = kHtmlZe + "<table cellspacing=\"0\">";
  for (std::size_t i = 0; i < hoehen.size(); ++i) {
    char b[8];
    // Six digits with leading zeros give the fixed-width height field that the row loader writes
    // too, so 54 becomes 000054.
    std::snprintf(b, sizeof b, "%06d", hoehen[i]);
    // The blank after the digits belongs to the height field. Once the thirteen characters of "
    // AnzZ=000054 " are taken out, a plain "<tr>" remains, as the expected pages below show.
    t += std::string("<tr AnzZ=") + b + " ><td>" + name + std::to_string(i + 1) + "</td>" + kHtmlZe + "</tr>";
  }
  return t + kHtmlZe + "</table>" + kHtmlZe;
}

class HtmlSeite : public HtmlDruck {
 protected:
  void SetUp() override {
    // Has to run first: the lines below append to aHTMLTab, which must be an array by then.
    HtmlDruck::SetUp();
    lang::declarePrivate("nSeiZae", Value(1LL));
    lang::declarePrivate("cHTMLDateiNameLauf", Value("C:\\QX5\\TEMP\\S"));
    lang::getVariable("aHTMLTab").arr().items.push_back(
        Value::array({Value("HTMLHEAD"), Value(0LL), Value("<html><body>" + kHtmlZe), Value(0LL)}));
    htmlSeitenFehlerZuruecksetzen();
  }
  // Appends a buffer row with its text; returns its index (from 1).
  void zeile(const std::string& teil, const std::string& text, double hoehe, double satz, double block, long long tab) {
    // The text goes in before the buffer row is built, so the size of the list is already this
    // text's index from 1. Texts left over from an earlier pass therefore do not upset the
    // numbering.
    auto& druck = lang::getVariable("aHTMLDruck").arr().items;
    druck.emplace_back(text);
    // Same seven positions as a row made by H_TabLoad: part, text index, height, record, block,
    // sums, table number. The sums stay empty because these tests look only at the layout.
    lang::getVariable("aHTMLZZ").arr().items.push_back(
        Value::array({Value(teil), Value(static_cast<long long>(druck.size())), Value(hoehe), Value(satz),
                      Value(block), Value::newArray(), Value(tab)}));
  }
  // One "part:height" entry per buffer row, in buffer order. A leading X shows a row put off to
  // the next page.
  std::vector<std::string> namen() {
    std::vector<std::string> n;
    for (const Value& z : lang::getVariable("aHTMLZZ").arr().items)
      n.push_back(z.arr().items[0].text() + ":" + std::to_string(z.arr().items[2].asInt()));
    return n;
  }
  // Counts in aHTMLDruck, not in aHTMLZZ: the remainder of a split table is found at the end,
  // behind the texts loaded before it.
  std::string text(int i) { return lang::getVariable("aHTMLDruck").arr().items[static_cast<std::size_t>(i - 1)].text(); }
};

// The heights are 1190 + 60 + 100 = 1350. A table counts one pixel beyond its rows, so A's 60 (1 +
// 5 + 54) splits into 6 and 55, which together are one more than before.
TEST_F(HtmlSeite, TheLastRowMovesWholeAndTheOneBeforeIsSplitBetweenItsRows) {
  lang::setVariable("nSeiMax", Value(1200LL));
  zeile("KOPF", tabelle({1189}), 1190, 0, 0, 2);
  zeile("POS", tabelle({5, 54}, "A"), 60, 1, 0, 3);
  zeile("POS", tabelle({99}, "B"), 100, 2, 0, 3);
  lang::setVariable("nZeiZae", Value(1350LL));
  H_SWECHSEL("POS");
  // 1250 still exceeds 1200: B moves; A gets the room of 10 pixels.
  EXPECT_EQ(namen(), (std::vector<std::string>{"KOPF:1190", "POS:6", "XPOS:100", "XPOS:55"}));
  // The counter holds only what stays on the page: 1190 + 6.
  EXPECT_DOUBLE_EQ(lang::getVariable("nZeiZae").asDouble(), 1196);
  EXPECT_NE(text(2).find("A1"), std::string::npos);
  EXPECT_EQ(text(2).find("A2"), std::string::npos);
  EXPECT_NE(text(4).find("A2"), std::string::npos);
  EXPECT_EQ(text(4).find("A1"), std::string::npos);
  EXPECT_TRUE(text(4).ends_with("</table>" + kHtmlZe));
}

// The total is 110 on a page of 100. Moving the last row alone would leave 70, yet the row of 20
// goes along because it has the same record number 2 and a block number other than 0.
TEST_F(HtmlSeite, RowsOfABlockRecordMoveTogether) {
  lang::setVariable("nSeiMax", Value(100LL));
  zeile("KOPF", tabelle({19}), 20, 0, 0, 2);
  zeile("POS", tabelle({29}), 30, 1, 0, 3);
  zeile("POS", tabelle({19}), 20, 2, 1, 4);  // would fit alone
  zeile("POS", tabelle({39}), 40, 2, 2, 5);
  lang::setVariable("nZeiZae", Value(110LL));
  H_SWECHSEL("POS");
  EXPECT_EQ(namen(), (std::vector<std::string>{"KOPF:20", "POS:30", "XPOS:20", "XPOS:40"}));
}

// The heading and eight records take 9 * 22 = 198 of 200 pixels, and the ninth record brings the
// total to 220.
TEST_F(HtmlSeite, NothingOfATableFitsItMovesWholeWithItsRecord) {
  // Room of 2 pixels, the table's first row needs 21: the record goes to
  // the next page whole, and with it its place in the page sums.
  lang::setVariable("nSeiMax", Value(200LL));
  zeile("KOPF", tabelle({21}), 22, 0, 0, 2);
  for (int i = 1; i <= 9; ++i) zeile("POS", tabelle({21}), 22, i, 0, 3);
  lang::setVariable("nZeiZae", Value(220LL));
  H_SWECHSEL("POS");
  const std::vector<std::string> n = namen();
  // The size is asserted first because the indices below depend on it. Ten rows also show that no
  // empty piece of the table was split off.
  ASSERT_EQ(n.size(), 10u);
  EXPECT_EQ(n[8], "POS:22");
  EXPECT_EQ(n[9], "XPOS:22");
}

// The table stays on the page under its plain name with its full 602 pixels, although the page
// holds only 200.
TEST_F(HtmlSeite, TheFirstRowOfAPageNeverLeavesItWhole) {
  // Higher than the page: moved, it would stand first on every next page.
  lang::setVariable("nSeiMax", Value(200LL));
  zeile("KOPF", tabelle({21}), 22, 0, 0, 2);
  zeile("POS", tabelle({601}), 602, 1, 0, 3);
  lang::setVariable("nZeiZae", Value(624LL));
  H_SWECHSEL("POS");
  EXPECT_EQ(namen(), (std::vector<std::string>{"KOPF:22", "POS:602"}));
}

TEST_F(HtmlSeite, AFootThatDoesNotFitMovesBeforeAnyPosition) {
  for (const bool fuss : {true, false}) {
    lang::setVariable("lFuss", Value(fuss));
    // The pass with the foot leaves its carried row in the buffer, which would otherwise count on
    // the second pass's page.
    lang::getVariable("aHTMLZZ").arr().items.clear();
    lang::setVariable("nSeiMax", Value(100LL));
    // Writing a page moves this counter on, so it is set back to let both passes start from page
    // 1.
    lang::setVariable("nSeiZae", Value(1LL));
    zeile("KOPF", tabelle({19}), 20, 0, 0, 2);
    zeile("POS", tabelle({29}), 30, 1, 0, 3);
    zeile("POS", tabelle({29}), 30, 2, 0, 3);
    zeile("FUSS", tabelle({29}), 30, 2, 0, 6);
    // 110 with the foot: the foot goes, the positions stay.  Switched off
    // the foot does not count (80) and never moves.
    EXPECT_EQ(H_Write(true), !fuss);
    // A carried row has lost its X again by the time H_Write returns, since it is now an ordinary
    // row of the next page.
    EXPECT_EQ(namen(), fuss ? std::vector<std::string>{"FUSS:30"} : std::vector<std::string>{}) << fuss;
  }
}

// The rows are buffered out of order on purpose. P and Q come from table 3 and become one table
// although the foot was loaded between them. The intermediate sum stands between Q and R in the
// output, so R opens a new table.
TEST_F(HtmlSeite, APageIsWrittenInThePartsOrderWithItsMarginAndTablesJoined) {
  lang::setVariable("nLRand", Value(3LL));
  lang::setVariable("nSeiMax", Value(1000LL));
  zeile("POS", tabelle({20}, "P"), 22, 1, 0, 3);
  zeile("FUSS", tabelle({20}, "F"), 22, 1, 0, 6);
  zeile("POS", tabelle({20}, "Q"), 22, 2, 0, 3);
  zeile("ZWI1", tabelle({20}, "Z"), 22, 2, 0, 4);
  zeile("POS", tabelle({20}, "R"), 22, 3, 0, 3);
  zeile("KOPF", tabelle({20}, "K"), 22, 0, 0, 2);
  // A table at a fixed place stays whole in its div.
  zeile("SEITE", "<div style=\"position:absolute; top:100px;\">" + kHtmlZe + tabelle({20}, "S") + "</div>" + kHtmlZe,
        22, 0, 0, 7);
  zeile("SEITE", "<div style=\"position:absolute; top:100px;\">" + kHtmlZe + tabelle({20}, "S") + "</div>" + kHtmlZe,
        22, 0, 0, 7);
  EXPECT_TRUE(H_Write(true));
  // With nSeiZae at 1 the page goes to the running file name followed by 0 and .HTM.
  const std::string s = read("c/QX5/TEMP/S0.HTM");
  // The margin of 3 columns appears as 18 pixels, 6 for each. The height fields are gone from the
  // row tags, and the two SEITE tables stay apart although they share table number 7.
  const std::string erwartet =
      "<html><body>\r\n\r\n<div style=\"position:absolute; top:0px; left:18px;\">"
      "\r\n<table cellspacing=\"0\"><tr><td>K1</td>\r\n</tr>\r\n\r\n</table>\r\n"
      "\r\n<table cellspacing=\"0\"><tr><td>P1</td>\r\n</tr>\r\n<tr><td>Q1</td>\r\n</tr>\r\n\r\n</table>\r\n"
      "\r\n<table cellspacing=\"0\"><tr><td>Z1</td>\r\n</tr>\r\n\r\n</table>\r\n"
      "\r\n<table cellspacing=\"0\"><tr><td>R1</td>\r\n</tr>\r\n\r\n</table>\r\n"
      "\r\n<table cellspacing=\"0\"><tr><td>F1</td>\r\n</tr>\r\n\r\n</table>\r\n"
      "<div style=\"position:absolute; top:100px;\">\r\n\r\n<table cellspacing=\"0\"><tr><td>S1</td>\r\n</tr>\r\n"
      "</table>\r\n</div>\r\n"
      "<div style=\"position:absolute; top:100px;\">\r\n\r\n<table cellspacing=\"0\"><tr><td>S1</td>\r\n</tr>\r\n"
      "</table>\r\n</div>\r\n"
      "</div>\r\n</body>\r\n</html>\r\n";
  EXPECT_EQ(s, erwartet);
  EXPECT_EQ(lang::getVariable("nSeiZae").asInt(), 2);
  EXPECT_TRUE(lang::getVariable("aHTMLZZ").arr().items.empty());
}

// The rows add up to 120 on a page of 100. Only the exact spelling "/SW=off" turns the settling
// off, and then all three rows are written and nothing is carried. "/sw=OFF" has no effect.
TEST_F(HtmlSeite, CarriedRowsStartTheNextPageAndTheSettlingSwitchIsExact) {
  struct Fall {
    const char* para;
    bool getragen;
  } faelle[] = {{"/START ", true}, {"/SW=off", false}, {"/sw=OFF", true}};
  for (const Fall& f : faelle) {
    lang::setVariable("cHTMLPara", Value(f.para));
    lang::getVariable("aHTMLZZ").arr().items.clear();
    lang::setVariable("nSeiMax", Value(100LL));
    zeile("KOPF", tabelle({19}), 20, 0, 0, 2);
    zeile("POS", tabelle({49}), 50, 1, 0, 3);
    zeile("POS", tabelle({49}), 50, 2, 0, 3);
    // H_Write returns true when no row is left for a further page, and false when rows were
    // carried.
    EXPECT_EQ(H_Write(true), !f.getragen) << f.para;
    EXPECT_EQ(namen(), f.getragen ? std::vector<std::string>{"POS:50"} : std::vector<std::string>{}) << f.para;
    // After a carry the height counter starts with the carried row's 50 pixels instead of 0.
    EXPECT_DOUBLE_EQ(lang::getVariable("nZeiZae").asDouble(), f.getragen ? 50 : 0);
  }
}

// Table and row tags disappear and each cell's content is followed by a line break. The positioned
// div around the second table is kept, as is the page's head and end.
TEST_F(HtmlSeite, CellContentModeWritesOnlyTheCells) {
  lang::setVariable("cHTMLPara", Value("/TABFIX"));
  lang::setVariable("nSeiMax", Value(1000LL));
  zeile("POS", tabelle({20, 20}, "P"), 42, 1, 0, 3);
  zeile("POS", "<div style=\"position:absolute; top:40px;\">" + kHtmlZe + tabelle({20}, "D") + "</div>" + kHtmlZe, 22,
        2, 0, 4);
  EXPECT_TRUE(H_Write(true));
  const std::string s = read("c/QX5/TEMP/S0.HTM");
  EXPECT_EQ(s, "<html><body>\r\n\r\n\r\nP1\r\nP2\r\n\r\n\r\n"
               "<div style=\"position:absolute; top:40px;\">\r\n\r\nD1\r\n\r\n\r\n</div>\r\n"
               "</body>\r\n</html>\r\n");
}

TEST_F(HtmlSeite, ASplitGoesBetweenTheRowsWithTheTablesHeadAndClosing) {
  struct Fall {
    // The room includes the table's own pixel. With 41 two rows of 20 fit exactly (1 + 40), with
    // 40 only one does, and with 20 none, because one row already needs 21.
    double raum;
    int erste;  // rows in the first text
    double h1, h2;
  } faelle[] = {{100, 3, 1 + 60, 1}, {41, 2, 1 + 40, 1 + 20}, {40, 1, 1 + 20, 1 + 40}, {20, 0, 1, 1 + 60}};
  const std::string t = tabelle({20, 20, 20});
  for (const Fall& f : faelle) {
    std::string a, b;
    double h1 = 0, h2 = 0;
    H_Aufteil(t, f.raum, a, b, h1, h2);
    int n = 0;
    for (std::size_t p = a.find("<tr"); p != std::string::npos; p = a.find("<tr", p + 1)) ++n;
    EXPECT_EQ(n, f.erste) << f.raum;
    EXPECT_DOUBLE_EQ(h1, f.h1) << f.raum;
    EXPECT_DOUBLE_EQ(h2, f.h2) << f.raum;
    for (const std::string& x : {a, b}) {
      EXPECT_TRUE(x.starts_with(kHtmlZe + "<table cellspacing=\"0\">")) << x;
      // A half without rows passes as well, as it still has the table's head and a height of 1.
      EXPECT_TRUE(x.ends_with("</tr>" + kHtmlZe + "</table>" + kHtmlZe) || x.find("<tr") == std::string::npos) << x;
    }
  }
}

}  // namespace
}  // namespace qx
