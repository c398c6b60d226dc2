// The loop of the index run over the catalogue's sections (QxIndexLauf) and
// its entry point for single entries and short lists (QxIndex).
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

// A plus sign marks a start value that lists several entries, such as A+B. Such a run neither
// stops after its first hit nor goes on to the rest of the catalogue.
bool hatPlus(std::string_view s) { return s.find('+') != std::string_view::npos; }

}  // namespace

void indexlauf::abarbeitenXfinder() {
  const Value list = var("aXfinder");
  if (!list.isArray()) return;
  // The loops work on a copy of the list, so a build that adds to aXfinder while it runs cannot
  // invalidate them; what it adds is not worked off here.
  const std::vector<Value> items = list.arr().items;
  // The kind is the outer loop, so the full-text builds come before the first APS build, whatever
  // order spaeter noted them in.
  for (int kind : {0, 1}) {
    for (const Value& e : items) {
      if (!e.isArray() || e.arr().items.size() < 2) continue;
      const Value& n = e.arr().items[0];
      const Value& k = e.arr().items[1];
      if (!k.isNumber() || k.asInt() != kind) continue;
      // Full-text and APS builds belong to a subsystem that may be absent.
      const char* fn = kind == 0 ? "QxVolltextSucheCreate" : "APS_Update";
      if (!lang::isFunction(fn)) continue;
      if (kind == 0) lang::callFunction(fn, {n});
      else lang::callFunction(fn, {n, Value(true)});
    }
  }
}

bool QxIndexAusgeschaltet(std::string_view cEntry) { return ausgeschaltet(cEntry); }

bool QxIndex(std::string_view cStartDatei, bool tfProgress, std::string_view cIndexParameter,
             std::string_view cIndexInfo, std::string_view cIndexNeuDir) {
  lang::PrivateScope scope;
  lang::declarePrivate("cStartDatei", Value(cStartDatei));
  lang::declarePrivate("tfProgress", Value(tfProgress));
  lang::declarePrivate("cIndexParameter", Value(cIndexParameter));
  lang::declarePrivate("cIndexInfo", Value(cIndexInfo));
  lang::declarePrivate("cIndexNeuDir", Value(cIndexNeuDir));
  // spaeter drops a request when no array is visible under this name, so the list must exist
  // before the run starts. It is worked off after the run, even one that returned false.
  lang::declarePrivate("aXfinder", Value::newArray());
  int anzahl = 0;
  const bool ok = QxIndexLauf(cStartDatei, anzahl, false, tfProgress ? 1 : 2, cIndexNeuDir);
  // For a single entry or a plus list QxIndexLauf returns before its own closing lines, so the
  // display is ended here.
  if (tfProgress) QxIndexProgressEnde(cStartDatei, 1);
  abarbeitenXfinder();
  return ok;
}

