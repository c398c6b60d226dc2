// One run of the VAT advance return (ListeUVA_Druck): the selection mask
// "FI LISTE UVA", the selection remembered in QXLISTEUVA.DBI, the
// intermediate table ZWIWERTE, the computation per company, and then the
// spreadsheet output or, as one print stack, the form's two pages, the
// position list and the accounts without position; at the end the filing
// when the fourth print mark asks for it and the computation found nothing
// that makes the return unfit for filing.
#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/pdf/qpdf.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/listen/susa_druck.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

bool uvaA() { return textVar("cp_para").find("UVA=A") != std::string::npos; }
std::string ohneStriche(std::string s) {
  std::string r;
  for (char c : s)
    if (c != '/') r += c;
  return r;
}
bool vorhanden(const std::string& name) {
  if (lang::isFunction(name)) return true;
  QxMsgBox("Programmteil " + name + " nicht vorhanden");
  return false;
}
std::string liste(const std::vector<std::string>& f) {
  std::string t;
  for (const auto& e : f) t += (t.empty() ? "" : "; ") + e;
  return t;
}

// Ends the progress display and closes ZWIWERTE however the run ends.
struct LaufEnde {
  bool fortschritt = false;
  ~LaufEnde() {
    if (fortschritt) QxProgressENDE();
    if (table::WorkArea* w = table::areaByAlias("ZWIWERTE")) w->clearFilter();
    closedbf("ZWIWERTE");
  }
};

void filter(table::WorkArea& w, bool mitPosition) {
  table::selectArea(w.number());
  w.clearFilter();
  if (mitPosition) w.setFilter(lang::eval("{|| !EMPTY(ZWIWERTE->UVA_POS)}"), "!EMPTY(ZWIWERTE->UVA_POS)");
  else w.setFilter(lang::eval("{|| EMPTY(ZWIWERTE->UVA_POS)}"), "EMPTY(ZWIWERTE->UVA_POS)");
}

// The file a print wrote when the print definition sends it to a file
// (VORSCHAU "DATEI"); "" for a preview or a printer.  Read right after the
// print, while the run's state is the one the print saw.
std::string exportDatei(const Value& def) {
  auto p = [&](const char* k) {
    const Value v = INIFind(def, Value("PARAMETER"), k);
    return v.isText() ? v.text() : std::string();
  };
  if (trim(p("VORSCHAU")) != "DATEI") return {};
  return p("DRUCKAUSGABE-PATH") + p("DRUCKAUSGABE-DATEI");
}

// The return printed to files is one PDF: the parts' pages in print order
// go into UVA.PDF beside them, and the parts are removed.  The folder may
// be shared, so the joined file takes UVA.PDF's place the safe way
// (anStelleVon: a link laid at the name is not written through).  False
// (parts kept) when a part cannot be read or the file not written.
bool einPdf(const std::vector<std::string>& teile, std::string& ziel) {
  if (teile.empty()) return true;
  const std::string ordner = teile.front().substr(0, teile.front().find_last_of('\\') + 1);
  ziel = ordner + "UVA.PDF";
  std::vector<std::string> nativ;
  for (const std::string& t : teile) {
    const os::MappedPath m = os::toNativePath(t);
    if (!m.ok() || !os::existsNative(m.path)) return false;
    nativ.push_back(m.path);
  }
  const os::MappedPath z = os::toNativePath(ziel);
  if (!z.ok()) return false;
  std::string fehler;
  if (!qx::pdf::anStelleVon(
          z.path,
          [&](const std::string& pfad, std::string& e) { return qx::pdf::qpdfSeitenVerbinden(nativ, pfad, e); },
          fehler))
    return false;
  for (const std::string& n : nativ)
    if (n != z.path) os::removeNative(n);
  return true;
}

}  // namespace

