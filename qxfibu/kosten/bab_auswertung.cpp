// The evaluation of a cost-allocation sheet (the list's "Auswerten",
// Bab_Excel): the selection (QXKLRBAB.DBI keeps the period range), the
// checks of the definition, ZWIWERTE with a row per cost type (or per
// cost-type group) and an amount column BETRAGnnn per cost centre of the
// definition, filled company by company from each period's ledger journal
// (both sides, net of the tax on their side) and cost journal (the debit
// side), and the spreadsheet of it (BAB_excel_aufruf).
//
// A run keeps what it has read in a context of its own (the cost types,
// the split keys, the groups, the row of every key), so a journal side
// costs no seek once its cost type and cost centre are known.  The
// functions of one side, BAB_Einzelwerte and BAB_Eintrag, are registered
// by name and work on that context while a run is on.
//
// The master tables are opened per company from its folder; when the run
// ends, however it ends, the current company's own set is opened again.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/auswertung.h"
#include "qxfibu/kosten/klr.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/kst.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::kosten {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

struct KoArt {
  bool da = false;
  std::string bez, von, bis;
};

// Columns and rows last for the whole run, so the same cost type of several companies adds up in
// one row; the maps under "Per company" are emptied by firmaNeu.
struct BabLauf {
  std::string kennung;
  std::string ktrVon, ktrBis, gDatum;
  bool aufteil = true, gruppe = false;
  std::vector<std::string> spalten;                 // aAlleKoStellen, trimmed
  std::unordered_map<std::string, int> spalteNr;    // cost centre -> field BETRAGnnn (first column)
  std::unordered_map<std::string, bool> zeileDa;    // cost type -> a row of the definition
  std::unordered_map<std::string, std::uint32_t> zeilen;  // row key -> ZWIWERTE record
  table::WorkArea* werte = nullptr;
  int fKonto = 0, fBez = 0;
  std::size_t breite = 7;
  // Per company.
  std::unordered_map<std::string, KoArt> arten;
  std::unordered_map<std::string, Aufteilung> aufteilungen;
  std::unordered_map<std::string, std::string> gruppen;  // cost type -> its first group
  // While a company's journals are read, the amounts of the cells are added
  // here (per ZWIWERTE record and field, to the cent as the field keeps
  // them) and written into the rows once the company is done.
  bool sammeln = false;
  std::unordered_map<std::uint64_t, double> offen;

  // Another company's tables can give the same number another name, validity, split or group, so
  // these caches must not outlive their company. The rows, the columns and the definition stay.
  void firmaNeu() {
    arten.clear();
    aufteilungen.clear();
    gruppen.clear();
  }
};

// Null outside a run. LaufAn sets it and gives the former value back; BAB_Seite and BAB_Ermitteln
// use the run it points to instead of building a context of their own.
thread_local BabLauf* tBab = nullptr;


// Bab_Excel creates the amount fields and kontextLesen looks them up, both with this number: 7
// gives "007" and so BETRAG007.
std::string dreiStellen(long long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%03lld", n);
  return b;
}

const KoArt& koArt(BabLauf& l, const std::string& nr) {
  // A number that was not found is kept as well, with da false, so a repeated miss costs no second
  // seek. The reference handed out stays valid while entries are added, since an unordered_map
  // does not move its elements; firmaNeu ends it.
  auto it = l.arten.find(nr);
  if (it != l.arten.end()) return it->second;
  KoArt k;
  if (table::WorkArea* a = table::areaByAlias("KOART")) {
    a->setOrder(1);
    if (a->seek(Value(nr), false)) {
      // The seek with a trimmed number can stop at a longer one, "40" at "4000", so da is set only
      // when the number is exactly equal.
      k.da = rtrim(feld(*a, "NUMMER")) == nr;
      k.bez = feld(*a, "BEZEICH");
      k.von = feld(*a, "VONDAT");
      k.bis = feld(*a, "BISDAT");
    }
  }
  return l.arten.emplace(nr, k).first->second;
}

const Aufteilung& aufteilung(BabLauf& l, const std::string& kst) {
  auto it = l.aufteilungen.find(kst);
  if (it != l.aufteilungen.end()) return it->second;
  return l.aufteilungen.emplace(kst, aufteilungLesen(kst)).first->second;
}

// The first cost-type group of the cost type ("" when it has none).
const std::string& gruppeVon(BabLauf& l, const std::string& art) {
  auto it = l.gruppen.find(art);
  if (it != l.gruppen.end()) return it->second;
  std::string g;
  if (table::WorkArea* zu = table::areaByAlias("ZUORD")) {
    zu->setOrder(2);
    // Filled to 15 characters, the key stands for the whole of KEY2: "4000" gets eleven blanks and
    // cannot be taken for "40001".
    const std::string s = "A" + pad(art, 15);
    if (zu->seek(Value(s), false) && feld(*zu, "ART") + feld(*zu, "KEY2") == s) g = rtrim(feld(*zu, "KEY1"));
  }
  return l.gruppen.emplace(art, g).first->second;
}

