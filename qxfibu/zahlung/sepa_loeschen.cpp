// Deleting, reopening and restoring orders, the archive view and the two
// archive checks.
//
// An order whose SEPA file has been written may already be on its way to
// the bank: deleting or reopening it asks first, renames its file (".XML"
// to ".XML.GELOESCHT", so the same file cannot be sent again), and an order
// with a posted line is refused.  Deleting gives the items back (their
// BIS_SEPA); a restore refuses a posted order, a number that is live, and
// an order whose items another order holds now or that no longer have the
// amount open, and holds its items again.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// QXSEEK reports a miss by returning the text kEofMarker, so any other result counts as a hit.
// Callers still test eof() or compare the key field where a neighbouring record must not pass.
bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// Builds the 24-character key ART(1) + BEL_NR(15) + FART(1) + KONTONR(7) from a live or an
// archived item line. It serves index 1 of RECH and index 2 of SEPASPLIT, so the padding must
// match both; a shortened part would shift the ones behind it.
std::string rechKey(table::WorkArea& s) {
  return pad(feld(s, "ART"), 1) + pad(feld(s, "BEL_NR"), 15) + pad(feld(s, "FART"), 1) + pad(feld(s, "KONTONR"), 7);
}

// Moves the open item's BIS_SEPA by d (the line's item, under its lock).
void halten(table::WorkArea& s, double d) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  // A positive d holds the amount for an order, a negative one gives it back. An amount of 0 is
  // left alone before any search or lock.
  if (!rech || chck(d) == 0) return;
  const std::string k = rechKey(s);
  if (!gefunden(QXSEEK("RECH", 1, Value(k))) || rech->eof()) return;
  satz::KeepArea keep;
  table::selectArea(rech->number());
  if (!satzlock()) return;
  // The held amount never drops below 0: with BIS_SEPA 80 and d -100 the field becomes 0, not -20.
  if (rech->fieldPos("BIS_SEPA")) geld(*rech, "BIS_SEPA", std::max(0.0, chck(zahl(*rech, "BIS_SEPA") + d)));
  rech->unlock();
}

// The written file of the order, renamed so that it is not sent again.
void dateiUmbenennen(table::WorkArea& k, const std::string& art) {
  Value ini;
  // The caller's settings are used when they are loaded as an array; otherwise they are read
  // afresh.
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) ini = einstellungenLesen();
  // With nVerband set, the directory comes from the section PARAMETER-VB, whatever the order kind;
  // otherwise from PARAMETER- plus the kind, such as PARAMETER-LD.
  const Value v = INIFind(ini, Value("PARAMETER-" + (varZahl("nVerband") != 0 ? std::string("VB") : art)), "VERZ");
  const std::string verz = PruefBackSlash(v.isText() ? v.text() : std::string());
  // The name is put together again from the head's ZART and NUMMER, so it only matches the written
  // file while the head still has its old number.
  const std::string name = zartName(art, varZahl("nVerband"), varZahl("nURV"), static_cast<int>(zahl(k, "ZART")), 2) + "_" +
                           textutil::rtrim(feld(k, "NUMMER")) + ".XML";
  const std::string datei = verz + name;
  if (Qxfile(datei)) QxfRename(datei, datei + ".GELOESCHT");
}

// Copies the records of order nr from a live table into its archive twin.
void kopieren(const char* von, const char* nach, const std::string& nr, const std::string& neu) {
  // The restore also uses this in the other direction, from SEPAALTP to SEPAPOS. The number must
  // have the full field width, because it is compared with the whole NUMMER field. An empty neu
  // keeps the number.
  table::WorkArea* v = table::areaByAlias(von);
  table::WorkArea* z = table::areaByAlias(nach);
  if (!v || !z) return;
  // The record numbers are gathered first, so the walk along the index is finished before the
  // copying switches between the two areas.
  std::vector<std::uint32_t> recs;
  table::selectArea(v->number());
  v->setOrder(1);
  v->seek(Value(nr));
  for (; !v->eof() && feld(*v, "NUMMER") == nr; v->skip(1)) recs.push_back(v->recno());
  for (std::uint32_t r : recs) {
    v->goTo(r);
    table::selectArea(z->number());
    if (!satzadd()) continue;
    SATZCOPY(von);
    // The new number goes in after SATZCOPY, which would otherwise overwrite it with the source's
    // number.
    if (!neu.empty()) text(*z, "NUMMER", neu);
    z->unlock();
    table::selectArea(v->number());
  }
  z->commit();
}

