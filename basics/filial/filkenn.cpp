/*
 * Decides which journal an export reads as KENN, spreads the central journal's entries over the
 * counterparts' pending journals, and condenses the entries in ZWIKENN to those that still have to
 * travel. The parameter QXKENN-NICHT-BENUTZEN picks the source: "QUEN" a pending journal for each
 * counterpart, "JA" the QXKENN.DBF in cFilTMP, anything else the KENN already open. FIL_KennQuelle
 * may put another table behind the alias KENN, so FIL_KennVerteilen first brings the central one
 * back.
 */
#include "basics/filial/filkenn.h"

#include <algorithm>
#include <set>
#include <vector>

#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

namespace {

Value filDaten() {
  Value v;
  lang::tryGetVariable("aFilDaten", v);
  return v;
}

std::string parameter(std::string_view key) { return INIFindUpper(filDaten(), Value("PARAMETER"), key); }


// Opens a table exclusively under an alias with the run's table driver.
// The central journal through the catalogue, under its alias KENN.
void reopenCentral() {
  closeAlias("KENN");
  zentralJournalOeffnen();
}

}  // namespace

std::string kennModus() { return parameter("QXKENN-NICHT-BENUTZEN"); }

std::string pendingJournal(const std::string& expLw, const std::string& code) {
  return Fil_LW(expLw) + textutil::trim(code) + ".TMP\\QXKENN.DBF";
}

// An existing journal is left as it is, entries included. A new one takes its structure from the
// open KENN, so callers must not close that alias beforehand.
bool pendingJournalMake(const std::string& path) {
  if (Qxfile(path)) return true;
  table::WorkArea* kenn = table::areaByAlias("KENN");
  if (!kenn) return false;
  std::string dir = path.substr(0, path.rfind('\\') + 1);
  QxDirMake(dir);
  try {
    table::copyStructure(*kenn, path);
  } catch (const lang::RuntimeError&) {
    return false;
  }
  return Qxfile(path);
}

// Returns 1 when the export can go on, 0 when the "JA" journal is empty, and -1 after an error.
// For "QUEN" FILSYS must stand on the counterpart's record. If the other table cannot be opened,
// the central journal is put back under KENN, so later code still finds the alias.
int FIL_KennQuelle() {
  const std::string mode = kennModus();
  if (mode == "QUEN") {
    table::WorkArea& fs = satz::areaOf("FILSYS", "EXPORT");
    const std::string path = pendingJournal(feldText(fs, "EXP_LW"), feldText(fs, "GSTELLE"));
    if (!pendingJournalMake(path)) {
      FIL_FEHLER(dateiNichtAngelegt(path));
      return -1;
    }
    closeAlias("KENN");
    if (!openSetTable(path, "KENN", true)) {
      FIL_FEHLER(dateiNichtAngelegt(path));
      reopenCentral();
      return -1;
    }
    return 1;
  }
  if (mode == "JA") {
    const std::string path = varText("cFilTMP") + "QXKENN.DBF";
    closeAlias("KENN");
    table::WorkArea* k = openSetTable(path, "KENN", true);
    if (!k) {
      FIL_FEHLER(dateiNichtAngelegt(path));
      reopenCentral();
      return -1;
    }
    return k->lastRec() > 0 ? 1 : 0;
  }
  return 1;
}

// Copies the entries dated up to bisDatum to the pending journal of filsysRec, or of every
// counterpart when MEHRERE-EXPORT is "JA" or "DEF", then blanks them in the central journal.
// Returns 1 if a pending journal cannot be made or opened; the blanking is not reached then and
// the central entries remain.
int FIL_KennVerteilen(const std::string& bisDatum, std::uint32_t filsysRec) {
  const std::string mode = kennModus();
  if (mode == "QUEN" || mode == "JA") reopenCentral();
  if (mode == "JA") return 0;
  table::KeepArea keep;
  table::WorkArea& fs = satz::areaOf("FILSYS", "EXPORT");
  table::WorkArea& kenn = satz::areaOf("KENN", "EXPORT");
  Fil_StrFile(0, "Vorbereitung ");
  FIL_ProgressSet(fs.lastRec(), "EXPORT: Vorbereitung");
  const std::uint32_t last = kenn.lastRec();
  const int posK = kenn.fieldPos("KENNUNG"), posD = kenn.fieldPos("DATUM");
  auto selected = [&]() {
    if (kenn.deleted()) return false;
    const std::string k = posK ? satz::valueText(kenn.get(posK)) : std::string();
    if (satz::blankText(k)) return false;
    const std::string d = posD ? satz::valueText(kenn.get(posD)) : std::string();
    // The dates are compared as text, which works for year-month-day order: "20261217" <=
    // "20261231". An entry with an empty date is selected too.
    return d <= bisDatum;
  };
  // The work table: the entries of this distribution, all fields.
  std::string lw = varText("cQXLW");
  if (lw.empty()) lw = QxGetDir("", "DBF");
  const std::string work = lw + "ZWIFIL.DBF";
  closeAlias("ZWIFIL");
  // The same structure as KENN is required because whole records are copied as raw bytes below.
  table::createTable(work, kenn.structure());
  std::vector<std::uint32_t> taken;
  {
    table::WorkArea* w = openSetTable(work, "ZWIFIL", true);
    if (!w) lang::raiseError(lang::kGenOpen, "Work table cannot be opened", work);
    const int oldOrder = kenn.setOrder(0);
    for (std::uint32_t r = 1; r <= last; ++r) {
      kenn.goTo(r);
      if (kenn.eof()) break;
      if (!selected()) continue;
      w->appendBytes(kenn.recordBytes());
      taken.push_back(r);
    }
    kenn.setOrder(oldOrder);
    // Closed before the distribution, which reads the table again by its path in appendFrom.
    closeAlias("ZWIFIL");
  }
  const std::string mehrere = parameter("MEHRERE-EXPORT");
  const bool alle = mehrere == "JA" || mehrere == "DEF";
  if (last > 0) {
    for (std::uint32_t r = 1; r <= fs.lastRec(); ++r) {
      fs.goTo(r);
      if (fs.eof()) break;
      if (satz::blankText(feldText(fs, "GSTELLE")) || satz::blankText(feldText(fs, "GSTELLE_NR"))) continue;
      if (r != filsysRec && !alle) continue;
      const std::string path = pendingJournal(feldText(fs, "EXP_LW"), feldText(fs, "GSTELLE"));
      if (!pendingJournalMake(path)) {
        FIL_FEHLER(dateiNichtAngelegt(path));
        fs.goTo(filsysRec);
        return 1;
      }
      table::WorkArea* zwi = openSetTable(path, "ZWI", true);
      if (!zwi) {
        FIL_FEHLER(dateiNichtAngelegt(path));
        fs.goTo(filsysRec);
        return 1;
      }
      if (!taken.empty()) table::appendFrom(*zwi, work, {}, {});
      zwi->unlock();
      closeAlias("ZWI");
      FIL_ProgressLauf();
    }
  }
  Fil_StrFile(1);
  Fil_StrFile(0, "Kenn L\x94schen ");
  // satzlock and delsatz act on the selected area, and opening the pending journals has moved the
  // selection.
  table::selectArea(kenn.number());
  for (std::uint32_t r : taken) {
    kenn.goTo(r);
    if (!satzlock()) continue;
    // Tested again under the lock: an entry that no longer meets the
    // selection is not blanked.
    if (selected()) delsatz();
    kenn.unlock();
  }
  Fil_StrFile(1);
  fs.goTo(filsysRec);
  return 0;
}

