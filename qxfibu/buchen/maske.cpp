// The booking mask controller: QxBuchMaske declares the booking context,
// opens the clerk's period and runs the booking form (or hands over to a
// payment mode), and keeps the clerk's booking memory; the small functions
// the form calls by name (period buttons, refresh, booked mark of a bank
// statement line, side-window start and end).
//
// Neighbours called by name and not always there: the payment runs
// (QxBuchKZ), other payments (QxBuchSZahlung), the debtor-payment mode
// (DZ_Start), the bank statement browser (Buch_RefreshBrowser) and the
// side windows (Buch_XT_*).  A payment mode that is not there is named and
// nothing is posted; side windows and browsers that are not there are
// left out.
#include <algorithm>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// Gives an empty Value when no function of that name is registered. Callers may drop the result,
// or test its type as QxBuchMaske does with GetSBBuchInfo. Use it just for neighbours that can be
// left out, since it reports nothing.
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

// Anything but an array gives an empty text, so INIFind is not called without settings to search.
Value ini(const Value& a, const char* sektion, const char* key) {
  if (!a.isArray()) return Value("");
  return lang::callFunction("INIFind", {a, Value(sektion), Value(key)});
}
// A value that is not text, a number for instance, comes back as an empty text. Entries that may
// hold a number need ini or INIFindNum.
std::string iniText(const Value& a, const char* sektion, const char* key) {
  const Value v = ini(a, sektion, key);
  return v.isText() ? v.text() : std::string();
}

// Without the message box the text still goes to QxError, so a refusal to start is reported either
// way.
void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}

// The variable belongs to the PrivateScope its caller has opened and ends with it, so a scope must
// be open before the first call.
void privat(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The booking context with its initial values.
void kontextAnlegen() {
  // The fallbacks 8 and 10 are the same as in kstLaenge and ktrLaenge of kostenstelle.cpp. The
  // fields start as wide as the callbacks later pad and blank them.
  const int kst = LaengeKST() > 0 ? LaengeKST() : 8;
  const int ktr = LaengeKTraeger();
  privat("cBuchArt", Value("B  "));
  privat("cSoll", Value(blanks(7)));
  privat("cHaben", Value(blanks(7)));
  privat("nBetrag", geldWert(0));
  privat("nFBetrag", geldWert(0));
  privat("cFKode", Value(blanks(3)));
  privat("cSteuer", Value(blanks(3)));
  privat("nStBetrag", geldWert(0));
  privat("cStArt", Value(" "));
  privat("cStSH", Value(" "));
  privat("cBelNr", Value(blanks(15)));
  privat("cBelDat", Value(datkurz(satz::publicText("cp_datum"))));
  privat("cBuchText", Value(blanks(30)));
  privat("c2BuchText", Value(blanks(30)));
  privat("cKST", Value(blanks(static_cast<std::size_t>(kst))));
  privat("cKST2", Value(blanks(static_cast<std::size_t>(kst))));
  privat("cKTraeger", Value(blanks(static_cast<std::size_t>(ktr > 0 ? ktr : 10))));
  privat("cFremdBelNr", Value(blanks(15)));
  privat("cUStID", Value(blanks(14)));
  privat("cSplitNr", Value(""));
  // the open-item side
  for (const char* n : {"cRechArt", "cRechFArt", "cAusbuchungOP"}) privat(n, Value(" "));
  // Blank texts have the full field width from the start: 7 for an account, 15 for a voucher
  // number.
  for (const char* n : {"cKontoNr", "cGKontonr", "cOpAusb"}) privat(n, Value(blanks(7)));
  for (const char* n : {"cOPBelNr", "cRechNr", "cVOpBelNr"}) privat(n, Value(blanks(15)));
  for (const char* n : {"nOPAusb", "nOPDiff", "nFWOpAusb"}) privat(n, geldWert(0));
  privat("nOPFehler", Value(0));
  privat("CP_FWR", Value(1));
}

}  // namespace

// ---- start and end -------------------------------------------------------------

