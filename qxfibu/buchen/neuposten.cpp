// A new open item and its journal line as one unit (NeuerPosten).
//
// The item is appended before its journal line: its key is taken under the
// creation lock of QXRECH, and its payment terms are reviewed on the stored
// record while the clerk's form waits.  So that a program killed between
// the item and its line leaves neither, the item is noted before it is
// appended, in the file QXRECH.NEU beside QXRECH.DBF, and the note stands
// until the line is booked or the item removed.  A note whose clerk is gone
// is settled by the next opening of its period: the item stays when a line
// of its voucher on its account was booked after the note, else it is
// removed.
//
// The file: kSlots slots of kSlotLaenge bytes; a slot in use begins with
//   "N" <item record, 10> " " <journal records before, 10> " "
//   <side 1><voucher 15><kind 1><account 7> " " <journal file> "\n"
// written in one write inside one page, and is emptied by one write of a
// blank at its start.  A slot belongs to the thread holding the write lock
// on byte kSperre + i (open-file-description lock, gone with the killed
// process), so a free lock on a used slot means its clerk is gone.
#include <cstdio>
#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/os/path.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

using namespace buchen;

namespace {

constexpr int kSlots = 256;
constexpr std::int64_t kSlotLaenge = 512;
constexpr std::int64_t kSperre = 1'000'000;
constexpr std::size_t kKeyLaenge = 24;

thread_local NeuerPosten* tAktiv = nullptr;

std::string nativPfad(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : std::string();
}

std::string notizDatei(table::WorkArea& rech) {
  const std::string p = nativPfad(rech.path());
  const std::size_t s = p.rfind('/');
  return s == std::string::npos ? std::string() : p.substr(0, s + 1) + "QXRECH.NEU";
}

struct Notiz {
  std::uint32_t satz = 0, buchVorher = 0;
  std::string key, journal;
};

bool notizLesen(os::File& f, int slot, Notiz& n) {
  char b[kSlotLaenge];
  const std::int64_t r = f.readAt(b, sizeof b, slot * kSlotLaenge);
  if (r < 1 || b[0] != 'N') return false;
  const std::string s(b, static_cast<std::size_t>(r));
  const std::size_t ende = s.find('\n');
  // a slot without its line end is a torn write: the item was not appended yet
  if (ende == std::string::npos || ende < 23 + kKeyLaenge + 1) return false;
  n.satz = static_cast<std::uint32_t>(std::strtoul(s.substr(1, 10).c_str(), nullptr, 10));
  n.buchVorher = static_cast<std::uint32_t>(std::strtoul(s.substr(12, 10).c_str(), nullptr, 10));
  n.key = s.substr(23, kKeyLaenge);
  n.journal = s.substr(24 + kKeyLaenge, ende - 24 - kKeyLaenge);
  return true;
}

bool slotLeeren(os::File& f, int slot) { return f.writeAt(" ", 1, slot * kSlotLaenge) == 1; }

// Settles a note: the item stays when its line was booked, else it is
// removed.  False when it cannot be settled now (its period's journal or
// the items are not open here).
bool settle(const Notiz& n) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!rech || !buch || nativPfad(buch->path()) != n.journal) return false;
  satz::KeepArea keep;
  const std::uint32_t rechStand = rech->recno(), buchStand = buch->recno();
  rech->refresh();
  if (n.satz == 0 || n.satz > rech->lastRec()) return true;
  table::selectArea(rech->number());
  rech->goTo(n.satz);
  const std::string art = n.key.substr(0, 1), nummer = n.key.substr(1, 15), fart = n.key.substr(16, 1),
                    konto = n.key.substr(17, 7);
  const bool posten = feld(*rech, "ART") == art && feld(*rech, "NUMMER") == nummer && feld(*rech, "FART") == fart &&
                      feld(*rech, "KONTONR") == konto;
  if (posten) {
    buch->refresh();
    bool zeile = false;
    const std::uint32_t letzte = buch->lastRec();
    for (std::uint32_t r = n.buchVorher + 1; r <= letzte && !zeile; ++r) {
      buch->goTo(r);
      zeile = feld(*buch, "BEL_NR") == nummer && (feld(*buch, "SOLL") == konto || feld(*buch, "HABEN") == konto);
    }
    if (!zeile) {
      table::selectArea(rech->number());
      rech->goTo(n.satz);
      if (!satzlock()) return false;
      updFibu("QXRECH.DBF", "L",
              "Abbruch Rg./Gut " + fart + " " + textutil::trim(nummer) + " KTO " + textutil::trim(konto));
      delsatz();
      rech->unlock();
    }
  }
  if (rechStand) rech->goTo(rechStand);
  if (buchStand) buch->goTo(buchStand);
  return true;
}

