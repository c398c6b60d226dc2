// The re-setup of a counterpart.  QXFILNEU.INI ([PARAMETER], every value an
// expression) names the copy's drive NEU-KOPIE-LW and its folders, which
// tables go whole or in part (NEU-DBF-GESAMT), which files (NEU-COPY-DIR),
// which records are appended or corrected on the copy (NEU-APPEND,
// NEU-REPLACE) and whether the comparison data are renewed (NEU-DKOMP).
//
// The run, in this order: guards (another instance of the program on this
// machine, terminal-client operation, the entry mask), the counterpart's
// transfer folders, the copy's folders, the catalogue pass (every table of
// the catalogue gets the current structure on the copy; listed ones their
// records, year-archive tables for four years), the file copies and the
// copy's company INI, the appends and corrections, the comparison step
// with the customer renumbering of the copy, the index run of the copy's
// program, the counterpart's record and the problem lines in QXFILNEU.END.
// Nothing is rolled back: a repeated re-setup rebuilds what a stopped one
// left.
#include "basics/filial/filneu.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "basics/filial/fildkomp.h"
#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/fillauf.h"
#include "basics/filial/filprozess.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

namespace {

const char* const kCrLf = "\r\n";

Value neuWert(std::string_view key) { return INIFind(varValue("aFilNeu"), Value("PARAMETER"), key); }
std::string neuText(std::string_view key) { return satz::valueText(neuWert(key)); }
std::string neuUpper(std::string_view key) { return lang::upperText(neuText(key)); }
// The system's non-exact equality: a value equals a literal it begins with.
bool gleich(const std::string& wert, std::string_view literal) { return wert.rfind(literal, 0) == 0; }
// Containment: an empty value is contained in no text.
bool enthalten(const std::string& wert, std::string_view text) {
  return !wert.empty() && text.find(wert) != std::string_view::npos;
}

std::vector<Value> elemente(const Value& v) { return v.isArray() ? v.arr().items : std::vector<Value>{}; }
std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }

