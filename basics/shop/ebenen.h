// The editors of the four catalogue levels, called by name from the buttons
// of the level lists "VELKA HGR", "VELKA OGR", "VELKA UGR", "VELKA ZGR"
// with the classic key code.  Each creates (F1, F3), changes (F2) or
// deletes (F5) the current element of its level, or opens what it holds
// (Enter); level 1 adds the copy of a catalogue (F4), the level lock (F6),
// two switches (F7, F8) and the catalogue overview (F9); level 4 the titles
// form (F6) and the layout of its article groups (F7).
//
// Results follow the search list's protocol: 0 redraw the row, 1/2/6
// re-read the list.
//
// A closed catalogue (fertig_jn "J") can be neither changed nor deleted;
// it is reopened only with the catalogue reopen code, the setting
// [PARAMETER] KATALOG-FREIGABE-CODE of QXI_SHOP.INI (without it no code is
// accepted).
//
// Identifier of a new element: nine characters (elementKennung, kern.h).
#pragma once

#include <string_view>

namespace qx::shop {

int IS_GetHGR(int nTaste);
int IS_GetOGR(int nTaste);
int IS_GetUGR(int nTaste);
int IS_GetZGR(int nTaste);

// The copy of the current level-1 catalogue under the name cName, with
// every level below it and what hangs on each element (the part of F4
// after its mask): the copy goes to the end of level 1.  6 done, 0 when a
// second work area could not be opened, 1 when the list stands on no
// catalogue.
int KatalogKopieren(std::string_view cName);

inline constexpr std::string_view kAendernGesperrt = "\x8E" "ndern nicht m\x94glich ! Ebene wurde bereits abgeschlossen.";
inline constexpr std::string_view kLoeschenGesperrt = "L\x94schen nicht m\x94glich ! Ebene wurde bereits abgeschlossen.";
inline constexpr std::string_view kNameVorhanden = "Name bereits vorhanden.";
inline constexpr std::string_view kNameLeer = "Bitte einen Namen f\x81r den neuen Katalog eingeben.";
inline constexpr std::string_view kLayoutNurGruppen = "Layoutzuordnung nur bei Artikelgruppen m\x94glich. !";
inline constexpr std::string_view kFreigabeVerweigert =
    "Der Katalog ist abgeschlossen. Bitte wenden Sie sich an den Katalog-Verantwortlichen, "
    "um ihn wieder zu \x94\x66\x66nen.";

}  // namespace qx::shop
