/*
 * Turns printer text into RTF in two passes per line: DOS2RTF maps and escapes the characters,
 * then Epson2Rtf swaps the printer codes for switches. The escaping must come first, as it would
 * double the backslashes the second pass writes. The font string, holding the switches now in
 * force, goes by reference through both Epson helpers and from line to line, and is written out
 * whole rather than as a difference. Text2RTFMit puts the settings into private variables before
 * it converts, and the helpers look them up by name.
 */
#include "basics/druck/rtf.h"

#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

constexpr char kEsc = 27;

// Empty for a variable that is missing or not text, so an unset setting and an empty one are
// treated alike.
std::string var(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

bool leer(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Goes on behind the inserted text, so a replacement that contains the searched text is not
// replaced again. An empty search text would match everywhere and never end, hence the early
// return.
void ersetzeAlle(std::string& s, std::string_view von, std::string_view nach) {
  if (von.empty()) return;
  for (std::size_t p = 0; (p = s.find(von, p)) != std::string::npos; p += nach.size()) s.replace(p, von.size(), nach);
}

}  // namespace

std::string DOS2RTF(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    // Where char is signed, an OEM byte would be negative, miss the cases below and pass the test
    // for c < 128.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '{': out += "\\{"; continue;
      case '}': out += "\\}"; continue;
      case 196: out += '_'; continue;
      case 205: out += '='; continue;
      case 218: case 191: case 217: case 192: case 201: case 188: case 200: case 187: out += '+'; continue;
      case 186: case 179: out += '|'; continue;
      default: break;
    }
    // Control characters pass too, so the ESC codes are still there for the line conversion.
    if (c < 128) {
      out += ch;
      continue;
    }
    // Every other OEM character as its Windows character; one that the
    // Windows code page lacks (the other box parts) as a plain stand-in.
    const char32_t u = os::toUnicode(os::CodePage::Cp850, c);
    if (!os::hasCharacter(os::CodePage::Cp1252, u)) {
      out += (u >= 0x2500 && u < 0x2580) ? '+' : '?';
      continue;
    }
    // Example: OEM 0x94 is U+00F6, Windows 0xF6, and comes out as \'f6, high half first.
    const unsigned char w = os::fromUnicode(os::CodePage::Cp1252, u);
    out += "\\'";
    out += hex[w >> 4];
    out += hex[w & 15];
  }
  return out;
}

// Acts only when rest starts with ESC and the code; otherwise it returns 0 and leaves rest, font
// and out as they were. On a hit the code is cut from rest and 1 returned, even if the font string
// did not change. Switching \b off makes \plain\f2\fs17\b into \plain\f2\fs17.
int EpsonSchriftAttrUmdef(std::string_view code, std::string_view schalter, std::string& rest, std::string& font,
                          bool an, std::string& out) {
  const std::string voll = std::string(1, kEsc) + std::string(code);
  if (rest.compare(0, voll.size(), voll) != 0) return 0;
  if (an) {
    if (font.find(schalter) == std::string::npos) font += schalter;
  } else {
    // The switch alone, not the start of a longer word (\b in \blue).
    for (std::size_t p = 0; (p = font.find(schalter, p)) != std::string::npos;) {
      const std::size_t e = p + schalter.size();
      if (e < font.size() && std::isalpha(static_cast<unsigned char>(font[e]))) {
        p = e;
        continue;
      }
      font.erase(p, schalter.size());
    }
  }
  rest.erase(0, voll.size());
  // Before another ESC nothing is written, so a run of known codes yields one font string after
  // the last. The blank ends the control word and is swallowed by the reader; without it a text
  // "5" after \fs17 would read as \fs175.
  if (rest.empty() || rest[0] != kEsc) out += font + " ";
  return 1;
}

// Exchanges the size in the font string instead of adding one. Switching off does not know the
// former size and puts the 12 size in place of the switch: with that at 17 and double width at 40,
// on makes \fs17 into \fs40 and off makes it \fs17 again. If no size matches, the code is still
// consumed.
int EpsonSchriftUmdef(std::string_view code, std::string_view schalter, std::string& rest, std::string& font,
                      bool an, std::string& out) {
  const std::string voll = std::string(1, kEsc) + std::string(code);
  if (rest.compare(0, voll.size(), voll) != 0) return 0;
  const std::string s20 = var("cLSTSchrift20");
  if (an) {
    std::vector<std::string> groessen;
    // The 20 and 17 sizes take part only when the 20 size is set, the same condition under which
    // Epson2Rtf tries their codes.
    if (!leer(s20)) groessen = {"\\fs" + s20, "\\fs" + var("cLSTSchrift17")};
    for (const char* n : {"cLSTSchrift15", "cLSTSchrift12", "cLSTSchrift10"}) groessen.push_back("\\fs" + var(n));
    // One size stands in the font string: the one found is replaced.
    for (const std::string& g : groessen) {
      const std::size_t p = font.find(g);
      if (p == std::string::npos) continue;
      const std::size_t e = p + g.size();
      // A size \fs1 must not match the front of \fs17. An unset size gives a bare \fs, which this
      // test also passes over in front of a number.
      if (e < font.size() && std::isdigit(static_cast<unsigned char>(font[e]))) continue;
      font.replace(p, g.size(), schalter);
      break;
    }
  } else {
    ersetzeAlle(font, schalter, "\\fs" + var("cLSTSchrift12"));
  }
  rest.erase(0, voll.size());
  if (rest.empty() || rest[0] != kEsc) out += font + " ";
  return 1;
}

