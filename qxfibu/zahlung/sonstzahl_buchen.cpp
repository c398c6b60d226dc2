// The other payments leave the clerk's work table: to the payment media
// (sonsz_druck), into the journal (sonsz_buch, which settles a linked open
// item through SONSZ_OP and archives each payment in QXALTSO), and back
// from the archive as a new payment (szaltcopy).
//
// A payment is posted as one unit (BuchungsGruppe): its journal line with
// the linked item's paid part (and its move to the settled items), the new
// open item of an unallocated amount, its archive copy and its own mark, so
// a kill at any write leaves the payment whole or untouched and the next
// booking finishes a unit left in flight.  Before its booking the payment
// is marked -1 with its identity ("SZ" + clerk + record number + the
// journal's size at that moment) in BUCHKENN, written through; its booking
// carries the identity as second text.  A rerun finishes the intent file,
// passes over the payments marked as posted and looks a payment still
// marked -1 up in the journal.  The table is emptied when every payment is
// posted; a payment whose booking is refused stays for the next run.
//
// The open item a payment settles is locked and read again before its
// open amount is taken.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonstzahl.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::sonstzahl {

using lang::Value;
using textutil::trim;

namespace {

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

// The settled items' archive, the payment history and the split lines the
// settlement needs, opened when the caller has not; closed again after.
struct Nebentabellen {
  std::vector<std::string> geoeffnet;
  Nebentabellen() {
    for (auto [name, alias] : {std::pair{"QXSPLIT", "SPLIT"}, std::pair{"QXALTR", "ALTR"},
                               std::pair{"QXALTS", "ALTS"}, std::pair{"QXBZAHL", "BZAHL"}})
      if (!table::areaByAlias(alias)) {
        table::KeepArea keep;
        opendbf(name, alias);
        if (table::areaByAlias(alias)) geoeffnet.emplace_back(alias);
      }
  }
  ~Nebentabellen() {
    for (const std::string& a : geoeffnet) closedbf(a);
  }
};

std::string rechText(table::WorkArea& r) {
  return "Zahlung Rg./Gut " + feld(r, "FART") + " " + feld(r, "NUMMER") + " KTO " + feld(r, "KONTONR");
}

// The settlement of the payment sz stands on, planned into f: the linked
// item's paid part (the item locked and read again first; *gesperrt is
// its record then, for the caller to unlock), its move to the settled
// items when it is paid, the new open item of what is not allocated.  A
// link to an item that is not there is dropped.  cRechNr becomes 15 blanks.
void opPlanen(table::WorkArea& sz, const std::string& art, const std::string& fart, BuchungsFolgen& f,
              std::uint32_t* gesperrt) {
  table::WorkArea& r = satz::areaOf("RECH", "SONSZ_OP");
  const std::string soll = pad(trim(feld(sz, "SOLL")), 7);
  double nZahlung = chck(zahl(sz, "ZAHLUNG"));
  const std::string nr = feld(sz, "RECH_NR");
  bool verknuepft = false;
  if (!leer(nr)) {
    const std::string k = pad(art, 1) + pad(trim(nr), 15) + fart + soll;
    const Value g = QXSEEK("RECH", 1, Value(k));
    verknuepft = gefunden(g) && !r.eof() &&
                 feld(r, "ART") + feld(r, "NUMMER") + feld(r, "FART") + feld(r, "KONTONR") == k;
    if (verknuepft) {
      satz::KeepArea keep;
      table::selectArea(r.number());
      verknuepft = satzlock();
      if (verknuepft) {
        r.goTo(r.recno());
        verknuepft = !r.deleted() && feld(r, "ART") + feld(r, "NUMMER") + feld(r, "FART") + feld(r, "KONTONR") == k;
        if (!verknuepft) r.runlock(r.recno());
      }
    }
  }
  if (verknuepft) {
    *gesperrt = r.recno();
    const double bezahlt = SumRBuch("RECH");
    const double nOPRech = chck(zahl(r, "BETRAG") - bezahlt);
    const double teil = nOPRech > nZahlung ? nZahlung : nOPRech;
    f.aendern(r, {{"BIS_ZAHL", geldWert(chck(zahl(r, "BIS_ZAHL") + teil))}}, "QXRECH.DBF", "A", rechText(r));
    if (!(chck(zahl(r, "BETRAG")) > chck(bezahlt + teil)))
      f.verschieben(r, satz::areaOf("SPLIT", "SONSZ_OP"), satz::areaOf("ALTR", "SONSZ_OP"),
                    satz::areaOf("ALTS", "SONSZ_OP"), true);
    nZahlung = nZahlung > nOPRech ? chck(nZahlung - nOPRech) : 0;
  } else {
    text(sz, "RECH_NR", " ");
  }
  varSetzen("cRechNr", Value(std::string(15, ' ')));
  if (nZahlung > 0) {
    std::string suchkode;
    if (table::WorkArea* kto = table::areaByAlias("KTO")) {
      satz::KeepArea keep;
      const Value g = QXSEEK("KTO", 1, Value(soll));
      if (gefunden(g) && !kto->eof() && feld(*kto, "KONTONR") == soll) suchkode = feld(*kto, "SUCHKODE");
    }
    const std::string neuFart = art == "K" ? "Z" : "R";
    const std::string nummer = feld(sz, "BEL_NR");
    f.anhaengen(r,
                {{"ART", Value(art)},
                 {"FART", Value(neuFart)},
                 {"KONTONR", Value(soll)},
                 {"NUMMER", Value(nummer)},
                 {"DATUM", Value(textVar("cBelDat"))},
                 {"SACHBE", Value(satz::publicText("cp_sbnr"))},
                 {"BETRAG", geldWert(nZahlung)},
                 {"SUCHKODE", Value(suchkode)},
                 {"GKONTONR", Value(feld(sz, "HABEN"))}},
                "QXRECH.DBF", "N", "Zahlung Rg./Gut " + neuFart + " " + pad(nummer, 15) + " KTO " + soll);
  }
}

// The posting variables of the payment sz stands on; its ART ("K", "D",
// or the account's other kind, one blank when it is missing).
std::string variablen(table::WorkArea& sz) {
  const std::string art = kontoArt(feld(sz, "SOLL"));
  varSetzen("cBelNr", Value(feld(sz, "BEL_NR")));
  varSetzen("cRechNr", Value(feld(sz, "RECH_NR")));
  varSetzen("cRechArt", Value(art));
  varSetzen("cRechFart", Value(postenArt(art)));
  return art;
}

std::string kennungNeu(table::WorkArea& sz) {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  char k[32];
  std::snprintf(k, sizeof k, "SZ%s%06u%08u", pad(satz::publicText("cp_sbnr"), 3).c_str(), sz.recno(),
                buch ? buch->lastRec() + 1 : 0u);
  return k;
}

void markieren(table::WorkArea& sz, double marke, const std::string& kennung) {
  geld(sz, "BUCHRECNO", marke);
  text(sz, "BUCHKENN", kennung);
  sz.flush();
}

// One payment as one unit; false (nothing written) when it was refused.
bool zahlungBuchen(table::WorkArea& sz, table::WorkArea& alt, const std::string& kennung) {
  const std::string art = variablen(sz);
  const std::string fart = postenArt(art);
  BuchungsFolgen f;
  std::uint32_t gesperrt = 0;
  if (art == "K" || art == "D") opPlanen(sz, art, fart, f, &gesperrt);
  varSetzen("cKST", Value(feld(sz, "KST")));
  varSetzen("cStSH", Value(std::string(leer(feld(sz, "ST_SCHL")) ? " " : "S")));
  std::vector<std::pair<std::string, Value>> kopie;
  for (const table::FieldDef& d : alt.fields())
    if (sz.fieldPos(d.name)) kopie.emplace_back(d.name, sz.get(d.name));
  for (auto& [name, wert] : kopie)
    if (name == "BUCHRECNO") wert = BuchungsFolgen::satzNummer();
  f.anhaengen(alt, kopie);
  f.aendern(sz, {{"BUCHRECNO", BuchungsFolgen::satzNummer()}});
  bool ok = true;
  {
    BuchungsGruppe gruppe;
    folgenGeben(f);
    table::selectArea(satz::areaOf("BUCH", "SONSZ_BUCH").number());
    ok = buchAdd(trim(art) + "Z", feld(sz, "SOLL"), feld(sz, "HABEN"), zahl(sz, "ZAHLUNG"), feld(sz, "ST_SCHL"),
                 zahl(sz, "ST_BETRAG"), zahllauf::mitKennung(feld(sz, "VZWECK1"), kennung), "", 0);
    if (folgenZurueck()) ok = false;
    if (ok) ok = gruppe.schreiben();
  }
  if (gesperrt) {
    satz::areaOf("RECH", "SONSZ_BUCH").runlock(gesperrt);
  }
  table::selectArea(sz.number());
  if (!ok)
    QxError("Sonstige Zahlungen: die Zahlung " + trim(feld(sz, "BEL_NR")) + " KTO " + trim(feld(sz, "SOLL")) +
            " wurde nicht gebucht: " + buchAddFehler());
  return ok;
}

}  // namespace

