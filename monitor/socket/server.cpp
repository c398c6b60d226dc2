// The monitor's socket server process and its server object (server.h).
#include "monitor/socket/server.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdio>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/ueberwachung.h"
#include "monitor/kern/start.h"
#include "monitor/socket/klient.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/file.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"

namespace qx::monitor::socket {

namespace {

using lang::args::intOr;
using lang::args::textOr;

class ServerObjekt : public lang::Object {};

// The supervised hosts are written by the connection threads (the sign of
// life) and by the supervision (the stamps): one lock for both.
std::mutex& hostsMutex() {
  static std::mutex m;
  return m;
}

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetPublic(name, v) && v.isText() ? v.text() : std::string();
}

Value feld(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}

std::int32_t heute() { return lang::clock().todayJulian(); }
double jetzt() { return lang::clock().secondsSinceMidnight(); }

std::string datumText(std::int32_t tag) { return lang::callFunction("DTOC", {Value::date(tag)}).text(); }

// Seconds from a time of day (on `tag`) to now, across midnight when the
// day is an earlier one.
double seit(const Value& tag, double sekunden) {
  const double nun = jetzt();
  if (tag.isDate() && tag.julian() != heute()) return 86400 * (heute() - tag.julian() - 1) + 86400 - sekunden + nun;
  return nun - sekunden;
}

std::string logDatei(const Value& self) {
  return textOr(self.object()->var("cLogDir")) + "QxMonitor_SocketServer" + datumText(heute()).substr(0, 2) + ".LOG";
}

void aufzeichnung(const Value& self, const std::string& text, long long zeile) {
  lang::Object& o = *self.object();
  const std::string datei = logDatei(self);
  o.setVar("cLog", Value(datei));
  std::string t = " " + textOr(o.var("cServerName")) + ": " + std::to_string(intOr(o.var("nPort"))) + " ";
  if (zeile > 0) {
    Value name;
    qx::socket::withAccessList([&](Value& liste) { name = feld(feld(liste, static_cast<std::size_t>(zeile - 1)), 1); });
    t += textOr(name) + " ";
  }
  t += text;
  const std::string tag = lang::callFunction("CDOW", {Value::date(heute())}).text().substr(0, 2);
  std::string line = tag + " " + datumText(heute()) + "  " + lang::callFunction("TIME").text() + "  " + t;
  if (text.find('\n') == std::string::npos) line += "\r\n";
  // A file of the same day number from last month is started afresh: the
  // date of its first line tells (the file's own time would follow copies).
  QxDirMake(textOr(o.var("cLogDir")));
  const std::string alt = Qxfile(datei) ? QxReadFile(datei).substr(0, 13) : std::string();
  QxStrfile(line, datei, alt.size() == 13 && alt.substr(3) == datumText(heute()));
}

// The mail requests of one alarm: per recipient a .TXT body and an .INI request.
void createEmails(const Value& self, long long nHost, const std::string& konto, const Value& empfaenger,
                  const std::string& betreff, const std::string& text) {
  const Value konten = self.object()->var("aKontenDBI");
  std::string sender = textOr(INIFind(konten, Value(konto), "DEFAULTSENDER"));
  // The accounts editor writes the sender under the gateway's key.
  if (sender.empty()) sender = textOr(INIFind(konten, Value(konto), "DEFAULT-SENDER"));
  std::string koerper = text;
  for (std::size_t p = koerper.find("<CR>"); p != std::string::npos; p = koerper.find("<CR>", p + 2))
    koerper.replace(p, 4, "\r\n");
  std::string subjekt;
  for (char c : DOS2OEM(betreff))
    if (c != '"') subjekt += c;
  subjekt = textutil::rtrim(subjekt);
  const std::string ordner = publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "EMAIL\\OUT\\";
  QxDirMake(ordner);
  if (!empfaenger.isArray()) return;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
  for (std::size_t i = 0; i < empfaenger.arr().items.size(); ++i) {
    char basis[64];
    std::snprintf(basis, sizeof basis, "%03lld%03lld%lld", static_cast<long long>(i + 1) % 1000, nHost % 1000, ms);
    QxStrfile(koerper + "\r\n", ordner + basis + ".TXT", false);
    QxStrfile("[EMAIL]\r\nSender = \"" + sender + "\"\r\nEmpfaenger     = {\"" + textOr(empfaenger.arr().items[i]) +
                  "\"}\r\nBetreff        = \"" + subjekt + "\"\r\n",
              ordner + basis + ".INI", false);
  }
}

// The connection rows as the window and the log read them: 1 clerk, 2
// client name, 3 logon time, 4 the connection's current action, 5 error
// flag (1 once a request failed), 6 unused, 7 0, 8 to 10 unused.  The base
// server's access list keeps the action in its column 5 and counts the
// failures in its column 7.
Value verbindungsZeilen() {
  Value zeilen = Value::newArray();
  qx::socket::withAccessList([&](Value& liste) {
    if (!liste.isArray()) return;
    for (const Value& r : liste.arr().items) {
      Value z = Value::newArray();
      auto& c = z.arr().items;
      c.resize(10);
      c[0] = feld(r, 0);
      c[1] = feld(r, 1);
      c[2] = feld(r, 2);
      c[3] = feld(r, 4).isText() ? feld(r, 4) : Value(std::string());
      c[4] = Value(lang::args::numberOr(feld(r, 6)) > 0 ? 1 : 0);
      c[6] = Value(0);
      zeilen.arr().items.push_back(z);
    }
  });
  return zeilen;
}

Value selbst(lang::Object& o) { return Value(lang::ObjectRef(o.shared_from_this())); }

bool klasse() {
  lang::ClassBuilder<ServerObjekt> b("QxMonitorSocketServer");
  for (const char* n : {"cVersion", "cServerName", "cCargoDir", "cLog", "cLogDir", "cSocketKat"})
    b.var(n, Value(std::string()));
  b.var("oServerThread").var("nPort", Value(0)).var("nSocket", Value(0)).var("aMonitorHosts", Value::newArray());
  b.var("aKontenDBI", Value::newArray()).var("dStartDate").var("nStartSeconds", Value(0)).var("nTimeOut", Value(60));
  b.var("nResetLoop", Value(0));
  // The connections are the base server's access list, in the monitor's
  // row layout.
  b.property("aAktiveClients", [](ServerObjekt&) { return verbindungsZeilen(); });
  b.method("Aufzeichnung", [](ServerObjekt& o, lang::Args& a) {
    aufzeichnung(selbst(o), textOr(a[0]), intOr(a[1]));
    return selbst(o);
  });
  b.method("ControlMeldung", [](ServerObjekt& o, lang::Args& a) {
    const std::string host = textOr(a[0]);
    std::lock_guard lk(hostsMutex());
    Value hosts = o.var("aMonitorHosts");
    if (!hosts.isArray()) return Value(false);
    for (Value& e : hosts.arr().items)
      if (e.isArray() && e.arr().items.size() >= 11 && textOr(e.arr().items[0]) == host) {
        e.arr().items[9] = Value::date(heute());
        e.arr().items[10] = Value(static_cast<int>(jetzt()));
        return Value(true);
      }
    return Value(false);
  });
  b.method("createEmails", [](ServerObjekt& o, lang::Args& a) {
    createEmails(selbst(o), intOr(a[0]), textOr(a[1]), a[2], textOr(a[3]), textOr(a[4]));
    return Value(0);
  });
  // The listener, once: the base server of this process (XP_SocketServer,
  // with the settings the start put into [SOCKET]) listens on the port;
  // its listening thread is oServerThread.
  b.method("StartServerThread", [](ServerObjekt& o, lang::Args&) {
    if (o.var("oServerThread").isObject()) return selbst(o);
    const Value basis = qx::socket::newQxSocket();
    // A restart waits until no connection runs: it would cut a transfer.
    basis.object()->addMember("lNeustartNurOhneVerbindung", Value(true));
    lang::declarePublic("XP_SocketServer", basis);
    // The listener is a QxSocketServerThread made with this object (its
    // nPort, its nSocket); each connection a QxSocketClientThread.
    qx::socket::declareServerThreadClasses("QxSocketServerThread", "QxSocketClientThread");
    qx::socket::serverStartWith(basis, "QxSocketServerThread", selbst(o));
    qx::socket::writeServerTicket(basis);
    qx::socket::serverFormVorbereiten(basis);
    o.setVar("oServerThread", basis.object()->var("oServerThread"));
    return selbst(o);
  });
  b.method("Control", [](ServerObjekt& o, lang::Args& a) {
    Value user = Value::newArray();
    const std::string text = qx::socket::Socket_Control(&user);
    if (a.isByRef(0)) a.ref(0) = user;
    hostsPruefen(selbst(o));
    return Value(text);
  });
  b.build();
  return true;
}
const bool registriert = klasse();

// The raw text of a key of the section.
std::string roh(const Value& dbi, const std::string& section, const char* key) {
  return textutil::trim(INIFindOhne(dbi, Value(section), key));
}

}  // namespace

