// The cost-centre cross report of an evaluation without columns
// (z28_KSTQuer): its lines against the cost centres the clerk chooses, one
// column per cost centre over the chosen periods and a column "Gesamt", at
// most twelve cost centres a print, every print of a run in one print
// stack.  Under every account or group line the accounts that contributed
// are listed with their own values.
//
// For the run the alias BWASP names a temporary column table built batch
// by batch; the values of a batch come straight from the periods' totals
// QXBWASUM (z28_KSTBerech, z28_KSTSetz) into the line table and its
// listing table QXZ28<nn>E, which is printed as BWA; afterwards the
// evaluation's own column and line tables are open again.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druck.h"
#include "qxfibu/bwa/bwa_druckformat.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_formeln.h"
#include "qxfibu/bwa/bwa_kstquer.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/bwa_werte.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

// Chosen cost centres are cut into batches of this size, and each batch gets its "Gesamt" as one
// column more. Thirteen centres give a first print with columns 01 to 12 and "Gesamt" in 13, then
// a second with one centre in 01 and "Gesamt" in 02.
constexpr int kJeDruck = 12;

// The line table opened again as the catalogue function holds it (the next
// batch writes into it).
void zeilenZurueck() {
  schliesse("BWA");
  zeilenTabelle(basis());
}

// Gives the alias BWASP back to the evaluation's own column table. Once z28_KSTQuer has closed
// that table, its ways out after that point come through here, or later code would find no columns
// or the temporary ones.
void spaltenZurueck() {
  schliesse("BWASP");
  oeffne(basis() + "S.DBF", "BWASP", true);
}

}  // namespace

// Adds one account's amount for one cost centre to the cell that the current positions name: the
// line BWA stands on, the column BWASP stands on and the period in cPeriode. The caller must have
// set all three and opened BWASUM for that period. Without a line or column record nothing
// happens.
void z28_KSTSetz(const std::string& konto, const std::string& kst) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* e = table::areaByAlias("BWAEAUF");
  table::WorkArea* sum = table::areaByAlias("BWASUM");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!l || !e || !sp || l->eof() || sp->eof()) return;
  table::KeepArea keep;
  // The listing rows are tied to their line by a key made from its record number, not by the
  // line's own SNR.
  const std::string schluessel = satzSchluessel(l->recno());
  const std::string zr = pad(feld(*sp, "SPALTE"), 2).substr(0, 2);
  varSetzen("zr", Value(zr));
  const std::string kto7 = pad(konto, 7).substr(0, 7);
  e->setOrder(1);
  // The index of BWAEAUF is this key followed by the start of D_BEZEICH2, which holds the account,
  // so an account has one row per line however many periods and cost centres add to it.
  if (!e->seek(Value(schluessel + kto7), false)) {
    std::string name;
    // The name is looked up by moving KTO, so its order and record are put back afterwards; an
    // account not found there gets a row without a name.
    if (table::WorkArea* kto = table::areaByAlias("KTO")) {
      const std::uint32_t rec = kto->recno();
      const int ord = kto->order();
      kto->setOrder(1);
      if (kto->seek(Value(kto7), false)) name = rtrim(feld(*kto, "KONTOBEZ"));
      kto->setOrder(ord);
      if (rec && rec <= kto->lastRec()) kto->goTo(rec);
    }
    // The row is made before the totals are read, so it is there even when the account adds
    // nothing in this period.
    e->append(false);
    text(*e, "SNR", schluessel);
    text(*e, "D_BEZEICH2", kto7);
    text(*e, "D_BEZEICH", "*" + rtrim(kto7) + " " + name);
    text(*e, "EINGABE", "X");
    text(*e, "D_SCHRIFT", " ");
    for (const char* f : {"ER", "D_ER", "NULL", "D_NULL", "SCHRIFT"}) {
      const int p = l->fieldPos(f), q = e->fieldPos(f);
      if (p && q) e->put(q, l->get(p));
    }
  }
  if (!sum) return;
  const std::string buchSh = feld(*l, "BUCH_SH");
  // Fixed widths matter here, as the key must match PERIODE + KONTONR + KST of the totals: six
  // places of period, seven of account, then the cost centre as kstFeld forms it. Period 202403
  // and account 4711 begin "2024034711   ".
  const std::string key = pad(varText("cPeriode"), 6).substr(0, 6) + kto7 + kstFeld(kst);
  double dazu = 0;
  const int ord = sum->order();
  sum->setOrder(1);
  // Several totals records may share the key, so all of them are added up; the key is compared
  // again on each record because the seek alone does not end the run. Amounts for which
  // seitenRegel gives no value under the line's BUCH_SH are passed over.
  for (sum->seek(Value(key), false);
       !sum->eof() && (feld(*sum, "PERIODE") + feld(*sum, "KONTONR") + feld(*sum, "KST")).compare(0, key.size(), key) == 0;
       sum->skip(1))
    if (auto w = seitenRegel(buchSh, zahl(*sum, "SOLL"), zahl(*sum, "HABEN"))) dazu += *w;
  sum->setOrder(ord);
  if (dazu == 0) return;
  // The same amount goes into the account's row and into the line, which keeps the line equal to
  // the sum of its accounts. The cells accumulate: 100 in the first period and 50 in the second
  // leave 150, hence the clearing in z28_DruckKSTQuer beforehand.
  for (table::WorkArea* a : {e, l}) {
    const int p = a->fieldPos("F" + zr);
    if (p) a->put(p, Value(a->get(p).asDouble() + dazu));
    a->flush();
  }
}

