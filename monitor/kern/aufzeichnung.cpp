// The monitor's logs: one file per category and day of the month, an entry
// per call of Aufzeichnung; the last lines of a file read backwards for the
// log displays.
//
// File:  <folder><prefix><DD>.LOG, DD the day of the working date.
// Entry: <Mo> <DD.MM.YYYY>"  "<HH:MM:SS>" "<host>"  "<text><duration> CR LF
// The first entry of a working day in a file last written on another date
// starts the file anew.  Writers of several threads and processes take an
// exclusive lock on the file for the check of its date and the append, so
// two processes starting a day's file cannot both truncate it (the second
// sees the date the first one left) and entries do not interleave; the
// file's date is then set to the working date of its last entry.
#include <cstdio>
#include <ctime>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::monitor {

namespace {

std::string zwei(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

std::string dauerText(int s) {
  const int h = s / 3600, m = s / 60 % 60, sec = s % 60;
  if (s < 60) return "  " + zwei(sec) + " Sek";
  if (s < 3600) return "  " + zwei(m) + " Min " + zwei(sec) + " Sek";
  return "  " + zwei(h) + " Std " + zwei(m) + " Min";
}

std::string logOrdner(const Value& mon, bool lokal) { return text(mon, lokal ? "cLogDirLocal" : "cLogDir"); }

std::string prefix(const Value& mon, int kat) {
  const Value a = get(mon, "aLog");
  if (!a.isArray() || kat < 1 || static_cast<std::size_t>(kat) > a.arr().items.size()) return {};
  const Value& row = a.arr().items[kat - 1];
  return row.isArray() && row.arr().items.size() >= 2 && row.arr().items[1].isText() ? row.arr().items[1].text()
                                                                                     : std::string();
}

// The day's file of a category: DD from the working date text.
std::string logDatei(const Value& mon, int kat, const std::string& dd, bool lokal) {
  return logOrdner(mon, lokal) + prefix(mon, kat) + dd + ".LOG";
}

// The lock the writers of one log file take for the check of its date and
// the append (a byte far beyond any log's end, below the share locks).
constexpr std::int64_t kLogLock = os::kShareLockOffset - 16;

// YYYYMMDD of a time stamp (local time).
std::string stempelTag(std::int64_t seconds) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  localtime_r(&t, &tm);
  char b[40];
  std::snprintf(b, sizeof b, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return b;
}

// The working date (YYYYMMDD) at the clock's time of day, as a stamp.
os::FileStamp arbeitsStempel(const std::string& tag) {
  std::tm tm{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &tm);
  tm.tm_year = std::stoi(tag.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(tag.substr(4, 2)) - 1;
  tm.tm_mday = std::stoi(tag.substr(6, 2));
  tm.tm_isdst = -1;
  return {static_cast<std::int64_t>(std::mktime(&tm)), 0};
}

// Appends the entry, or starts the file with it when it was last written
// on another day than `tag` (YYYYMMDD).  Write errors are not reported.
void schreibe(const std::string& file, const std::string& entry, const std::string& tag) {
  std::error_code ec;
  os::File f = os::File::open(file, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (ec || !f.isOpen()) return;
  f.lock(kLogLock, 1, os::LockKind::Write, true);
  os::FileStamp access, write;
  if (f.size() > 0 && os::fileTimes(f, access, write) && stempelTag(write.seconds) != tag) f.truncate(0);
  f.writeAt(entry.data(), entry.size(), f.size());
  // The file's date is the working date of its last entry.
  const bool datum = tag.size() == 8 && tag.find_first_not_of("0123456789") == std::string::npos;
  if (datum) os::setFileTimes(f, std::nullopt, arbeitsStempel(tag));
  f.unlock(kLogLock, 1);
}

}  // namespace

void logSchreiben(const std::string& file, const std::string& entry, const std::string& tag) {
  schreibe(file, entry, tag);
}
std::string logDauer(int seconds) { return dauerText(seconds); }

int Aufzeichnung(const Value& mon, const std::string& message, int kat, bool withDuration, bool withHeader) {
  const std::string cTime = text(mon, "cTime");
  int elapsed = cTime.empty() ? 0 : static_cast<int>(lang::clock().secondsSinceMidnight()) - sekunden(cTime);
  if (elapsed < 0) elapsed += 86400;
  const std::string datum = publicText("cp_datum");
  const bool host = !text(mon, "cHost").empty();
  const std::string file = logDatei(mon, kat, datum.substr(0, 2), !host);
  if (kat == 5 && !get(mon, "tfLogEreignisAktiv").isTrue()) return 0;
  if (kat == 6 && !get(mon, "tfLogServerAktiv").isTrue()) return 0;
  std::string entry = message;
  if (withHeader) {
    const std::string dauer = withDuration && elapsed != 0 ? dauerText(elapsed) : std::string();
    entry = lang::dayName(lang::textToDate(datum)).substr(0, 2) + " " + datum + "  " + jetzt() + " " +
            text(mon, "cHost") + "  " + message + dauer;
    if (message.find('\n') == std::string::npos) entry += "\r\n";
  }
  schreibe(file, entry, datkurz(datum));
  if (kat == 4) set(mon, "cLetzteEmailFehler", Value(entry));
  return 0;
}

// ---- reading the last lines ----------------------------------------------------

// QxMemoReadB2Array(file | handle, n): the last n lines, newest first, read
// backwards in blocks of 100 bytes; element 1 holds what follows the last
// CR LF.  Lines the file does not have stay NIL.
Value QxMemoReadB2Array(const Value& file, int n) {
  Value result = Value::newArray(n > 0 ? n : 0);
  Value h = file;
  if (file.isText()) h = lang::callFunction("FOPEN", {file, Value(0)});
  if (!h.isNumber() || h.asDouble() < 0) return result;
  lang::PrivateScope scope;
  for (const char* v : {"_qxMrB", "_qxMrN"}) lang::declarePrivate(v);
  lang::declarePrivate("_qxMrH", h);
  long long pos = static_cast<long long>(lang::callFunction("FSEEK", {h, Value(0), Value(2)}).asDouble());
  std::string rest;  // the unconsumed text towards the end of the file
  int filled = 0;
  auto put = [&](std::string line) {
    if (filled < n) result.arr().items[filled++] = Value(std::move(line));
  };
  while (filled < n && pos > 0) {
    const long long size = pos >= 100 ? 100 : pos;
    pos -= size;
    lang::callFunction("FSEEK", {h, Value(static_cast<double>(pos)), Value(0)});
    lang::setVariable("_qxMrB", Value(std::string(static_cast<std::size_t>(size), ' ')));
    lang::setVariable("_qxMrN", Value(static_cast<double>(size)));
    lang::evalCommand("FREAD(_qxMrH, @_qxMrB, _qxMrN)");
    const Value block = lang::getVariable("_qxMrB");
    rest = (block.isText() ? block.text() : std::string()) + rest;
    for (std::size_t at; filled < n && (at = rest.rfind("\r\n")) != std::string::npos;) {
      put(rest.substr(at + 2));
      rest.erase(at);
    }
  }
  if (filled < n && pos == 0) put(rest);
  lang::callFunction("FCLOSE", {h});
  return result;
}

namespace {

Value monitor() { return publicValue("oQxMonitor"); }

void refreshZeilen() {
  Value form;
  lang::tryGetVariable("oProjekt", form);
  if (lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt", {Value("LOGZEILE*"), form.isObject() ? form : Value()});
}

std::string tagVon(const std::string& datum) { return datum.substr(0, 2); }

}  // namespace

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;

QX_FUNCTION(QxMemoReadB2Array) { return QxMemoReadB2Array(args[0], qx::lang::args::intOr(args[1], 10)); }

QX_FUNCTION(QxMonitorLogDisplay) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("aLog", Value::newArray(10));
  qx::lang::callFunction("QXPROJEKT", {Value("QXMO_LOGDISPLAY.MSK")});
  return Value();
}

QX_FUNCTION(QxMo_LogRefresh) {
  const Value mon = monitor();
  Value vars;
  qx::lang::tryGetVariable("aMSKVariablen", vars);
  auto el = [&](std::size_t i) { return vars.isArray() && vars.arr().items.size() > i ? vars.arr().items[i] : Value(); };
  const bool zentral = el(0).isNumber() && el(0).asDouble() == 1;
  const int kat = qx::lang::args::intOr(el(1), 1);
  const std::string file = logDatei(mon, kat, tagVon(qx::publicText("cp_datum")), !zentral);
  qx::lang::setVariable("aLog", QxMemoReadB2Array(Value(file), 10));
  refreshZeilen();
  return Value(0);
}

QX_FUNCTION(QxMo_HostLogRead) {
  const Value mon = monitor();
  const std::int32_t d = args[1].isDate() && args[1].julian() ? args[1].julian() : qx::lang::today();
  const int day = qx::lang::ymdFromJulian(d).day;
  char dd[8];
  std::snprintf(dd, sizeof dd, "%02d", day);
  return Value(qx::QxMemoRead(logDatei(mon, qx::lang::args::intOr(args[0], 1), dd, args[2].isTrue())));
}

QX_FUNCTION(QxMo_HostLogDisplay) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nLog", args[0]);
  qx::lang::declarePrivate("dAngezeigt", Value::date(qx::lang::today()));
  qx::lang::declarePrivate("tfLokal", Value(args[1].isTrue()));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_HostLogDisplay.MSK")});
  qx::lang::setVariable("n_lKey", Value(0));
  return Value();
}

QX_FUNCTION(QxMo_HostLogRefresh) {
  const Value mon = monitor();
  Value rows;
  qx::lang::tryGetVariable("aLog", rows);
  if (rows.isArray()) {
    const std::string dd = tagVon(qx::publicText("cp_datum"));
    for (std::size_t k = 1; k <= 3 && k <= rows.arr().items.size(); ++k)
      rows.arr().items[k - 1] = QxMemoReadB2Array(Value(logDatei(mon, static_cast<int>(k), dd, false)), 10);
  }
  refreshZeilen();
  return Value(0);
}
