// The HTML print's definition file and template read into the run's model
// (see htmldruck.h for the formats).
#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx {

using lang::Value;

namespace {

const std::string kCrLf = "\r\n";

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The number a text begins with, as VAL reads it (0 when none).
double zahl(std::string_view s) { return lang::valueOfText(s).asDouble(); }

// Positions counted from 1, as the formats give them; beyond the text empty.
std::string_view ab(std::string_view s, std::size_t pos1, std::size_t n = std::string_view::npos) {
  // With pos1 = 0 the subtraction wraps to the largest size_t, so the result is empty, just as for
  // a position beyond the text.
  return pos1 - 1 >= s.size() ? std::string_view() : s.substr(pos1 - 1, n);
}

bool beginntMit(std::string_view s, std::string_view vorn) { return s.substr(0, vorn.size()) == vorn; }

// Both texts are upper-cased before the search, but callers use the position found as an index
// into the original text. That holds only as long as upperText keeps every character at its place.
std::size_t findeOhneFall(std::string_view text, std::string_view was) {
  return lang::upperText(text).find(lang::upperText(was));
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since it would then match at every position.
void ersetzeAlle(std::string& s, std::string_view was, std::string_view durch) {
  for (std::size_t p = s.find(was); p != std::string::npos; p = s.find(was, p + durch.size()))
    s.replace(p, was.size(), durch);
}

// A list of the run by name; one that does not exist yet is made.
lang::Array& liste(std::string_view name) {
  // The reference handed back outlives the local v because the run's variable holds the same
  // array. It must not be kept across a reassignment of that variable.
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isArray()) {
    lang::setVariable(name, Value::newArray());
    v = lang::getVariable(name);
  }
  return v.arr();
}

// aWinVar and aWinInhalt are parallel lists: the lookup in schluessel takes the content at the
// index where it found the name. Both therefore grow together, and of two equal names the one
// added first wins.
void markeAnhaengen(std::string name, std::string inhalt) {
  liste("aWinVar").items.emplace_back(std::move(name));
  liste("aWinInhalt").items.emplace_back(std::move(inhalt));
}

// The name of a WINVAR line: columns 7 up to the first "=", trimmed.
std::string winvarName(std::string_view zeile) {
  // For "WINVAR <X>=abc" the "=" is at index 10, so the four characters from index 6 are taken and
  // trimmed to "<X>". A "=" inside the first six columns gives an empty name.
  const std::size_t gl = zeile.find('=');
  std::string_view rest = ab(zeile, 7);
  if (gl != std::string_view::npos) rest = gl < 6 ? std::string_view() : zeile.substr(6, gl - 6);
  return trimmed(rest);
}

void winvarBereich(std::string_view zeile, std::string wert) {
  const auto nachSchluessel = [&](std::string_view key) {
    const std::size_t p = findeOhneFall(wert, key);
    // At most two characters after the key are read, so a bound cannot exceed 99; a key that is
    // not found in the value counts as 0.
    return p == std::string::npos ? 0 : static_cast<int>(zahl(std::string_view(wert).substr(p + key.size(), 2)));
  };
  const int nMin = nachSchluessel("MIN=");
  const int nMax = nachSchluessel("MAX=");
  // MIN= and MAX= stand behind the expression, so they have to be read before everything after
  // "#>" is cut off.
  const std::size_t ende = wert.find("#>");
  if (ende != std::string::npos) wert.erase(ende + 2);
  const std::string name = winvarName(zeile);
  const bool nullen = findeOhneFall(zeile, "STRZERO") != std::string::npos;
  for (int n = nMin; n <= nMax; ++n) {
    std::string nummer = std::to_string(n);
    if (nullen && n >= 0 && n < 10) nummer = "0" + nummer;
    std::string w = wert, v = name;
    ersetzeAlle(w, "??", nummer);
    ersetzeAlle(v, "??", nummer);
    markeAnhaengen(std::move(v), std::move(w));
  }
}

// The definition file as read: the developer copy in C:\QXWIN\ on a
// developer's installation, else the file itself; missing: "".
std::string definitionLesen(std::string_view datei) {
  std::string text;
  if (wir()) {
    // Only the file name after the last backslash or colon is kept, so the copy of
    // C:\DATEN\LISTE.DEF is looked for as C:\QXWIN\LISTE.DEF.
    const std::size_t bs = datei.find_last_of("\\:");
    const std::string kopie = "C:\\QXWIN\\" + std::string(bs == std::string_view::npos ? datei : datei.substr(bs + 1));
    if (os::exists(kopie) && ReadWholeFile(kopie, text)) return text;
    text.clear();
  }
  if (!ReadWholeFile(datei, text)) return {};
  return text;
}

// The argument of a dot command at p (of length n) in text: up to the next
// "<" or CR, whichever comes first; empty without a "<" or a CR after it.
std::string argument(std::string_view text, std::size_t nachBefehl) {
  const std::size_t lt = text.find('<', nachBefehl);
  const std::size_t cr = text.find('\r', nachBefehl);
  if (lt == std::string_view::npos || cr == std::string_view::npos) return {};
  return std::string(text.substr(nachBefehl, std::min(lt, cr) - nachBefehl));
}

}  // namespace

