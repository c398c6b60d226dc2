// QXPROJEKT: shows a form described by a mask and gives its result.
//
// The run has four stages:
//   1. set-up (here): the form context, the mask read, the layout names,
//      the calling form stopped, the form object made (MVProjekt);
//   2. window creation: the form object's create (window layer);
//   3. start actions: START, BARCODE, ESCAPE, the entry-mask status (here)
//      and modality, owner, tool tips and start key (window layer);
//   4. the event loop, the ending and the layout write (window layer).
// Until a window layer is installed, a found mask is set up and the run
// ends with the failure result 0 and an entry in QXERROR.LOG.
//
// The form context is a PrivateScope: its privates (oProjekt, aFarbenTabelle,
// cDBIDatei ...) are seen by everything the form runs and hide those of an
// outer form until this one returns.
//
// QXPROJEKT is registered for calls by name by registerFormRunner(), which the
// window layer calls when it installs itself: callers test for the name to
// learn whether forms can be shown, and keep their own fallback until then.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

// The state of one run that the stages share.
struct FormRun {
  std::string name;  // the form's name
  Value form;        // the MVProjekt object
  Value parent, owner;
  bool okModal = true;
  bool okReturn = false;
  Value browserMarks;
  std::string savedAlias;  // work area active at the call
  Value savedHaupt;        // oQXHaupt at the call
  Value dropZone;          // the drop-zone setting of oQXHaupt, to give back
  bool dropZoneRestored = false;
  Value savedFocus;        // the part that had the input focus at the call
  // Set by the window layer's start: gives back what the start changed
  // (modal state, oQXHaupt, drop zone) when the run is left before the loop.
  std::function<void()> undo;
  Value outerForm;         // the calling form whose entry mask was stopped
  bool outerStopped = false;
  Value aZeitProgrammDef;  // START
  bool okBarcode = false;
  bool okEscapeOFF = false;
  int nEmaskStatus = -1;
};

// The runner; arguments as the callers give them (nil: the default).
Value QXPROJEKT(const Value& cProjINIDatei, const Value& oParent = {}, const Value& oOwner = {},
                const Value& cTitel = {}, const Value& okModal = {}, const Value& aBrowserMarkierung = {},
                const Value& cReferenzDatei = {}, const Value& okReturn = {});

// Registers QXPROJEKT for calls by name.
void registerFormRunner();

}  // namespace qx::forms
