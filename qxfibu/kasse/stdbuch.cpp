// Standard booking templates (QXSTDBU, menu "Z/3"): lines a clerk keeps
// ready (rent, leasing, fees) and posts into a chosen period as journal
// lines; a line on a debtor or creditor against another kind of account
// also becomes an open item with the account's payment terms (StdRech).
//
// The posting run books each line as one unit (buchAdd with follow-ups):
// the journal line, its open item and the template's new state (voucher
// number, period, clerk, date) are written together or not at all.  The
// run's lines are noted in the run log QXSTDLAUF before the first journal
// line, and each line's unit marks its own note done; the notes go when the
// run ends.  A run killed midway therefore leaves notes not done, and the
// next run into that period posts just those.
//
// The voucher number of a line posted before is advanced before it is
// posted (A0099, then A100, A101); a line whose open item's key exists
// already, or whose number would outgrow BEL_NR, is refused before its
// journal line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "platform/os/fileops.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/stdbuch.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

constexpr int kEsc = 27;
constexpr std::size_t kBelNrBreite = 15;

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

std::string trim(std::string_view s) { return textutil::trim(s); }


// The code record art + key exactly; INFO stands on it.
bool code(const std::string& key) {
  table::WorkArea& info = satz::areaOf("INFO", "STDBU");
  return gefunden(QXSEEK("INFO", 1, Value(key))) && !info.eof() &&
         (feld(info, "ART") + feld(info, "KEY1")).rfind(key, 0) == 0;
}

}  // namespace

bool kontoDa(const std::string& konto) {
  if (leerWeiss(konto) || !table::areaByAlias("KTO")) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "STDBU");
  return gefunden(QXSEEK("KTO", 1, Value(pad(konto, 7)))) && pad(feld(kto, "KONTONR"), 7) == pad(konto, 7);
}

// ---- voucher numbers ---------------------------------------------------------------

std::string AddBelegnr(std::string_view cBelnr, long long nAdd) {
  const std::size_t p = cBelnr.find_first_of("0123456789");
  if (p == std::string_view::npos) return trim(cBelnr) + std::to_string(nAdd);
  long long n = 0;
  for (std::size_t i = p; i < cBelnr.size() && cBelnr[i] >= '0' && cBelnr[i] <= '9'; ++i)
    if (n < 100000000000000000LL) n = n * 10 + (cBelnr[i] - '0');
  return std::string(cBelnr.substr(0, p)) + std::to_string(n + nAdd);
}

// ---- the open item of a template line ------------------------------------------------

std::optional<OffenerPosten> rechPlan(table::WorkArea& stdbu, const std::string& nummer) {
  auto seite = [](const std::string& konto, std::string& art, std::string& geld) {
    art = geld = " ";
    if (!kontoDa(konto)) return;
    table::WorkArea& kto = satz::areaOf("KTO", "STDRECH");
    art = pad(feld(kto, "ART"), 1);
    geld = pad(feld(kto, "GELDKONTO"), 1);
  };
  const std::string soll = pad(feld(stdbu, "SOLL"), 7), haben = pad(feld(stdbu, "HABEN"), 7);
  std::string artSoll, geldSoll, artHaben, geldHaben;
  seite(soll, artSoll, geldSoll);
  seite(haben, artHaben, geldHaben);
  auto person = [](const std::string& a) { return a == "D" || a == "K"; };
  if (!person(artSoll) && !person(artHaben)) return std::nullopt;
  if (artSoll == artHaben) return std::nullopt;
  OffenerPosten op;
  std::string fart;
  if (person(artSoll)) {
    op.konto = soll;
    op.gkonto = haben;
    op.art = artSoll;
    fart = artSoll == "D" ? "R" : "G";
    if (geldHaben == "G") fart = "Z";
  } else {
    op.konto = haben;
    op.gkonto = soll;
    op.art = artHaben;
    fart = artHaben == "D" ? "G" : "R";
    if (geldSoll == "G") fart = "Z";
  }
  double betrag = zahl(stdbu, "BETRAG"), steuer = zahl(stdbu, "ST_BETRAG");
  if (betrag < 0 && fart != "Z") fart = fart == "R" ? "G" : "R";
  if (betrag < 0 && (fart == "G" || fart == "Z")) {
    betrag = -betrag;
    steuer = -steuer;
  } else if (fart == "Z" && op.art == "K") {
    betrag = -betrag;
  }
  op.fart = fart;
  op.nummer = pad(nummer, kBelNrBreite);
  op.betrag = betrag;
  op.steuer = steuer;
  op.stSchl = pad(feld(stdbu, "ST_SCHL"), 3);
  kontoDa(op.konto);
  table::WorkArea& kto = satz::areaOf("KTO", "STDRECH");
  op.zkode = feld(kto, "ZKODE");
  op.suchkode = feld(kto, "SUCHKODE");
  return op;
}

