// The socket server object QXSOCKET, the listener SERVERTHREAD and the
// connection thread CLIENTTHREAD (see qxsocket.h).
//
// Divisions: shared state and the error fields; the connection sockets;
// QXSOCKET (init, tickets, ServerStart, SaveUser); SERVERTHREAD;
// CLIENTTHREAD; the server run QXSocketServer; the classes and calls by name.
#include "basics/function/socket/qxsocket.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/socket/literal_reader.h"
#include "platform/lang/args.h"
#include "platform/lang/array_clone.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"

namespace qx::socket {

using lang::Value;

namespace {

constexpr const char* kServerVar = "XP_SocketServer";
constexpr const char* kDisplayLog = "QXSOCKET_DISPLAY.LOG";

Value publicOrNil(const char* name) {
  Value v;
  return lang::tryGetPublic(name, v) ? v : Value();
}

Value firmaIni() { return publicOrNil("aINIFirma"); }

// A value of the section, evaluated as every INI value is (a path is a
// quoted text, a port a number); a number as its text, any other value "".
std::string iniText(std::string_view key) {
  const Value v = INIFind(firmaIni(), Value("SOCKET"), key);
  if (v.isText()) return std::string(textutil::rtrimView(v.text()));
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  return {};
}

double iniNumber(std::string_view key) {
  const Value v = INIFindNum(firmaIni(), Value("SOCKET"), key);
  return v.isNumber() ? v.asDouble() : 0;
}

std::string withBackslash(const std::string& dir) { return dir.empty() ? dir : PruefBackSlash(dir); }

std::string removeCrLf(std::string t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += t[i];
  }
  return out;
}

std::string todayDtos() { return lang::dtos(lang::clock().todayJulian()); }
std::string timeText() { return lang::callFunction("TIME").text(); }

RequestLoop& requestLoop() {
  static RequestLoop loop = nullptr;
  return loop;
}

}  // namespace

// ---- shared state and the error fields -------------------------------------------

std::shared_ptr<QxSocketObject> serverObject() {
  const Value v = publicOrNil(kServerVar);
  if (!v.isObject()) return nullptr;
  return std::dynamic_pointer_cast<QxSocketObject>(v.object());
}

bool withAccessList(const std::function<void(Value& list)>& fn) {
  auto server = serverObject();
  if (!server) return false;
  std::lock_guard lock(server->listMutex);
  // Copy on write: fn changes a copy, which then takes the list's place.
  // An array a reader took by name (the server's form, the supervision
  // through XP_SocketServer:aListeSocketZugriffe) is never changed under
  // it; a list set or changed through that name is the one copied here.
  const Value current = server->var("aListeSocketZugriffe");
  Value list = current.isArray() ? lang::cloneArrayDeep(current) : Value::newArray();
  fn(list);
  server->setVar("aListeSocketZugriffe", list);
  return true;
}

namespace {
thread_local const Seite* tAktiveSeite = nullptr;
}  // namespace

SeiteAktiv::SeiteAktiv(const Seite& s) : vorher_(tAktiveSeite) { tAktiveSeite = &s; }
SeiteAktiv::~SeiteAktiv() { tAktiveSeite = vorher_; }
const Seite* aktiveSeite() { return tAktiveSeite; }

void setError(int status, const std::string* text) {
  if (const Seite* s = tAktiveSeite; s && s->fehler) {
    s->fehler(status, text);
    return;
  }
  const Value v = publicOrNil(kServerVar);
  if (!v.isObject()) return;
  if (status >= 0) v.object()->setVar("nFehlerStatus", Value(status));
  if (text) v.object()->setVar("cFehlerText", Value(*text));
}

void setRequestLoop(RequestLoop loop) { requestLoop() = loop; }

namespace {
std::atomic<ZeilenMeldung>& zeilenMeldungZeiger() {
  static std::atomic<ZeilenMeldung> f{nullptr};
  return f;
}
ZeilenMeldung zeilenMeldung() { return zeilenMeldungZeiger().load(); }
}  // namespace

