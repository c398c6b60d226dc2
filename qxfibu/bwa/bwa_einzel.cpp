// The single listing of a computed evaluation: under each line the
// accounts (catalogue field eauflist "J"), or accounts and cost centres
// ("M"), that its values come from, each with its share in every period
// column.
//
// z28_eauflist builds the listing table QXZ28<nn>E (alias BWAEAUF while it
// is filled) from the same column totals, keys and side rules as the line
// values, so a line's listing lines add up to its value; it drops the
// listing lines that stay zero and merges the evaluation's lines into the
// table, which is then open as BWA: each line followed by its listing lines
// (by account and cost centre for the spreadsheet, else in the order they
// were made).  The line table itself is closed and its values unchanged.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/bwa_werte.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

std::string satzSchluessel(std::uint32_t rec) {
  char b[16];
  std::snprintf(b, sizeof b, "%5u", rec);
  return b;
}

namespace {

std::string eauflistArt() {
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  return sys ? feld(*sys, "EAUFLIST") : std::string();
}

// The current line's cell of the listing: where the column's assignments
// are read and what is let through.
Lage lageDerSpalte() {
  Lage lage;
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  lage.spalte = pad(varText("zr"), 2).substr(0, 2);
  lage.snr = l ? pad(feld(*l, "SNR"), 5).substr(0, 5) : std::string(5, ' ');
  lage.cSpalte = pad(varText("cSpalte"), 2).substr(0, 2);
  lage.filter = varText("cKSTFilter");
  if (sp && sp->fieldPos("KST") > 0 && !leer(feld(*sp, "KST"))) lage.eigeneKst = feld(*sp, "KST");
  lage.ohneGuV = sp && feld(*sp, "D_KEINDR") == "G";
  return lage;
}

std::vector<Zuord> zuordnungenDerArt(const Lage& lage, const std::string& art) {
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  return ze ? zuordnungen(*ze, lage.snr + lage.cSpalte + art) : std::vector<Zuord>{};
}

// The name of the listing line for account and cost-centre part.
std::string listenText(const std::string& konto, const std::string& kontoBez, const std::string& kst,
                       const std::string& kstBez) {
  const std::string k = rtrim(konto) + " " + rtrim(kontoBez);
  if (leer(kst)) return "*" + k;
  return "*" + pad(k, 18) + " " + rtrim(kst) + " " + rtrim(kstBez);
}

// Makes the listing line of the current BWA line under the key when it is
// not there and leaves BWAEAUF on it; the names come from namen().
template <class Namen>
void listenZeile(const std::string& konto, std::string kstTeil, Namen namen) {
  table::WorkArea* e = table::areaByAlias("BWAEAUF");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!e || !l) return;
  // One width for every cost-centre part, so no part is a prefix of another.
  kstTeil = eauflistArt() == "M" ? kstFeld(kstTeil) : std::string(static_cast<std::size_t>(kstBreite()), ' ');
  const std::string schluessel = satzSchluessel(l->recno());
  const std::string kto7 = pad(konto, 7).substr(0, 7);
  e->setOrder(1);
  if (e->seek(Value(schluessel + kto7 + kstTeil), false)) return;
  const auto [kontoBez, kstBez] = namen(kto7, kstTeil);
  e->append(false);
  text(*e, "SNR", schluessel);
  text(*e, "D_BEZEICH2", kto7 + kstTeil);
  text(*e, "D_BEZEICH", listenText(kto7, kontoBez, kstTeil, kstBez));
  text(*e, "D_SCHRIFT", " ");
  text(*e, "EINGABE", "X");
  for (const char* f : {"ER", "SCHRIFT", "NULL", "D_NULL", "D_ER"}) {
    const int p = l->fieldPos(f), q = e->fieldPos(f);
    if (p && q) e->put(q, l->get(p));
  }
  if (leer(kstTeil)) text(*e, "D_KEINDR", feld(*l, "D_KEINDR"));
  e->flush();
}

