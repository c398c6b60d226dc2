// The notes of the allocations in flight (see vermerk.h).
#include "qxfibu/kosten/vermerk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qx::fibu::kosten {
namespace {

constexpr std::int64_t kEintrag = 16;
constexpr std::int64_t kZustand = 12;

// Without `anlegen` a missing file is not created, so merely asking for open notes leaves no file
// behind. The error code is dropped; callers test isOpen() instead.
os::File oeffnen(const std::string& ordner, bool anlegen) {
  std::error_code ec;
  return os::File::open(ordner + "QXK_BU.LAU", os::Access::ReadWrite, os::Share::Shared,
                        anlegen ? os::Disposition::OpenAlways : os::Disposition::OpenExisting, ec);
}

struct Eintrag {
  std::uint32_t splitNr = 0, zeilen = 0;
  char zustand = 0;
  std::int64_t stelle = 0;
};

// Reads the whole file in one go and keeps each entry's offset in `stelle`, so that a caller can
// overwrite just its state byte.
std::vector<Eintrag> lesen(const os::File& f) {
  std::vector<Eintrag> e;
  const std::int64_t groesse = f.size();
  if (groesse <= 0) return e;
  std::string daten(static_cast<std::size_t>(groesse), '\0');
  if (f.readAt(daten.data(), daten.size(), 0) != groesse) return e;
  for (std::int64_t i = 0; i + kEintrag <= groesse; i += kEintrag) {
    const char* p = daten.data() + i;
    // Skipping keeps the 16-byte step, so entries after a torn one are still found.
    if (p[14] != '\r' || p[15] != '\n') continue;  // torn
    Eintrag x;
    x.splitNr = static_cast<std::uint32_t>(std::strtoul(std::string(p, 5).c_str(), nullptr, 10));
    x.zeilen = static_cast<std::uint32_t>(std::strtoul(std::string(p + 6, 5).c_str(), nullptr, 10));
    x.zustand = p[kZustand];
    x.stelle = i;
    e.push_back(x);
  }
  return e;
}

// Empties the file when every note in it is done.
void leerenWennErledigt(os::File& f) {
  // Torn entries are not in the list and so do not keep the file from being emptied.
  for (const Eintrag& e : lesen(f))
    if (e.zustand == 'B') return;
  if (f.size() > 0) f.truncate(0);
}

}  // namespace

GruppenVermerk::GruppenVermerk(const std::string& ordner, std::uint32_t erste, std::uint32_t anzahl)
    : f_(oeffnen(ordner, true)) {
  if (!f_.isOpen()) return;
  // One byte more than the entry, for the NUL of snprintf, which is not written to the file.
  char e[kEintrag + 1];
  std::snprintf(e, sizeof e, "%05u %05u B \r\n", erste, anzahl);
  // A torn entry of a killed program stays behind as it is.
  const std::int64_t groesse = f_.size();
  // Rounds up to the next entry boundary: a size of 20 gives 35 / 16 * 16 = 32, a size of 32 stays
  // 32.
  stelle_ = groesse < 0 ? -1 : (groesse + kEintrag - 1) / kEintrag * kEintrag;
  // With -1 fertig() does nothing; the caller is not told that the note is missing.
  if (stelle_ < 0 || f_.writeAt(e, kEintrag, stelle_) != kEintrag) stelle_ = -1;
}

void GruppenVermerk::fertig() {
  if (stelle_ < 0 || !f_.isOpen()) return;
  if (f_.writeAt("-", 1, stelle_ + kZustand) != 1) return;
  leerenWennErledigt(f_);
}

std::vector<OffeneGruppe> offeneVermerke(const std::string& ordner) {
  std::vector<OffeneGruppe> offen;
  os::File f = oeffnen(ordner, false);
  if (!f.isOpen()) return offen;
  for (const Eintrag& e : lesen(f))
    if (e.zustand == 'B') offen.push_back({e.splitNr, e.zeilen});
  return offen;
}

void vermerkErledigt(const std::string& ordner, std::uint32_t splitNr) {
  os::File f = oeffnen(ordner, false);
  if (!f.isOpen()) return;
  // Marks every open note with this number, not just the first.
  for (const Eintrag& e : lesen(f))
    if (e.zustand == 'B' && e.splitNr == splitNr) f.writeAt("-", 1, e.stelle + kZustand);
  leerenWennErledigt(f);
}

}  // namespace qx::fibu::kosten
