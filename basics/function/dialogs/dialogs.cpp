// Headless standard dialogs: the display box, message boxes, input boxes,
// classic menu masks, task starts, pauses and tones (see dialogs.h).
#include "basics/function/dialogs/dialogs.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "basics/function/dialogs/eingabe.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/dialogs/msgbox.h"
#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/appshell_services.h"
#include "platform/gui/crt.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/os/system.h"

namespace qx {

using lang::Args;

namespace {

struct DialogState {
  std::mutex mu;
  dialogs::CrtBoxState box;
  std::vector<std::string> history;
  std::vector<std::string> titles;
  std::vector<MsgBoxShown> msgBoxes;
  std::vector<InputBoxShown> inputs;
  std::vector<std::string> menus;
  std::vector<TaskStart> tasks;
  std::vector<std::pair<double, double>> tones;
  std::vector<double> pauses;
  std::deque<Value> msgAnswers;
  bool confirmAtOnce = false;
  std::deque<Value> menuAnswers;
  std::deque<Value> inputAnswers;
  std::map<std::string, pid_t> running;  // start line -> process of the task
  dialogs::PauseAction pause;
  dialogs::ToneAction tone;
  dialogs::TaskAction task;
  dialogs::ShowAction show;
};

// The records serve tests and the command-text tool; in a long-running
// program they keep only their newest entries.
constexpr std::size_t kRecordMax = 10000;

template <class V, class T>
void record(V& list, T&& item) {
  if (list.size() >= kRecordMax) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kRecordMax + 1));
  list.push_back(std::forward<T>(item));
}

DialogState& state() {
  static DialogState s;
  return s;
}

// The text a value shows as one line of the display box.
std::string lineOf(const Value& v) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo:
      return v.text();
    case lang::Type::Number:
      return lang::numberToText(v);
    case lang::Type::Date:
      return lang::dateToText(v.julian());
    case lang::Type::Logical:
      return v.logical() ? ".T." : ".F.";
    case lang::Type::Nil:
      return "NIL";
    case lang::Type::Array:
      return "{...}";
    case lang::Type::Block:
      return "{||...}";
    case lang::Type::Object:
      return "Object";
  }
  return {};
}

// For an object with a non-empty member cRubrik, that member is shown.
std::string shownLine(const Value& v) {
  if (v.isObject()) {
    try {
      Value r = lang::objectGet(v, "cRubrik");
      if (r.isText() && !r.text().empty()) return r.text();
    } catch (const std::exception&) {
    }
  }
  return lineOf(v);
}

std::string clockText() { return timeText(); }

bool defaultTask(const TaskStart& t) {
  // The start line is the new instance's first command-line argument; it is
  // handed over as one argument, never through a shell.
  std::string program = t.program.empty() ? os::programPath().path : t.program;
  os::ProcessResult r = os::startProgram(program, {t.startLine}, !t.noWait);
  if (!r.started) return false;
  if (t.noWait) {
    std::lock_guard lock(state().mu);
    state().running[t.startLine] = r.pid;
  }
  return true;
}

}  // namespace

namespace dialogs {

CrtBoxState crtBox() {
  std::lock_guard lock(state().mu);
  return state().box;
}
std::vector<std::string> crtHistory() {
  std::lock_guard lock(state().mu);
  return state().history;
}
std::vector<std::string> crtTitles() {
  std::lock_guard lock(state().mu);
  return state().titles;
}
std::vector<MsgBoxShown> messageBoxes() {
  std::lock_guard lock(state().mu);
  return state().msgBoxes;
}
std::vector<InputBoxShown> inputBoxes() {
  std::lock_guard lock(state().mu);
  return state().inputs;
}
std::vector<std::string> menuMasks() {
  std::lock_guard lock(state().mu);
  return state().menus;
}
std::vector<TaskStart> taskStarts() {
  std::lock_guard lock(state().mu);
  return state().tasks;
}
std::vector<std::pair<double, double>> tones() {
  std::lock_guard lock(state().mu);
  return state().tones;
}
std::vector<double> pauses() {
  std::lock_guard lock(state().mu);
  return state().pauses;
}
void noteMessageBox(std::string text, Value buttons) {
  std::lock_guard lock(state().mu);
  record(state().msgBoxes, MsgBoxShown{std::move(text), std::move(buttons), Value()});
}
void scriptMsgBoxAnswer(Value answer) {
  std::lock_guard lock(state().mu);
  state().msgAnswers.push_back(std::move(answer));
}
void scriptMenuAnswer(Value answer) {
  std::lock_guard lock(state().mu);
  state().menuAnswers.push_back(std::move(answer));
}
void scriptInputAnswer(Value answer) {
  std::lock_guard lock(state().mu);
  state().inputAnswers.push_back(std::move(answer));
}
void setConfirmBoxesAtOnce(bool on) {
  std::lock_guard lock(state().mu);
  state().confirmAtOnce = on;
}

void reset() {
  std::lock_guard lock(state().mu);
  auto& s = state();
  s.box = {};
  s.history.clear();
  s.titles.clear();
  s.msgBoxes.clear();
  s.inputs.clear();
  s.menus.clear();
  s.tasks.clear();
  s.tones.clear();
  s.pauses.clear();
  s.msgAnswers.clear();
  s.menuAnswers.clear();
  s.inputAnswers.clear();
  s.running.clear();
}
void setPauseAction(PauseAction a) {
  std::lock_guard lock(state().mu);
  state().pause = std::move(a);
}
void setToneAction(ToneAction a) {
  std::lock_guard lock(state().mu);
  state().tone = std::move(a);
}
void setTaskAction(TaskAction a) {
  std::lock_guard lock(state().mu);
  state().task = std::move(a);
}
void setShowAction(ShowAction a) {
  std::lock_guard lock(state().mu);
  state().show = std::move(a);
}
bool showHeadless(std::string_view kind, std::string_view text) {
  ShowAction show;
  {
    std::lock_guard lock(state().mu);
    show = state().show;
  }
  if (!show) return false;
  show(kind, text);
  return true;
}

}  // namespace dialogs

