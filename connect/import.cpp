// The import of a connect client: the import transfer fetches the rows of
// each active import definition's SQL table (definition INI, section
// IMPTRANSFER: TABELLE-NAME the SQL table, ABGLEICH-DBF the compare table
// by its catalogue name; each position's IMPTRANSFER FELD the column that
// fills its field) with one SELECT, writes them into a fresh import table
// IMPORT\<DATEINAME> of the compare table's structure and merges them into
// the compare table by its first index key; the read-in run then evaluates
// each definition's read-in function (IMPEINLESEN FUNKTION).
//
// Table and column names are the database's own (checked against its
// schema, quoted in the dialect's form); the condition BEDINGUNG1 gives
// the WHERE text and may hold no ";".  A SELECT the server refuses leaves
// the import table of the last transfer, the compare table and the
// definition's stamp as they were, logs the server's reason and makes the
// result 1; a definition is stamped (IMPZULETZT, IMPZEIT) only after a
// complete pass, with the moment its SELECT was sent, so rows changed while
// it ran are fetched again by a condition on the stamp.  An SQL NULL gives
// the field type's empty value.  Per-row and read-in functions run under
// an error guard: one that breaks off is logged and counts as a failure.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "connect/transfer_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::einfacherName;
using intern::feldText;
using intern::fehler;
using intern::gleichOhneCase;
using intern::memoText;
using intern::protokoll;
using intern::sekunden;
using intern::textVar;

namespace {

const char* const kStrich = "--------------------------";

std::string iniText(const Value& ini, const char* section, const char* key) {
  const Value v = INIFind(ini, Value(section), key);
  return textutil::rtrim(v.isText() ? v.text() : std::string());
}

void progressWeiter(const char* name) {
  Value p;
  if (lang::tryGetVariable(name, p))
    if (auto pr = progressOf(p)) pr->weiter(1);
}

std::string zahlText(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// The value a field of the type takes from a fetched value (already passed
// through QxCo_ImpLaufTransferCheckFeld, so an SQL NULL arrives as nil
// here only from the run itself): nil gives the type's empty value; a
// value of another type is converted where that is plain.
Value feldWert(const table::FieldDef& f, const Value& v) {
  switch (f.type) {
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B':
      if (v.isNumber()) return v;
      if (v.isText()) {
        std::string t = textutil::trim(v.text());
        for (char& c : t)
          if (c == ',') c = '.';
        return Value(std::strtod(t.c_str(), nullptr));
      }
      if (v.isLogical()) return Value(v.isTrue() ? 1 : 0);
      return Value(0);
    case 'D':
      if (v.isDate()) return v;
      if (v.isText()) {
        std::string d;
        for (char c : v.text())
          if (c >= '0' && c <= '9') d += c;
        if (d.size() >= 8) return lang::callFunction("STOD", {Value(d.substr(0, 8))});
      }
      return Value::emptyDate();
    case 'L':
      if (v.isLogical()) return v;
      if (v.isNumber()) return Value(v.asDouble() != 0);
      if (v.isText()) {
        const std::string t = textutil::upperAscii(textutil::trim(v.text()));
        return Value(t == "1" || t == "T" || t == "J" || t == "Y" || t == "TRUE" || t == ".T.");
      }
      return Value(false);
    default:
      if (v.isText()) return v;
      if (v.isNumber()) return Value(zahlText(v.asDouble()));
      if (v.isDate()) return lang::callFunction("DTOS", {v});
      if (v.isLogical()) return Value(v.isTrue() ? "T" : "F");
      return Value("");
  }
}

}  // namespace

Value QxCo_ImpErmittleReplaceFelder() {
  Value liste = Value::newArray();
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p) return liste;
  const std::string nummer = feldText(k, "NUMMER");
  table::selectArea(p->number());
  for (QXSEEK("COPOS", 1, Value(nummer), Value(""), 1); !p->eof() && feldText(p, "NUMMER") == nummer; p->skip(1)) {
    const std::string feld = iniText(INIRead(memoText(p, "INI")), "IMPTRANSFER", "FELD");
    if (!feld.empty())
      liste.arr().items.push_back(Value::array({Value(textutil::rtrim(feldText(p, "FELDNAME"))), Value(feld)}));
  }
  return liste;
}

// The same conversion as the SQL values of the schema reader.
Value QxCo_ImpLaufTransferCheckFeld(const Value& wert) { return QxCo_CheckSQLFeld(wert); }

