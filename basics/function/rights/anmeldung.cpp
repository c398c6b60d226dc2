// The login (see anmeldung.h).
#include "basics/function/rights/anmeldung.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/privatefile.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

using rights::rtrimmed;
using rights::trimmed;

namespace {

std::string upperTrim(std::string_view s) { return lang::upperText(trimmed(s)); }

std::string startText() { return publicText("cp_start"); }

// A visible variable's text (the privates of the running login included).
std::string variableText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// ---- hand-over proof ------------------------------------------------------

std::string proofPath(const std::string& id) { return os::privateFileFolder() + "/qxuebergabe-" + id; }

struct HandOver {
  bool valid = false;
  std::string record, clerk, group;
};

std::string proofValue(const std::string& content, const std::string& key) {
  std::size_t p = content.find("\n" + key + "=");
  if (p == std::string::npos) return {};
  p += key.size() + 2;
  return content.substr(p, content.find('\n', p) - p);
}

// The proof named by /UEB= of the start text, taken and checked against the
// switches; invalid when there is none or it does not fit.
HandOver takeHandOver(const std::string& record, const std::string& clerk, const std::string& group) {
  HandOver h;
  std::string id = GetParameterWertVon(startText(), "/UEB=", "/ ");
  if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) return h;
  std::optional<std::string> content = os::takePrivateFile(proofPath(id), kUebergabeMaxAge);
  if (!content || !content->starts_with("QXUEB1\n")) return h;
  h.record = proofValue(*content, "P");
  h.clerk = proofValue(*content, "PS");
  h.group = proofValue(*content, "GRUPPE");
  h.valid = trimmed(h.record) == trimmed(record) && trimmed(h.clerk) == trimmed(clerk) &&
            trimmed(h.group) == trimmed(group);
  return h;
}

// ---- the password prompt ----------------------------------------------------

std::mutex gPromptMutex;
PasswordPrompt gPrompt;

void defaultPrompt(const Value& maskParameter) {
  // The form controller and the classic masks sit above this folder.
  if (Qxfile("QXPASSWORT.MSK") && lang::findFunction("QXPROJEKT")) {
    lang::callFunction("QXPROJEKT", {Value("QXPASSWORT.MSK")});
  } else if (lang::findFunction("QXEMASK")) {
    lang::callFunction("QXEMASK", {Value("PASSWORT"), maskParameter});
  }
}

void askPassword(const Value& maskParameter) {
  PasswordPrompt p;
  {
    std::lock_guard<std::mutex> g(gPromptMutex);
    p = gPrompt;
  }
  if (p)
    p(maskParameter);
  else
    defaultPrompt(maskParameter);
}

// The message box lives with the dialogs, above this folder: by name.
// The login's messages close by themselves after 10 seconds.
void message(const char* text) {
  lang::callFunction("QxMsgBox", {Value(text), Value("ok"), Value(4), Value(6), Value(10)});
}

constexpr const char* kWrongPassword = "Falsches Passwort !";
constexpr const char* kWrongLogin = "Loginname ist Falsch !";
constexpr const char* kInactive = "User ist inaktiv. Anmeldung nicht m\x94glich.";
constexpr const char* kNameNeeded = "Bitte Login (Nummer oder Name) angeben !";

// A text for the log: control characters (a typed login name may hold
// them) shown as "?", so one failure stays one log line.
std::string printable(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return out;
}

// The refusals counted for the company since its last login that
// succeeded, in the file kRefusalFile of the data directory (the count as
// decimal digits), so that starting the program anew does not start the
// waits anew.  Changed under a write lock of its first byte.  Without a
// data directory, or when the file cannot be used, 0 / nothing.
class RefusalCount {
 public:
  RefusalCount() {
    const std::string dir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
    if (!trimmed(dir).empty()) path_ = PruefBackSlash(dir) + kRefusalFile;
  }
  // Adds one refusal; the count now (0 when it cannot be kept).
  int add() { return change([](int n) { return n + 1; }); }
  void clear() {
    if (!path_.empty() && os::exists(path_)) change([](int) { return 0; });
  }

