// The payment list of a payment run (QxListeKZ): the clerk's sort order,
// selection text and currency from the mask "FI LISTE KZ", stored in
// QXLISTEKZDRUCK.INI, then every line with a payment and an item printed
// through QXLISTEKZ.INI or written to the spreadsheet data table and
// script of QXEXCEL_KZ.INI (ListeKZ_excel).  ListeKZ_NPos steps to the
// next line to list and fills the recipient's variables.  QxListeSZ is
// its twin for the other payments of one bank (alias SONSZ), printed
// through QXLISTESZ.INI or written through QXEXCEL_SZ.INI.
//
// The settings file is shared by the clerks: it is stored under its lock
// file, read again and only the mask's two keys set, and written through
// a temporary file, so a key another clerk stored meanwhile stays.
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/excel_liste.h"
#include "qxfibu/zahlung/zahllauf.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::trim;

namespace {

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

std::string einstellungen() { return QxGetDir("QXLISTEKZDRUCK.INI"); }

// The bank fields of the recipient from the area (a missing area or one at
// its end gives blanks).
void bankVon(table::WorkArea* a) {
  const char* vars[] = {"cEmpf_BLZ", "cEmpf_Bankkonto", "cEmpf_BName", "cEmpf_IBAN", "cEmpf_BIC"};
  const char* felder[] = {"BLZ", "BANKKONTO", "BANKNAME", "IBAN", "BIC"};
  for (std::size_t i = 0; i < std::size(vars); ++i)
    varSetzen(vars[i], Value(a && !a->eof() ? feld(*a, felder[i]) : std::string()));
}

// Step 5: the mask's keys over a fresh read of the shared file.
void speichern() {
  const std::string datei = einstellungen();
  zahllauf::DateiSperre sperre(datei);
  Value ini = INIRead(datei);
  if (!ini.isArray()) ini = Value::array({});
  ini = INISet(ini, Value("EINGABEMASKE"), "SELECTION", Value(pad(textVar("cSelection"), 99)));
  ini = INISet(ini, Value("EINGABEMASKE"), "SORTIERUNG",
               Value(std::to_string(static_cast<long long>(varZahl("nSort")) % 10)));
  INIWrite(ini, datei);
  lang::setVariable("aListeKZ", ini);
}

}  // namespace

int ListeKZ_Pos() { return 0; }

int ListeKZ_NPos(int nSkip) {
  table::WorkArea& sz = satz::areaOf("SZAHL", "LISTEKZ_NPOS");
  table::selectArea(sz.number());
  if (nSkip) sz.skip(nSkip);
  while (!sz.eof() && (zahl(sz, "ZAHLUNG") == 0 || leer(feld(sz, "SATZNR")))) sz.skip(1);
  if (sz.eof()) return 1;
  const std::string konto = feld(sz, "KONTONR");
  QXSEEK("KTO", 1, Value(konto));
  table::selectArea(sz.number());
  if (textVar("cZahlArt") == "SZ") {
    varSetzen("cFremdnr", Value(feld(sz, "BEL_NR")));
    varSetzen("cEmpf_Name", Value(feld(sz, "NAME1")));
    bankVon(&sz);
  } else {
    if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
    table::selectArea(sz.number());
    table::WorkArea* rech = table::areaByAlias("RECH");
    const std::string fremd = rech && !rech->eof() ? feld(*rech, "FREMDNR") : std::string();
    varSetzen("cFremdnr", Value(leer(fremd) && rech && !rech->eof() ? feld(*rech, "NUMMER") : fremd));
    const std::string samm = feld(sz, "SAMMKENN");
    table::WorkArea* sa = table::areaByAlias("SAMM");
    table::KeepArea keep;
    if (!leer(samm) && sa && gefunden(QXSEEK("SAMM", 1, Value(samm))) && !sa->eof()) {
      table::selectArea(sa->number());
      varSetzen("cEmpf_Name", Value(SAMM_ADRNAME(30)));
      bankVon(sa);
    } else {
      QXSEEK("BANK", 1, Value(konto));
      QXSEEK("ADR", 1, Value(konto));
      table::WorkArea* adr = table::areaByAlias("ADR");
      if (adr) table::selectArea(adr->number());
      varSetzen("cEmpf_Name", Value(adr ? ADRNAME(30) : std::string()));
      bankVon(table::areaByAlias("BANK"));
    }
  }
  table::selectArea(sz.number());
  return sz.eof() ? 1 : 0;
}

