// The maintenance windows of the cost accounting's master tables: cost
// types (KOART, menu Y/1), cost centres (KOSTELLE, Y/2), cost units
// (KOTRAEGER, Y/3) and cost groups (KOGRUPPE, Y/4 and Y/5).  Each is the
// base library's record-maintenance window QXMV over its table, which calls
// the hooks MOUSE_, ZK_, SAY_, VSAY_, AP_, NR_, NP_ and MVBefehle_ followed
// by the data name.
//
// Register 1 of a window shows the record: an entry-mask area built from
// the mask records (display only outside an entry) and, for all but the
// cost units, the list of its memberships in ZUORD beside it.  The record's
// notes text is the public mNotizen, kept as a chain in KODBT under the
// title "<TABLE> <number>".
//
// A save refuses a number that another record of the table already has
// (for groups: within the kind), with a message; the entry stays open.  A
// saved cost centre (cost unit) is mirrored into the ledger's code table
// QXINFO as kind "KO" ("KR") with its number and designation.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::kosten {

// Register 1 of the window over the table: built on its first activation,
// refreshed (the display hook) on the later ones.  0.
int registerEins(const lang::Value& oMV, std::string_view tabelle);
// The display hook: on register 1 the notes, the mask's values and the
// membership list again; entry on or off as the window allows.  0.
int stammAnzeigen(const lang::Value& oMV, std::string_view tabelle);

}  // namespace qx::fibu::kosten
