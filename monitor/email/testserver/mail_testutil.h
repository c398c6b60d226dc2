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

// Every base64 form a secret can take inside a longer base64 text (at
// each of the three byte offsets, the characters that come of the secret's
// bytes alone): a log that holds none of them holds no SASL answer that
// carries it.
inline std::vector<std::string> base64Formen(const std::string& geheim) {
  static const char* const abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::string> r;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string t = std::string(k, 'A') + geheim;
    std::string b;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      unsigned v = static_cast<unsigned char>(t[i]) << 16;
      if (i + 1 < t.size()) v |= static_cast<unsigned char>(t[i + 1]) << 8;
      if (i + 2 < t.size()) v |= static_cast<unsigned char>(t[i + 2]);
      for (int j = 0; j < 4; ++j) b += abc[(v >> (18 - 6 * j)) & 63];
    }
    // Character j holds the bits 6j..6j+5: only the secret's when they lie
    // in its bytes.
    const std::size_t von = (8 * k + 5) / 6, bis = (8 * t.size()) / 6;
    if (bis > von) r.push_back(b.substr(von, bis - von));
  }
  return r;
}

class LoopbackServer {
 public:
  LoopbackServer(const std::string& script, std::vector<std::string> args) {
    int fd[2];
    if (pipe(fd) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fd[1], 1);
      close(fd[0]);
      // The peer runs on the machine's own clock: a preloaded clock shift
      // (the test command under faketime) is for the program under test,
      // and Python's timed sleeps and dovecot's timers fail under it.
      unsetenv("LD_PRELOAD");
      unsetenv("FAKETIME");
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
