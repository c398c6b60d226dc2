// QxMo_SocketStart, QxMo_SocketBefehl, QxMo_SocketBefehlAsynchron,
// QxMo_FilSocketBefehl, QxMo_SocketDateiCopyTo, QxMo_SocketDateiCopyFrom,
// QxMo_SocketAdresseAendern, QxMo_SocketBefehlFehler, QxMo_DowSocketTest,
// and the supervision: QxMo_SocketServerCheck, QxMo_SocketCheck,
// QxMo_SocketServerList.
//
// The commands queue jobs for the active socket client task and, for a
// waiting remote command, poll the wait list once per second by the
// caller's thread id, at most socketWarteGrenze seconds: a client that
// never answers no longer holds the monitor's cycle for ever.
#include "qxfibu/befehle/socket.h"

#include <cstdlib>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/function/watch/sichcopy.h"
#include "basics/function/ini/ini_dbf.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/library.h"
#include "platform/os/process.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

namespace {

Value mitglied(const Value& mon, std::string_view name) { return lang::objectGet(mon, name); }

int aktiverSocket(const Value& mon) {
  const Value n = mitglied(mon, "nAktiverSocket");
  return n.isNumber() ? static_cast<int>(n.asInt()) : 0;
}

// The shared state {end flag, job queue, last sign of life, wait list} of
// entry n (1-based); nil when there is none.
Value zustand(const Value& mon, int n) {
  if (n < 1) return Value();
  const Value s = element(element(mitglied(mon, "aSocketThreads"), n - 1), 0);
  return s.isArray() && s.arr().items.size() >= 4 ? s : Value();
}

// Appends a job to the active client's queue; false without one.
bool einreihen(const Value& mon, Value job) {
  bool ok = false;
  unterSperre(mon, [&] {
    Value z = zustand(mon, aktiverSocket(mon));
    if (z.isNil() || !z.arr().items[1].isArray()) return;
    z.arr().items[1].arr().items.push_back(std::move(job));
    ok = true;
  });
  return ok;
}

Value job(const char* art, Value args) { return Value::array({Value(art), std::move(args)}); }

std::string ohneSchluss(std::string s) {
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

}  // namespace

std::string socketFehlerText(const Value& code) {
  const std::string c = code.isText() ? code.text() : std::string();
  if (c == "noClient") return "Kein Socketclient aktiv";
  if (c == "noActive") return "Port oder Adresse ungültig";
  return "Socketserver nicht erreichbar";
}

int socketWarteGrenze(const Value& mon) {
  const Value t = mon.isNil() ? Value() : mitglied(mon, "nSocketTimeOut");
  const double s = t.isNumber() ? t.asDouble() : 0;
  return s > 0 ? static_cast<int>(2 * s) : 600;
}

bool serverAntwortFrisch(std::int32_t d, double t, std::int32_t heute, double s, double minuten) {
  const double l = minuten * 60;
  if (s < l) return d == heute || (d == heute - 1 && t >= 86400 - (l - s));
  return d == heute && t >= s - l;
}

double sekundenSeit(double letzte, double s) { return s < letzte ? s + 86400 - letzte : s - letzte; }

std::string socketOrdner(const std::string& socket) {
  const std::string x = lang::upperText(socket);
  if (wir() && x == "TEST") return publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss");
  return publicText("cQXExeLaufwerk") + ohneSchluss(publicText("cQXHauptVerzeichnis")) + "__SOCKET" + x + "\\";
}

Value socketDbi() {
  opendbf("QXMO_DBI");
  opendbf("QXMO_DBI_");
  const Value ini = INIReadDBF("QxSocket.DBI", {}, "MO_DBI", "DBTMO_DBI");
  lang::callFunction("closedbf", {Value("MO_DBI")});
  lang::callFunction("closedbf", {Value("DBTMO_DBI")});
  return ini;
}

// The waiting remote command (see the top of the file).
Value socketBefehl(const Value& befehl, Value& daten) {
  const int tid = lang::threadId();
  const Value mon = monitorObjekt();
  if (mon.isNil() || aktiverSocket(mon) == 0) {
    daten = Value::array({Value("noClient")});
    return Value(false);
  }
  const Value client = mitglied(mon, "oAktiverSocket");
  if (!client.isObject() || lang::objectGet(client, "deaktiv").isTrue()) {
    daten = Value::array({Value("noActive")});
    return Value(false);
  }
  bool eingereiht = false;
  unterSperre(mon, [&] {
    Value z = zustand(mon, aktiverSocket(mon));
    if (z.isNil() || !z.arr().items[1].isArray() || !z.arr().items[3].isArray()) return;
    z.arr().items[3].arr().items.push_back(Value::array({Value(tid), Value()}));
    z.arr().items[1].arr().items.push_back(job("BEFEHL", Value::array({befehl, Value(tid)})));
    eingereiht = true;
  });
  daten = Value::array({Value("no")});
  if (!eingereiht) return Value(false);
  const int grenze = socketWarteGrenze(mon);
  for (int gewartet = 0;; ++gewartet) {
    enum { Warten, Antwort, Weg } lage = Weg;
    Value ergebnis(false);
    unterSperre(mon, [&] {
      // Read anew each time: the supervision may have moved the list.
      Value z = zustand(mon, aktiverSocket(mon));
      if (z.isNil() || !z.arr().items[3].isArray()) return;
      auto& liste = z.arr().items[3].arr().items;
      for (auto it = liste.begin(); it != liste.end(); ++it) {
        if (!it->isArray() || it->arr().items.size() < 2 || lang::args::intOr(it->arr().items[0]) != tid) continue;
        const Value antwort = it->arr().items[1];
        if (antwort.isArray() && !antwort.arr().items.empty()) {
          ergebnis = antwort.arr().items[0];
          Value rest = Value::newArray();
          for (std::size_t i = 1; i < antwort.arr().items.size(); ++i) rest.arr().items.push_back(antwort.arr().items[i]);
          daten = rest;
          liste.erase(it);
          lage = Antwort;
        } else if (gewartet >= grenze) {
          liste.erase(it);  // given up: the late answer finds no entry
        } else {
          lage = Warten;
        }
        return;
      }
    });
    if (lage == Antwort) return ergebnis;
    if (lage == Weg) return Value(false);
    lang::sleepHundredths(100);
  }
}

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_SocketStart(cSocket): 0.
QX_FUNCTION(QxMo_SocketStart) {
  const std::string socket = bf::textArg(args, 0);
  const std::string x = qx::lang::upperText(socket);
  const std::string ordner = bf::socketOrdner(socket);
  const std::string kopie = ordner + "QXSOCKET_" + x + ".EXE";
  const std::string nicht = "QxMo_SocketStart " + socket + " wurde nicht gestartet: ";
  if (!qx::QxIsDir(ordner)) {
    bf::aufzeichnen(nicht + "Verzeichnis " + ordner + " nicht angelegt", 1);
    return Value(0);
  }
  const std::string lokal = bf::alsText(qx::INIFind(qx::INIRead(ordner + "USERUPD.DBI"), Value("PARAMETER"), "EXE-NAME"));
  if (lokal.empty()) {
    bf::aufzeichnen(nicht + "Lokale Exe in UserUPD.DBI nicht definiert", 1);
    return Value(0);
  }
  if (qx::Qxfile(kopie) && !qx::QxIfFileExclusive(kopie)) {
    bf::aufzeichnen(nicht + "Socket ist bereits gestartet", 1);
    return Value(0);
  }
  bool definiert = false;
  const Value dbi = bf::socketDbi();
  if (dbi.isArray())
    for (const Value& s : dbi.arr().items)
      // The reader keeps section names upper-cased.
      if (bf::element(s, 0).isText() && bf::element(s, 0).text() == x) definiert = true;
  if (!definiert) {
    bf::aufzeichnen("Socketserver nicht gestartet. " + socket + " nicht definiert!", 1);
    return Value(0);
  }
  auto stempel = [](const std::string& f) {
    return qx::lang::dateToText(qx::Qxfiledate(f)) + qx::Qxfiletime(f);
  };
  if (!qx::Qxfile(kopie) || stempel(kopie) != stempel(lokal)) {
    for (int versuch = 1; versuch <= 10; ++versuch) {
      if (qx::QxWatchSichCopy(lokal, kopie)) break;
      if (versuch < 10) qx::lang::sleepHundredths(100);
    }
  }
  // The name and the folder reach the server as text literals of the call.
  const std::string aufruf = "QxMoSocket_ServerStart(" + qx::Variable2Text(Value(socket)) + "," +
                             qx::Variable2Text(qx::lang::objectGet(bf::monitorObjekt(), "cLogDir")) + ")";
  const std::string zeile = std::string(qx::wir() ? "" : "/F=FIRMA1") + "/D=" + qx::publicText("cQXLaufwerk") +
                            "/X=" + aufruf;
  // The copy lies in a folder of its own, where the program's libraries are
  // not: it finds them in the folder of this program's libraries, searched
  // before the copy's own folder.
  std::string bibliotheken = qx::os::objectPathOf(reinterpret_cast<const void*>(&qx::Qxfile));
  bibliotheken = bibliotheken.substr(0, bibliotheken.find_last_of('/') + 1);
  const char* bisher = std::getenv("LD_LIBRARY_PATH");
  const std::string pfad = bibliotheken.empty() ? std::string(bisher ? bisher : "")
                                                : bibliotheken + (bisher && *bisher ? ":" + std::string(bisher) : "");
  const qx::os::ProcessResult r = qx::os::startProgram(kopie, {zeile}, {"LD_LIBRARY_PATH=" + pfad});
  if (!r.started) {
    bf::aufzeichnen(nicht + r.error, 1);
    return Value(0);
  }
  bf::aufzeichnen("QxMo_SocketStart " + socket + " wurde gestartet", 1);
  return Value(0);
}

// QxMo_SocketBefehl(xBefehl, @aDaten, x3): the remote result, or .F.
QX_FUNCTION(QxMo_SocketBefehl) {
  Value daten;
  const Value r = bf::socketBefehl(args[0], daten);
  if (args.isByRef(1)) args.ref(1) = daten;
  return r;
}

// QxMo_SocketBefehlAsynchron(cBefehl, x2): .F. without socket client, else .T.
QX_FUNCTION(QxMo_SocketBefehlAsynchron) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil() || !bf::einreihen(mon, bf::job("BEFEHL", Value::array({args[0], Value(0)})))) return Value(false);
  bf::aufzeichnen("QxMo_Socketbefehl " + bf::alsText(args[0]) + " ausgeführt", 1);
  return Value(true);
}

