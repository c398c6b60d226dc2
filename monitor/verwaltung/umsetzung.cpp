// Conversion of the settings of the older watch program: its e-mail
// accounts into QxMKonten.DBI, and its command names, batch runs and
// parameter texts into the monitor's forms.
#include <algorithm>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "monitor/kern/start.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/fenster.h"
#include "monitor/verwaltung/umsetzung.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::monitor {

using texte::has;
using texte::rtrim;

std::string QxMo_ersetzeBefehl(const std::string& alt) {
  const std::string n = lang::upperText(rtrim(alt));
  for (const char* a : {"QXEMAILGET", "QXEMAILSEND", "QXEMAILGETSEND", "QXEMAILAUTOSEND", "QXIFFILEEMAILSEND"})
    if (n == a) return "QXMO_" + n.substr(2);
  if (n == "QXIFRUNBATCH") return "QXMO_IFRUNBATCH";
  if (n == "QXZIPDIR") return "QXMO_ZIPDIR";
  if (n == "QXUNZIPDIR") return "QXMO_UNZIPDIR";
  return n;
}

std::string QxMo_ErsetzeFunktionen(const std::string& para) {
  const auto n = lang::upperText(para).find("CDOW(DATE())");
  if (n == std::string::npos) return para;
  return para.substr(0, n) + "\"<TAG>\"" + para.substr(n + 12);
}

namespace {

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
// A text as a literal of the parameter list.
std::string zitiert(const std::string& s) {
  if (!has(s, "\"")) return "\"" + s + "\"";
  if (!has(s, "'")) return "'" + s + "'";
  return "[" + s + "]";
}

}  // namespace

// The old parameter text is never run as code: only a list of literals is
// evaluated.
bool QxMo_ersetzeRunBatch(std::string& befehl, std::string& para, const Value& aWatchINI) {
  if (!nurLiterale(para)) return false;
  const Value aPara = lang::eval("{" + para + "}");
  if (!aPara.isArray() || aPara.arr().items.empty()) return false;
  const auto arg = [&](std::size_t i) { return i < aPara.arr().items.size() ? aPara.arr().items[i] : Value(""); };
  Value batch = arg(0);
  std::string pruef, neu;
  bool mit = false, datei = true;
  const std::string b = lang::upperText(rtrim(befehl));
  if (b == "QXIFNOTFILERUNBATCH" || b == "QXIFFILERUNBATCH") {
    pruef = text(arg(0));
    batch = arg(1);
    mit = b == "QXIFFILERUNBATCH";
  }
  if (!batch.isArray() && !has(lang::upperText(text(batch)), ".BAT") && aWatchINI.isArray()) {
    const Value eintrag = INIFind(aWatchINI, Value(text(batch)), "BATCH");
    if ((eintrag.isText() && !eintrag.text().empty()) || (eintrag.isArray() && !eintrag.arr().items.empty()))
      batch = eintrag;
  }
  if (batch.isArray()) {
    for (const Value& z : batch.arr().items) neu += text(z) + "<CR>";
    datei = false;
  } else {
    const std::string t = text(batch);
    const std::string u = lang::upperText(t);
    if (has(t, "(") && has(t, ")")) {
      befehl = "QXMO_QXWINMAIN";
      para = "\"" + t + "\",1,.t.,.f.,.t.,.t.";
      return true;
    }
    if (const auto p = u.find(".EXE"); p != std::string::npos) {
      befehl = "RUNSHELL";
      // The character after ".EXE" (the blank) belongs to both parts.
      const std::size_t ab = std::min(t.size(), p + 4);
      para = zitiert(t.substr(ab)) + "," + zitiert(t.substr(0, p + 5)) + ",.f.";
      return true;
    }
    neu = t;
  }
  befehl = "QXMO_RUNBATCH";
  para = zitiert(neu) + "," + zitiert(pruef) + "," + (mit ? ".T." : ".F.") + "," + (datei ? ".T." : ".F.");
  return true;
}

std::vector<std::string> kontenUebernehmen(Value& konten, const Value& watch, const std::vector<std::size_t>& sektionen) {
  std::vector<std::string> meldungen;
  for (const std::size_t nSt : sektionen) {
    if (nSt < 1 || nSt > watch.arr().items.size()) continue;
    const Value& sektion = watch.arr().items[nSt - 1];
    const std::string name = text(sektion.arr().items[0]);
    bool belegt = false;
    for (const Value& s : konten.arr().items)
      belegt = belegt || (s.isArray() && !s.arr().items.empty() &&
                          lang::upperText(text(s.arr().items[0])) == lang::upperText(name));
    if (belegt) {
      meldungen.push_back(name + " konnte nicht hinzugef\x81gt werden, da der Kontenname schon in Benutzung ist");
      continue;
    }
    konten.arr().items.push_back(Value::array(sektion.arr().items));
  }
  return meldungen;
}

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;

