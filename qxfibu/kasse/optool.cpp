// The open-item record editor (menu "Z/A"): a repair tool that creates,
// changes, deletes and writes off records of QXRECH directly, without
// journal lines or totals.  Every action appends one line to the log
// QXTOOL_OP.LOG in the company folder: date, clerk, action word, record
// number and the record's content as SATZINHALT gives it, CR LF.
//
// The write-off locks the item and reads its open amount under the lock
// before it writes the payment-history line, settles the item and moves it
// into the archive, all as one unit; its period must be YYYY/MM and
// registered.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfpruef.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/werkzeug.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

void logZeile(const char* wort, std::uint32_t satz, const std::string& inhalt) {
  werkzeugLog("QXTOOL_OP.LOG", wort, satz, inhalt);
}

// The item's search code from its account (blank for an unknown account).
void suchkode(table::WorkArea& rech) {
  const Value s = QXSEEK("KTO", 2, Value(textVar("cOPRechArt") + feld(rech, "KONTONR")), Value("KTO->SUCHKODE"));
  table::selectArea(rech.number());
  rech.put("SUCHKODE", s.isText() && s.text() != kEofMarker ? s : Value(std::string()));
}

bool periodeGut(const std::string& p) {
  if (p.size() != 7 || p[4] != '/') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
    if (p[i] < '0' || p[i] > '9') return false;
  const int m = std::atoi(p.substr(5, 2).c_str());
  return m >= 1 && m <= 12;
}

// The record's content line as SATZINHALT gives it, with one field shown
// at another value (the pieces stand after each ";", a ";" inside a value
// shows as ",").
std::string inhaltMit(table::WorkArea& a, const char* name, const Value& wert) {
  std::string zeile = SATZINHALT(a.alias());
  const int nr = a.fieldPos(name);
  std::size_t von = 0;
  for (int i = 1; i <= nr && von != std::string::npos; ++i) von = zeile.find(';', i == 1 ? 0 : von + 1);
  if (nr <= 0 || von == std::string::npos) return zeile;
  const std::size_t bis = zeile.find(';', von + 1);
  std::string t = wert.isNumber() ? lang::numberToTrimmedText(wert) : textutil::trim(wert.isText() ? wert.text() : "");
  for (char& c : t)
    if (c == ';') c = ',';
  return zeile.replace(von + 1, bis == std::string::npos ? std::string::npos : bis - von - 1, t);
}

// The write-off is one unit (the follow-ups of a booking without a journal
// line): the payment-history line with its change-journal line, the item's
// settled part and its move with the split lines into the archive stand
// together or not at all.  The unit is recorded in the intent file beside
// the open period's journal, or, when none is open, beside the journal of
// the write-off's period, opened for it; the next opening of that period
// (or booking into it) finishes a unit a kill cut short.  The log line
// follows the unit.  The write-off's period must be registered.
struct PeriodeSchliessen {
  bool eigene = false;
  ~PeriodeSchliessen() {
    if (eigene) CLOSEPERIODE();
  }
};

bool periodeRegistriert(const std::string& per) {
  satz::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value("P0" + per));
  table::WorkArea* info = table::areaByAlias("INFO");
  return !(r.isText() && r.text() == kEofMarker) && info && !info->eof() && feld(*info, "ART") == "P0" &&
         feld(*info, "KEY1").substr(0, 6) == per;
}

