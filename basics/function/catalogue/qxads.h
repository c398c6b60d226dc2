// The database-server side of table access: the client library of the
// server behind one narrow interface, the server sessions the openers use,
// and the session object QxADS that every program instance keeps in the
// public XP_ADS.
//
// The server's client library does not exist on this platform.  The client
// installed at start (AbsentAdsClient) reports the library as not loaded,
// never connects a session and answers every call with kAdsNoClient, so
// every caller takes its "no server" path.  A real client, or a test
// client, can be installed with setAdsClient.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace qx::ads {

// The result code of every call when the client library is missing.
inline constexpr int kAdsNoClient = -1;

// A server session: a connection through which the table engine opens and
// creates tables on the server.
class Session {
 public:
  virtual ~Session() = default;
  // The engine the session was made for ("ADSDBE...", "ADSMIX").
  virtual std::string engine() const = 0;
  virtual bool isConnected() const = 0;
  virtual int lastError() const = 0;
  // The server's own words for the last refusal ("" when it gave none).
  virtual std::string lastMessage() const { return {}; }
  virtual void disconnect() = 0;
  // Opens a table (path without extension allowed) in a new or the current
  // work area.  nullptr with the network error set when the table is held
  // by another user; other failures raise runtime errors.
  virtual table::WorkArea* open(bool newArea, std::string_view path, std::string_view alias,
                                std::optional<bool> shared, bool readOnly) = 0;
  // Creates a table file with the structure.
  virtual void create(std::string_view path, const table::Structure& s) = 0;
  // Opens as open does, except for a table that is not there: nullptr with
  // missing set and no runtime error, as the catalogue's openers answer a
  // table file missing in the folder.
  virtual table::WorkArea* openIfThere(bool newArea, std::string_view path, std::string_view alias,
                                       std::optional<bool> shared, bool readOnly, bool& missing) {
    missing = false;
    return open(newArea, path, alias, shared, readOnly);
  }
};

// One user entry of the management user list: name and further elements.
using MgEntry = std::vector<lang::Value>;

// The client library of the server, called by name in the original
// program; here one method per client function.  Every call returns the
// client's result code (0 = success).
class Client {
 public:
  virtual ~Client() = default;
  // Loads the library by name; the handle, 0 when it cannot be loaded.
  virtual std::int64_t loadLibrary(std::string_view name) = 0;
  virtual void freeLibrary(std::int64_t handle) = 0;
  // A session of the table engine for an engine name and a server; it may
  // come back unconnected (isConnected false, lastError set).
  virtual std::unique_ptr<Session> newSession(std::string_view engine, std::string_view server) = 0;

  // Management functions.
  virtual int mgConnect(std::string_view server, std::int64_t& handle) = 0;
  virtual int mgGetLockOwner(std::int64_t handle, std::string_view table, std::uint32_t recno,
                             std::vector<lang::Value>& owner) = 0;
  virtual int mgGetUserNames(std::int64_t handle, std::vector<MgEntry>& users, int& count) = 0;
  virtual int mgGetOpenTables(std::int64_t handle, std::string_view user, std::vector<std::string>& tables,
                              int& count) = 0;
  virtual int mgDisconnect(std::int64_t handle) = 0;

  // Client connection and files.
  virtual int connect(std::string_view server, std::int64_t& handle) = 0;
  virtual int connect60(std::string_view path, int serverType, std::string_view user, std::string_view password,
                        int options, std::int64_t& handle) = 0;
  virtual int disconnect(std::int64_t handle) = 0;
  virtual int closeAllTables(std::int64_t handle) = 0;
  virtual int checkExistence(std::int64_t handle, std::string_view file, bool& exists) = 0;
  // The server engine's test of the workstation user's own rights on the
  // table files (on by default).  Without a server there is nothing to
  // switch.
  virtual void setRightsChecking(bool) {}

  // Data dictionaries and replication.
  virtual int ddCreate(std::string_view path, bool encrypt, std::string_view description, std::int64_t& handle) = 0;
  virtual int ddAddTable(std::int64_t handle, std::string_view name, std::string_view path, int tableType,
                         int charType) = 0;
  virtual int ddGetTableProperty(std::int64_t handle, std::string_view name, int property, std::string& buffer) = 0;
  virtual int ddCreatePublication(std::int64_t handle, std::string_view name, std::string_view comment,
                                  int options) = 0;
  virtual int ddCreateArticle(std::int64_t handle, std::string_view publication, std::string_view object,
                              std::string_view rowColumns, int options) = 0;
  virtual int ddCreateSubscription(std::int64_t handle, std::string_view name, std::string_view publication,
                                   std::string_view target, std::string_view user, std::string_view password,
                                   std::string_view queue, bool forward, std::string_view comment, int options) = 0;
};