// Finds the next free suffix for an archived copy of an order that stays live under its own
// number. With 24010001-01 and 24010001-02 in the archive, hoch becomes 2 and the result is
// 24010001-03; with none it is 24010001-01.
std::string archivNummer(const std::string& art, const std::string& nr) {
  table::WorkArea* ak = table::areaByAlias("SEPAALTK");
  const std::string basis = nr.substr(0, 8);
  int hoch = 0;
  satz::KeepArea keep;
  table::selectArea(ak->number());
  ak->setOrder(1);
  ak->seek(Value(pad(art, 2) + basis));
  for (; !ak->eof() && feld(*ak, "ART") == pad(art, 2) && feld(*ak, "NUMMER").substr(0, 8) == basis; ak->skip(1)) {
    const std::string n = feld(*ak, "NUMMER");
    // A plain archived number has no '-' at index 8 and counts as 0, so it does not use up a
    // suffix.
    const int s = n.size() >= 11 && n[8] == '-' ? std::atoi(n.substr(9, 2).c_str()) : 0;
    hoch = std::max(hoch, s);
  }
  char b[24];
  std::snprintf(b, sizeof b, "%02d", (hoch + 1) % 100);
  return basis + "-" + b;
}

// Puts the debit date saved in each position (SP_LDAT) back into the payee's bank record, since
// the debit is taken back with the order. ZART 1 goes to SP_LDAT1, the other kinds to SP_LDAT2. It
// reads the live SEPAPOS under the old number, so it has to run before the positions are deleted
// or renumbered.
void mandateZurueck(table::WorkArea& k, const std::string& nr) {
  table::WorkArea* p = table::areaByAlias("SEPAPOS");
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!p || !bank) return;
  const std::string f = zahl(k, "ZART") == 1 ? "SP_LDAT1" : "SP_LDAT2";
  std::vector<std::pair<std::string, std::string>> werte;
  table::selectArea(p->number());
  p->setOrder(1);
  p->seek(Value(nr));
  for (; !p->eof() && feld(*p, "NUMMER") == nr; p->skip(1)) werte.push_back({feld(*p, "KONTONR"), feld(*p, "SP_LDAT")});
  for (const auto& [konto, ldat] : werte) {
    // An account whose bank record is gone is passed over; the others are still reset.
    if (!gefunden(QXSEEK("BANK", 1, Value(konto))) || bank->eof() || feld(*bank, "KONTONR") != konto) continue;
    satz::KeepArea keep;
    table::selectArea(bank->number());
    if (!satzlock()) continue;
    text(*bank, f, ldat);
    bank->unlock();
  }
}

}  // namespace

