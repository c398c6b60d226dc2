// The dunning proposal run MAHN_ERM and the item rules of an open item.
//
// Pass 1 reads the debtor items of RECH once in their second order (kind +
// account) and gathers, per account, the due invoices that pass the
// filters into one row of the work table: the due amount and the highest
// level an invoice reaches.  Pass 2 drops the rows whose level is not
// wanted, too small or dunned too recently, and sums each remaining
// account's balance, interest and amounts per level from its items.
//
// Items whose open amount is 0 are left out everywhere: they raise no level,
// add nothing and bear no interest.  The escalation cap of KEIN-MAHNSTOP
// applies to each item's own level, so the result does not depend on the
// order of an account's invoices.  Direct-debit items bear no interest and
// days before the due date count as none.
#include <algorithm>
#include <cstdlib>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/mahnstufe.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

// Blank text gives 0, and strtol stops at the first character that is no digit, so a setting
// without a leading number also reads as 0. For cKeinMahnstop, 0 means that there is no cap.
int ganzText(const std::string& t) {
  const std::string s = textutil::trim(t);
  return s.empty() ? 0 : static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

bool istRechnung(table::WorkArea& r) { return feld(r, "FART") == "R"; }

}  // namespace

// Takes one snapshot of the run's settings, so every item of a run is measured against the same
// values. Two dates are kept: heute is the system date and ends the interest days, arbeitsdatum
// comes from cp_datum and decides the dunning interval and the limitation.
MahnWerte MahnWerte::lesen() {
  MahnWerte w;
  w.bisFrist = pad(textVar("cBisFrist"), 8);
  w.maxStufe = static_cast<int>(varZahl("nMaxStufe"));
  w.keinMahnstop = ganzText(varText("cKeinMahnstop"));
  w.zinsen = textutil::trim(textVar("cZinsen"));
  w.gutKeineZinsen = textutil::trim(textVar("cGutKeineZinsen"));
  // Only the first character counts, because mahnZinsen compares it with a single level character;
  // empty means interest from any level.
  w.abStufeZinsen = textutil::trim(textVar("cAbStufeMahnZinsen")).substr(0, 1);
  w.zinsSatz = varZahl("nZinsSatz");
  w.jahrTage = varZahl("nJahrTage");
  w.monateVerjaehrung = static_cast<int>(varZahl("nMonateVerjaehrung"));
  w.arbeitsdatum = lang::stod(datkurz(satz::publicText("cp_datum")));
  w.heute = lang::today();
  return w;
}

// Asks the registered function once per payment code and keeps the answer in this MahnWerte, which
// is why the callers pass it around by non-const reference. If ifBank_Einzug is not registered, no
// code counts as direct debit.
bool MahnWerte::istBankEinzug(const std::string& zkode) {
  const auto it = bankEinzug.find(zkode);
  if (it != bankEinzug.end()) return it->second;
  bool ja = false;
  if (lang::isFunction("ifBank_Einzug")) {
    table::KeepArea keep;
    ja = lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue();
  }
  bankEinzug.emplace(zkode, ja);
  return ja;
}

// Adds calendar months to a day number and steps the day back until it exists in the target month:
// 31 January 2024 plus 1 month tries 31 and 30 February and ends on 29 February. A missing date (0
// or less) stays 0.
std::int32_t plusMonate(std::int32_t julian, int monate) {
  if (julian <= 0) return 0;
  const lang::Ymd d = lang::ymdFromJulian(julian);
  // Months are counted from zero over all years, so a sum past December carries into the year:
  // November 2023 plus 3 gives 2023 * 12 + 10 + 3 = 24289, which is month 2 of 2024.
  const int gesamt = d.year * 12 + (d.month - 1) + monate;
  const int y = gesamt / 12, m = gesamt % 12 + 1;
  int tag = d.day;
  while (tag > 28 && lang::julianFromYmd(y, m, tag) == 0) --tag;
  return lang::julianFromYmd(y, m, tag);
}

// Returns the later of FRIST and VALUTA as YYYYMMDD text, where comparing the text compares the
// dates. If neither is set, a non-invoice falls back to its DATUM (a credit note of 20240201 is
// due on 20240201), while an invoice returns blanks. Blanks sort before every date, so such an
// invoice passes the due-date test but bears no interest.
std::string Mahn_Frist(table::WorkArea& r) {
  const std::string frist = pad(feld(r, "FRIST"), 8);
  const bool hatValuta = r.fieldPos("VALUTA") > 0;
  const std::string valuta = pad(feld(r, "VALUTA"), 8);
  if (!hatValuta || frist > valuta || leer(valuta)) {
    if (!istRechnung(r) && leer(frist)) return pad(feld(r, "DATUM"), 8);
    return frist;
  }
  return valuta;
}

