// The totals-and-balances list's spreadsheet by country groups:
// ListeSuSa_Excel_LKZ_Summieren replaces the records of ZWIWERTE by one
// record per country group (KONTONR the group, KONTOBEZ "EUR", the sums of
// the amounts of its accounts).  An account's country comes from its
// address (ADR, opened for the run when it is not open and given back);
// domestic and missing codes count as "D  ".  The group is the code looked
// up in the EU table of QXLISTEZM.INI through ListeZM_EUTabelle (reached by
// name); a code the table does not list forms the group "?" + code.
// The lookup itself is the EC sales list's (zm.cpp).
#include <map>
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string gross(std::string s) { return textutil::upperAscii(s); }

const char* const kBetraege[] = {"E_SALDO", "SOLL", "HABEN", "SALDO", "J_E_SALDO", "J_SOLL", "J_HABEN", "J_SALDO"};

}  // namespace

bool ListeSuSa_Excel_LKZ_Summieren() {
  if (!lang::isFunction("ListeZM_EUTabelle")) {
    QxMsgBox("Programmteil ListeZM_EUTabelle nicht vorhanden");
    return false;
  }
  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return false;
  const Value zm = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTEZM.INI");
  const Value eu = INIFind(zm, Value("EU-TABELLE"), "TABELLE");

  const table::Structure s = werte->structure();
  std::string datei = textVar("cQXTemp") + "SUSALKZ";
  if (CreateDBFTemp(datei, std::string("LKZSUM"), Value("ZWIWERTE"), Value("KONTONR")) != 0) {
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return false;
  }
  struct Zu {
    Value tabellen = Value::newArray();
    ~Zu() {
      closedbf("LKZSUM");
      ifclosedbfAll(tabellen);
      table::selectArea("ZWIWERTE");
    }
  } zu;
  // The country codes come from the addresses: opened when not open.
  ifopendbf(zu.tabellen, "QXADR", "ADR");
  table::WorkArea* adr = table::areaByAlias("ADR");
  table::WorkArea* lkz = table::areaByAlias("LKZSUM");
  if (!lkz) return false;

  std::map<std::string, std::uint32_t> gruppen;
  for (werte->goTop(); !werte->eof(); werte->skip(1)) {
    std::string code;
    if (adr) {
      adr->setOrder(1);
      if (adr->seek(Value(feld(*werte, "KONTONR")), false)) code = feld(*adr, "LKZ");
    }
    code = pad(code, 3);
    if (std::string("D  ,DE ,   ").find(code) != std::string::npos) code = "D  ";
    const Value g = lang::callFunction("ListeZM_EUTabelle", {eu, Value(code), Value("?" + trim(code))});
    const std::string gruppe = gross(text(g));
    auto it = gruppen.find(gruppe);
    if (it == gruppen.end()) {
      lkz->append();
      lkz->put(lkz->fieldPos("KONTONR"), Value(gruppe));
      lkz->put(lkz->fieldPos("KONTOBEZ"), Value("EUR"));
      for (const char* b : kBetraege)
        if (int p = lkz->fieldPos(b)) lkz->put(p, geldWert(0));
      it = gruppen.emplace(gruppe, lkz->recno()).first;
    } else {
      lkz->goTo(it->second);
    }
    for (const char* b : kBetraege)
      if (int p = lkz->fieldPos(b)) lkz->put(p, geldWert(zahl(*lkz, b) + zahl(*werte, b)));
    lkz->commit();
  }
  // ZWIWERTE now holds the groups, in group order.
  closedbf("LKZSUM");
  werte->setOrder(0);
  werte->zap();
  table::WorkArea* quelle = table::useArea(true, "", datei, "LKZSUM", false);
  if (quelle) {
    for (quelle->goTop(); !quelle->eof(); quelle->skip(1)) {
      werte->append();
      for (const auto& f : s) werte->put(f.name, quelle->get(f.name));
    }
    werte->commit();
  }
  werte->setOrder(1);
  werte->reindex();
  werte->goTop();
  return true;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeSuSa_Excel_LKZ_Summieren) {
  return qx::lang::Value(qx::fibu::listen::ListeSuSa_Excel_LKZ_Summieren());
}

}  // namespace
