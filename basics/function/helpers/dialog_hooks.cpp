// The functions that hand dialogs to the installed implementation (see
// dialog_hooks.h).
#include "basics/function/helpers/dialog_hooks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qx {

using lang::Value;

namespace {
// Not owned: the installer keeps the object alive. Atomic because dialogs may be requested from
// several threads.
std::atomic<DialogHooks*> installed{nullptr};
}  // namespace

// Release pairs with the acquire in dialogHooks, so a thread that sees the pointer also sees the
// object's finished construction.
void installDialogHooks(DialogHooks* hooks) noexcept { installed.store(hooks, std::memory_order_release); }

DialogHooks* dialogHooks() noexcept { return installed.load(std::memory_order_acquire); }

Value CRTBOX(const Value& value, int rows, int columns, std::string_view title, int x, int y) {
  if (DialogHooks* h = dialogHooks()) h->crtBoxWrite(value, rows, columns, title, x, y);
  return Value();
}

void CRTBOXClose() {
  if (DialogHooks* h = dialogHooks()) h->crtBoxClose();
}

// Drops colours and wait settings; an implementation that supports them has to override this.
Value DialogHooks::messageBoxFull(std::string_view text, const Value& buttons, const Value&, const Value&,
                                  const Value&, const Value&) {
  return messageBox(text, buttons);
}

Value DialogHooks::inputBoxFull(const lang::Values& args) {
  // Positions beyond the list count as NIL, so a short argument list is valid.
  auto at = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
  // A label or title that is not text falls back to "Eingabe".
  const Value label = at(1), title = at(5);
  return inputBox(at(0), label.isText() ? label.text() : std::string("Eingabe"),
                  title.isText() ? title.text() : std::string("Eingabe"));
}

Value QxMsgBox(std::string_view text, const Value& buttons) {
  // The pointer is loaded once, so the null test and the call use the same value even if the hooks
  // are exchanged in between.
  if (DialogHooks* h = dialogHooks()) return h->messageBox(text, buttons);
  return Value(1);  // the first button
}

Value QxMsgBoxHinweis(std::string_view text) {
  // NIL buttons leave the choice of buttons to the implementation.
  if (DialogHooks* h = dialogHooks())
    return h->messageBoxFull(text, Value(), Value(kHinweisFarbe), Value(kHinweisSchrift), Value(), Value());
  return Value(1);
}

Value InputBox(const Value& value, std::string_view label, std::string_view title) {
  if (DialogHooks* h = dialogHooks()) return h->inputBox(value, label, title);
  return value;
}

Value QXMENU(std::string_view maskName) {
  if (DialogHooks* h = dialogHooks()) return h->menu(maskName);
  return Value(std::string(kMenuOhneMaske));
}

bool QxTaskCreate(std::string_view startLine, std::string_view program, bool noWait, std::string_view maskFile) {
  DialogHooks* h = dialogHooks();
  // Without hooks the && stops at once and the start counts as failed. TaskStart holds its own
  // copies of the texts, so it does not depend on the caller's views.
  return h && h->taskCreate(TaskStart{std::string(startLine), std::string(program), noWait, std::string(maskFile)});
}

namespace dialogs {

void Pause(double seconds) {
  if (DialogHooks* h = dialogHooks()) {
    // Passed on even for 0 or negative seconds; the check below guards only the built-in sleep.
    h->pause(seconds);
    return;
  }
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Tone(double frequency, double duration) {
  if (DialogHooks* h = dialogHooks()) h->tone(frequency, duration);
}

}  // namespace dialogs

}  // namespace qx