Value neuerServer(const std::string& name, const std::string& logDir) {
  const Value dbi = socketDbi();
  const std::string section = lang::upperText(name);
  bool da = false;
  for (const Value& s : dbi.arr().items) da = da || (s.isArray() && textOr(feld(s, 0)) == section);
  if (!da) return Value();
  const Value obj = lang::findClass("QxMonitorSocketServer")->newObject(lang::ArgList{}.args());
  lang::Object& o = *obj.object();
  opendbf("QXMO_DBI");
  opendbf("QXMO_DBI_");
  o.setVar("aKontenDBI", INIReadDBF("QxMKonten.DBI", {}, "MO_DBI", "DBTMO_DBI"));
  lang::callFunction("closedbf", {Value("MO_DBI")});
  lang::callFunction("closedbf", {Value("DBTMO_DBI")});
  // The server process runs on one processor, the section's CPU (counted
  // from 1), the first when none or one beyond the machine's is given.
  os::bindProcessToProcessor(intOr(INIFindNum(dbi, Value(section), "CPU")));
  o.setVar("cSocketKat", Value(name));
  // The folder is an evaluated value, a quoted text as the settings write it.
  const std::string cargo = INIFindBS(dbi, Value(section), "CARGO_DIR");
  o.setVar("cCargoDir", Value(cargo.empty() ? publicText("cQXTemp") : cargo));
  const std::string version = textOr(lang::callFunction("VERSION"));
  o.setVar("cVersion", Value("2014.02 /" + (version.size() > 4 ? version.substr(version.size() - 4) : version)));
  const std::string port = roh(dbi, section, "PORT");
  const std::size_t colon = port.find(':');
  o.setVar("cServerName", Value(colon == std::string::npos ? std::string() : port.substr(0, colon)));
  o.setVar("nPort", Value(std::atoi((colon == std::string::npos ? port : port.substr(colon + 1)).c_str())));
  Value hosts = INIFindArray(dbi, Value(section), "CONTROL");
  if (!hosts.isArray()) hosts = Value::newArray();
  for (Value& e : hosts.arr().items) {
    if (!e.isArray()) e = Value::newArray();
    e.arr().items.resize(12);
    e.arr().items[7] = Value();
  }
  std::stable_sort(hosts.arr().items.begin(), hosts.arr().items.end(),
                   [](const Value& a, const Value& b) { return textOr(feld(a, 3)) < textOr(feld(b, 3)); });
  o.setVar("aMonitorHosts", hosts);
  o.setVar("dStartDate", Value::date(heute()));
  o.setVar("nStartSeconds", Value(jetzt()));
  o.setVar("cLogDir", Value(logDir.empty() ? publicText("cQXTemp") : logDir));
  const long long timeout = intOr(INIFindNum(dbi, Value(section), "TIMEOUT-SEKUNDEN"));
  o.setVar("nTimeOut", Value(timeout == 0 ? 60 : timeout));
  o.setVar("nResetLoop", Value(intOr(INIFindNum(dbi, Value(section), "RESET-LOOP"))));
  o.setVar("cLog", Value(textOr(o.var("cLogDir")) + "QxMonitor_SocketServer" + publicText("cp_datum").substr(0, 2) +
                         ".LOG"));
  return obj;
}

