// The lists of a transfer run and its log record.
//
// Every step reports through U1_WRITE(message kind, list kind); the lines go
// through U1_WriteSatz into the run's lines table LOGWERTE, the file
// cQxLw + "QXLOGnnn.DBF" named after the run's record nnn of the log QXLOG
// (alias LOGDATEI).  List kinds: "RG" transfer list, "BR" cash list, "RX"
// accounts and addresses, "FF" errors.
//
// A side's log record (SCHN_LogEintrag phase 0) is reserved for its run:
// the run takes the first free record (empty DATUM) it can lock and keeps
// that lock until phase 1 fills it, so another clerk starting at the same
// moment passes over it to the next free one; when none is free the log
// grows to 101 records and then takes over its oldest run.  A run killed in
// between leaves its record free (the lock goes with the process).  Each
// side starts its own lines file: the lines table of an earlier side of the
// same start is closed in phase 0, so a run of both sides keeps the
// customer lines in the customer run's file.
#include <cstdio>
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

// N(w,d): right-aligned in w characters with d decimals.
std::string n(double v, int w, int d = 0) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, v + 0.0);
  return b;
}

// D(x): the 8-character date text as DD.MM.YYYY.
std::string D(std::string_view x) { return datlang(x); }

using textutil::rtrim;

bool beginntMit(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A field of the record an alias stands on ("" when the alias is not open).
std::string f(std::string_view alias, std::string_view name) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? feld(*a, name) : std::string();
}
double z(std::string_view alias, std::string_view name) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? zahl(*a, name) : 0.0;
}
// A field of the record the selected work area stands on.
std::string hier(std::string_view name) {
  table::WorkArea* a = table::currentArea();
  return a ? feld(*a, name) : std::string();
}
double hierZahl(std::string_view name) {
  table::WorkArea* a = table::currentArea();
  return a ? zahl(*a, name) : 0.0;
}

std::string uhrzeit() { return satz::timeNow().substr(0, 5); }

// Counters stay whole numbers, sums are amounts to the cent.
void plus(const char* var, double wert) {
  if (std::string_view(var).substr(0, 4) == "nGes")
    varSetzen(var, geldWert(varZahl(var) + wert));
  else
    varSetzen(var, Value(static_cast<long long>(varZahl(var)) + static_cast<long long>(wert)));
}

void zeilen(std::initializer_list<std::string> texte, std::string_view art, bool erste) {
  bool weiter = !erste;
  for (const std::string& t : texte) {
    U1_WriteSatz(t, art, weiter);
    weiter = true;
  }
}

bool kreditorLauf() { return beginntMit(varText("cQX_JN"), "K"); }

// The VAT identification number of an account's address.
std::string ustId(const std::string& konto) {
  table::KeepArea keep;
  if (!table::areaByAlias("ADR")) return {};
  return QXSEEK("ADR", 1, Value(konto)).text() == kEofMarker ? std::string() : rtrim(f("ADR", "ID_NR"));
}

// The ErlTab row nAktNr, column k (1-based); nil when there is none.
Value erlTab(int k) {
  const Value t = varWert("ErlTab");
  const long long r = static_cast<long long>(varZahl("nAktNr"));
  if (!t.isArray() || r < 1 || r > static_cast<long long>(t.arr().items.size())) return {};
  const Value& row = t.arr().items[static_cast<std::size_t>(r - 1)];
  if (!row.isArray() || k < 1 || k > static_cast<int>(row.arr().items.size())) return {};
  return row.arr().items[static_cast<std::size_t>(k - 1)];
}

// The head of an error line on a merchandise booking line: "BelNr." +
// BELEGNR + " " + D(DATUM) + " SOLL " + SOLL + " HABEN " + HABEN.
std::string belegKopf() {
  return "BelNr." + hier("BELEGNR") + " " + D(hier("DATUM")) + " SOLL " + hier("SOLL") + " HABEN " + hier("HABEN");
}
std::string drechKopf() { return "Rg/Gut " + f("DRECH", "FART") + " " + f("DRECH", "NUMMER") + " " + D(f("DRECH", "DATUM")); }

