#include "basics/function/rights/anmeldung.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/dialogs/task.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/privatefile.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

struct LogonFake : OsLogon {
  bool check(const std::string& user, const std::string& domain, const std::string& password) override {
    calls.push_back(user + "|" + domain + "|" + password);
    return password == "Win";
  }
  std::vector<std::string> calls;
};

// The user table QXPW and a scripted password form: each showing takes the
// next {password, key}; with the script used up the clerk presses Esc.
// Waits run on a virtual clock that moves at once.
class Login : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    clock_.setAutoAdvance(true);
    lang::setClock(&clock_);
    for (const char* n : kKept) setPublic(n, Value());
    setPublic("cp_para", Value(""));
    setPublic("cp_start", Value(""));
    setPublic("n_lkey", Value(0));
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    setPublic("aINIQxDateien", INIRead("[QXPW]\r\nDATEI=\"QXPW.DBF\"\r\nALIAS=\"PW\"\r\n"));
    setPublic("XP_ADS", NewQxADS());
    logon_ = std::make_shared<LogonFake>();
    setOsLogon(logon_);
    setPasswordPrompt([this](const Value&) {
      ++shown_;
      if (script_.empty()) {
        lang::setVariable("n_lkey", Value(27));
        return;
      }
      if (!script_.front().login.empty()) lang::setVariable("cLogin", Value(script_.front().login));
      lang::setVariable("c_passwort", Value(script_.front().password));
      lang::setVariable("n_lkey", Value(script_.front().key));
      script_.pop_front();
    });
  }
  void TearDown() override {
    setPasswordPrompt(nullptr);
    setOsLogon(nullptr);
    for (const char* n : kKept) setPublic(n, Value());
    lang::setClock(nullptr);
    RecordTables::TearDown();
  }

  // sbnr, name, passwort, gesperrt, gruppe, loginname, loginart, firm_aktiv
  void users(const std::vector<std::vector<Value>>& rows, bool logonFields = false) {
    table::Structure s = {{"SBNR", 'C', 3, 0},     {"NAME", 'C', 20, 0},    {"PASSWORT", 'C', 80, 0},
                          {"GESPERRT", 'C', 10, 0}, {"GRUPPE", 'C', 1, 0}};
    if (logonFields) {
      s.push_back({"LOGINNAME", 'C', 30, 0});
      s.push_back({"LOGINART", 'C', 1, 0});
      s.push_back({"FIRM_AKTIV", 'C', 2, 0});
      s.push_back({"INAKTIV", 'L', 1, 0});
    }
    table::WorkArea& a = makeTable("QXPW", s, {}, "PW");
    fill(a, rows);
    table::selectArea("PW");
    table::closeArea();
  }
  std::string stored(int record) {
    table::WorkArea* a = table::useArea(true, "", dataPath("QXPW"), "PWCHECK", true);
    a->goTo(static_cast<std::uint32_t>(record));
    std::string p = a->get("PASSWORT").text();
    table::closeArea();
    return p;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> m;
    for (const auto& b : dialogs::messageBoxes()) m.push_back(b.text);
    return m;
  }

  struct Answer {
    std::string password;
    int key;
    std::string login;
  };
  std::deque<Answer> script_;
  int shown_ = 0;
  std::shared_ptr<LogonFake> logon_;
  lang::VirtualClock clock_{36000};
  static constexpr const char* kKept[] = {"cp_sbnr", "cp_sbname", "cp_sbsnr", "CP_gpw1", "CP_SBGruppe",
                                          "cp_sbFormName", "CP_TAB_SPERREN", "CP_SBZuletz", "NO_EK", "cp_start",
                                          "n_lkey", "aINIQxDateien", "cp_para"};
};

