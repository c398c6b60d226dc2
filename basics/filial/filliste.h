// The key function of the exchange log list "FIL": the actions a clerk
// takes on a log line (fillog) or on the current counterpart (filsys).
#pragma once

namespace qx::filial {

// The list passes the code of the pressed key; the result tells it how to
// go on: 0 back to the row (redrawn), 1 read the rows again, 3 back to the
// record that was current when the list was opened.
int FIL_FLISTE(int nKey);

}  // namespace qx::filial
