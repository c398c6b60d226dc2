// The POP3 client over libcurl.  One easy handle holds the connection
// from connect() to disconnect(); each command reuses it.  The protocol
// lines go to the log writer (the password never); QUIT's answer is
// watched so that the caller knows its deletions are done.
//
// Two time limits: the account's time-out bounds the TCP connect alone
// (the socket is connected here and handed to libcurl connected), and the
// answers (the greeting, the login, every reply) get a limit of their own,
// long enough for a server that delays a refused login on purpose.
// libcurl counts the greeting and the login as part of its connect, so
// its connect time-out is the answers' limit.
#include "monitor/email/client/pop3.h"

#include "monitor/email/client/anmeldung.h"
#include "platform/net/tcp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace qx::monitor::email::pop3 {

struct Client::Impl {
  CURL* curl = nullptr;
  char fehler[CURL_ERROR_SIZE] = {};
  LogWriter* log = nullptr;
  Progress* progress = nullptr;
  bool quitGesendet = false, quitOk = false;
  client::AnmeldungMaske maske;
  long verbindenMs = 1000;
  bool verbindenAbgelaufen = false;  // the last connect ran out of time
  std::string letzteAbsage;  // the server's last "-ERR" line
};

namespace {

void curlInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where an answer goes, with its bounds: a server that sends without end
// (endless lines, a line that never ends) is cut off at a bound instead of
// filling the memory.
struct Sammler {
  std::string* out;
  long long grenze, zeilenGrenze;
  long long zeile = 0;
  bool zuGross = false;
};

std::size_t sammeln(char* data, std::size_t size, std::size_t n, void* user) {
  auto* s = static_cast<Sammler*>(user);
  const std::size_t k = size * n;
  if (static_cast<long long>(s->out->size() + k) > s->grenze) {
    s->zuGross = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  for (const char *p = data, *e = data + k; p < e;) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    s->zeile += (nl ? nl : e) - p;
    if (s->zeile > s->zeilenGrenze) {
      s->zuGross = true;
      return 0;
    }
    if (!nl) break;
    s->zeile = 0;
    p = nl + 1;
  }
  s->out->append(data, k);
  return k;
}

int debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* impl = static_cast<Client::Impl*>(user);
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  std::string line(data, size);
  if (type == CURLINFO_HEADER_OUT) {
    line = impl->maske.gesendet(line);
    impl->quitGesendet = line.rfind("QUIT", 0) == 0;
  } else {
    impl->maske.empfangen(line);
    if (impl->quitGesendet && line.rfind("+OK", 0) == 0) impl->quitOk = true;
    if (line.rfind("-ERR", 0) == 0) {
      impl->letzteAbsage = line;
      while (!impl->letzteAbsage.empty() && (impl->letzteAbsage.back() == '\n' || impl->letzteAbsage.back() == '\r'))
        impl->letzteAbsage.pop_back();
    }
  }
  if (impl->log && *impl->log) (*impl->log)(std::string(type == CURLINFO_HEADER_IN ? "S: " : "C: ") + line);
  return 0;
}

int fortschritt(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* p = static_cast<Progress*>(user);
  if (*p && dltotal > 0) (*p)(static_cast<double>(dlnow), static_cast<double>(dltotal));
  return 0;
}

// The TCP connect of each address libcurl resolved, bounded by the
// account's time-out (the network layer's connect of a resolved address).  The
// socket goes to libcurl connected (verbunden), or CURL_SOCKET_BAD lets it
// try the next address.
curl_socket_t oeffnen(void* user, curlsocktype, curl_sockaddr* a) {
  auto* impl = static_cast<Client::Impl*>(user);
  int fehler = 0;
  const int fd = net::connectAddress(&a->addr, a->addrlen, a->family, a->socktype, a->protocol, fehler,
                                     static_cast<int>(std::min<long>(impl->verbindenMs, 1000000)));
  impl->verbindenAbgelaufen = fd < 0 && fehler == net::kErrTimedOut;
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int verbunden(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }

}  // namespace

Client::Client(std::string server, int port, std::string user, std::string password, LogWriter log)
    : impl_(std::make_unique<Impl>()), server_(std::move(server)), user_(std::move(user)),
      password_(std::move(password)), port_(port > 0 ? port : 110), log_(std::move(log)) {
  curlInit();
  impl_->log = &log_;
  impl_->progress = &progress_;
}

Client::~Client() { disconnect(); }

