// Cost units (code-table kind "KR"): the list with new, change and delete,
// a list print over a number range, and the exchange of all cost units of
// a company through a dBase file of the code table's structure
// (KTRAEGEREXPORT.DBF in the temp folder by default).
//
// The import takes only cost units from the file: a record of another kind
// would otherwise overwrite tax keys, banks or fixed accounts of the
// company.  An import record is matched on its whole key (kind and
// cost-unit number), never on a prefix, so unit "10" does not overwrite unit
// "100"; records without a number are skipped too.  The counts are shown.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

// The width comes from a registered function of this name if there is one; a result that is no
// number, zero or negative falls back to 10.
int laengeKTraeger() {
  if (!lang::isFunction("LaengeKTraeger")) return 10;
  const Value v = lang::callFunction("LaengeKTraeger", {});
  return v.isNumber() && v.asInt() > 0 ? static_cast<int>(v.asInt()) : 10;
}

// The print's range, kept for its next-record step.
KodeBereich& bereich() {
  // Static because the range must outlive one call: code -5 of Def_KostenTraeger fills it, and
  // later calls with code 1 walk on with it.
  static KodeBereich d("KR");
  return d;
}

// The file name asked for; nothing after Esc.
std::optional<std::string> dateiname(const char* variable, const char* label, bool export_) {
  // Asks again after each refused name, so the loop ends only with a usable name or with nothing.
  for (;;) {
    const Value v = laufe("QxEingabe", {Value(textVar(variable)), Value(label), Value(50), Value(0)});
    if (lkey() == 27 || !v.isText()) return std::nullopt;
    const std::string name = textutil::trim(v.text());
    // The trimmed name goes back into the variable, so the next round offers it for correction.
    lang::setVariable(variable, Value(name));
    if (export_) {
      // An export file need not exist yet, so only its folder is checked: "R:\NIX\K.DBF" asks for
      // "R:\NIX". A name without a backslash has no folder and is refused.
      const auto p = name.rfind('\\');
      const std::string ordner = p == std::string::npos ? std::string() : name.substr(0, p);
      const Value ok = ordner.empty() ? Value(false) : lang::callFunction("QxIsDir", {Value(ordner)});
      if (ok.isTrue()) return name;
      meldung("Verzeichnisangabe ung\x81ltig!");
    } else {
      const Value ok = lang::callFunction("Qxfile", {Value(name)});
      if (ok.isTrue()) return name;
      meldung("Dateiangabe ung\x81ltig!");
    }
  }
}

int exportieren(table::WorkArea& a, std::uint32_t satz) {
  lang::PrivateScope scope;
  lang::declarePrivate("cExportDatei", Value(satz::publicText("cQXTemp") + "KTRAEGEREXPORT.DBF"));
  const auto datei = dateiname("cExportDatei", "Exportdatei", true);
  if (!datei) return 0;
  const std::string fehler = kostentraegerExportieren(*datei);
  // The export leaves INFO behind the last cost unit, so the caller's record is restored; satz 0
  // means there was none to return to.
  table::selectArea(a.number());
  if (satz) QXGOTO("INFO", satz);
  meldung(fehler.empty() ? "Exportdatei erfolgreich erstellt" : fehler);
  return fehler.empty() ? 1 : 0;
}

// The position is tested first, so the type is asked only of a field that exists.
bool textFeld(table::WorkArea& t, const char* name) {
  return t.fieldPos(name) && satz::fieldType(t, name) == 'C';
}

int importieren(table::WorkArea& a, std::uint32_t satz) {
  lang::PrivateScope scope;
  lang::declarePrivate("cImportDatei", Value(satz::publicText("cQXTemp") + "KTRAEGEREXPORT.DBF"));
  const auto datei = dateiname("cImportDatei", "Importdatei", false);
  if (!datei) return 0;
  const KostentraegerImport e = kostentraegerImportieren(*datei);
  table::selectArea(a.number());
  if (satz) QXGOTO("INFO", satz);
  if (!e.fehler.empty()) {
    meldung(e.fehler);
    return 0;
  }
  meldung("Import erfolgreich abgeschlossen");
  // The numbers of new and changed units appear only if at least one record was passed over.
  if (e.andere > 0)
    meldung(std::to_string(e.neu) + " Kostentr\x84ger neu, " + std::to_string(e.geaendert) + " ge\x84ndert; " +
            std::to_string(e.andere) + " S\x84tze ohne Kostentr\x84ger-Nummer oder anderer Art \x81" "bergangen.");
  return 8;
}

}  // namespace

