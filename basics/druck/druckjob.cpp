// The frame of a line-print job (qxdkey): the start reads the printer
// control codes of QXLLTXT.INI and creates the print work file, the page
// feed writes a form feed, the end closes the file and hands it to the text
// print (LLTxTDruck, section QXLILA).
//
// QXLLTXT.INI (company folder), as the frame reads it:
//   [STEUERZEICHEN] CODE-1 ... CODE-99   code n as an expression (pr_code[n])
//   [QXLILA]        OUT-DATEI            the work file's name, an expression;
//                                        its blanks are removed
// A work file that could not be created or written completely is reported
// at the end, which then prints nothing and gives false.
#include "basics/druck/textdruck.h"

#include <algorithm>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/zeilendruck.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// The array variable of that name with at least n elements ("" each), made
// public when the program declared none.
lang::Array& feldVariable(std::string_view name, std::size_t n) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isArray()) {
    lang::declarePublic(name, Value::array(std::vector<Value>(n, Value(""))));
    v = lang::getVariable(name);
  }
  lang::Array& a = v.arr();
  while (a.items.size() < n) a.items.emplace_back("");
  return a;  // the array is shared with the variable
}

void bereichZurueck() {
  lang::setVariable("nVSeite", Value(0));
  lang::setVariable("nBSeite", Value(99999));
}

void start() {
  lang::setVariable("n_zz", Value(0));
  lang::setVariable("n_dkey", Value(0));
  lang::Array& cp = feldVariable("CP_WORK", 10);
  // A job started again (.LPT) drops the file it had open.
  if (const long long alt = druckDateiHandle()) {
    std::string egal;
    druckDateiSchliessen(alt, egal);
  }
  const Value ini = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLLTXT.INI");
  lang::Array& codes = feldVariable("pr_code", 99);
  const Value sektion("STEUERZEICHEN");
  for (int n = 1; n <= 99; ++n) {
    const Value c = INIFind(ini, sektion, "CODE-" + std::to_string(n));
    codes.items[static_cast<std::size_t>(n - 1)] = c.isText() ? c : Value("");
  }
  const Value name = INIFind(ini, Value("QXLILA"), "OUT-DATEI");
  std::string datei = name.isText() ? name.text() : std::string();
  datei.erase(std::remove(datei.begin(), datei.end(), ' '), datei.end());
  cp.items[5] = Value(datei);
  cp.items[4] = Value(lang::numberToText(Value(druckDateiAnlegen(datei))));
}

void seitenvorschub() {
  lang::setVariable("n_zz", Value(0));
  PR1("\x0c");
  PRL(1);
}

Value ende() {
  lang::Array& cp = feldVariable("CP_WORK", 10);
  const std::string datei = cp.items[5].isText() ? cp.items[5].text() : std::string();
  std::string grund;
  const bool geschrieben = druckDateiSchliessen(druckDateiHandle(), grund);
  cp.items[4] = Value("");
  Value r(0);
  if (!geschrieben) {
    QxMsgBox(grund + " !\r\nDer Druck wurde nicht ausgegeben.");
    r = Value(false);
  } else {
    lang::callFunction("LLTxTDruck", {Value(datei), Value("QXLILA")});
  }
  bereichZurueck();
  lang::setVariable("n_rand", Value(0));
  return r;
}

}  // namespace

Value qxdkey(std::string_view schritt) {
  if (!lang::variableExists("nVSeite")) {
    lang::declarePublic("nVSeite", Value(0));
    lang::declarePublic("nBSeite", Value(99999));
  }
  if (schritt.find('D') != std::string_view::npos) start();
  else if (schritt.find('P') != std::string_view::npos) seitenvorschub();
  else if (schritt.find('E') != std::string_view::npos) return ende();
  return Value(0);
}

QX_FUNCTION(qxdkey) { return qxdkey(lang::args::textOr(args[0])); }

}  // namespace qx
