// The part protocol and model: setters before create, geometry rules,
// child lists, members by name, application subclasses, colours, fonts,
// frames and recorded drawing.
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

// Adds nothing to GuiTest; it only gives the tests below their suite name.
class PartModel : public GuiTest {};

TEST_F(PartModel, SettersBeforeCreateAreKeptAndHandedToTheBackend) {
  auto s = make("GuiStatic", {}, xy(5, 6), xy(70, 20));
  s->setCaption(Value("Name:"));
  s->setColorFG(Value(2));
  s->setFontName("10.Arial");
  EXPECT_EQ(s->status(), 0);
  s->create();
  EXPECT_EQ(s->status(), 1);
  // Calls are recorded per part id, so other parts cannot disturb this list.
  std::vector<std::string> calls = headlessBackend().calls(s->id);
  ASSERT_FALSE(calls.empty());
  // "create" has to be the last call recorded: the stored caption, colour and font go over with
  // it, not as setter calls that follow it.
  EXPECT_EQ(calls.back(), "create");
  EXPECT_EQ(s->captionText(), "Name:");
  // The whole line is compared, so a new dump field or a changed field order breaks this test.
  EXPECT_EQ(s->dumpLine(), "GuiStatic pos=5,6 size=70x20 caption=\"Name:\" fg=2 font=10.Arial type=1");
  s->destroy();
  EXPECT_EQ(s->status(), 0);
}

TEST_F(PartModel, GeometryCutsFractionsTowardZeroAndReportsWhatItStored) {
  struct Case {
    double x, y, w, h;
    int wx, wy, ww, wh;
  };
  // Cutting toward zero differs from rounding down only below zero: -3.7 gives -3, not -4, and
  // -0.2 gives 0. Above zero, 99.99 stays 99 and a width or height under one pixel, such as 0.5,
  // becomes 0.
  const Case cases[] = {
      {10.9, 20.5, 99.99, 0.5, 10, 20, 99, 0},
      {-3.7, -0.2, 1.0, 12.999, -3, 0, 1, 12},
      {0, 0, -5, 3, 0, 0, 0, 3},  // a negative size is none
  };
  auto p = make("GuiStatic");
  for (const Case& c : cases) {
    lang::ArgList pos{xy(c.x, c.y)};
    // The call goes through the runtime because only the method found by name returns the stored
    // pair {x, y}; the C++ setters return nothing, so the size is read back from rect().
    Value stored = lang::objectCall(p->self(), "SETPOS", pos.args());
    EXPECT_EQ(stored.arr().items[0].asInt(), c.wx);
    EXPECT_EQ(stored.arr().items[1].asInt(), c.wy);
    p->setSize(c.w, c.h);
    EXPECT_EQ(p->rect().w, c.ww);
    EXPECT_EQ(p->rect().h, c.wh);
  }
}

TEST_F(PartModel, DialogChildListStartsWithItsDrawingAreaAndClientSizeFollowsTheFrame) {
  auto d = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(400, 300));
  auto onDialog = make("GuiStatic", d->self(), xy(0, 0), xy(10, 10));
  auto onArea = make("GuiStatic", d->drawingArea()->self(), xy(0, 0), xy(10, 10));
  d->create();
  onDialog->create();
  onArea->create();
  std::vector<PartRef> kids = d->childList();
  // onArea is missing here on purpose: a part given the drawing area as parent is listed there and
  // not in the dialog.
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0], d->drawingArea());
  EXPECT_EQ(kids[1], onDialog);
  EXPECT_EQ(d->drawingArea()->childList(), std::vector<PartRef>{onArea});
  EXPECT_EQ(d->drawingArea()->className(), "GuiDrawingArea");

  struct Case {
    int border;
    bool titleBar;
    int clientW, clientH;
  };
  // Worked from the outer 400x300: border 4 takes 3 pixels a side and the title bar 23, so 400 - 6
  // = 394 and 300 - 6 - 23 = 271. Border 5 takes 4 a side, here without a title. Border 1 takes
  // nothing at all, even with titleBar set.
  const Case cases[] = {{1, true, 400, 300}, {4, true, 394, 271}, {5, false, 392, 292}, {2, true, 396, 273}};
  for (const Case& c : cases) {
    {
      std::lock_guard l(d->mutex);
      d->border = c.border;
      d->titleBar = c.titleBar;
    }
    // The two fields were written directly, so layout has to run before the drawing area's
    // rectangle is compared with the new client size.
    d->layout();
    int w, h;
    d->clientSize(w, h);
    EXPECT_EQ(w, c.clientW) << "border " << c.border;
    EXPECT_EQ(h, c.clientH) << "border " << c.border;
    EXPECT_EQ(d->drawingArea()->rect().w, c.clientW);
    // calcFrameRect is the inverse of clientSize: the client size just measured must lead back to
    // the outer 400x300 for every border.
    Rect outer = d->calcFrameRect({0, 0, c.clientW, c.clientH});
    EXPECT_EQ(outer.w, 400);
    EXPECT_EQ(outer.h, 300);
  }
  // A menu bar takes its height from the client area.
  d->setMenuBar(make("GuiStatic"));
  int w, h;
  d->clientSize(w, h);
  // The dialog still has the state of the last case, border 2 with a title bar, hence 2 pixels at
  // top and bottom. Reordering the cases above changes this sum.
  EXPECT_EQ(h, 300 - kMenuBarHeight - 2 * 2 - kTitleBarHeight);
}

