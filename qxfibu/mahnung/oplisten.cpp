// The open-items list (menu code "L/1"): the entry QxListeOp with its
// variants in the shared list form, the button handler ListeOp, the run
// QxListeOpDruck (mask "FI LISTE OP", selection memory QXLISTEOP.DBI, the
// table behind RECH: the company's items, or the items of several companies
// gathered into temporary tables), the item filter ListeOp_NPos and the
// list currency ListeOp_FwrBetrag.
//
// A list currency without a rate at the working date is refused with a
// message instead of counting every foreign item 0.  A consolidated run
// marks each gathered item, account and address with its company
// (FIRMANR, the QXFIRMA record number) and looks the account and address
// up per company, so equal account numbers of two companies stay apart.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/unit.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/mahnstufe.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/perioden/blog.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// A key that is missing or holds something other than text gives an empty string, so callers need
// not look at the type. A number is lost this way too, which is why QxListeOpDruck reads
// SORTIERUNG a second time as a number.
std::string memo(const Value& dbi, const std::string& sektion, const char* key) {
  const Value v = INIFind(dbi, Value(sektion), key);
  return v.isText() ? v.text() : std::string();
}

// The company's own RECH, KTO and ADR again, however the run ended.
struct Wiederherstellen {
  // Set by konsolidieren as soon as it starts to exchange tables, so KTO and ADR are reopened even
  // after a consolidation that broke off halfway. Without it only RECH is reopened.
  bool konso = false;
  ~Wiederherstellen() {
    table::KeepArea keep;
    closedbf("RECH");
    opendbf("QXRECH", "RECH");
    if (konso) {
      closedbf("KTO");
      closedbf("ADR");
      opendbf("QXKTO", "KTO");
      opendbf("QXADR", "ADR");
    }
  }
};

// Appends every record of a company's table to the gathered one, field by
// field name, with the company's number; read where the company keeps it.
void anhaengen(const std::string& datei, table::WorkArea& ziel, const std::string& firmanr,
               const FirmenAblage& ablage) {
  if (!ablage.vorhanden(datei)) return;
  table::KeepArea keep;
  table::WorkArea* q = ablage.oeffnen(datei, "OPKONSQ");
  if (!q) return;
  const table::Structure s = ziel.structure();
  // The pairs of target and source position are worked out once, before the records are read.
  // Positions count from 1, hence i + 1, and a field the source lacks gets no pair and keeps what
  // append gave it.
  std::vector<std::pair<int, int>> felder;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int p = q->fieldPos(s[i].name);
    if (p > 0) felder.emplace_back(static_cast<int>(i + 1), p);
  }
  const int fFirma = ziel.fieldPos("FIRMANR");
  for (q->goTop(); !q->eof(); q->skip(1)) {
    if (q->deleted()) continue;
    ziel.append();
    for (const auto& [zp, qp] : felder) ziel.put(zp, q->get(qp));
    // Written after the copied fields, so the company number stands even where the source has a
    // FIRMANR field of its own.
    if (fFirma > 0) ziel.put(fFirma, Value(firmanr));
  }
  ziel.commit();
  closedbf("OPKONSQ");
}

table::Structure mitFirma(const char* tabelle) {
  const TabellenDef* d = fibu::tabelle(tabelle);
  table::Structure s = d ? d->felder : table::Structure{};
  // The width takes the number as konsolidieren formats it: record 7 becomes "007". Adding the
  // field at the end leaves the positions of the table's own fields unchanged.
  s.push_back({"FIRMANR", 'C', 3, 0});
  return s;
}

