#include "platform/gui/controls.h"

#include <algorithm>
#include <mutex>

#include "platform/gui/event.h"
#include "platform/gui/presspace.h"
#include "platform/gui/runtime.h"
#include "platform/os/codepage.h"

namespace qx::gui {

using lang::Value;

char modelByteOfKey(int key) {
  if (key < 32 || key > 255 || key == 127) return 0;
  return static_cast<char>(os::fromUnicode(os::CodePage::Cp850, os::toUnicode(os::CodePage::Cp1252, static_cast<unsigned char>(key))));
}

std::string displayText(const std::string& modelText) { return os::cp850ToUtf8(modelText); }

namespace {
std::mutex clipboardMutex;
std::string& clipboard() {
  static auto* c = new std::string;
  return *c;
}
}  // namespace

std::string clipboardText() {
  if (const std::optional<std::string> desktop = backend().desktopClipboardText()) {
    std::string t = os::utf8ToCp850(*desktop);
    std::lock_guard lock(clipboardMutex);
    clipboard() = t;
    return t;
  }
  std::lock_guard lock(clipboardMutex);
  return clipboard();
}
void setClipboardText(std::string t) {
  backend().setDesktopClipboardText(os::cp850ToUtf8(t));
  std::lock_guard lock(clipboardMutex);
  clipboard() = std::move(t);
}

namespace {
std::optional<ClipboardPicture>& picture() {
  static auto* p = new std::optional<ClipboardPicture>;
  return *p;
}
}  // namespace

void setClipboardPicture(ClipboardPicture p) {
  std::lock_guard lock(clipboardMutex);
  picture() = std::move(p);
}
std::optional<ClipboardPicture> clipboardPicture() {
  std::lock_guard lock(clipboardMutex);
  return picture();
}
std::vector<int> clipboardFormats() {
  if (const std::optional<std::string> desktop = backend().desktopClipboardText()) {
    std::string t = os::utf8ToCp850(*desktop);
    std::lock_guard lock(clipboardMutex);
    clipboard() = std::move(t);
  }
  std::lock_guard lock(clipboardMutex);
  std::vector<int> f;
  if (!clipboard().empty()) f.push_back(1);
  if (picture()) f.push_back(8);
  return f;
}
void clearClipboard() {
  backend().setDesktopClipboardText("");
  std::lock_guard lock(clipboardMutex);
  clipboard().clear();
  picture().reset();
}

bool screenPictureToClipboard(bool activeWindowOnly) {
  std::string bmp, error;
  if (!backend().grabScreen(activeWindowOnly, bmp, error)) return false;
  const ImageInfo info = imageInfo(bmp);
  if (info.format != ImageFormat::Bmp) return false;
  setClipboardPicture({std::move(bmp), info});
  return true;
}

// ---- Static -----------------------------------------------------------------------

void Static::onCreate() {
  std::lock_guard lock(mutex);
  if (type != 5 || !autoSize) return;
  // A bitmap static with automatic size takes the size of its picture.
  int n = caption_.isNumber() ? static_cast<int>(caption_.asInt()) : 0;
  ImageInfo info = resourceImage(n);
  if (info.format != ImageFormat::Unknown) {
    rect_.w = info.width;
    rect_.h = info.height;
  }
}

void Static::onRole(Slot s, const Value& mp1, const Value& mp2) {
  Part::onRole(s, mp1, mp2);
  bool ownDrawing;
  {
    std::lock_guard lock(mutex);
    ownDrawing = drawMode == 1;
  }
  if (s != Slot::Paint || !ownDrawing) return;
  auto ps = std::make_shared<PresSpace>();
  if (auto made = newOf<PresSpace>("GuiPresSpace")) ps = made;
  ps->setDevice(ref());
  ps->lock();
  fire(Slot::Draw, Value(std::static_pointer_cast<lang::Object>(ps)));
  ps->unlock();
}

void Static::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " type=" + std::to_string(type);
  if (options) out += " options=" + std::to_string(options);
  if (drawMode) out += " drawMode=" + std::to_string(drawMode);
}

// ---- PushButton ---------------------------------------------------------------------

void PushButton::onRole(Slot s, const Value& mp1, const Value& mp2) {
  Part::onRole(s, mp1, mp2);
  if (s == Slot::LbClick) {
    fire(Slot::Activate);
  } else if (s == Slot::Keyboard && mp1.isNumber()) {
    long long k = mp1.asInt();
    if (k == key::kEnter || k == ' ') fire(Slot::Activate);
  }
}

// ---- CheckBox and RadioButton -----------------------------------------------------------

bool CheckBox::selection() const {
  std::lock_guard lock(mutex);
  return selection_;
}

void CheckBox::setSelection(bool on) {
  {
    std::lock_guard lock(mutex);
    selection_ = on;
  }
  backend().notify(*this, "selection");
}

