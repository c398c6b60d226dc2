// The message box and the input box built from parts of the GUI layer (see
// gui_boxes.h).
#include "basics/function/dialogs/gui_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "basics/function/dialogs/farbnummern.h"
#include "basics/function/dialogs/funktionstasten.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

using lang::Value;

namespace {

// Widths are worked out from character counts at 8 units each, not from measured text. Vertical
// positions count from the bottom edge, so the first message line gets the largest y.
constexpr int kCellW = 8, kLineH = 20, kButtonH = 24, kMargin = 10;
constexpr long long kF10 = 65657;

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// The window of a box: a top-level application-modal dialog; destroyed when
// the box ends, also through an error, giving the active window and the
// focus back to the window and part that had them.
struct BoxWindow {
  std::shared_ptr<gui::Dialog> dlg;
  // Member initialisers run before the constructor body, so these two are read before the box's
  // dialog exists and still name the caller's window and part.
  gui::PartRef activeBefore = gui::activeWindow(), focusBefore = gui::GuiThread::current().focus();
  BoxWindow(const std::string& title, bool titleBar, int clientW, int clientH) {
    dlg = newPart<gui::Dialog>("GuiDialog", Value(), 400, 400, 0, 0);
    dlg->setCaption(Value(title));
    {
      // The lock covers the flags alone and is released before the further calls on the dialog.
      std::lock_guard lock(dlg->mutex);
      dlg->titleBar = titleBar;
      dlg->maxButton = dlg->minButton = false;
    }
    gui::Rect outer = dlg->calcFrameRect({400, 400, clientW, clientH});
    dlg->setSize(outer.w, outer.h);
    dlg->setModalState(gui::Dialog::kAppModal);
  }
  ~BoxWindow() {
    // If an error ends the box before create, there is no window to destroy, but the modal state
    // set in the constructor still has to be taken back.
    if (dlg->status() == 1) dlg->destroy();
    else gui::removeModal(dlg.get());
    // The earlier window or part may have been closed while the box ran, so its status is checked
    // before it gets activity or focus back.
    if (activeBefore && activeBefore->status() == 1) gui::setActiveWindow(activeBefore);
    if (focusBefore && focusBefore->status() == 1) gui::GuiThread::current().setFocus(focusBefore);
  }
  Value area() { return dlg->drawingArea()->self(); }
  // Shows the window and dispatches its events until done; with a tick,
  // the tick runs every that many hundredths on the runtime's clock too.
  void run(const gui::PartRef& focus, const bool& done, std::int64_t tickHundredths = 0,
           const std::function<void()>& tick = {}) {
    dlg->show();
    gui::GuiThread& t = gui::GuiThread::current();
    // Without a part to focus, as in a message box whose rows are all hidden, the dialog itself
    // gets the focus.
    t.setFocus(focus ? focus : gui::PartRef(dlg));
    lang::Clock& clock = lang::clock();
    std::int64_t next = tick ? clock.nowMs() + tickHundredths * 10 : -1;
    while (!done) {
      // Rounded up to whole hundredths: 25 ms left give (25 + 9) / 10 = 3, so the fetch does not
      // time out just short of the tick. At least 1 is asked for, because 0 is the value passed
      // when there is no tick.
      const std::int64_t left = next < 0 ? 0 : std::max<std::int64_t>(1, (next - clock.nowMs() + 9) / 10);
      gui::dispatch(t.fetch(left));
      // done refers to the box's own state, which the dispatched event may just have set; the tick
      // must not run for a finished box.
      if (!done && next >= 0 && clock.nowMs() >= next) {
        // Counted from now, so missed ticks are not made up: with 30 hundredths, a tick due at
        // 1000 ms and noticed at 1040 is followed by one due at 1340.
        next = clock.nowMs() + tickHundredths * 10;
        tick();
      }
    }
  }
};

// ---- message box ----------------------------------------------------------

struct ButtonRow {
  std::string caption;  // as shown: the text before "~", trimmed
  bool visible = true;
  long long key = 0;
  Value action;  // an expression text, or nil
};

// Rows for "JN" and "NJ", and for other texts those of the print box. A row without a caption is
// hidden and serves as a key alone.
std::vector<ButtonRow> builtIn(const std::string& set) {
  auto row = [](const char* cap, long long key, std::string action) {
    ButtonRow r;
    r.caption = cap;
    r.visible = *cap != 0;
    r.key = key;
    // The array literal serves as a sequence: its assignments run from left to right, and the last
    // one sets oProjekt:Ende, which MessageRun::finish reads to close the box.
    r.action = Value("{" + action + ",oProjekt:Ende:=.t.}");
    return r;
  };
  ButtonRow ja = row("Ja", 'j', "n_lkey:=asc(\"j\"),cRet:=\"J\"");
  ButtonRow nein = row("Nein", 'n', "n_lkey:=asc(\"n\"),cRet:=\"N\"");
  if (set == "JN" || set == "NJ") {
    std::vector<ButtonRow> rows;
    // The order decides the places from left to right and also the focus, which goes to the first
    // visible row: Ja for "JN", Nein for "NJ".
    if (set == "JN") rows = {ja, nein};
    else rows = {nein, ja};
    // F10 answers like Ja and Esc like Nein, but they leave their own codes in n_lkey, -9 and 27.
    rows.push_back(row("", kF10, "n_lkey:=-9,cRet:=\"J\""));
    rows.push_back(row("", 27, "n_lkey:=27,cRet:=\"N\""));
    return rows;
  }
  return {row("Abbruch", 27, "n_lkey:=27,cRet:=\"N\""), row("Drucken", 13, "n_lkey:=13,cRet:=\"D\""),
          row("", kF10, "n_lkey:=-9,cRet:=\"D\"")};
}

std::string captionOf(const Value& v) {
  std::string c = v.isText() ? v.text() : std::string();
  return trimmed(c.substr(0, c.find('~')));
}

// A known set name is tried first, then an array of rows {caption, width, key, action}. Other
// values, and an array without a usable row, end in a single button.
std::vector<ButtonRow> buttonRows(const Value& buttons) {
  if (buttons.isText() && (buttons.text() == "JN" || buttons.text() == "NJ" || buttons.text() == "DRUCK"))
    return builtIn(buttons.text());
  if (buttons.isArray()) {
    std::vector<ButtonRow> rows;
    for (const Value& ele : buttons.arr().items) {
      if (!ele.isArray()) continue;
      const auto& it = ele.arr().items;
      auto at = [&](std::size_t i) { return i < it.size() ? it[i] : Value(); };
      ButtonRow r;
      r.caption = captionOf(at(0));
      double width = at(1).isNumber() ? at(1).asDouble() : 1;
      // Hiding a row takes both an empty caption and a width of 0; a missing width counts as 1.
      // The width is not used further, since runMessageBox shares the space evenly.
      r.visible = !(r.caption.empty() && width == 0);
      r.key = at(2).isNumber() ? at(2).asInt() : 0;
      r.action = at(3);
      rows.push_back(std::move(r));
    }
    if (!rows.empty()) return rows;
  }
  // One button of that caption: it and Return end the box with n_lkey 13.
  std::string caption = buttons.isText() ? buttons.text() : std::string("  ok  ");
  std::string shown = caption;
  // Here the "~" is taken out, while captionOf cuts the text at it: "We~iter" becomes "Weiter".
  shown.erase(std::remove(shown.begin(), shown.end(), '~'), shown.end());
  Value action("{n_lkey:=13,oProjekt:Ende:=.t.}");
  // The visible row owns Esc (27), so MessageRun::key finds it before its cancel branch, and Esc
  // too leaves 13 in n_lkey.
  return {ButtonRow{trimmed(shown), true, 27, action}, ButtonRow{"", false, 13, action}};
}

// The lines of a message: "; " separates up to three, the third keeps the rest.
std::vector<std::string> messageLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string rest(text);
  // Two cuts at most: "A; B; C; D" gives "A", "B" and "C; D". runMessageBox reserves the height of
  // three lines, and an empty text still yields one.
  for (int i = 0; i < 2; ++i) {
    std::size_t p = rest.find("; ");
    if (p == std::string::npos) break;
    lines.push_back(rest.substr(0, p));
    rest = rest.substr(p + 2);
  }
  lines.push_back(rest);
  return lines;
}

