// The recording SMTP server of the tests (smtp_recorder.py, python3-aiosmtpd)
// with what it recorded: the messages, their envelopes and Python's view of
// a message (mail_check.py).  A header of the tests only (it uses the
// monitor's test helpers); the benchmarks start the recorder through
// mail_testutil.h.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/email/testserver/mail_testutil.h"
#include "monitor/kern/monitor_testutil.h"

namespace qx::monitor::email::test {

const std::string kServerDir = std::string(QX_SOURCE_DIR) + "/monitor/email/testserver/";

// The recording SMTP server, stopped when the object goes.
class SmtpServer : public LoopbackServer {
 public:
  // tls: "" (plain), "starttls" or "implicit" with the certificate cert
  // (tls_testutil.h; its key beside it).
  // mechanismus "login": the server offers AUTH LOGIN alone.
  SmtpServer(const std::string& folder, const std::string& user = "", const std::string& pw = "",
             const std::string& tls = "", const std::string& cert = "", const std::string& mechanismus = "")
      : LoopbackServer("smtp_recorder.py", argumente(folder, user, pw, tls, cert, mechanismus)), folder_(folder) {}
  static std::vector<std::string> argumente(const std::string& folder, const std::string& user, const std::string& pw,
                                            const std::string& tls, const std::string& cert,
                                            const std::string& mechanismus) {
    std::filesystem::create_directories(folder);
    if (user.empty()) return {folder};
    if (tls.empty()) return {folder, user, pw};
    std::vector<std::string> r{folder, user, pw, tls, cert, cert.substr(0, cert.rfind('/') + 1) + "key.pem"};
    if (!mechanismus.empty()) r.push_back(mechanismus);
    return r;
  }
  // The login attempts the server saw, "tls" or "plain" each, one a line.
  std::string anmeldungen() const { return lesen(folder_ + "/auth.log"); }
  int count() const {
    int n = 0;
    while (std::filesystem::exists(folder_ + "/" + std::to_string(n + 1) + ".eml")) ++n;
    return n;
  }
  std::string envelope(int n) const { return lesen(folder_ + "/" + std::to_string(n) + ".env"); }
  std::string raw(int n) const { return lesen(folder_ + "/" + std::to_string(n) + ".eml"); }
  // Python's view of mail n.
  std::string check(int n) const {
    return monitor::test::befehlsAusgabe("/usr/bin/python3 " + kServerDir + "mail_check.py " + folder_ + "/" +
                                         std::to_string(n) + ".eml");
  }
  static std::string lesen(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string folder_;
};

}  // namespace qx::monitor::email::test
