// The completeness check of the open business evaluation (z28_undef): the
// general-ledger accounts no line assigns ("2", "3" with values in the
// periods of a period-range column), assigned once ("1") or on several
// lines ("4"), assignments of numbers the chart lacks as general-ledger
// account ("5") and cost centres with values that no assignment covers
// ("6").  The rows go to the result table BWAUNDEFKONTO of the clerk's temp
// folder, filtered by the print kinds and printed (or written to a
// spreadsheet) with QXListeBWAUndefinierte.INI; the evaluation's undefined
// list QXZ28<nn>U gets the same rows for the result list (z28_UDisp).
//
// The rows are worked out in memory in the order of the result table's key
// (account, cost centre, line), the BWA groups of the chart resolved once;
// the table is written at the end.  The recording of one assignment
// (z28_Usetz), the cost-centre phase (z28_UndefKST) and the adding of one
// cost-centre pair (z28_KSTUndefsetz) serve the check in memory and,
// called by name, the open tables BWAUN and BWAUNKST themselves.
//
// A whole-account assignment on one line and a cost-centre assignment of
// the same account on another overlap and are both "4".  Accounts of the
// excluded-accounts text are matched as whole numbers.  A period whose folder has no totals of the evaluation's
// computation (QXBWASUM) is read from the account totals QXKTOSUM instead,
// and the list names those periods.
#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

namespace {

struct Zeile {
  std::string konto, kst, snr;  // 7, 10, 5 characters
  char art = '2';
  std::uint32_t satz = 0;  // its record in the result table, 0 for a new row
};

// The result rows by their key account + cost centre + line.
class Ergebnis {
 public:
  static std::string schluessel(const std::string& k, const std::string& kst, const std::string& snr) {
    return pad(k, 7) + pad(kst, 10) + pad(snr, 5);
  }
  using Map = std::map<std::string, Zeile>;
  Map rows;

  Map::iterator erste(const std::string& konto) {
    auto it = rows.lower_bound(pad(konto, 7));
    return it != rows.end() && it->first.compare(0, 7, pad(konto, 7)) == 0 ? it : rows.end();
  }
  void neu(const std::string& k, const std::string& kst, const std::string& snr, char art) {
    Zeile z{pad(k, 7), pad(kst, 10), pad(snr, 5), art, 0};
    rows[schluessel(k, kst, snr)] = z;
  }
  // Re-keys a row whose cost centre or line changed.
  Map::iterator aendern(Map::iterator it, const std::string& kst, const std::string& snr) {
    Zeile z = it->second;
    z.kst = pad(kst, 10);
    z.snr = pad(snr, 5);
    rows.erase(it);
    return rows.insert_or_assign(schluessel(z.konto, z.kst, z.snr), z).first;
  }
};

// The cost-centre table: the pairs (account, cost centre) the assignments
// cover, "*" for every cost centre of the account.
class KstTabelle {
 public:
  virtual ~KstTabelle() = default;
  virtual bool hat(const std::string& konto, const std::string& kst) = 0;
  virtual void neu(const std::string& konto, const std::string& kst) = 0;
};

// The pairs of the check, in memory: (account, cost centre) -> " ", "1", "6".
class KstSpeicher : public KstTabelle {
 public:
  std::map<std::pair<std::string, std::string>, char> paare;
  bool hat(const std::string& konto, const std::string& kst) override {
    return paare.count({pad(konto, 7), pad(kst, 10)}) > 0;
  }
  void neu(const std::string& konto, const std::string& kst) override {
    paare.emplace(std::make_pair(pad(konto, 7), pad(kst, 10)), ' ');
  }
};

// The chart as the check reads it once.
struct Kontenplan {
  std::map<std::string, bool> sachkonten;                  // general-ledger account -> demands cost centres
  std::map<std::string, std::vector<std::string>> gruppen; // BWA_GRUPPE -> its accounts
  std::vector<std::string> kostenstellen;                  // KEY1 of the "KO" records, in order

