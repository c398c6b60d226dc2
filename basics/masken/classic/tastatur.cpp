/*
 * Turns one key press into changes to a field's text, its marking and a record of what the caller
 * must do next. `TastenKontextBauen` first reduces the mask picture to flags and one character per
 * position, and every rule relies on that context. For each key a short-lived `Handler` copies the
 * buffer into `inhalt_`, picks the first matching rule in `regel` and writes the new text back to
 * the `EditFeld`. What must outlast the key, such as the undo history, insert mode and collected
 * Alt digits, lives in `EditFeld` and `TastenBereich`. A rule moves the caret either by setting
 * the marks itself or by leaving a step in `nPosCursor_`, which `run` applies last.
 */
#include "basics/masken/classic/tastatur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basics/function/dialogs/funktionstasten.h"
#include "platform/gui/event.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "platform/gui/controls.h"

namespace qx::classic {

namespace key = gui::key;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

using textutil::rtrim;
using textutil::trim;

// A picture character that takes free input: everything else is a fixed or
// protected position.
bool freiesZeichen(char c) { return c == 'X' || c == '9' || c == '!' || c == '0' || c == ' '; }

// The picture character at position p; beyond the picture's end reads as free.
char bildZeichen(const std::string& pict, int p) {
  return p >= 1 && p <= static_cast<int>(pict.size()) ? pict[static_cast<size_t>(p - 1)] : ' ';
}

// Only lengthens, never cuts. Callers use it so that the index they erase, insert or overwrite at
// exists even when the buffer is shorter than the caret position.
void auffuellen(std::string& s, int laenge) {
  if (static_cast<int>(s.size()) < laenge) s.append(static_cast<size_t>(laenge - static_cast<int>(s.size())), ' ');
}

std::string ersteN(const std::string& s, int n) { return s.substr(0, static_cast<size_t>(std::max(n, 0))); }

// value <- blanks [sign] digits [. digits]: the number at the start of a text.
double textWert(std::string_view s) {
  // Text without digits gives 0. Only a point counts as the decimal mark, so "12,5" reads as 12
  // unless the caller has replaced the comma first.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string zahl;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) zahl += s[i++];
  bool punkt = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') zahl += c;
    else if (c == '.' && !punkt) { punkt = true; zahl += c; }
    else break;
  }
  return std::strtod(zahl.c_str(), nullptr);
}

// Saves the buffer as it stands, so it must be called before `setzePuffer`. Only cut and paste
// call it; the eleventh entry pushes out the oldest.
void undoMerken(EditFeld& f) {
  f.ctrlZ.push_back(f.puffer);
  if (f.ctrlZ.size() > 10) f.ctrlZ.erase(f.ctrlZ.begin());
}

// The marked range l..r-1 leaves the text, which keeps its length.
void bereichLoeschen(std::string& text, int l, int r) {
  // Needs 1 <= l <= r. Padding to r-1 first makes the erase take exactly r-l characters, which the
  // appended blanks replace: "abcdef" with l=2, r=4 becomes "adef" plus two blanks.
  auffuellen(text, r - 1);
  text.erase(static_cast<size_t>(l - 1), static_cast<size_t>(r - l));
  text.append(static_cast<size_t>(r - l), ' ');
}

void setzeMarke(EditFeld& f, int a1, int a2) { f.a1 = a1; f.a2 = a2; }

// Position of the first blank of `s` at or after p, 0 when there is none.
int ersterBlankAb(const std::string& s, int p) {
  for (int i = std::max(p, 1); i <= static_cast<int>(s.size()); ++i)
    if (s[static_cast<size_t>(i - 1)] == ' ') return i;
  return 0;
}

// Position of the last blank of `s` at or before p, 0 when there is none.
int letzterBlankBis(const std::string& s, int p) {
  for (int i = std::min(p, static_cast<int>(s.size())); i >= 1; --i)
    if (s[static_cast<size_t>(i - 1)] == ' ') return i;
  return 0;
}

// Every code from F1 upward passes, so keys in that range with a meaning of their own, such as F7,
// have to be tested earlier in `regel`.
bool istFunktionstaste(int nKey) {
  return nKey >= key::kF1 || nKey == key::kEsc || nKey == key::kEscVirtual || nKey == taste::kCtrlW ||
         nKey == key::kPgUp || nKey == key::kPgDn;
}

