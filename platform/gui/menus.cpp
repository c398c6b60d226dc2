/*
 * Keeps the items of menus, toolbars and status bars and decides which tab page is in front,
 * telling the backend when an item list changes. A menu choice arrives as an item-selected event;
 * onRole, or the private event loop of popUp, hands it to pick, which runs the item's block and
 * then the menu's slot. A toolbar click runs the other way: userClick updates the pressed state
 * and posts the event. Lists are read and changed under the part's mutex, while blocks run outside
 * it. One weak reference, shared by all threads, records the open pop-up.
 */
#include "platform/gui/menus.h"

#include <algorithm>
#include <mutex>

#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"

namespace qx::gui {

using lang::Value;

// Drops both marks wherever they stand, doubled ones too: "Cut && ~Paste" becomes "Cut  Paste",
// with two spaces.
std::string withoutMnemonics(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '~' && c != '&') r += c;
  return r;
}

// ---- Menu ---------------------------------------------------------------------------

Menu::Item Menu::itemOf(const Value& v) const {
  // A value that is not an array becomes the caption alone and is no separator. In an array, a
  // missing or non-numeric style or attribute keeps its default of 0.
  Item it;
  if (!v.isArray()) {
    it.caption = v;
  } else {
    const auto& a = v.arr().items;
    if (!a.empty()) it.caption = a[0];
    if (a.size() > 1) it.block = a[1];
    if (a.size() > 2 && a[2].isNumber()) it.style = static_cast<int>(a[2].asInt());
    if (a.size() > 3 && a[3].isNumber()) it.attribute = static_cast<int>(a[3].asInt());
    // The array length decides: {"Open"} is a separator although it has a caption, while {"Open",
    // nil} is an ordinary item without a block. An empty array is a separator too.
    it.separator = a.size() <= 1 || it.caption.isNil();
  }
  // A caption object that is not a Menu leaves submenu null, so the item stays pickable.
  if (it.caption.isObject()) it.submenu = std::dynamic_pointer_cast<Menu>(it.caption.object());
  return it;
}

int Menu::addItem(const Value& item) {
  Item it = itemOf(item);
  std::lock_guard lock(mutex);
  items_.push_back(std::move(it));
  backend().notify(*this, "items");
  return static_cast<int>(items_.size());
}

bool Menu::insItem(int pos, const Value& item) {
  Item it = itemOf(item);
  std::lock_guard lock(mutex);
  // One past the end is allowed and appends: with 3 items, positions 1 to 4 are valid.
  if (pos < 1 || pos > static_cast<int>(items_.size()) + 1) return false;
  items_.insert(items_.begin() + (pos - 1), std::move(it));
  backend().notify(*this, "items");
  return true;
}

bool Menu::delItem(int pos) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
  items_.erase(items_.begin() + (pos - 1));
  backend().notify(*this, "items");
  return true;
}

bool Menu::enableItem(int pos, bool on) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
  items_[pos - 1].enabled = on;
  backend().notify(*this, "items");
  return true;
}

bool Menu::checkItem(int pos, bool on) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
  int& a = items_[pos - 1].attribute;
  // Only the check bit changes; other attribute bits survive. With 8193, unchecking leaves 1.
  a = on ? (a | kChecked) : (a & ~kChecked);
  backend().notify(*this, "items");
  return true;
}

bool Menu::isItemChecked(int pos) const {
  std::lock_guard lock(mutex);
  return pos >= 1 && pos <= static_cast<int>(items_.size()) && (items_[pos - 1].attribute & kChecked);
}

bool Menu::isItemEnabled(int pos) const {
  std::lock_guard lock(mutex);
  return pos >= 1 && pos <= static_cast<int>(items_.size()) && items_[pos - 1].enabled;
}

int Menu::count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(items_.size());
}

std::vector<Menu::Item> Menu::items() const {
  std::lock_guard lock(mutex);
  return items_;
}

