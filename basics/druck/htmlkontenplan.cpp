// The demo's HTML print (menu Listen / HTML-Kontenplan): the chart of
// accounts of QXKTO printed by HTMLDruck with KONTENHTML.DEF and its
// template, one intermediate sum per account class (the first digit of the
// account number), and the clerk told where the pages are.
#include <string>

#include "basics/druck/htmldruck.h"
#include "basics/druck/lila.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

}  // namespace

int QxHtmlKontenplan() {
  const std::string definition = "KONTENHTML.DEF";
  if (!Qxfile(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + definition)) {
    QxMsgBox("HTML-Kontenplan: " + definition + " fehlt.");
    return 1;
  }
  const table::KeepArea vorher;
  bool eigene = false;
  table::WorkArea* konten = druck::kontenplan(eigene);
  if (!konten) {
    QxMsgBox("HTML-Kontenplan: der Kontenplan QXKTO ist nicht zu \x94" "ffnen.");
    return 1;
  }
  const std::uint32_t satz = konten->recno();
  konten->goTop();
  lang::PrivateScope scope;
  lang::declarePrivate("cHtmlKlasse", Value(std::string(1, ' ')));
  lang::declarePrivate("nSeiGes", Value(0LL));
  lang::evalCommand("cHtmlKlasse := LEFT(KTO->KONTONR, 1)");
  // A class ends when the next account begins with another digit (or
  // there is none).
  const bool ok = HTMLDruck(definition, "!KTO->(EOF())", "KTO->(DBSKIP(1)), !KTO->(EOF())", "", "",
                            "IIF(KTO->(EOF()) .OR. LEFT(KTO->KONTONR, 1) != cHtmlKlasse, "
                            "(cHtmlKlasse := LEFT(KTO->KONTONR, 1), '1'), '')",
                            "");
  const long long seiten = lang::getVariable("nSeiGes").asInt() - 1;
  if (eigene) {
    if (table::selectArea(std::string_view("KTO"))) table::closeArea();
  } else {
    konten->goTo(satz);
  }
  if (ok)
    QxMsgBox("HTML-Kontenplan: " + std::to_string(seiten) + (seiten == 1 ? " Seite, " : " Seiten, ") +
             publicText("cQXTemp") + "KONTEN1.HTM bis KONTEN" + std::to_string(seiten) + ".HTM");
  return ok ? 0 : 1;
}

QX_FUNCTION(QxHtmlKontenplan) { return Value(QxHtmlKontenplan()); }

}  // namespace qx