// The result opens with the font string as the previous line left it. Each round of the loop moves
// plain text, consumes a code or drops an unknown one, so t shrinks until no ESC is left.
std::string Epson2Rtf(std::string_view text, std::string& font) {
  std::string t(text);
  const std::string euro = var("cLSTEuro");
  if (!leer(euro) && t.find(" EUR ") != std::string::npos) ersetzeAlle(t, " EUR ", euro + font);
  std::string r = font + " ";
  const std::string breit = "\\fs" + var("cLSTSchriftBreit");
  const bool mit20 = !leer(var("cLSTSchrift20"));
  while (true) {
    const std::size_t p = t.find(kEsc);
    if (p == std::string::npos) {
      r += t;
      break;
    }
    // The helpers compare only the start of t, so the text before the ESC goes out first.
    if (p > 0) {
      r += t.substr(0, p);
      t.erase(0, p);
      continue;
    }
    int treffer = 0;
    // Each helper sees t as the one before left it, so one round can take several codes, such as
    // ESC E followed by ESC 4. Codes in another order wait for the next round.
    treffer += EpsonSchriftAttrUmdef("E", "\\b", t, font, true, r);
    treffer += EpsonSchriftAttrUmdef("F", "\\b", t, font, false, r);
    treffer += EpsonSchriftAttrUmdef("-1", "\\ul", t, font, true, r);
    treffer += EpsonSchriftAttrUmdef("-0", "\\ul", t, font, false, r);
    treffer += EpsonSchriftAttrUmdef("4", "\\i", t, font, true, r);
    treffer += EpsonSchriftAttrUmdef("5", "\\i", t, font, false, r);
    treffer += EpsonSchriftUmdef(std::string("W") + '\x01', breit, t, font, true, r);
    // The code's second byte is zero. Appended as a char it is kept; a literal holding both would
    // end at the W.
    treffer += EpsonSchriftUmdef(std::string("W") + '\x00', breit, t, font, false, r);
    if (mit20) {
      treffer += EpsonSchriftUmdef("20er", "\\fs" + var("cLSTSchrift20"), t, font, true, r);
      treffer += EpsonSchriftUmdef("17er", "\\fs" + var("cLSTSchrift17"), t, font, true, r);
    }
    treffer += EpsonSchriftUmdef("g", "\\fs" + var("cLSTSchrift15"), t, font, true, r);
    treffer += EpsonSchriftUmdef("P", "\\fs" + var("cLSTSchrift10"), t, font, true, r);
    treffer += EpsonSchriftUmdef("M", "\\fs" + var("cLSTSchrift12"), t, font, true, r);
    treffer += EpsonSchriftUmdef("S0", "\\fs" + var("cLSTSchrift15"), t, font, true, r);
    treffer += EpsonSchriftUmdef("T", "\\fs" + var("cLSTSchrift15"), t, font, false, r);
    treffer += EpsonSchriftUmdef("S1", "\\fs" + var("cLSTSchrift15"), t, font, true, r);
    treffer += EpsonSchriftUmdef("T", "\\fs" + var("cLSTSchrift15"), t, font, false, r);
    // The length of an unknown code is not known: ESC and two more characters go, fewer at the end
    // of the line. Without this the loop would stand still.
    if (treffer == 0) t.erase(0, std::min<std::size_t>(3, t.size()));
  }
  return r;
}

std::string Text2RTF(std::string_view text, std::string_view section) { return Text2RTFMit(text, section, {}); }

