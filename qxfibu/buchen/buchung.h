// The posting primitives: every booking function of the accounting writes
// the period's journal, the account totals, the cross-reference lines and
// the change journal through these.
//
// The posting variables (cPeriode, cBuchArt, cBelNr, cBelDat, cStSH,
// cRechNr, cKST, cSplitNr, cKTO_disp, nKTO_Summe; optionally cKST2,
// cKTraeger, cUStID) are the caller's, read and written by name; the work
// areas BUCH, KTOSUM, KTO_X (the open period), KTO, INFO and SYSDAT must be
// open.  The journal line's record number is its identity: SNR and SPLITNR
// of the journal, SATZNR of KTO_X and BUCHSNR of the payment history keep
// it, so journal records are never reused and a number wider than SNR's
// five characters is refused before anything is written.
//
// Locks between program instances: the journal line from its append to
// its change-journal entry, a totals row for its read-add-write, the
// cross-reference line for its append.  Creating a journal line or the
// first totals row of an account takes the table's creation lock (a byte
// below the engine's append lock, see erstellSperre in journal.cpp) so the
// record-number check and the "is there a row yet" check are repeated
// under it and never race with another instance.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/absicht.h"

namespace qx::fibu {

// ---- journal and totals ---------------------------------------------------

// Appends one journal line and posts it.  False, with nothing written, when
// the posting is refused: a posting variable or work area missing, the
// period not registered, locked for the clerk or another period's journal
// open, an amount too wide for its field, the journal full.  The reason is
// logged and kept for buchAddFehler().
bool buchAdd(std::string_view cArt, std::string_view cSoll, std::string_view cHaben, double nBetrag,
             std::string_view cStSchl, double nStBetrag, std::string_view cBuchText, std::string_view cFwKode,
             double nFwBetrag, std::string_view cSH = "SH");
// Would buchAdd take `zeilen` more lines now (variables, areas, period,
// room in the journal)?  A booking of several lines asks first, so that it
// is written whole or not at all.
bool buchAddMoeglich(unsigned zeilen);
// The reason of the last refusal of buchAdd in this thread ("" after a posting).
const std::string& buchAddFehler();
// A closing run stopped or killed in the period (its register record INFO
// stands on reads "ABBRUCH", TEXT4 1-7) left totals that its next run
// rebuilds: until then every posting into the period is refused with this
// text (the period as YYYYMM), which tells the clerk why.
bool summenImAufbau(table::WorkArea& info);
std::string summenImAufbauText(const std::string& periode);
// The same asked of the register for the period (YYYYMM), INFO left where
// it stood; false when the period or INFO is not there.
bool periodeSummenImAufbau(const std::string& periode);
// When the last BuchungsGruppe::schreiben of this thread was refused because
// the group does not fit one unit of QXBUCH.INT: its lines and about how
// many lines of the kind would fit (else both 0).
struct GruppeZuGross {
  std::size_t zeilen = 0, hoechstens = 0;
};
GruppeZuGross buchGruppeZuGross();
// Finishes the bookings of the open period that a killed program left in
// flight (QXBUCH.INT beside the journal); buchAdd does the same before each
// line.  True when none is left; false, logged, when one cannot be finished.
bool buchAddNachholen();

// ---- follow-up writes of a booking line ----------------------------------------

// What a payment writes because of its booking line (the payment-history
// line, the open item's paid parts, the mark of its own order line), given
// before the line: buchAdd records them in the line's intent entry
// (QXBUCH.INT) and makes them after its postings, so that a kill leaves the
// line with all of them or with none, and a recovery makes each once.
class BuchungsFolgen {
 public:
  // The payment-history line bzahlAdd appends for the open item RECH stands
  // on, referring to the booking's line (nothing for an all-zero one).
  void historie(double nBetrag, double nSkonto, double nGutschrift, double nSonstiges, std::string_view cBelegNr,
                const std::string* cGegenKto = nullptr);
  // New values of fields of the area's current record (fields it lacks are
  // passed over), and the change journal's line (file "" for none).
  // REQUIRES: the caller holds the record's lock until the line is booked.
  void aendern(table::WorkArea& a, const std::vector<std::pair<std::string, lang::Value>>& werte,
               std::string_view kennDatei = {}, std::string_view kennArt = {}, std::string_view kennText = {});
  // A record appended to the area's table with these values (fields it
  // lacks are passed over), and the change journal's line.
  void anhaengen(table::WorkArea& a, const std::vector<std::pair<std::string, lang::Value>>& werte,
                 std::string_view kennDatei = {}, std::string_view kennArt = {}, std::string_view kennText = {});
  // The item `kopf` stands on moved with its split lines into the archive
  // (archivieren) or out of it, as delrech does; `werte` go into the
  // target record.  REQUIRES: the caller holds the item's lock.
  void verschieben(table::WorkArea& kopf, table::WorkArea& zeilen, table::WorkArea& zielKopf, table::WorkArea& zielZeilen,
                   bool archivieren, const std::vector<std::pair<std::string, lang::Value>>& werte = {});
  // The value that stands for the booking line's record number.
  static lang::Value satzNummer();
  // ... and for it as a text five wide, right-aligned (BUCH_SNR).
  static lang::Value satzText();
  bool leer() const { return folgen_.empty(); }

