// Code pages of the system's texts.
//
// Texts inside the system are byte strings: tables hold DOS code page 850,
// forms and INI files hold the Windows code page 1252.  These functions convert
// between the two and UTF-8 at the edges that need it, and give the case
// mappings of both single-byte code pages.
//
// Conversion rules:
// - A character without a counterpart in the target code page becomes '?'
//   (for example the box-drawing characters of 850 in 1252, or the euro sign
//   of 1252 in 850).  Everything else converts exactly and round-trips.
// - The five bytes that 1252 leaves undefined (81, 8D, 8F, 90, 9D) stand for
//   the control characters U+0081 ... U+009D, so every 1252 text survives a
//   trip through UTF-8 unchanged.
// - Malformed UTF-8 input gives one '?' per bad byte.
// - Upper and lower case change a letter only when its partner exists in the
//   same code page (ä<->Ä, ö<->Ö, ü<->Ü, é<->É, ...).  ß has no single-byte
//   capital and stays as it is; so do µ, ÿ in 850 and the dotless ı.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::os {

enum class CodePage { Cp850, Cp1252 };

char32_t toUnicode(CodePage cp, unsigned char byte);
// The byte for a code point, or '?' when the code page has no such character.
unsigned char fromUnicode(CodePage cp, char32_t codePoint);
// True when the code page has the character.
bool hasCharacter(CodePage cp, char32_t codePoint);

std::string cp850ToCp1252(std::string_view text);
std::string cp1252ToCp850(std::string_view text);
std::string toUtf8(CodePage cp, std::string_view text);
std::string fromUtf8(CodePage cp, std::string_view utf8);
inline std::string cp850ToUtf8(std::string_view t) { return toUtf8(CodePage::Cp850, t); }
inline std::string cp1252ToUtf8(std::string_view t) { return toUtf8(CodePage::Cp1252, t); }
inline std::string utf8ToCp850(std::string_view t) { return fromUtf8(CodePage::Cp850, t); }
inline std::string utf8ToCp1252(std::string_view t) { return fromUtf8(CodePage::Cp1252, t); }

char toUpper(CodePage cp, char c);
char toLower(CodePage cp, char c);
std::string toUpper(CodePage cp, std::string_view text);
std::string toLower(CodePage cp, std::string_view text);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);
// Decodes one UTF-8 character at pos and advances pos.  A malformed sequence
// advances by one byte and gives U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace qx::os
