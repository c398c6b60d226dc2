// The demo company's fixed assets (QxAnlagenDemo, run by the demo
// generator): four depreciation types and three assets with their
// schedules in both valuations.
#include <string>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {
namespace {

using lang::Value;

struct Typ {
  const char *code, *methode, *rundung, *name, *jahre, *proz, *art;
};
struct Anlage {
  const char *inventar, *text, *konto, *kst, *zugang;
  double betrag;
  const char* art;
  int jahre;
  double proz;
  const char* art2;
  int jahre2;
  double proz2;
};

void QxAnlagenDemo() {
  afaTabellenSichern();
  lang::PrivateScope scope;
  lang::declarePrivate("aAFADBF", Value::newArray());
  lang::declarePrivate("cBilanzArt", Value("H"));
  lang::declarePrivate("cLastBilanzArt", Value("H"));
  Value liste = varWert("aAFADBF");
  for (const auto& [t, a] : {std::pair{"QXINFO", "INFO"}, {"QXSYSDAT", "SYSDAT"}, {"QXAFASYS", "AFASYS"},
                             {"QXAFA", "AFA"}, {"QXAFAJAHR", "AFAJJ"}, {"QXAFATZUGANG", "TZUGANG"}})
    ifopendbf(liste, t, a);
  table::WorkArea& afa = satz::areaOf("AFA", "QxAnlagenDemo");
  if (afa.lastRec() == 0) {
    table::WorkArea& info = satz::areaOf("INFO", "QxAnlagenDemo");
    const Typ typen[] = {{"L10", "L", "", "Linear 10 %", "10", " 10.00", "3"},
                         {"D25", "D", "", "Degressiv 25 %", "4", " 25.00", "4"},
                         {"L10R", "L", "J", "Linear 10 %, ganze Euro", "10", " 10.00", "4"},
                         {"GWG", "L", "", "Geringwertig 100 %", "1", "100.00", "4"}};
    table::selectArea(info.number());
    for (const Typ& t : typen) {
      satzadd();
      text(info, "ART", "AF");
      text(info, "KEY1", t.code);
      text(info, "KEY2", t.methode);
      text(info, "TEXT", t.rundung);
      text(info, "TEXT1", t.name);
      text(info, "TEXT2", t.jahre);
      text(info, "TEXT3", t.proz);
      text(info, "TEXT4", t.art);
      text(info, "TEXT5", "0");
      info.unlock();
    }
    const Anlage anlagen[] = {
        {"M-001", "CNC-Fraesmaschine", "0420", "100", "20200415", 12000.00, "L10", 10, 10, "L10", 10, 10},
        {"M-002", "Verpackungsanlage", "0420", "200", "20240102", 10000.00, "D25", 4, 25, "L10", 10, 10},
        {"F-001", "Lieferwagen", "0320", "200", "20230301", 30000.00, "L10", 10, 10, "D25", 4, 25}};
    table::WorkArea& sys = satz::areaOf("AFASYS", "QxAnlagenDemo");
    int nr = 0;
    for (const Anlage& a : anlagen) {
      table::selectArea(afa.number());
      satzadd();
      text(afa, "SNR", strZahl(++nr, 5, 0));
      text(afa, "INVENTARNR", a.inventar);
      text(afa, "BEZEICH1", a.text);
      text(afa, "KONTONR", a.konto);
      text(afa, "KST", a.kst);
      text(afa, "ZUGANG", a.zugang);
      geld(afa, "BETRAG", a.betrag);
      text(afa, "AFA_ART", a.art);
      afa.put("AFA_JAHRE", Value(static_cast<long long>(a.jahre)));
      geld(afa, "AFA_PROZ", a.proz);
      text(afa, "AFA_2ART", a.art2);
      afa.put("AFA_2JAHRE", Value(static_cast<long long>(a.jahre2)));
      geld(afa, "AFA_2PROZ", a.proz2);
      afa.unlock();
      afa_werte("LOESCH_JJ NEU", "H", "H");
      afa_werte("LOESCH_JJ NEU", "S", "H");
    }
    table::selectArea(sys.number());
    sys.goTo(1);
    satzlock();
    sys.put("LFDNR", Value(static_cast<long long>(nr)));
    sys.unlock();
  }
  Value zu = varWert("aAFADBF");
  ifclosedbfAll(zu);
}

}  // namespace
}  // namespace qx::fibu::anlagen

QX_FUNCTION(QxAnlagenDemo) {
  qx::fibu::anlagen::QxAnlagenDemo();
  return qx::lang::Value();
}