// Works in three ways, chosen by wahl: 0 deletes the order, 1 reopens it under a new number, 2
// reopens it under its own number. The return value is 0 in each case, so a refusal or a cancel
// shows only in the message or in the unchanged tables.
int auftragLoeschen() {
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  if (!k || k->eof() || leer(feld(*k, "NUMMER"))) return meldung("Kein Auftrag gew\x84hlt"), 0;
  const std::string nr = feld(*k, "NUMMER"), art = textVar("cBuchArt");
  // A filled ERSTDAT marks an order whose file was written. It decides between the form with its
  // choices and the plain question, and whether an archive copy is made.
  const bool w = !leer(feld(*k, "ERSTDAT"));
  lang::PrivateScope scope;
  lang::declarePrivate("nEMLoesch", Value(0));
  table::selectArea(k->number());
  // A lock this station already holds on the head is not requested a second time.
  const bool schonGehalten = k->isLocked(k->recno());
  if (!schonGehalten && !k->rlock(k->recno())) return meldung("Auftrag befindet sich in Bearbeitung!"), 0;
  auto frei = [&] {
    table::selectArea(k->number());
    k->unlock();
  };
  // a line that was posted keeps its order
  if (table::WorkArea* s = table::areaByAlias("SEPASPLIT")) {
    // This check comes before the form and the questions, so nothing has been changed when a
    // posted line (BUCHRECNO not 0) stops the deletion.
    satz::KeepArea keep;
    table::selectArea(s->number());
    s->setOrder(1);
    s->seek(Value(nr));
    for (; !s->eof() && feld(*s, "NUMMER") == nr; s->skip(1))
      if (zahl(*s, "BUCHRECNO") != 0) {
        frei();
        return meldung("Der Auftrag ist teilweise verbucht und kann nicht gel\x94scht werden!"), 0;
      }
  }
  if (w) {
    formular("QxFib_SEPA_AuftragLoeschen.MSK");
    // Only key code -9 carries on; leaving the form in another way frees the head and changes
    // nothing.
    if (lkey() != -9) return frei(), 0;
    if (!frage("L\x94schbest\x84tigung", "Die SEPA-Datei des Auftrags ist bereits erstellt und kann bei der Bank sein. "
                                         "Trotzdem fortfahren?"))
      return frei(), 0;
    tabellenOeffnen(true);
  } else if (!frage("L\x94schbest\x84tigung", "Wirklich l\x94schen?")) {
    return frei(), 0;
  }
  // The form sets nEMLoesch. An order without a written file has no such choice and is always
  // deleted.
  const int wahl = w ? static_cast<int>(varZahl("nEMLoesch")) : 0;
  // The rename comes first because the file name is derived from the head, which may be deleted or
  // renumbered below.
  if (w) dateiUmbenennen(*k, art);
  // The loop further down skips tables that are not open, so the SZ payments must be opened here
  // to be deleted or renumbered with their order.
  if (art == "SZ") {
    satz::KeepArea keep;
    if (!table::areaByAlias("SEPASONSZ")) opendbf("QXSEPA_SZ", "SEPASONSZ");
  }
  std::string archivNr, neu;
  // The live lines and positions stay as they are and keep their items held. As the number remains
  // in use, the archive copy gets a suffixed one.
  if (wahl == 2) {
    archivNr = archivNummer(art, nr);
    kopieren("SEPASPLIT", "SEPAALTS", nr, archivNr);
    kopieren("SEPAPOS", "SEPAALTP", nr, archivNr);
    if (art == "LD") mandateZurueck(*k, nr);
  } else {
    if (wahl == 1) {
      // The new number is fetched before any line is touched, so running out of numbers leaves the
      // lines under the old one.
      neu = naechsteNummer();
      if (neu.empty()) return frei(), meldung("Alle Auftragsnummern des Jahres sind vergeben."), 0;
    }
    // Here the live number is given up, so the archive copy can keep it. An unwritten order is
    // deleted without an archive copy and without touching the mandates.
    if (w) {
      kopieren("SEPASPLIT", "SEPAALTS", nr, {});
      kopieren("SEPAPOS", "SEPAALTP", nr, {});
      if (art == "LD") mandateZurueck(*k, nr);
    }
    for (const char* alias : {"SEPASONSZ", "SEPASPLIT", "SEPAPOS"}) {
      table::WorkArea* a = table::areaByAlias(alias);
      if (!a) continue;
      // Each pass deletes the record found or gives it another number, which takes it out of the
      // searched key. The search therefore starts again from the old number instead of skipping on
      // from a record that has moved.
      for (;;) {
        const Value r = QXSEEK(alias, 1, Value(nr));
        if (!gefunden(r) || a->eof() || feld(*a, "NUMMER") != nr) break;
        table::selectArea(a->number());
        if (!satzlock()) break;
        if (wahl == 0) {
          // The item is released before the line is deleted, because its key and amounts are read
          // from that line. A line with BETRAG 98 and SKONTO 2 lowers BIS_SEPA by 100. When
          // reopening, nothing is released, as the order still holds its items.
          if (std::string(alias) == "SEPASPLIT") halten(*a, -(zahl(*a, "BETRAG") + zahl(*a, "SKONTO")));
          delsatz();
        } else {
          text(*a, "NUMMER", neu);
        }
        a->unlock();
      }
      a->commit();
    }
  }
  if (w) {
    table::WorkArea* ak = table::areaByAlias("SEPAALTK");
    table::selectArea(ak->number());
    if (satzadd()) {
      // The head is copied while its ERST fields are still filled, so the archive keeps when and
      // by whom the file was written.
      SATZCOPY("SEPAKOPF");
      // The leading "DEL" is what archivPruef and doppelcheck look for to leave this copy out.
      text(*ak, "INFO", "DEL " + textVar("cp_datum") + " " + satz::timeNow() + " " + textVar("cp_sbnr"));
      if (wahl == 2) text(*ak, "NUMMER", archivNr);
      ak->unlock();
    }
    ak->commit();
  }
  table::selectArea(k->number());
  if (wahl == 0) {
    delsatz();
    k->unlock();
    k->commit();
    return 0;
  }
  // With ERSTDAT empty the order counts as not written again, so a later deletion takes the short
  // path without form and archive.
  for (const char* f : {"ERSTDAT", "ERSTZEIT", "ERSTSB"}) text(*k, f, "");
  text(*k, "DATUM", arbeitsDatum());
  text(*k, "UHRZEIT", satz::timeNow());
  text(*k, "SB_NR", textVar("cp_sbnr"));
  text(*k, "SB_NAME", textVar("cp_sbname"));
  if (wahl == 1) text(*k, "NUMMER", neu);
  k->commit();
  lang::callFunction("QxSepa_AuftragAendern", {});
  return 0;
}

