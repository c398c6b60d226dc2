// The intent file of a period folder: see absicht.h.
#include "qxfibu/buchen/absicht.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/table/locks.h"

namespace qx::fibu::absicht {

namespace {

// Exactly 16 bytes and no terminating NUL, so the slots' state bytes can start right behind it at
// kZustand.
constexpr char kKopf[16] = {'Q', 'X', 'B', 'U', 'C', 'H', '.', 'I', 'N', 'T', ' ', '1', '\n', ' ', ' ', ' '};
constexpr std::int64_t kZustand = 16;
constexpr std::int64_t kSeite = 4096;
constexpr std::int64_t kLang = static_cast<std::int64_t>(kEintragMax);

// Page 0 holds the header and the state bytes, and the slots' pages follow: slot 0 starts at 4096,
// slot 2 at 12288. The long regions begin behind the last slot page.
std::int64_t eintragStelle(int slot) { return kSeite * (1 + slot); }
std::int64_t langStelle(int slot) { return kSeite * (1 + kSlots) + kLang * slot; }
std::int64_t slotSperre(int slot) { return table::kLockBase + slot; }

// Keeps the trailing slash, so a file name can be appended directly. A path without a slash gives
// an empty folder.
std::string ordner(const std::string& journalDatei) {
  const std::size_t p = journalDatei.find_last_of('/');
  return p == std::string::npos ? std::string() : journalDatei.substr(0, p + 1);
}

const char kHex[] = "0123456789ABCDEF";

// Accepts upper-case digits only, the form that kHex produces; -1 marks anything else.
int hexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The thread's map owns the returned object, so callers must not delete it. On failure the result
// is null and fehler holds the message; nothing is stored, so the next call tries again.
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
  // The first slot whose lock is granted becomes this handle's own. The lock stays held
  // afterwards, which is how offeneAbarbeiten in another process tells a working clerk from an
  // abandoned entry.
  for (int i = 0; i < kSlots && d->slot_ < 0; ++i)
    if (d->f_.lock(slotSperre(i), 1, os::LockKind::Write, false)) d->slot_ = i;
  if (d->slot_ < 0) {
    fehler = "Alle " + std::to_string(kSlots) + " Pl\x84tze der Datei " + pfad + " sind belegt.";
    return nullptr;
  }
  // This destroys the objects behind pointers handed out earlier on this thread, so a pointer must
  // not be kept across a call for another folder. The new handle is not yet in the map and
  // survives.
  if (handles.size() > 16) handles.clear();  // periods visited long ago give their slots back
  return handles.emplace(pfad, std::move(d)).first->second.get();
}

bool Datei::zustand(int slot, char z) { return f_.writeAt(&z, 1, kZustand + slot) == 1; }

namespace {

// Hex keeps blanks, "=" and line breaks out of the line format: "A1" becomes "4131". Empty text
// becomes "-", so that the word count of a line stays fixed.
std::string hexText(std::string_view s) {
  if (s.empty()) return "-";
  std::string out;
  out.reserve(2 * s.size());
  for (unsigned char c : s) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Reverses hexText and also takes an empty string as empty. On false, out may hold the bytes
// decoded so far.
bool ausHex(std::string_view hex, std::string& out) {
  out.clear();
  if (hex == "-") return true;
  if (hex.size() % 2) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int a = hexWert(hex[i]), b = hexWert(hex[i + 1]);
    if (a < 0 || b < 0) return false;
    out.push_back(static_cast<char>(a * 16 + b));
  }
  return true;
}

// The blank-separated words of a line.
std::vector<std::string> woerter(std::string_view z) {
  std::vector<std::string> w;
  std::size_t p = 0;
  while (p < z.size()) {
    const std::size_t q = z.find(' ', p);
    w.emplace_back(z.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
    if (q == std::string_view::npos) break;
    p = q + 1;
  }
  return w;
}

// Alias and field names are written as they are, so they must contain no blank, and a field name
// no "=". A field X changed from empty to "A" is written as " X=41=-", the new value first.
std::string folgeZeile(const Folge& f) {
  std::string z = "F ";
  z += f.art;
  z += " " + f.alias + " " + hexText(f.datei) + " " + std::to_string(f.satz) + " " + std::to_string(f.felder.size()) + " " + hexText(f.kennDatei) +
       " " + hexText(f.kennText);
  for (const Folge::Feld& x : f.felder) z += " " + x.name + "=" + hexText(x.nach) + "=" + hexText(x.vor);
  return z + "\n";
}

bool folgeLesen(std::string_view z, Folge& f) {
  const std::vector<std::string> w = woerter(z);
  if (w.size() < 8 || w[0] != "F" || w[1].size() != 1) return false;
  f.art = w[1][0];
  f.alias = w[2];
  if (!ausHex(w[3], f.datei)) return false;
  f.satz = static_cast<std::uint32_t>(std::strtoul(w[4].c_str(), nullptr, 10));
  const std::size_t n = std::strtoul(w[5].c_str(), nullptr, 10);
  // The stored field count must match the words present, so a line with lost or surplus fields is
  // rejected.
  if (!ausHex(w[6], f.kennDatei) || !ausHex(w[7], f.kennText) || w.size() != 8 + n) return false;
  for (std::size_t i = 8; i < w.size(); ++i) {
    const std::size_t a = w[i].find('='), b = a == std::string::npos ? a : w[i].find('=', a + 1);
    if (b == std::string::npos) return false;
    Folge::Feld x;
    x.name = w[i].substr(0, a);
    if (!ausHex(std::string_view(w[i]).substr(a + 1, b - a - 1), x.nach) || !ausHex(std::string_view(w[i]).substr(b + 1), x.vor))
      return false;
    f.felder.push_back(std::move(x));
  }
  return true;
}

}  // namespace

namespace {

std::string hexBild(const std::string& bild) {
  std::string text;
  text.reserve(2 * bild.size() + 1);
  for (unsigned char c : bild) {
    text.push_back(kHex[c >> 4]);
    text.push_back(kHex[c & 15]);
  }
  return text + "\n";
}

}  // namespace

namespace {

// Layout: head line, record image, F lines, then for each further record a Z line with its own
// image and F lines, and last a line with a single dot. lesen needs that dot to find the end,
// because older text may follow it in the page.
std::string eintragText(const Eintrag& e) {
  char kopf[128];
  std::snprintf(kopf, sizeof kopf, "%u %u %u %s %u\n", e.satz, e.ktoxVorher, e.ktosumVorher,
                e.seiten.empty() ? "-" : e.seiten.c_str(), e.kennVorher);
  std::string text = kopf;
  text += hexBild(e.bild);
  for (const Folge& f : e.folgen) text += folgeZeile(f);
  for (const Eintrag& w : e.weitere) {
    text += "Z " + std::to_string(w.satz) + " " + (w.seiten.empty() ? std::string("-") : w.seiten) + "\n";
    text += hexBild(w.bild);
    for (const Folge& f : w.folgen) text += folgeZeile(f);
  }
  text += ".\n";
  return text;
}

}  // namespace

// Builds the complete text just to measure it; beginnen refuses an entry longer than kEintragMax.
std::size_t eintragLaenge(const Eintrag& e) { return eintragText(e).size(); }

// Overwrites whatever the own slot holds, so an entry still open there has to be worked off first.
bool Datei::beginnen(const Eintrag& e) {
  std::string text = eintragText(e);
  if (text.size() > static_cast<std::size_t>(kSeite)) {
    // a long entry (a group of lines) in the slot's own region, the page
    // pointing at it
    if (text.size() > kEintragMax) return false;
    if (f_.writeAt(text.data(), text.size(), langStelle(slot_)) != static_cast<std::int64_t>(text.size())) return false;
    // The page then holds only a pointer such as "L 5000". A head line starts with a digit, so
    // lesen cannot confuse the two.
    text = "L " + std::to_string(text.size()) + "\n.\n";
  }
  if (f_.writeAt(text.data(), text.size(), eintragStelle(slot_)) != static_cast<std::int64_t>(text.size()))
    return false;
  // The state byte comes last: an interruption before this point leaves the new entry unmarked.
  return zustand(slot_, 'B');
}

bool Datei::fertig() { return zustand(slot_, '\0'); }


bool Datei::lesen(int slot, Eintrag& e) const {
  std::string t(static_cast<std::size_t>(kSeite), '\0');
  std::int64_t n = f_.readAt(t.data(), t.size(), eintragStelle(slot));
  if (n <= 0) return false;
  if (t.compare(0, 2, "L ") == 0) {
    const std::size_t laenge = std::strtoul(t.c_str() + 2, nullptr, 10);
    if (laenge == 0 || laenge > kEintragMax) return false;
    t.assign(laenge, '\0');
    n = f_.readAt(t.data(), t.size(), langStelle(slot));
    if (n <= 0) return false;
  }
  t.resize(static_cast<std::size_t>(n));
  const std::size_t zeile = t.find('\n');
  const std::size_t ende = t.find("\n.\n", zeile == std::string::npos ? 0 : zeile);
  if (zeile == std::string::npos || ende == std::string::npos) return false;
  char seiten[32] = {};
  const int k = std::sscanf(t.c_str(), "%u %u %u %31s %u", &e.satz, &e.ktoxVorher, &e.ktosumVorher, seiten, &e.kennVorher);
  if (k != 4 && k != 5) return false;
  if (k == 4) e.kennVorher = 0;
  e.seiten = std::strcmp(seiten, "-") == 0 ? std::string() : std::string(seiten);
  std::size_t bildEnde = t.find('\n', zeile + 1);
  if (!ausHex(std::string_view(t).substr(zeile + 1, bildEnde - zeile - 1), e.bild)) return false;
  e.folgen.clear();
  e.weitere.clear();
  // F lines belong to the record read last. The pointer is set anew after each push_back, since
  // growing the vector may move its elements.
  Eintrag* aktuell = &e;
  for (std::size_t p = bildEnde + 1; p < ende + 1;) {
    const std::size_t q = t.find('\n', p);
    const std::string_view z = std::string_view(t).substr(p, q - p);
    if (z.substr(0, 2) == "Z ") {
      // the next line of a group: "Z <record> <sides>", its record bytes
      const std::vector<std::string> w = woerter(z);
      if (w.size() != 3 || q == std::string::npos) return false;
      Eintrag weiter;
      weiter.satz = static_cast<std::uint32_t>(std::strtoul(w[1].c_str(), nullptr, 10));
      weiter.seiten = w[2] == "-" ? std::string() : w[2];
      bildEnde = t.find('\n', q + 1);
      if (bildEnde == std::string::npos || !ausHex(std::string_view(t).substr(q + 1, bildEnde - q - 1), weiter.bild))
        return false;
      e.weitere.push_back(std::move(weiter));
      aktuell = &e.weitere.back();
      p = bildEnde + 1;
      continue;
    }
    Folge f;
    if (!folgeLesen(z, f)) return false;
    aktuell->folgen.push_back(std::move(f));
    p = q + 1;
  }
  return true;
}

// Takes no locks, so entries of clerks still at work count as well. A failed read counts as no
// open entry.
bool Datei::offeneDa() const {
  char z[kSlots];
  char* ende = z + std::max<std::int64_t>(f_.readAt(z, sizeof z, kZustand), 0);
  return std::find(z, ende, 'B') != ende;
}

// Returns false if f declined at least one entry; that entry stays marked and the remaining slots
// are still visited. Slots skipped because their lock is held do not affect the result.
bool Datei::offeneAbarbeiten(const std::function<bool(const Eintrag&)>& f) {
  char z[kSlots];
  const std::int64_t n = f_.readAt(z, sizeof z, kZustand);
  bool gut = true;
  for (int i = 0; i < n; ++i) {
    if (z[i] != 'B') continue;
    // The own slot is already locked by this handle. It is neither locked again nor unlocked
    // below, which would give the slot away.
    const bool eigen = i == slot_;
    // a slot whose lock is held belongs to a clerk at work
    if (!eigen && !f_.lock(slotSperre(i), 1, os::LockKind::Write, false)) continue;
    char jetzt = 0;
    Eintrag e;
    // Read again under the lock, because the owner may have finished between the first read and
    // the lock.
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
