// The closing run: from a start period on, every period of the register
// that is not locked against it gets its totals and cross-reference lines
// rebuilt from its journal, its revaluation lines booked anew, its indexes
// rebuilt, its closing balances carried into the next period (and, at the
// end of the business year, into the next year's QXSALDO), its bookings
// checked and its register record stamped.
//
// Interruptions: before a period's totals change, its register record
// reads "ABBRUCH" (TEXT4 1-7); every journal from the period's own to the
// end of the register is held exclusively before any totals are emptied,
// each until its period's totals are whole again, and the next period is
// marked "ABBRUCH" too before its totals are replaced, so a run stopped or
// killed at any point leaves marks from which the next run (nModus 1)
// starts and rebuilds exactly what an uninterrupted run would have left,
// and no clerk posts into a period whose totals are half made.
//
// A period other than the first whose totals file is missing is not
// closed: its carried balances went with the file, so the run logs it as
// damaged and stops with the period at "ABBRUCH"; a journal that will not
// open alone (the period's or a later one's) is named as missing, in use
// or damaged.  A totals or balances file whose count a killed run left
// behind its last rows is taken with every whole row.
//
// Totals keep their opening balances: the debit and credit totals of every
// period (the first one included) are set to zero in place and summed
// again, E_SALDO stays; the first period applies its own registered
// balances (QXSALDO).  A following period locked against the run keeps its
// totals: only its opening balances are carried into it.  Registered "A"
// rows of a next period are stale unless the closed period is a year-end
// period, and are removed then.
//
// With "/PERTEST" on the command line every stamped period's totals are
// checked against themselves and the chart (C:\FEHLER.TXT).
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/path.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

bool leer(const std::string& s) { return textutil::trim(s).empty(); }

void setze(std::string_view name, Value v) { lang::setVariable(name, std::move(v)); }

std::string jetztHHMM() {
  const os::LocalDateTime t = os::localNow();
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", t.hour, t.minute);
  return b;
}

// A table opened alone under the alias, without indexes, through the
// company's engine; nullptr when someone else has it.
table::WorkArea* exklusiv(const std::string& datei, const char* alias) { return alleinOeffnen(datei, alias); }

// A catalogue table of the folder named by the caller's cDirPeriode opened
// with its indexes, alone; nullptr when it does not open.
table::WorkArea* mitIndex(const char* katalog, const char* alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
  table::KeepArea keep;
  const std::string r = opendbf(katalog, alias, "", false, "", false);
  return r.empty() ? nullptr : table::areaByAlias(alias);
}

void index(const char* katalog) { katalogIndex(katalog); }

// A journal the run holds alone and walks at its period's step: on the
// database server its rows are read meanwhile on a connection of their
// own, beside the run's other work (in a folder nothing happens).
void vorauslesen(table::WorkArea& journal) {
  if (server::SeekHints* h = server::seekHints(journal.server())) h->willWalk();
}

// The orders of the catalogue's definition built on an area the run holds
// (its index files out of date in a folder, where the run wrote without
// them); on the database server only those the table does not keep yet.
void ordnungenBauen(table::WorkArea& a, const std::string& dir, const TabellenDef& d) {
  table::KeepArea keep;
  table::selectArea(a.number());
  for (const auto& o : d.ordnungen)
    if (!ordnungGehalten(a, o.datei, o.schluessel)) a.orderCreate(dir + o.datei, o.schluessel, {}, false);
  a.orderListClear();
}

void schliessen(const char* alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
}

// TEXT4 with "ABBRUCH" in columns 1-7 and the rest kept.
void abbruchMarke(table::WorkArea& info, std::uint32_t satz) {
  table::KeepArea keep;
  const std::uint32_t vorher = info.eof() ? 0 : info.recno();
  info.goTo(satz);
  {
    SatzSperre sperre(info);
    if (sperre.ok()) {
      const std::string t4 = feld(info, "TEXT4");
      info.put("TEXT4", Value("ABBRUCH" + (t4.size() > 7 ? t4.substr(7) : std::string())));
      info.commit();
    }
  }
  info.goTo(vorher);
}

// A table of the run (the totals, the registered balances) whose count a
// killed run left behind its last rows: each row is whole (a record is
// written before the count that takes it in), so a copy with every whole
// row is made beside the file and takes its name.  False when the file is
// damaged otherwise or the copy could not be put in its place (the file is
// then as it was); true for a file that needed nothing.
bool ganzeZeilen(const std::string& datei) {
  // (a table on the database server keeps its rows in transactions)
  if (amServer() || !vorhanden(datei)) return true;
  table::WorkArea* t = exklusiv(datei, "ZEILEN");
  if (!t) return false;
  if (t->server() || !t->table().countDamaged()) {
    schliessen("ZEILEN");
    return true;
  }
  const std::string kopie = datei.substr(0, datei.size() - 4) + ".NEU";
  bool ok = false;
  try {
    t->table().copyTo(kopie);
    ok = true;
  } catch (const std::exception&) {
  }
  schliessen("ZEILEN");
  const os::MappedPath von = os::toNativePath(QxGetDir(kopie)), nach = os::toNativePath(QxGetDir(datei));
  std::error_code ec;
  if (ok && von.ok() && nach.ok()) std::filesystem::rename(von.path, nach.path, ec);
  if (!ok || !von.ok() || !nach.ok() || ec) {
    if (vorhanden(kopie)) QxFErase(kopie);
    return false;
  }
  return true;
}

