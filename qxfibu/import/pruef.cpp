// The checks of the booking import, run on the work table ZWIEXC after it
// was loaded and re-mapped, in record order:
//  - BuchExc_SplittPruef groups the rows of split bookings (same mark in
//    SPLITT), checks each group is one-sided and balanced against its
//    closing row, completes the part rows with the closing row's account
//    and relabels the marks ("S" + mark for the parts, "E" + mark for the
//    closing row); the rows of every wrong group get the last error text;
//  - BuchExc_Pruef normalises each row (payroll variant, replacement pairs,
//    values of the previous row, dates, upper case, short accounts), turns
//    a customer credit note written in reverse into a debtor credit note,
//    derives the open-item kind and judges the row (BuchExc_PruefSatz);
//    a failure inside a split group marks the whole group.
//
// The open-item keys of the checks pad the document number to 15 and the
// account to 7 characters, the widths of QXRECH and QXALTR, so an item is
// found whatever the widths of the import's work table.
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/import/buchimport.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

bool nichtDa(const Value& v) { return v.isText() && v.text() == kEofMarker; }

std::string trim(std::string_view s) { return textutil::trim(s); }

// The field of the chart record of an account ("" for a missing account).
std::string ktoFeld(const std::string& konto, const char* feldName) {
  if (leer(konto)) return {};
  return textVon(QXSEEK("KTO", 1, Value(konto), Value(std::string("KTO->") + feldName)));
}
bool imKontenplan(const std::string& konto) { return !leer(konto) && !nichtDa(QXSEEK("KTO", 1, Value(konto))); }
// The kind of an account: one character, blank when it is not in the chart.
std::string art(const std::string& konto) {
  const std::string a = ktoFeld(konto, "ART");
  return a.empty() ? std::string(" ") : a.substr(0, 1);
}
bool infoFehlt(const char* art, const std::string& code) {
  return nichtDa(QXSEEK("INFO", 1, Value(std::string(art) + pad(trim(code), 15))));
}
std::string opKey(const char* art, const std::string& belegnr, const std::string& fart, const std::string& konto) {
  return art + pad(trim(belegnr), 15) + fart + pad(trim(konto), 7);
}
bool in(const std::string& paar, std::string_view liste) { return liste.find(paar) != std::string_view::npos; }

bool gueltigesDatum(const std::string& text) {
  const std::string d = textutil::rtrim(text);
  if (d.size() != 8) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int j = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), t = std::stoi(d.substr(6, 2));
  if (j < 1 || m < 1 || m > 12 || t < 1) return false;
  static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool schalt = (j % 4 == 0 && j % 100 != 0) || j % 400 == 0;
  return t <= tage[m - 1] + (m == 2 && schalt ? 1 : 0);
}

std::string strzero4(double n) {
  char b[32];
  std::snprintf(b, sizeof b, "%04lld", static_cast<long long>(n));
  return b;
}

void falsch(table::WorkArea& z, const std::string& textFehler) {
  text(z, "FEHLTEXT", textFehler);
  text(z, "FALSCH", "A");
}

}  // namespace

