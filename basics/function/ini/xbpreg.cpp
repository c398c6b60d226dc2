// XbpReg over a file-backed key store.
//
// The store of one root key is one file.  Every platform call locks the
// file, loads it, acts and, when it changed something, writes it back, so
// several program instances share the keys.  File layout (text lines,
// names and data in hex so that any byte survives):
//   QXREG1
//   K <path hex> <last write time>        a key, path below the root
//   V <name hex> <type> <data hex>        a value of the key above
//   END
//
// This file is organised in divisions; new code goes into the right one:
//   1. Value serialisation: how a binary registry value holds a runtime
//      value (serialise, Reader, encodeValue/decodeValue).
//   2. The key store: the file above, its hex coding, the Store that loads,
//      changes and writes one root's file under its lock, and the table of
//      open key handles.
//   3. The platform functions: regOpenKey ... regDeleteKey, the registry
//      calls of the desktop platform with their return codes, over the store.
//   4. XbpReg: the class the system's code uses, on the platform functions.
//   5. The class for expressions: XbpReg registered for calls by name.
#include "basics/function/ini/xbpreg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

#include "basics/function/ini/ini_intern.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

// Result codes of the platform's registry functions.
constexpr int kSuccess = 0;
constexpr int kNotFound = 2;
// Also the answer when the store file cannot be opened, locked or written, and when a key to be
// deleted still has subkeys.
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
// Given by regQueryValue together with the size needed; GetValue then asks a second time with that
// size.
constexpr int kMoreData = 234;
constexpr int kNoMoreItems = 259;

// Access rights.
constexpr int kQueryValue = 1;
constexpr int kSetValue = 2;
constexpr int kCreateSubKey = 4;
constexpr int kEnumerateSubKeys = 8;

// The name serves twice: Init matches it against the start of a path, and Store builds the file
// name from it. Changing a name would therefore leave the keys stored so far in a file that is no
// longer opened.
struct Root {
  const char* name;
  std::uint32_t handle;
};
// In the order Init tests them.
constexpr Root kRoots[] = {{"HKEY_LOCAL_MACHINE", kHKeyLocalMachine},
                           {"HKEY_CLASSES_ROOT", kHKeyClassesRoot},
                           {"HKEY_USERS", kHKeyUsers},
                           {"HKEY_CURRENT_USER", kHKeyCurrentUser}};

// An unknown handle gives an empty string, not a null pointer; knownRoot relies on that.
const char* rootName(std::uint32_t h) {
  for (const auto& r : kRoots)
    if (r.handle == h) return r.name;
  return "";
}

// ---- 1. value serialisation for binary values ----------------------------

void putU32(std::string& out, std::uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00.
  // Reader::u32 puts the bytes together in the same order.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Appends one tag byte and then the contents, whose length follows from the tag or from a count in
// front. Nothing separates two values, so each case here must write exactly what the same tag
// reads in Reader::value.
void serialise(std::string& out, const Value& v, int depth = 0) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo:
      out += v.type() == lang::Type::Memo ? 'M' : 'C';
      // The length in bytes comes first, so the text may hold any byte, zero included.
      putU32(out, static_cast<std::uint32_t>(v.text().size()));
      out += v.text();
      return;
    case lang::Type::Number:
      if (v.isInteger()) {
        out += 'I';
        putU64(out, static_cast<std::uint64_t>(v.asInt()));
      } else {
        out += 'F';
        double d = v.asDouble();
        std::uint64_t bits;
        // Copies the bit pattern, so a fraction comes back exactly as it was, without a trip
        // through decimal text.
        std::memcpy(&bits, &d, 8);
        putU64(out, bits);
      }
      // Width and decimals take one byte each, so values from 0 to 255 survive.
      out += static_cast<char>(v.width());
      out += static_cast<char>(v.decimals());
      return;
    case lang::Type::Date:
      out += 'D';
      putU32(out, static_cast<std::uint32_t>(v.julian()));
      return;
    case lang::Type::Logical:
      out += 'L';
      out += v.logical() ? '\1' : '\0';
      return;
    case lang::Type::Array:
      // Bounds the recursion. An array met at depth 64 falls through and is written as an empty
      // value, which the reader, accepting depths up to 64, still takes.
      if (depth < 64) {
        out += 'A';
        putU32(out, static_cast<std::uint32_t>(v.arr().items.size()));
        for (const Value& e : v.arr().items) serialise(out, e, depth + 1);
        return;
      }
      [[fallthrough]];
    default:
      out += 'U';  // code blocks and objects have no stored form
  }
}

