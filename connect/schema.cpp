// The SQL schema reader: the tables of the client's database with their
// columns into the schema tables DATEN\QXSQLK.DBF (SQLK) and QXSQLP.DBF
// (SQLP), and the chosen tables' columns (COSQLP) brought in line with it.
//
// The new schema tables are built beside the old ones (QXSQLK_NEU.DBF,
// QXSQLP_NEU.DBF) and put in their place by one rename each only when they
// are complete, so a read broken off or refused leaves the last complete
// schema.  More than 999 tables (the numbers have three digits) are
// refused.  Names go into statements only as bound values or quoted.
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::feldText;

namespace {

void sqlLog(const std::string& t) { QxCo_LogEintrag("QXCO_SQLUPDATE", t); }

// Gives a result column as text for the schema tables. Text passes through, a number is printed
// with %.15g, so 10.0 arrives as "10" without decimals, and a value that is neither after
// QxCo_CheckSQLFeld becomes an empty string.
std::string text(const Value& v) {
  const Value c = QxCo_CheckSQLFeld(v);
  if (c.isText()) return c.text();
  if (c.isNumber()) {
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", c.asDouble());
    return b;
  }
  return {};
}

// Pads to three digits so that the numbers sort as text in the index: 7 gives "007", 42 gives
// "042". A longer number is not cut; the limit of 999 tables keeps that case out.
std::string dreistellig(std::size_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

// Builds a schema table beside the old one; false when it cannot be made.
bool neueTabelle(const std::string& datei, const char* layout, const char* alias) {
  table::Structure s;
  QxCo_DBFStru(layout, s);
  // Remains of a run that broke off must go first, so that the new table starts empty.
  intern::loeschen(datei);
  try {
    table::createTable(datei, s, "DBFNTX");
    // The area stays open; the caller finds it again by its alias and closes it.
    return table::useArea(true, "DBFNTX", datei, alias, false) != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Returns one entry per column, each an array of six texts: name, type, nullable, key, default,
// extra. It takes the connection from the variable oSession, so the caller must have connected
// before. Without a session, or when the query opens no result, the array is empty.
Value QxCo_LeseSQLDatenbank_Tabelle(std::string_view tabelle) {
  Value liste = Value::newArray();
  auto session = sessionOf(lang::getVariable("oSession"));
  if (!session) return liste;
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const bool pg = postgresMandant(ini);
  const std::string name(tabelle);
  sqlLog("Auslesen der Felder von Tabelle " + name + " wird gestartet");
  const int vorher = table::currentAreaNumber();
  table::WorkArea* a = nullptr;
  if (pg) {
    // PostgreSQL names arrive as "schema.table": "public.artikel" is split at the first dot into
    // "public" and "artikel", which are bound separately.
    const std::size_t p = name.find('.');
    // The literals k and e fill the places of key and extra, so the result has the same six
    // columns in the same order as SHOW COLUMNS and the loop below serves both dialects.
    session->executeStatement(
        "SELECT column_name, data_type, is_nullable, '' AS k, column_default, '' AS e FROM information_schema.columns "
        "WHERE table_schema = ? AND table_name = ? ORDER BY ordinal_position",
        {p == std::string::npos ? std::string() : name.substr(0, p), p == std::string::npos ? name : name.substr(p + 1)},
        {}, &a);
  } else {
    // A table name cannot be bound as a parameter here, so sqlName quotes it.
    session->executeStatement("SHOW COLUMNS FROM " + sqlName(name, false), {}, &a);
  }
  if (a) {
    for (a->goTop(); !a->eof(); a->skip(1)) {
      std::vector<Value> spalte;
      // A result with fewer fields is filled up with empty strings: QxCo_LeseSQLDatenbank takes
      // entries 0 to 5 without checking the length.
      for (int f = 1; f <= 6; ++f) spalte.push_back(Value(f <= a->fieldCount() ? text(a->get(f)) : std::string()));
      liste.arr().items.push_back(Value::array(spalte));
    }
    // closeArea acts on the selected area, so the result must be selected first.
    table::selectArea(a->number());
    table::closeArea();
  }
  table::selectArea(vorher);
  sqlLog("Auslesen der Felder von Tabelle " + name + " wurde beendet");
  return liste;
}

// Reads the whole schema into memory before any table of the client is closed, so a failed read
// leaves the open tables alone. The result is 0 on every path; failures show up in the log and not
// in the return value.
int QxCo_LeseSQLDatenbank() {
  const std::string daten = mandantVerz() + "DATEN\\";
  lang::PrivateScope scope;
  // Declared before connecting, because the session is handed over through this variable and
  // QxCo_LeseSQLDatenbank_Tabelle looks it up by name as well.
  lang::declarePrivate("oSession", Value());
  if (QxCo_SQLConnect() == 1) return 0;
  auto session = sessionOf(lang::getVariable("oSession"));
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const bool pg = postgresMandant(ini);
  sqlLog("Auslesen der Tabellen wird gestartet");
  std::vector<std::string> tabellen;
  {
    table::WorkArea* a = nullptr;
    const int vorher = table::currentAreaNumber();
    if (pg)
      session->executeStatement(
          "SELECT table_schema, table_name FROM information_schema.tables WHERE table_schema = ? ORDER BY table_name",
          {"public"}, {}, &a);
    else
      session->executeStatement("SHOW TABLES;", {}, &a);
    if (a) {
      // The position in this list becomes the table's number in SQLK and SQLP, so the order must
      // not change from here on.
      for (a->goTop(); !a->eof(); a->skip(1))
        tabellen.push_back(pg ? textutil::rtrim(text(a->get(1))) + "." + textutil::rtrim(text(a->get(2)))
                              : textutil::rtrim(text(a->get(1))));
      table::selectArea(a->number());
      table::closeArea();
    }
    table::selectArea(vorher);
  }
  sqlLog("Auslesen der Tabellen wird beendet");
  // Shared exit for every return after a successful connect, so the connection is closed each
  // time.
  auto ende = [&] {
    QxCo_LaufTransferSQLDisconnect();
    return 0;
  };
  if (tabellen.size() > 999) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL-UPDATE: Mehr als 999 Tabellen - Tabellenliste nicht " "\x81" "bernommen!");
    return ende();
  }
  std::vector<Value> spalten;
  for (const std::string& t : tabellen) spalten.push_back(QxCo_LeseSQLDatenbank_Tabelle(t));
  // No tables, or a first table without columns, counts as a failed read: the function leaves
  // before the client's tables are closed and the old schema stays.
  if (tabellen.empty() || spalten.front().arr().items.empty()) return ende();

  // The new tables beside the old ones, then swapped in.
  const std::string k = daten + "QXSQLK.DBF", p = daten + "QXSQLP.DBF";
  const std::string kNeu = daten + "QXSQLK_NEU.DBF", pNeu = daten + "QXSQLP_NEU.DBF";
  // Remembered before closing, since the same client is opened again at the end.
  const std::string mandant = intern::textVar("cMandantWahl");
  QxCo_CloseMandant();
  bool ok = neueTabelle(kNeu, "QXSQLK", "SQLKNEU") && neueTabelle(pNeu, "QXSQLP", "SQLPNEU");
  if (ok) {
    table::WorkArea* sk = table::areaByAlias("SQLKNEU");
    table::WorkArea* sp = table::areaByAlias("SQLPNEU");
    for (std::size_t i = 0; i < tabellen.size(); ++i) {
      const std::string nr = dreistellig(i + 1);
      sk->appendFilled({{1, Value(nr)}, {2, Value(tabellen[i])}});
      for (const Value& s : spalten[i].arr().items) {
        // Field 1 carries the table's number, fields 2 to 7 the six column texts. The third
        // table's columns all begin with "003", which ties them to its SQLK row.
        std::vector<std::pair<int, Value>> werte{{1, Value(nr)}};
        for (int f = 0; f < 6; ++f) werte.emplace_back(f + 2, s.arr().items[static_cast<std::size_t>(f)]);
        sp->appendFilled(werte);
      }
    }
  }
  // Both new tables must be closed before their files are renamed.
  closedbf("SQLKNEU");
  closedbf("SQLPNEU");
  std::error_code ec;
  if (!ok) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL-UPDATE: SQL-Kopf.Datei kann nicht ge\x94" "ffnet werden!");
  } else if (!os::replaceFile(kNeu, k, ec)) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL-UPDATE: SQL-Kopf.Datei kann nicht ge\x94" "ffnet werden!");
  } else if (!os::replaceFile(pNeu, p, ec)) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL-UPDATE: SQL-Pos.Datei kann nicht ge\x94" "ffnet werden!");
  }
  // After a successful swap these names no longer exist; after a failure this clears away the
  // unfinished files.
  intern::loeschen(kNeu);
  intern::loeschen(pNeu);
  // The indexes of the tables as they now are.
  for (const auto& [datei, ntx, key] : {std::tuple<std::string, std::string, const char*>{k, daten + "QXSQLK.NTX", "tabelle"},
                                        {p, daten + "QXSQLP.NTX", "lfdnr+upper(feldname)"}}) {
    // This runs after a failed swap too and then indexes the tables still in place. The SQLP key
    // joins number and upper-case name, for example "003ARTNR", which is what the import seeks.
    if (table::WorkArea* a = table::useArea(true, "DBFNTX", datei, "SQLNTX", false)) {
      a->orderCreate(ntx, key, Value(), false);
      closedbf("SQLNTX");
    }
  }
  QxCo_OpenMandant(mandant);
  return ende();
}

