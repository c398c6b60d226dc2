// The accounting's payment state carried back into the merchandise tables
// during the invoice run, and the steps that finish a transferred invoice:
//
//   bez_rech     an item the accounting has settled: the invoice with its
//                positions and booking lines copied into the merchandise
//                archive (the copy with the accounting's paid amounts and
//                settlement date), the customer's OFFENEPOST lowered by the
//                invoice's open amount, the invoice marked for removal;
//   teil_rech    an item still open but partly paid: BEZAHLT and the
//                customer's balance follow the accounting's paid part;
//   ArchivDaten  the archive tables of the invoice's year (yearly archive);
//   U1_RLOESCH   the archived invoices removed, their positions marked;
//   u1_mahndat   the dunning date and level of the side that dunned last,
//                and a creditor invoice's payment block lifted once its
//                sum check has passed;
//   MinusRG      an invoice with a negative amount.
//
// The archiving of one invoice is a run of many writes.  Before the first
// of them, LOESCHEN "1", it is noted in the transfer journal QXWAWIJR
// (table "A:" + the invoice table, the invoice's record, the archive
// tables' record counts, the customer's record and its new balance), held
// locked by its run.  A run killed on the way leaves the invoice at "1"
// with its note; the next invoice run finishes it: the copies the killed
// run had made (records beyond the noted counts with the invoice's key)
// are blanked and made again, the noted balance is set (not subtracted a
// second time), and the invoice reaches "J" only after its booking lines
// are archived too.  A note another run holds is passed over.
//
// Amounts beyond what BEZAHLT and OFFENEPOST hold are not written and get
// an error-list line ("WERT BEREICH").  A partly paid credit note moves the
// customer's balance the other way than an invoice does, as its settlement
// does.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

constexpr double kUnten = -9999999.99, kOben = 99999999.99;

bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
bool imBereich(double v) { return v >= kUnten && v <= kOben; }
void fehler(const char* was) {
  table::KeepArea keep;
  U1_WRITE(was, "FF");
}
std::string ziffern(std::uint64_t n, int breite) { return satz::zeroPadded(n, breite); }
std::string tabelleVon(table::WorkArea& a) {
  std::string p = a.path();
  const auto s = p.find_last_of("\\/");
  if (s != std::string::npos) p.erase(0, s + 1);
  for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return p;
}
std::string rgNummer() {
  const std::string r = varText("cRechNr");
  const std::size_t n = static_cast<std::size_t>(varZahl("nRGLen"));
  return n > 0 && n <= r.size() ? r.substr(0, n) : r;
}
std::string dokArt() {
  const std::string a = varText("cDRechFArt");
  return a.empty() ? feld(*table::areaByAlias("DRECH"), "FART") : a;
}

// The note of one invoice's archiving in QXWAWIJR.
struct ArchivNotiz {
  table::WorkArea* j = nullptr;
  std::uint32_t satz = 0;
  // the noted state
  std::uint32_t nPos = 0, nRech = 0, nBuch = 0, kundeSatz = 0;
  bool mitSaldo = false;
  double saldo = 0;

