// The ODBC engine "ODBCDBE": SQL sessions over the unixODBC driver manager.
//
// The engine is a name in the table engines' list (platform/table/engine.h)
// and one ODBC environment per process, made at the first session.  A
// session connects with a connection text in the form the connect library
// builds it:
//
//   DBE=ODBCDBE;DRIVER={name};SERVER=host;PORT=n;DATABASE=db;UID=u;PWD={p};...
//
// "DBE=ODBCDBE" is the engine's own part and never reaches the driver;
// USER= and PASSWORD= are handed on as ODBC's own UID= and PWD= (not every
// driver knows the long forms; the PostgreSQL driver would log in as the
// system's user).  Text travels in the Windows code page 1252: the
// MySQL/MariaDB driver is given CHARSET=latin1 (that code page there), a
// PostgreSQL session sets client_encoding WIN1252 right after the login.
//
// A session never keeps or shows its connection text: the text is wiped
// when the login has been tried, and every failure message is the driver's
// diagnostic (state and text), which holds no password.
//
// Statements:
//   execute           one statement with "?" markers bound to texts
//   executeStatement  one statement whose result opens as a new read-only
//                     work area of the calling thread (current afterwards),
//                     also for statements without rows and for a failed
//                     statement (then without fields or records): columns
//                     typed from the driver's description (texts C, longer
//                     ones M, numbers N with their scale, dates D, truth
//                     values L, times and others C), SQL NULL read as nil
//   executeCommand    one statement, no work area
// Each returns a Status: ok, the driver's message on failure, the count of
// rows changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::odbc {

// A value for a connection text as ODBC writes one that may hold any
// character: in braces, each "}" in it doubled ("a;b}c" gives
// "{a;b}}c}").  A password goes in so: unbraced, a ";" in it would end it
// and start another keyword.
std::string odbcValue(std::string_view value);

// Loads the engine: "ODBCDBE" into the engines' list and the process's
// ODBC environment; true when both stand.  Loading it again does nothing.
// engineLoads() counts the environments made (one per process).
bool odbcEngine();
bool odbcEngineLoaded();
int engineLoads();

struct Status {
  bool ok = false;
  std::string message;      // the driver's diagnostic when !ok
  std::int64_t rows = 0;    // rows the statement changed (when the driver says)
};

class OdbcSession {
 public:
  // Connects.  REQUIRES: nothing; a session whose engine is not in the
  // engines' list (dbeLoad "ODBCDBE" not done) does not connect.
  explicit OdbcSession(std::string_view connection);
  ~OdbcSession();
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  bool isConnected() const { return dbc_ != nullptr; }
  void disconnect();
  // The database product as the driver names it ("MariaDB", "PostgreSQL").
  const std::string& product() const { return product_; }

  // Runs one statement with its "?" markers bound to the texts in order.
  // True when the driver ran it; the rows it changed in *rows.  On failure
  // lastError() holds the driver's diagnostic.
  bool execute(std::string_view sql, const std::vector<std::string>& params, std::int64_t* rows = nullptr);
  // Runs the statement and opens its result as a new work area under the
  // alias (empty: "SQLERGEBNIS", or that name with a number when taken);
  // *area gets it.  The caller closes the area before its next statement.
  Status executeStatement(std::string_view sql, std::string_view alias = {}, table::WorkArea** area = nullptr);
  // The same with the "?" markers bound to the texts in order.
  Status executeStatement(std::string_view sql, const std::vector<std::string>& params, std::string_view alias = {},
                          table::WorkArea** area = nullptr);
  Status executeCommand(std::string_view sql, const std::vector<std::string>& params = {});
  const std::string& lastError() const { return error_; }

 private:
  void* dbc_ = nullptr;  // SQLHDBC
  std::string error_;
  std::string product_;
};

// The session in a value (oSession), and back; nullptr when it holds none.
lang::Value sessionValue(std::shared_ptr<OdbcSession> s);
std::shared_ptr<OdbcSession> sessionOf(const lang::Value& v);

}  // namespace qx::odbc
