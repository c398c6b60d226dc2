// The SQL mapping of the export fields and the functions around SQL
// values that value expressions call by name.
//
// Mapping entry: {table number (LFDNR of COSQLK, "000" none), column, value
// expression}, kept per field line of COPOS in its INI memo, section
// TRANSFER, keys SQL1 ... SQL20.  Names of tables and columns reach a
// statement only after they were found in the database's schema, and then
// quoted in the dialect's form; values go as bound parameters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/codepage.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;

namespace {



// Returns t with every c written twice and the rest unchanged, so a name a`b becomes a``b. The
// caller adds the outer quotes.
std::string verdoppelt(std::string_view t, char c) {
  std::string out;
  for (char x : t) {
    out += x;
    if (x == c) out += c;
  }
  return out;
}

}  // namespace

// The switch is looked up in CP_START on every call and found in upper or lower case, anywhere in
// the text.
bool shopDebug() { return textutil::upperAscii(textVar("CP_START")).find("/SHOP-DEBUG") != std::string::npos; }

// Without postgres the whole name becomes one identifier in backticks, dots included. With it,
// each part between dots is quoted by itself: shop.artikel becomes "shop"."artikel", since quotes
// around the whole would name a single table with a dot in its name.
std::string sqlName(std::string_view name, bool postgres) {
  if (!postgres) return "`" + verdoppelt(name, '`') + "`";
  std::string out;
  std::size_t von = 0;
  for (;;) {
    const std::size_t p = name.find('.', von);
    out += "\"" + verdoppelt(name.substr(von, p == std::string_view::npos ? std::string_view::npos : p - von), '"') + "\"";
    if (p == std::string_view::npos) break;
    out += '.';
    von = p + 1;
  }
  return out;
}

// Backslashes are doubled only for MySQL, where they start an escape inside a string; in
// PostgreSQL's standard strings they stand for themselves. O'Neil becomes 'O''Neil' in both.
std::string sqlLiteral(std::string_view t, bool postgres) {
  std::string s = verdoppelt(t, '\'');
  if (!postgres) s = verdoppelt(s, '\\');
  return "'" + s + "'";
}

// Fills the question marks from left to right. The loop walks sql and not out, so a question mark
// inside an inserted value is not replaced again. Marks beyond the last value stay as they are.
std::string mitWerten(std::string_view sql, const std::vector<std::string>& werte, bool postgres) {
  std::string out;
  std::size_t i = 0;
  for (char c : sql) {
    if (c == '?' && i < werte.size()) out += sqlLiteral(werte[i++], postgres);
    else out += c;
  }
  return out;
}

// Collects the mapping entries of all COPOS lines with this number. Without an open COPOS the list
// is empty. The caller's work area is selected again at the end, but COPOS keeps the record
// position the walk left it on.
Value QxCo_ErmittleSQLFelder(std::string_view nummer, bool vorbelegen) {
  Value liste = Value::newArray();
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!p) return liste;
  const int vorher = table::currentAreaNumber();
  std::vector<Value> eintraege;
  // The walk ends at the first record with another NUMMER, so it relies on order 1 keeping the
  // lines of one number together.
  for (QXSEEK("COPOS", 1, Value(std::string(nummer)), Value(""), 1); !p->eof() && feldText(p, "NUMMER") == nummer;
       p->skip(1)) {
    const Value ini = INIRead(feldText(p, "INI"));
    for (int n = 1; n <= 20; ++n) {
      const Value e = INIFindArray(ini, Value("TRANSFER"), "SQL" + std::to_string(n));
      // A missing or short entry is skipped, not taken as the end, so gaps between SQL1 and SQL20
      // do no harm.
      if (!e.isArray() || e.arr().items.size() < 3) continue;
      std::vector<Value> x = e.arr().items;
      for (Value& v : x)
        if (!v.isText()) v = Value("");
      x[1] = Value(textutil::rtrim(x[1].text()));
      x[2] = Value(textutil::rtrim(x[2].text()));
      // With vorbelegen an entry without an expression takes the line's own export field: FELDNAME
      // PREIS gives EXPORT->PREIS. Without it such an entry is dropped by the next check.
      if (vorbelegen && x[2].text().empty()) x[2] = Value("EXPORT->" + textutil::rtrim(feldText(p, "FELDNAME")));
      if (!x[2].text().empty()) eintraege.push_back(Value::array(x));
    }
  }
  // Groups the entries by table number, compared as text, so "002" comes before "010". The sort
  // must be stable: entries of one table keep the order of the lines and of their SQL keys.
  std::stable_sort(eintraege.begin(), eintraege.end(),
                   [](const Value& a, const Value& b) { return a.arr().items[0].text() < b.arr().items[0].text(); });
  liste.arr().items = std::move(eintraege);
  table::selectArea(vorher);
  return liste;
}

