// The account sheet's entry (menu code "L/2"), variant names and locks, the
// run ListeKBlatt_Druck (selection memory QXLISTEKBLATT.DBI, the mask "FI
// LISTE KBLATT", the entry-selection table, currency and rate, ZWIWERTE and
// neukto, the computation per company, the booked-accounts filter and the
// output order) and the print of one account per print call, stepped by the
// after-position hook ListeKBlatt_NachDruckPos.
#include <algorithm>
#include <set>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "platform/os/path.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/guarded.h"
#include "platform/table/indexkey.h"
#include "platform/table/ntx.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/kblatt.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// The print run's word when no account of the range has rows to print.
constexpr const char* kKeinKonto = "Kein Konto der Auswahl gefunden: nichts zu drucken.";

bool beginntMit(const std::string& s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
std::string zweiStellen(long long n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

Value zwiwerteStruktur() {
  return Value::array({feldDef("KONTONR", "C", 7, 0),  feldDef("PERIODE", "C", 5, 0),   feldDef("BELEGNR", "C", 15, 0),
                       feldDef("DATUM", "C", 8, 0),    feldDef("SOLL", "N", 15, 2),     feldDef("HABEN", "N", 15, 2),
                       feldDef("BUCH_TEXT", "C", 30, 0), feldDef("BUCH_2TEXT", "C", 30, 0), feldDef("GKONTO", "C", 7, 0),
                       feldDef("KST", "C", 15, 0),     feldDef("KST2", "C", 15, 0),     feldDef("KTRAEGER", "C", 15, 0),
                       feldDef("ST_SCHL", "C", 3, 0),  feldDef("ST_BETRAG", "N", 12, 2), feldDef("JOURNAL", "C", 6, 0),
                       feldDef("RECH_NR", "C", 15, 0), feldDef("EIN_DAT", "C", 8, 0),   feldDef("SPLITNR", "C", 5, 0),
                       feldDef("BUCHSNR", "C", 8, 0),  feldDef("EIN_UHR", "C", 6, 0),   feldDef("ART", "C", 2, 0),
                       feldDef("BUCH_ART", "C", 3, 0), feldDef("USTID", "C", 14, 0)});
}
// The account table; FW_KODE and UMGERECHN tell the print which accounts
// of a foreign-currency sheet were converted at the run's rate.
Value neuktoStruktur() {
  return Value::array({feldDef("KONTONR", "C", 7, 0), feldDef("SALDONEU", "C", 2, 0), feldDef("KONTOBEZ", "C", 30, 0),
                       feldDef("FW_KODE", "C", 3, 0), feldDef("UMGERECHN", "C", 1, 0)});
}

// A function reached by name; a missing one says so.
bool vorhanden(const std::string& name) {
  if (lang::isFunction(name)) return true;
  QxMsgBox("Programmteil " + name + " nicht vorhanden");
  return false;
}

// The variant section's key of the ZWIPOS row.
std::string sperreVon(const std::string& nr) {
  Value ini;
  lang::tryGetVariable("aKBlattINI", ini);
  return textVon(INIFind(ini, Value("KBLATT-" + nr), "SPERRE"));
}
std::string zwiposNr() {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  return zweiStellen(z && !z->eof() ? static_cast<long long>(z->recno()) : 0);
}

// The entry-selection table of the kind: the kept file opened exclusively,
// a new one when it is missing or in use (the clerk is told that the
// remembered accounts do not count then), indexed on the account number.
void ewahlOeffnen(const std::string& art) {
  std::string datei = textVar("cQXTemp") + "KBLATT_EINZELWAHL_" + art;
  const Value struktur = Value::array({feldDef("KONTONR", "C", 7, 0)});
  bool offen = false;
  if (Qxfile(datei + ".DBF")) {
    try {
      offen = table::useArea(true, "", datei + ".DBF", "EWAHL", false, false) != nullptr;
    } catch (const lang::RuntimeError&) {
      offen = false;
    }
    if (!offen) {
      const std::string gemerkt = datei;
      offen = CreateDBFTemp(datei, std::string("EWAHL"), struktur) == 0;
      QxMsgBox("Einzelauswahl " + os::shownPath(gemerkt + ".DBF") + " ist in Benutzung: die gemerkten Konten gelten in diesem Lauf "
               "nicht, das Kontoblatt nimmt den Kontenbereich.");
    }
  } else {
    offen = CreateDBFTemp(datei, std::string("EWAHL"), struktur) == 0;
  }
  lang::setVariable("cDateiEWahl", Value(datei));
  if (!offen) return;
  table::WorkArea* e = table::areaByAlias("EWAHL");
  if (!e) return;
  table::selectArea("EWAHL");
  e->orderListClear();
  e->orderCreate(datei, "kontonr", Value(), false);
}

// What a run ends however it ends: the progress display, ZWIWERTE and
// EWAHL, and the message of what could not be listed.
struct LaufEnde {
  bool fortschritt = false;
  ~LaufEnde() {
    if (fortschritt) QxProgressENDE();
    kblattSuche().beenden();
    closedbf("ZWIWERTE");
    closedbf("EWAHL");
  }
};

// The output order of ZWIWERTE: kontonr+right(periode,2)+left(periode,2)
// followed by the day and the number fields (datum+belegnr or
// ein_dat+buchsnr).  On a table file of the character fields the account
// sheet creates, the keys are those fields' bytes put together here, as
// evaluating the text gives them, and the index file is the one
// ORDCREATE builds from the text; otherwise ORDCREATE itself.
struct Ausgabe {
  std::string text;
  struct Teil {
    int von, len;
  };
  std::vector<Teil> teile;
  bool zeichen = false;
  int keySize = 0;
  // The key of a record's bytes, appended to k (a text or the index
  // builder's key memory).
  template <class Bytes>
  void schluessel(const char* r, Bytes& k) const {
    for (const Teil& t : teile) k.insert(k.end(), r + t.von, r + t.von + t.len);
  }
};

Ausgabe ausgabeVon(table::WorkArea& w, const char* tag, const char* nummer) {
  Ausgabe a;
  a.text = std::string("kontonr+right(periode,2)+left(periode,2)+") + lang::lowerText(tag) + "+" +
           lang::lowerText(nummer);
  a.zeichen = !w.server();
  auto teil = [&](const char* name, int ab, int len) {
    const int pos = w.fieldPos(name);
    if (!pos) return void(a.zeichen = false);
    const table::Field& f = w.fields()[static_cast<std::size_t>(pos - 1)];
    if (f.type != 'C' || f.len < 2) return void(a.zeichen = false);
    a.teile.push_back({f.offset + (ab < 0 ? f.len + ab : ab), len ? len : f.len});
  };
  teil("KONTONR", 0, 0);
  teil("PERIODE", -2, 2);
  teil("PERIODE", 0, 2);
  teil(tag, 0, 0);
  teil(nummer, 0, 0);
  for (const Ausgabe::Teil& t : a.teile) a.keySize += t.len;
  return a;
}

// The keys of the rows in record order, as the index builder takes them.
using Schluessel = std::vector<char, table::LargeAllocator<char>>;

// Indexes ZWIWERTE in the output order; schluessel: the keys of its
// records 1..n one after the other (keySize bytes each), already gathered
// from the records as they stand, or nullptr to read them.
void ausgabeOrdnung(table::WorkArea& w, const std::string& datei, const Ausgabe& a, Schluessel* schluessel) {
  if (!a.zeichen) {
    w.orderCreate(datei, a.text, Value(), false);
    return;
  }
  table::IndexSpec spec;
  spec.keyExpr = a.text;
  spec.keySize = a.keySize;
  const std::string pfad = datei + ".NTX";
  w.orderListClear();
  table::guarded("ORDCREATE", [&] {
    table::Table& t = w.table();
    table::NtxBuilder b(spec, pfad);
    const std::uint32_t n = t.refreshCount();
    const auto laenge = static_cast<std::size_t>(a.keySize);
    if (schluessel && schluessel->size() != static_cast<std::size_t>(n) * laenge) schluessel = nullptr;
    if (schluessel) {
      b.adoptKeys(std::move(*schluessel));
      b.write(pfad);
      return;
    }
    b.reserve(n);
    std::string k;
    for (std::uint32_t i = 1; i <= n; ++i) {
      k.clear();
      a.schluessel(t.record(i), k);
      b.add(k, i);
    }
    b.write(pfad);
  });
  table::trustIndexExpressions(pfad, a.text, "");
  w.orderListAdd(pfad);
  w.goTop();
}

std::string memoWert(const Value& dbi, const std::string& key) { return textVon(INIFind(dbi, Value("WERTE"), key)); }

}  // namespace

int ListeKBlatt_Druck() {
  const std::string nr = textVar("cKBlattNr");
  const long long key = static_cast<long long>(varZahl("nKBlattWahl"));
  Value aIni;
  lang::tryGetVariable("aKBlattINI", aIni);
  if (!aIni.isArray()) aIni = INIRead(firmaVerzeichnis() + "QXLISTEKBLATT.INI");
  const Value dbi = INIRead("QXLISTEKBLATT.DBI");
  const std::string art = textVon(INIFind(aIni, Value("KBLATT-" + nr), "ART"));
  const std::string sb = lang::upperText(varText("cp_sbnr"));

  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(art));
  lang::declarePrivate("cKTOVon", Value(memoWert(dbi, art + "-KTO-VON")));
  lang::declarePrivate("cKTOBis", Value(memoWert(dbi, art + "-KTO-BIS")));
  Value konso = INIFind(dbi, Value("WERTE"), "KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cVPeriode", Value(memoWert(dbi, "SPALTE-PERIODE-VON")));
  lang::declarePrivate("cBPeriode", Value(memoWert(dbi, "SPALTE-PERIODE-BIS")));
  lang::declarePrivate("cBeBucht", Value(memoWert(dbi, "BEBUCHTE-" + nr)));
  const Value sort = INIFindNum(dbi, Value("WERTE"), "SORTIERUNG");
  lang::declarePrivate("nSort", Value(sort.isNumber() ? sort.asInt() : 0));
  lang::declarePrivate("cVorschau", Value(memoWert(dbi, "VORSCHAU-" + sb)));
  lang::declarePrivate("cZwSumme", Value(memoWert(dbi, "EXCEL-OHNE-ZWSUMME")));
  lang::declarePrivate("cFwKode", Value(std::string(3, ' ')));
  lang::declarePrivate("cSplitDruck", Value(memoWert(dbi, "SPLIT-DRUCK")));
  lang::declarePrivate("cDateiEWahl", Value(textVar("cQXTemp") + "KBLATT_EINZELWAHL_" + art));
  lang::declarePrivate("cKBlattDatei", Value(""));
  // The mask's switch into the entry selection.
  lang::declarePrivate("cKBlattEWahl", Value(" "));

  if (trim(textVar("cKTOVon")).empty()) lang::setVariable("cKTOVon", Value(std::string(7, ' ')));
  if (trim(textVar("cKTOBis")).empty()) lang::setVariable("cKTOBis", Value(std::string(7, ' ')));
  if (trim(textVar("cBeBucht")).empty()) lang::setVariable("cBeBucht", Value("J"));
  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));

  LaufEnde ende;
  ewahlOeffnen(art);

  if (!vorhanden("QXEMASK")) return 0;
  lang::callFunction("QXEMASK", {Value("FI LISTE KBLATT"), Value("/ESC=on /T<Kontoblatt/T>")});
  if (lkey() == 27) return 0;

  // The currency of the amounts and its latest rate on the working date.
  lang::declarePrivate("cSicFwDatum", Value(datkurz(varText("cp_datum"))));
  lang::declarePrivate("nFwKurs", Value(0));
  lang::declarePrivate("nFwFaktor", Value(0));
  lang::declarePrivate("cFwDatum", Value(textVar("cSicFwDatum")));
  lang::declarePrivate("nFwEinheit", Value(0));
  if (!leer(textVar("cFwKode")) && vorhanden("FwrErmKurs")) lang::callFunction("FwrErmKurs", {});

  QxProgressStart("FI LISTE KBLATT", "Kontoblatt");
  ende.fortschritt = true;

  Value memo = dbi;
  auto setze = [&](const std::string& k, const Value& v) { INISet(memo, Value("WERTE"), k, v); };
  Value a;
  lang::tryGetVariable("aKonsoldiert", a);
  setze("KONSOLDIERT", a.isArray() ? a : Value::newArray());
  setze("SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  setze("SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  setze(art + "-KTO-VON", Value(textVar("cKTOVon")));
  setze(art + "-KTO-BIS", Value(textVar("cKTOBis")));
  setze("BEBUCHTE-" + nr, Value(textVar("cBeBucht")));
  Value s;
  lang::tryGetVariable("nSort", s);
  setze("SORTIERUNG", s.isNumber() ? s : Value(0));
  setze("SPLIT-DRUCK", Value(textVar("cSplitDruck")));
  setze("EXCEL-OHNE-ZWSUMME", Value(textVar("cZwSumme")));
  setze("VORSCHAU-" + sb, Value(textVar("cVorschau")));
  INIWriteMemo(memo, "QXLISTEKBLATT.DBI");

  // A foreign currency without a rate would list amounts it cannot give.
  const KBlattWaehrung fw = kblattWaehrung();
  if (fw.fremd && varZahl("nFwKurs") == 0) {
    QxMsgBox("Kein Kurs fuer die Waehrung " + trim(fw.kode) + " bis zum " + datlang(textVar("cSicFwDatum")) +
             ": das Kontoblatt wird nicht erstellt !");
    return 0;
  }

  lang::setVariable("cVPeriode", Value(ohneStriche(textVar("cVPeriode"))));
  lang::setVariable("cBPeriode", Value(ohneStriche(textVar("cBPeriode"))));
  if (trim(textVar("cKTOBis")).empty() && !trim(textVar("cKTOVon")).empty())
    lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));

  std::string zwiDatei = textVar("cQXTemp") + "KBlatt", neuDatei = textVar("cQXTemp") + "NEUKTO";
  closedbf("NEUKTO");
  // The index on kontonr+datum+periode is built after the computation's
  // appends; until then KBlattSuche finds the rows the computation seeks.
  const bool ohneSuche = kblattOhneSuche();
  if (CreateDBFTemp(zwiDatei, std::string("ZWIWERTE"), zwiwerteStruktur(),
                    ohneSuche ? Value("kontonr+datum+periode") : Value("")) != 0 ||
      CreateDBFTemp(neuDatei, std::string("NEUKTO"), neuktoStruktur(), Value("kontonr")) != 0) {
    QxProgressENDE();
    ende.fortschritt = false;
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return 0;
  }
  lang::setVariable("cKBlattDatei", Value(zwiDatei));

  kblattProtokoll().leeren();
  if (!ohneSuche) kblattSuche().starten(zwiDatei, nr == "02");
  if (!vorhanden("ListeKBlatt_Ermitteln")) return 0;
  if (a.isArray() && !a.arr().items.empty()) {
    for (const KonsoFirma& f : susaKonsoFirmen(a))
      lang::callFunction("ListeKBlatt_Ermitteln", {Value(f.name), Value(f.verzeich)});
  } else {
    std::string name;
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
    lang::callFunction("ListeKBlatt_Ermitteln", {Value(name), Value("")});
  }

  // The filter reads the rows in record order and the output order is
  // built next: the run's index on kontonr+datum+periode is not needed.
  // The filter's pass gathers the output order's keys of the records it
  // reads, up to the bytes the index builder sorts in memory at once; when
  // it deleted no row they are the keys of the table's records.  A larger
  // sheet's order reads its rows again.
  kblattSuche().beenden();
  const bool belegOrdnung = s.asDouble() == 0 || nr == "02";
  Ausgabe ausgabe;
  if (table::WorkArea* z = table::areaByAlias("ZWIWERTE"))
    ausgabe = ausgabeVon(*z, belegOrdnung ? "DATUM" : "EIN_DAT", belegOrdnung ? "BELEGNR" : "BUCHSNR");
  Schluessel schluessel;
  bool gesammelt = false;
  if (ausgabe.zeichen) {
    bool zuViele = false;
    // Room for every row's key at once (as much as the pass gathers at
    // most): grown key by key the keys would be copied into ever new memory.
    if (table::WorkArea* z = table::areaByAlias("ZWIWERTE"))
      schluessel.reserve(std::min<std::size_t>(static_cast<std::size_t>(z->lastRec()) * static_cast<std::size_t>(ausgabe.keySize),
                                               table::NtxBuilder::kRunBytes + static_cast<std::size_t>(ausgabe.keySize)));
    gesammelt = kblattFilter([&](std::uint32_t, const char* r) {
      if (schluessel.size() < table::NtxBuilder::kRunBytes) ausgabe.schluessel(r, schluessel);
      else zuViele = true;
    });
    gesammelt = gesammelt && !zuViele;
    if (!gesammelt) Schluessel().swap(schluessel);
  } else {
    ListeKBlatt_Filter();
  }

  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w) return 0;
  table::selectArea("ZWIWERTE");
  w->orderListClear();
  if (!ausgabe.zeichen) ausgabe = ausgabeVon(*w, belegOrdnung ? "DATUM" : "EIN_DAT", belegOrdnung ? "BELEGNR" : "BUCHSNR");
  ausgabeOrdnung(*w, zwiDatei, ausgabe, gesammelt ? &schluessel : nullptr);
  QxProgressENDE();
  ende.fortschritt = false;
  w->goTop();

  if (key == -3) {
    if (vorhanden("ListeKBlatt_excel")) lang::callFunction("ListeKBlatt_excel", {});
  } else {
    const bool stapel = !beginntMit(textVar("cVorschau"), "N");
    if (stapel) LiLaDruckStapelStart();
    table::WorkArea* neu = table::areaByAlias("NEUKTO");
    if (neu) neu->setOrder(1), neu->goTop();
    int gedruckt = 0;
    for (; neu && !neu->eof(); neu->skip(1)) {
      table::selectArea("NEUKTO");
      if (!w->seek(Value(feld(*neu, "KONTONR")), false)) continue;
      const std::uint32_t satz = neu->recno();
      LiLaDruck(Value(firmaVerzeichnis() + "QXLISTEKBLATT.INI"), Value(""));
      ++gedruckt;
      table::selectArea("NEUKTO");
      neu->goTo(satz);
    }
    if (stapel) LiLaDruckStapelEnde(Value(), Value());
    // An account range of another kind than the variant's (a debtor's
    // number under the general-ledger variant) or without postings leaves
    // nothing to print: the clerk is told so instead of an empty preview.
    if (gedruckt == 0) QxMsgBox(kKeinKonto);
  }

  const std::string fehlt = kblattProtokoll().meldung();
  if (!fehlt.empty()) QxMsgBox(fehlt);
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(QxListeKBlatt) {
  qx::lang::PrivateScope scope;
  Value firma;
  qx::lang::tryGetVariable("aINIFirma", firma);
  const Value u = qx::INIFind(firma, Value("PARAMETER"), "BUCH-USTID");
  qx::lang::declarePrivate("tfUStID", Value(u.isText() && u.text() == "ON"));
  struct Perioden {
    ~Perioden() { qx::fibu::CLOSEPERIODE(); }
  } perioden;
  listen::listenEingang(*listen::bericht("KB"));
  return Value(0);
}

