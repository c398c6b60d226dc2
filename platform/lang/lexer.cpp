/*
 * Splits an expression text into tokens in one pass from left to right. run() skips blanks and
 * picks a reader by the current character, the one after it and, for "[", the kind of the last
 * token. The reader adds one token and moves pos_ past it, and the first error ends the run with a
 * message and an offset. Token texts are views into the source, so the source must outlive the
 * tokens.
 */
#include "platform/lang/lexer.h"

#include "platform/lang/textutil.h"

namespace qx::lang::detail {

namespace {

// The ranges are spelled out in ASCII, so the locale has no say and a byte above 127 cannot be
// part of a name; outside a text literal such a byte ends as "unexpected character".
bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }


// Only the first argument is folded to upper case; the second must already be upper case or
// nothing matches.
bool sameWord(std::string_view a, std::string_view upperWord) {
  if (a.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (textutil::upperAscii(a[i]) != upperWord[i]) return false;
  return true;
}

// After these tokens an operand is complete, so "[" indexes it.
bool endsOperand(Tok k) {
  // So "[" indexes in "a[1]", "f(x)[1]" and "{1,2}[1]", but opens a text after "+", "," or
  // ".AND.", which fall to the default.
  switch (k) {
    case Tok::Ident:
    case Tok::MacroName:
    case Tok::Number:
    case Tok::String:
    case Tok::True:
    case Tok::False:
    case Tok::RParen:
    case Tok::RBracket:
    case Tok::RBrace:
    case Tok::Inc:
    case Tok::Dec:
      return true;
    default:
      return false;
  }
}

// The lexer's state: the source, the position and the tokens so far.  Each
// lex* member reads one kind of token starting at pos_ and returns false
// with the error set when the text holds no such token.
class Lexer {
 public:
  Lexer(std::string_view s, std::vector<Token>& out) : s_(s), out_(out) {}

  // text -> { blank | name | number | dotword | string | operator } END
  bool run(std::string& error, std::size_t& errPos) {
    // Leftover tokens would also mislead the "[" rule, which treats an empty list as the start of
    // an operand.
    out_.clear();
    while (pos_ < s_.size()) {
      unsigned char c = at(pos_);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      bool ok;
      // The order matters: ".5" must be tried as a number before the dot words, and "&(" fits no
      // earlier branch, so it reaches the operators.
      if (isIdentStart(c) || (c == '&' && isIdentStart(at(pos_ + 1)))) ok = lexName();
      else if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)))) ok = lexNumber();
      else if (c == '.') ok = lexDotWord();
      else if (c == '"' || c == '\'' || (c == '[' && (out_.empty() || !endsOperand(out_.back().kind)))) ok = lexString();
      else ok = lexOperator();
      // On failure the tokens read so far stay in out_, without an End token.
      if (!ok) {
        error = error_;
        errPos = errPos_;
        return false;
      }
    }
    // The parser relies on this last token: its lookahead stops there, and its offset places
    // errors at the end of the text.
    Token end;
    end.kind = Tok::End;
    end.pos = s_.size();
    out_.push_back(std::move(end));
    return true;
  }

 private:
  // Past the end this gives 0, which is no letter, digit or operator, so lookahead needs no bounds
  // check of its own.
  unsigned char at(std::size_t k) const { return k < s_.size() ? static_cast<unsigned char>(s_[k]) : 0; }

  // Always returns false, so that a reader can fail in one return statement. Only the pointer is
  // kept, so msg must be a literal or live until run() copies it.
  bool fail(std::size_t where, const char* msg) {
    error_ = msg;
    errPos_ = where;
    return false;
  }

  void push(Tok k, std::size_t start, std::size_t len) {
    Token t;
    t.kind = k;
    t.text = s_.substr(start, len);
    t.pos = start;
    out_.push_back(std::move(t));
  }

  // name -> { IDENTCHAR | "&" IDENT ["."] }: a plain name, or a macro name
  // when "&var" parts are glued into it.
  bool lexName() {
    // "cPre&cVar.Suffix" becomes one token with the parts "cPre", variable "cVar" and "Suffix";
    // the point is in the token's text but in no part.
    const std::size_t start = pos_;
    std::vector<MacroPart> parts;
    std::string lit;
    bool macro = false;
    while (pos_ < s_.size()) {
      unsigned char d = at(pos_);
      if (isIdentChar(d)) {
        lit.push_back(static_cast<char>(d));
        ++pos_;
      } else if (d == '&' && isIdentStart(at(pos_ + 1))) {
        macro = true;
        if (!lit.empty()) parts.push_back({false, std::move(lit)});
        // A moved-from string has unspecified contents, so it is cleared before it collects the
        // next piece.
        lit.clear();
        std::size_t b = ++pos_;
        while (pos_ < s_.size() && isIdentChar(at(pos_))) ++pos_;
        parts.push_back({true, std::string(s_.substr(b, pos_ - b))});
        if (at(pos_) == '.') ++pos_;  // "&name." ends the variable's name
      } else {
        break;
      }
    }
    if (!macro) {
      push(Tok::Ident, start, pos_ - start);
    } else {
      if (!lit.empty()) parts.push_back({false, std::move(lit)});
      push(Tok::MacroName, start, pos_ - start);
      out_.back().parts = std::move(parts);
    }
    return true;
  }

  // number -> DIGITS ["." DIGITS] | "." DIGITS
  bool lexNumber() {
    const std::size_t start = pos_;
    while (isDigit(at(pos_))) ++pos_;
    // The point belongs to the number only when a digit follows, so "1.AND.2" gives "1", ".AND."
    // and "2".
    if (at(pos_) == '.' && isDigit(at(pos_ + 1))) {
      ++pos_;
      while (isDigit(at(pos_))) ++pos_;
    }
    push(Tok::Number, start, pos_ - start);
    return true;
  }

  // dotword -> ".T." | ".F." | ".Y." | ".N." | ".AND." | ".OR." | ".NOT."
  bool lexDotWord() {
    const std::size_t start = pos_;
    // The scan stops at the first closing point, so ".and..not." yields two tokens, the second
    // starting at its own point. A point directly after the first leaves no word and is an error.
    std::size_t j = pos_ + 1;
    while (j < s_.size() && isIdentStart(at(j))) ++j;
    if (j >= s_.size() || at(j) != '.' || j == pos_ + 1) return fail(pos_, "unexpected '.'");
    std::string_view w = s_.substr(pos_ + 1, j - pos_ - 1);
    Tok k;
    if (sameWord(w, "T") || sameWord(w, "Y")) k = Tok::True;
    else if (sameWord(w, "F") || sameWord(w, "N")) k = Tok::False;
    else if (sameWord(w, "AND")) k = Tok::And;
    else if (sameWord(w, "OR")) k = Tok::Or;
    else if (sameWord(w, "NOT")) k = Tok::Not;
    else return fail(pos_, "unknown logical operator");
    pos_ = j + 1;
    push(k, start, pos_ - start);
    return true;
  }

  // string -> '"' CHARS '"' | "'" CHARS "'" | "[" CHARS "]"
  bool lexString() {
    const std::size_t start = pos_;
    const unsigned char c = at(pos_);
    const char close = c == '[' ? ']' : static_cast<char>(c);
    // The first closing delimiter ends the text, as there is no escape: a quote inside needs
    // another delimiter, as in "it's". An empty literal gives an empty text.
    std::size_t e = s_.find(close, pos_ + 1);
    if (e == std::string_view::npos) return fail(pos_, "unterminated text literal");
    push(Tok::String, pos_ + 1, e - pos_ - 1);
    // push() set the offset to the contents; messages should point at the opening delimiter.
    out_.back().pos = start;
    pos_ = e + 1;
    return true;
  }

  // operator -> one of the three-, two- and one-character operators
  bool lexOperator() {
    const std::size_t start = pos_;
    const unsigned char c = at(pos_);
    auto two = [&](char a, char b) {
      return c == static_cast<unsigned char>(a) && at(pos_ + 1) == static_cast<unsigned char>(b);
    };
    Tok k;
    std::size_t len = 1;
    // Longer operators are tested first: if "**" came before "**=", the "=" would be left over as
    // a comparison.
    if (c == '*' && at(pos_ + 1) == '*' && at(pos_ + 2) == '=') { k = Tok::PowAssign; len = 3; }
    else if (two(':', '=')) { k = Tok::Assign; len = 2; }
    else if (two('+', '=')) { k = Tok::PlusAssign; len = 2; }
    else if (two('-', '=')) { k = Tok::MinusAssign; len = 2; }
    else if (two('*', '=')) { k = Tok::MulAssign; len = 2; }
    else if (two('/', '=')) { k = Tok::DivAssign; len = 2; }
    else if (two('%', '=')) { k = Tok::ModAssign; len = 2; }
    else if (two('^', '=')) { k = Tok::PowAssign; len = 2; }
    else if (two('+', '+')) { k = Tok::Inc; len = 2; }
    else if (two('-', '-')) { k = Tok::Dec; len = 2; }
    else if (two('-', '>')) { k = Tok::Arrow; len = 2; }
    else if (two('*', '*')) { k = Tok::Power; len = 2; }
    else if (two('=', '=')) { k = Tok::ExactEq; len = 2; }
    else if (two('!', '=')) { k = Tok::Ne; len = 2; }
    else if (two('<', '>')) { k = Tok::Ne; len = 2; }
    else if (two('<', '=')) { k = Tok::Le; len = 2; }
    else if (two('>', '=')) { k = Tok::Ge; len = 2; }
    else if (!singleChar(c, k)) return fail(pos_, c == '&' ? "'&' without a name" : "unexpected character");
    pos_ += len;
    push(k, start, len);
    return true;
  }

  // The one-character operators; "&(" opens a macro expression.
  bool singleChar(unsigned char c, Tok& k) const {
    // "[" arrives here only after a complete operand, since run() reads it as a text elsewhere.
    // "=" is always Eq; the parser decides whether it assigns.
    switch (c) {
      case '(': k = Tok::LParen; return true;
      case ')': k = Tok::RParen; return true;
      case '[': k = Tok::LBracket; return true;
      case ']': k = Tok::RBracket; return true;
      case '{': k = Tok::LBrace; return true;
      case '}': k = Tok::RBrace; return true;
      case '|': k = Tok::Pipe; return true;
      case ',': k = Tok::Comma; return true;
      case ':': k = Tok::Colon; return true;
      case '@': k = Tok::At; return true;
      case '+': k = Tok::Plus; return true;
      case '-': k = Tok::Minus; return true;
      case '*': k = Tok::Star; return true;
      case '/': k = Tok::Slash; return true;
      case '%': k = Tok::Percent; return true;
      case '^': k = Tok::Power; return true;
      case '=': k = Tok::Eq; return true;
      case '#': k = Tok::Ne; return true;
      case '<': k = Tok::Lt; return true;
      case '>': k = Tok::Gt; return true;
      case '$': k = Tok::Dollar; return true;
      case '!': k = Tok::Not; return true;
      case '&':
        // Only the "&" is taken; the "(" follows as a token of its own, which the parser's
        // macroExpr() expects.
        if (at(pos_ + 1) != '(') return false;
        k = Tok::MacroParen;
        return true;
      default: return false;
    }
  }

  std::string_view s_;
  std::vector<Token>& out_;
  std::size_t pos_ = 0;
  const char* error_ = "";
  std::size_t errPos_ = 0;
};

}  // namespace

// Each call has a fresh Lexer, so nothing carries over. On success error and errPos are left as
// the caller set them.
bool tokenize(std::string_view s, std::vector<Token>& out, std::string& error, std::size_t& errPos) {
  return Lexer(s, out).run(error, errPos);
}

}  // namespace qx::lang::detail