// Walks through serialised bytes from front to back. p_ does not pass the end of d_, since each
// read checks what is left first; this keeps the subtraction d_.size() - p_ from wrapping around.
// The view does not own its bytes, so the data must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view d) : d_(d) {}
  bool u32(std::uint32_t& v) {
    if (d_.size() - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d_[p_ + i])) << (8 * i);
    p_ += 4;
    return true;
  }
  bool u64(std::uint64_t& v) {
    if (d_.size() - p_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(d_[p_ + i])) << (8 * i);
    p_ += 8;
    return true;
  }
  bool byte(unsigned char& c) {
    if (p_ >= d_.size()) return false;
    c = static_cast<unsigned char>(d_[p_++]);
    return true;
  }
  bool bytes(std::size_t n, std::string& out) {
    if (d_.size() - p_ < n) return false;
    out.assign(d_.substr(p_, n));
    p_ += n;
    return true;
  }
  // Reads one value and, for an array, its elements by recursion. False means cut-off data, an
  // unknown tag or too deep nesting; v may then be partly changed, so the caller must not use it.
  bool value(Value& v, int depth = 0) {
    unsigned char tag;
    if (!byte(tag) || depth > 64) return false;
    switch (tag) {
      case 'U':
        v = Value();
        return true;
      case 'C':
      case 'M': {
        std::uint32_t n;
        std::string s;
        if (!u32(n) || !bytes(n, s)) return false;
        v = tag == 'M' ? Value::memo(std::move(s)) : Value(std::move(s));
        return true;
      }
      case 'I':
      case 'F': {
        std::uint64_t bits;
        unsigned char w, dec;
        if (!u64(bits) || !byte(w) || !byte(dec)) return false;
        if (tag == 'I') {
          v = Value::integer(static_cast<std::int64_t>(bits), w);
        } else {
          double d;
          std::memcpy(&d, &bits, 8);
          v = Value::number(d, w, dec);
        }
        // Value::integer was given the width alone, so the decimals are set here for both tags.
        v.setFormat(w, dec);
        return true;
      }
      case 'D': {
        std::uint32_t j;
        if (!u32(j)) return false;
        v = Value::date(static_cast<std::int32_t>(j));
        return true;
      }
      case 'L': {
        unsigned char b;
        if (!byte(b)) return false;
        v = Value(b != 0);
        return true;
      }
      case 'A': {
        std::uint32_t n;
        // An element takes at least its tag byte, so a count above the bytes left cannot be right.
        // Testing this before the array is made keeps damaged data from asking for a huge
        // allocation.
        if (!u32(n) || n > d_.size() - p_) return false;
        lang::Values items(n);
        for (auto& e : items)
          if (!value(e, depth + 1)) return false;
        v = Value::array(std::move(items));
        return true;
      }
    }
    return false;
  }
  bool atEnd() const { return p_ == d_.size(); }

 private:
  std::string_view d_;
  std::size_t p_ = 0;
};

constexpr std::string_view kValueMagic = "QXV1";

// The mark in front tells these values from other binary data. An array holding the integer 7
// takes 20 bytes: 4 for the mark, 5 for the tag A and its count, and 11 for the element (tag, 8
// bytes, width, decimals).
std::string encodeValue(const Value& v) {
  std::string out(kValueMagic);
  serialise(out, v);
  return out;
}

bool decodeValue(std::string_view data, Value& v) {
  if (!data.starts_with(kValueMagic)) return false;
  Reader r(data.substr(kValueMagic.size()));
  // Bytes left over after the value make the whole data invalid.
  return r.value(v) && r.atEnd();
}

// ---- 2. the key store ----------------------------------------------------

std::string hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Accepts the upper-case digits that hex writes and no others. An empty string is valid and gives
// empty data, which the root path and the standard value's name need.
bool unhex(std::string_view s, std::string& out) {
  if (s.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    auto d = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int a = d(s[i]), b = d(s[i + 1]);
    if (a < 0 || b < 0) return false;
    out += static_cast<char>(a * 16 + b);
  }
  return true;
}

// 100-nanosecond intervals since 1 January 1601, as the platform counts.
std::int64_t fileTimeNow() {
  using namespace std::chrono;
  // The distance from 1601 to 1970 in units of 100 nanoseconds; the system clock counts from 1970.
  constexpr std::int64_t kEpochDiff = 116444736000000000LL;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 + kEpochDiff;
}

struct StoredValue {
  std::string name;
  int type = kRegNone;
  std::string data;
};

// A key does not hold its subkeys. The tree exists only in the paths, so children has to search
// the whole map.
struct StoredKey {
  std::string path;  // as created, below the root
  std::int64_t lastWrite = 0;
  // The map key makes names equal without regard to case, while StoredValue::name keeps the
  // spelling last written.
  std::map<std::string, StoredValue> values;  // by upper-cased name
};

// The form under which a key stands in Store::keys_. Lookups must go through it, or two spellings
// of one path would become two keys.
std::string keyId(std::string_view path) { return ini::upper(path); }

