// The text rules of a search list (see regeln.h).
#include "basics/masken/suchliste/regeln.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/lang/textutil.h"

namespace qx::suchliste {

using lang::Value;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

std::string upper(std::string_view s) { return textutil::upperAscii(s); }
using textutil::rtrim;

// The sign stays outside the padding, so -5 becomes "-005"; numbers with more than three digits
// are not cut.
std::string dreiStellen(long long n) {
  std::string t = std::to_string(n < 0 ? -n : n);
  if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
  return n < 0 ? "-" + t : t;
}

void ersetzeAlle(std::string& s, std::string_view was, std::string_view durch) { s = textutil::replaceAll(s, was, durch); }

bool beginntMit(std::string_view s, std::string_view anfang) { return s.substr(0, anfang.size()) == anfang; }

}  // namespace

// ---- the parameter string ------------------------------------------------------------

std::string ParameterVervollstaendigen(std::string_view cParameter, std::string_view cKopfText) {
  // The trailing blank matters: EndeDurchTaste looks for the key number followed by a blank, so a
  // "Q=13" at the very end of the header text is matched only because of it.
  std::string p = std::string(cParameter) + rtrim(cKopfText) + " ";
  if (!enthaelt(p, "Q=") && !enthaelt(p, "E=")) p += " Q=27 ";
  if (!enthaelt(p, "/KEY=")) p += " /KEY=28 ";
  return p;
}

int ErsteZiffern(std::string_view cParameter, std::string_view cSchalter, int nStellen) {
  const std::size_t at = cParameter.find(cSchalter);
  if (at == std::string_view::npos) return 0;
  int n = 0;
  // Reading stops at the end of the text or at the first character that is no digit: with two
  // places "/MF12" gives 12 and "/MF1 " gives 1, while "/K=WHITE" asked for "/K" gives 0.
  for (std::size_t i = at + cSchalter.size(); i < at + cSchalter.size() + static_cast<std::size_t>(nStellen); ++i) {
    if (i >= cParameter.size() || !std::isdigit(static_cast<unsigned char>(cParameter[i]))) break;
    n = n * 10 + (cParameter[i] - '0');
  }
  return n;
}

std::optional<long long> ZweiStellen(std::string_view cParameter, std::string_view cSchalter) {
  const std::size_t at = cParameter.find(cSchalter);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string zwei(cParameter.substr(std::min(cParameter.size(), at + cSchalter.size()), 2));
  // strtoll skips leading blanks, so the " 5" written by ZweiStellig reads back as 5. A switch
  // that is present without a number gives 0, not nullopt.
  return std::strtoll(zwei.c_str(), nullptr, 10);
}

std::string Titel(std::string_view cParameter, std::string_view cStandard) {
  const std::size_t at = cParameter.find("/T<");
  if (at == std::string_view::npos) return std::string(cStandard);
  std::string_view rest = cParameter.substr(at + 3);
  // "/T>" is tried first so that a title may itself hold ">": "/T<A>B/T>" gives "A>B", while
  // "/T<A>" falls back to the plain ">" and gives "A".
  std::size_t e = rest.find("/T>");
  if (e == std::string_view::npos) e = rest.find('>');
  return e == std::string_view::npos ? std::string() : std::string(rest.substr(0, e));
}

std::optional<std::string> DoppelklickTastenSetzen(std::string_view cText, long long nL, long long nR,
                                                   std::size_t nBreite) {
  // Only numbers from -9 to 99 fit the two-character field that ZweiStellen reads back; 100 would
  // be written in full and read as 10.
  if (nL < -9 || nL > 99 || nR < -9 || nR > 99) return std::nullopt;
  std::string t(cText);
  for (std::string_view schalter : {"/DCLICKL=", "/DCLICKR="}) {
    for (std::size_t at = t.find(schalter); at != std::string::npos; at = t.find(schalter, at)) {
      std::size_t von = at, bis = std::min(t.size(), at + schalter.size() + 2);
      // The blank in front goes too, so "A /DCLICKL=13 B" becomes "A B" without a double blank.
      if (von > 0 && t[von - 1] == ' ') --von;
      t.erase(von, bis - von);
      // The text behind the erased part has moved to von, so the search must resume there to find
      // a switch that follows directly.
      at = von;
    }
  }
  t = textutil::trim(t) + " /DCLICKL=" + ZweiStellig(nL) + " /DCLICKR=" + ZweiStellig(nR);
  // Checked after appending, because the two new switches alone take 24 characters.
  if (t.size() > nBreite) return std::nullopt;
  return t;
}

