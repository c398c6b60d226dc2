// Helpers shared by the GUI layer's tests: making parts through their
// classes, running a thread's loop, and a fixture that leaves the process
// as it found it (clock, script, open windows, modal state).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// A BMP file of w x h pixels, 24 bits, every byte of the picture grey (the
// pictures a screen dump hands on, for the tests of their saving and print).
inline std::string bmpDatei(int w, int h, unsigned char grey) {
  const int zeile = (w * 3 + 3) / 4 * 4;
  std::string b(54 + static_cast<std::size_t>(zeile) * static_cast<std::size_t>(h), static_cast<char>(grey));
  auto le = [&b](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (std::size_t i = 0; i < 54; ++i) b[i] = 0;
  b[0] = 'B';
  b[1] = 'M';
  le(2, static_cast<std::uint32_t>(b.size()), 4);
  le(10, 54, 4);
  le(14, 40, 4);
  le(18, static_cast<std::uint32_t>(w), 4);
  le(22, static_cast<std::uint32_t>(h), 4);
  le(26, 1, 2);
  le(28, 24, 2);
  le(34, static_cast<std::uint32_t>(zeile * h), 4);
  return b;
}

}  // namespace qx::gui::test