TEST_F(Login, PasswordPathAndTheOlderFormBecomesAHash) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value("X"), Value("")},
         {Value("002"), Value("Bert"), Value(Passw_Speicherform("bert")), Value(""), Value("M")}});
  script_ = {{"falsch", -9, ""}, {"bert  ", -9, ""}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(messages(), std::vector<std::string>{"Falsches Passwort !"});
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_EQ(publicText("cp_sbsnr"), "002");
  EXPECT_EQ(publicText("CP_SBGruppe"), "M");
  EXPECT_EQ(publicText("cp_sbFormName"), "Bert                ");

  dialogs::reset();
  script_ = {{"anna", -9, ""}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbname").substr(0, 4), "Anna");
  EXPECT_EQ(publicText("CP_SBGruppe"), "");  // a blank group: no rights
  EXPECT_EQ(publicText("CP_gpw1"), "X ");
  std::string now = stored(1);
  EXPECT_TRUE(Passw_IstHash(now)) << now;
  script_ = {{"Anna", -9, ""}};
  EXPECT_EQ(qxp1(), 0);  // the hash opens it as the old value did
  EXPECT_EQ(publicText("cp_sbnr"), "001");
}

TEST_F(Login, EscEndsTheLoginAndPutsTheAreasBack) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("")}});
  script_ = {{"", 27, ""}};
  EXPECT_EQ(qxp1(), 1);
  EXPECT_EQ(table::areaByAlias("PW"), nullptr);
  script_ = {};
  EXPECT_EQ(qxp1(), 1);  // an unscripted form ends like Esc: never hangs
  // A form that sets no key, after an earlier F10: ends too.
  setPublic("n_lkey", Value(-9));
  setPasswordPrompt([](const Value&) {});
  EXPECT_EQ(qxp1(), 1);
}