int Menu::find(const std::string& caption) const {
  std::lock_guard lock(mutex);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // A submenu is found by its own title, since its caption is an object and has no text. The
    // first match wins, and upper and lower case differ.
    std::string text = it.submenu ? (it.submenu->title.isText() ? it.submenu->title.text() : "")
                                  : (it.caption.isText() ? it.caption.text() : "");
    if (!it.separator && withoutMnemonics(text) == withoutMnemonics(caption)) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool Menu::pick(int pos) {
  Item it;
  {
    std::lock_guard lock(mutex);
    if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
    // The item is copied so that its block runs without the mutex held and stays alive even if it
    // deletes this very item from the menu.
    it = items_[pos - 1];
  }
  // An item with a submenu cannot be picked itself; only the entries of the submenu can.
  if (it.separator || !it.enabled || it.submenu) return false;
  if (it.block.isBlock()) {
    lang::ArgList args{Value(pos), Value(), self()};
    it.block.block()->call(args.args());
  }
  // The slot fires whether or not the item has a block, and gets the position as it was at the
  // time of the pick.
  fire(Slot::ItemSelected, Value(pos));
  return true;
}

void Menu::onRole(Slot s, const Value& mp1, const Value& mp2) {
  if (s == Slot::ItemSelected) {
    // The event is not passed on to Part::onRole, because pick fires the slot itself; passing it
    // on would run the slot twice, and also for refused items.
    if (mp1.isNumber()) pick(static_cast<int>(mp1.asInt()));
    return;
  }
  Part::onRole(s, mp1, mp2);
}

namespace {
std::mutex popUpMutex;
// Weak, so a menu that is gone reads as no open pop-up.
std::weak_ptr<Menu> popUpMenu;
}  // namespace

std::shared_ptr<Menu> Menu::openPopUp() {
  std::lock_guard lock(popUpMutex);
  return popUpMenu.lock();
}

int Menu::popUp() {
  if (status() != 1) create();
  // This reference keeps the menu alive while the loop runs, even if a dispatched event drops the
  // others.
  auto me = std::static_pointer_cast<Menu>(ref());
  std::weak_ptr<Menu> before;
  {
    std::lock_guard lock(popUpMutex);
    // The previous pop-up is remembered, so one opened from within another's loop gives the place
    // back when it ends.
    before = popUpMenu;
    popUpMenu = me;
  }
  logShown("Menu: " + (title.isText() ? title.text() : std::string()));
  struct Restore {
    std::weak_ptr<Menu> before;
    // Being a destructor, this runs on each return from the loop and also when a block throws.
    ~Restore() {
      std::lock_guard lock(popUpMutex);
      popUpMenu = before;
    }
  } restore{before};
  GuiThread& t = GuiThread::current();
  for (;;) {
    Event e = t.fetch(0);
    // The menu's own choice is handled here instead of being dispatched, so the number can be
    // returned. A refused pick, such as a disabled item, also ends the loop, with 0.
    if (e.target.get() == this && e.code == ev::kItemSelected) {
      int n = e.mp1.isNumber() ? static_cast<int>(e.mp1.asInt()) : 0;
      return pick(n) ? n : 0;
    }
    if (e.code == ev::kKeyboard && e.mp1.isNumber() &&
        (e.mp1.asInt() == key::kEsc || e.mp1.asInt() == key::kEscVirtual))
      return 0;
    if (e.code == ev::kLbDown || e.code == ev::kRbDown) return 0;  // a click elsewhere closes it
    // Other events go to their targets as usual, so the thread's windows keep working while the
    // menu is open. The Esc key or mouse press that closes it is not dispatched.
    dispatch(e);
  }
}

void Menu::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  if (!title.isNil()) out += " title=" + dumpValue(title);
  out += " items={";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    out += i ? ", " : "";
    if (it.separator) out += "-";
    else if (it.submenu) out += ">" + dumpValue(it.submenu->title);
    else out += dumpValue(it.caption);
    if (it.attribute & kChecked) out += "[x]";
    if (!it.enabled) out += "[off]";
  }
  out += "}";
}

void MenuBar::onCreate() {
  // Under a parent that is no Dialog, the bar is just another child.
  if (auto d = std::dynamic_pointer_cast<Dialog>(parent())) d->setMenuBar(ref());
}

// ---- ToolBar ----------------------------------------------------------------------------

int ToolBar::addButton(Button b) {
  std::lock_guard lock(mutex);
  buttons_.push_back(std::move(b));
  backend().notify(*this, "items");
  return static_cast<int>(buttons_.size());
}