int QxBuchMaske(std::string_view cArtText) {
  const std::string cArt(cArtText);
  // Opened before the first declaration: the whole context lives until this function returns. The
  // form, its callbacks and the payment modes read it by name, and ende still needs it at the
  // return.
  lang::PrivateScope scope;
  kontextAnlegen();
  // Without a remembered array an empty one is declared, so ende and QxBuchMaskeStart have an
  // array to write to.
  const Value sb = rufe("GetSBBuchInfo");
  privat("aSbDaten", sb.isArray() ? sb : Value::newArray());
  const Value aSb = lang::getVariable("aSbDaten");
  const std::string periode = iniText(aSb, "BUCHEN", "AKT-PERIODE");
  privat("cPeriode", Value(periode));
  // The period at the start is kept apart from cPeriode, which moves with the period buttons;
  // Buch_PBStart goes back to it.
  privat("cPeriodeStart", Value(periode));
  privat("cSicPeriode", Value(""));
  privat("cLastPeriode", Value(""));
  // The cV... variables are the clerk's last entries, padded to the widths of their fields. ende
  // writes them back under the same keys.
  privat("cVHaben", Value(pad(iniText(aSb, "BUCHEN", "HABEN"), 7)));
  privat("cVSoll", Value(pad(iniText(aSb, "BUCHEN", "SOLL"), 7)));
  privat("cVBelNr", Value(pad(iniText(aSb, "BUCHEN", "BEL-NR"), 15)));
  const Value vBetrag = aSb.isArray() ? lang::callFunction("INIFindNum", {aSb, Value("BUCHEN"), Value("BETRAG")}) : Value(0);
  privat("nVBetrag", geldWert(vBetrag.isNumber() ? vBetrag.asDouble() : 0));
  privat("cVBuchText", Value(pad(iniText(aSb, "BUCHEN", "BUCHTEXT"), 30)));
  privat("c2VBuchText", Value(pad(iniText(aSb, "BUCHEN", "2BUCHTEXT"), 30)));
  privat("cSperre", Value(GetPeriodenSperre()));
  privat("cKTO_disp", Value(blanks(7)));
  privat("nKTO_Summe", geldWert(0));
  // bank statement lines, form state
  privat("aBankDBF", Value::newArray());
  privat("cBankAktKontoNr", Value(""));
  for (const char* n : {"nBankAktSatzNr", "nBank_F6_Buch", "nAktBankMerker"}) privat(n, Value(0));
  privat("tfBank_F6_Buch", Value(false));
  // True at first so that the form loop at the end runs at least once.
  privat("okLoop", Value(true));
  privat("aDisplayFelder", Value::newArray());
  privat("aDisplayObjekte", Value::newArray());
  privat("aAbSpeichern", Value::array({Value(false), Value()}));
  privat("cLetztesEingabeFeld", Value(""));
  privat("nSic2Betrag", geldWert(0));
  Value haupt;
  privat("oQxMenu", lang::tryGetVariable("oQXHaupt", haupt) ? haupt : Value());
  privat("oAktObject", Value());
  privat("oSummenStreifen", Value(false));
  privat("oKBlattSoll", Value(false));
  for (const char* n : {"oKBlattHaben", "oBuchungen", "oOP", "oKAuszug"}) privat(n, Value());
  privat("cZeitAufbau", Value(""));
  privat("aProKTO", Value::newArray());
  privat("aPro01", Value::newArray());
  // settings
  const Value dbi = SysDatIniReadDBF();
  privat("aSysDatDBI", dbi.isArray() ? dbi : Value::newArray());
  // cost units are in use when the company sets their length (the length
  // itself falls back to 10 when it is not set)
  const Value ktrLaenge = ini(dbi, "VERW", "KTRAEGER-LAENGE");
  // The length may be stored as a number or as text: "10" gives 10 and switches cost units on,
  // while an empty text gives 0 and leaves them off. OK_KTRAEGER reads the result.
  privat("tfKTraeger", Value((ktrLaenge.isNumber() ? ktrLaenge.asDouble()
                              : ktrLaenge.isText() ? std::atof(textutil::trim(ktrLaenge.text()).c_str())
                                                   : 0) > 0));
  // "V" applies when there are no settings at all. Blanks are then removed inside the text too, so
  // "V B" would become "VB".
  std::string steuerAen = dbi.isArray() && !dbi.arr().items.empty() ? iniText(dbi, "BUCH", "STEUER-AENDERBAR") : "V";
  steuerAen.erase(std::remove(steuerAen.begin(), steuerAen.end(), ' '), steuerAen.end());
  privat("cSteuerAen", Value(steuerAen));
  privat("cBuchDatumCheck", Value(iniText(dbi, "BUCH", "DATUM-CHECK")));
  const std::string para = satz::publicText("cp_para");
  // The switch counts only in exactly this spelling. OK_KST2 hides the second cost centre when it
  // is off.
  privat("tfKst2", Value(para.find("KST2=on") != std::string::npos));
  Value firma;
  const bool ustid = lang::tryGetVariable("aINIFirma", firma) &&
                     textutil::trim(iniText(firma, "PARAMETER", "BUCH-USTID")) == "ON";
  privat("tfUStID", Value(ustid));
  privat("tfAlteForm", Value(satz::publicText("c_hwahl").find("ALT") != std::string::npos));
  privat("okSchnellModus", Value(false));
  // The test keeps the switch from being appended again each time the mask is opened, because
  // cp_para is not declared in this scope and outlives it.
  if (para.find("ESC=on") == std::string::npos) lang::setVariable("cp_para", Value(para + "ESC=on"));
  rufe("Passw_Sperre", {Value("X"), Value("X"), Value("X"), Value("1"), Value("X")});

  // the period: the remembered one, else the register's last, else the one before it
  auto oeffne = [](const std::string& p) {
    // "202403" becomes year 2024 and month 3. A text shorter than six characters, such as an empty
    // memory on a first start, fails without a call; otherwise 0 from OPENPERIODE means opened.
    return p.size() >= 6 && OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
  };
  // The register is searched only when the remembered period does not open.
  if (!oeffne(periode)) {
    table::WorkArea& info = satz::areaOf("INFO", "QXBUCHMASKE");
    Value r = QXSEEKB("INFO", 1, "P0");
    if (r.isText() && r.text() == kEofMarker) r = QXSEEK("INFO", 1, Value("P0"));
    // The record type is tested as well as the end marker, so a record of another kind is never
    // taken for a period.
    if ((r.isText() && r.text() == kEofMarker) || feld(info, "ART") != "P0") {
      meldung("Fehler: Periode nicht angelegt/benutzbar ");
      // Leaves without ende, so the clerk's stored memory stays as it was.
      return 1;
    }
    // cPeriode is set to the register's period before it is opened. OPEN2PERIODE(-1) is tried only
    // if that one fails, and a result other than 0 then gives up.
    const std::string letzte = feld(info, "KEY1").substr(0, 6);
    lang::setVariable("cPeriode", Value(letzte));
    if (!oeffne(letzte) && OPEN2PERIODE(-1) != 0) {
      meldung("Fehler: Periode nicht angelegt/benutzbar ");
      return 1;
    }
    // With no remembered period, the one just opened becomes the start period, so Buch_PBStart has
    // a period to return to. A remembered one that failed to open is kept as it is.
    if (leerWeiss(varText("cPeriodeStart"))) lang::setVariable("cPeriodeStart", Value(varText("cPeriode")));
  }
  // The chart of accounts is opened twice under two aliases, so that the debit and the credit
  // account can each stand on their own record at the same time. OK_KST compares the two.
  lang::callFunction("opendbf", {Value("QXKTO"), Value("S_KTO")});
  lang::callFunction("opendbf", {Value("QXKTO"), Value("H_KTO")});

  // The regular way out: it stores the memory, then closes the tables. It reads the context by
  // name and so must run inside this function's scope. The period saved is the current one, so a
  // period changed by button is the one opened next time.
  auto ende = [&] {
    Value a = lang::getVariable("aSbDaten");
    auto setze = [&](const char* key, Value v) { lang::callFunction("INISet", {a, Value("BUCHEN"), Value(key), v}); };
    setze("AKT-PERIODE", Value(varText("cPeriode")));
    setze("HABEN", Value(varText("cVHaben")));
    setze("SOLL", Value(varText("cVSoll")));
    setze("BETRAG", geldWert(varZahl("nVBetrag")));
    setze("BEL-NR", Value(varText("cVBelNr")));
    setze("BUCHTEXT", Value(varText("cVBuchText")));
    setze("2BUCHTEXT", Value(varText("c2VBuchText")));
    setze("SCHNELLMODUS", Value(varWahr("okSchnellModus") ? "J" : "N"));
    rufe("SetSBBuchInfo", {a});
    // the main window's company line names the clerk's period: anew now
    rufe("QxFirmenzeile");
    // Both loops close only aliases that are open, since the statement tables are opened only if
    // their files exist and a payment mode gets here before that step.
    for (const char* a2 : {"BVK", "BVSYS"})
      if (table::areaByAlias(a2)) lang::callFunction("closedbf", {Value(a2)});
    CLOSEPERIODE();
    for (const char* a2 : {"S_KTO", "H_KTO"})
      if (table::areaByAlias(a2)) lang::callFunction("closedbf", {Value(a2)});
    rufe("ifclosedbfAll", {lang::getVariable("aBankDBF")});
    return 0;
  };

  const std::string kurz = textutil::trim(cArt);
  // These modes return without ende, so the clerk's memory is not written. The mode is called with
  // callFunction rather than rufe, which would silently pass over one that is not registered.
  if (!kurz.empty() && std::string("KZ,LD,GD,URV").find(kurz) != std::string::npos) {
    lang::setVariable("cBuchArt", Value(pad(kurz, 3)));
    lang::callFunction("QxBuchKZ", {Value(pad(kurz, 3))});
    CLOSEPERIODE();
    for (const char* a2 : {"S_KTO", "H_KTO"})
      if (table::areaByAlias(a2)) lang::callFunction("closedbf", {Value(a2)});
    return 0;
  }
  // cBuchArt still holds "B  " when this mode is called; the modes above and below set their own
  // kind first.
  if (kurz == "DZ") {
    lang::callFunction("DZ_Start", {Value(0)});
    return ende();
  }
  if (kurz == "SZ") {
    lang::setVariable("cBuchArt", Value("SZ "));
    lang::callFunction("QxBuchSZahlung", {});
    return ende();
  }

  // a batch payment that a killed program left half posted is completed
  // (its remaining lines and its payment line) before the clerk books on
  if (lang::isFunction("QxStapelNachholen")) lang::callFunction("QxStapelNachholen", {});

  // the booking form
  table::WorkArea& info = satz::areaOf("INFO", "QXBUCHMASKE");
  // The key is "P0" and the period, for example "P0202403". TEXT1 of that record is put directly
  // before file names, so it has to end with its own separator.
  QXSEEK("INFO", 1, Value("P0" + varText("cPeriode")));
  privat("cDirPeriode", Value(textutil::trim(feld(info, "TEXT1"))));
  // Set equal to cPeriode so that the first Buch_ReFresh sees no change of period and leaves the
  // statement table opened below alone.
  lang::setVariable("cSicPeriode", Value(varText("cPeriode")));
  lang::setVariable("okSchnellModus", Value(iniText(aSb, "BUCHEN", "SCHNELLMODUS") == "J"));
  // the statement lines of the period and the bank accounts of the tabs
  if (Qxfile(varText("cDirPeriode") + "QXBVK.DBF")) lang::callFunction("opendbf", {Value("QXBVK"), Value("BVK")});
  if (!table::areaByAlias("BVSYS") && lang::eval("FILE(DirDbf('QXBVSYS') + 'QXBVSYS.DBF')").isTrue())
    lang::callFunction("opendbf", {Value("QXBVSYS"), Value("BVSYS")});
  // An empty table is skipped. Otherwise record number 1 gives the first current bank account,
  // which Buch_SetBankVerbucht uses when it gets no account.
  if (table::WorkArea* sys = table::areaByAlias("BVSYS"); sys && sys->lastRec() > 0) {
    sys->goTo(1);
    lang::setVariable("cBankAktKontoNr", Value(feld(*sys, "KONTONR")));
  }
  // okLoop is cleared before the form runs, so the loop ends unless something sets it again
  // meanwhile. The mask name is built anew on each pass, so a changed okSchnellModus brings up the
  // other form.
  while (varWahr("okLoop")) {
    lang::setVariable("okLoop", Value(false));
    const std::string maske = std::string("QXFIB_BUCHMASKE") + (varWahr("okSchnellModus") ? "_SCHNELL" : "") + ".MSK";
    if (!Qxfile(maske)) {
      meldung("Die Maske " + maske + " fehlt; die Buchungserfassung kann nicht starten.");
      CLOSEPERIODE();
      for (const char* a2 : {"S_KTO", "H_KTO"})
        if (table::areaByAlias(a2)) lang::callFunction("closedbf", {Value(a2)});
      return 1;
    }
    forms::QXPROJEKT(Value(maske));
    // The collected display elements belong to the form that has just ended. Emptying the list
    // makes Buch_EmaskReFresh search again in the next one.
    lang::setVariable("aDisplayFelder", Value::newArray());
  }
  return ende();
}

