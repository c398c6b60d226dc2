// The association payment's selection and allocation: QxBuchVerbandZahlung,
// the row action DSGZAHLUNG of its form, the open amount after a row
// (DSG_OP, FwDSG_OP) and the over-payment step DSG_Uzahl.
//
// Rows of ZWI (file ZWIVERZ) are keyed by the item's record number as the
// batch payment's; the rows of credit notes and payment items hold their
// payment and discount negative, so nGesZahl (the sum of ZAHLUNG plus the
// over-payment) nets them against the invoices.
#include <algorithm>
#include <map>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"
#include "qxfibu/zahlung/verband.h"

namespace qx::fibu {

using lang::Value;

namespace {

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}
void hinweis(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}
bool antwortIst(const Value& v, const char* w) { return v.isText() && textutil::trim(v.text()) == w; }
void maskeZeile(const char* maske) {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(maske), Value("/Q=27 /Q=-9 /ESC=on")});
}

table::WorkArea& rech() { return satz::areaOf("RECH", "DSGZAHLUNG"); }
table::WorkArea& zwi() { return satz::areaOf("ZWI", "DSGZAHLUNG"); }
std::string satzSchluessel(std::uint32_t n) { return textutil::rightAligned(static_cast<long long>(n), 6); }
void zusetzen(const char* var, double delta) { varSetzen(var, geldWert(varZahl(var) + delta)); }
bool gefunden(const Value& v) { return !(v.isText() && v.text() == kEofMarker); }

// The line of the item RECH stands on, sought in ZWI's first order.
bool zeileSuchen() {
  table::WorkArea& z = zwi();
  if (z.order() != 1) z.setOrder(1);
  const std::string key = satzSchluessel(rech().recno());
  return z.seek(Value(key)) && !z.eof() && feld(z, "SATZNR") == key;
}

double vorzeichen(table::WorkArea& r) { return feld(r, "FART") == "R" ? 1 : -1; }

}  // namespace

double DSG_OP() {
  table::WorkArea& z = zwi();
  table::WorkArea& r = rech();
  const double zeile = z.eof() || leerWeiss(feld(z, "SATZNR")) ? 0
                                               : zahl(z, "ZAHLUNG") + zahl(z, "SKONTO") + zahl(z, "AUSGL") +
                                                     zahl(z, "RABATT") + zahl(z, "KURSDIF");
  return chck(zahlung::DZ_RDIF(r) - zeile * vorzeichen(r));
}

double FwDSG_OP() {
  table::WorkArea& z = zwi();
  table::WorkArea& r = rech();
  const double zeile = z.eof() || leerWeiss(feld(z, "SATZNR")) ? 0
                                               : zahl(z, "FW_ZAHLUNG") + zahl(z, "FW_SKONTO") + zahl(z, "FW_AUSGL") +
                                                     zahl(z, "FW_RABATT");
  return chck(zahlung::FwDZ_RDIF(r) - zeile * vorzeichen(r));
}

