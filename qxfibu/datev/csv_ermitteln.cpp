// The intermediate tables of the CSV batch export: one record per complete
// journal line of the chosen periods (booking part) or per changed debtor
// and creditor address (account part), each field the value of its line of
// QXDATEV.INI.  The tables are dBase files in the target folder, NAME_BUCH_nnn
// and NAME_KONTO_nnn, at most nAnzDatenSaetze records each.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/dbf_format.h"
#include "platform/table/error.h"
#include "platform/table/guarded.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

std::string tabellenName() {
  const long long nr = static_cast<long long>(varZahl("nDateiNr"));
  return textVar("cDatevLaufwerk") + textVar("cDatevDatei") + "_" +
         satz::zeroPadded(static_cast<std::uint64_t>(nr < 0 ? 0 : nr), 3) + ".DBF";
}

Value struktur() {
  return INIFindArray(varWert("aExcINI"), Value(textVar("cKat") + "-PARAMETER"), "DBF-STRUKTUR");
}

// The intermediate table under "Excel" closed.  On the database server
// the server takes its statistics first: the CSV writer walks it right
// after, and a table the server has not looked at since it was made would
// be sorted whole for every block of that walk.
void tabelleSchliessen() {
  table::WorkArea* t = table::areaByAlias("EXCEL");
  if (!t) return;
  if (server::SeekHints* h = server::seekHints(t->server())) h->filled();
  gemerkt::gefuellt(*t);
  closedbf("EXCEL");
}

// Intermediate table number nDateiNr made anew (an old file of the name
// replaced) and opened exclusively under "Excel".
void neueTabelle() {
  const std::string name = tabellenName();
  table::KeepArea keep;
  tabelleSchliessen();
  CreateDbf(name, struktur());
  usedbf(name, "Excel", Value(), "EXCLU");
  if (table::WorkArea* t = table::areaByAlias("EXCEL")) gemerkt::anfangen(*t);
}

// The end of a part's unit: the records kept of its tables given out when
// it committed, else dropped (see gemerkt).
struct EinheitEnde {
  bool committed = false;
  ~EinheitEnde() { gemerkt::einheitEnde(committed); }
};

std::string ersteSieben(const Value& v) {
  const std::string t = textVon(v);
  return t.substr(0, std::min<std::size_t>(7, t.size()));
}

// A field value that does not fit its field: the data-width error, naming
// the table, the field and the field line of QXDATEV.INI.
[[noreturn]] void zuBreit(table::WorkArea& t, const table::Field& f, std::size_t zeile, const Value& v) {
  lang::raiseError(lang::kGenDataWidth,
                   "Data width error: " + t.path() + ", field " + f.name + ", line " + std::to_string(zeile) + " of " +
                       textVar("cKat") + "-FELDER",
                   "DATEV_SchreibeDatenSatz", {Value(t.path()), Value(f.name), Value(static_cast<long long>(zeile)), v});
}

