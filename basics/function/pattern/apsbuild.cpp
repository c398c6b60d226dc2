// The APS text tables of a catalogue entry: rebuilt, completed for the
// newest main records, or updated for the main table's current record, from
// the entry's keys APS-01 to APS-10.
//
// A rebuild writes each year's table whole under a name of its own beside
// it ("<table>.NEU") and puts it in the table's place only when every main
// record has been read: a search meanwhile, or a run killed half-way,
// finds the old table whole (a left-over ".NEU" is made anew by the next
// rebuild).
#include <map>
#include <memory>
#include <unordered_set>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/pattern/aps.h"
#include "basics/function/pattern/aps_intern.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using aps::element;
using aps::elementText;
using aps::has;
using aps::trim;
using aps::truthy;

namespace {


// One build definition with what its run needs.
struct Definition {
  std::string eintrag, datei, felder, bedingung, jahrFeld;
  int len = 0;
  std::vector<Value> addFeld;  // the "/ADDFELD" entries of the list
  std::string alias;           // the main table's
  bool lJahr = false;
};

// The text of the current main record: " " + ALLTRIM of each value; empty
// when every value is empty.  aMemoText holds the values meanwhile.
std::string memoText(const Definition& d) {
  const Value werte = lang::eval("{" + d.felder + "}");
  lang::setVariable("aMemoText", werte);
  std::string text;
  if (werte.isArray())
    for (const Value& v : werte.arr().items) text += " " + (v.isText() ? trim(v.text()) : std::string());
  return trim(text).empty() ? std::string() : text;
}

std::string jahrText(const Definition& d) {
  if (trim(d.jahrFeld).empty()) return {};
  const Value v = lang::eval(d.jahrFeld);
  if (v.isText()) return trim(v.text());
  if (v.isNumber()) return std::to_string(v.asInt());
  return {};
}

std::string tablePath(const Definition& d, const std::string& jahr) {
  std::string name = d.datei;
  for (std::size_t p; (p = name.find('*')) != std::string::npos;) name.replace(p, 1, jahr);
  return QxGetDir(name);
}

table::Structure structureOf(const Definition& d, int kennLen) {
  table::Structure s{{"APSKENN", 'C', kennLen, 0}, {"MEMOTEXT", 'C', d.len, 0}};
  for (const Value& a : d.addFeld) {
    const std::string typ = elementText(a, 3);
    s.push_back({katalog::up(elementText(a, 2)), typ.empty() ? 'C' : static_cast<char>(std::toupper(typ[0])),
                 static_cast<int>(element(a, 4).isNumber() ? element(a, 4).asInt() : 10),
                 static_cast<int>(element(a, 5).isNumber() ? element(a, 5).asInt() : 0)});
  }
  return s;
}

// Fills a record buffer: identifier, text and the extra fields' values
// (evaluated on the main record).
void fill(table::Table& t, std::string& rec, const Definition& d, const Value& kennung, const std::string& text) {
  t.putField(rec.data(), 0, kennung);
  t.putField(rec.data(), 1, Value(text.substr(0, static_cast<std::size_t>(std::max(d.len, 0)))));
  for (std::size_t k = 0; k < d.addFeld.size() && static_cast<int>(k) + 2 < t.fieldCount(); ++k)
    t.putField(rec.data(), static_cast<int>(k) + 2, lang::eval(elementText(d.addFeld[k], 6)));
}

int kennungLen(table::WorkArea& a) {
  const int pos = a.fieldPos("KENNUNG");
  if (pos == 0) return 10;
  return a.table().fields()[static_cast<std::size_t>(pos - 1)].len;
}

// The main table (opened when it is not), selected; in record order for
// the passes over all records.
table::WorkArea* openMain(const Definition& d, Value& aif, bool natural) {
  ifopendbf(aif, d.eintrag, d.alias);
  table::WorkArea* m = table::areaByAlias(d.alias);
  if (!m) return nullptr;
  table::selectArea(d.alias);
  if (natural) m->setOrder(0);
  return m;
}

void closeAliasUse(Value& aif, const std::string& alt) {
  ifclosedbfAll(aif);
  if (!alt.empty()) table::selectArea(alt);
}

}  // namespace