namespace {

// The display box: a text window on the desktop, in the task bar, black on
// white, cleared, the cursor at the top left.
std::shared_ptr<gui::CrtWindow> openCrtBox(int rows, int columns, const std::string& title, int x, int y) {
  auto box = gui::newOf<gui::CrtWindow>("GuiCrtWindow");
  lang::ArgList a{gui::desktop()->self(), Value(), Value::array({Value(x), Value(y)})};
  box->init(a.args());
  box->setGrid(std::max(rows, 1), std::max(columns, 1));
  box->setCaption(Value(title));
  {
    std::lock_guard lock(box->mutex);
    box->taskList = true;
  }
  box->create();
  // The clerk closes the box as any window: it ends as CRTBOX() ends it
  // (the next line opens a new one).
  box->setSlot(gui::Slot::Close, lang::makeBlock([](lang::Args&) {
    CRTBOXClose();
    return Value();
  }));
  box->setColour("N/W, W+/B, B/W, R/W, W+/N");
  box->clear(0, 0, box->rows() - 1, box->cols() - 1);
  box->setCursor(0, 0);
  return box;
}

// The dialogs as the headless program shows them: recorded, answered from
// the script, the actions run where a real thing happens.
class HeadlessDialogs final : public DialogHooks {
 public:
  // The box is a text window of the GUI layer (oCRTBox holds it) and every
  // line is also kept in the record.  Writes and the close are serialised:
  // any thread may write or close.  A box the user closed is made anew.
  void crtBoxWrite(const Value& value, int rows, int columns, std::string_view title, int x, int y) override {
    std::string line = shownLine(value);
    std::lock_guard boxLock(boxMu_);
    gui::GuiThread& thread = gui::GuiThread::current();
    gui::PartRef appBefore = thread.appWindow();
    if (!lang::variableExists("oCRTBox")) setPublic("oCRTBox", Value());
    Value window = publicValue("oCRTBox");
    auto box = window.isObject() ? std::dynamic_pointer_cast<gui::CrtWindow>(window.object()) : nullptr;
    bool fresh = !box || box->status() != 1;
    {
      std::lock_guard lock(state().mu);
      if (!state().box.open) fresh = true;
    }
    if (fresh) {
      std::string fullTitle = std::string(title) + todayText() + " " + clockText();
      activeBefore_ = gui::activeWindow();
      box = openCrtBox(rows, columns, fullTitle, x, y);
      setPublic("oCRTBox", box->self());
      std::lock_guard lock(state().mu);
      auto& s = state();
      s.box = {};
      s.box.open = true;
      s.box.rows = rows;
      s.box.columns = columns;
      s.box.title = fullTitle;
      record(s.titles, s.box.title);
    }
    thread.setAppWindow(box);
    box->out(line);
    thread.setAppWindow(appBefore);
    dialogs::ShowAction show;
    {
      std::lock_guard lock(state().mu);
      record(state().box.lines, line);
      record(state().history, line);
      show = state().show;
    }
    if (show) show("CRTBOX", line);
  }