void meldung(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

// The file name of the running program, without its folder.
std::string programmName() {
  const std::string p = os::programNativePath();
  return p.substr(p.find_last_of("/\\") + 1);
}

// A condition text as a block evaluated per record.
Value bedingung(const std::string& text) {
  if (trim(text).empty()) return Value();
  return lang::eval("{|| " + text + "}");
}

// ---- the catalogue pass ----------------------------------------------------

struct Katalog {
  Value ini;
  std::string abschnitt;
  std::string text(std::string_view key) const { return satz::valueText(INIFind(ini, Value(abschnitt), key)); }
  std::string roh(std::string_view key) const { return INIFindOhne(ini, Value(abschnitt), key); }
};

// Copies the records of the local table to the target: the next 1000 in
// test mode (for a table of more than 10000 records, or always), else those
// the condition takes (all without one).
void kopieren(table::WorkArea& a, const std::string& ziel, const Value& cond, bool test, bool immerTest) {
  table::Scope s;
  if (test && (immerTest || a.lastRec() > 10000)) s.next = 1000;
  else s.forCond = cond;
  table::copyTo(a, ziel, {}, s);
}

void katalogPass(int nArt) {
  const std::string dbfDir = PruefBackSlash(varText("cKopieLW") + neuText("NEU-DBF-DIR"));
  const Value gesamt = neuWert("NEU-DBF-GESAMT");
  const std::vector<Value> liste = elemente(gesamt);
  const Value katalog = publicValue("aINIQxDateien");
  lang::Array* secs = ini::sections(katalog);
  if (!secs) return;
  const bool test = nArt == 2;
  FIL_ProgressSet(static_cast<double>(secs->items.size()), "Tabellen kopieren");
  for (std::size_t i = 1; i < secs->items.size(); ++i) {
    const std::string* name = ini::sectionName(secs->items[i]);
    if (!name) continue;
    FIL_ProgressLauf();
    const Katalog k{katalog, *name};
    setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(*name));
    const std::string laptop = lang::upperText(k.text("LAPTOP-COPY"));
    if (gleich(laptop, "OFF")) continue;
    std::string datei = lang::upperText(k.text("DATEI"));
    const std::string alias = lang::upperText(k.text("ALIAS"));
    // A table the caller has open stays open as it is (its record locks,
    // the counterpart's among them, stay with it); the others are opened
    // through the catalogue for the copy and closed again.
    table::WorkArea* offen = table::areaByAlias(alias);
    const bool warOffen = offen != nullptr;
    const int ordnung = offen ? offen->order() : 0;
    const std::uint32_t satz = offen ? offen->recno() : 0;
    std::string dir;
    if (offen) {
      dir = offen->path().substr(0, offen->path().rfind('\\') + 1);
    } else {
      dir = opendbfCheck(*name);
      if (dir.empty()) continue;
    }
    FIL_ProgressSet(1, "Kopiere " + *name + "  " + alias + " " + dir);
    // the first entry naming the table
    const Value* eintrag = nullptr;
    for (const Value& e : liste) {
      if ((e.isText() && e.text() == *name) ||
          (e.isArray() && !e.arr().items.empty() && textVon(e.arr().items[0]) == *name)) {
        eintrag = &e;
        break;
      }
    }
    bool schliessen = false;
    table::WorkArea* lokal = table::areaByAlias(alias);
    if (!eintrag) {
      if (gleich(laptop, "DATEN") && Qxfile(dbfDir + datei)) {
        // the copy's own records into the current structure
        const std::string zwischen = varText("cQXTemp") + "FILZWNEU";
        if (table::WorkArea* z = openSetTable(dbfDir + datei, "ZWIAPP", true)) {
          table::copyTo(*z, zwischen, {}, {});
          closeAlias("ZWIAPP");
        }
        if (lokal) {
          table::copyStructure(*lokal, dbfDir + datei);
          if (table::WorkArea* z = openSetTable(dbfDir + datei, "ZWIAPP", true)) {
            table::appendFrom(*z, zwischen, {}, {});
            z->unlock();
            closeAlias("ZWIAPP");
          }
        }
      } else if (lokal) {
        table::copyStructure(*lokal, dbfDir + datei);
      }
    } else if (lokal && eintrag->isText()) {
      lokal->setOrder(0);
      setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(dbfDir + datei));
      kopieren(*lokal, dbfDir + datei, Value(), test, false);
    } else if (lokal && eintrag->isArray() && eintrag->arr().items.size() == 2) {
      lokal->setOrder(0);
      const Value cond = bedingung(textVon(eintrag->arr().items[1]));
      if (k.roh("DIR").find("\"ALT\"+CP_ALTJJ") != std::string::npos) {
        // a year-archive table: the working year + 1 down to the working year - 2
        schliessen = true;
        const std::string datum = publicText("cp_datum");
        const int jahr = std::atoi(datum.size() >= 4 ? datum.substr(datum.size() - 4).c_str() : "0");
        // The year the folder expression reads, private to this pass: what
        // the caller had under the name is its own again afterwards, and
        // no public of the name is left behind.
        lang::PrivateScope jahrScope;
        lang::declarePrivate("CP_ALTJJ", Value());
        for (int j = 1; j <= 4; ++j) {
          char jj[16];
          std::snprintf(jj, sizeof jj, "%04d", jahr - j + 2);
          lang::setVariable("CP_ALTJJ", Value(std::string(jj)));
          datei = lang::upperText(k.text("DATEI"));
          dir = k.text("DIR");
          FIL_ProgressSet(1, "Kopiere " + std::string(jj) + "  " + *name + " " + dir);
          if (!usedbf(dir + datei, "ALTCOPY").empty()) {
            const std::string ziel = dbfDir + "ALT" + jj + "\\";
            FilDirMake(ziel, false);
            if (table::WorkArea* alt = table::areaByAlias("ALTCOPY")) kopieren(*alt, ziel + datei, cond, test, true);
            closedbf("ALTCOPY");
          }
        }
      } else {
        kopieren(*lokal, dbfDir + datei, cond, test, false);
      }
    } else if (lokal && eintrag->isArray() && eintrag->arr().items.size() == 3) {
      lokal->setOrder(0);
      const std::string unter = dbfDir + textVon(eintrag->arr().items[2]);
      FilDirMake(unter, false);
      kopieren(*lokal, unter + datei, bedingung(textVon(eintrag->arr().items[1])), test, false);
    }
    // the local table as it was
    if (!warOffen || schliessen) {
      closedbf(alias);
    } else if (table::WorkArea* a = table::areaByAlias(alias)) {
      a->setOrder(ordnung);
      QXGOTO(alias, satz);
    }
  }
}