int QxListeKZ() {
  using lang::declarePrivate;
  lang::PrivateScope scope;
  table::WorkArea& sz = satz::areaOf("SZAHL", "QXLISTEKZ");
  const Value ini = INIRead(einstellungen());
  declarePrivate("aListeKZ", ini.isArray() ? ini : Value::array({}));
  declarePrivate("cSelection", Value(pad(textVon(INIFind(varWert("aListeKZ"), Value("EINGABEMASKE"), "SELECTION")), 99)));
  declarePrivate("nSort", lang::callFunction("VAL", {INIFind(varWert("aListeKZ"), Value("EINGABEMASKE"), "SORTIERUNG")}));
  declarePrivate("cFwKode", Value(std::string(3, ' ')));
  for (const char* v : {"cEmpf_Name", "cEmpf_BLZ", "cEmpf_Bankkonto", "cEmpf_BName", "cEmpf_IBAN", "cEmpf_BIC", "cFremdnr"})
    declarePrivate(v, Value());
  declarePrivate("cZahlArt", Value(std::string()));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI LISTE KZ"), Value("/Q=27 /Q=-9 /Q=-3")});
  const int taste = lkey();
  if (taste == 27) return 0;
  lang::setVariable("cSelection", Value(pad(textVar("cSelection"), 99)));
  const std::string heute = datkurz(textVar("cp_datum"));
  declarePrivate("cSicFwDatum", Value(heute));
  declarePrivate("nFwKurs", Value(0));
  declarePrivate("nFwFaktor", Value(0));
  declarePrivate("cFwDatum", Value(heute));
  declarePrivate("nFwEinheit", Value(0));
  if (lang::isFunction("FwrErmKurs")) lang::callFunction("FwrErmKurs", {});
  speichern();
  table::selectArea(sz.number());
  const int sort = static_cast<int>(varZahl("nSort"));
  const std::string key = sort == 2 && sz.fieldPos("SUCHKODE") > 0 ? "suchkode+sammkenn"
                          : sort == 3                              ? "rech_nr"
                                                                   : "kontonr+sammkenn";
  lang::callFunction("ORDCREATE", {Value(textVar("cQXTemp") + "ZWIKZ.NTX"), Value(), Value(key)});
  table::selectArea(sz.number());
  sz.goTop();
  if (ListeKZ_NPos(0) == 1) {
    QxMsgBox("Keine Daten vorhanden !");
    return 0;
  }
  if (taste == -3)
    ListeKZ_excel();
  else
    LiLaDruck(Value("QXLISTEKZ.INI"), Value(""));
  table::selectArea(sz.number());
  return 0;
}

