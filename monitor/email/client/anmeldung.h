// The login in the protocol log of the mail clients: from the first line
// of a login (AUTH, PASS or APOP) to the server's final answer every line
// the client sends is masked.  libcurl sends the SASL answers on lines of
// their own (PLAIN: user and password in base64; LOGIN: the password
// alone in base64), after the server's continuation ("+ " in POP3, 334 in
// SMTP); they are masked as well.
#pragma once

#include <string>

namespace qx::monitor::email::client {

class AnmeldungMaske {
 public:
  // An outgoing line as it goes to the log.
  std::string gesendet(const std::string& zeile) {
    if (!aktiv_ && !beginnt(zeile, "AUTH") && !beginnt(zeile, "PASS") && !beginnt(zeile, "APOP")) return zeile;
    const bool erste = !aktiv_;
    aktiv_ = true;
    return erste ? zeile.substr(0, 4) + " ***\r\n" : "***\r\n";
  }
  // An answer of the server: only a continuation keeps the login going.
  void empfangen(const std::string& zeile) {
    if (!aktiv_) return;
    const bool weiter = zeile.rfind("+ ", 0) == 0 || zeile == "+\r\n" || zeile == "+\n" || zeile.rfind("334", 0) == 0;
    if (!weiter) aktiv_ = false;
  }

 private:
  static bool beginnt(const std::string& z, const char* wort) {
    for (std::size_t i = 0; wort[i]; ++i)
      if (i >= z.size() || (z[i] & ~0x20) != wort[i]) return false;
    return true;
  }
  bool aktiv_ = false;
};

}  // namespace qx::monitor::email::client
