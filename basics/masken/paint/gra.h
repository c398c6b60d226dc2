// Painted graphics of form elements: drawing lists, their painters, painted
// texts, arrows and the painted push-button bar.
//
// A form element that carries painted graphics (an area, a static, a tab
// page, a push button) keeps a drawing list in its member `aPaint`: one
// entry per "GRA..." line of its mask section, painted in list order.  An
// entry is an array of 11 fields, addressed by position:
//
//   field  what                      set by
//   1      kind number (table)       Gra_Def
//   2      command text (expression) Gra_Def
//   3      command values            the painter (nil until the first paint)
//   4      background colour         the painter, first entry only
//   5      cleared size {w, h}       the painter, first entry only
//   6      fill colour               Obj_paint (Obj_paintALT: the geometry)
//   7      paint mode of last paint  the painter
//   8      paint target (a part)     Gra_Def, first entry's counts; nil once
//                                    the element it names (itself) is destroyed
//   9      painter mark              Obj_paintALT marks its lists here
//   10     0                         Gra_Def
//   11     font description          Gra_Def ({name, {cell w, cell h}})
//
// Kinds: GRALASTPOSSIZE 0, GRASTRINGAT 1, GRABOX 2, GRALINE 3, GRAXLINE 4,
// GRAOK 5, GRAARC 6, GRAMARKER 7, GRARAHMEN 8, GRAPFEIL 9,
// GRAREFRESHCHILD 99; a key selects the first kind whose name it begins
// with (GRABOXLINKS is a box, GRALINEX a line).
//
// Command values, as the element painter completes them:
//   {colour number, second value, {{x, y}, {w, h} or {x2, y2}, options},
//    attribute array of 12, [font]}
// colour number 1..69 selects the mask colour table; 0 is the element's
// background in filled boxes, circles and markers; below 0 is not painted
// (-2 also keeps the last position).  Any other number is "no colour".
//
// Mask data is not trusted: a command text that fails to evaluate, or a
// value of the wrong shape, gets a "Maskenfehler" line in QXERROR.LOG and
// is left out of the paint; the rest of the list is painted.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

namespace gra {

enum Kind : int {
  kLastPosSize = 0,
  kString = 1,
  kBox = 2,
  kLine = 3,
  kXLine = 4,
  kOk = 5,
  kArc = 6,
  kMarker = 7,
  kRahmen = 8,
  kPfeil = 9,
  kRefreshChild = 99,
};

// The GUI colour code that stands for "no colour": it paints nothing.
inline constexpr long kNoColour = -3;

// The GUI colour of a mask colour number, without complaint: numbers
// outside 1..69 (and non-numbers) give kNoColour.
long maskColourOrNone(const lang::Value& number);

// The kind number a "GRA..." key selects; -1 when it names no kind.
int kindOfKey(std::string_view upperKey);

// Writes the mask-error line for a drawing list.
void maskError(std::string_view what, std::string_view commandText);

// The mark Obj_paintALT leaves in field 9 of the first entry.
inline constexpr const char* kOlderMark = "OBJ_PAINTALT";

}  // namespace gra

// ---- drawing lists ------------------------------------------------------------
// Appends one drawing command for the key (expands GRACOPY).
lang::Value Gra_Def(const lang::Value& oGra, std::string_view key, const lang::Value& commandText,
                    const lang::Value& target, const lang::Value& font);
// The yes/no caption of a painted yes/no box: "J", "N" or "".
std::string ifGraOk(const lang::Value& value, std::string_view letters);
// Fills the box (0, 0)-(size) of a locked presentation space in the colour.
lang::Value Gra_Del(const lang::Value& ps, const lang::Value& colour, const lang::Value& size);

// ---- element painters ----------------------------------------------------------
lang::Value Obj_paint(const lang::Value& oGra, const lang::Value& nInvers, const lang::Value& nFarbe);
lang::Value Gra_paintAll(const lang::Value& oGra, bool testTarget = true);
lang::Value Obj_paintALT(const lang::Value& oGra, const lang::Value& nInvers, const lang::Value& nFarbe);

// ---- one command ---------------------------------------------------------------
lang::Value Gra_Paint(const lang::Value& ps, const lang::Value& kind, const lang::Value& values,
                      const lang::Value& fill, const lang::Value& font);
lang::Value Gra_PaintString(const lang::Value& ps, const lang::Value& geometry, const lang::Value& values,
                            const lang::Value& font, int line, const lang::Value& form = {},
                            const lang::Value& fontNumber = {}, const lang::Value& style = {});
lang::Value Gra_Pfeil(const lang::Value& ps, const lang::Value& number, const lang::Value& geometry,
                      const lang::Value& attrs);

}  // namespace qx