bool fehlerZeile(std::string_view was, std::string& zeile) {
  const std::string rech = varText("cRechNr"), konto = varText("cKontonr");
  struct Zeile {
    const char* key;
    std::string (*text)(const std::string&, const std::string&);
  };
  static const Zeile kZeilen[] = {
      {"RG FEHLT", [](const std::string& r, const std::string& k) { return "Rg. " + r + "  KTO " + k + "  existiert nicht in QXFIBU"; }},
      {"RG VORH", [](const std::string& r, const std::string& k) { return "Rg. " + r + "  Konto " + k + "  bereits vorhanden"; }},
      {"RG ALT", [](const std::string&, const std::string&) {
         return drechKopf() + n(z("DRECH", "AUFWERT"), 12, 2) + " " + f("DRECH", "SUCHKODE") + " \x9a" "bernahme J fehlt";
       }},
      {"KEIN BUCH", [](const std::string& r, const std::string& k) { return "Rg. " + r + "  Konto " + k + "  keine Buchungen in QXBUCH "; }},
      // a receipt beyond the posting's tables is refused whole
      {"ERL VOLL", [](const std::string& r, const std::string& k) {
         return "Rg. " + r + "  Konto " + k + "  mehr als 800 Erl\x94szeilen, nicht \x81" "bernommen";
       }},
      {"ZAHL VOLL", [](const std::string& r, const std::string& k) {
         return "Rg. " + r + "  Konto " + k + "  mehr als 100 Zahlungszeilen, nicht \x81" "bernommen";
       }},
      // an amount the merchandise field cannot hold is not written
      {"WERT BEREICH", [](const std::string& r, const std::string& k) {
         return "Rg. " + r + "  Konto " + k + "  Betrag au\xe1" "erhalb des Wertebereichs, nicht \x81" "bernommen";
       }},
      // an open-item number of an other booking wider than the item's field
      {"NR BREIT", [](const std::string&, const std::string&) {
         return belegKopf() + n(hierZahl("UMSATZ"), 12, 2) + "  OP-Nummer l\x84nger als 15 Zeichen, nicht \x81" "bernommen";
       }},
      // a returned debit whose item or invoice is not there
      {"ROP NICHT", [](const std::string& r, const std::string& k) {
         return "Rg. " + r + "  Konto " + k + "  R\x81" "cklastschrift nicht in QX \x81" "bernommen";
       }},
      {"SOLL/HABEN", [](const std::string&, const std::string&) {
         return belegKopf() + n(hierZahl("UMSATZ"), 12, 2) + "  nicht in QXFIBU";
       }},
      {"SUMME", [](const std::string&, const std::string&) {
         return "BelNr. " + varText("cRechFart") + " " + f("DRECH", "NUMMER") + " " + D(f("DRECH", "DATUM")) +
                n(z("DRECH", "AUFWERT"), 12, 2) + n(varZahl("nQXBetrag"), 12, 2) + "  falsche Summe. ";
       }},
      {"KST/FALSCH", [](const std::string&, const std::string&) { return belegKopf() + " KST " + varText("cKst") + "  KST-Falsch"; }},
      {"STEUER", [](const std::string&, const std::string&) {
         return belegKopf() + " Steuer " + varText("cStSchl") + "  St.-Schl-Falsch";
       }},
      {"SKONTO FALSCH", [](const std::string&, const std::string&) { return belegKopf() + " Skonto Falsch"; }},
      {"QX PRUEF", [](const std::string&, const std::string&) {
         return "Rg/Gut " + f("RECH", "FART") + " " + f("RECH", "NUMMER") + " " + D(f("RECH", "DATUM")) +
                n(z("RECH", "BETRAG"), 12, 2) + " " + f("RECH", "KONTONR") + " " + f("RECH", "SUCHKODE") + " nicht in QX";
       }},
      {"KNR PRUEF", [](const std::string&, const std::string&) {
         return drechKopf() + " " + f("DRECH", "KNR") + " " + f("DRECH", "SUCHKODE") + " KNR Falsch/Fehlt";
       }},
      {"BUCH PRUEF", [](const std::string&, const std::string&) {
         return drechKopf() + " " + f("DRECH", "KNR") + " " + f("DRECH", "SUCHKODE") + " Buchungss\x84tze fehlen";
       }},
  };
  for (const Zeile& r : kZeilen)
    if (beginntMit(was, r.key)) {
      zeile = r.text(rech, konto);
      return true;
    }
  return false;
}

}  // namespace

