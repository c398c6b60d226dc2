// Push-button menus and message boxes: QXMENU, the window class MVMenu and
// the yes/no question frage.
//
// A menu is a mask of type "M" in QXMENU.DBF (maskensatz.h): a header, live
// statics (MF, optionally progress bars), fixed texts (MT) and push buttons
// (MP).  QXMENU builds an MVMenu from the records of page "1" and runs it
// modally in the calling thread until a button is pressed, a quit key
// arrives on a button or the window is closed, and returns the button's
// value ("" for a quit key or a close, " " for a mask that does not exist).
// A mask without buttons, or one asked for with "/OBJ" or "/SAY", is not
// run: QXMENU returns the MVMenu object, whose window (if any) the caller
// keeps and destroys.
//
// Window kinds (FensterStatus):
//   0  "/SAY": no window; statics and texts drawn into the parent passed in
//   1  a main window exists (oQXHaupt): popup owned by it, no title bar,
//      no task-list entry, moving with its owner
//   2  a task name, or no main window: own desktop window with title bar
//   3  "/OBJ": like 2, returned instead of run
//
// Cells.  INIMENU("M", name) gives the font (1), the cell height ch (3) and
// width cw (4).  From the header (x top row, y left column, bottom row
// VAL(eingabe), right column VAL(ausgabe)) the window stands at column
// y + 10 and row 26 - bottom counted from the bottom, bottom - x + 4 rows
// high and right - y + 6 columns wide; an element stands at
// {5 + y * cw, (size2 - x - 1.4) * ch} (buttons - 1.5), one cell high.
//
// Keys on a button (PushButton with lPressed false): the old key number
// goes into n_lkey; a button whose key text begins with the key's character
// (upper-cased) or with the character 242 and the key number is pressed;
// Home, End, Right/Tab/Down and Left/Up move between the buttons (round);
// Enter and Space press the current button unless "/RETURN=off"; a key named
// by "Q=<n> " in the parameters ends the menu with "".  Esc and Enter are
// the quit keys when the caller names none.  A button locked by the rights
// ("1" or "2" for its key text) shows the message mask "GESPERRT" instead
// of being pressed; "3" hides it.
//
// While the dialog runs it is application-modal and the public oQXHaupt is
// the menu window; both are put back on every way out of the loop, an error
// included.  Every event passes, while the public oWatch holds an object, to
// the watch library's QxWatchEvent by name, with the watch event's array as
// a value (never as text to evaluate).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::menues {

// A push button of a menu: a click presses it; keys are the menu's (they
// never press it by themselves).
class MenuKnopf : public gui::PushButton {
 public:
  void onRole(gui::Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
};

class MVMenu : public gui::Dialog {
 public:
  // init with cMenu, cSeite, cParameter, oParent, oOwner, aPos, aSize, aPP,
  // lVisible, pos1, pos2, size1, size2, cTaskName.
  void initMenu(lang::Args& a);
  // Evaluates the MF captions and creates every element.
  void createMenu();
  // Evaluates the MF captions again.
  void configureMenu();
  // The press action of button n (1-based): a block calling PushButton(.T., n).
  lang::Value pushButtonAction(int n);
  // A press (lPressed) of button n, or a key that arrived at a button.
  void pushButton(bool lPressed, long long nValue);

  int fensterStatus() const;
  bool beendet() const;
  lang::Value rueckgabe() const;
  // The buttons in record order.
  std::vector<gui::PartRef> knoepfe() const;
  bool istKnopf(const gui::Part* p) const;

 private:
  lang::Value get(const char* name) const;
  void put(const char* name, lang::Value v);
  std::string parameter() const;
  void fokusAuf(int n);
  void druecke(int n);

  lang::Value bereich_;  // the area the elements are drawn into
  std::string font_;
  double cw_ = 8, ch_ = 16, size2_ = 23;
  std::vector<gui::PartRef> texte_, knoepfe_;
};

// The classes MVMenu and MenuKnopf (built on first use).
const lang::ClassDef& mvMenuClass();

// QXMENU(cMenu, cMenuPara, oParent, oOwner, cTaskName): see above.
lang::Value QXMENU(std::string_view cMenu, std::string_view cMenuPara = {}, const lang::Value& oParent = {},
                   const lang::Value& oOwner = {}, std::string_view cTaskName = {});

// Gives the focus back after a classic dialog ended, to the main object
// haupt (oQXHaupt as it was before the dialog).  A main object that is no
// sub-window of a form (not a QxDialog) gets the focus itself.  Inside a
// form the element that had the focus before (fokusVorher) gets it again,
// a second time after 20 hundredths of a second when it did not take it at
// once, or the main object when there was none; then the main object's
// drawing area is repainted and the form's entry controller is told to
// repaint on its next pass ("/INVALIDATARECT" in its CargoParameter).
void fokusZurueck(const lang::Value& haupt, const gui::PartRef& fokusVorher);

// The yes/no question on the mask "FRAGE JN": each line centred in 56
// columns in the privates cMenuTxt and cMenu2Txt; 0 when the answer begins
// with "J", 1 otherwise.
int frage(std::string_view cText, std::optional<std::string_view> cText2 = std::nullopt);

}  // namespace qx::menues
