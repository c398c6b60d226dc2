// Expressions and markers of the HTML print's template texts, the
// conversions between the DOS code page and HTML, and memo texts rendered
// for a page (see htmldruck.h).
#include <cctype>
#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/druck/textdruck.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

constexpr std::string_view kG1 = "&lt;";
constexpr std::string_view kG2 = "&gt;";
// A value set aside while markers are replaced: kAbseits + its number +
// kAbseits stands in the text for it.
constexpr char kAbseits = '\x01';

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

void ersetzeAlle(std::string& s, std::string_view was, std::string_view durch) {
  if (was.empty()) return;
  for (std::size_t p = s.find(was); p != std::string::npos; p = s.find(was, p + durch.size()))
    s.replace(p, was.size(), durch);
}

// A text of letters, digits and underscores only (empty counts).
bool nurNamenszeichen(std::string_view s) {
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string lesenText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

std::string macroText(std::string_view eingabe) {
  const std::size_t nStart = eingabe.find("<#");
  const std::size_t nEnde = eingabe.find("#>");
  if (nStart == std::string_view::npos || nEnde == std::string_view::npos) return trimmed(eingabe);
  lang::PrivateScope scope;
  lang::declarePrivate("cZeile", Value(""));
  lang::declarePrivate("nStart", Value(static_cast<long long>(nStart + 1)));
  lang::declarePrivate("nEnde", Value(static_cast<long long>(nEnde + 1)));
  // "#>" before "<#" leaves no expression between them.
  const std::string ausdruck = nEnde > nStart + 2 ? std::string(eingabe.substr(nStart + 2, nEnde - nStart - 2)) : "";
  const Value block(lang::makeBlock([](lang::Args& a) -> Value {
    lang::callFunction("H_FehlMacro", {a.size() > 0 ? a[0] : Value()});
    throw lang::BreakSignal(Value());
  }));
  lang::setVariable("mv_bl_neu", block);
  lang::setVariable("mv_bl_alt", lang::errorBlock());
  Value ergebnis;
  bool fehler = false;
  {
    lang::ErrorBlockScope fang(block);
    try {
      ergebnis = lang::eval(ausdruck);
    } catch (const lang::RuntimeError&) {
      fehler = true;
    } catch (const lang::BreakSignal&) {
      fehler = true;
    }
  }
  std::string zeile;
  if (fehler)
    zeile = std::string(kVariableFehlt);
  else if (ergebnis.isText())
    zeile = ergebnis.text();
  else
    zeile = "*KeinString " + ausdruck + "*";
  return trimmed(zeile);
}

// The key of a marker's inner text: an expression, or "<" inner ">" looked
// up in the markers and the code table.
std::string schluessel(const std::string& innen) {
  if (innen.find('(') != std::string::npos && innen.find('#') == std::string::npos) return "<#" + innen + "#>";
  std::string key = "<" + innen + ">";
  if (key.starts_with("<#")) return key;
  Value var, inhalt;
  if (lang::tryGetVariable("aWinVar", var) && var.isArray()) {
    const auto& namen = var.arr().items;
    for (std::size_t i = 0; i < namen.size(); ++i) {
      if (!namen[i].isText() || namen[i].text() != key) continue;
      if (lang::tryGetVariable("aWinInhalt", inhalt) && inhalt.isArray() && i < inhalt.arr().items.size() &&
          inhalt.arr().items[i].isText())
        return inhalt.arr().items[i].text();
      return {};
    }
  }
  std::string ausdruck;
  if (!druckVariable(lang::upperText(key), ausdruck)) ausdruck.clear();
  return "<#" + ausdruck + "#>";
}

// The marker replacement of h_DefVar (zelle false) and h_DefEleVar (zelle
// true) over text.  A value that is not made of name characters is set
// aside until the end, so it never becomes part of another marker; every
// replacement removes one pair of brackets, so the loop ends.
std::string markenErsetzen(std::string text, bool zelle) {
  std::vector<std::string> abseits;
  const auto beiseite = [&](std::string wert) {
    std::string platz = kAbseits + std::to_string(abseits.size()) + kAbseits;
    abseits.push_back(std::move(wert));
    return platz;
  };
  if (text.find(kAbseits) != std::string::npos) {
    std::string sauber;
    for (char c : text) sauber += c == kAbseits ? beiseite(std::string(1, kAbseits)) : std::string(1, c);
    text = std::move(sauber);
  }
  std::size_t ab = 0;
  for (;;) {
    const std::size_t nG2 = text.find(kG2, ab);
    if (nG2 == std::string::npos) break;
    const std::size_t nG1 = text.rfind(kG1, nG2);
    if (nG1 == std::string::npos || nG1 < ab) {
      ab = nG2 + kG2.size();
      continue;
    }
    const std::string innen = text.substr(nG1 + kG1.size(), nG2 - nG1 - kG1.size());
    if (innen.find(kAbseits) != std::string::npos) {
      // A marker around a value that is not a name: printed as it stands.
      ab = nG2 + kG2.size();
      continue;
    }
    const std::string suchSic = text.substr(nG1, nG2 + kG2.size() - nG1);
    std::string key = schluessel(innen);
    if (zelle && key.find("C_MDAT") != std::string::npos && lang::variableExists("C_MDAT"))
      ersetzeAlle(key, "&C_MDAT", lesenText("C_MDAT"));
    // A value is text, not markup: besides what DOS2DHTML converts, its
    // angle brackets are escaped, so a field holding "<script>" or "<img
    // onerror=...>" prints as those characters.  The one tag a value keeps
    // is the line break "<br>" (as the page writer measures it, lower
    // case), in which multi-line values and memo texts carry their lines.
    std::string wert = DOS2DHTML(H_Macro(key));
    ersetzeAlle(wert, "<", kG1);
    ersetzeAlle(wert, ">", kG2);
    ersetzeAlle(wert, "&lt;br&gt;", "<br>");
    if (zelle) {
      ersetzeAlle(wert, ",--", ",00");
      if (!wert.empty()) {
        Value n;
        const double bisher = lang::tryGetVariable("nAnzErsetzte", n) && n.isNumber() ? n.asDouble() : 0;
        lang::setVariable("nAnzErsetzte", Value(bisher + 1));
      }
      if (wert.find("\r\n") != std::string::npos) {
        Value memo;
        if (!lang::tryGetVariable("aMemoTab", memo) || !memo.isArray()) {
          lang::setVariable("aMemoTab", Value::newArray());
          memo = lang::getVariable("aMemoTab");
        }
        std::size_t p = 0;
        while (p < wert.size()) {
          const std::size_t e = wert.find("\r\n", p);
          memo.arr().items.emplace_back(wert.substr(p, e == std::string::npos ? std::string::npos : e - p));
          if (e == std::string::npos) break;
          p = e + 2;
        }
        wert = std::string(kMemoPlatz);
      }
    }
    if (!nurNamenszeichen(wert)) wert = beiseite(std::move(wert));
    ersetzeAlle(text, suchSic, wert);
    ab = 0;
  }
  if (!abseits.empty()) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t e = text[i] == kAbseits ? text.find(kAbseits, i + 1) : std::string::npos;
      if (e == std::string::npos) {
        out += text[i];
        continue;
      }
      out += abseits[static_cast<std::size_t>(std::stoul(text.substr(i + 1, e - i - 1)))];
      i = e;
    }
    text = std::move(out);
  }
  return text;
}

}  // namespace

