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
// that none of them stays.  There the reversal run removes its plain lines
// in parts (Teil), each part one server transaction over the steps of all
// its lines: the file then holds the plans of the part's lines one after
// the other (each P .. G with its log's mark), and it is emptied after the
// part's commit.  Finishing a killed part goes through its plans in their
// order, each line as above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/server/unit.h"

namespace qx::table {
class WorkArea;
}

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

  // Finishes the unit (on the server: the units of a part) a killed run
  // left in the file; the journal records it finished, none when there
  // was nothing to finish.  REQUIRES: offen().
  std::vector<std::uint32_t> nachholen();
  // Runs the unit from its plan to its end.  REQUIRES: offen(); the journal
  // line is locked and BUCH selected on it.  Inside a part the plan stays
  // in the file for the part's end.
  void ausfuehren(const Einheit& e);
  // Empties the file (the part's plans, once it is committed).
  void leeren();

 private:
  struct Stand;
  void schreiben(const std::string& zeilen);
  void erledigt(int schritt);
  void laufen(const Einheit& e, const Stand* stand);

  os::File f_;
  std::string name_;
  bool offen_ = false;
};

// Finishes the unit a killed run left in the current period's unit file,
// when there is one (nothing when the period's folder or tables are not at
// hand); the journal records it finished.
std::vector<std::uint32_t> unterbrocheneNachholen();

// The period's unit file a killed removal left, looked at when the period
// opens and before a booking into it (the journal in the folder; on the
// server a removal is whole or absent): when it names a unit no process
// runs any more, the unit is finished, so the totals agree with the journal
// before anything else is booked; when that cannot be done here (the
// tables it needs are not open), QXERROR.LOG and the display box say that
// a reversal is unfinished and that the next reversal run finishes it.
// The number of journal lines finished.  Cheap when there is none: one
// look at the file beside the journal.
int unterbrocheneBeimOeffnen();

// A part of the reversal run with the journal on the database server: the
// removals of its lines are one server transaction, their plans kept in
// the unit file (held locked for the part) until it is committed.  While
// a part runs, STOR_BUCH works in it: its line's plan goes into the part's
// file and its steps into the part's transaction.  A part ended without
// abschliessen() is rolled back, its plans left for the next run.
class Teil {
 public:
  Teil();
  ~Teil();
  Teil(const Teil&) = delete;
  Teil& operator=(const Teil&) = delete;
  bool offen() const { return datei_.offen(); }
  EinheitDatei& datei() { return datei_; }
  // Commits the part and empties the file; false, with the server's reason,
  // when the commit was refused (nothing of the part stays then).
  bool abschliessen(std::string& grund);
  // The thread's running part, nullptr when none runs.
  static Teil* laufend();

 private:
  EinheitDatei datei_;
  std::optional<server::Unit> transaktion_;
  Teil* vorher_ = nullptr;
};

// Names ahead what the removals of these journal lines will read and lock
// (their journal records, accounts, tax keys, cross-reference lines and
// totals rows), so that inside a part they go to the server together, a
// few round trips for the part.  Nothing on the folder.
void teilVorlesen(const std::vector<std::uint32_t>& zeilen);

// The lock of a record just taken read it afresh on the server; in the
// folder the area's buffers are read again (refresh).
void frischGelesen(table::WorkArea& a);

}  // namespace qx::fibu::storno
