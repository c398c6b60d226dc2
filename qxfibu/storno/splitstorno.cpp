// The reversal of a split payment booking (booking types "DS ", "DSG",
// "KS "): its lines share one split number and follow each other in the
// marker table ZWIBUCH.  stor_DS undoes what every line did to its open
// item and removes the lines through STOR_BUCH.
//
// Two passes over the group.  The check pass finds every line's item (open
// or archived), locks it and tests it under its lock; an item found
// nowhere, one that another clerk holds, an over-payment item that has
// been paid or cleared since, or a line of another kind refuses the whole
// booking with nothing changed and every lock released.  The reversal pass
// brings the archived items back first, locks every item again (the
// archive move releases the table's locks) and only then changes the
// items and removes the lines; the items stay locked until the booking is
// done.
//
// Foreign paid parts follow their home part's sign rule and are rolled back
// when the item has a currency and the line was booked in it, never by the
// caller's cp_fwr.  An exchange difference comes off BIS_SONS as the
// exchange booking put it on: the line carries the difference itself for
// an invoice and the difference negated for any other item.
//
// Beside it Buch_GraSplit, the colouring of a form's split display, which
// a form definition names as the callback of its painted cells.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/storno/storno.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

void minus(table::WorkArea& a, std::string_view name, double v) { geldFallsDa(a, name, zahl(a, name) - v); }
double betrag(double v) { return v < 0 ? -v : v; }

constexpr char kUe = '\x9a';  // "Ü" in the tables' code page
const char* const kMarke = "*?* Rg/Gut nicht in OP und Ablage";

bool abrechnungsKode(char c) { return std::string_view("BCSAD%WQ").find(c) != std::string_view::npos || c == kUe; }
bool ohneKodeErlaubt(const std::string& art) {
  return art == "KZ" || art == "DZ" || art == "DX" || art == "DV" || art == "KV";
}

std::string opKey(std::string_view art, std::string_view nummer, std::string_view fart, std::string_view konto) {
  return pad(art, 1) + pad(nummer, 15) + pad(fart, 1) + pad(konto, 7);
}
std::string keyVon(table::WorkArea& a) {
  return opKey(feld(a, "ART"), feld(a, "NUMMER"), feld(a, "FART"), feld(a, "KONTONR"));
}
bool suchen(table::WorkArea& a, const std::string& key) {
  if (a.order() != 1) a.setOrder(1);
  return a.seek(Value(key)) && !a.eof() && keyVon(a) == key;
}

// One row of the group as the marker table holds it.
struct Zeile {
  std::uint32_t zwiSatz = 0;
  std::uint64_t journalSatz = 0;  // the journal line the row names
  std::string art, buchArt, soll, haben, rechNr, belNr, buchText, fwKode;
  double betrag = 0, fwBetrag = 0;
  char kode = 0;              // the settle code, 0 for none
  std::vector<std::string> fArten;  // the item kinds to try, in order
  std::string nummer;
  // found in the check pass
  std::string key;
  bool archiviert = false;
  std::uint32_t satz = 0;     // record of the item (RECH or ALTR)
};

Zeile lesen(table::WorkArea& zwi) {
  Zeile z;
  z.zwiSatz = zwi.recno();
  z.journalSatz = storno::satzNummer(feld(zwi, "PERIODE"));
  z.art = pad(feld(zwi, "ART"), 2);
  z.buchArt = pad(feld(zwi, "BUCH_ART"), 3);
  z.soll = pad(feld(zwi, "SOLL"), 7);
  z.haben = pad(feld(zwi, "HABEN"), 7);
  z.rechNr = feld(zwi, "RECH_NR");
  z.belNr = feld(zwi, "BEL_NR");
  z.buchText = feld(zwi, "BUCH_TEXT");
  z.fwKode = feld(zwi, "FW_KODE");
  z.betrag = zahl(zwi, "BETRAG");
  z.fwBetrag = zahl(zwi, "FW_BETRAG");
  const char c = z.art[1];
  if (abrechnungsKode(c)) {
    z.kode = c;
    std::string fart = (c == 'B' || c == 'Q' || (c == 'S' && z.betrag < 0) || z.art == "KA") ? "G" : "R";
    if (c == kUe || c == 'D') fart = "Z";
    if (c == 'W') z.fArten = {"R", "G"};
    else if (c == 'Q') z.fArten = {"G", "R"};
    else z.fArten = {fart};
    z.nummer = c == kUe ? z.belNr : z.rechNr;
  }
  return z;
}

