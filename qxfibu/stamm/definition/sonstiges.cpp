// Fixed accounts and company settings: the carry-forward account and the
// debtors' and creditors' collective accounts ("G0" S, D, K), the VAT
// identification number ("EU"), the company name and the last month of the
// business year in the system record, and twelve keys of the company's
// settings file QXSYSDAT_<company>.DBI, all in one classic mask.
//
// The settings file is written under the system record's lock from a fresh
// read: the twelve keys of the dialog are set on what the file holds at the
// moment of the save, so keys that other functions (or another clerk's
// save of other keys) changed since the mask was opened are kept.  The
// file itself is replaced whole through a temporary file (INIWrite).
#include <cmath>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu::definition {
namespace {

Value einstellungen() {
  return SysDatIniReadDBF();
}

struct Schluessel {
  const char* rubrik;
  const char* name;
  const char* variable;
  char art;  // 'U' upper-case text, 'N' number, 'T' text
};
// In the order the dialog stores them.
const Schluessel kSchluessel[] = {
    {"SKONTO", "MIT-KST", "cSkontoKst", 'U'},
    {"BUCH", "STEUER-AENDERBAR", "cSteuerAen", 'T'},
    {"BUCH", "DATUM-CHECK", "cBuchDatCheck", 'T'},
    {"BANK", "EINZUG", "cEinzug", 'T'},
    {"VERW", "MUSSFELD-SALDOVORTRAG", "cSaldoVortrag", 'T'},
    {"VERW", "GEM-KONTO-FIRMA", "nFirmaGemKto", 'N'},
    {"FILTER", "KTO", "cFilterKto", 'T'},
    {"VERW", "KST-LAENGE", "nLaengeKst", 'N'},
    {"VERW", "KTRAEGER-LAENGE", "nLaengeKTraeger", 'N'},
    {"BUCH", "SKONTO-VALUTA", "cBuchValutaSko", 'T'},
    {"VERW", "13MONATSALDO", "c13MonatSaldo", 'T'},
    {"VERW", "MANDANT-QUARN", "cMandant", 'T'},
};

bool keineRubrik(const Value& ini) { return !ini.isArray() || ini.arr().items.empty(); }

// The four code records, each created when missing.
struct Kode {
  const char* art;
  const char* key1;
  const char* konto;
  const char* name;
};
const Kode kKodes[] = {{"EU", "", nullptr, nullptr},
                       {"G0", "S", "cSachKtoNr", "cSachBezeich"},
                       {"G0", "D", "cDebiKtoNr", "cDebiBezeich"},
                       {"G0", "K", "cKrediKtoNr", "cKrediBezeich"}};

// Positions INFO on the record; false when it is not there.
bool suchen(table::WorkArea& a, const Kode& k) {
  const std::string key = std::string(k.art) + k.key1;
  const Value r = QXSEEK("INFO", 1, Value(key));
  if (r.isText() && r.text() == kEofMarker) return false;
  return !a.eof() && feld(a, "ART") == k.art && textutil::trim(feld(a, "KEY1")) == k.key1;
}

void systemSatzSchreiben() {
  table::WorkArea* s = table::areaByAlias("SYSDAT");
  if (!s) return;
  table::selectArea(s->number());
  if (s->fieldPos("SVOR_LETZT")) {
    // Two digits with a leading zero where the field is a text; a number
    // field takes the month as it is.
    const int monat = static_cast<int>(varZahl("nLetzterMonat"));
    const int m = monat < 0 ? 0 : monat % 100;
    if (satz::fieldType(*s, "SVOR_LETZT") == 'N') {
      s->put("SVOR_LETZT", Value(m));
    } else {
      std::string t = std::to_string(m);
      if (t.size() < 2) t.insert(0, "0");
      s->put("SVOR_LETZT", Value(t));
    }
  }
  if (s->fieldPos("FIRMA_NAME")) s->put("FIRMA_NAME", Value(textVar("cFirmaName")));
}

}  // namespace

