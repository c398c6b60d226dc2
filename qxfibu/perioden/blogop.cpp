// The open items of all debtors or all creditors as they stood at the end
// of a past period, rebuilt from the yearly retro-dated logs: the log lines
// of every voucher up to the cut-off summed into QXBLOG_B.DBF (each
// account read from its start period on, the latest period after the
// from-period at whose start its balance was zero), then each voucher made
// an open item with its paid part at the cut-off, one correction item per
// account where the items do not add up to the balance, and, on request,
// the result aligned with today's open items.  The result is OPKONSOL.DBF
// in the clerk's temp folder, which the callers list as the open items.
//
// Period folders are the data drive followed by the register's TEXT1, as
// everywhere else.  A period log that is older than its journal, marked as
// interrupted or missing, and a yearly table that is missing, are logged in
// QXBLOG.LOG, turn the night-run status red and are reported to the clerk
// before anything is printed from the result.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "platform/os/path.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/error.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/perioden/blog.h"
#include "qxfibu/perioden/intern.h"

namespace qx::fibu::perioden {

namespace {

bool leer(const std::string& s) { return textutil::trim(s).empty(); }
std::string trim(const std::string& s) { return textutil::trim(s); }
// Sums over many log lines run in whole cents, so that adding doubles leaves no residue. Rounding
// matters because 0.29 * 100 gives 28.999..., which a plain cast would cut to 28.
long long cent(double v) { return std::llround(v * 100.0); }
double euro(long long c) { return static_cast<double>(c) / 100.0; }

// Stays silent when cNachtlaufTextGesamt exists, so an unattended run is not held up by a dialog.
void box(const std::string& text) {
  if (lang::variableExists("cNachtlaufTextGesamt")) return;
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

// Opens a table past the catalogue: with allein exclusive and writable, otherwise shared and
// read-only. A missing file and a failed open both give nullptr, so a caller that must tell them
// apart checks Qxfile first, as BLOG_CreateGesamt does for the yearly tables.
table::WorkArea* lesen(const std::string& datei, const char* alias, bool allein) {
  if (table::areaByAlias(alias)) closedbf(alias);
  if (!Qxfile(datei)) return nullptr;
  table::KeepArea keep;
  try {
    return table::useArea(true, "DBFNTX", QxGetDir(datei), alias, !allein, !allein);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
}

// The totals of the period folder opened by the catalogue under KTOSUM.
table::WorkArea* summen(const std::string& dir) {
  // The catalogue finds the period folder through cDirPeriode, which both callers declare private
  // beforehand. A KTOSUM already open may belong to another period and is closed first.
  lang::setVariable("cDirPeriode", Value(dir));
  if (table::areaByAlias("KTOSUM")) closedbf("KTOSUM");
  table::KeepArea keep;
  if (opendbf("QXKTOSUM", "KTOSUM").empty()) return nullptr;
  return table::areaByAlias("KTOSUM");
}

// The balance counts credit as positive: opening 0, debit 119 and credit 50 give -69, a debtor who
// owes 69. When no totals record is found, saldo keeps the caller's value.
bool saldoVon(table::WorkArea* sum, const std::string& schluessel, double& saldo) {
  if (!sum) return false;
  sum->setOrder(1);
  if (!sum->seek(Value(schluessel)) || sum->eof()) return false;
  saldo = zahl(*sum, "E_SALDO") - zahl(*sum, "SOLL") + zahl(*sum, "HABEN");
  return true;
}

// A period log missing, interrupted or older than its journal.  A journal
// on the database server is compared by its change stamp there; one that
// keeps no stamp cannot tell the log's age, and only a missing or
// interrupted log is reported.
bool veraltet(const std::string& dir) {
  // An interrupted build leaves its marker QXBLOG.OK, and such a log counts as stale whatever its
  // time.
  if (Qxfile(dir + "QXBLOG.OK") || !Qxfile(dir + "QXBLOG.DBF")) return true;
  if (amServer()) return serverJournalNeuer(dir).value_or(false);
  // The time of day decides only between equal dates. Equal stamps mean current, since the build
  // gives the log its journal's time.
  const std::int32_t b = Qxfiledate(dir + "QXBUCH.DBF"), l = Qxfiledate(dir + "QXBLOG.DBF");
  return b > l || (b == l && Qxfiletime(dir + "QXBUCH.DBF") > Qxfiletime(dir + "QXBLOG.DBF"));
}

// The day before the first day of the period YYYYMM, as YYYYMMDD; a
// thirteenth period counts as beginning after the 31st of December.
std::string tagVorDerPeriode(const std::string& periode) {
  // 202403 gives 20240229, 202401 gives 20231231 and 202413 gives 20241231. Text shorter than six
  // characters gives an empty date.
  if (periode.size() < 6) return {};
  int jahr = std::atoi(periode.substr(0, 4).c_str()), monat = std::atoi(periode.substr(4, 2).c_str());
  if (monat >= 13) monat = 12;
  else if (--monat < 1) {
    monat = 12;
    --jahr;
  }
  static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int tag = tage[monat - 1];
  if (monat == 2 && ((jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0)) tag = 29;
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", jahr, monat, tag);
  return b;
}

// One voucher of one account, summed over the log lines up to the cut-off, in cents. betrag is the
// voucher itself, negative for a credit note; s, h, r and g gather the other lines by their SH
// mark. vper and bper are the earliest and latest period met.
struct Beleg {
  std::string art, konto, nummer, vper, bper, datum;
  long long betrag = 0, s = 0, h = 0, r = 0, g = 0;
};

// ART, KONTONR and BEL_NR form the index key that BLOG_CreateOPBelege reads by, and their widths
// match the padding of its lookup key (7 for the account, 15 for the number).
const table::Structure& belStruktur() {
  static const table::Structure s = {{"ART", 'C', 1, 0},      {"KONTONR", 'C', 7, 0},  {"BEL_NR", 'C', 15, 0},
                                     {"VPERIODE", 'C', 6, 0}, {"BPERIODE", 'C', 6, 0}, {"BETRAG", 'N', 12, 2},
                                     {"SBETRAG", 'N', 12, 2}, {"HBETRAG", 'N', 12, 2}, {"RBETRAG", 'N', 12, 2},
                                     {"GBETRAG", 'N', 12, 2}, {"BEL_DAT", 'C', 8, 0}};
  return s;
}

const table::Structure& ktoperStruktur() {
  static const table::Structure s = {{"ART", 'C', 1, 0}, {"KONTONR", 'C', 7, 0}, {"STARTPER", 'C', 6, 0}};
  return s;
}

// Seeks "P0" + period in INFO order 1; false when it is not registered.
bool registerSatz(table::WorkArea& info, const std::string& periode) {
  // Leaves INFO selected and standing on the record, from which the callers go on to read TEXT1.
  // The fields are compared after the seek because a seek can also stop on a longer key that
  // merely begins with the text.
  table::selectArea(info.number());
  info.setOrder(1);
  return info.seek(Value("P0" + periode)) && !info.eof() && feld(info, "ART") == "P0" &&
         trim(feld(info, "KEY1")) == periode;
}

// Did the last BLOG_CreateGesamt stop on a yearly table in use?
bool& jahrBelegt() {
  // BLOG_CreateOp reads this instead of the return code. It is also set when QXBLOG_B.DBF cannot
  // be created, since reading on would then use a table this run did not fill. An unregistered
  // cut-off leaves it false; BLOG_CreateOPBelege makes that check again itself and returns 1.
  static bool b = false;
  return b;
}

}  // namespace

// Works in memory: first the accounts, then their start periods, then the voucher sums from the
// yearly tables. QXBLOG_B.DBF is created at the beginning but filled only after the last year is
// read. INFO and KTO must be open. Returns 0 when filled, 1 when stopped.
int BLOG_CreateGesamt(const std::string& vPeriode, const std::string& bPeriode, const std::string& ktoArt) {
  jahrBelegt() = false;
  const std::string firma = firmenVerzeichnis();
  // The two variables live until this function returns, so the setVariable calls below do not
  // overwrite variables of the same name held by a caller.
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cBLOGJahr", Value(""));
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_CREATEGESAMT");
  table::WorkArea& kto = satz::areaOf("KTO", "BLOG_CREATEGESAMT");
  table::WorkArea* bel = exaktAnlegen(firma + "QXBLOG_B.DBF", belStruktur(), "BEL");
  if (!bel) {
    BLOG_Fehler(firma + "QXBLOG_B.DBF kann nicht angelegt werden !");
    jahrBelegt() = true;
    return 1;
  }
  if (!registerSatz(info, bPeriode)) {
    BLOG_Fehler(bPeriode + " existiert nicht");
    return 1;
  }
  table::WorkArea* ktosum = summen(periodenVerzeichnis(feld(info, "TEXT1")));

  // the accounts of the kind with totals in the cut-off period
  struct Konto {
    std::string art, konto, start;
  };
  // Each account begins with the from-period as its start. kontoIndex maps ART + KONTONR to the
  // place in konten, and an account met twice in KTO is taken once.
  std::vector<Konto> konten;
  std::unordered_map<std::string, std::size_t> kontoIndex;
  {
    std::unordered_map<std::string, bool> mitSumme;
    if (ktosum)
      for (ktosum->goTop(); !ktosum->eof(); ktosum->skip(1))
        if (feld(*ktosum, "PERIODE") == bPeriode) mitSumme[feld(*ktosum, "KONTONR")] = true;
    // The scan moves KTO, which belongs to the caller, so its record is remembered and restored; 0
    // stands for end of file, where there is nothing to return to.
    const std::uint32_t ktoSatz = kto.eof() ? 0 : kto.recno();
    for (kto.goTop(); !kto.eof(); kto.skip(1)) {
      const std::string art = feld(kto, "ART"), nr = feld(kto, "KONTONR");
      if (art != ktoArt || leer(nr) || !mitSumme.count(nr)) continue;
      if (kontoIndex.emplace(art + nr, konten.size()).second) konten.push_back({art, nr, vPeriode});
    }
    if (ktoSatz) kto.goTo(ktoSatz);
  }

  // start periods, from the period before the cut-off backwards
  registerSatz(info, bPeriode);
  // The cut-off period itself is no candidate for a start, so the walk begins one register record
  // earlier.
  info.skip(-1);
  while (!info.bof() && !info.eof() && feld(info, "ART") == "P0" && feld(info, "KEY1").substr(0, 6) >= vPeriode) {
    const std::string p = feld(info, "KEY1").substr(0, 6);
    const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
    lang::setVariable("cDirPeriode", Value(dir));
    // Opening balances of period p by account. In the loop below, an account without an entry
    // counts as having opened at zero.
    std::unordered_map<std::string, long long> eroeffnung;
    if (table::WorkArea* s = lesen(dir + "QXKTOSUM.DBF", "BLOGSUM", false)) {
      for (s->goTop(); !s->eof(); s->skip(1))
        if (feld(*s, "PERIODE") == p) eroeffnung.emplace(feld(*s, "KONTONR"), cent(zahl(*s, "E_SALDO")));
      closedbf("BLOGSUM");
    }
    for (Konto& k : konten) {
      // Periods come in descending order, so the first zero opening wins and this test shields it
      // from earlier ones. With from-period 202401 and zero openings in 202409 and 202405, start
      // becomes 202409, and at 202405 the comparison fails. Log lines before the start are then
      // left out, because the account carried no balance into it.
      if (!(k.start < p)) continue;
      auto it = eroeffnung.find(k.konto);
      if (it == eroeffnung.end() || it->second == 0) k.start = p;
    }
    table::selectArea(info.number());
    info.skip(-1);
  }
  {
    // The start periods are also written to the clerk's temp folder. The summing below takes them
    // from konten, so it goes on when this table cannot be created.
    std::string datei = satz::publicText("cQXTemp") + "KTOPER.DBF";
    table::WorkArea* ktoper = exaktAnlegen(datei, ktoperStruktur(), "KTOPER");
    if (ktoper) {
      for (const Konto& k : konten) {
        ktoper->append();
        fibu::text(*ktoper, "ART", k.art);
        fibu::text(*ktoper, "KONTONR", k.konto);
        fibu::text(*ktoper, "STARTPER", k.start);
      }
      ktoper->unlock();
      table::KeepArea keep;
      table::selectArea(ktoper->number());
      ktoper->orderCreate(satz::publicText("cQXTemp") + "KTOPER", "art+kontonr", {}, false);
    }
  }

  // the years' log lines, summed per voucher
  std::map<std::string, Beleg> belege;
  table::selectArea(info.number());
  info.setOrder(1);
  info.seek(Value("P0"));
  while (!info.eof() && feld(info, "ART") == "P0") {
    const std::string p = trim(feld(info, "KEY1"));
    // The yearly table is named by the last two digits of the year: 202411 gives QXBLOG24.
    const std::string name = "QXBLOG" + feld(info, "KEY1").substr(2, 2);
    lang::setVariable("cBLOGJahr", Value(name));
    if (p < vPeriode) {
      info.skip(1);
      continue;
    }
    if (!Qxfile(firma + name + ".DBF")) {
      // A year that begins after the cut-off has no lines to contribute, so its missing table is
      // passed over without a message. In either case the whole year is skipped in the register.
      if (p <= bPeriode) BLOG_Fehler(firma + name + ".DBF fehlt");
      const std::string jahr = p.substr(0, 4);
      while (!info.eof() && feld(info, "ART") == "P0" && feld(info, "KEY1").substr(0, 4) == jahr) info.skip(1);
      continue;
    }
    table::WorkArea* blog = lesen(firma + name + ".DBF", "BLOGJAHR", true);
    // Opened exclusively so that the lines cannot change while they are summed. The file was found
    // just above, so nullptr is taken to mean that someone else has it open.
    if (!blog) {
      BLOG_Fehler(os::shownPath(firma + name + ".DBF") + " ist in Benutzung !");
      jahrBelegt() = true;
      closedbf("BEL");
      if (table::areaByAlias("KTOPER")) closedbf("KTOPER");
      return 1;
    }
    for (blog->goTop(); !blog->eof(); blog->skip(1)) {
      const std::string art = feld(*blog, "ART"), konto = feld(*blog, "KONTONR"), periode = feld(*blog, "PERIODE");
      if (art != ktoArt) continue;
      auto k = kontoIndex.find(art + konto);
      // Both ends are inclusive, and YYYYMM compares correctly as text. Accounts not collected in
      // konten are dropped here as well.
      if (k == kontoIndex.end() || periode < konten[k->second].start || periode > bPeriode) continue;
      const std::string nr = feld(*blog, "BEL_NR");
      Beleg& b = belege[art + konto + nr];
      if (b.art.empty()) {
        b.art = art;
        b.konto = konto;
        b.nummer = nr;
      }
      const std::string fart = feld(*blog, "FART"), sh = feld(*blog, "SH");
      const long long betrag = cent(zahl(*blog, "BETRAG"));
      if (fart == "R " || fart == "G ") {
        // A credit note on its usual side, credit for a debtor and debit for a creditor, lowers
        // the voucher amount: 50.00 on H for a debtor gives -50.00. One already carrying a minus
        // sign is added as it stands, so it ends up negative too.
        if (fart == "G " && betrag > 0 && ((art == "D" && sh == "H") || (art == "K" && sh == "S"))) b.betrag -= betrag;
        else b.betrag += betrag;
      } else if (sh == "S") {
        b.s += betrag;
      } else if (sh == "H") {
        b.h += betrag;
      } else if (sh == "G") {
        b.g += betrag;
      } else if (sh == "R" || sh == "X") {
        b.r += betrag;
      }
      if (b.vper.empty() || periode < b.vper) b.vper = periode;
      if (b.bper.empty() || periode > b.bper) b.bper = periode;
      // Takes the first non-blank date in record order, which need not be the earliest; later
      // lines, such as payments, do not replace it.
      if (leer(b.datum)) b.datum = feld(*blog, "BEL_DAT");
    }
    closedbf("BLOGJAHR");
    // the year's period logs: are they current?
    table::selectArea(info.number());
    const std::string jahr = p.substr(0, 4);
    // Besides checking the logs, this loop moves INFO past the rest of the year. Without that, the
    // outer loop would open the same yearly table for its next period and add all its lines again.
    for (; !info.eof() && feld(info, "ART") == "P0" && feld(info, "KEY1").substr(0, 4) == jahr; info.skip(1)) {
      const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
      lang::setVariable("cDirPeriode", Value(dir));
      if (veraltet(dir)) BLOG_Fehler("Falsch oder Alt " + dir + "QXBLOG.DBF");
    }
  }
  for (const auto& [schluessel, b] : belege) {
    bel->append();
    fibu::text(*bel, "ART", b.art);
    fibu::text(*bel, "KONTONR", b.konto);
    fibu::text(*bel, "BEL_NR", b.nummer);
    fibu::text(*bel, "VPERIODE", b.vper);
    fibu::text(*bel, "BPERIODE", b.bper);
    fibu::text(*bel, "BEL_DAT", b.datum);
    perioden::geld(*bel, "BETRAG", euro(b.betrag));
    perioden::geld(*bel, "SBETRAG", euro(b.s));
    perioden::geld(*bel, "HBETRAG", euro(b.h));
    perioden::geld(*bel, "RBETRAG", euro(b.r));
    perioden::geld(*bel, "GBETRAG", euro(b.g));
  }
  bel->unlock();
  {
    table::KeepArea keep;
    table::selectArea(bel->number());
    // BLOG_CreateOPBelege relies on this order to find all vouchers of an account side by side.
    bel->orderCreate(firma + "QXBLOG_B", "ART+KONTONR+BEL_NR", {}, false);
  }
  closedbf("BEL");
  if (table::areaByAlias("KTOPER")) closedbf("KTOPER");
  return 0;
}

// Expects QXBLOG_B.DBF and its index as left by BLOG_CreateGesamt for the same periods, and INFO,
// KTO and RECH open. vPeriode serves here to date the correction items and to bound the items
// added from today's table.
int BLOG_CreateOPBelege(const std::string& vPeriode, const std::string& bPeriode, const std::string& roDifferenz) {
  const std::string firma = firmenVerzeichnis(), temp = satz::publicText("cQXTemp");
  const std::string ro = roDifferenz.empty() ? std::string(" ") : roDifferenz;
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_CREATEOPBELEGE");
  table::WorkArea& kto = satz::areaOf("KTO", "BLOG_CREATEOPBELEGE");
  table::WorkArea& rech = satz::areaOf("RECH", "BLOG_CREATEOPBELEGE");
  if (!registerSatz(info, bPeriode)) {
    BLOG_Fehler(bPeriode + " existiert nicht");
    return 1;
  }
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("nZahl", Value(0));
  table::WorkArea* ktosum = summen(periodenVerzeichnis(feld(info, "TEXT1")));
  table::WorkArea* bel = lesen(firma + "QXBLOG_B.DBF", "BEL", false);
  if (!bel) {
    BLOG_Fehler(firma + "QXBLOG_B.DBF kann nicht ge\x94" "ffnet werden !");
    return 1;
  }
  bel->orderListAdd(firma + "QXBLOG_B");
  bel->setOrder(1);
  std::string datei = "OPKONSOL";
  table::WorkArea* ro_ = nullptr;
  {
    table::KeepArea keep;
    table::selectArea(rech.number());
    // The name is compared again after the call: a table created under another name is closed and
    // counts as failure, because the callers read OPKONSOL.
    if (CreateDBFTemp(datei, std::string("RORECH"), Value("RECH"), Value(""), temp) == 0 &&
        satz::upper(datei) == "OPKONSOL")
      ro_ = table::areaByAlias("RORECH");
    else if (table::areaByAlias("RORECH"))
      closedbf("RORECH");
  }
  if (!ro_) {
    box(verzeichnisNichtBenutzbar(temp + "RORECH.DBF"));
    return 1;
  }
  table::WorkArea& rorech = *ro_;
  if (table::areaByAlias("ALTR")) closedbf("ALTR");
  {
    table::KeepArea keep;
    opendbf("QXALTR", "ALTR");
  }
  table::WorkArea* altr = table::areaByAlias("ALTR");
  rech.setOrder(1);
  if (altr) altr->setOrder(1);
  // The lookups below seek KTO by ART + KONTONR in order 2; the caller's order is put back after
  // the loop.
  const int ktoOrdnung = kto.order();
  kto.setOrder(2);

  const std::string korrekturDatum = tagVorDerPeriode(vPeriode);

  bel->goTop();
  while (!bel->eof()) {
    if (leer(feld(*bel, "KONTONR"))) {
      bel->skip(1);
      continue;
    }
    const std::string art = feld(*bel, "ART"), konto = feld(*bel, "KONTONR");
    double saldo = 0;
    // An account without totals in the cut-off period keeps 0 and is handled like a settled one.
    saldoVon(ktosum, bPeriode + konto, saldo);
    const bool nullSaldo = gleich(saldo, 0);
    double summe = 0;
    for (; !bel->eof() && feld(*bel, "ART") == art && feld(*bel, "KONTONR") == konto; bel->skip(1)) {
      // A settled account gets no items, but its records must still be passed so that the outer
      // loop reaches the next account.
      if (nullSaldo) continue;
      const double betrag = zahl(*bel, "BETRAG"), s = zahl(*bel, "SBETRAG"), h = zahl(*bel, "HBETRAG"),
                   r = zahl(*bel, "RBETRAG"), g = zahl(*bel, "GBETRAG");
      double bezahlt, offen;
      // The paid part comes out positive for invoices and credit notes alike. A debtor's invoice
      // of 119 with 100 on H has 100 paid and 19 open; a credit note of -50 with 20 on S has 20
      // paid and -30 open. For creditors S and H change places.
      if (art == "D") {
        bezahlt = betrag < 0 ? s + g - r - h : h - g + r - s;
      } else {
        bezahlt = betrag < 0 ? h + g - r - s : s - g + r - h;
      }
      bezahlt = chck(bezahlt);
      offen = chck(betrag < 0 ? betrag + bezahlt : betrag - bezahlt);
      lang::setVariable("nZahl", geldWert(bezahlt));
      if (gleich(offen, 0)) continue;
      // Payments without a voucher and overpaid vouchers make no item of their own; their amounts
      // reach the list through the account's correction item. Invoice 100 with 130 paid leaves -30
      // here, the balance is +30, and the correction becomes a G item of 30.00.
      if (gleich(betrag, 0) || (betrag > 0 && offen < 0) || (betrag < 0 && offen > 0)) continue;
      const std::string fart = betrag < 0 ? "G" : "R";
      const std::string nummer = feld(*bel, "BEL_NR");
      // The key follows ART+NUMMER+FART+KONTONR, each part padded to its field width. FART has one
      // character here, while in the log it has two.
      const std::string schluessel = art + pad(nummer, 15) + fart + pad(konto, 7);
      table::selectArea(rorech.number());
      rorech.append();
      // The descriptive fields come from today's record if there is one, then from ALTR, and
      // otherwise from the log and the account. SATZCOPY is told just its source, so RORECH has to
      // be the selected area.
      if (rech.seek(Value(schluessel)) && !rech.eof()) {
        SATZCOPY("RECH");
      } else if (altr && altr->seek(Value(schluessel)) && !altr->eof()) {
        SATZCOPY("ALTR");
      } else {
        const bool da = kto.seek(Value(art + konto)) && !kto.eof();
        fibu::text(rorech, "ART", art);
        fibu::text(rorech, "FART", fart);
        fibu::text(rorech, "NUMMER", nummer);
        fibu::text(rorech, "KONTONR", konto);
        fibu::text(rorech, "SUCHKODE", da ? feld(kto, "SUCHKODE") : std::string());
        fibu::text(rorech, "DATUM", feld(*bel, "BEL_DAT"));
      }
      // Replaces the copied amounts by those at the cut-off. The whole paid part goes into
      // BIS_SONS and the other three are cleared, or payments copied with today's record would
      // count a second time.
      perioden::geld(rorech, "BETRAG", std::fabs(betrag));
      for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT"}) perioden::geld(rorech, f, 0);
      perioden::geld(rorech, "BIS_SONS", bezahlt);
      summe += (zahl(rorech, "BETRAG") - bezahlt) * (feld(rorech, "FART") == "G" ? -1.0 : 1.0);
      rorech.unlock();
    }
    if (nullSaldo) continue;
    // A debtor's balance is negative while he owes, so its sign is turned to match the items. With
    // a balance of -25 and one open item of 19, the difference of 6 becomes an R item of 6.00
    // under the number ".".
    const double differenz = chck((art == "D" ? -saldo : saldo) - summe);
    if (!gleich(differenz, 0)) {
      const bool da = kto.seek(Value(art + konto)) && !kto.eof();
      table::selectArea(rorech.number());
      rorech.append();
      fibu::text(rorech, "ART", art);
      fibu::text(rorech, "FART", differenz < 0 ? "G" : "R");
      fibu::text(rorech, "NUMMER", ".");
      fibu::text(rorech, "KONTONR", konto);
      fibu::text(rorech, "SUCHKODE", da ? feld(kto, "SUCHKODE") : std::string());
      fibu::text(rorech, "DATUM", korrekturDatum);
      perioden::geld(rorech, "BETRAG", std::fabs(differenz));
      rorech.unlock();
    }
  }
  kto.setOrder(ktoOrdnung);

  if (ro == "J") {
    // today's open items: settled since are removed, changed ones shown as
    // they are today, new ones of the range added
    if (table::areaByAlias("RHEUTE")) closedbf("RHEUTE");
    {
      table::KeepArea keep;
      // A second work area on the open items, so that RECH keeps its own position and order.
      opendbf("QXRECH", "RHEUTE");
    }
    table::WorkArea* heute = table::areaByAlias("RHEUTE");
    if (heute) {
      heute->setOrder(1);
      // The open amount without sign; FART tells invoice from credit note and is part of the key,
      // so two matching records can be compared directly.
      auto offen = [](table::WorkArea& a) {
        return zahl(a, "BETRAG") - zahl(a, "BIS_ZAHL") - zahl(a, "BIS_SKONTO") - zahl(a, "BIS_GUT") - zahl(a, "BIS_SONS");
      };
      auto schluessel = [](table::WorkArea& a) {
        return feld(a, "ART") + feld(a, "NUMMER") + feld(a, "FART") + feld(a, "KONTONR");
      };
      // Records of another kind or with a blank key part have no usable key; they are neither
      // removed, replaced nor added.
      auto pruefbar = [](table::WorkArea& a) {
        const std::string art = feld(a, "ART");
        return (art == "D" || art == "K") && !leer(feld(a, "KONTONR")) && !leer(feld(a, "NUMMER")) &&
               !leer(feld(a, "FART"));
      };
      table::selectArea(rorech.number());
      // Goes through the records in file order, since the loop overwrites whole records, key
      // fields included.
      rorech.orderListClear();
      for (rorech.goTop(); !rorech.eof(); rorech.skip(1)) {
        if (!pruefbar(rorech)) continue;
        if (!heute->seek(Value(schluessel(rorech))) || heute->eof()) {
          // Marks the record; pack below removes it before the index for the next search is built.
          // A correction item goes the same way unless today's table holds its key.
          rorech.deleteRecord();
        } else if (!gleich(offen(rorech), offen(*heute))) {
          SATZCOPY("RHEUTE");
        }
      }
      rorech.unlock();
      rorech.pack();
      rorech.orderCreate(temp + "RORECH", "ART+NUMMER+FART+KONTONR", {}, false);
      rorech.setOrder(1);
      table::selectArea(heute->number());
      heute->orderListClear();
      // Record numbers are gathered first and appended afterwards. Appending during the search
      // would put new keys into the very index being searched, and a second record of today's
      // table with the same key would then be taken for present.
      std::vector<std::uint32_t> neu;
      for (heute->goTop(); !heute->eof(); heute->skip(1)) {
        if (!pruefbar(*heute)) continue;
        const std::string p = feld(*heute, "PERIODE");
        if (p < vPeriode || p > bPeriode) continue;
        if (rorech.seek(Value(schluessel(*heute))) && !rorech.eof()) continue;
        neu.push_back(heute->recno());
      }
      for (std::uint32_t n : neu) {
        heute->goTo(n);
        table::selectArea(rorech.number());
        rorech.append();
        SATZCOPY("RHEUTE");
        rorech.unlock();
      }
      closedbf("RHEUTE");
    }
  }
  closedbf("RORECH");
  closedbf("BEL");
  // RECH is left selected in order 1, whatever order it had on entry.
  table::selectArea(rech.number());
  rech.setOrder(1);
  return 0;
}

// Runs the two steps in their required order: BLOG_CreateGesamt fills QXBLOG_B.DBF,
// BLOG_CreateOPBelege turns it into OPKONSOL.DBF.
int BLOG_CreateOp(const std::string& vPeriode, const std::string& bPeriode, const std::string& ktoArt,
                  const std::string& roDifferenz) {
  const std::string ro = roDifferenz.empty() ? std::string(" ") : roDifferenz;
  BLOG_Fehler("START " + vPeriode, false);
  // Counted after the start line is written, so a difference at the end comes from messages of
  // this run.
  const int vorher = blogMeldungen();
  BLOG_CreateGesamt(vPeriode, bPeriode, ktoArt);
  if (jahrBelegt()) return 1;
  const int r = BLOG_CreateOPBelege(vPeriode, bPeriode, ro);
  if (blogMeldungen() != vorher) {
    if (lang::variableExists("okNachtlaufRot")) lang::setVariable("okNachtlaufRot", Value(true));
    // The clerk is warned when a list exists that may be incomplete; after a failure there is no
    // result to warn about.
    if (r == 0)
      box("Die r\x81" "ckdatierten OP sind nicht vollst\x84ndig: die OP-Protokolle sind nicht aktuell, siehe " +
          firmenVerzeichnis() + "QXBLOG.LOG");
  }
  return r;
}

}  // namespace qx::fibu::perioden

using qx::lang::Value;
namespace args = qx::lang::args;

// Makes the function callable by name from the interpreted code. Without a fourth argument
// roDifferenz is a blank, which leaves out the alignment with today's items.
QX_FUNCTION(BLOG_CreateOp) {
  return Value(qx::fibu::perioden::BLOG_CreateOp(args::textOr(args[0]), args::textOr(args[1]), args::textOr(args[2]),
                                                 args::textOr(args[3], " ")));
}
QX_FUNCTION(BLOG_CreateGesamt) {
  return Value(qx::fibu::perioden::BLOG_CreateGesamt(args::textOr(args[0]), args::textOr(args[1]), args::textOr(args[2])));
}
QX_FUNCTION(BLOG_CreateOPBelege) {
  return Value(qx::fibu::perioden::BLOG_CreateOPBelege(args::textOr(args[0]), args::textOr(args[1]),
                                                       args::textOr(args[2], " ")));
}
