/*
 * Turns HTML into a Document of paragraphs and formatted runs, and writes such a Document back as
 * HTML. Reading first brings the bytes to UTF-8, then walks them front to back: text, entities and
 * tags move one shared position, and a stack of open elements says which formatting applies. Text
 * collects in a buffer that has to be flushed before the stack changes, since a flush uses the
 * format on top. Block tags end a paragraph, but a new one starts only when a leaf block opens or
 * more text arrives, so closing tags in a row leave no empty paragraphs.
 */
#include "platform/text/html.h"

#include "platform/text/escape.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace qx::text {

namespace {

// The cast keeps bytes of 0x80 and above from reaching tolower as negative values, for which it is
// undefined. One byte becomes one byte, so positions in a lowered string match the original;
// applyStyle() relies on that.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower(c);
  return r;
}

// The no-break space U+00A0 is not in the set, so put() treats it as an ordinary character and a
// row of them does not collapse.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of bytes to follow: 0xC3 begins with the bits 110, so 1. The
    // Cp1252 byte 0xFC fits no pattern, gives -1 and marks the text as not UTF-8.
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0) return false;
    for (int k = 1; k <= n; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

struct NamedEntity {
  const char* name;
  char32_t cp;
};
// The character entities of HTML 4 (its three entity sets: Latin-1, symbols
// and Greek, special characters) and XML's "apos", sorted by name (byte
// order, so upper case first) for the binary search in `namedEntity`.
constexpr NamedEntity kEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7},
    {"Chi", 0x3A7}, {"Dagger", 0x2021}, {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9},
    {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iota", 0x399},
    {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2},
    {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6},
    {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Theta", 0x398},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27},
    {"aring", 0xE5}, {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E},
    {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7},
    {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663},
    {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4},
    {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8},
    {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203},
    {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4},
    {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE},
    {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B},
    {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA},
    {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190},
    {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C},
    {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212},
    {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0xA0}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1},
    {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2},
    {"oline", 0x203E}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228},
    {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297},
    {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3},
    {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22},
    {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B},
    {"rho", 0x3C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"scaron", 0x161}, {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286},
    {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3},
    {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7},
    {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118}, {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF},
    {"zeta", 0x3B6}, {"zwj", 0x200D}, {"zwnj", 0x200C}};

// The character a named entity stands for, 0 when the name is none.
char32_t namedEntity(std::string_view name) {
  const NamedEntity* end = std::end(kEntities);
  const NamedEntity* e = std::lower_bound(std::begin(kEntities), end, name,
                                          [](const NamedEntity& a, std::string_view n) { return a.name < n; });
  return e != end && e->name == name ? e->cp : 0;
}

// Elements that hold a paragraph of their own.
bool isLeafBlock(std::string_view n) {
  static const char* const kLeaf[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "dt", "dd",
                                      "pre", "td", "th", "caption", "address", "center", "figcaption"};
  return std::any_of(std::begin(kLeaf), std::end(kLeaf), [&](const char* e) { return n == e; });
}

// Elements that end the paragraph before and after them but hold others.
bool isContainerBlock(std::string_view n) {
  static const char* const kContainer[] = {"div", "ul", "ol", "dl", "table", "tr", "tbody", "thead",
                                           "tfoot", "blockquote", "body", "html", "section", "article",
                                           "header", "footer", "nav", "form", "fieldset", "main", "hr"};
  return std::any_of(std::begin(kContainer), std::end(kContainer), [&](const char* e) { return n == e; });
}

// Elements without an end tag. open() keeps them off the stack, since no close() would take them
// off and their formatting would run on.
bool isVoid(std::string_view n) {
  static const char* const kVoid[] = {"br", "hr", "img", "meta", "link", "input", "col", "area",
                                      "base", "wbr", "param", "source", "embed", "track", "basefont"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* e) { return n == e; });
}

// Elements whose content is not text of the document.
bool isSkipped(std::string_view n) { return n == "script" || n == "style" || n == "title" || n == "template"; }

