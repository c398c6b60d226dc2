// The table engine's built-in functions, callable by name from expressions:
// work areas, navigation, orders, fields, changes, locks, bulk commands,
// engines and notification clients.
#include <string>
#include <vector>

#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/server_data.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Args;
using lang::Value;

using lang::args::argError;
using lang::args::optInt;
using lang::args::optLogical;
using lang::args::optText;

// The engine argument: a name, or a session object of the database server,
// whose client is absent here.
std::string driverArg(const char* fn, const Args& a, std::size_t i) {
  // A session object is refused here with an open error. DBUSEAREA, DBCREATE, __DBCOPY and __DBAPP
  // test for an object themselves first, so they come here with one only when the session call
  // they need is not set. DBEXPORT has no session route and relies on this check.
  if (a[i].isObject())
    lang::raiseError(lang::kGenOpen, "The database server client is not available on this system", fn);
  // A missing name comes back as empty text, which resolveEngine reads as the default engine.
  return optText(fn, a, i);
}

// A condition given as a block, or as the text of an expression.
Value blockArg(const char* fn, const Args& a, std::size_t i) {
  const Value& v = a[i];
  // Nil passes through as "no condition"; a block is used as it stands.
  if (v.isNil() || v.isBlock()) return v;
  if (v.isText()) {
    // Blank text counts as no condition, so a caller may pass an empty string where it has nothing
    // to filter by.
    if (v.text().find_first_not_of(' ') == std::string::npos) return {};
    // The text becomes the body of a block without parameters: "AGE > 5" is compiled as "{||AGE >
    // 5}".
    return Value(lang::compileBlock("{||" + v.text() + "}"));
  }
  argError(fn, a);
}

// bFor, bWhile, nNext, nRecord, lRest from position i on.
Scope scopeArgs(const char* fn, const Args& a, std::size_t i) {
  // The scope takes five positions in a row, so a caller's next argument sits at i + 5. With i = 2
  // the conditions are at 2 and 3, the counts at 4 and 5, the rest flag at 6, and position 7 is
  // free for the engine.
  Scope s;
  s.forCond = blockArg(fn, a, i);
  s.whileCond = blockArg(fn, a, i + 1);
  s.next = optInt(fn, a, i + 2, 0);
  long long r = optInt(fn, a, i + 3, 0);
  // Record 0 stands for "no single record"; a missing or negative number ends up there too, rather
  // than wrapping to a huge unsigned value.
  s.record = r > 0 ? static_cast<std::uint32_t>(r) : 0;
  s.rest = optLogical(fn, a, i + 4, false);
  return s;
}

// Reads an optional array of field names. Nil gives an empty list, the same result as an empty
// array, so the callee cannot tell the two apart.
std::vector<std::string> fieldList(const char* fn, const Args& a, std::size_t i) {
  std::vector<std::string> out;
  if (a[i].isNil()) return out;
  if (!a[i].isArray()) argError(fn, a);
  for (const Value& v : a[i].arr().items) {
    // One element that is not text refuses the whole call; no shortened list is ever handed on.
    if (!v.isText()) argError(fn, a);
    out.push_back(v.text());
  }
  return out;
}

// For functions that cannot work without an open table. It yields a reference, so callers make no
// null check. Functions that merely report state use currentArea() instead and give a neutral
// value when it is null.
WorkArea& area(const char* fn) { return requireArea(fn); }

// An order given by number or by name; 0 = the controlling order.
int orderArg(const char* fn, const Args& a, std::size_t i, WorkArea& w) {
  // A missing argument means the controlling order, as does an explicit 0.
  if (a[i].isNil()) return 0;
  if (a[i].isNumber()) return static_cast<int>(a[i].asInt());
  if (a[i].isText()) return w.orderByName(a[i].text());
  argError(fn, a);
}

// Conditions for the next index creation of this thread (ORDCONDSET).
IndexCondition& pendingCondition() {
  // One condition per thread, so an ORDCONDSET in one thread cannot leak into an index built by
  // another. The reference lets callers overwrite it in place.
  thread_local IndexCondition c;
  return c;
}