std::string OffenerPosten::schluessel() const { return art + pad(nummer, kBelNrBreite) + fart + pad(konto, 7); }

bool postenDa(const OffenerPosten& op) {
  table::WorkArea& rech = satz::areaOf("RECH", "STDRECH");
  satz::KeepArea keep;
  const std::string k = op.schluessel();
  return gefunden(QXSEEK("RECH", 1, Value(k))) && !rech.eof() &&
         feld(rech, "ART") + pad(feld(rech, "NUMMER"), kBelNrBreite) + feld(rech, "FART") + pad(feld(rech, "KONTONR"), 7) == k;
}

std::vector<std::pair<std::string, Value>> OffenerPosten::werte() const {
  std::vector<std::pair<std::string, Value>> w = {
      {"ART", Value(art)},           {"FART", Value(fart)},         {"KONTONR", Value(konto)},
      {"NUMMER", Value(nummer)},     {"DATUM", Value(datum)},       {"SACHBE", Value(sachbe)},
      {"BETRAG", geldWert(betrag)},  {"ZKODE", Value(zkode)},       {"ST_BETRAG", geldWert(steuer)},
      {"SUCHKODE", Value(suchkode)}, {"GKONTONR", Value(gkonto)},   {"ST_SCHL", Value(stSchl)}};
  w.insert(w.end(), zusatz.begin(), zusatz.end());
  w.insert(w.end(), bedingungen.begin(), bedingungen.end());
  return w;
}

// The payment-terms fields of the items, made by DefZkode on a work table
// of the open items' structure that stands in for RECH meanwhile (the open
// items themselves are written by the bookings, whole with their line).
void zahlungsbedingungen(std::vector<OffenerPosten*>& posten) {
  if (posten.empty()) return;
  const TabellenDef* d = tabelle("QXRECH");
  if (!d) return;
  std::vector<Value> struktur;
  for (const auto& f : d->felder)
    struktur.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)),
                                                Value(static_cast<long long>(f.len)), Value(static_cast<long long>(f.dec))}));
  satz::KeepArea keep;
  closedbf("RECH");
  const std::string name = openTemp("QXSTDZK", "RECH", Value::array(std::move(struktur)));
  if (!name.empty()) {
    table::WorkArea& r = satz::areaOf("RECH", "STDRECH");
    table::selectArea(r.number());
    static const char* kFelder[] = {"SK_BETRAG", "SK_PROZ", "SK_DAT", "SK_TAGE", "VALUTA", "FRIST"};
    for (OffenerPosten* op : posten) {
      satzadd();
      for (const auto& [n, v] : op->werte()) r.put(n, v);
      DefZkode();
      op->bedingungen.clear();
      for (const char* f : kFelder) op->bedingungen.emplace_back(f, r.get(f));
      r.unlock();
    }
    closedbf("RECH");
    std::error_code ec;
    os::deleteFile(varText("cQXTemp") + name + ".DBF", ec);
  }
  opendbf("QXRECH", "RECH");
}

// ---- the posting run -------------------------------------------------------------------

namespace {

bool ausgewaehlt(table::WorkArea& s, const std::string& merker) {
  const std::string m = pad(feld(s, "MERKER"), 1);
  return merker == "A" ? (m == " " || m == "J") : m == "J";
}

}  // namespace

// The run log opened (made in the company folder when it is missing):
// QXSTDLAUF of the standard templates, QXWIELAUF of the recurring heads,
// whose notes carry their head's KENNUNG.
void logOeffnen(const LaufArt& art) {
  const char* name = art.wieder ? "QXWIELAUF" : "QXSTDLAUF";
  lang::eval(std::string("QxFibuTabelle('") + name + "', cQXLaufwerk + cQXVerzeichniss, .F.)");
  opendbf(name, "STDLAUF");
}

