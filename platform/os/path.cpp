#include "platform/os/path.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/os/codepage.h"

extern char** environ;

namespace qx::os {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> splitElements(std::string_view s, char sep1, char sep2) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == sep1 || s[i] == sep2)) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != sep1 && s[j] != sep2) ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The current directory as the kernel gives it: an absolute path without
// symbolic links, "." or ".." (what getcwd promises), so it is its own real
// path and needs no resolving.
std::string currentNativeDir() {
  std::string buf(PATH_MAX, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "/";
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// Lexical normalisation of an absolute Linux path ("." and ".." removed).
std::string normaliseNative(std::string_view p) {
  std::string abs = p.empty() || p[0] != '/' ? currentNativeDir() + "/" + std::string(p) : std::string(p);
  std::vector<std::string> parts;
  for (auto& e : splitElements(abs, '/', '/')) {
    if (e == ".") continue;
    if (e == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(e);
  }
  std::string out;
  for (auto& e : parts) out += "/" + e;
  return out.empty() ? "/" : out;
}

// The real path of the longest existing leading part, the rest appended.
std::string canonicalNative(std::string_view p) {
  std::string path = normaliseNative(p);
  std::string tail;
  while (true) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) {
      std::string head = buf;
      if (tail.empty()) return head;
      return head == "/" ? tail : head + tail;
    }
    if (path == "/") return tail.empty() ? "/" : tail;
    auto slash = path.rfind('/');
    tail = path.substr(slash) + tail;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

// A drive's directory (the real path of the variable's value), remembered
// per process by the (absolute) value once it exists: every path of a drive is
// mapped through it, and resolving it costs a system call per element of
// the value (thousands in a list's run).  Only a symbolic link in the
// value retargeted while the program runs would give another answer.
std::string rootFromEnv(const char* value) {
  std::string v = value;
  if (v.empty()) return {};
  if (v[0] != '/') return canonicalNative(v);  // relative to the current directory: not kept
  static std::mutex mutex;
  static std::unordered_map<std::string, std::string>* known = new std::unordered_map<std::string, std::string>;
  {
    std::lock_guard lock(mutex);
    if (auto it = known->find(v); it != known->end()) return it->second;
  }
  char buf[PATH_MAX];
  if (!::realpath(normaliseNative(v).c_str(), buf)) return canonicalNative(v);
  std::string root = buf;
  std::lock_guard lock(mutex);
  if (known->size() >= 64) known->clear();
  known->emplace(v, root);
  return root;
}

std::optional<std::string> envValue(const std::string& name) {
  const char* v = ::getenv(name.c_str());
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

MappedPath uncDirectory(const std::string& server, const std::string& share) {
  std::string name = "QX_UNC_" + server + "_" + share;
  auto v = envValue(name);
  if (!v) {
    std::string alt = name;
    for (auto& c : alt) {
      unsigned char u = static_cast<unsigned char>(c);
      c = std::isalnum(u) && u < 0x80 ? static_cast<char>(std::toupper(u)) : '_';
    }
    v = envValue(alt);
    if (!v) return {{}, "the network share \\\\" + server + "\\" + share + " is not mapped (set " + alt + ")"};
  }
  return {rootFromEnv(v->c_str()), {}};
}

std::string upperName(std::string_view cp1252) { return toUpper(CodePage::Cp1252, cp1252); }

// Case-variant matches found by listing a directory, remembered per
// process: names in the program's texts are often upper-cased while the
// folders hold lower-case names, and listing a large folder (the system's
// temp folder) on every open costs far more than the open.  A remembered
// entry counts only while it still exists; the cache is emptied when full.
class EntryCache {
 public:
  std::optional<std::string> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }
  void put(const std::string& key, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (map_.size() >= 4096) map_.clear();
    map_[key] = name;
  }
  void drop(const std::string& key) {
    std::lock_guard lock(mutex_);
    map_.erase(key);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::string> map_;
};

EntryCache& entryCache() {
  static EntryCache* c = new EntryCache;
  return *c;
}

// The names of a folder, upper-cased, each with the entry it stands for (the
// smallest of its case variants), remembered per process while the folder
// stays as it was listed: a start looks for the same missing files (and
// several missing names) in the same folders again and again.  A listing is
// used only while the folder's device, inode, change and modification times
// are those it was made under, and is kept only when a change made after
// the folder's times were taken is sure to change them: when the folder's
// contents last changed at least two seconds before the listing (a later
// change then gives it a later time, even with a coarse clock of two
// seconds), or, on a local file system keeping fine times, some
// milliseconds before its times were taken (settledOnFineClock).
class ListingCache {
 public:
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Identity& o) const {
      return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
             ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
  };
  using Names = std::unordered_map<std::string, std::string>;  // upper-cased -> as on disk

  // The entry for `want` (upper-cased) of the folder as listed under `id`:
  // nullopt when no listing is kept for it, else the entry or "".
  std::optional<std::string> find(const std::string& dir, const Identity& id, const std::string& want) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(dir);
    if (it == map_.end()) return std::nullopt;
    if (!(it->second.id == id)) {
      map_.erase(it);
      return std::nullopt;
    }
    auto n = it->second.names.find(want);
    if (n != it->second.names.end()) return n->second;
    if (it->second.partial) return std::nullopt;
    return std::string();
  }
  void put(const std::string& dir, const Identity& id, Names names) {
    std::lock_guard lock(mutex_);
    if (map_.size() >= 64) map_.clear();
    map_[dir] = {id, std::move(names), false};
  }
  // A folder of too many names to keep them all keeps the answers found for
  // the names searched in it (the entry, or "" for none), under the same
  // rule: they stand while the folder keeps the times it was listed under.
  void answer(const std::string& dir, const Identity& id, const std::string& want, const std::string& entry) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(dir);
    if (it == map_.end() || !(it->second.id == id) || !it->second.partial) {
      if (map_.size() >= 64) map_.clear();
      it = map_.insert_or_assign(dir, Listing{id, {}, true}).first;
    }
    if (it->second.names.size() >= kAnswersMax) it->second.names.clear();
    it->second.names[want] = entry;
  }

 private:
  static constexpr std::size_t kAnswersMax = 1024;
  struct Listing {
    Identity id;
    Names names;
    bool partial = false;  // names holds only the answers of names searched
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Listing> map_;
};

ListingCache& listingCache() {
  static ListingCache* c = new ListingCache;
  return *c;
}

// Was the folder's last change (modification time mtime) made on a clock
// that every later change of it is sure to pass, when its times were
// taken at `taken`?  A local file system of this machine (ext2/3/4, xfs,
// btrfs, tmpfs) stamps a change with the kernel's clock, which trails the
// real time by at most about a tick (CLOCK_REALTIME_COARSE's resolution),
// to its granularity: one nanosecond, or for ext2/3/4 with small inodes
// one second (whose times have no nanoseconds: those are left to the
// two-second rule).  A change made after `taken` then has a time later
// than taken - a tick, which is later than an mtime more than two ticks
// (and at least 20 ms) before taken: it cannot keep the times seen.
// Network drives stamp with the server's clock, FAT with two seconds:
// not here.
bool settledOnFineClock(const std::string& dir, const timespec& mtime, const timespec& taken) {
  if (mtime.tv_nsec == 0) return false;
  static const std::int64_t marginNs = [] {
    timespec res{};
    const std::int64_t tick = ::clock_getres(CLOCK_REALTIME_COARSE, &res) == 0
                                  ? static_cast<std::int64_t>(res.tv_sec) * 1000000000 + res.tv_nsec
                                  : std::int64_t{1000000000};
    return std::max<std::int64_t>(2 * tick, 20000000);
  }();
  const std::int64_t m = static_cast<std::int64_t>(mtime.tv_sec) * 1000000000 + mtime.tv_nsec;
  const std::int64_t t = static_cast<std::int64_t>(taken.tv_sec) * 1000000000 + taken.tv_nsec;
  if (m + marginNs >= t) return false;
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  const auto kind = static_cast<unsigned long>(fs.f_type);
  constexpr unsigned long kExt = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994;
  return kind == kExt || kind == kXfs || kind == kBtrfs || kind == kTmpfs;
}

// The code page's upper case of a plain ASCII letter (upperName's for
// bytes below 0x80).
constexpr char upperPlain(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Does an entry's name (UTF-8) upper-case to `want` (a name upper-cased in
// the code page, as upperName gives it)?  A plain ASCII name, as nearly all
// are, is compared letter by letter without being converted.
bool upperNameIs(std::string_view name, std::string_view want) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return upperName(utf8ToCp1252(name)) == want;
  if (name.size() != want.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upperPlain(name[i]) != want[i]) return false;
  return true;
}

// upperName(utf8ToCp1252(name)) of an entry's name (UTF-8); a plain ASCII
// name in one pass.
std::string upperOf(std::string_view name) {
  std::string up(name);
  for (char& c : up) {
    if (static_cast<unsigned char>(c) >= 0x80) return upperName(utf8ToCp1252(name));
    c = upperPlain(c);
  }
  return up;
}

// Folders of more names than this are not remembered whole: only the
// answers for the names searched in them are.
constexpr std::size_t kListingMax = 4096;

// Finds the entry of dir whose name equals name (UTF-8) without regard to
// case.  An exact match wins; among case variants the smallest name is taken
// so the choice does not depend on directory order.  seenDir: the folder's
// stat the caller took just now, having found no entry of the exact name
// (neither is looked up again), and seenAt the real time before it.
std::optional<std::string> findEntry(const std::string& dir, const std::string& name,
                                     const struct stat* seenDir = nullptr, const timespec* seenAt = nullptr) {
  struct stat st;
  if (!seenDir) {
    std::string full = (dir == "/" ? "" : dir) + "/" + name;
    if (::lstat(full.c_str(), &st) == 0) return name;
  }
  std::string want = upperName(utf8ToCp1252(name));
  const std::string key = dir + '\0' + want;
  if (auto known = entryCache().find(key)) {
    std::string at = (dir == "/" ? "" : dir) + "/" + *known;
    if (::lstat(at.c_str(), &st) == 0) return known;
    entryCache().drop(key);
  }
  // The folder's times are taken before it is read: a change while it is
  // read leaves the listing with times that no longer match.
  ListingCache::Identity id;
  timespec taken{};
  if (seenAt) taken = *seenAt;
  else ::clock_gettime(CLOCK_REALTIME, &taken);
  if (seenDir || ::stat(dir.c_str(), &st) == 0) {
    const struct stat& d = seenDir ? *seenDir : st;
    id = {d.st_dev, d.st_ino, d.st_mtim, d.st_ctim};
    if (auto listed = listingCache().find(dir, id, want)) {
      if (listed->empty()) return std::nullopt;
      entryCache().put(key, *listed);
      return listed;
    }
  }
  // A folder changed just now cannot keep its listing: it is only searched
  // for the name, without the names of all its entries.
  const bool settled =
      id.ino != 0 && (id.mtime.tv_sec + 2 <= taken.tv_sec || settledOnFineClock(dir, id.mtime, taken));
  bool keep = settled;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  ListingCache::Names names;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!keep) {
      if (upperNameIs(n, want) && (!best || n < *best)) best = std::string(n);
      continue;
    }
    std::string up = upperOf(n);
    if (up == want && (!best || n < *best)) best = std::string(n);
    if (names.size() >= kListingMax) {
      keep = false;
      names.clear();
      continue;
    }
    auto [at, added] = names.try_emplace(std::move(up), n);
    if (!added && n < at->second) at->second = std::string(n);
  }
  ::closedir(d);
  if (keep) listingCache().put(dir, id, std::move(names));
  else if (settled) listingCache().answer(dir, id, want, best.value_or(std::string()));
  if (best) entryCache().put(key, *best);
  return best;
}

