// The monitor's socket client object and its request runner (klient.h).
#include "monitor/socket/klient.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/gepackt.h"
#include "basics/function/socket/literal_reader.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/transfer.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"

namespace qx::monitor::socket {

namespace {

using lang::args::intOr;
using lang::args::textOr;

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetPublic(name, v) && v.isText() ? v.text() : std::string();
}

Value feld(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}

long long zahl(const ClientSocket& c, std::string_view name) { return intOr(c.var(name)); }
std::string text(const ClientSocket& c, std::string_view name) { return textOr(c.var(name)); }
void setze(ClientSocket& c, std::string_view name, Value v) { c.setVar(name, std::move(v)); }

bool beginnt(std::string_view s, std::string_view w) { return s.size() >= w.size() && s.compare(0, w.size(), w) == 0; }

double jetzt() { return lang::clock().secondsSinceMidnight(); }

// {server name, port} of "server:port"; a text without ":" is a port alone.
Value adresse(const std::string& eintrag) {
  const std::size_t colon = eintrag.find(':');
  const std::string name = colon == std::string::npos ? std::string() : eintrag.substr(0, colon);
  const std::string port = colon == std::string::npos ? eintrag : eintrag.substr(colon + 1);
  // The port is read as the number it is, never run as an expression.
  return Value::array({Value(name), Value(std::atoi(textutil::trim(port).c_str()))});
}

// CLIENT-PORTS, or the test list of the clerk's command file.
Value serverListe(const Value& ini, const Value& mon) {
  const Value userDbi = mon.isObject() ? get(mon, "aUserDBI") : Value();
  if (userDbi.isArray()) {
    const std::string test = INIFindOhne(userDbi, Value("BEFEHLE"), "QxMo_DowSocketTest");
    if (!test.empty()) {
      const std::size_t cut = test.find('[');
      if (auto v = qx::socket::readLiteral(textutil::trim(test.substr(0, cut)))) return *v;
    }
  }
  return INIFind(ini, Value("PARAMETER"), "CLIENT-PORTS");
}

// The frame side of this object: its time-outs, sign of life, errors, socket.
qx::socket::Seite seiteVon(ClientSocket& c) {
  qx::socket::Seite s;
  s.sendTimeout = static_cast<int>(lang::args::numberOr(c.var("nTimeOutSend"), 540));
  s.recvTimeout = static_cast<int>(lang::args::numberOr(c.var("nTimeOutRecv"), 540));
  s.lebenszeichen = [&c] { SetTimestamp(c); };
  s.fehler = [&c](int status, const std::string* t) {
    if (t) setze(c, "cFehlerText", Value(*t));
    if (status >= 0) {
      setze(c, "nFehlerStatus", Value(status));
      setze(c, "nZustand", Value(4));
      setze(c, "tfUpdateProgress", Value(true));
    }
  };
  s.schliessen = [&c](int socket) {
    net::closeSocket(socket);
    if (zahl(c, "nSocket") == socket) setze(c, "nSocket", Value(0));
  };
  return s;
}

void init(ClientSocket& c, int nPortNr, int nThreadNr) {
  if (c.mon.isNil()) {
    Value m;
    if (lang::tryGetPublic("oQxMonitor", m) && m.isObject()) c.mon = m;
  }
  const Value ini = socketDbi();
  setze(c, "cClientName", Value(net::hostName()));
  setze(c, "nThreadNr", Value(nThreadNr));
  setze(c, "nSocket", Value(0));
  // The folder is an evaluated value, a quoted text as the settings write it.
  std::string cargoDir = INIFindBS(ini, Value("PARAMETER"), "CLIENT-CARGO_DIR");
  if (cargoDir.empty()) cargoDir = publicText("cQXTemp");
  setze(c, "cCargoDir", Value(cargoDir));

  Value liste = Value::newArray();
  const Value ports = serverListe(ini, c.mon);
  if (ports.isArray())
    for (const Value& p : ports.arr().items)
      if (p.isText()) liste.arr().items.push_back(adresse(p.text()));
  setze(c, "aServerAdressen", liste);
  std::string server;
  int port = 0;
  if (nPortNr >= 1 && static_cast<std::size_t>(nPortNr) <= liste.arr().items.size()) {
    const Value e = liste.arr().items[nPortNr - 1];
    port = static_cast<int>(intOr(feld(e, 1)));
    server = textOr(feld(e, 0));
  }
  setze(c, "cServerName", Value(server));
  setze(c, "nPort", Value(port));
  setze(c, "nSocketNr", Value(1));
  setze(c, "nStartPort", Value(port));
  setze(c, "cStartServerName", Value(server));
  const long long versuche = intOr(INIFind(ini, Value("PARAMETER"), "CLIENT-VERSUCHE"));
  setze(c, "nVerbindungsversuche", Value(versuche > 0 ? versuche : 5));
  setze(c, "nWartezeit", Value(intOr(INIFind(ini, Value("PARAMETER"), "CLIENT-WARTEZEIT")) * 60));
  setze(c, "deaktiv", Value(server.empty() || port == 0));
  setze(c, "tfTransferWhg", Value(true));
  for (const char* n : {"nZeitBisTransfer", "nFehlerStatus", "nSizeGesamt", "nSizeAktuell", "nZustand"})
    setze(c, n, Value(0));
  setze(c, "cFehlerText", Value(std::string()));
  setze(c, "cAktVorgang", Value(std::string()));
  setze(c, "tfUpdateProgress", Value(false));
  setze(c, "nTimeOutRecv", Value(540.0));
  setze(c, "nTimeOutSend", Value(540.0));
}

bool registrieren() {
  lang::ClassBuilder<ClientSocket> b("QxClientSocket");
  b.var("nStartPort", Value(0)).var("cStartServerName", Value(std::string()));
  b.var("nTimeOutRecv", Value(540.0)).var("nTimeOutSend", Value(540.0)).var("nThreadNr", Value(0));
  b.var("aServerAdressen", Value::newArray()).var("nSocketNr", Value(1)).var("nPort", Value(0));
  b.var("cClientName", Value(std::string())).var("cServerName", Value(std::string())).var("deaktiv", Value(true));
  b.var("cCargoDir", Value(std::string())).var("nVerbindungsversuche", Value(5)).var("nWartezeit", Value(0));
  b.var("nSocket", Value(0)).var("nFehlerStatus", Value(0)).var("cFehlerText", Value(std::string()));
  b.var("tfUpdateProgress", Value(false)).var("cAktVorgang", Value(std::string())).var("nSizeGesamt", Value(0));
  b.var("nSizeAktuell", Value(0)).var("nZustand", Value(0)).var("tfTransferWhg", Value(true));
  b.var("nZeitBisTransfer", Value(0));
  b.method("init", [](ClientSocket& c, lang::Args& a) {
    init(c, a.size() > 0 && a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 1,
         static_cast<int>(intOr(a.size() > 1 ? a[1] : Value())));
    if (c.mon.isObject()) set(c.mon, "oAktiverSocket", Value(lang::ObjectRef(c.shared_from_this())));
    SetTimestamp(c);
    return Value();
  });
  b.method("Aufzeichnung", [](ClientSocket& c, lang::Args& a) {
    Aufzeichnung(c, textOr(a[0]), a.size() > 3 && a[3].isNumber() ? static_cast<int>(a[3].asInt()) : 10);
    return Value(lang::ObjectRef(c.shared_from_this()));
  });
  b.method("CopyLock", [](ClientSocket& c, lang::Args& a) {
    return Value(CopyLock(c, textOr(a[0]), textOr(a[1]), a[2].isTrue()));
  });
  b.method("CopyZip", [](ClientSocket& c, lang::Args& a) { return Value(CopyZip(c, textOr(a[0]), textOr(a[1]))); });
  b.method("CopyZipFromServerDir", [](ClientSocket& c, lang::Args& a) {
    return CopyZipFromServerDir(c, a[0], textOr(a[1]), textOr(a[2]), textOr(a[3]));
  });
  b.method("CopyZipFromServerFile", [](ClientSocket& c, lang::Args& a) {
    return Value(CopyZipFromServerFile(c, textOr(a[0])));
  });
  b.method("SetTimestamp", [](ClientSocket& c, lang::Args&) {
    SetTimestamp(c);
    return Value(lang::ObjectRef(c.shared_from_this()));
  });
  b.method("SetServerAdresse", [](ClientSocket& c, lang::Args& a) {
    return Value(SetServerAdresse(c, textOr(a[0]), static_cast<int>(intOr(a[1]))));
  });
  b.method("Send", [](ClientSocket& c, lang::Args& a) {
    Value antwort;
    const bool ok = Send(c, textOr(a[0]), a[1], textutil::trim(textOr(a[2])), &antwort);
    if (a.isByRef(3)) a.ref(3) = antwort;
    return Value(ok);
  });
  b.method("Get", [](ClientSocket& c, lang::Args& a) {
    Value inhalt;
    std::string vorspann;
    const bool ok = Get(c, inhalt, &vorspann);
    if (a.isByRef(0)) a.ref(0) = inhalt;
    if (a.isByRef(1)) a.ref(1) = Value(vorspann);
    return Value(ok);
  });
  b.method("Copy", [](ClientSocket& c, lang::Args& a) {
    return Value(Copy(c, textOr(a[0]), textOr(a[1]), textOr(a[2])));
  });
  b.method("CopyGet", [](ClientSocket& c, lang::Args& a) {
    return Value(CopyGet(c, textOr(a[0]), lang::args::numberOr(a[1]), textOr(a[2])));
  });
  b.build();
  return true;
}
const bool registriert = registrieren();

// The result entry nID of the task's result list gets the results.
void ergebnisAblegen(ClientSocket& c, int nID, const Value& aReturn) {
  if (nID <= 0) return;
  QxMonitor* m = asMonitor(c.mon);
  std::unique_lock<std::recursive_mutex> lk;
  if (m) lk = std::unique_lock(m->mutex);
  // The failover may have handed the result list to the next task: the
  // entry is looked for in the active task's list too.
  Value listen[2] = {feld(c.cargo, 3), Value()};
  if (c.mon.isObject()) {
    const int aktiv = static_cast<int>(intOr(get(c.mon, "nAktiverSocket")));
    if (aktiv > 0) listen[1] = feld(feld(feld(get(c.mon, "aSocketThreads"), aktiv - 1), 0), 3);
  }
  for (Value& liste : listen) {
    if (!liste.isArray()) continue;
    for (Value& e : liste.arr().items)
      if (e.isArray() && e.arr().items.size() >= 2 && intOr(e.arr().items[0]) == nID) {
        e.arr().items[1] = aReturn;
        return;
      }
  }
}

bool stopGesetzt(ClientSocket& c) {
  QxMonitor* m = asMonitor(c.mon);
  std::unique_lock<std::recursive_mutex> lk;
  if (m) lk = std::unique_lock(m->mutex);
  return feld(c.cargo, 0).isTrue();
}

void anzeige(ClientSocket& c, const std::string& vorgang, int zustand) {
  setze(c, "cAktVorgang", Value(vorgang));
  setze(c, "nZustand", Value(zustand));
  setze(c, "tfUpdateProgress", Value(true));
}

void schliessen(ClientSocket& c) {
  const int s = static_cast<int>(zahl(c, "nSocket"));
  if (s > 0) net::closeSocket(s);
  setze(c, "nSocket", Value(0));
}

// Connects; 0, or the platform's error of the last attempt.  Moves on
// through the configured servers unless the address is fixed.
int verbinden(ClientSocket& c) {
  const int versuche = static_cast<int>(zahl(c, "nVerbindungsversuche"));
  int fehler = 0;
  for (int lx = 1; lx <= versuche; ++lx) {
    const int s = net::connectTcp(text(c, "cServerName"), static_cast<int>(zahl(c, "nPort")), fehler, 10000);
    setze(c, "nSocket", Value(s > 0 ? s : 0));
    if (fehler == 0 && s <= 0) fehler = net::kErrInvalid;
    if (fehler == 0 || versuche == 1) break;
    const long long nr = zahl(c, "nSocketNr");
    const Value liste = c.var("aServerAdressen");
    if (nr != 0 && liste.isArray() && !liste.arr().items.empty()) {
      const long long n = static_cast<std::size_t>(nr + 1) > liste.arr().items.size() ? 1 : nr + 1;
      setze(c, "nSocketNr", Value(n));
      const Value e = liste.arr().items[n - 1];
      setze(c, "nPort", Value(intOr(feld(e, 1))));
      std::string name = textOr(feld(e, 0));
      if (name.empty()) name = textOr(feld(liste.arr().items[0], 0));
      setze(c, "cServerName", Value(name));
    }
    if (lx > 1) {
      char nr2[16];
      std::snprintf(nr2, sizeof nr2, "%2d", lx);
      anzeige(c, std::string(nr2) + ". Versuch Socket-Verbindungsaufbau", 3);
    }
    lang::sleepHundredths(200);
  }
  return fehler;
}

std::string anmeldeText(const ClientSocket& c) {
  const std::string sb = publicText("cp_sbnr");
  // The hand-over proof lets the server check the clerk (see anfrage.h).
  return "/SB=" + sb + "/SN=" + textutil::rtrim(publicText("cp_sbname")) + "/SE=" + text(c, "cClientName") +
         Passw_Uebergabe("", sb, publicText("CP_SBGruppe"));
}

// One request: its outcome, and whether it failed.
Value anfrage(ClientSocket& c, const std::string& wort, const Value& r, bool& fehlgeschlagen) {
  const std::string e2 = textOr(feld(r, 1)), e3 = textOr(feld(r, 2));
  auto protokoll = [&](bool ok, const char* fehlText) {
    Aufzeichnung(c, wort + " " + e2 + " -> " + e3 + (ok ? ": erfolgreich versendet" : fehlText), 11);
  };
  if (wort == "COPY") {
    const std::string ergebnis = Copy(c, e2, e3);
    fehlgeschlagen = !beginnt(ergebnis, "ok");
    protokoll(!fehlgeschlagen, ": Versand fehlgeschlagen");
    return Value(ergebnis);
  }
  if (wort == "COPYFROM") {
    Value antwort;
    std::string ergebnis = "no";
    fehlgeschlagen = true;
    if (Send(c, "COPYFROM", Value("/FVON=" + e2 + "/FNACH=" + e3), "COPY", &antwort)) {
      const std::string a = textOr(antwort);
      if (beginnt(GetParameterWertVon(a, "/ERROR="), "1")) {
        ergebnis = "noFile";
        fehlgeschlagen = false;
      } else {
        // The file is written where this request says, never where the
        // server's answer would put it.
        const double groesse = std::atof(GetParameterWertVon(a, "/FSIZE=").c_str());
        if (CopyGet(c, e3, groesse, GetParameterWertVon(a, "/FID="))) {
          ergebnis = "ok";
          fehlgeschlagen = false;
        }
      }
    }
    protokoll(!fehlgeschlagen, ": Versand fehlgeschlagen");
    return Value(ergebnis);
  }
  if (wort == "COPYZIP" || wort == "COPYFROMZIP" || wort == "COPYLOCK" || wort == "COPYLOCKZIP") {
    std::string ergebnis;
    if (wort == "COPYZIP") ergebnis = CopyZip(c, e2, e3);
    else if (wort == "COPYFROMZIP") ergebnis = CopyZipFromServerFile(c, "/FVON=" + e2 + "/FNACH=" + e3 + "/FZIP=ON/");
    else ergebnis = CopyLock(c, e2, e3, wort == "COPYLOCKZIP");
    fehlgeschlagen = !beginnt(ergebnis, "ok");
    protokoll(!fehlgeschlagen, ": Versenden fehlgeschlagen");
    return Value(ergebnis);
  }
  if (wort.compare(0, 15, "DIR_COPYFROMZIP") == 0) {
    const Value paar = feld(r, 1);
    std::string ordner = textOr(paar.isArray() ? feld(paar, 0) : paar);
    const std::string lokal = paar.isArray() ? textOr(feld(paar, 1)) : std::string();
    const std::size_t cut = ordner.rfind('\\');
    const std::string ordnerTeil = cut == std::string::npos ? std::string() : ordner.substr(0, cut + 1);
    const std::string zeile = "DIR_COPYFROMZIP " + Variable2Text(paar);
    // The fetch places the files in the server folder's own path below the
    // local base; another local folder is not available.
    if (paar.isArray() && !lokal.empty() && textutil::upperAscii(lokal) != textutil::upperAscii(ordnerTeil)) {
      fehlgeschlagen = true;
      setze(c, "cFehlerText", Value("ERROR: " + wort + " in ein anderes Verzeichnis nicht verf\x81gbar"));
      Aufzeichnung(c, zeile + ": Versenden fehlgeschlagen", 11);
      return Value("no");
    }
    const Value antwort = CopyZipFromServerDir(c, Value(ordner), e3, textOr(feld(r, 3)), (wort + "  ").substr(16));
    fehlgeschlagen = !beginnt(textOr(feld(antwort, 0)), "ok");
    Aufzeichnung(c, zeile + (fehlgeschlagen ? ": Versenden fehlgeschlagen" : ": erfolgreich versendet"), 11);
    return antwort;
  }
  const Value parameter = r.isArray() ? feld(r, 1) : r;
  Value antwort;
  fehlgeschlagen = !Send(c, r.isArray() ? wort : std::string("FUNCT"), parameter, "Ret", &antwort);
  return fehlgeschlagen ? Value("no") : antwort;
}

}  // namespace

