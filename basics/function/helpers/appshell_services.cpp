// Publics of the program instance, date and time texts and the end of the
// program instance (see appshell_services.h).
#include "basics/function/helpers/appshell_services.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/gui/startup.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/thread.h"

namespace qx {

using lang::Value;

Value publicValue(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v)) return Value();
  return v;
}

std::string publicText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isText()) return {};
  return v.text();
}

void setPublic(std::string_view name, Value v) {
  if (!lang::variableExists(name)) {
    lang::declarePublic(name, std::move(v));
    return;
  }
  lang::setVariable(name, std::move(v));
}

std::string todayText() { return lang::dateToText(lang::today()); }

std::string timeText() { return lang::timeOfDayText(lang::clock().secondsSinceMidnight()); }

namespace {
std::mutex quitMu;
QuitHandler& quitHandler() {
  static QuitHandler h;
  return h;
}
}  // namespace

void setQuitHandler(QuitHandler h) {
  std::lock_guard lock(quitMu);
  quitHandler() = std::move(h);
}

void QuitProgram(int exitCode) {
  QuitHandler h;
  {
    std::lock_guard lock(quitMu);
    h = quitHandler();
  }
  if (h) h(exitCode);
  // Under the Qt backend the process ends on Qt's thread.
  gui::endProcess(exitCode);
}

}  // namespace qx
