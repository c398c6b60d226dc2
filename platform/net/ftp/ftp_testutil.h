// An FTP server of the tests' own (ftp_testserver.py, python3-pyftpdlib) on
// a free loopback port, serving a folder; stopped when the object ends.
// It notes each received file and whether its data connection was TLS
// (protokoll()).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qx::net::testing {

class FtpTestServer {
 public:
  // With a certificate (tls_testutil.h) the server requires FTPS.
  FtpTestServer(const std::string& root, const std::string& user, const std::string& password,
                const std::string& cert = "")
      : log_(root.substr(0, root.find_last_not_of('/') + 1) + ".log") {
    std::filesystem::remove(log_);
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
    std::error_code ec;
    std::filesystem::remove(log_, ec);
  }
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;
  int port() const { return port_; }
  bool running() const { return port_ > 0; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  // The files received so far, a line each: "TLS <path>" when the data
  // connection was protected, "KLAR <path>" when it was plain; the path
  // relative to the served folder.
  std::string protokoll() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace qx::net::testing
