// The removal of one journal line as one unit (format and rules in
// einheit.h): the plan written first, a mark after every step, the unit of
// a killed run finished by the next one.
#include "qxfibu/storno/einheit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/storno/storno.h"
#include "qxfibu/storno/storno_intern.h"

namespace qx::fibu::storno {

using lang::Value;

// ---- totals changes -----------------------------------------------------------

bool summenSchrittPlanen(const std::string& kontoText, char seite, double betrag, double fwBetrag, SummenSchritt& s) {
  const std::string konto = pad(kontoText, 7);
  if (leer(konto)) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "STORKONTO");
  table::WorkArea& buch = satz::areaOf("BUCH", "STORKONTO");
  std::string ktoFw;
  {
    satz::KeepArea keep;
    QXSEEK("KTO", 1, Value(konto));
    if (!kto.eof() && feld(kto, "KONTONR") == konto) ktoFw = feld(kto, "FW_KODE");
  }
  const std::string home = [] {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    return sys ? feld(*sys, "FW_AKTFW") : std::string();
  }();
  s.konto = konto;
  s.seite = seite == 'S' ? 'S' : 'H';
  s.betrag = betrag;
  s.fwBetrag = fwBetrag;
  // the foreign totals by the data as the posting wrote them: the account's
  // currency is the line's and not the home currency
  s.fremd = !leer(ktoFw) && ktoFw == feld(buch, "FW_KODE") && ktoFw != pad(home, ktoFw.size());
  return true;
}

void summenZeilenSperren(const std::vector<SummenSchritt>& schritte) {
  if (schritte.empty()) return;
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "STORKONTO");
  const std::string periode = pad(varText("cPeriode"), 6);
  satz::KeepArea keep;
  table::selectArea(ktosum.number());
  try {
    for (const SummenSchritt& s : schritte) {
      summenZeile(ktosum, periode, s.konto);
      satzlockOderAbbruch();
    }
  } catch (...) {
    ktosum.unlock();
    throw;
  }
}

void summenSchrittMachen(const SummenSchritt& s, VorherPruefung vorher, void* ctx, bool behalten) {
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "STORKONTO");
  const std::string periode = pad(varText("cPeriode"), 6);
  satz::KeepArea keep;
  table::selectArea(ktosum.number());
  summenZeile(ktosum, periode, s.konto);
  satzlockOderAbbruch();
  // the row as it is under the lock, not as this instance last read it
  const std::uint32_t nr = ktosum.recno();
  frischGelesen(ktosum);
  ktosum.goTo(nr);
  const char* f = s.seite == 'S' ? "SOLL" : "HABEN";
  const char* ff = s.seite == 'S' ? "FW_SOLL" : "FW_HABEN";
  const double alt = zahl(ktosum, f), fwAlt = zahl(ktosum, ff), anzahl = zahl(ktosum, "BEW_ANZ");
  if (!vorher || vorher(ctx, nr, alt, fwAlt, anzahl)) {
    geld(ktosum, f, alt - s.betrag);
    if (s.fremd) geld(ktosum, ff, fwAlt - s.fwBetrag);
    ktosum.put("BEW_ANZ", Value(static_cast<long long>(anzahl) - 1));
  }
  if (behalten) ktosum.flush();
  else ktosum.unlock();
}

std::int64_t protokollGroesse() {
  std::error_code ec;
  os::File f = os::File::open(QxGetDir(stornoProtokoll()), os::Access::Read, os::Share::Shared,
                              os::Disposition::OpenExisting, ec);
  const std::int64_t n = ec || !f.isOpen() ? 0 : f.size();
  return n < 0 ? 0 : n;
}

// ---- the file's lines ------------------------------------------------------------

namespace {

constexpr const char* kDateiName = "QXSTORNO.LAU";

std::string hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string unhex(std::string_view s) {
  auto v = [](char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; };
  std::string out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(v(s[i]) * 16 + v(s[i + 1]));
  return out;
}

std::string zahlText(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

std::vector<std::string> teile(const std::string& zeile) {
  std::vector<std::string> t;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = zeile.find(';', p);
    t.push_back(zeile.substr(p, q == std::string::npos ? std::string::npos : q - p));
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return t;
}

double zahlVon(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The period folder from the register.
std::string periodenOrdner() {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return {};
  satz::KeepArea keep;
  const std::string periode = pad(varText("cPeriode"), 6);
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  if ((r.isText() && r.text() == kEofMarker) || feld(*info, "ART") != "P0" ||
      feld(*info, "KEY1").substr(0, 6) != periode)
    return {};
  return periodenVerzeichnis(feld(*info, "TEXT1"));
}

// The tables a removal changes, their buffers written (flushed, or
// committed when `ganz`).
void flaechenSchreiben(bool ganz) {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "OP"})
    if (table::WorkArea* w = table::areaByAlias(a)) ganz ? w->commit() : w->flush();
}

// Is the journal's current line blanked (removed)?
bool zeileEntfernt(table::WorkArea& buch) {
  return leer(feld(buch, "SOLL")) && leer(feld(buch, "HABEN")) && zahl(buch, "BETRAG") == 0;
}

}  // namespace

