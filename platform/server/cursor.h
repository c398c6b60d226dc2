// One interface over the engines a table can live in: the NTX engine's work
// area on a DBF file and the database server's table.
//
// A cursor stands on one record of a table in the order chosen (0: record
// order, else an index order of the table) with the dialect's positioning
// rules: going past the last record gives end of file and a blank phantom
// record (record number = last record + 1), going before the first gives
// beginning of file on the first record.  Deleted records are hidden while
// the thread's DELETED setting is on.  Field puts change the current record;
// they are written (with every order's key) when the pointer moves or on
// flush.  Failures are TableErrors (or the runtime errors of the work area).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::server {

// An index order: its name and key expression.
struct OrderDef {
  std::string name;
  std::string key;
};

class RecordCursor {
 public:
  virtual ~RecordCursor() = default;

  virtual void goTop() = 0;
  virtual void goBottom() = 0;
  virtual void goTo(std::uint32_t n) = 0;
  virtual void skip(std::int64_t n = 1) = 0;
  // Seeks a key in the controlling order (a text may be shorter than the
  // key: it matches its first bytes); soft: stays on the next greater key;
  // last: the last record with the key.
  virtual bool seek(const lang::Value& key, bool soft = false, bool last = false) = 0;

  virtual std::uint32_t recno() const = 0;
  virtual bool eof() const = 0;
  virtual bool bof() const = 0;
  virtual bool found() const = 0;
  virtual bool deleted() const = 0;
  virtual std::uint32_t lastRec() = 0;

  // Sets the controlling order (0: record order); returns the previous one.
  virtual int setOrder(int n) = 0;
  virtual int fieldCount() const = 0;
  virtual lang::Value get(int pos) = 0;
  virtual void put(int pos, const lang::Value& v) = 0;

  // Appends a blank record and stands on it.
  virtual void append() = 0;
  virtual void deleteRecord() = 0;
  virtual void recall() = 0;
  virtual void flush() = 0;
  // Removes every record (the table is held alone); the next append is
  // record 1.
  virtual void zap() = 0;
};

// The NTX engine: a DBF table (created at path with the structure, or
// replaced) with one NTX file per order beside it, opened exclusively in a
// new work area of the calling thread (closed with the cursor).
std::unique_ptr<RecordCursor> createLocalTable(const std::string& path, const table::Structure& s,
                                               const std::vector<OrderDef>& orders);

// The server engine through a work area: the table created by path in the
// session (replaced when it exists) and opened exclusively with "ADSDBE"
// in a new work area of the calling thread (the session's opener must be
// installed, see installOpener), under the alias given ("" = the name).
class ServerSession;
std::unique_ptr<RecordCursor> createServerArea(ServerSession& session, const std::string& path,
                                               const table::Structure& s, const std::vector<OrderDef>& orders,
                                               const std::string& alias = {});

}  // namespace qx::server
