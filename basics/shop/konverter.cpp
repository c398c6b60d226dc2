// The shop's text converters (see konverter.h).
#include "basics/shop/konverter.h"

#include "basics/druck/rtf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx::shop {

// Converts OEM text to RTF by setting options for the report printing's converters and correcting
// their line result. IS_Text2RTF puts the character and line functions of this namespace into the
// shared Text2RTFMit, while Text2RTF_IS keeps its default ones. The functions at the end make all
// of them callable by name.
std::string IS_DOS2RTF(std::string_view cText) { return DOS2RTF(cText); }

std::string IS_Epson2Rtf(std::string_view cZeile, std::string& cSchrift) {
  // Copied first because Epson2Rtf changes cSchrift to the format reached at the end of the line,
  // while the result begins with the old one. The min on the length keeps substr from throwing on
  // a short result.
  const std::string start = cSchrift;
  std::string r = Epson2Rtf(cZeile, cSchrift);
  // Epson2Rtf begins with the prefix the line started with and a blank.
  return start + r.substr(std::min(r.size(), start.size() + 1));
}

std::string IS_Text2RTF(std::string_view cText, std::string_view cFeld) {
  RtfArt art;
  art.zeichen = IS_DOS2RTF;
  art.zeile = IS_Epson2Rtf;
  art.ersteMitPar = false;
  art.trimmen = true;
  art.ende = " }";
  return Text2RTFMit(cText, cFeld, art);
}

std::string Text2RTF_IS(std::string_view cText, std::string_view cFeld) {
  RtfArt art;
  // Everything else stays at its default, so here the blank behind the prefix and the trailing
  // blanks of a line remain.
  art.ersteMitPar = false;
  return Text2RTFMit(cText, cFeld, art);
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(IS_Text2RTF) { return Value(qx::shop::IS_Text2RTF(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(Text2RTF_IS) { return Value(qx::shop::Text2RTF_IS(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(IS_DOS2RTF) { return Value(qx::shop::IS_DOS2RTF(textOr(args[0]))); }
QX_FUNCTION(IS_Epson2Rtf) {
  std::string font = textOr(args[1]);
  Value r(qx::shop::IS_Epson2Rtf(textOr(args[0]), font));
  // The format carries over to the next line only if the caller passed the variable by reference.
  if (args.isByRef(1)) args.ref(1) = Value(font);
  return r;
}
QX_FUNCTION(IS_EpsonSchriftAttrUmdef) { return qx::lang::callFunction("EpsonSchriftAttrUmdef", args); }
QX_FUNCTION(IS_EpsonSchriftUmdef) { return qx::lang::callFunction("EpsonSchriftUmdef", args); }

}  // namespace
