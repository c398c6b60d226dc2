// Stored passwords and the operating system's logon (see passwort.h).
#include "basics/function/rights/passwort.h"

#include <crypt.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/os/pages.h"
#include "platform/os/system.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/library_function.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using rights::rtrimmed;

namespace {

constexpr std::string_view kUpperMarker = "#U";
constexpr std::string_view kExactMarker = "#E";
constexpr int kDefaultShift = 3;

bool exactPasswords() {
  lang::Value v;
  return lang::tryGetVariable("OkPasswortExact", v) && v.isLogical() && v.logical();
}

// Compares two texts in a time that depends on their lengths only.
bool sameText(std::string_view a, std::string_view b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

std::atomic<unsigned long> gHashes{0};

// What one hash at the stored forms' cost (libxcrypt's default "j9T":
// N = 4096, r = 32) maps as its working memory: 128 * r * N bytes = 16 MiB
// and 24 KiB of blocks beside them, with a little to spare.
constexpr std::size_t kHashMemory = (std::size_t{16} << 20) + (std::size_t{32} << 10);
// A login's hashes run two at a time.
constexpr std::size_t kHashesAtOnce = 2;

// The hash string of the password under the setting (a full hash string
// or a new salt); "" when the library refuses.
std::string hashWith(const std::string& password, const char* setting) {
  ++gHashes;
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  // The library maps its working memory in the call: a region made ready
  // beforehand is lent to it where there is one.
  os::LendRegions lend;
  const char* h = crypt_r(password.c_str(), setting, data.get());
  std::string out = h && h[0] != '*' ? std::string(h) : std::string();
  explicit_bzero(data.get(), sizeof(crypt_data));
  return out;
}

int konvertShift() {
  lang::Value firma = publicValue("aINIFirma");
  if (!firma.isArray()) return kDefaultShift;
  lang::Value v = INIFind(firma, lang::Value("PARAMETER"), "PASSKONVERT-SHIFT");
  int n = v.isNumber() ? static_cast<int>(v.asInt()) : v.isText() ? std::atoi(v.text().c_str()) : 0;
  return n > 0 && n < 64 ? n : kDefaultShift;
}

// ---- PAM --------------------------------------------------------------------

// libpam sits in a library of its own, loaded at the first logon checked
// (rights/pam/pam_anmeldung.cpp); without it no logon passes.
using PamPruefen = bool (*)(const std::string&, const std::string&, const std::string&);

class PamLogon : public OsLogon {
 public:
  bool check(const std::string& user, const std::string&, const std::string& password) override {
    std::string service = "login";
    lang::Value firma = publicValue("aINIFirma");
    if (firma.isArray()) {
      lang::Value v = INIFind(firma, lang::Value("PARAMETER"), "LOGIN-PAM-SERVICE");
      if (v.isText() && !rtrimmed(v.text()).empty()) service = rtrimmed(v.text());
    }
    auto pruefen = reinterpret_cast<PamPruefen>(lang::libraryFunction("QXPAM", "qx_pam_pruefen"));
    return pruefen && pruefen(service, user, password);
  }
};

std::mutex gLogonMutex;
std::shared_ptr<OsLogon> gLogon;

std::shared_ptr<OsLogon> currentLogon() {
  std::lock_guard<std::mutex> g(gLogonMutex);
  if (!gLogon) gLogon = std::make_shared<PamLogon>();
  return gLogon;
}

}  // namespace

std::string pw_upper(std::string_view text) {
  std::string t = exactPasswords() ? std::string(text) : lang::upperText(text);
  return rtrimmed(t);
}

std::string qxkonvert(std::string_view text, int direction) {
  if (publicText("cp_para").find("PASSKONVERT=ON") == std::string::npos) return std::string(text);
  int shift = konvertShift();
  std::string out(text);
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + (direction == 0 ? -shift : shift));
  return out;
}

unsigned long passwordHashesComputed() { return gHashes.load(); }

void prepareLoginHashes() { os::prepareLentRegions(kHashesAtOnce, kHashMemory); }
void releaseLoginHashes() { os::releaseLentRegions(); }

bool Passw_IstHash(std::string_view stored) {
  std::string_view s = stored.substr(0, std::min<std::size_t>(stored.size(), 4));
  return (s.starts_with(kUpperMarker) || s.starts_with(kExactMarker)) && s.size() >= 3 && s[2] == '$';
}

