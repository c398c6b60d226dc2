/*
 * Turns the colour code of a mask text into a GUI colour number and adds the company code to
 * window titles. Emask_HFarbe reduces a code to an entry number and leaves the table access to
 * MaskenFarbe; the two QX_FUNCTION wrappers offer the work to expression code.
 */
#include "basics/masken/classic/farbe.h"

#include <array>

#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::classic {

using lang::Value;

namespace {
constexpr std::array<int, 20> kFarben = {2, 5, 4, 3, 6, 0, 15, 14, 7, 1, 9, 12, 11, 10, 13, -1, 8, -2, -255, -34};
}  // namespace

int MaskenFarbe(int n) { return n >= 1 && n <= 20 ? kFarben[static_cast<std::size_t>(n - 1)] : 0; }

int Emask_HFarbe(std::string_view cWert, bool okFG) {
  double n = 0;
  if (cWert.substr(0, 3) == "F=&") {
    const Value v = lang::eval(cWert.substr(3));
    n = v.isNumber() ? v.asDouble() : 0;
  } else {
    // The size test keeps substr from throwing on a text shorter than two characters. At most two
    // characters count, so "F=123" reads as 12.
    n = lang::valueOfText(cWert.size() > 2 ? cWert.substr(2, 2) : std::string_view()).asDouble();
  }
  if (n > 0 && n <= 20) return MaskenFarbe(static_cast<int>(n));
  return MaskenFarbe(okFG ? 10 : 20);
}

Value EmaskTitel(const Value& cTitel) {
  const std::string titel = cTitel.isText() ? cTitel.text() : std::string();
  Value kode;
  if (!lang::tryGetVariable("CP_FAKODE", kode) || !kode.isText()) return cTitel.isNil() ? Value("") : cTitel;
  const std::string k = textutil::trim(kode.text());
  if (titel.find(" " + k) != std::string::npos) return cTitel.isNil() ? Value("") : cTitel;
  // The outer trim drops the joining blank when the title is empty, so the code M1 then gives just
  // "M1".
  return Value(textutil::trim(textutil::trim(titel) + " " + k));
}

QX_FUNCTION(Emask_HFarbe) {
  return Value(
      Emask_HFarbe(lang::args::optText("Emask_HFarbe", args, 0), lang::args::optLogical("Emask_HFarbe", args, 1, false)));
}

QX_FUNCTION(EmaskTitel) { return EmaskTitel(args.size() > 0 ? args[0] : Value()); }

}  // namespace qx::classic
