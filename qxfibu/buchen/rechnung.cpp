// The open item of an invoice or credit note (QxBuchRech) and its removal
// (loeschRG).  The item is created from the booking context; its number is
// the voucher number and must be new for (side, kind, account): open, or
// archived within the last 180 days.  The duplicate test is repeated under
// the creation lock of QXRECH, and the item's key fields are written before
// that lock is released, so two clerks saving the same number at once get
// one item and one refusal.  The item's lock is released while the clerk
// reviews its payment terms and taken again for the rest of the writing.
#include <cstdio>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// The key of an item in order 1 of QXRECH and QXALTR.
std::string postenKey(const std::string& art, const std::string& nummer, const std::string& fart,
                      const std::string& konto) {
  return pad(art, 1) + pad(nummer, 15) + pad(fart, 1) + pad(konto, 7);
}
bool gleicherKey(table::WorkArea& a, const std::string& key) {
  return !a.eof() && feld(a, "ART") + feld(a, "NUMMER") + feld(a, "FART") + feld(a, "KONTONR") == key;
}

bool offenDa(const std::string& key) {
  table::WorkArea& r = satz::areaOf("RECH", "QXBUCHRECH");
  QXSEEK("RECH", 1, Value(key));
  return gleicherKey(r, key);
}

// An archived item of the key dated on or after the day 180 days ago.
bool archivJung(const std::string& key) {
  table::WorkArea* altr = table::areaByAlias("ALTR");
  if (!altr) return false;
  const os::LocalDateTime t = os::localNow();
  char heute[16];
  std::snprintf(heute, sizeof heute, "%04d%02d%02d", t.year, t.month, t.day);
  const std::string grenze = datum::plusTage(heute, -180);
  satz::KeepArea keep;
  table::selectArea(altr->number());
  const int vorher = altr->order();
  if (vorher != 1) altr->setOrder(1);
  bool jung = false;
  if (altr->seek(Value(key)))
    for (; gleicherKey(*altr, key); altr->skip(1))
      if (feld(*altr, "DATUM") >= grenze) {
        jung = true;
        break;
      }
  if (vorher != 1) altr->setOrder(vorher);
  return jung;
}

void doppelt(const std::string& fart) {
  const std::string maske = std::string("FI FALSCHE ") + (fart == "G" ? "GUT" : "RGNR");
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value(maske)});
  else QxError(maske);
  lang::setVariable("nBetrag", geldWert(0));
}

}  // namespace

// The form the clerk reviews the payment terms of a new item in.
inline constexpr const char* kZkodeMaske = "QxFib_RG_ZKode.MSK";

