#include "basics/function/records/satz.h"

#include <algorithm>
#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/callstack.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"

namespace qx {

// ============================================================================
// helpers
// ============================================================================

namespace satz {

table::WorkArea& areaOf(std::string_view alias, std::string_view operation) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", std::string(operation), {Value(alias)});
  return *a;
}

table::WorkArea& current(std::string_view operation) { return table::requireArea(operation); }

std::string valueText(const Value& v) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo:
      return v.text();
    case lang::Type::Number:
      return lang::numberToTrimmedText(v);
    case lang::Type::Date:
      return lang::dtos(v.julian());
    case lang::Type::Logical:
      return v.logical() ? "T" : "F";
    default:
      return {};
  }
}

std::string recnoText(std::uint32_t n) { return std::to_string(n); }

bool blankText(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

std::string upper(std::string_view s) { return lang::upperText(s); }

std::string publicText(std::string_view name) { return qx::publicText(name); }

std::string timeNow() { return timeText(); }
std::string dateNow() { return todayText(); }

std::string millis8() { return zeroPadded(static_cast<std::uint64_t>(os::milliseconds()), 8); }

std::string zeroPadded(std::uint64_t n, int width) {
  std::string s(static_cast<std::size_t>(width > 0 ? width : 0), '0');
  for (std::size_t i = s.size(); i-- > 0 && n; n /= 10) s[i] = static_cast<char>('0' + n % 10);
  return s;
}

int fieldLen(table::WorkArea& a, std::string_view name) {
  int p = a.fieldPos(name);
  if (!p) return 0;
  return a.fields()[static_cast<std::size_t>(p - 1)].len;
}

char fieldType(table::WorkArea& a, std::string_view name) {
  int p = a.fieldPos(name);
  if (!p) return 0;
  return a.fields()[static_cast<std::size_t>(p - 1)].type;
}

}  // namespace satz

namespace {

// Evaluates a result expression text with the area current.
Value evalIn(int area, const Value& expr) {
  if (!expr.isText()) return Value("");
  table::AreaScope scope(area);
  return lang::eval(expr.text());
}

// The answer of the seek and go-to functions.
Value answer(int area, bool atEof, const Value& result, bool needTextForMarker = true) {
  if (result.empty()) {
    if (atEof && (!needTextForMarker || result.isText() || result.isNil())) return Value(std::string(kEofMarker));
    return Value("");
  }
  return evalIn(area, result);
}

using qx::lang::args::intOr;
using qx::lang::args::textOr;

// The key that sorts just after every key beginning with the prefix: the
// last byte that is not 0xFF raised by one, everything behind it dropped.
// Empty when no such key exists (every key begins with the prefix, or it is
// nothing but 0xFF bytes).
std::string nextPrefix(std::string_view prefix) {
  std::string k(prefix);
  while (!k.empty() && static_cast<unsigned char>(k.back()) == 0xFF) k.pop_back();
  if (k.empty()) return k;
  k.back() = static_cast<char>(static_cast<unsigned char>(k.back()) + 1);
  return k;
}

}  // namespace

// ============================================================================
// seek and go-to
// ============================================================================

Value QXSEEK(std::string_view alias, int order, const Value& key, const Value& result, int orderAfter) {
  table::WorkArea& t = satz::areaOf(alias, "QXSEEK");
  const int caller = table::currentAreaNumber();
  table::selectArea(t.number());
  if (orderAfter == -1) orderAfter = t.order();
  if (t.order() != order) t.setOrder(order);
  t.seek(key);
  const bool atEof = t.eof();
  if (order != orderAfter) t.setOrder(orderAfter);
  table::selectArea(caller);
  return answer(t.number(), atEof, result);
}

Value QXSEEKB(std::string_view alias, int order, std::string_view keyText, const Value& result, int orderAfter) {
  satz::KeepArea keep;
  table::WorkArea& t = satz::areaOf(alias, "QXSEEKB");
  table::selectArea(t.number());
  if (orderAfter == -1) orderAfter = t.order();
  t.setOrder(order);
  std::string key = nextPrefix(keyText);
  if (key.empty()) {
    t.goBottom();
  } else {
    t.seek(Value(key), true);
    if (t.eof())
      t.goBottom();
    else
      t.skip(-1);
  }
  lang::threadSettings().softSeek = false;
  t.setOrder(orderAfter);
  return answer(t.number(), t.eof(), result, false);
}