// QxMo_FilSocketBefehl(xBefehl): {result, aDaten}.
QX_FUNCTION(QxMo_FilSocketBefehl) {
  Value daten;
  const Value r = bf::socketBefehl(args[0], daten);
  return Value::array({r, daten});
}

// QxMo_SocketDateiCopyTo(a1, ..., a9): 0; the seventh argument stays behind.
QX_FUNCTION(QxMo_SocketDateiCopyTo) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil() || bf::aktiverSocket(mon) == 0) return Value(0);
  Value a = Value::newArray();
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 7, 8}) a.arr().items.push_back(i < args.size() ? args[i] : Value());
  if (bf::einreihen(mon, bf::job("COPYTO", a)))
    bf::aufzeichnen("QxMo_SocketDateiCopyTo " + bf::alsText(args[1]) + " " + bf::alsText(args[2]) + "ausgeführt: ", 1);
  return Value(0);
}

// QxMo_SocketDateiCopyFrom(a1, ..., a9): 0; a missing eighth argument is "".
QX_FUNCTION(QxMo_SocketDateiCopyFrom) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil() || bf::aktiverSocket(mon) == 0) return Value(0);
  Value a = Value::newArray();
  for (std::size_t i = 0; i < 8; ++i) a.arr().items.push_back(i < args.size() ? args[i] : Value());
  if (a.arr().items[7].isNil()) a.arr().items[7] = Value("");
  if (bf::einreihen(mon, bf::job("COPYFROM", a)))
    bf::aufzeichnen("QxMo_SocketDateiCopyFrom " + bf::alsText(args[1]) + " " + bf::alsText(args[2]) + "ausgeführt: ",
                    1);
  return Value(0);
}