  bool kstPflicht(const std::string& konto) const {
    const auto k = sachkonten.find(pad(konto, 7));
    return k != sachkonten.end() && k->second;
  }
  // The general-ledger accounts (chart order 2 from kind "S", which stays
  // in force) and the cost centres of the code table; jeKonto sees each
  // account in chart order.
  static Kontenplan lesen(table::WorkArea& kto, table::WorkArea& info,
                          const std::function<void(const std::string&)>& jeKonto = {}) {
    Kontenplan p;
    kto.setOrder(2);
    for (kto.seek(Value("S"), false); !kto.eof() && feld(kto, "ART") == "S"; kto.skip(1)) {
      if (jeKonto) QxProgressLauf();
      const std::string k = pad(feld(kto, "KONTONR"), 7);
      if (leer(k)) continue;
      p.sachkonten[k] = feld(kto, "KST_JN") == "J";
      const std::string g = trim(feld(kto, "BWA_GRUPPE"));
      if (!g.empty()) p.gruppen[g].push_back(k);
      if (jeKonto) jeKonto(k);
    }
    info.setOrder(1);
    for (info.seek(Value("KO"), false); !info.eof() && feld(info, "ART") == "KO"; info.skip(1))
      p.kostenstellen.push_back(feld(info, "KEY1"));
    return p;
  }
};

}  // namespace

// Records one assignment of an account (with a cost centre or a blank one)
// for the line snr in the result rows.
int z28_Usetz(Ergebnis& erg, std::string konto, std::string kst, const std::string& snr) {
  konto = pad(konto, 7);
  kst = pad(kst, 10);
  auto it = erg.erste(konto);
  if (it == erg.rows.end()) {
    erg.neu(konto, kst, snr, '5');
    return 0;
  }
  // The account's first row still without a cost centre, unassigned or
  // assigned by this same line, takes the cost centre: a line that names
  // the account and one of its cost centres records that pair once, not
  // the whole account beside it.
  if (leer(it->second.kst) && !leer(kst) &&
      ((it->second.art == '2' && leer(it->second.snr)) || it->second.snr == pad(snr, 5)))
    it = erg.aendern(it, kst, snr);
  if (it->second.art == '2' && leer(it->second.kst) && leer(kst)) {
    it = erg.aendern(it, kst, snr);
    it->second.art = '1';
    return 0;
  }
  if (!erg.rows.count(Ergebnis::schluessel(konto, kst, snr))) erg.neu(konto, kst, snr, '1');
  // The rows of the account that overlap this one: the same cost centre,
  // or one of the two for the whole account; on more than one line they
  // are all doubly defined.
  std::vector<Zeile*> treffer;
  std::set<std::string> zeilen;
  for (auto i = erg.erste(konto); i != erg.rows.end() && i->second.konto == konto; ++i) {
    Zeile& z = i->second;
    if (leer(z.snr) || (z.art != '1' && z.art != '4' && z.art != '2')) continue;
    if (!(z.kst == kst || leer(z.kst) || leer(kst))) continue;
    treffer.push_back(&z);
    zeilen.insert(z.snr);
  }
  if (zeilen.size() > 1)
    for (Zeile* z : treffer) z->art = '4';
  return 0;
}

// Adds the pair with a blank ART unless the cost centre is blank or the
// table has the pair already.
void z28_KSTUndefsetz(KstTabelle& tab, const std::string& konto, const std::string& kst) {
  if (leer(kst) || tab.hat(konto, kst)) return;
  tab.neu(konto, kst);
}

