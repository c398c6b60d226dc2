// Small builders of documents for the tests of the text library.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/text/rtf.h"

namespace qx::text::test {

// The paragraphs' texts joined by "|".
inline std::string joined(const Document& d) { return d.plainText("|"); }

inline CharFormat fmt(std::string font, int hp, bool b = false, bool i = false, bool u = false) {
  CharFormat f;
  f.font = std::move(font);
  f.halfPoints = hp;
  f.bold = b;
  f.italic = i;
  f.underline = u;
  return f;
}

inline Paragraph para(std::vector<Run> runs, int align = kLeft, bool bullet = false) {
  Paragraph p;
  p.runs = std::move(runs);
  p.align = align;
  p.bullet = bullet;
  return p;
}

}  // namespace qx::text::test
