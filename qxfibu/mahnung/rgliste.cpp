// The invoice list (menu code "L/3"): the entry QxListeRg with its variants
// in the shared list form, the button handler ListeRg, the run
// ListeRg_Druck (mask "FI LISTE RG", selection memory QXLISTERG.DBI), the
// collection of one company's open and settled items ListeRg_Ermitteln
// into ZWIWERTE, and the tax of an item ListeRg_Steuer.
//
// An item that stands in both the open items and the settled items of a
// company (an archive run broken off half way) is listed once, as the open
// item, and the clerk is told how many there were.  A list currency without
// a rate at the working date is refused, as in the open-items list.
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/mahnung/rgliste.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Pads to at least two digits: 0 gives "00", 7 gives "07", and 123 stays "123". ListeRg_Druck
// appends the result to "RG-" to find the variant.
std::string zweiStellen(long long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", n);
  return b;
}

// The items already taken from one company's open items, by kind, item
// kind, number and account: a settled item with the same key is the same
// item once more.
struct Gesehen {
  // Each key starts with the company number, so equal invoice numbers in two companies of a
  // consolidation do not count as duplicates.
  std::set<std::string> schluessel;
  long long doppelt = 0;
};

// One shared instance, because the open and the settled pass are separate sammeln calls.
// ListeRg_Druck empties it before the first company and again once it has read the count.
Gesehen& gesehen() {
  static Gesehen g;
  return g;
}

// The bars keep neighbouring values from running into each other. The company number is not
// included here; sammeln puts it in front.
std::string postenSchluessel(table::WorkArea& a) {
  return feld(a, "ART") + "|" + feld(a, "FART") + "|" + feld(a, "NUMMER") + "|" + feld(a, "KONTONR");
}

// The index of the split lines: the table's own index file, else one of
// this run in the temp folder.
void splitIndex(table::WorkArea& split, const std::string& ntx) {
  // (a server table keeps the catalogue's order under the file's name)
  if (split.server() || Qxfile(ntx)) {
    split.orderListAdd(ntx);
  } else {
    // The key must stay ART+FART+NUMMER: ListeRg_Steuer seeks with exactly these three fields
    // joined.
    split.orderCreate(satz::publicText("cQXTemp") + "RGSPLIT.NTX", "ART+FART+NUMMER", {}, false);
  }
  // The seek in ListeRg_Steuer and its walk over neighbouring lines depend on this order being
  // active.
  split.setOrder(1);
}