  static table::WorkArea* journal() {
    table::KeepArea keep;
    if (!table::areaByAlias("WAWIJR")) opendbf("QXWAWIJR", "WAWIJR", "WAWIJR", false);
    return table::areaByAlias("WAWIJR");
  }
  static std::string tabelle(table::WorkArea& drech) { return "A:" + tabelleVon(drech); }
  static std::string schluessel(table::WorkArea& drech) {
    return pad(feld(drech, "FART"), 1) + pad(feld(drech, "NUMMER"), 20);
  }
  // The note of this invoice, locked; false when there is none or another
  // run holds it (besetzt).
  bool finden(table::WorkArea& drech, bool& besetzt) {
    besetzt = false;
    j = journal();
    if (!j) return false;
    table::KeepArea keep;
    const std::string tab = tabelle(drech), key = schluessel(drech);
    const std::uint32_t rec = drech.recno();
    for (std::uint32_t r = 1; r <= j->lastRec(); ++r) {
      j->goTo(r);
      if (trim(feld(*j, "TABELLE")) != tab || static_cast<std::uint32_t>(zahl(*j, "SATZ")) != rec) continue;
      if (!j->rlock(r)) {
        besetzt = true;
        return false;
      }
      j->goTo(r);
      const std::string s = feld(*j, "SCHLUESSEL");
      if (trim(feld(*j, "TABELLE")) != tab || s.substr(0, key.size()) != key) {
        j->runlock(r);
        continue;
      }
      satz = r;
      lesen(s.substr(key.size()));
      return true;
    }
    return false;
  }
  void lesen(const std::string& s) {
    auto num = [&](std::size_t p, std::size_t n) { return static_cast<std::uint32_t>(std::atoll(s.substr(p, n).c_str())); };
    nPos = num(0, 8);
    nRech = num(8, 8);
    nBuch = num(16, 8);
    kundeSatz = num(24, 8);
    const std::string b = s.size() > 32 ? s.substr(32, 14) : std::string();
    mitSaldo = !leer(b);
    saldo = mitSaldo ? std::atof(b.c_str()) : 0;
  }
  // A new note (a stale one of the same record goes first).
  void anlegen(table::WorkArea& drech) {
    j = journal();
    if (!j) return;
    table::KeepArea keep;
    table::selectArea(j->number());
    const std::string tab = tabelle(drech);
    std::uint32_t frei = 0;
    for (std::uint32_t r = 1; r <= j->lastRec(); ++r) {
      j->goTo(r);
      const std::string t = trim(feld(*j, "TABELLE"));
      const bool alt = t == tab && static_cast<std::uint32_t>(zahl(*j, "SATZ")) == drech.recno();
      if ((t.empty() || alt) && j->rlock(r)) {
        j->goTo(r);
        const std::string t2 = trim(feld(*j, "TABELLE"));
        if (t2.empty() || (t2 == tab && static_cast<std::uint32_t>(zahl(*j, "SATZ")) == drech.recno())) {
          if (frei) {
            delsatz();
            j->runlock(r);
          } else {
            frei = r;
          }
        } else {
          j->runlock(r);
        }
      }
    }
    if (!frei) {
      j->append(false);
      frei = j->recno();
    }
    satz = frei;
    j->goTo(frei);
    char b[16] = "";
    if (mitSaldo) std::snprintf(b, sizeof b, "%14.2f", saldo);
    text(*j, "TABELLE", tab);
    j->put("SATZ", Value(static_cast<long long>(drech.recno())));
    text(*j, "SCHLUESSEL", schluessel(drech) + ziffern(nPos, 8) + ziffern(nRech, 8) + ziffern(nBuch, 8) +
                               ziffern(kundeSatz, 8) + pad(b, 14));
    text(*j, "FIB_DAT", "");
    j->commit();
  }
  void erledigt() {
    if (!j || !satz) return;
    table::KeepArea keep;
    table::selectArea(j->number());
    j->goTo(satz);
    delsatz();
    j->commit();
    j->runlock(satz);
    satz = 0;
  }
  ~ArchivNotiz() {
    if (j && satz) j->runlock(satz);
  }
};

// The copies a killed run made beyond the noted count: blanked.
void kopienWeg(const char* alias, std::uint32_t ab, const std::function<bool(table::WorkArea&)>& unsere) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  table::KeepArea keep;
  table::selectArea(a->number());
  for (std::uint32_t r = ab + 1; r <= a->lastRec(); ++r) {
    a->goTo(r);
    if (!a->eof() && unsere(*a) && satzlock()) {
      delsatz();
      a->unlock();
    }
  }
}

// The records of src whose key begins with key (while weiter holds)
// appended to the archive area ziel.
void kopieren(table::WorkArea& src, const Value& key, const char* ziel,
              const std::function<bool(table::WorkArea&)>& weiter) {
  table::WorkArea* z = table::areaByAlias(ziel);
  if (!z) return;
  table::selectArea(src.number());
  src.setOrder(1);
  src.seek(key);
  while (!src.eof() && weiter(src)) {
    table::selectArea(z->number());
    satzadd();
    SATZCOPY(src.alias());
    z->unlock();
    table::selectArea(src.number());
    src.skip();
  }
}

void allesSichern() {
  for (const char* a : {"DRECH", "DPOS", "DBUCH", "DALTR", "DALTP", "DALTB", "KUNDE"})
    if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
}

// KUNDE on the invoice's ordering customer when "OP=KNR" asks for it.
void aufBesteller(table::WorkArea& drech) {
  if (varText("cp_para").find("OP=KNR") == std::string::npos) return;
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  if (!kunde) return;
  table::KeepArea keep;
  table::selectArea(kunde->number());
  const long long ord = static_cast<long long>(varZahl("nIndexOrdKNR"));
  if (ord > 0) {
    const int alt = kunde->order();
    kunde->setOrder(static_cast<int>(ord));
    kunde->seek(Value(feld(drech, "KNR")));
    kunde->setOrder(alt);
  } else {
    QxGoKnrKunde(feld(drech, "KNR"));
  }
}

