/*
 * Applies the exchange set of one counterpart to the local tables. IMP_PROG checks the set and
 * walks the sections of the definitions; for a section of records importTable prepares the target,
 * its index and its memo table, IMP_DBFREC goes through the journal entries of the table, and
 * IMP_RECUPD applies a single entry. They hand data on through private variables such as
 * cOriAlias, nIndexNr and cExFelder and through fixed aliases such as FILANZ, ZWIKENN and
 * ZWIDATEI, so an inner step relies on what the outer one has set and positioned. A marker file
 * and the IMPORTIERT flag of the entries record how far a run has come.
 */
#include "basics/filial/filimport.h"

#include <cstdio>
#include <vector>

#include "basics/filial/filemail.h"
#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filkenn.h"
#include "basics/filial/filkopie.h"
#include "basics/filial/filtransport.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/killrepair.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

namespace {


// Runs the change on the area's current record under a record lock, and returns false without
// running it at end of file or when the lock is refused. The area is selected first because
// satzlock works on the current one; KeepArea then brings back the caller's selection.
template <class F>
bool locked(table::WorkArea& a, F change) {
  table::KeepArea keep;
  table::selectArea(a.number());
  if (a.eof() || !satzlock()) return false;
  change(a);
  a.unlock();
  return true;
}

// Commas are put around both list and name so that whole names match: GEHEIM is not found in
// "GEHEIMNIS,SALDO". Case and blanks count, so lists must be written without blanks after the
// commas.
bool listed(std::string_view list, const std::string& name) {
  return ("," + std::string(list) + ",").find("," + name + ",") != std::string::npos;
}

// Does a value fit the field (texts by their trimmed length, numbers by
// their width with the field's decimals)?
bool fits(const table::Field& f, const Value& v) {
  // Trailing blanks are only padding and do not count against the width.
  if (f.type == 'C' && v.isText()) return rtrim(v.text()).size() <= static_cast<std::size_t>(f.len);
  if ((f.type == 'N' || f.type == 'F') && v.isNumber()) {
    char buf[64];
    // The number is measured as it would be written. In a field of width 12 with 2 decimals
    // 123456789.5 becomes "123456789.50", 12 characters, and fits, while 1234567890.5 needs 13 and
    // does not.
    std::snprintf(buf, sizeof buf, "%.*f", f.dec, v.asDouble());
    return std::string_view(buf).size() <= static_cast<std::size_t>(f.len);
  }
  return true;
}

// The fields FIL_SATZCOPY would copy from alias into the current area, by
// target position.
template <class F>
void eachCopied(table::WorkArea& target, table::WorkArea& source, std::string_view ex, std::string_view nur, F f) {
  for (int i = 1; i <= target.fieldCount(); ++i) {
    const std::string name = rtrim(target.fieldName(i));
    const int from = source.fieldPos(name);
    // A field missing in the source is passed over, so the target keeps its own value there and
    // the two structures need not be the same.
    if (!from) continue;
    // The two lists are alternatives: once nur has a name in it, it alone decides and ex is not
    // looked at.
    if (nur.empty() ? listed(ex, name) : !listed(nur, name)) continue;
    f(i, from, name);
  }
}

std::string countsFile(table::WorkArea& anz) { return rtrim(feldText(anz, "DATEI")); }

// Pads on the left, so 12 in width 5 gives three blanks and "12". A longer number is not cut.
std::string blanksRight(std::uint32_t n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*u", width, n);
  return buf;
}

// Called after the record has been written, so a cut in between leaves an applied entry unmarked
// rather than a marked one unapplied. The flush puts the mark on disk at once. Extracts without
// the character field IMPORTIERT go without marks.
void markImported(table::WorkArea& zk) {
  if (satz::fieldType(zk, "IMPORTIERT") != 'C') return;
  zk.put("IMPORTIERT", Value("J"));
  zk.flush();
}

}  // namespace

// Copies into the current record of the selected area, which the caller must have locked. The
// result is 0 in each case, also when the alias is not open and nothing was copied.
int FIL_SATZCOPY(std::string_view alias, std::string_view exFelder, std::string_view nurFelder) {
  lang::PrivateScope scope;
  table::WorkArea& target = satz::current("FIL_SATZCOPY");
  table::WorkArea* source = table::areaByAlias(alias);
  if (!source) return 0;
  lang::declarePrivate("lx", Value(0));
  lang::declarePrivate("cFeld", Value(""));
  eachCopied(target, *source, exFelder, nurFelder, [&](int i, int from, const std::string& name) {
    // The position and name of the field being written are also held in the privates lx and cFeld,
    // which end with this call's scope.
    lang::setVariable("lx", Value(i));
    lang::setVariable("cFeld", Value(name));
    target.put(i, source->get(from));
  });
  return 0;
}

