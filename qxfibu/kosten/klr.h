// The cost accounting's table family and its journal per period: opening
// the master set (with its one-time take-over from the ledger), the cost
// journal of a period under the alias BUCH, the posting of one line and the
// running voucher number of the cost bookings.
//
// The routines work on the calling mask's privates: cPeriode (the booking
// period YYYYMM), cSperre (its lock flag; a clerk's own "X..." never
// changes) and cKLRDirPeriode (the folder of the open journal, which the
// catalogue entry QXK_BU opens).  c_hwahl "Y/8" is the recurring-booking
// mode, in which BUCH is a line table of the recurring bookings.
//
// The voucher number lives in the code-table record "K#" + year: TEXT1 is
// the current number "K" + six digits ("K000001" when the year starts).
// Creating the year's record and advancing it happen under a lock (the
// table lock of INFO for the creation, the record lock for the advance),
// so two workstations never hand out the same number twice.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu::kosten {

void KLR_OpenDBF();
int KLR_OPENPERIODE(int nStep, bool lCreate = false);
int KLR_CLOSEPERIODE();

struct KostenZeile {
  std::string cBuchArt, cBelNr, cBelDat, cSoll, cHaben, cKST, cKTraeger;
  double nBetrag = 0, nBezug = 0;
  std::string cBuchText, c2BuchText;
};
// REQUIRES: the mask's privates above.  cSplitNr "START" becomes the new
// line's group number.  False, with nothing written, when the line's period
// is no longer in the register; a record number beyond 99999 raises the
// data-width error before anything is written.
bool KLR_buchAdd(const KostenZeile& z, std::string& cSplitNr);
std::string KLR_LFDNR(std::string_view cArt = {});

// The cost booking mask (Y/7; in the recurring mode Y/8 the line mask of
// the recurring bookings): 1 when the register holds no period.
int QxKLRBuchMaske();
// The booking mask's save: the checks in order ("Belegnr. Fehlt" 12,
// "Kostenart Fehlt" 13, "Betrag Fehlt" 15, a locked period's "FI PER
// GESPERRT" 0; nothing written), else one line or the allocation, the next
// voucher number, the values remembered and the fields cleared; 11.
int KLR_Buch_PBSave();
// ">"/"+" (or nothing) the next period, "<"/"-" the previous one, any
// other text the period browser; the year's voucher number; 3.
int KLR_BuchPBPer(std::string_view cArt);
// F7 in the voucher number: the year's running number edited in the mask
// "FI KLR LFDNR" under its record lock, then shown in the field; 3.
int KLR_NR_BELEGNR();
// The booking texts' pre-fills from the last booking (101 + length, or 0).
int KLR_VR_BTEXT();
int KLR_VR_2BTEXT();

// The voucher number after n ("K000041" -> "K000042"); n itself when it is
// not "K" followed by digits, or the digits would overflow.
std::string naechsteBelegNr(std::string_view n);

}  // namespace qx::fibu::kosten
