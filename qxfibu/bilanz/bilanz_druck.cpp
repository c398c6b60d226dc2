// The selection and print run of a balance sheet or profit-and-loss
// statement, ListeBZ_Druck: the selection memory QXLISTEBZ.DBI (section
// WERTE, shared by both statements), the selection privates with their
// defaults, the classic mask "FI LISTE BZ", the intermediate tables
// ZWIBZPOS (the layout's positions) and ZWIWERTE (the account values), the
// computation for the current company or each company of a consolidation,
// the list of the accounts that cannot be placed, and the print through
// QXLISTEBILANZ.INI or the spreadsheet output.
#include <cstdint>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/bilanz/bilanz.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string ohneStriche(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '/') r += c;
  return r;
}

Value werteStruktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(n), Value(t), Value(l), Value(d)});
  };
  return Value::array({f("KONTONR", "C", 7, 0), f("ART", "C", 1, 0), f("B_G", "C", 1, 0), f("ZUORDNUNG", "C", 1, 0),
                       f("KONTOBEZ", "C", 30, 0), f("POSITION", "C", 10, 0), f("BETRAG_1", "N", 15, 2),
                       f("BETRAG_2", "N", 15, 2)});
}

// Ends the progress display and closes the intermediate tables however the
// run ends.
struct Lauf {
  bool fortschritt = false, pos = false, werte = false;
  void fortschrittEnde() {
    if (fortschritt) QxProgressENDE();
    fortschritt = false;
  }
  ~Lauf() {
    fortschrittEnde();
    if (werte) closedbf("ZWIWERTE");
    if (pos) closedbf("ZWIBZPOS");
  }
};

const char* const kSchluessel[] = {"KONSOLDIERT",    "SPALTE-PERIODE-VON", "SPALTE-PERIODE-BIS", "SPALTE-JAHR-VON",
                                   "SPALTE-JAHR-BIS", "KTO-AUFLISTUNG",     "UEBERSCHRIFT1",      "UEBERSCHRIFT2",
                                   "ART-SALDO1",      "ART-SALDO2",         "VORZEICHEN",         "SOLL-HABEN-KUERZEL"};
const char* const kVariable[] = {"aKonsoldiert", "cVPeriode",      "cBPeriode",      "cVJahr",
                                 "cBJahr",       "cKAuflist",      "cUeberschrift1", "cUeberschrift2",
                                 "cSaldo1",      "cSaldo2",        "cVorzeichen",    "cSH"};

std::string sonTitel(const std::string& s1, const std::string& s2) {
  std::string t = s1 == "S" ? "Steuerbilanz " : s1 == "H" ? "Handelsbilanz" : "";
  if (s2 != s1) t += s2 == "S" ? "/Steuerbilanz " : s2 == "H" ? "/Handelsbilanz" : "";
  return t;
}

// The accounts of a profit-and-loss statement that the layout does not
// place (the error records of codes 1 to 4 whose account the chart marks
// "G"): they still belong to the result.  They print on a line of their own
// directly above the layout's first sum position, one heading line with
// their sum and one account line each, under a position key that sorts just
// before that sum's and holds kOhnePosition (never printed).  The heading
// line is a value line of the layout like any other, added in before the
// sums are formed, so every sum position that follows takes it as the
// layout's levels say (the result after taxes as much as the year's
// result).  A layout without sum positions gets them at its end.
constexpr const char* kOhnePosition = "~";

std::string ohnePositionSchluessel(const std::string& ergebnis) {
  std::string k = textutil::rtrim(ergebnis);
  if (k.empty()) return kOhnePosition;
  k.back() = static_cast<char>(k.back() - 1);
  return k + kOhnePosition;
}

