/*
 * Converts texts between DOS and Windows bytes through tables of 256 entries that are built on
 * first use and then shared. Both tables start as the identity, so a byte without a rule passes
 * unchanged. UpperOem works without a table, and the calls by name at the end wrap the three
 * functions.
 */
#include "basics/function/helpers/codepage.h"

#include <array>

#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

using Table = std::array<unsigned char, 256>;

Table identity() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  return t;
}

// Every character code page 850 shares with code page 1252 goes to its 1252
// byte (the umlauts, the accented letters, the symbols); the box-drawing
// characters and the few others 1252 lacks pass unchanged.
const Table& dosToWindows() {
  static const Table table = [] {
    Table t = identity();
    // Starts at 128 because both code pages hold ASCII below that. Byte 132 is ä in 850, so its
    // entry becomes 228.
    for (int b = 128; b < 256; ++b) {
      const char32_t c = os::toUnicode(os::CodePage::Cp850, static_cast<unsigned char>(b));
      if (os::hasCharacter(os::CodePage::Cp1252, c))
        t[static_cast<std::size_t>(b)] = os::fromUnicode(os::CodePage::Cp1252, c);
    }
    return t;
  }();
  return table;
}

const Table& windowsToDos() {
  static const Table table = [] {
    Table t = identity();
    // Each pair is {1252 byte, 850 byte}; é (233) has none and stays 233.
    static const unsigned char pairs[][2] = {
        {246, 148}, {228, 132}, {252, 129}, {214, 153}, {196, 142}, {220, 154}, {223, 225},
    };
    for (const auto& p : pairs) t[p[0]] = p[1];
    return t;
  }();
  return table;
}

std::string translate(std::string_view text, const Table& table) {
  std::string out(text);
  // The cast to unsigned char keeps the index within 0 to 255 where char is signed; 228 would
  // otherwise be -28.
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

using qx::lang::args::textOr;

}  // namespace

std::string DOS2OEM(std::string_view text) { return translate(text, dosToWindows()); }

std::string OEM2DOS(std::string_view text) { return translate(text, windowsToDos()); }

std::string UpperOem(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    else if (u == 246) c = static_cast<char>(214);
    else if (u == 252) c = static_cast<char>(220);
    else if (u == 228) c = static_cast<char>(196);
  }
  return out;
}

QX_FUNCTION(DOS2OEM) { return Value(DOS2OEM(textOr(args[0]))); }
QX_FUNCTION(OEM2DOS) { return Value(OEM2DOS(textOr(args[0]))); }
QX_FUNCTION(UpperOem) { return Value(UpperOem(textOr(args[0]))); }

}  // namespace qx
