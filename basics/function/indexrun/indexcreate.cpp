// Index file creation: one index order of the table open in the current
// work area, from one INDEX-nn key of its catalogue entry, with up to three
// attempts, the error log QXINDEX_ERROR.LOG and a last evaluation of a
// faulty key so that the error handler can name it.
#include "basics/function/appshell_services.h"
#include "basics/function/dateiart.h"
#include "basics/function/datei.h"
#include "basics/function/befehl.h"
#include "basics/function/dialogs.h"
#include "basics/function/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/qxads.h"
#include "basics/function/qxopen_intern.h"
#include "platform/lang/argconv.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

std::string elementText(const Value& a, std::size_t i) {
  if (!a.isArray() || a.arr().items.size() <= i) return {};
  const Value& v = a.arr().items[i];
  return v.isText() ? v.text() : std::string();
}

// The key block: what runs per record, then the key's value.
enum class Schritt { Keiner, Klassisch, Fenster };

Value keyBlock(const std::string& keyText, Schritt schritt) {
  lang::ExprRef expr = lang::compile(keyText);
  std::shared_ptr<QxProgress> w = schritt == Schritt::Fenster ? progressOf(publicValue("XP_PROGRESSINDEX")) : nullptr;
  return Value(lang::makeBlock([expr, schritt, w](lang::Args&) {
    if (schritt == Schritt::Klassisch) QxProgressLauf();
    if (w) w->nAnz2 = Value(static_cast<long long>(w->nAnz2.isNumber() ? w->nAnz2.asInt() + 1 : 1));
    return expr->eval();
  }));
}

}  // namespace

std::string QxIndexCreate(std::string_view cDatei, const Value& aIndex, std::string_view cDir, int& nStatus,
                          int nProgress, std::string_view cNeuDBFDatei, int nIndex) {
  std::string name = elementText(aIndex, 0);
  const bool fox = katText(cDatei, "DBE") == "FOXNTX";
  const std::string keyText = elementText(aIndex, 1);
  if (name.empty() || !aIndex.isArray() || aIndex.arr().items.size() < 2 || keyText.empty()) return {};

  if (name.find('*') != std::string::npos)
    name = katalog::replaceAll(name, "*", katalog::replaceAll(katText(cDatei, "DATEI"), ".DBF", ""));
  if (!cNeuDBFDatei.empty()) name = katalog::replaceAll(katalog::up(name), katalog::up(cDatei), cNeuDBFDatei);
  if (name.find('\\') == std::string::npos) {
    name = std::string(cDir) + name;
  } else if (!(name.size() > 1 && name[1] == ':')) {
    name = std::string(cDir.substr(0, 2)) + name;
  }
  nStatus = 0;

  table::WorkArea* area = table::currentArea();
  const long long count = area ? area->lastRec() : 0;
  const int tag = nIndex + 1;
  const std::string text = std::string(cDatei) + " Index" + rechts(tag, 3) + rechts(count, 8);
  Value block;
  if (!maskeDa() || nProgress == 2) {
    if (!cDatei.empty() && std::string_view("QXMENU,QXEMASK").find(cDatei) != std::string_view::npos) {
      block = keyBlock(keyText, Schritt::Keiner);
    } else {
      QxIndexProgressSet(cDatei, static_cast<double>(count), text, nProgress);
      block = keyBlock(keyText, Schritt::Klassisch);
    }
  } else if (XpAdsAktiv()) {
    auto w = progressOf(publicValue("XP_PROGRESSINDEX"));
    const std::string folgt = w && w->cFileNachGroesse.isText() ? w->cFileNachGroesse.text() : std::string();
    QxIndexProgressSet(cDatei, static_cast<double>(QxfileSize(folgt)), text, nProgress, Value(name));
    block = keyBlock(keyText, Schritt::Keiner);
  } else {
    QxIndexProgressSet(cDatei, static_cast<double>(count), text, nProgress);
    block = keyBlock(keyText, Schritt::Fenster);
  }
  return QxIndexCreateDB(nStatus, name, keyText, block, nProgress, nIndex, fox);
}

std::string QxIndexCreateDB(int& nError, std::string_view cP_IndexDatei, std::string_view cP_IndexName,
                            const Value& bIndex, int nProgress, int nIndNr, bool tfDelNTX) {
  const std::string path(cP_IndexDatei);
  const std::string keyText(cP_IndexName);
  std::string result;
  int fehler = 0;
  int versuch = 1;
  for (; versuch <= 3; ++versuch) {
    if (tfDelNTX) QxFErase(path);
    const bool ok = unterFalle([&] {
      table::WorkArea& a = table::requireArea("ORDCREATE");
      // NTX files hold one order each: the tag name (nIndNr + 1) has no
      // place in them.
      a.orderCreate(path, keyText, bIndex, false);
    });
    if (ok) {
      nError = 0;
      result.clear();
      break;
    }
    ++fehler;
    nError = 1;
    result = "FEHLER: Indexdatei " + path + " kann nicht erstellt werden !";
    QxIndexMeldung(result + " " + timeText(), nProgress);
    dialogs::Pause(10.0 * versuch);
  }
  (void)nIndNr;
  if (fehler > 0) {
    const int zaehler = versuch > 3 ? 4 : versuch;
    QxStrfile(todayText() + " " + hhmm() + " " + std::to_string(zaehler) + ". " + (versuch > 3 ? "Abbruch" : " ") +
                  path + "\r\n",
              "QXINDEX_ERROR.LOG", true);
    const std::string hinweis = "FEHLER: Indexdatei " + path + " " + keyText + " Falsches Feld";
    setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(hinweis));
    AmEnde zurueck([] { setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value("")); });
    if (QxOhneBenutzer()) {
      // Nobody could answer the error handler's box: the faulty key goes to
      // the report and the error log, and the run goes on.
      if (!unterFalle([&] { lang::eval(keyText); })) {
        QxIndexMeldung(hinweis, nProgress);
        QxStrfile(todayText() + " " + hhmm() + " " + hinweis + "\r\n", "QXINDEX_ERROR.LOG", true);
      }
    } else {
      lang::eval(keyText);
    }
  }
  return result;
}

}  // namespace qx

using qx::lang::argconv::intOr;
using qx::lang::argconv::logicalOr;
using qx::lang::argconv::textOr;

QX_FUNCTION(QxIndexCreate) {
  int status = intOr(args[3]);
  std::string r = qx::QxIndexCreate(textOr(args[0]), args[1], textOr(args[2]), status, intOr(args[4]),
                                    textOr(args[5]), intOr(args[6]));
  if (args.isByRef(3)) args.ref(3) = qx::Value(status);
  return qx::Value(r);
}
QX_FUNCTION(QxIndexCreateDB) {
  int err = intOr(args[0]);
  std::string r = qx::QxIndexCreateDB(err, textOr(args[1]), textOr(args[2]), args[3], intOr(args[4]),
                                      intOr(args[5]), logicalOr(args[6], false));
  if (args.isByRef(0)) args.ref(0) = qx::Value(err);
  return qx::Value(r);
}
