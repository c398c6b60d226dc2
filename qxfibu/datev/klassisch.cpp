// The classic DATEV export's window (menu Z/8): the work tables held
// exclusively while it is open, its push-button menu "FI DATEV" (1 header
// values, 2 determination, 3 prima nota, 4 data carrier, E end), the
// determination step with its confirmation, the reset of a period's marks
// and the last day of the header record's period.
//
// A determination whose records were never written to a data carrier
// (QXFVORL DATEV not "J") still holds its journal lines' marks; the next
// determination asks and gives them back first (each QXFDATEN record names
// its line), so no line is lost from every later export.
#include "qxfibu/datev/klassisch.h"

#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/watch/okfile.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

// File name and alias of each work table. The window opens and closes by these pairs, and the
// steps behind the buttons reach the tables through satz::areaOf by the alias, so an alias changed
// here must change there too.
const char* const kTabellen[][2] = {
    {"QXFKONTO", "FKONTO"}, {"QXFDATEN", "DATEN"}, {"QXFTXT", "TXT"}, {"QXFVORL", "VORL"}, {"QXFUMDEF", "UMDEF"}};

// Gives an empty Value when no QXMENU is registered; the window's loop tests for that case itself.
Value menue(const char* name) {
  return lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value(name)}) : Value();
}

void emaske(const char* name, const char* para = "") {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(name), Value(para)});
}

// A negative number becomes 0 before the cast, because converting a negative double to an unsigned
// type is undefined in C++. Decimals are cut off: 3.0 gives "03".
std::string zwei(double n) { return satz::zeroPadded(static_cast<std::uint64_t>(n < 0 ? 0 : n), 2); }
std::string vier(double n) { return satz::zeroPadded(static_cast<std::uint64_t>(n < 0 ? 0 : n), 4); }

// Writes to the record VORL stands on, without moving; an empty table gets its first record here.
// When the lock fails the old value stays and no message appears.
void vorlSetzen(const char* feldName, const std::string& wert) {
  table::WorkArea& vorl = satz::areaOf("VORL", "DatevDaten");
  table::KeepArea keep;
  table::selectArea(vorl.number());
  // satzadd and satzlock work on the selected area, hence the selectArea before them.
  if (vorl.lastRec() == 0) satzadd();
  else if (!satzlock()) return;
  vorl.put(feldName, Value(wert));
  vorl.unlock();
  vorl.commit();
}

// Gives back the marks of the lines the records of QXFDATEN name.
void markenZurueck() {
  table::WorkArea& daten = satz::areaOf("DATEN", "DatevDaten");
  std::string offen;
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cSperre", Value(""));
  for (daten.goTop(); !daten.eof(); daten.skip(1)) {
    const std::string periode = feld(daten, "PERIODE");
    // The balance records of DatevNurSalden carry no PERIODE and stem from no journal line, so
    // they are passed over. Six blanks pass the length test, which is why leer is asked as well.
    if (periode.size() != 6 || leer(periode)) continue;
    // The period is opened only when it differs from the previous record's. After a failed open,
    // offen is empty: the record is skipped and the next one tries again.
    if (periode != offen) {
      CLOSEPERIODE();
      offen = OPENPERIODE(0, 0, periode) == 0 ? periode : std::string();
    }
    table::WorkArea* buch = table::areaByAlias("BUCH");
    if (offen.empty() || !buch) continue;
    for (const char* f : {"SATZNR", "HAUPTNR"}) {
      const double nr = zahl(daten, f);
      if (nr < 1 || nr > buch->lastRec()) continue;
      table::selectArea(buch->number());
      buch->goTo(static_cast<std::uint32_t>(nr));
      // The records of one payment group all name the same main line; once the first has blanked
      // it, the others find nothing to do.
      if (leer(feld(*buch, "FIB_DAT")) || !satzlock()) continue;
      buch->put("FIB_DAT", Value(" "));
      buch->unlock();
    }
    table::selectArea(daten.number());
  }
  CLOSEPERIODE();
}

}  // namespace

