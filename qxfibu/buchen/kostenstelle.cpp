// The booking form's callbacks of the outside voucher number, the cost
// centres and the cost unit: when each field is asked (OK_FremdBelNr,
// OK_KST, OK_KST2, OK_KTRAEGER), the cost centre preset from the accounts,
// the lookup on F7 and the completion of a typed number on F6
// (BUCH_NR_KST, BUCH_NR_KST2), and the cost-centre list in which the clerk
// picks the first and second cost centre (BuchKST, DispKST).  A typed cost
// centre is not checked here: the save refuses a missing or foreign one.
#include <cctype>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu {

using namespace buchen;

namespace {

std::size_t kstLaenge() { return static_cast<std::size_t>(LaengeKST() > 0 ? LaengeKST() : 8); }
std::size_t ktrLaenge() { return static_cast<std::size_t>(LaengeKTraeger() > 0 ? LaengeKTraeger() : 10); }

// The account record of a side when the side's account is filled and the
// alias stands on it (the account fields position S_KTO and H_KTO).
table::WorkArea* kontoSatz(const char* alias, const char* var) {
  const std::string konto = varText(var);
  if (leerWeiss(konto)) return nullptr;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return nullptr;
  const std::string k = pad(konto, 7);
  if (a->eof() || feld(*a, "KONTONR") != k) QXSEEK(alias, 1, Value(k));
  return !a->eof() && feld(*a, "KONTONR") == k ? a : nullptr;
}

bool brauchtKst(table::WorkArea* a) { return a && feld(*a, "KST_JN") == "J"; }

bool kstPflicht() { return brauchtKst(kontoSatz("S_KTO", "cSoll")) || brauchtKst(kontoSatz("H_KTO", "cHaben")); }

void leeren(const char* var, std::size_t n) { lang::setVariable(var, Value(std::string(n, ' '))); }

// The number of the cost-centre record INFO stands on, cut to the length.
std::string infoKst() {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || info->eof()) return {};
  return pad(feld(*info, "KEY1"), kstLaenge());
}

// The first cost centre whose number begins with the typed one; true when found.
bool kstSuchen(const std::string& getippt) {
  const std::string t = textutil::rtrim(getippt);
  QXSEEK("INFO", 1, Value("KO" + t), Value(""));
  table::WorkArea* info = table::areaByAlias("INFO");
  return info && !info->eof() && feld(*info, "ART") == "KO" && feld(*info, "KEY1").rfind(t, 0) == 0;
}

}  // namespace

int OK_FremdBelNr() {
  Def_RechArt();
  const std::string art = textutil::trim(varText("cRechArt"));
  const std::string fart = textutil::trim(varText("cRechFArt"));
  const bool rg = fart.size() == 1 && std::string("RG").find(fart) != std::string::npos;
  std::string para = satz::publicText("cp_para");
  for (char& c : para) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // a payment settles an item: never asked then
  const bool zahlung = varText("cAusbuchungOP") == "J";
  if (rg && !zahlung && (art == "K" || (art == "D" && para.find("DEB-FREMDBELNR=ON") != std::string::npos))) return 0;
  leeren("cFremdBelNr", 15);
  return 2;
}

int OK_KST() {
  table::WorkArea* s = kontoSatz("S_KTO", "cSoll");
  table::WorkArea* h = kontoSatz("H_KTO", "cHaben");
  if (brauchtKst(s) || brauchtKst(h)) {
    if (leerWeiss(varText("cKST"))) {
      const std::string sk = s ? feld(*s, "KST") : std::string();
      const std::string hk = h ? feld(*h, "KST") : std::string();
      if (!leerWeiss(sk)) lang::setVariable("cKST", Value(pad(sk, kstLaenge())));
      else if (!leerWeiss(hk)) lang::setVariable("cKST", Value(pad(hk, kstLaenge())));
    }
    return 0;
  }
  leeren("cKST", kstLaenge());
  return 2;
}

// A field the clerk cannot enter is not shown: shown, it would look like
// one that Enter reaches, and keys typed ahead for it would go to the next
// field (a text into the payment terms).
int OK_KST2() {
  if (!varWahr("tfKst2")) return 2;
  if (kstPflicht()) return 0;
  leeren("cKST2", kstLaenge());
  return 2;
}

int OK_KTRAEGER() {
  const bool inGebrauch = varWahr("tfKTraeger");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  const bool feldDa = buch && buch->fieldPos("KTRAEGER");
  if (inGebrauch && feldDa && kstPflicht()) return 0;
  leeren("cKTraeger", ktrLaenge());
  return 2;
}

namespace {
int kstFeld(const char* var, bool ergaenzen) {
  if (lkey() == -6) {
    table::WorkArea* s = kontoSatz("S_KTO", "cSoll");
    const std::string konto = brauchtKst(s) ? varText("cSoll") : varText("cHaben");
    lang::callFunction("KST_GET", {Value(var), Value(konto)});
  } else if (ergaenzen && lkey() == -5) {
    const std::string getippt = varText(var);
    if (!leerWeiss(getippt) && kstSuchen(getippt)) lang::setVariable(var, Value(infoKst()));
  }
  return 0;
}
}  // namespace

int BUCH_NR_KST() { return kstFeld("cKST", true); }
int BUCH_NR_KST2() { return kstFeld("cKST2", false); }

int BuchKST(const Value& taste) {
  const int k = taste.isNumber() ? static_cast<int>(taste.asInt()) : 0;
  if (k == 1 || k == 2) {
    const char* var = k == 1 ? "cKST" : "cKST2";
    const std::string n = infoKst();
    if (n.empty()) return 6;
    if (pad(varText(var), kstLaenge()) != n) lang::setVariable(var, Value(n));
    else leeren(var, kstLaenge());
    return 6;
  }
  if (k == -3) {
    leeren("cKSTSuche", kstLaenge());
    if (lang::isFunction("QXEMASK"))
      lang::callFunction("QXEMASK", {Value("FI KST SUCH"), Value("/Q=27 Q=-9 /T<Suche Kostenstelle/T>")});
    if (lkey() != 27) {
      if (!kstSuchen(varText("cKSTSuche"))) {
        if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
        QXSEEK("INFO", 1, Value("KO"), Value(""));
      }
    }
    if (table::WorkArea* info = table::areaByAlias("INFO")) table::selectArea(info->number());
    return 7;
  }
  return 6;
}

std::string DispKST() {
  const std::string n = infoKst();
  if (n.empty()) return {};
  const std::string k1 = pad(varText("cKST"), kstLaenge()), k2 = pad(varText("cKST2"), kstLaenge());
  const bool eins = !leerWeiss(k1) && k1 == n, zwei = !leerWeiss(k2) && k2 == n;
  if (eins && zwei) return "1+2";
  if (eins) return "1";
  if (zwei) return "2";
  return {};
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(OK_FremdBelNr) { return Value(qx::fibu::OK_FremdBelNr()); }
QX_FUNCTION(OK_KST) { return Value(qx::fibu::OK_KST()); }
QX_FUNCTION(OK_KST2) { return Value(qx::fibu::OK_KST2()); }
QX_FUNCTION(OK_KTRAEGER) { return Value(qx::fibu::OK_KTRAEGER()); }
QX_FUNCTION(BUCH_NR_KST) { return Value(qx::fibu::BUCH_NR_KST()); }
QX_FUNCTION(BUCH_NR_KST2) { return Value(qx::fibu::BUCH_NR_KST2()); }
QX_FUNCTION(BuchKST) { return Value(qx::fibu::BuchKST(args[0])); }
QX_FUNCTION(DispKST) { return Value(qx::fibu::DispKST()); }