std::string logWerteDatei() {
  table::WorkArea* log = table::areaByAlias("LOGDATEI");
  const std::uint32_t nr = log ? (log->eof() ? log->lastRec() + 1 : log->recno()) : 0;
  return varText("cQxLw") + "QXLOG" + satz::zeroPadded(nr, 3);
}

int U1_WriteSatz(std::string_view text, std::string_view cArt, bool weiter) {
  table::KeepArea keep;
  table::WorkArea* w = table::areaByAlias("LOGWERTE");
  if (!w) {
    std::string datei = logWerteDatei() + ".DBF";
    Value s = Value::newArray();
    for (auto [name, len] : {std::pair{"ART", 2}, std::pair{"TEXT", 160}}) {
      Value fd = Value::newArray();
      fd.arr().items = {Value(name), Value("C"), Value(static_cast<long long>(len)), Value(0LL)};
      s.arr().items.push_back(fd);
    }
    if (CreateDBFTemp(datei, std::string("LOGWERTE"), s) != 0 || !(w = table::areaByAlias("LOGWERTE"))) {
      QxMsgBox(os::shownPath(datei) + " kann nicht angelegt werden !");
      return 0;
    }
  }
  table::selectArea(w->number());
  if (!weiter) {
    bool weg = false;
    for (std::uint32_t r = 1; r <= w->lastRec(); ++r) {
      w->goTo(r);
      if (feld(*w, "ART") == pad(cArt, 2)) {
        w->deleteRecord();
        weg = true;
      }
    }
    if (weg) w->pack();
  }
  satzadd();
  fibu::text(*w, "TEXT", text);
  fibu::text(*w, "ART", cArt);
  w->unlock();
  return 0;
}