// What the file says of a killed run's unit.
struct EinheitDatei::Stand {
  Einheit plan;
  int erledigt = 0;  // the steps 0 .. erledigt-1 carry their mark
  bool vorherDa = false;  // the step in flight noted its row's values
  std::uint32_t vorherSatz = 0;
  double vorher[3] = {0, 0, 0};
};

EinheitDatei::EinheitDatei() {
  const std::string ordner = periodenOrdner();
  if (ordner.empty()) return;
  name_ = ordner + kDateiName;
  std::error_code ec;
  f_ = os::File::open(name_, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (ec || !f_.isOpen()) return;
  offen_ = f_.lock(0, 1, os::LockKind::Write, true);
}

EinheitDatei::~EinheitDatei() {
  if (offen_) f_.unlock(0, 1);
}

void EinheitDatei::schreiben(const std::string& zeilen) {
  const std::int64_t ende = f_.size();
  if (ende < 0 || f_.writeAt(zeilen.data(), zeilen.size(), ende) != static_cast<std::int64_t>(zeilen.size()))
    lang::raiseError(lang::kGenWrite, "Write error", "STOR_BUCH", {Value(name_)});
}

// A step's mark follows its writes: whatever the step left in a work area's
// buffer reaches the file first.
void EinheitDatei::erledigt(int schritt) {
  flaechenSchreiben(false);
  schreiben("S;" + std::to_string(schritt) + "\r\n");
}

void EinheitDatei::leeren() {
  f_.truncate(0);
}

std::vector<std::uint32_t> EinheitDatei::nachholen() {
  const std::int64_t groesse = f_.size();
  if (groesse <= 0) return {};
  std::string inhalt(static_cast<std::size_t>(groesse), '\0');
  if (f_.readAt(inhalt.data(), inhalt.size(), 0) != groesse) return {};
  // (a part's file holds its lines' plans one after the other, each with
  // its marks after it)
  std::vector<Stand> staende;
  std::vector<bool> komplett;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = inhalt.find("\r\n", p);
    if (q == std::string::npos) break;  // a torn last line
    const std::vector<std::string> t = teile(inhalt.substr(p, q - p));
    p = q + 2;
    const std::string& art = t[0];
    if (art == "P" && t.size() >= 7) {
      staende.emplace_back();
      komplett.push_back(false);
      Stand& st = staende.back();
      st.plan.periode = t[1];
      st.plan.satz = static_cast<std::uint32_t>(std::strtoul(t[2].c_str(), nullptr, 10));
      st.plan.protokollGroesse = std::strtoll(t[3].c_str(), nullptr, 10);
      st.plan.protokollZeile = unhex(t[4]);
      st.plan.fibuText = unhex(t[5]);
      if (t.size() >= 8)
        for (const std::string& r : teile(textutil::replaceAll(t[7], ",", ";")))
          if (!r.empty()) st.plan.querzeilen.push_back(static_cast<std::uint32_t>(std::strtoul(r.c_str(), nullptr, 10)));
      continue;
    }
    if (staende.empty()) continue;
    Stand& st = staende.back();
    if (art == "T" && !komplett.back() && t.size() >= 7) {
      SummenSchritt s;
      s.konto = t[2];
      s.seite = t[3] == "S" ? 'S' : 'H';
      s.betrag = zahlVon(t[4]);
      s.fwBetrag = zahlVon(t[5]);
      s.fremd = t[6] == "J";
      st.plan.summen.push_back(s);
    } else if (art == "G") {
      komplett.back() = true;
    } else if (art == "V" && komplett.back() && t.size() >= 6) {
      st.vorherDa = std::atoi(t[1].c_str()) == st.erledigt;
      st.vorherSatz = static_cast<std::uint32_t>(std::strtoul(t[2].c_str(), nullptr, 10));
      for (int i = 0; i < 3; ++i) st.vorher[i] = zahlVon(t[3 + static_cast<std::size_t>(i)]);
    } else if (art == "S" && komplett.back() && t.size() >= 2) {
      st.erledigt = std::atoi(t[1].c_str()) + 1;
      st.vorherDa = false;
    }
  }
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_BUCH");
  satz::KeepArea keep;
  const std::uint32_t vorher = buch.eof() ? 0 : buch.recno();
  table::selectArea(buch.number());
  buch.refresh();
  std::vector<std::uint32_t> fertig;
  for (std::size_t k = 0; k < staende.size(); ++k) {
    const Stand& st = staende[k];
    // no complete plan: the killed run changed nothing of that line yet
    if (!komplett[k] || st.plan.periode != pad(varText("cPeriode"), 6)) continue;
    if (st.plan.satz == 0 || st.plan.satz > buch.lastRec()) continue;
    table::selectArea(buch.number());
    buch.goTo(st.plan.satz);
    satzlockOderAbbruch();
    frischGelesen(buch);
    buch.goTo(st.plan.satz);
    // on the server the steps after the log are one transaction: a line
    // already blanked is the sign that it was committed, else none of them
    // stays and they are made again
    if (!buch.server() || !zeileEntfernt(buch)) laufen(st.plan, &st);
    table::selectArea(buch.number());
    buch.unlock();
    flaechenSchreiben(true);
    fertig.push_back(st.plan.satz);
  }
  leeren();
  if (vorher) buch.goTo(vorher);
  return fertig;
}

