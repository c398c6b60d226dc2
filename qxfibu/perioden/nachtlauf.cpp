// The night run and the closing launcher: unattended work over every
// company of an installation, one program instance per company, one after
// the other.
//
// `NachtLauf` and `ABSCHLUSS` (999, 998) start this program again for each
// company with its key (/F=), the logged-in clerk handed over with a
// one-time proof (never by his number alone) and the call (/X=).  The
// instance runs on the headless display with no script, so a box it meets
// cannot wait for anybody: it ends the instance, and the status it left
// names the step.  An instance that does not end within the time limit
// (public nNachtlaufMinuten, else 240 minutes) is stopped.  A company key is
// the last element of VERZEICH; an empty key, an inactive company and a
// key already run by this launcher are passed over.
//
// `NachtLaufStart` is the night run of one company: its steps by the
// settings' section NACHTLAUF, each reported into the night-run status,
// before each one a provisional status "NACHTLAUF ABGEBROCHEN", at the end
// the final status text and colour in section DISPLAY and the optional log
// file.  A second night run of the same company while one runs is refused
// (an exclusive lock of QXNACHTLAUF.LCK in the company folder).  A step
// whose part is not in the program is reported as not done, in the error
// colour, and the run goes on.
#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/anmeldung.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/process.h"
#include "qxfibu/firma/firma.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu::perioden {

