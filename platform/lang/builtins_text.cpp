// Standard text functions of the runtime.  Texts are byte strings; every
// position and length counts bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"

namespace qx::lang {

using args::argError;
using args::checkLength;
using args::optInt;
using args::checkText;
using args::wholeNumber;

namespace {

using qx::textutil::rtrim;

using qx::textutil::ltrim;

// The text PADR, PADL and PADC pad: numbers in their default form without
// leading blanks, dates in the date format, logicals as T or F.
std::string padSource(const char* fn, const Args& args) {
  const Value& v = args[0];
  switch (v.type()) {
    case Type::Text:
    case Type::Memo: return v.text();
    case Type::Number: return ltrim(numberToText(v));
    case Type::Date: return dateToText(v.julian());
    case Type::Logical: return v.logical() ? "T" : "F";
    case Type::Nil: return {};
    default: argError(fn, args);
  }
}

char fillChar(const Args& args) {
  const Value& f = args[2];
  return f.isText() && !f.text().empty() ? f.text()[0] : ' ';
}

enum class Pad { Right, Left, Centre };

Value pad(const char* fn, const Args& args, Pad how) {
  std::string s = padSource(fn, args);
  long long n = optInt(fn, args, 1, -1);
  if (args[1].isNil()) argError(fn, args);
  if (n <= 0) return Value(std::string());
  checkLength(fn, n);
  std::size_t w = static_cast<std::size_t>(n);
  if (s.size() >= w) return Value(s.substr(0, w));
  char f = fillChar(args);
  std::size_t missing = w - s.size();
  switch (how) {
    case Pad::Right: return Value(s + std::string(missing, f));
    case Pad::Left: return Value(std::string(missing, f) + s);
    case Pad::Centre: {
      std::size_t left = missing / 2;
      return Value(std::string(left, f) + s + std::string(missing - left, f));
    }
  }
  return Value(s);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isUpperLetter(char c) { return lowerChar(c) != c; }
bool isLowerLetter(char c) { return upperChar(c) != c; }
// Letters: ASCII, every letter of code page 850 with a case partner, and ß.
bool isLetter(char c) {
  return isAsciiLetter(c) || isUpperLetter(c) || isLowerLetter(c) || static_cast<unsigned char>(c) == 0xE1;
}

}  // namespace

// The lines of a memo text as MEMOLINE and MLCOUNT see them: hard breaks at
// CR LF (or a lone LF), soft carriage returns (141 + LF) ignored, tabs
// expanded to the next tab stop, and with word wrap a line that runs over the
// width broken after its last blank (a word longer than the width is split).
std::vector<std::string> memoLines(std::string_view text, int width, int tab, bool wrap) {
  std::vector<std::string> lines;
  if (width <= 0) width = 79;
  if (tab <= 0) tab = 1;
  if (tab > width) tab = width;
  std::size_t pos = 0, n = text.size();
  while (pos < n) {
    std::string line;
    std::size_t breakLen = std::string::npos, breakPos = 0;  // after the last blank
    for (;;) {
      if (pos >= n) {
        lines.push_back(line);
        break;
      }
      char c = text[pos];
      if (c == '\r' && pos + 1 < n && text[pos + 1] == '\n') {
        pos += 2;
        lines.push_back(line);
        break;
      }
      if (c == '\n') {
        ++pos;
        lines.push_back(line);
        break;
      }
      if (static_cast<unsigned char>(c) == 141 && pos + 1 < n && text[pos + 1] == '\n') {
        pos += 2;
        continue;
      }
      std::string piece = c == '\t' ? std::string(static_cast<std::size_t>(tab - static_cast<int>(line.size()) % tab), ' ')
                                    : std::string(1, c);
      if (static_cast<int>(line.size() + piece.size()) > width) {
        if (static_cast<int>(line.size()) >= width && c == ' ') {
          ++pos;  // the blank at a full line's end starts no new line
        } else if (wrap && breakLen != std::string::npos) {
          line.resize(breakLen);
          pos = breakPos;
        } else if (line.empty()) {
          // A tab wider than the whole line: take it alone.
          line = piece.substr(0, static_cast<std::size_t>(width));
          ++pos;
        }
        lines.push_back(line);
        break;
      }
      line += piece;
      ++pos;
      if (c == ' ' || c == '\t') {
        breakLen = line.size();
        breakPos = pos;
      }
    }
  }
  return lines;
}

// SUBSTR(text, start[, count]): start counts from 1 (0 counts as 1), a
// negative start from the end; beyond the end the piece is empty.
QX_TEXT_PIECE_FUNCTION(SUBSTR) {
  const Value& text = args[0];
  const Value& start = args[1];
  if (!text.isText() || !start.isNumber()) return false;
  const std::string_view s = text.textView();
  const long long len = static_cast<long long>(s.size());
  const long long at = wholeNumber(start, 1);
  long long from;
  if (at < 0) {
    from = len + at;  // counted from the end
    if (from < 0) from = 0;
  } else {
    from = at > 0 ? at - 1 : 0;
  }
  piece = s.substr(0, 0);
  if (from >= len) return true;  // the count is not looked at
  const Value& count = args[2];
  if (!count.isNil() && !count.isNumber()) return false;
  long long n = count.isNil() ? len - from : wholeNumber(count, len - from);
  if (n <= 0) return true;
  if (n > len - from) n = len - from;
  piece = s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
  return true;
}

namespace {

// The first / last n bytes (nil or n <= 0: none).
bool pieceCount(const Args& args, long long& n) {
  const Value& count = args[1];
  if (!args[0].isText() || !(count.isNil() || count.isNumber())) return false;
  n = count.isNil() ? 0 : wholeNumber(count, 0);
  return true;
}

}  // namespace

QX_TEXT_PIECE_FUNCTION(LEFT) {
  long long n;
  if (!pieceCount(args, n)) return false;
  const std::string_view s = args[0].textView();
  piece = s.substr(0, n <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(s.size()))));
  return true;
}

