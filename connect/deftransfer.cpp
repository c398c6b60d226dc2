// The transfer definition dialogs: per field line of a definition up to 20
// SQL mapping entries (section TRANSFER of the line's INI memo, keys SQL1
// ... SQL20, each {table number, column, value expression}), the key field
// and transfer-only switch of a definition, the FTP folder of a directory
// definition (section TRANS, key FTPVERZ of the definition's INI memo) and
// the take-over run that maps every field of a definition to one table.
//
// The masks bind their elements to the privates cEMTabelle<n>, cEMFeld<n>
// and cEMInhalt<n> (n = 1 ... 20), aSQLTabellen, aFeldINI, tfGeaendert,
// cSeek, cEMFTPVerz, cEMKennFeld, cEMNurTransfer and cTabelle.
#include <string>

#include "basics/function/dialogs/eingabe.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;
using intern::esc;
using intern::refresh;

namespace {

constexpr int kZeilen = 20;




std::string n(int i) { return std::to_string(i); }

// Writes the INI array as text into the memo of the current record of the
// area, under its record lock.
void iniSchreiben(table::WorkArea* a, const Value& ini) {
  const int vorher = table::currentAreaNumber();
  table::selectArea(a->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return;
  }
  a->put("INI", INIWrite(ini, {}, true));
  a->unlock();
  table::selectArea(vorher);
}

std::vector<std::string> gespeichert(int zeile) {
  const Value e = INIFindArray(lang::getVariable("aFeldINI"), Value("TRANSFER"), "SQL" + n(zeile));
  std::vector<std::string> out(3);
  if (e.isArray())
    for (std::size_t i = 0; i < 3 && i < e.arr().items.size(); ++i)
      if (e.arr().items[i].isText()) out[i] = e.arr().items[i].text();
  return out;
}

}  // namespace

int QxCo_DefTransfer() {
  lang::PrivateScope scope;
  lang::declarePrivate("tfGeaendert", Value(false));
  if (!pruefeMandant()) return 0;
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefTransfer.MSK")});
  return 0;
}

int QxCo_DefTransferEditVorbeleg(bool aktualisieren) {
  lang::setVariable("tfGeaendert", Value(false));
  for (int i = 1; i <= kZeilen; ++i) {
    const Value e = INIFindArray(lang::getVariable("aFeldINI"), Value("TRANSFER"), "SQL" + n(i));
    const bool leer = !e.isArray() || e.arr().items.size() < 3;
    auto teil = [&](std::size_t k) {
      return leer || !e.arr().items[k].isText() ? std::string() : e.arr().items[k].text();
    };
    lang::setVariable("cEMTabelle" + n(i), Value(leer ? std::string("000") : teil(0)));
    lang::setVariable("cEMFeld" + n(i), Value(teil(1)));
    lang::setVariable("cEMInhalt" + n(i), Value(teil(2)));
  }
  if (aktualisieren) {
    refresh("BUTTONS-SPEICHERN");
    refresh("EINGABE-*");
  }
  return 0;
}

int QxCo_DefTransferEdit() {
  lang::PrivateScope scope;
  lang::declarePrivate("aSQLTabellen", Value::newArray());
  lang::declarePrivate("aFeldINI", Value::newArray());
  lang::declarePrivate("nAnzVCopies", Value(kZeilen));
  for (int i = 1; i <= kZeilen; ++i) {
    lang::declarePrivate("cEMTabelle" + n(i), Value("000"));
    lang::declarePrivate("cEMFeld" + n(i), Value(""));
    lang::declarePrivate("cEMInhalt" + n(i), Value(""));
  }
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* sq = table::areaByAlias("COSQLK");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !sq || !p) return 0;
  Value liste = lang::getVariable("aSQLTabellen");
  for (sq->goTop(); !sq->eof(); sq->skip(1))
    liste.arr().items.push_back(
        Value::array({Value(textutil::rtrim(feldText(sq, "TABELLE"))), Value(feldText(sq, "LFDNR"))}));
  liste.arr().items.push_back(Value::array({Value(""), Value("000")}));
  if (QXSEEK("COPOS", 1, Value(feldText(k, "NUMMER"))).text() != kEofMarker)
    lang::setVariable("aFeldINI", INIRead(feldText(p, "INI")));
  QxCo_DefTransferEditVorbeleg(false);
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefTransferEdit.MSK")});
  return 0;
}

