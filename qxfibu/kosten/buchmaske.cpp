// The cost booking mask's field and button callbacks ("FI KLR BUCH"): the
// voucher number's running number edited by F7, the pre-filled and validated lookup fields of cost type, cost centre
// and cost unit, the booking texts, the period buttons and the save with
// its checks.
// They work on the privates the mask's run declares (cBuchArt, cBelNr,
// cBeldat, cSoll, cKST, cKTraeger, nBetrag, the remembered cV... values,
// cPeriode, cSperre ...) and return the mask engine's result codes: 0 go
// on, 1 wrong input, 3 accepted and redrawn, 10 + n continue at input
// field n, 101 + n a pre-filled value of n characters.
#include <cstdlib>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/klr.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;


void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}
void rufe(const char* name, std::initializer_list<Value> args = {}) { ruf(name, args); }
// The mask's fields and its side lists drawn anew.
void neuZeichnen() {
  rufe("Buch_ReFresh");
  KLR_SeitenListenLaden();
}

// One lookup field: its variable, its remembered value, its name, its
// table with the list mask of its lookup, and its width.
struct Suchfeld {
  const char* var;
  const char* gemerkt;
  const char* name;
  const char* alias;
  const char* liste;
  std::size_t breite;
};
constexpr Suchfeld kKostenart{"cSoll", "cVSoll", "SOLL", "KOART", "FI KLR KOART", 7};
constexpr Suchfeld kKostenstelle{"cKST", "cVKST", "KST", "KOSTELLE", "FI KLR KOST", 8};
constexpr Suchfeld kKostentraeger{"cKTraeger", "cVKTRAEGER", "KTRAEGER", "KOTRAEGER", "FI KLR KOTR", 10};

// A value remembered from the last booking fills an empty field.
int vorbelegen(const Suchfeld& f) {
  const std::string gemerkt = varText(f.gemerkt);
  if (!leer(varText(f.var)) || leer(gemerkt)) return 0;
  varSetzen(f.var, Value(pad(gemerkt, f.breite)));
  return 101 + static_cast<int>(textutil::trim(gemerkt).size());
}

// F7's search list over the field's table, started at the nearest number;
// the chosen record's number fills the named variable unless left with Esc.
int nachschlagen(const Suchfeld& f, const std::string& var) {
  if (lkey() != kF7) return 0;
  table::WorkArea* a = table::areaByAlias(f.alias);
  if (!a) return 0;
  {
    bool& soft = lang::threadSettings().softSeek;
    const bool vorher = soft;
    soft = true;
    QXSEEK(f.alias, 1, Value(textutil::trim(varText(var))), Value(""), 1);
    soft = vorher;
  }
  if (!lang::isFunction("QXSUCHE")) return 0;
  lang::callFunction("QXSUCHE", {Value(f.liste), Value(f.alias)});
  if (lkey() != kEsc && !a->eof()) varSetzen(var, Value(pad(feld(*a, "NUMMER"), f.breite)));
  return 0;
}

// A value its table does not hold: wrong input after Enter, cleared after
// any other key.
int pruefen(const Suchfeld& f) {
  varSetzen("cLetztesEingabeFeld", Value(f.name));
  if (lkey() == kF7) {
    nachschlagen(f, f.var);
    lang::setVariable("n_lkey", Value(0LL));
  }
  const std::string wert = varText(f.var);
  if (!leer(wert) && QXSEEK(f.alias, 1, Value(pad(textutil::trim(wert), f.breite))).text() == kEofMarker) {
    if (lkey() != kEnter) {
      varSetzen(f.var, Value(std::string(f.breite, ' ')));
      return 3;
    }
    return 1;
  }
  return 3;
}

}  // namespace

