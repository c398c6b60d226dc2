// The value conversions of the print function: texts into the report
// engine's character set, lists as multi-line texts, expressions in engine
// form and memo texts with dot commands, formatted.  Each is also
// registered for calls by name from print definitions.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {


// Texts of the tables are in code page 850; the engine takes code page
// 1252.  The public cp_para steers it: "SPRACHE=FRENCH" maps the French
// and German accented letters and the symbols by the engine's own table,
// "CONVALT" only the first 32 rows of it, otherwise the whole text is
// converted between the code pages.
std::string ll_dos2oem(std::string_view text);

// The non-empty elements of the list, trimmed, one per line (LF); a "leer"
// right before a line end is dropped, so it stands for an empty line.
std::string LL_Tabelle_als_Feld(const lang::Value& list);

// The value of the expression (INIMacro) as the engine takes it: a text
// through ll_dos2oem, a number as its STR() text, anything else unchanged.
lang::Value LL_Macro(std::string_view expression);

// The memo text formatted by its dot commands (mvtextd, by name), its line
// ends as single LFs and none at the end.  Without the formatter the memo
// comes back unformatted (logged once).
std::string LL_Texte(std::string_view memo);

}  // namespace qx