// The value of one property of an inline style ("" when absent), lowercase.
std::string styleValue(const std::string& style, std::string_view prop) {
  // Names and values are lowercased alike, so prop has to be given in lowercase: "Font-Size: 12PT;
  // color: red" gives "12pt" for "font-size". A part without ":" is passed over.
  std::string s = lowered(style);
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    std::string_view decl = std::string_view(s).substr(pos, end - pos);
    std::size_t colon = decl.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = decl.substr(0, colon), value = decl.substr(colon + 1);
      auto trim = [](std::string_view v) {
        while (!v.empty() && isSpace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
        while (!v.empty() && isSpace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
        return v;
      };
      if (trim(name) == prop) return std::string(trim(value));
    }
    pos = end + 1;
  }
  return {};
}

// The result -1 means that no known alignment was given, so callers leave the inherited one in
// place; kLeft, in contrast, is a real choice.
int alignOf(std::string_view v) {
  if (v == "center" || v == "centre") return kCentre;
  if (v == "right") return kRight;
  if (v == "justify") return kJustify;
  if (v == "left") return kLeft;
  return -1;
}

// An open element with the formatting in force inside it. open() starts from a copy of the element
// around it, so taking one off the stack brings the outer formatting back without any undoing.
struct Element {
  std::string name;
  CharFormat format;
  int align = kLeft;
  bool bullet = false, pre = false;
};

class Reader {
 public:
  Reader(std::string_view utf8, os::CodePage cp) : s_(utf8), cp_(cp) { stack_.push_back(Element{}); }

  Document run() {
    while (i_ < s_.size()) {
      if (s_[i_] == '<' && tag()) continue;
      if (s_[i_] == '&') {
        put(entity());
        continue;
      }
      std::size_t pos = i_;
      char32_t c = os::decodeUtf8(s_, pos);
      // Steps one byte on if decoding did not advance, so the loop cannot stand still.
      i_ = pos > i_ ? pos : i_ + 1;
      put(c);
    }
    flush();
    return std::move(doc_);
  }

 private:
  std::string_view s_;
  os::CodePage cp_;
  std::size_t i_ = 0;
  Document doc_;
  std::vector<Element> stack_;
  std::string pending_;  // UTF-8 text not yet in the document
  // closed_: the last paragraph is finished and what comes next needs a new one. claimed_: a leaf
  // block has taken the last paragraph, even if it is still empty. pendingSpace_: white space was
  // read but is written only if more text follows.
  bool claimed_ = false, closed_ = false, pendingSpace_ = false;

  const Element& top() const { return stack_.back(); }
  // Takes the last paragraph, so doc_ has to hold at least one from the start: startParagraph()
  // adds one only after another was closed.
  Paragraph& para() { return doc_.paragraphs.back(); }
  bool paraHasContent() const { return !doc_.paragraphs.back().runs.empty() || !pending_.empty(); }

  void flush() {
    if (pending_.empty()) return;
    std::string t = os::fromUtf8(cp_, pending_);
    pending_.clear();
    if (!t.empty()) doc_.append(t, top().format);
  }

  // Reuses the last paragraph unless it was closed. Alignment and bullet come from the top of the
  // stack, so open() has to push the element first.
  void startParagraph() {
    flush();
    if (closed_) doc_.paragraphs.emplace_back();
    closed_ = claimed_ = pendingSpace_ = false;
    para().align = top().align;
    para().bullet = top().bullet;
  }

  // Ends the current paragraph when it has text; `evenEmpty` ends a claimed
  // empty one too (the end of an empty <p>).  A paragraph claimed by a block
  // and still empty serves the block nested in it (<li><p>).
  void breakParagraph(bool evenEmpty) {
    flush();
    if (paraHasContent() || (evenEmpty && claimed_)) closed_ = true;
    pendingSpace_ = false;
  }

