// The full index run over a company's catalogue (QxIndexGesamt), its older
// form with a plain text window (QxIndexGesamtAlteVersion) and the
// exclusivity test of the company's system table (okSysDat).
//
// Traces on disk, base cIndexInfo (QXINDEX or QXINDEX_<group> in the LOG
// directory): .BEG at the start, .ZWI while the pass runs, .END and .LOG at
// the end, .CRT and _DD.LOG with the messages, _ALLE.ZWI between a run
// started with INDEX=START and one with INDEX=END.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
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

constexpr const char* kVersion = "2010.01a";

std::string datum() { return todayText(); }
std::string datenDir() { return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"); }

std::shared_ptr<QxProgress> fenster() { return progressOf(publicValue("XP_PROGRESSINDEX")); }

// The waiting form: false when the user gave up waiting.  Nobody waits at
// the screen in a night run, and without the form controller there is no
// form: then the run does not wait.
bool warteform() {
  if (QxOhneBenutzer() || !Qxfile("QXINDEX_WARTENSTART.MSK") || !lang::isFunction("QXPROJEKT")) return true;
  setPublic("n_lkey", Value(0));
  lang::declarePrivate("nIndexTime", Value(600));
  lang::callFunction("QXPROJEKT", {Value("QXINDEX_WARTENSTART.MSK")});
  const Value k = publicValue("n_lkey");
  return !(k.isNumber() && k.asInt() != 0);
}

void gesamt(std::string parameter, bool alt) {
  const Value hauptVorher = publicValue("oQXHaupt");
  const Value wahlVorher = publicValue("c_hwahl");
  const double start = jetzt();
  // Main window and menu code get their values back on every path.
  AmEnde zurueck([&] {
    setPublic("oQXHaupt", hauptVorher);
    setPublic("c_hwahl", wahlVorher);
  });
  setPublic("c_hwahl", Value("QXINDEX"));
  parameter = katalog::up(parameter);
  if (!alt && parameter == "/ALL") parameter.clear();
  if (!alt && !Qxfile("QXINDEX.MSK")) {
    gesamt(parameter, true);
    return;
  }

  lang::PrivateScope scope;
  lang::declarePrivate("cIndexParameter", Value(parameter));
  lang::declarePrivate("cIndexInfo", Value(""));
  lang::setVariable("cIndexInfo", Value(QxGetDir("QXINDEX" + QxIndexGruppe("_"), "LOG")));
  lang::declarePrivate("aXfinder", Value::newArray());
  lang::declarePrivate("cMeldung", Value(""));
  lang::declarePrivate("nStatus", Value(0));
  const std::string info = varText("cIndexInfo");
  const std::string titel = std::string("IndexLauf Version ") + kVersion;
  if (alt) {
    CRTBOX(Value(""), 30, 98, titel);
  } else {
    setPublic("XP_PROGRESSINDEX", NewQxProgress(publicText("cQXFirma"), "", kVersion, false));
    if (auto w = fenster()) w->cMaske = Value("QXINDEX.MSK");
  }
  auto fensterZu = [&] {
    if (alt) {
      CRTBOXClose();
    } else if (auto w = fenster()) {
      w->ende();
    }
  };

  std::string meldung;
  if (!okSysDat(meldung) && !warteform()) {
    fensterZu();
    table::closeAll();
    return;
  }
  if (!okSysDat(meldung)) {
    QxIndexMeldung("INDEXLAUF " + datum() + "/" + hhmm() + " Dir: " + datenDir());
    QxIndexMeldung(meldung);
    if (!alt) {
      QxIndexDBCheck();
      if (XpAdsAktiv()) ADSOffeneDateienErmitteln(true);
    }
    fensterZu();
    table::closeAll();
    return;
  }

  for (const char* ext : {".BEG", ".END", ".CRT"}) QxFErase(info + ext);
  QxFErase(info + "_" + tagDesMonats() + ".LOG");
  if (!alt) {
    if (auto w = fenster()) w->cTextGross = Value(katalog::trim(publicText("cQXFirma") + "  " + firmaDisplay()));
  }

  const bool einzelne = std::string(",Nn,off,OFF,nein,NEIN,").find("," + katText("QXMENU", "INDEX-ERSTELLEN") + ",") ==
                        std::string::npos;
  auto einzeln = [&] {
    if (!einzelne) return;
    for (const char* n : {"QXMENU", "QXEMASK"}) {
      int c = 0;
      QxIndexLauf(n, c);
    }
  };
  if (alt) {
    einzeln();
    CRTBOXClose();
    QxIndexMeldung("INDEXLAUF " + firmaDisplay() + "  " + datum() + "/" + hhmm() + "  Dir: " + datenDir());
    QxIndexMeldung("\r\n     FILE            ADS   RECORDS       SIZE       INDEX PACK XFIND    ZEIT");
    QxIndexMeldung("     --------------- ---  ---------- -------------- ----- ---- ----- ----------");
    if (table::selectArea("SYSDAT")) table::requireArea("GOTO").goTo(1);
  } else {
    QxIndexMeldung("INDEXLAUF " + firmaDisplay() + "  " + datum() + "/" + hhmm() + "  Dir: " + QxGetDir({}, "DBF") +
                   "\r\nPOS  FILE            ADS   RECORDS       SIZE       INDEX PACK DBTPACK XFIND    ZEIT" +
                   "\r\n---- --------------- ---  ---------- -------------- ----- ---- ------- ----- ----------");
    einzeln();
  }

  strfile(datum() + "/" + hhmm() + "  BEGIN", info + ".BEG", false);
  const std::string cpStart = katalog::up(publicText("CP_START"));
  if (!alt && katalog::contains(cpStart, "INDEX=START"))
    QxStrfile(datum() + "/" + hhmm() + "  DUMMY", info + "_ALLE.ZWI", true, QxOhneBenutzer() ? 2 : 1);

  int anzahl = 0;
  const std::string gruppe = QxIndexGruppe();
  if (gruppe.empty() && Qxfile(info + ".ZWI")) {
    const std::string marke = QxMemoRead(info + ".ZWI");
    anzahl = std::atoi(marke.substr(0, 3).c_str());
    QxIndexLauf(marke.size() > 4 ? marke.substr(4) : std::string(), anzahl, true);
  } else if (gruppe.empty()) {
    QxIndexLauf(parameter.substr(0, 7) == "ARCHIV-" ? std::string() : parameter, anzahl);
  } else {
    QxIndexMeldung("GRUPPE --> " + gruppe);
    const Value tab = INIFind(katalog::katalogIni(), Value("PARAMETER"), "INDEX-" + gruppe);
    if (tab.isArray() && !tab.arr().items.empty() && tab.arr().items[0].isText()) {
      opendbf(tab.arr().items[0].text(), {}, {}, !QxOhneBenutzer());
      table::WorkArea* g = table::currentArea();
      if (g) {
        const int nr = g->number();
        if (tab.arr().items.size() > 1) {
          const Value& f = tab.arr().items[1];
          const std::string ft = f.isText() ? f.text() : std::string();
          if (ft.empty()) {
            g->clearFilter();
          } else {
            g->setFilter(Value(lang::compileBlock("{|| " + ft + "}")), ft);
          }
        }
        g->goTop();
        while (table::areaAt(nr) && !table::areaAt(nr)->eof()) {
          anzahl = 0;
          const std::uint32_t rec = table::areaAt(nr)->recno();
          QxIndexLauf({}, anzahl);
          table::selectArea(nr);
          table::WorkArea& t = table::requireArea("SKIP");
          t.goTo(rec);
          t.skip(1);
        }
      }
    } else {
      QxIndexLauf({}, anzahl);
    }
  }
  QxFErase(info + ".ZWI");

  const std::string dauer = dauerText(jetzt() - start);
  strfile(datum() + "/" + hhmm() + " Anzahl Dateien" + rechts(anzahl, 5) + "   Dauer " + dauer + "\r\n[INFO]\r\nDatum=\"" +
              datkurz(datum()) + "\"\r\nDauer=\"" + dauer + "\"\r\nAnzahl=" + rechts(anzahl, 5) + "\r\n",
          info + ".END", false);
  strfile(datum() + "/" + hhmm() + rechts(anzahl, 4) + " " + dauer + "\r\n", info + ".LOG", true);
  if (!alt && katalog::contains(cpStart, "INDEX=END")) QxFErase(info + "_ALLE.ZWI");

  zurueck.sofort();
  if (alt) CRTBOXClose();
  abarbeitenXfinder();
  if (anzahl > 30 && Qxfile("QXARCHIV_CREATE.MSK") &&
      INIFindUpper(katalog::firmaIni(), Value("PARAMETER"), "ARCHIV-CREATE") != "OFF")
    QxCreateArchivLauf();
  table::closeAll();
}

}  // namespace

