// The menu items Stammdaten / Korrespondenz: QxKorrespondenz(cArt) asks for
// the partner through the quick search over the merchandise customers ("K",
// the default) or suppliers ("L") and opens that partner's documents:
// QXTEXT with the partner's number (its record number in the merchandise
// tables, as the correspondence reaches it; padded to the key's width) and the template INI
// QXWTEXT_<kind>.INI of the company.  The partner table, the contact
// persons and, for customers, the delivery addresses stay open for the
// browser's actions (merge expressions, pickers).  Esc in the search opens
// nothing: the search starts from the table's end, where Esc leaves it.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;

void offen(const char* name, const char* alias) {
  if (!qx::table::areaByAlias(alias)) qx::opendbf(name);
}

}  // namespace

QX_FUNCTION(QxKorrespondenz) {
  const bool lieferant = args.size() > 0 && args[0].isText() && args[0].text() == "L";
  const std::string art = lieferant ? "L" : "K", alias = lieferant ? "LIEF" : "KUNDE";
  offen(lieferant ? "QXLIEF" : "QXKUNDE", alias.c_str());
  offen("QXWTPERS", "PERS");
  if (!lieferant) offen("QXLADR", "LADR");
  qx::table::WorkArea* p = qx::table::areaByAlias(alias);
  if (!p || p->fieldPos("KNR") == 0) return Value(false);
  // The search answers the same whether a partner was taken or not; on Esc
  // it puts the table back where it stood: at its end, so nothing opens.
  p->goTo(p->lastRec() + 1);
  qx::lang::callFunction(lieferant ? "L_XSUCHE" : "KD_XSUCHE");
  p = qx::table::areaByAlias(alias);
  if (!p || p->eof()) return Value(false);
  // The key as the document table keeps it (ARTKENN, 10 wide): the list
  // compares it whole, and the person table is sought by kind + key + number.
  std::string knr = p->get(p->fieldPos("KNR")).text();
  knr.resize(10, ' ');
  qx::lang::callFunction("QXTEXT", {Value(art), Value(knr), Value("QXWTEXT_" + art + ".INI")});
  return Value(true);
}
