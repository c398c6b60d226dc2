/*
 * Starts other programs, or this one again, and keeps track of how they end. The public start
 * functions settle the path and the environment and then all go through spawn, which either waits
 * for the child itself or leaves it to a detached watcher thread. That thread moves the pid from
 * the running table to the exit code table, both shared under one mutex. waitProcess, processEnded
 * and stopProcess work from these tables alone, so they know only children started without
 * waiting.
 */
#include "platform/os/process.h"

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/os/path.h"

extern char** environ;

namespace qx::os {
namespace {

// Programs started without waiting are reaped by a watcher thread each, so
// no zombie stays behind; their exit codes wait here for waitProcess.
struct Children {
  std::mutex mutex;
  std::condition_variable ended;
  // An entry stays until waitProcess collects it; processEnded only looks at it.
  std::map<pid_t, int> exitCodes;  // ended, not yet collected
  // Only the presence of a pid counts, not the value. The watcher moves a pid from here to
  // exitCodes under one lock, so no reader finds it missing from both in between.
  std::map<pid_t, bool> running;
};

Children& children() {
  static auto* c = new Children;  // lives to the end of the process, watchers included
  return *c;
}

int decodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int reap(pid_t pid) {
  int status = 0;
  pid_t r;
  // A signal handled by this process can interrupt waitpid before the child has ended, so the call
  // is repeated. Any other failure gives -1.
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  return r == pid ? decodeStatus(status) : -1;
}

ProcessResult spawn(const std::string& file, bool searchPath, const std::string& argv0,
                    const std::vector<std::string>& args, bool wait, char** env = environ, bool quiet = false) {
  ProcessResult res;
  // argv only borrows the characters of argv0 and args, which outlive the spawn call. The list
  // must end with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A quiet program writes its output and errors to nowhere instead of
  // into this program's.
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (quiet) {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  Children& c = children();
  pid_t pid;
  int rc;
  {
    // Registered before the watcher can see it end.
    std::lock_guard<std::mutex> lock(c.mutex);
    rc = searchPath ? ::posix_spawnp(&pid, file.c_str(), &fa, nullptr, argv.data(), env)
                    : ::posix_spawn(&pid, file.c_str(), &fa, nullptr, argv.data(), env);
    if (rc == 0 && !wait) c.running[pid] = true;
  }
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns its error code directly, so strerror gets rc and not errno.
  if (rc != 0) {
    res.error = "cannot start " + file + ": " + std::strerror(rc);
    return res;
  }
  res.started = true;
  res.pid = pid;
  if (wait) {
    // A child waited for here was never entered in the tables; a later waitProcess on its pid
    // would give -1.
    res.exitCode = reap(pid);
    return res;
  }
  std::thread([pid] {
    int code = reap(pid);
    Children& c = children();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.running.erase(pid);
    c.exitCodes[pid] = code;
    c.ended.notify_all();
  }).detach();
  return res;
}

// This process's environment without the variables named in `without`
// and in `with`, then the entries of `with`.
std::vector<std::string> umgebung(const std::vector<std::string>& without, const std::vector<std::string>& with) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool weg = false;
    for (const std::string& w : without) weg = weg || w == name;
    for (const std::string& w : with) weg = weg || w.substr(0, w.find('=')) == name;
    if (!weg) entries.push_back(entry);
  }
  for (const std::string& w : with) entries.push_back(w);
  return entries;
}

// The pointers lead into the strings of entries, so that vector must stay alive and unchanged
// until spawn has returned.
std::vector<char*> zeiger(std::vector<std::string>& entries) {
  std::vector<char*> env;
  for (std::string& e : entries) env.push_back(e.data());
  env.push_back(nullptr);
  return env;
}

}  // namespace

ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& with) {
  if (program.empty()) return {false, -1, -1, "no program named"};
  std::vector<std::string> entries = umgebung({}, with);
  std::vector<char*> env = zeiger(entries);
  // A bare name is searched for in PATH. One with a slash, backslash or colon is taken as a path
  // and mapped to its native form first.
  if (program.find_first_of("\\/:") == std::string::npos) return spawn(program, true, program, args, false, env.data());
  MappedPath m = toNativePath(program);
  if (!m) return {false, -1, -1, m.error};
  return spawn(m.path, false, m.path, args, false, env.data());
}

ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                           Output output) {
  if (program.empty()) return {false, -1, -1, "no program named"};
  const bool quiet = output == Output::Discard;
  bool bare = program.find_first_of("\\/:") == std::string::npos;
  if (bare) return spawn(program, true, program, args, wait, environ, quiet);
  MappedPath m = toNativePath(program);
  if (!m) return {false, -1, -1, m.error};
  return spawn(m.path, false, m.path, args, wait, environ, quiet);
}

