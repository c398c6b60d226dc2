// The creation lock of a table: one byte just below the engine's append
// lock, taken on a handle of its own (open-file-description locks conflict
// between handles, so threads and instances exclude each other).  Held
// while a test for "is the record there / may it be appended" and the
// append that follows must not be separated by another instance's append:
// the posting takes it before it makes the first totals row of an account
// or appends a journal line or item, the reversal before it makes a totals
// row again, so two instances never make the same row twice.  A table on
// the database server has no file here: its creation lock is the server's
// (ServerTable::creationLock), which the server keeps until a killed
// clerk's last statement has run.
#pragma once

#include <string>

#include "platform/os/file.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

class ErstellSperre {
 public:
  // Nothing is locked for an area opened exclusively (no one to race) or
  // whose file cannot be opened a second time.
  explicit ErstellSperre(table::WorkArea& a);
  ~ErstellSperre();
  ErstellSperre(const ErstellSperre&) = delete;
  ErstellSperre& operator=(const ErstellSperre&) = delete;

 private:
  os::File f_;
  bool gesperrt_ = false;
  table::ServerData* server_ = nullptr;  // the server's lock held
};

// Puts the selected totals table (order 1: PERIODE + KONTONR) on the row of
// the period and account; when there is none, makes it under the table's
// creation lock (looked for again after the lock, with the file and index
// re-read) with every amount and count 0.  True when the table then stands
// on the row.  The posting and the reversal make their first rows alike.
bool summenZeile(table::WorkArea& ktosum, const std::string& periode, const std::string& konto);

}  // namespace qx::fibu
