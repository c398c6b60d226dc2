// Task windows (see task.h).
#include "basics/function/dialogs/task.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "basics/function/dialogs/projektthread.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/anmeldung.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

namespace {

// Guards aQxTask and the entries in it. Being recursive, it lets a holder call taskCount or
// another helper that locks the list without blocking itself.
std::recursive_mutex& listMutex() {
  static std::recursive_mutex m;
  return m;
}

// Gives NIL for a variable that does not exist, so callers need only test the type of the result.
Value visible(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

std::string upper(std::string s) { return textutil::upperAscii(s); }

// The program-wide task list, made when missing.
Value taskList() {
  // The caller holds listMutex: without it two threads could both find no list and each publish
  // one, and the entries of the first would be lost. The returned value shares its array with the
  // public variable, so a push_back on it reaches the program-wide list.
  Value list = publicValue("aQxTask");
  if (!list.isArray()) {
    list = Value::newArray();
    setPublic("aQxTask", list);
  }
  return list;
}

// Activates the top window first, then sets the focus through the thread that owns the part, which
// may be another than the calling one. A null part is ignored.
void giveFocus(const gui::PartRef& p) {
  if (!p) return;
  if (gui::PartRef top = p->topLevel()) gui::setActiveWindow(top);
  if (auto t = p->thread()) t->setFocus(p);
}

gui::PartRef focusNow() { return gui::GuiThread::current().focus(); }

// The command event "FUNCTION=" + the command as a literal; false when the
// command cannot be written as one (nothing is posted then).
bool postCommand(const gui::PartRef& window, const std::string& cPara) {
  std::optional<std::string> lit = textLiteral(cPara);
  if (!window || !lit) return false;
  window->post(gui::ev::kUser, Value("FUNCTION=" + *lit));
  return true;
}

// Completes a command with the switches a new instance needs.
std::string completeCommand(std::string cPara) {
  // A line that already names /D= or /P= counts as complete and comes back unchanged, so
  // completing twice does no harm. Otherwise "ART.MSK  " becomes "/X=ART.MSK/D=.../P=...", while a
  // line with /X= or /S= keeps its beginning.
  if (cPara.find("/D=") != std::string::npos || cPara.find("/P=") != std::string::npos) return cPara;
  if (cPara.find("/X=") == std::string::npos && cPara.find("/S=") == std::string::npos)
    cPara = "/X=" + textutil::rtrim(cPara);
  cPara += "/D=" + publicText("cQXLaufwerk") + "/P=" + publicText("cp_sbsnr") + WeitereStartParameter() +
           "/TAG=" + publicText("cp_datum");
  // The firm is passed on only when this program was itself started with a /F= switch, in capitals
  // or not.
  if (upper(publicText("CP_START")).find("/F=") != std::string::npos) cPara += "/F=" + publicText("cQXFirma");
  return cPara;
}

bool endsWithStar(const std::string& s) { return !s.empty() && s.back() == '*'; }

// The proof for the clerk switches the line carries (the new instance's
// login checks them against it), made only when they name the clerk logged
// in here: a command text never hands another clerk over.  "" otherwise.
std::string handOverProof(const std::string& line) {
  const std::string record = GetParameterWertVon(line, "/P=");
  const bool hasClerk = line.find("/PS=") != std::string::npos, hasGroup = line.find("/GRUPPE=") != std::string::npos;
  const std::string clerk = hasClerk ? GetParameterWertVon(line, "/PS=") : std::string();
  const std::string group = hasGroup ? GetParameterWertVon(line, "/GRUPPE=") : std::string();
  const std::string ownClerk = publicText("cp_sbnr");
  // atoll gives 0 for a text without a leading number, so a missing or unreadable record fails the
  // first test. Comparing as numbers lets "0012" match "12".
  if (ownClerk.empty() || std::atoll(record.c_str()) <= 0 ||
      std::atoll(record.c_str()) != std::atoll(publicText("cp_sbsnr").c_str()))
    return {};
  // A switch that is absent is not compared; it goes into the proof as an empty text.
  if (hasClerk && textutil::trim(clerk) != textutil::trim(ownClerk)) return {};
  if (hasGroup && textutil::trim(group) != textutil::trim(publicText("CP_SBGruppe"))) return {};
  return Passw_Uebergabe(record, clerk, group);
}

}  // namespace

// There is no escaping: the first delimiter that the text does not contain is used. A text with a
// double quote is put in single quotes, one with both kinds in square brackets. Only the closing
// bracket rules brackets out. A text with a line break, or with all three closing characters, has
// no literal.
std::optional<std::string> textLiteral(std::string_view text) {
  if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos) return std::nullopt;
  if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
  if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
  if (text.find(']') == std::string_view::npos) return "[" + std::string(text) + "]";
  return std::nullopt;
}