  std::vector<absicht::Folge> folgen_;
};
// Gives the follow-ups to the thread's next journal line (while held, to
// the first one after).
void folgenGeben(BuchungsFolgen f);
// Takes back follow-ups that no line took (its booking was refused); true
// when there were such.
bool folgenZurueck();
// Makes follow-ups as a unit of their own, for a payment whose lines are
// booked already; `satz` the journal line they refer to.  False, logged,
// when a table fails.
bool folgenSchreiben(BuchungsFolgen f, std::uint32_t satz);
// While one lives, the first journal line that takes follow-ups takes these
// besides its own, whatever the booking that books it (the booked mark of
// the bank statement line the booking mask saves): the line and the mark
// are then one unit.  genommen() tells whether a line took them.
class FolgenMitgeben {
 public:
  explicit FolgenMitgeben(BuchungsFolgen f);
  ~FolgenMitgeben();
  FolgenMitgeben(const FolgenMitgeben&) = delete;
  FolgenMitgeben& operator=(const FolgenMitgeben&) = delete;
  bool genommen() const;
};
// While one lives, the first journal line that takes follow-ups takes these
// too, besides those of a FolgenMitgeben around it (the item's split lines
// a payment's tax entry rewrites); dropped when no line took them.
class FolgenDazu {
 public:
  explicit FolgenDazu(BuchungsFolgen f);
  ~FolgenDazu();
  FolgenDazu(const FolgenDazu&) = delete;
  FolgenDazu& operator=(const FolgenDazu&) = delete;

 private:
  std::size_t vorher_, anzahl_;
};
// While one lives, the lines booked do not take the follow-ups given (the
// shares of a split booking before its last).
struct FolgenHalten {
  FolgenHalten();
  ~FolgenHalten();
  FolgenHalten(const FolgenHalten&) = delete;
  FolgenHalten& operator=(const FolgenHalten&) = delete;
};

// The open-item ledger hook of the journal lines, in three parts: `planen`
// gives what it writes for a line as the line's follow-ups (`wert` reads
// a field of the line as it will stand; records it changes it locks),
// `danach` runs on the line booked (BUCH on it) for what cannot be
// planned, `verworfen` when the line is refused after its plan (the locks
// of the plan given back).  Set by the part that owns it; without it
// buchAdd calls OpSach_buch by name after each line.
struct ZeilenHook {
  void (*planen)(const std::function<lang::Value(std::string_view)>& wert, BuchungsFolgen& f) = nullptr;
  void (*danach)() = nullptr;
  void (*verworfen)() = nullptr;
};
void zeilenHookSetzen(ZeilenHook h);

// While one lives, buchAdd checks each line and keeps it with its
// follow-ups instead of writing it (true; cSplitNr "START" becomes the
// number the line will have), and folgenSchreiben keeps its follow-ups;
// schreiben() then books them all as one unit (QXBUCH.INT), so that a kill
// leaves every line of the group with its follow-ups or none of them.
class BuchungsGruppe {
 public:
  BuchungsGruppe();
  ~BuchungsGruppe();  // lines not written are dropped
  BuchungsGruppe(const BuchungsGruppe&) = delete;
  BuchungsGruppe& operator=(const BuchungsGruppe&) = delete;
  // False, logged (buchAddFehler), when the group could not be recorded or
  // written; a group left in flight is finished by the next booking.
  bool schreiben();
  bool leer() const;
  // The journal lines held so far (a caller tells by it whether a step
  // such as a discount over the tax keys gave any).
  std::uint32_t zeilen() const;
};

// Inside a server unit: the reads the checks of a line of the period on
// these accounts (and tax key) will make, named to the server now, so that
// a caller that knows its next line sends them with its own reads of the
// line, in one round trip.  Nothing outside a unit or for a folder's tables.
void buchungVorauslesen(const std::string& periode, std::string_view cSoll, std::string_view cHaben,
                        std::string_view cStSchl);

// A run that posts many bookings in one server unit (the booking import's
// block of rows).  While a JournalBlock lives inside that unit, the
// journal's creation lock is the block's: taken once, when it is made (so
// outside any savepoint of a row, whose rollback would give it up), held
// to the unit's commit, and the bookings inside take it no more.  Outside
// a unit, or for a folder's journal, it does nothing.
class JournalBlock {
 public:
  explicit JournalBlock(table::WorkArea& buch);
  ~JournalBlock();
  JournalBlock(const JournalBlock&) = delete;
  JournalBlock& operator=(const JournalBlock&) = delete;

