// The field callbacks of a split line (the entry line of the split form and
// the work table's line edited in place): the account proposes the
// remainder of the booking amount under its default tax key, the cost
// centres offer their lookup (F7) and completion (F6), the tax key must fit
// the account's tax kind, the net amount gives the gross one (F7: a
// percentage of the booking), the gross amount may not take the lines above
// the booking amount, the text expands a short code and Enter on it, the
// line's last field, saves the line.  Every after-input callback ends at
// once on F10, which the save sends through the field that has the focus;
// the tax-key and gross checks still refuse there.
#include <cmath>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu {

using namespace buchen;

namespace {

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void setze(const char* name, Value v) { lang::setVariable(name, std::move(v)); }
void setLkey(int k) { setze("n_lkey", Value(k)); }
std::size_t kstLaenge() { return static_cast<std::size_t>(LaengeKST() > 0 ? LaengeKST() : 8); }
std::size_t ktrLaenge() { return static_cast<std::size_t>(LaengeKTraeger() > 0 ? LaengeKTraeger() : 10); }
bool fremd() { return varZahl("CP_FWR") == 2; }

void auffrischen(std::initializer_list<const char*> namen) {
  Value a = Value::newArray();
  for (const char* n : namen) a.arr().items.emplace_back(std::string(n));
  rufe("Projekt_RefreshObjekt", {a});
}

// The chart record of an account, nil when it is not there.
table::WorkArea* konto(const std::string& nr) {
  if (leerWeiss(nr)) return nullptr;
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return nullptr;
  const Value r = QXSEEK("KTO", 1, Value(pad(nr, 7)));
  if ((r.isText() && r.text() == kEofMarker) || kto->eof() || feld(*kto, "KONTONR") != pad(nr, 7)) return nullptr;
  return kto;
}

// The tax kind of a split line's account ("M", "V"; blank for none): its
// key is the one of the code under that kind.
std::string steuerArtVon(const std::string& nr) {
  table::WorkArea* k = konto(nr);
  return k ? feld(*k, "STEUERART").substr(0, 1) : std::string();
}
std::string zeilenSteuerArt() { return steuerArtVon(varText("cEMKontoNr")); }

double rest() {
  return fremd() ? varZahl("nFBetrag") - varZahl("nFwGesBrutto") : varZahl("nBetrag") - varZahl("nGesBrutto");
}
// The remainder proposed as the line's gross amount, the net from it.
void vorschlagen() {
  const double brutto = chck(rest());
  setze("nEmBrutto", geldWert(brutto));
  setze("nEMNetto", geldWert(chck(brutto - chck(ErmSteuer(varText("cEMSt"), brutto, zeilenSteuerArt())))));
}

void zwiWaehlen() {
  if (table::WorkArea* z = table::areaByAlias("ZWI")) table::selectArea(z->number());
}

Value ablehnung(const char* text) { return Value::array({Value(std::string(text)), Value("4"), Value("6")}); }

// F7 lookup and F6 completion of a cost centre; 2 after a completion.
int kstFeld(const char* var, const char* info, bool erster) {
  const int k = lkey();
  if (k == -9) return 0;
  if (k == -6) {
    lang::callFunction("KST_GET", {Value(var), Value(varText("cEMKontoNr"))});
    setLkey(0);
  } else if (k == -5) {
    const std::string t = textutil::trim(varText(var));
    QXSEEK("INFO", 1, Value("KO" + t), Value(""));
    table::WorkArea* in = table::areaByAlias("INFO");
    if (in && !in->eof() && feld(*in, "ART") == "KO" && feld(*in, "KEY1").rfind(t, 0) == 0) {
      setze(var, Value(pad(feld(*in, "KEY1"), kstLaenge())));
      auffrischen({info});
      return 2;
    }
  }
  if (erster) setze("cVKontoNr", Value(varText("cEMKontoNr")));
  auffrischen({info});
  return 0;
}

}  // namespace

