// The monitor's socket client object and its request runner.
//
// QxClientSocket holds what one socket client task needs to talk to a
// monitor socket server: the configured servers (QxSocket.DBI [PARAMETER]
// CLIENT-PORTS, each "server:port"), the one in use, the open connection
// (nSocket, 0 = none), the time-outs (540 s each way, idle time-outs), the
// connection attempts and the wait between passes, and the progress and
// error members the monitor's socket display reads (cFehlerText,
// nFehlerStatus, nZustand, cAktVorgang, nSizeGesamt, nSizeAktuell,
// tfUpdateProgress, tfTransferWhg, nZeitBisTransfer).  All of them are
// members held by name, so the display thread reads them under the
// object's own lock.
//
// Frames go through the base library's codec (frame.h) with this object as
// the side: its time-outs, its sign of life (element 3 of its task's
// cargo), its error members and its socket.  The object never connects by
// itself: QxMoSocket_Befehl connects, logs on, runs one request list, sends
// ENDE and closes.
//
// Request list: a text (a FUNCT call), one request {word, ...} or an array
// of them.  Words: COPY {word, local source, target on the server},
// COPYFROM {word, source on the server, local target}, any other word
// {word, parameter} answered by "Ret" (FUNCT, LOG, LOG-DATEI, LOG-DATEI-DEL,
// LOG-WRITE, SPEED); COPYZIP and COPYFROMZIP {word, source, target}
// (zipped, gepackt.h), COPYLOCK and COPYLOCKZIP {word, local source,
// target} (moved); DIR_COPYFROMZIP[ options] {word, {server folder with
// mask, local folder}, server base, local base} fetches a folder zipped
// into the same path below the local base (gepackt.h); a local folder
// other than the server folder's path fails with "ERROR: ... nicht
// verfügbar".
// Results: {overall success, one outcome per started request}; outcomes
// beginning with "ok" are successes, "noFile" is a file missing on the
// server (no failure), "noConn" no connection.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::monitor::socket {

using lang::Value;

// The monitor a client belongs to, named weakly: the monitor holds its
// client (oAktiverSocket), so a strong reference back would keep both alive
// for ever once neither is used any more.
class MonitorRef {
 public:
  MonitorRef& operator=(const Value& v) {
    w_ = v.isObject() ? v.object() : nullptr;
    return *this;
  }
  operator Value() const {
    if (lang::ObjectRef o = w_.lock()) return Value(std::move(o));
    return Value();
  }
  bool isObject() const { return !w_.expired(); }
  bool isNil() const { return w_.expired(); }

 private:
  std::weak_ptr<lang::Object> w_;
};

class ClientSocket : public lang::Object {
 public:
  MonitorRef mon;  // the monitor object (nil outside a monitor)
  Value cargo;     // the task's cargo {stop flag, queue, sign of life, results}
};

// QxSocket.DBI of the monitor's INI table as an INI array.
Value socketDbi();

// A new client object: start entry nPortNr (from 1) of the server list,
// task number nThreadNr.  `mon` and `cargo` tie it to its task; with a
// monitor it becomes the monitor's oAktiverSocket.
Value neuerClient(int nPortNr, int nThreadNr, const Value& mon = {}, const Value& cargo = {});

ClientSocket* alsClient(const Value& v);

void SetTimestamp(ClientSocket& c);
int SetServerAdresse(ClientSocket& c, const std::string& adresse, int port);
// "Socket <task>:<port> <text>" into the monitor's log of category nLog.
void Aufzeichnung(ClientSocket& c, const std::string& text, int nLog = 10);

bool Send(ClientSocket& c, std::string_view status, const Value& wert, std::string_view erwartet = {},
          Value* antwort = nullptr);
bool Get(ClientSocket& c, Value& inhalt, std::string* vorspann = nullptr);