// Refreshes the schema, then compares each chosen table in COSQLK with it in both directions:
// columns missing from the schema are deleted from COSQLP, new ones appended. Columns present on
// both sides are left untouched, even if their type differs.
int QxCo_DefSQLTabellenDatenbankImport() {
  lang::PrivateScope scope;
  lang::declarePrivate("aVELKAVorbereitung", INIRead("QxVELKAVorbereitung.INI"));
  lang::declarePrivate("aShopEinstellungen", INIRead("QxConnect_ShopEinstellungen.ini"));
  QxCo_LeseSQLDatenbank();
  // The areas are looked up after the read, because it closes and reopens the client's tables;
  // pointers fetched earlier would no longer hold.
  table::WorkArea* k = table::areaByAlias("COSQLK");
  table::WorkArea* p = table::areaByAlias("COSQLP");
  table::WorkArea* sk = table::areaByAlias("SQLK");
  table::WorkArea* sp = table::areaByAlias("SQLP");
  if (!k || !p || !sk || !sp) return 0;
  const int vorher = table::currentAreaNumber();
  // The seeks below depend on the first order of each table.
  k->setOrder(1);
  sk->setOrder(1);
  sp->setOrder(1);
  p->setOrder(1);
  for (k->goTop(); !k->eof(); k->skip(1)) {
    const std::string tabelle = feldText(k, "TABELLE");
    // A table that the schema does not know is skipped, so its chosen columns stay as they are.
    if (textutil::trim(tabelle).empty() || !sk->seek(Value(tabelle), false)) continue;
    // The two numbers are independent: a table may be "014" in the schema and "001" among the
    // chosen ones. Seeks in SQLP use schema, those in COSQLP use eigen.
    const std::string schema = feldText(sk, "LFDNR"), eigen = feldText(k, "LFDNR");
    // Record numbers are collected first and deleted afterwards, so that the deletions cannot
    // disturb the walk along the index.
    std::vector<std::uint32_t> weg;
    // The soft seek lands on the first row of this number, and the loop ends where the number
    // changes. Names are compared in upper case, so "ARTNR" and "artnr" are the same column.
    for (p->seek(Value(eigen), true); !p->eof() && feldText(p, "LFDNR") == eigen; p->skip(1))
      if (!sp->seek(Value(schema + textutil::upperAscii(feldText(p, "FELDNAME"))), false)) {
        sqlLog(tabelle + " " + feldText(p, "FELDNAME") + " gel\x94scht");
        weg.push_back(p->recno());
      }
    // satzlock and delsatz work on the selected area.
    table::selectArea(p->number());
    for (std::uint32_t r : weg) {
      p->goTo(r);
      // A row that cannot be locked is passed over and stays in the table.
      if (!satzlock()) continue;
      delsatz();
      p->unlock();
    }
    // The opposite direction: the walk moves through SQLP and seeks in COSQLP, so SQLP still
    // stands on the missing column when SATZCOPY reads it.
    for (sp->seek(Value(schema), true); !sp->eof() && feldText(sp, "LFDNR") == schema; sp->skip(1))
      if (!p->seek(Value(eigen + textutil::upperAscii(feldText(sp, "FELDNAME"))), false)) {
        sqlLog(tabelle + " " + feldText(sp, "FELDNAME") + " hinzugef\x81gt");
        table::selectArea(p->number());
        satzadd();
        SATZCOPY("SQLP");
        // Must follow SATZCOPY: the copied row belongs to the schema's number and has to carry the
        // chosen table's own one.
        p->put("LFDNR", Value(eigen));
        p->unlock();
      }
  }
  table::selectArea(vorher);
  // Without a project object there is no browser to refresh; otherwise its marks are cleared and
  // its data loaded again.
  Value projekt;
  if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject())
    lang::evalCommand("oProjekt:aBrowser[1]:aMarkierung := {}, oProjekt:aBrowser[1]:DatenLaden('RESET')");
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_LeseSQLDatenbank) { return Value(static_cast<long long>(qx::connect::QxCo_LeseSQLDatenbank())); }
QX_FUNCTION(QxCo_LeseSQLDatenbank_Tabelle) {
  return qx::connect::QxCo_LeseSQLDatenbank_Tabelle(args.size() > 0 && args[0].isText() ? args[0].text() : "");
}
QX_FUNCTION(QxCo_DefSQLTabellenDatenbankImport) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellenDatenbankImport()));
}
}  // namespace
