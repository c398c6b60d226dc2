// The transfer text reader: header parameters, record commands, field
// values, file contents, the transfer log and the scan (see reader.h).
//
// Divisions: helpers; header parameters; record commands; field values and
// files; the transfer log; the scan.
#include "qxfibu/transfer/reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"
#include "qxfibu/transfer/format.h"

namespace qx::fibu::transfer {

// ---- helpers -----------------------------------------------------------------

namespace {

// Anything that is not text reads as empty, so callers can treat a missing setting like a blank
// one.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value variable(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

// The key padded with blanks (or cut) to the width of the key field of the
// table; unchanged when the table has no such field.
std::string gepolstert(const std::string& kennung, table::WorkArea* a, const std::string& feld) {
  // With a key field six wide, "123" becomes "123   " and "1234567" becomes "123456". The fixed
  // width lets the key be compared with the field's content by plain equality.
  if (!a) return kennung;
  const int p = a->fieldPos(feld);
  if (p == 0) return kennung;
  const std::size_t w = static_cast<std::size_t>(a->fields()[static_cast<std::size_t>(p - 1)].len);
  std::string k = kennung.substr(0, std::min(kennung.size(), w));
  k.resize(w, ' ');
  return k;
}

std::string feldText(table::WorkArea* a, const std::string& feld) {
  // No area, end of file and an unknown field all give an empty text, which the callers'
  // comparisons treat as "not the wanted record".
  if (!a || a->eof() || a->fieldPos(feld) == 0) return {};
  return textOf(a->get(feld));
}

bool nurZiffern(std::string_view s) {
  // An empty text is refused, so an entry written as "1<>" is a syntax error and not a length of
  // zero.
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string katalogAlias(const std::string& rubrik) {
  const Value kat = publicValue("aINIQxDateien");
  if (!kat.isArray()) return {};
  return textutil::trim(textOf(INIFind(kat, Value(rubrik), "ALIAS")));
}

std::string kennungFeldName() {
  const Value ini = publicValue("aINIFirma");
  const std::string k = ini.isArray() ? textutil::trim(textOf(INIFind(ini, Value("PARAMETER"), "QXTRANSFER_KENNUNG")))
                                      : std::string();
  return k.empty() ? std::string("KENNUNG") : k;
}

// Walks INDEX-01, INDEX-02 and so on and returns the number whose second element is the key field.
// The first gap ends the search, so numbering must be continuous. Only the catalogue side is
// upper-cased; kennungFeld must already be in capitals to match.
int indexNummer(const std::string& rubrik, const std::string& kennungFeld) {
  const Value kat = publicValue("aINIQxDateien");
  if (!kat.isArray()) return -1;
  for (int n = 1; n <= 99; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "INDEX-%02d", n);
    const Value e = INIFindArray(kat, Value(rubrik), key);
    if (!e.isArray() || e.arr().items.empty()) return -1;
    if (e.arr().items.size() >= 2 && satz::upper(textOf(e.arr().items[1])) == kennungFeld) return n;
  }
  return -1;
}

// Declares the variables that the other functions of the run look up by name. Both entry points
// open a PrivateScope before calling it and run the scan afterwards.
void laufVariablen(bool traIniSofort) {
  // (the text import reads QXTRA.INI only when a block needs it: it runs
  // once per record of a committed journal)
  lang::declarePrivate("aTRAIni", traIniSofort ? INIRead("QXTRA.INI") : Value());
  lang::declarePrivate("aImportOpenDBF", Value::newArray());
  // the main folder is kept without its drive
  std::string haupt = publicText("cQXHauptVerzeichnis");
  // The drive is put in front unless the path already has one or starts with two backslashes as a
  // network path. The folder must end with a backslash, because "TRA\" is appended directly.
  if (!(haupt.size() > 1 && haupt[1] == ':') && haupt.rfind("\\\\", 0) != 0) haupt = publicText("cQXLaufwerk") + haupt;
  lang::declarePrivate("cTRADir", Value(haupt + "TRA\\"));
  lang::declarePrivate("cDBTAlias", Value(""));
}

// ---- header parameters ----------------------------------------------------------

int QxTransfer_GetParameter(std::string parameter, LeseStand& st) {
  // The kind and block switches are searched in this copy, whatever the value lookups do with
  // parameter.
  const std::string ganz = parameter;
  // Both flags describe the current header alone. In "[/R=QXBUCH/K=123][/NEW]" the first header
  // sets them and selects the record; the second clears them but keeps rubric and key, so only the
  // append is left to do.
  st.neueRubrik = st.neueKennung = false;
  const std::string r = GetParameterWert(parameter, "/R=");
  // A repeated rubric is not new, so its table is not opened again. A changed one also renews
  // alias, key field and index number, which must stay in step with it.
  if (!r.empty() && r != st.rubrik) {
    st.rubrik = r;
    st.alias = katalogAlias(r);
    st.kennungFeld = kennungFeldName();
    st.indexNr = indexNummer(r, st.kennungFeld);
    st.neueRubrik = true;
  }
  const std::string k = GetParameterWert(parameter, "/K=");
  // The comparison is with the stored key, which the record commands have padded to the field's
  // width. A short key such as "123" therefore differs from the stored "123   " and is sought
  // again.
  if (!k.empty() && k != st.kennung) {
    st.kennung = k;
    st.neueKennung = true;
  }
  // The first match wins, in the order delete, new, whole record. With none of them the kind is
  // empty, and the entries change the record selected by the key.
  st.art = ganz.find("/DELETE") != std::string::npos ? "D"
           : ganz.find("/NEW") != std::string::npos  ? "N"
           : ganz.find("/ALL") != std::string::npos  ? "A"
                                                     : "";
  st.dbtRubrik = GetParameterWert(parameter, "/DBT=");
  // Taken anew from every header, so a name left by an earlier file record ends here. While it is
  // set, leseText skips the record commands and sends entries to QxTransfer_ReadFile.
  st.datei = GetParameterWert(parameter, "/FILE=");
  if (ganz.find("/BEGIN") != std::string::npos) st.block = 1;
  if (ganz.find("/END") != std::string::npos) st.block = 2;
  // Set only when the switch is present. QxTransfer_Decrypt, called right after this function,
  // uses the length and sets it back to 0.
  if (satz::upper(ganz).find("/CRYPT=") != std::string::npos)
    st.cryptLaenge = std::atoll(GetParameterWertVon(ganz, "/CRYPT=").c_str());
  return 0;
}

// ---- record commands -------------------------------------------------------------

namespace {

// The run's QXTRA.INI, read at its first use when the run left it unread.
Value traIni() {
  Value ini = variable("aTRAIni");
  // Reads the file only when the variable has been declared but holds no array, which is how
  // laufVariablen leaves it for the text import.
  if (!ini.isArray() && lang::variableExists("aTRAIni")) {
    ini = INIRead("QXTRA.INI");
    lang::setVariable("aTRAIni", ini);
  }
  return ini;
}

int fehlschlag(LeseStand& st, std::string text) {
  st.fehler = std::move(text);
  return 1;
}

}  // namespace

void sperrenLoesen() {
  // Reaches the selected work area only, so it has to run before another area is selected.
  if (table::WorkArea* a = table::currentArea()) a->unlock();
}

// Carries out what the last header asked for, in a fixed order: tables open first, then the key is
// padded, sought and locked, then the area is selected and the record added or deleted. Returns 0,
// or 1 with the reason in st.fehler. It can also throw; befehleAusfuehren turns the expected
// exceptions into the same result.
int QxTransfer_BefehleAusfuehren(LeseStand& st) {
  Value offen = variable("aImportOpenDBF");
  if (!offen.isArray()) {
    offen = Value::newArray();
    if (lang::variableExists("aImportOpenDBF")) lang::setVariable("aImportOpenDBF", offen);
  }
  // 1. end of a block
  if (st.block == 2) {
    if (st.blockListe.arr().items.empty()) return fehlschlag(st, "Fehler im Dateiaufbau: /END ohne /BEGIN");
    const Value ini = traIni();
    if (ini.isArray()) INIFind(ini, st.blockListe.arr().items.front(), "END");
    st.block = 0;
    closedbf(st.alias);
  }
  std::string alias = st.alias;
  // 2. a new rubric
  if (st.neueRubrik) {
    // A change of table needs a new key in the same header, since the old key selected a record of
    // the previous table.
    if (!st.neueKennung) return fehlschlag(st, "Kein Datensatz selektiert");
    // The lock sits in the area still selected, so it is released before opening tables can change
    // the selection.
    sperrenLoesen();
    ifopendbf(offen, st.rubrik, st.alias);
    if (st.block == 1) {
      const Value ini = traIni();
      const std::string zwAlias = ini.isArray() ? textutil::trim(textOf(INIFind(ini, Value(st.rubrik), "ALIAS"))) : "";
      // With an alias in QXTRA.INI, the records of the block go into a temporary table modelled on
      // the real one. Without it they go straight to the real table.
      if (!zwAlias.empty()) {
        const std::string ordner = textOf(variable("cTRADir")) + "TEMP\\";
        QxIsDirCreate(ordner);
        const Value kat = publicValue("aINIQxDateien");
        std::string datei = kat.isArray() ? textutil::trim(textOf(INIFind(kat, Value(st.rubrik), "DATEI"))) : "";
        bool ok = false;
        try {
          // The real table must be open before the temporary one is made from it; a result other
          // than 0 and an exception both end in the same error.
          ok = table::areaByAlias(st.alias) &&
               CreateDBFTemp(datei, zwAlias, Value(st.alias), Value(st.kennungFeld), ordner) == 0;
        } catch (const lang::RuntimeError&) {
          ok = false;
        }
        if (!ok) return fehlschlag(st, "Zwischendatenbank konnte nicht erstellt werden: " + st.rubrik);
        alias = zwAlias;
      }
      // Remembers the rubric for "/END", which is refused while this list is empty.
      st.blockListe.arr().items.push_back(Value(st.rubrik));
    }
    // From here on st.arbeitsbereich may be the temporary table, while st.alias still names the
    // real one that is used for padding and seeking.
    st.arbeitsbereich = table::selectNumber(alias);
    if (st.arbeitsbereich == 0) return fehlschlag(st, "Datenbank konnte nicht ge\x94" "ffnet werden: " + st.rubrik);
  }
  // 3. the key as wide as the key field
  table::WorkArea* tab = table::areaByAlias(st.alias);
  st.kennung = gepolstert(st.kennung, tab, st.kennungFeld);
  // 4. a new key: seek and lock
  if (st.neueKennung) {
    // Frees the previous record, so the scan does not gather a lock for each key it passes.
    sperrenLoesen();
    if (st.indexNr == -1) return fehlschlag(st, "Kein Index Kennung f\x81r DBF vorhanden: " + st.rubrik);
    const Value r = QXSEEK(st.alias, st.indexNr, Value(st.kennung));
    // A key that is not found is no error here, because a new record may follow. Only a record
    // that really carries the key is locked, and a refused lock stops the text. A missing record
    // is noticed later, by the delete and whole-record check or by the key check of the scan.
    if (tab && !(r.isText() && r.text() == kEofMarker) && feldText(tab, st.kennungFeld) == st.kennung &&
        !tab->rlock())
      return fehlschlag(st, ": Datensatz konnte nicht gesperrt werden: " + st.rubrik + " " + st.kennung);
  }
  // 5. the work area
  if (st.arbeitsbereich) table::selectArea(st.arbeitsbereich);
  table::WorkArea* a = table::currentArea();
  // 6. the kind
  if (st.art == "N") {
    if (!a) return fehlschlag(st, "Datenbank konnte nicht ge\x94" "ffnet werden: " + st.rubrik);
    satzadd();
    // The key goes in at once, since the scan compares this field with st.kennung before it
    // accepts an entry when satzPruefung is on.
    if (a->fieldPos(st.kennungFeld)) a->put(st.kennungFeld, Value(st.kennung));
  } else if (st.art == "D" || st.art == "A") {
    // The current record must carry the key exactly. Without this test a failed seek would let
    // delsatz hit whatever record the area stands on.
    if (!a || feldText(a, st.kennungFeld) != st.kennung)
      return fehlschlag(st, ": Falscher Datensatz selektiert: " + st.rubrik + " " + st.kennung);
    delsatz();
    // A whole record is rewritten by the entries that follow, so its key is put back first for the
    // scan to recognise the record.
    if (st.art == "A" && a->fieldPos(st.kennungFeld)) a->put(st.kennungFeld, Value(st.kennung));
  }
  // 7. the memo side table
  if (!st.dbtRubrik.empty()) {
    const std::string dbtAlias = katalogAlias(st.dbtRubrik);
    lang::setVariable("cDBTAlias", Value(dbtAlias));
    ifopendbf(offen, st.dbtRubrik, dbtAlias);
    // The record's area is selected again after the memo table is opened, because field entries
    // are written to the current area.
    if (st.arbeitsbereich) table::selectArea(st.arbeitsbereich);
  }
  return 0;
}

// Turns runtime and table errors into the return value 1 with their text in st.fehler, so callers
// have one failure path to log. Other exceptions pass through.
int befehleAusfuehren(LeseStand& st) {
  try {
    return QxTransfer_BefehleAusfuehren(st);
  } catch (const lang::RuntimeError& e) {
    st.fehler = e.what();
  } catch (const table::TableError& e) {
    st.fehler = e.what();
  }
  return 1;
}

// ---- field values and files ----------------------------------------------------------

int QxTransfer_ReadFeld(int feldNr, const std::string& wert, std::string& dbtRubrik) {
  table::WorkArea& a = satz::current("QXTRANSFER_READFELD");
  // The type of the field's present value decides how the text is converted; the text itself
  // carries no type.
  const Value jetzt = a.get(feldNr);
  if (!dbtRubrik.empty()) {
    // The field holds the number of the memo chain's head. The old number, or 0 when there is
    // none, is handed over, and the number returned is stored in its place.
    const std::int64_t kopf = dbtwrite(jetzt.isNumber() ? jetzt.asInt() : 0, katalogAlias(dbtRubrik), "", wert);
    a.put(feldNr, Value::integer(kopf));
    // The memo rubric applies to one entry only; the next one is an ordinary field again unless a
    // new "[/DBT=" header comes first.
    dbtRubrik.clear();
    return 0;
  }
  const table::Field& f = a.fields()[static_cast<std::size_t>(feldNr - 1)];
  if (jetzt.isNumber()) {
    // A text without a leading number gives 0, and the field's own width and decimals are applied
    // to the result.
    a.put(feldNr, Value::number(std::strtod(textutil::trim(wert).c_str(), nullptr), f.len, f.dec));
  } else if (jetzt.isLogical()) {
    a.put(feldNr, Value(wert.rfind(".t.", 0) == 0));
  } else if (jetzt.isDate()) {
    int d = 0, m = 0, y = 0;
    std::int32_t j = 0;
    // "01.02.2024" gives day 1, month 2 and year 2024. Unless all three numbers are read, the day
    // number stays 0, which is the empty date.
    if (std::sscanf(wert.c_str(), "%2d.%2d.%4d", &d, &m, &y) == 3) j = lang::julianFromYmd(y, m, d);
    a.put(feldNr, Value::date(j));
  } else {
    a.put(feldNr, Value(wert));
  }
  return 0;
}

namespace {

// A file name of a file record: relative, below the transfer folder, no
// ".." element.
bool sichererName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
  std::size_t p = 0;
  // The limit includes the text's end, so a trailing backslash yields one more, empty element and
  // is refused. "SUB\A.TXT" passes as "SUB" and "A.TXT"; "SUB\..\A.TXT" fails at its second
  // element.
  while (p <= name.size()) {
    const std::size_t e = name.find('\\', p);
    const std::string teil = name.substr(p, e == std::string::npos ? std::string::npos : e - p);
    if (teil == ".." || teil.empty()) return false;
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return true;
}

}  // namespace

int QxTransfer_ReadFile(int feldNr, const std::string& wert, std::string& datei) {
  // File content is accepted as entry 1 only, the number the file record is written with.
  if (feldNr != 1 || !sichererName(datei)) return 1;
  const std::string ziel = textOf(variable("cTRADir")) + datei;
  const std::size_t bs = ziel.rfind('\\');
  if (bs != std::string::npos) QxIsDirCreate(ziel.substr(0, bs + 1));
  if (strfile(wert, ziel, false) != 0) return 1;
  // Ends the file record, so later entries go to the table again. After a failure the name stays
  // until the next header replaces it.
  datei.clear();
  return 0;
}

// ---- the transfer log -------------------------------------------------------------

int QxTransfer_Fehler(const std::string& ordner, const std::string& dateiName, const std::string& fehler,
                      bool syntax, LeseArt* art) {
  const std::string datum = publicText("cp_datum");
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  std::string zeile = datum + " " + uhr + " Datei:";
  const std::string logOrdner = ordner + "LOG\\";
  QxDirMake(logOrdner);
  // A syntax error logs just the offending line and leaves the file in place, because the scan
  // goes on with the next line.
  if (syntax) {
    zeile += "Syntaxfehler:" + fehler;
  } else if (dateiName.empty()) {
    zeile += " Fehler:" + fehler;
  } else {
    const std::string stamm = dateiName.size() > 4 ? dateiName.substr(0, dateiName.size() - 4) : dateiName;
    std::string sic;
    // Takes the first free number from 001 to 100. If all are in use, 001 is taken again and its
    // old file is erased before the move.
    for (int n = 1; n <= 100 && sic.empty(); ++n) {
      char nr[8];
      std::snprintf(nr, sizeof nr, "%03d", n);
      if (!Qxfile(logOrdner + stamm + "_" + nr + ".SIC")) sic = stamm + "_" + nr + ".SIC";
    }
    if (sic.empty()) sic = stamm + "_001.SIC";
    // A file is moved once, however many errors it produces. The flag set here also tells the
    // folder import not to delete the working file afterwards.
    if (!art || !art->verschoben) {
      // During an import the file lies under its working name, so that name is moved, while the
      // log and the new name use the original one.
      const std::string liegt = art && !art->arbeitsName.empty() ? art->arbeitsName : dateiName;
      if (Qxfile(logOrdner + sic)) QxFErase(logOrdner + sic);
      QxfRename(ordner + liegt, logOrdner + sic);
      if (art) art->verschoben = true;
    }
    zeile += sic + " Fehler:" + fehler;
  }
  zeile += "\r\n";
  const std::string log = logOrdner + "QxTransfer" + datum.substr(0, std::min<std::size_t>(2, datum.size())) + ".LOG";
  const std::int32_t tag = Qxfiledate(log);
  // The log name holds just the first two characters of the date and so comes round again. The
  // file is continued only if its own date is the run's date; otherwise it is started anew.
  bool anhaengen = false;
  if (tag != 0) {
    const lang::Ymd d = lang::ymdFromJulian(tag);
    char ymd[16];
    std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", d.year, d.month, d.day);
    anhaengen = ymd == datkurz(datum);
  }
  strfile(zeile, log, anhaengen);
  return 0;
}

// ---- the scan -----------------------------------------------------------------------

void leseText(std::string& text, LeseStand& st, LeseArt& art) {
  // The scan moves pos through the text and collects digits in ziffern until "<" makes them a
  // field number. Headers change st, and entries act on what st selects. Errors that leave the
  // record in doubt end the text; syntax errors skip to the next line.
  std::size_t pos = 0;
  std::string ziffern;
  auto fehler = [&](const std::string& f) { QxTransfer_Fehler(art.ordner, art.dateiName, f, false, &art); };
  // The line of a syntax error logged; false when no line follows.
  auto syntaxFehler = [&](std::size_t an) {
    // The line starts after the last line feed before the error, or at 0 when there is none;
    // position 0 is tested apart because an - 1 would wrap around.
    const std::size_t anfang = an == 0 ? 0 : (text.rfind('\n', an - 1) == std::string::npos ? 0 : text.rfind('\n', an - 1) + 1);
    const std::size_t lf = text.find('\n', an);
    std::string zeile = text.substr(anfang, lf == std::string::npos ? std::string::npos : lf - anfang);
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    QxTransfer_Fehler(art.ordner, art.dateiName, zeile, true, &art);
    // Digits collected before the error must not become part of the next line's field number.
    ziffern.clear();
    if (lf == std::string::npos) return false;
    pos = lf + 1;
    return true;
  };
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '[') {
      if (!ziffern.empty()) {
        if (!syntaxFehler(pos)) return;
        continue;
      }
      const std::size_t zu = text.find(']', pos);
      if (zu == std::string::npos) {
        syntaxFehler(pos);
        return;
      }
      QxTransfer_GetParameter(text.substr(pos + 1, zu - pos - 1), st);
      // zu counts from 0 and the start from 1, hence the 2: in "[/CRYPT=20]" the bracket is at
      // index 10 and the body starts at byte 12. The body is replaced in place, so the scan simply
      // goes on after the bracket and reads plain text.
      QxTransfer_Decrypt(text, static_cast<std::int64_t>(zu) + 2, st.cryptLaenge);
      if (st.datei.empty()) {
        // The text ends here, because the entries that follow would be written to the wrong
        // record.
        if (befehleAusfuehren(st) != 0) {
          fehler(st.fehler);
          return;
        }
      }
      pos = zu + 1;
    } else if (c == '<') {
      if (ziffern.empty() || ziffern.size() > 5) {
        if (!syntaxFehler(pos)) return;
        continue;
      }
      table::WorkArea* bereich = st.arbeitsbereich ? table::areaAt(st.arbeitsbereich) : table::currentArea();
      if (art.satzPruefung) {
        st.kennung = gepolstert(st.kennung, bereich, st.kennungFeld);
        // Checked before every entry, so values go only to a record whose key field still matches.
        // File records are exempt, as they need no table.
        if (st.datei.empty() && (st.kennung.empty() || !bereich || bereich->eof() ||
                                 feldText(bereich, st.kennungFeld) != st.kennung)) {
          fehler("Kein Datensatz selektiert");
          return;
        }
      }
      const int nr = std::atoi(ziffern.c_str());
      const std::size_t zu = text.find('>', pos);
      if (zu == std::string::npos || !nurZiffern(std::string_view(text).substr(pos + 1, zu - pos - 1))) {
        if (!syntaxFehler(pos)) return;
        continue;
      }
      const std::size_t laenge = static_cast<std::size_t>(std::atoll(text.c_str() + pos + 1));
      // Compared with the bytes that are left, so a length reaching past the end is caught before
      // the value is cut out.
      if (laenge > text.size() - zu - 1) {
        fehler("Feldinhalt unvollst\x84ndig: Feld " + ziffern);
        return;
      }
      // The length alone bounds the value. In "1<3>1233<10>" the value is "123" and the scan
      // resumes at the second 3, which begins the next field number.
      const std::string wert = text.substr(zu + 1, laenge);
      if (!st.datei.empty()) {
        const std::string name = st.datei;
        // A file that cannot be written is logged and the scan goes on, unlike a failing table
        // field.
        if (QxTransfer_ReadFile(nr, wert, st.datei) != 0) fehler("Fehler beim Exportieren der Datei " + name);
      } else {
        table::WorkArea* a = table::currentArea();
        // Field numbers count from 1. One outside the table ends the text, since the writer's
        // table layout does not fit this one.
        if (!a || nr < 1 || nr > a->fieldCount()) {
          fehler("Feld " + ziffern + " nicht in der Tabelle vorhanden");
          return;
        }
        try {
          QxTransfer_ReadFeld(nr, wert, st.dbtRubrik);
        } catch (const lang::RuntimeError& e) {
          fehler(e.what());
          return;
        } catch (const table::TableError& e) {
          fehler(e.what());
          return;
        }
      }
      ziffern.clear();
      pos = zu + 1 + laenge;
    } else if (c == ' ' || c == '\r' || c == '\n') {
      // Blanks and line ends between entries are skipped; they do not clear digits already
      // collected.
      ++pos;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ziffern += c;
      ++pos;
    } else {
      // Any other character here is a syntax error; the scan goes on at the next line if there is
      // one.
      if (!syntaxFehler(pos)) return;
    }
  }
}

}  // namespace qx::fibu::transfer
