// Event posting and window functions of forms: see ereignisse.h.
#include "basics/masken/service/ereignisse.h"

#include "basics/function/ini/ini.h"
#include "basics/masken/forms/maske.h"
#include "basics/masken/service/util.h"
#include "platform/gui/controls.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"

namespace qx::service {

namespace {

// True means only that the event was posted to the main window, not that it was handled; without a
// main window the result is false.
bool postToMain(const Value& mp1) {
  gui::PartRef main = gui::partOf(variableOrNil("oQXHaupt"));
  if (!main) return false;
  main->post(kUserEvent, mp1, Value());
  return true;
}

std::string upper(std::string_view s) { return textutil::upperAscii(s); }


// The form window of the mask, when one is open now.
Value findFormWindow(const std::string& wanted) {
  // Takes the first match in the order of the desktop's children. The file name is compared by its
  // end, so KUNDE.MSK also finds a form opened with a path. The wanted text must be in capitals,
  // because only the form's name is converted here.
  for (const gui::PartRef& w : gui::desktop()->childList()) {
    if (!upper(w->className()).starts_with("QXDIALOG")) continue;
    const Value window = w->self();
    const Value form = memberOrNil(window, "oProjekt");
    const Value name = memberOrNil(form, "cProjINIDateiName");
    if (name.isText() && upper(name.text()).ends_with(wanted)) return window;
  }
  return Value();
}

}  // namespace

bool QxProjekt_HTMLClick(const std::string& cWert) { return postToMain(Value("FUNCTION=" + cWert)); }

void Projekt_Tastatur(const Value& nTaste) {
  const Value browsers = memberOrNil(currentForm(), "aBrowser");
  if (!browsers.isArray() || browsers.arr().items.empty()) return;
  // The first browser decides for the whole form: while it is deactivated the key is dropped.
  if (memberOrNil(browsers.arr().items[0], "DeAktiv").isTrue()) return;
  postToMain(nTaste);
}

void Projekt_Run(const std::string& cMSKDatei, std::string cBefehl) {
  if (cBefehl.empty()) cBefehl = "RUNSHELL";
  const std::string prefix = upper(cBefehl) + "=";
  // The first argument may be a command instead of a file: "RUNSHELL=x()" evaluates x() at once
  // and reads no mask. The prefix matches in any case, but the expression is cut from the original
  // text and keeps its spelling.
  if (upper(cMSKDatei).starts_with(prefix)) {
    lang::eval(std::string_view(cMSKDatei).substr(prefix.size()));
    return;
  }
  const forms::Maske mask = forms::readMask(cMSKDatei);
  INIFind(mask.aProjINI, Value("HAUPTMASKE"), cBefehl);  // evaluates the command; its value is not used
}

Value Projekt_getEvent(const std::string& cMSK, long long nSleep) {
  const std::string wanted = upper(cMSK);
  Value found = findFormWindow(wanted);
  // Looks once at once and then up to ten times more, sleeping before each. With the default of 20
  // hundredths that is about two seconds, after which NIL comes back.
  for (int polls = 0; found.isNil() && polls < 10; ++polls) {
    lang::sleepHundredths(nSleep);
    found = findFormWindow(wanted);
  }
  return found;
}

// Adds up positions along the chain of parents by calling itself. The outermost call has no aPos:
// it owns the sum and moves the object; inner calls only add to it. An object at {10,20} in a QX
// parent at {5,5} gives {15,25}; with that parent in a main dialog at {100,50} it is set to
// {115,75}, or to {15,25} with BISHAUPTMASKE.
void QxProjekt_SetPosAppDesktop(const Value& oObj, const std::string& cPara, Value* aPos) {
  const bool outermost = aPos == nullptr;
  Value own;
  if (outermost) own = callMethod(oObj, "currentPos");
  Value& pos = outermost ? own : *aPos;
  const Value parent = callMethod(oObj, "setParent");
  const Value mainDialog = memberOrNil(currentForm(), "HauptDialog");
  if (!parent.isObject() || parent.sameReference(mainDialog)) return;
  // A parent of another class adds no offset, but the walk still continues through it.
  if (upper(parent.object()->className()).starts_with("QX")) {
    const Value p = callMethod(parent, "currentPos");
    pos = pairOf(pairAt(pos, 0) + pairAt(p, 0), pairAt(pos, 1) + pairAt(p, 1));
  }
  QxProjekt_SetPosAppDesktop(parent, cPara, &pos);
  if (!outermost) return;
  if (!upper(cPara).starts_with("BISHAUPTMASKE") && mainDialog.isObject()) {
    const Value p = callMethod(mainDialog, "currentPos");
    pos = pairOf(pairAt(pos, 0) + pairAt(p, 0), pairAt(pos, 1) + pairAt(p, 1));
  }
  callMethod(oObj, "setPos", {pos});
}

int Projekt_ClipBoard(const std::string& cBitmapFile) {
  // The GUI layer's clipboard holds text only: there is never a bitmap in
  // format 8 to save, so no file is written (the old one stays); the
  // clipboard is emptied in any case.
  (void)cBitmapFile;
  gui::setClipboardText({});
  return 0;
}

QX_FUNCTION(QxProjekt_HTMLClick) { return Value(QxProjekt_HTMLClick(lang::args::textOr(args[0]))); }

QX_FUNCTION(Projekt_Tastatur) {
  Projekt_Tastatur(args[0]);
  return Value();
}

QX_FUNCTION(Projekt_Run) {
  Projekt_Run(lang::args::textOr(args[0]), lang::args::textOr(args[1]));
  return Value();
}

QX_FUNCTION(Projekt_getEvent) {
  return Projekt_getEvent(lang::args::textOr(args[0]), args[1].isNumber() ? args[1].asInt() : 20);
}

QX_FUNCTION(QxProjekt_SetPosAppDesktop) {
  // A third argument makes this an inner call: the sum goes into the caller's variable and the
  // object is not moved.
  if (args.size() >= 3) {
    QxProjekt_SetPosAppDesktop(args[0], lang::args::textOr(args[1]), &args.ref(2));
  } else {
    QxProjekt_SetPosAppDesktop(args[0], lang::args::textOr(args[1]));
  }
  return Value();
}

QX_FUNCTION(Projekt_ClipBoard) { return Value(Projekt_ClipBoard(lang::args::textOr(args[0]))); }

}  // namespace qx::service
