// One .WRT index file on SQLite FTS5 (the layout is in ../wrt.h): the
// engine library and the engine's programs (qfhtmsrv, qfupdate, qfclient)
// read and write index files through this class only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qx::fulltext {

class WrtIndex {
 public:
  ~WrtIndex();
  WrtIndex(const WrtIndex&) = delete;
  WrtIndex& operator=(const WrtIndex&) = delete;

  // Starts a build of the index file at the native path: an empty index is
  // made as path + ".NEU" inside a transaction.  nullptr with the reason.
  static std::unique_ptr<WrtIndex> build(const std::string& path, std::string_view fields, std::string* error);
  // Opens an existing index file; nullptr with *code kNoFile or kBadFile.
  static std::unique_ptr<WrtIndex> open(const std::string& path, int* code, std::string* error);

  bool building() const { return building_; }
  const std::string& path() const { return path_; }

  // REQUIRES: building().  Adds a record (rowid 0: the next free number).
  bool add(std::int64_t rowid, std::string_view kennung, std::string_view text);
  // REQUIRES: building().  Commits the build and puts the new file in place
  // of the old; the index is then open on the file.
  bool finish(std::string* error);

  // Puts a record in place of the one of its number; takes one out.
  bool put(std::int64_t rowid, std::string_view kennung, std::string_view text);
  bool remove(std::int64_t rowid);

  // Several changes in one transaction (the engine's update program).
  bool begin();
  bool commit();

  // A value of wrt_info ("" when missing) and its setting.
  std::string info(std::string_view key);
  bool setInfo(std::string_view key, std::string_view value);

  // Records holding every word of the terms (prefix match, any case), in
  // record-number order; with raw the first term is a query expression.
  // false with the reason when the expression cannot be read.
  struct Hit {
    std::int64_t rowid;
    std::string kennung;
  };
  // Without identifiers only the record numbers are read (the engine's
  // searches by record number need no more).
  bool search(const std::vector<std::string>& terms, bool raw, std::vector<Hit>& hits, std::string* error,
              bool withKennung = true);

  std::string lastError() const;

 private:
  WrtIndex(sqlite3* db, std::string path, bool building) : db_(db), path_(std::move(path)), building_(building) {}
  bool exec(const char* sql);
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;  // prepared once per connection
  std::string path_;
  bool building_;
};

// The query expression of plain search terms: each blank-separated word as
// a quoted prefix term, all joined with AND; empty when there is no word.
std::string queryOfTerms(const std::vector<std::string>& terms);

}  // namespace qx::fulltext
