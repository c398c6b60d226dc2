#include "platform/lang/lexer.h"

namespace qx::lang::detail {

namespace {

bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameWord(std::string_view a, std::string_view upperWord) {
  if (a.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != upperWord[i]) return false;
  return true;
}

// After these tokens an operand is complete, so "[" indexes it.
bool endsOperand(Tok k) {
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

}  // namespace

bool tokenize(std::string_view s, std::vector<Token>& out, std::string& error, std::size_t& errPos) {
  out.clear();
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto fail = [&](std::size_t at, const char* msg) {
    error = msg;
    errPos = at;
    return false;
  };
  auto push = [&](Tok k, std::size_t start, std::size_t len) {
    Token t;
    t.kind = k;
    t.text = s.substr(start, len);
    t.pos = start;
    out.push_back(std::move(t));
  };
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };

  while (i < n) {
    unsigned char c = at(i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    // Names, possibly with macro parts.
    if (isIdentStart(c) || (c == '&' && isIdentStart(at(i + 1)))) {
      std::vector<MacroPart> parts;
      std::string lit;
      bool macro = false;
      while (i < n) {
        unsigned char d = at(i);
        if (isIdentChar(d)) {
          lit.push_back(static_cast<char>(d));
          ++i;
        } else if (d == '&' && isIdentStart(at(i + 1))) {
          macro = true;
          if (!lit.empty()) parts.push_back({false, std::move(lit)});
          lit.clear();
          std::size_t b = ++i;
          while (i < n && isIdentChar(at(i))) ++i;
          parts.push_back({true, std::string(s.substr(b, i - b))});
          if (at(i) == '.') ++i;  // "&name." ends the variable's name
        } else {
          break;
        }
      }
      if (!macro) {
        push(Tok::Ident, start, i - start);
      } else {
        if (!lit.empty()) parts.push_back({false, std::move(lit)});
        push(Tok::MacroName, start, i - start);
        out.back().parts = std::move(parts);
      }
      continue;
    }
    if (isDigit(c) || (c == '.' && isDigit(at(i + 1)))) {
      while (isDigit(at(i))) ++i;
      if (at(i) == '.' && isDigit(at(i + 1))) {
        ++i;
        while (isDigit(at(i))) ++i;
      }
      push(Tok::Number, start, i - start);
      continue;
    }
    if (c == '.') {
      // .T. .F. .Y. .N. .AND. .OR. .NOT.
      std::size_t j = i + 1;
      while (j < n && isIdentStart(at(j))) ++j;
      if (j >= n || at(j) != '.' || j == i + 1) return fail(i, "unexpected '.'");
      std::string_view w = s.substr(i + 1, j - i - 1);
      Tok k;
      if (sameWord(w, "T") || sameWord(w, "Y")) k = Tok::True;
      else if (sameWord(w, "F") || sameWord(w, "N")) k = Tok::False;
      else if (sameWord(w, "AND")) k = Tok::And;
      else if (sameWord(w, "OR")) k = Tok::Or;
      else if (sameWord(w, "NOT")) k = Tok::Not;
      else return fail(i, "unknown logical operator");
      i = j + 1;
      push(k, start, i - start);
      continue;
    }
    if (c == '"' || c == '\'' ||
        (c == '[' && (out.empty() || !endsOperand(out.back().kind)))) {
      const char close = c == '[' ? ']' : static_cast<char>(c);
      std::size_t e = s.find(close, i + 1);
      if (e == std::string_view::npos) return fail(i, "unterminated text literal");
      push(Tok::String, i + 1, e - i - 1);
      out.back().pos = start;
      i = e + 1;
      continue;
    }
    auto two = [&](char a, char b) { return c == static_cast<unsigned char>(a) && at(i + 1) == static_cast<unsigned char>(b); };
    Tok k;
    std::size_t len = 1;
    if (c == '*' && at(i + 1) == '*' && at(i + 2) == '=') { k = Tok::PowAssign; len = 3; }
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
    else {
      switch (c) {
        case '(': k = Tok::LParen; break;
        case ')': k = Tok::RParen; break;
        case '[': k = Tok::LBracket; break;
        case ']': k = Tok::RBracket; break;
        case '{': k = Tok::LBrace; break;
        case '}': k = Tok::RBrace; break;
        case '|': k = Tok::Pipe; break;
        case ',': k = Tok::Comma; break;
        case ':': k = Tok::Colon; break;
        case '@': k = Tok::At; break;
        case '+': k = Tok::Plus; break;
        case '-': k = Tok::Minus; break;
        case '*': k = Tok::Star; break;
        case '/': k = Tok::Slash; break;
        case '%': k = Tok::Percent; break;
        case '^': k = Tok::Power; break;
        case '=': k = Tok::Eq; break;
        case '#': k = Tok::Ne; break;
        case '<': k = Tok::Lt; break;
        case '>': k = Tok::Gt; break;
        case '$': k = Tok::Dollar; break;
        case '!': k = Tok::Not; break;
        case '&':
          if (at(i + 1) == '(') {
            k = Tok::MacroParen;
            break;
          }
          return fail(i, "'&' without a name");
        default:
          return fail(i, "unexpected character");
      }
    }
    i += len;
    push(k, start, len);
  }
  Token end;
  end.kind = Tok::End;
  end.pos = n;
  out.push_back(std::move(end));
  return true;
}

}  // namespace qx::lang::detail
