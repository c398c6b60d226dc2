// The open-item record editor (menu "Z/A"): a repair tool that creates,
// changes, deletes and writes off records of QXRECH directly, without
// journal lines or totals.  Every action appends one line to the log
// QXTOOL_OP.LOG in the company folder: date, clerk, action word, record
// number and the record's content as SATZINHALT gives it, CR LF.
//
// The write-off locks the item and reads its open amount under the lock
// before it writes the payment-history line and settles it; its period
// must be YYYY/MM.
#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfpruef.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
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

int abschreiben(table::WorkArea& rech) {
  if (rech.eof()) return 0;
  const std::string datum = datkurz(satz::publicText("cp_datum"));
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(datum.substr(0, 4) + "/" + datum.substr(4, 2)));
  lang::declarePrivate("cAusBuchDat", Value(datum));
  for (;;) {
    rufeWennDa("QXEMASK", {Value("FI TOOL DELRECH"), Value("/ESC=on")});
    if (lkey() == kEscTaste) return 0;
    if (periodeGut(textutil::trim(textVar("cPeriode")))) break;
    hinweisBox("Die Periode " + textutil::trim(textVar("cPeriode")) + " ist falsch (JJJJ/MM) !");
  }
  std::string per = textutil::trim(textVar("cPeriode"));
  per.erase(4, 1);
  // the open amount read under the item's lock
  const std::uint32_t n = rech.recno();
  table::selectArea(rech.number());
  if (!satzlock()) return 0;
  rech.refresh();
  rech.goTo(n);
  const double offen = zahlung::DZ_RDIF(rech);
  table::WorkArea& bzahl = satz::areaOf("BZAHL", "TOOL_OP");
  table::selectArea(bzahl.number());
  satzadd();
  for (const char* f : {"ART", "FART", "NUMMER", "KONTONR"}) bzahl.put(f, rech.get(f));
  bzahl.put("DATUM", Value(textutil::trim(textVar("cAusBuchDat"))));
  bzahl.put("PERIODE", Value(per));
  geld(bzahl, "SONSTIGES", offen);
  bzahl.put("BEL_NR", Value("TOOL OP"));
  updFibu("QXBZAHL.DBF", "N",
          "Zahl/Ausb KTO " + feld(bzahl, "KONTONR") + " " + feld(bzahl, "FART") + " " + feld(bzahl, "NUMMER"));
  bzahl.unlock();
  bzahl.commit();
  table::selectArea(rech.number());
  geld(rech, "BIS_SONS", zahl(rech, "BIS_SONS") + offen);
  rech.commit();
  logZeile("AUSB", n, SATZINHALT("RECH"));
  table::selectArea(rech.number());
  delrech("DEL");
  rech.unlock();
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
