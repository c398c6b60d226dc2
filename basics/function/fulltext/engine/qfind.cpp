// The engine binding: the library libqxfind.so is loaded at the first
// QFINDINIT (its entries are named in wrt.h); without it no engine opens and
// every command reports that the engine was not called.
#include "basics/function/fulltext/engine/qfind.h"

#include <atomic>

#include "basics/function/fulltext/engine/wrt.h"
#include "platform/lang/library_function.h"
#include "platform/lang/registry.h"

namespace qx {

namespace {

// The library's entries, looked up once (a missing library is looked for
// again at the next call).
template <class F>
F entry(const char* name, std::atomic<void*>& cache) {
  // Acquire here pairs with the release below. Threads that arrive before the first store each do
  // their own lookup, so no lock is held.
  void* f = cache.load(std::memory_order_acquire);
  if (!f) {
    f = lang::libraryFunction("QXFIND", name);
    if (f) cache.store(f, std::memory_order_release);
  }
  // The cast is unchecked: each caller must pass the entry name, the function type and the cache
  // that belong together.
  return reinterpret_cast<F>(f);
}

// One cache per entry, because a cache shared by two names would hand out the first one's function
// for both.
std::atomic<void*> gOpen{nullptr}, gClose{nullptr}, gCommand{nullptr};

const char kSep = '\1';

// Puts the separator before each field and none after the last, so the command's first character
// tells the engine which separator it uses. An empty field still holds its place: with | for the
// separator, {"C", f, "", "1"} gives |C|f||1.
std::string sep(std::initializer_list<std::string_view> fields) {
  std::string c;
  for (std::string_view f : fields) {
    c += kSep;
    c += f;
  }
  return c;
}

// A record text may not carry the separator: it would shift the fields.
std::string ohneTrenner(std::string_view text) {
  // Replaced one for one rather than removed, so the words on either side stay apart: a,
  // separator, b becomes "a b".
  std::string t(text);
  for (char& c : t)
    if (c == kSep) c = ' ';
  return t;
}

}  // namespace

int QFINDINIT() {
  auto f = entry<QfindOpenFn>("qfind_open", gOpen);
  return f ? f(0, 2) : 0;
}

int QFINDEXIT(int nHandle) {
  auto f = entry<QfindCloseFn>("qfind_close", gClose);
  return f ? f(nHandle) : -1;
}

int QFINDCALL(std::string_view cCommand, int& nError, std::string& cReturn, int nHandle) {
  // Set before the lookup, so the early return leaves kNotCalled in nError and cReturn as the
  // caller passed it.
  nError = fulltext::kNotCalled;
  auto f = entry<QfindCommandFn>("qfind_command", gCommand);
  if (!f) return 0;
  // The initializer zeroes the whole buffer, so a reply the entry never writes reads as an empty
  // text. The entry is given no length and has to keep within kReplyBuffer.
  char reply[fulltext::kReplyBuffer] = {0, 0, 0, 0};
  // A string_view need not end in a zero byte, but the entry takes a C string.
  const std::string c(cCommand);
  int err = fulltext::kNotCalled;
  const int r = f(c.c_str(), &err, reply, nHandle);
  nError = err;
  cReturn = reply;
  return r;
}

int QxVolltextSucheINIT() { return QFINDINIT(); }

int QxVolltextSucheNew(std::string_view cFile, int& nError, std::string& cReturn, int nHandle) {
  // Starts a build: one QxVolltextSucheAPPEND per record follows, then QxVolltextSucheBUILD. Until
  // that end command an existing index file stays as it was.
  return QFINDCALL(sep({"C", cFile, "", "1", "I1,N", "I2,N"}), nError, cReturn, nHandle);
}

int QxVolltextSucheOPEN(std::string_view cFile, int& nError, std::string& cReturn, int nHandle) {
  return QFINDCALL(sep({"O", cFile, "1"}), nError, cReturn, nHandle);
}

int QxVolltextSucheAPPEND(long long nRecno, std::string_view cText, int& nError, std::string& cReturn, int nHandle) {
  // With | for the separator, record 7 with the text ab is sent as |B|1|7|ab.
  return QFINDCALL(sep({"B", "1", std::to_string(nRecno), ohneTrenner(cText)}), nError, cReturn, nHandle);
}

int QxVolltextSucheBUILD(int& nError, std::string& cReturn, int nHandle) {
  // Record number 0 ends the build. The command carries no outside text, so the plain layout will
  // do; the doubled backslashes make it five characters, with no zero byte in it.
  return QFINDCALL("B\\1\\0", nError, cReturn, nHandle);
}

int QxVolltextSucheInsert(long long nRecno, std::string_view cText, int& nError, std::string& cReturn, int nHandle) {
  // Works on an open index, outside a build; a record already held under that number is replaced.
  return QFINDCALL(sep({"I", "1", std::to_string(nRecno), ohneTrenner(cText)}), nError, cReturn, nHandle);
}

int QxVolltextSucheDelete(long long nRecno, int& nError, std::string& cReturn, int nHandle) {
  return QFINDCALL(sep({"D", "1", std::to_string(nRecno), "I1", "I2"}), nError, cReturn, nHandle);
}

int QxVolltextSucheRefresh(int& nError, std::string& cReturn, int nHandle) {
  return QFINDCALL(sep({"Y", "2"}), nError, cReturn, nHandle);
}

int QxVolltextSuche(std::string_view cText, int& nError, std::string& cReturn, int nHandle);

int QxVolltextSucheNext(int& nError, std::string& cReturn, int nHandle) {
  // The result is the next hit's record number. A walk goes on while nError is 0, since running
  // out of hits shows there and not in the result.
  return QFINDCALL("N\\1", nError, cReturn, nHandle);
}

int QxVolltextSucheCLOSE(int& nError, std::string& cReturn, int nHandle) {
  // Closes the index only; the handle stays usable for another open until QFINDEXIT.
  return QFINDCALL("K\\1", nError, cReturn, nHandle);
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {

using qx::lang::Args;
using qx::lang::Value;

// A missing type match is no error here: anything but a number counts as 0, and in textArg
// anything but a text as empty.
int intArg(const Value& v) { return v.isNumber() ? static_cast<int>(v.asInt()) : 0; }
std::string textArg(const Value& v) { return v.isText() ? v.text() : std::string(); }

// Writes the error value and the reply into the arguments i and i + 1 when
// they were passed by reference; the result as the value.
Value answer(Args& args, std::size_t i, int result, int err, const std::string& reply) {
  if (args.isByRef(i)) args.ref(i) = Value(static_cast<long long>(err));
  if (args.isByRef(i + 1)) args.ref(i + 1) = Value(reply);
  return Value(static_cast<long long>(result));
}

}  // namespace

QX_FUNCTION(QFINDINIT) { return Value(static_cast<long long>(qx::QFINDINIT())); }

QX_FUNCTION(QFINDEXIT) {
  if (args.size() == 0) return Value(0LL);
  return Value(static_cast<long long>(qx::QFINDEXIT(intArg(args[0]))));
}

QX_FUNCTION(QFINDCALL) {
  // Stays the error value when there are fewer than four arguments or the first is no text; the
  // caller's reply variable is then left untouched.
  int err = qx::fulltext::kNotCalled;
  std::string reply;
  int r = 0;
  if (args.size() >= 4 && args[0].isText()) {
    r = qx::QFINDCALL(args[0].text(), err, reply, intArg(args[3]));
    if (args.isByRef(2)) args.ref(2) = Value(reply);
  }
  if (args.isByRef(1)) args.ref(1) = Value(static_cast<long long>(err));
  return Value(static_cast<long long>(r));
}

QX_FUNCTION(QxVolltextSucheINIT) { return Value(static_cast<long long>(qx::QxVolltextSucheINIT())); }

// FIRST is the position of the error argument; the reply follows at FIRST + 1 and the handle at
// FIRST + 2. With FIRST 1 these are arguments 1, 2 and 3. The starting 0 in err is overwritten by
// QFINDCALL in each case.
#define QX_VOLLTEXT_CALL(NAME, FIRST, CALL)              \
  QX_FUNCTION(NAME) {                                    \
    int err = 0;                                         \
    std::string reply;                                   \
    const int r = CALL;                                  \
    return answer(args, FIRST, r, err, reply);           \
  }

QX_VOLLTEXT_CALL(QxVolltextSucheNew, 1, qx::QxVolltextSucheNew(textArg(args[0]), err, reply, intArg(args[3])))
QX_VOLLTEXT_CALL(QxVolltextSucheOPEN, 1, qx::QxVolltextSucheOPEN(textArg(args[0]), err, reply, intArg(args[3])))
QX_VOLLTEXT_CALL(QxVolltextSucheAPPEND, 2,
                 qx::QxVolltextSucheAPPEND(intArg(args[0]), textArg(args[1]), err, reply, intArg(args[4])))
QX_VOLLTEXT_CALL(QxVolltextSucheBUILD, 0, qx::QxVolltextSucheBUILD(err, reply, intArg(args[2])))
QX_VOLLTEXT_CALL(QxVolltextSucheInsert, 2,
                 qx::QxVolltextSucheInsert(intArg(args[0]), textArg(args[1]), err, reply, intArg(args[4])))
QX_VOLLTEXT_CALL(QxVolltextSucheDelete, 1, qx::QxVolltextSucheDelete(intArg(args[0]), err, reply, intArg(args[3])))
QX_VOLLTEXT_CALL(QxVolltextSucheRefresh, 0, qx::QxVolltextSucheRefresh(err, reply, intArg(args[2])))
QX_VOLLTEXT_CALL(QxVolltextSuche, 1, qx::QxVolltextSuche(textArg(args[0]), err, reply, intArg(args[3])))
QX_VOLLTEXT_CALL(QxVolltextSucheNext, 0, qx::QxVolltextSucheNext(err, reply, intArg(args[2])))
QX_VOLLTEXT_CALL(QxVolltextSucheCLOSE, 0, qx::QxVolltextSucheCLOSE(err, reply, intArg(args[2])))