  void crtBoxClose() override {
    std::lock_guard boxLock(boxMu_);
    {
      std::lock_guard lock(state().mu);
      state().box = {};
    }
    if (!lang::variableExists("oCRTBox")) return;
    Value window = lang::getVariable("oCRTBox");
    if (auto box = window.isObject() ? std::dynamic_pointer_cast<gui::CrtWindow>(window.object()) : nullptr) {
      if (box->status() == 1) {
        // The window that was active when the box opened is active again
        // (a form goes on taking its keys), unless another one was
        // activated meanwhile.
        const gui::PartRef active = gui::activeWindow();
        const bool boxActive = !active || active.get() == box.get();
        box->destroy();
        gui::PartRef before = activeBefore_.lock();
        if (boxActive && before && before->status() == 1) gui::setActiveWindow(before);
      }
    }
    activeBefore_.reset();
    lang::setVariable("oCRTBox", Value());
  }

  // A scripted answer wins; else the box is a dialog of the GUI layer,
  // answered by the person at the screen or by the driver's steps (with
  // neither, the wait ends in the error "GUI waits for input").
  Value messageBox(std::string_view text, const Value& buttons) override {
    return messageBoxFull(text, buttons, {}, {}, {}, {});
  }

  // With the colours, the wait time and the wait function of the form.
  Value messageBoxFull(std::string_view text, const Value& buttons, const Value& colour, const Value& textColour,
                       const Value& waitTime, const Value& waitFunction) override {
    showing("QxMsgBox", text);
    {
      std::lock_guard lock(state().mu);
      auto& s = state();
      record(s.msgBoxes, MsgBoxShown{std::string(text), buttons, colour});
      if (!s.msgAnswers.empty()) return answer(s.msgAnswers, Value());
      if (s.confirmAtOnce && !dialogs::guiBoxesShown()) return firstButtonAnswer(buttons);
    }
    if (dialogs::formBoxes())
      return dialogs::QxMsgBoxForm(Value(std::string(text)), buttons, colour, textColour, waitTime, waitFunction);
    return dialogs::runMessageBox(text, buttons, colour, textColour, waitTime, waitFunction);
  }

  Value inputBox(const Value& value, std::string_view label, std::string_view title) override {
    lang::Values rest(9);
    rest[0] = value;
    rest[1] = Value(std::string(label));
    rest[5] = Value(std::string(title));
    return inputBoxFull(rest);
  }