Value QXGOTO(std::string_view alias, std::int64_t recno, const Value& result) {
  table::WorkArea& t = satz::areaOf(alias, "QXGOTO");
  const bool inside = recno > 0 && recno <= static_cast<std::int64_t>(t.lastRec());
  t.goTo(inside ? static_cast<std::uint32_t>(recno) : 0);
  return answer(t.number(), !inside, result);
}

bool QXSEEKLOW(int order, const Value& key) {
  table::WorkArea& a = satz::current("QXSEEKLOW");
  if (a.order() != order) a.setOrder(order);
  a.seek(key);
  return !a.eof();
}

QX_FUNCTION(QXSEEK) {
  return QXSEEK(textOr(args[0]), intOr(args[1], 0), args[2], args[3].isNil() ? Value("") : args[3],
                intOr(args[4], -1));
}
QX_FUNCTION(QXSEEKB) {
  return QXSEEKB(textOr(args[0]), intOr(args[1], 0), textOr(args[2]), args[3], intOr(args[4], -1));
}
QX_FUNCTION(QXGOTO) {
  return QXGOTO(textOr(args[0]), args[1].isNumber() ? args[1].asInt() : 0, args[2].isNil() ? Value("") : args[2]);
}
QX_FUNCTION(QXSEEKLOW) { return Value(QXSEEKLOW(intOr(args[0], 0), args[1])); }

// ============================================================================
// append, reuse, delete
// ============================================================================

namespace {

// One append cycle through an append that is refused while another
// instance holds the table: a second try five seconds later, then the
// message; true when both were refused (try again).
template <class Append>
bool appendCycle(Append&& append) {
  if (append()) return false;
  const std::int64_t failedAt = lang::clock().nowMs();
  lang::clock().sleepUntil(failedAt + 5000);
  if (append()) return false;
  QxMsgBox("*** NETZWERK-DATEI IN BENUTZUNG *** nochmal versuchen ");
  return true;
}

}  // namespace

bool satzneu() {
  table::WorkArea& a = satz::current("SATZNEU");
  if (appendCycle([&] { return a.append(true); })) return true;
  std::uint32_t n = a.recno();
  a.goTo(n);
  return false;
}

bool satzadd() {
  while (satzneu()) {
  }
  return true;
}

void satzaddMit(const std::vector<std::pair<int, Value>>& values) {
  table::WorkArea& a = satz::current("SATZADD");
  while (appendCycle([&] { return a.appendFilled(values); })) {
  }
}

bool leersatz(int keyLength) {
  table::WorkArea& a = satz::current("LEERSATZ");
  a.seek(Value(std::string(static_cast<std::size_t>(keyLength > 0 ? keyLength : 0), ' ')));
  if (a.eof() || !a.rlock(a.recno())) satzadd();
  return true;
}

bool dupliz() {
  table::WorkArea& a = satz::current("DUPLIZ");
  const int n = a.fieldCount();
  lang::Values values;
  values.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) values.push_back(a.get(i));
  satzadd();
  for (int i = 1; i <= n; ++i) a.put(i, values[static_cast<std::size_t>(i - 1)]);
  return true;
}

bool doppelkey(std::string_view keyExpression, const Value& key) {
  table::WorkArea& a = satz::current("DOPPELKEY");
  const std::uint32_t noted = a.recno();
  auto keyHere = [&] { return lang::eval(keyExpression); };
  bool dup = false;
  a.seek(key);
  if (!a.eof()) {
    if (a.recno() != noted && lang::valueEquals(keyHere(), key)) {
      dup = true;
    } else {
      a.skip(1);
      dup = !a.eof() && a.recno() != noted && lang::valueEquals(keyHere(), key);
    }
  }
  a.goTo(noted);
  return dup;
}

bool delsatz() {
  table::WorkArea& a = satz::current("DELSATZ");
  for (int i = 1; i <= a.fieldCount(); ++i) {
    switch (a.fields()[static_cast<std::size_t>(i - 1)].type) {
      case 'N':
      case 'F':
        a.put(i, Value(0));
        break;
      case 'D':
        a.put(i, Value::emptyDate());
        break;
      case 'L':
        a.put(i, Value(false));
        break;
      case 'M':
        a.put(i, Value::memo(" "));
        break;
      default:
        a.put(i, Value(" "));
        break;
    }
  }
  return true;
}

