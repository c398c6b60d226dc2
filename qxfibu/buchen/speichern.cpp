// Saving a booking of the booking mask: Buch_PBSave (the save action) and
// Buch_Save (checks, the open-item kind, the posting by kind, the clearing
// of the mask, the booked mark of a bank statement line).
//
// A save is whole or nothing: every check runs before anything is written;
// a neighbour that is not there (payment of an open item, batch and
// association payments, returned debits, the split sub-mask) is named, and
// the booking then posts nothing (nBetrag 0, n_lkey 27), so an invoice's
// new open item is removed again and no journal line is written.  A bank
// statement line is marked booked only when this save wrote a journal line,
// and a line that is booked already (booked by another clerk since it was
// taken over) is refused with every entry kept.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

using namespace buchen;

namespace {

Value refuse(const char* feldName, const char* meldung) { return Value::array({Value(feldName), Value(meldung)}); }

// A neighbour of the save (the split, the reversal and the payments, which
// stand on the booking), called by name.
void nachbar(const char* name) { lang::callFunction(name, {}); }

bool kstPflicht(const char* alias, const std::string& konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a && !leerWeiss(konto) && !a->eof() && feld(*a, "KONTONR") == pad(konto, 7) && feld(*a, "KST_JN") == "J";
}

}  // namespace