// Hands out the pending condition and resets it, so that it governs one index creation and the
// next one starts with no condition.
IndexCondition takeCondition() {
  IndexCondition c = pendingCondition();
  pendingCondition() = IndexCondition{};
  return c;
}

// ---- work areas -----------------------------------------------------------------

QX_FUNCTION_AS(fnDbUseArea, "DBUSEAREA") {
  bool newArea = optLogical("DBUSEAREA", args, 0, false);
  if (!args[2].isText()) argError("DBUSEAREA", args);
  std::string alias = optText("DBUSEAREA", args, 3);
  // Left unset when the argument is nil, so the open can tell "not given" from an explicit true or
  // false.
  std::optional<bool> shared;
  if (!args[4].isNil()) shared = optLogical("DBUSEAREA", args, 4, true);
  bool ro = optLogical("DBUSEAREA", args, 5, false);
  if (args[1].isObject()) {
    // A session of the database server opens the table on its connection.
    const SessionCalls calls = sessionCalls();
    // Without an installed opener this call raises the open error, since the argument is known to
    // be an object. It must stay ahead of the next line, which would otherwise call an empty
    // function.
    if (!calls.open) driverArg("DBUSEAREA", args, 1);
    calls.open(args[1], newArea, args[2].text(), alias, shared, ro);
    return {};
  }
  std::string driver = driverArg("DBUSEAREA", args, 1);
  // Reached for a named or omitted engine only; the session branch above has already returned.
  useArea(newArea, driver, args[2].text(), alias, shared, ro);
  return {};
}

QX_FUNCTION_AS(fnDbCloseArea, "DBCLOSEAREA") {
  closeArea();
  return {};
}

QX_FUNCTION_AS(fnDbCloseAll, "DBCLOSEALL") {
  closeAll();
  return {};
}

QX_FUNCTION_AS(fnDbSelectArea, "DBSELECTAREA") {
  if (args[0].isNumber()) {
    // A number that cannot be selected is reported as an argument error, while an unknown alias
    // below gets an error of its own that carries the name.
    if (!selectArea(static_cast<int>(args[0].asInt()))) argError("DBSELECTAREA", args);
  } else if (args[0].isText()) {
    if (!selectArea(std::string_view(args[0].text())))
      lang::raiseError(lang::kGenNoAlias, "Alias does not exist", args[0].text());
  } else {
    argError("DBSELECTAREA", args);
  }
  return {};
}

// Without an argument this gives the number of the current area; with a name it looks up that
// name's number and selects nothing.
QX_FUNCTION_AS(fnSelect, "SELECT") {
  if (args[0].isNil()) return Value(currentAreaNumber());
  if (!args[0].isText()) argError("SELECT", args);
  // An empty name is replaced by a single space, so selectNumber never receives an empty view.
  return Value(selectNumber(args[0].text().empty() ? std::string_view(" ") : std::string_view(args[0].text())));
}

QX_FUNCTION_AS(fnAlias, "ALIAS") {
  int n = static_cast<int>(optInt("ALIAS", args, 0, currentAreaNumber()));
  // An explicit 0 means the current area, just like a missing argument.
  if (n == 0) n = currentAreaNumber();
  WorkArea* w = areaAt(n);
  // An area number with no table behind it gives empty text, not an error.
  return Value(w ? w->alias() : std::string());
}

QX_FUNCTION_AS(fnUsed, "USED") { return Value(currentArea() != nullptr); }

QX_FUNCTION_AS(fnNetErr, "NETERR") {
  // The old value is read before the assignment, so NETERR(.T.) sets the flag and still returns
  // what it was.
  bool old = netErr();
  if (!args[0].isNil()) netErr() = optLogical("NETERR", args, 0, false);
  return Value(old);
}

// ---- navigation -------------------------------------------------------------------