  // A character of the text; `hard` for a line break from <br>.
  void put(char32_t c, bool hard = false) {
    bool pre = top().pre || hard;
    if (!pre && isSpace(c)) {
      // White space is only noted here, and not at all at the start of a paragraph. In "a  <b>b"
      // the result is "a" and a bold " b": the two spaces become one, written with the character
      // after them. A space before the end of a block is never written.
      if (!closed_ && paraHasContent()) pendingSpace_ = true;
      return;
    }
    if (pre && c == '\r') return;
    // Other control characters are no text.
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return;
    if (closed_) startParagraph();
    else if (!paraHasContent() && !claimed_) {
      para().align = top().align;
      para().bullet = top().bullet;
    }
    if (pendingSpace_ && c != '\n') pending_ += ' ';
    pendingSpace_ = false;
    os::appendUtf8(pending_, c);
  }

  // "&...;" at i_: the character it stands for, or '&' when it is no entity.
  char32_t entity() {
    std::size_t semi = s_.find(';', i_);
    // The limit of 12 keeps a lone "&" from pairing with a far-off semicolon. When a check fails
    // only the "&" is consumed, so the rest of "&foo;" is then read as text and nothing is lost.
    if (semi == std::string_view::npos || semi - i_ > 12) {
      ++i_;
      return '&';
    }
    std::string_view body = s_.substr(i_ + 1, semi - i_ - 1);
    char32_t c = 0;
    if (!body.empty() && body[0] == '#') {
      bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
      std::string_view digits = body.substr(hex ? 2 : 1);
      if (digits.empty()) {
        ++i_;
        return '&';
      }
      unsigned long v = 0;
      for (char d : digits) {
        int dv = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                 : hex && std::isxdigit(static_cast<unsigned char>(d)) ? lower(d) - 'a' + 10
                                                                     : -1;
        if (dv < 0) {
          ++i_;
          return '&';
        }
        // Capped just above the last code point, so a long row of digits cannot overflow: 0x110000
        // * 16 + 15 still fits 32 bits. The cap itself, like zero and the surrogates, becomes
        // U+FFFD below.
        v = std::min<unsigned long>(v * (hex ? 16 : 10) + dv, 0x110000);
      }
      c = (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? 0xFFFD : static_cast<char32_t>(v);
    } else {
      c = namedEntity(body);
      if (!c) {
        ++i_;
        return '&';
      }
    }
    i_ = semi + 1;
    return c;
  }

  // A tag at i_ ("<" seen): handled and true, or false when the "<" is text.
  bool tag() {
    std::size_t j = i_ + 1;
    if (s_.substr(i_, 4) == "<!--") {
      std::size_t end = s_.find("-->", i_ + 4);
      i_ = end == std::string_view::npos ? s_.size() : end + 3;
      return true;
    }
    if (j < s_.size() && (s_[j] == '!' || s_[j] == '?')) {
      std::size_t end = s_.find('>', j);
      i_ = end == std::string_view::npos ? s_.size() : end + 1;
      return true;
    }
    bool closing = j < s_.size() && s_[j] == '/';
    if (closing) ++j;
    // Only a letter makes it a tag, so "<3" and "< b" stay text. i_ has not been moved yet, and
    // run() relies on that to read the "<" as a character.
    if (j >= s_.size() || !std::isalpha(static_cast<unsigned char>(s_[j]))) return false;
    std::size_t nameStart = j;
    while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '-' || s_[j] == ':')) ++j;
    std::string name = lowered(s_.substr(nameStart, j - nameStart));
    std::string align, style, face, size;
    // Attributes up to ">" (quotes may hold ">").
    while (j < s_.size() && s_[j] != '>') {
      if (isSpace(static_cast<unsigned char>(s_[j])) || s_[j] == '/') {
        ++j;
        continue;
      }
      std::size_t an = j;
      while (j < s_.size() && s_[j] != '=' && s_[j] != '>' && !isSpace(static_cast<unsigned char>(s_[j]))) ++j;
      std::string attr = lowered(s_.substr(an, j - an));
      while (j < s_.size() && isSpace(static_cast<unsigned char>(s_[j]))) ++j;
      std::string value;
      if (j < s_.size() && s_[j] == '=') {
        ++j;
        while (j < s_.size() && isSpace(static_cast<unsigned char>(s_[j]))) ++j;
        if (j < s_.size() && (s_[j] == '"' || s_[j] == '\'')) {
          char q = s_[j++];
          std::size_t end = s_.find(q, j);
          if (end == std::string_view::npos) end = s_.size();
          value = std::string(s_.substr(j, end - j));
          j = std::min(end + 1, s_.size());
        } else {
          std::size_t vs = j;
          while (j < s_.size() && s_[j] != '>' && !isSpace(static_cast<unsigned char>(s_[j]))) ++j;
          value = std::string(s_.substr(vs, j - vs));
        }
      }
      if (attr == "align") align = lowered(value);
      else if (attr == "style") style = value;
      else if (attr == "face") face = value;
      else if (attr == "size") size = value;
      if (j == an) ++j;  // never stand still
    }
    i_ = std::min(j + 1, s_.size());
    if (closing) close(name);
    else open(name, align, style, face, size);
    return true;
  }

  // open() calls this with i_ just behind the start tag. The content is searched for the end tag
  // only, so a "<" in a script does not become a tag; without an end tag the rest of the input is
  // skipped. The element never gets on the stack, so it needs no close().
  void skipTo(const std::string& name) {
    // Content of script/style/title up to its end tag, whatever it holds.
    std::size_t pos = i_;
    while (true) {
      pos = s_.find("</", pos);
      if (pos == std::string_view::npos) {
        i_ = s_.size();
        return;
      }
      if (lowered(s_.substr(pos + 2, name.size())) == name) {
        std::size_t end = s_.find('>', pos);
        i_ = end == std::string_view::npos ? s_.size() : end + 1;
        return;
      }
      pos += 2;
    }
  }

  void open(const std::string& name, const std::string& align, const std::string& style, const std::string& face,
            const std::string& size) {
    if (isSkipped(name)) {
      skipTo(name);
      return;
    }
    if (name == "br") {
      put('\n', true);
      return;
    }
    bool leaf = isLeafBlock(name), container = isContainerBlock(name);
    if (leaf || container) breakParagraph(false);
    if (name == "hr") return;
    // For an inline element this is the only flush: in "a<b>b" the "a" has to be stored as plain
    // text before bold goes on the stack.
    flush();
    Element e = top();
    e.name = name;
    if (name == "b" || name == "strong") e.format.bold = true;
    if (name == "i" || name == "em") e.format.italic = true;
    if (name == "u" || name == "ins") e.format.underline = true;
    if (name == "li") e.bullet = true;
    if (name == "pre") e.pre = true;
    if (name == "center") e.align = kCentre;
    if (name == "ul" || name == "ol") e.bullet = false;
    if (!face.empty()) e.format.font = face.substr(0, face.find(','));
    if (name == "font" && !size.empty()) {
      static const int kHtmlSizes[] = {16, 20, 24, 28, 36, 48, 72};  // <font size=1..7> in half points
      int n = std::atoi(size.c_str());
      // A signed size counts from 3, the HTML default: "+1" gives 1 + 3 = 4, index 3, so 28 half
      // points or 14 pt. Sizes outside 1 to 7 are clamped, so "9" gives 72.
      if (size[0] == '+' || size[0] == '-') n += 3;
      e.format.halfPoints = kHtmlSizes[std::clamp(n, 1, 7) - 1];
    }
    if (int a = alignOf(align); a >= 0 && (leaf || container)) e.align = a;
    if (!style.empty()) applyStyle(style, e, leaf || container);
    if (!isVoid(name)) stack_.push_back(std::move(e));
    if (leaf) {
      // The order matters: startParagraph() resets claimed_, so the flag is set after it. The flag
      // then lets the end tag keep an empty p as an empty paragraph.
      startParagraph();
      claimed_ = true;
    }
  }

  static void applyStyle(const std::string& style, Element& e, bool block) {
    std::string v = styleValue(style, "font-weight");
    // A value can also switch an inherited format off: atoi makes 0 of "normal", which gives not
    // bold, while "700" gives bold.
    if (!v.empty()) e.format.bold = v == "bold" || v == "bolder" || std::atoi(v.c_str()) >= 600;
    v = styleValue(style, "font-style");
    if (!v.empty()) e.format.italic = v == "italic" || v == "oblique";
    v = styleValue(style, "text-decoration");
    if (v.empty()) v = styleValue(style, "text-decoration-line");
    if (!v.empty()) e.format.underline = v.find("underline") != std::string::npos;
    v = styleValue(style, "font-family");
    if (!v.empty()) {
      // The first family, unquoted, in the case it was written in.
      std::string orig = style;
      // styleValue() returns lowercase, so the value is located in the lowered style and the same
      // span is cut from the original: "Arial, sans-serif" ends up as "Arial", not "arial".
      std::size_t at = lowered(orig).find(v);
      std::string fam = at == std::string::npos ? v : orig.substr(at, v.size());
      fam = fam.substr(0, fam.find(','));
      fam.erase(std::remove(fam.begin(), fam.end(), '\''), fam.end());
      fam.erase(std::remove(fam.begin(), fam.end(), '"'), fam.end());
      while (!fam.empty() && fam.back() == ' ') fam.pop_back();
      while (!fam.empty() && fam.front() == ' ') fam.erase(0, 1);
      if (!fam.empty()) e.format.font = fam;
    }
    v = styleValue(style, "font-size");
    // Only points are taken; "16px" or "120%" leaves the inherited size. "10.5pt" gives 10.5 * 2 +
    // 0.5 = 21.5, cut to 21 half points, and max keeps a tiny size from becoming 0.
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "pt") == 0) {
      double pt = std::atof(v.c_str());
      if (pt > 0 && pt < 2000) e.format.halfPoints = std::max(1, static_cast<int>(pt * 2 + 0.5));
    }
    v = styleValue(style, "white-space");
    if (v == "pre" || v == "pre-wrap" || v == "pre-line") e.pre = true;
    else if (v == "normal" || v == "nowrap") e.pre = false;
    if (block) {
      if (int a = alignOf(styleValue(style, "text-align")); a >= 0) e.align = a;
    }
  }

  // Elements opened inside and not closed go with it: in "<p><b>x</p>" the end of the p takes the
  // b off too. The search stops short of the root element, so no end tag can remove it and top()
  // stays valid.
  void close(const std::string& name) {
    // Pops back to the open element of that name; an end tag without one is
    // ignored.
    auto it = std::find_if(stack_.rbegin(), stack_.rend() - 1, [&](const Element& e) { return e.name == name; });
    if (it == stack_.rend() - 1) return;
    bool leaf = isLeafBlock(name), container = isContainerBlock(name);
    // The trailing break has to go first, while the paragraph is still open; the flush needs the
    // old top of the stack, and only then is the element erased. breakParagraph() runs last and,
    // for a leaf, ends even an empty paragraph.
    if (leaf) dropTrailingBreak();
    flush();
    stack_.erase(std::next(it).base(), stack_.end());
    if (leaf || container) breakParagraph(leaf);
  }

  // A <br> that ends a block makes no empty line of its own.
  void dropTrailingBreak() {
    // The break is still in the buffer or, when an inline tag has flushed it, at the end of the
    // last run. Just one is removed: "a<br><br>" keeps one, and a p holding a single br becomes an
    // empty paragraph.
    if (!pending_.empty()) {
      if (pending_.back() == '\n') pending_.pop_back();
      return;
    }
    if (closed_ || para().runs.empty()) return;
    std::string& t = para().runs.back().text;
    if (!t.empty() && t.back() == '\n') t.pop_back();
    if (t.empty()) para().runs.pop_back();
  }
};

