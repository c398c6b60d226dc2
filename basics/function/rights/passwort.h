// Stored passwords of the user table QXPW and the operating system's logon.
//
// Stored form of a password (field passwort):
//   "#U" or "#E", then a yescrypt hash string of libxcrypt ("$y$<params>$
//   <salt>$<hash>", about 73 characters).  "#U": the password was upper-cased
//   before hashing (PASSWORT-EXACT was off when it was stored), "#E": it was
//   hashed exactly as entered.  Trailing blanks are never part of it.  A
//   value without the marker is the older form: the password itself, or with
//   PASSKONVERT=ON in cp_para the password shifted by qxkonvert.  The login
//   rewrites an older value in the hash form at the clerk's next login.
//
// Cost: yescrypt with libxcrypt's default cost ("j9T": N = 4096, r = 32,
// p = 1, 16 MiB of memory, about 30 ms per check on a current core), the
// usual aim for a login; bench/login_bench.cpp prints the figure.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

// The password as compared: without trailing blanks, in upper case unless
// the private OkPasswortExact is true.
std::string pw_upper(std::string_view text);
// The older reversible shift of stored passwords (only with PASSKONVERT=ON
// in cp_para): direction 0 reads a stored value, any other stores.  The
// shift is [PARAMETER] PASSKONVERT-SHIFT of the company INI (default 3).
std::string qxkonvert(std::string_view text, int direction = 1);
// The stored form of a password: a salted hash of pw_upper(password).
std::string Passw_Speicherform(std::string_view password);
// Does the entered password match the stored value (either form)?  An empty
// password never matches.  Comparisons take the same time for every value
// of the same length.
bool Passw_PasswortOk(std::string_view password, std::string_view stored);
// Passw_PasswortOk for each of several stored values, element by element.
// The hashes (each slow on purpose) are computed two at a time, one on
// the calling thread and one on a helper; the older forms are compared on
// the calling thread.
std::vector<bool> Passw_PasswoerterOk(std::string_view password, const std::vector<std::string>& stored);
// The working memory of the hashes a login computes (two at a time, 16 MiB
// each) made ready beforehand on side threads, so that a check need not
// wait for the kernel to fault and zero it page by page; the program must
// lend it to the hash library (os::prepareLentRegions: qxfwin does), else
// nothing is done.  releaseLoginHashes gives it back.
void prepareLoginHashes();
void releaseLoginHashes();
// Is the stored value in the hash form?
bool Passw_IstHash(std::string_view stored);
// How many hashes of a password this process has computed so far (checks
// and stored forms alike): what a login costs, for its tests and benches.
unsigned long passwordHashesComputed();

// The operating system's logon check behind LogonUserA.  The installed one
// asks PAM (service [PARAMETER] LOGIN-PAM-SERVICE, default "login"); tests
// install their own.
class OsLogon {
 public:
  virtual ~OsLogon() = default;
  virtual bool check(const std::string& user, const std::string& domain, const std::string& password) = 0;
};
// Installs a logon check (nullptr: the PAM check again).
void setOsLogon(std::shared_ptr<OsLogon> logon);
// The name of the account the program runs under, from the system's user
// database by the process owner (never from the environment).
std::string osAccountName();

// Non-zero when the logon succeeded.  The token is set to 0 (there is no
// handle to close here).
int LogonUserA(std::string_view user, std::string_view domain, std::string_view password, int logonType,
               int provider, lang::Value& token);

}  // namespace qx
