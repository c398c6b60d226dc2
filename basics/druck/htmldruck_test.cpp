// The HTML print's model: definition files and templates read into the run
// variables, template texts filled from expressions, markers and the code
// table, and the page and intermediate sums.
#include "basics/druck/htmldruck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/druckvariablen_test_util.h"
#include "basics/druck/htmldruck_test_util.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;
using test::druckVariablen;

using test::HtmlDruck;
using test::kHtmlZe;

// ---- definition file ----------------------------------------------------------

TEST_F(HtmlDruck, DefinitionReadsKeysFromColumnThreeAndStopsAtEnde) {
  lang::declarePrivate("cListe", Value("KONTEN"));
  write("k/QX5/FIRMA1/KONTEN.DEF",
        "NAME = falsch, column 1" + kHtmlZe +                         // key must start in column 3
        "  NAME   =   Kontenplan  " + kHtmlZe +                       //
        "  parameter = <#'/SEITEN=' + '2 '#>" + kHtmlZe +             // lower case, expanded
        "  MACROAUFRUF = QxVorher()" + kHtmlZe +                      //
        "  HTMLDATEI IN = KONTEN.HTM" + kHtmlZe +                     //
        "  HTMLDATEI OUT = <#cQXTemp + cListe#>" + kHtmlZe +          //
        "WINVAR <KTO> = <#trim(kto)#>" + kHtmlZe +                    //
        "WINVAR <POS?" "?> = <#aPos[?" "?]#> MIN=08 MAX=10 STRZERO" + kHtmlZe +  //
        "WINVAR <N?" "?> = <#aN[?" "?]#>  MIN=8 MAX=10" + kHtmlZe +          //
        "WINVAR <ZU?> = x MIN=03 MAX=01 ??" + kHtmlZe +                // empty range
        ".ende" + kHtmlZe +                                            //
        "WINVAR <NACHENDE> = 1" + kHtmlZe);
  const Value rec = lang::eval("H_DEFINI(cQXLaufwerk + cQXVerzeichniss + 'KONTEN.DEF')");
  ASSERT_TRUE(rec.isArray());
  const auto& f = rec.arr().items;
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].text(), "Kontenplan");
  EXPECT_EQ(f[1].text(), "/SEITEN=2");
  EXPECT_EQ(f[2].text(), "QxVorher()");
  EXPECT_EQ(f[3].text(), "KONTEN.HTM");
  EXPECT_EQ(f[4].text(), "C:\\QX5\\TEMP\\KONTEN");
  EXPECT_EQ(lang::getVariable("cHTMLPara").text(), "/START /SEITEN=2");
  EXPECT_EQ(texte("aWinVar"),
            (std::vector<std::string>{"<KTO>", "<POS08>", "<POS09>", "<POS10>", "<N8>", "<N9>", "<N10>", "<.>"}));
  EXPECT_EQ(texte("aWinInhalt"), (std::vector<std::string>{"<#trim(kto)#>", "<#aPos[08]#>", "<#aPos[09]#>",
                                                           "<#aPos[10]#>", "<#aN[8]#>", "<#aN[9]#>", "<#aN[10]#>",
                                                           "<#chr(8)+chr(8)#>"}));
}

TEST_F(HtmlDruck, DefinitionEdgesOfTheFile) {
  struct Fall {
    std::string text;
    Value name;  // field 1 after reading
  } faelle[] = {
      {"  NAME = Liste" + kHtmlZe, Value("Liste")},
      {"  NAME=L" + kHtmlZe, Value()},                        // 10 characters with the line end: not read
      {"  NAME = Liste", Value()},                        // no line end: not read
      {"  NAME = Erste" + kHtmlZe + "  NAME = Zweite" + kHtmlZe, Value("Zweite")},  // a repeated key overwrites
      {std::string("\0\0\0\xff\r\n  NAME = Bin\xe4r\r\n", 22), Value("Bin\xe4r")},
  };
  for (const auto& f : faelle) {
    write("k/QX5/FIRMA1/X.DEF", f.text);
    lang::getVariable("aWinVar").arr().items.clear();
    const Value rec = H_DEFINI("K:\\QX5\\FIRMA1\\X.DEF");
    const Value& n = rec.arr().items[0];
    if (f.name.isNil())
      EXPECT_TRUE(n.isNil()) << f.text;
    else
      EXPECT_EQ(n.isText() ? n.text() : "<nil>", f.name.text()) << f.text;
  }
}