std::string gruppenName(const std::string& g) {
  table::WorkArea* gr = table::areaByAlias("KOGRUPPE");
  if (!gr) return {};
  gr->setOrder(1);
  const std::string s = "A" + pad(g, 15);
  return gr->seek(Value(s), false) && feld(*gr, "ART") + feld(*gr, "NUMMER") == s ? feld(*gr, "BEZEICH")
                                                                                   : std::string();
}

void eintrag(BabLauf& l, const std::string& art, const std::string& kst, double betrag) {
  // A cost centre without a column in the definition ends here and its amount enters no cell. This
  // holds for the receivers of a split too.
  auto sp = l.spalteNr.find(kst);
  if (sp == l.spalteNr.end() || !l.werte) return;
  table::WorkArea& w = *l.werte;
  std::string schluessel = art, bez;
  // Cost types without a group get the empty key and so share one row, which has no name.
  if (l.gruppe) schluessel = gruppeVon(l, art);
  auto z = l.zeilen.find(schluessel);
  // A row comes into being with its first amount, so a cost type of the definition that no journal
  // line reaches gets none.
  if (z == l.zeilen.end()) {
    bez = l.gruppe ? (schluessel.empty() ? std::string() : gruppenName(schluessel)) : koArt(l, art).bez;
    w.append();
    w.put(l.fKonto, Value(schluessel));
    w.put(l.fBez, Value(bez));
    z = l.zeilen.emplace(schluessel, w.recno()).first;
  } else if (!l.sammeln && w.recno() != z->second) {
    w.goTo(z->second);
  }
  if (l.sammeln) {
    // Record number and field position share one key, the field in the lower 16 bits: record 3,
    // field 5 gives 196613. summenSchreiben takes it apart again.
    double& d = l.offen[(static_cast<std::uint64_t>(z->second) << 16) | static_cast<std::uint64_t>(sp->second)];
    d = geldWert(d + betrag).asDouble();
    return;
  }
  w.put(sp->second, geldWert(zahlAn(w, sp->second) + betrag));
}

// The collected cell sums into their rows, in record order.
void summenSchreiben(BabLauf& l) {
  if (!l.werte) return;
  // The map has no order. Sorted by key, the cells of a row lie side by side, so goTo runs once
  // per row and not once per cell.
  std::vector<std::pair<std::uint64_t, double>> r(l.offen.begin(), l.offen.end());
  l.offen.clear();
  std::sort(r.begin(), r.end());
  table::WorkArea& w = *l.werte;
  for (const auto& [k, d] : r) {
    const auto satz = static_cast<std::uint32_t>(k >> 16);
    const int f = static_cast<int>(k & 0xffff);
    if (w.recno() != satz) w.goTo(satz);
    // Added to the stored value, not put in its place, because the row may already hold the
    // amounts of companies done before.
    w.put(f, geldWert(zahlAn(w, f) + d));
  }
}

// Gives 1 at the first check that fails and 0 once the amount has gone to eintrag. The
// definition's rows are asked before KOART, so a side on an account outside the definition costs
// no seek.
int einzelwerte(BabLauf& l, const std::string& artRoh, const std::string& ktr, const std::string& kstRoh, double vz,
                double betrag) {
  const std::string art = rtrim(artRoh), kst = rtrim(kstRoh);
  if (art.empty() || kst.empty()) return 1;
  auto zd = l.zeileDa.find(art);
  if (zd == l.zeileDa.end() || !zd->second) return 1;
  const KoArt& k = koArt(l, art);
  if (!k.da) return 1;
  // vergleich cuts the cost unit to the length of the bound: with "12" as the upper bound "1299"
  // counts as equal and stays in. An empty lower bound switches the range off, whatever the upper
  // one holds.
  if (!trim(l.ktrVon).empty() && (vergleich(ktr, l.ktrVon) < 0 || vergleich(ktr, l.ktrBis) > 0)) return 1;
  // A blank date skips the validity check; otherwise both end dates still count as valid. Texts
  // are compared, which orders dates correctly only when the year comes first.
  if (!trim(l.gDatum).empty() && (l.gDatum < k.von || l.gDatum > k.bis)) return 1;
  if (l.aufteil) {
    // The split goes one level deep: keys of the receivers are not looked up, and the shares reach
    // eintrag without passing the checks above again. The amount is split with its sign already
    // applied.
    const Aufteilung& a = aufteilung(l, kst);
    if (!a.ziele.empty()) {
      // Each share to the cent in its receiver's column; where the keys
      // make up the whole amount the last share takes what the others
      // leave.
      const std::vector<double> anteile = listen::kstAnteile(vz * betrag, a.prozente);
      for (std::size_t i = 0; i < a.ziele.size(); ++i) eintrag(l, art, a.ziele[i], anteile[i]);
      return 0;
    }
  }
  eintrag(l, art, kst, vz * betrag);
  return 0;
}