// Why a period's journal (of the folder `dir`) would not open alone: missing,
// in use by another program, or damaged; logged.
void journalFehler(const std::string& dir) {
  if (!vorhanden(dir + "QXBUCH.DBF")) VerwPer_Fehler(dir + "QXBUCH.DBF  Datei fehlt !");
  else if (amServer() || QxIfOpen(dir + "QXBUCH.DBF")) VerwPer_Fehler(os::shownPath(dir + "QXBUCH.DBF") + " ist in Benutzung !");
  else VerwPer_Fehler(dir + "QXBUCH.DBF ist fehlerhaft !");
}

// The journals the run holds alone, each under an alias of its own: a
// journal is claimed before any totals it bears on are emptied (the
// period's own, the next period's, those after it) and held until its
// period is whole, so no clerk posts between a period's totals being
// replaced and its journal being summed into them.  A journal is handed from
// one period's step to the next without being let go.
class Journale {
 public:
  Journale() = default;
  Journale(const Journale&) = delete;
  Journale& operator=(const Journale&) = delete;
  ~Journale() { alleFrei(); }

  // The area holding the journal of the folder, claimed now when the run
  // does not hold it yet; nullptr (logged why) when it will not open alone.
  table::WorkArea* halten(const std::string& dir) {
    if (table::WorkArea* a = gehalten(dir)) return a;
    const std::string alias = "ABJOURNAL" + std::to_string(++zaehler_);
    if (!exklusiv(dir + "QXBUCH.DBF", alias.c_str())) {
      journalFehler(dir);
      return nullptr;
    }
    halter_.emplace_back(dir, alias);
    return table::areaByAlias(alias);
  }
  // The journal of the folder as the period's own under the alias BUCH (as
  // the booking and revaluation code reach it): a held one passes over
  // without being let go; nullptr (logged why) when it will not open alone.
  table::WorkArea* alsBuch(const std::string& dir) {
    schliessen("BUCH");
    for (auto it = halter_.begin(); it != halter_.end(); ++it)
      if (it->first == dir) {
        table::WorkArea* a = table::areaByAlias(it->second);
        halter_.erase(it);
        if (!a) break;
        a->setAlias("BUCH");
        return a;
      }
    if (table::WorkArea* a = exklusiv(dir + "QXBUCH.DBF", "BUCH")) return a;
    journalFehler(dir);
    return nullptr;
  }
  // The period of the folder is whole (or needs no step): its journal is let go.
  void frei(const std::string& dir) {
    for (auto it = halter_.begin(); it != halter_.end(); ++it)
      if (it->first == dir) {
        schliessen(it->second.c_str());
        halter_.erase(it);
        return;
      }
  }
  void alleFrei() {
    for (const auto& h : halter_) schliessen(h.second.c_str());
    halter_.clear();
  }

 private:
  table::WorkArea* gehalten(const std::string& dir) const {
    for (const auto& h : halter_)
      if (h.first == dir) return table::areaByAlias(h.second);
    return nullptr;
  }
  std::vector<std::pair<std::string, std::string>> halter_;  // folder, alias
  int zaehler_ = 0;
};

// The journals of the periods after the one INFO stands on up to the end of
// the register, each of which the run needs alone (as a period's own
// journal and as the next one), claimed: the first that will not open alone
// is logged, and false.  Claimed before any totals are emptied, so that a
// run that cannot go to the end stops with every period's totals as they
// were, and no clerk opens one of them in between.
// REQUIRES: INFO on a P0 record; it stands there again afterwards.
bool spaetereJournaleHalten(table::WorkArea& info, Journale& journale) {
  const std::uint32_t satz = info.recno();
  bool ok = true;
  for (info.skip(1); ok && !info.eof() && feld(info, "ART") == "P0"; info.skip(1))
    ok = journale.halten(periodenVerzeichnis(feld(info, "TEXT1"))) != nullptr;
  info.goTo(satz);
  return ok;
}

// Does the period INFO stands on need a run (nModus 1)?
bool braucheLauf(table::WorkArea& info) {
  const std::string t4 = feld(info, "TEXT4"), t7 = feld(info, "TEXT7");
  if (leer(t7) || leer(t4.substr(0, 8))) return true;
  if (t4.rfind("ABBRUCH", 0) == 0) return true;
  const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
  if (!vorhanden(dir + "QXKTOSUM.DBF")) return true;
  // The server keeps no file times: a period there is run again.
  if (amServer()) return true;
  const std::string datum = t4.substr(0, 8), zeit = t7.substr(0, 5);
  for (const char* d : {"QXBUCH.DBF", "QXKTOSUM.DBF"}) {
    const std::int32_t tag = Qxfiledate(dir + d);
    if (tag == 0) continue;
    const Value dtos = lang::callFunction("DTOS", {Value::date(tag)});
    const std::string fd = dtos.isText() ? dtos.text() : std::string();
    if (fd > datum || (fd == datum && Qxfiletime(dir + d).substr(0, 5) > zeit)) return true;
  }
  return false;
}

