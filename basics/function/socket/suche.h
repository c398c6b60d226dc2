// A search over tables open in the calling thread into a small result
// table in the socket object's cargo folder (the temp folder without one),
// from where a client fetches it: QxUniSuche.
//
// The argument: a list of entries, or one entry, each
//   {alias, index order, search value, condition text, result text[, progress name]}
// An entry takes the records from the seek of the value on, while the order's
// key begins with it, whose condition gives true; each record stands once in
// the result ZWSOC<clerk> (SNR N7, SUCHE C60, index "str(snr,7)"), with the
// result text of the entry that found it first; at most 10000 hits in all.
// The condition and result texts are the caller's definition data and are
// evaluated here (the function is not in the socket server's interface: a
// peer may call it only where [SOCKET] FUNCT-ERLAUBT names it).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::socket {

inline constexpr long long kUniSucheMax = 10000;

// The result table's name (no folder, no extension); the table is closed.
std::string QxUniSuche(const lang::Value& suche);

}  // namespace qx::socket