// Applies the current entry of ZWIKENN to the record on which the caller's seek left the target.
// The privates declared here get no scope of their own, so the caller has to open one around each
// call, as IMP_DBFREC does. There is no return value: failures go to the error log, and the entry
// then stays unmarked.
void IMP_RECUPD() {
  lang::declarePrivate("tfOK", Value(true));
  lang::declarePrivate("cSonderFeld", Value(""));
  lang::declarePrivate("cSNRFeld", Value(""));
  table::WorkArea& zk = satz::areaOf("ZWIKENN", "IMP_RECUPD");
  table::WorkArea& anz = satz::areaOf("FILANZ", "IMP_RECUPD");
  const std::string alias = varText("cOriAlias");
  table::WorkArea& dst = satz::areaOf(alias, "IMP_RECUPD");
  const std::string art = rtrim(feldText(zk, "ART"));
  const std::string kennung = feldText(zk, "KENNUNG");
  const std::string nr = varText("cNrDatei");
  const std::string datei = countsFile(anz);
  const std::string satzVor = varText("cSatzVor");
  // A positive result of the section's cSatzVor expression drops the entry, with neither a message
  // nor a mark.
  if (!trim(satzVor).empty() && zahl(lang::eval(satzVor)) > 0) return;
  table::selectArea(dst.number());
  const bool found = !dst.eof();
  const std::string fehlerOff = varText("cFehlerOff");
  // The memo fields are added to the excluded ones. They hold record numbers of the sender's memo
  // table, which would point to foreign texts in the local one.
  const std::string ex = varText("cExFelder") + "," + varText("cDBTFeld") + ",";
  const std::string nur = varText("cNurFelder");
  Value dbt;
  lang::tryGetVariable("aDBT", dbt);
  const bool isVerg = satz::upper(alias) == "ZWIVERG";
  // The comparison table is kept without memos, so an empty pair list stops the steps below from
  // touching any chain.
  Value pairs = isVerg ? Value::newArray() : dbt;
  auto copyIn = [&]() -> bool {
    // A value the local field cannot hold would be cut: the entry stays
    // undone and is reported.
    table::WorkArea& src = satz::areaOf("ZWIDATEI", "IMP_RECUPD");
    std::string wide;
    eachCopied(dst, src, ex, nur, [&](int i, int from, const std::string& name) {
      if (wide.empty() && !fits(dst.fields()[static_cast<std::size_t>(i - 1)], src.get(from))) wide = name;
    });
    if (!wide.empty()) {
      FIL_FEHLER(datei + " Datei XX" + nr + " Kennung " + kennung + " Feld " + wide + " zu breit");
      return false;
    }
    return true;
  };
  // Shared ending of adding and changing. The cSatzNach expression runs while the record is still
  // locked, the target is selected again because the expression may have moved to another area,
  // and the mark comes last.
  auto finish = [&]() {
    table::selectArea(dst.number());
    const std::string nach = varText("cSatzNach");
    if (!trim(nach).empty()) setVar("Egal", lang::eval(nach));
    table::selectArea(dst.number());
    dst.unlock();
    markImported(zk);
  };
  auto lockFailed = [&]() {
    FIL_FEHLER(datei + " Datei XX" + nr + " Kennung " + kennung + " Datensatz gesperrt");
  };
  // A run that takes up a cut-off import may find the record that run
  // added before it could mark the entry: it is brought up to date instead
  // of being added twice.
  const bool wieder = varNumber("nImpWieder") > 0;
  if (art == "N" && found && wieder) {
    if (!copyIn()) return;
    if (!satzlock()) return lockFailed();
    FIL_SATZCOPY("ZWIDATEI", ex, nur);
    finish();
    return;
  }
  // "?" leaves the choice to the local table: without a record it adds one here, with a record it
  // falls through to the overwriting step below.
  if (art == "N" || (art == "?" && !found)) {
    if (!copyIn()) return;
    // (an append cut off in a killed run left no record: the table engine
    // removes an appended record killed before its values)
    // The new record is written with its values in one step.
    table::WorkArea* src = table::areaByAlias("ZWIDATEI");
    std::vector<std::pair<int, Value>> werte;
    if (src) eachCopied(dst, *src, ex, nur, [&](int i, int from, const std::string&) { werte.emplace_back(i, src->get(from)); });
    table::selectArea(dst.number());
    satzaddMit(werte);
    finish();
    return;
  }
  if (!found) {
    // An IMP-FEHLER-OFF text containing the kind's letter silences the message. The test for an
    // empty kind is needed because find on an empty string succeeds at position 0, which would
    // silence it too.
    if (fehlerOff.find(art) == std::string::npos || art.empty())
      FIL_FEHLER(datei + " Datei XX" + nr + " Kennung " + kennung + " Datensatz nicht gefunden");
    return;
  }
  // The empty kind is ruled out first, since an empty string is found in any text and would be
  // taken as a change.
  if (!art.empty() && std::string("AN\x8E?").find(art) != std::string::npos) {
    if (!copyIn()) return;
    if (!satzlock()) return lockFailed();
    FIL_SATZCOPY("ZWIDATEI", ex, nur);
    finish();
    return;
  }
  const bool hasPairs = pairs.isArray() && !pairs.arr().items.empty();
  // Memo chains are handled before the record is deleted, because their heads are read from its
  // fields. A head of 0 means no chain and is passed over. dbtwrite works in another table, so the
  // target is selected again before delsatz, which deletes in the current area.
  if (art == "L" && feldZahl(anz, "ANZ_LOESCH") > 0) {
    if (!satzlock()) return lockFailed();
    if (hasPairs)
      for (const Value& p : pairs.arr().items) {
        if (!p.isArray() || p.arr().items.size() < 2) continue;
        const std::string f = trim(satz::valueText(p.arr().items[0]));
        lang::setVariable("cSNRFeld", Value(f));
        const auto n = static_cast<std::int64_t>(feldZahl(dst, f));
        if (n > 0) dbtwrite(n, trim(satz::valueText(p.arr().items[1])), "", "");
      }
    table::selectArea(dst.number());
    delsatz();
    dst.unlock();
    return;
  }
  if (art == "T" && hasPairs) {
    const std::string tmp = varText("cFilTMP");
    if (!Qxfile(tmp + "XXDBT.DBF")) {
      FIL_FEHLER(datei + " Datei XXDBT.DBF  Kennung " + kennung + " DBT Fehlt");
    } else {
      // Opened at the first memo entry and left open for later ones; IMP_PROG closes it at the end
      // of the run.
      if (!table::areaByAlias("ZWIDBTDATEI")) openSetTable(tmp + "XXDBT", "ZWIDBTDATEI", true);
      table::selectArea(dst.number());
      if (!satzlock()) return lockFailed();
      const std::string ref = satz::upper(rtrim(feldText(zk, "REF_MACRO")));
      for (const Value& p : pairs.arr().items) {
        if (!p.isArray() || p.arr().items.size() < 2) continue;
        const std::string f = satz::upper(trim(satz::valueText(p.arr().items[0])));
        // REF_MACRO must begin with the name of the memo field, compared in upper case. The pairs
        // are tried in their order and the first match ends the loop.
        if (f.empty() || ref.rfind(f, 0) != 0) continue;
        lang::setVariable("cSNRFeld", Value(f));
        // SNR is the head of the text in the set's memo table, while the target's field holds the
        // head of the local chain. The text is read through the first and written through the
        // second; the head returned is stored, since a record without a text has had 0 there until
        // now.
        const std::string text = DBTRead(static_cast<std::int64_t>(feldZahl(zk, "SNR")), "ZWIDBTDATEI");
        const auto n = static_cast<std::int64_t>(feldZahl(dst, f));
        const std::int64_t head = dbtwrite(n, trim(satz::valueText(p.arr().items[1])), kennung, text);
        table::selectArea(dst.number());
        dst.put(f, Value::integer(head));
        break;
      }
      table::selectArea(dst.number());
      dst.unlock();
    }
    markImported(zk);
    table::selectArea(dst.number());
  }
}