QX_FUNCTION_AS(fnDbSeek, "DBSEEK") {
  // Stays unset when the argument is nil, which leaves the choice of soft seeking to the work
  // area. Passing false here instead would turn every plain DBSEEK into an explicit hard seek.
  std::optional<bool> soft;
  if (!args[1].isNil()) soft = optLogical("DBSEEK", args, 1, false);
  return Value(area("DBSEEK").seek(args[0], soft, optLogical("DBSEEK", args, 2, false)));
}

QX_FUNCTION_AS(fnDbSkip, "DBSKIP") {
  // Without an argument it moves one record forward.
  area("DBSKIP").skip(optInt("DBSKIP", args, 0, 1));
  return {};
}

QX_FUNCTION_AS(fnDbGoto, "DBGOTO") {
  long long n = optInt("DBGOTO", args, 0, 0);
  // A number outside 1 to 4294967295 becomes 0 before the cast. A plain cast would wrap:
  // 4294967297 would turn into record 1 and land on a real record.
  area("DBGOTO").goTo(n > 0 && n <= 0xffffffffLL ? static_cast<std::uint32_t>(n) : 0);
  return {};
}

QX_FUNCTION_AS(fnDbGoTop, "DBGOTOP") {
  area("DBGOTOP").goTop();
  return {};
}

QX_FUNCTION_AS(fnDbGoBottom, "DBGOBOTTOM") {
  area("DBGOBOTTOM").goBottom();
  return {};
}

// Like the other state functions below, this may be called with no table open and then gives 0.
// The record number is widened to a signed 64-bit value, so large ones do not turn negative.
QX_FUNCTION_AS(fnRecno, "RECNO") {
  WorkArea* w = currentArea();
  return Value(static_cast<long long>(w ? w->exprRecno() : 0));
}

QX_FUNCTION_AS(fnRecCount, "RECCOUNT") {
  WorkArea* w = currentArea();
  return Value(static_cast<long long>(w ? w->lastRec() : 0));
}

QX_FUNCTION_AS(fnLastRec, "LASTREC") {
  WorkArea* w = currentArea();
  return Value(static_cast<long long>(w ? w->lastRec() : 0));
}

QX_FUNCTION_AS(fnEof, "EOF") {
  WorkArea* w = currentArea();
  // With no table open this is false, so a loop that runs until EOF() needs a table to end.
  return Value(w ? w->eof() : false);
}

QX_FUNCTION_AS(fnBof, "BOF") {
  WorkArea* w = currentArea();
  return Value(w ? w->bof() : false);
}

QX_FUNCTION_AS(fnFound, "FOUND") {
  WorkArea* w = currentArea();
  return Value(w ? w->found() : false);
}

QX_FUNCTION_AS(fnDeleted, "DELETED") {
  WorkArea* w = currentArea();
  return Value(w ? w->deleted() : false);
}

// ---- filter ------------------------------------------------------------------------

QX_FUNCTION_AS(fnDbSetFilter, "DBSETFILTER") {
  // The condition must already be a block here; unlike in the scope arguments, text is not
  // compiled. The text in the second argument is passed along beside it, and DBFILTER reports the
  // filter's text.
  if (!args[0].isNil() && !args[0].isBlock()) argError("DBSETFILTER", args);
  area("DBSETFILTER").setFilter(args[0], optText("DBSETFILTER", args, 1));
  return {};
}

QX_FUNCTION_AS(fnDbClearFilter, "DBCLEARFILTER") {
  area("DBCLEARFILTER").clearFilter();
  return {};
}

QX_FUNCTION_AS(fnDbFilter, "DBFILTER") {
  WorkArea* w = currentArea();
  return Value(w ? w->filterText() : std::string());
}

// ---- fields --------------------------------------------------------------------------

QX_FUNCTION_AS(fnFieldGet, "FIELDGET") {
  WorkArea& w = area("FIELDGET");
  long long n = optInt("FIELDGET", args, 0, 0);
  // Positions count from 1. Anything outside 1 to the field count, including a missing argument,
  // gives nil rather than an error; checking before the cast also keeps a large number from
  // wrapping into the valid range.
  if (n < 1 || n > w.fieldCount()) return {};
  return w.get(static_cast<int>(n));
}

