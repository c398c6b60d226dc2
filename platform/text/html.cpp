#include "platform/text/html.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace qx::text {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower(c);
  return r;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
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
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},         {"gt", '>'},         {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},     {"auml", 0xE4},      {"ouml", 0xF6},      {"uuml", 0xFC},     {"Auml", 0xC4},
    {"Ouml", 0xD6},     {"Uuml", 0xDC},      {"szlig", 0xDF},     {"euro", 0x20AC},   {"copy", 0xA9},
    {"reg", 0xAE},      {"sect", 0xA7},      {"deg", 0xB0},       {"laquo", 0xAB},    {"raquo", 0xBB},
    {"ndash", 0x2013},  {"mdash", 0x2014},   {"bdquo", 0x201E},   {"ldquo", 0x201C},  {"rdquo", 0x201D},
    {"lsquo", 0x2018},  {"rsquo", 0x2019},   {"sbquo", 0x201A},   {"hellip", 0x2026}, {"middot", 0xB7},
    {"eacute", 0xE9},   {"egrave", 0xE8},    {"ecirc", 0xEA},     {"aacute", 0xE1},   {"agrave", 0xE0},
    {"acirc", 0xE2},    {"ccedil", 0xE7},    {"Eacute", 0xC9},    {"oacute", 0xF3},   {"uacute", 0xFA},
    {"iacute", 0xED},   {"ntilde", 0xF1},    {"para", 0xB6},      {"pound", 0xA3},    {"yen", 0xA5},
    {"cent", 0xA2},     {"plusmn", 0xB1},    {"times", 0xD7},     {"divide", 0xF7},   {"micro", 0xB5},
    {"frac12", 0xBD},   {"frac14", 0xBC},    {"sup2", 0xB2},      {"sup3", 0xB3},     {"bull", 0x2022},
    {"trade", 0x2122},  {"shy", 0xAD},
};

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

bool isVoid(std::string_view n) {
  static const char* const kVoid[] = {"br", "hr", "img", "meta", "link", "input", "col", "area",
                                      "base", "wbr", "param", "source", "embed", "track", "basefont"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* e) { return n == e; });
}

// Elements whose content is not text of the document.
bool isSkipped(std::string_view n) { return n == "script" || n == "style" || n == "title" || n == "template"; }

// The value of one property of an inline style ("" when absent), lowercase.
std::string styleValue(const std::string& style, std::string_view prop) {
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

int alignOf(std::string_view v) {
  if (v == "center" || v == "centre") return kCentre;
  if (v == "right") return kRight;
  if (v == "justify") return kJustify;
  if (v == "left") return kLeft;
  return -1;
}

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
  bool claimed_ = false, closed_ = false, pendingSpace_ = false;

  const Element& top() const { return stack_.back(); }
  Paragraph& para() { return doc_.paragraphs.back(); }
  bool paraHasContent() const { return !doc_.paragraphs.back().runs.empty() || !pending_.empty(); }

  void flush() {
    if (pending_.empty()) return;
    std::string t = os::fromUtf8(cp_, pending_);
    pending_.clear();
    if (!t.empty()) doc_.append(t, top().format);
  }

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
        v = std::min<unsigned long>(v * (hex ? 16 : 10) + dv, 0x110000);
      }
      c = (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? 0xFFFD : static_cast<char32_t>(v);
    } else {
      for (const NamedEntity& e : kEntities)
        if (body == e.name) c = e.cp;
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
      if (size[0] == '+' || size[0] == '-') n += 3;
      e.format.halfPoints = kHtmlSizes[std::clamp(n, 1, 7) - 1];
    }
    if (int a = alignOf(align); a >= 0 && (leaf || container)) e.align = a;
    if (!style.empty()) applyStyle(style, e, leaf || container);
    if (!isVoid(name)) stack_.push_back(std::move(e));
    if (leaf) {
      startParagraph();
      claimed_ = true;
    }
  }

  static void applyStyle(const std::string& style, Element& e, bool block) {
    std::string v = styleValue(style, "font-weight");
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

  void close(const std::string& name) {
    // Pops back to the open element of that name; an end tag without one is
    // ignored.
    auto it = std::find_if(stack_.rbegin(), stack_.rend() - 1, [&](const Element& e) { return e.name == name; });
    if (it == stack_.rend() - 1) return;
    bool leaf = isLeafBlock(name), container = isContainerBlock(name);
    if (leaf) dropTrailingBreak();
    flush();
    stack_.erase(std::next(it).base(), stack_.end());
    if (leaf || container) breakParagraph(leaf);
  }

  // A <br> that ends a block makes no empty line of its own.
  void dropTrailingBreak() {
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

void escapeInto(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>"; break;
      default:
        // Other control characters have no place in HTML text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;
        out += c;
    }
  }
}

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
  if (validUtf8(bytes)) return std::string(bytes);
  return os::toUtf8(os::CodePage::Cp1252, bytes);
}

Document readHtml(std::string_view bytes, os::CodePage cp) {
  std::string utf8 = htmlToUtf8(bytes);
  return Reader(utf8, cp).run();
}

std::string writeHtml(const Document& doc, os::CodePage cp) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n<body>\n";
  const CharFormat plain;
  bool inList = false;
  for (const Paragraph& p : doc.paragraphs) {
    if (p.bullet != inList) {
      out += p.bullet ? "<ul>\n" : "</ul>\n";
      inList = p.bullet;
    }
    out += p.bullet ? "<li" : "<p";
    out += " style=\"white-space:pre-wrap";
    static const char* const kAlign[] = {"left", "right", "center", "justify"};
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