std::atomic<NoticeLog> noticeLog{nullptr};
std::atomic<std::uint32_t> drivesHinted{0};  // bit n: drive 'A' + n was reported

// Tells the user, once per drive letter and process, how to map the drive.
void hintUnmappedDrive(char up) {
  const std::uint32_t bit = 1u << (up - 'A');
  if (drivesHinted.fetch_or(bit) & bit) return;
  std::string line = std::string("qx: drive ") + up + ": is not mapped: set QX_DRIVE_" + up +
                     " to the directory that stands for it";
  std::string out = line + "\n";
  ssize_t w = ::write(STDERR_FILENO, out.data(), out.size());
  (void)w;
  if (NoticeLog log = noticeLog.load()) log(line);
}

MappedPath windowsFormOfReal(const std::string& path);

char currentDrive(std::string& error) {
  MappedPath cwd = windowsFormOfReal(currentNativeDir());
  if (!cwd) {
    error = cwd.error;
    return 0;
  }
  return cwd.path[0];
}

}  // namespace

MappedPath driveDirectory(char letter) {
  unsigned char u = static_cast<unsigned char>(letter);
  if (!std::isalpha(u) || u >= 0x80) return {{}, std::string("invalid drive letter '") + letter + "'"};
  char up = static_cast<char>(std::toupper(u));
  if (auto v = envValue(std::string("QX_DRIVE_") + up)) return {rootFromEnv(v->c_str()), {}};
  if (up == 'C') return {"/", {}};
  hintUnmappedDrive(up);
  return {{}, std::string("drive ") + up + ": is not mapped (set QX_DRIVE_" + up + ")"};
}

