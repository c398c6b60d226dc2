#include "platform/server/pg.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <poll.h>
#include <unistd.h>
#include <sched.h>

#include "platform/table/error.h"

namespace qx::server {

using table::ErrorKind;
using table::fail;

namespace {

// The server's message of its last error, on one line.
std::string serverMessage(PGconn* c, PGresult* r) {
  std::string m = r ? PQresultErrorMessage(r) : "";
  if (m.empty() && c) m = PQerrorMessage(c);
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  for (char& ch : m)
    if (ch == '\n') ch = ' ';
  return m.empty() ? "no answer from the server" : m;
}

// Kill trials: with QX_TEST_KILL_AT_STATEMENT=<n> in the environment (read
// once) the process ends at once, just before it sends its n-th statement
// that may change what the server holds, as a clerk's program killed at
// that instant: with _Exit(137), the code a shell reports for kill -9, so
// its connections drop without a word and the server rolls back what they
// had not committed.  Reads, locks and settings (statements beginning with
// SELECT or SET) are not counted: a kill before one leaves what a kill
// after the statement before it leaves.  Unset or 0: no effect.
void killTrialStatement(const std::string& sql) {
  static const long killAt = [] {
    const char* v = std::getenv("QX_TEST_KILL_AT_STATEMENT");
    return v ? std::strtol(v, nullptr, 10) : 0L;
  }();
  if (killAt <= 0 || sql.compare(0, 6, "SELECT") == 0 || sql.compare(0, 4, "SET ") == 0) return;
  static std::atomic<long> statements{0};
  if (statements.fetch_add(1) + 1 == killAt) std::_Exit(137);
}

// The calling thread's units of work (see Unit in pg.h): how deep they are
// nested, the connections that have begun a transaction in them (in the
// order they began), and the level of a unit spoiled by a refused
// statement (0: none) with the server's reason.
// (tUnitAlive: the state is made and not gone yet; a connection that ends
// after it, with a static object at the program's end, leaves it alone)
thread_local bool tUnitAlive = false;
struct UnitState {
  UnitState() { tUnitAlive = true; }
  ~UnitState() { tUnitAlive = false; }
  UnitState(const UnitState&) = delete;
  UnitState& operator=(const UnitState&) = delete;
  int depth = 0;
  std::vector<PgConnection*> joined;
  int spoiled = 0;
  std::string reason;
  bool snapshot = false;  // the outermost unit is a read snapshot
  // Set once a nested unit was committed without its answers
  // (Unit::commitUnanswered): a refusal from then on spoils the outermost
  // unit, whatever level the thread is in when its answer comes.
  int answerFloor = 0;
  // The thread's run of closes (PgConnection::beginCloses): how deep, and
  // the connections with use locks to give up at its end.
  int closes = 0;
  std::vector<PgConnection*> closing;
};
thread_local UnitState tUnit;

// The level a refused statement spoils: the innermost unit's, or the
// outermost one's once a nested unit was committed unanswered (the
// refused statement may be that unit's, and its savepoint is gone).
int spoilLevel() { return tUnit.answerFloor ? std::min(tUnit.depth, tUnit.answerFloor) : tUnit.depth; }

std::string savepoint(int level) { return "qx_unit" + std::to_string(level); }

// Tests and benchmarks that run a program: with QX_TEST_ROUND_TRIPS=<file>
// in the environment the program adds a line "<round trips> <statements>"
// to the file at its end, the sums of all its connections (those ended
// and those still open).
struct TripNotes {
  std::mutex m;
  std::vector<const PgConnection*> open;
  unsigned long long trips = 0, statements = 0;
};
TripNotes* tripNotes() {
  static TripNotes* notes = []() -> TripNotes* {
    const char* f = std::getenv("QX_TEST_ROUND_TRIPS");
    if (!f || !*f) return nullptr;
    std::atexit([] {
      TripNotes* n = tripNotes();
      const std::lock_guard<std::mutex> g(n->m);
      unsigned long long trips = n->trips, statements = n->statements;
      for (const PgConnection* c : n->open) trips += c->roundTrips(), statements += c->statements();
      if (std::FILE* out = std::fopen(std::getenv("QX_TEST_ROUND_TRIPS"), "a")) {
        std::fprintf(out, "%llu %llu\n", trips, statements);
        std::fclose(out);
      }
    });
    return new TripNotes;
  }();
  return notes;
}

}  // namespace

// (a connection made or ended, for QX_TEST_ROUND_TRIPS)
void PgConnection::noteTrips(const PgConnection* c, bool made) {
  TripNotes* n = tripNotes();
  if (!n) return;
  const std::lock_guard<std::mutex> g(n->m);
  if (made) {
    n->open.push_back(c);
    return;
  }
  std::erase(n->open, c);
  n->trips += c->roundTrips_;
  n->statements += c->statements_;
}

namespace {

bool loopbackOne(std::string_view h) {
  while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
  while (!h.empty() && h.back() == ' ') h.remove_suffix(1);
  return h.empty() || h.front() == '/' || h.front() == '@' || h == "localhost" || h == "::1" || h == "[::1]" ||
         (h.compare(0, 4, "127.") == 0 && h.find_first_not_of("0123456789.") == std::string_view::npos);
}

// Every element of a comma-separated list of hosts is this machine.
bool loopbackList(std::string_view list) {
  std::size_t from = 0;
  while (from <= list.size()) {
    std::size_t end = list.find(',', from);
    if (end == std::string_view::npos) end = list.size();
    if (!loopbackOne(list.substr(from, end - from))) return false;
    from = end + 1;
  }
  return true;
}

bool readable(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

}  // namespace

bool loopbackHost(std::string_view host) {
  if (const char* addr = std::getenv("PGHOSTADDR"); addr && *addr && !loopbackList(addr)) return false;
  if (host.empty()) {
    const char* env = std::getenv("PGHOST");
    if (!env || !*env) return true;  // (the local socket)
    host = env;
  }
  return loopbackList(host);
}

std::string systemCaFile() {
  const std::string bundle = "/etc/ssl/certs/ca-certificates.crt";
  return readable(bundle) ? bundle : std::string();
}

std::string sslRootCertFor(const ConnectSettings& s) {
  if (!s.sslRootCert.empty()) return s.sslRootCert;
  if (const char* env = std::getenv("PGSSLROOTCERT"); env && *env) return env;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string own = std::string(home) + "/.postgresql/root.crt";
    if (readable(own)) return own;
  }
  return systemCaFile();
}

std::string sslModeFor(const ConnectSettings& s) {
  std::string mode = s.sslMode;
  if (mode.empty())
    if (const char* env = std::getenv("PGSSLMODE")) mode = env;
  if (mode.empty()) {
    if (loopbackHost(s.host)) return "prefer";
    return sslRootCertFor(s).empty() ? "require" : "verify-full";
  }
  for (const char* known : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"})
    if (mode == known) return mode;
  fail(ErrorKind::Open, "The TLS mode \"" + mode + "\" for the database server " + s.host +
                            " is none of disable, allow, prefer, require, verify-ca, verify-full",
       s.host);
}

std::string tlsRefusal(const std::string& message, const std::string& mode, const std::string& caFile,
                       const std::string& host) {
  // (under "require" libpq checks the certificate's CA too when given one)
  const bool verifying = mode == "verify-ca" || mode == "verify-full";
  if ((verifying || (mode == "require" && !caFile.empty())) && message.find("certificate verify failed") != std::string::npos)
    return "its TLS certificate is not signed by a CA of " + (caFile.empty() ? std::string("the CA file") : caFile);
  if (verifying && (message.find("does not match host name") != std::string::npos ||
                    message.find("could not get server's host name from server certificate") != std::string::npos))
    return "its TLS certificate does not name the host " + host;
  if (verifying && message.find("root certificate file") != std::string::npos)
    return "the CA file " + (caFile.empty() ? std::string("(none)") : caFile) + " cannot be read";
  if (message.find("server does not support SSL") != std::string::npos)
    return "the server offers no TLS, which " + mode + " requires";
  if (message.find("SSL") != std::string::npos && message.find("handshake") != std::string::npos)
    return "the TLS handshake failed";
  return {};
}

long PgResult::affected() const {
  const char* t = r_ ? PQcmdTuples(r_) : "";
  return *t ? std::strtol(t, nullptr, 10) : 0;
}

PgConnection::PgConnection(const ConnectSettings& s) : PgConnection(s, s.user, {}) {}

PgConnection::PgConnection(const ConnectSettings& s, std::string_view user, std::string_view password) {
  const std::string userText(user), passwordText(password);
  const std::string timeout = std::to_string(s.timeoutSeconds > 0 ? s.timeoutSeconds : 10);
  std::vector<const char*> keys, values;
  auto add = [&](const char* k, const std::string& v) {
    if (v.empty()) return;
    keys.push_back(k);
    values.push_back(v.c_str());
  };
  add("host", s.host);
  add("port", s.port);
  add("dbname", s.database);
  add("user", userText);
  if (passwordText.empty())
    add("passfile", s.passFile);
  else
    add("password", passwordText);
  add("connect_timeout", timeout);
  const std::string sslMode = sslModeFor(s);
  std::string appName = "qx";
  for (const std::string* part : {&s.clerk, &s.instance}) {
    std::string clean;
    for (char ch : *part) clean += (static_cast<unsigned char>(ch) < 0x20 || ch == ' ') ? '_' : ch;
    appName += " " + (clean.empty() ? std::string("-") : clean);
  }
  // The verifying modes get the CA file libpq would not find by itself
  // (the system's store); the others the one named, if any (with which
  // libpq checks the certificate's CA under "require" too).
  const std::string caFile =
      sslMode == "verify-ca" || sslMode == "verify-full" ? sslRootCertFor(s) : s.sslRootCert;
  add("sslmode", sslMode);
  add("sslrootcert", caFile);
  add("application_name", appName);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  c_ = PQconnectdbParams(keys.data(), values.data(), 0);
  if (!c_ || PQstatus(c_) != CONNECTION_OK) {
    std::string m = serverMessage(c_, nullptr);
    if (c_) PQfinish(c_);
    c_ = nullptr;
    const std::string tls = tlsRefusal(m, sslMode, caFile, s.host);
    fail(ErrorKind::Open,
         "Connection to the database server " + s.host + ":" + s.port + " refused" + (tls.empty() ? "" : " (" + tls + ")") +
             ": " + m,
         s.host);
  }
  // Texts travel as UTF-8 (the tables' code page is converted at our side);
  // dates in the ISO form.  A write the server has answered is on its disk
  // before the answer (synchronous commit, whatever the server's default):
  // a booking reported as written must survive a crash of the server.
  // The statements take their generic plan: the engine's statements find
  // their rows by key or record number through an index whatever the
  // values, and planned anew at each execution (the server's choice for
  // most of them) the planning took half as long again as their work.
  // (A failed setup ends the connection: the destructor of an object whose
  // constructor throws does not run.)
  try {
    exec("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO'; SET standard_conforming_strings = on; "
         "SET client_min_messages = warning; SET synchronous_commit = on; SET plan_cache_mode = force_generic_plan",
         "connection setup");
  } catch (...) {
    PQfinish(c_);
    c_ = nullptr;
    throw;
  }
  noteTrips(this, true);
}

PgConnection::~PgConnection() {
  // (a connection that ends inside a unit takes its transaction with it)
  // (and the locks of a run of closes go with the session)
  if (tUnitAlive) {
    std::erase(tUnit.joined, this);
    std::erase(tUnit.closing, this);
  }
  if (c_) PQfinish(c_);
  noteTrips(this, false);
}

void PgConnection::useSchema(const std::string& schema) {
  if (searchPath_ == schema) return;
  const std::string q = identifier(schema);
  exec("CREATE SCHEMA IF NOT EXISTS " + q + "; SET search_path = " + q, "SCHEMA " + schema);
  searchPath_ = schema;
}

std::vector<std::string> PgConnection::unitStatements() {
  if (tUnit.depth == 0 || unitLevel_ == tUnit.depth) {
    if (tUnit.depth && tUnit.spoiled)
      fail(ErrorKind::Write, "The unit of work was given up: " + tUnit.reason, "unit");
    return {};
  }
  if (tUnit.spoiled)
    fail(ErrorKind::Write, "The unit of work was given up: " + tUnit.reason, "unit");
  std::vector<std::string> sql;
  int from = unitLevel_ + 1;
  if (unitLevel_ == 0) {
    sql.emplace_back(tUnit.snapshot ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN");
    from = 2;
  }
  for (int l = from; l <= tUnit.depth; ++l) sql.push_back("SAVEPOINT " + savepoint(l));
  std::string all;
  for (const std::string& q : sql) all += (all.empty() ? "" : "; ") + q;
  killTrialStatement(all);
  return sql;
}

void PgConnection::joined() {
  if (unitLevel_ == 0) tUnit.joined.push_back(this);
  unitLevel_ = tUnit.depth;
}

void PgConnection::leftUnit(int level, bool kept) {
  if (!kept) searchPath_.clear();
  unitLevel_ = level;
  // (the put-off indexes: noted, built or dropped in the levels left are
  // the level's now, or taken back with them)
  if (level > 0 && !putOff_.empty()) {
    if (!kept) std::erase_if(putOff_, [level](const PutOff& p) { return p.level > level; });
    for (PutOff& p : putOff_)
      for (int* at : {&p.level, &p.built, &p.dropped})
        if (*at > level) *at = kept ? level : 0;
  }
  if (level == 0) {
    for (LockRelease& l : atUnitEnd_)
      if (!l.records.empty() || l.shared) unreleased_.push_back(std::move(l));
    atUnitEnd_.clear();
    // (a transaction that took back a nested unit's statements may lack a
    // record an area wrote in it: it does not count as committed whole)
    if (kept && takenBack_ != transaction_) committed_ = transaction_;
    // (the locks given up through the unit and the use locks kept in it,
    // in one statement)
    releaseKeptUses();
    savepointsKept_ = 0;
    ++transaction_;
    notes_.clear();
    presence_.clear();
    hinted_.clear();
    lockHinted_ = false;
    queues_.clear();
    putOff_.clear();
    filled_.clear();
  } else if (!kept) {
    takenBack_ = transaction_;
    presence_.clear();
    // (what the nested unit appended and wrote is taken back, and with it
    // the locks it had for its transaction: the catalogue row may be free
    // again)
    for (auto& [table, n] : notes_) {
      n.count.reset();
      n.appended = false;
      n.sharedHeld = false;
      n.heldRecords.clear();
      // (and the locks the nested unit took with them, under which keys
      // may have been found absent)
      n.absent.clear();
      ++n.writes;
      ++n.moved;
    }
  }
}

bool PgConnection::keepSavepoint() {
  if (savepointsKept_ >= kKeptSavepoints) return false;
  ++savepointsKept_;
  return true;
}

bool PgConnection::joinUnit() {
  sendLockFirst();
  settle();
  if (tUnit.depth == 0) return PQtransactionStatus(c_) != PQTRANS_IDLE;
  const std::vector<std::string> sql = unitStatements();
  if (sql.empty()) return true;
  std::string all;
  for (const std::string& q : sql) all += (all.empty() ? "" : "; ") + q;
  ++roundTrips_;
  statements_ += sql.size();
  PGresult* r = PQexec(c_, all.c_str());
  if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) failWith(r, "BEGIN");
  PQclear(r);
  joined();
  return true;
}

PgResult PgConnection::exec(const std::string& sql, const std::string& what) {
  return exec(sql, {}, what);
}

PgResult PgConnection::exec(const std::string& sql, const std::vector<PgParam>& params, const std::string& what) {
  sendLockFirst();
  flushRowsFor(sql, params);
  buildIndexesFor(sql);
  forgetPresenceFor(sql);
  settle();
  // (statements without parameters go as one text: the unit's BEGIN or
  // SAVEPOINT in front of them, one round trip)
  std::string text;
  std::size_t begun = 0;
  if (params.empty() && tUnit.depth > 0) {
    for (const std::string& q : unitStatements()) text += q + "; ", ++begun;
    text += sql;
  } else {
    joinUnit();
  }
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size()), formats(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    values[i] = params[i].value ? params[i].value->data() : nullptr;
    lengths[i] = params[i].value ? static_cast<int>(params[i].value->size()) : 0;
    formats[i] = params[i].binary ? 1 : 0;
  }
  killTrialStatement(sql);
  ++roundTrips_;
  ++statements_;
  PGresult* r = nullptr;
  if (params.empty()) {
    statements_ += begun;
    r = PQexec(c_, begun ? text.c_str() : sql.c_str());  // (may hold several statements)
    if (begun) joined();
  } else if (PQsendQueryParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                             lengths.data(), formats.data(), 0) == 1)
    r = answer();
  const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) failWith(r, what);
  return PgResult(r);
}