// The client in use (the absent one unless another was installed).
Client& adsClient();
// Installs a client (nullptr: the absent one again).
void setAdsClient(std::shared_ptr<Client> client);

// The client of this platform: no library, no connection, every call fails
// with kAdsNoClient; sessions it makes are never connected.
class AbsentAdsClient : public Client {
 public:
  std::int64_t loadLibrary(std::string_view) override { return 0; }
  void freeLibrary(std::int64_t) override {}
  std::unique_ptr<Session> newSession(std::string_view engine, std::string_view server) override;
  int mgConnect(std::string_view, std::int64_t& h) override { return h = 0, kAdsNoClient; }
  int mgGetLockOwner(std::int64_t, std::string_view, std::uint32_t, std::vector<lang::Value>&) override {
    return kAdsNoClient;
  }
  int mgGetUserNames(std::int64_t, std::vector<MgEntry>&, int& count) override { return count = 0, kAdsNoClient; }
  int mgGetOpenTables(std::int64_t, std::string_view, std::vector<std::string>&, int& count) override {
    return count = 0, kAdsNoClient;
  }
  int mgDisconnect(std::int64_t) override { return kAdsNoClient; }
  int connect(std::string_view, std::int64_t& h) override { return h = 0, kAdsNoClient; }
  int connect60(std::string_view, int, std::string_view, std::string_view, int, std::int64_t& h) override {
    return h = 0, kAdsNoClient;
  }
  int disconnect(std::int64_t) override { return kAdsNoClient; }
  int closeAllTables(std::int64_t) override { return kAdsNoClient; }
  int checkExistence(std::int64_t, std::string_view, bool& exists) override { return exists = false, kAdsNoClient; }
  int ddCreate(std::string_view, bool, std::string_view, std::int64_t& h) override { return h = 0, kAdsNoClient; }
  int ddAddTable(std::int64_t, std::string_view, std::string_view, int, int) override { return kAdsNoClient; }
  int ddGetTableProperty(std::int64_t, std::string_view, int, std::string&) override { return kAdsNoClient; }
  int ddCreatePublication(std::int64_t, std::string_view, std::string_view, int) override { return kAdsNoClient; }
  int ddCreateArticle(std::int64_t, std::string_view, std::string_view, std::string_view, int) override {
    return kAdsNoClient;
  }
  int ddCreateSubscription(std::int64_t, std::string_view, std::string_view, std::string_view, std::string_view,
                           std::string_view, std::string_view, bool, std::string_view, int) override {
    return kAdsNoClient;
  }
};

// ---- session objects as values -----------------------------------------

// The value form of a session (what XP_ADS:oSession holds).
class SessionObject : public lang::Object {
 public:
  std::string_view className() const override { return "QxAdsSession"; }
  std::shared_ptr<Session> session;
};
// A value holding the session; the session of a value (nullptr when the
// value holds none).
lang::Value sessionValue(std::shared_ptr<Session> s);
std::shared_ptr<Session> sessionOf(const lang::Value& v);

// Opens through a session and notes the area as served by it, so that the
// engine name of the area tells the server (see areaEngine).  With missing
// given, a table that is not there is answered there (openIfThere).
table::WorkArea* openThrough(Session& s, bool newArea, std::string_view path, std::string_view alias,
                             std::optional<bool> shared, bool readOnly, bool* missing = nullptr);
// The name of the engine that drives an area: the session's engine when the
// area was opened through a session, else the table engine's name.
std::string areaEngine(const table::WorkArea& a);

}  // namespace qx::ads

namespace qx {

// The session object of a program instance (class QxADS).
class QxADS : public lang::Object {
 public:
  std::string_view className() const override { return "QxADS"; }

  lang::Value aktiv = false;
  lang::Value oSession;
  lang::Value oSessionMix;
  lang::Value nDLLConnect = 0;
  lang::Value oDLL = 0;
  lang::Value okReplication = false;
  lang::Value okRightChecking = false;
  lang::Value StartZeit = "";
  lang::Value aSetDir;
  lang::Value cDatenDir = "";
  lang::Value cStatZusatz = "";
  lang::Value lFOXNTX = false;
  lang::Value nFoxModus = 0;
  lang::Value nLiLaVersion = 0;
  lang::Value cDokFileDate = "";

  void init();
  void destroy();
};

// Makes a QxADS object (init run), as the class function's new does.
lang::Value NewQxADS();
// The QxADS object in XP_ADS, nullptr when XP_ADS holds none.
std::shared_ptr<QxADS> xpAds();
// XP_ADS:aktiv, false without an object.
bool XpAdsAktiv();
// XP_ADS:okRightChecking, false without an object.
bool XpAdsRightChecking();
// XP_ADS:cDatenDir; while it is empty (or there is no object) the company's
// directory for DBF files, as the start of table access sets it.
std::string XpAdsDatenDir();

}  // namespace qx