// ---- appends and corrections -------------------------------------------------

void anhaengen() {
  const std::string dbfDir = PruefBackSlash(varText("cKopieLW") + neuText("NEU-DBF-DIR"));
  const Value liste = neuWert("NEU-APPEND");
  setVar("aTabINI", liste.isArray() ? liste : Value::newArray());
  const std::vector<Value> eintraege = elemente(liste);
  FIL_ProgressSet(static_cast<double>(eintraege.size()), "Datens\x84tze anh\x84ngen");
  std::string fehler = varText("cFehler");
  for (const Value& e : eintraege) {
    FIL_ProgressLauf();
    const std::vector<Value> t = elemente(e);
    if (t.size() < 4) continue;
    const std::string ordner = textVon(t[1]), name = textVon(t[2]);
    opendbf(name, "NEUAPPEND");
    table::WorkArea* lokal = table::areaByAlias("NEUAPPEND");
    // A local table that cannot be opened (opendbf told why) gives nothing
    // to append: the work file still holds the previous entry's records.
    if (!lokal) continue;
    {
      table::Scope s;
      s.forCond = bedingung(textVon(t[3]));
      table::copyTo(*lokal, dbfDir + "ZWIFIL", {}, s);
    }
    closedbf("NEUAPPEND");
    table::WorkArea* ziel = openSetTable(varText("cKopieLW") + ordner + name, "NEUAPPEND", true);
    if (!ziel) lang::raiseError(lang::kGenOpen, "Table of the copy cannot be opened", ordner + name);
    if (t.size() == 4 || t[4].isNil() || (t[4].isLogical() && t[4].logical())) ziel->zap();
    table::appendFrom(*ziel, dbfDir + "ZWIFIL", {}, {});
    ziel->unlock();
    if (ziel->lastRec() == 0) fehler += ordner + name + " Kein Append-Datens\x84tze vorhanden" + kCrLf;
    closedbf("NEUAPPEND");
  }
  setVar("cFehler", Value(fehler));
}

void korrigieren() {
  const Value liste = neuWert("NEU-REPLACE");
  setVar("aTabINI", liste.isArray() ? liste : Value::newArray());
  const std::vector<Value> eintraege = elemente(liste);
  FIL_ProgressSet(static_cast<double>(eintraege.size()), "Replace durchf\x81hren");
  std::string fehler = varText("cFehler");
  for (const Value& e : eintraege) {
    FIL_ProgressLauf();
    const std::vector<Value> t = elemente(e);
    if (t.size() < 3) continue;
    table::WorkArea* a = openSetTable(varText("cKopieLW") + textVon(t[0]), "NEUREPLACE", true);
    if (!a) lang::raiseError(lang::kGenOpen, "Table of the copy cannot be opened", textVon(t[0]));
    const Value cond = bedingung(textVon(t[1]));
    const std::vector<Value> zuweisungen = elemente(t[2]);
    {
      table::AreaScope in(a->number());
      a->setOrder(0);
      for (a->goTop(); !a->eof(); a->skip(1)) {
        if (!cond.isNil()) {
          lang::ArgList keine{};
          if (!lang::evalBlock(cond, keine.args()).isTrue()) continue;
        }
        for (const Value& z : zuweisungen) {
          const std::vector<Value> paar = elemente(z);
          if (paar.size() < 2) continue;
          const std::string feld = lang::upperText(textVon(paar[0]));
          if (const int pos = a->fieldPos(feld); pos > 0) {
            a->rlock();
            a->put(pos, paar[1]);
          } else {
            fehler += "Feld " + feld + " nicht vorhanden" + kCrLf;
          }
        }
      }
      a->unlock();
    }
    closedbf("NEUREPLACE");
  }
  setVar("cFehler", Value(fehler));
}

