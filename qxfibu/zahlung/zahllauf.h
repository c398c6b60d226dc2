// The classic payment run: creditor payments (KZ), direct debits (LD),
// credit notes paid out to debtors (GD) and turnover refunds (URV, a GD run
// with refund settings), optionally as the run of payments abroad (AZV).
//
// QxBuchKZ declares the run's variables as privates of its call, in their
// order (a later one may read an earlier one), so the run's forms, its
// filter expression and every operation here reach them by name while the
// run lives.  The work table of payment lines is open under alias SZAHL,
// the open items under RECH.
//
// Every operation on a payment line works on the current SZAHL line and
// the current RECH record (the line's item, see go_krech) and moves
// neither area.  Amounts are rounded to the cent (chck).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"

namespace qx::fibu::zahllauf {

// The AUSGL value that marks a line as no amount: the payee lacks bank
// details, or his credit notes exceed his payments.
inline constexpr double kAusglMarke = 999999999.99;
bool istMarke(double ausgl);

// ---- amounts of a payment line -----------------------------------------------
// Open amount of the item in house currency and in its own currency.
double KZ_RDIF();
double FwKZ_RDIF();
// What stays open of the item after the line (house, foreign).
double KZ_OP();
double FwKZ_OP();
// The line's exchange difference in the item's currency.
double FwKKursDif();
// The part as a percentage of the base, as DZ1 text of length 7, 2 places.
std::string SProz(double basis, double teil);
// After-input checks: 3 accepted, 1 refused.
int KZahlPruef(double pruefen);
int FwKZahlPruef(double pruefen, int seite);
// A new line of SZAHL for the item RECH stands on, with the run's bank and
// transit account (and association); SZAHL selected, on the line.
void zeileAnlegen(bool mitVerband);
// zeileAnlegen and zeileVoll's house-currency part for a run that writes
// many lines: the fields' positions in both tables and the run's bank,
// transit account and association looked up once, when it is made.
class Zeilenschreiber {
 public:
  Zeilenschreiber(table::WorkArea& s, table::WorkArea& r);
  // The new line for the item RECH stands on; satzNr is its record number
  // as six places, right aligned.
  void anlegen(const std::string& satzNr, bool mitVerband);
  // zeileVoll(true, skonto) on the current line.
  void vollHaus(bool skonto);
  // What anlegen and vollHaus(skonto) take from the item RECH stands on,
  // kept so that its line can be written once RECH has moved on.
  struct Vorlage {
    std::array<std::string, 5> texte;  // account, number, kind, search code, collection mark
    double zahlung = 0, skonto = 0;
  };
  Vorlage vorlage(bool skonto);
  // anlegen(satzNr, mitVerband) and vollHaus for the item v was taken from.
  void schreiben(const std::string& satzNr, bool mitVerband, const Vorlage& v);
  // The payment vollHaus(skonto) gives the line, from the item RECH stands
  // on (its open amount less the discount when taken).
  double zahlungHaus(bool skonto) const;
  // ZAHLUNG and FW_ZAHLUNG of the current line as stored.
  double zahlung() const;
  double fwZahlung() const;