// The debtor or creditor account of the booking from its rows.
std::string kontoDerBuchung(const std::vector<Zeile>& zeilen) {
  std::string konto;
  for (const Zeile& z : zeilen) {
    if (!leer(z.rechNr)) continue;
    if (z.art == "DZ" && (z.buchArt == "DS " || z.buchArt == "DSG") && !leer(z.haben)) konto = z.haben;
    else if ((z.art == "DZ" || z.art == "KZ") && z.buchArt == "KS " && !leer(z.soll))
      konto = z.betrag > 0 ? z.soll : z.haben;
  }
  if (leer(konto))
    for (const Zeile& z : zeilen) {
      const auto p = z.buchText.find("KTO ");
      if (p != std::string::npos) {
        konto = pad(z.buchText.substr(p + 4, 7), 7);
        break;
      }
    }
  if (leer(konto))
    for (const Zeile& z : zeilen)
      if (z.buchArt == "DS " || z.buchArt == "DSG" || z.buchArt == "KS ") {
        konto = z.buchArt == "KS " ? z.soll : z.haben;
        break;
      }
  return leer(konto) ? std::string() : pad(textutil::trim(konto), 7);
}

// All locks of the booking's items, released together.
struct Sperren {
  std::vector<std::pair<table::WorkArea*, std::uint32_t>> saetze;
  void freigeben() {
    for (auto& [a, n] : saetze) a->runlock(n);
    saetze.clear();
  }
};

}  // namespace

