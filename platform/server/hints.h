// Hints a work area's caller gives the server engine about the reads it is
// about to make (declared apart from the engine, so that the posting runs
// give them without the client library's headers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/server_data.h"

namespace qx::server {

class SeekHints {
 public:
  virtual ~SeekHints() = default;
  // The caller is about to seek these keys in the order of that name (an
  // index's base name; "" and no keys: it is about to ask for the record
  // count).  The engine may read them ahead, with other tables' hinted
  // reads in one round trip (see ServerTable::willSeek); nothing else
  // changes.
  virtual void willSeek(const std::string& order, const std::vector<lang::Value>& keys) = 0;
  // The caller is about to lock the records these seeks find (and has
  // sought them before): the engine may lock them together, in one round
  // trip (see ServerTable::willLock); a lock not had there is asked for as
  // without the hint.
  virtual void willLock(const std::string& order, const std::vector<lang::Value>& keys) = 0;
  // The caller is about to lock these records (by number, gone to by
  // their numbers): the engine may lock them together in one round trip
  // and read them again after the locks (see ServerTable::willLockRecords);
  // a lock not had there is asked for as without the hint.
  virtual void willLockRecords(const std::vector<std::uint32_t>& records) = 0;
  // The caller is about to go to these records (by number, as a list of
  // cross-references names them): inside a unit or a read snapshot the
  // engine reads those it has not kept yet in one statement a few
  // thousand, and going to them then costs no trip (see
  // ServerTable::willRead); elsewhere nothing changes.
  virtual void willRead(const std::vector<std::uint32_t>& records) = 0;
  // The caller has filled the table anew (a run's work table, read again
  // right after): the server takes its planner statistics now (see
  // ServerTable::filled).
  virtual void filled() {}
  // The caller is about to append (at most) this many records, one after
  // the other (a run's table made anew, filled in one loop): inside a
  // unit, a table made in it takes them by a COPY sent in parts as they are
  // made, so that the server takes them while the caller makes the rest
  // (see ServerTable::willAppend).  Whatever else is sent meanwhile ends the
  // COPY first; the next part then begins a COPY of its own.
  virtual void willAppend(std::size_t) {}
  // The caller has made the rows it announced (willAppend) and reads
  // none of them before its unit ends: the indexes of the table, made in
  // the unit and put off while it filled, are sent now, ahead of the next
  // round trip, so that the server builds them while the caller goes on
  // with work of its own (see ServerTable::appended).  Nothing else
  // changes: a statement after them waits for them as any other.
  virtual void appended() {}
  // The caller, holding the table alone, is about to walk it from its top
  // in record order (a run's next journal, walked once its turn comes):
  // the engine may read its rows now on a connection of its own, beside
  // the caller's work, and the walk then takes them (see
  // ServerTable::willWalk); a change of the table in between has the walk
  // read as without the hint.
  virtual void willWalk() {}
  // The caller is about to fill this table, made in its unit, and every
  // row of it will be written again in place later (a run's table it
  // rewrites in its next step): the server leaves room on each page for
  // the rows' new versions, so that a later write keeps each row's index
  // entries (see ServerTable::willRewrite).  Nothing else changes.
  virtual void willRewrite() {}
};

// The hints of a work area's server table; nullptr for a folder's table.
inline SeekHints* seekHints(table::ServerData* s) { return dynamic_cast<SeekHints*>(s); }

}  // namespace qx::server
