/*
 * Compares one table with its stored copy, writes a marker to KENN for a difference it reports and
 * brings the copy into line. A run passes its settings through private variables, because the
 * section's expressions and the called helpers look them up by name, while table, copy and
 * compiled key are kept as object state. Preparation comes first and must succeed: it opens both
 * tables and rebuilds the copy if its fields no longer fit. Then either the section's own function
 * runs, or a pass over the whole table or customer by customer, followed by the search for deleted
 * records.
 */
#include "basics/filial/fildkomp.h"

#include <string>
#include <utility>
#include <vector>

#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

// Matches fields by name, not position, and stops at the first difference. The copy must be the
// selected area and cOriAlias must name the table, each standing on the records to compare.
bool FeldGeandert() {
  table::WorkArea& ver = satz::current("FeldGeandert");
  table::WorkArea& src = satz::areaOf(varText("cOriAlias"), "FeldGeandert");
  for (int i = 1; i <= ver.fieldCount(); ++i) {
    const int pos = src.fieldPos(ver.fieldName(i));
    // A copy field the table does not have cannot count as a change.
    if (!pos) continue;
    // The operands are not interchangeable: with non-exact comparison, table "ABC" equals copy
    // "AB", but table "AB" differs from copy "ABC".
    if (!lang::valueEquals(src.get(pos), ver.get(i))) return true;
  }
  return false;
}

namespace {

std::string text(const std::string& sec, std::string_view key) { return satz::valueText(defWert(sec, key)); }
std::string param(std::string_view key) { return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key)); }

// Selects the area for the evaluation, so the same compiled key works on the table and on its
// copy. The scope gives the previous selection back.
Value evalIn(table::WorkArea& a, const lang::ExprRef& e) {
  table::AreaScope in(a.number());
  return e->eval();
}

// The comparison of one section, its steps sharing the run's state.
class Vergleich {
 public:
  explicit Vergleich(std::string sec) : sec_(std::move(sec)) {}
  void run();

 private:
  // False after a refusal that has been reported; the other steps rely on t_, ver_ and key_ and
  // may run only after true.
  bool prepare();
  void wholeTable();
  void perCustomer();
  void deletions();
  // The copy record of the table's current record: found, or appended;
  // the marker kind, or "" when nothing changed.
  std::string compareRecord(bool bereitstellen);
  void marker(const std::string& kennung, const std::string& art, bool withClerk);
  void indexCopy(bool reuse);

  std::string sec_;
  // Both areas are found or opened by prepare() and are closed by alias, not through these
  // pointers.
  table::WorkArea* t_ = nullptr;
  table::WorkArea* ver_ = nullptr;
  lang::ExprRef key_;
  // The copy was created in this run, so it holds no earlier state: neither a replacement function
  // nor the search for deletions applies.
  bool neu_ = false;
  std::string copy_;
};

// Adds one record to KENN. Without withClerk the fields SB and DATUM are not handed over, as in
// the customer-wise pass.
void Vergleich::marker(const std::string& kennung, const std::string& art, bool withClerk) {
  table::WorkArea& kenn = satz::areaOf("KENN", "FIL_DKOMP");
  std::vector<std::pair<int, Value>> werte = {{kenn.fieldPos("KENNUNG"), Value(kennung)},
                                              {kenn.fieldPos("DATEI"), Value(varText("cExpDatei"))},
                                              {kenn.fieldPos("ART"), Value(art)}};
  if (withClerk) {
    werte.emplace_back(kenn.fieldPos("SB"), Value(varText("cp_sbnr")));
    werte.emplace_back(kenn.fieldPos("DATUM"), Value(datkurz(varText("cp_datum"))));
  }
  lang::setVariable("cArt", Value(art));
  // The caller may be walking another area; its selection returns when this scope ends.
  table::KeepArea keep;
  table::selectArea(kenn.number());
  satzaddMit(werte);
}

