// The account, address and bank list: ListeAdresse_Druck asks kind, range
// and sort in the mask "FI LISTE ADR", positions the chart of accounts KTO
// on the first account of the selection and prints QXLISTEADRESSE.INI
// straight from it; the hooks of its print definition find each account's
// address and bank record (ListeAdresse_VorPos) and move to the next
// account, ending the list after the kind or the range (ListeAdresse_NachPos).
//
// The first record the positioning reaches is tested by the before-position
// hook too: when no account of the kind lies in the range, the seek lands
// on an account of another kind or after the range, which is not printed.
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

long long zahlVar(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asInt() : 0;
}

// The current account belongs to the list: its kind begins with cKTOArt
// and its number lies in the range (an empty bound does not limit).
bool imBereich(table::WorkArea& kto) {
  if (kto.eof()) return false;
  const std::string art = textVar("cKTOArt");
  if (feld(kto, "ART").compare(0, art.size(), art) != 0) return false;
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  const std::string von = textVar("cKTOVon"), bis = textVar("cKTOBis");
  if (!trim(bis).empty() && pad(bis, 7) < konto) return false;
  if (!trim(von).empty() && konto < pad(von, 7)) return false;
  return true;
}

// Restores soft seek however the seek ends.
struct SoftSeek {
  bool vorher = lang::threadSettings().softSeek;
  SoftSeek() { lang::threadSettings().softSeek = true; }
  ~SoftSeek() { lang::threadSettings().softSeek = vorher; }
};

// Clears the filter of KTO however the print ends.
struct OhneFilter {
  ~OhneFilter() {
    if (table::WorkArea* k = table::areaByAlias("KTO")) k->clearFilter();
    table::selectArea("KTO");
  }
};

}  // namespace

int ListeAdresse_Druck() {
  Value aIni;
  lang::tryGetVariable("aAdresseINI", aIni);
  const std::string nr = textVar("cAdresseNr");
  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(text(INIFind(aIni, Value("ADR-" + nr), "ART"))));
  lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
  lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
  lang::declarePrivate("nSortierung", Value(1));

  if (!lang::isFunction("QXEMASK")) {
    QxMsgBox("Programmteil QXEMASK nicht vorhanden");
    return 0;
  }
  lang::callFunction("QXEMASK", {Value("FI LISTE ADR"), Value("/ESC=on /T<Adressen/Konten-Liste/T>")});
  if (zahlVar("n_lkey") == 27) return 0;
  std::string von = textVar("cKTOVon"), bis = textVar("cKTOBis");
  if (trim(bis).empty() && !trim(von).empty()) {
    bis = von;
    lang::setVariable("cKTOBis", Value(bis));
  }

  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) {
    QxMsgBox("Kontenplan (KTO) ist nicht ge\x94" "ffnet");
    return 0;
  }
  OhneFilter ohneFilter;
  table::selectArea("KTO");
  const std::string art = textVar("cKTOArt");
  if (zahlVar("nSortierung") == 2 && !trim(von).empty()) {
    const char* bedingung = "ART = cKTOArt .AND. KONTONR >= cKTOVon .AND. KONTONR <= cKTOBis";
    kto->setFilter(lang::eval(std::string("{|| ") + bedingung + "}"), bedingung);
    kto->setOrder(3);
    kto->goTop();
  } else if (zahlVar("nSortierung") == 2) {
    QXSEEK("KTO", 3, Value(art), Value(""), 3);
  } else {
    SoftSeek soft;
    QXSEEK("KTO", 2, Value(art + trim(von)), Value(""), 2);
  }
  table::selectArea("KTO");
  LiLaDruck(Value(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTEADRESSE.INI"),
            Value(zahlVar("nAdresseWahl") == -3 ? "/START /EXCEL" : ""));
  return 0;
}

int ListeAdresse_VorPos() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || !imBereich(*kto)) return 1;
  const Value konto(feld(*kto, "KONTONR"));
  if (table::areaByAlias("BANK")) QXSEEK("BANK", 1, konto);
  if (table::areaByAlias("ADR")) QXSEEK("ADR", 1, konto);
  return 0;
}

int ListeAdresse_NachPos() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return 1;
  table::selectArea("KTO");
  kto->skip(1);
  if (kto->eof()) return 1;
  const std::string art = textVar("cKTOArt");
  if (feld(*kto, "ART").compare(0, art.size(), art) != 0) return 1;
  const std::string bis = textVar("cKTOBis");
  if (!trim(bis).empty() && pad(bis, 7) < pad(feld(*kto, "KONTONR"), 7)) return 1;
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeAdresse_Druck) { return qx::lang::Value(qx::fibu::listen::ListeAdresse_Druck()); }
QX_FUNCTION(ListeAdresse_VorPos) { return qx::lang::Value(qx::fibu::listen::ListeAdresse_VorPos()); }
QX_FUNCTION(ListeAdresse_NachPos) { return qx::lang::Value(qx::fibu::listen::ListeAdresse_NachPos()); }

}  // namespace