// ---- keys and buttons ---------------------------------------------------------------------

std::string ZahlKurz(long long n, int nBreite) {
  std::string t = std::to_string(n);
  // The minus sign counts as a character: -100 does not fit three and gives "***".
  return static_cast<int>(t.size()) > nBreite ? std::string(static_cast<std::size_t>(nBreite), '*') : t;
}

std::string TastenMuster(long long nTaste) {
  std::string m = std::string(",") + kTastenZeichen + std::to_string(nTaste) + ",";
  if (nTaste <= 999) {
    // Only the low byte of the number is used. Key 97 yields "A", so its pattern holds both the
    // marked number 97 and "A", each between commas.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(nTaste & 0xFF)));
    m += c;
    m += ',';
  }
  return m;
}

int KnopfZurTaste(const std::vector<std::string>& aTastenTexte, long long nTaste) {
  const std::string muster = TastenMuster(nTaste);
  // The enclosing commas force a match of a whole entry, so a marked 9 does not match key 97. When
  // several buttons share a key, the lowest number wins.
  for (std::size_t i = 0; i < aTastenTexte.size(); ++i)
    if (enthaelt(muster, "," + aTastenTexte[i] + ",")) return static_cast<int>(i) + 1;
  return 0;
}

long long RueckgabeTaste(std::string_view cRueckgabe) {
  if (cRueckgabe.empty()) return 0;
  if (cRueckgabe[0] == kTastenZeichen) {
    const std::string zwei(cRueckgabe.substr(1, 2));
    return std::strtoll(zwei.c_str(), nullptr, 10);
  }
  // The cast keeps codes above 127 positive where char is signed.
  return static_cast<unsigned char>(cRueckgabe[0]);
}

bool IstFunktionsaufruf(std::string_view cRueckgabe) {
  // "Edit(1)" counts as a call, "chr(13)" does not.
  return enthaelt(cRueckgabe, "(") && !beginntMit(upper(cRueckgabe), "CHR(");
}

Ende EndeDurchTaste(std::string_view cParameter, long long nTaste) {
  // The blank ends the number, so key 2 does not match "Q=27 ". Quit is tested first and wins when
  // both switches name the key.
  const std::string t = ZahlKurz(nTaste, 3) + " ";
  if (enthaelt(cParameter, "Q=" + t)) return Ende::Quit;
  if (enthaelt(cParameter, "E=" + t)) return Ende::Eintritt;
  return Ende::Nein;
}

std::string MitSpalte(std::string_view cAufruf, long long nSpalte) {
  std::string t(cAufruf);
  const std::size_t zu = t.rfind(')');
  // Everything from the last ")" on is dropped and the parenthesis is written anew at the end.
  // "Edit(1)" gets a comma before the column number, "Edit()" does not.
  if (zu != std::string::npos) t.erase(zu);
  const bool ohneArgumente = !t.empty() && t.back() == '(';
  return t + (ohneArgumente ? "" : ",") + textutil::rightAligned(nSpalte, 10) + ")";
}

// ---- marks ------------------------------------------------------------------------------------

std::string MarkenSchluessel(long long nWoche, long long nSatz, long long nSpalte) {
  // Week 1, record 1234, column 2 gives "0011234002".
  return dreiStellen(nWoche) + (nSatz < 1000 ? dreiStellen(nSatz) : std::to_string(nSatz)) + dreiStellen(nSpalte);
}

