// Low-level file functions of the runtime (FOPEN, FREAD, ...).  Files are
// named by Windows path texts and reached through platform/os.  Handles are
// numbers of a per-process table; FERROR gives the calling thread's result
// of its last file function in the desktop platform's error codes.
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/lang/args.h"
#include "platform/lang/file_handles.h"
#include "platform/lang/dates.h"
#include "platform/lang/textutil.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::lang {

using args::argError;
using args::optInt;

namespace {

// Error codes FERROR reports.
enum : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kFileExists = 80,
  kNegativeSeek = 131,
};

thread_local int lastFileError = kOk;

int errorCodeOf(const std::error_code& ec) {
  if (!ec) return kOk;
  if (ec == std::errc::no_such_file_or_directory) return kFileNotFound;
  if (ec == std::errc::not_a_directory) return kPathNotFound;
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system || ec == std::errc::is_a_directory)
    return kAccessDenied;
  if (ec == std::errc::device_or_resource_busy) return kSharingViolation;
  if (ec == std::errc::file_exists) return kFileExists;
  if (ec == std::errc::too_many_files_open || ec == std::errc::too_many_files_open_in_system) return kTooManyFiles;
  if (ec == std::errc::bad_file_descriptor) return kInvalidHandle;
  return kGeneralFailure;
}

struct Handle {
  std::mutex mutex;
  os::File file;
  std::int64_t pos = 0;
  bool canRead = true;
  bool canWrite = true;
};

struct HandleTable {
  std::mutex mutex;
  std::map<long long, std::shared_ptr<Handle>> open;
  long long next = 1;
};

HandleTable& handles() {
  static HandleTable* t = new HandleTable;  // outlives static destructors of other units
  return *t;
}

long long addHandle(std::shared_ptr<Handle> h) {
  HandleTable& t = handles();
  std::lock_guard lock(t.mutex);
  long long n = t.next++;
  t.open.emplace(n, std::move(h));
  return n;
}

std::shared_ptr<Handle> findHandle(const Value& v) {
  if (!v.isNumber()) return nullptr;
  HandleTable& t = handles();
  std::lock_guard lock(t.mutex);
  auto it = t.open.find(v.asInt());
  return it == t.open.end() ? nullptr : it->second;
}

// Does the folder part of a path exist?  (A missing folder is "path not
// found", a missing file in an existing folder "file not found".)
bool folderExists(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return true;
  std::string folder = path.substr(0, cut + 1);
  if (folder.size() == 3 && folder[1] == ':') return os::isDirectory(folder);
  return os::isDirectory(folder.substr(0, cut == 0 ? 1 : cut));
}

Value openFile(const std::string& name, os::Access access, os::Share share, os::Disposition disp, bool canRead,
               bool canWrite) {
  std::error_code ec;
  os::File f = os::File::open(name, access, share, disp, ec);
  if (!f.isOpen()) {
    lastFileError = ec ? errorCodeOf(ec) : kGeneralFailure;
    if (lastFileError == kFileNotFound && !folderExists(name)) lastFileError = kPathNotFound;
    return Value(-1);
  }
  auto h = std::make_shared<Handle>();
  h->file = std::move(f);
  h->canRead = canRead;
  h->canWrite = canWrite;
  lastFileError = kOk;
  return Value(addHandle(std::move(h)));
}

// Splits "K:\DIR\*.DBF" into the folder "K:\DIR\" and the mask "*.DBF".
struct FolderMask {
  std::string folder, mask;
};
FolderMask splitMask(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  FolderMask r = cut == std::string::npos ? FolderMask{std::string(1, '.'), path}
                                          : FolderMask{path.substr(0, cut + 1), path.substr(cut + 1)};
  if (r.mask.empty()) r.mask = "*.*";
  return r;
}

std::tm localTm(os::FileTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

}  // namespace

bool withFileHandle(const Value& handle, const std::function<bool(const os::File& file, bool canWrite)>& use) {
  auto h = findHandle(handle);
  if (!h) return false;
  std::lock_guard lock(h->mutex);
  return h->file.isOpen() && use(h->file, h->canWrite);
}

