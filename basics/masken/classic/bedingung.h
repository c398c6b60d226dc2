// Condition states of variable entry fields (status 3) of classic masks.
//
//   state  meaning
//   0      normal entry: editable, with border
//   1      display only, without border
//   2      display only, with border
//   4      hidden, or disabled (condition value 3)
//
// Each refresh evaluates the field's condition and moves it by the value n.
// Whatever state a field leaves, it takes the whole of its new state: a
// field leaving state 4 is shown and enabled again with the border and
// editability of its target.
#pragma once

namespace qx::classic {

struct FeldZustand {
  int zustand = 0;
  bool editierbar = true, rahmen = true, aktiv = true, sichtbar = true;
};

struct BedingungsSchritt {
  bool laden = false;       // load the value through the data link
  bool neuZeichnen = false; // reconfigure so that changed flags take effect
};

// The flags of the field created in condition state s.
FeldZustand ZustandBeimErzeugen(int s);

// One refresh with the condition value n: changes `feld`, says what follows.
BedingungsSchritt BedingungAnwenden(long long n, FeldZustand& feld);

}  // namespace qx::classic
