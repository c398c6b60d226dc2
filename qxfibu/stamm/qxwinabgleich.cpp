// Bank details taken over from the accounting into the merchandise
// program's customer (QXKUNDE) or supplier (QXLIEF) record: a comparison
// form that shows what would change, and the automatic run after a bank
// edit (off, with a question, or without one, by the list form's first
// admin variable).  The direction is always accounting -> merchandise; the
// holder and the country are never transferred.  Failures of the automatic
// run go to QXWINABGL_FEHLER.LOG of the company folder.
//
// A supplier is found by its accounting account FIBU_KONTO compared with
// the bank record's KONTONR exactly (trailing blanks aside), so "1000" never
// matches "10000".
#include <cstdio>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

bool kreditor() { return textutil::trim(textVar("cKTOArt")) == "K"; }
const char* bankAlias() { return kreditor() ? "KBANK" : "DBANK"; }
std::string dateiText() { return kreditor() ? "QxWin-Lieferantendatei" : "QxWin-Kundendatei"; }
const char* kNichtOffen = " konnte nicht ge\x94" "ffnet werden!";
const char* kKeinSatz = "Kein zugeh\x94riger QxWin-Datensatz vorhanden!";

enum class Suche { Gefunden, NichtOffen, KeinSatz };

// The list of tables the debtor or creditor list closes when it ends; a
// caller without one gets the tables closed again by the run itself.
struct Tabellen {
  Value liste;
  bool eigene = false;
  Tabellen() {
    if (!lang::tryGetVariable("aQxWinDBF", liste) || !liste.isArray()) {
      liste = Value::newArray();
      eigene = true;
    }
  }
  ~Tabellen() {
    if (eigene) ifclosedbfAll(liste);
  }
};

Suche finden(Tabellen& t) {
  table::WorkArea& bank = satz::areaOf(bankAlias(), "VERW_BANK_QXWINABGLEICH");
  // Opened without the catalogue's error window: the failure is this
  // function's to report (message box and log line).
  try {
    ifopendbf(t.liste, kreditor() ? "QXLIEF" : "QXKUNDE", "QXWINDAT", Value(std::string()), Value(false));
  } catch (const lang::RuntimeError&) {
  }
  table::selectArea(bank.number());
  table::WorkArea* win = table::areaByAlias("QXWINDAT");
  if (!win) return Suche::NichtOffen;
  const std::string konto = feld(bank, "KONTONR");
  if (!kreditor()) {
    QXSEEK("QXWINDAT", 4, Value(konto));
    return win->eof() || !win->found() ? Suche::KeinSatz : Suche::Gefunden;
  }
  const std::uint32_t n = win->lastRec();
  const Value fortschritt = QxProgressMini(static_cast<double>(n), "Suche in QxWin");
  table::selectArea(win->number());
  const std::string gesucht = textutil::rtrim(konto);
  bool gefunden = false;
  long long gezaehlt = 0;
  for (win->goTop(); !win->eof(); win->skip(1)) {
    ++gezaehlt;
    if (textutil::rtrim(feld(*win, "FIBU_KONTO")) == gesucht && !gesucht.empty()) {
      gefunden = true;
      break;
    }
  }
  if (fortschritt.isObject()) {
    lang::objectSet(fortschritt, "nAnz2", Value(gezaehlt));
    lang::Args keine(nullptr, 0);
    lang::objectCall(fortschritt, "ende", keine);
  }
  table::selectArea(bank.number());
  return gefunden ? Suche::Gefunden : Suche::KeinSatz;
}

void uebernehmen() {
  table::WorkArea& bank = satz::areaOf(bankAlias(), "VERW_BANK_QXWINABGLEICH");
  table::WorkArea& win = satz::areaOf("QXWINDAT", "VERW_BANK_QXWINABGLEICH");
  table::selectArea(win.number());
  if (satzlock()) {
    for (const auto& [ziel, quelle] : {std::pair{"BANKNAME", "BANKNAME"}, std::pair{"KONTONR", "BANKKONTO"},
                                       std::pair{"BLZ", "BLZ"}, std::pair{"IBAN", "IBAN"}, std::pair{"BIC", "BIC"}})
      if (win.fieldPos(ziel)) win.put(ziel, Value(feld(bank, quelle)));
    win.unlock();
  }
  table::selectArea(bank.number());
}

