// The INI reader: turns an INI text or file into an INI array, running the
// directives (#MACRO, #INI-TAUSCH, #INI-UPDATE, #INI-ADD-DATEI, #KOPIE,
// #TEXT INTO) as it goes.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx {

namespace {

using ini::ltrim;
using ini::rtrim;
using ini::trim;

constexpr std::string_view kCrLf = "\r\n";

// Cuts the text before the first CR LF ".ENDE" (any case).
void cutEndMarker(std::string& text) {
  std::size_t p = 0;
  while ((p = text.find("\r\n.", p)) != std::string::npos) {
    if (ini::startsWithUpper(std::string_view(text).substr(p + 3), "ENDE")) {
      text.resize(p);
      return;
    }
    p += 2;
  }
}

// Removes every ";" that is followed by CR LF, together with the CR LF, in
// place (the text only shrinks; its room is kept for what is added to it).
void joinContinuations(std::string& text) {
  std::size_t at = text.find(";\r\n");
  if (at == std::string::npos) return;
  // Each piece between two marks moves down over the marks cut so far; the
  // search goes on in the part not moved yet.
  std::size_t to = at, from = at + 3;
  while ((at = text.find(";\r\n", from)) != std::string::npos) {
    std::char_traits<char>::move(text.data() + to, text.data() + from, at - from);
    to += at - from;
    from = at + 3;
  }
  const std::size_t tail = text.size() - from;
  std::char_traits<char>::move(text.data() + to, text.data() + from, tail);
  text.resize(to + tail);
}

std::string directoryOf(std::string_view path) {
  std::size_t p = path.rfind('\\');
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

// The files being read by INIRead calls further up this thread's stack (a
// directive may read another INI), to stop a file that reads itself.
thread_local std::vector<std::string> tReading;

std::string fileIdentity(std::string_view name) { return ini::upper(ini::fullPath(name)); }

// ---- a file parsed once for as long as it stays the same -------------------
//
// A program reads its catalogue QXOPEN.INI (with the files it adds) again
// and again, the start twice.  A parse that ran no expression (every
// directive's argument a plain text) depends on nothing but the bytes of
// the files it read; it is kept, and a later read of the same file takes a
// copy of it as long as every one of those files is still the same version
// (one look-up each instead of reading and parsing them).  A file changed
// since, one that has gone or come, or a name that now leads elsewhere
// makes a fresh parse.  Not kept: a parse that evaluated anything, read a
// file it could not open, or read a file changed too recently for its
// times to show the next change.

std::atomic<std::size_t> gFilesParsed{0};

// A file a parse read: the name its reader was given, the path that led to
// and its version just before it was read (none: it was not there).
struct FileSeen {
  std::string name, path;
  std::optional<os::FileVersion> version;
};

// A kept parse: its sections' texts end to end in one text, with where each
// text ends and how many texts each section has (a parse keeps in one copy
// of its bytes, without the thousands of pieces of an INI array's copy).
struct Parsed {
  std::vector<FileSeen> files;
  std::string texts;
  std::vector<std::uint32_t> ends, perSection;
  std::uint64_t lastUse = 0;  // when it was kept or last taken (a count of uses)

  // False (nothing kept) for an array of anything but sections of texts.
  bool take(const Value& ini) {
    if (!ini.isArray()) return false;
    // The room is taken once (the texts are tens of KB of fresh memory).
    std::size_t bytes = 0, count = 0;
    for (const Value& section : ini.arr().items) {
      if (!section.isArray()) return false;
      for (const Value& t : section.arr().items) {
        if (!t.isText()) return false;
        bytes += t.text().size();
        ++count;
      }
    }
    if (bytes >= (std::uint64_t{1} << 31)) return false;
    texts.reserve(bytes);
    ends.reserve(count);
    perSection.reserve(ini.arr().items.size());
    for (const Value& section : ini.arr().items) {
      perSection.push_back(static_cast<std::uint32_t>(section.arr().items.size()));
      for (const Value& t : section.arr().items) {
        texts += t.text();
        ends.push_back(static_cast<std::uint32_t>(texts.size()));
      }
    }
    return true;
  }
  Value ini() const {
    Value out = Value::newArray();
    auto& sections = out.arr().items;
    sections.reserve(perSection.size());
    std::size_t at = 0, from = 0;
    for (const std::uint32_t n : perSection) {
      lang::Values items;
      items.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i, ++at) {
        items.push_back(Value(texts.substr(from, ends[at] - from)));
        from = ends[at];
      }
      sections.push_back(Value::array(std::move(items)));
    }
    return out;
  }
};

// A start reads a dozen files (catalogue, menus, masks, a task's masks
// again): room for them all, and the one taken longest ago goes first.
constexpr std::size_t kParsedKept = 16;
std::mutex gParsedMutex;
std::uint64_t gParsedUses = 0;  // under gParsedMutex
std::unordered_map<std::string, Parsed>& parsedFiles() {
  static auto* m = new std::unordered_map<std::string, Parsed>;  // outlives the threads that read
  return *m;
}

bool stillTheSame(const FileSeen& f) {
  if (ini::memoPath(f.name) != f.path) return false;
  const std::optional<os::FileVersion> now = os::fileVersion(f.path);
  if (now.has_value() != f.version.has_value()) return false;
  return !now || now->sameAs(*f.version);
}

std::optional<Value> parsedBefore(const std::string& id) {
  std::lock_guard lock(gParsedMutex);
  auto& m = parsedFiles();
  auto it = m.find(id);
  if (it == m.end()) return std::nullopt;
  for (const FileSeen& f : it->second.files)
    if (!stillTheSame(f)) {
      m.erase(it);
      return std::nullopt;
    }
  it->second.lastUse = ++gParsedUses;
  return it->second.ini();
}

void keepParsed(const std::string& id, std::vector<FileSeen> files, const Value& ini) {
  for (const FileSeen& f : files)
    if (f.version && !f.version->settled) return;
  Parsed p;
  p.files = std::move(files);
  if (!p.take(ini)) return;
  std::lock_guard lock(gParsedMutex);
  auto& m = parsedFiles();
  if (m.size() >= kParsedKept && !m.count(id))
    m.erase(std::min_element(m.begin(), m.end(),
                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
  p.lastUse = ++gParsedUses;
  m[id] = std::move(p);
}

// Reads a file for a parse and notes what it read; false when the file is
// there but could not be read whole (such a parse is not kept).
bool readNoted(std::string_view name, std::string& text, std::vector<FileSeen>* seen) {
  FileSeen f{std::string(name), ini::memoPath(name), std::nullopt};
  if (seen) f.version = os::fileVersion(f.path);
  const bool read = ini::readMemoPath(f.path, text);
  if (!seen) return true;
  const bool whole = f.version ? read && static_cast<std::int64_t>(text.size()) == f.version->size : !read;
  seen->push_back(std::move(f));
  return whole;
}

class Reader {
 public:
  Reader(std::string text, std::string sourceDir, std::string sourceId, std::vector<FileSeen>* seen = nullptr)
      : buf_(std::move(text)), sourceDir_(std::move(sourceDir)), seen_(seen) {
    ini_ = Value::newArray();
    if (!sourceId.empty()) active_.push_back({std::move(sourceId), 0});
    for (const auto& id : tReading) chainIds_.push_back(id);
  }

  Value run();
  // Whether the parse depends on nothing but the files it read.
  bool keepable() const { return keepable_; }

 private:
  struct Include {
    std::string id;
    std::size_t tail;  // length of the text that follows the included text
  };

  std::size_t remaining() const { return buf_.size() - pos_; }
  std::string_view rest() const { return std::string_view(buf_).substr(pos_); }
  void replaceRest(std::string text) {
    buf_.swap(text);
    pos_ = 0;
  }
  void completeOpen() {
    if (!open_.empty()) ini_.arr().items.push_back(Value::array(std::move(open_)));
    open_.clear();
  }
  // Directive expressions see the text not yet read as cWinMemo.  A plain
  // text literal (the usual file name of #INI-ADD-DATEI) is its own value:
  // it reads no variable, so the rest of the text is not copied for it (one
  // with a "&" in it is left to the evaluator).
  Value evalDirective(std::string_view expression) {
    const std::string_view e = trim(expression);
    if (e.size() >= 2 && (e.front() == '"' || e.front() == '\'') && e.back() == e.front() &&
        e.substr(1, e.size() - 2).find_first_of(e.front() == '"' ? "\"&" : "'&") == std::string_view::npos)
      return Value(std::string(e.substr(1, e.size() - 2)));
    keepable_ = false;
    lang::setVariable("cWinMemo", Value(std::string(rest())));
    return ini::evaluate(expression);
  }
  void include(std::string_view expression);
  void copyBlock(std::string_view expression, std::size_t endAt);
  bool isIncluding(const std::string& id) const {
    for (const auto& a : active_)
      if (a.id == id) return true;
    for (const auto& c : chainIds_)
      if (c == id) return true;
    return false;
  }

  Value ini_;
  lang::Values open_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::string sourceDir_;
  std::vector<Include> active_;
  std::vector<std::string> chainIds_;
  int includes_ = 0;
  bool comments_ = true;
  std::vector<FileSeen>* seen_;
  bool keepable_ = true;
};

void Reader::include(std::string_view expression) {
  Value v = evalDirective(expression);
  if (!v.isText()) ini::wrongType("#INI-ADD-DATEI", "a file name");
  std::string name = v.text();
  if (name.find('\\') == std::string::npos && !sourceDir_.empty()) name = sourceDir_ + name;
  std::string id = fileIdentity(name);
  // An include that would repeat a file already being included, or go too
  // deep, adds nothing.
  if (isIncluding(id) || active_.size() + tReading.size() > static_cast<std::size_t>(kIniMaxIncludeDepth) ||
      includes_ >= kIniMaxIncludes)
    return;
  ++includes_;
  std::string text;
  if (!readNoted(name, text, seen_)) keepable_ = false;
  // The end marker is cut before the line end is added, so the included
  // file's last line does not run into the line after the include.
  cutEndMarker(text);
  bool afterEnde = false;
  for (const auto& s : ini_.arr().items) {
    const std::string* n = ini::sectionName(s);
    if (n && *n == "ENDE") {
      afterEnde = true;
      break;
    }
  }
  // The included text, its line end and the text not read yet are put
  // together in one piece of room (an included catalogue is tens of KB:
  // each extra copy is fresh memory); the continuations are joined in the
  // included part only.
  constexpr std::string_view kStart = "[START]\r\n";
  std::string joined;
  joined.reserve((afterEnde ? kStart.size() : 0) + text.size() + kCrLf.size() + remaining());
  if (afterEnde) joined += kStart;
  joined += text;
  std::string().swap(text);
  joined += kCrLf;
  joinContinuations(joined);
  std::size_t tail = remaining();
  joined += rest();
  replaceRest(std::move(joined));
  active_.push_back({std::move(id), tail});
}

void Reader::copyBlock(std::string_view expression, std::size_t endAt) {
  Value v = evalDirective(expression);
  std::string_view r = rest();
  std::string block(r.substr(0, endAt));
  std::string after(r.substr(endAt + 2 + 11));  // after CR LF "#KOPIE-ENDE"
  if (!v.isArray()) ini::wrongType("#KOPIE", "an array of copies");
  std::string out;
  for (const Value& copy : v.arr().items) {
    if (!copy.isArray()) ini::wrongType("#KOPIE", "an array of text pairs per copy");
    std::string text = block;
    for (const Value& pair : copy.arr().items) {
      if (!pair.isArray() || pair.arr().items.size() < 2 || !pair.arr().items[0].isText() ||
          !pair.arr().items[1].isText())
        ini::wrongType("#KOPIE", "pairs of search and replacement texts");
      const std::string& from = pair.arr().items[0].text();
      const std::string& to = pair.arr().items[1].text();
      if (from.empty()) continue;
      std::string replaced;
      std::size_t p = 0, q;
      while ((q = text.find(from, p)) != std::string::npos) {
        replaced.append(text, p, q - p);
        replaced += to;
        p = q + from.size();
      }
      replaced.append(text, p, std::string::npos);
      text.swap(replaced);
    }
    out += text;
    out += kCrLf;
  }
  out += after;
  replaceRest(std::move(out));
}

Value Reader::run() {
  cutEndMarker(buf_);
  joinContinuations(buf_);
  std::string line;
  while (remaining() > 2) {
    std::string_view r = rest();
    std::size_t e = r.find(kCrLf);
    if (e == std::string_view::npos) {
      line.assign(r);
      pos_ = buf_.size();
    } else {
      line.assign(r.substr(0, e));
      pos_ += e + 2;
    }
    while (!active_.empty() && remaining() <= active_.back().tail && active_.back().tail > 0) active_.pop_back();

    std::string_view l = trim(line);
    bool cut = false;
    if (l.find("//") != std::string_view::npos && (comments_ || l.find("//=on") != std::string_view::npos)) {
      if (l.find("//=off") != std::string_view::npos)
        comments_ = false;
      else if (l.find("//=on") != std::string_view::npos)
        comments_ = true;
      l = trim(l.substr(0, l.find("//")));
      cut = true;
    }
    if (!cut && !l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty()) continue;

    if (l.starts_with("#MACRO ")) {
      Value v = evalDirective(l.substr(7));
      if (!v.isText()) ini::wrongType("#MACRO", "a text");
      replaceRest(v.text());
      continue;
    }
    if (l.front() == '[' && l.back() == ']' && l.size() >= 2) {
      completeOpen();
      open_.reserve(8);  // room for a usual section's lines at once
      open_.push_back(Value(ini::upper(l.substr(1, l.size() - 2))));
      continue;
    }
    if (l.find('=') != std::string_view::npos) {
      open_.push_back(Value(l));
      continue;
    }
    if (std::size_t a = l.find("->"); a != std::string_view::npos) {
      open_.push_back(Value(l.substr(a + 2)));
      continue;
    }
    if (ini::startsWithUpper(l, "#INI-TAUSCH ")) {
      Value v = evalDirective(l.substr(12));
      keepable_ = false;  // (a file named here is read by the merge, not noted)
      INITausch(ini_, v);
      continue;
    }
    if (ini::startsWithUpper(l, "#INI-UPDATE ")) {
      Value v = evalDirective(l.substr(12));
      keepable_ = false;
      INIUpdate(ini_, v);
      continue;
    }
    if (ini::startsWithUpper(l, "#INI-ADD-DATEI ")) {
      include(l.substr(15));
      continue;
    }
    if (l.starts_with("#KOPIE ")) {
      std::size_t end = rest().find("\r\n#KOPIE-ENDE");
      if (end != std::string_view::npos) copyBlock(l.substr(7), end);
      continue;
    }
    if (l.starts_with("#TEXT INTO ")) {
      std::size_t end = rest().find("\r\n#ENDTEXT");
      if (end != std::string_view::npos) {
        std::string entry(trim(l.substr(11)));
        entry += "=#TEXT INTO ";
        entry += rest().substr(0, end);
        open_.push_back(Value(std::move(entry)));
        pos_ = std::min(buf_.size(), pos_ + end + 12);
      }
      continue;
    }
  }
  completeOpen();
  return ini_;
}

// Registers the reading of one file on this thread for the reads it starts.
class ReadingGuard {
 public:
  explicit ReadingGuard(std::string id) : pushed_(!id.empty()) {
    if (pushed_) tReading.push_back(std::move(id));
  }
  ~ReadingGuard() {
    if (pushed_) tReading.pop_back();
  }
  ReadingGuard(const ReadingGuard&) = delete;
  ReadingGuard& operator=(const ReadingGuard&) = delete;

 private:
  bool pushed_;
};

}  // namespace

Value INIRead(std::string_view source) {
  lang::PrivateScope scope;
  lang::declarePrivate("cWinMemo", Value(""));
  if (!lang::variableExists("IniMacroAufruf")) lang::declarePublic("IniMacroAufruf", Value(false));

  bool isText = source.find(kCrLf) != std::string_view::npos;
  std::string text, dir, id;
  if (isText) {
    text.assign(source);
  } else {
    id = fileIdentity(source);
    // A file that a directive of its own read asks for again, or reads
    // nested too deep, reads as empty.
    for (const auto& r : tReading)
      if (r == id) return Value::newArray();
    if (tReading.size() >= static_cast<std::size_t>(kIniMaxIncludeDepth)) return Value::newArray();
  }
  // Only a read that no other read started may be kept: a nested one
  // depends on the files being read around it.
  const bool keep = !isText && tReading.empty();
  if (keep)
    if (std::optional<Value> again = parsedBefore(id)) return *again;
  std::vector<FileSeen> seen;
  bool whole = true;
  if (!isText) {
    whole = readNoted(source, text, keep ? &seen : nullptr);
    dir = directoryOf(source);
    gFilesParsed.fetch_add(1, std::memory_order_relaxed);
  }
  Reader reader(std::move(text), std::move(dir), id, keep ? &seen : nullptr);
  ReadingGuard guard(id);
  Value ini = reader.run();
  if (keep && whole && reader.keepable()) keepParsed(id, std::move(seen), ini);
  return ini;
}

std::size_t ini::filesParsed() { return gFilesParsed.load(std::memory_order_relaxed); }

QX_FUNCTION(INIRead) {
  const Value& src = args[0];
  return INIRead(src.isText() ? std::string_view(src.text()) : std::string_view());
}

}  // namespace qx
