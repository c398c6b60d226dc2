/*
 * Packs files into an archive, and unpacks, lists or tests one, for callers who name paths the
 * Windows way. The unpacking calls do not return their results directly: they emit messages to a
 * callback, which writes them as lines into a temporary file in the current folder, and messageRun
 * reads those lines back as the result. Errors of the archive code take the same way and arrive as
 * ordinary lines. The open handle is shared by the whole process, so one run at a time may use it.
 * Packing skips the message file and answers with a text that is empty on success.
 */
#include "basics/function/zip/zipfile.h"

#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

#include "basics/function/zip/archive.h"
#include "basics/function/zip/filezip.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/os/claim.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

// The one answer for each way ZipFile can fail; the cause is not passed on.
constexpr std::string_view kNotMade = "Zipfile konnte nicht erstellt werden";
constexpr long long kChunk = 1000;

// ---- the message file ------------------------------------------------------

// One run at a time owns the message file; the callback's handle is guarded
// on its own, since the callback may be called by name from anywhere.
std::mutex& runMutex() {
  // Held for a whole run, while handleMutex is held for one callback only. The callback never
  // takes this one, so the order is always run first, handle second, and the two cannot block each
  // other.
  static std::mutex m;
  return m;
}
std::mutex& handleMutex() {
  static std::mutex m;
  return m;
}
Value& messageHandle() {
  // Anything but a number means that no message file is open; unZipCallBack tests for just that.
  static Value h;
  return h;
}

Value call(const char* name, std::initializer_list<Value> values) { return lang::callFunction(name, values); }

// "Z<n>.TMP" in the current folder, n random from 1 to 100000, made here so
// that no other run (of this process or another) has the same name.
std::string newMessageFile() {
  // The generator has no lock of its own. It is used only from messageRun, which holds runMutex at
  // that point.
  static std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> pick(1, 100000);
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string name = "Z" + std::to_string(pick(rng)) + ".TMP";
    std::error_code ec;
    // Claiming creates the file, so the name is taken from here on; if that fails, the next random
    // number is tried.
    if (os::claimNewFile(name, ec)) return name;
  }
  return {};
}

// The arguments are looked at in a fixed order: a file name opens, otherwise `close` closes, and
// only when neither is given does `kind` decide what is written.
void unZipCallBack(long long kind, const std::string& text, const std::string* openFile, bool close) {
  std::lock_guard lock(handleMutex());
  Value& h = messageHandle();
  if (openFile) {
    // Opening again while a file is still open closes the earlier one first, so its handle is not
    // lost.
    if (h.isNumber()) call("FCLOSE", {h});
    h = call("FCREATE", {Value(*openFile)});
    return;
  }
  if (close) {
    if (h.isNumber()) call("FCLOSE", {h});
    h = Value();
    return;
  }
  // Messages that come while no file is open are dropped.
  if (!h.isNumber()) return;
  if (kind == 21 || kind == 22) {
    call("FWRITE", {h, Value(text + "\r\n")});
  } else if (kind == 15) {
    const std::vector<std::string> f = SplitZipMessage(text);
    // Of a bar-separated message only the second field is kept: "120|SUB\A.TXT|80|" writes the
    // line SUB\A.TXT.
    if (f.size() >= 2) call("FWRITE", {h, Value(f[1] + "\r\n")});
  }
}

// ---- reading lines back ----------------------------------------------------

long long position(const Value& h) { return call("FSEEK", {h, Value(0), Value(1)}).asInt(); }
// The last argument of FSEEK is the origin: 0 counts from the start of the file, while the 1 in
// position() means the current place, so moving by 0 there just reports it.
void seekTo(const Value& h, long long pos) { call("FSEEK", {h, Value(pos), Value(0)}); }

std::string readChunk(const Value& h) {
  Value handle = h, buffer(std::string{}), count(kChunk);
  Value* slots[] = {&handle, &buffer, &count};
  // The mask marks the second slot as passed by reference; FREAD needs that to hand the bytes back
  // in `buffer`.
  lang::Args a(slots, 3, 0b010);
  lang::callFunction("FREAD", a);
  return buffer.isText() ? buffer.text() : std::string();
}