std::vector<std::string> hostsPruefen(const Value& server) {
  std::vector<std::string> alarme;
  if (!server.isObject()) return alarme;
  lang::Object& o = *server.object();
  std::lock_guard lk(hostsMutex());
  Value hosts = o.var("aMonitorHosts");
  if (!hosts.isArray()) return alarme;
  std::string konto;
  for (std::size_t i = 0; i < hosts.arr().items.size(); ++i) {
    Value& x = hosts.arr().items[i];
    if (!x.isArray() || x.arr().items.size() < 12) continue;
    auto& c = x.arr().items;
    if (c[7].isDate() && c[7].julian() > 0 && seit(c[7], lang::args::numberOr(c[8])) < lang::args::numberOr(c[1]) * 60)
      continue;  // quiet after its last alarm
    const double still = c[9].isDate() && c[9].julian() > 0
                             ? seit(c[9], lang::args::numberOr(c[10]))
                             : seit(o.var("dStartDate"), lang::args::numberOr(o.var("nStartSeconds")));
    if (still <= lang::args::numberOr(c[2]) * 60) continue;
    const std::string name = textOr(c[0]);
    alarme.push_back(name);
    aufzeichnung(server, "\x9a" "berwachung " + name + ": Timeout \x81" "berschritten. Email wird gesendet", 0);
    const std::string k = textOr(c[3]);
    if (k != konto) {
      if (!konto.empty()) QxMo_WriteExtBefehlHost("SOFORTEMAIL", "QxMo_EmailSend(" + Variable2Text(Value(konto)) + ")");
      konto = k;
    }
    createEmails(server, static_cast<long long>(i + 1), konto, c[4], textOr(c[5]), textOr(c[6]));
    // The alarm is stamped: the next one after the quiet interval.
    c[7] = Value::date(heute());
    c[8] = Value(static_cast<int>(jetzt()));
  }
  if (!konto.empty()) {
    QxMo_WriteExtBefehlHost("SOFORTEMAIL", "QxMo_EmailSend(" + Variable2Text(Value(konto)) + ",NIL,NIL,.T.)");
    qx::socket::starteInstanz(
        {"/X=QxMonitorHost()", "/MO-EMAIL", "/HOST=SOFORTEMAIL", "/D=" + publicText("cQXLaufwerk")});
  }
  return alarme;
}

