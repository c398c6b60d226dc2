// The ODBC engine and session over the unixODBC driver manager.
#include "connect/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <mutex>

#include "platform/lang/classes.h"

namespace qx::connect {

namespace {

// Keeps one ODBC environment for the process and runs SQL statements over connections allocated
// from it. A session's constructor has odbcEngine() create the environment if there is none, then
// connects with the text that driverPart() rewrote. dbc_ is set only once the connect has
// succeeded, so a non-null dbc_ means connected; otherwise error_ tells why. execute() uses a
// statement handle of its own for each call. The mutex guards the environment and its counter, not
// a session's own handle or error text.
struct Engine {
  std::mutex m;
  SQLHENV env = SQL_NULL_HENV;
  int loads = 0;
};

Engine& engine() {
  static Engine* e = new Engine;  // lives as long as the process: sessions may end after static teardown
  return *e;
}

// The driver's diagnostic records of a handle, joined.
std::string diagnose(SQLSMALLINT type, SQLHANDLE h) {
  std::string out;
  // ODBC numbers these records from 1; the loop ends at the first one it cannot get, or after
  // five. A message too long for the buffer still counts as a success and is kept cut off.
  for (SQLSMALLINT i = 1; i <= 5; ++i) {
    SQLCHAR state[6] = {0};
    SQLCHAR text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, text, sizeof text, &len))) break;
    if (!out.empty()) out += "; ";
    out += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
  }
  return out;
}

// The driver's part of a connection text: the engine's selector DBE=
// taken off, and the login written with ODBC's own keywords UID and PWD
// (USER= and PASSWORD= are not known to every driver; the PostgreSQL
// driver would log in as the system's user instead).  Values in braces
// may hold semicolons.
std::string driverPart(std::string_view c) {
  std::vector<std::string> teile;
  std::string teil;
  int klammer = 0;
  for (char ch : c) {
    if (ch == '{') ++klammer;
    if (ch == '}' && klammer > 0) --klammer;
    // A semicolon ends a piece only outside braces: "DBE=ODBCDBE;user=a;DSN={b;c}" gives three
    // pieces and comes out as "UID=a;DSN={b;c}".
    if (ch == ';' && klammer == 0) {
      teile.push_back(teil);
      teil.clear();
    } else {
      teil += ch;
    }
  }
  teile.push_back(teil);
  std::string out;
  for (std::string& t : teile) {
    const std::size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? t : t.substr(0, eq);
    // Only the copied key is upper-cased, so keywords match in any case while values keep their
    // spelling.
    for (char& ch : key) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    if (key == "DBE" || t.empty()) continue;
    if (key == "USER") t = "UID" + t.substr(eq);
    else if (key == "PASSWORD") t = "PWD" + t.substr(eq);
    if (!out.empty()) out += ';';
    out += t;
  }
  for (std::string& t : teile)
    for (char& ch : t) ch = '\0';
  return out;
}

class SessionHolder : public lang::Object {
 public:
  std::shared_ptr<OdbcSession> session;
};

}  // namespace

bool odbcEngine() {
  Engine& e = engine();
  std::lock_guard lk(e.m);
  // An environment that already stands is not counted again. After a failed attempt env is still
  // null, so the next call tries anew.
  if (e.env != SQL_NULL_HENV) return true;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
  // The version must be declared before a connection handle can be allocated from the environment,
  // so env is published only after this step.
  if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return false;
  }
  e.env = env;
  ++e.loads;
  return true;
}

bool odbcEngineLoaded() {
  Engine& e = engine();
  std::lock_guard lk(e.m);
  return e.env != SQL_NULL_HENV;
}

int engineLoads() {
  Engine& e = engine();
  std::lock_guard lk(e.m);
  return e.loads;
}

OdbcSession::OdbcSession(std::string_view connection) {
  if (!odbcEngine()) {
    error_ = "ODBC engine not loaded";
    return;
  }
  SQLHDBC dbc = SQL_NULL_HDBC;
  {
    Engine& e = engine();
    // The lock covers just the allocation; the connect below may wait for seconds and would
    // otherwise hold up other sessions.
    std::lock_guard lk(e.m);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, e.env, &dbc))) {
      error_ = "no connection handle";
      return;
    }
  }
  // The login timeout, in seconds, takes effect only if set before connecting.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  std::string text = driverPart(connection);
  SQLSMALLINT outLen = 0;
  const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                        static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLen,
                                        SQL_DRIVER_NOPROMPT);
  // The text held the password: wiped before the memory goes back.
  for (char& c : text) c = '\0';
  if (!SQL_SUCCEEDED(rc)) {
    // Read before the handle is freed, as its diagnostic records go with it.
    error_ = diagnose(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return;
  }
  dbc_ = dbc;
}

OdbcSession::~OdbcSession() { disconnect(); }

void OdbcSession::disconnect() {
  // Makes a second call harmless, such as the destructor's after an explicit disconnect.
  if (!dbc_) return;
  SQLDisconnect(static_cast<SQLHDBC>(dbc_));
  SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  dbc_ = nullptr;
}

bool OdbcSession::execute(std::string_view sql, const std::vector<std::string>& params, std::int64_t* rows) {
  error_.clear();
  if (rows) *rows = 0;
  if (!dbc_) {
    error_ = "not connected";
    return false;
  }
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc_), &st))) {
    error_ = diagnose(SQL_HANDLE_DBC, dbc_);
    return false;
  }
  std::string text(sql);
  bool ok = SQL_SUCCEEDED(SQLPrepare(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())));
  // The bound values and their lengths stay put until the statement has run.
  std::vector<std::string> werte(params);
  std::vector<SQLLEN> laengen(werte.size());
  for (std::size_t i = 0; ok && i < werte.size(); ++i) {
    laengen[i] = static_cast<SQLLEN>(werte[i].size());
    // ODBC counts markers from 1, hence i + 1. An empty text is bound with column size 1 but
    // length 0, because drivers may reject a size of zero.
    ok = SQL_SUCCEEDED(SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                        werte[i].size() ? werte[i].size() : 1, 0, werte[i].data(),
                                        static_cast<SQLLEN>(werte[i].size()), &laengen[i]));
  }
  if (ok) {
    const SQLRETURN rc = SQLExecute(st);
    // An UPDATE or DELETE that matches no row may return SQL_NO_DATA; that is a success with zero
    // rows.
    ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  }
  if (ok && rows) {
    SQLLEN n = 0;
    // A driver that cannot tell the count reports -1, which leaves *rows at 0.
    if (SQL_SUCCEEDED(SQLRowCount(st, &n)) && n > 0) *rows = n;
  }
  if (!ok) error_ = diagnose(SQL_HANDLE_STMT, st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

lang::Value sessionValue(std::shared_ptr<OdbcSession> s) {
  if (!s) return {};
  auto o = std::make_shared<SessionHolder>();
  o->session = std::move(s);
  return lang::Value(lang::ObjectRef(o));
}

std::shared_ptr<OdbcSession> sessionOf(const lang::Value& v) {
  if (!v.isObject()) return nullptr;
  // An object of another kind fails the cast and yields nullptr, just as a non-object does.
  auto o = std::dynamic_pointer_cast<SessionHolder>(v.object());
  return o ? o->session : nullptr;
}

}  // namespace qx::connect
