/*
 * Keeps the rows of the server's access list up to date while connections work, and reads single
 * cells back for the display. A writer finds its row through the calling thread's private nNr and
 * changes it inside withAccessList; ZeileMelden then asks the server form to refresh. Row and
 * column numbers count from 1, the vectors behind them from 0. A row that is missing or too short
 * is passed over without an error.
 */
#include "basics/function/socket/zugriff.h"

#include "basics/function/socket/qxsocket.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::socket {

using lang::Value;

namespace {

// The row number of this thread's connection, 0 when there is none.
long long connectionRow() {
  // Only a private nNr counts. A variable of that name that is not private gives 0, and the
  // writers then do nothing.
  Value nr;
  if (!lang::isPrivate("nNr") || !lang::tryGetVariable("nNr", nr) || !nr.isNumber()) return 0;
  return nr.asInt();
}

double startSeconds() {
  Value s;
  return lang::tryGetVariable("nStartSeconds", s) && s.isNumber() ? s.asDouble() : 0;
}

std::string trimmed(std::string_view s) { return std::string(textutil::ltrimView(textutil::rtrimView(s))); }

// A counter cell that holds no number yet counts as 0, so adding to it starts the count.
double numberOf(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

// The server form hears about new values through the cross-thread command
// event; the form refreshes its list on it.
void postRefresh() {
  auto server = serverObject();
  if (!server) return;
  if (gui::PartRef form = gui::partOf(server->var("oProjekt")))
    form->post(gui::ev::kUser, Value("FUNCTION=REFRESH"), Value());
}

}  // namespace

// The limits themselves belong to the smaller unit: 3600 gives "60.0 min" and 60 gives "60.0 sec",
// while 9000 gives "2.5 Std". formatNumber pads to a fixed width, hence the trimming.
std::string laufzeitText(double seconds) {
  if (seconds > 3600.0) return trimmed(lang::formatNumber(seconds / 3600.0, 12, 1)) + " Std";
  if (seconds > 60) return trimmed(lang::formatNumber(seconds / 60, 12, 1)) + " min";
  return trimmed(lang::formatNumber(seconds, 14, 1)) + " sec";
}

void QxSocket_Meldung(std::optional<Value> text, double count, double errors) {
  ZeileMelden(connectionRow(), std::move(text), count, errors);
}

void ZeileMelden(long long nr, std::optional<Value> text, double count, double errors) {
  if (nr <= 0) return;
  // The running time counts from the start of the calling connection's
  // loop: only that connection's own thread renews it.
  const bool eigene = nr == connectionRow();
  const double running = lang::clock().secondsSinceMidnight() - startSeconds();
  // Set only when a row was really changed. The refresh is posted after withAccessList has
  // returned, so the list lock is not held while the form is notified.
  bool changed = false;
  withAccessList([&](Value& list) {
    if (!list.isArray() || nr > static_cast<long long>(list.arr().items.size())) return;
    Value& row = list.arr().items[static_cast<std::size_t>(nr - 1)];
    if (!row.isArray() || row.arr().items.size() < kRowColumns) return;
    auto& c = row.arr().items;
    if (eigene) c[3] = Value(laufzeitText(running));
    // count and errors are added to what the row holds: 6 commands and a count of 1 make 7. The
    // default of 0 leaves both numbers as they are.
    c[5] = lang::wholeNumberValue(numberOf(c[5]) + count);
    c[6] = lang::wholeNumberValue(numberOf(c[6]) + errors);
    // Without a text the last message stays; a given value replaces it, even an empty one.
    if (text) c[4] = *text;
    changed = true;
  });
  if (changed) postRefresh();
}

namespace {
// The constant exists for its initialiser, which registers ZeileMelden as the row reporter during
// static initialisation. The comma expression merely supplies the value true.
const bool kZeilenMeldung = (setZeilenMeldung(&ZeileMelden), true);
}  // namespace

// Writes column 10 of the calling thread's own row and, unlike ZeileMelden, posts no refresh.
void QxSocket_StatusMeldung(const std::string& text) {
  const long long nr = connectionRow();
  if (nr <= 0) return;
  withAccessList([&](Value& list) {
    if (!list.isArray() || nr > static_cast<long long>(list.arr().items.size())) return;
    Value& row = list.arr().items[static_cast<std::size_t>(nr - 1)];
    if (!row.isArray() || row.arr().items.size() < kRowColumns) return;
    row.arr().items[9] = Value(text);
  });
}

Value Socket_disp(int column) {
  auto server = serverObject();
  if (!server || server->var("oServerThread").isNil()) return Value(std::string());
  long long rec = 0;
  try {
    // The record number of SOCKETLOG serves as the row number, so record 3 shows the third row of
    // the list. It is fetched before the list lock is taken.
    const Value r = lang::eval("IIF(SELECT('SOCKETLOG') > 0, SOCKETLOG->(RECNO()), 0)");
    rec = r.isNumber() ? r.asInt() : 0;
  } catch (...) {
    rec = 0;  // no display table: nothing to show
  }
  Value out(std::string{});
  if (rec <= 0) return out;
  withAccessList([&](Value& list) {
    if (!list.isArray() || rec > static_cast<long long>(list.arr().items.size())) return;
    const Value& row = list.arr().items[static_cast<std::size_t>(rec - 1)];
    // A column outside the row leaves out at "", the same answer as for no server, no server
    // thread or no record.
    if (!row.isArray() || column < 1 || column > static_cast<int>(row.arr().items.size())) return;
    const Value& cell = row.arr().items[static_cast<std::size_t>(column - 1)];
    out = cell.isNumber() ? Value(lang::numberToTrimmedText(cell)) : cell;
  });
  return out;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxSocket_Meldung) {
  std::optional<Value> text;
  // The number of arguments decides, not their content: a call without arguments keeps the last
  // message, a call with an empty value overwrites it.
  if (args.size() >= 1) text = args[0];
  qx::socket::QxSocket_Meldung(text, numberOr(args[1]), numberOr(args[2]));
  return Value();
}
QX_FUNCTION(QxSocket_StatusMeldung) {
  qx::socket::QxSocket_StatusMeldung(textOr(args[0]));
  return Value();
}
QX_FUNCTION(Socket_disp) { return qx::socket::Socket_disp(intOr(args[0])); }
