// The register's small functions the asset mask, the register form and the
// print definitions call by name: the supplier and asset account fields,
// the acquisition date, the amount display, the print header, the
// free-text search, the reorganisation of all schedules and the choice of
// a list's sort order.
//
// The acquisition date is edited as the text cZugang and reaches ZUGANG
// only as a calendar date (or blank): a wrong date typed and then left
// with Esc must not stay in the asset.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/afaeinheit.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

bool kalenderDatum(std::string_view d) {
  if (d.size() != 8) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int j = ziffern(d, 0, 4), m = ziffern(d, 4, 2), t = ziffern(d, 6, 2);
  if (j < 1 || m < 1 || m > 12 || t < 1) return false;
  static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool schalt = (j % 4 == 0 && j % 100 != 0) || j % 400 == 0;
  return t <= tage[m - 1] + (m == 2 && schalt ? 1 : 0);
}

namespace {

}  // namespace

bool afaSachkonto(const std::string& konto, std::string* kstJn) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || leer(konto)) return false;
  satz::KeepArea keep;
  const std::uint32_t rec = kto->recno();
  const int ord = kto->order();
  const std::string key = "S" + pad(konto, 7);
  kto->setOrder(2);
  const bool da = kto->seek(Value(key)) && !kto->eof() && feld(*kto, "ART") + pad(feld(*kto, "KONTONR"), 7) == key;
  if (da && kstJn) *kstJn = feld(*kto, "KST_JN");
  kto->setOrder(ord);
  kto->goTo(rec);
  return da;
}

namespace {

void ktoGet(const char* art, const char* feldName) {
  satz::KeepArea keep;
  definition::laufe("KTO_GET", {Value(art), Value(feldName), Value(0LL)});
}

}  // namespace

int afa_liefkto() {
  ktoGet("K", "afa->lief_ktonr");
  return 3;
}

int afa_setLiefkto(int nPara) {
  if (nPara == 1 && lkey() != -6) return 0;
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_SETLIEFKTO");
  // the supplier's account is sought by its number alone
  table::WorkArea* kto = table::areaByAlias("KTO");
  const std::string konto = feld(afa, "LIEF_KTONR");
  if (kto && !leer(konto)) {
    satz::KeepArea keep;
    const std::uint32_t rec = kto->recno();
    const int ord = kto->order();
    kto->setOrder(1);
    if (kto->seek(Value(pad(konto, 7))) && !kto->eof() && pad(feld(*kto, "KONTONR"), 7) == pad(konto, 7)) {
      text(afa, "LIEF_NAME", feld(*kto, "KONTOBEZ"));
      text(afa, "LIEF_KODE", feld(*kto, "SUCHKODE"));
    }
    kto->setOrder(ord);
    kto->goTo(rec);
  }
  return 20;
}

int afa_ktonr() {
  ktoGet("S", "afa->kontonr");
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_KTONR");
  std::string kst;
  if (!afaSachkonto(feld(afa, "KONTONR"), &kst) || kst != "J") text(afa, "KST", "");
  return 3;
}

int afa_vzugang() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_VZUGANG");
  varSetzen("cZugang", Value(feld(afa, "ZUGANG")));
  return 0;
}

int afa_nzugang() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_NZUGANG");
  const std::string z = pad(textVar("cZugang"), 8);
  if (!leer(z) && !kalenderDatum(z)) return 1;
  text(afa, "ZUGANG", leer(z) ? std::string() : z);
  return 0;
}

std::string dzafa(double n, int len, int dec) {
  if (n != 0) return DZ(n, len, dec);
  const int vor = std::max(0, len - dec - 2);
  return std::string(static_cast<std::size_t>(vor), ' ') + "0" +
         (dec == 2 ? std::string(",--") : std::string(static_cast<std::size_t>(std::max(0, dec + 1)), ' '));
}

int z2A_einkopf() {
  definition::laufe("QXEMASK", {Value("FI DRUCK KOPF")});
  definition::setLkey(0);
  return 0;
}