void MarkenUmschalten(Value& aMarkierung, long long nWoche, const std::vector<std::uint32_t>& aSaetze, long long nVon,
                      long long nBis, std::string_view cDatum) {
  // Must come before the reference to the items is taken; a value that is no array is replaced by
  // an empty one.
  if (!aMarkierung.isArray()) aMarkierung = Value::newArray();
  auto& marken = aMarkierung.arr().items;
  for (std::uint32_t satz : aSaetze) {
    for (long long spalte = nVon; spalte <= nBis; ++spalte) {
      const std::string key = MarkenSchluessel(nWoche, satz, spalte);
      // Looked up anew for each cell, since erase and push_back invalidate iterators. Entries of
      // another shape are passed over and stay in place.
      auto it = std::find_if(marken.begin(), marken.end(), [&](const Value& m) {
        return m.isArray() && !m.arr().items.empty() && m.arr().items[0].isText() && m.arr().items[0].text() == key;
      });
      // A record listed twice in aSaetze is toggled twice, which leaves its marks as they were.
      if (it != marken.end()) marken.erase(it);
      else marken.push_back(Value::array({Value(key), Value("X"), Value(std::string(cDatum))}));
    }
  }
}

std::optional<std::string> MarkenFarbe(const Value& aMarkierung, std::string_view cSchluessel) {
  if (!aMarkierung.isArray()) return std::nullopt;
  for (const Value& m : aMarkierung.arr().items) {
    if (!m.isArray() || m.arr().items.size() < 2 || !m.arr().items[0].isText()) continue;
    if (m.arr().items[0].text() == cSchluessel)
      return m.arr().items[1].isText() ? m.arr().items[1].text() : std::string();
  }
  return std::nullopt;
}

// ---- records of the mask ------------------------------------------------------------------------

std::string ZweiStellig(long long n) { return textutil::rightAligned(n, 2); }

// ges is the column just behind the previous value, so records are expected in ascending y. Widths
// 5 at column 0 and 3 at column 7 give two blanks between the values and a total of 7 + 3 + 2 =
// 12. A non-empty expression begins with "+"; no records give an empty one and width 2.
std::pair<std::string, long long> ZusammengesetzteSpalte(const std::vector<SpaltenSatz>& saetze) {
  std::string ausdruck;
  long long ges = 0;
  for (const SpaltenSatz& s : saetze) {
    if (s.y - ges > 0) ausdruck += "+\"" + std::string(static_cast<std::size_t>(s.y - ges), ' ') + "\"";
    const std::string breite = ZweiStellig(s.flg);
    ausdruck += "+substr(" + rtrim(s.text) + "+space(" + breite + "),1," + breite + ")";
    ges = s.y + s.flg;
  }
  return {ausdruck, ges + 2};
}

void KopfLeisteEinfuegen(std::string& cKopfLeiste, long long y, std::string_view cText) {
  // A negative column inserts at the front; one beyond the end appends without filling the gap.
  const std::size_t at = std::min(cKopfLeiste.size(), static_cast<std::size_t>(std::max(0LL, y)));
  cKopfLeiste.insert(at, cText);
}

// ---- heading sort ----------------------------------------------------------------------------------

std::string OhneSortMarke(std::string_view h) {
  std::string t(h);
  ersetzeAlle(t, "CHR(174)+", "");
  ersetzeAlle(t, "CHR(175)+", "");
  return t;
}

// Repeated calls cycle through three states: unmarked, CHR(175) with the plain sort, CHR(174) with
// DESCEND, then unmarked again with an empty sort.
SortSchritt SortKopfWechsel(std::string_view h, std::string_view e) {
  SortSchritt s;
  if (beginntMit(h, "CHR(174)")) {
    s.kopf = std::string(h);
    ersetzeAlle(s.kopf, "CHR(174)+", "");
    s.absteigendAus = true;
  } else if (beginntMit(h, "CHR(175)")) {
    s.sort = "DESCEND(" + std::string(e) + ")";
    // The marker is 8 characters long, so the rest still begins with its "+": "CHR(175)+NAME"
    // becomes "CHR(174)+NAME".
    s.kopf = "CHR(174)" + std::string(h.substr(8));
  } else {
    s.sort = std::string(e);
    s.kopf = "CHR(175)+" + std::string(h);
  }
  return s;
}