int NR_SpKTO() {
  if (lkey() == -9) return 0;
  const std::string nr = varText("cEMKontoNr");
  if (nr == varText("cSicKontoNr")) return 0;
  setze("cSicKontoNr", Value(nr));
  setze("cVKontoNr", Value(nr));
  table::WorkArea* k = konto(nr);
  setze("cEMSt", Value(k ? feld(*k, "STEUER") : std::string()));
  setze("cSicSt", Value(varText("cEMSt")));
  setze("cStArt", Value(k ? feld(*k, "STEUERART") : std::string(" ")));
  const std::string art = k ? feld(*k, "ART") : std::string();
  if ((art == "D" || art == "K") && lkey() != 27) return 0;
  vorschlagen();
  const bool mitKst = k && feld(*k, "KST_JN") == "J";
  setze("cEMKST", Value(mitKst ? pad(feld(*k, "KST"), 15) : std::string(15, ' ')));
  setze("cEMKST2", Value(std::string(15, ' ')));
  setze("cKTraeger", Value(std::string(ktrLaenge(), ' ')));
  auffrischen({"EMASK-*"});
  return 0;
}

int NR_SPKST() { return kstFeld("cEMKST", "EMASK-KSTINFO", true); }
int NR_SPKST2() { return kstFeld("cEMKST2", "EMASK-KST2INFO", false); }

// A field of the line that cannot be entered is not shown (as in the
// booking form): Enter reaches every field shown, in screen order.  The
// second cost centre is asked only where second cost centres are in use
// and the line's own account takes cost centres (the work table's current
// line is the one before, whose account would make the field appear for a
// line that has none and take the keys meant for the tax key).
int OK_SPKST2() {
  if (!varWahr("tfKst2")) return 2;
  const std::string nr = varText("cEMKontoNr");
  if (leerWeiss(nr)) return 0;
  table::WorkArea* k = konto(nr);
  return k && feld(*k, "KST_JN") == "J" ? 0 : 2;
}

int OK_SpKTRAEGER() {
  const bool inGebrauch = varWahr("tfKTraeger");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (inGebrauch && buch && buch->fieldPos("KTRAEGER") && kto && !kto->eof() && feld(*kto, "KST_JN") == "J") return 0;
  setze("cKTraeger", Value(std::string(ktrLaenge(), ' ')));
  return 2;
}

int Ok_SpSteuer() {
  const std::string nr = varText("cEMKontoNr");
  if (leerWeiss(nr)) return 3;
  table::WorkArea* k = konto(nr);
  const std::string art = k ? textutil::trim(feld(*k, "STEUERART")) : std::string();
  if (leerWeiss(varText("cEMSt")) && !art.empty()) return 0;
  const std::string aender = textutil::trim(varText("cSteuerAen"));
  return !art.empty() && aender.find(art) != std::string::npos ? 0 : 3;
}

Value NR_SpSteuer() {
  zwiWaehlen();
  const std::string st = varText("cEMSt");
  if (leerWeiss(st)) return Value(0);
  table::WorkArea* k = konto(varText("cEMKontoNr"));
  const std::string kontoArt = k ? feld(*k, "STEUERART").substr(0, 1) : std::string(" ");
  const bool da = steuerSuchen(st, kontoArt.empty() ? std::string(" ") : kontoArt);
  table::WorkArea* in = table::areaByAlias("INFO");
  const std::string schluesselArt = da && in ? (feld(*in, "KEY2") + " ").substr(0, 1) : std::string();
  zwiWaehlen();
  if (!da || schluesselArt != (kontoArt.empty() ? std::string(" ") : kontoArt)) return ablehnung("*Falsche Eingabe*  Steuer");
  if (lkey() == -9) return Value(0);
  if (st != varText("cSicSt")) {
    vorschlagen();
    setze("cSicSt", Value(st));
    auffrischen({"EMASK-BRUTTO", "EMASK-NETTO"});
  }
  return Value(0);
}