void protokoll(const std::string& grund) {
  Value d;
  std::string datum;
  // The working date is the text DD.MM.YYYY the program keeps; a date
  // value is written the same way.
  if (lang::tryGetVariable("cp_datum", d) && d.isText()) datum = textutil::trim(d.text());
  if (d.isDate()) {
    const auto teil = [&](const char* f) { return lang::callFunction(f, {d}).asInt(); };
    char b[16];
    std::snprintf(b, sizeof b, "%02lld.%02lld.%04lld", static_cast<long long>(teil("DAY")),
                  static_cast<long long>(teil("MONTH")), static_cast<long long>(teil("YEAR")));
    datum = b;
  }
  table::WorkArea& bank = satz::areaOf(bankAlias(), "VERW_BANK_QXWINABGLEICH");
  const std::string zeile = datum + " " + satz::timeNow() + " " + textVar("cp_sbnr") + " | " + feld(bank, "KONTONR") +
                            grund + "\r\n";
  QxStrfile(zeile, satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXWINABGL_FEHLER.LOG", true);
}

Value adminVariablen() {
  Value a;
  return lang::tryGetVariable("aMSKAdminVariablen", a) && a.isArray() ? a : Value();
}
long long modus() {
  const Value a = adminVariablen();
  if (!a.isArray() || a.arr().items.empty() || !a.arr().items[0].isNumber()) return 0;
  return a.arr().items[0].asInt();
}
}  // namespace

std::string Verw_Bank_DisplayAbgleich(const std::string& cFeld, const std::string& cFeld2) {
  table::WorkArea* bank = table::areaByAlias(bankAlias());
  table::WorkArea* win = table::areaByAlias("QXWINDAT");
  const std::string fibu = bank ? textutil::rtrim(feld(*bank, cFeld)) : std::string();
  const std::string ware = win && !win->eof() ? textutil::rtrim(feld(*win, cFeld2.empty() ? cFeld : cFeld2)) : std::string();
  if (fibu.empty() && ware.empty()) return "nicht belegt";
  if (fibu == ware) return "stimmt \x81" "berein";
  return ware + " -> " + fibu;
}

int Verw_Bank_QXWINAbgleich() {
  Tabellen t;
  const Suche s = finden(t);
  if (s != Suche::Gefunden) {
    QxMsgBox(s == Suche::NichtOffen ? dateiText() + kNichtOffen : std::string(kKeinSatz));
    return 0;
  }
  table::selectArea(bankAlias());
  lang::callFunction("QXPROJEKT", {Value("QxFib_VerwBank_QxWinAbgleich.MSK")});
  if (lkey() == -9) uebernehmen();
  table::selectArea(bankAlias());
  return 0;
}

int Verw_Bank_QXWINAbgleichAuto() {
  const long long m = modus();
  if (m == 0) return 0;
  if (m == 1) {
    // The question of the "QxWin-Abgleich", answered Yes or No.
    const Value a = QxMsgBox("\x8enderungen in QxWin \x81" "bernehmen?", Value("JN"));
    if (!a.isText() || textutil::trim(a.text()).rfind("J", 0) != 0) return 0;
  }
  Tabellen t;
  const Suche s = finden(t);
  if (s == Suche::NichtOffen) {
    if (m == 1) QxMsgBox(dateiText() + kNichtOffen);
    protokoll(": " + dateiText() + kNichtOffen);
    return 0;
  }
  if (s == Suche::KeinSatz) {
    QxMsgBox(kKeinSatz);
    protokoll(std::string(": ") + kKeinSatz);
    return 0;
  }
  uebernehmen();
  return 0;
}

int Verw_AdminEigenschaften() {
  Value a = adminVariablen();
  lang::PrivateScope scope;
  lang::declarePrivate("nAutoAbgl", Value(modus()));
  lang::callFunction("QXPROJEKT", {Value("QxFib_Verw_AdminEig.MSK")});
  if (lkey() != 27 && a.isArray()) {
    Value n;
    lang::tryGetVariable("nAutoAbgl", n);
    if (a.arr().items.empty()) a.arr().items.push_back(n);
    else a.arr().items[0] = n;
  }
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(Verw_Bank_QXWINAbgleich) { return Value(fibu::Verw_Bank_QXWINAbgleich()); }
QX_FUNCTION(Verw_Bank_DisplayAbgleich) {
  return Value(fibu::Verw_Bank_DisplayAbgleich(textOr(args[0]), textOr(args[1])));
}
QX_FUNCTION(Verw_Bank_QXWINAbgleichAuto) { return Value(fibu::Verw_Bank_QXWINAbgleichAuto()); }
QX_FUNCTION(Verw_AdminEigenschaften) { return Value(fibu::Verw_AdminEigenschaften()); }