// ---- side windows ------------------------------------------------------------------

namespace {
// The mask names are also the keys of the START section in the clerk's memory, and their order
// here is the order in which the windows open.
const char* const kFenster[] = {"QXFIB_SUMMENSTREIFEN.MSK", "QXFIB_KBLATT_SOLL.MSK", "QXFIB_KBLATT_HABEN.MSK",
                                "QXFIB_BUCHUNGEN.MSK", "QXFIB_OP.MSK"};
}

// Reopens the side windows marked "J" in the clerk's memory. Each mark is set to "N" once used, so
// a second call does not start the same window again. Outside the booking context it does nothing.
void QxBuchMaskeStart() {
  Value a;
  if (!lang::tryGetVariable("aSbDaten", a) || !a.isArray()) return;
  for (const char* f : kFenster) {
    if (iniText(a, "START", f) != "J") continue;
    const std::string n(f);
    if (n == "QXFIB_SUMMENSTREIFEN.MSK") rufe("Buch_XT_SumStreifenStart", {Value(0)});
    else if (n == "QXFIB_KBLATT_SOLL.MSK") rufe("Buch_XT_KBlattStart", {Value("SOLL")});
    else if (n == "QXFIB_KBLATT_HABEN.MSK") rufe("Buch_XT_KBlattStart", {Value("HABEN")});
    else if (n == "QXFIB_BUCHUNGEN.MSK") rufe("Buch_XT_BuchungenStart");
    else rufe("Buch_XT_OPStart");
    lang::callFunction("INISet", {a, Value("START"), Value(f), Value("N")});
  }
}