// Returns name, parameters, macro call, template file and output file in that order. Markers do
// not go into the record but into the run's lists, and parameters also into cHTMLPara, where the
// page writer looks for its switches.
Value H_DEFINI(std::string_view cIniDatei) {
  Value rec = Value::newArray(5);
  auto& f = rec.arr().items;
  f[1] = Value("");
  const std::string text = definitionLesen(cIniDatei);
  std::size_t pos = 0;
  // A remainder of ten characters or fewer is not read. pos never passes the end of the text,
  // because it is set just behind a line end that was found, so the unsigned difference cannot
  // wrap.
  while (text.size() - pos > 10) {
    const std::size_t ende = text.find(kCrLf, pos);
    if (ende == std::string::npos) break;  // text after the last line end
    const std::string_view zeile = std::string_view(text).substr(pos, ende - pos);
    pos = ende + 2;
    const std::size_t gl = zeile.find('=');
    // Keywords are compared in the upper-cased line, while the value keeps its case. A line
    // without "=" is its own value.
    std::string wert = trimmed(gl == std::string_view::npos ? zeile : zeile.substr(gl + 1));
    const std::string gross = lang::upperText(zeile);
    if (beginntMit(gross, ".ENDE")) break;
    // These keywords start in column 3, whatever the first two characters are; .ENDE and WINVAR
    // start in column 1.
    const std::string_view key = ab(gross, 3);
    if (beginntMit(key, "NAME")) {
      f[0] = Value(wert);
    } else if (beginntMit(key, "PARAMETER")) {
      // PARAMETER and HTMLDATEI OUT are evaluated here, while the definition is read; MACROAUFRUF
      // and HTMLDATEI IN are stored as written.
      f[1] = Value(H_Macro(wert));
      Value para;
      // The parameters are appended, so switches already set in cHTMLPara before the call stay in
      // force.
      const std::string alt = lang::tryGetVariable("cHTMLPara", para) && para.isText() ? para.text() : std::string();
      lang::setVariable("cHTMLPara", Value(alt + f[1].text()));
    } else if (beginntMit(key, "MACROAUFRUF")) {
      f[2] = Value(wert);
    } else if (beginntMit(key, "HTMLDATEI IN")) {
      f[3] = Value(wert);
    } else if (beginntMit(key, "HTMLDATEI OUT")) {
      f[4] = Value(H_Macro(wert));
    } else if (beginntMit(gross, "WINVAR") && zeile.find("??") != std::string_view::npos &&
               gross.find("MIN=") != std::string::npos && gross.find("MAX=") != std::string::npos) {
      winvarBereich(zeile, std::move(wert));
    } else if (beginntMit(gross, "WINVAR")) {
      markeAnhaengen(winvarName(zeile), std::move(wert));
    }
  }
  // DOS2DHTML turns chr(8) into &nbsp;, so <.> prints two non-breaking spaces. Being added last,
  // it gives way to a <.> from the definition file.
  markeAnhaengen("<.>", "<#chr(8)+chr(8)#>");
  return rec;
}