int QxCo_ImpLaufTransferSchreibeSQLID(std::string_view spalte) {
  Value ergebnis("");
  if (table::WorkArea* a = table::areaByAlias(textVar("cSQLAlias"))) {
    if (const int pos = a->fieldPos(std::string(spalte)); pos > 0) {
      const Value v = a->get(pos);
      if (v.isNumber()) ergebnis = Value(textutil::trim(lang::callFunction("STR", {v, Value(11), Value(0)}).text()));
      else if (v.isText()) ergebnis = Value(textutil::rtrim(v.text()));  // the SQL text, without the field's fill
      else if (v.isDate()) ergebnis = Value(textutil::trim(lang::callFunction("DTOC", {v}).text()));
      else if (v.isLogical()) ergebnis = Value(v.isTrue() ? ".T." : ".F.");
      else ergebnis = Value("NIL");
    }
  }
  lang::setVariable("cSQLIDs", Value(textVar("cSQLIDs") + "," + ergebnis.text()));
  return 0;
}

int QxCo_ImpLaufTransfer(bool pruefung, std::string_view stufe) {
  const long long start = sekunden();
  lang::PrivateScope scope;
  lang::declarePrivate("oSession", Value());
  lang::declarePrivate("cSQLAlias", Value());
  lang::declarePrivate("cSQLIDs", Value(""));
  lang::declarePrivate("cBedingung", Value(""));
  lang::declarePrivate("cFunktion", Value(""));
  if (!pruefung && !pruefeMandant()) return 1;
  const std::string verz = mandantVerz();
  lang::declarePrivate("cMandantVerz", Value(verz));
  protokoll("Import SQL-Transfer gestartet");
  if (QxCo_SQLConnect() == 1) {
    protokoll("Import SQL-Transfer abgebrochen - Verbindungsproblem");
    protokoll(kStrich);
    return 0;
  }
  auto session = sessionOf(lang::getVariable("oSession"));
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const bool pg = postgresMandant(ini);
  table::WorkArea* k = table::areaByAlias("COKOPF");
  lang::declarePrivate("oProgress", QxProgressMini(k ? k->lastRec() : 0, "Import SQL-Transfer"));
  int ergebnis = 0;
  if (k) {
    table::selectArea(k->number());
    QXSEEK("COKOPF", 1, Value("I"), Value(""), 1);
  }
  for (; k && !k->eof() && feldText(k, "EXPIMP") == "I"; table::selectArea(k->number()), k->skip(1)) {
    progressWeiter("oProgress");
    if (feldText(k, "INAKTIV") == "J") continue;
    if (stufe != "0" && stufe != feldText(k, "STUFE")) continue;
    const std::string name = textutil::rtrim(feldText(k, "NAME"));
    protokoll("Import Transfer : Start " + name);
    const Value defIni = INIRead(memoText(k, "INI"));
    lang::setVariable("cBedingung", Value(""));
    const std::string datei = textutil::rtrim(feldText(k, "DATEINAME"));
    const std::string sqlTabelle = iniText(defIni, "IMPTRANSFER", "TABELLE-NAME");
    const std::string abgleich = textutil::trim(iniText(defIni, "IMPTRANSFER", "ABGLEICH-DBF"));
    const std::string funktion = textutil::rtrim(memoText(k, "FUNKTION"));
    lang::setVariable("cFunktion", Value(funktion));
    const Value paare = QxCo_ImpErmittleReplaceFelder();
    auto abbruch = [&](const std::string& grund) {
      fehler("Import SQL-Transfer: " + name + " " + grund);
      ergebnis = 1;
    };
    if (paare.arr().items.empty()) {
      // Passed over as the settings ask; not a failure of the run.
      fehler("Import SQL-Transfer: " + name + " Keine Felder definiert");
      continue;
    }
    const std::string bedingung = textutil::trim(memoText(k, "BEDINGUNG1"));
    if (!bedingung.empty()) {
      Value r;
      // The value is the WHERE text: a text, one condition, no second
      // statement behind a ";".
      if (!QxBefehlok(bedingung, &r) || !r.isText() || r.text().find(';') != std::string::npos) {
        abbruch("Bedingung ung\x81ltig: " + bedingung);
        continue;
      }
      lang::setVariable("cBedingung", Value(textutil::trim(r.text())));
    }
    if (!einfacherName(datei)) {
      abbruch("Dateiname ung\x81ltig: " + datei);
      continue;
    }
    // The table and its columns as the database has them.
    const std::vector<std::string> spalten = sqlTabelle.empty() ? std::vector<std::string>{}
                                                                : sqlSpalten(*session, sqlTabelle, pg);
    if (spalten.empty()) {
      abbruch("Tabelle " + sqlTabelle + " nicht vorhanden!");
      continue;
    }
    std::string liste;
    std::vector<std::string> echteSpalten;
    bool spaltenOk = true;
    for (const Value& paar : paare.arr().items) {
      const std::string s = paar.arr().items[1].text();
      std::string echt;
      for (const std::string& c : spalten)
        if (gleichOhneCase(c, s)) echt = c;
      if (echt.empty()) {
        abbruch(sqlTabelle + " " + s + " definiert, aber nicht mehr vorhanden!");
        spaltenOk = false;
        break;
      }
      echteSpalten.push_back(echt);
      liste += (liste.empty() ? "" : ",") + sqlName(echt, pg);
    }
    if (!spaltenOk) continue;
    // The compare table's structure.
    if (!abgleich.empty()) opendbf(abgleich, "IMPSTRU");
    table::WorkArea* stru = table::areaByAlias("IMPSTRU");
    if (!stru) {
      abbruch("Abgleichs-DBF " + abgleich + " ung\x81ltig!");
      continue;
    }
    const table::Structure struktur = stru->structure();
    closedbf("IMPSTRU");

    // The SELECT; the stamp is the moment it is sent.
    const std::string stempelDatum = lang::callFunction("DTOS", {lang::callFunction("DATE")}).text();
    const std::string stempelZeit = lang::callFunction("TIME").text();
    std::string sql = "SELECT " + liste + " FROM " + sqlName(sqlTabelle, pg);
    if (const std::string b = textVar("cBedingung"); !b.empty()) sql += " WHERE " + b;
    if (shopDebug()) protokoll(sql);
    table::WorkArea* rs = nullptr;
    const odbc::Status st = session->executeStatement(sql, {}, &rs);
    if (!st.ok || !rs) {
      if (rs) {
        table::selectArea(rs->number());
        table::closeArea();
      }
      abbruch("SELECT abgelehnt: " + st.message);
      continue;
    }
    const int rsNummer = rs->number();
    lang::setVariable("cSQLAlias", Value(rs->alias()));
    auto ergebnisSchliessen = [&] {
      if (table::areaAt(rsNummer)) {
        table::selectArea(rsNummer);
        table::closeArea();
      }
    };

    // The import table anew, of the compare table's structure.
    const std::string impDatei = verz + "IMPORT\\" + datei;
    intern::loeschen(impDatei);
    table::WorkArea* imp = nullptr;
    if (!os::exists(impDatei)) {
      try {
        table::createTable(impDatei, struktur, "DBFNTX");
        imp = table::useArea(true, "DBFNTX", impDatei, "IMPTRANS", true);
      } catch (const std::exception&) {
        imp = nullptr;
      }
    }
    if (!imp) {
      ergebnisSchliessen();
      abbruch("Importdatei " + datei + " kann nicht erzeugt werden!");
      continue;
    }
    std::vector<std::pair<int, int>> zuordnung;  // import field, result column
    for (std::size_t i = 0; i < echteSpalten.size(); ++i) {
      const int ziel = imp->fieldPos(paare.arr().items[i].arr().items[0].text());
      const int quelle = rs->fieldPos(textutil::upperAscii(echteSpalten[i]));
      if (ziel > 0 && quelle > 0) zuordnung.emplace_back(ziel, quelle);
    }
    bool funktionFehler = false;
    table::selectArea(rsNummer);
    for (rs->goTop(); !rs->eof();) {
      table::selectArea(imp->number());
      satzadd();
      for (const auto& [ziel, quelle] : zuordnung)
        imp->put(ziel, feldWert(struktur[static_cast<std::size_t>(ziel - 1)],
                                QxCo_ImpLaufTransferCheckFeld(rs->get(quelle))));
      imp->unlock();
      table::selectArea(rsNummer);
      if (!funktion.empty()) {
        Value r;
        if (!QxBefehlok(funktion, &r) && !funktionFehler) {
          funktionFehler = true;
          abbruch("Funktion mit Laufzeitfehler abgebrochen: " + funktion);
        }
      }
      // The function leaves the result selected on its row; it is
      // selected again should it not have.
      table::selectArea(rsNummer);
      rs->skip(1);
    }
    ergebnisSchliessen();

    // The merge into the compare table by its first order's key.
    opendbf(abgleich, "ABGLEICH");
    table::WorkArea* ab = table::areaByAlias("ABGLEICH");
    if (!ab || ab->orderCount() == 0) {
      abbruch("Abgleichs-DBF " + abgleich + (ab ? " ohne Index!" : " ung\x81ltig!"));
      closedbf("ABGLEICH");
      closedbf("IMPTRANS");
      continue;
    }
    ab->setOrder(1);
    const std::string schluessel = ab->orderKey(1);
    bool mischOk = true;
    for (imp->goTop(); !imp->eof(); imp->skip(1)) {
      table::selectArea(imp->number());
      Value key;
      if (!QxBefehlok(schluessel, &key)) {
        abbruch("Schl\x81ssel " + schluessel + " ung\x81ltig!");
        mischOk = false;
        break;
      }
      table::selectArea(ab->number());
      if (ab->seek(key, false)) {
        if (!satzlock()) continue;
      } else {
        satzadd();
      }
      SATZCOPY("IMPTRANS");
      ab->unlock();
    }
    closedbf("ABGLEICH");
    closedbf("IMPTRANS");
    if (!mischOk) continue;
    protokoll("Import SQL-Transfer : Ende " + name);
    table::selectArea(k->number());
    if (!satzlock()) continue;
    k->put("IMPZULETZT", Value(stempelDatum));
    k->put("IMPZEIT", Value(stempelZeit));
    k->unlock();
  }
  QxCo_LaufTransferSQLDisconnect();
  if (auto pr = progressOf(lang::getVariable("oProgress"))) pr->ende();
  protokoll("Import SQL-Transfer beendet in " + std::to_string(sekunden() - start) + " Sek.");
  protokoll(kStrich);
  if (k) table::selectArea(k->number());
  return ergebnis;
}