// The companies of a consolidation: the folder of each record named.
bool konsolidieren(const Value& firmen, Wiederherstellen& zurueck) {
  const std::string temp = satz::publicText("cQXTemp");
  closedbf("RECH");
  // Set before the first early return, so the guard in QxListeOpDruck brings back all three tables
  // whichever temporary one could not be made.
  zurueck.konso = true;
  Value schluessel = Value::newArray();
  // The gathered table gets the orders of QXRECH in the same sequence, because QxListeOpDruck
  // picks an order by its number and would otherwise sort by a different key.
  if (const TabellenDef* d = fibu::tabelle("QXRECH"))
    for (const auto& o : d->ordnungen) schluessel.arr().items.push_back(Value(o.schluessel));
  std::string rechDatei = temp + "OPKONSOL";
  if (CreateDBFTemp(rechDatei, std::string("RECH"), table::structureToArray(mitFirma("QXRECH")), schluessel) != 0) {
    QxMsgBox("Verzeichnis OPKONSOL nicht benutzbar !");
    return false;
  }
  closedbf("KTO");
  closedbf("ADR");
  std::string ktoDatei = temp + "OPKTO", adrDatei = temp + "OPADR";
  if (CreateDBFTemp(ktoDatei, std::string("KTO"), table::structureToArray(mitFirma("QXKTO")),
                    Value("FIRMANR+KONTONR")) != 0) {
    QxMsgBox("Verzeichnis OPKTO nicht benutzbar !");
    return false;
  }
  if (CreateDBFTemp(adrDatei, std::string("ADR"), table::structureToArray(mitFirma("QXADR")),
                    Value("FIRMANR+KONTONR")) != 0) {
    QxMsgBox("Verzeichnis OPADR nicht benutzbar !");
    return false;
  }
  table::WorkArea* firma = table::areaByAlias("FIRMA");
  if (!firma) {
    opendbf("QXFIRMA", "FIRMA");
    firma = table::areaByAlias("FIRMA");
  }
  QxProgressStart("FI LISTE RG", "Offenepostenliste");
  struct Ende {
    ~Ende() { QxProgressENDE(); }
  } ende;
  const std::string lw = satz::publicText("cQXLaufwerk");
  std::size_t n = 0;
  for (const Value& e : firmen.arr().items) {
    ++n;
    // Entries that are not numbers or lie outside the records of FIRMA are passed over without a
    // message. The counter has already moved on, so the display shows the place in the list, not
    // the number of companies read.
    if (!e.isNumber() || !firma || e.asInt() < 1 || static_cast<std::uint32_t>(e.asInt()) > firma->lastRec()) continue;
    firma->goTo(static_cast<std::uint32_t>(e.asInt()));
    std::string dir = trim(feld(*firma, "VERZEICH"));
    if (dir.empty()) dir = firmenOrdner();
    else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    char nr[24];
    std::snprintf(nr, sizeof nr, "%03lld", static_cast<long long>(e.asInt()));
    char zeile[24];
    std::snprintf(zeile, sizeof zeile, "%3zu", n);
    QxProgressSet(0, std::string(zeile) + "Firma " + trim(feld(*firma, "NAME")));
    const FirmenAblage ablage(dir, satz::upper(dir) == satz::upper(firmenOrdner()));
    anhaengen(dir + "QXRECH.DBF", satz::areaOf("RECH", "QXLISTEOPDRUCK"), nr, ablage);
    anhaengen(dir + "QXADR.DBF", satz::areaOf("ADR", "QXLISTEOPDRUCK"), nr, ablage);
    anhaengen(dir + "QXKTO.DBF", satz::areaOf("KTO", "QXLISTEOPDRUCK"), nr, ablage);
  }
  return true;
}

// The leading zero matters because the result is compared as text and forms section names: record
// 3 gives "03" and so "OP-03", and a missing record gives "00".
std::string zweiStellen(long long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", n);
  return b;
}

}  // namespace

namespace {

// The last seek of the item filter in an area: the area, the key, the
// table and where the area stood after it.
struct Gesucht {
  table::WorkArea* area = nullptr;
  std::string key, path;
  std::uint32_t recno = 0;
  bool eof = false;
};
// Account and address each have their own memory, since with a shared one the seek in one table
// would overwrite that of the other and the comparison would fail at each item.
thread_local Gesucht gesuchtAdr, gesuchtKto;

}  // namespace