// The opening balances of the rows of `von` (period `periode`) into the
// totals `nach` of the period `nachPeriode`, appending missing rows.
void eroeffnungen(table::WorkArea& von, const std::string& periode, table::WorkArea& nach, const std::string& nachPeriode) {
  nach.setOrder(1);
  for (von.goTop(); !von.eof(); von.skip(1)) {
    const std::string konto = feld(von, "KONTONR");
    if (leer(konto) || feld(von, "PERIODE") != periode) continue;
    const double e = zahl(von, "E_SALDO") - zahl(von, "SOLL") + zahl(von, "HABEN");
    const double fe = zahl(von, "FW_E_SALDO") - zahl(von, "FW_SOLL") + zahl(von, "FW_HABEN");
    table::KeepArea keep;
    table::selectArea(nach.number());
    if (!nach.seek(Value(nachPeriode + konto)) || nach.eof()) {
      satzadd();
      text(nach, "PERIODE", nachPeriode);
      text(nach, "KONTONR", konto);
      for (const char* f : {"SOLL", "HABEN", "BEW_ANZ", "FW_SOLL", "FW_HABEN"}) geld(nach, f, 0);
    }
    geld(nach, "E_SALDO", e);
    geld(nach, "FW_E_SALDO", fe);
    nach.unlock();
  }
}

// The registered balances of the period in SALDO-like area `saldo` into the
// totals `sum`: the last row of an account wins (its "E" over its "A").
// The balances are read first; then the period's totals rows are walked
// once along their order, the first row of each account (the one a seek of
// its key finds) taking its balance as it is passed, and the accounts
// without a row get one appended, in the order of their first balance.  So
// no row is sought between the writes: on the database server they go in
// blocks, not a seek (and the writes queued before it) each.
void registrierteSalden(table::WorkArea& saldo, const std::string& periode, table::WorkArea& sum) {
  struct Saldo {
    std::string konto;
    double e = 0, fe = 0;
    bool hatZeile = false;
  };
  std::vector<Saldo> salden;  // in the order of each account's first balance
  std::unordered_map<std::string, std::size_t> saldoVon;
  saldo.setOrder(1);
  saldo.seek(Value(periode));
  for (; !saldo.eof() && feld(saldo, "PERIODE") == periode; saldo.skip(1)) {
    const std::string konto = feld(saldo, "KONTONR"), art = feld(saldo, "ART");
    if (leer(konto) || (art != "A" && art != "E")) continue;
    const auto [it, neu] = saldoVon.try_emplace(konto, salden.size());
    if (neu) salden.push_back({konto});
    salden[it->second].e = zahl(saldo, "E_SALDO");
    salden[it->second].fe = zahl(saldo, "FW_E_SALDO");
  }
  if (salden.empty()) return;
  table::KeepArea keep;
  table::selectArea(sum.number());
  sum.setOrder(1);
  for (sum.seek(Value(periode)); !sum.eof() && feld(sum, "PERIODE") == periode; sum.skip(1)) {
    auto it = saldoVon.find(feld(sum, "KONTONR"));
    if (it == saldoVon.end() || salden[it->second].hatZeile) continue;
    Saldo& z = salden[it->second];
    z.hatZeile = true;
    geld(sum, "E_SALDO", z.e);
    geld(sum, "FW_E_SALDO", z.fe);
  }
  sum.unlock();
  for (const Saldo& z : salden) {
    if (z.hatZeile) continue;
    satzadd();
    text(sum, "PERIODE", periode);
    text(sum, "KONTONR", z.konto);
    for (const char* f : {"SOLL", "HABEN", "BEW_ANZ", "FW_SOLL", "FW_HABEN"}) geld(sum, f, 0);
    geld(sum, "E_SALDO", z.e);
    geld(sum, "FW_E_SALDO", z.fe);
    sum.unlock();
  }
}

