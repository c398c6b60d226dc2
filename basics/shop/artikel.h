// Shop articles: records of QXI_ART (IART) held by a catalogue element
// (ikat_kenn) or by an article group (agr), filled from one article of the
// merchandise article master (alias ART) through the expressions of
// [REPLACE] in QXI_SHOP.INI; on the way the article's image can be copied
// into the shop's image folder.
//
// The article number is looked up by the order [PARAMETER] ARTIKEL-INDEX
// (when a number, else 1), then by order 1, and found only when the
// record's key is the number itself (not a longer number beginning with
// it).  The finder art_finden, outside the system, is called with the
// typed number as a value, never spliced into a call text.
//
// Image link file: cQXLaufwerk + cQXVerzeichniss + the article number
// without trailing blanks and "/" + ".BLD" (QxMemoRead makes blanks "_");
// its text is the image's full path, of which only the base name is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::shop {

// ---- the master article, shared by the article and group editors ------------

// QXI_SHOP.INI as the catalogue holds it (the private aIdaten).
lang::Value shopSettings();
// [PARAMETER] ARTIKEL-INDEX when a positive number, else 1.
int articleIndex();
// Does order n of the master have the number itself as its key?  The
// master stays on the record found.
bool masterFoundIn(table::WorkArea& art, int n, const std::string& nummer);
// The number in order nIndex, else in order 1 (ART stays on it).
bool findMasterArticle(const std::string& cArtNr, int nIndex);
// field := [REPLACE] key, when the table has the field and the value fits
// its type.
void assignReplace(table::WorkArea& a, const lang::Value& ini, std::string_view field, std::string_view key);
// The image of ART's current article copied into [VERZEICHNIS] BILD GROSS
// (up to 10 attempts, the message when it fails); BILDNAME of `target`
// takes the image's base name.  Nothing without a usable link file.
void copyMasterImage(table::WorkArea& target, table::WorkArea& art, const lang::Value& ini);

// ---- the article editor ------------------------------------------------------

// The key handler of the article lists: 28/-1/-4 (F1, F2, F5) on the
// articles of the element, 128/129/130 on those of the group, -7 keywords,
// 98 ("b") images.
int IS_GetART(int nKey);
// Field check of the article number (cArtNr): 9 leave, 1 wrong, 3 taken.
int is_nr_art();
// Takes the master article cArtNr over into the current (locked) article.
void is_read_art();
// Refreshes every shop article from the master; articles whose number the
// master no longer has are deleted.  Refused (message) while the master is
// not open or empty; the counts are reported at the end.
int IS_AKTART();
// Line nZeile of the current article's description (79 characters wide).
std::string is_dispbes(int nZeile);

inline constexpr const char* kBildNichtKopiert =
    "Die Bilddatei konnte nicht kopiert werden. Bitte kopieren Sie diese manuell in das VELKA Verzeichnis. !";
inline constexpr const char* kStammFehlt =
    "Der Artikelstamm ist nicht ge\x94\x66\x66net oder leer: die Shop-Artikel werden nicht abgeglichen !";

}  // namespace qx::shop
