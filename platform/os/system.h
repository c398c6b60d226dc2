// Questions to the host system: its name, the user, a volume, the terminal
// and the process.  Every answer comes back empty (or false) when the
// system cannot give it; nothing here raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::os {

// The host's name as the system reports it; "" when unknown.
std::string hostName();

// The login name of the user the process runs as (the environment's USER
// when the user database has none); "" when unknown.
std::string userName();

// The login name of the account the process runs as, from the user
// database only (never the environment); "" when it has none.
std::string accountName();

// The file system holding a path (Windows path text).
struct VolumeInfo {
  std::uint32_t serial = 0;        // folded from the file system's id
  std::int64_t maxNameLength = 0;  // longest file name it allows
  std::int64_t type = 0;           // the system's magic number of its kind
};
std::optional<VolumeInfo> volumeInfo(std::string_view windowsPath);

// Is standard input / standard error a terminal?
bool stdinIsTerminal();
bool stderrIsTerminal();

// The process's own id.
std::int64_t processId();
// Does a process of that id run on this machine (also one of another user)?
bool processRunning(std::int64_t pid);

// One process of this machine: its id and the file name (without folder)
// of the program it runs.
struct ProcessEntry {
  std::int64_t pid = 0;
  std::string program;
};
// Every process of this machine, in the order the system lists them; empty
// when the list cannot be read.  The program's name is that of its file
// (the kernel's short command name where the file cannot be read, as for
// another user's process).
std::vector<ProcessEntry> processList();

// The processors this process may run on, by their numbers (0-based), in
// ascending order; empty when the system does not tell.
std::vector<int> allowedProcessors();
// Lets every thread of this process (and the threads it starts later) run
// only on the given processors; false when the system refuses (a number
// outside the machine's, or a list that is empty).
bool setProcessProcessors(const std::vector<int>& processors);
// Binds the process to one processor, counted from 1 among those it may run
// on: 0, a negative number or one beyond their count takes the first.  The
// processor's number (0-based) or -1 when the binding was refused.
int bindProcessToProcessor(long long n);

// A thread that begins on another processor than the thread that starts
// it, where the process may use another one: a thread started beside a
// busy starter is otherwise often left waiting for the starter's processor
// for milliseconds.  Once it runs, it may use every processor the process
// may (as its starter could).  The thread is joined or detached by its
// owner; one never joined nor detached is detached when the object goes.
class SideThread {
 public:
  SideThread() = default;
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;
  ~SideThread();
  // Starts body; false (and body not run) when no thread could be started.
  bool start(std::function<void()> body);
  void join();
  void detach();

 private:
  unsigned long id_ = 0;
  bool running_ = false;
};

// The stack of the process's first thread as pthread_getattr_np gives it
// (its lowest address and its size: the stack limit below the top of the
// stack), worked out from the limit and the end of the start data the
// kernel puts at the top, without pthread_getattr_np's reading of
// /proc/self/maps.  False on any other thread, and when the limit is
// unlimited or the data does not fit: the caller then asks pthread.
bool firstThreadStack(std::uintptr_t& low, std::size_t& size);

}  // namespace qx::os