// Cuts the template into its head, up to the end of the body tag, and its parts. The head must
// become the first entry of aHTMLTab, because seitenKopf reads it from there; the list has to be
// empty before the call.
void H_DefHTML(std::string_view cTemplate) {
  const std::size_t body = cTemplate.find("<body");
  std::string kopf;
  if (body != std::string_view::npos) {
    const std::size_t zu = cTemplate.find('>', body);
    kopf = std::string(zu == std::string_view::npos ? cTemplate : cTemplate.substr(0, zu + 1));
  } else {
    const std::size_t zu = cTemplate.size() > 4 ? cTemplate.find('>', 4) : std::string_view::npos;
    kopf = std::string(zu == std::string_view::npos ? cTemplate.substr(0, 4) : cTemplate.substr(0, zu + 1));
  }
  liste("aHTMLTab").items.push_back(
      Value::array({Value("HTMLHEAD"), Value(0LL), Value(kopf + kCrLf), Value(0LL)}));

  constexpr std::string_view kMarke = "<p>.qx.";
  std::size_t p = cTemplate.find(kMarke);
  while (p != std::string_view::npos) {
    // The part text begins with the part's own name, which is why H_DefTeil reads its values from
    // fixed columns: in "LR 5" the number is looked for from column 3.
    const std::string_view rest = cTemplate.substr(p + kMarke.size());
    const std::size_t blank = rest.find(' ');
    const std::string_view name = blank == std::string_view::npos ? std::string_view() : rest.substr(0, blank);
    const std::size_t naechste = rest.find(kMarke);
    if (!H_DefTeil(name, rest.substr(0, naechste))) break;
    // naechste counts from the start of rest, so the marker's place and length are added; npos has
    // to be passed on unchanged to end the loop.
    p = naechste == std::string_view::npos ? naechste : p + kMarke.size() + naechste;
  }
}

// Settings are stored in the run's variables and return at once; other parts have their tables
// collected into aHTMLTab. Only ENDE returns false, which stops H_DefHTML.
bool H_DefTeil(std::string_view cTeilArt, std::string_view cPartText) {
  const std::string art = lang::upperText(cTeilArt);
  const auto setze = [](std::string_view name, double v) { lang::setVariable(name, Value(v)); };
  if (art == "PL") {
    // "PL 60 50" sets nSeiMax to 60 and nSeiAbMax to 50; "PL 60" leaves nSeiAbMax as it was.
    const std::string werte = trimmed(ab(cPartText, 3));
    const std::size_t blank = werte.find(' ');
    if (blank != std::string::npos) {
      setze("nSeiMax", zahl(std::string_view(werte).substr(0, blank)));
      setze("nSeiAbMax", zahl(std::string_view(werte).substr(blank + 1)));
    } else {
      setze("nSeiMax", zahl(werte));
    }
    return true;
  }
  if (art == "LR") return setze("nLRand", zahl(ab(cPartText, 3, 5))), true;
  if (art == "ZEILENHOEHE") return setze("nZHoehe", zahl(ab(cPartText, 13, 6))), true;
  if (art == "TABABSTAND") return setze("nTabAbstand", zahl(ab(cPartText, 12, 6))), true;
  if (art == "TABZABSTAND") return setze("nEleAbstand", zahl(ab(cPartText, 13, 6))), true;
  if (art == "ENDE") return false;
  // There is no return here, so tables following the SET command are still collected. With lFuss
  // false, H_Write leaves the FUSS rows out of the page height.
  if (art == "SET" && lang::upperText(ab(cPartText, 5, 8)) == "FUSS OFF") lang::setVariable("lFuss", Value(false));

  auto& tabellen = liste("aHTMLTab").items;
  std::string_view rest = cPartText;
  // 0 outside a block, otherwise the table's number within it: three tables after .BL.ON get 1, 2
  // and 3, and the one after .BL.OFF gets 0 again.
  long long block = 0;
  for (;;) {
    const std::size_t auf = rest.find("<table");
    const std::size_t zu = rest.find("</table>");
    if (auf == std::string_view::npos || zu == std::string_view::npos) break;
    // Only the text between the previous table and this one is searched, so a dot command acts on
    // the next table alone.
    const std::string_view vor = rest.substr(0, auf);
    const std::string gross = lang::upperText(vor);
    if (gross.find(".BL.ON") != std::string::npos) block = 1;
    if (gross.find(".BL.OFF") != std::string::npos) block = 0;
    // A "</table>" before its "<table" gives an empty entry.
    std::string tabelle = zu < auf ? std::string() : H_CellSPace(rest.substr(auf, zu + 8 - auf));
    for (const char* befehl : {".IF.", ".FF.", ".TABHOEHE.", ".MEMO.", ".VARLEER."})
      tabelle = H_ZuBefehl(rest, tabelle, befehl, auf);
    // .PA. is written into a temporary copy just to be read back as a number; the stored table
    // does not get the attribute, its value goes into the entry's fourth field.
    const double pa = zahl(H_SubStr(H_ZuBefehl(rest, tabelle, ".PA.", auf), "PA="));
    tabellen.push_back(Value::array({Value(std::string(cTeilArt)), Value(block), Value(kCrLf + tabelle + kCrLf),
                                     Value(static_cast<long long>(pa))}));
    if (block != 0) ++block;
    // After a stray "</table>" the rest still holds the "<table" behind it, so that table is taken
    // in the next round.
    rest = rest.substr(zu + 8);
  }
  return true;
}

