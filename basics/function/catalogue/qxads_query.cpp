// Questions to the database server: lock owners, connected users, their
// open tables, the logged-in sessions, closing the client connection's
// tables.  Each question opens a management connection of its own and
// closes it again; without a server the connection fails and every question
// gives its "no answer" result.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

// Size of the user and table lists handed to the client, and the starting value of their counts.
// The array from QXAdsBenutzerAuslesen also has this length, however few users are connected.
constexpr int kListe = 1000;
const std::string kCrLf = "\r\n";

// Path of the table open under the alias, which is the name the server is asked about; empty when
// no area has the alias.
std::string tableFile(std::string_view alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? a->path() : std::string();
}

using qx::lang::args::textOr;

// A management connection for the length of one question.
class MgVerbindung {
 public:
  // ok_ is true only for result code 0, so a caller must test ok() before it uses handle().
  MgVerbindung() { ok_ = ads::adsClient().mgConnect(publicText("cQXLaufwerk"), h_) == 0; }
  ~MgVerbindung() {
    if (ok_) ads::adsClient().mgDisconnect(h_);
  }
  // A copy would disconnect the same handle a second time in its destructor.
  MgVerbindung(const MgVerbindung&) = delete;
  MgVerbindung& operator=(const MgVerbindung&) = delete;
  bool ok() const { return ok_; }
  std::int64_t handle() const { return h_; }

 private:
  std::int64_t h_ = 0;
  bool ok_ = false;
};

// verbunden separates "no connection" from "nobody there", since both come back as kListe entries:
// without a connection they have no elements, with one they start as two empty values for the
// client to fill.
std::vector<ads::MgEntry> benutzerListe(bool& verbunden) {
  std::vector<ads::MgEntry> users(kListe);
  MgVerbindung mg;
  verbunden = mg.ok();
  if (!mg.ok()) return users;
  for (auto& u : users) u = ads::MgEntry(2);
  int count = kListe;
  ads::adsClient().mgGetUserNames(mg.handle(), users, count);
  return users;
}

}  // namespace

// An empty result means that the connection or the question failed. An answered question gives at
// least the prefix: the owner elements "MEIER" and "PC1" become "Person  MEIER PC1", with two
// blanks after the prefix.
std::string QxADSGetLockUsername(std::string_view cAlias, std::uint32_t nRecno) {
  const std::string cDBF = tableFile(cAlias);
  std::vector<Value> aUser(2);
  std::string cPers = "Person ";
  MgVerbindung mg;
  if (!mg.ok()) return {};
  if (ads::adsClient().mgGetLockOwner(mg.handle(), cDBF, nRecno, aUser) == 0) {
    for (const Value& e : aUser) {
      cPers += ' ';
      cPers += textOr(e);
    }
  } else {
    cPers.clear();
  }
  return cPers;
}

// An empty alias means the current area, and a missing record number the record on which the alias
// stands. False also covers "no answer", so it does not prove that the record is free.
bool QxIsLocked(std::string_view cAliasIn, std::optional<std::uint32_t> nRecno) {
  std::string alias(cAliasIn);
  if (alias.empty()) {
    table::WorkArea* a = table::currentArea();
    if (a) alias = a->alias();
  }
  std::uint32_t recno = 0;
  if (nRecno) {
    recno = *nRecno;
  } else if (table::WorkArea* a = table::areaByAlias(alias)) {
    recno = a->recno();
  }
  // The prefix has to go before the test, because an answer with two empty owner elements still
  // reads "Person" and blanks; what is left trims to nothing and counts as not locked.
  return !trim(replaceAll(QxADSGetLockUsername(alias, recno), "Person ", "")).empty();
}

Value QXAdsBenutzerAuslesen() {
  bool verbunden = false;
  const std::vector<ads::MgEntry> users = benutzerListe(verbunden);
  Value out = Value::newArray(kListe);
  auto& items = out.arr().items;
  if (!verbunden) return out;
  for (std::size_t i = 0; i < users.size(); ++i) items[i] = Value::array(users[i]);
  return out;
}

int QXAdsBenutzer() {
  std::string text = "Aktive ADS-Benutzer am " + publicText("cp_datum") + kCrLf + std::string(33, '=') + kCrLf;
  Value list = QXAdsBenutzerAuslesen();
  // Without a connection the elements were never filled with entries, hence the test for an array
  // before the name is taken.
  for (const Value& e : list.arr().items) {
    if (e.isArray() && !e.arr().items.empty()) text += textOr(e.arr().items[0]);
  }
  text += kCrLf;
  strfile(text, publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "adsuser.log", true);
  return 0;
}