// Returns 0 with RECH standing on an item that passes the filters, 1 when there is none left. A
// step of 0 tests the current item first, a step of 1 leaves it behind, so a walk is one call with
// 0 and then calls with 1. The caller must have set the order and sought the first item of the
// kind, and the filter variables must exist.
int ListeOp_NPos(long long nSkip) {
  table::WorkArea& rech = satz::areaOf("RECH", "LISTEOP_NPOS");
  // A walk begins anew at a call without a step: its first item is sought.
  if (nSkip == 0) gesuchtAdr = gesuchtKto = Gesucht();
  table::selectArea(rech.number());
  if (nSkip != 0) rech.skip(nSkip);
  const std::string art = textVar("cKTOArt");
  // In this mode the ranges and the other filters are not applied. The item must belong to exactly
  // the account in cKTONr and the kind in cKTOArt, and the first one that differs ends the walk.
  if (varWahr("tfSaldenBest"))
    return !rech.eof() && feld(rech, "KONTONR") == textVar("cKTONr") && feld(rech, "ART") == art ? 0 : 1;
  const std::string von = textVar("cKTOVon"), bis = textVar("cKTOBis");
  const std::string sVon = textVar("cVon"), sBis = trim(textVar("cBis"));
  const std::string frist = textVar("cFrist"), objnr = trim(textVar("cObjNr"));
  const std::string gruppen = "," + trim(textVar("cOBJGruppe")) + ",";
  const std::string selection = trim(textVar("cSelection"));
  const std::string vnr = trim(textVar("cVNr")), verband = trim(textVar("cVerband"));
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* adr = table::areaByAlias("ADR");
  table::WorkArea* info = table::areaByAlias("INFO");
  const bool konso = rech.fieldPos("FIRMANR") > 0 && kto && kto->fieldPos("FIRMANR") > 0;
  // ART only has to begin with cKTOArt, and the first item that does not ends the loop. This
  // relies on an order that keeps the items of a kind together; in another order, later matches
  // would be lost.
  for (; !rech.eof() && feld(rech, "ART").compare(0, art.size(), art) == 0; rech.skip(1)) {
    const std::string konto = feld(rech, "KONTONR");
    if ((!leer(von) && pad(von, 7) > konto) || (!leer(bis) && pad(bis, 7) < konto)) continue;
    const std::string such = feld(rech, "SUCHKODE");
    // The lower limit is padded to the full length, while the upper one is compared over its own
    // length only. An upper limit of "MEI" therefore still lets "MEIER" through, since "MEI" is
    // not less than "MEI".
    if ((!leer(sVon) && pad(sVon, such.size()) > such) || (!sBis.empty() && sBis < such.substr(0, sBis.size())))
      continue;
    // Both sides are year, month, day as text, so text order is date order. An item due on the
    // limit itself stays in, and so does one without a due date, as blanks sort before digits.
    if (!leer(frist) && feld(rech, "FRIST") > pad(frist, 8)) continue;
    if (!objnr.empty() && trim(feld(rech, "OBJNR")) != objnr) continue;
    // The commas around the list and around the group make whole entries match: group 1 is not
    // found in ",12,15,". The order of INFO is put back after the seek because other code may rely
    // on it.
    if (gruppen != ",,") {
      std::string gruppe;
      if (info) {
        table::KeepArea keep;
        const int alt = info->order();
        info->setOrder(1);
        if (info->seek(Value("KO" + feld(rech, "OBJNR")), false)) gruppe = feld(*info, "KEY2").substr(0, 7);
        info->setOrder(alt);
      }
      if (gruppen.find("," + trim(gruppe) + ",") == std::string::npos) continue;
    }
    const std::string key = (konso ? feld(rech, "FIRMANR") : std::string()) + konto;
    for (table::WorkArea* a : {adr, kto}) {
      if (!a) continue;
      a->setOrder(1);
      // The items of an account follow one another: where the area still
      // stands where the walk's last seek of this key left it, it is not
      // sought again.
      Gesucht& g = a == adr ? gesuchtAdr : gesuchtKto;
      // Area, key, table and position must all agree before the seek is saved, because something
      // run between two items may have moved the area. The path guards against the same area now
      // holding a different table.
      if (g.area == a && g.key == key && g.path == a->path() && g.recno == a->recno() && g.eof == a->eof()) continue;
      a->seek(Value(key), false);
      g = {a, key, a->path(), a->recno(), a->eof()};
    }
    // The free condition is evaluated with RECH selected, after account and address have been
    // positioned, so it can refer to the fields of this item's records.
    table::selectArea(rech.number());
    if (!selection.empty() && !lang::eval(selection).isTrue()) continue;
    // The representative on the item takes precedence, and the one on the account counts only
    // where the item has none. With "05" asked for, an item marked "07" is left out even if its
    // account belongs to "05".
    if (!vnr.empty()) {
      const std::string eigen = trim(feld(rech, "VNR"));
      const std::string konten = kto && !kto->eof() ? trim(feld(*kto, "VNR")) : std::string();
      if (eigen != vnr && !(eigen.empty() && konten == vnr)) continue;
    }
    if (!verband.empty() && verband != trim(kto && !kto->eof() ? feld(*kto, "VERBAND") : std::string())) continue;
    return 0;
  }
  return 1;
}