// Rebuild: every main record from the last to the first, into tables
// beside the old ones, put in place at the end.
void APS_CreateDBF(const Definition& d) {
  Value aif = Value::newArray();
  table::WorkArea* m = openMain(d, aif, true);
  if (!m) return closeAliasUse(aif, {});
  const int kennLen = kennungLen(*m);
  struct Neu {
    std::unique_ptr<table::Table> t;
    std::string beside, ziel;
  };
  std::map<std::string, Neu> neu;
  std::string rec;
  try {
    m->goBottom();
    while (!m->bof() && !m->eof()) {
      table::selectArea(d.alias);
      if (d.bedingung.empty() || truthy(lang::eval(d.bedingung))) {
        const std::string text = memoText(d);
        table::selectArea(d.alias);
        const Value kennung = m->get("KENNUNG");
        if (!text.empty() && kennung.isText() && !trim(kennung.text()).empty()) {
          const std::string jahr = d.lJahr ? jahrText(d) : std::string();
          auto it = neu.find(jahr);
          if (it == neu.end()) {
            Neu n;
            n.ziel = tablePath(d, jahr);
            n.beside = n.ziel + ".NEU";
            table::Table::create(n.beside, structureOf(d, kennLen));
            n.t = table::Table::open(n.beside, {.shared = false});
            it = neu.emplace(jahr, std::move(n)).first;
          }
          table::Table& t = *it->second.t;
          rec = t.blankRecord();
          fill(t, rec, d, kennung, text);
          t.appendRecord(rec.data());
        }
      }
      table::selectArea(d.alias);
      m->skip(-1);
    }
  } catch (...) {
    for (auto& [j, n] : neu) {
      n.t.reset();
      std::error_code ec;
      os::deleteFile(n.beside, ec);
    }
    closeAliasUse(aif, {});
    throw;
  }
  for (auto& [j, n] : neu) {
    n.t->commit();
    n.t.reset();
    std::error_code ec;
    // A table's index on the identifier is made from the old records: it
    // goes with them, and the next opening with the index builds it anew.
    const bool placed = os::exists(n.ziel) ? os::replaceFile(n.beside, n.ziel, ec) : os::renameFile(n.beside, n.ziel, ec);
    if (!placed) os::deleteFile(n.beside, ec);
  }
  closeAliasUse(aif, {});
}

namespace {

// The identifiers a text table holds (the table is read whole once).
std::unordered_set<std::string> kennungen(table::Table& t) {
  std::unordered_set<std::string> out;
  for (std::uint32_t n = 1; n <= t.recCount(); ++n) {
    const char* r = t.record(n);
    const Value v = t.getField(r, 0);
    if (v.isText()) out.insert(trim(v.text()));
  }
  return out;
}

struct Offen {
  std::unique_ptr<table::Table> t;
  std::unordered_set<std::string> kenn;
};

Offen& offen(std::map<std::string, Offen>& tabs, const Definition& d, const std::string& jahr, int kennLen,
             bool shared) {
  auto it = tabs.find(jahr);
  if (it != tabs.end()) return it->second;
  const std::string ziel = tablePath(d, jahr);
  if (!os::exists(ziel)) table::Table::create(ziel, structureOf(d, kennLen));
  Offen o;
  o.t = table::Table::open(ziel, {.shared = shared});
  o.kenn = kennungen(*o.t);
  return tabs.emplace(jahr, std::move(o)).first->second;
}

}  // namespace

// Incremental pass: text records for main records that have none, from the
// last main record backwards, until nAnz in a row already have one.
void APS_UpdateDBF(const Definition& d, std::uint32_t nAnz) {
  Value aif = Value::newArray();
  table::WorkArea* m = openMain(d, aif, true);
  if (!m) return closeAliasUse(aif, {});
  const int kennLen = kennungLen(*m);
  if (nAnz == 0) nAnz = m->lastRec();
  std::map<std::string, Offen> tabs;
  std::string rec;
  std::uint32_t vorhanden = 0;
  m->goBottom();
  while (!m->bof() && !m->eof() && vorhanden < nAnz) {
    table::selectArea(d.alias);
    const Value kennung = m->get("KENNUNG");
    if (kennung.isText() && !trim(kennung.text()).empty() &&
        (d.bedingung.empty() || truthy(lang::eval(d.bedingung)))) {
      const std::string jahr = d.lJahr ? jahrText(d) : std::string();
      Offen& o = offen(tabs, d, jahr, kennLen, false);
      if (!o.kenn.count(trim(kennung.text()))) {
        vorhanden = 0;
        table::selectArea(d.alias);
        const std::string text = memoText(d);
        table::selectArea(d.alias);
        if (!text.empty()) {
          rec = o.t->blankRecord();
          fill(*o.t, rec, d, kennung, text);
          o.t->appendRecord(rec.data());
          o.kenn.insert(trim(kennung.text()));
        }
      } else {
        ++vorhanden;
      }
    }
    table::selectArea(d.alias);
    m->skip(-1);
  }
  for (auto& [j, o] : tabs) o.t->commit();
  tabs.clear();
  closeAliasUse(aif, {});
}

