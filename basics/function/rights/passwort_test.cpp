/*
 * Checks how entered passwords are matched against stored ones, in the hash form and the older
 * form, and how a logon reaches the installed check or PAM. The code under test reads its settings
 * from public variables and the private OkPasswortExact, so the fixture resets the publics around
 * each test and a helper declares the private one for a single call. Stored values are produced by
 * the functions under test and then fed back to the comparison, sometimes under another setting
 * than the one they were stored with.
 */
#include "basics/function/rights/passwort.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/library_function.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

class Passwords : public ::testing::Test {
 protected:
  // An aINIFirma that is no array means the shift falls back to 3; an empty cp_para makes
  // qxkonvert return its text unchanged.
  void SetUp() override {
    setPublic("cp_para", Value(""));
    setPublic("aINIFirma", Value());
  }
  void TearDown() override {
    setPublic("cp_para", Value(""));
    setPublic("aINIFirma", Value());
    // The installed check is shared by the whole process, so a fake left behind would answer the
    // logons of later tests.
    setOsLogon(nullptr);
  }
  // Runs f with the private OkPasswortExact declared as the login does.
  template <class F>
  auto withExact(bool exact, F f) {
    // The scope must outlive f: exactPasswords looks the variable up while f runs, and takes an
    // undeclared one as off.
    lang::PrivateScope scope;
    lang::declarePrivate("OkPasswortExact", Value(exact));
    return f();
  }
};

