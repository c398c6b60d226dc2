#include "basics/function/socket/anfrage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/filetime.h"
#include "basics/function/helpers/param.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/gepackt.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/texte.h"
#include "basics/function/socket/transfer.h"
#include "basics/function/socket/zugriff.h"
#include "basics/function/socket/zulassung.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::socket {

using lang::Value;

namespace {

constexpr const char* kFehlerLog = "QXSOCKET_FEHLER.LOG";

double jetzt() { return lang::clock().secondsSinceMidnight(); }

// Seconds since a reference of the day; a reference of an earlier day (a
// larger value) counts from midnight.
double seit(double start) {
  const double now = jetzt();
  return now >= start ? now - start : now;
}


bool beginnt(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && text.compare(0, word.size(), word) == 0;
}

std::string param(std::string_view payload, std::string_view key) { return GetParameterWertVon(payload, key); }

std::string sekundenText(double s) {
  return std::string(textutil::ltrimView(lang::formatNumber(s, 12, 2)));
}

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// One connection: the socket, the thread and what the loop keeps.
struct Verbindung {
  Verbindung(ClientThread& t, Value s) : thread(t), self(std::move(s)) {}
  ClientThread& thread;
  Value self;
  // The program's own server object of the connection (the monitor's), nil
  // for the base server's connections, and then the side its transfers run
  // for: the connection's own time-outs and its Meldung.
  Value programmServer;
  Seite* seite = nullptr;
  int socket = 0;
  std::string cStatus;
  std::string cVorSpann;
  std::string cInhalt;
  std::string identitaet;
  std::string cSbNr;
  Value xWert;
  double nGesKopiert = 0;
  double nFunctSec = 0;
  double nStartSeconds = 0;
};

std::string logDatei(Verbindung& v) { return lang::args::textOr(v.thread.var("LOG_DATEI")); }

std::string alsText(const Value& content) {
  if (content.isText()) return content.text();
  if (content.isNumber()) return lang::numberToTrimmedText(content);
  return {};
}

// The time-outs of a program's own connection are its members
// nTimeOutRecv and nTimeOutSend, as they are when the transfer begins (a
// function the connection runs may change them).
void fristen(Verbindung& v) {
  if (!v.seite) return;
  const auto frist = [&](const char* name) {
    const long long n = lang::args::intOr(v.thread.var(name));
    return n > 0 ? static_cast<int>(std::min<long long>(n, 86400)) : 300;
  };
  v.seite->recvTimeout = frist("nTimeOutRecv");
  v.seite->sendTimeout = frist("nTimeOutSend");
}

bool empfange(Verbindung& v) {
  fristen(v);
  Value content;
  v.cVorSpann.clear();
  if (!QxSocket_Get(content, v.socket, &v.cVorSpann, v.self)) return false;
  v.cInhalt = alsText(content);
  return true;
}

bool antworte(Verbindung& v, std::string_view status, const Value& value) {
  fristen(v);
  return QxSocket_Send(status, value, v.socket, {}, nullptr, v.self);
}

// Notes the action of a request: the row's text, and, for a program's own
// server with a log (Aufzeichnung), a line there under the row's client.
void notiere(Verbindung& v, const std::string& text) {
  QxSocket_Meldung(Value(text), 1);
  if (!v.programmServer.isObject()) return;
  const lang::ClassDef* def = v.programmServer.object()->classDef();
  if (!def || !def->findMethod("Aufzeichnung")) return;
  lang::ArgList a{Value(text), v.thread.var("nNr")};
  lang::objectCall(v.programmServer, "Aufzeichnung", a.args());
}

// ---- logon ---------------------------------------------------------------------

bool nachweisVerlangt() {
  return !beginnt(textutil::upperAscii(socketIniText("START-NACHWEIS")), "OFF");
}

// A text for a log line: control characters as "?".
std::string lesbar(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return s;
}

// The older connection threads of the same clerk from the same client.
std::vector<std::shared_ptr<ClientThread>> doppelte(const ClientThread& self, const std::string& kennung) {
  std::vector<std::shared_ptr<ClientThread>> out;
  for (const lang::ThreadRef& t : lang::runningThreads()) {
    auto c = std::dynamic_pointer_cast<ClientThread>(t);
    if (!c || c.get() == &self) continue;
    std::lock_guard lock(c->socketMutex);
    if (c->angemeldet == kennung) out.push_back(c);
  }
  return out;
}

// Fills the clerk's row (exactly his identity, else a new one); its number.
long long zeileAnmelden(const std::string& sb, const std::string& identitaet) {
  long long nr = 0;
  const std::string datum = datumHeute();
  const std::string zeit = zeitHeute();
  withAccessList([&](Value& list) {
    auto& rows = list.arr().items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Value& r = rows[i];
      if (r.isArray() && r.arr().items.size() >= 2 && r.arr().items[1].isText() &&
          r.arr().items[1].text() == identitaet) {
        nr = static_cast<long long>(i) + 1;
        break;
      }
    }
    if (nr == 0) {
      lang::Values cols(kRowColumns);
      cols[6] = Value(0);
      rows.push_back(Value::array(std::move(cols)));
      nr = static_cast<long long>(rows.size());
    }
    Value& row = rows[static_cast<std::size_t>(nr - 1)];
    if (!row.isArray() || row.arr().items.size() < kRowColumns) row = Value::array(lang::Values(kRowColumns));
    auto& c = row.arr().items;
    c[0] = Value(sb);
    c[1] = Value(identitaet);
    c[2] = Value(datum.substr(0, 5) + " " + zeit.substr(0, 5));
    c[3] = Value(std::string());
    c[4] = Value(std::string());
    c[5] = Value(0);
    c[6] = Value(0);
    c[7] = Value(lang::dtos(lang::clock().todayJulian()) + zeit);
    c[8] = Value(std::string());
    c[9] = Value(std::string());
  });
  return nr;
}