void SONSZ_OP() {
  table::WorkArea& sz = satz::areaOf("SONSZ", "SONSZ_OP");
  const std::string art = pad(textVar("cRechArt"), 1);
  BuchungsFolgen f;
  std::uint32_t gesperrt = 0;
  Nebentabellen neben;
  opPlanen(sz, art, postenArt(art), f, &gesperrt);
  if (!f.leer()) folgenSchreiben(f, 0);
  if (gesperrt) satz::areaOf("RECH", "SONSZ_OP").runlock(gesperrt);
  table::selectArea(sz.number());
}

int sonsz_druck() {
  table::WorkArea* sz = table::areaByAlias("SONSZ");
  if (!sz) return 1;
  table::selectArea(sz->number());
  for (sz->goTop(); !sz->eof(); sz->skip(1))
    if (!sz->deleted() && chck(zahl(*sz, "ZAHLUNG")) == 0) sz->deleteRecord();
  sz->pack();
  for (sz->goTop(); !sz->eof(); sz->skip(1)) {
    char k[16];
    std::snprintf(k, sizeof k, "x%05u", sz->recno());
    text(*sz, "KONTONR", k);
  }
  sz->commit();
  const std::string datei = textVar("cDatei") + ".DBF";
  closedbf("SONSZ");
  if (table::useArea(true, "", datei, "SZAHL", false)) {
    lang::callFunction("qxListeZTraeger", {varWert("nInfoBankRecno"), Value("SZ")});
    closedbf("SZAHL");
  }
  table::useArea(true, "", datei, "SONSZ", false);
  return 1;
}

