// The login with the installation's password form QXPASSWORT.MSK, run by
// the form controller with the real element builders and driven headless
// by the scripted driver: the password path, the switch /U=1 and the
// system logon path (behind a replaceable logon check).
#include <gtest/gtest.h>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/format.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
Value step(const char* a, Value b) { return arr({Value(a), std::move(b)}); }

constexpr long long kF10 = 65657, kTab = 9;

struct LogonFake : OsLogon {
  bool check(const std::string& user, const std::string& domain, const std::string& password) override {
    calls.push_back(user + "|" + domain + "|" + password);
    return password == "Win";
  }
  std::vector<std::string> calls;
};

class LoginForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    forms::setBuilderModule(QX_MODULE);  // the real builders, not the runner's doubles
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{
        "cp_sbnr", "cp_sbname", "cp_sbsnr", "CP_gpw1", "CP_SBGruppe", "cp_sbFormName", "CP_TAB_SPERREN", "NO_EK",
        "cp_start", "cp_para", "aINIFirma", "aINIQxDateien", "XP_ADS", "cQXFirma"});
    setPublic("cp_para", Value(""));
    setPublic("cp_start", Value(""));
    setPublic("cQXFirma", Value("FIRMA1"));
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    setPublic("aINIQxDateien", INIRead("[QXPW]\r\nDATEI=\"QXPW.DBF\"\r\nALIAS=\"PW\"\r\n"));
    setPublic("XP_ADS", NewQxADS());
    writeMask("QXPASSWORT.MSK", os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPASSWORT.MSK"));
    logon_ = std::make_shared<LogonFake>();
    setOsLogon(logon_);
    dialogs::reset();
  }
  void TearDown() override {
    setOsLogon(nullptr);
    table::closeAll();
    kept_.reset();
    FormRunTest::TearDown();
  }

  // QXPW: sbnr, name, passwort, gruppe, loginname, loginart, inaktiv.
  void users(const std::vector<std::vector<Value>>& rows) {
    const std::string path = "K:\\QX5\\FIRMA1\\QXPW.DBF";
    table::createTable(path, {{"SBNR", 'C', 3, 0},
                              {"NAME", 'C', 20, 0},
                              {"PASSWORT", 'C', 80, 0},
                              {"GESPERRT", 'C', 10, 0},
                              {"GRUPPE", 'C', 1, 0},
                              {"LOGINNAME", 'C', 30, 0},
                              {"LOGINART", 'C', 1, 0},
                              {"INAKTIV", 'L', 1, 0}});
    table::WorkArea* a = table::useArea(true, "", path, "PWFILL", true);
    ASSERT_NE(a, nullptr);
    for (const auto& r : rows) {
      ASSERT_TRUE(a->append());
      a->put("SBNR", r[0]);
      a->put("NAME", r[1]);
      a->put("PASSWORT", r[2]);
      a->put("GRUPPE", r[3]);
      a->put("LOGINNAME", r[4]);
      a->put("LOGINART", r[5]);
      a->put("INAKTIV", r[6]);
    }
    a->unlock();
    table::closeArea();
  }
  // Runs the login with the steps, queued as a command text would queue
  // them (GuiTestScript); the form must use all of them.
  int login(std::vector<Value> steps) {
    const std::size_t n = steps.size();
    EXPECT_EQ(lang::callFunction("GuiTestScript", {arr(std::move(steps))}).asInt(), static_cast<long long>(n));
    int r = qxp1();
    EXPECT_EQ(gui::driver::stepsLeft(), 0) << errorLog();
    return r;
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> m;
    for (const auto& b : dialogs::messageBoxes()) m.push_back(b.text);
    return m;
  }
  // How often the password form was shown (its title in the shown log).
  static int formsShown() {
    int n = 0;
    for (const std::string& s : gui::takeShownLog())
      if (s.find("Anmeldung") != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<qx::test::PublicsKept> kept_;
  std::shared_ptr<LogonFake> logon_;
};

TEST_F(LoginForm, PasswordPathByTheForm) {
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("anna")), Value("M"), Value(""), Value("N"), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value("V"), Value(""), Value("N"), Value(false)}});
  struct Case {
    const char* what;
    std::vector<Value> steps;
    int result;
    const char* clerk;
    std::vector<std::string> messages;
  } cases[] = {
      {"Enter in the password field", {Value("anna"), Value(13)}, 0, "001", {}},
      {"F10, the older stored form", {Value("bert"), Value(kF10)}, 0, "002", {}},
      {"the Anmelden button", {Value("bert"), step("CLICK", Value("ANMELDEN"))}, 0, "002", {}},
      // Enter confirms the message; the form comes again.
      {"a wrong password, then the right one",
       {Value("berta"), Value(13), Value(13), Value("anna"), Value(13)},
       0,
       "001",
       {"Falsches Passwort !"}},
      {"an empty password, then Esc", {Value(13), Value(13), Value(27)}, 1, "", {"Falsches Passwort !"}},
      {"Esc", {Value("anna"), Value(27)}, 1, "", {}},
      {"the Abbruch button", {step("CLICK", Value("ABBRUCH"))}, 1, "", {}},
      {"the close box", {arr({Value("CLOSE")})}, 1, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setPublic("cp_sbnr", Value(""));
    dialogs::reset();
    EXPECT_EQ(login(c.steps), c.result);
    EXPECT_EQ(publicText("cp_sbnr"), c.clerk);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(table::areaByAlias("PW"), nullptr);
  }
}

