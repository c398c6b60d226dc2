// The receivables ageing list (menu code "L/B", "Liste Forderungen"): the
// definitions QXLFSYS (alias LFSYS) of the company folder with one column
// table QXLFJ<nr> each (alias LFSPALTE, index nr+spalte), the entry
// QxListeFor, the action function ListeFor of the two search lists, the
// preparation and run QxListeForDruck, the field list ListeFor_Spalten,
// the passes over the open and the settled items ListeFor_Ermitteln, the
// distribution of an item over the columns ListeFor_Werte and the sum
// columns ListeFor_Summen.
//
// A sum column adds the final values of the columns of its range, whatever
// the order of the columns: the sums are worked out after all window
// amounts, a sum column named in another's range first.  Ranges that name
// each other in a circle (or a sum column in its own range) have no final
// value: the run is refused and the columns are named.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/alter.h"
#include "qxfibu/mahnung/mahnung.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Sum columns that count each other (or themselves) in a circle: told, and
// the list is not made.
bool kreisGemeldet(const std::vector<AlterSpalte>& spalten) {
  const std::vector<std::string> kreis = alterKreis(spalten);
  if (kreis.empty()) return false;
  std::string n;
  for (const std::string& k : kreis) n += (n.empty() ? "" : ", ") + k;
  QxMsgBox("Die Summenspalten " + n + " z\x84hlen sich im Kreis gegenseitig (oder selbst) mit: die Liste wird "
           "nicht erstellt.");
  return true;
}

// fnull(text, 2): the number of the text as two digits with leading zeros.
std::string zweiStellen(const std::string& s) {
  // Text without digits gives "00", "7" gives "07", a negative number "00"; "123" stays "123",
  // since the width is only a minimum.
  const long long n = std::atoll(trim(s).c_str());
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", n < 0 ? 0 : n);
  return b;
}

std::string nrVon(table::WorkArea& lfsys) { return feld(lfsys, "NR"); }

table::WorkArea* lfsys() { return table::areaByAlias("LFSYS"); }

// Opens a column table exclusively as lfspalte: nullptr when another
// instance holds it.
table::WorkArea* spaltenOeffnen(const std::string& datei) {
  // Frees the alias first, so a column table left open by an earlier action does not block this
  // one.
  closedbf("LFSPALTE");
  try {
    return table::useArea(true, "DBFNTX", datei + ".DBF", "lfspalte", false, false);
  } catch (const lang::RuntimeError&) {
    // A failed open becomes nullptr, and the callers turn that into their "in Benutzung" message
    // and stop.
    return nullptr;
  }
}

// Builds the index afresh from the rows now in the table. alterSpalten relies on it as order 1, so
// it has to follow every pack or zap and precede every reading of the columns.
void spaltenIndex(table::WorkArea& s, const std::string& datei) {
  s.orderListClear();
  s.orderCreate(datei + ".NTX", "nr+spalte", {}, false);
  s.setOrder(1);
}

// The definition record's fields for a new definition.
void neueDefinition(table::WorkArea& d) {
  // The number is the record number, so the record must already be appended and current. Record 1
  // becomes "001", the one number for which QxListeForDruck copies columns from the template.
  char nr[24];
  std::snprintf(nr, sizeof nr, "%03u", d.recno());
  d.put("NR", Value(std::string(nr)));
  d.put("ART", Value("D"));
  d.put("ZEILENART", Value("R"));
  d.put("SORT", Value(1));
  d.put("BEZEICH", Value("Debitor"));
  d.commit();
  d.unlock();
}

// Only a text starting with a capital "J" is a yes; any other answer, or a value that is not text,
// counts as no.
bool ja(const Value& antwort) { return antwort.isText() && trim(antwort.text()).rfind("J", 0) == 0; }

}  // namespace