QX_FUNCTION_AS(fnFieldPut, "FIELDPUT") {
  WorkArea& w = area("FIELDPUT");
  long long n = optInt("FIELDPUT", args, 0, 0);
  // Nothing is written for a position outside the table, and the nil result tells the caller so.
  if (n < 1 || n > w.fieldCount()) return {};
  w.put(static_cast<int>(n), args[1]);
  // Returns the value as it was passed in; the field is not read back, so any conversion made on
  // storing does not show in the result.
  return args[1];
}

QX_FUNCTION_AS(fnFieldPos, "FIELDPOS") {
  WorkArea* w = currentArea();
  // Position 0 is no field, since positions count from 1.
  if (!w) return Value(0);
  return Value(w->fieldPos(optText("FIELDPOS", args, 0)));
}

QX_FUNCTION_AS(fnFieldName, "FIELDNAME") {
  WorkArea* w = currentArea();
  if (!w) return Value(std::string());
  return Value(w->fieldName(static_cast<int>(optInt("FIELDNAME", args, 0, 0))));
}

QX_FUNCTION_AS(fnFCount, "FCOUNT") {
  WorkArea* w = currentArea();
  return Value(w ? w->fieldCount() : 0);
}

QX_FUNCTION_AS(fnDbStruct, "DBSTRUCT") {
  WorkArea* w = currentArea();
  // With no table open the result is an empty array, so callers can still take its length or loop
  // over it.
  if (!w) return Value::array({});
  return structureToArray(w->structure());
}

QX_FUNCTION_AS(fnDbCreate, "DBCREATE") {
  if (!args[0].isText()) argError("DBCREATE", args);
  if (args[2].isObject()) {
    const SessionCalls calls = sessionCalls();
    // Raises the open error when no session can create tables, which keeps the call below from
    // using an empty function.
    if (!calls.create) driverArg("DBCREATE", args, 2);
    calls.create(args[2], args[0].text(), structureFromArray(args[1]));
    return {};
  }
  std::string driver = driverArg("DBCREATE", args, 2);
  // The structure array is turned into field descriptions by the same helper as in the session
  // branch, so both routes accept the same array form.
  createTable(args[0].text(), structureFromArray(args[1]), driver);
  return {};
}

// ---- changes ---------------------------------------------------------------------------

QX_FUNCTION_AS(fnDbAppend, "DBAPPEND") {
  // A missing argument counts as true.
  area("DBAPPEND").append(optLogical("DBAPPEND", args, 0, true));
  return {};
}

QX_FUNCTION_AS(fnDbDelete, "DBDELETE") {
  area("DBDELETE").deleteRecord();
  return {};
}

QX_FUNCTION_AS(fnDbRecall, "DBRECALL") {
  area("DBRECALL").recall();
  return {};
}

QX_FUNCTION_AS(fnDbCommit, "DBCOMMIT") {
  area("DBCOMMIT").commit();
  return {};
}

QX_FUNCTION_AS(fnDbEval, "DBEVAL") {
  if (!args[0].isBlock()) argError("DBEVAL", args);
  // The block sits at position 0, so the scope runs from 1 to 5.
  area("DBEVAL").eval(args[0], scopeArgs("DBEVAL", args, 1));
  return {};
}

QX_FUNCTION_AS(fnDbZap, "__DBZAP") {
  area("__DBZAP").zap();
  return {};
}

QX_FUNCTION_AS(fnDbPack, "__DBPACK") {
  area("__DBPACK").pack();
  return {};
}

// ---- locks ----------------------------------------------------------------------------------