// Returns the column names in the server's own spelling. An empty list means that nothing was
// found, which QxCo_getSQLWert treats as an unknown column.
std::vector<std::string> sqlSpalten(OdbcSession& s, const std::string& tabelle, bool postgres) {
  std::vector<std::string> out;
  table::WorkArea* a = nullptr;
  const int vorher = table::currentAreaNumber();
  if (postgres) {
    const std::size_t p = tabelle.find('.');
    // For PostgreSQL the name must carry its schema, as in shop.artikel, because the two halves
    // are bound separately. This return comes before any work area is opened, so nothing has to be
    // restored.
    if (p == std::string::npos) return out;
    s.executeStatement("SELECT column_name FROM information_schema.columns WHERE table_schema = ? AND table_name = ?",
                       {tabelle.substr(0, p), tabelle.substr(p + 1)}, {}, &a);
  } else {
    // The name goes into the statement only quoted; SHOW COLUMNS takes no
    // bound values.
    s.executeStatement("SHOW COLUMNS FROM " + sqlName(tabelle, false), {}, &a);
  }
  if (a) {
    for (a->goTop(); !a->eof(); a->skip(1)) {
      // Both statements give the column name as the first field of a row, so one loop serves both.
      const Value v = a->get(1);
      if (v.isText()) out.push_back(textutil::rtrim(v.text()));
    }
    // closeArea takes no area and works on the selected one, so the result has to be selected
    // first.
    table::selectArea(a->number());
    table::closeArea();
  }
  table::selectArea(vorher);
  return out;
}

// Reads one field of the row whose cSQLKennFeld column equals kennWert. An empty result can mean
// no session, an unknown column, no matching row or an empty field; only the unknown column is
// logged here.
std::string QxCo_getSQLWert(std::string_view tabelle, std::string_view feld, std::string_view kennWert) {
  auto s = sessionOf(lang::getVariable("oSession"));
  if (!s) return {};
  const Value ini = lang::getVariable("aMandantINI");
  const bool pg = postgresMandant(ini);
  const std::string kenn = textVar("cSQLKennFeld");
  // Table, column and key column must be the database's own names.
  const std::vector<std::string> spalten = sqlSpalten(*s, std::string(tabelle), pg);
  auto bekannt = [&](std::string_view n) {
    return std::any_of(spalten.begin(), spalten.end(), [&](const std::string& c) {
      return textutil::upperAscii(c) == textutil::upperAscii(n);
    });
  };
  // This check also stops an unknown table, since its column list is empty.
  if (!bekannt(feld) || !bekannt(kenn)) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL: " + std::string(tabelle) + " " + std::string(feld) + " nicht vorhanden!");
    return {};
  }
  const std::string sql = "SELECT " + sqlName(feld, pg) + " FROM " + sqlName(tabelle, pg) + " WHERE " + sqlName(kenn, pg) + "=?;";
  // Only the log sees the values written into the text; the statement itself runs with the
  // question mark and a bound value.
  if (shopDebug()) QxCo_LogEintrag("QXCO_PROTOKOLL", mitWerten(sql, {std::string(kennWert)}, pg));
  const int vorher = table::currentAreaNumber();
  table::WorkArea* a = nullptr;
  s->executeStatement(sql, {std::string(kennWert)}, {}, &a);
  std::string out;
  if (a) {
    a->goTop();
    // If several rows match, the first one delivered counts; the statement sets no order.
    if (!a->eof() && a->fieldCount() >= 1) {
      const Value v = a->get(1);
      // Numbers come back rounded to whole ones without decimals: 4711.0 gives "4711" and 12.5
      // gives "13".
      if (v.isNumber()) out = std::to_string(static_cast<long long>(std::llround(v.asDouble())));
      else if (v.isText()) out = textutil::trim(v.text());
    }
    table::selectArea(a->number());
    table::closeArea();
  }
  table::selectArea(vorher);
  return out;
}