int DSGZAHLUNG(int nAktion) {
  table::WorkArea& zr = satz::areaOf("ZWIRECH", "DSGZAHLUNG");
  table::WorkArea& r = rech();
  auto zurueck = [&] {
    table::selectArea(zr.number());
    return 0;
  };
  if (zr.eof()) return zurueck();
  // 1 the row's item
  const long satz = std::atol(feld(zr, "RSATZNR").c_str());
  if (satz <= 0 || static_cast<std::uint32_t>(satz) > r.lastRec()) return zurueck();
  r.goTo(static_cast<std::uint32_t>(satz));
  if (r.eof() || r.deleted()) return zurueck();
  // 2 an item held by a payment run
  if (!leerWeiss(feld(r, "RSACHBE"))) {
    menue("FI RG IN ZAHLUN");
    return zurueck();
  }
  const bool rechnung = feld(r, "FART") == "R";
  // 3 the item's row, locked
  table::WorkArea& z = zwi();
  table::selectArea(z.number());
  if (!zeileSuchen()) {
    satzadd();
    text(z, "SATZNR", satzSchluessel(static_cast<std::uint32_t>(satz)));
    text(z, "KONTONR", feld(r, "KONTONR"));
  } else {
    if (!satzlock()) return 1;
  }
  // 4 the row's payment out of the total
  zusetzen("nGesZahl", -zahl(z, "ZAHLUNG"));
  // the row's amounts as the clerk sees them: positive
  if (!rechnung) {
    geld(z, "ZAHLUNG", std::abs(zahl(z, "ZAHLUNG")));
    geld(z, "SKONTO", std::abs(zahl(z, "SKONTO")));
  }
  // 5 the item's discount proposed
  if ((nAktion == 2 || nAktion == 3) && zahl(z, "SKONTO") == 0 && zahl(z, "ZAHLUNG") == 0)
    geld(z, "SKONTO", zahl(r, "SK_BETRAG"));
  // 6 release, or the open amount (an invoice at most the unallocated rest)
  auto offen = [&] {
    return chck(zahlung::DZ_RDIF(r) - (zahl(z, "SKONTO") + zahl(z, "AUSGL") + zahl(z, "RABATT") + zahl(z, "KURSDIF")));
  };
  if (zahl(z, "ZAHLUNG") != 0 && (nAktion == 1 || nAktion == 2)) {
    geld(z, "ZAHLUNG", 0);
    geld(z, "SKONTO", 0);
  } else if (zahl(z, "ZAHLUNG") == 0 && rechnung) {
    const double rest = chck(varZahl("nBetrag") + varZahl("nGesBelast") - varZahl("nGesZahl"));
    geld(z, "ZAHLUNG", std::max(0.0, std::min(offen(), rest)));
  } else if (zahl(z, "ZAHLUNG") == 0) {
    geld(z, "ZAHLUNG", offen());
  }
  // 7 the row's mask
  if (nAktion == 3) maskeZeile("FI SZAHL TEILZ");
  table::selectArea(z.number());
  // 8 a row without payment, clearing and discount goes (blanked, so its
  // record is free for the next row)
  bool weg = false;
  if (zahl(z, "ZAHLUNG") == 0 && zahl(z, "AUSGL") == 0 && zahl(z, "SKONTO") == 0) {
    delsatz();
    weg = true;
  }
  // 9 a discount needs a tax key on the item or its first split line
  if (!weg && (rechnung || feld(r, "FART") == "G") && zahl(z, "SKONTO") > 0 && leerWeiss(feld(r, "ST_SCHL"))) {
    std::string schl;
    if (table::WorkArea* s = table::areaByAlias("SPLIT")) {
      satz::KeepArea keep;
      const std::string key = feld(r, "ART") + feld(r, "FART") + feld(r, "NUMMER");
      if (gefunden(QXSEEK("SPLIT", 1, Value(key))) && !s->eof() &&
          feld(*s, "ART") + feld(*s, "FART") + feld(*s, "NUMMER") == key)
        schl = feld(*s, "ST_SCHL");
    }
    if (leerWeiss(schl)) {
      geld(z, "SKONTO", 0);
      menue("FI FALSCHE SKONTO");
      table::selectArea(z.number());
    }
  }
  // 10 the row goes, or takes its sign
  if (!weg) {
    if (zahl(z, "ZAHLUNG") == 0 && zahl(z, "RABATT") == 0 && zahl(z, "SKONTO") == 0) {
      delsatz();
      weg = true;
    } else if (!rechnung) {
      geld(z, "ZAHLUNG", -std::abs(zahl(z, "ZAHLUNG")));
      geld(z, "SKONTO", -std::abs(zahl(z, "SKONTO")));
    }
  }
  // 11 the row back into the total
  if (!weg) zusetzen("nGesZahl", zahl(z, "ZAHLUNG"));
  z.unlock();
  return zurueck();
}

int DSG_Uzahl() {
  zusetzen("nGesZahl", -varZahl("nUZahl"));
  if (varZahl("nUZahl") == 0)
    varSetzen("nUZahl", geldWert(chck(varZahl("nBetrag") + varZahl("nGesBelast") - varZahl("nGesZahl"))));
  maskeZeile("FI DSG UZAHL");
  if (lkey() == 27 || varZahl("nUZahl") == 0 || leerWeiss(varText("cUzahlKTO"))) {
    varSetzen("nUZahl", geldWert(0));
    varSetzen("cUzahlKTO", Value(std::string(7, ' ')));
  }
  varSetzen("n_lkey", Value(0));
  zusetzen("nGesZahl", varZahl("nUZahl"));
  return 0;
}

// ---- the run ---------------------------------------------------------------------

