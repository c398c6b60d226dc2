/*
 * Builds an exchange set by letting the pending journal QXKENN.DBF decide which source records are
 * looked up and copied. EXP_PROG prepares the set folder and the log record, lets the comparisons
 * add journal entries, opens the journal as ZWIKENN and walks the sections of aFilDaten;
 * tableExport passes each record it finds to EXP_REC or EXP_DBTREC. State travels through
 * interpreter privates such as cExpBereich and through the areas FILLOG, FILANZ and ZWIKENN, so a
 * private must be set before the function or expression that reads it. closeSet or emptySet ends
 * the run, depending on what was counted.
 */
#include "basics/filial/filexport.h"

#include <cstdlib>
#include <vector>

#include "basics/filial/fildkomp.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filkenn.h"
#include "basics/filial/filkopie.h"
#include "basics/filial/filsukopie.h"
#include "basics/filial/filsatz.h"
#include "basics/function/catalogue/qxopen.h"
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

// ---- definitions -------------------------------------------------------------

Value filDaten() {
  Value v;
  lang::tryGetVariable("aFilDaten", v);
  return v;
}

// An element without a text name is skipped and takes no index. The section loops in comparisons
// and EXP_PROG start at 1, so the first named section is neither compared nor exported.
std::vector<std::string> sectionNames() {
  std::vector<std::string> out;
  Value d = filDaten();
  if (!d.isArray()) return out;
  for (const Value& s : d.arr().items)
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText()) out.push_back(s.arr().items[0].text());
  return out;
}

Value defWert(const std::string& section, std::string_view key) { return INIFind(filDaten(), Value(section), key); }
std::string defRoh(const std::string& section, std::string_view key) {
  return INIFindOhne(filDaten(), Value(section), key);
}

// The raw text is tested first, so a missing or blank key is not evaluated. A value of 1 applies,
// 0 does not; for the sections of an export, applying means being left out.
bool filterGreift(const std::string& section, std::string_view key) {
  if (trim(defRoh(section, key)).empty()) return false;
  return zahl(defWert(section, key)) > 0;
}

// cExpBereich must name the section beforehand. The level is searched as a substring: with cStufe
// "23" a STUFE of "3" passes, while a section without STUFE counts as "1" and fails.
bool fil_StufeOK() {
  std::string stufe = satz::valueText(defWert(varText("cExpBereich"), "STUFE"));
  if (trim(stufe).empty()) stufe = "1";
  const std::string runs = varText("cStufe");
  return !stufe.empty() && runs.find(stufe) != std::string::npos;
}

double ExpDatumOk() { return zahl(INIFind(filDaten(), Value("PARAMETER"), "BEDINGUNG EXPORT-DATUM")); }

// The direction is the prefix of the hook keys: "EXP" reads EXP-SATZ-VORHER. The hooks stay raw
// text because tableExport evaluates them again for each entry, against the record current at that
// moment.
Value tabellenSchluessel(const std::string& sec, const std::string& richtung) {
  setVar("cExpDatei", Value(rtrim(satz::valueText(defWert(sec, "DATEI")))));
  setVar("nIndexNr", Value(static_cast<long>(zahl(defWert(sec, "INDEX-NR")))));
  // The width is known once the key can be evaluated on the open table; tableExport fills it in
  // then.
  setVar("nIndexLg", Value(0));
  setVar("cIndexFld", Value(defRoh(sec, "INDEX-FELD")));
  setVar("cSatzVor", Value(defRoh(sec, richtung + "-SATZ-VORHER")));
  setVar("cSatzSeekVor", Value(defRoh(sec, richtung + "-SATZ-SEEK-VORHER")));
  setVar("cSatzNach", Value(defRoh(sec, richtung + "-SATZ-NACHHER")));
  setVar("cOriAlias", Value(trim(satz::valueText(defWert(sec, "ALIAS")))));
  Value dbt = defWert(sec, "DBT");
  // A DBT that is not an array, such as an empty text, becomes an empty array, so readers of aDBT
  // find no pairs instead of another type.
  setVar("aDBT", dbt.isArray() ? dbt : Value::newArray());
  setVar("cExFelder", Value(satz::upper(trim(satz::valueText(defWert(sec, "FELD-GESPERRT"))))));
  setVar("cNurFelder", Value(satz::upper(trim(satz::valueText(defWert(sec, "FELD-NUR"))))));
  // Without this reset the flags of the preceding section would close a table that this section
  // did not open.
  setVar("nDateiClose", Value(0));
  setVar("nDBTDateiClose", Value(0));
  return dbt;
}

