// SEPA payment orders: an order collects open items of one kind for one
// payment order of one of the company's own banks (creditor payments "KZ",
// also to an association; credit notes paid out to debtors "GD", also
// turnover refunds; direct debits "LD"; other payments "SZ").  The order
// head QXSEPA_K, its positions QXSEPA_P (one per payee, one transaction of
// the file) and its item lines QXSEPA_S (one per settled item) live beside
// their archive twins QXALTSE_K/_P/_S.  The order window declares its
// context as privates (cBuchArt, cOPArt, cRechFArt, aSepaDBI, nVerband,
// nURV, ...); every function here reads them by name.
//
// The functions of the order module are registered under their names and
// reached by name from the forms, the menus and the SEPA file writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::sepa {

// Field widths shared by the tables and the code that fills them.
inline constexpr int kNummerBreite = 11;  // order number: 8, or 8 + "-" + 2 in the archive
inline constexpr int kPosBreite = 4;      // POSNR, SPLITNR
inline constexpr int kMaxPositionen = 9999;

// A field of an open table by its place, looked up once for a run that
// reads or writes it on many records (the by-name readers and writers look
// the name up on every call).  It behaves as they do: a field the table
// does not have (pos 0) reads as "" or 0 and takes no text (feld, zahl,
// text); an amount or a value for it is the runtime error "Field does not
// exist" (geld, WorkArea::put by name).
struct Feld {
  const char* name = "";
  int pos = 0;
  Feld() = default;
  Feld(table::WorkArea& a, const char* feldName);
  std::string text(table::WorkArea& a) const;
  // The same into out, whose room is reused (a walk reading one field of
  // every record).
  void textNach(table::WorkArea& a, std::string& out) const;
  double zahl(table::WorkArea& a) const;
  // A text cut to the field's width.
  void setzen(table::WorkArea& a, std::string_view s) const;
  // An amount rounded to the cent (geldWert).
  void geld(table::WorkArea& a, double v) const;
  void wert(table::WorkArea& a, const lang::Value& v) const;
};

// The settings file of the company: "QxSepa_" + cQXFirma + ".DBI".
std::string einstellungsDatei();
// The settings read afresh (an empty array when there is none yet).
lang::Value einstellungenLesen();
// Written back whole.
void einstellungenSchreiben(const lang::Value& aIni);

// Changes the settings under the order table's creation lock: read afresh,
// changed by f, written back, and the window's aSepaDBI set to the result;
// so a key another clerk wrote meanwhile (the running number) is kept.
void einstellungenAendern(const std::function<lang::Value(lang::Value)>& f);

// The company number of the folder name FIRMA<n> as two digits ("07").
std::string firmenNummer(std::string_view cQXFirma);
// The working date cp_datum (DD.MM.YYYY) as YYYYMMDD; the system date
// when it is not set.
std::string arbeitsDatum();

// Draws the next order number YYFFNNNN of the working date's year under the
// order table's creation lock: the settings are re-read, LFDNR-<YYYY>
// raised and written back before the lock goes.  "" when the year's 9999
// numbers are used up (nothing written).
std::string naechsteNummer();

// The SEPA tables open under their aliases (opened when missing); false
// when one of them cannot be opened.
bool tabellenOeffnen(bool archiv = false);

// Is the account kind + number (padded to 7) in the chart and open to the
// clerk's group?  An empty number is no account.
bool kontoGueltig(std::string_view art, std::string_view konto);
// The date YYYYMMDD of today + days.
std::string heutePlus(int tage);
// The collection date the deadline rule gives for a debit kind 1 to 4.
std::string fristDatum(int zart);
// Ends the running form (oProjekt:ende := .T.).
void formEnde();
// A field of the form refreshed by its rubric name.
void auffrischen(const char* rubrik);
// Runs a form file through QXPROJEKT; false (and the message) when the
// runner or the file is not there.
bool formular(const std::string& maske);
// Queues the Down-arrow key for the main window's list.
void tasteRunter();

// The checks of the order module.
bool ibanGueltig(std::string_view iban);
bool bicGueltig(std::string_view bic);
// An IBAN as it is stored and written: upper case, inner blanks removed.
std::string ibanNormal(std::string_view iban);

// The name of an order kind (see QxSepa_GetZArtName).
std::string zartName(std::string_view buchArt, double verband, double urv, int zart, int form);

