// Content areas built from mask sections: memo texts, picture views, HTML
// views, dropped files, and the fitting of pictures.
#include "basics/masken/elements/contents.h"

#include <fstream>
#include <memory>

#include "basics/masken/builders/contents_builder.h"
#include "basics/masken/elements/controls_testutil.h"
#include "basics/masken/elements/imageview.h"
#include "platform/gui/content.h"
#include "platform/os/os_testutil.h"

namespace qx::elements::test {
namespace {

// Builds real content areas from mask lines and points QX_DRIVE_W at a temporary folder, so that
// the tests can write files there and name them as "W:\..." in masks and commands.
class ContentsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    env_.set("QX_DRIVE_W", tmp_.path());
  }
  // Puts the lines into a section INHALT and has Projekt_QxSonstige build the area of the given
  // kind inside the test dialog. Privates named in the lines must be declared before this call.
  Value area(const std::string& kind, std::vector<std::string> lines) {
    std::vector<std::string> sec = {"INHALT"};
    sec.insert(sec.end(), lines.begin(), lines.end());
    Value m = mask({sec});
    return lang::callFunction("Projekt_QxSonstige", {Value(kind), m, Value("INHALT"), Value(1),
                                                     dlg->drawingArea()->self(), Value(), Value(), Value(), form});
  }
  // A PNG file of the given size (its header is what the GUI layer reads).
  void png(const std::string& name, int w, int h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    b += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are written as four bytes each, highest byte first: 40 becomes 0, 0, 0, 40.
    for (int v : {w, h}) {
      b += static_cast<char>((v >> 24) & 255);
      b += static_cast<char>((v >> 16) & 255);
      b += static_cast<char>((v >> 8) & 255);
      b += static_cast<char>(v & 255);
    }
    b += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
    std::ofstream(tmp_.path() + "/" + name, std::ios::binary) << b;
  }
  // Declared before env_ and therefore destroyed after it, so the folder outlasts the guard of the
  // variable that points to it.
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

TEST_F(ContentsTest, MemoShowsTextsRunsAmpersandCommandsAndIgnoresOtherValues) {
  lang::declarePrivate("xText", Value("Zeile 1"));
  Value a = area("MLE", {"DATEI = xText", "POSSIZE = {{0,0},{300,200},'/D'}"});
  Value memo = item(lang::objectGet(a, "cargo"), 1);
  ASSERT_TRUE(memo.isObject());
  EXPECT_EQ(call(memo, "getData").text(), "Zeile 1");
  gui::Rect r = gui::partOf(memo)->rect();
  // The memo is 290 wide in an area of 300, while the height of 200 is used in full.
  EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}), std::vector<int>({0, 0, 290, 200}));
  EXPECT_FALSE(lang::objectGet(memo, "editable").isTrue());
  struct Case {
    Value value;
    const char* shown;
  };
  // The cases run in this order on one memo. The number and nil leave "Zeile 1" standing from the
  // start; the command that fails is shown as written, with its "&".
  const Case cases[] = {{Value(12), "Zeile 1"}, {Value(), "Zeile 1"}, {Value("&'be' + 'rechnet'"), "berechnet"},
                        {Value("&1 / 'x'"), "&1 / 'x'"}, {Value("neu"), "neu"}};
  for (const Case& c : cases) {
    lang::setVariable("xText", c.value);
    call(a, "LoadMLE");
    EXPECT_EQ(call(memo, "getData").text(), c.shown) << gui::dumpValue(c.value);
  }
}

