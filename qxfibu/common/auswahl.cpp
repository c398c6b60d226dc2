// Selection functions of masks and reports: a booking-period field checked
// and stepped against the period register (the period found is written
// back, never the typed text), the companies of a consolidated evaluation,
// a currency field (the code must be defined exactly), and the copies of a
// period table in all period folders.
#include <algorithm>
#include <cstdlib>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

bool istPeriode(table::WorkArea& info) { return !info.eof() && !info.bof() && feldStreng(info, "ART") == "P0"; }
std::string zweistellig(long n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02ld", n < 0 ? 0 : n % 100);
  return b;
}
std::string vierstellig(long n) {
  char b[16];
  std::snprintf(b, sizeof b, "%04ld", n < 0 ? 0 : n % 10000);
  return b;
}

Value aKonsoldiert() {
  Value a;
  if (!lang::tryGetVariable("aKonsoldiert", a) || !a.isArray()) {
    a = Value::newArray();
    lang::setVariable("aKonsoldiert", a);
  }
  return a;
}
void neuLaden() {
  Value o;
  if (!lang::tryGetVariable("oKonsoldiert", o) || !o.isObject()) return;
  Value arg(-99);
  Value* slots[1] = {&arg};
  lang::Args args(slots, 1);
  lang::objectCall(o, "DatenLaden", args);
}
// The NAME of a company by its record number.  FIRMA goes back to where it
// stood: the display list reads the names while the company list stands on
// the company the clerk marks next.
std::string firmaName(long long rec) {
  table::WorkArea& f = satz::areaOf("FIRMA", "KONSOLDIERT");
  const std::uint32_t vorher = f.eof() ? 0 : f.recno();
  QXGOTO("FIRMA", rec);
  std::string name = f.eof() ? std::string() : feldStreng(f, "NAME");
  QXGOTO("FIRMA", vorher);
  return name;
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;
}  // namespace

// Periode(cBefehl, cName): "+"/"-" step, "p"/"P" the list, else only the check.
QX_FUNCTION(Periode) {
  const std::string befehl = textOr(args[0]);
  const auto ziel = fibu::feldZiel(textOr(args[1]));
  std::string text = qx::textutil::rtrim(fibu::lesenText(ziel));
  const bool mitStrich = text.find('/') != std::string::npos;
  text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
  qx::table::KeepArea keep;
  qx::table::WorkArea& info = satz::areaOf("INFO", "PERIODE");
  std::string periode;
  if (!text.empty() && qx::QXSEEK("INFO", 1, Value("P0" + text)).text() != qx::kEofMarker && fibu::istPeriode(info))
    periode = fibu::feldStreng(info, "KEY1").substr(0, 6);
  if (periode.empty()) {
    qx::QXSEEKB("INFO", 1, "P0");
    periode = fibu::istPeriode(info) ? fibu::feldStreng(info, "KEY1").substr(0, 6) : text;
  }
  if (befehl == "+" || befehl == "-") {
    qx::table::selectArea(info.number());
    info.skip(befehl == "+" ? 1 : -1);
    if (fibu::istPeriode(info)) periode = fibu::feldStreng(info, "KEY1").substr(0, 6);
  } else if (befehl == "p" || befehl == "P") {
    qx::table::selectArea(info.number());
    qx::QXSEEK("INFO", 1, Value("P0"));
    if (qx::lang::isFunction("QXSUCHE")) qx::lang::callFunction("QXSUCHE", {Value("FI PERIODE"), Value("INFO")});
    if (fibu::lkey() != 27 && fibu::istPeriode(info)) periode = fibu::feldStreng(info, "KEY1").substr(0, 6);
  }
  if (periode.size() >= 6) {
    const long jahr = std::atol(periode.substr(0, 4).c_str()), monat = std::atol(periode.substr(periode.size() - 2).c_str());
    fibu::schreiben(ziel, Value(fibu::vierstellig(jahr) + (mitStrich ? "/" : "") + fibu::zweistellig(monat)));
  }
  return Value(3);
}

// WahlFw(cName): F7 the currency list; 1 when the code is not defined.
QX_FUNCTION(WahlFw) {
  const auto ziel = fibu::feldZiel(textOr(args[0]));
  qx::table::WorkArea& info = satz::areaOf("INFO", "WAHLFW");
  if (fibu::lkey() == -6) {
    qx::QXSEEK("INFO", 1, Value("FW"), Value(""), 1);
    if (qx::lang::isFunction("QXSUCHE")) qx::lang::callFunction("QXSUCHE", {Value("FI VERW FW"), Value("INFO")});
    if (fibu::lkey() != 27 && !info.eof() && fibu::feldStreng(info, "ART") == "FW") fibu::schreiben(ziel, info.get("KEY1"));
    qx::lang::setVariable("n_lkey", Value(0));
  }
  const std::string kode = qx::textutil::trim(fibu::lesenText(ziel));
  if (kode.empty()) return Value(0);
  std::string k3 = kode.substr(0, 3);
  k3.resize(3, ' ');
  const bool da = qx::QXSEEK("INFO", 1, Value("FW" + kode)).text() != qx::kEofMarker && fibu::feldStreng(info, "ART") == "FW" &&
                  qx::textutil::trim(fibu::feldStreng(info, "KEY1")) == kode;
  return Value(da ? 0 : 1);
}

