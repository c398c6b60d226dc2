// Errors of the table engine.
//
// Every failure of the storage layer (a file that cannot be opened, a damaged
// header, a record beyond the end of the file, a value of the wrong type for a
// field) is thrown as a TableError.  It carries a message for people, the file
// it concerns and the runtime's general error code, so that the work-area
// layer can turn it into the runtime error the program's error handler sees.
#pragma once

#include <stdexcept>
#include <string>

namespace qx::table {

enum class ErrorKind {
  Open,          // file missing, sharing violation, cannot create
  Read,          // the system refused a read
  Write,         // the system refused a write
  Corruption,    // the file's contents are not a valid table/index/memo
  Lock,          // a lock could not be taken
  Argument,      // bad structure, bad field number, bad key size ...
  DataType,      // value of the wrong type for a field
  DataWidth,     // value does not fit the field
  ReadOnly,      // change on a read-only handle
  NotExclusive,  // operation needs exclusive use (zap, pack)
};

class TableError : public std::runtime_error {
 public:
  TableError(ErrorKind kind, const std::string& message, std::string file = {}, int osCode = 0);
  ErrorKind kind() const noexcept { return kind_; }
  const std::string& file() const noexcept { return file_; }
  int osCode() const noexcept { return osCode_; }
  // The runtime's general error code (qx::lang::GenCode) for this kind.
  int genCode() const noexcept;

 private:
  ErrorKind kind_;
  std::string file_;
  int osCode_;
};

// Where the engine's notices go (a side file set aside, a repair made):
// one line each, to the error channel and to the log the program installs
// here (nullptr: the error channel only).
using NoticeLog = void (*)(const std::string& line);
void setNoticeLog(NoticeLog log);
void notice(const std::string& line);

[[noreturn]] void fail(ErrorKind kind, const std::string& message, const std::string& file = {},
                       int osCode = 0);

}  // namespace qx::table