// Checks everything first and writes only afterwards, so a refusal leaves the tables' contents as
// they were. The result is 0 either way.
int wiederherstellen(const std::string& art, const std::string& nr) {
  tabellenOeffnen(true);
  table::WorkArea* ak = table::areaByAlias("SEPAALTK");
  const std::string key = pad(art, 2) + pad(nr, kNummerBreite);
  if (!gefunden(QXSEEK("SEPAALTK", 1, Value(key))) || ak->eof() || feld(*ak, "ART") + feld(*ak, "NUMMER") != key)
    return meldung("Ung\x81ltige Auftragsart/ -nummer!"), 0;
  // INFO starts with "BUCH" for a posted order; one archived by deleting starts with "DEL" and may
  // come back.
  if (feld(*ak, "INFO").rfind("BUCH", 0) == 0)
    return meldung("Der Auftrag ist verbucht und kann nicht wiederhergestellt werden!"), 0;
  const std::string n = pad(nr, kNummerBreite);
  if (gefunden(QXSEEK("SEPAKOPF", 2, Value(n))) && feld(*table::areaByAlias("SEPAKOPF"), "NUMMER") == n)
    return meldung("Der Auftrag " + textutil::trim(nr) + " ist noch vorhanden!"), 0;
  // every item must still be open by the line's amount and held by no other order
  table::WorkArea* as = table::areaByAlias("SEPAALTS");
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  // The archived lines are remembered by record number because they are walked twice, once to
  // check and once to copy.
  std::vector<std::uint32_t> zeilen;
  table::selectArea(as->number());
  as->setOrder(1);
  as->seek(Value(n));
  for (; !as->eof() && feld(*as, "NUMMER") == n; as->skip(1)) zeilen.push_back(as->recno());
  for (std::uint32_t r : zeilen) {
    as->goTo(r);
    const std::string rk = rechKey(*as);
    const double bedarf = zahl(*as, "BETRAG") + zahl(*as, "SKONTO");
    // The amount still open must cover the line: BETRAG 100 with BIS_ZAHL 30 leaves 70, so a line
    // of 70 gives 0 and passes, while one of 71 gives -1 and is refused.
    const bool offen = rech && gefunden(QXSEEK("RECH", 1, Value(rk))) && !rech->eof() &&
                       chck(zahl(*rech, "BETRAG") - zahl(*rech, "BIS_ZAHL") - zahl(*rech, "BIS_SKONTO") - zahl(*rech, "BIS_GUT") -
                            zahl(*rech, "BIS_SONS") - zahl(*rech, "BIS_SEPA") - bedarf) >= 0;
    // Index 2 of SEPASPLIT finds a live line for the same item, whichever order it belongs to.
    const Value g = QXSEEK("SEPASPLIT", 2, Value(rk));
    const bool anderswo = gefunden(g) && !s->eof() && rechKey(*s) == rk;
    if (!offen || anderswo)
      return meldung("Der Posten " + textutil::trim(feld(*as, "BEL_NR")) + " von Konto " + textutil::trim(feld(*as, "KONTONR")) +
                     (anderswo ? " ist in einem anderen Auftrag." : " ist nicht mehr in dieser H\x94he offen.") +
                     " Der Auftrag wird nicht wiederhergestellt."),
             0;
  }
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  table::selectArea(k->number());
  if (satzadd()) {
    SATZCOPY("SEPAALTK");
    k->unlock();
  }
  for (std::uint32_t r : zeilen) {
    as->goTo(r);
    table::selectArea(s->number());
    if (!satzadd()) continue;
    SATZCOPY("SEPAALTS");
    // The hold is taken after SATZCOPY, since key and amounts are read from the new live line. It
    // reverses what the deletion released.
    halten(*s, zahl(*s, "BETRAG") + zahl(*s, "SKONTO"));
    s->unlock();
  }
  kopieren("SEPAALTP", "SEPAPOS", n, {});
  k->commit();
  s->commit();
  return 0;
}

