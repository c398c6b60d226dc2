// The INI writer and the section-by-section merges.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/system.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view textArg(const Value& v) { return v.isText() ? std::string_view(v.text()) : std::string_view(); }

std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

// Today's date in the date format set for the thread (DD.MM.YYYY, ...).
std::string dateText(const os::LocalDateTime& now) {
  std::string fmt = ini::upper(lang::threadSettings().dateFormat);
  std::string out;
  for (std::size_t i = 0; i < fmt.size();) {
    if (fmt.compare(i, 4, "YYYY") == 0) {
      char b[8];
      std::snprintf(b, sizeof b, "%04d", now.year % 10000);
      out += b;
      i += 4;
    } else if (fmt.compare(i, 2, "YY") == 0) {
      out += two(now.year);
      i += 2;
    } else if (fmt.compare(i, 2, "MM") == 0) {
      out += two(now.month);
      i += 2;
    } else if (fmt.compare(i, 2, "DD") == 0) {
      out += two(now.day);
      i += 2;
    } else {
      out += fmt[i++];
    }
  }
  return out;
}

std::string headLine() {
  os::LocalDateTime now = os::localNow();
  std::string line = "Letzte Aenderung " + dateText(now) + "/" + two(now.hour) + ":" + two(now.minute) + ":" +
                     two(now.second) + " ";
  Value name;
  if (lang::tryGetVariable("cp_sbname", name) && name.isText()) line += name.text();
  return line;
}

// A section is written when its name is a text that is not blank.
const std::string* writtenName(const Value& section) {
  const std::string* n = ini::sectionName(section);
  return n && !ini::trim(*n).empty() ? n : nullptr;
}

void appendLine(std::string& out, const std::string& line, bool withHead) {
  std::size_t p = line.find("#TEXT INTO ");
  if (p != std::string::npos) {
    // key=#TEXT INTO value: the key before the marker, "=" removed.
    std::string_view key = p >= 1 ? std::string_view(line).substr(0, p - 1) : std::string_view();
    std::string k;
    for (char c : key)
      if (c != '=') k += c;
    out += "#TEXT INTO ";
    out += ini::rtrim(k);
    out += kCrLf;
    out.append(line, p + 11, std::string::npos);
    out += kCrLf;
    out += "#ENDTEXT";
    out += kCrLf;
    return;
  }
  if (withHead) {
    out += line;
  } else {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out += line;
    } else {
      out += ini::trim(std::string_view(line).substr(0, eq));
      out += '=';
      out += ini::trim(std::string_view(line).substr(eq + 1));
    }
  }
  out += kCrLf;
}

// Calls a function of the base library by name when it is there.
enum class WriteResult { Ok, NoRights };

// Writes the text to a new file beside the target and puts it in the
// target's place, so that the target holds either the old or the new text
// (waitForDisk: its bytes on the disk before it takes the place).
std::atomic<std::uint64_t> diskWaits{0};

// A write killed between the making of its temporary file and the rename
// leaves "<file>.~<pid>_<n>" beside the file for good.  The first write of
// a file in a process removes those of writers that are gone: no process
// of the number runs on this machine, and the file was not written for
// kStaleTemp (a writer on another machine sharing the folder, whose
// process this one cannot see, has put its file in place long before).
// Once a process a file: one listing of its folder, not one every write.
constexpr auto kStaleTemp = std::chrono::seconds(10);

void removeDeadWritersTemps(const std::string& path) {
  static std::mutex mutex;
  static std::unordered_set<std::string> swept;
  {
    std::lock_guard lock(mutex);
    if (!swept.insert(path).second) return;
  }
  const std::size_t cut = path.find_last_of('\\');
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  for (const os::DirEntry& e : os::listDirectory(folder, name + ".~*_*", false, ec)) {
    // <name>.~<pid>_<n>: digits on both sides of the one '_'
    const std::string tail = e.name.substr(std::min(e.name.size(), name.size() + 2));
    const std::size_t sep = tail.find('_');
    if (sep == 0 || sep == std::string::npos || sep + 1 == tail.size() ||
        tail.find_first_not_of("0123456789_") != std::string::npos || tail.find('_', sep + 1) != std::string::npos)
      continue;
    const std::int64_t pid = std::strtoll(tail.c_str(), nullptr, 10);
    if (pid == os::processId() || os::processRunning(pid) || now - e.lastWrite < kStaleTemp) continue;
    os::deleteFile(folder + e.name, ec);
  }
}

