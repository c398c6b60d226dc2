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
  // The caller is about to seek each of these keys in the order of that
  // name, none of them soft, and nobody else can add such keys meanwhile
  // (it holds the lock under which they are added): the engine may look
  // them up together in one statement, and a key found in no record is
  // then answered by its seek without a trip (see ServerTable::willLookUp).
  virtual void willLookUp(const std::string& order, const std::vector<lang::Value>& keys) {
    (void)order;
    (void)keys;
  }
  // The reads hinted so far on the table's connection go to the server
  // now, in one round trip (a caller that names more than one trip holds,
  // or that is about to lock what they find; see ServerTable::sendHints).
  virtual void sendHints() {}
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
  // The caller will append to the table in its unit (a block of
  // bookings, each adding its lines): the engine may take the table for
  // the unit's appends in its next round trip, so that the first append
  // costs no trip of its own either (see ServerTable::willAppendInUnit).
  // Nothing else changes.
  virtual void willAppendInUnit() {}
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
  // The caller, in a read snapshot or holding the table lock in its unit,
  // is about to walk the table and will go to many of the walk's records
  // again by number later in it (a pass that reads a table's records
  // first and takes them one by one as it comes to them): the engine
  // keeps the rows the walk reads, so that going to them again, or
  // naming them with willRead, reads nothing (see ServerTable::keepWalk).
  // A record the caller locks or writes meanwhile is read again as
  // without the hint.
  virtual void keepWalk() {}
  // The caller is about to fill this table, made in its unit, and every
  // row of it will be written again in place later (a run's table it
  // rewrites in its next step): the server leaves room on each page for
  // the rows' new versions, so that a later write keeps each row's index
  // entries (see ServerTable::willRewrite).  Nothing else changes.
  virtual void willRewrite() {}
  // The records the caller appends by their bytes (WorkArea::appendBytes)
  // hold every field as the table's own writer puts it, or blank (a run's
  // work table whose records are built as bytes): the engine takes each
  // field's bytes as they stand instead of reading its value and writing
  // it again, so a blank number stays blank, as in the table file (see
  // ServerTable::appendsAsStored).  Nothing else changes.
  virtual void appendsAsStored() {}
  // The caller has filled the table in its unit (a run's work table made
  // in it, every row its own): a name of the server's transaction that
  // wrote a row of it, "" where there is none (see ServerTable::rowsWriter).
  virtual std::string rowsWriter() { return {}; }
  // Does the table hold exactly `rows` rows, each written by the
  // transaction of that name and none changed since?  (A run that kept
  // the rows it wrote takes them instead of reading them back; see
  // ServerTable::rowsAllBy.)  false where that cannot be told.
  virtual bool rowsAllBy(const std::string& /*writer*/, std::uint32_t /*rows*/) { return false; }
  // How many changes this session has made to the table through its
  // connection (writes, appends, locks, pack, zap, order changes, from any
  // of its work areas on the table; see PgConnection::changesOf): a caller
  // that keeps rows it read tells by it, without a round trip, whether it
  // has changed the table itself since.  Nothing else changes.
  virtual std::uint64_t ownChanges() { return 0; }
};

// The hints of a work area's server table; nullptr for a folder's table.
inline SeekHints* seekHints(table::ServerData* s) { return dynamic_cast<SeekHints*>(s); }

}  // namespace qx::server