namespace {


std::string nurDruckArten(const std::string& s) {
  std::string r;
  for (char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

void zuordnungenDerZeile(table::WorkArea& ze, const std::string& snr, const std::function<void()>& f) {
  ze.setOrder(1);
  for (ze.seek(Value(snr), false); !ze.eof() && feld(ze, "SNR") == snr; ze.skip(1)) f();
}

// The check's progress display: opened by the constructor, closed once,
// either when the work is done (before the print) or on any way out.
class UndefFortschritt {
 public:
  UndefFortschritt() { QxProgressStart("FI $PROGRESS", "BWA-Undefinierte Konten/KST"); }
  void ende() {
    if (offen_) QxProgressENDE();
    offen_ = false;
  }
  ~UndefFortschritt() { ende(); }
  UndefFortschritt(const UndefFortschritt&) = delete;
  UndefFortschritt& operator=(const UndefFortschritt&) = delete;

 private:
  bool offen_ = true;
};

// The cost-centre phase (z28_UndefKST): the pairs every assignment covers,
// each through z28_KSTUndefsetz.
void z28_UndefKST(const Kontenplan& p, table::WorkArea& l, table::WorkArea& sp, table::WorkArea& ze, KstTabelle& tab) {
  const int laenge = LaengeKST();
  const bool hatKst2 = ze.fieldPos("KST2") > 0;
  QxProgressSet(l.lastRec(), "Kostenstellen");
  l.setOrder(1);
  for (l.goTop(); !l.eof(); l.skip(1)) {
    QxProgressLauf();
    if (feld(l, "EINGABE") == "J") continue;
    const std::string snr = feld(l, "SNR");
    if (leer(snr)) continue;
    for (sp.goTop(); !sp.eof(); sp.skip(1)) {
      std::string art = feld(l, "ART"), code = "  ";
      const std::string spalte = feld(sp, "SPALTE");
      ze.setOrder(1);
      if (ze.seek(Value(snr + spalte), false)) {
        art = feld(ze, "ART");
        code = spalte;
      }
      if (art.empty()) continue;
      std::vector<std::vector<std::string>> eigene;  // kontonr, kst, kst2
      ze.seek(Value(snr + code + art), false);
      for (; !ze.eof() && feld(ze, "SNR") + feld(ze, "SPALTE") + feld(ze, "ART") == snr + code + art; ze.skip(1))
        eigene.push_back({feld(ze, "KONTONR"), feld(ze, "KST"), hatKst2 ? feld(ze, "KST2") : std::string()});
      if (art == "2") {
        for (const auto& e : eigene) {
          if (!p.kstPflicht(e[0])) continue;
          bool eine = false;
          const std::string key = snr + code + "K" + pad(e[0], 7);
          for (ze.seek(Value(key), false);
               !ze.eof() && feld(ze, "SNR") + feld(ze, "SPALTE") + feld(ze, "ART") + feld(ze, "KONTONR") == key;
               ze.skip(1)) {
            z28_KSTUndefsetz(tab, e[0], feld(ze, "KST"));
            eine = true;
          }
          if (!eine) z28_KSTUndefsetz(tab, e[0], "*");
        }
      } else if (art == "A" || art == "0") {
        for (const auto& e : eigene) {
          std::vector<std::string> konten;
          if (art == "A") {
            for (const auto& [k, v] : p.sachkonten) konten.push_back(k);
          } else if (auto g = p.gruppen.find(trim(e[0])); g != p.gruppen.end()) {
            konten = g->second;
          }
          for (const auto& k : konten) {
            if (!p.kstPflicht(k)) continue;
            if (leer(e[1])) {
              z28_KSTUndefsetz(tab, k, "*");
              continue;
            }
            const std::string von = trim(e[1]), bis = trim(leer(e[2]) ? e[1] : e[2]);
            auto it = std::find_if(p.kostenstellen.begin(), p.kostenstellen.end(),
                                   [&](const std::string& s) { return s.compare(0, von.size(), von) == 0; });
            for (; it != p.kostenstellen.end() && trim(*it) <= bis; ++it)
              z28_KSTUndefsetz(tab, k, it->substr(0, laenge));
          }
        }
      }
    }
  }
}

}  // namespace

std::string z28_UndefFehl(const std::string& art) {
  if (art == "1") return "In BWA definiert";
  if (art == "2") return "In BWA nicht definiert";
  if (art == "3") return "In BWA nicht definiert ( mit Werte )";
  if (art == "4") return "In BWA mehrmals definiert";
  if (art == "5") return "Fehlerhafte Konten (nicht vorhanden)";
  if (art == "6") return "Kostenstelle in BWA nicht definiert (mit Werte)";
  return "";
}

std::string z28_WoInBWA() {
  table::WorkArea* un = table::areaByAlias("BWAUN");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!un || !l || un->eof() || leer(feld(*un, "SNR"))) return "";
  const int ord = l->order();
  const std::uint32_t rec = l->recno();
  l->setOrder(2);
  std::string r;
  if (l->seek(Value(feld(*un, "SNR")), false))
    r = "-> " + std::to_string(l->recno()) + ". " + trim(feld(*l, "BEZEICH"));
  l->setOrder(ord);
  if (rec && rec <= l->lastRec()) l->goTo(rec);
  return r;
}

namespace {

// Is the controlling order of the area keyed by the account first?
bool kontoVorn(table::WorkArea& a) {
  if (a.order() == 0) return false;
  std::string k;
  for (char ch : a.orderKey())
    if (ch != ' ') k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return k.rfind("kontonr", 0) == 0;
}

// The records of a work table whose KONTONR is the account: by a seek when
// its order begins with the account, else by a pass over every record.
void zeilenDesKontos(table::WorkArea& a, const std::string& konto, const std::function<void()>& f) {
  const std::string k = pad(konto, 7);
  if (kontoVorn(a)) {
    for (a.seek(Value(k), false); !a.eof() && feld(a, "KONTONR") == k; a.skip(1)) f();
    return;
  }
  for (a.goTop(); !a.eof(); a.skip(1))
    if (!a.deleted() && feld(a, "KONTONR") == k) f();
}

// The areas the check reads: lines, columns, assignments, chart, codes.
struct Pruefbereiche {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* info = table::areaByAlias("INFO");
  bool offen() const { return l && sp && ze && kto && info; }
};

// The cost-centre table BWAUNKST itself.
class KstDatei : public KstTabelle {
 public:
  explicit KstDatei(table::WorkArea& a) : a_(a) {}
  bool hat(const std::string& konto, const std::string& kst) override {
    bool da = false;
    zeilenDesKontos(a_, konto, [&] { da = da || feld(a_, "KST") == pad(kst, 10); });
    return da;
  }
  void neu(const std::string& konto, const std::string& kst) override {
    a_.append(false);
    text(a_, "KONTONR", pad(konto, 7));
    text(a_, "KST", pad(kst, 10));
    text(a_, "ART", " ");
    a_.commit();
  }