TEST_F(HtmlDruck, MissingDefinitionGivesAnEmptyRecordWithoutTemplateName) {
  const Value rec = H_DEFINI("K:\\QX5\\FIRMA1\\FEHLT.DEF");
  const auto& f = rec.arr().items;
  EXPECT_TRUE(f[0].isNil());
  EXPECT_EQ(f[1].text(), "");
  EXPECT_TRUE(f[3].isNil());  // no template name: the print's write phase fails on it
  EXPECT_EQ(texte("aWinVar"), std::vector<std::string>{"<.>"});
  // A definition that names no template reads the same way.
  write("k/QX5/FIRMA1/OHNE.DEF", "  NAME = Ohne Vorlage" + kHtmlZe + "WINVAR <A> = 1" + kHtmlZe);
  EXPECT_TRUE(H_DEFINI("K:\\QX5\\FIRMA1\\OHNE.DEF").arr().items[3].isNil());
}

// The copy in C:\QXWIN\ belongs to the developer's machine: an installation
// reads its own definition even when such a folder exists.
TEST_F(HtmlDruck, DeveloperCopyOnlyInDeveloperMode) {
  write("k/QX5/FIRMA1/KONTEN.DEF", "  NAME = Firma" + kHtmlZe);
  write("c/QXWIN/KONTEN.DEF", "  NAME = Entwickler" + kHtmlZe);
  EXPECT_EQ(H_DEFINI("K:\\QX5\\FIRMA1\\KONTEN.DEF").arr().items[0].text(), "Firma");
  // The developer's machine: data drive K: and no company folder.
  lang::setVariable("cQXVerzeichniss", Value("\\QX5\\"));
  write("k/QX5/KONTEN.DEF", "  NAME = Firma" + kHtmlZe);
  EXPECT_EQ(H_DEFINI("K:\\QX5\\KONTEN.DEF").arr().items[0].text(), "Entwickler");
  std::filesystem::remove(native("c/QXWIN/KONTEN.DEF"));
  EXPECT_EQ(H_DEFINI("K:\\QX5\\KONTEN.DEF").arr().items[0].text(), "Firma");
}

// ---- template -----------------------------------------------------------------

const std::string kVorlage =
    "<html><head><title>Konten</title></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n"
    "<p>.qx.PL 60 50</p>\r\n"
    "<p>.qx.LR 12</p>\r\n"
    "<p>.qx.ZEILENHOEHE 18</p>\r\n"
    "<p>.qx.TABABSTAND 3</p>\r\n"
    "<p>.qx.TABZABSTAND 2</p>\r\n"
    "<p>.qx.KOPF </p>\r\n<table width=\"100%\" cellspacing=\"0\"><tr><td>Kopf</td></tr></table>\r\n"
    "<p>.qx.POS </p>\r\n<p>.BL.ON</p>\r\n<p>.IF.nSaldo &gt; 0</p>\r\n<p>.PA.2</p>\r\n"
    "<table border=\"1\" cellspacing=\"5\"><tr><td>&lt;KTO&gt;</td></tr></table>\r\n"
    "<p>.TABHOEHE.3</p>\r\n<table><tr><td>b</td></tr></table>\r\n"
    "<p>.BL.OFF</p>\r\n<p>.VARLEER.J</p>\r\n<p>.FF.1</p>\r\n<table border=\"0\"><tr><td>c</td></tr></table>\r\n"
    "<p>.qx.ZWI1 </p>\r\n<table><tr><td>z</td></tr></table>\r\n"
    "<p>.qx.SET FUSS OFF</p>\r\n<table class=\"s\"><tr><td>s</td></tr></table>\r\n"
    "<p>.qx.ENDE </p>\r\n<p>.qx.FUSS </p>\r\n<table><tr><td>nie</td></tr></table>\r\n</body></html>\r\n";

