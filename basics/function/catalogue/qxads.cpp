// The server client in use, session values and the session object QxADS
// (see qxads.h).
#include "basics/function/catalogue/qxads.h"

#include <map>
#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/server_data.h"

namespace qx::ads {

namespace {

// A session of the absent client: never connected.
class AbsentSession : public Session {
 public:
  explicit AbsentSession(std::string engine) : engine_(std::move(engine)) {}
  std::string engine() const override { return engine_; }
  bool isConnected() const override { return false; }
  int lastError() const override { return kAdsNoClient; }
  void disconnect() override {}
  table::WorkArea* open(bool, std::string_view, std::string_view, std::optional<bool>, bool) override {
    lang::raiseError(lang::kGenOpen, "The database server's client library is not available", "DBUSEAREA");
  }
  void create(std::string_view, const table::Structure&) override {
    lang::raiseError(lang::kGenOpen, "The database server's client library is not available", "DBCREATE");
  }

 private:
  std::string engine_;
};

struct ClientHolder {
  std::mutex m;
  std::shared_ptr<Client> client = std::make_shared<AbsentAdsClient>();
};
ClientHolder& holder() {
  static ClientHolder h;
  return h;
}

// Areas opened through a session: the area's token and the session's engine.
struct ServedAreas {
  std::mutex m;
  std::map<std::uint64_t, std::string> engines;
};
ServedAreas& served() {
  static ServedAreas s;
  return s;
}

}  // namespace

std::unique_ptr<Session> AbsentAdsClient::newSession(std::string_view engine, std::string_view) {
  return std::make_unique<AbsentSession>(std::string(engine));
}

Client& adsClient() {
  ClientHolder& h = holder();
  std::lock_guard lk(h.m);
  // The holder keeps the client for the process; a replaced client is kept
  // alive by whoever installed it.
  return *h.client;
}

void setAdsClient(std::shared_ptr<Client> client) {
  ClientHolder& h = holder();
  std::lock_guard lk(h.m);
  h.client = client ? std::move(client) : std::make_shared<AbsentAdsClient>();
}

lang::Value sessionValue(std::shared_ptr<Session> s) {
  if (!s) return {};
  auto o = std::make_shared<SessionObject>();
  o->session = std::move(s);
  return lang::Value(lang::ObjectRef(o));
}

std::shared_ptr<Session> sessionOf(const lang::Value& v) {
  if (!v.isObject()) return nullptr;
  auto o = std::dynamic_pointer_cast<SessionObject>(v.object());
  return o ? o->session : nullptr;
}

table::WorkArea* openThrough(Session& s, bool newArea, std::string_view path, std::string_view alias,
                             std::optional<bool> shared, bool readOnly, bool* missing) {
  table::WorkArea* a = missing ? s.openIfThere(newArea, path, alias, shared, readOnly, *missing)
                               : s.open(newArea, path, alias, shared, readOnly);
  if (a) {
    ServedAreas& sv = served();
    std::lock_guard lk(sv.m);
    sv.engines[a->token()] = s.engine();
  }
  return a;
}

std::string areaEngine(const table::WorkArea& a) {
  ServedAreas& sv = served();
  std::lock_guard lk(sv.m);
  auto it = sv.engines.find(a.token());
  return it != sv.engines.end() ? it->second : a.engine().name;
}

namespace {

void buildSessionClass() {
  lang::ClassBuilder<SessionObject>("QxAdsSession")
      .method("isConnected", [](SessionObject& o, lang::Args&) { return lang::Value(o.session && o.session->isConnected()); })
      .method("getLastError",
              [](SessionObject& o, lang::Args&) { return lang::Value(o.session ? o.session->lastError() : 0); })
      .method("disconnect", [](SessionObject& o, lang::Args&) {
        if (o.session) o.session->disconnect();
        return lang::Value(true);
      })
      .build();
}

}  // namespace
}  // namespace qx::ads