// A message box while it runs: its buttons and the form object whose Ende
// the actions set.
struct MessageRun {
  std::vector<ButtonRow> rows;
  std::shared_ptr<lang::Object> form;
  bool done = false;

  // A button's action, or the cancel (nullptr: Esc without a button of its
  // own, or the window closed).
  void finish(const ButtonRow* r) {
    if (done) return;
    if (!r) {
      lang::setVariable("n_lkey", Value(27));
      done = true;
    } else if (r->action.isText() && !trimmed(r->action.text()).empty()) {
      // The action decides whether the box closes: while oProjekt:Ende is not true afterwards, the
      // box goes on.
      lang::eval(r->action.text());
      Value ende = form->var("Ende");
      done = ende.isLogical() && ende.logical();
    } else {
      lang::setVariable("n_lkey", Value(r->key));
      done = true;
    }
  }
  void key(long long k) {
    // Rows may name a key in either numbering: F10 arrives as 65657 and matches a row with 65657
    // or with -9. The first matching row wins, and Esc cancels if no row claims it.
    long long classic = AlteFunktionsTasten(k);
    for (const ButtonRow& r : rows)
      if (r.key != 0 && (r.key == k || r.key == classic)) return finish(&r);
    if (k == gui::key::kEsc || k == gui::key::kEscVirtual) finish(nullptr);
  }
};