int QxCo_DefTransferEditGeaendert(std::string_view variable, int zeile) {
  const std::vector<std::string> alt = gespeichert(zeile);
  Value g;
  if (lang::tryGetVariable("tfGeaendert", g) && g.isTrue()) return 0;
  int k = -1;
  if (variable == "cEMTabelle") k = 0;
  else if (variable == "cEMFeld") k = 1;
  else if (variable == "cEMInhalt") k = 2;
  if (k >= 0 && textutil::rtrim(textVar(std::string(variable) + n(zeile))) != alt[static_cast<std::size_t>(k)])
    lang::setVariable("tfGeaendert", Value(true));
  refresh("BUTTONS-SPEICHERN");
  return 0;
}

int QxCo_DefTransferEditFeldwahl(int zeile) {
  lang::PrivateScope scope;
  lang::declarePrivate("cSeek", Value(textVar("cEMTabelle" + n(zeile))));
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefTransferEditFeldwahl.MSK")});
  if (esc()) return 0;
  if (table::WorkArea* sp = table::areaByAlias("COSQLP"); sp && !sp->eof())
    lang::setVariable("cEMFeld" + n(zeile), Value(textutil::rtrim(feldText(sp, "FELDNAME"))));
  refresh("EINGABE-*");
  return 0;
}

int QxCo_DefTransferEditSpeichern() {
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!p || p->eof()) {
    QxMsgBox("Kein Feld gew\x84hlt!");
    return 0;
  }
  auto zeileLeer = [&](int i) {
    return textutil::rtrim(textVar("cEMFeld" + n(i))).empty() || textVar("cEMTabelle" + n(i)) == "000";
  };
  for (int i = 1; i <= kZeilen; ++i) {
    if (zeileLeer(i)) continue;
    const std::string schluessel =
        textVar("cEMTabelle" + n(i)) + textutil::upperAscii(textutil::rtrim(textVar("cEMFeld" + n(i))));
    if (QXSEEK("COSQLP", 1, Value(schluessel)).text() == kEofMarker) {
      QxMsgBox("Feldangabe ung\x81ltig!");
      return 0;
    }
  }
  Value ini = lang::getVariable("aFeldINI");
  for (int i = 1; i <= kZeilen; ++i) {
    if (zeileLeer(i))
      ini = INIDelItem(ini, Value("TRANSFER"), "SQL" + n(i));
    else
      ini = INISet(ini, Value("TRANSFER"), "SQL" + n(i),
                   Value::array({Value(textVar("cEMTabelle" + n(i))), Value(textutil::rtrim(textVar("cEMFeld" + n(i)))),
                                 Value(textutil::rtrim(textVar("cEMInhalt" + n(i))))}));
  }
  lang::setVariable("aFeldINI", ini);
  iniSchreiben(p, ini);
  lang::setVariable("tfGeaendert", Value(false));
  refresh("BUTTONS-SPEICHERN");
  return 0;
}

int QxCo_DefTransferEditVerz() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof()) return 0;
  lang::PrivateScope scope;
  Value ini = INIRead(feldText(k, "INI"));
  const Value alt = INIFind(ini, Value("TRANS"), "FTPVERZ");
  lang::declarePrivate("cEMFTPVerz", Value(alt.isText() ? alt.text() : std::string()));
  const Value antwort =
      dialogs::QxEingabe(lang::getVariable("cEMFTPVerz"), Value("FTP-Verzeichnis"), Value(50), Value(0), Value(62),
                         Value(textutil::rtrim(feldText(k, "NAME")) + " - FTP-Verzeichnis festlegen"));
  lang::setVariable("cEMFTPVerz", Value(textutil::rtrim(antwort.isText() ? antwort.text() : std::string())));
  if (esc()) return 0;
  ini = INISet(ini, Value("TRANS"), "FTPVERZ", lang::getVariable("cEMFTPVerz"));
  iniSchreiben(k, ini);
  return 0;
}