void setZeilenMeldung(ZeilenMeldung fn) { zeilenMeldungZeiger().store(fn); }

std::string socketIniText(std::string_view key) { return iniText(key); }

int priorityForSpeed(long long speed) {
  static constexpr int kPriority[] = {2, 1, 0, -1, -2, 15, -15};
  if (speed >= 1 && speed <= 7) return kPriority[speed - 1];
  return -2;  // missing, 0, negative and values above 7: lowest
}

// ---- the connection sockets -------------------------------------------------------

void closeConnection(int socket, const Value& thread) {
  if (const Seite* s = tAktiveSeite; s && s->schliessen) {
    s->schliessen(socket);
    return;
  }
  if (thread.isObject()) {
    if (auto t = std::dynamic_pointer_cast<ClientThread>(thread.object())) {
      std::lock_guard lock(t->socketMutex);
      if (t->socket > 0 && t->socket == socket) {
        net::closeSocket(t->socket);
        t->socket = 0;
        t->setVar("nQxSocket", Value(0));
      }
      return;  // a number the thread no longer owns is not closed again
    }
  }
  net::closeSocket(socket);
}

void shutdownConnection(const Value& thread) {
  if (!thread.isObject()) return;
  if (auto t = std::dynamic_pointer_cast<ClientThread>(thread.object())) {
    std::lock_guard lock(t->socketMutex);
    if (t->socket > 0) {
      t->abgeschnitten = true;
      net::shutdownBoth(t->socket);
    }
  }
}

bool abgeschnitten(const Value& thread) {
  if (!thread.isObject()) return false;
  auto t = std::dynamic_pointer_cast<ClientThread>(thread.object());
  return t && t->abgeschnitten.load();
}

ClientThread::~ClientThread() { freigeben(); }

void ClientThread::freigeben() {
  std::function<void()> f;
  {
    std::lock_guard lock(socketMutex);
    f.swap(freigabe);
  }
  if (f) f();
}

int empfangsTimeout() {
  const double s = std::atof(iniText("GET-TIMEOUT-SEKUNDEN").c_str());
  return s > 10 && s <= 86400 ? static_cast<int>(s) : 300;
}

// ---- QXSOCKET -------------------------------------------------------------------