// A name from a table by key (the first match of the prefix), "" without.
std::string nameIn(const char* alias, int ord, const std::string& key, const char* f) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return "";
  const std::uint32_t rec = a->recno();
  const int o = a->order();
  a->setOrder(ord);
  const std::string n = a->seek(Value(key), false) ? feld(*a, f) : std::string();
  a->setOrder(o);
  if (rec && rec <= a->lastRec()) a->goTo(rec);
  return n;
}

// Adds the cell's key through the listing line: the line's own side rule
// and column condition.
void auflisten(const KontoSchluessel& k) {
  z28_geteauf(k.konto, k.kst);
  z28_setz(k.konto + k.kst, 1, k.kstJn);
}

void listeKonten() {
  const Lage lage = lageDerSpalte();
  const bool proKst = eauflistArt() == "M";
  for (const auto& z : zuordnungenDerArt(lage, "2"))
    for (const auto& k : kontenSchluessel(z, lage, proKst)) auflisten(k);
}

}  // namespace

int z28_geteauf(const std::string& konto, const std::string& kstTeil) {
  table::KeepArea keep;
  listenZeile(konto, kstTeil, [](const std::string& k, const std::string& c) {
    return std::pair{nameIn("KTO", 1, k, "KONTOBEZ"), leer(c) ? std::string() : nameIn("INFO", 1, "KO" + c, "TEXT1")};
  });
  table::selectArea("BWAZE");
  return 0;
}

int z28_geteauf2(const std::string& konto, const std::string& kstTeil) {
  table::KeepArea keep;
  listenZeile(konto, kstTeil, [](const std::string& k, const std::string& c) {
    return std::pair{nameIn("KTO2", 1, k, "KONTOBEZ"),
                     leer(c) ? std::string() : nameIn("INFO2", 1, pad(c, static_cast<std::size_t>(LaengeKST())), "TEXT1")};
  });
  table::selectArea("BWAZE");
  return 0;
}

void z28_BwaGruppeEauflist() {
  const Lage lage = lageDerSpalte();
  for (const auto& z : zuordnungenDerArt(lage, "0"))
    for (const auto& k : gruppenSchluessel(z, lage)) auflisten(k);
}

int z28_BwaProKSTEauflist() {
  const Lage lage = lageDerSpalte();
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!l) return 0;
  const std::string zr = lage.spalte;
  kstZeilen(zuordnungenDerArt(lage, "A"), lage, feld(*l, "BUCH_SH"),
            [&](const std::string& konto, const std::string& kst, double w) {
              z28_geteauf2(konto, pad(kst, static_cast<std::size_t>(LaengeKST())).substr(0, LaengeKST()));
              table::WorkArea* e = table::areaByAlias("BWAEAUF");
              const int p = e ? e->fieldPos("F" + zr) : 0;
              if (!p || e->eof()) return;
              e->put(p, Value(e->get(p).asDouble() + w));
              e->flush();
            });
  return 0;
}

bool ifZeileFilter() {
  table::WorkArea* a = table::currentArea();
  if (!a || a->eof() || feld(*a, "D_BEZEICH").compare(0, 1, "*") != 0) return false;
  char f[8];
  for (int i = 1; i <= 99; ++i) {
    std::snprintf(f, sizeof f, "F%02d", i);
    const int p = a->fieldPos(f);
    if (p && a->get(p).asDouble() != 0) return false;
  }
  return true;
}

table::WorkArea* zeilenKopie(table::WorkArea& l) {
  const std::string b = basis();
  schliesse("BWAX");
  table::createTable(b + "X.DBF", l.structure());
  table::WorkArea* x = oeffne(b + "X.DBF", "BWAX", true);
  if (!x) return nullptr;
  l.setOrder(0);
  saetzeKopieren(l, *x, gleicheFelder(l, *x));
  x->commit();
  const int pSnr = x->fieldPos("SNR");
  for (x->goTop(); !x->eof(); x->skip(1)) x->put(pSnr, Value(satzSchluessel(x->recno())));
  x->commit();
  return x;
}