std::string Text2RTFMit(std::string_view text, std::string_view section, const RtfArt& art) {
  // The parts are joined as they are, so the folder has to bring its own closing separator.
  const Value ini = INIRead(var("cQXLaufwerk") + var("cQXVerzeichniss") + "QXRTF.INI");
  lang::PrivateScope scope;
  auto lies = [&](const char* name, const char* key, bool gross) {
    const Value v = INIFind(ini, Value(std::string(section)), key);
    std::string s = v.isText() ? v.text() : std::string();
    lang::declarePrivate(name, Value(gross ? lang::upperText(s) : s));
  };
  lies("cLSTSchrift20", "SCHRIFT-20", true);
  lies("cLSTSchrift17", "SCHRIFT-17", true);
  lies("cLSTSchrift15", "SCHRIFT-15", true);
  lies("cLSTSchrift10", "SCHRIFT-10", true);
  lies("cLSTSchriftBreit", "SCHRIFT-BREIT", true);
  // The font name goes into the font table as written; the other settings are upper-cased.
  lies("cLSTSchriftArt", "SCHRIFT-ART", false);
  lies("cLSTEuro", "EURO-ZEICHEN", true);
  lies("cLSTSchrift12", "SCHRIFT-12", true);
  const std::string crlf = "\r\n";
  // Lives outside the loop, so a switch left on in one line holds in the next. \fs counts half
  // points: 17 is 8.5 pt.
  std::string font = "\\plain\\f2\\fs" + var("cLSTSchrift12") + " ";
  // The outer brace opened here stays open to the end, so art.ende has to close it.
  std::string d = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset238 Arial;}{\\f1\\froman"
                  "\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1 " +
                  var("cLSTSchriftArt") + ";}{\\f3\\froman Times New Roman;}}" + crlf +
                  "{\\colortbl\\red0\\green0\\blue0;\\red102\\green0\\blue102;}" + crlf + "\\deflang1031\\pard\\plain\\f2\\fs" +
                  var("cLSTSchrift12") + " " + crlf;
  std::string x(text);
  bool erste = true;
  // Stops when only blanks and line ends are left: blank lines at the end vanish, those between
  // text lines stay.
  while (!leer(x)) {
    const std::size_t p = x.find("\r\n");
    std::string zeile = x.substr(0, p);
    x = p == std::string::npos ? std::string() : x.substr(p + 2);
    std::string z = art.zeile ? art.zeile(art.zeichen ? art.zeichen(zeile) : DOS2RTF(zeile), font)
                              : Epson2Rtf(art.zeichen ? art.zeichen(zeile) : DOS2RTF(zeile), font);
    if (art.trimmen) z = textutil::trim(z);
    // The result of Epson2Rtf starts with the font string and its own size, so the 10 size set
    // here counts only for a zeile function that sets none.
    d += std::string(erste && !art.ersteMitPar ? "" : "\\par") + "\\plain\\f2\\fs" + var("cLSTSchrift10") + " " + z + crlf;
    erste = false;
  }
  return d + art.ende;
}

std::string RTF2Text(std::string_view text) {
  // Compares seven characters in either case; a shorter text cannot match. Formatted text is not
  // converted back, a notice takes its place.
  if (lang::upperText(text.substr(0, 7)) == "{\\RTF1\\") return "++Formatierter Text++";
  return std::string(text);
}

QX_FUNCTION(DOS2RTF) { return Value(DOS2RTF(lang::args::textOr(args[0]))); }
// The changed font string goes back only into an argument passed by reference, which a caller
// carrying the font across lines needs.
QX_FUNCTION(Epson2Rtf) {
  std::string font = lang::args::textOr(args[1]);
  const std::string r = Epson2Rtf(lang::args::textOr(args[0]), font);
  if (args.isByRef(1)) args.ref(1) = Value(font);
  return Value(r);
}
QX_FUNCTION(EpsonSchriftAttrUmdef) {
  std::string rest = lang::args::textOr(args[2]), font = lang::args::textOr(args[3]), out = lang::args::textOr(args[5]);
  const int r = EpsonSchriftAttrUmdef(lang::args::textOr(args[0]), lang::args::textOr(args[1]), rest, font,
                                      lang::args::logicalOr(args[4], false), out);
  if (args.isByRef(2)) args.ref(2) = Value(rest);
  if (args.isByRef(3)) args.ref(3) = Value(font);
  if (args.isByRef(5)) args.ref(5) = Value(out);
  return Value(r);
}
QX_FUNCTION(EpsonSchriftUmdef) {
  std::string rest = lang::args::textOr(args[2]), font = lang::args::textOr(args[3]), out = lang::args::textOr(args[5]);
  const int r = EpsonSchriftUmdef(lang::args::textOr(args[0]), lang::args::textOr(args[1]), rest, font,
                                  lang::args::logicalOr(args[4], false), out);
  if (args.isByRef(2)) args.ref(2) = Value(rest);
  if (args.isByRef(3)) args.ref(3) = Value(font);
  if (args.isByRef(5)) args.ref(5) = Value(out);
  return Value(r);
}
QX_FUNCTION(Text2RTF) { return Value(Text2RTF(lang::args::textOr(args[0]), lang::args::textOr(args[1]))); }
QX_FUNCTION(RTF2Text) { return Value(RTF2Text(lang::args::textOr(args[0]))); }

}  // namespace qx
