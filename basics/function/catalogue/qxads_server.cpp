// The database server's client on PostgreSQL (see qxads_server.h).
#include "basics/function/catalogue/qxads_server.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <typeinfo>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/settings.h"
#include "platform/os/system.h"
#include "platform/server/activity.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "platform/lang/registry.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"

namespace qx::ads {

namespace {

using lang::Value;
using lang::args::textOr;

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

std::string iniText(const Value& ini, std::string_view key) {
  return trim(textOr(INIFind(ini, Value("PARAMETER"), key)));
}

// The clerk the connections are named after: the clerk number of the
// login, else the system's user.
std::string clerkName() {
  std::string c = trim(publicText("cp_sbnr"));
  if (c.empty()) {
    const char* u = std::getenv("USER");
    c = u && *u ? u : "-";
  }
  return c;
}

server::ConnectSettings settingsFrom(const Value& ini) {
  server::ConnectSettings s;
  s.host = iniText(ini, "ADS-HOST");
  s.port = iniText(ini, "ADS-PORT");
  s.database = iniText(ini, "ADS-DATENBANK");
  s.user = iniText(ini, "ADS-BENUTZER");
  s.passFile = iniText(ini, "ADS-PASSDATEI");
  // TLS as libpq names it (require, verify-ca, verify-full, ...) and the CA
  // file for the verifying modes; empty: PGSSLMODE, else required for a
  // server that is not this machine
  s.sslMode = iniText(ini, "ADS-SSLMODE");
  s.sslRootCert = iniText(ini, "ADS-SSLROOTCERT");
  s.clerk = clerkName();
  s.instance = std::to_string(os::processId());
  return s;
}

// The code of a refused connection: the server's message tells a missing
// database and a refused login from a server that cannot be reached.
int refusalCode(const std::string& message) {
  if (message.find("database \"") != std::string::npos && message.find("does not exist") != std::string::npos)
    return kServerNoDatabase;
  for (const char* login : {"password", "authentication", "role \"", "no pg_hba.conf entry", "permission denied"})
    if (message.find(login) != std::string::npos) return kServerLoginRefused;
  return kServerUnreachable;
}

// The session the work areas' opener uses (the last one connected).
std::mutex g_openerMutex;
std::weak_ptr<server::ServerSession> g_openerSession;

void useAsOpener(const std::shared_ptr<server::ServerSession>& s) {
  std::lock_guard lk(g_openerMutex);
  g_openerSession = s;
  server::installOpener(s);
}

void dropOpener(const std::shared_ptr<server::ServerSession>& s) {
  std::lock_guard lk(g_openerMutex);
  if (g_openerSession.lock() == s) {
    server::installOpener(nullptr);
    g_openerSession.reset();
  }
}

std::shared_ptr<server::ServerSession> openerSession() {
  std::lock_guard lk(g_openerMutex);
  return g_openerSession.lock();
}

class ServerAdsSession : public Session {
 public:
  ServerAdsSession(std::string engine, const server::ConnectSettings& s) : engine_(std::move(engine)) {
    // "ADSMIX" sessions open their areas with the mixed engine, the others
    // ("ADSDBE" followed by the server's name) with the server engine.
    base_ = engine_.rfind("ADSMIX", 0) == 0 ? "ADSMIX" : "ADSDBE";
    table::dbeLoad("ADSDBE");
    if (s.host.empty()) {
      error_ = kServerNotConfigured;
      return;
    }
    try {
      session_ = std::make_shared<server::ServerSession>(s);
      useAsOpener(session_);
    } catch (const table::TableError& e) {
      error_ = refusalCode(e.what());
      message_ = e.what();
    }
  }
  ~ServerAdsSession() override {
    if (session_) dropOpener(session_);
  }

  std::string engine() const override { return engine_; }
  bool isConnected() const override { return session_ && session_->connected(); }
  int lastError() const override { return error_; }
  std::string lastMessage() const override { return message_; }
  void disconnect() override {
    if (!session_) return;
    dropOpener(session_);
    session_->disconnect();
  }