// Fills the cost-centre columns of one batch by going through periods, then lines, then columns,
// then the accounts assigned to the line, with z28_KSTSetz adding each amount. At the end the line
// table is closed and the listing takes its place, so a caller must fetch the area BWA anew.
void z28_KSTBerech() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!l || !sp) return;
  QxProgressStart("FI $PROGRESS", "BWA-Kontenauflistung");
  schliesse("BWASUM");
  const std::string b = basis();
  schliesse("BWAEAUF");
  // Built with the line table's structure, so each value column F<nn> has its counterpart and
  // z28_KSTSetz can write both tables by the same field name.
  table::createTable(b + "E.DBF", l->structure());
  table::WorkArea* e = oeffne(b + "E.DBF", "BWAEAUF", true);
  if (!e) {
    QxProgressENDE();
    return;
  }
  e->orderCreate(b + "E.NTX", "snr+substr(d_bezeich2,1," + std::to_string(7 + LaengeKST()) + ")", {}, false);
  e->setOrder(1);
  const std::string von = pad(varText("cVPeriode"), 6).substr(0, 6), bis = pad(varText("cBPeriode"), 6).substr(0, 6);
  // The start period must be registered itself.
  bool start = false;
  if (info) {
    table::KeepArea keep;
    const std::uint32_t rec = info->recno();
    const int ord = info->order();
    info->setOrder(1);
    start = info->seek(Value("P0" + von), false);
    info->setOrder(ord);
    if (rec && rec <= info->lastRec()) info->goTo(rec);
  }
  // With the start period not registered the list stays empty: no values are added, but the sums
  // and the listing are still made.
  const std::vector<Periode> ps = start ? perioden(von, bis) : std::vector<Periode>{};
  const std::string drucke = varText("nAnzahlDrucke");
  for (const auto& p : ps) {
    // z28_KSTSetz takes the period from cPeriode, so this has to be set before any line of the
    // period is worked on.
    varSetzen("cDirPeriode", Value(p.dir));
    varSetzen("cPeriode", Value(p.periode));
    schliesse("BWASUM");
    // A period without a totals file simply adds nothing; the remaining periods still count.
    if (!Qxfile(p.dir + "QXBWASUM.DBF")) continue;
    table::WorkArea* sum = oeffne(p.dir + "QXBWASUM.DBF", "BWASUM", false);
    if (!sum) continue;
    // Where the totals come without their index, one with the same key is built in the temp
    // folder, since z28_KSTSetz seeks by it.
    if (Qxfile(p.dir + "QXBWASUM.NTX")) sum->orderListAdd(p.dir + "QXBWASUM.NTX");
    else sum->orderCreate(varText("cQXTemp") + "BWAQSUM.NTX", "periode+kontonr+kst", {}, false);
    sum->setOrder(1);
    QxProgressSet(static_cast<double>(l->lastRec()),
                  "Druck " + drucke + ". Periode " + p.periode.substr(0, 4) + "/" + p.periode.substr(4, 2) +
                      " Werte werden ermittelt");
    for (l->goTop(); !l->eof(); l->skip(1)) {
      QxProgressLauf();
      const std::string art = feld(*l, "ART");
      // Only lines of ART "2" (assigned accounts) and "0" (assigned account groups) take values
      // from the totals, and lines with EINGABE "J" keep what they have.
      if (feld(*l, "EINGABE") == "J" || (art != "2" && art != "0")) continue;
      const std::string snr = pad(feld(*l, "SNR"), 5).substr(0, 5);
      const std::vector<Zuord> zs = ze ? zuordnungen(*ze, snr + "  " + art) : std::vector<Zuord>{};
      if (zs.empty()) continue;
      for (sp->goTop(); !sp->eof(); sp->skip(1)) {
        // The "Gesamt" column has ART "3" and is left out here; z28_DruckKSTQuer fills it once the
        // cost centres are complete.
        if (feld(*sp, "ART") != "2" || feld(*sp, "GESPERRT") == "J") continue;
        const std::string kst = feld(*sp, "KST");
        for (const auto& z : zs) {
          if (art == "0") {
            if (!kto) continue;
            // The group's accounts are collected first and booked only after KTO is back in its
            // old place, because z28_KSTSetz itself moves KTO to find the name.
            std::vector<std::string> konten;
            {
              table::KeepArea keep;
              const std::uint32_t rec = kto->recno();
              const int ord = kto->order();
              // This order has the records of ART "S" together, so the scan ends at the first
              // other ART. An account counts when its BWA_GRUPPE equals the assigned group and its
              // KST_JN is "J".
              kto->setOrder(2);
              for (kto->seek(Value("S"), false); !kto->eof() && feld(*kto, "ART") == "S"; kto->skip(1))
                if (trim(feld(*kto, "BWA_GRUPPE")) == trim(z.konto) && feld(*kto, "KST_JN") == "J")
                  konten.push_back(feld(*kto, "KONTONR"));
              kto->setOrder(ord);
              if (rec && rec <= kto->lastRec()) kto->goTo(rec);
            }
            for (const auto& k : konten) z28_KSTSetz(k, kst);
          } else {
            // A directly assigned account is used only if KTO knows it and marks it with KST_JN
            // "J"; without the KTO table no account passes.
            bool mitKst = false;
            if (kto) {
              const std::uint32_t rec = kto->recno();
              const int ord = kto->order();
              kto->setOrder(1);
              mitKst = kto->seek(Value(pad(z.konto, 7).substr(0, 7)), false) && feld(*kto, "KST_JN") == "J";
              kto->setOrder(ord);
              if (rec && rec <= kto->lastRec()) kto->goTo(rec);
            }
            if (mitKst) z28_KSTSetz(z.konto, kst);
          }
        }
      }
    }
    schliesse("BWASUM");
  }
  // Comes after the last period, when the account and group lines hold the values of the whole
  // span.
  for (int i = 0; i < 4; ++i) z28_summen(false);
  l = table::areaByAlias("BWA");
  if (l) l->commit();
  // The lines, renumbered by their records, follow their accounts.
  table::WorkArea* x = zeilenKopie(*l);
  schliesse("BWA");
  // The index contains D_BEZEICH2, so it is dropped before that field is blanked; otherwise each
  // change would move the record within the order being walked. The account number was needed
  // there only to find the rows again.
  e->orderListClear();
  const int pB2 = e->fieldPos("D_BEZEICH2");
  for (e->goTop(); !e->eof(); e->skip(1)) e->put(pB2, Value(" "));
  e->commit();
  listeMitZeilen(*e, x, "snr+eingabe");
  QxProgressENDE();
}