// The position runs; each answers the number of failed checks.
int posLauf();
int posLaufSonsZ();
int posLaufURV();
int posLaufVerband();
int kopfUpdate();
// The run an order needs by the window's context.
int posLaufFuerAuftrag();
// The refusals of this thread's last position run, one per line, each on
// a line of its own after a CR LF ("Position 0003: IBAN ... ungültig!"),
// the first ten and how many more; "" when it refused nothing.
std::string abgelehntePositionen();

// Moves the order nr (head, positions, lines) into the archive tables,
// the head with the INFO stamp; archivNr, when given, is the number the
// copies carry.  The live records are blanked.
void archivieren(const std::string& nr, const std::string& info, const std::string& archivNr);

// The remittance text of the current position.
std::string verwendungszweck(int modus);

// The one-line remittance texts (mode 2) of the positions of the current
// other-payments order (cBuchArt "SZ", cAuftragsnummer), as pairs of
// position number and text sorted by position number, gathered in one walk
// over the order's item lines and one over its other payments: for every
// position, what QxSepa_VZweckErmitteln(2) would give it; a position
// missing from the list (zweckVon gives nullptr) has the empty text.  The
// tables are left on their records and in their orders (the calls would
// leave them on the last position's lines).  False (list empty) when a
// call by name would not reach verwendungszweck, or the order is none of
// other payments: the caller then asks by name for every position.
using Zwecke = std::vector<std::pair<std::string, std::string>>;
bool sonstigeZwecke(Zwecke& texte);

// An area's order and record, to put it back there after a walk of its own
// (zurueck; nothing for no area).
struct Stelle {
  table::WorkArea* a;
  int ordnung;
  std::uint32_t satz;
  explicit Stelle(table::WorkArea* w) : a(w), ordnung(w ? w->order() : 0), satz(w ? w->recno() : 0) {}
  void zurueck() const {
    if (!a) return;
    a->setOrder(ordnung);
    a->goTo(satz);
  }
};

// What a walk over an index gathered by key, for the look-ups a seek per
// key would make: sorted by key (bytes; a walk in the index's order is so
// already), and of equal keys only the first in the walk's order, which is
// the record a seek finds.
template <class T>
void ersteJeSchluessel(std::vector<std::pair<std::string, T>>& p) {
  const auto kleiner = [](const auto& x, const auto& y) { return x.first < y.first; };
  if (!std::is_sorted(p.begin(), p.end(), kleiner)) std::stable_sort(p.begin(), p.end(), kleiner);
  p.erase(std::unique(p.begin(), p.end(), [](const auto& x, const auto& y) { return x.first == y.first; }), p.end());
}
// The value gathered for a key; nullptr when there is none.
template <class T>
const T* suche(const std::vector<std::pair<std::string, T>>& p, std::string_view schluessel) {
  const auto it = std::lower_bound(p.begin(), p.end(), schluessel,
                                   [](const auto& x, std::string_view k) { return x.first < k; });
  return it != p.end() && it->first == schluessel ? &it->second : nullptr;
}
// The text of a position in such a list; nullptr when it has none.
const std::string* zweckVon(const Zwecke& texte, std::string_view posnr);

// "Funktion <name> nicht vorhanden !" when a function the order module
// calls by name is absent; "" when every name is there.
std::string fehlendesProgramm(std::initializer_list<const char*> namen);

// A message box with an OK button (nothing headless without a script).
void meldung(const std::string& text);
// A Yes/No question; true for Yes.
bool frage(const std::string& titel, const std::string& text);
// True when a date YYYYMMDD lies in the booking period YYYYMM (a period
// 13 takes the year's December).
bool imZeitraum(const std::string& datum, const std::string& periode);
// True when the voucher date YYYYMMDD lies in the booking period YYYYMM,
// or the clerk confirms a date outside it ("Belegdatum ... liegt
// außerhalb der Periode ... Trotzdem buchen?"); a text that is no date
// of the calendar is refused with a message.
bool belegdatumBestaetigt(const std::string& datum, const std::string& periode);

// ---- turnover-refund statements (sepa_urv.cpp) ---------------------------------
// The customer key of a refund item's number: its first 7 characters up to
// a "-".
std::string urvDebitor(std::string_view nummer);
// A statement folder as a setting gives it: one trailing backslash, the
// data drive in front unless it names its own.
std::string urvOrdner(const std::string& roh);
// The statement of the refund item nummer with one-time address sammkenn:
// made from the template and the value file of folder w into folder f, or
// shown (printed) when it exists, through the bridge program.  0.
int urvStatement(const std::string& nummer, const std::string& sammkenn, bool drucken, const std::string& f,
                 const std::string& w);

}  // namespace qx::fibu::sepa
