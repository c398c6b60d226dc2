// The command editing of the administration window: add, change with the
// parameter editor, switch on or off, delete.  Each store marks its target
// as changed, so the next take-over rewrites its command file.
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

using namespace fenster;
using texte::rtrim;

namespace {

int zahl(const Value& v, int d = 0) { return v.isNumber() ? static_cast<int>(v.asDouble()) : d; }
char typ(const Value& v) {
  return v.isText() ? 'C' : v.isNumber() ? 'N' : v.isLogical() ? 'L' : v.isArray() ? 'A' : v.isNil() ? 'U' : 'X';
}
Value ohneBlanks(const Value& v) { return v.isText() ? Value(rtrim(v.text())) : v; }

}  // namespace

// The refresh of the lists after add ("add"), change ("change") or a switch
// or delete (anything else), by the target kind.
void fenster::auffrischen(const std::string& wie, const std::string& art) {
  const bool neu = wie == "add", aendern = wie == "change";
  if (art == "U") {
    if (neu || aendern) laden(1, "REFRESH");
    laden(2, neu ? "HOME" : "REFRESH");
  } else if (art == "H") {
    if (neu || aendern) laden(3, "REFRESH");
    laden(4, neu ? "HOME" : "REFRESH");
  } else {
    laden(5, neu ? "HOME" : "REFRESH");
    element("ALLE-DBIMLE");
  }
}

namespace {

// The values of one section of a parameter text, by the form's names.
Value werte(const Value& namen, const Value& aMsk, const Value& aParaINI, const char* sektion, bool neu) {
  Value out = Value::newArray();
  if (!namen.isArray()) return out;
  for (const Value& n : namen.arr().items) {
    const std::string name = n.isText() ? n.text() : std::string();
    const Value werk = INIFind(aMsk, Value("MO_WERKSEINSTELLUNG"), name);
    Value w = neu ? werk : INIFind(aParaINI, Value(sektion), name);
    if (!neu && typ(w) != typ(werk)) w = werk;
    out.arr().items.push_back(w);
  }
  return out;
}

}  // namespace

bool QxMo_BefehlsParaAendern(bool neu) {
  const std::string para = text("cPara");
  Value aParaINI = rtrim(para).empty() ? Value::newArray() : INIRead(para);
  if (!aParaINI.isArray()) aParaINI = Value::newArray();
  const std::string name = rtrim(text("cName"));
  lang::setVariable("cName", Value(name));
  std::string msk = "QxMo_Funktion_" + name + ".MSK";
  if (!Qxfile(QxGetDir(msk, "MSK")) && Qxfile(QxGetDir("..\\PUBLIC_MSK\\" + msk, "MSK"))) msk = "..\\PUBLIC_MSK\\" + msk;
  Value paraNamen = QxMo_GetMSKWert(name, "MO_PARAMETER");
  Value zusatzNamen = QxMo_GetMSKWert(name, "MO_ZUSATZ");
  const Value aMsk = Qxfile(QxGetDir(msk, "MSK")) ? INIRead(QxGetDir(msk, "MSK")) : Value::newArray();
  if (!paraNamen.isArray()) paraNamen = Value::newArray();
  if (!zusatzNamen.isArray()) zusatzNamen = Value::newArray();
  lang::declarePrivate("aParameter", werte(paraNamen, aMsk, aParaINI, "PARAMETER", neu));
  lang::declarePrivate("aZusatz", werte(zusatzNamen, aMsk, aParaINI, "ZUSATZ", neu));
  lang::callFunction("QXPROJEKT", {Value(Qxfile(QxGetDir(msk, "MSK")) ? msk : "QxMo_Funktion_Default.MSK")});
  const Value aPar = lang::getVariable("aParameter"), aZus = lang::getVariable("aZusatz");
  for (std::size_t i = 0; i < paraNamen.arr().items.size(); ++i)
    if (paraNamen.arr().items[i].isText() && aPar.isArray() && i < aPar.arr().items.size())
      aParaINI = INISet(aParaINI, Value("PARAMETER"), paraNamen.arr().items[i].text(), ohneBlanks(aPar.arr().items[i]));
  for (std::size_t i = 0; i < zusatzNamen.arr().items.size(); ++i)
    if (zusatzNamen.arr().items[i].isText() && aZus.isArray() && i < aZus.arr().items.size())
      aParaINI = INISet(aParaINI, Value("ZUSATZ"), zusatzNamen.arr().items[i].text(), ohneBlanks(aZus.arr().items[i]));
  Value taste;
  if (lang::tryGetVariable("n_lkey", taste) && zahl(taste) == 27) return false;
  // The record changed is the current one of the list's alias.
  if (table::WorkArea* a = table::currentArea())
    if (table::WorkArea* m = table::areaByAlias("MONITOR"); m && m != a && !neu) m->goTo(a->recno());
  const Value txt = INIWrite(aParaINI, "", true);
  QxMo_BefehlEdit(neu, name, text("cArt"), text("cArtKenn"), text("cBefehl"), txt.isText() ? txt.text() : "",
                  lang::upperText(rtrim(text("cZeit"))), text("cBezeichnung"), zahl(var("nFirma")),
                  zahl(var("nAktiv"), 1), text("cKat"));
  return true;
}

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
using qx::lang::declarePrivate;

