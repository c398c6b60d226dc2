// The decisions of a classic entry field's pre- and post-processing.
//
// A field's stored pre-expression runs when the field gets the focus and its
// post-expression when the field is left; both return numeric result codes
// that steer the mask.  The functions here turn a code into what the mask
// area does, and complete the dates and weeks that a field is left with.
//
// Pre-expression codes:
//   1            skip the field (backwards after Up/Shift+Tab, else forwards,
//                wrapping to control 1)
//   0            focus to the field
//   3            re-read the value
//   101..199     focus, re-read, mark 1..code-99
//   201..299     focus, re-read, caret at code-199
//   below -1     jump to control -code unless the user came backwards; a
//                control that does not exist is no jump at all
//   other        nothing
//
// Post-expression codes (n = number of controls):
//   9            end the mask          11..10+n  refresh, jump to code-10
//   4            refresh, stay         1, 2, 5..8, 10, above 10+n  stay
//   3, below 0   refresh, focus on     0         focus on
#pragma once

#include <string>
#include <string_view>

namespace qx::classic {

struct VorFeldAktion {
  enum class Fokus { Keiner, Feld, Element };
  Fokus fokus = Fokus::Keiner;
  int element = 0;          // the control that gets the focus (Fokus::Element)
  bool neuLesen = false;    // the field re-reads its value
  int markeVon = 0, markeBis = 0;  // marked range to set; 0 = leave it
};

// What the pre-expression's code nFunct does for control nNr of `anzahl`
// controls, when the last key was nLKey (5 = the user moved backwards).
VorFeldAktion VorFeldCode(long long nFunct, int nNr, long long nLKey, int anzahl);

struct NachFeldAktion {
  enum class Art { Ende, Sprung, Bleiben, Weiter };
  Art art = Art::Weiter;
  bool aktualisieren = false;  // refresh every control of the area
  bool falsch = false;         // show the message "FALSCHE" first
  int element = 0;             // jump target
};

// What the post-expression's code does; `editierbar`: the field takes input
// (codes 1 and 2 of a field that does not count as 0).
NachFeldAktion NachFeldCode(long long nFunct, int anzahl, bool editierbar);

struct Vervollstaendigt {
  std::string kurz;      // the value to store: YYYYMMDD or YYYYWW
  bool gueltig = true;   // a date that exists (blank counts as valid)
};

// Completes the edit text DD.MM.YYYY of a date field: one-digit day and
// month, doubled points, a missing or short year (the working year
// cpDatum "DD.MM.YYYY" for none, 2000 + value otherwise).
Vervollstaendigt DatumVervollstaendigen(std::string_view edit, std::string_view cpDatum);

// Completes the edit text WW/YYYY of a week field the same way.
Vervollstaendigt WocheVervollstaendigen(std::string_view edit, std::string_view cpDatum);

}  // namespace qx::classic
