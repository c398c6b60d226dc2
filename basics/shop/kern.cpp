// The shop catalogue's shared helpers (see kern.h).
#include "basics/shop/kern.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"

namespace qx::shop {

// ============================================================================
// work areas and fields
// ============================================================================

table::WorkArea& area(std::string_view alias) { return satz::areaOf(alias, "SHOP"); }

table::WorkArea& select(std::string_view alias) {
  table::WorkArea& a = area(alias);
  table::selectArea(a.number());
  return a;
}

// fieldPos gives 0 for a field the table lacks, so get runs just on fields that exist, and a value
// of another type also ends as "".
std::string text(table::WorkArea& a, std::string_view field) {
  if (!a.fieldPos(field)) return {};
  Value v = a.get(field);
  return v.isText() ? v.text() : std::string();
}

std::string trimmed(table::WorkArea& a, std::string_view field) { return textutil::rtrim(text(a, field)); }

// A missing field and a field that is not numeric both read as 0, so a caller cannot tell them
// from a stored zero; where that matters, ask hasField first.
double number(table::WorkArea& a, std::string_view field) {
  if (!a.fieldPos(field)) return 0;
  Value v = a.get(field);
  return v.isNumber() ? v.asDouble() : 0;
}

bool hasField(table::WorkArea& a, std::string_view field) { return a.fieldPos(field) != 0; }

int width(table::WorkArea& a, std::string_view field) { return satz::fieldLen(a, field); }

// In a field of width 4, "AB" becomes "AB  " and "ABCDE" becomes "ABCD". Text in this form can be
// compared directly with the untrimmed field value, which is how the copy of articles and groups
// finds its exact keys.
std::string padTo(table::WorkArea& a, std::string_view field, std::string_view s) {
  std::string r(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(width(a, field)))));
  r.resize(static_cast<std::size_t>(width(a, field)), ' ');
  return r;
}

// ============================================================================
// keys and positions
// ============================================================================

std::string elementKey(table::WorkArea& level) { return textutil::rtrim(text(level, "EBENE") + text(level, "KENNUNG")); }

// A negative number is raised to 0 first, because the cast to unsigned would turn it into a huge
// value: -3 gives "0000", 12 gives "0012".
std::string pos4(long long n) {
  if (n < 0) n = 0;
  return satz::zeroPadded(static_cast<std::uint64_t>(n), 4);
}

// Leading blanks are skipped and reading stops at the first character that is no digit: "  12a"
// gives 12, while "" and "A1" give 0.
long long posValue(std::string_view posnr) {
  std::size_t i = 0;
  while (i < posnr.size() && posnr[i] == ' ') ++i;
  long long n = 0;
  for (; i < posnr.size() && std::isdigit(static_cast<unsigned char>(posnr[i])); ++i) n = n * 10 + (posnr[i] - '0');
  return n;
}

// ============================================================================
// record identifiers
// ============================================================================

namespace {

// Record 123 at 14:05 is padded to "0000000123", loses its first five digits and becomes "00123" +
// "14" + "05" = "001231405".
std::string elementDigits(std::uint32_t recno, int hour, int minute) {
  return satz::zeroPadded(recno, 10).substr(5) + satz::zeroPadded(static_cast<std::uint64_t>(hour), 2) +
         satz::zeroPadded(static_cast<std::uint64_t>(minute), 2);
}

// Does another record of the table whose number ends in the same five digits
// hold the identifier?  Only those can: the other digits are the time.
bool kennungTaken(table::WorkArea& level, const std::string& kennung) {
  // The record number is kept because the search moves the area, and the caller still has to write
  // into this record.
  const std::uint32_t own = level.recno(), last = level.lastRec();
  const char* rec = nullptr;
  const int pos = level.fieldPos("KENNUNG");
  bool taken = false;
  // Starts at the lowest record number with the same last five digits and steps by 100,000: for
  // record 100,007 it visits 7 and passes over 100,007 itself. A multiple of 100,000 starts at 0,
  // which is no record and is skipped.
  for (std::uint32_t r = own % 100000; r <= last && !taken; r += 100000) {
    if (r == 0 || r == own) continue;
    level.goTo(r);
    rec = level.recordBytes();
    // Trimmed because the field may be wider than the nine characters of an identifier and is then
    // filled with blanks.
    taken = textutil::rtrim(level.valueIn(rec, pos).text()) == kennung;
  }
  // Goes back to the new element on every path, found or not, since elementKennung reads recno
  // again for the next minute.
  level.goTo(own);
  return taken;
}

}  // namespace

std::string elementKennung(table::WorkArea& level, int hour, int minute) {
  std::string k = elementDigits(level.recno(), hour, minute);
  // The bound of 24 * 60 lets the search pass once through all minutes of a day; 23:59 is followed
  // by 00:00. Only the time digits change, the record digits stay.
  for (int i = 0; i < 24 * 60 && kennungTaken(level, k); ++i) {
    if (++minute == 60) minute = 0, hour = (hour + 1) % 24;
    k = elementDigits(level.recno(), hour, minute);
  }
  return k;
}

std::string elementKennung(table::WorkArea& level) {
  os::LocalDateTime now = os::localNow();
  return elementKennung(level, now.hour, now.minute);
}