namespace {

void qxSocketInit(QxSocketObject& o, const Value& maskFile) {
  const std::string nameFile = iniText("DATEI_SERVERNAME");
  const std::string serverName = nameFile.empty() ? std::string() : removeCrLf(QxMemoRead(nameFile));
  const double port = iniNumber("PORT");
  o.setVar("cServerNameDatei", Value(nameFile));
  o.setVar("cServerName", Value(serverName));
  o.setVar("nPort", Value(static_cast<long long>(port)));
  o.setVar("cCargoDir", Value(withBackslash(iniText("CARGO_DIR"))));
  o.setVar("deaktivClient", Value(serverName.empty() || port == 0));
  o.setVar("cClientName", Value(net::hostName()));
  o.setVar("cServerXPF", Value(lang::args::textOr(publicOrNil("cQXTemp")) + "QXSOCKETVARIABLEN.XPF"));
  o.setVar("cMSKDatei", Value(maskFile.isText() && !maskFile.text().empty() ? maskFile.text() : "QXSOCKET.MSK"));

  // The access list of the last run; anything but rows of 10 columns starts empty.
  Value list = Value::newArray();
  const std::string saved = INIFindOhne(INIRead(QxGetDir(kDisplayLog)), Value("SOCKET"), "USER");
  if (auto v = readLiteral(saved); v && v->isArray() && !v->arr().items.empty()) {
    const Value& first = v->arr().items.front();
    if (first.isArray() && first.arr().items.size() >= kRowColumns) list = *v;
  }
  o.setVar("aListeSocketZugriffe", list);

  o.setVar("nFehlerStatus", Value(0));
  o.setVar("cFehlerText", Value(std::string()));
  o.setVar("cReset_Dir", Value(withBackslash(iniText("RESET-DIR"))));
  char ms[16];
  std::snprintf(ms, sizeof ms, "%012lld", static_cast<long long>(lang::clock().nowMs() % 1000000000000LL));
  o.setVar("cReset_TicketNr", Value("SOCKET" + todayDtos() + ms));
  o.setVar("nStartSeconds", Value(lang::clock().secondsSinceMidnight()));
  o.setVar("dStartDate", Value::date(lang::clock().todayJulian()));
  o.setVar("aPruefUser", INIFind(firmaIni(), Value("SOCKET"), "USER-CHECK-EMAIL"));
  o.setVar("nPruefSeconds", Value(0));
  o.setVar("dPruefDate", Value::date(lang::clock().todayJulian()));
}

void writeTicket(QxSocketObject& o) {
  const std::string dir = lang::args::textOr(o.var("cReset_Dir"));
  if (dir.empty()) return;
  const int hour = static_cast<int>(lang::clock().secondsSinceMidnight() / 3600);
  if (hour < 8 || hour > 19) return;
  std::error_code ec;
  for (const os::DirEntry& e : os::listDirectory(dir, "SOCKET*.*", false, ec)) {
    std::error_code del;
    os::deleteFile(dir + e.name, del);
  }
  QxStrfile(lang::args::textOr(o.var("cServerName")), dir + lang::args::textOr(o.var("cReset_TicketNr")) + ".SERVER",
            false);
}

Value serverStart(QxSocketObject& o, std::string_view klasse = "SERVERTHREAD", const Value& programmServer = {});

// Keeps the rows of the last two days, one per client (the latest logon).
Value saveUser(QxSocketObject& o) {
  const std::int32_t today = lang::clock().todayJulian();
  lang::Values kept;
  {
    std::lock_guard lock(o.listMutex);
    const Value list = o.var("aListeSocketZugriffe");
    if (list.isArray()) {
      for (const Value& row : list.arr().items) {
        if (!row.isArray() || row.arr().items.size() < kRowColumns) continue;
        const std::string stamp = lang::args::textOr(row.arr().items[7]);
        const std::int32_t day = lang::stod(stamp.substr(0, 8));
        if (day == 0 || today - day > 2) continue;
        const Value& key = row.arr().items[1];
        bool merged = false;
        for (Value& k : kept) {
          if (k.arr().items[1].isText() && key.isText() && k.arr().items[1].text() == key.text()) {
            if (lang::args::textOr(k.arr().items[7]) < stamp) k = row;
            merged = true;
            break;
          }
        }
        if (!merged) kept.push_back(row);
      }
    }
  }
  Value ini = INIRead("");
  ini = INISetOhne(ini, "SOCKET", "USER", Array2Text(Value::array(std::move(kept))));
  INIWrite(ini, QxGetDir(kDisplayLog));
  return Value();
}

}  // namespace

// ---- SERVERTHREAD ------------------------------------------------------------------