// Counts without creating the list: 0 as long as no task was ever entered.
int taskCount() {
  std::lock_guard lock(listMutex());
  Value list = publicValue("aQxTask");
  return list.isArray() ? static_cast<int>(list.arr().items.size()) : 0;
}

// ---- the cargo ---------------------------------------------------------------------

namespace {

// Separate from the list's lock and not recursive: a change function given to changeTaskCargo must
// not call any of the cargo functions itself, or it would wait for its own lock.
std::mutex& cargoMutex() {
  static std::mutex m;
  return m;
}

// Copies nested arrays too, so the result shares no array with the source. Values that are not
// arrays, objects included, are handed on as they are.
Value copied(const Value& v) {
  if (!v.isArray()) return v;
  std::vector<Value> items;
  items.reserve(v.arr().items.size());
  for (const Value& e : v.arr().items) items.push_back(copied(e));
  return Value::array(std::move(items));
}

}  // namespace

// Reading, changing and writing back happen under one lock, so a takeTaskCargo in another thread
// sees the cargo before or after the change, not in between. The write back matters when the
// change function puts a new value in place of the old one.
void changeTaskCargo(const Value& task, const std::function<void(Value& cargo)>& change) {
  if (!task.isObject()) return;
  std::lock_guard lock(cargoMutex());
  Value cargo = lang::objectGet(task, "TaskModusCargo");
  change(cargo);
  lang::objectSet(task, "TaskModusCargo", cargo);
}

Value taskCargoCopy(const Value& task) {
  if (!task.isObject()) return Value();
  std::lock_guard lock(cargoMutex());
  return copied(lang::objectGet(task, "TaskModusCargo"));
}

// The flag counts from 1: flag 2 is items[1]. Flag 0, a cargo that is no array and one that is too
// short give NIL. Unless always is set, an element that is not true gives NIL as well.
Value takeTaskCargo(const Value& task, std::size_t flag, bool always) {
  if (!task.isObject() || flag == 0) return Value();
  std::lock_guard lock(cargoMutex());
  Value cargo = lang::objectGet(task, "TaskModusCargo");
  if (!cargo.isArray() || cargo.arr().items.size() < flag) return Value();
  Value& f = cargo.arr().items[flag - 1];
  if (!(f.isLogical() && f.logical()) && !always) return Value();
  // Cleared in the shared array itself, so nothing has to be stored back and a second taker gets
  // NIL unless it asks with always. The copy is made afterwards and therefore shows the flag as
  // false too.
  f = Value(false);
  return copied(cargo);
}

// ---- QxTaskThread -------------------------------------------------------------------