// Turns a dot command standing before nStart into an attribute of the table tag: ".FF.120<br>"
// adds FF="120" in front of the first ">". cSuch must be given in upper case with both dots.
// Without the command or a ">" the table comes back unchanged.
std::string H_ZuBefehl(std::string_view cOri, std::string_view cErsetz, std::string_view cSuch, std::size_t nStart) {
  const std::string gross = lang::upperText(cOri.substr(0, std::min(nStart, cOri.size())));
  const std::size_t p = gross.find(cSuch);
  std::string out(cErsetz);
  const std::size_t zu = out.find('>');
  if (p == std::string::npos || zu == std::string::npos || cSuch.size() < 2) return out;
  const std::string name(cSuch.substr(1, cSuch.size() - 2));
  out.replace(zu, 1, " " + name + "=\"" + argument(cOri, p + cSuch.size()) + "\">");
  return out;
}

std::string H_CellSPace(std::string_view cTable) {
  std::string t(cTable);
  if (t.find("cellspacing=\"0\"") != std::string::npos) return t;
  const std::size_t p = t.find("cellspacing=");
  if (p != std::string::npos) {
    // "cellspacing=" has 12 characters, so p + 12 is the opening quote and p + 13 the digit that
    // becomes 0.
    if (p + 13 < t.size()) t[p + 13] = '0';
    return t;
  }
  if (t.size() < 7) return t;
  // "<table>" keeps its ">": the attribute goes before it.
  if (t[6] == ' ')
    t.replace(6, 1, " cellspacing=\"0\" ");
  else
    t.insert(6, " cellspacing=\"0\"");
  return t;
}

// cName includes the "=", and one more character is skipped for the opening quote: "FF=" finds 120
// in FF="120". A missing attribute and an empty one both give an empty text.
std::string H_Sub1Str(std::string_view cTabInfo, std::string_view cName) {
  const std::size_t p = findeOhneFall(cTabInfo, cName);
  if (p == std::string::npos) return {};
  const std::size_t anfang = p + cName.size() + 1;
  if (anfang > cTabInfo.size()) return {};
  const std::size_t ende = cTabInfo.find('"', anfang);
  if (ende == std::string_view::npos) return {};
  return std::string(cTabInfo.substr(anfang, ende - anfang));
}

// The raw value ends at the first quote character, so quotes inside an expression have to be
// written as &quot;; they are turned back here, after the cut.
std::string H_SubStr(std::string_view cTabInfo, std::string_view cName) {
  return HTML2DOS(H_Sub1Str(cTabInfo, cName));
}

}  // namespace qx

namespace {
using qx::lang::args::intOr;
using qx::lang::args::textOr;
using qx::lang::Value;
}  // namespace

QX_FUNCTION(H_DEFINI) { return qx::H_DEFINI(textOr(args[0])); }
// Returns Nil; the result is what has been added to aHTMLTab and the layout variables.
QX_FUNCTION(H_DefHTML) {
  qx::H_DefHTML(textOr(args[0]));
  return Value();
}
QX_FUNCTION(H_DefTeil) { return Value(qx::H_DefTeil(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(H_ZuBefehl) {
  // A negative position becomes 0, which leaves no text to search, so the table comes back
  // unchanged.
  const int n = intOr(args[3]);
  return Value(qx::H_ZuBefehl(textOr(args[0]), textOr(args[1]), textOr(args[2]), n < 0 ? 0 : static_cast<std::size_t>(n)));
}
QX_FUNCTION(H_CellSPace) { return Value(qx::H_CellSPace(textOr(args[0]))); }
QX_FUNCTION(H_SubStr) { return Value(qx::H_SubStr(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(H_Sub1Str) { return Value(qx::H_Sub1Str(textOr(args[0]), textOr(args[1]))); }