namespace {

// The connections a listener serves: in all and per peer address.
struct Belegung {
  std::mutex m;
  int gesamt = 0;
  std::map<std::string, int> proAdresse;
};

class ServerThread : public lang::Thread {
 public:
  std::atomic<int> listenSocket{0};
  std::atomic<bool> stopping{false};
  int port = 0;
  std::shared_ptr<Belegung> belegung = std::make_shared<Belegung>();
  // The class of the connections it starts.
  std::string verbindungsKlasse = "CLIENTTHREAD";
};

Value newClientThread(int socket, const std::string& klasse, const Value& programmServer);

int grenze(std::string_view key, int standard) {
  const double n = iniNumber(key);
  return n >= 1 ? static_cast<int>(std::min(n, 1e6)) : standard;
}

// Takes a place for a connection from `adresse`; false (logged) when the
// server serves as many as it may.
bool platzNehmen(Belegung& b, const std::string& adresse) {
  const int maxGesamt = grenze("VERBINDUNGEN-MAX", kVerbindungenMax);
  const int maxAdresse = grenze("VERBINDUNGEN-MAX-ADRESSE", kVerbindungenMaxAdresse);
  std::string grund;
  {
    std::lock_guard lock(b.m);
    if (b.gesamt >= maxGesamt) grund = std::to_string(b.gesamt) + " Verbindungen";
    else if (b.proAdresse[adresse] >= maxAdresse)
      grund = std::to_string(b.proAdresse[adresse]) + " Verbindungen dieser Adresse";
    if (grund.empty()) {
      ++b.gesamt;
      ++b.proAdresse[adresse];
      return true;
    }
  }
  QxStrfile(lang::callFunction("DTOC", {lang::callFunction("DATE")}).text() + " " + timeText() +
                " Verbindung von " + adresse + " abgewiesen: " + grund + "\r\n",
            "QXSOCKET_FEHLER.LOG", true);
  return false;
}

void platzGeben(Belegung& b, const std::string& adresse) {
  std::lock_guard lock(b.m);
  --b.gesamt;
  if (--b.proAdresse[adresse] <= 0) b.proAdresse.erase(adresse);
}

void serverExecute(ServerThread& t) {
  while (!t.stopping.load()) {
    const int listening = t.listenSocket.load();
    if (listening <= 0) return;
    int error = 0;
    const int c = net::acceptTcp(listening, error);
    if (c <= 0) return;  // the listening socket was shut down
    const std::string adresse = net::peerAddress(c);  // logClient
    if (!platzNehmen(*t.belegung, adresse)) {
      net::closeSocket(c);
      continue;
    }
    Value client = newClientThread(c, t.verbindungsKlasse, t.var("oSocketServer"));
    auto ct = std::static_pointer_cast<ClientThread>(client.object());
    ct->angenommen = true;
    ct->freigabe = [b = t.belegung, adresse] { platzGeben(*b, adresse); };
    // A connection waits on its peer, never on the screen: it does not keep
    // the program from counting as waiting for input.
    ct->setWatcher(true);
    // Its priority is set before it runs: the connection sets its own
    // later (a PRIORITY request), never while the listener writes it.
    ct->setPriority(priorityForSpeed(static_cast<long long>(iniNumber("SPEED"))));
    ct->start(Value(), {});
  }
}

void serverStop(ServerThread& t) {
  const int s = t.listenSocket.load();
  if (s <= 0) return;
  t.stopping = true;
  net::shutdownBoth(s);  // the blocked accept returns
  t.wait(-1);
  net::closeSocket(s);
  t.listenSocket = 0;
}

}  // namespace

// ---- CLIENTTHREAD -----------------------------------------------------------------

namespace {

void clientInit(ClientThread& t, int socket) {
  t.socket = socket;
  t.setVar("nQxSocket", Value(socket));
  t.setVar("cQxClient", Value(std::string()));
  t.setVar("cSbNr", Value(std::string()));
  t.setVar("cQxStartdate", lang::callFunction("DTOC", {lang::callFunction("DATE")}));
  t.setVar("cQxStarttime", Value(timeText()));
  t.setVar("nSeconds", Value(lang::clock().secondsSinceMidnight()));
  t.setVar("nZeitSpanne", Value(0));
  t.setVar("LOG_DATEI", Value(std::string()));
}

void clientExecute(ClientThread& t, const Value& self) {
  struct Ende {
    ClientThread& t;
    ~Ende() { t.freigeben(); }
  } ende{t};
  if (RequestLoop loop = requestLoop()) {
    loop(t, self);
    return;
  }
  // No request handler in this program: the connection is not served.
  int s = 0;
  {
    std::lock_guard lock(t.socketMutex);
    s = t.socket;
  }
  closeConnection(s, self);
}

Value newClientThread(int socket, const std::string& klasse, const Value& programmServer) {
  lang::ArgList a{Value(socket), programmServer};
  return lang::findClass(klasse)->newObject(a.args());
}

}  // namespace