TEST_F(Login, HandOverCountsOnlyWithItsProof) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("M")},
         {Value("002"), Value("Bert"), Value("BERT"), Value(""), Value("M")}});
  // Switches alone: ignored, the password is asked.
  setPublic("cp_start", Value("/PS=002/GRUPPE=B"));
  script_ = {{"anna", -9, ""}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
  EXPECT_EQ(publicText("CP_SBGruppe"), "M");
  // With the proof of the starting instance: no prompt.
  std::string proof = Passw_Uebergabe("", "002", "B");
  ASSERT_TRUE(proof.starts_with("/UEB="));
  setPublic("cp_start", Value("/PS=002/GRUPPE=B" + proof));
  shown_ = 0;
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_EQ(publicText("CP_SBGruppe"), "B");
  // Used once only; and a proof for other values does not count.
  script_ = {{"anna", -9, ""}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
  proof = Passw_Uebergabe("", "001", "");
  setPublic("cp_start", Value("/PS=002" + proof));
  script_ = {{"anna", -9, ""}};
  EXPECT_EQ(qxp1(Value(2)), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
}

TEST_F(Login, ProofFileChecks) {
  std::string dir = (std::filesystem::path(tmp_.path()) / "proof").string();
  std::filesystem::create_directories(dir);
  std::string p = dir + "/a";
  ASSERT_TRUE(os::createPrivateFile(p, "x"));
  EXPECT_FALSE(os::createPrivateFile(p, "y"));  // exclusive
  EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::permissions(p, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
  EXPECT_FALSE(os::takePrivateFile(p, std::chrono::seconds(60)));  // readable by others
  std::filesystem::permissions(p, std::filesystem::perms::group_read, std::filesystem::perm_options::remove);
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
  EXPECT_FALSE(os::takePrivateFile(p, std::chrono::seconds(60)));  // too old
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now());
  std::filesystem::create_symlink(p, dir + "/link");
  EXPECT_FALSE(os::takePrivateFile(dir + "/link", std::chrono::seconds(60)));
  EXPECT_EQ(os::takePrivateFile(p, std::chrono::seconds(60)).value_or(""), "x");
  EXPECT_FALSE(std::filesystem::exists(p));
}

// A proof whose instance never took it expires; making the next proof
// removes it (and only expired proofs of this kind).
TEST_F(Login, AnExpiredProofGoesWhenTheNextIsMade) {
  const std::string folder = os::privateFileFolder();
  auto pathOf = [&](const std::string& proof) { return folder + "/qxuebergabe-" + proof.substr(5); };
  const std::string old = Passw_Uebergabe("", "001", "A"), fresh = Passw_Uebergabe("", "002", "A");
  ASSERT_TRUE(old.starts_with("/UEB=") && fresh.starts_with("/UEB="));
  const std::string other = folder + "/qxanderes-" + os::randomHex(8);
  ASSERT_TRUE(os::createPrivateFile(other, "x"));
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
  std::filesystem::last_write_time(pathOf(old), past);
  std::filesystem::last_write_time(other, past);
  const std::string next = Passw_Uebergabe("", "003", "A");
  EXPECT_FALSE(std::filesystem::exists(pathOf(old)));
  EXPECT_TRUE(std::filesystem::exists(pathOf(fresh)));
  EXPECT_TRUE(std::filesystem::exists(pathOf(next)));
  EXPECT_TRUE(std::filesystem::exists(other));
  for (const std::string& p : {pathOf(fresh), pathOf(next), other}) std::filesystem::remove(p);
}

TEST_F(Login, AccountMappingAndSystemLogon) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("M"), Value(" ANNA "), Value("J"), Value("2"), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value(""), Value("M"), Value("anna"), Value("J"), Value(""), Value(true)},
         {Value("003"), Value("Cleo"), Value("CLEO"), Value(""), Value("M"), Value("anna"), Value("J"), Value(""), Value(false)},
         {Value("004"), Value("Dora"), Value("DORA"), Value(""), Value("M"), Value(""), Value("N"), Value(""), Value(true)}},
        true);
  // /U=1 maps the account without a prompt; no match drops the switch.
  // Dora is inactive: refused on the password path as on every other.
  setPublic("cp_start", Value("/U=1"));
  script_ = {{"dora", -9, "nobody"}};
  EXPECT_EQ(qxp1(), 1);
  EXPECT_EQ(publicText("cp_start"), "");
  EXPECT_EQ(messages(), std::vector<std::string>{"User ist inaktiv. Anmeldung nicht m\x94glich."});

  // Company 1: Anna's record is for company 2, so Bert's applies (inactive:
  // refused); "/2" passes over two more records and reaches Cleo.
  dialogs::reset();
  script_ = {{"Win", -9, "DOM/anna"}, {"falsch", -9, "DOM/anna/2"}, {"Win", -9, "DOM/anna/2"}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "003");
  EXPECT_EQ(messages(), (std::vector<std::string>{"User ist inaktiv. Anmeldung nicht m\x94glich.", "Falsches Passwort !"}));
  ASSERT_EQ(logon_->calls.size(), 3u);
  EXPECT_EQ(logon_->calls[0], "anna|DOM|Win");  // the password as entered
  // A logon clerk found by his password alone must use the logon path.
  dialogs::reset();
  script_ = {{"cleo", -9, " "}};
  EXPECT_EQ(qxp1(), 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Loginname ist Falsch !"});
}

TEST_F(Login, SwitchU1MapsTheProcessOwnersAccount) {
  const std::string account = " " + lang::upperText(osAccountName()) + " ";
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("M"), Value(""), Value("N"), Value(""), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value(""), Value("M"), Value(account), Value("J"), Value("9"), Value(false)}},
        true);
  setPublic("cp_start", Value("/U=1"));
  EXPECT_EQ(qxp1(), 0);  // no prompt; the company not consulted
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_TRUE(logon_->calls.empty());
}