// One pass over a company's item table into ZWIWERTE, read where the
// company keeps its tables.
void sammeln(const std::string& rechDatei, const std::string& splitDatei, const std::string& firmanr, bool offen,
             const std::string& firmaName, const FirmenAblage& ablage) {
  // Declared before zu and therefore destroyed after it, when both tables are already closed.
  table::KeepArea keep;
  closedbf("ZWIRECH");
  closedbf("ZWISPLIT");
  // Closes both tables on every way out, the early returns included, so the next pass can use the
  // same aliases for its own files.
  struct Zu {
    ~Zu() {
      closedbf("ZWIRECH");
      closedbf("ZWISPLIT");
    }
  } zu;
  if (!ablage.vorhanden(rechDatei + ".DBF")) return;
  // The split table is optional. Without it ZWISPLIT stays closed, and ListeRg_Steuer answers 0
  // for items that have no stored tax.
  if (ablage.vorhanden(splitDatei + ".DBF")) {
    if (table::WorkArea* s = ablage.oeffnen(splitDatei + ".DBF", "ZWISPLIT")) splitIndex(*s, splitDatei + ".NTX");
  }
  table::WorkArea* q = ablage.oeffnen(rechDatei + ".DBF", "ZWIRECH");
  if (!q) return;
  q->orderListClear();
  table::WorkArea& ziel = satz::areaOf("ZWIWERTE", "LISTERG_ERMITTELN");
  const table::Structure s = ziel.structure();
  // Pairs of target and source position, matched by field name. Positions count from 1, hence i +
  // 1; a target field the source lacks is not copied.
  std::vector<std::pair<int, int>> felder;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int p = q->fieldPos(s[i].name);
    if (p > 0) felder.emplace_back(static_cast<int>(i + 1), p);
  }
  const int fFirma = ziel.fieldPos("FIRMANR"), fOp = ziel.fieldPos("OP"), fSt = ziel.fieldPos("ST_BETRAG");
  const int qArt = q->fieldPos("ART"), qFart = q->fieldPos("FART"), qDatum = q->fieldPos("DATUM"),
            qKonto = q->fieldPos("KONTONR"), qSuch = q->fieldPos("SUCHKODE"), qNummer = q->fieldPos("NUMMER"),
            qSt = q->fieldPos("ST_BETRAG");
  // A field missing from the source reads as empty text, so a table without FART yields no items
  // at all.
  const auto text = [&](int p) { return p > 0 ? textVon(q->get(p)) : std::string(); };

  const std::string art = textVar("cKTOArt"), fArten = textVar("cDruckFArt");
  const std::string von = textVar("cVonDatum"), bis = textVar("cBisDatum");
  const std::string kVon = textVar("cKTOVon"), kBis = textVar("cKTOBis");
  const std::string sVon = textVar("cSKodeVon"), sBis = textVar("cSKodeBis");
  QxProgressSet(static_cast<double>(q->lastRec()),
                firmaName + (offen ? " Datenbank QXRECH wird bearbeitet." : " Datenbank QXALTR wird bearbeitet."));
  Gesehen& g = gesehen();
  for (q->goTop(); !q->eof(); q->skip(1)) {
    QxProgressLauf();
    if (q->deleted()) continue;
    const std::string a = text(qArt), fart = text(qFart), datum = text(qDatum), konto = text(qKonto),
                      such = text(qSuch);
    // Compares only the beginning, over the length of cKTOArt: "D" takes the debtor items, and an
    // empty value would let every item through.
    if (a.compare(0, art.size(), art) != 0) continue;
    // The blank test has to come first, since find with an empty string always succeeds. Otherwise
    // the kind only has to occur in the chosen letters, as "G" does in "RGZ".
    if (leer(fart) || fArten.find(fart) == std::string::npos) continue;
    // Both dates are text in the form JJJJMMTT, where text order equals date order. Both ends are
    // included: with an upper limit of 20240315 an item of that day is listed, one of 20240316 is
    // not.
    if (datum < von || datum > bis) continue;
    // A blank limit leaves that side open. The limit is brought to the width of the field value,
    // so trailing blanks do not matter. The comparison is by text, not by number: "200" sorts
    // after "10000".
    if (!leer(kVon) && pad(kVon, konto.size()) > konto) continue;
    if (!leer(kBis) && pad(kBis, konto.size()) < konto) continue;
    if (!leer(sVon) && pad(sVon, such.size()) > such) continue;
    if (!leer(sBis) && pad(sBis, such.size()) < such) continue;
    // Applies to debtor items only; a creditor item whose number starts with "RV-" is kept.
    if (a == "D" && text(qNummer).rfind("RV-", 0) == 0) continue;
    // Built only after all the filters, so the set and the duplicate count cover only items that
    // qualify for the list.
    const std::string key = firmanr + "|" + postenSchluessel(*q);
    if (offen) {
      g.schluessel.insert(key);
    } else if (g.schluessel.count(key)) {
      ++g.doppelt;
      continue;
    }
    ziel.append();
    for (const auto& [zp, qp] : felder) ziel.put(zp, q->get(qp));
    if (fFirma > 0) ziel.put(fFirma, Value(firmanr));
    if (fOp > 0) ziel.put(fOp, Value(offen ? "J" : " "));
    // Replaces the amount copied above. ListeRg_Steuer reads the current ZWIRECH record, so q must
    // still stand on this item when it is called.
    if (fSt > 0) {
      const Value st = qSt > 0 ? q->get(qSt) : Value(0);
      ziel.put(fSt, Value(ListeRg_Steuer(st.isNumber() ? st.asDouble() : 0.0)));
    }
  }
  ziel.commit();
}

}  // namespace