namespace {

void gemeinsam(const std::string& art, const std::string& kenn) {
  declarePrivate("cName", Value(""));
  declarePrivate("cBefehl", Value(""));
  declarePrivate("cBezeichnung", Value(""));
  declarePrivate("cZeit", Value(""));
  declarePrivate("nFirma", Value(0));
  declarePrivate("nAktiv", Value(1));
  declarePrivate("cKat", Value(""));
  declarePrivate("cArt", Value(art));
  declarePrivate("cArtKenn", Value(kenn));
  declarePrivate("cPara", Value(""));
  declarePrivate("nUserAktiv", Value(0));
  declarePrivate("tfGeaendert", Value(false));
}

qx::table::WorkArea* listeWaehlen() {
  qx::table::selectArea(listAlias());
  return qx::table::currentArea();
}


}  // namespace

QX_FUNCTION(QxMo_BefehlHinzufuegen) {
  qx::lang::PrivateScope scope;
  const std::string art = text("cArtWahl");
  std::string kenn;
  if (art == "H") {
    kenn = zielKenn("H");
    if (kenn.empty()) {
      meldung("Bitte User ausw\x84hlen!");
      return Value(0);
    }
  } else {
    kenn = zielKenn(art == "U" ? "U" : "A");
  }
  if (!darfAendern(art, kenn)) return Value(0);
  gemeinsam(art, kenn);
  if (!qx::monitor::texte::trim(kenn).empty()) qx::lang::setVariable("nUserAktiv", Value(2));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_BefehlAdd.MSK")});
  if (qx::lang::getVariable("tfGeaendert").isTrue()) {
    const std::string a = text("cArt");
    QxMo_UpdateAktiv(a, text("cArtKenn"));
    auffrischen("add", a);
  }
  return Value(0);
}

QX_FUNCTION(QxMo_BefehlHinzufuegenEnde) {
  const std::string name = qx::monitor::texte::trim(text("cName"));
  const std::string kenn = text("cArtKenn");
  if (name.empty()) return meldung("Kein Befehl ausgew\x84hlt!"), Value(0);
  if (qx::monitor::texte::trim(kenn).empty()) return meldung("User nicht angegeben!"), Value(0);
  const std::string fehler = artFehler(name, text("cArt"));
  if (!fehler.empty()) return meldung(fehler), Value(0);
  if (!QxMo_pruefeUser(pad20(kenn)))
    return meldung("User nicht definiert! User im F7-Fenster mit \"Neuen Host anlegen\" anlegen"), Value(0);
  if (!darfAendern(text("cArt"), kenn)) return Value(0);
  const auto wert = [&](const char* key) {
    const Value v = QxMo_GetMSKWert(name, key);
    return v.isText() ? qx::monitor::texte::trim(v.text()) : std::string();
  };
  const std::string befehl = wert("MO_BEFEHL"), bez = wert("MO_BEZEICHNUNG"), zeit = wert("MO_ZEITWERK");
  qx::lang::setVariable("cBefehl", Value(befehl.empty() ? name : befehl));
  qx::lang::setVariable("cBezeichnung", Value(bez.empty() ? name : bez));
  if (!zeit.empty()) qx::lang::setVariable("cZeit", Value(zeit));
  const Value form = var("oProjekt");
  if (form.isObject()) qx::lang::objectSet(form, "ende", Value(true));
  qx::lang::setVariable("tfGeaendert", Value(QxMo_BefehlsParaAendern(true)));
  return Value(0);
}

