// Literal reading of rights files (see rechte_literal.h).
#include "basics/function/rights/rechte_literal.h"

#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "platform/lang/format.h"

namespace qx::rights {

namespace {

// Arrays nested deeper than this are no literal of a rights file.
constexpr int kMaxDepth = 32;

// Recursive descent over one shared cursor: each rule starts on its first character and leaves the
// cursor just behind its last. A nullopt goes straight up to the caller and no other rule is
// tried, so the cursor's place after a failure does not matter. The parser keeps only a view, so
// the text must outlive it.
class LiteralParser {
 public:
  explicit LiteralParser(std::string_view s) : s_(s) {}

  std::optional<Value> whole() {
    std::optional<Value> v = value(0);
    blanks();
    // Anything left behind the value spoils it: "A"+"B" reads "A", stops at the plus sign and
    // yields nullopt.
    if (!v || i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

  // value -> text | number | logical | NIL | array
  std::optional<Value> value(int depth) {
    blanks();
    if (i_ >= s_.size()) return std::nullopt;
    char c = s_[i_];
    if (c == '"' || c == '\'') return text(c);
    if (c == '[') return text(']');
    if (c == '{') return array(depth);
    if (c == '.') return logical();
    if (c == '-' || c == '+' || (c >= '0' && c <= '9')) return number();
    if (ini::startsWithUpper(s_.substr(i_), "NIL")) {
      i_ += 3;
      // An optional that holds nil, which is a valid literal and not the same as nullopt. Only
      // three letters are compared, so NILX leaves the X for the caller to refuse.
      return Value();
    }
    return std::nullopt;
  }

  // text -> quote chars quote
  std::optional<Value> text(char close) {
    // There is no escape: the first closing character ends the text, even if it was meant to
    // belong to it.
    std::size_t end = s_.find(close, i_ + 1);
    if (end == std::string_view::npos) return std::nullopt;
    Value v(std::string(s_.substr(i_ + 1, end - i_ - 1)));
    i_ = end + 1;
    return v;
  }

  // number -> ['-'|'+'] digits ['.' digits]
  std::optional<Value> number() {
    std::size_t start = i_;
    if (s_[i_] == '-' || s_[i_] == '+') ++i_;
    std::size_t digits = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    // A sign with nothing behind it is no number.
    if (i_ == digits) return std::nullopt;
    return lang::valueOfText(s_.substr(start, i_ - start));
  }

  // logical -> '.' (T|F|Y|N) '.'
  std::optional<Value> logical() {
    // The length is tested first, so a text cut after ".T" is refused without reading past its
    // end.
    if (i_ + 2 >= s_.size() || s_[i_ + 2] != '.') return std::nullopt;
    char c = ini::up(s_[i_ + 1]);
    i_ += 3;
    if (c == 'T' || c == 'Y') return Value(true);
    if (c == 'F' || c == 'N') return Value(false);
    return std::nullopt;
  }

  // array -> '{' [value {',' value}] '}'
  std::optional<Value> array(int depth) {
    // Bounds the recursion whatever the text holds: the outermost array has depth 0, so 32 levels
    // are read and the 33rd is refused.
    if (depth >= kMaxDepth) return std::nullopt;
    ++i_;
    std::vector<Value> items;
    blanks();
    // The empty array is settled before the loop, where each round demands a value; {1,} therefore
    // fails at the brace after the comma.
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return Value::array(std::move(items));
    }
    for (;;) {
      std::optional<Value> v = value(depth + 1);
      if (!v) return std::nullopt;
      items.push_back(std::move(*v));
      blanks();
      if (i_ >= s_.size()) return std::nullopt;
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] != '}') return std::nullopt;
      ++i_;
      return Value::array(std::move(items));
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// The text with the end marker cut and continuation lines joined.
std::string prepared(std::string_view text) {
  std::string t(text);
  // The cut must come before the joining below: in ";\r\n.ENDE" the joining would remove the line
  // break by which the marker is found.
  for (std::size_t p = 0; (p = t.find("\r\n.", p)) != std::string::npos; p += 2)
    if (ini::startsWithUpper(std::string_view(t).substr(p + 3), "ENDE")) {
      t.resize(p);
      break;
    }
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ';' && t.compare(i, 3, ";\r\n") == 0) {
      // Skips CR and LF, the loop's own step having taken the semicolon: "{1,;\r\n2}" becomes
      // "{1,2}". Other semicolons stay.
      i += 2;
      continue;
    }
    out += t[i];
  }
  return out;
}

// Walks the lines of a rights text that mean something: each trimmed and
// without its CR, blank lines and comments ("//", "#") passed over.  Stops
// at the first line the visitor answers false for; true when none did.
template <class Visit>
bool eachRightsLine(std::string_view t, Visit&& visit) {
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t e = t.find('\n', pos);
    if (e == std::string::npos) e = t.size();
    std::string_view line = ini::trim(t.substr(pos, e - pos));
    // For a last line without LF this goes past the end and stops the loop, after that line has
    // still been visited.
    pos = e + 1;
    if (!line.empty() && line.back() == '\r') line = ini::trim(line.substr(0, line.size() - 1));
    if (line.empty() || line.starts_with("//") || line.front() == '#') continue;
    if (!visit(line)) return false;
  }
  return true;
}

// Expects a trimmed line. The length test keeps a lone bracket from counting as a heading, while
// [] is one with an empty name.
bool isSectionLine(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

}  // namespace

std::string trimmed(std::string_view s) { return std::string(ini::trim(s)); }
std::string rtrimmed(std::string_view s) { return std::string(ini::rtrim(s)); }

bool keyIs(std::string_view line, std::string_view upperKey) noexcept {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view k = ini::trim(line.substr(0, eq));
  // The whole name must match: "Gruppen = ..." answers to GRUPPEN but not to GRUPPE.
  return k.size() == upperKey.size() && ini::equalsUpper(k, upperKey);
}

std::optional<Value> parseRightsLiteral(std::string_view text) { return LiteralParser(text).whole(); }

// Builds one array per heading: element 0 is the name, the rest are unparsed entry lines. Repeated
// headings stay separate sections.
Value readRightsText(std::string_view text) {
  Value ini = Value::newArray();
  Value* open = nullptr;
  // The temporary text lives until this call returns, which is as long as the visitor is handed
  // views into it.
  eachRightsLine(prepared(text), [&](std::string_view line) {
    if (isSectionLine(line)) {
      ini.arr().items.push_back(Value::array({Value(ini::upper(line.substr(1, line.size() - 2)))}));
      // Adding a section may move the earlier ones in memory, so the pointer is taken afresh after
      // each push.
      open = &ini.arr().items.back();
    } else if (open && line.find('=') != std::string_view::npos) {
      open->arr().items.push_back(Value(line));
    }
    return true;
  });
  return ini;
}

bool rightsTextIntact(std::string_view text) {
  // Works on the prepared text, so whatever follows the end marker is not judged.
  std::string t = prepared(text);
  // A DOS end-of-file mark may close the text.
  while (!t.empty() && t.back() == '\x1A') t.pop_back();
  // The cast matters where char is signed: bytes above 127, such as umlauts, would be negative and
  // count as control characters.
  for (char c : t)
    if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\r' && c != '\n') return false;
  bool inSection = false;
  const bool linesIntact = eachRightsLine(t, [&](std::string_view line) {
    if (isSectionLine(line)) {
      inSection = true;
      return true;
    }
    // Before the first section: the writer's heading line, never read.
    if (!inSection) return true;
    // An entry cut to Gruppen= {{"A" fails here, because the array meets the end of the text
    // before its brace.
    return line.find('=') != std::string_view::npos && parseRightsLiteral(INIWertRechts(std::string(line))).has_value();
  });
  // An empty text passes the line check, having no line to fail; the section flag is what refuses
  // it.
  return linesIntact && inSection;
}

std::optional<std::string> rawRightsValue(const Value& ini, std::string_view section, std::string_view key) {
  const lang::Array* secs = ini::sections(ini);
  if (!secs) return std::nullopt;
  std::string upperSection = ini::sectionKey(section);
  std::string upperKey = ini::upper(ini::trim(key));
  for (const Value& s : secs->items) {
    if (!ini::sectionIs(s, upperSection)) continue;
    const auto& lines = s.arr().items;
    // Starts at 1 because element 0 is the section's name.
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i].isText() && keyIs(lines[i].text(), upperKey)) return INIWertRechts(lines[i].text());
    // The first section of that name decides: a key found only in a later one of the same name
    // counts as missing.
    return std::nullopt;
  }
  return std::nullopt;
}

Value rightsValue(const Value& ini, std::string_view section, std::string_view key) {
  std::optional<std::string> raw = rawRightsValue(ini, section, key);
  if (!raw) return {};
  std::optional<Value> v = parseRightsLiteral(*raw);
  // A written NIL also ends up as nil here, so callers who must tell it from a missing or damaged
  // value need rawRightsValue or rightsTextIntact.
  return v ? *v : Value();
}

}  // namespace qx::rights
