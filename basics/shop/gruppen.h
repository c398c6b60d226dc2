// Shop article groups: records of QXI_AGR (IAGR) held by a catalogue
// element of kind "G" (ikat_kenn = the element key).  A group bundles the
// shop articles whose agr is its number; it carries five designation lines,
// a description (artgrtext), their second-language variants when the table
// has eartgrbez, image names and an HTML text kept as a memo chain of
// QXI_DBT_ ("IAGR " + kennung, linked from snrhtml).
//
// Group numbers come from the counter lfdnr_agr of QXI_SYS, raised by 10
// under the counter's lock; a number once raised is never given back (a
// new group left with Esc uses one up).
//
// The functions are called by name from the installation's lists and
// masks: the key handler of "VELKA AGR GET", the article-number check of
// the entry mask "VELKA AGR", the description lines of the lists.
#pragma once

#include <string>

namespace qx::shop {

// The key handler of the group list of an element: F1 (28) new, F2 (-1)
// change, F5 (-4) delete with its articles, F8 (-7) the group source,
// Enter (13) the group's articles, "t" (116) the group texts, "b" (98) the
// images (0 when QXI_BLD is not open).  A current record outside the list's
// condition only shows "FALSCHE".  1 otherwise.
int IS_GetAGR(int nKey);
// Field check of cAgrArtNr: 0 empty (a group needs no article), 1 not in
// the master, 3 taken over (is_read_agrart runs every time).
int is_nr_agr();
// Takes the master article cAgrArtNr over into the current (locked) group,
// after asking whether the designation goes into the description.
void is_read_agrart();
// Line nZeile of the current group's description (79 characters wide).
std::string is_Agrdispbes(int nZeile);
// Edits the current group's description; 3 (the mask shows every field).
int is_AGRTEXT();

}  // namespace qx::shop
