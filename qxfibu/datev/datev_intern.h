// What the sources of the DATEV export share: the run's progress window
// (the private oProgress, when it holds a progress object) and VAL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx {
class QxProgress;
}

namespace qx::fibu::datev {

// The run's progress window, oProgress when it holds a progress object
// (looked up once, not at every step of a long phase).
class Fortschritt {
 public:
  Fortschritt();
  // A new phase: its maximum and text.
  void phase(double max, std::string_view text);
  // One more step of the phase (nAnz2 + 1).
  void weiter();

 private:
  std::shared_ptr<QxProgress> fenster_;
};
// The runtime's VAL of a text (a number with the decimals the text has).
lang::Value val(const std::string& s);
double zahlVon(const lang::Value& v);
// The last day of the month (the day before the next month's first); 0
// for a month outside 1 to 12 or a year the calendar does not hold.
int monatsEnde(int jahr, int monat);

// QXSEEK of the key in the area's order, within a run through the run's
// notes (LaufFunde below): the area stands on the record the seek reaches.
void suchen(const char* alias, int order, const std::string& key);

// While a run fills its intermediate tables: the record each lookup of the
// field lines found, by area, order and key.  The same key again puts its
// area on that record by number, where the seek would lead it, without
// searching the index; the master data the lookups read (accounts, tax
// keys, addresses) is not changed by the run.  One lives for a run; the
// lookups seek as usual outside one.
class LaufFunde {
 public:
  LaufFunde();
  ~LaufFunde();
  LaufFunde(const LaufFunde&) = delete;
  LaufFunde& operator=(const LaufFunde&) = delete;

  struct Fund {
    std::string tabelle;  // the area's table when it was sought
    std::uint32_t satz = 0;
    bool eof = false;
    // Fields of the record read so far, as stored.
    std::vector<std::pair<std::string, std::string>> felder;
  };
  // The run's record of area `area` for the key, or nullptr before its
  // first lookup; merken keeps the record a seek reached (nullptr for an
  // area or order number too high to be kept).
  Fund* fund(int area, int order, const std::string& key);
  Fund* merken(int area, int order, const std::string& key, Fund f);
  static LaufFunde* aktuell();
  // The run's moves of an area it looks up in are one pass: the run looks
  // once for other programs' changes of the master data, not at every move.
  void durchgang(table::WorkArea& a);

  // On the database server, inside the run's unit: the keys of an area's
  // order with their records, so that a lookup finds its record without a
  // seek of its own (a round trip a key); the records themselves are named
  // ahead in one read and kept by the unit, so going to one costs no trip.
  // An order of character fields joined by "+" has its keys computed from
  // those kept records and sorted (each record read once); another order
  // is walked for its keys first.  nullptr where it does not serve: a table
  // file, outside a unit, a table larger than the unit keeps, an order
  // whose keys are not texts of one length in ascending order.
  struct Verzeichnis {
    std::vector<std::pair<std::string, std::uint32_t>> schluessel;  // in the order's sequence
    std::size_t laenge = 0;                                         // the key's length
  };
  const Verzeichnis* verzeichnis(table::WorkArea& a, int order);
  static constexpr std::uint32_t kVerzeichnisSaetze = 4000;

  // The field lines of the run, compiled once: the definition array they
  // were compiled from and its expressions.
  const void* felderVon = nullptr;
  std::vector<lang::ExprRef> ausdruecke;
  // Per field line: its value when the line is a number or a text written
  // out ("0", "EUR"), the same for every record (nil otherwise).
  std::vector<lang::Value> festwerte;
  // The intermediate table records are built for (its token) and its
  // record as every record begins: blank, the fixed values in place.
  std::uint64_t musterVon = 0;
  std::string muster;
  std::vector<char> imMuster;  // per field: its fixed value is in the record
  std::string satz;            // the record being built

 private:
  static std::string schluessel(int area, int order, const std::string& key);
  std::unordered_map<std::string, Fund> funde_;
  // The last few found, looked at first (a line asks for the same account
  // and tax key several times).
  struct Zuletzt {
    int area = -1, order = -1;
    std::string key;
    Fund* fund = nullptr;
  };
  Zuletzt zuletzt_[4];
  std::size_t naechster_ = 0;
  std::unordered_map<std::string, std::optional<Verzeichnis>> verzeichnisse_;  // by area token and order
  std::vector<std::uint64_t> durchgangVon_;  // the areas' tokens
  std::vector<std::unique_ptr<table::WorkArea::PassScope>> durchgaenge_;
  LaufFunde* vorher_;
};

// The records a run appended, as bytes, to its intermediate tables on the
// database server, kept so that the CSV writer of the same program takes
// them instead of reading the table back: only a table made anew in the
// run's unit, every record of it built here, its writer (the server's
// transaction) noted once it is filled, and given out after the unit
// committed, when the server confirms that the table holds exactly those
// rows, each written by that transaction (so none changed, removed or
// added since: see server::SeekHints::rowsAllBy), and its fields are the
// same.  At most kGrenze bytes are kept in all: a table that would take
// more is not kept.  Outside a unit, on a table file, for a record not
// built as bytes, nothing is kept.
namespace gemerkt {
constexpr std::size_t kGrenze = std::size_t{64} << 20;
// The table under the area was made anew in the run's unit.
void anfangen(table::WorkArea& t);
// Record number nr, appended to it as these bytes (a record's length).
void satz(table::WorkArea& t, std::uint32_t nr, const char* bytes);
// A record appended otherwise: nothing of the table is kept.
void verwerfen(table::WorkArea& t);
// The table filled (its rows sent): its writer noted.
void gefuellt(table::WorkArea& t);
// The run's unit committed (true) or not: the tables filled in it are
// given out, or dropped.
void einheitEnde(bool committed);
// The kept records of the table under the area (opened by the CSV writer),
// each `laenge` bytes, in record order: nothing when none are kept or the
// server does not confirm them.  Given out once.
std::optional<std::string> nehmen(table::WorkArea& t, std::size_t& laenge);
}  // namespace gemerkt

}  // namespace qx::fibu::datev
