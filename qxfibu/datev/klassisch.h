// The classic DATEV export (menu Z/8): its work tables (tabellen_datev.cpp)
// with the window, the determination into QXFDATEN, the period end of the
// header record and the account re-mapping table QXFUMDEF.
#pragma once

#include <string>

namespace qx::fibu::datev {

// The export window (menu Z/8): the five work tables held exclusively, the
// push-button menu "FI DATEV" until "E".
void QxZusatzpaketeDatev();
// The determination (button 2): after the confirmation "J" only, the marks
// of a determination that was never written given back (asked first),
// QXFDATEN emptied, DATEV and PNDRUCK reset, the period determined.
void DatevDaten();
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