Value Suche_AFAFreitext(const std::string& rubrik) {
  const Value vorher = varWert("cFreitextSuche");
  varSetzen("cSeek", Value(""));
  definition::laufe("QXEMASK", {Value("FI KTO FREITEXT"), Value("/ESC=on  /T<Freitextsuche/T>")});
  if (lkey() == 27) {
    varSetzen("cFreitextSuche", vorher);
    return Value(0LL);
  }
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
  return Value::array({Value("XFIND"), varWert("cFreitextSuche"), Value("QXAFA")});
}

int SUCHE_AFAFreitextMSK() {
  const Value r = Suche_AFAFreitext("KOPF-FREITEXT");
  if (!r.isArray()) {
    if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value("KOPF-FREITEXT")});
    return 0;
  }
  const Value projekt = varWert("oProjekt");
  if (!projekt.isObject()) return 0;
  const Value browser = lang::objectGet(projekt, "aBrowser");
  if (!browser.isArray() || browser.arr().items.empty() || !browser.arr().items[0].isObject()) return 0;
  lang::ArgList a{r.arr().items[0], r.arr().items[1], r.arr().items[2]};
  lang::objectCall(browser.arr().items[0], "DatenLaden", a.args());
  return 0;
}

namespace {

// One pass of the reorganisation over the assets with a commercial type:
// a schedule protected by hand ("J") is marked "X" and kept once, every
// other one is built again.  The pass is one unit of the valuation's year
// table (its file lock held and its changes written as they come, the
// table committed once at the end).  The assets are taken in the walk's
// order, read first, and the year table's schedules in one walk after
// them (Bestand), so that no asset seeks its records.  On the database
// server the assets are locked together a block at a time, read again by
// the locks' batch (each block's locks given up at its end), the year
// table's walk kept for the rebuilds (keepWalk), and the year records of the next
// ones named ahead (after a change that moved the table's rows, from the
// next asset on, the block growing again while none does).
void reorgLauf(table::WorkArea& afa, bool steuer) {
  definition::laufe("QXDISP", {Value("ANZDAT")});
  AFA_SetBilanzArt(steuer ? "S" : "H");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_REORG");
  JahresEinheit einheit(jj, steuer ? "REORG;S;" : "REORG;H;");
  if (!einheit.offen()) return;
  struct Anlage {
    std::uint32_t satz;
    std::string snr;
  };
  std::vector<Anlage> anlagen;
  table::selectArea(afa.number());
  for (afa.goTop(); !afa.eof(); afa.skip(1))
    if (!leer(feld(afa, "AFA_ART"))) anlagen.push_back({afa.recno(), feld(afa, "SNR")});
  Bestand bestand(jj);
  server::SeekHints* afaHinweise = server::seekHints(afa.server());
  constexpr std::size_t kBlock = 64;
  std::size_t gesperrtBis = 0, genanntBis = 0, schritt = 1;
  const char* schutz = steuer ? "AFA_2SCHUT" : "AFA_SCHUTZ";
  for (std::size_t i = 0; i < anlagen.size(); ++i) {
    if (afaHinweise && i >= gesperrtBis) {
      if (i > 0) afa.unlock();  // (the block before)
      gesperrtBis = std::min(anlagen.size(), i + kBlock);
      std::vector<std::uint32_t> saetze;
      for (std::size_t k = i; k < gesperrtBis; ++k) saetze.push_back(anlagen[k].satz);
      // (the batch reads them again after their locks: no read of them before)
      afaHinweise->willLockRecords(saetze);
    }
    const bool bewegt = bestand.bewegt();
    if (i >= genanntBis || bewegt) {
      schritt = bewegt ? 1 : std::min(schritt * 2, kBlock);
      genanntBis = std::min(anlagen.size(), i + schritt);
      std::vector<std::string> snrs;
      for (std::size_t k = i; k < genanntBis; ++k) snrs.push_back(anlagen[k].snr);
      bestand.vorlesen(snrs);
    }
    const std::uint32_t rec = anlagen[i].satz;
    definition::laufe("QXDISP", {Value("ANZDAT"), Value(10LL)});
    table::selectArea(afa.number());
    afa.goTo(rec);
    if (pad(feld(afa, schutz), 1) == "J") {
      if (satzlock()) {
        text(afa, schutz, "X");
        if (!afaHinweise) afa.runlock(rec);
      }
    } else if (!afaHinweise || satzlock()) {
      // (on the server the asset's lock is the block's, given up with it;
      // afa_werte leaves a lock its caller holds)
      afa_werte("LOESCH_JJ NEU", steuer ? "S" : "H", steuer ? "S" : "H");
    }
  }
  table::selectArea(afa.number());
  if (afaHinweise) afa.unlock();
  if (!anlagen.empty()) afa.goTo(anlagen.back().satz);
  afa.skip(1);
}

}  // namespace