// The clerk's record number keeps all its digits past 999: a cut number
// would hand another clerk's record to further instances.
// Two clerks sharing a password: the name or number decides who is logged
// in (a login typed in the form, /P= or /PS= even without a proof), never
// the order of the table; named by nobody, the shared password logs in
// nobody.  A password of one clerk alone still finds him.
TEST_F(Login, ASharedPasswordNeverDecidesWhoIsLoggedIn) {
  const std::string shared = Passw_Speicherform("gleich");
  users({{Value("001"), Value("Anna"), Value(shared), Value(""), Value("M")},
         {Value("002"), Value("Bert"), Value(shared), Value(""), Value("B")},
         {Value("003"), Value("Cora"), Value(Passw_Speicherform("cora")), Value(""), Value("C")}});
  const std::string nameNeeded = "Bitte Login (Nummer oder Name) angeben !";
  struct Case {
    const char* start;
    int record;
    std::deque<Answer> script;  // then Esc
    int result;
    const char* sbsnr;
    std::vector<std::string> messages;
  } cases[] = {
      {"/P=002", 2, {{"gleich", -9, ""}}, 0, "002", {}},
      {"/P=2", 0, {{"gleich", -9, ""}}, 0, "002", {}},
      {"/PS=002", 0, {{"gleich", -9, ""}}, 0, "002", {}},
      {"", 0, {{"gleich", -9, "002"}}, 0, "002", {}},
      {"", 0, {{"gleich", -9, "bert"}}, 0, "002", {}},
      {"/P=002", 2, {{"gleich", -9, "001"}}, 0, "001", {}},
      {"", 0, {{"gleich", -9, ""}}, 1, "", {nameNeeded}},
      {"", 0, {{"gleich", -9, ""}, {"gleich", -9, "Anna"}}, 0, "001", {nameNeeded}},
      {"/P=003", 3, {{"gleich", -9, ""}}, 1, "", {nameNeeded}},
      {"", 0, {{"cora", -9, ""}}, 0, "003", {}},
      {"/P=002", 2, {{"cora", -9, ""}}, 0, "003", {}},
      {"/P=002", 2, {{"falsch", -9, ""}}, 1, "", {"Falsches Passwort !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.script.front().login + " #" + std::to_string(c.script.size()));
    dialogs::reset();
    for (const char* n : {"cp_sbnr", "cp_sbsnr", "CP_SBGruppe"}) setPublic(n, Value(""));
    setPublic("cp_start", Value(c.start));
    script_ = c.script;
    EXPECT_EQ(qxp1(Value(c.record)), c.result);
    EXPECT_EQ(publicText("cp_sbsnr"), c.sbsnr);
    EXPECT_EQ(publicText("cp_sbnr"), c.sbsnr);
    EXPECT_EQ(messages(), c.messages);
  }
  EXPECT_EQ(logon_->calls.size(), 0u);
}

// What a login costs in hashes: one per clerk whose password is compared,
// never one clerk twice.  A login typed in the form that answers to a
// clerk is his own: only he is tried (a wrong password is refused after
// one hash, and another clerk's password does not log that other in);
// a name naming nobody, or none typed, leaves the password alone to find
// the clerk, every clerk's hash computed to tell a shared password.
TEST_F(Login, EachClerkIsHashedOnceAndATypedNameTriesOnlyHim) {
  const std::string shared = Passw_Speicherform("gleich");
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("anna")), Value(""), Value("M")},
         {Value("002"), Value("Bert"), Value(shared), Value(""), Value("B")},
         {Value("003"), Value("Cora"), Value(shared), Value(""), Value("C")}});
  const std::string wrong = "Falsches Passwort !", nameNeeded = "Bitte Login (Nummer oder Name) angeben !";
  struct Case {
    const char* start;
    const char* login;
    const char* password;
    int result;
    const char* sbsnr;
    unsigned long hashes;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "anna", "anna", 0, "001", 1, {}},
      {"", "Anna", "falsch", 1, "", 1, {wrong}},
      {"", "001", "gleich", 1, "", 1, {wrong}},
      {"", "cora", "gleich", 0, "003", 1, {}},
      {"", "niemand", "anna", 0, "001", 3, {}},
      {"", "niemand", "falsch", 1, "", 3, {wrong}},
      {"", "", "anna", 0, "001", 3, {}},
      {"", "", "gleich", 1, "", 3, {nameNeeded}},
      {"/P=002", "", "gleich", 0, "002", 1, {}},
      {"/P=001", "", "gleich", 1, "", 3, {nameNeeded}},
      {"/PS=003", "", "anna", 0, "001", 3, {}},
      {"/P=002", "", "falsch", 1, "", 3, {wrong}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " [" + c.login + "] " + c.password);
    dialogs::reset();
    for (const char* n : {"cp_sbnr", "cp_sbsnr"}) setPublic(n, Value(""));
    setPublic("cp_start", Value(c.start));
    script_ = {{c.password, -9, c.login}};
    const unsigned long before = passwordHashesComputed();
    EXPECT_EQ(qxp1(Value(std::atoi(c.start + (c.start[0] ? 3 : 0)))), c.result);
    EXPECT_EQ(passwordHashesComputed() - before, c.hashes);
    EXPECT_EQ(publicText("cp_sbsnr"), c.sbsnr);
    EXPECT_EQ(messages(), c.messages);
  }
}