QX_FUNCTION_AS(fnDbRLock, "DBRLOCK") {
  WorkArea& w = area("DBRLOCK");
  // Without a record number the current record is locked.
  if (args[0].isNil()) return Value(w.rlock());
  long long n = optInt("DBRLOCK", args, 0, 0);
  // An impossible record number gives false, the same answer as a lock that was not obtained. The
  // range test comes first, so the cast never cuts the number down to some other record.
  return Value(n > 0 && n <= 0xffffffffLL && w.rlock(static_cast<std::uint32_t>(n)));
}

QX_FUNCTION_AS(fnRLock, "RLOCK") { return Value(area("RLOCK").rlock()); }

QX_FUNCTION_AS(fnDbRUnlock, "DBRUNLOCK") {
  WorkArea& w = area("DBRUNLOCK");
  long long n = optInt("DBRUNLOCK", args, 0, 0);
  // No number, 0 or a negative one takes the same path as DBUNLOCK; a positive one releases that
  // record alone. A number above 4294967295 matches neither branch and nothing is released.
  if (n <= 0)
    w.unlock();
  else if (n <= 0xffffffffLL)
    w.runlock(static_cast<std::uint32_t>(n));
  return {};
}

QX_FUNCTION_AS(fnDbUnlock, "DBUNLOCK") {
  area("DBUNLOCK").unlock();
  return {};
}

QX_FUNCTION_AS(fnDbRLockList, "DBRLOCKLIST") {
  WorkArea* w = currentArea();
  std::vector<Value> v;
  // With no table open the list is simply empty.
  if (w)
    for (std::uint32_t n : w->lockList()) v.push_back(Value(static_cast<long long>(n)));
  return Value::array(std::move(v));
}

QX_FUNCTION_AS(fnFLock, "FLOCK") { return Value(area("FLOCK").flock()); }

// ---- orders -----------------------------------------------------------------------------------

QX_FUNCTION_AS(fnOrdListAdd, "ORDLISTADD") {
  if (!args[0].isText()) argError("ORDLISTADD", args);
  area("ORDLISTADD").orderListAdd(args[0].text());
  return {};
}

QX_FUNCTION_AS(fnDbSetIndex, "DBSETINDEX") {
  if (!args[0].isText()) argError("DBSETINDEX", args);
  area("DBSETINDEX").orderListAdd(args[0].text());
  return {};
}

QX_FUNCTION_AS(fnOrdListClear, "ORDLISTCLEAR") {
  area("ORDLISTCLEAR").orderListClear();
  return {};
}

QX_FUNCTION_AS(fnOrdSetFocus, "ORDSETFOCUS") {
  WorkArea& w = area("ORDSETFOCUS");
  // The name must be fetched before the order changes, because it is the return value. Callers can
  // save it and pass it back later to restore the order.
  std::string old = w.orderName(w.order());
  if (args[0].isNumber()) {
    w.setOrder(static_cast<int>(args[0].asInt()));
  } else if (args[0].isText()) {
    // Blank text selects order 0 instead of being looked up as a name.
    w.setOrder(args[0].text().find_first_not_of(' ') == std::string::npos ? 0 : w.orderByName(args[0].text()));
  } else if (!args[0].isNil()) {
    argError("ORDSETFOCUS", args);
  }
  return Value(old);
}

QX_FUNCTION_AS(fnDbSetOrder, "DBSETORDER") {
  area("DBSETORDER").setOrder(static_cast<int>(optInt("DBSETORDER", args, 0, 0)));
  return {};
}