int QxCo_ImpLaufEinlesen(bool pruefung, std::string_view stufe) {
  const long long start = sekunden();
  lang::PrivateScope scope;
  lang::declarePrivate("nDateien", Value(0));
  lang::declarePrivate("XP_Progress", QxProgressMini(1, "Import - Einlesen"));
  auto progressEnde = [] {
    if (auto pr = progressOf(lang::getVariable("XP_Progress"))) pr->ende();
  };
  if (!pruefung && !pruefeMandant()) {
    progressEnde();
    return 1;
  }
  protokoll("Import - Verarbeitung gestartet");
  int ergebnis = 0;
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (k) {
    table::selectArea(k->number());
    QXSEEK("COKOPF", 2, Value("I"), Value(""), 2);
  }
  while (k && !k->eof() && feldText(k, "EXPIMP") == "I") {
    const bool laufen = feldText(k, "VORLAKTIV") != "N" && (stufe == "0" || feldText(k, "STUFE") == stufe);
    const std::string text = laufen ? iniText(INIRead(memoText(k, "INI")), "IMPEINLESEN", "FUNKTION") : std::string();
    if (!text.empty()) {
      Value r;
      if (!QxBefehlok(text, &r)) {
        fehler("Import - Einlesen: Funktion der Definition " + feldText(k, "NUMMER") +
               " mit Laufzeitfehler abgebrochen: " + text);
        ergebnis = 1;
      } else if (r.isNumber() && r.asDouble() == 1) {
        ergebnis = 1;
      }
      const Value n = lang::getVariable("nDateien");
      lang::setVariable("nDateien", Value(static_cast<long long>(n.isNumber() ? n.asDouble() : 0) + 1));
    }
    table::selectArea(k->number());
    k->skip(1);
  }
  protokoll("Import - Verarbeitung beendet, Zeit: " + std::to_string(sekunden() - start) + " Sek.");
  protokoll(kStrich);
  progressEnde();
  return ergebnis;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
bool pruefArg(const qx::lang::Args& args) { return args.size() == 0 || !args[0].isLogical() || args[0].isTrue(); }
std::string stufeArg(const qx::lang::Args& args) {
  return args.size() > 1 && args[1].isText() ? args[1].text() : std::string("0");
}
QX_FUNCTION(QxCo_ImpLaufTransfer) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpLaufTransfer(pruefArg(args), stufeArg(args))));
}
QX_FUNCTION(QxCo_ImpLaufEinlesen) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpLaufEinlesen(pruefArg(args), stufeArg(args))));
}
QX_FUNCTION(QxCo_ImpErmittleReplaceFelder) { return qx::connect::QxCo_ImpErmittleReplaceFelder(); }
QX_FUNCTION(QxCo_ImpLaufTransferCheckFeld) {
  return qx::connect::QxCo_ImpLaufTransferCheckFeld(args.size() > 0 ? args[0] : Value());
}
QX_FUNCTION(QxCo_ImpLaufTransferSchreibeSQLID) {
  return Value(static_cast<long long>(
      qx::connect::QxCo_ImpLaufTransferSchreibeSQLID(args.size() > 0 && args[0].isText() ? args[0].text() : "")));
}
}  // namespace
