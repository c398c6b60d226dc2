#include "platform/gui/driver.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/gui/browse.h"
#include "platform/gui/input.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx::gui::driver {

using lang::Value;

namespace {

// The step trace: when QX_GUI_SCRIPT_TRACE names a file (a native path),
// every step run appends a line to it: the thread that runs it, the step,
// and the windows input goes to at that moment (the modal one, the active
// one, the focus of the key target) with every GUI thread's state.  A
// script that fails now and then shows there what each step met.
std::mutex traceMutex;
std::FILE* traceFile() {
  static std::FILE* f = [] {
    const char* path = std::getenv("QX_GUI_SCRIPT_TRACE");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return f;
}

std::string windowText(const PartRef& w) {
  if (!w) return "-";
  return std::string(w->className()) + (w->rubric().empty() ? "" : " #" + w->rubric()) + " \"" + w->captionText() +
         "\"" + (w->status() == 1 ? "" : " ended");
}

void trace(const char* what, const Value& step, bool withWindows = false) {
  std::FILE* f = traceFile();
  if (!f) return;
  std::string line = std::to_string(lang::clock().nowMs()) + " t" + std::to_string(lang::threadId()) + " " + what +
                     " " + dumpValue(step) + " | modal=" + windowText(topModal()) +
                     " active=" + windowText(activeWindow()) + " key=" + windowText(input::keyTarget()) + " |";
  for (const GuiThreadRef& t : GuiThread::all()) {
    std::int64_t d = -1;
    const bool idle = t->idle(&d);
    line += " t" + std::to_string(t->threadId()) + (idle ? ":idle" : ":busy") + "/" + std::to_string(t->pending());
  }
  // A failed step shows the windows it met, their texts included (an error
  // window's message).
  if (withWindows) line += "\n" + dump();
  std::lock_guard lock(traceMutex);
  std::fprintf(f, "%s\n", line.c_str());
  std::fflush(f);
}

[[noreturn]] void stepError(const std::string& what) {
  lang::raise(lang::makeError(lang::kGenArg, "GUI script step: " + what, "GuiTestScript", "GUI"));
}

class Script : public IdleDriver {
 public:
  bool hasSteps() override {
    std::lock_guard lock(mutex_);
    return !steps_.empty() && mayRun();
  }
  bool stepsLeft() override {
    std::lock_guard lock(mutex_);
    return !steps_.empty();
  }
  // One thread's steps at a time: a second thread that finds everybody idle
  // at the same moment leaves the next step for the next idle round, while
  // a step that waits for input itself (an EVAL opening a dialog) takes the
  // following steps in its own thread.
  void runNextStep() override {
    Value step;
    {
      std::lock_guard lock(mutex_);
      if (steps_.empty() || !mayRun()) return;
      step = std::move(steps_.front());
      steps_.pop_front();
      runner_ = std::this_thread::get_id();
      ++depth_;
    }
    struct Done {
      Script& s;
      ~Done() {
        std::lock_guard lock(s.mutex_);
        --s.depth_;
      }
    } done{*this};
    trace("step", step);
    try {
      runStep(step);
    } catch (...) {
      trace("failed", step, true);
      throw;
    }
  }
  int add(const Value& steps) {
    std::lock_guard lock(mutex_);
    int n = 0;
    if (steps.isArray()) {
      for (const Value& s : steps.arr().items) steps_.push_back(s), ++n;
    } else if (!steps.isNil()) {
      steps_.push_back(steps);
      n = 1;
    }
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    steps_.clear();
  }
  int size() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(steps_.size());
  }
  bool nextIsKey(int code) {
    std::lock_guard lock(mutex_);
    return !steps_.empty() && mayRun() && steps_.front().isNumber() && steps_.front().asInt() == code;
  }

 private:
  bool mayRun() const { return depth_ == 0 || runner_ == std::this_thread::get_id(); }

  std::mutex mutex_;
  std::deque<Value> steps_;
  std::thread::id runner_;  // the thread running steps while depth_ > 0
  int depth_ = 0;
};

Script& theScript() {
  static auto* s = [] {
    auto* p = new Script;
    setIdleDriver(p);
    return p;
  }();
  return *s;
}

std::mutex clockMutex;

std::string withoutMarks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '~' && c != '&') r += c;
  return r;
}

