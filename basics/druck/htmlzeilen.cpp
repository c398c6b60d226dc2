// The HTML print's row buffer: a template part loaded table by table, each
// table row filled with the current values, measured in pixels, repeated
// for the further lines of a multi-line value, and dropped by condition;
// one buffer row per table in aHTMLZZ, its filled text in aHTMLDruck.  The
// page writer breaks pages on the heights kept here.
//
// A filled row carries its height in its start tag ("<tr AnzZ=000041 ...")
// until the page is written.  The further lines of a multi-line value are
// copies of the filled row: they are measured like rows of the template,
// but not filled again, so a value is never taken for a marker.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/druck/htmldruck.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

const std::string kZe = "\r\n";
// Stands in for an empty line of a multi-line value. A blank cell measures 0 pixels and its row
// would be dropped, so the line would vanish from the print.
constexpr std::string_view kLeerzeile = "-QxLz-";

// A variable that is missing or not a number gives the fallback, so callers need not declare it
// first.
double zahl(const char* name, double sonst = 0) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : sonst;
}
void setzen(const char* name, double v) { lang::setVariable(name, Value(v)); }
void dazu(const char* name, double v) { setzen(name, zahl(name) + v); }

// The reference points to one value per thread that the next call overwrites, so finish with one
// list before asking for another. Changes reach the variable because the array's elements are
// shared with it. A variable that is not an array is replaced by an empty one.
Value& liste(const char* name) {
  static thread_local Value v;
  v = lang::getVariable(name);
  if (!v.isArray()) {
    lang::setVariable(name, Value::newArray());
    v = lang::getVariable(name);
  }
  return v;
}

std::string gross(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

void ersetzeAlle(std::string& s, std::string_view von, std::string_view nach) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, or the loop would not end.
  for (std::size_t p = s.find(von); p != std::string::npos; p = s.find(von, p + nach.size()))
    s.replace(p, von.size(), nach);
}

// The text without its tags; counts the line breaks ("<br>" one, "<pr>"
// two, in small letters) and keeps the text after the last of them.  A tag
// runs from a "<" to the next ">"; a ">" before the "<" is text.
std::string ohneTags(std::string_view text, int* umbrueche, std::string* nachUmbruch) {
  std::string s(text);
  std::size_t p = s.find('<');
  while (p != std::string::npos) {
    const std::size_t q = s.find('>', p);
    // A "<" without a closing ">" ends the search and stays in the result as text.
    if (q == std::string::npos) break;
    const int n = s.compare(p, 4, "<br>") == 0 ? 1 : s.compare(p, 4, "<pr>") == 0 ? 2 : 0;
    if (n && umbrueche) {
      *umbrueche += n;
      // Each later break overwrites this, so the text behind the last one remains. It still has
      // its tags: "a<br>b<br></td>" gives two breaks and "</td>".
      if (nachUmbruch) *nachUmbruch = s.substr(p + 4);
    }
    s.erase(p, q - p + 1);
    // The text behind the erased tag has moved up to p, so the search continues there and not
    // after it.
    p = s.find('<', p);
  }
  ersetzeAlle(s, kZe, "");
  return s;
}

std::string rtrim(std::string s) {
  // For a text of blanks only, npos + 1 is 0 and the whole text is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string trim(std::string s) {
  s = rtrim(std::move(s));
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  return s;
}

std::string sechsStellen(long long n) {
  char b[16];
  // The limits 0 and 999999 keep the field at six characters, which the removal by fixed length in
  // zeile depends on.
  std::snprintf(b, sizeof b, "%06lld", std::max(0LL, std::min(n, 999999LL)));
  return b;
}

long long ganz(std::string_view s) { return std::atoll(std::string(s).c_str()); }

