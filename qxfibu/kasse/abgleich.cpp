// Voucher numbering of the cash book beyond the single save: the split
// command (KASSE_Split), the reconciliation with the period's journal
// (KASSE_ABGL: journal lines of the cash account the book lacks are taken
// over, lines whose journal line was deleted are dropped, the account's
// lines renumbered) and the sort (KASSE_SORT: the account's lines
// renumbered in voucher-date order).  Both renumberings hold the period's
// cash book exclusively, walk the temporary order ZWIKASSE (period,
// account, voucher date, previous number) and carry the new numbers into
// the journal lines of the cash book ("KAS", or numbered "X  ").
#include <algorithm>
#include <string>
#include <unordered_set>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/kassenbuch.h"

namespace qx::fibu::kasse {
namespace {

using lang::Value;

std::string weiter(const std::string& c) {
  if (c.empty() || c[0] == ' ') return "a";
  return std::string(1, static_cast<char>(c[0] + 1));
}

bool gesperrt() {
  if (textVar("cSperre") != "J") return false;
  maske("FI PER GESPERRT");
  return true;
}

void aufErsteZeile() {
  table::WorkArea* kas = table::areaByAlias("KASBU");
  if (!kas) return;
  table::selectArea(kas->number());
  QXSEEK("KASBU", 1, Value(zeilenKey()));
}

// The cash book of the period reopened exclusively; false (and shared
// again, on the account's first line) when another instance holds it.
bool exklusiv() {
  closedbf("KASBU");
  if (opendbf("QXKASBU", "KASBU", "", false, {}, false).empty()) {
    maske("DATEI IN BENUTZ");
    opendbf("QXKASBU", "KASBU");
    aufErsteZeile();
    return false;
  }
  return true;
}

// The catalogue orders rebuilt, the table opened shared again.
void wiederGemeinsam() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE");
  const std::string dir = varText("cDirPeriode");
  kas.orderListClear();
  if (const TabellenDef* d = tabelle("QXKASBU"))
    for (const auto& o : d->ordnungen) kas.orderCreate(dir + o.datei, o.schluessel, Value(), false);
  kas.commit();
  closedbf("KASBU");
  opendbf("QXKASBU", "KASBU");
  aufErsteZeile();
}

}  // namespace

// Renumbers the account's lines of the period in voucher-date order (the
// table open exclusively); leaves the next number in nLfdNr / cLfdChar.
void umnummerieren() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  const std::string key = zeilenKey();
  kas.orderListClear();
  const std::uint32_t n = kas.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    kas.goTo(r);
    text(kas, "SORT_NR", feld(kas, "BEL_NR"));
  }
  kas.commit();
  const std::string zwi = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "ZWIKASSE.NTX";
  table::selectArea(kas.number());
  kas.orderCreate(zwi, "PERIODE+KONTONR+BEL_DAT+SORT_NR", Value(), false);
  long lfd = 1;
  std::string ch = " ";
  kas.seek(Value(key));
  while (zeileDesKontos(kas, key)) {
    const std::string alt = feld(kas, "SORT_NR").substr(0, 3);
    const std::string neu = drei(lfd) + ch;
    text(kas, "BEL_NR", neu);
    const double snr = zahl(kas, "BUCH_SNR");
    if (snr > 0 && buch && snr <= buch->lastRec()) {
      satz::KeepArea keep;
      buch->goTo(static_cast<std::uint32_t>(snr));
      const std::string bel = feld(*buch, "BEL_NR");
      if ((feld(*buch, "BUCH_ART").rfind("KAS", 0) == 0 || bel.rfind("X  ", 0) == 0) &&
          textutil::rtrim(bel) != textutil::rtrim(neu)) {
        table::selectArea(buch->number());
        if (!satzlock()) {
          kas.skip(1);
          continue;
        }
        text(*buch, "BEL_NR", neu);
        buch->flush();
        buch->unlock();
      }
    }
    kas.skip(1);
    if (zeileDesKontos(kas, key) && feld(kas, "SORT_NR").substr(0, 3) == alt) {
      ch = weiter(ch);
    } else {
      ++lfd;
      ch = " ";
    }
  }
  kas.commit();
  if (buch) buch->commit();
  setzen("nLfdNr", Value(static_cast<long long>(lfd)));
  setzen("cLfdChar", Value(ch));
  setzen("cEMBelNr", Value(drei(lfd) + ch));
  auffrischen("EMASK-BELNR");
}

