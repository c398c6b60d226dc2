// The period comparison: ListePerVer_Druck (selection memory, the mask "FI
// LISTE PERVER", the intermediate table ZWIWERTE, the companies, the filter
// pass, the output) and ListePerVer_Ermitteln, which adds one company's
// movements of the two period ranges, summed by the variant's side, with
// one line per collective account of debtors and creditors (merged over
// the companies, on the variant's side too).
#include "qxfibu/listen/perver.h"

#include <algorithm>
#include <unordered_map>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/listenlauf.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

using textutil::trim;
// A value of another type reads as an empty string here, and as 0.0 in zahl, so callers compare
// and add without testing types.
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string feld(table::WorkArea& a, int pos) { return text(a.get(pos)); }
double zahl(table::WorkArea& a, int pos) {
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0.0;
}
// Rounds to two decimals before each put, so sums built up in BETRAG_1 and BETRAG_2 stay whole
// cents in fields of 15,2.
Value geld(double d) { return Value::number(lang::roundHalfAway(d, 2), 15, 2); }
// "202412" becomes "2024/12"; text shorter than six characters comes back unchanged.
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }

// Debits (s) and credits (h) are summed apart, because the variant's side is applied once the sums
// are complete.
struct Seiten {
  double s = 0, h = 0;
};

// Closes the work tables on whichever return is taken and leaves ZWIWERTE selected for the caller.
// Closing them by hand at one return would leave the others uncovered.
struct Schliessen {
  ~Schliessen() {
    for (const char* a : {"ZWISUM", "ZWIKTO", "ZWIINFO"}) closedbf(a);
    table::selectArea("ZWIWERTE");
  }
};

Value struktur() {
  return Value::array({feldDef("KONTONR", "C", 7, 0), feldDef("ART", "C", 1, 0), feldDef("KONTOBEZ", "C", 30, 0),
                       feldDef("BETRAG_1", "N", 15, 2), feldDef("BETRAG_2", "N", 15, 2)});
}

}  // namespace

// With debits 100 and credits 30, "H" gives 30, "S" gives 100, and an empty or other cSaldo gives
// -70.
double perVerWert(const std::string& cSaldo, double soll, double haben) {
  if (!cSaldo.empty() && cSaldo[0] == 'H') return haben;
  if (!cSaldo.empty() && cSaldo[0] == 'S') return soll;
  return haben - soll;
}

