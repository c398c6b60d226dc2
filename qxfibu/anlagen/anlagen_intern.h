// What the register's sources share beyond the register's public functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// What a pass of the reorganisation knows of a year table's schedules,
// read in one walk along its order 1 (SNR+JAHR+POS) as the pass begins,
// under the table's unit: each asset's records in key order and the blank
// records.  While it stands, a rebuild of a schedule in that table
// ("LOESCH_JJ NEU") takes the asset's records from it instead of seeking
// them, and afaSatzNeu takes its blank records from it (those the pass
// blanks among them; appending once they are used up), so that a pass
// costs no seek an asset.  A second asset of the same number is sought as
// without it (the first one's rebuild may have moved its records).  On the database server
// the records of the assets coming next are named ahead (vorlesen), so
// going to them costs no round trip either.
class Bestand {
 public:
  explicit Bestand(table::WorkArea& jj);
  ~Bestand();
  Bestand(const Bestand&) = delete;
  Bestand& operator=(const Bestand&) = delete;

  // The records of these assets' schedules are about to be gone to: read
  // ahead on the server (a hint; nothing on the folder).
  void vorlesen(const std::vector<std::string>& snrs);
  // Did a change since the last call move the table's rows in its orders
  // (a record appended or given another key), so that what the server
  // kept of the table was dropped?
  bool bewegt();

  struct Satz {
    std::uint32_t nr = 0;
    bool gesamt = false;  // POS "X...": a total record
    bool gesa = false;    // JAHR "GESA...": found by the seek of SNR + "GESA"
  };
  // The thread's knowledge of area a's table (nullptr: none).
  static Bestand* von(const table::WorkArea& a);
  // The schedule of the asset as the seeks would find it (its records in
  // key order; none for a number of no record), given once: a second call
  // for the same number is nullptr, the caller seeks.
  const std::vector<Satz>* plan(const std::string& snr);
  // The next blank record to try (the lowest-numbered: blank records have
  // one key, and equal keys stand in record order), each once (under the
  // unit's file lock no other clerk takes or fills one); 0 when none is
  // left.
  std::uint32_t naechsterFreier();
  // Record nr of the table was blanked in the pass; one appended or given
  // another key.
  void geleert(std::uint32_t nr) {
    frei_.insert(nr);
    bewegt_ = true;
  }
  void verschoben() { bewegt_ = true; }

 private:
  table::WorkArea& jj_;
  std::unordered_map<std::string, std::vector<Satz>> plaene_;
  std::unordered_set<std::string> genommen_;  // the numbers whose schedule plan() gave
  std::set<std::uint32_t> frei_;
  bool bewegt_ = false;
  Bestand* vorher_ = nullptr;
};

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