QX_FUNCTION_AS(fnOrdCondSet, "ORDCONDSET") {
  // The condition is built in a local and stored at the end, so an argument error halfway leaves
  // the previously pending condition as it was.
  IndexCondition c;
  c.forText = optText("ORDCONDSET", args, 0);
  c.forBlock = blockArg("ORDCONDSET", args, 1);
  // When the condition came as text in the block's place and no separate text was given, that text
  // is kept as well. The test is sound because a non-nil result from blockArg means the argument
  // was either a block or text.
  if (!c.forBlock.isNil() && c.forText.empty() && !args[1].isBlock()) c.forText = args[1].text();
  c.whileBlock = blockArg("ORDCONDSET", args, 3);
  if (!args[4].isNil() && !args[4].isBlock()) argError("ORDCONDSET", args);
  c.evalBlock = args[4];
  // Without an argument the interval is 1.
  c.interval = optInt("ORDCONDSET", args, 5, 1);
  long long start = optInt("ORDCONDSET", args, 6, 0);
  c.start = start > 0 ? static_cast<std::uint32_t>(start) : 0;
  c.next = optInt("ORDCONDSET", args, 7, 0);
  long long rec = optInt("ORDCONDSET", args, 8, 0);
  c.record = rec > 0 ? static_cast<std::uint32_t>(rec) : 0;
  c.rest = optLogical("ORDCONDSET", args, 9, false);
  // Replaces the pending condition as a whole; two calls in a row do not add up, and the later one
  // wins.
  pendingCondition() = c;
  return Value(true);
}

QX_FUNCTION_AS(fnOrdCreate, "ORDCREATE") {
  WorkArea& w = area("ORDCREATE");
  std::string bag = optText("ORDCREATE", args, 0);
  std::string name = optText("ORDCREATE", args, 1);
  // With no index file named, the order's name serves for it, so ORDCREATE(, "NAME", "NAME") uses
  // "NAME" for both.
  if (bag.empty()) bag = name;
  std::string key = optText("ORDCREATE", args, 2);
  if (bag.empty() || key.empty()) argError("ORDCREATE", args);
  if (!args[3].isNil() && !args[3].isBlock()) argError("ORDCREATE", args);
  // The pending condition is consumed here, after the checks above. A call they refuse leaves it
  // waiting for the next creation in this thread.
  w.orderCreate(bag, key, args[3], optLogical("ORDCREATE", args, 4, false), takeCondition());
  return {};
}

QX_FUNCTION_AS(fnDbCreateIndex, "DBCREATEINDEX") {
  WorkArea& w = area("DBCREATEINDEX");
  std::string bag = optText("DBCREATEINDEX", args, 0);
  std::string key = optText("DBCREATEINDEX", args, 1);
  if (bag.empty() || key.empty()) argError("DBCREATEINDEX", args);
  if (!args[2].isNil() && !args[2].isBlock()) argError("DBCREATEINDEX", args);
  // Unlike ORDCREATE, this first drops the orders already open. It happens after the argument
  // checks, so a call they refuse keeps its orders.
  w.orderListClear();
  w.orderCreate(bag, key, args[2], optLogical("DBCREATEINDEX", args, 3, false), takeCondition());
  return {};
}

QX_FUNCTION_AS(fnOrdKey, "ORDKEY") {
  WorkArea* w = currentArea();
  if (!w) return Value(std::string());
  // The order is resolved against the same area that answers, and an omitted one means the
  // controlling order.
  return Value(w->orderKey(orderArg("ORDKEY", args, 0, *w)));
}

QX_FUNCTION_AS(fnIndexKey, "INDEXKEY") {
  WorkArea* w = currentArea();
  if (!w) return Value(std::string());
  return Value(w->orderKey(static_cast<int>(optInt("INDEXKEY", args, 0, 0))));
}

QX_FUNCTION_AS(fnOrdKeyNo, "ORDKEYNO") {
  WorkArea* w = currentArea();
  if (!w) return Value(0);
  return Value(static_cast<long long>(w->keyNo(orderArg("ORDKEYNO", args, 0, *w))));
}

QX_FUNCTION_AS(fnOrdKeyCount, "ORDKEYCOUNT") {
  WorkArea* w = currentArea();
  if (!w) return Value(0);
  return Value(static_cast<long long>(w->keyCount(orderArg("ORDKEYCOUNT", args, 0, *w))));
}

QX_FUNCTION_AS(fnOrdKeyVal, "ORDKEYVAL") {
  WorkArea* w = currentArea();
  return w ? w->orderKeyVal() : Value();
}