// Puts the copy in key order for the seeks of compareRecord(). An existing index file is taken
// over only with reuse, otherwise it is built anew on cIndexFld, the same expression the table's
// key comes from.
void Vergleich::indexCopy(bool reuse) {
  const std::string idx = varText("cDname") + ".NTX";
  table::KeepArea keep;
  table::selectArea(ver_->number());
  ver_->orderListClear();
  if (reuse && Qxfile(idx)) {
    ver_->orderListAdd(idx);
    ver_->setOrder(1);
  } else {
    ver_->orderCreate(idx, varText("cIndexFld"), {}, false);
  }
}

// Expects the table on the record to compare and the copy in key order. It writes the table's
// record into the copy, so a second call for the same unchanged record returns "", unless
// bereitstellen is set.
std::string Vergleich::compareRecord(bool bereitstellen) {
  const Value k = evalIn(*t_, key_);
  table::KeepArea keep;
  // FeldGeandert() and SATZCOPY work on the selected area, which therefore has to be the copy from
  // here on.
  table::selectArea(ver_->number());
  const bool found = ver_->seek(k) && !ver_->deleted();
  std::string art;
  if (!found) {
    // A copy record marked deleted is the record's earlier life: it counts
    // as missing and is taken again.
    if (ver_->found() && ver_->deleted()) ver_->recall();
    else if (!ver_->append()) lang::raiseError(lang::kGenWrite, "Comparison copy cannot be extended", copy_);
    art = varText("cNeuAufnahme");
  } else {
    // With bereitstellen the field comparison is left out, and an unchanged record is also
    // reported as "A".
    if (!bereitstellen && !FeldGeandert()) return {};
    art = "A";
  }
  SATZCOPY(t_->alias());
  ver_->unlock();
  return art;
}

