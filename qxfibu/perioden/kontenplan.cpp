// The chart's accounts as the closing run and the booking check look them
// up (see Kontenplan in intern.h).
#include "basics/function/records/satz.h"
#include "qxfibu/perioden/intern.h"

namespace qx::fibu::perioden {

namespace {

Kontenplan::Konto gelesen(table::WorkArea& kto) {
  Kontenplan::Konto k;
  k.da = true;
  k.fwKode = feld(kto, "FW_KODE");
  k.euSoll = feld(kto, "EU_SOLL");
  k.euHaben = feld(kto, "EU_HABEN");
  k.euSatz = zahl(kto, "EU_STSATZ");
  k.steuerArt = feld(kto, "STEUERART").substr(0, 1);
  k.svortrag = feld(kto, "SVORTRAG");
  return k;
}

}  // namespace

const Kontenplan::Konto& Kontenplan::konto(std::string_view nr) {
  if (auto it = konten_.find(nr); it != konten_.end()) return it->second;
  if (ganz_) return fehlt_;
  table::WorkArea& kto = satz::areaOf("KTO", operation_);
  const int ordnung = kto.order();
  const std::uint32_t satz = kto.eof() ? 0 : kto.recno();
  kto.setOrder(1);
  const Konto* k = &fehlt_;
  if (kto.server()) {
    // (the walk reads the chart in blocks of rows: a few round trips for
    // all of it; the first record of a number is the one a seek finds)
    for (kto.goTop(); !kto.eof(); kto.skip(1)) konten_.try_emplace(feld(kto, "KONTONR"), gelesen(kto));
    ganz_ = true;
    if (auto it = konten_.find(nr); it != konten_.end()) k = &it->second;
  } else {
    const std::string n(nr);
    Konto neu;
    if (kto.seek(Value(n)) && !kto.eof() && feld(kto, "KONTONR") == n) neu = gelesen(kto);
    k = &konten_.emplace(n, std::move(neu)).first->second;
  }
  kto.setOrder(ordnung);
  if (satz) kto.goTo(satz);
  return *k;
}

}  // namespace qx::fibu::perioden
