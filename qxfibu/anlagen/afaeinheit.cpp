// The year table's unit (afaeinheit.h).
#include "qxfibu/anlagen/afaeinheit.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {

namespace {

// The thread's running unit (the outermost one) and its area.
thread_local JahresEinheit* laufend = nullptr;
thread_local const table::WorkArea* laufendArea = nullptr;

// "K:\QX5\FIRMA1\QXZ2AJJ.DBF" -> "K:\QX5\FIRMA1\QXZ2AJJ.LAU"
std::string einheitDatei(const std::string& tabelle) {
  const std::size_t ordner = tabelle.find_last_of("\\/");
  const std::size_t punkt = tabelle.rfind('.');
  const bool endung = punkt != std::string::npos && (ordner == std::string::npos || punkt > ordner);
  return tabelle.substr(0, endung ? punkt : tabelle.size()) + ".LAU";
}

// The line of the unit file: modes, valuation, asset number ("" when the
// file is empty or cannot be read).
struct Zeile {
  std::string modi, bewertung, snr;
  bool leer = true;
};

Zeile lesen(const os::File& f) {
  Zeile z;
  const std::int64_t n = f.size();
  if (n <= 0) return z;
  std::string t(static_cast<std::size_t>(std::min<std::int64_t>(n, 4 * JahresEinheit::kLaenge)), ' ');
  if (f.readAt(t.data(), t.size(), 0) <= 0) return z;
  z.leer = false;
  const std::size_t a = t.find(';'), b = a == std::string::npos ? a : t.find(';', a + 1);
  z.modi = t.substr(0, a);
  if (b != std::string::npos) {
    z.bewertung = t.substr(a + 1, b - a - 1);
    const std::size_t ende = t.find_first_of("\r\n", b + 1);
    z.snr = t.substr(b + 1, ende == std::string::npos ? std::string::npos : ende - b - 1);
    while (!z.snr.empty() && z.snr.back() == ' ') z.snr.pop_back();  // (the blanks that fill the line)
  }
  return z;
}

// Did the change rebuild or delete the asset's schedule?
bool planWeg(const Zeile& z) {
  return !z.leer && !textutil::trim(z.snr).empty() &&
         (z.modi.find("NEU") != std::string::npos || z.modi.find("LOESCH_JJ") != std::string::npos);
}

// The table's file lock, waited for with growing pauses up to satzlock's
// bound while another clerk holds a record or the file.
bool dateiSperren(table::WorkArea& jj) {
  std::int64_t pause = kSatzlockErstePauseMs;
  const std::int64_t bis = lang::clock().nowMs() + kSatzlockGrenzeMs;
  while (!jj.flock()) {
    if (lang::clock().nowMs() >= bis) return false;
    lang::clock().sleepUntil(std::min(lang::clock().nowMs() + pause, bis));
    pause = std::min<std::int64_t>(pause * 2, kSatzlockLetztePauseMs);
  }
  return true;
}

// After a killed unit: the orders built again from the records, and the
// total records of a schedule the unit rebuilt or deleted blanked.
// REQUIRES: the table's file lock.
void nachAbbruch(table::WorkArea& jj, const Zeile& z) {
  jj.reindex();
  if (!planWeg(z)) return;
  table::KeepArea keep;
  table::selectArea(jj.number());
  const int ord = jj.order();
  jj.setOrder(1);
  const std::string snr = z.snr.size() < 5 ? std::string(5 - z.snr.size(), ' ') + z.snr : z.snr;
  std::vector<std::uint32_t> gesamt;
  jj.seek(lang::Value(snr + "GESA"));
  for (; !jj.eof() && feld(jj, "SNR") == snr; jj.skip(1)) gesamt.push_back(jj.recno());
  for (std::uint32_t r : gesamt) {
    jj.goTo(r);
    delsatz();
    jj.flush();
  }
  jj.setOrder(ord);
}

}  // namespace

bool JahresEinheit::gesperrt(const table::WorkArea& a) { return laufend && laufendArea == &a; }

bool JahresEinheit::unterbrochen(const table::WorkArea& a, const std::string& snr) {
  if (a.server()) return false;
  if (gesperrt(a)) return false;  // (the running unit's own change)
  std::error_code ec;
  const os::File f = os::File::open(einheitDatei(a.path()), os::Access::Read, os::Share::Shared,
                                    os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return false;
  const Zeile z = lesen(f);
  return planWeg(z) && textutil::trim(z.snr) == textutil::trim(snr);
}

bool JahresEinheit::zeile(const std::string& was) {
  std::string z = was.substr(0, kLaenge - 2);
  z.resize(kLaenge - 2, ' ');
  z += "\r\n";
  return datei_.writeAt(z.data(), z.size(), 0) == static_cast<std::int64_t>(z.size());
}

JahresEinheit::JahresEinheit(table::WorkArea& jj, const std::string& was) : jj_(&jj) {
  if (gesperrt(jj)) {
    aussen_ = laufend;
    offen_ = aussen_->offen_ && (jj.server() || aussen_->zeile(was));
    return;
  }
  if (!dateiSperren(jj)) {
    QxError("Anlagen: " + jj.path() + " ist gesperrt; die Abschreibungswerte bleiben, wie sie sind.");
    return;
  }
  laufend = this;
  laufendArea = &jj;
  if (jj.server()) {
    transaktion_.emplace();
    offen_ = true;
    return;
  }
  const std::string name = einheitDatei(jj.path());
  std::error_code ec;
  datei_ = os::File::open(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (ec || !datei_.isOpen()) {
    QxError("Anlagen: " + name + " kann nicht ge\x94" "ffnet werden; die Abschreibungswerte bleiben, wie sie sind.");
    return;
  }
  const Zeile vorher = lesen(datei_);
  if (!vorher.leer) {
    try {
      nachAbbruch(jj, vorher);
    } catch (const std::exception&) {
      QxError("Anlagen: Die Indexdateien von " + jj.path() +
              " sind nach einem Abbruch neu aufzubauen (die Tabelle ist in Benutzung); die Abschreibungswerte bleiben, "
              "wie sie sind.");
      return;
    }
  }
  if (!zeile(was)) {
    QxError("Anlagen: " + name + " kann nicht geschrieben werden; die Abschreibungswerte bleiben, wie sie sind.");
    return;
  }
  offen_ = true;
  // The unit's key changes go to the orders as one batch: the index files
  // locked once and their changed pages written at the unit's end, not a
  // lock, a header read and a page write for each year record.  (Without
  // the batch the unit's changes are written one at a time, as before.)
  try {
    jj.beginIndexBatch();
    stapel_ = true;
  } catch (const std::exception&) {
  }
}

JahresEinheit::~JahresEinheit() {
  if (aussen_ || laufend != this) return;
  laufend = nullptr;
  laufendArea = nullptr;
  try {
    jj_->flush();
    if (stapel_) jj_->endIndexBatch();
    // (emptied only once every change is in the table and its orders: a
    // unit whose change failed stays named, and the next one repairs after
    // it)
    if (offen_ && datei_.isOpen()) datei_.truncate(0);
    if (std::string grund; transaktion_ && !transaktion_->commit(grund))
      QxError("Anlagen: Die \x8enderung von " + jj_->path() + " ist auf dem Server nicht abzuschlie\xe1" "en; die "
              "Abschreibungswerte bleiben, wie sie waren: " + grund);
    jj_->commit();
  } catch (const std::exception&) {
  }
  // (a transaction not committed is rolled back before the lock goes)
  transaktion_.reset();
  jj_->unlock();
}

}  // namespace qx::fibu::anlagen