// ---- archive view and checks -------------------------------------------------------

int archivSicht(const std::string& nr) {
  // Shows an archived order in a form that works on the live aliases: the live tables are closed,
  // the archive tables take over their aliases, and afterwards the live ones are opened again.
  // Callers must therefore look up their areas and record positions anew. Returns 0 when the order
  // was shown, 1 when it was not found.
  lang::PrivateScope scope;
  lang::declarePrivate("cAuftragsnummer", Value(nr));
  Value op;
  if (!lang::tryGetVariable("cOPArt", op)) {
    table::WorkArea* kto = table::areaByAlias("KTO");
    // Declared only when the caller has no cOPArt; the kind then comes from the current account,
    // or is "K" without one.
    lang::declarePrivate("cOPArt", Value(kto && !kto->eof() ? feld(*kto, "ART") : std::string("K")));
  }
  auto schliessen = [](const char* a) {
    if (table::WorkArea* w = table::areaByAlias(a)) {
      table::selectArea(w->number());
      table::closeArea();
    }
  };
  satz::KeepArea keep;
  for (const char* a : {"SEPAKOPF", "SEPAPOS", "SEPASPLIT", "RECH"}) schliessen(a);
  opendbf("QXALTSE_K", "SEPAKOPF");
  opendbf("QXALTSE_P", "SEPAPOS");
  opendbf("QXALTSE_S", "SEPASPLIT");
  opendbf("QXALTR", "RECH");
  int r = 1;
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  // The number may be shorter than the field, so the start of NUMMER is compared: "24010001"
  // matches the padded field. An empty number would match any record and is ruled out beforehand.
  if (k && !nr.empty() && gefunden(QXSEEK("SEPAKOPF", 2, Value(nr))) && !k->eof() && feld(*k, "NUMMER").rfind(nr, 0) == 0) {
    table::selectArea(k->number());
    formular("QxFib_SEPA_SichtArchiv.MSK");
    r = 0;
  }
  // This runs whether or not an order was found, otherwise the caller would go on working on
  // archive data under the live names.
  for (const char* a : {"RECH", "SEPAKOPF", "SEPAPOS", "SEPASPLIT"}) schliessen(a);
  opendbf("QXRECH", "RECH");
  opendbf("QXSEPA_K", "SEPAKOPF");
  opendbf("QXSEPA_P", "SEPAPOS");
  opendbf("QXSEPA_S", "SEPASPLIT");
  return r;
}