WriteResult writeReplacing(const std::string& path, const std::string& text, bool waitForDisk) {
  removeDeadWritersTemps(path);
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".~" + std::to_string(os::processId()) + "_" + std::to_string(counter++);
  std::error_code ec;
  {
    // The temporary name is this process's own: it is made under the
    // target's folder as written (writeIni gave the target the letter case
    // it has on the disk), without a look-up of other letter cases, which
    // lists the folder whole when the name is not there (a company folder
    // holds hundreds of files).  A folder not there as written is looked up.
    os::File f;
    if (const os::MappedPath written = os::nativePathAsWritten(temp))
      f = os::File::openNative(written.path, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateNew,
                               ec);
    if (!f.isOpen() && (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory))
      f = os::File::open(temp, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateNew, ec);
    if (!f.isOpen()) return WriteResult::NoRights;
    bool ok = text.empty() || f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size());
    if (ok && waitForDisk) {
      ok = f.flush();
      diskWaits.fetch_add(1, std::memory_order_relaxed);
    }
    f.close();
    if (!ok) {
      os::deleteFile(temp, ec);
      return WriteResult::NoRights;
    }
  }
  // A reader holds the file only for a moment: a busy target is tried again
  // a few times before the write counts as refused.
  for (int tries = 0; !os::replaceFile(temp, path, ec); ++tries) {
    if (ec != std::errc::device_or_resource_busy || tries >= 20) {
      os::deleteFile(temp, ec);
      return WriteResult::NoRights;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WriteResult::Ok;
}

// Deep copy of a section, so the merged INI shares nothing with the source.
Value deepCopy(const Value& v) {
  if (!v.isArray()) return v;
  lang::Values items;
  items.reserve(v.arr().items.size());
  for (const Value& e : v.arr().items) items.push_back(deepCopy(e));
  return Value::array(std::move(items));
}

// The merge source as an INI array.
Value mergeSource(const Value& source) {
  if (source.isText()) return INIRead(source.text());
  if (!source.isArray()) return Value::newArray();
  const auto& items = source.arr().items;
  if (items.size() == 2 && items[0].isText() && ini::findUpper(items[0].text(), ".INI") != std::string::npos) {
    Value file = INIRead(items[0].text());
    std::string names = items[1].isText() ? items[1].text() : std::string();
    Value lines = INIFindAlle(file, names);
    lang::Values section;
    section.push_back(items[1]);
    for (Value& l : lines.arr().items) section.push_back(std::move(l));
    return Value::array({Value::array(std::move(section))});
  }
  return source;
}

// The first section of aIni named like the source section's name.
Value* matchingSection(const Value& aIni, const std::string& upperName) {
  lang::Array* secs = ini::sections(aIni);
  if (!secs) return nullptr;
  for (Value& s : secs->items)
    if (ini::sectionIs(s, upperName)) return &s;
  return nullptr;
}

}  // namespace

std::string INIText(const Value& aIni, bool withHead) {
  std::string out;
  if (withHead) {
    out += headLine();
    out += kCrLf;
    out += kCrLf;
  }
  const lang::Array* secs = ini::sections(aIni);
  if (!secs) return out;
  for (const Value& s : secs->items) {
    const std::string* name = writtenName(s);
    if (!name) continue;
    if (withHead) out += kCrLf;
    out += "[";
    out += *name;
    out += "]";
    out += kCrLf;
    if (withHead) out += kCrLf;
    const auto& items = s.arr().items;
    for (std::size_t i = 1; i < items.size(); ++i)
      if (items[i].isText()) appendLine(out, items[i].text(), withHead);
  }
  return out;
}

namespace {

Value writeIni(const Value& aIni, std::string_view file, bool withHead, bool waitForDisk) {
  std::string text = INIText(aIni, withHead);
  std::string path = ini::fullPath(file);
  // An existing file keeps the letter case of its name.
  if (os::exists(path))
    if (os::MappedPath native = os::toNativePath(path))
      if (os::MappedPath w = os::toWindowsPath(native.path)) path = w.path;
  bool anySection = false;
  if (const lang::Array* secs = ini::sections(aIni))
    for (const Value& s : secs->items)
      if (writtenName(s)) anySection = true;
  std::error_code ec;
  if (!anySection) {
    // An INI without sections is stored as no file.
    if (os::exists(path)) os::deleteFile(path, ec);
    return Value(0);
  }
  const auto tooShort = [&] { return os::fileSize(path) < static_cast<std::int64_t>(text.size()); };
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (writeReplacing(path, text, waitForDisk) == WriteResult::NoRights) {
      QxKeineRechte(file);
      return Value(0);
    }
    if (!tooShort()) return Value(0);
    if (attempt == 2) {
      // "Beschädigt" with the a-umlaut of the DOS code page.
      QxMsgBox("Datei: " + os::shownPath(path) + " Defekt/Besch\x84" "digt");
    }
  }
  return Value(0);
}

}  // namespace

