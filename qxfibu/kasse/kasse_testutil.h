// What the booking add-ons' tests share: two invoices of 10000 added to the
// demo, the state a write-off of one of them leaves, and a result line read
// as the file it names.
#pragma once

#include <cstddef>
#include <string>

namespace qx::fibu::test {

// A result line of a text as it stands in the file: the prompt shows the
// line's CR LF as "<CR>".
inline std::string alsDatei(std::string r) {
  if (const std::size_t p = r.find("<CR>"); p != std::string::npos) r.replace(p, 4, "\r\n");
  return r.size() >= 2 ? r.substr(1, r.size() - 2) : r;
}

// Two open invoices of debtor 10000 to divide (the second split over two
// tax keys), put in as the clerk's entry would leave them.
inline const char* kRatenRechnungen =
    "cp_sbnr := '001', cp_datum := '15.03.2024', RECH->(DBSETORDER(1)), SPLIT->(DBSETORDER(1)), "
    "AEVAL({{'AR-2024-020', '20240305', 238.00, 38.00, '3'}, {'AR-2024-021', '20240310', 345.00, 45.00, '  '}}, "
    "{|a| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->KONTONR := '10000', RECH->NUMMER := a[1], "
    "RECH->DATUM := a[2], RECH->BETRAG := a[3], RECH->ST_BETRAG := a[4], RECH->ST_SCHL := a[5], "
    "RECH->SUCHKODE := 'MUELLER', RECH->ZKODE := 'Z10', RECH->GKONTONR := '8400', RECH->PERIODE := '202403', "
    "RECH->SACHBE := '001', DefZkode(), RECH->(DBUNLOCK())}), "
    "AEVAL({{'3', 238.00}, {'2', 107.00}}, {|a| SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := 'R', "
    "SPLIT->NUMMER := 'AR-2024-021', SPLIT->ST_SCHL := a[1], SPLIT->BETRAG := a[2], SPLIT->(DBUNLOCK())}), 1";

// After the next opening of 2024/03, what a write-off of AR-2024-021 (of
// kRatenRechnungen) leaves: the history lines "TOOL OP", the open item, its
// archived copy, the split lines left open and archived, the
// change-journal lines.
inline const char* kAbschreibStand =
    "OPENPERIODE(2024, 3), buchAddNachholen(), CLOSEPERIODE(), cS := '', "
    "BZAHL->(DBEVAL({|| cS := cS + 'Z ' + TRIM(NUMMER) + ' ' + LTRIM(STR(SONSTIGES, 12, 2)) + ' ' + PERIODE + ' ' + DATUM + "
    "';'}, {|| !DELETED() .AND. TRIM(BEL_NR) == 'TOOL OP'})), "
    "RECH->(DBEVAL({|| cS := cS + 'R ' + LTRIM(STR(BIS_SONS, 12, 2)) + ';'}, {|| !DELETED() .AND. TRIM(NUMMER) == "
    "'AR-2024-021'})), "
    "ALTR->(DBEVAL({|| cS := cS + 'A ' + LTRIM(STR(BIS_SONS, 12, 2)) + ' ' + LTRIM(STR(BIS_ZAHL, 12, 2)) + ' ' + "
    "AUSBUCHDAT + ';'}, {|| !DELETED() .AND. TRIM(NUMMER) == 'AR-2024-021'})), "
    "nS := 0, SPLIT->(DBEVAL({|| nS++}, {|| !DELETED() .AND. TRIM(NUMMER) == 'AR-2024-021'})), "
    "nA := 0, ALTS->(DBEVAL({|| nA++}, {|| !DELETED() .AND. TRIM(NUMMER) == 'AR-2024-021'})), "
    "nK := 0, IF(SELECT('KENN') > 0, KENN->(DBEVAL({|| nK++}, {|| !DELETED()})), nil), "
    "cS + 'S' + LTRIM(STR(nS)) + ' A' + LTRIM(STR(nA)) + ' K' + LTRIM(STR(nK))";

// The write-off lines (" AUSB ") of the editor's log text.
inline std::size_t abschreibZeilen(const std::string& log) {
  std::size_t n = 0;
  for (std::size_t i = log.find(" AUSB "); i != std::string::npos; i = log.find(" AUSB ", i + 1)) ++n;
  return n;
}

}  // namespace qx::fibu::test
