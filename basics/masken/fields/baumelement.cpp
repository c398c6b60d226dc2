// EMASK_TREE: the tree entry element of forms (on the layer's tree view).
// Its value is the value of the item the user marks.
//
// Where the items come from is the section's SET expression, evaluated at
// every refresh; a plain refresh reloads only when the evaluated text
// changed (trailing blanks ignored).  Sources: "TAB=" (an array of rows
// given by the expression), "FILE=" (the names of the files fitting a
// pattern), "DIR=" (a folder read with its switches and its info file
// QXVYK_DIR_INFO.INI), "DBF=" (records of one table carrying their level,
// or one table per level, nested by parent key and ordered by position)
// and "MSK="/"INI=" (the sections of a mask file or of a text of the INI
// table, nested by their names A, A-B, A-B-C).  Any other SET text loads
// nothing, the items staying as they were.
//
// Rows: a row text, or an array {row text, children...} where an array child
// is a row one level deeper and a text child a leaf of the row's own level.
// A row text is ["*Aufgeklappt*"]["*"]caption["->"value expression]: the
// markers expand and mark the item; without "->" the value is the caption.
// Every item's cargo is {"'caption'", value expression, nil}, in a folder
// tree {"'caption'", path, nil}: the path is kept as a value, never as an
// expression text, so a name with an apostrophe is safe.  Marking an item
// stores its value through cMacro (once per item) and runs the after-input
// processing.
//
// Keys: the controller's input stop drops them; Up and Down move the mark
// through the shown items (Home, End, PgUp and PgDn likewise, Left and
// Right close, open or go to the parent or first child), Space opens or
// closes the marked item; Tab, and
// Up or Down at the first or last shown item, leave the field; a key of the
// element's KEYBOARD table runs its action with oItem and oTree visible (a
// number translates the key).  In a folder tree Insert makes a file (through
// the UPR_Insert hook), Ctrl+Insert a folder (named by the action or asked
// with QxEingabe), F2 renames, Delete deletes a file or an empty folder
// (confirmed by UPR_Delete or nFrage), Ctrl+Up/Down and Ctrl+G move the
// entry among its siblings; the folder's sort list in QXVYK_DIR_INFO.INI
// follows.  A table tree does the same with records (key, level, place and
// parent key written under record locks; a deleted record is blanked), a
// mask tree with sections (the text written back whole after each change).  Every tree: Alt+Insert, 655450 and 917594 add items and F2
// re-captions one from the action's rows.  oAktFocus and n_lkey note the
// key's result.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/fields/baum.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/gui/graphics.h"
#include "platform/gui/lists.h"
#include "platform/gui/queue.h"
#include "platform/lang/backref.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

namespace {

namespace key = gui::key;
constexpr long long kTab = key::kTab, kUp = key::kUp, kDown = key::kDown, kSpace = 32, kCtrlG = 7, kF2 = key::kF1 + 1;
constexpr long long kInsert = key::kIns, kDelete = key::kDel, kAltInsert = key::kAlt + key::kIns;
constexpr long long kCtrlInsert = key::kCtrl + key::kIns, kCtrlUp = key::kCtrl + key::kUp, kCtrlDown = key::kCtrl + key::kDown;
constexpr long long kAfterWithChild = 655450, kBeforeWithChild = 917594;
constexpr long long kHome = key::kHome, kEnd = key::kEnd, kPgUp = key::kPgUp, kPgDn = key::kPgDn;
constexpr long long kLeft = key::kLeft, kRight = key::kRight;
constexpr long long kTableTree = 1, kFolderTree = 2, kMaskTree = 4;

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
using ItemRef = std::shared_ptr<gui::TreeItem>;
// The pieces joined into one text.
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out.append(p);
  return out;
}
std::vector<Value> itemsOf(const Value& v) { return v.isArray() ? v.arr().items : std::vector<Value>(); }
Value evalText(const Value& t) {
  return t.isText() && !textutil::trim(t.text()).empty() ? lang::eval(t.text()) : Value();
}
std::string quote(const std::string& t) {
  std::string q("'");
  q += t;
  q += '\'';
  return q;
}
ItemRef itemOf(const Value& v) { return v.isObject() ? std::dynamic_pointer_cast<gui::TreeItem>(v.object()) : nullptr; }
Value valueOf(const ItemRef& i) { return i ? Value(std::static_pointer_cast<lang::Object>(i)) : Value(); }