bool Client::befehl(const std::string& custom, const std::string& path, std::string* out, bool body) {
  CURL* c = impl_->curl;
  if (!c) return false;
  const std::string url = net::tlsSchema("pop3", art_) + "://" + server_ + ":" + std::to_string(port_) + "/" + path;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, custom.empty() ? nullptr : custom.c_str());
  curl_easy_setopt(c, CURLOPT_NOBODY, body ? 0L : 1L);
  std::string sink;
  Sammler sammler{out ? out : &sink, grenze_, zeilenGrenze_};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sammler);
  impl_->fehler[0] = '\0';
  const CURLcode rc = curl_easy_perform(c);
  zuGross_ = sammler.zuGross;
  if (zuGross_) {
    // Nothing of a cut answer is kept; libcurl closed its connection, and
    // the next command logs in on a new one.
    sammler.out->clear();
    sammler.out->shrink_to_fit();
    fehlerText_ = "Antwort des Servers \x81" "ber der Grenze (" + std::to_string(grenze_) + " Bytes, Zeilen " +
                  std::to_string(zeilenGrenze_) + " Bytes)";
    lastError_ = 0;
    return false;
  }
  anmeldungAbgelehnt_ = rc == CURLE_LOGIN_DENIED;
  if (rc == CURLE_OK) {
    fehlerText_.clear();
  } else if (rc == CURLE_LOGIN_DENIED) {
    fehlerText_ = "Anmeldung vom Server abgelehnt (Benutzer oder Passwort falsch)";
    if (!impl_->letzteAbsage.empty()) fehlerText_ += ": " + impl_->letzteAbsage;
  } else if (rc == CURLE_COULDNT_CONNECT && impl_->verbindenAbgelaufen) {
    fehlerText_ = "Keine Verbindung zum Server in " + std::to_string(timeoutMs_) + " ms";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    fehlerText_ = "Keine Antwort des Servers in " + std::to_string(antwortMs() / 1000) + " s (" +
                  net::tlsFehlerText(rc, impl_->fehler) + ")";
  } else {
    fehlerText_ = net::tlsFehlerText(rc, impl_->fehler);
  }
  // A refused command (-ERR) is no broken link; anything else is.
  lastError_ = rc == CURLE_OK || rc == CURLE_WEIRD_SERVER_REPLY ? 0 : static_cast<int>(rc);
  return rc == CURLE_OK;
}

bool Client::connect() {
  disconnect();
  impl_->curl = curl_easy_init();
  if (!impl_->curl) return false;
  impl_->quitGesendet = impl_->quitOk = false;
  impl_->maske = {};
  CURL* c = impl_->curl;
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  impl_->verbindenMs = timeoutMs_;
  impl_->letzteAbsage.clear();
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, oeffnen);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, impl_.get());
  curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, verbunden);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, antwortMs());
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, antwortMs() / 1000);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, impl_.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, sammeln);
  art_ = net::tlsArt(tls_, port_, 995, true);
  net::tlsSetzen(c, art_, tls_);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->fehler);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, fortschritt);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress_);
  if (!befehl("NOOP", "", nullptr, false)) {
    curl_easy_cleanup(c);
    impl_->curl = nullptr;
    return false;
  }
  return true;
}

std::vector<std::pair<int, std::string>> Client::getMessageIdentifier() {
  std::string out;
  std::vector<std::pair<int, std::string>> r;
  if (!befehl("UIDL", "", &out, true)) return r;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto sp = line.find(' ');
    if (sp == std::string::npos) continue;
    r.emplace_back(std::atoi(line.substr(0, sp).c_str()), line.substr(sp + 1));
  }
  return r;
}

std::vector<std::pair<int, long long>> Client::getMessageSize() {
  std::string out;
  std::vector<std::pair<int, long long>> r;
  total_ = 0;
  if (!befehl("", "", &out, true)) return r;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const auto sp = line.find(' ');
    if (sp == std::string::npos) continue;
    r.emplace_back(std::atoi(line.substr(0, sp).c_str()), std::atoll(line.substr(sp + 1).c_str()));
    total_ += r.back().second;
  }
  return r;
}

long long Client::getTotalMessageSize() {
  if (total_ < 0) getMessageSize();
  return total_;
}

bool Client::getMessage(int number, std::string& raw) {
  raw.clear();
  return befehl("", std::to_string(number), &raw, true) && !raw.empty();
}

bool Client::deleteMessage(int number) { return befehl("DELE", std::to_string(number), nullptr, false); }

bool Client::disconnect() {
  if (!impl_ || !impl_->curl) return false;
  impl_->quitOk = false;
  // QUIT is sent as a command of its own so that its answer is seen: only
  // then are the deletions done.
  befehl("QUIT", "", nullptr, false);
  const bool ok = impl_->quitOk;
  curl_easy_cleanup(impl_->curl);
  impl_->curl = nullptr;
  return ok;
}

}  // namespace qx::monitor::email::pop3