int QxBuchRech(BuchungsFolgen* skontoZeile) {
  lang::PrivateScope scope;
  lang::declarePrivate("cSatzArt", Value("A1"));
  const std::string belNr = varText("cBelNr");
  lang::setVariable("cRechNr", Value(belNr));
  const std::string art = pad(varText("cRechArt"), 1), fart = pad(varText("cRechFArt"), 1);
  const std::string konto = pad(varText("cKontoNr"), 7);
  const std::string key = postenKey(art, belNr, fart, konto);
  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHRECH");
  if (offenDa(key) || archivJung(key)) {
    doppelt(fart);
    return 1;
  }
  // the counter account's cost-centre duty; KTO on the partner account
  table::WorkArea& kto = satz::areaOf("KTO", "QXBUCHRECH");
  const std::string gegen = pad(varText("cGKontonr"), 7);
  QXSEEK("KTO", 1, Value(gegen));
  const std::string kstJn = !kto.eof() && feld(kto, "KONTONR") == gegen ? feld(kto, "KST_JN") : std::string();
  QXSEEK("KTO", 1, Value(konto));
  const bool ktoDa = !kto.eof() && feld(kto, "KONTONR") == konto;

  // the item, appended under the creation lock after the test is repeated there
  table::selectArea(rech.number());
  bool ohneNotiz = false;
  {
    ErstellSperre sperre(rech);
    rech.refresh();
    if (table::NtxIndex* i = rech.index(1)) i->refresh();
    if (offenDa(key)) {
      doppelt(fart);
      return 1;
    }
    // the item is noted before it is appended (see NeuerPosten)
    ohneNotiz = !NeuerPosten::notieren(rech, rech.lastRec() + 1, art, belNr, fart, konto);
    if (!ohneNotiz) {
      table::selectArea(rech.number());
      satzadd();
      text(rech, "ART", art);
      text(rech, "FART", fart);
      text(rech, "KONTONR", konto);
      text(rech, "NUMMER", belNr);
      rech.flush();
    }
  }
  if (ohneNotiz) {
    QxError("Die Rechnung " + textutil::trim(belNr) + " kann nicht angelegt werden: QXRECH.NEU ist nicht beschreibbar.");
    lang::setVariable("nBetrag", geldWert(0));
    return 1;
  }
  const double betrag = varZahl("nBetrag"), stBetrag = varZahl("nStBetrag"), fBetrag = varZahl("nFBetrag");
  text(rech, "DATUM", varText("cBelDat"));
  text(rech, "SACHBE", satz::publicText("cp_sbnr"));
  text(rech, "ZKODE", ktoDa ? feld(kto, "ZKODE") : std::string());
  text(rech, "SUCHKODE", ktoDa ? feld(kto, "SUCHKODE") : std::string());
  text(rech, "GKONTONR", gegen);
  text(rech, "ST_SCHL", varText("cSteuer"));
  text(rech, "FREMDNR", varText("cFremdBelNr"));
  text(rech, "PERIODE", varText("cPeriode"));
  geldFallsDa(rech, "BETRAG", betrag < 0 ? -betrag : betrag);
  geldFallsDa(rech, "ST_BETRAG", stBetrag < 0 ? -stBetrag : stBetrag);
  geldFallsDa(rech, "FW_BETRAG", fBetrag < 0 ? -fBetrag : fBetrag);
  text(rech, "FW_KODE", varText("cFKode"));
  text(rech, "VNR", ktoDa ? feld(kto, "VNR") : std::string());
  if (satz::publicText("cp_para").find("SPERRE-" + art + fart + "=on") != std::string::npos) text(rech, "GESPERRT", "J");
  for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT", "BIS_SONS", "BIS_SEPA", "FW_BIS_ZAH", "FW_BIS_SKO",
                        "FW_BIS_SON"})
    geldFallsDa(rech, f, 0);
  const std::uint32_t nr = rech.recno();
  lang::setVariable("nRGRecno", Value(static_cast<long long>(nr)));
  DefZkode();

  // the clerk reviews the terms; no lock is held while the form waits (its
  // fields and callbacks lock the item for each change)
  rech.unlock();
  if (lang::isFunction("QXPROJEKT") && Qxfile(kZkodeMaske)) {
    lang::callFunction("QXPROJEKT", {Value(kZkodeMaske)});
  } else {
    QxError(std::string("Die Maske ") + kZkodeMaske + " fehlt; die Rechnung wird nicht angelegt.");
    lang::setVariable("n_lkey", Value(27));
  }
  table::selectArea(rech.number());
  rech.goTo(nr);
  if (lkey() == 27) {
    lang::setVariable("nBetrag", geldWert(0));
    lang::setVariable("nFBetrag", geldWert(0));
    if (!rech.isLocked(nr) && !satzlock()) return 1;
    delsatz();
    rech.unlock();
    return 1;
  }
  if (ktoDa && feld(kto, "SAMMEL") == "J") {
    // the one-time address of a collective account's item; the item is not
    // locked while the address mask waits, only for the write after it
    {
      rech.unlock();
      const Value kenn = RGSamm_adressen(rech.get("SAMMKENN"));
      table::selectArea(rech.number());
      rech.goTo(nr);
      if (!satzlock()) {
        lang::setVariable("n_lkey", Value(27));
        return 1;
      }
      rech.put("SAMMKENN", kenn);
    }
  }
  table::selectArea(rech.number());
  rech.goTo(nr);
  if (!rech.isLocked(nr) && !satzlock()) {
    lang::setVariable("n_lkey", Value(27));
    return 1;
  }
  if (lang::isFunction("ifBank_Einzug") && lang::callFunction("ifBank_Einzug", {rech.get("ZKODE")}).isTrue() && ktoDa)
    text(rech, "BANKEINZUG", feld(kto, "BANKEINZUG"));
  updFibu("QXRECH.DBF", "N", "Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.unlock();

  // a split line for discount with cost centre: written with the item's
  // journal line (the caller's unit), never before it
  Value skontoKst;
  const std::string kst = varText("cKST");
  if (kstJn == "J" && !leerWeiss(kst) && !leerWeiss(gegen) && lang::tryGetVariable("tfSkontoKst", skontoKst) && skontoKst.isTrue()) {
    BuchungsFolgen eigene;
    BuchungsFolgen& f = skontoZeile ? *skontoZeile : eigene;
    table::WorkArea& split = satz::areaOf("SPLIT", "QXBUCHRECH");
    table::selectArea(split.number());
    if (split.order() != 1) split.setOrder(1);
    const std::string steuer = pad(varText("cSteuer"), 3);
    const std::string skey = art + fart + pad(belNr, 15) + steuer + pad(kst, static_cast<std::size_t>(satz::fieldLen(split, "KST")));
    const std::vector<std::pair<std::string, Value>> werte = {
        {"ART", Value(art)},          {"FART", Value(fart)}, {"NUMMER", Value(belNr)},
        {"ST_SCHL", Value(steuer)},   {"KST", Value(kst)},   {"BETRAG", geldWert(betrag < 0 ? -betrag : betrag)}};
    if (split.seek(Value(skey)) && !split.eof() &&
        feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") + feld(split, "ST_SCHL") + feld(split, "KST") == skey) {
      satzlockOderAbbruch();  // held until the line is booked (the caller lets go of it)
      f.aendern(split, werte, "QXSPLIT.DBF", "?", "");
    } else {
      f.anhaengen(split, werte, "QXSPLIT.DBF", "?", "");
    }
    if (!skontoZeile) {
      // called by name: the line's write as a unit of its own
      folgenSchreiben(std::move(eigene), 0);
      split.unlock();
    }
    table::selectArea(rech.number());
  }
  return 0;
}

int loeschRG() {
  table::WorkArea& rech = satz::areaOf("RECH", "LOESCHRG");
  char nr[16];
  std::snprintf(nr, sizeof nr, "%5u", rech.recno());
  std::string zeile = satz::publicText("cp_datum") + " " + satz::publicText("cp_sbnr") + " RG \xfb  " + nr;
  Value inhalt = lang::callFunction("SATZINHALT", {Value("RECH")});
  zeile += (inhalt.isText() ? inhalt.text() : std::string()) + "\r\n";
  const std::string datei = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXSTORNO.TXT";
  strfile(zeile, datei, true);
  delrech("DEL");
  return 1;
}

}  // namespace qx::fibu

QX_FUNCTION(QxBuchRech) { return qx::lang::Value(qx::fibu::QxBuchRech()); }
QX_FUNCTION(loeschRG) { return qx::lang::Value(qx::fibu::loeschRG()); }