// Parent path and the last name of a key path.
std::string_view parentOf(std::string_view path) {
  // A path without a backslash lies directly below the root, so its parent is the empty path:
  // "Software\Qx" gives "Software", and "Software" gives "".
  std::size_t p = path.rfind('\\');
  return p == std::string_view::npos ? std::string_view() : path.substr(0, p);
}

// Cleans a subkey path: no leading, trailing or doubled backslashes.
std::string cleanPath(std::string_view path) {
  // "\Software\\Qx\" becomes "Software\Qx". A path of backslashes alone becomes empty and so names
  // the root.
  std::string out;
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// One locked session on the store file of a root key.
class Store {
 public:
  // Opens, locks and loads in that order, so that what is loaded cannot be out of date by the time
  // it is saved. Any step that fails before loading leaves ok_ false, and the platform functions
  // answer with kAccessDenied.
  explicit Store(std::uint32_t root) {
    std::string folder = XbpRegStoreFolder();
    std::error_code ec;
    if (folder.empty() || !os::makeDirectories(folder, ec)) return;
    file_ = os::File::open(folder + rootName(root) + ".REG", os::Access::ReadWrite, os::Share::Shared,
                           os::Disposition::OpenAlways, ec);
    if (!file_.isOpen()) return;
    locked_ = file_.lock(0, 1, os::LockKind::Write, true);
    if (!locked_) return;
    load();
    ok_ = true;
  }
  ~Store() {
    // Runs before the member file_ is destroyed, so the file is still open here. The platform
    // functions save before their Store goes out of scope, hence still under the lock.
    if (locked_) file_.unlock(0, 1);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool ok() const { return ok_; }
  // The pointer belongs to this Store and ends with it or with the erasure of the key. Adding
  // other keys does not disturb it, as a std::map keeps its elements in place.
  StoredKey* find(std::string_view path) {
    auto it = keys_.find(keyId(cleanPath(path)));
    return it == keys_.end() ? nullptr : &it->second;
  }
  // Creates the key and every missing level above it.
  StoredKey& create(std::string_view rawPath) {
    std::string path = cleanPath(rawPath);
    std::size_t from = 0;
    // Takes one more level per round. For "Software\Qx" the first backslash is at 8, so "Software"
    // comes first; from is then 9, no further backslash is found, and the whole path is the last
    // level. An empty path ends in the first round with the root.
    while (true) {
      std::size_t p = path.find('\\', from);
      std::string level = path.substr(0, p);
      // Leaves an existing level untouched, with its spelling, values and time. Creating a key
      // that is there already therefore changes nothing, and save then writes nothing.
      auto [it, added] = keys_.try_emplace(keyId(level));
      if (added) {
        it->second.path = level;
        it->second.lastWrite = fileTimeNow();
        // A new subkey counts as a change of its parent. The test for an empty level keeps the
        // root from being taken for its own parent.
        if (StoredKey* parent = find(parentOf(level)); parent && !level.empty()) parent->lastWrite = fileTimeNow();
        changed_ = true;
      }
      if (p == std::string::npos) return it->second;
      from = p + 1;
    }
  }
  // The keys directly below a key, in stored order.
  std::vector<const StoredKey*> children(std::string_view rawPath) const {
    std::string id = keyId(cleanPath(rawPath));
    std::vector<const StoredKey*> out;
    for (const auto& [kid, key] : keys_) {
      if (kid.empty()) continue;
      std::string_view k(kid);
      if (!id.empty()) {
        // The character after the prefix must be a backslash; otherwise "SOFTWARE2" would pass as
        // a child of "SOFTWARE".
        if (!k.starts_with(id) || k.size() <= id.size() || k[id.size()] != '\\') continue;
        k.remove_prefix(id.size() + 1);
      }
      // A backslash in what remains means a deeper descendant, not a direct child.
      if (k.find('\\') == std::string_view::npos) out.push_back(&key);
    }
    return out;
  }
  // Removes this one entry. Descendants would stay behind without a parent, so the caller must
  // first make sure that there are none, as regDeleteKey does.
  void erase(std::string_view path) {
    keys_.erase(keyId(cleanPath(path)));
    changed_ = true;
  }
  void touch(StoredKey& key) {
    key.lastWrite = fileTimeNow();
    changed_ = true;
  }
  // Writes the whole store anew from memory, and nothing at all after a session that only read.
  // Until this is called, changes made through create, erase or touch exist in memory alone.
  bool save() {
    if (!changed_) return true;
    std::string out = "QXREG1\n";
    for (const auto& [id, key] : keys_) {
      out += "K " + hex(key.path) + " " + std::to_string(key.lastWrite) + "\n";
      for (const auto& [vid, v] : key.values)
        out += "V " + hex(v.name) + " " + std::to_string(v.type) + " " + hex(v.data) + "\n";
    }
    out += "END\n";
    bool ok = file_.writeAt(out.data(), out.size(), 0) == static_cast<std::int64_t>(out.size());
    // The new text may be shorter than the old, say 700 bytes over 900; cutting the file removes
    // the old tail.
    return ok && file_.truncate(static_cast<std::int64_t>(out.size())) && file_.flush();
  }

 private:
  void load() {
    keys_.clear();
    // Gives create and find a root entry even when the file is new and empty.
    keys_[""].path = "";  // the root always exists
    std::int64_t size = file_.size();
    if (size <= 0) return;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (file_.readAt(text.data(), text.size(), 0) != size) return;
    StoredKey* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t e = text.find('\n', pos);
      // A last line without its line end is taken as incomplete and dropped.
      if (e == std::string::npos) break;
      std::string_view line(text.data() + pos, e - pos);
      pos = e + 1;
      if (line == "END") break;
      std::vector<std::string_view> f;
      // Splits at single spaces and keeps empty fields. The root's line has an empty path, and a
      // value may have an empty name or no data; merging spaces would change the field count, and
      // the tests below would reject such lines.
      for (std::size_t s = 0;;) {
        std::size_t b = line.find(' ', s);
        f.push_back(line.substr(s, b - s));
        if (b == std::string_view::npos) break;
        s = b + 1;
      }
      if (f.size() == 3 && f[0] == "K") {
        std::string path;
        if (!unhex(f[1], path)) continue;
        current = &keys_[keyId(path)];
        current->path = path;
        current->lastWrite = std::strtoll(std::string(f[2]).c_str(), nullptr, 10);
      } else if (f.size() == 4 && f[0] == "V" && current) {
        StoredValue v;
        if (!unhex(f[1], v.name) || !unhex(f[3], v.data)) continue;
        v.type = std::atoi(std::string(f[2]).c_str());
        current->values[ini::upper(v.name)] = std::move(v);
      }
    }
  }

  os::File file_;
  bool locked_ = false;
  bool ok_ = false;
  bool changed_ = false;
  std::map<std::string, StoredKey> keys_;
};

// Open key handles: the root and path each stands for, and its rights.
struct OpenKey {
  std::uint32_t root;
  std::string path;
  int rights;
};
std::mutex gHandlesMutex;
std::map<std::int64_t, OpenKey> gHandles;
// Starts above zero and counts up, since XbpReg takes a key handle of 0 to mean that no key is
// open.
std::atomic<std::int64_t> gNextHandle{0x1000};

// Hands out a copy, so the table's mutex is free again before the caller goes on to the slower
// work with the file.
bool handleInfo(std::int64_t h, OpenKey& out) {
  std::lock_guard lock(gHandlesMutex);
  auto it = gHandles.find(h);
  if (it == gHandles.end()) return false;
  out = it->second;
  return true;
}

std::int64_t newHandle(std::uint32_t root, std::string path, int rights) {
  std::int64_t h = gNextHandle++;
  std::lock_guard lock(gHandlesMutex);
  gHandles[h] = {root, std::move(path), rights};
  return h;
}

bool knownRoot(std::uint32_t root) { return *rootName(root) != '\0'; }

// ---- 3. the platform functions ---------------------------------------------

int regOpenKey(std::uint32_t root, std::string_view path, int rights, std::int64_t& handle) {
  if (!knownRoot(root)) return kInvalidHandle;
  Store s(root);
  if (!s.ok()) return kAccessDenied;
  StoredKey* k = s.find(path);
  if (!k) return kNotFound;
  // Keeps the spelling stored with the key, not the caller's. The rights are merely recorded here;
  // the later calls on the handle test them.
  handle = newHandle(root, k->path, rights);
  return kSuccess;
}

int regCreateKey(std::uint32_t root, std::string_view path, int rights, std::int64_t& handle) {
  if (!knownRoot(root)) return kInvalidHandle;
  Store s(root);
  if (!s.ok()) return kAccessDenied;
  StoredKey& k = s.create(path);
  // Saved before the handle is made, so a failed write leaves no open handle behind.
  if (!s.save()) return kAccessDenied;
  handle = newHandle(root, k.path, rights);
  return kSuccess;
}

int regCloseKey(std::int64_t handle) {
  std::lock_guard lock(gHandlesMutex);
  return gHandles.erase(handle) ? kSuccess : kInvalidHandle;
}

// The lengths are in bytes. Text written by SetValue counts its closing zero byte, so "abc" adds 4
// to maxValueLen.
struct KeyInfo {
  std::int64_t subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
  std::int64_t lastWrite = 0;
};

int regQueryInfoKey(std::int64_t handle, KeyInfo& info) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  if (!(ok.rights & kQueryValue)) return kAccessDenied;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  StoredKey* k = s.find(ok.path);
  if (!k) return kNotFound;
  info = {};
  for (const StoredKey* c : s.children(ok.path)) {
    ++info.subKeys;
    // Paths are stored in full, but the length wanted is that of the last name: for "Software\Qx"
    // p is 8 and the length 11 - 8 - 1 = 2.
    std::size_t p = c->path.rfind('\\');
    std::int64_t len = static_cast<std::int64_t>(p == std::string::npos ? c->path.size() : c->path.size() - p - 1);
    info.maxSubKeyLen = std::max(info.maxSubKeyLen, len);
  }
  for (const auto& [id, v] : k->values) {
    ++info.values;
    info.maxValueNameLen = std::max(info.maxValueNameLen, static_cast<std::int64_t>(v.name.size()));
    info.maxValueLen = std::max(info.maxValueLen, static_cast<std::int64_t>(v.data.size()));
  }
  info.lastWrite = k->lastWrite;
  return kSuccess;
}