std::string trimmedOfBlanks(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Made on first use: the layers that register the lookups do so while the
// library loads, possibly before this file's own statics are initialised
// (a namespace-scope std::function would then be reset behind it).  One
// slot for the shown captions, one for the forms' masks (both look at a
// part and give a text).
struct LookupSlot {
  std::mutex mutex;
  ShownCaptionLookup lookup;
};
LookupSlot& lookupSlot() {
  static auto* slot = new LookupSlot;  // never destroyed: used until exit
  return *slot;
}
LookupSlot& formLookupSlot() {
  static auto* slot = new LookupSlot;  // never destroyed: used until exit
  return *slot;
}
ShownCaptionLookup lookupIn(LookupSlot& s) {
  std::lock_guard lock(s.mutex);
  return s.lookup;
}
ShownCaptionLookup replaceIn(LookupSlot& s, ShownCaptionLookup lookup) {
  std::lock_guard lock(s.mutex);
  std::swap(s.lookup, lookup);
  return lookup;
}

ShownCaptionLookup currentLookup() { return lookupIn(lookupSlot()); }

// A mask file's name without its folder, in capitals.
std::string maskKey(const std::string& mask) {
  const std::size_t slash = mask.find_last_of("\\/:");
  return lang::upperName(trimmedOfBlanks(slash == std::string::npos ? mask : mask.substr(slash + 1)));
}

PartRef findFormIn(const PartRef& root, const std::string& key, const FormMaskLookup& lookup) {
  if (!root || root->status() != 1) return nullptr;
  if (maskKey(lookup(*root)) == key) return root;
  for (const PartRef& k : root->childList())
    if (PartRef f = findFormIn(k, key, lookup)) return f;
  return nullptr;
}

bool showsCaption(Part& p, const std::string& name, const ShownCaptionLookup& lookup) {
  if (p.caption().isText() && withoutMarks(p.captionText()) == withoutMarks(name)) return true;
  if (!lookup) return false;
  const std::string shown = trimmedOfBlanks(withoutMarks(lookup(p)));
  return !shown.empty() && shown == trimmedOfBlanks(withoutMarks(name));
}

PartRef findIn(const PartRef& root, const std::string& name, bool byCaption, const ShownCaptionLookup& lookup) {
  if (!root) return nullptr;
  if (!byCaption && lang::namesEqual(root->rubric(), name)) return root;
  if (byCaption && showsCaption(*root, name, lookup)) return root;
  for (const PartRef& k : root->childList())
    if (PartRef f = findIn(k, name, byCaption, lookup)) return f;
  return nullptr;
}

std::vector<PartRef> searchOrder() {
  std::vector<PartRef> roots;
  if (PartRef m = topModal()) roots.push_back(m);
  if (PartRef a = activeWindow()) roots.push_back(a);
  std::vector<PartRef> all = desktop()->childList();
  for (auto it = all.rbegin(); it != all.rend(); ++it) roots.push_back(*it);
  return roots;
}

PartRef mustFind(const Value& name) {
  if (!name.isText()) stepError("a part name is missing");
  PartRef p = find(name.text());
  if (!p) stepError("no part \"" + name.text() + "\"");
  return p;
}

// "#C<n>" column n on the cursor row, "#C<n>R<r>" row r, "#H<n>" heading n of
// the focused browse.
void browseStep(const std::string& cmd, const std::string& where) {
  PartRef w = topModal();
  if (!w) w = activeWindow();
  PartRef f = w && w->thread() ? w->thread()->focus() : nullptr;
  auto* b = dynamic_cast<Browse*>(f.get());
  if (!b) stepError("no browse has the focus");
  int col = 0, row = b->rowPos();
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(where[1])));
  std::size_t r = lang::upperName(where).find('R', 2);
  col = std::atoi(where.c_str() + 2);
  if (kind == 'H') row = 0;
  else if (kind != 'C') stepError("unknown cell " + where);
  if (r != std::string::npos) row = std::atoi(where.c_str() + r + 1);
  int code = cmd == "RCLICK" ? ev::kRbClick : cmd == "DBLCLICK" ? ev::kLbDblClick : ev::kLbClick;
  if (!acceptsInput(*b) || !b->userCellClick(code, row, col)) stepError("no cell " + where);
}