bool tabelleUnter(const TabellenDef& d, const std::string& pfadOhne, bool neu) {
  if (pfadOhne.empty()) return false;
  const std::size_t bs = pfadOhne.rfind('\\');
  TabellenDef t = d;
  t.datei = (bs == std::string::npos ? pfadOhne : pfadOhne.substr(bs + 1)) + ".DBF";
  return tabelleAnlegen(t, bs == std::string::npos ? std::string() : pfadOhne.substr(0, bs + 1), neu);
}

namespace {

// Is the log's current note one of these templates (the head's)?
bool eigene(table::WorkArea& l, const LaufArt& art) {
  return !l.deleted() && (!art.wieder || feld(l, "KENNUNG") == pad(art.kennung, 8));
}

// The run log's unfinished notes of the period (record numbers of the
// template lines); opens STDLAUF.  The log counts only with its closing
// note (FERTIG "E", written after the others); `andere` names the period
// of a whole log of another period that is not done.  A head's notes
// posted already count too, as long as its log is whole: their lines are
// stamped after their journal lines.
std::vector<std::uint32_t> offeneNotizen(const LaufArt& art, const std::string& periode, std::string& andere) {
  std::vector<std::uint32_t> r;
  if (!table::areaByAlias("STDLAUF")) logOeffnen(art);
  table::WorkArea* l = table::areaByAlias("STDLAUF");
  if (!l) return r;
  std::string gueltig;  // the period of the closing note: the log is whole
  for (l->goTop(); !l->eof(); l->skip(1))
    if (eigene(*l, art) && feld(*l, "FERTIG") == "E") gueltig = feld(*l, "PERIODE");
  if (gueltig.empty()) return r;
  for (l->goTop(); !l->eof(); l->skip(1)) {
    if (!eigene(*l, art) || zahl(*l, "SATZ") <= 0) continue;
    const std::string f = feld(*l, "FERTIG");
    if (f != " " && !(art.wieder && f == "J")) continue;
    if (gueltig != periode) {
      andere = gueltig;
      break;
    }
    r.push_back(static_cast<std::uint32_t>(zahl(*l, "SATZ")));
  }
  return r;
}

// The log emptied: its records blanked (and used again by the next run),
// the closing note first, so that a log cut here no longer counts.
void logLeeren(const LaufArt& art) {
  table::WorkArea* l = table::areaByAlias("STDLAUF");
  if (!l) return;
  satz::KeepArea keep;
  table::selectArea(l->number());
  for (int runde = 0; runde < 2; ++runde)
    for (l->goTop(); !l->eof(); l->skip(1)) {
      if (!eigene(*l, art)) continue;
      const bool schluss = feld(*l, "FERTIG") == "E";
      if ((runde == 0) != schluss || (zahl(*l, "SATZ") == 0 && !schluss && leerWeiss(feld(*l, "FERTIG")))) continue;
      if (!satzlock()) continue;
      l->put("SATZ", Value(0LL));
      l->put("PERIODE", Value(std::string(6, ' ')));
      l->put("FERTIG", Value(" "));
      if (art.wieder) {
        l->put("KENNUNG", Value(std::string(8, ' ')));
        l->put("BEL_NR", Value(std::string(15, ' ')));
      }
      l->unlock();
    }
  l->commit();
}

// The run log's record `n` to write (appended past its end), locked.  The
// heads share their log: a head's notes take blank records any clerk left.
void notizSatz(table::WorkArea& l, std::uint32_t n, const LaufArt& art) {
  table::selectArea(l.number());
  if (art.wieder) {
    for (l.goTop(); !l.eof(); l.skip(1))
      if (!l.deleted() && leerWeiss(feld(l, "KENNUNG")) && zahl(l, "SATZ") == 0 && leerWeiss(feld(l, "FERTIG")) &&
          l.rlock(l.recno())) {
        l.refresh();
        if (leerWeiss(feld(l, "KENNUNG")) && zahl(l, "SATZ") == 0) return;
        l.runlock(l.recno());
      }
    satzadd();
    return;
  }
  if (n <= l.lastRec()) {
    l.goTo(n);
    satzlockOderAbbruch();
  } else {
    satzadd();
  }
}

// A note done without a journal line (the line was refused): "X"; a
// posted line's note says "J".
void notizFertig(table::WorkArea& l, std::uint32_t notiz) {
  satz::KeepArea keep;
  table::selectArea(l.number());
  l.goTo(notiz);
  if (satzlock()) {
    l.put("FERTIG", Value("X"));
    l.unlock();
    l.commit();
  }
}

struct Zeile {
  std::uint32_t satz = 0, notiz = 0;
  std::string belNr;
  std::optional<OffenerPosten> op;
  bool abgelehnt = false;
  bool gebucht = false;  // a head's line posted by a cut run, not stamped yet
};

}  // namespace