void EinheitDatei::ausfuehren(const Einheit& e) {
  // the plan in one write; until its last line is there it counts as not made
  std::string plan = "P;" + e.periode + ";" + std::to_string(e.satz) + ";" + std::to_string(e.protokollGroesse) + ";" +
                     hex(e.protokollZeile) + ";" + hex(e.fibuText) + ";" + std::to_string(e.summen.size()) + ";";
  for (std::size_t i = 0; i < e.querzeilen.size(); ++i) plan += (i ? "," : "") + std::to_string(e.querzeilen[i]);
  plan += "\r\n";
  for (std::size_t i = 0; i < e.summen.size(); ++i) {
    const SummenSchritt& s = e.summen[i];
    plan += "T;" + std::to_string(i + 1) + ";" + s.konto + ";" + std::string(1, s.seite) + ";" + zahlText(s.betrag) +
            ";" + zahlText(s.fwBetrag) + ";" + (s.fremd ? "J" : "N") + "\r\n";
  }
  plan += "G\r\n";
  schreiben(plan);
  laufen(e, nullptr);
  // (a part's plans stay until its commit)
  if (!Teil::laufend()) leeren();
}

namespace {

struct SummenKontext {
  EinheitDatei* datei;
  const void* stand;
  int schritt;
  const SummenSchritt* s;
  bool pruefen;
  bool vorherDa;
  std::uint32_t vorherSatz;
  const double* vorher;
  void (*notieren)(EinheitDatei*, int, std::uint32_t, double, double, double);
};

// Under the row's lock: a step in flight whose values were noted is made
// only when the row still holds them; one already made leaves the row; a
// row another clerk changed since is left too (never taken off twice) and
// said so, for the closing run to rebuild.  Any other step notes the
// row's values first.
bool summenVorher(void* c, std::uint32_t satz, double betrag, double fw, double anzahl) {
  auto* k = static_cast<SummenKontext*>(c);
  if (k->pruefen && k->vorherDa) {
    if (satz == k->vorherSatz && gleich(betrag, k->vorher[0]) && gleich(fw, k->vorher[1]) && gleich(anzahl, k->vorher[2]))
      return true;
    const bool gemacht = satz == k->vorherSatz && gleich(betrag, k->vorher[0] - k->s->betrag) &&
                         gleich(anzahl, k->vorher[2] - 1);
    if (!gemacht)
      QxError("Storno: die Summen des Kontos " + k->s->konto +
              " wurden nach dem Abbruch ge\x84ndert; der Abschlusslauf stellt sie aus dem Journal her.");
    return false;
  }
  k->notieren(k->datei, k->schritt, satz, betrag, fw, anzahl);
  return true;
}

}  // namespace