int KLR_Buch_PBSave() {
  if (leer(varText("cBelNr"))) return meldung("Belegnr. Fehlt"), 12;
  if (leer(varText("cSoll"))) return meldung("Kostenart Fehlt"), 13;
  if (varZahl("nBetrag") == 0) return meldung("Betrag Fehlt"), 15;
  if (varText("cSperre").rfind("J", 0) == 0) {
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FI PER GESPERRT")});
    else QxError("FI PER GESPERRT");
    return 0;
  }
  if (varZahl("nUmlage") > 0) {
    rufe("QxKLRBUCHUmlage");
  } else {
    std::string split;
    KLR_buchAdd({varText("cBuchArt"), varText("cBelNr"), varText("cBeldat"), varText("cSoll"), "", varText("cKST"),
                 varText("cKTraeger"), varZahl("nBetrag"), 0, varText("cBuchText"), varText("c2BuchText")},
                split);
  }
  // The proposed number once used is passed on, so the field shows the
  // year's next number; a number typed by hand leaves the running one.
  if (varText("cBelNr") == KLR_LFDNR()) KLR_LFDNR("+");
  varSetzen("cBelNr", Value(KLR_LFDNR()));
  for (auto [von, nach] : {std::pair{"cSoll", "cVSoll"}, {"cKST", "cVKST"}, {"cKTraeger", "cVKTRAEGER"},
                           {"nBezug", "nVBezug"}, {"cBuchText", "cVBuchText"}, {"c2BuchText", "c2VBuchText"}})
    varSetzen(nach, varWert(von));
  for (auto [var, breite] : {std::pair{"cSoll", 7}, {"cBuchText", 30}, {"c2BuchText", 30}, {"cKST", 8},
                             {"cKST2", 8}, {"cKTraeger", 10}, {"cSplitNr", 0}, {"cLetztesEingabeFeld", 0}})
    varSetzen(var, Value(std::string(breite, ' ')));
  varSetzen("nBetrag", geldWert(0));
  varSetzen("nBezug", geldWert(0));
  neuZeichnen();
  lang::setVariable("n_lkey", Value(0LL));
  return 11;
}

int KLR_NR_BELEGNR() {
  if (lkey() != kF7) return 3;
  // The clerk edits the year's running number in its record, held under
  // the record lock while the mask is open.
  KLR_LFDNR();
  table::KeepArea keep;
  table::WorkArea& info = satz::areaOf("INFO", "KLR_NR_BELEGNR");
  const Value key("K#" + pad(varText("cPeriode"), 4).substr(0, 4));
  if (QXSEEK("INFO", 1, key).text() != kEofMarker) {
    table::selectArea(info.number());
    if (satzlock()) {
      rufe("QXEMASK", {Value("FI KLR LFDNR"), Value("/ESC=on /T<Laufende Belegnummer")});
      info.commit();
      info.unlock();
    }
  }
  lang::setVariable("n_lkey", Value(0LL));
  varSetzen("cBelNr", Value(KLR_LFDNR()));
  return 3;
}

int KLR_VR_BTEXT() {
  if (lkey() == kEnter) lang::setVariable("n_lkey", Value(0LL));
  const std::string gemerkt = varText("cVBuchText");
  if (!leer(varText("cBuchText"))) return 0;
  varSetzen("cBuchText", Value(pad(gemerkt, 30)));
  return 101 + static_cast<int>(textutil::trim(gemerkt).size());
}

int KLR_VR_2BTEXT() {
  // The Enter that came into the text is no Enter in it: only one typed
  // here saves on leaving (a click on Speichern saves by the button).
  if (lkey() == kEnter) lang::setVariable("n_lkey", Value(0LL));
  if (!leer(varText("c2BuchText"))) return 0;
  const std::string gemerkt = varText("c2VBuchText");
  varSetzen("c2BuchText", Value(gemerkt));
  return 101 + static_cast<int>(textutil::trim(gemerkt).size());
}

