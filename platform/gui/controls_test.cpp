// Entry controls as a user drives them: typed keys (code page at the
// boundary), marks, cut and paste, data links, check and radio buttons,
// scroll commands, button activation.
#include <filesystem>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/input.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

// Gives each test a dialog that is already created, since the controls are created as children of
// its drawing area.
class Controls : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(300, 200));
    dlg->create();
  }
  template <class T>
  std::shared_ptr<T> add(const char* cls) {
    // Every control gets the same rectangle. The overlap does no harm because the tests address
    // input to a part, not to a point on the screen.
    auto p = make<T>(cls, dlg->drawingArea()->self(), xy(10, 10), xy(100, 20));
    p->create();
    return p;
  }
  // Expects each key to be accepted by the part, then drains the queue once, so that the caller's
  // checks see the effect of all the keys. A key may be accepted and still change nothing, as the
  // tests with a full or read-only entry show.
  void keys(const PartRef& p, std::initializer_list<int> codes) {
    for (int k : codes) EXPECT_TRUE(input::keyTo(p, k));
    test::drain();
  }
  std::shared_ptr<Dialog> dlg;
};

TEST_F(Controls, TypedKeysArriveInTheWindowsCodePageAndAreKeptInTheDosCodePage) {
  auto e = add<Sle>("GuiSle");
  keys(e, {'M', 228, 'r', 'z', 223});  // "Märzß" typed
  EXPECT_EQ(e->editBuffer(), "M\x84rz\xe1");  // code page 850 bytes
  EXPECT_EQ(displayText(e->editBuffer()), "M\xc3\xa4rz\xc3\x9f");  // UTF-8 for the peer
  GuiThread::current().setFocus(e);
  test::drain();
  // This input names no target, so the focus has to be on the entry first. Byte 0x84 goes out as
  // key code 228 and comes back into the buffer as 0x84.
  EXPECT_TRUE(input::type("\x84"));  // typing a model text types its 1252 code
  test::drain();
  EXPECT_EQ(e->editBuffer(), "M\x84rz\xe1\x84");
}

TEST_F(Controls, SleEditingKeysMarksCutAndPaste) {
  auto e = add<Sle>("GuiSle");
  e->setEditBuffer("Hauptbuch");
  struct Case {
    std::vector<int> keys;
    int markA, markB;  // marks set before the keys (0: none)
    const char* buffer;
    const char* clipboard;
  };
  // The cases share one entry and must run in this order: each starts from the buffer the one
  // before left, and the paste needs the clipboard filled by the cut. Marks 1 and 6 select
  // characters 1 to 5, so cutting "haupt" from "hauptbuc" leaves "buc". Pasting at the end gives
  // the 8 characters of "buchaupt", which marks 1 and 9 select whole.
  const Case cases[] = {
      {{key::kEnd, key::kBackspace}, 0, 0, "Hauptbuc", nullptr},
      {{key::kHome, key::kDel, 'h'}, 0, 0, "hauptbuc", nullptr},
      {{key::kCtrlX}, 1, 6, "buc", "haupt"},
      {{key::kEnd, key::kCtrlV}, 0, 0, "buchaupt", nullptr},
      {{'X'}, 1, 9, "X", nullptr},  // typing replaces the marked text
  };
  for (const Case& c : cases) {
    // Positions are 1-based, so 0 is free to mean that the case sets no marks.
    if (c.markA) e->setMarked(c.markA, c.markB);
    for (int k : c.keys) input::keyTo(e, k);
    test::drain();
    EXPECT_EQ(e->editBuffer(), c.buffer);
    if (c.clipboard) {
      EXPECT_EQ(clipboardText(), c.clipboard);
    }
  }
  // The buffer length bounds typing.
  e->setBufferLength(3);
  // The buffer holds "X" from the last case, so a limit of 3 leaves room for two characters: 'a'
  // and 'b' go in, 'c' and 'd' are dropped.
  keys(e, {'a', 'b', 'c', 'd'});
  EXPECT_EQ(e->editBuffer(), "Xab");
  // Not editable: moving keys still work, editing keys change nothing.
  {
    // The field has no setter that could lock, so the test takes the part's mutex itself and gives
    // it back before sending keys.
    std::lock_guard l(e->mutex);
    e->editable = false;
  }
  keys(e, {key::kHome, key::kDel, 'z'});
  EXPECT_EQ(e->editBuffer(), "Xab");
}

