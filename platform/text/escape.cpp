#include "platform/text/escape.h"

namespace qx::text {

const char* markupEntity(char c, Apostrophe apostrophe) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return apostrophe == Apostrophe::Escape ? "&#39;" : nullptr;
    case '\t':
    case '\n':
    case '\r': return nullptr;
    default: return static_cast<unsigned char>(c) < 0x20 ? "" : nullptr;
  }
}

void appendMarkupEscaped(std::string& out, std::string_view text, Apostrophe apostrophe) {
  out.reserve(out.size() + text.size());
  std::size_t plain = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* e = markupEntity(text[i], apostrophe);
    if (!e) continue;
    out.append(text, plain, i - plain);
    out += e;
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

std::string markupEscaped(std::string_view text, Apostrophe apostrophe) {
  std::string out;
  appendMarkupEscaped(out, text, apostrophe);
  return out;
}

}  // namespace qx::text