// A stored amount is returned without looking at any table. For 0 the split lines are added up,
// for which ZWIRECH must stand on the item and ZWISPLIT be open in its ART+FART+NUMMER order; if
// either table or the function ErmSteuer is not there, the result is 0.
double ListeRg_Steuer(double nSteuer) {
  if (nSteuer != 0) return nSteuer;
  table::WorkArea* split = table::areaByAlias("ZWISPLIT");
  table::WorkArea* rech = table::areaByAlias("ZWIRECH");
  if (!split || !rech || !lang::isFunction("ErmSteuer")) return 0.0;
  table::KeepArea keep;
  const std::string key = feld(*rech, "ART") + feld(*rech, "FART") + feld(*rech, "NUMMER");
  double summe = 0.0;
  table::selectArea(split->number());
  if (!split->seek(Value(key), false)) return 0.0;
  // Lines of one item lie next to each other in the index, so the first differing key ends the
  // walk.
  for (; !split->eof() && feld(*split, "ART") + feld(*split, "FART") + feld(*split, "NUMMER") == key; split->skip(1)) {
    // In the test, G1 has 100.00 net at 19 % and 107.00 gross at 7 %: 19.00 + 7.00 gives 26.00.
    const Value v = lang::callFunction("ErmSteuer", {Value(feld(*split, "ST_SCHL")), Value(zahl(*split, "BETRAG"))});
    if (v.isNumber()) summe += v.asDouble();
  }
  return summe;
}

void ListeRg_Ermitteln(long long nFirma, const std::string& cFirma, const std::string& cDir) {
  // Right-aligned to the three characters of FIRMANR: company 2 becomes "  2". Company 0, the run
  // without consolidation, leaves the field blank.
  const std::string firmanr = [&] {
    if (nFirma == 0) return std::string();
    char b[24];
    std::snprintf(b, sizeof b, "%3lld", nFirma);
    return std::string(b);
  }();
  std::string dir = cDir;
  // An empty folder means the current company. A path with a drive letter or a leading double
  // backslash stays as it is; any other gets cQXLaufwerk in front. The closing backslash is needed
  // because the table names are simply appended.
  if (dir.empty()) dir = firmenOrdner();
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = satz::publicText("cQXLaufwerk") + dir;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  // The open company's items on the database server are read there; a
  // company of the consolidation where its own settings keep them.
  const FirmenAblage ablage(dir, satz::upper(dir) == satz::upper(firmenOrdner()));
  // The open items must come first: the second pass drops a settled item only if its key was
  // recorded by this one.
  sammeln(dir + "QXRECH", dir + "QXSPLIT", firmanr, true, cFirma, ablage);
  sammeln(dir + "QXALTR", dir + "QXALTS", firmanr, false, cFirma, ablage);
}