// QxBuch_TauschPeriode(cTabelle, xWert): {table, value, folder} for each
// period folder that holds the table with its index.
QX_FUNCTION(QxBuch_TauschPeriode) {
  const std::string t = textOr(args[0]);
  Value ergebnis = Value::newArray();
  qx::table::KeepArea keep;
  // INFO borrowed: a caller's INFO gets its order and record back.
  Value geliehen = Value::newArray();
  qx::ifopendbf(geliehen, "QXINFO", "INFO");
  qx::table::WorkArea* info = qx::table::areaByAlias("INFO");
  if (!info) {
    qx::ifclosedbfAll(geliehen);
    return ergebnis;
  }
  qx::QXSEEK("INFO", 1, Value("P0"), Value(""), 1);
  for (; !info->eof() && fibu::feldStreng(*info, "ART") == "P0"; info->skip(1)) {
    const std::string dir = fibu::periodenVerzeichnis(fibu::feldStreng(*info, "TEXT1"));
    if (qx::Qxfile(dir + t + ".DBF") && qx::Qxfile(dir + t + ".NTX")) {
      Value e = Value::newArray();
      for (Value v : {Value(t), args[1], Value(dir)}) e.arr().items.push_back(v);
      ergebnis.arr().items.push_back(e);
    }
  }
  qx::ifclosedbfAll(geliehen);
  return ergebnis;
}

// Konsoldiert(nMode, cSuffix): the companies of a consolidated evaluation.
QX_FUNCTION(Konsoldiert) {
  const int mode = intOr(args[0], 0);
  Value a = fibu::aKonsoldiert();
  auto& items = a.arr().items;
  auto rec = [](qx::table::WorkArea& f) { return static_cast<long long>(f.eof() ? 0 : f.recno()); };
  auto hat = [&](long long r) {
    return std::find_if(items.begin(), items.end(), [&](const Value& v) { return v.isNumber() && v.asInt() == r; });
  };
  switch (mode) {
    case 0: {
      Value o;
      if (qx::lang::tryGetVariable("oKonsoldiert", o) && o.isObject()) {
        fibu::neuLaden();
      } else if (qx::lang::isFunction("QXSUCHE") && qx::table::areaByAlias("zwipos")) {
        // The list is drawn into the window that runs now (during a mask
        // run oQXHaupt is the mask's area); without the row table there
        // is nothing to list over.
        qx::table::KeepArea keep;
        qx::QXGOTO("zwipos", 1);
        Value liste = qx::lang::callFunction("QXSUCHE", {Value("FI KONSOL " + textOr(args[1])), Value("zwipos"),
                                                          Value("/SAY"), Value(), qx::publicValue("oQXHaupt")});
        if (liste.isObject()) qx::lang::setVariable("oKonsoldiert", liste);
      }
      return Value(0);
    }
    case 1: {
      const long long zeile = satz::areaOf("zwipos", "KONSOLDIERT").recno();
      if (zeile < 1 || zeile > static_cast<long long>(items.size())) return Value(std::string());
      return Value(fibu::firmaName(items[static_cast<std::size_t>(zeile - 1)].asInt()));
    }
    case 2:
      qx::QXGOTO("FIRMA", 1);
      if (qx::lang::isFunction("QXSUCHE")) qx::lang::callFunction("QXSUCHE", {Value("FI KONSOL FIRMA"), Value("FIRMA")});
      return Value(1);
    case 3: {
      const long long r = rec(satz::areaOf("FIRMA", "KONSOLDIERT"));
      auto it = hat(r);
      if (it == items.end()) items.push_back(Value(r));
      else items.erase(it);
      fibu::neuLaden();
      return Value(1);
    }
    case 4:
      return Value(hat(rec(satz::areaOf("FIRMA", "KONSOLDIERT"))) != items.end() ? std::string("ok") : std::string());
    case 5:
    case 6: {
      std::string s = mode == 5 ? "KONSOLDIERT:\n" : "KONSOLDIERT: ";
      if (!items.empty()) {
        for (const Value& v : items) s += fibu::firmaName(v.asInt()) + (mode == 5 ? "\n" : ", ");
      }
      if (s.size() < 15) return Value(std::string());
      if (mode == 6) s.resize(s.size() - 2);
      return Value(s);
    }
    default: return Value(1);
  }
}