int U1_WRITE(std::string_view was, std::string_view art) {
  const std::string bis = D(varText("cBisDatum")), tag = varText("cp_datum") + "/" + uhrzeit();
  if (beginntMit(art, "FF")) {
    std::string zeile;
    if (beginntMit(was, "KOPF")) {
      zeilen({"\x9a" "BERGABE FEHLERLISTE  Zeitraum bis " + bis + "  Periode " + varText("cPeriode") + "   " + tag, ""}, "FF",
             true);
    } else if (beginntMit(was, "FUSS")) {
      zeilen({"Anzahl Fehlermeldungen" + n(varZahl("nFehler"), 4)}, "FF", false);
    } else if (fehlerZeile(was, zeile)) {
      plus("nFehler", 1);
      U1_WriteSatz(zeile, "FF", true);
    }
    return 0;
  }
  if (beginntMit(art, "RG")) {
    if (beginntMit(was, "KOPF")) {
      const bool k = kreditorLauf();
      const std::string spalten =
          !k ? "KONTO   SUCHKODE        GEGENKTO NUMMER     DATUM      BETRAG      St  Ust-ID-Nr. "
          : varText("cp_para").find("QX-FREMDNR=on") != std::string::npos
              ? "FREMDNR         KONTO   SUCHKODE        GEGENKTO RG-NUMMER       DATUM      BETRAG      St  Ust-ID-Nr. "
              : "NUMMER          KONTO   SUCHKODE        GEGENKTO FREMDNR.        DATUM      BETRAG      St  Ust-ID-Nr. ";
      const std::string strich =
          k ? "--------------- ------- --------------- -------- --------------- ---------- ----------- --- ------------"
            : "------- --------------- -------- ---------- ---------- ----------- --- ------------";
      zeilen({"\x9a" "BERGABE  Rg/Gut bis " + bis + "  \x9a" "bergabe-Tag " + tag, "", spalten, strich}, "RG", true);
    } else if (beginntMit(was, "POS")) {
      const bool rechnung = beginntMit(f("RECH", "FART"), "R");
      const double betrag = z("RECH", "BETRAG");
      if (rechnung) {
        plus("nAnzRg", 1);
        plus("nGesRg", betrag);
      } else {
        plus("nGesGut", betrag);
        plus("nAnzGut", 1);
      }
      const std::string rest = " " + D(f("RECH", "DATUM")) + n(rechnung ? betrag : -betrag, 12, 2) + " " +
                               f("RECH", "ST_SCHL") + " " + ustId(f("RECH", "KONTONR"));
      if (kreditorLauf())
        U1_WriteSatz(f("RECH", "NUMMER") + " " + f("RECH", "KONTONR") + " " + f("RECH", "SUCHKODE") + " " +
                         f("RECH", "GKONTONR") + "  " + f("RECH", "FREMDNR") + rest,
                     "RG", true);
      else
        U1_WriteSatz(f("RECH", "KONTONR") + " " + f("RECH", "SUCHKODE") + " " + f("RECH", "GKONTONR") + "  " +
                         f("RECH", "NUMMER").substr(0, 10) + rest,
                     "RG", true);
    } else if (beginntMit(was, "SPLIT")) {
      const Value k4 = erlTab(4);
      U1_WriteSatz(std::string(24, ' ') + textVon(erlTab(1)) + std::string(23, ' ') +
                       n(erlTab(2).isNumber() || erlTab(3).isNumber()
                             ? (erlTab(2).isNumber() ? erlTab(2).asDouble() : 0) + (erlTab(3).isNumber() ? erlTab(3).asDouble() : 0)
                             : 0,
                         12, 2) +
                       " " + textVon(k4),
                   "RG", true);
    } else if (beginntMit(was, "FUSS")) {
      zeilen({"               Anzahl   Gesamt-Betrag", "Rechnungen   " + n(varZahl("nAnzRg"), 5) + n(varZahl("nGesRg"), 15, 2),
              "Gutschriften " + n(varZahl("nAnzGut"), 5) + n(varZahl("nGesGut"), 15, 2)},
             "RG", false);
    }
    return 0;
  }
  if (beginntMit(art, "BR")) {
    if (beginntMit(was, "KOPF")) {
      zeilen({"KASSE/ABSCHLAG -ZAHLUNGEN  bis " + bis + "  \x9a" "bergabe-Tag " + tag, "",
              "HABEN   SUCHKODE        SOLL     BELEGNR    DATUM      BETRAG      BANK TEXT ",
              "------- --------------- -------- ---------- ---------- ----------- ---- ------------"},
             "BR", true);
    } else if (beginntMit(was, "POS")) {
      plus("nAnzZahl", 1);
      plus("nGesZahl", hierZahl("UMSATZ"));
      U1_WriteSatz(hier("HABEN") + " " + f("RECH", "SUCHKODE") + " " + hier("SOLL") + "  " +
                       (hier("BELEGNR") + std::string(6, ' ')).substr(0, 10) + " " + D(hier("DATUM")) +
                       n(hierZahl("UMSATZ"), 12, 2) + "  " + hier("BANK") + "   " + rtrim(hier("TEXT")),
                   "BR", true);
    } else if (beginntMit(was, "FUSS")) {
      zeilen({"               Anzahl      Betrag    ", "Zahlungen    " + n(varZahl("nAnzZahl"), 5) + n(varZahl("nGesZahl"), 15, 2)},
             "BR", false);
    }
    return 0;
  }
  if (beginntMit(art, "RX") && beginntMit(was, "ADR")) {
    plus("nAnzADR", 1);
    U1_WriteSatz("Konto " + f("KTO", "KONTONR") + " " + f("KTO", "KONTOBEZ") + "  " +
                     (was == "ADR-N" ? "NEU ANGELEGT" : "GE\x8e" "NDERT"),
                 "RX", true);
  }
  return 0;
}

