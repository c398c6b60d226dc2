// One catalogue element: the lists of what it holds, the guard of its kind
// and the deletion of an element with everything below it.
//
// Element kinds (display): "U" elements on the next level, "G" article
// groups (QXI_AGR, which hold articles), "E" articles held directly.
// Deleting a record: lock, blank every field (delsatz), unlock; blank
// records stay in the tables and belong to no element.
#pragma once

#include <string>
#include <string_view>

namespace qx::shop {

// Declares cIKatKenn and cIKatAlias for the list of the element's groups
// ("G", list "VELKA AGR GET") or articles ("E", list "VELKA ART GET"), runs
// it, then sets cRetWert ("EOF()" when the element holds nothing, else "")
// and, for "G", cStufe.
int is_DefArt(std::string_view cArt, std::string_view cAlias);
// Field check of the element kind cGruppe: 0 accepted, 2 refused (the
// element still holds something of its stored kind; message shown).
int IS_CheckEbene(std::string_view cAlias, std::string_view cNextAlias);
// Deletes the current element of level nEbene (1..4) and everything below.
int IS_LoeschGruppe(int nEbene);
// Deletes the articles and groups (with their articles) that the current
// element of cAlias holds.
int IS_DELART(std::string_view cAlias);
std::string IS_Say(int nKey);
int IS_Loesch(std::string_view cAlias);

inline constexpr std::string_view kKindGuardMessage =
    "\x8E" "nderung der Ebenen nicht m\x94glich. Zuerst Unterebenen l\x94schen. !";

}  // namespace qx::shop
