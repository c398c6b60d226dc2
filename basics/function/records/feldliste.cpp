#include "basics/function/records/feldliste.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

constexpr std::string_view kMask = "INFO FELD GET";

// The list code padded with blanks to the width of KNR.
std::string padCode(std::string_view code) {
  std::string c = std::string(code) + std::string(20, ' ');
  const int w = satz::fieldLen(satz::areaOf("INFO", "FSI"), "KNR");
  c.resize(static_cast<std::size_t>(w > 0 ? w : 0));
  return c;
}

int lastKey() {
  Value k = publicValue("n_lkey");
  return k.isNumber() ? static_cast<int>(k.asInt()) : 0;
}

// Calls a mask function of the dialogs when it exists.
void callIfThere(std::string_view name, std::initializer_list<Value> args) {
  if (lang::isFunction(name)) lang::callFunction(name, args);
}

}  // namespace

Value FSI(std::string_view cKode, std::string_view cFeld) {
  lang::PrivateScope scope;
  const std::string code = padCode(cKode);
  lang::declarePrivate("cKode", Value(code));
  lang::declarePrivate("cFeld", Value(cFeld));
  const std::string value = satz::valueText(lang::eval(cFeld));
  return QXSEEK("INFO", 1, Value("}" + code + value), Value("INFO->TEXT"));
}

int FGI(std::string_view cKode, std::string_view cFeld) {
  lang::PrivateScope scope;
  const std::string code = padCode(cKode);
  lang::declarePrivate("cKode", Value(code));
  lang::declarePrivate("cFeld", Value(cFeld));
  if (lastKey() != -6) return 0;
  QXSEEK("INFO", 1, Value("}" + code), Value(), 1);
  // Without the search list nobody chose anything: nothing is written.
  // By name: the search lists and entry masks come with later subsystems.
  if (!lang::isFunction("QXSUCHE")) return 0;
  lang::callFunction("QXSUCHE", {Value(std::string(kMask)), Value("INFO")});
  const std::size_t arrow = cFeld.find("->");
  if (lastKey() != 27 && arrow != std::string_view::npos) {
    table::WorkArea& info = satz::areaOf("INFO", "FGI");
    satz::areaOf(cFeld.substr(0, arrow), "FGI").put(cFeld.substr(arrow + 2), info.get("RECHNR"));
  }
  return 0;
}

int FeldDefInfo(int key) {
  table::WorkArea& info = satz::areaOf("INFO", "FELDDEFINFO");
  table::selectArea(info.number());
  switch (key) {
    case 28: {
      // Without the entry mask a new entry could not be filled in.
      if (!lang::isFunction("QXEMASK")) break;
      Value code;
      lang::tryGetVariable("cKode", code);
      satzadd();
      info.put("ART", Value("}"));
      info.put("KNR", code.isText() ? code : Value(""));
      callIfThere("QXEMASK", {Value(std::string(kMask))});
      info.unlock();
      break;
    }
    case -1:
      if (satzlock()) callIfThere("QXEMASK", {Value(std::string(kMask))});
      info.unlock();
      break;
    case -4:
      if (satzlock()) delsatz();
      info.unlock();
      break;
    default:
      break;
  }
  return 1;
}

namespace {
using qx::lang::args::textOr;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(FSI) { return FSI(textOr(args[0]), textOr(args[1])); }
QX_FUNCTION(FGI) { return Value(FGI(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(FeldDefInfo) { return Value(FeldDefInfo(intOr(args[0], 0))); }

}  // namespace qx
