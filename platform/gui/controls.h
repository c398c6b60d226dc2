// Controls: static, push button, check box, radio button, single- and
// multi-line entry, scroll bar.
//
// Texts in the model are the system's byte strings in the DOS code page
// 850; typed keys arrive as Windows-1252 codes and are converted once, when
// an entry inserts them (modelByteOfKey).  A backend converts texts for
// display (displayText) and nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/part.h"

namespace qx::gui {

// The code-page-850 byte a typed key inserts (0 when the key is no character).
char modelByteOfKey(int key);
// A model text as a backend shows it (UTF-8).
std::string displayText(const std::string& modelText);

// The clipboard: a text (format 1) and a picture (format 8, the
// device-independent bitmap, kept as the bytes of a BMP file).  The text is
// the desktop's clipboard where the backend has one (converted between the
// model's code page 850 and the desktop's UTF-8, a character code page 850
// lacks read as '?'), so a clerk pastes what another program copied and
// the other way round; otherwise, and for pictures, the process's own.
std::string clipboardText();
void setClipboardText(std::string t);
struct ClipboardPicture {
  std::string bmp;
  ImageInfo info;
};
void setClipboardPicture(ClipboardPicture p);
std::optional<ClipboardPicture> clipboardPicture();
// The formats the clipboard offers, in number order.
std::vector<int> clipboardFormats();
void clearClipboard();
// What the window system does on Print Screen: the picture of the whole
// screen (or of the active window) onto the clipboard.  A backend without
// pixels takes none and the clipboard stays as it was; false then.
bool screenPictureToClipboard(bool activeWindowOnly);

class Static : public Part {
 public:
  // Types: 1 text, 3 icon, 5 bitmap (caption = resource number), 2 and 6-17
  // frames and boxes (12 a raised box).  Options: text bits 0/1/2
  // horizontal left/centre/right, 0/4/8 vertical top/centre/bottom, 16 word
  // break, 64 no mnemonic.
  int type = 1, options = 0, drawMode = 0;
  bool autoSize = false;
  void onCreate() override;
  bool acceptsFocus() const override { return false; }
  // With drawMode 1 a paint runs the draw slot with a locked presentation
  // space of the static: (oPS, nil, self); unlock publishes its drawing.
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;
};

class PushButton : public Part {
 public:
  bool pointerFocus = true, isDefault = false;
  // A click (or Enter / space while focused) fires activate.
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
};

class CheckBox : public Part {
 public:
  bool selection() const;
  // Sets the state without firing selected (a program's change is silent).
  void setSelection(bool on);
  // The mouse toggles and fires selected with the new state.
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 protected:
  bool selection_ = false;
};

// Radio buttons of one parent are exclusive: selecting one clears the others.
class RadioButton : public CheckBox {
 public:
  void select();
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
};

// The editing state an entry keeps: buffer, cursor and marked range.
// Positions are 1-based as the application sees them: marks {a, b} select
// the characters a .. b-1, and the cursor stands before character b.
struct TextEdit {
  std::string buffer;
  int markStart = 1, markEnd = 1;
  int maxLength = 0;  // 0 = no limit
  bool multiLine = false;
  // Applies an editing key; false when the key is none of the editing keys.
  bool key(int k);
  void insert(const std::string& text);
  void deleteMarked();
  std::string marked() const;
  void setMarks(int a, int b);
};

class Sle : public Part {
 public:
  Sle();
  // Data link: setData() pulls the buffer from the link block, getData()
  // pushes the buffer through it and returns it; setData(text) sets the
  // buffer only.
  lang::Value dataLink;
  int align = 0;  // 0 left, 1 centre, 2 right
  bool editable = true, unReadable = false, autoKeyboard = true;

  std::string editBuffer() const;
  void setEditBuffer(std::string t);
  int bufferLength() const;
  void setBufferLength(int n);
  void marks(int& a, int& b) const;
  void setMarked(int a, int b);
  std::string copyMarked();
  std::string cutMarked();
  void paste();
  lang::Value setData(lang::Args& a);
  lang::Value getData();
  // Keys edit the buffer (when editable), then reach the keyboard slot.
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 protected:
  TextEdit edit_;
};

class Mle : public Sle {
 public:
  Mle();
  bool horizScroll = false, wordWrap = true;
  // The 1-based line holding a character position.
  int lineFromChar(int pos) const;
  int cursorPos() const;
  void insertAt(int pos, const std::string& text);
};

class ScrollBar : public Part {
 public:
  int type = 1;  // 1 horizontal, 2 vertical
  int scrollBoxSize = 0;
  int rangeMin() const;
  int rangeMax() const;
  void setRange(int lo, int hi);
  int position() const;
  void setPosition(int p);  // clamped to the range
  // A user's scroll command (1 line back, 2 line forward, 3 page back,
  // 4 page forward, 5 thumb dragged to pos, 6 end): the scroll slot gets
  // {position, command}.  Only a dragged thumb moves the bar by itself (to
  // pos, within the range).  For the line and page commands the slot gets
  // the position the step would reach (by one, or by scrollBoxSize) while
  // the bar stays where it is: the owner moves it with setPosition by as
  // much as its own unit says (a scroll area pages by its visible lines).
  void userScroll(int command, int pos = 0);
  void dumpState(std::string& out) const override;

 private:
  int lo_ = 1, hi_ = 1, pos_ = 1;
};

}  // namespace qx::gui