// Works off the journal entries that belong to the current line of FILANZ, which the caller has
// positioned. The table name comes from that line, the local target from the alias. Failures of
// single entries are logged and the loop goes on, so the result is 0 in each case.
int IMP_DBFREC(std::string_view aliasV, const Value& aDBT) {
  lang::PrivateScope scope;
  const std::string alias(aliasV);
  table::WorkArea& anz = satz::areaOf("FILANZ", "IMP_DBFREC");
  table::WorkArea& zk = satz::areaOf("ZWIKENN", "IMP_DBFREC");
  table::WorkArea& log = satz::areaOf("FILLOG", "IMP_DBFREC");
  lang::declarePrivate("cNrDatei", Value(satz::zeroPadded(anz.recno(), 3)));
  lang::declarePrivate("nLetztPos", Value(0));
  // The record import reads the target and its memo pairs by name.
  lang::declarePrivate("cOriAlias", Value(alias));
  // This aDBT hides the one importTable works with, so the comparison pass can hand in an empty
  // value without changing the section's own pairs.
  lang::declarePrivate("aDBT", aDBT);
  const bool isVerg = satz::upper(alias) == "ZWIVERG";
  const std::string nr = varText("cNrDatei");
  const std::string datei = countsFile(anz);
  const std::string tmp = varText("cFilTMP");
  const std::string seekVor = varText("cSatzSeekVor");
  const int order = static_cast<int>(varNumber("nIndexNr"));
  const std::size_t lg = static_cast<std::size_t>(varNumber("nIndexLg"));
  const std::string fehlerOff = varText("cFehlerOff");
  const bool withMark = satz::fieldType(zk, "IMPORTIERT") == 'C';
  long count = 0;
  table::selectArea(zk.number());
  // Finds the first entry of this file through the index on datei+kennung+art. Its entries follow
  // one another there, so the loop may stop at the first other name.
  zk.seek(Value(datei));
  while (!zk.eof() && rtrim(feldText(zk, "DATEI")) == datei) {
    const std::string art = rtrim(feldText(zk, "ART"));
    const auto snr = static_cast<std::uint32_t>(feldZahl(zk, "SNR"));
    auto next = [&]() {
      table::selectArea(zk.number());
      zk.skip(1);
    };
    // Without a record number there is nothing in the set to copy from, and only a deletion can do
    // without one. Memo entries mean nothing to the comparison table. Neither case is counted.
    if ((snr == 0 && art != "L") || (isVerg && art == "T")) {
      next();
      continue;
    }
    // Applied by an import that was cut off afterwards: counted with this
    // run's, whose log line it is too.
    if (withMark && !isVerg && rtrim(feldText(zk, "IMPORTIERT")) == "J") {
      ++count;
      next();
      continue;
    }
    // Counted in the first pass alone, since the second goes through the same entries. What counts
    // is the entry as such, so one that fails further down is included.
    if (!isVerg) ++count;
    if (art != "T" && art != "L") {
      if (!table::areaByAlias("ZWIDATEI")) {
        const std::string path = tmp + "XX" + nr + ".DBF";
        if (!Qxfile(path)) {
          FIL_FEHLER("Datei nicht Vorhanden " + path);
          next();
          continue;
        }
        openSetTable(path, "ZWIDATEI", true);
      }
      // SNR is the record number within the XX file, not a key.
      if (QXGOTO("ZWIDATEI", snr).text() == kEofMarker) {
        FIL_FEHLER(datei + blanksRight(snr, 5) + " FEHLER " + feldText(zk, "INFO"));
        next();
        continue;
      }
    }
    table::selectArea(zk.number());
    // Asked before the target is searched, and any value other than 0 drops the entry. The later
    // cSatzVor is asked after the seek and drops it for positive values only.
    if (!trim(seekVor).empty() && zahl(lang::eval(seekVor)) != 0) {
      next();
      continue;
    }
    // KENNUNG is wider than most keys, so it is cut to the length of the index key. With KONTO of
    // 8 characters the entry for 1000 is sought as "1000" and four blanks.
    const std::string key = feldText(zk, "KENNUNG").substr(0, lg);
    const bool found = QXSEEK(alias, order, Value(key)).text() != kEofMarker;
    table::selectArea(zk.number());
    if (found && art == "N") {
      if (fehlerOff.find(art) == std::string::npos)
        FIL_FEHLER(datei + " Datei XX" + nr + " Kenn " + feldText(zk, "KENNUNG") + " vorhanden");
    } else {
      // Gives the privates declared by IMP_RECUPD an end with each entry, so none carries over to
      // the next.
      lang::PrivateScope entry;
      IMP_RECUPD();
    }
    next();
  }
  // The next line of FILANZ has another XX file under the same alias, so this one must be closed
  // here.
  closedbf("ZWIDATEI");
  table::selectArea(log.number());
  locked(log, [&](table::WorkArea& l) {
    l.put("ANZ_DATEI", Value(feldZahl(l, "ANZ_DATEI") + 1));
    l.put("ANZ_DSATZ", Value(feldZahl(l, "ANZ_DSATZ") + count));
    // Files and records are added to the line, but the error count is replaced, because
    // nAnzahlFehler already runs over the whole import.
    l.put("ANZ_FEHLER", Value(varNumber("nAnzahlFehler")));
  });
  table::selectArea(log.number());
  return 0;
}

