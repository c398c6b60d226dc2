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

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/lang/thread_slot.h"
#include "platform/lang/value.h"

namespace qx::lang {

// A field's value read straight from the record's bytes, no Value built:
// Int a number the engine reads as an integer (a whole number of a field
// without decimals), Dbl any other number, Log a logical, Txt a character
// field's bytes at its width (good until the record pointer moves or code
// runs), Date a date's day number in i (0 for a blank date).  Only what the
// kind says is set by a read.
struct FieldRead {
  enum class Kind : std::uint8_t { Int, Dbl, Log, Txt, Date };
  Kind kind = Kind::Int;
  bool b = false;
  long long i = 0;
  double d = 0;
  const char* p = nullptr;
  std::size_t n = 0;
};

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

  // The same field as a typed read, when the engine has one for it (the
  // value getField would give); false otherwise (memo fields, a table
  // without record bytes of its own, no area), and getField answers.
  virtual bool readField(int pos, FieldRead& out) {
    (void)pos, (void)out;
    return false;
  }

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
