// The file toolkit (see datei.h).
#include "basics/function/helpers/datei.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

namespace {

bool isFile(const std::string& path) { return os::isFile(path); }

}  // namespace

// Gives 1 for success and 0 for failure. A result of 0 bytes is looked at further: with an empty
// source it is a good copy, otherwise the copy is tried once more and at last the text is read and
// written with strfile. A source that is no file also ends in 1.
int SichCopy(std::string_view source, std::string_view target) {
  auto copy = [&]() -> std::int64_t {
    std::error_code ec;
    if (!os::copyFile(source, target, true, ec)) return 0;
    return os::fileSize(target);
  };
  if (copy() == 0 && isFile(std::string(source))) {
    if (QxfileSize(source) == 0) return 1;
    if (copy() == 0) strfile(QxMemoRead(source), target, false);
    return (!isFile(std::string(target)) || os::fileSize(target) == 0) ? 0 : 1;
  }
  return 1;
}

// The names arrive in code page 850 and are converted before use. The result tells whether the
// target is there afterwards, so it is also true for a target that existed before the call.
bool QxCopy(std::string_view source, std::string_view target) {
  const std::string src = DOS2OEM(source);
  const std::string dst = DOS2OEM(target);
  if (isFile(src)) {
    std::error_code ec;
    os::copyFile(src, dst, true, ec);
  }
  return isFile(dst);
}

// Moves the file by renaming it; both names are used as given, without QxGetDir.
bool QxFileRemove(std::string_view source, std::string_view target) {
  std::error_code ec;
  return os::renameFile(source, target, ec);
}

// The status becomes 0 when as many bytes came as the size promised, otherwise -1 with an empty
// text. A negative size counts as 0, so a name that yields no size gives an empty text with status
// 0.
std::string QxFileRead(std::string_view name, int* status) {
  const std::string path = QxGetDir(name);
  int dummy = 0;
  int& st = status ? *status : dummy;
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  std::int64_t size = QxfileSize(path);
  if (size > kQxFileReadLimit) {
    f.close();
    // The literal is split after \xDF because the following e is a hex digit and would be taken
    // into the escape.
    CRTBOX(Value(path + " zu gro\xDF! Gr\xF6\xDF" "e: " + std::to_string(size) + " (Max 500 mb)"));
    st = -1;
    return {};
  }
  if (size < 0) size = 0;
  std::string buf(static_cast<std::size_t>(size), ' ');
  std::int64_t got = f.isOpen() && size > 0 ? f.readAt(buf.data(), buf.size(), 0) : 0;
  f.close();
  if (got < size) {
    st = -1;
    return {};
  }
  st = 0;
  return buf;
}

// A file that cannot be opened gives an empty text without a message; only a short read is
// reported.
std::string QxReadFile(std::string_view name) {
  const std::string path = QxGetDir(name);
  std::int64_t size = QxfileSize(path);
  if (size < 0) size = 0;
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return {};
  std::string buf(static_cast<std::size_t>(size), ' ');
  std::int64_t got = size > 0 ? f.readAt(buf.data(), buf.size(), 0) : 0;
  if (got < 0) got = 0;
  f.close();
  if (got < size) {
    CRTBOX(Value("Fehler beim lesen der Datei " + os::shownPath(path)));
    dialogs::Pause(5);
    // Only what was read: no blanks stand in for bytes that never came.
    buf.resize(static_cast<std::size_t>(got));
  }
  return buf;
}

// The name is used as given. A failed open leaves content and size untouched; a file over the
// limit still sets size, so the caller sees 200000001 for a file one byte too large.
bool QxIsReadFile(std::string_view name, std::string& content, std::int64_t& size) {
  std::error_code ec;
  os::File f = os::File::open(name, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return false;
  size = f.size();
  if (size < 0) size = QxfileSize(name);
  // Stays -1 when nothing is read, which makes the check below fail for a size of 0 or more; an
  // empty file sets it to 0 and passes.
  std::int64_t got = -1;
  if (size >= 0 && size <= kQxIsReadFileLimit) {
    content.assign(static_cast<std::size_t>(size), ' ');
    got = size > 0 ? f.readAt(content.data(), content.size(), 0) : 0;
  }
  if (size < 0 || got < size || size > kQxIsReadFileLimit) {
    std::string msg = "Fehler beim lesen der Datei ";
    if (size > kQxIsReadFileLimit) msg += " Gr\xF6\xDF" "er als 200 Mb";
    CRTBOX(Value(msg + std::string(name)));
    dialogs::Pause(5);
    f.close();
    return false;
  }
  f.close();
  return true;
}

// Makes up to eleven tries with ten pauses of 0.1 seconds between them, about one second in all. A
// missing file fails the same way, after the full wait.
bool QxIfFileExclusive(std::string_view name) {
  for (int attempt = 0; attempt <= 10; ++attempt) {
    if (attempt > 0) dialogs::Pause(0.1);
    std::error_code ec;
    os::File f = os::File::open(QxGetDir(name), os::Access::ReadWrite, os::Share::Exclusive,
                                os::Disposition::OpenExisting, ec);
    if (!ec && f.isOpen()) return true;
  }
  return false;
}

std::vector<std::string> QxADir(std::string_view mask) {
  std::size_t bs = mask.rfind('\\');
  std::string folder = bs == std::string_view::npos ? std::string() : std::string(mask.substr(0, bs + 1));
  std::string pattern(bs == std::string_view::npos ? mask : mask.substr(bs + 1));
  if (folder.empty()) folder = os::currentDirectory();
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : os::listDirectory(folder, pattern, false, ec)) names.push_back(e.name);
  return names;
}

namespace {
std::string stampText(const std::string& path) {
  return lang::dateToText(Qxfiledate(path)) + "/" + Qxfiletime(path);
}
}  // namespace

std::string QXEXEDAT(std::string_view name) {
  return stampText(publicText("cQXLaufwerk") + publicText("cQXExeVerzeichniss") + std::string(name));
}

std::string QXDBFDAT(std::string_view name) {
  return stampText(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + std::string(name));
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::Value;
using qx::lang::args::textOr;
using qx::lang::args::logicalOr;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(SichCopy) { return Value(qx::SichCopy(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxCopy) { return Value(qx::QxCopy(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxFileRemove) { return Value(qx::QxFileRemove(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxFileRead) {
  int status = 0;
  std::string r = qx::QxFileRead(textOr(args[0]), &status);
  args.ref(1) = Value(status);
  return Value(std::move(r));
}
QX_FUNCTION(QxReadFile) { return Value(qx::QxReadFile(textOr(args[0]))); }
QX_FUNCTION(QxIsReadFile) {
  std::string content;
  std::int64_t size = 0;
  bool ok = qx::QxIsReadFile(textOr(args[0]), content, size);
  // Both arguments are overwritten even after a failed call: a file that cannot be opened leaves
  // an empty text and 0 there.
  args.ref(1) = Value(std::move(content));
  args.ref(2) = Value::integer(size);
  return Value(ok);
}
QX_FUNCTION(QxIfFileExclusive) { return Value(qx::QxIfFileExclusive(textOr(args[0]))); }
QX_FUNCTION(QxADir) {
  qx::lang::Values items;
  for (auto& n : qx::QxADir(textOr(args[0]))) items.emplace_back(n);
  return Value::array(std::move(items));
}
QX_FUNCTION(QXEXEDAT) { return Value(qx::QXEXEDAT(textOr(args[0]))); }
QX_FUNCTION(QXDBFDAT) { return Value(qx::QXDBFDAT(textOr(args[0]))); }
