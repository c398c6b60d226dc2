// Comparison hooks that definitions name for tables of the merchandise
// program whose comparison covers part of their records: the sales
// statistics of this and the next year, customers with a purchase since
// the last export, customers of the selected sales representatives.
#pragma once

#include <string>

namespace qx::filial {

// In place of the comparison of QXXSTAT.DBF (alias XSTAT): the records of
// the working year and the next, of kinds A/a and K/k (K/k only for
// customers of the selection), compared with the copy VerDatei; new ones
// marked "?", changed ones "A".  Returns 0.
int Vergl_STAT();
// The customer filter of the customer-wise comparison: 0 when the
// customer (VERKUNDE) bought on or after the counterpart's last export
// (two days ago without one), else 1.
int Vergl_PruefGkauf();
// 0 when the customer number belongs to the selected sales
// representatives (cVNRSelektion) or no selection applies, else 1; may
// move KUNDE to the customer's record.
int Fil_VNRCheck(const std::string& knr);

}  // namespace qx::filial