TEST_F(PartModel, MembersAndMethodsByNameInAnyCaseAndSeparateNamespaces) {
  lang::PrivateScope scope;
  lang::declarePrivate("oDlg", Value());
  // Parent and owner are left out; position and size are the third and fourth arguments.
  lang::evalCommand("oDlg := GuiDialog():new(, , {1, 2}, {300, 200})");
  lang::evalCommand("oDlg:TITLE := 'Kunden', oDlg:titlebar := .F., oDlg:MaxButton := .F.");
  lang::evalCommand("oDlg:create()");
  EXPECT_EQ(lang::eval("oDlg:Title").text(), "Kunden");
  EXPECT_FALSE(lang::eval("oDlg:TitleBar").logical());
  EXPECT_EQ(lang::eval("oDlg:className()").text(), "GuiDialog");
  EXPECT_EQ(lang::eval("oDlg:status()").asInt(), 1);
  // An application member rides on the dialog.
  lang::evalCommand("oDlg:oProjekt := 42");
  EXPECT_EQ(lang::eval("oDlg:OPROJEKT").asInt(), 42);
  // The slot "keyboard" and the method "keyboard" are different things.
  lang::evalCommand("oDlg:keyboard := {|k| oDlg:cargo := k}");
  EXPECT_TRUE(lang::eval("oDlg:hasMember('KEYBOARD')").logical());
  EXPECT_TRUE(lang::eval("oDlg:hasMethod('keyboard')").logical());
  EXPECT_FALSE(lang::eval("oDlg:hasMethod('oProjekt')").logical());
  // Calling the method runs the layer's processing and then the slot's block with 13 as its first
  // argument; the block leaves it in cargo, which shows that the method reached the slot.
  lang::evalCommand("oDlg:keyboard(13)");
  EXPECT_EQ(lang::eval("oDlg:cargo").asInt(), 13);
  EXPECT_EQ(lang::eval("oDlg:drawingArea:className()").text(), "GuiDrawingArea");
  // The drawing area counts as a child, so a dialog without controls has one.
  EXPECT_EQ(lang::eval("Len(oDlg:childList())").asInt(), 1);
  lang::evalCommand("oDlg:destroy()");
}

// An application class derives from a layer class and replaces a method.
struct AppDialog : Dialog {
  // Key codes in the order in which the replaced method received them.
  std::vector<int> keys;
};

TEST_F(PartModel, AnApplicationSubclassReplacesARoleMethodAndKeepsItsName) {
  // The static initialiser registers the class once per process, even when the test is repeated in
  // one run.
  static const bool registered = [] {
    lang::ClassBuilder<AppDialog>("AppTestDialog")
        .parent("GuiDialog")
        .method("keyboard", [](AppDialog& d, lang::Args& a) { d.keys.push_back(static_cast<int>(a[0].asInt())); })
        .build();
    return true;
  }();
  ASSERT_TRUE(registered);
  auto d = make<AppDialog>("AppTestDialog", {}, xy(0, 0), xy(100, 100));
  ASSERT_TRUE(d);
  d->create();
  d->post(ev::kKeyboard, Value(65));
  d->post(ev::kKeyboard, Value(key::kF1));
  // post only queues an event; the replaced method does not see the keys until the queue is
  // drained.
  test::drain();
  EXPECT_EQ(d->keys, (std::vector<int>{65, key::kF1}));
  EXPECT_EQ(d->className(), "AppTestDialog");
  EXPECT_TRUE(lang::isDerivedFrom(d->self(), Value("GuiDialog")));
  // Its drawing area and other parts keep the layer's names.
  EXPECT_EQ(d->drawingArea()->className().substr(0, 3), "Gui");
}

