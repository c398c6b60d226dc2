// Shared pieces of the period functions: the code table's fields as texts,
// the record lock around one change, and the stored questions and masks
// called by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::perioden {

using lang::Value;

// The field as text, "" when the table has no such field or it is no text.
std::string feld(table::WorkArea& a, std::string_view name);
// The code table INFO selected, or the runtime error of an alias not open.
table::WorkArea& info(std::string_view operation);
// The stored question or message box (QXMENU) and its trimmed button value;
// "" when the menu runner is not there.
std::string frage(const std::string& maske);
// n_lkey as a number (0 when unset).
int lkey();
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

}  // namespace qx::fibu::perioden

namespace qx::fibu::perioden {

// A number field (0 when missing or no number) and a money field written
// rounded to the cent.
double zahl(table::WorkArea& a, std::string_view name);
void geld(table::WorkArea& a, std::string_view name, double betrag);
// A text field written when the table has it.
void text(table::WorkArea& a, std::string_view name, std::string_view wert);
// A variable's text ("" when missing or no text).
std::string variablenText(std::string_view name);
// The company data folder: the run's cQXLW, else cQXLaufwerk + cQXVerzeichniss.
std::string firmenVerzeichnis();
// A structure as the array {{name, type, len, dec}, ...}.
Value strukturArray(const table::Structure& s);
// Creates a period table under its exact name in the folder (the catalogue
// name + ".DBF") from the structure (an array or the alias of an open
// table), closes it and builds its catalogue indexes (through the caller's
// cDirPeriode).  False when the name is held by someone or another name was
// used; a held table is never deleted.
bool periodenTabelle(const std::string& dir, const std::string& katalog, const std::string& alias,
                     const Value& struktur);

}  // namespace qx::fibu::perioden
