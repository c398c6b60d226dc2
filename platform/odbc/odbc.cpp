// The ODBC engine and session over the unixODBC driver manager, and the
// read-only work area that holds a statement's result.
//
// Divisions: the engine (environment, diagnostics, the driver's part of a
// connection text); the result set (ResultSet: the rows read at once, in
// the DBF record layout, as a work area's server data); the session.
#include "platform/odbc/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/engine.h"
#include "platform/table/server_data.h"
#include "platform/table/workarea.h"

namespace qx::odbc {

namespace {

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
// driver would log in as the system's user instead).  A value in braces
// (odbcValue) may hold semicolons and braces: inside it "}}" stands for
// one "}", and only a single "}" closes it.
std::string driverPart(std::string_view c) {
  std::vector<std::string> teile;
  std::string teil;
  bool inKlammer = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const char ch = c[i];
    if (inKlammer) {
      teil += ch;
      if (ch == '}') {
        if (i + 1 < c.size() && c[i + 1] == '}') teil += c[++i];
        else inKlammer = false;
      }
      continue;
    }
    if (ch == '{' && !teil.empty() && teil.back() == '=') inKlammer = true;
    if (ch == ';') {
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


// ---- the result set ---------------------------------------------------------

// The rows of one statement's result, read at once, each in the DBF record
// layout of the columns' fields (a flag byte, then the fields), with the
// columns that were NULL and the texts of the memo columns beside it.  A
// work area reads it as its server data: read-only, record numbers 1 to n,
// no orders, no locks.
class ResultSet : public table::ServerData {
 public:
  ResultSet(std::string name, std::vector<table::Field> fields)
      : name_(std::move(name)), fields_(std::move(fields)) {
    recLen_ = 1;
    for (table::Field& f : fields_) {
      f.offset = recLen_;
      recLen_ += f.len;
    }
    blank_.assign(static_cast<std::size_t>(recLen_), ' ');
  }

  // A new row, blank, to be filled by the reader.
  char* addRow() {
    data_.append(blank_);
    nulls_.resize(nulls_.size() + fields_.size(), false);
    return data_.data() + data_.size() - static_cast<std::size_t>(recLen_);
  }
  void setNull(std::size_t col) { nulls_[nulls_.size() - fields_.size() + col] = true; }
  void setMemo(std::size_t col, std::string text) { memos_[{rows() - 1, col}] = std::move(text); }
  std::uint32_t rows() const { return static_cast<std::uint32_t>(data_.size() / static_cast<std::size_t>(recLen_)); }

  const std::string& name() const override { return name_; }
  const std::string& path() const override { return name_; }
  const std::vector<table::Field>& fields() const override { return fields_; }
  bool shared() const override { return false; }
  bool readOnly() const override { return true; }

  void goTop() override {
    pos_ = 1;
    bof_ = rows() == 0;
  }
  void goBottom() override {
    pos_ = rows() ? rows() : 1;
    bof_ = rows() == 0;
  }
  void goTo(std::uint32_t n) override {
    bof_ = false;
    pos_ = n >= 1 && n <= rows() ? n : rows() + 1;
  }
  void skip(std::int64_t n) override {
    bof_ = false;
    const std::int64_t to = static_cast<std::int64_t>(pos_) + n;
    if (to < 1) {
      pos_ = 1;
      bof_ = true;
    } else {
      pos_ = static_cast<std::uint32_t>(std::min<std::int64_t>(to, rows() + 1));
    }
  }
  bool seek(const lang::Value&, bool, bool) override {
    pos_ = rows() + 1;
    return false;
  }
  bool keyBegins(const lang::Value&) override { return false; }
  std::uint32_t recno() const override { return pos_; }
  bool eof() const override { return pos_ > rows(); }
  bool bof() const override { return bof_; }
  bool deleted() const override { return false; }
  std::uint32_t lastRec() override { return rows(); }
  void refresh() override {}
  void pack() override { readOnlyError(); }
  void zap() override { readOnlyError(); }

  int orderCount() const override { return 0; }
  std::string orderName(int) const override { return {}; }
  std::string orderKey(int) const override { return {}; }
  void setOrder(int) override {}
  int addOrder(const std::string&, const std::string&) override {
    readOnlyError();
    return 0;
  }
  std::uint64_t keyNo(int) override { return eof() ? 0 : pos_; }
  std::uint64_t keyCount(int) override { return rows(); }

  lang::Value get(int pos) override {
    if (pos < 1 || pos > static_cast<int>(fields_.size()))
      lang::raiseError(lang::kGenArg, "Field number out of range", "FIELDGET");
    const std::size_t col = static_cast<std::size_t>(pos - 1);
    const table::Field& f = fields_[col];
    if (eof()) return f.type == 'M' ? lang::Value::memo("") : table::decodeField(f, blank_.data());
    if (nulls_[(pos_ - 1) * fields_.size() + col]) return {};
    if (f.type == 'M') {
      auto it = memos_.find({pos_ - 1, col});
      return lang::Value::memo(it == memos_.end() ? std::string() : it->second);
    }
    return table::decodeField(f, recordBytes());
  }
  void put(int, const lang::Value&) override { readOnlyError(); }
  const char* recordBytes() const override {
    return eof() ? blank_.data() : data_.data() + static_cast<std::size_t>(pos_ - 1) * static_cast<std::size_t>(recLen_);
  }
  void setDeleted(bool) override { readOnlyError(); }
  bool dirty() const override { return false; }
  void flush() override {}
  bool append() override {
    readOnlyError();
    return false;
  }
  std::uint32_t appendFilled(const std::vector<std::pair<int, lang::Value>>&, bool) override {
    readOnlyError();
    return 0;
  }
  bool rlock(std::uint32_t) override { return true; }
  void runlock(std::uint32_t) override {}
  void unlock() override {}
  bool flock() override { return true; }
  bool fileLocked() const override { return false; }
  bool isLocked(std::uint32_t) const override { return false; }
  std::vector<std::uint32_t> lockList() const override { return {}; }
  void creationLock(bool) override {}

 private:
  [[noreturn]] void readOnlyError() const {
    lang::raiseError(lang::kGenReadOnly, "The result of an SQL statement is read-only", name_);
  }

  std::string name_;
  std::vector<table::Field> fields_;
  int recLen_ = 1;
  std::string blank_;
  std::string data_;
  std::vector<bool> nulls_;
  std::map<std::pair<std::uint32_t, std::size_t>, std::string> memos_;
  std::uint32_t pos_ = 1;
  bool bof_ = false;
};

// The field a column of the driver's description becomes.
table::Field feldDerSpalte(std::string name, SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits) {
  table::Field f;
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  f.name = name;
  switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      if (size >= 1 && size <= 254) {
        f.type = 'C';
        f.len = static_cast<int>(size);
      } else {
        f.type = 'M';
        f.len = 10;
      }
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      f.type = 'M';
      f.len = 10;
      break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      f.type = 'N';
      f.len = std::clamp(static_cast<int>(size) + 1, 4, 20);
      break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      f.type = 'N';
      f.dec = std::clamp(static_cast<int>(digits), 0, 15);
      f.len = std::clamp(static_cast<int>(size) + 2, f.dec + 3, 20);
      break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      f.type = 'N';
      f.len = 20;
      f.dec = 6;
      break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      f.type = 'D';
      f.len = 8;
      break;
    case SQL_BIT:
      f.type = 'L';
      f.len = 1;
      break;
    default:
      f.type = 'C';
      f.len = static_cast<int>(std::clamp<SQLULEN>(size, 1, 254));
      if (size == 0 || size > 254) {
        f.type = 'M';
        f.len = 10;
      }
      break;
  }
  return f;
}

// One column's value of the current row as text (long values in chunks);
// false for NULL.
bool spaltenText(SQLHSTMT st, SQLUSMALLINT col, std::string& out, bool& ok) {
  out.clear();
  char buf[4096];
  for (;;) {
    SQLLEN ind = 0;
    const SQLRETURN rc = SQLGetData(st, col, SQL_C_CHAR, buf, sizeof buf, &ind);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) {
      ok = false;
      return true;
    }
    if (ind == SQL_NULL_DATA) return false;
    if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf))) {
      out.append(buf, sizeof buf - 1);  // the chunk minus its terminating zero
      continue;
    }
    out.append(buf, static_cast<std::size_t>(ind));
    break;
  }
  return true;
}

