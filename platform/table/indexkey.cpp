/*
 * Decides whether the key and FOR texts of an index header may be evaluated, looking only at their
 * tokens and running nothing. Each token has to be on an allow-list; a pair that fails this passes
 * if the same pair was noted for that path, or if the installed callback accepts it, and otherwise
 * the open ends in an error. The noted pairs and the callback are process-wide and share one
 * mutex, so both must be set before the order is opened. Apart from this, a key made only of
 * character field names is resolved to field positions.
 */
#include "platform/table/indexkey.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/lang/lexer.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/dbf_format.h"
#include "platform/table/error.h"
#include "platform/table/table.h"

namespace qx::table {

namespace {

using lang::detail::Tok;
using lang::detail::Token;

// The runtime's functions that compute their result from their arguments
// (and the current record) alone: no file, no variable, no other code.
constexpr std::string_view kPure[] = {
    "ABS",   "ALLTRIM", "ASC",     "AT",      "CDOW",  "CHR",    "CMONTH",  "CTOD",  "DAY",     "DELETED",
    "DESCEND", "DOW",   "DTOC",    "DTOS",    "EMPTY", "IF",     "IIF",     "INT",   "ISALPHA", "ISDIGIT",
    "ISLOWER", "ISUPPER", "LEFT",  "LEN",     "LOWER", "LTRIM",  "MAX",     "MIN",   "MOD",     "MONTH",
    "PADC",  "PADL",    "PADR",    "RAT",     "RECNO", "REPLICATE", "RIGHT", "ROUND", "RTRIM",  "SPACE",
    "STOD",  "STR",     "STRTRAN", "STRZERO", "STUFF", "SUBSTR", "TRANSFORM", "TRIM", "UPPER",  "VAL",
    "YEAR",
};

bool isPure(std::string_view name) {
  for (std::string_view p : kPure)
    if (lang::namesEqual(name, p)) return true;
  return false;
}

bool isField(std::string_view name, const Table& table) { return table.fieldIndex(name) >= 0; }

// Token kinds not listed are refused, so a kind added to the lexer stays barred until it is named
// here.
bool allowedPunctuation(Tok k) {
  switch (k) {
    case Tok::Number: case Tok::String: case Tok::True: case Tok::False:
    case Tok::And: case Tok::Or: case Tok::Not:
    case Tok::LParen: case Tok::RParen: case Tok::Comma:
    case Tok::Plus: case Tok::Minus: case Tok::Star: case Tok::Slash: case Tok::Percent: case Tok::Power:
    case Tok::Eq: case Tok::ExactEq: case Tok::Ne: case Tok::Lt: case Tok::Le: case Tok::Gt: case Tok::Ge:
    case Tok::Dollar:
      return true;
    default:
      return false;
  }
}

struct Trusted {
  std::string key, cond;
};
// The reference outlives the lock, so callers hold checkMutex() for as long as they use it.
std::map<std::string, Trusted>& trusted() {
  static std::map<std::string, Trusted> t;
  return t;
}

std::mutex& checkMutex() {
  static std::mutex m;
  return m;
}
IndexExpressionCheck& installedCheck() {
  static IndexExpressionCheck c;
  return c;
}

}  // namespace

// Judges tokens, not grammar: "NAME+" passes too, so true does not promise that the text will
// evaluate.
bool isPlainIndexExpression(std::string_view text, const Table& table, std::string_view alias) {
  std::vector<Token> toks;
  std::string error;
  std::size_t errPos = 0;
  if (!lang::detail::tokenize(text, toks, error, errPos)) return false;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.kind == Tok::End) break;
    const Tok next = i + 1 < toks.size() ? toks[i + 1].kind : Tok::End;
    if (t.kind == Tok::Ident) {
      // Tested before the field lookup, so a field's name followed by a parenthesis counts as a
      // call. The arguments are checked as the loop goes on.
      if (next == Tok::LParen) {
        if (!isPure(t.text)) return false;
        continue;
      }
      if (next == Tok::Arrow) {
        // FIELD->NAME or the area's own alias: then a field name or a
        // parenthesised expression, checked by the tokens that follow.
        if (!lang::namesEqual(t.text, "FIELD") && !lang::namesEqual(t.text, "_FIELD") &&
            !(alias.size() && lang::namesEqual(t.text, alias)))
          return false;
        // Arrow is not an allowed token by itself; unless stepped over here, it would be refused
        // on the next pass.
        ++i;  // the arrow
        continue;
      }
      if (!isField(t.text, table)) return false;
      continue;
    }
    if (!allowedPunctuation(t.kind)) return false;
  }
  return true;
}

void setIndexExpressionCheck(IndexExpressionCheck check) {
  std::lock_guard lk(checkMutex());
  installedCheck() = std::move(check);
}

void trustIndexExpressions(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr) {
  std::lock_guard lk(checkMutex());
  // A later call for the same path replaces the earlier pair.
  trusted()[textutil::upperAscii(indexPath)] = {std::string(keyExpr), std::string(forExpr)};
}

void requireTrustedIndexExpressions(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr,
                                    const Table& table, std::string_view alias) {
  if (isPlainIndexExpression(keyExpr, table, alias) && isPlainIndexExpression(forExpr, table, alias)) return;
  IndexExpressionCheck check;
  {
    std::lock_guard lk(checkMutex());
    auto it = trusted().find(textutil::upperAscii(indexPath));
    // Both texts must match byte for byte; another case or an extra blank falls through to the
    // callback.
    if (it != trusted().end() && it->second.key == keyExpr && it->second.cond == forExpr) return;
    // Copied so that the callback runs without the lock: it may then call the setters here without
    // deadlocking on the non-recursive mutex.
    check = installedCheck();
  }
  if (check && check(indexPath, keyExpr, forExpr)) return;
  // At least one text is not plain here; when both are not, the key is the one reported.
  const bool keyPlain = isPlainIndexExpression(keyExpr, table, alias);
  fail(ErrorKind::Corruption,
       std::string("damaged index (") + (keyPlain ? "FOR condition" : "key expression") +
           " is neither plain nor the catalogue's: " + std::string(keyPlain ? forExpr : keyExpr) + ")",
       std::string(indexPath));
}

// For "ART+KONTONR" the first pass cuts at 3 and finds ART, the second starts at 4 and finds
// KONTONR, giving {0, 1} if they are the first two fields. A repeated name is kept twice.
std::vector<std::size_t> characterFieldKey(std::string_view keyExpr, const std::vector<Field>& fields) {
  std::vector<std::size_t> out;
  for (std::size_t from = 0;;) {
    const std::size_t plus = keyExpr.find('+', from);
    const std::string_view part = textutil::rtrimView(textutil::ltrimView(
        keyExpr.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from)));
    std::size_t i = 0;
    while (i < fields.size() && !(fields[i].type == 'C' && lang::namesEqual(fields[i].name, part))) ++i;
    // Splitting ignores quotes and parentheses, but pieces such as "STR(A" fail this test. It also
    // refuses the empty part after a trailing "+".
    const bool name = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    // One bad part discards the places already collected, so no partial key is returned.
    if (!name || i == fields.size()) return {};
    out.push_back(i);
    if (plus == std::string_view::npos) return out;
    from = plus + 1;
  }
}

}  // namespace qx::table
