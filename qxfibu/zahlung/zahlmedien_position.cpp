// The data of one payment position (one recipient, the sum of its proposal
// lines) as named run variables, which print layouts and the record
// templates of the payment files read: Ztraeger_Daten resets them and adds
// one line of SZAHL at a time.  DTA_DruckVorPos and DTA_DruckNachPos group
// the lines of the list that goes with a payment file the same way.
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::rtrim;

namespace {

constexpr const char* kTexte[] = {"cEmpf_Name",    "cEmpf_Name2",    "cEmpf_Str",       "cEmpf_PlzOrt",
                                  "cEmpf_BLZ",     "cEmpf_Bankkonto", "cEmpf_BName",     "cEmpf_IBAN",
                                  "cEmpf_BIC",     "cEmpf_Land_iso", "cEmpf_Land_kbez", "cFremdNr",
                                  "cVZweck",       "cListeZahlungen"};
constexpr const char* kBetraege[] = {"nZahlung", "nSkonto", "nFwZahlung", "nSCHECKUEB", "nRgZahl", "nRgSkonto"};
// The seven bank variables and the fields they are taken from.
constexpr const char* kBankVars[] = {"cEmpf_BLZ",  "cEmpf_Bankkonto", "cEmpf_BName",    "cEmpf_IBAN",
                                     "cEmpf_BIC",  "cEmpf_Land_iso",  "cEmpf_Land_kbez"};
constexpr const char* kBankFelder[] = {"BLZ", "BANKKONTO", "BANKNAME", "IBAN", "BIC", "LAND_ISO", "LAND_KBEZ"};

std::string ausdruck(const char* name) {
  const Value v = lang::eval(textVar(name));
  return textVon(v);
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

void bankAus(table::WorkArea* a) {
  for (std::size_t i = 0; i < std::size(kBankVars); ++i)
    varSetzen(kBankVars[i], Value(a && !a->eof() ? feld(*a, kBankFelder[i]) : std::string()));
}

std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von < s.size() ? s.substr(von, n) : std::string();
}

void sonstZeile(table::WorkArea& sz) {
  varSetzen("cFremdNr", Value(feld(sz, "BEL_NR")));
  varSetzen("cListeZahlungen", Value(ausdruck("cMacroListeSZ")));
  varSetzen("nZahlung", geldWert(varZahl("nZahlung") + zahl(sz, "ZAHLUNG")));
  varSetzen("nRgZahl", geldWert(zahl(sz, "ZAHLUNG")));
  varSetzen("cEmpf_Name", Value(feld(sz, "NAME1")));
  const char* felder[] = {"BLZ", "BANKKONTO", "BANKNAME", "IBAN", "BIC"};
  for (std::size_t i = 0; i < std::size(felder); ++i) varSetzen(kBankVars[i], Value(feld(sz, felder[i])));
  varSetzen("cVZweck", Value(feld(sz, "VZWECK1") + "\n" + feld(sz, "VZWECK2") + "\n" + feld(sz, "VZWECK3") + "\n"));
  varSetzen("aAZVIni", Value::array({}));
}

void laufZeile(table::WorkArea& sz) {
  if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
  table::selectArea(sz.number());
  table::WorkArea* rech = table::areaByAlias("RECH");
  const std::string fremd = rech && !rech->eof() ? feld(*rech, "FREMDNR") : std::string();
  const std::string nummer = rech && !rech->eof() ? feld(*rech, "NUMMER") : std::string();
  const bool eigene = leer(fremd) || textVar("cp_para").find("QX-FREMDNR=on") != std::string::npos;
  varSetzen("cFremdNr", Value(eigene ? nummer : fremd));
  if (textVar("cListeZahlungen").empty()) varSetzen("cListeZahlungen", Value(ausdruck("cMacroListeKZ")));
  varSetzen("cListeZahlungen", Value(textVar("cListeZahlungen") + ausdruck("cMacroListeZ")));
  table::selectArea(sz.number());
  varSetzen("nZahlung", geldWert(varZahl("nZahlung") + zahl(sz, "ZAHLUNG")));
  if (sz.fieldPos("SCHECKUEB") > 0 && varWert("nSCHECKUEB").isNumber())
    varSetzen("nSCHECKUEB", geldWert(varZahl("nSCHECKUEB") + zahl(sz, "SCHECKUEB")));
  varSetzen("nSkonto", geldWert(varZahl("nSkonto") + zahl(sz, "SKONTO")));
  varSetzen("nFwZahlung", geldWert(varZahl("nFwZahlung") + zahl(sz, "FW_ZAHLUNG")));
  varSetzen("nRgZahl", geldWert(zahl(sz, "ZAHLUNG")));
  varSetzen("nRgSkonto", geldWert(zahl(sz, "SKONTO")));
  varSetzen("cVZweck", Value(textVar("cVZweck") + ausdruck("cMacroVZweck") + "\r\n"));
  table::selectArea(sz.number());
  // the recipient: the last line of the position decides
  const std::string samm = feld(sz, "SAMMKENN");
  table::WorkArea* sa = table::areaByAlias("SAMM");
  if (!leer(samm) && sa && gefunden(QXSEEK("SAMM", 1, Value(samm))) && !sa->eof()) {
    table::KeepArea keep;
    table::selectArea(sa->number());
    varSetzen("cEmpf_Name", Value(SAMM_ADRNAME(30)));
    varSetzen("cEmpf_Name2", Value(teil(SAMM_ADRNAME(65), 30, 35)));
    varSetzen("cEmpf_Str", Value(feld(*sa, "STRASSE")));
    varSetzen("cEmpf_PlzOrt", Value(feld(*sa, "PLZORT")));
    bankAus(sa);
  } else {
    const std::string konto = leer(textVar("cVerband")) ? feld(sz, "KONTONR") : textVar("cKTOVerband");
    QXSEEK("BANK", 1, Value(konto));
    QXSEEK("ADR", 1, Value(konto));
    table::WorkArea* adr = table::areaByAlias("ADR");
    {
      table::KeepArea keep;
      if (adr) table::selectArea(adr->number());
      const std::string name65 = adr ? ADRNAME(65) : std::string(65, ' ');
      varSetzen("cEmpf_Name", Value(adr ? ADRNAME(30) : std::string(30, ' ')));
      varSetzen("cEmpf_Name2", Value(teil(name65, 30, 35)));
    }
    auto af = [&](const char* f) { return adr && !adr->eof() ? feld(*adr, f) : std::string(); };
    const bool postfach = !leer(af("PPLZ")) && !leer(af("POSTFACH"));
    varSetzen("cEmpf_Str", Value(postfach ? af("POSTFACH") : af("STR")));
    varSetzen("cEmpf_PlzOrt", Value(af("LKZ") + "-" + rtrim(postfach ? af("PPLZ") : af("PLZ")) + " " + af("ORT")));
    bankAus(table::areaByAlias("BANK"));
  }
  table::selectArea(sz.number());
  // a foreign run counts a line in its foreign currency
  if (lang::variableExists("cAZVZahlung") && textVar("cAZVZahlung") == "AZV") {
    const Value ini = INIRead(KZahl_AZV_DBIName());
    varSetzen("aAZVIni", ini);
    const Value wr = ini.isArray() ? INIFind(ini, Value("PARAMETER"), "WR") : Value();
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const std::string haus = sys && !sys->eof() ? feld(*sys, "FW_AKTFW") : std::string();
    if (!leer(textVon(wr)) && rtrim(textVon(wr)) != rtrim(haus)) {
      varSetzen("nZahlung", geldWert(varZahl("nZahlung") - zahl(sz, "ZAHLUNG") + zahl(sz, "FW_ZAHLUNG")));
      varSetzen("nRgZahl", geldWert(zahl(sz, "FW_ZAHLUNG")));
      varSetzen("nRgSkonto", geldWert(zahl(sz, "FW_SKONTO")));
    }
  }
}

}  // namespace

