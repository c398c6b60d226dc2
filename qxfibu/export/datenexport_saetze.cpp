// The working half of the data export: one company's step over the
// periods of the range (EXPORT_Ermitteln) and one account line of a
// booking (EXPORT_BuchSatz), either a record of its own (cEinzelBuchung
// "J") or added to the running balance of its year, month, account and
// cost centre.
//
// A booking gives its debit and credit lines, the net amount on the side
// the tax stands on, then its tax lines: an EU acquisition key (TEXT7 of
// the tax key: account, rate) books the computed tax on the tax account
// and back on the acquisition account, any other key its tax amount on the
// tax account.  A file that holds nAnzDatenSaetze records is followed by
// the next one before the line is looked at.
//
// While a company step runs, the chart of accounts, the main cost centres
// and the tax keys are read once each, and the balances of the open file
// are kept in whole cents and written into their records when the file
// changes and when the step ends; a balance record is found through the
// file's index only the first time its key comes.
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/export/datenexport.h"
#include "qxfibu/export/export_gemeinsam.h"

namespace qx::fibu::datenexport {

using lang::Value;

namespace {

table::WorkArea& bereich(const char* alias, const char* fn) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", fn, {Value(alias)});
  return *a;
}

long long cent(double v) { return std::llround(v * 100.0); }

// A journal line's values.
struct Buchung {
  std::string soll, haben, art, belNr, belDat, text, text2, stSchl, stSh, kst, periode;
  double betrag = 0, stBetrag = 0;
};

struct Konto {
  std::string art, bez, kstJn;
};

struct Steuer {
  bool da = false;
  std::string konto, euKonto;
  double euSatz = 0;
};

// What one company step reads once: the run's switches and the tables'
// values it looks up.
struct Schalter {
  std::string kontoArt, kstJn, hauptKstJn;
  bool einzeln = false;
  double grenze = 0;
};
struct Schritt {
  Schalter schalter;
  std::unordered_map<std::string, Konto> konten;
  std::unordered_map<std::string, std::string> hauptKst;
  std::unordered_map<std::string, Steuer> steuer;
};
Schritt* gSchritt = nullptr;

// The open export file: its field positions and the balances held.
struct Saldo {
  std::uint32_t rec = 0;
  long long soll = 0, haben = 0;
  bool offen = false;  // not yet written into the record
};
struct Datei {
  table::WorkArea* area = nullptr;
  std::string pfad;
  int jahr = 0, monat = 0, buchArt = 0, kontonr = 0, kontoBez = 0, kst = 0, hauptKst = 0, soll = 0, haben = 0,
      saldo = 0, brutto = 0, belegnr = 0, belegdat = 0, buchText = 0, buchText2 = 0, stSchl = 0, stBetrag = 0,
      zzTagen = 0, frist = 0;
  std::size_t kstBreite = 8;
  std::unordered_map<std::string, Saldo> salden;
};
Datei gDatei;

Datei& offen() {
  // inside a company step the file is the one the step made or continued
  if (gSchritt && gDatei.area && gDatei.area == table::areaByAlias("EXCEL")) return gDatei;
  table::WorkArea& e = bereich("EXCEL", "EXPORT_BuchSatz");
  if (gDatei.area != &e || gDatei.pfad != e.path()) {
    gDatei = Datei{};
    gDatei.area = &e;
    gDatei.pfad = e.path();
    Datei& d = gDatei;
    d.jahr = e.fieldPos("JAHR");
    d.monat = e.fieldPos("MONAT");
    d.buchArt = e.fieldPos("BUCHART");
    d.kontonr = e.fieldPos("KONTONR");
    d.kontoBez = e.fieldPos("KONTOBEZ");
    d.kst = e.fieldPos("KST");
    d.hauptKst = e.fieldPos("HAUPTKST");
    d.soll = e.fieldPos("SOLL");
    d.haben = e.fieldPos("HABEN");
    d.saldo = e.fieldPos("SALDO");
    d.brutto = e.fieldPos("BRUTTO");
    d.belegnr = e.fieldPos("BELEGNR");
    d.belegdat = e.fieldPos("BELEGDAT");
    d.buchText = e.fieldPos("BUCHTEXT");
    d.buchText2 = e.fieldPos("BUCHTEXT2");
    d.stSchl = e.fieldPos("STSCHL");
    d.stBetrag = e.fieldPos("STBETRAG");
    d.zzTagen = e.fieldPos("ZZTAGEN");
    d.frist = e.fieldPos("FRIST");
    if (d.kst > 0) d.kstBreite = static_cast<std::size_t>(e.fields()[static_cast<std::size_t>(d.kst - 1)].len);
  }
  return gDatei;
}

void saldoInSatz(table::WorkArea& e, const Datei& d, const Saldo& s) {
  e.goTo(s.rec);
  if (d.soll) e.put(d.soll, geldWert(static_cast<double>(s.soll) / 100.0));
  if (d.haben) e.put(d.haben, geldWert(static_cast<double>(s.haben) / 100.0));
  if (d.saldo) e.put(d.saldo, geldWert(static_cast<double>(s.haben - s.soll) / 100.0));
}

Schalter schalterLesen() {
  return {textVar("cKontoArt"), textVar("cKstJN"), textVar("cHauptKstJN"), textVar("cEinzelBuchung") == "J",
          varZahl("nAnzDatenSaetze")};
}

const Schalter& schalter() {
  if (gSchritt) return gSchritt->schalter;
  static thread_local Schalter aussen;
  aussen = schalterLesen();
  return aussen;
}

bool einzeln() { return schalter().einzeln; }

// The structure of the first file of a run.
table::Structure ersteStruktur() {
  return {{"JAHR", 'C', 4, 0},       {"MONAT", 'C', 2, 0},      {"BUCHART", 'C', 4, 0},
          {"KONTONR", 'C', 7, 0},    {"KONTOBEZ", 'C', 30, 0},  {"KST", 'C', LaengeKST(), 0},
          {"HAUPTKST", 'C', 8, 0},   {"SOLL", 'N', 15, 2},      {"HABEN", 'N', 15, 2},
          {"SALDO", 'N', 15, 2},     {"BRUTTO", 'N', 15, 2},    {"BELEGNR", 'C', 15, 0},
          {"BELEGDAT", 'C', 10, 0},  {"BUCHTEXT", 'C', 30, 0},  {"BUCHTEXT2", 'C', 30, 0},
          {"STSCHL", 'C', 3, 0},     {"STBETRAG", 'N', 12, 2},  {"ZZTAGEN", 'N', 5, 0},
          {"FRIST", 'C', 10, 0}};
}

lang::Value strukturWert(const table::Structure& s) {
  Value a = Value::newArray();
  for (const table::FieldDef& f : s) {
    Value z = Value::newArray();
    z.arr().items = {Value(f.name), Value(std::string(1, f.type)), Value(static_cast<long long>(f.len)),
                     Value(static_cast<long long>(f.dec))};
    a.arr().items.push_back(z);
  }
  return a;
}

// Export file nDateiNr made anew and opened exclusively as EXCEL, with its
// index in the balances mode; the file before it written and closed.
void neueDatei() {
  saldenSchreiben();
  closedbf("EXCEL");
  gDatei = Datei{};
  const long long n = static_cast<long long>(varZahl("nDateiNr"));
  table::Structure s = ersteStruktur();
  if (n > 1) {
    const Value st = INIFind(varWert("aExcINI"), Value("EXCEL"), "DBF-STRUKTUR");
    if (st.isArray() && !st.arr().items.empty()) s = table::structureFromArray(st);
  }
  const std::string datei = exportSchreibDatei(n);
  table::createTable(datei, s, "DBFNTX");
  table::WorkArea* e = table::useArea(true, "DBFNTX", datei, "EXCEL", false);
  if (!e) lang::raiseError(lang::kGenOpen, "cannot open", "EXPORT_Ermitteln", {Value(datei)});
  if (!einzeln()) e->orderCreate(datei.substr(0, datei.size() - 4) + ".NTX", "Jahr+Monat+Kontonr+Kst", Value(), false);
}

// The file change: once the open file holds the limit, the next number.
// The unnumbered file (a limit above 9999998) and file 999 have no next
// name: they go on growing, so no written file is ever overwritten.
void dateiWechsel(const Schalter& sw) {
  const double grenze = sw.grenze;
  if (grenze <= 0 || grenze > 9999998) return;
  table::WorkArea* e = gDatei.area;
  if (!e || e != table::areaByAlias("EXCEL")) e = &bereich("EXCEL", "EXPORT_BuchSatz");
  if (static_cast<double>(e->lastRec()) < grenze) return;
  const long long n = static_cast<long long>(varZahl("nDateiNr"));
  if (n >= 999) return;
  varSetzen("nDateiNr", Value(n + 1));
  neueDatei();
}

Konto konto(const std::string& nr) {
  if (gSchritt)
    if (auto it = gSchritt->konten.find(nr); it != gSchritt->konten.end()) return it->second;
  table::WorkArea& k = bereich("ZWIKTO", "EXPORT_BuchSatz");
  k.setOrder(1);
  Konto x{" ", "", ""};
  if (k.seek(Value(pad(nr, 7))) && k.found()) x = {pad(feld(k, "ART"), 1), feld(k, "KONTOBEZ"), feld(k, "KST_JN")};
  if (gSchritt) gSchritt->konten.emplace(nr, x);
  return x;
}

// The main cost centre of a cost centre (TEXT6 of its "KO" record, cut to
// the cost centre's length); blank when it has no record.
std::string hauptKst(const std::string& kst) {
  if (gSchritt)
    if (auto it = gSchritt->hauptKst.find(kst); it != gSchritt->hauptKst.end()) return it->second;
  const std::size_t l = static_cast<std::size_t>(LaengeKST());
  table::WorkArea& i = bereich("ZWIINFO", "EXPORT_BuchSatz");
  i.setOrder(1);
  std::string h(l, ' ');
  if (i.seek(Value("KO" + kst)) && i.found()) h = pad(feld(i, "TEXT6"), l);
  if (gSchritt) gSchritt->hauptKst.emplace(kst, h);
  return h;
}

Steuer steuer(const std::string& schluessel) {
  if (gSchritt)
    if (auto it = gSchritt->steuer.find(schluessel); it != gSchritt->steuer.end()) return it->second;
  table::WorkArea& i = bereich("INFO", "EXPORT_Ermitteln");
  i.setOrder(1);
  Steuer s;
  if (i.seek(Value("ST" + schluessel)) && i.found()) {
    s.da = true;
    s.konto = pad(feld(i, "TEXT5"), 7);
    const std::string t7 = pad(feld(i, "TEXT7"), 14);
    s.euKonto = t7.substr(0, 7);
    // a rate that is no number counts as 0
    const std::string satz = textutil::trim(t7.substr(7, 7));
    char* ende = nullptr;
    const double v = satz.empty() ? 0 : std::strtod(satz.c_str(), &ende);
    s.euSatz = ende && *ende == '\0' ? v : 0;
  }
  if (gSchritt) gSchritt->steuer.emplace(schluessel, s);
  return s;
}

// Payment days and due date of the booking's open item (0 and "" without one).
std::pair<long long, std::string> offenerPosten(const Buchung& b) {
  if (b.art.size() < 2 || std::string("DR,DG,KR,KG").find(b.art.substr(0, 2)) == std::string::npos) return {0, ""};
  const std::string key = b.art.substr(0, 1) + pad(b.belNr, 15) + b.art.substr(1, 1);
  for (const char* alias : {"ZWIRECH", "ZWIALTR"}) {
    table::WorkArea* r = table::areaByAlias(alias);
    if (!r) continue;
    r->setOrder(1);
    if (!r->seek(Value(key)) || !r->found()) continue;
    const std::string frist = feld(*r, "FRIST");
    const std::int32_t f = lang::stod(frist), d = lang::stod(feld(*r, "DATUM"));
    return {f && d ? static_cast<long long>(f - d) : 0, frist};
  }
  return {0, ""};
}

std::string periodeJahr() { return textVar("cPeriode").substr(0, 4); }
std::string periodeMonat() {
  const std::string p = textVar("cPeriode");
  return p.size() >= 6 ? p.substr(4, 2) : std::string();
}

void zeile(const Buchung& b, const std::string& kontoNr, double nSoll, double nHaben, double nStBetrag,
           const std::string& jahr, const std::string& monat) {
  const Schalter& sw = schalter();
  dateiWechsel(sw);
  const Konto k = konto(kontoNr);
  if (sw.kontoArt.find(k.art) == std::string::npos) return;
  Datei& d = offen();
  table::WorkArea& e = *d.area;
  const bool kstJa = sw.kstJn == "J" && k.kstJn == "J" && !leer(b.kst);
  if (sw.einzeln) {
    const auto [tage, frist] = offenerPosten(b);
    std::vector<std::pair<int, Value>> w;
    auto setze = [&w](int pos, const Value& v) {
      if (pos > 0) w.emplace_back(pos, v);
    };
    setze(d.jahr, Value(jahr));
    setze(d.monat, Value(monat));
    setze(d.buchArt, Value(b.art));
    setze(d.kontonr, Value(kontoNr));
    setze(d.kontoBez, Value(k.bez));
    setze(d.kst, Value(kstJa ? b.kst : std::string()));
    setze(d.hauptKst, Value(kstJa ? hauptKst(b.kst) : std::string()));
    setze(d.soll, geldWert(nSoll));
    setze(d.haben, geldWert(nHaben));
    setze(d.saldo, geldWert(nHaben - nSoll));
    setze(d.brutto, geldWert(nSoll + nHaben + nStBetrag));
    setze(d.belegnr, Value(b.belNr));
    setze(d.belegdat, Value(datlang(b.belDat)));
    setze(d.buchText, Value(b.text));
    setze(d.buchText2, Value(b.text2));
    setze(d.stSchl, Value(b.stSchl));
    setze(d.stBetrag, geldWert(b.stBetrag));
    setze(d.zzTagen, Value(tage > 99999 || tage < -9999 ? 0LL : tage));
    setze(d.frist, Value(leer(frist) ? std::string(10, ' ') : datlang(frist)));
    e.appendFilled(w);
    return;
  }
  std::string kst;
  if (kstJa) {
    kst = b.kst;
    if (sw.hauptKstJn == "J") {
      const std::string h = hauptKst(b.kst);
      if (!leer(h)) kst = h;
    }
  }
  const std::string schluessel = pad(jahr, 4) + pad(monat, 2) + pad(kontoNr, 7) + pad(kst, d.kstBreite);
  auto it = d.salden.find(schluessel);
  if (it == d.salden.end()) {
    Saldo s;
    e.setOrder(1);
    if (e.seek(Value(schluessel)) && e.found()) {
      s.rec = e.recno();
      s.soll = cent(zahlAn(e, d.soll));
      s.haben = cent(zahlAn(e, d.haben));
    } else {
      std::vector<std::pair<int, Value>> w;
      for (auto [pos, v] : {std::pair{d.jahr, jahr}, {d.monat, monat}, {d.kontonr, kontoNr}, {d.kontoBez, k.bez}, {d.kst, kst}})
        if (pos > 0) w.emplace_back(pos, Value(v));
      for (int pos : {d.soll, d.haben, d.saldo, d.brutto, d.stBetrag, d.zzTagen})
        if (pos > 0) w.emplace_back(pos, Value(0LL));
      e.appendFilled(w);
      s.rec = e.lastRec();
    }
    it = d.salden.emplace(schluessel, s).first;
  }
  it->second.soll += cent(nSoll);
  it->second.haben += cent(nHaben);
  // inside a company step written when the file changes or the step ends
  if (gSchritt) it->second.offen = true;
  else saldoInSatz(e, d, it->second);
}

Buchung lesen(table::WorkArea& b) {
  Buchung x;
  x.soll = feld(b, "SOLL");
  x.haben = feld(b, "HABEN");
  x.art = feld(b, "ART");
  x.belNr = feld(b, "BEL_NR");
  x.belDat = feld(b, "BEL_DAT");
  x.text = feld(b, "BUCH_TEXT");
  x.text2 = feld(b, "BUCH_2TEXT");
  x.stSchl = feld(b, "ST_SCHL");
  x.stSh = feld(b, "ST_SH");
  x.kst = feld(b, "KST");
  x.periode = feld(b, "PERIODE");
  x.betrag = zahl(b, "BETRAG");
  x.stBetrag = zahl(b, "ST_BETRAG");
  return x;
}

// A journal's fields by position, read straight from the record bytes.
class Leser {
 public:
  explicit Leser(table::WorkArea& b) : b_(b) {
    for (const char* n : {"SOLL", "HABEN", "ART", "BEL_NR", "BEL_DAT", "BUCH_TEXT", "BUCH_2TEXT", "ST_SCHL", "ST_SH",
                          "KST", "PERIODE"})
      text_.push_back(feldVon(n));
    betrag_ = b.fieldPos("BETRAG");
    stBetrag_ = b.fieldPos("ST_BETRAG");
  }
  void lesen(Buchung& x) const {
    const char* rec = b_.recordBytes();
    std::string* ziel[] = {&x.soll, &x.haben, &x.art, &x.belNr, &x.belDat, &x.text, &x.text2,
                           &x.stSchl, &x.stSh, &x.kst, &x.periode};
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i]) ziel[i]->assign(rec + text_[i]->offset, static_cast<std::size_t>(text_[i]->len));
      else ziel[i]->clear();
    }
    x.betrag = b_.numberIn(rec, betrag_);
    x.stBetrag = b_.numberIn(rec, stBetrag_);
  }

 private:
  const table::Field* feldVon(const char* name) const {
    const int p = b_.fieldPos(name);
    if (p <= 0) return nullptr;
    const table::Field& f = b_.fields()[static_cast<std::size_t>(p - 1)];
    return f.type == 'C' ? &f : nullptr;
  }
  table::WorkArea& b_;
  std::vector<const table::Field*> text_;
  int betrag_ = 0, stBetrag_ = 0;
};

