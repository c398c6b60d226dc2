// The full-text engine: its entries, its command language and its index
// file (.WRT).
//
// The engine sits in a library of its own (libqxfind.so beside the program,
// sqlite/wrt_engine.cpp), loaded at the first QFINDINIT, so a start that
// searches nothing does not load SQLite.  Three C entries:
//
//   int qfind_open(int a, int b)        opens an engine; its handle (> 0),
//                                       0 when no engine can be made
//   int qfind_close(int handle)         closes it (an open index is closed,
//                                       a build not ended is dropped); 0, or
//                                       -1 for an unknown handle
//   int qfind_command(const char* command, int* error, char* reply,
//                     int handle)       one command; the result, the error
//                                       value in *error (0 success) and a
//                                       zero-terminated reply of at most
//                                       511 characters in reply[512]
//
// Command texts.  Plain layout: the letter, then each field preceded by a
// backslash ("K\1").  Own-separator layout: a separator, the letter, then
// each field preceded by that separator ("&O&K:\X\KUNDE.WRT&1", or with the
// character 1 as separator).  The first character tells the two apart: a
// letter starts a plain command.
//
//   letter  fields                      does                         result
//   Y       2                           nothing (refresh)            0
//   C       file, "", 1, defs...        starts a build of the file   0
//   O       file, 1                     opens the index file         0
//   B       1, recno, texts...          adds a record to the build   recno
//   B       1, 0                        ends the build: the new file 0
//                                       replaces the old, and stays
//                                       open as the index
//   I       1, recno, texts...          puts a record in the index   recno
//                                       (a record of that number is
//                                       replaced)
//   D       1, recno, ...               takes a record out           recno
//   S       1, "", 0, terms...          searches: records holding    first hit
//                                       every word of every term
//                                       (a word matches the start of
//                                       a word, any case)
//   S       1, B + expression           the other search: the        first hit
//                                       expression in the index's
//                                       query syntax (AND, OR, NOT,
//                                       "phrase", word*)
//   F N P L 1                           first, next, previous, last  the hit
//                                       hit of the last search
//   T       1                           number of hits               count
//   K       1                           closes the index             0
//
// The texts of a record are joined with blanks.  Texts are taken as
// windows-1252 bytes (a table in code page 850 matches itself the same way).
// Hits come in record-number order.
//
// Error values: 0 success; 1 no (further) hit; 2 the index file is missing;
// 3 the file is no index or cannot be read; 4 no index open; 5 no build
// running; 6 the index refused the record; 7 a search expression the index
// cannot read; 8 the engine was not called (set by the caller's binding);
// 9 an unknown command; 10 an unknown handle.
//
// The index file is an SQLite database:
//   CREATE TABLE wrt_info(key TEXT PRIMARY KEY, value TEXT)
//       -- "format" = "QXWRT1", "fields" = the field definitions of C
//   CREATE VIRTUAL TABLE wrt USING fts5(kennung UNINDEXED, text,
//       tokenize = "unicode61 remove_diacritics 0")
//       -- rowid: the record number (or the line number of a text file);
//       -- kennung: the identifier of a text file's line, else empty
// A build writes the file <name>.NEU beside the index in one transaction
// and renames it over the index at its end, so a build that is killed or
// refused leaves the old index as it was.
#pragma once

namespace qx::fulltext {

inline constexpr int kReplyBuffer = 512;

enum EngineError : int {
  kOk = 0,
  kNoHit = 1,
  kNoFile = 2,
  kBadFile = 3,
  kNotOpen = 4,
  kNoBuild = 5,
  kRefused = 6,
  kBadQuery = 7,
  kNotCalled = 8,
  kUnknownCommand = 9,
  kUnknownHandle = 10,
};

}  // namespace qx::fulltext

extern "C" {
using QfindOpenFn = int (*)(int, int);
using QfindCloseFn = int (*)(int);
using QfindCommandFn = int (*)(const char*, int*, char*, int);
}