 private:
  table::WorkArea& a_;
};

}  // namespace

int z28_Usetz(const std::string& konto, const std::string& kst) {
  table::WorkArea* un = table::areaByAlias("BWAUN");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!un || !l) return 0;
  const std::string snr = l->eof() ? std::string() : feld(*l, "SNR");
  // The account's rows go through the same recording as in the check and
  // come back to their records; new rows are appended.
  Ergebnis erg;
  zeilenDesKontos(*un, konto, [&] {
    const std::string art = feld(*un, "ART");
    Zeile z{feld(*un, "KONTONR"), feld(*un, "KST"), feld(*un, "SNR"), art.empty() ? ' ' : art[0], un->recno()};
    erg.rows[Ergebnis::schluessel(z.konto, z.kst, z.snr)] = z;
  });
  z28_Usetz(erg, konto, kst, snr);
  for (const auto& [key, z] : erg.rows) {
    if (z.satz) un->goTo(z.satz);
    else un->append(false);
    text(*un, "KONTONR", z.konto);
    text(*un, "KST", z.kst);
    text(*un, "ART", std::string(1, z.art));
    text(*un, "SNR", z.snr);
  }
  un->commit();
  table::selectArea("BWAUN");
  return 0;
}

int z28_UndefKST() {
  const Pruefbereiche b;
  table::WorkArea* k = table::areaByAlias("BWAUNKST");
  if (!b.offen() || !k) return 0;
  KstDatei tab(*k);
  z28_UndefKST(Kontenplan::lesen(*b.kto, *b.info), *b.l, *b.sp, *b.ze, tab);
  return 0;
}

void z28_KSTUndefsetz(const std::string& konto, const std::string& kst) {
  if (table::WorkArea* k = table::areaByAlias("BWAUNKST")) {
    KstDatei tab(*k);
    z28_KSTUndefsetz(tab, konto, kst);
  }
}

