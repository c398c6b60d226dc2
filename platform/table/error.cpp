/*
 * Turns storage failures into exceptions that carry a runtime error code, and sends notices to
 * stderr and then to an optional log callback held in one process-wide atomic pointer.
 */
#include "platform/table/error.h"

#include <atomic>
#include <cstdio>

#include "platform/lang/error.h"

namespace qx::table {

// The base is initialized before the members, so the text is built from file before file is moved
// away; "bad header" with "A.DBF" reads "bad header: A.DBF".
TableError::TableError(ErrorKind kind, const std::string& message, std::string file, int osCode)
    : std::runtime_error(file.empty() ? message : message + ": " + file),
      kind_(kind),
      file_(std::move(file)),
      osCode_(osCode) {}

int TableError::genCode() const noexcept {
  switch (kind_) {
    case ErrorKind::Open: return lang::kGenOpen;
    case ErrorKind::Read: return lang::kGenRead;
    case ErrorKind::Write: return lang::kGenWrite;
    case ErrorKind::Corruption: return lang::kGenCorruption;
    case ErrorKind::Lock: return lang::kGenLock;
    case ErrorKind::Argument: return lang::kGenArg;
    case ErrorKind::DataType: return lang::kGenDataType;
    case ErrorKind::DataWidth: return lang::kGenDataWidth;
    case ErrorKind::ReadOnly: return lang::kGenReadOnly;
    case ErrorKind::NotExclusive: return lang::kGenNotExclusive;
  }
  // Reached only by a value that matches no enumerator, such as one made by a cast.
  return lang::kGenArg;
}

namespace {
std::atomic<NoticeLog> g_noticeLog{nullptr};
}  // namespace

void setNoticeLog(NoticeLog log) { g_noticeLog.store(log); }

void notice(const std::string& line) {
  std::fprintf(stderr, "qx: %s\n", line.c_str());
  // Loaded once, so a concurrent setNoticeLog(nullptr) cannot clear the pointer between test and
  // call; a log just replaced may still get this line.
  if (NoticeLog log = g_noticeLog.load()) {
    // A throwing log must not fail the caller: setAside, for one, calls this after its rename has
    // succeeded.
    try {
      log(line);
    } catch (...) {
      // the line has reached the error channel
    }
  }
}

void fail(ErrorKind kind, const std::string& message, const std::string& file, int osCode) {
  throw TableError(kind, message, file, osCode);
}

}  // namespace qx::table