// A blank list currency or the house currency returns the amount unchanged. An item already in the
// list currency gives its own foreign amount, unless that is 0; the rest is converted. With unit 1
// and rate 1.25, an amount of 100 becomes 100 * 1 / 1.25 = 80.
double ListeOp_FwrBetrag(const std::string& kode, double betrag, double fwBetrag) {
  const std::string liste = trim(textVar("cFwKode"));
  std::string haus;
  if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) haus = trim(feld(*sys, "FW_AKTFW"));
  if (liste.empty() || liste == haus) return betrag;
  if (trim(kode) == liste && fwBetrag != 0) return fwBetrag;
  const double kurs = varZahl("nFwKurs");
  return kurs == 0 ? 0.0 : betrag * varZahl("nFwEinheit") / kurs;
}

// Returns 1 when INIMacro gives a number or a text for the condition, 0 for a blank condition or
// another kind of result. RECH is selected first so that the condition meets the items' fields.
int ListeOp_check() {
  const std::string sel = textVar("cSelection");
  table::selectArea("RECH");
  if (leer(sel)) return 0;
  const Value v = lang::callFunction("INIMacro", {Value(sel)});
  return v.isNumber() || v.isText() ? 1 : 0;
}

bool OpKonsolOK() {
  const std::string nr = textVar("cOpNr");
  // The search within one text relies on cOpNr having two digits, as zweiStellen makes it: "05" is
  // found, "03" is not.
  return !nr.empty() && std::string("01,02,05,06").find(nr) != std::string::npos;
}