// ---- the server run ---------------------------------------------------------------

namespace {

Value serverStart(QxSocketObject& o, std::string_view klasse, const Value& programmServer) {
  if (!o.var("oServerThread").isNil()) return Value(0);
  lang::ArgList a{programmServer.isObject() ? programmServer : o.var("nPort")};
  Value thread = lang::findClass(klasse)->newObject(a.args());
  o.setVar("oServerThread", thread);
  // The listener waits for connections, never for input at the screen.
  std::static_pointer_cast<ServerThread>(thread.object())->setWatcher(true);
  std::static_pointer_cast<ServerThread>(thread.object())->start(Value(), {});
  o.setVar("oProjekt", publicOrNil("oProjekt"));
  o.setVar("cVersion", Value(lang::args::textOr(o.var("cVersion")) + " gestartet am " +
                             lang::args::textOr(publicOrNil("cp_datum")) + " / " + timeText().substr(0, 5)));
  o.setVar("deaktivClient", Value(false));
  o.setVar("okQuit", Value(false));
  const std::string host = net::hostName();
  if (lang::args::textOr(o.var("cServerName")) != host) {
    o.setVar("cServerName", Value(host));
    const std::string file = lang::args::textOr(o.var("cServerNameDatei"));
    if (!file.empty()) QxStrfile(host, file, false);
  }
  const std::string cargo = lang::args::textOr(o.var("cCargoDir"));
  if (!cargo.empty()) QxDirMake(cargo);
  // Logons without a proof are a risk the administrator chose: said at every start.
  if (textutil::upperAscii(iniText("START-NACHWEIS")).rfind("OFF", 0) == 0)
    QxStrfile(lang::callFunction("DTOC", {lang::callFunction("DATE")}).text() + " " + timeText() +
                  " WARNUNG: START-NACHWEIS=OFF, Anmeldung ohne Nachweis\r\n",
              "QXSOCKET_FEHLER.LOG", true);
  return Value(0);
}

// The public XP_ variables as lines "NAME=literal" (objects by their type
// letter), for a look at a server's settings.
void saveXpVariables(const std::string& file) {
  std::string text;
  for (const std::string& name : lang::publicNames()) {
    if (textutil::upperAscii(name).rfind("XP_", 0) != 0) continue;
    text += name + "=" + Variable2Text(lang::getVariable(name)) + "\r\n";
  }
  if (!file.empty()) QxStrfile(text, file, false);
}

void makeDisplayTable() {
  std::string file = "QXSOCKETLOG";
  const Value structure = Value::array({Value::array({Value("SORT"), Value("C"), Value(30), Value(0)})});
  if (CreateDBFTemp(file, std::string("SOCKETLOG"), structure, Value("SORT")) != 0) return;
  lang::eval("SOCKETLOG->(DBGOBOTTOM())");
  while (lang::eval("SOCKETLOG->(LASTREC())").asInt() < 200) lang::eval("SOCKETLOG->(DBAPPEND())");
  // The form's list begins with the first row.
  lang::eval("SOCKETLOG->(DBGOTOP())");
}

}  // namespace

void serverFormVorbereiten(const Value& server) {
  if (!server.isObject()) return;
  saveXpVariables(lang::args::textOr(server.object()->var("cServerXPF")));
  makeDisplayTable();
}

void writeServerTicket(const Value& server) {
  if (!server.isObject()) return;
  if (auto o = std::dynamic_pointer_cast<QxSocketObject>(server.object())) writeTicket(*o);
}

Value newQxSocket(const Value& maskFile) {
  lang::ArgList a{maskFile};
  return lang::findClass("QXSOCKET")->newObject(a.args());
}

bool QxIfSocket() {
  Value v = publicOrNil(kServerVar);
  if (v.isNil()) {
    v = newQxSocket();
    lang::declarePublic(kServerVar, v);
  }
  return v.isObject() && !lang::args::logicalOr(v.object()->var("deaktivClient"), true);
}