// The run's context for a call by name: the privates and the tables as
// they stand (ZWIWERTE, BABKOPF, BABPOS and aAlleKoStellen).
bool kontextLesen(BabLauf& l);

// The field positions of one opened journal, looked up once per file instead of once per record.
// The handlers hold a copy, because they run after the function that built it has returned.
struct BuchFelder {
  int soll, haben, kst, ktr, stSH, betrag, stBetrag;
  explicit BuchFelder(table::WorkArea& b)
      : soll(b.fieldPos("SOLL")), haben(b.fieldPos("HABEN")), kst(b.fieldPos("KST")), ktr(b.fieldPos("KTRAEGER")),
        stSH(b.fieldPos("ST_SH")), betrag(b.fieldPos("BETRAG")), stBetrag(b.fieldPos("ST_BETRAG")) {}
};

// Opens the company's tables, collects its journals in offen and writes the sums into ZWIWERTE at
// the end. It needs a context filled by kontextLesen. A company without a period register adds
// nothing, and 0 comes back either way.
int ermitteln(BabLauf& l, const std::string& name, const std::string& ordnerIn) {
  const std::string dir = listen::firmenOrdner(ordnerIn);
  l.firmaNeu();
  if (!firmenTabellenOeffnen({{"QXK_ART", "KOART"}, {"QXK_GR", "KOGRUPPE"}, {"QXK_ST", "KOSTELLE"},
                              {"QXK_TR", "KOTRAEGER"}, {"QXK_ZU", "ZUORD"}, {"QXINFO", "ZWIINFO"}},
                             dir))
    return 0;
  // From here on eintrag adds to offen instead of to the rows. The object lives to the end of the
  // function, so summenSchreiben still finds the sums before the destructor clears them.
  Sammeln<BabLauf> sammeln(l);
  firmenJournale(
      name,
      [&](table::WorkArea& b, bool klr) -> JournalZeile {
        const BuchFelder f(b);
        if (klr)
          return [&l, f](table::WorkArea& z) {
            einzelwerte(l, feldAn(z, f.soll), feldAn(z, f.ktr), feldAn(z, f.kst), 1, zahlAn(z, f.betrag));
          };
        return [&l, f](table::WorkArea& z) {
          // A journal without the field KTRAEGER gives an empty cost unit. A selected range leaves
          // it out, since an empty text sorts before the lower bound.
          const std::string kst = feldAn(z, f.kst), ktr = f.ktr ? feldAn(z, f.ktr) : std::string();
          const std::string stSH = feldAn(z, f.stSH);
          const double betrag = zahlAn(z, f.betrag), st = zahlAn(z, f.stBetrag);
          // The tax comes off only on the side that ST_SH names: 119.00 with 19.00 tax and "S"
          // enters 100.00 for SOLL and -119.00 for HABEN. The two sides then pass or fail the
          // checks independently.
          einzelwerte(l, feldAn(z, f.soll), ktr, kst, 1, stSH == "S" ? betrag - st : betrag);
          einzelwerte(l, feldAn(z, f.haben), ktr, kst, -1, stSH == "H" ? betrag - st : betrag);
        };
      },
      [](const std::string&) {},
      [&] {
        if (l.werte) l.werte->commit();
      });
  summenSchreiben(l);
  if (l.werte) l.werte->commit();
  table::selectArea("ZWIWERTE");
  closedbf("ZWIINFO");
  return 0;
}

// False when one of the three tables is not open or ZWIWERTE lacks KONTONR or KONTOBEZ. BABPOS and
// ZWIWERTE get their former order back, but their record pointers have moved.
bool kontextLesen(BabLauf& l) {
  l.werte = table::areaByAlias("ZWIWERTE");
  table::WorkArea* kopf = table::areaByAlias("BABKOPF");
  table::WorkArea* pos = table::areaByAlias("BABPOS");
  if (!l.werte || !kopf || !pos) return false;
  l.kennung = feld(*kopf, "KENNUNG");
  l.fKonto = l.werte->fieldPos("KONTONR");
  l.fBez = l.werte->fieldPos("KONTOBEZ");
  l.ktrVon = textVar("cKTRAEGERVon");
  l.ktrBis = textVar("cKTRAEGERBis");
  l.gDatum = textVar("cGDatum");
  l.aufteil = textVar("cKstAufteil").rfind("J", 0) == 0;
  l.gruppe = textVar("cGruppe").rfind("J", 0) == 0;
  const Value spalten = varWert("aAlleKoStellen");
  int n = 0;
  if (spalten.isArray())
    for (const Value& s : spalten.arr().items) {
      // n counts a repeated cost centre too, so it stays in step with the fields Bab_Excel made
      // from the same list; emplace then keeps the first column for that number.
      ++n;
      const std::string k = rtrim(textVon(s));
      l.spalten.push_back(k);
      l.spalteNr.emplace(k, l.werte->fieldPos("BETRAG" + dreiStellen(n)));
    }
  const int alt = pos->order();
  pos->setOrder(1);
  const std::string a = l.kennung + "A";
  for (pos->seek(Value(a), false); !pos->eof() && feld(*pos, "BABKENN") + feld(*pos, "ART") == a; pos->skip(1))
    l.zeileDa[rtrim(feld(*pos, "NUMMER"))] = true;
  pos->setOrder(alt);
  // Rows already in ZWIWERTE are taken over, so a call by name outside a run adds to them instead
  // of appending a second row for the same key.
  const int ord = l.werte->order();
  l.werte->setOrder(0);
  for (l.werte->goTop(); !l.werte->eof(); l.werte->skip(1))
    l.zeilen.emplace(rtrim(feldAn(*l.werte, l.fKonto)), l.werte->recno());
  l.werte->setOrder(ord);
  return l.fKonto && l.fBez;
}

