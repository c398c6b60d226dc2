/*
 * Answers F7 in entry fields by showing a list or form and copying a value of the chosen record
 * into the field, and decides which cost centres an account may carry. The last key travels in
 * n_lkey: it opens the lookup, and what the list leaves there decides whether the field is
 * written. KST_GET publishes the account as the private cSelectKto before its form opens, so
 * KST_KTOFilter can read it by name while the lookup runs. That filter and KST_Check share the
 * rule in erlaubt, so picked and typed cost centres meet the same test.
 */
#include "qxfibu/common/lookup.h"

#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "basics/function/ini/ini.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

constexpr int kF7 = -6, kEsc = 27, kEnter = 13;

std::string trim(std::string_view s) { return textutil::trim(s); }

void setLkey(int n) { lang::setVariable("n_lkey", Value(n)); }

// Takes the length from section VERW of the settings array, as a number or as text. Anything that
// does not give a positive number falls back to the default: "6" gives 6, while "0", blank or
// plain letters give the default.
int laenge(const char* key, int vorgabe) {
  Value ini;
  if (!lang::tryGetVariable("aSysDatDBI", ini) || !ini.isArray()) return vorgabe;
  Value v = INIFind(ini, Value("VERW"), key);
  int n = v.isNumber() ? static_cast<int>(v.asInt()) : v.isText() ? std::atoi(trim(v.text()).c_str()) : 0;
  return n > 0 ? n : vorgabe;
}

// Is the key found exactly in the area's order (the record's key trimmed
// equal to the wanted one)?
bool kstDefHat(table::WorkArea& def, const std::string& konto, const char* art, const std::string& key) {
  // A cost centre without a main cost centre has a blank TEXT6; a blank key must not count as
  // listed.
  if (trim(key).empty()) return false;
  if (def.order() != 1) def.setOrder(1);
  // The sought key is built from fixed widths, account 7, kind 2 and key 15, so the account has to
  // arrive already padded. The fields are compared again after the seek, so a hit on a merely
  // similar key is refused.
  if (!def.seek(Value(konto + art + pad(key, 15))) || def.eof()) return false;
  return feldStreng(def, "KONTONR") == konto && feldStreng(def, "ART") == art && trim(feldStreng(def, "KEY")) == trim(key);
}

// The rule for the cost-centre record INFO stands on.
bool erlaubt(table::WorkArea& info, std::string_view kontoText) {
  // No account, or a KSTDEF that is not open or is empty, means there is no restriction to apply.
  if (trim(kontoText).empty()) return true;
  table::WorkArea* def = table::areaByAlias("KSTDEF");
  if (!def || def->lastRec() == 0) return true;
  // Padding keeps a short number from matching a longer one: "42" becomes "42" plus five blanks,
  // does not meet the lines of 4200, and so counts as an account without lines.
  const std::string konto = pad(kontoText, 7);
  const int vorher = def->order();
  if (vorher != 1) def->setOrder(1);
  bool ok = false;
  if (!def->seek(Value(konto)) || def->eof() || feldStreng(*def, "KONTONR") != konto) {
    ok = true;
  } else {
    // INFO must already stand on the cost centre to be judged. Its own number is tried first, then
    // its main cost centre, so with only KH 1 listed for 3400, cost centre 100 passes through its
    // TEXT6.
    ok = kstDefHat(*def, konto, "KO", feldStreng(info, "KEY1").substr(0, 15)) ||
         kstDefHat(*def, konto, "KH", feldStreng(info, "TEXT6").substr(0, 8));
  }
  if (vorher != 1) def->setOrder(vorher);
  return ok;
}

// Runs a search list or form of the base library by name; a form whose mask
// file is not there counts as left with Esc.
void zeige(const char* runner, const char* name, const char* alias = nullptr) {
  const bool form = std::string_view(runner) == "QXPROJEKT";
  if (form && !Qxfile(name)) {
    QxError(std::string("Datei ") + name + " nicht vorhanden !");
    setLkey(kEsc);
    return;
  }
  if (alias) lang::callFunction(runner, {Value(name), Value(alias)});
  else lang::callFunction(runner, {Value(name)});
}

// Positions the area for a list, at the key or, failing that, at the next one in order. The
// caller's work area is kept, but the order set here stays, so a caller that needs the old order
// must restore it.
void softSeek(table::WorkArea& a, int order, const std::string& key) {
  table::KeepArea keep;
  table::selectArea(a.number());
  if (a.order() != order) a.setOrder(order);
  a.seek(Value(key), true);
  // The thread's soft-seek setting is left off, so that later seeks do not inherit it.
  lang::threadSettings().softSeek = false;
}

}  // namespace

int LaengeKST() { return laenge("KST-LAENGE", 8); }
int LaengeKTraeger() { return laenge("KTRAEGER-LAENGE", 10); }

