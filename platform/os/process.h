// Starting programs.  A program gets its arguments as a vector, exactly as
// given: nothing passes through a shell, so blanks, quotes and semicolons in
// an argument reach the program unchanged.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qx::os {

struct ProcessResult {
  bool started = false;
  pid_t pid = -1;
  int exitCode = -1;  // when waited: the exit status, or 128 + signal number
  std::string error;  // why it did not start
};

// What a started program writes: into this program's output and errors, or
// nowhere (a helper program whose chatter is no part of this one's output).
enum class Output { Inherit, Discard };

// Starts a program.  program is a Windows path text, or a bare name that is
// looked up in PATH.  args are the arguments after the program name.  With
// wait the call returns when the program has ended, with its exit code;
// otherwise at once, and waitProcess collects the exit code later.
ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                           Output output = Output::Inherit);

// The same for a program named by its Linux path ("/usr/bin/python3"),
// which is taken as it stands, never mapped as a path text of the system.
ProcessResult startNativeProgram(const std::string& nativePath, const std::vector<std::string>& args, bool wait,
                                 Output output = Output::Inherit);

// The same, not waiting, with an environment of its own: this process's
// environment with the entries of `with` ("NAME=value") in place of the
// variables of the same names.
ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& with);

// The desktop's editor for a text file: the program line of $VISUAL, else
// of $EDITOR (its first word the program, the rest its arguments), else
// xdg-open, which opens the file with the desktop's program for its kind.
std::vector<std::string> textEditorCommand();

// The arguments of a Windows parameter line: blanks separate them, a
// double-quoted stretch belongs to one argument (the quotes are dropped).
std::vector<std::string> splitParameterLine(const std::string& line);

// Waits for a program started without waiting; -1 for an unknown process.
int waitProcess(pid_t pid);

// Has a program started without waiting ended?  exitCode is set when so.
bool processEnded(pid_t pid, int* exitCode = nullptr);

// Starts this program file again with a new command line (args after the
// program name); the caller normally ends itself afterwards.
ProcessResult restartProgram(const std::vector<std::string>& args, bool wait = false);
// The same, not waiting, with an environment of its own: this process's
// environment without the variables named in `without`, and the entries of
// `with` ("NAME=value") added.
ProcessResult restartProgram(const std::vector<std::string>& args, const std::vector<std::string>& without,
                             const std::vector<std::string>& with);

// Ends a program started without waiting: SIGTERM, then SIGKILL when it has
// not ended after graceMs milliseconds.  Its exit code stays to be
// collected by waitProcess.
void stopProcess(pid_t pid, int graceMs);

}  // namespace qx::os