// A control byte gets "" from markupEntity(), which is not null, so it takes the entity branch and
// adds nothing. The line break is tested before that because markupEntity() would keep it as it
// is.
void escapeInto(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    // A line break is the page's; a carriage return has no place in HTML text.
    if (c == '\n') out += "<br>";
    else if (c == '\r') continue;
    else if (const char* e = markupEntity(c)) out += e;
    else out += c;
  }
}

// The name goes in single quotes inside a double-quoted style attribute, so characters that would
// end either of them, or the declaration, are left out rather than escaped.
std::string attrFont(const std::string& font) {
  std::string r;
  for (char c : font)
    if (c != '\'' && c != '"' && c != ';' && c != '<' && c != '>' && c != '&') r += c;
  return r;
}

}  // namespace

bool isHtmlName(std::string_view path) {
  std::string p = lowered(path);
  auto ends = [&](std::string_view e) { return p.size() >= e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0; };
  return ends(".htm") || ends(".html");
}

std::string htmlToUtf8(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // The bytes decide, not a charset named in the page. Plain ASCII counts as UTF-8; bytes that do
  // not form UTF-8 are read as Cp1252.
  if (validUtf8(bytes)) return std::string(bytes);
  return os::toUtf8(os::CodePage::Cp1252, bytes);
}