std::string H_Macro(std::string_view cMacroAufruf) { return cMacroAufruf.empty() ? std::string() : macroText(cMacroAufruf); }


std::string h_DefVar(std::string_view meText) { return markenErsetzen(std::string(meText), false); }

std::string h_DefEleVar(std::string_view meText) {
  const std::size_t zu = meText.find('>');
  const std::string_view tag = zu == std::string_view::npos ? std::string_view() : meText.substr(0, zu + 1);
  std::string rest = markenErsetzen(std::string(meText.substr(tag.size())), true);
  if (rest.find(".*") != std::string::npos) rest = H_leerzeilen(rest);
  return std::string(tag) + rest;
}

std::string H_leerzeilen(std::string_view cErsetz) {
  std::string s(cErsetz);
  for (std::size_t p = s.find(".* "); p != std::string::npos; p = s.find(".* ", p)) s.erase(p + 2, 1);
  int nAnz = 0;
  for (std::size_t p = s.find(".*<br>"); p != std::string::npos; p = s.find(".*<br>", p)) {
    s.erase(p, 6);
    ++nAnz;
  }
  ersetzeAlle(s, ".*", "");
  std::string zeilen;
  for (int i = 0; i < nAnz; ++i) zeilen += "<br>\r\n";
  ersetzeAlle(s, ".+*", zeilen);
  return s;
}