// OFFENEPOST of the customer record kundeSatz set to saldo.
void saldoSetzen(std::uint32_t kundeSatz, double saldo) {
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  if (!kunde || !kundeSatz) return;
  if (!imBereich(saldo)) {
    fehler("WERT BEREICH");
    return;
  }
  table::KeepArea keep;
  table::selectArea(kunde->number());
  kunde->goTo(kundeSatz);
  if (kunde->eof() || !satzlock()) return;
  geldFallsDa(*kunde, "OFFENEPOST", saldo);
  kunde->unlock();
}

}  // namespace

int ArchivDaten() {
  if (!varWahr("tfArchiv")) return 1;
  table::WorkArea* drech = table::areaByAlias("DRECH");
  if (!drech) return 0;
  const std::string jahr = feld(*drech, "DATUM").substr(0, 4);
  if (varText("CP_ALTJJ") != jahr) {
    table::KeepArea keep;
    varSetzen("CP_ALTJJ", Value(jahr));
    const std::string art = varText("cRechArt");
    for (const char* t : {"ALTR", "ALTP", "ALTB"}) {
      const std::string alias = std::string("D") + t;
      closedbf(alias);
      opendbf("QX" + art + t, alias, alias, false);
    }
  }
  return 0;
}

int bez_rech() {
  table::WorkArea* drechP = table::areaByAlias("DRECH");
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  table::WorkArea* altr = table::areaByAlias("ALTR");
  if (!drechP || drechP->eof()) return 0;
  table::WorkArea& drech = *drechP;
  table::selectArea(drech.number());
  const std::uint32_t rec = drech.recno();
  // 1. the invoice, without waiting
  if (!drech.rlock(rec)) {
    drech.unlock();
    return 0;
  }
  drech.goTo(rec);
  const std::string loeschen = feld(drech, "LOESCHEN");
  if (!leer(loeschen) && loeschen != "1") {
    drech.runlock(rec);
    return 0;
  }
  ArchivNotiz notiz;
  bool besetzt = false;
  const bool weiter = loeschen == "1" && notiz.finden(drech, besetzt);
  if (besetzt) {
    drech.runlock(rec);
    return 0;
  }
  const std::string nummer = rgNummer(), fart = dokArt();
  auto unsererPos = [&](table::WorkArea& a) { return feld(a, "NUMMER") == pad(nummer, feld(a, "NUMMER").size()) && feld(a, "FART") == fart; };
  auto unsereRech = unsererPos;
  const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(drech, "NUMMER"));
  auto unsereBuch = [&](table::WorkArea& a) { return pad(feld(a, "BELEGNR"), breite) == pad(nummer, breite); };
  if (weiter) {
    ArchivDaten();
    kopienWeg("DALTP", notiz.nPos, unsererPos);
    kopienWeg("DALTR", notiz.nRech, unsereRech);
    kopienWeg("DALTB", notiz.nBuch, unsereBuch);
  } else {
    // 3.-5. the open amount and the customer's new balance
    const double faktor = fart == "G" ? -1 : 1;
    const double offen = (zahl(drech, "KUNDE_OP") - std::fabs(zahl(drech, "BEZAHLT")) -
                          std::fabs(zahl(drech, "AUSGLEICH")) - zahl(drech, "SKONTO")) * faktor;
    aufBesteller(drech);
    if (kunde && !kunde->eof()) {
      notiz.kundeSatz = kunde->recno();
      notiz.mitSaldo = true;
      notiz.saldo = DebiOPausFibu(chck(zahl(*kunde, "OFFENEPOST") - offen), feld(*kunde, "FIBU_KONTO"));
    }
    ArchivDaten();
    for (auto [alias, n] : {std::pair{"DALTP", &notiz.nPos}, std::pair{"DALTR", &notiz.nRech}, std::pair{"DALTB", &notiz.nBuch}})
      if (table::WorkArea* a = table::areaByAlias(alias)) *n = a->lastRec();
    notiz.anlegen(drech);
    // 2. archiving begun, committed before anything else is written
    table::selectArea(drech.number());
    drech.goTo(rec);
    text(drech, "LOESCHEN", "1");
    drech.runlock(rec);
    allesSichern();
  }
  drech.runlock(rec);
  if (notiz.mitSaldo) saldoSetzen(notiz.kundeSatz, notiz.saldo);
  table::selectArea(drech.number());
  drech.goTo(rec);
  // 7. positions
  if (table::WorkArea* dpos = table::areaByAlias("DPOS"))
    kopieren(*dpos, Value(nummer + fart), "DALTP", [&](table::WorkArea& a) { return unsererPos(a); });
  // 8. the invoice with the accounting's paid amounts
  table::selectArea(drech.number());
  drech.goTo(rec);
  if (table::WorkArea* daltr = table::areaByAlias("DALTR")) {
    table::selectArea(daltr->number());
    satzadd();
    SATZCOPY("DRECH");
    text(*daltr, "LOESCHEN", "");
    if (altr && !altr->eof()) {
      if (hat(*daltr, "AUSBUCHDAT") && hat(*altr, "AUSBUCHDAT")) {
        const std::string d = feld(*altr, "AUSBUCHDAT");
        text(*daltr, "AUSBUCHDAT", satz::fieldLen(*daltr, "AUSBUCHDAT") == 8 ? d : d.substr(std::min<std::size_t>(2, d.size())));
      }
      if (hat(*daltr, "SKONTO")) geldFallsDa(*daltr, "SKONTO", zahl(*altr, "BIS_SKONTO"));
      if (hat(*daltr, "BEZAHLT")) {
        geldFallsDa(*daltr, "BEZAHLT", zahl(*altr, "BIS_ZAHL"));
        geldFallsDa(*daltr, "AUSGLEICH", -(zahl(*altr, "BIS_GUT") + zahl(*altr, "BIS_SONS")));
      }
    }
    daltr->unlock();
  }
  // 10.-11. the booking lines archived and marked
  if (table::WorkArea* dbuch = table::areaByAlias("DBUCH")) {
    kopieren(*dbuch, Value(nummer), "DALTB", [&](table::WorkArea& a) { return unsereBuch(a); });
    table::selectArea(dbuch->number());
    dbuch->seek(Value(nummer));
    for (; !dbuch->eof() && unsereBuch(*dbuch); dbuch->skip())
      if (satzlock()) {
        text(*dbuch, "ABLAGE", "J");
        dbuch->unlock();
      }
  }
  // 9. archived: the removal may take it
  table::selectArea(drech.number());
  drech.goTo(rec);
  if (satzlock()) {
    text(drech, "LOESCHEN", "J");
    drech.unlock();
  }
  allesSichern();
  notiz.erledigt();
  varSetzen("nAnzZahl", Value(static_cast<long long>(varZahl("nAnzZahl")) + 1));
  table::selectArea(drech.number());
  return 0;
}

