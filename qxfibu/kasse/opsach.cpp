// Open items on ledger accounts: the list of the open-item ledger accounts
// (code-table records "OP") as one text per program instance, and the hook
// through which the journal writer reports every new journal line.  A line
// on a listed account is matched automatically against an open item of the
// other side of the same amount, or becomes an open item of its own (OP).
//
// The list text (public cOPSach) names each account, padded to 7, with its
// markers: "-I"/"-S"/"-H" the clearing window after every posting / after
// debit / after credit postings, "-AS"/"-AH" automatic matching on a debit /
// credit posting.  Other parts test an account by its number followed by
// "-", so the format is fixed.  The list is read again when the list file
// QXOPSACH.TXT, which the definitions window rewrites on every change,
// changed since (looked at once a second at most), so a change made in
// another instance reaches this one.
//
// A candidate of the automatic matching is locked and tested again before
// it is archived: an item another instance took meanwhile (blanked or
// changed) is not archived, and the new line becomes an open item.
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kasse/opsach.h"

namespace qx::fibu::kasse {
namespace {

using lang::Value;

std::string listenDatei() {
  return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXOPSACH.TXT";
}

// The list file's time when the instance's list was built, and when it was
// last looked at.
struct ListenStand {
  std::optional<os::FileTime> datei;
  std::chrono::steady_clock::time_point geprueft{};
  bool bekannt = false;
};
ListenStand& stand() {
  static ListenStand s;
  return s;
}

// The record number of the journal line as BUCH_SNR: five characters right-
// aligned; a number too wide is the data-width error before anything is written.
std::string buchSnr(std::uint32_t nr) {
  const std::string t = std::to_string(nr);
  if (t.size() > 5)
    lang::raiseError(lang::kGenDataWidth, "Data width error", "OPSACH_ADD",
                     {Value(static_cast<long long>(nr)), Value(5LL)});
  return std::string(5 - t.size(), ' ') + t;
}

bool enthalten(const std::string& liste, const std::string& teil) { return liste.find(teil) != std::string::npos; }

}  // namespace

std::string OPSACH_LOAD() {
  table::WorkArea* vorher = table::currentArea();
  const std::string aliasVorher = vorher ? vorher->alias() : std::string();
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return {};
  const std::uint32_t satzVorher = info->recno();
  const int ordnungVorher = info->order();
  std::string liste;
  QXSEEK("INFO", 1, Value("OP"));
  for (; !info->eof() && feld(*info, "ART") == "OP"; info->skip(1)) {
    const std::string key = feld(*info, "KEY1");
    if (leer(key)) continue;
    const std::string k = pad(key, 7).substr(0, 7);
    const std::string t1 = pad(feld(*info, "TEXT1"), 1), t2 = pad(feld(*info, "TEXT2"), 2);
    liste += k + "-" + t1.substr(0, 1) + ",";
    for (int i = 0; i < 2; ++i)
      if (t2[i] != ' ') liste += k + "-A" + t2.substr(i, 1) + ",";
  }
  QXGOTO("INFO", satzVorher);
  info->setOrder(ordnungVorher);
  if (!aliasVorher.empty()) table::selectArea(aliasVorher);
  return liste;
}

int opsach_add(std::string_view cSH) {
  table::WorkArea& buch = satz::areaOf("BUCH", "OPSACH_ADD");
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_ADD");
  const std::string snr = buchSnr(buch.recno());
  const bool soll = cSH == "S";
  // the item as a unit of its own referring to the line (QXBUCH.INT): a
  // kill leaves it whole or not there
  BuchungsFolgen f;
  f.anhaengen(op, {{"PERIODE", Value(feld(buch, "PERIODE"))},
                   {"KONTONR", Value(feld(buch, soll ? "SOLL" : "HABEN"))},
                   {"GKONTONR", Value(feld(buch, soll ? "HABEN" : "SOLL"))},
                   {"S_H", Value(std::string(soll ? "S" : "H"))},
                   {"BETRAG", geldWert(zahl(buch, "BETRAG"))},
                   {"BUCH_TEXT", Value(feld(buch, "BUCH_TEXT"))},
                   {"BEL_NR", Value(feld(buch, "BEL_NR"))},
                   {"BEL_DAT", Value(feld(buch, "BEL_DAT"))},
                   {"BUCH_SNR", Value(snr)}});
  folgenSchreiben(std::move(f), buch.recno());
  table::selectArea(op.number());
  return 0;
}

namespace {

// A candidate of the automatic matching: an item of the account on the
// other side with exactly the amount (never 0).
bool passendesPosten(table::WorkArea& op, const std::string& konto, const std::string& seite, double betrag) {
  return !op.deleted() && feld(op, "KONTONR") == konto && feld(op, "S_H") != seite && zahl(op, "BETRAG") != 0 &&
         gleich(zahl(op, "BETRAG"), betrag);
}

// The item the automatic matching takes for a line of the amount on the
// account's side: the one candidate, or the one the clerk confirms in the
// choice window among several; 0 for none.  Nothing is locked yet.
// The items this thread holds locked for the follow-ups of a line not
// written yet (given back when the line is refused); a later line of the
// same group does not take them again.
thread_local std::vector<std::uint32_t> tGesperrt;
bool vorgemerkt(std::uint32_t n) { return std::find(tGesperrt.begin(), tGesperrt.end(), n) != tGesperrt.end(); }

std::uint32_t abgleichWaehlen(const std::string& konto, const std::string& seite, double betrag) {
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_AUTO");
  QXSEEK("KTO", 1, Value(konto));
  lang::PrivateScope scope;
  lang::declarePrivate("cKontoNr", Value(konto));
  lang::declarePrivate("cAutoSH", Value(seite));
  lang::declarePrivate("aRecGefunden", Value::newArray());
  lang::declarePrivate("okLoesch", Value(false));

  // The search reads three fields of every item of the account: their
  // positions are looked up once (a field the table lacks reads as "" or 0).
  const int pKonto = op.fieldPos("KONTONR"), pSH = op.fieldPos("S_H"), pBetrag = op.fieldPos("BETRAG");
  auto textAn = [&](int pos) {
    if (!pos) return std::string();
    const Value v = op.get(pos);
    return v.isText() ? v.text() : std::string();
  };
  auto kontoDa = [&] { return textAn(pKonto) == konto; };
  auto passt = [&] {
    if (!kontoDa() || textAn(pSH) == seite || !pBetrag) return false;
    const Value v = op.get(pBetrag);
    const double b = v.isNumber() ? v.asDouble() : 0.0;
    return b != 0 && gleich(b, betrag);
  };
  std::vector<std::uint32_t> kandidaten;
  QXSEEK("OP", 1, Value(konto));
  for (; !op.eof() && kontoDa(); op.skip(1))
    if (passt() && !vorgemerkt(op.recno())) kandidaten.push_back(op.recno());
  Value liste = Value::newArray();
  for (std::uint32_t n : kandidaten) liste.arr().items.push_back(Value(static_cast<long long>(n)));
  lang::setVariable("aRecGefunden", liste);

  std::uint32_t genommen = 0;
  if (kandidaten.size() == 1) {
    genommen = kandidaten[0];
  } else if (kandidaten.size() > 1) {
    const char* maske = "QXFib_ZUSATZPAKETE_OPSACHAUTO.MSK";
    if (Qxfile(maske)) {
      table::selectArea(op.number());
      op.goTo(kandidaten[0]);
      forms::QXPROJEKT(Value(maske));
      const std::uint32_t steht = op.recno();
      if (varWahr("okLoesch"))
        for (std::uint32_t n : kandidaten)
          if (n == steht) genommen = n;
    } else {
      QxError(std::string("Datei ") + maske + " nicht vorhanden !");
    }
  }
  return genommen > op.lastRec() ? 0 : genommen;
}

// The taken item locked and tested again (another instance may have taken
// it since the search); OP stands on it.  False, unlocked, when it is gone.
bool abgleichSperren(table::WorkArea& op, std::uint32_t n, const std::string& konto, const std::string& seite,
                     double betrag) {
  if (n == 0) return false;
  table::selectArea(op.number());
  op.goTo(n);
  if (!satzlock()) return false;
  op.refresh();
  op.goTo(n);
  if (!passendesPosten(op, konto, seite, betrag)) {
    op.unlock();
    return false;
  }
  return true;
}

// The table of the catalogue name under the alias, opened when it is not
// open; it stays open (for the line's follow-ups).
table::WorkArea* offeneFlaeche(const char* name, const char* alias) {
  if (table::WorkArea* a = table::areaByAlias(alias)) return a;
  table::KeepArea keep;
  Value geoeffnet = Value::newArray();
  ifopendbf(geoeffnet, name, alias);
  return table::areaByAlias(alias);
}
// QXALTOP for the matching, opened for the line's follow-ups and closed
// once they are written or refused (archivSchliessen); OP for every plan,
// so that a line's items are always planned and nothing is written after
// its unit.
thread_local Value tArchivGeoeffnet;
table::WorkArea* archivFlaeche() {
  if (table::WorkArea* a = table::areaByAlias("ALTOP")) return a;
  table::KeepArea keep;
  if (!tArchivGeoeffnet.isArray()) tArchivGeoeffnet = Value::newArray();
  ifopendbf(tArchivGeoeffnet, "QXALTOP", "ALTOP");
  return table::areaByAlias("ALTOP");
}
// The archive closed again when the plan opened it (one open before the
// plan stays open).
void archivSchliessen() {
  if (!tArchivGeoeffnet.isArray()) return;
  table::KeepArea keep;
  ifclosedbfAll(tArchivGeoeffnet);
  tArchivGeoeffnet = Value();
}
table::WorkArea* postenFlaeche() { return offeneFlaeche("OP", "OP"); }

}  // namespace

std::vector<std::pair<std::string, Value>> archivWerte(table::WorkArea& op, const std::string& zbuchSnr) {
  std::vector<std::pair<std::string, Value>> w;
  for (int i = 1; i <= op.fieldCount(); ++i) w.emplace_back(op.fields()[static_cast<std::size_t>(i - 1)].name, op.get(i));
  w.emplace_back("ZBUCH_SNR", Value(zbuchSnr));
  return w;
}

std::vector<std::pair<std::string, Value>> leerWerte(table::WorkArea& op) {
  std::vector<std::pair<std::string, Value>> w;
  for (int i = 1; i <= op.fieldCount(); ++i) {
    const table::Field& f = op.fields()[static_cast<std::size_t>(i - 1)];
    w.emplace_back(f.name, f.type == 'N' ? Value(0) : Value(std::string()));
  }
  return w;
}

bool opsach_Auto(std::string_view cKontoNr, std::string_view cAutoSH) {
  const std::string konto = pad(cKontoNr, 7);
  const std::string seite(cAutoSH);
  table::WorkArea& buch = satz::areaOf("BUCH", "OPSACH_AUTO");
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_AUTO");
  const double betrag = zahl(buch, "BETRAG");
  const std::uint32_t genommen = abgleichWaehlen(konto, seite, betrag);
  if (!abgleichSperren(op, genommen, konto, seite, betrag)) return false;
  Value geoeffnet = Value::newArray();
  ifopendbf(geoeffnet, "QXALTOP", "ALTOP");
  table::WorkArea* alt = table::areaByAlias("ALTOP");
  if (!alt) {
    op.unlock();
    ifclosedbfAll(geoeffnet);
    return false;
  }
  // the copy into QXALTOP and the item blanked as one unit referring to the
  // line (QXBUCH.INT): a kill leaves the item open or archived once
  BuchungsFolgen f;
  f.anhaengen(*alt, archivWerte(op, ""));
  f.aendern(op, leerWerte(op));
  const bool ok = folgenSchreiben(std::move(f), buch.recno());
  op.unlock();
  ifclosedbfAll(geoeffnet);
  table::selectArea(op.number());
  return ok;
}

namespace {

// The clearing window of an account.
void ausbuchen(const std::string& konto) { lang::callFunction("opsach_disp", {Value(konto), Value(1)}); }

// The list text of the instance, built when it has none, again when it is
// empty or the list file changed since it was built.
std::string liste() {
  ListenStand& s = stand();
  Value v;
  const bool da = lang::tryGetVariable("cOPSach", v) && v.isText();
  const auto jetzt = std::chrono::steady_clock::now();
  bool neu = !da || v.text().empty();
  if (da && !neu && jetzt - s.geprueft >= std::chrono::seconds(1)) {
    s.geprueft = jetzt;
    const std::optional<os::FileTime> t = os::lastWriteTime(listenDatei());
    neu = !s.bekannt || t != s.datei;
  }
  if (!neu) return v.text();
  s.datei = os::lastWriteTime(listenDatei());
  s.geprueft = jetzt;
  s.bekannt = true;
  const std::string t = OPSACH_LOAD();
  if (da) lang::setVariable("cOPSach", Value(t));
  else lang::declarePublic("cOPSach", Value(t));
  return t;
}

}  // namespace

namespace {

// The clearing window on the line BUCH stands on, for each listed side whose
// account asks for it (its items and matches are written by then).
void opsachFenster() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  const std::uint32_t ktoSatz = kto ? kto->recno() : 0;
  const std::string l = liste();
  if (l.empty()) CRTBOX(Value("FEHLER OPSACHKONTO"));
  if (l.size() < 2) return;
  table::WorkArea& buch = satz::areaOf("BUCH", "OPSACH_BUCH");
  const std::string soll = pad(feld(buch, "SOLL"), 7), haben = pad(feld(buch, "HABEN"), 7);
  const bool sollDa = !leer(soll) && enthalten(l, soll), habenDa = !leer(haben) && enthalten(l, haben);
  if (!sollDa && !habenDa) return;
  table::KeepArea keep;
  for (const auto& [konto, seite] : {std::pair{soll, std::string("S")}, std::pair{haben, std::string("H")}}) {
    if (konto == soll ? !sollDa : !habenDa) continue;
    if (enthalten(l, konto + "-I") || enthalten(l, konto + "-" + seite)) ausbuchen(konto);
  }
  if (kto && ktoSatz) QXGOTO("KTO", ktoSatz);
}

// The open item of each listed side of a line, or with automatic matching
// the move of the item it matches into QXALTOP, as follow-ups of the line
// (absicht.h): the line and its items are written whole or not at all.
// The choice among several candidates is made here, before the line is
// recorded; the item taken is locked until its move is made.
void opsachPlanen(const std::function<Value(std::string_view)>& wert, BuchungsFolgen& f) {
  const std::string l = liste();
  if (l.size() < 2) return;
  table::WorkArea* op = postenFlaeche();
  if (!op) return;
  auto text = [&](const char* name) {
    const Value v = wert(name);
    return v.isText() ? v.text() : std::string();
  };
  const std::string soll = pad(text("SOLL"), 7), haben = pad(text("HABEN"), 7);
  const Value betragWert = wert("BETRAG");
  const double betrag = betragWert.isNumber() ? betragWert.asDouble() : 0.0;
  table::KeepArea keep;
  // the matching's search seeks the account in KTO: put back after
  table::WorkArea* kto = table::areaByAlias("KTO");
  struct KtoZurueck {
    table::WorkArea* kto;
    std::uint32_t satz;
    ~KtoZurueck() {
      if (kto && satz) QXGOTO("KTO", satz);
    }
  } ktoZurueck{kto, kto && !kto->eof() ? kto->recno() : 0};
  for (const auto& [konto, seite] : {std::pair{soll, std::string("S")}, std::pair{haben, std::string("H")}}) {
    if (leer(konto) || !enthalten(l, konto)) continue;
    if (enthalten(l, konto + "-A" + seite)) {
      // the match chosen now, before the line; its item locked until its
      // move (copied into QXALTOP, then blanked) is made as a follow-up
      const std::uint32_t n = abgleichWaehlen(konto, seite, betrag);
      table::WorkArea* alt = n ? archivFlaeche() : nullptr;
      if (alt && abgleichSperren(*op, n, konto, seite, betrag)) {
        tGesperrt.push_back(n);
        f.anhaengen(*alt, archivWerte(*op, ""));
        f.aendern(*op, leerWerte(*op));
        continue;
      }
    }
    const bool s = seite == "S";
    f.anhaengen(*op, {{"PERIODE", Value(text("PERIODE"))},
                      {"KONTONR", Value(s ? soll : haben)},
                      {"GKONTONR", Value(s ? haben : soll)},
                      {"S_H", Value(seite)},
                      {"BETRAG", wert("BETRAG")},
                      {"BUCH_TEXT", Value(text("BUCH_TEXT"))},
                      {"BEL_NR", Value(text("BEL_NR"))},
                      {"BEL_DAT", Value(text("BEL_DAT"))},
                      {"BUCH_SNR", BuchungsFolgen::satzText()}});
  }
}

// the rest on the line booked: what its plan held back (an OP not open)
void opsachDanach() {
  tGesperrt.clear();  // the follow-ups' writes released them
  archivSchliessen();
  opsachFenster();
}

// the line refused after its plan: the items locked for it are free again
void opsachVerworfen() {
  table::WorkArea* op = table::areaByAlias("OP");
  for (std::uint32_t n : tGesperrt)
    if (op) op->runlock(n);
  tGesperrt.clear();
  archivSchliessen();
}

// the journal writer's hook
[[maybe_unused]] const bool kHook = (zeilenHookSetzen({&opsachPlanen, &opsachDanach, &opsachVerworfen}), true);

}  // namespace

void OpSach_buch() {
  // called by name on a line that stands already: its items and matches as
  // one unit of their own referring to it (QXBUCH.INT), then the window
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (buch && !buch->eof() && !buch->deleted()) {
    BuchungsFolgen f;
    opsachPlanen([&](std::string_view name) { return buch->fieldPos(name) ? buch->get(name) : Value(); }, f);
    folgenSchreiben(std::move(f), buch->recno());
    opsachVerworfen();  // an item of a refused unit is free again
  }
  opsachFenster();
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;

QX_FUNCTION(OPSACH_LOAD) { return Value(qx::fibu::kasse::OPSACH_LOAD()); }
QX_FUNCTION(OpSach_buch) {
  qx::fibu::kasse::OpSach_buch();
  return Value();
}
QX_FUNCTION(opsach_add) { return Value(qx::fibu::kasse::opsach_add(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(opsach_Auto) {
  return Value(qx::fibu::kasse::opsach_Auto(qx::lang::args::textOr(args[0]), qx::lang::args::textOr(args[1])));
}
// OPSACH_LOESCHOK(): the confirm button of the choice window.
QX_FUNCTION(OPSACH_LOESCHOK) {
  qx::lang::setVariable("okLoesch", Value(true));
  return Value(4);
}