// Loads the section's settings, opens the table, fixes the key and provides a copy with the
// fitting structure. The order matters: the key needs the open table, and the copy's structure is
// derived from it.
bool Vergleich::prepare() {
  privat("cExpDatei", Value(rtrim(text(sec_, "DATEI"))));
  privat("nIndexNr", Value(zahl(defWert(sec_, "INDEX-NR"))));
  privat("cIndexFld", Value(defRoh(sec_, "INDEX-FELD")));
  privat("nIndexLg", Value(0));
  privat("cOriAlias", Value(trim(text(sec_, "ALIAS"))));
  privat("cSicOriAlias", Value(""));
  privat("cDirVergleich", Value(Fil_LW(text(sec_, "DIR-VERGLEICH"))));
  privat("cDname", Value(""));
  privat("cBereitstellen", Value(text(sec_, "ALLES-BEREITSTELLEN")));
  privat("cSatzVor", Value(defRoh(sec_, "VERGL-SATZ-VORHER")));
  privat("cExFelder", Value(satz::upper(trim(text(sec_, "FELD-GESPERRT")))));
  privat("cNurFelder", Value(satz::upper(trim(text(sec_, "FELD-NUR")))));
  // A "NEIN" in either the section or PARAMETER is enough, and only the beginning counts: " nein
  // danke" becomes "NEIN DANKE", so new records get "?" instead of "N".
  const bool checkNein = satz::upper(trim(text(sec_, "CHECK-NEU"))).rfind("NEIN", 0) == 0 ||
                         satz::upper(trim(param("CHECK-NEU"))).rfind("NEIN", 0) == 0;
  privat("cNeuAufnahme", Value(checkNein ? "?" : "N"));
  privat("nDateiClose", Value(0));
  privat("cVerIndexSeek", Value(defRoh(sec_, "VERGL-KNR-SEEK")));
  privat("nVerIndex", Value(zahl(defWert(sec_, "VERGL-KNR-INDEX"))));
  privat("cVerIndexFeld", Value(text(sec_, "VERGL-KNR-INDEX-FELD")));
  privat("cVerBedingungKNR", Value(defRoh(sec_, "VERGL-KNR-BEDINGUNG")));
  privat("cVerDateiKNR", Value(trim(text(sec_, "VERGL-KNR-DATEI"))));
  privat("cFunktionVorher", Value(defRoh(sec_, "VERGL-DATEI-VORHER")));
  privat("cFunktionErsatz", Value(defRoh(sec_, "VERGL-FUNKTION")));
  privat("cArt", Value(""));
  privat("nKundeRec", Value(0));
  Fil_StrFile(0, "Vergleich " + sec_);
  // With several exports the section's record condition is dropped, so it holds back no record.
  if (satz::upper(trim(param("MEHRERE-EXPORT"))).rfind("JA", 0) == 0) lang::setVariable("cSatzVor", Value(""));
  if (varNumber("nIndexNr") <= 0) lang::setVariable("nIndexNr", Value(1));
  // The section's own directory wins; the one in PARAMETER is the fallback.
  if (varText("cDirVergleich").empty()) lang::setVariable("cDirVergleich", Value(Fil_LW(param("DIR-VERGLEICH"))));
  const std::string datei = varText("cExpDatei"), alias = varText("cOriAlias"), dir = varText("cDirVergleich");
  if (datei.empty() || alias.empty()) {
    FIL_FEHLER("Vergleich " + sec_ + ": DATEI oder ALIAS nicht definiert");
    return false;
  }
  if (dir.empty()) {
    // Without a directory of its own the copy would be the table itself.
    FIL_FEHLER("Vergleich " + sec_ + ": DIR-VERGLEICH nicht definiert");
    return false;
  }
  // A table opened here is noted in nDateiClose so that run() closes it again; one the caller
  // already had open stays open.
  if (!table::areaByAlias(alias)) {
    katalogOeffnen(alias);
    lang::setVariable("nDateiClose", Value(1));
  }
  t_ = table::areaByAlias(alias);
  if (!t_) {
    FIL_FEHLER("Datei " + datei + " Datei konnte nicht er\x94" "ffnet werden");
    return false;
  }
  copy_ = dir + datei;
  if (satz::upper(QxGetDir(copy_)) == satz::upper(t_->path())) {
    FIL_FEHLER("Vergleich " + sec_ + ": DIR-VERGLEICH ist das Verzeichnis der Datei " + datei);
    return false;
  }
  const std::string vorher = varText("cFunktionVorher");
  if (!trim(vorher).empty()) lang::eval(vorher);
  // The function evaluated before may have selected another area, and the index below has to be
  // built on the table.
  table::selectArea(t_->number());
  const std::string indexFld = varText("cIndexFld");
  if (!trim(indexFld).empty()) {
    // The list is cleared and gets a single order, so its number is 1 whatever INDEX-NR says;
    // deletions() selects it by this number later.
    lang::setVariable("nIndexNr", Value(1));
    t_->orderListClear();
    t_->orderCreate(QxGetDir("ZWFIL3" + trim(varText("cp_sbnr")) + ".NTX"), indexFld, {}, false);
  } else {
    t_->setOrder(static_cast<int>(varNumber("nIndexNr")));
    // Without an expression of its own the section adopts the key of the chosen order, so the
    // copy's index is built on the same key.
    lang::setVariable("cIndexFld", Value(t_->orderKey()));
  }
  const std::string key = varText("cIndexFld");
  if (trim(key).empty()) {
    FIL_FEHLER("Vergleich " + sec_ + ": Datei " + datei + " ohne Schl\x81ssel");
    return false;
  }
  key_ = lang::compile(key);
  // The length comes from the key of the current record, "000123" giving 6; a key containing
  // RECNO() gets the fixed value 7.
  lang::setVariable("nIndexLg", Value(satz::upper(key).find("RECNO()") != std::string::npos
                                          ? 7L
                                          : static_cast<long>(satz::valueText(evalIn(*t_, key_)).size())));
  if (!Qxfile(copy_)) {
    QxDirMake(dir);
    table::copyStructure(*t_, copy_);
    // An empty copy has to be filled for all customers, so the condition that could skip some is
    // cleared.
    lang::setVariable("cVerBedingungKNR", Value(""));
    neu_ = true;
  }
  // Base name for the index file: "abc.dbf" becomes "ABC", and the index is then ABC.NTX beside
  // the copy.
  std::string dname = satz::upper(datei);
  if (dname.size() > 4 && dname.substr(dname.size() - 4) == ".DBF") dname.resize(dname.size() - 4);
  lang::setVariable("cDname", Value(dir + dname));
  ver_ = openSetTable(copy_, "VERDATEI", true);
  if (!ver_) {
    FIL_FEHLER("Vergleich " + sec_ + ": " + copy_ + " nicht exklusiv verf\x81gbar");
    return false;
  }
  // The structure the copy should have: the table's fields in their order, less those ruled out by
  // FELD-NUR and FELD-GESPERRT. A copy just created carries the full structure, so with such a
  // filter it is rebuilt at once.
  table::Structure list;
  for (const table::Field& f : t_->fields())
    if (feldBleibt(f.name, varText("cNurFelder"), varText("cExFelder"))) list.push_back(f);
  const std::vector<table::Field>& have = ver_->fields();
  // Position counts as well as name, type, length and decimals: a field widened from 10 to 12, or
  // two fields swapped, leads to a rebuild.
  bool same = have.size() == list.size();
  for (std::size_t i = 0; same && i < list.size(); ++i)
    same = have[i].name == list[i].name && have[i].type == list[i].type && have[i].len == list[i].len &&
           have[i].dec == list[i].dec;
  if (!same) {
    // The copy has to be closed before its records are read into the new table and its file is
    // replaced.
    closeAlias("VERDATEI");
    const std::string temp = dir + "TEMP.DBF";
    table::createTable(temp, list);
    {
      table::WorkArea* z = openSetTable(temp, "ZWI2", true);
      if (!z) lang::raiseError(lang::kGenOpen, "Comparison rebuild cannot be opened", temp);
      table::appendFrom(*z, copy_, {}, {});
      z->unlock();
      closeAlias("ZWI2");
    }
    auto memoOf = [](const std::string& p) { return p.substr(0, p.size() - 4) + ".DBT"; };
    // The old files go only after their records have been taken over and the new table is closed.
    QxFErase(copy_);
    QxFErase(memoOf(copy_));
    QxfRename(temp, copy_);
    if (Qxfile(memoOf(temp))) QxfRename(memoOf(temp), memoOf(copy_));
    // The index of the old copy names records that no longer exist.
    QxFErase(varText("cDname") + ".NTX");
    ver_ = openSetTable(copy_, "VERDATEI", true);
    if (!ver_) lang::raiseError(lang::kGenOpen, "Comparison copy cannot be opened", copy_);
  }
  return true;
}

