/*
 * Uploads memory buffers to an FTP server through a libcurl easy handle. connect() checks the
 * server text, sets the options on a fresh handle and proves the login with a request that moves
 * no file; put() then checks and escapes the remote name and sends the content over the same
 * handle, which keeps its connection between transfers. Both go through perform(), which puts a
 * libcurl failure into fehler_. TLS and time-out settings are read in connect(), so they must be
 * set before it.
 */
#include "platform/net/ftp/ftp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/net/curl_tls.h"

namespace qx::net {
namespace {

// Clients may connect from several threads; call_once keeps the global init from running twice.
void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The volatile writes keep the compiler from dropping the zeros as dead stores; clear() comes last
// because the loop needs the size.
void wipe(std::string& s) {
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

struct Quelle {
  std::string_view rest;
};

// Hands libcurl the next piece and shortens the view by it: 10 bytes left and a buffer of 4 give
// 4, 4, 2, then 0, which means the end.
size_t lesen(char* buf, size_t size, size_t n, void* user) {
  auto* q = static_cast<Quelle*>(user);
  const size_t k = std::min(size * n, q->rest.size());
  std::memcpy(buf, q->rest.data(), k);
  q->rest.remove_prefix(k);
  return k;
}

// Claims the whole block as taken: a smaller count would make libcurl abort the transfer.
size_t verwerfen(char*, size_t size, size_t n, void*) { return size * n; }

}  // namespace

FtpClient::FtpClient(std::string server, std::string user, std::string password)
    : server_(std::move(server)), user_(std::move(user)), password_(std::move(password)) {}

FtpClient::~FtpClient() {
  disconnect();
  wipe(password_);
}

bool FtpClient::serverOk(std::string_view s) {
  if (s.empty() || s.size() > 255) return false;
  std::string_view host = s, port;
  if (s.front() == '[') {
    const auto e = s.find(']');
    if (e == std::string_view::npos || e == 1) return false;
    for (char c : s.substr(1, e - 1))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    host = {};
    if (e + 1 < s.size()) {
      if (s[e + 1] != ':') return false;
      port = s.substr(e + 2);
      if (port.empty()) return false;
    }
  } else if (const auto c = s.find(':'); c != std::string_view::npos) {
    host = s.substr(0, c);
    port = s.substr(c + 1);
    if (port.empty()) return false;
  }
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  if (s.front() != '[' && host.empty()) return false;
  // Five digits at most reach stoi below, so it cannot overflow.
  if (port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return port.empty() || (std::stoi(std::string(port)) > 0 && std::stoi(std::string(port)) < 65536);
}

bool FtpClient::remoteOk(std::string_view r) {
  if (r.empty() || r.back() == '/') return false;
  for (unsigned char c : r)
    if (c < 0x20 || c == 0x7f) return false;
  // A lone "/" was refused above, so something is left here; "//a" leaves "/a", whose empty first
  // segment is refused.
  std::string_view rest = r.front() == '/' ? r.substr(1) : r;
  while (!rest.empty()) {
    const auto p = rest.find('/');
    const std::string_view seg = rest.substr(0, p);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (p == std::string_view::npos) break;
    rest.remove_prefix(p + 1);
  }
  return true;
}

bool FtpClient::perform(const std::string& url, bool hoch, std::string_view upload) {
  CURL* c = static_cast<CURL*>(curl_);
  char errbuf[CURL_ERROR_SIZE] = {0};
  Quelle q{upload};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_UPLOAD, hoch ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_NOBODY, hoch ? 0L : 1L);
  if (hoch) {
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lesen);
    curl_easy_setopt(c, CURLOPT_READDATA, &q);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.size()));
  }
  const CURLcode rc = curl_easy_perform(c);
  // errbuf ends with this call but the handle lives on and could still write to it, as late as its
  // cleanup.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (rc == CURLE_OK) return true;
  fehler_ = tlsFehlerText(rc, errbuf);
  return false;
}

bool FtpClient::connect() {
  disconnect();
  fehler_.clear();
  if (!serverOk(server_)) {
    fehler_ = "invalid server name";
    return false;
  }
  initCurl();
  CURL* c = curl_easy_init();
  if (!c) {
    fehler_ = "no FTP handle";
    return false;
  }
  curl_ = c;
  // The port of the server text, 21 without one: 990 means implicit TLS.
  const auto doppel = server_.rfind(':');
  // A colon starts the port only when no "]" follows: "[::1]" has its last colon inside the
  // brackets and gets 21, "[::1]:2121" gives 2121.
  const bool mitPort = doppel != std::string::npos && server_.find(']', doppel) == std::string::npos;
  const int port = mitPort ? std::stoi(server_.substr(doppel + 1)) : 21;
  art_ = tlsArt(tls_, port, 990, true);
  schema_ = tlsSchema("ftp", art_);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, schema_.c_str());
  tlsSetzen(c, art_, tls_);
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout_);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout_);
  // Less than 1 byte a second for timeout_ seconds ends a stalled transfer; a moving one may take
  // longer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout_);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, verwerfen);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  connected_ = perform(schema_ + "://" + server_ + "/", false, {});
  if (!connected_) {
    curl_easy_cleanup(c);
    curl_ = nullptr;
  }
  return connected_;
}

bool FtpClient::put(std::string_view remote, std::string_view content) {
  if (!connected_) {
    fehler_ = "not connected";
    return false;
  }
  if (!remoteOk(remote)) {
    fehler_ = "invalid remote name";
    return false;
  }
  // Each segment escaped; a leading "/" (an absolute name) as %2F.
  std::string url = schema_ + "://" + server_ + "/";
  std::string_view rest = remote;
  if (rest.front() == '/') {
    url += "%2F";
    rest.remove_prefix(1);
  }
  CURL* c = static_cast<CURL*>(curl_);
  bool erstes = true;
  // Escaping by segment keeps "/" as the separator: "a/b %20" becomes "a/b%20%2520".
  while (true) {
    const auto p = rest.find('/');
    const std::string_view seg = rest.substr(0, p);
    // A length of 0 would make libcurl run strlen on a view without terminator; remoteOk() lets no
    // empty segment through.
    char* e = curl_easy_escape(c, seg.data(), static_cast<int>(seg.size()));
    url += (erstes ? "" : "/") + std::string(e ? e : "");
    curl_free(e);
    erstes = false;
    if (p == std::string_view::npos) break;
    rest.remove_prefix(p + 1);
  }
  return perform(url, true, content);
}

// Nulling the handle makes a repeated call harmless, as when connect() or the destructor follows
// an explicit disconnect().
void FtpClient::disconnect() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_ = nullptr;
  connected_ = false;
}

}  // namespace qx::net