// The index counts in the store's order of upper-cased paths. The file is loaded afresh on each
// call, so the index of a key can shift when another program adds or deletes keys between two
// calls.
int regEnumKey(std::int64_t handle, int index, std::string& name) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  if (!(ok.rights & kEnumerateSubKeys)) return kAccessDenied;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  auto kids = s.children(ok.path);
  if (index < 0 || static_cast<std::size_t>(index) >= kids.size()) return kNoMoreItems;
  const std::string& p = kids[static_cast<std::size_t>(index)]->path;
  std::size_t b = p.rfind('\\');
  name = b == std::string::npos ? p : p.substr(b + 1);
  return kSuccess;
}

// Reads a value into a buffer of the given size; a buffer too small gives
// kMoreData and the size needed.
int regQueryValue(std::int64_t handle, std::string_view name, int& type, std::string& data, std::size_t& size) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  if (!(ok.rights & kQueryValue)) return kAccessDenied;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  StoredKey* k = s.find(ok.path);
  if (!k) return kNotFound;
  auto it = k->values.find(ini::upper(name));
  if (it == k->values.end()) return kNotFound;
  type = it->second.type;
  // On a buffer too small, type and size are set but data stays as it was. A value without data
  // succeeds even with size 0.
  if (size < it->second.data.size()) {
    size = it->second.data.size();
    return kMoreData;
  }
  size = it->second.data.size();
  data = it->second.data;
  return kSuccess;
}

