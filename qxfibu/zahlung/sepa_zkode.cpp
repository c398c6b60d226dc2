// The payment-code conversion run QxSepa_OPZKODEUmsetz: a debtor account
// whose payment code is a three-character code beginning with "6" hands
// that code to each of its open items whose code is a three-character code
// beginning with "4".  Every change is logged in OPZKODEUMSETZ.LOG of the
// company folder (the header line of the run replaces an earlier log), and
// a message box says when the run is done.  The run works on the open work
// areas KTO and RECH (order 2 of both, left active) and locks each item
// only for its write.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// A code of exactly three characters (trailing blanks removed) beginning
// with the given character.
bool dreier(std::string_view code, char erstes) {
  const std::string t = textutil::rtrim(code);
  return t.size() == 3 && t[0] == erstes;
}

}  // namespace

int opZkodeUmsetzen() {
  const std::string log = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "OPZKODEUMSETZ.LOG";
  QxStrfile("Lauf " + textVar("cp_datum") + " " + satz::timeNow() + "\r\n", log, false);
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (kto && rech) {
    table::selectArea(kto->number());
    kto->setOrder(2);
    kto->seek(Value("D"), false);
    for (; !kto->eof() && feld(*kto, "ART") == "D"; kto->skip(1)) {
      const std::string code = feld(*kto, "ZKODE");
      if (!dreier(code, '6')) continue;
      const std::string key = feld(*kto, "ART") + feld(*kto, "KONTONR");
      table::selectArea(rech->number());
      rech->setOrder(2);
      rech->seek(Value(key), false);
      for (; !rech->eof() && feld(*rech, "ART") + feld(*rech, "KONTONR") == key; rech->skip(1)) {
        const std::string alt = feld(*rech, "ZKODE");
        if (!dreier(alt, '4')) continue;
        QxStrfile(feld(*rech, "KONTONR") + " " + feld(*rech, "NUMMER") + " " + alt + "->" + code + "\r\n", log, true);
        if (!satzlock()) continue;
        text(*rech, "ZKODE", code);
        rech->unlock();
      }
      table::selectArea(kto->number());
    }
  }
  meldung("Lauf beendet");
  return 0;
}

}  // namespace qx::fibu::sepa

QX_FUNCTION(QxSepa_OPZKODEUmsetz) { return qx::lang::Value(qx::fibu::sepa::opZkodeUmsetzen()); }