// The private variables declared here are the interface of the run: the masks fill them, and
// ListeOp_NPos, ListeOp_FwrBetrag and the spreadsheet output read them by name. They end with the
// scope, so these functions need a caller that has declared them.
int QxListeOpDruck() {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  const std::string nr = zweiStellen(z && !z->eof() ? z->recno() : 0);
  Value aOpListe, aOpDBI;
  lang::tryGetVariable("aOpListe", aOpListe);
  lang::tryGetVariable("aOpDBI", aOpDBI);
  if (!aOpDBI.isArray()) aOpDBI = Value::newArray();
  const std::string sektion = "OP-" + nr;
  const std::string datum = datkurz(satz::publicText("cp_datum"));

  lang::PrivateScope scope;
  lang::declarePrivate("cOpNr", Value(nr));
  const Value art = INIFind(aOpListe, Value(sektion), "ART");
  lang::declarePrivate("cKTOArt", Value(art.isText() ? art.text() : std::string()));
  lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
  lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
  lang::declarePrivate("cVon", Value(std::string(15, ' ')));
  lang::declarePrivate("cBis", Value(std::string(15, ' ')));
  lang::declarePrivate("cFrist", Value(std::string(8, ' ')));
  lang::declarePrivate("cObjNr", Value(std::string(8, ' ')));
  lang::declarePrivate("cOBJGruppe", Value(std::string(30, ' ')));
  lang::declarePrivate("cVNr", Value(std::string(3, ' ')));
  lang::declarePrivate("cVerband", Value(""));
  lang::declarePrivate("cSelection", Value(pad(memo(aOpDBI, sektion, "SELECTION"), 99)));
  int sort = std::atoi(trim(memo(aOpDBI, sektion, "SORTIERUNG")).c_str());
  {
    const Value n = INIFind(aOpDBI, Value(sektion), "SORTIERUNG");
    if (n.isNumber()) sort = static_cast<int>(n.asInt());
  }
  // List 10 has a fixed order whatever was stored, and a missing or unreadable entry, which atoi
  // turns into 0, falls back to order 1.
  if (nr == "10") sort = 10;
  else if (sort == 0) sort = 1;
  lang::declarePrivate("nSort", Value(sort));
  Value konso = INIFind(aOpDBI, Value(sektion), "KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cVnrListe", Value(memo(aOpDBI, sektion, "VNRLISTE")));
  lang::declarePrivate("cExcelPath", Value(memo(aOpDBI, "OP", "EXCELPATH")));
  std::string vp = memo(aOpDBI, sektion, "VON-PERIODE"), bp = memo(aOpDBI, sektion, "BIS-PERIODE");
  if (leer(vp)) vp = datum.substr(0, 4) + "/" + datum.substr(4, 2);
  if (leer(bp)) bp = datum.substr(0, 4) + "/01";
  lang::declarePrivate("cVPeriode", Value(vp));
  lang::declarePrivate("cBPeriode", Value(bp));
  lang::declarePrivate("cOPZumDat", Value(std::string(8, ' ')));
  lang::declarePrivate("cRoDifferenz", Value(" "));
  lang::declarePrivate("cFwKode", Value(std::string(3, ' ')));
  lang::declarePrivate("cSicFwDatum", Value(datum));
  lang::declarePrivate("cFwDatum", Value(datum));
  lang::declarePrivate("nFwKurs", Value(0));
  lang::declarePrivate("nFwFaktor", Value(0));
  lang::declarePrivate("nFwEinheit", Value(0));
  std::string faktor;
  if (lang::isFunction("ZkodeFactoring")) {
    table::KeepArea keep;
    const Value f = lang::callFunction("ZkodeFactoring", {});
    faktor = f.isText() ? f.text() : std::string();
  }
  lang::declarePrivate("cFactoring", Value(faktor));
  Value stufen = Value::newArray();
  for (int i = 0; i < 14; ++i) stufen.arr().items.push_back(Value(0));
  lang::declarePrivate("aOpMStufe", stufen);
  lang::declarePrivate("tfSaldenBest", Value(false));
  lang::declarePrivate("cZSumme", Value("N"));
  lang::declarePrivate("cVerKTO", Value(""));
  lang::declarePrivate("nSumKto", Value(0));
  lang::declarePrivate("cDruckArt", Value(" "));

  listenTeil("QXEMASK", {Value("FI LISTE OP"), Value("/Q=27 /Q=-9 /Q=28 /Q=-8 /T<Offene Posten/T>")});
  bool zumDatum = false;
  // The second mask sets the last key anew, so the test for 27 below covers a cancel in either
  // mask. Blank periods are refused only when the mask was not cancelled.
  if (lkey() == -8) {
    listenTeil("QXEMASK", {Value("FI OP ZDAT"), Value("/Q=27 /Q=-9 /T<Offene Posten zur\x81" "ck Datiert/T>")});
    if (lkey() != 27 && (leer(textVar("cVPeriode")) || leer(textVar("cBPeriode")))) {
      QXMENU("FALSCHE");
      return 0;
    }
    zumDatum = true;
  }
  if (lkey() == 27) return 0;

  // The list currency: a foreign one needs a rate at the working date.
  if (!listenKursDa()) return 0;
  // Placed after the mask, so an order typed in there has no effect on list 04.
  if (nr == "04") lang::setVariable("nSort", Value(8));

  // Reached only after the cancel and rate checks, so an abandoned entry changes nothing stored.
  // QxListeOp reads the file once at its start, hence the variable is updated along with the file;
  // otherwise the next run would begin with the old settings.
  Value dbi = aOpDBI;
  dbi = INISet(dbi, Value(sektion), "KONSOLDIERT", lang::getVariable("aKonsoldiert"));
  dbi = INISet(dbi, Value(sektion), "SELECTION", Value(textutil::rtrim(textVar("cSelection"))));
  dbi = INISet(dbi, Value(sektion), "VNRLISTE", Value(textVar("cVnrListe")));
  dbi = INISet(dbi, Value(sektion), "SORTIERUNG", Value(std::to_string(static_cast<int>(varZahl("nSort")))));
  dbi = INISet(dbi, Value(sektion), "VON-PERIODE", Value(textVar("cVPeriode")));
  dbi = INISet(dbi, Value(sektion), "BIS-PERIODE", Value(textVar("cBPeriode")));
  dbi = INISet(dbi, Value("OP"), "EXCELPATH", Value(textVar("cExcelPath")));
  INIWrite(dbi, firmenOrdner() + "QXLISTEOP.DBI");
  if (lang::variableExists("aOpDBI")) lang::setVariable("aOpDBI", dbi);

  // A lower limit alone means just that account. For the search code it means the codes beginning
  // with it, because ListeOp_NPos compares the upper limit by its length.
  if (leer(textVar("cKTOBis")) && !leer(textVar("cKTOVon"))) lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));
  if (leer(textVar("cBis")) && !leer(textVar("cVon"))) lang::setVariable("cBis", Value(textVar("cVon")));

  // Stands before the first exchange of a table, so its destructor puts the company's own tables
  // back on each return that follows, including those after an error message.
  Wiederherstellen zurueck;
  if (zumDatum) {
    auto periode = [](const std::string& p) { return p.substr(0, 4) + (p.size() >= 7 ? p.substr(5, 2) : ""); };
    const std::string v = periode(textVar("cVPeriode")), b = periode(textVar("cBPeriode"));
    lang::setVariable("cVPeriode", Value(v));
    lang::setVariable("cBPeriode", Value(b));
    // Finds the last day of the month by trying the days downwards until one is a valid date: for
    // 202402 the 31st and 30th fail and 20240229 is taken.
    for (const char* tag : {"31", "30", "29", "28"})
      if (lang::stod(b + tag) != 0) {
        lang::setVariable("cOPZumDat", Value(b + tag));
        break;
      }
    if (perioden::BLOG_CreateOp(v, b, textVar("cKTOArt"), textVar("cRoDifferenz")) != 0) {
      QxMsgBox("** Fehler ** QXBLOG.LOG");
      return 0;
    }
    listenTeil("QxIndex", {Value("OPKONSOL")});
    closedbf("RECH");
    opendbf("OPKONSOL", "RECH");
  } else if (!lang::getVariable("aKonsoldiert").arr().items.empty()) {
    if (!konsolidieren(lang::getVariable("aKonsoldiert"), zurueck)) return 0;
  }

  table::WorkArea& rech = satz::areaOf("RECH", "QXLISTEOPDRUCK");
  table::selectArea(rech.number());
  rech.goTop();
  const int s = static_cast<int>(varZahl("nSort"));
  const char* key = s == 7    ? "art+datum+nummer"
                    : s == 8  ? "art+kontonr+datum"
                    : s == 9  ? "art+objnr+kontonr+datum"
                    : s == 10 ? "art+vnr+kontonr+datum"
                    : s == 11 ? "art+vnr+kontonr+frist"
                              : nullptr;
  // Orders 7 to 11 are built for this run in a file of their own. The order list is cleared first
  // so that the new order is number 1, and ART leads the keys because the seek and ListeOp_NPos
  // depend on it. For the others, a number above the table's order count falls back to 1.
  if (key) {
    rech.orderListClear();
    rech.orderCreate(firmenOrdner() + "ZWIOP" + trim(satz::publicText("cp_sbnr")) + ".NTX", key, {}, false);
    rech.setOrder(1);
  } else {
    rech.setOrder(s <= rech.orderCount() ? s : 1);
  }
  rech.seek(Value(textVar("cKTOArt")), true);

  if (ListeOp_NPos(0) == 1) {
    QxMsgBox("Keine Daten vorhanden !");
    return 0;
  }
  // Only ListeOp declares nOpWahl, while the run can also be called directly. Without the variable
  // the list is printed.
  Value wahl;
  lang::tryGetVariable("nOpWahl", wahl);
  if (wahl.isNumber() && wahl.asInt() == -3) {
    if (!leer(textVar("cVnrListe"))) listenTeil("op_excel_Nach_VNRListe", {});
    else listenTeil("op_excel", {Value(false)});
    return 0;
  }
  if (nr == "05") {
    const std::uint32_t start = rech.recno();
    std::vector<double> summe(14, 0.0);
    for (int ende = ListeOp_NPos(0); ende == 0; ende = ListeOp_NPos(1)) {
      const double offen = zahl(rech, "BETRAG") - zahl(rech, "BIS_ZAHL") - zahl(rech, "BIS_SKONTO") -
                           zahl(rech, "BIS_GUT") - zahl(rech, "BIS_SONS");
      const double fw =
          zahl(rech, "FW_BETRAG") - zahl(rech, "FW_BIS_ZAH") - zahl(rech, "FW_BIS_SKO") - zahl(rech, "FW_BIS_SON");
      double op = ListeOp_FwrBetrag(feld(rech, "FW_KODE"), offen, fw);
      if (feld(rech, "FART") != "R") op = -op;
      // Levels above 9 are counted in slot 9 and negative ones in slot 0, and slot 10 holds the
      // total. An open 100 with FART "R" and an open 40 of another kind give 100 - 40 = 60 there.
      summe[static_cast<std::size_t>(std::clamp(mahnStufe(rech), 0, 9))] += op;
      summe[10] += op;
    }
    Value a = Value::newArray();
    for (double d : summe) a.arr().items.push_back(Value(d));
    lang::setVariable("aOpMStufe", a);
    // Back on the first item, with its account and address current again.
    rech.goTo(start);
    ListeOp_NPos(0);
  }
  {
    // On a server company the print reads in one read snapshot: the head
    // table's count and the items' accounts and addresses are asked once,
    // not again at each item.
    std::optional<server::Snapshot> schnappschuss;
    // The snapshot lasts until the end of this block, so it covers the print and nothing after it.
    // None is begun where a unit is already active.
    if (rech.server() && !server::Unit::active()) schnappschuss.emplace();
    LiLaDruck(Value(firmenOrdner() + "QXLISTEOP.INI"), Value(""));
  }
  return 0;
}

