// The designer window: QXPROJEKT_DESIGNER with its own event loop over the
// designer's form (created without the form's loop), the display walk that
// turns every displayable element section into a box inside the display
// area DISPLAY-MASKE, the three rebuilds, and the property window's start
// (see designer.h).
//
// display  -> section*            (from the second section on)
// section  -> "ENDE" ... "START"  hides what lies between
//           | name with "-"       a child, shown under its element only
//           | element             its own sections, then its children
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/dialogs/projektthread.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::designer {

namespace obj = forms::obj;

namespace {

// The letters lie in one unbroken run of 26 codes, so the distance from kAltA gives the letter;
// the event loop relies on that.
constexpr long long kAltA = 327745, kAltZ = 327770;
// displayable() searches this as one string, so the order of the names plays no part.
const char* const kKinds =
    "DIALOG,STATIC#,STATIC,BITMAP,ICON,JPG,HTMLVIEWER,MLE,BMP,CHECKBOX,SCROLLBOX,RADIOBUTTON,PUSHBUTTON,SLE,MLEDIT,"
    "SCROLLBAR";

// Sections and their entries count from 1; the first entry of a section is its name.
std::string sectionName(const Value& ini, std::size_t i) {
  const Value n = obj::at(obj::at(ini, i), 1);
  return n.isText() ? n.text() : std::string();
}

// Kinds that begin with EM_ count as displayable without standing in the list.
bool displayable(const std::string& kind) {
  return std::string(kKinds).find(kind) != std::string::npos || kind.rfind("EM_", 0) == 0;
}

// The form comes from the private variable oProjekt, which QXPROJEKT_DESIGNER sets. The helpers
// below therefore work only while that variable can be reached.
Value form() { return privateOrNil("oProjekt"); }

gui::PartRef mainWindow() { return gui::partOf(obj::member(form(), "HauptDialog")); }

// Removes from the designer window's paint registry every record painted
// into the part or into a part inside it.
void dropRecords(const gui::PartRef& box) {
  Value paint = obj::member(obj::member(form(), "HauptDialog"), "aPaint");
  if (!paint.isArray() || !box) return;
  auto inside = [&](const Value& v) {
    // Climbs from the painted part to the root, looking for the box. This needs the parent links
    // intact, so records must be dropped before the box is destroyed.
    for (gui::PartRef p = gui::partOf(v); p; p = p->parent())
      if (p.get() == box.get()) return true;
    return false;
  };
  auto& items = paint.arr().items;
  std::erase_if(items, [&](const Value& r) { return r.isArray() && inside(obj::at(r, 1)); });
}

void destroyBoxes(const Value& area) {
  gui::PartRef a = gui::partOf(area);
  if (!a) return;
  // Children of the area that are not designer boxes stay.
  for (const gui::PartRef& c : a->childList())
    if (isBox(c->self())) c->destroy();
}

// The walk of one element: its own sections and its children.
Value displayElement(const Value& ini, std::size_t& idx, const Value& parent, Value previous, long long ordinal) {
  // idx goes in on the element's first section and comes out on the first section that no longer
  // belongs to it. With sections A, A, A-1, B the walk shows both A sections, hands A-1 to a
  // nested call and stops with idx on B. The result lists the element's boxes and, for each child
  // that showed something, that child's own result array.
  const std::string name = sectionName(ini, idx);
  lang::Values result;
  long long children = 0, own = 0;
  Value box, previousChild;
  const std::size_t last = obj::len(ini);
  while (idx <= last) {
    const std::string s = sectionName(ini, idx);
    if (s == "ENDE") {
      idx = last;
      break;
    }
    // The dash is part of the comparison, so "FELD-1" is a child of "FELD" but "FELD2" is not. The
    // length test also demands something behind the dash.
    if (s.size() > name.size() + 1 && s.compare(0, name.size() + 1, name + "-") == 0) {
      // A child stands in this element's box; an element without a box
      // hands its children to the box around it.
      const Value in = box.isNil() ? parent : box;
      // The nested call moves idx itself, which is why the loop continues afterwards without
      // adding one. Children are numbered from 1, and the first gets no predecessor.
      Value r = displayElement(ini, idx, in, children == 0 ? Value() : previousChild, children + 1);
      if (obj::len(r) > 0) {
        previousChild = obj::at(r, 1);
        result.push_back(r);
        ++children;
      }
      continue;
    }
    if (s != name) break;
    std::string kind = INIFindUpper(ini, Value(static_cast<double>(idx)), "OBJEKT", "MACRO=off");
    kind = textutil::trim(kind);
    // Takes off one pair of matching quotes; a quote on one side alone stays.
    if (kind.size() >= 2 && (kind.front() == '"' || kind.front() == '\'') && kind.back() == kind.front())
      kind = kind.substr(1, kind.size() - 2);
    // A section without a kind is shown as a dialog box instead of being skipped.
    if (kind.empty()) kind = "DIALOG";
    if (displayable(kind)) {
      // A caller that passes ordinal 0 gets its boxes numbered by their place among the element's
      // own sections, starting from 0. That place also counts sections that show nothing.
      box = Desg_Feld(ini, Value(name), parent, Value(static_cast<double>(idx)), previous, form(), Value(kind),
                      Value(ordinal == 0 ? own : ordinal));
      result.push_back(box);
      previous = box;
    }
    ++idx;
    ++own;
  }
  return Value::array(std::move(result));
}

// Coordinates run upward, so lowering y by the same amount the height grows keeps the top edge
// still. A box at y 100 with height 50, grown by 12, goes to y 88 and height 62, and its top
// remains at 150. Width grows to the right.
void posAndSize(const Value& box, double w, double h) {
  gui::PartRef p = gui::partOf(box);
  if (!p) return;
  const gui::Rect r = p->rect();
  p->setPosAndSize(r.x, r.y - h, r.w + w, r.h + h);
}

// The label strip of a top-level box: the box grows downward by the small
// font's cell height, its top-left corner kept; its children keep their
// distance to the bottom edge (the GUI layer's rule), so the number label
// is moved up into the new strip, where nothing covers it.
void labelStrip(const Value& box, double h) {
  posAndSize(box, 0, h);
  auto b = boxOf(box);
  gui::PartRef label = b ? gui::partOf(b->var("oStaticNr")) : nullptr;
  if (!label) return;
  // Both rectangles are read after the box has grown; with the old height the label would land
  // below the new strip.
  const gui::Rect r = b->rect(), l = label->rect();
  label->setPos(l.x, r.h - l.h);
}

// Entry 2 of the font array is the cell, and entry 2 of the cell its height. Without a number the
// result is 0, and the label strip then adds nothing.
double smallCellHeight() {
  const Value cell = obj::at(privateOrNil("aDisplayMaskeSchriftKlein"), 2);
  const Value h = obj::at(cell, 2);
  return h.isNumber() ? h.asDouble() : 0;
}

SessionRef session() { return sessionOf(form()); }

// n counts from 1. A number outside the child list, such as the 0 of a refresh that names no
// position, falls back to the second child; an area with fewer than two children gets no focus
// here.
void focusEntry(const Value& area, long long n) {
  gui::PartRef a = gui::partOf(area);
  if (!a) return;
  const auto kids = a->childList();
  if (n > 0 && n <= static_cast<long long>(kids.size()))
    Desg_SetFocus(kids[static_cast<std::size_t>(n - 1)]->self(), Value());
  else if (kids.size() >= 2)
    Desg_SetFocus(kids[1]->self(), Value());
}

// The message a mask that cannot be read in full gets, or "".
std::string openCheck(Session& s) {
  const std::string path = QxGetDir(s.file);
  // A file that does not exist yet passes without a message and leaves the session writable.
  if (!os::exists(path)) return "";
  std::string line;
  // An unreadable line makes the session read-only, so that saving cannot lose what was not
  // understood. The message goes back to the caller, whereas a write-protected file below sets
  // just the reason and returns no text.
  const int n = unreadableLine(QxMemoRead(path), line);
  if (n > 0) {
    s.readOnly = true;
    s.readOnlyReason = "Zeile " + std::to_string(n) + " nicht lesbar";
    return "Maske " + s.file + ": Zeile " + std::to_string(n) + " nicht lesbar: " + line;
  }
  // Read-only: marked so (no write permission), or not to be opened for
  // writing by this program.
  std::error_code ec;
  bool marked = false;
  // The listing needs folder and name apart: "C:\QX5\A.MSK" is split into "C:\QX5\" and "A.MSK". A
  // path without a backslash skips the attribute check and relies on the trial opening alone.
  const std::size_t cut = path.find_last_of('\\');
  if (cut != std::string::npos)
    for (const os::DirEntry& e : os::listDirectory(path.substr(0, cut + 1), path.substr(cut + 1), false, ec))
      if (e.attributes.find('R') != std::string::npos) marked = true;
  // OpenExisting keeps this trial from creating a file.
  os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (marked || !f.isOpen()) {
    s.readOnly = true;
    s.readOnlyReason = "schreibgeschuetzt";
  }
  return "";
}

// The DESIGNER-DATEI setting wins if it holds more than blanks; otherwise the designed mask's own
// full path is the place to save to.
std::string saveFileSetting(const std::string& designed) {
  Value settings;
  if (lang::tryGetVariable("AP_Projekt", settings) && settings.isArray()) {
    Value v = INIFind(settings, Value("PARAMETER"), "DESIGNER-DATEI");
    if (v.isText() && !textutil::trim(v.text()).empty()) return textutil::trim(v.text());
  }
  return QxGetDir(designed);
}

// What the designer leaves behind however its loop ends: the property
// window's thread ended (its form with it), the designer's window
// destroyed, the session gone.
class Ending {
 public:
  // Runs in a destructor, so it also covers a return in the middle and an exception. The property
  // window goes first because its thread was given the designer's form. Each step has its own
  // catch, so a failure in one does not stop the next and no exception leaves the destructor from
  // there.
  ~Ending() {
    try {
      const Value settings = privateOrNil("oEinstellungen");
      if (settings.isObject() && obj::hasMethod(settings, "stop")) {
        // The wait below polls 500 times for 10 milliseconds, about five seconds at most, and then
        // goes on even if the thread is still active.
        obj::call(settings, "stop");
        // The property thread ends with its form; wait for it (a bounded
        // real time, whatever clock the runtime uses).
        if (auto t = std::dynamic_pointer_cast<lang::Thread>(settings.object()))
          for (int i = 0; i < 500 && t->active(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } catch (...) {
    }
    try {
      if (gui::PartRef main = mainWindow()) main->destroy();
    } catch (...) {
    }
    // Comes last, since the session is looked up through the form.
    detachSession(form());
  }
};

}  // namespace

void Desg_Display(const Value& ini, const Value& parent) {
  SessionRef s = session();
  std::unique_lock<std::recursive_mutex> lock;
  // Without a session the display runs unlocked. The session's mutex is recursive, so a caller
  // that already holds it on this thread can come in here.
  if (s) lock = std::unique_lock(s->mutex);
  lang::PrivateScope scope;
  lang::declarePrivate("oBrowser");
  lang::declarePrivate("aReturn");
  long long ordinal = 1;
  Value previous;
  const std::size_t last = obj::len(ini);
  for (std::size_t i = 2; i <= last; ++i) {
    const std::string name = sectionName(ini, i);
    if (name == "ENDE") {
      std::size_t start = 0;
      // Jumps to the next START behind ENDE, and the loop's own step then moves past it. Without a
      // START everything from ENDE on stays hidden.
      for (std::size_t j = i + 1; j <= last && start == 0; ++j)
        if (sectionName(ini, j) == "START") start = j;
      if (start == 0) break;
      i = start;
      continue;
    }
    // Children are shown by the walk of their element, inside its box; taking them here as well
    // would put them into the display area a second time.
    if (name.find('-') != std::string::npos) continue;
    std::size_t idx = i;
    Value r = displayElement(ini, idx, parent, previous, ordinal);
    lang::setVariable("aReturn", r);
    if (obj::len(r) > 0) {
      previous = obj::at(r, 1);
      // An element without a box of its own returns a child's result first, which is no box and
      // gets no strip. An element that showed nothing uses up no number.
      if (isBox(previous)) labelStrip(previous, smallCellHeight());
      ++ordinal;
    }
  }
  if (gui::PartRef area = gui::partOf(parent)) {
    // The slot belongs to the part itself, so a strong reference in the block would keep the part
    // alive for good.
    std::weak_ptr<gui::Part> weak = area;
    area->setSlot(gui::Slot::Resize, Value(lang::makeBlock([weak](lang::Args&) {
                    if (gui::PartRef p = weak.lock()) obj::setMember(p->self(), "MoveResize", Value(true));
                    return Value();
                  })));
  }
  // Cleared at the end, so that size changes during the build do not count and a later one
  // triggers the rebuild in the event loop.
  obj::setMember(parent, "MoveResize", Value(false));
}

void Desg_Maske_Refresh(const Value& focusNr, const Value& reload) {
  const long long n = focusNr.isNumber() ? focusNr.asInt() : 0;
  const Value ini = privateOrNil("aDesignINI");
  if (reload.isLogical() && reload.logical()) {
    // The file is read before the lock is taken, so that the lock covers just the exchange. The
    // new sections go into the existing array and aDesignINI is not assigned anew.
    const Value fresh = INIRead(privateOrNil("cProjINIDatei").isText() ? privateOrNil("cProjINIDatei").text() : "");
    SessionRef s = session();
    std::unique_lock<std::recursive_mutex> lock;
    if (s) lock = std::unique_lock(s->mutex);
    replaceSections(ini, fresh);
  }
  Value paint = obj::member(obj::member(form(), "HauptDialog"), "aPaint");
  // The records refer to parts inside the boxes, so they go before the boxes do.
  if (paint.isArray()) paint.arr().items.clear();
  const Value area = privateOrNil("oMaske");
  obj::setMember(area, "MoveResize", Value(false));
  destroyBoxes(area);
  Desg_Display(ini, area);
  // The variable would otherwise still name a box that has just been destroyed while the new focus
  // is being set.
  lang::setVariable("oFocus", Value());
  focusEntry(area, n);
}

void Desg_Maske_RefreshBereich(const Value& areaArg, const Value& keepArg, const Value& propertyArg) {
  // A missing flag counts as true here, and likewise for propertyFlag.
  const bool keep = !keepArg.isLogical() || keepArg.logical();
  const Value propertyFlag = propertyArg.isLogical() ? propertyArg : Value(true);
  Value area = areaArg;
  // Without an area the one around the focused element is rebuilt.
  if (area.isNil()) {
    gui::PartRef f = gui::partOf(privateOrNil("oFocus"));
    if (f && f->parent()) area = f->parent()->self();
  }
  gui::PartRef a = gui::partOf(area);
  if (!a) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oBrowser");
  auto kids = a->childList();
  // The focused box will be destroyed, so its place among the children is remembered instead,
  // counted from 1; 0 means that no child had the focus.
  long long position = 0;
  if (keep) {
    gui::PartRef f = gui::partOf(privateOrNil("oFocus"));
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (f && kids[i].get() == f.get()) position = static_cast<long long>(i + 1);
  }
  const Value rubric = obj::member(area, "cRubrik");
  // The whole display area takes the full refresh, because Desg_Display also adds the label strips
  // of the top-level boxes, which the rebuild below does not.
  if (rubric.isText() && rubric.text() == "DISPLAY-MASKE") {
    Desg_Maske_Refresh(Value(position), Value());
    return;
  }
  SessionRef s = session();
  std::unique_lock<std::recursive_mutex> lock;
  if (s) lock = std::unique_lock(s->mutex);
  // Holds the section number of each child in child order, read before the box is destroyed. A 0
  // stands for a child that is no box, and the rebuild skips it.
  std::vector<long long> entries;
  for (const gui::PartRef& c : kids) {
    const Value v = c->self();
    if (!isBox(v)) {
      entries.push_back(0);
      continue;
    }
    // The false makes the nested call return before its focus step.
    if (c->childList().size() > 2) Desg_Maske_RefreshBereich(v, Value(false), Value());
    const Value nr = boxOf(v)->var("nNr");
    // Must come before the destroy, while the parent links used for the search still exist.
    dropRecords(c);
    c->destroy();
    entries.push_back(nr.isNumber() ? nr.asInt() : 0);
  }
  const Value ini = privateOrNil("aDesignINI");
  long long ordinal = 1;
  Value previous;
  for (long long e : entries) {
    if (e <= 0) continue;
    // The stored section number is where the walk of this element starts again.
    std::size_t idx = static_cast<std::size_t>(e);
    Value r = displayElement(ini, idx, area, previous, ordinal);
    if (obj::len(r) > 0) {
      ++ordinal;
      previous = obj::at(r, 1);
    }
  }
  if (!keep) return;
  lang::setVariable("oFocus", Value());
  // The list is read again, because the old one holds the destroyed boxes. If the remembered place
  // no longer exists the first child gets the focus, and an empty area gets it itself.
  kids = a->childList();
  if (position > 0 && position <= static_cast<long long>(kids.size()))
    Desg_SetFocus(kids[static_cast<std::size_t>(position - 1)]->self(), propertyFlag);
  else if (!kids.empty())
    Desg_SetFocus(kids.front()->self(), propertyFlag);
  else
    Desg_SetFocus(area, propertyFlag);
}

// Opens the walk to callers outside this file, with the session lock that displayElement itself
// does not take. The caller's oBrowser is used if there is one, so that a nested call shares it.
Value displayElementByName(const Value& ini, std::size_t& idx, const Value& parent, const Value& previous,
                           long long ordinal) {
  SessionRef s = session();
  std::unique_lock<std::recursive_mutex> lock;
  if (s) lock = std::unique_lock(s->mutex);
  lang::PrivateScope scope;
  if (!lang::variableExists("oBrowser")) lang::declarePrivate("oBrowser");
  return displayElement(ini, idx, parent, previous, ordinal);
}

void posAndSizeByName(const Value& box, double w, double h) { posAndSize(box, w, h); }

void Desg_Refresh() {
  destroyBoxes(privateOrNil("oMaske"));
  if (obj::hasMethod(form(), "create")) obj::call(form(), "create");
  // The area is looked up again after the form's create, so that oMaske names the part that
  // belongs to the form now.
  const Value found = lang::callFunction("Projekt_SucheObjekt", {form(), Value("DISPLAY-MASKE")});
  lang::setVariable("oMaske", obj::at(found, 1));
  Desg_Maske_Refresh(Value(), Value());
}

Value Desg_Einstellungen() {
  const Value settings = privateOrNil("oEinstellungen");
  // An active property window is left as it is, so repeated calls do not open a second one. A
  // thread that has ended is replaced by a new one.
  if (settings.isNil() || !obj::member(settings, "active").isTrue()) {
    Value t = dialogs::newProjektThread(Value("QXPROJEKT_DESIGNER_SLE.MSK"), Value(), Value(), form());
    lang::setVariable("oEinstellungen", t);
    obj::call(t, "start");
  }
  return Value(true);
}

Value QXPROJEKT_DESIGNER(const Value& fileArg) {
  lang::PrivateScope scope;
  const std::string file =
      fileArg.isText() && !textutil::trim(fileArg.text()).empty() ? textutil::trim(fileArg.text()) : "QXPROJEKTMUSTER.MSK";
  auto s = std::make_shared<Session>();
  s->file = file;
  s->saveFile = saveFileSetting(file);
  lang::declarePrivate("cProjINIDatei", Value(file));
  lang::declarePrivate("oEinstellungen");
  // Checked before the sections are read, but a problem does not stop the designer: it shows the
  // message and goes on with a read-only session.
  const std::string problem = openCheck(*s);
  s->ini = INIRead(file);
  lang::declarePrivate("aDesignINI", s->ini);
  if (!problem.empty()) QxMsgBox(problem);
  lang::declarePrivate("oProjekt");
  const Value designer = lang::callFunction(
      "QXPROJEKT", {Value("QXPROJEKT_DESIGNER.MSK"), Value(), Value(), Value(), Value(), Value(), Value(), Value(true)});
  lang::setVariable("oProjekt", designer);
  // Returns before Ending exists, as there is no window, thread or attached session to wind up
  // yet.
  if (!designer.isObject()) return Value(0);
  attachSession(designer, s);
  // Declared after the PrivateScope and therefore destroyed before it, while oProjekt and
  // oEinstellungen can still be read.
  Ending ending;
  // Taken right after reading, so it holds the mask as it stood before editing.
  s->clone = lang::callFunction("ACLONE", {s->ini});
  lang::declarePrivate("aDesignINIClone", s->clone);
  const Value fontNr = INIFindNum(s->ini, Value("HAUPTMASKE"), "SCHRIFT");
  lang::declarePrivate("aDisplayMaskeSchrift", obj::call(designer, "Schrift", {fontNr}));
  lang::declarePrivate("aDisplayMaskeSchriftKlein", obj::call(designer, "Schrift", {Value(9)}));
  lang::declarePrivate("aFarbenTabelle", forms::maskColourArray());
  lang::declarePrivate("aRahmenType", Value::array({Value(5), Value(1), Value(2), Value(4), Value(7), Value(9),
                                                    Value(11), Value(5), Value(5), Value(5)}));
  lang::declarePrivate("IniMacroAufruf", Value(true));
  const Value found = lang::callFunction("Projekt_SucheObjekt", {designer, Value("DISPLAY-MASKE")});
  lang::declarePrivate("oMaske", obj::at(found, 1));
  lang::declarePrivate("aMaskeFelder", Value::newArray());
  lang::declarePrivate("oFocus");
  Value vars;
  // A setting that fails to evaluate or yields no array becomes an empty array, so aMSKVariablen
  // can be used as one without a check.
  if (!QxBefehlok(INIFindOhne(s->ini, Value("HAUPTMASKE"), "VARIABLEN"), &vars) || !vars.isArray())
    vars = Value::newArray();
  lang::declarePrivate("aMSKVariablen", vars);
  Value adminVars;
  if (!QxBefehlok(INIFindOhne(s->ini, Value("HAUPTMASKE"), "VARIABLEN-ADMIN"), &adminVars)) adminVars = Value("");
  lang::declarePrivate("aMSKAdminVariablen", adminVars);
  lang::declarePrivate("okDesigner", Value(true));
  lang::declarePrivate("nTest", Value(2));
  const Value area = privateOrNil("oMaske");
  gui::PartRef areaPart = gui::partOf(area);
  // Without the display area there is nothing to design in; Ending closes the window that was
  // already created.
  if (!areaPart) {
    QxMsgBox("QXPROJEKT_DESIGNER.MSK: Bereich DISPLAY-MASKE fehlt");
    return Value(0);
  }
  lang::ArgList none{};
  if (obj::hasMethod(area, "configure")) lang::objectCall(area, "configure", none.args());
  Desg_Display(s->ini, area);
  // The first focus comes before the property window starts, so that the
  // window's first read finds an element.
  focusEntry(area, 2);
  Desg_Einstellungen();
  gui::PartRef main = mainWindow();
  if (main)
    if (auto dlg = std::dynamic_pointer_cast<gui::Dialog>(main))
      dlg->drawingArea()->setSlot(gui::Slot::Paint, Value(lang::makeBlock([](lang::Args& a) {
                                    return lang::callFunction("Projekt_paint", {a[2]});
                                  })));
  lang::sleepHundredths(20);
  gui::GuiThread& thread = gui::GuiThread::current();
  // Gives the keyboard to the display area before the first event is fetched.
  thread.setFocus(areaPart);
  for (;;) {
    gui::Event e = thread.fetch(0);
    if (!e.target && e.code == gui::ev::kNone) continue;
    // The event is dispatched before it is examined, so the parts have handled a close or a key by
    // the time the loop reacts to it.
    gui::dispatch(e);
    // A close aimed at another window does not end the designer. Key code 27 as a keyboard event
    // ends it wherever it was sent.
    if (e.code == gui::ev::kClose && main && e.target.get() == main.get()) break;
    if (e.code == gui::ev::kKeyboard && e.mp1.isNumber() && e.mp1.asInt() == 27) break;
    bool isKey = e.code == gui::ev::kKeyboard && e.mp1.isNumber();
    // A user event that carries a number is treated as a key press too, so other code can send the
    // designer keys; code 27 sent this way does not end the loop.
    if (e.code == gui::ev::kUser && e.mp1.isNumber()) isKey = true;
    // Read anew for each event, because Desg_Refresh may have put another part into oMaske.
    const Value maske = privateOrNil("oMaske");
    if (obj::member(maske, "MoveResize").isTrue() && e.code == gui::ev::kMotion &&
        e.target.get() == gui::partOf(maske).get())
      Desg_Maske_Refresh(Value(), Value());
    if (isKey) {
      const long long key = e.mp1.asInt();
      if (key >= kAltA && key <= kAltZ) {
        // The distance from kAltA picks the letter: kAltA + 2 gives "C" and so the entry
        // SPRUNG-ALT-C.
        const std::string letter(1, static_cast<char>('A' + (key - kAltA)));
        INIFind(obj::member(form(), "aProjINI"), Value("HAUPTMASKE"), "SPRUNG-ALT-" + letter);
        if (lang::isFunction("ALTSprung")) lang::callFunction("ALTSprung", {Value(key)});
      } else {
        Desg_NextObjekt(key);
      }
    }
    // A user event with text asks for a call on this thread; what follows the nine characters of
    // "FUNCTION=" is evaluated.
    if (e.code == gui::ev::kUser && e.mp1.isText() && e.mp1.text().rfind("FUNCTION=", 0) == 0)
      lang::setVariable("xDummy", lang::eval(e.mp1.text().substr(9)));
  }
  return Value(0);
}

}  // namespace qx::designer

using qx::lang::Value;

QX_FUNCTION(QXPROJEKT_DESIGNER) { return qx::designer::QXPROJEKT_DESIGNER(args[0]); }
QX_FUNCTION(Desg_Einstellungen) { return qx::designer::Desg_Einstellungen(); }
QX_FUNCTION(Desg_Maske_Refresh) {
  qx::designer::Desg_Maske_Refresh(args[0], args[1]);
  return Value();
}
QX_FUNCTION(Desg_Maske_RefreshBereich) {
  qx::designer::Desg_Maske_RefreshBereich(args[0], args[1], args[2]);
  return Value();
}
QX_FUNCTION(Desg_Display) {
  qx::designer::Desg_Display(args[0], args[1]);
  return Value();
}
QX_FUNCTION(Desg_DisplayElement) {
  // The index is a reference parameter for the caller as well: it goes in as the starting section
  // and is written back afterwards as the section where the walk stopped.
  std::size_t idx = args[1].isNumber() ? static_cast<std::size_t>(args[1].asInt()) : 0;
  Value r = qx::designer::displayElementByName(args[0], idx, args[2], args[3],
                                              args[4].isNumber() ? args[4].asInt() : 0);
  args.ref(1) = Value(static_cast<double>(idx));
  return r;
}
QX_FUNCTION(Desg_PosAndSize) {
  // An amount that is no number counts as 0, so one direction can be left out.
  qx::designer::posAndSizeByName(args[0], args[1].isNumber() ? args[1].asDouble() : 0,
                                 args[2].isNumber() ? args[2].asDouble() : 0);
  return Value();
}
QX_FUNCTION(Desg_Refresh) {
  qx::designer::Desg_Refresh();
  return Value();
}