 private:
  template <class F>
  int change(F next) {
    if (path_.empty()) return 0;
    std::error_code ec;
    os::File f = os::File::open(path_, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (!f.isOpen() || !f.lock(0, 1, os::LockKind::Write, true)) return 0;
    char buffer[16] = {};
    const std::int64_t got = f.readAt(buffer, sizeof buffer - 1, 0);
    // Whatever the file holds, a count between 0 and kMaxCount.
    const long read = got > 0 ? std::strtol(buffer, nullptr, 10) : 0;
    const int before = static_cast<int>(std::clamp<long>(read, 0, kMaxCount - 1));
    const int now = next(before);
    if (now != before || got <= 0) {
      const std::string text = std::to_string(now);
      f.truncate(0);
      f.writeAt(text.data(), text.size(), 0);
      f.flush();
    }
    f.unlock(0, 1);
    return now;
  }
  static constexpr long kMaxCount = 1000000;
  std::string path_;
};

// The refused attempts of a login.  Every refusal is written to the error
// log (never the password) and costs a wait that doubles from one refusal
// to the next (counted with the earlier instances' refusals since the last
// login that succeeded), up to kLoginDelayMax; the wait runs on the
// runtime's clock.
class Failures {
 public:
  void refused(const char* reason) {
    count_ = std::max(count_ + 1, RefusalCount().add());
    const std::string login = trimmed(printable(variableText("cLogin")));
    try {
      strfile(FehlerEintrag("Anmeldung abgelehnt (" + std::to_string(count_) + ". Fehlversuch): " + reason +
                            " Konto " + printable(osAccountName()) + (login.empty() ? "" : " Login " + login)) +
                  "\r\n",
              "QXERROR.LOG", true);
    } catch (...) {
      // The log is a help; the wait below is what slows a guesser down.
    }
    lang::sleepHundredths(loginDelay(count_).count() / 10);
  }

 private:
  int count_ = 0;
};

int lastKey() {
  Value k;
  return lang::tryGetVariable("n_lkey", k) && k.isNumber() ? static_cast<int>(k.asInt()) : 0;
}

// ---- the user table ---------------------------------------------------------

class UserTable {
 public:
  explicit UserTable(table::WorkArea& a) : a_(a) {}
  bool has(std::string_view field) const { return a_.fieldPos(field) > 0; }
  Value get(std::string_view field) { return has(field) ? a_.get(field) : Value(); }
  std::string text(std::string_view field) {
    Value v = get(field);
    return v.isText() ? v.text() : v.isNil() ? std::string() : lang::numberToTrimmedText(v);
  }
  table::WorkArea& area() { return a_; }
  // Is the current record's clerk inactive (logical field inaktiv true)?
  bool inactive() {
    Value v = get("inaktiv");
    return v.isLogical() && v.logical();
  }

  // From the current record on, the first whose field (trimmed, any case)
  // equals the wanted text; false at the end.
  bool findFrom(std::string_view field, const std::string& upperWanted) {
    for (; !a_.eof(); a_.skip(1))
      if (upperTrim(text(field)) == upperWanted) return true;
    return false;
  }