// The row filled (or, for a continuation row, only measured): its cells
// "<td ...>...</td>" in turn; text after the last cell is dropped.  An
// "AnzZ=" height of an earlier filling is replaced.
std::string zeile(std::string_view cZeile, bool fuellen) {
  std::string z(cZeile);
  // Thirteen characters are the blank, "AnzZ=", six digits and the closing blank, so "<tr
  // AnzZ=000041 ><td>" becomes "<tr><td>".
  if (z.compare(0, 9, "<tr AnzZ=") == 0 && z.size() >= 16) z.erase(3, 13);
  // Decided on the raw row, since filling may replace the text that is looked for.
  const bool leerPruefen = fuellen && z.find("lt;") != std::string::npos && lang::getVariable("VarLeerOk").isTrue();
  lang::PrivateScope scope;
  // Declared anew for each row, so replacements counted for an earlier row cannot keep this one.
  lang::declarePrivate("nAnzErsetzte", Value(0LL));
  std::string aus;
  double hoehe = 0;
  std::size_t ab = 0;
  while (true) {
    const std::size_t td = z.find("<td", ab), ende = z.find("</td>", ab);
    if (td == std::string::npos || ende == std::string::npos) break;
    // The cut begins at ab, not at the "<td", so the first piece also holds the row's start tag.
    // That is why the result begins with "<tr".
    const std::string zelle = z.substr(ab, ende + 5 - ab);
    const std::string gefuellt = fuellen ? h_DefEleVar(zelle) : zelle;
    // Cells stand side by side, so the tallest one sets the row's height.
    hoehe = std::max(hoehe, HTMLAnzZeilen(gefuellt));
    aus += gefuellt;
    ab = ende + 5;
  }
  const bool ersetzt = zahl("nAnzErsetzte") > 0;
  // A row without cells, with blank cells only, or with no replacement where one is required is
  // dropped before its height is counted.
  if (aus.empty() || hoehe <= 0 || (leerPruefen && !ersetzt)) return {};
  dazu("nTabZeiZae", hoehe);
  // The tag's height includes the gap, but nTabZeiZae gets the bare height, as HTMLZeile adds the
  // gaps between rows itself.
  const long long mitAbstand = static_cast<long long>(hoehe + zahl("nEleAbstand"));
  // The first three characters are the old "<tr", left out because the new start with the height
  // takes their place.
  return "<tr AnzZ=" + sechsStellen(mitAbstand) + " " + (aus.size() > 3 ? aus.substr(3) : std::string()) + kZe +
         "</tr>";
}

}  // namespace

double HTMLRestBR(std::string_view cWert) { return trim(ohneTags(cWert, nullptr, nullptr)).empty() ? 0 : 1; }

// Gives pixels, not lines. With nZeilenGr 20, "a<br>b" measures (1 + 1) * 20 = 40 and "a<br>" 20,
// because nothing follows the break. Without a break, a blank cell or a lone "&nbsp;" measures 0.
double HTMLAnzZeilen(std::string_view cElement) {
  const double zeilenGr = zahl("nZeilenGr");
  if (zeilenGr == 0) return 0;
  int umbrueche = 0;
  std::string nach;
  const std::string s = rtrim(ohneTags(cElement, &umbrueche, &nach));
  if (umbrueche > 0) return (umbrueche + HTMLRestBR(nach)) * zeilenGr;
  const std::string t = trim(s);
  return t.empty() || t == "&nbsp;" ? 0 : zeilenGr;
}

std::string HTMLElement(std::string_view cZeile) { return zeile(cZeile, true); }

std::string h_MemoSet(std::string_view cTab) {
  const Value memo = lang::getVariable("aMemoTab");
  std::string aus;
  if (!memo.isArray()) return aus;
  const auto& zeilen = memo.arr().items;
  // Starts at the second line, as HTMLZeile puts the first into the filled row itself. Three lines
  // give two copies.
  for (std::size_t i = 1; i < zeilen.size(); ++i) {
    const std::string z = zeilen[i].isText() ? zeilen[i].text() : std::string();
    std::string kopie(cTab);
    ersetzeAlle(kopie, kMemoPlatz, z.empty() ? kLeerzeile : std::string_view(z));
    aus += kopie;
  }
  return aus;
}

