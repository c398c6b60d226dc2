// The full-text search dialogs over a catalogue table and their hit list
// (see xfind.cpp).  The dialogs' private variables keep the names the mask
// and list definitions read: cXfAlias, cXfDName, nXfRec, cXfSuche, aXfind.
#pragma once

#include <optional>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// Runs the mask once; its search field's check (xFind_Suche) searches and
// shows the hits.  True.
bool xFind_werte(std::string_view cAlias, int nOrder, std::string_view cName);
// The check of the search field: the field code 0, 1 (nothing found), 2
// (search again) or 9 (the mask ends).
int xFind_Suche(std::optional<std::string_view> cPrefix = std::nullopt);
// Mask, search and hit list in a loop of its own.
void xFind_2Suche(std::string_view cAlias, int nOrder, std::string_view cName, std::string_view cPrefix = {});
// The hit of ZWIPOS's current row, 0 when the row has none.
long long PosXFind();
// The search of the dialogs: prefix + the whole cXfSuche, at most as many
// hits as ZWIPOS has records, into the dialog's aXfind.
Value xFindSuchen(std::string_view cPrefix);

}  // namespace qx