// ---- the comparison step --------------------------------------------------------

// The customer numbers of the copy's tables follow the copy's customer
// table, numbered by record.
void umnummerieren(const std::string& datei, const std::string& kopieDir, const std::string& vergl) {
  const std::string gross = lang::upperText(datei);
  if (gross == "QXKUNDE.DBF") {
    if (table::areaByAlias("NEUKUNDE")) return;
    table::WorkArea* k = openSetTable(kopieDir + datei, "NEUKUNDE", true);
    if (!k) return;
    {
      table::AreaScope in(k->number());
      k->setOrder(0);
      for (std::uint32_t r = 1; r <= k->lastRec(); ++r) {
        k->goTo(r);
        char nr[16];
        std::snprintf(nr, sizeof nr, "%05u", r);
        k->rlock();
        k->put("KNR", Value(std::string(nr)));
      }
      k->unlock();
    }
    if (!vergl.empty()) {
      closeAlias("NEUKUNDE");
      QXFILECOPY(kopieDir + datei, vergl + datei);
      k = openSetTable(kopieDir + datei, "NEUKUNDE", true);
      if (!k) return;
    }
    table::AreaScope in(k->number());
    k->orderCreate(varText("cQXTemp") + "ZWIKUNDE", "KENNUNG", {}, false);
    k->setOrder(1);
    return;
  }
  table::WorkArea* neu = table::areaByAlias("NEUKUNDE");
  table::WorkArea* lokal = table::areaByAlias("KUNDE");
  if (!neu || !lokal) return;
  table::WorkArea* z = openSetTable(kopieDir + datei, "ZWIDATEI", true);
  if (!z) return;
  // the new number of the local customer of that record number
  auto neueNummer = [&](long alt, std::string& nr) {
    if (alt <= 0 || QXGOTO("KUNDE", alt).text() == kEofMarker) return false;
    if (QXSEEK("NEUKUNDE", 1, lokal->get("KENNUNG")).text() == kEofMarker) return false;
    nr = feldText(*neu, "KNR");
    return true;
  };
  {
    table::AreaScope in(z->number());
    z->setOrder(0);
    const bool statistik = gross == "QXXSTAT.DBF", info = gross == "QXINFO.DBF";
    if (statistik || z->fieldPos("KNR") > 0) {
      for (z->goTop(); !z->eof(); z->skip(1)) {
        std::string nr;
        if (statistik) {
          const std::string art = feldText(*z, "ART"), key = feldText(*z, "KEY");
          if (art != "K" && art != "k") continue;
          if (!neueNummer(std::atol(key.substr(0, 5).c_str()), nr)) continue;
          z->rlock();
          z->put("KEY", Value(nr + (key.size() > 5 ? key.substr(5) : std::string())));
        } else {
          const std::string knr = trim(feldText(*z, "KNR"));
          if (knr.empty()) continue;
          if (info) {
            const std::string art = feldText(*z, "ART");
            if (art != "j" && art != "J") continue;
          }
          if (!neueNummer(std::atol(knr.c_str()), nr)) continue;
          z->rlock();
          z->put("KNR", Value(nr));
        }
      }
      z->unlock();
    }
  }
  closeAlias("ZWIDATEI");
}

