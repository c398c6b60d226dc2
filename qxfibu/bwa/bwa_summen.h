// The business evaluations' period totals (QXBWASUM of each period folder),
// the column totals of a computation (BWASUM of the temp folder) and the
// account-balance cells read from the periods' QXKTOSUM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/dbf_format.h"

namespace qx::fibu::bwa {

// The width of cost centres in the totals tables: LaengeKST(), at least 10.
int kstBreite();
// A cost centre filled with blanks (and cut) to that width.
std::string kstFeld(const std::string& kst);
// The structure of a period's totals, its cost centre as wide as kstBreite().
table::Structure summenStruktur();

// A registered period (INFO "P0") and its folder.
struct Periode {
  std::string periode, dir;
  std::uint32_t rec = 0;  // its record in INFO
};
// The registered periods from von to bis (YYYYMM each, both included).
std::vector<Periode> perioden(const std::string& von, const std::string& bis);

// One journal line's amount for a side ('S' or 'H'): the gross amount, net
// of the tax on the side that receives the net amount.
struct Buchung {
  double betrag = 0;
  std::string stSchl, stSh;
  double stBetrag = 0;
};
double seitenBetrag(const Buchung& b, char seite);

// 1 when the current period of INFO has current totals, 0 after a rebuild
// (immer: rebuild in any case).
int z28_PeriodenEinzel(bool immer);
// Adds one side of the current line of BUCH to the totals open as BWASUM.
int z28_add(const std::string& konto, const std::string& seite, const std::string& kst, const std::string& art);
// The column totals of the period-range columns, open as BWASUM; 1 when the
// table cannot be made.
int z28_PeriodenGesamt();
// The value of an account-balance assignment (kind 7 or 8) by its side code:
// nothing for the codes that add nothing.
std::optional<double> saldoWert(char art, const std::string& code, double e, double s, double h);
// The current line's cell of the assignment kind cArt under the column key
// cSpalte, over the current column's periods.
double z28_SUSA(int modus);
// The display text of a side code.
std::string Z28_WSUSA(const std::string& code);

}  // namespace qx::fibu::bwa