// Marks a run done however the box is left (also through an error), so that
// input still queued for its parts does nothing.
struct EndsTheRun {
  bool& done;
  ~EndsTheRun() { done = true; }
};

// An input box while it runs.
struct InputRun {
  bool done = false, ok = false;
  void finish(bool accept, int lastKey) {
    if (done) return;
    lang::setVariable("n_lkey", Value(lastKey));
    ok = accept;
    done = true;
  }
  void key(long long k) {
    // Enter and F10 both accept and are told apart by n_lkey, 0 for Enter and -9 for F10.
    if (k == gui::key::kEnter) finish(true, 0);
    else if (k == kF10) finish(true, -9);
    else if (k == gui::key::kEsc || k == gui::key::kEscVirtual) finish(false, 27);
  }
};

// "Abbruch in <m> Min. <s> Sec.", numbers without blanks, the seconds
// rounded to whole ones.
std::string countdownText(double rest) {
  // The cast cuts off the part minute: 125.4 gives 2 minutes, and the remaining 5.4 round to 5
  // seconds.
  const long long minutes = static_cast<long long>(rest / 60);
  const long long seconds = std::llround(rest - static_cast<double>(minutes) * 60);
  return "Abbruch in " + std::to_string(minutes) + " Min. " + std::to_string(seconds) + " Sec.";
}

// The finish methods assign n_lkey, so it has to exist before a box runs. A variable already there
// keeps its value until then.
void ensureLastKey() {
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
}

}  // namespace

// Makes a part by class name and passes init the parent, a nil, the position and the size. The
// part is not yet created on the desktop: the boxes here first set captions, colours and slots and
// then call create.
std::shared_ptr<gui::Part> newGuiPart(std::string_view cls, const Value& parent, int x, int y, int w, int h) {
  std::shared_ptr<gui::Part> p = gui::newOf<gui::Part>(cls);
  if (!p) lang::raise(lang::makeError(lang::kGenUnsupported, "GUI class missing", std::string(cls), "GUI"));
  Value pos = Value::array({Value(x), Value(y)}), size = Value::array({Value(w), Value(h)});
  lang::ArgList a{parent, Value(), pos, size};
  p->init(a.args());
  return p;
}

// Wraps a C++ function as a block that answers nil. The block owns f and whatever f captured,
// which lets a run's shared state outlive the box's frame.
Value block(std::function<void(lang::Args&)> f) {
  return Value(lang::makeBlock([f = std::move(f)](lang::Args& a) {
    f(a);
    return Value();
  }));
}

// Boxes count as shown when scripted steps are left to answer them or when the backend is not the
// headless one.
bool guiBoxesShown() { return gui::driver::stepsLeft() > 0 || std::strcmp(gui::backend().name(), "headless") != 0; }

