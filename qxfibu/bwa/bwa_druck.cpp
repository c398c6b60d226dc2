// The output dialog of an evaluation (z28_druck): print, report designer,
// spreadsheet or the set-up of unattended production, the computation
// first, the columns to put out in aDruckSpalte, the print through
// QXListeBWA.INI; an evaluation without columns becomes the cost-centre
// cross report.  In unattended production no dialog is shown and the
// printed file is reported to the hosting job only when this run made it
// (an earlier result of the same name is removed before the print).
// Values too wide for their fields are named in BWAFEHLER.TXT by the
// computation; the dialog warns of them before it puts anything out.
#include <set>
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druck.h"
#include "qxfibu/bwa/bwa_druckformat.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_excel.h"
#include "qxfibu/bwa/bwa_hosting.h"
#include "qxfibu/bwa/bwa_kstquer.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

std::string filterText() {
  return rtrim(textVon(INIFind(varWert("aBWADBI"), Value("EINSTELLUNG"), "KST-FILTER-" + trim(varText("cAktBWANr")))));
}

// The cells whose values did not fit their fields, as the error list names
// them (each summation pass names a cell again: counted once).
int zuGross() {
  std::string t;
  if (!ReadWholeFile(fehlerDatei(), t)) return 0;
  std::set<std::string> zellen;
  for (std::size_t a = 0; a < t.size();) {
    std::size_t e = t.find('\n', a);
    if (e == std::string::npos) e = t.size();
    const std::string z = t.substr(a, e - a);
    if (z.find("zu gross fuer das Wertfeld") != std::string::npos) zellen.insert(z.substr(0, z.find(": Wert")));
    a = e + 1;
  }
  return static_cast<int>(zellen.size());
}

}  // namespace

Value druckSpalten(bool fuerExcel) {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  Value liste = Value::newArray();
  if (!sp) return liste;
  const int bezNr = sys ? static_cast<int>(zahl(*sys, "BEZ_NR")) : 0;
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    if (leer(feld(*sp, "BEZEICH")) || (!fuerExcel && feld(*sp, "D_KEINDR") == "J")) continue;
    std::string zu = feld(*sp, "D_ZUTEXT");
    if (leer(zu)) zu = feld(*sp, "ZUTEXT");
    std::string kopf;
    if (bezNr == 2 && !leer(feld(*sp, "D_BEZEICH2"))) kopf = feld(*sp, "D_BEZEICH2");
    else if (!leer(feld(*sp, "D_BEZEICH"))) kopf = feld(*sp, "D_BEZEICH");
    else kopf = feld(*sp, "BEZEICH");
    Value e = Value::newArray();
    e.arr().items = {Value(0), Value(rtrim(zu)), Value(rtrim(kopf)),
                     Value("BWA->F" + pad(feld(*sp, "SPALTE"), 2).substr(0, 2)), Value(static_cast<double>(sp->recno()))};
    liste.arr().items.push_back(e);
  }
  return liste;
}

int z28_druck() {
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!sys || !sp || sys->eof()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("tfKSTQuer", Value(false));
  lang::declarePrivate("cKSTFilter", Value(filterText()));
  lang::declarePrivate("cBerechLauf", Value("J"));
  lang::declarePrivate("cHostingDatei", Value(""));
  lang::declarePrivate("aDruckSpalte", Value::newArray());
  table::selectArea("BWASYS");
  sys->rlock(sys->recno());
  if (zahl(*sys, "BEZ_NR") == 0) {
    sys->put("BEZ_NR", Value(1));
    if (leer(feld(*sys, "UEBERSCHR"))) text(*sys, "UEBERSCHR", rtrim(feld(*sys, "BWA_NAME")));
    sys->commit();
  }
  if (sp->lastRec() == 0) {
    varSetzen("tfKSTQuer", Value(true));
    z28_KSTQuer();
    return 0;
  }
  const bool ohne = unbeaufsichtigt();
  int taste = -9;
  if (!ohne) {
    rufe("QXEMASK", {Value("FI $DRUCK"), Value("/ESC=on /Q=27 /Q=-9 /Q=-2 /Q=-3 /Q=-5 /T<BWA Druck/Excel/T>")});
    taste = lkey();
  }
  if (taste == 27) return 0;
  if (taste == -5) {
    BWA_Hosting_Write();
    return 0;
  }
  const std::string wunsch = textVon(INIFind(varWert("aHostingIni"), Value("START"), "DATEI"));
  const std::string hosting = lang::upperText(rtrim(wunsch));
  varSetzen("cHostingDatei", Value(hosting));
  if (hosting.size() >= 4 && hosting.compare(hosting.size() - 4, 4, ".XLS") == 0) taste = -3;
  // Outside developer mode the timing log starts afresh with this output.
  const Value wir = rufe("wir");
  BWA_ZeitStop(0, "BWA-START ", wir.isLogical() && wir.logical());
  BWA_ZeitStop(1);
  if (varText("cBerechLauf") == "J") {
    const std::string e = feld(*sys, "EAUFLIST");
    z28_berech(false, false, false, e == "J" || e == "M");
  }
  // Values that did not fit their fields are 0 in the output: said first.
  if (const int n = zuGross()) {
    const std::string w = std::to_string(n) + " Werte zu gross fuer das Wertfeld (als 0 ausgegeben), siehe " + fehlerDatei();
    if (ohne)
      BWA_Hosting_CRT("WARNUNG " + w);
    else
      meldung(w);
  }
  varSetzen("aDruckSpalte", druckSpalten(taste == -3));
  table::selectArea("BWA");
  if (table::WorkArea* l = table::areaByAlias("BWA")) {
    l->setOrder(1);
    l->goTop();
  }
  if (taste == -3) {
    z28_excel();
  } else if (taste == -2) {
    LiLaDruck(Value("QXListeBWA.INI"), Value("/DESIGNER"));
  } else {
    const std::string ziel = basis() + hosting.substr(hosting.size() >= 4 ? hosting.size() - 4 : 0);
    // An earlier run's result of the same name is removed first, so only
    // this run's print can be reported as made.
    if (!hosting.empty() && hostingArt(hosting) && (!QxFileDelete(ziel) || Qxfile(ziel))) {
      BWA_Hosting_CRT("FEHLER: Datei in benutzung " + ziel);
      schliesse("BWA");
      zeilenTabelle(basis());
      return 0;
    }
    z28_DruckNachPos(0);
    LiLaDruck(Value("QXListeBWA.INI"), Value(""));
    if (!hosting.empty()) {
      // Only a result of its kind counts, never a name that matches other files.
      if (hostingArt(hosting) && Qxfile(ziel)) {
        anhaengen(BWA_Hosting_Datei() + ".RUN", ziel + " = " + rtrim(wunsch) + "\r\n");
        BWA_Hosting_CRT("DATEI ERSTELLT ");
      } else {
        BWA_Hosting_CRT("FEHLER: Datei " + ziel + " nicht erstellt");
      }
    }
  }
  // The line table again, in place of a listing table.
  schliesse("BWA");
  zeilenTabelle(basis());
  return 0;
}

int z28_DruckEinstell() {
  rufe("z28_def", {Value(1), Value("EINSTELL")});
  varSetzen("cKSTFilter", Value(filterText()));
  varSetzen("n_lkey", Value(0));
  return 3;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;

QX_FUNCTION(z28_druck) { return Value(b::z28_druck()); }
QX_FUNCTION(z28_DruckEinstell) { return Value(b::z28_DruckEinstell()); }

}  // namespace
