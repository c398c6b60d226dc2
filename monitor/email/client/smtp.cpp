// The SMTP client over libcurl: one transfer a session.  libcurl connects,
// starts TLS and logs in before its first mail command; the transfer's
// pre-request callback runs right at that point, so a failure before it
// is one of the connection or the login (nothing of the message has gone
// out) and one after it a refusal of the message.
#include "monitor/email/client/smtp.h"

#include "monitor/email/client/anmeldung.h"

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

struct Protokoll {
  LogWriter* log;
  client::AnmeldungMaske maske;
  bool smtpUtf8 = false;  // the server's EHLO offers SMTPUTF8
};

// An EHLO line "250-SMTPUTF8" or "250 SMTPUTF8".
bool bietetSmtpUtf8(std::string_view z) {
  if (z.size() < 12 || z.substr(0, 3) != "250" || (z[3] != '-' && z[3] != ' ')) return false;
  static constexpr std::string_view k = "SMTPUTF8";
  for (std::size_t i = 0; i < k.size(); ++i) {
    const char c = z[4 + i] >= 'a' && z[4 + i] <= 'z' ? static_cast<char>(z[4 + i] - 'a' + 'A') : z[4 + i];
    if (c != k[i]) return false;
  }
  return z.size() == 12 || z[12] == ' ' || z[12] == '\r' || z[12] == '\n';
}

int debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* p = static_cast<Protokoll*>(user);
  if (type == CURLINFO_HEADER_IN && bietetSmtpUtf8(std::string_view(data, size))) p->smtpUtf8 = true;
  if (!*p->log) return 0;
  if (type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT) {
    std::string line(data, size);
    // Login data stays out of the log.
    if (type == CURLINFO_HEADER_OUT)
      line = p->maske.gesendet(line);
    else
      p->maske.empfangen(line);
    (*p->log)(std::string(type == CURLINFO_HEADER_IN ? "S: " : "C: ") + line);
  }
  return 0;
}

int fortschritt(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto* p = static_cast<Progress*>(user);
  if (*p && ultotal > 0) (*p)(static_cast<double>(ulnow), static_cast<double>(ultotal));
  return 0;
}

// The session's state at the pre-request callback.
struct Vorher {
  bool login = false;
  bool smtpUtf8Noetig = false;
  const Protokoll* protokoll = nullptr;
  bool ohneSmtpUtf8 = false;  // left for want of SMTPUTF8
};

// Called by libcurl once the connection stands and the login is done,
// before the first command of the mail: the EHLO answer is known.
int angemeldet(void* user, char*, char*, int, int) {
  auto* v = static_cast<Vorher*>(user);
  v->login = true;
  if (v->smtpUtf8Noetig && !v->protokoll->smtpUtf8) {
    v->ohneSmtpUtf8 = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

struct Aufraeumen {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The handle of a session: the thread's own, kept from one mail to the
// next so that its buffers and transfer machinery (and the name lookup of
// the server, for libcurl's minute) are made once per mail task, not once
// per mail.  Each session starts from the defaults; a session closes its
// connection at its end, and TLS sessions are not resumed by the next
// mail, whose connection is checked in full again.  A session asked for
// its own handle, or begun while the thread's is in use (from a callback
// of a running one), gets a fresh handle, cleaned up with it.
class Handle {
 public:
  explicit Handle(bool eigenes) {
    thread_local std::unique_ptr<CURL, Aufraeumen> gemerkt(curl_easy_init());
    thread_local bool belegt = false;
    if (!eigenes && gemerkt && !belegt) {
      belegt = true;
      belegt_ = &belegt;
      c_ = gemerkt.get();
    } else {
      eigenes_.reset(curl_easy_init());
      c_ = eigenes_.get();
    }
  }
  // The kept handle goes back to the defaults at once, so the login of
  // the session does not stay in it.
  ~Handle() {
    if (!belegt_) return;
    curl_easy_reset(c_);
    *belegt_ = false;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  CURL* get() const { return c_; }

 private:
  std::unique_ptr<CURL, Aufraeumen> eigenes_;
  CURL* c_ = nullptr;
  bool* belegt_ = nullptr;
};

}  // namespace

Client::Client(std::string server, int port, LogWriter log, int timeoutSeconds)
    : server_(std::move(server)), port_(port > 0 ? port : 25), timeout_(timeoutSeconds > 0 ? timeoutSeconds : 60),
      log_(std::move(log)) {
  curlInit();
}

Client::~Client() = default;

void Client::setLogin(std::string user, std::string password) {
  user_ = std::move(user);
  password_ = std::move(password);
}

Client::Ergebnis Client::send(const mime::Nachricht& message) {
  // Everything libcurl points to lives longer than the transfer, at whose
  // end libcurl closes the connection (QUIT).
  const std::string text = message.text();
  const std::string from = "<" + message.envelopeFrom() + ">";
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> rcpt(nullptr, curl_slist_free_all);
  for (const std::string& r : message.envelopeRecipients()) {
    curl_slist* liste = curl_slist_append(rcpt.get(), ("<" + r + ">").c_str());
    if (!liste) {
      error_ = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
      return Ergebnis::NichtGesendet;
    }
    if (liste != rcpt.get()) {  // the first entry starts the list
      rcpt.release();
      rcpt.reset(liste);
    }
  }
  Lesen l{&text};
  char fehler[CURL_ERROR_SIZE] = {};
  // Without a recipient a handle of its own: its connection is held by
  // the handle until it goes.
  const Handle handle(!rcpt);
  CURL* c = handle.get();
  error_.clear();
  if (!c) {
    error_ = curl_easy_strerror(CURLE_FAILED_INIT);
    return Ergebnis::NichtAngemeldet;
  }
  const bool mitLogin = !user_.empty();
  const net::TlsArt art = net::tlsArt(tls_, port_, 465, mitLogin);
  const std::string url = net::tlsSchema("smtp", art) + "://" + server_ + ":" + std::to_string(port_);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehler);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  Protokoll protokoll{&log_, {}};
  // the protocol lines: for the log, and for the EHLO's SMTPUTF8 when the
  // envelope needs it
  if (log_ || smtpUtf8_) {
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &protokoll);
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, verwerfen);
  net::tlsSetzen(c, art, tls_);
  if (mitLogin) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  }
  if (!rcpt) {
    // Nothing to send: the connection and the login are still tried, so
    // that a failure of them is reported as such.
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
      error_ = net::tlsFehlerText(rc, fehler);
      return Ergebnis::NichtAngemeldet;
    }
    error_ = "no recipient";
    return Ergebnis::NichtGesendet;
  }
  Vorher vorher{false, smtpUtf8_, &protokoll, false};
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, angemeldet);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &vorher);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, lesen);
  curl_easy_setopt(c, CURLOPT_READDATA, &l);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  // The smallest buffer libcurl takes: a mail of a few lines needs no more,
  // and its big default made the heap grow and shrink with every mail.
  curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 16384L);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, fortschritt);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress_);
  const CURLcode rc = curl_easy_perform(c);
  if (vorher.ohneSmtpUtf8) {
    error_ = kOhneSmtpUtf8;
    return Ergebnis::NichtGesendet;
  }
  if (rc != CURLE_OK) {
    error_ = net::tlsFehlerText(rc, fehler);
    return vorher.login ? Ergebnis::NichtGesendet : Ergebnis::NichtAngemeldet;
  }
  if (progress_) progress_(static_cast<double>(text.size()), static_cast<double>(text.size()));
  return Ergebnis::Gesendet;
}

}  // namespace qx::monitor::email::smtp
