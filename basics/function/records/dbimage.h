// The packed transfer image of a table: TABLE.TXT beside TABLE.DBF, binary,
// one record item after the other.
//
// LP(x): nothing for an empty x; below 255 bytes one length byte and x;
// else byte 255, the length as 2 bytes little-endian, and x.  Record item =
// LP(body); body = the variable part (byte 0 when empty, else LP(V)), then
// LP("1"+G1) ... LP("4"+G4) for the groups that are not empty.  Numbers go
// to the groups as field number + int16/int32 (+ one fraction byte);
// numbers that do not fit, dates, memos and logicals go to V as LP(field
// number + text).  Zero numbers and character fields are left out.  Values
// between -1 and 0, whose integer part 0 would lose the sign, go to V as
// text.  Items longer than 65535 bytes, and field numbers above 255, cannot
// be written: the run stops with an error text and leaves no file.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// "" when written; a text beginning "FEHLER: " when the table cannot be
// expressed in the format.
std::string TransDBFPack(std::string_view cDbf);
// LP(byte(field) + text), LP(text) for field 0; "" for an empty text.
// Raises the argument error for items over 65535 bytes.
std::string TransDBFPackLg(int nFeldNr, std::string_view cText);

}  // namespace qx
