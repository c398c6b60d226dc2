// Functions of the search lists that definition data calls by name: the
// colour rule, the tick pictures of cells, the helpers of composed sort
// expressions and the context menu's bridge to the installation's GETWV.
#include "basics/masken/suchliste/regeln.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::suchliste {

using lang::Value;

// MVSucheFarbe(cText, nSpalte, cPara): {foreground, background} of the code
// the text ends in, nil when none applies.
QX_FUNCTION(MVSucheFarbe) { return args[0].isText() ? MVSucheFarbe(args[0].text()) : Value(); }

// Def_BMP(x) / Def_ICO(x): the tick bitmap 510 / icon 601 for "J", "JA", "OK".
QX_FUNCTION(Def_BMP) { return HakenBild(args[0], 510); }
QX_FUNCTION(Def_ICO) { return HakenBild(args[0], 601); }

// QXSORT_OHNE_LEER(cWert): blank values sort last.
QX_FUNCTION(QXSORT_OHNE_LEER) { return args[0].isText() ? Value(SortOhneLeer(args[0].text())) : args[0]; }

// QXNOTHING(...): the empty text, whatever it is given.
QX_FUNCTION(QXNOTHING) { return Value(""); }

// suche_bloesch(): true, nothing else.
QX_FUNCTION(suche_bloesch) { return Value(true); }

// DummyGetWV(nPara): GETWV(nPara) by name, built as a call text in the
// private cDummyFunktion.  GETWV is the installation's; without it the
// context menu item does nothing.
QX_FUNCTION(DummyGetWV) {
  const long long n = args[0].isNumber() ? lang::args::wholeNumber(args[0], 0) : 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cDummyFunktion", Value("GETWV(" + std::to_string(n) + ")"));
  if (!lang::isFunction("GETWV")) return Value();
  return lang::eval("GETWV(" + std::to_string(n) + ")");
}

}  // namespace qx::suchliste