bool belegDatumFalsch(const std::string& periode, const std::string& belDat) {
  if (periode.size() < 6 || periode.substr(4, 2) == "13") return false;
  const std::string check = textutil::trim(varText("cBuchDatumCheck"));
  if (check.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(check.c_str(), &end, 10);
  if (!(check == "0" || (end && *end == 0 && n > 0))) return false;
  const std::string erster = periode.substr(0, 6) + "01";
  const std::string von = datum::plusMonate(erster, static_cast<int>(-n));
  const std::string bis = datum::plusMonate(erster, static_cast<int>(n + 1));
  return belDat < von || belDat >= bis;
}

namespace {

// Browser n of the running form reloaded by a command word.
void browserLaden(int n, const char* wie) {
  Value projekt;
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value liste = lang::objectGet(projekt, "aBrowser");
  if (!liste.isArray() || static_cast<int>(liste.arr().items.size()) < n || !liste.arr().items[n - 1].isObject()) return;
  const int vorher = table::currentAreaNumber();
  lang::PrivateScope scope;
  lang::declarePrivate("oSaveListe", liste.arr().items[n - 1]);
  lang::eval(std::string("oSaveListe:Datenladen('") + wie + "')");
  table::selectArea(vorher);
}

// The fields of the bank statement line and of the bank details.
void bankZeileVerbucht(table::WorkArea& buch) {
  Value nr;
  if (!lang::tryGetVariable("nBank_F6_Buch", nr) || !nr.isNumber() || nr.asDouble() <= 0) return;
  table::WorkArea* bvk = table::areaByAlias("BVK");
  const std::uint32_t satzNr = static_cast<std::uint32_t>(nr.asInt());
  if (bvk && satzNr <= bvk->lastRec()) {
    table::selectArea(bvk->number());
    bvk->goTo(satzNr);
    // the save holds this line's lock since before the posting; a number
    // already there is never overwritten
    if (satzlock() && zahl(*bvk, "BUCH_SNR") == 0) {
      bvk->put("BUCH_SNR", Value(static_cast<long long>(buch.recno())));
      text(*bvk, "SACHBE", satz::publicText("cp_sbnr"));
      updFibu("KTOAUSZ", "A", "Kto-Auszug " + feld(*bvk, "KONTONR") + " Verbucht " + satz::publicText("cp_sbnr"));
    }
    bvk->unlock();
    // the pre-assigned account of the bank details, learned once
    table::WorkArea* bank = table::areaByAlias("BANK");
    if (bank && bvk->fieldPos("BLZ") && leerWeiss(feld(*bvk, "GKONTONR")) && !leerWeiss(feld(*bvk, "BLZ"))) {
      const std::string key = feld(*bvk, "BLZ") + feld(*bvk, "BANKKONTO");
      const Value r = QXSEEK("BANK", 2, Value(key));
      if (!(r.isText() && r.text() == kEofMarker) && !bank->eof() && bank->fieldPos("VORB_KONTO") &&
          leerWeiss(feld(*bank, "VORB_KONTO"))) {
        const std::string konto = pad(varText("cBankAktKontoNr"), 7);
        std::string vorb;
        if (feld(buch, "SOLL") == konto) vorb = feld(buch, "HABEN");
        else if (feld(buch, "HABEN") == konto) vorb = feld(buch, "SOLL");
        if (!vorb.empty()) {
          table::selectArea(bank->number());
          // learned another time when another clerk holds the bank details
          if (satzlock()) {
            text(*bank, "VORB_KONTO", vorb);
            updFibu("QXBANK.DBF", "A");
            bank->unlock();
          }
        }
      }
    }
    const bool schnell = varWahr("okSchnellModus");
    if (!schnell) browserLaden(2, "REFRESH");
    // the statement side window moves on to the next unbooked line too
    Value auszug;
    if (!lang::tryGetVariable("oKAuszug", auszug) || !auszug.isObject() || !lang::isMemberVar(auszug, "TaskModusCargo"))
      auszug = Value();
    const Value cargo = dialogs::taskCargoCopy(auszug);
    if (cargo.isArray() && cargo.arr().items.size() >= 6) {
      if (lang::isFunction("Buch_GoNext")) lang::callFunction("Buch_GoNext", {bvk->get("KONTONR")});
      // under the cargo's lock, which the window's thread takes too
      dialogs::changeTaskCargo(auszug, [](Value& c) {
        if (!c.isArray() || c.arr().items.size() < 6) return;
        auto& e = c.arr().items;
        e[3] = Value(-1);
        e[2] = Value(true);
        e[5] = Value(false);
      });
      if (!schnell) browserLaden(1, "HOME");
    } else if (lang::isFunction("Buch_GoNext")) {
      lang::callFunction("Buch_GoNext", {});
    }
  } else if (lang::isFunction("Buch_RefreshBrowser") && lang::variableExists("oProjekt")) {
    lang::callFunction("Buch_RefreshBrowser", {});
  }
  lang::setVariable("nBank_F6_Buch", Value(0));
}

// The statement line being booked is locked from before the posting until
// bankZeileVerbucht has marked it, so another clerk cannot book it in between.
// The guard drops the lock on every way out of the save that did not mark it.
class BankZeilenSperre {
 public:
  enum Stand { keine, gesperrt, verbucht, belegt };
  Stand sperren() {
    Value nr;
    if (!lang::tryGetVariable("nBank_F6_Buch", nr) || !nr.isNumber() || nr.asDouble() <= 0) return keine;
    table::WorkArea* bvk = table::areaByAlias("BVK");
    const std::uint32_t satzNr = static_cast<std::uint32_t>(nr.asInt());
    if (!bvk || satzNr > bvk->lastRec() || !bvk->fieldPos("BUCH_SNR")) return keine;
    const int vorher = table::currentAreaNumber();
    table::selectArea(bvk->number());
    bvk->goTo(satzNr);
    Stand stand = belegt;
    if (satzlock()) {
      // read again under the lock: another clerk may have booked it since
      bvk->goTo(satzNr);
      alias_ = bvk->alias();
      satzNr_ = satzNr;
      stand = gesperrt;
      if (zahl(*bvk, "BUCH_SNR") != 0) {
        freigeben();
        stand = verbucht;
      }
    }
    table::selectArea(vorher);
    return stand;
  }
  // The line's booked mark as a follow-up of the journal line that books
  // it (REQUIRES: sperren() gave gesperrt).
  BuchungsFolgen marke() {
    BuchungsFolgen f;
    table::WorkArea* bvk = table::areaByAlias(alias_);
    if (!bvk || satzNr_ == 0) return f;
    const std::uint32_t stand = bvk->recno();
    bvk->goTo(satzNr_);
    const std::string sb = satz::publicText("cp_sbnr");
    f.aendern(*bvk, {{"BUCH_SNR", BuchungsFolgen::satzNummer()}, {"SACHBE", Value(sb)}}, "KTOAUSZ", "A",
              "Kto-Auszug " + feld(*bvk, "KONTONR") + " Verbucht " + sb);
    bvk->goTo(stand);
    return f;
  }
  void freigeben() {
    if (satzNr_ == 0) return;
    table::WorkArea* bvk = table::areaByAlias(alias_);
    if (bvk && bvk->isLocked(satzNr_)) bvk->runlock(satzNr_);
    satzNr_ = 0;
  }
  ~BankZeilenSperre() { freigeben(); }

 private:
  std::string alias_;
  std::uint32_t satzNr_ = 0;
};

void leeren() {
  const int kst = LaengeKST() > 0 ? LaengeKST() : 8;
  const int ktr = lang::isFunction("LaengeKTraeger") ? static_cast<int>(lang::callFunction("LaengeKTraeger", {}).asInt()) : 10;
  auto t = [](const char* n, std::size_t w) { lang::setVariable(n, Value(std::string(w, ' '))); };
  lang::setVariable("cBuchArt", Value("B  "));
  lang::setVariable("cVBelNr", Value(varText("cBelNr")));
  t("cBelNr", 15);
  lang::setVariable("cVSoll", Value(varText("cSoll")));
  lang::setVariable("cVHaben", Value(varText("cHaben")));
  lang::setVariable("nVBetrag", geldWert(varZahl("nBetrag")));
  t("cSoll", 7);
  t("cHaben", 7);
  lang::setVariable("cVBuchText", Value(varText("cBuchText")));
  lang::setVariable("c2VBuchText", Value(varText("c2BuchText")));
  t("cBuchText", 30);
  t("c2BuchText", 30);
  for (const char* n : {"nBetrag", "nSic2Betrag", "nStBetrag", "nOPAusb", "nOPDiff", "nFWOpAusb", "nFBetrag"})
    lang::setVariable(n, geldWert(0));
  t("cSteuer", 3);
  for (const char* n : {"cStSH", "cStArt", "cRechArt", "cRechFArt", "cAusbuchungOP"}) t(n, 1);
  t("cRechNr", 15);
  t("cKST", static_cast<std::size_t>(kst));
  t("cKST2", static_cast<std::size_t>(kst));
  t("cKTraeger", static_cast<std::size_t>(ktr > 0 ? ktr : 10));
  t("cOPBelNr", 15);
  t("cOpAusb", 7);
  lang::setVariable("cSplitNr", Value(""));
  t("cFremdBelNr", 15);
  t("cFKode", 3);
  lang::setVariable("cUStID", Value(""));
  lang::setVariable("cLetztesEingabeFeld", Value(""));
}

// One journal line of the booking (both sides posted).
void journalZeile(const std::string& art) {
  buchAdd(art, varText("cSoll"), varText("cHaben"), varZahl("nBetrag"), varText("cSteuer"), varZahl("nStBetrag"),
          pad(varText("cBuchText"), 30) + varText("c2BuchText"), varText("cFKode"), varZahl("nFBetrag"));
}
bool nochBuchen() { return chck(varZahl("nBetrag")) != 0 && lkey() != 27; }

void splitten() {
  const std::string text = varText("cBuchText");
  nachbar("QxBUCHSplitt");
  lang::setVariable("cBuchText", Value(text));
}

}  // namespace

Value Buch_Save(std::string_view cModus) {
  const std::string soll = varText("cSoll"), haben = varText("cHaben"), belNr = varText("cBelNr");
  const std::string periode = varText("cPeriode"), fKode = varText("cFKode"), buchArt = varText("cBuchArt");
  const bool dz = cModus == "DZ";
  // 1-3 period lock (as the register holds it now: the period window may
  // have locked it since the form opened it) and cost centre
  Buch_SperreAuffrischen();
  if (varText("cSperre").rfind("J", 0) == 0) return refuse("cBuchArt", "Periode ist gesperrt, Eingabe nicht M\x94glich !");
  // a closing run stopped in the period left its totals to be rebuilt
  if (periodeSummenImAufbau(periode))
    return Value::array({Value("cBuchArt"), Value(summenImAufbauText(periode.substr(0, 6)))});
  const bool kstS = kstPflicht("S_KTO", soll), kstH = kstPflicht("H_KTO", haben);
  if (kstS || kstH) {
    const std::string kst = varText("cKST");
    if (leerWeiss(kst) || !KST_Check(kst, kstS ? soll : haben)) return refuse("cKST", "Kostenstellen fehlt !");
  }
  // 4 a currency that requires its foreign amount
  if (!leerWeiss(fKode) && textutil::trim(buchArt) != "KK" && chck(varZahl("nBetrag")) != 0 && chck(varZahl("nFBetrag")) == 0) {
    table::WorkArea& info = satz::areaOf("INFO", "BUCH_SAVE");
    const std::string key = "FW" + pad(textutil::trim(fKode), static_cast<std::size_t>(satz::fieldLen(info, "KEY1")));
    QXSEEK("INFO", 1, Value(key));
    if (!info.eof() && feld(info, "ART") + feld(info, "KEY1") == key && feld(info, "TEXT").rfind("J", 0) == 0)
      return refuse("nBetrag", "Fremdw\x84hrungsbetrag nicht definiert!");
  }
  // 5-6 voucher number, nothing entered
  if (!dz && leerWeiss(belNr)) {
    if (!leerWeiss(soll + haben)) return refuse("cBelNr", "Falsche Belegnummer !");
    return lkey() == 13 ? Value("cBuchArt") : Value(0);
  }
  // 7-8 the accounts, as the chart holds them now (another clerk may have
  // changed an account since its field was left)
  table::WorkArea& sKto = satz::areaOf("S_KTO", "BUCH_SAVE");
  table::WorkArea& hKto = satz::areaOf("H_KTO", "BUCH_SAVE");
  sKto.readCommitted();
  hKto.readCommitted();
  const bool sDa = !leerWeiss(soll) && !sKto.eof() && feld(sKto, "KONTONR") == pad(soll, 7);
  const bool hDa = !leerWeiss(haben) && !hKto.eof() && feld(hKto, "KONTONR") == pad(haben, 7);
  if (!leerWeiss(soll) && !leerWeiss(haben)) {
    const std::string paar = (sDa ? feld(sKto, "ART") : std::string(" ")) + (hDa ? feld(hKto, "ART") : std::string(" "));
    if (paar == "DD" || paar == "KK" || paar == "DK" || paar == "KD" || pad(soll, 7) == pad(haben, 7))
      return refuse("cSoll", "Soll/Haben Falsch !");
  }
  if ((!leerWeiss(soll) && !sDa) || (!leerWeiss(haben) && !hDa)) return refuse("cSoll", "Soll/Haben Falsch !");
  // 9 the voucher date
  if (belegDatumFalsch(periode, varText("cBelDat"))) return refuse("cBelDat", "Datum Falsch !");
  // 10 the open-item kind
  const Value rechArt = Def_RechArt();
  if (rechArt.isArray()) return rechArt;
  const bool mitPosten = rechArt.isNumber() && rechArt.asInt() == 0;

  // a statement line is booked once: its lock is held through the posting,
  // and a line booked meanwhile is not booked again
  BankZeilenSperre bankSperre;
  const BankZeilenSperre::Stand bankStand = bankSperre.sperren();
  switch (bankStand) {
    case BankZeilenSperre::verbucht:
      lang::setVariable("nBank_F6_Buch", Value(0));
      return refuse("cBuchArt", "Kontoauszugszeile ist schon verbucht !");
    case BankZeilenSperre::belegt:
      return refuse("cBuchArt", "Datensatz gesperrt ! BVK");
    default:
      break;
  }
  // the line's booked mark goes with the journal line that books it (one
  // unit: a save killed after its line leaves the mark to the recovery);
  // a booking whose lines take no follow-ups marks it after the posting
  std::optional<FolgenMitgeben> bankMarke;
  if (bankStand == BankZeilenSperre::gesperrt) bankMarke.emplace(bankSperre.marke());

  // the posting, by kind
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_SAVE");
  const std::uint32_t letzteVorher = buch.lastRec();
  const std::string art = textutil::trim(buchArt), rechA = varText("cRechArt"), ausb = varText("cAusbuchungOP");
  if (art == "ROP" || art == "RLD") {
    nachbar("QxBuchRueckOp");
  } else if ((buchArt == "DS " || buchArt == "KS ") && mitPosten) {
    nachbar("QxBuchStapelZahlung");
    if (nochBuchen()) journalZeile(buchArt.substr(0, 1) + "Z");
  } else if (art == "DSG") {
    nachbar("QxBuchVerbandZahlung");
  } else if ((rechA == "D" || rechA == "K") && ausb != "J" && mitPosten) {
    lang::PrivateScope scope;
    lang::declarePrivate("nRGRecno", Value(0));
    // the item and its journal line are one unit, and so are the line
    // and the item's discount split line
    NeuerPosten einheit;
    BuchungsFolgen skontoZeile;
    struct SplitFrei {
      ~SplitFrei() {
        if (table::WorkArea* s = table::areaByAlias("SPLIT")) s->unlock();
      }
    } splitFrei;
    if (QxBuchRech(&skontoZeile) != 0) return Value(0);
    FolgenDazu skontoMit(std::move(skontoZeile));
    if ((leerWeiss(soll) || leerWeiss(haben)) && nochBuchen()) splitten();
    table::WorkArea& rech = satz::areaOf("RECH", "BUCH_SAVE");
    const std::uint32_t rg = static_cast<std::uint32_t>(varZahl("nRGRecno"));
    if (nochBuchen()) {
      journalZeile(rechA + varText("cRechFArt"));
    } else if (rg != 0) {
      table::selectArea(rech.number());
      rech.goTo(rg);
      if (satzlock()) {
        updFibu("QXRECH.DBF", "L",
                "Abbruch KTO " + feld(rech, "KONTONR") + " " + feld(rech, "FART") + " " + feld(rech, "NUMMER"));
        delsatz();
        rech.unlock();
      }
      table::selectArea(buch.number());
    }
  } else if (leerWeiss(soll) || leerWeiss(haben)) {
    splitten();
    if (nochBuchen()) journalZeile("");
  } else if (ausb == "J") {
    nachbar("QxBuchOp");
  } else if (nochBuchen()) {
    journalZeile("");
  }
  const bool geschrieben = buch.recno() > letzteVorher && !buch.eof();

  // after posting
  if (lang::isFunction("Buch_XT_Load"))
    lang::callFunction("Buch_XT_Load", {Value("XSHOB"), Value(periode), Value(soll), Value(haben), geldWert(varZahl("nBetrag"))});
  leeren();
  Value projekt;
  const bool form = lang::tryGetVariable("oProjekt", projekt) && projekt.isObject();
  if (form && lang::isFunction("Buch_EmaskReFresh")) lang::callFunction("Buch_EmaskReFresh", {});
  if (geschrieben) {
    bankZeileVerbucht(buch);
  } else {
    // nothing written: a statement line being booked stays open
    if (lang::variableExists("nBank_F6_Buch")) lang::setVariable("nBank_F6_Buch", Value(0));
    if (form && lang::isFunction("Buch_RefreshBrowser")) lang::callFunction("Buch_RefreshBrowser", {});
  }
  table::selectArea(buch.number());
  lang::setVariable("n_lkey", Value(0));
  return Value("cBuchArt");
}

void Buch_Meldung(const Value& r) {
  if (!r.isArray() || r.arr().items.size() < 2) return;
  Value projekt;
  if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject()) {
    Value status = lang::isMemberVar(projekt, "aStatusZeile") ? lang::objectGet(projekt, "aStatusZeile") : Value();
    const Value eintrag = Value::array({r.arr().items[1], Value("4"), Value("6")});
    if (status.isArray()) {
      auto& items = status.arr().items;
      if (items.size() < 5) items.resize(5);
      items[4] = eintrag;
    }
  } else {
    QxError(r.arr().items[1].isText() ? r.arr().items[1].text() : std::string());
  }
}