// The test mode's consistency check of the totals of the period just
// stamped (its folder `dir`): every row against the first row of its
// period and account in a copy taken before (sums and the chart's kinds),
// and rows of a period and account that no row matched; each finding one
// CR LF line appended to C:\FEHLER.TXT.
void konsistenz(const std::string& dir, table::WorkArea& kto) {
  table::WorkArea* sum = exklusiv(dir + "QXKTOSUM.DBF", "TESTSUM");
  if (!sum) return;
  struct Kopie {
    std::string schluessel, konto;
    double e, s, h;
    bool weg = false;
  };
  std::vector<Kopie> kopie;
  std::unordered_map<std::string, std::size_t> erste;
  for (sum->goTop(); !sum->eof(); sum->skip(1)) {
    Kopie k{feld(*sum, "PERIODE") + feld(*sum, "KONTONR"), feld(*sum, "KONTONR"), zahl(*sum, "E_SALDO"),
            zahl(*sum, "SOLL"), zahl(*sum, "HABEN")};
    erste.try_emplace(k.schluessel, kopie.size());
    kopie.push_back(std::move(k));
  }
  std::vector<std::string> befunde;
  const int ordnung = kto.order();
  const std::uint32_t ktoSatz = kto.eof() ? 0 : kto.recno();
  kto.setOrder(2);
  for (const Kopie& z : std::vector<Kopie>(kopie)) {
    auto it = erste.find(z.schluessel);
    if (it == erste.end()) {
      befunde.push_back(dir + "QXKTOSUM.DBF Konto " + z.konto + " fehlt !");
      continue;
    }
    Kopie& gefunden = kopie[it->second];
    int arten = 0;
    for (const char* art : {"S", "D", "K"})
      if (kto.seek(Value(art + z.konto)) && !kto.eof()) ++arten;
    if (arten == 0) befunde.push_back(dir + "QXKTO: Konto " + z.konto + " nicht vorhanden");
    else if (arten > 1) befunde.push_back(dir + "QXKTO: Konto " + z.konto + " mehrmals");
    if (!gleich(z.e, gefunden.e) || !gleich(z.s, gefunden.s) || !gleich(z.h, gefunden.h))
      befunde.push_back(dir + "QXKTOSUM.DBF Konto " + z.konto + " Summenfehler !");
    gefunden.weg = true;
  }
  for (const Kopie& z : kopie)
    if (!z.weg && !leer(z.konto)) befunde.push_back(dir + "QXKTOSUM.DBF Konto " + z.konto + " Doppelt/zuviel !");
  kto.setOrder(ordnung);
  if (ktoSatz) kto.goTo(ktoSatz);
  schliessen("TESTSUM");
  for (const std::string& b : befunde) strfile(b + "\r\n", "C:\\FEHLER.TXT", true);
}

struct Lauf {
  table::WorkArea& info;
  bool pruefung;      // the check table is open
  std::string letzterMonat;
  std::uint32_t ersterSatz = 0;
  // On the database server a period's rebuild, from its "ABBRUCH" mark to
  // its stamp, is one server transaction: its totals, cross-reference lines,
  // revaluation lines, carried balances and stamp are committed together
  // (and the server sends its appends and writes in blocks), and a run
  // killed inside it leaves the period as it was, at "ABBRUCH".  Ended by
  // periodeFertig; a run left by an exception rolls it back.
  std::optional<server::Unit> einheit;
  std::string einheitDir;  // the folder of the period it rebuilds
  Journale journale;
  // The chart's accounts the sums and the booking check of every period
  // look up, read once for the run (on the server the chart is one walk).
  Kontenplan kontenplan{"VERWPER_ABSCHL"};
};

// The period's rebuild on the server committed (nothing to do in a folder,
// whose writes are made as they come); false, logged, when the server
// refused the commit: nothing of the period stays then, and its
// "ABBRUCH" mark, committed before, has the next run make it again.
bool periodeFertig(Lauf& l) {
  if (!l.einheit) return true;
  std::string grund;
  const bool ok = l.einheit->commit(grund);
  l.einheit.reset();
  if (!ok) VerwPer_Fehler(l.einheitDir + "QXKTOSUM.DBF ist fehlerhaft ! " + grund);
  return ok;
}

