// The loopback mail servers of the tests and benchmarks: a Python script
// of this folder started with its arguments, its port read from the first
// line it prints; stopped (by its process id) when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qx::monitor::email::test {

class LoopbackServer {
 public:
  LoopbackServer(const std::string& script, std::vector<std::string> args) {
    int fd[2];
    if (pipe(fd) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fd[1], 1);
      close(fd[0]);
      const std::string path = std::string(QX_SOURCE_DIR) + "/monitor/email/testserver/" + script;
      std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(path.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv("/usr/bin/python3", argv.data());
      _exit(127);
    }
    close(fd[1]);
    FILE* in = fdopen(fd[0], "r");
    char line[64] = {0};
    // A server that never listens ends with its test's time-out.
    if (in && std::fgets(line, sizeof line, in)) port_ = std::atoi(line);
    if (in) std::fclose(in);
  }
  ~LoopbackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace qx::monitor::email::test