void setNoticeLog(NoticeLog log) { noticeLog.store(log); }

bool sameFileName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upperName(a) == upperName(b);
}

namespace {

// A path element (CP1252) in UTF-8.
std::string elementUtf8(std::string_view e) {
  for (const char c : e)
    if (static_cast<unsigned char>(c) >= 0x80) return cp1252ToUtf8(e);
  return std::string(e);
}

// The text work of a mapping, without a look-up in the file system: the
// directory the path starts from (`root`) and its elements below it in
// UTF-8 (`names`), or why it cannot be mapped.
MappedPath splitPath(std::string_view w, std::string& root, std::vector<std::string>& names) {
  if (w.empty()) return {{}, "empty path"};
  if (w.find('\0') != std::string_view::npos) return {{}, "path contains a NUL character"};

  std::vector<std::string> base;  // elements below root the path starts from
  std::string_view rest;
  std::string display;  // how the refused path is named in errors

  if (w.size() >= 2 && isSeparator(w[0]) && isSeparator(w[1])) {
    auto parts = splitElements(w.substr(2), '\\', '/');
    if (parts.size() < 2) return {{}, "incomplete network path " + std::string(w)};
    MappedPath r = uncDirectory(parts[0], parts[1]);
    if (!r) return r;
    root = r.path;
    std::size_t skip = 2;
    // Skip "\\server\share" in the text itself.
    int seen = 0;
    while (skip < w.size() && seen < 2) {
      while (skip < w.size() && isSeparator(w[skip])) ++skip;
      while (skip < w.size() && !isSeparator(w[skip])) ++skip;
      ++seen;
    }
    rest = w.substr(skip);
  } else {
    char drive;
    bool relative;
    std::string err;
    char cur = 0;
    if (w.size() >= 2 && w[1] == ':' && std::isalpha(static_cast<unsigned char>(w[0])) &&
        static_cast<unsigned char>(w[0]) < 0x80) {
      drive = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
      rest = w.substr(2);
      relative = rest.empty() || !isSeparator(rest[0]);
      if (relative) {
        cur = currentDrive(err);
        relative = cur == drive;  // "X:name" on another drive starts at its root
      }
    } else {
      cur = currentDrive(err);
      if (!cur) return {{}, err};
      drive = cur;
      rest = w;
      relative = !isSeparator(w[0]);
    }
    MappedPath r = driveDirectory(drive);
    if (!r) return r;
    root = r.path;
    if (relative) {
      MappedPath cwd = windowsFormOfReal(currentNativeDir());
      if (!cwd) return {{}, cwd.error};
      base = splitElements(std::string_view(cwd.path).substr(2), '\\', '\\');
    }
  }

  // The elements go straight into `names`, each converted as it is taken
  // (a name of plain ASCII bytes is the same in UTF-8 and is copied as it
  // is): a table's open maps its paths several times.
  names.clear();
  names.reserve(base.size() + 4);
  for (const std::string& e : base) names.push_back(elementUtf8(e));
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isSeparator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !isSeparator(rest[j])) ++j;
    if (j == i) break;
    const std::string_view e = rest.substr(i, j - i);
    i = j;
    // A colon stands only after a drive letter: a name holding one (a full
    // path put behind a folder, "..\\PUBLIC_MSK\\R:\\QX5\\X.INI") names no
    // file, and is not looked for by listing the folders on the way.
    if (e.find(':') != std::string_view::npos)
      return {{}, "the path " + std::string(w) + " holds a colon inside a name"};
    if (e == ".") continue;
    if (e == "..") {
      if (names.empty()) return {{}, "the path " + std::string(w) + " leaves the directory of its drive"};
      names.pop_back();
      continue;
    }
    names.push_back(elementUtf8(e));
  }
  return {};
}