namespace {

// The association definition of the credit account: code table BA, key
// "DSG...", TEXT "V...", TEXT4 the settlement account.  False when none.
bool definitionSuchen(const std::string& haben) {
  table::WorkArea& info = satz::areaOf("INFO", "QXBUCHVERBANDZAHLUNG");
  table::selectArea(info.number());
  info.setOrder(1);
  info.seek(Value("BADSG"), true);
  for (; !info.eof() && (feld(info, "ART") + feld(info, "KEY1")).rfind("BADSG", 0) == 0; info.skip(1)) {
    if (pad(feld(info, "TEXT4").substr(0, 7), 7) == pad(haben, 7) && feld(info, "TEXT").rfind("V", 0) == 0) {
      const std::string key2 = feld(info, "KEY2");
      varSetzen("cVerGruppe", Value(textutil::trim(key2.size() > 2 ? key2.substr(2) : std::string())));
      varSetzen("okFactoring", Value(textutil::trim(key2) == "QXFACT"));
      return true;
    }
  }
  return false;
}

bool sachkontoDa(const std::string& konto) {
  if (leerWeiss(konto)) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "QXBUCHVERBANDZAHLUNG");
  satz::KeepArea keep;
  const std::string key = "S" + pad(konto, 7);
  return gefunden(QXSEEK("KTO", 2, Value(key))) && !kto.eof() && feld(kto, "ART") + feld(kto, "KONTONR") == key;
}

// The open items of the association's members (or factored) into ZWIRECH.
void postenSammeln() {
  table::WorkArea& r = rech();
  table::WorkArea& kto = satz::areaOf("KTO", "QXBUCHVERBANDZAHLUNG");
  table::WorkArea& zr = satz::areaOf("ZWIRECH", "QXBUCHVERBANDZAHLUNG");
  const std::string art = varText("cRechArt"), verband = pad(varText("cKontoNr"), 7);
  const bool factoring = lang::getVariable("okFactoring").isTrue();
  std::map<std::string, bool> mitglied;  // account -> its VERBAND is the association's
  auto istMitglied = [&](const std::string& konto) {
    auto it = mitglied.find(konto);
    if (it != mitglied.end()) return it->second;
    satz::KeepArea keep;
    const std::string key = art + konto;
    const bool ja = gefunden(QXSEEK("KTO", 2, Value(key))) && !kto.eof() && feld(kto, "ART") + feld(kto, "KONTONR") == key &&
                    pad(feld(kto, "VERBAND"), 7) == verband;
    mitglied.emplace(konto, ja);
    return ja;
  };
  QxProgressStart("FI KZ PROGRESS", "DSG Zahlungen");
  QxProgressSet(static_cast<double>(r.lastRec()), "Rechnungen/Gutschrift werden ermittelt");
  table::selectArea(r.number());
  r.setOrder(2);
  r.seek(Value(art), true);
  for (; !r.eof() && feld(r, "ART") == art; r.skip(1)) {
    QxProgressLauf();
    const std::string konto = feld(r, "KONTONR");
    if (!istMitglied(konto) && !(factoring && feld(r, "INFOTEXT").rfind("FACT", 0) == 0)) continue;
    const std::uint32_t n = r.recno();
    table::selectArea(zr.number());
    satzadd();
    text(zr, "RSATZNR", satzSchluessel(n));
    text(zr, "KONTONR", konto);
    text(zr, "RECH_NR", feld(r, "NUMMER"));
    zr.unlock();
    table::selectArea(r.number());
  }
}

void ablehnen() { varSetzen("nBetrag", geldWert(0)); }

void buchTextVorbelegen() {
  if (!leerWeiss(varText("cBuchText"))) return;
  table::WorkArea& info = satz::areaOf("INFO", "QXBUCHVERBANDZAHLUNG");
  satz::KeepArea keep;
  const std::string key = "BA" + textutil::trim(varText("cBuchArt"));
  if (gefunden(QXSEEK("INFO", 1, Value(key))) && !info.eof() && (feld(info, "ART") + feld(info, "KEY1")).rfind(key, 0) == 0)
    varSetzen("cBuchText", Value(pad(feld(info, "TEXT1").substr(0, 30), 30)));
}

void schliessen() {
  for (const char* a : {"ZWI", "RAB", "RGRT", "ZWIRECH"})
    if (table::areaByAlias(a)) closedbf(a);
  if (table::WorkArea* b = table::areaByAlias("BUCH")) table::selectArea(b->number());
}

}  // namespace

