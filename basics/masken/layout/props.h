// Property keys and click wiring: the ":" keys of a mask section written
// straight into the created element, and the click handlers they install.
//
// A key arrives without its first ":" (the builder cuts it), so ":Name"
// arrives as "Name" and "::Name" as ":Name".  The value text is first freed
// of a mask-lock marker "/SRR-name" (when the form honours mask locks; a
// locked key applies nothing), then "nTabNr" becomes the section number
// right-aligned in ten characters and "cRubrik" the rubric name in double
// quotes (raw text replacements, case exact).  The key then:
//
//   :name         installs a callback in the drawing area's slot `name` that
//                 sets cPara1..cPara3 to its first three arguments and
//                 evaluates the value at every call
//   LBCLICK       (value no code block) installs the click handler in
//   LBDBLCLICK    lbClick / lbDblClick; the guarded variant first sets
//                 aClick := {running form, .T.}
//   CARGO[1]:m    member m of the object in cargo[1] := the value
//   CARGO[5]      cargo[5] := the value
//   anything else the element's member of that name := the value
//
// Click handlers evaluate their expression at every click.  The guarded
// one refuses a click while its element's aClick is disabled (a click still
// running) or belongs to another form than the running one.  With a list
// browser in the form a click runs only while the first browser is not
// deactivated (DeAktiv), deactivates it meanwhile, and a resulting number
// below 0 or 28 is posted to the main window oQXHaupt as user event
// 134217728.  Every flag a click sets is put back when it ends, also when
// its expression raises an error.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The two appliers: with the click guard, and with plain clicks.
void Projekt_PropertiesCheck(const lang::Value& oObj, const lang::Value& aProjINI, std::string_view cPropertie,
                             std::string_view cWert, std::string_view cRubrik, double nTabNr);
void Projekt_Properties(const lang::Value& oObj, const lang::Value& aProjINI, std::string_view cPropertie,
                        std::string_view cWert, std::string_view cRubrik, double nTabNr);

// The click handlers (return 0).
int Projekt_lbClickCheck(const lang::Value& oObj, std::string_view cWert);
int Projekt_lbClick(std::string_view cWert);

// Painted statics: wires lbClick (or lbDblClick) to Projekt_GraClick.
int Projekt_GraProperties(const lang::Value& oObj, std::string_view cWert, bool lDblClick, bool lRefresh);
// One click of a painted static: pressed look (refresh or repaint), the
// expression with oGra and oO naming the element, the normal look again.
int Projekt_GraClick(const lang::Value& oObj, std::string_view cWert, bool lRefresh);

}  // namespace qx