// Builds the selection from the memory file, lets the mask change it, saves it, fills and indexes
// ZWIWERTE, and hands over to spreadsheet or print. The selection travels as private variables,
// which sammeln reads by name.
int ListeRg_Druck(long long nRgWahl) {
  const Value dbi0 = INIRead(firmenOrdner() + "QXLISTERG.DBI");
  // With no usable memory file an empty array stands in, so the defaults below apply.
  const Value dbi = dbi0.isArray() ? dbi0 : Value::newArray();
  Value aRgListe;
  lang::tryGetVariable("aRgListe", aRgListe);
  const std::string nr = textVar("cRgNr");
  const auto memo = [&](const char* key) { return INIFind(dbi, Value("WERTE"), key); };

  lang::PrivateScope scope;
  lang::declarePrivate("nRgWahl", Value(nRgWahl));
  lang::declarePrivate("cKTOArt", Value(textVon(INIFind(aRgListe, Value("RG-" + nr), "ART"))));
  lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
  lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
  lang::declarePrivate("cSKodeVon", Value(std::string(15, ' ')));
  lang::declarePrivate("cSKodeBis", Value(std::string(15, ' ')));
  Value konso = memo("KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  std::string bis = trim(textVon(memo("BIS-DATUM")));
  // Without stored dates the range runs from the first of the end date's month to the working
  // date: for 20240315 that is "202403" + "01", so 20240301 to 20240315.
  if (bis.empty()) bis = heute;
  std::string von = trim(textVon(memo("VON-DATUM")));
  if (von.empty()) von = bis.substr(0, 6) + "01";
  lang::declarePrivate("cVonDatum", Value(pad(von, 8)));
  lang::declarePrivate("cBisDatum", Value(pad(bis, 8)));
  const Value sort = memo("SORTIERUNG");
  lang::declarePrivate("nSortierung", Value(sort.isNumber() ? sort.asInt() : 1));
  lang::declarePrivate("cSelection", Value(pad(textVon(memo("SELECTION")), 99)));
  std::string fArten = textVon(memo("DRUCKART"));
  if (leer(fArten)) fArten = "RGZ";
  lang::declarePrivate("cDruckFArt", Value(pad(fArten, 10)));
  lang::declarePrivate("cFwKode", Value(std::string(3, ' ')));

  listenTeil("QXEMASK", {Value("FI LISTE RG"), Value("/ESC=on /T<Rechnungsliste/T>")});
  // Esc (27) leaves before INIWrite, so the selection memory keeps its former state.
  if (lkey() == 27) return 0;

  lang::declarePrivate("cSicFwDatum", Value(heute));
  lang::declarePrivate("cFwDatum", Value(heute));
  lang::declarePrivate("nFwKurs", Value(0));
  lang::declarePrivate("nFwFaktor", Value(0));
  lang::declarePrivate("nFwEinheit", Value(0));
  if (!listenKursDa()) return 0;

  QxProgressStart("FI LISTE RG", "Rechnungsliste");
  // Closes ZWIWERTE on every later return. The flag is cleared wherever the progress display is
  // ended by hand, so that it is not ended twice.
  struct Ende {
    bool fortschritt = true;
    ~Ende() {
      closedbf("ZWIWERTE");
      if (fortschritt) QxProgressENDE();
    }
  } ende;

  // Starts from the entries already read, so others in the file are carried along. The account and
  // search-code ranges are not saved and start blank on each run.
  Value neu = dbi;
  neu = INISet(neu, Value("WERTE"), "KONSOLDIERT", lang::getVariable("aKonsoldiert"));
  neu = INISet(neu, Value("WERTE"), "VON-DATUM", Value(trim(textVar("cVonDatum"))));
  neu = INISet(neu, Value("WERTE"), "BIS-DATUM", Value(trim(textVar("cBisDatum"))));
  neu = INISet(neu, Value("WERTE"), "SORTIERUNG", Value(static_cast<long long>(varZahl("nSortierung"))));
  neu = INISet(neu, Value("WERTE"), "SELECTION", Value(textutil::rtrim(textVar("cSelection"))));
  neu = INISet(neu, Value("WERTE"), "DRUCKART", Value(trim(textVar("cDruckFArt"))));
  INIWrite(neu, firmenOrdner() + "QXLISTERG.DBI");

  // A lower account alone means just that account: "10000" and blank become 10000 to 10000. The
  // search code has no such rule; there a blank upper limit stays open.
  if (leer(textVar("cKTOBis")) && !leer(textVar("cKTOVon"))) lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));
  // The mask's value is padded to ten characters; without the trim its blanks would belong to the
  // letters sammeln searches.
  lang::setVariable("cDruckFArt", Value(trim(textVar("cDruckFArt"))));

  const TabellenDef* d = fibu::tabelle("QXRECH");
  table::Structure felder = d ? d->felder : table::Structure{};
  felder.push_back({"FIRMANR", 'C', 3, 0});
  felder.push_back({"OP", 'C', 1, 0});
  std::string datei = satz::publicText("cQXTemp") + "RECHNUNGSLISTE";
  if (CreateDBFTemp(datei, std::string("ZWIWERTE"), table::structureToArray(felder)) != 0) {
    ende.fortschritt = false;
    QxProgressENDE();
    QxMsgBox(verzeichnisNichtBenutzbar(datei));
    return 0;
  }
  lang::declarePrivate("cRgDatei", Value(datei));

  gesehen() = Gesehen{};
  const Value firmen = lang::getVariable("aKonsoldiert");
  if (!firmen.arr().items.empty()) {
    table::WorkArea* firma = table::areaByAlias("FIRMA");
    for (const Value& e : firmen.arr().items) {
      // The entries are record numbers in FIRMA and serve as company numbers too. Anything that is
      // not a number from 1 to the last record is passed over.
      if (!firma || !e.isNumber() || e.asInt() < 1 || static_cast<std::uint32_t>(e.asInt()) > firma->lastRec())
        continue;
      firma->goTo(static_cast<std::uint32_t>(e.asInt()));
      ListeRg_Ermitteln(e.asInt(), trim(feld(*firma, "NAME")), trim(feld(*firma, "VERZEICH")));
    }
  } else {
    std::string name;
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
    ListeRg_Ermitteln(0, name, "");
  }
  // Read before the reset in the next line, which also releases the collected keys.
  const long long doppelt = gesehen().doppelt;
  gesehen() = Gesehen{};

  QxProgressSet(0, " IndexLauf wird erstellt");
  table::WorkArea& zw = satz::areaOf("ZWIWERTE", "LISTERG_DRUCK");
  table::selectArea(zw.number());
  const long long s = static_cast<long long>(varZahl("nSortierung"));
  // Any value other than 2 or 3, 0 included, sorts by document number. The same text goes to the
  // print as cRgSortierung.
  const char* key = s == 2 ? "kontonr+nummer" : s == 3 ? "suchkode+nummer" : "nummer";
  zw.orderCreate(satz::publicText("cQXTemp") + "RECHNUNGSLISTE.NTX", key, {}, false);
  zw.setOrder(1);
  ende.fortschritt = false;
  QxProgressENDE();
  if (doppelt > 0)
    QxMsgBox(std::to_string(doppelt) +
             " Posten stehen in den offenen und in den ausgeglichenen Posten: sie sind nur einmal (als offene "
             "Posten) aufgef\x81hrt.");

  zw.goTop();
  // The spreadsheet walks the open ZWIWERTE in the order just set. For the print the table is
  // closed first, while cRgDatei and cRgSortierung still hold its file name and sort key.
  if (nRgWahl == -3) {
    listenTeil("ListeRg_excel", {});
  } else {
    lang::declarePrivate("cRgSortierung", Value(std::string(key)));
    closedbf("ZWIWERTE");
    LiLaDruck(Value(firmenOrdner() + "QXLISTERG.INI"), Value(""));
  }
  return 0;
}

