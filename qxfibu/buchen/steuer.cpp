// The tax kind and side of a booking from its two accounts (defSteuer) and
// the tax of an amount under a tax key (ErmSteuer).  A tax key is the code
// table record "ST" + code; the code is compared exactly (KEY1 holds it
// padded), never as a prefix of a longer code.
#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;



// Positions the alias on the account (order 1), unless it stands there.
void aufKonto(const char* alias, std::string_view konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  const std::string k = pad(konto, 7);
  if (!a->eof() && feld(*a, "KONTONR") == k) return;
  QXSEEK(alias, 1, Value(k));
}

std::string steuerArt(const char* alias, std::string_view konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || a->eof() || feld(*a, "KONTONR") != pad(konto, 7)) return " ";
  const std::string s = feld(*a, "STEUERART");
  return s.empty() ? std::string(" ") : s.substr(0, 1);
}

}  // namespace

bool steuerSuchen(std::string_view codeText) {
  table::WorkArea& info = satz::areaOf("INFO", "ERMSTEUER");
  const std::string code = textutil::trim(codeText);
  const int len = satz::fieldLen(info, "KEY1");
  if (!code.empty()) {
    QXSEEK("INFO", 1, Value("ST" + pad(code, static_cast<std::size_t>(len > 0 ? len : 15))));
    if (!info.eof() && feld(info, "ART") == "ST" && textutil::trim(feld(info, "KEY1")) == code) return true;
  }
  if (!info.eof()) info.goTo(info.lastRec() + 1);
  return false;
}

bool steuerSuchen(std::string_view codeText, std::string_view artText) {
  table::WorkArea& info = satz::areaOf("INFO", "ERMSTEUER");
  const std::string code = textutil::trim(codeText);
  const std::string art = artText.empty() ? std::string(" ") : std::string(artText.substr(0, 1));
  const int len = satz::fieldLen(info, "KEY1");
  if (!code.empty()) {
    QXSEEK("INFO", 1, Value("ST" + pad(code, static_cast<std::size_t>(len > 0 ? len : 15)) + art));
    if (!info.eof() && feld(info, "ART") == "ST" && textutil::trim(feld(info, "KEY1")) == code &&
        (feld(info, "KEY2") + " ").substr(0, 1) == art)
      return true;
  }
  if (!info.eof()) info.goTo(info.lastRec() + 1);
  return false;
}

int defSteuer(std::string_view cSoll, std::string_view cHaben) {
  aufKonto("S_KTO", cSoll);
  aufKonto("H_KTO", cHaben);
  lang::setVariable("cStArt", Value(" "));
  lang::setVariable("cStSH", Value(" "));
  const std::string art = steuerArt("S_KTO", cSoll) + steuerArt("H_KTO", cHaben);
  std::string sh = " ", kind = art;
  if (art == "M " || art == "V ") {
    sh = "S";
    kind = art.substr(0, 1);
  } else if (art == " M" || art == " V") {
    sh = "H";
    kind = art.substr(1, 1);
  }
  lang::setVariable("cStArt", Value(kind));
  lang::setVariable("cStSH", Value(sh));
  return sh == " " ? 1 : 0;
}

bool steuerSuchenFuer(std::string_view code, std::string_view art) {
  const std::string a = textutil::trim(std::string(art));
  return a.empty() ? steuerSuchen(code) : steuerSuchen(code, a);
}

double ErmSteuer(std::string_view cStSchl, double nBetrag) {
  if (!steuerSuchen(cStSchl)) return 0.0;
  return steuerAusInfo(nBetrag);
}

double ErmSteuer(std::string_view cStSchl, double nBetrag, std::string_view art) {
  if (!steuerSuchenFuer(cStSchl, art)) return 0.0;
  return steuerAusInfo(nBetrag);
}

double steuerAusInfo(double nBetrag) {
  table::WorkArea& info = satz::areaOf("INFO", "ERMSTEUER");
  const double satz = std::strtod(textutil::trim(feld(info, "TEXT1")).c_str(), nullptr);
  if (feld(info, "TEXT3").rfind("N", 0) == 0) return nBetrag * satz / 100;  // rate applied as in decimal: 10.50 at 19 is 1.995
  const double teiler = satz + 100;
  return nBetrag - (teiler == 0 ? 0.0 : nBetrag / teiler) * 100;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(defSteuer) { return Value(qx::fibu::defSteuer(textOr(args[0]), textOr(args[1]))); }
// ErmSteuer(cStSchl, nBetrag[, cStArt]): with the tax kind the key of that kind.
QX_FUNCTION(ErmSteuer) {
  return Value(args.size() > 2 ? qx::fibu::ErmSteuer(textOr(args[0]), numberOr(args[1]), textOr(args[2]))
                               : qx::fibu::ErmSteuer(textOr(args[0]), numberOr(args[1])));
}
