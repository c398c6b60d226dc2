// The classic lock editor: the locks of one thing (a form, search list,
// maintenance window, entry mask, the menu bar, the special locks or a
// classic menu) for the groups of the rights table CP_TAB_SPERREN, edited
// in the search list "S-UP PW MVSUCHE" whose rows, headings and keys call
// Passw_Ein by name.  Row n of the list is record n of the scratch work
// area ZWIPOS and stands for item n of aBefehle.
//
// Editor state (privates of Passw_Definition, read and changed by
// Passw_Ein): cArt, cFArt, cMenu, cSeite, aTabBefehle, cDateiAlias (the
// call), aBefehle ({caption, item key} per row), aGrNamen, nAktGruppenNR,
// cAktGruppe, aSperren, nAktSperre, okGeandert, and aSperrAenderung
// ({section, key} of every changed lock entry).
//
// The rights file is written when the list closes, as a read-modify-write
// under the file's lock: only the changed entries go into the file as it
// is then, so another administrator's changes meanwhile stay.
//
// Individual definitions (F9) need individual rights files
// ([PARAMETER] PASSWORT-INDIVIDUAL=ON); without them F9 is refused, so the
// common rights file is never replaced by one clerk's table.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// 1 refused (no administrator or no rights table), the company rights
// editor's result where the company rights tables are in use, else 0.
lang::Value Passw_Definition(std::string_view cArt, std::string_view cFArt, std::string_view cMenu,
                             std::string_view cSeite, const lang::Value& aTabBefehle = {},
                             const lang::Value& cDateiAlias = {});
// The list function: a command word gives a text, a key number (as text)
// acts and gives the list's key-function result.
lang::Value Passw_Ein(std::string_view cWas);

}  // namespace qx