// Writes a column's text into the row's field.
void feldFuellen(const table::Field& f, char* rec, const std::string& t) {
  char* p = rec + f.offset;
  switch (f.type) {
    case 'C': {
      const std::size_t n = std::min(t.size(), static_cast<std::size_t>(f.len));
      std::memcpy(p, t.data(), n);
      break;
    }
    case 'N': {
      if (t.empty()) break;
      std::string z = table::formatNumber(std::strtod(t.c_str(), nullptr), f.len, f.dec);
      if (z.find('*') == std::string::npos) std::memcpy(p, z.data(), static_cast<std::size_t>(f.len));
      break;
    }
    case 'D': {
      // YYYY-MM-DD as the driver writes it
      if (t.size() >= 10) {
        std::memcpy(p, t.data(), 4);
        std::memcpy(p + 4, t.data() + 5, 2);
        std::memcpy(p + 6, t.data() + 8, 2);
      }
      break;
    }
    case 'L': *p = (t == "1" || t == "t" || t == "T" || t == "true") ? 'T' : 'F'; break;
    default: break;
  }
}

// The result of a statement that ran on st: its columns and every row.
std::unique_ptr<ResultSet> ergebnisLesen(SQLHSTMT st, const std::string& name, std::string& error) {
  SQLSMALLINT cols = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(st, &cols))) cols = 0;
  std::vector<table::Field> fields;
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(cols); ++i) {
    SQLCHAR colName[256] = {0};
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, i, colName, sizeof colName, &nameLen, &type, &size, &digits, &nullable);
    std::string n(reinterpret_cast<char*>(colName));
    if (n.empty()) n = "SPALTE" + std::to_string(i);
    fields.push_back(feldDerSpalte(std::move(n), type, size, digits));
  }
  auto rs = std::make_unique<ResultSet>(name, std::move(fields));
  if (cols == 0) return rs;
  std::string t;
  for (;;) {
    const SQLRETURN rc = SQLFetch(st);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) {
      error = diagnose(SQL_HANDLE_STMT, st);
      break;
    }
    char* rec = rs->addRow();
    for (std::size_t c = 0; c < rs->fields().size(); ++c) {
      bool ok = true;
      const bool wert = spaltenText(st, static_cast<SQLUSMALLINT>(c + 1), t, ok);
      if (!ok) {
        error = diagnose(SQL_HANDLE_STMT, st);
        return rs;
      }
      if (!wert) {
        rs->setNull(c);
        continue;
      }
      const table::Field& f = rs->fields()[c];
      if (f.type == 'M') {
        rs->setMemo(c, t);
      } else {
        feldFuellen(f, rec, t);
      }
    }
  }
  return rs;
}

