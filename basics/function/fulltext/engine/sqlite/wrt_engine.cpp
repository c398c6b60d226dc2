// The full-text engine library (libqxfind.so): the three entries and the
// command language of ../wrt.h over one WrtIndex per engine handle.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/fulltext/engine/sqlite/wrt_store.h"
#include "basics/function/fulltext/engine/wrt.h"
#include "platform/os/path.h"

namespace qx::fulltext {

namespace {

// One engine: at most one index (open or being built) and the hits of its
// last search.
struct Engine {
  std::mutex mutex;
  std::unique_ptr<WrtIndex> index;
  std::vector<WrtIndex::Hit> hits;
  // Place in hits of the record last answered; hitAt() moves it only to a place that exists, so
  // stepping past the end leaves it on the last hit.
  std::size_t pos = 0;
  // A record of the running build was refused: its end puts nothing in
  // place, so an incomplete index never replaces a whole one.
  bool refused = false;
};

// Guards the handle map and the counter, not the engines: it is let go before an engine's own
// mutex is taken, so a long search on one handle does not hold up the others.
std::mutex gMutex;
std::map<int, std::shared_ptr<Engine>> gEngines;
int gNext = 0;

// Hands out a shared owner, so an engine that qfind_close() takes off the map meanwhile lives
// until the running command is done with it.
std::shared_ptr<Engine> engineOf(int handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gEngines.find(handle);
  return it == gEngines.end() ? nullptr : it->second;
}

struct Command {
  char letter = 0;
  std::vector<std::string> fields;
};

// Empty fields are kept, because field() goes by position: "a||b" gives "a", "" and "b", and an
// empty text gives one empty field.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (;;) {
    const std::size_t b = s.find(sep, a);
    out.emplace_back(s.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
    if (b == std::string_view::npos) break;
    a = b + 1;
  }
  return out;
}

// command -> letter { "\" field }  |  sep letter { sep field }
Command parse(std::string_view c) {
  Command cmd;
  if (c.empty()) return cmd;
  const bool plain = (c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z');
  // A command starting with a letter is cut at backslashes; any other first character is itself
  // the separator. "B\1\7\Haus" gives B with "1", "7" and "Haus". A path with backslashes stays
  // whole only in the second form, as in "|O|D:\a\r.wrt".
  const char sep = plain ? '\\' : c[0];
  if (!plain) c.remove_prefix(1);
  if (c.empty()) return cmd;
  cmd.letter = static_cast<char>(c[0] >= 'a' && c[0] <= 'z' ? c[0] - 32 : c[0]);
  c.remove_prefix(1);
  if (!c.empty() && c[0] == sep) cmd.fields = split(c.substr(1), sep);
  return cmd;
}

std::string field(const Command& c, std::size_t i) { return i < c.fields.size() ? c.fields[i] : std::string(); }

// Empty counts as 0 and unreadable text as -1, kept apart because B takes 0 as the end of the
// build and refuses a negative number.
std::int64_t number(const std::string& s) {
  try {
    return s.empty() ? 0 : std::stoll(s);
  } catch (...) {
    return -1;
  }
}

std::string native(const std::string& windowsPath) {
  os::MappedPath p = os::toNativePath(windowsPath);
  return p ? p.path : std::string();
}

// The texts from field i on, joined with blanks.
std::string texts(const Command& c, std::size_t i) {
  std::string t;
  for (; i < c.fields.size(); ++i) {
    if (!t.empty()) t += ' ';
    t += c.fields[i];
  }
  return t;
}

struct Answer {
  int result = 0;
  int error = kOk;
  std::string reply;
};

Answer hitAt(Engine& e, std::size_t pos) {
  if (pos >= e.hits.size()) return {0, kNoHit, "Kein Treffer"};
  e.pos = pos;
  return {static_cast<int>(e.hits[pos].rowid), kOk, ""};
}

Answer run(Engine& e, const Command& c) {
  switch (c.letter) {
    case 'Y':
      return {0, kOk, "OK"};
    case 'C': {
      // The old index must go before build() runs: the destructor of an unfinished build deletes
      // its ".NEU" file, which for the same path would be the one just made.
      e.index.reset();
      e.hits.clear();
      const std::string path = native(field(c, 0));
      if (path.empty()) return {0, kNoFile, "Pfad nicht zuzuordnen: " + field(c, 0)};
      std::string defs;
      for (std::size_t i = 3; i < c.fields.size(); ++i) defs += (defs.empty() ? "" : ";") + c.fields[i];
      std::string err;
      e.refused = false;
      e.index = WrtIndex::build(path, defs, &err);
      if (!e.index) return {0, kBadFile, err};
      return {0, kOk, "OK"};
    }
    case 'O': {
      e.index.reset();
      e.hits.clear();
      const std::string path = native(field(c, 0));
      if (path.empty()) return {0, kNoFile, "Pfad nicht zuzuordnen: " + field(c, 0)};
      int code = kOk;
      std::string err;
      e.index = WrtIndex::open(path, &code, &err);
      if (!e.index) return {0, code, err};
      return {0, kOk, "OK"};
    }
    case 'B': {
      if (!e.index || !e.index->building()) return {0, kNoBuild, "Kein Aufbau"};
      const std::int64_t recno = number(field(c, 1));
      if (recno < 0) {
        e.refused = true;
        return {0, kRefused, "Satznummer " + field(c, 1)};
      }
      // Number 0, also an empty one, ends the build. After a refused record the index is dropped,
      // its destructor deletes the ".NEU" file and the file in place stays.
      if (recno == 0) {
        if (e.refused) {
          e.index.reset();
          return {0, kRefused, "Aufbau unvollstaendig: alter Index bleibt"};
        }
        std::string err;
        if (!e.index->finish(&err)) {
          e.index.reset();
          return {0, kBadFile, err};
        }
        return {0, kOk, "OK"};
      }
      if (!e.index->add(recno, "", texts(c, 2))) {
        e.refused = true;
        return {static_cast<int>(recno), kRefused, e.index->lastError()};
      }
      return {static_cast<int>(recno), kOk, ""};
    }
    case 'I':
    case 'D': {
      if (!e.index || e.index->building()) return {0, kNotOpen, "Kein Index offen"};
      const std::int64_t recno = number(field(c, 1));
      // 0 is refused here, since add() would take it as a request for a new number.
      if (recno <= 0) return {0, kRefused, "Satznummer " + field(c, 1)};
      // Deleting a number that is not there still answers kOk.
      const bool ok = c.letter == 'I' ? e.index->put(recno, "", texts(c, 2)) : e.index->remove(recno);
      return {static_cast<int>(recno), ok ? kOk : kRefused, ok ? "" : e.index->lastError()};
    }
    case 'S': {
      if (!e.index || e.index->building()) return {0, kNotOpen, "Kein Index offen"};
      e.hits.clear();
      std::vector<std::string> terms;
      bool raw = false;
      // Three forms: an empty field 1 with "0" in field 2 puts the terms from field 3 on, as in
      // "S\1\\0\rot\haus"; a field 1 beginning with B holds a query expression; otherwise the
      // fields from 1 on are the terms.
      if (field(c, 1).empty() && field(c, 2) == "0") {
        terms.assign(c.fields.begin() + std::min<std::size_t>(3, c.fields.size()), c.fields.end());
      } else if (!field(c, 1).empty() && (field(c, 1)[0] == 'B' || field(c, 1)[0] == 'b')) {
        // the whole rest of the command after "\B" is the expression
        std::string expr = field(c, 1).substr(1);
        for (std::size_t i = 2; i < c.fields.size(); ++i) expr += "\\" + c.fields[i];
        terms.push_back(expr);
        raw = true;
      } else {
        terms.assign(c.fields.begin() + std::min<std::size_t>(1, c.fields.size()), c.fields.end());
      }
      std::string err;
      if (!e.index->search(terms, raw, e.hits, &err, false)) return {0, kBadQuery, err};
      return hitAt(e, 0);
    }
    case 'F':
      return hitAt(e, 0);
    case 'N':
      return hitAt(e, e.pos + 1);
    case 'P':
      if (e.pos == 0 || e.hits.empty()) return {0, kNoHit, "Kein Treffer"};
      return hitAt(e, e.pos - 1);
    case 'L':
      return hitAt(e, e.hits.empty() ? 0 : e.hits.size() - 1);
    case 'T':
      return {static_cast<int>(e.hits.size()), kOk, ""};
    case 'K':
      e.index.reset();
      e.hits.clear();
      return {0, kOk, "OK"};
    default:
      return {0, kUnknownCommand, "Unbekannter Befehl"};
  }
}

}  // namespace

}  // namespace qx::fulltext

