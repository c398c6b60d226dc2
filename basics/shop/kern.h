// What every function of the shop catalogue shares: the element key, the
// position text, the record identifiers of elements, groups and articles,
// record locks that wait, and small field helpers over work areas.
//
// Tables (aliases from the table catalogue): the four catalogue levels
// IKAT1..IKAT4 (QXI_KA1..QXI_KA4), article groups IAGR (QXI_AGR), articles
// IART (QXI_ART), the counter record ISYS (QXI_SYS), images IBILD (QXI_BLD),
// HTML memo chains IDBT (QXI_DBT_), layouts KALAY (QXKALAY) and catalogue
// assignments AKAT (QXAKAT).
//
// Element key: ebene + kennung of a level record without trailing blanks;
// groups and articles name their holding element by it in ikat_kenn.  Keys
// are always compared whole (trimmed), never as a prefix: "21" and "211"
// are two elements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::shop {

using lang::Value;

// ---- work areas and fields ---------------------------------------------------

// The open work area of an alias, or the runtime error of an alias not open.
table::WorkArea& area(std::string_view alias);
// Selects the alias and returns its area (runtime error when not open).
table::WorkArea& select(std::string_view alias);
// A text field's value ("" when the field is missing or not a text).
std::string text(table::WorkArea& a, std::string_view field);
// The same without trailing blanks.
std::string trimmed(table::WorkArea& a, std::string_view field);
double number(table::WorkArea& a, std::string_view field);
bool hasField(table::WorkArea& a, std::string_view field);
int width(table::WorkArea& a, std::string_view field);
// A text padded with blanks (or cut) to the width of the field.
std::string padTo(table::WorkArea& a, std::string_view field, std::string_view s);

// ---- keys and positions ------------------------------------------------------

// ebene + kennung of the current record without trailing blanks.
std::string elementKey(table::WorkArea& level);
// n as four digits with leading zeros (the last four when n is larger).
std::string pos4(long long n);
// The numeric value of a posnr text (its leading digits).
long long posValue(std::string_view posnr);

// ---- record identifiers --------------------------------------------------------

// The nine-character identifier of a new catalogue element: the last five
// digits of its record number, then the hour and minute.  Two records
// 100,000 apart created in one minute would get one identifier: the
// records of the table that share the record number's last five digits are
// tested, and while one holds the identifier the next minute is taken.
// REQUIRES: the current record of `level` is the new element, locked.
std::string elementKennung(table::WorkArea& level, int hour, int minute);
std::string elementKennung(table::WorkArea& level);

// The identifier of a new group or article: the branch number fil_nr of
// SYSDAT as stored, the millisecond clock as 8 digits, then the last
// (width of kennung - length of fil_nr - 8) digits of the record number
// written with ten digits.  Empty when the table has no text field kennung.
// nullopt when the branch number leaves no digit of the record number
// (the identifier would be cut): the caller refuses the record.
std::optional<std::string> recordKennung(table::WorkArea& a);
// Writes recordKennung into the current record.  False (after the message)
// when it was refused; true when written or when there is no such field.
bool writeRecordKennung(table::WorkArea& a);
// The message of a refused identifier.
inline constexpr std::string_view kKennungZuKurz =
    "Die Filialnummer ist zu lang: Kennungen der Shop-Tabellen nicht bildbar !";

// ---- locks ---------------------------------------------------------------------

// Locks the current record of the area and waits while another program
// instance holds it (satzlock).  False at end of file or after the wait.
bool lockCurrent(table::WorkArea& a);

// Holds a record lock for a scope: the group lock of the counts, re-sorts
// and imports (the parent element, the counter record).  A record the area
// had locked already stays locked at the end.
class RecordLock {
 public:
  // REQUIRES: `a` stands on the record to lock (or at end of file: no lock).
  explicit RecordLock(table::WorkArea& a);
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  bool held() const { return held_; }

 private:
  table::WorkArea* a_;
  std::uint32_t recno_ = 0;
  bool held_ = false;
  bool keep_ = false;
};

// Locks, blanks (delsatz) and unlocks the current record.
void deleteCurrent(table::WorkArea& a);
// The question "LOESCHEN" (QXMENU, by name): true when the answer begins
// with `yes` ("JA", the images form takes "J").
bool deleteConfirmed(std::string_view yes = "JA");

// ---- settings --------------------------------------------------------------------

// A text of the company INI's [PARAMETER] (aINIFirma), evaluated while
// `current` is the selected area (the value may be built from its fields),
// without trailing blanks; "" when missing or not a text.
std::string companyIniText(table::WorkArea& current, std::string_view key);

// ---- privates --------------------------------------------------------------------

std::string textVariable(std::string_view name);
long long numberVariable(std::string_view name);
int lastKey();  // n_lkey, 0 when missing

}  // namespace qx::shop

namespace qx::shop {

// ---- the counter record QXI_SYS ----------------------------------------------------

// Makes sure ISYS holds its one record: two clerks entering an empty table
// at once would append two, so the table is locked while it is counted and
// the record appended.  True when the table holds a record afterwards.
bool ensureCounterRecord();
// Raises lfdnr_agr of the counter record by 10 under its lock and returns
// the raised value as 10 digits (the new group number); "" when the counter
// record cannot be had.
std::string nextGroupNumber();

}  // namespace qx::shop