std::string joinedPath(const std::string& root, const std::vector<std::string>& names, std::size_t n) {
  std::string p = root;
  for (std::size_t i = 0; i < n; ++i) {
    if (p != "/") p += "/";
    p += names[i];
  }
  return p;
}

}  // namespace

MappedPath nativePathAsWritten(std::string_view w) {
  std::string root;
  std::vector<std::string> names;
  if (MappedPath r = splitPath(w, root, names); !r) return r;
  return {joinedPath(root, names, names.size()), {}};
}

std::string shownPath(std::string_view w) {
  if (w.empty()) return {};
  const MappedPath n = toNativePath(w);
  return n ? n.path : std::string(w);
}

MappedPath toNativePath(std::string_view w) {
  struct stat seen;
  bool found = false;
  return toNativePath(w, seen, found);
}

MappedPath toNativePath(std::string_view w, struct ::stat& seen, bool& found, bool* missing) {
  found = false;
  if (missing) *missing = false;
  std::string root;
  std::vector<std::string> names;
  if (MappedPath r = splitPath(w, root, names); !r) return r;
  // A path that exists as written needs no walk: each folder of it exists
  // under its own name, so the walk would take every element as given (an
  // exact match wins).  One look-up instead of one per element; a table's
  // opens map its path several times.  Likewise a file not there (yet) in a
  // folder that exists as written: only its own name is looked for.
  auto joined = [&](std::size_t n) { return joinedPath(root, names, n); };
  if (!names.empty()) {
    struct stat st;
    std::string whole = joined(names.size());
    if (::lstat(whole.c_str(), &seen) == 0) {
      found = true;
      return {whole, {}};
    }
    if (names.size() >= 2) {
      std::string folder = joined(names.size() - 1);
      timespec taken{};
      ::clock_gettime(CLOCK_REALTIME, &taken);
      if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::optional<std::string> found = findEntry(folder, names.back(), &st, &taken);
        if (!found && missing) *missing = true;
        return {folder + "/" + (found ? *found : names.back()), {}};
      }
    }
  }

  std::string out = root;
  bool resolving = true;
  for (std::string& name : names) {
    if (resolving) {
      if (auto found = findEntry(out, name)) {
        name = *found;
      } else {
        resolving = false;
      }
    }
    if (out != "/") out += "/";
    out += name;
  }
  return {out, {}};
}

