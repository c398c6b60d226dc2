// The SMTP client of the mail tasks, over libcurl: one server, an optional
// login, the envelope taken from the message (sender, To, CC and BCC
// recipients), protocol lines to a log writer, transferred bytes to a
// progress callback.  All calls run in the thread of one mail task.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monitor/email/client/mime.h"
#include "platform/net/curl_tls.h"

namespace qx::monitor::email::smtp {

using LogWriter = std::function<void(const std::string& line)>;
using Progress = std::function<void(double done, double total)>;

class Client {
 public:
  // Port 0: the default port 25.  Time-out in seconds for connect and each
  // server answer.
  Client(std::string server, int port, LogWriter log, int timeoutSeconds = 60);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void setProgressBlock(Progress p) { progress_ = std::move(p); }
  // TLS of the connection (curl_tls.h); without a kind: implicit on 465,
  // STARTTLS required when logging in, else STARTTLS when offered.
  void setTls(net::TlsEinstellung t) { tls_ = std::move(t); }
  // Connects (and logs in when a user is given); true when the server
  // answered and accepted the login.
  bool connect();
  bool connect(const std::string& user, const std::string& password);
  // Sends the message to its envelope recipients; true when the server
  // accepted it.
  bool send(const mime::Nachricht& message);
  void disconnect();
  // The last failure text of libcurl (empty after success).
  const std::string& lastError() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string server_, user_, password_;
  int port_;
  int timeout_;
  LogWriter log_;
  Progress progress_;
  std::string error_;
  net::TlsEinstellung tls_;
  bool login_ = false;
};

}  // namespace qx::monitor::email::smtp