int regSetValue(std::int64_t handle, std::string_view name, int type, std::string_view data) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  if (!(ok.rights & kSetValue)) return kAccessDenied;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  StoredKey* k = s.find(ok.path);
  if (!k) return kNotFound;
  // Adds the value or overwrites the one of the same name in any case; name, type and data are all
  // replaced.
  StoredValue& v = k->values[ini::upper(name)];
  v.name = std::string(name);
  v.type = type;
  v.data = std::string(data);
  s.touch(*k);
  return s.save() ? kSuccess : kAccessDenied;
}

int regDeleteValue(std::int64_t handle, std::string_view name) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  if (!(ok.rights & kSetValue)) return kAccessDenied;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  StoredKey* k = s.find(ok.path);
  if (!k) return kNotFound;
  if (!k->values.erase(ini::upper(name))) return kNotFound;
  s.touch(*k);
  return s.save() ? kSuccess : kAccessDenied;
}

int regDeleteKey(std::int64_t handle, std::string_view subKey) {
  OpenKey ok;
  if (!handleInfo(handle, ok)) return kInvalidHandle;
  Store s(ok.root);
  if (!s.ok()) return kAccessDenied;
  std::string sub = cleanPath(subKey);
  // An empty name would mean the opened key itself, possibly the root, so it is refused.
  if (sub.empty()) return kAccessDenied;
  // Without this test a key below the root would get a leading backslash.
  std::string full = ok.path.empty() ? sub : ok.path + "\\" + sub;
  if (!s.find(full)) return kNotFound;
  // A key that still has subkeys is not deleted.
  if (!s.children(full).empty()) return kAccessDenied;
  s.erase(full);
  // Losing a subkey changes the parent's time, as gaining one does in create.
  if (StoredKey* parent = s.find(parentOf(cleanPath(full)))) s.touch(*parent);
  return s.save() ? kSuccess : kAccessDenied;
}

}  // namespace

// XDG_CONFIG_HOME comes first; when it is unset or empty, ".config" below HOME is used. With
// neither, or when the path cannot be mapped, the result is empty and Store does not open.
std::string XbpRegStoreFolder() {
  std::string native;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    native = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    native = std::string(h) + "/.config";
  else
    return {};
  os::MappedPath w = os::toWindowsPath(native);
  if (!w) return {};
  std::string folder = w.path;
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder + "qx\\registry\\";
}