// Without an alias the current area is meant; an alias given but empty yields false and does not
// fall back to it. The test is for a part of the engine name, so "ADSDBE" and "ADSMIX" both match.
bool QxIFADS(std::optional<std::string_view> cAlias) {
  std::string alias;
  if (cAlias) {
    alias = std::string(*cAlias);
  } else if (table::WorkArea* a = table::currentArea()) {
    alias = a->alias();
  }
  if (alias.empty()) return false;
  return contains(up(engineOfAlias(alias)), "ADS");
}

// A connection or a close the client refuses is an error naming the
// client's code: the caller must not take the server's tables for closed
// (their locks held) when they are not.  A handle the client no longer
// knows is not kept for the next call.
bool QxADSCloseData() {
  auto a = xpAds();
  if (!a || !a->aktiv.isTrue()) return false;
  // The handle is opened at the first call and kept in nDLLConnect for later ones; 0 or a value
  // that is not a number stands for "none yet".
  if (!a->nDLLConnect.isNumber() || a->nDLLConnect.asInt() == 0) {
    std::int64_t h = 0;
    const int rc = ads::adsClient().connect(publicText("cQXLaufwerk"), h);
    // A handle of 0 is refused even with result code 0, as it would read as "none yet" at the next
    // call.
    if (rc != 0 || h == 0)
      lang::raiseError(lang::kGenOpen,
                       "No connection to the database server to close its tables (code " + std::to_string(rc) + ")",
                       "QxADSCloseData");
    a->nDLLConnect = Value::integer(h);
  }
  const int rc = ads::adsClient().closeAllTables(a->nDLLConnect.asInt());
  if (rc != 0) {
    // Must come before raiseError, which leaves the function; the next call then finds 0 and
    // connects afresh.
    a->nDLLConnect = Value::integer(0);
    lang::raiseError(lang::kGenClose,
                     "The database server did not close the tables of the connection (code " + std::to_string(rc) +
                         ")",
                     "QxADSCloseData");
  }
  return true;
}

// A session counts as present when the server names a lock owner for its record in QXSITZUNG.
// Every return of false leaves both results empty; with true and nobody present the text is ",".
bool QxADSGetListeAnwesend(Value& aAnwesend, std::string& cAnWesend) {
  aAnwesend = Value::newArray();
  cAnWesend.clear();
  auto a = xpAds();
  if (!a || !a->aktiv.isTrue()) return false;
  table::WorkArea* s = table::areaByAlias("QXSITZUNG");
  if (!s || s->fieldPos("sbnr") == 0) return false;
  {
    table::AreaScope scope(s->number());
    if (!s->get("sbnr").isText()) return false;
  }
  const std::string cDBF = s->path();
  MgVerbindung mg;
  if (!mg.ok()) return false;
  table::AreaScope scope(s->number());
  for (s->goTop(); !s->eof(); s->skip()) {
    const Value sbnr = s->get("sbnr");
    if (trim(textOr(sbnr)).empty()) continue;
    std::vector<Value> aUser(2);
    // An owner without a name does not count, even when the call succeeds.
    if (ads::adsClient().mgGetLockOwner(mg.handle(), cDBF, s->recno(), aUser) == 0 && !aUser.empty() &&
        aUser[0].isText() && !trim(aUser[0].text()).empty()) {
      cAnWesend += trim(textOr(sbnr)) + ",";
      aAnwesend.arr().items.push_back(Value::array({aUser[0], sbnr}));
    }
  }
  // With a comma on both sides, "12" and "15" give ",12,15,", so a search for ",12," cannot hit
  // 112.
  cAnWesend = "," + cAnWesend;
  return true;
}