namespace {

// The row slots of the window's list: TEMPZWIPOS.DBF in the temp folder
// under the alias ZWIPOS, record n standing for connection row n.  Made
// from the catalogue's QXZWIPOS with as many blank records; a table left
// by an earlier start is used as it is.
void zeilenTabelle() {
  // The program's start may hold the template itself under that alias.
  if (table::areaByAlias("ZWIPOS")) closedbf("ZWIPOS");
  const std::string temp = publicText("cQXTemp");
  if (temp.empty()) return;  // no temp folder: the list stays empty
  if (Qxfile(temp + "TEMPZWIPOS.DBF")) {
    usedbf(temp + "TEMPZWIPOS.DBF", "ZWIPOS");
    return;
  }
  opendbf("QXZWIPOS", "ZWIPOSALT", "", false);
  table::WorkArea* vorlage = table::areaByAlias("ZWIPOSALT");
  if (!vorlage) return;  // no template: the list stays empty
  const std::uint32_t anzahl = vorlage->lastRec();
  std::string datei = temp + "TEMPZWIPOS.DBF";
  if (CreateDBFTemp(datei, std::string("ZWIPOS"), Value("ZWIPOSALT")) == 0) {
    while (lang::eval("ZWIPOS->(LASTREC())").asInt() < static_cast<long long>(anzahl)) lang::eval("ZWIPOS->(DBAPPEND()), ZWIPOS->(DBUNLOCK())");
    lang::eval("ZWIPOS->(DBGOTOP())");
  }
  closedbf("ZWIPOSALT");
}

}  // namespace