int sonsz_buch() {
  table::WorkArea& sz = satz::areaOf("SONSZ", "SONSZ_BUCH");
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI SONSZ BUCH"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return 0;
  if (trim(textVar("cSperre")) == "J") {
    menue("FI PER GESPERRT");
    return 0;
  }
  // the archive (made when the company lacks it)
  const bool altOffen = table::areaByAlias("ALTSO") != nullptr;
  if (!altOffen) {
    table::KeepArea keep;
    if (const TabellenDef* d = tabelle("QXALTSO"); d && !os::exists(firmaVerzeichnis() + d->datei))
      tabelleAnlegen(*d, firmaVerzeichnis());
    opendbf("QXALTSO", "ALTSO");
  }
  table::WorkArea* alt = table::areaByAlias("ALTSO");
  if (!alt) return 0;
  Nebentabellen neben;
  const Value sic[] = {varWert("cBelNr"), varWert("cRechNr"), varWert("cRechArt"),
                       varWert("cRechFart"), varWert("cKST"), varWert("cStSH")};
  // what a killed posting left in the intent file is finished first
  buchAddNachholen();
  int fehler = 0;
  table::selectArea(sz.number());
  for (std::uint32_t n = 1; n <= sz.lastRec(); ++n) {
    table::selectArea(sz.number());
    sz.goTo(n);
    if (sz.deleted()) continue;
    const double marke = zahl(sz, "BUCHRECNO");
    if (marke > 0) continue;
    std::string kennung = trim(feld(sz, "BUCHKENN"));
    if (marke < 0 && !kennung.empty()) {
      // a posting before was cut off here: its booking, when in the journal, stands whole
      if (const std::uint32_t j = zahllauf::imJournal(kennung)) {
        markieren(sz, j, kennung);
        continue;
      }
    } else {
      if (chck(zahl(sz, "ZAHLUNG")) == 0) continue;
      kennung = kennungNeu(sz);
    }
    markieren(sz, -1, kennung);
    if (!zahlungBuchen(sz, *alt, kennung)) {
      ++fehler;
      sz.goTo(n);
      markieren(sz, 0, "");
    }
  }
  if (!altOffen) closedbf("ALTSO");
  table::selectArea(sz.number());
  if (fehler == 0) {
    sz.zap();
  } else {
    for (sz.goTop(); !sz.eof(); sz.skip(1))
      if (!sz.deleted() && (zahl(sz, "BUCHRECNO") > 0 || chck(zahl(sz, "ZAHLUNG")) == 0)) sz.deleteRecord();
    sz.pack();
  }
  sz.flush();
  sz.goTop();
  const char* namen[] = {"cBelNr", "cRechNr", "cRechArt", "cRechFart", "cKST", "cStSH"};
  for (std::size_t i = 0; i < 6; ++i) lang::setVariable(namen[i], sic[i]);
  if (fehler)
    sepa::meldung(std::to_string(fehler) +
                  " Zahlungen konnten nicht gebucht werden (siehe Fehlerprotokoll); sie bleiben erfasst.");
  return 6;
}

int szaltcopy() {
  table::WorkArea* sz = table::areaByAlias("SONSZ");
  table::WorkArea* alt = table::areaByAlias("ALTSO");
  if (!sz || !alt || alt->eof()) return 0;
  table::selectArea(sz->number());
  if (satzadd()) {
    SATZCOPY("ALTSO");
    // the copy is a payment not yet posted
    geldFallsDa(*sz, "BUCHRECNO", 0);
    text(*sz, "BUCHKENN", "");
    sz->unlock();
    sz->commit();
  }
  table::selectArea(alt->number());
  return 0;
}

}  // namespace qx::fibu::sonstzahl

namespace {

using qx::lang::Value;
namespace sz = qx::fibu::sonstzahl;

}  // namespace

QX_FUNCTION(sonsz_druck) { return Value(sz::sonsz_druck()); }
QX_FUNCTION(sonsz_buch) { return Value(sz::sonsz_buch()); }
QX_FUNCTION(SONSZ_OP) {
  sz::SONSZ_OP();
  return Value();
}
QX_FUNCTION(szaltcopy) { return Value(sz::szaltcopy()); }