constexpr double kZehner[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A number fits when it written with the field's decimals (rounded half
// away from zero, as the table stores it) takes no more than its width:
// the table's own number writer answers (asterisks when it does not fit).
// A number well inside the field (room for a sign and the rounding) fits
// without writing it: most of the values, the zeros above all.
bool passt(double v, int len, int dec) {
  const int stellen = len - dec - (dec > 0 ? 1 : 0) - 1;  // whole digits beside a sign
  if (v == 0 && stellen >= 0) return true;
  if (stellen >= 1 && stellen <= 15 && std::fabs(v) < kZehner[stellen] - 1) return true;
  return table::formatNumber(v, len, dec).find('*') == std::string::npos;
}

bool zuBreitFuer(const table::Field& f, const Value& v) {
  if (f.type == 'C' && v.isText() && textutil::rtrim(v.text()).size() > static_cast<std::size_t>(f.len)) return true;
  return (f.type == 'N' || f.type == 'F') && v.isNumber() && !passt(v.asDouble(), f.len, f.dec);
}

void pruefen(table::WorkArea& t, const table::Field& f, std::size_t zeile, const Value& v) {
  if (zuBreitFuer(f, v)) zuBreit(t, f, zeile, v);
}

// A field line that is a number or a text written out: "0", "12.5",
// "EUR" in double or single quotes.
bool festerWert(std::string_view q) {
  q = textutil::rtrimView(textutil::ltrimView(q));
  if (q.size() >= 2 && (q.front() == '"' || q.front() == '\'') && q.back() == q.front())
    return q.substr(1, q.size() - 2).find(q.front()) == std::string_view::npos;
  bool ziffer = false, punkt = false;
  for (char c : q) {
    if (c >= '0' && c <= '9') ziffer = true;
    else if (c == '.' && !punkt) punkt = true;
    else return false;
  }
  return ziffer;
}

// The compiled field lines of the current definition, compiled once per
// run of records rather than looked up by their text for every record.
const std::vector<lang::ExprRef>& feldAusdruecke(const Value& felder) {
  static thread_local std::vector<lang::ExprRef> cache;
  const auto& zeilen = felder.arr().items;
  // A run compiles its definition once (its field lines do not change
  // while it fills its tables).
  if (LaufFunde* lauf = LaufFunde::aktuell()) {
    if (lauf->felderVon != &felder.arr()) {
      lauf->ausdruecke.clear();
      lauf->festwerte.clear();
      for (std::size_t i = 1; i < zeilen.size(); ++i) {
        lauf->ausdruecke.push_back(zeilen[i].isText() ? lang::compile(zeilen[i].text()) : nullptr);
        const lang::ExprRef& e = lauf->ausdruecke.back();
        lauf->festwerte.push_back(e && festerWert(e->source()) ? e->eval() : Value());
      }
      lauf->felderVon = &felder.arr();
      lauf->musterVon = 0;
    }
    return lauf->ausdruecke;
  }
  bool gleich = cache.size() + 1 == zeilen.size();
  for (std::size_t i = 1; gleich && i < zeilen.size(); ++i)
    gleich = zeilen[i].isText() ? cache[i - 1] && cache[i - 1]->source() == zeilen[i].text() : !cache[i - 1];
  if (!gleich) {
    cache.clear();
    for (std::size_t i = 1; i < zeilen.size(); ++i)
      cache.push_back(zeilen[i].isText() ? lang::compile(zeilen[i].text()) : nullptr);
  }
  return cache;
}

// The batch of the tables from nDateiNr on: the fiscal year beginning
// jahresBeginn (YYYYMMDD), its periods of the range from von to bis.
void stapelAnfangen(const std::string& von, const std::string& bis, const std::string& jahresBeginn) {
  Value liste = varWert("aDatevStapel");
  if (!liste.isArray()) return;
  Value e = Value::newArray();
  e.arr().items = {Value(static_cast<long long>(varZahl("nDateiNr"))), Value(von), Value(bis), Value(jahresBeginn)};
  liste.arr().items.push_back(e);
}

// While the booking part reads a period: the column of "Belegdatum", the
// period and its batch's first and last day (YYYYMMDD).  DATEV takes a
// line only with its date inside its batch, so a line dated outside it (a
// revaluation of 31 December booked in January) is written with the
// batch's nearest day, and the change named in the closing message.
struct BelegZeitraum {
  std::size_t spalte = 0;
  std::string periode, erster, letzter;
};
thread_local const BelegZeitraum* belegZeitraum = nullptr;

std::string tagText(const std::string& d) { return d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4); }

