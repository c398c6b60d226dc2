// The check of an order before it is posted: every line the posting would
// refuse (open item missing, already posted) and every line whose open
// item would not come out settled is written to QXSEPAFEHLER.LOG.  Nothing
// is booked; only AUSGL of the lines is set by the settlement grouping.
#include <cstdio>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

bool ausgleichErmitteln(const std::string& zahlArten);

namespace {

std::string betrag(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%14.2f", v);
  return b;
}

}  // namespace

int checkBuchung() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!kopf || kopf->eof() || !s || !rech) return 0;
  const std::string fehlt = fehlendesProgramm({"DZ_RDIF"});
  if (!fehlt.empty()) return meldung(fehlt), 0;
  if (leer(feld(*kopf, "ERSTDAT"))) return meldung("SEPA-Datei noch nicht erstellt!"), 0;
  lang::PrivateScope scope;
  const std::string nr = feld(*kopf, "NUMMER");
  lang::declarePrivate("cAuftragsnummer", Value(nr));
  lang::declarePrivate("cSicRechFart", Value(textVar("cRechFArt")));
  ausgleichErmitteln("R");
  const std::string opArt = textVar("cOPArt");
  std::string log;
  int fehler = 0;
  table::selectArea(s->number());
  s->setOrder(1);
  std::vector<std::uint32_t> zeilen;
  s->seek(Value(nr));
  for (; !s->eof() && feld(*s, "NUMMER") == nr; s->skip(1)) zeilen.push_back(s->recno());
  for (std::uint32_t zr : zeilen) {
    s->goTo(zr);
    const std::string bel = feld(*s, "BEL_NR"), fart = feld(*s, "FART"), konto = feld(*s, "KONTONR");
    const std::string k = pad(opArt, 1) + pad(bel, 15) + pad(fart, 1) + pad(konto, 7);
    const Value g = QXSEEK("RECH", 1, Value(k));
    if ((g.isText() && g.text() == kEofMarker) || rech->eof() ||
        feld(*rech, "ART") + feld(*rech, "NUMMER") + feld(*rech, "FART") + feld(*rech, "KONTONR") != k) {
      log += opArt + " " + bel + " " + fart + " " + konto + ": OP nicht gefunden\r\n";
      ++fehler;
      continue;
    }
    if (zahl(*s, "BUCHRECNO") != 0) {
      log += opArt + " " + bel + " " + fart + " " + konto + ": Wurde bereits verbucht\r\n";
      ++fehler;
      continue;
    }
    // what the posting settles on the item: the offset part, the payment
    // and the discount
    const double ausgl = zahl(*s, "AUSGL"), skonto = std::abs(zahl(*s, "SKONTO"));
    const bool zahlend = fart == "R";
    const double rest = chck(zahl(*s, "BETRAG") - ausgl);
    const double erledigt = chck(ausgl + (zahlend || varZahl("nVerband") > 0 ? rest : 0) + skonto);
    satz::KeepArea keep;
    table::selectArea(rech->number());
    const double offen = lang::callFunction("DZ_RDIF", {}).asDouble();
    if (chck(offen - erledigt) != 0) {
      log += opArt + " " + feld(*rech, "NUMMER") + " " + fart + " " + konto + ": Differenz " + betrag(offen) + betrag(erledigt) +
             "\r\n";
      ++fehler;
    }
  }
  lang::setVariable("cRechFArt", Value(textVar("cSicRechFart")));
  if (fehler > 0) {
    QxStrfile(log, "QXSEPAFEHLER.LOG", true);
    meldung("Beim Verbuchen sind " + std::to_string(fehler) + " Fehler aufgetreten!");
    if (Qxfile("QxFib_SEPA_FehlerBrowser.MSK")) formular("QxFib_SEPA_FehlerBrowser.MSK");
  }
  return 0;
}

}  // namespace qx::fibu::sepa

QX_FUNCTION(QxSepa_CheckBuchung) { return qx::lang::Value(qx::fibu::sepa::checkBuchung()); }