// Returns one {name, {tables}} pair per user and writes the same to a log. Without a connection
// the array is empty and the log gets just its heading.
Value ADSOffeneDateienErmitteln(bool ptfIndexLauf) {
  Value aTempUsers = Value::newArray();
  {
    MgVerbindung mg;
    if (mg.ok()) {
      std::vector<ads::MgEntry> users(kListe, ads::MgEntry(2));
      int count = kListe;
      ads::adsClient().mgGetUserNames(mg.handle(), users, count);
      // Clears what lies behind the count reported: with 3, entries 3 to 999. A negative count is
      // taken as 0, since converted to size_t it would be huge and the loop would clear nothing.
      for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < users.size(); ++i)
        users[i] = ads::MgEntry(2);
      for (const ads::MgEntry& u : users) {
        if (u.empty() || u[0].isNil()) continue;
        std::string name = textOr(u[0]);
        // A third element is joined on, "MEIER" and "PC1" giving "MEIER\PC1". This full name is
        // both the key against duplicates and the user asked about below.
        if (u.size() > 2) name += "\\" + textOr(u[2]);
        bool schon = false;
        for (const Value& e : aTempUsers.arr().items) schon = schon || textOr(e.arr().items[0]) == name;
        if (schon) continue;
        std::vector<std::string> tables(kListe);
        int n = kListe;
        // A user whose tables cannot be read is left out of the result altogether, unlike one with
        // no open tables, who stays in it with an empty list.
        if (ads::adsClient().mgGetOpenTables(mg.handle(), name, tables, n) != 0) continue;
        for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < tables.size(); ++i) tables[i].clear();
        Value aTempTables = Value::newArray();
        for (const std::string& t : tables) {
          if (t.empty()) continue;
          bool da = false;
          for (const Value& x : aTempTables.arr().items) da = da || x.text() == t;
          if (!da) aTempTables.arr().items.push_back(Value(t));
        }
        aTempUsers.arr().items.push_back(Value::array({Value(name), aTempTables}));
      }
    }
  }

  // The heading is written in the OEM code page of the messages and
  // converted on the way.
  const std::string titel = DOS2OEM("ADS - ge\x94" "ffnete Dateien");
  std::string datei;
  if (!ptfIndexLauf) {
    datei = "QXADS_GEOEFFNETEDATEIEN.LOG";
    QxStrfile(titel + " - " + publicText("cp_datum") + " " + timeText() + kCrLf, datei, false);
    QxStrfile(std::string(45, '-') + kCrLf + kCrLf, datei, true);
  } else {
    // The index run has a log per first two characters of todayText: "07" gives a name ending in
    // "_07.LOG".
    datei = publicText("cIndexInfo") + "_" + todayText().substr(0, 2) + ".LOG";
    QxStrfile(kCrLf + kCrLf + titel + kCrLf + std::string(23, '-') + kCrLf + kCrLf, datei, true);
  }
  for (const Value& e : aTempUsers.arr().items) {
    const Value& tables = e.arr().items[1];
    if (tables.arr().items.empty()) continue;
    const std::string name = DOS2OEM(e.arr().items[0].text());
    // The underline is measured on the converted name, the one that is written; the returned array
    // keeps the unconverted one.
    std::string block = name + kCrLf + std::string(name.size(), '-') + kCrLf;
    for (const Value& t : tables.arr().items) block += t.text() + kCrLf;
    QxStrfile(block + kCrLf, datei, true);
  }
  return aTempUsers;
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxADSGetLockUsername) {
  // A record argument that is not a number becomes record 0 here, while QxIsLocked takes the
  // current record instead.
  return qx::Value(
      qx::QxADSGetLockUsername(textOr(args[0]), args[1].isNumber() ? static_cast<std::uint32_t>(args[1].asInt()) : 0));
}
QX_FUNCTION(QxIsLocked) {
  std::optional<std::uint32_t> rec;
  if (args[1].isNumber()) rec = static_cast<std::uint32_t>(args[1].asInt());
  return qx::Value(qx::QxIsLocked(textOr(args[0]), rec));
}
QX_FUNCTION(QXAdsBenutzerAuslesen) { return qx::QXAdsBenutzerAuslesen(); }
QX_FUNCTION(QXAdsBenutzer) { return qx::Value(qx::QXAdsBenutzer()); }
QX_FUNCTION(QxIFADS) {
  std::string a = textOr(args[0]);
  return qx::Value(args[0].isNil() ? qx::QxIFADS() : qx::QxIFADS(a));
}
QX_FUNCTION(QxADSCloseData) { return qx::Value(qx::QxADSCloseData()); }
QX_FUNCTION(QxADSGetListeAnwesend) {
  qx::Value liste;
  std::string text;
  const bool ok = qx::QxADSGetListeAnwesend(liste, text);
  // Both reference arguments are overwritten even when the answer is false, so the caller never
  // keeps an old list.
  args.ref(0) = liste;
  args.ref(1) = qx::Value(text);
  return qx::Value(ok);
}
QX_FUNCTION(ADSOffeneDateienErmitteln) {
  return qx::ADSOffeneDateienErmitteln(args[0].isLogical() && args[0].logical());
}
