// The payments group: the allocation of incoming payments to open items.
// What exists of it is the exchange-rate difference booking KursBuch, which
// the open-item payment of the booking mask calls by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu {

// How an exchange difference d of an item of partner kind art ("D"/"K")
// and item kind fart is booked: nothing (d = 0 or another kind), else the
// amount handed on (d for an invoice, -d for any other item), gain or loss
// account, the line kind (art + "W" gain, art + "Q" loss) and its text.
struct KursBuchung {
  bool buchen = false;
  double betrag = 0;
  bool gewinn = false;
  std::string art, text;
};
// The gain (TEXT3) and loss (TEXT4) accounts of the currency, the first 7
// characters of its INFO record "FW" + code; blank when it has none.
struct WaehrungsKonten {
  std::string gewinn = std::string(7, ' '), verlust = std::string(7, ' ');
};
WaehrungsKonten waehrungsKonten(const std::string& kode);
KursBuchung KursBuchEntscheiden(std::string_view art, std::string_view fart, double d);

// Books the exchange difference of the open item RECH stands on; true in
// every case (a blank account or a missing BuchSplit books nothing and is
// named in the error log).
bool KursBuch(double nDifferenz);

// Posts a returned direct debit over the picked items of the work area ZWI
// while the archive is open as RECH and the open items as ALTR; false when
// no line was posted or a neighbour is missing.
bool rop_verbuch();

// The returned direct debit of the booking mask (kinds "ROP" and "RLD"):
// refuses a wrong account pair or amount, lets the clerk pick the debtor's
// settled invoices in "FI ROP STAPEL" and posts them (rop_verbuch) while
// the archive and the open items have exchanged aliases.
void QxBuchRueckOp();
// The list's key function: mode 2 enters the returned parts of the invoice
// under the cursor ("FI ROP TEILZ"), any other mode picks or releases it.
lang::Value ROP_WAHL(int modus);

// The demo's list and masks of the returned direct debit.
void QxRueckOpDemo();

// The demo's currency records get their gain and loss accounts.
void QxZahlungDemo();

}  // namespace qx::fibu