namespace {

// The value comes back in upper case, so a definition written as "check" matches "CHECK" in
// previousSet.
std::string parameter(std::string_view key) { return INIFindUpper(filDaten(), Value("PARAMETER"), key); }


// The log record: lock, change, release.
template <class F>
void logRecord(std::uint32_t rec, F change) {
  table::WorkArea& log = satz::areaOf("FILLOG", "EXPORT");
  table::KeepArea keep;
  // satzlock and a change such as delsatz name no area and work on the selected one. If the record
  // does not exist or cannot be locked, the change is left out and the export goes on.
  table::selectArea(log.number());
  log.goTo(rec);
  if (log.eof() || !satzlock()) return;
  change(log);
  log.unlock();
}

// Step 4: the previous set in the transfer directory.  1: stop the export.
int previousSet(const std::string& trans) {
  // The path must end in a backslash, because file names are appended to it directly.
  const std::string mode = parameter("DIR-TRANS-LOESCHEN");
  if (mode == "JA") {
    FIL_DEL(trans, true);
    return 0;
  }
  if (!Qxfile(trans + "QXKENN.DBF")) return 0;
  if (mode == "CHECK") {
    FIL_FEHLER("Export davor ist nicht eingelesen !");
    return 1;
  }
  // A journal of 100 bytes or less is reported without stopping the export; nothing is taken over
  // and the directory stays as it is.
  if (QxfileSize(trans + "QXKENN.DBF") <= 100) {
    FIL_FEHLER(trans.substr(0, trans.size() - 1) + "\\QXKENN.DBF Gr\x94sse 0 ");
    return 0;
  }
  Fil_StrFile(0, "Nicht Abgeholte ");
  {
    table::WorkArea* zwi = openSetTable(varText("cFilTMP") + "QXKENN.DBF", "ZWI", true);
    if (!zwi) lang::raiseError(lang::kGenOpen, "Pending journal cannot be opened", varText("cFilTMP") + "QXKENN.DBF");
    // Marks where the entries taken over begin: with 3 pending and 2 appended, before is 3 and
    // records 4 and 5 get SNR 0.
    const std::uint32_t before = zwi->lastRec();
    table::appendFrom(*zwi, trans + "QXKENN.DBF", {}, {});
    zwi->unlock();
    // The copies of that set are deleted below: an entry taken over must
    // not name a record of the new set.
    if (zwi->fieldPos("SNR")) {
      for (std::uint32_t r = before + 1; r <= zwi->lastRec(); ++r) {
        zwi->goTo(r);
        zwi->put("SNR", Value::integer(0));
      }
      zwi->flush();
    }
    closeAlias("ZWI");
  }
  std::int64_t lognr = 0;
  if (Qxfile(trans + "QXFILANZ.DBF")) {
    table::KeepArea keep;
    table::WorkArea* anz = table::useArea(true, varText("cFilVia"), trans + "QXFILANZ.DBF", "ZWIANZ", true, true);
    if (anz) {
      // Record 1 is the head of the set, where closeSet stored the number of the log record
      // belonging to it. That log record gets "W" below; a LOGNR of 0 marks none.
      anz->goTo(1);
      if (!anz->eof()) lognr = static_cast<std::int64_t>(feldZahl(*anz, "LOGNR"));
      closeAlias("ZWIANZ");
    }
  }
  if (lognr > 0 && !(QXGOTO("FILLOG", lognr).text() == kEofMarker))
    logRecord(static_cast<std::uint32_t>(lognr), [](table::WorkArea& l) { l.put("EXP_IMP", Value("W")); });
  // The deletion has to follow the append above, or the uncollected entries would be gone before
  // they are in the new journal.
  FIL_DEL(trans, true);
  Fil_StrFile(1);
  return 0;
}

// Step 7: comparison and successive copy of the sections that ask for them.
void comparisons() {
  const std::vector<std::string> secs = sectionNames();
  const bool vergleich = varText("cFilPara").find("/VERGL=NO") == std::string::npos;
  // Two passes over the sections: the comparisons run before the first successive copy, whatever
  // the order in the definitions. /VERGL=NO drops the first pass alone.
  for (const char* art : {"2", "5"}) {
    if (std::string(art) == "2" && !vergleich) continue;
    for (std::size_t i = 1; i < secs.size(); ++i) {
      // Must precede fil_StufeOK, FIL_DKOMP and FIL_SuKopie, which take no argument and find their
      // section here.
      setVar("cExpBereich", Value(secs[i]));
      if (filterGreift(secs[i], "EXP-DATEI-FILTER") || !fil_StufeOK()) continue;
      if (trim(satz::valueText(defWert(secs[i], "ART"))) != art) continue;
      if (std::string(art) == "2") FIL_DKOMP();
      else FIL_SuKopie();
    }
  }
}

// Step 11.5: the journal export of one table section.  The number of
// entries handled; -1 when the table is passed over (not counted).
long tableExport(const std::string& sec) {
  long count = 0;
  Value dbt = tabellenSchluessel(sec, "EXP");
  if (varNumber("nIndexNr") <= 0) setVar("nIndexNr", Value(1));
  const std::string alias = varText("cOriAlias");
  const std::string datei = varText("cExpDatei");
  if (alias.empty()) return -1;
  std::string memoAlias;
  // The memo alias is the second element of the first pair: DBT={{"SNRTEXT","DBTKTO"}} gives
  // DBTKTO.
  if (dbt.isArray() && !dbt.arr().items.empty()) {
    const Value& p = dbt.arr().items[0];
    if (p.isArray() && p.arr().items.size() > 1) memoAlias = trim(satz::valueText(p.arr().items[1]));
  }
  // nDateiClose ends up as 0 for a table that was already open, 1 for one opened here, and 2 for
  // an open one whose orders are replaced by a key index below.
  if (!table::areaByAlias(alias)) {
    katalogOeffnen(alias);
    setVar("nDateiClose", Value(1));
  }
  if (!memoAlias.empty() && !table::areaByAlias(memoAlias)) {
    katalogOeffnen(memoAlias);
    setVar("nDBTDateiClose", Value(1));
  }
  auto closeOpened = [&]() {
    if (varNumber("nDateiClose") == 1) closedbf(alias);
    if (varNumber("nDBTDateiClose") > 0 && !memoAlias.empty()) closedbf(memoAlias);
  };
  table::WorkArea& zk = satz::areaOf("ZWIKENN", "EXPORT");
  // The index runs on datei+kennung, so the file name alone finds the first entry of this table.
  // Without an entry the table gets no FILANZ record.
  if (QXSEEK("ZWIKENN", 1, Value(datei)).text() == kEofMarker) {
    closeOpened();
    return -1;
  }
  // Evaluated for its effect. It stands before the area lookup, so the lookup sees whatever the
  // expression opened or closed.
  setVar("xDummy", defWert(sec, "EXP-DATEI-VORHER"));
  table::WorkArea* src = table::areaByAlias(alias);
  if (!src) {
    FIL_FEHLER("Datei " + rtrim(feldText(zk, "DATEI")) + " " + rtrim(feldText(zk, "KENNUNG")) +
               " Datei konnte nicht er\x94" "ffnet werden");
    if (varNumber("nDBTDateiClose") > 0 && !memoAlias.empty()) closedbf(memoAlias);
    return -1;
  }
  table::selectArea(src->number());
  FIL_ProgressSet(zk.lastRec(), "EXPORT: " + sec);
  const std::string indexFld = varText("cIndexFld");
  if (!trim(indexFld).empty()) {
    src->orderListClear();
    // The key index is the single order left after the list was cleared, hence number 1 whatever
    // INDEX-NR says.
    setVar("nIndexNr", Value(1));
    src->orderCreate(QxGetDir("ZWFIL1" + trim(varText("cp_sbnr")) + ".NTX"), indexFld, {}, false);
    if (varNumber("nDateiClose") != 1) setVar("nDateiClose", Value(2));
  } else {
    src->setOrder(static_cast<int>(varNumber("nIndexNr")));
    setVar("cIndexFld", Value(src->orderKey()));
  }
  {
    const std::string key = varText("cIndexFld");
    // Evaluated on the current record just to learn the key's width. A key on an 8 wide field
    // gives 8, and KENNUNG is cut to 8 characters before each seek.
    Value k = trim(key).empty() ? Value("") : lang::eval(key);
    setVar("nIndexLg", Value(static_cast<long>(satz::valueText(k).size())));
  }
  const int order = static_cast<int>(varNumber("nIndexNr"));
  const std::size_t lg = static_cast<std::size_t>(varNumber("nIndexLg"));
  table::WorkArea& filanz = satz::areaOf("FILANZ", "EXPORT");
  // The record number becomes the number of the table within the set: record 1 gives "001", as in
  // XX001.DBF.
  filanz.append();
  filanz.put("DATEI", Value(datei));
  filanz.unlock();
  setVar("cNrDatei", Value(satz::zeroPadded(filanz.recno(), 3)));
  setVar("nFehler", Value(0));
  const std::string seekVor = varText("cSatzSeekVor"), satzVor = varText("cSatzVor");
  const int posDatei = zk.fieldPos("DATEI"), posKenn = zk.fieldPos("KENNUNG"), posArt = zk.fieldPos("ART");
  // The entries of one table stand together in index order, so another DATEI ends the loop; a
  // false FIL_ProgressLauf ends it early.
  while (!zk.eof() && rtrim(satz::valueText(zk.get(posDatei))) == datei && FIL_ProgressLauf()) {
    const std::string art = satz::valueText(zk.get(posArt));
    if (art == "L") {
      // A deletion needs no source record: the entry itself carries the message, and it counts
      // towards the result.
      filanz.put("ANZ_LOESCH", Value(feldZahl(filanz, "ANZ_LOESCH") + 1));
      ++count;
    } else {
      long fehler = 0;
      // This hook runs before the seek, so the source table does not yet stand on the entry's
      // record. A nonzero result holds the entry back: it stays in the set without a copy.
      if (!trim(seekVor).empty() && zahl(lang::eval(seekVor)) != 0) fehler = 1;
      else if (QXSEEK(alias, order, Value(satz::valueText(zk.get(posKenn)).substr(0, lg))).text() == kEofMarker)
        fehler = 1;
      if (fehler == 0) {
        // Here the source record is found and can be tested. A nonzero result marks the entry
        // deleted, and the pack in EXP_PROG then removes it.
        const bool drop = !trim(satzVor).empty() && zahl(lang::eval(satzVor)) != 0;
        if (drop) {
          zk.deleteRecord();
          fehler = 1;
        } else {
          setVar("nFehler", Value(0));
          fehler = art == "T" ? EXP_DBTREC() : EXP_REC();
        }
      }
      setVar("nFehler", Value(fehler));
      if (fehler == 0) ++count;
    }
    zk.skip(1);
  }
  // Runs while the source and the copy are still open, so the expression can read both.
  defWert(sec, "EXP-DATEI-NACHHER");
  // The table as it was: closed when the export opened it, else on its
  // first order (reopened with its catalogue indexes after a key index).
  const int close = static_cast<int>(varNumber("nDateiClose"));
  if (close > 0) {
    closedbf(alias);
  } else if (table::WorkArea* a = table::areaByAlias(alias)) {
    a->setOrder(1);
  }
  if (close == 2) {
    table::KeepArea keep;
    opendbf(alias, {}, {}, false);
  }
  if (varNumber("nDBTDateiClose") > 0 && !memoAlias.empty()) closedbf(memoAlias);
  closeAlias("ZWIDBTDATEI");
  closeAlias("ZWIDATEI");
  return count;
}

// Step 12 with data: the set head, the files to erase, the copy logs and the
// acknowledgements.
void closeSet(const std::string& cBisDatum, std::uint32_t logRec) {
  table::WorkArea& fs = satz::areaOf("FILSYS", "EXPORT");
  table::WorkArea& filanz = satz::areaOf("FILANZ", "EXPORT");
  table::WorkArea& log = satz::areaOf("FILLOG", "EXPORT");
  // The first table's record doubles as the head. EXP_PROG sends a set without FILANZ records to
  // emptySet, so record 1 exists here.
  filanz.goTo(1);
  filanz.put("GSTELLE", Value(feldText(fs, "HIER")));
  filanz.put("DATUM", Value(datkurz(varText("cp_datum"))));
  filanz.put("SACHBE", Value(varText("cp_sbnr")));
  filanz.put("LOGNR", Value::integer(logRec));
  filanz.put("BISDATUM", Value(cBisDatum));
  if (satz::fieldType(filanz, "QXVERSION") == 'C') {
    Value v = INIFind(filDaten(), Value("PARAMETER"), "QXWIN-VERSION");
    if (v.isText()) filanz.put("QXVERSION", v);
  }
  Value info;
  if (satz::fieldType(filanz, "FILINFO") == 'C' && lang::tryGetVariable("cFilInfo", info) && info.isText())
    filanz.put("FILINFO", info);
  filanz.flush();
  Value loesch;
  if (lang::tryGetVariable("aDatLoesch", loesch) && loesch.isArray())
    for (const Value& f : loesch.arr().items) {
      if (f.isText()) QxFErase(f.text());
      FIL_ProgressLauf();
    }
  Value zuwachs;
  if (lang::tryGetVariable("aZuwachs", zuwachs) && zuwachs.isArray())
    for (const Value& f : zuwachs.arr().items) {
      if (!f.isText()) continue;
      table::WorkArea* l = openSetTable(f.text(), "LOGDATEI", true);
      if (!l) continue;
      for (std::uint32_t r = 1; r <= l->lastRec(); ++r) {
        l->goTo(r);
        if (rtrim(feldText(*l, "ART")) == "OK") l->put("ART", Value(" "));
      }
      closeAlias("LOGDATEI");
    }
  const std::string code = rtrim(feldText(fs, "GSTELLE"));
  const std::uint32_t last = log.lastRec();
  // The numbers are unsigned, so 30 - 50 would wrap without the test. With 61 log records the loop
  // reads 11 to 61, which is 51 records.
  for (std::uint32_t r = last > 50 ? last - 50 : 1; r <= last; ++r) {
    log.goTo(r);
    if (log.eof()) break;
    if (rtrim(feldText(log, "EXP_IMP")) != "I" || rtrim(feldText(log, "GSTELLE")) != code) continue;
    if (feldZahl(log, "ANTW_LOGNR") <= 0 || !satz::blankText(feldText(log, "ANTW_DATUM"))) continue;
    // An acknowledgement leaves DATEI blank, which tells it from a table record; LOGNR is the
    // counterpart's number from ANTW_LOGNR.
    filanz.append();
    filanz.put("LOGNR", log.get("ANTW_LOGNR"));
    filanz.put("DATUM", log.get("DATUM"));
    filanz.put("SACHBE", log.get("SACHBE"));
    filanz.unlock();
  }
  // The scan above moved FILLOG; this puts it back on the record of this export.
  log.goTo(logRec);
  closeAlias("FILANZ");
  if (lang::isFunction("FIL_LetzterExport_Import")) lang::callFunction("FIL_LetzterExport_Import", {Value("EXPORT")});
}

// Step 12 of an empty set; the export's result.
int emptySet(std::uint32_t logRec) {
  logRecord(logRec, [](table::WorkArea&) { delsatz(); });
  closeAlias("FILANZ");
  setVar("cLetzteFehlerMeldung", Value(" Keine Export-Daten vorhanden"));
  Value email = INIFind(filDaten(), Value("PARAMETER"), "EMAIL-EXPORT");
  const bool perMail = email.isArray() && !email.arr().items.empty() && email.arr().items[0].isText() &&
                       email.arr().items[0].text() == "J";
  // The socket commands are tried when the set does not go by mail and EXP-SOCKET-COPY is "J".
  // Their success turns the empty set's 1 into -1.
  if (perMail || parameter("EXP-SOCKET-COPY") != "J") return 1;
  // By name: the socket layer stands on the export.
  Value ok = lang::callFunction("Fil_QxSocketBefehl",
                                {INIFind(filDaten(), Value("PARAMETER"), "EXP-SOCKET-BEFEHLE"), Value(), Value(false)});
  if (ok.isTrue()) return -1;
  setVar("cLetzteFehlerMeldung", Value(" Keine Verbindung oder Verbindungsabbruch "));
  return 1;
}

}  // namespace

