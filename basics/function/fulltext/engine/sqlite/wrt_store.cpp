/*
 * Keeps a full-text index in one SQLite file, an FTS5 table for the records and a small key/value
 * table beside it. A build works on a ".NEU" file inside one open transaction; finish() commits
 * and closes it, renames it over the old index and opens the result, while dropping the object
 * before that deletes the new file. An opened index is changed in place, record by record or
 * between begin() and commit(). Texts come in as Windows-1252 and are stored as UTF-8, and found
 * identifiers are turned back.
 */
#include "basics/function/fulltext/engine/sqlite/wrt_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "basics/function/fulltext/engine/wrt.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"

namespace qx::fulltext {

namespace {

constexpr const char* kFormat = "QXWRT1";

std::string utf8(std::string_view text) { return os::toUtf8(os::CodePage::Cp1252, text); }

sqlite3* openDb(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, so it is closed here too.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

}  // namespace

WrtIndex::~WrtIndex() {
  // The statement goes first, because sqlite3_close() refuses a connection that still has one.
  sqlite3_finalize(insert_);
  if (building_) exec("ROLLBACK");
  sqlite3_close(db_);
  if (building_) std::filesystem::remove(path_ + ".NEU");
}

std::string WrtIndex::lastError() const { return sqlite3_errmsg(db_); }

bool WrtIndex::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::unique_ptr<WrtIndex> WrtIndex::build(const std::string& path, std::string_view fields, std::string* error) {
  const std::string neu = path + ".NEU";
  std::error_code ec;
  std::filesystem::remove(neu, ec);
  std::filesystem::remove(neu + "-journal", ec);
  // SQLite makes a new database 0644 (less the umask): made empty first with
  // the system's mode, the index keeps it, through the rename as well.
  if (!os::writeFileNative(neu, {}, ec)) {
    if (error) *error = "Index nicht anlegbar: " + neu;
    return nullptr;
  }
  sqlite3* db = openDb(neu, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db) {
    if (error) *error = "Index nicht anlegbar: " + neu;
    return nullptr;
  }
  // building_ stays false until BEGIN has worked, so on a failure below the destructor has no
  // transaction to undo and no file to delete.
  std::unique_ptr<WrtIndex> w(new WrtIndex(db, path, false));
  // Journal and syncing are off for this connection only; finish() reopens the file with SQLite's
  // defaults. The tokenizer folds case but keeps accents, so "Äpfel" matches "äpfel" and not
  // "apfel".
  if (!w->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
               "CREATE TABLE wrt_info(key TEXT PRIMARY KEY, value TEXT);"
               "CREATE VIRTUAL TABLE wrt USING fts5(kennung UNINDEXED, text,"
               " tokenize = \"unicode61 remove_diacritics 0\");"
               "BEGIN")) {
    if (error) *error = w->lastError();
    sqlite3_close(db);
    w->db_ = nullptr;
    std::filesystem::remove(neu, ec);
    return nullptr;
  }
  w->building_ = true;
  w->setInfo("format", kFormat);
  w->setInfo("fields", fields);
  return w;
}

std::unique_ptr<WrtIndex> WrtIndex::open(const std::string& path, int* code, std::string* error) {
  std::error_code ec;
  // Told apart from an unreadable file: qfupdate builds a new index on kNoFile only, so a damaged
  // one is not replaced.
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (code) *code = kNoFile;
    if (error) *error = "Index nicht vorhanden";
    return nullptr;
  }
  sqlite3* db = openDb(path, SQLITE_OPEN_READWRITE);
  if (!db) {
    if (code) *code = kBadFile;
    if (error) *error = "Index nicht lesbar";
    return nullptr;
  }
  std::unique_ptr<WrtIndex> w(new WrtIndex(db, path, false));
  // SQLite reads the file only at the first query, so a file that is no database shows up here:
  // info() then gives "", which differs from the format.
  if (w->info("format") != kFormat) {
    if (code) *code = kBadFile;
    if (error) *error = "Keine Indexdatei";
    return nullptr;
  }
  if (code) *code = kOk;
  return w;
}

std::string WrtIndex::info(std::string_view key) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM wrt_info WHERE key = ?", -1, &st, nullptr) != SQLITE_OK) return out;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    if (t) out = reinterpret_cast<const char*>(t);
  }
  sqlite3_finalize(st);
  return out;
}

bool WrtIndex::setInfo(std::string_view key, std::string_view value) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO wrt_info(key, value) VALUES (?, ?)", -1, &st, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  const bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return ok;
}