TEST_F(PartModel, SetParentRefusesACycleAndShowHideAnswerLogicals) {
  auto a = make("GuiStatic");
  auto b = make("GuiStatic", a->self());
  a->create();
  b->create();
  // b is already a child of a, so this would close a circle.
  EXPECT_FALSE(a->setParent(b));
  EXPECT_FALSE(a->setParent(a));
  EXPECT_TRUE(b->setParent(desktop()));
  lang::ArgList none{};
  EXPECT_TRUE(lang::objectCall(a->self(), "hide", none.args()).isTrue());
  EXPECT_FALSE(a->isVisible());
  b->setParent(a);
  EXPECT_FALSE(b->isVisible());  // a hidden parent hides its children
  // Hiding a leaves b's own flag alone; isVisible combines the flag with the parents' state.
  EXPECT_TRUE(b->visibleFlag());
}

TEST_F(PartModel, ColourCodesAreKeptAsSetAndRgbNeverCollides) {
  auto p = make("GuiStatic");
  EXPECT_TRUE(p->setColorBG(Value(15)).isNil());
  EXPECT_EQ(p->setColorBG(Value(-34)).asInt(), 15);
  EXPECT_EQ(p->setColorBG(Value(999)).asInt(), -34);  // "no colour" is kept, not refused
  EXPECT_EQ(p->colorBG().asInt(), 999);

  struct Case {
    long code;
    bool known;
    int r, g, b;
  };
  const Case cases[] = {{0, true, 255, 255, 255}, {7, true, 0, 0, 0},       {2, true, 255, 0, 0},
                        {-1, true, 0, 0, 0},      {-2, true, 255, 255, 255}, {-255, false, 0, 0, 0}, {-55, true, 192, 192, 192},
                        {999, false, 0, 0, 0},    {-9, false, 0, 0, 0}};
  for (const Case& c : cases) {
    auto rgb = colourOf(c.code);
    EXPECT_EQ(rgb.has_value(), c.known) << c.code;
    if (rgb) {
      // Packs the three channels into one number, so a single comparison covers them all.
      EXPECT_EQ(rgb->r * 65536 + rgb->g * 256 + rgb->b, c.r * 65536 + c.g * 256 + c.b) << c.code;
    }
  }
  // RGB codes lie above every palette and system code, black included.
  EXPECT_EQ(makeRgbCode(0, 0, 0), kRgbBase);
  // Red is the lowest byte of a code and blue the highest, the reverse of the packing used in the
  // loop above.
  EXPECT_EQ(makeRgbCode(255, 128, 1), kRgbBase + 255 + 128 * 256 + 65536);
  auto back = colourOf(makeRgbCode(10, 20, 30));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->g, 20);
  lang::ArgList a{Value::array({Value(1), Value(2), Value(3)})};
  EXPECT_EQ(lang::callFunction("GraMakeRGBColor", a.args()).asInt(), kRgbBase + 1 + 512 + 3 * 65536);
}

TEST_F(PartModel, CompoundFontNamesAliasesAndFixedMetrics) {
  struct Case {
    const char* name;
    int w, h;
    bool fixed;
  };
  // A name that cannot be parsed still gets metrics, the same 4x13 as 8.Arial.
  const Case cases[] = {{"10.Fixedsys", 8, 15, true}, {"12.Fixedsys", 10, 18, true},
                        {"10.Courier New", 8, 16, true}, {"8.Arial", 4, 13, false},
                        {"10.Arial Bold", 7, 16, false}, {"nonsense", 4, 13, false}};
  for (const Case& c : cases) {
    FontMetrics m = fontMetrics(c.name);
    EXPECT_EQ(m.width, c.w) << c.name;
    EXPECT_EQ(m.height, c.h) << c.name;
    EXPECT_EQ(m.fixedPitch, c.fixed) << c.name;
  }
  // Only the trailing style words are split off; the rest stays together as a face of several
  // words.
  CompoundFont s = parseCompoundName("9.Times New Roman Bold Italic");
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.face, "Times New Roman");
  EXPECT_TRUE(s.bold && s.italic);
  EXPECT_EQ(faceAlias("fixedsys"), "DejaVu Sans Mono");
  EXPECT_EQ(faceAlias("Calibri"), "Carlito");
  EXPECT_EQ(lang::eval("GuiFont():new():create('10.Fixedsys'):width").asInt(), 8);
  // Without a point size create answers nil, unlike fontMetrics, which always gives a result.
  EXPECT_TRUE(lang::eval("GuiFont():new():create('Fixedsys')").isNil());
}

