// The one way every library of built-ins reads its arguments.
//
// Three forms per type:
//   check*(fn, args, i)        the argument must be of the type;
//   opt*(fn, args, i, dflt)    nil gives the default, the type otherwise;
//   *Or(value, dflt)           lenient: any other type (nil too) gives the
//                              default, for functions called by name from
//                              definition data, where callers pass loosely.
// A wrong argument raises the runtime's one argument error (argError:
// kGenArg "Argument error", the function's name and all its arguments).
// Whole numbers are cut toward zero; NaN gives the default and values
// beyond the long long range are clamped to it.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"

// A namespace of its own, so that argument-dependent lookup on Value does not
// bring these names into files that define helpers of the same names.
namespace qx::lang::args {

// Raises the runtime's argument error for a call of `fn` with these arguments.
[[noreturn]] inline void argError(const char* fn, const Args& args) {
  Values v;
  for (std::size_t i = 0; i < args.size(); ++i) v.push_back(args[i]);
  raiseError(kGenArg, "Argument error", fn, std::move(v));
}

// A number as a whole number: fractions cut toward zero, NaN the default,
// the ends of the range where it overflows.
inline long long wholeNumber(const Value& v, long long dflt) {
  if (v.isInteger()) return v.asInt();
  double d = v.asDouble();
  if (d != d) return dflt;
  if (d > 9.2e18) return 9200000000000000000LL;
  if (d < -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(d);
}

// ---- check: the argument must be there with its type -------------------------

inline const std::string& checkText(const char* fn, const Args& args, std::size_t i) {
  if (!args[i].isText()) argError(fn, args);
  return args[i].text();
}

inline double checkNumber(const char* fn, const Args& args, std::size_t i) {
  if (!args[i].isNumber()) argError(fn, args);
  return args[i].asDouble();
}

// ---- opt: nil gives the default ------------------------------------------------

inline long long optInt(const char* fn, const Args& args, std::size_t i, long long dflt) {
  const Value& v = args[i];
  if (v.isNil()) return dflt;
  if (!v.isNumber()) argError(fn, args);
  return wholeNumber(v, dflt);
}

inline std::string optText(const char* fn, const Args& args, std::size_t i, std::string_view dflt = {}) {
  const Value& v = args[i];
  if (v.isNil()) return std::string(dflt);
  if (!v.isText()) argError(fn, args);
  return v.text();
}

inline bool optLogical(const char* fn, const Args& args, std::size_t i, bool dflt) {
  const Value& v = args[i];
  if (v.isNil()) return dflt;
  if (!v.isLogical()) argError(fn, args);
  return v.logical();
}

// ---- or: any other type gives the default --------------------------------------

inline std::string textOr(const Value& v, std::string_view dflt = {}) {
  return v.isText() ? v.text() : std::string(dflt);
}

inline bool logicalOr(const Value& v, bool dflt) { return v.isLogical() ? v.logical() : dflt; }

inline double numberOr(const Value& v, double dflt = 0) { return v.isNumber() ? v.asDouble() : dflt; }

inline int intOr(const Value& v, int dflt = 0) { return v.isNumber() ? static_cast<int>(v.asInt()) : dflt; }

// ---- limits ---------------------------------------------------------------------

// Longest text the built-ins make (SPACE, REPLICATE, PAD*): larger requests
// raise the runtime's string-overflow error instead of exhausting memory.
inline constexpr long long kMaxText = 256LL * 1024 * 1024;

inline void checkLength(const char* fn, long long n) {
  if (n > kMaxText) raiseError(kGenStrOverflow, "String overflow", fn);
}

}  // namespace qx::lang::args

// QX_TEXT_PIECE_FUNCTION(NAME) { ... }: a reading function whose value is a
// piece of its first argument's text (see TextPieceFn).  The body reads
// `args`, sets `piece` to a view into args[0]'s text and returns true, or
// returns false for arguments it does not take: a call then raises the
// argument error.
#define QX_TEXT_PIECE_FUNCTION(NAME)                                                                  \
  static bool qx_piece_##NAME(const ::qx::lang::Args& args, std::string_view& piece);                \
  static ::qx::lang::Value qx_fn_##NAME(::qx::lang::Args& args) {                                   \
    std::string_view piece;                                                                          \
    if (!qx_piece_##NAME(args, piece)) ::qx::lang::args::argError(#NAME, args);                      \
    return ::qx::lang::Value(piece);                                                                 \
  }                                                                                                  \
  static const ::qx::lang::detail::PieceRegistrar qx_reg_qx_fn_##NAME{                                \
      #NAME, ::qx::lang::detail::nameKey(#NAME), &qx_fn_##NAME, &qx_piece_##NAME, QX_MODULE};        \
  static bool qx_piece_##NAME([[maybe_unused]] const ::qx::lang::Args& args, std::string_view& piece)
