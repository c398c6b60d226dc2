// The cost-centre list: the print run and the value determination (see
// kst.h).  A run keeps what it needs per company in a context of its own
// (the accounts and code records it has read, the split keys of each split
// cost centre, the first row of every key of ZWIWERTE), so a booking side
// costs no table seek once its account and cost centre are known; the
// functions of one booking side, registered by their names, work on that
// context while a run is on and do nothing outside one.
#include "qxfibu/listen/kst.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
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
#include "platform/os/path.h"
#include "platform/table/fieldread.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string rtrim(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}
std::string links(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

// The dialect's comparison of texts, which compares over the length of the
// right-hand text: a trimmed upper bound acts as a prefix ("12" takes
// "1234").
int vergleich(const std::string& a, const std::string& b) { return links(a, b.size()).compare(b); }
bool imBereich(const std::string& x, const std::string& von, const std::string& bis) {
  return vergleich(x, von) >= 0 && vergleich(x, bis) <= 0;
}

// VAL() of a text: its leading number, 0 when it begins with none.
double zahlText(const std::string& s) {
  const std::string t = trim(s);
  char* ende = nullptr;
  const double d = std::strtod(t.c_str(), &ende);
  return ende == t.c_str() ? 0.0 : d;
}
double zahlWert(const Value& v) { return v.isNumber() ? v.asDouble() : zahlText(textVon(v)); }



// A code record of the company (kind KO, KR or K1), as the run reads it.
struct Code {
  bool da = false;
  std::string key1, key2, text1, text2, text5, text7;
};

struct Konto {
  bool da = false, kst = false;
  std::string sperre, bez;
};

// The journal's fields by position, found once per period (a field the
// table lacks reads as empty).
struct BuchFelder {
  int soll, haben, kst, ktraeger, stSH, belNr, belDat, text, text2, betrag, stBetrag;
  explicit BuchFelder(table::WorkArea& b)
      : soll(b.fieldPos("SOLL")), haben(b.fieldPos("HABEN")), kst(b.fieldPos("KST")),
        ktraeger(b.fieldPos("KTRAEGER")), stSH(b.fieldPos("ST_SH")), belNr(b.fieldPos("BEL_NR")),
        belDat(b.fieldPos("BEL_DAT")), text(b.fieldPos("BUCH_TEXT")), text2(b.fieldPos("BUCH_2TEXT")),
        betrag(b.fieldPos("BETRAG")), stBetrag(b.fieldPos("ST_BETRAG")) {}
};

// The journal line being read; the texts of a new row are read only when
// a row is made.
struct Zeile {
  std::string soll, haben, kst, ktraeger, stSH, belNr, belDat, text, text2;
  double betrag = 0, stBetrag = 0;
  table::WorkArea* buch = nullptr;
  const BuchFelder* felder = nullptr;
  bool texte = false;
  void texteLesen() {
    if (texte || !buch || !felder) return;
    texte = true;
    belNr = feldAn(*buch, felder->belNr);
    belDat = feldAn(*buch, felder->belDat);
    text = feldAn(*buch, felder->text);
    text2 = feldAn(*buch, felder->text2);
  }
};

// What a run keeps: the selection, ZWIWERTE's fields and the first row of
// every index key written so far (over all companies and both passes).
struct Lauf {
  std::string nr, index;
  int art = 0;
  std::size_t breite = 8, lKst = 8;
  bool leere = false, saldo = false;
  std::string ktoVon, ktoBis, kstVon, kstBis, krVon, krBis, selKForm, selGruppe;
  table::WorkArea* werte = nullptr;
  int fKonto = 0, fKst = 0, fGruppe = 0, fPeriode = 0, fBelNr = 0, fBetrag = 0, fBelDat = 0, fText = 0,
      fKtoBez = 0, fKstBez = 0, fSaldo = 0, fProzent = 0;
  std::unordered_map<std::string, std::uint32_t> ersteZeile;
  // The amounts entered into rows and not yet written, in cents per row
  // and field (every amount is to the cent, so the sum is exact); written
  // at the end of each period, in the order of the rows.
  std::unordered_map<std::uint64_t, long long> offen;
  std::uint32_t gefunden = 0;  // the row the last seek found
  // The selection's bounds as they are tested.
  bool ktoLeer = true, kstLeer = true, krLeer = true, formLeer = true, gruppeLeer = true;
  std::string formen;  // ",A,B,"

  void schreiben() {
    if (!werte) return;
    std::vector<std::pair<std::uint64_t, long long>> reihe(offen.begin(), offen.end());
    std::sort(reihe.begin(), reihe.end());
    for (const auto& [stelle, cent] : reihe) {
      const auto satz = static_cast<std::uint32_t>(stelle >> 16);
      const int feldNr = static_cast<int>(stelle & 0xFFFF);
      werte->goTo(satz);
      werte->put(feldNr, geldWert(zahlAn(*werte, feldNr) + static_cast<double>(cent) / 100.0));
    }
    offen.clear();
  }

  std::string schluessel(const std::string& gruppe, const std::string& kst, const std::string& konto) const {
    if (index == "GRUPPE+KST") return pad(gruppe, 10) + pad(kst, breite);
    if (index == "KONTONR+KST") return pad(konto, 7) + pad(kst, breite);
    return pad(gruppe, 10) + pad(kst, breite) + pad(konto, 7);
  }
  std::size_t schluesselLaenge() const {
    return index == "GRUPPE+KST" ? 10 + breite : index == "KONTONR+KST" ? 7 + breite : 17 + breite;
  }
  // A seek in ZWIWERTE's index: true and the area on the first row of the
  // key (a key shorter than the index's matches its first characters).
  bool suche(const std::string& s) {
    const std::size_t n = schluesselLaenge();
    if (s.size() > n) return false;
    std::uint32_t satz = 0;
    if (s.size() == n) {
      auto it = ersteZeile.find(s);
      if (it != ersteZeile.end()) satz = it->second;
    } else {
      std::string bester;
      for (const auto& [k, r] : ersteZeile)
        if (k.compare(0, s.size(), s) == 0 && (satz == 0 || k < bester || (k == bester && r < satz))) {
          bester = k;
          satz = r;
        }
    }
    if (satz == 0) return false;
    gefunden = satz;
    return true;
  }
};

// One company's course: its chart and code table, read once per account
// and per code.
struct Firma {
  Lauf* lauf = nullptr;
  table::WorkArea* kto = nullptr;
  table::WorkArea* info = nullptr;
  bool grpSperre = false;
  std::string gruppe;  // the clerk's group
  std::string periode;
  Zeile zeile;
  std::unordered_map<std::string, Konto> konten;
  std::unordered_map<std::string, Code> codes;
  std::unordered_map<std::string, std::vector<Code>> aufteilungen;

  const Konto& konto(const std::string& nr) {
    auto it = konten.find(nr);
    if (it != konten.end()) return it->second;
    Konto k;
    kto->setOrder(2);
    if (kto->seek(Value("S" + pad(nr, 7)), false)) {
      k.da = true;
      k.kst = feld(*kto, "KST_JN") == "J";
      k.sperre = feld(*kto, "GRP_SPERRE");
      k.bez = feld(*kto, "KONTOBEZ");
    }
    return konten.emplace(nr, k).first->second;
  }
  Code lesen() {
    Code c;
    c.da = true;
    c.key1 = feld(*info, "KEY1");
    c.key2 = feld(*info, "KEY2");
    c.text1 = feld(*info, "TEXT1");
    c.text2 = feld(*info, "TEXT2");
    c.text5 = feld(*info, "TEXT5");
    c.text7 = feld(*info, "TEXT7");
    return c;
  }
  // The code record of that kind and key; not there: every field empty.
  const Code& code(const std::string& art, const std::string& key) {
    // Both sides of a line ask for the same cost centre.
    if (letzterCode && key == letzterKey && art == letzteArt) return *letzterCode;
    // The key as the field holds it, blanks and all: "KO100     " does not
    // find the cost centre 1000.
    const std::string s = art + key;
    auto it = codes.find(s);
    if (it == codes.end()) {
      Code c;
      info->setOrder(1);
      if (info->seek(Value(s), false) && feld(*info, "ART") == art) c = lesen();
      it = codes.emplace(s, c).first;
    }
    letzteArt = art;
    letzterKey = key;
    letzterCode = &it->second;
    return it->second;
  }
  const Code* letzterCode = nullptr;
  std::string letzteArt, letzterKey;
  // The split records of a split cost centre in the code table's order.
  const std::vector<Code>& aufteilung(const std::string& kst) {
    auto it = aufteilungen.find(kst);
    if (it != aufteilungen.end()) return it->second;
    std::vector<Code> r;
    info->setOrder(1);
    const std::string s = "K1" + kst;
    if (info->seek(Value(s), false))
      for (; !info->eof(); info->skip(1)) {
        if ((feld(*info, "ART") + feld(*info, "KEY1")).compare(0, s.size(), s) != 0) break;
        r.push_back(lesen());
      }
    return aufteilungen.emplace(kst, std::move(r)).first->second;
  }
};

thread_local Firma* tAktuell = nullptr;

// The amount of an entry for the account of a journal line: net of the tax
// on its side, negative on the debit side.
double seitenBetrag(const Zeile& z, const std::string& konto) {
  const double vz = konto == z.soll ? -1 : 1;
  const double st = (z.stSH == "H" && z.haben == konto) || (z.stSH == "S" && z.soll == konto) ? z.stBetrag : 0;
  return (z.betrag - st) * vz;
}

std::string strZahl(double v, int w, int d) { return lang::formatNumber(v, w, d); }

void eintrag(Firma& f, const std::string& konto, const std::string& kst, double betrag, const std::string& zusatz,
             const Code& code, const Konto& k) {
  Lauf& l = *f.lauf;
  const std::string gruppe = links(code.key2, 10);
  table::WorkArea& w = *l.werte;
  bool neu = false, gesucht = false;
  auto suche = [&](const std::string& s) {
    gesucht = true;
    return l.suche(s);
  };
  const std::string g = pad(gruppe, 10), kk = pad(kst, l.breite), kt = pad(konto, 7);
  const bool zweiVar = l.nr == "06" || l.nr == "07";
  if (l.art == 0) neu = true;
  else if (l.art == 1 && !l.saldo) neu = true;
  else if (!l.saldo && zweiVar) neu = true;
  else if (l.saldo && l.nr == "07") neu = !suche(g + kk + kt);
  else if (l.art == 2) neu = !suche(g + kk);
  else if (l.art == 3) neu = !suche(g + kk + kt);
  else if (l.art == 4) neu = !suche(kt + kk);
  // No rule names a row (the second pass of 06 with kind 1, a kind the
  // table does not know): the row of the same group, cost centre and
  // account takes the amount, as in variant 07; a first pass appends.
  if (!neu && !gesucht) neu = l.saldo ? !suche(g + kk + kt) : true;
  std::uint32_t satz = l.gefunden;
  if (neu) {
    w.append();
    w.put(l.fKonto, Value(konto));
    w.put(l.fGruppe, Value(gruppe));
    w.put(l.fKst, Value(kst));
    w.put(l.fPeriode, Value(f.periode.size() >= 6 ? f.periode.substr(4, 2) + "/" + f.periode.substr(2, 2) : ""));
    w.put(l.fKtoBez, Value(k.bez));
    w.put(l.fKstBez, Value(code.text1));
    f.zeile.texteLesen();
    w.put(l.fBelNr, Value(f.zeile.belNr));
    w.put(l.fBelDat, Value(f.zeile.belDat));
    std::string t = rtrim(f.zeile.text2) + " " + zusatz;
    if (trim(t).empty()) t = trim(f.zeile.text);
    else t = trim(rtrim(f.zeile.text) + "\n" + t);
    while (!t.empty() && t[0] == '\n') t.erase(0, 1);
    w.put(l.fText, Value(links(t, 60)));
    w.put(l.fBetrag, geldWert(0));
    w.put(l.fSaldo, geldWert(0));
    w.put(l.fProzent, geldWert(0));
    satz = w.recno();
    l.ersteZeile.emplace(l.schluessel(gruppe, kst, konto), satz);
  }
  const int fb = l.saldo ? l.fSaldo : l.fBetrag;
  l.offen[(static_cast<std::uint64_t>(satz) << 16) | static_cast<std::uint64_t>(fb)] += std::llround(betrag * 100);
}

// Result 1: no split records (the caller enters the amount itself).
int aufteil(Firma& f, const std::string& konto, const Konto& k) {
  const Lauf& l = *f.lauf;
  const double betrag = seitenBetrag(f.zeile, konto);
  const std::vector<Code> saetze = f.aufteilung(f.zeile.kst);
  if (saetze.empty()) return 1;
  std::vector<double> prozente;
  for (const Code& c : saetze) prozente.push_back(zahlText(links(c.text1, 5)));
  const std::vector<double> anteile = kstAnteile(betrag, prozente);
  for (std::size_t i = 0; i < saetze.size(); ++i) {
    const Code& s = saetze[i];
    if (!l.kstLeer && !imBereich(links(s.key2, l.lKst), links(l.kstVon, l.lKst), links(l.kstBis, l.lKst)))
      continue;
    if (f.grpSperre && s.text7.find(f.gruppe) != std::string::npos) continue;
    const Code& ziel = f.code("KO", s.key2);
    if (!ziel.da) continue;
    if (!l.formLeer && l.formen.find("," + trim(ziel.text5) + ",") == std::string::npos) continue;
    if (!l.gruppeLeer && links(ziel.key2, 7) != links(l.selGruppe, 7)) continue;
    eintrag(f, konto, links(ziel.key1, l.lKst), anteile[i],
            strZahl(prozente[i], 5, 2) + "% von " + trim(strZahl(betrag, 12, 2)), ziel, k);
  }
  return 0;
}

int einzelwerte(Firma& f, const std::string& konto) {
  const Lauf& l = *f.lauf;
  if (!l.ktoLeer && !imBereich(konto, l.ktoVon, l.ktoBis)) return 1;
  const Konto& k = f.konto(konto);
  if (!k.da || !k.kst) return 1;
  const Code* c = &f.code("KO", f.zeile.kst);
  if (f.grpSperre && (c->text7 + k.sperre).find(f.gruppe) != std::string::npos) return 0;
  if (c->text2.rfind("Aufteil", 0) == 0) {
    if (aufteil(f, konto, k) == 0) return 0;
    // No split keys: the split cost centre's own record again, so its
    // group and name reach the row and the selection below sees them.
    c = &f.code("KO", f.zeile.kst);
  }
  if (!l.formLeer && l.formen.find("," + trim(c->text5) + ",") == std::string::npos) return 1;
  if (!l.gruppeLeer && links(c->key2, 7) != links(l.selGruppe, 7)) return 1;
  if (!l.kstLeer && !imBereich(links(f.zeile.kst, l.lKst), links(l.kstVon, l.lKst), links(l.kstBis, l.lKst)))
    return 1;
  eintrag(f, konto, f.zeile.kst, seitenBetrag(f.zeile, konto), "", *c, k);
  return 0;
}

int krEinzelwerte(Firma& f, const std::string& konto) {
  const Lauf& l = *f.lauf;
  if (!l.ktoLeer && !imBereich(konto, l.ktoVon, l.ktoBis)) return 1;
  const Konto& k = f.konto(konto);
  if (!k.da || !k.kst) return 1;
  const Code& c = f.code("KR", f.zeile.ktraeger);
  if (f.grpSperre && (c.text7 + k.sperre).find(f.gruppe) != std::string::npos) return 0;
  if (leer(f.zeile.ktraeger)) return 1;
  if (!l.krLeer && !imBereich(f.zeile.ktraeger, l.krVon, l.krBis)) return 1;
  eintrag(f, konto, f.zeile.ktraeger, seitenBetrag(f.zeile, konto), "", c, k);
  return 0;
}

// A field of the journal line read in place (a table file's record bytes;
// a server table the general way).
std::string textAn(table::WorkArea& b, int pos) {
  lang::FieldRead r;
  if (pos && b.readField(pos, r) && r.kind == lang::FieldRead::Kind::Txt) return std::string(r.p, r.n);
  return feldAn(b, pos);
}
double zahlAnSchnell(table::WorkArea& b, int pos) {
  lang::FieldRead r;
  if (pos && b.readField(pos, r)) return table::numberOf(r);
  return zahlAn(b, pos);
}

void zeileLesen(table::WorkArea& b, const BuchFelder& f, Zeile& z) {
  z.buch = &b;
  z.felder = &f;
  z.texte = false;
  z.soll = textAn(b, f.soll);
  z.haben = textAn(b, f.haben);
  z.kst = textAn(b, f.kst);
  z.ktraeger = textAn(b, f.ktraeger);
  z.stSH = textAn(b, f.stSH);
  z.betrag = zahlAnSchnell(b, f.betrag);
  z.stBetrag = zahlAnSchnell(b, f.stBetrag);
}

thread_local Lauf* tLauf = nullptr;

// The run's selection from its privates.
void auswahlLesen(Lauf& l) {
  l.nr = textVar("cKSTNr");
  l.art = static_cast<int>(varZahl("nKSTArt"));
  l.index = textVar("cKSTIndex");
  l.saldo = varWahr("tfSaldo");
  l.leere = varWahr("tfLeere");
  l.ktoVon = textVar("cKTOVon");
  l.ktoBis = textVar("cKTOBis");
  l.kstVon = textVar("cKSTVon");
  l.kstBis = textVar("cKSTBis");
  l.krVon = textVar("cKRVon");
  l.krBis = textVar("cKRBis");
  l.selKForm = textVar("cSelKForm");
  l.selGruppe = textVar("cSelGruppe");
  l.lKst = static_cast<std::size_t>(std::max(1, LaengeKST()));
  l.ktoLeer = leer(l.ktoVon);
  l.kstLeer = leer(l.kstVon);
  l.krLeer = leer(l.krVon);
  l.formLeer = leer(l.selKForm);
  l.gruppeLeer = leer(l.selGruppe);
  l.formen = "," + trim(l.selKForm) + ",";
}

bool werteFelder(Lauf& l) {
  l.werte = table::areaByAlias("ZWIWERTE");
  if (!l.werte) return false;
  table::WorkArea& w = *l.werte;
  l.fKonto = w.fieldPos("KONTONR");
  l.fKst = w.fieldPos("KST");
  l.fGruppe = w.fieldPos("GRUPPE");
  l.fPeriode = w.fieldPos("PERIODE");
  l.fBelNr = w.fieldPos("BELEGNR");
  l.fBetrag = w.fieldPos("BETRAG");
  l.fBelDat = w.fieldPos("BELEGDAT");
  l.fText = w.fieldPos("BUCH_TEXT");
  l.fKtoBez = w.fieldPos("KONTOBEZ");
  l.fKstBez = w.fieldPos("KSTBEZ");
  l.fSaldo = w.fieldPos("SALDO");
  l.fProzent = w.fieldPos("PROZENT");
  l.breite = static_cast<std::size_t>(std::max(1, kstBreite()));
  return l.fKonto && l.fKst && l.fGruppe && l.fPeriode && l.fBelNr && l.fBetrag && l.fBelDat && l.fText && l.fKtoBez &&
         l.fKstBez && l.fSaldo && l.fProzent;
}

// The first row of every key of ZWIWERTE as it stands (a determination
// called by name, outside the print run).
void zeilenLesen(Lauf& l) {
  table::WorkArea& w = *l.werte;
  const int alt = w.order();
  w.setOrder(0);
  for (w.goTop(); !w.eof(); w.skip(1))
    l.ersteZeile.emplace(l.schluessel(feldAn(w, l.fGruppe), feldAn(w, l.fKst), feldAn(w, l.fKonto)), w.recno());
  w.setOrder(alt);
}

Value struktur() {
  return Value::array({feldDef("KONTONR", "C", 7, 0), feldDef("KST", "C", kstBreite(), 0),
                       feldDef("GRUPPE", "C", 10, 0), feldDef("PERIODE", "C", 5, 0), feldDef("BELEGNR", "C", 15, 0),
                       feldDef("BETRAG", "N", 15, 2), feldDef("PROZENT", "N", 12, 2), feldDef("BELEGDAT", "C", 8, 0),
                       feldDef("BUCH_TEXT", "C", 60, 0), feldDef("KONTOBEZ", "C", 30, 0),
                       feldDef("KSTBEZ", "C", 30, 0), feldDef("TYPE", "C", 4, 0), feldDef("SALDO", "N", 15, 2)});
}

// A company folder that is not there is passed over with a line in the
// error log (a consolidation naming a company moved away).
bool ordnerDa(const std::string& dir) {
  const os::MappedPath p = os::toNativePath(dir);
  if (!p) return true;
  std::error_code ec;
  return std::filesystem::is_directory(p.path, ec);
}

struct FortschrittEnde {
  bool an = true;
  void ende() {
    if (an) QxProgressENDE();
    an = false;
  }
  ~FortschrittEnde() { ende(); }
};

}  // namespace

