// The dunning level of an open item.  QXRECH keeps it as a one-digit number
// field (N 1), older item tables and the dunning work table as a one-digit
// text ("1" ... "9", blank = never dunned): every reader and writer goes
// through these two, so both kinds of field give and take the same level.
#pragma once

#include <string>

#include "platform/table/workarea.h"

namespace qx::fibu {

// The level in the field MAHN_STUFE of the current record: 0 for a blank or
// missing field, otherwise the digit (a text holding no digit counts 0).
int mahnStufe(table::WorkArea& a, std::string_view feld = "MAHN_STUFE");
// Writes the level into the field: a number field takes the number, a text
// field the digit (0 as a blank).  Nothing when the area has no such field.
void mahnStufeSetzen(table::WorkArea& a, int stufe, std::string_view feld = "MAHN_STUFE");
// The level as the one-digit text of the work table ("" for 0).
std::string mahnStufeText(int stufe);

}  // namespace qx::fibu
