// Test helpers of the payment run's posting, shared by its folder and its
// server tests.
#pragma once

#include <string>

namespace qx::fibu::test {

// An open item of a creditor in 2024/03 and its line in the payment run's
// work table SZAHL (bank 1200, transit 1360), as a qxeval expression.
inline std::string zahllaufPosten(const char* nr, const char* fart, const char* konto, double betrag, double zahlung,
                                  const char* lfdnr) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->PERIODE := '202403', RECH->RSACHBE := '001', RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), "
         "SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := '" + konto + "', SZAHL->RECH_NR := '" + nr +
         "', SZAHL->RECHART := 'K', SZAHL->BANK_KTO := '1200', SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := " +
         std::to_string(zahlung) + ", SZAHL->LFDNR := '" + lfdnr + "', SZAHL->(DBUNLOCK()), .T.";
}

}  // namespace qx::fibu::test