// QxMo_SocketAdresseAendern([cAdresse], [nPort], x3): 0.
QX_FUNCTION(QxMo_SocketAdresseAendern) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil() || bf::aktiverSocket(mon) == 0) return Value(0);
  const Value adresse = args[0].isNil() ? Value("") : args[0];
  const Value port = args[1].isNil() ? Value("") : args[1];
  bf::einreihen(mon, bf::job("ADRCHANGE", Value::array({adresse, port})));
  if (bf::alsText(adresse).empty())
    bf::aufzeichnen("QxMo_SocketAdresseAendern RESET ausgeführt: ", 1);
  else
    bf::aufzeichnen("QxMo_SocketAdresseAendern " + bf::alsText(adresse) + ": " + bf::alsText(port) + "ausgeführt: ",
                    1);
  return Value(0);
}

// QxMo_SocketBefehlFehler(xCode): the message text.
QX_FUNCTION(QxMo_SocketBefehlFehler) { return Value(bf::socketFehlerText(args[0])); }

// QxMo_DowSocketTest(a, b): 0 (the socket client's probe).
QX_FUNCTION(QxMo_DowSocketTest) { return Value(0); }

// ---- the supervision ---------------------------------------------------------

namespace qx::fibu::befehle {

namespace {

std::string nullen(double n, int stellen) {
  return lang::callFunction("STRZERO", {Value(n), Value(stellen)}).text();
}

// Writes both files of one alarm mail request.
void alarmSchreiben(const std::string& ordner, const std::string& basis, const std::string& konto,
                    const std::string& empfaenger, const std::string& betreff, const std::string& text) {
  strfile(text + "\r\n", ordner + basis + ".TXT", false);
  std::string b = lang::callFunction("DOS2OEM", {Value(betreff)}).text();
  std::string ohne;
  for (char c : b)
    if (c != '"') ohne += c;
  while (!ohne.empty() && ohne.back() == ' ') ohne.pop_back();
  strfile("[EMAIL]\r\nSender = \"" + konto + "\"\r\nEmpfaenger     = {\"" + empfaenger + "\"}\r\nBetreff        = \"" +
              ohne + "\"\r\n",
          ordner + basis + ".INI", false);
}

}  // namespace

std::string alarmName(int n, double port, std::int64_t ms) {
  return nullen(n, 8).substr(5) + nullen(port, 5) + std::to_string(ms);
}

}  // namespace qx::fibu::befehle