int archivPruef() {
  const std::string datei = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXSEPA_IBANPRUEF.LOG";
  // The stamp is taken once, so each log line carries the start time of the run.
  const std::string p = textVar("cp_datum") + " " + satz::timeNow() + ": ";
  std::string log = p + "Start Archivlauf\r\n";
  table::WorkArea* bank = table::areaByAlias("BANK");
  tabellenOeffnen(true);
  table::WorkArea* ak = table::areaByAlias("SEPAALTK");
  table::WorkArea* ap = table::areaByAlias("SEPAALTP");
  if (bank && ak && ap) {
    // the bank records by IBAN, read once
    std::vector<std::pair<std::string, std::string>> nachIban;
    {
      satz::KeepArea keep;
      table::selectArea(bank->number());
      const int alt = bank->order();
      // Order 0 walks the bank table by record, independent of any index; the previous order is
      // put back afterwards.
      bank->setOrder(0);
      for (bank->goTop(); !bank->eof(); bank->skip(1)) nachIban.push_back({feld(*bank, "IBAN"), feld(*bank, "KONTONR")});
      bank->setOrder(alt);
    }
    // Sorted by IBAN and then by account, as the binary search below requires.
    std::sort(nachIban.begin(), nachIban.end());
    table::selectArea(ak->number());
    ak->setOrder(1);
    std::vector<std::string> koepfe;
    for (ak->goTop(); !ak->eof(); ak->skip(1))
      if (feld(*ak, "ART") != "SZ" && feld(*ak, "INFO").rfind("DEL", 0) != 0) koepfe.push_back(feld(*ak, "NUMMER"));
    ap->setOrder(1);
    for (const std::string& nr : koepfe) {
      table::selectArea(ap->number());
      ap->seek(Value(nr));
      for (; !ap->eof() && feld(*ap, "NUMMER") == nr; ap->skip(1)) {
        const std::string konto = feld(*ap, "KONTONR"), iban = feld(*ap, "IBAN");
        const Value g = QXSEEK("BANK", 1, Value(konto));
        // Without a bank record the account becomes seven blanks, which differs from a filled
        // account number and is logged as a mismatch.
        const std::string bk = gefunden(g) && !bank->eof() ? feld(*bank, "KONTONR") : std::string(7, ' ');
        if (bk != konto) {
          // The literal is split after \x81 because the following "be" are hex digits and would be
          // read as part of the escape.
          log += p + nr + " " + konto + " stimmt nicht mit gefundener " + bk + " \x81" "berein\r\n";
          continue;
        }
        if (feld(*bank, "IBAN") == iban) continue;
        // Paired with an empty account, the search lands on the first entry of this IBAN, so of
        // several accounts the lowest is named. An IBAN that no bank record has now is not logged.
        auto it = std::lower_bound(nachIban.begin(), nachIban.end(), std::pair<std::string, std::string>{iban, ""});
        if (it != nachIban.end() && it->first == iban)
          log += p + nr + " " + iban + "(" + konto + ") wurde in " + it->second + " gefunden\r\n";
      }
    }
  }
  QxStrfile(log, datei, false);
  return 0;
}

