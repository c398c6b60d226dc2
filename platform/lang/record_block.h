// A code block that a pass over records runs once a record (DBEVAL).
//
// The common shapes of such a block are a running sum or count into a
// variable, alone or under a condition:
//   {|| n += e}   {|| n -= e}   {|| n++}   {|| ++n}   {|| n--}   {|| --n}
//   {|| n := n + e}   {|| n := n - e}   {|| IIF(c, <one of those>, NIL)}
// where n is a variable (a private, a public, M->n or a parameter of an
// enclosing block; no field of the pass's work area) and e and c are made
// of fields of that area, literals and variables joined by operators (no
// function call, no macro, no alias, no assignment).  A block of such a
// shape without parameters runs without a block call: its body is
// evaluated directly, at the nesting a call would have, so its values,
// types, decimals, errors and the variable's changes are the call's, record
// by record.  Every other block (and every block while the thread counts
// evaluation steps, which counts calls) is called as it is.
#pragma once

#include "platform/lang/value.h"

namespace qx::lang {

namespace detail {
class Node;
struct Env;
}  // namespace detail

class RecordBlock {
 public:
  // With the pass's work area current: a variable of the block's name that
  // is a field of it makes the block a call.
  explicit RecordBlock(const Value& block);
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;

  // The block has one of the shapes that run without a call.
  bool direct() const noexcept { return body_ != nullptr; }
  // The block once, for the current record of the current work area.
  void run() const;

 private:
  Value block_;  // keeps the body and the environment it captured alive
  const detail::Node* body_ = nullptr;
  detail::Env* outer_ = nullptr;
};

}  // namespace qx::lang
