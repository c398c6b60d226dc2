// Index file creation: one index order of the table open in the current
// work area, from one INDEX-nn key of its catalogue entry, with up to three
// attempts, the error log QXINDEX_ERROR.LOG and a last evaluation of a
// faulty key so that the error handler can name it.
#include <limits>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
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

std::string erstelle(int& nError, std::string_view cP_IndexDatei, std::string_view cP_IndexName, const Value& bIndex,
                     const table::IndexCondition& cond, int nProgress, bool tfDelNTX);

// What follows the build per record: nothing, the classic display's step,
// or the progress window's counter.
enum class Schritt { Keiner, Klassisch, Fenster };

// Records between two updates of the progress window's counter: the counter
// then holds the number of records read so far, as if it were raised per
// record, without a call per record.
constexpr std::int64_t kFensterTakt = 256;

// The key block of the build: the key's value, after the classic display's
// step when there is one.  Nil when nothing has to run per record, so the
// engine evaluates the key text itself.
Value keyBlock(const std::string& keyText, Schritt schritt) {
  if (schritt != Schritt::Klassisch) return Value();
  lang::ExprRef expr = lang::compile(keyText);
  return Value(lang::makeBlock([expr](lang::Args&) {
    QxProgressLauf();
    return expr->eval();
  }));
}

// The build's callback that sets the progress window's counter.
table::IndexCondition fensterTakt(Schritt schritt) {
  table::IndexCondition c;
  std::shared_ptr<QxProgress> w = schritt == Schritt::Fenster ? progressOf(publicValue("XP_PROGRESSINDEX")) : nullptr;
  if (!w) return c;
  c.interval = kFensterTakt;
  auto gelesen = std::make_shared<std::int64_t>(0);
  c.evalBlock = Value(lang::makeBlock([w, gelesen](lang::Args&) {
    *gelesen += kFensterTakt;
    w->nAnz2 = Value(static_cast<long long>(*gelesen));
    return Value();
  }));
  return c;
}

}  // namespace

namespace indexlauf {

std::string indexDateiName(std::string_view cDatei, const Value& aIndex, std::string_view cDir,
                           std::string_view cNeuDBFDatei) {
  std::string name = elementText(aIndex, 0);
  if (name.empty() || !aIndex.isArray() || aIndex.arr().items.size() < 2 || elementText(aIndex, 1).empty()) return {};
  if (name.find('*') != std::string::npos)
    name = katalog::replaceAll(name, "*", katalog::replaceAll(katText(cDatei, "DATEI"), ".DBF", ""));
  if (!cNeuDBFDatei.empty()) name = katalog::replaceAll(katalog::up(name), katalog::up(cDatei), cNeuDBFDatei);
  if (name.find('\\') == std::string::npos) {
    name = std::string(cDir) + name;
  } else if (!(name.size() > 1 && name[1] == ':')) {
    name = std::string(cDir.substr(0, 2)) + name;
  }
  return name;
}

std::vector<std::string> indexDateien(std::string_view cDatei, std::string_view cDir, std::string_view cNeuDBFDatei) {
  std::vector<std::string> out;
  for (int n = 1; n <= 99; ++n) {
    const Value v = kat(cDatei, "INDEX-" + katalog::twoDigits(n));
    if (!v.isArray()) break;
    std::string name = indexDateiName(cDatei, v, cDir, cNeuDBFDatei);
    if (name.empty()) continue;
    // The file as the build names it: ".NTX" when the name has no extension.
    const std::size_t bs = name.rfind('\\');
    if (name.find('.', bs == std::string::npos ? 0 : bs + 1) == std::string::npos) name += ".NTX";
    out.push_back(name);
  }
  return out;
}

}  // namespace indexlauf