void QxTaskThread::init(lang::Args& a) {
  const std::string title = textOf(a[2]);
  {
    std::lock_guard lock(listMutex());
    Value list = taskList();
    // The entry is {thread id, title, NIL}. The id stays NIL until execute fills it in, but the
    // title is there from the start, so QxTaskCreate recognises a starred title before the task's
    // window exists. The member and the list share this one array.
    entry = Value::array({Value(), Value(title), Value()});
    list.arr().items.push_back(entry);
    // The position at the time of entry. It is not renumbered when an earlier task leaves, so it
    // must not be used as an index into the list later.
    setVar("nNrTask", Value(static_cast<long long>(list.arr().items.size())));
  }
  setVar("CP_START", Value(textOf(a[0])));
  setVar("oProjekt", Value());
  setVar("oQXHauptSic", visible("oQXHaupt"));
  // The focus is asked for while the object is being made, before its own thread runs, so it is
  // the part the creating thread was on. aSicFocus holds it in the form QxTaskGetLastFocus
  // unwinds: a list of arrays with the part in first place.
  gui::PartRef focus = focusNow();
  Value focusValue = focus ? focus->self() : Value();
  setVar("oSicFocus", focusValue);
  setVar("aSicFocus", Value::array({Value::array({focusValue, Value()})}));
  setVar("TaskModusCargo", a[1]);
}

void QxTaskThread::execute() {
  // QxTaskCreate looks this variable up to learn whether it is being called from within a task.
  lang::declarePrivate("oQxTaskThread", Value(shared_from_this()));
  lang::declarePrivate("oQXHaupt");
  lang::declarePrivate("oQXOwner");
  {
    std::lock_guard lock(listMutex());
    entry.arr().items[0] = Value(id());
  }
  struct Leave {
    QxTaskThread& t;
    ~Leave() {
      // The task leaves the list and its tool-tip watcher stops, whatever
      // way the command ended.
      std::lock_guard lock(listMutex());
      Value list = publicValue("aQxTask");
      if (list.isArray()) {
        auto& items = list.arr().items;
        // The entry is found by the identity of its array, not by title: titles without a star may
        // occur more than once.
        for (auto it = items.begin(); it != items.end(); ++it)
          if (it->isArray() && &it->arr() == &t.entry.arr()) {
            items.erase(it);
            break;
          }
      }
      Value help = visible("CP_oHelp");
      if (help.isObject()) {
        lang::objectSet(help, "Aktiv", Value(false));
        lang::setVariable("CP_oHelp", Value());
      }
    }
  } leave{*this};

  // CP_START takes one of two ways. After "FUNCTION=", nine characters long, the rest is evaluated
  // as an expression in this thread. Anything else goes to Main with the task count put in front:
  // with 2 tasks in the list "/X=A.MSK" becomes "/TASKNR=2/X=A.MSK".
  const std::string command = textOf(var("CP_START"));
  if (command.starts_with("FUNCTION=")) {
    declareThreadDirectories(command);
    lang::eval(command.substr(9));
  } else {
    // The program's main function runs the command as a new instance would;
    // it belongs to the program above the base library, hence by name.
    lang::callFunction("Main", {Value("/TASKNR=" + std::to_string(taskCount()) + command)});
  }
}

// ---- QxTaskCreate -------------------------------------------------------------------