int stor_DS() {
  lang::PrivateScope scope;
  table::WorkArea& zwi = satz::areaOf("ZWIBUCH", "STOR_DS");
  table::WorkArea& rech = satz::areaOf("RECH", "STOR_DS");
  table::WorkArea& altr = satz::areaOf("ALTR", "STOR_DS");
  table::selectArea(zwi.number());
  const std::string splitNr = varText("cSplitnr");
  const std::string buchArt0 = pad(feld(zwi, "BUCH_ART"), 3);
  const std::string rechArt = (buchArt0 == "DS " || buchArt0 == "DSG") ? "D" : "K";
  lang::declarePrivate("tfLoesch", Value(true));
  lang::declarePrivate("nRecSplit", Value(static_cast<long long>(zwi.recno())));
  lang::declarePrivate("cRechArt", Value(rechArt));
  lang::declarePrivate("cRechFArt", Value(std::string()));
  lang::declarePrivate("cRechNr", Value(std::string()));
  lang::declarePrivate("cKontonr", Value(std::string()));
  lang::declarePrivate("cBArt", Value(std::string()));

  // the group's rows
  std::vector<Zeile> zeilen;
  while (!zwi.eof() && feld(zwi, "SPLITNR") == splitNr && !leer(splitNr)) {
    if (!zwi.deleted()) zeilen.push_back(lesen(zwi));
    zwi.skip(1);
  }
  const std::uint32_t danach = zwi.eof() ? 0 : zwi.recno();
  auto ende = [&](int r) {
    table::selectArea(zwi.number());
    if (danach) zwi.goTo(danach);
    else zwi.goBottom(), zwi.skip(1);
    return r;
  };
  if (zeilen.empty()) return ende(1);

  const std::string konto = kontoDerBuchung(zeilen);
  lang::setVariable("cKontonr", Value(konto));
  {
    satz::KeepArea keep;
    table::WorkArea& kto = satz::areaOf("KTO", "STOR_DS");
    const Value r = QXSEEK("KTO", 2, Value(rechArt + konto));
    if (konto.empty() || (r.isText() && r.text() == kEofMarker) || feld(kto, "KONTONR") != konto ||
        feld(kto, "ART") != rechArt) {
      storno::ablehnen("Das Konto der Splitbuchung " + textutil::trim(splitNr) + " ist nicht zu finden.");
      return ende(1);
    }
  }

  // 1. check pass: every item found, locked and tested under its lock
  Sperren sperren;
  bool gut = true;
  std::string grund;
  for (Zeile& z : zeilen) {
    // what the removal of the line would refuse refuses the whole booking
    // here, before any item is changed
    if (gut && storno::entfernbar(z.journalSatz) != 0) {
      gut = false;
      continue;
    }
    if (!z.kode) {
      if (!ohneKodeErlaubt(z.art)) {
        gut = false;
        grund = "die Zeile der Art " + z.art + " geh\x94rt zu keiner Splitzahlung";
      }
      continue;
    }
    bool gefunden = false;
    // open items first, then the archive; for exchange lines each kind in turn
    for (table::WorkArea* a : {&rech, &altr}) {
      for (const std::string& fart : z.fArten)
        if (!gefunden && suchen(*a, opKey(rechArt, z.nummer, fart, konto))) {
          z.key = opKey(rechArt, z.nummer, fart, konto);
          z.archiviert = a == &altr;
          z.satz = a->recno();
          gefunden = true;
        }
    }
    if (!gefunden) {
      gut = false;
      table::selectArea(zwi.number());
      zwi.goTo(z.zwiSatz);
      if (zwi.rlock(z.zwiSatz)) {
        text(zwi, "BUCH_TEXT", kMarke);
        zwi.runlock(z.zwiSatz);
      }
      continue;
    }
    table::WorkArea& a = z.archiviert ? altr : rech;
    const bool schonMein = std::any_of(sperren.saetze.begin(), sperren.saetze.end(),
                                       [&](const auto& s) { return s.first == &a && s.second == z.satz; });
    if (!schonMein) {
      if (!a.rlock(z.satz)) {
        gut = false;
        grund = "der Posten " + textutil::trim(z.nummer) + " ist gesperrt";
        continue;
      }
      sperren.saetze.push_back({&a, z.satz});
    }
    a.goTo(z.satz);
    if (keyVon(a) != z.key) {
      gut = false;
      grund = "der Posten " + textutil::trim(z.nummer) + " hat sich ge\x84ndert";
      continue;
    }
    // an over-payment item of the booking goes only when nothing has been
    // paid or cleared on it since
    if (z.kode == kUe && chck(zahl(a, "BETRAG")) == chck(z.betrag))
      for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT", "BIS_SONS", "FW_BIS_ZAH", "FW_BIS_SKO", "FW_BIS_SON"})
        if (chck(zahl(a, f)) != 0) {
          gut = false;
          grund = "die \x9a" "berzahlung " + textutil::trim(z.nummer) + " ist schon verrechnet";
        }
  }
  if (!gut) {
    sperren.freigeben();
    lang::setVariable("tfLoesch", Value(false));
    if (!grund.empty()) storno::ablehnen("Splitbuchung " + textutil::trim(splitNr) + ": " + grund + ".");
    return ende(1);
  }

  // 2. the archived items back into the open items, then every item locked
  //    again (the move releases the tables' locks)
  std::vector<std::string> reaktiviert;
  for (Zeile& z : zeilen) {
    if (!z.kode || !z.archiviert) continue;
    if (suchen(altr, z.key)) {
      table::selectArea(altr.number());
      delrech("REAKTIV");
      reaktiviert.push_back(z.key);
    }
    for (Zeile& w : zeilen)
      if (w.key == z.key) w.archiviert = false;
  }
  sperren.saetze.clear();
  for (Zeile& z : zeilen) {
    if (!z.kode) continue;
    if (!suchen(rech, z.key)) {
      z.satz = 0;  // gone meanwhile: the row is skipped
      continue;
    }
    z.satz = rech.recno();
    table::selectArea(rech.number());
    if (std::none_of(sperren.saetze.begin(), sperren.saetze.end(), [&](const auto& s) { return s.second == z.satz; })) {
      satzlockOderAbbruch();
      sperren.saetze.push_back({&rech, z.satz});
    }
  }

  // 3. reversal pass: the item's paid parts, then the line.  Should a
  //    removal still fail (the checks above passed, so only when the log or
  //    the register changed meanwhile), the item of that line gets back what
  //    it held, the items brought back for lines not yet reached go back into
  //    the archive, and the booking stops there.
  std::vector<bool> erledigt(zeilen.size(), false);
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    Zeile& z = zeilen[i];
    std::vector<Value> vorher;
    bool warGeloescht = false;
    if (z.kode && z.satz) {
      rech.goTo(z.satz);
      warGeloescht = rech.deleted();
      for (int p = 1; p <= rech.fieldCount(); ++p) vorher.push_back(rech.get(p));
    }
    if (z.kode) {
      if (!z.satz) continue;
      lang::setVariable("cRechFArt", Value(z.key.substr(16, 1)));
      lang::setVariable("cRechNr", Value(z.nummer));
      lang::setVariable("cBArt", Value(std::string(1, z.kode)));
      rech.goTo(z.satz);
      table::selectArea(rech.number());
      const bool fw = !leer(feld(rech, "FW_KODE")) && feld(rech, "FW_KODE") == z.fwKode;
      const double b = z.betrag, fb = fw ? z.fwBetrag : 0;
      const std::string info = feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR");
      bool geloescht = false;
      switch (z.kode) {
        case 'B':
        case 'C':
        case 'D':
          minus(rech, "BIS_GUT", b);
          if (fw) minus(rech, "FW_BIS_SON", fb);
          break;
        case 'A':
          minus(rech, "BIS_ZAHL", b);
          if (fw) minus(rech, "FW_BIS_ZAH", fb);
          break;
        case 'S':
          minus(rech, "BIS_SKONTO", betrag(b));
          if (fw) minus(rech, "FW_BIS_SKO", betrag(fb));
          break;
        case '%':
          minus(rech, "BIS_SONS", betrag(b));
          if (fw) minus(rech, "FW_BIS_SON", betrag(fb));
          break;
        case 'W':
        case 'Q': {
          const bool rechnung = feld(rech, "FART") == "R";
          minus(rech, "BIS_SONS", rechnung ? b : -b);
          if (fw) minus(rech, "FW_BIS_SON", rechnung ? fb : -fb);
          break;
        }
        default:  // the over-payment item
          if (chck(zahl(rech, "BETRAG")) == chck(b)) {
            updFibu("QXRECH.DBF", "L", "Storno Gut " + info);
            delsatz();
            geloescht = true;
          } else {
            minus(rech, "BIS_ZAHL", b);
            if (fw) minus(rech, "FW_BIS_ZAH", fb);
          }
      }
      if (!geloescht) {
        table::selectArea(rech.number());
        updFibu("QXRECH.DBF", "A", "Storno Gut " + info);
      }
    }
    table::selectArea(zwi.number());
    zwi.goTo(z.zwiSatz);
    if (STOR_BUCH() == 0) {
      erledigt[i] = true;
      continue;
    }
    if (!vorher.empty()) {
      rech.goTo(z.satz);
      for (int p = 1; p <= static_cast<int>(vorher.size()); ++p) rech.put(p, vorher[static_cast<std::size_t>(p) - 1]);
      if (rech.deleted() && !warGeloescht) rech.recall();
      rech.commit();
    }
    for (const std::string& key : reaktiviert) {
      bool angefangen = false;
      for (std::size_t j = 0; j < zeilen.size(); ++j)
        if (erledigt[j] && zeilen[j].key == key) angefangen = true;
      if (angefangen || !suchen(rech, key)) continue;
      table::selectArea(rech.number());
      delrech("DEL");
    }
    sperren.freigeben();
    lang::setVariable("tfLoesch", Value(false));
    storno::ablehnen("Splitbuchung " + textutil::trim(splitNr) + ": die Zeile " + std::to_string(z.journalSatz) +
                     " ist nicht entfernt; ihr Posten ist wieder wie vorher.");
    return ende(1);
  }
  sperren.freigeben();
  return ende(0);
}