// Reads the columns of the definition LFSYS stands on. The result is empty when LFSYS or LFSPALTE
// is not open, so callers open the column table and build its index first.
std::vector<AlterSpalte> alterSpalten() {
  std::vector<AlterSpalte> r;
  table::WorkArea* s = table::areaByAlias("LFSPALTE");
  table::WorkArea* d = lfsys();
  if (!s || !d) return r;
  table::KeepArea keep;
  const std::string nr = nrVon(*d);
  s->setOrder(1);
  s->seek(Value(nr), false);
  // The index nr+spalte keeps a definition's rows together, so the first row with another number
  // ends the reading and the columns come out in ascending order.
  for (; !s->eof() && feld(*s, "NR") == nr; s->skip(1)) {
    AlterSpalte c;
    c.spalte = feld(*s, "SPALTE");
    c.text = feld(*s, "TEXT");
    c.vtage = zahl(*s, "VTAGE");
    c.btage = zahl(*s, "BTAGE");
    c.vDatum = feld(*s, "VDATUM");
    c.bDatum = feld(*s, "BDATUM");
    // A blank limit becomes 0. Both limits must be above 0 for the column to count as a sum
    // column.
    c.vspalte = std::atoi(trim(feld(*s, "VSPALTE")).c_str());
    c.bspalte = std::atoi(trim(feld(*s, "BSPALTE")).c_str());
    // Only "N" chooses the settled items; a blank or any other mark means open items. FRIST_JN
    // below works the same way: only "N" ages by DATUM instead of FRIST.
    c.erledigte = feld(*s, "OP_JN") == "N";
    c.belegdatum = feld(*s, "FRIST_JN") == "N";
    r.push_back(std::move(c));
  }
  return r;
}

// Searches the sum ranges depth first, as a graph from each sum column to the columns it adds. The
// result is empty exactly when there is no circle, which ListeFor_Summen needs to find a valid
// order.
std::vector<std::string> alterKreis(const std::vector<AlterSpalte>& spalten) {
  // Field -> the fields its sum columns add.
  std::map<std::string, std::set<std::string>> nimmt;
  std::set<std::string> felder;
  for (const AlterSpalte& c : spalten) felder.insert(c.spalte);
  for (const AlterSpalte& c : spalten)
    if (c.vspalte > 0 && c.bspalte > 0)
      for (int i = c.vspalte; i <= c.bspalte; ++i) {
        // Columns are matched as two-digit text, so 3 finds "03" but not "3"; ListeFor stores the
        // numbers in that form when a column is edited. Numbers in the range without a column are
        // passed over.
        char b[16];
        std::snprintf(b, sizeof b, "%02d", i);
        if (felder.count(b)) nimmt[c.spalte].insert(b);
      }
  std::map<std::string, int> zustand;  // 1 in work, 2 done
  std::set<std::string> imKreis;
  std::vector<std::string> pfad;
  // Example: 10 adds 20 and 20 adds 10. The path is 10, 20 when 20 meets 10, still in work, so
  // both are marked. A column in its own range meets itself at once and is marked alone.
  std::function<void(const std::string&)> besuche = [&](const std::string& f) {
    zustand[f] = 1;
    pfad.push_back(f);
    // The recursion may insert new empty entries into nimmt while this loop runs over one of them;
    // that works because a std::map keeps references and iterators valid on insertion.
    for (const std::string& g : nimmt[f]) {
      if (zustand[g] == 1) {
        for (auto it = std::find(pfad.begin(), pfad.end(), g); it != pfad.end(); ++it) imKreis.insert(*it);
      } else if (zustand[g] == 0) {
        besuche(g);
      }
    }
    pfad.pop_back();
    zustand[f] = 2;
  };
  for (const auto& [f, _] : nimmt)
    if (zustand[f] == 0) besuche(f);
  return {imKreis.begin(), imKreis.end()};
}

// The day the list ages its items against: the clerk's working date, which
// the list's head names as its date ("Stand"); the computer's date only
// when there is none.
static std::int32_t stichtag() {
  const std::string arbeitsdatum = datkurz(satz::publicText("cp_datum"));
  // A blank working date is not converted but taken as 0, and 0 leads to the computer's date.
  const std::int32_t tag = leer(arbeitsdatum) ? 0 : lang::stod(arbeitsdatum);
  return tag > 0 ? tag : lang::today();
}

// Builds the structure of ZWIWERTE in aDBFStru: the fixed fields that ListeFor_Ermitteln fills,
// then one amount field per column number. The variable must exist already; QxListeFor declares
// it. LFSYS is the selected area afterwards.
void ListeFor_Spalten() {
  Value stru = Value::newArray();
  const auto feldDef = [&](const char* n, const char* t, int l, int d) {
    stru.arr().items.push_back(Value::array({Value(n), Value(t), Value(l), Value(d)}));
  };
  feldDef("NUMMER", "C", 15, 0);
  feldDef("KONTONR", "C", 7, 0);
  feldDef("SUCHKODE", "C", 15, 0);
  feldDef("ART", "C", 1, 0);
  feldDef("FART", "C", 1, 0);
  feldDef("DATUM", "C", 8, 0);
  // Several rows may share a column number, for instance two windows both numbered 03. They get
  // one field F03, which collects the amounts of both.
  std::set<std::string> da;
  for (const AlterSpalte& c : alterSpalten())
    if (da.insert(c.spalte).second) feldDef(("F" + c.spalte).c_str(), "N", 15, 2);
  lang::setVariable("aDBFStru", stru);
  table::selectArea("LFSYS");
}

