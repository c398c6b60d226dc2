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
// With the open items on the database server the recording goes in parts
// of at most server::kRecordsPerUnit items and addresses, each one server
// transaction (server::Unit): a record written stays locked to its
// transaction's commit, and the server's lock table holds only some
// thousands of such locks at its default settings, so one transaction over
// a large office's items would fail whole.  A kill or a lost connection
// leaves the parts committed before it raised and the rest as it was, and
// the proposals stay: the next recording finds the items and addresses of
// those parts carrying the run's date and leaves them, and records the
// rest, so that the two runs together give what one whole run gives.  A
// part reads and locks its items and addresses in sets.  On a folder each
// item is written on its own, and the run's date tells the next recording
// which were raised.
#include <algorithm>
#include <cstdint>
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
#include "platform/server/hints.h"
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

// A kept position of a printed notice: the item's record and what it was.
struct Position {
  std::uint32_t satz;
  std::string fart, nummer;
};

// A printed proposal to record: the account and its kept positions.
struct MahnKonto {
  std::string konto;
  const std::vector<Position>* posten;  // none kept: nullptr
};

// A part of the recording, one unit on the server: the items von..bis of
// account `konto` (indexes into its positions), then its address when
// `adresse`.
struct Stueck {
  std::size_t konto, von, bis;
  bool adresse;
};
using Teil = std::vector<Stueck>;