// Reads the ranges, side and kind from variables the print run has set, so it has to run while
// those are in scope. It returns 0 on the early exits as well, so the result does not tell a
// caller whether lines were added.
int ListePerVer_Ermitteln(long long, const std::string& cName, const std::string& cVerzeich) {
  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode");
  const std::string vJ = textVar("cVJahr"), bJ = textVar("cBJahr");
  const std::string saldo = textVar("cSaldo"), ktoArt = textVar("cKTOArt");
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = cVerzeich;
  // An empty directory means the current company's. A path with a drive letter or a leading double
  // backslash is taken as it stands; any other gets the drive put in front.
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;

  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return 0;
  const int fKonto = werte->fieldPos("KONTONR"), fArt = werte->fieldPos("ART"), fBez = werte->fieldPos("KONTOBEZ"),
            fB1 = werte->fieldPos("BETRAG_1"), fB2 = werte->fieldPos("BETRAG_2");
  if (!fKonto || !fArt || !fBez || !fB1 || !fB2) return 0;
  Schliessen schliessen;

  // The lines so far (earlier companies) by number and kind.
  std::unordered_map<std::string, std::uint32_t> saetze;
  // The account number is trimmed because the field may hand it back padded to 7: "1400   " and
  // "1400" must both give "1400|S". The kind belongs to the key, so equal numbers of different
  // kinds stay separate lines.
  auto schluessel = [](const std::string& konto, const std::string& art) { return trim(konto) + "|" + art; };
  for (std::uint32_t r = 1, n = werte->lastRec(); r <= n; ++r) {
    werte->goTo(r);
    saetze.emplace(schluessel(feld(*werte, fKonto), feld(*werte, fArt)), r);
  }
  // Leaves werte positioned on the line for this number and kind, which the puts after each call
  // rely on. A new line starts with both amounts at 0.00; an existing one keeps the KONTOBEZ of
  // the company that created it.
  auto zeile = [&](const std::string& konto, const std::string& art, const Value& bez) {
    const std::string key = schluessel(konto, art);
    auto it = saetze.find(key);
    if (it != saetze.end()) {
      werte->goTo(it->second);
      return;
    }
    werte->append();
    werte->put(fKonto, Value(trim(konto)));
    werte->put(fArt, Value(art));
    werte->put(fBez, bez);
    werte->put(fB1, geld(0));
    werte->put(fB2, geld(0));
    saetze.emplace(key, werte->recno());
  };

  if (opendbf("QXKTO", "ZWIKTO", {}, true, dir).empty() || !table::areaByAlias("ZWIKTO")) return 0;
  if (opendbf("QXINFO", "ZWIINFO", {}, true, dir).empty() || !table::areaByAlias("ZWIINFO")) return 0;
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  kto.setOrder(1);
  info.setOrder(1);
  const int kArt = kto.fieldPos("ART"), kBez = kto.fieldPos("KONTOBEZ");
  const int iArt = info.fieldPos("ART"), iKey1 = info.fieldPos("KEY1"), iKey2 = info.fieldPos("KEY2"),
            iText1 = info.fieldPos("TEXT1");

  // Fresh for each call, so they hold this company's debtors and creditors alone; earlier
  // companies' shares are already in the ZWIWERTE line.
  Seiten debP, kreP, debJ, kreJ;
  // One pass over the register serves both ranges, so it starts at the earlier start. Periods
  // compare as text, which works because year and period have fixed width.
  const std::string start = std::min(vP, vJ), ende = std::max(bP, bJ);
  // A start the register lacks begins at the next registered period.
  info.seek(Value("P0" + start), true);
  if (!info.eof() && feld(info, iArt) == "P0" && feld(info, iKey1).substr(0, 6) != start &&
      feld(info, iKey1).substr(0, 6) <= ende)
    QxMsgBox("Periode " + periodeText(start) + " ist nicht angelegt: " + trim(cName) + " beginnt mit " +
             periodeText(feld(info, iKey1).substr(0, 6)) + ".");

  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  while (!info.eof() && feld(info, iArt) == "P0") {
    const std::string periode = feld(info, iKey1).substr(0, 6);
    // Leaves the loop only when the period lies past both ends; a period in a gap between the
    // ranges is passed over instead.
    if (periode > bP && periode > bJ) break;
    // The ranges may overlap, and a period then counts in both columns. With 2024/12 to 2025/01
    // against 2024/13 to 2025/01, 2024/12 adds to BETRAG_1 alone, the other two periods to both.
    const bool im1 = vP <= periode && periode <= bP, im2 = vJ <= periode && periode <= bJ;
    const std::uint32_t registerSatz = info.recno();
    if (im1 || im2) {
      // Set before the totals table is opened, since that call is given no directory of its own.
      // ZWISUM is closed first so that the alias is free for this period's table.
      lang::setVariable("cPeriode", Value(periode));
      lang::setVariable("cDirPeriode", Value(lw + trim(feld(info, iText1))));
      closedbf("ZWISUM");
      if (!opendbf("QXKTOSUM", "ZWISUM").empty() && table::areaByAlias("ZWISUM")) {
        table::WorkArea& sum = *table::areaByAlias("ZWISUM");
        QxProgressSet(sum.lastRec(), trim(cName) + " Periode " + periodeText(periode) + " wird bearbeitet. ");
        sum.setOrder(0);
        const int sKonto = sum.fieldPos("KONTONR"), sE = sum.fieldPos("E_SALDO"), sS = sum.fieldPos("SOLL"),
                  sH = sum.fieldPos("HABEN");
        for (sum.goTop(); !sum.eof(); sum.skip(1)) {
          QxProgressLauf();
          const double e = zahl(sum, sE), s = zahl(sum, sS), h = zahl(sum, sH);
          // A row with just E_SALDO filled still creates its line, though E_SALDO itself is added
          // to neither amount.
          if (e == 0 && s == 0 && h == 0) continue;
          const std::string konto = feld(sum, sKonto);
          // Totals of a number absent from the account table are left out, of the debtor and
          // creditor sums too.
          if (!kto.seek(Value(konto), false)) continue;
          const std::string art = feld(kto, kArt);
          zeile(konto, art, kto.get(kBez));
          if (im1) {
            werte->put(fB1, geld(zahl(*werte, fB1) + perVerWert(saldo, s, h)));
            if (art == "D") debP = {debP.s + s, debP.h + h};
            if (art == "K") kreP = {kreP.s + s, kreP.h + h};
          }
          if (im2) {
            werte->put(fB2, geld(zahl(*werte, fB2) + perVerWert(saldo, s, h)));
            if (art == "D") debJ = {debJ.s + s, debJ.h + h};
            if (art == "K") kreJ = {kreJ.s + s, kreJ.h + h};
          }
        }
        werte->commit();
      }
      closedbf("ZWISUM");
    }
    // Back to the register record noted before the totals were read, so that the skip moves on
    // from this period.
    info.goTo(registerSatz);
    info.skip(1);
  }

  // The collective accounts of a general-ledger variant: one line per
  // number over the companies, on the variant's side.
  if (!ktoArt.empty() && ktoArt[0] == 'S') {
    // Each register key is paired with its sums for the first and second range. In the demo's
    // variant 01, account 1400 has credits of 9,125.00 and debits of 16,132.50 over both
    // companies, giving -7,007.50 in BETRAG_1.
    const std::pair<const char*, std::pair<Seiten*, Seiten*>> sammel[] = {{"G0D", {&debP, &debJ}},
                                                                         {"G0K", {&kreP, &kreJ}}};
    for (const auto& [schl, summen] : sammel) {
      // Without this register entry there is no account number to book to, and the sums go into no
      // line.
      if (!info.seek(Value(schl), false)) continue;
      // KEY2 supplies the account number and TEXT1 the label. If the account already has a line of
      // kind S, the sums are added to it.
      zeile(feld(info, iKey2), "S", info.get(iText1));
      werte->put(fB1, geld(zahl(*werte, fB1) + perVerWert(saldo, summen.first->s, summen.first->h)));
      werte->put(fB2, geld(zahl(*werte, fB2) + perVerWert(saldo, summen.second->s, summen.second->h)));
      werte->commit();
    }
  }
  return 0;
}