int stdLauf(bool fortsetzen, const std::vector<std::uint32_t>& saetze) { return vorlagenLauf(LaufArt{}, fortsetzen, saetze); }

std::string wieBelegnr(const std::string& prefix, std::uint32_t satz) {
  char n[16];
  std::snprintf(n, sizeof n, "%0*u", satz < 100 ? 2 : 3, satz);
  return trim(prefix) + "-" + n;
}

int vorlagenLauf(const LaufArt& art, bool fortsetzen, const std::vector<std::uint32_t>& saetze) {
  table::WorkArea& stdbu = satz::areaOf("STDBU", "STDEIN");
  if (!table::areaByAlias("STDLAUF")) logOeffnen(art);
  table::WorkArea& lauf = satz::areaOf("STDLAUF", "STDEIN");
  const std::string periode = textVar("cPeriode");
  const std::string belnrAdd = textVar("cBelnrAdd");
  const bool vorruecken = !art.wieder && belnrAdd == "J";
  const std::string belDat = textVar("cBelDat"), sbnr = textVar("cp_sbnr");

  // 1. the run's lines noted before the first journal line
  std::vector<Zeile> zeilen;
  if (!fortsetzen) {
    logLeeren(art);
    std::uint32_t n = 0;
    auto notiz = [&](std::uint32_t satz, const char* fertig, const std::string& belNr) {
      notizSatz(lauf, ++n, art);
      if (art.wieder) {
        lauf.put("KENNUNG", Value(pad(art.kennung, 8)));
        lauf.put("BEL_NR", Value(pad(belNr, kBelNrBreite)));
      }
      lauf.put("SATZ", Value(static_cast<long long>(satz)));
      lauf.put("PERIODE", Value(periode));
      lauf.put("FERTIG", Value(fertig));
      lauf.unlock();
    };
    for (std::uint32_t s : saetze) {
      const std::string belNr = art.wieder ? wieBelegnr(belnrAdd, s) : std::string();
      notiz(s, " ", belNr.substr(0, std::min(belNr.size(), kBelNrBreite)));
      Zeile z;
      z.satz = s;
      z.notiz = lauf.recno();
      z.belNr = belNr;
      zeilen.push_back(std::move(z));
    }
    // the closing note makes the log count: a log cut before it is none
    notiz(0, "E", "");
    lauf.commit();
  } else {
    for (lauf.goTop(); !lauf.eof(); lauf.skip(1)) {
      const std::string f = feld(lauf, "FERTIG");
      if (!eigene(lauf, art) || zahl(lauf, "SATZ") <= 0 || feld(lauf, "PERIODE") != periode) continue;
      if (f != " " && !(art.wieder && f == "J")) continue;
      Zeile z;
      z.satz = static_cast<std::uint32_t>(zahl(lauf, "SATZ"));
      z.notiz = lauf.recno();
      if (art.wieder) z.belNr = trim(feld(lauf, "BEL_NR"));
      z.gebucht = f == "J";
      zeilen.push_back(std::move(z));
    }
  }

  // 2. each line checked, its number and open item planned
  std::vector<OffenerPosten*> mitPosten;
  for (Zeile& z : zeilen) {
    if (z.gebucht) continue;
    stdbu.goTo(z.satz);
    if (stdbu.eof() || stdbu.deleted()) {
      z.abgelehnt = true;
      continue;
    }
    for (const char* seite : {"SOLL", "HABEN"})
      if (!z.abgelehnt && !kontoDa(feld(stdbu, seite))) {
        setzen("cKontoNr", Value(feld(stdbu, seite)));
        maske("FI FALSCHE KTO");
        z.abgelehnt = true;
      }
    if (z.abgelehnt) continue;
    if (!art.wieder) {
      z.belNr = trim(feld(stdbu, "BEL_NR"));
      if (vorruecken && !leerWeiss(feld(stdbu, "PERIODE"))) z.belNr = AddBelegnr(z.belNr, 1);
    }
    if (z.belNr.size() > kBelNrBreite) {
      hinweisBox("Die Belegnummer " + z.belNr + " ist breiter als " + std::to_string(kBelNrBreite) +
                 " Zeichen; die Vorlage wird nicht gebucht.");
      z.abgelehnt = true;
      continue;
    }
    z.op = rechPlan(stdbu, z.belNr);
    if (z.op) {
      z.op->datum = belDat;
      z.op->sachbe = sbnr;
    }
  }
  for (Zeile& z : zeilen)
    if (z.op) mitPosten.push_back(&*z.op);
  zahlungsbedingungen(mitPosten);

  // 3. each line booked as one unit with its open item and new state
  table::WorkArea& rech = satz::areaOf("RECH", "STDEIN");
  auto stand = [&](const Zeile& z) {
    std::vector<std::pair<std::string, Value>> w = {{"BEL_NR", Value(pad(z.belNr, kBelNrBreite))},
                                                    {"SACHBE", Value(sbnr)},
                                                    {"PERIODE", Value(periode)},
                                                    {"BEL_DAT", Value(belDat)}};
    if (art.wieder) w.emplace_back("MERKER", Value(" "));
    return w;
  };
  // a head's line stamped after its journal line (its note says posted)
  auto stempeln = [&](const Zeile& z) {
    satz::KeepArea keep;
    table::selectArea(stdbu.number());
    stdbu.goTo(z.satz);
    if (stdbu.eof() || !satzlock()) return;
    for (const auto& [n, v] : stand(z)) stdbu.put(n, v);
    stdbu.unlock();
    stdbu.commit();
  };
  for (Zeile& z : zeilen) {
    if (z.gebucht) {
      stempeln(z);
      continue;
    }
    if (!z.abgelehnt && z.op && postenDa(*z.op)) {
      hinweisBox("Der offene Posten " + trim(z.op->nummer) + " des Kontos " + trim(z.op->konto) +
                 " besteht bereits; die Vorlage wird nicht gebucht.");
      z.abgelehnt = true;
    }
    if (z.abgelehnt) {
      notizFertig(lauf, z.notiz);
      continue;
    }
    stdbu.goTo(z.satz);
    setzen("cBuchART", Value("STD"));
    setzen("cBelNr", Value(z.belNr));
    setzen("cKST", Value(feld(stdbu, "KST")));
    setzen("cSplitNr", Value(std::string()));
    // a recurring line's journal line refers to its open item from the start
    setzen("cRechNr", Value(art.wieder && z.op ? z.belNr : std::string()));
    setzen("cStSH", Value(pad(feld(stdbu, "ST_SH"), 1)));
    setzen("cSoll", Value(feld(stdbu, "SOLL")));
    setzen("cHaben", Value(feld(stdbu, "HABEN")));
    if (art.wieder) setzen("cKTraeger", Value(feld(stdbu, "KTRAEGER")));
    BuchungsFolgen f;
    if (z.op) f.anhaengen(rech, z.op->werte(), "QXRECH.DBF", "N");
    // a template's new state goes with its journal line; a head's line
    // table is its clerk's alone (not in the catalogue by name), so the
    // line is stamped after, from its note
    table::selectArea(stdbu.number());
    if (!satzlock()) continue;
    if (!art.wieder) f.aendern(stdbu, stand(z));
    lauf.goTo(z.notiz);
    table::selectArea(lauf.number());
    if (!satzlock()) {
      stdbu.unlock();
      continue;
    }
    f.aendern(lauf, {{"FERTIG", Value("J")}});
    folgenGeben(std::move(f));
    table::selectArea(satz::areaOf("BUCH", "STDEIN").number());
    const std::string text =
        art.wieder ? pad(feld(stdbu, "BUCH_TEXT"), 30) + feld(stdbu, "BUCH_2TEXT") : feld(stdbu, "BUCH_TEXT");
    const bool ok = buchAdd("", feld(stdbu, "SOLL"), feld(stdbu, "HABEN"), zahl(stdbu, "BETRAG"), feld(stdbu, "ST_SCHL"),
                            zahl(stdbu, "ST_BETRAG"), textutil::rtrim(text), "", 0);
    if (!ok) {
      folgenZurueck();
      hinweisBox("Die Vorlage " + z.belNr + " ist nicht gebucht: " + buchAddFehler());
    }
    stdbu.unlock();
    lauf.unlock();
    if (!ok) notizFertig(lauf, z.notiz);
    else if (art.wieder) stempeln(z);
  }
  // 4. the run is done: its notes go
  logLeeren(art);
  table::selectArea(stdbu.number());
  if (art.wieder) {
    closedbf("STDLAUF");
    CLOSEPERIODE();
    table::selectArea(stdbu.number());
    stdbu.goTop();
  } else {
    stdbu.goTo(1);
  }
  return 7;
}

