// The socket server object and its threads.
//
// XP_SocketServer holds one QXSOCKET per program instance (server or client):
// the [SOCKET] settings of the company INI, the access list of the clients
// that logged on (rows: zugriff.h), and the error fields nFehlerStatus and
// cFehlerText of the last socket operation.  SERVERTHREAD listens and starts
// a CLIENTTHREAD for every accepted connection.
//
// Rules between the threads:
// - The access list is read and written only under the object's list lock
//   (withAccessList).
// - A connection's socket belongs to its CLIENTTHREAD.  Another thread (the
//   supervision, a newer logon of the same clerk) only shuts it down
//   (shutdownConnection); the owner's pending receive then fails and the
//   owner closes it, once (closeConnection forgets the number, so it is
//   never closed again nor shut down after the system reused it).
// - The server listens on [SOCKET] ADRESSE of the company INI, on loopback
//   when none is set.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/thread.h"
#include "platform/lang/value.h"

namespace qx::socket {

// Columns of an access-list row (zugriff.h).
inline constexpr std::size_t kRowColumns = 10;

class QxSocketObject : public lang::Object {
 public:
  std::mutex listMutex;
};

class ClientThread : public lang::Thread {
 public:
  ~ClientThread() override;
  std::mutex socketMutex;
  int socket = 0;  // the owner's number; 0 once closed
  // cSbNr + " " + cQxClient once logged on ("" before), read by other
  // threads (the login check) under socketMutex.
  std::string angemeldet;
  // Set when another thread shut the connection down: the owner's receive
  // then fails at once instead of waiting for bytes that cannot come.
  std::atomic<bool> abgeschnitten{false};
  // A connection the listener accepted (not a client's owner record).
  bool angenommen = false;
  // Gives the connection's place among the listener's connections back
  // (set by the listener; run once, when the request loop has ended).
  std::function<void()> freigabe;
  void freigeben();
};

// XP_SocketServer when it holds a QXSOCKET; nullptr otherwise.
std::shared_ptr<QxSocketObject> serverObject();

// Runs fn on the access list (the array value of aListeSocketZugriffe)
// under the list lock; false (fn not run) without a server object.
bool withAccessList(const std::function<void(lang::Value& list)>& fn);

// The value of a key of the company INI's [SOCKET] section, evaluated
// (INIFind), as text without trailing blanks; a number as its text.
std::string socketIniText(std::string_view key);

// The side a frame transfer runs for, when it is not the program's own
// socket server or client (the monitor's client object, whose time-outs,
// sign of life, error fields and socket are its own).  While a Seite is
// installed for a thread (SeiteAktiv), the frame functions of that thread
// take its time-outs, call its sign of life around every transfer, send
// their errors to `fehler` instead of XP_SocketServer and close sockets
// through `schliessen`.
struct Seite {
  int sendTimeout = 300;
  int recvTimeout = 300;
  std::function<void()> lebenszeichen;
  // status -1 leaves the status as it is; text nullptr keeps the text.
  std::function<void(int status, const std::string* text)> fehler;
  std::function<void(int socket)> schliessen;
};
class SeiteAktiv {
 public:
  explicit SeiteAktiv(const Seite& s);
  ~SeiteAktiv();
  SeiteAktiv(const SeiteAktiv&) = delete;
  SeiteAktiv& operator=(const SeiteAktiv&) = delete;

 private:
  const Seite* vorher_;
};
// The side installed for the calling thread; nullptr when none.
const Seite* aktiveSeite();

// Sets the error fields of XP_SocketServer (when it is an object), or
// reports to the installed side.
void setError(int status, const std::string* text);

// The owner ends its connection: closes the socket once.  `thread` is the
// connection's thread object (nil: a socket of no thread, closed directly).
void closeConnection(int socket, const lang::Value& thread);
// Another thread cuts a connection: shuts it down, never closes it.
void shutdownConnection(const lang::Value& thread);

// Did another thread shut this connection thread's socket down?
bool abgeschnitten(const lang::Value& thread);

// The idle time-out of a receive when the caller gives none: [SOCKET]
// GET-TIMEOUT-SEKUNDEN of the company INI, the longest receive before a
// connection is aborted (the supervision's limit too); values up to 10 and
// a missing key give 300 seconds.
int empfangsTimeout();

// The longest frame a receive on this thread's connection accepts: before
// the logon of a server connection kMaxVorStart, after it [SOCKET]
// RAHMEN-MAX-BYTES (the longest frame of the protocol when missing or
// larger); outside a server connection the longest frame.
std::size_t rahmenGrenze(const lang::Value& thread);

// The connections a server serves at once: [SOCKET] VERBINDUNGEN-MAX in all
// (default 256) and VERBINDUNGEN-MAX-ADRESSE from one address (default
// 64: the clerks of a terminal server); the listener closes any further
// one at once, with a line in QXSOCKET_FEHLER.LOG.
inline constexpr int kVerbindungenMax = 256;
inline constexpr int kVerbindungenMaxAdresse = 64;

// Priority of a new connection thread from [SOCKET] SPEED.
int priorityForSpeed(long long speed);

// The request loop a connection thread runs (installed by the request
// handler); without one a connection is closed at once.
using RequestLoop = void (*)(ClientThread& thread, const lang::Value& self);
void setRequestLoop(RequestLoop loop);

// What the Meldung of a program's own connection does with its row (the
// access list's writer, installed by zugriff.h): row number, text (nullopt
// keeps the row's), commands and errors to add.
using ZeilenMeldung = void (*)(long long row, std::optional<lang::Value> text, double count, double errors);
void setZeilenMeldung(ZeilenMeldung fn);

lang::Value newQxSocket(const lang::Value& maskFile = {});

// A program's own listener and connection classes (the monitor's), under
// its names, with the behaviour of SERVERTHREAD and CLIENTTHREAD.  Such a
// listener is made with the program's server object, new(oSocketServer):
// it listens on that object's nPort, keeps the listening socket's number
// in its nSocket (0 when there is none, and again once it has ended) and
// starts each connection as new(nSocket, oSocketServer) of `connection`,
// whose members oSocketServer, nNr (its row), nTimeOutRecv and
// nTimeOutSend (300, the waits of its transfers) and the method
// Meldung(cText, nFehler) come beside CLIENTTHREAD's (anfrage.h).
// Declared once; later calls do nothing.
void declareServerThreadClasses(std::string_view listener, std::string_view connection);
// ServerStart of the QXSOCKET `server` with a listener of `listenerClass`
// made with `programServer`.
lang::Value serverStartWith(const lang::Value& server, std::string_view listenerClass,
                            const lang::Value& programServer);
// The server's tickets in [SOCKET] RESET-DIR: from 08:00 to 19:59 the
// tickets of earlier starts go and this start's .SERVER ticket is written.
// Only the server run does this (a client's object leaves them alone).
void writeServerTicket(const lang::Value& server);
// What the server's form needs before it shows: the XP_ variables saved
// ([SOCKET] SERVER-XPF) and its list's table SOCKETLOG.
void serverFormVorbereiten(const lang::Value& server);
bool QxIfSocket();

}  // namespace qx::socket