// Entry for callers by name, working on the current records of ZWIRECH and ZWIWERTE. It reads the
// columns again on each call, while ListeFor_Ermitteln reads them once and calls alterVerteilen
// directly.
void ListeFor_Werte(double nOffen, double nBetrag, bool lOffen) {
  table::WorkArea* rech = table::areaByAlias("ZWIRECH");
  table::WorkArea* zw = table::areaByAlias("ZWIWERTE");
  if (!rech || !zw) return;
  alterVerteilen(alterSpalten(), *rech, *zw, nOffen, nBetrag, lOffen, stichtag());
}

// Adds one item to the current record of zw, in the field of each column whose window it falls
// into. Windows may overlap: the item then counts in several columns. Sum ranges play no part
// here.
void alterVerteilen(const std::vector<AlterSpalte>& spalten, table::WorkArea& rech, table::WorkArea& zw,
                    double nOffen, double nBetrag, bool lOffen, std::int32_t heute) {
  const std::string datum = feld(rech, "DATUM"), frist = feld(rech, "FRIST");
  // An item without FRIST is aged by its DATUM.
  const std::string cDatum = leer(frist) ? datum : frist;
  const std::int32_t tagDatum = lang::stod(datum), tagBezug = lang::stod(cDatum);
  for (const AlterSpalte& c : spalten) {
    // Each pass serves only its own columns: the open pass skips those for settled items, the
    // settled pass skips the rest.
    if (lOffen == c.erledigte) continue;
    // Days count from the reference day, so past dates are negative. With reference day 31 March,
    // an item of 1 March has -30: it falls into the window -30 to -1, but not into -60 to -31.
    const double nTage = static_cast<double>((c.belegdatum ? tagDatum : tagBezug) - heute);
    const std::string& bezug = c.belegdatum ? datum : cDatum;
    // Either window is enough, and both include their limits. Days 0 to 0 count as no day window.
    // Dates compare as year-month-day text: a blank start is open to the past, while a blank end
    // lets nothing in.
    const bool drin = ((c.vtage != 0 || c.btage != 0) && c.vtage <= nTage && nTage <= c.btage) ||
                      (!leer(bezug) && c.vDatum <= bezug && bezug <= c.bDatum);
    if (!drin) continue;
    // The position worked out beforehand saves a search by name for every item; without it the
    // name is looked up, and a column without a field is left out.
    const int p = c.feld > 0 ? c.feld : zw.fieldPos("F" + c.spalte);
    if (p <= 0) continue;
    // Adds to what the field holds, because further items of an account, later passes and columns
    // with the same number all land in the same field.
    const Value alt = zw.get(p);
    zw.put(p, Value((alt.isNumber() ? alt.asDouble() : 0.0) + (c.erledigte ? nBetrag : nOffen)));
  }
}