// Steps 1 .. n+5 of a journal on the database server are one server
// transaction, committed after the line is blanked: they carry no marks and
// note no rows, a kill before the commit leaves none of them, and the next
// run, finding the line not blanked, makes them all again (the log, a file,
// keeps its mark).
void EinheitDatei::laufen(const Einheit& e, const Stand* stand) {
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_BUCH");
  const int n = static_cast<int>(e.summen.size());
  const bool amServer = buch.server();
  const int erledigtBis = stand ? (amServer ? std::min(stand->erledigt, 1) : stand->erledigt) : 0;
  auto zurBuchung = [&] {
    table::selectArea(buch.number());
    buch.goTo(e.satz);
  };
  std::optional<server::Unit> unit;
  for (int i = erledigtBis; i <= n + 5; ++i) {
    const bool pruefen = stand && i == erledigtBis && !(amServer && i > 0);
    if (amServer && i > 0 && !unit) unit.emplace();
    zurBuchung();
    if (i == 0) {
      // the log line, unless the killed run wrote it already
      bool da = false;
      if (pruefen) {
        std::string log;
        ReadWholeFile(QxGetDir(stornoProtokoll()), log);
        const std::size_t ab = static_cast<std::size_t>(std::max<std::int64_t>(0, e.protokollGroesse));
        da = log.size() > ab && log.find(e.protokollZeile, ab) != std::string::npos;
      }
      if (!da && strfile(e.protokollZeile, stornoProtokoll(), true) != 0)
        lang::raiseError(lang::kGenWrite, "Write error", "STOR_BUCH", {Value(stornoProtokoll())});
    } else if (i <= n) {
      SummenKontext k{this,
                      stand,
                      i,
                      &e.summen[static_cast<std::size_t>(i - 1)],
                      pruefen,
                      stand && stand->vorherDa,
                      stand ? stand->vorherSatz : 0,
                      stand ? stand->vorher : nullptr,
                      [](EinheitDatei* d, int schritt, std::uint32_t satz, double b, double fw, double a) {
                        d->schreiben("V;" + std::to_string(schritt) + ";" + std::to_string(satz) + ";" + zahlText(b) +
                                     ";" + zahlText(fw) + ";" + zahlText(a) + "\r\n");
                      }};
      summenSchrittMachen(*k.s, unit ? nullptr : summenVorher, &k);
    } else if (i == n + 1) {
      querzeilenLoeschen(e.querzeilen);
    } else if (i == n + 2) {
      stor_opsach();
    } else if (i == n + 3) {
      lang::callFunction("bzahlLoesch", {});
    } else if (i == n + 4) {
      updFibu(textutil::trim(feld(buch, "PERIODE")) + ".PER", "L", e.fibuText);
    } else {
      delsatz();
    }
    if (unit)
      flaechenSchreiben(false);
    else
      erledigt(i);
  }
  if (unit) {
    std::string grund;
    // (inside a part its lines' units go without waiting for the server's
    // answers: a refusal spoils the part, which then commits nothing and
    // leaves its plans to the next run, as a kill does)
    if (!(Teil::laufend() ? unit->commitUnanswered(grund) : unit->commit(grund)))
      lang::raiseError(lang::kGenWrite, "Write error", "STOR_BUCH", {Value("Server: " + grund)});
  }
  zurBuchung();
}

std::vector<std::uint32_t> unterbrocheneNachholen() {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) return {};
  if (!lang::isFunction("bzahlLoesch")) return {};
  EinheitDatei d;
  return d.offen() ? d.nachholen() : std::vector<std::uint32_t>{};
}

int unterbrocheneBeimOeffnen() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch || buch->server()) return 0;
  const std::string pfad = buch->path();
  const std::size_t ordner = pfad.find_last_of("\\/");
  const std::string name = (ordner == std::string::npos ? std::string() : pfad.substr(0, ordner + 1)) + kDateiName;
  {
    std::error_code ec;
    os::File f = os::File::open(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
    if (ec || !f.isOpen() || f.size() <= 0) return 0;
    // (a unit whose lock is held is running in another process)
    if (!f.lock(0, 1, os::LockKind::Write, false)) return 0;
    f.unlock(0, 1);
  }
  const std::size_t fertig = unterbrocheneNachholen().size();
  if (fertig > 0) return static_cast<int>(fertig);
  std::error_code ec;
  const os::File f = os::File::open(name, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!ec && f.isOpen() && f.size() > 0)
    QxError("Storno: In der Periode " + varText("cPeriode") + " ist eine Stornierung nicht abgeschlossen (" + name +
            "); die Summen stimmen bis dahin nicht mit dem Journal \x81" "berein.  Der n\x84" "chste Storno-Lauf der "
            "Periode schlie\xe1t sie ab.");
  return 0;
}

// ---- the parts of a run on the server ------------------------------------------

namespace {
thread_local Teil* tTeil = nullptr;
}

// (the file's lock first, then the transaction: a killed part's plans are
// finished by the caller before a part begins)
Teil::Teil() : vorher_(tTeil) {
  if (!datei_.offen()) return;
  transaktion_.emplace();
  tTeil = this;
}