namespace {

// The spreadsheet output both lists share: the definition iniName of the
// company folder (held in defVar), the data table with its empty first
// record and one record per line that naechste (0 first, then 1) stands
// on, the script of USE, KOPF, PKOPF and GESAMT with its row markers, then
// the bridge program.  mitOffen: OFFEN_FW for a list currency and nOp,
// nBetrag from the line's item.
int excelAusgabe(const std::string& iniName, const char* defVar, const char* alias, int (*naechste)(int),
                 bool mitOffen) {
  const std::string pfad = firmaVerzeichnis() + iniName;
  if (!Qxfile(pfad)) {
    QxMsgBox(iniName + " fehlt ! ");
    return 0;
  }
  lang::PrivateScope scope;
  const Value ini = INIRead(pfad);
  lang::declarePrivate(defVar, ini);
  listen::OpExcelDefinition def;
  if (!listen::opExcelDefinition(ini, iniName, def)) return 0;
  const std::string datei = listen::opExcelLaufwerkPfad(def.datei);
  const std::string script = listen::opExcelLaufwerkPfad(def.script);
  lang::setVariable("cExcDatei", Value(datei));
  lang::setVariable("cScriptDat", Value(script));
  lang::declarePrivate("nOp", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  lang::declarePrivate("cGesamt", Value(std::string()));
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  if (!Qxfile(datei) && sys && !sys->eof()) QxDirMake(trim(feld(*sys, "LW_QX")) + "EXCEL");
  const std::size_t n = def.struktur.arr().items.size();
  Value felder = def.struktur;
  if (mitOffen && !trim(textVar("cFwKode")).empty())
    felder.arr().items.push_back(Value::array({Value("OFFEN_FW"), Value("N"), Value(14), Value(4)}));
  lang::setVariable("aStruktur", felder);
  table::WorkArea& liste = satz::areaOf(alias, "LISTE_EXCEL");
  std::string angelegt = datei;
  if (CreateDBFTemp(angelegt, std::string("Excel"), felder) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    table::selectArea(liste.number());
    return 0;
  }
  struct Zu {
    ~Zu() { closedbf("EXCEL"); }
  } zu;
  table::WorkArea& excel = satz::areaOf("EXCEL", "LISTE_EXCEL");
  excel.zap();
  excel.append();
  bool ende = naechste(0) == 1;
  while (!ende) {
    listen::opExcelZeileZaehlen();
    table::WorkArea* rech = mitOffen ? table::areaByAlias("RECH") : nullptr;
    if (rech && !rech->eof()) {
      table::selectArea(rech->number());
      const double s = trim(feld(*rech, "FART")) == "R" ? 1 : -1;
      const Value bezahlt = lang::isFunction("SumRBuch") ? lang::callFunction("SumRBuch", {}) : Value(0);
      const double betrag = zahl(*rech, "BETRAG");
      lang::setVariable("nOp", geldWert((betrag - (bezahlt.isNumber() ? bezahlt.asDouble() : 0)) * s));
      lang::setVariable("nBetrag", geldWert(betrag * s));
    }
    table::selectArea(excel.number());
    excel.append();
    listen::opExcelFelder(excel, ini, n);
    ende = naechste(1) == 1;
  }
  excel.commit();
  lang::setVariable("cGesamt", Value(listen::opExcelSkript(ini, datei, script, static_cast<long long>(excel.lastRec()))));
  closedbf("EXCEL");
  table::selectArea(liste.number());
  if (!listen::opExcelBruecke()) QxMsgBox(dateiErstellt(datei));
  else lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  return 0;
}

}  // namespace

int ListeKZ_excel() { return excelAusgabe("QXEXCEL_KZ.INI", "aKZINI", "SZAHL", ListeKZ_NPos, true); }

int ListeSZ_Pos() { return 0; }

int ListeSZ_NPos(int nSkip) {
  table::WorkArea& sz = satz::areaOf("SONSZ", "LISTESZ_NPOS");
  table::selectArea(sz.number());
  if (nSkip) sz.skip(nSkip);
  while (!sz.eof() && zahl(sz, "ZAHLUNG") == 0) sz.skip(1);
  return sz.eof() ? 1 : 0;
}

int QxListeSZ() {
  lang::PrivateScope scope;
  table::WorkArea& sz = satz::areaOf("SONSZ", "QXLISTESZ");
  lang::declarePrivate("nSort", Value(1));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI LISTE SZ"), Value("/Q=27 /Q=-9 /Q=-3")});
  const int taste = lkey();
  if (taste == 27) return 0;
  table::selectArea(sz.number());
  const int sort = static_cast<int>(varZahl("nSort"));
  const std::string key = sort == 2 && sz.fieldPos("SUCHKODE") > 0 ? "suchkode" : sort == 3 ? "rech_nr" : "soll";
  lang::callFunction("ORDCREATE", {Value(textVar("cQXTemp") + "ZWISZ.NTX"), Value(), Value(key)});
  table::selectArea(sz.number());
  sz.goTop();
  if (ListeSZ_NPos(0) == 1) {
    QxMsgBox("Keine Daten vorhanden !");
    return 0;
  }
  if (taste == -3)
    ListeSZ_excel();
  else
    LiLaDruck(Value("QXLISTESZ.INI"), Value(""));
  table::selectArea(sz.number());
  return 0;
}

int ListeSZ_excel() { return excelAusgabe("QXEXCEL_SZ.INI", "aSZINI", "SONSZ", ListeSZ_NPos, false); }

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

QX_FUNCTION(QxListeKZ) { return Value(zm::QxListeKZ()); }
QX_FUNCTION(ListeKZ_Pos) { return Value(zm::ListeKZ_Pos()); }
QX_FUNCTION(ListeKZ_NPos) {
  return Value(zm::ListeKZ_NPos(args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0));
}
QX_FUNCTION(ListeKZ_excel) { return Value(zm::ListeKZ_excel()); }
QX_FUNCTION(QxListeSZ) { return Value(zm::QxListeSZ()); }
QX_FUNCTION(ListeSZ_Pos) { return Value(zm::ListeSZ_Pos()); }
QX_FUNCTION(ListeSZ_NPos) {
  return Value(zm::ListeSZ_NPos(args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0));
}
QX_FUNCTION(ListeSZ_excel) { return Value(zm::ListeSZ_excel()); }
