// The transfer text reader: applies record transfer texts (format.h) to
// the catalogue tables.
//
// Grammar as read (blanks, CR and LF are skipped between the elements, also
// between the digits of a field number, which then run together):
//
//   text    -> { header | field }
//   header  -> "[" switches "]"        switches: /R= /K= /DBT= /FILE= /CRYPT=
//                                      with a value up to the next "/";
//                                      flags /DELETE /NEW /ALL /BEGIN /END
//   field   -> digits(1..5) "<" digits ">" value(length bytes)
//
// A header changes the reader state (rubric, key, kind ...) and, unless it
// names a file, runs the record commands: open the rubric's table, seek and
// lock the keyed record, then append ("N"), blank ("D") or blank and
// re-key ("A") it.  A field writes its value into the current record (a
// memo chain after /DBT=, a whole file after /FILE=).
//
// Errors: a syntax error logs its line and reading goes on at the next
// line; any other error stops reading the text.  The transfer log is
// <folder>LOG\QxTransfer<day of month>.LOG; a file whose reading stopped is
// moved to <folder>LOG\<name>_nnn.SIC.
//
// Unlike the lenient reading of the first sites, a value cut short by the
// end of the text and a field number beyond the table are errors that stop
// the text, and a file record may only name a relative path below the
// transfer folder (cTRADir): drives, rooted names and ".." are refused.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::transfer {

using lang::Value;

// The reader state one entry point keeps for its run.
struct LeseStand {
  std::string rubrik, alias;
  int indexNr = -1;
  std::string kennung, art, dbtRubrik;
  bool neueRubrik = false, neueKennung = false;
  std::string datei;
  int block = 0;
  std::int64_t cryptLaenge = 0;
  std::string kennungFeld = "KENNUNG";
  int arbeitsbereich = 0;
  std::string fehler;
  Value blockListe = Value::newArray();
};

// Where the log goes and how a text is read.
struct LeseArt {
  std::string ordner;       // of the transfer log (ends with a backslash)
  std::string dateiName;    // the file read ("" for a text of a caller)
  std::string arbeitsName;  // the name it lies under while it is read ("" = dateiName)
  bool satzPruefung = false;  // a field needs a record that carries the key
  bool verschoben = false;    // set once the file went to LOG\ .
};

int QxTransfer_GetParameter(std::string parameter, LeseStand& st);
int QxTransfer_BefehleAusfuehren(LeseStand& st);
// The same with a runtime or table error of the commands as their error
// text (1).
int befehleAusfuehren(LeseStand& st);
int QxTransfer_ReadFeld(int feldNr, const std::string& wert, std::string& dbtRubrik);
int QxTransfer_ReadFile(int feldNr, const std::string& wert, std::string& datei);
int QxTransfer_Fehler(const std::string& ordner, const std::string& dateiName, const std::string& fehler,
                      bool syntax = false, LeseArt* art = nullptr);

// Scans the text (changed in place by the unscrambling).
void leseText(std::string& text, LeseStand& st, LeseArt& art);

// The index number of the key field among the catalogue's INDEX-01 ..
// INDEX-99 of the rubric, -1 when none.
int indexNummer(const std::string& rubrik, const std::string& kennungFeld);
// The catalogue's ALIAS of a rubric.
std::string katalogAlias(const std::string& rubrik);
// The key field name of the company INI ([PARAMETER] QXTRANSFER_KENNUNG).
std::string kennungFeldName();

// Releases the record locks of the current work area.
void sperrenLoesen();

// The run variables of the record commands, declared in the caller's
// private scope; QXTRA.INI read now or at its first use.
void laufVariablen(bool traIniSofort = true);

int QxTransfer_ImportTextToDBF(const std::string& text, const std::string& rubrik = {},
                               const std::string& alias = {}, int arbeitsbereich = 0,
                               const std::string& kennungFeld = "KENNUNG");
int QxTransfer_Import(const std::string& ordner);

}  // namespace qx::fibu::transfer