std::string QxIndexCreate(std::string_view cDatei, const Value& aIndex, std::string_view cDir, int& nStatus,
                          int nProgress, std::string_view cNeuDBFDatei, int nIndex) {
  const std::string name = indexDateiName(cDatei, aIndex, cDir, cNeuDBFDatei);
  const bool fox = katText(cDatei, "DBE") == "FOXNTX";
  const std::string keyText = elementText(aIndex, 1);
  if (name.empty()) return {};
  nStatus = 0;

  table::WorkArea* area = table::currentArea();
  const long long count = area ? area->lastRec() : 0;
  const int tag = nIndex + 1;
  const std::string text = std::string(cDatei) + " Index" + rechts(tag, 3) + rechts(count, 8);
  Value block;
  Schritt schritt = Schritt::Keiner;
  if (nProgress == 2) {
    // progress off: nothing runs per record, the engine evaluates the key
  } else if (!maskeDa()) {
    if (!cDatei.empty() && std::string_view("QXMENU,QXEMASK").find(cDatei) != std::string_view::npos) {
    } else {
      QxIndexProgressSet(cDatei, static_cast<double>(count), text, nProgress);
      schritt = Schritt::Klassisch;
    }
  } else if (XpAdsAktiv()) {
    auto w = progressOf(publicValue("XP_PROGRESSINDEX"));
    const std::string folgt = w && w->cFileNachGroesse.isText() ? w->cFileNachGroesse.text() : std::string();
    QxIndexProgressSet(cDatei, static_cast<double>(QxfileSize(folgt)), text, nProgress, Value(name));
  } else {
    QxIndexProgressSet(cDatei, static_cast<double>(count), text, nProgress);
    schritt = Schritt::Fenster;
  }
  block = keyBlock(keyText, schritt);
  const std::string r = erstelle(nStatus, name, keyText, block, fensterTakt(schritt), nProgress, fox);
  if (schritt == Schritt::Fenster && nStatus == 0) {
    if (auto w = progressOf(publicValue("XP_PROGRESSINDEX"))) w->nAnz2 = Value(count);
  }
  return r;
}

std::string QxIndexCreateDB(int& nError, std::string_view cP_IndexDatei, std::string_view cP_IndexName,
                            const Value& bIndex, int nProgress, int nIndNr, bool tfDelNTX) {
  // NTX files hold one order each: the tag name (nIndNr + 1) has no place
  // in them.
  (void)nIndNr;
  return erstelle(nError, cP_IndexDatei, cP_IndexName, bIndex, {}, nProgress, tfDelNTX);
}

namespace {

std::string erstelle(int& nError, std::string_view cP_IndexDatei, std::string_view cP_IndexName, const Value& bIndex,
                     const table::IndexCondition& cond, int nProgress, bool tfDelNTX) {
  const std::string path(cP_IndexDatei);
  const std::string keyText(cP_IndexName);
  std::string result;
  int fehler = 0;
  int versuch = 1;
  for (; versuch <= 3; ++versuch) {
    if (tfDelNTX) QxFErase(path);
    const bool ok = unterFalle([&] {
      table::WorkArea& a = table::requireArea("ORDCREATE");
      a.orderCreate(path, keyText, bIndex, false, cond);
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

}  // namespace

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

namespace {

// Writes a status argument passed by reference back on every exit, also
// when the call ends in a runtime error (the faulty key raised for the
// error handler); a status the call never set stays as it was.
class StatusZurueck {
 public:
  static constexpr int kUnberuehrt = std::numeric_limits<int>::min();
  StatusZurueck(qx::lang::Args& args, std::size_t i) : args_(args), i_(i) {}
  StatusZurueck(const StatusZurueck&) = delete;
  StatusZurueck& operator=(const StatusZurueck&) = delete;
  ~StatusZurueck() {
    if (wert != kUnberuehrt && args_.isByRef(i_)) args_.ref(i_) = qx::Value(wert);
  }
  int wert = kUnberuehrt;

 private:
  qx::lang::Args& args_;
  std::size_t i_;
};

}  // namespace

QX_FUNCTION(QxIndexCreate) {
  StatusZurueck status(args, 3);
  return qx::Value(qx::QxIndexCreate(textOr(args[0]), args[1], textOr(args[2]), status.wert, intOr(args[4]),
                                     textOr(args[5]), intOr(args[6])));
}
QX_FUNCTION(QxIndexCreateDB) {
  StatusZurueck err(args, 0);
  return qx::Value(qx::QxIndexCreateDB(err.wert, textOr(args[1]), textOr(args[2]), args[3], intOr(args[4]),
                                       intOr(args[5]), logicalOr(args[6], false)));
}