void belegdatumImZeitraum(std::vector<Value>& werte) {
  const BelegZeitraum* z = belegZeitraum;
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!z || !buch || z->spalte >= werte.size() || !werte[z->spalte].isText()) return;
  const std::string bel = textutil::trim(feld(*buch, "BEL_DAT"));
  if (bel.size() != 8 || (bel >= z->erster && bel <= z->letzter)) return;
  const std::string neu = bel < z->erster ? z->erster : z->letzter;
  werte[z->spalte] = Value(neu.substr(6, 2) + neu.substr(4, 2));
  Value liste = varWert("aDatevGeaendert");
  if (liste.isArray()) {
    const std::string nr = textutil::trim(feld(*buch, "BEL_NR"));
    liste.arr().items.push_back(Value("Periode " + z->periode.substr(0, 4) + "/" + z->periode.substr(4) +
                                      (nr.empty() ? "" : " Beleg " + nr) + " Belegdatum " + tagText(bel) + " -> " +
                                      tagText(neu)));
  }
}

void fehlPeriode(const std::string& periode) {
  Value liste = varWert("aDatevFehlPerioden");
  if (liste.isArray()) liste.arr().items.push_back(Value(periode.substr(0, 4) + "/" + periode.substr(4)));
}

}  // namespace

std::string wirtschaftsjahrBeginn(const std::string& periode, const std::string& jahresBeginn) {
  int beginn = jahresBeginn.size() >= 6 ? std::atoi(jahresBeginn.substr(4, 2).c_str()) : 1;
  if (beginn < 1 || beginn > 12) beginn = 1;
  const std::string tag = jahresBeginn.size() >= 8 ? jahresBeginn.substr(6, 2) : "01";
  int jahr = periode.size() >= 4 ? std::atoi(periode.substr(0, 4).c_str()) : 0;
  const int monat = periode.size() >= 6 ? std::min(12, std::atoi(periode.substr(4, 2).c_str())) : 12;
  if (monat < beginn) --jahr;
  return satz::zeroPadded(static_cast<std::uint64_t>(std::max(jahr, 0)), 4) +
         satz::zeroPadded(static_cast<std::uint64_t>(beginn), 2) + tag;
}

std::pair<std::string, std::string> wirtschaftsjahrPerioden(const std::string& jahresBeginn) {
  const int jahr = std::atoi(jahresBeginn.substr(0, 4).c_str());
  const int m0 = jahresBeginn.size() >= 6 ? std::atoi(jahresBeginn.substr(4, 2).c_str()) : 1;
  const auto periode = [](int j, int m) {
    return satz::zeroPadded(static_cast<std::uint64_t>(j), 4) + satz::zeroPadded(static_cast<std::uint64_t>(m), 2);
  };
  // The closing period 13 follows December in the fiscal year that holds it.
  if (m0 <= 1) return {periode(jahr, 1), periode(jahr, 13)};
  return {periode(jahr, m0), periode(jahr + 1, m0 - 1)};
}

namespace {

// The record every record of the run's intermediate table t begins with:
// blank, each fixed value of the field lines that fits its field in place
// (one that does not fit is evaluated and refused at every record, as any
// other value).  nullptr where records are not built as bytes: outside a
// run, a table with an index or a memo field.  A server table is told that
// its records come so (every field as the table's writer puts it, or
// blank), and takes their bytes as they stand.
const std::string* muster(LaufFunde* lauf, table::WorkArea& t) {
  if (!lauf || t.orderCount() > 0) return nullptr;
  if (lauf->musterVon == t.token()) return &lauf->muster;
  const std::vector<table::Field>& fs = t.fields();
  std::size_t laenge = 1;
  for (const table::Field& f : fs) {
    if (f.type == 'M') return nullptr;
    laenge = std::max(laenge, static_cast<std::size_t>(f.offset + f.len));
  }
  lauf->muster.assign(laenge, ' ');
  lauf->imMuster.assign(fs.size(), 0);
  for (std::size_t i = 0; i < fs.size(); ++i) {
    table::blankField(fs[i], lauf->muster.data());
    const Value fest = i < lauf->festwerte.size() ? lauf->festwerte[i] : Value();
    // (the voucher date's column is looked at after its value, so it stays a value)
    if (fest.isNil() || zuBreitFuer(fs[i], fest) || (belegZeitraum && belegZeitraum->spalte == i)) continue;
    try {
      table::encodeField(fs[i], lauf->muster.data(), fest);
      lauf->imMuster[i] = 1;
    } catch (const table::TableError&) {
      table::blankField(fs[i], lauf->muster.data());  // its put's error at every record
    }
  }
  if (server::SeekHints* h = server::seekHints(t.server())) h->appendsAsStored();
  lauf->musterVon = t.token();
  return &lauf->muster;
}

}  // namespace

