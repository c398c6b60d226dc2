// The member tables of the other parts: lists, tree view, menus, toolbar,
// status bar, tab page, browse, content parts and the text window.
//
// Divisions: lists and trees; menus and bars; browse; content; text window.
#include "platform/gui/browse.h"
#include "platform/gui/classes_util.h"
#include "platform/gui/content.h"
#include "platform/gui/crt.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"

namespace qx::gui::detail {

using lang::Args;
using lang::ClassBuilder;
using lang::Value;

namespace {

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value itemValue(const std::shared_ptr<TreeItem>& i) {
  return i ? Value(std::static_pointer_cast<lang::Object>(i)) : Value();
}

std::shared_ptr<TreeItem> treeItemOf(const Value& v) {
  return v.isObject() ? std::dynamic_pointer_cast<TreeItem>(v.object()) : nullptr;
}

// ---- lists and trees ------------------------------------------------------------------

void registerLists() {
  ClassBuilder<ListBox> lb("GuiListBox");
  lb.parent("GuiPart");
  intMember<ListBox>(lb, "markMode", &ListBox::markMode);
  boolMember<ListBox>(lb, "ownerDraw", &ListBox::ownerDraw);
  lb.method("addItem", [](ListBox& l, Args& a) { return Value(l.addItem(textOf(a[0]))); });
  lb.method("insItem", [](ListBox& l, Args& a) { return Value(l.insItem(intOf(a[0], 0), textOf(a[1]))); });
  lb.method("delItem", [](ListBox& l, Args& a) { return Value(l.delItem(intOf(a[0], 0))); });
  lb.method("clear", [](ListBox& l, Args&) { l.clear(); return Value(true); });
  lb.method("numItems", [](ListBox& l, Args&) { return Value(l.count()); });
  lb.method("getItem", [](ListBox& l, Args& a) { return Value(l.item(intOf(a[0], 0))); });
  // setData(n[, lMark]) marks one item; setData({n, ...}) marks exactly those.
  lb.method("setData", [](ListBox& l, Args& a) {
    if (a[0].isArray()) {
      for (int m : l.marked()) l.setMark(m, false);
      for (const Value& n : a[0].arr().items) l.setMark(intOf(n, 0), true);
    } else if (a[0].isNumber()) {
      l.setMark(intOf(a[0], 0), a[1].isLogical() ? a[1].logical() : true);
    }
    return Value(true);
  });
  lb.method("getData", [](ListBox& l, Args&) {
    Value r = Value::newArray();
    for (int m : l.marked()) r.arr().items.push_back(Value(m));
    return r;
  });
  lb.build();

  ClassBuilder<ComboBox> cb("GuiComboBox");
  cb.parent("GuiPart");
  intMember<ComboBox>(cb, "type", &ComboBox::type);
  cb.property("editable", [](ComboBox& c) { auto e = c.entry(); std::lock_guard l(e->mutex); return Value(e->editable); },
              [](ComboBox& c, const Value& v) {
                auto e = c.entry();
                std::lock_guard l(e->mutex);
                if (v.isLogical()) e->editable = v.logical();
              });
  cb.property("sle", [](ComboBox& c) { return c.entry()->self(); });
  cb.property("listBox", [](ComboBox& c) { return c.list()->self(); });
  cb.method("addItem", [](ComboBox& c, Args& a) { return Value(c.list()->addItem(textOf(a[0]))); });
  cb.method("clear", [](ComboBox& c, Args&) { c.list()->clear(); c.entry()->setEditBuffer(""); return Value(true); });
  cb.method("setData", [](ComboBox& c, Args& a) {
    if (a[0].isText()) c.entry()->setEditBuffer(a[0].text());
    return Value(c.entry()->editBuffer());
  });
  cb.method("getData", [](ComboBox& c, Args&) { return Value(c.entry()->editBuffer()); });
  cb.method("setMarked", [](ComboBox& c, Args& a) {
    double x, y;
    if (readPair(a[0], x, y)) c.entry()->setMarked(static_cast<int>(x), static_cast<int>(y));
    return Value(true);
  });
  cb.method("listBoxFocus", [](ComboBox& c, Args& a) {
    bool old = c.listBoxFocus();
    if (a[0].isLogical()) c.setListBoxFocus(a[0].logical());
    return Value(old);
  });
  cb.build();

  ClassBuilder<TreeItem> ti("GuiTreeItem");
  ti.openMembers();
  ti.property("caption", [](TreeItem& i) { std::lock_guard l(i.mutex); return i.caption; },
              [](TreeItem& i, const Value& v) { std::lock_guard l(i.mutex); i.caption = v; });
  ti.property("cargo", [](TreeItem& i) { std::lock_guard l(i.mutex); return i.cargo; },
              [](TreeItem& i, const Value& v) { std::lock_guard l(i.mutex); i.cargo = v; });
  ti.method("setCaption", [](TreeItem& i, Args& a) { std::lock_guard l(i.mutex); i.caption = a[0]; return Value(true); });
  ti.method("setImage", [](TreeItem& i, Args& a) { std::lock_guard l(i.mutex); i.image = a[0]; return Value(true); });
  ti.method("setMarkedImage", [](TreeItem& i, Args& a) { std::lock_guard l(i.mutex); i.markedImage = a[0]; return Value(true); });
  ti.method("setExpandedImage", [](TreeItem& i, Args& a) { std::lock_guard l(i.mutex); i.expandedImage = a[0]; return Value(true); });
  // addItem(cCaption) or addItem(oItem's caption) appends; insItem(n, cCaption) inserts.
  ti.method("addItem", [](TreeItem& i, Args& a) {
    Value cap = a[0];
    if (auto other = treeItemOf(a[0])) {
      std::lock_guard l(other->mutex);
      cap = other->caption;
    }
    return itemValue(i.addItem(cap));
  });
  ti.method("insItem", [](TreeItem& i, Args& a) { return itemValue(i.addItem(a[1], intOf(a[0], 0))); });
  ti.method("delItem", [](TreeItem& i, Args& a) {
    auto c = treeItemOf(a[0]);
    return Value(c && i.delItem(c.get()));
  });
  ti.method("getChildItems", [](TreeItem& i, Args&) {
    Value r = Value::newArray();
    for (const auto& c : i.children()) r.arr().items.push_back(itemValue(c));
    return r;
  });
  ti.method("getParentItem", [](TreeItem& i, Args&) { return itemValue(i.parentItem()); });
  ti.method("isExpanded", [](TreeItem& i, Args&) { return Value(i.expanded()); });
  ti.method("expand", [](TreeItem& i, Args& a) {
    i.expand(a[0].isLogical() ? a[0].logical() : true);
    return Value(true);
  });
  ti.build();

  ClassBuilder<TreeView> tv("GuiTreeView");
  tv.parent("GuiPart");
  boolMember<TreeView>(tv, "hasLines", &TreeView::hasLines);
  boolMember<TreeView>(tv, "hasButtons", &TreeView::hasButtons);
  boolMember<TreeView>(tv, "alwaysShowSelection", &TreeView::alwaysShowSelection);
  tv.property("rootItem", [](TreeView& t) { return itemValue(t.rootItem()); });
  tv.method("rootItem", [](TreeView& t, Args&) { return itemValue(t.rootItem()); });
  tv.method("getData", [](TreeView& t, Args&) { return itemValue(t.marked()); });
  tv.method("setData", [](TreeView& t, Args& a) {
    t.markItem(treeItemOf(a[0]));
    return Value(true);
  });
  tv.build();
}

// ---- menus and bars ---------------------------------------------------------------------

void registerMenus() {
  ClassBuilder<Menu> m("GuiMenu");
  m.parent("GuiPart");
  valueMember<Menu>(m, "title", &Menu::title);
  m.method("addItem", [](Menu& x, Args& a) { return Value(x.addItem(a[0])); });
  m.method("insItem", [](Menu& x, Args& a) { return Value(x.insItem(intOf(a[0], 0), a[1])); });
  m.method("delItem", [](Menu& x, Args& a) { return Value(x.delItem(intOf(a[0], 0))); });
  m.method("disableItem", [](Menu& x, Args& a) { return Value(x.enableItem(intOf(a[0], 0), false)); });
  m.method("enableItem", [](Menu& x, Args& a) { return Value(x.enableItem(intOf(a[0], 0), true)); });
  m.method("checkItem", [](Menu& x, Args& a) {
    return Value(x.checkItem(intOf(a[0], 0), a[1].isLogical() ? a[1].logical() : true));
  });
  m.method("isItemChecked", [](Menu& x, Args& a) { return Value(x.isItemChecked(intOf(a[0], 0))); });
  m.method("isItemEnabled", [](Menu& x, Args& a) { return Value(x.isItemEnabled(intOf(a[0], 0))); });
  m.method("numItems", [](Menu& x, Args&) { return Value(x.count()); });
  m.method("getItem", [](Menu& x, Args& a) -> Value {
    int n = intOf(a[0], 0);
    auto items = x.items();
    if (n < 1 || n > static_cast<int>(items.size())) return {};
    const Menu::Item& it = items[static_cast<std::size_t>(n - 1)];
    return Value::array({it.caption, it.block, Value(it.style), Value(it.attribute)});
  });
  // popUp([oParent, aPos]): shows the menu and returns the picked item (0: none).
  m.method("popUp", [](Menu& x, Args&) { return Value(x.popUp()); });
  m.build();

  ClassBuilder<MenuBar> mb("GuiMenuBar");
  mb.parent("GuiMenu");
  mb.build();

  ClassBuilder<ToolBar> tb("GuiToolBar");
  tb.parent("GuiPart");
  // addItem(cCaption, xImage, nStyle, cKey): returns the button count.
  tb.method("addItem", [](ToolBar& t, Args& a) {
    ToolBar::Button b;
    b.caption = textOf(a[0]);
    b.image = a[1];
    b.style = intOf(a[2], 1);
    b.key = a[3].isText() ? a[3].text() : b.caption;
    return Value(t.addButton(std::move(b)));
  });
  tb.method("delItem", [](ToolBar& t, Args& a) { return Value(t.delButton(textOf(a[0]))); });
  tb.method("enableItem", [](ToolBar& t, Args& a) { return Value(t.enableButton(textOf(a[0]), true)); });
  tb.method("disableItem", [](ToolBar& t, Args& a) { return Value(t.enableButton(textOf(a[0]), false)); });
  tb.method("numItems", [](ToolBar& t, Args&) { return Value(static_cast<int>(t.buttons().size())); });
  tb.build();

  ClassBuilder<StatusBar> sb("GuiStatusBar");
  sb.parent("GuiPart");
  // addItem(cCaption, nStyle, nWidth): returns the panel count.
  sb.method("addItem", [](StatusBar& s, Args& a) {
    return Value(s.addPanel({a[0], intOf(a[1], 1), intOf(a[2], 0)}));
  });
  sb.method("setItemCaption", [](StatusBar& s, Args& a) { return Value(s.setPanelCaption(intOf(a[0], 0), a[1])); });
  sb.method("getItemCaption", [](StatusBar& s, Args& a) { return s.panelCaption(intOf(a[0], 0)); });
  sb.method("numItems", [](StatusBar& s, Args&) { return Value(s.count()); });
  sb.build();

  ClassBuilder<TabPage> tp("GuiTabPage");
  tp.parent("GuiPart");
  intMember<TabPage>(tp, "preOffset", &TabPage::preOffset);
  intMember<TabPage>(tp, "postOffset", &TabPage::postOffset);
  boolMember<TabPage>(tp, "minimized", &TabPage::minimized);
  tp.method("toFront", [](TabPage& t, Args&) { t.bringToFront(); return Value(true); });
  tp.build();
}

// ---- browse --------------------------------------------------------------------------------

void registerBrowse() {
  ClassBuilder<BrowseColumn> c("GuiBrowseColumn");
  c.openMembers();
  valueMember<BrowseColumn>(c, "heading", &BrowseColumn::heading);
  valueMember<BrowseColumn>(c, "dataLink", &BrowseColumn::dataLink);
  valueMember<BrowseColumn>(c, "colorBlock", &BrowseColumn::colorBlock);
  valueMember<BrowseColumn>(c, "picture", &BrowseColumn::picture);
  intMember<BrowseColumn>(c, "width", &BrowseColumn::width);
  intMember<BrowseColumn>(c, "align", &BrowseColumn::align);
  intMember<BrowseColumn>(c, "kind", &BrowseColumn::kind);
  c.build();

  ClassBuilder<Browse> b("GuiBrowse");
  b.parent("GuiPart");
  valueMember<Browse>(b, "skipBlock", &Browse::skipBlock);
  valueMember<Browse>(b, "goTopBlock", &Browse::goTopBlock);
  valueMember<Browse>(b, "goBottomBlock", &Browse::goBottomBlock);
  valueMember<Browse>(b, "keyFilter", &Browse::keyFilter);
  valueMember<Browse>(b, "stable", &Browse::stableBlock);
  valueMember<Browse>(b, "headerRbClick", &Browse::headerRbClick);
  intMember<Browse>(b, "cursorMode", &Browse::cursorMode);
  intMember<Browse>(b, "visibleRows", &Browse::visibleRows);
  b.method("addColumn", [](Browse& br, Args& a) -> Value {
    auto col = a[0].isObject() ? std::dynamic_pointer_cast<BrowseColumn>(a[0].object()) : nullptr;
    if (!col) return Value(0);
    return Value(br.addColumn(col));
  });
  b.method("delColumn", [](Browse& br, Args& a) { return Value(br.delColumn(intOf(a[0], 0))); });
  b.method("getColumn", [](Browse& br, Args& a) -> Value {
    auto col = br.column(intOf(a[0], 0));
    return col ? Value(std::static_pointer_cast<lang::Object>(col)) : Value();
  });
  b.method("colCount", [](Browse& br, Args&) { return Value(br.colCount()); });
  b.method("setHeading", [](Browse& br, Args& a) { return Value(br.setHeading(intOf(a[0], 0), a[1])); });
  b.method("rowPos", [](Browse& br, Args&) { return Value(br.rowPos()); });
  b.method("colPos", [](Browse& br, Args&) { return Value(br.colPos()); });
  b.method("rowCount", [](Browse& br, Args&) { return Value(br.rowCount()); });
  b.method("hitTop", [](Browse& br, Args&) { return Value(br.hitTop()); });
  b.method("hitBottom", [](Browse& br, Args&) { return Value(br.hitBottom()); });
  b.method("refreshAll", [](Browse& br, Args&) { br.refreshAll(); return br.self(); });
  b.method("refreshCurrent", [](Browse& br, Args&) { br.refreshCurrent(); return br.self(); });
  b.method("up", [](Browse& br, Args&) { br.up(); return br.self(); });
  b.method("down", [](Browse& br, Args&) { br.down(); return br.self(); });
  b.method("pageUp", [](Browse& br, Args&) { br.pageUp(); return br.self(); });
  b.method("pageDown", [](Browse& br, Args&) { br.pageDown(); return br.self(); });
  b.method("goTop", [](Browse& br, Args&) { br.goTop(); return br.self(); });
  b.method("goBottom", [](Browse& br, Args&) { br.goBottom(); return br.self(); });
  b.method("left", [](Browse& br, Args&) { br.left(); return br.self(); });
  b.method("right", [](Browse& br, Args&) { br.right(); return br.self(); });
  // cell(nRow, nCol): the shown text of a visible cell.
  b.method("cell", [](Browse& br, Args& a) -> Value {
    auto rows = br.cells();
    int r = intOf(a[0], 0), c = intOf(a[1], 0);
    if (r < 1 || r > static_cast<int>(rows.size()) || c < 1 || c > static_cast<int>(rows[r - 1].size())) return {};
    return Value(rows[r - 1][c - 1].text);
  });
  b.build();
}

// ---- content ---------------------------------------------------------------------------------

void registerContent() {
  ClassBuilder<HtmlView> h("GuiHtmlView");
  h.parent("GuiPart");
  h.method("navigate", [](HtmlView& v, Args& a) { v.navigate(textOf(a[0])); return Value(true); });
  h.method("setHTML", [](HtmlView& v, Args& a) { v.setHtml(textOf(a[0])); return Value(true); });
  h.property("location", [](HtmlView& v) { return Value(v.location()); });
  h.build();

  using F = RichText::Field;
  ClassBuilder<RichText> r("GuiRichText");
  r.parent("GuiPart");
  intMember<RichText>(r, "Scrollbars", &RichText::scrollBars);
  r.property("text", [](RichText& t) { return Value(t.text()); }, [](RichText& t, const Value& v) { t.setText(textOf(v)); });
  r.property("SelStart", [](RichText& t) { return Value(t.selStart()); },
             [](RichText& t, const Value& v) { t.setSel(intOf(v, 0), 0); });
  r.property("SelLength", [](RichText& t) { return Value(t.selLength()); },
             [](RichText& t, const Value& v) { t.setSel(t.selStart(), intOf(v, 0)); });
  r.property("SelText", [](RichText& t) { return Value(t.selText()); },
             [](RichText& t, const Value& v) { t.setSelText(textOf(v)); });
  const std::pair<const char*, F> fields[] = {{"SelFontName", F::Font},     {"SelFontSize", F::Size},
                                              {"SelBold", F::Bold},         {"SelItalic", F::Italic},
                                              {"SelUnderline", F::Underline}, {"SelBullet", F::Bullet},
                                              {"SelAlignment", F::Align}};
  for (auto [name, f] : fields)
    r.property(name, [f](RichText& t) { return t.selAttr(f); }, [f](RichText& t, const Value& v) { t.setSelAttr(f, v); });
  r.method("GetLineFromChar", [](RichText& t, Args& a) { return Value(t.lineFromChar(intOf(a[0], 0))); });
  r.method("GetLineStart", [](RichText& t, Args& a) { return Value(t.lineStart(intOf(a[0], 0))); });
  r.method("LoadFile", [](RichText& t, Args& a) { return Value(t.loadFile(textOf(a[0]))); });
  // SaveFile(cFile[, nKind]): kind 0 RTF, 1 plain text; by the name without it.
  r.method("SaveFile", [](RichText& t, Args& a) {
    using K = RichText::FileKind;
    K kind = !a[1].isNumber() ? K::Auto : a[1].asInt() == 1 ? K::Plain : K::Rtf;
    return Value(t.saveFile(textOf(a[0]), kind));
  });
  // Print([cFile]): the document as a PDF file (the given one, else a new
  // one in the print folder); .F. when nothing was printed (no printer
  // behind the headless backend).
  r.method("Print", [](RichText& t, Args& a) { return Value(printRichText(t, textOf(a[0])).ok); });
  r.build();

  ClassBuilder<ActiveXHost> x("GuiActiveXHost");
  x.parent("GuiPart");
  x.property("CLSID", [](ActiveXHost& h) { std::lock_guard l(h.mutex); return Value(h.clsid); },
             [](ActiveXHost& h, const Value& v) { std::lock_guard l(h.mutex); h.clsid = textOf(v); });
  x.property("hWnd", [](ActiveXHost& h) { return Value(h.status() == 1 ? h.id : 0); });
  x.method("isInstalled", [](ActiveXHost& h, Args& a) {
    return Value(a[0].isText() ? componentInstalled(a[0].text()) : h.installed());
  });
  x.method("GetProperty", [](ActiveXHost& h, Args& a) { return h.property(textOf(a[0])); });
  // SetProperty(cName, nIndex, xValue): the index is for indexed properties (unused here).
  x.method("SetProperty", [](ActiveXHost& h, Args& a) { return Value(h.setProperty(textOf(a[0]), a[2])); });
  x.method("CallMethod", [](ActiveXHost& h, Args& a) {
    lang::Values rest;
    for (std::size_t i = 1; i < a.size(); ++i) rest.push_back(a[i]);
    lang::ArgList list(std::move(rest));
    return h.callMethod(textOf(a[0]), list.args());
  });
  x.method("MapEvent", [](ActiveXHost& h, Args& a) { h.mapEvent(textOf(a[0]), a[1]); return Value(true); });
  x.build();
}

// ---- text window -------------------------------------------------------------------------------

void registerCrt() {
  ClassBuilder<CrtWindow> c("GuiCrtWindow");
  c.parent("GuiDialog");
  boolMember<CrtWindow>(c, "gridMove", &CrtWindow::gridMove);
  c.property("rows", [](CrtWindow& w) { return Value(w.rows()); },
             [](CrtWindow& w, const Value& v) { w.setGrid(intOf(v, 25), w.cols()); });
  c.property("cols", [](CrtWindow& w) { return Value(w.cols()); },
             [](CrtWindow& w, const Value& v) { w.setGrid(w.rows(), intOf(v, 80)); });
  c.method("setColor", [](CrtWindow& w, Args& a) {
    Value old(w.colourText());
    if (a[0].isText()) w.setColour(a[0].text());
    return old;
  });
  c.method("say", [](CrtWindow& w, Args& a) {
    w.say(intOf(a[0], 0), intOf(a[1], 0), textOf(a[2]), textOf(a[3]));
    return Value(true);
  });
  c.method("out", [](CrtWindow& w, Args& a) { w.out(textOf(a[0])); return Value(true); });
  c.method("clear", [](CrtWindow& w, Args& a) {
    w.clear(intOf(a[0], 0), intOf(a[1], 0), intOf(a[2], w.rows() - 1), intOf(a[3], w.cols() - 1));
    return Value(true);
  });
  c.method("box", [](CrtWindow& w, Args& a) {
    w.box(intOf(a[0], 0), intOf(a[1], 0), intOf(a[2], 0), intOf(a[3], 0), intOf(a[4], 1) == 2, textOf(a[5]));
    return Value(true);
  });
  c.method("saveScreen", [](CrtWindow& w, Args& a) {
    return Value(w.saveScreen(intOf(a[0], 0), intOf(a[1], 0), intOf(a[2], w.rows() - 1), intOf(a[3], w.cols() - 1)));
  });
  c.method("restoreScreen", [](CrtWindow& w, Args& a) {
    w.restoreScreen(intOf(a[0], 0), intOf(a[1], 0), intOf(a[2], 0), intOf(a[3], 0), textOf(a[4]));
    return Value(true);
  });
  c.method("setCursor", [](CrtWindow& w, Args& a) { w.setCursor(intOf(a[0], 0), intOf(a[1], 0)); return Value(true); });
  c.method("showCursor", [](CrtWindow& w, Args& a) { w.showCursor(!a[0].isLogical() || a[0].logical()); return Value(true); });
  c.method("row", [](CrtWindow& w, Args&) { return Value(w.cursorRow()); });
  c.method("col", [](CrtWindow& w, Args&) { return Value(w.cursorCol()); });
  c.method("rowText", [](CrtWindow& w, Args& a) { return Value(w.rowText(intOf(a[0], 0))); });
  c.method("rowColors", [](CrtWindow& w, Args& a) { return Value(w.rowColours(intOf(a[0], 0))); });
  c.method("cellAt", [](CrtWindow& w, Args& a) {
    double x, y;
    int r = 0, col = 0;
    if (readPair(a[0], x, y)) w.cellAt(static_cast<int>(x), static_cast<int>(y), r, col);
    return pairValue(r, col);
  });
  c.method("setPrinterFile", [](CrtWindow& w, Args& a) { w.setPrinterFile(textOf(a[0])); return Value(true); });
  c.method("readField", [](CrtWindow& w, Args& a) {
    return w.readField(intOf(a[0], 0), intOf(a[1], 0), textOf(a[2]), textOf(a[3]));
  });
  // The window becomes the thread's application window (console output) and
  // the owner of its new windows.
  c.method("setAppWindow", [](CrtWindow& w, Args&) {
    GuiThread::current().setAppWindow(w.ref());
    GuiThread::current().setDefaultOwner(w.ref());
    return Value(true);
  });
  c.build();
}

}  // namespace

void registerListClasses() {
  registerLists();
  registerBrowse();
}
void registerMenuClasses() { registerMenus(); }
void registerContentClasses() {
  registerContent();
  registerCrt();
}

}  // namespace qx::gui::detail