Value socketDbi() {
  Value ini;
  try {
    opendbf("QXMO_DBI");
    opendbf("QXMO_DBI_");
    ini = INIReadDBF("QxSocket.DBI", {}, "MO_DBI", "DBTMO_DBI");
  } catch (const std::exception&) {
    // No monitor table here: no settings (no servers, the defaults).
  }
  lang::callFunction("closedbf", {Value("MO_DBI")});
  lang::callFunction("closedbf", {Value("DBTMO_DBI")});
  return ini.isArray() ? ini : Value::newArray();
}

ClientSocket* alsClient(const Value& v) {
  return v.isObject() ? dynamic_cast<ClientSocket*>(v.object().get()) : nullptr;
}

Value neuerClient(int nPortNr, int nThreadNr, const Value& mon, const Value& cargo) {
  lang::ArgList a{Value(nPortNr), Value(nThreadNr)};
  const Value obj = lang::findClass("QxClientSocket")->newObject(a.args());
  ClientSocket* k = alsClient(obj);
  k->mon = mon;
  k->cargo = cargo;
  if (k->mon.isObject()) {
    QxMonitor* m = asMonitor(k->mon);
    std::unique_lock<std::recursive_mutex> lk;
    if (m) lk = std::unique_lock(m->mutex);
    set(k->mon, "oAktiverSocket", obj);
  }
  SetTimestamp(*k);
  return obj;
}

