// A new period: the period worked out from the register (or asked of the
// clerk when there is none), its folder made and tested, its tables created
// empty with their indexes, and its P0 record appended last, so a run that
// stops on the way leaves no register entry.  The next creation of that
// period makes its left tables again when they are empty, and refuses
// (inside the closing run: as one of its findings) when one holds records
// or cannot be opened alone.  The thirteenth period follows a December
// whose balances were carried into the next year.
//
// Two program instances never make one period twice: the work from the
// existence tests to the register record runs under the lock of the
// company's system record, and the period is tested again under it.  No
// lock is held while the clerk answers.  A period table is created under
// its exact name or not at all: a table that someone holds is never
// deleted, and no table under another name (QXKASBU_1) stands in for it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

// The four tables whose presence marks a period folder as taken.
constexpr const char* kKennTabellen[] = {"QXBUCH.DBF", "QXKTOSUM.DBF", "QXBVK.DBF", "QXKTO_X.DBF"};

int privatZahl(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v)) return 0;
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (v.isText()) return std::atoi(textutil::trim(v.text()).c_str());
  return 0;
}

void zeige(int nArt, const char* maske) {
  if (nArt == 0) frage(maske);
}


// The tables a creation makes, in its order.
constexpr const char* kPeriodenTabellen[] = {"QXKTOSUM.DBF", "QXKTO_X.DBF", "QXBVK.DBF", "QXKASBU.DBF", "QXBUCH.DBF"};

// What a folder of an unregistered period holds of its tables.
enum class Rest {
  frei,      // none of them, or only empty ones a creation cut short left: made again
  belegt,    // a table with records: nothing is deleted, the period is not made
  gesperrt,  // a table that someone holds or that cannot be read as a table
};

// Tables are made whole or not at all and the register record comes last,
// so the empty tables of a folder without its record are what a creation
// stopped on the way left behind; the creation makes them again.  A table
// holding any record was not made by a creation (nobody books into an
// unregistered period): it is kept and named in `grund`.
Rest restDerPeriode(const std::string& dir, std::string& grund) {
  for (const char* t : kPeriodenTabellen) {
    const std::string datei = dir + t;
    if (!vorhanden(datei)) continue;
    table::WorkArea* a = alleinOeffnen(datei, "QXNEUPRUEF");
    if (!a) {
      grund = datei + " ist belegt oder keine Tabelle";
      return Rest::gesperrt;
    }
    const std::uint32_t n = a->lastRec();
    closedbf("QXNEUPRUEF");
    if (n > 0) {
      grund = datei + " enth\x84lt " + std::to_string(n) +
              (std::string(t) == "QXBUCH.DBF" ? " Buchungszeilen" : " S\x84tze") +
              ", die Periode fehlt im Register";
      return Rest::belegt;
    }
  }
  return Rest::frei;
}

std::string& abgelehntWeil() {
  static std::string grund;
  return grund;
}

// Why a silent creation made no period.  The closing run's own creation
// (nArt 1) keeps it for the run, which looks the period up in the register
// after the call and names what it finds missing; a thirteenth period made
// inside the run is one of the run's findings here (its log and status
// line), so the night run does not end "ok" without it.
void silentFehler(int nArt, const std::string& periode, const std::string& grund) {
  if (nArt == 0) return;
  abgelehntWeil() = grund;
  if (nArt == 2 && lang::variableExists("cNachtlaufText"))
    VerwPer_Fehler("Periode " + periode + " nicht angelegt: " + grund + " ");
}

bool alleKennTabellen(const std::string& dir) {
  for (const char* t : kKennTabellen)
    if (!vorhanden(dir + t)) return false;
  return true;
}

}  // namespace

bool periodeRegistriert(table::WorkArea& a, const std::string& periode) {
  a.setOrder(1);
  return a.seek(Value("P0" + periode)) && !a.eof() && feld(a, "ART") == "P0" &&
         textutil::trim(feld(a, "KEY1")).substr(0, 6) == periode;
}