void vergleichsSchritt() {
  table::WorkArea& fs = satz::areaOf("FILSYS", "Fil_AufSetz");
  privat("cVNRSelektion", Value(Fil_VNRSelektion()));
  const std::string kopieDir = PruefBackSlash(neuText("NEU-DATEN"));
  privat("cKopieVerzeichnis", Value(kopieDir));
  privat("tfNeuAufSetz", Value(true));
  const std::string iniDatei = trim(feldText(fs, "INI_DATEI"));
  const Value daten = INIRead(iniDatei.empty() ? "QXFIL.INI" : iniDatei);
  privat("aFilDaten", daten);
  const std::string vergleich = Fil_LW(satz::valueText(INIFind(daten, Value("PARAMETER"), "DIR-VERGLEICH")));
  privat("cDirVergleich", Value(vergleich));
  FilDirMake(vergleich, false);
  if (!enthalten(neuUpper("NEU-DKOMP"), "ON,EIN")) return;
  // the markers of this comparison go into a journal of their own
  const std::string tempKenn = varText("cQXTemp") + "QXKENN";
  {
    table::WorkArea& kenn = satz::areaOf("KENN", "Fil_AufSetz");
    table::copyStructure(kenn, tempKenn);
  }
  closedbf("KENN");
  if (!openSetTable(tempKenn, "KENN", true))
    lang::raiseError(lang::kGenOpen, "Temporary change journal cannot be opened", tempKenn);
  {
    table::WorkArea& log = satz::areaOf("FILLOG", "Fil_AufSetz");
    table::KeepArea keep;
    table::selectArea(log.number());
    const std::string datum = publicText("cp_datum");
    satzaddMit({{log.fieldPos("EXP_IMP"), Value("N")},
                {log.fieldPos("GSTELLE"), Value(feldText(fs, "GSTELLE"))},
                {log.fieldPos("SACHBE"), Value(publicText("cp_sbnr"))},
                {log.fieldPos("SB_NAME"), Value(publicText("cp_sbname"))},
                {log.fieldPos("DATUM"), Value(datkurz(datum))},
                {log.fieldPos("UHR"), lang::callFunction("TIME", {})},
                // as the other log lines hold it: the eight places of the
                // field take no DD.MM.YYYY
                {log.fieldPos("BISDATUM"), Value(datkurz(datum))}});
    setVar("nNeuLogSatz", Value(static_cast<double>(log.recno())));
  }
  const std::string ads = lang::upperText(satz::valueText(INIFind(daten, Value("PARAMETER"), "ADS")));
  privat("cFilVia", Value(enthalten(ads, "ON,EIN") ? "ADSDBE" : "DBFNTX"));
  FIL_DEL(vergleich, true);
  const std::string kopieLW = varText("cKopieLW");
  const std::string verglNeu = neuText("NEU-VERGL");
  const std::string zweite = verglNeu.empty() ? std::string() : kopieLW + PruefBackSlash(verglNeu);
  std::vector<std::string> ganz;
  for (const Value& e : elemente(neuWert("NEU-DBF-GESAMT")))
    if (e.isText()) ganz.push_back(e.text());
  const std::vector<std::string> secs = sectionNames();
  for (std::size_t i = 1; i < secs.size(); ++i) {
    const std::string& sec = secs[i];
    setVar("cExpBereich", Value(sec));
    if (trim(satz::valueText(defWert(sec, "ART"))) != "2") continue;
    if (filterGreift(sec, "EXP-DATEI-FILTER")) continue;
    FIL_DKOMP();
    const std::string datei = rtrim(satz::valueText(defWert(sec, "DATEI")));
    std::string ohne = datei;
    if (ohne.size() > 4 && lang::upperText(ohne.substr(ohne.size() - 4)) == ".DBF") ohne.resize(ohne.size() - 4);
    bool gesamt = false;
    for (const std::string& g : ganz) gesamt = gesamt || gleich(g, ohne);
    if (!gesamt) QXFILECOPY(vergleich + datei, kopieLW + kopieDir + datei);
    umnummerieren(datei, kopieLW + kopieDir, zweite);
    if (!zweite.empty() && lang::upperText(datei) != "QXKUNDE.DBF") QXFILECOPY(kopieLW + kopieDir + datei, zweite + datei);
  }
  FIL_DEL(Fil_LW(feldText(fs, "EXP_WRITE")) + trim(feldText(fs, "GSTELLE")) + "\\", true);
  closedbf("NEUKUNDE");
  closedbf("KENN");
  // the change journal under its catalogue settings (its catalogue name is
  // QXKENN or, in some installations, its alias)
  zentralJournalOeffnen();
}

