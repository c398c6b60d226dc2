// The group source: article groups taken from the outside catalogue data
// (KDEF entries naming an article hl_nr and its sub-group u_gr, AINFO
// with the sub-groups' descriptions, DBTALLE with their long texts).  The
// list "VELKA KELM" over KDEF calls these two by name for its current row;
// the element whose groups are open is cIKatKenn.
//
// A sub-group becomes one shop group per element (QXI_AGR order 4:
// kelmoran + ikat_kenn); its articles are QXI_ART records with the
// group's number.  Switching an article on and off again leaves the shop
// as it was, except that a group made and removed on the way has used up
// a number of the counter.
#pragma once

namespace qx::shop {

// Switches the row's article in the shop on (the group created when
// missing) or off (the group removed when it became empty).  0.
int is_kelmoran();
// 0 when the row's sub-group has a group under the element holding the
// row's article, else 1.
int is_VorhKelmoran();

inline constexpr const char* kKelmoranNichtGefunden = "  Artikel nich gefunden";

}  // namespace qx::shop