namespace {

std::string trim(const std::string& s) { return textutil::trim(s); }
std::string iniText(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool enthaelt(const std::string& s, char c) { return s.find(c) != std::string::npos; }
bool beginntMit(const std::string& s, char c) { return !s.empty() && s[0] == c; }

Value ini() { return lang::getVariable("aSysDatDBI"); }
std::string nachtlauf(const char* key) { return iniText(INIFind(ini(), Value("NACHTLAUF"), key)); }

std::string hhmm() { return satz::timeNow().substr(0, 5); }

std::string einstellungsDatei() {
  return firmenVerzeichnis() + "QXSYSDAT_" + trim(satz::publicText("cQXFirma")) + ".DBI";
}

void einstellungenSchreiben() { firma::einstellungenSchreiben(ini(), einstellungsDatei()); }

// The company's settings.
Value einstellungenLesen() { return SysDatIniReadDBF(); }

Value farbe(int n) {
  const Value f = lang::getVariable("aFarbWahl");
  if (f.isArray() && static_cast<int>(f.arr().items.size()) >= n) return f.arr().items[n - 1];
  return Value(n == 1 ? 1 : 4);
}

void gesamt(const std::string& zeile) {
  lang::setVariable("cNachtlaufTextGesamt", Value(textVar("cNachtlaufTextGesamt") + "\r" + zeile));
}

// A function called by name; false (one log line) when no part of the
// program registers it.
bool da(const char* name) {
  if (lang::isFunction(name)) return true;
  QxError(std::string("Nachtlauf: Funktion ") + name + " nicht vorhanden !");
  return false;
}

void nichtGelaufen(const std::string& schritt, const char* name) {
  gesamt(schritt + ": nicht gelaufen (" + name + " fehlt)");
  lang::setVariable("okNachtlaufRotGesamt", Value(true));
}

// The run protocol: the run writes its own status line and error flag.
void protokoll(const std::string& schritt, const char* name, const Value& arg) {
  if (!da(name)) {
    nichtGelaufen(schritt, name);
    return;
  }
  lang::setVariable("okNachtlaufRot", Value(false));
  lang::setVariable("cNachtlaufText", Value(""));
  lang::callFunction(name, {arg});
  gesamt(textVar("cNachtlaufText"));
  if (varWahr("okNachtlaufRot")) lang::setVariable("okNachtlaufRotGesamt", Value(true));
}

void indexGesamt() {
  if (lang::isFunction("QxFibuIndexGesamt")) lang::callFunction("QxFibuIndexGesamt", {});
  else if (lang::isFunction("QxIndexGesamt")) lang::callFunction("QxIndexGesamt", {});
}

// The catalogue and company INI read again, the mask tables from the
// program folder where the installation keeps them there.
void neuOeffnen() {
  table::closeAll();
  qxopen("QXOPEN.INI", "");
  const std::string exeDir = satz::publicText("cQXExeLaufwerk") + satz::publicText("cQXExeVerzeichnis");
  if (Qxfile(exeDir + "QXMENU.DBF")) {
    Value firma = lang::getVariable("aINIFirma");
    for (const char* s : {"QXMENU", "QXEMASK"}) INISet(firma, Value(s), "DIR", Value(exeDir));
  }
  for (const char* s : {"QXMENU", "QXEMASK"})
    if (!table::areaByAlias(s == std::string("QXMENU") ? "MENU" : "EMASK")) opendbf(s);
}

// The company key of a VERZEICH: its last path element.
std::string letztesGlied(std::string v) {
  v = trim(v);
  while (!v.empty() && (v.back() == '\\' || v.back() == '/')) v.pop_back();
  const auto p = v.find_last_of("\\/");
  return trim(p == std::string::npos ? v : v.substr(p + 1));
}

std::string ohneQxfibu(std::string v) {
  for (std::size_t p; (p = satz::upper(v).find("\\QXFIBU\\")) != std::string::npos;) v.erase(p, 8);
  return letztesGlied(v);
}

// Starts this program for the company with the call and waits, at most the
// time limit; false when it could not be started.
bool instanz(const std::string& firma, const std::string& aufruf) {
  const std::string satzNr = satz::publicText("cp_sbsnr"), sb = satz::publicText("cp_sbnr"),
                    gruppe = satz::publicText("CP_SBGruppe");
  const std::string nachweis = Passw_Uebergabe(satzNr, sb, gruppe);
  if (nachweis.empty()) {
    QxError("Nachtlauf " + firma + ": kein Anmeldenachweis f\x81r die Instanz, nicht gestartet.");
    return false;
  }
  // The instance works in the run's temp folder where the start named one;
  // without /TEMP= it would take \QX5\TEMP on drive C:.
  const std::string temp = satz::upper(satz::publicText("CP_START")).find("/TEMP=") != std::string::npos
                               ? "/TEMP=" + satz::publicText("cQXTemp")
                               : std::string();
  const std::string start = "/D=" + satz::publicText("cQXLaufwerk") + "/P=" + satzNr + "/PS=" + sb + "/GRUPPE=" + gruppe +
                            nachweis + temp + "/F=" + firma + "/X=" + aufruf;
  os::ProcessResult p = os::restartProgram({start}, {"QX_GUI_SCRIPT"}, {"QX_GUI=headless"});
  if (!p.started) {
    QxError("Nachtlauf " + firma + ": Instanz nicht gestartet (" + p.error + ")");
    return false;
  }
  const double minuten = varZahl("nNachtlaufMinuten") > 0 ? varZahl("nNachtlaufMinuten") : 240.0;
  const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(minuten * 60000));
  while (!os::processEnded(p.pid)) {
    if (std::chrono::steady_clock::now() >= ende) {
      os::stopProcess(p.pid, 5000);
      const long long sekunden = std::llround(minuten * 60);
      const std::string grenze = sekunden % 60 == 0 ? std::to_string(sekunden / 60) + " Minuten"
                                                    : std::to_string(sekunden) + " Sekunden";
      QxError("Nachtlauf " + firma + ": Zeitlimit von " + grenze + " \x81" "berschritten, Instanz beendet.");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  os::waitProcess(p.pid);
  return true;
}

table::WorkArea* firmen() {
  table::closeAll();
  opendbf("QXFIRMA", "FIRMA");
  table::WorkArea* f = table::areaByAlias("FIRMA");
  if (!f) QxError("Nachtlauf: die Firmentabelle QXFIRMA ist nicht zu \x94" "ffnen.");
  return f;
}

}  // namespace

void NachtLaufAbbruch(std::string_view schritt) {
  Value a = ini();
  INISet(a, Value("DISPLAY"), "TEXT",
         Value(satz::publicText("cp_datum") + " / " + hhmm() + " NACHTLAUF ABGEBROCHEN " + std::string(schritt) +
               textVar("cNachtlaufTextGesamt")));
  INISet(a, Value("DISPLAY"), "FARBE", farbe(2));
  einstellungenSchreiben();
}

bool Nachtlauf_U1QXPruef(const std::string& art) {
  const std::string tabelle = art == "K" ? "QXKRECH" : "QXDRECH";
  if (KatalogEintrag(tabelle, false).empty()) return false;
  const std::string pfad = opendbf(tabelle, "", "", false);
  if (pfad.find('\\') == std::string::npos) return false;
  if (table::areaByAlias("DRECH")) closedbf("DRECH");
  if (opendbf(tabelle, "DRECH", "", false).empty()) return false;
  table::WorkArea* drech = table::areaByAlias("DRECH");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!drech || !rech) return false;
  drech->setOrder(1);
  const int breite = satz::fieldLen(*drech, "NUMMER");
  bool fehlt = false;
  for (rech->goTop(); !rech->eof() && !fehlt; rech->skip(1)) {
    const std::string fart = feld(*rech, "FART");
    if (feld(*rech, "ART") != art || (fart != "R" && fart != "G" && fart != "Z")) continue;
    if (!drech->seek(Value(fart + feld(*rech, "NUMMER").substr(0, static_cast<std::size_t>(breite)))) || drech->eof())
      fehlt = true;
  }
  closedbf("DRECH");
  return !fehlt;
}

bool OkRechnung() {
  table::WorkArea& rech = satz::areaOf("RECH", "OKRECHNUNG");
  for (rech.goTop(); !rech.eof(); rech.skip(1))
    if (!trim(feld(rech, "RSACHBE")).empty() && !trim(feld(rech, "NUMMER")).empty()) return false;
  return true;
}

void NachtLaufStart() {
  lang::PrivateScope scope;
  lang::declarePrivate("aFarbWahl", Value());
  lang::declarePrivate("okNachtlaufRot", Value(false));
  lang::declarePrivate("cNachtlaufText", Value(""));
  lang::declarePrivate("cNachtlaufTextGesamt", Value(""));
  lang::declarePrivate("okNachtlaufRotGesamt", Value(false));
  lang::declarePrivate("aSysDatDBI", einstellungenLesen());
  if (!beginntMit(nachtlauf("OK"), 'J')) return;

  // one night run per company at a time
  std::error_code ec;
  os::File sperre = os::File::open(firmenVerzeichnis() + "QXNACHTLAUF.LCK", os::Access::ReadWrite, os::Share::Shared,
                                   os::Disposition::OpenAlways, ec);
  if (!sperre.isOpen() || !sperre.lock(0, 1, os::LockKind::Write, false)) {
    QxError("Nachtlauf " + trim(satz::publicText("cQXFirma")) + ": l\x84uft bereits, nicht noch einmal gestartet.");
    return;
  }

  const Value wahl = INIFind(ini(), Value("DISPLAY"), "FARBE-WAHL");
  lang::setVariable("aFarbWahl", wahl.isArray() ? wahl : Value::array({Value(1), Value(4)}));
  Value a = ini();
  INISet(a, Value("DISPLAY"), "ZULETZT", Value(satz::publicText("cp_datum") + " / " + hhmm()));
  NachtLaufAbbruch("");

  const std::string tausch = nachtlauf("TAUSCH"), index = nachtlauf("INDEX"), indexb = nachtlauf("INDEXB"),
                    reorg = nachtlauf("REORG"), rueckop = trim(nachtlauf("RUECKOP-JAHR")), op = nachtlauf("OP"),
                    qxpruef = trim(nachtlauf("QXPRUEF")), exportiere = nachtlauf("EXPORT");
  if (enthaelt(index + tausch, 'J')) {
    NachtLaufAbbruch("beim Indexlauf");
    indexGesamt();
    gesamt("Indexlauf: ok ");
  }
  neuOeffnen();
  if (enthaelt(indexb, 'J') && !enthaelt(reorg, 'J')) {
    NachtLaufAbbruch("beim Indexlauf Buchungen");
    VerwPER_INDEX(0);
    gesamt("Indexlauf Buchungen: ok ");
  }
  if (enthaelt(reorg, 'J')) {
    NachtLaufAbbruch("beim Reorg/Abschluss");
    protokoll("Abschlusslauf", "VerwPER_ABSCHL", Value(1));
  }
  if (!rueckop.empty()) {
    NachtLaufAbbruch("beim Werte f\x81r R\x81" "ck-OP ermitteln");
    protokoll("R\x81" "ck-OP Werte ermitteln", "BLOG_Create", Value(rueckop));
  }
  if (enthaelt(op, 'J')) {
    NachtLaufAbbruch("beim OP-Differenzlauf");
    protokoll("OP-Differenzlauf", "QxVerarbeitungOpLauf", Value(true));
  }
  if (!qxpruef.empty()) {
    lang::setVariable("cNachtlaufText", Value("OP-QXWIN zu QXFIBU: "));
    lang::setVariable("okNachtlaufRot", Value(false));
    for (const auto& [art, name] : {std::pair{'D', "Debitor"}, std::pair{'K', "Kreditor"}}) {
      if (!enthaelt(qxpruef, art)) continue;
      NachtLaufAbbruch(std::string("beim OP-QXWIN Pruef ") + name);
      const bool ok = Nachtlauf_U1QXPruef(std::string(1, art));
      lang::setVariable("cNachtlaufText", Value(textVar("cNachtlaufText") + " " + name + (ok ? " ok " : " falsch ")));
      if (!ok) lang::setVariable("okNachtlaufRot", Value(true));
    }
    gesamt(textVar("cNachtlaufText"));
    if (varWahr("okNachtlaufRot")) lang::setVariable("okNachtlaufRotGesamt", Value(true));
  }
  if (enthaelt(tausch, 'J')) {
    NachtLaufAbbruch("beim Tauschlauf");
    protokoll("Tauschlauf", "QxTausch", Value(1));
    neuOeffnen();
    VerwPER_INDEX(0);
    table::closeAll();
    indexGesamt();
  }
  if (beginntMit(exportiere, 'J')) {
    NachtLaufAbbruch("beim Datenexport");
    if (da("QxZusatzpaketeDatenExport")) {
      // the export answers 1 when it stopped; why stands in its log lines
      const Value r = lang::callFunction("QxZusatzpaketeDatenExport",
                                         {Value("EXPORT NACHTLAUF"), Value("QxZusatzpaketeDatenExportNachtLauf.DBI")});
      if (r.isNumber() && r.asInt() == 0) {
        gesamt("Datenexport: ok ");
      } else {
        gesamt("Datenexport: falsch (QXERROR.LOG) ");
        lang::setVariable("okNachtlaufRotGesamt", Value(true));
      }
    } else {
      nichtGelaufen("Datenexport", "QxZusatzpaketeDatenExport");
    }
  }

  std::string text = textVar("cNachtlaufTextGesamt");
  if (!text.empty())
    text = iniText(INIFind(ini(), Value("DISPLAY"), "ZULETZT")) + " NACHTLAUF " + trim(satz::publicText("cQXFirma")) +
           " " + text;
  const bool rot = varWahr("okNachtlaufRotGesamt");
  INISet(a, Value("DISPLAY"), "TEXT", Value(beginntMit(nachtlauf("ANZEIGE"), 'J') ? text : std::string()));
  INISet(a, Value("DISPLAY"), "FARBE", farbe(rot ? 2 : 1));
  einstellungenSchreiben();

  const std::string log = trim(nachtlauf("LOG-DATEI")), eintrag = trim(nachtlauf("LOG-DATEI-EINTRAG"));
  if (!log.empty() && !eintrag.empty() && std::string("IF").find(eintrag) != std::string::npos &&
      (beginntMit(eintrag, 'I') || (beginntMit(eintrag, 'F') && rot))) {
    std::string zeilen = text;
    for (std::size_t p = 0; (p = zeilen.find('\r', p)) != std::string::npos; p += 2) zeilen.replace(p, 1, "\r\n");
    strfile("\r\n\r\n" + firmenVerzeichnis() + "\r\n" + zeilen, log, true);
    const std::string inhalt = QxMemoRead(log);
    if (inhalt.size() > 10000) strfile(inhalt.substr(inhalt.size() - 10000), log, false);
  }
  table::closeAll();
}

void NachtLauf() {
  table::WorkArea* f = firmen();
  if (!f) return;
  std::set<std::string> gelaufen;
  for (std::uint32_t n = 1; n <= f->lastRec(); ++n) {
    table::selectArea(f->number());
    f->goTo(n);
    if (f->eof() || f->deleted()) continue;
    const std::string key = letztesGlied(feld(*f, "VERZEICH"));
    if (key.empty() || feld(*f, "AKTIV") == "N" || !gelaufen.insert(satz::upper(key)).second) continue;
    instanz(key, "NachtLaufStart()");
    f = table::areaByAlias("FIRMA");
    if (!f) f = firmen();
    if (!f) return;
  }
}

void ABSCHLUSS(int nArt) {
  if (nArt == 999 || nArt == 998) {
    table::WorkArea* f = firmen();
    if (!f) return;
    std::set<std::string> gelaufen;
    for (std::uint32_t n = 1; n <= f->lastRec(); ++n) {
      table::selectArea(f->number());
      f->goTo(n);
      if (f->eof() || f->deleted()) continue;
      const std::string key = ohneQxfibu(feld(*f, "VERZEICH"));
      if (key.empty() || !gelaufen.insert(satz::upper(key)).second) continue;
      if (nArt == 998) {
        if (feld(*f, "ABSCHLUSS") == "J") instanz(key, "Abschluss(2)");
        continue;
      }
      const std::string tausch = feld(*f, "TAUSCHLAUF");
      if (tausch == "J") {
        if (satzlock()) {
          fibu::text(*f, "TAUSCHLAUF", " ");
          f->commit();
          f->unlock();
        }
        instanz(key, "Abschluss(1)");
      }
      f = table::areaByAlias("FIRMA");
      if (!f) f = firmen();
      if (!f) return;
      f->goTo(n);
      if (feld(*f, "ABSCHLUSS") == "J" || tausch == "J") instanz(key, "Abschluss()");
      f = table::areaByAlias("FIRMA");
      if (!f) f = firmen();
      if (!f) return;
    }
    return;
  }
  if (nArt == 2) {
    indexGesamt();
    return;
  }
  if (nArt == 1) {
    indexGesamt();
    neuOeffnen();
    if (da("QxTausch")) lang::callFunction("QxTausch", {Value(1)});
    table::closeAll();
    indexGesamt();
    return;
  }
  table::closeAll();
  indexGesamt();
  neuOeffnen();
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    table::selectArea(info->number());
    VerwPER_ABSCHL(1);
  }
  lang::PrivateScope scope;
  lang::declarePrivate("aSysDatDBI", einstellungenLesen());
  if (beginntMit(iniText(INIFind(ini(), Value("DISPLAY"), "OP-LAUF")), 'J')) QxVerarbeitungOpLauf(true);
}

}  // namespace qx::fibu::perioden

using qx::lang::Value;

QX_FUNCTION(NachtLauf) {
  qx::fibu::perioden::NachtLauf();
  return Value();
}
QX_FUNCTION(NachtLaufStart) {
  qx::fibu::perioden::NachtLaufStart();
  return Value();
}
QX_FUNCTION(NachtLaufAbbruch) {
  qx::fibu::perioden::NachtLaufAbbruch(qx::lang::args::textOr(args[0]));
  return Value();
}
QX_FUNCTION(Nachtlauf_U1QXPruef) { return Value(qx::fibu::perioden::Nachtlauf_U1QXPruef(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(ABSCHLUSS) {
  qx::fibu::perioden::ABSCHLUSS(qx::lang::args::intOr(args[0]));
  return Value();
}
QX_FUNCTION(OkRechnung) { return Value(qx::fibu::perioden::OkRechnung()); }
