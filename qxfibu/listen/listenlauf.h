// The course both period lists (totals and balances, period comparison) run
// once their selection mask has ended: the progress display, the selection
// memory written, the ranges normalised and checked, the intermediate table
// ZWIWERTE made and the computation run once per company.  The object ends
// the progress display and closes ZWIWERTE however the run ends.
#pragma once

#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

struct ListenLaufArt {
  std::string maske, titel;   // the progress display's mask and title
  std::string dbiDatei;       // the selection memory ("QXLISTESUSA.DBI")
  std::string tempName;       // ZWIWERTE's file name below cQXTemp
  std::string dateiVariable;  // the private that is given that file's path
  std::string ermitteln;      // the computation, called by name per company
};

class ListenLauf {
 public:
  explicit ListenLauf(ListenLaufArt art) : art_(std::move(art)) {}
  ~ListenLauf();
  ListenLauf(const ListenLauf&) = delete;
  ListenLauf& operator=(const ListenLauf&) = delete;

  // Runs the course for variant nr with the memory read before the mask;
  // ZWIWERTE open and selected, or nullptr when the run ends here (the clerk
  // has been told why).
  table::WorkArea* rechnen(lang::Value memo, const std::string& nr, const lang::Value& struktur);
  // Ends the progress display before the output.
  void fortschrittEnde();

 private:
  ListenLaufArt art_;
  bool fortschritt_ = false;
  bool zwiwerte_ = false;
};

}  // namespace qx::fibu::listen