class EmaskTree : public gui::TreeView {
 public:
  // The key callback runs for keyboard events; the method keyboard stays
  // without effect.
  void handleEvent(int code, const Value& mp1, const Value& mp2) override {
    if (code == gui::ev::kKeyboard) {
      fire(gui::Slot::Keyboard, mp1, mp2);
      return;
    }
    gui::TreeView::handleEvent(code, mp1, mp2);
  }
  void initMembers() {
    initProtocol(*this);
    for (const char* n : {"UPR_Insert", "UPR_Change", "UPR_Delete", "Set", "GotoMarkierung", "oLastItem", "Aktion",
                          "oRechteMausMenu", "oProjekt", "oMove", "cMacroIcon", "oAktFocus"})
      setVar(n, Value());
    setVar("nFlg", Value(0));
    setVar("aZusatzSize", Value::array({Value(0), Value(0), Value(0), Value(0)}));
    setVar("Editable", Value(true));
    setVar("aAufgeklappt", Value::newArray());
    setVar("cSet", Value(""));
    setVar("aParameter", Value::array({Value(""), Value("")}));
    setVar("aDBF", Value::newArray());
    setVar("nMaxEbene", Value(99));
    setVar("nTreeArt", Value(0));
    setVar("aTab", Value::newArray());
    setVar("cDatei", Value(""));
    setVar("nLastKey", Value(0));
    std::weak_ptr<gui::Part> weak = ref();
    setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([weak](Args& a) -> Value {
              if (auto e = weak.lock()) obj::call(e->self(), "KeyBoardSteuerung", {a[0]});
              return Value();
            })));
  }

  void createTree(Args& a) {
    setVar("oProjekt", obj::member(var("oEmask"), "oProjekt"));
    hasLines = hasButtons = alwaysShowSelection = true;
    std::weak_ptr<gui::Part> weak = ref();
    setSlot(gui::Slot::ItemMarked, Value(lang::makeBlock([weak](Args& m) -> Value {
              auto e = weak.lock();
              if (!e) return Value();
              const ItemRef item = itemOf(m[0]);
              obj::call(e->self(), "LesenSpeichern", {Value(true), m[0], item ? item->cargo : Value()});
              e->setVar("oAktFocus", m[0]);
              return Value();
            })));
    // An entry field of the form (its EINGABEFELD takes the marked item's
    // value): the focus slots make the entry mask list it among its fields,
    // so it takes the focus in its turn and the first field gets it at the
    // start, instead of being passed over as a view.
    installFocusSlots(*this);
    create(a);
  }

  // ---- loading --------------------------------------------------------------------------

  void reFresh(bool again, const std::string& zusatz) {
    const gui::PartRef focusWas = gui::GuiThread::current().focus();
    Value rows = Value::newArray();
    const Value t = evalText(var("Set"));
    Value par = var("aParameter");
    if (obj::len(par) >= 2) par.arr().items[1] = Value(zusatz);
    if (again && (!t.isText() || rtrim(t.text()) == rtrim(textOf(var("cSet"))))) return;
    const std::string s = textOf(t);
    auto after = [&](std::size_t n) { return s.substr(n); };
    if (s.rfind("TAB=", 0) == 0) {
      rows = lang::eval(after(4));
      setVar("aTab", rows);
      setVar("nTreeArt", Value(5));
    } else if (s.rfind("FILE=", 0) == 0) {
      const std::string pattern = after(5);
      const std::size_t slash = pattern.rfind('\\');
      std::error_code ec;
      const auto list = os::listDirectory(slash == std::string::npos ? std::string(".\\") : pattern.substr(0, slash + 1),
                                          slash == std::string::npos ? pattern : pattern.substr(slash + 1), false, ec);
      for (const os::DirEntry& d : list)
        if (d.attributes.find('H') == std::string::npos) rows.arr().items.emplace_back(d.name);
      setVar("nTreeArt", Value(3));
    } else if (s.rfind("DIR=", 0) == 0) {
      const Value x = lang::eval(after(4));
      setVar("nTreeArt", Value(2));
      std::string folder;
      if (x.isText()) {
        par.arr().items[0] = Value("*.*");
        folder = x.text();
      } else if (obj::len(x) >= 3) {
        par.arr().items[0] = obj::at(x, 2);
        par.arr().items[1] = Value(zusatz + textOf(obj::at(x, 3)));
        folder = textOf(obj::at(x, 1));
      } else if (obj::len(x) == 2) {
        par.arr().items[0] = obj::at(x, 2);
        folder = textOf(obj::at(x, 1));
      }
      if (x.isText() || obj::len(x) >= 2) {
        double size = 0;
        rows = loadDir(folder, 0, size);
      }
    } else if (s.rfind("MSK=", 0) == 0 || s.rfind("INI=", 0) == 0) {
      if (s.size() > 4 && s[4] == '{') {
        const Value x = lang::eval(after(4));
        rows = loadMsk(obj::at(x, 1), obj::len(x) > 1 ? obj::at(x, 2) : Value(), false);
      } else {
        rows = loadMsk(Value(after(4)), Value(), s[0] == 'I');
      }
      setVar("nTreeArt", Value(kMaskTree));
    } else if (s.rfind("DBF=", 0) == 0) {
      const Value def = lang::eval(after(4));
      setVar("aDBF", def);
      if (obj::at(def, 1).isArray()) setVar("nMaxEbene", Value(static_cast<long long>(obj::len(def))));
      setVar("nTreeArt", Value(kTableTree));
      long long focusRecno = 0;
      if (marked()) {
        aufgeklappteErmitteln();
        const ItemRef last = itemOf(var("oAktFocus"));
        if (std::dynamic_pointer_cast<gui::TreeView>(focusWas) && last) focusRecno = numberOf(obj::at(itemValue(last), 2));
      }
      rows = loadDbf(1, "", focusRecno);
    } else {
      return;
    }
    const ItemRef root = rootItem();
    if (!root->children().empty()) {
      hide();
      const Value keep = var("UPR_NachEingabe");
      setVar("UPR_NachEingabe", Value());
      for (const ItemRef& c : root->children()) root->delItem(c.get());
      const Value status = obj::member(var("oEmask"), "nStatus");
      if (!(status.isNumber() && status.asInt() >= 5)) gui::GuiThread::current().clearKeyboard();
      setVar("UPR_NachEingabe", keep);
      setVar("GotoMarkierung", Value());
      setVar("oLastItem", Value());
      show();
    }
    if (rows.isArray())
      for (const Value& row : std::vector<Value>(rows.arr().items)) load(row, nullptr, 1);
    const ItemRef go = itemOf(var("GotoMarkierung"));
    if (go) {
      markItem(go);
      if (std::dynamic_pointer_cast<gui::TreeView>(focusWas)) gui::GuiThread::current().setFocus(ref());
    } else if (!root->children().empty()) {
      const ItemRef first = root->children().front();
      markItem(first);
      setVar("GotoMarkierung", valueOf(first));
    } else if (!textOf(var("cMacro")).empty()) {
      storeBound(textOf(var("cMacro")), Value(""));
    }
    const Value open = var("aAufgeklappt");
    if (open.isArray())
      for (const Value& i : std::vector<Value>(open.arr().items))
        if (ItemRef it = itemOf(i)) it->expand(true);
    setVar("aAufgeklappt", Value::newArray());
    setVar("cSet", t);
  }

  // ---- the folder source ------------------------------------------------------------------

  // The row list of a folder at a level (0 the tree's own folder); `size`
  // gets the summed size of the entries kept, over the whole subtree.
  Value loadDir(const std::string& dir, long long level, double& size) {
    const Value par = var("aParameter");
    const Value wild = obj::at(par, 1);
    std::string para = textOf(obj::at(par, 2));
    auto has = [&](const char* sw) { return para.find(sw) != std::string::npos; };
    const bool exclude = has("/EX<"), sub = has("/S");
    const bool filter = !wild.isText() || wild.text().rfind("*.*", 0) != 0;
    const bool hidden = has("/H");
    if (level == 0) rootItem()->cargo = Value::array({Value(), Value(dir), Value()});
    auto list = [&](const std::string& mask, bool dirs) {
      std::error_code ec;
      std::vector<os::DirEntry> out;
      for (os::DirEntry& d : os::listDirectory(dir + "\\", mask, dirs, ec))
        if (hidden || d.attributes.find('H') == std::string::npos) out.push_back(std::move(d));
      return out;
    };
    std::vector<os::DirEntry> entries = list(wild.isText() ? wild.text() : std::string("*.*"), sub);
    if (sub && (filter || has("DISP=1"))) {
      std::vector<os::DirEntry> all = list("*.*", true);
      for (os::DirEntry& d : all)
        if (!d.isDirectory()) d.name = ".";
      for (os::DirEntry& d : entries)
        if (!d.isDirectory()) all.push_back(d);
      entries = std::move(all);
    }
    const Value info = INIRead(dir + "\\QXVYK_DIR_INFO.INI");
    const Value order = INIFindArray(info, Value("DIR"), "SORTIERUNG");
    const Value open = INIFindArray(info, Value("DIR"), "AUFGEKLAPPT");
    if (obj::len(order) > 1) {
      std::vector<os::DirEntry> sorted;
      std::vector<bool> taken(entries.size(), false);
      for (const Value& caption : order.arr().items)
        for (std::size_t i = 0; i < entries.size(); ++i)
          if (!taken[i] && os::cp1252ToCp850(entries[i].name) == textOf(caption)) {
            taken[i] = true;
            sorted.push_back(entries[i]);
            break;
          }
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (!taken[i]) sorted.push_back(entries[i]);
      entries = std::move(sorted);
    }
    Value rows = Value::newArray();
    const long long limit = var("nMaxEbene").isNumber() ? var("nMaxEbene").asInt() : 99;
    for (const os::DirEntry& e : entries) {
      if (e.name == "." || e.name == ".." || textutil::upperAscii(e.name) == "QXVYK_DIR_INFO.INI") continue;
      if (exclude && textutil::upperAscii(para).find(cat({"/EX<", textutil::upperAscii(e.name), ">"})) != std::string::npos)
        continue;
      if (sub && e.isDirectory()) {
        double subSize = 0;
        const Value inner = loadDir(dir + "\\" + e.name, level + 1, subSize);
        size += subSize;
        for (const Value& n : itemsOf(open))
          if (textOf(n) == e.name) para += " /AUF<" + e.name + ">";
        const std::string text = dirDisplay(e, subSize, para, dir);
        if (level >= limit) {
          rows.arr().items.push_back(Value::array(
              {Value(text), Value::array({Value(cat({"max. Ebene ", std::to_string(limit), " erreicht !"}))})}));
        } else if (obj::len(inner) == 0) {
          if (!filter || e.size > 0 || has("DISP=4"))
            rows.arr().items.push_back(Value::array({Value(text), Value::array({Value("   ")})}));
        } else {
          Value row = Value::array({Value(text)});
          for (const Value& r : inner.arr().items) row.arr().items.push_back(r.isArray() ? r : Value::array({r}));
          rows.arr().items.push_back(row);
        }
      } else {
        if (wild.isArray()) {
          bool fits = false;
          const std::string upperName = textutil::upperAscii(e.name);
          for (const Value& end : wild.arr().items) {
            const std::string u = textutil::upperAscii(textOf(end));
            fits = fits || (u == "." ? e.name.find('.') == std::string::npos
                                     : upperName.size() >= u.size() &&
                                           upperName.compare(upperName.size() - u.size(), u.size(), u) == 0);
          }
          if (!fits) continue;
        }
        if (!has("DISP=2")) rows.arr().items.emplace_back(dirDisplay(e, static_cast<double>(e.size), para, dir));
      }
      size += static_cast<double>(e.size);
    }
    return rows;
  }

  // The row text of a folder entry (LoadDirDisplay).
  std::string dirDisplay(const os::DirEntry& e, double size, const std::string& para, const std::string& dir) {
    auto has = [&](const char* sw) { return para.find(sw) != std::string::npos; };
    std::string t;
    if (has("DISP=3")) t = dir + "\\";
    t += os::cp1252ToCp850(e.name);
    if (has("DISP=SIZEMB")) t += cat({" (", lang::numberToText(lang::numberValue(size / 1000000, 1), 12, 1), " Mb)"});
    else if (has("DISP=SIZEKB")) t += cat({" (", lang::numberToText(lang::numberValue(size / 1000, 1), 12, 1), " Kb)"});
    else if (has("DISP=SIZE")) t += cat({" (", lang::numberToText(lang::numberValue(size, 0), 12, 0), ")"});
    if (!has("RET=1")) t += cat({"->\"", dir, "\\", e.name, "\""});
    const std::string go = cat({"/GO<", textutil::upperAscii(cat({dir, "\\", e.name})), ">"});
    if (textOf(obj::at(var("aParameter"), 2)).find(go) != std::string::npos) t = "*" + t;
    if (para.find("/AUF<" + e.name + ">") != std::string::npos) t = "*Aufgeklappt*" + t;
    return t;
  }

  void load(const Value& row, const ItemRef& parent, long long level) {
    const ItemRef item = addWahl(parent, row, level);
    if (!row.isArray()) return;
    const auto& items = row.arr().items;
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (items[i].isArray()) load(items[i], item, level + 1);
      else if (items[i].isText()) addWahl(item, items[i], level);
    }
  }

  ItemRef addWahl(const ItemRef& at, const Value& row, long long mode) {
    std::string t = textOf(row.isArray() ? obj::at(row, 1) : row);
    Value image(0);
    std::string expr;
    Value value;
    bool hasExpr = false;
    if (const std::size_t p = t.find("->"); p != std::string::npos) {
      expr = t.substr(p + 2);
      hasExpr = true;
      const Value v = evalText(Value(expr));
      value = v;
      if (obj::len(v) >= 5 && obj::at(v, 5).isNumber()) image = obj::at(v, 5);
      t = t.substr(0, p);
    }
    bool expand = false, mark = false;
    if (t.rfind("*Aufgeklappt*", 0) == 0) {
      t = t.substr(13);
      expand = true;
    }
    if (!t.empty() && t[0] == '*') {
      t = t.substr(1);
      mark = true;
    }
    if (!hasExpr) expr = quote(t);
    ItemRef result;
    const ItemRef root = rootItem();
    auto positionIn = [](const ItemRef& parent, const ItemRef& child) {
      const auto kids = parent->children();
      for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == child) return static_cast<int>(i) + 1;
      return 0;
    };
    if (mode == 1 || (mode >= 2 && !at)) {
      result = root->addItem(Value(t));
    } else if (mode >= 2) {
      result = at->addItem(Value(t));
    } else if (mode == -1 || mode == -2) {
      const ItemRef parent = at ? at->parentItem() : nullptr;
      if (!parent) {
        result = root->addItem(Value(t));
      } else {
        const int pos = positionIn(parent, at);
        result = parent->addItem(Value(t), mode == -1 ? pos + 1 : pos);
      }
    } else if (mode == -3 && at) {
      const Value old = itemValue(at);
      if (old.isNil() || (old.isText() && textutil::trim(old.text()).empty())) {
        at->caption = Value(t);
        result = at;
        at->addItem(Value("   "), 1);
      } else {
        result = at->addItem(Value(t), 1);
      }
    } else if (mode == -4 && at) {
      at->caption = Value(t);
      at->image = image;
      at->markedImage = image;
      result = at;
    } else if (mode == -5 && at) {
      result = at->addItem(Value(t), 1);
    } else {
      result = root->addItem(Value(t));
    }
    if (mode >= 1) result->image = result->markedImage = image;
    // A folder tree keeps the path itself (any character of a name is safe);
    // the other trees keep the value expression.
    if (folderTree()) result->cargo = Value::array({Value(quote(rtrim(t))), hasExpr ? value : Value(t), Value()});
    else result->cargo = Value::array({Value(quote(rtrim(t))), Value(expr), Value()});
    if (expand) var("aAufgeklappt").arr().items.push_back(valueOf(result));
    if (mark) setVar("GotoMarkierung", valueOf(result));
    return result;
  }

  // ---- the value ------------------------------------------------------------------------

  bool folderTree() { return var("nTreeArt").isNumber() && var("nTreeArt").asInt() == kFolderTree; }
  // The value an item stands for: a folder tree's path as kept, else the
  // value of the item's expression.
  Value itemValue(const ItemRef& i) {
    if (!i || !i->cargo.isArray()) return Value();
    return folderTree() ? obj::at(i->cargo, 2) : evalText(obj::at(i->cargo, 2));
  }

  void lesenSpeichern(bool store, const Value& item, Value cargo) {
    if (!var("oMove").isNil()) {
      setVar("oMove", Value());
      return;
    }
    if (!cargo.isArray()) cargo = Value::array({Value(""), Value("")});
    if (!store) return;
    const Value last = var("oLastItem");
    if (item.isNil() || !(last.isObject() && item.isObject() && last.object() == item.object())) {
      setVar("oLastItem", item);
      const Value v = folderTree() ? obj::at(cargo, 2) : boundValue(textOf(obj::at(cargo, 2)));
      storeBound(textOf(var("cMacro")), v);
      lang::PrivateScope scope;
      lang::declarePrivate("nStatus", Value(NachEingabe_Feld(self(), Value(), true, item)));
    }
    // Only the colours the section gives (a missing one is no mask fault).
    if (!textutil::trim(textOf(var("cMacroFarbe"))).empty())
      if (const Value bg = maskColour(evalText(var("cMacroFarbe"))); !bg.isNil()) setColorBG(bg);
    if (!textutil::trim(textOf(var("cMacroFarbeSchrift"))).empty())
      if (const Value fg = maskColour(evalText(var("cMacroFarbeSchrift"))); !fg.isNil()) setColorFG(fg);
    setVar("LetzterWert", Value());
  }

  // ---- keys -----------------------------------------------------------------------------

  // The items shown, in display order (children of expanded items only).
  std::vector<ItemRef> shown() {
    std::vector<ItemRef> out;
    std::function<void(const ItemRef&)> walk = [&](const ItemRef& i) {
      for (const ItemRef& c : i->children()) {
        out.push_back(c);
        if (c->expanded()) walk(c);
      }
    };
    walk(rootItem());
    return out;
  }

  // The rows a page of the view holds (at least one).
  long long pageRows() {
    int w = 0, h = 0;
    clientSize(w, h);
    const int line = gui::fontMetrics(effectiveFont()).height;
    return std::max<long long>(1, line > 0 ? h / line : 1);
  }

  // The view's own cursor keys on the marked item: Up and Down move the
  // mark through the shown items, Home and End to the first and last, PgUp
  // and PgDn by a page less one row; Left closes an open item or goes to
  // its parent, Right opens a closed item with children or goes to its
  // first child.
  void viewKey(long long key, const ItemRef& at) {
    if (key == kLeft) {
      if (at->expanded() && !at->children().empty()) at->expand(false);
      else if (const ItemRef p = at->parentItem(); p && p != rootItem()) markItem(p);
      return;
    }
    if (key == kRight) {
      const auto kids = at->children();
      if (kids.empty()) return;
      if (!at->expanded()) at->expand(true);
      else markItem(kids.front());
      return;
    }
    if (key != kUp && key != kDown && key != kHome && key != kEnd && key != kPgUp && key != kPgDn) return;
    const auto list = shown();
    const auto it = std::find(list.begin(), list.end(), at);
    if (it == list.end()) return;
    const long long n = static_cast<long long>(list.size()), here = it - list.begin();
    const long long step = std::max<long long>(1, pageRows() - 1);
    long long to = here;
    if (key == kUp) to = here - 1;
    else if (key == kDown) to = here + 1;
    else if (key == kHome) to = 0;
    else if (key == kEnd) to = n - 1;
    else if (key == kPgUp) to = std::max<long long>(0, here - step);
    else to = std::min(n - 1, here + step);
    if (to >= 0 && to < n && to != here) markItem(list[static_cast<std::size_t>(to)]);
  }

  // The key of the element: the view's own cursor keys, leaving the field,
  // the KEYBOARD entry, then the command the key means for the tree's kind.
  void keyBoardSteuerung(long long key) {
    setVar("nLastKey", Value(key));
    const ItemRef before = marked();
    lang::PrivateScope scope;
    lang::declarePrivate("oItem", valueOf(before));
    lang::declarePrivate("oTree", self());
    const Value ctl = var("oEmask");
    if (obj::member(ctl, "okStopEingabe").isTrue()) return;
    if (before) viewKey(key, before);
    if (key == kTab || ((key == kUp || key == kDown) && marked() == before)) {
      obj::call(ctl, "GoEdit", {self(), Value(key)});
      return;
    }
    Value action;
    const Value table = var("aKeyboard");
    for (std::size_t i = 1; i <= obj::len(table); ++i) {
      const Value row = obj::at(table, i);
      if (!obj::at(row, 1).isNumber() || obj::at(row, 1).asInt() != key) continue;
      // In a table tree the action runs with the marked item's record current.
      if (before && numberOf(var("nTreeArt")) == kTableTree) gotoRecDbf(false, before);
      if (obj::at(row, 2).isNumber()) key = obj::at(row, 2).asInt();
      else action = evalText(obj::at(row, 2));
      break;
    }
    ItemRef item = before;
    if (!command(key, action, item)) return;
    setVar("oAktFocus", valueOf(item));
    lang::setVariable("n_lkey", lang::callFunction("AlteFunktionsTasten", {Value(key)}));
  }

  // Carries out the command of a key on the marked item; `item` becomes the
  // item the command gives.  False for a refused command (nothing more is
  // noted for the key).
  bool command(long long key, const Value& action, ItemRef& item) {
    const bool folder = folderTree();
    const bool maskTree = numberOf(var("nTreeArt")) == kMaskTree, tableTree = numberOf(var("nTreeArt")) == kTableTree;
    auto mark = [&] {
      if (item) markItem(item);
    };
    auto actionRow = [&](std::size_t n) { return obj::len(action) >= n ? obj::at(action, n) : Value(); };
    if (!item && key != kInsert && key != kCtrlInsert) return true;
    if (key == kSpace) {
      item->expand(!item->expanded());
    } else if (folder && key == kInsert) {
      item = appendDir(item, "", false);
      mark();
    } else if (folder && key == kCtrlInsert) {
      std::string name = action.isText() ? action.text()
                                         : textOf(lang::callFunction("QxEingabe", {Value("  "), Value("Verzeichnis"),
                                                                                    Value(100), Value(0), Value(50)}));
      name = os::cp850ToCp1252(textutil::trim(name));
      const ItemRef made = appendDir(item, name, true);
      // A folder made gets the blank child that stands for its contents.
      if (made && made != item) addWahl(made, Value("   "), -3);
      item = made;
      mark();
    } else if (folder && key == kDelete) {
      deleteDir(item);
      item = marked();
    } else if (folder && key == kF2) {
      if (textutil::trim(textOf(item->caption)).empty()) {
        QxMsgBox("Umbenennen nicht M\x94glich ! Neuanlage w\x84hlen !");
        return false;
      }
      item = renameDir(item, action);
      mark();
    } else if ((folder || tableTree || maskTree) && (key == kCtrlUp || key == kCtrlDown || key == kCtrlG)) {
      // Moving among the siblings, for every kind that stores its order.
      item = move(item, key == kCtrlG ? textutil::trim(textOf(askPosition(action))) : key == kCtrlUp ? "-1" : "+1");
      mark();
    } else if (tableTree && (key == kInsert || key == kCtrlInsert)) {
      item = appendDbf(item, key == kInsert ? -1 : -5, Value());
      mark();
    } else if (tableTree && key == kDelete) {
      deleteDbf(item);
      item = marked();
    } else if (tableTree && key == kF2) {
      item = gotoRecDbf(true, item);
      mark();
    } else if (maskTree && (key == kInsert || key == kCtrlInsert)) {
      const ItemRef made = appendMsk(item, "", key == kCtrlInsert);
      if (made && made != item) {
        item = made;
        mark();
      }
    } else if (maskTree && key == kDelete) {
      deleteMsk(item);
      item = marked();
    } else if (maskTree && key == kF2) {
      item = renameMsk(item, action);
      mark();
    } else if (key == kAltInsert) {
      if (!actionRow(2).isNil()) {
        item = addWahl(item, actionRow(2), -2);
        mark();
      }
    } else if (key == kAfterWithChild || key == kBeforeWithChild) {
      if (!actionRow(2).isNil()) {
        item = addWahl(item, actionRow(2), key == kAfterWithChild ? -1 : -2);
        addWahl(item, obj::len(action) > 2 ? actionRow(3) : Value("   "), -3);
        mark();
      }
    } else if (key == kF2 && !folder) {
      if (!actionRow(2).isNil()) {
        item = addWahl(item, actionRow(2), -4);
        mark();
      }
    }
    return true;
  }

  // ---- the table source ------------------------------------------------------------------------
  // aDBF: one definition {-, alias, key, position field, parent-key field,
  // order, caption, designation field, level field} for a table whose
  // records carry their level, or an array of such definitions, one per
  // level.  Every item's value is its record array {level, record number,
  // key, alias, image}.

  static Value db(const char* f, std::initializer_list<Value> a = {}) { return lang::callFunction(f, a); }
  static Value field(const Value& name) { return db("FIELDGET", {db("FIELDPOS", {name})}); }
  static void put(const Value& name, const Value& v) { db("FIELDPUT", {db("FIELDPOS", {name}), v}); }
  static std::string zeros(long long n, std::size_t width) {
    std::string t = std::to_string(n);
    return t.size() >= width ? t.substr(t.size() - width) : std::string(width - t.size(), '0') + t;
  }
  bool perLevel() { return obj::at(var("aDBF"), 1).isArray(); }
  Value levelDef(long long level) { return perLevel() ? obj::at(var("aDBF"), static_cast<std::size_t>(level)) : var("aDBF"); }
  // Selects the level's work area in its order.
  static void selectLevel(const Value& def) {
    db("DBSELECTAREA", {obj::at(def, 2)});
    db("ORDSETFOCUS", {obj::at(def, 6)});
  }
  static long long numberOf(const Value& v) { return v.isNumber() ? v.asInt() : 0; }
  Value iconOf() {
    const Value icon = var("cMacroIcon");
    return icon.isText() && !textutil::trim(icon.text()).empty() ? lang::eval(icon.text()) : Value();
  }

  // The rows of one level below the parent key `such`; `focusRecno` is
  // marked, records shown expanded before stay so.
  Value loadDbf(long long level, std::string such, long long focusRecno) {
    std::vector<long long> open;
    for (const Value& i : itemsOf(var("aAufgeklappt")))
      if (const ItemRef it = itemOf(i)) open.push_back(numberOf(obj::at(itemValue(it), 2)));
    const Value def = levelDef(level);
    if (!def.isArray()) return Value::newArray();
    std::string childKey, filter;
    db("DBSELECTAREA", {obj::at(def, 2)});
    if (perLevel()) {
      childKey = textOf(obj::at(def, 3));
      filter = textOf(obj::at(def, 5));
    } else {
      const std::size_t w = textOf(field(obj::at(def, 9))).size();
      childKey = Variable2Text(Value(zeros(level + 1, w))) + "+" + textOf(obj::at(def, 3));
      if (textutil::trim(such).empty()) such = zeros(1, w);
      filter = textOf(obj::at(def, 9)) + "+" + textOf(obj::at(def, 5));
    }
    selectLevel(def);
    if (textutil::trim(such).empty()) db("DBGOTOP");
    else db("DBSEEK", {Value(such)});
    const long long limit = numberOf(var("nMaxEbene"));
    Value rows = Value::newArray();
    while (!db("EOF").isTrue()) {
      if (!filter.empty() && textOf(lang::eval(filter)).substr(0, such.size()) != such) break;
      const long long rec = numberOf(db("RECNO"));
      Value kids;
      if (level < limit) {
        const std::string key = textOf(lang::eval(childKey));
        kids = loadDbf(level + 1, key, focusRecno);
        selectLevel(def);
        db("DBGOTO", {Value(rec)});
      }
      const std::string caption = rtrim(textOf(lang::eval(textOf(obj::at(def, 7)))));
      const Value record =
          Value::array({Value(level), Value(rec), lang::eval(textOf(obj::at(def, 3))), obj::at(def, 2), iconOf()});
      std::string text = caption + " ->" + Array2Text(record);
      if (rec == focusRecno) text = "*" + text;
      if (std::find(open.begin(), open.end(), rec) != open.end()) text = "*Aufgeklappt*" + text;
      if (obj::len(kids) == 0) {
        if (!caption.empty()) rows.arr().items.emplace_back(text);
      } else {
        lang::PrivateScope scope;
        lang::declarePrivate("aRet2", Value::array({Value(text)}));
        Value wrapped = lang::getVariable("aRet2");
        for (const Value& k : kids.arr().items) wrapSubRow(wrapped, k);
        rows.arr().items.push_back(wrapped);
      }
      db("DBSKIP", {Value(1)});
    }
    return rows;
  }

  // A new record with its item after the item (-1) or as its first child
  // (-5); the designation comes from a drop, the insert hook or the input
  // box.  The new item, or the item when nothing was added.
  ItemRef appendDbf(const ItemRef& item, long long mode, const Value& drop) {
    long long level = item ? numberOf(obj::at(itemValue(item), 1)) : 1;
    if (level < 1) level = 1;
    if (mode == -5 && ++level > numberOf(var("nMaxEbene"))) return item;
    const Value def = levelDef(level);
    if (!def.isArray()) return item;
    lang::PrivateScope scope;
    lang::declarePrivate("nTreeEbene", Value(level));
    lang::declarePrivate("cDragDropDatei", Value());
    selectLevel(def);
    if (!db("satzadd").isTrue()) return item;
    const long long rec = numberOf(db("RECNO"));
    // Branch, milliseconds of the day (8 digits), then as many last digits
    // of the record number as the key field has room for.
    const Value keyField = obj::at(def, 3), desig = obj::at(def, 8);
    const std::size_t w = textOf(field(keyField)).size();
    const std::string branch = db("SELECT", {Value("SYSDAT")}).asDouble() > 0 ? rtrim(textOf(lang::eval("SYSDAT->FIL_NR"))) : "";
    db("DBSELECTAREA", {obj::at(def, 2)});
    // The key identifies the record for its children, so it must be new in
    // the table: a short key field holds too few record-number digits, and
    // the time of day repeats (another day, a clock standing still), so the
    // time part counts on while another record holds the key.
    const long long now = static_cast<long long>(db("SECONDS").asDouble() * 1000);
    std::string key;
    for (long long step = 0; step < 1000; ++step) {
      key = branch + zeros((now + step) % 100000000, 8);
      if (w > 9) key += zeros(rec, 10).substr(10 - std::min<std::size_t>(w - 9, 10));
      if (!keyTaken(keyField, key, rec)) break;
    }
    db("DBGOTO", {Value(rec)});
    put(keyField, Value(key));
    put(obj::at(def, 9), Value(zeros(level, textOf(field(obj::at(def, 9))).size())));
    Value hookResult;
    const Value hook = var("UPR_Insert");
    if (drop.isArray()) {
      lang::setVariable("cDragDropDatei", obj::at(drop, 1));
      put(desig, Value(DOS2OEM(textOf(obj::at(drop, 1)))));
      if (!lang::callFunction("PROJEKT_keyboard", {obj::at(drop, 2)}).isTrue()) {
        db("DBSELECTAREA", {obj::at(def, 2)});
        put(desig, Value(""));
      }
    } else if (hook.isText() && !textutil::trim(hook.text()).empty()) {
      hookResult = lang::callFunction("PROJEKT_keyboard", {hook});
    } else {
      const Value v = lang::callFunction("QxEingabe", {field(desig), Value("Bezeichnung")});
      db("DBSELECTAREA", {obj::at(def, 2)});
      put(desig, v);
    }
    db("DBSELECTAREA", {obj::at(def, 2)});
    db("DBGOTO", {Value(rec)});
    const std::string name = textOf(field(desig));
    if (textutil::trim(name).empty() || (hookResult.isNumber() && hookResult.asInt() == -1)) {
      db("delsatz");
      db("DBUNLOCK");
      return item;
    }
    db("DBUNLOCK");
    const Value record =
        Value::array({Value(level), Value(rec), lang::eval(textOf(keyField)), obj::at(def, 2), Value()});
    const ItemRef made = addWahl(item, Value(name + " ->" + Array2Text(record)), mode == -5 ? -5 : -1);
    sortDbf(made);
    return made;
  }

  // Does another record of the selected table hold the key (compared as
  // the field keeps it, padded to its width)?
  static bool keyTaken(const Value& keyField, const std::string& key, long long self) {
    const long long n = numberOf(db("LASTREC"));
    const long long pos = numberOf(db("FIELDPOS", {keyField}));
    if (pos <= 0) return false;
    for (long long i = 1; i <= n; ++i) {
      if (i == self) continue;
      db("DBGOTO", {Value(i)});
      if (rtrim(textOf(db("FIELDGET", {Value(pos)}))) == rtrim(key)) return true;
    }
    return false;
  }

  // Writes the places of the item's siblings into their position fields
  // (and the parent's key into an empty parent-key field).
  void sortDbf(const ItemRef& item) {
    const ItemRef parent = parentOrRoot(item);
    const auto kids = parent->children();
    if (kids.empty()) return;
    const long long level = numberOf(obj::at(itemValue(kids.front()), 1));
    const Value parentKey = level > 1 ? obj::at(itemValue(parent), 3) : Value("");
    const Value def = levelDef(level);
    if (!def.isArray()) return;
    const Value pos = obj::at(def, 4), upper = obj::at(def, 5);
    db("DBSELECTAREA", {obj::at(def, 2)});
    std::size_t digits = textOf(field(pos)).size();
    if (digits == 5) digits = 4;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const Value r = itemValue(kids[i]);
      db("DBSELECTAREA", {obj::at(def, 2)});
      db("DBGOTO", {obj::at(r, 2)});
      if (db("EOF").isTrue()) continue;
      const long long place = static_cast<long long>(i) + 1;
      if (static_cast<long long>(lang::callFunction("VAL", {field(pos)}).asDouble()) == place) continue;
      const Value key = lang::eval(textOf(obj::at(def, 3)));
      if (!(key.isText() && obj::at(r, 3).isText() && key.text() == obj::at(r, 3).text()) &&
          !(key.isNumber() && obj::at(r, 3).isNumber() && key.asDouble() == obj::at(r, 3).asDouble()))
        continue;
      if (!db("satzlock").isTrue()) continue;
      put(pos, Value(zeros(place, digits)));
      if (level > 1 && textutil::trim(textOf(field(upper))).empty()) put(upper, parentKey);
      db("DBUNLOCK");
    }
  }

  // Puts the item's record current; with `rename` the designation is asked
  // (or the change hook runs) and becomes the caption.
  ItemRef gotoRecDbf(bool rename, const ItemRef& item) {
    const Value r = itemValue(item);
    const Value def = levelDef(numberOf(obj::at(r, 1)));
    if (!def.isArray()) return item;
    selectLevel(def);
    db("DBGOTO", {obj::at(r, 2)});
    if (!rename || db("EOF").isTrue()) return item;
    const Value desig = obj::at(def, 8);
    if (!db("satzlock").isTrue()) return item;
    const Value hook = var("UPR_Change");
    if (hook.isText() && !textutil::trim(hook.text()).empty()) {
      lang::callFunction("PROJEKT_keyboard", {hook});
    } else {
      const Value v = lang::callFunction("QxEingabe", {field(desig), Value("Neue Bezeichnung")});
      db("DBSELECTAREA", {obj::at(def, 2)});
      put(desig, v);
    }
    db("DBSELECTAREA", {obj::at(def, 2)});
    db("DBUNLOCK");
    item->caption = field(desig);
    if (const Value icon = iconOf(); !var("cMacroIcon").isNil()) item->image = item->markedImage = icon;
    return item;
  }

  // Blanks the item's record after confirmation and removes the item; an
  // item with children is refused.
  bool deleteDbf(const ItemRef& item) {
    if (!item->children().empty()) {
      QxMsgBox("L\x94schen nicht M\x94glich ! Zuerst Unterpunke l\x94schen");
      return false;
    }
    const Value r = itemValue(item);
    const Value def = levelDef(numberOf(obj::at(r, 1)));
    if (!def.isArray()) return false;
    db("DBSELECTAREA", {obj::at(def, 2)});
    db("DBGOTO", {obj::at(r, 2)});
    if (db("EOF").isTrue()) return false;
    {
      lang::PrivateScope scope;
      if (!confirmDelete(true)) return false;
    }
    db("DBSELECTAREA", {obj::at(def, 2)});
    db("DBGOTO", {obj::at(r, 2)});
    if (!db("satzlock").isTrue()) return false;
    db("delsatz");
    db("DBUNLOCK");
    const ItemRef parent = parentOrRoot(item);
    const auto kids = parent->children();
    const auto pos = std::find(kids.begin(), kids.end(), item) - kids.begin();
    parent->delItem(item.get());
    if (kids.size() == 1) {
      if (parent != rootItem()) markItem(parent);
    } else {
      markItem(pos == 0 ? kids[1] : kids[static_cast<std::size_t>(pos) - 1]);
    }
    return true;
  }

  // The expanded items, for the reload to keep them open.
  void aufgeklappteErmitteln() {
    Value open = var("aAufgeklappt");
    if (!open.isArray()) {
      open = Value::newArray();
      setVar("aAufgeklappt", open);
    }
    std::function<void(const ItemRef&)> walk = [&](const ItemRef& i) {
      for (const ItemRef& c : i->children()) {
        if (c->expanded()) open.arr().items.push_back(valueOf(c));
        walk(c);
      }
    };
    walk(rootItem());
  }

  // ---- the mask and INI source ----------------------------------------------------------------

  static std::string sectionName(const Value& section) { return textOf(obj::at(section, 1)); }
  // Index (from 0) of the section whose name in capitals is `name`, or npos.
  static std::size_t findSection(const Value& tab, const std::string& name, bool exact = false) {
    const std::string want = exact ? name : textutil::upperAscii(name);
    for (std::size_t i = 0; i < obj::len(tab); ++i) {
      const std::string n = sectionName(obj::at(tab, i + 1));
      if ((exact ? n : textutil::upperAscii(n)) == want) return i;
    }
    return std::string::npos;
  }
  static std::string sectionKey(const Value& tab, std::size_t i, const char* key) {
    return textOf(INIFind(tab, Value(static_cast<double>(i + 1)), key));
  }

  // Reads the sections (a file or INI text, the INI table's text of that
  // name, or an INI array as it is) and gives the rows of the top sections.
  Value loadMsk(const Value& source, const Value& open, bool fromTable) {
    Value tab;
    if (source.isArray()) {
      tab = source;
    } else {
      tab = fromTable ? lang::callFunction("INIReadDBF", {Value(textOf(source))}) : INIRead(textOf(source));
      setVar("cDatei", Value(textOf(source)));
    }
    if (!tab.isArray()) tab = Value::newArray();
    setVar("aTab", tab);
    bool all = false;
    if (obj::len(tab) > 0) all = textOf(INIFind(tab, Value("TREE_PARAMETER"), "ALLE-AUFKLAPPEN")).rfind('J', 0) == 0;
    Value rows = Value::newArray();
    for (std::size_t i = 0; i < obj::len(tab);) {
      const std::string n = sectionName(obj::at(tab, i + 1));
      if (n.rfind("TREE_PARAMETER", 0) == 0 || n.find('-') != std::string::npos) {
        ++i;
        continue;
      }
      const Value row = loadPosMsk(tab, i, textOf(open), all);
      if (obj::len(row) > 0) rows.arr().items.push_back(row);
    }
    return rows;
  }

  // The row of the section at `i` with the rows of the child sections that
  // follow it; `i` is left on the first section after them.
  Value loadPosMsk(const Value& tab, std::size_t& i, const std::string& open, bool all) {
    const std::string rubrik = sectionName(obj::at(tab, i + 1));
    Value out = Value::newArray();
    while (i < obj::len(tab)) {
      const std::string n = sectionName(obj::at(tab, i + 1));
      if (n.size() > rubrik.size() && n.compare(0, rubrik.size() + 1, rubrik + "-") == 0) {
        const Value row = loadPosMsk(tab, i, open, all);
        if (obj::len(row) > 0) out.arr().items.push_back(row);
        continue;
      }
      if (n != rubrik) break;
      std::string caption = sectionKey(tab, i, "TREE-CAPTION") + sectionKey(tab, i, "TREE-CAPTION-ADD");
      if (caption.empty()) caption = n.substr(n.rfind('-') == std::string::npos ? 0 : n.rfind('-') + 1);
      std::string row;
      if ((!open.empty() && n.find(open) != std::string::npos) ||
          textutil::upperAscii(sectionKey(tab, i, "TREE-AUFGEKLAPPT")).rfind('J', 0) == 0 || all)
        row = "*Aufgeklappt*";
      if (sectionKey(tab, i, "TREE-STARTPOS").rfind('J', 0) == 0) row += "*";
      // The section name enters the value expression as a literal.
      out.arr().items.emplace_back(cat({row, caption, " ->", Variable2Text(Value(n))}));
      ++i;
    }
    return out;
  }

  // The captions of the item (nil: the root) and of every item below it
  // anew from TREE-CAPTION and TREE-CAPTION-ADD of their sections; the root
  // and items without an array cargo keep theirs.
  void refreshMskCaption(const ItemRef& item) {
    const ItemRef at = item ? item : rootItem();
    if (at != rootItem() && at->cargo.isArray()) {
      const Value tab = var("aTab");
      const std::size_t i = findSection(tab, itemSection(at));
      at->caption = Value(i == std::string::npos
                              ? std::string()
                              : sectionKey(tab, i, "TREE-CAPTION") + sectionKey(tab, i, "TREE-CAPTION-ADD"));
    }
    for (const ItemRef& c : at->children()) refreshMskCaption(c);
  }

  // The section name an item stands for ("<NEU>" before it is written).
  std::string itemSection(const ItemRef& i) { return textOf(boundValue(textOf(obj::at(i->cargo, 2)))); }

  // A new item after the item, or as its child (node); its caption comes
  // from the insert hook when there is one.  The tree is written.
  ItemRef appendMsk(const ItemRef& item, std::string name, bool node) {
    const ItemRef parent = parentOrRoot(item);
    {
      lang::PrivateScope scope;
      lang::declarePrivate("oTree", self());
      lang::declarePrivate("nAddArt", Value(-1));
      const Value hook = var("UPR_Insert");
      const bool hasHook = hook.isText() && !textutil::trim(hook.text()).empty();
      if (hasHook) name = textOf(lang::callFunction("PROJEKT_keyboard", {hook}));
      else if (node) name.clear();
    }
    name = textutil::trim(name);
    if (name.empty()) return item;
    const Value row(name + "->" + Variable2Text(Value("<NEU>")));
    ItemRef made;
    if (item && !node && textutil::trim(textOf(item->caption)).empty()) {
      made = addWahl(item, row, -1);
      markItem(made);
      parent->delItem(item.get());
      markItem(made);
    } else {
      made = addWahl(item, row, node ? -3 : -1);
    }
    writeMsk();
    return made;
  }

  // Writes the tree into its sections: every item's section in tree order
  // (new items get theirs), then TREE_PARAMETER; other sections drop out.
  void writeMsk(const ItemRef& start = nullptr) {
    Value out = Value::newArray();
    writeMskItem(rootItem(), out, "", start);
  }

  void writeMskItem(const ItemRef& item, Value& out, std::string before, const ItemRef& start) {
    const bool isRoot = item == rootItem();
    const auto kids = item->children();
    Value tab = var("aTab");
    if (!tab.isArray()) {
      tab = Value::newArray();
      setVar("aTab", tab);
    }
    std::string rubrik;
    if (!isRoot) {
      rubrik = itemSection(item);
      std::size_t at = std::string::npos;
      if (rubrik == "<NEU>") {
        if (!before.empty()) before += "-";
        const std::string caption = textOf(item->caption);
        rubrik = textutil::upperAscii(caption);
        std::string add;
        for (int nr = 1; findSection(tab, before + rubrik + add, add.empty()) != std::string::npos; ++nr)
          add = "_" + std::to_string(nr);
        item->caption = Value(caption + add);
        item->cargo = Value::array({Value(caption + add), Value(Variable2Text(Value(before + rubrik + add)))});
        std::size_t placeholder = std::string::npos;
        for (std::size_t i = 0; i < obj::len(tab) && placeholder == std::string::npos; ++i)
          if (isPlaceholderSection(obj::at(tab, i + 1))) placeholder = i;
        if (placeholder != std::string::npos) {
          const std::string own = sectionKey(tab, placeholder, "TREE-RUBRIK");
          if (!textutil::trim(own).empty()) {
            rubrik = own;
            add.clear();
            item->cargo = Value::array({Value(caption), Value(Variable2Text(Value(before + rubrik))), Value()});
          }
          tab.arr().items[placeholder].arr().items[0] = Value(before + rubrik + add);
          at = placeholder;
        } else {
          Value section = Value::array({Value(before + rubrik + add)});
          if (textOf(item->caption) != rubrik + add)
            section.arr().items.emplace_back("TREE-CAPTION=" + Variable2Text(item->caption));
          tab.arr().items.push_back(section);
          at = obj::len(tab) - 1;
        }
        rubrik = before + rubrik + add;
      } else {
        at = findSection(tab, rubrik);
      }
      if (at != std::string::npos) {
        const Value n(static_cast<double>(at + 1));
        if (start) {
          if (item == start) INISet(tab, n, "TREE-STARTPOS", Value("J"));
          else INIDelItem(tab, n, "TREE-STARTPOS");
        }
        if (item->expanded()) INISet(tab, n, "TREE-AUFGEKLAPPT", Value("J"));
        else INIDelItem(tab, n, "TREE-AUFGEKLAPPT");
        out.arr().items.push_back(obj::at(tab, at + 1));
      }
    }
    for (const ItemRef& c : kids) writeMskItem(c, out, rubrik, start);
    if (!isRoot) return;
    const Value params = INIFindAlle(tab, "TREE_PARAMETER");
    if (obj::len(params) > 0) {
      Value section = Value::array({Value("TREE_PARAMETER")});
      for (const Value& l : params.arr().items) section.arr().items.push_back(l);
      out.arr().items.push_back(section);
    }
    setVar("aTab", out);
    writeMskSource(textOf(var("cDatei")), out);
  }

  // The sections go where the SET text says: the INI table or the file.
  void writeMskSource(const std::string& name, const Value& tab) {
    if (name.empty()) return;
    const std::string set = textOf(var("cSet"));
    if (set.rfind("INI=", 0) == 0) lang::callFunction("INIWriteDBF", {tab, Value(name)});
    else if (set.rfind("MSK=", 0) == 0) INIWrite(tab, name);
  }

  // Deletes an item without children after confirmation; the tree is written.
  bool deleteMsk(const ItemRef& item) {
    if (!item->children().empty()) {
      QxMsgBox("L\x94schen nicht M\x94glich ! Zuerst Unterpunke l\x94schen");
      return false;
    }
    {
      lang::PrivateScope scope;
      lang::declarePrivate("cTreeRubrik", Value(itemSection(item)));
      lang::declarePrivate("oTree", self());
      lang::declarePrivate("oTreeItem", valueOf(item));
      if (!confirmDelete(true)) return false;
    }
    const ItemRef parent = parentOrRoot(item);
    const auto kids = parent->children();
    const auto pos = std::find(kids.begin(), kids.end(), item) - kids.begin();
    parent->delItem(item.get());
    if (kids.size() > 1) markItem(pos == 0 ? kids[1] : kids[static_cast<std::size_t>(pos) - 1]);
    writeMsk();
    return true;
  }

  // The delete hook's answer (0, or true where `orTrue`), else nFrage's
  // yes; without either nothing is deleted.
  bool confirmDelete(bool orTrue) {
    const Value hook = var("UPR_Delete");
    if (hook.isText() && !textutil::trim(hook.text()).empty()) {
      lang::declarePrivate("xReturn", lang::callFunction("PROJEKT_keyboard", {hook}));
      const Value r = lang::getVariable("xReturn");
      return (r.isNumber() && r.asDouble() == 0) || (orTrue && r.isTrue());
    }
    return lang::isFunction("nFrage") && lang::eval("nFrage(\"Wollen Sie wirklich l\x94schen ?\") == 0").isTrue();
  }

  // Sets a new TREE-CAPTION for the item's section (asking when no name is
  // given) and writes the source.
  ItemRef renameMsk(const ItemRef& item, const Value& given) {
    if (textutil::trim(textOf(item->caption)).empty()) {
      QxMsgBox("Umbenennen nicht M\x94glich ! Neuanlage w\x84hlen !");
      return item;
    }
    Value tab = var("aTab");
    const std::size_t at = findSection(tab, itemSection(item));
    const std::string caption = at == std::string::npos ? std::string() : sectionKey(tab, at, "TREE-CAPTION");
    if (caption.empty()) {
      QxMsgBox("Eintrag TREE-CAPTION Fehlt !");
      return item;
    }
    if (sectionKey(tab, at, "TREE-BEARBEITEN").rfind("OFF", 0) == 0) {
      QxMsgBox("Eintrag " + caption + " nicht ver\x84nderbar !");
      return item;
    }
    std::string name;
    if (given.isText()) {
      name = given.text();
    } else {
      std::string start = caption;
      start.resize(50, ' ');
      name = textutil::trim(textOf(lang::callFunction(
          "QxEingabe", {Value(start), Value("Neue Bezeichnung"), Value(100), Value(0), Value(50)})));
      if (name.empty()) return item;
    }
    // The caption is written as a literal, whatever characters it holds.
    INISetOhne(tab, sectionName(obj::at(tab, at + 1)), "TREE-CAPTION", Variable2Text(Value(name)));
    item->caption = Value(name + sectionKey(tab, at, "TREE-CAPTION-ADD"));
    const std::string set = textOf(var("cSet"));
    writeMskSource(set.size() > 4 && set[4] != '{' ? set.substr(4) : textOf(var("cDatei")), tab);
    return item;
  }

  // The place Ctrl+G moves to: the action's text, else asked.
  static Value askPosition(const Value& action) {
    return action.isText() ? action
                           : lang::callFunction("QxEingabe", {Value("  "), Value("Neue Positionsnr. "), Value(4)});
  }

  // ---- dropping files ---------------------------------------------------------------------------

  // A drag entering: the file list it carries, or nothing.
  void handleDragEnter(const Value& data) {
    const bool files = data.isObject() && obj::call(data, "QueryGetFormat", {Value(15)}).isTrue();
    setVar("currdata", files ? obj::call(data, "GetData", {Value(15)}) : Value());
  }
  // Every dropped file becomes an entry after the item marked at that moment.
  void handleDragDrop(const Value& command) {
    const Value files = var("currdata");
    if (!files.isArray()) return;
    for (const Value& f : std::vector<Value>(files.arr().items)) {
      const Value drop = Value::array({f, command});
      if (numberOf(var("nTreeArt")) == kTableTree) appendDbf(marked(), -1, drop);
      else if (folderTree()) appendDir(marked(), "", false, drop);
    }
  }

  // ---- the folder edit operations ------------------------------------------------------------

  ItemRef parentOrRoot(const ItemRef& i) {
    ItemRef p = i ? i->parentItem() : nullptr;
    return p ? p : rootItem();
  }
  std::string pathOf(const ItemRef& i) { return textOf(itemValue(i)); }
  static std::string withBackslash(const std::string& path) {
    return lang::callFunction("PruefBackSlash", {Value(path)}).text();
  }

  // A new entry near the item: a folder `name` (dir), else the file the
  // insert hook makes.  The new item, or the item it would have followed.
  ItemRef appendDir(const ItemRef& item, std::string name, bool dir, const Value& drop = Value()) {
    const ItemRef parent =
        !item ? rootItem() : (!item->children().empty() && item->expanded() ? item : parentOrRoot(item));
    const std::string target = withBackslash(pathOf(parent));
    const auto kids = parent->children();
    const ItemRef at = kids.empty() ? item : kids.back();
    if (drop.isArray()) {
      // A dropped file is copied in; the drop command decides whether it stays.
      lang::PrivateScope scope;
      const std::string from = textOf(obj::at(drop, 1));
      lang::declarePrivate("cTreeDir", Value(target));
      lang::declarePrivate("cDragDropDatei", Value(from));
      name = from.substr(from.rfind('\\') == std::string::npos ? 0 : from.rfind('\\') + 1);
      if (os::exists(target + name)) {
        QxMsgBox("Datei existiert bereits ! " + DOS2OEM(os::shownPath(target + name)));
        return at;
      }
      std::error_code ec;
      os::copyFile(from, target + name, false, ec);
      lang::declarePrivate("xReturn", lang::callFunction("PROJEKT_keyboard", {obj::at(drop, 2)}));
      if (!(lang::getVariable("xReturn").isLogical() && lang::getVariable("xReturn").logical() &&
            os::exists(target + name))) {
        os::deleteFile(target + name, ec);
        name.clear();
      }
    } else if (dir) {
      std::error_code ec;
      if (!name.empty() && !os::makeDirectories(target + name, ec)) {
        QxMsgBox("FEHLER: " + os::cp1252ToCp850(target + name) + " konnte nicht angelegt werden !");
        return at;
      }
    } else if (const Value hook = var("UPR_Insert"); hook.isText() && !textutil::trim(hook.text()).empty()) {
      lang::PrivateScope scope;
      lang::declarePrivate("cTreeDir", Value(target));
      name = textOf(lang::callFunction("PROJEKT_keyboard", {hook}));
    }
    if (name.empty()) return at;
    ItemRef made;
    if (at && !dir && textutil::trim(textOf(at->caption)).empty()) {
      // A file in an empty folder takes the place of the blank child.
      made = addPathItem(at, name, target + name);
      markItem(made);
      parent->delItem(at.get());
      markItem(made);
    } else {
      made = addPathItem(at, name, target + name);
    }
    sortDir(made, false);
    return made;
  }

  // An item right after `at` with the name as caption and the path as value.
  ItemRef addPathItem(const ItemRef& at, const std::string& name, const std::string& path) {
    const ItemRef made = addWahl(at, Value(os::cp1252ToCp850(name)), -1);
    made->cargo.arr().items[1] = Value(path);
    return made;
  }

  // Renames the item's file or folder (asking for the name when none is
  // given); every item below gets the new path.
  ItemRef renameDir(const ItemRef& item, const Value& given) {
    const std::string old = pathOf(item);
    const std::size_t slash = old.rfind('\\');
    std::string name;
    if (given.isText()) {
      name = given.text();
    } else {
      std::string start = textOf(item->caption);
      start.resize(50, ' ');
      name = textutil::trim(textOf(lang::callFunction(
          "QxEingabe", {Value(start), Value("Neue Bezeichnung"), Value(100), Value(0), Value(50)})));
    }
    if (name.empty() || slash == std::string::npos) return item;
    const std::string renamed = old.substr(0, slash + 1) + os::cp850ToCp1252(name);
    std::error_code ec;
    if (!os::renameFile(old, renamed, ec)) {
      QxMsgBox("FEHLER: " + os::cp1252ToCp850(renamed) + " konnte nich umbenannt werden !");
      return item;
    }
    renameBelow(item, old.size(), renamed);
    // The item is marked again below: its new path is stored, not skipped
    // as the item stored last.
    if (itemOf(var("oLastItem")) == item) setVar("oLastItem", Value());
    item->caption = Value(name);
    sortDir(item, false);
    return item;
  }

  // The item's path and those of all items below it: the first `n`
  // characters become `path`.
  void renameBelow(const ItemRef& item, std::size_t n, const std::string& path) {
    const auto kids = item->children();
    if (item->cargo.isArray() && obj::len(item->cargo) >= 2) {
      const std::string v = textOf(obj::at(item->cargo, 2));
      if (v.size() >= n) item->cargo.arr().items[1] = Value(path + v.substr(n));
    }
    for (const ItemRef& c : kids) renameBelow(c, n, path);
  }

  // Deletes the item's file or empty folder after confirmation and removes
  // the item; a neighbour or the parent is marked.
  bool deleteDir(const ItemRef& item) {
    const std::string path = item->cargo.isArray() ? pathOf(item) : std::string();
    {
      lang::PrivateScope scope;
      if (!confirmDelete(false)) return false;
    }
    std::error_code ec;
    if (!path.empty() && item->children().empty()) {
      os::deleteFile(path, ec);
      if (os::exists(path)) {
        QxMsgBox("L\x94schen nicht M\x94glich ! Zugriffsrechte oder Datei in Benutzung ");
        return false;
      }
    } else if (!path.empty()) {
      os::removeDirectory(path, ec);
      if (os::exists(path)) {
        QxMsgBox("L\x94schen nicht M\x94glich ! Zugriffsrechte oder Verzeichnis ist nicht Leer");
        return false;
      }
    }
    const ItemRef parent = parentOrRoot(item);
    const auto kids = parent->children();
    const auto pos = std::find(kids.begin(), kids.end(), item) - kids.begin();
    parent->delItem(item.get());
    if (kids.size() == 1) {
      addWahl(parent, Value("  "), -5);
      markItem(parent);
      parent->expand(false);
    } else {
      markItem(pos == 0 ? kids[1] : kids[static_cast<std::size_t>(pos) - 1]);
    }
    sortDir(item, false, parent);
    return true;
  }

  // Writes the captions of the item's siblings, in tree order, as the sort
  // list of the folder holding its entry (only when there is one already,
  // unless `always`).
  void sortDir(const ItemRef& item, bool always, ItemRef parent = nullptr) {
    if (!parent) parent = parentOrRoot(item);
    const std::string path = pathOf(item);
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos) return;
    const std::string file = withBackslash(path.substr(0, slash + 1)) + "QXVYK_DIR_INFO.INI";
    Value ini = INIRead(file);
    if (!always && obj::len(INIFindArray(ini, Value("DIR"), "SORTIERUNG")) == 0) return;
    Value order = Value::newArray();
    for (const ItemRef& c : parent->children()) order.arr().items.push_back(c->caption);
    ini = INISet(ini, Value("DIR"), "SORTIERUNG", order);
    INIWrite(ini, file);
  }

  // Moves the item among its siblings ("+1", "-1" wrapping round, or a place
  // number): the same item object, its subtree with it; the new order is
  // stored (also when the item stays at its place).
  ItemRef move(const ItemRef& item, const std::string& to) {
    const ItemRef parent = parentOrRoot(item);
    const auto kids = parent->children();
    const long long n = static_cast<long long>(kids.size());
    const long long c = std::find(kids.begin(), kids.end(), item) - kids.begin() + 1;
    long long t = 0;
    if (to == "+1") t = c == n ? 1 : c + 1;
    else if (to == "-1") t = c == 1 ? n : c - 1;
    else t = static_cast<long long>(lang::callFunction("VAL", {Value(to)}).asDouble());
    if (t < 1 || t > n || c > n) return item;
    const bool open = item->expanded();
    const Value subtree = getItems(item);
    // After the sibling that stood at place t (down) or t - 1 (up): with
    // the item taken out, that is place t either way.
    if (parent->delItem(item.get())) {
      parent->insItem(item, static_cast<int>(t));
      insItems(subtree, item);
    }
    if (folderTree()) sortDir(item, true);
    else if (numberOf(var("nTreeArt")) == kTableTree) sortDbf(item);
    else if (var("nTreeArt").isNumber() && var("nTreeArt").asInt() == kMaskTree) writeMsk();
    item->expand(open);
    setVar("oMove", valueOf(item));
    return item;
  }

  // The descendants of an item as the same item objects: a child without
  // children as itself, else {child, its list}.
  Value getItems(const ItemRef& item) {
    Value out = Value::newArray();
    for (const ItemRef& c : item->children()) {
      if (c->children().empty()) out.arr().items.push_back(valueOf(c));
      else out.arr().items.push_back(Value::array({valueOf(c), getItems(c)}));
    }
    return out;
  }

  // Hangs such a list under `parent` again, in its order.
  void insItems(const Value& list, const ItemRef& parent) {
    if (!parent || !list.isArray()) return;
    for (const Value& e : list.arr().items) {
      if (e.isArray()) {
        const ItemRef c = itemOf(obj::at(e, 1));
        if (c && parent->insItem(c, 0)) insItems(obj::at(e, 2), c);
      } else if (const ItemRef c = itemOf(e)) {
        parent->insItem(c, 0);
      }
    }
  }

  // The item with its subtree as a new child of `parent` at a place (1 =
  // first); captions, cargo and images come along.
  ItemRef copyInto(const ItemRef& parent, const ItemRef& from, int pos) {
    const ItemRef made = parent->addItem(from->caption, pos);
    made->cargo = from->cargo;
    made->image = from->image;
    made->markedImage = from->markedImage;
    made->expandedImage = from->expandedImage;
    for (const ItemRef& c : from->children()) copyInto(made, c, 0)->expand(c->expanded());
    return made;
  }
};