std::string Ztraeger_Daten(int nMode) {
  table::WorkArea& sz = satz::areaOf("SZAHL", "ZTRAEGER_DATEN");
  if (nMode == 0) {
    for (const char* v : kTexte) varSetzen(v, Value(std::string()));
    for (const char* v : kBetraege) varSetzen(v, geldWert(0));
    varSetzen("vzweck", Value::array({}));
    varSetzen("aAZVIni", Value::array({}));
  } else if (textVar("cZahlArt") == "SZ") {
    sonstZeile(sz);
  } else {
    laufZeile(sz);
  }
  table::selectArea(sz.number());
  return std::string();
}

std::int64_t positionSammeln(bool schecks) {
  table::WorkArea& sz = satz::areaOf("SZAHL", "POSITION");
  table::selectArea(sz.number());
  std::int64_t letzte = sz.recno();
  const std::string scheck = feld(sz, "LFDNR");
  const std::string gruppe = feld(sz, "KONTONR") + feld(sz, "SAMMKENN");
  varSetzen("cVerKontoNr", Value(gruppe));
  Ztraeger_Daten(0);
  const bool verband = !leer(textVar("cVerband"));
  while (!sz.eof() && (feld(sz, "KONTONR") + feld(sz, "SAMMKENN") == gruppe || verband)) {
    if (schecks && feld(sz, "LFDNR") != scheck) break;
    letzte = sz.recno();
    Ztraeger_Daten(1);
    if (textVar("cZahlArt") == "SZ") break;
    sz.skip(1);
  }
  QXGOTO("SZAHL", letzte);
  table::selectArea(sz.number());
  return letzte;
}

int DTA_DruckVorPos() {
  positionSammeln(false);
  varSetzen("nAnzPos", Value(static_cast<long long>(varZahl("nAnzPos")) + 1));
  return 0;
}

int DTA_DruckNachPos() {
  table::WorkArea& sz = satz::areaOf("SZAHL", "DTA_DRUCKNACHPOS");
  table::selectArea(sz.number());
  sz.skip(1);
  return sz.eof() || varWahr("tfDeckBlatt") ? 1 : 0;
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

QX_FUNCTION(Ztraeger_Daten) {
  return Value(zm::Ztraeger_Daten(args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0));
}
QX_FUNCTION(DTA_DruckVorPos) { return Value(zm::DTA_DruckVorPos()); }
QX_FUNCTION(DTA_DruckNachPos) { return Value(zm::DTA_DruckNachPos()); }
