// The period register and the period window: the booking lock, the lock
// against the closing run, the date of a journal's last change and the two
// open tests.  Every change of a P0 record locks that one record, writes and
// unlocks at once; nothing is held across a question.
#include <cstdio>
#include <ctime>

#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::perioden {

table::WorkArea& info(std::string_view operation) {
  table::WorkArea& a = satz::areaOf("INFO", operation);
  table::selectArea(a.number());
  return a;
}

std::string frage(const std::string& maske) {
  if (!lang::isFunction("QXMENU")) return {};
  const Value v = lang::callFunction("QXMENU", {Value(maske)});
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

std::string text3Mit(std::string_view text3, char erstes) {
  std::string t(text3);
  if (t.empty()) return std::string(1, erstes);
  t[0] = erstes;
  return t;
}

SatzSperre::SatzSperre(table::WorkArea& a) : a_(a) {
  if (a.eof()) return;
  table::KeepArea keep;
  table::selectArea(a.number());
  recno_ = a.recno();
  ok_ = satzlock();
}

SatzSperre::~SatzSperre() {
  if (ok_) a_.runlock(recno_);
}

bool festgeschrieben(table::WorkArea& info) {
  if (info.eof() || feld(info, "ART") != "P0") return false;
  if (!textutil::trim(feld(info, "TEXT2")).empty()) return true;
  // (on the database server the copy is a server table)
  return vorhanden(periodenVerzeichnis(feld(info, "TEXT1")) + "QXBUCH_TRA.DBF", info.server() != nullptr);
}

bool festgeschrieben(const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || textutil::trim(periode).empty()) return false;
  table::KeepArea keep;
  const int ordnung = info->order();
  const std::uint32_t satz = info->eof() ? 0 : info->recno();
  info->setOrder(1);
  const std::string p = textutil::trim(periode);
  const bool fest = info->seek(Value("P0" + p)) && !info->eof() && textutil::trim(feld(*info, "KEY1")) == p &&
                    festgeschrieben(*info);
  info->setOrder(ordnung);
  if (satz) info->goTo(satz);
  return fest;
}

std::string festMeldung(const std::string& periode) {
  return "Periode " + textutil::trim(periode) + " ist festgeschrieben: die Buchungen bleiben unver\x84ndert";
}

void QxVerwPerioden() {
  info("QXVERWPERIODEN").setOrder(1);
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_VerwPeriode.MSK")});
  if (lang::isFunction("CRTBOX")) lang::callFunction("CRTBOX");
}

// A time as the period window shows it: "DD.MM.YYYY HH:MM" (local time).
std::string alsDatum(std::int64_t sekunden) {
  const std::time_t t = static_cast<std::time_t>(sekunden);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[64];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min);
  return b;
}

std::string VerwPer_Datum() {
  table::WorkArea& a = info("VERWPER_DATUM");
  const std::string datei = periodenVerzeichnis(feld(a, "TEXT1")) + "QXBUCH.DBF";
  if (amServer()) {
    // The journal's change stamp on the server (its last write, to the
    // minute); a folder file left from before the switch says nothing.
    // A table whose catalogue keeps no stamp yet says where it is.
    if (const auto stand = ads::ServerChanged(QxGetDir(datei))) return alsDatum(*stand);
    return "auf dem Server  ";
  }
  const std::int32_t tag = Qxfiledate(datei);
  std::string datum = "          ";
  if (tag != 0) {
    const Value dtos = lang::callFunction("DTOS", {Value::date(tag)});
    const std::string t = dtos.isText() && dtos.text().size() == 8 ? dtos.text() : std::string(8, ' ');
    datum = t.substr(6, 2) + "." + t.substr(4, 2) + "." + t.substr(0, 4);
  }
  return datum + " " + Qxfiletime(datei).substr(0, 5);
}

int VerwPer_sperren() {
  table::WorkArea& a = info("VERWPER_SPERREN");
  SatzSperre sperre(a);
  if (!sperre.ok()) return 0;
  const std::string text = feld(a, "TEXT");
  a.put("TEXT", Value(text.empty() || text[0] == ' ' ? "J" : ""));
  a.commit();
  return 0;
}

int VerwPer_RSperre() {
  const std::string wahl = frage("FI SPERRE REORG");
  table::WorkArea& a = info("VERWPER_RSPERRE");
  const std::uint32_t vorher = a.eof() ? 0 : a.recno();
  if (wahl == "A") {
    const int ordnung = a.order();
    a.setOrder(1);
    a.seek(Value("P0"));
    for (; !a.eof() && feld(a, "ART") == "P0"; a.skip(1)) {
      SatzSperre sperre(a);
      if (!sperre.ok()) continue;
      a.put("TEXT3", Value(text3Mit(feld(a, "TEXT3"), 'J')));
      a.commit();
    }
    a.setOrder(ordnung);
    QXGOTO("INFO", vorher);
    return 1;
  }
  if (wahl == "J" && !a.eof()) {
    SatzSperre sperre(a);
    if (!sperre.ok()) return 0;
    const std::string t3 = feld(a, "TEXT3");
    a.put("TEXT3", Value(text3Mit(t3, !t3.empty() && t3[0] == 'J' ? 'N' : 'J')));
    a.commit();
  }
  return 0;
}

namespace {
bool oeffnetSich(std::string_view datei, os::Share share) {
  std::error_code ec;
  os::File f = os::File::open(datei, os::Access::ReadWrite, share, os::Disposition::OpenExisting, ec);
  return !ec && f.isOpen();
}
}  // namespace

bool QxIfOpenExclusive(std::string_view datei) { return oeffnetSich(datei, os::Share::Exclusive); }
bool QxIfOpen(std::string_view datei) { return oeffnetSich(datei, os::Share::Shared); }

}  // namespace qx::fibu::perioden

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace p = qx::fibu::perioden;
}  // namespace

// For the folders below this one (the bank statements' import asks it by
// name): .T. when the period YYYYMM is committed.
QX_FUNCTION(QxPeriodeFestgeschrieben) { return Value(p::festgeschrieben(std::string(textOr(args[0])))); }
QX_FUNCTION(QxVerwPerioden) {
  p::QxVerwPerioden();
  return Value();
}
QX_FUNCTION(VerwPer_Datum) { return Value(p::VerwPer_Datum()); }
QX_FUNCTION(VerwPer_sperren) { return Value(p::VerwPer_sperren()); }
QX_FUNCTION(VerwPer_RSperre) { return Value(p::VerwPer_RSperre()); }
QX_FUNCTION(QxIfOpenExclusive) { return Value(p::QxIfOpenExclusive(textOr(args[0]))); }
QX_FUNCTION(QxIfOpen) { return Value(p::QxIfOpen(textOr(args[0]))); }
QX_FUNCTION(VerwPER_NEU) { return Value(p::VerwPER_NEU(intOr(args[0]))); }
QX_FUNCTION(VerwPER_13) { return Value(p::VerwPER_13()); }
