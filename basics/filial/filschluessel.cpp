/*
 * Translates customer and supplier numbers between two stocks of data whose numbers differ. On the
 * way out, ReplREF and ReplKennREF replace a number by the stable KENNUNG in ZWIKENN's REF_MACRO;
 * on the way in, ReplKNR and ReplKENN look that key up and store the local number. KNRUpdVor and
 * KNRUpdNach frame the taking over of a record: the first decides whether it may go ahead and
 * positions KUNDE, the second corrects the number fields afterwards. All of them rely on ZWIKENN
 * standing on the entry in hand.
 */
#include "basics/filial/filschluessel.h"

#include <string>

#include "basics/filial/filhilfe.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;

namespace {

std::int64_t nummer(const Value& v) { return static_cast<std::int64_t>(zahl(v)); }

// Returned with the field's padding; callers cut or trim it as their lookup needs.
std::string refMacro() { return feldText(satz::areaOf("ZWIKENN", "REF_MACRO"), "REF_MACRO"); }

void setRef(const std::string& text) {
  table::WorkArea& zk = satz::areaOf("ZWIKENN", "REF_MACRO");
  zk.put("REF_MACRO", Value(text));
}

// KUNDE's KNR of the customer whose key is the value of cRefMacro.
Value kundeZumRef() {
  // The variable holds an expression, not the key itself, so it is evaluated first. It is set by
  // KNRUpdVor and KNRUpdNach, and this must run while their private is in force.
  const Value key = lang::eval(varText("cRefMacro"));
  return QXSEEK("KUNDE", static_cast<int>(varNumber("nKNRIndex")), key, Value("KNR"));
}

}  // namespace

int ReplFeld(std::string_view alias, std::string_view feld, const Value& wert) {
  satz::areaOf(alias, "ReplFeld").put(feld, wert);
  return 0;
}

// Goes straight to the record with the given number, which works because a customer's KNR equals
// its record number in KUNDE (KNRUpdNach keeps it so).
int ReplREF(const Value& inhalt) {
  setRef(satz::valueText(QXGOTO("KUNDE", nummer(inhalt), Value("KENNUNG"))));
  return 0;
}

// The kind stays in front of the key, because customers and suppliers share the field and ReplKENN
// picks the table by that letter. With "K" and the key "MEIER" the entry becomes "KMEIER"; kinds
// starting with neither K nor L leave it untouched.
int ReplKennREF(const Value& inhalt, std::string_view art) {
  if (art.rfind("K", 0) == 0)
    setRef(std::string(art) + satz::valueText(QXGOTO("KUNDE", nummer(inhalt), Value("KENNUNG"))));
  else if (art.rfind("L", 0) == 0)
    setRef(std::string(art) + satz::valueText(QXGOTO("LIEF", nummer(inhalt), Value("KENNUNG"))));
  return 0;
}

int ReplKNR(int index) {
  // In this mode the copy in ZWIDATEI is renumbered directly: old number to KENNUNG through KUNDE,
  // then KENNUNG to the new number through NEUKUNDE. REF_MACRO is not used.
  if (varValue("tfNeuAufSetz").isTrue()) {
    table::WorkArea& zwi = satz::areaOf("ZWIDATEI", "ReplKNR");
    const Value key = QXGOTO("KUNDE", nummer(zwi.get("KNR")), Value("KENNUNG"));
    zwi.put("KNR", QXSEEK("NEUKUNDE", 1, key, Value("KNR")));
    return 0;
  }
  // The key is the first 10 characters, padding included.
  const Value knr = QXSEEK("KUNDE", index, Value(refMacro().substr(0, 10)), Value("KNR"));
  satz::areaOf(varText("cOriAlias"), "ReplKNR").put("KNR", knr);
  return 0;
}

int ReplKENN(int index) {
  const std::string ref = refMacro();
  // Skips the kind letter and takes up to 10 characters of key; the size test keeps substr within
  // the text when there is nothing after the letter.
  const std::string key = ref.size() > 1 ? ref.substr(1, 10) : std::string();
  if (ref.rfind("K", 0) == 0)
    satz::areaOf(varText("cOriAlias"), "ReplKENN").put("ARTKENN", QXSEEK("KUNDE", index, Value(key), Value("KNR")));
  else if (ref.rfind("L", 0) == 0)
    satz::areaOf(varText("cOriAlias"), "ReplKENN").put("ARTKENN", QXSEEK("LIEF", index, Value(key), Value("LNR")));
  return 0;
}