// QxMo_SocketServerCheck(cAdresse, nMinuten, cKonto, aEmpfaenger, cBetreff, cText, x7): 0.
QX_FUNCTION(QxMo_SocketServerCheck) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil() || bf::aktiverSocket(mon) == 0) return Value(0);
  double minuten = bf::zahlArg(args, 1);
  if (minuten == 0) minuten = 15;
  const std::string adresse = bf::textArg(args, 0);
  const auto at = adresse.find(':');
  const std::string host = adresse.substr(0, at);
  const double port = at == std::string::npos ? 0 : std::atof(adresse.c_str() + at + 1);
  const std::string key = host + bf::nullen(port, 5);
  const std::string kopf = "QxMo_SocketServerCheck " + host + ": " + bf::zahlText(port);
  const std::int32_t heute = qx::lang::clock().todayJulian();
  const int s = static_cast<int>(qx::lang::clock().secondsSinceMidnight());
  bool neu = false;
  std::int32_t d = 0;
  double t = 0;
  bf::unterSperre(mon, [&] {
    Value liste = bf::mitglied(mon, "aPruefSocketServer");
    if (!liste.isArray()) {
      liste = Value::newArray();
      qx::lang::objectSet(mon, "aPruefSocketServer", liste);
    }
    for (const Value& e : liste.arr().items)
      if (bf::element(e, 0).isText() && bf::element(e, 0).text() == key) {
        const Value dv = bf::element(e, 1);
        d = dv.isDate() ? dv.julian() : 0;
        t = bf::element(e, 2).isNumber() ? bf::element(e, 2).asDouble() : 0;
        return;
      }
    liste.arr().items.push_back(Value::array({Value(key), Value::date(heute), Value(s)}));
    neu = true;
  });
  if (neu) {
    bf::aufzeichnen(kopf + " registriert", 1);
    return Value(0);
  }
  bf::einreihen(mon, bf::job("ADRCHANGE", Value::array({Value(host), Value(static_cast<int>(port))})));
  bf::einreihen(mon, bf::job("SERVERCHECK", Value::array({Value(key)})));
  bf::einreihen(mon, bf::job("ADRCHANGE", Value::array({Value(""), Value(0)})));
  if (bf::serverAntwortFrisch(d, t, heute, s, minuten)) {
    bf::aufzeichnen(kopf + " OK", 1);
    return Value(0);
  }
  const std::string konto = bf::textArg(args, 2);
  const std::string ordner = qx::publicText("cQXLaufwerk") + qx::publicText("cQXHauptVerzeichnis") + "EMAIL\\OUT\\";
  const Value empfaenger = args[3];
  if (empfaenger.isArray()) {
    int n = 0;
    for (const Value& e : empfaenger.arr().items) {
      ++n;
      qx::QxDirMake(ordner);
      bf::alarmSchreiben(ordner, bf::alarmName(n, port, qx::lang::clock().nowMs()), konto, bf::alsText(e),
                         bf::textArg(args, 4), bf::textArg(args, 5));
    }
  }
  // The account reaches the host's command as a text literal.
  qx::lang::callFunction("QxMo_WriteExtBefehlHost",
                         {Value("SOFORTEMAIL"), Value("QxMo_EmailSend(" + qx::Variable2Text(Value(konto)) +
                                                      ",NIL,NIL,.T.)")});
  qx::os::startProgram(qx::publicText("cQXExeLaufwerk") + qx::publicText("cQXExeVerzeichniss") + "QXWIN.EXE",
                       {"/X=QxMonitorHost()/MO-EMAIL/HOST=SOFORTEMAIL/D=" + qx::publicText("cQXLaufwerk")}, false,
                       qx::os::Output::Discard);
  bf::aufzeichnen(kopf + " Timeout überschritten, Email versandt", 1);
  return Value(0);
}