// The level this item reaches with the coming notice, or 0 if it is direct debit, not yet due or
// settled. A level below both limits rises by one, otherwise it stays: with maxStufe 4 and
// keinMahnstop 2, level 1 becomes 2 and level 2 remains 2. Pass 1 of mahnVorschlaege uses the same
// rule for the row's level, so both places must change together.
int mahnAktStufe(table::WorkArea& r, MahnWerte& w) {
  if (w.istBankEinzug(feld(r, "ZKODE")) || Mahn_Frist(r) > w.bisFrist) return 0;
  if (zahlung::DZ_RDIF(r) == 0) return 0;
  const int s = mahnStufe(r);
  if (s < w.maxStufe && (w.keinMahnstop == 0 || s < w.keinMahnstop)) return s + 1;
  return s;
}

// Simple interest on the open amount, rounded per item by chck, positive for invoices and negative
// for the rest. 1200.00 at 8 percent, due 43 days ago in a year of 365 days, gives 1200 * 8 / 365
// * 43 * 0.01 = 11.31; a credit note of 200.00 over the same days gives -1.88.
double mahnZinsen(table::WorkArea& r, MahnWerte& w) {
  const bool rechnung = istRechnung(r);
  if (w.gutKeineZinsen == "J" && !rechnung) return 0;
  // The lower limit on jahrTage also keeps the divisions below away from zero.
  if (w.zinsen != "J" || w.jahrTage <= 100 || w.zinsSatz <= 0) return 0;
  if (w.istBankEinzug(feld(r, "ZKODE"))) return 0;
  const double offen = zahlung::DZ_RDIF(r);
  if (offen == 0) return 0;
  if (w.gutKeineZinsen == "I" && !rechnung) {
    const std::int32_t datum = lang::stod(feld(r, "DATUM"));
    if (datum <= 0) return 0;
    const double tage = std::max(0, w.heute - datum);
    return chck(offen * w.zinsSatz / w.jahrTage * tage * 0.01 * -1);
  }
  const std::string frist = Mahn_Frist(r);
  if (leer(frist) || frist > w.bisFrist) return 0;
  if (!w.abStufeZinsen.empty()) {
    const int s = mahnStufe(r);
    // Level 0 becomes a blank, which sorts before every digit. With a starting level of 2, items
    // at blank or 1 bear no interest and items at 2 or higher do. The level compared is the one
    // stored in the item, not the one the coming notice raises it to.
    const char stufe = s == 0 ? ' ' : char('0' + s);
    if (w.abStufeZinsen[0] > stufe) return 0;
  }
  const std::int32_t faellig = lang::stod(frist);
  if (faellig <= 0) return 0;
  const double tage = std::max(0, w.heute - faellig);
  return chck(offen * w.zinsSatz / w.jahrTage * tage * 0.01 * (rechnung ? 1 : -1));
}

// Measures from the plain FRIST, not from Mahn_Frist, so VALUTA does not delay the limitation. The
// last day itself still counts as in time: with 36 months and a FRIST of 15 March 2021, the item
// is marked from 16 March 2024 on.
bool mahnVerjaehrt(table::WorkArea& r, const MahnWerte& w) {
  if (w.monateVerjaehrung <= 0) return false;
  const std::int32_t frist = lang::stod(feld(r, "FRIST"));
  if (frist <= 0) return false;
  return plusMonate(frist, w.monateVerjaehrung) < w.arbeitsdatum;
}