// Builds the box, runs it until its MessageRun is done and returns cRet, which starts as "" and is
// set by the button actions or the wait function. The code of the ending key goes to n_lkey.
Value runMessageBox(std::string_view text, const Value& buttons, const Value& colour, const Value& textColour,
                    const Value& waitTime, const Value& waitFunction) {
  std::vector<ButtonRow> rows = buttonRows(buttons);
  std::vector<std::string> lines = messageLines(text);
  ensureLastKey();
  // The actions read and set cRet and end the box through oProjekt:Ende;
  // the wait function sees the wait time and the time left by name.
  lang::PrivateScope scope;
  lang::declarePrivate("cRet", Value(""));
  const double wait = waitTime.isNumber() ? waitTime.asDouble() : 0;
  const std::string waitText = waitFunction.isText() ? waitFunction.text() : std::string("nil");
  lang::declarePrivate("nMsgWaitTime", Value(wait));
  lang::declarePrivate("nMsgRestTime", Value(0));
  lang::declarePrivate("cMsgWaitFunction", Value(waitText));
  const std::optional<int> background = maskColourCode(colour.isNil() ? Value(1) : colour);
  const std::optional<int> foreground = maskColourCode(textColour.isNil() ? Value(6) : textColour);
  // The object has two holders: the actions reach it by name as oProjekt, and MessageRun reads its
  // Ende after an action.
  auto form = std::make_shared<lang::Object>();
  form->addMember("Ende", Value(false));
  lang::declarePrivate("oProjekt", Value(lang::ObjectRef(form)));

  std::size_t widest = 40;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  int visible = 0;
  for (const ButtonRow& r : rows) visible += r.visible;
  // At least 40 characters, so 40 * 8 + 2 * 10 = 340 wide. The height has room for three lines
  // whatever the text has: 60 + 24 + 30 = 114, or 134 with the countdown.
  const int clientW = static_cast<int>(widest) * kCellW + 2 * kMargin;
  const int clientH = 3 * kLineH + kButtonH + 3 * kMargin + (wait > 0 ? kLineH : 0);
  BoxWindow box("", false, clientW, clientH);

  // The slots hold the run's state, not this frame: events still queued for
  // the box's parts after it ended find it done and do nothing.
  auto run = std::make_shared<MessageRun>();
  run->rows = std::move(rows);
  run->form = form;
  Value onKey = block([run](lang::Args& a) {
    if (a[0].isNumber()) run->key(a[0].asInt());
  });
  box.dlg->setSlot(gui::Slot::Keyboard, onKey);
  box.dlg->setSlot(gui::Slot::Close, block([run](lang::Args&) { run->finish(nullptr); }));
  // Declared after box and so destroyed before it: done is set before BoxWindow takes the dialog
  // down, and a close or key event arising from that runs no action.
  EndsTheRun ender{run->done};
  box.dlg->create();
  if (background) box.dlg->drawingArea()->setColorBG(Value(*background));
  auto line = [&](int y, const std::string& caption) {
    auto s = newPart<gui::Static>("GuiStatic", box.area(), kMargin, y, clientW - 2 * kMargin, kLineH);
    s->setCaption(Value(caption));
    if (background) s->setColorBG(Value(*background));
    if (foreground) s->setColorFG(Value(*foreground));
    s->create();
    return s;
  };
  // With a height of 114 the lines sit at y 84, 64 and 44, above the buttons, which reach up to
  // 34.
  for (std::size_t i = 0; i < lines.size(); ++i) line(clientH - kMargin - static_cast<int>(i + 1) * kLineH, lines[i]);
  // The count-down below the buttons while a wait time runs.
  std::shared_ptr<gui::Static> countdown;
  const double start = lang::clock().secondsSinceMidnight();
  auto restTime = [&] {
    const double rest = wait - (lang::clock().secondsSinceMidnight() - start);
    lang::setVariable("nMsgRestTime", Value(rest));
    if (countdown) countdown->setCaption(Value(countdownText(rest)));
    return rest;
  };
  if (wait > 0) {
    countdown = line(kMargin / 2, "");
    restTime();
  }
  gui::PartRef first;
  const int buttonY = kMargin + (wait > 0 ? kLineH : 0);
  // An even share with a margin after each button: 340 wide and two buttons give (340 - 10) / 2 -
  // 10 = 155, at x 10 and 175. Without a visible row the test avoids a division by zero.
  int x = kMargin, w = visible ? (clientW - kMargin) / visible - kMargin : 0;
  for (const ButtonRow& r : run->rows) {
    if (!r.visible) continue;
    auto b = newPart<gui::PushButton>("GuiPushButton", box.area(), x, buttonY, w, kButtonH);
    b->setCaption(Value(r.caption));
    b->setSlot(gui::Slot::Keyboard, onKey);
    // The pointer leads into run->rows, which must not change from here on; the block holds run as
    // well, so the row still exists for a late event.
    const ButtonRow* row = &r;
    b->setSlot(gui::Slot::Activate, block([run, row](lang::Args&) { run->finish(row); }));
    b->create();
    if (!first) first = b;
    x += w + kMargin;
  }
  gui::logShown("QxMsgBox: " + std::string(text));
  if (wait <= 0) {
    box.run(first, run->done);
    // cRet has to be read here, before the private scope ends and the name goes with it.
    return lang::getVariable("cRet");
  }
  // Every 30 hundredths: the time left, then the end with Esc's key when it
  // ran out, else the wait function, which may end the box itself.
  box.run(first, run->done, 30, [&] {
    if (restTime() < 0) {
      lang::setVariable("n_lkey", Value(27));
      run->done = true;
      return;
    }
    lang::eval(waitText);
    // The wait function does not go through MessageRun::finish; it ends the box by setting
    // oProjekt:Ende, so that is read after it ran.
    Value ende = form->var("Ende");
    if (ende.isLogical() && ende.logical()) run->done = true;
  });
  return lang::getVariable("cRet");
}

