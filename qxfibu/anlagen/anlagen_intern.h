// What the register's sources share beyond the register's public functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::table {
class WorkArea;
}

namespace qx::fibu::anlagen {

// The depreciation type "AF" + code of the code table INFO, as the
// schedule reads it; blank values and residual value 0 when there is none.
struct AfaTyp {
  bool gefunden = false;
  std::string methode = " ";  // first character of KEY2: "D" declining
  std::string rundung;        // TEXT: "J..." whole currency units
  std::string berArt = " ";   // first character of TEXT4: calculation kind
  double restwert = 0;        // TEXT5
};
AfaTyp afaTyp(std::string_view code);

// The digits of s[von, von + n) as a number (other characters skipped):
// the year, month and day of a date text, the number of an SNR.
int ziffern(std::string_view s, std::size_t von, std::size_t n);

// A record for new values in a table that hangs on the asset number (the
// year tables, the movements, the cost-centre shares): a blanked record of
// the table locked and taken again, else a new one appended, so that
// rebuilt schedules and removed movements do not make the table grow.
// Blank records have a blank SNR and so lead the table's order 1; one is
// taken only when it is still blank once locked (another clerk may have
// filled it meanwhile).  REQUIRES: the area current, its order 1 beginning
// with SNR.  The area keeps its order and stands on the record, locked,
// with its other locks released (as after satzadd).
void afaSatzNeu(table::WorkArea& a);

// Removes every movement record of an asset (QXAFATZUGANG).
void loeschTeilzugaenge(const std::string& snr);
// Does the year table of the valuation hold the asset's total record?
bool hatGesamt(std::string_view bewertung, const std::string& snr);

// The schedules of the asset's movements computed afresh from the year
// table in force (after a disposal was cancelled).
void bewegungenNeu();

// The disposal of the dialog's privates (cAbgang, nABMonat, cBerArt,
// nABAfa, cABMan, nABManAfa, nABBetrag) written to the asset at record
// rec, which the caller holds locked: the year table in force cut at the
// year of disposal, the movements with it, both schedules protected.
void abgangSchreiben(std::uint32_t rec);

// The valuation in force (cBilanzArt; "H" when there is none).
std::string bewertungInKraft();

// Is the account a general-ledger account ("S") of the chart (KTO)?  Its
// cost-centre switch KST_JN into kstJn.  KTO keeps its place.
bool afaSachkonto(const std::string& konto, std::string* kstJn);
// Does the text YYYYMMDD form a calendar date?
bool kalenderDatum(std::string_view d);

}  // namespace qx::fibu::anlagen
