// The exchange never talks to a socket itself.  A command list goes to the
// monitor's socket task (the monitor command QxMo_FilSocketBefehl, bound by
// name at run time) while the monitor of this instance holds an active
// connection, else to the base library's socket client.  Call texts the
// server evaluates carry folder and file names as value literals, so that
// no name can end the text and add a call of its own.
#include "basics/filial/filsocket.h"

#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filtransport.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/kommando.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::filial {

namespace {

// The monitor's object when it holds an active socket connection.
Value aktiverMonitor() {
  Value m;
  if (!lang::tryGetVariable("oQxMonitor", m) || !m.isObject()) return {};
  const Value n = m.object()->var("nAktiverSocket");
  return n.isNumber() && n.asDouble() > 0 ? m : Value();
}

bool ueberMonitor(const Value& befehle, Value* result) {
  if (!lang::isFunction("QxMo_FilSocketBefehl")) {
    FIL_FEHLER("Funktion QxMo_FilSocketBefehl nicht vorhanden !");
    return false;
  }
  const Value antwort = lang::callFunction("QxMo_FilSocketBefehl", {befehle});
  const auto& items = antwort.isArray() ? antwort.arr().items : std::vector<Value>{};
  if (result) *result = items.size() > 1 ? items[1] : Value();
  return !items.empty() && items[0].isTrue();
}

bool senden(const Value& befehle, Value* result, bool anzeige, bool& monitor) {
  const Value m = aktiverMonitor();
  monitor = m.isObject();
  if (monitor) return ueberMonitor(befehle, result);
  Value r;
  const bool ok = socket::QxSocketBefehl(befehle, r, anzeige);
  if (result) *result = r;
  return ok;
}

std::string parameter(std::string_view key) {
  return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key));
}

Value befehl(std::initializer_list<Value> teile) { return Value::array(std::vector<Value>(teile)); }

bool istAnzahlDatei(const std::string& name) { return textutil::upperAscii(name) == "QXFILANZ.DBF"; }

std::string ordner(std::string_view dir) { return std::string(dir); }

}  // namespace

bool Fil_QxSocketBefehl(const Value& befehle, Value* result, bool anzeige) {
  bool monitor = false;
  return senden(befehle, result, anzeige, monitor);
}

bool Fil_QxSocketBefehlFehler(const Value& befehle, Value* result, bool anzeige, int& fehler) {
  fehler = 0;
  bool monitor = false;
  if (senden(befehle, result, anzeige, monitor)) return true;
  lang::PrivateScope scope;
  if (monitor) lang::declarePrivate("XP_SocketServer", aktiverMonitor().object()->var("oAktiverSocket"));
  Value start;
  lang::tryGetVariable("cp_start", start);
  const bool mitMenuCode = start.isText() && start.text().find("/S=") != std::string::npos;
  if (!mitMenuCode && Qxfile("QXSOCKET_FEHLER.MSK") && lang::isFunction("QXPROJEKT"))
    lang::callFunction("QXPROJEKT", {Value("QXSOCKET_FEHLER.MSK")});
  Value sock;
  lang::tryGetVariable("XP_SocketServer", sock);
  FIL_FEHLER(sock.isObject() ? satz::valueText(sock.object()->var("cFehlerText")) : std::string());
  fehler = 1;
  return false;
}

int FIL_SocketTest() {
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const std::string server = satz::valueText(INIFind(firma, Value("SOCKET"), "DATEI_SERVERNAME"));
  const bool ok = Fil_QxSocketBefehl(
      befehl({Value("FUNCT"), Value("qxmemoread(" + Variable2Text(Value(server)) + ")")}), nullptr, true);
  QxMsgBox(ok ? "Verbindung zum SocketServer " + server + " ist ok !"
              : "Fehler: SocketServer " + server + " nicht gefunden !");
  return 0;
}

bool QxIfMonitorParameter(std::string_view sbnr, std::string_view eintrag, std::string& wert) {
  wert.clear();
  if (textutil::trim(sbnr).empty() || eintrag.empty()) return false;
  Value ini;
  {
    table::KeepArea keep;
    Value liste = Value::array({});
    ifopendbf(liste, "QXMO_DBI_", "DBTMO_DBI");
    ifopendbf(liste, "QXMO_DBI", "MO_DBI");
    ini = INIReadDBF("QXMONITOR-U-" + textutil::upperAscii(textutil::trim(sbnr)) + ".DBI", {}, "MO_DBI",
                     "DBTMO_DBI");
    ifclosedbfAll(liste);
  }
  if (!ini.isArray()) return false;
  for (const Value& sektion : ini.arr().items) {
    if (!sektion.isArray() || sektion.arr().items.empty()) continue;
    const std::string name = satz::valueText(sektion.arr().items[0]);
    if (textutil::upperAscii(name).rfind("BEFEHLE", 0) != 0) continue;
    const std::string w = INIFindOhne(ini, Value(name), eintrag);
    if (!w.empty()) {
      wert = w;
      return true;
    }
  }
  return false;
}