Teil::~Teil() {
  if (tTeil == this) tTeil = vorher_;
  // (not committed: the server rolls the part back, the plans stay)
  transaktion_.reset();
}

Teil* Teil::laufend() { return tTeil; }

bool Teil::abschliessen(std::string& grund) {
  if (!transaktion_) return false;
  const bool gut = transaktion_->commit(grund);
  transaktion_.reset();
  if (tTeil == this) tTeil = vorher_;
  if (gut) datei_.leeren();
  return gut;
}

void frischGelesen(table::WorkArea& a) {
  if (!a.server()) a.refresh();
}

void teilVorlesen(const std::vector<std::uint32_t>& zeilen) {
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_DEF");
  server::SeekHints* bh = server::seekHints(buch.server());
  if (!bh || zeilen.empty() || !server::Unit::active()) return;
  table::WorkArea& kto = satz::areaOf("KTO", "STOR_DEF");
  table::WorkArea& info = satz::areaOf("INFO", "STOR_DEF");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "STOR_DEF");
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "STOR_DEF");
  satz::KeepArea keep;
  const std::uint32_t stand = buch.eof() ? 0 : buch.recno();
  // (at most 64 hinted reads a round trip: named in turns)
  auto nennen = [](table::WorkArea& a, int ordnung, const std::vector<Value>& keys) {
    server::SeekHints* h = server::seekHints(a.server());
    if (!h) return;
    for (std::size_t i = 0; i < keys.size(); i += 64) {
      h->willSeek(a.orderName(ordnung), std::vector<Value>(keys.begin() + static_cast<std::ptrdiff_t>(i),
                                                           keys.begin() + static_cast<std::ptrdiff_t>(
                                                                              std::min(keys.size(), i + 64))));
      h->sendHints();
    }
  };
  bh->willRead(zeilen);
  bh->willLockRecords(zeilen);
  const std::string periode = pad(varText("cPeriode"), 6);
  std::vector<std::string> konten;
  std::vector<Value> steuer{Value("P0" + periode)};
  const int len = satz::fieldLen(info, "KEY1");
  table::selectArea(buch.number());
  for (const std::uint32_t r : zeilen) {
    buch.goTo(r);
    konten.push_back(pad(feld(buch, "SOLL"), 7));
    konten.push_back(pad(feld(buch, "HABEN"), 7));
    const std::string code = feld(buch, "ST_SCHL");
    if (!leer(code)) steuer.emplace_back("ST" + pad(code, len > 0 ? static_cast<std::size_t>(len) : code.size()));
  }
  nennen(info, 1, steuer);
  std::vector<Value> ktoxKeys;
  for (const std::uint32_t r : zeilen) {
    buch.goTo(r);
    if (!leer(feld(buch, "ST_SCHL"))) konten.push_back(pad(steuerKonto(feld(buch, "ST_SCHL")), 7));
    ktoxKeys.emplace_back(satzText(r, 7, "STOR_DEF"));
  }
  nennen(ktox, 2, ktoxKeys);
  // the cross-reference lines, and the EU accounts among them
  std::vector<std::uint32_t> querzeilen;
  {
    table::selectArea(ktox.number());
    const int ordnung = ktox.order();
    ktox.setOrder(2);
    for (std::size_t i = 0; i < zeilen.size(); ++i)
      if (ktox.seek(ktoxKeys[i]))
        for (; !ktox.eof() && static_cast<std::uint32_t>(zahl(ktox, "SATZNR")) == zeilen[i]; ktox.skip(1)) {
          querzeilen.push_back(ktox.recno());
          if (feld(ktox, "ST_JN") == "I") konten.push_back(pad(feld(ktox, "KONTONR"), 7));
        }
    ktox.setOrder(ordnung);
  }
  std::sort(konten.begin(), konten.end());
  konten.erase(std::unique(konten.begin(), konten.end()), konten.end());
  std::vector<Value> ktoKeys, summenKeys;
  for (const std::string& k : konten)
    if (!leer(k)) {
      ktoKeys.emplace_back(k);
      summenKeys.emplace_back(periode + k);
    }
  nennen(kto, 1, ktoKeys);
  nennen(ktosum, 1, summenKeys);
  if (server::SeekHints* h = server::seekHints(ktosum.server())) h->willLock(ktosum.orderName(1), summenKeys);
  if (server::SeekHints* h = server::seekHints(ktox.server())) h->willLockRecords(querzeilen);
  table::selectArea(buch.number());
  if (stand) buch.goTo(stand);
}

}  // namespace qx::fibu::storno
