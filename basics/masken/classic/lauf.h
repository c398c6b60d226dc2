// Pieces of the entry mask runner's loop that do not need the window.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/gui/window.h"

#include "platform/lang/value.h"

namespace qx::classic {

// Restore on abort: every entry {name, start value, element} of aAbbruch
// whose element `veraendert` reports as changed gets its start value back,
// exactly as it was read from the source (a date stays "YYYYMMDD", never
// the shown "DD.MM.YYYY").  Returns the number of fields written back.
int AbbruchWiederherstellen(const lang::Value& aAbbruch, std::string_view cAlias,
                            const std::function<bool(int element)>& veraendert);

// Hands an event of the mask's loop to the watch library while the public
// oWatch holds an object: QxWatchEvent(nEvent[, mp1]) by name, the array of
// the watch event passed as a value.  Nothing when the function is absent.
void WatchEreignis(int nEvent, const lang::Value& mp1);

// What a running mask changes outside itself, put back on every way out of
// the run (its end, an error escaping the loop, a BREAK): the public
// oQXHaupt designates the mask's area while it runs; a modal mask makes its
// window application-modal; the main window's drop zones are off (through
// Off_DragDrop_Zone and On_DragDrop_Zone by name, when present).
class LaufWaechter {
 public:
  LaufWaechter(std::shared_ptr<gui::Dialog> fenster, lang::Value bereich, bool modal);
  ~LaufWaechter();
  // The window goes while the run goes on (rebuilt after the designer): it
  // leaves the modal state now, and the window that replaces it is not made
  // modal.
  void fensterGeht();
  LaufWaechter(const LaufWaechter&) = delete;
  LaufWaechter& operator=(const LaufWaechter&) = delete;

 private:
  std::shared_ptr<gui::Dialog> fenster_;
  lang::Value alterHaupt_;
  bool modal_;
};

// Files dropped on a mask: runs the mask's drop command (the "/DRAGDROP="
// value) with the file names of the last drag, when there are any.  The
// word "aDatei" in the command names them: it is a private variable holding
// the list, so a file name is never read as code, whatever quotes it holds.
// Errors of the command are caught and the mask goes on.
void HandleDragDrop(const lang::Value& currData, std::string_view cMacro);

}  // namespace qx::classic