// ---- 4. XbpReg -----------------------------------------------------------

void XbpReg::loadLibrary() {
  // The store needs no library; the handle only marks the span of a call.
  if (nDllHandle == 0) nDllHandle = 1;
}

// On success the key stays open in nKeyHandle and the caller must close it; the key figures are
// refreshed if the rights include kQueryValue. Without a root key no platform call is made and the
// result stays 1.
int XbpReg::RegOpenKeyEx(std::string_view subKey, int rights) {
  nCallSuccess = 1;
  loadLibrary();
  if (nHKey != 0) {
    std::int64_t h = 0;
    nCallSuccess = regOpenKey(nHKey, subKey, rights, h);
    if (nCallSuccess == kSuccess) {
      nKeyHandle = h;
      RegQueryInfoKey();
    }
  }
  return nCallSuccess;
}

// Unlike RegOpenKeyEx, closes the key again itself, so nKeyHandle is 0 after a success.
int XbpReg::RegCreateKeyEx(std::string_view subKey, int rights) {
  nCallSuccess = 1;
  loadLibrary();
  std::int64_t h = 0;
  nCallSuccess = regCreateKey(nHKey, subKey, rights, h);
  if (nCallSuccess == kSuccess) {
    nKeyHandle = h;
    RegQueryInfoKey();
    RegCloseKey();
  }
  return nCallSuccess;
}

int XbpReg::RegQueryInfoKey() {
  nCallSuccess = 1;
  loadLibrary();
  KeyInfo info;
  if (regQueryInfoKey(nKeyHandle, info) == kSuccess) {
    cClass.clear();
    nClass = 0;
    nSubKeys = info.subKeys;
    nMaxSubKeyLen = info.maxSubKeyLen;
    nMaxClassLen = 0;
    nValues = info.values;
    nMaxValueNameLen = info.maxValueNameLen;
    nMaxValueLen = info.maxValueLen;
    nSecurityDescriptor = 0;
    std::uint64_t t = static_cast<std::uint64_t>(info.lastWrite);
    cLastWriteTime.clear();
    // The time is kept in two forms: as 8 bytes, lowest first, and as a number put together from
    // its two 32-bit halves. With a low half of 2 and a high half of 1 the number is 4294967298.
    for (int i = 0; i < 8; ++i) cLastWriteTime += static_cast<char>((t >> (8 * i)) & 0xff);
    nLastWriteTime = static_cast<std::int64_t>((t & 0xffffffffu) + (t >> 32) * 4294967296ULL);
  }
  // A key opened only for writing or creating cannot be queried; that is
  // no failure of the operation that opened it.
  nCallSuccess = 0;
  return nCallSuccess;
}

// Overwrites nCallSuccess with its own result. Callers therefore note the outcome of their
// operation first, and skip this call when no key is open, so that the code of a failed open
// remains readable.
int XbpReg::RegCloseKey() {
  loadLibrary();
  nCallSuccess = regCloseKey(nKeyHandle);
  if (nCallSuccess == kSuccess) nKeyHandle = 0;
  nDllHandle = 0;
  return nCallSuccess;
}

std::string XbpReg::RegEnumKeyEx(int index) {
  std::string name;
  if (regEnumKey(nKeyHandle, index, name) != kSuccess) return {};
  if (static_cast<std::int64_t>(name.size()) > nMaxSubKeyLen) name.resize(static_cast<std::size_t>(nMaxSubKeyLen));
  return std::string(ini::rtrim(name));
}

// Puts the object on the key named by path and reads its figures; Status tells whether the key was
// there or has been created. The other moves between keys (NewKey, MoveDown, MoveUp) all go
// through here.
XbpReg& XbpReg::Init(std::string_view path, bool create) {
  lStatus = false;
  nDllHandle = 0;
  cClass.clear();
  nClass = nSubKeys = nMaxSubKeyLen = nMaxClassLen = nValues = nMaxValueNameLen = nMaxValueLen = 0;
  nSecurityDescriptor = 0;
  cLastWriteTime.clear();
  nLastWriteTime = 0;
  if (path.empty()) return *this;
  // KeyName writes a leading backslash, so its result can be passed straight back in. It must go
  // before the search for the first backslash, which separates the root from the rest.
  if (path.front() == '\\') path.remove_prefix(1);
  std::size_t slash = path.find('\\');
  nHKey = 0;
  for (const auto& r : kRoots)
    if (path.starts_with(r.name)) {
      nHKey = r.handle;
      break;
    }
  if (nHKey == 0) return *this;
  // "HKEY_USERS\Software\Qx" gives "Software\Qx"; a root name alone gives an empty cKey, which
  // stands for the root itself.
  cKey = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
  if (RegOpenKeyEx(cKey, kQueryValue) == kSuccess)
    lStatus = true;
  else if (create && RegCreateKeyEx(cKey, kCreateSubKey) == kSuccess)
    lStatus = true;
  if (nKeyHandle != 0) RegCloseKey();
  return *this;
}