TEST_F(ContentsTest, HtmlViewGetsPicturesPagesAndAddressesAsValues) {
  // Starts empty, which the loader passes over, so that the first case is the first source the
  // view gets.
  lang::declarePrivate("cQuelle", Value(""));
  std::ofstream(tmp_.path() + "/SEITE.HTM") << "<p>Hallo</p>";
  Value a = area("HTMLVIEWER", {"DATEI = cQuelle", "POSSIZE = {{0,0},{200,100},'/D'}"});
  auto view = std::dynamic_pointer_cast<gui::HtmlView>(gui::partOf(item(lang::objectGet(a, "cargo"), 1)));
  ASSERT_TRUE(view);
  struct Case {
    const char* source;
    const char* html;      // nullptr: not changed
    const char* location;  // nullptr: not changed
  };
  // The first name tries to close the src attribute and open a tag, but has to stay inside the
  // attribute in escaped form. The last holds a quote and a call, and must arrive as the address
  // unchanged, without being evaluated.
  const Case cases[] = {
      {"W:\\BILD\"><script>.gif", "<html><body scroll=\"no\"><img src=\"W:\\BILD&quot;&gt;&lt;script&gt;.gif\"></img></body></html>", nullptr},
      {"W:\\SEITE.HTM", "<p>Hallo</p>", nullptr},
      {"Format nicht lesbar", nullptr, "about:blank"},
      {"W:\\a\" + QxError('x') + \".pdf", nullptr, "W:\\a\" + QxError('x') + \".pdf"},
  };
  for (const Case& c : cases) {
    lang::setVariable("cQuelle", Value(c.source));
    call(a, "LoadHTMLViewer");
    if (c.html) {
      EXPECT_EQ(view->html(), c.html) << c.source;
    }
    if (c.location) {
      EXPECT_EQ(view->location(), c.location) << c.source;
    }
    // The remembered source is the raw text, not its escaped form.
    EXPECT_EQ(item(lang::objectGet(a, "cargo"), 2).text(), c.source);
  }
}

// Drag data of a file drop: offers format 15 only.
void registerDragData() {
  // A static local runs the registration once, however often the function is called.
  static const bool done = [] {
    lang::ClassBuilder<lang::Object> b("QxTestDragData");
    b.var("aFiles");
    b.method("QueryGetFormat", [](lang::Object&, lang::Args& a) { return Value(a[0].isNumber() && a[0].asInt() == 15); });
    b.method("GetData", [](lang::Object& o, lang::Args&) { return o.var("aFiles"); });
    b.build();
    return true;
  }();
  (void)done;
}

TEST_F(ContentsTest, DroppedNamesReachTheCommandAsValuesAndOnlyTheFirstCounts) {
  registerDragData();
  lang::declarePrivate("aGot", Value::newArray());
  // The real name has a blank where the dropped one has an underscore, so the lookup has something
  // to resolve.
  std::ofstream(tmp_.path() + "/Mein Brief.txt") << "x";
  Value a = area("RTF", {"POSSIZE = {{0,0},{200,100},'/D'}", "DRAGDROP = aadd(aGot, cWert)"});
  gui::PartRef p = gui::partOf(a);
  EXPECT_TRUE(p->slot(gui::Slot::DropZone).isTrue());
  Value data = lang::eval("QxTestDragData():new()");
  struct Case {
    const char* files;
    const char* got;
  };
  const Case cases[] = {
      // An underscore where the file has a blank: the one match is taken.
      {"{'W:\\Mein_Brief.txt', 'W:\\b.txt', 'W:\\c.txt'}", "W:\\Mein Brief.txt"},
      // Quotes and operators in a name stay part of the name.
      {"{'W:\\a\"+QxError(\"x\")+\".txt'}", "W:\\a\"+QxError(\"x\")+\".txt"},
      // No match for the pattern: the name as dropped.
      {"{'W:\\kein_brief.txt'}", "W:\\kein_brief.txt"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the dump below shows what this drop alone added.
    lang::setVariable("aGot", Value::newArray());
    data.object()->setVar("aFiles", lang::eval(c.files));
    // Entering must come first, because it fills the currdata that the drop reads.
    p->fire(gui::Slot::DragEnter, Value(), data);
    p->fire(gui::Slot::DragDrop, Value(), data);
    // The expected dump has exactly one entry, which also proves that the second and third file of
    // the first case never reach the command.
    EXPECT_EQ(gui::dumpValue(lang::getVariable("aGot")), "{\"" + std::string(c.got) + "\"}") << c.files;
  }
}

TEST_F(ContentsTest, PictureViewLoadsRasterPicturesAndCentresThem) {
  // Written in upper case but named "bild.png" below, so the loading also has to find the file
  // regardless of case.
  png("BILD.PNG", 40, 20);
  png("bild.png.txt", 40, 20);  // a raster name by containment, not by ending
  lang::declarePrivate("cBild", Value("W:\\bild.png"));
  Value a = area("JPG", {"DATEI = cBild", "POSSIZE = {{0,0},{200,100},'/D'}"});
  // In this area the view is cargo item 3, not item 1 as for the memo and the HTML view.
  Value view = item(lang::objectGet(a, "cargo"), 3);
  ASSERT_TRUE(view.isObject());
  EXPECT_EQ(lang::objectGet(view, "nMode").asInt(), 1);
  EXPECT_EQ(gui::partOf(view)->className(), "ImageView");
  gui::PartRef canvas = gui::partOf(lang::objectGet(view, "oCanvas"));
  std::vector<std::string> ops;
  for (const gui::DrawOp& op : canvas->drawOps()) ops.push_back(op.toString());
  // Asserted rather than expected, because the next lines index both entries. The box has to be
  // drawn before the bitmap.
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].substr(0, 4), "box ");
  EXPECT_EQ(ops[1].substr(0, 7), "bitmap ");
  struct Case {
    const char* file;
    bool loaded;
  };
  // The successes come first, so the failures after them also show that nMode falls back from 1 to
  // 0 and does not keep the state of the earlier picture.
  const Case cases[] = {{"W:\\BILD.PNG", true}, {"W:\\bild.png.txt", true}, {"W:\\bild.emf", false},
                        {"W:\\bild.txt", false}, {"W:\\fehlt.png", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(call(view, "load", {Value(c.file)}).isTrue(), c.loaded) << c.file;
    EXPECT_EQ(lang::objectGet(view, "nMode").asInt(), c.loaded ? 1 : 0) << c.file;
  }
  EXPECT_FALSE(call(view, "load", {Value(5)}).isTrue());
}