TEST_F(HtmlDruck, TemplateSetsTheGeometryAndCollectsTheTables) {
  lang::eval("H_DefHTML('')");  // an empty template, by name
  ASSERT_EQ(tabellen().size(), 1u);
  lang::getVariable("aHTMLTab").arr().items.clear();

  H_DefHTML(kVorlage);
  EXPECT_EQ(zahl("nSeiMax"), 60);
  EXPECT_EQ(zahl("nSeiAbMax"), 50);
  EXPECT_EQ(zahl("nLRand"), 12);
  EXPECT_EQ(zahl("nZHoehe"), 18);
  EXPECT_EQ(zahl("nTabAbstand"), 3);
  EXPECT_EQ(zahl("nEleAbstand"), 2);
  EXPECT_FALSE(lang::getVariable("lFuss").logical());

  const auto& t = tabellen();
  ASSERT_EQ(t.size(), 7u);  // HTMLHEAD, KOPF, three POS, ZWI1, SET; nothing after ENDE
  const auto feld = [&](std::size_t i, std::size_t f) { return t[i].arr().items[f]; };
  EXPECT_EQ(feld(0, 0).text(), "HTMLHEAD");
  EXPECT_EQ(feld(0, 2).text(), "<html><head><title>Konten</title></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n");
  EXPECT_EQ(feld(1, 2).text(), "\r\n<table width=\"100%\" cellspacing=\"0\"><tr><td>Kopf</td></tr></table>\r\n");
  std::vector<std::string> namen;
  std::vector<long long> bloecke, pa;
  for (const Value& e : t) {
    namen.push_back(e.arr().items[0].text());
    bloecke.push_back(e.arr().items[1].asInt());
    pa.push_back(e.arr().items[3].asInt());
  }
  EXPECT_EQ(namen, (std::vector<std::string>{"HTMLHEAD", "KOPF", "POS", "POS", "POS", "ZWI1", "SET"}));
  EXPECT_EQ(bloecke, (std::vector<long long>{0, 0, 1, 2, 0, 0, 0}));
  EXPECT_EQ(pa, (std::vector<long long>{0, 0, 2, 0, 0, 0, 0}));
  const std::string pos1 = feld(2, 2).text();
  EXPECT_EQ(pos1, "\r\n<table border=\"1\" cellspacing=\"0\" IF=\"nSaldo &gt; 0\"><tr><td>&lt;KTO&gt;</td></tr></table>\r\n");
  EXPECT_EQ(H_SubStr(pos1, "IF="), "nSaldo > 0");
  EXPECT_EQ(H_Sub1Str(pos1, "if="), "nSaldo &gt; 0");
  EXPECT_EQ(H_SubStr(pos1, "FF="), "");
  EXPECT_EQ(feld(3, 2).text(), "\r\n<table cellspacing=\"0\" TABHOEHE=\"3\"><tr><td>b</td></tr></table>\r\n");
  EXPECT_EQ(feld(4, 2).text(),
            "\r\n<table cellspacing=\"0\" border=\"0\" FF=\"1\" VARLEER=\"J\"><tr><td>c</td></tr></table>\r\n");
}

TEST_F(HtmlDruck, PageLengthWithOneNumberKeepsTheSecond) {
  H_DefHTML("<body><p>.qx.PL 72</p>");
  EXPECT_EQ(zahl("nSeiMax"), 72);
  EXPECT_EQ(zahl("nSeiAbMax"), 0);
}

