// Tokens of the expression language.
//
// The lexer turns an expression text into tokens for the parser.  It knows
// the dialect's quirks: "[" opens a text literal where an operand is expected
// and an index elsewhere; ".and." and friends may be glued together
// (".and..not."); "&name." parts may sit inside a name ("cPre&cVar.Suffix").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::lang::detail {

enum class Tok : std::uint8_t {
  End,
  Ident,       // text = the name
  MacroName,   // a name with "&var" parts; parts hold the pieces
  MacroParen,  // "&(" - the parser reads the parenthesised expression
  Number,      // text = the digits as written
  String,      // text = the contents without delimiters
  True,
  False,
  And,
  Or,
  Not,         // ".not." or "!"
  LParen,
  RParen,
  LBracket,
  RBracket,
  LBrace,
  RBrace,
  Pipe,
  Comma,
  Colon,
  At,
  Arrow,       // ->
  Assign,      // :=
  PlusAssign,
  MinusAssign,
  MulAssign,
  DivAssign,
  ModAssign,
  PowAssign,
  Inc,         // ++
  Dec,         // --
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Power,       // ** or ^
  Eq,          // =
  ExactEq,     // ==
  Ne,          // != <> #
  Lt,
  Le,
  Gt,
  Ge,
  Dollar,
};

// One piece of a macro name: literal characters or the name of a variable
// whose text goes in its place.
struct MacroPart {
  bool isVar = false;
  std::string text;
};

struct Token {
  Tok kind = Tok::End;
  std::string_view text;          // points into the source
  std::vector<MacroPart> parts;   // MacroName only
  std::size_t pos = 0;            // offset in the source, for messages
};

// Splits the whole text into tokens (the last one is End).  Returns false
// with a message and the offset when the text holds something that is no
// token (an unclosed text literal, a stray character).
bool tokenize(std::string_view src, std::vector<Token>& out, std::string& error, std::size_t& errPos);

}  // namespace qx::lang::detail