int DATEV_SchreibeDatenSatz() {
  table::WorkArea* t = table::areaByAlias("EXCEL");
  if (t && t->lastRec() >= static_cast<std::uint32_t>(varZahl("nAnzDatenSaetze"))) {
    varSetzen("nDateiNr", Value(static_cast<long long>(varZahl("nDateiNr")) + 1));
    neueTabelle();
    t = table::areaByAlias("EXCEL");
  }
  if (!t) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "DATEV_SchreibeDatenSatz", {Value("EXCEL")});
  table::selectArea(t->number());
  // Every field's value first, each checked against its field, so a value
  // that does not fit leaves no record behind.
  const Value felder = varWert("aFelder");
  const std::vector<table::Field>& fs = t->fields();
  std::vector<Value> werte;
  // Within a run on a table file the record is built as bytes from its
  // pattern, the fixed values already there, and appended whole.
  LaufFunde* lauf = nullptr;
  const std::string* vorlage = nullptr;
  if (felder.isArray()) {
    const std::vector<lang::ExprRef>& ausdruecke = feldAusdruecke(felder);
    if ((lauf = LaufFunde::aktuell())) vorlage = muster(lauf, *t);
    werte.reserve(std::min(ausdruecke.size(), fs.size()));
    for (std::size_t i = 0; i < ausdruecke.size() && i < fs.size(); ++i) {
      if (vorlage && lauf->imMuster[i]) {
        werte.emplace_back();
        continue;
      }
      werte.push_back(ausdruecke[i] ? ausdruecke[i]->eval() : Value());
      table::selectArea(t->number());
      pruefen(*t, fs[i], i + 1, werte.back());
    }
  }
  belegdatumImZeitraum(werte);
  if (vorlage) {
    std::string& satz = lauf->satz;
    satz = *vorlage;
    for (std::size_t i = 0; i < werte.size(); ++i)
      if (!lauf->imMuster[i] && !werte[i].isNil())
        table::guarded("FIELDPUT", [&] { table::encodeField(fs[i], satz.data(), werte[i]); });
    gemerkt::satz(*t, t->appendBytes(satz.data()), satz.data());
    return 0;
  }
  gemerkt::verwerfen(*t);
  std::vector<std::pair<int, Value>> satz;
  satz.reserve(werte.size());
  for (std::size_t i = 0; i < werte.size(); ++i)
    if (!werte[i].isNil()) satz.emplace_back(static_cast<int>(i + 1), std::move(werte[i]));
  satzaddMit(satz);
  return 0;
}

