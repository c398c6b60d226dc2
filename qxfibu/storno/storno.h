// The reversal of bookings: removing a journal line and rolling back what
// its posting wrote.  The functions work on the open period's tables (BUCH,
// KTOSUM, KTO_X, as OPENPERIODE opens them), on KTO, INFO and SYSDAT, and on
// the reversal's marker table under the alias ZWIBUCH, whose PERIODE field
// holds the journal record number of a line to remove as a 6-position text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::fibu {

// Removes the journal line named by the current ZWIBUCH row with all its
// postings; 0 done (the row blanked and marked deleted), 1 refused with
// nothing changed (an area or bzahlLoesch missing, a row naming no line, a
// locked period, a line already removed, the log not writable).
int STOR_BUCH();
// Takes one amount off the period totals of one account; 1 for an empty account.
int StorKonto(std::string_view konto, std::string_view cSH, double nBetrag, std::string_view kind, double nFwBetrag);
// Takes a line's tax off its tax key's account; 1 when there is nothing to take off.
int StorSteuer(std::string_view cStSchl, std::string_view cStSH, double nStBetrag);
// Blanks the cross-reference lines of the current journal line; 0.
int LoeschKTO_x();
// Blanks the open-item ledger lines of the current journal line; 1 when
// the line touches no ledger account of cOPSach.
int stor_opsach();

// The open-item roll-back of the journal line BUCH stands on, one per family
// of line kinds; true when the item was rolled back, false with nothing
// changed (no item, or one that may not be rolled back).
bool Stor_Rech();
bool Buch_Zahl();
bool Buch_OPLauf();
bool Buch_RueckZahl();

// Reverses the split payment booking whose first row ZWIBUCH stands on (the
// rows of the split number cSplitnr); 0 done, 1 refused with nothing changed
// but the refusal mark of a row whose item is found nowhere.
int stor_DS();

// Colours one cell of a form's split display (its painted elements whose
// caption begins with "/S", in their order in oProjekt:HauptDialog:aPaint):
// a neutral cell gets colour 6, a cell the colour of the cell before it
// when the captions match, else the other of 2 and 12.  Sets the element's
// cargo and returns the array the painted element takes back.
lang::Value Buch_GraSplit(const lang::Value& element);

// The reversal form (nPar 0 from the booking entry, 1 from a form standing
// on an account posting line); 0.
int STOR_SAY(int nPar);
// One command of the form by its key code (-3 search, -1 change, -5 mark
// or unmark, -8 SEPA view, -6 move, -7 reverse the marked bookings); 1 the
// journal back on its line, 10 positioned anew or lines added or removed,
// 0 otherwise.
int STOR_DEF(int nKey);
// The reversal form from the menu: the period context of the booking
// (the period given, else the newest one open for booking) and STOR_SAY(0);
// 1 when the period cannot be opened.
int QxBuchStorno(std::string_view periode);
// "JA" when the journal line BUCH stands on is marked, else "".
std::string markerok();

namespace storno {
// Buch_RueckZahl for the line BUCH stands on with the partner account given
// (a line of a returned debit over several items names no accounts of its
// own: the debtor is the debit account of the booking's line).
bool rueckZahlFuer(const std::string& konto);
// Is the item of the returned-debit line BUCH stands on open or archived
// under that debtor?  Changes nothing.
bool rueckPostenDa(const std::string& konto);
// A record number right-aligned in `breite` positions; one that does not
// fit raises the data-width error.
std::string satzText(std::uint64_t nr, int breite, std::string_view operation);
// The record number a text names (digits, blanks around); 0 for none.
std::uint64_t satzNummer(std::string_view s);
// Would STOR_BUCH remove journal line nr of the open period?  0 when it
// would; 1 with the reason logged when it would refuse (an area or
// bzahlLoesch missing, no such line, a width exceeded, the period locked or
// not registered, the log QXSTORNO.TXT not writable).  The roll-backs that
// run before the removal ask it first, so a refusal comes before any change.
int entfernbar(std::uint64_t nr);
// The reversal log of the company folder.
std::string stornoProtokoll();
// While one lives in the thread, STOR_BUCH writes each removal through to
// the file system without syncing it to the disk; the reversal run that
// holds it syncs every table once at its end.
class Sammellauf {
 public:
  Sammellauf();
  ~Sammellauf();
  Sammellauf(const Sammellauf&) = delete;
  Sammellauf& operator=(const Sammellauf&) = delete;
  static bool aktiv();
};
// Logs the reason of a refusal; 1.
int ablehnen(const std::string& grund);
}  // namespace storno

}  // namespace qx::fibu
