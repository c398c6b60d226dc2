// The standard booking templates (stdbuch.cpp): the voucher numbers, the
// open item a template line makes, and the posting run the benchmark runs
// without the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::kasse {

// cBelnr advanced by nAdd: the text before its first digit, then the
// number there plus nAdd (what follows the number is dropped); a text
// without a digit gets nAdd appended.
std::string AddBelegnr(std::string_view cBelnr, long long nAdd);

// The open item of a template line on a debtor or creditor.
struct OffenerPosten {
  std::string art, fart, konto, gkonto, nummer, datum, sachbe, zkode, suchkode, stSchl;
  double betrag = 0, steuer = 0;
  // the payment-terms fields DefZkode made for it
  std::vector<std::pair<std::string, lang::Value>> bedingungen;
  // its key in the open items' first order (ART+NUMMER+FART+KONTONR)
  std::string schluessel() const;
  std::vector<std::pair<std::string, lang::Value>> werte() const;
};
// The item of the line `stdbu` stands on under the number; none when the
// line needs none (no personal account, or two of one kind).
std::optional<OffenerPosten> rechPlan(table::WorkArea& stdbu, const std::string& nummer);
// Is there an open item of that key already?
bool postenDa(const OffenerPosten& op);
// Fills the items' payment-terms fields.
void zahlungsbedingungen(std::vector<OffenerPosten*>& posten);

// Posts the template lines (record numbers) into the open period cPeriode,
// each with its open item and its new state as one unit; with fortsetzen
// the unfinished notes of the run log instead.  STDBU, STDLAUF and the
// period's tables open; 7.
int stdLauf(bool fortsetzen, const std::vector<std::uint32_t>& saetze);

int StdEin(int nKey);
int VR_StdSteuer();
int NR_StdSteuer();
int VR_STDKST();
int StdRech();
void QxZusatzpaketeSTDBuchungen();

}  // namespace qx::fibu::kasse