int QxCo_DefTransferKennFeld() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  if (feldText(k, "ART") == "VERZ") return QxCo_DefTransferEditVerz();
  lang::PrivateScope scope;
  lang::declarePrivate("cEMKennFeld", Value(feldText(k, "KENNFELD")));
  lang::declarePrivate("cEMNurTransfer", Value(feldText(k, "EXP_NURTRA")));
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefEinstellungen.MSK")});
  if (esc()) return 0;
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  k->put("KENNFELD", Value(textVar("cEMKennFeld")));
  k->put("EXP_NURTRA", Value(textVar("cEMNurTransfer")));
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

int QxCo_DefUebernahmeLauf() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p || k->eof()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cTabelle", Value(""));
  lang::callFunction("QXPROJEKT", {Value("qxco_DefTransferUebernahmeLauf.MSK")});
  if (esc()) return 0;
  const std::string tabelle = textVar("cTabelle");
  // Without a chosen table nothing is mapped: an entry of table "" would
  // only fail the next transfer's column check.
  if (textutil::trim(tabelle).empty()) return 0;
  const std::string nummer = feldText(k, "NUMMER");
  for (QXSEEK("COPOS", 1, Value(nummer), Value(""), 1); !p->eof() && feldText(p, "NUMMER") == nummer; p->skip(1)) {
    Value ini = INIRead(feldText(p, "INI"));
    const std::string feld = textutil::trim(feldText(p, "FELDNAME"));
    std::string ausdruck;
    if (feldText(p, "FELDTYP") == "N") {
      auto zahl = [&](const char* f) {
        const Value v = p->get(std::string_view(f));
        return std::to_string(static_cast<long long>(v.isNumber() ? v.asDouble() : 0));
      };
      ausdruck = "str(export->" + feld + "," + zahl("FELDLAENGE") + "," + zahl("FELDDEZ") + ")";
    }
    std::string klein = textutil::rtrim(feldText(p, "FELDNAME"));
    for (char& c : klein) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ini = INISet(ini, Value("TRANSFER"), "SQL1", Value::array({Value(tabelle), Value(klein), Value(ausdruck)}));
    iniSchreiben(p, ini);
  }
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
long long zahl(const Value& v) { return v.isNumber() ? static_cast<long long>(v.asDouble()) : 0; }
QX_FUNCTION(QxCo_DefTransfer) { return Value(static_cast<long long>(qx::connect::QxCo_DefTransfer())); }
QX_FUNCTION(QxCo_DefTransferEdit) { return Value(static_cast<long long>(qx::connect::QxCo_DefTransferEdit())); }
QX_FUNCTION(QxCo_DefTransferEditFeldwahl) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefTransferEditFeldwahl(static_cast<int>(zahl(args[0])))));
}
QX_FUNCTION(QxCo_DefTransferEditVorbeleg) {
  const bool r = args.size() == 0 || !args[0].isLogical() || args[0].isTrue();
  return Value(static_cast<long long>(qx::connect::QxCo_DefTransferEditVorbeleg(r)));
}
QX_FUNCTION(QxCo_DefTransferEditGeaendert) {
  return Value(static_cast<long long>(
      qx::connect::QxCo_DefTransferEditGeaendert(textOr(args[0]), static_cast<int>(zahl(args[1])))));
}
QX_FUNCTION(QxCo_DefTransferEditSpeichern) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefTransferEditSpeichern()));
}
QX_FUNCTION(QxCo_DefTransferEditVerz) { return Value(static_cast<long long>(qx::connect::QxCo_DefTransferEditVerz())); }
QX_FUNCTION(QxCo_DefTransferKennFeld) { return Value(static_cast<long long>(qx::connect::QxCo_DefTransferKennFeld())); }
QX_FUNCTION(QxCo_DefUebernahmeLauf) { return Value(static_cast<long long>(qx::connect::QxCo_DefUebernahmeLauf())); }
}  // namespace
