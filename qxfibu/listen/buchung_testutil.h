// Bookings the list tests post through buchAdd on the demo company: the
// posting variables of a clerk's session (clerk 001, booking kind SA, the
// counter account 1200), one booking of kind SA as a command text, and
// command lists joined.
#pragma once

#include <string>
#include <vector>

namespace qx::fibu::listen::test {

inline constexpr const char* kListenBuchVariablen =
    "cp_sbnr := '001', cBuchArt := 'SA ', cBelNr := '', cBelDat := '', cStSH := ' ', cRechNr := '', cKST := '', "
    "cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', cSperre := ''";

// The voucher `beleg` of date `datum` (YYYYMMDD): `betrag` from `soll` to
// `haben` with the tax key `schl` and its tax `steuer` on side `stSH`, the
// booking text `text`, with `fw` a foreign currency and its amount.
inline std::string listenBuchung(const char* beleg, const char* datum, const char* stSH, const char* soll,
                                 const char* haben, double betrag, const char* schl, double steuer, const char* text,
                                 const char* fw = "", double fwBetrag = 0) {
  return std::string("cBelNr := '") + beleg + "', cBelDat := '" + datum + "', cStSH := '" + stSH +
         "', buchAdd('SA', '" + soll + "', '" + haben + "', " + std::to_string(betrag) + ", '" + schl + "', " +
         std::to_string(steuer) + ", '" + text + "', '" + fw + "', " + std::to_string(fwBetrag) + ")";
}

// The command texts a, then b.
inline std::vector<std::string> mit(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace qx::fibu::listen::test