int teil_rech() {
  table::WorkArea* drechP = table::areaByAlias("DRECH");
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  if (!drechP || !rech || drechP->eof()) return 0;
  table::WorkArea& drech = *drechP;
  table::selectArea(drech.number());
  const double bezahlt = std::fabs(zahl(drech, "BEZAHLT")) + std::fabs(zahl(drech, "AUSGLEICH")) + zahl(drech, "SKONTO");
  const double fibu = SumRBuch("RECH");
  const double differenz = fibu - bezahlt;
  // a credit note paid out raises the balance that an invoice paid lowers
  const double faktor = feld(*rech, "FART") == "G" ? -1 : 1;
  table::selectArea(drech.number());
  if (satzlock()) {
    if (imBereich(fibu)) geldFallsDa(drech, "BEZAHLT", fibu);
    else fehler("WERT BEREICH");
    drech.unlock();
  }
  if (kunde && !kunde->eof()) {
    const double saldo = DebiOPausFibu(chck(zahl(*kunde, "OFFENEPOST") - differenz * faktor), feld(*kunde, "FIBU_KONTO"));
    saldoSetzen(kunde->recno(), saldo);
  }
  varSetzen("nAnzZahl", Value(static_cast<long long>(varZahl("nAnzZahl")) + 1));
  table::selectArea(drech.number());
  return 0;
}

