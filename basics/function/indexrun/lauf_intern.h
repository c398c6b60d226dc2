// Helpers shared by the files of the index run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::indexlauf {

using lang::Value;

// A visible variable's value (nil when missing) and text ("" when missing
// or not a text).
Value var(std::string_view name);
std::string varText(std::string_view name);
// Assigns a visible variable when it exists.
void setVarIfThere(std::string_view name, Value v);

// Is the progress window's mask QXINDEX.MSK there?
bool maskeDa();
// The day of the month as two characters (the first two of the date text),
// the time "HH:MM", a duration "hh:mm:ss", the seconds since midnight.
std::string tagDesMonats();
std::string hhmm();
std::string dauerText(double seconds);
double jetzt();
// A number right-aligned in the width.
std::string rechts(long long n, int width);
std::string rechtsText(std::string_view s, int width);
std::string nullen(long long n, int width);

// The company's display name: FIRMA_DISP of the work area SYSDAT, trimmed
// ("" when it cannot be reached).
std::string firmaDisplay();

// Catalogue keys of an entry: evaluated value, text, upper-case text.
Value kat(std::string_view entry, std::string_view key);
std::string katText(std::string_view entry, std::string_view key);
std::string katUpper(std::string_view entry, std::string_view key);
bool leer(const Value& v);

// Does the entry give the index run nothing to do (switched off, external,
// no pack, memo-pack, full-text, APS or index key)?  withOff: the off
// values of INDEX-ERSTELLEN count.
bool ausgeschaltet(std::string_view entry);
bool ohneArbeit(std::string_view entry);
// The current-company filter: is the switch on, and does it leave the
// entry out (an entry in another company's DATEN or FIRMA folder)?
bool aktuelleFirmaSchalter();
bool andereFirma(std::string_view entry);

// Works off the run's deferred full-text (kind 0) and APS (kind 1) builds.
void abarbeitenXfinder();

// The sections of the catalogue in file order (names as written).
std::vector<std::string> sektionen();

// Closes the work area of the alias when it is open, keeping the current
// area unless it was that one.
void schliesse(std::string_view alias);

// Runs f at the end of the scope, also when an error unwinds through it.
class AmEnde {
 public:
  explicit AmEnde(std::function<void()> f) : f_(std::move(f)) {}
  ~AmEnde() {
    if (f_) f_();
  }
  void aufheben() { f_ = nullptr; }
  // Runs it now, once.
  void sofort() {
    auto f = std::move(f_);
    f_ = nullptr;
    if (f) f();
  }
  AmEnde(const AmEnde&) = delete;
  AmEnde& operator=(const AmEnde&) = delete;

 private:
  std::function<void()> f_;
};

// ---- rebuilding tables beside themselves ------------------------------------

// The memo file beside a table path (".DBT" or ".FPT") when one exists.
std::vector<std::string> memoDateien(const std::string& dbfPath);
// The backup name of a table: "LL" + working date YYYYMMDD + seconds since
// midnight (5 digits) + base name.
std::string backupName(std::string_view baseName);

// Exchanges files by renaming: every old file to its backup name first,
// then every new file to its final name, under a journal beside the first
// step's file (table::exchangeFiles), so that a run killed in between is
// finished by the next open of the table.  When a rename fails, everything
// done is undone and the failing step's message ("" on success) is given.
// backupsWeg: the backups are deleted once the new files are in place.
struct Tausch {
  std::string alt, backup;  // the old file and its backup name
  std::string neu;          // the new file, renamed to alt ("" none)
  std::string fehlerAlt, fehlerNeu;
  bool weg = false;  // the backup is deleted at the end
};
std::string tausche(const std::vector<Tausch>& schritte, bool backupsWeg = false);

// The index files of a catalogue entry (its INDEX-nn keys, named as the
// index creation names them), and the exchange steps that take them out
// of the way when the table they were built for is replaced: an index of
// the old records must not be used with the new table (its opens then
// report the file missing until the index run builds it again).
std::string indexDateiName(std::string_view cDatei, const Value& aIndex, std::string_view cDir,
                           std::string_view cNeuDBFDatei);
std::vector<std::string> indexDateien(std::string_view cDatei, std::string_view cDir, std::string_view cNeuDBFDatei);
std::vector<Tausch> indexWeg(const std::vector<std::string>& dateien, std::string_view vorsatz);
// Deletes what is in the way of indexWeg's backup names.
void indexBackupsWeg(const std::vector<std::string>& dateien, std::string_view vorsatz);

// Copies every record of `quelle` (physical order) into `ziel`, fields
// matched by name, each value converted to the target field's type, length
// and decimals.  A value that cannot be carried whole is converted as far
// as it goes and `verlust` is called with field name, record number and old
// value text.  Records marked deleted stay marked.  `proSatz` runs after
// each record.  Returns the number of records copied.
std::uint64_t kopiereSaetze(table::WorkArea& quelle, table::WorkArea& ziel,
                            const std::function<void(const std::string&, std::uint32_t, const std::string&)>& verlust,
                            const std::function<void()>& proSatz = {});
// One value converted to a field; false when it could not be carried whole.
bool wandle(const Value& v, const table::FieldDef& f, Value& out);

}  // namespace qx::indexlauf