QX_FUNCTION(ListeKBlatt_Name) {
  const std::string nr = listen::zwiposNr();
  Value ini;
  qx::lang::tryGetVariable("aKBlattINI", ini);
  const std::string sperre = listen::sperreVon(nr);
  if (sperre.empty() || listen::beginntMit(sperre, "2")) return qx::INIFind(ini, Value("KBLATT-" + nr), "NAME");
  return Value("");
}

QX_FUNCTION(ListeKBlatt) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nKBlattWahl", args[0]);
  const std::string nr = listen::zwiposNr();
  qx::lang::declarePrivate("cKBlattNr", Value(nr));
  if (!listen::sperreVon(nr).empty()) {
    if (listen::vorhanden("QXMENU")) qx::lang::callFunction("QXMENU", {Value("GESPERRT")});
    return Value(0);
  }
  // However the run ends: no remembered split group, no open period.
  struct Zurueck {
    ~Zurueck() {
      for (const char* p : {"cKBlattPeriode", "cKBlattLetzteSplitnr"})
        if (qx::lang::variableExists(p)) qx::lang::setVariable(p, Value(""));
      qx::fibu::CLOSEPERIODE();
    }
  } zurueck;
  const long long key = args[0].isNumber() ? args[0].asInt() : 0;
  if (key == -2) qx::LiLaDruck(Value(qx::fibu::firmaVerzeichnis() + "QXLISTEKBLATT.INI"), Value("/DESIGNER"));
  else if (key == -3 || key == -5) listen::ListeKBlatt_Druck();
  return Value(0);
}

QX_FUNCTION(ListeKBlatt_Druck) { return Value(listen::ListeKBlatt_Druck()); }
QX_FUNCTION(ListeKBlatt_Filter) { return Value(listen::ListeKBlatt_Filter()); }

QX_FUNCTION(ListeKBlatt_NachDruckPos) {
  qx::table::WorkArea* w = qx::table::areaByAlias("ZWIWERTE");
  qx::table::WorkArea* neu = qx::table::areaByAlias("NEUKTO");
  if (!w) return Value(1);
  qx::table::selectArea("ZWIWERTE");
  w->skip(1);
  if (w->eof() || !neu) return Value(1);
  return Value(qx::fibu::feld(*w, "KONTONR") != qx::fibu::feld(*neu, "KONTONR") ? 1 : 0);
}

}  // namespace