int kstBreite() { return std::max(LaengeKST(), LaengeKTraeger()); }

std::vector<double> kstAnteile(double betrag, const std::vector<double>& prozente) {
  std::vector<double> r;
  double summe = 0, vergeben = 0;
  for (double p : prozente) summe += p;
  const bool ganz = std::fabs(lang::roundHalfAway(summe, 2) - 100.0) < 0.005;
  for (std::size_t i = 0; i < prozente.size(); ++i) {
    double a = lang::roundHalfAway(betrag * 0.01 * prozente[i], 2);
    if (ganz && i + 1 == prozente.size()) a = lang::roundHalfAway(betrag - vergeben, 2);
    vergeben += a;
    r.push_back(a);
  }
  return r;
}

std::optional<Value> kstKonsoldiert(const std::string& roh) {
  const std::string s = trim(roh);
  if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::nullopt;
  Value a = Value::newArray();
  std::size_t p = 1;
  auto blank = [&] {
    while (p < s.size() - 1 && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
  };
  blank();
  if (p == s.size() - 1) return a;
  while (true) {
    blank();
    const std::size_t b = p;
    while (p < s.size() - 1 && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
    if (p == b || p - b > 9) return std::nullopt;
    a.arr().items.push_back(Value(std::stoi(s.substr(b, p - b))));
    blank();
    if (p == s.size() - 1) return a;
    if (s[p] != ',') return std::nullopt;
    ++p;
  }
}

int ListeKST_Ermitteln(const std::string& cFirmaName, const std::string& cVerzeichnis) {
  Lauf eigener;
  Lauf* l = tLauf;
  if (!l) {
    // Called by name outside the print run: the run's privates and the
    // rows ZWIWERTE holds.
    l = &eigener;
    auswahlLesen(*l);
    if (!werteFelder(*l)) return 0;
    zeilenLesen(*l);
  }
  l->saldo = varWahr("tfSaldo");
  const bool kr = l->nr == "08" || l->nr == "09";
  const std::string dir = firmenOrdner(cVerzeichnis);
  if (!ordnerDa(dir)) {
    QxError("Kostenstellenliste: Firmenverzeichnis " + os::shownPath(dir) + " fehlt, " + trim(cFirmaName) + " uebergangen.");
    return 0;
  }
  struct Zu {
    ~Zu() {
      for (const char* a : {"ZWIBUCH", "ZWIKTO", "ZWIINFO"}) closedbf(a);
      table::selectArea("ZWIWERTE");
    }
  } zu;
  if (!firmaOeffnen(dir)) return 0;
  Firma f;
  f.lauf = l;
  f.kto = table::areaByAlias("ZWIKTO");
  f.info = table::areaByAlias("ZWIINFO");
  f.gruppe = varText("CP_SBGruppe");
  f.grpSperre = !trim(f.gruppe).empty() && trim(f.gruppe) != "A";
  struct Aktuell {
    Firma* alt;
    explicit Aktuell(Firma* f) : alt(tAktuell) { tAktuell = f; }
    ~Aktuell() { tAktuell = alt; }
  } aktuell(&f);

  const std::string vP = textVar(l->saldo ? "c2VPeriode" : "cVPeriode");
  const std::string bP = textVar(l->saldo ? "c2BPeriode" : "cBPeriode");
  const std::string lw = textVar("cQXLaufwerk");
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("okGrpSperre", Value(f.grpSperre));
  table::WorkArea& info = *f.info;
  info.setOrder(1);
  info.seek(Value("P0" + vP), true);
  while (!info.eof() && feld(info, "ART") == "P0") {
    const std::string periode = links(feld(info, "KEY1"), 6);
    const std::uint32_t registerSatz = info.recno();
    if (periode > bP) break;
    f.periode = periode;
    lang::setVariable("cPeriode", Value(periode));
    lang::setVariable("cDirPeriode", Value(lw + trim(feld(info, "TEXT1"))));
    closedbf("ZWIBUCH");
    if (!opendbf("QXBUCH", "ZWIBUCH").empty() && table::areaByAlias("ZWIBUCH")) {
      table::WorkArea& b = *table::areaByAlias("ZWIBUCH");
      b.setOrder(0);
      QxProgressSet(b.lastRec(), trim(cFirmaName) + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2) +
                                     " wird bearbeitet. ");
      const BuchFelder felder(b);
      for (b.goTop(); !b.eof(); b.skip(1)) {
        QxProgressLauf();
        zeileLesen(b, felder, f.zeile);
        const Zeile& z = f.zeile;
        if (!l->leere && leer(z.kst)) continue;
        if (leer(z.soll) || leer(z.haben)) continue;
        if (!l->ktoLeer && !imBereich(z.soll, l->ktoVon, l->ktoBis) &&
            !imBereich(z.haben, l->ktoVon, l->ktoBis))
          continue;
        if (kr) {
          krEinzelwerte(f, z.soll);
          krEinzelwerte(f, z.haben);
        } else {
          einzelwerte(f, z.soll);
          einzelwerte(f, z.haben);
        }
      }
    }
    closedbf("ZWIBUCH");
    l->schreiben();
    l->werte->commit();
    info.setOrder(1);
    info.goTo(registerSatz);
    info.skip(1);
  }
  return 0;
}

int ListeKST_Druck(const std::vector<Value>& argumente) {
  const std::string nr = textVar("cKSTNr");
  Value taste;
  lang::tryGetVariable("nKSTWahl", taste);
  const long long key = taste.isNumber() ? taste.asInt() : 0;
  Value aIni;
  lang::tryGetVariable("aKSTINI", aIni);
  const std::string firma = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss");
  if (!aIni.isArray()) aIni = INIRead(firma + "QXLISTEKST.INI");

  Value dbi = INIRead("QXLISTEKST.DBI");
  auto wert = [&](const std::string& k) { return textVon(INIFind(dbi, Value("WERTE"), k)); };
  const std::string tempName = "KST";

  lang::PrivateScope scope;
  // The ten arguments in their order; one given stands, one left out takes
  // its default.
  static const char* const kArgumente[] = {"cKTOVon",   "cKTOBis",   "cKSTVon", "cKSTBis",    "aKonsoldiert",
                                           "cVPeriode", "cBPeriode", "nKSTArt", "c2VPeriode", "c2BPeriode"};
  auto privat = [&](const char* name, const Value& vorgabe) {
    for (std::size_t i = 0; i < std::size(kArgumente) && i < argumente.size(); ++i)
      if (std::string_view(kArgumente[i]) == name && !argumente[i].isNil()) {
        lang::declarePrivate(name, argumente[i]);
        return;
      }
    lang::declarePrivate(name, vorgabe);
  };
  const std::string kstLeer(static_cast<std::size_t>(std::max(1, LaengeKST())), ' ');
  const std::string krLeer(static_cast<std::size_t>(std::max(1, LaengeKTraeger())), ' ');
  privat("cKTOVon", Value(std::string(7, ' ')));
  privat("cKTOBis", Value(std::string(7, ' ')));
  privat("cKSTVon", Value(kstLeer));
  privat("cKSTBis", Value(kstLeer));
  // The stored company list is taken only as a literal list of numbers;
  // an expression standing there is not run.
  const std::optional<Value> konso = kstKonsoldiert(INIFindOhne(dbi, Value("WERTE"), "KONSOLDIERT"));
  privat("aKonsoldiert", konso ? *konso : Value::newArray());
  privat("cVPeriode", Value(wert("SPALTE-PERIODE-VON")));
  privat("cBPeriode", Value(wert("SPALTE-PERIODE-BIS")));
  privat("c2VPeriode", Value(wert("SPALTE-PERIODE2-VON")));
  privat("c2BPeriode", Value(wert("SPALTE-PERIODE2-BIS")));
  privat("nKSTArt", Value(static_cast<int>(zahlWert(INIFind(aIni, Value("KST-" + nr), "ART")))));
  privat("cKTOArt", Value("S"));
  privat("cSelKForm", Value(std::string(50, ' ')));
  privat("cSelGruppe", Value(std::string(7, ' ')));
  privat("cKSTIndex", Value(""));
  privat("oKonsoldiert", Value());
  privat("cLeereKST", Value(wert("LEERE-KST-" + nr)));
  privat("tfLeere", Value(false));
  privat("tfSaldo", Value(false));
  privat("cKRVon", Value(krLeer));
  privat("cKRBis", Value(krLeer));
  privat("nGesamtBetrag", Value(0));
  privat("cKSTDatei", Value(""));

  auto ohneStrich = [](const std::string& s) { return s.find('/') == std::string::npos; };
  if (ohneStrich(textVar("cVPeriode"))) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (ohneStrich(textVar("cBPeriode"))) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  if (ohneStrich(textVar("c2VPeriode"))) lang::setVariable("c2VPeriode", Value(listenPeriode()));
  if (ohneStrich(textVar("c2BPeriode"))) lang::setVariable("c2BPeriode", Value(textVar("c2VPeriode")));

  std::string maske = "FI LISTE KST", titel = "Kostenstellen";
  if (nr == "08" || nr == "09") {
    maske = "FI LISTE KSTKR";
    titel = "Kostentr\x84ger";
  } else if (nr == "06" || nr == "07") {
    maske = "FI LISTE KST2";
  }
  if (!lang::isFunction("QXEMASK")) {
    QxMsgBox("Programmteil QXEMASK nicht vorhanden");
    return 0;
  }
  lang::callFunction("QXEMASK", {Value(maske), Value("/ESC=on /T<" + titel + "/T>")});
  if (lkey() == 27) return 0;

  QxProgressStart("FI LISTE KST", "Kostenstellen");
  FortschrittEnde fortschritt;
  Value aKonso = varWert("aKonsoldiert");
  if (!aKonso.isArray()) aKonso = Value::newArray();
  dbi = INISet(dbi, Value("WERTE"), "KONSOLDIERT", aKonso);
  for (const char* k : {"SPALTE-PERIODE-VON", "SPALTE-PERIODE-BIS", "SPALTE-PERIODE2-VON", "SPALTE-PERIODE2-BIS"}) {
    static const std::unordered_map<std::string, const char*> kVar = {{"SPALTE-PERIODE-VON", "cVPeriode"},
                                                                      {"SPALTE-PERIODE-BIS", "cBPeriode"},
                                                                      {"SPALTE-PERIODE2-VON", "c2VPeriode"},
                                                                      {"SPALTE-PERIODE2-BIS", "c2BPeriode"}};
    dbi = INISet(dbi, Value("WERTE"), k, Value(textVar(kVar.at(k))));
  }
  dbi = INISet(dbi, Value("WERTE"), "LEERE-KST-" + nr, Value(textVar("cLeereKST")));
  INIWrite(dbi, "QxListeKST.DBI");

  lang::setVariable("tfLeere", Value(textVar("cLeereKST").rfind("J", 0) == 0));
  for (const char* p : {"cVPeriode", "cBPeriode", "c2VPeriode", "c2BPeriode"})
    lang::setVariable(p, Value(ohneStriche(textVar(p))));
  for (const auto& [von, bis] : {std::pair<const char*, const char*>{"cKTOVon", "cKTOBis"},
                                 {"cKSTVon", "cKSTBis"},
                                 {"cKRVon", "cKRBis"}})
    if (trim(textVar(bis)).empty() && !trim(textVar(von)).empty()) lang::setVariable(bis, Value(textVar(von)));
  const int art = static_cast<int>(varZahl("nKSTArt"));
  lang::setVariable("cKSTIndex", Value(art == 2 ? "GRUPPE+KST" : art == 4 ? "KONTONR+KST" : "GRUPPE+KST+KONTONR"));

  std::string pfad = textVar("cQXTemp") + tempName;
  if (CreateDBFTemp(pfad, std::string("ZWIWERTE"), struktur(), Value(textVar("cKSTIndex"))) != 0) {
    fortschritt.ende();
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return 0;
  }
  struct WerteZu {
    ~WerteZu() { closedbf("ZWIWERTE"); }
  } werteZu;
  lang::setVariable("cKSTDatei", Value(pfad));

  Lauf lauf;
  auswahlLesen(lauf);
  if (!werteFelder(lauf)) return 0;
  struct LaufAn {
    Lauf* alt;
    explicit LaufAn(Lauf* l) : alt(tLauf) { tLauf = l; }
    ~LaufAn() { tLauf = alt; }
  } laufAn(&lauf);

  // The companies once, named to the clerk where an entry names none.
  std::vector<KonsoFirma> firmen;
  const bool konsolidiert = !aKonso.arr().items.empty();
  if (konsolidiert) firmen = susaKonsoFirmen(aKonso);
  auto durchgang = [&] {
    lauf.saldo = varWahr("tfSaldo");
    if (konsolidiert) {
      for (const KonsoFirma& fa : firmen) {
        QXGOTO("FIRMA", fa.satz);
        ListeKST_Ermitteln(fa.name, fa.verzeich);
      }
    } else {
      std::string name;
      if (table::WorkArea* s = table::areaByAlias("SYSDAT")) name = trim(feld(*s, "FIRMA_NAME"));
      ListeKST_Ermitteln(name, "");
    }
  };
  durchgang();
  if (nr == "06" || nr == "07") {
    lang::setVariable("tfSaldo", Value(true));
    durchgang();
  }

  table::selectArea("ZWIWERTE");
  table::WorkArea& w = *lauf.werte;
  double gesamt = 0;
  const int alt = w.order();
  w.setOrder(0);
  for (w.goTop(); !w.eof(); w.skip(1)) gesamt += zahlAn(w, lauf.fBetrag);
  gesamt = lang::roundHalfAway(gesamt, 2);
  lang::setVariable("nGesamtBetrag", Value::number(gesamt, 15, 2));
  if (gesamt != 0) {
    QxProgressSet(w.lastRec(), "Berechnung/Filter");
    const int fProz = w.fieldPos("PROZENT");
    for (w.goTop(); !w.eof(); w.skip(1)) {
      QxProgressLauf();
      const double b = zahlAn(w, lauf.fBetrag);
      const double p = b / (gesamt * 0.01);
      if (b != 0 && std::fabs(p) < 1000) {
        w.put(fProz, Value::number(lang::roundHalfAway(p, 2), 12, 2));
      }
    }
  }
  w.commit();
  w.setOrder(alt);
  fortschritt.ende();
  w.goTop();

  if (key == -3) ListeKST_excel();
  else LiLaDruck(Value(firma + "QXLISTEKST.INI"), Value(""));
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;
namespace listen = qx::fibu::listen;

// The functions of one booking side work on the run's context (the journal
// line ZWIBUCH stands on); outside a run they find nothing to do.
QX_FUNCTION(ListeKST_Druck) {
  std::vector<Value> a;
  for (std::size_t i = 0; i < 10; ++i) a.push_back(args[i]);
  return Value(listen::ListeKST_Druck(a));
}
QX_FUNCTION(ListeKST_Ermitteln) { return Value(listen::ListeKST_Ermitteln(textOr(args[1]), textOr(args[2]))); }
// A call by name writes what it entered at once.
QX_FUNCTION(ListeKST_Einzelwerte) {
  if (!listen::tAktuell) return Value(1);
  const int r = listen::einzelwerte(*listen::tAktuell, textOr(args[0]));
  listen::tAktuell->lauf->schreiben();
  return Value(r);
}
QX_FUNCTION(ListeKST_KR_Einzelwerte) {
  if (!listen::tAktuell) return Value(1);
  const int r = listen::krEinzelwerte(*listen::tAktuell, textOr(args[0]));
  listen::tAktuell->lauf->schreiben();
  return Value(r);
}
QX_FUNCTION(ListeKST_Aufteil) {
  if (!listen::tAktuell) return Value(1);
  listen::Firma& f = *listen::tAktuell;
  const int r = listen::aufteil(f, textOr(args[0]), f.konto(textOr(args[0])));
  f.lauf->schreiben();
  return Value(r);
}
QX_FUNCTION(ListeKST_Eintrag) {
  if (!listen::tAktuell) return Value();
  listen::Firma& f = *listen::tAktuell;
  const std::string konto = textOr(args[0]), kst = textOr(args[1]);
  listen::eintrag(f, konto, kst, args[2].isNumber() ? args[2].asDouble() : 0, textOr(args[3]), f.code("KO", kst),
                  f.konto(konto));
  f.lauf->schreiben();
  return Value();
}

}  // namespace