// Prints one batch: clears the value cells, has z28_KSTBerech fill them, adds "Gesamt", prints,
// and opens the line table again for the next batch. It expects the batch's columns to stand in
// BWASP already.
int z28_DruckKSTQuer() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!l || !sp) return 0;
  // Only the columns of this batch that have a field in the line table are cleared; for column
  // "03" that is F03.
  std::vector<int> felder;
  for (sp->goTop(); !sp->eof(); sp->skip(1))
    if (const int p = l->fieldPos("F" + pad(feld(*sp, "SPALTE"), 2).substr(0, 2))) felder.push_back(p);
  for (l->goTop(); !l->eof(); l->skip(1)) {
    // These lines are skipped by z28_KSTBerech as well, so clearing them would lose values that
    // nothing puts back.
    if (feld(*l, "EINGABE") == "J") continue;
    for (int p : felder) l->put(p, Value(0));
  }
  l->commit();
  z28_KSTBerech();
  // The old pointer belongs to the line table, which z28_KSTBerech has closed; BWA now names the
  // listing.
  l = table::areaByAlias("BWA");
  if (!l) return 0;
  // "Gesamt" of every line and listing line.
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    if (feld(*sp, "ART") != "3" || feld(*sp, "GESPERRT") == "J") continue;
    // The record is noted and gone to again before each line, so z28_SpSum starts from this
    // "Gesamt" column each time and the outer loop goes on from the right place.
    const std::uint32_t spRec = sp->recno();
    varSetzen("cSpalte", Value(pad(feld(*sp, "SPALTE"), 2).substr(0, 2)));
    for (l->goTop(); !l->eof(); l->skip(1)) {
      sp->goTo(spRec);
      z28_SpSum(false);
    }
    sp->goTo(spRec);
  }
  l->commit();
  const Value liste = druckSpalten(lkey() == -3);
  {
    // The scope limits aDruckSpalte to this print, so the next batch does not meet the column list
    // of the last one.
    lang::PrivateScope scope;
    lang::declarePrivate("aDruckSpalte", liste);
    table::selectArea("BWA");
    l->setOrder(1);
    l->goTop();
    z28_DruckNachPos(0);
    LiLaDruck(Value("QXListeBWA.INI"), Value(""));
  }
  zeilenZurueck();
  return 0;
}