int QxTaskCreate(const std::string& cParaIn, const std::string& cExeIn, bool okSyncron, const std::string& cMskName,
                 Value* oReturn) {
  // Results: 0 a task was started or a starred title's window was found, 1 nothing new was started
  // (blocked, already there, or an open window was used), 3 a new process was started, -1 that
  // start failed, 9 the limit is reached. A missing or zero ALTSPRUNG-TASK means separate
  // processes, a positive one threads up to that number, a negative one threads without a limit.
  const Value firma = publicValue("aINIFirma");
  const Value maxValue = INIFindNum(firma, Value("PARAMETER"), "ALTSPRUNG-TASK");
  const long long nMax = maxValue.isNumber() ? maxValue.asInt() : 0;
  std::string cTitel = GetParameterWertVon(cParaIn, "/T=");
  const std::string cExe = cExeIn.empty() ? ProgramFile() : cExeIn;
  Value dummy;
  // Lets the code below write the result without testing oReturn. It starts as NIL and becomes the
  // window found or the thread made.
  Value& ret = oReturn ? *oReturn : dummy;
  ret = Value();
  lang::PrivateScope scope;
  lang::declarePrivate("aMskINI");

  // Completed before any comparison, because a running task keeps the completed line in its
  // CP_START.
  const std::string cPara = completeCommand(cParaIn);

  const Value blocked = INIFind(firma, Value("PARAMETER"), "TASK-GESPERRT");
  // NIL and a blank text mean not blocked. Any other value blocks, even one that is not a text;
  // the message is then empty.
  if (!(blocked.isNil() || (blocked.isText() && textutil::trim(blocked.text()).empty()))) {
    QxMsgBox(blocked.isText() ? blocked.text() : std::string());
    return 1;
  }
  const Value caller = visible("oQxTaskThread");
  // A task whose command contains a star does not start that same command again from within
  // itself.
  if (caller.isObject() && cPara.find('*') != std::string::npos &&
      textOf(lang::objectGet(caller, "CP_START")) == cPara)
    return 1;

  Value xTaskModusCargo;
  bool searchMissed = false;
  if (!cMskName.empty()) {
    lang::setVariable("aMskINI", INIRead(cMskName));
    xTaskModusCargo = INIFind(lang::getVariable("aMskINI"), Value("HAUPTMASKE"), "TASKMODUS-CARGO");
    Value title;
    // The mask's own title takes precedence over /T=; when the expression fails or gives no text,
    // the title from the command line stays.
    if (QxBefehlok("INIFind(aMskINI,\"HAUPTMASKE\",\":TITLE\")", &title) && title.isText()) cTitel = title.text();

    gui::PartRef found;
    for (const gui::PartRef& w : gui::desktop()->childList()) {
      if (upper(std::string(w->className())) != "QXDIALOG") continue;
      Value self = w->self();
      if (!lang::isMemberVar(self, "oProjekt")) continue;
      Value form = lang::objectGet(self, "oProjekt");
      if (!form.isObject()) continue;
      const std::string mask = upper(textOf(lang::objectGet(form, "cProjINIDateiName")));
      // Compares endings, so a form's full path matches a bare file name. Only the form's side is
      // turned into capitals, so cMskName has to arrive in capitals.
      if (mask.size() >= cMskName.size() && mask.compare(mask.size() - cMskName.size(), cMskName.size(), cMskName) == 0) {
        found = w;
        break;
      }
    }
    if (!found) {
      searchMissed = true;
    } else {
      Value window = found->self();
      // The wait expression further down names oObjTask, so the window must be a variable and not
      // just a C++ value.
      lang::declarePrivate("oObjTask", window);
      ret = window;
      const Value form = lang::objectGet(window, "oProjekt");
      const Value task = lang::isMemberVar(form, "oQxTaskThread") ? lang::objectGet(form, "oQxTaskThread") : Value();
      // A form without a task object cannot be sent a command, so its window is only brought to
      // the front.
      if (!task.isObject()) {
        giveFocus(found);
        return 1;
      }
      // Stored before the command is posted, so the window already finds the new cargo when it
      // handles the event.
      lang::objectSet(task, "TaskModusCargo", xTaskModusCargo);
      const Value modeValue = lang::objectGet(form, "nTaskModus");
      const long long mode = modeValue.isNumber() ? modeValue.asInt() : 0;
      // A positive nTaskModus means the open window takes commands by event. With 1 the command is
      // dropped if the calling form's own task already runs it; with 3 the window gets the command
      // but not the focus. -1 leads to the wait below, and other values only give the window the
      // focus.
      if (mode > 0) {
        const Value own = visible("oProjekt");
        if (own.isObject() && lang::isMemberVar(own, "oQxTaskThread")) {
          const Value ownTask = lang::objectGet(own, "oQxTaskThread");
          if (ownTask.isObject() && textOf(lang::objectGet(ownTask, "CP_START")) == cPara && mode == 1) return 1;
        }
        postCommand(found, cPara);
        if (mode != 3) giveFocus(found);
        return 1;
      }
      if (mode == -1) {
        // The expression sets n_lkey to -9 and ends the box once the form is gone or its
        // nTaskModus is no longer -1. That key tells the end of the wait from a cancel by the
        // user, and only then is the command posted.
        const std::string wait =
            "if(valtype(oObjTask:oProjekt)<>\"O\" .or. oObjTask:oProjekt:nTaskModus<>-1,"
            "{n_lkey:=-9,oProjekt:Ende:=.t.},nil)";
        lang::callFunction("QxMsgBox", {Value(cTitel + " in Bearbeitung !"), Value("Abbrechen"), Value(), Value(),
                                        Value(300), Value(wait)});
        const Value key = visible("n_lkey");
        if (key.isNumber() && key.asInt() == -9) postCommand(found, cPara);
        return 1;
      }
      giveFocus(found);
      return 1;
    }
  }

  // When a mask was searched for and no open window has it, the process start, the search by title
  // and the limit are all passed over: such a mask runs as a thread here even if ALTSPRUNG-TASK is
  // 0.
  if (!searchMissed) {
    if (nMax == 0) {
      // A new process: the clerk's login goes with it as a one-time proof,
      // never as a bare clerk switch that logs in without a password.
      std::string line = cPara;
      if (line.find("/P=") != std::string::npos && line.find("/UEB=") == std::string::npos)
        line += handOverProof(line);
      // The qualified name calls the function of the outer namespace, which starts the process;
      // unqualified, the call would mean this function.
      return qx::QxTaskCreate(line, cExe, okSyncron) ? 3 : -1;
    }
    if (endsWithStar(cTitel) && QxTaskSeekAndWait(cPara, cTitel)) return 0;
    if (nMax > 0 && taskCount() >= nMax) {
      QxMsgBox("Zuviele QXWIN-Anwendungen offen ! Bitte vorher beenden.");
      return 9;
    }
  }
  // Catches a starred task that is already in the list although no window of it was found, for
  // instance because it is still starting.
  if (endsWithStar(cTitel)) {
    std::lock_guard lock(listMutex());
    Value list = publicValue("aQxTask");
    if (list.isArray())
      for (const Value& e : list.arr().items)
        if (e.isArray() && e.arr().items.size() > 1 && textOf(e.arr().items[1]) == cTitel) return 1;
  }
  registerTaskClass();
  // The order is the one QxTaskThread::init reads: command, cargo, title.
  lang::ArgList a{Value(cPara), xTaskModusCargo, Value(cTitel)};
  Value thread = lang::findClass("QxTaskThread")->newObject(a.args());
  ret = thread;
  lang::ArgList none{};
  lang::objectCall(thread, "start", none.args());
  return 0;
}