// Whatever ends the run: the progress display closed and the company's own
// master tables open again.
struct EigeneTabellen {
  bool fortschritt = false;
  ~EigeneTabellen() {
    if (fortschritt) QxProgressENDE();
    for (const char* a : {"ZWIBUCH", "ZWIINFO"}) closedbf(a);
    // firmenTabellenOeffnen may have put another company's files under the usual aliases, and the
    // functions that follow the run expect the current company's there.
    KLR_OpenDBF();
  }
};

// A text argument of a script line: in quotes as the script's expressions
// read it (whatever quotes it holds), no line break in it, and a text that
// begins with "=" marked as text so it never becomes a formula.
std::string skriptText(std::string s) {
  std::string t;
  for (char c : s)
    if (c != '\r' && c != '\n') t += c;
  // Tested after the line breaks are gone, since one in front would hide the sign: a line feed
  // followed by "=A1" becomes "'=A1".
  if (!t.empty() && t[0] == '=') t = "'" + t;
  return Variable2Text(Value(t));
}

std::string spalte(int n) {
  return lang::isFunction("z28_char") ? textVon(lang::callFunction("z28_char", {Value(n)})) : std::string();
}
std::string zeilenNr(long long n) { return trim(lang::formatNumber(static_cast<double>(n), 6, 0)); }

}  // namespace

bool firmenTabellenOeffnen(const Tabellen& tabellen, const std::string& dir) {
  for (const auto& [datei, alias] : tabellen) {
    closedbf(alias);
    opendbf(datei, alias, {}, true, dir);
  }
  // The period register alone decides the result. Other tables may be missing: koArt, gruppeVon
  // and gruppenName ask for their area first and go on without it.
  return table::areaByAlias("ZWIINFO") != nullptr;
}

Aufteilung aufteilungLesen(const std::string& kst) {
  Aufteilung a;
  table::WorkArea* info = table::areaByAlias("ZWIINFO");
  if (!info) return a;
  info->setOrder(1);
  // The seek for "KO100" can also stop at "KO1000", so the trimmed key of the record must be equal
  // before its TEXT2 counts.
  const std::string ko = "KO" + kst;
  if (!info->seek(Value(ko), false) || rtrim(feld(*info, "ART") + feld(*info, "KEY1")) != ko ||
      feld(*info, "TEXT2").rfind("Aufteil", 0) != 0)
    return a;
  // Filled to the width of KEY1, the key matches the records of this cost centre alone, and the
  // loop ends at the first record of another one.
  const std::string k1 = "K1" + pad(kst, static_cast<std::size_t>(std::max(1, satz::fieldLen(*info, "KEY1"))));
  if (info->seek(Value(k1), false))
    for (; !info->eof() && (feld(*info, "ART") + feld(*info, "KEY1")) == k1; info->skip(1)) {
      a.ziele.push_back(rtrim(feld(*info, "KEY2")));
      a.prozente.push_back(std::atof(trim(links(feld(*info, "TEXT1"), 5)).c_str()));
    }
  return a;
}

