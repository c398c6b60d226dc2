// The period index run: every period of the register gets its tables'
// indexes rebuilt, and on the way its journal QXBUCH and cash book QXKASBU
// are brought to the structure of the company's tables of the same name
// when they lack what the company's settings call for (the descending key
// DATUM_DSC, the VAT id USTID, a cost-centre field as wide as KST-LAENGE;
// a cash book's voucher number of 5 and its second cost centre KST2).
//
// A conversion never touches the table it converts until its successor is
// complete: the new table is written beside it under a name of its own
// (QXBUCHNEU.DBF, QXKASBUNEU.DBF), every record and every value read back
// and compared with the old one, and only then the old table renamed to
// its backup (QXBUCHOLD.DBF, QXKASBU.ALT) and the new one to its name.  A
// successor that does not hold the old data (a record missing, a value
// that does not fit the company's structure) is removed again and the
// period keeps its table.  A committed period's journal is never converted
// (the display box says so); its orders are rebuilt on the held journal,
// past the catalogue's structure update.  A run stopped between the two renames leaves the
// backup and the verified successor; the next run finishes the swap.  A
// period whose journal someone else has open is passed over.
//
// On the database server the same conversion runs on a copy of the table's
// records in the clerk's temp folder; the verified successor goes to the
// server beside the table (QXBUCHNEU, QXKASBUNEU) and the two are
// exchanged in one server transaction, the table kept as QXBUCHOLD or
// QXKASBUALT, the successor with the table's orders.  Until that
// transaction the table is unchanged; the journal stays held alone
// throughout.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/error.h"
#include "platform/table/table.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu::perioden {

