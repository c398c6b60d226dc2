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
#include <vector>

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
// The lines of one allocation as one group under the journal's table lock,
// in the given order (the booking's own line last), noted beside the
// journal until the last is written (vermerk.h); cSplitNr becomes the
// group number.  False, with nothing written, when the period is no
// longer in the register or the lock is not had; the data-width error
// before the first line when the group's numbers go beyond 99999.
bool KLR_buchAddGruppe(const std::vector<KostenZeile>& zeilen, std::string& cSplitNr);

// The posting run of the recurring cost bookings into the period (YYYYMM)
// with the voucher-number stem, the lines selected by merker ("M" the
// marked ones, "A" also the unmarked): the period's register entry and its
// lock, every voucher number's width, then each line into the period's
// journal before its template is marked; a line a run cut short already
// wrote is found in the journal and only marked.  REQUIRES: the head's line
// table open exclusively under BUCH, the privates cBelDat and
// cKLRDirPeriode.  1 no such period; 0 refused; 7 posted (BUCH the line
// table again, on its first line).
int KLR_WieBuchen(const std::string& periode, const std::string& stamm, const std::string& merker);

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

// The booking-type field (9 leave the mask, 1 wrong input, 3 accepted;
// nUmlage and nBezug from the type), the type list's actions (F1 28 new,
// F2 -1 change, F5 -4 delete; 1) and the booking mask's side list, opened
// once per run into the mask's area (0).
int KLR_NR_BUCHART();
int KLR_BUCHART(long long nKey);
int KLR_VR_BUCHART();
// The side lists of the mask's run reloaded, and destroyed at its end.
void KLR_SeitenListenLaden();
void KLR_SeitenListenSchliessen();

// The allocation of the booking mask's amount over the rows of the list
// "FI KLR UMLAGE" (0; 1 when its work table cannot be made), the list's
// actions (28 new row, -1 change, -4 delete) and the after-input functions
// of a row's amount and reference quantity (3).
int QxKLRBUCHUmlage();
int KLR_Umlage(long long nKey);
int KLR_Umlage_NR_Betrag();
int KLR_Umlage_NR_Bezug();

// The deletion list over the period's journal (0) and its delete action
// (1 after a deletion, 0 refused or declined): a line alone, or every line
// of its group.
int KLR_STORNO();
int KLR_STORNO_LOESCH();

// The voucher number after n ("K000041" -> "K000042"); n itself when it is
// not "K" followed by digits, or the digits would overflow.
std::string naechsteBelegNr(std::string_view n);

}  // namespace qx::fibu::kosten