class SessionHolder : public lang::Object {
 public:
  std::shared_ptr<OdbcSession> session;
};

}  // namespace

namespace {

bool engineListed() {
  for (const table::DbeEntry& e : table::dbeList())
    if (e.name == "ODBCDBE") return true;
  return false;
}

// The process's environment, made at the first use.
SQLHENV environment() {
  Engine& e = engine();
  std::lock_guard lk(e.m);
  if (e.env != SQL_NULL_HENV) return e.env;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return SQL_NULL_HENV;
  }
  e.env = env;
  ++e.loads;
  return env;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

}  // namespace

std::string odbcValue(std::string_view value) {
  std::string out = "{";
  for (char ch : value) {
    out += ch;
    if (ch == '}') out += '}';
  }
  return out + "}";
}

bool odbcEngine() { return table::dbeLoad("ODBCDBE") && environment() != SQL_NULL_HENV; }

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
  if (!engineListed()) {
    error_ = "the ODBC engine ODBCDBE is not loaded";
    return;
  }
  const SQLHENV env = environment();
  if (env == SQL_NULL_HENV) {
    error_ = "no ODBC environment";
    return;
  }
  SQLHDBC dbc = SQL_NULL_HDBC;
  {
    Engine& e = engine();
    std::lock_guard lk(e.m);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
      error_ = "no connection handle";
      return;
    }
  }
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  std::string text = driverPart(connection);
  // The MySQL/MariaDB driver converts between the connection's character
  // set and the server's: the system's texts are Windows-1252, which is
  // that server's latin1.
  {
    const std::string u = upper(text);
    if ((u.find("DRIVER={MYSQL") != std::string::npos || u.find("DRIVER={MARIADB") != std::string::npos) &&
        u.find("CHARSET=") == std::string::npos)
      text += ";CHARSET=latin1";
  }
  SQLSMALLINT outLen = 0;
  const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                        static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLen,
                                        SQL_DRIVER_NOPROMPT);
  // The text held the password: wiped before the memory goes back.
  for (char& c : text) c = '\0';
  if (!SQL_SUCCEEDED(rc)) {
    error_ = diagnose(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return;
  }
  dbc_ = dbc;
  SQLCHAR name[128] = {0};
  SQLSMALLINT nameLen = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &nameLen)))
    product_ = reinterpret_cast<char*>(name);
  // The texts of the system go as Windows code page 1252.
  const std::string p = upper(product_);
  if (p.find("POSTGRES") != std::string::npos)
    execute("SET client_encoding TO 'WIN1252'", {});
  error_.clear();
}

