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
#include "qxfibu/zahlung/zahlmedien_var.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::rtrim;

namespace {

// The position variables, each kept where it was found (zahlmedien_var.h).
struct PosVars {
  // The names must match the variables that the carrier run declares and that layouts and
  // templates read. Variables starting with nRg hold the amounts of the current line, the other
  // amounts are sums over the position.
  LaufVar name{"cEmpf_Name"}, name2{"cEmpf_Name2"}, str{"cEmpf_Str"}, plzOrt{"cEmpf_PlzOrt"};
  LaufVar blz{"cEmpf_BLZ"}, konto{"cEmpf_Bankkonto"}, bname{"cEmpf_BName"}, iban{"cEmpf_IBAN"};
  LaufVar bic{"cEmpf_BIC"}, landIso{"cEmpf_Land_iso"}, landKbez{"cEmpf_Land_kbez"};
  LaufVar fremdNr{"cFremdNr"}, vzweckText{"cVZweck"}, listeZahlungen{"cListeZahlungen"};
  LaufVar zahlung{"nZahlung"}, skonto{"nSkonto"}, fwZahlung{"nFwZahlung"}, scheckUeb{"nSCHECKUEB"};
  LaufVar rgZahl{"nRgZahl"}, rgSkonto{"nRgSkonto"};
  LaufVar vzweck{"vzweck"}, azvIni{"aAZVIni"};
  LaufVar cpPara{"cp_para"}, macroListeKZ{"cMacroListeKZ"}, macroListeZ{"cMacroListeZ"};
  LaufVar macroListeSZ{"cMacroListeSZ"}, macroVZweck{"cMacroVZweck"};
  LaufVar verband{"cVerband"}, ktoVerband{"cKTOVerband"}, zahlArt{"cZahlArt"}, azv{"cAZVZahlung"};
};
// One set per thread, built on first use and kept for the thread's life, so the pointer tables
// below may hold addresses into it.
PosVars& pv() {
  static thread_local PosVars v;
  return v;
}

// The texts and amounts a position starts with.
LaufVar* const* texte() {
  PosVars& v = pv();
  // Has to be thread_local like the set it points into; a plain static would hand one thread's
  // variables to all the others. The closing nullptr ends the loops in Ztraeger_Daten.
  static thread_local LaufVar* const t[] = {&v.name,    &v.name2,    &v.str,      &v.plzOrt,  &v.blz,
                                            &v.konto,   &v.bname,    &v.iban,     &v.bic,     &v.landIso,
                                            &v.landKbez, &v.fremdNr, &v.vzweckText, &v.listeZahlungen, nullptr};
  return t;
}
LaufVar* const* betraege() {
  PosVars& v = pv();
  static thread_local LaufVar* const b[] = {&v.zahlung, &v.skonto, &v.fwZahlung, &v.scheckUeb,
                                            &v.rgZahl,  &v.rgSkonto, nullptr};
  return b;
}
// The seven bank variables and the fields they are taken from.
LaufVar* const* bankVars() {
  PosVars& v = pv();
  // Runs parallel to kBankFelder, index by index, and has no end mark. sonstZeile relies on the
  // first five being BLZ to BIC, so the order of both tables must stay.
  static thread_local LaufVar* const b[] = {&v.blz, &v.konto, &v.bname, &v.iban, &v.bic, &v.landIso, &v.landKbez};
  return b;
}
constexpr const char* kBankFelder[] = {"BLZ", "BANKKONTO", "BANKNAME", "IBAN", "BIC", "LAND_ISO", "LAND_KBEZ"};

// Evaluates the expression text held in a variable and gives its result as text. The expression
// sees the variables as they are at that moment, so callers set what it may read first. laufZeile
// selects SZAHL again afterwards, in case the expression changed the area.
std::string ausdruck(LaufVar& v) {
  const Value e = lang::eval(v.text());
  return textVon(e);
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// With no area, or at the end of the table, all seven variables become empty, so no bank data of
// an earlier recipient is left.
void bankAus(table::WorkArea* a) {
  for (std::size_t i = 0; i < std::size(kBankFelder); ++i)
    bankVars()[i]->setzen(Value(a && !a->eof() ? feld(*a, kBankFelder[i]) : std::string()));
}

// Guards substr, which throws when the start lies beyond the end. A text of exactly 30 characters
// asked for 35 from position 30 gives an empty text.
std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von < s.size() ? s.substr(von, n) : std::string();
}

// The recipient of the position's lines so far (one-time-address key and
// account), whose names, address and bank are in the variables: a line of
// the same recipient finds them there.  Empty at the start of a position.
std::string& letzterEmpfaenger() {
  static thread_local std::string e;
  return e;
}

// Here the line itself carries name, bank and purpose, so no address or bank table is searched.
// Texts are replaced, not appended, which fits because positionSammeln ends such a position after
// one line.
void sonstZeile(table::WorkArea& sz) {
  PosVars& v = pv();
  v.fremdNr.setzen(Value(feld(sz, "BEL_NR")));
  // Evaluated after cFremdNr is set, so the expression can use this line's number.
  v.listeZahlungen.setzen(Value(ausdruck(v.macroListeSZ)));
  v.zahlung.setzen(geldWert(v.zahlung.zahl() + zahl(sz, "ZAHLUNG")));
  v.rgZahl.setzen(geldWert(zahl(sz, "ZAHLUNG")));
  v.name.setzen(Value(feld(sz, "NAME1")));
  // Only five of the seven bank variables are filled; the two for the country keep the empty text
  // from the reset.
  const char* felder[] = {"BLZ", "BANKKONTO", "BANKNAME", "IBAN", "BIC"};
  for (std::size_t i = 0; i < std::size(felder); ++i) bankVars()[i]->setzen(Value(feld(sz, felder[i])));
  v.vzweckText.setzen(Value(feld(sz, "VZWECK1") + "\n" + feld(sz, "VZWECK2") + "\n" + feld(sz, "VZWECK3") + "\n"));
  v.azvIni.setzen(Value::array({}));
}

// Adds one proposal line to the position: number and list text first, then the amounts, the
// purpose, and last the recipient.
void laufZeile(table::WorkArea& sz) {
  PosVars& v = pv();
  if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
  table::selectArea(sz.number());
  table::WorkArea* rech = table::areaByAlias("RECH");
  const std::string fremd = rech && !rech->eof() ? feld(*rech, "FREMDNR") : std::string();
  const std::string nummer = rech && !rech->eof() ? feld(*rech, "NUMMER") : std::string();
  // With NUMMER "B-2" and FREMDNR "F-77" the position shows F-77. It shows B-2 when FREMDNR is
  // blank or cp_para contains QX-FREMDNR=on.
  const bool eigene = leer(fremd) || v.cpPara.text().find("QX-FREMDNR=on") != std::string::npos;
  v.fremdNr.setzen(Value(eigene ? nummer : fremd));
  // The heading is put in only while the list text is empty, which is so for the first line after
  // a reset.
  if (v.listeZahlungen.text().empty()) v.listeZahlungen.setzen(Value(ausdruck(v.macroListeKZ)));
  {
    const std::string z = ausdruck(v.macroListeZ);
    v.listeZahlungen.setzen(Value(v.listeZahlungen.text() + z));
  }
  table::selectArea(sz.number());
  v.zahlung.setzen(geldWert(v.zahlung.zahl() + zahl(sz, "ZAHLUNG")));
  // Cheque transfers are optional: the sum is kept only if the table has the field and the
  // variable exists as a number.
  if (sz.fieldPos("SCHECKUEB") > 0 && v.scheckUeb.slot() && v.scheckUeb.slot()->isNumber())
    v.scheckUeb.setzen(geldWert(v.scheckUeb.zahl() + zahl(sz, "SCHECKUEB")));
  v.skonto.setzen(geldWert(v.skonto.zahl() + zahl(sz, "SKONTO")));
  v.fwZahlung.setzen(geldWert(v.fwZahlung.zahl() + zahl(sz, "FW_ZAHLUNG")));
  // Set, not added. After lines of 100 and 20.50, nZahlung is 120.50 and nRgZahl is 20.50.
  v.rgZahl.setzen(geldWert(zahl(sz, "ZAHLUNG")));
  v.rgSkonto.setzen(geldWert(zahl(sz, "SKONTO")));
  {
    // Runs after the amounts, so a purpose expression can use this line's nRgZahl and nRgSkonto.
    const std::string z = ausdruck(v.macroVZweck);
    v.vzweckText.setzen(Value(v.vzweckText.text() + z + "\r\n"));
  }
  table::selectArea(sz.number());
  // the recipient: the last line of the position decides; a line of the
  // recipient the lines before had finds its data in place
  const std::string samm = feld(sz, "SAMMKENN");
  // For an association its own account replaces the account of each line, so address and bank come
  // from the association.
  const std::string konto = leer(v.verband.text()) ? feld(sz, "KONTONR") : v.ktoVerband.text();
  // The separator keeps key and account from running together: "1" with "23" differs from "12"
  // with "3". It also means the text is never empty, so the first line after a reset always looks
  // its recipient up.
  const std::string empfaenger = samm + '\x01' + konto;
  if (empfaenger != letzterEmpfaenger()) {
    letzterEmpfaenger() = empfaenger;
    table::WorkArea* sa = table::areaByAlias("SAMM");
    // The one-time address is used only if the line has a key and the record is found; otherwise
    // the account's address and bank apply.
    if (!leer(samm) && sa && gefunden(QXSEEK("SAMM", 1, Value(samm))) && !sa->eof()) {
      table::KeepArea keep;
      table::selectArea(sa->number());
      v.name.setzen(Value(SAMM_ADRNAME(30)));
      v.name2.setzen(Value(teil(SAMM_ADRNAME(65), 30, 35)));
      v.str.setzen(Value(feld(*sa, "STRASSE")));
      v.plzOrt.setzen(Value(feld(*sa, "PLZORT")));
      bankAus(sa);
    } else {
      // The results of the two searches aren't looked at. A miss is noticed by the end-of-table
      // checks in af and bankAus, which then give empty texts.
      QXSEEK("BANK", 1, Value(konto));
      QXSEEK("ADR", 1, Value(konto));
      table::WorkArea* adr = table::areaByAlias("ADR");
      {
        table::KeepArea keep;
        if (adr) table::selectArea(adr->number());
        const std::string name65 = adr ? ADRNAME(65) : std::string(65, ' ');
        v.name.setzen(Value(adr ? ADRNAME(30) : std::string(30, ' ')));
        v.name2.setzen(Value(teil(name65, 30, 35)));
      }
      auto af = [&](const char* f) { return adr && !adr->eof() ? feld(*adr, f) : std::string(); };
      // The post box counts only together with its own postal code; with one of the two missing,
      // street and normal code are used.
      const bool postfach = !leer(af("PPLZ")) && !leer(af("POSTFACH"));
      v.str.setzen(Value(postfach ? af("POSTFACH") : af("STR")));
      // LKZ "D", PLZ "10115" and ORT "Berlin" give "D-10115 Berlin". Without an address record the
      // text is "- ", so it is not empty.
      v.plzOrt.setzen(Value(af("LKZ") + "-" + rtrim(postfach ? af("PPLZ") : af("PLZ")) + " " + af("ORT")));
      bankAus(table::areaByAlias("BANK"));
    }
  }
  table::selectArea(sz.number());
  // a foreign run counts a line in its foreign currency
  if (v.azv.slot() && v.azv.text() == "AZV") {
    const Value ini = INIRead(KZahl_AZV_DBIName());
    v.azvIni.setzen(ini);
    const Value wr = ini.isArray() ? INIFind(ini, Value("PARAMETER"), "WR") : Value();
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const std::string haus = sys && !sys->eof() ? feld(*sys, "FW_AKTFW") : std::string();
    // Only a currency that is filled in and differs from the house currency switches the amounts;
    // trailing blanks don't count as a difference.
    if (!leer(textVon(wr)) && rtrim(textVon(wr)) != rtrim(haus)) {
      // Takes back the home amount added above before adding the foreign one. For a first line
      // with ZAHLUNG 100 and FW_ZAHLUNG 110 the sum goes 0, 100, 110.
      v.zahlung.setzen(geldWert(v.zahlung.zahl() - zahl(sz, "ZAHLUNG") + zahl(sz, "FW_ZAHLUNG")));
      v.rgZahl.setzen(geldWert(zahl(sz, "FW_ZAHLUNG")));
      v.rgSkonto.setzen(geldWert(zahl(sz, "FW_SKONTO")));
    }
  }
}

}  // namespace

