/*
 * Turns keys, command texts and layout numbers into plain results, with no state kept between
 * calls. A key number first becomes a one-character text in WahlZeichen. That text then goes to
 * BefehlSuchen, which finds an entry in the window's table, and a command text goes to BefehlFuer,
 * which maps it to a built-in command. The remaining functions work out pages, button positions,
 * tab widths, index choices and lock levels.
 */
#include "basics/masken/pflege/regeln.h"

#include "platform/gui/controls.h"

namespace qx::pflege {

std::string WahlZeichen(long long nLkey) {
  // Key 0 passes this test and gives a text of one NUL character, not an empty one; BefehlFuer
  // needs that difference to recognise the refresh request.
  if (nLkey < 0 || nLkey > 255) return {};
  // Typed letters arrive in the Windows code page, command letters are
  // stored in the DOS code page (Ä is 196 typed, 142 stored).
  if (nLkey >= 128) return std::string(1, gui::modelByteOfKey(static_cast<int>(nLkey)));
  return std::string(1, static_cast<char>(nLkey));
}

bool MitBefehlssuche(long long nLkey, long long nTaste) {
  if (nLkey <= 0) return false;
  switch (nLkey) {
    case 28: case 24: case 5: case 4: case 19:
      return false;
    default:
      break;
  }
  return nTaste != taste::kPgUp && nTaste != taste::kPgDn;
}

int BefehlSuchen(const Value& tabWerte, int nSeite, std::string_view cWahl, long long nTaste) {
  if (!tabWerte.isArray()) return -1;
  const auto& items = tabWerte.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& e = items[i];
    // Short entries are skipped but still counted, so the result indexes tabWerte itself.
    if (!e.isArray() || e.arr().items.size() < 8) continue;
    const auto& f = e.arr().items;
    const long long seite = f[7].isNumber() ? f[7].asInt() : -1;
    if (seite != nSeite && seite != 10) continue;
    const Value& trigger = f[1];
    if (trigger.isText() ? (!cWahl.empty() && trigger.text().find(cWahl) != std::string::npos)
                         : (trigger.isNumber() && trigger.asDouble() == static_cast<double>(nTaste)))
      return static_cast<int>(i);
  }
  return -1;
}

Befehl BefehlFuer(std::string_view cWahl, std::string_view cMVPara, long long nLkey) {
  // The switch is looked for as a substring anywhere in cMVPara.
  const auto an = [&](std::string_view schalter) { return cMVPara.find(schalter) == std::string_view::npos; };
  const auto mit = [&](std::string_view schalter) { return !an(schalter); };
  const auto genau = [&](std::string_view b) { return cWahl == b; };
  // The evaluator's non-exact equality: compared over the letter's length.
  const auto anfang = [&](std::string_view b) { return cWahl.substr(0, b.size()) == b; };
  if (genau("V") && an("V=no")) return Befehl::Weiter;
  if (genau("Z") && an("Z=no")) return Befehl::Zurueck;
  if (genau(">") && an(">=no")) return Befehl::Letzter;
  if (genau("<") && an("<=no")) return Befehl::Erster;
  if (genau("I")) return Befehl::Index;
  // The narrower rows for S and X must stay ahead of the general ones: with "X=MSK", "X2" would
  // otherwise end in SuchListe.
  if (anfang("S") && an("S=no") && (mit("/MSK2") || mit("X=MSK"))) return Befehl::ProjektSuche;
  if (genau("S") && an("S=no")) return Befehl::SuchMaske;
  if (anfang("X") && an("X=no") && mit("X=MSK")) return Befehl::SuchFormular;
  if (anfang("X") && an("X=no")) return Befehl::SuchListe;
  if (anfang("N") && an("N=no")) return Befehl::Neu;
  if (genau("\x8E") && an("\x8E=no")) return Befehl::Aendern;
  if (anfang("L") && an("L=no")) return Befehl::Loeschen;
  if (genau("E")) return Befehl::Ende;
  // The explicit length 1 is needed, because a view built from "\0" alone would be empty.
  if (nLkey == 0 && cWahl == std::string_view("\0", 1)) return Befehl::Auffrischen;
  return Befehl::Anwendung;
}

SeitenWahl SeiteWaehlen(int nSeite, int nGoSeite, int nAkt, int nMax) {
  if (nGoSeite > 0) return {nGoSeite, nGoSeite};
  if (nSeite == 1 && nMax > 1) {
    const int n = nAkt >= nMax ? 1 : nAkt + 1;
    return {n, n};
  }
  if (nSeite == -1) {
    const int n = nAkt > 1 ? nAkt - 1 : 1;
    return {n, n};
  }
  // Reached with nMax of 1 or less, since the stepping branch above takes larger values.
  if (nSeite == 1 && nAkt == 0) return {1, 1};
  if (nSeite == 0) return {0, 0};
  return {nSeite, nAkt};
}

Knopf KnopfLage(double zeile, double spalte, double breite, double hoehe, double w, double h) {
  return {1 + spalte * w, (24.5 - zeile * 1.1) * h, breite * w, hoehe * h};
}

double KnopfZeile(double zeile, double vorherige) { return zeile == 0 ? vorherige + 1 : zeile; }

double TabAnteil(int nAnzahlTabRegister) { return nAnzahlTabRegister > 6 ? 100.0 / nAnzahlTabRegister : 15.0; }

int IndexWahl(int nIndexOrder, int nPara, int nAnzahl) {
  // With 3 indexes and order 3, stepping gives 4, which wraps to 1. An empty list also gives 1.
  const int n = nPara == 0 ? nIndexOrder + 1 : nPara;
  return n <= 0 || n > nAnzahl ? 1 : n;
}

int SperrStufe(const Value& antwort) {
  if (!antwort.isText() || antwort.text().empty()) return 0;
  // Just the first character counts, so "2x" gives 2.
  const char c = antwort.text()[0];
  return c == '1' || c == '2' || c == '3' ? c - '0' : 0;
}

}  // namespace qx::pflege
