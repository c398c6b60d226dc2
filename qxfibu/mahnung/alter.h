// The receivables ageing list: definitions, columns, computation and sums
// (alter.cpp), its spreadsheet output (alter_excel.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// A column of the current definition as LFSPALTE holds it.
struct AlterSpalte {
  std::string spalte, text;
  double vtage = 0, btage = 0;
  std::string vDatum, bDatum;
  int vspalte = 0, bspalte = 0;  // the sum range, both above 0 for a sum column
  bool erledigte = false;        // op_jn "N": the settled items with their full amount
  bool belegdatum = false;       // frist_jn "N": aged by the document date
  int feld = 0;                  // its field in ZWIWERTE, once looked up
};

// The columns of the definition LFSYS stands on, in LFSPALTE's index order.
std::vector<AlterSpalte> alterSpalten();
// The column numbers whose sums cannot be worked out because their ranges
// name each other in a circle (or themselves); empty when there are none.
std::vector<std::string> alterKreis(const std::vector<AlterSpalte>& spalten);
// Adds the item rech to the row zw stands on, per column whose window it
// falls into (heute: the day number of today).
void alterVerteilen(const std::vector<AlterSpalte>& spalten, table::WorkArea& rech, table::WorkArea& zw,
                    double nOffen, double nBetrag, bool lOffen, std::int32_t heute);

int QxListeFor();
int ListeFor(long long nForWahl);
int QxListeForDruck();
void ListeFor_Spalten();
void ListeFor_Ermitteln(long long nFirma, const std::string& cFirma, const std::string& cDir, bool lOffen);
void ListeFor_Werte(double nOffen, double nBetrag, bool lOffen);
// The sum columns over every row; false (and nothing added) when sums
// name each other in a circle.
bool ListeFor_Summen();
void ListeFor_excel();

}  // namespace qx::fibu::listen
