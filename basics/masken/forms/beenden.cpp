// Ending, task list and key checks of the form object: see formular.h.
#include <cstdio>
#include <string>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::forms {

using obj::at;
using obj::len;

// True means the form goes on, false that it ends. Without an end request nothing changes; with
// one the flag is cleared first, and only the entry mask's answer can set it again.
bool beenden(MVProjekt& form) {
  if (!form.ende().isTrue()) return true;
  form.setEnde(Value(false));
  Value lkey = variableOrNil("n_lkey");
  if (lkey.isNumber() && lkey.asDouble() == 1) {
    // An end request with n_lkey 1 minimises the program's main window.
    if (auto haupt = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(variableOrNil("oQXHaupt"))))
      haupt->setFrameState(1);
    Value task = variableOrNil("oQxTaskThread");
    if (gui::PartRef f = gui::partOf(obj::member(task, "oSicFocus"))) gui::GuiThread::current().setFocus(f);
    return true;
  }
  // Ende is called before nStatus is read, so a status set by that call counts. Status 6 goes on
  // either way, but a refusal leaves the flag set and the next call asks again. Status 5 ends only
  // when allowed; other values end even when refused.
  if (form.oEmask.isObject()) {
    const bool allowed = obj::call(form.oEmask, "Ende").isTrue();
    form.setEnde(Value(!allowed));
    Value status = obj::member(form.oEmask, "nStatus");
    const long long s = status.isNumber() ? status.asInt() : 0;
    if (s == 6) return true;
    if (s == 5) {
      form.setEnde(Value(allowed));
      return !allowed;
    }
    return false;
  }
  return false;
}

namespace {

// The form a task runs: the task thread records it when its form starts
// (member oTaskProjekt).  The task's oProjekt is the hosting form, whose own
// window must never receive the EXIT meant for the task.
Value taskForm(const Value& task, const MVProjekt& host) {
  Value f = obj::member(task, "oTaskProjekt");
  if (!f.isObject() || f.object().get() == &host) return Value();
  return obj::member(f, "HauptDialog").isObject() ? f : Value();
}

// Has the task's form ended: its end flag set and its window gone?
bool taskEnded(const Value& f) {
  // The flag alone is not enough: the window must also be gone or have left status 1.
  if (!obj::member(f, "Ende").isTrue()) return false;
  gui::PartRef w = gui::partOf(obj::member(f, "HauptDialog"));
  return !w || w->status() != 1;
}

}  // namespace

void CloseTaskListe(MVProjekt& form) {
  if (len(form.oTaskListe) == 0) {
    form.oTaskListe = Value::newArray();
    return;
  }
  // An entry without a form of its own stays in front and is looked at again, so this counter is
  // what ends the loop; the reset at the end then empties the list.
  int unusable = 0;
  while (len(form.oTaskListe) > 0 && unusable < 20) {
    Value task = at(form.oTaskListe, 1);
    Value f = taskForm(task, form);
    if (!f.isObject()) {
      ++unusable;
      continue;
    }
    if (gui::PartRef w = gui::partOf(obj::member(f, "HauptDialog"))) w->post(gui::ev::kUser, Value("FUNCTION=EXIT"));
    lang::sleepHundredths(10);
    // At most 50 waits of 10 hundredths, about 5 seconds; after that the entry is removed whether
    // or not its form has ended.
    for (int i = 0; i < 50 && !taskEnded(f); ++i) lang::sleepHundredths(10);
    auto& items = form.oTaskListe.arr().items;
    items.erase(items.begin());
  }
  form.oTaskListe = Value::newArray();
}

bool CheckKeyboard(MVProjekt& form, long long key) {
  const Value& list = form.aKeyboard;
  auto codeOf = [](const Value& e) {
    Value c = at(e, 1);
    // No long long key converts to -1e300, so an entry without a numeric code matches nothing.
    return c.isNumber() ? c.asDouble() : -1e300;
  };
  auto matches = [&](const Value& e) { return codeOf(e) == static_cast<double>(key) || codeOf(e) == -99; };
  std::size_t first = 0;
  for (std::size_t i = 1; i <= len(list) && !first; ++i)
    if (matches(at(list, i))) first = i;
  if (!first) return false;
  auto text = [](const Value& e) {
    Value t = at(e, 2);
    return t.isText() ? t.text() : std::string();
  };
  // The first match decides for the whole list. If it is a -99 entry, the texts run until one
  // gives logical true, and only that counts as handled.
  if (codeOf(at(list, first)) == -99) {
    char buf[16];
    // Padded to ten places: key 27 becomes eight blanks and 27.
    std::snprintf(buf, sizeof buf, "%10lld", key);
    for (std::size_t i = first; i <= len(list); ++i) {
      Value e = at(list, i);
      if (!matches(e)) continue;
      std::string expr = text(e);
      for (std::size_t p; (p = expr.find("%KeyWert%")) != std::string::npos;) expr.replace(p, 9, buf);
      if (expr.empty()) continue;
      Value r = lang::eval(expr);
      if (r.isLogical() && r.logical()) return true;
    }
    return false;
  }
  // An exact code came first: its entries all run, -99 entries are passed over, and the key counts
  // as handled whatever the texts give.
  for (std::size_t i = first; i <= len(list); ++i) {
    Value e = at(list, i);
    if (codeOf(e) == static_cast<double>(key) && !text(e).empty()) lang::eval(text(e));
  }
  return true;
}

}  // namespace qx::forms
