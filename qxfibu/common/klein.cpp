// Small functions of the common module: the factoring and bank-collection
// payment codes, the repair of the period register's directories, the fixed
// answer ADMVersion and the developer's count of the code table's kinds.
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

// The payment codes whose text field begins with "J", each after a comma;
// trim: the code's trailing blanks removed (a comma after each).
std::string zahlungskodes(const char* textFeld, bool trim) {
  table::WorkArea& info = satz::areaOf("INFO", "ZKODE");
  QXSEEK("INFO", 1, Value("ZK"), Value(""), 1);
  std::string s;
  for (; !info.eof() && feldStreng(info, "ART") == "ZK"; info.skip(1)) {
    if (feldStreng(info, textFeld).rfind("J", 0) != 0) continue;
    const std::string kode = feldStreng(info, "KEY1").substr(0, 3);
    if (trim) s += textutil::rtrim(kode) + ",";
    else s += "," + kode;
  }
  return s;
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;
}  // namespace

QX_FUNCTION(ZkodeFactoring) {
  qx::table::selectArea("INFO");
  return Value(fibu::zahlungskodes("TEXT6", false));
}

QX_FUNCTION(ifBank_Einzug) {
  Value liste;
  qx::lang::tryGetVariable("cBank_Einzug", liste);
  if (!liste.isText() || liste.text().empty()) {
    qx::table::KeepArea keep;
    qx::table::WorkArea& info = satz::areaOf("INFO", "IFBANK_EINZUG");
    const int order = info.order();
    const std::uint32_t rec = info.eof() ? 0 : info.recno();
    liste = Value("," + fibu::zahlungskodes("TEXT3", true));
    qx::lang::setVariable("cBank_Einzug", liste);
    if (info.order() != order) info.setOrder(order);
    qx::QXGOTO("INFO", rec);
  }
  const std::string kode = qx::textutil::trim(textOr(args[0]));
  return Value(!kode.empty() && liste.text().find("," + kode + ",") != std::string::npos);
}

// QxSetInfoDirPeriode(): writes each registered period's directory anew
// (company directory + period + "\") where its journal is found there.
// Periods whose journal is not found are removed only after one question,
// and nothing at all is changed when no period's journal can be seen (a
// share that is not there must not empty the register).
QX_FUNCTION(QxSetInfoDirPeriode) {
  qx::QxMsgBox("Start");
  qx::table::WorkArea& info = satz::areaOf("INFO", "QXSETINFODIRPERIODE");
  qx::table::KeepArea keep;
  qx::table::selectArea(info.number());
  const std::string verzeichnis = satz::publicText("cQXVerzeichniss");
  const std::string laufwerk = satz::publicText("cQXLaufwerk");
  std::vector<std::uint32_t> sichtbar, fehlend;
  const std::uint32_t n = info.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    info.goTo(r);
    if (fibu::feldStreng(info, "ART") != "P0") continue;
    const std::string dir = verzeichnis + fibu::feldStreng(info, "KEY1").substr(0, 6) + "\\";
    (fibu::vorhanden(laufwerk + dir + "QXBUCH.DBF", info.server()) ? sichtbar : fehlend).push_back(r);
  }
  if (sichtbar.empty()) {
    qx::QxMsgBox("Keine Periode mit Journal gefunden: das Register bleibt unver\x84ndert.");
    return Value();
  }
  for (std::uint32_t r : sichtbar) {
    info.goTo(r);
    if (!qx::satzlock()) continue;
    info.put("TEXT1", Value(verzeichnis + fibu::feldStreng(info, "KEY1").substr(0, 6) + "\\"));
    info.unlock();
  }
  if (!fehlend.empty()) {
    qx::lang::PrivateScope scope;
    qx::lang::declarePrivate("cMenuTxt", Value(std::to_string(fehlend.size()) + " Perioden ohne Journal aus dem Register l\x94schen ?"));
    qx::lang::declarePrivate("cMenu2Txt", Value(std::string()));
    const Value a = qx::lang::isFunction("QXMENU") ? qx::lang::callFunction("QXMENU", {Value("FRAGE JN")}) : Value();
    if (a.isText() && qx::textutil::trim(a.text()).rfind("J", 0) == 0) {
      for (std::uint32_t r : fehlend) {
        info.goTo(r);
        if (!qx::satzlock()) continue;
        qx::delsatz();
        info.unlock();
      }
    }
  }
  qx::QxMsgBox(qx::lang::formatInteger(static_cast<long long>(sichtbar.size()), 10) + " ersetzt !");
  return Value();
}

QX_FUNCTION(ADMVersion) { return Value(false); }

// SUCHE_KTOFreitextMSK(): after the input of the form element KOPF-FREITEXT
// the free-text account search runs; its rows reload the form's first
// browser, else the element is refreshed.  The search and the form's
// services are reached by name.
QX_FUNCTION(SUCHE_KTOFreitextMSK) {
  Value treffer;
  treffer = qx::lang::callFunction("Suche_KTOFreitext", {Value("KOPF-FREITEXT")});
  Value projekt;
  if (treffer.isArray() && treffer.arr().items.size() >= 3 && qx::lang::tryGetVariable("oProjekt", projekt) &&
      projekt.isObject() && qx::lang::isMemberVar(projekt, "aBrowser")) {
    const Value browser = qx::lang::objectGet(projekt, "aBrowser");
    if (browser.isArray() && !browser.arr().items.empty() && browser.arr().items[0].isObject()) {
      Value a = treffer.arr().items[0], b = treffer.arr().items[1], c = treffer.arr().items[2];
      Value* slots[3] = {&a, &b, &c};
      qx::lang::Args args3(slots, 3);
      qx::lang::objectCall(browser.arr().items[0], "DatenLaden", args3);
      return Value(0);
    }
  }
  if (qx::lang::isFunction("Projekt_RefreshObjekt"))
    qx::lang::callFunction("Projekt_RefreshObjekt", {Value("KOPF-FREITEXT")});
  return Value(0);
}

// QxCheckInfo(): for each record kind of the code table (in order of first
// appearance) a line "<kind> <count>" in TESTRET.TXT of the temp folder.
QX_FUNCTION(QxCheckInfo) {
  qx::table::WorkArea& info = satz::areaOf("INFO", "QXCHECKINFO");
  std::vector<std::pair<std::string, long long>> arten;
  const std::uint32_t n = info.lastRec(), vorher = info.eof() ? 0 : info.recno();
  for (std::uint32_t r = 1; r <= n; ++r) {
    info.goTo(r);
    const std::string art = fibu::feldStreng(info, "ART");
    if (qx::textutil::trim(art).empty()) continue;
    auto it = std::find_if(arten.begin(), arten.end(), [&](const auto& p) { return p.first == art; });
    if (it == arten.end()) arten.emplace_back(art, 1);
    else ++it->second;
  }
  qx::QXGOTO("INFO", vorher);
  std::string text;
  for (const auto& [art, zahl] : arten) text += art + " " + std::to_string(zahl) + "\r\n";
  qx::QxStrfile(text, satz::publicText("cQXTemp") + "TESTRET.TXT", true);
  return Value();
}
