// Proposals of other payments (QXSEPA_SV, alias SEPASONSV): stored
// templates that belong to no order.  The clerk keeps them in a list
// (QxSepa_SonsZVorschlag, opened from the selection window of an SZ order):
// new and change through the entry form of a payment (tfVorschlag), delete,
// the remittance text and the voucher number of the marked proposals at
// once, the amount of one, and the takeover of the marked proposals into
// the order (each numbered within the order, with its item line).  A
// payment of the order can be kept as a proposal (QxSepa_SonsZVorschCopy).
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonsz.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// Runs the clerk's commands on the proposals as script-callable functions that share the table
// open under SEPASONSV. QxSepa_SonsZVorschlag holds that table open while the list form runs; most
// other commands look it up by alias and return 0 or show a message when it is not open. The bulk
// commands take their record numbers from the form's marking, the single ones act on the record
// the table stands on. Changes are written under a record lock, then unlocked and committed. The
// QX_FUNCTION wrappers at the end check the script arguments and pass them on.
constexpr const char* kKeineMarkiert = "Keine Zahlungsvorschl\x84ge ausgew\x84hlt!";

table::WorkArea* vorschlaege() { return table::areaByAlias("SEPASONSV"); }

// The marked proposals of the form's first browser, in the order of
// marking (record numbers).
std::vector<std::uint32_t> markierte() {
  // A missing form, browser or marking gives an empty list, so callers need only one test for
  // "nothing marked".
  std::vector<std::uint32_t> r;
  Value p;
  if (!lang::tryGetVariable("oProjekt", p) || !p.isObject() || !lang::isMemberVar(p, "aBrowser")) return r;
  Value b = lang::objectGet(p, "aBrowser");
  // Item 0 here is aBrowser[1] in script code, which counts from 1.
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return r;
  const Value m = lang::objectGet(b.arr().items[0], "aMarkierung");
  if (!m.isArray()) return r;
  for (const Value& v : m.arr().items)
    if (v.isNumber() && v.asDouble() > 0) r.push_back(static_cast<std::uint32_t>(v.asDouble()));
  return r;
}

std::string anzahlText(std::size_t n, const char* was) { return std::to_string(n) + was; }

// Runs an input form of the bulk changes; false unless it was left with
// its OK button (which sets lVorschOk).
bool eingabeForm(const char* maske) {
  // Starts as false, so a form left any other way than OK counts as cancelled. The callers open a
  // PrivateScope first, which bounds the life of this variable.
  lang::declarePrivate("lVorschOk", Value(false));
  if (!formular(maske)) return false;
  return varWahr("lVorschOk");
}

// Each marked proposal under its lock, changed by f.
template <class F>
void jedenMarkierten(const std::vector<std::uint32_t>& m, F f) {
  table::WorkArea* sv = vorschlaege();
  satz::KeepArea keep;
  // satzlock() takes no area and works on the selected one, so the table must be selected before
  // the loop.
  table::selectArea(sv->number());
  std::size_t i = 0;
  for (std::uint32_t rec : m) {
    sv->goTo(rec);
    // A record that is gone or cannot be locked is passed over without advancing i, so the numbers
    // handed to f stay free of gaps.
    if (sv->eof() || !satzlock()) continue;
    f(*sv, i++);
    sv->unlock();
  }
  sv->commit();
}

}  // namespace

int QxSepa_SonsZVorschlag() {
  ZeileBleibt zeile;
  satz::KeepArea keep;
  opendbf("QXSEPA_SV", "SEPASONSV");
  table::WorkArea* sv = vorschlaege();
  if (!sv) return 0;
  table::selectArea(sv->number());
  sv->setOrder(2);
  sv->goTop();
  formular("QxFib_SEPA_SonsZVorschBrowser.MSK");
  closedbf("SEPASONSV");
  return 0;
}

int QxSepa_SonsZVorschEingabe(bool lNeu) {
  table::WorkArea* sv = vorschlaege();
  if (!sv) return 0;
  // A change needs a real proposal: a deleted one stays in the table as a blank record, recognised
  // by its empty SOLL. A new entry does not depend on the current record.
  if (!lNeu && (sv->eof() || leer(feld(*sv, "SOLL")))) return 0;
  lang::PrivateScope scope;
  eingabeVariablen(lNeu);
  lang::setVariable("tfVorschlag", Value(true));
  if (!lNeu) eingabeAusSatz(*sv);
  formular("QxFib_SEPA_SonsZNeu.MSK");
  browserBefehl("RESET");
  return 0;
}

// Writes the entry form's variables to the table. tfNeu decides between appending a record and
// locking the current one; if that fails, nothing is written.
int QxSepa_SonsZVorschEintrag() {
  table::WorkArea* sv = vorschlaege();
  if (!sv) return 0;
  satz::KeepArea keep;
  table::selectArea(sv->number());
  if (varWahr("tfNeu") ? !satzadd() : !satzlock()) return 0;
  eingabeInSatz(*sv);
  sv->unlock();
  sv->commit();
  return 0;
}

