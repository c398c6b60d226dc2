// A removal of one journal line as one unit, so that a run killed in the
// middle of a line never takes that line off twice.
//
// Before the first change a removal writes its plan into the unit file
// QXSTORNO.LAU of the period folder: the journal line, the reversal log's
// line and every totals change.  Each step it then makes is followed by
// its mark in the file, and the file is emptied when the line is done.  A
// removal, the reversal form and the reversal run first finish the unit a
// killed run left behind: the steps that carry a mark are skipped, the
// step in flight is tested against what it changes (the log line is in the
// log or not; a totals row still holds the value noted before its change
// or already the one after it), the rest is done.
//
// The file, plain text in the code page of the tables, one entry a line
// (fields after the kind letter separated by ";", texts as hex digits, each
// line ended by CR LF; a line without its end is the torn last write of a
// killed process and counts as not written):
//
//   P;<period>;<journal record>;<log size>;<log line>;<change-journal text>;<n>;
//     <cross-reference records, separated by ",">
//   T;<i>;<account>;<S|H>;<amount>;<foreign amount>;<foreign: J|N>   (n lines)
//   G                                  the plan is complete (one write with P, T)
//   V;<i>;<totals record>;<amount before>;<foreign before>;<count before>
//                                      totals step i is about to change its row
//   S;<i>                              step i is done
//
// Steps: 0 the log line, 1..n the totals changes, n+1 the cross-reference
// lines, n+2 the open-item ledger lines, n+3 the payment history, n+4 the
// change journal, n+5 the journal line blanked.  The file is locked (its
// first byte) while a unit runs, so two clerks reversing in one period take
// turns and a unit whose lock is free belongs to a process that is gone.
//
// A journal on the database server keeps the plan and the log's mark, but
// its steps 1 .. n+5 are one server transaction (server::Unit) without
// marks: the line blanked shows that it was committed, a line not blanked
// that none of them stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace qx::fibu::storno {

// One totals change: the amount comes off SOLL ("S") or HABEN ("H") of the
// account's row of the period, the foreign amount off FW_SOLL or FW_HABEN
// when `fremd`, and the booking count falls by one.
struct SummenSchritt {
  std::string konto;
  char seite = 'S';
  double betrag = 0;
  double fwBetrag = 0;
  bool fremd = false;
};

// Plans one totals change as StorKonto makes it (the account's currency
// decides whether the foreign totals change); false for an empty account.
bool summenSchrittPlanen(const std::string& konto, char seite, double betrag, double fwBetrag, SummenSchritt& s);
// Makes a planned change on the current period's totals (KTOSUM), the row
// made when missing.  `vorher`, when given, is called under the row's lock
// with the row's record number and its values before the change; when it
// returns false the row is left as it is.  `behalten`: the row stays
// locked (the caller, who locked it beforehand, gives it up).
using VorherPruefung = bool (*)(void* ctx, std::uint32_t satz, double betrag, double fw, double anzahl);
void summenSchrittMachen(const SummenSchritt& s, VorherPruefung vorher = nullptr, void* ctx = nullptr,
                         bool behalten = false);
// Locks the totals rows of the changes (made when missing), waiting as
// satzlock does; a row another clerk keeps (Esc) throws SatzGesperrt with
// every lock taken given up again.
void summenZeilenSperren(const std::vector<SummenSchritt>& schritte);

struct Einheit {
  std::string periode;
  std::uint32_t satz = 0;          // the journal record
  std::int64_t protokollGroesse = 0;  // the log's size before its line
  std::string protokollZeile;      // the log line with its CR LF
  std::string fibuText;            // the change-journal text
  std::vector<SummenSchritt> summen;
  std::vector<std::uint32_t> querzeilen;  // the cross-reference lines' records
};

// The unit file of the current period, locked while it is held.
class EinheitDatei {
 public:
  // Opens (makes) the file in the current period's folder and takes its
  // lock, waiting for another clerk's unit; offen() false when it cannot.
  EinheitDatei();
  ~EinheitDatei();
  EinheitDatei(const EinheitDatei&) = delete;
  EinheitDatei& operator=(const EinheitDatei&) = delete;
  bool offen() const { return offen_; }
  const std::string& name() const { return name_; }

  // Finishes the unit a killed run left in the file; the journal record it
  // finished, 0 when there was none.  REQUIRES: offen().
  std::uint32_t nachholen();
  // Runs the unit from its plan to its end.  REQUIRES: offen(); the journal
  // line is locked and BUCH selected on it.
  void ausfuehren(const Einheit& e);

 private:
  struct Stand;
  void schreiben(const std::string& zeilen);
  void erledigt(int schritt);
  void leeren();
  void laufen(const Einheit& e, const Stand* stand);

  os::File f_;
  std::string name_;
  bool offen_ = false;
};

// Finishes the unit a killed run left in the current period's unit file,
// when there is one (nothing when the period's folder or tables are not at
// hand); the journal record it finished, else 0.
std::uint32_t unterbrocheneNachholen();

}  // namespace qx::fibu::storno
