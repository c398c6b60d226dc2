// The Date header text of sent mail: English day and month abbreviations,
// the local time and its offset to UTC, and a zone abbreviation for the
// offsets of a fixed list.
#include <ctime>

#include "monitor/email/email.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::monitor::email {

namespace {

void ersetzen(std::string& t, std::string_view von, std::string_view nach) {
  for (std::size_t p = t.find(von); p != std::string::npos; p = t.find(von, p + nach.size())) t.replace(p, von.size(), nach);
}

// The platform's offset of local time to UTC in minutes (east positive)
// and whether daylight saving is in force now.
void lokaleZone(int& minuten, bool& sommerzeit) {
  std::tm tm{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &tm);
  minuten = static_cast<int>(tm.tm_gmtoff / 60);
  sommerzeit = tm.tm_isdst > 0;
}

}  // namespace

std::string InetDateUmwandlung(std::string t, std::string_view art) {
  static const char* const monate[][2] = {{"M\x84r", "Mar"}, {"Mai", "May"}, {"Okt", "Oct"}, {"Dez", "Dec"}};
  static const char* const tage[][2] = {{"Die", "Tue"}, {"Mit", "Wed"}, {"Don", "Thu"},
                                        {"Fre", "Fri"}, {"Sam", "Sat"}, {"Son", "Sun"}};
  if (!art.empty() && art[0] == 'M')
    for (const auto& r : monate) ersetzen(t, r[0], r[1]);
  else
    for (const auto& r : tage) ersetzen(t, r[0], r[1]);
  return t;
}

std::string GetTimeBias(int minuten) {
  const int a = minuten < 0 ? -minuten : minuten;
  char b[16];
  std::snprintf(b, sizeof b, "%c%02d%02d", minuten < 0 ? '-' : '+', a / 60 % 100, a % 60);
  return b;
}

std::string GetTimeBias() {
  int m = 0;
  bool dst = false;
  lokaleZone(m, dst);
  return GetTimeBias(m);
}

std::string GetTimeZone(const std::string& bias, bool sommerzeit) {
  static const char* const zonen[][3] = {{"+0200", "MDT", ""},   {"+0100", "GDT", "MET"}, {"-0300", "ADT", ""},
                                         {"-0330", "NST", ""},   {"-0400", "EDT", "AST"}, {"-0500", "CDT", "EST"},
                                         {"-0600", "MDT", "CST"}, {"-0700", "PDT", "MST"}, {"-0800", "YDT", "PST"},
                                         {"-0900", "HDT", "YST"}, {"-1000", "BDT", "HST"}, {"-1100", "BST", ""}};
  for (const auto& z : zonen)
    if (bias == z[0]) return sommerzeit ? z[1] : z[2];
  const bool null = bias.size() == 5 && bias.substr(1) == "0000";
  return null ? "GMT" : "";
}

std::string GetTimeZone(const std::string& bias) {
  int m = 0;
  bool dst = false;
  lokaleZone(m, dst);
  return GetTimeZone(bias, dst);
}

std::string INetDate(std::string_view dt) {
  std::int32_t tag = lang::today();
  std::string zeit = jetzt();
  if (!dt.empty()) {
    tag = lang::stod(dt.substr(0, 8));
    zeit = std::string(dt.substr(std::min<std::size_t>(8, dt.size()), 8));
  }
  const lang::Ymd ymd = lang::ymdFromJulian(tag);
  char d[8];
  std::snprintf(d, sizeof d, "%02d", ymd.day);
  const std::string bias = GetTimeBias();
  const std::string zone = GetTimeZone(bias);
  std::string r = InetDateUmwandlung(lang::dayName(tag).substr(0, 3), "D") + ", " + d + " " +
                  InetDateUmwandlung(lang::monthName(tag).substr(0, 3), "M") + " " + std::to_string(ymd.year) + " " +
                  zeit + " " + bias;
  if (!zone.empty()) r += " (" + zone + ")";
  return r;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(INetDate) { return Value(em::INetDate(args[0].isText() ? args[0].text() : std::string())); }
QX_FUNCTION(InetDateUmwandlung) { return Value(em::InetDateUmwandlung(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(GetTimeBias) { return Value(em::GetTimeBias()); }
QX_FUNCTION(GetTimeZone) { return Value(em::GetTimeZone(textOr(args[0]))); }
