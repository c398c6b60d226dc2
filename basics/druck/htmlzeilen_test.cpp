// The HTML print's row buffer: parts loaded table by table, rows filled and
// measured, continuation rows of multi-line values, rows and tables dropped
// by condition, page-break requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/druck/htmldruck_test_util.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;
using test::kHtmlZe;

class HtmlZeilen : public test::HtmlDruck {
 protected:
  void SetUp() override {
    HtmlDruck::SetUp();
    lang::declarePrivate("nZeilenGr", Value(20LL));
    lang::declarePrivate("VarLeerOk", Value(false));
    lang::declarePrivate("nTabZeiZae", Value(0LL));
  }
  // A definition table as the template model holds it.
  static Value tabelle(const std::string& teil, const std::string& start, const std::string& zeilen, long long pa = 0,
                       long long block = 0) {
    return Value::array({Value(teil), Value(block), Value(kHtmlZe + start + zeilen + "</table>" + kHtmlZe), Value(pa)});
  }
  void tab(const Value& t) { lang::getVariable("aHTMLTab").arr().items.push_back(t); }
  std::vector<Value>& zz() { return lang::getVariable("aHTMLZZ").arr().items; }
};

TEST_F(HtmlZeilen, TheHeightOfACellCountsItsLines) {
  struct Fall {
    const char* zelle;
    double hoehe;
  } faelle[] = {
      {"<td>Wort<br>Zweites</td>", 40}, {"<td>Wort<br></td>", 20},    {"<td><br>Wort</td>", 40},
      {"<td>&nbsp;</td>", 0},           {"<td> &nbsp; </td>", 0},     {"<td></td>", 0},
      {"<td>A<BR>B</td>", 20},          {"<td>a<pr>b</td>", 60},      {"<td>a<br>b<br><b> </b></td>", 40},
      {"<td>1 > 0<br>x</td>", 40},      {"<td>\r\n</td>", 0},         {"<td>Text</td>", 20},
  };
  for (const Fall& f : faelle) EXPECT_EQ(HTMLAnzZeilen(f.zelle), f.hoehe) << f.zelle;
  lang::setVariable("nZeilenGr", Value(0LL));
  EXPECT_EQ(HTMLAnzZeilen("<td>Text</td>"), 0);
  EXPECT_EQ(HTMLRestBR("<b></b> \r\n"), 0);
  EXPECT_EQ(HTMLRestBR("<b>x</b>"), 1);
}

TEST_F(HtmlZeilen, ARowIsFilledMeasuredOrDropped) {
  lang::declarePrivate("cName", Value("Bank"));
  lang::declarePrivate("cLeer", Value(""));
  marke("<NAME>", "<#cName#>");
  marke("<LEER>", "<#cLeer#>");
  EXPECT_EQ(HTMLElement("<tr class=\"p\"><td>&lt;NAME&gt;</td><td>x<br>y</td></tr>"),
            "<tr AnzZ=000041  class=\"p\"><td>Bank</td><td>x<br>y</td>" + kHtmlZe + "</tr>");
  EXPECT_EQ(zahl("nTabZeiZae"), 40) << "the height without the row spacing";
  EXPECT_EQ(HTMLElement("<tr><td>&nbsp;</td><td>&nbsp;</td></tr>"), "") << "nothing to see";
  // With VARLEER a row of empty variables goes, one filled variable keeps it.
  lang::setVariable("VarLeerOk", Value(true));
  EXPECT_EQ(HTMLElement("<tr><td>&lt;LEER&gt;</td><td>fest</td></tr>"), "");
  EXPECT_NE(HTMLElement("<tr><td>&lt;LEER&gt;</td><td>&lt;NAME&gt;</td></tr>"), "");
  EXPECT_NE(HTMLElement("<tr><td>fest</td></tr>"), "") << "a row without variables stays";
  lang::setVariable("VarLeerOk", Value(false));
  EXPECT_NE(HTMLElement("<tr><td>&lt;LEER&gt;</td><td>fest</td></tr>"), "");
}