// The account lines of one booking, in their order.
void buchung(const Buchung& b, const std::string& jahr, const std::string& monat) {
  const bool schluessel = !leer(b.stSchl);
  const std::string sh = b.stSh.substr(0, 1);
  if (schluessel && (sh == "S" || sh == "H")) {
    if (sh == "S") {
      zeile(b, b.soll, b.betrag - b.stBetrag, 0, b.stBetrag, jahr, monat);
      zeile(b, b.haben, 0, b.betrag, 0, jahr, monat);
    } else {
      zeile(b, b.soll, b.betrag, 0, 0, jahr, monat);
      zeile(b, b.haben, 0, b.betrag - b.stBetrag, b.stBetrag, jahr, monat);
    }
    const Steuer t = steuer(b.stSchl);
    if (!t.da) return;
    if (!leer(t.euKonto)) {
      const double eu = chck(b.betrag * 0.01 * t.euSatz);
      varSetzen("nEUBetrag", geldWert(eu));
      if (sh == "S") {
        zeile(b, t.konto, eu, 0, 0, jahr, monat);
        zeile(b, t.euKonto, 0, eu, 0, jahr, monat);
      } else {
        zeile(b, t.konto, 0, eu, 0, jahr, monat);
        zeile(b, t.euKonto, eu, 0, 0, jahr, monat);
      }
    } else if (b.stBetrag != 0) {
      if (sh == "S") zeile(b, t.konto, b.stBetrag, 0, 0, jahr, monat);
      else zeile(b, t.konto, 0, b.stBetrag, 0, jahr, monat);
    }
    return;
  }
  zeile(b, b.soll, b.betrag, 0, 0, jahr, monat);
  zeile(b, b.haben, 0, b.betrag, 0, jahr, monat);
}