// One line from the current position: the text before its CR, the position
// moved past the CR and the character after it.  A last piece without CR
// goes to `rest` and gives "" (also at the end of the file).  A line longer
// than one chunk is read on until its CR.
std::string nextLine(const Value& h, std::string* rest) {
  std::string line;
  for (;;) {
    // Remembered before the read, because the read moves the position past the whole chunk and the
    // way back is counted from here.
    const long long at = position(h);
    const std::string c = readChunk(h);
    const std::size_t cr = c.find('\r');
    if (cr != std::string::npos) {
      line.append(c, 0, cr);
      // For "first\r\n" read at 0 the CR is at 5, so the next line starts at 7. This also holds
      // when the CR is the last byte of a chunk, as the seek does not depend on the LF having been
      // read.
      seekTo(h, at + static_cast<long long>(cr) + 2);
      return line;
    }
    line += c;
    // Fewer bytes than asked for means the end of the file; a full chunk without CR means the line
    // goes on, and the loop reads the next 1000.
    if (static_cast<long long>(c.size()) < kChunk) {
      if (rest) *rest = line;
      return {};
    }
  }
}

std::string readFlatRecord(const Value& h, std::optional<long long> lineNo, std::string* rest) {
  // Line numbers count from 1, and the search starts at the top of the file. Without a number the
  // line at the current position is read.
  if (lineNo) {
    seekTo(h, 0);
    for (long long k = 1; k < *lineNo; ++k) {
      std::string dummy;
      const long long before = position(h);
      nextLine(h, &dummy);
      // Without this stop, a number far beyond the last line would keep reading at the end of the
      // file until the count is reached.
      if (position(h) == before || !dummy.empty()) break;  // the end of the file
    }
  }
  return nextLine(h, rest);
}

// A run of the unpacking family: the messages `produce` gives go through the
// callback into a message file, and come back as its lines up to the first
// empty one.
template <class Produce>
std::vector<std::string> messageRun(Produce&& produce) {
  // Held until the file is deleted: the callback has only one handle, so a second run would mix
  // its lines into this one.
  std::lock_guard run(runMutex());
  const std::string file = newMessageFile();
  std::vector<std::string> lines;
  if (file.empty()) return lines;
  unZipCallBack(0, {}, &file, false);
  produce([](long long kind, const std::string& text) { unZipCallBack(kind, text, nullptr, false); });
  // Closed before the file is opened again for reading below.
  unZipCallBack(0, {}, nullptr, true);
  const Value h = call("FOPEN", {Value(file), Value(0)});
  if (h.isNumber() && h.asInt() >= 0) {
    for (;;) {
      std::string line = readFlatRecord(h, std::nullopt, nullptr);
      // nextLine also gives an empty text at the end of the file, so this one test ends the loop
      // in both cases.
      if (line.empty()) break;
      lines.push_back(std::move(line));
    }
    call("FCLOSE", {h});
  }
  std::error_code ec;
  os::deleteFile(file, ec);
  return lines;
}

std::string afterLastBackslash(const std::string& t) {
  const std::size_t cut = t.rfind('\\');
  return cut == std::string::npos ? t : t.substr(cut + 1);
}

std::string withBackslashes(std::string t) {
  for (char& c : t)
    if (c == '/') c = '\\';
  return t;
}

std::string shownTime(std::time_t t) {
  std::tm tm{};
  // The variant with a caller's buffer, since plain localtime shares one result between threads.
  localtime_r(&t, &tm);
  char buf[64];
  // The remainders keep each number within its width, so the text always has the form 07.03.2008
  // 09:05.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", tm.tm_mday % 100, (tm.tm_mon + 1) % 100,
                (tm.tm_year + 1900) % 10000, tm.tm_hour % 100, tm.tm_min % 100);
  return buf;
}