// The list also names the account statement window, which QxBuchMaskeStart does not open.
void QxBuchMaskeEnde() {
  Value liste = Value::array({Value("QXFIB_OP.MSK"), Value("QXFIB_BUCHUNGEN.MSK"), Value("QXFIB_KBLATT_SOLL.MSK"),
                              Value("QXFIB_KBLATT_HABEN.MSK"), Value("QXFIB_SUMMENSTREIFEN.MSK"), Value("QXFIB_KAUSZUG.MSK")});
  rufe("Buch_XT_CloseAll", {liste, Value(true)});
}

// ---- refresh ---------------------------------------------------------------------------

Value buch_IfRefresh(const Value& e, const Value& zuletzt) {
  // Returns the value to remember for the next comparison, which Buch_EmaskReFresh hands back as
  // zuletzt.
  if (!e.isObject()) return Value();
  const Value klasse = lang::isMemberVar(e, "classname") ? lang::objectGet(e, "classname") : Value();
  lang::PrivateScope scope;
  // Evaluated text cannot see C++ variables, so the element is put under a name for the length of
  // this scope.
  lang::declarePrivate("oBuchElement", e);
  // Only static texts are compared with their last value; any other element is redrawn on every
  // call.
  if (!(klasse.isText() && klasse.text() == "QxStatic")) return lang::eval("oBuchElement:Refresh()");
  const Value macro = lang::isMemberVar(e, "cMacro") ? lang::objectGet(e, "cMacro") : Value();
  // The shown value comes from the element's macro if it has one, else from its caption.
  const Value neu = macro.isText() && !leerWeiss(macro.text()) ? lang::eval(macro.text()) : lang::objectGet(e, "caption");
  if (neu.isArray()) return Value();
  const Value paint = lang::isMemberVar(e, "aPaint") ? lang::objectGet(e, "aPaint") : Value();
  // An element with paint entries is redrawn even if its value is unchanged, because the
  // comparison covers only the value.
  const bool ohneBild = !paint.isArray() || paint.arr().items.empty();
  // On the first call zuletzt is empty, so a text or number differs in type and is drawn. After
  // that trailing blanks do not count: "4200   " after "4200" is not redrawn. Values other than
  // text, number or logical always are.
  if (neu.typeLetter() == zuletzt.typeLetter() && ohneBild) {
    if (neu.isText() && textutil::rtrim(neu.text()) == textutil::rtrim(zuletzt.text())) return neu;
    if (neu.isNumber() && neu.asDouble() == zuletzt.asDouble()) return neu;
    if (neu.isLogical() && neu.logical() == zuletzt.logical()) return neu;
  }
  lang::eval("oBuchElement:Refresh()");
  return neu;
}