int QxSepa_SonsZVorschVZweckAendern() {
  lang::PrivateScope scope;
  // The variables must exist before the form runs and start out empty, so no text from an earlier
  // change is offered.
  for (const char* v : {"cEMVZweck1", "cEMVZweck2", "cEMVZweck3", "cEMVZweck4"})
    lang::declarePrivate(v, Value(std::string()));
  const std::vector<std::uint32_t> m = markierte();
  if (m.empty() || !vorschlaege()) {
    meldung(kKeineMarkiert);
    return 0;
  }
  if (!eingabeForm("QxFib_SEPA_SonszVorschVZweckEing.MSK")) return 0;
  // All four lines are written, including those left blank in the form, so this replaces the old
  // text as a whole.
  jedenMarkierten(m, [](table::WorkArea& sv, std::size_t) {
    text(sv, "VZWECK1", textVar("cEMVZweck1"));
    text(sv, "VZWECK2", textVar("cEMVZweck2"));
    text(sv, "VZWECK3", textVar("cEMVZweck3"));
    text(sv, "VZWECK4", textVar("cEMVZweck4"));
  });
  meldung(anzahlText(m.size(), " Zahlungsvorschl\x84ge angepasst"));
  browserBefehl("RESET");
  return 0;
}

int QxSepa_SonsZVorschBelNrAendern() {
  lang::PrivateScope scope;
  lang::declarePrivate("cEMBelNr", Value(std::string()));
  const std::vector<std::uint32_t> m = markierte();
  if (m.empty() || !vorschlaege()) {
    meldung(kKeineMarkiert);
    return 0;
  }
  if (!eingabeForm("QxFib_SEPA_SonszVorschBelNrEing.MSK")) return 0;
  const std::string muster = textutil::trim(textVar("cEMBelNr"));
  jedenMarkierten(m, [&](table::WorkArea& sv, std::size_t i) {
    char lfd[16];
    // Always three digits, to fit the placeholder; the modulo lets the 1000th proposal get 000
    // instead of a fourth digit.
    std::snprintf(lfd, sizeof lfd, "%03zu", (i + 1) % 1000);
    std::string nr = muster;
    // Replaces each "###" and goes on searching behind the inserted digits. With R### and the
    // marking {3, 1, 2}, record 3 gets R001, record 1 R002 and record 2 R003. A pattern without
    // "###" gives every proposal the same number.
    for (std::size_t p = nr.find("###"); p != std::string::npos; p = nr.find("###", p + 3)) nr.replace(p, 3, lfd);
    text(sv, "BEL_NR", nr);
  });
  meldung(anzahlText(m.size(), " Zahlungsvorschl\x84ge angepasst"));
  browserBefehl("RESET");
  return 0;
}

int QxSepa_SonsZVorschUebernahme() {
  const std::vector<std::uint32_t> m = markierte();
  table::WorkArea* sv = vorschlaege();
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (m.empty() || !sv) {
    meldung(kKeineMarkiert);
    return 0;
  }
  if (varWahr("tfErstellt")) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  // Both tables are required up front, because each payment taken over also gets its item line in
  // SEPASPLIT.
  if (!sz || !table::areaByAlias("SEPASPLIT")) return 0;
  std::size_t n = 0;
  {
    satz::KeepArea keep;
    // The loop moves the cursor of the proposals, so their position is kept here and set again
    // afterwards.
    const std::uint32_t zurueck = sv->recno();
    for (std::uint32_t rec : m) {
      // Asked for anew in each pass, since the copy just added counts too: after a last payment
      // 0007, three proposals become 0008, 0009 and 0010. An empty answer ends the loop, and the
      // payments already added stay.
      const std::string nr = naechsteSonsZNr();
      if (nr.empty()) {
        meldung(kSonsZVoll);
        break;
      }
      sv->goTo(rec);
      if (sv->eof() || leer(feld(*sv, "SOLL"))) continue;
      table::selectArea(sz->number());
      if (!satzadd()) break;
      // Copies from the record SEPASONSV stands on into the selected area, hence the goTo and
      // selectArea before it. The order's own values follow, as the copy would otherwise overwrite
      // them.
      SATZCOPY("SEPASONSV");
      text(*sz, "NUMMER", textVar("cAuftragsnummer"));
      text(*sz, "SONSZNR", nr);
      text(*sz, "HABEN", gegenKonto());
      text(*sz, "DATUM", arbeitsDatum());
      text(*sz, "ZEIT", uhrzeit());
      sz->unlock();
      zeileZurZahlung(*sz);
      ++n;
    }
    sz->commit();
    if (table::WorkArea* split = table::areaByAlias("SEPASPLIT")) split->commit();
    sv->goTo(zurueck);
  }
  // n counts the payments really added, not the marked ones. The literal is split because the "b"
  // would otherwise be read as part of the hex escape.
  meldung(anzahlText(n, " Zahlungsvorschl\x84ge \x81""bernommen"));
  return 0;
}

