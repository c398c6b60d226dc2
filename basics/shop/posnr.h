// Position numbers of the shop catalogue: the count that proposes the
// number of a new entry and the re-sort that puts a saved entry at the
// number typed and numbers its whole group 0001.. without gaps.
//
// posnr (text 5): four digits and a mark; blank settled, "Y" just saved at
// the chosen number, "Z" the entry that held that number before.  A saved
// entry therefore ends just before the former holder (0003Y < 0003Z).
//
// Groups and their orders:
//   elements under one parent   IKATn  ebene + ober_kenn     order 3
//   article groups of element   IAGR   ikat_kenn             order 3
//   articles of an element      IART   ikat_kenn             order 5
//   articles of a group         IART   agr                   order 6 (count: 2)
// Group keys are sought padded to their field's width, so a key never
// matches a longer one that begins with it.
//
// Two clerks re-sorting one group would interleave their numbers: the
// re-sort first locks the group's holder (the parent element, the element,
// the article group; for level 1 the counter record of QXI_SYS) and keeps
// the lock until every number is written.
#pragma once

#include <string>
#include <string_view>

namespace qx::shop {

// The number after the last entry: 1 + the non-blank entries of the group.
long long IS_GetPosNr(std::string_view cAlias, std::string_view cOberKenn = {});
long long IS_AgrPosNr();     // article groups of cIKatKenn
long long IS_ArtPosNr();     // articles of cIKatKenn
long long IS_AgrArtPosNr();  // articles of the current IAGR group

// cPosNr: the four digits the saved entry ("Y") was given, or "" after a
// deletion (only closes the gaps).
int IS_NeuSort(std::string_view cAlias, std::string_view cEbene, std::string_view cOberKenn, std::string_view cPosNr);
int IS_AgrSort(std::string_view cPosNr);
int IS_ArtSort(std::string_view cPosNr);
int IS_AgrArtSort(std::string_view cPosNr);

}  // namespace qx::shop