void BuchExc_SplittPruef() {
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_SplittPruef");
  std::string offen, liste, fehler;
  double summe = 0;
  std::string letztSoll, letztHaben;
  // the rows read so far by their mark as it stands
  std::map<std::string, std::vector<std::uint32_t>> nachMarke;
  auto schliessen = [&] {
    offen.clear();
    summe = 0;
  };
  for (z.goTop(); !z.eof(); z.skip()) {
    const std::string marke = feld(z, "SPLITT");
    const std::uint32_t nr = z.recno();
    const std::string soll = feld(z, "SOLL"), haben = feld(z, "HABEN");
    auto merken = [&] { nachMarke[marke].push_back(nr); };
    if (leer(marke)) {
      if (!offen.empty()) {
        fehler = "Splittbuchung Falsch 1";
        liste += "," + offen;
      }
      schliessen();
      continue;
    }
    if (!offen.empty() && marke != offen) {
      liste += "," + offen;
      schliessen();
      fehler = "Splittbuchung Falsch 2";
      merken();
      continue;
    }
    if (liste.find(marke) != std::string::npos) {
      schliessen();
      merken();
      continue;
    }
    if (leer(soll) == leer(haben)) {
      liste += "," + marke;
      schliessen();
      fehler = "Splittbuchung Falsch 3";
      merken();
      continue;
    }
    const bool abschluss = !offen.empty() && ((leer(soll) && leer(letztHaben)) || (leer(haben) && leer(letztSoll)));
    if (abschluss) {
      if (chck(summe) != chck(zahl(z, "BETRAG"))) {
        liste += "," + marke;
        schliessen();
        fehler = "Splittbuchung Falsch 4";
        merken();
        continue;
      }
      const std::string gruppe = offen;
      for (std::uint32_t r : nachMarke[gruppe]) {
        z.goTo(r);
        if (leer(feld(z, "HABEN"))) {
          text(z, "HABEN", haben);
          text(z, "SH", "S");
        } else {
          text(z, "SOLL", soll);
          text(z, "SH", "H");
        }
        text(z, "SPLITT", "S" + gruppe);
      }
      nachMarke.erase(gruppe);
      z.goTo(nr);
      text(z, "SPLITT", "E" + gruppe);
      text(z, "ST_SCHL", " ");
      text(z, "SH", leer(haben) ? "S" : "H");
      schliessen();
      continue;
    }
    letztSoll = soll;
    letztHaben = haben;
    offen = marke;
    summe += zahl(z, "BETRAG");
    merken();
  }
  if (!offen.empty()) {
    liste += "," + offen;
    fehler = "Splittbuchung Falsch 5";
  }
  for (z.goTop(); !z.eof(); z.skip()) {
    const std::string marke = feld(z, "SPLITT");
    if (!leer(marke) && liste.find(marke) != std::string::npos) {
      text(z, "FEHLTEXT", fehler);
      text(z, "FALSCH", "A");
    }
  }
  z.unlock();
}

int BuchExc_PruefSatz(std::string cArtS, std::string cArtH, bool artSDa, bool artHDa) {
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_PruefSatz");
  if (!leer(feld(z, "FALSCH"))) return 0;
  const std::string soll = feld(z, "SOLL"), haben = feld(z, "HABEN"), marke = feld(z, "SPLITT");
  if (!artSDa) cArtS = art(soll);
  if (!artHDa) cArtH = art(haben);
  const std::string paar = cArtS.substr(0, 1) + cArtH.substr(0, 1);
  const double betrag = zahl(z, "BETRAG");
  const std::string belegnr = feld(z, "BELEGNR"), fart = feld(z, "FART");
  const bool ende = marke.rfind("E", 0) == 0;
  const std::string gr = betrag < 0 ? "G" : "R";
  auto kstFehlt = [&](const std::string& konto) {
    return ktoFeld(konto, "KST_JN") == "J" && (leer(feld(z, "KST")) || infoFehlt("KO", feld(z, "KST")));
  };
  // a control character (CHR(0) to CHR(31)) the journal refuses in its texts
  auto steuerzeichen = [&](std::initializer_list<const char*> felder) {
    for (const char* f : felder)
      for (unsigned char c : textutil::rtrim(feld(z, f)))
        if (c < 0x20) return true;
    return false;
  };
  std::string fehler;
  if (betrag == 0) fehler = "Betrag fehlt";
  else if (!gueltigesDatum(feld(z, "DATUM"))) fehler = "Datum falsch";
  else if (!leer(feld(z, "FRIST")) && !gueltigesDatum(feld(z, "FRIST"))) fehler = "Datum falsch";
  else if (!leer(feld(z, "SK_DAT")) && !gueltigesDatum(feld(z, "SK_DAT"))) fehler = "Datum falsch";
  else if (!imKontenplan(soll) && !ende) fehler = "KTO " + soll + " falsch";
  else if (!imKontenplan(haben) && !ende) fehler = "KTO " + haben + " falsch";
  else if (!leer(soll) && trim(soll) == trim(haben)) fehler = "Soll/Haben gleich";
  else if (steuerzeichen({"BUCH_TEXT", "BELEGNR", "KST"})) fehler = "Steuerzeichen im Text";
  else if (leer(belegnr)) fehler = "Belegnummer fehlt";
  else if (kstFehlt(soll) || kstFehlt(haben)) fehler = "KostenStelle Fehlt/Falsch";
  else if (!leer(feld(z, "KST2")) && infoFehlt("KO", feld(z, "KST2"))) fehler = "KostenStelle2 Falsch";
  else if (!leer(feld(z, "KTRAEGER")) && infoFehlt("KR", feld(z, "KTRAEGER"))) fehler = "Kostentr\x84ger Falsch";
  else if (in(paar, "DD,KK,KS,**")) fehler = "Soll/Haben falsch";
  else if (in(paar, "SD,*D") && nichtDa(QXSEEK("RECH", 1, Value(opKey("D", belegnr, fart, haben)))))
    fehler = "Beleg nicht in OP";
  else if (in(paar, "SD,*D") && [&] {
             // the open item that the previous check reached
             table::WorkArea* rech = table::areaByAlias("RECH");
             const double offenBetrag = rech ? zahl(*rech, "BETRAG") - SumRBuch("RECH") : 0;
             return chck(std::fabs(betrag)) > chck(offenBetrag);
           }())
    fehler = "Betrag ist gr\x94sser als OP-Betrag";
  else if (in(paar, "DS,D*") && (!nichtDa(QXSEEK("RECH", 1, Value(opKey("D", belegnr, gr, soll)))) ||
                                 !nichtDa(QXSEEK("ALTR", 1, Value(opKey("D", belegnr, gr, soll))))))
    fehler = "Rg./Gut existiert bereits";
  else if (in(paar, "SK,*K") && (!nichtDa(QXSEEK("RECH", 1, Value(opKey("K", belegnr, gr, haben)))) ||
                                 !nichtDa(QXSEEK("ALTR", 1, Value(opKey("K", belegnr, gr, haben))))))
    fehler = "Rg./Gut existiert bereits";
  else if (!leer(feld(z, "ST_SCHL")) && infoFehlt("ST", feld(z, "ST_SCHL"))) fehler = "Steuerschl\x81ssel falsch";
  else if (!leer(feld(z, "ZKODE")) && infoFehlt("ZK", feld(z, "ZKODE"))) fehler = "Zahlungs-Kode falsch";
  table::selectArea("ZWIEXC");
  if (!fehler.empty()) {
    falsch(z, fehler);
  } else {
    text(z, "FEHLTEXT", "");
    text(z, "FALSCH", "B");
  }
  return 0;
}

