// How much of the calling thread's stack is still free.
//
// The parser and the evaluator recurse as deep as a text is nested.  Their
// count limits (nesting levels, tree height) keep ordinary threads safe; the
// stack check is what keeps a deeply nested text from overflowing a thread
// whose stack is small or already mostly used (a macro inside a block inside
// a call ...): past the reserve, the text is refused with a runtime error
// instead of the process crashing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::lang {

// Bytes between the caller's frame and the end of its thread's stack.
std::size_t stackLeft() noexcept;

// The stack a nested evaluation or compilation must leave free: enough for
// the deepest tree the parser accepts, evaluated and destroyed, plus the
// functions it calls (more under the address sanitizer, whose frames are
// larger).  A thread with a small stack keeps half of it.
std::size_t stackReserve() noexcept;

// The address below which the calling thread's stack holds less than the
// reserve (0 when the bounds are unknown); hot paths keep it and compare.
std::uintptr_t stackFloor() noexcept;
inline bool aboveStackFloor(std::uintptr_t floor) noexcept {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) >= floor;
}

// True when the caller may go one nesting level deeper.
inline bool stackRoomLeft() noexcept { return stackLeft() >= stackReserve(); }

// True when the stack can take a recursion `levels` deep (a tree of that
// height evaluated), with a margin for the functions it calls.
bool stackRoomFor(int levels) noexcept;

}  // namespace qx::lang
