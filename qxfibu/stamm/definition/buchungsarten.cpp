// Booking types ("BA": presets of debit and credit account, amount and
// texts), associations (central settlers, "BA" with TEXT "V": KEY1 the
// association kind and the settlement account, KEY2 "QX" + the group),
// VAT-return positions ("UV") and rebate groups (QXRAB rows under "G" + the
// four-digit group number).
//
// An association needs a general-ledger account of the chart of accounts
// as settlement account: a new one without is removed again, a changed one
// gets back everything it held.  A rebate group needs a group number: an
// empty one would be the rebate set of every account without a group.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

// All field values of the current record, to put back.
lang::Values felder(table::WorkArea& a) {
  lang::Values v;
  for (int i = 1; i <= a.fieldCount(); ++i) v.push_back(a.get(i));
  return v;
}
void zurueck(table::WorkArea& a, const lang::Values& v) {
  for (int i = 1; i <= a.fieldCount() && i <= static_cast<int>(v.size()); ++i) a.put(i, v[static_cast<std::size_t>(i - 1)]);
}

void loeschen(table::WorkArea& a, std::string_view art) {
  if (a.eof() || feld(a, "ART") != art) return;
  if (frage("LOESCHEN") == "JA" && satzlock()) {
    delsatz();
    a.unlock();
  }
}

// New or change of a code record edited by its mask alone; an empty or
// second code of the kind is refused (a new record removed again, a
// changed one keeping its code).
void codeMaske(table::WorkArea& a, const char* art, bool neu, const char* maske, const char* para,
               std::size_t keyBreite) {
  table::selectArea(a.number());
  if (neu) {
    satzadd();
    a.put("ART", Value(art));
  } else if (a.eof() || feld(a, "ART") != art || !satzlock()) {
    return;
  }
  a.put("ART", Value(art));
  const std::string alt = feld(a, "KEY1");
  laufe("QXEMASK", {Value(maske), Value(para)});
  table::selectArea(a.number());
  std::string fehler;
  if (lkey() != 27) {
    const std::string key = feld(a, "KEY1");
    if (textutil::trim(teil(key, 1, keyBreite)).empty()) fehler = kLeererKode;
    else if (andererSatz(a, std::string(art) + key, a.recno())) fehler = kDoppelt;
    if (!fehler.empty()) {
      if (neu) delsatz();
      else a.put("KEY1", Value(alt));
    }
  }
  a.unlock();
  if (!fehler.empty()) meldung(fehler);
}

// Is the account a general-ledger account of the chart of accounts?
bool sachkonto(const std::string& konto) {
  if (textutil::trim(konto).empty()) return false;
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) {
    meldung("Der Kontenplan (QXKTO) ist nicht ge\x94" "ffnet; das Abrechnungskonto kann nicht gepr\x81" "ft werden.");
    return false;
  }
  table::KeepArea keep;
  const std::string key = "S" + pad(konto, 7);
  const Value r = QXSEEK("KTO", 2, Value(key));
  return !(r.isText() && r.text() == kEofMarker) && !kto->eof() && feld(*kto, "ART") + feld(*kto, "KONTONR") == key;
}

}  // namespace

int Def_BuchArt(int nKey) {
  table::WorkArea& a = info("DEF_BUCHART");
  table::selectArea(a.number());
  if (nKey == 28 || nKey == -1)
    codeMaske(a, "BA", nKey == 28, "FI DEF BUCHART", "/ESC=on  /T<Buchungsarten/T>", 3);
  else
    loeschen(a, "BA");
  table::selectArea(a.number());
  return 0;
}

int Def_Verband(int nKey) {
  table::WorkArea& a = info("DEF_VERBAND");
  table::selectArea(a.number());
  if (nKey != 28 && nKey != -1) {
    if (!a.eof() && feld(a, "TEXT") == "V") loeschen(a, "BA");
    return 1;
  }
  const bool neu = nKey == 28;
  const std::string verbandArt = textVar("cVerbandArt");
  if (neu) {
    satzadd();
    a.put("ART", Value("BA"));
    a.put("KEY1", Value(verbandArt));
    a.put("TEXT", Value("V"));
    a.put("TEXT1", Value("Verbandzahlung"));
    a.put("TEXT2", Value("Verbandzahlung"));
    a.unlock();
  } else if (a.eof() || feld(a, "ART") != "BA" || feld(a, "TEXT") != "V") {
    return 1;  // the list holds associations only
  }
  table::selectArea(a.number());
  if (!satzlock()) return 1;
  const lang::Values alt = felder(a);
  a.put("KEY2", Value(teil(feld(a, "KEY2"), 3, 8)));
  laufe("QXEMASK", {Value("FI DEF VERBAND"), Value("/ESC=on")});
  table::selectArea(a.number());
  const bool esc = lkey() == 27;
  const std::string konto = teil(feld(a, "TEXT4"), 1, 7);
  a.put("KEY1", Value(pad(verbandArt, 3) + konto));
  a.put("KEY2", Value("QX" + teil(feld(a, "KEY2"), 1, 8)));
  std::string fehler;
  if (esc && !neu) {
    zurueck(a, alt);
  } else {
    const std::uint32_t satz = a.recno();
    if (!sachkonto(konto)) fehler = "FALSCHE";
    else if (andererSatz(a, "BA" + feld(a, "KEY1"), satz)) fehler = kDoppelt;
    QXGOTO("INFO", satz);
    table::selectArea(a.number());
    if (!fehler.empty()) {
      if (neu) delsatz();
      else zurueck(a, alt);
    }
  }
  a.unlock();
  if (fehler == "FALSCHE") frage("FALSCHE");
  else if (!fehler.empty()) meldung(fehler);
  table::selectArea(a.number());
  return 1;
}