QX_FUNCTION(satzneu) { return Value(satzneu()); }
QX_FUNCTION(satzadd) { return Value(satzadd()); }
QX_FUNCTION(leersatz) { return Value(leersatz(intOr(args[0], 0))); }
QX_FUNCTION(dupliz) { return Value(dupliz()); }
QX_FUNCTION(doppelkey) { return Value(doppelkey(textOr(args[0]), args[1])); }
QX_FUNCTION(delsatz) { return Value(delsatz()); }

// ============================================================================
// locks
// ============================================================================

namespace {

// Appends an entry to CP_SATZLOCK_ERRORSYSMELDUNGEN, keeping only its newest
// part: when the text grows beyond the bound, whole entries are dropped from
// its front.
void noteLockEntry(const std::string& entry) {
  std::string s = satz::publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN") + entry;
  if (s.size() > kSatzlockMeldungenMax) {
    std::size_t cut = s.size() - kSatzlockMeldungenMax;
    // Entries begin "HH:MM Datei ": start at the first one behind the cut.
    std::size_t p = s.find(" Datei ", cut + 5);
    if (p != std::string::npos && p >= 5)
      cut = p - 5;
    else
      cut = s.size() - entry.size();
    s.erase(0, cut);
  }
  setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(std::move(s)));
}

// The owner of a record lock as the server tells it ("" when unknown).
std::string lockOwner(const std::string& alias, std::uint32_t recno) {
  return QxADSGetLockUsername(alias, recno);
}

// The controlling order's key of the current record, without trailing blanks.
std::string keyValue(table::WorkArea& a) {
  std::string expr = a.orderKey();
  if (expr.empty()) return {};
  table::AreaScope scope(a.number());
  return satz::rtrim(satz::valueText(lang::eval(expr)));
}

// Is the key Esc?
bool istEsc(const gui::Event& e) {
  if (e.code != gui::ev::kKeyboard || !e.mp1.isNumber()) return false;
  const long long k = e.mp1.asInt();
  return k == gui::key::kEsc || k == gui::key::kEscVirtual;
}

// A pause of satzlock's wait until `bis` (the runtime's clock), watching
// the waiting thread's keys: true when the clerk pressed Esc.  Other keys
// and events stay in the queue for what comes after the wait.  A scripted
// clerk (the test driver) gets its turn while the queue is empty; its Esc
// also while only other events than keys wait there (those of a form that
// ended before the wait, say, which nothing fetches while the run waits).
bool pauseOhneEsc(std::int64_t bis) {
  gui::GuiThread& t = gui::GuiThread::current();
  auto tasteWartet = [&t] {
    bool taste = false;
    t.discardIf([&taste](const gui::Event& e) {
      taste = taste || e.code == gui::ev::kKeyboard;
      return false;  // (only looked at)
    });
    return taste;
  };
  bool esc = false;
  while (!esc) {
    if (t.pending() == 0 || (gui::driver::nextStepIsKey(gui::key::kEsc) && !tasteWartet())) gui::runIdleStep();
    if (t.discardIf(istEsc) > 0) {
      esc = true;
      break;
    }
    const std::int64_t jetzt = lang::clock().nowMs();
    if (jetzt >= bis) break;
    lang::clock().sleepUntil(std::min(bis, jetzt + kSatzlockEscBlickMs));
  }
  return esc;
}