// The password is shown as stars only, and the log of shown texts and the
// error log never hold it.
TEST_F(LoginForm, ThePasswordIsNeverShown) {
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("geheim")), Value("M"), Value(""), Value("N"), Value(false)}});
  lang::PrivateScope scope;
  lang::declarePrivate("cDump", Value(""));
  gui::takeShownLog();
  EXPECT_EQ(login({Value("geheim"), step("EVAL", Value("cDump := GuiTestDump()")), Value(13)}), 0);
  const std::string dump = lang::getVariable("cDump").text();
  EXPECT_NE(dump.find("******"), std::string::npos) << dump;
  for (const std::string& s : {dump, errorLog()}) {
    EXPECT_EQ(s.find("GEHEIM"), std::string::npos);
    EXPECT_EQ(s.find("geheim"), std::string::npos);
  }
  for (const std::string& s : gui::takeShownLog()) EXPECT_EQ(s.find("GEHEIM"), std::string::npos) << s;
}

TEST_F(LoginForm, SwitchU1MapsTheAccountWithoutTheForm) {
  const std::string account = " " + lang::upperText(osAccountName()) + " ";
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value("M"), Value(""), Value("N"), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value("V"), Value(account), Value("N"), Value(false)}});
  setPublic("cp_start", Value("/U=1"));
  gui::takeShownLog();
  EXPECT_EQ(login({}), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_EQ(formsShown(), 0);

  // Without a mapped record the switch goes and the form asks.
  users({{Value("001"), Value("Anna"), Value("ANNA"), Value("M"), Value("niemand"), Value("N"), Value(false)}});
  setPublic("cp_start", Value("/U=1/X=1"));
  EXPECT_EQ(login({Value("anna"), Value(13)}), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
  EXPECT_EQ(publicText("cp_start"), "/X=1");
  EXPECT_EQ(formsShown(), 1);
}

// The login name field of the form carries the domain and the account; a
// clerk of logon kind "J" is checked by the system's logon.
TEST_F(LoginForm, SystemLogonPathByTheForm) {
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("alt")), Value("M"), Value("anna"), Value("J"), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value("V"), Value(""), Value("N"), Value(false)}});
  // Tab goes from the password to the login name, which the clerk marks
  // whole (Ctrl+A) and types anew; Shift+Tab goes back.
  const long long kShiftTab = 131081, kCtrlA = 1;
  EXPECT_EQ(login({Value(kTab), Value(kCtrlA), Value("DOM/anna"), Value(kShiftTab), Value("Falsch"), Value(13),
                   Value(13), Value("Win"), Value(13)}),
            0);
  EXPECT_EQ(publicText("cp_sbnr"), "001");
  EXPECT_EQ(messages(), std::vector<std::string>{"Falsches Passwort !"});
  ASSERT_EQ(logon_->calls.size(), 2u);
  EXPECT_EQ(logon_->calls[1], "anna|DOM|Win");
}

// A clerk without logon kind logs in by his password although the login
// name (the account) is given.
TEST_F(LoginForm, PasswordPathBesideTheSystemLogon) {
  users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("alt")), Value("M"), Value("anna"), Value("J"), Value(false)},
         {Value("002"), Value("Bert"), Value("BERT"), Value("V"), Value(""), Value("N"), Value(false)}});
  EXPECT_EQ(login({Value("bert"), Value(13)}), 0);
  EXPECT_EQ(publicText("cp_sbnr"), "002");
  EXPECT_TRUE(logon_->calls.empty());
  EXPECT_TRUE(messages().empty());
}

// The demo installation's user table, made from its catalogue entry, and
// its password form: an older stored password opens it once and is then
// stored as a hash, which the field holds whole.
TEST_F(LoginForm, DemoUserTableAndForm) {
  write("k/QX5/FIRMA1/QXOPEN.INI", forms::test::crlf(os::test::readFile(std::string(QX_SOURCE_DIR) +
                                                                          "/demo/QX5/FIRMA1/QXOPEN.INI")));
  setPublic("aINIQxDateien", INIRead("QXOPEN.INI"));
  ASSERT_TRUE(CreateDbf("QXOPEN=QXPW", INIFind(publicValue("aINIQxDateien"), Value("QXPW"), "FELD-CHECK")));
  table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXPW.DBF", "PWFILL", true);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->append());
  a->put("SBNR", Value("01"));
  a->put("NAME", Value("Demo"));
  a->put("PASSWORT", Value("DEMO"));
  a->put("GRUPPE", Value("M"));
  a->unlock();
  table::closeArea();
  EXPECT_EQ(login({Value("demo"), Value(13)}), 0);
  EXPECT_EQ(rights::trimmed(publicText("cp_sbnr")), "01");
  a = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXPW.DBF", "PWCHECK", true);
  a->goTo(1);
  const std::string stored = rights::trimmed(a->get("PASSWORT").text());
  table::closeArea();
  EXPECT_TRUE(Passw_IstHash(stored)) << stored;
  EXPECT_TRUE(Passw_PasswortOk("DEMO", stored));
}

}  // namespace
}  // namespace qx
