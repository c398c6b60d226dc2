// Record transfer texts (*.TRA): the format shared by the writer class
// QxTransfer (writer.cpp) and the reader (reader.h).
//
// A record line, bytes in the tables' DOS code page, nothing converted:
//
//   [<parameter text>][<kind>]<field entries>
//
//   parameter header  "[" "/R=" rubric "/K=" key <caller's switches> "]"
//                     (left out when its text is empty; /R= and /K= are
//                     left out when the file's name already names them)
//   kind header       "[/NEW]" new record, "[/ALL]" whole record,
//                     "[/DELETE]" deleted record (no entries follow);
//                     none: a change record with the changed fields only
//   field entry       [ "[/DBT=" memo rubric "]" ] number "<" length ">" value
//                     number = field position from 1, length = bytes of the
//                     value, both decimal without blanks or leading zeros;
//                     the length alone delimits the value, which may hold
//                     any byte ("[", "<", line ends ...)
//
//   value by type     numeric: the number with the field's width and
//                     decimals, leading blanks removed ("-12.50");
//                     logical ".t." / ".f."; date DD.MM.YYYY (an empty date
//                     "  .  .    "); character and memo: trailing blanks
//                     removed; memo chain: the whole chain's text
//
//   file record       "[/FILE=" name ["/NEW" | "/DELETE"] "]" "1<" size ">"
//                     content (no content for /DELETE); never scrambled
//   scrambled line    "[/CRYPT=" n "]" body, body = QxCrypt(line), n its
//                     length in bytes
//
// Example: [/R=QXBUCH/K=123][/NEW]1<3>1233<10>01.02.20247<6>-12.50
//
// In a file every record line ends with CR LF; a text handed to a caller
// is one line without it.  A file has no header, no count, no checksum.
//
// Scrambled bodies: "/CRYPT=1" + escape(scramble(line, key)).  The
// scrambling is an involution of text and key (a key stream of the key,
// xor-ed onto the bytes), so one function scrambles and unscrambles.
// escape() makes the result safe in a memo field: the byte 1 becomes
// 1 "00", each byte of kEscapeList becomes 1 followed by its position in
// the list as two digits ("01" .. "35").  The key is the installation's
// setting (company INI [PARAMETER] QXTRANSFER_SCHLUESSEL, six letters,
// kDefaultScrambleKey when it is not set).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::fibu::transfer {

using lang::Value;

inline constexpr std::string_view kDefaultScrambleKey = "QXFIBU";

// The bytes written escaped, position p (from 1) written as byte 1 and p as
// two digits: every control byte but 1, DEL and three bytes of the upper
// half.  Neither the byte 1 nor a digit is among them.
inline constexpr std::array<unsigned char, 35> kEscapeList = {
    0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,   17,   18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 127, 0x8D, 0x8F, 0xFF};

// The scrambling key of the installation.
std::string scrambleKey();

// The scrambling function: applied twice with the same key it gives the
// text back.
std::string scramble(std::string_view text, std::string_view key);

// Scrambles a text, or unscrambles one that begins with "/CRYPT=".
std::string QxCrypt(std::string_view text, std::string_view key);

// Replaces the `length` bytes from `start` (1-based) by their unscrambled
// form and sets length to 0; nothing when length is 0.  Returns 0.
int QxTransfer_Decrypt(std::string& text, std::int64_t start, std::int64_t& length);

// The value text of a field value by the field's type (see above).
std::string fieldValueText(const table::FieldDef& field, const Value& v);
// The same from the value alone (numbers in their own width and decimals).
std::string valueText(const Value& v);

// Is the value empty as the writer counts it (0, .F., empty date, blanks)?
bool emptyValue(const Value& v);

// Appends text to the file (folder created when missing) under an advisory
// lock of the whole append, so appends of several program instances to one
// file do not interleave.  False when the file could not be written whole.
bool appendLocked(const std::string& windowsPath, std::string_view text);

}  // namespace qx::fibu::transfer