void Buch_EmaskReFresh() {
  Value felder, projekt;
  if (!lang::tryGetVariable("aDisplayFelder", felder) || !felder.isArray()) return;
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject()) return;
  // The search runs only while the list is empty. Each element found is stored with an empty last
  // value, so its first comparison is made against nothing.
  if (felder.arr().items.empty() && lang::isFunction("Projekt_SucheObjekt")) {
    const Value gefunden = lang::callFunction(
        "Projekt_SucheObjekt", {projekt, Value::array({Value("SALDO-UEB*"), Value("SALDO-FWBETRAG-*"), Value("SALDO-BETRAG-*"),
                                                       Value("EMASK-*")})});
    if (gefunden.isArray())
      for (const Value& e : gefunden.arr().items)
        if (e.isObject()) felder.arr().items.push_back(Value::array({e, Value()}));
  }
  // The returned value replaces the old one in the pair, so the next refresh compares with what
  // was last determined.
  for (Value& paar : felder.arr().items)
    if (paar.isArray() && paar.arr().items.size() >= 2)
      paar.arr().items[1] = buch_IfRefresh(paar.arr().items[0], paar.arr().items[1]);
}

int Buch_ReFresh() {
  Buch_EmaskReFresh();
  const std::string periode = varText("cPeriode");
  // The statement table is changed only if the period differs from the one last refreshed and
  // there is a browser to show it. The cDirPeriode declared here hides that of QxBuchMaske until
  // the block ends.
  if (varText("cSicPeriode") != periode && lang::isFunction("Buch_RefreshBrowser")) {
    lang::PrivateScope scope;
    table::WorkArea& info = satz::areaOf("INFO", "BUCH_REFRESH");
    QXSEEK("INFO", 1, Value("P0" + periode));
    const std::string dir = textutil::trim(feld(info, "TEXT1"));
    lang::declarePrivate("cDirPeriode", Value(dir));
    // a period without statement lines shows none (and no error window waits)
    if (Qxfile(dir + "QXBVK.DBF")) lang::callFunction("opendbf", {Value("QXBVK"), Value("BVK")});
    else if (table::areaByAlias("BVK")) lang::callFunction("closedbf", {Value("BVK")});
  }
  // Remembered after the comparison, or the table would be opened again at each refresh. The
  // browser follows last, when BVK already belongs to the new period.
  lang::setVariable("cSicPeriode", Value(periode));
  rufe("Buch_RefreshBrowser");
  return 0;
}