namespace {

// The Windows form of a real path (absolute, without symbolic links, "."
// or ".."): the drive whose real directory holds it deepest.  The current
// directory and the program's own path come from the kernel in this form
// and are not resolved again (a start maps them some hundred times, each
// resolving a system call per element).
MappedPath windowsFormOfReal(const std::string& path) {
  char bestDrive = 0;
  std::string bestRoot;
  auto consider = [&](char drive, const std::string& root) {
    if (root.empty()) return;
    bool inside = root == "/" || path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                                  path[root.size()] == '/');
    if (!inside) return;
    if (!bestDrive || root.size() > bestRoot.size() || (root.size() == bestRoot.size() && drive < bestDrive)) {
      bestDrive = drive;
      bestRoot = root;
    }
  };
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv = *e;
    if (kv.size() > 11 && kv.substr(0, 9) == "QX_DRIVE_" && kv[9] >= 'A' && kv[9] <= 'Z' && kv[10] == '=' &&
        kv.size() > 11) {
      consider(kv[9], rootFromEnv(std::string(kv.substr(11)).c_str()));
    }
  }
  if (!envValue("QX_DRIVE_C")) consider('C', "/");
  if (!bestDrive) return {{}, "no drive maps a directory that holds " + path};

  std::string below = bestRoot == "/" ? path.substr(1) : path.substr(std::min(path.size(), bestRoot.size() + 1));
  std::string out;
  out += bestDrive;
  out += ":\\";
  bool first = true;
  for (auto& e : splitElements(below, '/', '/')) {
    if (!first) out += '\\';
    out += utf8ToCp1252(e);
    first = false;
  }
  return {out, {}};
}

}  // namespace

MappedPath toWindowsPath(std::string_view native) { return windowsFormOfReal(canonicalNative(native)); }

std::string systemPathText(std::string_view path) {
  if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/')) return std::string(path);
  if (MappedPath w = toWindowsPath(path)) return w.path;
  return std::string(path);
}

std::string folderText(std::string_view folder) {
  const std::size_t end = folder.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  std::string f = systemPathText(folder.substr(0, end + 1));
  if (f.back() != '\\' && f.back() != '/') f += f[0] == '/' && (f.size() < 2 || f[1] != '/') ? '/' : '\\';
  return f;
}

std::string programNativePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

MappedPath programPath() {
  // The kernel's link names the program file by its real path.
  std::string p = programNativePath();
  if (p.empty()) return {{}, "the program's own path cannot be read"};
  return windowsFormOfReal(p);
}

}  // namespace qx::os
