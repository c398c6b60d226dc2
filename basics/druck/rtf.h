// The RTF converters of printer text: OEM text with Epson ESC/P codes (bold,
// underline, italic, double width, pitch) into RTF, line by line with the
// current font string carried between lines, or as a whole document.
// Font settings (cLSTSchrift10/12/15/17/20, cLSTSchriftBreit,
// cLSTSchriftArt, cLSTEuro) are read by name from the caller's variables.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qx {

// Escapes the text for RTF: backslashes and braces, every character above
// 127 as the \'xx escape of its Windows character; box-drawing lines and
// corners become "_", "=", "+" and "|".
std::string DOS2RTF(std::string_view text);
// The control codes of one line as RTF switches; font is the current font
// string, updated.
std::string Epson2Rtf(std::string_view text, std::string& font);
int EpsonSchriftAttrUmdef(std::string_view code, std::string_view schalter, std::string& rest, std::string& font,
                          bool an, std::string& out);
int EpsonSchriftUmdef(std::string_view code, std::string_view schalter, std::string& rest, std::string& font,
                      bool an, std::string& out);
// A whole text as an RTF document, the font settings from the section of
// QXRTF.INI in the company folder.
std::string Text2RTF(std::string_view text, std::string_view section);
// The variants of that document: the character and line conversions (nil:
// DOS2RTF, Epson2Rtf), whether the first line opens a paragraph, whether
// converted lines are trimmed, and the document's end.
struct RtfArt {
  std::function<std::string(std::string_view)> zeichen;
  std::function<std::string(std::string_view, std::string&)> zeile;
  bool ersteMitPar = true;
  bool trimmen = false;
  std::string ende = "\\par }\r\n";
};
std::string Text2RTFMit(std::string_view text, std::string_view section, const RtfArt& art);
std::string RTF2Text(std::string_view text);

}  // namespace qx