// SHOW TABLE STATUS is a MySQL statement. Without a session, a row or an AUTO_INCREMENT column the
// result is an empty Value, not zero.
Value QxCo_getNextAutoIncrementValue(std::string_view tabelle) {
  auto s = sessionOf(lang::getVariable("oSession"));
  if (!s) return {};
  const int vorher = table::currentAreaNumber();
  table::WorkArea* a = nullptr;
  s->executeStatement("SHOW TABLE STATUS LIKE ?", {std::string(tabelle)}, {}, &a);
  Value out;
  if (a) {
    a->goTop();
    if (!a->eof() && a->fieldPos("AUTO_INCREMENT") > 0) out = a->get(std::string_view("AUTO_INCREMENT"));
    table::selectArea(a->number());
    table::closeArea();
  }
  table::selectArea(vorher);
  return out;
}

// Turns YYYYMMDD into YYYY-MM-DD, moved by tage days, which may be negative. Characters after the
// eighth are ignored.
std::string QxCo_SQLDatum(std::string_view datum, long long tage) {
  if (datum.size() < 8) return {};
  const int y = std::atoi(std::string(datum.substr(0, 4)).c_str());
  const int m = std::atoi(std::string(datum.substr(4, 2)).c_str());
  const int d = std::atoi(std::string(datum.substr(6, 2)).c_str());
  // atoi gives 0 for blanks, so an empty date field of eight spaces ends here with an empty text.
  if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31) return {};
  // Adding on the day number carries over month and year ends: 20240228 plus 2 days gives
  // 2024-03-01.
  const std::int32_t j = lang::julianFromYmd(y, m, d) + static_cast<std::int32_t>(tage);
  const lang::Ymd r = lang::ymdFromJulian(j);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", r.year, r.month, r.day);
  return buf;
}

// A text the server gives in code page 1252 comes back in the tables' code
// page 850, every character the two share (a 1252 character 850 lacks, like
// the euro sign, becomes "?").
Value QxCo_CheckSQLFeld(const Value& wert) {
  // A nil becomes an empty text, while numbers and other types pass through unchanged.
  if (wert.isNil()) return Value("");
  if (wert.isText()) return Value(os::cp1252ToCp850(wert.text()));
  return wert;
}

int QxCo_LaufTransferSQLDisconnect() {
  // The session is closed before oSession is cleared, because the variable is the way to reach it
  // here.
  if (auto s = sessionOf(lang::getVariable("oSession"))) s->disconnect();
  lang::setVariable("oSession", Value());
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxCo_ErmittleSQLFelder) {
  // Prefilling is the default: only a logical false as second argument turns it off. The size is
  // tested first so that args[1] is not read when it was not passed.
  const bool vor = args.size() < 2 || !args[1].isLogical() || args[1].isTrue();
  return qx::connect::QxCo_ErmittleSQLFelder(textOr(args[0]), vor);
}
QX_FUNCTION(QxCo_getSQLWert) {
  return Value(qx::connect::QxCo_getSQLWert(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(QxCo_getNextAutoIncrementValue) { return qx::connect::QxCo_getNextAutoIncrementValue(textOr(args[0])); }
QX_FUNCTION(QxCo_SQLDatum) {
  // A missing or non-numeric day count means 0, and fractions are cut off, so 1.9 moves the date
  // by one day.
  const long long t = args.size() > 1 && args[1].isNumber() ? static_cast<long long>(args[1].asDouble()) : 0;
  return Value(qx::connect::QxCo_SQLDatum(textOr(args[0]), t));
}
QX_FUNCTION(QxCo_CheckSQLFeld) { return qx::connect::QxCo_CheckSQLFeld(args[0]); }
QX_FUNCTION(QxCo_LaufTransferSQLDisconnect) {
  return Value(static_cast<long long>(qx::connect::QxCo_LaufTransferSQLDisconnect()));
}
}  // namespace