void ohnePositionAnfuegen(const std::string& bg, const std::string& nr) {
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!w || !z || !kto) return;
  table::KeepArea keep;
  struct Konto {
    std::string nr, bez;
    double w1, w2;
  };
  std::vector<Konto> konten;
  kto->setOrder(1);
  for (w->goTop(); !w->eof(); w->skip(1)) {
    const std::string code = feld(*w, "B_G");
    if (feld(*w, "ART") != "F" || code.empty() || code[0] < '1' || code[0] > '4') continue;
    const std::string konto = feld(*w, "KONTONR");
    if (leer(konto) || !(kto->seek(Value(pad(trim(konto), 7)), false) && kto->found()) || feld(*kto, "B_G") != bg)
      continue;
    konten.push_back({trim(konto), trim(feld(*w, "KONTOBEZ")), zahl(*w, "BETRAG_1"), zahl(*w, "BETRAG_2")});
  }
  if (konten.empty()) return;
  double s1 = 0, s2 = 0;
  for (const Konto& k : konten) s1 += k.w1, s2 += k.w2;
  // The first sum position of the layout.
  std::string ergebnis;
  z->setOrder(1);
  for (z->goTop(); !z->eof(); z->skip(1)) {
    if (feld(*z, "ART") != bg || feld(*z, "NR") != nr) continue;
    const std::string s = feld(*z, "SUMSTELLE");
    if (!s.empty() && s[0] >= '1' && s[0] <= '9') {
      ergebnis = feld(*z, "POSITION");
      break;
    }
  }
  const std::string position = ohnePositionSchluessel(ergebnis);
  auto zeile = [&](const std::string& sum, const std::string& t, double w1, double w2) {
    z->append();
    fibu::text(*z, "ART", bg);
    fibu::text(*z, "NR", nr);
    fibu::text(*z, "POSITION", position);
    fibu::text(*z, "SUMSTELLE", sum);
    fibu::text(*z, "TEXT", t);
    geld(*z, "WERT1", w1);
    geld(*z, "WERT2", w2);
  };
  zeile("0", "Konten ohne Position", s1, s2);
  for (const Konto& k : konten) zeile("X", k.nr + " " + k.bez, k.w1, k.w2);
  z->commit();
}

}  // namespace