TEST_F(HtmlDruck, CellSpacingAlwaysZero) {
  const std::pair<std::string, std::string> faelle[] = {
      {"<table cellspacing=\"0\" border=\"1\">", "<table cellspacing=\"0\" border=\"1\">"},
      {"<table cellspacing=\"4\" border=\"1\">", "<table cellspacing=\"0\" border=\"1\">"},
      {"<table border=\"1\">", "<table cellspacing=\"0\" border=\"1\">"},
      {"<table>", "<table cellspacing=\"0\">"},  // the tag keeps its ">"
      {"<tab", "<tab"},
  };
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(H_CellSPace(ein), aus) << ein;
}

TEST_F(HtmlDruck, DotCommandArguments) {
  // The argument ends at "<" or CR; the template's last line has none.
  EXPECT_EQ(H_ZuBefehl(".if.a > 1\r\n<table>", "<table>", ".IF.", 7), "<table IF=\"a > 1\">");
  EXPECT_EQ(H_ZuBefehl(".IF.x<p>\r\n", "<table>", ".IF.", 10), "<table IF=\"x\">");
  EXPECT_EQ(H_ZuBefehl(".IF.x<p>", "<table>", ".IF.", 8), "<table IF=\"\">");
  EXPECT_EQ(H_ZuBefehl("nothing\r\n", "<table>", ".IF.", 9), "<table>");
  // Only the first nStart characters are searched.
  EXPECT_EQ(H_ZuBefehl("<table>.IF.x<", "<table>", ".IF.", 7), "<table>");
  EXPECT_EQ(lang::eval("H_ZuBefehl('.PA.1<' + chr(13), '<table>', '.PA.', 6)").text(), "<table PA=\"1\">");
  EXPECT_EQ(H_Sub1Str("<table IF=\"offen>", "IF="), "");
  EXPECT_EQ(H_SubStr("<table IF=\"\">", "IF="), "");
}

// Bad templates give what the reader can make of them, never a hang.
TEST_F(HtmlDruck, BadTemplates) {
  struct Fall {
    std::string vorlage;
    std::size_t eintraege;
    std::string kopf;
  } faelle[] = {
      {"<html><head></head><body>\r\n<table><tr><td>x</td></tr></table></body>", 1,
       "<html><head></head><body>\r\n"},  // no parts
      {"<body><p>.qx.POS </p><table><tr><td>x</td></tr>", 1, "<body>\r\n"},                 // no "</table>"
      {"<body><p>.qx.POS </p></table>x<table><tr></tr>", 2, "<body>\r\n"},                 // end before start
      {"<body><p>.qx.POS</p><table></table>", 2, "<body>\r\n"},                            // name without blank
      {"<html><p>.qx.POS </p><table></table>", 2, "<html>\r\n"},                        // no "<body"
      {"<h", 1, "<h\r\n"},
      {"", 1, "\r\n"},
      {"<body><p>.qx.", 1, "<body>\r\n"},
  };
  for (const auto& f : faelle) {
    lang::getVariable("aHTMLTab").arr().items.clear();
    H_DefHTML(f.vorlage);
    ASSERT_EQ(tabellen().size(), f.eintraege) << f.vorlage;
    EXPECT_EQ(tabellen()[0].arr().items[2].text(), f.kopf) << f.vorlage;
  }
  // The paragraph closed right after the name: the name runs on to the next blank.
  lang::getVariable("aHTMLTab").arr().items.clear();
  H_DefHTML("<body><p>.qx.POS</p><table border=\"1\"></table>");
  EXPECT_EQ(tabellen()[1].arr().items[0].text(), "POS</p><table");
}

// ---- expressions and markers --------------------------------------------------