namespace {

// The address filters of an account, decided once per account.
bool adresseErlaubt(table::WorkArea* adr, const std::string& konto, const std::string& arbeitsdatum) {
  // These stay empty if the account has no address record; the filters then treat it as domestic,
  // without a language and without a fax number.
  std::string sdat, lkz, sprache, fax;
  if (adr) {
    adr->setOrder(1);
    if (adr->seek(Value(konto), false)) {
      sdat = feld(*adr, "MAHN_SDAT");
      lkz = textutil::trim(feld(*adr, "LKZ2"));
      if (lkz.empty()) lkz = textutil::trim(feld(*adr, "LKZ"));
      sprache = textutil::trim(feld(*adr, "SPRACHE"));
      fax = feld(*adr, "FAXNR");
    }
  }
  // The account is held back up to and including the day in MAHN_SDAT.
  if (!leer(sdat) && pad(sdat, 8) >= arbeitsdatum) return false;
  const std::string cLKZ = textutil::rtrim(textVar("cLKZ"));
  const std::string land = lkz.empty() ? std::string("D") : lkz;
  if (!leer(cLKZ) && textutil::trim(cLKZ) != "AUSLAND") {
    // Commas around both sides make the search match whole codes only, so D is found in "A,D" but
    // not in "A,DK".
    if (("," + cLKZ + ",").find("," + land + ",") == std::string::npos) return false;
  }
  // An address without a country code counts as domestic and is left out here too.
  if (textutil::trim(cLKZ) == "AUSLAND" && (lkz.empty() || std::string(",D,DE,").find("," + lkz + ",") != std::string::npos))
    return false;
  std::string sel = textVar("cSelSprache");
  if (!leer(sel)) {
    // The added blank lets a selection of D also take the addresses without a language, which are
    // looked up as a blank below.
    if (textutil::trim(sel) == "D") sel += " ";
    if (sel.find(sprache.empty() ? std::string(" ") : sprache) == std::string::npos) return false;
  }
  const std::string cFax = textutil::trim(textVar("cFax"));
  if (cFax == "M" && leer(fax)) return false;
  if ((cFax == "O" || cFax == "0") && !leer(fax)) return false;
  return true;
}

// Reads whatever ADR record is current, so it relies on adresseErlaubt having just sought the
// account; after a failed seek ADR stands at its end and the result is empty.
std::string adrVernr(table::WorkArea* adr) { return adr && !adr->eof() ? feld(*adr, "VERNR") : std::string(); }

bool gesperrt(table::WorkArea& r, const std::string& cFactoring, bool tfFactoring) {
  if (!cFactoring.empty() && cFactoring.find(feld(r, "ZKODE")) != std::string::npos) return true;
  if (tfFactoring && factoring()) return true;
  return false;
}

// Drops the open orders before creating the new one, so that the fresh index is the only one
// controlling the work table.
void indexNeu(table::WorkArea& m, const std::string& datei, const std::string& key) {
  table::selectArea(m.number());
  m.orderListClear();
  m.orderCreate(datei + ".NTX", key, {}, false);
}

}  // namespace

// Shows the settings mask if it is registered. Escape leaves with 0 and keeps the old proposals;
// otherwise the result is the 10 of mahnVorschlaege.
int MAHN_ERM() {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI MAHN"), Value("/Q=27 /Q=-9 /ESC=on ")});
  if (lkey() == 27) return 0;
  return mahnVorschlaege();
}

