// Rich text: a document of paragraphs (alignment, bullet) made of runs of
// characters with one format (font, size, bold, italic, underline), and the
// RTF reader and writer behind the GUI layer's rich-text field.
//
// Texts in the model are bytes of one of the system's code pages (the caller
// says which); the reader converts from the file's code page and escapes,
// the writer escapes everything outside ASCII.  Within a paragraph a lone
// "\n" is a line break and "\t" a tab; paragraphs are not joined by any
// character in the model (plainText joins them with the caller's break).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/codepage.h"

namespace qx::text {

// Paragraph alignment as the rich-text field numbers it.
enum Align : int { kLeft = 0, kRight = 1, kCentre = 2, kJustify = 3 };

struct CharFormat {
  std::string font = "Arial";
  int halfPoints = 20;  // size in half points (RTF's unit)
  bool bold = false, italic = false, underline = false;
  bool operator==(const CharFormat&) const = default;
};

struct Run {
  std::string text;
  CharFormat format;
};

struct Paragraph {
  std::vector<Run> runs;
  int align = kLeft;
  bool bullet = false;
  std::string text() const;
};

struct Document {
  std::vector<Paragraph> paragraphs{Paragraph{}};  // never empty
  std::string plainText(std::string_view paragraphBreak = "\r\n") const;
  // Appends text to the last paragraph, joining a run of equal format.
  void append(std::string_view text, const CharFormat& f);
};

// True when the bytes are an RTF file (they begin with "{\rtf").
bool isRtf(std::string_view bytes);

struct ReadResult {
  Document doc;
  // Empty when the file was read whole; otherwise what was wrong with it
  // (the document then holds the text read up to there).
  std::string error;
  // The file held content the model does not keep (pictures, objects,
  // tables, headers and footers...); a save in RTF loses it.
  bool lossy = false;
};

// Reads RTF into the model, texts converted to the code page `cp`.  Never
// throws; malformed input gives the text it could read and an error.
ReadResult readRtf(std::string_view bytes, os::CodePage cp);

// Writes the document as plain RTF (Windows code page 1252, one font table,
// \par between paragraphs); texts are read in the code page `cp`.
std::string writeRtf(const Document& doc, os::CodePage cp);

// A plain text as a document: CR LF, lone CR or lone LF start a paragraph.
Document fromPlainText(std::string_view text, const CharFormat& f = {});

}  // namespace qx::text