TEST_F(HtmlDruck, MacroResults) {
  lang::declarePrivate("dHeute", lang::eval("CTOD('31.12.2026')"));
  lang::declarePrivate("cName", Value("  M\x81ller  "));
  const std::pair<std::string, std::string> faelle[] = {
      {"  ohne Ausdruck  ", "ohne Ausdruck"},
      {"vorn <#cName#> hinten", "M\x81ller"},
      {"<#dHeute#>", "*KeinString dHeute*"},
      {"<#nGibtEsNicht + 1#>", "*Variable?*"},
      {"<#1 + 'a'#>", "*Variable?*"},
      {"<#cZeile + str(nStart, 1) + str(nEnde, 2)#>", "142"},  // the evaluation's own variables
  };
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(H_Macro(ein), aus) << ein;
  EXPECT_TRUE(lang::eval("H_Macro(NIL)").isNil());
  EXPECT_EQ(lang::eval("H_Macro('')").text(), "");
}

TEST_F(HtmlDruck, MarkersOfARowText) {
  lang::declarePrivate("cName", Value(" M\x81ller & S\x94hne "));
  lang::declarePrivate("nZeile", Value(1LL));
  marke("<NAME>", "<#cName#>");
  marke("<POS1>", "<#'Erste'#>");
  marke("<N>", "<#str(nZeile, 1)#>");
  marke("<.>", "<#chr(8)+chr(8)#>");
  druckVariablen({{"<FIRMA>", "'Demo GmbH'"}});
  const std::pair<std::string, std::string> faelle[] = {
      {"<td>&lt;NAME&gt;</td>", "<td>M&uuml;ller &amp; S&ouml;hne</td>"},
      {"&lt;upper('ab')&gt;|&lt;.&gt;", "AB|&nbsp;&nbsp;"},
      {"&lt;POS&lt;N&gt;&gt;", "Erste"},  // innermost first, then the outer marker
      {"&lt;firma&gt;", "Demo GmbH"},     // the code table under "D<FIRMA>"
      {"&lt;#'x'#&gt;", "x"},              // an expression written with encoded brackets
      {"&lt;NAME&gt; und &lt;NAME&gt;", "M&uuml;ller &amp; S&ouml;hne und M&uuml;ller &amp; S&ouml;hne"},
      {"a &gt; b &lt; c", "a &gt; b &lt; c"},
      // A field's markup is printed as its characters, never run by the
      // viewer; only its line breaks stay breaks.
      {"<td>&lt;BEMERKUNG&gt;</td>",
       "<td>Zeile<br>&lt;script&gt;alert(1)&lt;/script&gt;&lt;BR&gt;&lt;b&gt;&lt;img src=x onerror=y&gt;</td>"},
  };
  lang::declarePrivate("cBemerkung", Value("Zeile<br><script>alert(1)</script><BR><b><img src=x onerror=y>"));
  marke("<BEMERKUNG>", "<#cBemerkung#>");
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(h_DefVar(ein), aus) << ein;
  EXPECT_EQ(h_DefEleVar("<td>&lt;BEMERKUNG&gt;</td>"),
            "<td>Zeile<br>&lt;script&gt;alert(1)&lt;/script&gt;&lt;BR&gt;&lt;b&gt;&lt;img src=x onerror=y&gt;</td>");
  EXPECT_EQ(lang::eval("h_DefVar('&lt;POS1&gt;')").text(), "Erste");
}

