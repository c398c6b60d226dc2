// What the booking import and the account master-data import share: the
// run's progress window, the settings file written beside and moved over
// the old one, the UTF-8 source copied into code page 850, and the loading
// of a work table from the source table by the column names of a field
// definition and the column pairs of the import settings.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::imp {

// Declares the public n_lkey (the forms' last key) when there is none yet.
void letzteTaste();

// The progress window of a run ("Schnittstelle Excel", the run's own
// text, "2015.1"), closed on every way out.
class Fortschritt {
 public:
  explicit Fortschritt(const std::string& text);
  ~Fortschritt();
  Fortschritt(const Fortschritt&) = delete;
  Fortschritt& operator=(const Fortschritt&) = delete;
  void phase(double max, const std::string& text);
  void schritt();
  void ende();

 private:
  lang::Value p_;
};

// QXVERARBEITUNG.DBI written beside the old file and moved over it.
void einstellungenSchreiben(const lang::Value& ini);
// The settings array of the run (the private aINI, else the file read).
lang::Value einstellungen();

// A UTF-8 text file (it begins with the byte-order mark) copied into the
// temp folder (name given) in code page 850 without the mark; the name to
// convert (the file itself when it is no UTF-8 file and nothing is marked).
// With ueberlangMarkieren every ";"-separated value longer than kFeldMax
// (no column of the source table takes it) is replaced in the copy by a
// mark naming its line and length, which zeileLaden refuses the row for.
std::string textQuelle(const std::string& datei, const std::string& kopie, bool ueberlangMarkieren = false);
// The longest text a column of the source table holds.
constexpr std::size_t kFeldMax = 254;

// One source column loaded into a work-table field: column, field number,
// the field's type.
struct Zuordnung {
  int spalte, feld;
  char typ;
};
// The columns of the source table that have a work-table field: each
// column's name is its KOPF entry of the field definition, else the name of
// the work table's field at its position, trimmed and upper-cased, and the
// first pair of `bez` with exactly that name gives the field.  `schritt`
// counts one step per column.
std::vector<Zuordnung> spaltenZuordnen(table::WorkArea& quelle, table::WorkArea& zwi, const lang::Value& felderIni,
                                       const lang::Value& bez, Fortschritt* f);
// The current source record into the current (new) record of the work
// table: numbers read the German way, every other field as the text; a
// value marked too long leaves its field empty and refuses the row
// (FALSCH "A", FEHLTEXT "Zeile <n>: Feld <name> zu lang (<len> Zeichen)").
void zeileLaden(table::WorkArea& quelle, table::WorkArea& zwi, const std::vector<Zuordnung>& zuordnung);
// A number into a numeric field of the work table's current row (field
// name or number); one too wide for the field leaves 0 and refuses the row
// ("A", "Betrag zu groß für das Feld BETRAG"), which the checks then keep.
// A field the table lacks is skipped.
void zahlSetzen(table::WorkArea& zwi, const std::string& feld, double wert);
void zahlSetzen(table::WorkArea& zwi, int feld, double wert);

}  // namespace qx::fibu::imp