 private:
  table::WorkArea& s_;
  table::WorkArea& r_;
  int sSatznr_, sKonto_, sUml_, sBank_, sVerband_, sRechNr_, sRechArt_, sSuch_, sSamm_, sZahlung_, sSkonto_,
      sFwZahlung_;
  int rKonto_, rNummer_, rArt_, rSuch_, rSamm_, rBetrag_, rBisZahl_, rBisSkonto_, rBisGut_, rBisSons_, rSkBetrag_;
  std::string umlauf_, bank_, verband_;
  std::string memo_;  // rText's memo text
  std::string_view rText(int pos);
  // RECH's fields of a line's texts, in Vorlage::texte's order
  std::array<int, 5> textFelder() const { return {rKonto_, rNummer_, rArt_, rSuch_, rSamm_}; }
  static double zahlIn(const table::WorkArea& a, int pos);
  // the new line with the texts of its item (in Vorlage::texte's order)
  template <class Texte>
  void anlegenMit(const std::string& satzNr, bool mitVerband, const Texte& texte);
};
// The current line pays the rest of its item: in house currency what is
// open less the discount when taken; in the item's currency its open
// foreign amount less the discount at its rate, converted with the
// exchange difference (FwKZahlPruef).
void zeileVoll(bool haus, bool skonto);
// Does the line settle its item (a marked line never does)?
bool KZ_Bezahlt();
// 515 (the red cross) for a marked line, else "J" or " ".
lang::Value KZ_ZUSTAND();
// The state text of a line without payment, or its amount.
std::string SayZahlung();
// Is the item free or the clerk's own?  modus 1 also reserves a free item
// for the clerk (RSACHBE), tested and written under the record lock.
bool lockrech(int modus);
// The items of the proposal's lines (SATZNR) freed of their clerk mark
// (RSACHBE), each under its record lock; RECH is left where it stood.
void postenFreigeben(table::WorkArea& s);

// ---- the frame ------------------------------------------------------------------
// The run of the booking kind; 11 when the bank choice was left with Esc.
int QxBuchKZ(std::string_view buchArt);
// The settings dialog of the run's kind; 0.
int KZahl_Werte();
// The country code (2 characters, blank when unknown) and short country
// name of the current item's payee: its one-time address or bank details.
std::string KZahl_AZV_ISO_Code();
std::string KZahl_AZV_LAND_KBEZ();
// Are the payee's bank details missing: no record of the key in the area
// (BANK by account, SAMM by one-time-address key), or bank name, account or
// bank code empty without an IBAN?
bool bankDatenFehlen(const char* alias, const lang::Value& key);
// Is the payment-terms code one of SEPA direct debit (its QXINFO "ZK"
// record has a TEXT8)?
bool sepaLastschrift(const std::string& zkode);

// ---- the manual selection --------------------------------------------------------
// Selects, changes or takes out the current item's payment line; 0.
int KZAHLUNG(double nArt);
// Switches the payment block of the current item; 0.
int sperre();
// 3 when x is 0 or the line pays no more than is open, else 1.
int KZahlDif(double x);

// ---- the proposals ----------------------------------------------------------------
// The open amount of the current item net of the discount cSkDef grants.
double KZ_1RDIF();
// The direct-debit and credit-note proposal: 0 Esc, 6 ended at a missing
// bank, 7 done.
int LAST_AUTO();

// ---- the print -----------------------------------------------------------------
// Prepares the work table and runs the kind's print dialog; 1.
int QxBuchKZDruck();
// A command of the print dialog: 28 numbering (7), -1 a single number,
// -6 the payment media, -7 the payment list (1).
int KZ_Druck(int code);
// The further cheques the payee cVKontonr needs from the current line on.
int ErmScheckNr();

// ---- the posting ----------------------------------------------------------------
// Nets each payee's credit notes against his invoices over the lines of the
// current work area (AUSGL, FW_AUSGL); false when some payee's credits
// exceed his payments (his lines get the marker).
bool PruefAusgleich();
// Posts the work table: 7 after posting, 0 when nothing was posted.
int KZ_Verbuchen();
// Deletes every line and frees its item: 7, or 0 when the clerk declined.
int KZ_LoeschAll();
// Posts the transit entries {side, account, amount, text, number} of one
// payment number against cUmlauf2 and empties the list; false when empty.
bool KZ_BuchUml2(lang::Value& liste);

// The run's filter on the open items (account filter and the payee's
// country against the bank's, which it declares as cKZLandText).
std::string filterBauen();
// The creditor proposal: 0 no limit given, 1 Esc, 7 done.
int KZ_AUTO();
// The open value of account cVerKTO under the proposal's limits.
double OP_BERECH();
// The credit-note lines of account cVerKTO with the one-time-address key; 0.
int OP_GUT(const std::string& sammKenn);

// A clerk's work table datei + ".DBF" opened exclusively under the alias,
// its structure copied from the catalogue template when it is missing.  A
// table that lacks one of the fields is rebuilt beside itself from the
// template (datei + "NEU", filled from the copy datei + "SIC", its record
// count checked, put in place in one step), so a kill there leaves the old
// table or the new one.  nullptr when another process has it open.
table::WorkArea* arbeitsTabelleOeffnen(const std::string& datei, const char* vorlage, const std::string& alias,
                                       std::initializer_list<const char*> felder);

// The text of a booking with the identity as its second text, and the
// last journal line (BUCH, order kept) whose second text is the identity
// (0 when none, or the journal keeps no second text).
std::string mitKennung(const std::string& text, const std::string& kennung);
std::uint32_t imJournal(const std::string& kennung);

// A file shared by the clerks changed under a lock: one byte of the lock
// file datei + ".SPR" beside it, held while it is re-read, changed and
// written (waiting while another program holds it).
class DateiSperre {
 public:
  explicit DateiSperre(const std::string& datei) {
    std::error_code ec;
    f_ = os::File::open(datei + ".SPR", os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (f_.isOpen()) gesperrt_ = f_.lock(0, 1, os::LockKind::Write, true);
  }
  ~DateiSperre() {
    if (gesperrt_) f_.unlock(0, 1);
  }
  DateiSperre(const DateiSperre&) = delete;
  DateiSperre& operator=(const DateiSperre&) = delete;

 private:
  os::File f_;
  bool gesperrt_ = false;
};

// The settings file's bare name: "QxZahlungen" + cAZVZahlung + ".DBI".
std::string einstellungsDatei(std::string_view azv);
// The work table's path without extension for the run's variables.
std::string arbeitsDatei();

}  // namespace qx::fibu::zahllauf
