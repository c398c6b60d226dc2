// The form thread ProjektThread: one form (a mask file or a whole mask text)
// run in a thread of its own, while the creating thread goes on with a long
// job, counts its steps with ok() and closes the form with stop().
//
//   creating thread                      form thread
//   ProjektThread():new(mask, ...)
//   :start()  ------------------------>  privates of its own (oThread,
//                                        n_lkey, oQXHaupt, print stack, ...)
//                                        QXPROJEKT(mask): the form hands
//                                        itself over, oThread:oProjekt :=
//                                        oProjekt, and refreshes itself
//   while :ok() ... work ...             reads oThread's members
//   :stop()   -- Ende := .t., 1048633 -> the loop ends the form;
//                                        oProjekt := NIL, okAbbruch := .f.
//
// The form runtime lives above this folder: QXPROJEKT is called by name.
//
// Two threads share the object; its members are held by name under the
// object's lock.  Each change that a waiter may wait for (the hand-over, the
// form's end, the end of the body) is signalled (FormSignal), so stop and
// the progress window wake at once instead of sleeping in steps.  A stop
// that comes before the form handed itself over is
// remembered, and the form that hands itself over later is ended at once,
// so no form outlives its stop.  The thread restores nothing program-wide
// when it ends: everything it changed was its own private.  Making the
// object does not pause; its start waits for the form's hand-over, at most
// 20 hundredths, and only while somebody sits at the screen.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "basics/function/helpers/formsignal.h"
#include "platform/lang/thread.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

using lang::Value;

class ProjektThread : public lang::Thread, public FormSignal {
 public:
  void init(lang::Args& a);
  void execute();
  void atEnd();
  // Ends the form and waits for it: returns as soon as the form has gone or
  // the thread has ended, at the latest after 40 s.
  void stop();
  // One step of the creating thread: counts it, refreshes the form's cargo
  // expression; false once the form has ended (cancelled).
  bool ok();

  Value form() const;
  // The free value of the creating thread for the form (member Cargo).
  Value cargoValue() const;
  void setCargo(const Value& v);
  void handOver(const Value& form);
  bool stopRequested() const noexcept { return stop_.load(); }

 private:
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  Value form_, cargo_;
};

// A thread whose host declared no directory variables declares its own
// privates (cQXLaufwerk, cQXFirma, cQXTemp ...) and fills them from the
// start parameters with LaufwerkDef; nothing when cQXLaufwerk is a text.
void declareThreadDirectories(const std::string& startPara);

// Makes sure the class ProjektThread is declared.
void registerProjektThreadClass();

// ProjektThread():new(cMSK, cTitel, nAnz, oAufruf, cCargo, cStartPara).
Value newProjektThread(const Value& mask, const Value& title = {}, const Value& count = {},
                       const Value& caller = {}, const Value& cargo = {}, const Value& startPara = {});

}  // namespace qx::dialogs
