// The SMTP client over libcurl.  connect() sends a NOOP after the greeting
// (and the TLS start and the login), so a refused connection, certificate
// or login is known before the message is built into the transfer; send()
// reuses the connection.
#include "monitor/email/client/smtp.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace qx::monitor::email::smtp {

namespace {

void curlInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Lesen {
  const std::string* data;
  std::size_t pos = 0;
};

std::size_t lesen(char* buf, std::size_t size, std::size_t n, void* user) {
  auto* l = static_cast<Lesen*>(user);
  const std::size_t rest = l->data->size() - l->pos;
  const std::size_t k = std::min(rest, size * n);
  std::memcpy(buf, l->data->data() + l->pos, k);
  l->pos += k;
  return k;
}

std::size_t verwerfen(char*, std::size_t size, std::size_t n, void*) { return size * n; }

}  // namespace

struct Client::Impl {
  CURL* curl = nullptr;
  char fehler[CURL_ERROR_SIZE] = {};
  ~Impl() {
    if (curl) curl_easy_cleanup(curl);
  }
};

namespace {

int debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* log = static_cast<LogWriter*>(user);
  if (!*log) return 0;
  if (type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT) {
    std::string line(data, size);
    // Login data stays out of the log.
    if (type == CURLINFO_HEADER_OUT && line.rfind("AUTH", 0) == 0) line = "AUTH ***\r\n";
    (*log)(std::string(type == CURLINFO_HEADER_IN ? "S: " : "C: ") + line);
  }
  return 0;
}

int fortschritt(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto* p = static_cast<Progress*>(user);
  if (*p && ultotal > 0) (*p)(static_cast<double>(ulnow), static_cast<double>(ultotal));
  return 0;
}

}  // namespace

Client::Client(std::string server, int port, LogWriter log, int timeoutSeconds)
    : impl_(std::make_unique<Impl>()), server_(std::move(server)), port_(port > 0 ? port : 25),
      timeout_(timeoutSeconds > 0 ? timeoutSeconds : 60), log_(std::move(log)) {
  curlInit();
}

Client::~Client() { disconnect(); }

bool Client::connect() { return connect({}, {}); }

bool Client::connect(const std::string& user, const std::string& password) {
  user_ = user;
  password_ = password;
  login_ = !user.empty();
  disconnect();
  impl_->curl = curl_easy_init();
  if (!impl_->curl) return false;
  CURL* c = impl_->curl;
  const net::TlsArt art = net::tlsArt(tls_, port_, 465, login_);
  const std::string url = net::tlsSchema("smtp", art) + "://" + server_ + ":" + std::to_string(port_);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  impl_->fehler[0] = '\0';
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->fehler);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &log_);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, verwerfen);
  net::tlsSetzen(c, art, tls_);
  if (login_) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  }
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  const CURLcode rc = curl_easy_perform(c);
  error_ = rc == CURLE_OK ? std::string() : net::tlsFehlerText(rc, impl_->fehler);
  if (rc != CURLE_OK) {
    curl_easy_cleanup(c);
    impl_->curl = nullptr;
    return false;
  }
  return true;
}

bool Client::send(const mime::Nachricht& message) {
  CURL* c = impl_->curl;
  if (!c) return false;
  const std::string text = message.text();
  const std::string from = "<" + message.envelopeFrom() + ">";
  curl_slist* rcpt = nullptr;
  for (const std::string& r : message.envelopeRecipients()) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
  Lesen l{&text};
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, lesen);
  curl_easy_setopt(c, CURLOPT_READDATA, &l);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, fortschritt);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress_);
  const CURLcode rc = rcpt ? curl_easy_perform(c) : CURLE_SEND_ERROR;
  curl_slist_free_all(rcpt);
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
  error_ = rc == CURLE_OK ? std::string() : (rcpt ? net::tlsFehlerText(rc, impl_->fehler) : "no recipient");
  if (rc == CURLE_OK && progress_) progress_(static_cast<double>(text.size()), static_cast<double>(text.size()));
  return rc == CURLE_OK;
}

void Client::disconnect() {
  if (impl_ && impl_->curl) {
    curl_easy_cleanup(impl_->curl);
    impl_->curl = nullptr;
  }
}

}  // namespace qx::monitor::email::smtp