void QxZusatzpaketeDatev() {
  lang::PrivateScope scope;
  const std::string lw = firmaVerzeichnis();
  lang::declarePrivate("cQXLw", Value(lw));
  if (!QxOkFile(lw + "QXFDATEN.DBF", 100)) {
    menue("DATEI IN BENUTZ");
    return;
  }
  // Must precede the opening, since it creates QXFUMDEF when the company folder has none.
  umdefPruefen();
  for (const auto& t : kTabellen) opendbf(t[0], t[1], t[1], true, "", false);
  // Closes whatever is open on every way out, including the return just below when one of the
  // tables could not be opened.
  struct Schliessen {
    ~Schliessen() {
      for (const auto& t : kTabellen)
        if (table::areaByAlias(t[1])) closedbf(t[1]);
    }
  } schliessen;
  for (const auto& t : kTabellen)
    if (!table::areaByAlias(t[1])) return;
  lang::declarePrivate("c_wahl", Value(""));
  for (;;) {
    const Value w = menue("FI DATEV");
    const std::string wahl = textVon(w);
    lang::setVariable("c_wahl", Value(wahl));
    // An empty choice ends the loop only after Esc (27); after another key the menu comes again.
    // Without QXMENU the choice could never become "E", so the loop must stop by itself.
    if (wahl == "E" || (wahl.empty() && lkey() == 27) || !lang::isFunction("QXMENU")) break;
    if (wahl == "1") {
      table::selectArea(satz::areaOf("VORL", "QxZusatzpaketeDatev").number());
      emaske("FI DATEV VORL", "/ESC=on");
    } else if (wahl == "2") {
      DatevDaten();
    } else if (wahl == "3") {
      DatevPrimaNota();
    } else if (wahl == "4") {
      DatevDatenErstellen();
    }
  }
}

void DatevDaten() {
  table::WorkArea& daten = satz::areaOf("DATEN", "DatevDaten");
  table::WorkArea& vorl = satz::areaOf("VORL", "DatevDaten");
  // Preset to a blank so that a "J" left from an earlier run cannot count as confirmation.
  varSetzen("cStart", Value(" "));
  emaske("FI DATEV UEB");
  if (lkey() == 27 || textVar("cStart") != "J") return;
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cSperre", Value(""));
  const int jahr = static_cast<int>(zahl(vorl, "PER_JAHR")), monat = static_cast<int>(zahl(vorl, "PER_MONAT"));
  // A wrong period changes nothing.
  const bool periode = OPENPERIODE(jahr, monat, "") == 0;
  CLOSEPERIODE();
  if (!periode) {
    menue("FI FALSCHE PER");
    return;
  }
  // Records present and DATEV not "J" mean that marks are still held for data never written.
  if (daten.lastRec() > 0 && feld(vorl, "DATEV") != "J") {
    lang::PrivateScope frage;
    lang::declarePrivate("cMenuTxt", Value("Die letzte Ermittlung wurde nicht auf Datentr\x84ger geschrieben."));
    lang::declarePrivate("cMenu2Txt", Value("Ihre Markierungen zur\x81" "cknehmen und neu ermitteln ?"));
    if (textVon(menue("FRAGE JN")) != "J") return;
    // Has to run before the zap, because the records of QXFDATEN are the only list of the lines to
    // free.
    markenZurueck();
  }
  table::selectArea(daten.number());
  daten.zap();
  daten.commit();
  // Blank from here on, so that the next determination recognises this one as not yet written.
  vorlSetzen("DATEV", " ");
  vorlSetzen("PNDRUCK", " ");
  if (OPENPERIODE(jahr, monat, "") != 0) {
    CLOSEPERIODE();
    menue("FI FALSCHE PER");
    return;
  }
  QxProgressStart("PROGRESS", "Daten ermitteln");
  if (feld(vorl, "NUR_SALDO") == "J") {
    // The order fixes the document numbers: each call starts at VORL's NUR_BELNR and stores the
    // next free one. Starting at 100 with five "S" balances, "D" begins at 105.
    for (const char* art : {"S", "D", "K"}) DatevNurSalden(art);
  } else {
    table::WorkArea& buch = satz::areaOf("BUCH", "DatevDaten");
    // Twice the record count, since DatenDatenErmitteln passes over the journal two times, for the
    // ordinary lines and for the payment groups.
    QxProgressSet(2.0 * buch.lastRec(), "Buchungs-Datei wird verarbeitet");
    table::selectArea(buch.number());
    DatenDatenErmitteln();
  }
  QxProgressENDE();
  CLOSEPERIODE();
  daten.commit();
  // The old records are already gone and DATEV and PNDRUCK reset at this point; only BUCH_DAT
  // keeps its former value.
  if (daten.lastRec() == 0) {
    QxMsgBox("Periode: " + vier(zahl(vorl, "PER_JAHR")) + "/" + zwei(zahl(vorl, "PER_MONAT")) +
             " keine Daten vorhanden !");
    return;
  }
  table::WorkArea& fkonto = satz::areaOf("FKONTO", "DatevDaten");
  table::KeepArea keep;
  table::selectArea(fkonto.number());
  if (fkonto.lastRec() == 0) satzadd();
  else {
    fkonto.goTop();
    if (!satzlock()) return;
  }
  // Comes from cp_datum, the same work date the lines' marks are made from.
  fkonto.put("BUCH_DAT", Value(datkurz(textVar("cp_datum"))));
  fkonto.unlock();
}

