// The one escaper of texts written into XML and HTML: character data and
// attribute values alike.
//
// '&', '<', '>' and '"' become their entities (the apostrophe too when asked,
// for attributes quoted with it).  The bytes XML 1.0 does not allow in a
// document (the control characters below 0x20 other than tab, line feed and
// carriage return) are dropped, so a text with such a byte, as a company
// name typed with a stray control key, still gives a well-formed file.
// Every other byte, also those of 0x80 and above, stays as it is: the
// caller's code page is the file's.
#pragma once

#include <string>
#include <string_view>

namespace qx::text {

enum class Apostrophe { Keep, Escape };

// The replacement of one byte: its entity ("&amp;"), "" for a byte that is
// dropped, or nullptr for a byte that stays as it is.
const char* markupEntity(char c, Apostrophe apostrophe = Apostrophe::Keep);

// Appends the text escaped to out.
void appendMarkupEscaped(std::string& out, std::string_view text, Apostrophe apostrophe = Apostrophe::Keep);

// The text escaped.
std::string markupEscaped(std::string_view text, Apostrophe apostrophe = Apostrophe::Keep);

// A field of a text file of values separated by ";" (CSV): in quotes, each
// quote doubled, where it holds ";", a quote or a line break.  A text that a
// spreadsheet would run as a formula when it opens the file (one beginning
// with "=", "+", "-" or "@", or a tab or CR, which some read past; a number
// such as "-12,50" aside) gets a leading "'" inside quotes, as the usual CSV
// writers guard it: the spreadsheet shows it as typed.
bool csvAlsFormelGelesen(std::string_view text);
std::string csvField(std::string_view text);

}  // namespace qx::text
