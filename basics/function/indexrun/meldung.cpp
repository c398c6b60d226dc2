// The index run's messages, progress displays and log files, the group
// switch of its parameter string and the target of its open guards.
//
// Two displays: with the mask QXINDEX.MSK the progress window object in the
// public XP_PROGRESSINDEX (its log text gets every message); without it the
// classic progress displays and the text window of the older full run (the
// display box, 30 rows of 98 columns).  Mode 0 also logs every message in
// cIndexInfo + ".CRT" and cIndexInfo + "_" + DD + ".LOG"; modes 1 and 2
// show and log no message.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"

namespace qx {

using namespace indexlauf;

namespace {

constexpr std::string_view kKlassischeMasken = "QXMENU,QXEMASK";

bool inKlassisch(std::string_view name) { return !name.empty() && kKlassischeMasken.find(name) != std::string_view::npos; }

std::shared_ptr<QxProgress> fenster() { return progressOf(publicValue("XP_PROGRESSINDEX")); }

// Opens QXMENU so the classic display can read its mask (full run without
// the progress window's mask).
void oeffneMenuFuerAnzeige() {
  const std::string dirName = PruefBackSlash(INIFindOhne(katalog::firmaIni(), Value("QXMENU"), "DIR"));
  const std::string daten = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  if (!dirName.empty() && Qxfile(dirName + "QXMENU.DBF")) {
    opendbf("QXMENU", {}, {}, false);
    return;
  }
  const std::string up = katalog::up(daten);
  const std::size_t f = up.rfind("FIRMA");
  if (!Qxfile(daten + "QXMENU.DBF") && f != std::string::npos) {
    opendbf("QXMENU", {}, {}, false, daten.substr(0, f) + "FIRMA1\\");
  } else {
    opendbf("QXMENU", {}, {}, false, daten);
  }
}

}  // namespace

void QxIndexMeldung(std::string_view cText, int nProgress) {
  if (nProgress == 1 || nProgress == 2) return;
  if (!maskeDa()) {
    CRTBOX(Value(cText), 30, 98, "IndexLauf Version 2010.01a");
  } else if (auto w = fenster()) {
    w->appendLog(std::string(cText) + "\r\n");
  }
  const std::string info = varText("cIndexInfo");
  if (info.empty()) return;
  // The log files are OEM texts; the program's messages are Windows texts.
  const std::string zeile = os::cp1252ToCp850(cText) + "\r\n";
  strfile(zeile, info + ".CRT", true);
  strfile(zeile, info + "_" + tagDesMonats() + ".LOG", true);
}

void QxIndexProgressStart(std::string_view cStartDatei, std::string_view cTitel, int nProgress) {
  if (maskeDa()) {
    if (nProgress != 1) return;
    if (!fenster()) setPublic("XP_PROGRESSINDEX", QxProgressMini(0, "Indexlauf: " + std::string(cStartDatei)));
    return;
  }
  if (inKlassisch(cStartDatei)) return;
  if (nProgress == 0) {
    oeffneMenuFuerAnzeige();
    QxProgressStart("QXINDEX", cTitel);
    indexlauf::schliesse("MENU");
  } else if (nProgress == 1) {
    QxProgressStart("QXINDEX", cTitel);
  }
}

void QxIndexProgressSet(std::string_view cDatei, double nMax, std::string_view cText, int nProgress,
                        const Value& cFileNachGroesse) {
  if (!maskeDa()) {
    if (!inKlassisch(cDatei) && nProgress != 2) QxProgressSet(nMax, cText);
    return;
  }
  if (nProgress == 2) return;
  if (auto w = fenster()) {
    w->cFileNachGroesse = cFileNachGroesse.isText() ? cFileNachGroesse : Value("");
    w->Wechsel(lang::wholeNumberValue(nMax), Value(cText), cFileNachGroesse);
  }
}

void QxIndexProgressEnde(std::string_view cStartDatei, int nProgress) {
  if (!maskeDa()) {
    if ((cStartDatei.empty() || !inKlassisch(cStartDatei)) && nProgress != 2) QxProgressENDE();
    return;
  }
  if (nProgress == 2) return;
  if (auto w = fenster()) w->ende();
}

std::string QxIndexGruppe(std::string_view cVorsatz) {
  const std::string p = varText("cIndexParameter");
  std::string g = GetParameterWertVon(p, "/GRUPPE=", "/");
  if (g.empty()) g = GetParameterWertVon(p, "GRUPPE-", "/");
  if (g.empty()) g = GetParameterWertVon(p, "G-", "/");
  return g.empty() ? std::string() : std::string(cVorsatz) + g;
}

void QxIndexPosFehler(std::string_view cText) {
  setVarIfThere("cMeldung", Value(cText));
  setVarIfThere("nStatus", Value(1));
}

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxIndexMeldung) {
  qx::QxIndexMeldung(textOr(args[0]), intOr(args[1]));
  return qx::Value();
}
QX_FUNCTION(QxIndexProgressStart) {
  qx::QxIndexProgressStart(textOr(args[0]), textOr(args[1]), intOr(args[2]));
  return qx::Value();
}
QX_FUNCTION(QxIndexProgressSet) {
  qx::QxIndexProgressSet(textOr(args[0]), numberOr(args[1]), textOr(args[2]), intOr(args[3]), args[4]);
  return qx::Value();
}
QX_FUNCTION(QxIndexProgressEnde) {
  qx::QxIndexProgressEnde(textOr(args[0]), intOr(args[1]));
  return qx::Value();
}
QX_FUNCTION(QxIndexGruppe) { return qx::Value(qx::QxIndexGruppe(textOr(args[0]))); }
// The target of the error blocks around a table open: the caller's message
// and status, then out of the protected sequence.
QX_FUNCTION(QxIndexPosFehler) {
  qx::QxIndexPosFehler(textOr(args[0]));
  throw qx::lang::BreakSignal(qx::Value());
}
