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
  ktosum.refresh();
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

std::uint32_t EinheitDatei::nachholen() {
  const std::int64_t groesse = f_.size();
  if (groesse <= 0) return 0;
  std::string inhalt(static_cast<std::size_t>(groesse), '\0');
  if (f_.readAt(inhalt.data(), inhalt.size(), 0) != groesse) return 0;
  Stand st;
  bool plan = false, komplett = false;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = inhalt.find("\r\n", p);
    if (q == std::string::npos) break;  // a torn last line
    const std::vector<std::string> t = teile(inhalt.substr(p, q - p));
    p = q + 2;
    const std::string& art = t[0];
    if (art == "P" && t.size() >= 7) {
      plan = true;
      st.plan.periode = t[1];
      st.plan.satz = static_cast<std::uint32_t>(std::strtoul(t[2].c_str(), nullptr, 10));
      st.plan.protokollGroesse = std::strtoll(t[3].c_str(), nullptr, 10);
      st.plan.protokollZeile = unhex(t[4]);
      st.plan.fibuText = unhex(t[5]);
      if (t.size() >= 8)
        for (const std::string& r : teile(textutil::replaceAll(t[7], ",", ";")))
          if (!r.empty()) st.plan.querzeilen.push_back(static_cast<std::uint32_t>(std::strtoul(r.c_str(), nullptr, 10)));
    } else if (art == "T" && plan && t.size() >= 7) {
      SummenSchritt s;
      s.konto = t[2];
      s.seite = t[3] == "S" ? 'S' : 'H';
      s.betrag = zahlVon(t[4]);
      s.fwBetrag = zahlVon(t[5]);
      s.fremd = t[6] == "J";
      st.plan.summen.push_back(s);
    } else if (art == "G" && plan) {
      komplett = true;
    } else if (art == "V" && komplett && t.size() >= 6) {
      st.vorherDa = std::atoi(t[1].c_str()) == st.erledigt;
      st.vorherSatz = static_cast<std::uint32_t>(std::strtoul(t[2].c_str(), nullptr, 10));
      for (int i = 0; i < 3; ++i) st.vorher[i] = zahlVon(t[3 + static_cast<std::size_t>(i)]);
    } else if (art == "S" && komplett && t.size() >= 2) {
      st.erledigt = std::atoi(t[1].c_str()) + 1;
      st.vorherDa = false;
    }
  }
  // no complete plan: the killed run changed nothing yet
  if (!komplett || st.plan.periode != pad(varText("cPeriode"), 6)) {
    leeren();
    return 0;
  }
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_BUCH");
  satz::KeepArea keep;
  const std::uint32_t vorher = buch.eof() ? 0 : buch.recno();
  table::selectArea(buch.number());
  buch.refresh();
  if (st.plan.satz == 0 || st.plan.satz > buch.lastRec()) {
    leeren();
    return 0;
  }
  buch.goTo(st.plan.satz);
  satzlockOderAbbruch();
  buch.refresh();
  buch.goTo(st.plan.satz);
  // on the server the steps after the log are one transaction: a line
  // already blanked is the sign that it was committed, else none of them
  // stays and they are made again
  if (!buch.server() || !zeileEntfernt(buch)) laufen(st.plan, &st);
  table::selectArea(buch.number());
  buch.unlock();
  flaechenSchreiben(true);
  leeren();
  if (vorher) buch.goTo(vorher);
  return st.plan.satz;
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
  leeren();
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
    if (!unit->commit(grund))
      lang::raiseError(lang::kGenWrite, "Write error", "STOR_BUCH", {Value("Server: " + grund)});
  }
  zurBuchung();
}

std::uint32_t unterbrocheneNachholen() {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) return 0;
  if (!lang::isFunction("bzahlLoesch")) return 0;
  EinheitDatei d;
  return d.offen() ? d.nachholen() : 0;
}

}  // namespace qx::fibu::storno
