// The intent file beside a table ("<NAME>.TIN", the table's name in
// capitals): which records a work area is about to write together with
// their index keys, so that a table whose writer was killed between a
// record and its keys is made whole by the next open.
//
// Layout (made on the first write of a key-carrying change):
//   0           16 bytes "QXTAB.TIN 1\n" and blanks
//   16 * (1+i)  slot i's state (16 bytes, i < kSlots):
//                 0  kind: 0 or ' ' free, 'A' an append of record `from`
//                    in flight (its blank may still be in the table), 'U'
//                    a change of record `from`, 'B' the appended record
//                    `from` written blank on purpose (its keys may lag;
//                    an 'A' record still blank is removed, a 'B' one
//                    kept), 'X' changes and appends of a handle that
//                    collects its appends (exclusive, or holding them under
//                    the file lock) from record `from` on (to = 0xffffffff),
//                    'R' every order of the slot is built anew (a zap, a
//                    pack, a batch of index changes); after 'X' and 'R' the
//                    whole records written behind a count the kill kept
//                    from being raised are counted
//                 4  uint32 from, 8 uint32 to (records from .. to may
//                    disagree with the orders; entries naming a record past
//                    the table's count are stale), 12 uint32 the table's
//                    fingerprint (see below)
//   4096 * (1+i) slot i's orders: "<n>\n" and n index files (Linux paths),
//                 one a line, at most one page
// When the 255 slots of the file are taken (a terminal server's clerks
// with a table open in several aliases), further handles take slots in
// "<NAME>.TI1" to "<NAME>.TI9", laid out alike; a handle that finds none
// refuses to write (mark() gives false).  A slot file can outlive the
// first file (whose last handle removes it once its own slots are free,
// and which a repair may set aside), and files may be put beside a table
// from elsewhere: every open looks for each of the ten.
// The reserved word of a state holds a fingerprint of the table's
// structure (its header from byte 8 on), 0 from older writers.  A file
// with a dead slot of another fingerprint is set aside (renamed,
// exchange.h) and not applied.  A dead slot without a fingerprint does not
// show that its writer had this table open: it is passed over (neither its
// records nor its orders are touched; another table's index would be built
// from this table's records).  Of a slot that fits, only the index files
// (.NTX) in the table's folder are repaired (the work area also requires
// that the order's key evaluates on the table); any other it names is
// passed over, never written.  What is passed over is told in a notice and
// the file, once the rest is repaired, set aside.  A handle keeps orders
// outside the table's folder (a run's temporary order in the TEMP folder)
// out of its slot: no repair would write them, and each run makes its own.
// A slot belongs to the handle holding the write lock on byte
// 1,000,000,000 + i of the file (an open-file-description lock: it goes
// with the handle, or at once with a killed process).  The order list is
// written while the state is free; a state is one write of 16 bytes
// inside the first page, which the system copies whole or not at all when
// the process dies (the argument the index files rest on, ntx.h).  The
// state is written before the change and left standing after it: the next
// change writes over it, the close frees it.  A repair is idempotent (the
// orders are made to hold exactly the keys the records give), so a state
// that outlives its finished change costs the next open a few seeks and
// nothing else.  Nothing is forced to the disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/table/filekinds.h"

namespace qx::table {

class IntentSlot {
 public:
  static constexpr int kSlots = 255;
  static constexpr int kFiles = 1 + kIntentSlotFiles;  // TIN, TI1 .. TI9 (filekinds.h)
  static constexpr std::uint32_t kToEnd = 0xffffffffu;

  // The intent file `file` (0 .. kFiles - 1) of a table (both Linux paths).
  static std::string pathFor(const std::string& nativeTablePath, int file = 0);

  // tablePrint: the table's structure fingerprint, written with each state.
  IntentSlot(std::string nativeTablePath, std::uint32_t tablePrint)
      : table_(std::move(nativeTablePath)), print_(tablePrint) {}
  ~IntentSlot();
  IntentSlot(const IntentSlot&) = delete;
  IntentSlot& operator=(const IntentSlot&) = delete;

  // The index files (Linux paths) the handle keeps; written with the next
  // state that needs them.
  void setOrders(std::vector<std::string> paths);
  // Records that records from .. to may disagree with the orders (kind as
  // in the layout).  No write when the slot says so already.  False when
  // no slot could be had or the state could not be written: the change
  // must not go on, nothing would repair it.
  bool mark(char kind, std::uint32_t from, std::uint32_t to);
  char kind() const { return state_.kind; }
  std::uint32_t from() const { return state_.from; }
  std::uint32_t to() const { return state_.to; }
  // The state back to free (no write when it is).
  void clear();
  // A change failed half way (a key write): the state stays standing, also
  // when the handle closes, so that the next open after it repairs it.
  void keepForRepair() { keep_ = true; }

  struct Dead {
    char kind = 0;
    std::uint32_t from = 0, to = 0;
    std::vector<std::string> orders;
    // What the repair passed over, not proven the table's own (an order
    // whose keys do not lead to its records): told in the notice, and the
    // file set aside as for a slot that names a file elsewhere.
    mutable std::string passedOver;
  };
  // Calls repair for every slot whose state is not free and whose owner is
  // gone; a slot whose repair returns true is freed.  One open and one read
  // per file when it holds no such slot; nothing when there is no file.  A
  // file whose dead slots do not belong to the table (see above) is set
  // aside when no live handle owns a slot in it, and left alone (not
  // applied) while one does.
  static void recover(const std::string& nativeTablePath, std::uint32_t tablePrint,
                      const std::function<bool(const Dead&)>& repair);

 private:
  struct State {
    char kind = 0;
    std::uint32_t from = 0, to = 0;
  };
  bool claim();
  bool claimIn(int file);
  bool writeState(const State& s);

  std::string table_;
  std::uint32_t print_ = 0;
  int file_ = 0;  // the intent file the slot is in
  os::File f_;
  // The file's first page (the slots' states) mapped shared once the
  // slot's order list made the file reach past it: a state is then a store
  // of the page in the system's cache (os::writeMapped), not a write;
  // nullptr where the system gives no shared mapping.
  std::uint8_t* head_ = nullptr;
  int slot_ = -1;
  bool tried_ = false;
  std::vector<std::string> orders_;
  bool ordersWritten_ = false;
  bool keep_ = false;
  State state_;
};

}  // namespace qx::table