void listeMitZeilen(table::WorkArea& e, table::WorkArea* x, const std::string& schluessel) {
  if (x) {
    saetzeKopieren(*x, e, gleicheFelder(*x, e));
    e.commit();
  }
  schliesse("BWAX");
  schliesse("BWAEAUF");
  const std::string b = basis();
  if (table::WorkArea* m = oeffne(b + "E.DBF", "BWA", true)) {
    m->orderCreate(b + "E.NTX", schluessel, {}, false);
    m->setOrder(1);
    m->goTop();
  }
}

namespace {

// A temporary table of the listing: made anew, filled by fuellen.
template <class F>
bool hilfsTabelle(std::string name, const char* alias, const std::vector<table::FieldDef>& felder,
                  const char* schluessel, F fuellen) {
  schliesse(alias);
  const std::string gewuenscht = name;
  if (CreateDBFTemp(name, std::string(alias), strukturWert(felder), Value(schluessel)) != 0) {
    meldung("FEHLER: Datei " + gewuenscht);
    return false;
  }
  table::WorkArea* t = table::areaByAlias(alias);
  if (!t) return false;
  fuellen(*t);
  t->commit();
  t->setOrder(1);
  return true;
}

}  // namespace

int z28_eauflist() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!l || !sp) return 0;
  table::KeepArea keep;
  const std::string filter =
      rtrim(textVon(INIFind(varWert("aBWADBI"), Value("EINSTELLUNG"), "KST-FILTER-" + trim(varText("cAktBWANr")))));
  varSetzen("cKSTFilter", Value(filter));
  varSetzen("cKSTJN", Value(" "));
  char nr[8];
  std::snprintf(nr, sizeof nr, "%03u", l->recno() % 1000);
  const std::string teil = trim(varText("cQXFirma")) + trim(varText("cp_sbnr")) + nr;
  const int kstLen = LaengeKST();
  // The names of the accounts and cost centres, read once.
  if (!hilfsTabelle("BWAKTO" + teil, "KTO2", {{"KONTONR", 'C', 7, 0}, {"KONTOBEZ", 'C', 30, 0}}, "kontonr",
                    [&](table::WorkArea& t) {
                      if (!kto) return;
                      const std::uint32_t rec = kto->recno();
                      const int ord = kto->order();
                      kto->setOrder(1);
                      for (kto->goTop(); !kto->eof(); kto->skip(1))
                        t.appendFilled({{1, Value(feld(*kto, "KONTONR"))}, {2, Value(feld(*kto, "KONTOBEZ"))}});
                      kto->setOrder(ord);
                      if (rec && rec <= kto->lastRec()) kto->goTo(rec);
                    }) ||
      !hilfsTabelle("BWAINFO" + teil, "INFO2", {{"KST", 'C', kstLen, 0}, {"TEXT1", 'C', 30, 0}}, "kst",
                    [&](table::WorkArea& t) {
                      if (!info) return;
                      const std::uint32_t rec = info->recno();
                      const int ord = info->order();
                      info->setOrder(1);
                      for (info->seek(Value("KO"), false); !info->eof() && feld(*info, "ART") == "KO"; info->skip(1))
                        t.appendFilled({{1, Value(feld(*info, "KEY1"))}, {2, Value(feld(*info, "TEXT1"))}});
                      info->setOrder(ord);
                      if (rec && rec <= info->lastRec()) info->goTo(rec);
                    })) {
    schliesse("KTO2");
    schliesse("INFO2");
    return 1;
  }
  BWA_ZeitStop(0, "Perioden-Summen ermitteln");
  BWA_ZeitStop(1);
  BWA_ZeitStop(0, "Einzelauflistung KONTO/KST ermitteln");
  const bool eigenesBeding = table::areaByAlias("BEDINGINFO") == nullptr;
  if (eigenesBeding && info) oeffne(info->path(), "BEDINGINFO", false);
  QxProgressSet(static_cast<double>(l->lastRec()), "Einzelauflistung");

  const std::string b = basis();
  schliesse("BWAEAUF");
  table::createTable(b + "E.DBF", l->structure());
  table::WorkArea* e = oeffne(b + "E.DBF", "BWAEAUF", true);
  if (!e) {
    if (eigenesBeding) schliesse("BEDINGINFO");
    schliesse("KTO2");
    schliesse("INFO2");
    BWA_ZeitStop(1);
    return 1;
  }
  e->orderCreate(b + "E.NTX", "snr+substr(d_bezeich2,1,17)", {}, false);
  e->setOrder(1);

  table::WorkArea* ze = table::areaByAlias("BWAZE");
  const int lOrd = l->order();
  l->setOrder(0);
  std::string vorige;
  bool erste = true;
  for (l->goTop(); !l->eof(); l->skip(1)) {
    QxProgressLauf();
    const std::string snr = pad(feld(*l, "SNR"), 5).substr(0, 5);
    // Of several records with one line number only the first is listed.
    if (!erste && snr == vorige) continue;
    erste = false;
    vorige = snr;
    if (feld(*l, "EINGABE") == "J") continue;
    const std::uint32_t zeile = l->recno();
    for (sp->goTop(); !sp->eof(); sp->skip(1)) {
      const std::string spalte = pad(feld(*sp, "SPALTE"), 2).substr(0, 2);
      std::string art = feld(*l, "ART"), cSpalte = "  ";
      if (ze) {
        const auto eigene = zuordnungen(*ze, snr + spalte);
        if (!eigene.empty()) {
          art = eigene.front().art;
          cSpalte = spalte;
        }
      }
      if (feld(*sp, "GESPERRT") == "J" || (feld(*sp, "ART") != "2" && art != "9")) continue;
      varSetzen("zr", Value(spalte));
      varSetzen("cSpalte", Value(cSpalte));
      varSetzen("cArt", Value(art));
      if (art == "2")
        listeKonten();
      else if (art == "0")
        z28_BwaGruppeEauflist();
      else if (art == "A")
        z28_BwaProKSTEauflist();
      l->goTo(zeile);
    }
  }
  l->setOrder(lOrd);

  BWA_ZeitStop(1);
  BWA_ZeitStop(0, "Indexe erstellen");
  table::WorkArea* x = zeilenKopie(*l);
  schliesse("BWA");
  // The listing lines that stay zero go.
  e->orderListClear();
  table::selectArea("BWAEAUF");
  for (e->goTop(); !e->eof(); e->skip(1))
    if (ifZeileFilter()) e->deleteRecord();
  e->commit();
  e->pack();
  if (lkey() != -3) {
    const int p = e->fieldPos("D_BEZEICH2");
    for (e->goTop(); !e->eof(); e->skip(1)) e->put(p, Value(" "));
    e->commit();
  }
  listeMitZeilen(*e, x, "snr+eingabe+d_bezeich2");
  if (eigenesBeding) schliesse("BEDINGINFO");
  schliesse("KTO2");
  schliesse("INFO2");
  BWA_ZeitStop(1);
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(z28_eauflist) { return Value(b::z28_eauflist()); }
QX_FUNCTION(z28_geteauf) { return Value(b::z28_geteauf(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(z28_geteauf2) { return Value(b::z28_geteauf2(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(z28_BwaGruppeEauflist) {
  b::z28_BwaGruppeEauflist();
  return Value();
}
QX_FUNCTION(z28_BwaProKSTEauflist) { return Value(b::z28_BwaProKSTEauflist()); }
QX_FUNCTION(ifZeileFilter) { return Value(b::ifZeileFilter()); }

}  // namespace
