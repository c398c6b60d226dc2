// The developer's drawing demo: drawtest opens one window with the colour
// list box, a static the program paints (DTest) and a menu bar of two image
// menus, and runs its own loop until the window is closed or Quit is chosen
// (both post the end event).  AppendTitle, CreateMenuSystem, DTest and the
// empty hook AppSys are the demo's own.
//
// What this desktop does not have is left out: the drawing area's
// background bitmap 100 and the images 120-123 are not among the program's
// resources (the menus show no images), and graphic paths are drawn as their
// strings (filled: in the area colour; outlined: in the line colour).
#include <memory>
#include <string>

#include "basics/function/dialogs/bildmenue.h"
#include "basics/function/dialogs/farbliste.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

using lang::Value;

namespace {

// The demo builds its whole window before running its own event loop, and the two meet only
// through events and one private variable. A chosen menu item runs its block, which rewrites the
// caption or opens a message box, while Quit and the close slot just post the quit event that the
// loop waits for. Painting comes in through the static's draw slot, which hands its arguments on
// to DTest. The registered functions at the end offer the same pieces to programs in the
// interpreted language.
constexpr int kOwnerDrawn = 131072, kSeparator = 4;

// The caption is built anew from DIAALOG_TITLE and never from the caption now showing, so choices
// do not pile up: "TEST   [Open selected]" is followed by "TEST   [Save selected]". If the
// variable is missing or is no text, the part before the three spaces is empty. A null dialog is
// ignored, which the menu blocks rely on once their window has gone.
void appendTitle(const gui::PartRef& dialog, const std::string& text) {
  if (!dialog) return;
  Value title;
  lang::tryGetVariable("DIAALOG_TITLE", title);
  dialog->setCaption(Value((title.isText() ? title.text() : std::string()) + "   [" + text + "]"));
}

// Wraps a plain C++ function as a block that ignores its arguments and returns an empty value, so
// one form serves menu items and the close slot alike. The block owns the function and whatever it
// captured.
Value action(std::function<void()> f) {
  return Value(lang::makeBlock([f = std::move(f)](lang::Args&) {
    f();
    return Value();
  }));
}

// The menus here take a four-place array: caption or submenu, block, style, attribute. A separator
// differs by having no caption and no block, and kSeparator in the third place.
Value item(const std::string& caption, Value block) {
  return Value::array({Value(caption), std::move(block), Value(0), Value(kOwnerDrawn)});
}
Value separator() { return Value::array({Value(), Value(), Value(kSeparator), Value(kOwnerDrawn)}); }

std::shared_ptr<XbpImageMenu> imageMenu(const gui::PartRef& dialog, const char* barText, const char* title) {
  // The class has to be registered before it is looked up by name below. This runs once for each
  // menu, so registration must bear being repeated.
  registerImageMenu();
  lang::ArgList a{dialog->self()};
  Value m = lang::objectCall(lang::callFunction("XbpImageMenu", {}), "new", a.args());
  // BarText is set between new and Create, the title only after Create; keep this order when
  // adding properties.
  lang::objectSet(m, "BarText", Value(barText));
  lang::objectCall(m, "Create", a.args());
  lang::objectSet(m, "title", Value(title));
  return std::dynamic_pointer_cast<XbpImageMenu>(m.object());
}

void createMenuSystem(const gui::PartRef& dialog) {
  // The blocks outlive this call, so they hold the dialog weakly: a strong reference in a block
  // would keep the window object alive for as long as its menus exist. Each block locks the
  // reference when it runs and must cope with null.
  std::weak_ptr<gui::Part> weak = dialog;
  auto title = [weak](const char* text) { return action([weak, text] { appendTitle(weak.lock(), text); }); };
  // Quit destroys nothing itself. It posts the event, and the loop in drawtest ends when it
  // fetches it.
  auto end = action([weak] {
    if (auto d = weak.lock()) d->post(gui::ev::kQuit);
  });
  auto box = [](const char* text) { return action([text] { QxMsgBox(text); }); };

  auto file = imageMenu(dialog, "File Menu", "~File");
  file->addImageItem(item("~Open...\tCtrl+O", title("Open selected")), Value());
  file->addImageItem(item("~Save\tCtrl+S", title("Save selected")), Value());
  file->addImageItem(separator(), Value());
  file->addImageItem(item("~Properties", box("Settings")), Value(121));
  file->addImageItem(separator(), Value());
  file->addImageItem(item("~Quit\tAlt+F4", end), Value(120));

  auto articles = imageMenu(dialog, "", "~Help Articles");
  const struct {
    const char *caption, *shown;
  } articleItems[] = {{"Article ~1...\tCtrl+1", "Article 1"},
                      {"Article ~2...\tCtrl+2", "Article 2"},
                      {"Article ~3...\tCtrl+3", "Article 3"}};
  // Each block stores only the pointer a.shown. That holds after this function returns because it
  // points to a string literal and not into the local array.
  for (const auto& a : articleItems) articles->addImageItem(item(a.caption, title(a.shown)), Value(123));

  auto help = imageMenu(dialog, "Help", "~Help");
  // A submenu stands where the caption would be and needs no block, since its own items carry
  // theirs.
  help->addImageItem(Value::array({articles->self(), Value(), Value(0), Value(kOwnerDrawn)}), Value(122));
  help->addImageItem(separator(), Value());
  help->addImageItem(item("~About", box("About")), Value(121));

  auto bar = dialogs::newPart<gui::Menu>("GuiMenuBar", dialog->self(), 0, 0, 0, 0);
  // The dialog goes in front and the slot's third argument moves ahead of the first two, the order
  // in which the called function is given them. The draw slot below does the same, and both are
  // set before the bar is created.
  bar->setSlot(gui::Slot::MeasureItem, Value(lang::makeBlock([weak](lang::Args& a) {
                 auto d = weak.lock();
                 return lang::callFunction("MeasureMenubarItem", {d ? d->self() : Value(), a[2], a[0], a[1]});
               })));
  bar->setSlot(gui::Slot::DrawItem, Value(lang::makeBlock([weak](lang::Args& a) {
                 auto d = weak.lock();
                 return lang::callFunction("DrawMenubarItem", {d ? d->self() : Value(), a[2], a[0], a[1]});
               })));
  bar->create();
  // Only two menus go on the bar; the articles are reached through Help.
  bar->addItem(Value::array({file->self(), Value(), Value(0), Value(kOwnerDrawn)}));
  bar->addItem(Value::array({help->self(), Value(), Value(0), Value(kOwnerDrawn)}));
}

}  // namespace