namespace {

// F9: the run mask, the period's checks, the selection and the question.
int buchungslauf() {
  laufVariablen(" ", "J");
  rufe("QXEMASK", {Value("FI STD B-LAUF"), Value("/ESC=on /Q=27 /Q=-9 /Q=-5")});
  const std::string merker = pad(textVar("cMerker"), 1);
  if (lkey() != -5 || merker == " ") return 0;
  return periodeUndLauf(LaufArt{}, merker);
}

}  // namespace

// The run mask's declarations of both runs (the selection and the prefix
// differ).
void laufVariablen(const std::string& merker, const std::string& belnrAdd) {
  setzen("cMerker", Value(merker));
  std::string per;
  if (code("SB" + textVar("cp_sbnr"))) per = trim(feld(satz::areaOf("INFO", "STDEIN"), "TEXT1"));
  setzen("cPeriode", Value(per));
  setzen("nJahr", Value(static_cast<long long>(std::atoi(per.substr(0, std::min<std::size_t>(4, per.size())).c_str()))));
  setzen("nMonat", Value(static_cast<long long>(per.size() > 4 ? std::atoi(per.substr(4, 2).c_str()) : 0)));
  setzen("cBelDat", Value(datkurz(satz::publicText("cp_datum"))));
  setzen("cBelnrAdd", Value(belnrAdd));
  setzen("cKTO_disp", Value("xxx"));
  setzen("nKTO_Summe", Value(0LL));
  setzen("cSperre", Value(""));
}

