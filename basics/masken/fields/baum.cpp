// The explorer command of tree elements and the tree's list callbacks.
#include "basics/masken/fields/baum.h"

#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::fields {

namespace obj = forms::obj;

namespace {
// Gives an empty text for anything that is not text, so a missing path or attribute element can be
// handled like an empty one.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
}  // namespace

std::string treeExplorerFolder(const Value& tree) {
  const Value root = obj::call(tree, "rootItem");
  const Value item = obj::call(tree, "getData");
  Value folderItem;
  if (item.isNil()) {
    folderItem = root;
  } else if (obj::len(obj::call(item, "getChildItems")) > 0) {
    // An item counts as a folder by having children, not by its cargo; an empty folder therefore
    // takes the branch below and opens its parent.
    folderItem = item;
  } else {
    folderItem = obj::call(item, "getParentItem");
  }
  // A parent can be nil for an item at the top, so the root steps in here.
  if (folderItem.isNil()) folderItem = root;
  const Value path = obj::at(obj::member(folderItem, "cargo"), 2);
  // Adds the closing backslash where it is missing: "C:\QX5" becomes "C:\QX5\".
  return lang::callFunction("PruefBackSlash", {Value(textOf(path))}).text();
}

void markNonFolder(Value& entry) {
  if (!entry.isArray() || entry.arr().items.empty()) return;
  // Changes the caller's entry in place. at() counts from 1, items from 0: "DA" in element 5 keeps
  // the name, "A" or an empty text replaces it.
  if (textOf(obj::at(entry, 5)).find('D') == std::string::npos) entry.arr().items[0] = Value(".");
}

void wrapSubRow(Value& aRet2, const Value& row) {
  if (!aRet2.isArray()) return;
  // "Unter" is added as {"Unter"}, so each added row is a list.
  aRet2.arr().items.push_back(row.isArray() ? row : Value::array({row}));
}

bool isPlaceholderSection(const Value& section) {
  const Value name = obj::at(section, 1);
  return name.isText() && textutil::upperAscii(name.text()) == "NEUER_EINTRAG";
}

}  // namespace qx::fields

// Opens the explorer on the folder of the tree element holding the focus;
// does nothing without one.
QX_FUNCTION(EMASK_Tree_Explorer) {
  (void)args;
  qx::gui::PartRef focus = qx::gui::GuiThread::current().focus();
  if (!focus || qx::textutil::upperAscii(focus->className()) != "EMASK_TREE") return qx::lang::Value();
  const std::string folder = qx::fields::treeExplorerFolder(focus->self());
  qx::lang::callFunction("QxFileCall", {qx::lang::Value(folder), qx::lang::Value(), qx::lang::Value(1), qx::lang::Value("explore")});
  return qx::lang::Value();
}
