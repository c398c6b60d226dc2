// The classic DATEV export (menu Z/8): its work tables (tabellen_datev.cpp)
// with the window, the determination into QXFDATEN, the period end of the
// header record and the account re-mapping table QXFUMDEF.
#pragma once

#include <cstddef>
#include <string>

#include "platform/table/workarea.h"

namespace qx::fibu::datev {

// The blocks of a data file: records packed into 256-byte blocks of at
// most 250 used bytes, zero-filled.
struct Blockfolge {
  std::string inhalt;      // the blocks so far, the last one open
  std::size_t benutzt = 0;  // bytes of records in the open block
  // Appends a record, in the next block when it does not fit this one.
  void satz(const std::string& s);
  int bloecke() const;
  // The position (from 0) of the last used byte in the last block.
  int letztesByte() const;
  // The whole file: the blocks with the last one filled to 256 bytes.
  std::string datei() const;
};
// The most blocks a data file may have: the control file counts them in a
// signed 2-byte integer.
constexpr int kMaxBloecke = 32767;
// Refuses (data-width error) a file of more blocks than kMaxBloecke.
void blockGrenze(const Blockfolge& b, const std::string& datei);
// Refuses (data-width error) the value wert of was wider than stellen.
[[noreturn]] void zuBreit(const std::string& was, const std::string& wert, int stellen);
// The run value var filled with blanks to stellen, refused when wider.
std::string platz(const char* var, int stellen);
// A text with the record delimiters 0x1C to 0x1E and 0xBA made blanks.
std::string ohneTrenner(std::string t);
// Writes a file of the carrier beside its name and renames it into place;
// false (after the message "FI DATEV DOS") when it cannot be written.
bool dateiSchreiben(const std::string& datei, const std::string& inhalt);
// The path of the data file DE<nDatAnz>. in QXFKONTO's DNAME.
std::string datenDatei();
// The master data file DE<nDatAnz>. from QXFTXT and the customers of
// KUNDE; 0 when written (nKAnzBuch blocks, nKLastBuch the last byte), 1
// when not ("FI DATEV DOS").
int DatevDebi();
// The data files' header record from the run values (cDtrNr ... cPasswort).
std::string kopfSatz();
// The booking record of QXFDATEN's current record.
std::string buchungsSatz(table::WorkArea& daten);
// The booking data file DE<nDatAnz>. in QXFKONTO's DNAME; 0 when written
// (nRAnzBuch blocks, nRLastBuch the last byte), 1 when not (the message
// "FI DATEV DOS").
int DatevRech();

// The data carrier run (button 4): the run values set up as private
// variables from QXFVORL, the start asked ("FI DATEV START"), the data
// files written, DV01 last; QXFVORL DATEV "J" only when every file is on
// disk.  A control file of an earlier run is removed first, so a carrier
// that failed half way has none.
void DatevDatenErstellen();
// The control file DV01. from the run values; 0 when written, 1 when not
// ("FI DATEV DOS").
int DatevVerw();
// 0 when booking data are chosen (ART holds "R" or "E", or NUR_SALDO "J"),
// else 1.
int DatevReJN();
// 0 when master data are chosen (ART holds "T" or "D"), else 1.
int DatevKuJN();

// The export window (menu Z/8): the five work tables held exclusively, the
// push-button menu "FI DATEV" until "E".
void QxZusatzpaketeDatev();
// The determination (button 2): after the confirmation "J" only, the marks
// of a determination that was never written given back (asked first),
// QXFDATEN emptied, DATEV and PNDRUCK reset, the period determined.
void DatevDaten();
// The prima nota (button 3): the order asked ("FI DATEV DRUCK", Esc prints
// nothing), QXFDATEN printed through the templates QXDATEVK/P/F.TXT of the
// company folder, the header record's PNDRUCK "J"; 0.
int DatevPrimaNota();
// Blanks the export marks of a period; 0.
int DatevSetRetur();
// The determination's pieces.
void DatenDatenErmitteln();
void DatevAddSatz(double betrag, const std::string& soll, const std::string& haben, const std::string& beleg,
                  const std::string& datum, const std::string& buchText);
void DatevVSteuer();
int DatevNurSalden(const std::string& cArt);

// The last day of the header record's period (VORL PER_JAHR, PER_MONAT) as
// DDMMYY; the closing period 13 ends on the 31 December ("3112" + YY).
std::string DatevDatBis();

// The DATEV number of an account: QXFUMDEF's DATEV when the account has a
// record with one, else the account itself, as the whole number of its
// leading digits (0 when it begins with none).
long long DatevSetUmdef(const std::string& cKonto);
// QXFUMDEF made in the company folder when it is missing, its index built
// when that is missing.
void umdefPruefen();
// Adds a record for every general-ledger account QXFUMDEF lacks, then the
// search list "FI DATEV UMD"; 0.
int DatevUmdef();
// The entry mask "FI DATEV UMDEF" on the list's record, then the list one
// row down; 1.
int DatevDefUmdef();

}  // namespace qx::fibu::datev