int BuchExc_Pruef() {
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_Pruef");
  std::string vorBeleg, vorSoll, vorHaben, vorDatum, folge;
  const std::string lohnKonto = textVar("cLohnKonto"), lohnSoll = textVar("cLohnSoll");
  const Value umdef = varWert("aUmdef");
  auto paar = [&](std::size_t i, std::size_t k) {
    const Value& p = umdef.arr().items[i];
    return p.isArray() && p.arr().items.size() > k ? trim(textVon(p.arr().items[k])) : std::string();
  };
  const bool umdefAn = umdef.isArray() && !umdef.arr().items.empty() && !paar(0, 0).empty();
  for (z.goTop(); !z.eof(); z.skip()) {
    const bool marke = !leer(feld(z, "SPLITT"));
    // 1. the payroll variant: the row's one account against the clearing account
    if (!leer(lohnKonto) && !lohnSoll.empty() && std::string("SH").find(lohnSoll) != std::string::npos &&
        !leer(feld(z, "KONTONR")) && leer(feld(z, "SOLL")) && leer(feld(z, "HABEN"))) {
      const bool s = feld(z, "SH") == "S";
      const bool kontoSoll = lohnSoll == "S" ? s : !s;
      text(z, "SOLL", kontoSoll ? feld(z, "KONTONR") : lohnKonto);
      text(z, "HABEN", kontoSoll ? lohnKonto : feld(z, "KONTONR"));
    }
    // 2. the replacement pairs, in their order
    if (umdefAn)
      for (std::size_t i = 0; i < umdef.arr().items.size(); ++i) {
        const std::string von = paar(i, 0), nach = paar(i, 1);
        if (von.empty() || nach.empty()) continue;
        if (trim(feld(z, "SOLL")) == von) text(z, "SOLL", nach);
        if (trim(feld(z, "HABEN")) == von) text(z, "HABEN", nach);
      }
    // 3.-5. values of the previous row
    if (leer(feld(z, "BELEGNR"))) text(z, "BELEGNR", vorBeleg.empty() ? textVar("cBelegnr") : vorBeleg);
    if (leer(feld(z, "SOLL")) && !marke) text(z, "SOLL", vorSoll);
    if (leer(feld(z, "HABEN")) && !marke) text(z, "HABEN", vorHaben);
    if (leer(feld(z, "DATUM"))) text(z, "DATUM", leer(vorDatum) ? textVar("cp_datum") : vorDatum);
    // 6.-7. dates, upper case
    for (const char* f : {"DATUM", "SK_DAT", "FRIST"}) text(z, f, exc_datumPruef(feld(z, f)));
    for (const char* f : {"SOLL", "HABEN", "ST_SCHL", "BELEGNR", "KST", "FREMDNR", "KST2"})
      text(z, f, satz::upper(trim(feld(z, f))));
    // 8. short accounts that the chart does not know
    for (const char* f : {"SOLL", "HABEN"}) {
      const std::string k = textutil::rtrim(feld(z, f));
      if (k.size() < 4 && !imKontenplan(feld(z, f)) && !marke) {
        const Value v = lang::valueOfText(k);
        text(z, f, strzero4(v.isNumber() ? v.asDouble() : 0));
      }
    }
    // 9. the kinds, credit side first
    std::string cArtH = art(feld(z, "HABEN"));
    std::string cArtS = art(feld(z, "SOLL"));
    // 10. a customer credit note written in reverse
    if (cArtH + cArtS == "DS" && !leer(ktoFeld(feld(z, "SOLL"), "STEUERART"))) {
      cArtS = "D";
      cArtH = "S";
      lang::declarePrivate("cSoll", Value(feld(z, "SOLL")));
      text(z, "SOLL", feld(z, "HABEN"));
      text(z, "HABEN", textVar("cSoll"));
      geldFallsDa(z, "BETRAG", -zahl(z, "BETRAG"));
    }
    // 11. the open-item kind
    const std::string kind = cArtS + cArtH;
    const bool ende = feld(z, "SPLITT").rfind("E", 0) == 0;
    const bool d = in(kind, ende ? "D , D" : "DS,SD");
    const bool k = !d && in(kind, ende ? " K" : "SK");
    if (d || k) {
      text(z, "ART", d ? "D" : "K");
      text(z, "KONTONR", feld(z, d ? "SOLL" : "HABEN"));
      text(z, "GKONTONR", feld(z, d ? "HABEN" : "SOLL"));
      text(z, "FART", zahl(z, "BETRAG") < 0 ? "G" : "R");
    }
    // 12.-13. the row's judgement; a failure within a split group noted
    BuchExc_PruefSatz(cArtS, cArtH, true, true);
    if (feld(z, "FALSCH") == "A" && marke) {
      const std::string gruppe = feld(z, "SPLITT").substr(1);
      if (folge.find(gruppe) == std::string::npos) folge += "," + gruppe;
    }
    vorBeleg = feld(z, "BELEGNR");
    vorSoll = feld(z, "SOLL");
    vorHaben = feld(z, "HABEN");
    vorDatum = feld(z, "DATUM");
  }
  if (!leer(folge))
    for (z.goTop(); !z.eof(); z.skip()) {
      const std::string m = feld(z, "SPLITT");
      if (leer(m) || feld(z, "FALSCH") == "A" || folge.find(m.substr(1)) == std::string::npos) continue;
      text(z, "FALSCH", "A");
      text(z, "FEHLTEXT", "Falsch Folgefehler");
    }
  z.unlock();
  z.goBottom();
  z.skip();
  return 0;
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace imp = qx::fibu::imp;
QX_FUNCTION(BuchExc_SplittPruef) {
  imp::BuchExc_SplittPruef();
  return Value();
}
QX_FUNCTION(BuchExc_Pruef) { return Value(static_cast<long long>(imp::BuchExc_Pruef())); }
QX_FUNCTION(BuchExc_PruefSatz) {
  const bool s = args.size() > 0 && args[0].isText(), h = args.size() > 1 && args[1].isText();
  return Value(static_cast<long long>(
      imp::BuchExc_PruefSatz(s ? args[0].text() : std::string(), h ? args[1].text() : std::string(), s, h)));
}
}  // namespace
