/*
 * Converts day numbers and clock readings to fixed text forms, reads a day number back from such
 * text, and puts new lines at the head of a log.
 */
#include "basics/function/socket/texte.h"

#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"

namespace qx::socket {

std::string datumText(std::int32_t julian) {
  if (julian == 0) return {};
  const lang::Ymd d = lang::ymdFromJulian(julian);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

std::string datumHeute() { return datumText(lang::clock().todayJulian()); }

std::string zeitHeute() { return lang::timeOfDayText(lang::clock().secondsSinceMidnight()); }

std::int32_t tagAusDatum(std::string_view text) {
  // Only the length is tested; the fields are then cut by position, for "29.12.2026" the year from
  // offset 6, the month from 3 and the day from 0.
  if (text.size() < 10) return 0;
  return lang::julianFromYmd(std::atoi(std::string(text.substr(6, 4)).c_str()),
                             std::atoi(std::string(text.substr(3, 2)).c_str()),
                             std::atoi(std::string(text.substr(0, 2)).c_str()));
}

void voranstellen(const std::string& datei, const std::string& zeile) {
  if (datei.empty()) return;
  // The old content is joined on directly, so zeile must bring its own line end.
  const std::string alt = Qxfile(datei) ? QxReadFile(datei) : std::string();
  QxStrfile(zeile + alt, datei, false);
}

}  // namespace qx::socket