extern "C" {

__attribute__((visibility("default"))) int qfind_open(int, int) {
  using namespace qx::fulltext;
  std::lock_guard<std::mutex> lock(gMutex);
  // Handles count up from 1, so a closed one is not given out again and later calls with it get
  // kUnknownHandle.
  const int h = ++gNext;
  gEngines[h] = std::make_shared<Engine>();
  return h;
}

__attribute__((visibility("default"))) int qfind_close(int handle) {
  using namespace qx::fulltext;
  std::shared_ptr<Engine> e;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gEngines.find(handle);
    if (it == gEngines.end()) return -1;
    e = it->second;
    gEngines.erase(it);
  }
  // Waits for a command still running on this engine. e is declared before the lock, so the mutex
  // is released before the engine can be destroyed.
  std::lock_guard<std::mutex> lock(e->mutex);
  e->index.reset();
  return 0;
}

__attribute__((visibility("default"))) int qfind_command(const char* command, int* error, char* reply, int handle) {
  using namespace qx::fulltext;
  Answer a;
  std::shared_ptr<Engine> e = engineOf(handle);
  if (!e) {
    a = {0, kUnknownHandle, "Unbekannter Griff"};
  } else {
    std::lock_guard<std::mutex> lock(e->mutex);
    // A null command is read as an empty one, whose letter 0 ends in kUnknownCommand.
    a = run(*e, parse(command ? command : ""));
  }
  if (error) *error = a.error;
  if (reply) {
    // The caller's buffer must hold kReplyBuffer bytes; longer texts are cut to leave room for the
    // closing zero.
    const std::size_t n = std::min<std::size_t>(a.reply.size(), kReplyBuffer - 1);
    std::memcpy(reply, a.reply.data(), n);
    reply[n] = '\0';
  }
  return a.result;
}

}  // extern "C"