// The logon; false when the connection is not served (already closed).
bool anmelden(Verbindung& v) {
  if (!empfange(v)) return false;
  const std::string status = param(v.cVorSpann, "/ST=");
  if (!beginnt(status, "START")) {
    closeConnection(v.socket, v.self);
    return false;
  }
  const std::string sb = param(v.cInhalt, "/SB=");
  v.identitaet = param(v.cInhalt, "/SN=") + "/" + param(v.cInhalt, "/SE=");
  if (nachweisVerlangt() && !Passw_UebergabeFuer(param(v.cInhalt, "/UEB="), sb)) {
    QxStrfile(datumHeute() + " " + zeitHeute() + " " + lesbar(sb + " " + v.identitaet) + " Anmeldung ohne Nachweis\r\n",
              kFehlerLog, true);
    closeConnection(v.socket, v.self);
    return false;
  }
  const long long nr = zeileAnmelden(sb, v.identitaet);
  lang::setVariable("nNr", Value(nr));
  v.thread.setVar("nNr", Value(nr));
  v.cSbNr = textutil::rtrim(sb);
  v.thread.setVar("cSbNr", Value(v.cSbNr));

  const std::string kennung = v.cSbNr + " " + v.identitaet;
  if (beginnt(textutil::upperAscii(socketIniText("LOGIN-CHECK")), "ON")) {
    const auto older = doppelte(v.thread, kennung);
    if (!older.empty()) {
      QxStrfile(datumHeute() + " " + zeitHeute() + " " + lesbar(v.identitaet) + " Doppel-Locked \r\n", kFehlerLog,
                true);
      // Only shut down: the older thread's receive fails and it closes its
      // socket itself.
      shutdownConnection(Value(std::static_pointer_cast<lang::Object>(older.front())));
      lang::sleepHundredths(200);
    }
  }
  v.thread.setVar("cQxClient", Value(v.identitaet));
  {
    std::lock_guard lock(v.thread.socketMutex);
    v.thread.angemeldet = kennung;
  }
  QxSocket_Meldung(Value("Start"), 0);
  v.cStatus.clear();
  return true;
}

// ---- the commands ----------------------------------------------------------------

void logDateiSetzen(Verbindung& v, bool loeschen) {
  const std::string name = textutil::rtrim(v.cInhalt);
  const bool erlaubt = pfadErlaubt(name);
  v.thread.setVar("LOG_DATEI", Value(erlaubt ? name : std::string()));
  if (loeschen && erlaubt) QxFErase(name);
}

void logSchreiben(Verbindung& v) {
  voranstellen(logDatei(v), datumHeute() + " " + zeitHeute().substr(0, 5) + " " + v.cInhalt + "\r\n");
}

bool funct(Verbindung& v) {
  const double start = jetzt();
  notiere(v, v.cInhalt + " wird ausgef\x81hrt");
  Value result;
  v.xWert = fuehreAus(v.cInhalt, result) ? result : Value(std::string(kFunctFehler));
  const bool ok = antworte(v, "Ret", v.xWert);
  v.nFunctSec = seit(start);
  return ok;
}

// A file identifier names the temporary archive: letters, digits and a few
// signs only, so that it stays in the temp folder.
bool kennungSicher(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return id.find("..") == std::string_view::npos;
}