int SCHN_LogEintrag(int phase, std::string_view seite) {
  table::WorkArea* log = table::areaByAlias("LOGDATEI");
  if (!log) return 0;
  table::selectArea(log->number());
  if (phase == 0) {
    for (const char* v : {"nAnzRg", "nAnzGut", "nAnzADR", "nFehler", "nAnzZahl", "nGesRg", "nGesGut", "nGesZahl"})
      varSetzen(v, Value(0LL));
    // The lines of an earlier side of this start stay in that side's file.
    if (table::areaByAlias("LOGWERTE")) closedbf("LOGWERTE");
    table::selectArea(log->number());
    bool frei = false;
    for (log->goTop(); !log->eof() && leer(feld(*log, "DATUM")); log->skip())
      if (log->rlock(log->recno())) {
        // locked and still free: another clerk may have filled it meanwhile
        log->goTo(log->recno());
        if (leer(feld(*log, "DATUM"))) {
          frei = true;
          break;
        }
        log->runlock(log->recno());
      }
    if (!frei) {
      if (log->lastRec() > 100) {
        // the oldest run that no other clerk holds
        for (log->goTop(); !log->eof(); log->skip())
          if (log->rlock(log->recno())) break;
        if (!log->eof()) {
          const std::uint32_t r = log->recno();
          delsatz();
          log->commit();
          log->goTo(r);
        }
      } else {
        log->append(false);
      }
    }
    U1_WRITE("KOPF", "FF");
    return 0;
  }
  if (log->eof() || !satzlock()) return 0;
  fibu::text(*log, "DATUM", datkurz(varText("cp_datum")));
  fibu::text(*log, "PERIODE", varText("cPeriode"));
  fibu::text(*log, "SACHBE", varText("cp_sbnr"));
  fibu::text(*log, "BISDATUM", varText("cBisDatum"));
  fibu::text(*log, "UHR", satz::timeNow());
  log->put("ANZ_RG", Value(varZahl("nAnzRg")));
  log->put("ANZ_GUT", Value(varZahl("nAnzGut")));
  log->put("ANZ_ZAHL", Value(varZahl("nAnzZahl")));
  log->put("ANZ_ADR", Value(varZahl("nAnzADR")));
  log->put("ANZ_FEHL", Value(varZahl("nFehler")));
  fibu::text(*log, "ART", varText("cQX_JN"));
  fibu::text(*log, "TEXT", seite == "D" ? "Debitor" : "Kreditor");
  log->unlock();
  log->commit();
  return 0;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

namespace {
std::string arg(const qx::lang::Args& a, std::size_t i) { return i < a.size() && a[i].isText() ? a[i].text() : ""; }
}  // namespace

QX_FUNCTION(U1_WRITE) { return Value(static_cast<long long>(w::U1_WRITE(arg(args, 0), arg(args, 1)))); }
QX_FUNCTION(U1_WriteSatz) {
  return Value(static_cast<long long>(w::U1_WriteSatz(arg(args, 0), arg(args, 1), args.size() > 2 && args[2].isTrue())));
}
QX_FUNCTION(SCHN_LogEintrag) {
  return Value(static_cast<long long>(
      w::SCHN_LogEintrag(args.size() && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0, arg(args, 1))));
}