// Returns false when the record refers to a customer that is not found here, otherwise true.
bool KNRUpdVor(std::string_view aliasV) {
  lang::PrivateScope scope;
  privat("cRefMacro", Value(rtrim(refMacro())));
  const std::string alias = satz::upper(aliasV);
  const std::string art = rtrim(feldText(satz::areaOf("ZWIKENN", "KNRUpdVor"), "ART"));
  if (alias == "KUNDE" && art == "?") {
    table::WorkArea& kunde = satz::areaOf("KUNDE", "KNRUpdVor");
    const std::int64_t n = nummer(satz::areaOf("ZWIDATEI", "KNRUpdVor").get("KNR"));
    table::selectArea(kunde.number());
    // Appends until record n exists, because the customer must land on the record that bears its
    // number: with 7 records and n = 10 three are added. KUNDE is selected beforehand since
    // satzadd works on the selected area.
    while (static_cast<std::int64_t>(kunde.lastRec()) < n) {
      satzadd();
      kunde.unlock();
    }
    // A number of 0 or below goes to record 0, as the record number is unsigned.
    kunde.goTo(static_cast<std::uint32_t>(n > 0 ? n : 0));
    return true;
  }
  table::WorkArea* cur = table::currentArea();
  // The lookup needs a KNR field in the selected table, an index to seek with and a key
  // expression; where one is lacking, the record is let through unchecked.
  if (cur && cur->fieldPos("KNR") && alias != "KUNDE" && art != "L" && varNumber("nKNRIndex") > 0 &&
      !varText("cRefMacro").empty()) {
    const Value key = lang::eval(varText("cRefMacro"));
    if (QXSEEK("KUNDE", static_cast<int>(varNumber("nKNRIndex")), key).text() == kEofMarker) return false;
  }
  return true;
}

// Works on the selected area, which must stand on the record just taken over.
bool KNRUpdNach(std::string_view aliasV) {
  lang::PrivateScope scope;
  privat("cRefMacro", Value(rtrim(refMacro())));
  const std::string art = rtrim(feldText(satz::areaOf("ZWIKENN", "KNRUpdNach"), "ART"));
  if (art == "L" || varNumber("nKNRIndex") == 0) return true;
  const std::string alias = satz::upper(aliasV);
  table::WorkArea& cur = satz::current("KNRUpdNach");
  const bool ref = !varText("cRefMacro").empty();
  if (alias == "KUNDE") {
    // Keeps KNR equal to the record number, written with five digits (record 42 becomes "00042").
    // Compared as numbers, so a differently padded but equal value is not rewritten.
    if (cur.recno() != static_cast<std::uint32_t>(nummer(cur.get("KNR"))))
      cur.put("KNR", Value(satz::zeroPadded(cur.recno(), 5)));
  } else if (alias == "KNR" && ref) {
    cur.put("KNR", Value(satz::valueText(kundeZumRef())));
  } else if (alias == "KSACHR" && ref) {
    cur.put("NR", Value(satz::valueText(kundeZumRef())));
  } else if (alias == "LADR" && ref) {
    // The address belongs to a customer only when the source record's ART is j or J; otherwise its
    // KNR is left alone.
    const std::string a = rtrim(feldText(satz::areaOf("ORIDATEI", "KNRUpdNach"), "ART"));
    if (a == "j" || a == "J") cur.put("KNR", Value(satz::valueText(kundeZumRef())));
  } else if (alias == "BRANCHE" && ref) {
    // Only the first five characters are the customer number. What follows is kept: "00012ABC"
    // becomes "00042ABC" for the new number 00042.
    const std::string alt = feldText(cur, "KNR");
    cur.put("KNR", Value(satz::valueText(kundeZumRef()) + (alt.size() > 5 ? alt.substr(5) : std::string())));
  }
  return true;
}

std::string RechSammelKenn() {
  table::WorkArea& rech = satz::areaOf("RECH", "RechSammelKenn");
  table::selectArea(rech.number());
  // Record order, so that changing SAMMEL cannot move a record within the order being walked.
  rech.setOrder(0);
  for (rech.goTop(); !rech.eof(); rech.skip(1)) {
    if (rtrim(feldText(rech, "SAMMEL")) != "1") continue;
    // A record that cannot be locked is passed over and keeps its "1", so a later run can still
    // pick it up.
    if (!satzlock()) continue;
    rech.put("SAMMEL", Value("J"));
    rech.unlock();
  }
  return {};
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(ReplFeld) { return qx::lang::Value(qx::filial::ReplFeld(textOr(args[0]), textOr(args[1]), args[2])); }
QX_FUNCTION(ReplREF) { return qx::lang::Value(qx::filial::ReplREF(args[0])); }
QX_FUNCTION(ReplKennREF) { return qx::lang::Value(qx::filial::ReplKennREF(args[0], textOr(args[1]))); }
// The index arrives as a script value and is cut to a whole number.
QX_FUNCTION(ReplKNR) { return qx::lang::Value(qx::filial::ReplKNR(static_cast<int>(qx::filial::zahl(args[0])))); }
QX_FUNCTION(ReplKENN) { return qx::lang::Value(qx::filial::ReplKENN(static_cast<int>(qx::filial::zahl(args[0])))); }
QX_FUNCTION(KNRUpdVor) { return qx::lang::Value(qx::filial::KNRUpdVor(textOr(args[0]))); }
QX_FUNCTION(KNRUpdNach) { return qx::lang::Value(qx::filial::KNRUpdNach(textOr(args[0]))); }
QX_FUNCTION(RechSammelKenn) { return qx::lang::Value(qx::filial::RechSammelKenn()); }