int U1_RLOESCH(std::string_view kind) {
  table::WorkArea* drechP = table::areaByAlias("DRECH");
  if (!drechP) return 0;
  table::WorkArea& drech = *drechP;
  table::WorkArea* dpos = table::areaByAlias("DPOS");
  const std::string art(kind);
  table::selectArea(drech.number());
  drech.setOrder(1);
  drech.seek(Value(art));
  while (!drech.eof() && feld(drech, "FART").rfind(art, 0) == 0) {
    const std::uint32_t rec = drech.recno();
    if (feld(drech, "LOESCHEN") != "J" || leer(feld(drech, "NUMMER")) || !drech.rlock(rec)) {
      drech.skip();
      continue;
    }
    drech.goTo(rec);
    if (feld(drech, "LOESCHEN") != "J") {
      drech.runlock(rec);
      drech.skip();
      continue;
    }
    const std::string key = feld(drech, "NUMMER") + feld(drech, "FART");
    if (dpos) {
      table::selectArea(dpos->number());
      dpos->setOrder(1);
      dpos->seek(Value(key));
      for (; !dpos->eof() && feld(*dpos, "NUMMER") + feld(*dpos, "FART") == key; dpos->skip())
        if (satzlock()) {
          text(*dpos, "LOESCHEN", "J");
          dpos->unlock();
        }
      dpos->commit();
    }
    table::selectArea(drech.number());
    drech.goTo(rec);
    drech.skip();
    const std::uint32_t naechster = drech.eof() ? 0 : drech.recno();
    drech.goTo(rec);
    delsatz();
    drech.runlock(rec);
    drech.commit();
    if (!naechster) break;
    drech.goTo(naechster);
  }
  table::selectArea(drech.number());
  return 0;
}

int u1_mahndat() {
  table::WorkArea* drechP = table::areaByAlias("DRECH");
  table::WorkArea* rechP = table::areaByAlias("RECH");
  if (!drechP || !rechP || drechP->eof() || rechP->eof()) return 0;
  table::WorkArea &drech = *drechP, &rech = *rechP;
  const std::string art = varText("cRechArt");
  if (varWahr("tfKRgSperre") && art.rfind("K", 0) == 0 && varText("cRechFart").rfind("R", 0) == 0 && hat(drech, "KSUM_OK")) {
    table::KeepArea keep;
    table::selectArea(rech.number());
    if (satzlock()) {
      const std::string alt = feld(rech, "GESPERRT");
      if (feld(drech, "KSUM_OK") == "J") text(rech, "GESPERRT", " ");
      if (feld(rech, "GESPERRT") != alt)
        updFibu("QXRECH.DBF", "A", "Rg.-Sperre " + feld(rech, "GESPERRT") + " " + feld(rech, "FART") + " " +
                                       feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
      rech.unlock();
    }
  }
  if (art != "D") return 0;
  const std::string wawi = DatCheck(feld(drech, "MAHN_DAT")), fibu = feld(rech, "MAHN_DAT");
  table::KeepArea keep;
  if (fibu > wawi) {
    table::selectArea(drech.number());
    if (satzlock()) {
      text(drech, "MAHN_DAT", DatKCheck(fibu, satz::fieldLen(drech, "MAHN_DAT")));
      drech.put("MAHN_STUFE", rech.get("MAHN_STUFE"));
      drech.unlock();
    }
  } else if (fibu != wawi) {
    table::selectArea(rech.number());
    if (satzlock()) {
      text(rech, "MAHN_DAT", wawi);
      rech.put("MAHN_STUFE", drech.get("MAHN_STUFE"));
      updFibu("QXRECH.DBF", "A", "QX Mahnstufe Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " +
                                     feld(rech, "KONTONR"));
      rech.unlock();
    }
  }
  return 0;
}

bool MinusRG() {
  table::WorkArea* drech = table::areaByAlias("DRECH");
  return drech && !drech->eof() && feld(*drech, "FART").rfind("R", 0) == 0 && zahl(*drech, "AUFWERT") < 0;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

QX_FUNCTION(bez_rech) { return Value(static_cast<long long>(w::bez_rech())); }
QX_FUNCTION(teil_rech) { return Value(static_cast<long long>(w::teil_rech())); }
QX_FUNCTION(ArchivDaten) { return Value(static_cast<long long>(w::ArchivDaten())); }
QX_FUNCTION(U1_RLOESCH) {
  return Value(static_cast<long long>(w::U1_RLOESCH(args.size() && args[0].isText() ? args[0].text() : "R")));
}
QX_FUNCTION(u1_mahndat) { return Value(static_cast<long long>(w::u1_mahndat())); }
QX_FUNCTION(MinusRG) { return Value(w::MinusRG()); }