// The implementation; the frame of satzlock itself is level 0 of the stack.
bool satzlockHere() {
  table::WorkArea& a = satz::current("SATZLOCK");
  const std::string alias = a.alias();
  if (a.eof() || a.recno() > a.lastRec()) {
    std::string text = "*FEHLER* Satzlock auf Datei-Ende " + alias;
    QxError(text, 120);
    QxMsgBox(text);
    return false;
  }
  const std::uint32_t recno = a.recno();
  const std::string nr = satz::recnoText(recno);
  if (!a.rlock(recno)) {
    const std::string owner = lockOwner(alias, recno);
    const std::string key = keyValue(a);
    const std::string callers = " /" + lang::procName(1) + "/" + lang::procName(2);
    const std::string tail =
        " Datei " + alias + "  Satz " + nr + " " + owner + " Inhalt: " + key + callers;
    std::string line = satz::dateNow() + "/" + satz::timeNow().substr(0, 5) + tail + " SB " +
                       satz::publicText("cp_sbnr") + " " + satz::publicText("cp_sbname") + "\r\n";
    strfile(line, "QXERROR_RLOCK.LOG", true);
    // The wait has no end of its own: the waits grow from a tenth of a
    // second to five seconds, the display box shows each try, the error log
    // hears of a record still locked after many tries, and the clerk ends
    // the wait with Esc (two instances that each hold what the other waits
    // for are parted so), which refuses the lock.
    const std::string titel = "Satzsperre nicht m\x94glich ! (Esc = Abbruch) ";
    const std::string sperre = "Satzsperre  Alias " + alias + "  Satz " + nr + "  Inhalt: " + key;
    bool boxOpen = false;
    std::int64_t pauseMs = kSatzlockErstePauseMs;
    int versuche = 1;
    while (!a.rlock(recno)) {
      if (++versuche == kSatzlockVersucheBisLog) QxError(sperre, 10);
      CRTBOX(Value(satz::timeNow() + tail), 10, 110, titel);
      boxOpen = true;
      if (pauseOhneEsc(lang::clock().nowMs() + pauseMs)) {
        CRTBOXClose();
        QxError(sperre + "  (Esc)", 10);
        QxMsgBox("Datensatz gesperrt ! " + alias);
        return false;
      }
      pauseMs = std::min<std::int64_t>(pauseMs * 2, kSatzlockLetztePauseMs);
    }
    if (boxOpen) CRTBOXClose();
  }
  noteLockEntry(satz::timeNow().substr(0, 5) + " Datei " + alias + "  Satz " + nr);
  return true;
}

}  // namespace

bool satzlock() {
  lang::CallFrame frame("SATZLOCK");
  return satzlockHere();
}

void satzlockOderAbbruch() {
  lang::CallFrame frame("SATZLOCK");
  if (!satzlockHere()) throw SatzGesperrt("Datensatz gesperrt ! " + satz::current("SATZLOCK").alias());
}

bool IsSatzlock(std::string_view alias, bool message) {
  table::WorkArea& a = alias.empty() ? satz::current("ISSATZLOCK") : satz::areaOf(alias, "ISSATZLOCK");
  if (a.eof() || a.recno() > a.lastRec()) {
    if (message) QxMsgBox("*FEHLER* Satzlock auf Datei-Ende " + a.alias());
    return false;
  }
  if (!a.rlock(a.recno())) {
    if (message) QxMsgBox("Datensatz gesperrt ! " + a.alias());
    return false;
  }
  return true;
}

QX_FUNCTION(satzlock) { return Value(satzlockHere()); }
QX_FUNCTION(IsSatzlock) { return Value(IsSatzlock(textOr(args[0]), args[1].isTrue())); }

// ============================================================================
// record copy
// ============================================================================

int SATZCOPY(std::string_view sourceAlias) {
  table::WorkArea& target = satz::current("SATZCOPY");
  table::WorkArea* source = table::areaByAlias(sourceAlias);
  if (!source) return 0;
  for (int i = 1; i <= target.fieldCount(); ++i) {
    const std::string name = target.fieldName(i);
    if (source->fieldPos(name)) target.put(i, source->get(name));
  }
  return 0;
}

std::uint32_t SATZCOPYALL(std::string_view sourceAlias, std::string_view targetAlias) {
  table::WorkArea& source = satz::areaOf(sourceAlias, "SATZCOPYALL");
  table::WorkArea& target = satz::areaOf(targetAlias, "SATZCOPYALL");
  if (&source == &target) {
    // The copies would be found again and again.
    lang::raiseError(lang::kGenArg, "Source and target are the same table", "SATZCOPYALL", {Value(sourceAlias)});
  }
  table::selectArea(source.number());
  source.goTop();
  while (!source.eof()) {
    table::selectArea(target.number());
    satzadd();
    SATZCOPY(source.alias());
    target.unlock();
    table::selectArea(source.number());
    source.skip(1);
  }
  return target.recno();
}

QX_FUNCTION(SATZCOPY) { return Value(SATZCOPY(textOr(args[0]))); }
QX_FUNCTION(SATZCOPYALL) {
  return Value(static_cast<long long>(SATZCOPYALL(textOr(args[0]), textOr(args[1]))));
}

}  // namespace qx