// Most answers of the statements here come within a few tens of
// microseconds.  Blocking in poll() at once puts this thread to sleep, and
// on a virtual machine whose processors are idle the wake-up when the
// answer arrives takes longer than the server's work (a round trip of a
// bare statement 75-95 us against about 30 us when the client keeps
// looking): so the socket is watched without sleeping for a short while
// first, giving way to any other process that waits for this processor,
// and then the usual blocking wait takes over.  The while is 0.3 ms as long
// as answers come within that; each one that comes later halves it (down
// to 20 us), so a connection whose answers come late (long statements, a
// busy machine) does not burn its processor watching.  (libpq's socket
// never blocks; PQconsumeInput only takes what has arrived.)
namespace {
constexpr std::int64_t kLongestWatch = 300, kShortestWatch = 20;  // microseconds
}

std::chrono::steady_clock::time_point PgConnection::awaitAnswer() {
  const auto start = std::chrono::steady_clock::now();
  if (!PQisBusy(c_)) return start;
  const auto end = start + std::chrono::microseconds(watchMicros_);
  pollfd p{PQsocket(c_), POLLIN, 0};
  do {
    // (poll looks at the socket without taking its lock, so the look does
    // not hold up the kernel handing over the answer)
    p.revents = 0;
    if (::poll(&p, 1, 0) == 0) {
      sched_yield();  // (the server's process may be waiting for this processor)
      continue;
    }
    if (PQconsumeInput(c_) != 1) break;  // (the connection's error: PQgetResult reports it)
    if (!PQisBusy(c_)) break;
  } while (std::chrono::steady_clock::now() < end);
  return start;
}

void PgConnection::answered(std::chrono::steady_clock::time_point start) {
  const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  watchMicros_ = waited.count() <= kLongestWatch ? kLongestWatch : std::max(kShortestWatch, watchMicros_ / 2);
}

// The next result of a pipeline's answer (see runAll): nullptr after each
// statement's results; the synchronisation (not handed out) and a lost
// connection end the answer (done).
PGresult* PgConnection::nextInPipeline(bool& done, bool& first, std::chrono::steady_clock::time_point start) {
  awaitAnswer();
  PGresult* r = PQgetResult(c_);
  if (!r) {
    if (PQstatus(c_) != CONNECTION_OK) done = true;  // (the connection is gone: nothing more comes)
    return nullptr;
  }
  if (std::exchange(first, false)) answered(start);
  if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
    PQclear(r);
    done = true;
    return nullptr;
  }
  return r;
}

// The result of the one statement sent, as PQexec gives it: the last
// result, or the first failure.
PGresult* PgConnection::answer() {
  const auto start = awaitAnswer();
  PGresult* kept = nullptr;
  bool first = true;
  while (PGresult* r = PQgetResult(c_)) {
    if (std::exchange(first, false)) answered(start);
    const ExecStatusType st = PQresultStatus(r);
    if (kept && (PQresultStatus(kept) == PGRES_FATAL_ERROR || PQresultStatus(kept) == PGRES_BAD_RESPONSE)) {
      PQclear(r);
      continue;
    }
    if (kept) PQclear(kept);
    kept = r;
    // (a COPY's state stays until the copy ends: nothing follows it now)
    if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH) break;
  }
  return kept;
}