  table::WorkArea* open(bool newArea, std::string_view path, std::string_view alias, std::optional<bool> shared,
                        bool readOnly) override {
    return oeffne(newArea, path, alias, shared, readOnly, nullptr);
  }
  table::WorkArea* openIfThere(bool newArea, std::string_view path, std::string_view alias,
                               std::optional<bool> shared, bool readOnly, bool& missing) override {
    missing = false;
    return oeffne(newArea, path, alias, shared, readOnly, &missing);
  }

  void create(std::string_view path, const table::Structure& s) override {
    if (!isConnected())
      lang::raiseError(lang::kGenOpen, "No connection to the database server " + message_, std::string(path));
    try {
      session_->create(path, s);
    } catch (const table::TableError& e) {
      table::raiseTableError(e, "DBCREATE");
    }
  }

  server::ServerSession* server() { return session_.get(); }

 private:
  // missing given: a table the server does not hold is answered there
  // (asked only after a refused open), not raised.
  table::WorkArea* oeffne(bool newArea, std::string_view path, std::string_view alias, std::optional<bool> shared,
                          bool readOnly, bool* missing) {
    if (!isConnected())
      lang::raiseError(lang::kGenOpen, "No connection to the database server " + message_, std::string(path));
    const bool sh = shared ? *shared : !lang::threadSettings().exclusive;
    std::unique_ptr<table::ServerData> d;
    try {
      d = session_->open(path, sh, readOnly);
    } catch (const table::TableError& e) {
      table::netErr() = false;
      bool da = true;
      if (missing && e.kind() == table::ErrorKind::Open) {
        try {
          da = session_->exists(path);
        } catch (const std::exception&) {
          da = true;  // no answer: the open's own error stands
        }
      }
      if (!da) {
        *missing = true;
        return nullptr;
      }
      table::raiseTableError(e, "DBUSEAREA");
    }
    if (!d) {
      table::netErr() = true;
      return nullptr;
    }
    return table::useServerArea(newArea, base_, std::move(d), alias);
  }

  std::string engine_, base_;
  std::shared_ptr<server::ServerSession> session_;
  int error_ = 0;
  std::string message_;
};

class ServerClient : public Client {
 public:
  // The client library is linked in: a handle that is never 0.
  std::int64_t loadLibrary(std::string_view) override { return 1; }
  void freeLibrary(std::int64_t) override {}

  std::unique_ptr<Session> newSession(std::string_view engine, std::string_view) override {
    return std::make_unique<ServerAdsSession>(std::string(engine), settingsFrom(publicValue("aINIFirma")));
  }

  // ---- management: a connection of its own per question
  int mgConnect(std::string_view, std::int64_t& handle) override {
    handle = 0;
    server::ConnectSettings s = settingsFrom(publicValue("aINIFirma"));
    if (s.host.empty()) return kServerNotConfigured;
    s.instance = server::kManagementInstance;
    try {
      auto c = std::make_unique<server::PgConnection>(s);
      std::lock_guard lk(m_);
      handle = ++next_;
      mg_[handle] = std::move(c);
      return 0;
    } catch (const table::TableError& e) {
      return refusalCode(e.what());
    }
  }
  int mgGetLockOwner(std::int64_t handle, std::string_view table, std::uint32_t recno,
                     std::vector<Value>& owner) override {
    return withMg(handle, [&](server::PgConnection& c) {
      auto who = server::lockOwner(c, table, recno);
      if (!who) return kServerNoLock;
      owner = {Value(who->clerk), Value(who->instance)};
      return 0;
    });
  }
  int mgGetUserNames(std::int64_t handle, std::vector<MgEntry>& users, int& count) override {
    const int room = count;
    count = 0;
    return withMg(handle, [&](server::PgConnection& c) {
      auto clerks = server::connectedClerks(c);
      for (const auto& s : clerks) {
        if (count >= room || static_cast<std::size_t>(count) >= users.size()) break;
        users[static_cast<std::size_t>(count++)] = {Value(s.clerk), Value(s.instance)};
      }
      return 0;
    });
  }
  int mgGetOpenTables(std::int64_t handle, std::string_view user, std::vector<std::string>& tables,
                      int& count) override {
    const int room = count;
    count = 0;
    return withMg(handle, [&](server::PgConnection& c) {
      for (const std::string& t : server::openTables(c, user)) {
        if (count >= room || static_cast<std::size_t>(count) >= tables.size()) break;
        tables[static_cast<std::size_t>(count++)] = t;
      }
      return 0;
    });
  }
  int mgDisconnect(std::int64_t handle) override {
    std::lock_guard lk(m_);
    return mg_.erase(handle) ? 0 : kServerNoHandle;
  }

