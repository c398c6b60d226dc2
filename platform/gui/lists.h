// Lists: list box, combo box, tree view with its items.
//
// Item numbers are 1-based as the application sees them.  A program's
// changes (setData, setMarked) are silent; a user's selection moves the
// marks and posts item-marked (and item-selected for a double click or a
// combo box pick) to the part's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/part.h"

namespace qx::gui {

class ListBox : public Part {
 public:
  int markMode = 1;  // 1 one item, 2 several
  bool ownerDraw = false;
  int addItem(std::string text);  // returns the item count
  bool insItem(int pos, std::string text);
  bool delItem(int pos);
  void clear();
  int count() const;
  std::string item(int pos) const;
  std::vector<std::string> items() const;
  // Marks (or unmarks) an item; in mode 1 marking one clears the others.
  bool setMark(int pos, bool on);
  std::vector<int> marked() const;
  // A user's click on an item (double: also item-selected).
  void userSelect(int pos, bool doubleClick);
  // Owner drawing: a paint asks measureItem for each item's height (mp1 the
  // item; a number answers, else the font's line height), then calls
  // drawItem with a locked presentation space and the draw information
  // {nItem, nAction, nState, {x1, y1, x2, y2}}: action 1 draws the whole
  // item; state bit 1 marked, bit 2 focus.  Items stand from the top down.
  static constexpr int kDrawEntire = 1, kStateMarked = 1, kStateFocus = 2;
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 private:
  std::vector<std::string> items_;
  std::vector<int> marked_;
};

// A combo box: an entry part and a list part, both its children.  Its
// height includes the drop-down list.
class ComboBox : public Part {
 public:
  int type = 2;  // 1 simple, 2 drop-down, 3 drop-down list (not editable)
  std::shared_ptr<Sle> entry();
  std::shared_ptr<ListBox> list();
  // The drop-down list open (true) or closed.  A change is shown: a real
  // backend opens or closes its drop-down list; when the window system
  // opens or closes that list itself (a click on the arrow, a click beside
  // the open list), it sets the state here the same way.
  bool listBoxFocus() const;
  void setListBoxFocus(bool on);
  // A user's pick of item n: the entry takes its text, the list marks it,
  // item-selected reaches the combo box.
  void userPick(int pos);
  void onCreate() override;
  void dumpState(std::string& out) const override;

 private:
  std::shared_ptr<Sle> entry_;
  std::shared_ptr<ListBox> list_;
  bool listFocus_ = false;
};

class TreeView;

// An item of a tree view: caption, images, cargo, expansion and children.
class TreeItem : public lang::Object {
 public:
  mutable std::recursive_mutex mutex;
  lang::Value caption, cargo, image, markedImage, expandedImage;
  std::shared_ptr<TreeItem> addItem(lang::Value caption, int pos = 0);  // pos 0: at the end
  bool delItem(const TreeItem* child);
  // Hangs an existing item (with its subtree) under this one at a place
  // (1 = first; 0 or beyond the end: at the end), taking it out of its
  // former parent first; false for the item itself or one of its ancestors.
  bool insItem(const std::shared_ptr<TreeItem>& item, int pos = 0);
  std::vector<std::shared_ptr<TreeItem>> children() const;
  std::shared_ptr<TreeItem> parentItem() const;
  bool expanded() const;
  void expand(bool on);
  std::shared_ptr<TreeView> view() const;

 private:
  friend class TreeView;
  void setViewBelow(const std::weak_ptr<TreeView>& v);
  std::weak_ptr<TreeItem> parent_;
  std::weak_ptr<TreeView> view_;
  std::vector<std::shared_ptr<TreeItem>> children_;
  bool expanded_ = false;
};

class TreeView : public Part {
 public:
  bool hasLines = false, hasButtons = false, alwaysShowSelection = false;
  std::shared_ptr<TreeItem> rootItem();
  std::shared_ptr<TreeItem> marked() const;
  // Marks the item and posts item-marked (the program's setData does too).
  void markItem(const std::shared_ptr<TreeItem>& item);
  // The item at a path of captions below the root ("Konten/1000").
  std::shared_ptr<TreeItem> findPath(const std::string& path);
  void dumpState(std::string& out) const override;

 private:
  std::shared_ptr<TreeItem> root_;
  std::weak_ptr<TreeItem> marked_;
};

std::shared_ptr<TreeItem> newTreeItem();

}  // namespace qx::gui