// One pass over one company's items: QXRECH for the open ones, QXALTR for the settled ones. Rows
// are added to ZWIWERTE and nothing is cleared, so the passes of several companies build up one
// list.
void ListeFor_Ermitteln(long long, const std::string&, const std::string& cDir, bool lOffen) {
  table::WorkArea* d = lfsys();
  table::WorkArea* zwp = table::areaByAlias("ZWIWERTE");
  if (!d || !zwp) return;
  table::WorkArea& zw = *zwp;
  std::vector<AlterSpalte> spalten = alterSpalten();
  for (AlterSpalte& c : spalten) c.feld = zw.fieldPos("F" + c.spalte);
  const std::string defArt = trim(feld(*d, "ART"));
  // "A" lets both kinds through, "D" and "K" only their own. A definition with a blank ART matches
  // no item and gives an empty list.
  const std::string arten = defArt == "A" ? "DK" : defArt;
  const bool proKonto = feld(*d, "ZEILENART") == "K";
  std::string dir = cDir;
  if (dir.empty()) dir = firmenOrdner();
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = satz::publicText("cQXLaufwerk") + dir;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  const std::string datei = dir + (lOffen ? "QXRECH.DBF" : "QXALTR.DBF");
  // The items are read where the company keeps them: a server company's on
  // the server (its folder may hold no file, or a stale one), a
  // consolidated company's as its own settings say.
  const FirmenAblage ablage(dir, satz::upper(dir) == satz::upper(firmenOrdner()));
  table::KeepArea keep;
  closedbf("ZWIRECH");
  if (!ablage.vorhanden(datei)) {
    QxMsgBox("Datei " + os::shownPath(datei) + " kann nicht ge\x94" "ffnet werden !");
    return;
  }
  table::WorkArea* q = ablage.oeffnen(datei, "ZWIRECH");
  if (!q) return;
  struct Zu {
    ~Zu() { closedbf("ZWIRECH"); }
  } zu;
  // Without an order the items are read in record order, so no index of the table decides which
  // items are seen.
  q->orderListClear();
  const std::int32_t heute = stichtag();
  // The rows of an account (row kind "K"), also those of earlier passes.
  std::unordered_map<std::string, std::uint32_t> zeilen;
  // An account number that occurs in two companies therefore shares one row, and so do an
  // account's open and settled items. SUCHKODE and FART stay those of the item that created the
  // row.
  if (proKonto)
    for (zw.goTop(); !zw.eof(); zw.skip(1)) zeilen[feld(zw, "ART") + feld(zw, "KONTONR")] = zw.recno();
  const int pArt = q->fieldPos("ART"), pFart = q->fieldPos("FART"), pKonto = q->fieldPos("KONTONR");
  const auto text = [&](int p) { return p > 0 ? textVon(q->get(p)) : std::string(); };
  for (q->goTop(); !q->eof(); q->skip(1)) {
    if (q->deleted()) continue;
    const std::string konto = text(pKonto), art = text(pArt);
    // The length test matters: an empty ART would be found in any text and let the item through.
    if (leer(konto) || art.size() != 1 || leer(art) || arten.find(art) == std::string::npos) continue;
    const std::string fart = text(pFart);
    const double betrag = zahl(*q, "BETRAG");
    // What is still open is the amount less the four BIS_ fields: 1000 with 300, 20, 0 and 0
    // leaves 680.
    const double offen =
        betrag - zahl(*q, "BIS_ZAHL") - zahl(*q, "BIS_SKONTO") - zahl(*q, "BIS_GUT") - zahl(*q, "BIS_SONS");
    bool neu = true;
    if (proKonto) {
      const auto it = zeilen.find(art + konto);
      if (it != zeilen.end()) {
        zw.goTo(it->second);
        neu = false;
      }
    }
    // The row is made before the windows are tested, so an item that fits no column still has its
    // row, with empty amounts.
    if (neu) {
      zw.append();
      zw.put("ART", Value(art));
      zw.put("FART", Value(fart));
      zw.put("SUCHKODE", q->get("SUCHKODE"));
      zw.put("KONTONR", Value(konto));
      if (!proKonto) {
        zw.put("NUMMER", q->get("NUMMER"));
        zw.put("DATUM", q->get("DATUM"));
      } else {
        // Remembers the new row at once, so the account's next item in this same pass finds it.
        zeilen[art + konto] = zw.recno();
      }
    }
    // Sets the sign by kind: D with FART R counts plus and D with any other FART minus; for K it
    // is the reverse. An open 500 of D/R adds 500, an open 300 of K/R adds -300, so a list of both
    // kinds nets them.
    const bool positiv = (art == "D" && fart == "R") || (art == "K" && fart != "R");
    alterVerteilen(spalten, *q, zw, positiv ? offen : -offen, positiv ? betrag : -betrag, lOffen, heute);
  }
  zw.commit();
}

