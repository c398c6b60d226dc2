// The classic DATEV export's header record: the last day of its period.
#include "qxfibu/datev/klassisch.h"

#include <cstdio>
#include <string>

#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

std::string DatevDatBis() {
  table::WorkArea* vorl = table::areaByAlias("VORL");
  const int jahr = vorl ? static_cast<int>(zahl(*vorl, "PER_JAHR")) : 0;
  int monat = vorl ? static_cast<int>(zahl(*vorl, "PER_MONAT")) : 0;
  char jj[8];
  std::snprintf(jj, sizeof jj, "%04d", jahr);
  const std::string yy = std::string(jj).substr(2, 2);
  if (monat == 13) monat = 12;  // the closing period ends with the year
  char b[16];
  const int tag = monatsEnde(jahr, monat);
  if (tag == 0) {
    std::snprintf(b, sizeof b, "  %02d", (monat % 100 + 100) % 100);
    return std::string(b) + yy;
  }
  std::snprintf(b, sizeof b, "%02d%02d", tag, monat);
  return std::string(b) + yy;
}

}  // namespace qx::fibu::datev

namespace {
QX_FUNCTION(DatevDatBis) { return qx::lang::Value(qx::fibu::datev::DatevDatBis()); }
}  // namespace