namespace {

// Phases 1 to 4 of the check on the open evaluation: every general-ledger
// account, its assignments, with tfKst the cost centres they cover, and the
// values of the period-range columns' periods (kind "3" for an unassigned
// account with values).  ersatz gets the periods read from the account
// totals.
void kontenPruefen(const Pruefbereiche& bereiche, bool tfKst, Ergebnis& erg, KstSpeicher& kstTab,
                   std::vector<std::string>& ersatz) {
  table::WorkArea *l = bereiche.l, *sp = bereiche.sp, *ze = bereiche.ze, *kto = bereiche.kto, *info = bereiche.info;
  QxProgressSet(kto->lastRec(), "Konten");
  // Phase 1: every general-ledger account, its groups and its cost-centre
  // duty, read once; each account starts unassigned.
  const Kontenplan p = Kontenplan::lesen(*kto, *info, [&](const std::string& k) {
    if (erg.erste(k) == erg.rows.end()) erg.neu(k, "", "", '2');
  });

  // Phase 2: the assignments of accounts and groups.
  QxProgressSet(l->lastRec(), "Doppelt Definierte ermitteln");
  l->setOrder(1);
  for (l->goTop(); !l->eof(); l->skip(1)) {
    QxProgressLauf();
    if (feld(*l, "EINGABE") == "J") continue;
    const std::string snr = feld(*l, "SNR");
    if (leer(snr)) continue;
    const std::string zart = feld(*l, "ART");
    zuordnungenDerZeile(*ze, snr, [&] {
      const std::string art = leer(feld(*ze, "SPALTE")) ? zart : feld(*ze, "ART");
      if (art == "2") {
        z28_Usetz(erg, feld(*ze, "KONTONR"), feld(*ze, "KST"), snr);
      } else if (art == "0") {
        if (auto g = p.gruppen.find(trim(feld(*ze, "KONTONR"))); g != p.gruppen.end())
          for (const auto& k : g->second) z28_Usetz(erg, k, "", snr);
      }
    });
  }
  // Phase 3: the cost centres the assignments cover.
  if (tfKst) z28_UndefKST(p, *l, *sp, *ze, kstTab);

  // Phase 4: values in the periods of the period-range columns.
  const std::set<std::string> aus = ausgegrenzt(varText("cAusgKonten"));
  std::set<std::string> gelesen;
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    QxProgressLauf();
    if (feld(*sp, "ART") != "2") continue;
    const std::string von = pad(feld(*sp, "VONART"), 6).substr(0, 6), bis = pad(feld(*sp, "BISART"), 6).substr(0, 6);
    for (const auto& [periode, ordnerP, satz] : perioden(von, bis)) {
      lang::setVariable("cDirPeriode", Value(ordnerP));
      lang::setVariable("cPeriode", Value(periode));
      if (!gelesen.insert(periode).second) continue;
      std::string datei = ordnerP + "QXBWASUM.DBF";
      bool mitKst = true;
      if (!Qxfile(datei)) {
        datei = ordnerP + "QXKTOSUM.DBF";
        mitKst = false;
        if (!Qxfile(datei)) continue;
        ersatz.push_back(periode.substr(4, 2) + "/" + periode.substr(0, 4));
      }
      schliesse("BWASUM");
      table::WorkArea* s = oeffne(datei, "BWASUM", false);
      if (!s) continue;
      const int fK = s->fieldPos("KONTONR"), fS = s->fieldPos("SOLL"), fH = s->fieldPos("HABEN");
      const int fKst = mitKst ? s->fieldPos("KST") : 0;
      s->setOrder(0);
      for (s->goTop(); !s->eof(); s->skip(1)) {
        if (s->deleted()) continue;
        const std::string k = fK ? s->get(fK).text() : std::string();
        if (aus.count(trim(k))) continue;
        auto it = erg.erste(k);
        const double saldo = (fH ? s->get(fH).asDouble() : 0) - (fS ? s->get(fS).asDouble() : 0);
        if (it != erg.rows.end() && it->second.art == '2' && saldo != 0) it->second.art = '3';
        const std::string kst = fKst ? s->get(fKst).text() : std::string();
        if (tfKst && !leer(kst)) {
          const std::string kk = pad(k, 7);
          if (auto st = kstTab.paare.find({kk, pad("*", 10)}); st != kstTab.paare.end()) {
            if (st->second == ' ') st->second = '1';
          } else if (auto e = kstTab.paare.find({kk, pad(kst, 10)}); e != kstTab.paare.end()) {
            // An assigned pair has now been seen; a "6" stays one.
            if (e->second == ' ') e->second = '1';
          } else {
            kstTab.paare[{kk, pad(kst, 10)}] = '6';
          }
        }
      }
      schliesse("BWASUM");
    }
  }

}

}  // namespace