// After the run mask: the period opened and checked, a cut run of these
// templates finished, else the selected lines posted after the repeat
// question; 7 after a run, 0 when refused or cancelled.
int periodeUndLauf(const LaufArt& art, const std::string& merker) {
  table::WorkArea& stdbu = satz::areaOf("STDBU", "STDEIN");
  const int jahr = static_cast<int>(varZahl("nJahr")), monat = static_cast<int>(varZahl("nMonat"));
  if (OPENPERIODE(jahr, monat, "") != 0) {
    maske("FI FALSCHE PER");
    return 0;
  }
  char p[16];
  std::snprintf(p, sizeof p, "%04d%02d", jahr, monat);
  const std::string periode = p;
  lang::setVariable("cPeriode", Value(periode));
  if (code("P0" + periode) && trim(feld(satz::areaOf("INFO", "STDEIN"), "TEXT")) == "J") {
    maske("FI PER GESPERRT");
    return 0;
  }
  // a line in flight from a killed program finished first
  buchAddNachholen();
  std::string andere;
  const std::vector<std::uint32_t> offen = offeneNotizen(art, periode, andere);
  if (!offen.empty()) {
    melden("Der abgebrochene Lauf wird zu Ende gebucht.");
    return vorlagenLauf(art, true, {});
  }
  if (!andere.empty()) {
    hinweisBox("Ein abgebrochener Lauf in die Periode " + andere + " ist noch nicht zu Ende gebucht.");
    return 0;
  }
  std::vector<std::uint32_t> saetze;
  bool bereits = false;
  for (stdbu.goTop(); !stdbu.eof(); stdbu.skip(1)) {
    if (stdbu.deleted() || !ausgewaehlt(stdbu, merker)) continue;
    saetze.push_back(stdbu.recno());
    bereits = bereits || feld(stdbu, "PERIODE") == periode;
  }
  if (bereits && maske("FI STD BEREITS").rfind("JA", 0) != 0) return 0;
  return vorlagenLauf(art, false, saetze);
}

// The check of a line after the mask: what is missing ("" when nothing).
std::string fehlt(table::WorkArea& s, bool mitBeleg) {
  std::string f;
  auto dazu = [&](const char* t) { f += (f.empty() ? "" : ", ") + std::string(t); };
  if (mitBeleg && leerWeiss(feld(s, "BEL_NR"))) dazu("Belegnummer");
  if (chck(zahl(s, "BETRAG")) == 0) dazu("Betrag");
  if (leerWeiss(feld(s, "SOLL"))) dazu("Sollkonto");
  if (leerWeiss(feld(s, "HABEN"))) dazu("Habenkonto");
  return f;
}

// The current line removed for good (the table is held exclusively).
void packen() {
  table::WorkArea& s = satz::areaOf("STDBU", "STDEIN");
  s.unlock();
  s.deleteRecord();
  s.pack();
  s.goTop();
}