// ---- the company INI of the copy ----------------------------------------------

void firmenIni() {
  const std::string firma = publicText("cQXFirma");
  Value ini = INIRead("QX" + firma + ".INI");
  if (!ini::sections(ini) || ini::sections(ini)->items.empty()) return;
  const Value eigene = publicValue("aINIFirma");
  const std::string setDirLaptop = INIFindUpper(eigene, Value("PARAMETER"), "SET-DIR-LAPTOP");
  const std::string adsLaptop = INIFindUpper(eigene, Value("PARAMETER"), "ADS-LAPTOP");
  const std::string dbfDir = PruefBackSlash(varText("cKopieLW") + neuText("NEU-DBF-DIR"));
  const bool ordnerMakro = gleich(setDirLaptop, "OFF");
  if (!ordnerMakro)
    ini = INISet(ini, Value("PARAMETER"), "SET-DIR",
                 Value::array({Value::array({Value(dbfDir), Value("MSK"), Value(0)})}));
  if (!gleich(adsLaptop, "ON")) ini = INISet(ini, Value("PARAMETER"), "ADS", Value("OFF"));
  ini = INISet(ini, Value("PARAMETER"), "ERRORSYS-DATEI", Value(""));
  ini = INISet(ini, Value("PARAMETER"), "ARCHIV-CREATE", Value("OFF"));
  if (ordnerMakro) {
    const std::string iniDir = QxGetDir("", "INI");
    const std::string ziel = varText("cKopieLW") + (iniDir.size() > 2 ? iniDir.substr(2) : std::string());
    const std::string datei = PruefBackSlash(ziel) + "QX" + firma + ".INI";
    INIWrite(ini, datei);
    std::string text = QxMemoRead(datei);
    for (std::size_t p = 0; (p = text.find("\"\\QX5WIN\\", p)) != std::string::npos; p += 6)
      text.replace(p, 9, "\"%DIR%\\");
    const std::string makro = "#MACRO StrTran(cWinMemo,\"%DIR%\",strtran(upper(cQXVerzeichniss),\"\\" +
                              lang::upperText(firma) + "\\\",\"\"))";
    QxMemoWrite(makro + kCrLf + text, datei);
    QxFErase(PruefBackSlash(ziel) + "QXFIRMA.INI");
  } else {
    INIWrite(ini, dbfDir + "QX" + firma + ".INI");
    QxFErase(dbfDir + "QXFIRMA.INI");
  }
}

// Starts the copy's program and waits for it.
void kopieStarten(const std::string& ordner, const std::string& schalter) {
  const std::string programm = varText("cKopieLW") + PruefBackSlash(ordner) + programmName();
  os::startProgram(programm, {schalter}, true);
}

}  // namespace