void SetTimestamp(ClientSocket& c) {
  if (!c.cargo.isArray()) return;
  QxMonitor* m = asMonitor(c.mon);
  std::unique_lock<std::recursive_mutex> lk;
  if (m) lk = std::unique_lock(m->mutex);
  auto& s = c.cargo.arr().items;
  if (s.size() >= 3) s[2] = Value(static_cast<int>(jetzt()));
}

int SetServerAdresse(ClientSocket& c, const std::string& adresse, int port) {
  if (adresse.empty()) {
    setze(c, "cServerName", c.var("cStartServerName"));
    setze(c, "nPort", c.var("nStartPort"));
    setze(c, "nSocketNr", Value(1));
  } else {
    setze(c, "cServerName", Value(adresse));
    setze(c, "nPort", Value(port));
    setze(c, "nSocketNr", Value(0));
  }
  return 0;
}

void Aufzeichnung(ClientSocket& c, const std::string& t, int nLog) {
  const std::string zeile =
      "Socket " + std::to_string(zahl(c, "nThreadNr")) + ":" + std::to_string(zahl(c, "nPort")) + " " + t;
  if (c.mon.isObject()) monitor::Aufzeichnung(c.mon, zeile, nLog, false);
}

bool Send(ClientSocket& c, std::string_view status, const Value& wert, std::string_view erwartet, Value* antwort) {
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  Value a;
  const bool ok = qx::socket::QxSocket_Send(status, wert, static_cast<int>(zahl(c, "nSocket")), erwartet, &a);
  if (antwort) *antwort = a;
  return ok;
}