// FOPEN(name, mode = 0): mode is the access (0 read, 1 write, 2 read and
// write) plus the sharing (0 compatible, 16 exclusive, 32 deny write, 48 deny
// read, 64 deny none).  The three deny modes open exclusively; compatible
// and deny none open shared.  -1 when the file cannot be opened.
QX_FUNCTION(FOPEN) {
  if (!args[0].isText()) argError("FOPEN", args);
  long long mode = optInt("FOPEN", args, 1, 0);
  int access = static_cast<int>(mode & 3);
  int sharing = static_cast<int>(mode & 0x70);
  bool canRead = access != 1;
  bool canWrite = access != 0;
  os::Share share = (sharing == 16 || sharing == 32 || sharing == 48) ? os::Share::Exclusive : os::Share::Shared;
  return openFile(args[0].text(), canWrite ? os::Access::ReadWrite : os::Access::Read, share,
                  os::Disposition::OpenExisting, canRead, canWrite);
}

// FCREATE(name, attribute): creates or empties the file and opens it for
// reading and writing.
QX_FUNCTION(FCREATE) {
  if (!args[0].isText()) argError("FCREATE", args);
  return openFile(args[0].text(), os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, true,
                  true);
}

// FREAD(handle, @buffer, bytes): reads into the buffer (its first bytes are
// replaced) and gives the number of bytes read.
QX_FUNCTION(FREAD) {
  auto h = findHandle(args[0]);
  long long want = optInt("FREAD", args, 2, 0);
  if (!h) {
    lastFileError = kInvalidHandle;
    return Value(0);
  }
  if (want <= 0) {
    lastFileError = kOk;
    return Value(0);
  }
  if (want > args::kMaxText) want = args::kMaxText;
  if (!h->canRead) {
    lastFileError = kAccessDenied;
    return Value(0);
  }
  std::string data(static_cast<std::size_t>(want), '\0');
  std::int64_t got;
  {
    std::lock_guard lock(h->mutex);
    got = h->file.readAt(data.data(), data.size(), h->pos);
    if (got > 0) h->pos += got;
  }
  if (got < 0) {
    lastFileError = kReadFault;
    return Value(0);
  }
  data.resize(static_cast<std::size_t>(got));
  Value& buf = args.ref(1);
  std::string old = buf.isText() ? buf.text() : std::string();
  if (old.size() > data.size()) data.append(old, data.size(), std::string::npos);
  buf = Value(std::move(data));
  lastFileError = kOk;
  return Value(static_cast<long long>(got));
}

// FWRITE(handle, text, bytes = all): writes and gives the bytes written.
QX_FUNCTION(FWRITE) {
  auto h = findHandle(args[0]);
  if (!args[1].isText()) argError("FWRITE", args);
  if (!h) {
    lastFileError = kInvalidHandle;
    return Value(0);
  }
  const std::string& s = args[1].text();
  long long n = optInt("FWRITE", args, 2, static_cast<long long>(s.size()));
  if (n < 0) n = 0;
  if (n > static_cast<long long>(s.size())) n = static_cast<long long>(s.size());
  if (!h->canWrite) {
    lastFileError = kAccessDenied;
    return Value(0);
  }
  std::int64_t put;
  {
    std::lock_guard lock(h->mutex);
    put = h->file.writeAt(s.data(), static_cast<std::size_t>(n), h->pos);
    if (put > 0) h->pos += put;
  }
  if (put < 0) {
    lastFileError = kWriteFault;
    return Value(0);
  }
  lastFileError = put < n ? kWriteFault : kOk;
  return Value(static_cast<long long>(put));
}

// FSEEK(handle, offset, origin = 0): origin 0 the file's start, 1 the current
// position, 2 the end.  Gives the new position; a position before the start
// is refused (FERROR 131) and the position stays.
QX_FUNCTION(FSEEK) {
  auto h = findHandle(args[0]);
  long long off = optInt("FSEEK", args, 1, 0);
  long long origin = optInt("FSEEK", args, 2, 0);
  if (!h) {
    lastFileError = kInvalidHandle;
    return Value(-1);
  }
  std::lock_guard lock(h->mutex);
  std::int64_t base = 0;
  if (origin == 1) {
    base = h->pos;
  } else if (origin == 2) {
    base = h->file.size();
    if (base < 0) {
      lastFileError = kGeneralFailure;
      return Value(static_cast<long long>(h->pos));
    }
  }
  std::int64_t to = base + off;
  if (to < 0) {
    lastFileError = kNegativeSeek;
    return Value(static_cast<long long>(h->pos));
  }
  h->pos = to;
  lastFileError = kOk;
  return Value(static_cast<long long>(to));
}