void DTest(const Value& presSpace, const Value& info) {
  auto ps = std::dynamic_pointer_cast<gui::PresSpace>(presSpace.object());
  // The action is the second element of the info array; a missing or non-numeric one counts as 0,
  // which paints.
  const long long a = info.isArray() && info.arr().items.size() > 1 && info.arr().items[1].isNumber()
                          ? info.arr().items[1].asInt()
                          : 0;
  // The test lets through exactly 0, 1 and 32. For 33, the masks give 1 and 32, neither equal to
  // 33, so nothing is drawn; 2 gives 0 both times and is refused too.
  if (!ps || !(a == (a & 1) || a == (a & 32))) return;
  ps->setAttr(gui::PresSpace::kArea, Value::array({Value(0), Value(), Value(), Value(), Value(1008)}));
  ps->string(50, 150, "Graphic path filled");
  ps->string(10, 50, "Graphic path outlined");
}

void drawtest() {
  // The scope must last as long as the loop, because the menu blocks read DIAALOG_TITLE when they
  // run and not when they are made.
  lang::PrivateScope scope;
  lang::declarePrivate("DIAALOG_TITLE", Value("TEST"));
  auto dlg = newPart<gui::Dialog>("GuiDialog", gui::desktop()->self(), 100, 100, 600, 400);
  {
    // The flag is written under the part's mutex, and the inner block releases it before the next
    // call on the dialog.
    std::lock_guard lock(dlg->mutex);
    dlg->taskList = true;
  }
  dlg->setCaption(Value("test"));
  std::weak_ptr<gui::Part> weak = std::static_pointer_cast<gui::Part>(dlg);
  dlg->setSlot(gui::Slot::Close, action([weak] {
                 if (auto d = weak.lock()) d->post(gui::ev::kQuit);
               }));
  // The sixth argument creates the window hidden; it is shown only once the static, the menus and
  // the list box are in place.
  lang::ArgList hidden{Value(), Value(), Value(), Value(), Value(), Value(false)};
  dlg->create(hidden.args());
  Value area = dlg->drawingArea()->self();
  auto drawn = newPart<gui::Static>("GuiStatic", area, 100, 140, 200, 100);
  Value form;
  // Without a variable oProjekt the form stays empty, and so does the cargo.
  lang::tryGetVariable("oProjekt", form);
  drawn->setCargo(form);
  drawn->drawMode = 1;  // the layer's own-drawing mode: paints run the draw slot
  drawn->setSlot(gui::Slot::Draw, Value(lang::makeBlock([](lang::Args& a) {
                   DTest(a[0], a[1]);
                   return Value();
                 })));
  drawn->create();
  createMenuSystem(dlg);
  registerColorListbox();
  // The same list serves new and create: parent, no owner, position 50/20, size 200/100.
  lang::ArgList list{area, Value(), Value::array({Value(50), Value(20)}), Value::array({Value(200), Value(100)})};
  Value box = lang::objectCall(lang::callFunction("XbpColorListbox", {}), "new", list.args());
  lang::objectCall(box, "create", list.args());
  dlg->show();
  gui::GuiThread& me = gui::GuiThread::current();
  me.setFocus(dlg);
  for (;;) {
    gui::Event e = me.fetch(0);
    // The event is dispatched before its code is tested, so the quit event reaches its target too.
    // Leaving the loop does not destroy the window; that is left to the caller.
    gui::dispatch(e);
    if (e.code == gui::ev::kQuit) break;
  }
}

}  // namespace qx::dialogs

QX_FUNCTION(drawtest) {
  qx::dialogs::drawtest();
  return qx::lang::Value();
}
QX_FUNCTION(AppendTitle) {
  // A second argument that is no text becomes an empty string, so the caption then ends in "[]". A
  // first argument that is no part is caught inside appendTitle.
  qx::dialogs::appendTitle(qx::gui::partOf(args[0]), args[1].isText() ? args[1].text() : std::string());
  return qx::lang::Value();
}
QX_FUNCTION(CreateMenuSystem) {
  if (auto d = qx::gui::partOf(args[0])) qx::dialogs::createMenuSystem(d);
  return qx::lang::Value();
}
QX_FUNCTION(DTest) {
  qx::dialogs::DTest(args[0], args[1]);
  return qx::lang::Value();
}
QX_FUNCTION(AppSys) { return qx::lang::Value(); }