std::string HTMLZeile(const Value& aTab) {
  const auto& t = aTab.arr().items;
  const std::string text = t.size() > 2 && t[2].isText() ? t[2].text() : std::string();
  // zeile and HTMLAnzZeilen read these settings by name, so they are declared private here and end
  // with this table. aMemoTab and nTabZeiZae belong to the caller and must exist already.
  lang::PrivateScope scope;
  const double zHoehe = zahl("nZHoehe", 20);
  lang::declarePrivate("cFunct", Value(std::string()));
  lang::declarePrivate("cTabZeilen", Value(text));
  lang::declarePrivate("nZeilenGr", Value(zHoehe));
  lang::declarePrivate("nAbZeile", Value(0LL));
  lang::declarePrivate("nAbSpalte", Value(0LL));
  lang::declarePrivate("VarLeerOk", Value(false));

  const std::size_t zu = text.find('>');
  const std::string start = zu == std::string::npos ? text : text.substr(0, zu + 1);
  // Capitals serve only to find the options. The values of IF= and the others are read from the
  // unchanged tag.
  const std::string startGross = gross(start);
  auto hat = [&](const char* key) { return startGross.find(key) != std::string::npos; };
  if (hat("IF=")) {
    const std::string bedingung = HTML2DOS(h_DefVar(H_Sub1Str(start, "IF=")));
    lang::setVariable("cFunct", Value(bedingung));
    if (!bedingung.empty()) {
      const Value r = lang::eval(bedingung);
      // Only a logical false drops the table. An empty condition or a result of another type keeps
      // it.
      if (r.isLogical() && !r.logical()) return {};
    }
  }
  if (hat("ZEILENHOEHE=")) setzen("nZeilenGr", static_cast<double>(ganz(H_Sub1Str(start, "ZEILENHOEHE="))));
  if (hat("VARLEER=")) lang::setVariable("VarLeerOk", Value(true));
  long long abZeile = 0, abSpalte = 0;
  if (hat("FF=")) {
    const std::string ff = gross(H_Sub1Str(start, "FF="));
    const std::size_t lr = ff.find("LR");
    if (lr != std::string::npos) {
      abZeile = ganz(ff.substr(0, lr)) * static_cast<long long>(zHoehe);
      // The column starts one character behind "LR". With the default sizes 20 and 6, "5LR,10"
      // gives 5 * 20 = 100 pixels from the top and 10 * 6 = 60 from the left.
      abSpalte = (lr + 3 <= ff.size() ? ganz(ff.substr(lr + 3)) : 0) * static_cast<long long>(zahl("nZBreite", 6));
    } else {
      abZeile = ganz(ff) * static_cast<long long>(zHoehe);
    }
    setzen("nAbZeile", static_cast<double>(abZeile));
    setzen("nAbSpalte", static_cast<double>(abSpalte));
  }

  // What stands in front of the first row is the table's head. Text behind the last row is not
  // taken over; the closing tag is written anew below.
  const std::size_t ersteZeile = text.find("<tr");
  const std::string kopf = text.substr(0, ersteZeile);
  std::string rest = ersteZeile == std::string::npos ? std::string() : text.substr(ersteZeile);
  std::string zeilen;
  // Continuation rows of a multi-line value wait in front of the template's
  // rows still to come; they are measured, not filled again.
  std::string fortsetzung;
  while (true) {
    const bool ausFortsetzung = !fortsetzung.empty();
    std::string& quelle = ausFortsetzung ? fortsetzung : rest;
    const std::size_t tr = quelle.find("<tr");
    const std::size_t ende = tr == std::string::npos ? std::string::npos : quelle.find("</tr>", tr);
    if (tr == std::string::npos || ende == std::string::npos) {
      // The continuation rows are used up, so the loop returns to the template's rows instead of
      // ending.
      if (ausFortsetzung) {
        fortsetzung.clear();
        continue;
      }
      break;
    }
    const std::string roh = quelle.substr(tr, ende + 5 - tr);
    quelle.erase(0, ende + 5);
    const std::string gefuellt = zeile(roh, !ausFortsetzung);
    // Fetched after the filling, which may have put a multi-line value there.
    Value memo = lang::getVariable("aMemoTab");
    if (!ausFortsetzung && memo.isArray() && !memo.arr().items.empty() &&
        gefuellt.find(kMemoPlatz) != std::string::npos) {
      const Value& erste = memo.arr().items.front();
      std::string mitErster = gefuellt;
      ersetzeAlle(mitErster, kMemoPlatz, erste.isText() ? erste.text() : std::string());
      zeilen += mitErster;
      // Has to come before the list is cleared, because h_MemoSet reads the remaining lines from
      // it. The copies are made from the row that still has its placeholder.
      fortsetzung = h_MemoSet(gefuellt);
      memo.arr().items.clear();
    } else {
      zeilen += gefuellt;
    }
    // The gap is counted only while another row waits. Two rows of 20 with a gap of 1 give 20 + 1
    // + 20 = 41.
    if (fortsetzung.find("<tr") != std::string::npos || rest.find("<tr") != std::string::npos)
      dazu("nTabZeiZae", zahl("nEleAbstand"));
  }
  const bool tabHoehe = hat("TABHOEHE=");
  // A table without any kept row disappears, unless a fixed height asks for its space.
  if (zeilen.empty() && !tabHoehe) return {};
  // Replaces the height summed from the rows. The value is in lines: 5 with a line height of 20
  // gives 100 pixels.
  if (tabHoehe) setzen("nTabZeiZae", static_cast<double>(ganz(H_Sub1Str(start, "TABHOEHE="))) * zHoehe);
  std::string aus = kopf + zeilen + kZe + "</table>" + kZe;
  if (abZeile > 0) {
    std::string stil = "position:absolute; top:" + std::to_string(std::min(abZeile, 99999LL)) + "px;";
    if (abSpalte > 0) stil += " left:" + std::to_string(std::min(abSpalte, 99999LL)) + "px;";
    aus = "<div style=\"" + stil + "\">" + kZe + aus + "</div>" + kZe;
  }
  return aus;
}

