// The values of a line of the open evaluation from the column totals.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/workarea.h"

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

// An assignment as the line values read it.
struct Zuord {
  std::string art, konto, kst, kst2;
};
// The assignments whose snr + spalte + art + kontonr + kst begin with the
// key, in index order.
std::vector<Zuord> zuordnungen(table::WorkArea& ze, const std::string& key);

// Where a line's cell is computed: the column, the line, the column key of
// its assignments (the column or two blanks), the evaluation's cost-centre
// filter, the column's own cost centre and its "G" mark (no profit-and-loss
// accounts).
struct Lage {
  std::string spalte, snr, cSpalte, filter;
  std::optional<std::string> eigeneKst;
  bool ohneGuV = false;
};
// A key of the column totals that an assignment feeds: account, cost-centre
// part (blanks for the account's total) and the account's KST_JN.
struct KontoSchluessel {
  std::string konto, kst, kstJn;
};
// The keys of a BWA group assignment (kind "0"): the group's general-ledger
// accounts over the cost-centre range of the column, the filter or the
// assignment.
std::vector<KontoSchluessel> gruppenSchluessel(const Zuord& z, const Lage& lage);
// The keys of a single-account assignment (kind "2"): the filter, the
// line's "K" cost centres of the account, or the account's total; proKst
// breaks an account with cost centres and no "K" assignment down over
// every cost centre of the code table.
std::vector<KontoSchluessel> kontenSchluessel(const Zuord& z, const Lage& lage, bool proKst);
// The cost centres (kind "KO", key order, at the totals' width) that pass.
std::vector<std::string> kostenstellen(const std::function<bool(const std::string&)>& passt);
// The rows of the column totals that cost-centre assignments (kind "A")
// take in the current column, each with what it adds by the side rule.
void kstZeilen(const std::vector<Zuord>& zs, const Lage& lage, const std::string& buchSh,
               const std::function<void(const std::string& konto, const std::string& kst, double wert)>& dazu);
// Forgets which faulty column conditions were named, so a new error list
// names them again.
void bedingungsFehlerVergessen();

// Adds the column totals of the key (account + cost-centre part) to the
// value field F<zr> of the lines (target 0) or of the single listing.
int z28_setz(const std::string& schluessel, int target, const std::string& kstJn);
// The current line's values in every column.
int z28_DefWerte();

}  // namespace qx::fibu::bwa
