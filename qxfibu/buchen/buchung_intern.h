// Helpers the booking's sources share: the calendar of YYYYMMDD date texts
// (the field readers and the creation lock are the accounting's common ones).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::buchen {

using lang::Value;

// The field and variable readers are those of qxfibu/common/feldwert.h;
// the booking's sources take its `geldFallsDa` (a missing field is passed
// over) and `leerWeiss` (tabs, CR and LF count as blank).

// The creation lock of a table is qxfibu/common/erstellsperre.h.

}  // namespace qx::fibu::buchen

namespace qx::fibu {
// The open amount of the open item the area stands on, in home currency
// (BETRAG less what was paid, discounted, credited and otherwise settled)
// and in its foreign currency.
double DZ_RDIF(table::WorkArea& r);
double FwDZ_RDIF(table::WorkArea& r);
}  // namespace qx::fibu

namespace qx::fibu::datum {
// YYYYMMDD texts on calendar days; an invalid text is given back unchanged.
bool lesen(const std::string& s, int& y, int& m, int& d);
std::string plusTage(const std::string& s, long n);
// Year and month n months on, with the day lowered until it is valid.
std::string monatTag(const std::string& s, int monate, int tag);
long abstand(const std::string& von, const std::string& bis);
std::string plusMonate(const std::string& s, int monate);
}  // namespace qx::fibu::datum