void PgConnection::failWith(PGresult* r, const std::string& what) {
  std::string m = serverMessage(c_, r);
  // (inside a unit the server's transaction is aborted with the statement:
  // the unit is spoiled up to its innermost level)
  if (unitLevel_ > 0 && tUnit.depth > 0 && !tUnit.spoiled) {
    tUnit.spoiled = spoilLevel();
    tUnit.reason = what + ": " + m;
  }
  const char* st8 = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const std::string state = st8 ? st8 : "";
  if (r) PQclear(r);
  // (a statement sent ahead that was refused: see kRefusedMarker)
  if (m.find(kRefusedMarker) != std::string::npos) {
    if (unitLevel_ > 0 && tUnit.depth > 0 && tUnit.reason.find(kRefusedMarker) != std::string::npos)
      tUnit.reason = what + ": refused by the server";
    fail(ErrorKind::Write, what + ": refused by the server", what);
  }
  ErrorKind kind = ErrorKind::Write;
  if (PQstatus(c_) != CONNECTION_OK)
    kind = ErrorKind::Open;  // the server went away
  else if (state.compare(0, 2, "22") == 0)
    kind = ErrorKind::DataWidth;  // data exception: a value the column cannot hold
  fail(kind, what + ": " + m, what);
}

const std::string& PgConnection::preparedName(const std::string& sql, int params, const std::string& what) {
  auto it = prepared_.find(sql);
  if (it != prepared_.end()) return it->second;
  endCopy();
  std::string name = "qx" + std::to_string(++preparedNames_);
  ++roundTrips_;
  PGresult* r = PQprepare(c_, name.c_str(), sql.c_str(), params, nullptr);
  if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) failWith(r, what);
  PQclear(r);
  return prepared_.emplace(sql, std::move(name)).first->second;
}

namespace {

struct ParamArrays {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  explicit ParamArrays(const std::vector<PgParam>& params)
      : values(params.size()), lengths(params.size()), formats(params.size()) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      values[i] = params[i].value ? params[i].value->data() : nullptr;
      lengths[i] = params[i].value ? static_cast<int>(params[i].value->size()) : 0;
      formats[i] = params[i].binary ? 1 : 0;
    }
  }
};

}  // namespace

PgResult PgConnection::run(const std::string& sql, const std::vector<PgParam>& params, const std::string& what,
                           bool binary) {
  std::vector<PgResult> r = runAll({{sql, params}}, what, binary);
  return std::move(r.back());
}