 private:
  table::WorkArea& a_;
};

// Replaces the stored password of the current record by the hash form, when
// the field can hold it (else it stays as it is).
void storeHash(UserTable& t, const std::string& password) {
  std::string stored = Passw_Speicherform(password);
  if (stored.empty() || t.get("passwort").text().size() < stored.size()) return;
  if (!satzlock()) return;
  t.area().put("passwort", Value(stored));
  t.area().commit();
  t.area().unlock();
}

// The Windows-logon path: the record mapped to the login name, checked
// by the system's logon.  1 logged in, 0 not this path, -1 ask again.
int systemLogon(UserTable& t, const std::string& password, Failures& failures) {
  std::string name = rtrimmed(variableText("cLogin"));
  int pass = 0;
  if (name.size() >= 2 && name[name.size() - 2] == '/') {
    char d = name.back();
    pass = d >= '0' && d <= '9' ? d - '0' : 0;
    name.resize(name.size() - 2);
  }
  std::string domain;
  if (std::size_t s = name.find('/'); s != std::string::npos) {
    domain = DOS2OEM(name.substr(0, s));
    name = name.substr(s + 1);
  } else if (const char* d = std::getenv("UserDNSDomain")) {
    domain = d;
  }
  if (name.empty()) return 0;
  const std::string wanted = upperTrim(name);
  t.area().goTop();
  bool found = t.findFrom("loginname", wanted);
  for (int i = 0; found && i < pass; ++i) {
    t.area().skip(1);
    found = t.findFrom("loginname", wanted);
  }
  if (t.has("firm_aktiv"))
    while (found && !trimmed(t.text("firm_aktiv")).empty() &&
           "FIRMA" + trimmed(t.text("firm_aktiv")) != publicText("cQXFirma")) {
      t.area().skip(1);
      found = t.findFrom("loginname", wanted);
    }
  if (!found || upperTrim(t.text("loginart")) != "J") return 0;
  Value token;
  std::string entered = trimmed(password);
  if (entered.empty() || LogonUserA(DOS2OEM(name), domain, DOS2OEM(entered), 2, 0, token) == 0) {
    message(kWrongPassword);
    failures.refused(kWrongPassword);
    return -1;
  }
  Value firma = publicValue("aINIFirma");
  if (firma.isArray() && INIFindUpper(firma, Value("EMAIL"), "LOGIN-PW") == "ON" &&
      !Passw_PasswortOk(password, t.text("passwort")))
    storeHash(t, password);
  if (t.inactive()) {
    message(kInactive);
    failures.refused(kInactive);
    return -1;
  }
  return 1;
}

// Whom a password logs in.  A shared password never decides who is logged
// in: the password is tried first on the clerk a name or number names (in
// this order: a login name typed in the form, the record number of /P=,
// the clerk number of /PS=, the account the program runs under; /P= and
// /PS= without a hand-over proof log nobody in without a password, but
// they name the clerk); failing there, the password alone logs in the one
// clerk whose password it is, and names nobody when it is several clerks'.
// A login name typed in the form that answers to a clerk is the clerk's
// own choice: then only the clerks answering to it are tried, so a wrong
// password costs one hash, not one for every clerk of the table.
struct Named {
  long record = 0;          // a record number, 0 none
  std::string clerk;        // a clerk number (upper case, trimmed)
  std::string startLogin;   // the login name the form started with
};

// Does the record answer to the login name (upper case, trimmed) as its
// clerk number, its mapped account or its name?
bool answersTo(UserTable& t, const std::string& upperLogin) {
  if (upperLogin.empty()) return false;
  for (const char* f : {"sbnr", "loginname", "name"})
    if (t.has(f) && upperTrim(t.text(f)) == upperLogin) return true;
  return false;
}

// The records whose passwords were compared already, so that none is
// hashed twice in one login (each hash takes its time on purpose).
class Tried {
 public:
  bool has(std::uint32_t r) const { return std::find(records_.begin(), records_.end(), r) != records_.end(); }
  void add(std::uint32_t r) { records_.push_back(r); }