bool Get(ClientSocket& c, Value& inhalt, std::string* vorspann) {
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  return qx::socket::QxSocket_Get(inhalt, static_cast<int>(zahl(c, "nSocket")), vorspann, Value(), seite.recvTimeout);
}

std::string Copy(ClientSocket& c, std::string_view von, std::string_view nach, std::string_view zusatz) {
  const std::string pfad = QxGetDir(von);
  setze(c, "nSizeAktuell", Value(0));
  setze(c, "cFehlerText", Value("ERROR: Datei " + pfad + " konnte nicht nach " + std::string(nach) +
                                " kopiert werden"));
  if (!Qxfile(pfad)) {
    // Nothing is announced: the peer is not left with a copy it cannot
    // finish, and the caller learns that there was no file.
    setze(c, "cFehlerText", Value("Datei " + pfad + " existiert nicht"));
    return "noFile";
  }
  const long long groesse = QxfileSize(pfad);
  setze(c, "nSizeGesamt", Value(groesse));
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  std::string fehler, ergebnis;
  const bool ok = qx::socket::QxSocket_Copy(pfad, nach, static_cast<int>(zahl(c, "nSocket")), fehler, Value(), zusatz,
                                            &ergebnis);
  if (ok) setze(c, "nSizeAktuell", Value(groesse));
  // A source that cannot be opened has its own text; a failed transfer
  // keeps the text its frame set.
  else if (fehler == "Datei " + pfad + " konnte nicht ge\x94" "ffnet werden") setze(c, "cFehlerText", Value(fehler));
  return ergebnis;
}