// Walks the table record by record; the copy's index is built anew for it.
void Vergleich::wholeTable() {
  indexCopy(false);
  table::selectArea(t_->number());
  // The total includes the copy's records, because deletions() continues the same progress
  // display.
  FIL_ProgressSet(t_->lastRec() + ver_->lastRec(), "VERGLEICH: " + sec_);
  // Record order is enough here, since the seeks go to the copy and not to the table.
  t_->setOrder(0);
  t_->goTop();
  defWert(sec_, "VERGL-SEEK");
  const std::string vor = varText("cSatzVor");
  const lang::ExprRef vorExpr = trim(vor).empty() ? nullptr : lang::compile(vor);
  const bool bereit = satz::upper(trim(varText("cBereitstellen"))).rfind("J", 0) == 0;
  for (; !t_->eof(); t_->skip(1)) {
    FIL_ProgressLauf();
    const std::string k = satz::valueText(evalIn(*t_, key_));
    // A record with a blank key is passed over; nothing could identify it in the copy.
    if (satz::blankText(k)) continue;
    // Any result other than 0 excludes the record, which then neither gets a marker nor reaches
    // the copy.
    if (vorExpr && zahl(evalIn(*t_, vorExpr)) != 0) continue;
    const std::string art = compareRecord(bereit);
    if (!art.empty()) marker(k, art, true);
    table::selectArea(t_->number());
  }
}

