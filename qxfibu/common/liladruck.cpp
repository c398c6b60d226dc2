// The generic print front end: QxLilaDruck prints one table through the
// report engine's print function with everything a list function would
// hard-wire passed as arguments (table, order, start, continuation
// condition, exclusion, related tables, selection mask, print definition
// and project).  The arguments are published as the print context, named
// variables that live as long as the call; the two default hooks and the
// self test read them by name.  A print definition or project that is
// missing is copied from the sample pair QXMUSTER.INI / QXMUSTER.LST of the
// company folder, and the call then runs in test mode.
//
// The print function is reached by name; when it is not there the call is
// noted in the error log and answers 1 (nothing printed), after the table's
// order, record and the caller's work area are put back.
#include "basics/function/helpers/dateiart.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

// The print context's names, in the order of the arguments.
const char* const kKontext[17] = {
    "cLilaDruINI",      "cLilaDruLST",      "cLilaDruAlias",     "nLilaDruOrder",     "cLilaDruSeek",
    "cLilaDruLoca",     "cLilaDruGoTop",    "cLilaDruBedingung", "cLilaDruSelektion", "cLilaDruEMaske",
    "cLilaDruDatSeek1", "cLilaDruDatSeek2", "cLilaDruDatSeek3",  "cLilaDruDatSeek4",  "cLilaDruFunctVPos",
    "cLilaDruFunctNPos", "tfLilaDruTest"};

bool testModus() {
  Value v;
  return lang::tryGetVariable("tfLilaDruTest", v) && v.isTrue();
}
bool gilt(const std::string& ausdruck) { return lang::eval(ausdruck).isTrue(); }

void datSeeks() {
  for (const char* n : {"cLilaDruDatSeek1", "cLilaDruDatSeek2", "cLilaDruDatSeek3", "cLilaDruDatSeek4"}) {
    const std::string a = textVar(n);
    if (!leer(a)) lang::eval(a);
  }
}

table::WorkArea& druckTabelle() {
  table::WorkArea& a = satz::areaOf(textVar("cLilaDruAlias"), "LILADRUCK");
  table::selectArea(a.number());
  return a;
}

// The file of the company folder; copied from the sample when missing
// (which switches the test mode on).
std::string ausMuster(const char* variable, const char* muster) {
  const std::string ordner = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss");
  const std::string datei = ordner + textVar(variable);
  lang::setVariable(variable, Value(datei));
  if (!Qxfile(datei)) {
    QXFILECOPY(ordner + muster, datei);
    lang::setVariable("tfLilaDruTest", Value(true));
  }
  return datei;
}

}  // namespace

int LilaDruck_VPos() {
  table::WorkArea& a = druckTabelle();
  const std::string selektion = textVar("cLilaDruSelektion"), bedingung = textVar("cLilaDruBedingung");
  if (testModus()) QxMsgBox("VPOS " + selektion);
  datSeeks();
  while (!a.eof() && gilt(bedingung)) {
    if (!leer(selektion) && gilt(selektion)) {
      a.skip(1);
      continue;
    }
    datSeeks();
    return 0;
  }
  return 1;
}

int LilaDruck_NPos() {
  table::WorkArea& a = druckTabelle();
  a.skip(1);
  const std::string bedingung = textVar("cLilaDruBedingung");
  if (testModus()) QxMsgBox("NPOS " + bedingung);
  return a.eof() || !gilt(bedingung) ? 1 : 0;
}

int LilaDruckSelbstTest() {
  QxMsgBox("Achtung: Nachfolgend erfolgt ein Check der verschiedenen Paramater!");
  druckTabelle();
  for (const char* n : {"cLilaDruDatSeek1", "cLilaDruDatSeek2", "cLilaDruDatSeek3", "cLilaDruDatSeek4",
                        "cLilaDruSelektion", "cLilaDruBedingung"}) {
    const std::string a = textVar(n);
    if (leer(a)) continue;
    QxMsgBox("N\x84" "chster Check: " + std::string(n) + "\r" + a);
    const Value v = lang::eval(a);
    const bool logisch = std::string_view(n) == "cLilaDruSelektion" || std::string_view(n) == "cLilaDruBedingung";
    lang::setVariable("cnTempReturn", logisch ? Value(v.isTrue() ? ".t." : ".f.") : v);
  }
  return 0;
}

int QxLilaDruck(lang::Args& args) {
  table::WorkArea* vorher = table::currentArea();
  const int nSelect = vorher ? vorher->number() : 0;
  const bool excel = args[17].isTrue();
  lang::PrivateScope scope;
  for (int i = 0; i < 17; ++i) lang::declarePrivate(kKontext[i], args[static_cast<std::size_t>(i)]);
  if (leer(textVar("cLilaDruFunctVPos"))) lang::setVariable("cLilaDruFunctVPos", Value("LilaDruck_VPos()"));
  if (leer(textVar("cLilaDruFunctNPos"))) lang::setVariable("cLilaDruFunctNPos", Value("LilaDruck_NPos()"));
  lang::setVariable("n_lkey", Value(0));
  const std::string maske = textVar("cLilaDruEMaske");
  if (!leer(maske)) {
    lang::callFunction("QXEMASK", {Value(maske), Value("/Q=27 /Q=-9 /Q=-8 /ESC=on")});
    if (lkey() == 27) return 1;
  }
  table::WorkArea& a = satz::areaOf(textVar("cLilaDruAlias"), "QXLILADRUCK");
  const std::uint32_t nRec = a.eof() ? a.lastRec() + 1 : a.recno();
  lang::declarePrivate("nOrd", Value(a.order()));
  const int nOrd = a.order();
  table::selectArea(a.number());
  a.setOrder(static_cast<int>(args[3].isNumber() ? args[3].asInt() : 0));
  const std::string seek = textVar("cLilaDruSeek"), loca = textVar("cLilaDruLoca");
  if (!leer(seek)) {
    a.seek(lang::eval(seek));
  } else if (!leer(loca)) {
    for (a.goTop(); !a.eof() && !gilt(loca);) a.skip(1);
  } else if (textVar("cLilaDruGoTop") == "J") {
    a.goTop();
  }
  const std::string ini = ausMuster("cLilaDruINI", "QXMUSTER.INI");
  ausMuster("cLilaDruLST", "QXMUSTER.LST");
  if (testModus()) LilaDruckSelbstTest();
  const std::string schalter = lkey() == -8 || excel ? "/START /EXCEL" : "";
  LiLaDruck(Value(ini), Value(schalter));
  a.setOrder(nOrd);
  a.goTo(nRec);
  if (nSelect) table::selectArea(nSelect);
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(QxLilaDruck) { return Value(fibu::QxLilaDruck(args)); }
QX_FUNCTION(LilaDruck_VPos) { return Value(fibu::LilaDruck_VPos()); }
QX_FUNCTION(LilaDruck_NPos) { return Value(fibu::LilaDruck_NPos()); }
QX_FUNCTION(LilaDruckSelbstTest) { return Value(fibu::LilaDruckSelbstTest()); }