// A value is inserted as text: it never forms an outer marker with the text
// around it unless it is made of name characters, so a customer's data
// cannot become an expression, and a value that writes a marker of its own
// cannot be replaced again without end.
TEST_F(HtmlDruck, OuterMarkerOnlyFromNameCharacters) {
  lang::declarePrivate("cName", Value("chr(65)"));
  lang::declarePrivate("cSelbst", lang::eval("chr(242) + '38lt;SELBST' + chr(242) + '38gt;'"));
  marke("<KUNDE>", "<#cName#>");
  marke("<SELBST>", "<#cSelbst#>");
  marke("<N>", "<#'1'#>");
  marke("<POS1>", "<#'Posten'#>");
  EXPECT_EQ(h_DefVar("&lt;&lt;KUNDE&gt;&gt;"), "&lt;chr(65)&gt;");
  EXPECT_EQ(h_DefVar("&lt;POS&lt;N&gt;&gt;"), "Posten");
  EXPECT_EQ(h_DefVar("[&lt;SELBST&gt;]"), "[&lt;SELBST&gt;]");
  EXPECT_EQ(h_DefEleVar("<td>&lt;SELBST&gt;&lt;KUNDE&gt;"), "<td>&lt;SELBST&gt;chr(65)");
  // A text holding the character that marks set-aside values keeps it.
  EXPECT_EQ(h_DefVar("\x01&lt;N&gt;\x01" "2\x01"), "\x01" "1\x01" "2\x01");
}

TEST_F(HtmlDruck, CellMarkers) {
  lang::declarePrivate("nBetrag", Value(12.0));
  lang::declarePrivate("cMemoWert", Value("Zeile 1\r\nZeile 2\r\nZeile 3"));
  lang::declarePrivate("cLeer", Value(""));
  marke("<BETRAG>", "<#str(nBetrag, 6, 0) + ',--'#>");
  marke("<MEMO>", "<#cMemoWert#>");
  marke("<LEER>", "<#cLeer#>");
  EXPECT_EQ(h_DefEleVar("<td align=\"right\">&lt;BETRAG&gt;&lt;LEER&gt;</td>"), "<td align=\"right\">12,00</td>");
  EXPECT_EQ(zahl("nAnzErsetzte"), 1);  // the empty value is not counted
  EXPECT_EQ(h_DefEleVar("<td>&lt;MEMO&gt;</td>"), "<td>--QxMemo--</td>");
  EXPECT_EQ(texte("aMemoTab"), (std::vector<std::string>{"Zeile 1", "Zeile 2", "Zeile 3"}));
  lang::setVariable("cMemoWert", Value("A\r\nB\r\n"));
  lang::getVariable("aMemoTab").arr().items.clear();
  h_DefEleVar("<td>&lt;MEMO&gt;</td>");
  EXPECT_EQ(texte("aMemoTab"), (std::vector<std::string>{"A", "B"}));
  // The start tag is never searched; a text without ">" has none.
  EXPECT_EQ(h_DefEleVar("<td title=\"&lt;BETRAG&gt;\">x"), "<td title=\"&lt;BETRAG&gt;\">x");
  EXPECT_EQ(h_DefEleVar("&lt;BETRAG"), "&lt;BETRAG");
}

TEST_F(HtmlDruck, CellMarkerNamesTheMemoPrintersDataKind) {
  lang::declarePrivate("C_MDAT", Value("KUNDE"));
  lang::declarePrivate("cKUNDE", Value("aus Kunde"));
  druckVariablen({{"<ART>", "c&C_MDAT"}});
  EXPECT_EQ(h_DefEleVar("<td>&lt;ART&gt;</td>"), "<td>aus Kunde</td>");
}

TEST_F(HtmlDruck, EmptyLinesOfMemoCells) {
  EXPECT_EQ(H_leerzeilen("a.*   <br>\r\nb.*<br>\r\n.+*c.* d"), "a\r\nb\r\n<br>\r\n<br>\r\ncd");
  EXPECT_EQ(H_leerzeilen("a.+*b"), "ab");
  lang::declarePrivate("cZeilen", Value("x.*<br>y.*<br>z.+*"));
  marke("<Z>", "<#cZeilen#>");
  EXPECT_EQ(h_DefEleVar("<td>&lt;Z&gt;</td>"), "<td>xyz<br>\r\n<br>\r\n</td>");
}