// Takes the slot's lock when free; a note left in it by a clerk who is gone
// is settled first (the slot stays locked and is given back when it cannot be).
bool slotNehmen(os::File& f, int slot) {
  if (!f.lock(kSperre + slot, 1, os::LockKind::Write, false)) return false;
  Notiz n;
  if (notizLesen(f, slot, n) && !settle(n)) {
    f.unlock(kSperre + slot, 1);
    return false;
  }
  char b = 0;
  if (f.readAt(&b, 1, slot * kSlotLaenge) == 1 && b == 'N' && !slotLeeren(f, slot)) {
    f.unlock(kSperre + slot, 1);
    return false;
  }
  return true;
}

}  // namespace

NeuerPosten::NeuerPosten() : vorher_(tAktiv) { tAktiv = this; }

NeuerPosten::~NeuerPosten() {
  try {
    abschliessen();
  } catch (...) {
    // the note stays for the next opening of the period
  }
  tAktiv = vorher_;
  if (slot_ >= 0) f_.unlock(kSperre + slot_, 1);
}

bool NeuerPosten::notieren(table::WorkArea& rech, std::uint32_t satz, const std::string& art,
                           const std::string& nummer, const std::string& fart, const std::string& konto) {
  NeuerPosten* p = tAktiv;
  if (!p || rech.server()) return true;
  p->abschliessen();
  if (!p->f_.isOpen()) {
    const std::string name = notizDatei(rech);
    if (name.empty()) return false;
    std::error_code ec;
    p->f_ = os::File::openNative(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (ec || !p->f_.isOpen()) return false;
  }
  if (p->slot_ < 0)
    for (int i = 0; i < kSlots && p->slot_ < 0; ++i)
      if (slotNehmen(p->f_, i)) p->slot_ = i;
  if (p->slot_ < 0) return false;
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch) return false;
  char kopf[32];
  std::snprintf(kopf, sizeof kopf, "N%10u %10u ", satz, buch->lastRec());
  const std::string zeile = kopf + pad(art, 1) + pad(nummer, 15) + pad(fart, 1) + pad(konto, 7) + " " +
                            nativPfad(buch->path()) + "\n";
  if (zeile.size() > static_cast<std::size_t>(kSlotLaenge)) return false;
  if (p->f_.writeAt(zeile.data(), zeile.size(), p->slot_ * kSlotLaenge) != static_cast<std::int64_t>(zeile.size()))
    return false;
  p->notiert_ = true;
  return true;
}

void NeuerPosten::abschliessen() {
  if (!notiert_ || slot_ < 0) return;
  Notiz n;
  if (notizLesen(f_, slot_, n) && !settle(n)) return;
  if (slotLeeren(f_, slot_)) notiert_ = false;
}

void neuePostenNachholen() {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->server()) return;
  const std::string name = notizDatei(*rech);
  if (name.empty()) return;
  std::error_code ec;
  os::File f = os::File::openNative(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return;
  const std::int64_t groesse = f.size();
  for (int i = 0; i < kSlots && i * kSlotLaenge < groesse; ++i) {
    char b = 0;
    if (f.readAt(&b, 1, i * kSlotLaenge) != 1 || b != 'N') continue;
    if (slotNehmen(f, i)) f.unlock(kSperre + i, 1);
  }
}

}  // namespace qx::fibu
