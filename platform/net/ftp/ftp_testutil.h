// An FTP server of the tests' own (ftp_testserver.py, python3-pyftpdlib) on
// a free loopback port, serving a folder; stopped when the object ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qx::net::testing {

class FtpTestServer {
 public:
  // With a certificate (tls_testutil.h) the server requires FTPS.
  FtpTestServer(const std::string& root, const std::string& user, const std::string& password,
                const std::string& cert = "") {
    int fd[2];
    if (::pipe(fd) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fd[1], 1);
      ::close(fd[0]);
      ::close(fd[1]);
      const std::string script = QX_SOURCE_DIR "/platform/net/ftp/ftp_testserver.py";
      const std::string key = cert.empty() ? std::string() : cert.substr(0, cert.rfind('/') + 1) + "key.pem";
      if (cert.empty())
        ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), user.c_str(), password.c_str(),
                static_cast<char*>(nullptr));
      else
        ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), user.c_str(), password.c_str(),
                cert.c_str(), key.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fd[1]);
    std::string zeile;
    char c;
    while (pid_ > 0 && ::read(fd[0], &c, 1) == 1 && c != '\n') zeile += c;
    ::close(fd[0]);
    port_ = zeile.empty() ? 0 : std::stoi(zeile);
  }
  ~FtpTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int st;
      ::waitpid(pid_, &st, 0);
    }
  }
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;
  int port() const { return port_; }
  bool running() const { return port_ > 0; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace qx::net::testing
