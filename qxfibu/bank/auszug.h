// The statement import's reader and transfer, for the import run and the
// tests.  The reader takes the banks' MT940 files (*.STA) of one statement
// folder into the work table BVZWI (QXBVZWI, one record per turnover); the
// transfer moves one bank account's work records of the period into the
// company's statement lines (BVK).
//
// MT940 as read here (one statement = :20: ... "-"):
//   :25:BLZ/ACCOUNT            the statement account ("DEM" removed)
//   :28C:nnnnn/nnn             the statement number (last 10 characters)
//   :60F:CYYMMDDCUR0,00        opening balance: mark C/D, date, currency,
//                              amount from position 16 (decimal comma)
//   :62F: :60M: :62M:          closing / intermediate balance, same cut
//   :61:YYMMDD[MMDD]MARK1,23.. turnover: value date, optional booking day,
//                              mark C D RC RD (CR DR RCR read as well), then
//                              the amount with its decimal comma
//   :86:GGG?00..?10..?20..     information: transaction code, then
//                              subfields "?nn" (or ">nn") of any length
// A tag line and the physical lines after it up to the next tag (":" with a
// second ":" within its first six characters) or the end line "-" form one
// logical line; physical lines are joined without a separator.
//
// A file the reader cannot read whole (a turnover or balance whose amount
// lacks its digits or decimal comma, a funds-code letter left before the
// amount, a value date that is no date, a statement field before the
// file's first :25:) is refused as a whole: nothing of it enters the work
// table, it stays in the statement folder, and the message names the file
// and the line.
//
// One import run reads a statement folder at a time: the run holds a lock
// on the folder's file QXBVIMP.LCK; another run passes the folder over and
// says so.  Files read are moved into SIC\ only at the run's end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu {

// One logical line of a statement file and the number (from 1) of the
// physical line it begins on.
struct StaZeile {
  std::string text;
  int zeile = 0;
};

// The file's text (CR LF or LF line ends) cut into logical lines.
std::vector<StaZeile> staZeilen(std::string_view inhalt);

// "" when every line can be read, else the first line that cannot, as
// "Zeile n: reason".
std::string staPruefen(const std::vector<StaZeile>& zeilen);

// The next subfield of the :86: text the reader is parsing: its value;
// the text goes on at the following subfield.
std::string BV_StaZeile();

// "DD.MM.YY" as YYMMDD; a blank date gives six blanks.
std::string datkkurz(std::string_view datum);

// Creates the work table (alias BVZWI) in the clerk's temp folder.
void BV_CREATEZWI();
// Reads every *.STA file of the folder into BVZWI (see above).
void BV_STAREAD(const std::string& dir);
// The composed text of the current work record.
std::string BV_GetText();
// Moves the account's work records of the period cPeriode into BVK.
void BV_AKTSATZ(const std::string& bankKto, const std::string& kto);

// The import run over every statement bank account of BVALLE for the
// period cPeriode (mode 2: no closing message and no overview; 1: the
// message only); 10.
int BV_IMPORT(int modus);
// The overview of all statement bank accounts (nArt 1), its list (0) or
// the import of the working date's period and the one before (2).
int QxBuchBankSalden(int nArt, const lang::Value& cPer);

// The end of an import run: the work table's leftovers become the carry-over
// file cSicDirSta + "SIC\QXBVZWI.DBF" (written beside and renamed over
// it), carry-over files read from other folders go, and only then is every
// statement file read moved into SIC\ (its copy compared before the
// original is deleted).  The folders' locks are released.
void importAbschliessen();
// A run that ends early: locks released, the files and carry-over files
// left where they are (their records come in again with the next run).
void importVerwerfen();

}  // namespace qx::fibu
