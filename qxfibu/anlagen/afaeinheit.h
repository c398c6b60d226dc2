// A change of a year table as one unit.
//
// While a unit runs it holds the table's file lock: no record lock is taken
// per year record, and another clerk's change of the table waits for the
// unit's end.  The unit file beside the table (the table's name with the
// extension .LAU: QXZ2AJJ.LAU, QXZ2ATJJ.LAU) holds one line naming the
// change in flight, written before its first change of the table:
//
//   <modes>;<valuation>;<asset number>     afa_werte's change of one asset
//   REORG;<valuation>;                     a pass of the reorganisation
//
// blanks after it to kLaenge - 2 bytes, then CR LF (one write of one
// length, so the next line replaces it whole).  Each afa_werte inside a
// pass writes its own line; the file is emptied after the last change of
// the outermost unit has reached the table.
//
// A process killed between a record and its keys leaves an order out of
// step with the records (a blanked record under the key it had, a record
// written without its new key), through which an asset's schedule would be
// read and deleted only in part, so that every later rebuild added one.
// And a rebuild writes its years over the old ones, so a killed one leaves
// a mixture under the old total record.  Therefore:
//   - a unit that finds the file not empty (under the file lock it holds,
//     no other unit runs: the one named was killed) first builds the
//     table's orders again from the records and, when the killed change
//     rebuilt or deleted a schedule, blanks that schedule's total records;
//   - until then the change detectors take a rebuilt or deleted schedule
//     the file names as one without its total record (unterbrochen).
// Either way the asset is reported as changed and its next rebuild writes
// it whole.
//
// A unit of the area inside a running one is part of the running one.  A
// table on the database server keeps its keys with its records and needs
// no unit file: there the unit is the file lock and one server transaction
// (server::Unit) over every statement of it, committed at its end, so that
// a kill or a lost connection before the commit leaves nothing of the
// change, after it all of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/os/file.h"
#include "platform/server/unit.h"

namespace qx::table {
class WorkArea;
}

namespace qx::fibu::anlagen {

class JahresEinheit {
 public:
  static constexpr std::size_t kLaenge = 64;

  // Takes the file lock of the year table `jj` (waiting as satzlock waits
  // for a record), repairs after a killed unit, and writes the line `was`.
  // offen() is false, with the reason logged and nothing changed, when the
  // lock was not granted, the file could not be written or the orders
  // could not be built.
  JahresEinheit(table::WorkArea& jj, const std::string& was);
  // The unit's end: the current record written, the file emptied, the
  // table committed and its file lock released (by the outermost unit).
  ~JahresEinheit();
  JahresEinheit(const JahresEinheit&) = delete;
  JahresEinheit& operator=(const JahresEinheit&) = delete;

  bool offen() const { return offen_; }
  // Does a unit of this thread hold the area's table?
  static bool gesperrt(const table::WorkArea& a);
  // Does the unit file of the area's table name a rebuild or a deletion of
  // the asset's schedule (a unit killed in it)?
  static bool unterbrochen(const table::WorkArea& a, const std::string& snr);

 private:
  bool zeile(const std::string& was);

  table::WorkArea* jj_ = nullptr;
  JahresEinheit* aussen_ = nullptr;  // the running unit this one is part of
  bool offen_ = false;
  bool stapel_ = false;  // the orders take the unit's changes as one batch
  os::File datei_;
  std::optional<server::Unit> transaktion_;  // on the database server
};

}  // namespace qx::fibu::anlagen