int ListeBZ_Druck() {
  const std::string bg = textVar("cB_G"), nr = textVar("cNr");
  const long long wahl = static_cast<long long>(varZahl("nBilanzWahl"));
  Value dbi = INIRead("QXLISTEBZ.DBI");
  auto wert = [&](const char* k) { return text(INIFind(dbi, Value("WERTE"), k)); };

  lang::PrivateScope scope;
  Value konso = INIFind(dbi, Value("WERTE"), "KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  for (int i = 1; i < 11; ++i) lang::declarePrivate(kVariable[i], Value(wert(kSchluessel[i])));
  if (!lang::variableExists("cSH")) lang::declarePrivate("cSH", Value(wert("SOLL-HABEN-KUERZEL")));
  if (!lang::variableExists("cSonUeberschrift")) lang::declarePrivate("cSonUeberschrift", Value(""));
  lang::declarePrivate("aBZNichtGelesen", Value::newArray());
  lang::declarePrivate("cBZSpalten", Value(""));
  lang::declarePrivate("cBZPosDatei", Value(""));
  lang::declarePrivate("cBZWerteDatei", Value(""));

  // The defaults, the from-period first.
  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  const std::string jahr = textVar("cVPeriode").substr(0, 4);
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  // the year column runs from January to the clerk's period (year to date)
  if (trim(textVar("cVJahr")).empty()) lang::setVariable("cVJahr", Value(jahr + "/01"));
  if (trim(textVar("cBJahr")).empty()) lang::setVariable("cBJahr", Value(textVar("cBPeriode")));
  const std::string auflist = trim(textVar("cKAuflist"));
  if (auflist == "J") lang::setVariable("cKAuflist", Value("S WDK"));
  else if (auflist == "N") lang::setVariable("cKAuflist", Value(""));
  if (trim(textVar("cUeberschrift1")).empty()) lang::setVariable("cUeberschrift1", Value(textVar("cVPeriode")));
  if (trim(textVar("cUeberschrift2")).empty()) lang::setVariable("cUeberschrift2", Value("Jahr"));
  if (trim(textVar("cSaldo1")).empty()) lang::setVariable("cSaldo1", Value("E"));
  if (trim(textVar("cSaldo2")).empty()) lang::setVariable("cSaldo2", Value("E"));

  lang::callFunction("QXEMASK", {Value("FI LISTE BZ"),
                                 Value(std::string("/ESC=on ") + (bg == "B" ? "/T<Bilanz/T>" : "/T<G&V/T>"))});
  if (lkey() == 27) return 0;
  periodenFelderLesen({"cVPeriode", "cBPeriode", "cVJahr", "cBJahr"});
  // The print names each column's range as it was asked for (a column of
  // balances asked for 2024/01-2024/06 holds the balances to June), and a
  // column heading that is a period names the column's own range, never
  // one kept from another run.
  for (const auto& [spalte, kopf, von, bis, ueber] :
       {std::tuple{"cBZSpalte1", "cBZKopf1", "cVPeriode", "cBPeriode", "cUeberschrift1"},
        std::tuple{"cBZSpalte2", "cBZKopf2", "cVJahr", "cBJahr", "cUeberschrift2"}}) {
    const std::string v = trim(textVar(von)), b = trim(textVar(bis)), u = trim(textVar(ueber));
    const std::string bereich = b.empty() || b == v ? v : v + "-" + b;
    lang::declarePrivate(spalte, Value(bereich));
    lang::declarePrivate(kopf, Value(u.empty() || !periodeAusEingabe(u).empty() ? bereich : u));
  }

  // A column of kind "M" reads its range: one that ends before it starts is
  // refused before anything is stored.
  const std::string s1 = trim(textVar("cSaldo1")), s2 = trim(textVar("cSaldo2"));
  for (const auto& [art, von, bis] : {std::tuple{s1, "cVPeriode", "cBPeriode"}, std::tuple{s2, "cVJahr", "cBJahr"}}) {
    if (art != "M") continue;
    if (ohneStriche(trim(textVar(bis))) < ohneStriche(trim(textVar(von)))) {
      QxMsgBox("Periodenbereich falsch: " + trim(textVar(von)) + " liegt nach " + trim(textVar(bis)) + " !");
      return 0;
    }
  }

  Lauf lauf;
  QxProgressStart("FI LISTE BZ", "Periodenvergleich");
  lauf.fortschritt = true;
  Value k;
  lang::tryGetVariable("aKonsoldiert", k);
  for (int i = 0; i < 12; ++i) {
    Value v;
    lang::tryGetVariable(kVariable[i], v);
    INISet(dbi, Value("WERTE"), kSchluessel[i], i == 0 ? (v.isArray() ? v : Value::newArray()) : Value(text(v)));
  }
  INIWrite(dbi, "QxListeBZ.DBI");

  for (const char* p : {"cVPeriode", "cVJahr", "cBPeriode", "cBJahr"})
    lang::setVariable(p, Value(ohneStriche(trim(textVar(p)))));
  if (s1 != "M") lang::setVariable("cVPeriode", Value(textVar("cBPeriode")));
  if (s2 != "M") lang::setVariable("cVJahr", Value(textVar("cBJahr")));
  if (wahl == -3) lang::setVariable("cSH", Value("N"));

  table::WorkArea* bzPos = table::areaByAlias("BZ_POS");
  if (!bzPos) {
    QxMsgBox("QXBZPOS konnte nicht ge\x94" "ffnet werden !");
    return 0;
  }
  std::string posDatei = textVar("cQXTemp") + "BZ_POS";
  if (CreateDBFTemp(posDatei, std::string("ZWIBZPOS"), Value("BZ_POS"),
                    Value("art+nr+position+sumstelle+left(text,7)")) != 0) {
    lauf.fortschrittEnde();
    QxMsgBox("Datei " + os::shownPath(posDatei) + " nicht benutzbar !");
    return 0;
  }
  lauf.pos = true;
  lang::setVariable("cBZPosDatei", Value(posDatei));
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  {
    table::KeepArea keep;
    bzPos->setOrder(1);
    for (bzPos->seek(Value(bg + nr), false); !bzPos->eof(); bzPos->skip(1)) {
      if (feld(*bzPos, "ART") != bg || feld(*bzPos, "NR") != nr) break;
      z->append();
      for (int i = 1; i <= bzPos->fieldCount(); ++i)
        if (const int p = z->fieldPos(bzPos->fieldName(i))) z->put(p, bzPos->get(i));
      for (const char* feldN : {"WERT1", "WERT2"}) geldFallsDa(*z, feldN, 0);
    }
    z->commit();
  }

  std::string werteDatei = textVar("cQXTemp") + "BZ_WERTE";
  if (CreateDBFTemp(werteDatei, std::string("ZWIWERTE"), werteStruktur(), Value("KONTONR+ART+B_G+ZUORDNUNG")) != 0) {
    lauf.fortschrittEnde();
    closedbf("ZWIBZPOS");
    lauf.pos = false;
    QxMsgBox("Datei " + os::shownPath(werteDatei) + " nicht benutzbar !");
    return 0;
  }
  lauf.werte = true;
  lang::setVariable("cBZWerteDatei", Value(werteDatei));

  if (!konso.arr().items.empty()) {
    // Entries naming no company and second entries of one are left out and
    // named: each company counts once.
    for (const KonsoFirma& f : susaKonsoFirmen(konso)) ListeBZ_Ermitteln(f.satz, f.name, f.verzeich);
  } else {
    std::string name;
    if (table::WorkArea* s = table::areaByAlias("SYSDAT")) name = trim(feld(*s, "FIRMA_NAME"));
    ListeBZ_Ermitteln(0, name, "");
  }
  ListeBZ_Wechselkonto();
  ListeBZ_Position("WERT1", "ZWIWERTE->BETRAG_1", textVar("cUeberschrift1"));
  ListeBZ_Position("WERT2", "ZWIWERTE->BETRAG_2", textVar("cUeberschrift2"));
  if (bg == "B") ListeBZ_SUMME("J");
  if (bg == "G") ohnePositionAnfuegen(bg, nr);
  ListeBZ_SUMME("N");

  lang::setVariable("cSonUeberschrift", Value(sonTitel(s1, s2)));
  lauf.fortschrittEnde();

  // What the computation could not read, told once.
  Value notizen;
  lang::tryGetVariable("aBZNichtGelesen", notizen);
  if (notizen.isArray() && !notizen.arr().items.empty()) {
    std::string t;
    for (const Value& n : notizen.arr().items) t += (t.empty() ? "" : "\r\n") + text(n);
    QxMsgBox(t);
  }

  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  table::selectArea(w->number());
  w->orderListClear();
  w->orderCreate(werteDatei + ".NTX", "art+b_g", Value(), false);
  w->setOrder(1);
  lang::setVariable("n_lkey", Value(0));
  if (w->seek(Value("F"), false) && w->found())
    lang::callFunction("QXSUCHE", {Value("FI LISTE BZ FEH"), Value("ZWIWERTE")});
  if (lkey() == 27) return 0;

  table::selectArea(z->number());
  z->setOrder(1);
  z->goTop();
  if (wahl == -3) {
    lang::callFunction("ListeBZ_excel", {});
  } else {
    // The print definition prints the positions of ZWIBZPOS, current and at
    // their first record; both tables stay open until the print has ended.
    LiLaDruck(Value(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTEBILANZ.INI"), Value(""));
  }
  return 0;
}

namespace {

// The own side of a value position of the profit-and-loss statement, as
// its accounts stand in the chart: revenue (credit, 1) when they carry
// output tax ("M"), expenses (debit, -1) when they carry input tax ("V"),
// the more of them deciding; 0 when none of them says.  It does not depend
// on the period's figures: a month that only refunds an expense still shows
// the refund as a reduction of that expense.
int guvSeite(const std::string& art, const std::string& nr, const std::string& position) {
  table::WorkArea* bzKto = table::areaByAlias("BZ_KTO");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!bzKto || !kto) return 0;
  const std::uint32_t zuSatz = bzKto->recno(), ktoSatz = kto->recno();
  const int zuOrder = bzKto->order(), ktoOrder = kto->order();
  bzKto->setOrder(2);
  kto->setOrder(1);
  const std::string schluessel = art + nr + pad(position, 10);
  int seite = 0;
  if (bzKto->seek(Value(schluessel), false) && bzKto->found()) {
    for (; !bzKto->eof() && feld(*bzKto, "ART") + feld(*bzKto, "NR") + pad(feld(*bzKto, "POSITION"), 10) == schluessel;
         bzKto->skip(1)) {
      const std::string konto = pad(feld(*bzKto, "KONTONR"), 7);
      if (!(kto->seek(Value(konto), false) && kto->found() && feld(*kto, "KONTONR") == konto)) continue;
      const std::string steuerArt = trim(feld(*kto, "STEUERART"));
      if (steuerArt == "M") ++seite;
      if (steuerArt == "V") --seite;
    }
  }
  bzKto->setOrder(zuOrder);
  bzKto->goTo(zuSatz);
  kto->setOrder(ktoOrder);
  kto->goTo(ktoSatz);
  return seite > 0 ? 1 : seite < 0 ? -1 : 0;
}

}  // namespace

double ListeBZ_Vorzeichen(int spalte) {
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  if (!z || z->eof()) return 1;
  const char* feldN = spalte == 2 ? "WERT2" : "WERT1";
  const double v = zahl(*z, feldN);
  const std::string position = feld(*z, "POSITION"), sum = trim(feld(*z, "SUMSTELLE"));
  if (trim(position).find(kOhnePosition) != std::string::npos) return v < 0 ? -1 : 1;
  const bool guv = feld(*z, "ART") == "G";
  // A sum of the profit-and-loss statement is a result: a loss has its minus.
  if (guv && !sum.empty() && sum[0] >= '1' && sum[0] <= '9') return v < 0 ? -1 : 1;
  if (v == 0) return 1;
  // A value of the profit-and-loss statement runs against its position when
  // its sign is not the position's own side (a credit in an expense
  // position, a debit in revenue): it has its minus, so each column adds up
  // as printed (revenue less expenses).  The account lines take the side of
  // their position.  A position whose accounts do not tell their side takes
  // it from its figures over both columns.
  if (guv) {
    const int eigen = guvSeite(feld(*z, "ART"), feld(*z, "NR"), position);
    double seite = eigen;
    if (eigen == 0) {
      seite = zahl(*z, "WERT1") + zahl(*z, "WERT2");
      if (sum == "X") {
        const std::uint32_t satz = z->recno();
        seite = 0;
        if (z->seek(Value(feld(*z, "ART") + feld(*z, "NR") + position), false) && z->found() &&
            feld(*z, "SUMSTELLE") != "X")
          seite = zahl(*z, "WERT1") + zahl(*z, "WERT2");
        z->goTo(satz);
      }
    }
    return seite != 0 && (seite < 0) != (v < 0) ? -1 : 1;
  }
  if (sum != "X") return 1;
  // The account line's position stands before its account lines.
  const std::uint32_t satz = z->recno();
  double p = 0;
  if (z->seek(Value(feld(*z, "ART") + feld(*z, "NR") + position), false) && z->found() &&
      feld(*z, "SUMSTELLE") != "X")
    p = zahl(*z, feldN);
  z->goTo(satz);
  return p != 0 && (p < 0) != (v < 0) ? -1 : 1;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeBZ_Druck) { return qx::lang::Value(qx::fibu::listen::ListeBZ_Druck()); }
QX_FUNCTION(ListeBZ_Vorzeichen) {
  return qx::lang::Value(qx::fibu::listen::ListeBZ_Vorzeichen(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1));
}

}  // namespace
