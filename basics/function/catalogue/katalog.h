// The catalogue's lookups and opening helpers: entries and keys of QXOPEN.INI
// and the company INI, open modes and engine settings, closing by alias.
// Shared by the table-access functions (qxopen_*.cpp, qxads*.cpp) and the
// runs above them that walk the catalogue (the index run).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "basics/function/helpers/befehl.h"
#include "platform/lang/textutil.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::katalog {

using lang::Value;

std::string up(std::string_view s);
bool beginsWith(std::string_view s, std::string_view prefix);
bool contains(std::string_view s, std::string_view part);
using textutil::replaceAll;
using textutil::rtrim;
using textutil::trim;
std::string twoDigits(int n);

// The catalogue and the company INI (nil-safe: a missing public reads as an
// empty INI array).
Value katalogIni();
Value firmaIni();
// A catalogue value of an entry (evaluated), its text ("" when not a text)
// and its upper-case text.
Value wert(std::string_view entry, std::string_view key);
std::string text(std::string_view entry, std::string_view key);
std::string upperText(std::string_view entry, std::string_view key);
// Where a look-up of the entry by name lands, as INIFind takes a section:
// the position (1-based) of the first catalogue section of that name, or
// the name itself when there is none.  A function that asks one entry for
// several keys finds it once and asks by position (wertAn, textAn), with
// the same values as by name while the catalogue keeps its sections.
// REQUIRES: the catalogue keeps its sections while the position is used
// (the caller holds KatalogMutex and runs nothing that rebuilds it).
Value stelle(std::string_view entry);
Value wertAn(const Value& stelle, std::string_view key);
std::string textAn(const Value& stelle, std::string_view key);
// KatalogVerzeichnis for an entry found before (at: its stelle).
std::string verzeichnisAn(std::string_view entry, const Value& at, std::string_view callerDir, std::string* fileName);
// The company INI's DIR of the section named like the entry.
std::string firmaDir(std::string_view entry);
// Section names of an INI array from the second section on.
std::vector<std::string> sektionen(const Value& ini);
// The same, each with the position (1-based) that a lookup by its name
// finds: the first section of that name (0: none, for a stored name with
// trailing blanks that no lookup finds).  A walk over the catalogue that
// asks each entry's keys by position costs one pass, where asking by name
// walks the catalogue again for every entry.
struct Sektion {
  std::string name;
  long long pos = 0;
};
std::vector<Sektion> sektionenMitPosition(const Value& ini);
// A copy of a value that shares no array with it, at any depth.
Value tiefeKopie(const Value& v);

// The error window of the standard dialogs: the registered QxMsgBoxError
// when there is one, else the message box with the text.
void fehlerFenster(std::string_view text);
// A plain message box with an OK button.
void meldung(std::string_view text);

// Closes the area of an alias (closedbf when registered) and keeps the
// caller's current area selected unless it was that one.
void schliesse(std::string_view alias);

// Puts back the default engine and the two table types of the server
// engine when it goes out of scope (after noting them).
class EngineSettings {
 public:
  EngineSettings() = default;
  ~EngineSettings() { restore(); }
  EngineSettings(const EngineSettings&) = delete;
  EngineSettings& operator=(const EngineSettings&) = delete;
  // Notes the settings, makes ADSDBE the default and both table types 2.
  void foxProOnServer();
  void restore();

 private:
  bool noted_ = false;
  std::string default_;
  Value dataType_, orderType_;
};

// Switches the thread's default open mode for the scope and back.
class OpenMode {
 public:
  explicit OpenMode(bool exclusive);
  ~OpenMode();
  OpenMode(const OpenMode&) = delete;
  OpenMode& operator=(const OpenMode&) = delete;

 private:
  bool old_;
};

// Does a table of the directory go through the server session: the server
// is on, the directory lies on the company's data drive or on a share, the
// file is no local "_.DBF" side table (unless the server checks the rights
// or the start parameters say "ADSDBT=off"), and the entry (may be "") does
// not keep it off the server with ADS=OFF.  The openers choose the engine
// by it, and the file test QxXFile asks the server for the same tables.
bool serverTabelle(std::string_view entry, const std::string& dir, const std::string& file);
// The catalogue entry of the table file (""): the entry whose DATEI is the
// file and whose directory is the file's (dir with its backslash).
std::string eintragDerDatei(const std::string& dir, const std::string& file);

// The engine name of an alias's area ("" when the alias is not open).
std::string engineOfAlias(std::string_view alias);

// Runs f under an error trap that shows nothing (see befehl.h).
using qx::unterFalle;

// Log line helpers: cp_datum, blank, time HH:MM:SS.
std::string datumZeit();
double sekundenSeitMitternacht();
std::string sekundenText(double s);

}  // namespace qx::katalog