// Serves the cost-centre choice by mode: 0 shows the chosen ones, 1 opens the list to choose from,
// -6 adds or removes the centre INFO stands on, -8 takes all of them. An unknown mode does nothing
// and gives 0.
int z28_AuswKST(int modus) {
  table::WorkArea* wahl = table::areaByAlias("KSTWAHL");
  table::WorkArea* info = table::areaByAlias("INFO");
  // Has the display of chosen centres read its data again after a change; until mode 0 has made
  // that object there is nothing to refresh.
  auto neuLaden = [] {
    const Value o = varWert("oKST");
    if (!o.isObject()) return;
    Value arg(-99);
    Value* slots[1] = {&arg};
    lang::Args args(slots, 1);
    lang::objectCall(o, "DatenLaden", args);
  };
  const int kstLen = LaengeKST();
  switch (modus) {
    case 0:
      if (!wahl) return 0;
      wahl->setOrder(1);
      wahl->goTop();
      if (!varWert("oKST").isObject()) {
        const Value o = rufe("QXSUCHE", {Value("FI $KST SAY"), Value("KSTWAHL"), Value("/SAY"), varWert("oQXHaupt")});
        varSetzen("oKST", o);
      } else {
        neuLaden();
      }
      return 0;
    case 1:
      if (info) {
        info->setOrder(1);
        info->seek(Value("KO"), false);
      }
      rufe("QXSUCHE", {Value("FI $KST WAHL"), Value("INFO")});
      neuLaden();
      return 0;
    // Works as a switch: a centre already in KSTWAHL is removed, one not yet there is added with
    // its text, so the same centre cannot be entered twice this way.
    case -6: {
      if (!wahl || !info || info->eof()) return 1;
      const std::string kst = pad(feld(*info, "KEY1"), static_cast<std::size_t>(kstLen)).substr(0, kstLen);
      table::KeepArea keep;
      // Order 2 is the index by KST, needed for the seek; order 1, by record number, is set again
      // below so that the centres show and print in the order they were chosen.
      wahl->setOrder(2);
      if (wahl->seek(Value(kst), false)) {
        wahl->deleteRecord();
        wahl->commit();
        wahl->pack();
      } else {
        wahl->appendFilled({{wahl->fieldPos("KST"), Value(kst)}, {wahl->fieldPos("BEZ"), Value(feld(*info, "TEXT1"))}});
      }
      wahl->setOrder(1);
      neuLaden();
      Value folge = Value::newArray();
      folge.arr().items.push_back(Value(65576));
      varSetzen("aFuncTastaturFolge", folge);
      return 1;
    }
    case -8: {
      if (!wahl || !info) return 1;
      // Emptied first, so that centres chosen before are not there twice once all are added.
      wahl->zap();
      table::KeepArea keep;
      // INFO is the table the choice list runs on, so its record and order are restored after the
      // scan.
      const std::uint32_t rec = info->recno();
      const int ord = info->order();
      info->setOrder(1);
      for (info->seek(Value("KO"), false); !info->eof() && feld(*info, "ART") == "KO"; info->skip(1))
        wahl->appendFilled({{wahl->fieldPos("KST"), Value(feld(*info, "KEY1"))},
                            {wahl->fieldPos("BEZ"), Value(feld(*info, "TEXT1"))}});
      info->setOrder(ord);
      if (rec && rec <= info->lastRec()) info->goTo(rec);
      neuLaden();
      return 1;
    }
    default:
      return 0;
  }
}