// An empty account accepts any cost centre, even one that does not exist. Otherwise the record
// found must carry exactly the number given: "10" is refused although 100 exists.
bool KST_Check(std::string_view kst, std::string_view konto) {
  if (trim(konto).empty()) return true;
  table::WorkArea& info = satz::areaOf("INFO", "KST_CHECK");
  if (QXSEEK("INFO", 1, Value("KO" + trim(kst))).text() == kEofMarker) return false;
  if (feldStreng(info, "ART") != "KO" || trim(feldStreng(info, "KEY1")) != trim(kst) || trim(kst).empty()) return false;
  return erlaubt(info, konto);
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;

std::string trim(std::string_view s) { return qx::textutil::trim(s); }
}  // namespace

QX_FUNCTION(LaengeKST) { return Value(fibu::LaengeKST()); }
QX_FUNCTION(LaengeKTraeger) { return Value(fibu::LaengeKTraeger()); }
QX_FUNCTION(KST_Check) { return Value(fibu::KST_Check(textOr(args[0]), textOr(args[1]))); }
// Judges the INFO record currently stood on. Without a text in cSelectKto every record passes.
QX_FUNCTION(KST_KTOFilter) {
  Value konto;
  if (!qx::lang::tryGetVariable("cSelectKto", konto) || !konto.isText()) return Value(true);
  return Value(fibu::erlaubt(satz::areaOf("INFO", "KST_KTOFILTER"), konto.text()));
}

// KTO_GET(cKTOArt, cFeld, nKTORec, nSuchArt): the account list on F7, or the
// account found by a typed number (search kind 1: the first, 2: the last
// whose number begins with it).  3: show all fields again.
QX_FUNCTION(KTO_GET) {
  qx::lang::PrivateScope scope;
  const std::string art = textOr(args[0]);
  qx::lang::declarePrivate("cKTOArt", Value(art));
  qx::lang::declarePrivate("cFeld", Value(textOr(args[1])));
  long long rec = intOr(args[2], 0);
  const int suchArt = intOr(args[3], 0);
  qx::lang::declarePrivate("nSuchArt", Value(suchArt));
  qx::table::WorkArea& kto = satz::areaOf("KTO", "KTO_GET");
  // Record 1 as argument stands for the record KTO is on now; it is the one gone back to after the
  // F7 list.
  if (rec == 1) rec = kto.recno();
  qx::lang::declarePrivate("nKTORec", Value(rec));
  qx::table::KeepArea keep;
  const int order = kto.order();
  const auto ziel = fibu::feldZiel(textOr(args[1]));
  const std::string wert = trim(fibu::lesenText(ziel));
  qx::table::selectArea(kto.number());
  if (fibu::lkey() == fibu::kF7) {
    fibu::softSeek(kto, 2, art + wert);
    fibu::zeige("QXPROJEKT", "QXFIB_KTO_BROWSER.MSK");
    // The number has to be written before QXGOTO, which moves KTO off the chosen record.
    if (fibu::lkey() != fibu::kEsc && !kto.eof()) fibu::schreiben(ziel, kto.get("KONTONR"));
    qx::QXGOTO("KTO", rec);
    fibu::setLkey(0);
  } else if (!wert.empty() && suchArt > 0) {
    if (kto.order() != 2) kto.setOrder(2);
    if (kto.seek(Value(art + wert)) && !kto.eof()) {
      // A number typed in full is kept as it is; only a beginning is extended to the last match.
      if (suchArt == 2 && trim(fibu::feldStreng(kto, "KONTONR")) != wert) {
        // "z" sorts after the digits, so the seek passes every number with this beginning and one
        // step back reaches the last of them: "157" of kind S seeks "S157z" and steps back to
        // 1576. Should that step end in another kind, the first match is sought again.
        fibu::softSeek(kto, 2, art + wert + "z");
        kto.skip(-1);
        if (fibu::feldStreng(kto, "ART") != art) kto.seek(Value(art + wert));
      }
      fibu::schreiben(ziel, kto.get("KONTONR"));
    }
  }
  if (kto.order() != order) kto.setOrder(order);
  return Value(3);
}

// The code-table lookups on F7: list or form, then the chosen key into the
// field unless the list was left with Esc (KST_GET: only after Enter).
QX_FUNCTION(KST_GET) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cFeld", Value(textOr(args[0])));
  qx::lang::declarePrivate("cSelectKto", Value(textOr(args[1])));
  if (fibu::lkey() != fibu::kF7) return Value(0);
  const auto ziel = fibu::feldZiel(textOr(args[0]));
  // Clears the F7 that opened the lookup, so the Enter tested below can only come from the form.
  fibu::setLkey(0);
  fibu::zeige("QXPROJEKT", "QXFIB_KST_BROWSER.MSK");
  if (fibu::lkey() == fibu::kEnter) {
    qx::table::WorkArea& info = satz::areaOf("INFO", "KST_GET");
    fibu::schreiben(ziel, Value(fibu::feldStreng(info, "KEY1").substr(0, static_cast<std::size_t>(fibu::LaengeKST()))));
  }
  fibu::setLkey(0);
  return Value(0);
}

