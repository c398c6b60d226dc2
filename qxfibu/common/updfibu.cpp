/*
 * Builds a key from the current record of the selected work area and appends one line with it to
 * KENN. updFibu first asks SYSDAT for the branch number, then lets journalSchluessel form the key,
 * and looks for KENN only after that, so a blank KENNUNG is filled even when no journal is open.
 * Field values go into keys untrimmed, which keeps each part at its fixed column. Callers must
 * have the record's area selected before the call.
 */
#include "qxfibu/common/updfibu.h"

#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/os/clock.h"

namespace qx::fibu {

namespace {

using lang::Value;

// A character field as stored (untrimmed); "" when the area has no such field.
std::string feldText(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  Value v = a.get(name);
  return v.isText() ? v.text() : satz::valueText(v);
}

// Always eight characters, which the width of a generated KENNUNG counts on.
std::string uhrzeit() {
  os::LocalDateTime t = os::localNow();
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return b;
}

[[noreturn]] void zuBreit(const std::string& was, std::size_t breite) {
  lang::raiseError(lang::kGenDataWidth, "Data width error", "UPDFIBU",
                   {Value(was), Value(static_cast<long long>(breite))});
}

// The branch number of SYSDAT, or nothing when it cannot be read.
bool filialNummer(std::string& out) {
  table::WorkArea* s = table::areaByAlias("SYSDAT");
  if (!s || !s->fieldPos("FIL_NR")) return false;
  out = feldText(*s, "FIL_NR");
  return true;
}

// The converted date is kept per thread and redone only when cp_datum changes. The test for an
// empty stored forces the first conversion even if cp_datum is empty too.
const std::string& journalDatum() {
  thread_local std::string shown, stored;
  const std::string now = satz::publicText("cp_datum");
  if (now != shown || stored.empty()) {
    stored = datkurz(now);
    shown = now;
  }
  return stored;
}

}  // namespace

JournalSchluessel journalSchluessel(table::WorkArea& a, std::string_view file, const std::string& filNr) {
  const std::string f(file);
  // This test comes first and matches ".PER" anywhere in the name, so "202401.PER" is keyed as a
  // booking line and filed under BUCHUNG.
  if (f.find(".PER") != std::string::npos)
    return {feldText(a, "PERIODE") + feldText(a, "FIL_NR") + feldText(a, "SNR") + feldText(a, "EIN_UHR"), "BUCHUNG"};
  if (f == "QXRECH.DBF" || f == "QXALTR.DBF")
    return {feldText(a, "ART") + feldText(a, "KONTONR") + feldText(a, "FART") + feldText(a, "NUMMER"), f};
  if (f == "QXSPLIT.DBF" || f == "QXALTS.DBF")
    return {feldText(a, "ART") + feldText(a, "FART") + feldText(a, "NUMMER") + feldText(a, "ST_SCHL"), f};
  if (f == "QXBANK.DBF" || f == "QXADR.DBF" || f == "QXKTO.DBF") return {feldText(a, "KONTONR"), f};
  if (f == "KTOAUSZ") {
    char lfd[16];
    // The number is right-aligned to three places however it was typed: "7" and "  7" give the
    // same key.
    std::snprintf(lfd, sizeof lfd, "%3ld", std::strtol(feldText(a, "LFDNR").c_str(), nullptr, 10));
    return {feldText(a, "PERIODE") + feldText(a, "KONTONR") + feldText(a, "TAG") + lfd, f};
  }
  if (a.fieldPos("KENNUNG")) {
    std::string k = feldText(a, "KENNUNG");
    if (satz::blankText(k)) {
      k = filNr + satz::zeroPadded(a.recno(), 7) + uhrzeit();
      const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(a, "KENNUNG"));
      // Checked before the put, so a value that does not fit leaves the record's KENNUNG blank
      // rather than cut off.
      if (k.size() > breite) zuBreit(k, breite);
      a.put("KENNUNG", Value(k));
      // Read back so that this first line carries the key padded to the field's width, exactly as
      // later calls will read it.
      k = feldText(a, "KENNUNG");
    }
    return {k, f};
  }
  char nr[16];
  // Without identifying fields the record number serves, right-aligned to ten places: record 42
  // gives eight blanks and 42.
  std::snprintf(nr, sizeof nr, "%10u", a.recno());
  return {nr, f};
}

bool updFibu(std::string_view file, std::string_view kind, std::string_view info) {
  std::string filNr;
  // No branch number means there is nothing to log, which counts as success.
  if (!filialNummer(filNr) || filNr.empty() || filNr[0] == ' ') return true;
  table::WorkArea& a = satz::current("UPDFIBU");
  const JournalSchluessel s = journalSchluessel(a, file, filNr);
  // A freshly appended account with an empty KONTONR ends here.
  if (satz::blankText(s.key)) return false;
  table::WorkArea* kenn = table::areaByAlias("KENN");
  if (!kenn) return true;
  const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(*kenn, "KENNUNG"));
  // Must precede satzadd, or the error would leave an empty line in the journal.
  if (s.key.size() > breite) zuBreit(s.key, breite);
  // Has to be set up before the switch to KENN, which satzadd needs as the selected area.
  satz::KeepArea keep;
  table::selectArea(kenn->number());
  satzadd();
  kenn->put("KENNUNG", Value(s.key));
  kenn->put("DATUM", Value(journalDatum()));
  kenn->put("SB", Value(satz::publicText("cp_sbnr")));
  kenn->put("ART", Value(std::string(kind)));
  kenn->put("DATEI", Value(s.datei));
  kenn->put("INFO", Value(std::string(info)));
  kenn->unlock();
  return true;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(updFibu) {
  const std::string info = args[2].isNil() ? std::string(" ") : textOr(args[2], " ");
  return Value(qx::fibu::updFibu(textOr(args[0]), textOr(args[1]), info));
}
