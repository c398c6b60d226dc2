// The field lists of the definitions (COPOS) brought in line with the
// structures of their tables: the export table definitions with their
// pre-run tables (QxCo_PosUpdateLauf), one import definition with its
// compare table (QxCo_ImpDefPosUpdate).  A field that stays keeps its
// position record and with it its settings (VERGLAKTIV, INI); only its
// number, attributes and change stamp are written anew.
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::feldText;

namespace {


// A field whose value is not a number, nil included, counts as 0, so the comparison in imEinklang
// never has to deal with a missing value.
double feldZahl(table::WorkArea* a, const char* name) {
  const Value v = a->get(std::string_view(name));
  return v.isNumber() ? v.asDouble() : 0;
}

// Pads with leading zeros so that POSNR sorts as text in numeric order: 7 gives "007", 42 gives
// "042". From 1000 on, the text is longer than three characters and is returned uncut.
std::string dreistellig(std::size_t i) {
  std::string t = std::to_string(i);
  return std::string(t.size() < 3 ? 3 - t.size() : 0, '0') + t;
}

// Is the definition's field list (COPOS, order 1) in line with s?
bool imEinklang(table::WorkArea* p, const std::string& nummer, const table::Structure& s) {
  // A definition without positions is never in line, even with an empty structure.
  if (QXSEEK("COPOS", 1, Value(nummer)).text() == kEofMarker) return false;
  QXSEEKB("COPOS", 1, nummer);
  if (p->eof() || feldText(p, "NUMMER") != nummer) return false;
  // Cheap test before the walk: the POSNR of the record QXSEEKB lands on must equal the field
  // count.
  if (static_cast<std::size_t>(std::atoi(feldText(p, "POSNR").c_str())) != s.size()) return false;
  QXSEEK("COPOS", 1, Value(nummer));
  std::size_t i = 0;
  for (; !p->eof() && feldText(p, "NUMMER") == nummer; p->skip(1), ++i) {
    if (i >= s.size()) return false;
    const table::FieldDef& f = s[i];
    // Position i is compared with field i, so the same fields in another order are out of line
    // too.
    if (textutil::rtrim(feldText(p, "FELDNAME")) != f.name || feldText(p, "FELDTYP") != std::string(1, f.type) ||
        feldZahl(p, "FELDLAENGE") != f.len || feldZahl(p, "FELDDEZ") != f.dec)
      return false;
  }
  // Fewer positions than fields also means a rewrite.
  return i == s.size();
}

// Steps 1-3 of the rewrite: every position blanked in its number, each
// field on its old position (or a new one), the rest deleted.
void umschreiben(table::WorkArea* p, const std::string& nummer, const table::Structure& s) {
  const int vorher = table::currentAreaNumber();
  table::selectArea(p->number());
  const std::string leer = "   ";
  // No step expression: blanking POSNR changes the key the loop walks by, so each pass seeks the
  // definition's start again and skips the positions already blank. With 001 and 002, the first
  // pass blanks 001, then one blank is skipped and 002 is blanked.
  for (QXSEEK("COPOS", 1, Value(nummer)); !p->eof() && feldText(p, "NUMMER") == nummer;) {
    if (feldText(p, "POSNR") == leer) {
      p->skip(1);
      continue;
    }
    if (!satzlock()) {
      table::selectArea(vorher);
      return;
    }
    p->put("POSNR", Value(leer));
    p->unlock();
    // The blanked position moved to the front of the definition's keys.
    QXSEEK("COPOS", 1, Value(nummer));
  }
  std::string datum;
  {
    // Without a text in cp_datum, datkurz gets an empty string.
    Value d;
    lang::tryGetVariable("cp_datum", d);
    datum = datkurz(d.isText() ? d.text() : std::string());
  }
  // Taken once, so all positions of one rewrite carry the same time.
  const std::string zeit = lang::callFunction("TIME").text();
  for (std::size_t i = 0; i < s.size(); ++i) {
    const table::FieldDef& f = s[i];
    // A blank POSNR then the name padded to its width: "ART" does not find "ARTNR".
    std::string name = f.name;
    name.resize(20, ' ');
    if (QXSEEK("COPOS", 1, Value(nummer + leer + name)).text() != kEofMarker) {
      if (!satzlock()) continue;
    } else {
      satzadd();
    }
    // The new number takes the record out of the blank group, so the loop below no longer finds
    // it. The first field gets "001".
    p->put("POSNR", Value(dreistellig(i + 1)));
    p->put("NUMMER", Value(nummer));
    p->put("FELDNAME", Value(f.name));
    p->put("FELDTYP", Value(std::string(1, f.type)));
    p->put("FELDLAENGE", Value(f.len));
    p->put("FELDDEZ", Value(f.dec));
    p->put("AENDDAT", Value(datum));
    p->put("AENDZEIT", Value(zeit));
    p->unlock();
  }
  // Positions still blank were not renumbered above. Each pass seeks anew and relies on delsatz
  // taking the record out of the search; a failed lock ends the loop, since the same record would
  // be found again.
  while (QXSEEK("COPOS", 1, Value(nummer + leer)).text() != kEofMarker) {
    if (!satzlock()) break;
    delsatz();
    p->unlock();
  }
  table::selectArea(vorher);
}

}  // namespace