// Opens at the first cost unit whatever the field holds, and takes KEY1 uncut; KR_GET starts from
// the typed text and cuts to the cost-unit length.
QX_FUNCTION(KTRAEGER_GET) {
  if (fibu::lkey() != fibu::kF7) return Value(0);
  const auto ziel = fibu::feldZiel(textOr(args[0]));
  qx::QXSEEK("INFO", 1, Value("KR"));
  fibu::zeige("QXSUCHE", "FI DEF KR", "INFO");
  if (fibu::lkey() != fibu::kEsc) fibu::schreiben(ziel, satz::areaOf("INFO", "KTRAEGER_GET").get("KEY1"));
  return Value(0);
}

QX_FUNCTION(KR_GET) {
  if (fibu::lkey() != fibu::kF7) return Value(0);
  const auto ziel = fibu::feldZiel(textOr(args[0]));
  qx::table::WorkArea& info = satz::areaOf("INFO", "KR_GET");
  fibu::softSeek(info, 1, "KR" + trim(fibu::lesenText(ziel)));
  fibu::zeige("QXSUCHE", "FI BUCH KR", "INFO");
  if (fibu::lkey() != fibu::kEsc)
    fibu::schreiben(ziel, Value(fibu::feldStreng(info, "KEY1").substr(0, static_cast<std::size_t>(fibu::LaengeKTraeger()))));
  return Value(0);
}

QX_FUNCTION(ST_GET) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cFeld", Value(textOr(args[0])));
  qx::lang::declarePrivate("cStArt", Value(textOr(args[1])));
  if (fibu::lkey() != fibu::kF7) return Value(0);
  const auto ziel = fibu::feldZiel(textOr(args[0]));
  fibu::zeige("QXPROJEKT", "QxFib_BuchSteuer.MSK");
  qx::table::WorkArea& info = satz::areaOf("INFO", "ST_GET");
  if (fibu::lkey() != fibu::kEsc) fibu::schreiben(ziel, Value(fibu::feldStreng(info, "KEY1").substr(0, 3)));
  // INFO goes back to the first tax key only after the chosen one has been written.
  qx::QXSEEK("INFO", 1, Value("ST"));
  return Value(0);
}

// Here the kind comes first and the field second. The field receives the first 8 characters of
// TEXT4, not the record's key.
QX_FUNCTION(VERBAND_GET) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cVerbandArt", Value(textOr(args[0])));
  qx::lang::declarePrivate("cFeld", Value(textOr(args[1])));
  if (fibu::lkey() != fibu::kF7) return Value(0);
  const auto ziel = fibu::feldZiel(textOr(args[1]));
  qx::table::WorkArea& info = satz::areaOf("INFO", "VERBAND_GET");
  fibu::softSeek(info, 1, "BA" + textOr(args[0]));
  fibu::zeige("QXSUCHE", "FI VERBAND", "INFO");
  if (fibu::lkey() != fibu::kEsc) fibu::schreiben(ziel, Value(fibu::feldStreng(info, "TEXT4").substr(0, 8)));
  return Value(0);
}

// KTO_SORT(nKey): F1, F2, F3 switch the list to general-ledger accounts,
// debtors, creditors.
QX_FUNCTION(KTO_SORT) {
  const int key = intOr(args[0], 0);
  const char* art = key == 28 ? "S" : key == -1 ? "D" : key == -2 ? "K" : nullptr;
  if (art) {
    qx::lang::setVariable("cKTOArt", Value(std::string(art)));
    qx::QXSEEK("KTO", 2, Value(std::string(art)));
  }
  qx::lang::setVariable("cSeek", Value(std::string()));
  return Value(10);
}

// QxSeekIfOpen(cAlias, ...): QXSEEK in the work area of the alias; when none
// is open, the catalogue table of that name is opened and sought under the
// alias it was opened under, and the caller's work area stays current.
QX_FUNCTION(QxSeekIfOpen) {
  std::string alias = textOr(args[0]);
  if (!qx::table::areaByAlias(alias)) {
    qx::table::KeepArea keep;
    const Value dir = qx::lang::callFunction("opendbf", {Value(alias)});
    // The alias is read while the newly opened table is still current, since it can differ from
    // the name asked for: QXRAB opens as RAB. The end of this block then brings back the caller's
    // area.
    if (dir.isText() && !dir.text().empty() && qx::table::currentArea()) alias = qx::table::currentArea()->alias();
  }
  if (!qx::table::areaByAlias(alias)) return Value(std::string(qx::kEofMarker));
  return qx::QXSEEK(alias, intOr(args[1], 0), args[2], args.size() > 3 ? args[3] : Value(""),
                    args.size() > 4 && args[4].isNumber() ? intOr(args[4], -1) : -1);
}
