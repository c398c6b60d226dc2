// How the expression evaluator reaches the work areas of the table engine.
//
// Unaliased names in expressions are looked up as fields of the current work
// area before variables; "alias->field" and "alias->(expr)" select another
// area for a moment.  The table engine implements this interface and
// installs it once at start (before any thread evaluates expressions).
// Without an installed engine no name is a field and every alias is unknown.
//
// All calls concern the calling thread's work areas.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lang/thread_slot.h"
#include "platform/lang/value.h"

namespace qx::lang {

class WorkAreaHooks {
 public:
  virtual ~WorkAreaHooks() = default;

  // A number naming the table open in the current work area: different for
  // every opening of a table in the process (never reused, so a cached field
  // position is never applied to another table), 0 when the current area
  // holds no open table.  Called on every unaliased name: keep it cheap.
  virtual std::uint64_t currentTableToken() = 0;

  // 1-based position of the field of that name (any case) in the current
  // area's table; 0 when it has no such field or no table is open.
  virtual int fieldPos(std::string_view name) = 0;

  // Reads the field at that position of the current record of the current
  // area (as the engine reads fields: text at its width, number with its
  // width and decimals, date, logical, memo).
  virtual Value getField(int pos) = 0;

  // Stores a value into the field at that position of the current record;
  // raises the engine's runtime errors (wrong type, not locked, read-only).
  virtual void putField(int pos, const Value& v) = 0;

  // Makes the area of the alias (any case) current and returns a token for
  // the area that was current before.  An unknown alias raises the runtime
  // error kGenNoAlias ("Alias does not exist", operation = the alias).
  virtual int selectAlias(std::string_view alias) = 0;

  // Makes the area of a token from selectAlias current again.  Must not
  // raise: it runs while an error may be unwinding.
  virtual void restoreArea(int token) noexcept = 0;
};

// The calling thread's work-area generation: a number that changes, to a
// value no thread has had before, whenever what an unaliased name of this
// thread could mean as a field may have changed (a table opened or closed in
// any of its areas, another area made current, an alias changed).  A thread
// that never changed its areas is at 0.  Name nodes remember "not a field at
// generation X" and skip asking the engine while the thread stays at X; the
// engine (and any stand-in for it) calls workAreasChanged() on every such
// change.
struct WorkAreaGeneration {
  std::uint64_t value = 0;
  std::uint64_t blockEnd = 0;  // end of the block of values reserved for this thread
};
inline std::uint64_t workAreaGeneration() noexcept { return ThreadSlot<WorkAreaGeneration>::get().value; }
void workAreasChanged() noexcept;

// Installs the engine's hooks (once, at start; nullptr removes them).  The
// object must outlive every evaluation.
void installWorkAreaHooks(WorkAreaHooks* hooks) noexcept;
WorkAreaHooks* workAreaHooks() noexcept;

}  // namespace qx::lang