QX_TEXT_PIECE_FUNCTION(RIGHT) {
  long long n;
  if (!pieceCount(args, n)) return false;
  const std::string_view s = args[0].textView();
  const std::size_t keep = n <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(s.size())));
  piece = s.substr(s.size() - keep);
  return true;
}

QX_READING_FUNCTION(AT) {
  const std::string& what = checkText("AT", args, 0);
  const std::string& in = checkText("AT", args, 1);
  if (what.empty()) return Value(0);
  std::size_t p = in.find(what);
  return Value(p == std::string::npos ? 0LL : static_cast<long long>(p + 1));
}

QX_READING_FUNCTION(RAT) {
  const std::string& what = checkText("RAT", args, 0);
  const std::string& in = checkText("RAT", args, 1);
  if (what.empty()) return Value(0);
  std::size_t p = in.rfind(what);
  return Value(p == std::string::npos ? 0LL : static_cast<long long>(p + 1));
}

QX_READING_FUNCTION(LEN) {
  const Value& v = args[0];
  if (v.isText()) return Value(static_cast<long long>(v.text().size()));
  if (v.isArray()) return Value(static_cast<long long>(v.arr().items.size()));
  argError("LEN", args);
}

QX_READING_FUNCTION(UPPER) { return Value(upperText(checkText("UPPER", args, 0))); }
QX_READING_FUNCTION(LOWER) { return Value(lowerText(checkText("LOWER", args, 0))); }
namespace {

// The text without trailing / leading / both kinds of blanks.
bool trimmed(const Args& args, bool left, bool right, std::string_view& piece) {
  if (!args[0].isText()) return false;
  std::string_view s = args[0].textView();
  if (right) s = textutil::rtrimView(s);
  if (left) s = textutil::ltrimView(s);
  piece = s;
  return true;
}

}  // namespace

QX_TEXT_PIECE_FUNCTION(TRIM) { return trimmed(args, false, true, piece); }
QX_TEXT_PIECE_FUNCTION(RTRIM) { return trimmed(args, false, true, piece); }
QX_TEXT_PIECE_FUNCTION(LTRIM) { return trimmed(args, true, false, piece); }
QX_TEXT_PIECE_FUNCTION(ALLTRIM) { return trimmed(args, true, true, piece); }

QX_READING_FUNCTION(PADR) { return pad("PADR", args, Pad::Right); }
QX_READING_FUNCTION(PADL) { return pad("PADL", args, Pad::Left); }
QX_READING_FUNCTION(PADC) { return pad("PADC", args, Pad::Centre); }

QX_FUNCTION(SPACE) {
  long long n = optInt("SPACE", args, 0, 0);
  if (args[0].isNil()) argError("SPACE", args);
  if (n <= 0) return Value(std::string());
  checkLength("SPACE", n);
  return Value(std::string(static_cast<std::size_t>(n), ' '));
}

QX_READING_FUNCTION(REPLICATE) {
  const std::string& s = checkText("REPLICATE", args, 0);
  long long n = optInt("REPLICATE", args, 1, 0);
  if (n <= 0 || s.empty()) return Value(std::string());
  if (n > args::kMaxText / static_cast<long long>(s.size())) checkLength("REPLICATE", args::kMaxText + 1);
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * s.size());
  for (long long i = 0; i < n; ++i) out += s;
  return Value(std::move(out));
}