void QxDefinitionSonstiges() {
  table::WorkArea& a = info("QXDEFINITIONSONSTIGES");
  lang::PrivateScope scope;
  const Value ini = einstellungen();
  if (ini.isNil()) return;
  lang::declarePrivate("aSysDatDBI", ini);
  for (const Schluessel& k : kSchluessel) {
    if (k.art == 'N') {
      const Value v = INIFindNum(ini, Value(k.rubrik), k.name);
      lang::declarePrivate(k.variable, Value(v.isNumber() ? v.asDouble() : 0.0));
    } else if (k.art == 'U') {
      lang::declarePrivate(k.variable, Value(INIFindUpper(ini, Value(k.rubrik), k.name)));
    } else {
      const Value v = INIFind(ini, Value(k.rubrik), k.name);
      lang::declarePrivate(k.variable, Value(v.isText() ? v.text() : std::string()));
    }
  }
  if (varZahl("nLaengeKst") == 0) lang::setVariable("nLaengeKst", Value(8.0));
  if (textVar("cBuchValutaSko").empty()) lang::setVariable("cBuchValutaSko", Value(" "));
  if (keineRubrik(ini)) lang::setVariable("cSteuerAen", Value("V "));
  if (textVar("cEinzug").empty()) lang::setVariable("cEinzug", Value("e"));
  {
    table::WorkArea* s = table::areaByAlias("SYSDAT");
    double letzt = 0;
    if (s && s->fieldPos("SVOR_LETZT")) {
      const Value v = s->get("SVOR_LETZT");
      letzt = v.isNumber() ? v.asDouble() : zahl(v.isText() ? v.text() : std::string());
    }
    lang::declarePrivate("nLetzterMonat", Value(letzt));
    lang::declarePrivate("cFirmaName", Value(s ? feld(*s, "FIRMA_NAME") : std::string()));
  }
  table::selectArea(a.number());
  for (const Kode& k : kKodes) {
    if (!suchen(a, k)) {
      satzadd();
      a.put("ART", Value(k.art));
      if (*k.key1) a.put("KEY1", Value(k.key1));
      a.unlock();
    }
    if (!k.konto) {
      lang::declarePrivate("cUSTIDNR", Value(pad(teil(feld(a, "TEXT3"), 1, 15), 15)));
    } else {
      lang::declarePrivate(k.konto, Value(pad(teil(feld(a, "KEY2"), 1, 7), 7)));
      lang::declarePrivate(k.name, Value(feld(a, "TEXT1")));
    }
  }
  laufe("QXEMASK", {Value("FI DEF SONS"), Value("/ESC=on /T<Festkonten/Systemparameter/Sonstiges/T>")});
  if (lkey() == 27) {
    table::selectArea(a.number());
    return;
  }
  // The system record's lock guards the settings file too: the file is
  // read again under it, the dialog's keys set, the file written and the
  // system record's fields, then the lock is released.
  table::WorkArea* s = table::areaByAlias("SYSDAT");
  bool gesperrt = false;
  if (s && !s->eof()) {
    table::selectArea(s->number());
    gesperrt = satzlock();
  }
  Value frisch = einstellungen();
  if (frisch.isNil()) frisch = ini;
  for (const Schluessel& k : kSchluessel) {
    if (k.art == 'N') {
      const double n = varZahl(k.variable);
      INISet(frisch, Value(k.rubrik), k.name,
             n == std::floor(n) && std::fabs(n) < 1e9 ? Value(static_cast<int>(n)) : Value(n));
      continue;
    }
    // The mask's padding goes; the tax kinds keep one blank where they had
    // one ("V ": input tax and accounts without tax kind).
    const std::string roh = textVar(k.variable);
    std::string w = textutil::rtrim(roh);
    const std::string_view name = k.name;
    if (name == "EINZUG") w = lang::lowerText(w);
    if (name == "STEUER-AENDERBAR" && !w.empty() && w.size() < roh.size()) w += ' ';
    if (name == "SKONTO-VALUTA" && w.empty()) w = " ";
    INISet(frisch, Value(k.rubrik), k.name, Value(w));
  }
  INIWriteDBF(frisch, "QXSYSDAT_" + satz::publicText("cQXFirma") + ".DBI");
  {
    const std::string m = lang::upperText(textutil::trim(textVar("cSkontoKst")));
    const Value an(m == "J" || m == "ON" || m == "JA");
    if (lang::variableExists("tfSkontoKst")) lang::setVariable("tfSkontoKst", an);
  }
  if (gesperrt) {
    systemSatzSchreiben();
    s->unlock();
  }
  table::selectArea(a.number());
  for (const Kode& k : kKodes) {
    if (!suchen(a, k) || !satzlock()) continue;
    if (!k.konto) {
      a.put("TEXT3", Value(pad(textVar("cUSTIDNR"), 15)));
    } else {
      a.put("KEY2", Value(pad(textVar(k.konto), 7)));
      a.put("TEXT1", Value(textVar(k.name)));
    }
    a.unlock();
  }
  table::selectArea(a.number());
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxDefinitionSonstiges) {
  qx::fibu::definition::QxDefinitionSonstiges();
  return {};
}