// Makes the key the object already stands on, after an Init that did not find it. It does nothing
// when the key is there or no root is known.
XbpReg& XbpReg::Create() {
  if (lStatus || nHKey == 0) return *this;
  if (RegOpenKeyEx(cKey, kCreateSubKey) == kSuccess)
    lStatus = true;
  else if (RegCreateKeyEx(cKey, 0) == kSuccess)
    lStatus = true;
  if (nKeyHandle != 0) RegCloseKey();
  return *this;
}

std::string XbpReg::KeyName() const {
  std::string name = "\\" + std::string(rootName(nHKey));
  if (!cKey.empty()) name += "\\" + cKey;
  return name;
}

// Returns true for a key that exists already, since Init tries to open it before creating it. With
// stayOnKey the object goes back to the key it started from; otherwise it stands on the new one.
bool XbpReg::NewKey(std::string_view name, bool stayOnKey) {
  // Taken before Init, which replaces the root and cKey that KeyName is built from.
  std::string here = KeyName();
  if (name.empty()) return false;
  Init(here + "\\" + std::string(name), true);
  if (!Status()) {
    Init(here);
    return false;
  }
  if (stayOnKey) Init(here);
  return true;
}

// On failure the object returns to the key it came from, so a wrong name does not lose the
// position.
bool XbpReg::MoveDown(std::string_view name) {
  std::string here = KeyName();
  if (name.empty()) return false;
  Init(here + "\\" + std::string(name));
  if (!Status()) {
    Init(here);
    return false;
  }
  return true;
}

bool XbpReg::MoveUp() {
  std::string here = KeyName();
  std::size_t p = here.rfind('\\');
  // At a root, as in "\HKEY_USERS", the last backslash is at 0: there is nothing above, and the
  // object stays where it is.
  if (p == std::string::npos || p == 0) return false;
  Init(here.substr(0, p));
  return Status();
}

// The name is relative to the current key. An empty name, or a subkey that has subkeys of its own,
// is refused by regDeleteKey.
bool XbpReg::DelKey(std::string_view name) {
  bool done = false;
  if (RegOpenKeyEx(cKey, kCreateSubKey) == kSuccess) {
    nCallSuccess = regDeleteKey(nKeyHandle, name);
    done = nCallSuccess == kSuccess;
  }
  if (nKeyHandle != 0) RegCloseKey();
  return done;
}

Value XbpReg::GetValue(std::string_view name) {
  nCallSuccess = 1;
  if (RegOpenKeyEx(cKey, kQueryValue) == kSuccess) {
    // The buffer is sized from the value itself, not from key figures that
    // may predate the last write.
    int type = kRegNone;
    std::string data;
    std::size_t size = 0;
    // Asked with size 0, this gives kMoreData and the real size for a value that has data; the
    // second call then fetches it. A value without data is complete after the first.
    nCallSuccess = regQueryValue(nKeyHandle, name, type, data, size);
    if (nCallSuccess == kMoreData) nCallSuccess = regQueryValue(nKeyHandle, name, type, data, size);
    if (nCallSuccess == kSuccess) {
      switch (type) {
        case kRegSz: {
          std::string_view t(data);
          // Ends the text at the first zero byte, which SetValue appends; trailing blanks are
          // removed as well.
          if (std::size_t z = t.find('\0'); z != std::string_view::npos) t = t.substr(0, z);
          xValue = Value(ini::rtrim(t));
          break;
        }
        case kRegDword: {
          std::uint32_t u = 0;
          // Data shorter than 4 bytes counts as having zeros in the missing high places.
          for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
          // Passing through the signed type restores negative numbers: FF FF FF FF becomes -1, not
          // 4294967295.
          xValue = Value(static_cast<long long>(static_cast<std::int32_t>(u)));
          break;
        }
        case kRegBinary: {
          Value v;
          xValue = decodeValue(data, v) ? v : Value();
          break;
        }
        default:
          xValue = Value();
      }
    }
  }
  if (nKeyHandle != 0) RegCloseKey();
  return xValue;
}

