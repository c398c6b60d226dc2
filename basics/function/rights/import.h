// The mask import of the company rights editor: the lockable items of a
// mask, gathered from its own definition data (form mask files, classic
// menu and mask records, a maintenance window's command file QX<name>.MV,
// the menu bar QXWAHL.INI, the special locks QXSONDER.INI), become one
// command row of QXSP_P (alias SPPOS) per item, company and group or user,
// with a header row per mask in QXSP_K (alias SPKOPF).  Existing rows keep
// their lock flags; captions and order numbers are brought up to date.
//
// The order number (`sort`) counts the rows of one call; a call that would
// number more rows than the field holds (999 for three digits) is refused
// with a message before any row is written.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Imports the mask; true when its source gave items.  Omitted arguments
// (nil) take art, fart and name of the current SPKOPF row, the page "1" and
// the navigation list of the editor's current mask kind.
bool Sperr_ImportMaske(const lang::Value& kind = {}, const lang::Value& subKind = {}, const lang::Value& name = {},
                       const lang::Value& page = {}, const lang::Value& navigation = {});
// The value of the key in the section of a form's mask file, read with the
// form's variables in place; the title (HAUPTMASKE :TITLE) into title.
lang::Value Sperr_INIRead(std::string_view maskFile, std::string_view section, std::string_view key, lang::Value& title);

}  // namespace qx