int Fil_AufSetzCopy(const Value& entry) {
  const std::vector<Value> e = elemente(entry);
  if (e.size() < 4) return 0;
  std::string quelle = textVon(e[0]);
  if (!(quelle.size() > 1 && quelle[1] == ':') && quelle.rfind("\\\\", 0) != 0)
    quelle = PruefBackSlash(publicText("cQXLaufwerk") + quelle);
  const std::string maske = textVon(e[1]), ziel = PruefBackSlash(textVon(e[2])), aus = textVon(e[3]);
  // the source folder and the mask as one path: its last backslash splits them
  const std::string muster = quelle + maske;
  const std::size_t schnitt = muster.rfind('\\');
  std::vector<std::string> namen;
  if (schnitt != std::string::npos) {
    std::error_code ec;
    for (const os::DirEntry& d : os::listDirectory(muster.substr(0, schnitt + 1), muster.substr(schnitt + 1), false, ec))
      namen.push_back(d.name);
  }
  const std::string ordner = schnitt != std::string::npos ? muster.substr(0, schnitt + 1) : std::string();
  FIL_ProgressSet(static_cast<double>(namen.size()), "Kopiere " + maske + " " + std::to_string(namen.size()) + " Dateien");
  int kopiert = 0;
  for (const std::string& n : namen) {
    FIL_ProgressLauf();
    const std::string endung = n.size() >= 4 ? lang::upperText(n.substr(n.size() - 4)) + "," : std::string(",");
    if (aus.find(endung) != std::string::npos) continue;
    const std::string von = ordner + n, nach = ziel + n;
    const bool anders = !Qxfile(nach) || Qxfiledate(nach) != Qxfiledate(von) || QxfileSize(nach) != QxfileSize(von) ||
                        Qxfiletime(nach) != Qxfiletime(von);
    if (!anders) continue;
    QXFILECOPY(von, nach);
    ++kopiert;
  }
  return kopiert;
}

