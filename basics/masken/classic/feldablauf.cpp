/*
 * Decides what an entry field does before and after input, without touching a window: callers pass
 * codes, key and control count and get a plain action record back. The two completion functions
 * work on text alone; they normalise the edit text, let the date helpers bring it into stored
 * order with the year in front, and then fill in a short year through the shared jahrErgaenzt.
 */
#include "basics/masken/classic/feldablauf.h"

#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/datum.h"

namespace qx::classic {

namespace {

std::string ohneBlanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

bool leer(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A start beyond the end gives an empty text instead of the exception substr would throw, so short
// edit texts need no length checks in the callers.
std::string teil(std::string_view s, size_t von, size_t laenge = std::string_view::npos) {
  return von < s.size() ? std::string(s.substr(von, laenge)) : std::string();
}

std::string vierStellen(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%04ld", n);
  return b;
}

// The year of the working date "DD.MM.YYYY".
std::string arbeitsjahr(std::string_view cpDatum) { return teil(cpDatum, 6, 4); }

// A short or missing year: the working year for none, else 2000 + value.
std::string jahrErgaenzt(const std::string& kurz, const std::string& jahr, std::string_view cpDatum,
                         bool ersetzen) {
  const long wert = std::atol(jahr.c_str());
  // teil(kurz, 4) keeps what follows the four year characters, MMDD for a date and WW for a week,
  // so both kinds share this function.
  if (ersetzen) return arbeitsjahr(cpDatum) + teil(kurz, 4);
  return vierStellen(2000 + wert) + teil(kurz, 4);
}

bool datumGibtEs(const std::string& k) {
  if (k.size() != 8) return false;
  for (char c : k)
    if (c < '0' || c > '9') return false;
  const int y = std::atoi(k.substr(0, 4).c_str()), m = std::atoi(k.substr(4, 2).c_str()),
            d = std::atoi(k.substr(6, 2).c_str());
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool schalt = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gains its extra day by the Gregorian rule: 29 days in 2024 and 2000, 28 in 1900.
  return d <= tage[m - 1] + (m == 2 && schalt ? 1 : 0);
}

}  // namespace

VorFeldAktion VorFeldCode(long long nFunct, int nNr, long long nLKey, int anzahl) {
  using F = VorFeldAktion::Fokus;
  VorFeldAktion a;
  if (nFunct == 1) {
    a.fokus = F::Element;
    // Going backwards from control 1 has no predecessor and falls through to the forward branch,
    // so the focus lands on control 2 if there is one.
    if (nLKey == 5 && nNr > 1) a.element = nNr - 1;
    else a.element = nNr + 1 <= anzahl ? nNr + 1 : 1;
  } else if (nFunct == 0) {
    a.fokus = F::Feld;
  } else if (nFunct == 3) {
    a.neuLesen = true;
  } else if (nFunct >= 101 && nFunct <= 199) {
    a.fokus = F::Feld;
    a.neuLesen = true;
    a.markeVon = 1;
    a.markeBis = static_cast<int>(nFunct - 99);
  } else if (nFunct >= 201 && nFunct <= 299) {
    a.fokus = F::Feld;
    a.neuLesen = true;
    a.markeVon = a.markeBis = static_cast<int>(nFunct - 199);
  } else if (nFunct < -1 && nLKey != 5 && -nFunct <= anzahl) {
    a.fokus = F::Element;
    a.element = static_cast<int>(-nFunct);
  }
  return a;
}

NachFeldAktion NachFeldCode(long long nFunct, int anzahl, bool editierbar) {
  using A = NachFeldAktion::Art;
  NachFeldAktion a;
  // This must come before falsch is set: a field without input then neither shows the message nor
  // holds the focus, and code 1 ends as a plain Weiter without refresh.
  if ((nFunct == 1 || nFunct == 2) && !editierbar) nFunct = 0;
  a.falsch = nFunct == 1;
  if (nFunct == 9) {
    a.art = A::Ende;
  } else if (nFunct >= 11 && nFunct <= 10 + anzahl) {
    a.art = A::Sprung;
    a.aktualisieren = true;
    a.element = static_cast<int>(nFunct - 10);
  } else if (nFunct == 4) {
    a.art = A::Bleiben;
    a.aktualisieren = true;
  } else if (nFunct == 1 || nFunct == 2 || (nFunct >= 5 && nFunct <= 8) || nFunct >= 10) {
    a.art = A::Bleiben;
  } else if (nFunct == 3 || nFunct < 0) {
    a.art = A::Weiter;
    a.aktualisieren = true;
  } else {
    a.art = A::Weiter;
  }
  return a;
}

Vervollstaendigt DatumVervollstaendigen(std::string_view edit, std::string_view cpDatum) {
  std::string d(edit);
  for (size_t p; (p = d.find("..")) != std::string::npos;) d.replace(p, 2, ".");
  // The day is padded before the month because the next test expects the month at position 3.
  // "1..02.2024" is "1.02.2024" by now and becomes "01.02.2024"; "5.3.2024" needs both steps.
  if (d.size() > 1 && d[1] == '.') d = "0" + d;
  if (d.size() > 4 && d[4] == '.') d = d.substr(0, 2) + ".0" + d[3] + "." + teil(d, 5);
  std::string kurz = datkurz(d);
  const std::string jahr = ohneBlanks(teil(edit, 6, 4));
  const bool wert0 = std::atol(jahr.c_str()) == 0;
  // "0000" has four digits and would pass as complete, so it is named separately and takes the
  // working year like a missing one.
  if ((!leer(kurz) && jahr.size() < 4 && wert0) || jahr == "0000") kurz = jahrErgaenzt(kurz, jahr, cpDatum, true);
  else if (!leer(kurz) && jahr.size() < 4) kurz = jahrErgaenzt(kurz, jahr, cpDatum, false);
  // An impossible date is still returned in kurz, only marked: "31.02.2024" gives "20240231" with
  // gueltig false.
  Vervollstaendigt v{kurz, leer(kurz) || datumGibtEs(kurz)};
  return v;
}

Vervollstaendigt WocheVervollstaendigen(std::string_view edit, std::string_view cpDatum) {
  std::string kurz = KWKurz(edit);
  const std::string jahr = ohneBlanks(teil(kurz, 0, 4));
  const long wert = std::atol(jahr.c_str());
  // A year value below 100 counts as short: 24 becomes 2024, while 2019 is left as it is.
  if (!leer(kurz) && wert == 0) kurz = jahrErgaenzt(kurz, jahr, cpDatum, true);
  else if (!leer(kurz) && wert < 100) kurz = jahrErgaenzt(kurz, jahr, cpDatum, false);
  return {kurz, true};
}

}  // namespace qx::classic
