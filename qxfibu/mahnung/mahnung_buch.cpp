// Recording a dunning run (Mahn_buch): for every proposal whose notice was
// printed on paper (GEDRUCKT "J", print flag not "N"), the items that the
// notice listed (mahnpos) get their level raised by one up to the highest
// level and the run's date; then the account's address gets the date.
// Each item is locked and read again first: an item paid, reversed or
// changed since the notice, or no longer due, keeps level and date, and so
// does an item raised on the run's date already (a recording cut short and
// started again the same day raises each item once).  Items
// booked after the run were on no notice and stay as they are; proposals
// whose notice was not printed change nothing.
//
// With the open items on the database server the recording is one server
// transaction (server::Unit), committed before the work table is emptied:
// a kill or a lost connection before the commit leaves no item raised and
// the proposals kept, so the next recording raises them all; after it,
// the next recording finds every item raised on the run's date and raises
// none again.  (The records written stay locked until the commit.)  On a
// folder each item is written on its own, and the run's date tells the
// next recording which were raised.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/unit.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/mahnstufe.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

// The item still is what the notice showed and may be raised.
bool nochZuBuchen(table::WorkArea& r, const std::string& konto, const std::string& fart, const std::string& nummer,
                  MahnWerte& w) {
  if (r.eof() || r.deleted()) return false;
  if (feld(r, "ART") != "D" || feld(r, "KONTONR") != konto || feld(r, "FART") != fart || feld(r, "NUMMER") != nummer)
    return false;
  if (fart != "R" || Mahn_Frist(r) > w.bisFrist || w.istBankEinzug(feld(r, "ZKODE"))) return false;
  if (feld(r, "GESPERRT") == "M" || feld(r, "MSPERRE") == "J") return false;
  const std::string f = textVar("cFactoring");
  if (!f.empty() && f.find(feld(r, "ZKODE")) != std::string::npos) return false;
  if (varWahr("tfFactoring") && factoring()) return false;
  return zahlung::DZ_RDIF(r) != 0;
}

}  // namespace

table::Structure mahnPosStruktur() {
  return {{"KONTONR", 'C', 7, 0}, {"SATZ", 'N', 10, 0}, {"FART", 'C', 1, 0}, {"NUMMER", 'C', 15, 0}};
}

int Mahn_buch() {
  const Value antwort = QXMENU("FI MAHN VERBUCH");
  if (!antwort.isText() || textutil::trim(antwort.text()) != "JA") return 0;
  return mahnBuchen();
}

int mahnBuchen() {
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_BUCH");
  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_BUCH");
  table::WorkArea* adr = table::areaByAlias("ADR");
  table::WorkArea* pos = table::areaByAlias("mahnpos");
  const std::string datum = datkurz(satz::publicText("cp_datum"));
  MahnWerte w = MahnWerte::lesen();
  table::KeepArea keep;

  // The kept positions per account, read once.
  std::unordered_map<std::string, std::vector<std::uint32_t>> positionen;
  if (pos)
    for (pos->goTop(); !pos->eof(); pos->skip(1))
      if (!pos->deleted()) positionen[feld(*pos, "KONTONR")].push_back(pos->recno());

  std::optional<server::Unit> unit;
  if (rech.server()) unit.emplace();
  for (mahn.goTop(); !mahn.eof(); mahn.skip(1)) {
    if (feld(mahn, "DRUCK") == "N" || feld(mahn, "GEDRUCKT") != "J") continue;
    const std::string konto = feld(mahn, "KONTONR");
    if (const auto it = positionen.find(konto); pos && it != positionen.end()) {
      for (const std::uint32_t p : it->second) {
        pos->goTo(p);
        table::selectArea(rech.number());
        rech.goTo(static_cast<std::uint32_t>(zahl(*pos, "SATZ")));
        if (!nochZuBuchen(rech, konto, feld(*pos, "FART"), feld(*pos, "NUMMER"), w)) continue;
        if (!satzlock()) continue;
        // Read again under the lock: another clerk may have paid it.  An
        // item that already carries the run's date was raised today (by
        // this recording before it was cut short, or by another): the level
        // and its date are one record, so it is not raised a second time.
        if (nochZuBuchen(rech, konto, feld(*pos, "FART"), feld(*pos, "NUMMER"), w) &&
            feld(rech, "MAHN_DAT") != datum) {
          const int s = mahnStufe(rech);
          if (s < w.maxStufe) mahnStufeSetzen(rech, s + 1);
          text(rech, "MAHN_DAT", datum);
          updFibu("QXRECH.DBF", "A",
                  "Mahnstufe " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
        }
        // The unlock writes the record; the run is made durable once, at
        // its end, not item by item.
        rech.unlock();
      }
    }
    if (adr) {
      adr->setOrder(1);
      if (adr->seek(Value(konto), false)) {
        table::selectArea(adr->number());
        if (satzlock()) {
          text(*adr, "MAHN_DAT", datum);
          updFibu("QXADR.DBF", "A", "Mahnstufe " + konto);
          adr->unlock();
        }
      }
    }
  }

  rech.commit();
  if (adr) adr->commit();
  if (table::WorkArea* kenn = table::areaByAlias("KENN")) kenn->commit();
  if (std::string grund; unit && !unit->commit(grund)) {
    QxError("Mahnlauf: Die Verbuchung ist auf dem Server nicht abzuschlie\xe1" "en (nichts ist verbucht, die "
            "Vorschl\x84ge bleiben): " + grund);
    return 0;
  }

  table::selectArea(mahn.number());
  mahn.orderListClear();
  mahn.zap();
  mahn.orderCreate(textVar("cDatei") + ".NTX", "kontonr", {}, false);
  if (pos) {
    table::selectArea(pos->number());
    pos->zap();
  }
  table::selectArea(mahn.number());
  mahn.goTop();
  return 6;
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(Mahn_buch) { return qx::lang::Value(qx::fibu::listen::Mahn_buch()); }
}  // namespace
