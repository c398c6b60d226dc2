// The texts the tests of the other payments share: an SZ order head of the
// demo's bank 1200 in the order window's context, and payments with their
// item lines.
#pragma once

#include <string>

namespace qx::fibu::test {

// A payment of order nummer with its item line (the tables open as
// SEPASONSZ and SEPASPLIT).
inline std::string zahlungMitZeile(const char* nr, const char* soll, const char* betrag,
                                   const char* nummer = "24010001") {
  return std::string("SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '") + nummer + "', SEPASONSZ->SONSZNR := '" + nr +
         "', SEPASONSZ->SOLL := '" + soll + "', SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', "
         "SEPASONSZ->BETRAG := " + betrag + ", SEPASONSZ->IBAN := 'DE02120300000000202051', "
         "SEPASONSZ->BIC := 'BYLADEM1001', SEPASONSZ->INHABER := 'Empf " + nr + "', SEPASONSZ->VZWECK1 := 'Zahlung', "
         "SEPASONSZ->SUCHKODE := 'EMPF" + nr + "', "
         "SEPASONSZ->BEL_NR := 'SZ-" + nr + "', SEPASONSZ->(DBUNLOCK()), "
         "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '" + nummer + "', SEPASPLIT->KONTONR := '" + soll +
         "', SEPASPLIT->BETRAG := " + betrag + ", SEPASPLIT->SONSZNR := '" + nr +
         "', SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK()), ";
}

// The order window's context with the SZ order head 24010001 (transit
// account uml, written file erstdat), the payments given, and the head
// current.
inline std::string auftrag(const std::string& zahlungen, const char* erstdat = "", const char* uml = "1360") {
  return std::string("cp_sbnr := '007', cp_datum := '15.03.2024', cBuchArt := 'SZ', nVerband := 0, nURV := 0, "
                     "cOPArt := 'D', cRechFArt := 'R', "
                     "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT'), "
                     "opendbf('QXSEPA_SZ', 'SEPASONSZ'), "
                     "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010001', SEPAKOPF->ART := 'SZ', "
                     "SEPAKOPF->KONTONR := '1200', SEPAKOPF->UMLKONTO := '") +
         uml + "', SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->ERSTDAT := '" + erstdat +
         "', SEPAKOPF->(DBUNLOCK()), " + zahlungen +
         "SEPASONSZ->(DBCOMMIT()), SEPASPLIT->(DBCOMMIT()), SEPAKOPF->(DBCOMMIT()), closedbf('SEPASONSZ'), "
         "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), SEPAKOPF->NUMMER";
}

// The payments of order 24010001 as "number account amount holder;" in key
// order (the table opened afresh).
inline const char* kSonsZZahlungen =
    "opendbf('QXSEPA_SZ', 'SEPASONSZ'), cZ := '', SEPASONSZ->(DBSETORDER(1), DBSEEK('24010001'), "
    "DBEVAL({|| cZ := cZ + TRIM(SEPASONSZ->SONSZNR) + ' ' + TRIM(SEPASONSZ->SOLL) + ' ' + "
    "LTRIM(STR(SEPASONSZ->BETRAG, 14, 2)) + ' ' + TRIM(SEPASONSZ->INHABER) + ';'}, NIL, "
    "{|| SEPASONSZ->NUMMER = '24010001'})), closedbf('SEPASONSZ'), cZ";

// The item lines of order 24010001 as "number account amount kind;".
inline const char* kSonsZZeilen =
    "cL := '', SEPASPLIT->(DBSETORDER(0), DBEVAL({|| cL := cL + IF(SEPASPLIT->NUMMER = '24010001', "
    "TRIM(SEPASPLIT->SONSZNR) + ' ' + TRIM(SEPASPLIT->KONTONR) + ' ' + LTRIM(STR(SEPASPLIT->BETRAG, 14, 2)) + ' ' + "
    "SEPASPLIT->FART + ';', '')})), cL";

}  // namespace qx::fibu::test