TEST_F(ContentsTest, APictureViewNamesItsAreaWithoutKeepingIt) {
  png("BILD.PNG", 40, 20);
  lang::declarePrivate("cBild", Value("W:\\BILD.PNG"));
  Value a = area("JPG", {"DATEI = cBild", "POSSIZE = {{0,0},{200,100},'/D'}"});
  Value view = item(lang::objectGet(a, "cargo"), 3);
  ASSERT_TRUE(view.isObject());
  EXPECT_TRUE(lang::objectGet(view, "oParent").sameReference(a));
  // Taken while both objects still live; weak pointers watch them without affecting their
  // lifetime.
  const std::weak_ptr<lang::Object> areaAlive = a.object(), viewAlive = view.object();
  call(a, "destroy");
  // Destroying the area is not enough while these two variables hold on to the objects. Once they
  // let go, any remaining strong reference between view and area would show up below.
  a = view = Value();
  EXPECT_TRUE(areaAlive.expired());
  EXPECT_TRUE(viewAlive.expired());
}

TEST(FitPicture, ShrinksToFitAndEnlargesOnlyWhenAsked) {
  struct Case {
    double nX, nY, grX, grY;
    bool enlarge;
    double wantX, wantY;
  };
  // In the first case the smaller ratio counts: 100/200 = 0.5, less 0.003 is 0.497, and 200 and
  // 100 times that give 99.4 and 49.7. In the last one 1/500 = 0.002, from which 0.003 would leave
  // a negative factor; less 0.001 it is 0.001, and 500 times that is 0.5.
  const Case cases[] = {
      {100, 100, 200, 100, false, 99.4, 49.7},    // shrink: factor 0.5 - 0.003
      {100, 100, 50, 25, false, 50, 25},           // smaller: kept
      {100, 100, 50, 25, true, 99.85, 49.925},     // enlarged: factor 2 - 0.003
      {1, 1, 500, 500, false, 0.5, 0.5},           // factor 0.002 < 0.008: less 0.001
  };
  for (const Case& c : cases) {
    // fitPicture changes the size in place, so each case works on copies.
    double x = c.grX, y = c.grY;
    fitPicture(c.nX, c.nY, x, y, c.enlarge);
    EXPECT_NEAR(x, c.wantX, 1e-9);
    EXPECT_NEAR(y, c.wantY, 1e-9);
  }
}

TEST(HtmlEscape, MarkupCharactersAreEscaped) {
  EXPECT_EQ(htmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  // Backslashes, colon and dot are no markup, so an ordinary path comes through unchanged.
  EXPECT_EQ(htmlEscape("K:\\QX5\\BILD.GIF"), "K:\\QX5\\BILD.GIF");
}

}  // namespace
}  // namespace qx::elements::test
