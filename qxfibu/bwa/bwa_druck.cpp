// The output dialog of an evaluation (z28_druck): print, report designer,
// spreadsheet or the set-up of unattended production, the computation
// first, the columns to put out in aDruckSpalte, the print through
// QXListeBWA.INI; an evaluation without columns becomes the cost-centre
// cross report.  In unattended production no dialog is shown and the
// printed file is reported to the hosting job only when this run made it
// (an earlier result of the same name is removed before the print).
// Values too wide for their fields are named in BWAFEHLER.TXT by the
// computation; the dialog warns of them before it puts anything out.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/arbeitsperiode.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druck.h"
#include "qxfibu/bwa/bwa_druckformat.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_excel.h"
#include "qxfibu/bwa/bwa_hosting.h"
#include "qxfibu/bwa/bwa_kstquer.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"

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

// "JJJJ/MM" of a stored period YYYYMM.
std::string periodeZeigen(const std::string& p) {
  const std::string t = pad(p, 6).substr(0, 6);
  return t.substr(0, 4) + "/" + t.substr(4, 2);
}

// YYYYMM of a period typed as "2024/05", "05/2024" or "202405"; "" when the
// text is none of them or the month is not 1 to 13.
std::string periodeLesen(const std::string& eingabe) { return periodeAusEingabe(eingabe); }

// The period range the evaluation shows now: that of its first column of
// one period (kind "2"), else the end of its first period-range column.
std::pair<std::string, std::string> spaltenZeitraum(table::WorkArea& sp) {
  std::pair<std::string, std::string> r;
  for (sp.goTop(); !sp.eof(); sp.skip(1)) {
    if (feld(sp, "ART") != "2") continue;
    const std::string von = pad(feld(sp, "VONART"), 6).substr(0, 6), bis = pad(feld(sp, "BISART"), 6).substr(0, 6);
    if (von == bis) return {von, bis};
    if (r.first.empty()) r = {bis, bis};
  }
  return r;
}

// The clerk's choice on the period-range columns: a column of one period
// takes the chosen range, a longer column (the year) keeps its length and
// moves by whole years into the year the range ends in.
void zeitraumSetzen(table::WorkArea& sp, const std::string& von, const std::string& bis) {
  const int jahr = std::stoi(bis.substr(0, 4));
  for (sp.goTop(); !sp.eof(); sp.skip(1)) {
    if (feld(sp, "ART") != "2") continue;
    const std::string v = pad(feld(sp, "VONART"), 6).substr(0, 6), b = pad(feld(sp, "BISART"), 6).substr(0, 6);
    if (v == b) {
      text(sp, "VONART", von);
      text(sp, "BISART", bis);
      continue;
    }
    const std::string jb = trim(b.substr(0, 4));
    if (jb.empty() || jb.find_first_not_of("0123456789") != std::string::npos) continue;
    const int d = jahr - std::stoi(jb);
    if (d == 0) continue;
    for (const char* f : {"VONART", "BISART"}) {
      const std::string x = pad(feld(sp, f), 6).substr(0, 6);
      const std::string j = trim(x.substr(0, 4));
      if (j.empty() || j.find_first_not_of("0123456789") != std::string::npos) continue;
      text(sp, f, std::to_string(std::stoi(j) + d) + x.substr(4, 2));
    }
  }
  sp.commit();
}

// For the run of one output: a longer period-range column (the year) that
// runs past the chosen month ends at it, so a June evaluation's year column
// holds January to June; the definition keeps its range, which comes back
// when the output has ended.
class BisZumMonat {
 public:
  BisZumMonat(table::WorkArea& sp, const std::string& bis) {
    if (bis.size() != 6) return;
    const std::uint32_t vorher = sp.recno();
    for (sp.goTop(); !sp.eof(); sp.skip(1)) {
      if (feld(sp, "ART") != "2") continue;
      const std::string v = pad(feld(sp, "VONART"), 6).substr(0, 6), b = pad(feld(sp, "BISART"), 6).substr(0, 6);
      if (v == b || bis < v || bis >= b) continue;
      alt_.emplace_back(sp.recno(), feld(sp, "BISART"));
      text(sp, "BISART", bis);
    }
    sp.commit();
    if (vorher && vorher <= sp.lastRec()) sp.goTo(vorher);
  }
  ~BisZumMonat() {
    table::WorkArea* sp = alt_.empty() ? nullptr : table::areaByAlias("BWASP");
    if (!sp) return;
    const std::uint32_t vorher = sp->recno();
    for (const auto& [satz, bis] : alt_) {
      sp->goTo(satz);
      text(*sp, "BISART", bis);
    }
    sp->commit();
    if (vorher && vorher <= sp->lastRec()) sp->goTo(vorher);
  }
  BisZumMonat(const BisZumMonat&) = delete;
  BisZumMonat& operator=(const BisZumMonat&) = delete;

