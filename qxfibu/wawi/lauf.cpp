// QxVerarbeitungSchnittstelleQx (menu W/2): the transfer from the
// merchandise program.  The clerk chooses the period, the end date and the
// kind of transfer (cQX_JN) in the entry mask "FI SCHN QX"; the run checks
// the period and runs the customer driver QXU1QX and/or the supplier driver
// qxu1qxk under one progress display, shows the log form and runs the
// company's follow-up function.
//
// Kinds: "D" (and "4") full customer run, "6" customers then suppliers,
// "B" cash bookings only, "Z" no new documents, "R" no payment state back,
// "P" customer check run; "K" (and "5") full supplier run, "Ü" supplier
// check run.  A kind starts the customer driver when it is a part of
// "D46BZRP", the supplier driver when it is a part of "K56Ü".
//
// A driver opens its side's seven tables under the neutral aliases KUNDE,
// DRECH, DPOS, DBUCH, DALTR, DALTP, DALTB.  When one of them does not open
// (opendbf has shown why) the side stops there: no step runs on a side
// whose tables are not all there, and its log record says so by its error
// count.  Each step is reached by its name; a step this installation does
// not have is named in the error list instead of being passed over in
// silence.
//
// The follow-up function of company INI [PARAMETER] "FUNCT-NACH-FIBU" is
// taken as a function name ("Name" or "Name()") and called by that name;
// any other text there is refused with a message, never evaluated.
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

constexpr const char* kDebitorArten = "D46BZRP";
constexpr const char* kKreditorArten = "K56\x9a";  // "Ü" in the DOS code page
constexpr const char* kSeitenTabellen[] = {"KUNDE", "DRECH", "DPOS", "DBUCH", "DALTR", "DALTP", "DALTB"};

using textutil::trim;

Value firmaIni(const char* key, std::string_view modus = {}) {
  return INIFind(varWert("aINIFirma"), Value("PARAMETER"), key, modus);
}
std::string firmaText(const char* key) { return textVon(firmaIni(key)); }
std::string gross(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void meldung(const char* maske) {
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value(maske)});
}

// A kind is one of a driver's when it is a contiguous part of its letters.
bool artVon(const char* buchstaben) {
  const std::string art = varText("cQX_JN");
  return !art.empty() && std::string(buchstaben).find(art) != std::string::npos;
}

// The side's other six tables; false (after opendbf's message and an error
// line) when one does not open.
bool seitenTabellen(const std::vector<std::pair<const char*, const char*>>& liste, bool mitAlias) {
  for (const auto& [name, alias] : liste)
    if (opendbf(name, mitAlias ? alias : "", mitAlias ? alias : "").empty() || !table::areaByAlias(alias)) {
      varSetzen("nFehler", Value(static_cast<long long>(varZahl("nFehler")) + 1));
      U1_WriteSatz(std::string("Datei ") + name + " kann nicht ge\x94" "ffnet werden: Lauf beendet", "FF", true);
      return false;
    }
  return true;
}

void seiteSchliessen() {
  for (const char* a : kSeitenTabellen)
    if (table::areaByAlias(a)) closedbf(a);
}

bool cpPara(std::string_view schalter) { return textVon(varWert("cp_para")).find(schalter) != std::string::npos; }

// The follow-up function, called by its name only.
void folgeFunktion() {
  std::string f = trim(textVon(firmaIni("FUNCT-NACH-FIBU", "MACRO=off")));
  if (f.size() >= 2 && (f.front() == '"' || f.front() == '\'') && f.back() == f.front()) f = trim(f.substr(1, f.size() - 2));
  if (f.empty()) return;
  if (f.size() > 2 && f.compare(f.size() - 2, 2, "()") == 0) f = trim(f.substr(0, f.size() - 2));
  bool name = !f.empty() && (std::isalpha(static_cast<unsigned char>(f[0])) || f[0] == '_');
  for (char c : f) name = name && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!name || !lang::isFunction(f)) {
    QxMsgBox("FUNCT-NACH-FIBU: " + f + " ist keine Funktion dieser Installation");
    return;
  }
  // the installation's function runs under a guard, as a value of the
  // company settings always did: its failure is shown, the run is over
  try {
    lang::callFunction(f, {});
  } catch (const std::exception& e) {
    QxMsgBox("FUNCT-NACH-FIBU: " + f + ": " + e.what());
  }
}

}  // namespace