// The parameter string and the log name come from the visible variables cIndexParameter and
// cIndexInfo, not from arguments. nAnzahl is counted on from the caller's value and is not reset.
bool QxIndexLauf(std::string_view cStartDateiIn, int& nAnzahl, bool lWeiter, int nProgress,
                 std::string_view cIndexNeuDir) {
  const double start = jetzt();
  std::string cStartDatei(cStartDateiIn);
  const std::string parameter = varText("cIndexParameter");
  const std::string info = varText("cIndexInfo");
  const std::string gruppe = QxIndexGruppe();
  QxIndexProgressStart(cStartDatei, "INDEXLAUF " + firmaDisplay(), nProgress);

  const int testlauf = static_cast<int>(INIFindNum(katalog::firmaIni(), Value("PARAMETER"), "INDEX-TESTLAUF").asDouble());
  const std::vector<std::string> namen = sektionen();
  for (std::size_t i = 0; i < namen.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    // The run stops before the section with this number: 5 lets sections 1 to 4 through. 0 never
    // matches, because n starts at 1.
    if (testlauf == n) break;
    const std::string& name = namen[i];
    // The commas on both sides make only a whole name match, so a section called PARAM would not
    // be taken for PARAMETER.
    if (std::string(",QXSYSDAT,PARAMETER,").find("," + name + ",") != std::string::npos) continue;
    if (cStartDatei.empty() && std::string(",QXMENU,QXEMASK,").find("," + name + ",") != std::string::npos) continue;
    // With B+A as start value both entries pass, but they run in catalogue order, not in the order
    // of the list.
    if (!cStartDatei.empty() && ("+" + cStartDatei + "+").find("+" + name + "+") == std::string::npos) continue;
    {
      lang::PrivateScope firmaScope;  // CP_ALTJJ only while the filter reads DIR
      if (andereFirma(name)) continue;
    }
    const std::string upPar = katalog::up(parameter);
    // A group decides alone: the names in the parameter string are then not looked at. Without
    // one, a parameter that begins with the entry's name and /ARCHIV takes the entry, which the
    // name comparison in the last branch would reject because no plus follows the name.
    if (!gruppe.empty()) {
      // Non-exact comparison: a value that begins with the group's name.
      const std::string g = katText(name, "INDEX-GRUPPE");
      if (g.substr(0, gruppe.size()) != gruppe) continue;
    } else if (upPar.substr(0, katalog::up(name).size() + 7) == katalog::up(name) + "/ARCHIV") {
      // taken
    } else if (!parameter.empty() && !katalog::contains(upPar, "ARCHIV-") &&
               !katalog::contains("+" + upPar + "+", "+" + katalog::up(name) + "+")) {
      continue;
    }
    // A switched-off entry is still built when it is asked for by name; an external entry or one
    // without work is passed over in either case.
    if ((ausgeschaltet(name) && cStartDatei.empty()) || !leer(kat(name, "INDEX-EXTERN")) || ohneArbeit(name))
      continue;
    if (!info.empty() && cStartDatei.empty()) strfile(nullen(nAnzahl, 3) + " " + name, info + ".ZWI", false);

    const std::string art = katUpper(name, "INDEX-ERSTELLEN");
    int r = 0;
    if (art == "ARCHIV") {
      r = QxIndexArchiv(name, nAnzahl, nProgress, cIndexNeuDir, parameter);
    } else if (art == "WILDCARD") {
      r = QxIndexWildCard(name, nAnzahl, nProgress, cIndexNeuDir, parameter);
    } else {
      PositionArgs a;
      a.nGesIndex = nAnzahl;
      a.nProgress = nProgress;
      a.cNeuDBFDatei = std::string(cIndexNeuDir);
      a.cIndexParameter = parameter;
      r = QxIndexPosition(name, a);
    }
    if (r == 1) {
      QxIndexDBCheck();
      if (XpAdsAktiv()) ADSOffeneDateienErmitteln(true);
      return false;
    }
    // The entry was left out and is not counted. With a single start entry the return below is not
    // reached either, and the name filter then rejects the sections that follow.
    if (r == 2) continue;
    ++nAnzahl;
    if (!cStartDatei.empty() && !hatPlus(cStartDatei) && !lWeiter) return true;
    // Reached with a single start entry only when lWeiter is set. Clearing the name turns the rest
    // into a full run from this section on, with the stricter rules for an empty start value.
    if (!hatPlus(cStartDatei)) cStartDatei.clear();
  }
  if (hatPlus(cStartDatei)) return true;
  QxIndexMeldung("\r\nAnzahl-Indexdateien" + rechts(nAnzahl, 4) + " Dauer " + dauerText(jetzt() - start) + " " +
                     publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"),
                 nProgress);
  QxIndexProgressEnde(cStartDatei, nProgress);
  return true;
}

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxIndex) {
  return qx::Value(qx::QxIndex(textOr(args[0]), logicalOr(args[1], true), textOr(args[2]), textOr(args[3]),
                               textOr(args[4])));
}
QX_FUNCTION(QxIndexLauf) {
  int n = intOr(args[1]);
  const bool r = qx::QxIndexLauf(textOr(args[0]), n, logicalOr(args[2], false), intOr(args[3]), textOr(args[4]));
  // The count goes back only to a caller that passed the variable by reference.
  if (args.isByRef(1)) args.ref(1) = qx::Value(n);
  return qx::Value(r);
}