std::string DOS2DHTML(std::string_view cZeile) {
  static const std::pair<std::string_view, std::string_view> kTafel[] = {
      {"&", "&amp;"},         {"\x99", "&Ouml;"}, {"\x94", "&ouml;"}, {"\x9A", "&Uuml;"},
      {"\x81", "&uuml;"},     {"\x8E", "&Auml;"}, {"\x84", "&auml;"}, {"\xE1", "&szlig;"},
      {"\"", "&quot;"},       {"\b", "&nbsp;"},   {"\xEF", "\""},     {"\xF2" "38", "&"},
  };
  std::string s(cZeile);
  for (const auto& [von, nach] : kTafel) ersetzeAlle(s, von, nach);
  return s;
}

std::string HTML2DOS(std::string_view cZeile) {
  static const std::pair<std::string_view, std::string_view> kTafel[] = {
      {"&amp;", "&"},     {"&Ouml;", "\x99"}, {"&ouml;", "\x94"},  {"&Uuml;", "\x9A"},
      {"&uuml;", "\x81"}, {"&Auml;", "\x8E"}, {"&auml;", "\x84"},  {"&szlig;", "\xE1"},
      {"&quot;", "\""},   {"&gt;", ">"},      {"&lt;", "<"},
  };
  std::string s(cZeile);
  for (const auto& [von, nach] : kTafel) ersetzeAlle(s, von, nach);
  return s;
}

std::string h_mvtextd(std::string_view cMemo) {
  lang::PrivateScope scope;
  lang::declarePrivate("v_dtext", Value(""));
  lang::declarePrivate("nm_maxzz", Value(99LL));
  lang::declarePrivate("cMemo", Value(std::string(cMemo)));
  mvtextd("KUNDE", "cMemo", "DMEMO", "PA=no PL=no DR=3 ");
  return lesenText("v_dtext");
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
using qx::lang::Value;
}  // namespace

// Nil or an empty text comes back as it is.
QX_FUNCTION(H_Macro) {
  if (!args[0].isText() || args[0].text().empty()) return args[0];
  return Value(qx::H_Macro(args[0].text()));
}
// The error handler of H_Macro's expressions: the value becomes the mark of
// a missing variable.
QX_FUNCTION(H_FehlMacro) {
  qx::lang::setVariable("cZeile", Value(std::string(qx::kVariableFehlt)));
  return Value();
}
QX_FUNCTION(h_DefVar) { return Value(qx::h_DefVar(textOr(args[0]))); }
QX_FUNCTION(h_DefEleVar) { return Value(qx::h_DefEleVar(textOr(args[0]))); }
QX_FUNCTION(H_leerzeilen) { return Value(qx::H_leerzeilen(textOr(args[0]))); }
QX_FUNCTION(DOS2DHTML) { return Value(qx::DOS2DHTML(textOr(args[0]))); }
QX_FUNCTION(HTML2DOS) { return Value(qx::HTML2DOS(textOr(args[0]))); }
QX_FUNCTION(h_mvtextd) { return Value(qx::h_mvtextd(textOr(args[0]))); }