// Returns 1 when a table with page code 1 or 2 ended the loading early, and 0 when the list was
// gone through.
long long H_TabLoad(std::string_view cTeil) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMemoTab", Value::newArray());
  lang::declarePrivate("nTabZeiZae", Value(0LL));
  long long gezaehlt = 0;
  const Value tabellen = lang::getVariable("aHTMLTab");
  if (!tabellen.isArray()) return 0;
  const auto& alle = tabellen.arr().items;
  for (std::size_t i = 0; i < alle.size(); ++i) {
    const Value& tab = alle[i];
    if (!tab.isArray() || tab.arr().items.empty() || !tab.arr().items[0].isText()) continue;
    const std::string& name = tab.arr().items[0].text();
    // Compares only the beginning and minds capitals, so "POS" also loads a table named "POS1".
    if (name.compare(0, cTeil.size(), cTeil) != 0) continue;
    // Lines left by the previous table must not end up in this one.
    lang::getVariable("aMemoTab").arr().items.clear();
    setzen("nTabZeiZae", 0);
    const std::string text = HTMLZeile(tab);
    if (text.empty()) continue;
    // Dropped tables are not counted. H_SumLoad takes values only for number 1, so a record's sums
    // go in once, with its first table that is really loaded.
    ++gezaehlt;
    Value& druck = liste("aHTMLDruck");
    druck.arr().items.emplace_back(text);
    const double hoehe = zahl("nTabZeiZae") + zahl("nTabAbstand");
    const auto& t = tab.arr().items;
    const long long pa = t.size() > 3 && t[3].isNumber() ? t[3].asInt() : 0;
    Value zeileZZ = Value::array({Value(std::string(cTeil)), Value(static_cast<long long>(druck.arr().items.size())),
                                  Value(hoehe), Value(zahl("nPos")), t.size() > 1 ? t[1] : Value(0LL),
                                  H_SumLoad(cTeil, gezaehlt), Value(static_cast<long long>(i + 1))});
    // Code 1 marks the row as one for the next page. With code 2 it keeps its name, but loading
    // ends after it too.
    if (pa == 1) zeileZZ.arr().items[0] = Value("X" + std::string(cTeil));
    liste("aHTMLZZ").arr().items.push_back(zeileZZ);
    dazu("nZeiZae", hoehe);
    if (pa == 1 || pa == 2) return 1;
  }
  return 0;
}

QX_FUNCTION(H_TabLoad) { return Value(H_TabLoad(lang::args::textOr(args[0]))); }
// HTMLZeile expects an array, so any other argument gives an empty text here.
QX_FUNCTION(HTMLZeile) { return Value(args[0].isArray() ? HTMLZeile(args[0]) : std::string()); }
QX_FUNCTION(HTMLElement) { return Value(HTMLElement(lang::args::textOr(args[0]))); }
QX_FUNCTION(HTMLAnzZeilen) { return Value(HTMLAnzZeilen(lang::args::textOr(args[0]))); }
QX_FUNCTION(HTMLRestBR) { return Value(HTMLRestBR(lang::args::textOr(args[0]))); }
QX_FUNCTION(h_MemoSet) { return Value(h_MemoSet(lang::args::textOr(args[0]))); }

}  // namespace qx
