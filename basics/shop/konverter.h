// The shop's text converters: plain OEM text (lines split at CR LF, Epson
// control sequences) into RTF documents for the group texts.  They are
// the report printing's converters (basics/druck/rtf.h) with these
// differences: the first line opens no paragraph; IS_Text2RTF trims its
// converted lines and ends the document with " }" (no last paragraph
// mark); the line conversion IS_Epson2Rtf puts no blank behind the format
// prefix it starts with.
#pragma once

#include <string>
#include <string_view>

namespace qx::shop {

std::string IS_Text2RTF(std::string_view cText, std::string_view cFeld);
std::string Text2RTF_IS(std::string_view cText, std::string_view cFeld);
// The character conversion of IS_Text2RTF: DOS2RTF's, which already turns
// the OEM ² and ³ (253, 252) into \'b2 and \'b3.
std::string IS_DOS2RTF(std::string_view cText);
std::string IS_Epson2Rtf(std::string_view cZeile, std::string& cSchrift);

}  // namespace qx::shop