void periodenJournale(table::WorkArea& info, const std::string& bP, const std::string& lw,
                      const std::function<std::string(const std::string&, const char*)>& text,
                      const std::function<JournalZeile(table::WorkArea&, bool klr)>& zeile,
                      const std::function<void(const std::string&)>& vorPeriode,
                      const std::function<void()>& nachPeriode) {
  // One journal under ZWIBUCH, record by record, and closed again.
  auto durch = [&](const char* katalog, const std::string& periode, bool klr) {
    table::WorkArea* b = !opendbf(katalog, "ZWIBUCH", {}, false).empty() ? table::areaByAlias("ZWIBUCH") : nullptr;
    if (b) {
      b->setOrder(0);
      b->goTop();
      QxProgressSet(b->lastRec(), text(periode, klr ? " KLR wird bearbeitet. " : " wird bearbeitet. "));
      if (const JournalZeile z = zeile(*b, klr))
        for (; !b->eof(); b->skip(1)) {
          QxProgressLauf();
          z(*b);
        }
    }
    closedbf("ZWIBUCH");
  };
  while (!info.eof() && feld(info, "ART") == "P0") {
    const std::string periode = links(feld(info, "KEY1"), 6);
    // The place in the register is noted because the handlers can move it: aufteilungLesen seeks
    // the "KO" and "K1" records in the same area.
    const std::uint32_t registerSatz = info.recno();
    // Comparing texts works because a period is year and month, "202403" before "202411". The
    // register ascends, so the first later period ends the loop.
    if (periode > bP) break;
    vorPeriode(periode);
    // TEXT1 has to end in a separator, as the file name QXK_BU.DBF is attached to this path
    // directly.
    const std::string dirPeriode = lw + trim(feld(info, "TEXT1"));
    lang::setVariable("cPeriode", Value(periode));
    lang::setVariable("cDirPeriode", Value(dirPeriode));
    closedbf("ZWIBUCH");
    durch("QXBUCH", periode, false);
    lang::setVariable("cKLRDirPeriode", Value(dirPeriode));
    if (Qxfile(dirPeriode + "QXK_BU.DBF")) durch("QXK_BU", periode, true);
    nachPeriode();
    // Order and record are restored before the step to the next period; from a "K1" record the
    // loop would find no "P0" and end early.
    info.setOrder(1);
    info.goTo(registerSatz);
    info.skip(1);
  }
}

bool firmenJournale(const std::string& firmaName, const std::function<JournalZeile(table::WorkArea&, bool klr)>& zeile,
                    const std::function<void(const std::string&)>& vorPeriode,
                    const std::function<void()>& nachPeriode) {
  table::WorkArea* info = table::areaByAlias("ZWIINFO");
  if (!info) return false;
  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode"), lw = textVar("cQXLaufwerk");
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  info->setOrder(1);
  // A start period that is not registered leads to the next one: with "202402" missing, reading
  // begins at "202403". The upper bound is left to periodenJournale.
  info->seek(Value("P0" + vP), true);
  periodenJournale(
      *info, bP, lw,
      [&](const std::string& p, const char* was) {
        return trim(firmaName) + " Periode " + p.substr(0, 4) + "/" + p.substr(4, 2) + was;
      },
      zeile, vorPeriode, nachPeriode);
  return true;
}

void jedeFirma(const Value& aKonsoldiert,
               const std::function<void(const std::string& name, const std::string& ordner)>& ermitteln) {
  if (aKonsoldiert.isArray() && !aKonsoldiert.arr().items.empty()) {
    for (const listen::KonsoFirma& f : listen::susaKonsoFirmen(aKonsoldiert)) {
      QXGOTO("FIRMA", f.satz);
      ermitteln(f.name, f.verzeich);
    }
    return;
  }
  std::string name;
  if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
  ermitteln(name, "");
}

int BAB_Seite(const std::string& art, const std::string& ktr, const std::string& kst, double vz, double betrag,
              bool nurEintrag) {
  BabLauf eigener;
  BabLauf* l = tBab;
  if (!l) {
    // Outside a run each call builds its context anew, reading the definition's rows and the whole
    // of ZWIWERTE. The amount then goes into its row at once, since sammeln is off.
    if (!kontextLesen(eigener)) return 1;
    l = &eigener;
  }
  if (!nurEintrag) return einzelwerte(*l, art, ktr, kst, vz, betrag);
  // This way skips the definition, range, date and split; the choice of groups still applies in
  // eintrag. 0 comes back even when the cost centre has no column.
  eintrag(*l, rtrim(art), rtrim(kst), vz * betrag);
  return 0;
}

int BAB_Ermitteln(const std::string& cName, const std::string& cOrdner) {
  BabLauf eigener;
  BabLauf* l = tBab;
  if (!l) {
    if (!kontextLesen(eigener)) return 0;
    l = &eigener;
  }
  // While the journals are read this context is the current run, so BAB_Einzelwerte and
  // BAB_Eintrag called by name meanwhile add to the same sums.
  const LaufAn<BabLauf> an(tBab, l);
  return ermitteln(*l, cName, cOrdner);
}