std::vector<std::string> kontenOhneZeile() {
  const Pruefbereiche bereiche;
  if (!bereiche.offen()) return {};
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cPeriode", Value(""));
  table::KeepArea keep;
  const int ordL = bereiche.l->order(), ordK = bereiche.kto->order(), ordI = bereiche.info->order();
  const std::uint32_t recL = bereiche.l->recno(), recSp = bereiche.sp->recno(), recK = bereiche.kto->recno();
  Ergebnis erg;
  KstSpeicher kstTab;
  std::vector<std::string> ersatz;
  kontenPruefen(bereiche, false, erg, kstTab, ersatz);
  bereiche.l->setOrder(ordL);
  if (recL && recL <= bereiche.l->lastRec()) bereiche.l->goTo(recL);
  if (recSp && recSp <= bereiche.sp->lastRec()) bereiche.sp->goTo(recSp);
  // Only the result's accounts count: a balance-sheet account (B_G "B")
  // belongs to no line of an evaluation of the result, whatever its values.
  std::vector<std::string> r;
  bereiche.kto->setOrder(1);
  for (const auto& [key, z] : erg.rows) {
    if (z.art != '3') continue;
    if (bereiche.kto->seek(Value(pad(z.konto, 7)), false) && bereiche.kto->found() &&
        feld(*bereiche.kto, "B_G") == "B")
      continue;
    r.push_back(trim(z.konto));
  }
  bereiche.kto->setOrder(ordK);
  if (recK && recK <= bereiche.kto->lastRec()) bereiche.kto->goTo(recK);
  bereiche.info->setOrder(ordI);
  return r;
}

std::string ohneZeileText() {
  const std::vector<std::string> konten = kontenOhneZeile();
  if (konten.empty()) return "";
  std::string t = "Konten mit Werten ohne BWA-Zeile: ";
  const std::size_t zeigen = std::min<std::size_t>(konten.size(), 20);
  for (std::size_t i = 0; i < zeigen; ++i) t += (i ? ", " : "") + konten[i];
  if (konten.size() > zeigen) t += " und " + std::to_string(konten.size() - zeigen) + " weitere";
  return t;
}

void ohneZeileNennen() {
  const std::string t = ohneZeileText();
  if (t.empty()) return;
  if (unbeaufsichtigt()) BWA_Hosting_CRT("WARNUNG " + t);
  else meldung(t);
}

