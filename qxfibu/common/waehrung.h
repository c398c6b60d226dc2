// Foreign currencies: the rate of a currency on a date is the newest row of
// QXKURS (alias KURS) dated on or before it, its unit the TEXT2 of the
// code-table record "FW" + code (0 or empty: 1), the home currency FW_AKTFW
// of the system record.  Amounts convert once, rounded to the cent after the
// division: home = foreign x rate / unit, foreign = home x unit / rate.
// Codes are compared as the three characters they are stored as, exactly:
// an empty code has no rate.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu {

// The key expression of the rate table's order 1 and the seek key built the
// same way (code padded to 3, then DESCEND of the date), so that within one
// currency the newest date comes first.  A month YYYYMM (six characters)
// gives the part of the key every date of that month begins with, so a
// seek on it finds the month's newest rate.
inline constexpr const char* kKursSchluessel = "FW_KODE+DESCEND(DATUM)";
std::string kursSchluessel(std::string_view code, std::string_view datum);
// A currency code as stored: cut or padded to 3 characters.
std::string waehrungsKode(std::string_view code);

// The conversion context of one call (the dialog adds its own fields).
struct FwrKontext {
  double nAktBetrag = 0;
  double nFwBetrag = 0;
  std::string cFwKode;
  std::string cSicFwDatum;
  double nFwKurs = 0;
  double nFwFaktor = 0;
  double nFwEinheit = 1;
  std::string cFwDatum;
};

// The rate lookup: nFwKurs, nFwFaktor, cFwDatum, nFwEinheit.
// The conversion context of the calling function, read from its variables
// by name (nAktBetrag, nFwBetrag, cFwKode, cSicFwDatum, nFwKurs, nFwFaktor,
// nFwEinheit, cFwDatum); a variable absent or of another type reads as 0 or
// empty, the unit as `einheitOhneWert`.
FwrKontext fwrKontextAusVariablen(double einheitOhneWert);
void FwrErmKurs(FwrKontext& k);
// nAktBetrag from nFwBetrag, nFwBetrag from nAktBetrag.
void FwrErmBetr(FwrKontext& k);
void FwrRetBetr(FwrKontext& k);

double FWR2Akt(double fwBetrag, std::string_view code, std::string_view datum);
double Akt2FWR(double aktBetrag, std::string_view code, std::string_view datum);
double FWRGetKurs(std::string_view code, std::string_view datum);
std::string FWRGetDat(std::string_view code, std::string_view datum);

// The home currency (SYSDAT->FW_AKTFW) as stored.
std::string heimWaehrung();
// A code that is neither empty nor the home currency.
bool istFremd(std::string_view code);

}  // namespace qx::fibu