QX_FUNCTION_AS(fnIndexOrd, "INDEXORD") {
  WorkArea* w = currentArea();
  return Value(w ? w->order() : 0);
}

QX_FUNCTION_AS(fnDescend, "DESCEND") { return descendValue(args[0]); }

// ---- locate and the bulk commands ----------------------------------------------------------

QX_FUNCTION_AS(fnDbLocate, "__DBLOCATE") {
  // The scope starts at position 0, since a locate has no target or field list ahead of it.
  area("__DBLOCATE").locate(scopeArgs("__DBLOCATE", args, 0));
  return {};
}

QX_FUNCTION_AS(fnDbContinue, "__DBCONTINUE") {
  // Takes no arguments, so what to search for has to come from the work area, as left by the
  // earlier locate.
  area("__DBCONTINUE").continueLocate();
  return {};
}

QX_FUNCTION_AS(fnDbCopy, "__DBCOPY") {
  if (!args[0].isText()) argError("__DBCOPY", args);
  // An object at position 7 sends the copy to a server session; a name or nil goes on to the local
  // copy below, where driverArg reads it. The scope fills positions 2 to 6.
  if (args[7].isObject()) {
    copyToSession(area("__DBCOPY"), args[7], args[0].text(), fieldList("__DBCOPY", args, 1),
                  scopeArgs("__DBCOPY", args, 2));
    return {};
  }
  copyTo(area("__DBCOPY"), args[0].text(), fieldList("__DBCOPY", args, 1), scopeArgs("__DBCOPY", args, 2),
         driverArg("__DBCOPY", args, 7));
  return {};
}

QX_FUNCTION_AS(fnDbCopyStruct, "__DBCOPYSTRUCT") {
  if (!args[0].isText()) argError("__DBCOPYSTRUCT", args);
  // Only the structure is copied, so there is a field list but no scope.
  copyStructure(area("__DBCOPYSTRUCT"), args[0].text(), fieldList("__DBCOPYSTRUCT", args, 1));
  return {};
}

QX_FUNCTION_AS(fnDbApp, "__DBAPP") {
  if (!args[0].isText()) argError("__DBAPP", args);
  // Mirrors __DBCOPY: same positions, with the current area as the target and the named table as
  // the source.
  if (args[7].isObject()) {
    appendFromSession(area("__DBAPP"), args[7], args[0].text(), fieldList("__DBAPP", args, 1),
                      scopeArgs("__DBAPP", args, 2));
    return {};
  }
  appendFrom(area("__DBAPP"), args[0].text(), fieldList("__DBAPP", args, 1), scopeArgs("__DBAPP", args, 2),
             driverArg("__DBAPP", args, 7));
  return {};
}

QX_FUNCTION_AS(fnDbSort, "__DBSORT") {
  if (!args[0].isText()) argError("__DBSORT", args);
  sortTo(area("__DBSORT"), args[0].text(), fieldList("__DBSORT", args, 1), scopeArgs("__DBSORT", args, 2));
  return {};
}

QX_FUNCTION_AS(fnDbSdf, "__DBSDF") {
  // The first argument gives the direction and defaults to export, which moves the file name to
  // position 1, the fields to 2 and the scope to 3.
  bool exporting = optLogical("__DBSDF", args, 0, true);
  if (!args[1].isText()) argError("__DBSDF", args);
  TextForm form;
  form.sdf = true;
  WorkArea& w = area("__DBSDF");
  // Mind the order when changing these calls: copyToText takes the form last, appendFromText takes
  // it before the scope.
  if (exporting)
    copyToText(w, args[1].text(), fieldList("__DBSDF", args, 2), scopeArgs("__DBSDF", args, 3), form);
  else
    appendFromText(w, args[1].text(), fieldList("__DBSDF", args, 2), form, scopeArgs("__DBSDF", args, 3));
  return {};
}