// ---- input box -------------------------------------------------------------

namespace {

std::string entryText(const Value& v) {
  switch (v.type()) {
    case lang::Type::Number:
      return lang::numberToTrimmedText(v);
    case lang::Type::Date:
      return lang::dateToText(v.julian());
    case lang::Type::Logical:
      return v.logical() ? "T" : "F";
    default:
      return v.text();
  }
}

Value typedValue(const Value& given, const std::string& typed) {
  switch (given.type()) {
    case lang::Type::Number:
      return lang::valueOfText(trimmed(typed));
    case lang::Type::Date:
      return Value::date(lang::textToDate(typed));
    case lang::Type::Logical: {
      std::string t = trimmed(typed);
      // T, J and Y in either case mean true, and an empty entry means false: "ja" gives true,
      // "nein" false.
      char c = t.empty() ? 'F' : lang::upperChar(t[0]);
      return Value(c == 'T' || c == 'J' || c == 'Y');
    }
    default: {
      // A text keeps its length: the entry is a field of that many places.
      std::string t = typed;
      // A given "abcde" replaced by "x" comes back as "x" and four blanks.
      if (t.size() < given.text().size()) t.resize(given.text().size(), ' ');
      return Value(t);
    }
  }
}

}  // namespace

Value runInputBox(const Value& value, std::string_view label, std::string_view title) {
  // Values of other types, nil among them, come straight back without a window and without
  // touching n_lkey.
  if (!value.isNumber() && !value.isText() && !value.isDate() && !value.isLogical()) return value;
  ensureLastKey();
  const int places = std::max<int>(30, static_cast<int>(value.isText() ? value.text().size() : 12));
  const int clientW = std::max<int>(places, static_cast<int>(label.size())) * kCellW + 2 * kMargin;
  const int clientH = kLineH + kButtonH * 2 + 4 * kMargin;
  BoxWindow box(std::string(title), true, clientW, clientH);

  auto run = std::make_shared<InputRun>();
  Value onKey = block([run](lang::Args& a) {
    if (a[0].isNumber()) run->key(a[0].asInt());
  });
  box.dlg->setSlot(gui::Slot::Keyboard, onKey);
  box.dlg->setSlot(gui::Slot::Close, block([run](lang::Args&) { run->finish(false, 27); }));
  EndsTheRun ender{run->done};
  box.dlg->create();
  auto s = newPart<gui::Static>("GuiStatic", box.area(), kMargin, clientH - kMargin - kLineH, clientW - 2 * kMargin,
                                kLineH);
  s->setCaption(Value(std::string(label)));
  s->create();
  auto entry = newPart<gui::Sle>("GuiSle", box.area(), kMargin, 2 * kMargin + kButtonH, clientW - 2 * kMargin,
                                 kButtonH);
  // A text entry is limited to the length of the value given; an empty text sets no limit.
  if (value.isText() && !value.text().empty()) entry->setBufferLength(static_cast<int>(value.text().size()));
  std::string shown = entryText(value);
  entry->setEditBuffer(shown);
  // The mark ends one past the last character: "12.5" is marked from 1 to 5. It refers to the
  // buffer, which is therefore filled first.
  entry->setMarked(1, static_cast<int>(shown.size()) + 1);  // typing replaces the value
  entry->setSlot(gui::Slot::Keyboard, onKey);
  entry->create();
  int x = kMargin;
  // Ende acts like F10 and Abbruch like Esc, down to the code in n_lkey.
  for (auto [caption, accept, key] : {std::tuple{"Ende", true, -9}, std::tuple{"Abbruch", false, 27}}) {
    auto b = newPart<gui::PushButton>("GuiPushButton", box.area(), x, kMargin, 12 * kCellW, kButtonH);
    b->setCaption(Value(caption));
    b->setSlot(gui::Slot::Keyboard, onKey);
    b->setSlot(gui::Slot::Activate, block([run, accept, key](lang::Args&) { run->finish(accept, key); }));
    b->create();
    x += 12 * kCellW + kMargin;
  }
  gui::logShown("InputBox: " + std::string(label));
  box.run(entry, run->done);
  // The buffer is read while the dialog still exists, since box is destroyed after the result is
  // built. A cancel returns the value as it was passed in.
  return run->ok ? typedValue(value, entry->editBuffer()) : value;
}