int abschreiben(table::WorkArea& rech) {
  if (rech.eof()) return 0;
  PeriodeSchliessen schliessen;
  const std::string datum = datkurz(satz::publicText("cp_datum"));
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(datum.substr(0, 4) + "/" + datum.substr(4, 2)));
  lang::declarePrivate("cAusBuchDat", Value(datum));
  std::string per;
  for (;;) {
    rufeWennDa("QXEMASK", {Value("FI TOOL DELRECH"), Value("/ESC=on")});
    if (lkey() == kEscTaste) return 0;
    const std::string eingabe = textutil::trim(textVar("cPeriode"));
    if (!periodeGut(eingabe)) {
      hinweisBox("Die Periode " + eingabe + " ist falsch (JJJJ/MM) !");
      continue;
    }
    per = eingabe.substr(0, 4) + eingabe.substr(5, 2);
    if (periodeRegistriert(per)) break;
    hinweisBox("Die Periode " + eingabe + " ist nicht angelegt !");
  }
  if (!table::areaByAlias("BUCH")) {
    if (OPENPERIODE(std::atoi(per.substr(0, 4).c_str()), std::atoi(per.substr(4, 2).c_str()), "") != 0) {
      hinweisBox("Die Periode " + per.substr(0, 4) + "/" + per.substr(4, 2) + " ist nicht zu \x94" "ffnen !");
      return 0;
    }
    schliessen.eigene = true;
  }
  // the open amount read under the item's lock
  const std::uint32_t n = rech.recno();
  table::selectArea(rech.number());
  if (!satzlock()) return 0;
  rech.refresh();
  rech.goTo(n);
  const double offen = zahlung::DZ_RDIF(rech);
  const Value bisSons = geldWert(zahl(rech, "BIS_SONS") + offen);
  table::WorkArea& bzahl = satz::areaOf("BZAHL", "TOOL_OP");
  table::WorkArea& split = satz::areaOf("SPLIT", "TOOL_OP");
  table::WorkArea& altr = satz::areaOf("ALTR", "TOOL_OP");
  table::WorkArea& alts = satz::areaOf("ALTS", "TOOL_OP");
  auto breit = [&](const char* f) {
    const int l = satz::fieldLen(bzahl, f);
    return l > 0 ? pad(feld(rech, f), static_cast<std::size_t>(l)) : feld(rech, f);
  };
  BuchungsFolgen folgen;
  folgen.anhaengen(bzahl,
                   {{"ART", rech.get("ART")},
                    {"FART", rech.get("FART")},
                    {"NUMMER", rech.get("NUMMER")},
                    {"KONTONR", rech.get("KONTONR")},
                    {"DATUM", Value(textutil::trim(textVar("cAusBuchDat")))},
                    {"PERIODE", Value(per)},
                    {"SONSTIGES", geldWert(offen)},
                    {"BEL_NR", Value("TOOL OP")}},
                   "QXBZAHL.DBF", "N", "Zahl/Ausb KTO " + breit("KONTONR") + " " + breit("FART") + " " + breit("NUMMER"));
  folgen.aendern(rech, {{"BIS_SONS", bisSons}});
  // (the archived item keeps its own write-off date, whoever finishes the move)
  folgen.verschieben(rech, split, altr, alts, true,
                     {{"AUSBUCHDAT", rech.fieldPos("AUSBUCHDAT") ? rech.get("AUSBUCHDAT") : Value(std::string())}});
  const std::string inhalt = inhaltMit(rech, "BIS_SONS", bisSons);
  const bool ok = folgenSchreiben(std::move(folgen), 0);
  table::selectArea(rech.number());
  rech.goTo(n);
  rech.unlock();
  if (!ok) return 0;
  logZeile("AUSB", n, inhalt);
  return 1;
}

}  // namespace

void werkzeugLog(const char* datei, const char* wort, std::uint32_t satz, const std::string& inhalt) {
  char nr[16];
  std::snprintf(nr, sizeof nr, "%5u", satz);
  std::string w = std::string(" ") + wort;
  w.resize(6, ' ');
  const std::string zeile = satz::publicText("cp_datum") + " " + satz::publicText("cp_sbnr") + w + nr + inhalt + "\r\n";
  QxStrfile(zeile, textVar("cQXLw") + datei, true);
}