TEST_F(Login, RecordNumbersPast999KeepTheirDigits) {
  std::vector<std::vector<Value>> rows(999, std::vector<Value>{Value("x"), Value("Leer"), Value(""), Value(""), Value("M")});
  rows.push_back({Value("999"), Value("Tausend"), Value("TAUSEND"), Value(""), Value("M")});
  users(rows);
  script_ = {{"tausend", -9, ""}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbsnr"), "1000");
}

// An inactive clerk is refused whichever way he comes: by his password,
// handed over with a valid proof, or mapped by /U=1 (then the form asks,
// and an active clerk may log in there).
TEST_F(Login, InactiveClerkIsRefusedOnEveryPath) {
  const std::string account = " " + lang::upperText(osAccountName()) + " ";
  const std::string inactive = "User ist inaktiv. Anmeldung nicht m\x94glich.";
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("M"), Value(""), Value("N"), Value(""), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value(""), Value("M"), Value(account), Value("N"), Value(""), Value(true)}},
        true);
  struct Case {
    const char* what;
    std::string start;
    int record;
    std::deque<Answer> script;  // then Esc
  } cases[] = {{"password", "", 0, {{"bert", -9, " "}}},
               {"hand-over", "/P=2" + Passw_Uebergabe("2", "", ""), 2, {}},
               {"account mapping", "/U=1", 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs::reset();
    setPublic("cp_sbnr", Value(""));
    setPublic("cp_start", Value(c.start));
    shown_ = 0;
    script_ = c.script;
    EXPECT_EQ(qxp1(Value(c.record)), 1);
    EXPECT_EQ(publicText("cp_sbnr"), "");
    EXPECT_EQ(shown_, static_cast<int>(c.script.size()) + 1);
    EXPECT_EQ(messages(), std::vector<std::string>{inactive});
  }
  // After the refused mapping the form lets an active clerk in.
  setPublic("cp_start", Value("/U=1"));
  script_ = {{"anna", -9, " "}};
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
}

// A clerk whose group is blank has no rights: every item is locked for him
// (but Esc and F10); a table without the field keeps everybody "A".
TEST_F(Login, BlankGroupHasNoRights) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value(" ")}});
  script_ = {{"anna", -9, ""}};
  ASSERT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("CP_SBGruppe"), "");
  EXPECT_EQ(Passw_Sperre("H", "P", "QXWAHL.INI", Value("1"), Value("V/6")), "1");
  EXPECT_EQ(Passw_Sperre("E", "P", "BUCHUNG", Value("1"), Value("-9")), " ");

  table::Structure s = {{"SBNR", 'C', 3, 0}, {"NAME", 'C', 20, 0}, {"PASSWORT", 'C', 80, 0}, {"GESPERRT", 'C', 10, 0}};
  table::WorkArea& a = makeTable("QXPW", s, {}, "PW");
  fill(a, {{Value("001"), Value("Anna"), Value("ANNA"), Value("")}});
  table::selectArea("PW");
  table::closeArea();
  script_ = {{"anna", -9, ""}};
  ASSERT_EQ(qxp1(), 0);
  EXPECT_EQ(publicText("CP_SBGruppe"), "A");
}