std::string periodeNach(std::string periode) {
  periode.resize(std::max<std::size_t>(periode.size(), 6), ' ');
  int jahr = std::atoi(periode.substr(0, 4).c_str());
  int monat = std::atoi(periode.substr(4, 2).c_str()) + 1;
  if (monat > 12) {
    monat = 1;
    ++jahr;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d", jahr, monat);
  return buf;
}

const std::string& neuAbgelehntWeil() { return abgelehntWeil(); }

Value strukturArray(const table::Structure& s) {
  Value a = Value::newArray();
  for (const auto& f : s) {
    Value z = Value::newArray();
    z.arr().items = {Value(f.name), Value(std::string(1, f.type)), Value(f.len), Value(f.dec)};
    a.arr().items.push_back(z);
  }
  return a;
}

Value katalogStruktur(const std::string& katalog) {
  Value dateien;
  if (lang::tryGetVariable("aINIQxDateien", dateien) && dateien.isArray()) {
    const Value f = INIFind(dateien, Value(katalog), "FELD-CHECK");
    if (f.isArray() && !f.arr().items.empty()) return f;
  }
  const TabellenDef* d = tabelle(katalog);
  return d ? strukturArray(d->felder) : Value();
}

// Old registers named the folder without the company path: every such
// TEXT1 gets "\QXFIBU\" in front, once.  Folders with a drive or share of
// their own and empty ones stay as they are.
void pfadeNachziehen(table::WorkArea& a) {
  if (a.eof() || feld(a, "ART") != "P0") return;
  const std::string t1 = textutil::trim(feld(a, "TEXT1"));
  if (t1.empty() || t1[0] == '\\' || (t1.size() > 1 && t1[1] == ':')) return;
  const std::uint32_t vorher = a.recno();
  for (a.goTop(); !a.eof(); a.skip(1)) {
    if (feld(a, "ART") != "P0") continue;
    const std::string t = textutil::trim(feld(a, "TEXT1"));
    if (t.empty() || t[0] == '\\' || (t.size() > 1 && t[1] == ':')) continue;
    SatzSperre sperre(a);
    if (!sperre.ok()) continue;
    a.put("TEXT1", Value("\\QXFIBU\\" + t));
    a.commit();
  }
  a.goTo(vorher);
}

// Creates one period table under its exact name in the folder, from the
// structure (an array or the alias of an open table), closes it and builds
// its catalogue indexes.  False when the name is held or another was used.
bool periodenTabelle(const std::string& dir, const std::string& katalog, const std::string& alias,
                     const Value& struktur) {
  const std::string soll = dir + katalog + ".DBF";
  if (amServer()) {
    // On the database server the table is made there, replacing one of the
    // name that nobody else uses; its orders come from the index run.
    if (vorhanden(soll) && !frei(soll)) return false;
    closedbf(alias);
    try {
      if (!CreateDbf(soll, struktur, Value())) return false;
    } catch (const lang::RuntimeError&) {
      return false;
    }
  } else {
    if (Qxfile(soll) && !QxIfOpenExclusive(soll)) return false;
    std::string datei = soll;
    if (CreateDBFTemp(datei, alias, struktur) != 0) return false;
    closedbf(alias);
    if (satz::upper(datei) != satz::upper(soll)) {
      const std::string stamm = datei.substr(0, datei.size() - 4);
      QxFErase(stamm + ".DBF");
      QxFErase(stamm + ".NTX");
      return false;
    }
  }
  // the catalogue finds the table through cDirPeriode: this folder's
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(dir));
  if (lang::isFunction("QxIndex")) lang::callFunction("QxIndex", {Value(katalog), Value(false)});
  return true;
}

namespace {

// The structure of the company's template of the table (QXBUCH, QXKASBU)
// as the alias of the opened template, or the table's definition when the
// company has no template.
bool vorlageAnlegen(const std::string& dir, const std::string& katalog, const std::string& zwiAlias,
                    const std::string& alias) {
  const std::string vorlage =
      satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + katalog + ".DBF";
  table::KeepArea keep;
  table::WorkArea* zwi =
      vorhanden(vorlage) ? table::useArea(true, periodenEngine(), vorlage, zwiAlias, true, true) : nullptr;
  if (zwi) {
    const Value struktur = strukturArray(zwi->structure());
    closedbf(zwiAlias);
    return periodenTabelle(dir, katalog, alias, struktur);
  }
  const TabellenDef* d = tabelle(katalog);
  return d && periodenTabelle(dir, katalog, alias, strukturArray(d->felder));
}

bool definitionAnlegen(const std::string& dir, const std::string& katalog, const std::string& alias) {
  const Value struktur = katalogStruktur(katalog);
  return struktur.isArray() && periodenTabelle(dir, katalog, alias, struktur);
}

// Year and month of the new period; false when there is none to make.
bool periodeErmitteln(int nArt, table::WorkArea& a, int& jahr, int& monat) {
  if (nArt == 2) {
    // Only a registered period names the year (any other record would
    // make a period of year 0).
    if (a.eof() || feld(a, "ART") != "P0") return false;
    const std::string k = feld(a, "KEY1");
    jahr = std::atoi(k.substr(0, 4).c_str());
    monat = 13;
    return true;
  }
  a.setOrder(1);
  if (a.seek(Value("P0")) && !a.eof() && feld(a, "ART") == "P0") {
    QXSEEKB("INFO", 1, "P0");
    const std::string naechste = periodeNach(feld(a, "KEY1"));
    jahr = std::atoi(naechste.substr(0, 4).c_str());
    monat = std::atoi(naechste.substr(4, 2).c_str());
    return true;
  }
  if (nArt != 0) return false;
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI VERW PER NEU")});
  monat = privatZahl("nMonat");
  jahr = privatZahl("nJahr");
  if (!lang::isFunction("QXEMASK") || lkey() == 27 || monat < 1 || monat > 12 || jahr < 1994 || jahr > 9999) {
    frage("FALSCHE EINGABE");
    return false;
  }
  return true;
}

}  // namespace