TEST_F(HtmlZeilen, AMultiLineValueRepeatsItsRow) {
  lang::declarePrivate("cText", Value("erste\r\n\r\ndritte"));
  marke("<TEXT>", "<#cText#>");
  const std::string t = HTMLZeile(tabelle("POS", "<table>", "<tr><td>&lt;TEXT&gt;</td><td>Konto</td></tr>"));
  EXPECT_EQ(t, kHtmlZe + "<table>" + "<tr AnzZ=000021 ><td>erste</td><td>Konto</td>" + kHtmlZe + "</tr>" +
                   "<tr AnzZ=000021 ><td>-QxLz-</td><td>Konto</td>" + kHtmlZe + "</tr>" +
                   "<tr AnzZ=000021 ><td>dritte</td><td>Konto</td>" + kHtmlZe + "</tr>" + kHtmlZe + "</table>" +
                   kHtmlZe);
  EXPECT_EQ(zahl("nTabZeiZae"), 3 * 20 + 2) << "three rows, two spacings between them";
  // A value that looks like a marker is printed as the text it is in the
  // further lines too.
  lang::setVariable("cText", Value("a\r\n&lt;TEXT&gt;"));
  lang::getVariable("aMemoTab").arr().items.clear();
  const std::string u = HTMLZeile(tabelle("POS", "<table>", "<tr><td>&lt;TEXT&gt;</td></tr>"));
  EXPECT_NE(u.find("<td>&amp;lt;TEXT&amp;gt;</td>"), std::string::npos) << u;
}

TEST_F(HtmlZeilen, TheTablesSettingsDropPlaceAndSizeIt) {
  lang::declarePrivate("lDrucken", Value(false));
  EXPECT_EQ(HTMLZeile(tabelle("POS", "<table IF=\"lDrucken\">", "<tr><td>x</td></tr>")), "");
  lang::setVariable("lDrucken", Value(true));
  EXPECT_NE(HTMLZeile(tabelle("POS", "<table IF=\"lDrucken\">", "<tr><td>x</td></tr>")), "");
  EXPECT_EQ(HTMLZeile(tabelle("POS", "<table>", "<tr><td>&nbsp;</td></tr>")), "") << "no printable row";
  EXPECT_EQ(HTMLZeile(tabelle("POS", "<table TABHOEHE=\"3\">", "<tr><td>&nbsp;</td></tr>")),
            kHtmlZe + "<table TABHOEHE=\"3\">" + kHtmlZe + "</table>" + kHtmlZe);
  EXPECT_EQ(zahl("nTabZeiZae"), 60);
  lang::setVariable("nTabZeiZae", Value(0LL));
  const std::string hoch = HTMLZeile(tabelle("POS", "<table ZEILENHOEHE=\"15\">", "<tr><td>a<br>b</td></tr>"));
  const std::string kopf = kHtmlZe + "<table ZEILENHOEHE=\"15\"><tr AnzZ=000031 ";
  EXPECT_EQ(hoch.substr(0, kopf.size()), kopf);
  EXPECT_EQ(zahl("nTabZeiZae"), 30);
  const std::string fest = HTMLZeile(tabelle("POS", "<table FF=\"5\">", "<tr><td>x</td></tr>"));
  EXPECT_EQ(fest.substr(0, 43), "<div style=\"position:absolute; top:100px;\">");
  const std::string links = HTMLZeile(tabelle("POS", "<table FF=\"5lr 10\">", "<tr><td>x</td></tr>"));
  EXPECT_EQ(links.substr(0, 54), "<div style=\"position:absolute; top:100px; left:60px;\">");
  EXPECT_EQ(links.substr(links.size() - 8), "</div>" + kHtmlZe);
}

TEST_F(HtmlZeilen, APartLoadsItsTablesUntilAPageBreak) {
  tab(Value::array({Value("HTMLHEAD"), Value(0LL), Value("<html>"), Value(0LL)}));
  tab(tabelle("POS", "<table>", "<tr><td>a</td></tr>", 2, 1));
  tab(tabelle("POSX", "<table>", "<tr><td>b</td></tr>"));
  tab(tabelle("FUSS", "<table>", "<tr><td>c</td></tr>", 1));
  lang::setVariable("nPos", Value(7LL));
  EXPECT_EQ(H_TabLoad("POS"), 1) << "PA=2 ends the page after the first table";
  ASSERT_EQ(zz().size(), 1u);
  EXPECT_EQ(gui::dumpValue(zz()[0]), "{\"POS\", 1, 21, 7, 1, {}, 2}");
  EXPECT_EQ(zahl("nZeiZae"), 21) << "the table's row of 20 and the table spacing";
  EXPECT_EQ(texte("aHTMLDruck").size(), 1u);
  EXPECT_EQ(H_TabLoad("FUSS"), 1);
  EXPECT_EQ(gui::dumpValue(zz()[1]).substr(0, 9), "{\"XFUSS\",") << "PA=1 carries the table to the next page";
  EXPECT_EQ(zahl("nZeiZae"), 42);
  EXPECT_EQ(H_TabLoad("KOPF"), 0) << "no table of that part";
  EXPECT_EQ(zz().size(), 2u);
}

}  // namespace
}  // namespace qx