void dumpInto(const PartRef& p, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += p->dumpLine();
  out += '\n';
  for (const DrawOp& op : p->drawOps()) {
    out.append(static_cast<std::size_t>(depth) * 2 + 2, ' ');
    out += "op " + op.toString() + '\n';
  }
  for (const PartRef& k : p->childList()) dumpInto(k, depth + 1, out);
}

// "HH:MM" or "HH:MM:SS" as seconds after midnight; -1 when it is no time.
double timeArg(const std::string& t) {
  int v[3] = {0, 0, 0};
  if (t.size() != 5 && t.size() != 8) return -1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool colon = i % 3 == 2;
    if (colon ? t[i] != ':' : !std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
  }
  for (std::size_t k = 0; k * 3 < t.size(); ++k) v[k] = (t[k * 3] - '0') * 10 + (t[k * 3 + 1] - '0');
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) return -1;
  return v[0] * 3600.0 + v[1] * 60.0 + v[2];
}

// "DD.MM.YYYY" or "YYYYMMDD" as a julian day number; 0 when it is no date.
std::int32_t dateTextArg(const std::string& t) {
  if (t.size() == 8) return lang::stod(t);
  if (t.size() != 10 || t[2] != '.' || t[5] != '.') return 0;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return 0;
  return lang::julianFromYmd(std::stoi(t.substr(6, 4)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(0, 2)));
}

const Value& item(const Value& a, std::size_t i) {
  const auto& it = a.arr().items;
  return i < it.size() ? it[i] : lang::Args::nilValue();
}

}  // namespace

// Steps queued mark a scripted run: from then on nobody sits at the screen,
// so a wait with no step left fails instead of waiting for a person.
int script(const Value& steps) {
  setUserPresent(false);
  restartIdleAdvance();
  return theScript().add(steps);
}
void clearScript() { theScript().clear(); }
int stepsLeft() { return theScript().size(); }
bool nextStepIsKey(int code) { return theScript().nextIsKey(code); }

void useVirtualClock(double secondsAfterMidnight, std::int32_t startJulian) {
  std::lock_guard lock(clockMutex);
  // Clocks stay alive for the process: a thread may still hold the old one.
  // They are kept in a list that is never destroyed (no thread can find a
  // clock freed at exit), so every clock made stays owned.
  static auto* clocks = new std::vector<std::unique_ptr<lang::VirtualClock>>;
  auto* c = clocks->emplace_back(std::make_unique<lang::VirtualClock>(secondsAfterMidnight, startJulian)).get();
  c->setAutoAdvance(true);
  lang::setClock(c);
  wakeAll();
}

void useRealClock() {
  std::lock_guard lock(clockMutex);
  lang::setClock(nullptr);
  wakeAll();
}

void wait(std::int64_t hundredths) {
  if (hundredths <= 0) return;
  lang::Clock& c = lang::clock();
  if (auto* vc = dynamic_cast<lang::VirtualClock*>(&c)) {
    vc->advanceTo(vc->nowMs() + hundredths * 10);
    wakeAll();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(hundredths * 10, 60000)));
  }
}

ShownCaptionLookup setShownCaptionLookup(ShownCaptionLookup lookup) { return replaceIn(lookupSlot(), std::move(lookup)); }