std::optional<std::string> recordKennung(table::WorkArea& a) {
  // The empty text means "no such field" and is not a refusal, which is nullopt;
  // writeRecordKennung depends on the difference.
  if (satz::fieldType(a, "KENNUNG") != 'C') return std::string();
  std::string fil;
  // With SYSDAT not open the branch number is empty and its place goes to the record number.
  if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) fil = text(*sys, "FIL_NR");
  // fil_nr counts with its stored length, blanks included. Width 12 and "12" leave 12 - 2 - 8 = 2
  // digits, so record 1234 contributes "34"; "1234" leaves 0 and is refused. Above ten digits the
  // substr below stops at ten, as the padded number has no more.
  const int digits = width(a, "KENNUNG") - static_cast<int>(fil.size()) - 8;
  if (digits < 1) return std::nullopt;
  return fil + satz::millis8() + satz::zeroPadded(a.recno(), 10).substr(static_cast<std::size_t>(10 - std::min(digits, 10)));
}

bool writeRecordKennung(table::WorkArea& a) {
  std::optional<std::string> k = recordKennung(a);
  if (!k) {
    QxMsgBox(kKennungZuKurz);
    return false;
  }
  // An empty identifier is passed over without a message, so tables without the field go through
  // the same calls.
  if (!k->empty()) a.put("KENNUNG", Value(*k));
  return true;
}

// ============================================================================
// locks
// ============================================================================

bool lockCurrent(table::WorkArea& a) {
  // satzlock takes no area and works on the selected one, hence the selection before it.
  table::KeepArea keep;
  table::selectArea(a.number());
  return satzlock();
}

RecordLock::RecordLock(table::WorkArea& a) : a_(&a), recno_(a.recno()) {
  // Without a record to lock held() stays false, so callers must test it before they write.
  if (a.eof() || recno_ == 0 || recno_ > a.lastRec()) return;
  // A lock that existed before is remembered and not requested a second time; it belongs to an
  // outer scope.
  keep_ = a.isLocked(recno_);
  held_ = keep_ || lockCurrent(a);
}

RecordLock::~RecordLock() {
  // Releases by the stored record number, so the right record is freed even if the area has moved
  // meanwhile. A lock found in place at the start is left to its owner.
  if (held_ && !keep_) a_->runlock(recno_);
}

void deleteCurrent(table::WorkArea& a) {
  table::KeepArea keep;
  table::selectArea(a.number());
  // When the lock cannot be had, the record stays unchanged and the caller gets no sign of it.
  if (!satzlock()) return;
  delsatz();
  a.runlock(a.recno());
}

bool deleteConfirmed(std::string_view yes) {
  Value answer = lang::callFunction("QXMENU", {Value("LOESCHEN")});
  // Just the answer is turned to upper case, so `yes` must be passed in upper case. An answer that
  // is not a text counts as no.
  return answer.isText() && textutil::upperAscii(textutil::rtrim(answer.text())).rfind(yes, 0) == 0;
}

// ============================================================================
// privates
// ============================================================================

std::string companyIniText(table::WorkArea& current, std::string_view key) {
  // The selection is not restored afterwards: a caller that goes on in another area has to select
  // it again.
  table::selectArea(current.number());
  Value ini;
  if (!lang::tryGetVariable("aINIFirma", ini)) return {};
  const Value v = INIFind(ini, Value("PARAMETER"), key);
  return v.isText() ? textutil::rtrim(v.text()) : std::string();
}

std::string textVariable(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

long long numberVariable(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asInt() : 0;
}

int lastKey() { return static_cast<int>(numberVariable("n_lkey")); }

}  // namespace qx::shop

namespace qx::shop {

// ============================================================================
// the counter record
// ============================================================================

bool ensureCounterRecord() {
  table::WorkArea& sys = area("ISYS");
  // The usual case returns here without locking the table.
  if (sys.lastRec() > 0) return true;
  table::KeepArea keep;
  table::selectArea(sys.number());
  // Tries every 50 ms, 600 times at most, which is about 30 seconds.
  for (int i = 0; i < 600 && !sys.flock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Counted again because another program may have appended the record between the first count and
  // the lock.
  if (sys.lastRec() == 0) satzadd();
  sys.unlock();
  sys.goTop();
  return sys.lastRec() > 0;
}

std::string nextGroupNumber() {
  table::WorkArea& sys = area("ISYS");
  if (!ensureCounterRecord()) return {};
  if (sys.eof() || sys.recno() == 0) sys.goTop();
  // Held until the function returns, so reading, raising and writing the number form one step for
  // all programs.
  RecordLock lock(sys);
  if (!lock.held()) return {};
  // The record is read anew once the lock is held: another program may have raised the number
  // while this one waited, and an old value would give the same number twice.
  sys.refresh();
  sys.goTo(sys.recno());
  const long long n = static_cast<long long>(number(sys, "LFDNR_AGR")) + 10;
  sys.put("LFDNR_AGR", Value(n));
  // Written out before the lock is released at the return, so the next holder finds the raised
  // number. A stored 120 becomes 130 and is returned as "0000000130".
  sys.commit();
  return satz::zeroPadded(static_cast<std::uint64_t>(n), 10);
}

}  // namespace qx::shop