// With the register on the database server the whole reorganisation, both
// passes and the marks of the protected schedules, is one server
// transaction (each pass's unit a part of it): killed before its commit it
// leaves the year tables as they were, after it both rebuilt.
int afa_reorg() {
  const std::string a = definition::frage("LAUF STARTEN");
  if (a.rfind('J', 0) != 0) return 0;
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_REORG");
  std::optional<server::Unit> transaktion;
  if (afa.server()) transaktion.emplace();
  reorgLauf(afa, false);
  reorgLauf(afa, true);
  AFA_SetBilanzArt("H");
  table::selectArea(afa.number());
  if (std::string grund; transaktion && !transaktion->commit(grund)) {
    QxError("Anlagen: Die Reorganisation ist auf dem Server nicht abzuschlie\xe1" "en; die Abschreibungswerte "
            "bleiben, wie sie waren: " + grund);
    return 0;
  }
  return 1;
}

int afa_nsort(const std::string& sort, int art) {
  if (lkey() != -6 && varZahl("ms_button") != 3) return 0;
  const std::string wahl = definition::frage(("FI SORT " + std::to_string(art % 10)).c_str());
  table::WorkArea& sys = satz::areaOf("AFASYS", "AFA_NSORT");
  satz::KeepArea keep;
  table::selectArea(sys.number());
  sys.goTo(1);
  // The settings record is another clerk's too: written under its lock.
  if (!sys.eof() && sys.fieldPos("SORTART" + sort) > 0) {
    const bool hatte = sys.isLocked(1);
    if (hatte || satzlock()) {
      text(sys, "SORTART" + sort, wahl);
      if (!hatte) sys.runlock(1);
    }
  }
  return 0;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(afa_liefkto) { return Value(static_cast<long long>(an::afa_liefkto())); }
QX_FUNCTION(afa_setLiefkto) { return Value(static_cast<long long>(an::afa_setLiefkto(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(afa_ktonr) { return Value(static_cast<long long>(an::afa_ktonr())); }
QX_FUNCTION(afa_vzugang) { return Value(static_cast<long long>(an::afa_vzugang())); }
QX_FUNCTION(afa_nzugang) { return Value(static_cast<long long>(an::afa_nzugang())); }
QX_FUNCTION(dzafa) { return Value(an::dzafa(numberOr(args[0]), static_cast<int>(intOr(args[1])), static_cast<int>(intOr(args[2])))); }
QX_FUNCTION(z2A_einkopf) { return Value(static_cast<long long>(an::z2A_einkopf())); }
QX_FUNCTION(Suche_AFAFreitext) { return an::Suche_AFAFreitext(textOr(args[0])); }
QX_FUNCTION(SUCHE_AFAFreitextMSK) { return Value(static_cast<long long>(an::SUCHE_AFAFreitextMSK())); }
QX_FUNCTION(afa_reorg) { return Value(static_cast<long long>(an::afa_reorg())); }
QX_FUNCTION(afa_nsort) { return Value(static_cast<long long>(an::afa_nsort(textOr(args[0]), static_cast<int>(intOr(args[1]))))); }
