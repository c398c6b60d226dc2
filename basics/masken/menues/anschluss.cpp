// The menu implementation in front of the dialog seam: see anschluss.h.
#include "basics/masken/menues/anschluss.h"

#include <mutex>

#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/mvmenu.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

// Looked up afresh on each call, so a thread changes between the real menu and the implementation
// behind as soon as its table opens or closes.
bool menuTabelleOffen() {
  const table::WorkArea* a = table::areaByAlias(kMenuAlias);
  return a && a->fieldPos("ART") > 0 && a->fieldPos("FART") > 0 && a->fieldPos("MENU") > 0;
}

namespace {

// Answers menus itself while the mask table is open and passes the other calls to inner_. With
// nothing behind, each call still gives a neutral result, so callers need no check of their own.
class MenuDialoge final : public DialogHooks {
 public:
  void setInner(DialogHooks* inner) {
    std::lock_guard lock(mutex_);
    inner_ = inner;
  }
  // The lock covers only the reading of the pointer. The call on it runs unlocked, so a dialog
  // that waits for the user, or opens another one, does not block on this mutex.
  DialogHooks* inner() const {
    std::lock_guard lock(mutex_);
    return inner_;
  }

  Value menu(std::string_view maskName) override {
    if (menuTabelleOffen()) return QXMENU(maskName);
    DialogHooks* h = inner();
    return h ? h->menu(maskName) : Value(std::string(kMenuOhneMaske));
  }

  // Everything else is the implementation's behind.
  void crtBoxWrite(const Value& value, int rows, int columns, std::string_view title, int x, int y) override {
    if (DialogHooks* h = inner()) h->crtBoxWrite(value, rows, columns, title, x, y);
  }
  void crtBoxClose() override {
    if (DialogHooks* h = inner()) h->crtBoxClose();
  }
  Value messageBox(std::string_view text, const Value& buttons) override {
    DialogHooks* h = inner();
    return h ? h->messageBox(text, buttons) : Value(1);
  }
  Value messageBoxFull(std::string_view text, const Value& buttons, const Value& colour, const Value& textColour,
                       const Value& waitTime, const Value& waitFunction) override {
    DialogHooks* h = inner();
    return h ? h->messageBoxFull(text, buttons, colour, textColour, waitTime, waitFunction) : Value(1);
  }
  Value inputBox(const Value& value, std::string_view label, std::string_view title) override {
    DialogHooks* h = inner();
    // With nothing behind, the input counts as left unchanged.
    return h ? h->inputBox(value, label, title) : value;
  }
  Value inputBoxFull(const lang::Values& args) override {
    DialogHooks* h = inner();
    return h ? h->inputBoxFull(args) : (args.empty() ? Value() : args[0]);
  }
  bool taskCreate(const TaskStart& task) override {
    DialogHooks* h = inner();
    // False tells the caller that no task was started.
    return h && h->taskCreate(task);
  }
  void pause(double seconds) override {
    if (DialogHooks* h = inner()) h->pause(seconds);
  }
  void tone(double frequency, double duration) override {
    if (DialogHooks* h = inner()) h->tone(frequency, duration);
  }

 private:
  mutable std::mutex mutex_;
  // Not owned; the implementation behind must live as long as calls can reach it.
  DialogHooks* inner_ = nullptr;
};

MenuDialoge& menuDialoge() {
  static MenuDialoge* d = new MenuDialoge;  // never destroyed: threads may show menus at exit
  return *d;
}

// In front of the dialogs the library installed as it loaded (the folders
// of basics/function load first).
const bool installiert = (installMenuHooks(), true);

}  // namespace

DialogHooks* installMenuHooks() {
  DialogHooks* vorher = dialogHooks();
  // Without this test a second call would set the object behind itself, and a forwarded call would
  // recurse without end.
  if (vorher == &menuDialoge()) return vorher;
  // Set before the object is installed, so a dialog shown in between already finds the
  // implementation behind.
  menuDialoge().setInner(vorher);
  installDialogHooks(&menuDialoge());
  return vorher;
}

bool menuHooksInstalliert() { return dialogHooks() == &menuDialoge(); }

}  // namespace qx::menues

// QXMENU(cMenu, cMenuPara, oParent, oOwner, cTaskName).  Without the mask
// table the dialog seam's implementation answers (by the name alone).
QX_FUNCTION(QXMENU) {
  using qx::lang::args::textOr;
  // This way only the name is passed on; the parameters, parent, owner and task name serve the
  // real menu alone.
  if (!qx::menues::menuTabelleOffen()) return qx::QXMENU(textOr(args[0]));
  return qx::menues::QXMENU(textOr(args[0]), textOr(args[1]), args[2], args[3], textOr(args[4]));
}