// Choice -2 opens the form in the designer, -3 and -5 start the run, and other values only reopen
// the tables. nOpWahl is declared private so that the run beneath can tell spreadsheet from print.
int ListeOp(const Value& nOpWahl) {
  lang::PrivateScope scope;
  lang::declarePrivate("nOpWahl", nOpWahl);
  const long long k = nOpWahl.isNumber() ? nOpWahl.asInt() : 0;
  if (k == -2) {
    table::WorkArea* z = table::areaByAlias("ZWIPOS");
    lang::declarePrivate("cOpNr", Value(zweiStellen(z && !z->eof() ? z->recno() : 0)));
    LiLaDruck(Value(firmenOrdner() + "QXLISTEOP.INI"), Value("/DESIGNER"));
  } else if (k == -3 || k == -5) {
    QxListeOpDruck();
  }
  table::KeepArea keep;
  opendbf("QXRECH", "RECH");
  opendbf("QXKTO", "KTO");
  return 0;
}

int QxListeOp() {
  lang::PrivateScope scope;
  Value register_ = Value::newArray();
  lang::declarePrivate("aOPDBF", register_);
  lang::declarePrivate("aOpDBI", INIRead(firmenOrdner() + "QXLISTEOP.DBI"));
  lang::declarePrivate("cKopfText", Value(""));
  const Value firma = publicValue("aINIFirma");
  const Value dinfo = firma.isArray() ? INIFind(firma, Value("QXDINFO"), "QXOPEN") : Value();
  if (dinfo.isText() && !leer(dinfo.text())) {
    // A table already open under its alias is left alone, so it does not come under the closing at
    // the end of this function.
    if (!table::areaByAlias("FIRMA")) ifopendbf(register_, "QXFIRMA", "FIRMA");
    if (!table::areaByAlias("DINFO")) ifopendbf(register_, "QXDINFO", "DINFO");
  }
  listenEingang(*bericht("OP"));
  Value r = lang::getVariable("aOPDBF");
  ifclosedbfAll(r);
  return 0;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
using qx::lang::args::numberOr;
QX_FUNCTION(QxListeOp) { return Value(listen::QxListeOp()); }
QX_FUNCTION(ListeOp) { return Value(listen::ListeOp(args.size() > 0 ? args[0] : Value())); }
QX_FUNCTION(OpKonsolOK) { return Value(listen::OpKonsolOK()); }
QX_FUNCTION(QxListeOpDruck) { return Value(listen::QxListeOpDruck()); }
QX_FUNCTION(ListeOp_NPos) { return Value(listen::ListeOp_NPos(static_cast<long long>(numberOr(args[0])))); }
QX_FUNCTION(ListeOp_Pos) { return Value(0); }
QX_FUNCTION(ListeOp_FwrBetrag) {
  // A currency code that is not text counts as empty, so the item is converted by the rate instead
  // of using its own foreign amount.
  return Value(listen::ListeOp_FwrBetrag(args.size() > 0 && args[0].isText() ? args[0].text() : std::string(),
                                         numberOr(args[1]), numberOr(args[2])));
}
QX_FUNCTION(ListeOp_check) { return Value(listen::ListeOp_check()); }
}  // namespace
