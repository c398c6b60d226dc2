// The copy of what hangs on a catalogue element, when the catalogue editor
// copies a whole catalogue: the articles of an element of kind "E", the
// article groups of an element of kind "G" with their articles.
//
// Work areas: the source level (IKATn) on the source element, the copy
// level (IKATnCOPY) on the element just written, IART/IAGR the source
// records, IARTCOPY/IAGRCOPY second areas on the same tables for the new
// records, ISYS the group counter, IDBT the HTML memo chains (optional),
// SYSDAT the branch number.
//
// Every copy gets a new record identifier and a new memo chain of its HTML
// text ("IART "/"IAGR " + kennung); a copied group gets the next group
// number (raised under the counter record's lock) and its articles move
// to it.  The RTF files named by the company INI ([PARAMETER]
// VELKA-ART-RTF-TEXT/-COPYTEXT, VELKA-AGR-RTF-TEXT/-COPYTEXT, read while
// the source or the copy is current; cRtfTextAlt holds the source path)
// are copied for articles of an element and for groups.
#pragma once

#include <string_view>

namespace qx::shop {

int ArtikelAgrCopy(std::string_view cAliasAlt, std::string_view cAliasNeu, std::string_view cDisplay);

}  // namespace qx::shop
