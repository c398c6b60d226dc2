// Lining an element up with a column of the running form, and the wait
// pointer over a window and everything inside it.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Finds the elements named cRubrik (as Projekt_SucheObjekt does) and lines
// oObj up with entry nSpalte of them: "/R" left edges, "/L" right edges,
// else oObj stays.  Returns oObj.
lang::Value Projekt_SetBrowserSpalte(const lang::Value& cRubrik, const lang::Value& nSpalte, const lang::Value& oObj,
                                     std::string_view cPara);

// The wait pointer (lAn) or the normal one on oObj (its drawing area when
// it has one) and every window inside it.
void QxSandUhr(const lang::Value& oObj, bool lAn);

}  // namespace qx
