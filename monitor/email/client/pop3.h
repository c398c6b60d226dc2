// The POP3 client of the mail tasks, over libcurl: login, the list of
// messages with their unique ids and sizes, fetching and deleting by
// number, all on one connection; deletions take effect at QUIT, which
// disconnect() sends and whose answer it reports.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/curl_tls.h"

namespace qx::monitor::email::pop3 {

using LogWriter = std::function<void(const std::string& line)>;
using Progress = std::function<void(double done, double total)>;

class Client {
 public:
  // Port 0: the default port 110.
  Client(std::string server, int port, std::string user, std::string password, LogWriter log);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Time-out of the TCP connect, in milliseconds.  The server's answers
  // (its greeting, the login's, every reply) may take longer: at least
  // kAntwortMs, so that a server that delays a refused login on purpose
  // (dovecot: 2 s) is heard refusing it.
  void setTimeOut(long ms) { timeoutMs_ = ms > 0 ? ms : 1000; }
  static constexpr long kAntwortMs = 30000;
  long antwortMs() const { return std::max(timeoutMs_, kAntwortMs); }
  // The last command failed because the server refused the login.
  bool anmeldungAbgelehnt() const { return anmeldungAbgelehnt_; }
  void setProgressBlock(Progress p) { progress_ = std::move(p); }
  // What one answer (a message, the lists) may bring: bytes in all and
  // bytes of one line.  An answer that goes beyond is cut off (its
  // connection dropped, the next command connects again) and tooLarge()
  // says so; the message stays on the server.  0: the defaults.
  static constexpr long long kStandardGrenze = 50LL * 1024 * 1024;
  static constexpr long long kStandardZeile = 1024LL * 1024;
  void setLimits(long long bytes, long long line) {
    grenze_ = bytes > 0 ? bytes : kStandardGrenze;
    zeilenGrenze_ = line > 0 ? line : kStandardZeile;
  }
  // The last answer went beyond a bound of setLimits (it was not taken).
  bool tooLarge() const { return zuGross_; }
  // TLS of the connection (curl_tls.h); without a kind: implicit on 995,
  // else STARTTLS (STLS) required: the login always goes.
  void setTls(net::TlsEinstellung t) { tls_ = std::move(t); }
  bool connect();
  // Why the last command failed (empty after success).
  const std::string& lastErrorText() const { return fehlerText_; }
  // {number, unique id} and {number, bytes} per message, in server order.
  std::vector<std::pair<int, std::string>> getMessageIdentifier();
  std::vector<std::pair<int, long long>> getMessageSize();
  long long getTotalMessageSize();
  // The raw message (empty when it could not be fetched).
  bool getMessage(int number, std::string& raw);
  // Not 0 when the connection broke.
  int GetLastError() const { return lastError_; }
  bool deleteMessage(int number);
  // Sends QUIT; true when the server confirmed it (its deletions are done).
  bool disconnect();

  struct Impl;

 private:
  bool befehl(const std::string& custom, const std::string& path, std::string* out, bool body);
  std::unique_ptr<Impl> impl_;
  std::string server_, user_, password_;
  int port_;
  long timeoutMs_ = 1000;
  LogWriter log_;
  Progress progress_;
  int lastError_ = 0;
  std::string fehlerText_;
  net::TlsEinstellung tls_;
  net::TlsArt art_ = net::TlsArt::Starttls;
  long long total_ = -1;
  long long grenze_ = kStandardGrenze, zeilenGrenze_ = kStandardZeile;
  bool zuGross_ = false;
  bool anmeldungAbgelehnt_ = false;
};

}  // namespace qx::monitor::email::pop3
