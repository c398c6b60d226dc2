// The record protocol every writer of the shared tables follows.
//
// Positioning in a named work area: QXSEEK, QXSEEKB, QXGOTO put the
// caller's work area back and answer with the end-of-file marker "EOF()"
// (or the value of a result expression evaluated on the reached record).
//
// Changing records: satzadd appends with retry (the new record current and
// locked), satzlock locks the current record and waits while another
// program instance holds it, up to a bound (logging the first refusal with
// its owner in QXERROR_RLOCK.LOG and showing the wait in the display box),
// delsatz blanks
// every field (the system's form of a deleted record) and leersatz takes a
// blanked record again before it appends.  The caller releases the locks of
// the work area after writing.
//
// Copying records between work areas by field name: SATZCOPY, SATZCOPYALL.
//
// Every function here but satzaddMit (which takes its values as a C++ list)
// is also registered for calls by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/textutil.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

// The marker the seek and go-to functions answer with at end of file.
inline constexpr std::string_view kEofMarker = "EOF()";

// ---- seek and go-to in a named work area -----------------------------------

// orderAfter -1: the order the target had at the call.
Value QXSEEK(std::string_view alias, int order, const Value& key, const Value& result = Value(""),
             int orderAfter = -1);
Value QXSEEKB(std::string_view alias, int order, std::string_view keyText, const Value& result = {},
              int orderAfter = -1);
Value QXGOTO(std::string_view alias, std::int64_t recno, const Value& result = Value(""));
bool QXSEEKLOW(int order, const Value& key);

// ---- append, reuse, delete and lock -----------------------------------------

// One append cycle: true when it failed (try again).
bool satzneu();
bool satzadd();
// satzadd, the fields and the release in one: appends a record with these
// field values (positions from 1, the others blank) to the current work
// area, waiting as satzadd does while another instance holds the table,
// and leaves the area on it without locks.  A server table gets the record
// whole in one round trip, so no other instance sees it blank.
void satzaddMit(const std::vector<std::pair<int, Value>>& values);
bool leersatz(int keyLength);
bool dupliz();
bool doppelkey(std::string_view keyExpression, const Value& key);
bool delsatz();
// Locks the current record, waiting while another instance holds it.  False at end of
// file, where there is no record to lock (after its log entry and message),
// and when the clerk ended the wait with Esc (see below).  The refusal has
// told the clerk already; the caller writes nothing on that record.
[[nodiscard]] bool satzlock();
// satzlock for a step of a unit that a refusal ends as a whole (a booking's
// posting, the completion of a cut booking, a reversal's steps): the
// refusal, told to the clerk by satzlock, throws SatzGesperrt with the text
// "Datensatz gesperrt ! " + alias, which the unit's take-back or its
// recovery catches before anything is written on the record.
struct SatzGesperrt : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void satzlockOderAbbruch();
// The wait of satzlock for a record another instance holds: retries after
// pauses that double from the first to the last length, without end; the
// display box shows each try, and the error log hears of the record once
// after kSatzlockVersucheBisLog tries.  Esc in the waiting thread's queue
// (looked for at least every kSatzlockEscBlickMs) ends the wait with the
// refusal (error-log entry, message "Datensatz gesperrt ! " + alias) and
// false.  The pauses follow the runtime's clock (a test clock moves them).
inline constexpr std::int64_t kSatzlockErstePauseMs = 100;
inline constexpr std::int64_t kSatzlockLetztePauseMs = 5000;
inline constexpr std::int64_t kSatzlockEscBlickMs = 200;
inline constexpr int kSatzlockVersucheBisLog = 100;
// The bound of the runs' own waits in satzlock's manner that no clerk can
// end (a file lock taken inside a run).
inline constexpr std::int64_t kSatzlockGrenzeMs = 60000;
bool IsSatzlock(std::string_view alias = {}, bool message = false);

// The newest part of CP_SATZLOCK_ERRORSYSMELDUNGEN that is kept: older
// entries are dropped from its front once the text grows beyond this.
inline constexpr std::size_t kSatzlockMeldungenMax = 4000;

// ---- record copy --------------------------------------------------------------

int SATZCOPY(std::string_view sourceAlias);
std::uint32_t SATZCOPYALL(std::string_view sourceAlias, std::string_view targetAlias);

// ---- helpers shared by the record functions ------------------------------------

namespace satz {

// The area of an alias; raises the runtime error of an alias that is not
// open (as a field reference through it would).
table::WorkArea& areaOf(std::string_view alias, std::string_view operation);
// The current area or the runtime error of no table in use.
table::WorkArea& current(std::string_view operation);

using table::KeepArea;

// A value as text for logs and keys: texts as they are, numbers in their
// standard text without blanks, dates YYYYMMDD, logicals T/F.
std::string valueText(const Value& v);
// The record number without leading blanks.
std::string recnoText(std::uint32_t n);
// Does the text hold nothing but blanks, tabs, carriage returns and line feeds?
bool blankText(std::string_view s);
using textutil::rtrim;
std::string upper(std::string_view s);
// A public's text ("" when missing or not a text).
std::string publicText(std::string_view name);
// The current time "HH:MM:SS" and the date in the program's format.
std::string timeNow();
std::string dateNow();
// The millisecond reading of the day as 8 digits with leading zeros.
std::string millis8();
// The last width decimal digits of n, with leading zeros.
std::string zeroPadded(std::uint64_t n, int width);
// A field's length in an area (0 when there is no such field).
int fieldLen(table::WorkArea& a, std::string_view name);
char fieldType(table::WorkArea& a, std::string_view name);

}  // namespace satz
}  // namespace qx
