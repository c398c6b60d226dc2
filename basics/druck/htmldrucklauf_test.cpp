// The HTML print run: a list printed through HTMLDruck into numbered page
// files, read back by outside readers (Python's html.parser for the balance
// of tables, rows, cells and divs, lxml for the links of page 1), the page
// range, the index page and the viewer's arguments, the print window's
// cancel button, and the failures the print tells.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/druck/htmldruck_test_util.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

const std::string kZe = "\r\n";



class HtmlDruckLauf : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    std::filesystem::create_directories(native("k/QX5/PROG"));
    // The print window: the page counter and the cancel button, value "E".
    menu({.fart = "I", .menu = "WIN DRUCK", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
    menu({.fart = "F", .menu = "WIN DRUCK", .pos = "  1", .text = "'Seite ' + LTRIM(STR(nSeiZae))", .flg = 30,
          .x = 1, .y = 2});
    menu({.fart = "P", .menu = "WIN DRUCK", .pos = "  1", .text = "'Abbrechen'", .eingabe = "E", .ausgabe = "E",
          .flg = 12, .x = 3, .y = 10, .invY = 1, .invLg = 1});
    menu({.fart = "I", .menu = "FALSCHE RUNDAT", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
    menu({.fart = "T", .menu = "FALSCHE RUNDAT", .pos = "  1", .text = "'Das Anzeigeprogramm fehlt:'", .flg = 40,
          .x = 1, .y = 2});
    menu({.fart = "P", .menu = "FALSCHE RUNDAT", .pos = "  1", .text = "'Ok'", .eingabe = "O", .ausgabe = "O",
          .flg = 6, .x = 3, .y = 20, .invY = 1, .invLg = 1});
    definition("  PARAMETER = /VOLL /X");
    // A page of 10 lines of 20 pixels: a head of 22 pixels and eight
    // records of 22 each; the ninth goes to the next page.
    vorlage("<table border=\"1\"><tr><td>Liste Seite &lt;SEITE&gt;</td></tr></table>",
            "<table border=\"1\"><tr><td>R&lt;NR&gt;</td><td>&lt;NAME&gt;</td></tr></table>");
    lang::declarePrivate("aD", Value::newArray());
    lang::declarePrivate("nI", Value(0LL));
    lang::declarePrivate("nSeiGes", Value(0LL));
  }
  void TearDown() override {
    if (lang::variableExists("oDruckHtml")) lang::setVariable("oDruckHtml", Value());
    MenuFenster::TearDown();
  }

  void definition(const std::string& extra) {
    write("k/QX5/FIRMA1/LISTE.DEF", "  NAME = Liste" + kZe + extra + kZe + "  HTMLDATEI IN = LISTE.HTM" + kZe +
                                        "  HTMLDATEI OUT = <#cQXTemp + \"LISTE\"#>" + kZe +
                                        "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe +
                                        "WINVAR <NAME> = <#aD[nI]#>" + kZe +
                                        "WINVAR <SEITE> = <#ltrim(str(nSeiZae))#>" + kZe +
                                        "WINVAR <ANZ> = <#ltrim(str(H_SumGet(nSeiZae, 1)))#>" + kZe +
                                        "WINVAR <GRUPPE> = <#ltrim(str(H_GetZwiSum(\"ZWI1\")))#>" + kZe +
                                        "WINVAR SUM1 = <#\"1\"#>" + kZe + "WINVAR ZWI1 = <#\"1\"#>" + kZe + ".ENDE" +
                                        kZe);
  }
  void vorlage(const std::string& kopf, const std::string& pos, const std::string& extra = "") {
    write("k/QX5/FIRMA1/LISTE.HTM",
          "<html>\r\n<head><title>Liste</title></head>\r\n<body>\r\n<p>.qx.PL 10 </p>\r\n<p>.qx.KOPF </p>\r\n" +
              kopf + "\r\n<p>.qx.POS </p>\r\n" + pos +
              "\r\n<p>.qx.ZWI1 </p>\r\n<table><tr><td>Gruppe &lt;GRUPPE&gt;</td></tr></table>\r\n"
              "<p>.qx.UEB1 </p>\r\n<table><tr><td>Bis hier &lt;ANZ&gt;</td></tr></table>\r\n"
              "<p>.qx.UEB2 </p>\r\n<table><tr><td>Vortrag</td></tr></table>\r\n"
              "<p>.qx.SEITE </p>\r\n<table><tr><td>Seite &lt;SEITE&gt;</td></tr></table>\r\n"
              "<p>.qx.FUSS </p>\r\n<table><tr><td>Ende der Liste</td></tr></table>\r\n" +
              extra + "<p>.qx.ENDE </p>\r\n</body>\r\n</html>\r\n");
  }
  void daten(int n) {
    auto& d = lang::getVariable("aD").arr().items;
    d.clear();
    for (int i = 1; i <= n; ++i) d.emplace_back("Name " + std::to_string(i));
    lang::setVariable("nI", Value(0LL));
  }
  void viewer() {
    const std::string p = native("k/QX5/PROG/QXHTML.EXE");
    write("k/QX5/PROG/QXHTML.EXE",
          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + native("k/QX5/PROG/viewer.tmp") +
              "\"\nmv \"" + native("k/QX5/PROG/viewer.tmp") + "\" \"" + native("k/QX5/PROG/viewer.args") + "\"\n");
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
  }
  // The viewer's arguments, one a line (waits up to 5 s for the stub).
  std::string viewerArgs() {
    for (int i = 0; i < 500 && !has("k/QX5/PROG/viewer.args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return has("k/QX5/PROG/viewer.args") ? read("k/QX5/PROG/viewer.args") : "<none>";
  }
  static bool druck(const std::string& para = "", const std::string& zwi = "") {
    return HTMLDruck("LISTE.DEF", "(nI := nI + 1) <= LEN(aD)", "nI < LEN(aD)", "", para, zwi, "");
  }
  std::vector<std::string> seiten() {
    std::vector<std::string> s;
    for (int k = 1; has("c/QX5/TEMP/LISTE" + std::to_string(k) + ".HTM"); ++k)
      s.push_back(native("c/QX5/TEMP/LISTE" + std::to_string(k) + ".HTM"));
    return s;
  }
  // The readers' line per page.
  std::vector<std::string> gelesen() { return qx::test::htmlSeitenLesen(seiten(), native("c/leser.py")); }
  static std::vector<std::string> meldungen() {
    std::vector<std::string> m;
    for (const auto& b : dialogs::messageBoxes()) m.push_back(b.text);
    return m;
  }
};

std::string links(int von, int bis) {
  std::string l;
  for (int k = von; k <= bis; ++k) l += (l.empty() ? "" : "|") + std::string("C:\\QX5\\TEMP\\LISTE") + std::to_string(k) + ".HTM";
  return l;
}

TEST_F(HtmlDruckLauf, ThePagesBreakOnTheRowHeightsAndCarryTheirSums) {
  viewer();
  write("k/QX5/FIRMA1/QXDJOB.HTM", "<html><body><a href=\"<DATEI>1.HTM\">1</a> bis <LSEITE></body></html>");
  daten(25);
  ASSERT_TRUE(druck());
  // Eight records a page; the ninth moved whole with its count, so the
  // pages count 8, 16, 24 up to their end; the foot goes with the last.
  EXPECT_EQ(gelesen(), (std::vector<std::string>{
                           "ok 4 1,2,3,4,5,6,7,8 U links=" + links(2, 4),
                           "ok 5 9,10,11,12,13,14,15,16 UV",
                           "ok 5 17,18,19,20,21,22,23,24 UV",
                           "ok 5 25 VF",
                       }));
  EXPECT_NE(read("c/QX5/TEMP/LISTE1.HTM").find("Bis hier 8<"), std::string::npos);
  EXPECT_NE(read("c/QX5/TEMP/LISTE3.HTM").find("Bis hier 24<"), std::string::npos);
  EXPECT_EQ(read("c/QX5/TEMP/LISTE.HTM"), "<html><body><a href=\"LISTE1.HTM\">1</a> bis 4</body></html>");
  EXPECT_EQ(viewerArgs(), "/VOLL\n/X\nC:\\QX5\\TEMP\\LISTE.HTM\n");
  EXPECT_EQ(lang::getVariable("nSeiGes").asInt(), 5);
  EXPECT_TRUE(meldungen().empty());
  // The print window has gone, its page counter back at 0.
  const Value w = lang::getVariable("oDruckHtml");
  EXPECT_EQ(lang::objectGet(w, "HTMLnDSeiteNr").asInt(), 0);
  EXPECT_NE(gui::partOf(w)->status(), 1);
}

TEST_F(HtmlDruckLauf, WithoutTheIndexTemplateTheViewerGetsThePageCountAndAnArgumentVector) {
  viewer();
  // An output name with a blank stays one argument.
  write("k/QX5/FIRMA1/LISTE.DEF", "  NAME = Liste" + kZe + "  PARAMETER = /A" + kZe +
                                      "  HTMLDATEI IN = LISTE.HTM" + kZe +
                                      "  HTMLDATEI OUT = <#cQXTemp + \"MEINE LISTE\"#>" + kZe +
                                      "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe + ".ENDE" + kZe);
  daten(3);
  ASSERT_TRUE(druck());
  EXPECT_TRUE(has("c/QX5/TEMP/MEINE LISTE1.HTM"));
  EXPECT_FALSE(has("c/QX5/TEMP/MEINE LISTE2.HTM"));
  EXPECT_FALSE(has("c/QX5/TEMP/MEINE LISTE.HTM"));
  EXPECT_EQ(viewerArgs(), "/A\n/S1\nC:\\QX5\\TEMP\\MEINE LISTE\n");
  // A single page gets no link block.
  EXPECT_EQ(read("c/QX5/TEMP/MEINE LISTE1.HTM").find("<a href"), std::string::npos);
}

// The links of page 1 name the other page files as attribute values: a
// name holding a quote, "<", "&" and a control byte still gives a block an
// XML parser takes (expat, which refuses a raw "<" or control byte in an
// attribute) and whose hrefs read back as the names, the control byte left
// out.
TEST_F(HtmlDruckLauf, TheLinksOfPageOneStayWellFormedForAnyOutputName) {
  viewer();
  write("k/QX5/FIRMA1/LISTE.DEF", "  HTMLDATEI IN = LISTE.HTM" + kZe +
                                      "  HTMLDATEI OUT = <#cQXTemp + 'A\"B<C&D' + CHR(1) + 'E'#>" + kZe +
                                      "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe + ".ENDE" + kZe);
  daten(20);
  ASSERT_TRUE(druck());
  const std::string seite1 = native("c/QX5/TEMP/A\"B<C&D\x01" "E1.HTM");
  ASSERT_TRUE(std::filesystem::exists(seite1));
  write("c/links.py",
        "import sys, xml.parsers.expat\n"
        "src = open(sys.argv[1], 'rb').read()\n"
        "block = src[src.rindex(b'<html>'):]\n"
        "hrefs = []\n"
        "p = xml.parsers.expat.ParserCreate('ISO-8859-1')\n"
        "p.StartElementHandler = lambda t, a: hrefs.append(a['href']) if t == 'a' else None\n"
        "try:\n"
        "    p.Parse(block, True)\n"
        "    print('ok ' + '|'.join(hrefs))\n"
        "except xml.parsers.expat.ExpatError as e:\n"
        "    print('BAD', e)\n");
  std::string aus;
  if (FILE* p = popen(("/usr/bin/python3 '" + native("c/links.py") + "' '" + seite1 + "' 2>&1").c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) aus += buf;
    pclose(p);
  }
  EXPECT_EQ(aus, "ok C:\\QX5\\TEMP\\A\"B<C&DE2.HTM|C:\\QX5\\TEMP\\A\"B<C&DE3.HTM\n");
}

TEST_F(HtmlDruckLauf, ThePageRangeKeepsTheWantedPagesRenumbered) {
  write("k/QX5/FIRMA1/QXDJOB.HTM", "letzte <LSEITE>");
  viewer();
  struct Fall {
    Value von, bis;  // nil: the variable is not there
    std::vector<std::string> erwartet;
    long long zaehler;
  } faelle[] = {
      // 5 pages of 33 records: 2 to 3 kept as 1 and 2.
      {Value(2LL), Value(3LL), {"9,10,11,12,13,14,15,16", "17,18,19,20,21,22,23,24"}, 2},
      // Only the first page wanted: the records stop after the fourth page
      // file (1 + 2 < 4); the end keeps page 1 alone.
      {Value(1LL), Value(1LL), {"1,2,3,4,5,6,7,8"}, 1},
      // nVSeite without nBSeite: to the end.
      {Value(4LL), Value(), {"25,26,27,28,29,30,31,32", "33"}, 2},
  };
  if (lang::isPublic("nBSeite")) lang::releasePublic("nBSeite");
  for (const Fall& f : faelle) {
    for (const std::string& s : seiten()) std::filesystem::remove(s);
    std::filesystem::remove(native("k/QX5/PROG/viewer.args"));
    lang::PrivateScope scope;
    lang::declarePrivate("nVSeite", f.von);
    if (!f.bis.isNil()) lang::declarePrivate("nBSeite", f.bis);
    ASSERT_EQ(lang::variableExists("nBSeite"), !f.bis.isNil());
    daten(33);
    ASSERT_TRUE(druck()) << f.von.asInt();
    std::vector<std::string> recs;
    for (const std::string& z : gelesen()) {
      std::istringstream in(z);
      std::string ok, n, r;
      in >> ok >> n >> r;
      EXPECT_EQ(ok, "ok") << z;
      recs.push_back(r);
    }
    EXPECT_EQ(recs, f.erwartet) << f.von.asInt();
    EXPECT_EQ(read("c/QX5/TEMP/LISTE.HTM"), "letzte " + std::to_string(f.zaehler));
    EXPECT_TRUE(meldungen().empty());
  }
}

TEST_F(HtmlDruckLauf, AnOutputNameWithHtmWritesEveryPageToThatFile) {
  viewer();
  write("k/QX5/FIRMA1/LISTE.DEF", "  HTMLDATEI IN = LISTE.HTM" + kZe + "  HTMLDATEI OUT = C:\\QX5\\TEMP\\EINE.HTM" + kZe +
                                      "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe + ".ENDE" + kZe);
  daten(20);
  ASSERT_TRUE(druck());
  // The last of the three pages is left; no page files, no link block.
  const std::string s = read("c/QX5/TEMP/EINE.HTM");
  EXPECT_NE(s.find("R20<"), std::string::npos);
  EXPECT_EQ(s.find("R16<"), std::string::npos);
  EXPECT_EQ(s.find("<a href"), std::string::npos);
  EXPECT_FALSE(has("c/QX5/TEMP/EINE.HTM1.HTM"));
  EXPECT_EQ(viewerArgs(), "/S3\nC:\\QX5\\TEMP\\EINE.HTM\n");
}

TEST_F(HtmlDruckLauf, AnEmptyListGivesOnePageWithHeadAndFoot) {
  viewer();
  daten(0);
  ASSERT_TRUE(druck());
  EXPECT_EQ(gelesen(), (std::vector<std::string>{"ok 3 - F links="}));
  viewerArgs();
}

TEST_F(HtmlDruckLauf, IntermediateSumsFollowTheRecordsTheCallerNames) {
  viewer();
  daten(5);
  // Every second record closes a group; an empty text prints none.
  ASSERT_TRUE(druck("", "IIF(nI % 2 == 0, '1', '')"));
  const std::string s = read("c/QX5/TEMP/LISTE1.HTM");
  const std::size_t r2 = s.find("R2<"), g1 = s.find("Gruppe 2<"), r3 = s.find("R3<"), r4 = s.find("R4<");
  const std::size_t g2 = s.find("Gruppe 2<", g1 + 1), r5 = s.find("R5<");
  EXPECT_TRUE(r2 < g1 && g1 < r3 && r3 < r4 && r4 < g2 && g2 < r5 && r5 != std::string::npos) << s;
  EXPECT_EQ(s.find("Gruppe 1<"), std::string::npos);
  EXPECT_EQ(s.find("Gruppe 2<", g2 + 1), std::string::npos);
  EXPECT_EQ(gelesen().front().substr(0, 3), "ok ");
  viewerArgs();
}

TEST_F(HtmlDruckLauf, APrintInSeveralCallsGoesOnNumberingItsPages) {
  viewer();
  daten(10);
  ASSERT_TRUE(druck("/START"));
  ASSERT_TRUE(druck("/WRITE"));
  daten(3);
  ASSERT_TRUE(druck("/WRITE"));
  ASSERT_TRUE(druck("/ENDE"));
  const std::vector<std::string> g = gelesen();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].substr(0, 21), "ok 4 1,2,3,4,5,6,7,8 ");
  EXPECT_EQ(g[1].substr(0, 9), "ok 5 9,10");
  EXPECT_EQ(g[2].substr(0, 10), "ok 4 1,2,3");
  EXPECT_EQ(viewerArgs(), "/VOLL\n/X\n/S3\nC:\\QX5\\TEMP\\LISTE\n");
}

TEST_F(HtmlDruckLauf, TheWinwordModeTakesTheDefinitionFromTheCallersTable) {
  viewer();
  daten(3);
  lang::declarePrivate("aWin95", lang::eval("{{'a', 'b', 'Brief', 'd', 'QxVorher()', 'LISTE.HTM', "
                                            "'C:\\QX5\\TEMP\\WW', 'h', ' /EXTRA'}}"));
  lang::declarePrivate("nHTMLAufruf", Value(1LL));
  lang::declarePrivate("aWinVar", lang::eval("{'<NR>'}"));
  lang::declarePrivate("aWinInhalt", lang::eval("{'<#ltrim(str(nI))#>'}"));
  ASSERT_TRUE(HTMLDruck("", "(nI := nI + 1) <= LEN(aD)", "nI < LEN(aD)", "", "/START /WRITE /WINWORD", "", ""));
  EXPECT_NE(read("c/QX5/TEMP/WW1.HTM").find("R3<"), std::string::npos);
  // Without "/ENDE" the call closes its window and starts no viewer.
  EXPECT_NE(gui::partOf(lang::getVariable("oDruckHtml"))->status(), 1);
  EXPECT_EQ(lang::objectGet(lang::getVariable("oDruckHtml"), "HTMLnDSeiteNr").asInt(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(has("k/QX5/PROG/viewer.args"));
  // A row the table does not hold is told.
  lang::setVariable("nHTMLAufruf", Value(2LL));
  EXPECT_FALSE(HTMLDruck("", "(nI := nI + 1) <= LEN(aD)", "nI < LEN(aD)", "", "/START /WRITE /WINWORD", "", ""));
  ASSERT_EQ(meldungen().size(), 1u);
  EXPECT_NE(meldungen()[0].find("aWin95"), std::string::npos);
}

TEST_F(HtmlDruckLauf, ACallWithoutStartNeedsAPrintWindow) {
  viewer();
  daten(3);
  // No print window in this program run: told, false, nothing written.
  EXPECT_FALSE(druck("/WRITE /ENDE"));
  EXPECT_TRUE(seiten().empty());
  ASSERT_EQ(meldungen().size(), 1u);
  EXPECT_NE(meldungen()[0].find("/START"), std::string::npos);
  // With the window of a "/START" the same call prints.
  ASSERT_TRUE(druck("/START"));
  EXPECT_TRUE(druck("/WRITE /ENDE"));
  EXPECT_EQ(seiten().size(), 1u);
  EXPECT_EQ(meldungen().size(), 1u);
  viewerArgs();
}

TEST_F(HtmlDruckLauf, TheCancelButtonEndsTheRecordsAndLaterCallsReturnFalse) {
  viewer();
  daten(30);
  // The clerk clicks "Abbrechen" while record 3 is read; the poll before a
  // record hands the click to the window.
  auto klick = [] {
    gui::driver::runStep(Value::array({Value("CLICK"), Value("Abbrechen")}));
    return Value(true);
  };
  lang::declarePrivate("bKlick", Value(lang::makeBlock([klick](lang::Args&) { return klick(); })));
  ASSERT_TRUE(HTMLDruck("LISTE.DEF", "(nI := nI + 1) <= LEN(aD) .AND. IIF(nI == 3, EVAL(bKlick), .T.)",
                        "nI < LEN(aD)", "", "/START /WRITE", "", ""));
  const int gelesenBis = static_cast<int>(lang::getVariable("nI").asInt());
  EXPECT_GT(gelesenBis, 3);
  EXPECT_LT(gelesenBis, 10);
  EXPECT_TRUE(lang::objectGet(lang::getVariable("oDruckHtml"), "HTMLAbbruch").isTrue());
  // The pages so far are written and closed.
  const std::vector<std::string> g = gelesen();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].substr(0, 3), "ok ");
  // A later call of the cancelled print does nothing.
  std::filesystem::remove(seiten()[0]);
  EXPECT_FALSE(druck("/WRITE /ENDE"));
  EXPECT_TRUE(seiten().empty());
  EXPECT_EQ(viewerArgs(), "<none>");
}

TEST_F(HtmlDruckLauf, TheKeyboardCancelsInThePrintWindowToo) {
  // Esc in the print window, Enter on its button, its letter E; another
  // key does not cancel.
  struct Fall {
    int taste;
    bool abgebrochen;
  } faelle[] = {{gui::key::kEsc, true}, {gui::key::kEnter, true}, {'e', true}, {'x', false}};
  for (const Fall& f : faelle) {
    daten(20);
    lang::PrivateScope scope;
    lang::declarePrivate("bTaste", Value(lang::makeBlock([f](lang::Args&) {
      gui::GuiThread::current().setFocus(gui::driver::find("Abbrechen"));
      gui::driver::runStep(Value(f.taste));
      return Value(true);
    })));
    ASSERT_TRUE(HTMLDruck("LISTE.DEF", "(nI := nI + 1) <= LEN(aD) .AND. IIF(nI == 3, EVAL(bTaste), .T.)",
                          "nI < LEN(aD)", "", "/START /WRITE", "", ""));
    EXPECT_EQ(lang::objectGet(lang::getVariable("oDruckHtml"), "HTMLAbbruch").isTrue(), f.abgebrochen) << f.taste;
    EXPECT_EQ(lang::getVariable("nI").asInt() < 20, f.abgebrochen) << f.taste;
    gui::test::resetGui();
  }
}

TEST_F(HtmlDruckLauf, AMissingViewerIsToldAfterThePagesAndLinks) {
  daten(12);
  gui::driver::script(Value::array({Value(13), Value(13)}));
  EXPECT_TRUE(druck());
  EXPECT_EQ(gui::driver::stepsLeft(), 1) << "FALSCHE RUNDAT waited for its Enter";
  const std::vector<std::string> g = gelesen();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_NE(g[0].find("links=" + links(2, 2)), std::string::npos) << g[0];
  EXPECT_FALSE(H_RUN(Value::array({Value(), Value("")})));
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
}

TEST_F(HtmlDruckLauf, APageFileThatCannotBeWrittenIsToldAndTheViewerNotStarted) {
  viewer();
  daten(12);
  write("k/QX5/FIRMA1/LISTE.DEF", "  HTMLDATEI IN = LISTE.HTM" + kZe + "  HTMLDATEI OUT = C:\\QX5\\FEHLT\\LISTE" + kZe +
                                      "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe + ".ENDE" + kZe);
  EXPECT_FALSE(druck());
  ASSERT_EQ(meldungen().size(), 1u) << "told once, not once a page";
  EXPECT_NE(meldungen()[0].find(native("c/QX5/FEHLT/LISTE1.HTM")), std::string::npos);
  EXPECT_EQ(viewerArgs().substr(0, 6), "<none>");
  // The folder there, the same print succeeds.
  std::filesystem::create_directories(native("c/QX5/FEHLT"));
  daten(12);
  EXPECT_TRUE(druck());
  EXPECT_TRUE(has("c/QX5/FEHLT/LISTE2.HTM")) << meldungen().back();
  viewerArgs();
}

TEST_F(HtmlDruckLauf, ADefinitionWithoutTemplateOrOutputIsTold) {
  struct Fall {
    std::string def;
    const char* meldung;
  } faelle[] = {
      {"  HTMLDATEI OUT = C:\\QX5\\TEMP\\LISTE", "HTMLDATEI IN"},
      {"  HTMLDATEI IN = LISTE.HTM", "HTMLDATEI OUT"},
      {"  HTMLDATEI IN = FEHLT.HTM" + kZe + "  HTMLDATEI OUT = C:\\QX5\\TEMP\\LISTE", "FEHLT.HTM"},
  };
  daten(3);
  for (const Fall& f : faelle) {
    const std::size_t vorher = meldungen().size();
    write("k/QX5/FIRMA1/LISTE.DEF", f.def + kZe + ".ENDE" + kZe);
    EXPECT_FALSE(druck("/START /WRITE /ENDE")) << f.def;
    ASSERT_EQ(meldungen().size(), vorher + 1) << f.def;
    EXPECT_NE(meldungen().back().find(f.meldung), std::string::npos) << meldungen().back();
    EXPECT_TRUE(seiten().empty());
  }
}

TEST_F(HtmlDruckLauf, ARowTallerThanThePageAndAHeadThatMovesItselfEndWithoutHanging) {
  viewer();
  // A record of 30 lines in one cell: higher than any page.
  std::string lang30;
  for (int i = 0; i < 30; ++i) lang30 += "z<br>";
  lang::declarePrivate("cLang", Value(lang30));
  vorlage("<table><tr><td>Kopf</td></tr></table>", "<table><tr><td>R&lt;NR&gt; &lt;LANG&gt;</td></tr></table>");
  write("k/QX5/FIRMA1/LISTE.DEF", "  HTMLDATEI IN = LISTE.HTM" + kZe + "  HTMLDATEI OUT = C:\\QX5\\TEMP\\LISTE" +
                                      kZe + "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe +
                                      "WINVAR <LANG> = <#IIF(nI == 2, cLang, '')#>" + kZe + ".ENDE" + kZe);
  daten(3);
  ASSERT_TRUE(druck());
  std::vector<std::string> recs;
  for (const std::string& z : gelesen()) {
    EXPECT_EQ(z.substr(0, 3), "ok ") << z;
    std::istringstream in(z);
    std::string ok, n, r;
    in >> ok >> n >> r;
    recs.push_back(r);
  }
  EXPECT_EQ(recs, (std::vector<std::string>{"1", "2", "3"}));
  viewerArgs();
  std::filesystem::remove(native("k/QX5/PROG/viewer.args"));

  // A head whose table sends itself to the next page (.PA.1).
  for (const std::string& s : seiten()) std::filesystem::remove(s);
  vorlage(".PA.1\r\n<table><tr><td>Kopf</td></tr></table>", "<table><tr><td>R&lt;NR&gt;</td></tr></table>");
  daten(3);
  ASSERT_TRUE(druck());
  EXPECT_LE(seiten().size(), 4u);
  EXPECT_NE(read("c/QX5/TEMP/LISTE1.HTM").find("R3"), std::string::npos);
  viewerArgs();
}

}  // namespace
}  // namespace qx::menues::test