// Old code of a key for n_lkey, with the codes only this handler sets.
long long alterCode(int nKey) {
  if (nKey == key::kShiftTab) return 5;
  if (nKey == key::kPgUp) return 18;
  if (nKey == key::kPgDn) return 3;
  if (nKey == taste::kCtrlW) return -9;
  return AlteFunktionsTasten(static_cast<long long>(nKey));
}

// A key named in the picture behind "_F" leaves the field like Enter.
bool verlassenTaste(int nKey, const std::string& pict) {
  // For example, PgDn has the old code 3, so a picture containing "_F3" makes PgDn leave the field
  // instead of selecting a button.
  if (nKey == key::kEnter || nKey == key::kTab || nKey == key::kDown || nKey == taste::kF7) return true;
  return enthaelt(pict, "_F") && enthaelt(pict, "_F" + std::to_string(alterCode(nKey)));
}

class Handler {
 public:
  // Context, field and area are held by reference and must outlive the handler; only the text is
  // copied.
  Handler(const TastenKontext& k, EditFeld& f, TastenBereich& b, ZwischenablageLesen zw, void* ctx)
      : k_(k), f_(f), b_(b), zw_(zw), ctx_(ctx), inhalt_(f.puffer) {}

  // The order matters: the fixed characters must be in `inhalt_` before a rule reads it, and a
  // completed Alt code must replace the key before the rules see it.
  TastenErgebnis run(int nKey) {
    leeresFestBild();
    nKey = altZiffer(nKey);
    regel(nKey);
    // A step starts from a1 and sets both marks, so it also removes a marking. 0 means the rule
    // has placed the marks itself or wants them unchanged.
    if (nPosCursor_ != 0) setzeMarke(f_, f_.a1 + nPosCursor_, f_.a1 + nPosCursor_);
    return e_;
  }

 private:
  void setzePuffer(std::string s) { f_.puffer = std::move(s); }

  // An empty field with fixed positions starts as blanks with its fixed
  // characters in place.
  void leeresFestBild() {
    // Changes only the working copy; the field shows it once a rule writes the buffer. The picture
    // "99.99.9999" gives blanks with points at positions 3 and 6, while a '?' position stays
    // blank.
    if (!k_.lFestWert || !trim(inhalt_).empty()) return;
    inhalt_.assign(static_cast<size_t>(k_.nFlg), ' ');
    for (int p = 1; p <= k_.nFlg; ++p)
      if (!freiesZeichen(bildZeichen(k_.cPict, p)) && bildZeichen(k_.cPict, p) != '?')
        inhalt_[static_cast<size_t>(p - 1)] = bildZeichen(k_.cPict, p);
  }

  // Alt with keypad digits: the third digit types the character of that code.
  int altZiffer(int nKey) {
    // The digits are collected in the mask area because each one arrives in a separate call. The
    // first two return the unchanged key, whose code is far above 255 and so is never typed; 0, 6,
    // 5 then returns 65, handled like a pressed "A".
    if (nKey < taste::kAltKeypad0 || nKey > taste::kAltKeypad0 + 9) return nKey;
    b_.cAltTasten += static_cast<char>('0' + (nKey - taste::kAltKeypad0));
    if (b_.cAltTasten.size() <= 2) return nKey;
    const int code = std::atoi(b_.cAltTasten.substr(0, 3).c_str());
    b_.cAltTasten.clear();
    return code;
  }

  // a2 may lie before a1 after marking to the left, so users of the range take the minimum and
  // maximum.
  bool bereichMarkiert() const { return f_.a1 != f_.a2; }
  bool jaNein() const { return enthaelt(k_.cPict, "J()"); }
  bool passwort() const { return enthaelt(k_.cPict, "P()"); }

