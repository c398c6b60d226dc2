/*
 * Replaces or drops the bytes that markup cannot carry, and quotes fields for CSV. The markup
 * functions rest on one decision per byte, where nullptr means keep and an empty string means
 * drop. The CSV functions ask first whether a spreadsheet would take the text for a formula,
 * because such a text is quoted even without a separator in it.
 */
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
    // Unchanged bytes are copied in runs: in "a&b" the entity at index 1 first appends "a", and
    // the "b" follows after the loop.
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

namespace {
// A number as a spreadsheet reads one: an optional sign, digits with "." or
// "," between them, an optional "%".
bool csvZahl(std::string_view z) {
  std::size_t i = z.empty() || (z[0] != '-' && z[0] != '+') ? 0 : 1;
  if (!z.empty() && z.back() == '%') z.remove_suffix(1);
  // At least one digit is needed, so "-" alone is no number and gets guarded, while "-12,5%"
  // passes.
  bool ziffer = false;
  for (; i < z.size(); ++i) {
    if (z[i] >= '0' && z[i] <= '9') ziffer = true;
    else if (z[i] != '.' && z[i] != ',') return false;
  }
  return ziffer;
}
}  // namespace

bool csvAlsFormelGelesen(std::string_view z) {
  return !z.empty() && std::string_view("=+-@\t\r").find(z[0]) != std::string_view::npos && !csvZahl(z);
}

std::string csvField(std::string_view z) {
  const bool formel = csvAlsFormelGelesen(z);
  if (!formel && z.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(z);
  std::string out = formel ? "\"'" : "\"";
  for (char c : z) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace qx::text