  // ---- the client connection: the session the work areas use
  int connect(std::string_view, std::int64_t& handle) override {
    handle = 0;
    if (!openerSession()) return kServerUnreachable;
    std::lock_guard lk(m_);
    handle = ++next_;
    clients_.insert(handle);
    return 0;
  }
  // A data dictionary is the server schema of its folder (the schema that
  // holds the folder's tables and their catalogue): the connection logs in
  // as the dictionary's administrator (user and password are settings of
  // the installation, handed over by the caller) into that schema.
  int connect60(std::string_view path, int, std::string_view user, std::string_view password, int,
                std::int64_t& handle) override {
    handle = 0;
    server::ConnectSettings s = settingsFrom(publicValue("aINIFirma"));
    if (s.host.empty()) return kServerNotConfigured;
    if (user.empty()) return kServerLoginRefused;
    s.instance = server::kManagementInstance;
    try {
      auto c = std::make_unique<server::PgConnection>(s, user, password);
      const std::string schema = server::schemaOf(path);
      server::PgResult r = c->run("SELECT 1 FROM pg_namespace WHERE nspname = $1", {{schema}}, "DICTIONARY " + schema);
      if (r.rows() != 1) return kServerNoTable;  // no table of the folder on the server
      c->exec("SET search_path = " + c->identifier(schema), "DICTIONARY " + schema);
      std::lock_guard lk(m_);
      handle = ++next_;
      dd_[handle] = std::move(c);
      return 0;
    } catch (const table::TableError& e) {
      return refusalCode(e.what());
    }
  }
  int disconnect(std::int64_t handle) override {
    std::lock_guard lk(m_);
    return clients_.erase(handle) || dd_.erase(handle) ? 0 : kServerNoHandle;
  }
  // Closes every server table of the calling thread's work areas; the
  // server then holds none of their locks.
  int closeAllTables(std::int64_t handle) override {
    {
      std::lock_guard lk(m_);
      if (!clients_.count(handle)) return kServerNoHandle;
    }
    table::KeepArea keep;
    for (int n = table::highestArea(); n >= 1; --n) {
      table::WorkArea* a = table::areaAt(n);
      if (!a || !a->server()) continue;
      table::selectArea(n);
      try {
        table::closeArea();
      } catch (...) {
      }
    }
    return 0;
  }
  int checkExistence(std::int64_t handle, std::string_view file, bool& exists) override {
    exists = false;
    {
      std::lock_guard lk(m_);
      if (!clients_.count(handle)) return kServerNoHandle;
    }
    auto s = openerSession();
    if (!s) return kServerUnreachable;
    try {
      exists = s->exists(file);
      return 0;
    } catch (const table::TableError&) {
      return kServerQueryFailed;
    }
  }

