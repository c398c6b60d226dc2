// Touch gestures: gestureSet follows a pan gesture of an element in the
// element's eleven-entry state array aGesture and, once ten events have
// moved the finger, decides the swipe's direction and posts the element's
// command as the cross-thread command event ("FUNCTION=" + aGesture[10]).
//
//   aGesture  1 armed        2 count     3 time (ms)    4 x    5 y
//             6 direction ("", "L", "R", then "U"/"O" appended or alone)
//             7 sum dx     8 sum dy     9 kinds seen ("04,")
//             10 command  11 receivers' time of the last command
//
// Constants: a jump is a move beyond 300 in either axis within 50 ms (the
// gesture is dropped); a horizontal move must exceed 1 to set a direction;
// the decision comes with the tenth event; a swipe is a sum beyond 30; only
// gestures whose kinds are exactly "04," (the pan gesture) post.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// One gesture event of element oObj: aInfo {x, y, ...}, nId the kind.
// Returns the gesture callback's result.
bool gestureSet(const lang::Value& aInfo, const lang::Value& oObj, const lang::Value& nId);

}  // namespace qx