int Tool_OP(int nAktion) {
  table::WorkArea& rech = satz::areaOf("RECH", "TOOL_OP");
  table::selectArea(rech.number());
  switch (nAktion) {
    case 28: {
      satzadd();
      const std::string datum = datkurz(satz::publicText("cp_datum"));
      rech.put("ART", Value(textVar("cOPRechArt")));
      rech.put("FART", Value("R"));
      rech.put("DATUM", Value(datum));
      rech.put("PERIODE", Value(datum.substr(0, 6)));
      rufeWennDa("QXEMASK", {Value("FI TOOL OP"), Value("/ESC=on")});
      table::selectArea(rech.number());
      if (lkey() == kEscTaste) {
        delsatz();
        rech.unlock();
        rech.commit();
        return 1;
      }
      suchkode(rech);
      rech.unlock();
      rech.commit();
      logZeile("NEU", rech.recno(), SATZINHALT("RECH"));
      return 1;
    }
    case -1: {
      if (rech.eof()) return 0;
      const std::string vorher = SATZINHALT("RECH");
      table::selectArea(rech.number());
      if (!satzlock()) return 0;
      rufeWennDa("QXEMASK", {Value("FI TOOL OP"), Value("/ESC=on")});
      table::selectArea(rech.number());
      if (lkey() == kEscTaste) {
        rech.unlock();
        return 0;
      }
      logZeile("AEN", rech.recno(), vorher);
      suchkode(rech);
      rech.unlock();
      rech.commit();
      return 1;
    }
    case -4: {
      if (rech.eof() || maske("LOESCHEN").rfind("J", 0) != 0) return 0;
      table::selectArea(rech.number());
      logZeile("DEL", rech.recno(), SATZINHALT("RECH"));
      const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
      table::WorkArea& split = satz::areaOf("SPLIT", "TOOL_OP");
      table::selectArea(split.number());
      split.setOrder(1);
      for (split.seek(Value(key)); !split.eof() && feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") == key;
           split.seek(Value(key))) {
        if (!satzlock()) break;
        updFibu("QXSPLIT.DBF", "L", "Splitt " + feld(split, "FART") + " " + feld(split, "NUMMER"));
        delsatz();
        split.unlock();
        split.commit();
      }
      table::selectArea(rech.number());
      if (satzlock()) {
        updFibu("QXRECH.DBF", "L", "");
        delsatz();
        rech.unlock();
        rech.commit();
      }
      return 1;
    }
    case -7:
      lang::setVariable("cOPRechArt", Value(textVar("cOPRechArt") == "D" ? "K" : "D"));
      if (formDa()) lang::eval("IF(LEN(oProjekt:aBrowser) > 0, oProjekt:aBrowser[1]:DatenLaden('RESET'), nil)");
      return 10;
    case -6:
      return abschreiben(rech);
    default:
      return 0;
  }
}

int Tool_Zkode() {
  rufeWennDa("QXEMASK", {Value("FI RG ZKODE")});
  return 3;
}

int QxZusatzpaketeTool_OP() {
  lang::PrivateScope scope;
  lang::declarePrivate("cOPRechArt", Value("D"));
  lang::declarePrivate("CP_FWR", Value(1LL));
  lang::declarePrivate("cQXLw", Value(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss")));
  lang::setVariable("n_lkey", Value(999LL));
  table::WorkArea& rech = satz::areaOf("RECH", "TOOL_OP");
  rech.setOrder(2);
  QXSEEK("RECH", 2, Value("D"));
  const char* form = "QxFib_Zusatzpakete_ToolOP.MSK";
  if (lang::isFunction("QXPROJEKT") && Qxfile(form)) lang::callFunction("QXPROJEKT", {Value(form)});
  else melden(std::string("Programmteil ") + form + " ist nicht vorhanden.");
  return 0;
}

}  // namespace qx::fibu::kasse

namespace ks = qx::fibu::kasse;
using qx::lang::Value;

QX_FUNCTION(QxZusatzpaketeTool_OP) { return Value(static_cast<long long>(ks::QxZusatzpaketeTool_OP())); }
QX_FUNCTION(Tool_OP) { return Value(static_cast<long long>(ks::Tool_OP(static_cast<int>(qx::lang::args::intOr(args[0], 0))))); }
QX_FUNCTION(Tool_Zkode) { return Value(static_cast<long long>(ks::Tool_Zkode())); }
