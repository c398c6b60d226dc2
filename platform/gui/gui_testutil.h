// Helpers shared by the GUI layer's tests: making parts through their
// classes, running a thread's loop, and a fixture that leaves the process
// as it found it (clock, script, open windows, modal state).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/driver.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::gui::test {

// A part of the class (any case), init run with the six protocol arguments.
template <class T = Part>
std::shared_ptr<T> make(const std::string& cls, lang::Value parent = {}, lang::Value pos = {}, lang::Value size = {}) {
  const lang::ClassDef* c = lang::findClass(cls);
  if (!c) return nullptr;
  auto p = std::dynamic_pointer_cast<T>(c->instantiate());
  if (!p) return nullptr;
  lang::ArgList a{parent, lang::Value(), pos, size};
  p->init(a.args());
  return p;
}

inline lang::Value xy(double a, double b) { return lang::Value::array({lang::Value(a), lang::Value(b)}); }

// Records the slot calls of parts as "<rubric>:<slot>" lines.
struct SlotLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  lang::Value block(const std::string& what) {
    return lang::Value(lang::makeBlock([this, what](lang::Args& a) {
      std::string line = what;
      if (a[0].isNumber()) line += " " + std::to_string(a[0].asInt());
      if (a[0].isLogical()) line += a[0].logical() ? " .T." : " .F.";
      std::lock_guard lock(mutex);
      lines.push_back(line);
      return lang::Value();
    }));
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

// Fetches and dispatches until the queue is empty (the short limit lets
// posted events arrive; the real clock is in use).
inline int drain(GuiThread& t = GuiThread::current()) {
  int n = 0;
  while (t.pending() > 0) {
    Event e = t.fetch(1);
    if (e.code == ev::kNone) break;
    dispatch(e);
    ++n;
  }
  return n;
}

// What a test leaves of the GUI, taken away: the script and the virtual
// clock, every window, typed-ahead keys, queued events, the focus and the
// log of what was shown; the idle grace back at its default.
inline void resetGui() {
  driver::clearScript();
  driver::useRealClock();
  for (const PartRef& w : desktop()->childList()) w->destroy();
  GuiThread& t = GuiThread::current();
  t.clearKeyboard();
  while (t.pending() > 0) t.fetch(1);
  t.setFocus(nullptr);
  while (t.pending() > 0) t.fetch(1);
  takeShownLog();
  setIdleGraceMs(1000);
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override { setIdleGraceMs(200); }
  void TearDown() override { resetGui(); }
};

}  // namespace qx::gui::test