  // ---- data dictionaries: the server schema of the dictionary's folder.
  // Creating one makes the schema (the connection of the caller's session
  // logs in as the company's user); no dictionary file is written, and the
  // description has no place.
  int ddCreate(std::string_view path, bool, std::string_view, std::int64_t& handle) override {
    handle = 0;
    auto s = openerSession();
    if (!s) return kServerUnreachable;
    try {
      s->connectionFor(path);
      return 0;
    } catch (const table::TableError& e) {
      return refusalCode(e.what());
    }
  }
  // A table is in a dictionary when it is on the server: the schema of its
  // folder lists it in its catalogue.  Tables come there by the transfer
  // tool (QxADSUpload, QxADSUploadFirma); adding one that is not there is
  // refused with kServerNoTable.
  int ddAddTable(std::int64_t handle, std::string_view, std::string_view path, int, int) override {
    return withDd(handle, [&](server::PgConnection& c) {
      return tableOnServer(c, server::schemaOf(path), server::tableOf(path)) ? 0 : kServerNoTable;
    });
  }
  // Any property of a table the dictionary holds is its name (the buffer
  // no longer blank); a table it does not hold leaves the buffer as it is.
  // A name with a folder prefix (the folder's ":" dropped and "\" made
  // "_") is looked up in the schema of that folder.
  int ddGetTableProperty(std::int64_t handle, std::string_view name, int, std::string& buffer) override {
    return withDd(handle, [&](server::PgConnection& c) {
      const std::string n(name);
      server::PgResult sch = c.run("SELECT current_schema()", {}, "DICTIONARY");
      bool found = sch.rows() == 1 && tableOnServer(c, std::string(sch.get(0, 0)), server::tableOf(n));
      for (std::size_t i = n.find('_'); !found && i != std::string::npos; i = n.find('_', i + 1))
        found = tableOnServer(c, server::schemaOf(n.substr(0, i) + "\\X.DBF"), server::tableOf(n.substr(i + 1)));
      if (!found) return kServerNoTable;
      const std::size_t room = buffer.empty() ? n.size() : buffer.size();
      buffer = n.substr(0, room);
      if (buffer.size() < room) buffer.append(room - buffer.size(), ' ');
      return 0;
    });
  }
  // Replication (publication, articles, subscription) has no counterpart:
  // see the class comment in qxads_server.h.
  int ddCreatePublication(std::int64_t, std::string_view, std::string_view, int) override {
    return kServerUnsupported;
  }
  int ddCreateArticle(std::int64_t, std::string_view, std::string_view, std::string_view, int) override {
    return kServerUnsupported;
  }
  int ddCreateSubscription(std::int64_t, std::string_view, std::string_view, std::string_view, std::string_view,
                           std::string_view, std::string_view, bool, std::string_view, int) override {
    return kServerUnsupported;
  }

 private:
  template <class F>
  int withMg(std::int64_t handle, F f) {
    server::PgConnection* c = nullptr;
    {
      std::lock_guard lk(m_);
      auto it = mg_.find(handle);
      if (it == mg_.end()) return kServerNoHandle;
      c = it->second.get();
    }
    try {
      return f(*c);
    } catch (const table::TableError&) {
      return kServerQueryFailed;
    }
  }

  template <class F>
  int withDd(std::int64_t handle, F f) {
    server::PgConnection* c = nullptr;
    {
      std::lock_guard lk(m_);
      auto it = dd_.find(handle);
      if (it == dd_.end()) return kServerNoHandle;
      c = it->second.get();
    }
    try {
      return f(*c);
    } catch (const table::TableError&) {
      return kServerQueryFailed;
    }
  }
  // Is the table in the catalogue of the schema?
  static bool tableOnServer(server::PgConnection& c, const std::string& schema, const std::string& table) {
    server::PgResult cat = c.run("SELECT to_regclass($1) IS NOT NULL", {{c.identifier(schema) + ".qx_tables"}}, "DICTIONARY");
    if (cat.rows() != 1 || cat.get(0, 0) != "t") return false;
    server::PgResult r = c.exec("SELECT 1 FROM " + c.identifier(schema) + ".qx_tables WHERE tab = $1", {{table}}, "DICTIONARY");
    return r.rows() == 1;
  }

  std::mutex m_;
  std::int64_t next_ = 0;
  std::map<std::int64_t, std::unique_ptr<server::PgConnection>> dd_;  // dictionary connections
  std::map<std::int64_t, std::unique_ptr<server::PgConnection>> mg_;
  std::set<std::int64_t> clients_;
};

}  // namespace

std::shared_ptr<Client> newServerClient() { return std::make_shared<ServerClient>(); }

bool installServerClientFor(const Value& firmaIni) {
  Client& c = adsClient();
  if (dynamic_cast<ServerClient*>(&c)) return true;
  if (typeid(c) != typeid(AbsentAdsClient)) return false;  // a client a test installed
  const std::string on = INIFindUpper(firmaIni, Value("PARAMETER"), "ADS");
  if (on.empty() || std::string_view("ON,DEF").find(on) == std::string_view::npos) return false;
  if (iniText(firmaIni, "ADS-HOST").empty()) return false;
  setAdsClient(newServerClient());
  return true;
}

}  // namespace qx::ads

// ---- the transfer tool by name ------------------------------------------------