int mahnVorschlaege() {
  const std::string best = textVar("cBestStufe");
  // With G among the wanted levels, credit notes can open a row of their own and leave the due
  // amount alone; without it they are only deducted from accounts that have a due invoice.
  const bool gutOffen = best.find('G') != std::string::npos;
  lang::setVariable("cGut_immer_Offen", Value(gutOffen ? "J" : "N"));
  lang::setVariable("WerteGeaendert", Value(true));

  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_ERM");
  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_ERM");
  table::WorkArea* adr = table::areaByAlias("ADR");
  table::WorkArea* kto = table::areaByAlias("KTO");
  const std::string datei = textVar("cDatei");
  table::selectArea(mahn.number());
  mahn.orderListClear();
  mahn.zap();
  // Pass 1 finds an account's row by seeking, so this index must exist before the first append.
  mahn.orderCreate(datei + ".NTX", "KONTONR", {}, false);
  // The positions of an earlier run would refer to proposals that no longer exist.
  if (table::WorkArea* pos = table::areaByAlias("mahnpos")) {
    table::selectArea(pos->number());
    pos->zap();
    table::selectArea(mahn.number());
  }

  // A start account alone selects just that account. If the start is blank as well, the range test
  // in pass 1 is skipped altogether.
  if (leer(textVar("cBKontonr"))) lang::setVariable("cBKontonr", Value(textVar("cVKontonr")));
  const std::string von = pad(textVar("cVKontonr"), 7), bis = pad(textVar("cBKontonr"), 7);
  const std::string objnr = textutil::rtrim(textVar("cObjnr"));
  const std::string vernr = textutil::rtrim(textVar("cVernr"));
  const std::string jnDruck = pad(textVar("cJNDruck"), 1);
  const std::string cFactoring = textVar("cFactoring");
  const bool tfFactoring = varWahr("tfFactoring");
  const std::string arbeitsdatum = pad(datkurz(satz::publicText("cp_datum")), 8);
  MahnWerte w = MahnWerte::lesen();
  const bool adrVernrDa = adr && adr->fieldPos("VERNR") > 0 && mahn.fieldPos("VERNR") > 0;
  const bool verjFeld = mahn.fieldPos("VERJAEHRT") > 0;

  QxProgressStart("FI MAHN PROG", "Mahnungen");
  // The destructor closes the progress display on every way out of the function, including an
  // exception.
  struct Ende {
    ~Ende() { QxProgressENDE(); }
  } ende;
  QxProgressSet(0, "Ermittle Mahnungen");

  // Pass 1.
  const int fArt = rech.fieldPos("ART"), fKonto = rech.fieldPos("KONTONR");
  table::selectArea(rech.number());
  rech.setOrder(2);
  // The soft seek lands on the next higher key if there is no debtor item, and the loop condition
  // then ends the pass at once.
  rech.seek(Value("D"), true);
  std::string adrKonto;
  bool adrOk = false;
  std::string zeilenKonto;
  for (; !rech.eof() && feld(rech, "ART") == "D"; rech.skip(1)) {
    (void)fArt;
    QxProgressLauf();
    const bool rechnung = istRechnung(rech);
    if (!rechnung || Mahn_Frist(rech) > w.bisFrist) {
      // With G every non-invoice goes on whatever its date; apart from these, only due invoices
      // pass.
      if (!(gutOffen && !rechnung)) continue;
    }
    if (feld(rech, "GESPERRT") == "M" || w.istBankEinzug(feld(rech, "ZKODE")) || feld(rech, "MSPERRE") == "J") continue;
    if (gesperrt(rech, cFactoring, tfFactoring)) continue;
    if (zahlung::DZ_RDIF(rech) == 0) continue;
    const std::string konto = pad(textutil::trim(rech.get(fKonto).isText() ? rech.get(fKonto).text() : ""), 7);
    const std::string kontoFeld = feld(rech, "KONTONR");
    if (!leer(von) && (kontoFeld < von || kontoFeld > bis)) continue;
    if (!objnr.empty() && textutil::rtrim(feld(rech, "OBJNR")) != objnr) continue;
    // RECH is read in account order, so the address filters run once per account and their answer
    // holds until the account changes.
    if (kontoFeld != adrKonto) {
      adrKonto = kontoFeld;
      adrOk = adresseErlaubt(adr, kontoFeld, arbeitsdatum);
    }
    if (!adrOk) continue;
    if (!vernr.empty() && textutil::rtrim(adrVernr(adr)) != vernr) continue;

    table::selectArea(mahn.number());
    // The account's row stays current in mahn while its items follow each other; seeking before
    // appending keeps it to one row per account.
    if (zeilenKonto != kontoFeld || mahn.eof()) {
      if (!mahn.seek(Value(kontoFeld), false)) {
        mahn.append();
        text(mahn, "KONTONR", kontoFeld);
        text(mahn, "SUCHKODE", feld(rech, "SUCHKODE"));
        if (adrVernrDa) text(mahn, "VERNR", adrVernr(adr));
        if (adr && !adr->eof() && mahn.fieldPos("SPRACHE") > 0) text(mahn, "SPRACHE", feld(*adr, "SPRACHE"));
      }
      zeilenKonto = kontoFeld;
    }
    text(mahn, "DRUCK", jnDruck);
    // Credit notes admitted by G open a row but add no due amount and no level, so an account with
    // nothing else keeps a blank level for the final selection.
    if (!(gutOffen && !rechnung)) {
      geld(mahn, "FSALDO", zahl(mahn, "FSALDO") + zahlung::DZ_RDIF(rech));
      geld(mahn, "FW_FSALDO", zahl(mahn, "FW_FSALDO") + zahlung::FwDZ_RDIF(rech));
      const int s = mahnStufe(rech), r = mahnStufe(mahn);
      const int neu = s + ((s < w.maxStufe && (w.keinMahnstop == 0 || s < w.keinMahnstop)) ? 1 : 0);
      // The row takes the highest level among its invoices: items at 0 and 1 would reach 1 and 2,
      // and the row gets 2.
      if (r < neu) mahnStufeSetzen(mahn, neu);
      // Keeps the latest dunning date among the items; a blank date sorts lowest and never
      // replaces one.
      if (pad(feld(mahn, "MAHN_DAT"), 8) < pad(feld(rech, "MAHN_DAT"), 8)) text(mahn, "MAHN_DAT", feld(rech, "MAHN_DAT"));
    }
    if (verjFeld && mahnVerjaehrt(rech, w)) text(mahn, "VERJAEHRT", "J");
    table::selectArea(rech.number());
  }

  // Pass 2.
  table::selectArea(mahn.number());
  QxProgressSet(static_cast<double>(mahn.lastRec()), "Ermittle Salden");
  const auto stufen = mahnStufen();
  const bool stufenFelder = mahn.fieldPos("STUFE1") > 0;
  for (mahn.goTop(); !mahn.eof();) {
    const int zs = mahnStufe(mahn);
    // A copy of the level's settings (interval, minimum, fee); the clamp keeps the index within
    // the levels 0 to 9.
    const MahnStufe st = stufen[static_cast<std::size_t>(std::clamp(zs, 0, 9))];
    const std::string konto = feld(mahn, "KONTONR");
    std::string adrDat;
    if (adr) {
      adr->setOrder(1);
      if (adr->seek(Value(konto), false)) adrDat = feld(*adr, "MAHN_DAT");
    }
    bool weg = false;
    if (!leer(adrDat)) {
      const std::int32_t d = lang::stod(adrDat);
      // An interval that has just run out is enough: with 14 days, a last notice 13 days ago drops
      // the row and one 14 days ago keeps it. An address without a date is never held back here.
      if (d > 0 && w.arbeitsdatum - d < st.tage) weg = true;
    }
    const std::string stufeText = pad(feld(mahn, "MAHN_STUFE"), 1);
    // At this point FSALDO holds the due invoices before credit notes are deducted, and it must
    // exceed the minimum, not just reach it. With G the level is tested in the final selection
    // instead.
    if (!gutOffen && (zahl(mahn, "FSALDO") <= st.minimum || best.find(stufeText) == std::string::npos)) weg = true;
    if (weg) {
      mahn.deleteRecord();
      mahn.skip(1);
      continue;
    }
    double saldo = zahl(mahn, "SALDO"), fwSaldo = zahl(mahn, "FW_SALDO");
    double fsaldo = zahl(mahn, "FSALDO"), fwFsaldo = zahl(mahn, "FW_FSALDO");
    double zinsen = 0;
    // Indexed by level; element 0 is a filler so that levels 1 to 4 match the fields STUFE1 to
    // STUFE4.
    double stufe[5] = {0, zahl(mahn, "STUFE1"), zahl(mahn, "STUFE2"), zahl(mahn, "STUFE3"), zahl(mahn, "STUFE4")};
    std::string vnr = feld(mahn, "VNR");
    table::selectArea(rech.number());
    rech.setOrder(2);
    rech.seek(Value("D" + konto), false);
    // This walk takes all unblocked open items, including those not yet due and direct debits,
    // because SALDO is the whole balance while FSALDO covers the due part.
    for (; !rech.eof() && feld(rech, "ART") == "D" && feld(rech, "KONTONR") == konto; rech.skip(1)) {
      if (gesperrt(rech, cFactoring, tfFactoring)) continue;
      if (feld(rech, "GESPERRT") == "M" || feld(rech, "MSPERRE") == "J") continue;
      const double offen = zahlung::DZ_RDIF(rech);
      if (offen == 0) continue;
      const double fw = zahlung::FwDZ_RDIF(rech);
      const bool rechnung = istRechnung(rech);
      if (rechnung) {
        saldo += offen;
        fwSaldo += fw;
      } else {
        saldo -= offen;
        fwSaldo -= fw;
        if (!gutOffen) {
          // Pass 1 left the credit notes out of FSALDO, so they come off here: 1000.00 due less a
          // credit note of 200.00 leaves 800.00.
          fsaldo -= offen;
          fwFsaldo -= fw;
        }
      }
      zinsen += mahnZinsen(rech, w);
      if (stufenFelder && !(gutOffen && !rechnung)) {
        const int a = mahnAktStufe(rech, w);
        // A result of 0 means not due, and levels above 4 have no field to go to.
        if (a >= 1 && a <= 4) stufe[a] += offen * (rechnung ? 1 : -1);
      }
      // Looked up only while the row has no VNR; the order of KTO is put back afterwards for
      // whoever else uses that area.
      if (leer(vnr) && kto) {
        const int alt = kto->order();
        kto->setOrder(2);
        vnr = kto->seek(Value("D" + konto), false) ? feld(*kto, "VNR") : std::string();
        kto->setOrder(alt);
      }
    }
    table::selectArea(mahn.number());
    geld(mahn, "SALDO", saldo);
    geld(mahn, "FW_SALDO", fwSaldo);
    geld(mahn, "FSALDO", fsaldo);
    geld(mahn, "FW_FSALDO", fwFsaldo);
    geld(mahn, "ZINSEN", zinsen);
    if (stufenFelder)
      for (int i = 1; i <= 4; ++i) geld(mahn, "STUFE" + std::to_string(i), stufe[i]);
    text(mahn, "VNR", vnr);
    mahn.skip(1);
  }

  // Final selection, without an order.
  mahn.orderListClear();
  // Rows dropped in pass 2 are only marked as deleted and can still turn up here, hence the test.
  for (mahn.goTop(); !mahn.eof(); mahn.skip(1)) {
    if (mahn.deleted()) continue;
    const std::string s = pad(feld(mahn, "MAHN_STUFE"), 1);
    const double saldo = zahl(mahn, "SALDO"), fsaldo = zahl(mahn, "FSALDO");
    if (gutOffen) {
      if (leer(s)) {
        // A row without a level has no due invoice. It stays only if level 0 is wanted and the
        // account is in credit.
        if (!(best.find('0') != std::string::npos && saldo < 0)) mahn.deleteRecord();
      } else if (best.find(s) == std::string::npos) {
        mahn.deleteRecord();
      }
    } else if (saldo <= 0 || fsaldo <= 0) {
      mahn.deleteRecord();
    }
  }
  // Packing removes the marked rows and renumbers the rest, so it comes before the final index is
  // built.
  mahn.pack();
  if (!gutOffen)
    for (mahn.goTop(); !mahn.eof(); mahn.skip(1))
      if (zahl(mahn, "FSALDO") > zahl(mahn, "SALDO")) {
        // The due amount is never shown above the balance: 500.00 due on a balance of 400.00
        // becomes 400.00.
        geld(mahn, "FSALDO", zahl(mahn, "SALDO"));
        geld(mahn, "FW_FSALDO", zahl(mahn, "FW_SALDO"));
      }

  const int sort = static_cast<int>(varZahl("nSort"));
  // Key 5 puts accounts in credit first. The leading letter is needed because STR yields text,
  // which orders amounts of one sign only: positive ones ascend, negative ones run from the
  // smallest credit to the largest. An unknown sort number falls back to the account.
  const char* key = sort == 3   ? "vernr+kontonr"
                    : sort == 4 ? "vernr+suchkode"
                    : sort == 5 ? "if(saldo<0,\"A\",\"B\")+str(saldo,14,2)"
                    : sort == 2 ? "suchkode"
                                : "kontonr";
  indexNeu(mahn, datei, key);
  mahn.commit();
  mahn.goTop();
  return 10;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;

// The functions below work on the current RECH record and do not move it themselves.
qx::table::WorkArea& rechArea(const char* name) { return qx::satz::areaOf("RECH", name); }

QX_FUNCTION(MAHN_ERM) { return Value(listen::MAHN_ERM()); }
QX_FUNCTION(Mahn_Frist) { return Value(listen::Mahn_Frist(rechArea("MAHN_FRIST"))); }
QX_FUNCTION(Mahn_aktStufe) {
  // Settings are read afresh on each call, so a changed variable takes effect at once and the
  // direct-debit answers are kept for this one call only.
  listen::MahnWerte w = listen::MahnWerte::lesen();
  return Value(qx::fibu::mahnStufeText(listen::mahnAktStufe(rechArea("MAHN_AKTSTUFE"), w)));
}
QX_FUNCTION(mahn_zinsen) {
  listen::MahnWerte w = listen::MahnWerte::lesen();
  return qx::fibu::geldWert(listen::mahnZinsen(rechArea("MAHN_ZINSEN"), w));
}
QX_FUNCTION(Mahn_CheckVerjaehrung) {
  return Value(listen::mahnVerjaehrt(rechArea("MAHN_CHECKVERJAEHRUNG"), listen::MahnWerte::lesen()));
}
}  // namespace