std::optional<std::string> nativeOf(std::string_view windowsPath) {
  os::MappedPath m = os::toNativePath(windowsPath);
  if (!m) return std::nullopt;
  return m.path;
}

bool hasWildcard(std::string_view t) { return t.find_first_of("*?") != std::string_view::npos; }

// The files one entry of the pack list names (a file or a wildcard
// pattern); empty when none exists.
std::vector<zip::PackItem> filesOf(const std::string& pattern) {
  std::vector<zip::PackItem> out;
  auto add = [&](const std::string& windowsPath) {
    // The entry name is only the last part of the native path. Files from different folders
    // therefore lie side by side in the archive, without their folders.
    if (auto n = nativeOf(windowsPath)) out.push_back({*n, n->substr(n->rfind('/') + 1)});
  };
  if (!hasWildcard(pattern)) {
    if (os::exists(pattern) && !os::isDirectory(pattern)) add(pattern);
    return out;
  }
  // The colon counts as well as the backslash: "K:*.TXT" splits into the folder "K:" and the mask
  // "*.TXT".
  const std::size_t cut = pattern.find_last_of("\\:");
  const std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
  const std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  std::error_code ec;
  // A folder cut from the pattern already ends in a backslash or colon, so only the "." of a bare
  // mask gets one added, as in ".\A.TXT".
  for (const os::DirEntry& e : os::listDirectory(folder, mask, false, ec))
    add(folder + (folder.back() == '\\' || folder.back() == ':' ? "" : "\\") + e.name);
  return out;
}

std::string trimBlanks(std::string_view t) {
  const std::size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

}  // namespace

std::vector<std::string> SplitZipMessage(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  // Text after the last bar is not returned, so a message must close each field with one, also the
  // last.
  for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', from)) {
    fields.emplace_back(text.substr(from, bar - from));
    from = bar + 1;
  }
  return fields;
}

std::string ZipFile(const Value& files, std::string_view archive) {
  std::string archiveName(archive);
  std::vector<std::string> pack;
  if (files.isArray()) {
    for (const Value& v : files.arr().items) pack.push_back(v.isText() ? v.text() : std::string());
  } else {
    pack.push_back(files.isText() ? files.text() : std::string());
    // Only a single name or pattern gets its archive ending changed, from the first point on; for
    // a list the name stays as given.
    const std::size_t point = archiveName.find('.');
    archiveName = point == std::string::npos ? archiveName + ".ZIP" : archiveName.substr(0, point + 1) + "ZIP";
  }
  std::vector<zip::PackItem> items;
  for (const std::string& entry : pack) {
    std::vector<zip::PackItem> found = filesOf(trimBlanks(entry));
    // All entries are looked up before anything is written, so a missing file leaves no partial
    // archive behind.
    if (found.empty()) return std::string(kNotMade);
    items.insert(items.end(), found.begin(), found.end());
  }
  const auto nativeArchive = nativeOf(archiveName);
  if (!nativeArchive) return std::string(kNotMade);
  try {
    zip::writeArchive(*nativeArchive, items, {});
  } catch (const zip::ZipError&) {
    return std::string(kNotMade);
  }
  return os::exists(archiveName) ? std::string() : std::string(kNotMade);
}

std::vector<std::string> UnZipFile(std::string_view archive, std::string_view targetFolder, bool fullLines) {
  std::string folder(targetFolder.empty() ? std::string_view(".\\") : targetFolder);
  // The lines are built by putting entry names straight behind the folder, which therefore has to
  // end in a backslash; it is taken off again for the native path.
  if (folder.back() != '\\') folder += '\\';
  std::vector<std::string> lines = messageRun([&](auto emit) {
    try {
      const auto a = nativeOf(archive);
      const auto f = nativeOf(folder.substr(0, folder.size() - 1).empty() ? "." : folder.substr(0, folder.size() - 1));
      // Thrown to reach the catch below, so that a path without a mapping is reported like any
      // other archive error.
      if (!a || !f) throw zip::ZipError(zip::ZipFault::Open, {}, "path not mapped");
      // extractArchive has returned before the first name is emitted. If it throws, the error line
      // stands alone, with no files listed before it.
      for (const zip::Extracted& e : zip::extractArchive(*a, *f, "*.*")) emit(22, folder + withBackslashes(e.entry));
    } catch (const zip::ZipError& e) {
      emit(21, zip::errorText(archive, e));
    }
  });
  if (!fullLines)
    for (std::string& l : lines) l = afterLastBackslash(l);
  return lines;
}