std::string CopyZip(ClientSocket& c, std::string_view von, std::string_view nach) {
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  std::string fehler;
  const std::string ergebnis = qx::socket::QxSocket_CopyZip(
      "/FVON=" + std::string(von) + "/FNACH=" + std::string(nach) + "/FZIP=ON", static_cast<int>(zahl(c, "nSocket")),
      fehler);
  setze(c, "cFehlerText", Value(fehler));
  return ergebnis;
}

std::string CopyZipFromServerFile(ClientSocket& c, std::string_view anfrage) {
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  return qx::socket::QxSocket_CopyZipFromServerFile(anfrage, static_cast<int>(zahl(c, "nSocket")));
}

Value CopyZipFromServerDir(ClientSocket& c, const Value& aVonDirName, std::string_view cVonLw,
                           std::string_view cNachLw, std::string_view cCopyPara) {
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  return qx::socket::QxSocket_CopyZipFromServerDir(aVonDirName, cVonLw, cNachLw, static_cast<int>(zahl(c, "nSocket")),
                                                   cCopyPara);
}

std::string CopyLock(ClientSocket& c, std::string_view von, std::string_view nach, bool zip) {
  lang::declarePrivate("cDateiname", Value(std::string(von)));
  const std::string pfad = QxGetDir(von);
  const std::string sperre = pfad + ".thread" + std::to_string(zahl(c, "nThreadNr"));
  // A run of this task that was killed while it held the file: the file
  // gets its own name back before anything else.
  if (!Qxfile(pfad) && Qxfile(sperre)) QxfRename(sperre, pfad);
  if (!Qxfile(pfad)) {
    setze(c, "cFehlerText", Value("Datei " + pfad + " existiert nicht"));
    return "noFile";
  }
  if (QxfRename(pfad, sperre) != 0) {
    setze(c, "cFehlerText", Value("Datei konnte nicht gelockt werden"));
    return "error";
  }
  std::string ergebnis;
  if (zip) {
    // The archive holds the file under the target's name, so the receiver
    // unpacks the file it was asked for (not "<name>.thread<n>").
    std::string name(nach);
    if (const std::size_t cut = name.find_last_of("\\/"); cut != std::string::npos) name = name.substr(cut + 1);
    const std::string ordner = textOr(c.var("cCargoDir")) + "QXLOCK" + std::to_string(zahl(c, "nThreadNr")) + "\\";
    std::error_code ec;
    os::makeDirectories(ordner, ec);
    const std::string kopie = ordner + name;
    ergebnis = os::copyFile(QxGetDir(sperre), QxGetDir(kopie), true, ec) ? CopyZip(c, kopie, nach) : "error Lesefehler";
    QxFErase(kopie);
  } else {
    ergebnis = Copy(c, sperre, nach);
  }
  if (ergebnis == "ok" || (zip && beginnt(ergebnis, "ok"))) {
    const bool tra = textutil::upperAscii(pfad).ends_with(".TRA");
    const Value firma = publicValue("aINIFirma");
    if (tra && !INIFindOhne(firma, Value("PARAMETER"), "TRA-SICHERUNG").empty()) {
      QxfRename(sperre, pfad);
      INIFind(firma, Value("PARAMETER"), "TRA-SICHERUNG");
    } else {
      QxFErase(sperre);
    }
  } else {
    QxfRename(sperre, pfad);
  }
  return ergebnis;
}