OdbcSession::~OdbcSession() { disconnect(); }

void OdbcSession::disconnect() {
  if (!dbc_) return;
  SQLDisconnect(static_cast<SQLHDBC>(dbc_));
  SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  dbc_ = nullptr;
}

namespace {

// Runs the text on a new statement handle, its "?" markers bound to the
// texts in order (none: run directly); the handle stays for the caller
// (freed by it), nullptr with the message when none could be made.
SQLHSTMT direkt(void* dbc, std::string_view sql, const std::vector<std::string>& params, Status& st) {
  st = {};
  if (!dbc) {
    st.message = "not connected";
    return SQL_NULL_HSTMT;
  }
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc), &h))) {
    st.message = diagnose(SQL_HANDLE_DBC, dbc);
    return SQL_NULL_HSTMT;
  }
  std::string text(sql);
  SQLRETURN rc;
  // The bound values and their lengths stay put until the statement has run.
  std::vector<std::string> werte(params);
  std::vector<SQLLEN> laengen(werte.size());
  if (werte.empty()) {
    rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  } else {
    rc = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    for (std::size_t i = 0; SQL_SUCCEEDED(rc) && i < werte.size(); ++i) {
      laengen[i] = static_cast<SQLLEN>(werte[i].size());
      rc = SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                            werte[i].size() ? werte[i].size() : 1, 0, werte[i].data(),
                            static_cast<SQLLEN>(werte[i].size()), &laengen[i]);
    }
    if (SQL_SUCCEEDED(rc)) rc = SQLExecute(h);
  }
  st.ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!st.ok) {
    st.message = diagnose(SQL_HANDLE_STMT, h);
  } else {
    SQLLEN n = 0;
    if (SQL_SUCCEEDED(SQLRowCount(h, &n)) && n > 0) st.rows = n;
  }
  return h;
}

std::string freierAlias(std::string_view wanted) {
  if (!wanted.empty()) return upper(std::string(wanted));
  std::string a = "SQLERGEBNIS";
  for (int i = 2; table::areaByAlias(a); ++i) a = "SQLERGEBNIS" + std::to_string(i);
  return a;
}

}  // namespace

Status OdbcSession::executeStatement(std::string_view sql, std::string_view alias, table::WorkArea** area) {
  return executeStatement(sql, {}, alias, area);
}

Status OdbcSession::executeStatement(std::string_view sql, const std::vector<std::string>& params, std::string_view alias,
                                     table::WorkArea** area) {
  Status st;
  SQLHSTMT h = direkt(dbc_, sql, params, st);
  const std::string al = freierAlias(alias);
  std::unique_ptr<ResultSet> rs;
  if (h != SQL_NULL_HSTMT && st.ok) {
    std::string fehler;
    rs = ergebnisLesen(h, al, fehler);
    if (!fehler.empty()) {
      st.ok = false;
      st.message = fehler;
    }
  }
  if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
  // A failed statement opens an empty result all the same: its readers
  // see end of file at once.
  if (!rs || !st.ok) rs = std::make_unique<ResultSet>(al, std::vector<table::Field>{});
  error_ = st.message;
  table::WorkArea* a = table::useServerArea(true, "ODBCDBE", std::move(rs), al);
  if (area) *area = a;
  return st;
}

bool OdbcSession::execute(std::string_view sql, const std::vector<std::string>& params, std::int64_t* rows) {
  const Status st = executeCommand(sql, params);
  if (rows) *rows = st.rows;
  return st.ok;
}

Status OdbcSession::executeCommand(std::string_view sql, const std::vector<std::string>& params) {
  Status st;
  SQLHSTMT h = direkt(dbc_, sql, params, st);
  if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
  error_ = st.message;
  return st;
}

lang::Value sessionValue(std::shared_ptr<OdbcSession> s) {
  if (!s) return {};
  auto o = std::make_shared<SessionHolder>();
  o->session = std::move(s);
  return lang::Value(lang::ObjectRef(o));
}

std::shared_ptr<OdbcSession> sessionOf(const lang::Value& v) {
  if (!v.isObject()) return nullptr;
  auto o = std::dynamic_pointer_cast<SessionHolder>(v.object());
  return o ? o->session : nullptr;
}

}  // namespace qx::odbc
