// A booking left in flight (its clerk killed, or its own write failing)
// finished or taken back from its entry in QXBUCH.INT (absicht.h).
//
// A totals row is never put back to a value remembered before: another
// clerk may have posted to it since.  The row is summed again from the
// account's cross-reference lines and their journal lines instead, under the
// row's lock; a posting writes its row and its cross-reference line under
// that same lock (SumKonto), so the sum sees every other posting whole or
// not at all.  What the killed booking wrote is found among the records
// appended since its entry was made (the counts it keeps); records another
// clerk still holds locked are that clerk's and are passed over.
#include <set>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/schluessel.h"

namespace qx::fibu::buchen {

namespace {

bool geloescht(table::WorkArea& a) { return table::Table::isDeleted(a.recordBytes()); }

// Record n of the journal as the table engine leaves an append killed
// before its values when another record follows it: deleted and blank.
bool leerGeloescht(table::WorkArea& buch, std::uint32_t n) {
  buch.goTo(n);
  if (buch.eof() || !geloescht(buch)) return false;
  const std::string blank = leerBild(buch);
  return std::string_view(buch.recordBytes() + 1, blank.size() - 1) == std::string_view(blank).substr(1);
}

// Locks record n of the area (waiting), selected and current.
void sperren(table::WorkArea& a, std::uint32_t n) {
  table::selectArea(a.number());
  a.goTo(n);
  satzlockOderAbbruch();
}

void loeschen(table::WorkArea& a, std::uint32_t n) {
  sperren(a, n);
  if (!geloescht(a)) a.deleteRecord();
  a.unlock();
}

// A cross-reference line of the booking found in the table.
struct Gefunden {
  std::uint32_t satz;
  Posten p;
};

// The totals row of the account the area stands on (locked), summed from the
// account's cross-reference lines of the period.
void summieren(table::WorkArea& ktosum, const std::string& periode, const std::string& konto) {
  table::WorkArea& ktox = satz::areaOf("KTO_X", "BUCHADDNACHHOLEN");
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADDNACHHOLEN");
  table::WorkArea& kto = satz::areaOf("KTO", "BUCHADDNACHHOLEN");
  QXSEEK("KTO", 1, lang::Value(konto));
  const std::string ktoFw = !kto.eof() && feld(kto, "KONTONR") == konto ? feld(kto, "FW_KODE") : std::string();
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string home = sys ? feld(*sys, "FW_AKTFW") : std::string();
  const bool fwKonto = !textutil::trim(ktoFw).empty() && ktoFw != pad(home, ktoFw.size());
  const bool mitEu = satz::fieldType(ktox, "EUBETRAG") == 'N';
  double soll = 0, haben = 0, fwSoll = 0, fwHaben = 0;
  long long anzahl = 0;
  const int ordnung = ktox.order();
  if (ordnung != 1) ktox.setOrder(1);
  const std::string key = periode + konto;
  for (ktox.seek(lang::Value(key)); !ktox.eof() && feld(ktox, "PERIODE") + feld(ktox, "KONTONR") == key; ktox.skip(1)) {
    if (geloescht(ktox)) continue;
    const std::uint32_t nr = static_cast<std::uint32_t>(zahl(ktox, "SATZNR"));
    const std::string seite = feld(ktox, "S_H"), art = feld(ktox, "ST_JN");
    buch.goTo(nr);
    if (buch.eof()) continue;
    double betrag = 0;
    if (art == "J") {
      betrag = zahl(buch, "ST_BETRAG");
    } else if (art == "I") {
      betrag = mitEu ? zahl(ktox, "EUBETRAG") : 0;
    } else {
      const bool steuer = !textutil::trim(feld(buch, "ST_SCHL")).empty() && feld(buch, "ST_SH") == seite;
      betrag = zahl(buch, "BETRAG") - (steuer ? zahl(buch, "ST_BETRAG") : 0);
    }
    const bool fw = fwKonto && feld(buch, "FW_KODE") == ktoFw;
    if (seite == "S") {
      soll += betrag;
      if (fw) fwSoll += zahl(buch, "FW_BETRAG");
    } else {
      haben += betrag;
      if (fw) fwHaben += zahl(buch, "FW_BETRAG");
    }
    ++anzahl;
  }
  if (ordnung != 1) ktox.setOrder(ordnung);
  geld(ktosum, "SOLL", soll);
  geld(ktosum, "HABEN", haben);
  ktosum.put("BEW_ANZ", lang::Value(anzahl));
  geldFallsDa(ktosum, "FW_SOLL", fwSoll);
  geldFallsDa(ktosum, "FW_HABEN", fwHaben);
}

bool gleich(const Posten& a, const Posten& b) {
  return a.konto == b.konto && a.seite == b.seite && a.art == b.art && (a.art != "I" || chck(a.betrag - b.betrag) == 0);
}

// The record's keys of the image `alt` that the image `neu` does not
// have, taken out of the orders.
void alteSchluesselWeg(table::WorkArea& a, const std::string& alt, const std::string& neu, std::uint32_t n) {
  for (int o = 1; o <= a.orderCount(); ++o) {
    table::NtxIndex* i = a.index(o);
    if (!i) continue;
    const std::string war = a.keyOf(o, alt.data(), n);
    if (war != a.keyOf(o, neu.data(), n) && i->seekEntry(war, n)) i->remove(war, n);
  }
}

// One line of the entry (nachholen below).
bool zeileNachholen(const absicht::Eintrag& e, bool zurueck, std::string& fehler) {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) {
      fehler = std::string("Die Tabelle ") + a + " ist nicht ge\x94" "ffnet.";
      return false;
    }
  table::WorkArea& buch = *table::areaByAlias("BUCH");
  table::WorkArea& ktosum = *table::areaByAlias("KTOSUM");
  table::WorkArea& ktox = *table::areaByAlias("KTO_X");
  table::KeepArea keep;
  const int ktosumOrdnung = ktosum.order(), ktoxOrdnung = ktox.order();
  try {
    // follow-ups alone: the lines they belong to are whole already
    if (e.bild.empty()) {
      const bool gut = zurueck || folgenMachen(e, true, fehler);
      for (const absicht::Folge& f : e.folgen)
        if (table::WorkArea* a = table::areaByAlias(f.alias)) a->commit();
      return gut;
    }
    if (e.bild.size() != bildLaenge(buch)) {
      fehler = "Der Eintrag passt nicht zum Journal.";
      return false;
    }
    // The line's record is there, or gone as a killed append: the table
    // engine cuts off an appended record killed before its values when it
    // is the last, and deletes it blank when another follows it.  What the
    // booking wrote before the line's values (its change-journal line)
    // stands, so the line is completed from the entry: appended again at
    // its number (the period's appends wait for this recovery), or taken
    // back from its deletion.  A kill before the append ends the same way.
    if (e.satz == 0 || e.satz > buch.lastRec() + 1) return true;
    if (e.satz == buch.lastRec() + 1) {
      // (a server table has its record whole or not at all)
      if (zurueck || buch.server()) return true;
      table::selectArea(buch.number());
      satzadd();
      const bool anSeinerStelle = buch.recno() == e.satz;
      buch.unlock();
      if (!anSeinerStelle) {
        fehler = "Die Zeile der Buchung ist nicht an ihrer Stelle anzuh\x84ngen.";
        return false;
      }
    } else if (leerGeloescht(buch, e.satz) && !zurueck) {
      // (a line taken back is blank and deleted too: its take-back may
      // have been cut after that, before its accounts were summed again)
      sperren(buch, e.satz);
      if (leerGeloescht(buch, e.satz)) buch.recall();
      buch.unlock();
    }
    const Zeile zeile = zeileAusBild(buch, e.bild);
    std::string periode;
    for (const auto& [n, v] : zeile)
      if (n == "PERIODE") periode = pad(v.isText() ? v.text() : std::string(), 6);

    // 1. the journal line whole, or blank so that it counts nowhere
    const std::string blank = leerBild(buch);
    const std::string& ziel = zurueck ? blank : e.bild;
    sperren(buch, e.satz);
    // the keys the record had (a blank one's, from its append) give way to
    // the line's, so that no order lists the line twice
    const std::string alt = buch.server() ? std::string() : std::string(buch.recordBytes(), ziel.size());
    if (std::string(buch.recordBytes() + 1, ziel.size() - 1) != ziel.substr(1))
      for (int i = 0; i < buch.fieldCount(); ++i) buch.put(i + 1, bildWert(buch, ziel, i));
    // a line taken back leaves no live record: blank and deleted, as a
    // killed append leaves it (its number is never given again)
    if (zurueck && !geloescht(buch)) buch.deleteRecord();
    buch.unlock();
    if (!alt.empty()) {
      alteSchluesselWeg(buch, alt, ziel, e.satz);
      // (a kill between the new key and the removal of the appended blank
      // record's key leaves that one even when the record is whole)
      alteSchluesselWeg(buch, blank, ziel, e.satz);
    }
    schluesselSichern(buch, ziel.data(), e.satz);

    // 2. what the line posts; taken back, it posts nothing, and the
    //    accounts it would post to are those it may have raised
    const std::vector<Posten> geplant = planen(zeile, e.seiten);
    const std::vector<Posten> plan = zurueck ? std::vector<Posten>() : geplant;

    // 3. totals rows appended since the entry: a blank one (its append
    //    killed) goes, the others get their keys
    for (std::uint32_t n = e.ktosumVorher + 1, ende = ktosum.lastRec(); n <= ende; ++n) {
      ktosum.goTo(n);
      if (ktosum.eof() || geloescht(ktosum) || !angehaengtSperren(ktosum, n)) continue;
      if (leer(feld(ktosum, "PERIODE")) && leer(feld(ktosum, "KONTONR"))) ktosum.deleteRecord();
      else schluesselSichern(ktosum, ktosum.recordBytes(), n);
      ktosum.unlock();
    }

    // 4. cross-reference lines appended since: blank ones go, the line's own
    //    are collected
    std::vector<Gefunden> eigene;
    // (taken back: the accounts of the line's cross-reference lines deleted
    // already, whose rows a cut take-back may have left raised)
    std::set<std::string> gestrichen;
    for (std::uint32_t n = e.ktoxVorher + 1, ende = ktox.lastRec(); n <= ende; ++n) {
      ktox.goTo(n);
      if (ktox.eof()) continue;
      if (geloescht(ktox)) {
        if (zurueck && static_cast<std::uint32_t>(zahl(ktox, "SATZNR")) == e.satz) gestrichen.insert(feld(ktox, "KONTONR"));
        continue;
      }
      std::uint32_t satzNr = static_cast<std::uint32_t>(zahl(ktox, "SATZNR"));
      if (leer(feld(ktox, "KONTONR")) && satzNr == 0) {
        if (!angehaengtSperren(ktox, n)) continue;  // a clerk's line being written
        // (on the server the killed booking's own line may have come in
        // while its lock was waited for)
        satzNr = static_cast<std::uint32_t>(zahl(ktox, "SATZNR"));
        const bool blank = leer(feld(ktox, "KONTONR")) && satzNr == 0;
        if (blank) ktox.deleteRecord();
        ktox.unlock();
        if (blank) continue;
      }
      if (satzNr == e.satz) {
        eigene.push_back({n, {feld(ktox, "KONTONR"), feld(ktox, "S_H"), feld(ktox, "ST_JN"), zahl(ktox, "EUBETRAG")}});
      }
    }

    // 5. each account touched, under its row's lock: the line's
    //    cross-reference lines as planned, then the row summed again.  A
    //    line taken back sums again every account it would post to: a
    //    row raised before its cross-reference line was written, or whose
    //    line is deleted already, is found by no line.  Such an account's
    //    row is summed when its lock is free at once; one another clerk
    //    holds is the one whose refused lock took the line back (a posting
    //    raises a row only under its lock), so it was never raised.
    std::set<std::string> konten(gestrichen);
    for (const Posten& p : plan) konten.insert(p.konto);
    for (const Gefunden& g : eigene) konten.insert(g.p.konto);
    std::set<std::string> nurGeplant;
    if (zurueck)
      for (const Posten& p : geplant)
        if (konten.insert(p.konto).second) nurGeplant.insert(p.konto);
    for (const std::string& konto : konten) {
      std::vector<Posten> offen;
      for (const Posten& p : plan)
        if (p.konto == konto) offen.push_back(p);
      table::selectArea(ktosum.number());
      if (ktosum.order() != 1) ktosum.setOrder(1);
      bool zeileDa = !offen.empty() ? summenZeile(ktosum, periode, konto)
                                    : ktosum.seek(lang::Value(periode + konto)) && !ktosum.eof();
      if (zeileDa && nurGeplant.count(konto)) zeileDa = ktosum.rlock(ktosum.recno());
      else if (zeileDa) satzlockOderAbbruch();
      for (const Gefunden& g : eigene) {
        if (g.p.konto != konto) continue;
        auto it = offen.begin();
        while (it != offen.end() && !gleich(*it, g.p)) ++it;
        if (it != offen.end()) {
          offen.erase(it);
          ktox.goTo(g.satz);
          schluesselSichern(ktox, ktox.recordBytes(), g.satz);
        } else {
          loeschen(ktox, g.satz);
        }
      }
      for (const Posten& p : offen) querverweis(ktox, p, periode, e.satz);
      if (zeileDa) {
        table::selectArea(ktosum.number());
        summieren(ktosum, periode, konto);
        ktosum.unlock();
      }
    }
    // 6. the change journal's line of the booking, and its follow-ups, once
    bool gut = true;
    if (!zurueck) {
      table::selectArea(buch.number());
      buch.goTo(e.satz);
      kennEinmal(buch, textutil::trim(periode) + ".PER",
                 "NBuchung S " + feld(buch, "SOLL") + " H " + feld(buch, "HABEN") + lang::formatNumber(zahl(buch, "BETRAG"), 12, 2),
                 e.kennVorher, true);
      gut = folgenMachen(e, true, fehler);
    }
    for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN"})
      if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
    for (const absicht::Folge& f : e.folgen)
      if (table::WorkArea* w = table::areaByAlias(f.alias)) w->commit();
    if (!gut) {
      ktosum.unlock();
      return false;
    }
  } catch (const std::exception& x) {
    fehler = x.what();
    ktosum.unlock();
    return false;
  }
  if (ktosum.order() != ktosumOrdnung) ktosum.setOrder(ktosumOrdnung);
  if (ktox.order() != ktoxOrdnung) ktox.setOrder(ktoxOrdnung);
  return true;
}

}  // namespace