// The journal lines of the cash account the book (open exclusively) lacks
// taken over, the lines whose journal line was blanked dropped.
void abgleichUebernehmen(const std::string& konto) {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_ABGL");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  // the journal lines the book already holds, by record number
  std::unordered_set<long long> verbunden;
  kas.orderListClear();
  for (std::uint32_t r = 1, n = kas.lastRec(); r <= n; ++r) {
    kas.goTo(r);
    if (!kas.deleted() && zahl(kas, "BUCH_SNR") > 0) verbunden.insert(static_cast<long long>(zahl(kas, "BUCH_SNR")));
  }
  if (buch) {
    satz::KeepArea keep;
    const int ord = buch->order();
    buch->setOrder(0);
    for (std::uint32_t r = 1, n = buch->lastRec(); r <= n; ++r) {
      buch->goTo(r);
      const std::string soll = pad(feld(*buch, "SOLL"), 7), haben = pad(feld(*buch, "HABEN"), 7);
      if (leer(soll) || leer(haben) || (soll != konto && haben != konto) || buch->deleted()) continue;
      if (verbunden.count(r)) continue;
      table::selectArea(kas.number());
      satzadd();
      SATZCOPY("BUCH");
      text(kas, "KONTONR", konto);
      text(kas, "GKONTONR", soll == konto ? haben : soll);
      std::string vz = haben == konto ? "-" : "+";
      kas.put("BUCH_SNR", Value(static_cast<long long>(r)));
      text(kas, "BEL_NR", drei(static_cast<long>(kas.lastRec())));
      double betrag = zahl(*buch, "BETRAG");
      if (betrag < 0) {
        vz = vz == "-" ? "+" : "-";
        betrag = -betrag;
      }
      text(kas, "VZ", vz);
      geld(kas, "BETRAG", betrag);
      kas.unlock();
      verbunden.insert(r);
    }
    buch->setOrder(ord);
    // lines whose journal line was deleted (any cash account of the period)
    for (std::uint32_t r = 1, n = kas.lastRec(); r <= n; ++r) {
      kas.goTo(r);
      const double snr = zahl(kas, "BUCH_SNR");
      if (kas.deleted() || snr <= 0 || snr > buch->lastRec()) continue;
      buch->goTo(static_cast<std::uint32_t>(snr));
      if (leer(feld(*buch, "SOLL")) && leer(feld(*buch, "HABEN"))) {
        table::selectArea(kas.number());
        delsatz();
      }
    }
  }
  kas.commit();
}

int KASSE_Split() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_SPLIT");
  const std::uint32_t rec = kas.recno();
  if (gesperrt()) return 0;
  if (!leer(textVar("cEditNr"))) return 0;
  lang::PrivateScope scope;
  const std::string sp = textVar("cSPNr");
  lang::declarePrivate("cEMSPNr", Value(nummer(sp) != 0 ? sp : pad(textVar("cEMBelNr"), 3).substr(0, 3)));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KASSE SPLIT"), Value("/Q=27 /Q=-9 ")});
  if (lkey() == 27) return 0;
  const long nr = nummer(textVar("cEMSPNr"));
  setzen("cSPNr", Value(nr == 0 ? std::string(3, ' ') : drei(nr)));
  const std::string key = zeilenKey();
  table::selectArea(kas.number());
  if (nr == 0) {
    setzen("cLfdChar", Value(std::string(" ")));
    long hoch = 0;
    QXSEEK("KASBU", 1, Value(key));
    for (; zeileDesKontos(kas, key); kas.skip(1)) hoch = std::max(hoch, nummer(feld(kas, "BEL_NR")));
    setzen("nLfdNr", Value(static_cast<long long>(hoch + 1)));
  } else {
    const std::string gruppe = key + drei(nr);
    QXSEEK("KASBU", 1, Value(gruppe));
    std::string letzte;
    bool da = false;
    for (; zeileDesKontos(kas, key) && feld(kas, "BEL_NR").substr(0, 3) == drei(nr); kas.skip(1)) {
      letzte = pad(feld(kas, "BEL_NR"), 4).substr(3, 1);
      da = true;
    }
    setzen("nLfdNr", Value(static_cast<long long>(nr)));
    setzen("cLfdChar", Value(da ? weiter(letzte) : std::string(" ")));
  }
  kas.goTo(rec);
  setzen("cEMBelNr", Value(drei(static_cast<long>(varZahl("nLfdNr"))) + textVar("cLfdChar")));
  auffrischen("INFO-SPLITT-*");
  auffrischen("EMASK-BELNR");
  return 0;
}

int KASSE_ABGL() {
  if (gesperrt()) return 0;
  if (!leer(textVar("cEditNr"))) return 0;
  const std::string antwort = maske("EINGABE RICHTIG");
  if (antwort.rfind("J", 0) != 0) return 0;
  const std::string konto = kasseKonto();
  if (konto.empty()) return 0;
  if (!exklusiv()) return 1;
  abgleichUebernehmen(konto);
  umnummerieren();
  wiederGemeinsam();
  return 1;
}

int KASSE_SORT() {
  if (!leer(textVar("cEditNr"))) return 0;
  if (gesperrt()) return 0;
  setzen("nLfdNr", Value(1LL));
  setzen("cLfdChar", Value(std::string(" ")));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KASSE SORT"), Value("/Q=27 /Q=-9 /Q=-5 ")});
  if (lkey() != -5) return 0;
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_SORT");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  const std::string key = zeilenKey();
  {
    satz::KeepArea keep;
    table::selectArea(kas.number());
    QXSEEK("KASBU", 1, Value(key));
    for (; zeileDesKontos(kas, key); kas.skip(1)) {
      const double snr = zahl(kas, "BUCH_SNR");
      if (snr <= 0) continue;
      bool gleich = false;
      if (buch && snr <= buch->lastRec()) {
        satz::KeepArea k2;
        buch->goTo(static_cast<std::uint32_t>(snr));
        gleich = chck(zahl(*buch, "BETRAG")) == chck(zahl(kas, "BETRAG"));
      }
      if (!gleich) {
        maske("FI KASSE SORTFE");
        return 1;
      }
    }
  }
  if (!exklusiv()) return 1;
  umnummerieren();
  wiederGemeinsam();
  return 1;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace ka = qx::fibu::kasse;

QX_FUNCTION(KASSE_Split) { return Value(ka::KASSE_Split()); }
QX_FUNCTION(KASSE_ABGL) { return Value(ka::KASSE_ABGL()); }
QX_FUNCTION(KASSE_SORT) { return Value(ka::KASSE_SORT()); }