  // The first matching rule wins, so the order of the tests is part of the behaviour: rules for a
  // marking come before those for a plain caret, and leaving keys before function keys.
  void regel(int nKey) {
    const bool zeichen = nKey >= 32 && nKey <= 255;
    const int a1 = f_.a1, a2 = f_.a2;
    if (nKey == key::kRight) return cursorSchritt(1);
    if (nKey == key::kLeft) return cursorSchritt(-1);
    if (nKey == key::kHome) return setzeMarke(f_, 1, 1);
    if (nKey == key::kEnd) {
      // Trailing blanks are padding, so End goes behind the last visible character; an empty field
      // gives position 1.
      const int l = static_cast<int>(rtrim(inhalt_).size());
      return setzeMarke(f_, l + 1, l + 1);
    }
    if (nKey == key::kIns) return einfuegenUmschalten();
    // Must stand before the plain delete, backspace and typing rules, which work on a1 alone and
    // would ignore the marking.
    if ((nKey == key::kDel || nKey == key::kBackspace || zeichen) && bereichMarkiert()) return markiertLoeschen(nKey);
    // The Shift keys in this group keep a1 as the anchor and move a2.
    if (nKey == key::kShift + key::kHome) return setzeMarke(f_, a1, 1);
    if (nKey == key::kShift + key::kEnd) return setzeMarke(f_, a1, k_.nFlg + 1);
    if (nKey == key::kShift + key::kRight) return setzeMarke(f_, a1, a2 + 1);
    if (nKey == key::kShift + key::kLeft) return setzeMarke(f_, a1, a2 - 1);
    if (nKey == key::kCtrl + key::kShift + key::kRight) return setzeMarke(f_, a1, ersterBlankAb(inhalt_, a2 + 1));
    // The right end of a marking is exclusive, hence nFlg + 1 to include the last character.
    if (nKey == taste::kCtrlA) return setzeMarke(f_, 1, k_.nFlg + 1);
    if (nKey == key::kCtrl + key::kRight) {
      // In "ab cd" the caret goes from 1 to the blank at 3 and from there, with no further blank,
      // to 6 behind the text.
      int b = ersterBlankAb(inhalt_, a2 + 1);
      if (b == 0) b = static_cast<int>(rtrim(inhalt_).size()) + 1;
      return setzeMarke(f_, b, b);
    }
    if (nKey == key::kCtrl + key::kLeft) {
      const int b = std::max(letzterBlankBis(inhalt_, a1 - 1), 1);
      return setzeMarke(f_, b, b);
    }
    if (nKey == key::kCtrl + key::kShift + key::kLeft)
      return setzeMarke(f_, std::max(letzterBlankBis(inhalt_, a1 - 1), 1), a2);
    if (nKey == key::kCtrlC) {
      e_.kopiert = markierterText();
      return setzeMarke(f_, a1, a1);
    }
    if (nKey == key::kCtrlX) {
      // The text is not removed here: the marking stays, and the posted Del key comes back to
      // `markiertLoeschen`. The undo entry is taken now, while the buffer still holds the text.
      e_.kopiert = markierterText();
      undoMerken(f_);
      e_.posten.push_back(key::kDel);
      return;
    }
    if (nKey == key::kDel) return entfernen();
    if (nKey == key::kBackspace && a1 > 1) return rueckschritt();
    // When one of these conditions fails, F7 falls through to the next rule and leaves the field
    // like Enter. The " F7" ending is the one `TastenKontextBauen` adds for "F7ON(".
    if (nKey == taste::kF7 && k_.okDatum && !k_.cPict.ends_with(" F7") && b_.kalenderVorhanden) {
      e_.kalender = true;
      return;
    }
    if (verlassenTaste(nKey, k_.cPict)) return vorwaerts(nKey);
    if (nKey == key::kUp || nKey == key::kShiftTab) return rueckwaerts();
    if (istFunktionstaste(nKey)) return funktionstaste(nKey);
    // Moving, marking, copying and leaving are already dealt with; typing, undo and paste need an
    // existing entry field.
    if (!b_.eingabeFeldVorhanden) return;
    if (k_.lNummerisch) {
      if (!zeichen || !enthaelt("0123456789.,-:", std::string(1, static_cast<char>(nKey)))) return;
      // A character typed at position 1 starts a new number: the old text goes and the rest is
      // filled with blanks. With length 5, typing 7 over "   12" gives "7" and four blanks, caret
      // at 2.
      if (a1 == 1) {
        setzePuffer(std::string(1, static_cast<char>(nKey)) + std::string(static_cast<size_t>(std::max(k_.nFlg - 1, 0)), ' '));
        nPosCursor_ = 1;
        return;
      }
    }
    if (zeichen) return tippen(nKey);
    if (nKey == taste::kCtrlZ && !f_.ctrlZ.empty()) {
      setzePuffer(f_.ctrlZ.back());
      f_.ctrlZ.pop_back();
      return;
    }
    // Paste does not go through the checks in `tippen`, so yes/no, date and numeric fields are
    // excluded here.
    if (nKey == key::kCtrlV && !jaNein() && !k_.okDatum && !k_.lNummerisch) return einfuegen();
    e_.weiterreichen = true;
  }