Value Buch_PBSave(bool lGoEdit) {
  const auto start = std::chrono::steady_clock::now();
  Value anzeige;
  const bool mitAnzeige = lang::tryGetVariable("aAbSpeichern", anzeige) && anzeige.isArray() && anzeige.arr().items.size() >= 2;
  auto zeige = [&](bool an) {
    if (!mitAnzeige) return;
    anzeige.arr().items[0] = Value(an);
    if (anzeige.arr().items[1].isObject()) lang::eval("aAbSpeichern[2]:Refresh()");
  };
  zeige(true);
  lang::setVariable("nStBetrag", geldWert(ErmSteuer(varText("cSteuer"), varZahl("nBetrag"), varText("cStArt"))));
  Value r = Buch_Save("");
  Value projekt;
  const bool form = lang::tryGetVariable("oProjekt", projekt) && projekt.isObject();
  std::string ziel = "cBuchArt";
  if (r.isArray() && r.arr().items.size() >= 2) {
    ziel = r.arr().items[0].isText() ? r.arr().items[0].text() : ziel;
    Buch_Meldung(r);
  } else if (form && lang::isMemberVar(projekt, "oEmask") && lang::objectGet(projekt, "oEmask").isObject()) {
    // the cleared context into every entry field, so no field stores what it showed before
    lang::eval("oProjekt:oEmask:Refresh()");
  }
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20) && mitAnzeige)
    lang::callFunction("SLEEP", {Value(20)});  // on the runtime's clock, so the indicator is seen
  zeige(false);
  if (lGoEdit && form && lang::isMemberVar(projekt, "oEmask") && lang::objectGet(projekt, "oEmask").isObject()) {
    lang::PrivateScope scope;
    lang::declarePrivate("cBuchZielFeld", Value(ziel));
    lang::eval("oProjekt:oEmask:GoEdit(nil, 0, cBuchZielFeld)");
  }
  return Value(ziel);
}

}  // namespace qx::fibu

QX_FUNCTION(Buch_Save) { return qx::fibu::Buch_Save(qx::lang::args::textOr(args[0])); }
QX_FUNCTION(Buch_PBSave) { return qx::fibu::Buch_PBSave(qx::lang::args::logicalOr(args[0], false)); }