// The text record of the main table's current record: added, replaced, or
// removed (blanked, the system's form of a deleted record) when its text is
// empty now.
void APS_UpdateSatz(const Definition& d) {
  Value aif = Value::newArray();
  table::WorkArea* m = openMain(d, aif, false);
  if (!m) return closeAliasUse(aif, {});
  const int kennLen = kennungLen(*m);
  if (!d.bedingung.empty() && !truthy(lang::eval(d.bedingung))) {
    closeAliasUse(aif, {});
    return;
  }
  const std::string jahr = d.lJahr ? jahrText(d) : std::string();
  const std::string text = memoText(d);
  table::selectArea(d.alias);
  const Value kennung = m->get("KENNUNG");
  const std::string kenn = kennung.isText() ? trim(kennung.text()) : std::string();
  const std::string ziel = tablePath(d, jahr);
  if (!os::exists(ziel)) table::Table::create(ziel, structureOf(d, kennLen));
  table::WorkArea* t = table::useArea(true, "DBFNTX", ziel, "APS" + jahr, true);
  std::uint32_t found = 0;
  const int kpos = t->fieldPos("APSKENN");
  for (std::uint32_t n = 1, last = t->lastRec(); n <= last && !found; ++n) {
    t->goTo(n);
    const Value v = t->get(kpos);
    if (v.isText() && trim(v.text()) == kenn) found = n;
  }
  auto setze = [&](bool leer) {
    table::selectArea(d.alias);
    std::vector<Value> extra;
    for (const Value& a : d.addFeld) extra.push_back(leer ? Value() : lang::eval(elementText(a, 6)));
    table::selectArea("APS" + jahr);
    if (leer) {
      delsatz();
    } else {
      t->put("APSKENN", kennung);
      t->put("MEMOTEXT", Value(text.substr(0, static_cast<std::size_t>(std::max(d.len, 0)))));
      for (std::size_t k = 0; k < extra.size(); ++k) t->put(static_cast<int>(k) + 3, extra[k]);
    }
    t->unlock();
  };
  table::selectArea("APS" + jahr);
  if (!found) {
    if (!text.empty() && satzadd()) setze(false);
  } else {
    t->goTo(found);
    if (satzlock()) setze(text.empty());
  }
  closedbf("APS" + jahr);
  closeAliasUse(aif, {});
}

void APS_Update(std::string_view cEintrag, bool lNeu) {
  table::WorkArea* vorher = table::currentArea();
  const std::string alt = vorher ? vorher->alias() : std::string();
  const std::string alias = katalog::text(cEintrag, "ALIAS");
  lang::PrivateScope scope;
  lang::declarePrivate("aMemoText", Value::newArray());
  lang::declarePrivate("cJahrFeld", Value(""));
  Value aif = Value::newArray();
  ifopendbf(aif, cEintrag, alias);
  for (int n = 1; n <= 10; ++n) {
    Value liste;
    try {
      liste = katalog::wert(cEintrag, "APS-" + katalog::twoDigits(n));
    } catch (const lang::RuntimeError&) {
      continue;
    }
    if (!liste.isArray() || liste.arr().items.empty()) continue;
    if (!liste.arr().items[0].isArray()) liste = Value::array({liste});
    const std::vector<Value> items = liste.arr().items;
    std::vector<Value> addFeld;
    Value aifOpen = Value::newArray();
    for (const Value& e : items) {
      const std::string opt = katalog::up(elementText(e, 1));
      if (has(opt, "/ADDFELD")) addFeld.push_back(e);
      if (has(opt, "/OPEN")) {
        const std::string name = elementText(e, 2);
        ifopendbf(aifOpen, name, katalog::text(name, "ALIAS"));
      }
    }
    for (const Value& e : items) {
      const std::string opt = katalog::up(elementText(e, 1));
      if (!has(opt, "/NEW") && !has(opt, "/UPD")) continue;
      Definition d;
      d.eintrag = std::string(cEintrag);
      d.alias = alias;
      d.datei = elementText(e, 2);
      d.len = static_cast<int>(element(e, 3).isNumber() ? element(e, 3).asInt() : 0);
      d.felder = elementText(e, 4);
      d.bedingung = trim(elementText(e, 5));
      d.jahrFeld = elementText(e, 6);
      d.addFeld = addFeld;
      d.lJahr = has(d.datei, "*");
      lang::setVariable("cJahrFeld", Value(d.jahrFeld));
      if (d.len <= 0 || d.datei.empty() || d.felder.empty()) continue;
      if (lNeu) {
        if (has(opt, "/NEW")) APS_CreateDBF(d);
        else APS_UpdateDBF(d, has(opt, "/ALL") ? 0 : 1000);
      } else {
        APS_UpdateSatz(d);
      }
    }
    ifclosedbfAll(aifOpen);
  }
  ifclosedbfAll(aif);
  if (!alt.empty()) table::selectArea(alt);
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

QX_FUNCTION(APS_Update) {
  using qx::lang::args::textOr;
  qx::APS_Update(textOr(args[0], "QXKUNDE"), args[1].isLogical() && args[1].logical());
  return qx::lang::Value();
}