TEST_F(HtmlDruck, CodePageConversions) {
  EXPECT_EQ(DOS2DHTML("\x99\x94\x9a\x81\x8e\x84\xe1 & \"x\"\b<>"),
            "&Ouml;&ouml;&Uuml;&uuml;&Auml;&auml;&szlig; &amp; &quot;x&quot;&nbsp;<>");
  EXPECT_EQ(DOS2DHTML("\xef" "roh\xef \xf2" "38euro;"), "\"roh\" &euro;");
  EXPECT_EQ(HTML2DOS("&amp;lt;&Ouml;&ouml;&Uuml;&uuml;&Auml;&auml;&szlig;&quot;&gt;&nbsp;"),
            "<\x99\x94\x9a\x81\x8e\x84\xe1\">&nbsp;");
  for (const std::string& s : {std::string("M\x81ller & S\x94hne \"AG\""), std::string("plain")})
    EXPECT_EQ(HTML2DOS(DOS2DHTML(s)), s);
}

TEST_F(HtmlDruck, MemoTextsRenderedByTheTextPrinter) {
  const std::string aus = h_mvtextd("Erste Zeile" + kHtmlZe + "<#'Zwei' + 'te'#> Zeile" + kHtmlZe);
  // The lines as the printer collects them, the expression expanded.
  EXPECT_EQ(aus, "Erste Zeile" + kHtmlZe + "Zweite Zeile" + kHtmlZe + kHtmlZe);
  EXPECT_FALSE(lang::variableExists("v_dtext"));  // the rendering's own variables are gone
}

// ---- sums ---------------------------------------------------------------------

class HtmlSummen : public HtmlDruck {
 protected:
  void SetUp() override {
    HtmlDruck::SetUp();
    lang::declarePrivate("nA", Value(0LL));
    lang::declarePrivate("nB", Value(0LL));
    marke("<KTO>", "<#'x'#>");
    marke("SUM1", "<#str(nA, 10, 2)#>");
    marke("SUM2", "<#str(nB)#>");
    marke("ZWI2", "<#str(nA, 10, 2)#>");
    marke("ZWI9", "<#str(nA)#>");  // no level: ignored
  }
  // A record of the POS part loaded: its first table's row in the buffer.
  void posten(double a, double b, int tabellen = 1) {
    lang::setVariable("nA", Value(a));
    lang::setVariable("nB", Value(b));
    for (int n = 1; n <= tabellen; ++n) zeile("POS", H_SumLoad("POS", n));
  }
  void zeile(const std::string& teil, Value summen) {
    lang::getVariable("aHTMLZZ").arr().items.push_back(
        Value::array({Value(teil), Value(1LL), Value(20LL), Value(1LL), Value(0LL), std::move(summen), Value(2LL)}));
  }
  void seite() {
    seitenSummeAnhaengen();
    lang::getVariable("aHTMLZZ").arr().items.clear();
  }
};

TEST_F(HtmlSummen, ARecordCountsOnceWithItsFirstTable) {
  EXPECT_TRUE(H_SumLoad("KOPF", 1).arr().items.empty());
  posten(1.5, 10, 3);
  const auto& zz = lang::getVariable("aHTMLZZ").arr().items;
  ASSERT_EQ(zz.size(), 3u);
  ASSERT_EQ(zz[0].arr().items[5].arr().items.size(), 2u);
  EXPECT_EQ(zz[0].arr().items[5].arr().items[0].asDouble(), 1.5);
  EXPECT_TRUE(zz[1].arr().items[5].arr().items.empty());
  EXPECT_TRUE(zz[2].arr().items[5].arr().items.empty());
  EXPECT_EQ(H_GetZwiSum("ZWI2"), 1.5);
}