// One file to the peer: "ok", "noFile" (no source; nothing announced),
// "error", "Lesefehler", "error Send", "error File" (transfer.h).
std::string Copy(ClientSocket& c, std::string_view von, std::string_view nach, std::string_view zusatz = {});
// One file zipped to the server, unless it holds the same version: "ok
// vorh", "ok kopiert", "ok nicht" (no source), "error ..." (gepackt.h).
std::string CopyZip(ClientSocket& c, std::string_view von, std::string_view nach);
// One file zipped from the server; the request "/FVON=../FNACH=../FZIP=ON/".
std::string CopyZipFromServerFile(ClientSocket& c, std::string_view anfrage);
// A server folder fetched zipped: the listing of aVonDirName ({folder with
// mask} or the text) below cVonLw on the server, each file missing or
// different here fetched below cNachLw (gepackt.h: the five result texts).
Value CopyZipFromServerDir(ClientSocket& c, const Value& aVonDirName, std::string_view cVonLw,
                           std::string_view cNachLw, std::string_view cCopyPara);
// Moves a file to the server: while it travels it is "<source>.thread<task>";
// after a success it is gone (a .TRA file with [PARAMETER] TRA-SICHERUNG
// keeps its name and the setting runs), otherwise it has its name back.
// A leftover lock name of this task (a killed run) is repaired first.
std::string CopyLock(ClientSocket& c, std::string_view von, std::string_view nach, bool zip);
// One file from the peer (after its COPY announcement).
bool CopyGet(ClientSocket& c, std::string_view nach, double groesse, std::string_view id);

// Runs one request list; aReturn gets the results.  With nID > 0 the
// results also go into the entry nID of the task's result list.
bool QxMoSocket_Befehl(ClientSocket& c, const Value& xBefehl, int nID, Value& aReturn);

// Files from the server: each entry of aCopy (a name with a mask below
// lwVon on the server, or {name, its folder}) is fetched zipped into the
// same path below lwNach (DIR_COPYFROMZIP, files up to date here stay);
// the day log logDatei (started afresh on a new day), the server's log
// serverLog, and with `loesch` the server files this fetch took over (its
// detail lines "ok kopiert" or "ok vor") are deleted there.  The day log's
// text and the detail blocks.
std::string QxMoSocket_DateiCopyFrom(ClientSocket& c, const Value& aCopy, const std::string& lwVon,
                                     const std::string& lwNach, const std::string& logDatei,
                                     const std::string& serverLog, const std::string& copyPara, bool loesch,
                                     const std::string& nachCopyFct);
// Files to the server: each entry of aCopy (a name with a file mask below
// lwVon, or {name, target folder below lwNach}; "JJJJ", "VJJJ", "VVJJ",
// "VVVJ" become years) is listed here and sent as one request list (COPY,
// or COPYLOCK when moving, "ZIP" appended when zipped), again until every
// file is "ok" or "noFile" or one fails (the run stops there).  Names with
// a time mark "_[HHMM]" later than now wait; leftovers "*.thread?" of cut
// moves are repaired first.  nachCopyFct runs on the server after each
// entry.  "<n> Dateien Kopiert " + the error text.
std::string QxMoSocket_DateiCopyTo(ClientSocket& c, const Value& aCopy, const std::string& lwVon,
                                   const std::string& lwNach, bool zip, bool loesch, const std::string& nachCopyFct,
                                   const Value& functArt, const std::string& functFirma);
// The server check: the monitor host's sign of life at the server; when the
// list ran, the entry `kennung` of aPruefSocketServer gets today and now.
int QxMoSocket_Servercheck(ClientSocket& c, const std::string& kennung);
// The emergency fetch of a company's merchandise tables: the server
// exports KOP_*.DBF into vDir, they are fetched into vDir's path on nDir's
// drive and imported (NotfallImport); 1 when the local article table
// cannot be opened or the export fails, else "".
Value QxMoSocket_NotfallGetDBF(ClientSocket& c, const std::string& firma, const std::string& vDir,
                               const std::string& nDir);

}  // namespace qx::monitor::socket