  std::string markierterText() const {
    // A start outside the text gives an empty string, since substr would throw there; an end
    // beyond the text is cut by substr.
    const int l = std::min(f_.a1, f_.a2), r = std::max(f_.a1, f_.a2);
    if (l < 1 || l > static_cast<int>(inhalt_.size())) return {};
    return inhalt_.substr(static_cast<size_t>(l - 1), static_cast<size_t>(r - l));
  }

  void cursorSchritt(int richtung) {
    // In "99.99.9999" a step right from 2 meets the point at 3 and lands on 4; a step left from 4
    // lands on 2. Only one position is skipped per key.
    const int nachbar = f_.a1 + richtung;
    const bool ueberspringen = k_.lFestWert && (richtung > 0 ? nachbar <= k_.nFlg : nachbar > 1) &&
                               !freiesZeichen(bildZeichen(k_.cPict, nachbar));
    nPosCursor_ = ueberspringen ? 2 * richtung : richtung;
  }

  void einfuegenUmschalten() {
    b_.insertModus = !b_.insertModus;
    e_.einfuegenUmgeschaltet = true;
  }

  void markiertLoeschen(int nKey) {
    // A typed character is not entered here but posted again, now without a marking. In overwrite
    // mode it is wrapped in two Ins keys so that it is inserted: typing x over the marked "bc" of
    // "abcd" gives "axd", where overwriting would also lose the d.
    const int l = std::min(f_.a1, f_.a2), r = std::max(f_.a1, f_.a2);
    bereichLoeschen(inhalt_, l, r);
    setzePuffer(inhalt_);
    setzeMarke(f_, l, l);
    if (nKey == key::kDel || nKey == key::kBackspace) return;
    if (b_.insertModus) e_.posten = {nKey};
    else e_.posten = {key::kIns, nKey, key::kIns};
  }

  void pufferNachLoeschen(std::string s) {
    // Password fields lose the filling blanks, so their buffer gets shorter; the others keep their
    // length.
    setzePuffer(passwort() ? rtrim(s) : std::move(s));
  }

  void entfernen() {
    std::string s = inhalt_;
    const int p = f_.a1;
    auffuellen(s, p);
    // Tested before lFestWert, because a date picture has fixed positions too and would otherwise
    // take that branch.
    if (k_.okDatum) {
      s.erase(static_cast<size_t>(p - 1), 1);
      s += ' ';
      // A date with nothing but points left becomes fully blank, so that it counts as empty and
      // `leeresFestBild` can set the points again.
      if (s.find_first_not_of(". ") == std::string::npos) s.assign(10, ' ');
    } else if (k_.lFestWert) {
      // Blanking instead of erasing keeps the characters behind it at their picture positions.
      s[static_cast<size_t>(p - 1)] = ' ';
    } else {
      s.erase(static_cast<size_t>(p - 1), 1);
      s += ' ';
    }
    pufferNachLoeschen(std::move(s));
  }

  void rueckschritt() {
    std::string s = inhalt_;
    // The caller guarantees a1 > 1, so p is at least 1.
    const int p = f_.a1 - 1;
    auffuellen(s, p);
    if (k_.lFestWert) {
      s[static_cast<size_t>(p - 1)] = ' ';
    } else {
      s.erase(static_cast<size_t>(p - 1), 1);
      s += ' ';
    }
    pufferNachLoeschen(std::move(s));
    nPosCursor_ = -1;
  }

  void normalisieren() {
    // Changes only `inhalt_`; the caller has to write it to the buffer.
    if (k_.lNummerisch) inhalt_ = NummerNormalisieren(inhalt_, k_.nFlg, k_.nNachKomma);
  }

  void vorwaerts(int nKey) {
    normalisieren();
    if (k_.lNummerisch) setzePuffer(inhalt_);
    e_.nLKey = alterCode(nKey);
    const int n = f_.nummer;
    // With three elements the focus goes 1, 2, 3 and back to 1. A button gets it only when the
    // sole element is left and the mask has buttons; that case also asks for storing and ends the
    // mask.
    if (n + 1 <= b_.elementAnzahl) return fokusElement(n + 1);
    if (b_.buttonTasten.empty() || n > 1) return fokusElement(1);
    if (b_.elementAnzahl == 1) e_.speichern = true;
    e_.fokus = TastenErgebnis::Fokus::Knopf;
    e_.fokusNummer = 1;
    b_.beendeEingabemaske = true;
  }