// Serves the first window that has a BefehlModus member and whose caption contains the whole
// title, a star included. True means such a window was found, not that the command was posted: a
// cancelled wait or a command without a literal gives true as well.
bool QxTaskSeekAndWait(const std::string& cPara, const std::string& cTitel) {
  if (cTitel.empty()) return false;
  lang::PrivateScope scope;
  lang::declarePrivate("oObjTask");
  std::optional<std::string> lit = textLiteral(cPara);
  for (const gui::PartRef& w : gui::desktop()->childList()) {
    Value self = w->self();
    if (!lang::isMemberVar(self, "BefehlModus")) continue;
    if (w->captionText().find(cTitel) == std::string::npos) continue;
    lang::setVariable("oObjTask", self);
    // Evaluated in the window's own thread: the command when that thread's
    // main window is a maintenance window, else nothing.
    const Value command =
        Value("FUNCTION=if(isMemberVar(oQXHaupt,\"BefehlModus\")," + (lit ? *lit : std::string("NIL")) + ",NIL)");
    const Value modus = lang::objectGet(self, "BefehlModus");
    // A window that is ready gets the command at once. For a busy one the box waits until
    // BefehlModus turns true, again signalled by key -9.
    if (modus.isLogical() && modus.logical()) {
      if (lit) w->post(gui::ev::kUser, command);
    } else {
      lang::callFunction("QxMsgBox", {Value(cTitel + " in Bearbeitung !"), Value("Abbrechen"), Value(), Value(),
                                      Value(300), Value("if(oObjTask:BefehlModus,{n_lkey:=-9,oProjekt:Ende:=.t.},nil)")});
      const Value key = visible("n_lkey");
      if (lit && key.isNumber() && key.asInt() == -9) w->post(gui::ev::kUser, command);
    }
    return true;
  }
  return false;
}