PartRef findForm(const std::string& mask) {
  const FormMaskLookup lookup = lookupIn(formLookupSlot());
  const std::string key = maskKey(mask);
  if (!lookup || key.empty()) return nullptr;
  for (const PartRef& r : searchOrder())
    if (PartRef p = findFormIn(r, key, lookup)) return p;
  return nullptr;
}

FormMaskLookup setFormMaskLookup(FormMaskLookup lookup) { return replaceIn(formLookupSlot(), std::move(lookup)); }

PartRef find(const std::string& name, const PartRef& root) {
  const ShownCaptionLookup lookup = currentLookup();
  if (root) {
    if (PartRef p = findIn(root, name, false, lookup)) return p;
    return findIn(root, name, true, lookup);
  }
  std::vector<PartRef> roots = searchOrder();
  for (bool byCaption : {false, true})
    for (const PartRef& r : roots)
      if (PartRef p = findIn(r, name, byCaption, lookup)) return p;
  return nullptr;
}

std::string dump(const PartRef& root) {
  std::string out;
  if (root) {
    dumpInto(root, 0, out);
    return out;
  }
  for (const PartRef& w : desktop()->childList()) dumpInto(w, 0, out);
  return out;
}

namespace {

// A key or text step that no window takes fails here, naming the step:
// dropped, it would leave the form it was meant for waiting, and the run
// would end later with "GUI waits for input", far from the cause.
[[noreturn]] void keysRefused(const std::string& what) {
  const PartRef target = input::keyTarget();
  if (!target) stepError(what + " reaches no window (none is modal or active)");
  const PartRef top = target->topLevel();
  const std::string title = top ? top->captionText() : std::string();
  stepError(what + " is refused by \"" + title + "\" (it takes no input)");
}

// A mouse step on a part that takes no input (hidden, disabled, destroyed
// or behind a modal window) fails the same way.
[[noreturn]] void mouseRefused(const std::string& cmd, const Value& name) {
  stepError(cmd + " \"" + (name.isText() ? name.text() : std::string()) +
            "\": the part takes no input (hidden, disabled or behind a modal window)");
}

}  // namespace

