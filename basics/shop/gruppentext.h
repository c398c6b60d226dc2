// Group texts as files: one RTF and one HTML file per article group, named
// by the company INI's [PARAMETER] VELKA-AGR-RTF-TEXT (an expression,
// evaluated while QXI_AGR stands on the group, so it may name a file per
// group; empty switches the files off).  A missing file is written from
// the group's description artgrtext; an existing one is never rewritten
// except by the two rebuild actions of the group-text form, whose
// rich-text elements oText1 (RTF) and oText2 (HTML) show them.
//
// File names: the HTML file's is the setting in upper case with ".RTF"
// made ".HTML"; both then pass groupTextFileName.
#pragma once

#include <string>
#include <string_view>

namespace qx::shop {

// The seven replacements of a group text's path, each after trimming:
// " " "_", "*" chr(209), "?" chr(244), ß "SS", Ä "AE", Ü "UE", Ö "OE"
// (code page 850; lower-case umlauts stay).
std::string groupTextFileName(std::string_view path);

// nModus 0 (and anything but 1): the file's path, writing it first when it
// is missing; 1: its content, never writing.  "" when the setting is empty
// or the file cannot be made (after the message).
std::string IS_AGRRtfText(int nModus = 0);
std::string IS_AGRHTMLText(int nModus = 0);
// The form's actions: rebuild the file from the description and show it.
int IS_AGRBesch2RTF();   // 0
int IS_AGRBesch2HTML();  // 3
// The RTF element's content into the HTML element (no file touched).  3.
int IS_AGRRTF2HTML();
// Deletes the file; a new or changed master article (mv_wahl "N" or "Ä")
// loses its memo-text link snrtext.  0.
int IS_AgrDeleteRtfDatei(std::string_view cDatei);

inline constexpr const char* kDateiNichtExistent = " nicht existent !";

}  // namespace qx::shop