// Works through the list from its end and removes each entry it tries, the successful one too, so
// the next call goes on with the one before. The caller's own array is shortened. True only if the
// focus arrived on a part other than the one that had it at the start.
bool QxTaskGetLastFocus(const Value& aFocus) {
  if (!aFocus.isArray()) return false;
  auto& items = aFocus.arr().items;
  const gui::PartRef before = focusNow();
  bool moved = false;
  while (!items.empty() && !moved) {
    const Value target = items.back().isArray() && !items.back().arr().items.empty() ? items.back().arr().items[0]
                                                                                       : Value();
    for (gui::PartRef p = gui::partOf(target); p; p = p->parent()) {
      // Only the nearest enclosing dialog in frame state 1 is changed, and before the focus is
      // given.
      if (auto* d = dynamic_cast<gui::Dialog*>(p.get()); d && d->frameState() == 1) {
        d->setFrameState(3);
        break;
      }
    }
    giveFocus(gui::partOf(target));
    lang::sleepHundredths(20);
    // Looked up again, since the part may have gone during the pause; the focus is then read from
    // the part's own thread.
    gui::PartRef now = gui::partOf(target);
    if (now && now->thread() && now->thread()->focus() == now && now != before) moved = true;
    items.pop_back();
  }
  return moved;
}

// ---- class and functions ------------------------------------------------------------

namespace {

bool declareClass() {
  lang::ClassBuilder<QxTaskThread> b("QxTaskThread");
  b.parent("Thread");
  for (const char* n : {"CP_START", "oProjekt", "oQXHauptSic", "oSicFocus", "aSicFocus", "TaskModusCargo", "nNrTask"})
    b.var(n);
  b.method("init", [](QxTaskThread& t, lang::Args& a) {
    t.init(a);
    return Value();
  });
  b.method("atStart", [](QxTaskThread&, lang::Args&) { return Value(); });
  b.method("execute", [](QxTaskThread& t, lang::Args&) {
    t.execute();
    return Value();
  });
  // Nothing to do here: leaving the list is done inside execute, while the thread's private
  // variables still exist.
  b.method("atEnd", [](QxTaskThread&, lang::Args&) { return Value(); });
  // The hosting form holds its tasks (oTaskListe): a task names it weakly.
  lang::declareBackReference(b.build(), "oProjekt");
  return true;
}

// (built when first asked for)
const bool kDeclared = (lang::deferClasses({"QxTaskThread"}, &registerTaskClass), true);

}  // namespace

void registerTaskClass() {
  // The static makes the declaration happen once, also when QxTaskCreate and the deferred lookup
  // come here from different threads.
  static const bool declared = declareClass();
  (void)declared;
}

}  // namespace qx::dialogs

// Arguments that are not text count as empty, and an empty title gives false without a search.
QX_FUNCTION(QxTaskSeekAndWait) {
  return qx::lang::Value(qx::dialogs::QxTaskSeekAndWait(args[0].isText() ? args[0].text() : std::string(),
                                                        args[1].isText() ? args[1].text() : std::string()));
}

QX_FUNCTION(QxTaskGetLastFocus) { return qx::lang::Value(qx::dialogs::QxTaskGetLastFocus(args[0])); }
