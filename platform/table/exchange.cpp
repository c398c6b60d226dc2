#include "platform/table/exchange.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/error.h"
#include "platform/table/filekinds.h"

namespace qx::table {

namespace {

ExchangeStepHook stepHook = nullptr;

void step() {
  if (stepHook) stepHook();
}

bool there(const std::string& native) { return os::existsNative(native); }

// Renames a file that nobody of this system has open.
bool move(const std::string& from, const std::string& to) {
  if (there(to)) return false;
  step();
  std::error_code ec;
  return os::renameNative(from, to, ec);
}

bool remove(const std::string& native) {
  step();
  std::error_code ec;
  return os::deleteNative(native, ec) || !there(native);
}

// One step as the journal holds it (Linux paths).
struct Step {
  bool hasOld = false, hasNew = false, drop = false;
  std::string current, backup, replacement;
};

struct Journal {
  bool drop = false;
  std::vector<Step> steps;
};

constexpr std::string_view kMagic = "QXTAUSCH 1";

std::string encode(const Journal& j) {
  std::string out(kMagic);
  out += "\nDROP ";
  out += j.drop ? "1" : "0";
  out += "\n";
  for (const Step& s : j.steps) {
    out += s.hasOld ? "1\t" : "0\t";
    out += s.hasNew ? "1\t" : "0\t";
    out += s.drop ? "1\t" : "0\t";
    out += s.current + "\t" + s.backup + "\t" + s.replacement + "\n";
  }
  out += "END\n";
  return out;
}

bool decode(const std::string& text, Journal& j) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return false;
  if (!std::getline(in, line) || line.rfind("DROP ", 0) != 0) return false;
  j.drop = line == "DROP 1";
  while (std::getline(in, line)) {
    if (line == "END") return true;
    Step s;
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
      std::size_t tab = line.find('\t', from);
      parts.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (parts.size() != 6) return false;
    s.hasOld = parts[0] == "1";
    s.hasNew = parts[1] == "1";
    s.drop = parts[2] == "1" || j.drop;
    s.current = parts[3];
    s.backup = parts[4];
    s.replacement = parts[5];
    j.steps.push_back(std::move(s));
  }
  return false;  // no END: not a whole journal
}

// Takes the exchange on from wherever it stands: old files to their
// backups, replacements into place, backups deleted.  Each move looks at
// where the file is now, so a step done before is not done again.
bool forward(const Journal& j) {
  for (const Step& s : j.steps) {
    if (!s.hasOld || !there(s.current)) continue;
    if (s.hasNew && !there(s.replacement)) continue;  // the replacement is in place already
    if (!move(s.current, s.backup)) return false;
  }
  for (const Step& s : j.steps) {
    if (!s.hasNew || !there(s.replacement)) continue;
    if (!move(s.replacement, s.current)) return false;
  }
  for (const Step& s : j.steps)
    if (s.drop && s.hasOld && there(s.backup) && !remove(s.backup)) return false;
  return true;
}

// Puts the old files back: replacements back under their own names, the
// backups back under the current names.
bool backward(const Journal& j) {
  bool ok = true;
  for (auto it = j.steps.rbegin(); it != j.steps.rend(); ++it) {
    const Step& s = *it;
    if (s.hasNew && !there(s.replacement) && there(s.current) && (!s.hasOld || there(s.backup)))
      ok = move(s.current, s.replacement) && ok;
    if (s.hasOld && there(s.backup) && !there(s.current)) ok = move(s.backup, s.current) && ok;
  }
  return ok;
}

// Can the exchange still be finished: is every replacement either under
// its own name or in place?
bool finishable(const Journal& j) {
  for (const Step& s : j.steps) {
    if (!s.hasNew || there(s.replacement)) continue;
    if (!there(s.current)) return false;
    if (s.hasOld && !s.drop && !there(s.backup)) {
      // The current file is the old one and the replacement is gone.
      return false;
    }
  }
  return true;
}

bool readAll(os::File& f, std::string& out) {
  const std::int64_t size = f.size();
  if (size < 0 || size > (1 << 20)) return false;
  out.resize(static_cast<std::size_t>(size));
  return f.readAt(out.data(), out.size(), 0) == size;
}

// Opens the journal for work: waits while another handle works on it.
// Closed result: the journal is gone (or stays busy beyond the wait).
os::File takeJournal(const std::string& native, bool& gone) {
  gone = false;
  for (int i = 0; i < 3000; ++i) {
    std::error_code ec;
    os::File f = os::File::openNative(native, os::Access::ReadWrite, os::Share::Exclusive,
                                      os::Disposition::OpenExisting, ec);
    if (f.isOpen()) return f;
    if (!there(native)) {
      gone = true;
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

std::string nativeOf(std::string_view windowsPath) {
  os::MappedPath m = os::toNativePath(windowsPath);
  return m ? m.path : std::string();
}

}  // namespace

void setExchangeStepHook(ExchangeStepHook hook) { stepHook = hook; }

std::string besideTable(const std::string& nativeTablePath, std::string_view ext) {
  const std::size_t slash = nativeTablePath.rfind('/');
  std::string name = nativeTablePath.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return nativeTablePath.substr(0, slash == std::string::npos ? 0 : slash + 1) + name + "." + std::string(ext);
}

bool setAside(const std::string& nativeSideFile, const std::string& why) {
  for (int n = 1; n < 1000; ++n) {
    const std::string to = nativeSideFile + "." + std::to_string(n);
    if (os::existsNative(to)) continue;
    std::error_code ec;
    if (!os::renameNative(nativeSideFile, to, ec)) break;
    notice(nativeSideFile + " set aside as " + to + ": " + why);
    return true;
  }
  notice(nativeSideFile + " is not applied (" + why + ") and could not be set aside");
  return false;
}

std::string exchangeJournal(const std::string& nativeTablePath) { return besideTable(nativeTablePath, std::string(kExchangeExtension)); }

bool finishExchange(const std::string& nativeJournal) {
  if (!there(nativeJournal)) return true;
  bool gone = false;
  os::File f = takeJournal(nativeJournal, gone);
  if (!f.isOpen()) return gone;
  std::string text;
  Journal j;
  if (!readAll(f, text)) return false;
  if (!decode(text, j)) {
    // Not whole: the process that wrote it died while writing it, before
    // it renamed anything.
    os::removeNative(nativeJournal);
    return true;
  }
  const bool ok = finishable(j) ? forward(j) || backward(j) : backward(j);
  if (!ok) return false;
  // Deleted while still held: nobody can take it up in between.
  step();
  os::removeNative(nativeJournal);
  return true;
}

ExchangeResult exchangeFiles(std::string_view table, const std::vector<FileSwap>& swaps, bool dropBackups) {
  ExchangeResult result;
  Journal j;
  j.drop = dropBackups;
  std::vector<int> stepOf;  // the caller's step of each journal step
  for (std::size_t i = 0; i < swaps.size(); ++i) {
    Step s;
    s.current = nativeOf(swaps[i].current);
    s.backup = nativeOf(swaps[i].backup);
    s.replacement = swaps[i].replacement.empty() ? std::string() : nativeOf(swaps[i].replacement);
    s.hasOld = there(s.current);
    s.hasNew = there(s.replacement);
    s.drop = dropBackups || swaps[i].drop;
    if (!s.hasOld && !s.hasNew) continue;
    if (s.current.empty() || (s.hasOld && s.backup.empty())) {
      result = {false, static_cast<int>(i), false};
      return result;
    }
    j.steps.push_back(std::move(s));
    stepOf.push_back(static_cast<int>(i));
  }
  if (j.steps.empty()) return result;

  const std::string journal = exchangeJournal(nativeOf(table));
  if (!finishExchange(journal)) return {false, stepOf[0], false};
  // The journal, held open while the exchange goes on: an open of the
  // table waits for it and takes it up only when this process dies.
  std::error_code ec;
  os::File held = os::File::openNative(journal, os::Access::ReadWrite, os::Share::Exclusive,
                                       os::Disposition::CreateNew, ec);
  if (!held.isOpen()) return {false, stepOf[0], false};
  const std::string text = encode(j);
  if (held.writeAt(text.data(), text.size(), 0) != static_cast<std::int64_t>(text.size()) || !held.flush()) {
    os::removeNative(journal);
    return {false, stepOf[0], false};
  }
  // The moves one by one, to tell the caller which one failed.
  auto fail = [&](std::size_t i, bool replacing) {
    // Put back, the journal goes; when even that fails, it stays for the
    // next open of the table.
    if (backward(j)) os::removeNative(journal);
    return ExchangeResult{false, stepOf[i], replacing};
  };
  for (std::size_t i = 0; i < j.steps.size(); ++i) {
    const Step& s = j.steps[i];
    if (s.hasOld && !move(s.current, s.backup)) return fail(i, false);
  }
  for (std::size_t i = 0; i < j.steps.size(); ++i) {
    const Step& s = j.steps[i];
    if (s.hasNew && !move(s.replacement, s.current)) return fail(i, true);
  }
  for (const Step& s : j.steps)
    if (s.drop && s.hasOld) remove(s.backup);
  step();
  os::removeNative(journal);
  return result;
}

}  // namespace qx::table