 private:
  struct Sperre;
  std::unique_ptr<Sperre> sperre_;
};

// While one lives, a booking on the server is taken back by the caller's
// own savepoint (it opens it before the booking's first write and rolls it
// back when the booking is refused): buchAdd and BuchungsGruppe::schreiben
// open no nested unit of their own inside it.  Outside a unit it does
// nothing.
class ImTeilDesAufrufers {
 public:
  ImTeilDesAufrufers();
  ~ImTeilDesAufrufers();
  ImTeilDesAufrufers(const ImTeilDesAufrufers&) = delete;
  ImTeilDesAufrufers& operator=(const ImTeilDesAufrufers&) = delete;

 private:
  bool vorher_;
};

// A new open item and its journal line as one unit (neuposten.cpp): while
// one lives, an item noted just before it is appended (under QXRECH's
// creation lock) stays only when a journal line of its voucher on its
// account is booked; when the scope ends without one the item is removed.
// A program killed in between leaves the note in QXRECH.NEU beside
// QXRECH.DBF, which buchAddNachholen settles at the next opening.
class NeuerPosten {
 public:
  NeuerPosten();
  ~NeuerPosten();
  NeuerPosten(const NeuerPosten&) = delete;
  NeuerPosten& operator=(const NeuerPosten&) = delete;
  // Notes that record `satz` of RECH is about to become the item of the key;
  // false (nothing to append) when the note cannot be written.  Nothing is
  // noted outside a scope or for items on the database server.
  static bool notieren(table::WorkArea& rech, std::uint32_t satz, const std::string& art, const std::string& nummer,
                       const std::string& fart, const std::string& konto);
  // Settles the note now: the item kept with its line, else removed.
  void abschliessen();

