// Rights files hold only texts and array literals.  They live on a share
// that clerks can often write, so they are read here literally: nothing in
// them is ever evaluated, no directive of the INI dialect is followed, and a
// value that is not a plain literal reads as nil.  A file holding such a
// value is damaged (rightsTextIntact), and the lookup locks everything for
// it rather than read the nil as "no lock list".
//
// Value literal grammar read by parseRightsLiteral:
//   value  -> text | number | logical | NIL | array
//   text   -> '"' chars '"' | "'" chars "'" | '[' chars ']'
//   number -> ['-'|'+'] digits ['.' digits]
//   logical-> .T. | .F. | .Y. | .N.            (any case)
//   array  -> '{' [value {',' value}] '}'
// Blanks may stand between the tokens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::rights {

using lang::Value;

// The text without leading and trailing blanks, or without trailing blanks.
std::string trimmed(std::string_view s);
std::string rtrimmed(std::string_view s);

// The value of a whole literal text; nullopt when the text is anything else.
std::optional<Value> parseRightsLiteral(std::string_view text);

// rightsfile -> { line CR LF }
// line       -> '[' name ']' | key '=' value | anything else (ignored)
// Reads the text of a rights file into an INI array (sections upper-cased,
// entry lines trimmed, lines before the first section dropped).  Directive
// lines, comments ("//" at the start), the end marker ".ENDE" and
// continuation lines (";" before the line end) are handled as the INI reader
// does, except that no directive is run.
Value readRightsText(std::string_view text);

// rightsfile -> heading { section }
// section    -> '[' name ']' { blank | comment | directive | key '=' literal }
// Is the text a whole rights file: at least one section, below the first
// section heading only blank lines, comments, directives, headings and keys
// with a plain literal, and no control character anywhere?  (Lines before
// the first section, the writer's heading, are never read.)  False for an
// empty text, a cut file (a line or literal left unfinished), unbalanced
// braces and anything that is no rights file at all.  Such a file is not
// "no locks": the lookup locks everything for it (sperren.h).
bool rightsTextIntact(std::string_view text);

// Does the entry line carry exactly this key (the text left of its first
// "=", trimmed, compared without regard to case with the upper-cased key)?
bool keyIs(std::string_view line, std::string_view upperKey) noexcept;

// The value text of the key in the first section of that name, unread;
// nullopt when the section or key is missing.
std::optional<std::string> rawRightsValue(const Value& ini, std::string_view section, std::string_view key);

// The literal value of the key in the section of an INI array; nil when the
// section or key is missing or the value is no plain literal.
Value rightsValue(const Value& ini, std::string_view section, std::string_view key);

}  // namespace qx::rights