bool ToolBar::delButton(const std::string& key) {
  std::lock_guard lock(mutex);
  // Keys are not checked for duplicates on adding, so this removes the first match only.
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
    if (it->key == key) {
      buttons_.erase(it);
      backend().notify(*this, "items");
      return true;
    }
  return false;
}

std::vector<ToolBar::Button> ToolBar::buttons() const {
  std::lock_guard lock(mutex);
  return buttons_;
}

bool ToolBar::enableButton(const std::string& key, bool on) {
  std::lock_guard lock(mutex);
  for (auto& b : buttons_)
    if (b.key == key) {
      b.enabled = on;
      backend().notify(*this, "items");
      return true;
    }
  return false;
}

bool ToolBar::userClick(const std::string& key) {
  if (!acceptsInput(*this)) return false;
  {
    std::lock_guard lock(mutex);
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.key == key; });
    // Separators (3) and placeholders (4) take no clicks, even when enabled.
    if (it == buttons_.end() || !it->enabled || it->style == 3 || it->style == 4) return false;
    if (it->style == 2) {
      // A group runs between separators: pressing one releases the others.
      auto first = it, last = it;
      while (first != buttons_.begin() && (first - 1)->style == 2) --first;
      while (last + 1 != buttons_.end() && (last + 1)->style == 2) ++last;
      // The run ends at a button of any other style. With styles 1, 2, 2, 3, 2, a click on the
      // third button releases the second and third, then presses the third; the fifth keeps its
      // state.
      for (auto g = first; g <= last; ++g) g->pressed = false;
      it->pressed = true;
    }
  }
  backend().notify(*this, "items");
  // The pressed state is already set when the slot runs, since the slot waits for the posted
  // event.
  post(ev::kItemSelected, Value(key));
  return true;
}

void ToolBar::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " buttons={";
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    out += (i ? ", " : "") + (b.style == 3 ? std::string("-") : b.key);
    if (b.pressed) out += "[down]";
    if (!b.enabled) out += "[off]";
  }
  out += "}";
}

// ---- StatusBar -------------------------------------------------------------------------------

int StatusBar::addPanel(Panel p) {
  std::lock_guard lock(mutex);
  panels_.push_back(std::move(p));
  backend().notify(*this, "items");
  return static_cast<int>(panels_.size());
}

bool StatusBar::setPanelCaption(int pos, Value caption) {
  {
    std::lock_guard lock(mutex);
    if (pos < 1 || pos > static_cast<int>(panels_.size())) return false;
    panels_[pos - 1].caption = std::move(caption);
  }
  backend().notify(*this, "panel");
  return true;
}

Value StatusBar::panelCaption(int pos) const {
  std::lock_guard lock(mutex);
  // A position out of range gives nil, the same as a panel without a caption.
  return pos >= 1 && pos <= static_cast<int>(panels_.size()) ? panels_[pos - 1].caption : Value();
}

int StatusBar::count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(panels_.size());
}

void StatusBar::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " panels={";
  for (std::size_t i = 0; i < panels_.size(); ++i) out += (i ? ", " : "") + dumpValue(panels_[i].caption);
  out += "}";
}

// ---- TabPage ------------------------------------------------------------------------------------

void TabPage::bringToFront() {
  if (PartRef p = parent())
    for (const PartRef& k : p->childList())
      if (auto* t = dynamic_cast<TabPage*>(k.get()); t && t != this) {
        // Only one page's mutex is held at a time, and the sibling list is a copy, so the parent's
        // mutex is free here.
        std::lock_guard lock(t->mutex);
        t->minimized = true;
      }
  {
    std::lock_guard lock(mutex);
    minimized = false;
  }
  toFront();
}

void TabPage::onRole(Slot s, const Value& mp1, const Value& mp2) {
  // The page comes to the front before the click slot runs, so that slot already sees it in front;
  // activate follows last.
  if (s == Slot::LbClick) bringToFront();
  Part::onRole(s, mp1, mp2);
  if (s == Slot::LbClick) fire(Slot::Activate);
}

void TabPage::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  // Offsets of 20 and 50 print as "tab=20-50%", because postOffset counts from the right edge.
  out += " tab=" + std::to_string(preOffset) + "-" + std::to_string(100 - postOffset) + "%";
  if (minimized) out += " minimized";
}

}  // namespace qx::gui
