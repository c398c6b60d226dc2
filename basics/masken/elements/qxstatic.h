// The macro static, class "QxStatic": the plain display element of a form
// (a text, a picture or icon by number, a box or line), whose caption,
// colours and font come from expressions evaluated again at every refresh,
// with an optional paint list drawn into it and a position rule that moves
// and sizes it relative to where it first stood.
//
// Members, in declaration order, with what init gives them:
//
//    1 nNr 0   2 cMacro ""   3 cMacroFarbe ""   4 cMacroFarbeSchrift ""
//    5 cMacroSchrift ""   6 cRubrik ""   7 currdata NIL   8 nFocusRand 0
//    9 ReFreshAttribute .F.   10 nPosObjektOben 0   11 nPosObjektUnten 0
//   12 aPaint {}   13 cSetPosSize ""   14 aSetPosSizeAlt {}   15 nInverse 0
//   16 aClick NIL
//
// aSetPosSizeAlt is empty (no base yet), {position, size} (the base of the
// position rule, fixed by the first refresh that runs it) or a placement
// request preset by the builder for its line statics: {position, size,
// flags [, nLeft, nRight]} whose flags contain "NEW" (and "OBEN" when y
// counts down from the parent's top edge); nLeft/nRight are 1-based numbers
// in the parent's child list of the siblings whose left and right edges the
// static spans.
//
// ReFresh(xWert, okGraNichtDarstellen) (xWert is not used):
//   1. caption value: cMacro evaluated, "" when empty;
//   2. position rule (cSetPosSize): "/V-LINIE" stretches the static once over
//      the parent's height; otherwise the rule of element.h, where a number n
//      grows the height by n from the base and a placement request becomes
//      the base;
//   3. colour value: cMacroFarbe evaluated with oQxStatic bound to the static
//      (until ReFresh returns): a form colour number, an RGB array, or any
//      other value unchanged;
//   4. with a paint list: the caption value is kept as the caption without
//      telling the window (the painter shows it), and Obj_paint(self, 9 when
//      okGraNichtDarstellen is .T. else 1, colour) runs while the static is
//      visible and created; nothing else;
//   5. else background, foreground (cMacroFarbeSchrift: a form colour number;
//      kept while nInverse is 1 and the foreground is the browser's cursor
//      colour, entry 6), font (cMacroSchrift), caption: a text trimmed at the
//      right, a number as it is, which also hides the static at 0 and shows
//      it otherwise, unless the rubric contains "F7" or "F8".
// Form colour numbers outside the table select no colour (a mask error is
// logged).
#pragma once

#include "platform/gui/controls.h"
#include "platform/lang/classes.h"

namespace qx::elements {

class QxStatic : public gui::Static {
 public:
  // ReFresh as described above.
  void refresh(const lang::Value& okGraNichtDarstellen);
  // The caption kept for the painter without telling the window.
  void keepCaption(lang::Value v);
};

// The class, built on first use.
const lang::ClassDef& qxStaticClass();

}  // namespace qx::elements
