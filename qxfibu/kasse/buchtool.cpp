// The journal record editor (menu "Z/B"): a repair tool for the journal
// lines of one period, shown in the search list "FI TOOL BUCH".  A line is
// changed or blanked in place (no totals, tax lines, open items or change
// journal), every change and deletion logged in QXTOOL_BUCH.LOG; the
// booking search of the reversal functions finds lines, and the list
// moves between the registered periods.
//
// A committed period's lines are never changed; a locked period's only
// after the clerk confirms.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/dbfpruef.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/werkzeug.h"
#include "qxfibu/perioden/intern.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

// A seek reports a miss as the text kEofMarker; a result of another type or with another text
// counts as found. Callers still check the row they landed on.
bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// Returns 0 when the period is open, and callers take anything else as failure. A text under six
// characters gives 1 before the substr calls, so an empty cPeriode ends here; "202403" opens year
// 2024, month 3.
int periodeOeffnen(const std::string& p) {
  if (p.size() < 6) return 1;
  return OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), "");
}

std::string titel() {
  // Padding to six characters keeps both substr calls in range when cPeriode is short or empty;
  // "202403" becomes "Periode 2024/03".
  const std::string p = pad(textVar("cPeriode"), 6);
  return "Periode " + p.substr(0, 4) + "/" + p.substr(4, 2);
}

// The journal in record order on the period's first line.
void aufPeriode() {
  table::WorkArea& buch = satz::areaOf("BUCH", "TOOL_BUCH");
  table::selectArea(buch.number());
  buch.setOrder(0);
  const std::string p = pad(textVar("cPeriode"), 6);
  // A linear walk, as no order is active. If no line has the period, the table stays at end of
  // file, which the change and delete actions of Tool_BUCH test first.
  for (buch.goTop(); !buch.eof(); buch.skip(1))
    if (feld(buch, "PERIODE") == p) return;
}

// May the period's lines be changed?  Never a committed one; a locked one
// after the clerk's "J".
bool aenderbar() {
  const std::string p = textutil::trim(textVar("cPeriode"));
  // Tested before the lock, so a committed period is refused without the clerk being asked
  // anything.
  if (perioden::festgeschrieben(p)) {
    hinweisBox("Die Periode " + p.substr(0, 4) + "/" + p.substr(4) +
               " ist festgeschrieben; ihre Buchungen werden nicht ge\x84ndert.");
    return false;
  }
  bool gesperrt = false;
  {
    satz::KeepArea keep;
    table::WorkArea& info = satz::areaOf("INFO", "TOOL_BUCH");
    // The landing row is checked again, since it counts only if it is a "P0" row whose KEY1 begins
    // with this period. For "202403" the seek key is "P0202403", and only TEXT "J" on that row
    // means locked.
    gesperrt = gefunden(QXSEEK("INFO", 1, Value("P0" + p))) && !info.eof() && feld(info, "ART") == "P0" &&
               textutil::trim(feld(info, "KEY1")).rfind(p, 0) == 0 && textutil::trim(feld(info, "TEXT")) == "J";
  }
  // The question appears only for a locked period; an unlocked one returns true without a
  // dialogue.
  return !gesperrt || maske("FI TOOL SPERRE").rfind("J", 0) == 0;
}

}  // namespace