void z28_undef() {
  const Pruefbereiche bereiche;
  if (!bereiche.offen()) return;
  table::WorkArea *l = bereiche.l, *ze = bereiche.ze, *kto = bereiche.kto;
  const std::string temp = varText("cQXTemp");
  lang::declarePrivate("cDruckArten", Value("345   "));
  lang::declarePrivate("cZWIDatei", Value(temp + "BWAUNDEFKONTO"));
  lang::declarePrivate("cZWI2Datei", Value(temp + "BWAUNDEFKST"));
  lang::declarePrivate("tfKst", Value(false));
  lang::declarePrivate("cBWAUndefHinweis", Value(""));
  rufe("QXEMASK", {Value("FI $UNDEF"), Value("/ESC=on /Q=-8 /Q=-9 /Q=27")});
  const int taste = lkey();
  if (taste == 27) return;
  const std::string ordner = datenOrdner();
  if (!Qxfile(ordner + "QXZ28U.DBF")) {
    meldung("Die Vorlage " + os::shownPath(ordner + "QXZ28U.DBF") + " fehlt: keine Pr\x81" "fung m\x94glich !");
    return;
  }
  const std::string druckArten = nurDruckArten(varText("cDruckArten"));
  const bool tfKst = druckArten.find('6') != std::string::npos;
  lang::setVariable("tfKst", Value(tfKst));
  const std::string b = basis();
  table::KeepArea keep;
  if (!Qxfile(b + "U.DBF")) table::createTable(b + "U.DBF", mitglied("U").felder);
  const std::string zwi = temp + "BWAUNDEFKONTO", zwi2 = temp + "BWAUNDEFKST";
  try {
    table::createTable(zwi + ".DBF", {{"KONTONR", 'C', 7, 0}, {"KST", 'C', 10, 0}, {"ART", 'C', 1, 0},
                                      {"SNR", 'C', 5, 0}, {"WERTE", 'C', 1, 0}});
    if (tfKst) table::createTable(zwi2 + ".DBF", {{"KONTONR", 'C', 7, 0}, {"KST", 'C', 10, 0}, {"ART", 'C', 1, 0}});
  } catch (const std::exception&) {
    meldung(verzeichnisNichtBenutzbar(temp));
    return;
  }

  Ergebnis erg;
  KstSpeicher kstTab;
  UndefFortschritt fortschritt;
  std::vector<std::string> ersatz;
  kontenPruefen(bereiche, tfKst, erg, kstTab, ersatz);

  // The tables: the result (with the "6" rows), the cost centres, the
  // evaluation's undefined list.
  table::WorkArea* un = oeffne(zwi + ".DBF", "BWAUN", true);
  if (!un) {
    meldung(verzeichnisNichtBenutzbar(temp));
    return;
  }
  for (const auto& [key, z] : erg.rows) {
    un->append(false);
    text(*un, "KONTONR", z.konto);
    text(*un, "KST", z.kst);
    text(*un, "ART", std::string(1, z.art));
    text(*un, "SNR", z.snr);
  }
  for (const auto& [paar, art] : kstTab.paare) {
    if (art != '6') continue;
    un->append(false);
    text(*un, "KONTONR", paar.first);
    text(*un, "KST", paar.second);
    text(*un, "ART", "6");
  }
  un->commit();
  if (tfKst) {
    if (table::WorkArea* k = oeffne(zwi2 + ".DBF", "BWAUNKST", true)) {
      for (const auto& [paar, art] : kstTab.paare) {
        k->append(false);
        text(*k, "KONTONR", paar.first);
        text(*k, "KST", paar.second);
        text(*k, "ART", std::string(1, art));
      }
      k->commit();
      schliesse("BWAUNKST");
    }
  }
  if (table::WorkArea* u = oeffne(b + "U.DBF", "BWAUNDEF", true)) {
    u->zap();
    kto->setOrder(1);
    for (un->goTop(); !un->eof(); un->skip(1)) {
      u->append(false);
      for (const char* f : {"KONTONR", "KST", "ART"}) text(*u, f, feld(*un, f));
      if (kto->seek(Value(pad(feld(*un, "KONTONR"), 7)), false)) text(*u, "BEZEICH", feld(*kto, "KONTOBEZ"));
    }
    u->commit();
    schliesse("BWAUNDEF");
  }
  kto->setOrder(2);
  if (!ersatz.empty()) {
    std::string h = "Ohne BWA-Berechnung, Werte aus den Kontensummen: ";
    for (std::size_t i = 0; i < ersatz.size(); ++i) h += (i ? ", " : "") + ersatz[i];
    lang::setVariable("cBWAUndefHinweis", Value(h));
  }
  // The assignments by account and cost centre for the print and the result
  // list.
  ze->orderCreate(temp + "zwiz28u.NTX", "kontonr+kst", {}, false);
  un->orderCreate(zwi + ".NTX", "art+kontonr+kst", {}, false);
  lang::setVariable("cDruckArten", Value(druckArten));
  fortschritt.ende();
  table::selectArea("BWAUN");
  lang::eval("BWAUN->(DBSETFILTER({|| BWAUN->ART $ cDruckArten}, 'ART $ cDruckArten'))");
  un->goTop();
  const std::string ini = ordner + "QXListeBWAUndefinierte.INI";
  if (taste == -8) rufe("LiLaDruck", {Value(ini), Value("/START /EXCEL")});
  else rufe("LiLaDruck", {Value(ini)});
  schliesse("BWAUN");
  ze->orderListClear();
  ze->orderListAdd(b + "Z.NTX");
  ze->setOrder(1);
  table::selectArea("BWA");
  l->setOrder(1);
  l->goTop();
}

namespace {
// The assignment chosen with F2 for the row of this account and cost
// centre: the only one F5 may delete.
struct Wahl {
  std::uint32_t satz = 0;
  std::string konto, kst;
} gewaehlt;
}  // namespace

