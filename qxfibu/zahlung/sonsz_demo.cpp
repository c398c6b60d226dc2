// The demo's other payments: the posting mask "FI SONSZ BUCH" (booking
// period and voucher date of the posting, F10 posts), the cost-centre list
// "FI BUCH KST" of the payment entry, and one SZ order of
// the own bank 1200 ready to have its file written: order 24019001 with two
// other payments (office supplies and rent, each with its cost centre),
// their item lines, and positions and totals as the selection window
// leaves them (the order subsystem's position run and head update, by
// name).  Run by the demo generator (QxSonsZDemo); a second run changes
// nothing.
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

namespace {

using lang::Value;

constexpr const char* kDemoAuftrag = "24019001";

struct Zahlung {
  const char *nr, *soll, *such, *iban, *bic, *inhaber, *vzweck1, *vzweck2, *bel;
  double betrag;
};

void demoAuftrag() {
  std::vector<std::string> geoeffnet;
  for (auto [name, alias] : {std::pair{"QXSEPA_K", "SEPAKOPF"}, std::pair{"QXSEPA_P", "SEPAPOS"},
                             std::pair{"QXSEPA_S", "SEPASPLIT"}, std::pair{"QXSEPA_SZ", "SEPASONSZ"}}) {
    if (table::areaByAlias(alias)) continue;
    satz::KeepArea keep;
    opendbf(name, alias);
    if (table::areaByAlias(alias)) geoeffnet.push_back(alias);
  }
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  const std::string nummer = pad(kDemoAuftrag, 11);
  bool neu = false;
  if (kopf && split && sz && table::areaByAlias("SEPAPOS")) {
    satz::KeepArea keep;
    kopf->setOrder(0);
    bool da = false;
    for (kopf->goTop(); !kopf->eof() && !da; kopf->skip(1)) da = feld(*kopf, "NUMMER") == nummer;
    neu = !da;
    if (neu) {
      table::selectArea(kopf->number());
      if (satzadd()) {
        text(*kopf, "ART", "SZ");
        text(*kopf, "NUMMER", nummer);
        text(*kopf, "KONTONR", "1200");
        text(*kopf, "UMLKONTO", "1360");
        text(*kopf, "ABDATUM", "20240320");
        text(*kopf, "DATUM", "20240315");
        text(*kopf, "SB_NR", "001");
        kopf->unlock();
      }
      const Zahlung zahlungen[] = {
          {"0001", "4930", "BUEROWELT", "DE02120300000000202051", "BYLADEM1001", "B\x81rowelt M\x81ller & S\x94hne",
           "Rechnung 2024-117 vom 04.03.2024", "Kopierpapier und Toner", "SZ-DEMO-1", 238.00},
          {"0002", "4200", "HAUSVERW", "DE12500105170648489890", "GENODEF1S04", "Hausverwaltung O'Connor",
           "Miete M\x84rz 2024", "Lager Halle 2", "SZ-DEMO-2", 1250.00},
      };
      for (const Zahlung& z : zahlungen) {
        table::selectArea(sz->number());
        if (satzadd()) {
          text(*sz, "NUMMER", nummer);
          text(*sz, "SONSZNR", z.nr);
          text(*sz, "DATUM", "20240315");
          text(*sz, "ZEIT", "09:30:00");
          text(*sz, "SOLL", z.soll);
          text(*sz, "HABEN", "1360");
          text(*sz, "FART", "G");
          geld(*sz, "BETRAG", z.betrag);
          text(*sz, "SUCHKODE", z.such);
          text(*sz, "NAME1", std::string(z.inhaber).substr(0, 30));
          text(*sz, "IBAN", z.iban);
          text(*sz, "BIC", z.bic);
          text(*sz, "INHABER", z.inhaber);
          text(*sz, "VZWECK1", z.vzweck1);
          text(*sz, "VZWECK2", z.vzweck2);
          text(*sz, "BEL_NR", z.bel);
          text(*sz, "KST", "100");
          sz->unlock();
        }
        table::selectArea(split->number());
        if (satzadd()) {
          text(*split, "NUMMER", nummer);
          text(*split, "KONTONR", z.soll);
          geld(*split, "BETRAG", z.betrag);
          text(*split, "SONSZNR", z.nr);
          text(*split, "FART", "G");
          split->unlock();
        }
      }
      for (table::WorkArea* a : {kopf, split, sz}) a->commit();
    }
  }
  if (neu && lang::isFunction("QxSepa_PosLaufSonsZ") && lang::isFunction("QxSepa_KopfUpdate")) {
    satz::KeepArea keep;
    lang::PrivateScope scope;
    lang::declarePrivate("cAuftragsnummer", Value(nummer));
    lang::declarePrivate("tfErstellt", Value(false));
    lang::declarePrivate("cBuchArt", Value(std::string("SZ")));
    lang::declarePrivate("nVerband", Value(0));
    lang::declarePrivate("nURV", Value(0));
    kopf->setOrder(0);
    for (kopf->goTop(); !kopf->eof() && feld(*kopf, "NUMMER") != nummer; kopf->skip(1)) {
    }
    table::selectArea(kopf->number());
    lang::callFunction("QxSepa_PosLaufSonsZ");
    lang::callFunction("QxSepa_KopfUpdate");
  }
  for (const std::string& a : geoeffnet) closedbf(a);
}

}  // namespace

void QxSonsZDemo() {
  definition::maskenOeffnen();
  definition::eingabe("FI SONSZ BUCH", "Sonstige Zahlungen verbuchen",
                      {{"Buchungsperiode", {"  1", "cPeriode", 6, 1, 22, "999999"}},
                       {"Belegdatum", {"  2", "cBelDat", 8, 2, 22, "99999999"}}});
  // the cost centres the entry of a payment offers on F7
  definition::liste("FI BUCH KST", "Kostenstellen", "KO",
                    {{"Kostenstelle", "LEFT(INFO->KEY1, 10)", 12}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  definition::maskenSchliessen();
  demoAuftrag();
}

}  // namespace qx::fibu

QX_FUNCTION(QxSonsZDemo) {
  qx::fibu::QxSonsZDemo();
  return qx::lang::Value();
}
