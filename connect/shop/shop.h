// The connect library's shop pre-run: pre-run functions that turn the shop
// catalogue (QXI_KA1..4, QXI_AGR, QXI_ART and the group and set-article
// tables) and the merchandise side's ART, LAGER and KUNDE into flat tables
// in the client's VORLAUF\ folder, which the compare and transfer runs then
// send to the shop's database.
//
// Every pre-run function runs under the contract of the pre-run dispatcher
// (connect/vorlauf.cpp): the privates cPfadVorlaufDateien,
// cPfadDatenDateien and XP_Progress, the shop tables open.  It returns 0
// when it did its work and 1 after a line in the client's QXCO_FEHLER log
// when a table it needs could not be made or found.
//
// The tables of a pass are addressed by fixed aliases: ZWIIKAT (QXI_KAT),
// ZWIIART (QXI_ART), ZWIBLD (QXI_BLD) of the generic pre-run.
//
// Every function here is also registered for calls by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::connect::shop {

using lang::Value;

// The key expressions of the path orders: an index key holds at most 250
// characters, the path fields 254; paths are told apart by their first 250.
inline constexpr std::size_t kSeoSchluesselLaenge = 250;
inline constexpr const char* kSeoSchluessel = "LEFT(SEOTEXT,250)";
inline constexpr const char* kSeoSchluesselE = "LEFT(SEOTEXE,250)";

// ---- web paths ---------------------------------------------------------------

// A name cleaned into a path segment: lower case, the DOS code page's
// umlauts and sharp s spelled out, punctuation removed, blanks as hyphens.
// Also registered as QxCo_VorlaufShopwareSeoTextSonderzeichen.
std::string QxCo_VorlaufSeoTextSonderzeichen(std::string_view text);
// The path, or the path with "1" .. "999" appended, the first candidate
// that neither ZWIIKAT nor ZWIIART holds (as a stored path or the beginning
// of one) in the language's order: "D" orders 2 and 2, any other 4 and 3.
// Both tables keep their record and order, the selected area is kept.
std::string QxCo_VorlaufSeoTextVorhanden(std::string_view path, std::string_view sprache = "D");
// The same over the Shopware tables (order 2 of both).
std::string QxCo_VorlaufShopwareSeoTextVorhanden(std::string_view path);
// 0 when the category of IART's current record is in ZWIIKAT (order 1),
// 1 when it is not.
int QxCo_VorlaufArtikelKategorieVorhanden();
// The digest stored beside a path: MD5 over its bytes, 32 hexadecimal digits.
std::string seoMd5(std::string_view path);

// ---- intermediate tables -------------------------------------------------------

// Makes the table `datei` (full path, ".DBF") empty with the structure and
// index keys (none, one text or an array) and opens it under the alias.
// Only the exact name counts: a table that could be made only under another
// name (the old one still held) is closed and removed again, and the result
// is false, so no pass writes rows the compare would not read.
bool zwischendatei(const std::string& datei, const std::string& alias, const table::Structure& s,
                   const Value& indexKeys);
// Creates VORLAUF\QXI_ART.DBF (ZWIIART: IART's fields and the fourteen of
// the pre-run, orders IKAT_KENN, SEOTEXT, SEOTEXE) and VORLAUF\QXI_BLD.DBF
// (ZWIBLD); 0 when both are open, 1 when one could not be made.
int QxCo_LaufVorlaufZwischendateienErzeugen();

// ---- generic pre-run ------------------------------------------------------------

// Categories into VORLAUF\<DATEINAME> (QXI_KAT.DBF, ZWIIKAT); the call of a
// definition has no arguments (level 1, which also makes QXI_ART/QXI_BLD),
// the lower levels are reached from it.  0, or 1 when a table could not be
// made or the condition could not be evaluated.
int QxCo_VorlaufKategorienVorbereiten(int ebene = 1, const std::string& elternAlias = {},
                                      const std::string& de = {}, const std::string& en = {});