int ListeUVA_Druck() {
  const long long code = [] {
    const Value v = varWert("nUVAWahl");
    return v.isNumber() ? v.asInt() : 0;
  }();
  Value dbi = INIRead("QXLISTEUVA.DBI");
  if (!dbi.isArray() || dbi.arr().items.empty()) {
    lang::callFunction("ListeUVA", {Value(1)});
    dbi = INIRead("QXLISTEUVA.DBI");
  }
  Value ini = varWert("aUVAINI");
  if (!ini.isArray()) ini = INIRead(firmaVerzeichnis() + (uvaA() ? "QXLISTEUVA_A.INI" : "QXLISTEUVA.INI"));
  auto werte = [&](const char* k) { return INIFind(dbi, Value("WERTE"), k); };
  auto daten = [&](const char* k) { return INIFind(dbi, Value("DATEN"), k); };
  auto txt = [](const Value& v) { return v.isText() ? v.text() : std::string(); };

  lang::PrivateScope scope;
  if (!lang::variableExists("aUVAINI")) lang::declarePrivate("aUVAINI", ini);
  lang::declarePrivate("cKTOArt", Value(txt(INIFind(ini, Value("UVA-01"), "ART"))));
  lang::declarePrivate("aKonsoldiert", werte("KONSOLDIERT"));
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cVPeriode", Value(txt(werte("SPALTE-PERIODE-VON"))));
  lang::declarePrivate("cBPeriode", Value(txt(werte("SPALTE-PERIODE-BIS"))));
  lang::declarePrivate("cBeBucht", Value(""));
  lang::declarePrivate("cFwKode", Value("   "));
  lang::declarePrivate("aEUDaten", daten("EUDATEN"));
  lang::declarePrivate("aEUKrediDaten", daten("EUKREDIDATEN"));
  lang::declarePrivate("cLeereUVAPos", daten("LEERE-UVA-POS"));
  lang::declarePrivate("cSteuerNeu", Value(txt(daten("STEUER-NEU"))));
  lang::declarePrivate("aFinanzAmt", daten("FINANZAMT"));
  lang::declarePrivate("aFirma", daten("ADRESSE"));
  lang::declarePrivate("cFinanzAmtNr", Value(txt(daten("FINANZAMTNR"))));
  lang::declarePrivate("cBEZIRKNR", Value(txt(daten("BEZIRKNR"))));
  lang::declarePrivate("cUNTERNR", Value(txt(daten("UNTERNR"))));
  lang::declarePrivate("cPZIFFER", Value(txt(daten("PZIFFER"))));
  lang::declarePrivate("cJAHR", Value(""));
  lang::declarePrivate("cMONAT", Value(""));
  lang::declarePrivate("cQUARTAL", Value(""));
  lang::declarePrivate("cUVAListe", Value(""));
  lang::declarePrivate("aUVA", Value::newArray());
  // Why the return must not be filed (empty: it may be).
  lang::declarePrivate("cUVAFehler", Value(""));

  if (trim(textVar("cBeBucht")).empty()) lang::setVariable("cBeBucht", Value("J"));
  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  if (!varWert("aKonsoldiert").isArray()) lang::setVariable("aKonsoldiert", Value::newArray());

  if (!vorhanden("QXEMASK")) return 0;
  lang::callFunction("QXEMASK", {Value("FI LISTE UVA"), Value("/ESC=on /T<Umsatzsteuer-Voranmeldung/T>")});
  if (lkey() == 27) return 0;
  periodenFelderLesen({"cVPeriode", "cBPeriode"});

  lang::declarePrivate("cSicFwDatum", Value(datkurz(varText("cp_datum"))));
  lang::declarePrivate("nFwKurs", Value(0));
  lang::declarePrivate("nFwFaktor", Value(0));
  lang::declarePrivate("cFwDatum", Value(textVar("cSicFwDatum")));
  lang::declarePrivate("nFwEinheit", Value(0));
  if (lang::isFunction("FwrErmKurs")) lang::callFunction("FwrErmKurs", {});

  LaufEnde ende;
  QxProgressStart("FI LISTE UVA", "Umsatzsteuer-Voranmeldung");
  ende.fortschritt = true;

  Value memo = dbi;
  auto setze = [&](const char* k, const Value& v) { memo = INISet(memo, Value("WERTE"), k, v); };
  setze("KONSOLDIERT", varWert("aKonsoldiert"));
  setze("SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  setze("SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  setze("BEBUCHTE", Value(textVar("cBeBucht")));
  setze("DRUCK", varWert("aDruckListe").isArray() ? varWert("aDruckListe") : Value::newArray());
  INIWrite(memo, "QXLISTEUVA.DBI");

  lang::setVariable("cVPeriode", Value(ohneStriche(textVar("cVPeriode"))));
  lang::setVariable("cBPeriode", Value(ohneStriche(textVar("cBPeriode"))));

  std::string datei = textVar("cQXTemp") + "UVA";
  if (CreateDBFTemp(datei, std::string("ZWIWERTE"), uvaStruktur(), Value(kUvaIndex)) != 0 ||
      !table::areaByAlias("ZWIWERTE")) {
    QxProgressENDE();
    ende.fortschritt = false;
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return 0;
  }

  uvaFehlerNeu();
  const Value konso = varWert("aKonsoldiert");
  if (konso.isArray() && !konso.arr().items.empty()) {
    for (const KonsoFirma& f : susaKonsoFirmen(konso))
      lang::callFunction("ListeUVA_Ermitteln", {Value(f.satz), Value(f.name), Value(f.verzeich)});
  } else {
    std::string name;
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
    lang::callFunction("ListeUVA_Ermitteln", {Value(0), Value(name), Value("")});
  }
  lang::callFunction("ListeUVA_EUDaten", {varWert("aEUDaten"), Value(-1)});
  lang::callFunction("ListeUVA_EUDaten", {varWert("aEUKrediDaten"), Value(-1)});
  QxProgressENDE();
  ende.fortschritt = false;

  // A return that lacks a period of its range would be wrong: nothing is
  // printed or filed.
  if (uvaPeriodeFehlt()) {
    QxMsgBox("Umsatzsteuer-Voranmeldung nicht erstellt: " + liste(uvaFehler()));
    return 0;
  }

  table::WorkArea& w = *table::areaByAlias("ZWIWERTE");
  table::selectArea(w.number());
  const UvaKodes k = uvaPeriodenKodes(textVar("cVPeriode"), textVar("cBPeriode"));
  lang::setVariable("cJAHR", Value(k.jahr));
  lang::setVariable("cMONAT", Value(k.monat));
  lang::setVariable("cQUARTAL", Value(k.quartal));
  lang::setVariable("cUVAListe", Value("01.LST"));
  filter(w, true);

  if (code == -3) {
    w.goTop();
    LiLaDruck(Value(firmaVerzeichnis() + "QXLISTEUVA.INI"), Value("/START /EXCEL"));
    if (!uvaFehler().empty()) QxMsgBox("Achtung: " + liste(uvaFehler()));
    return 0;
  }

  w.clearFilter();
  uvaPositionen();
  filter(w, true);
  if (!k.zulaessig)
    uvaFehler().push_back("Zeitraum " + textVar("cVPeriode") + "-" + textVar("cBPeriode") +
                          " ist weder Monat noch Quartal noch Jahr");
  lang::setVariable("cUVAFehler", Value(liste(uvaFehler())));

  const Value marken = varWert("aDruckListe");
  auto mark = [&](std::size_t n) {
    return marken.isArray() && marken.arr().items.size() >= n && marken.arr().items[n - 1].isText() &&
           marken.arr().items[n - 1].text() == "JA";
  };
  const std::string bericht = firmaVerzeichnis() + (uvaA() ? "QXLISTEUVA_A.INI" : "QXLISTEUVA.INI");
  const std::string alt = textVar("cVPeriode") < "201001" ? "2009" : "";
  const Value def = INIRead(bericht);
  std::vector<std::string> dateien;
  auto drucken = [&] {
    LiLaDruck(Value(bericht), Value(""));
    const std::string d = exportDatei(def);
    if (!d.empty()) dateien.push_back(d);
  };
  w.goBottom();
  LiLaDruckStapelStart();
  if (mark(1)) {
    lang::setVariable("cUVAListe", Value("Formular1" + alt + ".LST"));
    drucken();
    lang::setVariable("cUVAListe", Value("Formular2" + alt + ".LST"));
    table::selectArea("ZWIWERTE");
    w.goBottom();
    drucken();
  }
  if (mark(2)) {
    lang::setVariable("cUVAListe", Value("01.LST"));
    table::selectArea("ZWIWERTE");
    w.goTop();
    drucken();
  }
  if (mark(3)) {
    lang::setVariable("cUVAListe", Value("01.LST"));
    filter(w, false);
    w.goTop();
    drucken();
  }
  // A stack that took no print (the marks chose none, or every print went
  // to a file) is only given back: its end would show an empty preview.
  const Value anzahl = varWert("nLiLaStapelAnzahl");
  if (anzahl.isNumber() && anzahl.asInt() > 0) {
    LiLaDruckStapelEnde(Value(), Value());
  } else {
    const std::string stapel = textVar("cLiLaStapelDruck");
    if (!stapel.empty() && lang::isFunction("FERASE"))
      lang::callFunction("FERASE", {Value(textVar("cQXTemp") + stapel + ".LL")});
    lang::setVariable("cLiLaStapelDruck", Value(""));
  }

  std::string pdf;
  if (!einPdf(dateien, pdf)) QxMsgBox("Die Seiten der Umsatzsteuer-Voranmeldung konnten nicht in " + os::shownPath(pdf) +
                                      " zusammengef\x81hrt werden; sie liegen einzeln vor.");

  if (!uvaFehler().empty())
    QxMsgBox("Die Umsatzsteuer-Voranmeldung kann so nicht uebermittelt werden: " + liste(uvaFehler()));
  else if (mark(4) && vorhanden("Elster"))
    lang::callFunction("Elster", {});
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeUVA_Druck) { return qx::lang::Value(qx::fibu::listen::ListeUVA_Druck()); }

}  // namespace