void periodeLesen(const std::string& periode, const std::string& firmaName) {
  table::WorkArea& b = bereich("BUCH", "EXPORT_Ermitteln");
  table::selectArea(b.number());
  b.orderListClear();
  b.goTop();
  QxProgressSet(static_cast<double>(b.lastRec()),
                textutil::trim(firmaName) + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2));
  const Leser leser(b);
  Buchung x;
  const std::string jahr = periode.substr(0, 4), monat = periode.substr(4, 2);
  for (; !b.eof(); b.skip(1)) {
    QxProgressLauf();
    leser.lesen(x);
    if (leer(x.soll) || leer(x.haben) || x.periode != periode) continue;
    buchung(x, jahr, monat);
    table::selectArea(b.number());
  }
}

class SchrittAktiv {
 public:
  explicit SchrittAktiv(Schritt& s) : vorher_(gSchritt) { gSchritt = &s; }
  ~SchrittAktiv() { gSchritt = vorher_; }
  SchrittAktiv(const SchrittAktiv&) = delete;
  SchrittAktiv& operator=(const SchrittAktiv&) = delete;

 private:
  Schritt* vorher_;
};

}  // namespace

void saldenSchreiben() {
  table::WorkArea* e = table::areaByAlias("EXCEL");
  if (!e || gDatei.area != e || gDatei.pfad != e->path()) return;
  for (auto& [k, s] : gDatei.salden)
    if (s.offen) {
      saldoInSatz(*e, gDatei, s);
      s.offen = false;
    }
  e->unlock();
}

