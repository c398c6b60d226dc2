// The intent file of a period folder: see absicht.h.
#include "qxfibu/buchen/absicht.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/table/locks.h"

namespace qx::fibu::absicht {

namespace {

constexpr char kKopf[16] = {'Q', 'X', 'B', 'U', 'C', 'H', '.', 'I', 'N', 'T', ' ', '1', '\n', ' ', ' ', ' '};
constexpr std::int64_t kZustand = 16;
constexpr std::int64_t kSeite = 4096;

std::int64_t eintragStelle(int slot) { return kSeite * (1 + slot); }
std::int64_t slotSperre(int slot) { return table::kLockBase + slot; }

std::string ordner(const std::string& journalDatei) {
  const std::size_t p = journalDatei.find_last_of('/');
  return p == std::string::npos ? std::string() : journalDatei.substr(0, p + 1);
}

const char kHex[] = "0123456789ABCDEF";

int hexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Datei* Datei::fuer(const std::string& journalDatei, std::string& fehler) {
  // per thread: the handles it holds (their slots stay its own while open)
  thread_local std::map<std::string, std::unique_ptr<Datei>> handles;
  const std::string pfad = ordner(journalDatei) + "QXBUCH.INT";
  auto it = handles.find(pfad);
  if (it != handles.end()) return it->second.get();
  std::unique_ptr<Datei> d(new Datei);
  std::error_code ec;
  d->f_ = os::File::openNative(pfad, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (ec || !d->f_.isOpen()) {
    fehler = "Die Datei " + pfad + " ist nicht zu \x94" "ffnen.";
    return nullptr;
  }
  if (d->f_.size() < static_cast<std::int64_t>(sizeof kKopf)) d->f_.writeAt(kKopf, sizeof kKopf, 0);
  for (int i = 0; i < kSlots && d->slot_ < 0; ++i)
    if (d->f_.lock(slotSperre(i), 1, os::LockKind::Write, false)) d->slot_ = i;
  if (d->slot_ < 0) {
    fehler = "Alle " + std::to_string(kSlots) + " Pl\x84tze der Datei " + pfad + " sind belegt.";
    return nullptr;
  }
  if (handles.size() > 16) handles.clear();  // periods visited long ago give their slots back
  return handles.emplace(pfad, std::move(d)).first->second.get();
}

bool Datei::zustand(int slot, char z) { return f_.writeAt(&z, 1, kZustand + slot) == 1; }

bool Datei::beginnen(const Eintrag& e) {
  char kopf[96];
  std::snprintf(kopf, sizeof kopf, "%u %u %u %s\n", e.satz, e.ktoxVorher, e.ktosumVorher,
                e.seiten.empty() ? "-" : e.seiten.c_str());
  std::string text = kopf;
  text.reserve(text.size() + 2 * e.bild.size() + 4);
  for (unsigned char c : e.bild) {
    text.push_back(kHex[c >> 4]);
    text.push_back(kHex[c & 15]);
  }
  text += "\n.\n";
  if (text.size() > static_cast<std::size_t>(kSeite)) return false;
  if (f_.writeAt(text.data(), text.size(), eintragStelle(slot_)) != static_cast<std::int64_t>(text.size()))
    return false;
  return zustand(slot_, 'B');
}

bool Datei::fertig() { return zustand(slot_, '\0'); }

bool Datei::lesen(int slot, Eintrag& e) const {
  std::string t(static_cast<std::size_t>(kSeite), '\0');
  const std::int64_t n = f_.readAt(t.data(), t.size(), eintragStelle(slot));
  if (n <= 0) return false;
  t.resize(static_cast<std::size_t>(n));
  const std::size_t zeile = t.find('\n');
  const std::size_t ende = t.find("\n.\n", zeile == std::string::npos ? 0 : zeile);
  if (zeile == std::string::npos || ende == std::string::npos) return false;
  char seiten[32] = {};
  if (std::sscanf(t.c_str(), "%u %u %u %31s", &e.satz, &e.ktoxVorher, &e.ktosumVorher, seiten) != 4) return false;
  e.seiten = std::strcmp(seiten, "-") == 0 ? std::string() : std::string(seiten);
  const std::string hex = t.substr(zeile + 1, ende - zeile - 1);
  if (hex.size() % 2) return false;
  e.bild.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int a = hexWert(hex[i]), b = hexWert(hex[i + 1]);
    if (a < 0 || b < 0) return false;
    e.bild.push_back(static_cast<char>(a * 16 + b));
  }
  return true;
}

bool Datei::offeneAbarbeiten(const std::function<bool(const Eintrag&)>& f) {
  char z[kSlots];
  const std::int64_t n = f_.readAt(z, sizeof z, kZustand);
  bool gut = true;
  for (int i = 0; i < n; ++i) {
    if (z[i] != 'B') continue;
    const bool eigen = i == slot_;
    // a slot whose lock is held belongs to a clerk at work
    if (!eigen && !f_.lock(slotSperre(i), 1, os::LockKind::Write, false)) continue;
    char jetzt = 0;
    Eintrag e;
    if (f_.readAt(&jetzt, 1, kZustand + i) == 1 && jetzt == 'B') {
      // an entry that cannot be read was never followed by a table write
      // (the state byte comes after the whole entry); it is freed
      const bool frei = !lesen(i, e) || f(e);
      if (frei) zustand(i, '\0');
      else gut = false;
    }
    if (!eigen) f_.unlock(slotSperre(i), 1);
  }
  return gut;
}

}  // namespace qx::fibu::absicht