  void rueckwaerts() {
    // Up reports the same old code as Shift+Tab. The first element keeps the focus instead of
    // wrapping to the last.
    e_.nLKey = 5;
    fokusElement(f_.nummer > 1 ? f_.nummer - 1 : 1);
  }

  void fokusElement(int n) {
    e_.fokus = TastenErgebnis::Fokus::Element;
    e_.fokusNummer = n;
  }

  void funktionstaste(int nKey) {
    const long long code = alterCode(nKey);
    // Set before the search, so the key is reported even when no button matches.
    e_.nLKey = code;
    const std::string ziffern = AlterCodeText(code);
    if (ziffern == "***") return;  // a code wider than three places names no button
    // All buttons are searched with the first prefix before the second is tried, so a later button
    // with character 242 wins over an earlier one with "=".
    for (const std::string& vorsatz : {std::string(1, static_cast<char>(242)), std::string("=")}) {
      const std::string gesucht = vorsatz + ziffern;
      for (size_t i = 0; i < b_.buttonTasten.size(); ++i) {
        if (!b_.buttonTasten[i].starts_with(gesucht)) continue;
        normalisieren();
        setzePuffer(inhalt_);
        // The key state gets the button index negated, the result gets it positive: the third
        // button gives -3 and 3.
        b_.funktionsTaste = -static_cast<int>(i + 1);
        e_.fokus = TastenErgebnis::Fokus::Knopf;
        e_.fokusNummer = static_cast<int>(i + 1);
        return;
      }
    }
  }

  void tippen(int nKey) {
    // Picture and buffer are compared and filled with bytes of the buffer's code page, so the key
    // code is converted before any test.
    const char c = gui::modelByteOfKey(nKey);
    const int p = f_.a1;
    if (jaNein() && !enthaelt("nNjJ ", std::string(1, c))) {
      e_.beep = {300, 3};
      return;
    }
    // The character is not entered; it goes to the caller, and only if both the picture names it
    // behind "_" and the condition has a "_" to replace.
    if (enthaelt(k_.cPict, std::string("_") + c) && enthaelt(f_.bedingung, "_")) {
      e_.heissesZeichen = c;
      return;
    }
    if (k_.okDatum) return datumTippen(c, p);
    const char q = bildZeichen(k_.cPict, p);
    // Input at a '?' position is dropped and the caret moves on.
    if (q == '?') {
      nPosCursor_ = 1;
      return;
    }
    std::string s = inhalt_;
    const char zeichen = q == '!' ? lang::upperChar(c) : c;
    auffuellen(s, p - 1);
    // A fixed picture is overwritten even in insert mode, since inserting would push its fixed
    // characters out of place.
    if (b_.insertModus && !k_.lFestWert) s.insert(static_cast<size_t>(p - 1), 1, zeichen);
    else if (static_cast<int>(s.size()) < p) s += zeichen;
    else s[static_cast<size_t>(p - 1)] = zeichen;
    // Tests the candidate text before it is stored, so a rejected key leaves buffer and caret as
    // they were. Without a known table field no limit applies.
    if (k_.lNummerisch && k_.tabellenFeld &&
        FeldLaengeUeberschritten(s, k_.tabellenFeld->first, k_.tabellenFeld->second)) {
      e_.beep = {300, 3};
      return;
    }
    // Inserting into a full field pushes its last character out.
    setzePuffer(ersteN(s, k_.nFlg));
    nPosCursor_ = 1;
    // In "99/9999" a digit typed at 2 puts the caret on 4, past the slash.
    if (k_.lFestWert && p + 1 <= k_.nFlg && !freiesZeichen(bildZeichen(k_.cPict, p + 1))) nPosCursor_ = 2;
  }