// Dispatches on the action: -1 edits, -4 deletes, -3 searches, 100 picks a period from a list, and
// other values move by nAktion - 100, so 99 passes -1 and 101 passes 1. Edit and delete return 1
// once the change is committed and 0 if given up; a period action returns 7.
int Tool_BUCH(int nAktion) {
  const std::string vorher = textVar("cPeriode");
  table::WorkArea& buch = satz::areaOf("BUCH", "TOOL_BUCH");
  table::selectArea(buch.number());
  switch (nAktion) {
    case -1: {
      if (buch.eof() || !aenderbar()) return 0;
      table::selectArea(buch.number());
      lang::PrivateScope scope;
      // The table may lack BUCH_2TEXT. The mask then gets 30 blanks to work on, and nothing is
      // written back for it.
      const bool zweit = feldDa(buch, "BUCH_2TEXT");
      lang::declarePrivate("cBuch2Text", Value(zweit ? feld(buch, "BUCH_2TEXT") : std::string(30, ' ')));
      const bool tfKTraeger = INIFindNum(varWert("aSysDatDBI"), Value("VERW"), "KTRAEGER-LAENGE").asDouble() > 0;
      // Needs both a configured length above 0 and the field in the table; the mask sees the two
      // conditions separately.
      const bool okKtraeger = tfKTraeger && feldDa(buch, "KTRAEGER");
      lang::declarePrivate("tfKTraeger", Value(tfKTraeger));
      lang::declarePrivate("okKtraeger", Value(okKtraeger));
      // The length is held at 0 or more, because a negative one cast to size_t would ask for an
      // enormous string.
      lang::declarePrivate("cKtraeger", Value(okKtraeger ? feld(buch, "KTRAEGER")
                                                          : std::string(static_cast<std::size_t>(std::max(LaengeKTraeger(), 0)), ' ')));
      // Taken before the mask runs, so that the log entry written after the commit shows the line
      // as it was before the change.
      const std::string inhalt = SATZINHALT("BUCH");
      table::selectArea(buch.number());
      // The lock is held for as long as the mask is open; both the Esc path and the saving path
      // must release it.
      if (!satzlock()) return 0;
      rufeWennDa("QXEMASK", {Value("FI TOOL BUCH"), Value("/ESC=on")});
      table::selectArea(buch.number());
      if (lkey() == kEscTaste) {
        buch.unlock();
        return 0;
      }
      if (zweit) buch.put("BUCH_2TEXT", Value(textVar("cBuch2Text")));
      if (okKtraeger) buch.put("KTRAEGER", Value(textVar("cKtraeger")));
      buch.unlock();
      buch.commit();
      werkzeugLog("QXTOOL_BUCH.LOG", "AEN", buch.recno(), inhalt);
      return 1;
    }
    case -4: {
      // The order matters: the delete question comes only after the period has passed aenderbar,
      // and an answer not beginning with "J" leaves the line alone.
      if (buch.eof() || !aenderbar() || maske("LOESCHEN").rfind("J", 0) != 0) return 0;
      table::selectArea(buch.number());
      werkzeugLog("QXTOOL_BUCH.LOG", "DEL", buch.recno(), SATZINHALT("BUCH"));
      table::selectArea(buch.number());
      if (!satzlock()) return 0;
      delsatz();
      buch.unlock();
      buch.commit();
      return 1;
    }
    case -3: {
      lang::PrivateScope scope;
      const std::pair<const char*, Value> such[] = {
          {"nVonMarker", Value(0LL)},           {"nBisMarker", Value(0LL)},
          {"cSach", Value(satz::publicText("cp_sbnr"))},
          {"cSoll", Value(std::string(7, ' '))}, {"bSoll", Value("O")},
          {"cHaben", Value(std::string(7, ' '))}, {"bHaben", Value("O")},
          {"nSum", Value(0.0)},                  {"bSum", Value("O")},
          {"cBelNr", Value(std::string(15, ' '))}, {"bBelnr", Value("O")},
          {"cRechNr", Value(std::string(15, ' '))}, {"bRechNr", Value("O")}};
      // Declared as privates so that STOR_DEF, called by name below, can find the search criteria;
      // they vanish with the scope when this case ends.
      for (const auto& [n, v] : such) lang::declarePrivate(n, v);
      lang::declarePrivate("cZwiDatei", Value(openTemp("QXSTOR", "ZWIBUCH", Value("BUCH"))));
      table::selectArea(buch.number());
      const Value r = rufeWennDa("STOR_DEF", {Value(-3LL)});
      closedbf("ZWIBUCH");
      table::selectArea(buch.number());
      // A result that is not a number, as when STOR_DEF yields none, is reported as 0.
      return r.isNumber() ? static_cast<int>(r.asInt()) : 0;
    }
    default: {
      if (nAktion == 100) {
        table::WorkArea& info = satz::areaOf("INFO", "TOOL_BUCH");
        QXSEEK("INFO", 1, Value("P0"));
        table::selectArea(info.number());
        rufeWennDa("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
        // Esc, or a cursor that is not on a "P0" row, keeps the current period open and unchanged.
        if (lkey() != kEscTaste && !info.eof() && feld(info, "ART") == "P0") {
          const std::string neu = textutil::trim(feld(info, "KEY1")).substr(0, 6);
          // The old period is closed before cPeriode changes. If the chosen one cannot be opened,
          // the name saved in vorher is put back and that period opened again.
          CLOSEPERIODE();
          lang::setVariable("cPeriode", Value(neu));
          if (periodeOeffnen(neu) != 0) {
            lang::setVariable("cPeriode", Value(vorher));
            periodeOeffnen(vorher);
          }
        }
      } else {
        OPEN2PERIODE(nAktion - 100);
      }
      // Looks the BUCH area up afresh instead of using the reference taken at the start of the
      // function, since the period's tables may have been closed and reopened in between.
      aufPeriode();
      // The TYPE test makes this a no-op when there is no main window object.
      lang::eval("IF(TYPE('oQXHaupt') == 'O', oQXHaupt:setTitle('" + titel() + "'), nil)");
      return 7;
    }
  }
}

// Opens a period, runs the search list on its journal and closes it again. The privates declared
// here stay visible while the list runs, which is how Tool_BUCH and the helpers above read and
// switch cPeriode.
int QxZusatzpaketeTool_BUCH() {
  lang::PrivateScope scope;
  lang::declarePrivate("aSbDaten", rufeWennDa("GetSBBuchInfo"));
  const Value akt = INIFind(varWert("aSbDaten"), Value("BUCHEN"), "AKT-PERIODE");
  // A setting that is not text becomes an empty period, which periodeOeffnen rejects, leading into
  // the fallback below.
  lang::declarePrivate("cPeriode", Value(textutil::trim(akt.isText() ? akt.text() : std::string())));
  lang::declarePrivate("CP_FWR", Value(1LL));
  lang::declarePrivate("cQXLw", Value(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss")));
  lang::declarePrivate("cSperre", Value(""));
  if (periodeOeffnen(textVar("cPeriode")) != 0) {
    // the clerk's period is not there: the one before the register's last
    bool ok = false;
    table::WorkArea& info = satz::areaOf("INFO", "TOOL_BUCH");
    Value r = QXSEEKB("INFO", 1, "P0");
    // If the backward seek does not end on a "P0" row, the forward seek supplies one instead. With
    // no such row at all, ok stays false and the list is never shown.
    if (!gefunden(r) || info.eof() || feld(info, "ART") != "P0") r = QXSEEK("INFO", 1, Value("P0"));
    if (gefunden(r) && !info.eof() && feld(info, "ART") == "P0") {
      lang::setVariable("cPeriode", Value(textutil::trim(feld(info, "KEY1")).substr(0, 6)));
      ok = OPEN2PERIODE(-1) == 0;
    }
    if (!ok) {
      hinweisBox("Fehler: Periode nicht angelegt/benutzbar ");
      return 1;
    }
  }
  lang::setVariable("n_lkey", Value(0LL));
  aufPeriode();
  rufeWennDa("QXSUCHE", {Value("FI TOOL BUCH"), Value("BUCH"), Value("/T<" + titel() + "/T>")});
  CLOSEPERIODE();
  return 0;
}

}  // namespace qx::fibu::kasse

namespace ks = qx::fibu::kasse;
using qx::lang::Value;

QX_FUNCTION(QxZusatzpaketeTool_BUCH) { return Value(static_cast<long long>(ks::QxZusatzpaketeTool_BUCH())); }
QX_FUNCTION(Tool_BUCH) {
  return Value(static_cast<long long>(ks::Tool_BUCH(static_cast<int>(qx::lang::args::intOr(args[0], 0)))));
}