TEST_F(HtmlSummen, PageSumsAndCarryOvers) {
  for (double v : {1.0, 2.0, 3.0}) posten(v, v * 10);
  zeile("KOPF", Value::newArray());
  zeile("XPOS", Value::array({Value(100.0), Value(100.0)}));  // carried to the next page
  seite();
  for (double v : {1.0, 2.0, 3.0}) posten(v, v * 10);
  seite();
  seite();  // a page without POS rows
  const auto& seiten = lang::getVariable("aSumSeite").arr().items;
  ASSERT_EQ(seiten.size(), 3u);
  EXPECT_EQ(seiten[0].arr().items[0].asDouble(), 6);
  EXPECT_EQ(seiten[0].arr().items[1].asDouble(), 60);
  EXPECT_TRUE(seiten[2].arr().items.empty());
  EXPECT_EQ(H_SumGet(1, 1), 6);
  EXPECT_EQ(H_SumGet(2, 2), 120);
  EXPECT_EQ(H_SumGet(4, 1), 0);  // more pages than written
  EXPECT_EQ(H_SumAll(2), 120);
  EXPECT_EQ(H_SumAll(3), 0);  // a list shorter than the number
  EXPECT_EQ(lang::eval("str(H_SumGet(3, 1), 4, 1) + H_SumLoesch(1) + str(H_SumAll(1), 2)").text(), "12.0 0");
  EXPECT_EQ(H_SumAll(2), 120);
}

TEST_F(HtmlSummen, ASumShowsTheDecimalsOfItsParts) {
  // Counts stay whole for STR(); amounts keep their cents.
  lang::setVariable("aSumSeite", lang::eval("{{VAL('1'), VAL('12.50')}, {VAL('2'), VAL('0.25')}}"));
  EXPECT_EQ(lang::eval("LTRIM(STR(H_SumAll(1))) + '|' + LTRIM(STR(H_SumAll(2))) + '|' + LTRIM(STR(H_SumGet(1, 2)))")
                .text(),
            "3|12.75|12.50");
  lang::setVariable("aSumZWI", lang::eval("{VAL('2'), VAL('1.5'), 0, 0, 0, 0, 0}"));
  EXPECT_EQ(lang::eval("LTRIM(STR(H_GetZwiSum('ZWI1'))) + '|' + LTRIM(STR(H_GetZwiSum('ZWI2')))").text(), "2|1.5");
}

TEST_F(HtmlSummen, SumLoeschClearsThePagesAndTheBuffersPosRows) {
  posten(5, 7);
  zeile("KOPF", Value::array({Value(9.0)}));
  seite();
  posten(4, 8);
  zeile("KOPF", Value::array({Value(9.0)}));
  H_SumLoesch(1);
  H_SumLoesch(0);
  H_SumLoesch(9);
  const auto& zz = lang::getVariable("aHTMLZZ").arr().items;
  EXPECT_EQ(zz[0].arr().items[5].arr().items[0].asDouble(), 0);
  EXPECT_EQ(zz[0].arr().items[5].arr().items[1].asDouble(), 8);
  EXPECT_EQ(zz[1].arr().items[5].arr().items[0].asDouble(), 9);  // not a POS row
  EXPECT_EQ(H_SumAll(1), 0);
  EXPECT_EQ(H_SumAll(2), 7);
}

TEST_F(HtmlSummen, IntermediateSumsRunUntilTaken) {
  posten(0.1, 0);
  posten(0.2, 0);
  // The group's ZWI part shows the records loaded so far, the one just loaded too.
  EXPECT_EQ(lang::eval("H_GetZwiSum('ZWI2')").asDouble(), 0.3);
  EXPECT_EQ(H_GetZwiSum("ZWI2"), 0);
  EXPECT_EQ(H_GetZwiSum("ZWI9"), 0);
  EXPECT_EQ(H_GetZwiSum("ZW"), 0);
  // A value that is no number counts 0.
  lang::setVariable("nA", Value("kein"));
  zeile("POS", H_SumLoad("POS", 1));
  EXPECT_EQ(H_GetZwiSum("ZWI2"), 0);
}

}  // namespace
}  // namespace qx