QX_FUNCTION(FCLOSE) {
  std::shared_ptr<Handle> h;
  if (args[0].isNumber()) {
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    auto it = t.open.find(args[0].asInt());
    if (it != t.open.end()) {
      h = it->second;
      t.open.erase(it);
    }
  }
  if (!h) {
    lastFileError = kInvalidHandle;
    return Value(false);
  }
  std::lock_guard lock(h->mutex);
  h->file.close();
  lastFileError = kOk;
  return Value(true);
}

QX_FUNCTION(FERROR) { return Value(static_cast<long long>(lastFileError)); }

// FILE(name): does a file of that name (wildcards * and ? allowed) exist?
// Folders do not count.
QX_FUNCTION(FILE) {
  if (!args[0].isText()) argError("FILE", args);
  const std::string& name = args[0].text();
  if (name.empty()) return Value(false);
  if (name.find_first_of("*?") != std::string::npos) {
    const auto [folder, mask] = splitMask(name);
    std::error_code ec;
    auto entries = os::listDirectory(folder, mask, false, ec);
    return Value(!ec && !entries.empty());
  }
  return Value(os::exists(name) && !os::isDirectory(name));
}

// FERASE(name): 0 when deleted, -1 otherwise (FERROR tells why).
QX_FUNCTION(FERASE) {
  if (!args[0].isText()) argError("FERASE", args);
  std::error_code ec;
  bool ok = os::deleteFile(args[0].text(), ec);
  lastFileError = ok ? kOk : (ec ? errorCodeOf(ec) : kGeneralFailure);
  return Value(ok ? 0 : -1);
}

// FRENAME(old, new): 0 when renamed, -1 otherwise; the new name must not exist.
QX_FUNCTION(FRENAME) {
  if (!args[0].isText() || !args[1].isText()) argError("FRENAME", args);
  std::error_code ec;
  bool ok = os::renameFile(args[0].text(), args[1].text(), ec);
  lastFileError = ok ? kOk : (ec ? errorCodeOf(ec) : kGeneralFailure);
  return Value(ok ? 0 : -1);
}

// DIRECTORY(mask = "*.*", attributes): one array {name, size, date, time,
// attributes} per entry, sorted by name.  Folders come only with "D" in the
// attributes, hidden entries only with "H".
QX_FUNCTION(DIRECTORY) {
  std::string pattern = args[0].isText() ? args[0].text() : std::string("*.*");
  std::string attr = args[1].isText() ? args[1].text() : std::string();
  attr = textutil::upperAscii(attr);
  bool withDirs = attr.find('D') != std::string::npos;
  bool withHidden = attr.find('H') != std::string::npos;
  const auto [folder, mask] = splitMask(pattern);
  std::error_code ec;
  auto entries = os::listDirectory(folder, mask, withDirs, ec);
  Value result = Value::newArray(0);
  if (ec) {
    lastFileError = errorCodeOf(ec);
    return result;
  }
  lastFileError = kOk;
  for (const os::DirEntry& e : entries) {
    if (!withHidden && e.attributes.find('H') != std::string::npos) continue;
    std::tm tm = localTm(e.lastWrite);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    result.arr().items.push_back(Value::array({Value(e.name), Value::integer(e.size),
                                               Value::date(julianFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)),
                                               Value(std::string(time)), Value(e.attributes)}));
  }
  return result;
}

// CURDIR(drive): the current folder without drive and without leading and
// trailing backslash ("QX5\FIRMA1"); "" for the root or another drive.
QX_FUNCTION(CURDIR) {
  std::string cur = os::currentDirectory();
  if (cur.size() >= 2 && cur[1] == ':') {
    if (args[0].isText() && !args[0].text().empty()) {
      if (textutil::upperAscii(args[0].text()[0]) != textutil::upperAscii(cur[0])) return Value(std::string());
    }
    cur.erase(0, 2);
  }
  while (!cur.empty() && cur.front() == '\\') cur.erase(0, 1);
  while (!cur.empty() && cur.back() == '\\') cur.pop_back();
  return Value(cur);
}

}  // namespace qx::lang