QX_FUNCTION(QxMo_ersetzeBefehl) { return Value(QxMo_ersetzeBefehl(args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(QxMo_ErsetzeFunktionen) { return Value(QxMo_ErsetzeFunktionen(args[0].isText() ? args[0].text() : "")); }

QX_FUNCTION(QxMo_ersetzeRunBatch) {
  std::string befehl = args[0].isText() ? args[0].text() : std::string();
  std::string para = args[1].isText() ? args[1].text() : std::string();
  if (QxMo_ersetzeRunBatch(befehl, para, fenster::var("aWatchINI"))) {
    args.ref(0) = Value(befehl);
    args.ref(1) = Value(para);
  }
  return Value(0);
}

QX_FUNCTION(QxMo_SetzeKontenUm) {
  using qx::lang::declarePrivate;
  qx::lang::PrivateScope scope;
  Value konten = qx::INIReadDBF("QxMKonten.DBI", {}, "MO_DBI", "DBTMO_DBI");
  if (!konten.isArray()) konten = Value::newArray();
  if (qx::lang::variableExists("aKontenDBI")) qx::lang::setVariable("aKontenDBI", konten);
  declarePrivate("cDatei", Value(""));
  if (!qx::lang::variableExists("n_lkey")) declarePrivate("n_lkey", Value(0));
  for (;;) {
    qx::lang::setVariable("n_lkey", Value(0));
    qx::lang::eval("QxEingabe(@cDatei, \"INI-Datei\")");
    const Value taste = fenster::var("n_lkey");
    if (taste.isNumber() && taste.asDouble() == 27) return Value(0);
    if (qx::Qxfile(rtrim(fenster::text("cDatei")))) break;
    fenster::meldung("Dateipfad ung\x81ltig!");
  }
  const Value watch = qx::INIRead(rtrim(fenster::text("cDatei")));
  declarePrivate("aWatchINI", watch);
  Value kandidaten = Value::newArray();
  if (watch.isArray())
    for (std::size_t i = 0; i < watch.arr().items.size(); ++i) {
      const Value& s = watch.arr().items[i];
      const std::string name = s.isArray() && !s.arr().items.empty() ? text(s.arr().items[0]) : std::string();
      if (qx::lang::upperText(name) == "QXWATCH") continue;
      const Value pos(static_cast<double>(i + 1));
      const Value in = qx::INIFind(watch, pos, "EMAIL_IN_DIR"), out = qx::INIFind(watch, pos, "EMAIL_OUT_DIR");
      if (!text(in).empty() || !text(out).empty())
        kandidaten.arr().items.push_back(Value::array({pos, Value(name)}));
    }
  declarePrivate("aWatchKategorien", kandidaten);
  declarePrivate("aMarkierte", Value::newArray());
  qx::lang::setVariable("n_lkey", Value(0));
  qx::lang::eval("QXPROJEKT(\"qxMo_Umsetzung.MSK\",,,,, @aMarkierte)");
  const Value taste = fenster::var("n_lkey");
  const Value mark = fenster::var("aMarkierte");
  if ((taste.isNumber() && taste.asDouble() == 27) || !mark.isArray() || mark.arr().items.empty()) return Value(0);
  const Value& erster = mark.arr().items[0];
  const Value zeilen = erster.isArray() && erster.arr().items.size() > 1 ? erster.arr().items[1] : Value();
  if (!zeilen.isArray() || zeilen.arr().items.empty()) return Value(0);
  fenster::meldung(
      "Achtung, folgende Parameter werden aus der QxEmail-INI nicht \x81" "bernommen: WENN NICHT GEFUNDEN, "
      "DOKU-SOFORT, OUTLOOK-WEITERLEITUNG, AUSGANG, EINGEHEND-ERLEDIGT");
  std::vector<std::size_t> gewaehlt;
  for (const Value& z : zeilen.arr().items) {
    const std::size_t k = z.isNumber() ? static_cast<std::size_t>(z.asDouble()) : 0;
    if (k >= 1 && k <= kandidaten.arr().items.size())
      gewaehlt.push_back(static_cast<std::size_t>(kandidaten.arr().items[k - 1].arr().items[0].asDouble()));
  }
  for (const std::string& m : kontenUebernehmen(konten, watch, gewaehlt)) fenster::meldung(m);
  qx::INIWriteDBF(konten, "QxMKonten.DBI", {}, "MO_DBI", "DBTMO_DBI");
  if (qx::lang::variableExists("aKontenDBI")) qx::lang::setVariable("aKontenDBI", konten);
  fenster::meldung("Umsetzung beendet");
  return Value(0);
}