Value ViewZip(std::string_view archive, bool fields) {
  std::vector<std::string> lines = messageRun([&](auto emit) {
    try {
      const auto a = nativeOf(archive);
      if (!a) throw zip::ZipError(zip::ZipFault::Open, {}, "path not mapped");
      // The entry goes out with its size, name, packed size and time, but the callback writes only
      // the second field, so each line read back is a name.
      for (const zip::EntryInfo& e : zip::listArchive(*a))
        emit(15, std::to_string(e.size) + "|" + withBackslashes(e.name) + "|" + std::to_string(e.packed) + "|" +
                     shownTime(e.mtime) + "|");
    } catch (const zip::ZipError& e) {
      emit(21, zip::errorText(archive, e));
    }
  });
  lang::Values items;
  for (const std::string& l : lines) {
    if (fields) {
      lang::Values f;
      for (const std::string& s : SplitZipMessage(l)) f.emplace_back(s);
      items.push_back(Value::array(std::move(f)));
    } else {
      // A folder entry such as "sub\" ends in its backslash and so becomes an empty text, but
      // keeps its place in the list.
      items.emplace_back(afterLastBackslash(l));
    }
  }
  return Value::array(std::move(items));
}

bool TestUnZip(std::string_view archive) {
  std::vector<std::string> lines = messageRun([&](auto emit) {
    try {
      const auto a = nativeOf(archive);
      if (!a) throw zip::ZipError(zip::ZipFault::Open, {}, "path not mapped");
      // Each problem found becomes one line, and so does an archive that cannot be opened; the
      // answer is true only when no line came back.
      for (const std::string& p : zip::testArchive(*a)) emit(21, "FEHLER: " + p);
    } catch (const zip::ZipError& e) {
      emit(21, zip::errorText(archive, e));
    }
  });
  return lines.empty();
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

Value textList(const std::vector<std::string>& t) {
  qx::lang::Values items;
  for (const std::string& s : t) items.emplace_back(s);
  return Value::array(std::move(items));
}
}  // namespace

QX_FUNCTION(ZipFile) { return Value(qx::ZipFile(args[0], textOr(args[1]))); }
QX_FUNCTION(UnZipFile) {
  return textList(qx::UnZipFile(textOr(args[0]), textOr(args[1], ".\\"), logicalOr(args[2], false)));
}
QX_FUNCTION(ViewZip) { return qx::ViewZip(textOr(args[0]), logicalOr(args[1], false)); }
QX_FUNCTION(TestUnZip) { return Value(qx::TestUnZip(textOr(args[0]))); }
QX_FUNCTION(SplitZipMessage) { return textList(qx::SplitZipMessage(textOr(args[0]))); }
QX_FUNCTION(UnZipCallBack) {
  const std::string file = textOr(args[3]);
  // Whether a file is opened depends on the type of the argument, not on its contents: nil leaves
  // the open file alone.
  const bool withFile = args[3].isText();
  qx::unZipCallBack(intOr(args[1]), textOr(args[2]), withFile ? &file : nullptr, logicalOr(args[4], false));
  return Value();
}
QX_FUNCTION(ReadFlatRecord) {
  std::optional<long long> line;
  // With nil there is no line number and the read goes on from where the handle stands.
  if (args[1].isNumber()) line = args[1].asInt();
  std::string rest;
  std::string r = qx::readFlatRecord(args[0], line, &rest);
  // Written back only when the caller passed the third argument with @, and then also when a full
  // line was found, in which case it is empty.
  if (args.isByRef(2)) args.ref(2) = Value(rest);
  return Value(std::move(r));
}