void runStep(const Value& step) {
  if (step.isNumber()) {
    if (!input::key(static_cast<int>(step.asInt()))) keysRefused("key " + std::to_string(step.asInt()));
    return;
  }
  if (step.isText()) {
    if (!input::type(step.text())) keysRefused("text \"" + step.text() + "\"");
    return;
  }
  if (!step.isArray() || step.arr().items.empty() || !item(step, 0).isText()) stepError("unknown step");
  std::string cmd = lang::upperName(item(step, 0).text());
  if ((cmd == "CLICK" || cmd == "DBLCLICK" || cmd == "RCLICK") && item(step, 1).isText() &&
      item(step, 1).text().size() > 2 && item(step, 1).text()[0] == '#') {
    browseStep(cmd, item(step, 1).text());
  } else if (cmd == "CLICK") {
    if (!input::click(mustFind(item(step, 1)))) mouseRefused(cmd, item(step, 1));
  } else if (cmd == "DBLCLICK") {
    if (!input::doubleClick(mustFind(item(step, 1)))) mouseRefused(cmd, item(step, 1));
  } else if (cmd == "RCLICK") {
    if (!input::rightClick(mustFind(item(step, 1)))) mouseRefused(cmd, item(step, 1));
  } else if (cmd == "LBDOWN" || cmd == "MOTION" || cmd == "LBUP") {
    // The mouse's own steps, at a position {x, y} in the named part.
    const PartRef p = mustFind(item(step, 1));
    const Value& at = item(step, 2);
    if (!at.isArray() || at.arr().items.size() < 2 || !at.arr().items[0].isNumber() || !at.arr().items[1].isNumber())
      stepError(cmd + " needs a position {x, y}");
    if (cmd == "LBDOWN") input::press(p, at);
    else if (cmd == "MOTION") input::motion(p, at);
    else input::release(p, at);
  } else if (cmd == "DROP") {
    // Files dropped on the named part.
    if (!item(step, 2).isArray()) stepError("DROP needs a list of files");
    input::drop(mustFind(item(step, 1)), item(step, 2));
  } else if (cmd == "CLOSE") {
    PartRef w = topModal();
    if (!w) w = activeWindow();
    if (!w) stepError("no window to close");
    input::close(w);
  } else if (cmd == "WAIT") {
    wait(item(step, 1).isNumber() ? item(step, 1).asInt() : 0);
  } else if (cmd == "EVAL") {
    if (!item(step, 1).isText()) stepError("EVAL needs a text");
    if (item(step, 2).isText()) {
      // The form of that mask, else the part of that name (its window's
      // thread evaluates the text).
      PartRef form = findForm(item(step, 2).text());
      if (!form) form = find(item(step, 2).text());
      if (!form) stepError("no form of mask \"" + item(step, 2).text() + "\" runs and no part has that name");
      form->post(ev::kScriptEval, item(step, 1));
    } else {
      // Without a target the window in front (the modal one, else the
      // active one) evaluates it: the step may have been taken by another
      // thread that found all idle (a form running beside the session, as
      // the monitor's), whose variables are not the clerk's form's.
      PartRef w = topModal();
      if (!w) w = activeWindow();
      GuiThreadRef t = w ? w->thread() : nullptr;
      if (t && t.get() != &GuiThread::current() && !t->ended()) w->post(ev::kScriptEval, item(step, 1));
      else lang::evalCommand(item(step, 1).text());
    }
  } else if (cmd == "MOVE" || cmd == "RESIZE") {
    PartRef w = mustFind(item(step, 1))->topLevel();
    double a, b;
    const Value& v = item(step, 2);
    if (!v.isArray() || v.arr().items.size() < 2 || !v.arr().items[0].isNumber() || !v.arr().items[1].isNumber())
      stepError(cmd + " needs a pair of numbers");
    a = v.arr().items[0].asDouble();
    b = v.arr().items[1].asDouble();
    if (cmd == "MOVE") input::move(w, a, b);
    else input::resize(w, a, b);
  } else if (cmd == "SCROLL") {
    input::scroll(mustFind(item(step, 1)), item(step, 2).isNumber() ? static_cast<int>(item(step, 2).asInt()) : 0,
                  item(step, 3).isNumber() ? static_cast<int>(item(step, 3).asInt()) : 0);
  } else if (cmd == "MENUBAR") {
    PartRef w = topModal();
    if (!w) w = activeWindow();
    auto* d = dynamic_cast<Dialog*>(w.get());
    auto bar = d ? std::dynamic_pointer_cast<Menu>(d->menuBar()) : nullptr;
    if (!bar) stepError(std::string("the active window has no menu bar") + (w ? " (" + w->dumpLine() + ")" : " (no window is active)"));
    if (!item(step, 1).isText() || !item(step, 2).isText()) stepError("MENUBAR needs two captions");
    int i = bar->find(item(step, 1).text());
    std::shared_ptr<Menu> sub = i ? bar->items()[static_cast<std::size_t>(i - 1)].submenu : nullptr;
    int j = sub ? sub->find(item(step, 2).text()) : 0;
    if (!j) stepError("no menu item \"" + item(step, 1).text() + "\" / \"" + item(step, 2).text() + "\"");
    if (!acceptsInput(*w)) return;
    GuiThreadRef t = bar->thread();
    if (!t) t = GuiThread::currentRef();
    t->post(Event{ev::kItemSelected, Value(j), {}, sub});
  } else if (cmd == "MENU") {
    std::shared_ptr<Menu> m = Menu::openPopUp();
    if (!m) stepError("no pop-up menu is open");
    m->post(ev::kItemSelected, item(step, 1));
  } else if (cmd == "FILE") {
    std::optional<std::string> choice;
    if (item(step, 1).isText()) choice = item(step, 1).text();
    if (!answerFileDialog(std::move(choice))) stepError("no file dialog is open");
  } else {
    stepError("unknown step " + cmd);
  }
}