ProcessResult startNativeProgram(const std::string& nativePath, const std::vector<std::string>& args, bool wait,
                                 Output output) {
  if (nativePath.empty()) return {false, -1, -1, "no program named"};
  return spawn(nativePath, false, nativePath, args, wait, environ, output == Output::Discard);
}

// VISUAL goes before EDITOR, and a variable that is unset or holds only blanks is passed over. The
// value is split at spaces and tabs without regard to quotes: "vim -f" gives "vim" and "-f".
std::vector<std::string> textEditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* v = std::getenv(name);
    if (!v) continue;
    std::vector<std::string> words;
    std::string word;
    for (const char* p = v;; ++p) {
      // The closing zero counts as a separator too, so the last word is stored before the loop
      // ends.
      if (*p == ' ' || *p == '\t' || *p == 0) {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
        if (*p == 0) break;
      } else {
        word += *p;
      }
    }
    if (!words.empty()) return words;
  }
  return {"xdg-open"};
}

std::vector<std::string> splitParameterLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // any tells an empty quoted parameter from a mere gap. The line a "b c" "" gives three
  // parameters: a, then b c, then an empty one. Quotes inside a word only protect blanks, so x"y
  // z" becomes xy z, and an unclosed quote reaches to the end of the line.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

int waitProcess(pid_t pid) {
  Children& c = children();
  std::unique_lock<std::mutex> lock(c.mutex);
  // The second half of the condition lets an unknown or already collected pid return at once with
  // -1 instead of blocking forever. It also frees a second waiter on the same pid after the first
  // has taken the code.
  c.ended.wait(lock, [&] { return c.exitCodes.count(pid) || !c.running.count(pid); });
  auto it = c.exitCodes.find(pid);
  if (it == c.exitCodes.end()) return -1;
  int code = it->second;
  c.exitCodes.erase(it);
  return code;
}

bool processEnded(pid_t pid, int* exitCode) {
  Children& c = children();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.exitCodes.find(pid);
  // A pid not in the tables counts as ended, and *exitCode is then left untouched.
  if (it == c.exitCodes.end()) return !c.running.count(pid);
  if (exitCode) *exitCode = it->second;
  return true;
}

ProcessResult restartProgram(const std::vector<std::string>& args, bool wait) {
  std::string self = programNativePath();
  if (self.empty()) return {false, -1, -1, "the program's own path cannot be read"};
  return spawn(self, false, self, args, wait);
}

ProcessResult restartProgram(const std::vector<std::string>& args, const std::vector<std::string>& without,
                             const std::vector<std::string>& with) {
  std::string self = programNativePath();
  if (self.empty()) return {false, -1, -1, "the program's own path cannot be read"};
  // entries has to be a named variable here, because env points into it during the spawn.
  std::vector<std::string> entries = umgebung(without, with);
  std::vector<char*> env = zeiger(entries);
  return spawn(self, false, self, args, false, env.data());
}

void stopProcess(pid_t pid, int graceMs) {
  // kill would take 0 or a negative number as a group of processes, so these are turned away. Pids
  // unknown to the tables count as ended and get no signal either.
  if (pid <= 0 || processEnded(pid)) return;
  ::kill(pid, SIGTERM);
  // The grace time is used up in steps of 50 ms: graceMs 120 allows three sleeps, at t = 0, 50 and
  // 100. With 0 there is no pause before SIGKILL.
  for (int t = 0; t < graceMs && !processEnded(pid); t += 50)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The function does not wait for the killed child; its watcher still reaps it and stores the
  // code.
  if (!processEnded(pid)) ::kill(pid, SIGKILL);
}

}  // namespace qx::os
