// Helpers the booking's sources share: the calendar of YYYYMMDD date texts
// (the field readers and the creation lock are the accounting's common ones).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/absicht.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/schluessel.h"

namespace qx::fibu::buchen {

using lang::Value;

// The field and variable readers are those of qxfibu/common/feldwert.h;
// the booking's sources take its `geldFallsDa` (a missing field is passed
// over) and `leerWeiss` (tabs, CR and LF count as blank).

// The creation lock of a table is qxfibu/common/erstellsperre.h.

// ---- the journal line as one unit (journal.cpp, nachholen.cpp) ----------------

// The values of a journal line, by field name, in the order they are put.
using Zeile = std::vector<std::pair<std::string, Value>>;
// One amount SumKonto posts: account (7), side "S"/"H", kind "N"/"J"/"I".
struct Posten {
  std::string konto, seite, art;
  double betrag = 0;
};
// While a plan is set, SumKontoSH and what it calls read the line from it
// instead of BUCH and only collect the amounts they would post.
struct Plan {
  const Zeile* zeile = nullptr;
  std::vector<Posten> posten;
};
extern thread_local Plan* tPlan;
// A field of the line being posted: the plan's, else BUCH's current record.
std::string zeilenFeld(table::WorkArea& buch, std::string_view name);
double zeilenZahl(table::WorkArea& buch, std::string_view name);
// Appends the cross-reference line of the amount for journal line satzNr.
void querverweis(table::WorkArea& ktox, const Posten& p, const std::string& periode, std::uint32_t satzNr);
// What SumKontoSH(cSH) would post for the line (KTO and INFO move).
std::vector<Posten> planen(const Zeile& z, std::string_view cSH);
// Record bytes of a table of either engine (a server table's as its
// recordBytes() are: memo fields blank): their length, the blank record,
// field i (from 0) put in and read.
std::size_t bildLaenge(table::WorkArea& a);
std::string leerBild(table::WorkArea& a);
void bildFeld(table::WorkArea& a, std::string& bild, int i, const lang::Value& v);
lang::Value bildWert(table::WorkArea& a, const std::string& bild, int i);
// Locks record n, one appended since a booking's entry, for the booking's
// recovery (the area on it, read as it stands under the lock); false when
// another holder keeps it.  A record another holder has locked is a
// clerk's append being written and is passed over.  On the database server
// it may also be the killed clerk's own last write, which the server still
// finishes (commits or rolls back) when the client is gone, and whose lock
// goes with that: there the lock is waited for first (up to 10 s), so the
// recovery never passes over a write that is about to stand.
bool angehaengtSperren(table::WorkArea& a, std::uint32_t n);
// The line as the record bytes of the journal table, and back.
std::string bildAusZeile(table::WorkArea& buch, const Zeile& z);
Zeile zeileAusBild(table::WorkArea& buch, const std::string& bild);
// Finishes the booking of the entry (zurueck: takes it back) under the locks
// of what it touches: the journal line whole (or blank), its cross-reference
// lines as its posting makes them (or none), blank records the booking left
// removed, keys its orders lack added, and the totals rows of the accounts
// touched summed again from their cross-reference lines.  False with the
// reason when a record stays locked or a table fails.
bool nachholen(const absicht::Eintrag& e, bool zurueck, std::string& fehler);
// The follow-ups given for the next line (none while held), with the record
// counts of the tables they append to; and given back when the line is
// refused before its first write.
std::vector<absicht::Folge> folgenNehmen();
// Those folgenNehmen would take now, left where they are.
std::vector<absicht::Folge> folgenAnsehen();
void folgenZurueckgeben(std::vector<absicht::Folge> f);
// The appends' record counts taken now (the tables they append to).
void folgenZaehlen(std::vector<absicht::Folge>& f);
// Makes the entry's follow-ups (folgen.cpp); `nachholen` for a killed
// booking's, each tested first.  False with the reason when a table of
// theirs is not open.
bool folgenMachen(const absicht::Eintrag& e, bool nachholen, std::string& fehler);
// While one lives, the recovery makes the follow-ups of this group's lines
// (its first line's entry and the further ones): a split line appended
// for an item that a later line's move took along is not appended again.
struct GruppeNachholen {
  explicit GruppeNachholen(const absicht::Eintrag& gruppe);
  ~GruppeNachholen();
  GruppeNachholen(const GruppeNachholen&) = delete;
  GruppeNachholen& operator=(const GruppeNachholen&) = delete;
};
// The change journal's line of the area's current record (updFibu), once:
// in a recovery, not when the lines appended since kennVorher hold it.
bool kennEinmal(table::WorkArea& a, const std::string& datei, const std::string& kennText, std::uint32_t kennVorher,
                bool nachholen);

}  // namespace qx::fibu::buchen

namespace qx::fibu {
// Refuses the call of buchAdd by name for the reason (logged, buchAddFehler).
void buchAddAblehnen(const std::string& grund);
// Is the voucher date outside the months the company allows around the
// period (the setting cBuchDatumCheck: "0" the period's month, N > 0 that
// many months either side; empty or no number: any date)?
bool belegDatumFalsch(const std::string& periode, const std::string& belDat);
// The open amount of the open item the area stands on, in home currency
// (BETRAG less what was paid, discounted, credited and otherwise settled)
// and in its foreign currency.
double DZ_RDIF(table::WorkArea& r);
double FwDZ_RDIF(table::WorkArea& r);
// cSperre "J" when the period register has cPeriode locked now (a lock set
// since the period was opened); the clerk's "X" stays, and nothing changes
// when the period is not there or not locked.
void Buch_SperreAuffrischen();
}  // namespace qx::fibu

namespace qx::fibu::datum {
// YYYYMMDD texts on calendar days; an invalid text is given back unchanged.
bool lesen(const std::string& s, int& y, int& m, int& d);
std::string plusTage(const std::string& s, long n);
// Year and month n months on, with the day lowered until it is valid.
std::string monatTag(const std::string& s, int monate, int tag);
long abstand(const std::string& von, const std::string& bis);
std::string plusMonate(const std::string& s, int monate);
}  // namespace qx::fibu::datum
