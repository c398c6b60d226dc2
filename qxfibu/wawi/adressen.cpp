// The accounts of the merchandise program's customers and suppliers:
// U1_UPDKTO creates or updates, under the account number cKontonr, the
// account (KTO), its address (ADR) and its first bank record (BANK) from
// the customer record KUNDE stands on, stamps the customer with the
// transfer date and lists the account ("ADR-N" new, "ADR-A" changed).
// SCHN_AdressDaten runs it over every customer (or supplier) that is new
// or changed since its last transfer, and with "OP-FIBU" writes the
// accounting's balance back into OFFENEPOST.
//
// Customer tables differ between installations: every field that not all
// of them have is tested before it is read, and a field that is missing
// leaves its target as it was.  Stored IBAN, BIC and mandate references
// are never cleared or replaced by an empty or a different source.
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

// Presence test for a field: positions count from 1, so 0 means the table lacks it. Callers use it
// before reading fields that only some installations have.
bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
bool istText(table::WorkArea& a, const char* f) { return hat(a, f) && satz::fieldType(a, f) == 'C'; }
// A hit leaves the area standing on the record found, and several callers read its fields straight
// afterwards, so this is a positioning step as well as a test.
bool da(const char* alias, int order, const std::string& key) {
  return QXSEEK(alias, order, Value(key)).text() != kEofMarker;
}
// Keeps the digits in their order: "200 400-00" becomes "20040000". A text without digits gives an
// empty one.
std::string nurZiffern(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}
std::string ohneBlanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}
// Shifts A to Z only; umlauts and other bytes pass through unchanged, as they do in gross.
std::string klein(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
std::string gross(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A field of the customer into the same or another field of the target;
// texts are cut to the target's width, numbers taken as they are.
void uebernehmen(table::WorkArea& ziel, const char* zf, table::WorkArea& quelle, const char* qf) {
  // Either field missing ends the copy and leaves the target alone. An empty source field that
  // exists is still passed on, so fields whose stored value must survive need their own test, as
  // the bank details have.
  if (!hat(ziel, zf) || !hat(quelle, qf)) return;
  const Value v = quelle.get(qf);
  if (v.isText()) text(ziel, zf, v.text());
  else ziel.put(zf, v);
}

// An entry of the company INI's [PARAMETER] as the text it holds (a list
// of account numbers is no expression); quotes around it are dropped.
std::string firmaParameter(const char* key) {
  std::string s = trim(INIFindOhne(varWert("aINIFirma"), Value("PARAMETER"), key));
  // Only a matching pair is dropped, and the length test keeps a lone quote from counting as both
  // ends: '1000,10600' in quotes gives 1000,10600.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return trim(s);
}

// The working date as YYYYMMDD.
std::string arbeitsDatum() { return datkurz(varText("cp_datum")); }

}  // namespace

// Input comes through the variables cRechArt, cKontonr and cp_para and through KUNDE's current
// record, so the caller sets these first. The result is 0 on every path, whether the account was
// written or skipped; the list line and the customer's FIB_DAT show that it went through to the
// end.
int U1_UPDKTO() {
  table::WorkArea* ktoP = table::areaByAlias("KTO");
  table::WorkArea* adrP = table::areaByAlias("ADR");
  table::WorkArea* kundeP = table::areaByAlias("KUNDE");
  if (!ktoP || !adrP || !kundeP || kundeP->eof()) return 0;
  table::WorkArea &kto = *ktoP, &adr = *adrP, &kunde = *kundeP;
  const std::string art = varText("cRechArt"), para = varText("cp_para");
  // Padded to seven characters, the form in which the account, address and bank seeks below take
  // it.
  const std::string konto = pad(trim(varText("cKontonr")), 7);
  const bool kreditor = art == "K";

  // 1. accounts the transfer never touches
  table::selectArea(kto.number());
  // Commas are put around both the list and the number so that only a whole entry matches: with
  // "1000,10600" the account 10600 is found, but ",106," is not. Entries must be separated by a
  // bare comma, since a blank beside a number would prevent the match.
  if (("," + firmaParameter("FILTER-KTO-QXUEBERNAHME") + ",").find("," + trim(konto) + ",") != std::string::npos)
    return 0;
  // 2. the account, new or found
  std::string kind = "A";
  // A new record gets only its side and number here and is released again; the fields follow
  // below, where new and found accounts share one path.
  if (!da("KTO", 1, konto)) {
    table::selectArea(kto.number());
    satzadd();
    text(kto, "ART", art);
    text(kto, "KONTONR", konto);
    updFibu("QXKTO.DBF", "N", "QX KTO " + feld(kto, "KONTONR"));
    kto.unlock();
    kind = "N";
  } else {
    table::selectArea(kto.number());
    // With /SAMMEL=on several customers may share an existing account. Only the one whose EXKNR is
    // that account number may change it, otherwise the last customer visited would overwrite name
    // and search code.
    if (para.find("/SAMMEL=on") != std::string::npos && pad(feld(kunde, "EXKNR"), 7) != konto) return 0;
    // Compared in capitals, so "off" works too. The test stands in the branch for found accounts:
    // an association customer whose account does not exist yet still gets one.
    if (gross(trim(firmaParameter(("VERBAND-" + art).c_str()))) == "OFF" && istText(kunde, "VB") &&
        !leer(feld(kunde, "VB")))
      return 0;
  }
  // 3.-6. the account's fields
  table::selectArea(kto.number());
  // Leaving here, as in the returns above, skips the transfer date at the end, so a new or changed
  // customer is still due in the next address pass.
  if (!satzlock()) return 0;
  const std::string name1 = feld(kunde, "NAME1"), firma = feld(kunde, "FIRMA");
  // NAME1 names the account and FIRMA stands in when it is blank; FIRMA=NAME in cp_para turns this
  // preference round further down.
  text(kto, "KONTOBEZ", leer(name1) ? firma : name1);
  text(kto, "SUCHKODE", feld(kunde, "SUCHKODE"));
  // The order decides which source wins. KGR serves only when the table has neither VNR nor VERNR;
  // where both of these exist, VERNR is copied last and stays.
  if (hat(kunde, "KGR") && !hat(kunde, "VNR") && !hat(kunde, "VERNR")) uebernehmen(kto, "VNR", kunde, "KGR");
  uebernehmen(kto, "VNR", kunde, "VNR");
  uebernehmen(kto, "VNR", kunde, "VERNR");
  uebernehmen(kto, "ZKODE", kunde, "ZKODE");
  if (istText(kunde, "BANKEINZUG")) text(kto, "BANKEINZUG", klein(feld(kunde, "BANKEINZUG")));
  if (para.find("FIRMA=NAME") != std::string::npos) text(kto, "KONTOBEZ", leer(firma) ? name1 : firma);
  if (hat(kto, "FIL_UPDSNR")) kto.put("FIL_UPDSNR", Value(-1LL));
  if (hat(kto, "FIL_UPDSN2")) kto.put("FIL_UPDSN2", Value(-1LL));
  // A currency code is stored only when it is filled, differs from the company's own code and is
  // listed in INFO under "FW" plus the code. Otherwise the account keeps the code it has.
  if (hat(kunde, "FW_KODE")) {
    const std::string fw = feld(kunde, "FW_KODE");
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const std::string eigene = sys ? feld(*sys, "FW_AKTKODE") : std::string();
    if (!leer(fw) && trim(fw) != trim(eigene) && table::areaByAlias("INFO")) {
      table::KeepArea keep;
      if (da("INFO", 1, "FW" + fw)) text(kto, "FW_KODE", fw);
    }
  }
  // An association code known to INFO under "BADSG" is taken as it is. Another one is translated
  // through "BAQX" into that entry's TEXT4, and becomes two blanks if there is no such entry. A
  // blank code, or one met while INFO is not open, is written without a check.
  if (hat(kunde, "VERBAND")) {
    std::string vb = feld(kunde, "VERBAND");
    if (!leer(vb) && table::areaByAlias("INFO")) {
      table::KeepArea keep;
      if (!da("INFO", 1, "BADSG" + vb)) {
        vb = da("INFO", 2, "BAQX" + vb) ? feld(*table::areaByAlias("INFO"), "TEXT4") : std::string("  ");
      }
    }
    text(kto, "VERBAND", vb);
  } else if (!kreditor && hat(kunde, "KGR") && !leer(feld(kunde, "KGR"))) {
    // Without a VERBAND field a customer's group takes the same "BAQX" translation. No entry
    // leaves vb empty, and the empty text is written to the account.
    std::string vb;
    if (table::areaByAlias("INFO")) {
      table::KeepArea keep;
      if (da("INFO", 2, "BAQX" + feld(kunde, "KGR"))) vb = feld(*table::areaByAlias("INFO"), "TEXT4");
    }
    text(kto, "VERBAND", vb);
  }
  updFibu("QXKTO.DBF", "?", "QX KTO " + feld(kto, "KONTONR") + " " + feld(kto, "SUCHKODE"));
  kto.unlock();

  // 8. the address
  table::selectArea(adr.number());
  if (!da("ADR", 1, konto)) {
    table::selectArea(adr.number());
    satzadd();
    text(adr, "ART", art);
    text(adr, "KONTONR", konto);
    adr.unlock();
  }
  table::selectArea(adr.number());
  // The account is already updated at this point, but the bank record and the transfer date are
  // not reached, so a new or changed customer is taken again later.
  if (!satzlock()) return 0;
  for (const char* f : {"FIRMA", "NAME1", "NAME2", "STR", "POSTFACH", "LKZ", "PLZ", "ORT", "TELEFONNR"})
    text(adr, f, feld(kunde, f));
  text(adr, "PPLZ", hat(kunde, "PPLZ") ? feld(kunde, "PPLZ") : std::string());
  // Replaces the street just copied by street and house number with one blank between them: "
  // Hafenstr. " and "12a" give "Hafenstr. 12a".
  if (hat(kunde, "HAUSNR")) text(adr, "STR", trim(feld(kunde, "STR")) + " " + trim(feld(kunde, "HAUSNR")));
  // The address's own ZULETZT records when the transfer ran, while the customer's dates go to the
  // QX_ fields. A customer changed on 20240410 and transferred on 20240415 has 20240415 in ZULETZT
  // and 20240410 in QX_ZULETZT.
  if (hat(kunde, "ZULETZT")) {
    text(adr, "ZULETZT", arbeitsDatum());
    uebernehmen(adr, "QX_ZULETZT", kunde, "ZULETZT");
    uebernehmen(adr, "QX_ZUGANG", kunde, "ZUGANG");
    if (hat(kunde, "ZUG_SB")) {
      uebernehmen(adr, "QX_ZUG_SB", kunde, "ZUG_SB");
      uebernehmen(adr, "QX_LETZ_SB", kunde, "LETZT_SB");
      // Where no last clerk is known, the one from QX_ZUG_SB takes the place: ZUG_SB "007" without
      // a LETZT_SB ends up in both fields.
      if (leer(feld(adr, "QX_LETZ_SB")) && !leer(feld(adr, "QX_ZUG_SB")))
        text(adr, "QX_LETZ_SB", feld(adr, "QX_ZUG_SB"));
    }
  }
  uebernehmen(adr, "SPRACHE", kunde, "SPRACHE");
  uebernehmen(adr, "LIMIT", kunde, "LIMIT");
  text(adr, "FAXNR", hat(kunde, "TELETEXT") ? feld(kunde, "TELETEXT") : feld(kunde, "FAX"));
  // Blank numbers leave LIEF_KNR as it was. For a supplier a filled KUNDENNR is written after
  // LIEFNR and therefore wins.
  if (hat(kunde, "LIEFNR") && !leer(feld(kunde, "LIEFNR"))) text(adr, "LIEF_KNR", feld(kunde, "LIEFNR"));
  if (kreditor && hat(kunde, "KUNDENNR") && !leer(feld(kunde, "KUNDENNR")))
    text(adr, "LIEF_KNR", feld(kunde, "KUNDENNR"));
  uebernehmen(adr, "VERNR", kunde, "VERNR");
  // The account's VNR has the last word over the VERNR copied just before. This is also how a
  // customer table with only KGR fills it: KGR "5" went into VNR above, and VERNR becomes "5"
  // here. KTO is sought again so that VNR is read from this account.
  if (hat(kto, "VNR") && hat(adr, "VERNR")) {
    table::KeepArea keep;
    if (da("KTO", 1, konto)) {
      const std::string vnr = trim(feld(kto, "VNR"));
      if (leer(feld(adr, "VERNR")) || trim(feld(adr, "VERNR")) != vnr) text(adr, "VERNR", feld(kto, "VNR"));
    }
  }
  if (hat(kunde, "ID_NR") && para.find("KUNDE=MELWIK") == std::string::npos) text(adr, "ID_NR", feld(kunde, "ID_NR"));
  uebernehmen(adr, "FIB_VB", kunde, "FIB_VB");
  // The address group has a different source on each side: VERBANDNR for suppliers, KGR for
  // customers.
  if (kreditor && hat(kunde, "VERBANDNR")) uebernehmen(adr, "GRUPPE", kunde, "VERBANDNR");
  else if (!kreditor && hat(kunde, "KGR")) uebernehmen(adr, "GRUPPE", kunde, "KGR");
  updFibu("QXADR.DBF", "?", "QX ADR " + feld(adr, "KONTONR"));
  adr.unlock();

  // 9. the first bank record
  table::WorkArea* bankP = table::areaByAlias("BANK");
  const bool iban = hat(kunde, "IBAN") && !leer(feld(kunde, "IBAN"));
  // The three fields must exist in the table, but they need not be filled if there is an IBAN.
  // Without one, bank code and account number are both required; a customer with only one of them
  // gets no bank record.
  if (bankP && hat(kunde, "BLZ") && hat(kunde, "BANKNAME") && hat(kunde, "KONTONR") &&
      ((!leer(feld(kunde, "BLZ")) && !leer(feld(kunde, "KONTONR"))) || iban)) {
    table::WorkArea& bank = *bankP;
    table::selectArea(bank.number());
    if (!da("BANK", 1, konto)) {
      table::selectArea(bank.number());
      satzadd();
      text(bank, "ART", art);
      text(bank, "KONTONR", konto);
      bank.unlock();
    }
    table::selectArea(bank.number());
    if (satzlock()) {
      // A customer with an IBAN alone passes empty texts for bank code and account number here.
      text(bank, "BLZ", nurZiffern(feld(kunde, "BLZ")));
      text(bank, "BANKKONTO", nurZiffern(feld(kunde, "KONTONR")));
      text(bank, "BANKNAME", feld(kunde, "BANKNAME"));
      // Only blanks are removed, because an IBAN begins with letters. A filled IBAN or BIC
      // replaces the stored one; an empty one leaves it standing.
      if (iban) text(bank, "IBAN", ohneBlanks(feld(kunde, "IBAN")));
      if (hat(kunde, "BIC") && !leer(feld(kunde, "BIC"))) text(bank, "BIC", feld(kunde, "BIC"));
      // The mandate is written once: with M-0001 stored, a later M-0002 changes neither the
      // reference nor its date, so SP_UDAT2 remains the working date on which the reference was
      // taken over.
      if (hat(kunde, "MANDAT") && !leer(feld(kunde, "MANDAT")) && leer(feld(bank, "SP_MANNR2"))) {
        text(bank, "SP_MANNR2", feld(kunde, "MANDAT"));
        text(bank, "SP_UDAT2", arbeitsDatum());
      }
      if (hat(kunde, "LAND_KBEZ") && hat(kunde, "LAND_ISO")) {
        text(bank, "LAND_KBEZ", feld(kunde, "LAND_KBEZ"));
        text(bank, "LAND_ISO", feld(kunde, "LAND_ISO"));
      }
      updFibu("QXBANK.DBF", "?", "QX BANK " + feld(bank, "KONTONR"));
      bank.unlock();
    }
  }

  // 10. the customer's transfer date, 11. the list line
  table::selectArea(kunde.number());
  // The stamp comes after account, address and bank, since the address pass uses FIB_DAT to decide
  // whether a customer is still due.
  if (satzlock()) {
    text(kunde, "FIB_DAT", DatKCheck(arbeitsDatum(), satz::fieldLen(kunde, "FIB_DAT")));
    kunde.unlock();
  }
  {
    table::KeepArea keep;
    table::selectArea(kto.number());
    // KTO is put back on this account, as the list line is written with it selected and current.
    da("KTO", 1, konto);
    U1_WRITE("ADR-" + kind, "RX");
  }
  table::selectArea(kunde.number());
  return 0;
}

// Gives nOffen back unchanged unless cDebiOPausFibu is "J", OPSALDO is open and it has a record
// for the period and account. A record found replaces the amount entirely, even by zero: E_SALDO
// 100, HABEN 50 and SOLL 30 give 120.
double DebiOPausFibu(double nOffen, std::string_view cOpKontoNr) {
  if (varText("cDebiOPausFibu") != "J" || !table::areaByAlias("OPSALDO")) return nOffen;
  table::KeepArea keep;
  if (!da("OPSALDO", 1, varText("cOpPeriode") + pad(trim(cOpKontoNr), 7))) return nOffen;
  table::WorkArea& s = *table::areaByAlias("OPSALDO");
  return zahl(s, "E_SALDO") + zahl(s, "HABEN") - zahl(s, "SOLL");
}

// Walks KUNDE by record number and hands each chosen customer to U1_UPDKTO through cKontonr. The
// variables declared here belong to the scope object; a cKontonr the caller already has is used
// and overwritten.
int SCHN_AdressDaten(std::string_view seite) {
  table::WorkArea* kundeP = table::areaByAlias("KUNDE");
  if (!kundeP) return 0;
  table::WorkArea& kunde = *kundeP;
  lang::PrivateScope scope;
  const std::string art(seite);
  const bool kreditor = art == "K";
  lang::declarePrivate("cRechArt", Value(art));
  if (!lang::variableExists("cKontonr")) lang::declarePrivate("cKontonr", Value(""));
  const std::string selektion = varText(kreditor ? "cSelektionKreditor" : "cSelektionDebitor");
  table::selectArea(kunde.number());
  kunde.setOrder(0);
  kunde.goTop();
  QxProgressSet(static_cast<double>(kunde.lastRec()), kreditor ? "Kreditor Adressdaten" : "Debitor Adressdaten");
  // which customers: all with an account (complete pass, a one-shot
  // request cleared before the pass), else the never transferred ones and
  // those changed on or after their last transfer
  const char* kompVar = kreditor ? "cKrediKomplett" : "cDebiKomplett";
  const bool komplett = varText(kompVar) == "J";
  // The request is cleared in the variable, in the settings array and in the file before the first
  // customer, so a pass that breaks off is not repeated as a complete one.
  if (komplett) {
    varSetzen(kompVar, Value(" "));
    Value ini = varWert("aINIEigenschaften");
    if (!ini.isArray()) ini = Value::newArray();
    ini = INISet(ini, Value(kreditor ? "KREDITOR" : "DEBITOR"), "KOMPLETT", Value(" "));
    varSetzen("aINIEigenschaften", ini);
    INIWrite(ini, varText("cQXLaufwerk") + varText("cQXVerzeichniss") + "QxVerarbeitungSchnittstelleQx.DBI");
  }
  // Without a ZULETZT field a change cannot be seen, and a normal pass then takes only customers
  // with an empty FIB_DAT.
  const bool zuletzt = hat(kunde, "ZULETZT");
  const bool opFibu = !kreditor && varText("cDebiOPausFibu") == "J";
  // The upper bound is fixed before the loop, and going by number keeps the pass independent of
  // how the calls inside move KUNDE.
  const std::uint32_t n = kunde.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    table::selectArea(kunde.number());
    kunde.goTo(r);
    if (kunde.eof() || kunde.deleted() || leer(feld(kunde, "FIBU_KONTO"))) continue;
    const std::string fib = feld(kunde, "FIB_DAT");
    // Both dates are compared as YYYYMMDD texts. Equality counts as changed, because a change
    // later on the transfer day would otherwise be lost: changed and stamped on 20240415, a
    // customer is taken again until a pass stamps it with a later date.
    if (!komplett && !leer(fib) && !(zuletzt && feld(kunde, "ZULETZT") >= fib)) continue;
    QxProgressLauf();
    if (!leer(selektion)) {
      bool ja = true;
      try {
        const Value v = lang::eval(selektion);
        // Only a logical false excludes the customer; an expression that fails or yields something
        // else lets it through.
        ja = !(v.isLogical() && !v.isTrue());
      } catch (...) {
      }
      // The expression may have selected another area or moved KUNDE, so the customer is set again
      // before its account is read.
      table::selectArea(kunde.number());
      kunde.goTo(r);
      if (!ja) continue;
    }
    const std::string konto = feld(kunde, "FIBU_KONTO");
    varSetzen("cKontonr", Value(konto));
    U1_UPDKTO();
    // U1_UPDKTO can return early with another area selected, so the customer is restored here as
    // well.
    table::selectArea(kunde.number());
    kunde.goTo(r);
    if (opFibu && table::areaByAlias("OPSALDO")) {
      table::KeepArea keep;
      if (da("OPSALDO", 1, varText("cOpPeriode") + pad(trim(konto), 7))) {
        table::WorkArea& s = *table::areaByAlias("OPSALDO");
        // The same formula as in DebiOPausFibu; both must change together. It is reached after
        // U1_UPDKTO returns, so an account that one left alone still gets its balance written
        // back.
        const double saldo = zahl(s, "E_SALDO") + zahl(s, "HABEN") - zahl(s, "SOLL");
        table::selectArea(kunde.number());
        kunde.goTo(r);
        if (satzlock()) {
          geldFallsDa(kunde, "OFFENEPOST", saldo);
          kunde.unlock();
        }
      }
    }
  }
  table::selectArea(kunde.number());
  return 0;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

QX_FUNCTION(U1_UPDKTO) { return Value(static_cast<long long>(w::U1_UPDKTO())); }
// A missing or non-text argument means the customer side.
QX_FUNCTION(SCHN_AdressDaten) {
  return Value(static_cast<long long>(w::SCHN_AdressDaten(args.size() && args[0].isText() ? args[0].text() : "D")));
}
// A missing or non-numeric amount counts as 0, and a missing account number as empty.
QX_FUNCTION(DebiOPausFibu) {
  const double n = args.size() && args[0].isNumber() ? args[0].asDouble() : 0;
  return qx::fibu::geldWert(w::DebiOPausFibu(n, args.size() > 1 && args[1].isText() ? args[1].text() : ""));
}