// Walks the customer file and compares, for each customer not skipped, the table records that
// belong to it. VERGL-KNR-SEEK gives the value to look for and VERGL-KNR-INDEX-FELD the value a
// table record must show to belong to it.
void Vergleich::perCustomer() {
  if (varText("cFilPara").find("/FILNEU") != std::string::npos) lang::setVariable("cVerBedingungKNR", Value(""));
  FIL_ProgressSet(t_->lastRec() + ver_->lastRec(), "VERGLEICH KNR: " + sec_);
  indexCopy(varText("cp_start2").find("/OHNEINDEX") == std::string::npos);
  const std::string dir = varText("cDirVergleich");
  // The customer file is the section's own if named; otherwise QXVER_K.DBF when SYSDAT has FIL_NR
  // "Z" and that file exists, else QXKUNDE.
  std::string kunden = varText("cVerDateiKNR");
  if (!kunden.empty()) kunden = dir + kunden;
  else {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const bool zentrale = sys && trim(feldText(*sys, "FIL_NR")) == "Z";
    kunden = zentrale && Qxfile(dir + "QXVER_K.DBF") ? dir + "QXVER_K.DBF" : dir + "QXKUNDE";
  }
  table::WorkArea* kd = openSetTable(kunden, "VERKUNDE", true);
  if (!kd) {
    FIL_FEHLER("Vergleich " + sec_ + ": Kundendatei " + kunden + " nicht verf\x81gbar");
    return;
  }
  const std::string bed = varText("cVerBedingungKNR"), seek = varText("cVerIndexSeek"),
                    feld = varText("cVerIndexFeld"), vor = varText("cSatzVor");
  const lang::ExprRef bedExpr = trim(bed).empty() ? nullptr : lang::compile(bed);
  const lang::ExprRef seekExpr = lang::compile(seek), feldExpr = lang::compile(feld);
  const lang::ExprRef vorExpr = trim(vor).empty() ? nullptr : lang::compile(vor);
  const int order = static_cast<int>(varNumber("nVerIndex"));
  for (kd->goTop(); !kd->eof();) {
    const std::uint32_t rec = kd->recno();
    lang::setVariable("nKundeRec", Value::integer(rec));
    // The customer condition skips on exactly 1, unlike the record condition, where any value but
    // 0 skips.
    const bool skip = satz::blankText(feldText(*kd, "KNR")) || (bedExpr && zahl(evalIn(*kd, bedExpr)) == 1);
    if (!skip) {
      FIL_ProgressLauf();
      QXSEEK(t_->alias(), order, evalIn(*t_, seekExpr), Value(""), order);
      // The group ends at the first record whose value differs, so the chosen order must keep a
      // customer's records together.
      while (!t_->eof() && lang::valueEquals(evalIn(*t_, feldExpr), evalIn(*t_, seekExpr))) {
        if (!vorExpr || zahl(evalIn(*t_, vorExpr)) == 0) {
          const std::string k = satz::valueText(evalIn(*t_, key_));
          const std::string art = compareRecord(false);
          if (!art.empty()) marker(k, art, false);
        }
        t_->skip(1);
      }
    }
    // The evaluated expressions may have moved the customer table; returning to the remembered
    // record, say 5, makes the skip lead to 6.
    kd->goTo(rec);
    kd->skip(1);
  }
  closeAlias("VERKUNDE");
}

