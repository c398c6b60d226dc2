// Lock offsets of the DBF/NTX family and a scoped byte-range lock.
//
// All locks are open-file-description byte-range locks (qx::os::File), so two
// handles conflict whether they belong to one process or to two.
//   record n      data file, offset 1,000,000,000 + n, 1 byte
//   file lock     data file, from 1,000,000,001 over the rest of the record
//                 range (every record lock falls inside it)
//   append lock   data file, offset 1,000,000,000 (the byte below record 1),
//                 held while the header's record count is read and raised
//   index lock    index file, offset 1,000,000,000: read lock while a page
//                 is read from the file, write lock while the tree changes
//   memo lock     memo file, offset 1,000,000,000, held while blocks are taken
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/os/file.h"

namespace qx::table {

inline constexpr std::int64_t kLockBase = 1000000000LL;
inline constexpr std::int64_t kFileLockOffset = kLockBase + 1;
inline constexpr std::int64_t kFileLockLength = kLockBase - 1;
inline constexpr std::int64_t kAppendLockOffset = kLockBase;
inline constexpr std::int64_t kIndexLockOffset = kLockBase;
inline constexpr std::int64_t kMemoLockOffset = kLockBase;

inline std::int64_t recordLockOffset(std::uint32_t recno) { return kLockBase + recno; }
// A read lock on the data file's byte just past the record range, held by
// a handle while a write of its own waits in a parked index lock (see
// PutOffWatch): nobody else locks that byte, so a look over the whole range
// (Table::nobodyLocks) sees every live writer of the table, this one too.
inline constexpr std::int64_t kMarkHoldOffset = kFileLockOffset + kFileLockLength;

// Takes a waiting lock for the lifetime of the object (offset < 0: no lock,
// used for files opened exclusively).  Throws TableError(Lock) on failure.
class FileRangeLock {
 public:
  FileRangeLock(os::File& f, std::int64_t offset, std::int64_t length, const std::string& file,
                os::LockKind kind = os::LockKind::Write);
  ~FileRangeLock();
  FileRangeLock(const FileRangeLock&) = delete;
  FileRangeLock& operator=(const FileRangeLock&) = delete;

 private:
  os::File& f_;
  std::int64_t offset_;
  std::int64_t length_;
};

// Told when a write a parked lock keeps from the file (ParkedLock::putOff)
// begins to wait and when it reaches the file: the table whose change mark
// stays apart meanwhile (Table::markHold), so that other programs neither
// trust what they cache nor take the file for whole while the write waits,
// and a program killed before it is written leaves its mark apart for the
// next one to repair (WorkArea::repairDeadWriter).
class PutOffWatch {
 public:
  // The first write of a hold is put off (the owner's thread, the lock
  // held); false when the hold cannot be taken (the write then goes at once).
  virtual bool putOffBegun() = 0;
  // That write is in the file (any thread: the owner, another handle of the
  // file, the releasing thread).
  virtual void putOffWritten() noexcept = 0;
  // A forked child's copy of a handle forgets its parent's write (the
  // parent writes it and ends its hold).
  virtual void putOffForgotten() noexcept = 0;

 protected:
  ~PutOffWatch() = default;
};

// A waiting write lock of a shared file whose release is put off for a
// moment, so that the same handle's next take costs no system call: a
// writer that changes a file many times in a row (one index change per
// appended record) takes the lock once per moment instead of once per
// change.  What the lock protects is whole at every release (the change
// is written), so a lock parked so is held by nobody's change; others wait
// for it (they take it waiting) at most kParkFor past the take that made
// it, and a kill ends it as it ends every lock.  A lock held that long is
// released at once by release(); a parked one is released at its time by
// one process-wide thread (which also breaks a wait of two programs on
// each other's parked locks).  A process forked while a lock is parked
// takes the lock again with a system call (the parent releases its own).
// The lock and every other lock of the same range through the same file
// are one lock to the system: before another lock or unlock of that range
// through the file (a read lock, a batch's own), unpark() releases it.
// Another handle of this process on the same file (by its path) does not
// wait for a lock parked here: its take and its unpark() release it first.
// Used by one thread (the handle's), never across a fork (as every
// handle); the object must go before its file closes.
class ParkedLock {
 public:
  static constexpr std::chrono::microseconds kParkFor{2000};
  // kParkFor, or for kill trials the microseconds QX_TEST_PARK_FOR names
  // in the environment (read once): 0 releases every lock at once, so that
  // no write waits for the releasing thread and a trial's n-th write is the
  // same in every run, however busy the machine.
  static std::chrono::microseconds defaultParkFor();