// Must run once, after the last pass: each sum is added to what its field holds, so a second run
// would turn 150 into 300. False means ZWIWERTE is not open or the ranges form a circle.
bool ListeFor_Summen() {
  table::WorkArea* zwp = table::areaByAlias("ZWIWERTE");
  if (!zwp) return false;
  table::WorkArea& zw = *zwp;
  const std::vector<AlterSpalte> spalten = alterSpalten();
  if (kreisGemeldet(spalten)) return false;
  // The fields in an order where every field comes after the fields its
  // sum columns add.
  std::map<std::string, std::vector<std::pair<int, int>>> bereiche;
  std::vector<std::string> felder;
  for (const AlterSpalte& c : spalten) {
    if (std::find(felder.begin(), felder.end(), c.spalte) == felder.end()) felder.push_back(c.spalte);
    if (c.vspalte > 0 && c.bspalte > 0) bereiche[c.spalte].emplace_back(c.vspalte, c.bspalte);
  }
  std::vector<std::string> folge;
  std::set<std::string> fertig;
  // Places a column's sources before the column itself. With columns 01, 02, 05 and 10, where 05
  // adds 10 to 10 and 10 adds 01 to 02, the order becomes 01, 02, 10, 05. Amounts of 100 and 50
  // then give 150 in F10 and 150 in F05.
  std::function<void(const std::string&)> ordne = [&](const std::string& f) {
    if (fertig.count(f)) return;
    // Marked before the recursion, so a column reached by several ranges is placed only once.
    fertig.insert(f);
    for (const auto& [v, b] : bereiche[f])
      for (int i = v; i <= b; ++i) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d", i);
        if (std::find(felder.begin(), felder.end(), t) != felder.end()) ordne(t);
      }
    folge.push_back(f);
  };
  for (const std::string& f : felder) ordne(f);
  struct Summe {
    int ziel;
    std::vector<int> quellen;
  };
  std::vector<Summe> summen;
  for (const std::string& f : folge) {
    const auto it = bereiche.find(f);
    if (it == bereiche.end()) continue;
    Summe s{zw.fieldPos("F" + f), {}};
    for (const auto& [v, b] : it->second)
      for (int i = v; i <= b; ++i) {
        char t[16];
        std::snprintf(t, sizeof t, "F%02d", i);
        if (const int p = zw.fieldPos(t); p > 0) s.quellen.push_back(p);
      }
    // ordne leaves an empty entry in bereiche for plain columns too; having no sources, they drop
    // out here.
    if (s.ziel > 0 && !s.quellen.empty()) summen.push_back(std::move(s));
  }
  if (summen.empty()) return true;
  const auto wert = [&](int p) {
    const Value v = zw.get(p);
    return v.isNumber() ? v.asDouble() : 0.0;
  };
  for (zw.goTop(); !zw.eof(); zw.skip(1)) {
    for (const Summe& s : summen) {
      // Starts with the field's own amount, so a column with both a window and a range keeps its
      // window amount in the sum.
      double n = wert(s.ziel);
      for (int q : s.quellen) n += wert(q);
      zw.put(s.ziel, Value(n));
    }
  }
  zw.commit();
  return true;
}

