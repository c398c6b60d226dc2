// Tab pages: an area whose section carries TABPAGE shows one of several
// pages at a time under a row of generated tab headers.  The pages are
// ordinary areas of the mask, hidden and shown through the form's hidden
// objects list by their conditions; the headers are statics (or painted
// statics, when the first caption holds "~" or "; ") generated as two mask
// sections named by the header name (default "TABPAGEKOPF") and created as
// a horizontal repeated block.
//
// Tab definition: {[header name,] {page rubric ("[" "]" removed), caption,
// show condition, assignment [, tool tip [, key name [, check-mark
// expression (first page only)]]]}, ...}.
//
// Each page adds to the form's deferred creation list aToDo the entry
//   {"TABPAGE", page rubric, area rubric, page number, caption, condition,
//    assignment, tab frame, tool tip or "", key name or NIL}
// which the repeated block reads for its placeholders and the area builder
// for creating the page inside the tab frame.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Creates the tab frame in the area's place, registers the pages, generates
// and creates the headers, and shrinks aPosSize ({{x, y}, {w, h}, flags},
// in place) to the area's place inside the frame.  Returns the tab frame.
lang::Value Projekt_TabPage(const lang::Value& oParent, const lang::Value& oObj, const lang::Value& aPosSize,
                            const lang::Value& cRubrik, const lang::Value& aSchrift, const lang::Value& nColorBG,
                            const lang::Value& aTabPage, const lang::Value& nTabPos);

}  // namespace qx