std::string SortVervollstaendigen(std::string cSort, long long nColPos, std::string_view cErsteSpalte) {
  // The empty sort that SortKopfWechsel returns when switching off stays empty and is not wrapped.
  if (cSort.empty()) return cSort;
  if (enthaelt(upper(cSort), "DATLANG(")) {
    // The whole expression is upper-cased so that the replacement finds every spelling:
    // "DatLang(d)" becomes "(D)".
    cSort = upper(cSort);
    ersetzeAlle(cSort, "DATLANG(", "(");
  }
  // Sort "NAME" at position 2 with first column "F(1)" ends as
  // "QXSORT_OHNE_LEER(QXNOTHING(F(1))+NAME)".
  if (nColPos != 1 && enthaelt(cErsteSpalte, "(")) cSort = "QXNOTHING(" + std::string(cErsteSpalte) + ")+" + cSort;
  return "QXSORT_OHNE_LEER(" + cSort + ")";
}

// ---- colours ---------------------------------------------------------------------------------------

namespace {
// A negative foreground is stored as nil, so the pair sets only the background.
Value paar(int vorder, int hinter) { return Value::array({vorder < 0 ? Value() : Value(vorder), Value(hinter)}); }

Value gemeinsameFarbe(char c) {
  switch (c) {
    case '0': return paar(0, 15);
    case '1': return paar(0, 2);
    case '2': return paar(0, 5);
    case '3': return paar(0, 4);
    case '4': return paar(0, 3);
    case '5': return paar(3, 6);
    case '6': return paar(3, 7);
    case 'X': return paar(3, 0);
    default: return Value();
  }
}
}  // namespace

Value MVSucheFarbe(std::string_view cText) {
  if (cText.empty()) return Value();
  if (cText.back() == 'B') return paar(-1, 3);
  return gemeinsameFarbe(cText.back());
}

Value Farbe(std::string_view cCode) {
  if (cCode.empty()) return Value();
  // "9" and "B" are handled here because the shared table has neither; MVSucheFarbe gives "B"
  // another background.
  if (cCode.back() == '9') return paar(1, 0);
  if (cCode.back() == 'B') return paar(-1, 0);
  return gemeinsameFarbe(cCode.back());
}

ListenAussehen Aussehen(std::string_view cParameter, bool bilder, int zeilenHoehe) {
  constexpr long long kFensterText = -17, kFenster = -20, kMarkiert = -32, kMarkiertText = -33, kDialog = -34;
  ListenAussehen a;
  a.browse.headerFG = Value(kFensterText);
  a.browse.headerBG = Value(kDialog);
  if (bilder) {
    a.datenFG = Value(kFensterText);
    a.datenBG = Value(kFenster);
    a.browse.cursorFG = Value(kMarkiertText);
    a.browse.cursorBG = Value(kMarkiert);
  } else {
    a.datenBG = Value(15);
    // A negative height setting counts as 0.
    a.browse.rowHeight = a.browse.headerHeight = std::max(0, zeilenHoehe);
  }
  if (enthaelt(cParameter, "/P=WHITE")) a.datenBG = Value(0);
  if (enthaelt(cParameter, "/K=WHITE")) a.browse.headerBG = Value(0);
  // Tested after "/K=WHITE", so dark wins when both are given.
  if (enthaelt(cParameter, "/K=DARK")) a.browse.headerBG = Value(8);
  if (enthaelt(cParameter, "/L=OFF")) a.browse.gridLines = false;
  return a;
}

Value HakenBild(const Value& v, long long nBild) {
  if (!v.isText()) return v;
  // Case does not matter: "ok" gives nBild, "N" gives 0.
  return Value(enthaelt("J,JA,OK", upper(v.text())) ? nBild : 0LL);
}

std::string SortOhneLeer(std::string_view cWert) {
  // Byte 255 is the highest, so in an ascending bytewise comparison blank values come last. Blanks
  // after the lone comma are ignored.
  if (cWert.find_first_not_of(' ') == std::string_view::npos || rtrim(cWert) == ",") return std::string(1, '\xFF');
  return std::string(cWert);
}

}  // namespace qx::suchliste