// The result list's key handler over the undefined list (alias BWAUN).
int z28_UDisp(int nKey) {
  table::WorkArea* un = table::areaByAlias("BWAUN");
  if (!un) return 0;
  table::selectArea("BWAUN");
  auto alleZeilen = [&](const std::function<void()>& f) {
    const int ord = un->order();
    un->setOrder(0);
    for (un->goTop(); !un->eof(); un->skip(1)) f();
    un->commit();
    un->setOrder(ord);
  };
  switch (nKey) {
    case 28: {
      const std::string sort = menu("FI $UNDEF SORT");
      if (lkey() == 27) return 0;
      table::selectArea("BWAUN");
      un->orderListClear();
      const bool filter = menu("FI $UNDEF FILTER").rfind("J", 0) == 0;
      alleZeilen([&] {
        const bool oben = feld(*un, "ART") >= sort && (!filter || leer(feld(*un, "AUSGRENZEN")));
        text(*un, "WERTE", oben ? " " : "X");
      });
      un->orderCreate(basis() + "U.NTX", "werte+kontonr+kst", {}, false);
      un->goTop();
      return 7;
    }
    case -1: {
      table::WorkArea* ze = table::areaByAlias("BWAZE");
      if (!ze) return 0;
      const std::string konto = feld(*un, "KONTONR"), kst = feld(*un, "KST");
      table::selectArea("BWAZE");
      ze->seek(Value(konto + kst), false);
      rufe("QXSUCHE", {Value("FI $WO IN BWA"), Value("BWAZE")});
      // F5 deletes only an assignment of this row chosen here.
      if (lkey() != 27 && !ze->eof() && feld(*ze, "KONTONR") == konto && feld(*ze, "KST") == kst)
        gewaehlt = {ze->recno(), konto, kst};
      else
        gewaehlt = {};
      table::selectArea("BWAUN");
      return 0;
    }
    case -4: {
      table::WorkArea* ze = table::areaByAlias("BWAZE");
      const std::uint32_t rec = gewaehlt.satz;
      if (!ze || feld(*un, "ART") != "5" || rec == 0 || rec > ze->lastRec()) return 0;
      if (gewaehlt.konto != feld(*un, "KONTONR") || gewaehlt.kst != feld(*un, "KST")) return 0;
      ze->goTo(rec);
      if (feld(*ze, "KONTONR") != gewaehlt.konto) return 0;
      if (ze->rlock(rec)) {
        satzLeeren(*ze);
        ze->runlock(rec);
      }
      gewaehlt = {};
      return 0;
    }
    case -6:
      text(*un, "AUSGRENZEN", feld(*un, "AUSGRENZEN") == "J" ? " " : "J");
      un->commit();
      lang::eval("aFuncTastaturFolge := {65576}");
      return 0;
    case -7: {
      lang::PrivateScope scope;
      const std::string leerKst(static_cast<std::size_t>(LaengeKST()), ' ');
      lang::declarePrivate("cVon", Value(std::string(7, ' ')));
      lang::declarePrivate("cBis", Value(std::string(7, ' ')));
      lang::declarePrivate("cVKST", Value(leerKst));
      lang::declarePrivate("cBKST", Value(leerKst));
      rufe("QXEMASK", {Value("FI $KTO VON BIS"), Value("/ESC=on")});
      std::string von = trim(varText("cVon")), bis = trim(varText("cBis"));
      std::string vk = trim(varText("cVKST")), bk = trim(varText("cBKST"));
      if (lkey() == 27 || (von.empty() && vk.empty())) return 0;
      if (bis.empty()) bis = von;
      if (bk.empty()) bk = vk;
      table::selectArea("BWAUN");
      alleZeilen([&] {
        const std::string k = trim(feld(*un, "KONTONR")), c = trim(feld(*un, "KST"));
        const bool kOk = k >= von && k <= bis, cOk = c >= vk && c <= bk;
        if (vk.empty() ? kOk : von.empty() ? cOk : kOk && cOk) text(*un, "AUSGRENZEN", "J");
      });
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(z28_undef) {
  qx::lang::PrivateScope scope;
  b::z28_undef();
  return Value();
}
QX_FUNCTION(z28_UndefFehl) { return Value(b::z28_UndefFehl(textOr(args[0]))); }
QX_FUNCTION(z28_WoInBWA) { return Value(b::z28_WoInBWA()); }
QX_FUNCTION(z28_Usetz) { return Value(b::z28_Usetz(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(z28_UndefKST) { return Value(b::z28_UndefKST()); }
QX_FUNCTION(z28_KSTUndefsetz) {
  b::z28_KSTUndefsetz(textOr(args[0]), textOr(args[1]));
  return Value();
}
QX_FUNCTION(z28_UDisp) { return Value(b::z28_UDisp(qx::lang::args::intOr(args[0], 0))); }

}  // namespace
