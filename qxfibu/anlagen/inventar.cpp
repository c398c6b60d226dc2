// The inventory sheet (print kind "4" of the asset lists): one sheet per
// line of the list table afazwi with the asset's history, built in the
// temp table INVZWI ("AFA_Inventarblatt") and printed through the asset
// lists' print definition QXLISTEAFA.INI: the ancillary costs ("A"
// lines), one line per year of the schedule in force ("B"), and for an
// asset without depreciation one line per partial addition or disposal
// with the running book value.  The sheet's values for the print
// definition (nBauVKost, nAbKum, cJJAbgang, the year values) are privates
// of one sheet.  The list line's asset is found by its SNR.
#include <algorithm>
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

Value invStruktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(n), Value(t), Value(l), Value(d)});
  };
  return Value::array({f("ART", "C", 1, 0), f("DATUM", "C", 8, 0), f("JAHR", "C", 4, 0), f("ZUGANG", "N", 15, 2),
                       f("ABGANG", "N", 15, 2), f("SONDER", "N", 15, 2), f("BUCHWERT", "N", 15, 2),
                       f("L_D", "C", 1, 0), f("ABSCHR", "N", 15, 2), f("ABKUM", "N", 15, 2),
                       f("BEMERK", "C", 30, 0)});
}

// TZUGANG on the first record of the asset's kind art (index 1).
bool ersteBewegung(table::WorkArea& tz, const std::string& snr, const char* art) {
  table::selectArea(tz.number());
  tz.setOrder(1);
  if (!tz.seek(Value(snr + art)) || tz.eof()) return false;
  return feld(tz, "SNR") == snr && feld(tz, "ART") == art;
}

}  // namespace

int ListeAFA_Inventarblatt() {
  std::string datei = textVar("cQXTemp") + "AFA_Inventarblatt";
  satz::KeepArea keep;
  if (CreateDBFTemp(datei, std::string("INVZWI"), invStruktur()) != 0) {
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp") + "AFA_Inventarblatt"));
    return 0;
  }
  struct Zu {
    ~Zu() { closedbf("INVZWI"); }
  } zu;
  table::WorkArea& inv = satz::areaOf("INVZWI", "ListeAFA_Inventarblatt");
  table::WorkArea& afa = satz::areaOf("AFA", "ListeAFA_Inventarblatt");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "ListeAFA_Inventarblatt");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "ListeAFA_Inventarblatt");
  ListeAFA_VorPos();
  if (afa.eof()) return 0;
  const std::string snr = feld(afa, "SNR");

  lang::PrivateScope scope;
  // The fiscal year of the disposal: with SVOR_LETZT "06" August 2020
  // belongs to 2021.
  const std::string ab = feld(afa, "ABGANG");
  const std::string abgangJahr = leer(ab) ? std::string(4, ' ') : strZahl(afaWirtschaftsjahr(ab), 4, 0);
  lang::declarePrivate("cJJAbgang", Value(abgangJahr));
  lang::declarePrivate("nBauVKost", Value(0LL));
  lang::declarePrivate("nAbKum", Value(0LL));
  for (const char* v : {"nAbschr1", "nPreis1", "nZugang1", "nAbgang1", "nAbKum1", "nBWert1", "nBWertV1", "nTZuGesamt",
                        "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
    lang::declarePrivate(v, Value(0LL));
  auto zeile = [&] {
    table::selectArea(inv.number());
    satzadd();
  };

  // The ancillary costs: their sum, then one line each.
  double vkost = 0;
  if (ersteBewegung(tz, snr, "V")) {
    const std::uint32_t erste = tz.recno();
    for (; !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "V"; tz.skip(1)) vkost += zahl(tz, "BETRAG");
    varSetzen("nBauVKost", Value(vkost));
    for (tz.goTo(erste); !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "V";
         table::selectArea(tz.number()), tz.skip(1)) {
      const std::string datum = feld(tz, "DATUM"), bemerk = feld(tz, "BEMERK");
      const double betrag = zahl(tz, "BETRAG");
      zeile();
      text(inv, "ART", "A");
      text(inv, "DATUM", datum);
      geld(inv, "ZUGANG", betrag);
      text(inv, "BEMERK", bemerk);
      inv.unlock();
    }
  }

  // One line per year up to the total record.
  double abkum = 0;
  table::selectArea(jj.number());
  jj.setOrder(1);
  if (jj.seek(Value(snr))) {
    for (; !jj.eof() && feld(jj, "SNR") == snr && feld(jj, "JAHR").rfind("GESA", 0) != 0;
         table::selectArea(jj.number()), jj.skip(1)) {
      const std::string jahr = feld(jj, "JAHR").substr(0, 4);
      tzu_erm();
      table::selectArea(jj.number());
      double abschr;
      if (!leer(abgangJahr) && jahr == abgangJahr) {
        abschr = feld(afa, "ABMAN_JN") == "J" ? zahl(afa, "ABMAN_AFA") : zahl(afa, "ABAFA");
      } else if (!leer(abgangJahr) && jahr > abgangJahr) {
        abschr = 0;
        abkum = 0;
      } else {
        abschr = zahl(jj, "BETRAG") + varZahl("nTZuAfa") - varZahl("nTAbAfa") + zahl(jj, "SON_BETRAG");
      }
      abkum += abschr;
      varSetzen("nAbschr1", Value(abschr));
      varSetzen("nAbKum", Value(abkum));
      const double sonder = std::max(0.0, zahl(jj, "SON_PROZ"));
      const double bw = zahl(jj, "BUCH_WERT") + varZahl("nTZuBWert") - varZahl("nTAbBWert") - zahl(jj, "SON_BWERT");
      const std::string linear = feld(jj, "LINEAR");
      zeile();
      text(inv, "ART", "B");
      text(inv, "JAHR", jahr);
      geld(inv, "ZUGANG", varZahl("nTZuGesamt"));
      geld(inv, "ABGANG", varZahl("nTAbGesamt"));
      geld(inv, "SONDER", sonder);
      geld(inv, "BUCHWERT", bw);
      text(inv, "L_D", linear);
      geld(inv, "ABSCHR", abschr);
      geld(inv, "ABKUM", abkum);
      inv.unlock();
    }
  }

  // An asset without depreciation: its movements with the running book value.
  if (zahl(afa, "AFA_PROZ") == 0 && ersteBewegung(tz, snr, "A")) {
    double bw = zahl(afa, "BETRAG");
    for (; !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "A"; table::selectArea(tz.number()), tz.skip(1)) {
      const bool ab = feld(tz, "ZU_AB") == "A";
      const double betrag = zahl(tz, "BETRAG");
      const std::string jahr = feld(tz, "DATUM").substr(0, 4);
      bw += ab ? -betrag : betrag;
      zeile();
      text(inv, "ART", "B");
      text(inv, "JAHR", jahr);
      geld(inv, ab ? "ABGANG" : "ZUGANG", betrag);
      geld(inv, "BUCHWERT", bw);
      inv.unlock();
    }
    varSetzen("nBWert1", Value(bw));
  }

  table::selectArea(inv.number());
  inv.goTop();
  if (inv.lastRec() > 0) LiLaDruck(Value(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTEAFA.INI"), Value(""));
  return 0;
}

}  // namespace qx::fibu::anlagen

QX_FUNCTION(ListeAFA_Inventarblatt) {
  return qx::lang::Value(static_cast<long long>(qx::fibu::anlagen::ListeAFA_Inventarblatt()));
}