int Fil_AufSetz(int nArt) {
  lang::PrivateScope scope;
  const std::string datum = publicText("cp_datum");
  if (trim(publicText("cp_altjj")).empty()) setPublic("cp_altjj", Value(datum.size() >= 10 ? datum.substr(6, 4) : ""));
  const std::string lw = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  privat("cQXLw", Value(lw));
  privat("cQXExe", Value(PruefBackSlash(publicText("cQXLaufwerk") + publicText("cQXExeVerzeichniss"))));
  privat("cVonDir", Value(lw));
  privat("aFilNeu", INIRead("QXFILNEU.INI"));
  privat("cKopieLW", Value(neuText("NEU-KOPIE-LW") + std::string(40, ' ')));
  privat("aDBFStruktur", neuWert("NEU-DBF-STRUKTUR"));
  const Value neuDir = neuWert("NEU-DIR");
  privat("aNeuDir", neuDir);
  privat("cFehler", Value(""));
  privat("aTabINI", Value::newArray());
  privat("cFilLogDatei", Value("QXFIL_NEUAUFS.LOG"));
  privat("cFilLogStopUhr", lang::callFunction("TIME", {}));
  privat("cfilPara", Value("/FILEXP/FILNEU"));
  privat("cVNRSelektion", Value(Fil_VNRSelektion()));
  privat("nNeuLogSatz", Value(0));
  // guards
  if (nArt != 2 && publicText("CP_START2").find("/NOCHECK") == std::string::npos &&
      ProcessList(Value(lang::upperText(programmName()))).asInt() > 1) {
    meldung("Bitte vor dem Neuaufsetzen alle QXWIN Instanzen beenden !");
    return 0;
  }
  if (publicText("cp_start").find("/TCLIENT") != std::string::npos) {
    meldung("Neuaufsetzen im Terminalclient-Betrieb nicht m\x94glich !");
    return 0;
  }
  if (nArt == 0 || nArt == 2) {
    lang::callFunction("QXEMASK", {Value(nArt == 0 ? "FIL NEUDEF" : "FIL NEUDEF TEST")});
    Value taste;
    if (lang::tryGetVariable("n_lkey", taste) && taste.isNumber() && taste.asInt() == 27) return 0;
  }
  setVar("cKopieLW", Value(rtrim(varText("cKopieLW"))));
  const std::string kopieLW = varText("cKopieLW");
  table::WorkArea& fs = satz::areaOf("FILSYS", "Fil_AufSetz");
  const std::vector<Value> ordner = elemente(varValue("aNeuDir"));
  FIL_ProgressStart("FIL NEU PROG", "Neuauflegen", feldText(fs, "GSTELLE"), Fil_version());
  FIL_ProgressSet(static_cast<double>(ordner.size()), "Verzeichnisse anlegen");
  // the counterpart's transfer folders, without a set not yet sent
  {
    table::KeepArea keep;
    table::selectArea(fs.number());
    const std::string code = trim(feldText(fs, "GSTELLE")), hier = trim(feldText(fs, "HIER"));
    const std::string expWrite = Fil_LW(feldText(fs, "EXP_WRITE")), expLw = Fil_LW(feldText(fs, "EXP_LW"));
    const std::string impRead = Fil_LW(feldText(fs, "IMP_READ")), impLw = Fil_LW(feldText(fs, "IMP_LW"));
    for (const std::string& d : {expWrite + code, expLw + code + ".SAV", impRead + hier, impLw + code + ".TMP",
                                 impLw + code + ".SAV", expLw + code + ".TMP"})
      FilDirMake(d, false);
    QxFErase(expWrite + code + "\\QXKENN.DBF");
    QxFErase(expWrite + code + "\\QXFILANZ.DBF");
  }
  for (const Value& d : ordner) {
    FIL_ProgressLauf();
    FilDirMake(kopieLW + textVon(d), false);
  }
  if (const std::string weg = neuText("NEU-INDEXEND-LOESCHEN"); !weg.empty()) QxFErase(kopieLW + weg);
  katalogPass(nArt);
  QXGOTO("SYSDAT", 1);
  const Value kopien = neuWert("NEU-COPY-DIR");
  for (const Value& e : elemente(kopien)) Fil_AufSetzCopy(e);
  privat("CRLF", Value(std::string(kCrLf)));
  firmenIni();
  anhaengen();
  korrigieren();
  vergleichsSchritt();
  neuWert("FUNKTION-NACHHER");  // evaluated for its effect
  FIL_ProgressENDE();
  if (!ordner.empty()) {
    const std::string erster = textVon(ordner[0]), firma = publicText("cQXFirma");
    kopieStarten(erster, "/ADM/INDEX/F=" + firma);
    if (gleich(neuUpper("NEU-ANGNR-ERMITTELN"), "ON"))
      kopieStarten(erster, "/ADM/P=001/F=" + firma + "/X=AngebotsNummerErmitteln()");
  }
  {
    // The caller's lock on the record stays: only a lock taken here is
    // released again.
    table::WorkArea& f = satz::areaOf("FILSYS", "Fil_AufSetz");
    const std::uint32_t r = f.recno();
    const bool gehalten = f.isLocked(r);
    if (gehalten || f.rlock(r)) {
      if (f.fieldPos("NICHTABH") > 0) f.put("NICHTABH", Value(0));
      if (f.fieldPos("EXP_DATUM") > 0) f.put("EXP_DATUM", Value(datkurz(datum)));
      if (!gehalten) f.runlock(r);
    }
  }
  // The re-setup's log line is marked finished only now: a run stopped on
  // the way leaves it unfinished in the log list.
  if (const double n = varNumber("nNeuLogSatz"); n > 0) {
    table::WorkArea& log = satz::areaOf("FILLOG", "Fil_AufSetz");
    table::KeepArea keep;
    table::selectArea(log.number());
    if (QXGOTO("FILLOG", static_cast<std::int64_t>(n)).text() != kEofMarker && log.rlock(log.recno())) {
      log.put("OK", Value("J"));
      log.runlock(log.recno());
    }
  }
  QxStrfile(varText("cFehler"), "QXFILNEU.END", true);
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(Fil_AufSetz) {
  return qx::lang::Value(qx::filial::Fil_AufSetz(static_cast<int>(qx::lang::args::intOr(args[0], 0))));
}
QX_FUNCTION(Fil_AufSetzCopy) { return qx::lang::Value(qx::filial::Fil_AufSetzCopy(args[0])); }