namespace {

std::string splitBeschriftung(const Value& element) {
  if (!element.isObject() || !lang::isMemberVar(element, "caption")) return "";
  const Value c = lang::objectGet(element, "caption");
  return c.isText() ? c.text() : std::string();
}

// An empty caption or "/S" alone: a cell of no group.
bool splitNeutral(const std::string& caption) {
  const std::string t = textutil::trim(caption);
  return t.empty() || t == "/S";
}

// The painted elements of the running form's main dialog.
std::vector<Value> splitMalListe() {
  Value form;
  if (!lang::tryGetVariable("oProjekt", form) || !form.isObject() || !lang::isMemberVar(form, "HauptDialog")) return {};
  const Value dialog = lang::objectGet(form, "HauptDialog");
  if (!dialog.isObject() || !lang::isMemberVar(dialog, "aPaint")) return {};
  const Value liste = lang::objectGet(dialog, "aPaint");
  return liste.isArray() ? liste.arr().items : std::vector<Value>{};
}

}  // namespace

Value Buch_GraSplit(const Value& element) {
  if (!element.isObject()) return Value();
  const std::string caption = splitBeschriftung(element);
  auto setze = [&](double farbe) { lang::objectSet(element, "cargo", Value(farbe)); };
  if (splitNeutral(caption)) {
    setze(6);
    return Value::array({Value(-1), Value(0)});
  }
  const std::vector<Value> liste = splitMalListe();
  std::size_t pos = 0;  // the element's place, 0 when it is not in the list
  for (std::size_t i = 0; i < liste.size() && pos == 0; ++i)
    if (liste[i].isObject() && liste[i].sameReference(element)) pos = i + 1;
  // The nearest cell of the split display before it.
  const Value* davor = nullptr;
  for (std::size_t i = pos > 0 ? pos - 1 : 0; i > 0 && !davor; --i)
    if (splitBeschriftung(liste[i - 1]).starts_with("/S")) davor = &liste[i - 1];
  if (!davor) {
    setze(2);
    return Value::array({Value(2), Value(0)});
  }
  const Value farbeDavor = lang::isMemberVar(*davor, "cargo") ? lang::objectGet(*davor, "cargo") : Value();
  const std::string captionDavor = splitBeschriftung(*davor);
  if (caption == captionDavor) {
    lang::objectSet(element, "cargo", farbeDavor);
    return Value::array({Value(2), Value(0)});
  }
  setze(farbeDavor.isNumber() && farbeDavor.asDouble() == 2 ? 12 : 2);
  // The first cell of a group that follows another group.
  if (!splitNeutral(captionDavor))
    return Value::array({Value(2), Value(0),
                         Value::array({Value::array({Value(0), Value(0)}), Value::array({Value(0), Value(0.7)}),
                                       Value("")})});
  return Value::array({Value(2), Value(0)});
}

}  // namespace qx::fibu

QX_FUNCTION(stor_DS) { return qx::lang::Value(qx::fibu::stor_DS()); }
QX_FUNCTION(Buch_GraSplit) { return qx::fibu::Buch_GraSplit(args[0]); }
