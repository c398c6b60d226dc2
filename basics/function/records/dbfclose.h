// Closing tables by alias, and the open-if-needed pairs.
//
// closedbf closes the work area of an alias and keeps the caller's work
// area current.  A function that needs a table its caller may already hold
// borrows it with ifopendbf, which opens the table only when its alias is
// not open yet and notes in a list the caller owns what it found; ifclosedbf
// (one table) and ifclosedbfAll (the whole list) put everything back: a
// table the pair opened is closed, a table that was open keeps its open
// state and gets its index order and record position back.  Each level of
// nested functions keeps its own list, and only the level that opened a
// table closes it.
//
// List entry: {alias as passed, record number or -1 when ifopendbf opened
// the table, index order at the time, logical table name}.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// 0 when a work area with the alias was open and has been closed, 1 when none.
int closedbf(std::string_view alias);
// list: an array value (changed in place).  p1..p3 go to opendbf as its
// third to fifth arguments.
void ifopendbf(const Value& list, std::string_view table, std::string_view alias, const Value& p1 = {},
               const Value& p2 = {}, const Value& p3 = {});
void ifclosedbf(const Value& list, std::string_view alias);
// Leaves list holding a new empty array.
void ifclosedbfAll(Value& list);

}  // namespace qx