int QxBuchVerbandZahlung() {
  lang::PrivateScope scope;
  // 1 the run's variables
  lang::declarePrivate("cKontoNr", Value(std::string()));
  for (const char* n : {"nGesGut", "nGesZahl", "nUZahl", "nGesBelast", "nFwGesGut", "nFwGesZahl", "nFwUZahl", "nKursdif"})
    lang::declarePrivate(n, geldWert(0));
  lang::declarePrivate("cRechArt", Value("D"));
  lang::declarePrivate("cUzahlKTO", Value(std::string(7, ' ')));
  lang::declarePrivate("aBelast", Value::newArray());
  lang::declarePrivate("cVerGruppe", Value(std::string()));
  lang::declarePrivate("okFactoring", Value(false));
  const std::string haben = varText("cHaben"), soll = varText("cSoll");
  // 2-5 the checks
  if (!definitionSuchen(haben)) {
    hinweis("Verbandzahlung: Haben " + haben + " ist nicht als Verband definiert !");
    ablehnen();
    return 1;
  }
  if (chck(varZahl("nBetrag")) == 0) {
    hinweis("Betrag ist nicht definiert !");
    return 1;
  }
  if (!sachkontoDa(soll)) {
    hinweis("Bankkonto/Geldkonto " + soll + " ist nicht definiert !");
    ablehnen();
    return 1;
  }
  // 6-10 the candidates and the allocation table
  varSetzen("cKontoNr", Value(haben));
  {
    closedbf("ZWIRECH");
    auto c = [](const char* n, int w) { return Value::array({Value(n), Value("C"), Value(w), Value(0)}); };
    std::string datei = "ZWIVERR";
    if (CreateDBFTemp(datei, std::string("ZWIRECH"), Value::array({c("RSATZNR", 6), c("KONTONR", 7), c("RECH_NR", 15)}),
                      Value("kontonr+rech_nr")) != 0 ||
        !table::areaByAlias("ZWIRECH")) {
      ablehnen();
      return 1;
    }
  }
  postenSammeln();
  if (!zwiAnlegen(6, true, "ZWIVERZ")) {
    QxProgressENDE();
    ablehnen();
    schliessen();
    return 1;
  }
  QxProgressENDE();
  varSetzen("n_lkey", Value(0));
  // 12 the form until the allocation adds up, or Esc
  while (lkey() != 27) {
    table::WorkArea& zr = satz::areaOf("ZWIRECH", "QXBUCHVERBANDZAHLUNG");
    table::selectArea(zr.number());
    zr.goTop();
    if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_BuchVerband.MSK")});
    else varSetzen("n_lkey", Value(27));
    if (lkey() == 27) break;
    auto frage = [] { varSetzen("n_lkey", Value(antwortIst(menue("FALSCHE"), "JA") ? 27 : 0)); };
    if (chck(varZahl("nGesGut")) != 0) {
      frage();
      continue;
    }
    if (varZahl("nBetrag") > 0 && chck(varZahl("nBetrag") + varZahl("nGesBelast")) != chck(varZahl("nGesZahl"))) {
      frage();
      continue;
    }
    if (leerWeiss(varText("cBelNr"))) {
      maskeZeile("FI DZAHL BELNR");
      if (lkey() == 27 || leerWeiss(varText("cBelNr")) || leerWeiss(varText("cBelDat"))) {
        varSetzen("n_lkey", Value(0));
        continue;
      }
    }
    // 13 the posting; a refusal (nothing written) shows the form again
    buchTextVorbelegen();
    if (!DSG_verbuch()) {
      varSetzen("n_lkey", Value(0));
      continue;
    }
    varSetzen("n_lkey", Value(0));
    break;
  }
  // 14 the run's work tables
  schliessen();
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(QxBuchVerbandZahlung) { return Value(qx::fibu::QxBuchVerbandZahlung()); }
QX_FUNCTION(DSGZAHLUNG) { return Value(qx::fibu::DSGZAHLUNG(intOr(args[0], 1))); }
QX_FUNCTION(DSG_OP) { return qx::fibu::geldWert(qx::fibu::DSG_OP()); }
QX_FUNCTION(FwDSG_OP) { return qx::fibu::geldWert(qx::fibu::FwDSG_OP()); }
QX_FUNCTION(DSG_Uzahl) { return Value(qx::fibu::DSG_Uzahl()); }