bool nachholen(const absicht::Eintrag& e, bool zurueck, std::string& fehler) {
  if (e.weitere.empty()) return zeileNachholen(e, zurueck, fehler);
  // a group: its lines are appended one after the other before anything
  // else is written, so a group whose first line is not there wrote
  // nothing; else the lines a kill left unappended are appended now (the
  // period's next append waits for this recovery)
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch) {
    fehler = "Die Tabelle BUCH ist nicht ge\x94" "ffnet.";
    return false;
  }
  std::uint32_t erste = 0, letzte = 0;
  auto zaehlen = [&](const absicht::Eintrag& z) {
    if (z.bild.empty()) return;
    if (!erste) erste = z.satz;
    letzte = z.satz;
  };
  zaehlen(e);
  for (const absicht::Eintrag& w : e.weitere) zaehlen(w);
  if (erste && erste > buch->lastRec()) return true;
  if (!zurueck && letzte > buch->lastRec()) {
    if (letzte - buch->lastRec() > e.weitere.size() + 1) {
      fehler = "Die Zeilen der Buchungsgruppe passen nicht zum Journal.";
      return false;
    }
    table::KeepArea keep;
    table::selectArea(buch->number());
    while (buch->lastRec() < letzte) {
      satzadd();
      buch->unlock();
    }
  }
  GruppeNachholen gruppe(e);
  if (!zeileNachholen(e, zurueck, fehler)) return false;
  for (const absicht::Eintrag& w : e.weitere) {
    absicht::Eintrag z = w;
    z.ktoxVorher = e.ktoxVorher;
    z.ktosumVorher = e.ktosumVorher;
    z.kennVorher = e.kennVorher;
    if (!zeileNachholen(z, zurueck, fehler)) return false;
  }
  return true;
}

}  // namespace qx::fibu::buchen
