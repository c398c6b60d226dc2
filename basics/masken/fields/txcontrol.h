// EMASK_TXCONTROL: the rich-text entry element of forms.  A static area
// holding the text control (the GUI layer's rich-text field standing in for
// the word-processing component) with a 20-pixel status strip below it and a
// 25-pixel button strip above it (none in mode 1), whose buttons format the
// marked text unless the element is locked.  The element binds the
// document through cMacro to a file name or, when the value holds a line
// break or cMacro is empty, to the text in memory (cLoadText in the format
// nLoadTextArt); it loads when the mask is built and saves whenever the text
// control loses the focus.
//
// Files: the format follows the extension (RTF 5, HTML/HTM 4, DOC 9,
// DOCX/DOCM 13, else 1); RTF and HTML go through platform/text, DOC and DOCX
// are refused by the control (logged and shown, nothing written).  A saved
// HTML file refers to its pictures relative to its folder, shows tabs as
// four non-breaking spaces, has a white page, and gets the plain text as a
// .TXT file beside it.
//
// Keys: Enter inserts the character 11 (a line break inside the paragraph),
// Shift+Enter the characters 10 and 13, unless lWordReturn; F2 inserts a
// short text (QxKurzT) unless a binding for F2 exists; F10 ends the form
// unless HAUPTMASKE F10 is "off".
#pragma once

#include <string>
#include <string_view>

namespace qx::fields {

// The format number of a file name by its extension.
int txFormat(std::string_view fileName);
// The file name as the element loads and saves it: folder and extension in
// upper case, the name as given ("c:\daten\brief.htm" -> "C:\DATEN\brief.HTM").
std::string txFileName(std::string_view fileName);
// A saved HTML page made ready: "file:///" references to the document's
// folder (upper case, with "/") removed, tabs as four "&nbsp;", a black page
// background made white.
std::string txHtmlAfterSave(std::string html, std::string_view folder);

}  // namespace qx::fields