// Steps named missing in this side's error list (emptied at each side's start).
std::set<std::string>& gemeldet() {
  static std::set<std::string> s;
  return s;
}

void schrittRufen(const char* name, std::initializer_list<Value> args) {
  if (lang::isFunction(name)) {
    lang::callFunction(name, args);
    return;
  }
  if (!gemeldet().insert(name).second) return;
  varSetzen("nFehler", Value(static_cast<long long>(varZahl("nFehler")) + 1));
  U1_WriteSatz(std::string("Schritt ") + name + " ist in dieser Installation nicht vorhanden", "FF", true);
}

int SCHN_Set(std::string_view b) {
  std::string art = varText("cQX_JN");
  if (!b.empty() && art.find(b) != std::string::npos) {
    for (std::size_t p; (p = art.find(b)) != std::string::npos;) art.erase(p, b.size());
  } else {
    art += b;
  }
  varSetzen("cQX_JN", Value(art));
  return 0;
}

int SCHN_Logdatei() {
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_verarbeitungSchnittstelleQxLog.MSK")});
  varSetzen("n_lkey", Value(0LL));
  return 0;
}

void QXU1QX() {
  const std::string liste = varText("cQX_JN") == "B" ? "BR" : "RG";
  if (gross(firmaText("FAKTURA-INDEX-ERSTELLEN-BEI-IMPORT")) == "ON" && lang::isFunction("QxIndex"))
    for (const char* t : {"QXKUNDE", "QXDRECH", "QXDPOS", "QXDBUCH", "QXDALTR", "QXDALTP", "QXDALTB"})
      lang::callFunction("QxIndex", {Value(t), Value(false)});
  const std::string dir = opendbf("QXKUNDE");
  varSetzen("cDDir", Value(dir));
  if (dir.empty()) return;
  gemeldet().clear();
  SCHN_LogEintrag(0, "D");
  U1_WRITE("KOPF", liste);
  if (seitenTabellen({{"QXDRECH", "DRECH"}, {"QXDPOS", "DPOS"}, {"QXDBUCH", "DBUCH"}, {"QXDALTR", "DALTR"},
                      {"QXDALTP", "DALTP"}, {"QXDALTB", "DALTB"}},
                     false)) {
    const std::string art = varText("cQX_JN");
    if (art == "B") {
      schrittRufen("U1KASSE");
    } else if (art == "P") {
      schrittRufen("U1QXPruef", {Value("D")});
    } else {
      const std::string alt = varText("cDebiSchnellUebernahme");
      if (alt == "2" || alt == "N") schrittRufen("SCHN_AdressDaten", {Value("D")});
      std::string ordner = gross(dir);
      if (const auto p = ordner.find("QXKUNDE.DBF"); p != std::string::npos) ordner.erase(p, 11);
      schrittRufen("SCHN_ZahlKond", {Value(ordner)});
      schrittRufen("U1_BuchLauf", {Value("D"), Value("R")});
      schrittRufen("U1_BuchLauf", {Value("D"), Value("G")});
      schrittRufen("U1_RLOESCH", {Value("R")});
      schrittRufen("U1_RLOESCH", {Value("G")});
    }
    if (cpPara("ROP=on")) schrittRufen("U1ROP");
    if (cpPara("QX-SONSBUCH=on")) schrittRufen("U1SONSBUCH");
  }
  U1_WRITE("FUSS", "FF");
  U1_WRITE("FUSS", liste);
  seiteSchliessen();
  SCHN_LogEintrag(1, "D");
}