  // With every argument of QxEingabe (value, label, length, decimals, width,
  // title, font, text colour, picture).
  Value inputBoxFull(const lang::Values& args) override {
    lang::Values a(9);
    for (std::size_t i = 0; i < args.size() && i < a.size(); ++i) a[i] = args[i];
    const Value& value = a[0];
    const std::string label = a[1].isText() ? a[1].text() : std::string("Eingabe");
    const std::string title = a[5].isText() ? a[5].text() : std::string("Eingabe");
    showing("InputBox", label);
    {
      std::lock_guard lock(state().mu);
      auto& s = state();
      record(s.inputs, InputBoxShown{value, std::string(label), std::string(title)});
      if (!s.inputAnswers.empty()) return answer(s.inputAnswers, value);
      // Confirmed at once only where message boxes are too (the value
      // unchanged, as Enter leaves it); else a box nobody answers ends the
      // scripted run with "GUI waits for input", as every other box does.
      if (s.confirmAtOnce && !dialogs::guiBoxesShown()) return value;
    }
    if (dialogs::formBoxes() && (value.isNil() || value.isNumber() || value.isText()))
      return dialogs::QxEingabe(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    return dialogs::runInputBox(value, label, title);
  }

  Value menu(std::string_view maskName) override {
    std::lock_guard lock(state().mu);
    auto& s = state();
    record(s.menus, std::string(maskName));
    return answer(s.menuAnswers, Value(std::string(kMenuOhneMaske)));
  }

  bool taskCreate(const TaskStart& t) override {
    dialogs::TaskAction action;
    {
      std::lock_guard lock(state().mu);
      auto& s = state();
      record(s.tasks, t);
      action = s.task;
      // A task of the same start line that still runs is brought forward
      // instead of started again; without windows there is nothing to raise.
      auto it = s.running.find(t.startLine);
      if (!action && it != s.running.end()) {
        if (!os::processEnded(it->second)) return true;
        s.running.erase(it);
      }
    }
    if (action) return action(t);
    return defaultTask(t);
  }

  void pause(double seconds) override {
    dialogs::PauseAction action;
    {
      std::lock_guard lock(state().mu);
      record(state().pauses, seconds);
      action = state().pause;
    }
    if (seconds <= 0) return;
    if (action) {
      action(seconds);
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

  void tone(double frequency, double duration) override {
    dialogs::ToneAction action;
    {
      std::lock_guard lock(state().mu);
      record(state().tones, std::make_pair(frequency, duration));
      action = state().tone;
    }
    if (action) {
      action(frequency, duration);
      return;
    }
    // The nearest thing to a tone here: the terminal's bell, when there is one.
    if (os::stderrIsTerminal()) {
      std::fputc('\a', stderr);
      std::fflush(stderr);
    }
  }

 private:
  static void showing(std::string_view kind, std::string_view text) {
    dialogs::ShowAction show;
    {
      std::lock_guard lock(state().mu);
      show = state().show;
    }
    if (show) show(kind, text);
  }

  // The next scripted answer, else the default.  REQUIRES: state().mu held.
  // What the box answers when its first button is pressed: "J" for "JN",
  // "N" for "NJ" and "DRUCK" (Abbruch), "" for a caption or a list of
  // buttons (cRet as the box starts it).
  static Value firstButtonAnswer(const Value& buttons) {
    if (buttons.isText() && buttons.text() == "JN") return Value("J");
    if (buttons.isText() && (buttons.text() == "NJ" || buttons.text() == "DRUCK")) return Value("N");
    return Value("");
  }

  static Value answer(std::deque<Value>& script, Value dflt) {
    if (script.empty()) return dflt;
    Value a = std::move(script.front());
    script.pop_front();
    return a;
  }

  std::mutex boxMu_;  // the display box: one writer or closer at a time
  std::weak_ptr<gui::Part> activeBefore_;  // the window active when the box opened
};

HeadlessDialogs& headless() {
  static HeadlessDialogs* h = new HeadlessDialogs;  // never destroyed: threads may show boxes at exit
  return *h;
}

// The headless dialogs are there from the library's load on.
const bool headlessInstalled = (installDialogHooks(&headless()), true);

}  // namespace

void dialogs::installHeadless() { installDialogHooks(&headless()); }

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

}  // namespace qx

QX_FUNCTION(CRTBOX) {
  if (args.size() == 0) {
    qx::CRTBOXClose();
    return qx::Value();
  }
  const qx::Value& pos = args[4];
  auto coord = [&](std::size_t i, int dflt) {
    return pos.isArray() && pos.arr().items.size() > i ? static_cast<int>(qx::intOr(pos.arr().items[i], dflt)) : dflt;
  };
  return qx::CRTBOX(args[0], qx::intOr(args[1], 40), qx::intOr(args[2], 110),
                    qx::textOr(args[3], "Display-Box "), coord(0, 55), coord(1, 100));
}

// QxMsgBox(cMsgText, aMsgButton, nMsgFarbe, nMsgFarbeSchrift, nMsgWaitTime,
// cMsgWaitFunction): all six reach the installed dialogs (those in front of
// the headless ones pass them on).
QX_FUNCTION(QxMsgBox) {
  qx::DialogHooks* h = qx::dialogHooks();
  if (!h) return qx::Value(1);
  return h->messageBoxFull(qx::textOr(args[0]), args[1], args[2], args[3], args[4], args[5]);
}

// QxEingabe(xFeld, cFeldText, nFeldLaenge, nNachKomma, nMaskenBreite,
// cTitel, nSchrift, nFarbeSchrift, cP_Pict): the input box.
QX_FUNCTION(QxEingabe) {
  qx::lang::Values a(9);
  for (std::size_t i = 0; i < 9; ++i) a[i] = args[i];
  if (!(a[0].isNil() || a[0].isNumber() || a[0].isText())) {
    // The runtime's plain box: the refusal leaves n_lkey as it was.
    qx::dialogs::noteMessageBox("Falsche Variable (Num oder Char) !", qx::Value("OK"));
    qx::dialogs::runPlainMessageBox("Falsche Variable (Num oder Char) !");
    return qx::Value();
  }
  qx::DialogHooks* h = qx::dialogHooks();
  return h ? h->inputBoxFull(a) : a[0];
}

// QXMENU(mask [, "/OBJ", parent, owner, title]): with "/OBJ" the classic
// menus return their window at once; without them there is no window.
QX_FUNCTION(QXMENU) {
  if (args[1].isText() && args[1].text() == "/OBJ") return qx::Value();
  return qx::QXMENU(qx::textOr(args[0]));
}

// QxTaskCreate(cPara, cExe, okSyncron, leer, cMskName, cMskFunktion,
// @oReturn): the task windows' decision (task.h).
QX_FUNCTION(QxTaskCreate) {
  qx::Value found;
  const int r = qx::dialogs::QxTaskCreate(qx::textOr(args[0]), qx::textOr(args[1]),
                                          !(args[2].isLogical() && !args[2].logical()),
                                          qx::textutil::upperAscii(qx::textOr(args[4])), &found);
  args.ref(6) = found;
  return qx::Value(r);
}
