// Markers of a memo line and the text attributes of a memo (see
// textdruck.h for the marker forms).
//
// A line is expanded in passes over its parts: the raw-character markers
// first, then the control codes, the customer fields, the expressions and
// the print variables.  Each value that replaces a marker becomes a part of
// its own that later passes do not look into, so a value is printed as it
// is and a print variable that yields its own marker cannot expand without
// end.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "basics/druck/textdruck.h"
#include "basics/function/helpers/zahltext.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

constexpr char kRoh = static_cast<char>(242);
constexpr char kCode = static_cast<char>(240);

struct Teil {
  std::string text;
  bool wert;  // a value inserted for a marker: printed as it is
};

// An expression that failed or gave no text.
struct Fehlzeile {};

std::string prCode(int n) {
  Value codes;
  if (n < 1 || !lang::tryGetVariable("pr_code", codes) || !codes.isArray()) return {};
  const auto& items = codes.arr().items;
  if (static_cast<std::size_t>(n) > items.size()) return {};
  const Value& c = items[static_cast<std::size_t>(n - 1)];
  return c.isText() ? c.text() : std::string();
}

// The value of an expression of the text, which must be text.
std::string ausdruck(std::string_view text) {
  Value v;
  {
    // mvterr: the failing expression is abandoned, the print goes on.
    lang::ErrorBlockScope fang(Value(lang::makeBlock([](lang::Args& a) -> Value { throw lang::BreakSignal(a[0]); })));
    try {
      v = lang::eval(text);
    } catch (const lang::RuntimeError&) {
      throw Fehlzeile{};
    } catch (const lang::BreakSignal&) {
      throw Fehlzeile{};
    }
  }
  if (!v.isText()) throw Fehlzeile{};
  return v.text();
}

// Field number nnn of the customer record as text ("X-Fehler-X" without
// the table or the field).
std::string kundenFeld(std::string_view nummer) {
  table::WorkArea* k = table::areaByAlias("kunde");
  const int n = std::atoi(std::string(nummer).c_str());
  if (!k || n < 1 || n > k->fieldCount()) return "X-Fehler-X";
  table::selectArea(k->number());
  const Value v = k->get(n);
  if (v.isText()) return v.text();
  if (v.isNumber()) {
    const std::string t = lang::numberToText(v);
    const std::size_t punkt = t.find('.');
    if (punkt != std::string::npos && punkt + 3 == t.size())
      return DZ(v.asDouble(), static_cast<int>(t.size()) + 1, 2);
    return t;
  }
  if (v.isDate()) return lang::dateToText(v.julian());
  if (v.isLogical()) return v.logical() ? "J" : "N";
  return {};
}

// One pass kind: finds the first marker in the parts that are not values
// and replaces it; false when there is none left.
using Regel = bool (*)(std::vector<Teil>&, int drArt);

void ersetze(std::vector<Teil>& teile, std::size_t i, std::size_t p, std::size_t laenge, std::string wert) {
  Teil& t = teile[i];
  std::string vor = t.text.substr(0, p);
  std::string nach = laenge >= t.text.size() - p ? std::string() : t.text.substr(p + laenge);
  std::vector<Teil> neu;
  neu.push_back({std::move(vor), false});
  neu.push_back({std::move(wert), true});
  neu.push_back({std::move(nach), false});
  teile.erase(teile.begin() + static_cast<std::ptrdiff_t>(i));
  teile.insert(teile.begin() + static_cast<std::ptrdiff_t>(i), neu.begin(), neu.end());
}

bool zeichenRegel(std::vector<Teil>& teile, char marke, bool code) {
  for (std::size_t i = 0; i < teile.size(); ++i) {
    if (teile[i].wert) continue;
    const std::string& s = teile[i].text;
    const std::size_t p = s.find(marke);
    if (p == std::string::npos) continue;
    const bool ziffern = p + 2 < s.size() && std::isdigit(static_cast<unsigned char>(s[p + 1])) &&
                         std::isdigit(static_cast<unsigned char>(s[p + 2]));
    if (!ziffern) {
      // A marker without its two digits is dropped.
      ersetze(teile, i, p, 1, "");
      return true;
    }
    const int n = (s[p + 1] - '0') * 10 + (s[p + 2] - '0');
    ersetze(teile, i, p, 3, code ? prCode(n) : std::string(1, static_cast<char>(n)));
    return true;
  }
  return false;
}

bool rohRegel(std::vector<Teil>& t, int art) { return art != 2 && zeichenRegel(t, kRoh, false); }
bool codeRegel(std::vector<Teil>& t, int art) { return art != 2 && zeichenRegel(t, kCode, true); }

bool feldRegel(std::vector<Teil>& teile, int) {
  for (std::size_t i = 0; i < teile.size(); ++i) {
    if (teile[i].wert) continue;
    const std::size_t p = teile[i].text.find("<.");
    if (p == std::string::npos) continue;
    const std::string nummer = teile[i].text.substr(p + 2, 3);
    ersetze(teile, i, p, 5, kundenFeld(nummer));
    return true;
  }
  return false;
}

