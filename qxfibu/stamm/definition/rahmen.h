// The common frame of the code-table dialogs (code table QXINFO, alias
// INFO): the record's fields as texts, the packing of number texts and
// sub-fields at fixed positions, the runners of lists, masks and questions
// called by name, and the checks every save makes under the record's lock.
//
// Saves are checked, not trusted: a code must not be empty and must not be
// held by another record of the kind, the record must still hold what the
// dialog loaded (another clerk's save in between is refused, not
// overwritten), and a number too wide for its packed position is refused
// instead of being stored as asterisks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {

using lang::Value;

// feld, pad, lkey and the other field readers: qxfibu/common/feldwert.h.

// The characters from the 1-based position on, at most n of them.
std::string teil(std::string_view s, std::size_t von, std::size_t n);
// The number as a right-aligned number text of the width and decimals
// (STR(n, width, dec)); nothing when it does not fit.
std::optional<std::string> zahlText(double n, int width, int dec);
// VAL of a number text; 0 for anything that holds no number.
double zahl(std::string_view s);

// The code table's work area, or the runtime error of an alias not open.
table::WorkArea& info(std::string_view operation);

void setLkey(int n);

// A runner of the base library or a function of the accounting called by
// name (QXSUCHE, QXEMASK, QXMENU, QXPROJEKT, LiLaDruck, KTO_GET ...), with
// the runtime's error for a name no part of the program registers.
Value laufe(const char* name, std::initializer_list<Value> args);
// The code list of one kind: the code table selected, positioned on the
// first record of the kind (ART), and the classic search list run over it.
void codeListe(std::string_view operation, const char* art, const char* liste);
// The trimmed answer of a stored question (QXMENU).
std::string frage(const char* maske);
// A plain message box with one text.
void meldung(const std::string& text);

// All fields of the current record joined, for the comparison of what a
// dialog loaded with what the record holds under the lock.
std::string bild(table::WorkArea& a);

// Is there another record (not `selbst`) whose ART+KEY1+KEY2 begin with the
// key?  Order 1 of INFO; the area's position and order are kept.
bool andererSatz(table::WorkArea& a, const std::string& schluessel, std::uint32_t selbst);

// A new (neu: appended with the kind ART) or changed code of the kind
// through its entry mask, under the record's lock.  After the mask (unless
// left with Esc) an empty code, or one another record of the kind holds, is
// refused: the new record removed, the old code put back, the refusal
// shown.  1 (the list is shown again).
int kodeNeuOderAendern(table::WorkArea& a, const char* art, const char* maske, bool neu);
// The current record of the kind removed after the stored question
// "LOESCHEN" answered "JA", under its lock; false when nothing was removed.
bool kodeLoeschen(table::WorkArea& a, const char* art);

// The range of a code list's print, kept for the print's next-record step:
// the records of the kind, with the code (KEY1 cut to `laenge`) from `von`
// to `bis` when a range was given, and for `aktivitaet` "A" only active
// and "I" only inactive records (TEXT "N").
struct KodeBereich {
  explicit KodeBereich(const char* art) : art(art) {}
  const char* art;
  bool aktiv = false;  // set by the first print
  std::string von, bis;
  std::string aktivitaet;
  int laenge = 0;
  // The range from the print mask's texts: a blank `von` prints all, a
  // blank `bis` only `von`.
  void setzen(int n, const std::string& vonText, const std::string& bisText);
  bool passt(table::WorkArea& a) const;
  // Moves on to the next record in the range (from the top when vonOben);
  // false at the end.
  bool weiter(table::WorkArea& a, bool vonOben) const;
};

// The list print of a code kind named by its short name `kurz` ("KST",
// "KR"): the print mask "FI DEF <kurz> DRU" over the range texts c<kurz>Von
// and c<kurz>Bis (`laenge` wide; with `mitAktivitaet` also okAktiv and
// nLenKst), then with F2 the designer of QXLISTEDEFINITION<kurz>.INI, with
// F4 or F6 the print (F4 into Excel) of the records in the range, INFO on
// the first of them and the range left in `bereich` for the print's
// next-record step.
void kodeListeDrucken(table::WorkArea& a, KodeBereich& bereich, const std::string& kurz, int laenge,
                      bool mitAktivitaet);

// The messages of the checks.
inline constexpr const char* kGeaendert =
    "Der Datensatz wurde inzwischen von einem anderen Sachbearbeiter ge\x84ndert. Bitte neu aufrufen.";
inline constexpr const char* kLeererKode = "Bitte einen Kode eingeben.";
inline constexpr const char* kDoppelt = "Dieser Kode ist schon vorhanden.";

}  // namespace qx::fibu::definition

namespace qx::fibu::definition {
// The full order-1 key of a tax key: "ST", the code padded to KEY1, the
// kind padded to KEY2.  A tax key is only ever sought by code and kind.
std::string steuerSchluessel(std::string_view code, std::string_view art);
// Positions INFO on the tax key of the code and kind; false when none.
bool steuerSchluesselSuchen(std::string_view code, std::string_view art);
}  // namespace qx::fibu::definition

namespace qx::fibu::definition {
// The cost units of the code table into a new dBase file of its structure;
// the message of a failure, or nothing.
std::string kostentraegerExportieren(const std::string& datei);
// The cost units of a dBase file into the code table, each matched on its
// whole number; records of other kinds or without number are counted, not
// taken.
struct KostentraegerImport {
  int neu = 0, geaendert = 0, andere = 0;
  std::string fehler;  // the message when the file could not be taken
};
KostentraegerImport kostentraegerImportieren(const std::string& datei);
// Payment terms applied again to the open items of the code (DefZkode by
// name); items with a dunning date, in a payment run or with payments stay.
struct ZahlkodeNeuberechnung {
  int neu = 0, imLauf = 0, bezahlt = 0;
};
ZahlkodeNeuberechnung zahlkodeNeuBerechnen(const std::string& code);
}  // namespace qx::fibu::definition