TEST_F(Controls, SleDataLinkPullsAndPushesAndKeysReachTheSlot) {
  lang::PrivateScope scope;
  lang::declarePrivate("cKunde", Value("Meier"));
  lang::declarePrivate("oE", Value());
  auto e = add<Sle>("GuiSle");
  lang::setVariable("oE", e->self());
  // One block serves both directions: called with NIL it returns cKunde, called with a value it
  // stores that value in cKunde.
  lang::evalCommand("oE:dataLink := {|x| IIF(x == NIL, cKunde, cKunde := x)}");
  lang::evalCommand("oE:setData()");
  EXPECT_EQ(e->editBuffer(), "Meier");
  lang::evalCommand("oE:setData('Schulz')");  // the buffer only
  // The variable still has the old name here, which proves that setData with an argument bypasses
  // the link block. Only the getData call that follows writes "Schulz" through it.
  EXPECT_EQ(lang::eval("cKunde").text(), "Meier");
  EXPECT_EQ(lang::eval("oE:getData()").text(), "Schulz");
  EXPECT_EQ(lang::eval("cKunde").text(), "Schulz");
  lang::evalCommand("oE:keyboard := {|k| oE:cargo := k}");
  keys(e, {key::kF1 + 1});
  EXPECT_EQ(lang::eval("oE:cargo").asInt(), key::kF1 + 1);
  // The right click (context menu) is swallowed.
  lang::evalCommand("oE:rbClick := {|| oE:cargo := 'menu'}");
  input::rightClick(e);
  test::drain();
  // The cargo still holds the key code and not 'menu', so the rbClick block never ran.
  EXPECT_EQ(lang::eval("oE:cargo").asInt(), key::kF1 + 1);
}

TEST_F(Controls, MleKeepsLinesAndInsertsAtAPosition) {
  auto m = add<Mle>("GuiMle");
  keys(m, {'a', key::kEnter, 'b', 'c'});
  EXPECT_EQ(m->editBuffer(), "a\r\nbc");
  EXPECT_EQ(m->lineFromChar(1), 1);
  EXPECT_EQ(m->lineFromChar(5), 2);
  m->insertAt(2, "!");
  EXPECT_EQ(m->editBuffer(), "a!\r\nbc");
  EXPECT_EQ(m->cursorPos(), 3);
}

TEST_F(Controls, CheckAndRadioButtonsFireSelectedOnlyForTheMouse) {
  test::SlotLog log;
  auto cb = add<CheckBox>("GuiCheckBox");
  cb->setSlot(Slot::Selected, log.block("cb"));
  cb->setSelection(true);  // silent
  EXPECT_TRUE(log.take().empty());
  // The silent call above left the box checked, so the click toggles it off and the slot logs
  // false.
  input::click(cb);
  test::drain();
  EXPECT_FALSE(cb->selection());
  EXPECT_EQ(log.take(), std::vector<std::string>{"cb .F."});

  auto r1 = add<RadioButton>("GuiRadioButton");
  auto r2 = add<RadioButton>("GuiRadioButton");
  r1->select();
  input::click(r2);
  test::drain();
  EXPECT_FALSE(r1->selection());
  EXPECT_TRUE(r2->selection());
  // Setting the data from the application language has to keep the buttons exclusive too: turning
  // r1 on clears r2, which the click had selected.
  lang::ArgList on{Value(true)};
  lang::objectCall(r1->self(), "setData", on.args());
  EXPECT_FALSE(r2->selection());
}

TEST_F(Controls, PushButtonActivatesOnClickEnterAndSpace) {
  test::SlotLog log;
  auto b = add<PushButton>("GuiPushButton");
  b->setSlot(Slot::Activate, log.block("ok"));
  input::click(b);
  input::keyTo(b, key::kEnter);
  input::keyTo(b, ' ');
  input::keyTo(b, 'x');
  test::drain();
  // The click, Enter and the space bar make three activations; 'x' adds none.
  EXPECT_EQ(log.take().size(), 3u);
  b->disable();
  EXPECT_FALSE(input::click(b));
}