TEST_F(PartModel, PresentationSpaceRecordsItsLastBracketWithTheLaterColour) {
  auto p = make("GuiStatic");
  p->create();
  PresSpace ps;
  ps.setDevice(p);
  ps.lock();
  ps.box(0, 0, 10.5, 10, 2);
  ps.unlock();
  ASSERT_EQ(p->drawOps().size(), 1u);
  ps.lock();
  ps.setAttr(PresSpace::kLine, Value::array({Value(2)}));  // line colour red
  ps.setColor(4);                                         // later: green for everything
  ps.line(0, 0, 1, 1);
  // The colour element is nil, so the 4 from setColor stays in force for the next line.
  ps.setAttr(PresSpace::kLine, Value::array({Value(), Value(3)}));  // nil colour changes nothing
  ps.line(1, 1, 2, 2);
  ps.setAttr(PresSpace::kLine, Value::array({Value(9)}));  // later than setColor now
  ps.line(2, 2, 3, 3);
  // The line attribute 9 applies to lines only, so the string is still drawn in 4.
  ps.string(5.25, 6, "Summe");
  ps.setColor(12345);  // no colour: kept, draws nothing visible, no error
  ps.marker(1, 1);
  // Five operations are recorded by now, yet the part still shows the single box: unlock replaces
  // the list as a whole.
  EXPECT_EQ(p->drawOps().size(), 1u);  // the old bracket stays until unlock
  ps.unlock();
  std::vector<std::string> got;
  for (const DrawOp& op : p->drawOps()) got.push_back(op.toString());
  EXPECT_EQ(got, (std::vector<std::string>{"line 0 0 1 1 colour=4", "line 1 1 2 2 colour=4",
                                           "line 2 2 3 3 colour=9", "string 5.25 6 colour=4 \"Summe\"",
                                           "marker 1 1 colour=12345"}));
  int w, h;
  ps.setFont("10.Fixedsys");
  ps.textBox("abc", w, h);
  // Three characters of the fixed width 8 give 24; one line is 15 high.
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 15);
}

TEST_F(PartModel, ImageHeadersGiveFormatAndSize) {
  // The explicit length is needed because the bytes contain zeros, at which a plain literal would
  // end.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x10", 24);
  std::string gif("GIF89a\x40\x00\x30\x00", 10);
  // The height is stored as -3, which marks a bitmap kept top row first; the reported height must
  // be 3.
  std::string bmp = std::string("BM") + std::string(16, '\0') + std::string("\x05\0\0\0\xfd\xff\xff\xff", 8);
  std::string jpeg("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08\x00\x07\x00\x09\x03", 18);
  struct Case {
    std::string bytes;
    ImageFormat f;
    int w, h;
  };
  // The PNG sample is just long enough to hold both dimensions, so cutting it to 20 bytes loses
  // the height and the result must be Unknown with size 0x0, not a half-read size.
  const Case cases[] = {{png, ImageFormat::Png, 32, 16}, {gif, ImageFormat::Gif, 64, 48},
                        {bmp, ImageFormat::Bmp, 5, 3},   {jpeg, ImageFormat::Jpeg, 9, 7},
                        {png.substr(0, 20), ImageFormat::Unknown, 0, 0}, {"hello", ImageFormat::Unknown, 0, 0}};
  for (const Case& c : cases) {
    ImageInfo i = imageInfo(c.bytes);
    EXPECT_EQ(i.format, c.f);
    EXPECT_EQ(i.width, c.w);
    EXPECT_EQ(i.height, c.h);
  }
}

}  // namespace
}  // namespace qx::gui
