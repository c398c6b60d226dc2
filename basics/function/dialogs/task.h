// Task windows: a program function with a window of its own, run in a
// thread of its own (QxTaskThread) or as a new program process.
//
// QxTaskCreate decides in one pass, in this order:
//   complete the command    /X= for a bare call; /D= /P= inherited switches
//                           /TAG= and /F= unless it names /D= or /P=
//   TASK-GESPERRT           the text is shown; 1
//   re-entry                the calling task's own "*" command; 1
//   mask name given         an open form of that mask: a task form with a
//                           task mode above 0 gets the command (posted as a
//                           text literal), mode -1 a wait box first, others
//                           the focus; 1.  None open: a new task thread.
//   ALTSPRUNG-TASK 0        a new process; the clerk's login goes with it as
//                           a one-time proof (/UEB=); 3, -1 when it failed
//   "*" title               an open maintenance window of that title gets
//                           the command; 0
//   limit reached           the message; 9
//   "*" title open          1
//   otherwise               a new QxTaskThread; 0
//
// The task list aQxTask (program-wide: {thread id, title, NIL} per task) is
// changed only under one lock; a task finds its own entry by identity, so
// entries removed before it do not matter.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/thread.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

using lang::Value;

class QxTaskThread : public lang::Thread {
 public:
  void init(lang::Args& a);
  void execute();
  // The task's own entry of aQxTask (an array shared with the list).
  Value entry;
};

// QxTaskCreate(cPara, cExe, okSyncron, leer, cMskName, cMskFunktion,
// @oReturn) -> 0, 1, 3, 9 as above; -1 when a new process could not start.
int QxTaskCreate(const std::string& cPara, const std::string& cExe = {}, bool okSyncron = true,
                 const std::string& cMskName = {}, Value* oReturn = nullptr);
bool QxTaskSeekAndWait(const std::string& cPara, const std::string& cTitel);
bool QxTaskGetLastFocus(const Value& aFocus);

// A text as an expression literal, in the first delimiter it does not
// contain ("", '', []); none when every delimiter occurs or the text holds a
// line break.
std::optional<std::string> textLiteral(std::string_view text);

// The task's cargo (member TaskModusCargo) is written by two threads: the
// thread that hands the task data (the booking mask to its side windows)
// and the task's own thread, which clears the flag of a hand-over or asks
// something back in it.  Code of either side reaches the cargo's elements
// only through these, under one lock of all task cargos; what a side takes
// is a copy, which later hand-overs do not change.
//
// changeTaskCargo: runs `change` on the cargo under the lock (elements set
// in place, or the whole value replaced); nothing when `task` is no object.
void changeTaskCargo(const Value& task, const std::function<void(Value& cargo)>& change);
// A copy of the cargo (arrays copied to every depth); nil without a task.
Value taskCargoCopy(const Value& task);
// Takes a hand-over: when the cargo is an array of at least `flag` elements
// whose element `flag` is true (or `always`), clears that element and
// returns a copy of the cargo as it is then; else nil.
Value takeTaskCargo(const Value& task, std::size_t flag, bool always = false);

// The number of entries of aQxTask (under its lock).
int taskCount();

void registerTaskClass();

}  // namespace qx::dialogs