 private:
  std::vector<std::uint32_t> records_;
};

// The first record not tried yet that the predicate takes and whose
// password matches; 0 none.  taken: set when the predicate took a record.
template <class Takes>
std::uint32_t firstMatch(UserTable& t, const std::string& password, Tried& tried, Takes takes, bool* taken = nullptr) {
  for (t.area().goTop(); !t.area().eof(); t.area().skip(1)) {
    const std::uint32_t r = t.area().recno();
    if (!takes()) continue;
    if (taken) *taken = true;
    if (tried.has(r)) continue;
    tried.add(r);
    if (Passw_PasswortOk(password, t.text("passwort"))) return r;
  }
  return 0;
}

// The record the password logs in: > 0 found, 0 no clerk's password, -1
// the password of several clerks, none of them named.
long passwordOwner(UserTable& t, const std::string& password, const Named& named) {
  const std::string login = upperTrim(variableText("cLogin"));
  const bool typed = login != upperTrim(named.startLogin);
  auto byLogin = [&] { return answersTo(t, login); };
  Tried tried;
  if (typed) {
    bool answered = false;
    if (std::uint32_t r = firstMatch(t, password, tried, byLogin, &answered)) return r;
    if (answered) return 0;
  }
  if (named.record > 0)
    if (std::uint32_t r = firstMatch(t, password, tried,
                                     [&] { return static_cast<long>(t.area().recno()) == named.record; }))
      return r;
  if (!named.clerk.empty())
    if (std::uint32_t r = firstMatch(t, password, tried, [&] { return upperTrim(t.text("sbnr")) == named.clerk; }))
      return r;
  if (!typed)
    if (std::uint32_t r = firstMatch(t, password, tried, byLogin)) return r;
  // Every other clerk's record is tried (those tried above did not match):
  // the first that matches in the table's order, -1 when a later one
  // matches too.  The hashes are computed side by side.
  std::vector<std::uint32_t> records;
  std::vector<std::string> stored;
  for (t.area().goTop(); !t.area().eof(); t.area().skip(1)) {
    if (tried.has(t.area().recno())) continue;
    records.push_back(t.area().recno());
    stored.push_back(t.text("passwort"));
  }
  const std::vector<bool> ok = Passw_PasswoerterOk(password, stored);
  std::uint32_t first = 0;
  for (std::size_t i = 0; i < ok.size(); ++i) {
    if (!ok[i]) continue;
    if (first) return -1;
    first = records[i];
  }
  return first;
}

// The password path: 1 logged in, -1 ask again.
int passwordLogon(UserTable& t, Failures& failures, const Named& named) {
  std::string password = pw_upper(variableText("c_passwort"));
  lang::setVariable("c_passwort", Value(password));
  const long owner = password.empty() ? 0 : passwordOwner(t, password, named);
  if (owner < 0) {
    message(kNameNeeded);
    failures.refused(kNameNeeded);
    return -1;
  }
  if (owner == 0) {
    message(kWrongPassword);
    failures.refused(kWrongPassword);
    return -1;
  }
  t.area().goTo(static_cast<std::uint32_t>(owner));
  if (t.has("loginname") && t.has("loginart") && upperTrim(t.text("loginart")) == "J") {
    message(kWrongLogin);
    failures.refused(kWrongLogin);
    return -1;
  }
  if (t.inactive()) {
    message(kInactive);
    failures.refused(kInactive);
    return -1;
  }
  if (!Passw_IstHash(t.text("passwort"))) storeHash(t, password);
  return 1;
}

void setClerkVariables(UserTable& t) {
  auto opt = [&](const char* f) { return t.has(f) ? t.text(f) : std::string(); };
  // Three digits at least; a record past 999 keeps all its digits (the
  // hand-over reads it as a number), never a number of another record.
  char nr[16];
  std::snprintf(nr, sizeof nr, "%03u", t.area().recno());
  setPublic("cp_sbnr", Value(t.text("sbnr")));
  setPublic("cp_sbname", Value(t.text("name")));
  setPublic("cp_sbsnr", Value(std::string(nr)));
  setPublic("CP_gpw1", Value(trimmed(t.text("gesperrt")) + " "));
  setPublic("cp_sbpersnr", Value(trimmed(opt("pers_nr"))));
  setPublic("cp_sbabtnr", t.has("abt_nr") ? t.get("abt_nr") : Value(""));
  setPublic("cp_sbusicht", Value(opt("usicht_jn")));
  setPublic("cp_sbtelnr", Value(opt("telefon")));
  setPublic("cp_sbfax", Value(opt("fax")));
  setPublic("cp_sbEmail", Value(opt("email")));
  setPublic("cp_sbFormName", Value(t.has("formname") ? t.text("formname") : t.text("name")));
  // A table without the field makes every clerk an administrator, as such
  // installations always had it; a blank group in a table that has the
  // field is a group without rights (the lookup locks everything for it).
  setPublic("CP_SBGruppe", Value(t.has("gruppe") ? trimmed(opt("gruppe")) : std::string("A")));
}

}  // namespace