// The value's type picks the stored type: text, 32-bit number, or serialised array. Any other type
// is stored as kRegNone without data, which GetValue gives back as an empty value.
bool XbpReg::SetValue(std::string_view name, const Value& value) {
  nCallSuccess = 1;
  loadLibrary();
  int type = kRegNone;
  std::string data;
  if (value.isText()) {
    type = kRegSz;
    data = value.text();
    data += '\0';
  } else if (value.isNumber()) {
    type = kRegDword;
    auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(value.asInt()));
    for (int i = 0; i < 4; ++i) data += static_cast<char>((u >> (8 * i)) & 0xff);
  } else if (value.isArray()) {
    type = kRegBinary;
    data = encodeValue(value);
  }
  bool done = false;
  if (RegOpenKeyEx(cKey, kSetValue) == kSuccess) {
    nCallSuccess = regSetValue(nKeyHandle, name, type, data);
    done = nCallSuccess == kSuccess;
  }
  if (nKeyHandle != 0) RegCloseKey();
  return done;
}

bool XbpReg::DelValue(std::string_view name) {
  bool done = false;
  if (RegOpenKeyEx(cKey, kSetValue) == kSuccess) {
    nCallSuccess = regDeleteValue(nKeyHandle, name);
    done = nCallSuccess == kSuccess;
  }
  if (nKeyHandle != 0) RegCloseKey();
  return done;
}

// Needs both rights: kQueryValue so that opening fills nSubKeys, the bound of the loop, and
// kEnumerateSubKeys for the names. If keys vanish meanwhile, the excess indexes give empty names,
// which are left out.
std::vector<std::string> XbpReg::KeyList() {
  std::vector<std::string> names;
  if (RegOpenKeyEx(cKey, kQueryValue | kEnumerateSubKeys) == kSuccess) {
    for (std::int64_t i = 0; i < nSubKeys; ++i) {
      std::string n = RegEnumKeyEx(static_cast<int>(i));
      if (!n.empty()) names.push_back(std::move(n));
    }
  }
  if (nKeyHandle != 0) RegCloseKey();
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return ini::upper(a) < ini::upper(b); });
  return names;
}

// The standard value of a key is the one stored under the empty name.
Value XbpReg::Standard() { return GetValue(""); }

// Returns what a fresh read gives and not the argument, so the caller sees the stored form, for
// example text without trailing blanks.
Value XbpReg::Standard(const Value& value) {
  SetValue("", value);
  return GetValue("");
}

// ---- 5. the class for expressions -------------------------------------------

namespace {

// An argument that is not text counts as empty: getValue then reads the standard value, and newKey
// and moveDown return false.
std::string_view textArg(const Value& v) { return v.isText() ? std::string_view(v.text()) : std::string_view(); }
bool logicalArg(const Value& v, bool dflt) { return v.isLogical() ? v.logical() : dflt; }

// Lets init and create return the object itself, so that calls can be chained. shared_from_this
// requires that a shared_ptr already owns the object.
Value self(XbpReg& r) { return Value(std::static_pointer_cast<lang::Object>(r.shared_from_this())); }

void declareClass() {
  lang::ClassBuilder<XbpReg>("XbpReg")
      .method("init",
              [](XbpReg& r, lang::Args& a) {
                r.Init(textArg(a[0]), logicalArg(a[1], false));
                return self(r);
              })
      .method("create",
              [](XbpReg& r, lang::Args&) {
                r.Create();
                return self(r);
              })
      .method("newKey", [](XbpReg& r, lang::Args& a) { return Value(r.NewKey(textArg(a[0]), logicalArg(a[1], true))); })
      .method("delKey", [](XbpReg& r, lang::Args& a) { return Value(r.DelKey(textArg(a[0]))); })
      .method("getValue", [](XbpReg& r, lang::Args& a) { return r.GetValue(textArg(a[0])); })
      .method("setValue", [](XbpReg& r, lang::Args& a) { return Value(r.SetValue(textArg(a[0]), a[1])); })
      .method("delValue", [](XbpReg& r, lang::Args& a) { return Value(r.DelValue(textArg(a[0]))); })
      .method("keyList",
              [](XbpReg& r, lang::Args&) {
                lang::Values names;
                for (auto& n : r.KeyList()) names.push_back(Value(std::move(n)));
                return Value::array(std::move(names));
              })
      .method("moveUp", [](XbpReg& r, lang::Args&) { return Value(r.MoveUp()); })
      .method("moveDown", [](XbpReg& r, lang::Args& a) { return Value(r.MoveDown(textArg(a[0]))); })
      .property("standard", [](XbpReg& r) { return r.Standard(); },
                [](XbpReg& r, const Value& v) { r.Standard(v); })
      .property("status", [](XbpReg& r) { return Value(r.Status()); })
      .property("keyName", [](XbpReg& r) { return Value(r.KeyName()); })
      .build();
}
// (built when first asked for)
const bool registered = (lang::deferClasses({"XbpReg"}, &declareClass), true);

}  // namespace

}  // namespace qx