// QxMo_SocketCheck(): 0.
QX_FUNCTION(QxMo_SocketCheck) {
  const Value mon = bf::monitorObjekt();
  if (mon.isNil()) return Value(0);
  bool alleWeg = false;
  bool umgestellt = false;
  bf::unterSperre(mon, [&] {
    const int n = bf::aktiverSocket(mon);
    Value z = bf::zustand(mon, n);
    if (n == 0 || z.isNil()) return;
    const double letzte = z.arr().items[2].isNumber() ? z.arr().items[2].asDouble() : 0;
    if (letzte == 0) return;
    const double s = static_cast<double>(static_cast<long long>(qx::lang::clock().secondsSinceMidnight()));
    const Value grenze = bf::mitglied(mon, "nSocketTimeOut");
    if (bf::sekundenSeit(letzte, s) <= (grenze.isNumber() ? grenze.asDouble() : 0)) return;
    Value threads = bf::mitglied(mon, "aSocketThreads");
    Value naechster = bf::zustand(mon, n + 1);
    if (naechster.isNil()) {
      qx::lang::objectSet(mon, "nAktiverSocket", Value(0));
      alleWeg = true;
      return;
    }
    threads.arr().items[n].arr().items[1] = Value(true);
    threads.arr().items[n - 1].arr().items[1] = Value(false);
    z.arr().items[0] = Value(true);
    naechster.arr().items[1] = z.arr().items[1];
    naechster.arr().items[3] = z.arr().items[3];
    z.arr().items[1] = Value::newArray();
    z.arr().items[3] = Value::newArray();
    umgestellt = true;
    qx::lang::objectSet(mon, "oAktiverSocket", Value());
    qx::lang::objectSet(mon, "nAktiverSocket", Value(n + 1));
  });
  if (alleWeg)
    qx::lang::callFunction("QxMsgBox", {Value("Alle vorhandenen Sockets reagieren nicht mehr! Bitte System neu starten.")});
  if (umgestellt) {
    const Value form = qx::publicValue("oProjekt");
    if (form.isObject()) {
      qx::lang::ArgList none{};
      qx::lang::objectCall(form, "create", none.args());
    }
  }
  return Value(0);
}

// QxMo_SocketServerList(): 0.
QX_FUNCTION(QxMo_SocketServerList) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("aServerAdressen", Value::newArray());
  Value rows = Value::newArray();
  qx::lang::declarePrivate("aServerReturns", rows);
  const Value liste = qx::INIFindArray(bf::socketDbi(), Value("PARAMETER"), "CLIENT-PORTS");
  if (liste.isArray()) {
    for (const Value& eintrag : liste.arr().items) {
      const std::string e = bf::alsText(eintrag);
      const auto at = e.find(':');
      const std::string host = at == std::string::npos ? std::string() : e.substr(0, at);
      const Value port = qx::INIMacro(at == std::string::npos ? e : e.substr(at + 1));
      Value row = Value::array({Value(host + ": " + bf::alsText(port))});
      qx::lang::callFunction("QxMo_SocketAdresseAendern", {Value(host), port});
      Value daten;
      const Value r = bf::socketBefehl(Value("sleep(1)"), daten);
      row.arr().items.push_back(Value(r.isTrue() ? std::string("Server erreichbar")
                                                 : bf::socketFehlerText(bf::element(daten, 0))));
      rows.arr().items.push_back(row);
      qx::lang::callFunction("QxMo_SocketAdresseAendern", {});
    }
  }
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_SocketServerList.MSK")});
  return Value(0);
}
