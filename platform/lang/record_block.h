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
//
// The commonest of them, a private or parameter number plus or minus one
// field of the area, a literal or a variable (under a quick condition),
// takes a shorter step still: the field is read as a plain number from the
// record's bytes (WorkAreaHooks::readField) and the sum made in the
// variable's slot, no Value built for the field and no operator node run.
// The field's position and decimals are kept for the table's token (one
// opening of one table in one area), asked at every record, so a table
// reopened, another area selected or the field gone is seen at the next
// record; the field's value is read anew at every record.  Whatever that
// step does not take (a text, a public, a result beyond the double range,
// a name that is no field and no cached private) goes the body's way, with
// its values and errors.
#pragma once

#include <cstdint>

#include "platform/lang/value.h"

namespace qx::lang {

namespace detail {
class Node;
struct Env;
struct Frame;
struct Quick;
enum class BinOp : std::uint8_t;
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
  // The short step (see above); false when it does not take this record,
  // nothing changed then.
  bool plainSum(detail::Frame& f) const;
  // The sum's operand as a plain number and its decimals; false when it is
  // not one the short step takes.
  bool plainOperand(detail::Frame& f, detail::Quick& q, int& decimals) const;

  Value block_;  // keeps the body and the environment it captured alive
  const detail::Node* body_ = nullptr;
  detail::Env* outer_ = nullptr;
  // The running sum's parts: the IIF condition (nullptr: none), the
  // variable, the operand (nullptr: the 1 of ++ and --), + or -.
  const detail::Node* cond_ = nullptr;
  const detail::Node* target_ = nullptr;
  const detail::Node* operand_ = nullptr;
  detail::BinOp op_{};
  // The operand field's place, for the table of token_ (0: not asked yet):
  // its position (0: no field there) and decimals (-1: not known yet).
  mutable std::uint64_t token_ = 0;
  mutable int pos_ = 0;
  mutable int decimals_ = -1;
};

}  // namespace qx::lang