QX_FUNCTION(QxMo_BefehlsParaAendern) { return Value(QxMo_BefehlsParaAendern(args[0].isTrue())); }

QX_FUNCTION(QxMo_BefehlAendern) {
  qx::lang::PrivateScope scope;
  qx::table::WorkArea* a = listeWaehlen();
  if (!a || a->eof()) return meldung("Kein Befehl ausgew\x84hlt!"), Value(0);
  const std::string art = feldText(*a, "ART"), kenn = feldText(*a, "ARTKENN");
  if (!darfAendern(art, kenn)) return Value(0);
  gemeinsam(art, kenn);
  qx::lang::setVariable("cZeit", Value(feldText(*a, "ZEIT")));
  qx::lang::setVariable("cBezeichnung", Value(feldText(*a, "BEZ")));
  qx::lang::setVariable("nFirma", a->get("FIRMA"));
  qx::lang::setVariable("nAktiv", a->get("AKTIV"));
  qx::lang::setVariable("cBefehl", Value(feldText(*a, "BEFEHL")));
  qx::lang::setVariable("cName", Value(feldText(*a, "NAME")));
  qx::lang::setVariable("cPara", Value(qx::DBTRead(static_cast<std::int64_t>(qx::monitor::texte::zahl(a->get("SNR"))), "DBTMONITOR")));
  qx::lang::setVariable("cKat", Value(a->fieldPos("KAT") > 0 ? feldText(*a, "KAT") : std::string()));
  if (QxMo_BefehlsParaAendern(false)) {
    QxMo_UpdateAktiv(art, kenn);
    auffrischen("change", art);
  }
  return Value(0);
}

namespace {
void schalterNachher(const std::string& art, const std::string& kenn, const std::string& stand) {
  QxMo_UpdateAktiv(art, kenn, stand);
  auffrischen("switch", text("cArtWahl"));
}
}  // namespace

QX_FUNCTION(QxMo_BefehlDeaktivieren) {
  qx::table::WorkArea* a = listeWaehlen();
  if (!a || a->eof()) return Value(0);
  const std::string art = feldText(*a, "ART"), kenn = feldText(*a, "ARTKENN");
  if (!darfAendern(art, kenn)) return Value(0);
  if (!qx::satzlock()) return Value(0);
  a->put("AKTIV", Value(qx::monitor::texte::zahl(a->get("AKTIV")) == 0 ? 1 : 0));
  a->unlock();
  schalterNachher(art, kenn, "U");
  return Value(0);
}

QX_FUNCTION(QxMo_BefehlLoeschen) {
  qx::table::WorkArea* a = listeWaehlen();
  if (!a || a->eof()) return Value(false);
  const std::string art = feldText(*a, "ART"), kenn = feldText(*a, "ARTKENN");
  if (!darfAendern(art, kenn)) return Value(false);
  const Value antwort =
      qx::lang::callFunction("QxMsgBox", {Value("L\x94sch-Best\x84tigung\r\nWirklich l\x94schen?"), Value("JN")});
  if (!(antwort.isText() && qx::monitor::texte::trim(antwort.text()) == "J")) return Value(false);
  qx::table::selectArea(listAlias());
  if (qx::satzlock()) {
    qx::delsatz();
    a->unlock();
  }
  schalterNachher(art, kenn, "U");
  return Value(false);
}