void CheckBox::onRole(Slot s, const Value& mp1, const Value& mp2) {
  Part::onRole(s, mp1, mp2);
  if (s == Slot::LbClick) {
    bool now;
    {
      std::lock_guard lock(mutex);
      now = selection_ = !selection_;
    }
    backend().notify(*this, "selection");
    fire(Slot::Selected, Value(now));
  }
}

void CheckBox::dumpState(std::string& out) const { out += selection() ? " checked" : " unchecked"; }

void RadioButton::select() {
  if (PartRef p = parent())
    for (const PartRef& k : p->childList())
      if (auto* r = dynamic_cast<RadioButton*>(k.get()); r && r != this) r->setSelection(false);
  setSelection(true);
}

void RadioButton::onRole(Slot s, const Value& mp1, const Value& mp2) {
  Part::onRole(s, mp1, mp2);
  if (s == Slot::LbClick) {
    select();
    fire(Slot::Selected, Value(true));
  }
}

// ---- text editing -------------------------------------------------------------------------

void TextEdit::setMarks(int a, int b) {
  int n = static_cast<int>(buffer.size()) + 1;
  markStart = std::clamp(a, 1, n);
  markEnd = std::clamp(b, 1, n);
}

std::string TextEdit::marked() const {
  int a = std::min(markStart, markEnd), b = std::max(markStart, markEnd);
  return buffer.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a));
}

void TextEdit::deleteMarked() {
  int a = std::min(markStart, markEnd), b = std::max(markStart, markEnd);
  buffer.erase(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a));
  markStart = markEnd = a;
}

void TextEdit::insert(const std::string& text) {
  deleteMarked();
  std::string t = text;
  if (maxLength > 0) {
    std::size_t room = buffer.size() < static_cast<std::size_t>(maxLength) ? maxLength - buffer.size() : 0;
    if (t.size() > room) t.resize(room);
  }
  buffer.insert(static_cast<std::size_t>(markEnd - 1), t);
  markStart = markEnd = markEnd + static_cast<int>(t.size());
}

bool TextEdit::key(int k) {
  int n = static_cast<int>(buffer.size()) + 1;
  int cur = markEnd;
  switch (k) {
    case key::kBackspace:
      if (markStart != markEnd) {
        deleteMarked();
      } else if (cur > 1) {
        buffer.erase(static_cast<std::size_t>(cur - 2), 1);
        markStart = markEnd = cur - 1;
      }
      return true;
    case key::kDel:
      if (markStart != markEnd)
        deleteMarked();
      else if (cur < n)
        buffer.erase(static_cast<std::size_t>(cur - 1), 1);
      return true;
    case key::kLeft: markStart = markEnd = std::max(1, cur - 1); return true;
    case key::kRight: markStart = markEnd = std::min(n, cur + 1); return true;
    case key::kHome: markStart = markEnd = 1; return true;
    case key::kEnd: markStart = markEnd = n; return true;
    case key::kCtrlC: setClipboardText(marked()); return true;
    case key::kCtrlX:
      setClipboardText(marked());
      deleteMarked();
      return true;
    case key::kCtrlV: insert(clipboardText()); return true;
    case key::kEnter:
      if (!multiLine) return false;
      insert("\r\n");
      return true;
    default: break;
  }
  char c = modelByteOfKey(k);
  if (!c) return false;
  insert(std::string(1, c));
  return true;
}

// ---- Sle ----------------------------------------------------------------------------------------

Sle::Sle() { edit_.maxLength = 32; }

std::string Sle::editBuffer() const {
  std::lock_guard lock(mutex);
  return edit_.buffer;
}

void Sle::setEditBuffer(std::string t) {
  {
    std::lock_guard lock(mutex);
    if (edit_.maxLength > 0 && t.size() > static_cast<std::size_t>(edit_.maxLength)) t.resize(edit_.maxLength);
    edit_.buffer = std::move(t);
    edit_.setMarks(1, 1);
  }
  backend().notify(*this, "text");
}

int Sle::bufferLength() const {
  std::lock_guard lock(mutex);
  return edit_.maxLength;
}

void Sle::setBufferLength(int n) {
  std::lock_guard lock(mutex);
  edit_.maxLength = std::max(0, n);
}

void Sle::marks(int& a, int& b) const {
  std::lock_guard lock(mutex);
  a = edit_.markStart;
  b = edit_.markEnd;
}

void Sle::setMarked(int a, int b) {
  std::lock_guard lock(mutex);
  edit_.setMarks(a, b);
}

std::string Sle::copyMarked() {
  std::string t;
  {
    std::lock_guard lock(mutex);
    t = edit_.marked();
  }
  setClipboardText(t);
  return t;
}