void qxu1qxk() {
  const std::string dir = opendbf("QXLIEF", "KUNDE", "KUNDE");
  varSetzen("cDDir", Value(dir));
  if (dir.empty()) return;
  gemeldet().clear();
  SCHN_LogEintrag(0, "K");
  U1_WRITE("KOPF", "RG");
  if (seitenTabellen({{"QXKRECH", "DRECH"}, {"QXKPOS", "DPOS"}, {"QXKALTR", "DALTR"}, {"QXKALTP", "DALTP"},
                      {"QXKBUCH", "DBUCH"}, {"QXKALTB", "DALTB"}},
                     true)) {
    if (varText("cQX_JN") == "\x9a") {
      schrittRufen("U1QXPruef", {Value("K")});
    } else {
      const std::string alt = varText("cDebiSchnellUebernahme");
      if (alt == "2" || alt == "N") schrittRufen("SCHN_AdressDaten", {Value("K")});
      schrittRufen("U1_BuchLauf", {Value("K"), Value("R")});
      schrittRufen("U1_BuchLauf", {Value("K"), Value("G")});
      schrittRufen("U1_RLOESCH", {Value("R")});
      schrittRufen("U1_RLOESCH", {Value("G")});
    }
  }
  U1_WRITE("FUSS", "RG");
  seiteSchliessen();
  SCHN_LogEintrag(1, "K");
}