// Year and month are offered from VORL but may be changed in the mask; the choice is not written
// back. QXFDATEN keeps its records.
int DatevSetRetur() {
  table::WorkArea& vorl = satz::areaOf("VORL", "DatevSetRetur");
  lang::PrivateScope scope;
  lang::declarePrivate("nJahr", Value(static_cast<long long>(zahl(vorl, "PER_JAHR"))));
  lang::declarePrivate("nMonat", Value(static_cast<long long>(zahl(vorl, "PER_MONAT"))));
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cSperre", Value(""));
  emaske("FI DATEV RETUR");
  if (lkey() == 27) return 0;
  if (OPENPERIODE(static_cast<int>(varZahl("nJahr")), static_cast<int>(varZahl("nMonat")), "") != 0) {
    CLOSEPERIODE();
    menue("FI FALSCHE PER");
    return 0;
  }
  table::WorkArea& buch = satz::areaOf("BUCH", "DatevSetRetur");
  QxProgressStart("PROGRESS", "Daten zur\x81" "ck setzen");
  QxProgressSet(static_cast<double>(buch.lastRec()), "Daten zur\x81" "ck setzen");
  table::selectArea(buch.number());
  // Order 0 is the plain record order, so the pass does not depend on an index.
  buch.setOrder(0);
  for (buch.goTop(); !buch.eof(); table::selectArea(buch.number()), buch.skip(1)) {
    if (leer(feld(buch, "FIB_DAT"))) continue;
    QxProgressLauf();
    // A line that cannot be locked keeps its mark, and the pass goes on.
    if (!satzlock()) continue;
    // Clears whatever mark stands there, also the "FEHLER" of rejected lines, which markenZurueck
    // does not reach because such a rejection writes no record. The next determination tries them
    // again.
    buch.put("FIB_DAT", Value(" "));
    buch.unlock();
  }
  CLOSEPERIODE();
  table::selectArea(vorl.number());
  QxProgressENDE();
  return 0;
}

// The result must keep its layout, as DatevNurSalden cuts day and month out by position. 2024 and
// 2 give "290224", 2024 and 13 give "311224"; without an open VORL year and month count as 0.
std::string DatevDatBis() {
  table::WorkArea* vorl = table::areaByAlias("VORL");
  const int jahr = vorl ? static_cast<int>(zahl(*vorl, "PER_JAHR")) : 0;
  int monat = vorl ? static_cast<int>(zahl(*vorl, "PER_MONAT")) : 0;
  char jj[8];
  std::snprintf(jj, sizeof jj, "%04d", jahr);
  // Padding to four digits guarantees that positions 2 and 3 exist: year 5 becomes "0005" and
  // gives "05".
  const std::string yy = std::string(jj).substr(2, 2);
  if (monat == 13) monat = 12;  // the closing period ends with the year
  char b[16];
  const int tag = monatsEnde(jahr, monat);
  if (tag == 0) {
    // Without a valid month end the day is two blanks. The double modulo holds the month to two
    // digits even when negative: 114 gives 14, -1 gives 99.
    std::snprintf(b, sizeof b, "  %02d", (monat % 100 + 100) % 100);
    return std::string(b) + yy;
  }
  std::snprintf(b, sizeof b, "%02d%02d", tag, monat);
  return std::string(b) + yy;
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
QX_FUNCTION(DatevDatBis) { return qx::lang::Value(dv::DatevDatBis()); }
QX_FUNCTION(QxZusatzpaketeDatev) {
  dv::QxZusatzpaketeDatev();
  return qx::lang::Value();
}
QX_FUNCTION(DatevDaten) {
  dv::DatevDaten();
  return qx::lang::Value();
}
// The window's loop has no branch for this reset; it is reached by its name through this binding.
QX_FUNCTION(DatevSetRetur) { return qx::lang::Value(static_cast<long long>(dv::DatevSetRetur())); }
}  // namespace