int runScriptFile(const std::string& nativePath) {
  std::error_code ec;
  os::File f = os::File::openNative(nativePath, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) lang::raiseError(lang::kGenOpen, "Open error", nativePath);
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(0, f.size())), '\0');
  if (f.readAt(text.data(), text.size(), 0) != static_cast<std::int64_t>(text.size()))
    lang::raiseError(lang::kGenRead, "Read error", nativePath);
  int n = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? text.size() : nl + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    lang::evalCommand(line);
    ++n;
  }
  return n;
}

int runStartScript() {
  const char* path = std::getenv("QX_GUI_SCRIPT");
  return path && *path ? runScriptFile(path) : 0;
}

// ---- functions by name -------------------------------------------------------------

// GuiTestScript(aSteps): queues input steps; returns how many.  The thread
// whose command text queues them goes on to open the windows they answer
// (the next texts of qxeval or of a start script): it counts as a GUI
// thread from here on, busy until it waits for input, so no step runs in
// another thread's window (an open progress window) while it is still at
// work between its texts.
QX_FUNCTION(GuiTestScript) {
  GuiThread::currentRef();
  return Value(script(args[0]));
}

// GuiTestClock(nSeconds | cTime [, dDate | cDate]): the virtual clock at that
// time of day (seconds after midnight or "HH:MM[:SS]") and, when given, on
// that date ("DD.MM.YYYY" or "YYYYMMDD" as text), which DATE() then follows;
// NIL: the real clock.
QX_FUNCTION(GuiTestClock) {
  if (args[0].isNil()) {
    useRealClock();
    return Value(true);
  }
  double seconds = -1;
  if (args[0].isNumber()) {
    seconds = args[0].asDouble();
  } else if (args[0].isText()) {
    seconds = timeArg(args[0].text());
  }
  if (seconds < 0 || seconds >= 86400) lang::args::argError("GuiTestClock", args);
  std::int32_t julian = 0;
  if (args[1].isDate()) {
    julian = args[1].julian();
  } else if (args[1].isText()) {
    julian = dateTextArg(args[1].text());
  } else if (!args[1].isNil()) {
    lang::args::argError("GuiTestClock", args);
  }
  if (!args[1].isNil() && julian <= 0) lang::args::argError("GuiTestClock", args);
  useVirtualClock(seconds, julian);
  return Value(true);
}

// GuiTestScreen(oWindow, cPngFile): what the screen shows of the window (or
// the active one) against the model: an array of fault texts, empty when it
// shows the model; the picture goes to the file (a path of this system).
// NIL without a screen (headless).
QX_FUNCTION(GuiTestScreen) {
  PartRef w = partOf(args[0]);
  if (!w) w = activeWindow();
  if (!w) return Value();
  std::string native;
  if (args[1].isText() && !args[1].text().empty()) {
    os::MappedPath m = os::toNativePath(args[1].text());
    native = m.ok() ? m.path : args[1].text();
  }
  std::vector<std::string> faults;
  std::string error;
  if (!backend().screenCheck(*w, native, faults, error)) return error == "no capture" ? Value() : Value(error);
  Value list = Value::newArray();
  for (const std::string& f : faults) list.arr().items.push_back(Value(f));
  return list;
}

// GuiTestContrast(oPart): the contrast ratio of the part's text against its
// background as the screen shows it (Backend::textContrast); NIL without a
// screen (headless) or without a shown part.
QX_FUNCTION(GuiTestContrast) {
  PartRef p = partOf(args[0]);
  const double r = p ? backend().textContrast(*p) : 0;
  return r > 0 ? Value(r) : Value();
}

// GuiTestDump([oPart]): the window tree (or the part's subtree) as text.
QX_FUNCTION(GuiTestDump) { return Value(dump(partOf(args[0]))); }

// GuiTestLog(): what was shown since the last call.
QX_FUNCTION(GuiTestLog) {
  Value a = Value::newArray();
  for (std::string& s : takeShownLog()) a.arr().items.push_back(Value(std::move(s)));
  return a;
}

}  // namespace qx::gui::driver
