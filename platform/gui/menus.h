// Menus, menu bars, toolbars, status bars and tab pages.
//
// A menu item is {caption, block, style, attribute}: an item of one element
// (or with no caption) is a separator, attribute 8192 checks it, a menu as
// the caption makes a submenu.  Picking an item (a user, or a popup's
// choice) runs its block with (position, nil, menu) in the thread of the
// menu, then the menu's itemSelected slot.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/part.h"

namespace qx::gui {

class Menu : public Part {
 public:
  static constexpr int kChecked = 8192;
  struct Item {
    lang::Value caption, block;
    int style = 0, attribute = 0;
    bool enabled = true, separator = false;
    std::shared_ptr<Menu> submenu;
  };
  lang::Value title;

  // Adds an item from its array form; returns the item count.
  int addItem(const lang::Value& item);
  bool insItem(int pos, const lang::Value& item);
  bool delItem(int pos);
  bool enableItem(int pos, bool on);
  bool checkItem(int pos, bool on);
  bool isItemChecked(int pos) const;
  bool isItemEnabled(int pos) const;
  int count() const;
  std::vector<Item> items() const;
  // The item whose caption (without "~" and "&") is the text; 0 when none.
  int find(const std::string& caption) const;
  // Runs item pos as a pick; false for a separator, a disabled or no item.
  bool pick(int pos);
  // Shows the menu as a pop-up and runs the calling thread's events until
  // an item is picked (returns its number) or Esc / a click elsewhere
  // cancels (0).
  int popUp();
  // The pop-up open now (nullptr when none).
  static std::shared_ptr<Menu> openPopUp();
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 private:
  Item itemOf(const lang::Value& v) const;
  std::vector<Item> items_;
};

// The menu bar of a dialog: created with the dialog as parent, it becomes the
// dialog's menu bar (its height comes off the client area).
class MenuBar : public Menu {
 public:
  void onCreate() override;
};

// Text without the mnemonic marks "~" and "&".
std::string withoutMnemonics(const std::string& s);

class ToolBar : public Part {
 public:
  // Styles: 1 button, 2 group button, 3 separator, 4 placeholder.
  struct Button {
    std::string key, caption;
    lang::Value image;  // a resource number or a standard picture (-8, -9, -15)
    int style = 1;
    bool enabled = true, pressed = false;
  };
  int addButton(Button b);
  bool delButton(const std::string& key);
  std::vector<Button> buttons() const;
  bool enableButton(const std::string& key, bool on);
  // A user's click on a button: group buttons press (and release the others
  // of the group); the itemSelected slot gets the button's key.
  bool userClick(const std::string& key);
  void dumpState(std::string& out) const override;

 private:
  std::vector<Button> buttons_;
};

class StatusBar : public Part {
 public:
  // Panel styles: 1 text, 2 caps lock, 3 num lock, 4 insert state, 5 date, 6 time.
  struct Panel {
    lang::Value caption;
    int style = 1, width = 0;
  };
  int addPanel(Panel p);
  bool setPanelCaption(int pos, lang::Value caption);
  lang::Value panelCaption(int pos) const;
  int count() const;
  void dumpState(std::string& out) const override;

 private:
  std::vector<Panel> panels_;
};

// A tab page: its tab sits at preOffset .. 100 - postOffset percent of the
// page width; the page in front shows, the others are minimized.
class TabPage : public Part {
 public:
  int preOffset = 0, postOffset = 0;
  bool minimized = true;
  // Brings the page to the front and minimizes its sibling pages.
  void bringToFront();
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;
};

}  // namespace qx::gui
