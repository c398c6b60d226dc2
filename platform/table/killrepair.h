// The repair of what killed writers left in a table (intent.h) for an area
// that stays open: a table's next open repairs it anyway, but a program
// that keeps the table open from before the kill (a clerk's session that
// takes up another clerk's killed run) asks for it here.
#pragma once

#include "platform/table/workarea.h"

namespace qx::table {

// Repairs the changes of killed writers the table's intent file names, as
// an open does: under the table's file lock, the records and every order
// of the killed handle made whole (an append killed before its values
// removed); then the area reads the table and its orders anew.  Nothing
// while this area holds a lock or a pending change of its own, or another
// clerk holds one (the next open or call repairs); nothing on a server
// table.  One open and one read of the intent file when it names nothing.
void repairKilledWriters(WorkArea& a);

}  // namespace qx::table
