/*
 * Supports the run of a classic mask: it puts back field values after a cancel, passes events to
 * an optional watch library, and hands dropped files to a command. LaufWaechter brackets a run,
 * making its area the current oQXHaupt and its window modal, and undoes both when it is destroyed.
 * Functions of other subsystems are looked up by name before they are called.
 */
#include "basics/masken/classic/lauf.h"

#include "basics/function/helpers/befehl.h"
#include "basics/masken/classic/lesenspeichern.h"
#include "platform/gui/event.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::classic {

using lang::Value;

int AbbruchWiederherstellen(const Value& aAbbruch, std::string_view cAlias,
                            const std::function<bool(int element)>& veraendert) {
  if (!aAbbruch.isArray()) return 0;
  int anzahl = 0;
  for (const Value& e : aAbbruch.arr().items) {
    // An entry is field name, old value and control number. Malformed entries are passed over
    // without being counted; a control number that is not numeric is handed to veraendert as 0.
    if (!e.isArray() || e.arr().items.size() < 3 || !e.arr().items[0].isText()) continue;
    const auto& eintrag = e.arr().items;
    const int element = eintrag[2].isNumber() ? static_cast<int>(eintrag[2].asInt()) : 0;
    if (!veraendert(element)) continue;
    qxreplace(eintrag[0].text(), eintrag[1], Value(std::string(cAlias)));
    ++anzahl;
  }
  return anzahl;
}

// The watch library lies outside the system: it is called by name and may
// be absent.
void WatchEreignis(int nEvent, const Value& mp1) {
  Value watch;
  if (!lang::tryGetVariable("oWatch", watch) || !watch.isObject()) return;
  if (!lang::findFunction("QxWatchEvent")) return;
  if (nEvent == gui::ev::kWatch && mp1.isArray())
    lang::callFunction("QxWatchEvent", {Value(nEvent), mp1});
  else
    lang::callFunction("QxWatchEvent", {Value(nEvent)});
}

namespace {

// A function of another subsystem that may be absent.
void wennVorhanden(const char* name) {
  if (lang::findFunction(name)) lang::callFunction(name, {});
}

}  // namespace

LaufWaechter::LaufWaechter(std::shared_ptr<gui::Dialog> fenster, Value bereich, bool modal)
    : fenster_(std::move(fenster)), modal_(modal) {
  // The previous area must be read before it is overwritten, because the destructor puts it back;
  // nested runs thus return to the outer mask.
  lang::tryGetVariable("oQXHaupt", alterHaupt_);
  if (lang::variableExists("oQXHaupt")) lang::setVariable("oQXHaupt", std::move(bereich));
  else lang::declarePublic("oQXHaupt", std::move(bereich));
  wennVorhanden("Off_DragDrop_Zone");
  if (modal_ && fenster_) fenster_->setModalState(gui::Dialog::kAppModal);
}

void LaufWaechter::fensterGeht() {
  if (modal_ && fenster_) fenster_->setModalState(gui::Dialog::kModeless);
  // Once the pointer is dropped, the destructor leaves the window alone.
  fenster_.reset();
}

LaufWaechter::~LaufWaechter() {
  if (modal_ && fenster_) fenster_->setModalState(gui::Dialog::kModeless);
  lang::setVariable("oQXHaupt", alterHaupt_);
  try {
    wennVorhanden("On_DragDrop_Zone");
  } catch (...) {
    // a failing drop-zone switch must not escape a destructor
  }
}

void HandleDragDrop(const Value& currData, std::string_view cMacro) {
  if (!currData.isArray() || currData.arr().items.empty()) return;
  Value dateien = Value::newArray();
  dateien.arr().items = currData.arr().items;  // the command gets its own copy
  // The scope is opened before aDatei is declared, so the private variable belongs to this call
  // and ends with it.
  lang::PrivateScope scope;
  lang::declarePrivate("aDatei", dateien);
  QxBefehlok(cMacro);
}

}  // namespace qx::classic
