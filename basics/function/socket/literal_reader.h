// Reading value literals that arrive from a peer, without evaluating them.
//
// Only these forms are read (blanks between tokens are skipped):
//   literal -> "nil" | ".t." | ".f." | number | text | array | date
//   number  -> ["-"] digits ["." digits]
//   text    -> '"' any but '"' '"' | "'" any but "'" "'"
//   array   -> "{" [literal {"," literal}] "}"
//   date    -> "ctod(" text ")"            (read in the date format in force)
// Anything else (a name, an operator, a call) is refused: a literal from a
// socket never runs code.
#pragma once

#include <optional>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

// Reads one literal starting at `pos` (blanks before it skipped); on
// success `pos` stands after it.  Nesting deeper than 64 is refused.
std::optional<lang::Value> readLiteralAt(std::string_view text, std::size_t& pos, int depth = 0);

// The whole text as one literal (blanks around it allowed).
std::optional<lang::Value> readLiteral(std::string_view text);

}  // namespace qx::socket