int ListePerVer_Druck() {
  const std::string nr = textVar("cPerVerNr");
  Value taste;
  lang::tryGetVariable("nPerVerWahl", taste);
  const long long key = taste.isNumber() ? taste.asInt() : 0;
  Value aIni;
  lang::tryGetVariable("aPerVerINI", aIni);
  const std::string firma = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss");
  if (!aIni.isArray()) aIni = INIRead(firma + "QXLISTEPERVER.INI");

  const Value dbi = INIRead("QXLISTEPERVER.DBI");
  const std::string sektion = "PERVER-" + nr;
  auto wert = [&](const std::string& k) { return text(INIFind(dbi, Value("WERTE"), k)); };

  // These privates last until this function returns; the mask, the computation and the output run
  // inside that time. Values are therefore read again after the mask.
  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(text(INIFind(aIni, Value(sektion), "ART"))));
  lang::declarePrivate("cSaldo", Value(text(INIFind(aIni, Value(sektion), "SALDO"))));
  auswahlPrivate(dbi);
  std::string beBucht = wert("BEBUCHTE-" + nr);
  lang::declarePrivate("cBeBucht", Value(trim(beBucht).empty() ? std::string("J") : beBucht));
  const Value stelle = INIFindNum(dbi, Value("WERTE"), "SUMSTELLE-" + nr);
  // A missing or zero entry falls back to 1, as a blank BEBUCHTE falls back to "J".
  lang::declarePrivate("nSumStelle", Value(stelle.isNumber() && stelle.asInt() != 0 ? stelle.asInt() : 1));
  lang::declarePrivate("cPerVerDatei", Value(""));
  susaPeriodenVorgaben();

  if (!funktionDa("QXEMASK")) return 0;
  lang::callFunction("QXEMASK", {Value("FI LISTE PERVER"), Value("/ESC=on /T<Periodenvergleich/T>")});
  if (lkey() == 27) return 0;

  // The computation is passed by name, which is why ListePerVer_Ermitteln is also registered as a
  // callable function below.
  ListenLauf lauf({"FI LISTE PERVER", "Periodenvergleich", "QXLISTEPERVER.DBI", "PERVER", "cPerVerDatei",
                   "ListePerVer_Ermitteln"});
  table::WorkArea* w = lauf.rechnen(dbi, nr, struktur());
  if (!w) return 0;
  const std::string art = trim(textVar("cKTOArt")), von = textVar("cKTOVon"), bis = textVar("cKTOBis");
  const bool bebucht = textVar("cBeBucht").rfind("J", 0) == 0;
  const int fKonto = w->fieldPos("KONTONR"), fArt = w->fieldPos("ART"), fB1 = w->fieldPos("BETRAG_1"),
            fB2 = w->fieldPos("BETRAG_2");
  // The predicate answers true for a line to be dropped.
  lauf.filtern(*w, [&] {
    const std::string k = pad(feld(*w, fKonto), 7);
    // Compares as a prefix, so an empty kind keeps lines of every kind.
    bool weg = feld(*w, fArt).compare(0, art.size(), art) != 0;
    // Numbers compare as text padded to 7, not by value: "10000  " sorts before "1400   ". A blank
    // start switches the range test off.
    if (!trim(von).empty() && (k < pad(von, 7) || k > pad(bis, 7))) weg = true;
    // Runs on the finished sums: an account booked solely on the side the variant ignores ends at
    // 0.00 twice and drops out, like 4200 in the demo's variant 02.
    if (bebucht && zahl(*w, fB1) == 0 && zahl(*w, fB2) == 0) weg = true;
    return weg;
  });

  if (key == -3) {
    if (funktionDa("ListePerVer_excel")) lang::callFunction("ListePerVer_excel", {});
  } else {
    // The spreadsheet branch leaves ZWIWERTE open, whereas here it is closed before LiLaDruck is
    // called.
    closedbf("ZWIWERTE");
    LiLaDruck(Value(firma + "QXLISTEPERVER.INI"), Value(""));
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListePerVer_Druck) { return qx::lang::Value(qx::fibu::listen::ListePerVer_Druck()); }
QX_FUNCTION(ListePerVer_Ermitteln) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::fibu::listen::ListePerVer_Ermitteln(qx::lang::args::intOr(args[0]), textOr(args[1]),
                                                                  textOr(args[2])));
}

}  // namespace