namespace qx::ads {
namespace {

// The connected company's session, else one made from the company INI for
// the length of the call.
std::shared_ptr<server::ServerSession> transferSession(const char* fn) {
  if (auto s = openerSession()) return s;
  server::ConnectSettings st = settingsFrom(publicValue("aINIFirma"));
  if (st.host.empty())
    lang::raiseError(lang::kGenOpen, "The company INI names no database server (PARAMETER/ADS-HOST)", fn);
  try {
    return std::make_shared<server::ServerSession>(st);
  } catch (const table::TableError& e) {
    table::raiseTableError(e, fn);
  }
}

}  // namespace

std::uint32_t ServerUpload(const std::string& dbf, const std::vector<std::string>& ntx, bool replace) {
  auto s = transferSession("QXADSUPLOAD");
  try {
    return server::upload(*s, dbf, ntx, replace).records;
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "QXADSUPLOAD");
  }
}

std::uint32_t ServerDownload(const std::string& serverPath, const std::string& targetDbf, bool withOrders) {
  auto s = transferSession("QXADSDOWNLOAD");
  try {
    return server::download(*s, serverPath, targetDbf, withOrders).records;
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "QXADSDOWNLOAD");
  }
}

void ServerExchange(const std::string& path, const std::string& successorPath, const std::string& backupPath) {
  auto s = transferSession("QXADSEXCHANGE");
  try {
    server::exchange(*s, path, successorPath, backupPath);
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "QXADSEXCHANGE");
  }
}

bool ServerCompany(const Value& firmaIni) {
  const std::string on = INIFindUpper(firmaIni, Value("PARAMETER"), "ADS");
  return !on.empty() && std::string_view("ON,DEF").find(on) != std::string_view::npos &&
         !iniText(firmaIni, "ADS-HOST").empty();
}

namespace {

// The session for another company: the connected one when it names the
// same server, database and user, else one of the company's settings.
std::shared_ptr<server::ServerSession> sessionFor(const Value& firmaIni, const std::string& path, const char* fn) {
  const server::ConnectSettings st = settingsFrom(firmaIni);
  if (auto s = openerSession()) {
    const server::ConnectSettings& o = s->settings();
    if (o.host == st.host && o.port == st.port && o.database == st.database && o.user == st.user) return s;
  }
  try {
    return std::make_shared<server::ServerSession>(st);
  } catch (const table::TableError& e) {
    lang::raiseError(lang::kGenOpen, e.what(), path + " (" + fn + ")");
  }
}

}  // namespace

table::WorkArea* ServerOpenFor(const Value& firmaIni, const std::string& path, const std::string& alias) {
  auto s = sessionFor(firmaIni, path, "DBUSEAREA");
  table::dbeLoad("ADSDBE");
  std::unique_ptr<table::ServerData> d;
  try {
    d = s->open(path, true, true);
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "DBUSEAREA");
  }
  table::netErr() = !d;
  if (!d) return nullptr;
  return table::useServerArea(true, "ADSDBE", std::move(d), alias);
}

bool ServerExistsFor(const Value& firmaIni, const std::string& path) {
  auto s = sessionFor(firmaIni, path, "QXFILE");
  try {
    return s->exists(path);
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "QXFILE");
  }
}

std::optional<std::int64_t> ServerChanged(const std::string& path, bool* settled) {
  if (settled) *settled = false;
  auto s = openerSession();
  if (!s) return std::nullopt;
  try {
    const auto st = s->changeStamp(path);
    if (!st) return std::nullopt;
    if (settled) *settled = st->settled;
    return st->seconds;
  } catch (const table::TableError& e) {
    table::raiseTableError(e, "QXADSCHANGED");
  }
}

}  // namespace qx::ads

// QxADSUpload(cDBF, aNTX, lReplace) -> records; QxADSDownload(cServerPfad,
// cZielDBF) -> records.
QX_FUNCTION(QxADSUpload) {
  std::vector<std::string> ntx;
  if (args[1].isArray())
    for (const qx::Value& v : args[1].arr().items)
      if (v.isText()) ntx.push_back(v.text());
  if (args[1].isText() && !args[1].text().empty()) ntx.push_back(args[1].text());
  return qx::Value(static_cast<double>(qx::ads::ServerUpload(qx::lang::args::textOr(args[0]), ntx, args[2].isTrue())));
}
QX_FUNCTION(QxADSDownload) {
  return qx::Value(static_cast<double>(
      qx::ads::ServerDownload(qx::lang::args::textOr(args[0]), qx::lang::args::textOr(args[1]))));
}
