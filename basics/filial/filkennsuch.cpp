// In which exchange sets did a record travel?  The dated save copies of
// every counterpart's sets (export and import side) are searched for the
// records of one table whose key, or another field or expression, begins
// with a text; every hit goes with its set into the work table ZWFILCHK in
// the clerk's temp folder, which stays for the next look.
#include "basics/filial/filkennsuch.h"

#include <cstdio>

#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"

namespace qx::filial {

using textutil::trim;

namespace {

// Zero-pads to at least three digits, so record 1 gives "001" and record 1000 keeps its four
// digits.
std::string drei(std::uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03u", n);
  return b;
}

// Searches up to four save folders for one FILSYS record. The site filter limits only the folders
// named after GSTELLE; those named after HIER are searched for each record passed in.
void suchen(table::WorkArea& fs, const std::string& stelleFilter, const std::string& wahl) {
  const std::string stelle = trim(feldText(fs, "GSTELLE"));
  const bool passt = stelleFilter.empty() || stelle == stelleFilter;
  const std::string hier = trim(feldText(fs, "HIER"));
  // the folders as every exchange step completes them (the data drive in
  // front of a folder text without one)
  const std::string exp = Fil_LW(feldText(fs, "EXP_LW")), imp = Fil_LW(feldText(fs, "IMP_LW"));
  // A blank choice searches both sides. "E" leaves out the import folders, "I" the export folders.
  const bool e = wahl == "E" || wahl.empty(), i = wahl == "I" || wahl.empty();
  if (passt && e) FilSuchLw(exp + stelle + ".SAV\\");
  if (e) FilSuchLw(exp + hier + ".SAV\\");
  if (passt && i) FilSuchLw(imp + stelle + ".SAV\\");
  if (i) FilSuchLw(imp + hier + ".SAV\\");
}

}  // namespace

// Builds the empty result table that FilSuchLw appends to, so it has to run first. It passes on
// the result of CreateDBFTemp, and cDatei is set again only when that is 0.
int kennSuchErgebnis() {
  std::string datei = varText("cDatei");
  const Value struktur = lang::eval(
      "{{\"LW\",\"C\",50,0},{\"GSTELLE\",\"C\",8,0},{\"DATUM\",\"C\",8,0},{\"LOGNR\",\"N\",6,0},"
      "{\"ANZ_DSATZ\",\"N\",6,0},{\"ANZ_LOESCH\",\"N\",6,0},{\"DATEI\",\"C\",12,0},{\"KENNUNG\",\"C\",30,0},"
      "{\"CHKFELD\",\"C\",30,0},{\"CHKDATREC\",\"N\",7,0},{\"CHKDATEI\",\"C\",5,0}}");
  // The alias may still be open from an earlier search; it must be free before the table is
  // created anew.
  closeAlias("ZWFILCHK");
  const int r = CreateDBFTemp(datei, std::string("ZWFILCHK"), struktur, Value("LW+CHKFELD"));
  if (r == 0) setVar("cDatei", Value(datei));
  return r;
}

// Works down from the folder to the hits: dated set, its QXFILANZ, the row of the wanted table,
// the file XXnnn.DBF, the matching records. Its inputs besides lw are variables read by name
// (cDatName, cFeld, cKennung, cDatVon, cDatBis, cQXTemp), which the caller must have declared. It
// returns 0 whether or not anything was found.
int FilSuchLw(const std::string& lw) {
  table::KeepArea keep;
  setVar("cDispLw", Value(lw));
  table::WorkArea* erg = table::areaByAlias("ZWFILCHK");
  std::error_code ec;
  for (const os::DirEntry& d : os::listDirectory(lw, "*", true, ec)) {
    // The dated set folders: names beginning with "2" (with or without an
    // extension, as the mask 2*.* takes them).
    if (!d.isDirectory() || d.name.empty() || d.name[0] != '2') continue;
    setVar("cLwName", Value(d.name));
    const std::string anz = lw + d.name + "\\QXFILANZ.DBF";
    // The first eight characters are the date as year, month, day, so comparing text also compares
    // dates. Both limits are inclusive: "20261217" passes for 20261201 to 20261231, and characters
    // after the eighth don't count.
    const std::string datum = d.name.substr(0, 8);
    setVar("cFilanzDat", Value(anz));
    setVar("cChkDat", Value(datum));
    if (!os::exists(anz) || datum < varText("cDatVon") || datum > varText("cDatBis")) continue;
    table::WorkArea* za = openSetTable(anz, "ZWFILANZ", false);
    if (!za) continue;
    const std::string name = trim(varText("cDatName"));
    std::string setDatei, zeile;
    for (za->goTop(); !za->eof(); za->skip(1))
      if (trim(feldText(*za, "DATEI")) == name) {
        // A row with no records and no deletions leaves setDatei empty, so that set is passed
        // over.
        if (feldZahl(*za, "ANZ_DSATZ") != 0 || feldZahl(*za, "ANZ_LOESCH") != 0) {
          // The data file is named after the record number of its row in QXFILANZ: row 1 belongs
          // to XX001.DBF.
          zeile = "XX" + drei(za->recno());
          setDatei = lw + d.name + "\\" + zeile;
        }
        // za stays on the matching row, and the hits below take their GSTELLE, DATUM and counts
        // from it.
        break;
      }
    setVar("cChkDatei", Value(setDatei));
    if (!setDatei.empty() && os::exists(setDatei + ".DBF") && erg) {
      if (trim(varText("cFeld")).empty()) setVar("cFeld", Value("kennung"));
      const std::string feld = trim(varText("cFeld"));
      // The dialog variable is padded with blanks to the key width; untrimmed, it would not match
      // as a beginning.
      const std::string such = trim(varText("cKennung"));
      if (table::WorkArea* chk = openSetTable(setDatei + ".DBF", "CHKDAT", false)) {
        // lang::eval resolves field names in the selected area, so the set table must be selected
        // whenever feld is evaluated.
        table::selectArea(chk->number());
        const std::string ntx = varText("cQXTemp") + "zwfilntx.ntx";
        // A field the set table does not have finds nothing in it.
        try {
        chk->orderCreate(ntx, feld, {}, false);
        chk->setOrder(1);
        // The index puts equal beginnings side by side. With the keys 1000, 1200 and 8400 and the
        // text "1", the soft seek lands on 1000, 1200 follows, and 8400 ends the loop.
        for (chk->seek(Value(such), true); !chk->eof(); chk->skip(1)) {
          const Value wert = lang::eval(feld);
          if (satz::valueText(wert).rfind(such, 0) != 0) break;
          const std::uint32_t rec = chk->recno();
          table::selectArea(erg->number());
          if (erg->append()) {
            erg->put("LW", Value(lw + d.name));
            erg->put("GSTELLE", Value(feldText(*za, "GSTELLE")));
            erg->put("DATUM", Value(feldText(*za, "DATUM")));
            erg->put("LOGNR", Value(feldZahl(*za, "LOGNR")));
            erg->put("ANZ_DSATZ", Value(feldZahl(*za, "ANZ_DSATZ")));
            erg->put("ANZ_LOESCH", Value(feldZahl(*za, "ANZ_LOESCH")));
            erg->put("DATEI", Value(feldText(*za, "DATEI")));
            erg->put("KENNUNG", Value(varText("cKennung")));
            // A value that is not text is compared through its text form, but CHKFELD then stays
            // blank.
            if (wert.isText()) erg->put("CHKFELD", wert);
            erg->put("CHKDATREC", Value::integer(rec));
            erg->put("CHKDATEI", Value(zeile));
            erg->unlock();
          }
          // Back to the set table before the next turn evaluates feld again.
          table::selectArea(chk->number());
        }
        } catch (const lang::RuntimeError&) {
        }
        // Alias and index file name are the same for each set, so both are released here, after an
        // error too. The table is closed first because it holds the index open.
        closeAlias("CHKDAT");
        QxFErase(ntx);
      }
    }
    closeAlias("ZWFILANZ");
  }
  return 0;
}

// Runs the dialog and either searches anew or shows the last result again. The privates declared
// here are how the input reaches kennSuchErgebnis and FilSuchLw; they end with the scope. FILSYS
// must be open and is put back on its record after a search.
int FilKennSuch() {
  table::WorkArea& fs = satz::areaOf("FILSYS", "FilKennSuch");
  const std::uint32_t rec = fs.recno();
  lang::PrivateScope scope;
  table::WorkArea* kenn = table::areaByAlias("KENN");
  int breite = 40;
  // fieldPos counts from 1, the field list from 0.
  if (kenn && kenn->fieldPos("KENNUNG") > 0) breite = kenn->fields()[static_cast<std::size_t>(kenn->fieldPos("KENNUNG") - 1)].len;
  const std::string heute = datkurz(varText("cp_datum"));
  privat("cKennung", Value(std::string(static_cast<std::size_t>(breite), ' ')));
  privat("cDatVon", Value(heute));
  privat("cDatBis", Value(heute));
  privat("cGStelle", Value(std::string(8, ' ')));
  privat("cDatName", Value(std::string(8, ' ')));
  privat("cFeld", Value(std::string(15, ' ')));
  privat("cImExpWahl", Value(" "));
  privat("cDispLw", Value(""));
  privat("cLwName", Value(""));
  privat("cChkLw", Value(""));
  privat("cDatei", Value(varText("cQXTemp") + "ZWFILCHK"));
  privat("cFilSuchWahl", Value("1"));
  const std::string wahl = satz::valueText(QXMENU("FIL KENN SUCHE"));
  setVar("cFilSuchWahl", Value(wahl));
  // An empty text would be found in "12" at position 0, hence the separate test for it.
  if (varNumber("n_lkey") == 27 || wahl.empty() || std::string("12").find(wahl) == std::string::npos) return 1;
  // Needs ZWFILCHK open and closes it after the list; the table file itself remains for choice 2.
  auto zeigen = [&] {
    table::WorkArea& z = *table::areaByAlias("ZWFILCHK");
    table::selectArea(z.number());
    z.goTop();
    lang::callFunction("QXSUCHE", {Value("FIL KENN SUCHE")});
    closeAlias("ZWFILCHK");
    table::selectArea(fs.number());
  };
  if (wahl == "2") {
    const std::string datei = varText("cDatei");
    if (!os::exists(datei + ".DBF")) return 1;
    table::WorkArea* z = table::useArea(true, "DBFNTX", datei + ".DBF", "ZWFILCHK", false);
    if (!z) return 1;
    // Without the index file the list appears in the order of writing.
    if (os::exists(datei + ".NTX")) {
      z->orderListAdd(datei + ".NTX");
      z->setOrder(1);
    }
    zeigen();
    return 0;
  }
  lang::callFunction("QXEMASK", {Value("FIL KENN SUCHE")});
  // Up to here the previous result is untouched, so cancelling keeps it for choice 2.
  if (varNumber("n_lkey") == 27 || trim(varText("cKennung")).empty() || trim(varText("cDatName")).empty() ||
      !antwortet(satz::valueText(QXMENU("LOESCHEN")), "J"))
    return 1;
  setVar("cFeld", Value(trim(varText("cFeld"))));
  if (kennSuchErgebnis() != 0) return 1;
  // Brings the name to twelve characters: "QXKTO" becomes "QXKTO.DBF" and three blanks.
  std::string name = trim(varText("cDatName")) + ".DBF";
  name.resize(12, ' ');
  setVar("cDatName", Value(name));
  const std::string stelle = trim(varText("cGStelle")), seite = trim(varText("cImExpWahl"));
  for (fs.goTop(); !fs.eof(); fs.skip(1))
    if (!trim(feldText(fs, "GSTELLE")).empty()) suchen(fs, stelle, seite);
  table::selectArea(fs.number());
  fs.goTo(rec);
  zeigen();
  fs.goTo(rec);
  return 0;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(FilKennSuch) { return qx::lang::Value::integer(qx::filial::FilKennSuch()); }
QX_FUNCTION(FilSuchLw) { return qx::lang::Value::integer(qx::filial::FilSuchLw(textOr(args[0]))); }
