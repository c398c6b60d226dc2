// The POP3 client over libcurl.  One easy handle holds the connection
// from connect() to disconnect(); each command reuses it.  The protocol
// lines go to the log writer (the password never); QUIT's answer is
// watched so that the caller knows its deletions are done.
#include "monitor/email/client/pop3.h"

#include "monitor/email/client/anmeldung.h"

#include <curl/curl.h>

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
  }
  if (impl->log && *impl->log) (*impl->log)(std::string(type == CURLINFO_HEADER_IN ? "S: " : "C: ") + line);
  return 0;
}

int fortschritt(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* p = static_cast<Progress*>(user);
  if (*p && dltotal > 0) (*p)(static_cast<double>(dlnow), static_cast<double>(dltotal));
  return 0;
}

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
  fehlerText_ = rc == CURLE_OK ? std::string() : net::tlsFehlerText(rc, impl_->fehler);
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
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs_);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, timeoutMs_ / 1000));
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
