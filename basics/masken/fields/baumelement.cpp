// EMASK_TREE: the tree entry element of forms (on the layer's tree view).
// Its value is the value of the item the user marks.
//
// Where the items come from is the section's SET expression, evaluated at
// every refresh; a plain refresh reloads only when the evaluated text
// changed (trailing blanks ignored).  Sources here: "TAB=" (an array of
// rows given by the expression), "FILE=" (the names of the files fitting a
// pattern) and "DIR=" (a folder read with its switches and its info file
// QXVYK_DIR_INFO.INI; the edit operations on folders are not built yet).
// The table and mask sources ("DBF=", "MSK=", "INI=") are not built yet:
// such a SET is logged as a mask error and loads nothing, the items staying
// as they were.
//
// Rows: a row text, or an array {row text, children...} where an array child
// is a row one level deeper and a text child a leaf of the row's own level.
// A row text is ["*Aufgeklappt*"]["*"]caption["->"value expression]: the
// markers expand and mark the item; without "->" the value is the caption.
// Every item's cargo is {"'caption'", value expression, nil}; marking an item
// stores its value through cMacro (once per item) and runs the after-input
// processing.
//
// Keys: the controller's input stop drops them; Up and Down move the mark
// through the shown items, Space opens or closes the marked item; Tab, and
// Up or Down at the first or last shown item, leave the field; a key of the
// element's KEYBOARD table runs its action with oItem and oTree visible.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/gui/lists.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/dir.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

namespace {

constexpr long long kTab = 9, kUp = 65574, kDown = 65576, kSpace = 32, kAltInsert = 262144 + 65581;
constexpr long long kAfterWithChild = 655450, kBeforeWithChild = 917594;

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
    } else {
      for (const char* p : {"DBF=", "MSK=", "INI="})
        if (s.rfind(p, 0) == 0) {
          std::string m = "Maskenfehler: Baum ";
          m += textOf(var("cRubrik"));
          m += ": Quelle ";
          m += p;
          m += " fehlt";
          QxError(m);
        }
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
    if (level == 0) rootItem()->cargo = Value::array({Value(), Value(quote(dir)), Value()});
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
    bool hasExpr = false;
    if (const std::size_t p = t.find("->"); p != std::string::npos) {
      expr = t.substr(p + 2);
      hasExpr = true;
      const Value v = evalText(Value(expr));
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
      const Value old = evalText(obj::at(at->cargo, 2));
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
    result->cargo = Value::array({Value(quote(rtrim(t))), Value(expr), Value()});
    if (expand) var("aAufgeklappt").arr().items.push_back(valueOf(result));
    if (mark) setVar("GotoMarkierung", valueOf(result));
    return result;
  }

  // ---- the value ------------------------------------------------------------------------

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
      const Value v = boundValue(textOf(obj::at(cargo, 2)));
      storeBound(textOf(var("cMacro")), v);
      lang::PrivateScope scope;
      lang::declarePrivate("nStatus", Value(NachEingabe_Feld(self(), Value(), true, item)));
    }
    const Value bg = maskColour(evalText(var("cMacroFarbe")));
    if (!bg.isNil()) setColorBG(bg);
    const Value fg = maskColour(evalText(var("cMacroFarbeSchrift")));
    if (!fg.isNil()) setColorFG(fg);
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

  void keyBoardSteuerung(long long key) {
    setVar("nLastKey", Value(key));
    const ItemRef before = marked();
    lang::PrivateScope scope;
    lang::declarePrivate("oItem", valueOf(before));
    lang::declarePrivate("oTree", self());
    const Value ctl = var("oEmask");
    if (obj::member(ctl, "okStopEingabe").isTrue()) return;
    // The view's own keys: Up and Down move the mark through the shown items.
    if ((key == kUp || key == kDown) && before) {
      const auto list = shown();
      const auto it = std::find(list.begin(), list.end(), before);
      if (it != list.end()) {
        if (key == kUp && it != list.begin()) markItem(*(it - 1));
        else if (key == kDown && it + 1 != list.end()) markItem(*(it + 1));
      }
    }
    if (key == kTab || ((key == kUp || key == kDown) && marked() == before)) {
      obj::call(ctl, "GoEdit", {self(), Value(key)});
      return;
    }
    Value action;
    const Value table = var("aKeyboard");
    for (std::size_t i = 1; i <= obj::len(table); ++i) {
      const Value row = obj::at(table, i);
      if (!obj::at(row, 1).isNumber() || obj::at(row, 1).asInt() != key) continue;
      if (obj::at(row, 2).isNumber()) key = obj::at(row, 2).asInt();
      else action = evalText(obj::at(row, 2));
      break;
    }
    if (!before) return;
    if (key == kSpace) {
      before->expand(!before->expanded());
    } else if (key == kAltInsert) {
      markItem(addWahl(before, obj::at(action, 2), -2));
    } else if (key == kAfterWithChild || key == kBeforeWithChild) {
      const ItemRef made = addWahl(before, obj::at(action, 2), key == kAfterWithChild ? -1 : -2);
      addWahl(made, obj::len(action) > 2 ? obj::at(action, 3) : Value("   "), -3);
      markItem(made);
    }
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
  b.method("FeldPruefen", [](EmaskTree&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskTree& e, Args&) { return e.self(); });
  elements::finishClass(b);
}

elements::ElementClass& treeClass() {
  static elements::ElementClass c(buildTree);
  return c;
}

}  // namespace

}  // namespace qx::fields

QX_FUNCTION(EMASK_TREE) { return qx::fields::treeClass().get("EMASK_TREE").classObject(); }