int Def_UVAPos(int nKey) {
  table::WorkArea& a = info("DEF_UVAPOS");
  table::selectArea(a.number());
  if (nKey == 28 || nKey == -1) codeMaske(a, "UV", nKey == 28, "FI DEF UVA", "/ESC=on", 2);
  else if (nKey == -4) loeschen(a, "UV");
  table::selectArea(a.number());
  return 1;
}

int Def_GRab(int nKey) {
  table::WorkArea& r = satz::areaOf("RAB", "DEF_GRAB");
  table::selectArea(r.number());
  if (nKey == 28 || nKey == -1) {
    const bool neu = nKey == 28;
    if (neu) {
      satzadd();
      r.unlock();
    } else if (r.eof() || feld(r, "KONTONR").rfind('G', 0) != 0) {
      return 1;
    }
    lang::PrivateScope scope;
    const std::string alt = feld(r, "KONTONR");
    lang::declarePrivate("cGruppe", Value(pad(teil(alt, 2, 4), 4)));
    table::selectArea(r.number());
    if (!satzlock()) return 1;
    const lang::Values vorher = felder(r);
    laufe("QXEMASK", {Value("FI DEF RAB"), Value("/ESC=on")});
    table::selectArea(r.number());
    const std::string gruppe = textVar("cGruppe");
    std::string fehler;
    if (textutil::trim(gruppe).empty()) {
      fehler = "Bitte eine Gruppe eingeben; eine Rabattgruppe ohne Gruppe gilt nicht.";
      if (neu) delsatz();
      else zurueck(r, vorher);
    } else {
      r.put("KONTONR", Value("G" + pad(gruppe, 4)));
    }
    r.unlock();
    if (!fehler.empty() && !(neu && lkey() == 27)) meldung(fehler);
  } else if (nKey == -4 && !r.eof() && feld(r, "KONTONR").rfind('G', 0) == 0) {
    if (frage("LOESCHEN") == "JA" && satzlock()) {
      delsatz();
      r.unlock();
    }
  }
  table::selectArea(r.number());
  return 1;
}

void QxDefinitionBuchungsarten() { codeListe("QXDEFINITIONBUCHUNGSARTEN", "BA", "FI DEF BUCHART"); }

void QxDefinitionVerband(const std::string& verbandArt) {
  lang::PrivateScope scope;
  lang::declarePrivate("cVerbandArt", Value(verbandArt));
  table::selectArea(info("QXDEFINITIONVERBAND").number());
  // The list shows the associations alone, not the other booking types.
  struct OhneFilter {
    ~OhneFilter() {
      if (table::WorkArea* a = table::areaByAlias("INFO")) a->clearFilter();
    }
  } ohneFilter;
  lang::evalCommand("INFO->(DBSETFILTER({|| INFO->TEXT == 'V'}, \"INFO->TEXT == 'V'\"))");
  QXSEEK("INFO", 1, Value("BADSG"), Value(""), 1);
  laufe("QXSUCHE", {Value("FI DEF VERBAND"), Value("INFO")});
}

void QxDefinitionUVAPos() { codeListe("QXDEFINITIONUVAPOS", "UV", "FI DEF UVA"); }

void QxDefinitionRabatte() {
  const bool offen = table::areaByAlias("RAB") != nullptr;
  if (!offen) lang::callFunction("opendbf", {Value("QXRAB")});
  table::WorkArea* r = table::areaByAlias("RAB");
  if (!r) return;
  table::selectArea(r->number());
  QXSEEK("RAB", 1, Value("G"));
  laufe("QXSUCHE", {Value("FI DEF RAB"), Value("RAB")});
  if (!offen) lang::callFunction("closedbf", {Value("RAB")});
}

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(Def_BuchArt) { return Value(d::Def_BuchArt(intOr(args[0], 0))); }
QX_FUNCTION(Def_Verband) { return Value(d::Def_Verband(intOr(args[0], 0))); }
QX_FUNCTION(Def_UVAPos) { return Value(d::Def_UVAPos(intOr(args[0], 0))); }
QX_FUNCTION(Def_GRab) { return Value(d::Def_GRab(intOr(args[0], 0))); }
QX_FUNCTION(QxDefinitionBuchungsarten) {
  d::QxDefinitionBuchungsarten();
  return {};
}
QX_FUNCTION(QxDefinitionVerband) {
  d::QxDefinitionVerband(textOr(args[0], "DSG"));
  return {};
}
QX_FUNCTION(QxDefinitionUVAPos) {
  d::QxDefinitionUVAPos();
  return {};
}
QX_FUNCTION(QxDefinitionRabatte) {
  d::QxDefinitionRabatte();
  return {};
}
