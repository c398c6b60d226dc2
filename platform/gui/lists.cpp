#include "platform/gui/lists.h"

#include <algorithm>

#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"

namespace qx::gui {

using lang::Value;

// ---- ListBox ----------------------------------------------------------------------

int ListBox::addItem(std::string text) {
  std::lock_guard lock(mutex);
  items_.push_back(std::move(text));
  backend().notify(*this, "items");
  return static_cast<int>(items_.size());
}

bool ListBox::insItem(int pos, std::string text) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size()) + 1) return false;
  items_.insert(items_.begin() + (pos - 1), std::move(text));
  for (int& m : marked_)
    if (m >= pos) ++m;
  backend().notify(*this, "items");
  return true;
}

bool ListBox::delItem(int pos) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
  items_.erase(items_.begin() + (pos - 1));
  marked_.erase(std::remove(marked_.begin(), marked_.end(), pos), marked_.end());
  for (int& m : marked_)
    if (m > pos) --m;
  backend().notify(*this, "items");
  return true;
}

void ListBox::clear() {
  std::lock_guard lock(mutex);
  items_.clear();
  marked_.clear();
  backend().notify(*this, "items");
}

int ListBox::count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(items_.size());
}

std::string ListBox::item(int pos) const {
  std::lock_guard lock(mutex);
  return pos >= 1 && pos <= static_cast<int>(items_.size()) ? items_[pos - 1] : std::string();
}

std::vector<std::string> ListBox::items() const {
  std::lock_guard lock(mutex);
  return items_;
}

bool ListBox::setMark(int pos, bool on) {
  std::lock_guard lock(mutex);
  if (pos < 1 || pos > static_cast<int>(items_.size())) return false;
  if (on && markMode != 2) marked_.clear();
  marked_.erase(std::remove(marked_.begin(), marked_.end(), pos), marked_.end());
  if (on) {
    marked_.push_back(pos);
    std::sort(marked_.begin(), marked_.end());
  }
  backend().notify(*this, "items");
  return true;
}

std::vector<int> ListBox::marked() const {
  std::lock_guard lock(mutex);
  return marked_;
}

void ListBox::userSelect(int pos, bool doubleClick) {
  bool toggleOff;
  {
    std::lock_guard lock(mutex);
    toggleOff = markMode == 2 && std::find(marked_.begin(), marked_.end(), pos) != marked_.end() && !doubleClick;
  }
  if (!setMark(pos, !toggleOff)) return;
  post(ev::kItemMarked, Value(pos));
  if (doubleClick) post(ev::kItemSelected, Value(pos));
}

void ListBox::onRole(Slot s, const Value& mp1, const Value& mp2) {
  Part::onRole(s, mp1, mp2);
  bool own;
  {
    std::lock_guard lock(mutex);
    own = ownerDraw;
  }
  if (s != Slot::Paint || !own) return;
  int n = count();
  std::vector<int> marks = marked();
  bool focused = thread() && thread()->focus().get() == this;
  int lineHeight = backend().metrics(effectiveFont()).height;
  Rect r = rect();
  auto ps = newOf<PresSpace>("GuiPresSpace");
  if (!ps) ps = std::make_shared<PresSpace>();
  ps->setDevice(ref());
  ps->lock();
  Value psValue(std::static_pointer_cast<lang::Object>(ps));
  int top = r.h;
  for (int i = 1; i <= n && top > 0; ++i) {
    Value measured = fire(Slot::MeasureItem, Value(i));
    int h = measured.isNumber() && measured.asInt() > 0 ? static_cast<int>(measured.asInt()) : lineHeight;
    int state = (std::find(marks.begin(), marks.end(), i) != marks.end() ? kStateMarked : 0) |
                (focused ? kStateFocus : 0);
    Value info = Value::array({Value(i), Value(kDrawEntire), Value(state),
                               Value::array({Value(0), Value(top - h), Value(r.w), Value(top)})});
    fire(Slot::DrawItem, psValue, info);
    top -= h;
  }
  ps->unlock();
}

void ListBox::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " items={";
  for (std::size_t i = 0; i < items_.size(); ++i) out += (i ? ", \"" : "\"") + items_[i] + "\"";
  out += "}";
  if (!marked_.empty()) {
    out += " marked=";
    for (std::size_t i = 0; i < marked_.size(); ++i) out += (i ? "," : "") + std::to_string(marked_[i]);
  }
}

// ---- ComboBox ----------------------------------------------------------------------

std::shared_ptr<Sle> ComboBox::entry() {
  std::lock_guard lock(mutex);
  if (!entry_) {
    entry_ = newOf<Sle>("GuiSle");
    if (!entry_) entry_ = std::make_shared<Sle>();
    entry_->parent_ = ref();
  }
  return entry_;
}

std::shared_ptr<ListBox> ComboBox::list() {
  std::lock_guard lock(mutex);
  if (!list_) {
    list_ = newOf<ListBox>("GuiListBox");
    if (!list_) list_ = std::make_shared<ListBox>();
    list_->parent_ = ref();
  }
  return list_;
}

void ComboBox::onCreate() {
  Rect r = rect();
  int entryH = backend().metrics(effectiveFont()).height + 8;
  auto e = entry();
  auto l = list();
  e->setPosAndSize(0, std::max(0, r.h - entryH), r.w, std::min(r.h, entryH));
  l->setPosAndSize(0, 0, r.w, std::max(0, r.h - entryH));
  {
    std::lock_guard lock(e->mutex);
    e->editable = type != 3;
  }
  e->create();
  l->create();
}

bool ComboBox::listBoxFocus() const {
  std::lock_guard lock(mutex);
  return listFocus_;
}