void QxVerarbeitungSchnittstelleQx() {
  lang::PrivateScope scope;
  const std::string cpDatum = pad(varText("cp_datum"), 10);
  auto dekl = [](const char* n, Value v) { lang::declarePrivate(n, std::move(v)); };
  dekl("cBisDatum", Value(std::string(8, ' ')));
  dekl("cBuchArt", Value("QX "));
  dekl("nFehler", Value(0LL));
  dekl("cKST", Value("   "));
  dekl("cPeriode", Value(cpDatum.substr(6, 4) + "/" + cpDatum.substr(3, 2)));
  for (const char* n : {"nGesRg", "nGesGut", "nGesZahl"}) dekl(n, Value(0LL));
  dekl("cQX_JN", Value(""));
  dekl("cSplitNr", Value(""));
  dekl("cQxLw", Value(firmaVerzeichnis()));
  dekl("cKTO_Disp", Value("x"));
  einstellungenLesen();
  dekl("tfRechKnrOff", Value(cpPara("RECHKNR=off")));
  dekl("CP_ALTJJ", Value(cpDatum.substr(6, 4)));
  dekl("cFDatum", Value(textVon(lang::eval("DTOS(DATE() - 1)"))));
  dekl("cFirmaKST", Value(" "));
  dekl("cQXFirma", Value(firmaText("FIRMA-VORBELEGUNG")));
  const Value idx = firmaIni("FAKTURA-INDEX-KNR");
  dekl("nIndexOrdKNR", Value(static_cast<long long>(idx.isNumber() ? idx.asInt() : std::atoll(textVon(idx).c_str()))));
  for (const char* n : {"nAnzRg", "nAnzGut", "nAnzZahl", "nAnzADR"}) dekl(n, Value(0LL));
  dekl("cDDir", Value());
  dekl("tfArchiv", Value(gross(firmaText("ARCHIV")) == "ON"));
  dekl("cOpPeriode", Value(datkurz(cpDatum).substr(0, 6)));
  dekl("cDirPeriode", Value(""));
  dekl("cSperre", Value(GetPeriodenSperre()));

  const std::string lw = varText("cQxLw");
  if (!Qxfile(lw + "QXLOG.NTX")) {
    if (lang::isFunction("QxIndex")) lang::callFunction("QxIndex", {Value("QXLOG"), Value(false)});
    if (table::areaByAlias("LOGDATEI")) closedbf("LOGDATEI");
  }
  opendbf("QXLOG");
  std::string firmaName;
  if (table::WorkArea* s = table::areaByAlias("SYSDAT")) firmaName = trim(feld(*s, "FIRMA_NAME"));
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI SCHN QX" + firmaText("ANDERE-EINGABE-MASKE")),
                                   Value("/Q=-5 /Q=-9 /Q=27 /T<QX-Schnittstelle  " + firmaName + "/T>")});
  // a kind typed into the mask's field comes back padded to its width
  varSetzen("cQX_JN", Value(trim(varText("cQX_JN"))));
  if (!leer(varText("cQXFirma"))) qxopen("QXOPEN.INI", "LOAD");
  std::string periode = varText("cPeriode");
  for (std::size_t p; (p = periode.find('/')) != std::string::npos;) periode.erase(p, 1);
  varSetzen("cPeriode", Value(periode));
  varSetzen("cOpPeriode", Value(datkurz(cpDatum).substr(0, 6)));
  varSetzen("cDirPeriode", Value(""));
  varSetzen("cSperre", Value(GetPeriodenSperre()));
  const std::string laufwerk = varText("cQXLaufwerk");
  if (varText("cDebiOPausFibu") == "J") {
    table::KeepArea keep;
    if (QXSEEK("INFO", 1, Value("P0" + varText("cOpPeriode"))).text() != kEofMarker) {
      table::WorkArea* info = table::areaByAlias("INFO");
      varSetzen("cDirPeriode", Value(laufwerk + trim(feld(*info, "TEXT1"))));
      opendbf("QXKTOSUM", "OPSALDO", "OPSALDO");
    } else {
      varSetzen("cDebiOPausFibu", Value("N"));
    }
  }
  std::string sperreRegister;
  {
    table::KeepArea keep;
    const bool da = table::areaByAlias("INFO") && QXSEEK("INFO", 1, Value("P0" + periode)).text() != kEofMarker;
    table::WorkArea* info = table::areaByAlias("INFO");
    varSetzen("cDirPeriode", Value(da ? laufwerk + trim(feld(*info, "TEXT1")) : std::string()));
    if (da) sperreRegister = feld(*info, "TEXT");
  }
  varSetzen("cSperre", Value(varText("cSperre") == "X" ? std::string("X") : sperreRegister));

  auto ende = [] {
    for (const char* a : {"LOGDATEI", "LOGWERTE", "OPSALDO"})
      if (table::areaByAlias(a)) closedbf(a);
  };
  if (lkey() != -5 || leer(varText("cBisDatum")) || varText("cQX_JN").empty()) {
    if (lkey() == -5) meldung("FALSCHE");
    ende();
    return;
  }
  const int jahr = std::atoi(periode.substr(0, 4).c_str());
  const int monat = periode.size() >= 6 ? std::atoi(periode.substr(4, 2).c_str()) : 0;
  if (OPENPERIODE(jahr, monat, "") > 0) {
    meldung("FI FALSCHE PER");
    ende();
    return;
  }
  if (varText("cSperre") == "J") {
    meldung("FI PER GESPERRT");
    ende();
    return;
  }
  QxProgressStart("FI SCHN PROGRES", "Schnittstelle QX");
  if (artVon(kDebitorArten)) QXU1QX();
  if (artVon(kKreditorArten)) qxu1qxk();
  QxProgressENDE();
  SCHN_Logdatei();
  ende();
  folgeFunktion();
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

QX_FUNCTION(QxVerarbeitungSchnittstelleQx) {
  w::QxVerarbeitungSchnittstelleQx();
  return Value();
}
QX_FUNCTION(SCHN_Set) { return Value(static_cast<long long>(w::SCHN_Set(args.size() && args[0].isText() ? args[0].text() : ""))); }
QX_FUNCTION(SCHN_Logdatei) { return Value(static_cast<long long>(w::SCHN_Logdatei())); }
QX_FUNCTION(QXU1QX) {
  w::QXU1QX();
  return Value();
}
QX_FUNCTION(qxu1qxk) {
  w::qxu1qxk();
  return Value();
}