// Every refused attempt is logged (never the password) and slows the next
// one down: 1, 2, 4, 8, 16 seconds on the runtime's clock, at most 30,
// counted across instances until a login succeeds.
TEST_F(Login, RefusedAttemptsAreLoggedAndSlowedDown) {
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("richtig")), Value(""), Value("M")}});
  for (int i = 1; i <= 5; ++i) script_.push_back({"geheim" + std::to_string(i), -9, ""});
  const std::int64_t before = clock_.nowMs();
  EXPECT_EQ(qxp1(), 1);
  EXPECT_EQ(clock_.nowMs() - before, 31000);
  const std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
  for (int i = 1; i <= 5; ++i)
    EXPECT_NE(log.find("Anmeldung abgelehnt (" + std::to_string(i) + ". Fehlversuch): Falsches Passwort !"),
              std::string::npos)
        << log;
  EXPECT_EQ(log.find("(6. Fehlversuch)"), std::string::npos) << log;
  EXPECT_EQ(lang::upperText(log).find("GEHEIM"), std::string::npos) << log;
  // The program started anew goes on counting (the 6th waits 30 s); a
  // login that succeeds starts the count anew, for every instance.
  EXPECT_EQ(read(std::string("k/QX5/FIRMA1/") + kRefusalFile), "5");
  script_ = {{"falsch", -9, ""}, {"richtig", -9, ""}};
  std::int64_t at = clock_.nowMs();
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(clock_.nowMs() - at, 30000);
  EXPECT_EQ(read(std::string("k/QX5/FIRMA1/") + kRefusalFile), "0");
  script_ = {{"falsch", -9, ""}, {"richtig", -9, ""}};
  at = clock_.nowMs();
  EXPECT_EQ(qxp1(), 0);
  EXPECT_EQ(clock_.nowMs() - at, 1000);

  const std::pair<int, long long> delays[] = {{0, 0}, {1, 1000}, {2, 2000}, {5, 16000}, {6, 30000}, {50, 30000}};
  for (auto [n, ms] : delays) EXPECT_EQ(loginDelay(n).count(), ms) << n;
}

// A task the dispatcher starts as a new process carries a proof for
// exactly the clerk switches of its line, so the new instance logs the
// clerk in without asking; a line that names another clerk gets none.
TEST_F(Login, DispatchedTaskLogsInWithoutThePassword) {
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value(""), Value("M")},
         {Value("002"), Value("Bert"), Value("BERT"), Value(""), Value("B")}});
  setPublic("aQxTask", Value::newArray());
  setPublic("cp_sbnr", Value("002"));
  setPublic("cp_sbsnr", Value("002"));
  setPublic("CP_SBGruppe", Value("B"));
  ASSERT_EQ(dialogs::QxTaskCreate("/D=K:/S=B/1/P=002/TAG=17.12.2026/T=Buchen", "", true), 3);
  ASSERT_EQ(dialogs::QxTaskCreate("/D=K:/S=B/1/P=001/TAG=17.12.2026/T=Buchen", "", true), 3);
  const std::vector<TaskStart> starts = dialogs::taskStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].startLine.find("/UEB="), std::string::npos) << starts[1].startLine;

  // The new instance.
  for (const char* n : {"cp_sbnr", "cp_sbsnr", "CP_SBGruppe"}) setPublic(n, Value(""));
  setPublic("cp_start", Value(starts[0].startLine));
  shown_ = 0;
  EXPECT_EQ(qxp1(Value(2)), 0);
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_EQ(publicText("CP_SBGruppe"), "B");
  setPublic("aQxTask", Value());
}

}  // namespace
}  // namespace qx