// Deletes the record the table stands on, whatever is marked. The question comes before the lock,
// so the record is not held while the clerk decides.
int QxSepa_SonsZVorschLoeschen() {
  table::WorkArea* sv = vorschlaege();
  if (!sv || sv->eof()) return 0;
  if (!frage("L\x94schbest\x84tigung", "Wirklich l\x94schen?")) return 0;
  satz::KeepArea keep;
  table::selectArea(sv->number());
  if (satzlock()) {
    delsatz();
    sv->unlock();
    sv->commit();
  }
  browserBefehl("RESET");
  return 0;
}

int QxSepa_SonsZVorschCopy() {
  if (!zahlungDerZeile()) return 0;
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  satz::KeepArea keep;
  // Remembers whether the table was already open: it is closed at the end only if it was opened
  // here, so a list using it keeps its table.
  const bool offen = vorschlaege() != nullptr;
  if (!offen) opendbf("QXSEPA_SV", "SEPASONSV");
  table::WorkArea* sv = vorschlaege();
  if (!sv) return 0;
  table::selectArea(sv->number());
  if (satzadd()) {
    SATZCOPY("SEPASONSZ");
    sv->unlock();
    sv->commit();
  }
  if (!offen) closedbf("SEPASONSV");
  (void)sz;
  meldung("Zahlung als Vorschlag \x81""bernommen");
  return 0;
}

int QxSepa_SonsZVorschBetragAendern() {
  table::WorkArea* sv = vorschlaege();
  if (!sv || sv->eof() || leer(feld(*sv, "SOLL"))) return 0;
  const std::string fehlt = fehlendesProgramm({"QxEingabe", "ErmSteuer"});
  if (!fehlt.empty()) {
    meldung(fehlt);
    return 0;
  }
  Value betrag(zahl(*sv, "BETRAG")), label("Betrag"), len(12.0), dec(2.0), breite(35.0),
      titel("Zahlungsvorschlag - Betrag");
  Value* slots[6] = {&betrag, &label, &len, &dec, &breite, &titel};
  lang::Args args(slots, 6, 1u);
  // Clears the last key, so that an Esc pressed earlier is not taken for a cancel of this box.
  lang::setVariable("n_lkey", Value(0));
  const Value r = lang::callFunction("QxEingabe", args);
  if (lkey() == 27) return 0;
  // Prefers the number the box returns, then the variable passed to it, then the stored amount.
  const double neu = r.isNumber() ? r.asDouble() : betrag.isNumber() ? betrag.asDouble() : zahl(*sv, "BETRAG");
  satz::KeepArea keep;
  table::selectArea(sv->number());
  if (!satzlock()) return 0;
  geld(*sv, "BETRAG", neu);
  // Must follow the new amount, from which the tax is worked out: 119.00 with tax key 9 gives
  // 19.00.
  steuerBetrag(*sv);
  sv->unlock();
  sv->commit();
  browserBefehl("RESET");
  return 0;
}

int QxSepa_SonsZKTO(const std::string& cArt) {
  lang::setVariable("cKTOArt", Value(cArt));
  // The search text is emptied before the refresh, so the field shows it blank when the account
  // kind changes.
  lang::setVariable("cFreitextsuche", Value(std::string()));
  auffrischen("KOPF-FREITEXT");
  browserBefehl("HOME", {}, {}, 2);
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {

using qx::lang::Value;
namespace s = qx::fibu::sepa;

QX_FUNCTION(QxSepa_SonsZVorschlag) { return Value(s::QxSepa_SonsZVorschlag()); }
// A missing or non-logical argument counts as false, which means changing the current proposal.
QX_FUNCTION(QxSepa_SonsZVorschEingabe) {
  return Value(s::QxSepa_SonsZVorschEingabe(args.size() > 0 && args[0].isLogical() && args[0].logical()));
}
QX_FUNCTION(QxSepa_SonsZVorschEintrag) { return Value(s::QxSepa_SonsZVorschEintrag()); }
QX_FUNCTION(QxSepa_SonsZVorschVZweckAendern) { return Value(s::QxSepa_SonsZVorschVZweckAendern()); }
QX_FUNCTION(QxSepa_SonsZVorschBelNrAendern) { return Value(s::QxSepa_SonsZVorschBelNrAendern()); }
QX_FUNCTION(QxSepa_SonsZVorschUebernahme) { return Value(s::QxSepa_SonsZVorschUebernahme()); }
QX_FUNCTION(QxSepa_SonsZVorschLoeschen) { return Value(s::QxSepa_SonsZVorschLoeschen()); }
QX_FUNCTION(QxSepa_SonsZVorschCopy) { return Value(s::QxSepa_SonsZVorschCopy()); }
QX_FUNCTION(QxSepa_SonsZVorschBetragAendern) { return Value(s::QxSepa_SonsZVorschBetragAendern()); }
QX_FUNCTION(QxSepa_SonsZKTO) { return Value(s::QxSepa_SonsZKTO(args.size() > 0 && args[0].isText() ? args[0].text() : "")); }

}  // namespace
