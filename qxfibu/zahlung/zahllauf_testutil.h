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

// A May invoice of creditor 70000 due on 10.06.2024, ER-2024-0510 for
// 1,190.00 (the demo has none in May), as a qxeval expression.
inline const char* kMaiRechnung70000 =
    "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'ER-2024-0510', "
    "RECH->KONTONR := '70000', RECH->DATUM := '20240510', RECH->PERIODE := '202405', "
    "RECH->BETRAG := 1190, RECH->FRIST := '20240610', RECH->(DBUNLOCK()), RECH->(RECNO())";

}  // namespace qx::fibu::test