  void datumTippen(char c, int p) {
    if (!enthaelt(" .0123456789", std::string(1, c))) {
      e_.beep = {100, 1};
      return;
    }
    std::string s = inhalt_;
    // Ten places are assured so that the fixed indexes for day (1-2), month (4-5) and both points
    // exist.
    auffuellen(s, 10);
    auto zwei = [](int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); };
    if (p == 3 || p == 6) {
      s[static_cast<size_t>(p - 1)] = '.';
      nPosCursor_ = 2;
    } else if (c == '.') {
      // A typed point completes the current part and jumps to the next. At 1 or 4 a blank part
      // gets today's day or month; at 2 or 5 a single digit gets a leading zero, so "5" becomes
      // "05" and the caret goes to 4.
      int ziel = 0;
      if (p == 1) {
        if (s.substr(0, 2) == "  ") s.replace(0, 2, zwei(b_.heuteTag));
        s[2] = '.';
        ziel = 4;
      } else if (p == 2) {
        s.replace(0, 2, std::string("0") + s[0]);
        s[2] = s[5] = '.';
        ziel = 4;
      } else if (p == 4) {
        if (s.substr(3, 2) == "  ") s.replace(3, 2, zwei(b_.heuteMonat));
        s[2] = s[5] = '.';
        ziel = 7;
      } else if (p == 5) {
        s.replace(3, 2, std::string("0") + s[3]);
        s[2] = s[5] = '.';
        ziel = 7;
      }
      // A jump sets the marks absolutely and leaves nPosCursor_ at 0, otherwise `run` would move
      // the caret again.
      if (ziel == 0) nPosCursor_ = 1;
      else setzeMarke(f_, ziel, ziel);
    } else {
      auffuellen(s, p);
      // Insert mode works only in the year; further left it would shift the points.
      if (b_.insertModus && p > 6) s.insert(static_cast<size_t>(p - 1), 1, c);
      else s[static_cast<size_t>(p - 1)] = c;
      nPosCursor_ = (p == 2 || p == 5) ? 2 : 1;
    }
    setzePuffer(ersteN(s, k_.nFlg));
  }

  void einfuegen() {
    const std::optional<std::string> text = zw_ ? zw_(ctx_) : std::nullopt;
    if (!text) return;
    // Must come before the marked range goes, so that one undo brings back both the replaced text
    // and the state before the paste.
    undoMerken(f_);
    int a1 = f_.a1;
    if (bereichMarkiert()) {
      a1 = std::min(f_.a1, f_.a2);
      bereichLoeschen(inhalt_, a1, std::max(f_.a1, f_.a2));
      setzeMarke(f_, a1, a1);
    }
    const std::string t = rtrim(*text);
    auffuellen(inhalt_, a1 - 1);
    // The text is inserted whatever the insert mode and then cut to the field length: "xyz" at 3
    // in "abcd" with length 5 gives "abxyz".
    const std::string s = inhalt_.substr(0, static_cast<size_t>(a1 - 1)) + t + inhalt_.substr(static_cast<size_t>(a1 - 1));
    setzePuffer(rtrim(ersteN(s, k_.nFlg)));
    nPosCursor_ = static_cast<int>(t.size());
  }

  const TastenKontext& k_;
  EditFeld& f_;
  TastenBereich& b_;
  ZwischenablageLesen zw_;
  void* ctx_;
  std::string inhalt_;  // working copy of the buffer
  // Caret step relative to a1, applied at the end of `run`; 0 leaves the marks alone.
  int nPosCursor_ = 0;
  TastenErgebnis e_;
};

}  // namespace

TastenErgebnis KeyBoardSteuerung(int nKey, const TastenKontext& k, EditFeld& feld, TastenBereich& bereich,
                                 ZwischenablageLesen zwischenablage, void* ctx) {
  return Handler(k, feld, bereich, zwischenablage, ctx).run(nKey);
}

std::string AlterCodeText(long long code) {
  // A minus sign counts as a place: -9 gives "-9", 1000 gives "***".
  const std::string s = std::to_string(code);
  return s.size() > 3 ? std::string("***") : s;
}

std::string NummerNormalisieren(std::string_view puffer, int flg, int nachkomma) {
  // Separators must be unified first because `textWert` stops at a comma: "12,5" with length 8 and
  // two decimals becomes "   12.50".
  std::string s(puffer);
  std::replace(s.begin(), s.end(), ',', '.');
  std::replace(s.begin(), s.end(), ':', '.');
  return lang::formatNumber(textWert(s), flg, nachkomma);
}