int NR_SpNetto() {
  zwiWaehlen();
  if (lkey() == -9) return 0;
  if (lkey() == -6) {
    lang::PrivateScope scope;
    lang::declarePrivate("nProz", Value(0.0));
    rufe("QXEMASK", {Value("FI SPLIT PROZ")});
    setLkey(0);
    const double proz = varZahl("nProz");
    if (proz != 0) {
      const double basis = fremd() ? varZahl("nFBetrag") : varZahl("nBetrag");
      const double brutto = chck(basis * 0.01 * proz);
      setze("nEmBrutto", geldWert(brutto));
      setze("nEMNetto", geldWert(brutto - ErmSteuer(varText("cEMSt"), brutto, zeilenSteuerArt())));
      auffrischen({"EMASK-BRUTTO", "EMASK-NETTO"});
      return 0;
    }
  }
  const double netto = varZahl("nEMNetto");
  double steuer = 0;
  const std::string st = varText("cEMSt");
  if (!leerWeiss(st) && steuerSuchenFuer(st, zeilenSteuerArt())) {
    table::WorkArea& in = satz::areaOf("INFO", "NR_SPNETTO");
    steuer = chck(netto * 0.01 * lang::callFunction("VAL", {Value(feld(in, "TEXT1"))}).asDouble());
  }
  zwiWaehlen();
  const double diff = chck(varZahl("nBetrag") - (netto + steuer));
  if (std::abs(diff) > 0 && std::abs(diff) <= 0.02 + 1e-9) steuer = chck(steuer + diff);
  setze("nEmBrutto", geldWert(chck(netto + steuer)));
  auffrischen({"EMASK-BRUTTO"});
  return 0;
}

Value NR_SpBrutto() {
  const double vorzeichen = varZahl("nBetrag") < 0 ? -1 : 1;
  const double brutto = varZahl("nEmBrutto");
  setze("nEMNetto", geldWert(chck(brutto - chck(ErmSteuer(varText("cEMSt"), brutto, zeilenSteuerArt())))));
  auffrischen({"EMASK-NETTO"});
  if (fremd()) {
    if (chck(brutto + varZahl("nFwGesBrutto")) > chck(varZahl("nFBetrag")))
      return ablehnung("*FALSCHE EINGABE*  Brutto-Eingabe h\x94her als Restbetrag");
    return Value(0);
  }
  if (chck((brutto + varZahl("nGesBrutto")) * vorzeichen) > chck(varZahl("nBetrag") * vorzeichen))
    return ablehnung("*FALSCHE EINGABE*  Brutto-Eingabe h\x94her als Restbetrag");
  return Value(0);
}

int VR_SpBTEXT() {
  if (lkey() == 13) setLkey(0);
  if (leerWeiss(varText("cBuchText"))) {
    const std::string v = pad(varText("cVBuchText"), 30).substr(0, 30);
    setze("cBuchText", Value(v));
    return 101 + static_cast<int>(textutil::trim(v).size());
  }
  return 0;
}

Value NR_SpBText() {
  const int k = lkey();
  if (k == -9) return Value(0);
  if (k == -6) {
    QXSEEK("INFO", 1, Value("TT"), Value(""));
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI BUCH TEXT"), Value("INFO")});
    else setLkey(27);
    if (lkey() != 27) {
      setLkey(0);
      setze("cBuchText", Value(pad(feld(satz::areaOf("INFO", "NR_SPBTEXT"), "TEXT1"), 30)));
    }
    return Value(0);
  }
  const std::string t = varText("cBuchText");
  const std::string kurz = textutil::trim(t);
  if (k == 13 && !kurz.empty() && t != varText("cVBuchText") && kurz.size() <= 10) {
    table::WorkArea& in = satz::areaOf("INFO", "NR_SPBTEXT");
    const std::string key = "TT" + pad(t, 10).substr(0, 10);
    QXSEEK("INFO", 1, Value(key), Value(""));
    if (!in.eof() && (feld(in, "ART") + feld(in, "KEY1")).rfind(key, 0) == 0)
      setze("cBuchText", Value(pad(feld(in, "TEXT1"), 30)));
  }
  setze("cVBuchText", Value(varText("cBuchText")));
  // Enter on the text, the line's last field, saves the line.
  if (k == 13) return SplittSave(true);
  return Value(0);
}

