// A table on the database server as a work area sees it.
//
// A work area opened with a server engine ("ADSDBE", "ADSMIX", or a
// compound built on "ADSDBE") keeps no table file and no index files: the
// records, the deletion marks, the record locks and the index orders live
// on the server, and the work area forwards its positioning, field and lock
// operations to this interface.  The filter, the order list of the area,
// the rule that a shared table's record must be locked before it is
// changed, and the notifications stay in the work area, so everything above
// it works alike on either engine.
//
// The positioning rules are the work area's: going past the last record
// gives end of file and a blank phantom record; going before the first
// gives beginning of file on the first record; deleted records are hidden
// while the thread's DELETED setting is on.  Failures are TableErrors that
// name the table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::table {

class WorkArea;

class ServerData {
 public:
  virtual ~ServerData() = default;

  // The table's name on the server and the path it was opened by.
  virtual const std::string& name() const = 0;
  virtual const std::string& path() const = 0;
  virtual const std::vector<Field>& fields() const = 0;
  virtual bool shared() const = 0;
  virtual bool readOnly() const = 0;

  virtual void goTop() = 0;
  virtual void goBottom() = 0;
  virtual void goTo(std::uint32_t n) = 0;
  // One record forward or back in the controlling order; skip(0) reads the
  // current record again as the server has it.
  virtual void skip(std::int64_t n) = 0;
  // Seeks in the controlling order (a text may be shorter than the key);
  // soft: stays on the next greater key; last: the last record with it.
  virtual bool seek(const lang::Value& key, bool soft, bool last) = 0;
  // Does the current record's key in the controlling order begin with the
  // key bytes of this value (as a seek compares them)?
  virtual bool keyBegins(const lang::Value& key) = 0;
  virtual std::uint32_t recno() const = 0;
  virtual bool eof() const = 0;
  virtual bool bof() const = 0;
  virtual bool deleted() const = 0;
  virtual std::uint32_t lastRec() = 0;
  // Forgets the rows read ahead, so the next move reads what other sessions
  // have written since.
  virtual void refresh() = 0;
  // Removes the records marked deleted, the others numbered anew in their
  // order (the table held alone).
  virtual void pack() = 0;
  // Removes every record, the count back to 0 (the table held alone).
  virtual void zap() = 0;

  // The orders the server keeps for the table (numbered from 1).
  virtual int orderCount() const = 0;
  virtual std::string orderName(int n) const = 0;  // upper case
  virtual std::string orderKey(int n) const = 0;
  // Makes a server order controlling (0: record order).
  virtual void setOrder(int n) = 0;
  // Adds an order of that name (upper case) with the key expression, or
  // computes the order of that name anew; returns its number.
  virtual int addOrder(const std::string& name, const std::string& key) = 0;
  // Position of the current record in order n (0: record order) among the
  // visible records, and their count.
  virtual std::uint64_t keyNo(int n) = 0;
  virtual std::uint64_t keyCount(int n) = 0;

  // Fields, positions from 1.  Puts change the current record; it is
  // written (one server transaction, with every key) at flush.
  virtual lang::Value get(int pos) = 0;
  virtual void put(int pos, const lang::Value& v) = 0;
  // The record's bytes in the DBF layout (memo fields blank).
  virtual const char* recordBytes() const = 0;
  virtual void setDeleted(bool deleted) = 0;
  virtual bool dirty() const = 0;
  virtual void flush() = 0;
  // Appends a blank record and stands on it, locked; false when another
  // session's table lock refuses the append.
  virtual bool append() = 0;
  // Appends a record with these field values (positions from 1, the other
  // fields blank; deleted: marked deleted) in one transaction and stands
  // on it; no lock is taken for it, the others stay as they are.  0 when
  // another session's table lock refuses it (the area stays where it was).
  virtual std::uint32_t appendFilled(const std::vector<std::pair<int, lang::Value>>& values, bool deleted) = 0;
  // The same for a record given as its bytes in the DBF layout (the
  // deletion mark its first byte; memo fields left blank): by default the
  // values of its fields appended as appendFilled appends them.
  virtual std::uint32_t appendRecord(const char* rec) {
    const std::vector<Field>& fs = fields();
    std::vector<std::pair<int, lang::Value>> values;
    values.reserve(fs.size());
    for (std::size_t i = 0; i < fs.size(); ++i)
      if (fs[i].type != 'M') values.emplace_back(static_cast<int>(i + 1), decodeField(fs[i], rec));
    return appendFilled(values, rec[0] == kDeletedFlag);
  }

  // Record and table locks, held for this session by the server.
  virtual bool rlock(std::uint32_t n) = 0;
  virtual void runlock(std::uint32_t n) = 0;
  virtual void unlock() = 0;
  virtual bool flock() = 0;
  virtual bool fileLocked() const = 0;
  virtual bool isLocked(std::uint32_t n) const = 0;
  virtual std::vector<std::uint32_t> lockList() const = 0;
  // The table's creation lock (waits for it) and its release: see
  // ServerTable::creationLock.
  virtual void creationLock(bool take) = 0;
};

// Opens a table of a server engine by path: the opener that the server
// session in use installs.  shared false: the table is locked for this
// session alone (nullptr when another session uses it).
using ServerOpener = std::function<std::unique_ptr<ServerData>(std::string_view engine, std::string_view path,
                                                               bool shared, bool readOnly)>;
// Installs the opener (an empty one: no server session; opening a server
// engine's table then fails with an open error that says so).
void setServerOpener(ServerOpener opener);

// DBUSEAREA and DBCREATE given a session object of the database server as
// their engine: the server client installs what the session does with them.
// open returns nullptr (the network error set) when another user holds the
// table; an object that is no session raises an argument error.
struct SessionCalls {
  std::function<WorkArea*(const lang::Value& session, bool newArea, std::string_view path, std::string_view alias,
                          std::optional<bool> shared, bool readOnly)>
      open;
  std::function<void(const lang::Value& session, std::string_view path, const Structure& s)> create;
};
// Installs them (empty ones: no client, the calls fail with an open error).
void setSessionCalls(SessionCalls calls);
SessionCalls sessionCalls();

// Puts an opened server table into a work area of the calling thread, as
// useArea does for a file: newArea: the lowest free area, else the current
// one; alias "" = the table's name.  The area becomes current.
class WorkArea;
WorkArea* useServerArea(bool newArea, std::string_view engine, std::unique_ptr<ServerData> data,
                        std::string_view alias = {});

}  // namespace qx::table