std::string QXSocketServer() {
  Value server = newQxSocket();
  lang::declarePublic(kServerVar, server);
  auto o = std::static_pointer_cast<QxSocketObject>(server.object());
  writeTicket(*o);
  saveXpVariables(lang::args::textOr(o->var("cServerXPF")));
  makeDisplayTable();
  lang::callFunction("QXPROJEKT", {o->var("cMSKDatei")});
  const Value listener = o->var("oServerThread");
  if (listener.isObject()) {
    serverStop(*std::static_pointer_cast<ServerThread>(listener.object()));
    const std::string dir = lang::args::textOr(o->var("cReset_Dir"));
    const std::string ticket = lang::args::textOr(o->var("cReset_TicketNr"));
    if (!dir.empty()) {
      lang::callFunction("QxFErase", {Value(dir + ticket + ".SERVER")});
      lang::callFunction("QxFErase", {Value(dir + ticket + ".EXIT")});
    }
  }
  saveUser(*o);
  return {};
}

// ---- the classes and calls by name ---------------------------------------------------

namespace {

void declareListener(std::string_view name, std::string_view connection) {
  {
    lang::ClassBuilder<ServerThread> b(name);
    b.parent("Thread");
    // oSocketServer: the program's own server object, when the listener was
    // made with one (new(oSocketServer)): it listens on its nPort and keeps
    // the listening socket's number in its nSocket, 0 when there is none.
    b.var("oSocketServer");
    b.method("init", [klasse = std::string(connection)](ServerThread& t, lang::Args& a) {
      t.verbindungsKlasse = klasse;
      if (a[0].isObject()) {
        t.setVar("oSocketServer", a[0]);
        t.port = static_cast<int>(lang::args::intOr(lang::objectGet(a[0], "nPort")));
      } else {
        t.port = static_cast<int>(lang::args::intOr(a[0]));
      }
      t.listenSocket = 0;
      return Value();
    });
    b.method("atStart", [](ServerThread& t, lang::Args&) {
      int error = 0;
      const int s = net::listenTcp(iniText("ADRESSE"), t.port, error);
      t.listenSocket = s > 0 ? s : 0;
      if (const Value server = t.var("oSocketServer"); server.isObject()) lang::objectSet(server, "nSocket", Value(t.listenSocket.load()));
      return Value();
    });
    b.method("execute", [](ServerThread& t, lang::Args&) {
      serverExecute(t);
      return Value();
    });
    b.method("atEnd", [](ServerThread& t, lang::Args&) {
      if (const Value server = t.var("oSocketServer"); server.isObject()) lang::objectSet(server, "nSocket", Value(0));
      return Value();
    });
    b.method("stop", [](ServerThread& t, lang::Args&) {
      serverStop(t);
      return Value();
    });
    b.method("logClient", [](ServerThread&, lang::Args& a) {
      net::peerAddress(static_cast<int>(lang::args::intOr(a[0])));
      return Value();
    });
    // The port it listens on (the INI's, or the one the system chose for 0).
    b.property("nListenPort", [](ServerThread& t) {
      const int s = t.listenSocket.load();
      return Value(s > 0 ? net::localPort(s) : 0);
    });
    b.build();
  }
}

// `eigene`: a program's own connection class (the monitor's), which also
// has the method Meldung.
void declareConnection(std::string_view name, bool eigene) {
  {
    lang::ClassBuilder<ClientThread> b(name);
    b.parent("Thread");
    b.var("cQxClient", Value(""))
        .var("cQxStartdate", Value(""))
        .var("cQxStarttime", Value(""))
        .var("nSeconds", Value(0))
        .var("nZeitSpanne", Value(0))
        .var("nQxSocket", Value(0))
        .var("cSbNr", Value(""))
        .var("LOG_DATEI", Value(""))
        .var("oSocketServer")
        .var("nNr", Value(0))
        .var("nTimeOutRecv", Value(300))
        .var("nTimeOutSend", Value(300));
    // new(nSocket, oSocketServer): the accepted socket and the program's
    // server object (nil for the base server's connections).
    b.method("init", [](ClientThread& t, lang::Args& a) {
      clientInit(t, static_cast<int>(lang::args::intOr(a[0])));
      t.setVar("oSocketServer", a[1]);
      return Value();
    });
    b.method("execute", [](ClientThread& t, lang::Args&) {
      clientExecute(t, Value(t.shared_from_this()));
      return Value();
    });
    if (eigene) {
      // Meldung(cText, nFehler): the connection's current action into its
      // row (nNr) of the connection list, the row marked failed for an
      // nFehler above 0, and the server's display told to refresh.  Without
      // a text the row keeps its action; without a row nothing happens.
      b.method("Meldung", [](ClientThread& t, lang::Args& a) {
        std::optional<Value> text;
        if (a.size() >= 1 && !a[0].isNil()) text = a[0];
        const bool fehler = a.size() >= 2 && lang::args::numberOr(a[1]) > 0;
        if (ZeilenMeldung melden = zeilenMeldung())
          melden(lang::args::intOr(t.var("nNr")), std::move(text), 0, fehler ? 1 : 0);
        return Value(t.shared_from_this());
      });
    }
    b.build();
  }
}

void declareClasses() {
  {
    lang::ClassBuilder<QxSocketObject> b("QXSOCKET");
    b.var("deaktivClient", Value(true))
        .var("oServerThread")
        .var("cVersion", Value("2014.1a"))
        .var("oProjekt")
        .var("aListeSocketZugriffe", Value::newArray())
        .var("cServerName", Value(""))
        .var("cServerNameDatei", Value(""))
        .var("cClientName", Value(""))
        .var("nPort", Value(0))
        .var("cCargoDir", Value(""))
        .var("cServerXPF", Value(""))
        .var("cMSKDatei", Value("QXSOCKET.MSK"))
        .var("oSession")
        .var("okQuit")
        .var("nFehlerStatus", Value(0))
        .var("cFehlerText", Value(""))
        .var("cZeitStempel_EXIT")
        .var("cReset_Dir", Value(""))
        .var("cReset_TicketNr", Value(""))
        .var("nStartSeconds", Value(0))
        .var("dStartDate")
        .var("aPruefUser")
        .var("nPruefSeconds", Value(0))
        .var("dPruefDate");
    b.method("init", [](QxSocketObject& o, lang::Args& a) {
      qxSocketInit(o, a[0]);
      return Value();
    });
    b.method("ServerStart", [](QxSocketObject& o, lang::Args&) { return serverStart(o); });
    b.method("SaveUser", [](QxSocketObject& o, lang::Args&) { return saveUser(o); });
    b.build();
  }
  declareListener("SERVERTHREAD", "CLIENTTHREAD");
  declareConnection("CLIENTTHREAD", false);
}

// (built when first asked for)
const bool kDeclared = (lang::deferClasses({"QXSOCKET", "SERVERTHREAD", "CLIENTTHREAD"}, &declareClasses), true);

}  // namespace

void declareServerThreadClasses(std::string_view listener, std::string_view connection) {
  static std::mutex m;
  std::lock_guard lock(m);
  if (lang::findClass(listener)) return;
  declareConnection(connection, true);
  declareListener(listener, connection);
}

Value serverStartWith(const Value& server, std::string_view listenerClass, const Value& programServer) {
  auto o = server.isObject() ? std::dynamic_pointer_cast<QxSocketObject>(server.object()) : nullptr;
  if (!o) return Value(0);
  return serverStart(*o, listenerClass, programServer);
}

}  // namespace qx::socket

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(QxIfSocket) { return Value(qx::socket::QxIfSocket()); }
QX_FUNCTION(QXSocketServer) { return Value(qx::socket::QXSocketServer()); }
QX_FUNCTION(SocketServerBeenden) {
  if (auto o = qx::socket::serverObject()) o->setVar("okQuit", Value(true));
  return Value();
}