// The mark shown in the choice list: "ok" when the centre of the current INFO record is among the
// chosen ones, otherwise empty. It only looks, and leaves KSTWAHL in its order and on its record.
std::string z28_AuswKSTMarke() {
  table::WorkArea* wahl = table::areaByAlias("KSTWAHL");
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!wahl || !info || info->eof()) return "";
  table::KeepArea keep;
  const int ord = wahl->order();
  const std::uint32_t rec = wahl->recno();
  wahl->setOrder(2);
  const bool da = wahl->seek(Value(pad(feld(*info, "KEY1"), 10).substr(0, 10)), false);
  wahl->setOrder(ord);
  if (rec && rec <= wahl->lastRec()) wahl->goTo(rec);
  return da ? "ok" : "";
}

// Runs the whole report: asks for periods and cost centres, swaps BWASP for a temporary column
// table, prints batch after batch into one stack and restores the column table. Gives 1 after the
// run and 0 when it was left or a temporary table could not be made.
int z28_KSTQuer() {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!sp) return 0;
  // The mask and the functions of this run share these variables by name, for example cPeriode, zr
  // and oKST; the scope removes them on every way out.
  lang::PrivateScope scope;
  // The date is read as DD.MM.YYYY, and the padding keeps substr within the text when it is
  // shorter. From 15.03.2024 the mask proposes 2024/01 to 2024/03.
  const std::string datum = pad(varText("cp_datum"), 10);
  const std::string jahr = datum.substr(6, 4);
  lang::declarePrivate("tfKSTQuer", Value(true));
  lang::declarePrivate("cVPeriode", Value(jahr + "/01"));
  lang::declarePrivate("cBPeriode", Value(jahr + "/" + datum.substr(3, 2)));
  lang::declarePrivate("oKST", Value());
  lang::declarePrivate("cKSTAuswahl", Value(" "));
  lang::declarePrivate("nAnzahlDrucke", Value(0));
  lang::declarePrivate("zr", Value("  "));
  for (const char* v : {"cSpalte", "cKST", "cArt", "cDirPeriode", "cPeriode"}) lang::declarePrivate(v, Value(""));
  std::string wahlName = "ZWBWAKST";
  schliesse("KSTWAHL");
  // The sequence fixes the order numbers used elsewhere: 1 by record number, 2 by cost centre.
  Value idx = Value::newArray();
  idx.arr().items = {Value("RECNO()"), Value("KST")};
  if (CreateDBFTemp(wahlName, std::string("KSTWAHL"),
                    strukturWert({{"KST", 'C', LaengeKST(), 0}, {"BEZ", 'C', 30, 0}}), idx) != 0) {
    meldung("Verzeichnis " + wahlName + " nicht benutzbar !");
    return 0;
  }
  rufe("QXEMASK", {Value("FI $DRUCK KST"), Value("/ESC=on /Q=27 /Q=-9 /Q=-2 /Q=-3 /T<BWA Druck/Excel/T>")});
  std::string vonT = trim(varText("cVPeriode")), bisT = trim(varText("cBPeriode"));
  if (lkey() == 27 || vonT.empty()) return 0;
  // An empty end period means the start period alone.
  if (bisT.empty()) bisT = vonT;
  // Brings the mask's form to the one the tables use: "2024/03" becomes "202403", and a text of
  // fewer than six characters stays as it is.
  auto yyyymm = [](const std::string& t) { return t.size() >= 6 ? t.substr(0, 4) + t.substr(t.size() - 2) : t; };
  const std::string von = yyyymm(vonT), bis = yyyymm(bisT);
  varSetzen("cVPeriode", Value(von));
  varSetzen("cBPeriode", Value(bis));
  // The temporary column table: the fifth field 40 wide for the headings,
  // a cost centre when the column table has none.
  table::Structure felder = sp->structure();
  if (felder.size() >= 5) felder[4].len = 40;
  bool mitKst = false;
  for (const auto& f : felder) mitKst = mitKst || f.name == "KST";
  if (!mitKst) felder.push_back({"KST", 'C', LaengeKST(), 0});
  // The structure had to be copied before this, since sp is not usable once its table is closed.
  schliesse("BWASP");
  std::string spName = "ZWBWASPALTE";
  if (CreateDBFTemp(spName, std::string("BWASP"), strukturWert(felder)) != 0) {
    meldung("Verzeichnis " + spName + " nicht benutzbar !");
    spaltenZurueck();
    return 0;
  }
  z28_berech(false, true, true, false);
  LiLaDruckStapelStart();
  table::WorkArea* wahl = table::areaByAlias("KSTWAHL");
  table::WorkArea* tsp = table::areaByAlias("BWASP");
  int zaehler = 0, drucke = 0;
  // Appends one column to the temporary table. A cost-centre column carries its centre and the
  // period span, the "Gesamt" column only its sum rule.
  auto spalte = [&](int n, const std::string& art, const std::string& bez, const std::string& sum, const std::string& kst,
                    const std::string& v, const std::string& b) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "%02d", n);
    tsp->append(false);
    text(*tsp, "SPALTE", nr);
    text(*tsp, "ART", art);
    text(*tsp, "VONART", v);
    text(*tsp, "BISART", b);
    text(*tsp, "BEZEICH", bez);
    text(*tsp, "SUMSPALTE", sum);
    tsp->put("LG", Value(12));
    tsp->put("NKOMMA", Value(2));
    text(*tsp, "KST", kst);
    tsp->commit();
  };
  if (wahl && tsp) {
    wahl->setOrder(1);
    // Copied out of KSTWAHL before printing starts, so the batches do not depend on where that
    // table stands.
    std::vector<std::pair<std::string, std::string>> gewaehlt;
    for (wahl->goTop(); !wahl->eof(); wahl->skip(1))
      if (!leer(feld(*wahl, "KST"))) gewaehlt.emplace_back(feld(*wahl, "KST"), feld(*wahl, "BEZ"));
    for (std::size_t i = 0; i < gewaehlt.size(); ++i) {
      ++zaehler;
      if (tsp->lastRec() < static_cast<std::uint32_t>(zaehler))
        spalte(zaehler, "2", trim(gewaehlt[i].second) + "\n" + trim(gewaehlt[i].first), "", gewaehlt[i].first, von, bis);
      // A batch ends when twelve columns are full or the choice is used up, so exactly twelve
      // centres give one print and no empty second one.
      if (i + 1 == gewaehlt.size() || zaehler == kJeDruck) {
        // One plus sign per cost-centre column before it: three centres give "+++".
        spalte(zaehler + 1, "3", "Gesamt", std::string(static_cast<std::size_t>(zaehler), '+'), "", "", "");
        zaehler = 0;
        // Counted up before the print, because z28_KSTBerech shows the number in its progress
        // text.
        varSetzen("nAnzahlDrucke", Value(++drucke));
        z28_DruckKSTQuer();
        tsp = table::areaByAlias("BWASP");
        if (!tsp) break;
        // Emptied so that the next batch numbers its columns from 01 again.
        tsp->zap();
      }
    }
  }
  LiLaDruckStapelEnde(Value("QXListeBWA.INI"), Value(false));
  schliesse("BWASP");
  spaltenZurueck();
  return 1;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_KSTQuer) { return Value(b::z28_KSTQuer()); }
QX_FUNCTION(z28_AuswKST) {
  // Mode 2 is answered here because it gives a text, the mark, where the other modes give a
  // number.
  const int m = intOr(args[0], 0);
  if (m == 2) return Value(b::z28_AuswKSTMarke());
  return Value(b::z28_AuswKST(m));
}
QX_FUNCTION(z28_DruckKSTQuer) { return Value(b::z28_DruckKSTQuer()); }
QX_FUNCTION(z28_KSTBerech) {
  b::z28_KSTBerech();
  return Value();
}
QX_FUNCTION(z28_KSTSetz) {
  b::z28_KSTSetz(textOr(args[0]), textOr(args[1]));
  return Value();
}

}  // namespace
