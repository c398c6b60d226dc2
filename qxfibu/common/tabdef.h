// The accounting's tables, each defined once: its catalogue name, file,
// alias, directory, fields (type, width, decimals) and index orders with
// their key expressions, and the subsystem that owns its structure.
//
// Everything that needs a table's structure derives it from here: the
// catalogue entries of the demo (QXOPEN_FIBU.INI, written by
// QxFibuKatalog and included by QXOPEN.INI), the tables the demo generator
// makes (QxFibuTabelle), and the tests.  A subsystem adds its tables with a
// TabellenRegistrar in one of its own sources; archive twins are built from
// their source's list (mitFeldern).
//
// Directories: an empty `dir` is the company's data folder; "cDirPeriode"
// is the period folder that the period opening declares (a private of
// OPENPERIODE, or the caller's own for OPEN3PERIODE); "cQXTemp" the clerk's
// temp folder (a run's work table, left out of the full index run).
// A file name can come from a private as well (dateiVar).  A definition
// over a file that an earlier one names in the same folder is a second view
// of that table (its own orders first): the full index run leaves it alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_format.h"

namespace qx::fibu {

struct Ordnung {
  std::string datei;      // index file name, without directory
  std::string schluessel; // key expression
};

struct TabellenDef {
  std::string name;   // catalogue name (section of QXOPEN.INI)
  std::string datei;  // file name
  std::string alias;
  std::string dir;    // "" company folder, "cDirPeriode" the period folder
  bool permanent = true;  // opened with the company (PERMANENT-OFFEN)
  table::Structure felder;
  std::vector<Ordnung> ordnungen;
  std::string eigner;  // the subsystem that decides the structure
  std::string zweck;   // one line for the catalogue's comment
  // The private that holds the table's path without extension while it is
  // open (one file per head, say): the entry's file and its index files
  // ("*" in their names) then follow it; `datei` is the name the demo's
  // generator gives the table, and the entry's file while the private is
  // not declared.  Such a table is made and indexed by its run.
  std::string dateiVar = {};
  // Further lines of the catalogue entry (CR LF ended): the search
  // definitions of the table (full-text index XFINDER-nn and the like).
  std::string weitere = {};
};

// The short makers of the definition files' field lists: a character
// field of len and a number field of len and dec places (`using namespace
// felder;` in the file's anonymous namespace).
namespace felder {
inline table::FieldDef c(const char* name, int len) { return {name, 'C', len, 0}; }
inline table::FieldDef n(const char* name, int len, int dec = 0) { return {name, 'N', len, dec}; }
}  // namespace felder

// Registers a source file's definitions (one registrar per source file):
//   const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {...}; });
// At load time the registrar only puts itself on a queue (no allocation, no
// lock); its list is made the first time anything asks for the definitions,
// together with every list queued before it, in the order the registrars were
// made, so the definitions read as if each list had been registered at load
// time.  A start that never asks builds none of them.  The list must not ask
// for definitions itself (tabellen, tabelle, feld).
// REQUIRES: static storage duration (the queue keeps a pointer to it).
struct TabellenRegistrar {
  using Liste = std::vector<TabellenDef> (*)();
  explicit TabellenRegistrar(Liste liste) noexcept;
  TabellenRegistrar(const TabellenRegistrar&) = delete;
  TabellenRegistrar& operator=(const TabellenRegistrar&) = delete;

  Liste liste_;
  const TabellenRegistrar* next_ = nullptr;  // the one made before it
};

// Every registered definition, in the order the registrars were made.
const std::vector<TabellenDef>& tabellen();
// The definition of a catalogue name (any case); nullptr when none.
const TabellenDef* tabelle(std::string_view name);
// The definition of a table's field; nullptr when the table or field is unknown.
const table::FieldDef* feld(std::string_view name, std::string_view field);

// The catalogue entries of all definitions, as INI text (CR LF lines).
std::string katalogText();
// The structure as FELD-CHECK array literal {{"NAME","C",7,0},...}.
std::string feldCheckText(const TabellenDef& d);

// Creates the table of a definition in the directory (Windows path ending in
// a backslash) with its index files; an existing file is left alone unless
// neu is set.  False when the file could not be made.  On a company on the
// database server the table is made there with its orders (a definition of
// the temp folder stays a file).
bool tabelleAnlegen(const TabellenDef& d, std::string_view dir, bool neu = false);

// A copy of a field list with further fields at the end.
table::Structure mitFeldern(table::Structure basis, const table::Structure& dazu);

}  // namespace qx::fibu
