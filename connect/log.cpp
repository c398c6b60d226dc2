// The logs of a connect client: LOG\<name><day>.LOG, one file per log name
// and day of the month, each holding the entries of the last working day
// it was written on.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/textutil.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;

namespace {


std::string heuteText() {
  const Value d = lang::callFunction("DATE");
  return lang::callFunction("DTOS", {d}).text();
}

std::string zeitText() {
  const Value zeit = lang::callFunction("TIME");
  return zeit.isText() ? zeit.text() : std::string();
}

}  // namespace

int QxCo_LogEintrag(std::string_view name, std::string_view text) {
  const std::string verz = mandantVerz();
  if (verz.empty()) return 0;
  const std::string datum = textVar("cp_datum");
  const std::string file = verz + "LOG\\" + std::string(name) + datum.substr(0, 2) + ".LOG";
  std::string eintrag(text);
  if (eintrag.empty() || eintrag[0] != ';') {
    eintrag = "\r\n" + datum + " " + zeitText() + " " + textVar("cp_sbnr") + ": " + eintrag;
  }
  // The day's file is kept while it was last written today by the
  // computer's clock; one written on an earlier day (a month before, as
  // the name carries the day of the month) is begun anew.  The working
  // date does not decide: a clerk working under another date than the
  // computer's would otherwise begin the file anew at every entry.
  const std::int32_t geschrieben = Qxfiledate(file);
  const bool anhaengen =
      geschrieben != 0 && lang::callFunction("DTOS", {Value::date(geschrieben)}).text() == heuteText();
  // A log that cannot be written is not reported: the run goes on.
  QxStrfile(eintrag, file, anhaengen);
  return 0;
}

namespace {

// Reads the end of the file backwards in blocks until n line ends are
// behind (or the file's start): only the tail is read, however long the
// file.
std::vector<std::string> letzteZeilen(os::File& f, int n) {
  const std::int64_t size = f.size();
  std::string ende;  // the tail read so far, in file order
  std::int64_t von = size;
  std::int64_t block = 4096;
  auto zeilenEnden = [&] {
    int c = 0;
    for (std::size_t p = ende.find("\r\n"); p != std::string::npos; p = ende.find("\r\n", p + 2)) ++c;
    return c;
  };
  while (von > 0 && zeilenEnden() < n) {
    const std::int64_t len = std::min(block, von);
    von -= len;
    std::string teil(static_cast<std::size_t>(len), '\0');
    const std::int64_t got = f.readAt(teil.data(), teil.size(), von);
    if (got <= 0) break;
    teil.resize(static_cast<std::size_t>(got));
    ende.insert(0, teil);
    block *= 2;
  }
  // Lines from the last one back; the first line counts only when the
  // file's start was reached.
  std::vector<std::string> zeilen;
  std::size_t bis = ende.size();
  while (static_cast<int>(zeilen.size()) < n) {
    const std::size_t p = bis >= 2 ? ende.rfind("\r\n", bis - 2) : std::string::npos;
    if (p == std::string::npos || (bis >= 2 && p + 2 > bis)) {
      if (von == 0) zeilen.push_back(ende.substr(0, bis));
      break;
    }
    zeilen.push_back(ende.substr(p + 2, bis - p - 2));
    bis = p;
  }
  return zeilen;
}

}  // namespace

Value QxMemoReadB(std::string_view file, int n) {
  if (n < 0) n = 0;
  Value out = Value::newArray(static_cast<std::size_t>(n));
  std::error_code ec;
  os::File f = os::File::open(file, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  std::vector<std::string> zeilen;
  if (f.isOpen() && f.size() > 0) zeilen = letzteZeilen(f, n);
  if (zeilen.empty() && n > 0) zeilen.push_back("");
  for (std::size_t i = 0; i < zeilen.size() && i < static_cast<std::size_t>(n); ++i) out.arr().items[i] = Value(zeilen[i]);
  return out;
}

int QxCo_LogUpdate(bool refresh) {
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  Value log = Value::newArray();
  const Value nr = s && !s->eof() ? s->get(std::string_view("MANDANTNR")) : Value("");
  if (!nr.isText() || textutil::trim(nr.text()).empty()) {
    log.arr().items = {Value::newArray(10), Value::newArray(10)};
    lang::setVariable("aLog", log);
    return 0;
  }
  const std::string verz = textVar("cLogVerz");
  const std::string tag = textVar("cp_datum").substr(0, 2);
  for (const char* name : {"QXCO_PROTOKOLL", "QXCO_FEHLER"})
    log.arr().items.push_back(QxMemoReadB(verz + name + tag + ".LOG", 10));
  lang::setVariable("aLog", log);
  if (refresh && lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt",
                       {Value(textVar("cLogWahl") == "P" ? "PROTOKOLL-LOG*" : "FEHLER-LOG*")});
  return 0;
}

int QxLogDisplay(std::string_view verz, std::string_view name) {
  lang::PrivateScope scope;
  lang::declarePrivate("cLogVerzeichnis", Value(std::string(verz)));
  lang::declarePrivate("cLogName", Value(std::string(name)));
  lang::declarePrivate("dAngezeigt", lang::callFunction("DATE"));
  lang::callFunction("QXPROJEKT", {Value("QxLogFenster.MSK")});
  return 0;
}

int QxConnect_LogSchreiben(std::string_view text) {
  const std::string datei = textVar("cLogDatei");
  if (datei.empty()) return 0;
  QxStrfile("[" + textVar("cp_datum") + " " + zeitText() + "] " + std::string(text) + "\r\n", datei, true);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxMemoReadB) {
  const long long n = args.size() > 1 && args[1].isNumber() ? static_cast<long long>(args[1].asDouble()) : 1;
  return qx::connect::QxMemoReadB(textOr(args[0]), static_cast<int>(n));
}
QX_FUNCTION(QxCo_LogUpdate) {
  return Value(static_cast<long long>(qx::connect::QxCo_LogUpdate(args.size() == 0 || !args[0].isLogical() || args[0].isTrue())));
}
QX_FUNCTION(QxLogDisplay) {
  return Value(static_cast<long long>(qx::connect::QxLogDisplay(textOr(args[0]), textOr(args[1]))));
}
QX_FUNCTION(QxConnect_LogSchreiben) {
  return Value(static_cast<long long>(qx::connect::QxConnect_LogSchreiben(textOr(args[0]))));
}
QX_FUNCTION(QxCo_LogEintrag) {
  return qx::lang::Value(static_cast<long long>(qx::connect::QxCo_LogEintrag(textOr(args[0]), textOr(args[1]))));
}
}  // namespace
