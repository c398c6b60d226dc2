/*
 * Turns values and memo texts into the form the report engine prints: code page 1252 characters,
 * lists as one text with a line per element, and memos with bare line feeds. The public cp_para
 * selects the character conversion, either the platform's code page 850 mapping or the table below
 * in full or in part. LL_Macro sends text results through that conversion, whereas LL_Texte and
 * LL_Tabelle_als_Feld leave the character codes as they are. The functions at the end register the
 * same calls for the macro language.
 */
#include "basics/druck/wandel.h"

#include <array>
#include <atomic>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/gelesene_variable.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

// The engine's own character table: code page 850 byte, code page 1252
// byte.  "CONVALT" uses the first 32 rows.
constexpr unsigned char kZeichen[][2] = {
    {248, 176}, {253, 178}, {252, 179}, {126, 126}, {230, 181}, {131, 226}, {136, 234}, {140, 238},
    {150, 251}, {182, 194}, {210, 202}, {215, 206}, {234, 219}, {133, 224}, {138, 232}, {141, 236},
    {151, 249}, {183, 192}, {212, 200}, {222, 204}, {235, 217}, {147, 244}, {226, 212}, {155, 248},
    {245, 167}, {148, 246}, {129, 252}, {132, 228}, {153, 214}, {154, 220}, {142, 196}, {225, 223},
    {130, 233}, {135, 231},
};
// Leaves out the last two rows, so under CONVALT the bytes 130 and 135 pass through unchanged.
constexpr std::size_t kZeilenConvAlt = 32;

// Bytes without a row stay as they are, and rows must not exceed the table's length. Each byte is
// looked up once by its original value, so 155 becomes 248 and is not carried on to 176 by the row
// for 248.
std::string nachTabelle(std::string_view text, std::size_t rows) {
  std::array<int, 256> map{};
  map.fill(-1);
  for (std::size_t i = 0; i < rows; ++i) {
    if (map[kZeichen[i][0]] < 0) map[kZeichen[i][0]] = kZeichen[i][1];
  }
  std::string out(text);
  for (char& c : out) {
    const int m = map[static_cast<unsigned char>(c)];
    if (m >= 0) c = static_cast<char>(m);
  }
  return out;
}

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// A value of another type gives empty text, which still takes up a line in LL_Tabelle_als_Feld.
std::string elementText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToText(v);
  if (v.isDate()) return lang::dateToText(v.julian());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return {};
}

}  // namespace

std::string ll_dos2oem(std::string_view text) {
  // The table cp_para names, worked out again only when its text changed
  // (the engine calls this for every field of every line).
  enum Tabelle { kCodePage, kFranzoesisch, kConvAlt };
  struct Wahl {
    bool bekannt = false;
    std::string para;
    Tabelle tabelle = kCodePage;
  };
  // Kept per thread, so the cached choice needs no lock.
  thread_local Wahl wahl;
  thread_local GeleseneVariable stelle;
  Value para;
  // An unset cp_para, or one that is not text, counts as empty and leads to the code page 850
  // conversion.
  const bool gesetzt = leseVariable("cp_para", para, stelle) && para.isText();
  const std::string_view p = gesetzt ? std::string_view(para.text()) : std::string_view();
  if (!wahl.bekannt || wahl.para != p) {
    const std::string gross = lang::upperText(p);
    // The French entry is tested first, so a cp_para naming both gets the full table.
    wahl.tabelle = gross.find("SPRACHE=FRENCH") != std::string::npos ? kFranzoesisch
                   : gross.find("CONVALT") != std::string::npos      ? kConvAlt
                                                                     : kCodePage;
    // p only points into the local para, so the text is copied to outlast this call.
    wahl.para.assign(p);
    wahl.bekannt = true;
  }
  if (wahl.tabelle == kFranzoesisch) return nachTabelle(text, std::size(kZeichen));
  if (wahl.tabelle == kConvAlt) return nachTabelle(text, kZeilenConvAlt);
  return os::cp850ToCp1252(text);
}

std::string LL_Tabelle_als_Feld(const Value& list) {
  std::string out;
  if (list.isArray()) {
    for (const Value& e : list.arr().items) {
      if (e.empty()) continue;
      out += trimmed(elementText(e));
      out += '\n';
    }
  }
  // Only the four letters go and the line feed stays, so the element remains as a blank line: "a",
  // "leer", "b" ends up as "a\n\nb" once the last line feed is dropped below.
  for (std::size_t p; (p = out.find("leer\n")) != std::string::npos;) out.erase(p, 4);
  if (!out.empty()) out.pop_back();
  return out;
}

// Text is converted and numbers become text; a result of any other type is handed back unchanged.
Value LL_Macro(std::string_view expression) {
  Value v = INIMacro(expression);
  if (v.isText()) return Value(ll_dos2oem(v.text()));
  if (v.isNumber()) return Value(lang::numberToText(v));
  return v;
}

std::string LL_Texte(std::string_view memo) {
  std::string text;
  if (!lang::isFunction("mvtextd")) {
    static std::atomic<bool> gemeldet{false};
    // The exchange lets only the first call in the process log this, as the function may run for
    // many memos.
    if (!gemeldet.exchange(true)) QxError("LL_Texte: mvtextd fehlt, Memo unformatiert gedruckt");
    text = std::string(memo);
  } else {
    // The privates last only for this block, so the result is copied into text before it ends. The
    // memo is passed by its variable name, "cMemo", and the formatted text is read back from
    // v_dtext.
    lang::PrivateScope scope;
    lang::declarePrivate("v_dtext", Value(""));
    lang::declarePrivate("nm_maxzz", Value(99));
    lang::declarePrivate("cMemo", Value(std::string(memo)));
    lang::callFunction("mvtextd", {Value("KUNDE"), Value("cMemo"), Value("DMEMO"), Value("PA=no PL=no DR=3 ")});
    Value out = lang::getVariable("v_dtext");
    text = out.isText() ? out.text() : std::string();
  }
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR is kept. With the trailing line ends
    // already cut, "a\r\nb\r\n\r\n" becomes "a\nb".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

QX_FUNCTION(ll_dos2oem) { return Value(ll_dos2oem(lang::args::textOr(args[0]))); }
QX_FUNCTION(LL_Tabelle_als_Feld) { return Value(LL_Tabelle_als_Feld(args[0])); }
QX_FUNCTION(LL_Macro) { return LL_Macro(lang::args::textOr(args[0])); }
QX_FUNCTION(LL_Texte) { return Value(LL_Texte(lang::args::textOr(args[0]))); }

}  // namespace qx