QX_FUNCTION_AS(fnDbDelim, "__DBDELIM") {
  bool exporting = optLogical("__DBDELIM", args, 0, true);
  if (!args[1].isText()) argError("__DBDELIM", args);
  TextForm form;
  // The delimiter sits between file name and fields, so here the fields are at 3 and the scope at
  // 4 to 8, one further on than in __DBSDF.
  form.delimiter = optText("__DBDELIM", args, 2);
  WorkArea& w = area("__DBDELIM");
  if (exporting)
    copyToText(w, args[1].text(), fieldList("__DBDELIM", args, 3), scopeArgs("__DBDELIM", args, 4), form);
  else
    appendFromText(w, args[1].text(), fieldList("__DBDELIM", args, 3), form, scopeArgs("__DBDELIM", args, 4));
  return {};
}

QX_FUNCTION_AS(fnDbExport, "DBEXPORT") {
  if (!args[0].isText()) argError("DBEXPORT", args);
  // Read before the area is asked for, so a session object fails at once with the open error.
  std::string driver = driverArg("DBEXPORT", args, 7);
  copyTo(area("DBEXPORT"), args[0].text(), fieldList("DBEXPORT", args, 1), scopeArgs("DBEXPORT", args, 2), driver);
  return Value(true);
}

// ---- engines ----------------------------------------------------------------------------------

QX_FUNCTION_AS(fnDbeLoad, "DBELOAD") {
  if (!args[0].isText()) argError("DBELOAD", args);
  // An unknown component gives false, not an error; the caller has to test the result.
  return Value(dbeLoad(args[0].text(), optLogical("DBELOAD", args, 1, false)));
}

QX_FUNCTION_AS(fnDbeBuild, "DBEBUILD") {
  // Each of the five names must be text or nil. Nil ones go on as empty text, which dbeBuild
  // accepts for the relation and dictionary but answers with false for the name, data or order
  // engine.
  for (std::size_t i = 0; i < 5; ++i)
    if (!args[i].isNil() && !args[i].isText()) argError("DBEBUILD", args);
  return Value(dbeBuild(optText("DBEBUILD", args, 0), optText("DBEBUILD", args, 1), optText("DBEBUILD", args, 2),
                        optText("DBEBUILD", args, 3), optText("DBEBUILD", args, 4)));
}

// Without an argument this only reports the default. The result is the old name even when the new
// one was refused, so a second call is needed to see whether the change took.
QX_FUNCTION_AS(fnDbeSetDefault, "DBESETDEFAULT") { return Value(dbeSetDefault(optText("DBESETDEFAULT", args, 0))); }

QX_FUNCTION_AS(fnDbeInfo, "DBEINFO") {
  // A nil third argument only reads the item; anything else asks for a change, and the old value
  // is returned.
  return dbeInfo(static_cast<int>(optInt("DBEINFO", args, 0, 0)), static_cast<int>(optInt("DBEINFO", args, 1, 0)),
                 args[2]);
}

// ---- notification clients ----------------------------------------------------------------------

QX_FUNCTION_AS(fnDbRegisterClient, "DBREGISTERCLIENT") {
  // Any other type, nil included, is an argument error, so addClient and removeClient are given
  // nothing but objects.
  if (!args[0].isObject()) argError("DBREGISTERCLIENT", args);
  area("DBREGISTERCLIENT").addClient(args[0].object());
  return Value(true);
}

QX_FUNCTION_AS(fnDbDeregisterClient, "DBDEREGISTERCLIENT") {
  if (!args[0].isObject()) argError("DBDEREGISTERCLIENT", args);
  area("DBDEREGISTERCLIENT").removeClient(args[0].object());
  return Value(true);
}

QX_FUNCTION_AS(fnDbSuspendNotifications, "DBSUSPENDNOTIFICATIONS") {
  area("DBSUSPENDNOTIFICATIONS").suspendNotifications();
  return Value(true);
}

QX_FUNCTION_AS(fnDbResumeNotifications, "DBRESUMENOTIFICATIONS") {
  area("DBRESUMENOTIFICATIONS").resumeNotifications();
  return Value(true);
}

}  // namespace
}  // namespace qx::table