int FIL_EXP_SOCKET(std::string_view folder, std::string_view server, const Value& extra) {
  const std::string kopie = parameter("EXP-SOCKET-ZIP") == "ON" ? "COPYZIP" : "COPY";
  const std::string von = ordner(folder), nach = ordner(server);
  const std::vector<std::string> namen = QxADir(von + "*.*");
  if (namen.empty()) return 1;
  std::vector<Value> liste;
  for (const std::string& n : namen)
    if (!istAnzahlDatei(n)) liste.push_back(befehl({Value(kopie), Value(von + n), Value(nach + n)}));
  liste.push_back(befehl({Value(kopie), Value(von + "QXFILANZ.DBF"), Value(nach + "QXFILANZ.DBF")}));
  if (extra.isArray())
    for (const Value& b : extra.arr().items) liste.push_back(b);
  int fehler = 0;
  Fil_QxSocketBefehlFehler(Value::array(std::move(liste)), nullptr, false, fehler);
  return fehler;
}

int FIL_IMP_SOCKET(std::string_view server, std::string_view folder, const Value& vorher) {
  const std::string von = ordner(server), nach = ordner(folder);
  std::vector<Value> liste;
  if (vorher.isArray()) liste = vorher.arr().items;
  else liste.push_back(befehl({Value("FUNCT"), vorher}));
  liste.push_back(befehl({Value("FUNCT"), Value("QxADir(" + Variable2Text(Value(von)) + ")")}));
  Value result;
  int fehler = 0;
  if (!Fil_QxSocketBefehlFehler(Value::array(std::move(liste)), &result, false, fehler)) return 1;
  const auto& r = result.isArray() ? result.arr().items : std::vector<Value>{};
  if (r.size() < 2 || !r[1].isArray() || r[1].arr().items.empty()) return 2;
  std::vector<Value> holen;
  for (const Value& n : r[1].arr().items) {
    const std::string name = satz::valueText(n);
    const std::string kopie = parameter("IMP-SOCKET-ZIP") == "ON" ? "COPYFROMZIP" : "COPYFROM";
    holen.push_back(befehl({Value(kopie), Value(von + name), Value(nach + name)}));
  }
  return Fil_QxSocketBefehlFehler(Value::array(std::move(holen)), &result, false, fehler) ? 0 : 1;
}

int FIL_IMP_SOCKET_DELFILE(std::string_view folder, std::string_view server) {
  const std::string von = ordner(folder), auf = ordner(server);
  std::vector<Value> liste;
  for (const std::string& n : QxADir(von + "*.*"))
    if (FIL_OKFILE(n)) liste.push_back(befehl({Value("FUNCT"), Value("FERASE(" + Variable2Text(Value(auf + n)) + ")")}));
  Value result;
  int fehler = 0;
  return Fil_QxSocketBefehlFehler(Value::array(std::move(liste)), &result, false, fehler) ? 0 : 1;
}

}  // namespace qx::filial

using qx::lang::Value;
using qx::lang::args::textOr;

namespace {
bool anzeigeOder(const qx::lang::Args& args, std::size_t i) {
  return !(args.size() > i && args[i].isLogical() && !args[i].isTrue());
}
}  // namespace

QX_FUNCTION(Fil_QxSocketBefehl) {
  Value r;
  const bool ok = qx::filial::Fil_QxSocketBefehl(args[0], &r, anzeigeOder(args, 2));
  if (args.isByRef(1)) args.ref(1) = r;
  return Value(ok);
}
QX_FUNCTION(Fil_QxSocketBefehlFehler) {
  Value r;
  int fehler = 0;
  const bool ok = qx::filial::Fil_QxSocketBefehlFehler(args[0], &r, anzeigeOder(args, 2), fehler);
  if (args.isByRef(1)) args.ref(1) = r;
  if (args.isByRef(3)) args.ref(3) = Value::integer(fehler);
  return Value(ok);
}
QX_FUNCTION(FIL_SocketTest) { return Value::integer(qx::filial::FIL_SocketTest()); }
QX_FUNCTION(QxIfMonitorParameter) {
  std::string wert;
  const bool ok = qx::filial::QxIfMonitorParameter(textOr(args[0]), textOr(args[1]), wert);
  if (args.isByRef(2)) args.ref(2) = Value(wert);
  return Value(ok);
}
QX_FUNCTION(FIL_EXP_SOCKET) {
  return Value::integer(qx::filial::FIL_EXP_SOCKET(textOr(args[0]), textOr(args[1]), args[2]));
}
QX_FUNCTION(FIL_IMP_SOCKET) {
  return Value::integer(qx::filial::FIL_IMP_SOCKET(textOr(args[0]), textOr(args[1]), args[2]));
}
QX_FUNCTION(FIL_IMP_SOCKET_DELFILE) {
  return Value::integer(qx::filial::FIL_IMP_SOCKET_DELFILE(textOr(args[0]), textOr(args[1])));
}