// The recording cut into parts of at most `hoechstens` records (an item
// and an address one each), in the work table's order: an account's
// address comes after its last item, in the part that holds it.
std::vector<Teil> teile(const std::vector<MahnKonto>& konten, bool mitAdressen, std::size_t hoechstens) {
  std::vector<Teil> out(1);
  std::size_t im = 0;
  auto platz = [&] {
    if (im < hoechstens) return;
    out.emplace_back();
    im = 0;
  };
  for (std::size_t k = 0; k < konten.size(); ++k) {
    const std::size_t n = konten[k].posten ? konten[k].posten->size() : 0;
    for (std::size_t von = 0; von < n;) {
      platz();
      const std::size_t bis = std::min(n, von + (hoechstens - im));
      out.back().push_back({k, von, bis, false});
      im += bis - von;
      von = bis;
    }
    if (!mitAdressen) continue;
    if (im >= hoechstens || out.back().empty() || out.back().back().konto != k) {
      platz();
      out.back().push_back({k, 0, 0, true});
    } else {
      out.back().back().adresse = true;
    }
    ++im;
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// Records one part.  On the server its records are read and locked in
// sets first (the items by number, the addresses by their keys), so the
// part costs a few round trips, not some per item; each item is still
// checked again under its lock.  An address that carries the run's date
// already is left as it is (so the part that dated it, repeated, writes
// no second journal line for it).
void teilBuchen(const Teil& teil, const std::vector<MahnKonto>& konten, table::WorkArea& rech, table::WorkArea* adr,
                const std::string& datum, MahnWerte& w) {
  server::SeekHints* rechHinweise = server::seekHints(rech.server());
  server::SeekHints* adrHinweise = adr ? server::seekHints(adr->server()) : nullptr;
  if (rechHinweise) {
    std::vector<std::uint32_t> saetze;
    for (const Stueck& s : teil)
      for (std::size_t i = s.von; i < s.bis; ++i) saetze.push_back((*konten[s.konto].posten)[i].satz);
    rechHinweise->willRead(saetze);
    // the items that may be raised, locked together
    std::vector<std::uint32_t> sperren;
    table::selectArea(rech.number());
    for (const Stueck& s : teil)
      for (std::size_t i = s.von; i < s.bis; ++i) {
        const Position& p = (*konten[s.konto].posten)[i];
        rech.goTo(p.satz);
        if (nochZuBuchen(rech, konten[s.konto].konto, p.fart, p.nummer, w) && feld(rech, "MAHN_DAT") != datum)
          sperren.push_back(p.satz);
      }
    rechHinweise->willLockRecords(sperren);
  }
  if (adrHinweise) {
    // the addresses sought a round trip of named seeks at a time (the
    // engine sends up to 64 together), those to be dated locked together
    std::vector<Value> adressen, sperren;
    for (const Stueck& s : teil)
      if (s.adresse) adressen.emplace_back(konten[s.konto].konto);
    adr->setOrder(1);
    constexpr std::size_t kJeRunde = 64;
    for (std::size_t a = 0; a < adressen.size(); a += kJeRunde) {
      const auto von = adressen.begin() + static_cast<std::ptrdiff_t>(a);
      const auto bis = adressen.begin() + static_cast<std::ptrdiff_t>(std::min(adressen.size(), a + kJeRunde));
      adrHinweise->willSeek(adr->orderName(1), std::vector<Value>(von, bis));
      for (auto k = von; k != bis; ++k)
        if (adr->seek(*k, false) && feld(*adr, "MAHN_DAT") != datum) sperren.push_back(*k);
    }
    adrHinweise->willLock(adr->orderName(1), sperren);
  }

  for (const Stueck& s : teil) {
    const std::string& konto = konten[s.konto].konto;
    for (std::size_t i = s.von; i < s.bis; ++i) {
      const Position& p = (*konten[s.konto].posten)[i];
      table::selectArea(rech.number());
      rech.goTo(p.satz);
      if (!nochZuBuchen(rech, konto, p.fart, p.nummer, w) || feld(rech, "MAHN_DAT") == datum) continue;
      if (!satzlock()) continue;
      // Read again under the lock: another clerk may have paid it.  An
      // item that already carries the run's date was raised today (by
      // this recording before it was cut short, or by another): the level
      // and its date are one record, so it is not raised a second time.
      if (nochZuBuchen(rech, konto, p.fart, p.nummer, w) && feld(rech, "MAHN_DAT") != datum) {
        const int st = mahnStufe(rech);
        if (st < w.maxStufe) mahnStufeSetzen(rech, st + 1);
        text(rech, "MAHN_DAT", datum);
        updFibu("QXRECH.DBF", "A",
                "Mahnstufe " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
      }
      // The unlock writes the record; the part is made durable once, at
      // its end, not item by item.
      rech.unlock();
    }
    if (!s.adresse || !adr) continue;
    adr->setOrder(1);
    if (!adr->seek(Value(konto), false) || feld(*adr, "MAHN_DAT") == datum) continue;
    table::selectArea(adr->number());
    if (satzlock()) {
      if (feld(*adr, "MAHN_DAT") != datum) {
        text(*adr, "MAHN_DAT", datum);
        updFibu("QXADR.DBF", "A", "Mahnstufe " + konto);
      }
      adr->unlock();
    }
  }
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
  std::unordered_map<std::string, std::vector<Position>> positionen;
  if (pos)
    for (pos->goTop(); !pos->eof(); pos->skip(1))
      if (!pos->deleted())
        positionen[feld(*pos, "KONTONR")].push_back(
            {static_cast<std::uint32_t>(zahl(*pos, "SATZ")), feld(*pos, "FART"), feld(*pos, "NUMMER")});
  // The printed proposals in the work table's order, each with its items.
  std::vector<MahnKonto> konten;
  for (mahn.goTop(); !mahn.eof(); mahn.skip(1)) {
    if (feld(mahn, "DRUCK") == "N" || feld(mahn, "GEDRUCKT") != "J") continue;
    MahnKonto k{feld(mahn, "KONTONR"), nullptr};
    if (const auto it = positionen.find(k.konto); it != positionen.end()) k.posten = &it->second;
    konten.push_back(std::move(k));
  }

  const bool amServer = rech.server() != nullptr;
  for (const Teil& t : teile(konten, adr != nullptr, server::kRecordsPerUnit)) {
    std::optional<server::Unit> unit;
    if (amServer) unit.emplace();
    teilBuchen(t, konten, rech, adr, datum, w);
    rech.commit();
    if (adr) adr->commit();
    if (table::WorkArea* kenn = table::areaByAlias("KENN")) kenn->commit();
    if (std::string grund; unit && !unit->commit(grund)) {
      QxError("Mahnlauf: Die Verbuchung ist auf dem Server nicht abzuschlie\xe1" "en (die Vorschl\x84ge bleiben, "
              "eine neue Verbuchung f\x81hrt sie zu Ende): " + grund);
      return 0;
    }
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