// Mode 0 must come before the first line of a position, since the sums and texts grow with each
// further call. Any other mode adds the current SZAHL line, and SZAHL is the selected area
// afterwards.
std::string Ztraeger_Daten(int nMode) {
  table::WorkArea& sz = satz::areaOf("SZAHL", "ZTRAEGER_DATEN");
  if (nMode == 0) {
    LaufVar::vergessen();
    // Must go together with emptying the texts: if the next position had the same recipient,
    // laufZeile would skip the lookup and leave name and bank empty.
    letzterEmpfaenger().clear();
    for (LaufVar* const* v = texte(); *v; ++v) (*v)->setzen(Value(std::string()));
    for (LaufVar* const* v = betraege(); *v; ++v) (*v)->setzen(geldWert(0));
    pv().vzweck.setzen(Value::array({}));
    pv().azvIni.setzen(Value::array({}));
  } else if (pv().zahlArt.text() == "SZ") {
    sonstZeile(sz);
  } else {
    laufZeile(sz);
  }
  table::selectArea(sz.number());
  return std::string();
}

// Gathers the lines from the current record on and returns the record number of the last one used.
// It relies on lines of the same account and SAMMKENN standing next to each other, as it stops at
// the first change.
std::int64_t positionSammeln(bool schecks) {
  table::WorkArea& sz = satz::areaOf("SZAHL", "POSITION");
  table::selectArea(sz.number());
  std::int64_t letzte = sz.recno();
  const std::string scheck = feld(sz, "LFDNR");
  const std::string gruppe = feld(sz, "KONTONR") + feld(sz, "SAMMKENN");
  varSetzen("cVerKontoNr", Value(gruppe));
  Ztraeger_Daten(0);
  // With an association the group no longer matters and the loop runs to the end of the table,
  // putting all lines on one carrier.
  const bool verband = !leer(pv().verband.text());
  while (!sz.eof() && (feld(sz, "KONTONR") + feld(sz, "SAMMKENN") == gruppe || verband)) {
    // A cheque run also starts a new position when LFDNR changes, even within one account.
    if (schecks && feld(sz, "LFDNR") != scheck) break;
    letzte = sz.recno();
    Ztraeger_Daten(1);
    if (pv().zahlArt.text() == "SZ") break;
    sz.skip(1);
  }
  // Steps back from the first foreign line to the last own one, because the hook after printing
  // skips forward by one. If records 1 and 2 belong together, the loop ends on 3, returns to 2,
  // and the hook moves to 3.
  QXGOTO("SZAHL", letzte);
  table::selectArea(sz.number());
  return letzte;
}

int DTA_DruckVorPos() {
  positionSammeln(false);
  varSetzen("nAnzPos", Value(static_cast<long long>(varZahl("nAnzPos")) + 1));
  return 0;
}

// Returns 1 once no line is left and 0 while another position follows.
int DTA_DruckNachPos() {
  table::WorkArea& sz = satz::areaOf("SZAHL", "DTA_DRUCKNACHPOS");
  table::selectArea(sz.number());
  sz.skip(1);
  return sz.eof() ? 1 : 0;
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

// A missing or non-numeric argument counts as 0, so a bare call resets the position.
QX_FUNCTION(Ztraeger_Daten) {
  return Value(zm::Ztraeger_Daten(args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0));
}
QX_FUNCTION(DTA_DruckVorPos) { return Value(zm::DTA_DruckVorPos()); }
QX_FUNCTION(DTA_DruckNachPos) { return Value(zm::DTA_DruckNachPos()); }