bool CopyGet(ClientSocket& c, std::string_view nach, double groesse, std::string_view id) {
  setze(c, "nSizeGesamt", Value(groesse));
  setze(c, "nSizeAktuell", Value(0));
  const qx::socket::Seite seite = seiteVon(c);
  qx::socket::SeiteAktiv aktiv(seite);
  std::string fehler;
  const bool ok = qx::socket::QxSocket_CopyGet(nach, groesse, id, static_cast<int>(zahl(c, "nSocket")), fehler);
  setze(c, "cFehlerText", Value(fehler));
  if (ok) setze(c, "nSizeAktuell", Value(groesse));
  return ok;
}

bool QxMoSocket_Befehl(ClientSocket& c, const Value& xBefehl, int nID, Value& aReturn) {
  aReturn = Value::array({Value(false)});
  if (c.var("deaktiv").isTrue()) {
    setze(c, "cFehlerText", Value("ERROR: Servername oder Portangabe inkorrekt"));
    setze(c, "nFehlerStatus", Value(1));
    anzeige(c, text(c, "cAktVorgang"), 4);
    ergebnisAblegen(c, nID, aReturn);
    return false;
  }
  // Connecting: passes of attempts, with the configured wait between them.
  for (;;) {
    if (stopGesetzt(c)) {
      ergebnisAblegen(c, nID, aReturn);
      return false;
    }
    SetTimestamp(c);
    setze(c, "nSocket", Value(0));
    setze(c, "nFehlerStatus", Value(0));
    setze(c, "cFehlerText", Value(std::string()));
    anzeige(c, "Socket-Verbindungsaufbau", 1);
    const int fehler = verbinden(c);
    if (fehler == 0) break;
    std::string t = "ERROR: " + std::to_string(fehler) + " (" + text(c, "cServerName") + "/" +
                    std::to_string(zahl(c, "nPort")) + ")";
    if (fehler == net::kErrRefused) t += " Server not found !";
    setze(c, "cFehlerText", Value(t));
    setze(c, "cAktVorgang", Value(t));
    setze(c, "nFehlerStatus", Value(2));
    setze(c, "nZustand", Value(3));
    const long long warten = zahl(c, "nWartezeit");
    if (warten == 0) {
      setze(c, "tfUpdateProgress", Value(true));
      if (nID > 0) {
        aReturn.arr().items.push_back(Value("noConn"));
        ergebnisAblegen(c, nID, aReturn);
      }
      return false;
    }
    setze(c, "tfTransferWhg", Value(false));
    setze(c, "tfUpdateProgress", Value(true));
    setze(c, "nZeitBisTransfer", Value(warten));
    while (zahl(c, "nZeitBisTransfer") > 0) {
      lang::sleepHundredths(100);
      setze(c, "nZeitBisTransfer", Value(zahl(c, "nZeitBisTransfer") - 1));
      SetTimestamp(c);
      if (c.var("tfTransferWhg").isTrue()) break;
    }
    setze(c, "tfTransferWhg", Value(true));
  }

  // The exchange.
  SetTimestamp(c);
  const bool liste = xBefehl.isArray() && !xBefehl.arr().items.empty() && xBefehl.arr().items[0].isArray();
  const Value aBefehl = liste ? xBefehl : Value::array({xBefehl});
  bool fehler = !Send(c, "START", Value(anmeldeText(c)));
  for (std::size_t lx = 0; !fehler && lx < aBefehl.arr().items.size(); ++lx) {
    if (stopGesetzt(c)) {
      schliessen(c);
      ergebnisAblegen(c, nID, aReturn);
      return false;
    }
    const Value& r = aBefehl.arr().items[lx];
    const std::string wort = r.isArray() ? textOr(feld(r, 0)) : std::string("FUNCT");
    const Value parameter = r.isArray() ? feld(r, 1) : r;
    anzeige(c, wort.substr(0, 10) + " " + (parameter.isText() ? parameter.text() : std::string()), 2);
    aReturn.arr().items.push_back(Value("no"));
    bool fehlgeschlagen = false;
    aReturn.arr().items.back() = anfrage(c, wort, r, fehlgeschlagen);
    fehler = fehlgeschlagen;
    if (!fehler) {
      setze(c, "nSizeGesamt", Value(0));
      setze(c, "nSizeAktuell", Value(0));
    }
  }
  if (zahl(c, "nSocket") > 0) {
    if (!Send(c, "ENDE", Value(std::string()))) fehler = true;
  } else {
    fehler = true;
  }
  schliessen(c);
  anzeige(c, std::string(), 0);
  setze(c, "nSizeGesamt", Value(0));
  setze(c, "nSizeAktuell", Value(0));
  if (fehler) {
    setze(c, "nFehlerStatus", Value(4));
    setze(c, "nZustand", Value(4));
    setze(c, "tfUpdateProgress", Value(true));
    ergebnisAblegen(c, nID, aReturn);
    return false;
  }
  aReturn.arr().items[0] = Value(zahl(c, "nFehlerStatus") == 0);
  ergebnisAblegen(c, nID, aReturn);
  return aReturn.arr().items[0].isTrue();
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

// QxMoSocket_Befehl(xBefehl[, nID[, @aReturn]]): runs a request list with
// the client object of the calling socket task (oClientSocket).
QX_FUNCTION(QxMoSocket_Befehl) {
  Value c;
  qx::monitor::socket::ClientSocket* k =
      qx::lang::tryGetVariable("oClientSocket", c) ? qx::monitor::socket::alsClient(c) : nullptr;
  Value ret = Value::array({Value(false)});
  bool ok = false;
  if (k)
    ok = qx::monitor::socket::QxMoSocket_Befehl(*k, args[0], static_cast<int>(qx::lang::args::intOr(args[1])), ret);
  if (args.isByRef(2)) args.ref(2) = ret;
  return Value(ok);
}