bool WrtIndex::add(std::int64_t rowid, std::string_view kennung, std::string_view text) {
  if (!insert_ &&
      sqlite3_prepare_v2(db_, "INSERT INTO wrt(rowid, kennung, text) VALUES (?, ?, ?)", -1, &insert_, nullptr) !=
          SQLITE_OK)
    return false;
  sqlite3_reset(insert_);
  // NULL lets SQLite choose the number; qfupdate adds its lines this way. A number already in the
  // table makes the insert fail.
  if (rowid > 0) sqlite3_bind_int64(insert_, 1, rowid);
  else sqlite3_bind_null(insert_, 1);
  const std::string k = utf8(kennung), t = utf8(text);
  sqlite3_bind_text(insert_, 2, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
  sqlite3_bind_text(insert_, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
  // The bindings point into k and t without a copy, so they are cleared before these go away while
  // the statement lives on.
  sqlite3_clear_bindings(insert_);
  return ok;
}

bool WrtIndex::finish(std::string* error) {
  // When the commit fails building_ stays true, so the destructor clears the new file away and the
  // old index is untouched.
  if (!exec("COMMIT")) {
    if (error) *error = lastError();
    return false;
  }
  building_ = false;
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  std::error_code ec;
  std::filesystem::rename(path_ + ".NEU", path_, ec);
  if (ec) {
    if (error) *error = "Index nicht umbenennbar: " + ec.message();
    std::filesystem::remove(path_ + ".NEU", ec);
    // An empty in-memory database takes over, so later calls have a connection and fail for want
    // of the tables.
    db_ = openDb(":memory:", SQLITE_OPEN_READWRITE);
    return false;
  }
  db_ = openDb(path_, SQLITE_OPEN_READWRITE);
  if (!db_) {
    if (error) *error = "Index nicht lesbar";
    db_ = openDb(":memory:", SQLITE_OPEN_READWRITE);
    return false;
  }
  return true;
}

bool WrtIndex::put(std::int64_t rowid, std::string_view kennung, std::string_view text) {
  remove(rowid);
  return add(rowid, kennung, text);
}

bool WrtIndex::remove(std::int64_t rowid) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM wrt WHERE rowid = ?", -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(st, 1, rowid);
  const bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return ok;
}

// Takes the write lock at once, waiting up to the 5 seconds set in openDb(), so another writer is
// met here and not midway through the changes.
bool WrtIndex::begin() { return exec("BEGIN IMMEDIATE"); }
bool WrtIndex::commit() { return exec("COMMIT"); }

std::string queryOfTerms(const std::vector<std::string>& terms) {
  std::string q;
  for (const std::string& term : terms) {
    std::size_t i = 0;
    while (i < term.size()) {
      while (i < term.size() && (term[i] == ' ' || term[i] == '\t')) ++i;
      std::size_t j = i;
      while (j < term.size() && term[j] != ' ' && term[j] != '\t') ++j;
      if (j > i) {
        // Quotes turn operators such as OR into plain words, and an inner quote is doubled: the
        // term rot 5" gives "rot"* AND "5"""*.
        std::string w = "\"";
        for (char c : term.substr(i, j - i)) w += c == '"' ? std::string("\"\"") : std::string(1, c);
        if (!q.empty()) q += " AND ";
        q += w + "\"*";
      }
      i = j;
    }
  }
  return q;
}

bool WrtIndex::search(const std::vector<std::string>& terms, bool raw, std::vector<Hit>& hits, std::string* error,
                      bool withKennung) {
  hits.clear();
  const std::string q = utf8(raw ? (terms.empty() ? std::string() : terms[0]) : queryOfTerms(terms));
  // Having no word to look for is no error: the answer is true with no hits.
  if (q.find_first_not_of(' ') == std::string::npos) return true;
  sqlite3_stmt* st = nullptr;
  const char* sql = withKennung ? "SELECT rowid, kennung FROM wrt WHERE wrt MATCH ? ORDER BY rowid"
                                : "SELECT rowid FROM wrt WHERE wrt MATCH ? ORDER BY rowid";
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    if (error) *error = lastError();
    return false;
  }
  sqlite3_bind_text(st, 1, q.data(), static_cast<int>(q.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = withKennung ? sqlite3_column_text(st, 1) : nullptr;
    hits.push_back({sqlite3_column_int64(st, 0),
                    k ? os::fromUtf8(os::CodePage::Cp1252, reinterpret_cast<const char*>(k)) : std::string()});
  }
  // FTS5 reads the expression during the first step, so a faulty one ends here; hits is emptied so
  // that no partial list goes out.
  if (rc != SQLITE_DONE) {
    if (error) *error = lastError();
    sqlite3_finalize(st);
    hits.clear();
    return false;
  }
  sqlite3_finalize(st);
  return true;
}

}  // namespace qx::fulltext