// Looks up each live copy record in the table and removes those not found. It has to run after the
// comparison pass, and cOriAlias names the copy meanwhile.
void Vergleich::deletions() {
  // Redirects the record condition to the copy: for alias ABC, "ABC->X=0" becomes "VerDatei->X=0".
  // The step of 10 is the length of the inserted text, so the search goes on behind it.
  std::string vor = satz::upper(varText("cSatzVor"));
  const std::string alias = satz::upper(t_->alias()) + "->";
  for (std::size_t p = vor.find(alias); p != std::string::npos; p = vor.find(alias, p + 10))
    vor.replace(p, alias.size(), "VerDatei->");
  lang::setVariable("cSatzVor", Value(vor));
  lang::setVariable("cSicOriAlias", Value(t_->alias()));
  lang::setVariable("cOriAlias", Value("VerDatei"));
  const lang::ExprRef vorExpr = trim(vor).empty() ? nullptr : lang::compile(vor);
  // The pass before left the table in another order; the seeks below need the key order.
  t_->setOrder(static_cast<int>(varNumber("nIndexNr")));
  // Without an order the copy is visited by record number, so deleting a record cannot disturb the
  // walk.
  ver_->orderListClear();
  std::uint32_t removed = 0;
  for (std::uint32_t r = 1; r <= ver_->lastRec(); ++r) {
    ver_->goTo(r);
    FIL_ProgressLauf();
    const std::string k = satz::valueText(evalIn(*ver_, key_));
    // Records already deleted or without a key count towards packing but give no marker.
    if (ver_->deleted() || satz::blankText(k)) {
      if (!ver_->deleted()) ver_->deleteRecord();
      ++removed;
      continue;
    }
    if (t_->seek(evalIn(*ver_, key_))) continue;
    // The condition only holds back the marker; the record leaves the copy in either case.
    if (!(vorExpr && zahl(evalIn(*ver_, vorExpr)) > 0)) marker(k, "L", true);
    ver_->deleteRecord();
    ++removed;
  }
  // Packs once more than a tenth is gone: of 200 records, 20 removed give 200 > 200 and no pack,
  // 21 give 210 and a pack.
  if (ver_->lastRec() > 0 && removed * 10 > ver_->lastRec()) {
    ver_->pack();
    // The customer-wise pass may reuse the index file: it must not name
    // the records the pack removed.
    QxFErase(varText("cDname") + ".NTX");
  }
  // run() closes the table through cOriAlias, so the name must be back before this returns.
  lang::setVariable("cOriAlias", Value(varText("cSicOriAlias")));
}

void Vergleich::run() {
  table::KeepArea keep;
  if (prepare()) {
    const std::string para = varText("cFilPara");
    const bool filneu = para.find("/FILNEU") != std::string::npos;
    const std::string ersatz = varText("cFunktionErsatz");
    // The section's own function replaces the comparison only for an existing copy and without
    // /FILNEU; otherwise the normal passes fill the copy.
    if (!neu_ && !trim(ersatz).empty() && !filneu) {
      table::AreaScope in(ver_->number());
      lang::eval(ersatz);
    } else {
      if (!trim(varText("cVerIndexSeek")).empty() && varText("cVerIndexFeld") != "no") perCustomer();
      else wholeTable();
      // Deletions are left out if the section says "NEIN", if it has a function of its own, with
      // /FILNEU and for a new copy.
      if (satz::upper(trim(text(sec_, "VERGL-GELOESCHTE"))).rfind("NEIN", 0) != 0 && trim(ersatz).empty() && !filneu &&
          !neu_)
        deletions();
    }
  }
  // Reached after a refusal too, so whatever prepare() had opened by then is closed.
  closeAlias("VERDATEI");
  if (varNumber("nDateiClose") > 0) closedbf(varText("cOriAlias"));
  // The comparison moved the record pointer of SYSDAT, whose fields are read from the current
  // record elsewhere.
  if (satz::upper(varText("cExpDatei")).rfind("QXSYSDAT.DBF", 0) == 0 && table::areaByAlias("SYSDAT"))
    QXGOTO("SYSDAT", 1);
  Fil_StrFile(1);
}

}  // namespace

// The scope holds the variables prepare() creates and ends them with the section. The result is
// true for a refused section as well.
bool FIL_DKOMP() {
  lang::PrivateScope scope;
  Vergleich(varText("cExpBereich")).run();
  return true;
}

}  // namespace qx::filial

QX_FUNCTION(FIL_DKOMP) { return qx::lang::Value(qx::filial::FIL_DKOMP()); }
QX_FUNCTION(FeldGeandert) { return qx::lang::Value(qx::filial::FeldGeandert()); }