// Expects rows of name, type, length and decimals. Shorter rows are dropped and an empty type
// becomes 'C': {"NR", "", 5, 0} gives NR, C, 5, 0. Anything but an array gives an empty structure,
// with which umschreiben deletes all positions of the definition.
table::Structure strukturAusWert(const Value& a) {
  table::Structure s;
  if (!a.isArray()) return s;
  for (const Value& f : a.arr().items) {
    if (!f.isArray() || f.arr().items.size() < 4) continue;
    const auto& x = f.arr().items;
    s.push_back({x[0].text(), x[1].text().empty() ? 'C' : x[1].text()[0], static_cast<int>(x[2].asDouble()),
                 static_cast<int>(x[3].asDouble())});
  }
  return s;
}

// Works on the current COKOPF record and takes the structure from the variable aStruktur, which
// the caller must have set. The result is 0 even when nothing was done.
int QxCo_PosUpdateDBF() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  Value a;
  if (!k || !p || k->eof() || !lang::tryGetVariable("aStruktur", a)) return 0;
  umschreiben(p, feldText(k, "NUMMER"), strukturAusWert(a));
  return 0;
}

int QxCo_PosUpdateLauf() {
  const std::string verz = mandantVerz();
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p) return 0;
  lang::PrivateScope scope;
  // Private to this run: it hands each table's structure to QxCo_PosUpdateDBF and ends with the
  // scope.
  lang::declarePrivate("aStruktur", Value());
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  // The key is EXPIMP "E" followed by ART "DBF " with its trailing blank, the same two values the
  // loop tests.
  QXSEEK("COKOPF", 1, Value("EDBF "), Value(""), 1);
  while (!k->eof() && feldText(k, "EXPIMP") == "E" && feldText(k, "ART") == "DBF ") {
    const std::string datei = verz + "VORLAUF\\" + textutil::rtrim(feldText(k, "DATEINAME"));
    usedbf(datei, "VORLSTRUCT");
    if (table::WorkArea* v = table::areaByAlias("VORLSTRUCT")) {
      const table::Structure s = v->structure();
      lang::setVariable("aStruktur", table::structureToArray(s));
      table::selectArea(p->number());
      // Lists already in line are left alone, so their change stamps stay as they are.
      if (!imEinklang(p, feldText(k, "NUMMER"), s)) QxCo_PosUpdateDBF();
      closedbf("VORLSTRUCT");
    }
    table::selectArea(k->number());
    k->skip(1);
  }
  table::selectArea(vorher);
  return 0;
}

// Gives 1 when there is no current definition or no compare table, 0 after the rewrite. There is
// no imEinklang test here, so each successful call renews the change stamps.
int QxCo_ImpDefPosUpdate() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p || k->eof()) return 1;
  const Value ini = INIRead(feldText(k, "INI"));
  const Value name = INIFind(ini, Value("IMPTRANSFER"), "ABGLEICH-DBF");
  const std::string tabelle = name.isText() ? textutil::trim(name.text()) : std::string();
  const int vorher = table::currentAreaNumber();
  if (!tabelle.empty()) opendbf(tabelle, "IMPSTRU");
  table::WorkArea* imp = table::areaByAlias("IMPSTRU");
  if (!imp) {
    table::selectArea(vorher);
    QxMsgBox("Abgleichs-DBF ung\x81ltig!");
    return 1;
  }
  // Copied before closedbf, because imp must not be used once its area is closed.
  const table::Structure s = imp->structure();
  closedbf("IMPSTRU");
  umschreiben(p, feldText(k, "NUMMER"), s);
  table::selectArea(vorher);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_PosUpdateLauf) { return Value(static_cast<long long>(qx::connect::QxCo_PosUpdateLauf())); }
QX_FUNCTION(QxCo_PosUpdateDBF) { return Value(static_cast<long long>(qx::connect::QxCo_PosUpdateDBF())); }
// The only one of the three that can return 1.
QX_FUNCTION(QxCo_ImpDefPosUpdate) { return Value(static_cast<long long>(qx::connect::QxCo_ImpDefPosUpdate())); }
}  // namespace