namespace qx {

using lang::Value;

namespace {

std::string up(std::string s) {
  for (char& c : s) c = lang::upperAscii(c);
  return s;
}

// PARAMETER/ADS switches the server on with ON or DEF.  A missing or empty
// value does not: a company without the key works locally.
bool adsKeyOn(const Value& ini) {
  const std::string v = INIFindUpper(ini, Value("PARAMETER"), "ADS");
  return !v.empty() && std::string_view("ON,DEF").find(v) != std::string_view::npos;
}

}  // namespace

void QxADS::init() {
  const Value ini = publicValue("aINIFirma");
  const Value statAdm = INIFind(ini, Value("PARAMETER"), "STAT-DATEI");
  const std::int64_t dll = ads::adsClient().loadLibrary("ACE32.DLL");
  oDLL = Value::integer(dll);

  const std::string drive = up(publicText("cQXLaufwerk"));
  std::string startAll = up(publicText("CP_START") + publicText("CP_START1") + publicText("CP_START2"));
  // Data on the local drives never go through the server (an empty drive
  // occurs in the list as well).
  bool on = std::string_view("C:,D:").find(drive) == std::string_view::npos;
  if (on) on = adsKeyOn(ini);
  if (on) on = startAll.find("ADS=OFF") == std::string::npos;
  aktiv = on;
  okReplication = false;
  nDLLConnect = 0;
  okRightChecking = INIFindUpper(ini, Value("PARAMETER"), "ADS-RECHTE").rfind("ON", 0) == 0;
  StartZeit = Value(todayText() + "/" + timeText().substr(0, 5));
  aSetDir = INIFind(ini, Value("PARAMETER"), "SET-DIR");
  cDatenDir = "";
  if (!statAdm.isText() || statAdm.text().empty()) {
    cStatZusatz = "";
  } else {
    const Value stat = INIRead(statAdm.text());
    cStatZusatz = Value(INIFindUpper(stat, Value("DATEI"), "ZUSATZ"));
  }
  oSessionMix = Value();
  lFOXNTX = false;
  nFoxModus = 0;
  nLiLaVersion = 0;
  cDokFileDate = "";
}

void QxADS::destroy() {
  if (oDLL.isNumber() && oDLL.asInt() != 0) {
    ads::adsClient().freeLibrary(oDLL.asInt());
    oDLL = 0;
  }
  if (auto s = ads::sessionOf(oSession)) s->disconnect();
}

namespace {

void buildAdsClass() {
  lang::ClassBuilder<QxADS>("QxADS")
      .member("aktiv", &QxADS::aktiv)
      .member("oSession", &QxADS::oSession)
      .member("oSessionMix", &QxADS::oSessionMix)
      .member("nDLLConnect", &QxADS::nDLLConnect)
      .member("oDLL", &QxADS::oDLL)
      .member("okReplication", &QxADS::okReplication)
      .member("okRightChecking", &QxADS::okRightChecking)
      .member("StartZeit", &QxADS::StartZeit)
      .member("aSetDir", &QxADS::aSetDir)
      .member("cDatenDir", &QxADS::cDatenDir)
      .member("cStatZusatz", &QxADS::cStatZusatz)
      .member("lFOXNTX", &QxADS::lFOXNTX)
      .member("nFoxModus", &QxADS::nFoxModus)
      .member("nLiLaVersion", &QxADS::nLiLaVersion)
      .member("cDokFileDate", &QxADS::cDokFileDate)
      .method("init", [](QxADS& o, lang::Args&) { o.init(); })
      .method("destroy", [](QxADS& o, lang::Args&) { o.destroy(); })
      .method("connectSession", [](QxADS&, lang::Args&) {})
      .build();
}

// DBUSEAREA and DBCREATE with a session object as their engine.
ads::Session& sessionArg(const lang::Value& v, const char* fn) {
  std::shared_ptr<ads::Session> s = ads::sessionOf(v);
  if (!s) lang::raiseError(lang::kGenArg, "The engine argument is neither a name nor a server session", fn);
  if (!s->isConnected()) lang::raiseError(lang::kGenOpen, "The server session is not connected", fn);
  return *s;
}

void installSessionCalls() {
  table::SessionCalls calls;
  calls.open = [](const lang::Value& v, bool newArea, std::string_view path, std::string_view alias,
                  std::optional<bool> shared, bool readOnly) {
    std::shared_ptr<ads::Session> keep = ads::sessionOf(v);
    return ads::openThrough(sessionArg(v, "DBUSEAREA"), newArea, path, alias, shared, readOnly);
  };
  calls.create = [](const lang::Value& v, std::string_view path, const table::Structure& st) {
    std::shared_ptr<ads::Session> keep = ads::sessionOf(v);
    sessionArg(v, "DBCREATE").create(path, st);
  };
  table::setSessionCalls(std::move(calls));
}

// (the classes built when first asked for)
const bool classesBuilt = [] {
  lang::deferClasses({"QxAdsSession", "QxADS"}, [] {
    ads::buildSessionClass();
    buildAdsClass();
  });
  installSessionCalls();
  return true;
}();

}  // namespace

Value NewQxADS() {
  (void)classesBuilt;
  const lang::ClassDef* def = lang::findClass("QxADS");
  lang::ArgList none{};
  return def->newObject(none);
}

std::shared_ptr<QxADS> xpAds() {
  Value v = publicValue("XP_ADS");
  if (!v.isObject()) return nullptr;
  return std::dynamic_pointer_cast<QxADS>(v.object());
}

bool XpAdsAktiv() {
  auto a = xpAds();
  return a && a->aktiv.isTrue();
}

bool XpAdsRightChecking() {
  auto a = xpAds();
  return a && a->okRightChecking.isTrue();
}

std::string XpAdsDatenDir() {
  auto a = xpAds();
  std::string d = a && a->cDatenDir.isText() ? a->cDatenDir.text() : std::string();
  // Before the start of table access has filled it, the data directory is
  // the one the start would give it.
  if (d.empty()) d = QxGetDir({}, "DBF");
  return d;
}

}  // namespace qx