std::string kostentraegerExportieren(const std::string& datei) {
  table::WorkArea& a = info("KOSTENTRAEGEREXPORT");
  table::selectArea(a.number());
  // DBSTRUCT describes the selected area, so INFO has to be selected before it.
  const Value struktur = lang::callFunction("DBSTRUCT", {});
  const Value rc = lang::callFunction("CreateDBFTemp", {Value(datei), Value("TEMPEXPORT"), struktur});
  // Both tests are needed: the result code must be 0 and the alias must exist, because it is
  // dereferenced below.
  if (!(rc.isNumber() && rc.asInt() == 0) || !table::areaByAlias("TEMPEXPORT")) {
    table::selectArea(a.number());
    return "Exportdatei konnte nicht erstellt werden!";
  }
  table::WorkArea& ziel = *table::areaByAlias("TEMPEXPORT");
  table::selectArea(a.number());
  QXSEEK("INFO", 1, Value("KR"), Value(""), 1);
  // The loop tests the kind itself, so a company without cost units gets a valid file with no
  // records.
  for (; !a.eof() && feld(a, "ART") == "KR"; a.skip(1)) {
    // SATZCOPY writes from the named alias into the selected area, hence the change to the target
    // here and back to INFO before the skip.
    table::selectArea(ziel.number());
    ziel.append(true);
    SATZCOPY("INFO");
    ziel.unlock();
    table::selectArea(a.number());
  }
  lang::callFunction("closedbf", {Value("TEMPEXPORT")});
  table::selectArea(a.number());
  return {};
}

KostentraegerImport kostentraegerImportieren(const std::string& datei) {
  table::WorkArea& a = info("KOSTENTRAEGERIMPORT");
  KostentraegerImport e;
  // An area left open under this alias would make the check after usedbf succeed on the old file.
  if (table::areaByAlias("TEMPIMPORT")) lang::callFunction("closedbf", {Value("TEMPIMPORT")});
  lang::callFunction("usedbf", {Value(textutil::rtrim(datei)), Value("TEMPIMPORT")});
  table::WorkArea* t = table::areaByAlias("TEMPIMPORT");
  if (!t) {
    table::selectArea(a.number());
    e.fehler = "Importdatei konnte nicht ge\x94" "ffnet werden!";
    return e;
  }
  if (!textFeld(*t, "ART") || !textFeld(*t, "KEY1") || !textFeld(*t, "TEXT1")) {
    lang::callFunction("closedbf", {Value("TEMPIMPORT")});
    table::selectArea(a.number());
    e.fehler = "Datenbank ist keine g\x81ltige Importdatei!";
    return e;
  }
  // The width is that of the company's own KEY1, whatever the file's field measures.
  const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(a, "KEY1"));
  for (t->goTop(); !t->eof(); t->skip(1)) {
    const std::string art = feld(*t, "ART"), nummer = textutil::rtrim(feld(*t, "KEY1"));
    if (art != "KR" || textutil::trim(nummer).empty() || nummer.size() > breite) {
      ++e.andere;
      continue;
    }
    table::selectArea(a.number());
    // With a KEY1 of 15 characters, "10" becomes "KR10" and 13 blanks, which differs from the key
    // of "100".
    const std::string key = "KR" + pad(nummer, breite);
    const Value r = QXSEEK("INFO", 1, Value(key));
    // A seek may stop on a neighbouring record, so the kind and number found are compared with the
    // key as well.
    const bool da = !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "ART") + feld(a, "KEY1") == key;
    if (da) {
      if (!satzlock()) continue;
      ++e.geaendert;
    } else {
      satzadd();
      ++e.neu;
    }
    // Kind and number come from the file with the other fields. If a number occurs twice in the
    // file, the first record adds the unit and the second overwrites it.
    SATZCOPY("TEMPIMPORT");
    a.unlock();
  }
  lang::callFunction("closedbf", {Value("TEMPIMPORT")});
  table::selectArea(a.number());
  return e;
}

int Def_KostenTraeger(int nKey) {
  table::WorkArea& a = info("DEF_KOSTENTRAEGER");
  // Taken before any branch moves INFO; 0 stands for the end of the table.
  const std::uint32_t satz = a.eof() ? 0 : a.recno();
  table::selectArea(a.number());
  switch (nKey) {
    case 28:
    case -1: return kodeNeuOderAendern(a, "KR", "FI DEF KR", nKey == 28);
    case -4:
      kodeLoeschen(a, "KR");
      return 1;
    case -5:
      kodeListeDrucken(a, bereich(), "KR", laengeKTraeger(), false);
      if (satz) QXGOTO("INFO", satz);
      table::selectArea(a.number());
      return 1;
    case -6: return importieren(a, satz);
    case -7: return exportieren(a, satz);
    // Returns 0 while INFO stands on a further unit of the range, otherwise 1. With 2000 to 2999
    // over the units 2000, 2500 and 3000, the calls give 0, 0, 1.
    case 1: return bereich().aktiv && bereich().weiter(a, false) ? 0 : 1;
    default: return 1;
  }
}

void QxDefinitionKostenTraeger() { codeListe("QXDEFINITIONKOSTENTRAEGER", "KR", "FI DEF KR"); }

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(QxDefinitionKostenTraeger) {
  d::QxDefinitionKostenTraeger();
  return {};
}
QX_FUNCTION(Def_KostenTraeger) { return Value(d::Def_KostenTraeger(intOr(args[0], 0))); }
