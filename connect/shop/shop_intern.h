// What the shop pre-run's modules share: the pass's folders, the
// definition's fields, the condition of a definition, the progress window,
// the logs, whole-key seeks and the layouts of the category table.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop::intern {

using lang::Value;

// cPfadVorlaufDateien / cPfadDatenDateien of the running pass.
std::string vorlaufVerz();
std::string datenVerz();

// A field of COKOPF's current record (the definition being run), right
// trimmed; "" without COKOPF or field.
std::string definitionFeld(const char* feld);

// The condition of a definition, compiled once per call of a pre-run
// function: an empty text counts as true; a text that raises a runtime
// error or gives no logical value is a failure (`fehler`), which the
// caller logs and answers with 1.
class Bedingung {
 public:
  explicit Bedingung(std::string text);
  // True / false; on a failure false and fehler() true.
  bool erfuellt();
  bool fehler() const { return fehler_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool fehler_ = false;
};

// After a group's articles, in both group pre-runs: the log line of the
// article condition that could not be evaluated, else the group
// condition's verdict in `ja` and the line of its failure ("" when both
// could be evaluated).
std::string gruppeNachArtikeln(const Bedingung& artikel, Bedingung& gruppe, bool& ja);

// The progress window XP_Progress of the pass (none: nothing happens).
void fortschrittPhase(long long max, const std::string& text);
void fortschrittWeiter();

void protokoll(std::string_view text);
void fehler(std::string_view text);

// Seeks the key (trailing blanks dropped) in the order of the alias and
// tells whether a record whose key in that order is exactly the key (its
// trailing blanks dropped, so "4711" does not find "47110") was found; the
// table stands on it.  The caller's area and the alias's order stay as
// they were.  An empty key finds nothing.
bool findeGenau(std::string_view alias, int order, const std::string& key);

// A text field of an area's current record ("" for another type or a
// missing field).
std::string feld(table::WorkArea& a, const char* name);
std::string feldTrim(table::WorkArea& a, const char* name);

// The index keys of the category table QXI_KAT, in the order of its
// orders: ebene+kennung, the German path, ober_kenn and (generic pre-run
// only) the English path.
Value katSchluessel(bool shopware = false);

// Opens VORLAUF\QXI_KAT.DBF again as ZWIIKAT with its orders rebuilt;
// false when the file is missing or cannot be opened.
bool katOeffnen(bool shopware = false);

// The pass's category table for an article or group pre-run (`wer` in
// its log lines): opened again as ZWIIKAT (0); -1 when it is there but
// cannot be opened, 1 when it is missing (both logged; without it no row
// gets a category).
int katFuerLauf(bool shopware, const std::string& wer, const std::string& ohne);

// The category pre-run, the clean-up and the stock of the prepared rows,
// in the generic or the Shopware variant (generisch.cpp).
int kategorienVorbereiten(bool shopware, int ebene, const std::string& elternAlias, const std::string& de,
                          const std::string& en);
int kategorienBereinigen(bool shopware);
int lagerbestand(bool shopware, bool neu, const std::string& lager);
// The stock of the ART record found for artnr, from LAGER (article number
// in the width of ART's, then the store; 0 when the store has none) when a
// store is named; less ABMENGE when `abzueglich`.
double lagerMenge(table::WorkArea& art, const std::string& artnr, const std::string& lager, bool abzueglich);

// The ZWIIART or ZWIBLD of the pass; nullptr (after a log line naming the
// alias, with the function's name in front) when it is not open.
table::WorkArea* passTabelle(const char* alias, std::string_view funktion);

// What both article-group pre-runs take of the group IAGR stands on: its
// number, category key and shop key, article number ("G" + kennung
// without a QXI_GRU record), description, picture and drawing (a drawing
// alone becomes the picture).  False when the group is passed over: empty
// number, "KATDUMMY", category not among the pass's (ZWIIKAT then stands
// on the category).
struct Gruppe {
  Value agr;
  std::string ikat, katKenn, artnr, text, bez, bild, zeichnung;
};
bool gruppeLesen(table::WorkArea& g, table::WorkArea& gru, table::WorkArea* kat, Gruppe& out);

// The HTML description of the article group IAGR stands on: its names
// (ARTGRBEZ .. ARTGRBEZ5, empty ones left out) and its text (a first line
// repeating the name dropped) in one table cell.
std::string gruppenBeschreibung(table::WorkArea& g);

// A picture name that may become part of a copy path or a listing
// pattern: no folder part, no drive, no "..".
bool bildnameErlaubt(const std::string& name);

// The Shopware description of an article: its description lines and text
// (fields with the prefix, "" or "E_") in an HTML table.
std::string swBeschreibung(table::WorkArea& a, const std::string& vorsatz);
// A picture of the Shopware pre-run (owner key "ART"/"AGR" + kennung, the
// number "1" picture, "2" drawing): one ZWIBLD row per file name in lower
// case, the file copied from quelle to ziel (quelle empty: no copy) and a
// ZWIPBZ row for the owner.  A name with a folder part is refused with a
// log line (false): it would become a copy path outside the folders.
bool swBild(const std::string& eigner, const std::string& name, const char* nummer, const std::string& quelle,
            const std::string& ziel);

}  // namespace qx::connect::shop::intern
