// QXSUCHE: the classic search list over a work area, described by the
// records of a search mask (see mvsuche.h).
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::suchliste {

// Runs the search list cSUMask over the work area cAlias (the selected one
// when nil; a text holding "{" is an array expression {alias, order, seek
// value} giving the key range).  Returns 0 when the list ran and ended (the
// work area stands on the chosen record, n_lkey holds the ending key), nil
// when the mask is missing and the designer answers 1, or the list object
// for "/SAY", "/DIAL" with "/SAY", and "/TASKLIST".
lang::Value QXSUCHE(std::string_view cSUMask, const lang::Value& cAlias = {}, const lang::Value& cParameter = {},
                    const lang::Value& cFunktionsAufruf = {}, const lang::Value& oParent = {},
                    const lang::Value& Modal = {}, const lang::Value& cSort = {}, const lang::Value& cSortBeding = {});

}  // namespace qx::suchliste