namespace {

// Step 5: the sender's status text with this import's flag, date and time.
std::string statusText(const std::string& info) {
  // Takes hours and minutes, "14:05" out of "14:05:33". A text opening with "<" keeps its second
  // character as the flag and its rest from the fourth on, so "<X>Info" becomes X, date, blank,
  // time and "Info". Otherwise the flag is J when the first ten characters are blank and N when
  // not, and the first 17 characters are replaced.
  const std::string hm = satz::timeNow().substr(0, 5);
  if (!info.empty() && info[0] == '<')
    return (info.size() > 1 ? info.substr(1, 1) : " ") + varText("cp_datum") + " " + hm +
           (info.size() > 3 ? info.substr(3) : "");
  const std::string head = info.substr(0, std::min<std::size_t>(10, info.size()));
  return std::string(satz::blankText(head) ? "J" : "N") + varText("cp_datum") + " " + hm +
         (info.size() > 17 ? info.substr(17) : "");
}

// Step 8: the set's journal extract into every other numbered counterpart's
// pending journal.
void forward(const std::string& savLw, std::uint32_t running) {
  table::WorkArea& fs = satz::areaOf("FILSYS", "IMP_PROG");
  table::WorkArea* zk = openSetTable(savLw + "QXKENN", "ZWIKENN", false);
  if (!zk) return;
  std::string lw = varText("cQXLW");
  if (lw.empty()) lw = QxGetDir("", "DBF");
  const std::string work = lw + "ZWIFIL.DBF";
  setVar("cDatei", Value(work));
  // The extract is first copied to a work file, because appendFrom reads from a file by path, and
  // the same one serves each counterpart.
  table::copyTo(*zk, work, {}, {});
  for (std::uint32_t r = 1; r <= fs.lastRec(); ++r) {
    fs.goTo(r);
    if (fs.eof()) break;
    // The counterpart whose set is being imported is left out, or it would get its own changes
    // back. With the test tables an import from B1 goes on to B2 alone.
    if (r == running || satz::blankText(feldText(fs, "GSTELLE")) || satz::blankText(feldText(fs, "GSTELLE_NR"))) continue;
    const std::string path = pendingJournal(feldText(fs, "EXP_LW"), feldText(fs, "GSTELLE"));
    setVar("cDatei", Value(path));
    if (!Qxfile(path)) {
      QxDirMake(path.substr(0, path.rfind('\\') + 1));
      table::copyStructure(*zk, path);
    }
    table::WorkArea* zwi = openSetTable(path, "ZWI", true);
    if (!zwi) {
      FIL_FEHLER(dateiNichtAngelegt(path));
      continue;
    }
    table::appendFrom(*zwi, work, {}, {});
    if (zwi->fieldPos("SNR"))
      for (std::uint32_t i = 1; i <= zwi->lastRec(); ++i) {
        zwi->goTo(i);
        // SNR points into the XX files of the received set and has no meaning in another one, so
        // the pending journal carries 0.
        zwi->put("SNR", Value::integer(0));
      }
    zwi->unlock();
    closeAlias("ZWI");
  }
  // IMP_PROG goes on working with the running counterpart, so the loop's position is undone.
  // ZWIKENN is closed because IMP_PROG opens the extract in the working folder under the same
  // alias next.
  fs.goTo(running);
  closeAlias("ZWIKENN");
}

// Steps 11.5 to 11.16 for one section of the record import.
void importTable(const std::string& sec, const std::string& impArt) {
  // Must come first: cOriAlias, cExpDatei and the pair list are read right after this call.
  Value dbt = tabellenSchluessel(sec, "IMP");
  setVar("cFehlerOff", Value(satz::valueText(defWert(sec, "IMP-FEHLER-OFF"))));
  setVar("cDBTFeld", Value(""));
  std::string alias = varText("cOriAlias");
  const std::string datei = varText("cExpDatei");
  // A table without any entry in the extract is left here, before anything is opened for it.
  if (alias.empty() || datei.empty() || QXSEEK("ZWIKENN", 1, Value(datei)).text() == kEofMarker) return;
  table::WorkArea& zk = satz::areaOf("ZWIKENN", "IMP_PROG");
  const std::string firstDatei = rtrim(feldText(zk, "DATEI")), firstKenn = rtrim(feldText(zk, "KENNUNG"));
  if (varNumber("nIndexNr") == 0) setVar("nIndexNr", Value(1));
  if (!table::areaByAlias(alias)) {
    katalogOeffnen(alias);
    // nDateiClose says how the target is left at the end: 1 was opened here and gets closed, 2 was
    // open before but had its indexes replaced and gets reopened, and otherwise it stays open on
    // order 1.
    setVar("nDateiClose", Value(1));
  }
  // Records a cut-off run added without their keys: the table engine gives
  // them their keys (at the table's open, or here when it stayed open).
  if (varNumber("nImpWieder") > 0)
    if (table::WorkArea* ziel = table::areaByAlias(alias)) table::repairKilledWriters(*ziel);
  std::string memoAlias;
  if (dbt.isArray() && !dbt.arr().items.empty()) {
    std::string felder;
    for (const Value& p : dbt.arr().items)
      if (p.isArray() && !p.arr().items.empty()) felder += trim(satz::valueText(p.arr().items[0])) + ",";
    setVar("cDBTFeld", Value(felder));
    const Value& p = dbt.arr().items[0];
    if (p.isArray() && p.arr().items.size() > 1) memoAlias = trim(satz::valueText(p.arr().items[1]));
    if (!memoAlias.empty() && !table::areaByAlias(memoAlias)) {
      katalogOeffnen(memoAlias);
      setVar("nDBTDateiClose", Value(1));
    }
  }
  const std::string vorher = defRoh(sec, "IMP-DATEI-VORHER");
  setVar("cFunVorher", Value(vorher));
  if (!trim(vorher).empty()) setVar("xDummy", lang::eval(vorher));
  // Read again, as the expression just evaluated may have set another cOriAlias or closed the
  // table.
  alias = varText("cOriAlias");
  table::WorkArea* dst = alias.empty() ? nullptr : table::areaByAlias(alias);
  if (!dst) {
    FIL_FEHLER("Datei " + firstDatei + " " + firstKenn + " Datei konnte nicht er\x94" "ffnet werden");
    return;
  }
  table::selectArea(dst->number());
  const std::string indexFld = varText("cIndexFld");
  // A section with an index expression of its own gets a temporary index, whose file name carries
  // cp_sbnr. The other indexes are detached first, so it becomes order 1.
  if (!trim(indexFld).empty()) {
    setVar("nIndexNr", Value(1));
    dst->orderListClear();
    dst->orderCreate(QxGetDir("ZWFIL2" + trim(varText("cp_sbnr")) + ".NTX"), indexFld, {}, false);
    setVar("nDateiClose", Value(varNumber("nDateiClose") == 1 ? 1 : 2));
  } else if (varNumber("nIndexNr") == 0) {
    // nIndexNr was given a default of 1 further up, so 0 at this point was set in the meantime,
    // for example by the IMP-DATEI-VORHER expression.
    FIL_FEHLER("Datei " + firstDatei + " " + indexFld + " Index-Feld nicht definiert");
    return;
  } else {
    dst->setOrder(static_cast<int>(varNumber("nIndexNr")));
    setVar("cIndexFld", Value(dst->orderKey()));
  }
  auto keyLength = [&]() {
    const std::string key = varText("cIndexFld");
    // The key expression names fields without an alias, so it has to be evaluated in the target's
    // area. For KONTO the length is 8, and an empty expression gives 0.
    table::AreaScope in(dst->number());
    setVar("nIndexLg", Value(static_cast<long>(
                           trim(key).empty() ? 0 : satz::valueText(lang::eval(key)).size())));
  };
  keyLength();
  table::WorkArea& anz = satz::areaOf("FILANZ", "IMP_PROG");
  // One run over the lines of FILANZ for this file. m is the number of runs planned, so the
  // progress total fits both: 30 records and 5 deletions with m = 2 make 70 steps.
  auto pass = [&](const std::string& target, const Value& pairs, int m) {
    QXSEEK("FILANZ", 1, Value(datei));
    table::selectArea(anz.number());
    FIL_ProgressSet((feldZahl(anz, "ANZ_DSATZ") + feldZahl(anz, "ANZ_LOESCH")) * m, "IMPORT: " + varText("cExpBereich"));
    while (!anz.eof() && rtrim(feldText(anz, "DATEI")) == datei && FIL_ProgressLauf()) {
      IMP_DBFREC(target, pairs);
      table::selectArea(anz.number());
      anz.skip(1);
    }
  };
  pass(alias, varValue("aDBT"), impArt == "2" ? 2 : 1);
  // Kind 2 also keeps a second copy of the table in the comparison folder and applies the same
  // entries to it, unless EXP-DATEI-FILTER holds for the section. The section's own DIR-VERGLEICH
  // goes before the one in PARAMETER.
  if (impArt == "2" && !filterGreift(sec, "EXP-DATEI-FILTER")) {
    std::string dir = satz::valueText(defWert(sec, "DIR-VERGLEICH"));
    if (trim(dir).empty()) dir = satz::valueText(INIFind(filDaten(), Value("PARAMETER"), "DIR-VERGLEICH"));
    dir = trim(dir);
    if (dir.empty()) {
      // Without a comparison directory the copy would be the table itself.
      FIL_FEHLER("Datei " + datei + " DIR-VERGLEICH nicht definiert");
    } else {
      dir = Fil_LW(dir);
      setVar("cDirVergleich", Value(dir));
      table::selectArea(dst->number());
      setVar("cIndexFld", Value(dst->orderKey()));
      keyLength();
      if (!Qxfile(dir + datei)) {
        QxDirMake(dir);
        table::copyStructure(*dst, dir + datei);
      }
      table::WorkArea* verg = openSetTable(dir + datei, "ZWIVERG", false);
      if (verg) {
        // The index bears the table's name without its ending, so QXKTO.DBF leads to QXKTO.NTX
        // beside it. It is built once and merely attached on later runs.
        std::string dname = satz::upper(datei);
        if (dname.size() > 4 && dname.substr(dname.size() - 4) == ".DBF") dname.resize(dname.size() - 4);
        dname = dir + dname;
        setVar("cDname", Value(dname));
        if (!Qxfile(dname + ".NTX")) {
          verg->orderCreate(dname, varText("cIndexFld"), {}, false);
        } else {
          verg->orderListClear();
          verg->orderListAdd(dname);
          verg->setOrder(1);
        }
        const double savedNr = varNumber("nIndexNr");
        // The comparison table has just this one index, so order 1 applies during its pass,
        // whatever number the section uses for the real table.
        setVar("nIndexNr", Value(1));
        pass("zwiVerg", Value(""), 2);
        setVar("nIndexNr", Value(savedNr));
        closeAlias("ZWIVERG");
      }
      table::selectArea(dst->number());
    }
  }
  defWert(sec, "IMP-DATEI-NACHHER");
  const int close = static_cast<int>(varNumber("nDateiClose"));
  if (close > 0) closedbf(alias);
  else if (table::WorkArea* a = table::areaByAlias(alias)) a->setOrder(1);
  if (close == 2) {
    table::KeepArea keep;
    // Opened anew with the indexes of the catalogue in place of the temporary one, for the code
    // that had the table open before. KeepArea keeps that from changing the selection.
    opendbf(alias, {}, {}, false);
  }
  if (varNumber("nDBTDateiClose") > 0 && !memoAlias.empty()) closedbf(memoAlias);
}

}  // namespace