// Prepares the column table and, except for codes 28 and -1, runs the list. It needs nForWahl and
// cForDatei, which ListeFor declares. 1 means it stopped early (file missing or in use, record
// locked, Esc); 0 also covers a refused circle and a failed work table.
int QxListeForDruck() {
  table::WorkArea* d = lfsys();
  if (!d) return 1;
  const long long code = static_cast<long long>(varZahl("nForWahl"));
  if (!lang::variableExists("aKonsoldiert")) lang::declarePrivate("aKonsoldiert", Value::newArray());
  else lang::setVariable("aKonsoldiert", Value::newArray());
  if (!lang::variableExists("oKonsoldiert")) lang::declarePrivate("oKonsoldiert", Value());
  table::selectArea(d->number());
  if (code == 28) {
    d->append();
    neueDefinition(*d);
    // ListeFor worked out the file name from the record that was current before; the new
    // definition needs its own, set before cForDatei is read below.
    lang::setVariable("cForDatei", Value(firmenOrdner() + "QXLFJ" + nrVon(*d)));
  }
  const std::string datei = textVar("cForDatei");
  const std::string nr = nrVon(*d);
  // The column table is made on first use with the structure of the template QXLFJ.
  if (!Qxfile(datei + ".DBF")) {
    const std::string vorlage = firmenOrdner() + "QXLFJ.DBF";
    if (!Qxfile(vorlage)) {
      QxMsgBox("Datei " + os::shownPath(vorlage) + " fehlt !");
      return 1;
    }
    table::KeepArea keep;
    table::WorkArea* lfj = nullptr;
    try {
      lfj = table::useArea(true, "DBFNTX", vorlage, "LFJ", false, true);
    } catch (const lang::RuntimeError&) {
      lfj = nullptr;
    }
    if (!lfj) {
      QxMsgBox("Datei in Benutzung !");
      return 1;
    }
    const std::string neu = datei + ".DBF";
    table::createTable(neu, lfj->structure());
    table::WorkArea* z = table::useArea(true, "DBFNTX", neu, "LFNEU", false, false);
    // Only definition "001" starts with columns, the template rows whose NR begins with "1"; the
    // others start empty.
    if (z && nr == "001") {
      const table::Structure s = lfj->structure();
      for (lfj->goTop(); !lfj->eof(); lfj->skip(1)) {
        if (lfj->deleted() || feld(*lfj, "NR").rfind("1", 0) != 0) continue;
        z->append();
        for (std::size_t i = 1; i <= s.size(); ++i) z->put(static_cast<int>(i), lfj->get(static_cast<int>(i)));
        // Has to follow the copying, which also brings the template's NR; under that number the
        // clean-up below would delete the row.
        z->put("NR", Value(nr));
        z->commit();
      }
    }
    closedbf("LFNEU");
    closedbf("LFJ");
  }
  table::WorkArea* s = spaltenOeffnen(datei);
  if (!s) {
    QxMsgBox("Datei in Benutzung !");
    return 1;
  }
  // Drops rows that carry another definition's number. pack removes them physically, which needs
  // the exclusive opening, and renumbers the records, so the index is built only afterwards.
  for (s->goTop(); !s->eof(); s->skip(1))
    if (feld(*s, "NR") != nr) s->deleteRecord();
  s->commit();
  s->pack();
  spaltenIndex(*s, datei);
  // For editing, LFSPALTE stays open on purpose: ListeFor shows it and closes it. The return
  // therefore stands before the guard that closes the tables.
  if (code == 28 || code == -1) return 0;

  // The run: the mask on the definition record, then the passes.
  struct Zu {
    ~Zu() {
      closedbf("ZWIWERTE");
      closedbf("LFSPALTE");
    }
  } zu;
  table::selectArea(d->number());
  // The mask edits the definition record itself, which other users may have open too, so it is
  // locked for as long as the mask is shown.
  if (!satzlock()) return 1;
  listenTeil("QXEMASK", {Value("FI LISTE FOR"), Value("/Q=27 /Q=-9 /Q=28 /T<Liste Forderungen/T>")});
  table::selectArea(d->number());
  d->unlock();
  if (lkey() == 27) return 1;

  // Read only after the mask, and checked for a circle before any item is read or the work table
  // is made.
  const std::vector<AlterSpalte> spalten = alterSpalten();
  if (kreisGemeldet(spalten)) return 0;
  ListeFor_Spalten();
  std::string wertDatei = satz::publicText("cQXTemp") + "FORDERUNG";
  const bool proKonto = feld(*d, "ZEILENART") == "K";
  if (CreateDBFTemp(wertDatei, std::string("ZWIWERTE"), lang::getVariable("aDBFStru")) != 0) {
    QxMsgBox(verzeichnisNichtBenutzbar(satz::publicText("cQXTemp")));
    return 0;
  }
  table::WorkArea& zw = satz::areaOf("ZWIWERTE", "QXLISTEFORDRUCK");
  // Without a column for settled items their pass is left out; it would only add rows without
  // amounts.
  const bool erledigte =
      std::any_of(spalten.begin(), spalten.end(), [](const AlterSpalte& c) { return c.erledigte; });
  const Value firmen = lang::getVariable("aKonsoldiert");
  if (firmen.isArray() && !firmen.arr().items.empty()) {
    table::WorkArea* firma = table::areaByAlias("FIRMA");
    for (const Value& e : firmen.arr().items) {
      // The entries are record numbers in FIRMA; anything that is not a number from 1 to the last
      // record is passed over.
      if (!firma || !e.isNumber() || e.asInt() < 1 || static_cast<std::uint32_t>(e.asInt()) > firma->lastRec())
        continue;
      firma->goTo(static_cast<std::uint32_t>(e.asInt()));
      const std::string name = trim(feld(*firma, "NAME")), dir = trim(feld(*firma, "VERZEICH"));
      ListeFor_Ermitteln(e.asInt(), name, dir, true);
      if (erledigte) ListeFor_Ermitteln(e.asInt(), name, dir, false);
    }
  } else {
    std::string name;
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
    ListeFor_Ermitteln(0, name, "", true);
    if (erledigte) ListeFor_Ermitteln(0, name, "", false);
  }
  // Only now are the window amounts of all companies and both passes complete.
  ListeFor_Summen();
  // The value table's order, made once its rows are complete.
  table::selectArea(zw.number());
  zw.orderCreate(wertDatei + ".NTX", proKonto ? "art+kontonr" : "art+nummer", {}, false);
  zw.setOrder(1);
  zw.goTop();
  // The spreadsheet part runs while ZWIWERTE is still open and in order; the guard closes it
  // afterwards.
  if (code == -3) {
    listenTeil("ListeFor_excel", {});
  } else {
    // The engine opens the value table itself, in the table's order.
    lang::declarePrivate("cForWerte", Value(wertDatei));
    lang::declarePrivate("cForSortierung", Value(proKonto ? "art+kontonr" : "art+nummer"));
    // the columns' headings as the definition names their ranges
    for (const AlterSpalte& c : spalten)
      if (!trim(c.spalte).empty()) lang::declarePrivate("cForKopf" + trim(c.spalte), Value(trim(c.text)));
    // Closed before printing, as the engine opens the file on its own; path and sort expression
    // reach it through the two variables above.
    closedbf("ZWIWERTE");
    LiLaDruck(Value(firmenOrdner() + "QXLISTEFOR.INI"), Value(""));
  }
  return 0;
}