bool FeldLaengeUeberschritten(std::string_view puffer, int breite, int nachkomma) {
  const int nLen = breite;
  // nSt is the place of the decimal point and nInt the number of integer places. Width 8 with 2
  // decimals gives nSt 6, nInt 5 and an upper limit of 99999.
  const int nSt = nachkomma > 0 ? breite - nachkomma : 0;
  const int nInt = nSt > 0 ? nSt - 1 : nLen;
  const std::string b = trim(puffer);
  const auto komma = b.find_first_of(".,");
  const int nbSt = komma == std::string::npos ? 0 : static_cast<int>(komma) + 1;
  const double wert = textWert(b);
  const double grenze = std::pow(10.0, nInt) - 1;
  // The minus sign takes one integer place, so the lower limit has one digit less: -9999.99999 for
  // width 8 with 2 decimals.
  const double untergrenze = -((std::pow(10.0, std::max(nInt - 1, 0)) - 1) + 0.99999);
  if (std::trunc(wert) > grenze || wert < untergrenze) return true;
  const int laenge = static_cast<int>(b.size());
  if (laenge > nLen) return true;
  // Compares decimals typed with decimals allowed: "12.345" has 6 - 3 = 3, the field 8 - 6 = 2, so
  // it does not fit.
  if (nbSt > 0 && laenge - nbSt > nLen - nSt) return true;
  if (nSt == 0 && nbSt > 0) return true;
  return false;
}

TastenKontext TastenKontextBauen(std::string_view pict, int flg, std::string_view name, int nkomma,
                                 std::string_view uprVor, bool numerisch, bool passwortExakt) {
  TastenKontext k;
  k.nFlg = flg;
  k.lNummerisch = numerisch;
  k.nNachKomma = nkomma;
  k.cEFeldMacro = trim(name);
  std::string p = trim(pict);
  // These parts are removed first so that their letters are not taken for picture positions below.
  if (const auto m = p.find("M="); m != std::string::npos) p.erase(m);
  for (size_t m; (m = p.find("M()")) != std::string::npos;) p.erase(m, 3);
  if (enthaelt(p, "D(")) {
    p = "99.99.9999";
    if (enthaelt(lang::upperText(uprVor), "F7ON(")) p += "       F7";
  } else if (enthaelt(p, "KW(")) {
    p = "99/9999";
  }
  const auto n = static_cast<size_t>(std::max(flg, 0));
  // The run goes in front, so positions 1..n read it while the function text behind stays
  // searchable for "J()", "P()" or "_F". With length 3, "@!" becomes "!!!@!"; when several apply,
  // the one added last decides.
  auto vor = [&](std::string lauf) { p = lauf + p; };
  if (enthaelt(p, "@!") || enthaelt(p, "J()")) vor(std::string(n, '!'));
  if (enthaelt(p, "P()")) vor(std::string(n, passwortExakt ? ' ' : '!'));
  if (enthaelt(p, "@9")) vor(std::string(n, '9'));
  if (enthaelt(p, "@?")) vor(std::string(n, '?'));
  if (enthaelt(p, "@X")) vor(std::string(n, ' '));
  if (enthaelt(p, "@G") && n > 0) vor("!" + std::string(n - 1, 'X'));
  // Numeric fields ignore the picture, except that one naming leaving keys must survive for
  // `verlassenTaste`.
  if (numerisch && !enthaelt(p, "_F")) p.clear();
  k.cPict = p;
  // Only positions within the field length count, so function text behind them does not make a
  // picture fixed.
  for (int i = 1; i <= flg && !p.empty(); ++i) {
    const char c = bildZeichen(p, i);
    if (!freiesZeichen(c) && c != '?') k.lFestWert = true;
  }
  k.okDatum = p.starts_with("99.99.9999");
  // If the work area is not open or lacks the field, tabellenFeld stays empty and `tippen` skips
  // the overflow test.
  if (const auto pfeil = k.cEFeldMacro.find("->"); numerisch && pfeil != std::string::npos) {
    const table::WorkArea* area = table::areaByAlias(trim(k.cEFeldMacro.substr(0, pfeil)));
    const std::string feld = textutil::upperAscii(trim(k.cEFeldMacro.substr(pfeil + 2)));
    if (area)
      for (const auto& f : area->structure())
        if (f.name == feld) k.tabellenFeld = {{f.len, f.dec}};
  }
  return k;
}

}  // namespace qx::classic
