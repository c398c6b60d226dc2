// Shared pieces of the period functions (beside the field readers of
// qxfibu/common/feldwert.h): the code table, the record lock around one
// change, and the stored questions and masks called by name.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::perioden {

using lang::Value;

// The code table INFO selected, or the runtime error of an alias not open.
table::WorkArea& info(std::string_view operation);
// The stored question or message box (QXMENU) and its trimmed button value;
// "" when the menu runner is not there.
std::string frage(const std::string& maske);
// Sets the first character of TEXT3 and keeps the rest (a blank TEXT3 gets
// the character alone).
std::string text3Mit(std::string_view text3, char erstes);

// The current record of the area locked for one change; the lock is given
// up when the guard ends.  ok() is false when the lock was refused.
class SatzSperre {
 public:
  explicit SatzSperre(table::WorkArea& a);
  ~SatzSperre();
  SatzSperre(const SatzSperre&) = delete;
  SatzSperre& operator=(const SatzSperre&) = delete;
  bool ok() const { return ok_; }

 private:
  table::WorkArea& a_;
  std::uint32_t recno_ = 0;
  bool ok_ = false;
};

// Is the period of the P0 record INFO stands on committed: a commitment
// note in TEXT2, or its committed copy QXBUCH_TRA.DBF in its folder?  No
// run changes, blanks or adds a line of a committed period's journal.
bool festgeschrieben(table::WorkArea& info);
// The same for a period YYYYMM (false when it is not registered); INFO
// stays where it stands.
bool festgeschrieben(const std::string& periode);
// The line a run logs when it leaves a committed period's lines alone.
std::string festMeldung(const std::string& periode);

// Is the period YYYYMM in the register (INFO, the area given)?  Leaves the
// area in order 1 on the record found or at its end.
bool periodeRegistriert(table::WorkArea& a, const std::string& periode);
// The period after YYYYMM (a thirteenth is followed by January).
std::string periodeNach(std::string periode);
// Why the last silent creation (VerwPER_NEU(1)) made no period; "" when it
// made it or named no reason.
const std::string& neuAbgelehntWeil();

// A text field of a record buffer as stored, for passes that read the
// bytes of each record (WorkArea::recordBytes) instead of a value per
// field; a table without the field, or with one of another type, reads "".
struct Textfeld {
  int offset = -1, len = 0;
  std::string_view von(const char* rec) const {
    return offset < 0 ? std::string_view() : std::string_view(rec + offset, static_cast<std::size_t>(len));
  }
};
inline Textfeld textfeld(const table::WorkArea& a, std::string_view name) {
  const int pos = a.fieldPos(name);
  if (pos < 1 || a.fields()[static_cast<std::size_t>(pos - 1)].type != 'C') return {};
  const auto& f = a.fields()[static_cast<std::size_t>(pos - 1)];
  return {f.offset, f.len};
}
// Blank: nothing but spaces.
inline bool leerText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace qx::fibu::perioden

namespace qx::fibu::perioden {

// A money field written rounded to the cent, and a text field written as
// it is, both only when the table has the field (unlike fibu::geldFallsDa
// and fibu::text, they neither turn -0 into 0 nor cut the text to the
// field's width first).
void geld(table::WorkArea& a, std::string_view name, double betrag);
void text(table::WorkArea& a, std::string_view name, std::string_view wert);
// The company data folder: the run's cQXLW, else cQXLaufwerk + cQXVerzeichniss.
std::string firmenVerzeichnis();
// A structure as the array {{name, type, len, dec}, ...}.
Value strukturArray(const table::Structure& s);
// The structure of a period table as the company's table catalogue defines
// it (aINIQxDateien, FELD-CHECK of the logical name; the catalogue is made
// from the table's definition in code), else that definition; nil when
// the name has neither.
Value katalogStruktur(const std::string& katalog);
// Creates a period table under its exact name in the folder (the catalogue
// name + ".DBF") from the structure (an array or the alias of an open
// table), closes it and builds its catalogue indexes (through the caller's
// cDirPeriode).  False when the name is held by someone or another name was
// used; a held table is never deleted.
bool periodenTabelle(const std::string& dir, const std::string& katalog, const std::string& alias,
                     const Value& struktur);

// The chart's accounts a run looks up (KTO, along order 1: the account
// number), each read once for the object's life: on the database server
// the whole chart in one walk along that order at the first question (a
// seek of each new account was a round trip of its own), in a folder each
// account sought when it is first asked for.  Either way an account is the
// first record of its number along the order, as a seek of it finds it.
// KTO's order and record are put back after each read.
class Kontenplan {
 public:
  struct Konto {
    bool da = false;  // the chart has the account
    std::string fwKode, euSoll, euHaben, steuerArt, svortrag;
    double euSatz = 0;
  };
  // `operation` names the caller in the error of a KTO not open.
  explicit Kontenplan(const char* operation) : operation_(operation) {}
  // The account of the number as the chart's field holds it (7 wide: the
  // caller pads); a reference that stays valid for the object's life.
  const Konto& konto(std::string_view nr);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  const char* operation_;
  bool ganz_ = false;  // every account of the chart read: one not among them is not there
  std::unordered_map<std::string, Konto, TextHash, std::equal_to<>> konten_;
  Konto fehlt_;
};

// The closing run's rebuild of the period's totals from its journal BUCH
// (held exclusively, read in record order): lines of the period marked for
// removal (and, with the revaluation on, revaluation lines of a currency
// whose removal period has come) are blanked, every other line is posted
// as VerwPer_BUCH posts it, but summed per account in memory; the
// cross-reference lines are appended to the open KTO_X, and every totals
// row of QXKTOSUM in `dir` (opened alone, KTOSUM closed after) is written
// once.  False when the totals could not be opened alone.
// In a committed period (`fest`) no line is blanked: a line marked for
// removal stays as it is and is not posted, revaluation lines stay and are
// posted; `unveraendert` counts the lines that were left so.  `frei`
// receives the numbers of the revaluation lines blanked, in record order,
// for the new revaluation lines to take (VerwPer_Kurs).  With `pruefung`
// every line of the journal is handed to the booking check as the pass
// leaves it.  The chart's accounts come from `kontenplan` (the run's, read
// once for all its periods), else from one of the pass's own.
class BuchungsPruefung;
bool summenAusJournal(table::WorkArea& buch, table::WorkArea& info, const std::string& dir,
                      const std::string& periode, bool bewertung, bool fest, int& unveraendert,
                      std::vector<std::uint32_t>& frei, BuchungsPruefung* pruefung = nullptr,
                      Kontenplan* kontenplan = nullptr);

// The booking check of one period's journal (VerwPER_pruef), fed one line
// at a time so that the closing run can check each line in its own pass as
// it leaves it.  The line pass's rules are judged at once; the lines with a
// split number are kept for the split pass, which walks them in the order
// of FIL_NR+SPLITNR, by sorting their bytes as the index of that key
// orders them (in a folder and on the database server alike, whose orders
// compare the key bytes too; a journal whose fields are not text fields
// through a temporary index of that key).
// schreiben() blanks the period's old entries of QXBPRUEF and writes the
// findings: those of the lines in record order, then the split bookings'.
class BuchungsPruefung {
 public:
  // The journal's field layout; the chart's accounts from `kontenplan`
  // (a run's, kept for all its periods) or from one of its own.
  explicit BuchungsPruefung(const table::WorkArea& buch, Kontenplan* kontenplan = nullptr);
  // The line the area stands on, as it stands now; a line handed over
  // again replaces what was found of it.
  void zeile(table::WorkArea& buch);
  // The findings into QXBPRUEF, the journal open as BUCH; their number.
  int schreiben(table::WorkArea& buch);