TEST_F(Passwords, HashFormRemembersWhetherItWasUpperCased) {
  std::string lower = withExact(false, [] { return Passw_Speicherform("geheim  "); });
  std::string exact = withExact(true, [] { return Passw_Speicherform("Geheim"); });
  ASSERT_TRUE(lower.starts_with("#U$y$")) << lower;
  ASSERT_TRUE(exact.starts_with("#E$y$")) << exact;
  EXPECT_NE(lower, withExact(false, [] { return Passw_Speicherform("geheim"); }));  // a new salt each time
  EXPECT_EQ(lower.find("GEHEIM"), std::string::npos);
  // The marker decides how a hash form is compared, not the current setting. So "geheim" still
  // opens the "#U" value with exact on, and "Geheim " opens the "#E" value with exact off, its
  // trailing blank trimmed.
  struct {
    bool exactNow;
    const std::string* stored;
    const char* entered;
    bool ok;
  } cases[] = {
      {false, &lower, "GEHEIM", true},  {false, &lower, "geheim   ", true},
      {true, &lower, "geheim", true},  // switched to exact later: still in
      {false, &lower, "geheim1", false}, {false, &lower, "", false},
      {true, &exact, "Geheim", true},   {true, &exact, "geheim", false},
      {false, &exact, "Geheim ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(withExact(c.exactNow, [&] { return Passw_PasswortOk(c.entered, *c.stored); }), c.ok)
        << *c.stored << " / " << c.entered << " exact " << c.exactNow;
}

// Unlike the hash form, an older value carries no marker, so the setting in force at the check
// decides about upper case.
TEST_F(Passwords, OlderStoredFormsStillOpen) {
  struct {
    const char* para;
    bool exactNow;
    const char* storedPlain;
    const char* entered;
    bool ok;
  } cases[] = {
      {"", false, "geheim    ", "GEHEIM", true},
      {"", true, "Geheim", "Geheim", true},
      {"", true, "Geheim", "geheim", false},
      {"", false, "          ", "", false},  // empty never matches
      {"PASSKONVERT=ON", false, "ABC", "abc", true},
      {"PASSKONVERT=ON", false, "ABC", "abd", false},
  };
  for (const auto& c : cases) {
    setPublic("cp_para", Value(c.para));
    // With the shift on, "ABC" is stored as "DEF"; the check shifts it back by 3 and compares it
    // with "abc" in upper case.
    std::string stored = qxkonvert(c.storedPlain, 1);
    EXPECT_FALSE(Passw_IstHash(stored));
    EXPECT_EQ(withExact(c.exactNow, [&] { return Passw_PasswortOk(c.entered, stored); }), c.ok)
        << c.para << " " << c.storedPlain << " / " << c.entered;
  }
}

// Several stored values at once (the login's pass over every clerk, whose
// hashes are computed side by side) answer as one at a time would: hash
// forms upper-cased and exact, the older forms with the shift on, blanks;
// more hashes than threads.
TEST_F(Passwords, SeveralStoredValuesAnswerAsOneAtATime) {
  setPublic("cp_para", Value("PASSKONVERT=ON"));
  // Six of the eight values count as hashes, "#U$y$kaputt" among them, since only the marker and
  // the "$" after it are looked at; it then matches nothing.
  std::vector<std::string> stored = {
      withExact(false, [] { return Passw_Speicherform("geheim"); }),
      withExact(true, [] { return Passw_Speicherform("Geheim"); }),
      qxkonvert("GEHEIM", 1),
      "          ",
      withExact(false, [] { return Passw_Speicherform("anders"); }),
      withExact(false, [] { return Passw_Speicherform("geheim"); }),
      "#U$y$kaputt",
      withExact(true, [] { return Passw_Speicherform("geheim"); }),
  };
  for (bool exact : {false, true}) {
    for (const char* entered : {"geheim", "Geheim", "GEHEIM ", "anders", "", "falsch"}) {
      std::vector<bool> one;
      for (const std::string& st : stored) one.push_back(withExact(exact, [&] { return Passw_PasswortOk(entered, st); }));
      EXPECT_EQ(withExact(exact, [&] { return Passw_PasswoerterOk(entered, stored); }), one)
          << entered << " exact " << exact;
    }
  }
  // Cases that show the comparison is not vacuous.
  const std::vector<bool> geheim = Passw_PasswoerterOk("geheim", stored);
  // No private is declared here, so exact is off: the older "GEHEIM" matches, while the "#E" hash
  // of "Geheim" does not.
  EXPECT_EQ(geheim, (std::vector<bool>{true, false, true, false, false, true, false, true}));
  EXPECT_TRUE(Passw_PasswoerterOk("geheim", {}).empty());
}

TEST_F(Passwords, KonvertIsReversibleOnlyWhenSwitchedOn) {
  EXPECT_EQ(qxkonvert("Ab c ", 1), "Ab c ");
  setPublic("cp_para", Value("X=1 PASSKONVERT=ON"));
  std::string stored = qxkonvert("Ab c ", 1);
  EXPECT_EQ(stored.size(), 5u);
  EXPECT_NE(stored, "Ab c ");
  // The trailing blank survives because it is stored as "#" (32 + 3 = 35).
  EXPECT_EQ(qxkonvert(stored, 0), "Ab c ");
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nPASSKONVERT-SHIFT= 5\r\n"));
  EXPECT_EQ(qxkonvert("A", 1), "F");
  // Called by name, as programs do; the argument 0 must arrive as the direction, giving 70 - 5 =
  // 65, "A".
  EXPECT_EQ(lang::callFunction("qxkonvert", {Value("F"), Value(0)}).text(), "A");
}

struct FakeLogon : OsLogon {
  bool check(const std::string& user, const std::string& domain, const std::string& password) override {
    seen = user + "|" + domain;
    return user == "anna" && password == "Pw";
  }
  std::string seen;
};

TEST_F(Passwords, LogonGoesThroughTheInstalledCheck) {
  auto fake = std::make_shared<FakeLogon>();
  setOsLogon(fake);
  Value token(7);
  EXPECT_EQ(LogonUserA("anna", "FIRMA.LOCAL", "Pw", 2, 0, token), 1);
  EXPECT_EQ(fake->seen, "anna|FIRMA.LOCAL");
  // The password reaches the check as entered, without upper-casing, so "pw" is not "Pw".
  EXPECT_EQ(LogonUserA("anna", "", "pw", 2, 0, token), 0);
  // An empty password is refused before the installed check is asked.
  EXPECT_EQ(LogonUserA("anna", "", "", 2, 0, token), 0);
}

// The system's own check is PAM, in the library loaded at the first logon:
// it is there beside the program, and it refuses a user nobody has.
TEST_F(Passwords, TheSystemLogonIsPamLoadedAtItsFirstUse) {
  std::string why;
  // Checked on its own because LogonUserA also answers 0 when the library cannot be loaded, which
  // would let the refusal below pass without PAM.
  EXPECT_NE(lang::libraryFunction("QXPAM", "qx_pam_pruefen", &why), nullptr) << why;
  Value token(7);
  EXPECT_EQ(LogonUserA("qx-nobody-of-this-name", "", "kein Passwort", 2, 0, token), 0);
}

TEST_F(Passwords, AccountNameComesFromTheProcessOwner) {
  os::test::EnvGuard env;
  env.set("USER", "someone-else");
  env.set("LOGNAME", "someone-else");
  // The expected name is looked up by the effective user id, so the variables set above have no
  // part in it.
  passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(osAccountName(), pw->pw_name);
}

}  // namespace
}  // namespace qx