namespace {

void anzeige(const std::string& zeile) {
  if (lang::isFunction("CRTBOX")) lang::callFunction("CRTBOX", {Value(zeile)});
}

// A message the clerk confirms; in a run without a clerk (the night run)
// only the display line is written.
void meldung(const std::string& text) {
  if (lang::variableExists("cNachtlaufTextGesamt") || !lang::isFunction("QxMsgBox")) return;
  lang::callFunction("QxMsgBox", {Value(text)});
}

void index(const char* katalog) {
  if (lang::isFunction("QxIndex")) lang::callFunction("QxIndex", {Value(katalog), Value(false)});
}

std::string iniText(std::string_view abschnitt, std::string_view schluessel) {
  Value ini;
  if (!lang::tryGetVariable("aINIFirma", ini) || !ini.isArray()) return {};
  const Value v = INIFind(ini, Value(std::string(abschnitt)), schluessel);
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

const table::FieldDef* feldDef(const table::Structure& s, std::string_view name) {
  for (const auto& f : s)
    if (satz::upper(f.name) == satz::upper(name)) return &f;
  return nullptr;
}

std::string rechtsOhne(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Does the value of the new record say what the old one said?
bool gleich(const Value& alt, const Value& neu) {
  if (alt.isText() && neu.isText()) return rechtsOhne(alt.text()) == rechtsOhne(neu.text());
  if (alt.isNumber() && neu.isNumber()) return std::fabs(alt.asDouble() - neu.asDouble()) < 5e-7;
  if (alt.isNil() || neu.isNil()) return alt.isNil() == neu.isNil();
  return satz::valueText(alt) == satz::valueText(neu);
}

enum class Umsetzung { Fertig, Zaehlung, Werte, Fehlgeschlagen };

// The table `alt` (open alone) written to `neuDatei` with the structure
// `ziel`, fields taken by name, DATUM_DSC made for a journal; then every
// record read back and compared.  The new file is closed, and removed
// again when it does not hold the old data.
Umsetzung schreiben(table::WorkArea& alt, const std::string& neuDatei, const table::Structure& ziel, bool datumDsc) {
  if (Qxfile(neuDatei)) QxFErase(neuDatei);
  std::string datei = neuDatei;
  if (CreateDBFTemp(datei, std::string("UMSNEU"), strukturArray(ziel)) != 0) return Umsetzung::Fehlgeschlagen;
  if (satz::upper(datei) != satz::upper(neuDatei)) {
    closedbf("UMSNEU");
    QxFErase(datei);
    return Umsetzung::Fehlgeschlagen;
  }
  table::WorkArea* neu = table::areaByAlias("UMSNEU");
  if (!neu) return Umsetzung::Fehlgeschlagen;
  table::Table& a = alt.table();
  table::Table& n = neu->table();
  // the fields both have, by name
  std::vector<std::pair<int, int>> paare;
  for (int i = 0; i < a.fieldCount(); ++i) {
    const int j = n.fieldIndex(a.fields()[static_cast<std::size_t>(i)].name);
    if (j >= 0) paare.emplace_back(i, j);
  }
  const int dsc = datumDsc ? n.fieldIndex("DATUM_DSC") : -1;
  const int einDat = n.fieldIndex("EIN_DAT");
  const bool dscText = dsc >= 0 && n.fields()[static_cast<std::size_t>(dsc)].type == 'C';
  Umsetzung ergebnis = Umsetzung::Fertig;
  try {
    const std::uint32_t anzahl = a.recCount();
    std::string rec;
    for (std::uint32_t r = 1; r <= anzahl; ++r) {
      const std::string quelle(a.record(r), a.recordLength());
      rec = n.blankRecord();
      if (table::Table::isDeleted(quelle.data())) table::Table::setDeleted(rec.data(), true);
      for (const auto& [i, j] : paare) n.putField(rec.data(), j, a.getField(quelle.data(), i));
      if (dscText) {
        const Value d = einDat >= 0 ? n.getField(rec.data(), einDat) : Value("");
        const std::string tag = d.isText() ? d.text() : satz::valueText(d);
        n.putField(rec.data(), dsc, Value(QxNumDescend(pad(tag, 8) + satz::zeroPadded(r, 5))));
      }
      n.appendRecord(rec.data());
    }
    neu->commit();
    // read back: the count, then every value of every record
    if (n.recCount() != anzahl) ergebnis = Umsetzung::Zaehlung;
    for (std::uint32_t r = 1; ergebnis == Umsetzung::Fertig && r <= anzahl; ++r) {
      const std::string quelle(a.record(r), a.recordLength());
      const std::string ziel(n.record(r), n.recordLength());
      for (const auto& [i, j] : paare)
        if (j != dsc && !gleich(a.getField(quelle.data(), i), n.getField(ziel.data(), j))) {
          ergebnis = Umsetzung::Werte;
          break;
        }
    }
  } catch (const std::exception&) {
    ergebnis = Umsetzung::Werte;  // a value the new field cannot hold
  }
  closedbf("UMSNEU");
  if (ergebnis != Umsetzung::Fertig) QxFErase(neuDatei);
  return ergebnis;
}

// The verified successor takes the table's name, the table goes to its
// backup; a failed second rename gives the table its name back.
bool tauschen(const std::string& datei, const std::string& neuDatei, const std::string& sicherung) {
  if (Qxfile(sicherung)) QxFErase(sicherung);
  if (QxfRename(datei, sicherung) != 0) return false;
  if (QxfRename(neuDatei, datei) != 0) {
    QxfRename(sicherung, datei);
    return false;
  }
  return true;
}

// A swap stopped after its first rename: the backup and the verified
// successor are there, the table is not.
void tauschBeenden(const std::string& datei, const std::string& neuDatei) {
  if (!Qxfile(datei) && Qxfile(neuDatei)) QxfRename(neuDatei, datei);
}

// A folder path as the file system names it.
std::string nativ(const std::string& p) {
  const os::MappedPath m = os::toNativePath(QxGetDir(p));
  return m.ok() ? m.path : std::string();
}

// The conversion of a table on the database server, open alone in `alt`:
// its records copied to a folder of the clerk's temp folder and converted
// there as a folder table is (every value read back); the successor
// uploaded beside the table as `neu` with the table's orders (the upload
// compares every byte it stored); then, in one server transaction, the
// successor takes the table's name and the table becomes the backup
// `sicherung`.  Nothing of the table changes before that transaction, so
// a failure leaves it as it was; `fehler` gets the server's refusal.
Umsetzung amServerUmsetzen(table::WorkArea& alt, const std::string& dir, const std::string& name, const std::string& neu,
                           const std::string& sicherung, const table::Structure& ziel, bool datumDsc,
                           std::string& fehler) {
  const std::string temp = satz::publicText("cQXTemp") + "QXUMS\\";
  const std::string neuDatei = dir + neu + ".DBF";
  struct Aufraeumen {
    std::string temp, neuDatei;
    ~Aufraeumen() {
      for (const char* a : {"UMSALT", "UMSNTX", "UMSNEU"})
        if (table::areaByAlias(a)) closedbf(a);
      for (const std::string& f : {neuDatei, neuDatei.substr(0, neuDatei.size() - 4) + ".DBT"})
        if (Qxfile(f)) QxFErase(f);
      std::error_code ec;
      std::filesystem::remove_all(nativ(temp), ec);
    }
  } aufraeumen{temp, neuDatei};
  std::vector<std::pair<std::string, std::string>> ordnungen;
  if (const table::ServerData* d = alt.server())
    for (int i = 1; i <= d->orderCount(); ++i) ordnungen.emplace_back(d->orderName(i), d->orderKey(i));
  try {
    std::error_code ec;
    std::filesystem::remove_all(nativ(temp), ec);
    os::makeDirectoriesNative(nativ(temp + "NTX\\"), ec);
    os::makeDirectoriesNative(nativ(dir), ec);
    ads::ServerDownload(dir + name + ".DBF", temp + name + ".DBF", false);  // (read through in record order)
    table::WorkArea* kopie = table::useArea(true, "DBFNTX", temp + name + ".DBF", "UMSALT", false, false);
    if (!kopie) return Umsetzung::Fehlgeschlagen;
    const Umsetzung u = schreiben(*kopie, neuDatei, ziel, datumDsc);
    closedbf("UMSALT");
    if (u != Umsetzung::Fertig) return u;
    // the table's orders as index files of the successor, for the upload
    std::vector<std::string> ntx;
    {
      table::KeepArea keep;
      table::WorkArea* n = table::useArea(true, "DBFNTX", neuDatei, "UMSNTX", false, false);
      if (!n) return Umsetzung::Fehlgeschlagen;
      for (const auto& [ordnung, schluessel] : ordnungen) {
        ntx.push_back(temp + "NTX\\" + ordnung + ".NTX");
        n->orderCreate(ntx.back(), schluessel, {}, false);
      }
      closedbf("UMSNTX");
    }
    ads::ServerUpload(neuDatei, ntx, true);
    ads::ServerExchange(dir + name + ".DBF", neuDatei, dir + sicherung + ".DBF");
    return Umsetzung::Fertig;
  } catch (const lang::RuntimeError& e) {
    fehler = e.what();
  } catch (const table::TableError& e) {
    fehler = e.what();
  }
  return Umsetzung::Fehlgeschlagen;
}

table::Structure firmenStruktur(const char* katalog) {
  const std::string vorlage = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + katalog + ".DBF";
  table::Structure s;
  if (!Qxfile(vorlage)) return s;
  table::KeepArea keep;
  try {
    if (table::WorkArea* z = table::useArea(true, "DBFNTX", vorlage, "ZWIUMS", true, true)) {
      s = z->structure();
      closedbf("ZWIUMS");
    }
  } catch (const lang::RuntimeError&) {
  }
  return s;
}

// The journal held alone (alias BUCH, no indexes); converted when it lacks
// what the company calls for.
void journal(const std::string& periode, const std::string& dir, bool ustid, bool ads) {
  table::WorkArea& buch = satz::areaOf("BUCH", "VERWPER_INDEX");
  const table::Structure s = buch.structure();
  const table::FieldDef* dsc = feldDef(s, "DATUM_DSC");
  const table::FieldDef* kst = feldDef(s, "KST");
  const table::FieldDef* ust = feldDef(s, "USTID");
  const bool noetig = (ads && (!dsc || dsc->type != 'C')) || (kst && LaengeKST() > kst->len) ||
                      (ustid && (!ust || ust->len != 14));
  if (!noetig) {
    if (!festgeschrieben(periode)) closedbf("BUCH");
    return;
  }
  // a committed period's journal never changes: it keeps its structure
  // (its orders are built by the caller on the held table)
  if (festgeschrieben(periode)) {
    anzeige(festMeldung(periode));
    return;
  }
  const table::Structure ziel = firmenStruktur("QXBUCH");
  if (ziel.empty()) {
    closedbf("BUCH");
    return;
  }
  Umsetzung u;
  if (buch.server()) {
    // (held alone until the exchange is done)
    std::string fehler;
    u = amServerUmsetzen(buch, dir, "QXBUCH", "QXBUCHNEU", "QXBUCHOLD", ziel, true, fehler);
    closedbf("BUCH");
    if (u == Umsetzung::Fertig) return;
    if (u == Umsetzung::Fehlgeschlagen && !fehler.empty()) {
      anzeige(periode + " " + dir + "QXBUCH.DBF auf dem Datenbankserver nicht umgesetzt: " + fehler);
      return;
    }
  } else {
    u = schreiben(buch, dir + "QXBUCHNEU.DBF", ziel, true);
    closedbf("BUCH");
    if (u == Umsetzung::Fertig) {
      if (!tauschen(dir + "QXBUCH.DBF", dir + "QXBUCHNEU.DBF", dir + "QXBUCHOLD.DBF")) QxFErase(dir + "QXBUCHNEU.DBF");
      return;
    }
  }
  if (u == Umsetzung::Zaehlung) {
    meldung("Anzahl Datens\x84tze ist falsch beim Umsetzung DATUM_DSC/Kostenstelle " + dir);
    anzeige(periode + " Anzahldatens\x84tze falsch ! ");
  } else {
    anzeige(periode + " QXBUCH nicht umgesetzt: Daten passen nicht in die Struktur der Firma ! ");
  }
}

void kassenbuch(const std::string& periode, const std::string& dir) {
  if (!vorhanden(dir + "QXKASBU.DBF")) return;
  table::WorkArea* k = alleinOeffnen(dir + "QXKASBU.DBF", "KASBU");
  if (!k) {
    index("QXKASBU");
    return;
  }
  if (k->server()) {
    const table::Structure s = k->structure();
    const table::FieldDef* bel = feldDef(s, "BEL_NR");
    const table::FieldDef* kst2 = feldDef(s, "KST2");
    const bool noetig = (bel && bel->len != 5) || !kst2 || kst2->type != 'C';
    const table::Structure ziel = noetig ? firmenStruktur("QXKASBU") : table::Structure();
    Umsetzung u = Umsetzung::Fertig;
    std::string fehler;
    if (noetig && !ziel.empty()) u = amServerUmsetzen(*k, dir, "QXKASBU", "QXKASBUNEU", "QXKASBUALT", ziel, false, fehler);
    closedbf("KASBU");
    if (u == Umsetzung::Zaehlung) {
      meldung("Anzahl Datens\x84tze stimmt nicht \x81" "berein bei der Kassenbuch-Umsetzung " + dir);
      anzeige(periode + " Anzahldatens\x84tze QXKASBU falsch ! ");
    } else if (u == Umsetzung::Fehlgeschlagen && !fehler.empty()) {
      anzeige(periode + " " + dir + "QXKASBU.DBF auf dem Datenbankserver nicht umgesetzt: " + fehler);
    } else if (u != Umsetzung::Fertig) {
      anzeige(periode + " QXKASBU nicht umgesetzt: Daten passen nicht in die Struktur der Firma ! ");
    }
  } else {
    const table::Structure s = k->structure();
    const table::FieldDef* bel = feldDef(s, "BEL_NR");
    const table::FieldDef* kst2 = feldDef(s, "KST2");
    const bool noetig = (bel && bel->len != 5) || !kst2 || kst2->type != 'C';
    const table::Structure ziel = noetig ? firmenStruktur("QXKASBU") : table::Structure();
    if (noetig && !ziel.empty()) {
      const Umsetzung u = schreiben(*k, dir + "QXKASBUNEU.DBF", ziel, false);
      closedbf("KASBU");
      if (u == Umsetzung::Fertig) {
        if (!tauschen(dir + "QXKASBU.DBF", dir + "QXKASBUNEU.DBF", dir + "QXKASBU.ALT"))
          QxFErase(dir + "QXKASBUNEU.DBF");
      } else if (u == Umsetzung::Zaehlung) {
        meldung("Anzahl Datens\x84tze stimmt nicht \x81" "berein bei der Kassenbuch-Umsetzung " + dir);
        anzeige(periode + " Anzahldatens\x84tze QXKASBU falsch ! ");
      } else {
        anzeige(periode + " QXKASBU nicht umgesetzt: Daten passen nicht in die Struktur der Firma ! ");
      }
    } else {
      closedbf("KASBU");
    }
  }
  index("QXKASBU");
}

}  // namespace

int VerwPER_INDEX(int /*nArt*/) {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_INDEX");
  const bool ustid = iniText("PARAMETER", "BUCH-USTID") == "ON";
  const bool ads = satz::upper(iniText("PARAMETER", "BUCH-ADS")) == "ON";
  lang::PrivateScope scope;
  lang::declarePrivate("nPerIRec", Value(static_cast<long long>(info.eof() ? 0 : info.recno())));
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cAbschluss", Value("   "));
  lang::declarePrivate("aFWKTO", Value::newArray());
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cDirOriPeriode", Value(""));
  lang::declarePrivate("cDirNachPeriode", Value(""));
  lang::declarePrivate("cNachPeriode", Value(""));
  const std::uint32_t vorher = info.eof() ? 0 : info.recno();
  table::selectArea(info.number());
  QXSEEK("INFO", 1, Value("P0"));
  if (lang::isFunction("CRTBOX")) lang::callFunction("CRTBOX");
  std::vector<std::pair<std::string, std::string>> perioden;
  for (; !info.eof() && feld(info, "ART") == "P0"; info.skip(1))
    perioden.emplace_back(textutil::trim(feld(info, "KEY1")), periodenVerzeichnis(feld(info, "TEXT1")));
  for (const auto& [periode, dir] : perioden) {
    lang::setVariable("cPeriode", Value(periode));
    CLOSEPERIODE();
    lang::setVariable("cDirPeriode", Value(dir));
    lang::setVariable("cDirOriPeriode", Value(dir));
    if (!amServer()) {
      tauschBeenden(dir + "QXBUCH.DBF", dir + "QXBUCHNEU.DBF");
      tauschBeenden(dir + "QXKASBU.DBF", dir + "QXKASBUNEU.DBF");
    }
    if (!alleinOeffnen(dir + "QXBUCH.DBF", "BUCH")) {
      anzeige(periode + " in Benutzung ");
      continue;
    }
    journal(periode, dir, ustid, ads);
    if (table::WorkArea* fest = table::areaByAlias("BUCH")) {
      // a committed journal, still held alone: its orders are built on it
      // directly, so that no structure update of the catalogue touches it
      if (const TabellenDef* d = tabelle("QXBUCH")) {
        table::KeepArea keep;
        table::selectArea(fest->number());
        for (const auto& o : d->ordnungen) fest->orderCreate(dir + o.datei, o.schluessel, {}, false);
        fest->orderListClear();
      }
      closedbf("BUCH");
    } else {
      index("QXBUCH");
    }
    index("QXKTOSUM");
    if (vorhanden(dir + "QXBVK.DBF")) index("QXBVK");
    kassenbuch(periode, dir);
    if (vorhanden(dir + "QXK_BU.DBF")) {
      lang::PrivateScope k;
      lang::declarePrivate("CKLRDIRPERIODE", Value(dir));
      index("QXK_BU");
    }
    if (vorhanden(dir + "QXKTO_X.DBF")) index("QXKTO_X");
    if (vorhanden(dir + "QXSALDO.DBF")) index("QXSALDO");
  }
  if (!perioden.empty()) CLOSEPERIODE();
  table::selectArea(info.number());
  if (vorher) info.goTo(vorher);
  return 1;
}

int VerwPer_UpdateIndex() {
  lang::PrivateScope scope;
  lang::declarePrivate("aSysDatDBI", SysDatIniReadDBF());
  opendbf("QXSYSDAT", "SYSDAT", "", false);
  opendbf("QXINFO", "INFO", "", false);
  if (table::areaByAlias("INFO") && table::areaByAlias("SYSDAT")) VerwPER_INDEX(0);
  for (const char* a : {"SYSDAT", "INFO"})
    if (table::areaByAlias(a)) closedbf(a);
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPER_INDEX) { return qx::lang::Value(qx::fibu::perioden::VerwPER_INDEX(qx::lang::args::intOr(args[0]))); }
QX_FUNCTION(VerwPer_UpdateIndex) { return qx::lang::Value(qx::fibu::perioden::VerwPer_UpdateIndex()); }