int Buch_SetLastFocus() {
  Value projekt;
  // Each member is tested before it is read, so without a form or a last focus nothing happens.
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "oEmask")) return 0;
  const Value emask = lang::objectGet(projekt, "oEmask");
  if (emask.isObject() && lang::isMemberVar(emask, "oLastFocus") && lang::objectGet(emask, "oLastFocus").isObject())
    lang::eval("SetFocus(.T., oProjekt:oEmask:oLastFocus)");
  return 0;
}

// ---- period buttons -------------------------------------------------------------------------

namespace {
// After a change of period the side windows follow, and the focus is in the
// form's first field: the Enter typed next belongs to the booking, never to
// the button or a list that had it.
void laden() {
  rufe("Buch_XT_Load", {Value("BK"), Value(varText("cPeriode")), Value(varText("cSoll")), Value(varText("cHaben"))});
  Value projekt;
  // Without a running form only the side windows are loaded and the focus stays where it is.
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "oEmask") ||
      !lang::objectGet(projekt, "oEmask").isObject())
    return;
  lang::eval("oProjekt:oEmask:GoEdit(nil, 0, 'cBuchArt')");
}
// The step comes first, because Buch_ReFresh finds a change by comparing cPeriode with
// cSicPeriode. ohneRefresh leaves out the refresh only; the side windows and the focus follow in
// any case.
int schritt(int n, bool ohneRefresh) {
  OPEN2PERIODE(n);
  if (!ohneRefresh) Buch_ReFresh();
  laden();
  return 3;
}
// Opens the period, or reopens the one that was open.
void wechsel(const std::string& neu, const std::string& alt) {
  // The open period is closed before cPeriode changes. If the new one does not open, or its text
  // is shorter than six characters, cPeriode gets the old value back and that period is opened
  // again.
  CLOSEPERIODE();
  lang::setVariable("cPeriode", Value(neu));
  auto oeffne = [](const std::string& p) {
    return p.size() >= 6 && OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
  };
  if (!oeffne(neu)) {
    lang::setVariable("cPeriode", Value(alt));
    oeffne(alt);
  }
}
}  // namespace