Value INIWrite(const Value& aIni, std::string_view file, bool textOnly, bool withHead) {
  if (textOnly) return Value(INIText(aIni, withHead));
  return writeIni(aIni, file, withHead, true);
}

Value INIWriteMemo(const Value& aIni, std::string_view file) { return writeIni(aIni, file, true, false); }

std::uint64_t INIDiskWaits() { return diskWaits.load(std::memory_order_relaxed); }

int INITausch(const Value& aIni, const Value& source) {
  Value src = mergeSource(source);
  lang::Array* target = ini::sections(aIni);
  if (!target || !src.isArray()) return 0;
  int count = 0;
  lang::Values sourceSections = src.arr().items;
  for (const Value& ss : sourceSections) {
    const std::string* n = ini::sectionName(ss);
    if (!n) continue;
    std::string name = ini::sectionKey(*n);
    Value* found = matchingSection(aIni, name);
    if (!found) {
      target->items.push_back(deepCopy(ss));
      continue;
    }
    const auto& lines = ss.arr().items;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].isText()) continue;
      const std::string& line = lines[i].text();
      std::size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) continue;
      std::string k = ini::upper(ini::rtrim(std::string_view(line).substr(0, eq)));
      auto& items = found->arr().items;
      for (std::size_t j = 1; j < items.size(); ++j) {
        if (!items[j].isText()) continue;
        const std::string& t = items[j].text();
        if (ini::startsWithUpper(t, k) && t.size() > k.size() && (t[k.size()] == '=' || t[k.size()] == ' ')) {
          items[j] = Value(line);
          ++count;
        }
      }
    }
  }
  return count;
}

Value INIUpdate(const Value& aIni, const Value& source) {
  Value src = mergeSource(source);
  lang::Array* target = ini::sections(aIni);
  if (!target || !src.isArray()) return aIni;
  lang::Values sourceSections = src.arr().items;
  for (const Value& ss : sourceSections) {
    const std::string* n = ini::sectionName(ss);
    if (!n) continue;
    std::string name = ini::sectionKey(*n);
    if (!matchingSection(aIni, name)) {
      target->items.push_back(deepCopy(ss));
      continue;
    }
    const auto& lines = ss.arr().items;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i].isText())
        INISetOhne(aIni, name, INIWertLinks(lines[i].text()), INIWertRechts(lines[i].text()));
  }
  return aIni;
}

void SetMvUpdate() {
  for (const char* f : {"QXKUNDE.MV", "QXART.MV", "QXIADR.MV", "QXLIEF.MV"}) {
    Value aIni = INIRead(std::string("ALT_") + f);
    if (aIni.arr().items.empty()) continue;
    Value lines = INIFindAlle(aIni, "MV");
    for (const Value& l : lines.arr().items) {
      if (!l.isText()) continue;
      std::string key = INIWertLinks(l.text());
      std::string command = INIWertRechts(l.text());
      Value result;
      const bool ran = QxBefehlok(command, &result);
      if (ran && result.isArray()) INISetTab(aIni, "MV", key, result);
    }
    INIWrite(aIni, f);
  }
  QxMsgBox("ok");
}

// ---- calls by name -------------------------------------------------------

QX_FUNCTION(INIWrite) {
  bool textOnly = args[2].isLogical() && args[2].logical();
  bool withHead = !(args[3].isLogical() && !args[3].logical());
  return INIWrite(args[0], textArg(args[1]), textOnly, withHead);
}
QX_FUNCTION(INITausch) { return Value(INITausch(args[0], args[1])); }
QX_FUNCTION(INIUpdate) { return INIUpdate(args[0], args[1]); }
QX_FUNCTION(SetMvUpdate) {
  SetMvUpdate();
  return Value();
}

}  // namespace qx
