// Rebates per invoice of a batch payment: the rebate dialog ds_rabatt for
// the item RECH stands on, the key function DEF_RGRT of its list "FI DZAHL
// RAB" and the field functions of its masks (VR_RabKST, NR_RabKST,
// NR_RabProz, NR_FwRabBetr).
//
// The rebate lines of the batch's items stay in the work table RGRT
// (ZWIDSG_RGRT in the temp folder, created on the dialog's first call of a
// batch, closed with the batch): one line per item and rebate account.
// The recomputation (F7) writes the item's rebate total into its
// allocation line (RABATT, FW_RABATT); the posting books every line with an
// amount and an account.  A proposal copies the percentages of the
// account's rebate group (QXRAB, KONTONR "G" + group) into an item that has
// no rebate yet.
#include <string>

#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/stapel.h"

namespace qx::fibu {

using lang::Value;

namespace {

table::WorkArea& rech() { return satz::areaOf("RECH", "DS_RABATT"); }

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

bool gefunden(const Value& v, table::WorkArea& a) { return !(v.isText() && v.text() == kEofMarker) && !a.eof(); }

std::string rechKode() {
  const std::string k = feld(rech(), "FW_KODE");
  return leerWeiss(k) ? varText("cFKode") : k;
}

// The rebate lines of an invoice.
Value rgrtStruktur() {
  auto c = [](const char* n, int w) { return Value::array({Value(n), Value("C"), Value(w), Value(0)}); };
  auto n = [](const char* n, int w, int d) { return Value::array({Value(n), Value("N"), Value(w), Value(d)}); };
  return Value::array({c("FART", 1), c("NUMMER", 15), c("RAB_KTONR", 7), n("RAB_PROZ", 6, 2), n("RAB_BETRAG", 14, 2),
                       n("FW_RABBETR", 14, 2), c("KST", 8)});
}

std::string postenSchluessel() { return feld(rech(), "FART") + feld(rech(), "NUMMER"); }

// The rebate work table on the item's first line.
void aufErsteZeile(table::WorkArea& rgrt) {
  satz::KeepArea keep;
  table::selectArea(rgrt.number());
  rgrt.seek(Value(postenSchluessel()));
}

// Positions KTO on the rebate line's account; true when it is there.
bool rabattKonto(table::WorkArea& rgrt) {
  table::WorkArea& kto = satz::areaOf("KTO", "DS_RABATT");
  const std::string k = pad(feld(rgrt, "RAB_KTONR"), 7);
  const Value v = QXSEEK("KTO", 1, Value(k));
  return gefunden(v, kto) && feld(kto, "KONTONR") == k;
}

}  // namespace

int ds_rabatt(const std::string& gruppeArg) {
  table::WorkArea& r = rech();
  std::string gruppe = textutil::trim(gruppeArg);
  const std::string fart = feld(r, "FART");
  if (r.eof() || (fart != "R" && fart != "G")) {
    menue("FALSCHE");
    return 0;
  }
  // 3 the work table on the first call of the batch
  if (!table::areaByAlias("RGRT")) {
    if (!table::areaByAlias("RAB")) lang::callFunction("opendbf", {Value("QXRAB"), Value("RAB")});
    std::string datei = "ZWIDSG_RGRT";
    satz::KeepArea keep;
    if (CreateDBFTemp(datei, std::string("RGRT"), rgrtStruktur(), Value("FART+NUMMER+RAB_KTONR")) != 0 ||
        !table::areaByAlias("RGRT")) {
      if (lang::isFunction("QxMsgBox"))
        lang::callFunction("QxMsgBox", {Value("Datei " + varText("cQXTemp") + "ZWIDSG_RGRT.DBF nicht anlegbar ! ")});
      return 0;
    }
  }
  table::WorkArea& rgrt = satz::areaOf("RGRT", "DS_RABATT");
  table::WorkArea* rab = table::areaByAlias("RAB");
  // 4 the group's percentages for an item without a rebate yet
  go_zwi();
  table::WorkArea& zwi = satz::areaOf("ZWI", "DS_RABATT");
  if (rab && (zwi.eof() || zahl(zwi, "RABATT") == 0)) {
    satz::KeepArea keep;
    const std::string konto = pad(varText("cKontoNr"), 7);
    auto schluessel = [&](const std::string& k) {
      const Value v = QXSEEK("RAB", 1, Value(k));
      return gefunden(v, *rab) && feld(*rab, "KONTONR").rfind(k, 0) == 0;
    };
    if (gruppe.empty() && !schluessel(konto) && schluessel("G")) {
      table::WorkArea* adr = table::areaByAlias("ADR");
      if (adr && adr->fieldPos("GRUPPE") > 0) {
        const Value v = QXSEEK("ADR", 1, Value(konto));
        const std::string g = gefunden(v, *adr) && feld(*adr, "KONTONR") == konto ? textutil::trim(feld(*adr, "GRUPPE")) : "";
        if (!g.empty() && schluessel("G" + g)) gruppe = g;
      }
    }
    if (!gruppe.empty() && schluessel("G" + gruppe)) {
      for (; !rab->eof() && textutil::trim(feld(*rab, "KONTONR")) == "G" + gruppe; rab->skip(1)) {
        const std::string k = postenSchluessel() + pad(feld(*rab, "RAB_KTONR"), 7);
        table::selectArea(rgrt.number());
        if (!(rgrt.seek(Value(k)) && !rgrt.eof() && feld(rgrt, "FART") + feld(rgrt, "NUMMER") + feld(rgrt, "RAB_KTONR") == k))
          satzadd();
        else if (!satzlock())
          continue;
        text(rgrt, "FART", feld(r, "FART"));
        text(rgrt, "NUMMER", feld(r, "NUMMER"));
        text(rgrt, "RAB_KTONR", feld(*rab, "RAB_KTONR"));
        geld(rgrt, "RAB_PROZ", zahl(*rab, "RAB_PROZ"));
        rgrt.unlock();
        table::selectArea(rab->number());
      }
    }
  }
  // 5 the list until the rebates fit the item
  for (;;) {
    aufErsteZeile(rgrt);
    table::selectArea(rgrt.number());
    if (lang::isFunction("QXSUCHE"))
      lang::callFunction("QXSUCHE", {Value("FI DZAHL RAB"), Value("{'RGRT', 1, RECH->FART + RECH->NUMMER}")});
    table::selectArea(r.number());
    go_zwi();
    if (DZ_OP() < 0 && !zwi.eof() && zahl(zwi, "RABATT") > 0) {
      menue("FALSCHE");
      continue;
    }
    break;
  }
  table::selectArea(r.number());
  return 0;
}

int DEF_RGRT(int nKey) {
  table::WorkArea& r = rech();
  table::WorkArea& rgrt = satz::areaOf("RGRT", "DEF_RGRT");
  const std::string satzKey = textutil::rightAligned(static_cast<long long>(r.recno()), 6);
  table::selectArea(rgrt.number());
  if (nKey == 28 || nKey == -1) {
    if (nKey == 28) satzadd();
    else if (rgrt.eof() || !satzlock()) return 7;
    text(rgrt, "FART", feld(r, "FART"));
    text(rgrt, "NUMMER", feld(r, "NUMMER"));
    const bool mi = varZahl("CP_FWR") > 0 && !leerWeiss(rechKode());
    rgrt.unlock();
    if (lang::isFunction("QXEMASK"))
      lang::callFunction("QXEMASK", {Value(mi ? "FI DZAHL RAB MI" : "FI DZAHL RAB"), Value("/Q=27 /Q=-9 /ESC=on")});
    DEF_RGRT(-6);
  } else if (nKey == -4) {
    std::uint32_t gemerkt = 0;
    if (!rgrt.eof() && satzlock()) {
      delsatz();
      rgrt.unlock();
      gemerkt = rgrt.recno();
    }
    DEF_RGRT(-6);
    aufErsteZeile(rgrt);
    if (gemerkt > 0) rgrt.goTo(gemerkt);
    return 7;
  } else if (nKey == -6 && (feld(r, "FART") == "R" || feld(r, "FART") == "G")) {
    double haus = 0, fremd = 0;
    const std::string key = postenSchluessel();
    for (rgrt.seek(Value(key)); !rgrt.eof() && feld(rgrt, "FART") + feld(rgrt, "NUMMER") == key; rgrt.skip(1)) {
      if (zahl(rgrt, "RAB_PROZ") != 0 && satzlock()) {
        geld(rgrt, "RAB_BETRAG", zahl(r, "BETRAG") * 0.01 * zahl(rgrt, "RAB_PROZ"));
        geld(rgrt, "FW_RABBETR", zahl(r, "FW_BETRAG") * 0.01 * zahl(rgrt, "RAB_PROZ"));
        rgrt.unlock();
      }
      if (!leerWeiss(feld(rgrt, "RAB_KTONR"))) {
        haus += zahl(rgrt, "RAB_BETRAG");
        fremd += zahl(rgrt, "FW_RABBETR");
      }
    }
    table::WorkArea& zwi = satz::areaOf("ZWI", "DEF_RGRT");
    table::selectArea(zwi.number());
    if (zwi.order() != 1) zwi.setOrder(1);
    if (!(zwi.seek(Value(satzKey)) && !zwi.eof() && feld(zwi, "SATZNR") == satzKey)) {
      satzadd();
      text(zwi, "SATZNR", satzKey);
      text(zwi, "KONTONR", feld(r, "KONTONR"));
    } else if (!satzlock()) {
      table::selectArea(rgrt.number());
      return 7;
    }
    geld(zwi, "RABATT", chck(haus));
    geld(zwi, "FW_RABATT", chck(fremd));
    zwi.unlock();
    table::selectArea(rgrt.number());
  }
  aufErsteZeile(rgrt);
  table::selectArea(rgrt.number());
  return 7;
}

int VR_RabKST() {
  table::WorkArea& rgrt = satz::areaOf("RGRT", "VR_RABKST");
  satz::KeepArea keep;
  if (!rabattKonto(rgrt)) return 1;
  table::WorkArea& kto = satz::areaOf("KTO", "VR_RABKST");
  if (feld(kto, "KST_JN") != "J") return 1;
  // the account's cost centre proposed: 3 has the mask show the changed
  // value as the field is entered (with 0 its buffer would keep the blank
  // it was built with, and leaving the field would write that back)
  if (leerWeiss(feld(rgrt, "KST")) && !leerWeiss(feld(kto, "KST"))) {
    text(rgrt, "KST", feld(kto, "KST"));
    return 3;
  }
  return 0;
}

int NR_RabKST() {
  table::WorkArea& rgrt = satz::areaOf("RGRT", "NR_RABKST");
  satz::KeepArea keep;
  if (lkey() == -6 || varZahl("ms_button") == 3) {
    table::WorkArea* info = table::areaByAlias("INFO");
    if (info) {
      {
        satz::KeepArea k2;
        QXSEEK("INFO", 1, Value("KO"), Value(""), 1);
        table::selectArea(info->number());
        suchliste::QXSUCHE("FI BUCH KST", Value("INFO"));
      }
      if (lkey() != 27 && !info->eof() && feld(*info, "ART") == "KO") {
        const std::string k = feld(*info, "KEY1");
        text(rgrt, "KST", k.substr(0, std::min<std::size_t>(k.size(), static_cast<std::size_t>(std::max(LaengeKST(), 0)))));
      }
    }
    varSetzen("n_lkey", Value(0));
  }
  const bool pflicht = rabattKonto(rgrt) && feld(satz::areaOf("KTO", "NR_RABKST"), "KST_JN") == "J";
  if (!pflicht) text(rgrt, "KST", std::string(8, ' '));
  return pflicht && leerWeiss(feld(rgrt, "KST")) ? 1 : 0;
}

int NR_RabProz() {
  table::WorkArea& rgrt = satz::areaOf("RGRT", "NR_RABPROZ");
  if (varWahr("FeldUpdate") && (varZahl("CP_FWR") == 0 || leerWeiss(rechKode()))) {
    geld(rgrt, "RAB_BETRAG", zahl(rech(), "BETRAG") * 0.01 * zahl(rgrt, "RAB_PROZ"));
    geld(rgrt, "FW_RABBETR", Akt2FWR(zahl(rgrt, "RAB_BETRAG"), rechKode(), varText("cBeldat")));
  }
  return 3;
}

int NR_FwRabBetr() {
  table::WorkArea& rgrt = satz::areaOf("RGRT", "NR_FWRABBETR");
  if (varWahr("FeldUpdate")) geld(rgrt, "FW_RABBETR", Akt2FWR(zahl(rgrt, "RAB_BETRAG"), rechKode(), varText("cBeldat")));
  return 3;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace f = qx::fibu;
}  // namespace

QX_FUNCTION(ds_rabatt) { return Value(f::ds_rabatt(textOr(args[0]))); }
QX_FUNCTION(DEF_RGRT) { return Value(f::DEF_RGRT(intOr(args[0]))); }
QX_FUNCTION(VR_RabKST) { return Value(f::VR_RabKST()); }
QX_FUNCTION(NR_RabKST) { return Value(f::NR_RabKST()); }
QX_FUNCTION(NR_RabProz) { return Value(f::NR_RabProz()); }
QX_FUNCTION(NR_FwRabBetr) { return Value(f::NR_FwRabBetr()); }