// The clean-up of categories without articles and sub-categories; leaves
// ZWIIKAT closed.  1 when the packed table could not be opened again.
int QxCo_VorlaufKategorienBereinigen();
// 1 when no ZWIIKAT row has the current row's KENNUNG as OBER_KENN, else 0.
int QxCo_VorlaufKategorienBereinigenVorhanden();
// Blanks the ZWIIKAT records of the private list aLoeschen.
int QxCo_VorlaufKategorienBereinigenLoeschen();
// VORLAUF\QXI_LAG.DBF (ZWIILAG) from ZWIIART and ART; `neu` false adds to
// an existing table.
int QxCo_VorlaufLagerbestandVorbereiten(bool neu = true);
// The articles of IART into ZWIIART and ZWIBLD, then the stock anew.
int QxCo_VorlaufArtikelVorbereiten();

// The article groups of IAGR with their articles into ZWIIART and ZWIBLD,
// then the stock added to and the categories cleaned up.
int QxCo_VorlaufArtikelgruppenVorbereiten();

// The stock of the set articles of QXI_ZART into VORLAUF\QXI_LAGS.DBF:
// "+" and "*" (generic), "_" and "_ME_" (SW), and the Shopware notation
// with ".ME.", "$", ".XYZ." and an optional store (LAGER).
int QxCo_VorlaufLagerbestandSetArtikelVorbereiten();
int QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW();
int QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten(const std::string& lager = {});

// The customers of KUNDE into VORLAUF\QXI_KU.DBF with the shop's country
// codes; GetLkzWert is the look-up in the country table (rows {code, shop
// code, ...}; no row: the code for columns 1 and 2, else "").
int QxCo_VorlaufKundenVorbereiten();
Value GetLkzWert(const Value& tabelle, const std::string& lkz, int spalte);

// ---- Shopware pre-run ----------------------------------------------------------

// The nine Shopware tables; 0 when all are open, 1 at the first that could
// not be made (the ones before stay open).
int QxCo_VorlaufShopwareZwischendateienErzeugen();
// Categories (German paths, "KAT" + kennung, pictures copied from
// QXDEFINITION.INI [KATEGORIEN] QUELLE to ZIEL); level 1 makes the tables.
int QxCo_VorlaufShopwareKategorienVorbereiten(int ebene = 1, const std::string& elternAlias = {},
                                              const std::string& pfad = {});
int QxCo_VorlaufShopwareKategorienBereinigen();
// The stock of ZWIIART and ZWIIOPT rows, from ART or the store's LAGER.
int QxCo_VorlaufShopwareLagerbestandVorbereiten(bool neu = true, const std::string& lager = {});
// The articles of IART into the Shopware tables (German path, HTML
// descriptions, pictures in ZWIBLD/ZWIPBZ, files copied from
// QXDEFINITION.INI [ARTIKEL] QUELLE to ZIEL), then stock and assignments.
int QxCo_VorlaufShopwareArtikelVorbereiten();
// The article groups into the Shopware tables: variants in ZWIIOPT under
// Shopware article numbers kept in IART (SW_ARTNR, UPLOADDAT; counter
// table DATEN\QXI_CNT.DBF), main rows in ZWIIART, manufacturers and
// pictures; then stock, clean-up, assignments, and the nine tables closed.
int QxCo_VorlaufShopwareArtikelgruppenVorbereiten();
// The category assignments of the ZWIIART rows into ZWIICRO.
int QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten();
int QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(const std::string& ikatKenn);

// ---- picture names ---------------------------------------------------------------

// DATEI of IART's current row set to the file's name as the JPG or GIF
// source folder of QXI_FIL.INI spells it (one match only).
int IS_UpdArtBildnamen();
// The article-group rows of a pre-run picture table corrected so; the
// table the pass keeps as IART is put back afterwards.
int VelkaBilderNamen();

}  // namespace qx::connect::shop