std::string Sle::cutMarked() {
  std::string t;
  {
    std::lock_guard lock(mutex);
    t = edit_.marked();
    edit_.deleteMarked();
  }
  setClipboardText(t);
  backend().notify(*this, "text");
  return t;
}

void Sle::paste() {
  std::string t = clipboardText();
  {
    std::lock_guard lock(mutex);
    edit_.insert(t);
  }
  backend().notify(*this, "text");
}

Value Sle::setData(lang::Args& a) {
  if (a.size() > 0 && !a[0].isNil()) {
    setEditBuffer(a[0].isText() ? a[0].text() : dumpValue(a[0]));
    return Value(editBuffer());
  }
  Value link;
  {
    std::lock_guard lock(mutex);
    link = dataLink;
  }
  if (link.isBlock()) {
    lang::ArgList none{};
    Value v = link.block()->call(none.args());
    setEditBuffer(v.isText() ? v.text() : v.isNil() ? std::string() : dumpValue(v));
  }
  return Value(editBuffer());
}

Value Sle::getData() {
  Value link;
  {
    std::lock_guard lock(mutex);
    link = dataLink;
  }
  Value text(editBuffer());
  if (link.isBlock()) {
    lang::ArgList args{text};
    link.block()->call(args.args());
  }
  return text;
}

void Sle::onRole(Slot s, const Value& mp1, const Value& mp2) {
  if (s == Slot::Keyboard && mp1.isNumber()) {
    bool changed = false;
    {
      std::lock_guard lock(mutex);
      int k = static_cast<int>(mp1.asInt());
      bool editing = k != key::kLeft && k != key::kRight && k != key::kHome && k != key::kEnd && k != key::kCtrlC;
      if (editable || !editing) changed = edit_.key(k) && editing;
    }
    if (changed) backend().notify(*this, "text");
  }
  if (s == Slot::RbClick || s == Slot::HandleOsEvent) return;  // the context menu is swallowed
  Part::onRole(s, mp1, mp2);
}

void Sle::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  std::string shown = unReadable ? std::string(edit_.buffer.size(), '*') : edit_.buffer;
  out += " buffer=\"" + shown + "\"";
  if (edit_.markStart != edit_.markEnd)
    out += " marked=" + std::to_string(edit_.markStart) + "," + std::to_string(edit_.markEnd);
  if (!editable) out += " readonly";
}

// ---- Mle --------------------------------------------------------------------------------------------

Mle::Mle() {
  edit_.maxLength = 0;
  edit_.multiLine = true;
}

int Mle::lineFromChar(int pos) const {
  std::lock_guard lock(mutex);
  int line = 1;
  int end = std::min<int>(pos - 1, static_cast<int>(edit_.buffer.size()));
  for (int i = 0; i < end; ++i)
    if (edit_.buffer[static_cast<std::size_t>(i)] == '\n') ++line;
  return line;
}

int Mle::cursorPos() const {
  std::lock_guard lock(mutex);
  return edit_.markEnd;
}

void Mle::insertAt(int pos, const std::string& text) {
  {
    std::lock_guard lock(mutex);
    edit_.setMarks(pos, pos);
    edit_.insert(text);
  }
  backend().notify(*this, "text");
}

// ---- ScrollBar -----------------------------------------------------------------------------------------

int ScrollBar::rangeMin() const {
  std::lock_guard lock(mutex);
  return lo_;
}
int ScrollBar::rangeMax() const {
  std::lock_guard lock(mutex);
  return hi_;
}

void ScrollBar::setRange(int lo, int hi) {
  std::lock_guard lock(mutex);
  lo_ = lo;
  hi_ = std::max(lo, hi);
  pos_ = std::clamp(pos_, lo_, hi_);
  backend().notify(*this, "range");
}

int ScrollBar::position() const {
  std::lock_guard lock(mutex);
  return pos_;
}

void ScrollBar::setPosition(int p) {
  std::lock_guard lock(mutex);
  pos_ = std::clamp(p, lo_, hi_);
  backend().notify(*this, "position");
}

void ScrollBar::userScroll(int command, int pos) {
  int page, lo, hi;
  {
    std::lock_guard lock(mutex);
    page = std::max(1, scrollBoxSize);
    lo = lo_;
    hi = hi_;
  }
  int p = position();
  switch (command) {
    case 1: p -= 1; break;
    case 2: p += 1; break;
    case 3: p -= page; break;
    case 4: p += page; break;
    case 5: setPosition(pos); p = position(); break;
    default: break;
  }
  p = std::clamp(p, std::min(lo, hi), std::max(lo, hi));
  post(ev::kScroll, Value::array({Value(p), Value(command)}));
}

void ScrollBar::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " type=" + std::to_string(type) + " range=" + std::to_string(lo_) + "," + std::to_string(hi_) +
         " position=" + std::to_string(pos_);
}

}  // namespace qx::gui
