// The values of a line of the open evaluation from the column totals.
#pragma once

#include <optional>
#include <string>

namespace qx::fibu::bwa {

// What a totals row adds to a line by its side rule (buch_sh): credit minus
// debit for "" and "SALDO", "HABEN", "SOLL", debit minus credit for
// "-SALDO"; nothing for any other rule.
std::optional<double> seitenRegel(const std::string& buchSh, double soll, double haben);
// True when a column condition names nothing but the totals row's fields,
// literals, operators and the plain text and number functions.
bool nurZeilenfelder(const std::string& bedingung);
// The path (without extension) of a referenced evaluation's line table: the
// data drive followed by the stored path without its drive; "" unless it
// names a line table QXZ28<nn> below the data drive.
std::string referenzPfad(const std::string& gespeichert);

// Adds the column totals of the key (account + cost-centre part) to the
// value field F<zr> of the lines (target 0) or of the single listing.
int z28_setz(const std::string& schluessel, int target, const std::string& kstJn);
// The current line's values in every column.
int z28_DefWerte();

}  // namespace qx::fibu::bwa