int DATEV_BuchungenErmitteln(const std::string& cFirmaName, const std::string& cDirFirma) {
  std::string dir = cDirFirma;
  if (dir.empty()) dir = firmaVerzeichnis();
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = textVar("cQXLaufwerk") + dir;
  table::KeepArea keep;
  LaufFunde funde;
  Fortschritt fortschritt;
  opendbf("QXKTO", "ZWIKTO", "ZWIKTO", true, dir);
  opendbf("QXINFO", "ZWIINFO", "ZWIINFO", true, dir);

  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  const std::vector<std::pair<const char*, const char*>> fest = {
      {"G0S", "c9000"}, {"G0D", "cForDebiKto"}, {"G0K", "cForKrediKto"}};
  const char* texte[] = {"c9000Txt", "cForDebiTxt", "cForKrediTxt"};
  for (std::size_t i = 0; i < fest.size(); ++i) {
    lang::declarePrivate(fest[i].second, Value(ersteSieben(QXSEEK("ZWIINFO", 1, Value(fest[i].first), Value("ZWIINFO->key2")))));
    lang::declarePrivate(texte[i], Value(textVon(QXSEEK("ZWIINFO", 1, Value(fest[i].first), Value("ZWIINFO->text1")))));
  }
  // On the database server the whole determination is one unit: the
  // intermediate tables' rows go to the server in blocks of rows, not one
  // committed insert a line, and a chart or register record the run went to
  // before is gone to again without a round trip.  It begins before the
  // intermediate table is made, so that the table is made in it (the server
  // builds its indexes once its rows are in, and a run refused leaves the
  // table of the export before).
  EinheitEnde ende;
  std::optional<server::Unit> einheit;
  if (XpAdsAktiv()) einheit.emplace();
  neueTabelle();

  table::WorkArea* info = table::areaByAlias("ZWIINFO");
  if (info) {
    const std::string bis = textVar("cBPeriode");
    std::string stapelJahr;
    BelegZeitraum zeitraum;
    // the column DATEV names "Belegdatum"
    std::optional<std::size_t> belegSpalte;
    const Value namen = INIFindArray(varWert("aExcINI"), Value(textVar("cKat") + "-PARAMETER"), "FELDNAMEN");
    if (namen.isArray())
      for (std::size_t i = 0; i < namen.arr().items.size() && !belegSpalte; ++i)
        if (textutil::trim(textVon(namen.arr().items[i])) == "Belegdatum") belegSpalte = i;
    info->setOrder(1);
    info->seek(Value("P0" + textVar("cVPeriode")), true);
    while (!info->eof() && feld(*info, "ART") == "P0") {
      const std::string periode = feld(*info, "KEY1").substr(0, 6);
      lang::setVariable("cPeriode", Value(periode));
      lang::setVariable("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::rtrim(feld(*info, "TEXT1"))));
      const std::uint32_t satz = info->recno();
      if (periode > bis) break;
      if (OPEN3PERIODE() != 0 || !table::areaByAlias("BUCH")) {
        CLOSEPERIODE();
        fehlPeriode(periode);
        info->goTo(satz);
        info->skip(1);
        continue;
      }
      // DATEV takes one batch per fiscal year: a period of another fiscal
      // year than the table's begins a new table (the table itself when it
      // holds nothing yet), its header written with that year.
      if (const std::string jahr = wirtschaftsjahrBeginn(periode, textVar("cJahresBeginn")); jahr != stapelJahr) {
        table::WorkArea* excel = table::areaByAlias("EXCEL");
        if (!stapelJahr.empty() && excel && excel->lastRec() > 0) {
          varSetzen("nDateiNr", Value(static_cast<long long>(varZahl("nDateiNr")) + 1));
          neueTabelle();
        }
        const auto [erste, letzte] = wirtschaftsjahrPerioden(jahr);
        const std::string von = std::max(erste, textVar("cVPeriode")), bis = std::min(letzte, textVar("cBPeriode"));
        stapelAnfangen(von, bis, jahr);
        stapelJahr = jahr;
        // the batch's first and last day, as its header names them
        zeitraum.erster = von.substr(4) > "12" ? von.substr(0, 4) + "1231" : von + "01";
        zeitraum.letzter = DATEV_GetLetzterTagImMonat(bis.substr(0, 4), bis.substr(4));
      }
      zeitraum.periode = periode;
      struct Zeitraum {
        explicit Zeitraum(const BelegZeitraum* z) { belegZeitraum = z; }
        ~Zeitraum() { belegZeitraum = nullptr; }
      } imZeitraum(belegSpalte ? &zeitraum : nullptr);
      if (belegSpalte) zeitraum.spalte = *belegSpalte;
      {
        table::WorkArea& buch = *table::areaByAlias("BUCH");
        table::selectArea(buch.number());
        // the period's journal read in one pass, its fields found once
        const table::WorkArea::PassScope durchgang(buch);
        const int haben = buch.fieldPos("HABEN"), soll = buch.fieldPos("SOLL"), per = buch.fieldPos("PERIODE");
        buch.setOrder(0);
        // (on the server the work table's rows go in parts of a COPY while
        // the rest are made; a read of the journal between ends a part)
        if (table::WorkArea* excel = table::areaByAlias("EXCEL"))
          if (server::SeekHints* h = server::seekHints(excel->server())) h->willAppend(buch.lastRec());
        buch.goTop();
        fortschritt.phase(static_cast<double>(buch.lastRec()), textutil::rtrim(cFirmaName) + "Ermittlung Periode " +
                                                                   periode.substr(0, 4) + "/" + periode.substr(4, 2));
        for (; !buch.eof(); table::selectArea(buch.number()), buch.skip(1)) {
          fortschritt.weiter();
          if (!leer(feldAn(buch, haben)) && !leer(feldAn(buch, soll)) && feldAn(buch, per) == periode)
            DATEV_SchreibeDatenSatz();
        }
      }
      CLOSEPERIODE();
      info->goTo(satz);
      info->skip(1);
    }
  }
  tabelleSchliessen();
  for (const char* a : {"ZWIKTO", "ZWIINFO"})
    if (table::areaByAlias(a)) closedbf(a);
  if (std::string grund; einheit && !einheit->commit(grund))
    lang::raiseError(lang::kGenWrite, "Die DATEV-Daten sind auf dem Server nicht zu schreiben: " + grund,
                     "DATEV_BuchungenErmitteln");
  ende.committed = true;
  return 0;
}

int DATEV_KontenErmitteln() {
  lang::PrivateScope scope;
  Value eu = INIFindArray(INIRead("QXLISTEZM.INI"), Value("EU-TABELLE"), "TABELLE");
  lang::declarePrivate("aEUIsoCodes", eu.isArray() ? eu : Value::newArray());
  table::KeepArea keep;
  LaufFunde funde;
  Fortschritt fortschritt;
  // On the database server the account part is one unit as the booking
  // part is (its intermediate table made in it): its records go in blocks,
  // and the chart and bank records the addresses name are read as the
  // booking part reads the chart.
  EinheitEnde ende;
  std::optional<server::Unit> einheit;
  if (XpAdsAktiv()) einheit.emplace();
  neueTabelle();
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (adr) {
    const int ordnung = adr->order();
    const std::string letzter = textVar("cLetzterExport");
    const bool alle = textVar("cAlleKonten") == "J";
    table::selectArea(adr->number());
    adr->setOrder(0);
    for (adr->goTop(); !adr->eof(); table::selectArea(adr->number()), adr->skip(1)) {
      fortschritt.weiter();
      const std::string art = feld(*adr, "ART");
      if (!(feld(*adr, "ZULETZT") >= letzter || alle) || !(art == "K" || art == "D")) continue;
      const std::string konto = feld(*adr, "KONTONR");
      suchen("KTO", 1, konto);
      suchen("BANK", 1, konto);
      DATEV_SchreibeDatenSatz();
    }
    adr->setOrder(ordnung);
  }
  tabelleSchliessen();
  if (std::string grund; einheit && !einheit->commit(grund))
    lang::raiseError(lang::kGenWrite, "Die DATEV-Daten sind auf dem Server nicht zu schreiben: " + grund,
                     "DATEV_KontenErmitteln");
  ende.committed = true;
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(DATEV_BuchungenErmitteln) {
  return Value(static_cast<long long>(dv::DATEV_BuchungenErmitteln(textOr(args[0], ""), textOr(args[1], ""))));
}
QX_FUNCTION(DATEV_KontenErmitteln) { return Value(static_cast<long long>(dv::DATEV_KontenErmitteln())); }
QX_FUNCTION(DATEV_SchreibeDatenSatz) { return Value(static_cast<long long>(dv::DATEV_SchreibeDatenSatz())); }
}  // namespace
