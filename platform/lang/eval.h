// The expression compiler and evaluator of the dBase dialect.
//
// An expression text is compiled once into a tree of nodes and cached by its
// text (a bounded cache shared by all threads); evaluating the same text
// again does no parsing.  Definition files, INI values, index keys, filters
// and command texts all come through here.
//
//   eval("SUBSTR(cName, 2, 3) + 'x'")        -> the value
//   evalCommand("oDlg:title = 'X', f()")     -> top-level o:m = e assigns
//   compileBlock("{|a, b| a + b}")            -> a code block
//   typeOf("cVar")                            -> "C", "U", "UE", "UI", ...
//
// Errors in a text raise RuntimeError: a syntax error with genCode
// kGenSyntax, an unknown name kGenNoVar, an unknown function kGenNoFunc, an
// unknown alias kGenNoAlias, wrong operand types kGenArg, division by zero
// kGenZeroDiv, an index outside an array kGenBound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::lang {

namespace detail {
class Node;
}

// A compiled expression text.  Immutable and safe to evaluate from several
// threads at once.
class Expr {
 public:
  Expr(std::string source, std::unique_ptr<detail::Node> root);
  ~Expr();
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  // Evaluates the expression in the calling thread's context (its privates,
  // the publics, its current work area).
  Value eval() const;
  const std::string& source() const noexcept { return source_; }
  const detail::Node* root() const noexcept { return root_.get(); }

 private:
  std::string source_;
  std::unique_ptr<detail::Node> root_;
};
using ExprRef = std::shared_ptr<const Expr>;

// Compiles an expression text (a comma list gives its last value).  Cached.
ExprRef compile(std::string_view text);
// Compiles a command text: a comma list whose top-level elements of the form
// <object>:<member> = <expr> are assignments; every other "=" compares.
ExprRef compileCommand(std::string_view text);

Value eval(std::string_view text);
Value evalCommand(std::string_view text);

// Compiles a code block written as text, "{|a, b| e1, e2}".  A text that is
// no code block raises the syntax error.
BlockRef compileBlock(std::string_view text);

// Runs a code block with arguments (EVAL); a value that is no block raises
// the argument error.
Value evalBlock(const Value& block, Args& args);

// TYPE(): the type letter of the text's value, without ever raising:
// "U" for an undefined name or an error while evaluating, "UE" for a syntax
// error, "UI" for a call of a function that is not registered or belongs to
// a deliverable rather than to the runtime's own library (such calls are not
// run), else the value's letter (VALTYPE).
std::string typeOf(std::string_view text);

// The comparison rules of the dialect, for the functions that compare like
// the operators do (ASCAN, ASORT ...).
//   valueEquals: the "=" operator (texts: the left begins with the right).
//   valueExactEquals: "==".
//   valueLess: "<" (texts: compared over the right text's length).
// Operands of types the operator does not take raise the argument error.
bool valueEquals(const Value& a, const Value& b);
bool valueExactEquals(const Value& a, const Value& b);
bool valueLess(const Value& a, const Value& b);

// The non-exact text comparison: <0, 0, >0 as the operators see it.
int compareTextsNonExact(std::string_view left, std::string_view right);

// The expression cache.
struct EvalCacheStats {
  std::uint64_t hits = 0;     // served from the shared cache (a thread's own recent texts not counted)
  std::uint64_t misses = 0;   // texts compiled
  std::size_t size = 0;       // compiled texts held now
};
EvalCacheStats evalCacheStats();
void clearEvalCache();

// Limits of one thread's evaluation, for untrusted or fuzzed input: nesting
// of blocks, macros and calls, a budget of evaluation steps (block calls,
// macro expansions, function calls), the longest text a text operator may
// make, and which registered functions a text may call.  Defaults: nesting
// 200, no budget, no text limit, every function.
struct EvalLimits {
  int maxNesting = 200;
  std::int64_t stepBudget = -1;        // -1: unlimited
  std::size_t maxTextLength = 0;       // 0: unlimited
  bool (*allowCall)(std::string_view name) = nullptr;  // nullptr: all
};
EvalLimits& evalLimits();  // the calling thread's

}  // namespace qx::lang
