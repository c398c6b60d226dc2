// The prima nota of the classic DATEV export (button 3 of "FI DATEV"): the
// bookings of QXFDATEN listed page by page through the dot-command text
// printer.  Three templates of the company folder make the list:
//   QXDATEVK.TXT  the page head, with the header record VORL as data; its
//                 .PL line sets the page length of the positions
//   QXDATEVP.TXT  one booking, with DATEN on it
//   QXDATEVF.TXT  the foot, after the last booking
// The templates end without a line end: the printer adds one to the text.
// The print variables c_sort, n_zz, nm_maxzz, n_sz, n_ges (the signed sum of
// the bookings printed so far), n_lfdnr (the booking's running number) and
// m_txtk/m_txtp/m_txtf are privates of DatevPrimaNota, read by the
// templates' markers.
//
// The order is a temporary index qxfzwi in the user's temp folder: "1" the
// receipt number, "2" the account in 7 places (every DATEV account fits)
// and the date text, anything else the date text.  Afterwards DATEN has no
// index, so a data file written next takes the bookings in record order.
#include <string>

#include "basics/druck/textdruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/klassisch.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

double zahlVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : 0;
}
long long ganzVar(std::string_view name) { return static_cast<long long>(zahlVar(name)); }
std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
double cent(double x) { return static_cast<double>(static_cast<long long>(x * 100 + (x < 0 ? -0.5 : 0.5))) / 100; }

std::string sortSchluessel(const std::string& c) {
  if (c == "1") return "belegnr";
  if (c == "2") return "str(konto,7)+datum";
  return "datum";
}

// The work area DATEN without any index when the print ends, however it ends.
struct OhneIndex {
  table::WorkArea& a;
  ~OhneIndex() { a.orderListClear(); }
};

}  // namespace

int DatevPrimaNota() {
  table::WorkArea& daten = satz::areaOf("DATEN", "DatevPrimaNota");
  table::WorkArea& vorl = satz::areaOf("VORL", "DatevPrimaNota");
  lang::PrivateScope scope;
  lang::declarePrivate("c_sort", Value("1"));
  for (const char* n : {"n_zz", "nm_maxzz", "n_sz", "n_ges", "n_lfdnr"}) lang::declarePrivate(n, Value(0));
  for (const char* n : {"m_txtk", "m_txtp", "m_txtf"}) lang::declarePrivate(n, Value(""));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI DATEV DRUCK")});
  if (zahlVar("n_lkey") == 27) return 0;
  const std::string lw = textVar("cQXLw");
  lang::setVariable("m_txtk", Value(QxMemoRead(lw + "QXDATEVK.TXT")));
  lang::setVariable("m_txtp", Value(QxMemoRead(lw + "QXDATEVP.TXT")));
  lang::setVariable("m_txtf", Value(QxMemoRead(lw + "QXDATEVF.TXT")));
  qxdkey("D");
  table::selectArea(daten.number());
  {
    OhneIndex ohne{daten};
    daten.orderListClear();
    daten.orderCreate(textVar("cQXTemp") + "qxfzwi", sortSchluessel(textVar("c_sort")), Value(), false);
    daten.goTop();
    double summe = 0;
    while (!daten.eof()) {
      lang::setVariable("n_lfdnr", Value(ganzVar("n_lfdnr") + 1));
      if (zahlVar("n_sz") == 0 || zahlVar("n_zz") > zahlVar("nm_maxzz")) {
        if (zahlVar("n_sz") > 0) qxdkey("P");
        lang::setVariable("n_zz", Value(0));
        lang::setVariable("n_sz", Value(ganzVar("n_sz") + 1));
        mvtextd("VORL", "M_TXTK", "DMEMO", "");
      }
      mvtextd("DATEN", "M_TXTP", "DMEMO", "PA=no PL=no");
      table::selectArea(daten.number());
      const double betrag = zahl(daten, "UMSATZ");
      summe = cent(feld(daten, "VORZ") == "+" ? summe + betrag : summe - betrag);
      lang::setVariable("n_ges", Value(summe));
      daten.skip(1);
    }
    mvtextd("DATEN", "M_TXTF", "DMEMO", "PA=no PL=no");
    table::selectArea(vorl.number());
    vorl.goTop();
    if (!vorl.eof() && satzlock()) {
      vorl.put("PNDRUCK", Value("J"));
      vorl.unlock();
      vorl.commit();
    }
    qxdkey("E");
    table::selectArea(daten.number());
  }
  return 0;
}

QX_FUNCTION(DatevPrimaNota) { return Value(static_cast<long long>(DatevPrimaNota())); }

}  // namespace qx::fibu::datev