// ---- plain message box -------------------------------------------------------

void runPlainMessageBox(std::string_view text) {
  std::vector<std::string> lines;
  std::string rest(text);
  // Splits at line feeds and drops a carriage return before them, so Windows and Unix line ends
  // give the same lines.
  for (std::size_t p; (p = rest.find('\n')) != std::string::npos; rest = rest.substr(p + 1)) {
    std::string l = rest.substr(0, p);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  // A line feed at the end adds no empty line, but an empty text still gives one.
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  std::size_t widest = 20;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  const int clientW = static_cast<int>(widest) * kCellW + 2 * kMargin;
  const int clientH = static_cast<int>(lines.size()) * kLineH + kButtonH + 3 * kMargin;
  BoxWindow box("", true, clientW, clientH);
  // Shared rather than a plain local, because the blocks hold it and may still be called after
  // this function returned.
  auto done = std::make_shared<bool>(false);
  Value onKey = block([done](lang::Args& a) {
    if (!a[0].isNumber()) return;
    const long long k = a[0].asInt();
    if (k == gui::key::kEnter || k == gui::key::kEsc || k == gui::key::kEscVirtual) *done = true;
  });
  box.dlg->setSlot(gui::Slot::Keyboard, onKey);
  box.dlg->setSlot(gui::Slot::Close, block([done](lang::Args&) { *done = true; }));
  EndsTheRun ender{*done};
  box.dlg->create();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto s = newPart<gui::Static>("GuiStatic", box.area(), kMargin,
                                  clientH - kMargin - static_cast<int>(i + 1) * kLineH, clientW - 2 * kMargin, kLineH);
    s->setCaption(Value(lines[i]));
    s->create();
  }
  // Centred: at the least width of 20 * 8 + 20 = 180, the button of 80 starts at x 50.
  auto ok = newPart<gui::PushButton>("GuiPushButton", box.area(), (clientW - 10 * kCellW) / 2, kMargin, 10 * kCellW,
                                     kButtonH);
  ok->setCaption(Value("OK"));
  ok->setSlot(gui::Slot::Keyboard, onKey);
  ok->setSlot(gui::Slot::Activate, block([done](lang::Args&) { *done = true; }));
  ok->create();
  // Logged before run, which does not return until the box has ended.
  gui::logShown("MsgBox: " + std::string(text));
  box.run(ok, *done);
}

}  // namespace qx::dialogs
