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
  // server answer.  Without a log writer no protocol lines are made.
  Client(std::string server, int port, LogWriter log, int timeoutSeconds = 60);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void setProgressBlock(Progress p) { progress_ = std::move(p); }
  // TLS of the connection (curl_tls.h); without a kind: implicit on 465,
  // STARTTLS required when logging in, else STARTTLS when offered.
  void setTls(net::TlsEinstellung t) { tls_ = std::move(t); }
  // The login of the session; without one (or with an empty user) none.
  void setLogin(std::string user, std::string password);
  // The envelope has an address whose local part is not ASCII: the message
  // goes only to a server that offers SMTPUTF8 (libcurl then asks for it);
  // another is left after the login, before any mail command
  // (NichtGesendet, lastError kOhneSmtpUtf8).
  void setSmtpUtf8(bool noetig) { smtpUtf8_ = noetig; }
  static constexpr const char* kOhneSmtpUtf8 = "the server offers no SMTPUTF8";

  enum class Ergebnis {
    Gesendet,         // the server accepted the message
    NichtAngemeldet,  // connection, TLS or login failed: nothing of the message went out
    NichtGesendet,    // logged in, but the server refused the message or the transfer broke
  };
  // One session: connects, starts TLS and logs in as set, and only once
  // the server has taken all that sends the message to its envelope
  // recipients; the connection is closed (QUIT) before it returns.
  Ergebnis send(const mime::Nachricht& message);
  // The last failure text of libcurl (empty after success).
  const std::string& lastError() const { return error_; }

 private:
  std::string server_, user_, password_;
  int port_;
  int timeout_;
  LogWriter log_;
  Progress progress_;
  std::string error_;
  net::TlsEinstellung tls_;
  bool smtpUtf8_ = false;
};

}  // namespace qx::monitor::email::smtp