int EXP_PROG(const std::string& cBisDatum) {
  lang::PrivateScope scope;
  table::KeepArea keep;
  table::WorkArea& fs = satz::areaOf("FILSYS", "EXP_PROG");
  // Kept because later steps may move FILSYS; step 10 returns to this record before going on.
  const std::uint32_t fsRec = fs.recno();
  setVar("tfOpenBVK", Value(true));
  setVar("tfOpenBuch", Value(true));
  const std::string code = trim(feldText(fs, "GSTELLE"));
  const std::string tmp = Fil_LW(feldText(fs, "EXP_LW")) + code + ".TMP\\";
  privat("cDatei", Value(""));
  privat("aDatLoesch", Value::newArray());
  privat("aZuwachs", Value::newArray());
  privat("TfExport", Value(true));
  privat("cFilTMP", Value(tmp));
  // Declared here so that setVar in the steps fills privates of this scope, which end with the
  // export.
  for (const char* n : {"cExpBereich", "cExpArt", "cExpDatei", "nIndexNr", "nIndexLg", "cIndexFld", "cSatzVor",
                        "cSatzSeekVor", "cSatzNach", "cOriAlias", "aDBT", "cExFelder", "cNurFelder", "nDateiClose",
                        "nDBTDateiClose", "cNrDatei", "nFehler", "xDummy"})
    privat(n, Value());
  QxDirMake(tmp);
  // 2. An earlier set still waits for its transfer.
  if (Qxfile(tmp + "QXERRFILLOG.LFD") && Qxfile(tmp + "QXFILANZ.DBF") && Qxfile(tmp + "QXKENN.DBF")) {
    const std::int64_t rec = static_cast<std::int64_t>(zahl(Value(QxMemoRead(tmp + "QXERRFILLOG.LFD"))));
    QXGOTO("FILLOG", rec);
    QxFErase(tmp + "QXERRFILLOG.LFD");
    return -1;
  }
  // A counterpart without code or number would take the central journal's
  // entries out for nobody.
  if (kennModus() != "JA" && (code.empty() || satz::blankText(feldText(fs, "GSTELLE_NR")))) {
    FIL_FEHLER("Gegenstelle " + code + " ohne Filialnummer: Export nicht m\x94glich !");
    return 1;
  }
  // 3. The pending journal.
  if (!pendingJournalMake(tmp + "QXKENN.DBF")) {
    FIL_FEHLER(dateiNichtAngelegt(tmp + "QXKENN.DBF"));
    return 1;
  }
  // 4. The previous set in the transfer directory.
  if (previousSet(Fil_LW(feldText(fs, "EXP_WRITE")) + code + "\\") != 0) return 1;
  // 5. Where the comparisons write.
  const int quelle = FIL_KennQuelle();
  if (quelle < 0) return 1;
  // 6. The log record.
  table::WorkArea& log = satz::areaOf("FILLOG", "EXP_PROG");
  std::uint32_t logRec;
  {
    table::KeepArea k;
    table::selectArea(log.number());
    satzadd();
    log.put("EXP_IMP", Value("E"));
    log.put("GSTELLE", fs.get("GSTELLE"));
    log.put("SACHBE", Value(varText("cp_sbnr")));
    log.put("SB_NAME", Value(varText("cp_sbname")));
    log.put("DATUM", Value(datkurz(varText("cp_datum"))));
    log.put("UHR", Value(satz::timeNow()));
    log.put("BISDATUM", Value(cBisDatum));
    log.unlock();
    logRec = log.recno();
  }
  // 7.-9. Comparisons, the journal back, the distribution.
  comparisons();
  if (FIL_KennVerteilen(cBisDatum, fsRec) != 0) return 1;
  // 10. The set tables and the merge.
  fs.goTo(fsRec);
  {
    table::KeepArea k;
    opendbf("QXFILANZ", "FILANZ", {}, false);
    table::WorkArea& kat = satz::areaOf("FILANZ", "EXP_PROG");
    // Copies the structure alone from the catalogue table. Its alias is closed first because the
    // set's own table is opened as FILANZ next.
    table::copyStructure(kat, tmp + "QXFILANZ.DBF");
    closeAlias("FILANZ");
  }
  if (!openSetTable(tmp + "QXFILANZ.DBF", "FILANZ", true) || !openSetTable(tmp + "QXKENN.DBF", "ZWIKENN", true))
    lang::raiseError(lang::kGenOpen, "Set table cannot be opened", tmp);
  if (!(kennModus() == "JA" && quelle == 0)) FIL_KennZusammen();
  satz::areaOf("ZWIKENN", "EXP_PROG").orderCreate(tmp + "QXKENN.NTX", "datei+kennung", {}, false);
  // 11. The tables.
  const std::vector<std::string> secs = sectionNames();
  bool lineOpen = false;
  for (std::size_t i = 1; i < secs.size(); ++i) {
    const std::string& sec = secs[i];
    setVar("cExpBereich", Value(sec));
    const std::string art = trim(satz::valueText(defWert(sec, "ART")));
    setVar("cExpArt", Value(art));
    // A blank ART or "1" is exported whatever its STUFE; the level test below holds back the other
    // kinds.
    const bool journalArt = art.empty() || art == "1";
    if (filterGreift(sec, "EXP-DATEI-FILTER") || trim(satz::valueText(defWert(sec, "DATEI"))).empty() ||
        (!fil_StufeOK() && !journalArt) || filterGreift(sec, "NUR-VERGLEICH-FILTER"))
      continue;
    // A table passed over with -1 leaves its progress line open, so the next section ends it here.
    if (lineOpen) Fil_StrFile(1);
    Fil_StrFile(0, "Exportieren " + sec);
    lineOpen = true;
    long count = 0;
    if (art == "3") FIL_EXPCOPY();
    else if (journalArt || art == "2" || art == "5" || art == "S") count = tableExport(sec);
    if (count < 0) continue;
    // Each section not passed over raises ANZ_DATEI; one without a journal export, such as ART
    // "3", adds 0 to ANZ_DSATZ.
    logRecord(logRec, [&](table::WorkArea& l) {
      l.put("ANZ_DATEI", Value(feldZahl(l, "ANZ_DATEI") + 1));
      l.put("ANZ_DSATZ", Value(feldZahl(l, "ANZ_DSATZ") + count));
      l.put("ANZ_FEHLER", Value(varNumber("nAnzahlFehler")));
    });
    Fil_StrFile(1);
    lineOpen = false;
  }
  // 12. Closing.
  Fil_StrFile(0, "Export Abschluss ");
  {
    table::WorkArea& zk = satz::areaOf("ZWIKENN", "EXP_PROG");
    // The pack removes the entries that the record hook marked deleted. The index served the walk
    // alone and is erased so that it does not travel with the set.
    zk.orderListClear();
    zk.pack();
    closeAlias("ZWIKENN");
    QxFErase(tmp + "QXKENN.NTX");
  }
  table::WorkArea& filanz = satz::areaOf("FILANZ", "EXP_PROG");
  log.goTo(logRec);
  // Both tests are needed: a journal holding nothing but an entry whose record is not found still
  // creates a FILANZ record, yet ANZ_DSATZ stays 0.
  if (filanz.lastRec() == 0 || feldZahl(log, "ANZ_DSATZ") == 0) {
    const int r = emptySet(logRec);
    Fil_StrFile(1);
    return r;
  }
  closeSet(cBisDatum, logRec);
  Fil_StrFile(1);
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(EXP_PROG) {
  return qx::lang::Value(qx::filial::EXP_PROG(qx::lang::args::textOr(args[0])));
}
QX_FUNCTION(fil_StufeOK) { return qx::lang::Value(qx::filial::fil_StufeOK()); }
QX_FUNCTION(ExpDatumOk) { return qx::lang::Value(qx::filial::ExpDatumOk()); }
