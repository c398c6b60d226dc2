// The maintenance window's search-field check and resize action, called by
// name from stored search masks and as a window's resize action.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

// The field check of a stored search mask: seeks cAddSuchWert + cSuchWert
// (trailing blanks removed) in index order nPara of the work area MV_DNAME,
// or with nPara 0 goes to that record number.  Returns the field-check code:
// 9 the mask ends (found, Esc, or a command text with "(" that is left in
// cFunctSuche for the caller), 0 stay (empty value, field left backwards),
// 2 not found (the work area goes back to its record; the message mask
// "EOF" is shown unless the focus is on a button captioned "Abbruch").
// nWert is kept in nMVIndexNr for the mask's expressions.
int NR_MVSUCHE(int nPara, const Value& cSuchWert, std::string_view cAddSuchWert = {}, std::string_view cfunct = {},
               const Value& nWert = Value(1));

// The resize action: from a new height of 600 pixels on, the window's
// push-button area goes to {its x, 200} and every tab register to {0, 200},
// and the window is shown.  Returns false.
bool MvSetPos(const Value& aNewSize, const Value& oObj);

}  // namespace qx::pflege