 private:
  NeuerPosten* vorher_;
  os::File f_;
  int slot_ = -1;
  bool notiert_ = false;
};
// Settles the notes of new items whose clerks are gone (buchAddNachholen).
void neuePostenNachholen();

// Posts the journal line on which BUCH stands to the totals; 0.
int SumKontoSH(std::string_view cSH);
// 1 when the key is empty or unknown (nothing posted), else 0.
int SumSteuer(std::string_view cStSchl, std::string_view cStSH, double nStBetrag);
// Does the tax key name a second tax account of its own (TEXT7), whose tax
// it posts itself?  Such a key's line adds no EU tax of its accounts.
bool steuerMitZweitemKonto(std::string_view stSchl);
// 1 for an empty account (nothing posted), else 0; KTOSUM selected after.
int SumKonto(std::string_view cKonto, std::string_view cSH, double nBetrag, std::string_view cArt);

// What buchAdd's closing commit does: Sync writes every touched table
// through to the disk (the default), Flush only makes the writes visible to
// the other instances (the benchmark's figure; a crash of the machine may
// lose the last postings).
enum class JournalCommit { Sync, Flush };
void setJournalCommit(JournalCommit c);

// The highest record number a journal line may have (SNR is five characters).
inline constexpr unsigned kJournalMaxSatz = 99999;

// ---- tax ------------------------------------------------------------------

// 0 when the tax kind is decided; sets the caller's cStArt and cStSH.
int defSteuer(std::string_view cSoll, std::string_view cHaben);
// The tax in or on the amount under the key, unrounded; INFO on the key.
double ErmSteuer(std::string_view cStSchl, double nBetrag);
// The same under the key of the code and the tax kind `art` ("M", "V"; a
// blank kind: the code alone).
double ErmSteuer(std::string_view cStSchl, double nBetrag, std::string_view art);
// The tax in or on the amount under the key INFO stands on.
double steuerAusInfo(double nBetrag);
// Positions INFO on the tax key of the code (compared exactly); false when none.
bool steuerSuchen(std::string_view code);
// The same for the key of the code and the tax kind (the first character
// of KEY2; blank for none): a code may be defined once per kind, so the
// first record of the code alone may be another kind's.
bool steuerSuchen(std::string_view code, std::string_view art);
// By code and kind when the kind is given (not blank), else by code alone.
bool steuerSuchenFuer(std::string_view code, std::string_view art);

// ---- payment history and split bookings -------------------------------------

bool bzahlAdd(double nBetrag, double nSkonto, double nGutschrift, double nSonstiges, std::string_view cBelegNr,
              const std::string* cGegenKto = nullptr);
bool bzahlLoesch();
// The reference to journal line nSatz of BUCH as the payment history keeps
// it in BUCHSNR: with a branch number (SYSDAT->FIL_NR not empty) that
// number as stored, trailing blank included, followed by the line's SNR;
// else the record number right-aligned in six characters.
std::string bzahlReferenz(std::uint32_t nSatz);
// nArgs: the number of arguments the caller gave (the rules depend on it).
bool BuchSplit(double nBetrag, double nFwBetrag, std::string_view cKonto, std::string_view cArt,
               std::string_view cText, bool lEinzeln, bool lUmkehr, int nArgs);
// The discount of the current open item over its tax keys (and, with
// tfSkontoKst, cost centres): all lines or none; cKST as before after it.
bool BuchSkontoSplit(double nBetrag, double nFwBetrag, std::string_view cKonto, std::string_view cArt,
                     std::string_view cText);
bool BuchSkontoEinSplit(std::string_view cStSchl, double nBetrag, double nFwBetrag, std::string_view cKonto,
                        std::string_view cArt, std::string_view cText, bool lUmkehr);
// The tax keys of the current open item entered by the clerk (mask "FI
// OHNE STEUER"): its split lines replaced; false on Esc.  A line with an
// amount and no key, or a key and no amount, or lines that do not make the
// item's amount, are refused with "FALSCHE" and the mask opens again.
bool BuchSteuerKorrektur();
int ProClose();
bool BuchEinSplit(std::string_view cStSchl, double nBetrag, double nFwBetrag, std::string_view cKonto,
                  std::string_view cArt, std::string_view cText, bool lUmkehr);

// ---- payment terms and the open-item kind ---------------------------------------

// The payment terms of the RECH record held by the caller (code ZKODE,
// DATUM, VALUTA, BETRAG -> SK_PROZ, SK_TAGE, SK_DAT, SK_BETRAG, FRIST); 3.
int DefZkode();
int NR_ZKODE();
int GET_VALUTA();
int GET_STEUER();
// Is the code one of the manual codes M, MB, MF, ME?
bool manuellerKode(std::string_view code);
// Positions INFO on the payment-terms code (compared exactly); false when none.
bool zahlKodeSuchen(std::string_view code);

// The open-item kind of the booking context: 0 an open item is involved,
// 1 none; a wrong open-item number gives {field, message} (as a Value).
lang::Value Def_RechArt();

// ---- invoices, saving -----------------------------------------------------------

// The open item of the booking's invoice or credit note: 0 created
// (nRGRecno its record), 1 nothing created.  Its split line for discount
// with cost centre goes into `skontoZeile` for the caller's journal line
// (FolgenDazu; a split record found stays locked until that line is
// booked); without one it is written as a unit of its own.
int QxBuchRech(BuchungsFolgen* skontoZeile = nullptr);
int loeschRG();
// The save of the booking mask: {field, message} refused, "cBuchArt"
// posted and cleared, 0 nothing entered.
lang::Value Buch_Save(std::string_view cModus);
lang::Value Buch_PBSave(bool lGoEdit);
// A refusal {field, message} of the save into the form's status line (into
// the error log when no form runs).
void Buch_Meldung(const lang::Value& r);

// ---- one-time addresses and the open-item view ----------------------------------

// Collective accounts in use: "SAMMELKONTO=on" in cp_para or the marker
// file QXSAMMEL.OK in the company folder.
bool QxSammel();
// The one-time address of an item whose SAMMKENN is cKenn, asked in the
// mask "FI SAMM ADR": the identifier to store (cKenn on Esc, "" when the
// search code was blanked).
lang::Value RGSamm_adressen(const lang::Value& cKenn);
// The identifier of a new one-time address of record satzNr: the number
// in six digits, then the seconds and the minutes of now.
namespace sammel {
std::string neueKennung(std::uint32_t satzNr);
}
// The search-code field of "FI SAMM ADR": 2, 3 or 9.
int RGSamm_Suchk();
// Changes the address SAMM stands on (mask "FI SAMM ADR 2"); 0.
int RGSamm_Aendern();
// The view of the item RECH stands on; nModus 0 change mode, else view only.
void RGSICHT(int nModus);
// A field of the payment-terms form bound through "Fct=", stored under
// the item's lock for the write (RgSichtFeld: in the view's change mode only).
lang::Value RgZkFeld(std::string_view name);
lang::Value RgSichtFeld(std::string_view name);

// ---- field callbacks of the booking form ----------------------------------------

lang::Value BUCH_NR_ART();
bool BUCH_CHECK_BelDatum();
lang::Value BUCH_NR_SOLL();
lang::Value BUCH_NR_HABEN();
int BUCH_NR_BETRAG();
std::string DisplayKto(std::string_view seite);
// 0 the tax key field is editable, 2 hidden; presets cSteuer unless behalten.
int OK_Steuer(bool behalten);
// An amount written with a decimal comma or point and thousands marks.
double betragAusText(std::string_view text);

// The outside voucher number, cost-centre and cost-unit fields: 0 editable,
// 1 shown but not editable, 2 hidden (a hidden field is blanked).
int OK_FremdBelNr();
int OK_KST();
int OK_KST2();
int OK_KTRAEGER();
// F7 the cost-centre lookup, F6 (first cost centre only) completes a typed number; 0.
int BUCH_NR_KST();
int BUCH_NR_KST2();
// The cost-centre list's buttons (1, 2: pick or drop; -3: search): 6 redraw, 7 reload.
int BuchKST(const lang::Value& taste);
// "1+2", "1", "2" or "" for the cost centre the list stands on.
std::string DispKST();

// The tax key after input: F7 the lookup; an unknown key is refused with
// "FI FALSCHE ST", which names it, and keeps the focus (2); else 0.
int Buch_NR_Steuer();
// The tax line (sets nStBetrag): 50 blanks when there is no tax.
std::string DispSteuer();
// 0 when the journal has the second booking text, else 2.
int OK_2BTEXT();
// The booking texts: a stored text on F7 or a short code on Enter; Enter
// on the last text field saves and gives the save's result, else 0.
lang::Value BUCH_NR_BTEXT();
lang::Value BUCH_NR_2BTEXT();
// The booking-text list's buttons: 28 new, -1 edit, -4 delete.
int EIN_BTEXT(const lang::Value& taste);

// ---- the open-item reference of a payment ---------------------------------------

// 0 the open-item field is offered, 2 hidden.
int OK_OP();
// The item chosen (F7) or typed: 0, "NEXT", "cBuchArt" (posted at once) or
// {text, "4", "6"}; the outcome stays in nOPFehler for BUCH_CHECK_OP.
lang::Value BUCH_NR_OP();
lang::Value BUCH_CHECK_OP();
// The write-off dialog's after-input callbacks.
int NR_OPKTO();
int NR_OPBetrag();
int NR_FwOPBetr();
// What would stay open of the item RECH stands on after this booking.
double OpGesDif();
// The foreign write-off of the whole foreign rest; 3.
int OpGesSkonto();

// ---- the debtor payment mode (classic mask "FI BUCH DZ") ----------------------------

// 0 started with the booking mask in kind DZ (goes on after a posting), 1
// from the kind field (ends after DZ_DSBuchung); 0.
int DZ_Start(int nDZPara);
int VR_DZDebitor();
int NR_DZDebitor();
int NR_DZOpBelNr();
std::string DZ_Bank();
int NR_DZBank();
int VR_Belnr();
int NR_DZBelDat();
// The save of a payment: 0 or 11 to 18 (the field to go to); a refused
// posting keeps every entry and answers 15.
int DZ_PBSave();
int DZ_DSBuchung();
// Loads the item cKontoNr/cOPBelNr: the payment proposed is the open amount
// less the discount still granted (SK_BETRAG - BIS_SKONTO); 3.
int DZ_NeuDef();
int DZ_ReFresh();

// ---- bank statement lines in the booking mask ------------------------------------

int Buch_RefreshBrowser(int reg);
// reg -1: the tab shown.
int Buch_SaveBankRegister(int reg);
// 0, or for browser 0 the browser's command ("END" or {"ROLLSKIP", -record, count}).
lang::Value Buch_GoNext(const std::string& konto, int browserNr);
int Buch_SetMerkerVar();
int Buch_SetMerker();
int Buch_GoMerker();
bool Buch_SayMerker();
lang::Value Buch_LOOP();
lang::Value Buch_BankZeile(int modus);
std::string Buch_RegisterText(int n);
lang::Value BUCH_Fehler(int n);

// The pre-assignment: the search-term list's keys (0 opens it, F7 runs).
int Buch_Vorkon(int taste);
struct VorkonErgebnis {
  long long zugeordnet = 0, gebucht = 0;
};
// One run over the current bank account's lines of the period from the day on.
VorkonErgebnis Buch_VorkonLauf(int abTag);

// The demo's classic records of the booking form.
void QxBuchenDemo();

// The side windows of the booking mask (task windows): start or bring to
// the front; each returns 0.
int Buch_XT_SumStreifenStart(int nr);
int Buch_XT_KBlattStart(std::string_view seite);
int Buch_XT_BuchungenStart();
int Buch_XT_OPStart();
int Buch_XT_KAUSZUGStart();
// Hands the windows of the letters (X S H O B K) their new data.
void Buch_XT_Load(std::string_view buchstaben, const std::string& periode, const std::string& soll,
                  const std::string& haben, const lang::Value& betrag);
// Ends the windows of the mask files; with warten up to five more rounds
// 0.2 s apart.  True when a window was still found in the last round.
bool Buch_XT_CloseAll(const lang::Value& masken, bool warten);
// A text as a literal of a command text that keeps every character inside
// it ('abc', CHR(n) for anything but letters, digits, blank, . _ -).
std::string befehlsLiteral(std::string_view text);

// The list side windows, run in their task threads: the window function
// runs the form; the refresh callbacks take the cargo when its flag is set
// (or the form asks, vomFormular) and return 0.
void Buch_XT_KBLATT(const std::string& maske, const std::string& periode, const std::string& konto);
int Buch_XT_KBlattReFresh(bool vomFormular);
void Buch_XT_BUCHUNGEN(const std::string& maske, const std::string& periode);
int Buch_XT_BuchungenReFresh();
void Buch_XT_OP(const std::string& maske);
int Buch_XT_OPReFresh(bool vomFormular);
void Buch_XT_KAUSZUG(const std::string& maske, const std::string& periode, const std::string& bankKonto);
int Buch_XT_KAUSZUGReFresh();

// The split booking (QxFib_Splitbuchmaske.MSK): the run, always 1
// (nBetrag 0 when abandoned); the entry line's actions.
int QxBUCHSplitt();
lang::Value SplittSave(bool neu);
int SplittSaveResetButton();
int SplittEmaskReset();
int SplittAendern();
lang::Value SplittSavePos();
int SplitEin(int aktion);
// The split line's field callbacks.
int NR_SpKTO();
int NR_SPKST();
int NR_SPKST2();
int OK_SPKST2();
int OK_SpKTRAEGER();
int Ok_SpSteuer();
lang::Value NR_SpSteuer();
int NR_SpNetto();
lang::Value NR_SpBrutto();
int VR_SpBTEXT();
lang::Value NR_SpBText();
int VR_SpKTO();
int VR_SPKST();
int VR_SpNetto();
int VR_SpBrutto();

// The sum strip window (QXSUM<n>.DBF in the temp folder): the window
// function (false when the table cannot be made), the start of a strip (1
// when one was written) and the refresh that counts a booking.
lang::Value Buch_XT_SumStreifen(int nr);
int Buch_XT_SumStreifenEingabe(int modus);
int Buch_XT_SumStreifenReFresh();

}  // namespace qx::fibu