// Archived item lines that settle one document of one account twice.
// Orders are left out only by their archive stamp: a deleted or reopened
// copy ("DEL") beside its posted order is no double payment.
Value doppelcheck() {
  // The result lists record numbers of SEPAALTS; without that table it is an empty array, and
  // without SEPAALTK no line is left out by its stamp.
  std::vector<Value> r;
  table::WorkArea* as = table::areaByAlias("SEPAALTS");
  table::WorkArea* ak = table::areaByAlias("SEPAALTK");
  if (!as) return Value::array({});
  struct Z {
    std::string bel, konto;
    std::uint32_t rec;
  };
  std::vector<Z> zeilen;
  std::vector<std::string> geloescht;
  if (ak) {
    satz::KeepArea keep;
    table::selectArea(ak->number());
    for (ak->goTop(); !ak->eof(); ak->skip(1))
      if (feld(*ak, "INFO").rfind("DEL", 0) == 0) geloescht.push_back(feld(*ak, "NUMMER"));
  }
  // binary_search below needs the numbers in sorted order.
  std::sort(geloescht.begin(), geloescht.end());
  {
    satz::KeepArea keep;
    table::selectArea(as->number());
    const int alt = as->order();
    as->setOrder(0);
    for (as->goTop(); !as->eof(); as->skip(1)) {
      if (leer(feld(*as, "NUMMER")) || std::binary_search(geloescht.begin(), geloescht.end(), feld(*as, "NUMMER"))) continue;
      zeilen.push_back({feld(*as, "BEL_NR"), feld(*as, "KONTONR"), as->recno()});
    }
    as->setOrder(alt);
  }
  // The stable sort keeps lines of one document in record order, as they were read.
  std::stable_sort(zeilen.begin(), zeilen.end(), [](const Z& a, const Z& b) { return a.bel < b.bel; });
  for (std::size_t i = 0; i < zeilen.size();) {
    std::size_t j = i + 1;
    while (j < zeilen.size() && zeilen[j].bel == zeilen[i].bel && zeilen[j].konto == zeilen[i].konto) {
      r.push_back(Value(static_cast<long long>(zeilen[j].rec)));
      ++j;
    }
    // The first line of a run is added last, and only if the run has a second one: records 5, 9
    // and 12 give 9, 12, 5, and a single line gives nothing.
    if (j > i + 1) r.push_back(Value(static_cast<long long>(zeilen[i].rec)));
    i = j;
  }
  return Value::array(std::move(r));
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
namespace args = qx::lang::args;
}  // namespace

QX_FUNCTION(QxSepa_AuftragLoeschen) { return Value(sepa::auftragLoeschen()); }
QX_FUNCTION(QxSepa_AuftragWiederherstellen) {
  return Value(sepa::wiederherstellen(args::textOr(args[0]), args::textOr(args[1])));
}
QX_FUNCTION(Qxsepa_Archiv_Sicht) { return Value(sepa::archivSicht(args::textOr(args[0]))); }
QX_FUNCTION(Qxsepa_Archiv_AuftragSicht) {
  const Value e = qx::lang::isFunction("QxEingabe")
                      ? qx::lang::callFunction("QxEingabe", {Value(std::string(8, ' ')), Value("Auftragsnummer")})
                      : Value();
  // Without the input function e is not text, and this ends quietly just as Esc (27) does.
  if (!e.isText() || qx::fibu::lkey() == 27) return Value(0);
  // Only the first eight characters are searched, so a typed suffix such as -01 is cut off.
  if (sepa::archivSicht(e.text().substr(0, 8)) == 1) sepa::meldung("Auftragsnummer ung\x81ltig!");
  return Value(0);
}
QX_FUNCTION(Qxsepa_Archivpruef) { return Value(sepa::archivPruef()); }
QX_FUNCTION(QxSepa_Doppelcheck) { return sepa::doppelcheck(); }