bool copy(Verbindung& v) {
  const std::string fname = param(v.cInhalt, "/FNAME=");
  const std::string fid = param(v.cInhalt, "/FID=");
  const double fsize = std::atof(param(v.cInhalt, "/FSIZE=").c_str());
  const bool zip = beginnt(param(v.cInhalt, "/FZIP="), "ON");
  notiere(v, (zip ? "CopyZip: " : "Copy: ") + fname);
  std::string fehler;
  if (!pfadErlaubt(fname) || (zip && !kennungSicher(fid))) {
    antworte(v, "FEHLER", Value("Datei konnte nicht angelegt werden"));
    return false;
  }
  bool ok = false;
  if (zip) {
    ok = QxSocket_CopyGetZip(v.cInhalt, v.socket, fehler, v.self);
    // The unpacked file gets the source's own date and time (an archive
    // keeps times to two seconds only), so the next check finds it equal.
    if (ok && !param(v.cInhalt, "/F_ORI_DATE=").empty())
      QxFileTimeStamp(QxGetDir(fname), param(v.cInhalt, "/F_ORI_DATE="), param(v.cInhalt, "/F_ORI_TIME="));
  } else {
    ok = QxSocket_CopyGet(fname, fsize, fid, v.socket, fehler, v.self);
    if (ok) QxFileTimeStamp(QxGetDir(fname), param(v.cInhalt, "/FDATE="), param(v.cInhalt, "/FTIME="));
  }
  if (ok) v.nGesKopiert += fsize;
  return ok;
}

bool copyFrom(Verbindung& v) {
  const std::string fvon = param(v.cInhalt, "/FVON=");
  const std::string zip = param(v.cInhalt, "/FZIP=");
  const bool gepackt = zip == "RAR" || zip == "ON";
  notiere(v, (gepackt ? "CopyFromZip: " : "CopyFrom: ") + fvon);
  if (!pfadErlaubt(fvon)) {
    // As a file that is not there: the client records it and goes on.
    return antworte(v, "COPY", Value("/ERROR=1/NOFILE=" + fvon));
  }
  std::string fehler;
  bool ok = false;
  if (gepackt) {
    ok = QxSocket_CopyZipServer(v.cInhalt, v.socket, fehler, v.self);
  } else {
    ok = QxSocket_Copy(fvon, param(v.cInhalt, "/FNACH="), v.socket, fehler, v.self);
  }
  if (ok) {
    const std::int64_t size = QxfileSize(fvon);
    if (size > 0) v.nGesKopiert += static_cast<double>(size);
  }
  return ok;
}

bool fileCheck(Verbindung& v) {
  const std::string datei = param(v.cInhalt, "/FNAME=");
  const std::string ftime = param(v.cInhalt, "/FTIME=");
  bool bereit = pfadErlaubt(datei) && Qxfile(datei);
  if (bereit) {
    const std::int32_t d = tagAusDatum(param(v.cInhalt, "/FDATE="));
    bereit = d != 0 && Qxfiledate(datei) == d && beginnt(Qxfiletime(datei), ftime) &&
             static_cast<double>(QxfileSize(datei)) == std::atof(param(v.cInhalt, "/FSIZE=").c_str());
  }
  notiere(v, datei + " ReadCheck " + (bereit ? " " : " nicht ") + "ok zum Transfer");
  return antworte(v, "READYCHECK", Value(bereit ? "VORHANDEN" : "NICHTVORH"));
}

bool fileInfo(Verbindung& v) {
  const std::string name = param(v.cInhalt, "/FVON=");
  const std::string datei = QxGetDir(name);
  const bool da = pfadErlaubt(name) && Qxfile(datei);
  notiere(v, datei + " ReadInfo " + datei + " " + (da ? " " : " nicht ") + " vorhanden");
  std::string info = da ? std::string() : std::string("/F=NO");
  const std::int32_t d = da ? Qxfiledate(datei) : 0;
  const std::string datum = d != 0 ? datumText(d) : std::string();
  info += "/FDATE=" + datum + "/FTIME=" + (da ? Qxfiletime(datei) : std::string()) +
          "/FSIZE=" + std::to_string(da ? QxfileSize(datei) : -1);
  return antworte(v, "READINFO", Value(info));
}

void ende(Verbindung& v) {
  QxSocket_Meldung(Value("Befehle ausgef\x81hrt"));
  QxSocket_StatusMeldung("");
  const std::string protokoll = socketIniText("PROTOKOLL-USER");
  if (protokoll.empty()) return;
  std::string wer = v.cSbNr + " " + v.identitaet;
  wer.resize(25, ' ');
  const double sek = seit(v.nStartSeconds);
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "%9.0f", v.nGesKopiert);
  QxStrfile(datumHeute() + " " + zeitHeute().substr(0, 5) + " " + wer + sekundenText(sek) + " Sek " + " Kopiert " +
                bytes + " Bytes in " + sekundenText(sek - v.nFunctSec) + " Sek \r\n",
            protokoll, true);
}

