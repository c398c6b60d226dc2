// A new client company made from an existing one (VerwMan_Neu, from the
// companies list): empty tables with the structures of the source, whole
// copies of its settings, texts, report definitions, code tables and rates,
// its general-ledger accounts (and on request debtors and creditors with
// their bank details, and the fixed-asset tables), its first balance-sheet
// layout, and a fresh system record; a log of the tables made; at the end a
// new program instance that builds the new company's indexes.
//
// The source must be a company folder the company table knows and that
// exists.  The new company is registered inactive as soon as its folder is
// made and becomes active only when every step has succeeded; a step that
// failed is named to the clerk and the company stays inactive, so neither
// the switch nor the night run takes a half-made company.
#include <system_error>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/process.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/firma/firma.h"
#include "qxfibu/firma/neu.h"

namespace qx::fibu::firma {
namespace {

using lang::Value;

std::string oben(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
bool datei(const std::string& p) { return os::exists(p) && !os::isDirectory(p); }

// A table file opened on its own in a new work area (no index); closed with
// the object.
class Tabelle {
 public:
  Tabelle(const std::string& pfad, const char* alias, bool exklusiv = false) : alias_(alias) {
    table::KeepArea keep;
    try {
      a_ = table::useArea(true, "DBFNTX", pfad, alias, !exklusiv);
    } catch (...) {
      a_ = nullptr;
    }
  }
  ~Tabelle() {
    if (a_) closedbf(alias_);
  }
  table::WorkArea* operator->() const { return a_; }
  table::WorkArea& operator*() const { return *a_; }
  explicit operator bool() const { return a_ != nullptr; }

 private:
  std::string alias_;
  table::WorkArea* a_ = nullptr;
};

// Appends the records of the source that pass the test to the target table,
// field by field under the same names.  False when either table is missing.
template <class Test>
bool exportieren(const std::string& von, const std::string& nach, Test passt) {
  Tabelle q(von, "NEUQUELLE"), z(nach, "NEUZIEL", true);
  if (!q || !z) return false;
  const table::Structure felder = z->structure();
  for (q->goTop(); !q->eof(); q->skip(1)) {
    if (q->deleted() || !passt(*q)) continue;
    z->append();
    for (const auto& f : felder)
      if (q->fieldPos(f.name)) z->put(f.name, q->get(f.name));
    z->unlock();
  }
  return true;
}

struct Lauf {
  std::string quelle, neu, log;
  std::vector<std::string> fehler;
  void logZeile(const std::string& z) { log += z + "\r\n"; }
};

// The company record whose folder is the source folder, when there is one
// and the folder holds a system record.
bool quelleBekannt(table::WorkArea& firma, const std::string& quelle) {
  const std::uint32_t hier = firma.recno();
  bool gefunden = false;
  for (firma.goTop(); !firma.eof() && !gefunden; firma.skip(1))
    gefunden = oben(firmaOrdner(firma)) == oben(quelle);
  firma.goTo(hier);
  return gefunden && datei(quelle + "QXSYSDAT.DBF");
}

void strukturen(Lauf& l, std::vector<std::string>& dbfTab) {
  const Value kat = katalog::katalogIni();
  const Value sicher = publicValue("IniMacroAufruf");
  setPublic("IniMacroAufruf", Value(false));
  for (const std::string& name : katalog::sektionen(kat)) {
    QxProgressLauf();
    const std::string dbf = oben(katalog::text(name, "DATEI"));
    const std::string alias = katalog::text(name, "ALIAS");
    l.logZeile(dbf + " " + alias);
    if (dbf.empty() || std::string(",QXMENU.DBF,QXEMASK.DBF,QXFARBE.DBF,").find("," + dbf + ",") != std::string::npos)
      continue;
    if (!datei(l.quelle + dbf) || katalog::upperText(name, "INDEX-ERSTELLEN") == "OFF") continue;
    Value liste = Value::newArray();
    ifopendbf(liste, name, alias.empty() ? name : alias);
    table::WorkArea* a = table::areaByAlias(alias.empty() ? name : alias);
    if (a) {
      table::createTable(l.neu + dbf, a->structure());
    } else {
      l.fehler.push_back(dbf);
    }
    ifclosedbfAll(liste);
    std::erase_if(dbfTab, [&](const std::string& d) { return oben(d) == dbf; });
  }
  setPublic("IniMacroAufruf", sicher);
  for (const std::string& dbf : dbfTab) {
    if (!datei(l.quelle + dbf)) continue;
    QxProgressLauf();
    l.logZeile(dbf);
    Tabelle per(l.quelle + dbf, "PerNeu");
    if (per) table::createTable(l.neu + dbf, per->structure());
    else l.fehler.push_back(dbf);
  }
}

void kopien(Lauf& l, bool debKre, bool afa) {
  int fehler = 0;
  VerwCopy(l.quelle, l.neu, "QX*.TXT", "TXT-Dateien werden kopiert", &fehler);
  VerwCopy(l.quelle, l.neu, "QX*.INI", "INI-Dateien werden kopiert", &fehler);
  VerwCopy(l.quelle, l.neu, "QX*.LST", "List&Label -Dateien werden kopiert", &fehler);
  for (const char* d : {"QXSYSDAT.DBI", "QXDLISTE.DBF", "QXZWIPOS.DBF", "QXPW.DBF", "QXSPZWI.DBF", "QXSYSDAT.DBF",
                        "QXUSTZWI.DBF", "QXPVGLZW.DBF", "QXDRUCK.DBF", "QXKASSYS.DBF", "QXSPERR.DBF", "QXFILSYS.DBF",
                        "QXFVORL.DBF", "QXFUMDEF.DBF", "QXKURS.DBF", "QXINFO.DBF"})
    VerwCopy(l.quelle, l.neu, d, {}, &fehler);
  if (debKre) {
    VerwCopy(l.quelle, l.neu, "QXBANK.DBF", {}, &fehler);
    VerwCopy(l.quelle, l.neu, "QXZ28*.*", {}, &fehler);
  }
  if (afa)
    for (const char* d : {"QXZ2AFA.DBF", "QXZ2AJJ.DBF", "QXZ2AT.DBF", "QXZ2ATJJ.DBF"}) VerwCopy(l.quelle, l.neu, d, {}, &fehler);
  if (fehler) l.fehler.push_back(std::to_string(fehler) + " kopierte Dateien");
}

}  // namespace

int VerwMan_Neu() {
  table::WorkArea* firma = table::areaByAlias("FIRMA");
  if (!firma) {
    tabelleFehlt("QXFIRMA");
    return 0;
  }
  table::KeepArea keep;
  table::selectArea(firma->number());
  lang::PrivateScope scope;
  lang::declarePrivate("cFName", Value(std::string(30, ' ')));
  lang::declarePrivate("cKurzBez", Value(std::string(9, ' ')));
  lang::declarePrivate("cSK04", Value("FIRMA" + firmaNummer(*firma) + std::string(5, ' ')));
  lang::declarePrivate("cDeb", Value("N"));
  lang::declarePrivate("cKre", Value("N"));
  lang::declarePrivate("cAfa", Value(" "));
  for (const char* v : {"cDebKTO", "cKreKTO", "cSachKto"}) lang::declarePrivate(v, Value(std::string(7, ' ')));
  lang::declarePrivate("cWr", Value(std::string(3, ' ')));
  lang::declarePrivate("cGetPer", Value("200112"));
  classic::QXEMASK("FI VERW MAN NEU", "/Q=-5 /Q=-9 /Q=27 /T<Mandant Nauanlage/T>");
  const std::string name = textutil::trim(textVar("cFName"));
  const std::string kurz = textutil::trim(textVar("cKurzBez"));
  const std::string sk04 = textutil::trim(textVar("cSK04"));
  if (variablenZahl("n_lkey") == 27 || name.empty() || kurz.empty() || sk04.empty()) return 0;

  const std::string verzeich = textutil::trim(feldText(*firma, "VERZEICH"));
  const std::size_t fp = oben(verzeich).find("FIRMA");
  const std::string haupt = PruefBackSlash(publicText("cQXLaufwerk") + verzeich.substr(0, fp));
  Lauf l;
  l.quelle = PruefBackSlash(haupt + sk04);
  const std::string nummer = std::to_string(firma->lastRec() + 1);
  const std::string ordnerName = "FIRMA" + nummer;
  l.neu = haupt + ordnerName + "\\";
  if (sk04.find_first_of("\\/:") != std::string::npos || sk04.find("..") != std::string::npos ||
      !quelleBekannt(*firma, l.quelle)) {
    QxMsgBox("Der Quellmandant " + sk04 + " ist kein vorhandener Mandant. Es wurde nichts angelegt.");
    return 0;
  }
  std::error_code ec;
  if (os::exists(l.neu) || !os::makeDirectories(l.neu, ec)) {
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
    return 0;
  }
  // Registered at once (the number is taken), active only when complete.
  table::selectArea(firma->number());
  satzadd();
  firma->put("VERZEICH", Value(l.neu.substr(2)));
  firma->put("NAME", Value(name));
  firma->put("ABSCHLUSS", Value("J"));
  firma->put("AKTIV", Value("N"));
  firma->unlock();
  const std::uint32_t neuSatz = firma->recno();

  std::vector<std::string> dbfTab;
  for (const auto& e : os::listDirectory(l.quelle, "QX*.DBF", false, ec)) dbfTab.push_back(oben(e.name));
  // The period tables lying in the source folder, for this run only.
  lang::declarePrivate("cDirPeriode", Value(l.quelle));
  lang::declarePrivate("cKLRDirPeriode", Value(l.quelle));
  if (lang::isFunction("QxIndex"))
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXSALDO", "QXBWASUM", "QXBVK", "QXKASBU"})
      if (!katalog::text(t, "DATEI").empty() && datei(l.quelle + katalog::text(t, "DATEI")))
        lang::callFunction("QxIndex", {Value(t), Value(false)});
  l.logZeile(publicText("cp_datum"));
  // The steps advance the running progress display; this run opens none
  // of its own (the installation has no progress mask for it).
  QxProgressSet(static_cast<double>(katalog::sektionen(katalog::katalogIni()).size() + dbfTab.size()),
                "DBF: Datenbank generieren ");
  strukturen(l, dbfTab);
  const bool debKre = textVar("cDeb") == "J" || textVar("cKre") == "J";
  kopien(l, debKre, textVar("cAfa") == "J");

  {  // the new company's period register starts empty
    Tabelle info(l.neu + "QXINFO.DBF", "NEUINFO", true);
    if (info) {
      for (info->goTop(); !info->eof(); info->skip(1))
        if (feldText(*info, "ART") == "P0") info->put("ART", Value("PD"));
      info->unlock();
    } else {
      l.fehler.push_back("QXINFO.DBF");
    }
  }
  auto ersteGliederung = [](table::WorkArea& a) { return feldText(a, "NR") == "1"; };
  for (const char* t : {"QXBZPOS.DBF", "QXBZKTO.DBF"})
    if (!exportieren(l.quelle + t, l.neu + t, ersteGliederung)) l.fehler.push_back(t);
  const std::string arten = std::string("S") + (textVar("cDeb") == "J" ? "D" : "") +
                            (textVar("cKre") == "J" ? "K" : "");
  auto konto = [&arten](table::WorkArea& a) {
    const std::string art = feldText(a, "ART");
    return art.size() == 1 && arten.find(art) != std::string::npos;
  };
  for (const char* t : {"QXKTO.DBF", "QXADR.DBF"})
    if (!exportieren(l.quelle + t, l.neu + t, konto)) l.fehler.push_back(t);
  {
    Tabelle sys(l.neu + "QXSYSDAT.DBF", "NEUSYSDAT", true);
    if (sys && (sys->goTop(), !sys->eof())) {
      sys->put("FIRMA_DISP", Value(kurz));
      sys->put("FIRMA_NAME", Value(name));
      sys->put("LW_QX", Value(l.neu.substr(2)));
      sys->put("FIL_NR", Value(""));
      sys->unlock();
    } else {
      l.fehler.push_back("QXSYSDAT.DBF");
    }
  }
  {  // copied directives that run expressions are switched off
    const std::string ini = l.neu + "QXFIRMA.INI";
    if (datei(ini)) {
      std::string t = QxMemoRead(ini);
      std::string aus;
      for (std::size_t p = 0;;) {
        const std::size_t q = t.find("#MACRO", p);
        aus += t.substr(p, q == std::string::npos ? std::string::npos : q - p);
        if (q == std::string::npos) break;
        aus += "REM #MACRO";
        p = q + 6;
      }
      if (QxStrfile(aus, ini, false) != 0) l.fehler.push_back("QXFIRMA.INI");
    }
  }
  QxStrfile(l.log, l.quelle + "QXMANDANTNEU.LOG", false);

  if (!l.fehler.empty()) {
    std::string liste;
    for (const auto& f : l.fehler) liste += (liste.empty() ? "" : ", ") + f;
    QxMsgBox("Der Mandant " + ordnerName + " ist nicht vollst\x84ndig angelegt (" + liste +
             ") und bleibt inaktiv.");
    return 0;
  }
  table::selectArea(firma->number());
  firma->goTo(neuSatz);
  if (satzlock()) {
    firma->put("AKTIV", Value("J"));
    firma->unlock();
  }
  const os::ProcessResult r =
      os::startProgram(ProgramFile(), {"/D=" + publicText("cQXLaufwerk") + "INDEX/F=" + ordnerName}, false);
  if (!r.started) QxMsgBox("Der Indexlauf des Mandanten " + ordnerName + " konnte nicht gestartet werden: " + r.error);
  return 1;
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
}  // namespace

// VerwMan_Neu(): a new company from an existing one; 1 when created.
QX_FUNCTION(VerwMan_Neu) { return Value(qx::fibu::firma::VerwMan_Neu()); }
