// The ODBC engine of the connect library: one ODBC environment per process
// (loaded at the first use, through the unixODBC driver manager) and the
// SQL session of a run, which connects with a connection text and runs
// statements whose values go as bound parameters, never into the text.
//
// A session is held by the run in its private oSession (an object value);
// it never keeps or shows its connection text, so no password leaves it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::connect {

// The engine: loads the ODBC environment when it is not loaded (once per
// process); true when it stands.  engineLoads() counts the loads done.
bool odbcEngine();
bool odbcEngineLoaded();
int engineLoads();

class OdbcSession {
 public:
  // Connects with the connection text ("DBE=ODBCDBE;" in front, as the
  // runs build it, is the engine's own part and not given to the driver).
  explicit OdbcSession(std::string_view connection);
  ~OdbcSession();
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  bool isConnected() const { return dbc_ != nullptr; }
  void disconnect();

  // Runs one statement with its "?" markers bound to the texts in order.
  // True when the driver ran it; the rows it changed in *rows.  On failure
  // lastError() holds the driver's diagnostic (never the connection text).
  bool execute(std::string_view sql, const std::vector<std::string>& params, std::int64_t* rows = nullptr);
  const std::string& lastError() const { return error_; }

 private:
  void* dbc_ = nullptr;  // SQLHDBC
  std::string error_;
};

// The session in a value (oSession), and back; nullptr when it holds none.
lang::Value sessionValue(std::shared_ptr<OdbcSession> s);
std::shared_ptr<OdbcSession> sessionOf(const lang::Value& v);

}  // namespace qx::connect