void buildTree() {
  lang::ClassBuilder<EmaskTree> b("EMASK_TREE", "QXVYKBASICS");
  b.parent("GuiTreeView");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"nFlg", "UPR_Insert", "UPR_Change", "UPR_Delete", "aZusatzSize", "Editable", "Set",
                        "GotoMarkierung", "aAufgeklappt", "oLastItem", "cSet", "Aktion", "oRechteMausMenu", "aParameter",
                        "aDBF", "nMaxEbene", "nTreeArt", "oProjekt", "aTab", "oMove", "cDatei", "cMacroIcon", "oAktFocus",
                        "nLastKey"})
    b.var(n);
  b.method("init", [](EmaskTree& e, Args& a) {
    e.init(a);
    e.initMembers();
    return e.self();
  });
  b.method("create", [](EmaskTree& e, Args& a) {
    e.createTree(a);
    return e.self();
  });
  b.method("keyboard", [](EmaskTree& e, Args&) { return e.self(); });
  b.method("ReFresh", [](EmaskTree& e, Args& a) {
    e.reFresh(!a[0].isLogical() || a[0].logical(), textOf(a[1]));
    return e.self();
  });
  b.method("KeyBoardSteuerung", [](EmaskTree& e, Args& a) {
    if (a[0].isNumber()) e.keyBoardSteuerung(a[0].asInt());
    return e.self();
  });
  b.method("LesenSpeichern", [](EmaskTree& e, Args& a) {
    e.lesenSpeichern(a[0].isTrue(), a[1], a[2]);
    return e.self();
  });
  b.method("Load", [](EmaskTree& e, Args& a) {
    e.load(a[0], itemOf(a[1]), a[2].isNumber() ? a[2].asInt() : 1);
    return Value();
  });
  b.method("addWahl", [](EmaskTree& e, Args& a) {
    return valueOf(e.addWahl(itemOf(a[0]), a[1], a[2].isNumber() ? a[2].asInt() : 1));
  });
  b.method("AppendDIR", [](EmaskTree& e, Args& a) {
    return valueOf(e.appendDir(itemOf(a[0]), textOf(a[1]), a[2].isTrue(), a[3]));
  });
  b.method("RenameDIR", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return i ? valueOf(e.renameDir(i, a[1])) : Value();
  });
  b.method("RenameDIRUnterEbenen", [](EmaskTree& e, Args& a) {
    if (const ItemRef i = itemOf(a[0]); i && a[1].isNumber())
      e.renameBelow(i, static_cast<std::size_t>(std::max<long long>(0, a[1].asInt())), textOf(a[2]));
    return Value();
  });
  b.method("DeleteDIR", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return Value(i && e.deleteDir(i));
  });
  b.method("SortDIR", [](EmaskTree& e, Args& a) {
    if (const ItemRef i = itemOf(a[0])) e.sortDir(i, a[1].isTrue());
    return Value();
  });
  b.method("Move", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[1]);
    return i ? valueOf(e.move(i, textOf(a[2]))) : Value();
  });
  b.method("GetItemsDBF", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return i ? e.getItems(i) : Value::newArray();
  });
  b.method("InsItemsDBF", [](EmaskTree& e, Args& a) {
    e.insItems(a[0], itemOf(a[1]));
    return Value();
  });
  b.method("LoadDBF", [](EmaskTree& e, Args& a) {
    return e.loadDbf(a[0].isNumber() ? a[0].asInt() : 1, textOf(a[1]), a[2].isNumber() ? a[2].asInt() : 0);
  });
  b.method("AppendDBF", [](EmaskTree& e, Args& a) {
    return valueOf(e.appendDbf(itemOf(a[0]), a[1].isNumber() ? a[1].asInt() : -1, a[2]));
  });
  b.method("SortDBF", [](EmaskTree& e, Args& a) {
    if (const ItemRef i = itemOf(a[0])) e.sortDbf(i);
    return Value();
  });
  b.method("GotoRecDBF", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[1]);
    return i ? valueOf(e.gotoRecDbf(a[0].isTrue(), i)) : Value();
  });
  b.method("DeleteDBF", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return Value(i && e.deleteDbf(i));
  });
  b.method("Aufgeklappte_Ermitteln", [](EmaskTree& e, Args&) {
    e.aufgeklappteErmitteln();
    return Value();
  });
  b.method("LoadMSK", [](EmaskTree& e, Args& a) { return e.loadMsk(a[0], a[1], a[2].isTrue()); });
  // LoadPosMSK(@nStart, cAufKlappen, lStartAufKlappen): the row of section
  // nStart of aTab with its child sections; nStart is left on the section
  // after them.
  b.method("LoadPosMSK", [](EmaskTree& e, Args& a) {
    if (!a[0].isNumber() || a[0].asInt() < 1) return Value::newArray();
    std::size_t i = static_cast<std::size_t>(a[0].asInt()) - 1;
    const Value row = e.loadPosMsk(e.var("aTab"), i, textOf(a[1]), a[2].isTrue());
    if (a.isByRef(0)) a.ref(0) = Value::integer(static_cast<long long>(i) + 1);
    return row;
  });
  b.method("RefreshMSKCaption", [](EmaskTree& e, Args& a) {
    e.refreshMskCaption(itemOf(a[0]));
    return Value();
  });
  // LoadDir(cDir, nEbene): {row list, summed size}.
  b.method("LoadDir", [](EmaskTree& e, Args& a) {
    double size = 0;
    Value rows = e.loadDir(textOf(a[0]), a[1].isNumber() ? a[1].asInt() : 0, size);
    return Value::array({rows, lang::numberValue(size, 0)});
  });
  // LoadDirDisplay(aEintrag, aWerte, cPara, cDir): the row text of a listed
  // entry {name, size, date, time, attributes} with the size aWerte[2].
  b.method("LoadDirDisplay", [](EmaskTree& e, Args& a) {
    os::DirEntry d;
    d.name = textOf(obj::at(a[0], 1));
    d.attributes = textOf(obj::at(a[0], 5));
    const Value size = obj::at(a[1], 2);
    return Value(e.dirDisplay(d, size.isNumber() ? size.asDouble() : 0, textOf(a[2]), textOf(a[3])));
  });
  b.method("AppendMSK", [](EmaskTree& e, Args& a) {
    return valueOf(e.appendMsk(itemOf(a[0]), textOf(a[1]), a[2].isTrue()));
  });
  b.method("DeleteMSK", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return Value(i && e.deleteMsk(i));
  });
  b.method("RenameMSK", [](EmaskTree& e, Args& a) {
    const ItemRef i = itemOf(a[0]);
    return i ? valueOf(e.renameMsk(i, a[1])) : Value();
  });
  b.method("WriteMSK", [](EmaskTree& e, Args& a) {
    e.writeMsk(itemOf(a[3]));
    return Value();
  });
  b.method("HandleDragEnter", [](EmaskTree& e, Args& a) {
    e.handleDragEnter(a[1]);
    return Value();
  });
  b.method("HandleDragDrop", [](EmaskTree& e, Args& a) {
    e.handleDragDrop(a[5]);
    return Value();
  });
  b.method("_HandleDragDrop", [](EmaskTree& e, Args& a) {
    const Value rubrik = a[0], nr = a[1], command = a[2];
    std::weak_ptr<gui::Part> weak = e.ref();
    return Value(lang::makeBlock([=](Args& d) -> Value {
      if (auto t = weak.lock())
        obj::call(t->self(), "HandleDragDrop", {d[0], d[1], rubrik, nr, t->self(), command});
      return Value();
    }));
  });
  b.method("FeldPruefen", [](EmaskTree&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskTree& e, Args&) { return e.self(); });
  // The form holds the tree (through its entry mask): the tree names the
  // form weakly.
  lang::declareBackReference(elements::finishClass(b), "oProjekt");
}

elements::ElementClass& treeClass() {
  static elements::ElementClass c(buildTree);
  return c;
}

}  // namespace

}  // namespace qx::fields

QX_FUNCTION(EMASK_TREE) { return qx::fields::treeClass().get("EMASK_TREE").classObject(); }