int Bab_Excel() {
  table::WorkArea* kopf = table::areaByAlias("BABKOPF");
  table::WorkArea* pos = table::areaByAlias("BABPOS");
  if (!kopf || !pos || kopf->eof() || leer(feld(*kopf, "KENNUNG"))) return 0;
  Value dbi = INIRead("QXKLRBAB.DBI");
  // The privates must last to the end of the function: kontextLesen reads the selection from them,
  // and BAB_excel_aufruf still needs aAlleKoStellen and cKTRAEGERVon.
  lang::PrivateScope scope;
  lang::declarePrivate("cVPeriode", Value(textVon(INIFind(dbi, Value("WERTE"), "SPALTE-PERIODE-VON"))));
  lang::declarePrivate("cBPeriode", Value(textVon(INIFind(dbi, Value("WERTE"), "SPALTE-PERIODE-BIS"))));
  lang::declarePrivate("cKTRAEGERVon", Value(std::string(10, ' ')));
  lang::declarePrivate("cKTRAEGERBis", Value(std::string(10, ' ')));
  lang::declarePrivate("cGDatum", Value(std::string(8, ' ')));
  lang::declarePrivate("cKstAufteil", Value("J"));
  lang::declarePrivate("cGruppe", Value("N"));
  lang::declarePrivate("aKonsoldiert", Value());
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cZwiDatei", Value(textVar("cQXTemp") + "KLR_BAB"));
  lang::declarePrivate("aAlleKoStellen", Value::newArray());
  ruf("QXEMASK", {Value("FI KLR BAB EXC"), Value("/Q=27 /Q=-9 /Q=28 /T<KLR-BAB Excel/T>")});
  if (lkey() == kEsc) return 0;
  table::selectArea(pos->number());
  const std::string kennung = feld(*kopf, "KENNUNG");
  if (QXSEEK("BABPOS", 1, Value(kennung + "A")).text() == kEofMarker) {
    QxMsgBox("Kostenart nicht zugeordnet !");
    return 0;
  }
  if (QXSEEK("BABPOS", 1, Value(kennung + "S")).text() == kEofMarker) {
    QxMsgBox("Kostenstelle nicht zugeordnet !");
    return 0;
  }
  // The range is stored only after the mask was confirmed and both checks passed, so a cancelled
  // run leaves the kept periods as they were.
  dbi = INISet(dbi, Value("WERTE"), "SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  dbi = INISet(dbi, Value("WERTE"), "SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  INIWrite(dbi, "QXKLRBAB.DBI");
  // A lower bound alone serves as the upper one too: "12" then selects the cost units that begin
  // with 12.
  const std::string bis = trim(textVar("cKTRAEGERBis"));
  lang::setVariable("cKTRAEGERBis", Value(bis.empty() ? trim(textVar("cKTRAEGERVon")) : bis));

  // A group number keeps its whole width (15) as the row key.
  const bool gruppe = textVar("cGruppe").rfind("J", 0) == 0;
  // KONTONR and KONTOBEZ come first, which makes BETRAG001 the third field; BAB_excel_aufruf
  // relies on this when it starts the amounts in column C.
  Value struktur = Value::array({listen::feldDef("KONTONR", "C", gruppe ? 15 : 7, 0), listen::feldDef("KONTOBEZ", "C", 30, 0)});
  Value spalten = Value::newArray();
  const std::string s = kennung + "S";
  pos->setOrder(1);
  int n = 0;
  for (pos->seek(Value(s), false); !pos->eof() && feld(*pos, "BABKENN") + feld(*pos, "ART") == s; pos->skip(1)) {
    ++n;
    struktur.arr().items.push_back(listen::feldDef(("BETRAG" + dreiStellen(n)).c_str(), "N", 12, 2));
    spalten.arr().items.push_back(Value(links(feld(*pos, "NUMMER"), 8)));
  }
  lang::setVariable("aAlleKoStellen", spalten);
  std::string datei = textVar("cZwiDatei");
  if (CreateDBFTemp(datei, std::string("ZWIWERTE"), struktur, Value("KONTONR")) != 0) {
    QxMsgBox(nichtBenutzbar(datei));
    return 0;
  }
  lang::setVariable("cZwiDatei", Value(datei));
  struct WerteZu {
    ~WerteZu() { closedbf("ZWIWERTE"); }
  } werteZu;
  {
    // The run has a block of its own so that eigene ends it before the spreadsheet is written:
    // BAB_excel_aufruf takes names and budget from KOSTELLE and KOTRAEGER, which must be the
    // current company's again. Declared first, it is destroyed last, after tBab has been given
    // back.
    EigeneTabellen eigene;
    QxProgressStart("FI LISTE KLR", "KLR-BAB");
    eigene.fortschritt = true;
    BabLauf lauf;
    if (!kontextLesen(lauf)) return 0;
    lauf.breite = gruppe ? 15 : 7;
    const LaufAn<BabLauf> an(tBab, &lauf);
    jedeFirma(varWert("aKonsoldiert"),
              [&](const std::string& name, const std::string& ordner) { ermitteln(lauf, name, ordner); });
    lauf.werte->commit();
  }
  table::selectArea("ZWIWERTE");
  BAB_excel_aufruf();
  return 0;
}

int BAB_excel_aufruf() {
  const std::string firma = firmaVerzeichnis();
  if (!Qxfile(firma + "QXEXCEL_KLR_BAB.INI")) {
    QxMsgBox("QXEXCEL_KLR_BAB.INI  fehlt ! ");
    return 0;
  }
  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return 0;
  lang::PrivateScope scope;
  const Value ini = INIRead(firma + "QXEXCEL_KLR_BAB.INI");
  lang::declarePrivate("aExcINI", ini);
  const std::string nl = "\r\n";
  lang::declarePrivate("NewLine", Value(nl));
  const std::string lw = textVar("cQXLaufwerk");
  auto pfad = [&](const char* key) {
    std::string p = trim(textVon(INIFind(ini, Value("EXCEL"), key)));
    if (p.find(':') == std::string::npos) p = lw + p;
    return p;
  };
  std::string datei = pfad("DBF-DATEI");
  const std::string script = pfad("SCRIPT-DATEI");
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("cZe1", Value(""));
  lang::declarePrivate("cZe2", Value(""));
  for (const std::string& p : {datei, script})
    if (p.find('\\') != std::string::npos) QxDirMake(p.substr(0, p.rfind('\\')));

  table::selectArea(werte->number());
  std::uint32_t leer1 = 0;
  for (int i = 0; i < 2; ++i) {
    werte->append();
    if (!leer1) leer1 = werte->recno();
    werte->unlock();
  }
  werte->commit();
  // The data file: the two empty records first, then ZWIWERTE's rows in
  // the order of KONTONR (a row without number after them).
  if (CreateDBFTemp(datei, std::string("excel"), Value("ZWIWERTE")) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return 0;
  }
  lang::setVariable("cExcDatei", Value(datei));
  struct ExcelZu {
    ~ExcelZu() {
      closedbf("excel");
      table::selectArea("ZWIWERTE");
    }
  } excelZu;
  table::WorkArea& excel = *table::areaByAlias("excel");
  // These two become sheet rows 2 and 3, which take the number and the name of each cost centre;
  // record r stands in sheet row r + 1.
  for (int i = 0; i < 2; ++i) {
    excel.append();
    excel.unlock();
  }
  werte->setOrder(1);
  for (werte->goTop(); !werte->eof(); werte->skip(1)) {
    // The two blank records are recognised by their record numbers and not by an empty KONTONR,
    // since the row of the cost types without a group has an empty key too and must be copied.
    if (werte->recno() == leer1 || werte->recno() == leer1 + 1) continue;
    table::selectArea(excel.number());
    excel.append();
    SATZCOPY("ZWIWERTE");
    excel.unlock();
  }
  excel.commit();
  excel.goTop();
  table::selectArea(excel.number());

  // Appends one command to the script, its arguments in braces and parted by commas. They arrive
  // finished: texts already quoted by q or skriptText, numbers and .t. bare.
  auto zeile = [&](const std::string& befehl, const std::vector<std::string>& argumente) {
    std::string z = befehl + " {";
    for (std::size_t i = 0; i < argumente.size(); ++i) z += (i ? "," : "") + argumente[i];
    strfile(z + "}" + nl, script, true);
  };
  auto q = [](const std::string& s) { return "\"" + s + "\""; };
  strfile("USE " + datei + nl, script, false);
  const std::string kopfZeile = textVon(INIFind(ini, Value("EXCEL"), "KOPF"));
  strfile(lang::isFunction("ExcelDefZeile") ? textVon(lang::callFunction("ExcelDefZeile", {Value(kopfZeile)})) : kopfZeile,
          script, true);

  const Value spalten = varWert("aAlleKoStellen");
  const int nSpalten = spalten.isArray() ? static_cast<int>(spalten.arr().items.size()) : 0;
  const long long nSaetze = excel.lastRec();
  table::WorkArea* kst = table::areaByAlias("KOSTELLE");
  for (int i = 1; i <= nSpalten; ++i) {
    const std::string c = spalte(i + 2);
    const std::string nummer = textVon(spalten.arr().items[static_cast<std::size_t>(i - 1)]);
    std::string nr = trim(nummer), bez;
    if (kst) {
      kst->setOrder(1);
      // A cost centre missing from KOSTELLE keeps the number from the definition as its heading
      // and gets an empty name.
      if (kst->seek(Value(nummer), false) && rtrim(feld(*kst, "NUMMER")) == rtrim(nummer)) {
        nr = trim(feld(*kst, "NUMMER"));
        bez = trim(feld(*kst, "BEZEICH"));
      }
    }
    zeile("DEFINIERE", {q(c), q("2"), q("2"), q("@")});
    zeile("RANGE", {q(c + "2"), q("VALUE"), skriptText(nr)});
    zeile("RANGE", {q(c + "3"), q("VALUE"), skriptText(DOS2OEM(bez))});
    // nSaetze counts the two blank records: with 5 rows of values it is 7, the values stand in
    // rows 4 to 8 and their total in row 9.
    zeile("RANGE", {q(c + zeilenNr(nSaetze + 2)), q("VALUE"),
                    q("=SUMME(" + c + "4:" + c + zeilenNr(nSaetze + 1) + ")")});
  }
  const int nFelder = static_cast<int>(excel.fields().size());
  // L is the last amount column and T the one after it, for the row totals: three cost centres
  // make five fields, so L is E and T is F.
  const std::string L = spalte(nFelder), T = spalte(nFelder + 1);
  zeile("RANGE", {q("A3:" + L + "3"), q("HorizontalAlignment"), "3"});
  zeile("RANGE", {q("A3:" + T + "3"), q("FONT"), q("Bold"), ".t."});
  zeile("RANGE", {q("A3:" + T + "3"), q("FONT"), q("Size"), "12"});
  const int fKonto = excel.fieldPos("KONTONR");
  // Record order puts the two heading records first. The leading records without a number are
  // passed over, so they get no row total.
  excel.setOrder(0);
  excel.goTop();
  while (!excel.eof() && leer(feldAn(excel, fKonto))) excel.skip(1);
  for (; !excel.eof(); excel.skip(1)) {
    const std::string r = zeilenNr(static_cast<long long>(excel.recno()) + 1);
    zeile("RANGE", {q(T + r), q("VALUE"), q("=SUMME(C" + r + ":" + L + r + ")")});
  }
  // Total, budget and difference stand with one empty row between them: nSaetze 7 gives rows 9, 11
  // and 13.
  const std::string s = zeilenNr(nSaetze + 2), b = zeilenNr(nSaetze + 4), d = zeilenNr(nSaetze + 6);
  lang::setVariable("cZe1", Value(b));
  lang::setVariable("cZe2", Value(d));
  std::string budget = "0,00";
  const std::string von = textVar("cKTRAEGERVon");
  if (table::WorkArea* tr = table::areaByAlias("KOTRAEGER"); tr && !trim(von).empty()) {
    tr->setOrder(1);
    // The budget is that of the lower bound's cost unit, and its number must match exactly;
    // otherwise "0,00" stays.
    if (tr->seek(Value(von), false) && rtrim(feld(*tr, "NUMMER")) == rtrim(von)) {
      budget = trim(lang::formatNumber(zahl(*tr, "BUDGET"), 14, 2));
      for (char& ch : budget)
        if (ch == '.') ch = ',';
    }
  }
  zeile("RANGE", {q(T + "2"), q("Value"), q("GESAMT")});
  zeile("RANGE", {q("B" + s), q("Value"), q("GESAMT")});
  zeile("RANGE", {q(T + s), q("VALUE"), q("=SUMME(C" + s + ":" + L + s + ")")});
  zeile("RANGE", {q("B" + b), q("Value"), q("Budget")});
  zeile("DEFINIERE", {q(T), q(b), q(b), q("x.xx0,00")});
  zeile("RANGE", {q(T + b), q("VALUE"), q(budget)});
  zeile("RANGE", {q("B" + d), q("Value"), q("Differenz")});
  // Budget minus total, so an overrun shows as negative: 1000 against 1200 gives -200.
  zeile("RANGE", {q(T + d), q("VALUE"), q("=+" + T + b + "-" + T + s)});
  zeile("RANGE", {q("B" + s + ":" + T + d), q("FONT"), q("Bold"), ".t."});
  zeile("RANGE", {q(T + "3:" + T + d), q("FONT"), q("Bold"), ".t."});
  for (const std::string& z : {s, b, d}) zeile("RANGE", {q(T + z), q("FONT"), q("Size"), "14"});
  zeile("AUTOFIT", {q("A:" + T)});
  // Closed here and not left to excelZu, so that the data file is no longer open in this program
  // when QxRunFibuExcel receives it.
  closedbf("excel");
  table::selectArea("ZWIWERTE");
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  else QxMsgBox("Programmteil QxRunFibuExcel nicht vorhanden");
  return 0;
}

}  // namespace qx::fibu::kosten

namespace {

namespace k = qx::fibu::kosten;
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

}  // namespace

QX_FUNCTION(Bab_Excel) { return Value(k::Bab_Excel()); }
QX_FUNCTION(BAB_Ermitteln) { return Value(k::BAB_Ermitteln(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(BAB_excel_aufruf) { return Value(k::BAB_excel_aufruf()); }
// BAB_Einzelwerte(cost type, cost unit, cost centre, sign, amount) and
// BAB_Eintrag(cost type, cost centre, sign, amount): inside a run on its
// context, outside one on the tables and privates as they stand.
QX_FUNCTION(BAB_Einzelwerte) {
  return Value(k::BAB_Seite(textOr(args[0]), textOr(args[1]), textOr(args[2]), numberOr(args[3]), numberOr(args[4]), false));
}
QX_FUNCTION(BAB_Eintrag) {
  return Value(k::BAB_Seite(textOr(args[0]), "", textOr(args[1]), numberOr(args[2]), numberOr(args[3]), true));
}