bool okSysDat(std::string& cMeldung) {
  int status = 0;
  cMeldung = opendbfOhneIndex("QXSYSDAT", std::nullopt, {}, false, false, &status);
  return status == 0;
}

void QxIndexGesamt(std::optional<std::string> cIndexParameter) {
  std::string p;
  if (cIndexParameter) {
    p = *cIndexParameter;
  } else {
    p = publicText("CP_START1");
    if (!publicText("CP_START2").empty()) p += "+" + publicText("CP_START2");
  }
  gesamt(p, false);
}

void QxIndexGesamtAlteVersion(std::string cIndexParameter) { gesamt(std::move(cIndexParameter), true); }

}  // namespace qx

using qx::lang::args::textOr;

QX_FUNCTION(QxIndexGesamt) {
  qx::QxIndexGesamt(args[0].isText() ? std::optional<std::string>(args[0].text()) : std::nullopt);
  return qx::Value();
}
QX_FUNCTION(QxIndexGesamtAlteVersion) {
  qx::QxIndexGesamtAlteVersion(textOr(args[0]));
  return qx::Value();
}
QX_FUNCTION(okSysDat) {
  std::string m;
  const bool ok = qx::okSysDat(m);
  if (args.isByRef(0)) args.ref(0) = qx::Value(m);
  return qx::Value(ok);
}