int EXPORT_Ermitteln(long long /*nFirmaRec*/, const std::string& cFirmaName, const std::string& cFirmaVerz) {
  const std::string dir = exporte::firmenOrdner(cFirmaVerz);
  lang::PrivateScope scope;
  opendbf("QXKTO", "ZWIKTO", {}, true, dir);
  opendbf("QXINFO", "ZWIINFO", {}, true, dir);
  opendbf("QXRECH", "ZWIRECH", {}, true, dir);
  opendbf("QXALTR", "ZWIALTR", {}, true, dir);
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("aDBF", strukturWert(ersteStruktur()));
  lang::declarePrivate("nEUBetrag", Value(0LL));
  Schritt schritt;
  schritt.schalter = schalterLesen();
  {
    SchrittAktiv aktiv(schritt);
    // the first company makes file nDateiNr over the run's test file; a
    // later one of a consolidated run goes on in the open file
    if (!table::areaByAlias("EXCEL")) neueDatei();
    const std::string von = textVar("cVPeriode"), bis = textVar("cBPeriode");
    table::WorkArea& info = bereich("ZWIINFO", "EXPORT_Ermitteln");
    info.setOrder(1);
    info.seek(Value("P0" + von), true);
    while (!info.eof() && feld(info, "ART").substr(0, 2) == "P0") {
      const std::string periode = feld(info, "KEY1").substr(0, 6);
      if (periode > bis) break;
      varSetzen("cPeriode", Value(periode));
      varSetzen("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::trim(feld(info, "TEXT1"))));
      const std::uint32_t merke = info.recno();
      if (OPEN3PERIODE() == 0) {
        periodeLesen(periode, cFirmaName);
        CLOSEPERIODE();
      } else if (lang::variableExists("cExportOhne")) {
        // named at the end of the run instead of being passed over unseen
        varSetzen("cExportOhne", Value(textVar("cExportOhne") + " " + periode.substr(0, 4) + "/" + periode.substr(4, 2)));
      }
      info.goTo(merke);
      info.skip(1);
    }
    saldenSchreiben();
  }
  for (const char* a : {"ZWIKTO", "ZWIINFO", "ZWIRECH", "ZWIALTR"}) closedbf(a);
  return 0;
}

int EXPORT_BuchSatz(const std::string& cKonto, double nSoll, double nHaben, double nStBetrag) {
  table::WorkArea& b = bereich("BUCH", "EXPORT_BuchSatz");
  const Buchung x = lesen(b);
  zeile(x, cKonto, nSoll, nHaben, nStBetrag, periodeJahr(), periodeMonat());
  table::selectArea(b.number());
  return 0;
}

std::string exportDatei(long long nNr) {
  return textVar("cExPortLaufwerk") + EXPORT_Dateiname(nNr) + ".DBF";
}

std::string exportSchreibDatei(long long nNr) {
  if (!varWahr("lExportNeben")) return exportDatei(nNr);
  return textVar("cExPortLaufwerk") + "QXNEU_" + EXPORT_Dateiname(nNr) + ".DBF";
}

std::string EXPORT_Dateiname(long long nNr) {
  if (varZahl("nAnzDatenSaetze") > 9999998) return textVar("cExPortDatei");
  std::string n = std::to_string(nNr);
  while (n.size() < 3) n = "0" + n;
  return textVar("cExPortDatei") + "_" + n;
}

}  // namespace qx::fibu::datenexport

namespace {
namespace dx = qx::fibu::datenexport;
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
QX_FUNCTION(EXPORT_Ermitteln) {
  return Value(static_cast<long long>(
      dx::EXPORT_Ermitteln(args[0].isNumber() ? args[0].asInt() : 0, textOr(args[1]), textOr(args[2]))));
}
QX_FUNCTION(EXPORT_BuchSatz) {
  return Value(static_cast<long long>(
      dx::EXPORT_BuchSatz(textOr(args[0]), numberOr(args[1]), numberOr(args[2]), numberOr(args[3]))));
}
QX_FUNCTION(EXPORT_Dateiname) { return Value(dx::EXPORT_Dateiname(args[0].isNumber() ? args[0].asInt() : 1)); }
}  // namespace