int Buch_PBVorP(bool ohneRefresh) { return schritt(1, ohneRefresh); }
int Buch_PBZurP(bool ohneRefresh) { return schritt(-1, ohneRefresh); }

int Buch_PBAllP(bool ohneRefresh) {
  const std::string alt = varText("cPeriode");
  const char* maske = "QxFib_BuchPeriode.MSK";
  if (!Qxfile(maske)) {
    QxError(std::string("Datei ") + maske + " nicht vorhanden !");
  } else {
    // Puts INFO on a period record before the list opens. After the list, the record INFO stands
    // on is the choice, and the first six characters of its KEY1 are the period.
    QXSEEK("INFO", 1, Value("P0"));
    forms::QXPROJEKT(Value(maske));
    // After Esc (27) the period that was open stays open and is not closed in between.
    if (lkey() != 27) wechsel(feld(satz::areaOf("INFO", "BUCH_PBALLP"), "KEY1").substr(0, 6), alt);
  }
  if (!ohneRefresh) Buch_ReFresh();
  laden();
  return 3;
}

int Buch_PBStart() {
  const std::string alt = varText("cPeriode");
  // If the start period cannot be opened, wechsel returns to the period the clerk was in.
  wechsel(varText("cPeriodeStart"), alt);
  Buch_ReFresh();
  laden();
  return 3;
}

Value BuchPBPer(std::string_view taste) {
  // Needed before the searches: find reports an empty text as found at position 0, so no key at
  // all would step to the next period.
  if (taste.empty()) return Value(0);
  if (std::string_view(">+").find(taste) != std::string_view::npos) return Value(Buch_PBVorP(false));
  if (std::string_view("<-").find(taste) != std::string_view::npos) return Value(Buch_PBZurP(false));
  return Value(0);
}

// ---- the booked mark of a statement line -----------------------------------------------------