// STRTRAN(text, search, replacement = "", first occurrence to replace = 1,
// number of occurrences to replace = all).
QX_READING_FUNCTION(STRTRAN) {
  const std::string& s = checkText("STRTRAN", args, 0);
  const std::string& what = checkText("STRTRAN", args, 1);
  std::string with = args[2].isText() ? args[2].text() : std::string();
  if (!args[2].isNil() && !args[2].isText()) argError("STRTRAN", args);
  long long first = optInt("STRTRAN", args, 3, 1);
  long long count = optInt("STRTRAN", args, 4, -1);
  if (first < 1) first = 1;
  if (what.empty() || (!args[4].isNil() && count <= 0)) return Value(s);
  // The result's length is known before it is built: a replacement that
  // would make it longer than the text limit is refused up front.
  if (with.size() > what.size()) {
    long long hits = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++hits;
    long long n = hits - (first - 1);
    if (n > 0 && count >= 0 && n > count) n = count;
    if (n > 0) {
      const auto grow = static_cast<long long>(with.size() - what.size());
      if (n > (args::kMaxText - static_cast<long long>(s.size())) / grow) checkLength("STRTRAN", args::kMaxText + 1);
    }
  }
  std::string out;
  std::size_t pos = 0;
  long long seen = 0, replaced = 0;
  while (pos <= s.size()) {
    std::size_t hit = s.find(what, pos);
    if (hit == std::string::npos) break;
    ++seen;
    out.append(s, pos, hit - pos);
    if (seen >= first && (count < 0 || replaced < count)) {
      out += with;
      ++replaced;
    } else {
      out += what;
    }
    pos = hit + what.size();
  }
  out.append(s, pos, std::string::npos);
  return Value(std::move(out));
}

// STUFF(text, start, characters to delete, insertion).
QX_READING_FUNCTION(STUFF) {
  const std::string& s = checkText("STUFF", args, 0);
  long long start = optInt("STUFF", args, 1, 1);
  long long del = optInt("STUFF", args, 2, 0);
  std::string ins = args[3].isText() ? args[3].text() : std::string();
  long long len = static_cast<long long>(s.size());
  long long from = start > 0 ? start - 1 : 0;
  if (from > len) from = len;
  if (del < 0) del = 0;
  if (del > len - from) del = len - from;
  std::string out = s.substr(0, static_cast<std::size_t>(from));
  out += ins;
  out.append(s, static_cast<std::size_t>(from + del), std::string::npos);
  return Value(std::move(out));
}

QX_FUNCTION(CHR) {
  long long n = optInt("CHR", args, 0, 0);
  if (!args[0].isNumber()) argError("CHR", args);
  return Value(std::string(1, static_cast<char>(static_cast<unsigned long long>(n) & 0xFF)));
}

QX_READING_FUNCTION(ASC) {
  const std::string& s = checkText("ASC", args, 0);
  return Value(s.empty() ? 0LL : static_cast<long long>(static_cast<unsigned char>(s[0])));
}

QX_READING_FUNCTION(ISDIGIT) {
  const std::string& s = checkText("ISDIGIT", args, 0);
  return Value(!s.empty() && s[0] >= '0' && s[0] <= '9');
}

QX_READING_FUNCTION(ISALPHA) {
  const std::string& s = checkText("ISALPHA", args, 0);
  return Value(!s.empty() && isLetter(s[0]));
}

QX_READING_FUNCTION(ISUPPER) {
  const std::string& s = checkText("ISUPPER", args, 0);
  return Value(!s.empty() && isUpperLetter(s[0]));
}

QX_READING_FUNCTION(ISLOWER) {
  const std::string& s = checkText("ISLOWER", args, 0);
  return Value(!s.empty() && (isLowerLetter(s[0]) || static_cast<unsigned char>(s[0]) == 0xE1));
}

// MEMOLINE(text, width = 79, line = 1, tab size = 4, word wrap = .T.): the
// line padded to the width; "" beyond the last line.
QX_FUNCTION(MEMOLINE) {
  const std::string& s = checkText("MEMOLINE", args, 0);
  long long width = optInt("MEMOLINE", args, 1, 79);
  long long line = optInt("MEMOLINE", args, 2, 1);
  long long tab = optInt("MEMOLINE", args, 3, 4);
  bool wrap = args[4].isLogical() ? args[4].logical() : true;
  if (width <= 0 || width > 65535) width = 79;
  if (line < 1) line = 1;
  auto lines = memoLines(s, static_cast<int>(width), static_cast<int>(tab > 0 && tab < 65535 ? tab : 4), wrap);
  if (static_cast<std::size_t>(line) > lines.size()) return Value(std::string());
  std::string out = lines[static_cast<std::size_t>(line - 1)];
  out.resize(static_cast<std::size_t>(width), ' ');
  return Value(std::move(out));
}

// MLCOUNT(text, width = 79, tab size = 4, word wrap = .T.).
QX_FUNCTION(MLCOUNT) {
  const std::string& s = checkText("MLCOUNT", args, 0);
  long long width = optInt("MLCOUNT", args, 1, 79);
  long long tab = optInt("MLCOUNT", args, 2, 4);
  bool wrap = args[3].isLogical() ? args[3].logical() : true;
  if (width <= 0 || width > 65535) width = 79;
  auto lines = memoLines(s, static_cast<int>(width), static_cast<int>(tab > 0 && tab < 65535 ? tab : 4), wrap);
  return Value(static_cast<long long>(lines.size()));
}

QX_FUNCTION(TRANSFORM) {
  if (!args[1].isNil() && !args[1].isText()) argError("TRANSFORM", args);
  const Value& v = args[0];
  if (!v.isText() && !v.isNumber() && !v.isDate() && !v.isLogical()) argError("TRANSFORM", args);
  return Value(transform(v, args[1].isText() ? std::string_view(args[1].text()) : std::string_view()));
}

}  // namespace qx::lang
