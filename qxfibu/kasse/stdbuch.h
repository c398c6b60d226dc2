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
#include "qxfibu/common/tabdef.h"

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
  // further fields of the item (an instalment's period, text ...)
  std::vector<std::pair<std::string, lang::Value>> zusatz;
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

// Which templates a run posts: the standard ones (QXSTDBU), or the lines of
// the open head of the recurring ones (wieder: numbers composed from the
// run's prefix, cost unit and second text posted, marks cleared, the
// period's tables closed after the run).
struct LaufArt {
  bool wieder = false;
  std::string kennung;  // the head's KENNUNG (its notes in the run log)
};

// The run mask's variables declared (selection, prefix or "J" to advance).
void laufVariablen(const std::string& merker, const std::string& belnrAdd);
// After the run mask: the period nJahr/nMonat opened and checked, a run of
// these templates cut short finished first, else the lines of the selection
// posted after the repeat question.  7 after a run, 0 when refused.
int periodeUndLauf(const LaufArt& art, const std::string& merker);
// The posting run of either kind (see stdLauf).
int vorlagenLauf(const LaufArt& art, bool fortsetzen, const std::vector<std::uint32_t>& saetze);
// The document number of a recurring line: prefix + "-" + its record
// number, two digits up to 99, three from 100 (AB-05, AB-123).
std::string wieBelegnr(const std::string& prefix, std::uint32_t satz);
// The table of a catalogue definition made under the path (without
// extension), when it is not there (afresh with neu); false when it could
// not be made.
bool tabelleUnter(const TabellenDef& d, const std::string& pfadOhne, bool neu = false);
// The check of a template line after its mask: what is missing, "" when
// nothing (the voucher number only with mitBeleg).
std::string fehlt(table::WorkArea& s, bool mitBeleg);
// F1 (neu) and F2 of both template lists: the line's mask, its tax, the
// completeness check (a changed line that fails it keeps what it was); a
// recurring line (wieder) also its descending end and the running total.
int vorlageZeile(bool neu, bool wieder);
// The line STDBU stands on removed for good (the table is held exclusively).
void packen();
// Is the account in the chart (KTO on it, order 1)?
bool kontoDa(const std::string& konto);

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
// The open item of the template line STDBU stands on, numbered by its
// BEL_NR or, for a recurring line (wieder), by cBelNr, whose journal line
// BUCH stands on then refers to it; 0 when written, 1 when none.
int vorlagenRech(bool wieder);
void QxZusatzpaketeSTDBuchungen();

// The demo's run mask of a templates' posting run (demo.cpp): year, month,
// document date, the number's switch or prefix (`breite` wide), the
// selection; Buchen (F6) or Abbruch.
void laufMaske(const char* name, const char* titel, const char* nummer, int breite);

// The recurring booking templates (wiederbuch.cpp).
void QxZusatzpaketeWiederkehrendeBuchungen();
int Wie_Wahl(int nKey);
// What sets the heads of one kind of recurring bookings apart: the line
// tables' name before the head's KENNUNG (in the company folder), the
// catalogue entries of the heads and of the lines, the head's mask with its
// parameter text, and what Enter on a head runs.
struct WieKopfArt {
  const char* praefix;
  const char* koepfe;
  const char* zeilen;
  const char* maske;
  const char* titel;
  void (*daten)();
};
// The keys of a heads list: F1 a new head (numbered under the table's lock,
// refused when its line table exists), F2 its mask, F5 the head with its
// line files (only while nobody holds them) and the blank heads removed,
// Enter its lines; cWiePos the head's line table.  1.
int wieWahl(int nKey, const WieKopfArt& art);
void Wie_Daten();
int Wie_Ein(int nKey);
int OK_WIEKST();
int WieRech();

}  // namespace qx::fibu::kasse
