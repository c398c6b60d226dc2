// The element classes of a classic entry mask page.
//
//   class           runtime base      members added
//   xbpGET          single-line entry NrF7PushButton, NrF8PushButton, NrF6PushButton,
//                                     StartWert, aUPRBedingung, aCTRL_Z (tastatur_sle.h)
//   QxCheckBox      check box         NrF7PushButton, NrF8PushButton, NrF6PushButton,
//                                     StartWert, aUPRBedingung, xFeld, editable, border
//   PushButton      push button       Anzeige, nMenuSatzNr
//   Hintergrund     static            Anzeige, nMenuSatzNr
//   VarHintergrund  static            Anzeige, aFarbe, nMenuSatzNr
//   F7PushButton    static            (a field's F7, F8 or F6 side button)
//
// aUPRBedingung is {status of the field record, condition state, condition
// text}; Nr?PushButton is the 1-based place of the field's side button in
// the area's aF7PushButton, 0 when it has none.
#pragma once

#include "platform/gui/controls.h"

namespace qx::classic {

class QxCheckBox : public gui::CheckBox {};
class MaskenKnopf : public gui::PushButton {};
class Hintergrund : public gui::Static {};
class VarHintergrund : public Hintergrund {};
class SeitenKnopf : public gui::Static {};

// Registers the element classes (and "xbpGET") once.
void ElementKlassenRegistrieren();

// A member of a part held by name as a whole number (0 when it is no number).
int ganzesMitglied(const gui::Part& p, const char* name);

}  // namespace qx::classic