// One period; false stops the run.
bool periode(Lauf& l) {
  table::WorkArea& info = l.info;
  const std::uint32_t satz = info.recno();
  setze("nPerIRec", Value(static_cast<long long>(satz)));
  const std::string periode = textutil::trim(feld(info, "KEY1"));
  setze("cPeriode", Value(periode));
  std::string t4 = feld(info, "TEXT4");
  std::string abschluss = t4.size() >= 11 ? t4.substr(8, 3) : std::string("   ");
  setze("cAbschluss", Value(abschluss));
  CLOSEPERIODE();
  const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
  setze("cDirPeriode", Value(dir));
  setze("cDirOriPeriode", Value(dir));
  setze("cDirNachPeriode", Value(""));
  setze("cNachPeriode", Value(""));

  // the journal, held alone until the period is done (claimed already when
  // the period before was run)
  table::WorkArea* buch = l.journale.alsBuch(dir);
  if (!buch) return false;
  // (read already when the period before was run: a second hint is none)
  vorauslesen(*buch);

  // the next period: its journal held alone until its totals are final;
  // it and every later journal are held before the period is marked, so a
  // clerk who sees the mark meets them held (a clerk who holds one stops
  // the run before it has changed anything, the period marked all the same)
  bool gehalten = true;
  std::string nachDir, nachPeriode;
  std::uint32_t nachSatz = 0;
  bool nachGesperrt = false;
  info.skip(1);
  if (!info.eof() && feld(info, "ART") == "P0") {
    nachDir = periodenVerzeichnis(feld(info, "TEXT1"));
    nachPeriode = textutil::trim(feld(info, "KEY1"));
    nachSatz = info.recno();
    nachGesperrt = feld(info, "TEXT3").rfind("J", 0) == 0;
    setze("cDirNachPeriode", Value(nachDir));
    setze("cNachPeriode", Value(nachPeriode));
    // (the period's totals are not touched yet: it stays at "ABBRUCH")
    table::WorkArea* nachBuch = l.journale.halten(nachDir);
    gehalten = nachBuch != nullptr;
    // (the next step walks it; a locked next period has no step)
    if (nachBuch && !nachGesperrt) vorauslesen(*nachBuch);
    if (gehalten) {
      info.goTo(nachSatz);
      gehalten = spaetereJournaleHalten(info, l.journale);
    }
  }
  info.goTo(satz);
  abbruchMarke(info, satz);
  if (!gehalten) return false;
  // (the mark committed on its own: a kill inside the rebuild leaves it)
  if (buch->server()) {
    l.einheit.emplace();
    l.einheitDir = dir;
  }

  // debit and credit totals to zero, the opening balances kept
  if (vorhanden(dir + "QXKTOSUM.DBF")) {
    table::WorkArea* k = ganzeZeilen(dir + "QXKTOSUM.DBF") ? exklusiv(dir + "QXKTOSUM.DBF", "KTOSUM") : nullptr;
    if (!k) {
      VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
      return false;
    }
    // (the fields looked up and the zero made once, not per row)
    std::vector<int> felder;
    for (const char* f : {"SOLL", "HABEN", "FW_HABEN", "FW_SOLL", "BEW_ANZ"})
      if (const int pos = k->fieldPos(f)) felder.push_back(pos);
    const Value null = lang::numberValue(chck(0), 2);
    // (on the server the sums write every row anew, zeroed unless posted)
    if (!k->server())
      for (k->goTop(); !k->eof(); k->skip(1))
        for (int pos : felder) k->put(pos, null);
    schreibenBeenden(*k);
    schliessen("KTOSUM");
  } else if (satz != l.ersterSatz) {
    // the balances carried in are lost with the file: totals made anew
    // would carry nothing, so the period stays at "ABBRUCH" until a run
    // from the period before carries them in again
    VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
    return false;
  } else if (!periodenTabelle(dir, "QXKTOSUM", "KTOSUM", katalogStruktur("QXKTOSUM"))) {
    VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
    return false;
  }
  // the cross-reference lines afresh
  if (!periodenTabelle(dir, "QXKTO_X", "KTO_X", katalogStruktur("QXKTO_X")) ||
      !exklusiv(dir + "QXKTO_X.DBF", "KTO_X")) {
    VerwPer_Fehler(dir + "QXKTO_X.DBF ist fehlerhaft !");
    return false;
  }
  // the first period takes its own registered balances
  if (satz == l.ersterSatz && vorhanden(dir + "QXSALDO.DBF")) {
    index("QXKTOSUM");
    table::WorkArea* ktosum = mitIndex("QXKTOSUM", "KTOSUM");
    if (!ktosum) {
      VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
      return false;
    }
    if (table::WorkArea* s = mitIndex("QXSALDO", "EIGENSALDO")) {
      registrierteSalden(*s, periode, *ktosum);
      schliessen("EIGENSALDO");
    } else {
      VerwPer_Fehler(os::shownPath(dir + "QXSALDO.DBF") + " ist in Benutzung !");
      return false;
    }
  }

  // the journal summed again in one pass, marked lines removed, each
  // totals row written once
  Value fwkto = lang::getVariable("aFWKTO");
  const bool bewertung = fwkto.isArray() && !fwkto.arr().items.empty();
  // a committed period's lines stay as they are
  const bool fest = festgeschrieben(info);
  int unveraendert = 0;
  std::vector<std::uint32_t> freieFw;
  // the booking check made in the same pass (its findings are written at
  // the end of the period, as the check run writes them)
  std::optional<BuchungsPruefung> pruefung;
  if (l.pruefung) pruefung.emplace(*buch, &l.kontenplan);
  const bool summiert = summenAusJournal(*buch, l.info, dir, periode, bewertung, fest, unveraendert, freieFw,
                                         pruefung ? &*pruefung : nullptr, &l.kontenplan);
  table::selectArea(info.number());
  info.goTo(satz);
  if (!summiert) {
    VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
    return false;
  }
  index("QXKTOSUM");
  if (bewertung) {
    if (!mitIndex("QXKTOSUM", "KTOSUM")) {
      VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
      return false;
    }
    const std::uint32_t vorher = buch->lastRec();
    unveraendert += VerwPer_Kurs(fest, freieFw);
    if (!fest) buch->commit();
    // the new revaluation lines checked: in the blanked records they took
    // and appended
    if (pruefung) {
      for (std::uint32_t nr : freieFw) {
        buch->goTo(nr);
        pruefung->zeile(*buch);
      }
      for (std::uint32_t nr = vorher + 1; nr <= buch->lastRec(); ++nr) {
        buch->goTo(nr);
        pruefung->zeile(*buch);
      }
    }
    schliessen("KTOSUM");
    index("QXKTOSUM");
  }
  if (unveraendert > 0) VerwPer_Fehler(festMeldung(periode));
  // the other indexes: the held journal's through its own area
  if (const TabellenDef* d = tabelle("QXBUCH")) ordnungenBauen(*buch, dir, *d);
  if (vorhanden(dir + "QXBVK.DBF")) index("QXBVK");
  if (vorhanden(dir + "QXKASBU.DBF")) index("QXKASBU");
  if (vorhanden(dir + "QXK_BU.DBF")) {
    lang::PrivateScope scope;
    lang::declarePrivate("CKLRDIRPERIODE", Value(dir));
    index("QXK_BU");
  }
  // the cross-reference lines' orders built on the area the run holds
  if (const TabellenDef* d = tabelle("QXKTO_X"))
    if (table::WorkArea* x = table::areaByAlias("KTO_X")) ordnungenBauen(*x, dir, *d);
  schliessen("KTO_X");
  // (under an alias of its own: the index runs below close the catalogue's)
  table::WorkArea* summen = exklusiv(dir + "QXKTOSUM.DBF", "ABSUM");
  if (!summen) {
    VerwPer_Fehler(dir + "QXKTOSUM.DBF ist fehlerhaft !");
    return false;
  }

  if (!leer(nachDir.size() > 2 ? nachDir.substr(2) : std::string())) {
    if (nachGesperrt) {
      // a locked next period keeps its totals: only its opening balances
      lang::PrivateScope scope;
      lang::declarePrivate("cDirPeriode", Value(nachDir));
      table::WorkArea* nach = mitIndex("QXKTOSUM", "NACHSUM");
      if (!nach) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXKTOSUM.DBF") + " ist in Benutzung !");
        return false;
      }
      eroeffnungen(*summen, periode, *nach, nachPeriode);
      nach->commit();
      schliessen("NACHSUM");
    } else {
      abbruchMarke(info, nachSatz);
      if (!periodenTabelle(nachDir, "QXKTOSUM", "NACHSUM", katalogStruktur("QXKTOSUM"))) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXKTOSUM.DBF") + " ist in Benutzung !");
        return false;
      }
      table::WorkArea* nach = exklusiv(nachDir + "QXKTOSUM.DBF", "NACHSUM");
      if (!nach) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXKTOSUM.DBF") + " ist in Benutzung !");
        return false;
      }
      table::selectArea(nach->number());
      // (on the server each row appended with its values: the server takes
      // them in blocks of rows, not an append, a lock and a write a row;
      // the next step writes every row again in place, for which the
      // server leaves room on the table's pages)
      const bool mitWerten = nach->server() != nullptr;
      if (server::SeekHints* h = server::seekHints(nach->server())) h->willRewrite();
      // (the fields of both tables looked up once, not per row)
      const int sKonto = summen->fieldPos("KONTONR"), sPeriode = summen->fieldPos("PERIODE"),
                sE = summen->fieldPos("E_SALDO"), sSoll = summen->fieldPos("SOLL"), sHaben = summen->fieldPos("HABEN"),
                sFwE = summen->fieldPos("FW_E_SALDO"), sFwSoll = summen->fieldPos("FW_SOLL"),
                sFwHaben = summen->fieldPos("FW_HABEN");
      const int nPeriode = nach->fieldPos("PERIODE"), nKonto = nach->fieldPos("KONTONR"),
                nE = nach->fieldPos("E_SALDO"), nFwE = nach->fieldPos("FW_E_SALDO");
      std::vector<int> nNullen;
      for (const char* f : {"SOLL", "HABEN", "BEW_ANZ", "FW_SOLL", "FW_HABEN"})
        if (const int pos = nach->fieldPos(f)) nNullen.push_back(pos);
      const Value null = lang::numberValue(chck(0), 2), vNachPeriode(nachPeriode);
      std::vector<std::pair<int, Value>> werte;
      // (the rows in record order, as a walk from the top goes; on the
      // server, inside the period's unit, read by number in one statement
      // rather than in windows, each a trip of its own)
      const std::uint32_t vorgelesen = alleVorlesen(*summen);
      const bool ohneGeloeschte = lang::threadSettings().deleted;
      std::uint32_t nr = 0;
      auto weiter = [&]() {
        if (vorgelesen == 0) {
          if (nr++ == 0)
            summen->goTop();
          else
            summen->skip(1);
          return !summen->eof();
        }
        while (++nr <= vorgelesen) {
          summen->goTo(nr);
          if (!(ohneGeloeschte && summen->deleted())) return true;
        }
        return false;
      };
      while (weiter()) {
        const std::string konto = feldAn(*summen, sKonto);
        if (leer(konto) || feldAn(*summen, sPeriode) != periode) continue;
        if (mitWerten) {
          auto dazu = [&](int pos, Value v) {
            if (pos) werte.emplace_back(pos, std::move(v));
          };
          werte.clear();
          dazu(nPeriode, vNachPeriode);
          dazu(nKonto, Value(konto));
          for (int pos : nNullen) dazu(pos, null);
          dazu(nE, lang::numberValue(chck(zahlAn(*summen, sE) - zahlAn(*summen, sSoll) + zahlAn(*summen, sHaben)), 2));
          dazu(nFwE, lang::numberValue(chck(zahlAn(*summen, sFwE) - zahlAn(*summen, sFwSoll) +
                                            zahlAn(*summen, sFwHaben)), 2));
          satzaddMit(werte);
          continue;
        }
        satzadd();
        text(*nach, "PERIODE", nachPeriode);
        text(*nach, "KONTONR", konto);
        for (const char* f : {"SOLL", "HABEN", "BEW_ANZ", "FW_SOLL", "FW_HABEN"}) geld(*nach, f, 0);
        geld(*nach, "E_SALDO", zahl(*summen, "E_SALDO") - zahl(*summen, "SOLL") + zahl(*summen, "HABEN"));
        geld(*nach, "FW_E_SALDO", zahl(*summen, "FW_E_SALDO") - zahl(*summen, "FW_SOLL") + zahl(*summen, "FW_HABEN"));
      }
      schreibenBeenden(*nach);
      schliessen("NACHSUM");
    }
    schliessen("ABSUM");
    setze("cDirPeriode", Value(nachDir));
    index("QXKTOSUM");

    // the year-end carry-forward
    const std::string monat = periode.size() >= 6 ? periode.substr(4, 2) : std::string();
    bool dreizehn = false;
    if (monat == "13" && lang::variableExists("aSysDatDBI") && lang::isFunction("INIFind")) {
      const Value v = lang::callFunction("INIFind", {lang::getVariable("aSysDatDBI"), Value("VERW"), Value("13MONATSALDO")});
      dreizehn = v.isText() && textutil::trim(v.text()) == "J";
    }
    if (monat == l.letzterMonat || abschluss == "<J>" || dreizehn) {
      // (a file another program holds is the carry-forward's to report: it
      // writes nothing then, and the registered balances below stop the run)
      // (on the server a table has no partial rows to take: nothing to ask)
      if (!amServer() && frei(nachDir + "QXSALDO.DBF") && !ganzeZeilen(nachDir + "QXSALDO.DBF")) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXSALDO.DBF") + " ist in Benutzung !");
        return false;
      }
      VerwPer_SVORTRAG();
      abschluss = textVar("cAbschluss");
    }

    // the next period's registered balances
    if (vorhanden(nachDir + "QXSALDO.DBF")) {
      if (!frei(nachDir + "QXSALDO.DBF") || !ganzeZeilen(nachDir + "QXSALDO.DBF")) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXSALDO.DBF") + " ist in Benutzung !");
        return false;
      }
      if (!frei(nachDir + "QXKTOSUM.DBF")) {
        VerwPer_Fehler(os::shownPath(nachDir + "QXKTOSUM.DBF") + " ist in Benutzung !");
        return false;
      }
      index("QXSALDO");
      table::WorkArea* nach = mitIndex("QXKTOSUM", "NACHSUM");
      table::WorkArea* saldo = nach ? mitIndex("QXSALDO", "NACHSALDO") : nullptr;
      if (!nach || !saldo) {
        VerwPer_Fehler(os::shownPath(nachDir + (nach ? "QXSALDO.DBF" : "QXKTOSUM.DBF")) + " ist in Benutzung !");
        return false;
      }
      if (abschluss != "<J>") {  // automatic rows of an earlier year-end are stale
        table::KeepArea keep;
        table::selectArea(saldo->number());
        saldo->setOrder(0);
        for (saldo->goTop(); !saldo->eof(); saldo->skip(1))
          if (feld(*saldo, "PERIODE") == nachPeriode && feld(*saldo, "ART") == "A" && !leer(feld(*saldo, "KONTONR")))
            delsatz();
        saldo->commit();
      }
      registrierteSalden(*saldo, nachPeriode, *nach);
      nach->commit();
      schliessen("NACHSALDO");
      schliessen("NACHSUM");
    }
  }

  // the period's tables and its journal released; the next journal stays
  // held for the next period's step
  schliessen("ABSUM");
  CLOSEPERIODE();
  setze("cDirPeriode", Value(dir));
  table::selectArea(info.number());
  info.setOrder(1);
  info.goTo(satz);

  int n = 0;
  if (l.pruefung) {
    n = pruefung ? VerwPER_pruef(*pruefung) : VerwPER_pruef();
    if (n > 0) VerwPer_Fehler("Periode " + periode + " " + std::to_string(n) + " Fehler --> siehe Fehlerliste !");
  }
  table::selectArea(info.number());
  info.setOrder(1);
  info.goTo(satz);
  {
    SatzSperre sperre(info);
    if (sperre.ok()) {
      info.put("TEXT4", Value(datkurz(satz::publicText("cp_datum")) + (abschluss == "<J>" ? "<J>" : "")));
      info.put("TEXT7", Value(jetztHHMM() + "/" + satz::publicText("cp_sbnr") +
                              (n != 0 ? lang::formatNumber(n, 10, 0) : std::string())));
      info.commit();
    }
  }
  if (satz::upper(satz::publicText("CP_START")).find("/PERTEST") != std::string::npos)
    konsistenz(dir, satz::areaOf("KTO", "VERWPER_ABSCHL"));
  return true;
}