int vorlageZeile(bool neu, bool wieder) {
  table::WorkArea& s = satz::areaOf("STDBU", "STDEIN");
  table::selectArea(s.number());
  if (!neu && s.eof()) return 1;
  // a recurring head's running total of its lines' amounts
  auto gesamt = [&](double d) {
    if (wieder && lang::variableExists("nGesBetrag"))
      lang::setVariable("nGesBetrag", Value(chck(varZahl("nGesBetrag") + d)));
  };
  std::vector<std::pair<std::string, Value>> vorher;
  if (neu) {
    if (!satzadd()) return 1;
  } else {
    for (int i = 1; i <= s.fieldCount(); ++i) vorher.emplace_back(s.fieldName(i), s.get(s.fieldName(i)));
    gesamt(-zahl(s, "BETRAG"));
  }
  rufe("QXEMASK", {Value(wieder ? "FI WIE BUCH" : "FI STD BUCH"), Value("/ESC=on")});
  table::selectArea(s.number());
  if (lkey() == kEsc) {
    if (neu) {
      packen();
      return 1;
    }
    for (const auto& [n, v] : vorher) s.put(n, v);
  } else {
    geld(s, "ST_BETRAG", ErmSteuer(feld(s, "ST_SCHL"), zahl(s, "BETRAG")));
    if (wieder) s.put("LZ_DSC", Value(QxNumDescend(pad(feld(s, "LZ_ENDE"), 8))));
  }
  const std::string f = fehlt(s, !wieder);
  if (!f.empty()) {
    maske("FALSCHE");
    if (neu) {
      packen();
    } else {
      // a changed line keeps what it was
      for (const auto& [n, v] : vorher) s.put(n, v);
      s.unlock();
      s.commit();
      gesamt(zahl(s, "BETRAG"));
    }
    hinweisBox("Es fehlt: " + f + (neu ? "." : wieder ? "; die Buchung bleibt wie zuvor." : "; die Vorlage bleibt wie zuvor."));
    return 1;
  }
  gesamt(zahl(s, "BETRAG"));
  s.unlock();
  s.commit();
  return 1;
}

int StdEin(int nKey) {
  table::WorkArea& s = satz::areaOf("STDBU", "STDEIN");
  table::selectArea(s.number());
  switch (nKey) {
    case 28:
    case -1:
      return vorlageZeile(nKey == 28, false);
    case -4:
      if (!s.eof() && maske("LOESCHEN").rfind("JA", 0) == 0) packen();
      return 1;
    case -7:
      if (!s.eof()) {
        s.put("MERKER", Value(pad(feld(s, "MERKER"), 1) == " " ? "J" : " "));
        s.commit();
      }
      lang::eval("IF(TYPE('oQXHaupt') == 'O', AADD(oQXHaupt:aTastaturFolge, 65576), nil)");
      return 1;
    case -8:
      return buchungslauf();
    default:
      return 1;
  }
}

int VR_StdSteuer() {
  table::WorkArea& s = satz::areaOf("STDBU", "VR_STDSTEUER");
  setzen("cSTSH", Value(" "));
  setzen("cSTArt", Value(" "));
  table::selectArea(s.number());
  const std::string soll = feld(s, "SOLL"), haben = feld(s, "HABEN");
  if (leerWeiss(soll) || leerWeiss(haben) || defSteuer(soll, haben) == 1) {
    table::selectArea(s.number());
    s.put("ST_SCHL", Value("   "));
    s.put("ST_SH", Value(" "));
    return 1;
  }
  table::selectArea(s.number());
  const std::string sh = pad(textVar("cSTSH"), 1);
  s.put("ST_SH", Value(sh));
  if (kontoDa(sh == "S" ? soll : haben)) {
    const std::string st = feld(satz::areaOf("KTO", "VR_STDSTEUER"), "STEUER");
    if (leerWeiss(feld(s, "ST_SCHL")) && !leerWeiss(st)) s.put("ST_SCHL", Value(pad(st, 3)));
  }
  return 0;
}