 private:
  std::vector<std::pair<std::uint32_t, std::string>> alt_;
};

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
  std::string bisMonat = spaltenZeitraum(*sp).second;
  if (!ohne) {
    // The months to show: the clerk's working period is proposed for an
    // evaluation with period columns (the evaluation's own months without
    // one), until the clerk types others.
    const auto [vorVon, vorBis] = spaltenZeitraum(*sp);
    const std::string arbeit = vorVon.empty() ? std::string() : arbeitsPeriodeKurz();
    const std::string vorschlagVon = arbeit.empty() ? vorVon : arbeit, vorschlagBis = arbeit.empty() ? vorBis : arbeit;
    lang::declarePrivate("cVPeriode", Value(vorschlagVon.empty() ? "" : periodeZeigen(vorschlagVon)));
    lang::declarePrivate("cBPeriode", Value(vorschlagBis.empty() ? "" : periodeZeigen(vorschlagBis)));
    rufe("QXEMASK", {Value("FI $DRUCK"), Value("/ESC=on /Q=27 /Q=-9 /Q=-2 /Q=-3 /Q=-5 /T<BWA Druck/Excel/T>")});
    taste = lkey();
    if (taste == 27) return 0;
    if (!vorVon.empty()) {
      const std::string von = periodeLesen(varText("cVPeriode"));
      const std::string bisT = trim(varText("cBPeriode"));
      const std::string bis = bisT.empty() ? von : periodeLesen(bisT);
      if (von.empty() || bis.empty() || bis < von) {
        meldung("Periode " + trim(varText(von.empty() ? "cVPeriode" : "cBPeriode")) +
                " ist keine Periode (JJJJ/MM) oder liegt vor der Von-Periode !");
        return 0;
      }
      if (von != vorVon || bis != vorBis) zeitraumSetzen(*sp, von, bis);
      bisMonat = bis;
    }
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
  const BisZumMonat bisZumMonat(*sp, bisMonat);
  bool nachher = false;
  std::string ohneZeile;
  if (varText("cBerechLauf") == "J") {
    const std::string e = feld(*sys, "EAUFLIST");
    const bool einzel = e == "J" || e == "M";
    z28_berech(false, false, false, einzel);
    // The single listing stands in the lines' place until the output ends.
    if (!einzel) ohneZeile = ohneZeileText();
    else nachher = true;
  }
  // Accounts no line takes and values that did not fit their fields (0 in
  // the output) are said first, in one note.
  if (const int n = zuGross()) {
    const std::string w = std::to_string(n) + " Werte zu gross fuer das Wertfeld (als 0 ausgegeben), siehe " + fehlerDatei();
    if (ohne) BWA_Hosting_CRT("WARNUNG " + w);
    else ohneZeile += (ohneZeile.empty() ? "" : "; ") + w;
  }
  if (!ohneZeile.empty()) {
    if (ohne) BWA_Hosting_CRT("WARNUNG " + ohneZeile);
    else meldung(ohneZeile);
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
  if (nachher) ohneZeileNennen();
  return 0;
}

int z28_DruckEinstell() {
  rufe("z28_def", {Value(1), Value("EINSTELL")});
  varSetzen("cKSTFilter", Value(filterText()));
  varSetzen("n_lkey", Value(0));
  return 3;
}

// The head line that names the periods of the columns put out: each
// column's head with its period or range of periods as YYYY/MM ("Monat
// 2024/05   Jahr 2024/01-2024/12"); a column that compares others names
// none.  BWASP stays on its record.
std::string BWA_DruckPerioden() {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!sp) return {};
  const Value liste = varWert("aDruckSpalte");
  if (!liste.isArray()) return {};
  const std::int64_t vorher = sp->recno();
  auto periode = [](const std::string& p) { return p.substr(0, 4) + "/" + p.substr(4, 2); };
  std::string out;
  for (const Value& e : liste.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 5 || !e.arr().items[4].isNumber()) continue;
    sp->goTo(e.arr().items[4].asInt());
    const std::string von = trim(feld(*sp, "VONART")), bis = trim(feld(*sp, "BISART"));
    if (von.size() != 6 || bis.size() != 6) continue;
    const Value kopf = e.arr().items[2];
    if (!out.empty()) out += "   ";
    out += (kopf.isText() ? trim(kopf.text()) + " " : std::string()) + periode(von) + (bis == von ? "" : "-" + periode(bis));
  }
  sp->goTo(vorher);
  return out;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;

QX_FUNCTION(z28_druck) { return Value(b::z28_druck()); }
QX_FUNCTION(z28_DruckEinstell) { return Value(b::z28_DruckEinstell()); }
QX_FUNCTION(BWA_DruckPerioden) { return Value(b::BWA_DruckPerioden()); }

}  // namespace