 private:
  struct Befund {
    std::uint32_t satz;
    std::string text;
  };
  struct SplitZeile {
    std::string schluessel, nr, soll, haben, art, stSh;
    double betrag;
    std::uint32_t satz;
  };
  bool kontoDa(std::string_view konto) { return kontenplan_.konto(konto).da; }
  void splitPass(table::WorkArea& buch, const std::vector<const SplitZeile*>& folge, int& anzahl);

  Textfeld fSoll_, fHaben_, fStSchl_, fSplitNr_, fFilNr_;
  int pSoll_, pHaben_, pSplitNr_, pBetrag_, pStBetrag_;
  bool mitFiliale_;
  bool nachBytes_;  // the split order from the keys' bytes, not the index (text fields)
  Kontenplan eigener_{"VERWPER_PRUEF"};
  Kontenplan& kontenplan_;  // eigener_ or the caller's
  std::vector<Befund> befunde_;
  std::vector<SplitZeile> split_;
  std::set<std::string> grenzen_;  // the keys of lines without a split number
  std::string schluessel_;         // (the key of the line at hand, made in place)
  std::string letzteGrenze_;       // (the last key put into grenzen_)
  std::uint32_t letzter_ = 0;      // the highest line handed over
  bool wieder_ = false;            // a line was handed over again
};

// The check run of the period cPeriode (the journal of cDirOriPeriode)
// with the lines already handed over to `gemacht` (by the closing run's
// pass); VerwPER_pruef() reads them itself.
int VerwPER_pruef(BuchungsPruefung& gemacht);

}  // namespace qx::fibu::perioden

namespace qx::fibu::perioden {

// Where the company keeps its period tables: the checks of
// qxfibu/common/ablage.h, and the alone-opens built on them.
using fibu::amServer;
using fibu::periodenEngine;
using fibu::vorhanden;
// May the table be opened alone just now (in a folder: the file; on the
// server: nobody else uses the table)?  A missing table is not free.
bool frei(const std::string& datei);
// The table opened alone under the alias, without indexes, through the
// company's engine (the area before stays current); nullptr when it is
// missing or someone else uses it.
table::WorkArea* alleinOeffnen(const std::string& datei, const char* alias);
// Every record of the area, a table on the database server inside a unit,
// named to the engine as about to be gone to by number: they come in one
// statement (a range), and going to each costs no trip.  Their count;
// 0 in a folder or outside a unit, where nothing is named.
std::uint32_t alleVorlesen(table::WorkArea& a);
// The area's writes ended before the run closes it: in a folder (and
// outside a unit) committed as DBCOMMIT does; on the database server inside
// a unit only its pending write is handed on, as the unit's commit makes
// them all, without reading its record back as the area's commit would
// (a round trip, which for a table made in the unit waits for its indexes).
void schreibenBeenden(table::WorkArea& a);
// Does the area, a table on the database server, keep the order of the
// index file `datei` under the key `schluessel` already?  Every write keeps
// the server's orders up to date, so such an order needs no building
// again; false in a folder (the index file is built from the records).
bool ordnungGehalten(const table::WorkArea& a, std::string_view datei, std::string_view schluessel);
// The index run of the catalogue entry's table (through the caller's
// cDirPeriode), left out on the database server when the table keeps every
// order of the entry's index files already.
void katalogIndex(const char* katalog);

}  // namespace qx::fibu::perioden
