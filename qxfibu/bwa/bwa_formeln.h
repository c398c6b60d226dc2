// The formula cells of the open evaluation (line and column formulas,
// shares of a reference line), the rounding of its computed values, and
// the store of a value into a value field (N 15.2).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::fibu::bwa {

// A column as the formulas read it.
struct Spalte {
  std::string nr, art;
  bool gesperrt = false;
  std::string vonart, bisart;
  std::optional<std::string> sumspalte;  // only when the table has the field
};
// A formula assignment: its kind, operand number, referenced line (first
// five characters of kst) and sign.
struct Operand {
  std::string art, kontonr, kst, vz;
};

// The value rounded to the cent when it fits a value field, else nothing.
std::optional<double> wertfeldWert(double v);
// The value to store: rounded to the cent, or 0 for one too wide for the
// field, which is named in BWAFEHLER.TXT with its line and column.
double speicherbar(double v, const std::string& snr, const std::string& spalte);
// The column formula of column c over the line's values f (one per column,
// in column order); nothing when the cell stays as it is.
std::optional<double> spaltenFormel(const std::vector<Spalte>& spalten, const std::vector<double>& f, std::size_t c,
                                    bool loeschen);
// The line formula of kind art over its assignments, wert(snr) giving a
// line's value in the column; nothing when the cell stays as it is.
std::optional<double> zeilenFormel(char art, const std::vector<Operand>& zuordnungen,
                                   const std::function<double(const std::string&)>& wert, bool loeschen);

int z28_summen(bool loeschen);
int z28_ZeSum(const std::string& art, const std::string& spaltenKey, bool loeschen);
int z28_SpSum(bool loeschen);
int z28_bezug();
void z28ReplFeld(double wert);
int z28_runden();

}  // namespace qx::fibu::bwa