  ParkedLock(os::File& f, std::int64_t offset, std::int64_t length,
             std::chrono::microseconds parkFor = defaultParkFor())
      : f_(f), offset_(offset), length_(length), parkFor_(parkFor), born_(generationNow()) {}
  ~ParkedLock();
  ParkedLock(const ParkedLock&) = delete;
  ParkedLock& operator=(const ParkedLock&) = delete;

  // The lock, waiting for it (false with errno when the system refuses).
  bool take();
  // The change is written: released, or parked until its time.
  void release();
  // Released at once (a failed change, a close).
  void releaseNow();
  // A parked lock released now (before another lock of the range through
  // this file), and those of other handles of this process on the file.
  void unpark();
  bool parked() const;

  // A write of the file that may wait until the lock goes (a leaf page an
  // index change rewrote in place): kept here and written before the lock
  // is released, by whoever releases it (this handle, another handle of the
  // same file, the releasing thread), so that nobody who takes the lock
  // after this handle reads the file without it; a second such write of
  // the same place replaces it, one of another place writes it first.
  // What the file lacks meanwhile is a change of this handle's own, which
  // the caller names for its repair after a kill (the intent file).
  // REQUIRES: the lock held (take() returned true).  False with errno when
  // the write it had to do first failed.
  bool putOff(const void* data, std::size_t len, std::int64_t off);
  // The write put off written now (before the handle writes or reads the
  // file otherwise); false with errno when it fails (it stays put off).
  bool writePutOff();
  // A write is put off (or one that failed where nobody could be told, in
  // the releasing thread, waits for its next try).
  bool hasPutOff() const { return putOffHeld_.load(std::memory_order_acquire); }
  // The errno of a put-off write that failed in a release (0: none), reset.
  int takePutOffError() { return putOffErr_.exchange(0); }
  // Who is told when a write is put off and when it is written (nullptr:
  // nobody).  Set before the first putOff; it must outlive this lock.
  void watch(PutOffWatch* w) { watch_ = w; }

 private:
  friend struct ParkedLocks;
  enum class State { Free, Held, Parked };
  os::File& f_;
  std::int64_t offset_;
  std::int64_t length_;
  std::chrono::microseconds parkFor_;
  std::atomic<State> state_{State::Free};  // Parked to Free also by the releasing thread
  std::chrono::steady_clock::time_point until_{};
  unsigned generation_ = 0;  // the fork generation the state belongs to
  // The fork generation the handle was made in: a handle a forked child
  // inherited shares its open file, and so its locks, with the parent; a
  // lock parked through it would outlive a child that ends within the
  // moment (the parent's open file keeps it), so such a handle never parks.
  unsigned born_;
  static unsigned generationNow();
  // Writes the put-off write (the caller may: the owner while the lock is
  // held or free, anyone else under the parked locks' mutex); false when it
  // failed (errno in putOffErr_, the write stays).
  bool writePutOffNow();
  std::string putOffData_;
  std::int64_t putOffAt_ = -1;
  std::atomic<bool> putOffHeld_{false};
  std::atomic<int> putOffErr_{0};
  PutOffWatch* watch_ = nullptr;
  // A forked child drops its parent's put-off write (the parent's to write).
  void forgetPutOff();
};

}  // namespace qx::table