// Carries out one action on the definition LFSYS stands on. The private variables declared here
// are visible to the parts it calls and end with the scope. The result is 1 for every action,
// whether it succeeded or not.
int ListeFor(long long nForWahl) {
  table::WorkArea* d = lfsys();
  if (!d) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("nForWahl", Value(nForWahl));
  lang::declarePrivate("cForDatei", Value(firmenOrdner() + "QXLFJ" + nrVon(*d)));
  const std::string datei = textVar("cForDatei");
  switch (nForWahl) {
    case 28:
    case -1:
      // Only after 0 is LFSPALTE open and indexed. For code 28 LFSYS now stands on the new
      // definition, so the seek below uses its number.
      if (QxListeForDruck() == 0) {
        table::WorkArea& s = satz::areaOf("LFSPALTE", "LISTEFOR");
        table::WorkArea& def = satz::areaOf("LFSYS", "LISTEFOR");
        table::selectArea(s.number());
        s.setOrder(1);
        s.seek(Value(nrVon(def)), false);
        listenTeil("QXSUCHE", {Value("FI LISTE FOR SP"), Value("LFSPALTE")});
        closedbf("LFSPALTE");
      }
      break;
    case -2: {
      // Emptied first, so the designer does not see the fields of a definition handled before. If
      // the column table is missing or in use, the designer still opens, with an empty structure.
      lang::setVariable("aDBFStru", Value::newArray());
      if (Qxfile(datei + ".DBF")) {
        if (table::WorkArea* s = spaltenOeffnen(datei)) {
          spaltenIndex(*s, datei);
          ListeFor_Spalten();
          closedbf("LFSPALTE");
        } else {
          QxMsgBox("Datei in Benutzung !");
        }
      }
      LiLaDruck(Value(firmenOrdner() + "QXLISTEFOR.INI"), Value("/DESIGNER"));
      break;
    }
    // Both run the list; QxListeForDruck reads the code from nForWahl and makes the spreadsheet
    // for -3, the printed list for -5.
    case -3:
    case -5:
      QxListeForDruck();
      break;
    // Deleting empties the column table and blanks the name, but the definition record stays. A
    // column table in use ends the action before the record is touched.
    case -4: {
      if (!ja(QXMENU("LOESCHEN"))) break;
      if (Qxfile(datei + ".DBF")) {
        table::WorkArea* s = spaltenOeffnen(datei);
        if (!s) {
          QxMsgBox("Datei in Benutzung !");
          break;
        }
        s->zap();
        spaltenIndex(*s, datei);
        closedbf("LFSPALTE");
      }
      table::selectArea(d->number());
      if (satzlock()) {
        d->put("BEZEICH", Value(" "));
        d->commit();
        d->unlock();
      }
      break;
    }
    case -6:
      table::selectArea(d->number());
      if (satzlock()) {
        listenTeil("QXEMASK", {Value("FI LISTE FOR UM"), Value("")});
        table::selectArea(d->number());
        d->commit();
        d->unlock();
      }
      break;
    case 1:
    case 2: {
      // These two actions, like 5 below, work on the column table that the column list has open;
      // without it they do nothing.
      table::WorkArea* s = table::areaByAlias("LFSPALTE");
      if (!s) break;
      table::selectArea(s->number());
      if (nForWahl == 1) s->append();
      if (!satzlock()) break;
      // Ties the row to this definition; with another number alterSpalten would not see it and the
      // next preparation would delete it.
      s->put("NR", Value(nrVon(*d)));
      // Gives a new row "J" in both marks before the mask shows them, that is open items aged by
      // FRIST; an "N" is kept.
      s->put("OP_JN", Value(feld(*s, "OP_JN") == "N" ? "N" : "J"));
      s->put("FRIST_JN", Value(feld(*s, "FRIST_JN") == "N" ? "N" : "J"));
      listenTeil("QXEMASK", {Value("FI LISTE FOR SP"), Value("/ESC=on")});
      table::selectArea(s->number());
      // Typed as "3", the number is stored as "03", the form that the field name F03, the sorting
      // and the range search expect.
      s->put("SPALTE", Value(zweiStellen(feld(*s, "SPALTE"))));
      // A blank start stays blank, so the column remains a plain one. A start with a blank end
      // gets "00" as its end and is not taken as a sum column either.
      if (!leer(feld(*s, "VSPALTE"))) {
        s->put("VSPALTE", Value(zweiStellen(feld(*s, "VSPALTE"))));
        s->put("BSPALTE", Value(zweiStellen(feld(*s, "BSPALTE"))));
      }
      s->commit();
      s->unlock();
      break;
    }
    case 5: {
      if (!ja(QXMENU("LOESCHEN"))) break;
      table::WorkArea* s = table::areaByAlias("LFSPALTE");
      // On an empty list the area stands past its end, and there is no row to delete.
      if (!s || s->eof()) break;
      table::selectArea(s->number());
      if (satzlock()) {
        delsatz();
        s->commit();
        s->unlock();
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

// Opens the tables for the whole dialogue and hands over to the search list, from which ListeFor
// is called. The variables declared here, aDBFStru above all, have to exist before
// ListeFor_Spalten sets them.
int QxListeFor() {
  lang::PrivateScope scope;
  lang::declarePrivate("aListeFor", INIRead(firmenOrdner() + "QXLISTEFOR.INI"));
  lang::declarePrivate("aDBFStru", Value::newArray());
  Value reg = Value::newArray();
  lang::declarePrivate("aForDBF", reg);
  ifopendbf(reg, "QXFIRMA", "FIRMA");
  // Declared after the scope and so destroyed before it: aForDBF still exists when the guard reads
  // it to close what was opened here.
  struct Zu {
    ~Zu() {
      closedbf("LFSYS");
      Value r = lang::getVariable("aForDBF");
      ifclosedbfAll(r);
    }
  } zu;
  const std::string datei = firmenOrdner() + "QXLFSYS.DBF";
  if (!Qxfile(datei)) {
    QxMsgBox("Datei " + os::shownPath(datei) + " fehlt !");
    return 0;
  }
  closedbf("LFSYS");
  // Opened shared, unlike the column tables, so later changes to existing definitions are made
  // under a record lock.
  table::WorkArea* d = table::useArea(true, "DBFNTX", datei, "LFSYS", true, false);
  if (!d) {
    QxMsgBox("Datei in Benutzung !");
    return 0;
  }
  // An empty table gets its first definition, so the search list has a record to show. As record 1
  // it is "001" and receives the template's columns when first used.
  if (d->lastRec() == 0) {
    d->append();
    neueDefinition(*d);
  }
  d->goTop();
  listenTeil("QXSUCHE", {Value("FI LISTE FOR"), Value("LFSYS")});
  return 0;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
using qx::lang::args::numberOr;
QX_FUNCTION(QxListeFor) { return Value(listen::QxListeFor()); }
QX_FUNCTION(ListeFor) { return Value(listen::ListeFor(static_cast<long long>(numberOr(args[0])))); }
QX_FUNCTION(QxListeForDruck) { return Value(listen::QxListeForDruck()); }
QX_FUNCTION(ListeFor_Spalten) {
  listen::ListeFor_Spalten();
  return Value();
}
QX_FUNCTION(ListeFor_Ermitteln) {
  // A missing fourth argument counts as false, which selects the pass over the settled items;
  // ListeFor_Werte treats its third argument the same way.
  listen::ListeFor_Ermitteln(static_cast<long long>(numberOr(args[0])), qx::lang::args::textOr(args[1]),
                             qx::lang::args::textOr(args[2]), args.size() > 3 && args[3].isTrue());
  return Value();
}
QX_FUNCTION(ListeFor_Werte) {
  listen::ListeFor_Werte(numberOr(args[0]), numberOr(args[1]), args.size() > 2 && args[2].isTrue());
  return Value();
}
QX_FUNCTION(ListeFor_Summen) {
  listen::ListeFor_Summen();
  return Value();
}
}  // namespace