int KLR_BuchPBPer(std::string_view cArt) {
  const std::string ordner = varText("cKLRDirPeriode");
  if (cArt.empty() || cArt == ">" || cArt == "+") {
    KLR_OPENPERIODE(1);
  } else if (cArt == "<" || cArt == "-") {
    KLR_OPENPERIODE(-1);
  } else {
    table::WorkArea& info = satz::areaOf("INFO", "KLR_BUCHPBPER");
    QXSEEK("INFO", 1, Value("P0"), Value(""), 1);
    rufe("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
    if (lkey() != kEsc && !info.eof() && feld(info, "ART") == "P0") {
      varSetzen("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
      KLR_OPENPERIODE(0);
    }
  }
  varSetzen("cBelNr", Value(KLR_LFDNR()));
  if (varText("cKLRDirPeriode") != ordner) {
    // The side list stood on the journal just closed: it opens on the new one.
    Value a;
    const bool hatte = lang::tryGetVariable("aDisplayObjekte", a) && a.isArray() && !a.arr().items.empty();
    KLR_SeitenListenSchliessen();
    if (hatte) KLR_VR_BUCHART();
  }
  neuZeichnen();
  return 3;
}


namespace {
std::string iniText(const Value& a, const char* key) {
  if (!a.isArray() || !lang::isFunction("INIFind")) return {};
  const Value v = lang::callFunction("INIFind", {a, Value("KLR-BUCHEN"), Value(key)});
  return v.isText() ? v.text() : v.isNumber() ? satz::valueText(v) : std::string();
}
double iniZahl(const Value& a, const char* key) {
  if (!a.isArray() || !lang::isFunction("INIFind")) return 0;
  const Value v = lang::callFunction("INIFind", {a, Value("KLR-BUCHEN"), Value(key)});
  return v.isNumber() ? v.asDouble() : v.isText() ? std::atof(v.text().c_str()) : 0;
}
std::string firmenName() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  return sys ? textutil::trim(feld(*sys, "FIRMA_NAME")) : std::string();
}
}  // namespace

int QxKLRBuchMaske() {
  lang::PrivateScope scope;
  const bool wiederkehrend = varText("c_hwahl").rfind("Y/8", 0) == 0;
  const Value sb = ruf("GetSBBuchInfo");
  const Value aSb = sb.isArray() ? sb : Value::newArray();
  auto privat = [](const char* n, Value v) { lang::declarePrivate(n, std::move(v)); };
  auto blank = [](std::size_t n) { return Value(std::string(n, ' ')); };
  privat("cBuchArt", Value(pad(iniText(aSb, "BUCHART"), 3)));
  privat("cBelNr", blank(15));
  privat("cBeldat", Value(datkurz(satz::publicText("cp_datum"))));
  privat("cSoll", blank(7));
  privat("cHaben", blank(7));
  privat("cKST", blank(8));
  privat("cKST2", blank(8));
  privat("cKTraeger", blank(10));
  for (const char* n : {"nBetrag", "nBezug"}) privat(n, geldWert(0));
  privat("nUmlage", Value(0LL));
  privat("cBuchText", blank(30));
  privat("c2BuchText", blank(30));
  privat("cSplitNr", Value(""));
  privat("cPeriode", Value(iniText(aSb, "AKT-PERIODE")));
  const Value sperre = ruf("GetPeriodenSperre");
  privat("cSperre", Value(sperre.isText() ? sperre.text() : std::string()));
  privat("cKLRDirPeriode", Value(""));
  privat("cVSoll", Value(iniText(aSb, "SOLL")));
  privat("cVKST", Value(iniText(aSb, "KST")));
  privat("cVKTRAEGER", Value(iniText(aSb, "KTRAGER")));
  privat("cVBuchText", Value(iniText(aSb, "BUCHTEXT")));
  privat("c2VBuchText", Value(iniText(aSb, "2BUCHTEXT")));
  privat("nVBezug", geldWert(iniZahl(aSb, "BEZUG")));
  privat("aSbDaten", aSb);
  privat("aDisplayObjekte", Value::newArray());
  privat("cLetztesEingabeFeld", Value(""));
  lang::setVariable("n_lkey", Value(0LL));
  ruf("Passw_Sperre", {Value("X"), Value("X"), Value("X"), Value("1"), Value("X")});
  if (wiederkehrend) {
    ruf("QXEMASK", {Value("FI KLR BUCH WIE"), Value("/Q=27 /T<KLR Wiederkehren Buchungen" + firmenName() + "/T>")});
  } else {
    if (leer(varText("cPeriode"))) {
      // the newest period of the register, else the first one
      table::WorkArea& info = satz::areaOf("INFO", "QXKLRBUCHMASKE");
      bool da = QXSEEKB("INFO", 1, "P0").text() != kEofMarker;
      if (!da) da = QXSEEK("INFO", 1, Value("P0")).text() != kEofMarker;
      if (!da || feld(info, "ART") != "P0") {
        meldung("Fehler: Periode nicht angelegt/benutzbar ");
        return 1;
      }
      varSetzen("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
    }
    if (KLR_OPENPERIODE(0) != 0) {
      // a remembered period that has left the register opens nothing
      meldung("Fehler: Periode nicht angelegt/benutzbar ");
      return 1;
    }
    QXSEEK("BUCH", 1, Value(satz::publicText("cp_sbnr")));
    varSetzen("cBelNr", Value(KLR_LFDNR()));
    Value haupt;
    const bool ohneHaupt = !lang::tryGetVariable("oQXHaupt", haupt) || haupt.isNil() ||
                           (haupt.isText() && haupt.text().empty());
    ruf("QXEMASK", {Value("FI KLR BUCH"), Value(std::string(ohneHaupt ? "/Q=27 /TASKLIST /MINBUTTON" : "/Q=27") +
                                                 " /T<KLR Buchungsmaske " + firmenName() + "/T>")});
  }
  KLR_SeitenListenSchliessen();
  Value a = lang::getVariable("aSbDaten");
  if (a.isArray() && lang::isFunction("INISet")) {
    for (auto [key, var] : {std::pair{"BUCHART", "cBuchArt"}, {"AKT-PERIODE", "cPeriode"}, {"BEZUG", "nVBezug"},
                            {"SOLL", "cVSoll"}, {"KST", "cVKST"}, {"KTRAGER", "cVKTRAEGER"},
                            {"BUCHTEXT", "cVBuchText"}, {"2BUCHTEXT", "c2VBuchText"}})
      lang::callFunction("INISet", {a, Value("KLR-BUCHEN"), Value(key), varWert(var)});
    ruf("SetSBBuchInfo", {a});
  }
  if (!wiederkehrend) {
    KLR_CLOSEPERIODE();
    ruf("CLOSEPERIODE");
  }
  ruf("Buch_DispClose");
  return 0;
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
namespace k = qx::fibu::kosten;

// A lookup fills the variable its argument names (the mask's own field
// when none is named).
Value nachschlagen(const qx::lang::Args& args, const k::Suchfeld& feld) {
  k::nachschlagen(feld, args[0].isText() && !args[0].text().empty() ? args[0].text() : std::string(feld.var));
  return Value(0LL);
}
}  // namespace

QX_FUNCTION(KLR_VR_SOLL) { return Value(static_cast<long long>(k::vorbelegen(k::kKostenart))); }
QX_FUNCTION(KLR_VR_KST) { return Value(static_cast<long long>(k::vorbelegen(k::kKostenstelle))); }
QX_FUNCTION(KLR_VR_KTRAEGER) { return Value(static_cast<long long>(k::vorbelegen(k::kKostentraeger))); }
QX_FUNCTION(KLR_NR_SOLL) { return Value(static_cast<long long>(k::pruefen(k::kKostenart))); }
QX_FUNCTION(KLR_NR_KST) { return Value(static_cast<long long>(k::pruefen(k::kKostenstelle))); }
QX_FUNCTION(KLR_NR_KTRAEGER) { return Value(static_cast<long long>(k::pruefen(k::kKostentraeger))); }
QX_FUNCTION(KLR_KOART_GET) { return nachschlagen(args, k::kKostenart); }
QX_FUNCTION(KLR_KOSTELLE_GET) { return nachschlagen(args, k::kKostenstelle); }
QX_FUNCTION(KLR_KOTRAEGER_GET) { return nachschlagen(args, k::kKostentraeger); }
QX_FUNCTION(KLR_NR_BELEGNR) { return Value(static_cast<long long>(k::KLR_NR_BELEGNR())); }
QX_FUNCTION(KLR_VR_BTEXT) { return Value(static_cast<long long>(k::KLR_VR_BTEXT())); }
QX_FUNCTION(KLR_VR_2BTEXT) { return Value(static_cast<long long>(k::KLR_VR_2BTEXT())); }
QX_FUNCTION(KLR_NR_2BTEXT) {
  return Value(static_cast<long long>(qx::fibu::lkey() == 13 ? k::KLR_Buch_PBSave() : 0));
}
QX_FUNCTION(QxKLRBuchMaske) { return Value(static_cast<long long>(k::QxKLRBuchMaske())); }
QX_FUNCTION(KLR_Buch_PBSave) { return Value(static_cast<long long>(k::KLR_Buch_PBSave())); }
QX_FUNCTION(KLR_BuchPBPer) {
  return Value(static_cast<long long>(k::KLR_BuchPBPer(args[0].isText() ? args[0].text() : std::string())));
}