std::chrono::milliseconds loginDelay(int refusedAttempts) {
  if (refusedAttempts <= 0) return std::chrono::milliseconds(0);
  const int doublings = std::min(refusedAttempts - 1, 16);
  return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(1000LL << doublings), kLoginDelayMax);
}

std::string Passw_Uebergabe(std::string_view recordNumber, std::string_view clerk, std::string_view group) {
  std::string id = os::randomHex(16), token = os::randomHex(32);
  if (id.empty() || token.empty()) return {};
  // Proofs whose instance never started (or never took them) have expired
  // and can never be used: they go, so the folder does not fill up.
  os::removeExpiredPrivateFiles(os::privateFileFolder(), "qxuebergabe-", kUebergabeMaxAge);
  std::string content = "QXUEB1\n" + token + "\nP=" + std::string(recordNumber) + "\nPS=" + std::string(clerk) +
                        "\nGRUPPE=" + std::string(group) + "\n";
  return os::createPrivateFile(proofPath(id), content) ? "/UEB=" + id : std::string();
}

bool Passw_UebergabeFuer(std::string_view id, std::string_view clerk) {
  const std::string key(id);
  if (key.size() != 32 || key.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  std::optional<std::string> content = os::takePrivateFile(proofPath(key), kUebergabeMaxAge);
  if (!content || !content->starts_with("QXUEB1\n")) return false;
  const std::string proved = trimmed(proofValue(*content, "PS"));
  return !proved.empty() && proved == trimmed(clerk);
}

void setPasswordPrompt(PasswordPrompt prompt) {
  std::lock_guard<std::mutex> g(gPromptMutex);
  gPrompt = std::move(prompt);
}

int qxp1(const Value& recordNumber, const Value& maskParameter) {
  const std::string start = startText();
  std::string clerk = GetParameterWertVon(start, "/PS=");
  std::string group = GetParameterWertVon(start, "/GRUPPE=");
  std::string record = GetParameterWertVon(start, "/P=");
  long wantedRecord = recordNumber.isNumber() ? static_cast<long>(recordNumber.asInt())
                      : recordNumber.isText()  ? std::atol(recordNumber.text().c_str())
                                               : 0;
  if (record.empty() && wantedRecord > 0) record = std::to_string(wantedRecord);
  Named named;
  named.record = wantedRecord > 0 ? wantedRecord : std::atol(record.c_str());
  named.clerk = upperTrim(clerk);
  HandOver proof;
  if (wantedRecord > 0 || !clerk.empty() || !group.empty()) proof = takeHandOver(record, clerk, group);
  if (!proof.valid) {
    wantedRecord = 0;
    clerk.clear();
    group.clear();
  }

  lang::PrivateScope scope;
  lang::declarePrivate("c_passwort", Value(""));
  Value firma = publicValue("aINIFirma");
  lang::declarePrivate("OkPasswortExact",
                       Value(firma.isArray() && INIFindUpper(firma, Value("PARAMETER"), "PASSWORT-EXACT") == "ON"));
  lang::declarePrivate("cLogin", Value(OEM2DOS(osAccountName())));
  named.startLogin = variableText("cLogin");
  if (!lang::variableExists("n_lkey")) lang::declarePrivate("n_lkey", Value(0));

  Value areas = Value::newArray();
  ifopendbf(areas, "QXPW", "PW");
  table::WorkArea* area = table::areaByAlias("PW");
  if (!area) {
    ifclosedbfAll(areas);
    return 1;
  }
  UserTable t(*area);
  Failures failures;
  bool found = false;
  if (wantedRecord > 0 && wantedRecord <= static_cast<long>(area->lastRec())) {
    area->goTo(static_cast<std::uint32_t>(wantedRecord));
    found = true;
  } else if (!trimmed(clerk).empty()) {
    area->goTop();
    found = t.findFrom("sbnr", upperTrim(clerk));
  }
  if (found && t.inactive()) {
    // Handed over while active, made inactive since: asked like anybody.
    message(kInactive);
    failures.refused(kInactive);
    found = false;
  }
  // A password will be asked: the hashes' memory is made ready while the
  // form is shown (qxfwin has it made ready from its start already), and
  // given back when the login is done.
  struct HashMemory {
    bool held;
    explicit HashMemory(bool on) : held(on) {
      if (held) prepareLoginHashes();
    }
    ~HashMemory() {
      if (held) releaseLoginHashes();
    }
  } hashMemory(!found);
  while (!found) {
    lang::setVariable("c_passwort", Value(std::string(20, ' ')));
    std::string login = variableText("cLogin");
    if (publicText("cp_start").find("/U=1") != std::string::npos) {
      if (!trimmed(login).empty() && t.has("loginname")) {
        // The first active clerk mapped to the account.
        bool seenInactive = false;
        area->goTop();
        while (t.findFrom("loginname", upperTrim(login)) && t.inactive()) {
          seenInactive = true;
          area->skip(1);
        }
        if (!area->eof()) break;
        if (seenInactive) {
          message(kInactive);
          failures.refused(kInactive);
        }
      }
      std::string s = publicText("cp_start");
      for (std::size_t p; (p = s.find("/U=1")) != std::string::npos;) s.erase(p, 4);
      setPublic("cp_start", Value(s));
      continue;
    }
    // A form that never sets the key leaves 0, which ends the login.
    lang::setVariable("n_lkey", Value(0));
    askPassword(maskParameter);
    int key = lastKey();
    if (key == 27 || key == 0) {
      ifclosedbfAll(areas);
      return 1;
    }
    std::string entered = variableText("c_passwort");
    if (t.has("loginart") && !trimmed(login).empty()) {
      int r = systemLogon(t, entered, failures);
      if (r == 1) break;
      if (r == -1) continue;
    }
    if (passwordLogon(t, failures, named) == 1) break;
  }

  RefusalCount().clear();
  setClerkVariables(t);
  if (!trimmed(group).empty()) setPublic("CP_SBGruppe", Value(group));
  Value rightsTable = publicValue("CP_TAB_SPERREN");
  if (rights::companyTablesInUse() && (!rightsTable.isArray() || rightsTable.arr().items.size() < 2))
    setPublic("CP_TAB_SPERREN", Sperr_GetTab(publicText("cp_sbnr")));
  if (Passw_Sperre("X", "P", "QXSONDER.INI", Value("1"), Value("NO EK"), 5) != " ") setPublic("NO_EK", Value(true));
  if (firma.isArray()) {
    Value temp = INIFind(firma, Value("PARAMETER"), "QXTEMP");
    if (temp.isText() && !trimmed(temp.text()).empty()) setPublic("cQXTemp", Value(PruefBackSlash(trimmed(temp.text()))));
  }
  ifclosedbfAll(areas);
  return 0;
}

}  // namespace qx

QX_FUNCTION(qxp1) { return qx::lang::Value(qx::qxp1(args[0], args[1])); }
QX_FUNCTION(Passw_Uebergabe) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_Uebergabe(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