bool ausdruckRegel(std::vector<Teil>& teile, int) {
  for (std::size_t i = 0; i < teile.size(); ++i) {
    if (teile[i].wert) continue;
    const std::string& s = teile[i].text;
    const std::size_t p = s.find("<#");
    if (p == std::string::npos) continue;
    const std::size_t q = s.find("#>", p + 2);
    if (q == std::string::npos || q == p + 2) {
      ersetze(teile, i, p, 2, "");
      return true;
    }
    ersetze(teile, i, p, q + 2 - p, ausdruck(std::string_view(s).substr(p + 2, q - p - 2)));
    return true;
  }
  return false;
}

bool variablenRegel(std::vector<Teil>& teile, int) {
  for (std::size_t i = 0; i < teile.size(); ++i) {
    if (teile[i].wert) continue;
    const std::string& s = teile[i].text;
    const std::size_t p = s.find('<');
    if (p == std::string::npos) continue;
    const std::size_t q = s.find('>', p + 1);
    if (q == std::string::npos || q == p + 1) {
      ersetze(teile, i, p, 1, "");
      return true;
    }
    const std::string marke = lang::upperText(s.substr(p, q + 1 - p));
    std::string text;
    const std::string wert = druckVariable(marke, text) ? ausdruck(text) : std::string("X-Fehler-X");
    ersetze(teile, i, p, q + 1 - p, wert);
    return true;
  }
  return false;
}

constexpr Regel kRegeln[] = {rohRegel, codeRegel, feldRegel, ausdruckRegel, variablenRegel};

bool hatMarke(std::string_view z) {
  for (char c : z)
    if (c == '<' || c == kRoh || c == kCode) return true;
  return false;
}

int ganzVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

}  // namespace

// The expression of a print variable (QXINFO under "D" + the marker), or
// false when there is none.
bool druckVariable(const std::string& marke, std::string& ausdruckText) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return false;
  const int ordnung = info->order();
  const std::uint32_t satz = info->recno();
  bool gefunden = false;
  if (info->orderCount() >= 2) {
    info->setOrder(2);
    gefunden = info->seek(Value("D" + marke), false);
    if (gefunden) {
      const Value t = info->get("TEXT");
      std::string s = t.isText() ? t.text() : std::string();
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      gefunden = !s.empty();
      ausdruckText = s;
    }
  }
  info->setOrder(ordnung);
  info->goTo(satz);
  return gefunden;
}

std::string zeileErweitern(std::string_view zeile, int drArt) {
  if (!hatMarke(zeile)) return std::string(zeile);
  std::vector<Teil> teile{{std::string(zeile), false}};
  try {
    for (Regel r : kRegeln)
      while (r(teile, drArt)) {
      }
  } catch (const Fehlzeile&) {
    return std::string(kZeilenFehler);
  }
  std::string out;
  for (const Teil& t : teile) out += t.text;
  return out;
}

bool LOAD_MVTEXTD() {
  lang::setVariable("c_zeile", Value(zeileErweitern(textVar("c_zeile"), ganzVar("nDrArt"))));
  return true;
}

std::string attributeWandeln(std::string_view text, int drArt) {
  if (drArt == 2) return std::string(text);
  // character -> attribute (1..6); the on and off codes of each
  static constexpr unsigned char kZeichen[6] = {2, 19, 5, 25, 20, 22};
  static constexpr int kAn[6] = {51, 53, 55, 57, 59, 61};
  static constexpr int kAus[6] = {52, 54, 56, 58, 62, 62};
  std::string an[6], aus[6];
  bool geladen = false;
  int zaehler[6] = {0, 0, 0, 0, 0, 0};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int a = -1;
    if (c < 32)
      for (int k = 0; k < 6; ++k)
        if (kZeichen[k] == c) a = k;
    if (a >= 0) {
      if (!geladen) {
        for (int k = 0; k < 6; ++k) {
          an[k] = prCode(kAn[k]);
          aus[k] = prCode(kAus[k]);
        }
        geladen = true;
      }
      out += (zaehler[a]++ % 2 == 0) ? an[a] : aus[a];
    } else if (c == 141 && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (c == 30) {
      // removed
    } else if (c == 31) {
      out += '-';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// zeilemacro: the expression c_say at position n_st of c_zeile ("<#" c_say
// "#>") replaced by its value; a failing one makes c_zeile the error line.
QX_FUNCTION(zeilemacro) {
  std::string zeile = textVar("c_zeile");
  const std::string say = textVar("c_say");
  const int st = ganzVar("n_st");
  std::string wert;
  try {
    wert = ausdruck(say);
  } catch (const Fehlzeile&) {
    lang::setVariable("c_zeile", Value(std::string(kZeilenFehler)));
    return Value();
  }
  const std::size_t p = st > 0 ? static_cast<std::size_t>(st - 1) : 0;
  if (p <= zeile.size()) zeile.replace(p, std::min(zeile.size() - p, say.size() + 4), wert);
  lang::setVariable("c_zeile", Value(zeile));
  return Value();
}

QX_FUNCTION(LOAD_MVTEXTD) { return Value(LOAD_MVTEXTD()); }
QX_FUNCTION(mvtdef) {
  lang::setVariable("me_text", Value(attributeWandeln(textVar("me_text"), ganzVar("nDrArt"))));
  return Value(true);
}

}  // namespace qx