// The work table's current line edited in place.
int VR_SpKTO() {
  table::WorkArea& z = satz::areaOf("ZWI", "VR_SPKTO");
  const std::string v = varText("cVKontoNr");
  if (leerWeiss(feld(z, "KONTONR")) && !leerWeiss(v)) {
    z.put("KONTONR", Value(v));
    return 101 + static_cast<int>(textutil::trim(v).size());
  }
  return 3;
}

int VR_SPKST() {
  table::WorkArea& z = satz::areaOf("ZWI", "VR_SPKST");
  table::WorkArea* k = konto(feld(z, "KONTONR"));
  if (k && feld(*k, "KST_JN") == "J") {
    if (leerWeiss(feld(z, "KST"))) z.put("KST", Value(feld(*k, "KST")));
    return 0;
  }
  z.put("KST", Value(" "));
  return 1;
}

int VR_SpNetto() {
  table::WorkArea& z = satz::areaOf("ZWI", "VR_SPNETTO");
  if (zahl(z, "MWST") == 0 && zahl(z, "BRUTTO") == 0 && zahl(z, "FW_MWST") == 0 && zahl(z, "FW_BRUTTO") == 0) {
    const std::string st = feld(z, "ST_SCHL"), art = steuerArtVon(feld(z, "KONTONR"));
    const double b = chck(varZahl("nBetrag") - varZahl("nGesBrutto"));
    const double fb = chck(varZahl("nFBetrag") - varZahl("nFwGesBrutto"));
    z.put("BRUTTO", geldWert(b));
    z.put("MWST", geldWert(chck(ErmSteuer(st, b, art))));
    z.put("NETTO", geldWert(chck(b - zahl(z, "MWST"))));
    z.put("FW_BRUTTO", geldWert(fb));
    z.put("FW_MWST", geldWert(chck(ErmSteuer(st, fb, art))));
    z.put("FW_NETTO", geldWert(chck(fb - zahl(z, "FW_MWST"))));
  }
  return 3;
}

int VR_SpBrutto() {
  VR_SpNetto();
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(NR_SpKTO) { return Value(qx::fibu::NR_SpKTO()); }
QX_FUNCTION(NR_SPKST) { return Value(qx::fibu::NR_SPKST()); }
QX_FUNCTION(NR_SPKST2) { return Value(qx::fibu::NR_SPKST2()); }
QX_FUNCTION(OK_SPKST2) { return Value(qx::fibu::OK_SPKST2()); }
QX_FUNCTION(OK_SpKTRAEGER) { return Value(qx::fibu::OK_SpKTRAEGER()); }
QX_FUNCTION(Ok_SpSteuer) { return Value(qx::fibu::Ok_SpSteuer()); }
QX_FUNCTION(NR_SpSteuer) { return qx::fibu::NR_SpSteuer(); }
QX_FUNCTION(NR_SpNetto) { return Value(qx::fibu::NR_SpNetto()); }
QX_FUNCTION(NR_SpBrutto) { return qx::fibu::NR_SpBrutto(); }
QX_FUNCTION(VR_SpBTEXT) { return Value(qx::fibu::VR_SpBTEXT()); }
QX_FUNCTION(NR_SpBText) { return qx::fibu::NR_SpBText(); }
QX_FUNCTION(VR_SpKTO) { return Value(qx::fibu::VR_SpKTO()); }
QX_FUNCTION(VR_SPKST) { return Value(qx::fibu::VR_SPKST()); }
QX_FUNCTION(VR_SpNetto) { return Value(qx::fibu::VR_SpNetto()); }
QX_FUNCTION(VR_SpBrutto) { return Value(qx::fibu::VR_SpBrutto()); }