int NR_StdSteuer() {
  table::WorkArea& s = satz::areaOf("STDBU", "NR_STDSTEUER");
  table::selectArea(s.number());
  setzen("cSTSH", Value(" "));
  setzen("cSTArt", Value(" "));
  defSteuer(feld(s, "SOLL"), feld(s, "HABEN"));
  table::selectArea(s.number());
  const std::string key = trim(feld(s, "ST_SCHL"));
  if (key.empty()) return 0;
  if (!steuerSuchen(key)) {
    maske("FI FALSCHE ST");
    return 2;
  }
  const std::string art = textVar("cSTArt");
  if (!steuerSuchen(key, art.size() == 1 ? art : std::string("?"))) {
    maske("FI FALSCHE ST 2");
    return 2;
  }
  return 0;
}

int VR_STDKST() {
  table::WorkArea& s = satz::areaOf("STDBU", "VR_STDKST");
  for (const char* seite : {"SOLL", "HABEN"})
    if (kontoDa(feld(s, seite)) && feld(satz::areaOf("KTO", "VR_STDKST"), "KST_JN") == "J") return 0;
  table::selectArea(s.number());
  s.put("KST", Value(std::string(8, ' ')));
  // a recurring line's cost unit likewise
  if (feldDa(s, "KTRAEGER"))
    s.put("KTRAEGER", Value(std::string(static_cast<std::size_t>(satz::fieldLen(s, "KTRAEGER")), ' ')));
  return 1;
}

int vorlagenRech(bool wieder) {
  table::WorkArea& s = satz::areaOf("STDBU", "STDRECH");
  std::optional<OffenerPosten> op = rechPlan(s, wieder ? trim(textVar("cBelNr")) : trim(feld(s, "BEL_NR")));
  if (!op) return 1;
  op->datum = textVar("cBelDat");
  op->sachbe = textVar("cp_sbnr");
  std::vector<OffenerPosten*> p{&*op};
  zahlungsbedingungen(p);
  if (postenDa(*op)) return 1;
  setzen("cRechNr", Value(op->nummer));
  BuchungsFolgen f;
  f.anhaengen(satz::areaOf("RECH", "STDRECH"), op->werte(), "QXRECH.DBF", "N");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  const bool ok = folgenSchreiben(std::move(f), buch && !buch->eof() ? buch->recno() : 0);
  table::selectArea(satz::areaOf("RECH", "STDRECH").number());
  if (!ok) return 1;
  // a recurring line's journal line refers to its open item (the run
  // writes it so at once; here the line is there already)
  if (wieder && buch && !buch->eof()) {
    table::selectArea(buch->number());
    if (feld(*buch, "RECH_NR") != feld(*buch, "BEL_NR") && satzlock()) {
      buch->put("RECH_NR", Value(feld(*buch, "BEL_NR")));
      buch->unlock();
      buch->commit();
    }
  }
  return 0;
}

int StdRech() { return vorlagenRech(false); }

void QxZusatzpaketeSTDBuchungen() {
  setzen("cKTO_disp", Value("xxx"));
  opendbf("QXKTO", "S_KTO");
  opendbf("QXKTO", "H_KTO");
  auto schliessen = [] {
    for (const char* a : {"STDBU", "S_KTO", "H_KTO", "STDLAUF"}) closedbf(a);
    table::selectArea("KTO");
  };
  lang::eval("QxFibuTabelle('QXSTDBU', cQXLaufwerk + cQXVerzeichniss, .F.)");
  if (opendbf("QXSTDBU", "STDBU", "", false, {}, false).empty()) {
    maske("DATEI IN BENUTZ");
    schliessen();
    return;
  }
  table::WorkArea& s = satz::areaOf("STDBU", "STDBU");
  table::selectArea(s.number());
  s.goTop();
  rufe("QXSUCHE", {Value("FI STD BUCH"), Value("STDBU")});
  schliessen();
}

}  // namespace qx::fibu::kasse

namespace ks = qx::fibu::kasse;
using qx::lang::Value;

QX_FUNCTION(AddBelegnr) {
  return Value(ks::AddBelegnr(qx::lang::args::textOr(args[0]), qx::lang::args::intOr(args[1], 0)));
}
QX_FUNCTION(StdEin) { return Value(ks::StdEin(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(VR_StdSteuer) { return Value(ks::VR_StdSteuer()); }
QX_FUNCTION(NR_StdSteuer) { return Value(ks::NR_StdSteuer()); }
QX_FUNCTION(VR_STDKST) { return Value(ks::VR_STDKST()); }
QX_FUNCTION(StdRech) { return Value(ks::StdRech()); }
QX_FUNCTION(QxZusatzpaketeSTDBuchungen) {
  ks::QxZusatzpaketeSTDBuchungen();
  return Value();
}