std::string QxMoSocket_ServerStart(const std::string& name, const std::string& logDir) {
  const Value dbi = socketDbi();
  const std::string section = lang::upperText(name);
  Value settings;
  for (const Value& s : dbi.arr().items)
    if (s.isArray() && !s.arr().items.empty() && textOr(s.arr().items[0]) == section) settings = s;
  if (settings.isNil()) return "Socketserver nicht gestartet. " + name + " nicht definiert!";
  const Value server = neuerServer(name, logDir);
  lang::declarePublic("oSocketServer", server);
  // The base server reads the company INI's [SOCKET]: the socket's own
  // section takes its place in this process, with its address and port
  // apart, its receive limit under the base server's key, and the hosts'
  // sign of life admitted as a call.
  Value ini = publicValue("aINIFirma");
  if (!ini.isArray()) ini = Value::newArray();
  INIDel(ini, "SOCKET");
  Value neu = Value::array({Value("SOCKET")});
  for (std::size_t i = 1; i < settings.arr().items.size(); ++i) neu.arr().items.push_back(settings.arr().items[i]);
  ini.arr().items.push_back(neu);
  const std::string port = roh(dbi, section, "PORT");
  const std::size_t colon = port.find(':');
  if (colon != std::string::npos) {
    INISetOhne(ini, "SOCKET", "PORT", port.substr(colon + 1));
    if (roh(dbi, section, "ADRESSE").empty())
      INISetOhne(ini, "SOCKET", "ADRESSE", Variable2Text(Value(port.substr(0, colon))));
  }
  if (roh(dbi, section, "GET-TIMEOUT-SEKUNDEN").empty())
    INISetOhne(ini, "SOCKET", "GET-TIMEOUT-SEKUNDEN", std::to_string(intOr(server.object()->var("nTimeOut"))));
  // The section's values are read evaluated: the list is written as a text.
  const Value erlaubtWert = INIFind(dbi, Value(section), "FUNCT-ERLAUBT");
  const std::string erlaubt = erlaubtWert.isText() ? textutil::trim(erlaubtWert.text()) : std::string();
  INISetOhne(ini, "SOCKET", "FUNCT-ERLAUBT",
             Variable2Text(Value((erlaubt.empty() ? std::string() : erlaubt + ",") + "QxMoSocket_ControlMeldung")));
  lang::declarePublic("aINIFirma", ini);
  // The running server holds its program file open: the start of a
  // second one (QxMo_SocketStart) then finds the copy in use.
  std::error_code ec;
  os::File eigene = os::File::open(ProgramFile(), os::Access::Read, os::Share::Shared,
                                   os::Disposition::OpenExisting, ec);
  // The server listens from the start (the monitor's server has no one to
  // press its start button); its form shows it until it is ended.
  lang::ArgList none{};
  lang::objectCall(server, "StartServerThread", none.args());
  const Value basis = publicValue("XP_SocketServer");
  const Value listener = server.object()->var("oServerThread");
  server.object()->setVar("cVersion", Value(textOr(server.object()->var("cVersion")) + " gestartet am " +
                                            publicText("cp_datum") + " / " +
                                            lang::callFunction("TIME").text().substr(0, 5)));
  server.object()->setVar("cServerName", Value(net::hostName()));
  QxDirMake(textOr(server.object()->var("cCargoDir")));
  aufzeichnung(server, "Socketserver " + name + " gestartet", 0);
  // The window shows the server until it ends; it calls the supervision
  // (oSocketServer:Control) itself.
  lang::PrivateScope privates;
  // aLog: the last five lines of the server log, newest first (the reader
  // gives the empty text after the closing line break as a line).
  const Value gelesen = lang::callFunction("QxMemoReadB2Array", {server.object()->var("cLog"), Value(6)});
  Value zeilen = Value::newArray();
  if (gelesen.isArray())
    for (const Value& z : gelesen.arr().items)
      if (z.isText() && !textutil::trim(z.text()).empty() && zeilen.arr().items.size() < 5) zeilen.arr().items.push_back(z);
  lang::declarePrivate("aLog", zeilen);
  zeilenTabelle();
  try {
    lang::callFunction("QXPROJEKT", {Value("QxMo_SocketServer.MSK")});
  } catch (...) {
    if (listener.isObject()) lang::objectCall(listener, "stop", none.args());
    closedbf("ZWIPOS");
    throw;
  }
  if (listener.isObject()) lang::objectCall(listener, "stop", none.args());
  closedbf("ZWIPOS");
  lang::objectCall(basis, "SaveUser", none.args());
  return {};
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

// QxMoSocket_ServerStart(cSocket, cLogDir): runs the socket server; "" or the reason.
QX_FUNCTION(QxMoSocket_ServerStart) {
  return Value(qx::monitor::socket::QxMoSocket_ServerStart(qx::lang::args::textOr(args[0]),
                                                           qx::lang::args::textOr(args[1])));
}

// QxMoSocket_ControlMeldung(cHost): a supervised host's sign of life at this server.
QX_FUNCTION(QxMoSocket_ControlMeldung) {
  Value s;
  if (!qx::lang::tryGetPublic("oSocketServer", s) || !s.isObject()) return Value(false);
  qx::lang::ArgList a{args[0]};
  return qx::lang::objectCall(s, "ControlMeldung", a.args());
}

// QxmoSocket_ServerDisplay(nCol): column nCol of the connection row the
// window's current row slot (record of ZWIPOS) stands for; "" beyond the
// connections.
QX_FUNCTION(QxmoSocket_ServerDisplay) {
  long long satz = 0;
  try {
    const Value r = qx::lang::eval("IIF(SELECT('ZWIPOS') > 0, ZWIPOS->(RECNO()), 0)");
    satz = r.isNumber() ? r.asInt() : 0;
  } catch (...) {
    satz = 0;
  }
  const long long spalte = qx::lang::args::intOr(args[0]);
  const Value zeilen = qx::monitor::socket::verbindungsZeilen();
  if (satz <= 0 || satz > static_cast<long long>(zeilen.arr().items.size()) || spalte < 1) return Value(std::string());
  const Value& zeile = zeilen.arr().items[static_cast<std::size_t>(satz - 1)];
  if (spalte > static_cast<long long>(zeile.arr().items.size())) return Value(std::string());
  const Value& zelle = zeile.arr().items[static_cast<std::size_t>(spalte - 1)];
  if (zelle.isNumber()) return Value(qx::lang::numberToTrimmedText(zelle));
  return zelle.isNil() ? Value(std::string()) : zelle;
}

// QxMoSocket_ServerLogDisplay(): the log window over the server log of the
// day dAngezeigt (today); 0.
QX_FUNCTION(QxMoSocket_ServerLogDisplay) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("dAngezeigt", Value::date(qx::lang::clock().todayJulian()));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_SocketServerLog.MSK")});
  qx::lang::setVariable("n_lkey", Value(0));
  return Value(0);
}