// Reduces the entries that share DATEI, KENNUNG and, where it is a text field, DBT_ART. "T"
// entries are treated apart from the other kinds: the last of each remains. N then A becomes "?";
// A then A stays A; N, A, L leaves nothing, since the record came and went between two exports.
int FIL_KennZusammen() {
  table::WorkArea& z = satz::areaOf("ZWIKENN", "EXPORT");
  Fil_StrFile(0, "Kenn-Datei Zusammenfassen");
  const int posDatei = z.fieldPos("DATEI"), posKenn = z.fieldPos("KENNUNG"), posArt = z.fieldPos("ART");
  const int posDbt = satz::fieldType(z, "DBT_ART") == 'C' ? z.fieldPos("DBT_ART") : 0;
  const std::uint32_t n = z.lastRec();
  FIL_ProgressSet(n, "EXPORT: Zusammefassen");
  struct Entry {
    std::string key;
    std::uint32_t rec;
    char art;
  };
  std::vector<Entry> entries;
  std::vector<std::uint32_t> drop;
  entries.reserve(n);
  const int oldOrder = z.setOrder(0);
  for (std::uint32_t r = 1; r <= n; ++r) {
    z.goTo(r);
    if (z.eof()) break;
    const std::string datei = posDatei ? satz::valueText(z.get(posDatei)) : std::string();
    if (satz::blankText(datei)) {
      drop.push_back(r);
      continue;
    }
    std::string key = datei + (posKenn ? satz::valueText(z.get(posKenn)) : std::string());
    if (posDbt) key += satz::valueText(z.get(posDbt));
    const std::string art = posArt ? satz::valueText(z.get(posArt)) : std::string();
    entries.push_back({std::move(key), r, art.empty() ? ' ' : art[0]});
  }
  // The sort must be stable: within one key the entries keep record order, and the rules below
  // depend on which came first and which last.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  for (std::size_t g = 0; g < entries.size();) {
    std::size_t e = g;
    while (e < entries.size() && entries[e].key == entries[g].key) ++e;
    // Lists the kinds other than T once each, by first appearance: N, A, A, L gives "NAL".
    std::string seen;
    char lastKind = 0;
    std::uint32_t lastT = 0, lastOther = 0;
    for (std::size_t i = g; i < e; ++i) {
      const Entry& x = entries[i];
      if (x.art == 'T') {
        lastT = x.rec;
      } else {
        if (seen.find(x.art) == std::string::npos) seen += x.art;
        lastKind = x.art;
        lastOther = x.rec;
      }
    }
    for (std::size_t i = g; i < e; ++i) {
      const Entry& x = entries[i];
      if (x.art == 'T') {
        // A memo text is pointless once the record's last entry is a deletion, even if the T was
        // recorded after it.
        if (x.rec != lastT || lastKind == 'L') drop.push_back(x.rec);
      } else if (x.rec != lastOther) {
        drop.push_back(x.rec);
      } else if ((x.art == 'A' || x.art == 'N') && seen.size() > 1) {
        // Mixed kinds leave it open whether the receiver has the record, and "?" adds or replaces.
        // L then N, for example, ends as "?".
        z.goTo(x.rec);
        z.put(posArt, Value("?"));
      } else if (x.art == 'L' && (seen.rfind("NL", 0) == 0 || seen.rfind("NAL", 0) == 0)) {
        drop.push_back(x.rec);
      }
    }
    for (std::size_t i = g; i < e; ++i) FIL_ProgressLauf();
    g = e;
  }
  // Deleting waits until all groups are done, and pack comes last because it renumbers the records
  // that drop refers to.
  for (std::uint32_t r : drop) {
    z.goTo(r);
    z.deleteRecord();
  }
  z.orderListClear();
  z.pack();
  (void)oldOrder;
  Fil_StrFile(1);
  return 0;
}

}  // namespace qx::filial