void ComboBox::setListBoxFocus(bool on) {
  {
    std::lock_guard lock(mutex);
    if (listFocus_ == on) return;
    listFocus_ = on;
  }
  backend().notify(*this, "items");
}

void ComboBox::userPick(int pos) {
  auto l = list();
  if (pos < 1 || pos > l->count()) return;
  l->setMark(pos, true);
  entry()->setEditBuffer(l->item(pos));
  post(ev::kItemMarked, Value(pos));
  post(ev::kItemSelected, Value(pos));
}

void ComboBox::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " type=" + std::to_string(type);
  if (listFocus_) out += " open";
}

// ---- TreeItem and TreeView ----------------------------------------------------------------

std::shared_ptr<TreeItem> newTreeItem() {
  auto i = newOf<TreeItem>("GuiTreeItem");
  return i ? i : std::make_shared<TreeItem>();
}

std::shared_ptr<TreeItem> TreeItem::addItem(Value cap, int pos) {
  auto item = newTreeItem();
  item->caption = std::move(cap);
  std::lock_guard lock(mutex);
  item->parent_ = std::static_pointer_cast<TreeItem>(shared_from_this());
  item->view_ = view_;
  if (pos >= 1 && pos <= static_cast<int>(children_.size()))
    children_.insert(children_.begin() + (pos - 1), item);
  else
    children_.push_back(item);
  if (auto v = view_.lock()) backend().notify(*v, "items");
  return item;
}

bool TreeItem::insItem(const std::shared_ptr<TreeItem>& item, int pos) {
  if (!item) return false;
  auto me = std::static_pointer_cast<TreeItem>(shared_from_this());
  for (auto p = me; p; p = p->parentItem())
    if (p == item) return false;
  if (auto old = item->parentItem()) old->delItem(item.get());
  std::weak_ptr<TreeView> view;
  {
    std::lock_guard lock(mutex);
    view = view_;
  }
  {
    std::lock_guard lock(item->mutex);
    item->parent_ = me;
  }
  item->setViewBelow(view);
  {
    std::lock_guard lock(mutex);
    if (pos >= 1 && pos <= static_cast<int>(children_.size()))
      children_.insert(children_.begin() + (pos - 1), item);
    else
      children_.push_back(item);
  }
  if (auto v = view.lock()) backend().notify(*v, "items");
  return true;
}

void TreeItem::setViewBelow(const std::weak_ptr<TreeView>& v) {
  std::vector<std::shared_ptr<TreeItem>> kids;
  {
    std::lock_guard lock(mutex);
    view_ = v;
    kids = children_;
  }
  for (const auto& k : kids) k->setViewBelow(v);
}

bool TreeItem::delItem(const TreeItem* child) {
  std::lock_guard lock(mutex);
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      children_.erase(it);
      if (auto v = view_.lock()) backend().notify(*v, "items");
      return true;
    }
  return false;
}

std::vector<std::shared_ptr<TreeItem>> TreeItem::children() const {
  std::lock_guard lock(mutex);
  return children_;
}

std::shared_ptr<TreeItem> TreeItem::parentItem() const {
  std::lock_guard lock(mutex);
  return parent_.lock();
}

bool TreeItem::expanded() const {
  std::lock_guard lock(mutex);
  return expanded_;
}

void TreeItem::expand(bool on) {
  std::lock_guard lock(mutex);
  expanded_ = on;
  if (auto v = view_.lock()) backend().notify(*v, "items");
}

std::shared_ptr<TreeView> TreeItem::view() const {
  std::lock_guard lock(mutex);
  return view_.lock();
}

std::shared_ptr<TreeItem> TreeView::rootItem() {
  std::lock_guard lock(mutex);
  if (!root_) {
    root_ = newTreeItem();
    root_->view_ = std::static_pointer_cast<TreeView>(ref());
    root_->expanded_ = true;
  }
  return root_;
}

std::shared_ptr<TreeItem> TreeView::marked() const {
  std::lock_guard lock(mutex);
  return marked_.lock();
}

void TreeView::markItem(const std::shared_ptr<TreeItem>& item) {
  {
    std::lock_guard lock(mutex);
    marked_ = item;
  }
  backend().notify(*this, "items");
  if (item) post(ev::kItemMarked, Value(std::static_pointer_cast<lang::Object>(item)));
}

std::shared_ptr<TreeItem> TreeView::findPath(const std::string& path) {
  std::shared_ptr<TreeItem> at = rootItem();
  std::size_t start = 0;
  while (at && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::shared_ptr<TreeItem> next;
    for (const auto& c : at->children()) {
      Value cap;
      {
        std::lock_guard lock(c->mutex);
        cap = c->caption;
      }
      if (cap.isText() && cap.text() == part) {
        next = c;
        break;
      }
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

namespace {
void dumpItems(const std::shared_ptr<TreeItem>& item, const TreeItem* marked, std::string& out) {
  bool first = true;
  for (const auto& c : item->children()) {
    out += first ? "" : ", ";
    first = false;
    Value cap;
    {
      std::lock_guard lock(c->mutex);
      cap = c->caption;
    }
    out += dumpValue(cap);
    if (c.get() == marked) out += "*";
    if (!c->children().empty()) {
      out += c->expanded() ? "{" : "+{";
      dumpItems(c, marked, out);
      out += "}";
    }
  }
}
}  // namespace

void TreeView::dumpState(std::string& out) const {
  std::shared_ptr<TreeItem> root, mark;
  {
    std::lock_guard lock(mutex);
    root = root_;
    mark = marked_.lock();
  }
  out += " tree={";
  if (root) dumpItems(root, mark.get(), out);
  out += "}";
}

}  // namespace qx::gui