bool Buch_SetBankVerbucht(std::string_view kontoText) {
  // Without an account the one of the current bank tab is taken.
  const std::string konto = kontoText.empty() ? varText("cBankAktKontoNr") : std::string(kontoText);
  table::WorkArea* bvk = table::areaByAlias("BVK");
  if (!bvk) return true;
  // satzlock takes no area, so the statement table is selected before it is called.
  table::selectArea(bvk->number());
  // Only a line of the current period and of this account is touched; the key compared is six
  // characters of period and seven of account, as in "2024031200   ". The result is true on every
  // path and does not tell whether a mark was changed.
  if (bvk->eof() || feld(*bvk, "PERIODE") + feld(*bvk, "KONTONR") != pad(varText("cPeriode"), 6) + pad(konto, 7))
    return true;
  if (!satzlock()) return true;
  // only the mark "booked without journal line" is toggled; a line that
  // carries a journal line's number keeps it
  const double snr = zahl(*bvk, "BUCH_SNR");
  // A line with 0 gets 999999 and a marked one goes back to 0. A line with number 57 keeps it, and
  // the message names that booking.
  if (snr == 0 || snr == 999999) {
    bvk->put("BUCH_SNR", Value(snr == 0 ? 999999LL : 0LL));
    updFibu("KTOAUSZ", "A", "Kto-Auszug " + feld(*bvk, "KONTONR") + " Verbucht " + satz::publicText("cp_sbnr"));
  } else {
    QxError("Die Zeile ist mit Buchung " + std::to_string(static_cast<long long>(snr)) +
            " verbucht; die Markierung bleibt.");
  }
  // Reached from both branches, so the lock is released also when the mark was left alone.
  bvk->unlock();
  return true;
}

int WeitereFenster(const Value& fenster, int ereignis) {
  // Returns 1 only after it has destroyed the window titled "Liste Buchung"; any other event,
  // window or title gives 0 and changes nothing.
  if (ereignis != 1048632 || !fenster.isObject() || !lang::isMemberVar(fenster, "xbpDialog")) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("oBuchFenster", fenster);
  const Value titel = lang::eval("oBuchFenster:xbpDialog:title");
  if (!(titel.isText() && textutil::trim(titel.text()) == "Liste Buchung")) return 0;
  lang::eval("oBuchFenster:destroy()");
  return 1;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
}  // namespace

// An argument that yields an empty text matches no payment mode and so leads to the booking form.
QX_FUNCTION(QxBuchMaske) { return Value(qx::fibu::QxBuchMaske(textOr(args[0]))); }
QX_FUNCTION(QxBuchMaskeStart) {
  qx::fibu::QxBuchMaskeStart();
  return Value();
}
QX_FUNCTION(QxBuchMaskeEnde) {
  qx::fibu::QxBuchMaskeEnde();
  return Value();
}
QX_FUNCTION(WeitereFenster) { return Value(qx::fibu::WeitereFenster(args[0], qx::lang::args::intOr(args[1]))); }
QX_FUNCTION(Buch_ReFresh) { return Value(qx::fibu::Buch_ReFresh()); }
QX_FUNCTION(Buch_SetLastFocus) { return Value(qx::fibu::Buch_SetLastFocus()); }
QX_FUNCTION(Buch_EmaskReFresh) {
  qx::fibu::Buch_EmaskReFresh();
  return Value();
}
QX_FUNCTION(buch_IfRefresh) { return qx::fibu::buch_IfRefresh(args[0], args[1]); }
QX_FUNCTION(Buch_SetBankVerbucht) { return Value(qx::fibu::Buch_SetBankVerbucht(textOr(args[0]))); }
// Does no work and answers 0, so a form can call the name.
QX_FUNCTION(Buch_DispClose) { return Value(0); }
QX_FUNCTION(BuchPBPer) { return qx::fibu::BuchPBPer(textOr(args[0])); }
// Called without an argument, the period buttons refresh the form, since ohneRefresh is then
// false.
QX_FUNCTION(Buch_PBVorP) { return Value(qx::fibu::Buch_PBVorP(logicalOr(args[0], false))); }
QX_FUNCTION(Buch_PBZurP) { return Value(qx::fibu::Buch_PBZurP(logicalOr(args[0], false))); }
QX_FUNCTION(Buch_PBAllP) { return Value(qx::fibu::Buch_PBAllP(logicalOr(args[0], false))); }
QX_FUNCTION(Buch_PBStart) { return Value(qx::fibu::Buch_PBStart()); }
