// Catalogue layouts and catalogue assignments: the pick list of the layout
// field and the upkeep of QXAKAT when a catalogue is renamed or deleted.
//
// QXAKAT (alias AKAT) names a catalogue by its name in hgr (order 2); the
// name is sought padded to the width of hgr, so "Herbst" never finds the
// assignments of "Herbst 2026".
#pragma once

#include <string_view>

namespace qx::shop {

// Field check of the layout field (reads n_lkey, writes cLayout): F7 opens
// the list "VELKA KATALOG" over the layouts of kind "H"; 0 when it was left
// with Esc (or there is no layout table), 3 otherwise.
int nr_AGRKatalogLayout();
// Renames the catalogue cAlt to cNeu in every assignment.
int IS_AKatAktualisierung(std::string_view cNeu, std::string_view cAlt);
// Deletes the assignments of the catalogue cHgr.
int IS_AKatLoeschen(std::string_view cHgr);

}  // namespace qx::shop
