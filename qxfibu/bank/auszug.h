// The statement import's reader and transfer, for the import run and the
// tests.  The reader takes the banks' MT940 files (*.STA) of one statement
// folder into the work table BVZWI (QXBVZWI, one record per turnover); the
// transfer moves one bank account's work records of the period into the
// company's statement lines (BVK).
//
// MT940 as read here (one statement = :20: ... "-"):
//   :25:BLZ/ACCOUNT[CUR]       the statement account ("DEM" removed), or an
//   :25:[BIC/]IBAN[CUR]        IBAN (a German one gives bank code and
//                              account); a currency code after it taken off
//   :28C:nnnnn/nnn             the statement number (last 10 characters)
//   :60F:CYYMMDDCUR0,00        opening balance: mark C/D, date, currency,
//                              amount from position 16 (decimal comma)
//   :62F: :60M: :62M:          closing / intermediate balance, same cut; the
//                              statement's records without booking date or
//                              balance take its date and balance
//   :61:YYMMDD[MMDD]MARK1,23.. turnover: value date, optional booking day,
//                              mark C D RC RD with an optional funds-code
//                              letter (CR DR RCR RDR ...), then the amount
//                              with its decimal comma
//   :86:GGG?00..?10..?20..     information: transaction code, then
//                              subfields "?nn" (or ">nn") of any length,
//                              at most 6 x 65 characters in all (a longer
//                              one is cut there and named)
// A tag line and the physical lines after it up to the next tag (":" with a
// second ":" within its first six characters) or the end line "-" form one
// logical line; physical lines are joined without a separator.  The file is
// converted to the tables' code page 850 before it is cut: from UTF-8 when
// it is valid UTF-8 (with a byte beyond ASCII), else from the bank's 8-bit
// set, ISO-8859-1 / Windows-1252 (company INI [PARAMETER]
// MT940-ZEICHENSATZ "850" for files in the tables' code page); control
// characters become blanks, an end-of-file mark (SUB) at its end is dropped.
//
// What cannot be read (see staPruefen) is passed over and named: the file
// then stays in the statement folder (the rest of it comes in; read again
// it adds nothing twice), and the message names the file and each line.  A
// file without any statement, or one whose turnovers of one day would need
// more statement lines than a day's numbering holds (999), is refused
// whole: nothing of it enters the work table.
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
  bool gekuerzt = false;  // a :86: cut to its longest content
};

// The longest content of a :86: (six lines of 65 characters).
constexpr std::size_t kInfoInhalt = 6 * 65;

// The file's text (CR LF or LF line ends) cut into logical lines; a :86:
// whose content is longer than kInfoInhalt keeps that much of it and is
// marked cut (the rest of its lines is read over, not kept).
std::vector<StaZeile> staZeilen(std::string_view inhalt);

// What of a file is read.  A statement (its :25: to the next :25:, :20:
// or "-") whose balance cannot be read is passed over whole, and so is one
// whose account matches no statement bank account of the run; a turnover whose value date or
// booking date is no date, or whose amount cannot be read or does not fit
// the statement lines, is passed over with its :86:; a statement field
// before the first :25: too.  Each such is a fault (the file is then not
// read whole); a file without any statement is one.
struct StaFehler {
  int zeile = 0;
  std::string grund;
};
struct StaPlan {
  std::vector<bool> lesen;  // per logical line
  std::vector<StaFehler> fehler;
  // what is read but not as it stands (a :86: cut): named, the file is
  // still read whole
  std::vector<StaFehler> hinweise;
  bool auszuege = false;  // a statement is read
  // "Zeile n: reason; Zeile m: reason" (of the faults, or of the notes)
  std::string text() const;
  std::string hinweisText() const;
};
// The statement bank accounts a :25: is matched against (the import run's
// QXBVALLE records): each one's account number (BANKKTO) and the IBAN of
// its bank record (QXBANK of its company, under its account).  A reader
// without such a list (no QXBVALLE open) takes every account.
struct EigenesKonto {
  std::string nummer, iban;
};
struct EigeneKonten {
  bool liste = false;  // false: every account is taken
  std::vector<EigenesKonto> konten;
};

// The statement account of a :25:.  Banks write "BLZ/ACCOUNT" (an old
// "DEM" removed), an IBAN, or "BIC/IBAN"; either may be followed by the
// account's currency code.  An IBAN is taken as the number of the bank
// account whose IBAN it is; a German one else as its bank code and account.
struct AuszugsKonto {
  std::string blz, nummer;  // as the work table holds them
  std::string waehrung;     // the currency code after the account, or ""
  std::string name;         // the account as the notices name it
  bool bekannt = true;      // one of the list's accounts (always without a list)
};
AuszugsKonto auszugsKonto(const std::string& inhalt, const EigeneKonten& eigene);

// A statement whose balances are in another currency than waehrung (the
// account's), or than the currency after its account, is passed over
// whole, naming both; so is one of an account that none of the list's
// bank accounts is, naming it.
StaPlan staPruefen(const std::vector<StaZeile>& zeilen, const std::string& waehrung = "EUR",
                   const EigeneKonten& eigene = {});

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