void speed(Verbindung& v) {
  const long long level = std::atoll(v.cInhalt.c_str());
  if (level >= 1 && level <= 7) v.thread.setPriority(priorityForSpeed(level));
}

// The request loop after the logon.
void anfragen(Verbindung& v) {
  while (!beginnt(v.cStatus, "ENDE")) {
    if (!empfange(v)) return;
    v.cStatus = param(v.cVorSpann, "/ST=");
    const std::string& st = v.cStatus;
    if (beginnt(st, "LOG")) {
      if (beginnt(st, "LOG-DATEI-DEL")) logDateiSetzen(v, true);
      else if (beginnt(st, "LOG-DATEI")) logDateiSetzen(v, false);
      else if (beginnt(st, "LOG-WRITE")) logSchreiben(v);
      if (!antworte(v, "Ret", Value("ok"))) return;
    } else if (st == "FUNCT") {
      if (!funct(v)) return;
    } else if (st == "COPYINHALT") {
      // The content the next Socket_CopyWrite of this connection writes.
      lang::setVariable("xCopyInhalt", Value(v.cInhalt));
      if (!antworte(v, "Ret", Value("ok"))) return;
    } else if (st == "COPY" && beginnt(param(v.cInhalt, "/ERROR="), "1")) {
      // A sender's notice that its file is missing: nothing to receive and
      // nothing to answer; the sender goes on with its next request.
      QxSocket_Meldung(Value("Copy: " + param(v.cInhalt, "/NOFILE=") + " fehlt"), 0);
    } else if (st == "COPY") {
      if (!copy(v)) return;
    } else if (st == "COPYFROM") {
      if (!copyFrom(v)) return;
    } else if (st == "FILECHECK") {
      if (!fileCheck(v)) return;
    } else if (st == "FILEINFO") {
      if (!fileInfo(v)) return;
    } else if (st == "ENDE") {
      ende(v);
      return;
    } else if (st == "SPEED") {
      speed(v);
      if (!antworte(v, "Ret", Value("ok"))) return;
    } else {
      QxSocket_Meldung(Value(st + " Befehl unbekannt"));
      return;
    }
  }
}

void execute(ClientThread& t, const Value& self) {
  Verbindung v(t, self);
  {
    std::lock_guard lock(t.socketMutex);
    v.socket = t.socket;
  }
  v.nStartSeconds = jetzt();
  v.programmServer = t.var("oSocketServer");
  // A program's own connection reports its transfer errors to its row
  // (Meldung with nFehler 1, the text when there is one) instead of to the
  // server object's error fields, and waits by its own time-outs.
  Seite seite;
  seite.fehler = [&v](int, const std::string* text) {
    ZeileMelden(lang::args::intOr(v.thread.var("nNr")), text ? std::optional<Value>(Value(*text)) : std::nullopt, 0,
                1);
  };
  std::optional<SeiteAktiv> aktiv;
  if (v.programmServer.isObject()) {
    v.seite = &seite;
    fristen(v);
    aktiv.emplace(seite);
  }
  // The connection's context for the status functions; the server's own
  // start switches are not the peer's business.
  lang::declarePrivate("nNr", Value(0));
  lang::declarePrivate("nStartSeconds", Value(v.nStartSeconds));
  for (const char* n : {"CP_START", "CP_START1", "CP_START2"}) lang::declarePrivate(n, Value(std::string()));
  lang::declarePrivate("xCopyInhalt", Value(std::string()));

  if (!anmelden(v)) return;
  anfragen(v);
  if (!beginnt(v.cStatus, "ENDE")) {
    QxSocket_Meldung(std::nullopt, 0, 1);
    const std::string log = logDatei(v);
    if (!log.empty()) voranstellen(log, datumHeute() + " " + zeitHeute().substr(0, 5) + " ABBRUCH \r\n");
  }
  QxSocket_Meldung(std::nullopt);
  {
    std::lock_guard lock(t.socketMutex);
    t.angemeldet.clear();
  }
  closeConnection(v.socket, self);
}

const bool kInstalled = (setRequestLoop(&execute), true);

}  // namespace

std::string anmeldeText() {
  Value server;
  std::string client;
  if (lang::tryGetPublic("XP_SocketServer", server) && server.isObject())
    client = lang::args::textOr(server.object()->var("cClientName"));
  const std::string sb = publicText("cp_sbnr");
  return "/SB=" + sb + "/SN=" + textutil::rtrim(publicText("cp_sbname")) + "/SE=" + client +
         Passw_Uebergabe("", sb, publicText("CP_SBGruppe"));
}

}  // namespace qx::socket