Document readHtml(std::string_view bytes, os::CodePage cp) {
  // Reader keeps only a view of the text, so utf8 has to live until run() has returned. cp is the
  // code page of the resulting document's text, not of the page read.
  std::string utf8 = htmlToUtf8(bytes);
  return Reader(utf8, cp).run();
}

std::string writeHtml(const Document& doc, os::CodePage cp) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n<body>\n";
  // A run gets a span only where its font or size differs from these defaults. The reader's root
  // element starts with the same ones, so they need not be written.
  const CharFormat plain;
  bool inList = false;
  for (const Paragraph& p : doc.paragraphs) {
    if (p.bullet != inList) {
      out += p.bullet ? "<ul>\n" : "</ul>\n";
      inList = p.bullet;
    }
    out += p.bullet ? "<li" : "<p";
    // Keeps tabs and rows of spaces; applyStyle() takes pre-wrap as pre, so readHtml() does not
    // collapse them.
    out += " style=\"white-space:pre-wrap";
    static const char* const kAlign[] = {"left", "right", "center", "justify"};
    // kAlign is indexed by the alignment value, so its order has to follow the constants. Left is
    // the default and is not written.
    if (p.align > kLeft && p.align <= kJustify) out += std::string("; text-align:") + kAlign[p.align];
    out += "\">";
    std::string last;
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      bool span = f.font != plain.font || f.halfPoints != plain.halfPoints;
      if (span) {
        char size[32];
        std::snprintf(size, sizeof size, "%g", f.halfPoints / 2.0);
        out += "<span style=\"font-family:'" + attrFont(os::toUtf8(cp, f.font)) + "'; font-size:" + size + "pt\">";
      }
      if (f.bold) out += "<b>";
      if (f.italic) out += "<i>";
      if (f.underline) out += "<u>";
      escapeInto(out, os::toUtf8(cp, r.text));
      if (f.underline) out += "</u>";
      if (f.italic) out += "</i>";
      if (f.bold) out += "</b>";
      if (span) out += "</span>";
      // Holds the last run that has text, so empty runs after it do not hide a closing break. The
      // extra br written for that break is the one dropTrailingBreak() takes off on reading: "a\n"
      // goes out with two and comes back with one.
      if (!r.text.empty()) last = r.text;
    }
    // A closing line break needs one more to show.
    if (!last.empty() && last.back() == '\n') out += "<br>";
    out += p.bullet ? "</li>\n" : "</p>\n";
  }
  if (inList) out += "</ul>\n";
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace qx::text
