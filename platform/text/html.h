// HTML for the rich-text document model: a reader that takes the text of a
// page with its simple formatting, and a writer of a small, well-formed page.
//
// The reader drops tags, decodes entities, starts paragraphs at block
// elements (p, div, h1-h6, li, ...), turns <br> into a line break ("\n"),
// takes bold, italic and underline from <b>/<strong>, <i>/<em>, <u> and from
// simple inline styles, font and size from inline styles, alignment from
// align= or text-align, and marks list items as bullets.  Scripts, styles
// and the title are skipped.  It never throws: malformed markup gives the
// text it could read.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/codepage.h"
#include "platform/text/rtf.h"

namespace qx::text {

// True when the file name ends in .htm or .html (any case).
bool isHtmlName(std::string_view path);

// The bytes of an HTML file as UTF-8: taken as UTF-8 when they are valid
// UTF-8 (a byte order mark dropped), otherwise as Windows 1252.
std::string htmlToUtf8(std::string_view bytes);

// Reads an HTML file into the model, texts converted to the code page `cp`.
Document readHtml(std::string_view bytes, os::CodePage cp);

// Writes the document as an HTML page in UTF-8; texts are read in the code
// page `cp`.  Paragraphs become <p> (bullets <li> within <ul>), line breaks
// <br>, tabs and repeated spaces are kept by white-space:pre-wrap.
std::string writeHtml(const Document& doc, os::CodePage cp);

}  // namespace qx::text