TEST_F(Controls, ScrollBarCommandsReachTheOwnerAndOnlyTheThumbMovesTheBar) {
  test::SlotLog log;
  auto sb = add<ScrollBar>("GuiScrollBar");
  EXPECT_EQ(sb->rangeMin(), 1);
  EXPECT_EQ(sb->rangeMax(), 1);
  sb->setRange(1, 100);
  {
    std::lock_guard l(sb->mutex);
    sb->scrollBoxSize = 10;
  }
  Value seen;
  // The block keeps only its first argument, the array of position and command, for the checks in
  // the loop.
  sb->setSlot(Slot::Scroll, Value(lang::makeBlock([&](lang::Args& a) { seen = a[0]; return Value(); })));
  // Line and page commands leave the bar where it is (its owner moves it by
  // its own unit) and tell the position the step would reach; a dragged
  // thumb moves it, within the range.
  struct Case {
    int command, pos, want, told;
  };
  // Each case starts from the position the previous one left. A page forward from 1 tells 11 while
  // the bar stays at 1. From 100 a step would reach 110 and is told as 100, and from 1 a page back
  // would reach -9 and is told as 1.
  const Case cases[] = {{2, 0, 1, 2},  {4, 0, 1, 11},   {5, 40, 40, 40}, {1, 0, 40, 39}, {3, 0, 40, 30},
                        {6, 0, 40, 40}, {5, 250, 100, 100}, {4, 0, 100, 100}, {5, -3, 1, 1}, {3, 0, 1, 1}};
  for (const Case& c : cases) {
    input::scroll(sb, c.command, c.pos);
    test::drain();
    EXPECT_EQ(sb->position(), c.want) << "command " << c.command;
    ASSERT_TRUE(seen.isArray());
    EXPECT_EQ(seen.arr().items[0].asInt(), c.told) << "command " << c.command;
    // Neighbouring cases use different commands, so a value left over from the previous case, had
    // the slot not run, would fail here.
    EXPECT_EQ(seen.arr().items[1].asInt(), c.command);
  }
}

TEST_F(Controls, AStaticThatDrawsItselfPaintsThroughItsDrawSlot) {
  lang::PrivateScope scope;
  lang::declarePrivate("oS", Value());
  auto st = add<Static>("GuiStatic");
  lang::setVariable("oS", st->self());
  lang::evalCommand("oS:drawMode := 1, oS:draw := {|ps| GraSetColor(ps, 2), GraBox(ps, {0, 0}, {10.5, 4}, 2)}");
  st->invalidate();
  test::drain();
  // Setting the colour records no operation of its own; it shows up as an attribute of the box
  // drawn after it.
  ASSERT_EQ(st->drawOps().size(), 1u);
  EXPECT_EQ(st->drawOps()[0].toString(), "box 0 0 10.5 4 colour=2 fill=2");
}

TEST_F(Controls, BitmapsLoadTheirSizeAndSaveOnlyTheFormatTheyHold) {
  // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/qxguibmpXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string png = std::string(dir) + "/logo.png";
  {
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // These 24 bytes are just the PNG signature and the header up to width and height: 0x30 is 48
    // and 0x20 is 32. There is no image data, so only the size can be read.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x20", 24);
    ASSERT_TRUE(writeWholeFile(png, bytes));
  }
  lang::PrivateScope scope;
  lang::declarePrivate("oB", lang::eval("GuiBitmap():new():create()"));
  lang::declarePrivate("cDir", Value(std::string(dir)));
  EXPECT_TRUE(lang::eval("oB:loadFile(cDir + '/logo.png')").logical());
  EXPECT_EQ(lang::eval("oB:xSize").asInt(), 48);
  EXPECT_EQ(lang::eval("oB:ySize").asInt(), 32);
  EXPECT_EQ(lang::eval("oB:format").text(), "PNG");
  EXPECT_FALSE(lang::eval("oB:saveFile(cDir + '/logo.bmp', 512)").logical());  // no encoder here: not done
  EXPECT_FALSE(lang::eval("oB:loadFile(cDir + '/fehlt.png')").logical());
  // A resource number finds its file in the resource folder.
  setResourceDir(dir);
  ASSERT_TRUE(writeWholeFile(std::string(dir) + "/601.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24)));
  // Uses make and not add, because add would create the static at once, and type, autoSize and
  // caption have to be set before create. The 1 by 1 rectangle then grows to the bitmap's width of
  // 16.
  auto st = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(0, 0), xy(1, 1));
  {
    std::lock_guard l(st->mutex);
    st->type = 5;
    st->autoSize = true;
  }
  st->setCaption(Value(601));
  st->create();
  EXPECT_EQ(st->rect().w, 16);
  setResourceDir("");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx::gui