std::string Passw_Speicherform(std::string_view password) {
  bool exact = exactPasswords();
  std::string normalised = pw_upper(password);
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting)) return {};
  std::string h = hashWith(normalised, setting);
  explicit_bzero(normalised.data(), normalised.size());
  if (h.empty()) return {};
  return std::string(exact ? kExactMarker : kUpperMarker) + h;
}

namespace {

// The password entered as a stored hash form compares it (upper-cased for
// the marker that says so), and that hash without its marker.
struct HashCheck {
  std::string entered;
  std::string hash;
  ~HashCheck() { explicit_bzero(entered.data(), entered.size()); }
};

HashCheck hashCheck(const std::string& entered, const std::string& s) {
  HashCheck c;
  c.entered = s.starts_with(kUpperMarker) ? lang::upperText(entered) : entered;
  c.hash = s.substr(2);
  return c;
}

// Touches no program state: safe on any thread.
bool hashMatches(const HashCheck& c) {
  const std::string again = hashWith(c.entered, c.hash.c_str());
  return !again.empty() && sameText(again, c.hash);
}

bool olderFormMatches(std::string_view password, std::string_view stored) {
  std::string older = pw_upper(qxkonvert(stored, 0));
  bool ok = !older.empty() && sameText(older, pw_upper(password));
  explicit_bzero(older.data(), older.size());
  return ok;
}

}  // namespace

bool Passw_PasswortOk(std::string_view password, std::string_view stored) {
  std::string entered = rtrimmed(password);
  if (entered.empty()) return false;
  std::string s = rtrimmed(stored);
  const bool ok = Passw_IstHash(s) ? hashMatches(hashCheck(entered, s)) : olderFormMatches(password, stored);
  explicit_bzero(entered.data(), entered.size());
  return ok;
}

std::vector<bool> Passw_PasswoerterOk(std::string_view password, const std::vector<std::string>& stored) {
  std::vector<bool> ok(stored.size(), false);
  std::string entered = rtrimmed(password);
  if (entered.empty()) return ok;
  std::vector<HashCheck> checks;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::string s = rtrimmed(stored[i]);
    if (Passw_IstHash(s)) {
      checks.push_back(hashCheck(entered, s));
      at.push_back(i);
    } else {
      ok[i] = olderFormMatches(password, stored[i]);
    }
  }
  explicit_bzero(entered.data(), entered.size());
  // Two threads take the hashes in turn, this one and a helper; each hash
  // holds its own working memory while it runs, so their number stays
  // small.  This thread, already on a processor, starts on a hash at once;
  // the helper is started on another processor than this one (a thread
  // placed beside its busy starter would wait for the starter's hash).  A
  // helper that cannot be started leaves every hash to this thread.
  std::vector<char> matched(checks.size(), 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k = next++; k < checks.size(); k = next++) matched[k] = hashMatches(checks[k]);
  };
  os::SideThread helper;
  if (checks.size() > 1) helper.start(work);
  work();
  helper.join();
  for (std::size_t k = 0; k < checks.size(); ++k) ok[at[k]] = matched[k] != 0;
  return ok;
}

void setOsLogon(std::shared_ptr<OsLogon> logon) {
  std::lock_guard<std::mutex> g(gLogonMutex);
  gLogon = std::move(logon);
}

std::string osAccountName() { return os::accountName(); }

int LogonUserA(std::string_view user, std::string_view domain, std::string_view password, int, int,
               lang::Value& token) {
  token = lang::Value(0);
  if (user.empty() || password.empty()) return 0;
  return currentLogon()->check(std::string(user), std::string(domain), std::string(password)) ? 1 : 0;
}

}  // namespace qx

QX_FUNCTION(pw_upper) { return qx::lang::Value(qx::pw_upper(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(qxkonvert) {
  return qx::lang::Value(qx::qxkonvert(qx::lang::args::textOr(args[0]), qx::lang::args::intOr(args[1], 1)));
}
QX_FUNCTION(Passw_Speicherform) { return qx::lang::Value(qx::Passw_Speicherform(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(Passw_PasswortOk) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_PasswortOk(textOr(args[0]), textOr(args[1])));
}
QX_FUNCTION(LogonUserA) {
  using qx::lang::args::intOr;
  using qx::lang::args::textOr;
  qx::lang::Value token;
  int rc = qx::LogonUserA(textOr(args[0]), textOr(args[1]), textOr(args[2]), intOr(args[3]), intOr(args[4]), token);
  if (args.size() > 5) args.ref(5) = token;
  return qx::lang::Value(rc);
}