// Dispatches on the button's key code: -2 opens the designer, -3 the spreadsheet run, -5 the print
// run; anything else does nothing.
int ListeRg(const Value& nKey) {
  lang::PrivateScope scope;
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // The variant is the record number the ZWIPOS area stands on; with no such area, or at its end,
  // it becomes "00".
  lang::declarePrivate("cRgNr", Value(zweiStellen(z && !z->eof() ? z->recno() : 0)));
  const long long k = nKey.isNumber() ? nKey.asInt() : 0;
  if (k == -2) LiLaDruck(Value(firmenOrdner() + "QXLISTERG.INI"), Value("/DESIGNER"));
  else if (k == -3 || k == -5) ListeRg_Druck(k);
  return 0;
}

int QxListeRg() { return listenEingang(*bericht("RG")); }

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
QX_FUNCTION(QxListeRg) { return Value(listen::QxListeRg()); }
// Called without an argument, the key counts as 0 and no action follows.
QX_FUNCTION(ListeRg) { return Value(listen::ListeRg(args.size() > 0 ? args[0] : Value())); }
// A missing or non-numeric argument means -5, the print.
QX_FUNCTION(ListeRg_Druck) {
  return Value(listen::ListeRg_Druck(args.size() > 0 && args[0].isNumber() ? args[0].asInt() : -5));
}
QX_FUNCTION(ListeRg_Ermitteln) {
  listen::ListeRg_Ermitteln(args.size() > 0 && args[0].isNumber() ? args[0].asInt() : 0,
                            qx::lang::args::textOr(args[1]), qx::lang::args::textOr(args[2]));
  return Value();
}
// A missing or non-numeric argument counts as 0, so the tax is worked out from the split lines.
QX_FUNCTION(ListeRg_Steuer) {
  return Value(listen::ListeRg_Steuer(args.size() > 0 && args[0].isNumber() ? args[0].asDouble() : 0.0));
}
}  // namespace