int VerwPER_NEU(int nArt) {
  lang::PrivateScope scope;
  lang::declarePrivate("nMonat", Value(0));
  lang::declarePrivate("nJahr", Value(0));
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  abgelehntWeil().clear();
  table::WorkArea& a = info("VERWPER_NEU");
  pfadeNachziehen(a);

  int jahr = 0, monat = 0;
  if (!periodeErmitteln(nArt, a, jahr, monat)) return 0;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d%02d", jahr, monat);
  const std::string periode = buf;
  lang::setVariable("cPeriode", Value(periode));
  if (nArt == 0 && frage("FI VERW PER NEU") != "JA") return 0;

  // From here to the register record under the system record's lock.
  table::WorkArea& sysdat = satz::areaOf("SYSDAT", "VERWPER_NEU");
  if (sysdat.eof()) sysdat.goTop();
  SatzSperre sperre(sysdat);
  if (!sperre.ok()) {
    silentFehler(nArt, periode, "Systemsatz gesperrt");
    return 0;
  }
  table::selectArea(a.number());
  // (another instance may have registered the period while this one waited
  // for the lock: the register and its index are read again)
  a.skip(0);
  if (periodeRegistriert(a, periode)) {
    zeige(nArt, "FI VERW PER FEH");
    return 0;
  }
  if (textutil::trim(feld(sysdat, "LW_QX")).empty()) {
    sysdat.put("LW_QX", Value(satz::publicText("cQXVerzeichniss")));
    sysdat.commit();
  }
  const std::string lw = textutil::trim(feld(sysdat, "LW_QX"));
  const std::string dir = satz::publicText("cQXLaufwerk") + lw + periode + "\\";
  lang::setVariable("cDirPeriode", Value(dir));
  std::string grund;
  switch (restDerPeriode(dir, grund)) {
    case Rest::frei:
      break;
    case Rest::belegt:
      if (nArt == 0 && lang::isFunction("QxMsgBox"))
        lang::callFunction("QxMsgBox", {Value("Periode " + periode + " nicht angelegt: " + grund)});
      silentFehler(nArt, periode, grund);
      return 0;
    case Rest::gesperrt:
      zeige(nArt, "FI VERW PER FEH");
      silentFehler(nArt, periode, grund);
      return 0;
  }
  QxDirMake(dir);
  strfile("ok", dir + "TEST.OK", false);
  if (!Qxfile(dir + "TEST.OK")) {
    zeige(nArt, "FI VERW PER FEH");
    silentFehler(nArt, periode, dir + " nicht beschreibbar");
    return 0;
  }
  QxFileDelete(dir + "TEST.OK");

  const bool angelegt = definitionAnlegen(dir, "QXKTOSUM", "KTOSUM") && definitionAnlegen(dir, "QXKTO_X", "KTO_X") &&
                        definitionAnlegen(dir, "QXBVK", "BVK") && vorlageAnlegen(dir, "QXKASBU", "ZWIKAS", "KASBU") &&
                        vorlageAnlegen(dir, "QXBUCH", "ZWIBUCH", "BUCH");
  if (!angelegt || !alleKennTabellen(dir)) {
    zeige(nArt, "FI VERW PER FE2");
    silentFehler(nArt, periode, "Tabellen in " + os::shownPath(dir) + " nicht erstellt");
    return 0;
  }

  table::selectArea(a.number());
  satzadd();
  a.put("ART", Value("P0"));
  a.put("KEY1", Value(periode));
  a.put("TEXT1", Value(lw + periode + "\\"));
  a.runlock(a.recno());
  if (lang::isFunction("DBCOMMITALL")) lang::callFunction("DBCOMMITALL");
  else a.commit();
  return 1;
}

int VerwPER_13() {
  table::WorkArea& a = info("VERWPER_13");
  if (a.eof()) {
    frage("FI VERW PER FE3");
    return 0;
  }
  const std::string key1 = feld(a, "KEY1");
  const std::string t4 = feld(a, "TEXT4");
  const std::uint32_t satz = a.recno();
  if (t4.size() < 11 || t4.substr(8, 3) != "<J>" || key1.size() < 6 || key1.substr(4, 2) != "12") {
    frage("FI VERW PER FE3");
    return 0;
  }
  const std::string jahr = key1.substr(0, 4);
  if (periodeRegistriert(a, jahr + "13")) {
    QXGOTO("INFO", satz);
    frage("FI VERW PER FE4");
    return 0;
  }
  QXGOTO("INFO", satz);
  if (frage("FI VERW PER 13") != "JA") return 0;
  VerwPER_NEU(2);
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(jahr + "13"));
  table::WorkArea& b = info("VERWPER_13");
  const std::uint32_t jetzt = b.eof() ? 0 : b.recno();
  const bool da = periodeRegistriert(b, jahr + "13");
  QXGOTO("INFO", jetzt);
  frage(da ? "FI VERW PER OK" : "FI VERW PER NO");
  return 6;
}

}  // namespace qx::fibu::perioden