std::string letzterMonat() {
  table::WorkArea& s = satz::areaOf("SYSDAT", "VERWPER_ABSCHL");
  if (!s.fieldPos("SVOR_LETZT")) return "12";
  const int m = static_cast<int>(ganzzahl(s, "SVOR_LETZT", 0));
  char b[8];
  std::snprintf(b, sizeof b, "%02d", m);
  return b;
}

}  // namespace

int VerwPER_ABSCHL(int nModus) {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_ABSCHL");
  const std::uint32_t aktuell = info.eof() ? 0 : info.recno();
  lang::PrivateScope scope;
  lang::declarePrivate("nPerIRec", Value(0));
  lang::declarePrivate("cQXLW", Value(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss")));
  lang::declarePrivate("aFWKTO", Value::newArray());
  lang::declarePrivate("cPeriode", Value(textutil::trim(feld(info, "KEY1"))));
  lang::declarePrivate("cAbschluss", Value("   "));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cDirOriPeriode", Value(""));
  lang::declarePrivate("cDirNachPeriode", Value(""));
  lang::declarePrivate("cNachPeriode", Value(""));
  if (nModus == 0 && frage("FI VERW PER LAU").rfind("J", 0) != 0) return 0;

  VerwPer_Fehler("");
  if (lang::variableExists("cNachtlaufText")) {
    setze("okNachtlaufRot", Value(false));
    setze("cNachtlaufText", Value("Abschlusslauf: "));
  } else {
    lang::declarePrivate("okNachtlaufRot", Value(false));
    lang::declarePrivate("cNachtlaufText", Value("Abschlusslauf: "));
  }
  // The run's progress display, ended however the run ends.
  QxProgressStart("FI VERW PER",
                  "Abschlusslauf " + textutil::trim(feld(satz::areaOf("SYSDAT", "VERWPER_ABSCHL"), "FIRMA_NAME")));
  struct FortschrittEnde {
    ~FortschrittEnde() { QxProgressENDE(); }
  } fortschrittEnde;
  Lauf l{info, false, letzterMonat(), 0, {}, {}, {}};
  schliessen("BPRUEF");
  l.pruefung = !opendbf("QXBPRUEF", "BPRUEF", "", false).empty() && table::areaByAlias("BPRUEF");
  if (!l.pruefung) VerwPer_Fehler(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") +
                                  "QXBPRUEF.DBF fehlt: keine Buchungspr\x81" "fung");
  else if (VerwPer_PruefKonto() > 0) VerwPer_Fehler("Doppelte Konten ");
  if (lang::variableExists("cReorgAbschl")) setze("cReorgAbschl", Value(""));
  VerwPer_KursTabLoad();
  table::selectArea(info.number());
  info.setOrder(1);

  if (info.seek(Value("P0")) && !info.eof() && feld(info, "ART") == "P0") l.ersterSatz = info.recno();
  if (nModus == 1) {
    info.seek(Value("P0"));
    while (!info.eof() && feld(info, "ART") == "P0" && (feld(info, "TEXT3").rfind("J", 0) == 0 || !braucheLauf(info)))
      info.skip(1);
  } else if (nModus == 2) {
    info.seek(Value("P0"));
  } else {
    info.goTo(aktuell);
  }
  for (; !info.eof() && feld(info, "ART") == "P0"; info.skip(1)) {
    if (feld(info, "TEXT3").rfind("J", 0) == 0) {
      // a locked period has no step: its journal, held as the next one of
      // the period before, is let go
      l.journale.frei(periodenVerzeichnis(feld(info, "TEXT1")));
      continue;
    }
    bool weiter = periode(l);
    if (!periodeFertig(l)) weiter = false;
    table::selectArea(info.number());
    info.setOrder(1);
    if (!weiter) {
      CLOSEPERIODE();
      for (const char* a : {"ABSUM", "NACHSUM", "NACHSALDO", "EIGENSALDO"}) schliessen(a);
      l.journale.alleFrei();
      break;
    }
    info.goTo(static_cast<std::uint32_t>(lang::getVariable("nPerIRec").asInt()));
  }

  // the end: the next period when the working date has reached the last one
  l.journale.alleFrei();
  schliessen("BPRUEF");
  table::selectArea(info.number());
  const std::uint32_t zuletzt = static_cast<std::uint32_t>(lang::getVariable("nPerIRec").asInt());
  QXSEEKB("INFO", 1, "P0");
  const std::string letzte = feld(info, "ART") == "P0" ? feld(info, "KEY1").substr(0, 6) : std::string();
  setze("cPeriode", Value(letzte));
  if (!leer(letzte) && letzte <= datkurz(satz::publicText("cp_datum")).substr(0, 6)) {
    // What the creation says is not taken on trust: the next period must
    // stand in the register afterwards, or the run does not end "ok".
    const std::string naechste = periodeNach(letzte);
    VerwPER_NEU(1);
    table::selectArea(info.number());
    if (!periodeRegistriert(info, naechste)) {
      const std::string& grund = neuAbgelehntWeil();
      VerwPer_Fehler("Periode " + naechste + " nicht angelegt" + (grund.empty() ? std::string() : ": " + grund) + " ");
    }
  }
  table::selectArea(info.number());
  info.setOrder(1);
  if (zuletzt) info.goTo(zuletzt);
  const std::string status = textVar("cNachtlaufText");
  if (status.size() < 17) setze("cNachtlaufText", Value(status + " ok"));
  return 1;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPER_ABSCHL) { return qx::lang::Value(qx::fibu::perioden::VerwPER_ABSCHL(qx::lang::args::intOr(args[0]))); }