// Imports the set of the counterpart on the current FILSYS record and books it on the current
// FILLOG record; both tables must be open and positioned. Returns 1 when the set is refused before
// any section is imported and 0 when the run reached its end. Errors in single entries do not
// change the 0, they show in the log line's ANZ_FEHLER.
int IMP_PROG() {
  lang::PrivateScope scope;
  table::KeepArea keep;
  table::WorkArea& fs = satz::areaOf("FILSYS", "IMP_PROG");
  table::WorkArea& log = satz::areaOf("FILLOG", "IMP_PROG");
  table::selectArea(fs.number());
  const std::string code = trim(feldText(fs, "GSTELLE"));
  const std::string tmp = Fil_LW(feldText(fs, "IMP_LW")) + code + ".TMP\\";
  // Remembered because booking the answers moves FILLOG to other records.
  const std::uint32_t logRec = log.recno();
  privat("cFilTMP", Value(tmp));
  privat("cNrDatei", Value(""));
  privat("tfFehler", Value(false));
  privat("nLogRecno", Value::integer(logRec));
  privat("cSavLw", Value(Fil_LW(feldText(log, "SAV_LWERK"))));
  privat("TfExport", Value(false));
  // Declared empty here so that they belong to this run, are shared by the steps it calls and end
  // with its scope.
  for (const char* n : {"cDatei", "nExpRecno", "cExpBereich", "cImpArt", "cExpDatei", "nIndexNr", "nIndexLg",
                        "cIndexFld", "cSatzVor", "cSatzSeekVor", "cSatzNach", "cOriAlias", "aDBT", "cExFelder",
                        "cNurFelder", "nDateiClose", "nDBTDateiClose", "cFehlerOff", "cDBTFeld", "cFunVorher",
                        "xDummy", "cDirVergleich", "cDname", "Egal"})
    privat(n, Value());
  setVar("tfOpenBVK", Value(true));
  setVar("tfOpenBuch", Value(true));
  if (!QxIfFileExclusive(tmp + "QXFILANZ.DBF")) {
    FIL_FEHLER(tmp + "QXFILANZ.DBF bereits exclusive ge\x94" "ffnet");
    return 1;
  }
  table::WorkArea* anzP = openSetTable(tmp + "QXFILANZ.DBF", "FILANZ", false);
  if (!anzP) {
    FIL_FEHLER(tmp + "QXFILANZ.DBF bereits exclusive ge\x94" "ffnet");
    return 1;
  }
  table::WorkArea& anz = *anzP;
  anz.goTo(1);
  if (satz::fieldType(anz, "QXVERSION") == 'C' && satz::fieldType(fs, "QXVERSION") == 'C')
    locked(fs, [&](table::WorkArea& f) { f.put("QXVERSION", anz.get("QXVERSION")); });
  if (satz::fieldType(anz, "FILINFO") == 'C' && satz::fieldType(fs, "FILINFO") == 'C')
    locked(fs, [&](table::WorkArea& f) { f.put("FILINFO", Value(statusText(feldText(anz, "FILINFO")))); });
  // The import's marker: a cut-off run is applied again by the next one.
  // " I" behind the log record says the import itself had begun, so a run
  // that finds it takes up a cut-off import.
  const std::string marke = Qxfile(importMarker(tmp)) ? QxMemoRead(importMarker(tmp)) : std::string();
  privat("nImpWieder", Value(marke.find(" I") != std::string::npos ? 1 : 0));
  importMarkerWrite(tmp, std::to_string(logRec) + " I");
  // Checks the whole set before the first section is imported, so that a damaged set is refused as
  // a whole.
  for (std::uint32_t r = 1; r <= anz.lastRec(); ++r) {
    anz.goTo(r);
    const bool empty = satz::blankText(feldText(anz, "DATEI"));
    if (empty && r > 1 && feldZahl(anz, "LOGNR") > 0) {
      const auto n = static_cast<std::int64_t>(feldZahl(anz, "LOGNR"));
      if (QXGOTO("FILLOG", n).text() != kEofMarker)
        locked(log, [&](table::WorkArea& l) {
          l.put("ANTW_DATUM", anz.get("DATUM"));
          l.put("ANTW_SB", anz.get("SACHBE"));
        });
      continue;
    }
    if (empty) continue;
    setVar("cNrDatei", Value(satz::zeroPadded(r, 3)));
    if (feldZahl(anz, "ANZ_DSATZ") > 0) {
      const std::string path = tmp + "XX" + varText("cNrDatei") + ".DBF";
      table::WorkArea* zwi = Qxfile(path) ? openSetTable(path, "ZWI", false) : nullptr;
      // The file must hold exactly the number of records announced. If 30 are announced and 29 are
      // there, the set is refused, as it is when the file is missing. A line that announces none
      // needs no file.
      const bool ok = zwi && zwi->lastRec() == static_cast<std::uint32_t>(feldZahl(anz, "ANZ_DSATZ"));
      closeAlias("ZWI");
      if (!ok) {
        FIL_FEHLER("Dateifehler in " + rtrim(feldText(anz, "DATEI")));
        closeAlias("FILANZ");
        QxFErase(importMarker(tmp));
        log.goTo(logRec);
        return 1;
      }
    }
  }
  log.goTo(logRec);
  // The tables add their counts to the log line; a cut-off run's partial
  // counts go, since every entry of the set is counted again.
  if (log.fieldPos("ANZ_DSATZ") > 0) locked(log, [&](table::WorkArea& l) { l.put("ANZ_DSATZ", Value(0)); });
  const std::string mehrere = satz::upper(trim(satz::valueText(INIFind(filDaten(), Value("PARAMETER"), "MEHRERE-EXPORT"))));
  if (mehrere == "JA" || mehrere == "DEF") {
    setVar("nExpRecno", Value::integer(fs.recno()));
    forward(varText("cSavLw"), fs.recno());
  }
  table::WorkArea* zk = openSetTable(tmp + "QXKENN", "ZWIKENN", true);
  if (!zk) lang::raiseError(lang::kGenOpen, "Journal extract cannot be opened", tmp + "QXKENN.DBF");
  std::string idx;
  // An old index file is erased if possible. If it is still there afterwards, the next name is
  // tried, QXKENN1.NTX, QXKENN2.NTX and so on, and the search gives up at 100.
  for (int n = 0;; ++n) {
    idx = tmp + "QXKENN" + (n == 0 ? std::string() : std::to_string(n)) + ".NTX";
    if (Qxfile(idx)) QxFErase(idx);
    if (!Qxfile(idx) || n > 99) break;
  }
  // Within one KENNUNG the entries come in the order of their kind's letter: L before N, so a
  // deletion precedes a new record of the same key, and N before T, so the record exists when its
  // memo text arrives.
  zk->orderCreate(idx, "datei+kennung+art", {}, false);
  anz.orderCreate(tmp + "zwifilanz", "datei", {}, false);
  const std::vector<std::string> secs = sectionNames();
  // Starts at 1, so the first section is not imported as a table; in the test definitions that is
  // PARAMETER.
  for (std::size_t i = 1; i < secs.size(); ++i) {
    const std::string& sec = secs[i];
    setVar("cExpBereich", Value(sec));
    const std::string art = trim(satz::valueText(defWert(sec, "ART")));
    setVar("cImpArt", Value(art));
    if (filterGreift(sec, "IMP-DATEI-FILTER")) continue;
    if (art == "3") {
      FIL_IMPCOPY();
      continue;
    }
    // Blank, 1, 2 and 5 are imported record by record, 3 was handed to FIL_IMPCOPY above, and any
    // other kind is passed over.
    if (!(art.empty() || (art.size() == 1 && std::string("125").find(art) != std::string::npos))) continue;
    importTable(sec, art);
  }
  // Looked up again by its alias, because the earlier reference would no longer hold if a section
  // had closed and reopened FILLOG.
  table::WorkArea& log2 = satz::areaOf("FILLOG", "IMP_PROG");
  log2.goTo(logRec);
  const Value lognr = QXGOTO("FILANZ", 1, Value("filanz->lognr"));
  log2.goTo(logRec);
  locked(log2, [&](table::WorkArea& l) {
    l.put("OK", Value("J"));
    l.put("ANTW_LOGNR", lognr);
    // on disk before the marker goes, or a cut in between would leave the
    // line unfinished with nothing to take it up
    l.flush();
  });
  closeAlias("ZWIDBTDATEI");
  closeAlias("FILANZ");
  closeAlias("ZWIKENN");
  QxFErase(importMarker(tmp));
  if (satz::publicText("CP_START").find("/EMAIL") != std::string::npos) {
    IMP_EMAIL_ANTWORT(varText("cSavLw"));
  }
  // A hook that is called only where a function of this name is registered.
  if (lang::isFunction("FIL_LetzterExport_Import")) lang::callFunction("FIL_LetzterExport_Import", {Value("IMPORT")});
  return 0;
}

}  // namespace qx::filial

// The entries below make the steps callable by name with untyped arguments. IMP_RECUPD has no
// result and so returns an empty value.
QX_FUNCTION(IMP_PROG) { return qx::lang::Value(qx::filial::IMP_PROG()); }
QX_FUNCTION(IMP_DBFREC) {
  return qx::lang::Value(qx::filial::IMP_DBFREC(qx::lang::args::textOr(args[0]), args[1]));
}
QX_FUNCTION(IMP_RECUPD) {
  qx::filial::IMP_RECUPD();
  return {};
}
QX_FUNCTION(FIL_SATZCOPY) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::filial::FIL_SATZCOPY(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