// One statement alone is sent and answered as before; with the statements
// that bring the connection into the unit, or with others, they go in one
// pipeline ended by one synchronisation: one round trip.
std::vector<PgResult> PgConnection::runAll(const std::vector<PgStatement>& statements, const std::string& what,
                                           bool binary) {
  std::vector<const std::string*> names, hintNames;
  names.reserve(statements.size());
  if (tUnit.depth && tUnit.spoiled)
    fail(ErrorKind::Write, "The unit of work was given up: " + tUnit.reason, "unit");
  // (a lock among the queued reads: this trip takes it, so what is sent
  // ahead of it on the way (rows queued before it) does not send it again;
  // it goes before the savepoints of units nested since, as it was queued
  // outside them)
  const bool lockFirst = std::exchange(lockHinted_, false);
  struct LockKept {
    PgConnection& c;
    bool lock;
    ~LockKept() {
      if (lock && !c.hinted_.empty()) c.lockHinted_ = true;
    }
  } lockKept{*this, lockFirst};
  if (!queues_.empty()) {
    for (const HintedRead& h : hinted_) flushRowsFor(h.statement.sql, h.statement.params);
    for (const PgStatement& st : statements)
      if (!st.keepsQueued) flushRowsFor(st.sql, st.params);
  }
  if (!putOff_.empty()) {
    for (const HintedRead& h : hinted_) buildIndexesFor(h.statement.sql);
    for (const PgStatement& st : statements) buildIndexesFor(st.sql);
  }
  if (!presence_.empty())
    for (const PgStatement& st : statements) forgetPresenceFor(st.sql);
  endCopy();
  // (the reads queued by hints go with this trip, before its statements)
  std::vector<HintedRead> hints = std::move(hinted_);
  hinted_.clear();
  lockHinted_ = false;
  if (tUnit.depth == 0) hints.clear();
  for (const HintedRead& h : hints) {
    if (!ahead_.empty() && !prepared_.count(h.statement.sql)) settle();
    hintNames.push_back(&preparedName(h.statement.sql, static_cast<int>(h.statement.params.size()), what));
  }
  for (const PgStatement& st : statements) {
    // (a statement is prepared, a round trip of its own, outside the pipeline)
    if (!ahead_.empty() && !prepared_.count(st.sql)) settle();
    names.push_back(&preparedName(st.sql, static_cast<int>(st.params.size()), what));
  }
  const std::vector<std::string> begin = unitStatements();
  std::vector<PgResult> out, hintOut;
  out.reserve(statements.size());
  const std::size_t pending = ahead_.size();
  if (begin.empty() && statements.size() == 1 && pending == 0 && hints.empty()) {
    const PgStatement& st = statements.front();
    ParamArrays a(st.params);
    killTrialStatement(st.sql);
    ++roundTrips_;
    ++statements_;
    PGresult* r = nullptr;
    if (PQsendQueryPrepared(c_, names.front()->c_str(), static_cast<int>(st.params.size()), a.values.data(),
                            a.lengths.data(), a.formats.data(), binary ? 1 : 0) == 1)
      r = answer();
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failWith(r, what);
    out.emplace_back(r);
    return out;
  }
  if (pending == 0 && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
  const std::vector<Ahead> aheadList = std::move(ahead_);
  ahead_.clear();
  bool sent = true;
  // (the unit's BEGIN, the queued reads, the savepoints; with no lock
  // among the reads the savepoints go before them)
  const std::size_t beginHead = !lockFirst || hints.empty() ? begin.size() : (unitLevel_ == 0 && !begin.empty() ? 1 : 0);
  for (std::size_t i = 0; i < beginHead; ++i)
    sent = sent && PQsendQueryParams(c_, begin[i].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  for (std::size_t i = 0; i < hints.size() && sent; ++i) {
    const PgStatement& st = hints[i].statement;
    ParamArrays a(st.params);
    sent = PQsendQueryPrepared(c_, hintNames[i]->c_str(), static_cast<int>(st.params.size()), a.values.data(),
                               a.lengths.data(), a.formats.data(), 1) == 1;
  }
  for (std::size_t i = beginHead; i < begin.size(); ++i)
    sent = sent && PQsendQueryParams(c_, begin[i].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  for (std::size_t i = 0; i < statements.size() && sent; ++i) {
    const PgStatement& st = statements[i];
    ParamArrays a(st.params);
    killTrialStatement(st.sql);
    sent = PQsendQueryPrepared(c_, names[i]->c_str(), static_cast<int>(st.params.size()), a.values.data(),
                               a.lengths.data(), a.formats.data(), binary ? 1 : 0) == 1;
  }
  sent = sent && PQpipelineSync(c_) == 1;
  // (the transaction is begun as soon as BEGIN is sent: a failure from
  // here on is the unit's, and its end rolls it back)
  if (!begin.empty()) joined();
  if (!sent) {
    PQexitPipelineMode(c_);
    failWith(nullptr, what);
  }
  ++roundTrips_;
  statements_ += begin.size() + hints.size() + statements.size();
  // The results in turn: each statement's, then a null; last the
  // synchronisation.  The first failure is kept; after it the server
  // skips the rest of the pipeline.
  PGresult* failed = nullptr;
  std::string failedWhat = what, refused;
  std::vector<std::pair<std::size_t, PgResult>> readsOut;
  const std::size_t hintsFrom = pending + beginHead, own = hintsFrom + hints.size();
  const std::size_t ownFrom = own + (begin.size() - beginHead), queries = ownFrom + statements.size();
  const auto start = awaitAnswer();
  bool first = true;
  bool done = false;
  for (std::size_t q = 0; q <= queries && !done; ++q) {
    while (PGresult* r = nextInPipeline(done, first, start)) {
      const ExecStatusType st = PQresultStatus(r);
      // (a statement sent ahead that gave up locks and did not run as its
      // sender knew it would: the locks are still held)
      if (q < pending && !aheadList[q].prepares.empty() && st != PGRES_COMMAND_OK)
        prepared_.erase(aheadList[q].prepares);
      if (q < pending && aheadList[q].release && !(st == PGRES_TUPLES_OK && PQntuples(r) == 1))
        unreleased_.push_back(*aheadList[q].release);
      if (q < pending && aheadList[q].read && st == PGRES_TUPLES_OK) {
        // (a read sent ahead: handed over once the trip has gone well)
        if (aheadList[q].take) readsOut.emplace_back(q, PgResult(r));
        else PQclear(r);
      } else if (q < pending && st == PGRES_TUPLES_OK && PQntuples(r) != 1 && !aheadList[q].command) {
        // (a statement sent ahead that did not do what its sender knew it
        // would: the server took it, the unit is given up all the same)
        if (refused.empty()) refused = aheadList[q].what + ": refused by the server";
        PQclear(r);
      } else if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
        if (q >= ownFrom && out.size() < statements.size()) out.emplace_back(r);
        else if (q >= hintsFrom && q < own && hintOut.size() < hints.size()) hintOut.emplace_back(r);
        else PQclear(r);
      } else if (!failed && st != PGRES_PIPELINE_ABORTED) {
        failed = r;
        if (q < pending) failedWhat = aheadList[q].what;
      } else {
        PQclear(r);
      }
    }
  }
  PQexitPipelineMode(c_);
  if (failed || out.size() != statements.size()) failWith(failed, failedWhat);
  if (!refused.empty()) {
    if (unitLevel_ > 0 && tUnit.depth > 0 && !tUnit.spoiled) {
      tUnit.spoiled = spoilLevel();
      tUnit.reason = refused;
    }
    fail(ErrorKind::Write, refused, what);
  }
  for (const auto& [q, r] : readsOut) aheadList[q].take(r);
  if (hintOut.size() == hints.size())
    for (std::size_t i = 0; i < hints.size(); ++i) hints[i].take(hintOut[i]);
  return out;
}

void PgConnection::queueRead(HintedRead read) {
  if (tUnit.depth == 0 || tUnit.spoiled || hinted_.size() >= 64) return;
  hinted_.push_back(std::move(read));
}

bool PgConnection::queueLock(std::vector<HintedRead> lockAndAfter) {
  if (tUnit.depth == 0 || tUnit.spoiled || tUnit.snapshot || hinted_.size() + lockAndAfter.size() > 64) return false;
  for (HintedRead& h : lockAndAfter) hinted_.push_back(std::move(h));
  lockHinted_ = true;
  return true;
}

bool PgConnection::hinted(const void* owner, const std::string& key) const {
  return std::any_of(hinted_.begin(), hinted_.end(),
                     [&](const HintedRead& h) { return h.owner == owner && h.key == key; });
}

void PgConnection::sendHinted() {
  if (hinted_.empty()) return;
  if (tUnit.depth == 0) {
    hinted_.clear();
    lockHinted_ = false;
    return;
  }
  runAll({}, "READ");
}

void PgConnection::dropHinted(const void* owner) {
  std::erase_if(hinted_, [owner](const HintedRead& h) { return h.owner == owner; });
  for (Ahead& a : ahead_)
    if (a.read && a.owner == owner) a.take = nullptr;
}

bool PgConnection::readAhead(const void* owner, const PgStatement& st, std::function<void(const PgResult&)> take,
                             const std::string& what) {
  if (unitLevel_ == 0 || unitLevel_ != tUnit.depth || tUnit.spoiled || ahead_.size() >= 498) return false;
  sendLockFirst();
  if (!st.keepsQueued) flushRowsFor(st.sql, st.params);
  buildIndexesFor(st.sql);
  forgetPresenceFor(st.sql);
  endCopy();
  if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
  if (!prepared_.count(st.sql)) {
    const std::string name = "qx" + std::to_string(++preparedNames_);
    const int sent = PQsendPrepare(c_, name.c_str(), st.sql.c_str(), static_cast<int>(st.params.size()), nullptr);
    prepared_.emplace(st.sql, name);
    ahead_.push_back({what, std::nullopt, true, st.sql});
    if (sent != 1) {
      settle();
      return false;
    }
  }
  ParamArrays a(st.params);
  killTrialStatement(st.sql);
  ++statements_;
  const int sent = PQsendQueryPrepared(c_, prepared_.at(st.sql).c_str(), static_cast<int>(st.params.size()),
                                       a.values.data(), a.lengths.data(), a.formats.data(), 1);
  ahead_.push_back({what, std::nullopt, true, "", false, true, owner, std::move(take)});
  if (sent != 1) {
    settle();
    return true;
  }
  // (in a pipeline libpq keeps what it sends until its buffer is full or
  // the pipeline is synchronised, and the server keeps its answer until
  // asked: both are asked to send now, so the read runs while the caller
  // works)
  if (PQsendFlushRequest(c_) != 1 || PQflush(c_) != 0) settle();
  return true;
}

void PgConnection::prepare(const std::string& sql, int params, const std::string& what) {
  if (prepared_.count(sql)) return;
  settle();
  preparedName(sql, params, what);
}

bool PgConnection::sendsAhead(const std::string& sql) const {
  return unitLevel_ > 0 && unitLevel_ == tUnit.depth && !tUnit.spoiled && prepared_.count(sql) && ahead_.size() < 500;
}

bool PgConnection::commandAhead(const std::string& sql, const std::string& what) {
  if (unitLevel_ == 0 || tUnit.spoiled || tUnit.snapshot || ahead_.size() >= 490) return false;
  sendLockFirst();
  endCopy();
  if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
  killTrialStatement(sql);
  ++statements_;
  const int sent = PQsendQueryParams(c_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  ahead_.push_back({what, std::nullopt, true, "", true});
  if (sent != 1) settle();
  return true;
}

bool PgConnection::joinAhead() {
  if (unitLevel_ == 0 || unitLevel_ > tUnit.depth || tUnit.spoiled || tUnit.snapshot || ahead_.size() >= 490)
    return false;
  if (unitLevel_ == tUnit.depth) return true;
  sendLockFirst();
  if (unitLevel_ == tUnit.depth) return true;
  endCopy();
  const std::vector<std::string> sql = unitStatements();
  if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, "SAVEPOINT");
  for (const std::string& q : sql) {
    ++statements_;
    const int sent = PQsendQueryParams(c_, q.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    ahead_.push_back({"SAVEPOINT", std::nullopt, true, "", true});
    if (sent != 1) {
      joined();
      settle();
      return true;
    }
  }
  joined();
  return true;
}

void PgConnection::sendAhead(const PgStatement& st, const std::string& what, std::optional<LockRelease> release,
                             bool prepareAhead, bool oneRowAlways) {
  sendLockFirst();
  flushRowsFor(st.sql, st.params);
  buildIndexesFor(st.sql);
  forgetPresenceFor(st.sql);
  endCopy();
  // (a nested unit this connection has not entered yet: its savepoints go
  // ahead of the statement, so that the statement is the unit's without a
  // round trip of its own)
  if (unitLevel_ > 0 && unitLevel_ < tUnit.depth && !tUnit.spoiled && !tUnit.snapshot &&
      (prepared_.count(st.sql) || prepareAhead))
    joinAhead();
  // (a statement not prepared yet: its preparation goes ahead of it in the
  // same pipeline, no round trip of its own)
  if (prepareAhead && !prepared_.count(st.sql) && unitLevel_ > 0 && unitLevel_ == tUnit.depth && !tUnit.spoiled &&
      ahead_.size() < 499) {
    if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
    const std::string name = "qx" + std::to_string(++preparedNames_);
    const int sent = PQsendPrepare(c_, name.c_str(), st.sql.c_str(), static_cast<int>(st.params.size()), nullptr);
    prepared_.emplace(st.sql, name);
    ahead_.push_back({what, std::nullopt, true, st.sql});
    if (sent != 1) settle();
  }
  if (!sendsAhead(st.sql)) {
    PgResult r = run(st.sql, st.params, what);
    if (r.rows() != 1) {
      if (tUnit.depth && !tUnit.spoiled) {
        tUnit.spoiled = spoilLevel();
        tUnit.reason = what + ": refused";
      }
      fail(ErrorKind::Write, what + ": refused", what);
    }
    return;
  }
  if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
  ParamArrays a(st.params);
  killTrialStatement(st.sql);
  ++statements_;
  const int sent = PQsendQueryPrepared(c_, prepared_.at(st.sql).c_str(), static_cast<int>(st.params.size()),
                                       a.values.data(), a.lengths.data(), a.formats.data(), 0);
  ahead_.push_back({what, std::move(release), oneRowAlways || st.sql.find(kRefusedMarker) != std::string::npos});
  if (sent != 1) settle();
}

void PgConnection::settle() {
  endCopy();
  if (ahead_.empty()) return;
  // (a copy: the trip may send rows or indexes ahead first, which moves
  // the list the name stands in)
  const std::string what = ahead_.back().what;
  runAll({}, what);
}

bool PgConnection::commitsWithAhead() const {
  return !ahead_.empty() && std::all_of(ahead_.begin(), ahead_.end(), [](const Ahead& a) { return a.failsWhenRefused; });
}

// The statements sent ahead, then the COMMIT, then the synchronisation:
// one round trip.  After a failure the server skips the rest of the
// pipeline, the COMMIT with it (its result: aborted).
bool PgConnection::commitWithAhead(std::string& reason) {
  // (statements sent ahead leave no COPY open: see copyRows)
  const std::vector<Ahead> list = std::move(ahead_);
  ahead_.clear();
  killTrialStatement("COMMIT");
  bool sent = PQsendQueryParams(c_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  sent = sent && PQpipelineSync(c_) == 1;
  ++roundTrips_;
  ++statements_;
  bool committed = false;
  std::string failed;
  const std::size_t queries = list.size() + 1;
  const auto start = awaitAnswer();
  bool first = true;
  bool done = !sent;
  for (std::size_t q = 0; q <= queries && !done; ++q) {
    while (PGresult* r = nextInPipeline(done, first, start)) {
      const ExecStatusType st = PQresultStatus(r);
      const bool oneRow = q < list.size() && (!list[q].prepares.empty() || list[q].command) ? st == PGRES_COMMAND_OK
                          : q < list.size() && list[q].read                             ? st == PGRES_TUPLES_OK
                                                                        : st == PGRES_TUPLES_OK && PQntuples(r) == 1;
      if (q < list.size() && !list[q].prepares.empty() && !oneRow) prepared_.erase(list[q].prepares);
      if (q < list.size()) {
        if (list[q].release && !oneRow) unreleased_.push_back(*list[q].release);
        if (!oneRow && st != PGRES_PIPELINE_ABORTED && failed.empty()) {
          const std::string m = serverMessage(c_, r);
          failed = list[q].what + (m.find(kRefusedMarker) != std::string::npos || st == PGRES_TUPLES_OK
                                       ? std::string(": refused by the server")
                                       : ": " + m);
        }
      } else if (q == list.size()) {
        committed = st == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
        if (!committed && failed.empty() && st != PGRES_PIPELINE_ABORTED)
          failed = "COMMIT: " + serverMessage(c_, r);
      }
      PQclear(r);
    }
  }
  PQexitPipelineMode(c_);
  if (committed) return true;
  reason = !failed.empty() ? failed : "COMMIT: " + serverMessage(c_, nullptr);
  PQclear(PQexec(c_, "ROLLBACK"));
  releaseUnreleased();
  return false;
}

// A statement sent ahead (see PgConnection::sendAhead) that must give one
// row, made to fail when it gives none: its last part (`last`, after the
// common table expressions `with`, "" for none) becomes the expression
// qx_r, and the row read with it raises a server error when qx_r is
// empty: a text cast to a number (set_config, being volatile, is computed
// only when that branch is taken, never ahead), so that a refusal aborts
// the transaction and a COMMIT sent after it in the same pipeline cannot
// commit it.  The message holds kRefusedMarker (pg.h).  The row gives the
// columns of qx_r and a last one of its own.
std::string failingWhenRefused(const std::string& with, const std::string& last) {
  return (with.empty() ? std::string("WITH ") : with + ", ") + "qx_r AS (" + last +
         ") SELECT qx_r.*, qx_c.ok FROM (SELECT CASE WHEN EXISTS (SELECT 1 FROM qx_r) THEN 0 ELSE "
         "set_config('qx.refused', '" + std::string(kRefusedMarker) + "', true)::integer END AS ok) qx_c "
         "LEFT JOIN qx_r ON true";
}

void PgConnection::QueuedRows::add(std::uint32_t recno, std::vector<PgParam> values, int lock) {
  for (const PgParam& v : values) bytes += v.value ? v.value->size() + 3 : 5;
  insertAt[recno] = inserts.size();
  inserts.push_back({recno, std::move(values), lock});
  newCount = recno;
}

void PgConnection::QueuedRows::write(std::uint32_t recno, std::vector<PgParam> values, std::vector<bool> changed) {
  for (const PgParam& v : values) bytes += v.value ? v.value->size() + 3 : 5;
  if (auto it = insertAt.find(recno); it != insertAt.end()) {
    inserts[it->second].values = std::move(values);
  } else if (auto u = updateAt.find(recno); u != updateAt.end()) {
    Row& r = updates[u->second];
    r.values = std::move(values);
    if (r.changed.empty() || changed.size() != r.changed.size()) r.changed.clear();
    else
      for (std::size_t i = 0; i < changed.size(); ++i) r.changed[i] = r.changed[i] || changed[i];
  } else {
    updateAt[recno] = updates.size();
    updates.push_back({recno, std::move(values), 0, std::move(changed)});
  }
}

PgConnection::QueuedRows& PgConnection::queuedRows(const std::string& table, const std::function<QueuedRows()>& make) {
  sendLockFirst();  // (rows queued after a queued lock go to the server after it)
  for (QueuedRows& q : queues_)
    if (q.table == table) return q;
  queues_.push_back(make());
  return queues_.back();
}

PgConnection::QueuedRows* PgConnection::queued(const std::string& table) {
  for (QueuedRows& q : queues_)
    if (q.table == table) return &q;
  return nullptr;
}

namespace {

// Does the statement name the catalogue that keeps the table (its name as
// statements write it, "schema"."name"): its schema's, or one it does not
// name the schema of?  (A table of the same name in another schema, the
// next period's totals, say, is kept by another catalogue.)
bool namesCatalogueOf(const std::string& sql, const std::string& table) {
  const std::size_t dot = table.rfind("\".\"");
  const std::string ours = dot == std::string::npos ? std::string() : table.substr(0, dot) + "\".\"qx_tables";
  for (std::size_t at = sql.find("qx_tables"); at != std::string::npos; at = sql.find("qx_tables", at + 9)) {
    if (ours.empty() || at < 3 || sql.compare(at - 3, 3, "\".\"") != 0) return true;
    const std::size_t end = at + 9;
    if (end >= ours.size() && sql.compare(end - ours.size(), ours.size(), ours) == 0) return true;
  }
  return false;
}

}  // namespace

void PgConnection::flushRowsFor(const std::string& sql, const std::vector<PgParam>& params) {
  if (queues_.empty()) return;
  const bool catalogue = sql.find("qx_tables") != std::string::npos;
  std::vector<std::string> tables;
  for (const QueuedRows& q : queues_) {
    const bool named = sql.find(q.table) != std::string::npos ||
                       (catalogue && std::any_of(params.begin(), params.end(),
                                                 [&](const PgParam& p) { return p.value && *p.value == q.name; }) &&
                        namesCatalogueOf(sql, q.table));
    if (named) tables.push_back(q.table);
  }
  for (const std::string& t : tables) flushRows(t);
}

void PgConnection::flushRows() {
  while (!queues_.empty()) flushRows(queues_.front().table);
}

void PgConnection::dropQueuedRows() {
  for (const QueuedRows& q : queues_)
    if (!q.releases.empty() || q.sharedReleases) unreleased_.push_back({q.lockKey, q.releases, q.sharedReleases > 0});
  queues_.clear();
}

namespace {

// A statement's text with every "$<from>" marker numbered as parameter n.
std::string numbered(std::string t, const std::string& marker, std::size_t n) {
  for (std::size_t p = 0; (p = t.find(marker, p)) != std::string::npos;) t.replace(p, marker.size(), "$" + std::to_string(n));
  return t;
}

// The rows' columns as arrays in the server's binary form: the record
// numbers (integer[]), then each value (text[], the keys bytea[]: the
// values sent with their bytes as they are), so that the server reads
// each element by its length instead of parsing a quoted literal.  (An
// array: dimensions 1, whether it holds a NULL, the element type, the
// length and lower bound 1, then each element's length, -1 for NULL, and
// bytes; numbers in network order.)
// columns: the values sent (indexes into a row's values), every one when
// null.
void columnArrays(const std::vector<const PgConnection::QueuedRows::Row*>& rows, std::vector<PgParam>& params,
                  const std::vector<std::size_t>* columnsSent = nullptr) {
  constexpr std::uint32_t kInt4 = 23, kText = 25, kBytea = 17;
  std::vector<std::size_t> every;
  if (!columnsSent) {
    every.resize(rows.front()->values.size());
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
    columnsSent = &every;
  }
  const std::size_t columns = columnsSent->size() + 1;
  std::vector<std::string> a(columns);
  std::vector<bool> nulls(columns, false);
  auto put = [](std::string& s, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    s.append(b, 4);
  };
  for (std::size_t c = 0; c < columns; ++c) {
    std::uint32_t type = kInt4;
    if (c > 0) {
      type = kText;
      const std::size_t v = (*columnsSent)[c - 1];
      for (const auto* r : rows)
        if (v < r->values.size() && r->values[v].value) {
          type = r->values[v].binary ? kBytea : kText;
          break;
        }
    }
    std::string& s = a[c];
    s.reserve(20 + rows.size() * (c == 0 ? 8 : 16));
    put(s, 1);
    put(s, 0);  // (whether it holds a NULL: set below)
    put(s, type);
    put(s, static_cast<std::uint32_t>(rows.size()));
    put(s, 1);
  }
  for (const auto* r : rows) {
    put(a[0], 4);
    put(a[0], r->recno);
    for (std::size_t i = 0; i + 1 < columns; ++i) {
      std::string& s = a[i + 1];
      const std::size_t v = (*columnsSent)[i];
      if (v >= r->values.size() || !r->values[v].value) {
        put(s, 0xffffffffu);
        nulls[i + 1] = true;
        continue;
      }
      put(s, static_cast<std::uint32_t>(r->values[v].value->size()));
      s += *r->values[v].value;
    }
  }
  for (std::size_t c = 0; c < columns; ++c) {
    if (nulls[c]) a[c][7] = 1;
    params.push_back({std::move(a[c]), true});
  }
}

std::string recordList(const std::vector<std::uint32_t>& records) {
  std::string l = "{";
  for (std::uint32_t r : records) l += (l.size() > 1 ? "," : "") + std::to_string(r);
  return l + "}";
}

}  // namespace

// One statement for the block: the record locks of its appends taken (a
// CTE of its own, computed first; an append whose area has given its
// lock up only checks that no other session holds it: the record is seen
// by nobody before the commit, so it needs no lock of the transaction,
// which would take a place in the server's lock table for every record
// of a long run), the appended rows inserted, the
// written ones updated (a write of a record appended in the block is in
// its inserted row), the count moved (or the change stamp set), and the
// session's locks the areas gave up handed over to the transaction.  It
// gives its row only when every lock was had and every row went in and
// was written (failingWhenRefused): a refusal aborts the transaction.  It
// is sent ahead (its answer taken with the next round trip), so a block
// costs no trip of its own.  (The inserted rows cannot be written by the
// same statement's UPDATE: each record is in one of the two.)
void PgConnection::flushRows(const std::string& table, bool withCount) {
  auto it = std::find_if(queues_.begin(), queues_.end(), [&](const QueuedRows& q) { return q.table == table; });
  if (it == queues_.end() || (!withCount && it->inserts.empty() && it->updates.empty())) return;
  // (taken out first: the statement below names the table itself; a
  // block sent alone leaves the count to move, queued again after it)
  QueuedRows q = std::move(*it);
  queues_.erase(it);
  std::optional<QueuedRows> rest;
  if (!withCount && q.newCount) {
    rest.emplace();
    rest->table = q.table;
    rest->insert = q.insert;
    rest->columns = q.columns;
    rest->copies = q.copies;
    rest->setColumns = q.setColumns;
    rest->setCasts = q.setCasts;
    rest->setArrays = q.setArrays;
    rest->count = q.count;
    rest->stamp = q.stamp;
    rest->name = q.name;
    rest->what = q.what;
    rest->lockKey = q.lockKey;
    rest->newCount = q.newCount;
    q.newCount.reset();
  }
  struct Requeue {
    std::vector<QueuedRows>& queues;
    std::optional<QueuedRows>& rest;
    ~Requeue() {
      if (rest) queues.push_back(std::move(*rest));
    }
  } requeue{queues_, rest};
  if (q.empty()) return;
  // A table made in the unit is nobody else's before the commit: the
  // block's appended rows (none with a lock to take) go by COPY, which the
  // server takes in well under half the time of an INSERT from arrays;
  // what else the block holds (writes, the count) goes below.
  if (!q.inserts.empty() && !q.sharedTakes && !q.columns.empty() && madeInUnit(q.table) &&
      std::none_of(q.inserts.begin(), q.inserts.end(), [](const QueuedRows::Row& r) { return r.lock != 0; })) {
    copyRows(q);
    q.inserts.clear();
    q.insertAt.clear();
    if (q.empty()) return;
  }
  std::vector<PgParam> params;
  auto param = [&](std::string v) {
    params.push_back({std::move(v)});
    return "$" + std::to_string(params.size());
  };
  std::string with, checks;
  auto cte = [&](const std::string& name, const std::string& body) {
    with += (with.empty() ? "WITH " : ", ") + name + " AS " + body;
  };
  auto check = [&](const std::string& c) { checks += (checks.empty() ? "" : " AND ") + c; };
  // (the inserted rows' arrays are $1..$n, as the table's text numbers them)
  if (!q.inserts.empty()) {
    std::vector<const QueuedRows::Row*> rows;
    rows.reserve(q.inserts.size());
    for (const auto& r : q.inserts) rows.push_back(&r);
    columnArrays(rows, params);
  }
  std::vector<std::uint32_t> locked, sessionLocks;
  std::string modes = "{";
  for (const auto& r : q.inserts)
    if (r.lock) {
      locked.push_back(r.recno);
      modes += (modes.size() > 1 ? "," : "") + std::to_string(r.lock);
      if (r.lock == 1) sessionLocks.push_back(r.recno);
    }
  const bool locking = !locked.empty() || q.sharedTakes > 0;
  std::string key;
  if (locking || !q.releases.empty() || q.sharedReleases) key = param(q.lockKey) + "::integer";
  if (locking) {
    cte("l", "MATERIALIZED (SELECT (SELECT coalesce(bool_and(CASE WHEN x.m = 1 THEN pg_try_advisory_lock(" + key +
                 ", x.r) ELSE (pg_try_advisory_lock(" + key + ", x.r) AND pg_advisory_unlock(" + key +
                 ", x.r)) END), true) FROM unnest(" +
                 param(recordList(locked)) + "::integer[], " + param(modes + "}") +
                 "::integer[]) AS x(r, m)) AND (SELECT coalesce(bool_and(pg_try_advisory_lock_shared(" + key +
                 ", 0)), true) FROM generate_series(1, " + param(std::to_string(q.sharedTakes)) +
                 "::integer)) AS ok)");
    check("(SELECT ok FROM l)");
  }
  if (!q.inserts.empty()) {
    cte("i", "(" + q.insert + (locking ? " WHERE (SELECT ok FROM l)" : "") + " RETURNING 1)");
    check("(SELECT count(*) FROM i) = " + std::to_string(q.inserts.size()));
  }
  // The written records that change something, and the columns any of
  // them changes: the UPDATE sets those alone (the others' values are
  // those the server holds).
  std::vector<const QueuedRows::Row*> written;
  std::vector<std::size_t> columnsSet;
  if (!q.updates.empty()) {
    std::vector<bool> any(q.setColumns.size(), false);
    for (const auto& r : q.updates) {
      const bool all = r.changed.size() != any.size();
      bool changes = false;
      for (std::size_t i = 0; i < any.size(); ++i)
        if (all || r.changed[i]) any[i] = changes = true;
      if (changes) written.push_back(&r);
    }
    for (std::size_t i = 0; i < any.size(); ++i)
      if (any[i]) columnsSet.push_back(i);
  }
  if (!written.empty()) {
    // (the records also named as a set, so the server finds them by the
    // record number's index instead of reading the whole table to join
    // them: it cannot tell how few of its rows the block holds)
    const std::string numbers = "$" + std::to_string(params.size() + 1) + "::integer[]";
    std::string set, arrays = numbers, names = "c0";
    for (std::size_t k = 0; k < columnsSet.size(); ++k) {
      const std::size_t i = columnsSet[k];
      const std::string c = "c" + std::to_string(k + 1);
      set += (k ? ", " : "") + q.setColumns[i] + " = v." + c + q.setCasts[i];
      arrays += ", $" + std::to_string(params.size() + 2 + k) + q.setArrays[i];
      names += ", " + c;
    }
    columnArrays(written, params, &columnsSet);
    cte("u", "(UPDATE " + q.table + " AS t SET " + set + " FROM unnest(" + arrays + ") AS v(" + names +
                 ") WHERE t.qx_recno = v.c0 AND t.qx_recno = ANY(" + numbers + ") RETURNING 1)");
    check("(SELECT count(*) FROM u) = " + std::to_string(written.size()));
  }
  if (q.newCount) {
    const std::string count = numbered(numbered(q.count, "$COUNT", params.size() + 1), "$NAME", params.size() + 2);
    params.push_back({std::to_string(*q.newCount)});
    params.push_back({q.name});
    cte("c", "(" + count + " RETURNING 1)");
    check("(SELECT count(*) FROM c) = 1");
  } else if (!q.updates.empty() && !q.stamp.empty()) {
    const std::string stamp = numbered(q.stamp, "$NAME", params.size() + 1);
    params.push_back({q.name});
    cte("s", "(" + stamp + ")");
  }
  // (the transaction's hold first, then the session's given up)
  if (!q.releases.empty())
    check("(SELECT count(CASE WHEN pg_try_advisory_xact_lock(" + key + ", r) THEN pg_advisory_unlock(" + key +
          ", r) END) FROM unnest(" + param(recordList(q.releases)) + "::integer[]) AS r) >= 0");
  if (q.sharedReleases)
    check("(SELECT count(CASE WHEN pg_try_advisory_xact_lock_shared(" + key + ", 0) THEN pg_advisory_unlock_shared(" +
          key + ", 0) END) FROM generate_series(1, " + param(std::to_string(q.sharedReleases)) + "::integer)) >= 0");
  // (writes that change nothing and give up no lock: nothing to send)
  if (with.empty() && checks.empty()) return;
  const std::string what = q.inserts.empty() ? "WRITE " + q.name : q.what;
  const PgStatement st{failingWhenRefused(with, "SELECT 1 WHERE " + (checks.empty() ? std::string("true") : checks)),
                       std::move(params)};
  // (should it not go through, the locks it was to take and to give up
  // are given up after the rollback)
  LockRelease release{q.lockKey, q.releases, q.sharedReleases > 0 || q.sharedTakes > 0};
  release.records.insert(release.records.end(), sessionLocks.begin(), sessionLocks.end());
  const bool releases = !release.records.empty() || release.shared;
  try {
    sendAhead(st, what, releases ? std::optional<LockRelease>(release) : std::nullopt, true);
  } catch (...) {
    if (releases) unreleased_.push_back(release);
    if (tUnit.depth && !tUnit.spoiled) {
      tUnit.spoiled = spoilLevel();
      tUnit.reason = what + ": refused by the server";
    }
    throw;
  }
}

void PgConnection::copyText(std::string& out, std::string_view v) {
  for (char ch : v) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
}

PgConnection::Copy::Copy(PgConnection& c, const std::string& sql, const std::string& what) : c_(c), what_(what) {
  c_.sendLockFirst();
  c_.buildIndexesFor(sql);
  c_.forgetPresenceFor(sql);
  c_.settle();  // (statements sent ahead are answered first)
  std::string text;
  std::size_t begun = 0;
  if (tUnit.depth > 0)
    for (const std::string& q : c_.unitStatements()) text += q + "; ", ++begun;
  text += sql;
  killTrialStatement(sql);
  ++c_.roundTrips_;
  c_.statements_ += 1 + begun;
  PGresult* r = PQsendQuery(c_.c_, text.c_str()) == 1 ? c_.answer() : nullptr;
  if (begun) c_.joined();
  if (!r || PQresultStatus(r) != PGRES_COPY_IN) failed(r);
  PQclear(r);
}

void PgConnection::Copy::failed(PGresult* r) {
  // (a copy still going is ended, so that the connection takes statements again)
  if (PQresultStatus(r) == PGRES_COPY_IN) {
    PQclear(r);
    PQputCopyEnd(c_.c_, "given up");
    r = c_.answer();
  }
  c_.failWith(r, what_);
}

void PgConnection::Copy::send(const std::string& data) {
  if (data.empty()) return;
  if (PQputCopyData(c_.c_, data.data(), static_cast<int>(data.size())) != 1) failed(nullptr);
}

void PgConnection::Copy::end(std::optional<std::size_t> rows) {
  if (PQputCopyEnd(c_.c_, nullptr) != 1) failed(nullptr);
  ++c_.roundTrips_;
  PGresult* r = c_.answer();
  if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) failed(r);
  const bool all = !rows || std::strtoull(PQcmdTuples(r), nullptr, 10) == *rows;
  PQclear(r);
  if (!all) {
    if (c_.unitLevel_ > 0 && tUnit.depth > 0 && !tUnit.spoiled) {
      tUnit.spoiled = spoilLevel();
      tUnit.reason = what_ + ": refused by the server";
    }
    fail(ErrorKind::Write, what_ + ": refused by the server", what_);
  }
}

// (the row's values as valueParams gives them: texts, the keys' bytes as
// bytea's hex form; made before the COPY begins, so the server does not
// wait for them)
void PgConnection::copyRows(const QueuedRows& q) {
  static const char* hex = "0123456789abcdef";
  std::string data;
  data.reserve(q.bytes + q.inserts.size() * 24);
  char number[16];
  for (const QueuedRows::Row& r : q.inserts) {
    const auto [end, ec] = std::to_chars(number, number + sizeof number, r.recno);
    data.append(number, end);
    for (const PgParam& v : r.values) {
      data += '\t';
      if (!v.value) {
        data += "\\N";
      } else if (v.binary) {
        data += "\\\\x";
        for (unsigned char ch : *v.value) data += hex[ch >> 4], data += hex[ch & 15];
      } else {
        copyText(data, *v.value);
      }
    }
    data += '\n';
  }
  // (a COPY of the table left open at this unit level takes the block too)
  if (openCopy_ && (openCopyTable_ != q.table || openCopyLevel_ != tUnit.depth || unitLevel_ != tUnit.depth))
    endCopy();
  if (!openCopy_) {
    auto copy = std::make_unique<Copy>(*this, "COPY " + q.table + " (" + q.columns + ") FROM STDIN", q.what);
    openCopy_ = std::move(copy);
    openCopyTable_ = q.table;
    openCopyRows_ = 0;
    openCopyLevel_ = tUnit.depth;
  }
  try {
    openCopy_->send(data);
  } catch (...) {
    openCopy_.reset();  // (ended by the failure)
    openCopyTable_.clear();
    throw;
  }
  openCopyRows_ += q.inserts.size();
  // (what libpq still holds of the block goes now, so the server has it all)
  if (PQflush(c_) != 0) {
    openCopy_.reset();
    openCopyTable_.clear();
    failWith(nullptr, q.what);
  }
}

void PgConnection::endCopy() {
  if (!openCopy_) return;
  const std::unique_ptr<Copy> copy = std::move(openCopy_);
  const std::size_t rows = openCopyRows_;
  openCopyTable_.clear();
  openCopyRows_ = 0;
  copy->end(rows);
}

void PgConnection::abandonCopy() noexcept {
  if (!openCopy_) return;
  openCopy_.reset();
  openCopyTable_.clear();
  openCopyRows_ = 0;
  if (PQputCopyEnd(c_, "given up") == 1)
    while (PGresult* r = PQgetResult(c_)) PQclear(r);
}

void PgConnection::dropAhead() {
  abandonCopy();
  dropQueuedRows();
  if (ahead_.empty()) return;
  const std::vector<Ahead> list = std::move(ahead_);
  ahead_.clear();
  // (a preparation that may not have been made is made again when needed)
  for (const Ahead& a : list)
    if (!a.prepares.empty()) prepared_.erase(a.prepares);
  if (PQpipelineSync(c_) == 1) {
    // (each statement's results, then a null; a statement giving up locks
    // that did not run as its sender knew it would leaves them held)
    std::size_t q = 0;
    bool ran = false;
    for (;;) {
      PGresult* r = PQgetResult(c_);
      if (!r) {
        if (PQstatus(c_) != CONNECTION_OK) break;
        if (q < list.size() && list[q].release && !ran) unreleased_.push_back(*list[q].release);
        ++q;
        ran = false;
        continue;
      }
      const ExecStatusType st = PQresultStatus(r);
      ran = ran || (st == PGRES_TUPLES_OK && PQntuples(r) == 1);
      PQclear(r);
      if (st == PGRES_PIPELINE_SYNC) break;
    }
  }
  PQexitPipelineMode(c_);
}

void PgConnection::releaseAtUnitEnd(LockRelease locks) { atUnitEnd_.push_back(std::move(locks)); }

bool PgConnection::handOver(const std::string& key, std::uint32_t r) {
  for (LockRelease& l : atUnitEnd_)
    if (l.key == key)
      if (auto it = std::find(l.records.begin(), l.records.end(), r); it != l.records.end()) {
        l.records.erase(it);
        return true;
      }
  return false;
}

bool PgConnection::handOverShared(const std::string& key) {
  for (LockRelease& l : atUnitEnd_)
    if (l.key == key && l.shared) {
      l.shared = false;
      return true;
    }
  return false;
}

void PgConnection::keepUseLock(const std::string& key, bool exclusive) { usesKept_.emplace_back(key, exclusive); }

bool PgConnection::takeUseLock(const std::string& key, bool exclusive) {
  for (auto it = usesKept_.begin(); it != usesKept_.end(); ++it)
    if (it->first == key && it->second == exclusive) {
      usesKept_.erase(it);
      return true;
    }
  return false;
}

// (each kept lock once: 0 a shared use lock, 1 an exclusive one with its
// table lock; a session holding a lock more than once keeps the others)
void PgConnection::releaseKeptUses() {
  abandonCopy();  // (a unit's end: its COPY was ended or is given up)
  const std::vector<LockRelease> list = std::move(unreleased_);
  unreleased_.clear();
  const auto kept = std::move(usesKept_);
  usesKept_.clear();
  giveUp(list, kept);
}

// (each lock once: a session holding one more than once keeps the others;
// a use lock 0 a shared one, 1 an exclusive one with its table lock)
void PgConnection::giveUp(const std::vector<LockRelease>& list, const std::vector<std::pair<std::string, bool>>& uses) {
  if (list.empty() && uses.empty()) return;
  if (PQstatus(c_) != CONNECTION_OK) return;  // (the session's locks went with it)
  std::string keys = "{", records = "{", shared = "{", useKeys = "{", modes = "{";
  bool any = false, anyShared = false;
  for (const LockRelease& l : list) {
    for (std::uint32_t r : l.records) {
      keys += (any ? "," : "") + l.key;
      records += (any ? "," : "") + std::to_string(r);
      any = true;
    }
    if (l.shared) {
      shared += (anyShared ? "," : "") + l.key;
      anyShared = true;
    }
  }
  for (std::size_t i = 0; i < uses.size(); ++i) {
    useKeys += (i ? "," : "") + uses[i].first;
    modes += i ? "," : "";
    modes += uses[i].second ? '1' : '0';
  }
  keys += "}";
  records += "}";
  shared += "}";
  useKeys += "}";
  modes += "}";
  const char* sql =
      "SELECT (SELECT count(pg_advisory_unlock(x.k, x.r)) FROM unnest($1::integer[], $2::integer[]) AS x(k, r)), "
      "(SELECT count(pg_advisory_unlock_shared(s, 0)) FROM unnest($3::integer[]) AS s), "
      "(SELECT sum(CASE WHEN x.m = 0 THEN pg_advisory_unlock_shared(x.k, -1)::integer "
      "ELSE pg_advisory_unlock(x.k, 0)::integer + pg_advisory_unlock(x.k, -1)::integer END) "
      "FROM unnest($4::integer[], $5::integer[]) AS x(k, m))";
  const char* values[] = {keys.c_str(), records.c_str(), shared.c_str(), useKeys.c_str(), modes.c_str()};
  ++roundTrips_;
  ++statements_;
  PQclear(PQexecParams(c_, sql, 5, nullptr, values, nullptr, nullptr, 0));
}

void PgConnection::beginCloses() { ++tUnit.closes; }

void PgConnection::endCloses() {
  if (tUnit.closes > 0 && --tUnit.closes > 0) return;
  const std::vector<PgConnection*> pending = std::move(tUnit.closing);
  tUnit.closing.clear();
  for (PgConnection* p : pending) {
    const auto uses = std::move(p->usesClosed_);
    p->usesClosed_.clear();
    try {
      p->settle();
    } catch (...) {
    }
    p->giveUp({}, uses);
  }
}

bool PgConnection::closing() { return tUnit.closes > 0; }

void PgConnection::releaseUseAtClosesEnd(const std::string& key, bool exclusive) {
  if (std::find(tUnit.closing.begin(), tUnit.closing.end(), this) == tUnit.closing.end()) tUnit.closing.push_back(this);
  usesClosed_.emplace_back(key, exclusive);
}

const PgConnection::CatalogueNote* PgConnection::catalogueNote(const std::string& catalogue) const {
  auto it = catalogues_.find(catalogue);
  return it == catalogues_.end() ? nullptr : &it->second;
}

void PgConnection::noteCatalogue(const std::string& catalogue, CatalogueNote note) {
  catalogues_[catalogue] = std::move(note);
}

void PgConnection::forgetCatalogue(const std::string& catalogue) { catalogues_.erase(catalogue); }

std::optional<bool> PgConnection::presence(const std::string& catalogue, const std::string& table) const {
  if (unitLevel_ == 0) return std::nullopt;
  auto it = presence_.find(catalogue + '\n' + table);
  if (it == presence_.end()) return std::nullopt;
  return it->second;
}

void PgConnection::notePresence(const std::string& catalogue, const std::string& table, bool there) {
  if (unitLevel_ > 0) presence_[catalogue + '\n' + table] = there;
}

// (a catalogue row is added only by a table's create, which names the
// row's columns "(tab, ...", removed by a DELETE and renamed by setting
// tab; a schema dropped takes its catalogue)
void PgConnection::forgetPresenceFor(const std::string& sql) {
  if (presence_.empty()) return;
  const bool catalogue = sql.find("qx_tables") != std::string::npos;
  if ((catalogue && (sql.find("(tab") != std::string::npos || sql.find("DELETE FROM") != std::string::npos ||
                     sql.find("SET tab") != std::string::npos || sql.find("TRUNCATE") != std::string::npos)) ||
      sql.find("DROP SCHEMA") != std::string::npos)
    presence_.clear();
}

void PgConnection::releaseUnreleased() {
  abandonCopy();  // (after a rollback)
  const std::vector<LockRelease> list = std::move(unreleased_);
  unreleased_.clear();
  giveUp(list, {});
}

// ---- reads on a side connection

SideReader::SideReader(ConnectSettings s)
    : settings_(std::move(s)), pid_(::getpid()), s_(std::make_unique<Shared>()), thread_([this] { work(); }) {}

SideReader::~SideReader() {
  // (in a forked child the thread is the parent's: it is not waited for,
  // and what it shares is left as it is)
  if (::getpid() != pid_) {
    thread_.detach();
    static_cast<void>(s_.release());
    return;
  }
  {
    std::lock_guard lk(s_->m);
    s_->stop = true;
  }
  s_->cv.notify_all();
  thread_.join();
}

std::future<PgResult> SideReader::read(PgStatement st, std::string what) {
  // (a forked child has no side thread: the read fails at once, and the
  // caller reads as before)
  if (::getpid() != pid_) {
    std::promise<PgResult> none;
    none.set_exception(std::make_exception_ptr(table::TableError(ErrorKind::Open, "no side connection here", what)));
    return none.get_future();
  }
  std::lock_guard lk(s_->m);
  s_->jobs.push_back({std::move(st), std::move(what), {}});
  std::future<PgResult> f = s_->jobs.back().result.get_future();
  s_->cv.notify_one();
  return f;
}

void SideReader::work() {
  std::unique_ptr<PgConnection> c;
  Shared& sh = *s_;
  for (;;) {
    Job job;
    {
      std::unique_lock lk(sh.m);
      sh.cv.wait(lk, [&sh] { return sh.stop || !sh.jobs.empty(); });
      if (sh.stop) return;  // (the reads not begun: their futures report a broken promise)
      job = std::move(sh.jobs.front());
      sh.jobs.pop_front();
    }
    try {
      if (c && PQstatus(c->raw()) != CONNECTION_OK) c.reset();
      if (!c) c = std::make_unique<PgConnection>(settings_);
      job.result.set_value(c->run(job.statement.sql, job.statement.params, job.what, true));
    } catch (...) {
      job.result.set_exception(std::current_exception());
    }
  }
}

// ---- indexes of the tables made in a unit

void PgConnection::putOffIndex(const std::string& table, std::string ddl) {
  if (unitLevel_ == 0 || tUnit.depth == 0) {
    exec(ddl, "INDEX " + table);
    return;
  }
  putOff_.push_back({table, std::move(ddl), unitLevel_});
}

bool PgConnection::madeInUnit(const std::string& table) const {
  return std::any_of(putOff_.begin(), putOff_.end(), [&](const PutOff& p) { return p.table == table && !p.dropped; });
}

bool PgConnection::madeEmpty(const std::string& table) {
  if (!madeInUnit(table) || std::find(filled_.begin(), filled_.end(), table) != filled_.end()) return false;
  const QueuedRows* q = queued(table);
  return !q || q->inserts.empty();
}

std::string PgConnection::literal(std::string_view text) const {
  char* q = PQescapeLiteral(c_, text.data(), text.size());
  if (!q) fail(ErrorKind::Argument, "a text the server's quoting refused", "literal");
  std::string out(q);
  PQfreemem(q);
  return out;
}

void PgConnection::sendBuild(PutOff& p) {
  const std::string what = "INDEX " + p.table;
  endCopy();
  if (ahead_.size() >= 500) settle();
  if (ahead_.empty() && PQenterPipelineMode(c_) != 1) failWith(nullptr, what);
  killTrialStatement(p.ddl);
  ++statements_;
  const int sent = PQsendQueryParams(c_, p.ddl.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  ahead_.push_back({what, std::nullopt, true, "", true});
  p.built = unitLevel_;
  if (sent != 1) settle();
}

void PgConnection::buildIndexes(const std::string& table) {
  if (unitLevel_ == 0 || tUnit.depth == 0 || tUnit.spoiled) return;
  for (PutOff& p : putOff_)
    if ((table.empty() || p.table == table) && !p.built && !p.dropped) sendBuild(p);
}

namespace {

// How a statement (or a text of several) names a table (its name as
// statements write it): as the table rows are inserted into (or copied
// in), as one dropped, and otherwise than that or as one locked, made or
// given a column (it reads the table, or changes it otherwise).
struct Naming {
  bool insert = false, drop = false, read = false;
};

bool before(const std::string& sql, std::size_t at, std::string_view what) {
  return at >= what.size() && sql.compare(at - what.size(), what.size(), what) == 0;
}

Naming namingOf(const std::string& sql, const std::string& table) {
  Naming n;
  for (std::size_t at = sql.find(table); at != std::string::npos; at = sql.find(table, at + table.size())) {
    const std::size_t after = at + table.size();
    if (before(sql, at, "INSERT INTO ") || before(sql, at, "COPY "))
      n.insert = true;
    else if (before(sql, at, "DROP TABLE IF EXISTS ") || before(sql, at, "DROP TABLE "))
      n.drop = true;
    else if (!before(sql, at, "LOCK TABLE ") && !before(sql, at, "CREATE TABLE ") &&
             !(before(sql, at, "ALTER TABLE ") &&
               (sql.compare(after, 12, " ADD COLUMN ") == 0 || sql.compare(after, 14, " ALTER COLUMN ") == 0)))
      n.read = true;
  }
  return n;
}

}  // namespace

// (a read of a made table nothing went into yet finds it empty with or
// without its indexes: they wait for its rows)
void PgConnection::buildIndexesFor(const std::string& sql) {
  if (putOff_.empty() || (tUnit.depth && tUnit.spoiled)) return;
  std::vector<std::string> tables;
  for (const PutOff& p : putOff_)
    if (!p.built && !p.dropped && std::find(tables.begin(), tables.end(), p.table) == tables.end())
      tables.push_back(p.table);
  for (const std::string& t : tables) {
    const Naming n = namingOf(sql, t);
    const bool filled = std::find(filled_.begin(), filled_.end(), t) != filled_.end();
    if (n.drop) {
      for (PutOff& p : putOff_)
        if (p.table == t && !p.built && !p.dropped) p.dropped = tUnit.depth;  // (the level the drop runs at)
      continue;
    }
    if (n.read && filled) buildIndexes(t);
    if (n.insert && !filled) filled_.push_back(t);
  }
}

// ---- units of work

namespace {

// The rows the connections of the thread's unit have queued are sent (see
// PgConnection::QueuedRows); false with the reason when that failed (the
// unit is spoiled then).
bool flushQueuedRows(std::string& reason, bool answered = false) {
  for (PgConnection* c : tUnit.joined) {
    if (!c->rowsQueued()) continue;
    try {
      c->flushRows();
      if (answered) c->settle();
    } catch (const std::exception& e) {
      reason = e.what();
      return false;
    }
  }
  return true;
}

}  // namespace

// (the rows queued so far are the outer unit's: they go before the nested
// unit's savepoint; should they fail, the outer unit is spoiled and this
// one with it)
Unit::Unit() {
  if (tUnit.depth > 0 && !tUnit.spoiled) {
    std::string reason;
    flushQueuedRows(reason, true);
  }
  level_ = ++tUnit.depth;
}

namespace {

// Takes back what the units from `level` on sent through every connection
// of the thread (the whole transaction for level 1, else back to the
// level's savepoint).  A connection that is gone has lost it already.
void rollBack(int level) {
  for (PgConnection* c : tUnit.joined) {
    if (c->unitLevelOf() < level) {
      // (rows queued in the units taken back, nothing sent in them yet:
      // see Unit(), what was queued before them has gone)
      if (c->rowsQueued()) {
        c->dropQueuedRows();
        // (the locks its areas gave up through the queue: given up now)
        try {
          c->settle();
        } catch (const std::exception&) {
        }
        c->releaseUnreleased();
        c->leftUnit(c->unitLevelOf(), false);
      }
      continue;
    }
    const std::string sql = level == 1 ? std::string("ROLLBACK")
                                       : "ROLLBACK TO SAVEPOINT " + savepoint(level) + "; RELEASE SAVEPOINT " + savepoint(level);
    // (what a nested unit committed unanswered sent is answered first: a
    // refusal of it spoils the outermost unit, which this rollback to a
    // savepoint would otherwise leave standing without it)
    if (level > 1 && tUnit.answerFloor && tUnit.answerFloor < level) {
      try {
        c->settle();
      } catch (const std::exception&) {
      }
    }
    c->dropAhead();
    PQclear(PQexec(c->raw(), sql.c_str()));
    c->releaseUnreleased();
    c->leftUnit(level - 1, false);
  }
  if (level == 1) tUnit.joined.clear();
  if (tUnit.spoiled >= level) {
    tUnit.spoiled = 0;
    tUnit.reason.clear();
  }
}

}  // namespace

// (a unit that has committed is over: statements after its commit, still
// inside its scope, are sent on their own again, or go to the outer unit)
Unit::~Unit() {
  if (done_) return;
  rollBack(level_);
  tUnit.depth = level_ - 1;
  if (level_ == 1) tUnit.answerFloor = 0;
}

bool Unit::active() { return tUnit.depth > 0; }

bool Unit::spoiled() { return tUnit.depth > 0 && tUnit.spoiled > 0; }

Snapshot::Snapshot() {
  if (tUnit.depth > 0) return;
  tUnit.snapshot = true;
  unit_ = new Unit;
}

Snapshot::~Snapshot() {
  if (!unit_) return;
  delete unit_;  // (rolled back: a read-only transaction ends so)
  tUnit.snapshot = false;
}

bool Snapshot::active() { return tUnit.depth > 0 && tUnit.snapshot; }

bool Unit::commitUnanswered(std::string& reason) {
  unanswered_ = true;
  return commit(reason);
}

bool Unit::commit(std::string& reason) {
  if (done_) return true;
  done_ = true;
  struct Over {
    int level;
    ~Over() {
      tUnit.depth = level - 1;
      if (level == 1) tUnit.answerFloor = 0;
    }
  } over{level_};
  if (!tUnit.spoiled) flushQueuedRows(reason);
  // (the outermost: the indexes put off are built before the commit, sent
  // ahead of it)
  if (level_ == 1 && !tUnit.spoiled)
    for (PgConnection* c : tUnit.joined) {
      try {
        c->buildIndexes();
      } catch (const std::exception& e) {
        if (!tUnit.spoiled) {
          tUnit.spoiled = level_;
          tUnit.reason = e.what();
        }
        break;
      }
    }
  if (tUnit.spoiled) {
    reason = tUnit.reason;
    rollBack(level_);
    return false;
  }
  if (level_ > 1) {
    // the savepoint goes (a savepoint just below the outermost unit may
    // stay, see keepSavepoint); its statements stay for the outer unit
    for (PgConnection* c : tUnit.joined) {
      if (c->unitLevelOf() < level_) continue;
      try {
        // (what was queued or sent ahead in it is answered first, as the
        // release's trip would answer it)
        if (level_ == 2 && !c->rowsQueued() && c->keepSavepoint()) {
          if (unanswered_) tUnit.answerFloor = 1;
          else c->settle();
          c->leftUnit(level_ - 1, true);
          continue;
        }
        // (unanswered: the release sent ahead, with what was sent in it)
        if (unanswered_ && !c->rowsQueued() && c->commandAhead("RELEASE SAVEPOINT " + savepoint(level_), "COMMIT")) {
          tUnit.answerFloor = 1;
          c->leftUnit(level_ - 1, true);
          continue;
        }
        // (with what was sent ahead in it, in one round trip)
        c->runAll({{"RELEASE SAVEPOINT " + savepoint(level_), {}}}, "COMMIT");
      } catch (const std::exception& e) {
        reason = e.what();
        rollBack(level_);
        return false;
      }
      c->leftUnit(level_ - 1, true);
    }
    return true;
  }
  // The outermost: each connection's transaction committed in turn (a
  // transaction that was aborted answers COMMIT with ROLLBACK).
  std::vector<PgConnection*> joined = std::move(tUnit.joined);
  tUnit.joined.clear();
  // (one connection, its statements sent ahead failing when refused: they
  // go with its COMMIT, one round trip)
  if (joined.size() == 1 && joined.front()->commitsWithAhead()) {
    const bool committed = joined.front()->commitWithAhead(reason);
    joined.front()->leftUnit(0, committed);
    if (tUnit.spoiled >= level_) tUnit.spoiled = 0;
    return committed;
  }
  bool ok = true;
  // (what was sent ahead is answered first, on every connection before any
  // commits: a failure there is the unit's)
  for (PgConnection* c : joined) {
    if (!ok) break;
    try {
      c->settle();
    } catch (const std::exception& e) {
      reason = e.what();
      ok = false;
    }
  }
  for (PgConnection* c : joined) {
    if (!ok) {
      c->dropAhead();
      PQclear(PQexec(c->raw(), "ROLLBACK"));
      c->releaseUnreleased();
      c->leftUnit(0, false);
      continue;
    }
    killTrialStatement("COMMIT");
    c->countTrip();
    PGresult* r = PQexec(c->raw(), "COMMIT");
    const bool committed = r && PQresultStatus(r) == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
    if (!committed) {
      reason = "COMMIT: " + serverMessage(c->raw(), r);
      if (r && PQresultStatus(r) == PGRES_COMMAND_OK) reason = "COMMIT: the server rolled the unit back";
      ok = false;
    }
    if (r) PQclear(r);
    c->leftUnit(0, committed);
  }
  if (tUnit.spoiled >= level_) tUnit.spoiled = 0;
  return ok;
}

std::string PgConnection::identifier(std::string_view name) const {
  std::string q = "\"";
  for (char ch : name) {
    if (ch == '"') q += '"';
    q += ch;
  }
  q += '"';
  return q;
}

}  // namespace qx::server
