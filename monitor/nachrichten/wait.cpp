// The user's inbox: the message table QXWait_<user>.DBF (catalogue entry
// QXWAIT) with its text store QxWait_<user>_.DBF (QXWAITDBT), made when
// missing, and the writers that queue one message into a recipient's inbox.
//
// A writer opens the recipient's inbox under WAITWR / DBTWAITWR for the
// call.  Making a free identification and appending the record happen under
// one table lock, so that two writers of one millisecond cannot give two
// messages the same identification.
#include "monitor/nachrichten/wait.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/start.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using textutil::replaceAll;
using textutil::rtrim;

const table::Structure& tabellenBau() {
  static const table::Structure s = {{"KENNUNG", 'C', 15, 0},  {"DATNACHR", 'C', 8, 0}, {"ZEITNACHR", 'C', 8, 0},
                                     {"DATORIG", 'C', 8, 0},   {"ZEITORIG", 'C', 8, 0}, {"ERSTELLER", 'C', 3, 0},
                                     {"DATERST", 'C', 8, 0},   {"ZEITERST", 'C', 8, 0}, {"SNRTEXT", 'N', 7, 0}};
  return s;
}
const table::Structure& textBau() {
  static const table::Structure s = {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 140, 0}};
  return s;
}

// Hiding of deleted records for the searches, switched off again at the end.
class GeloeschteVerbergen {
 public:
  GeloeschteVerbergen() { lang::threadSettings().deleted = true; }
  ~GeloeschteVerbergen() { lang::threadSettings().deleted = false; }
  GeloeschteVerbergen(const GeloeschteVerbergen&) = delete;
  GeloeschteVerbergen& operator=(const GeloeschteVerbergen&) = delete;
};

// Closes WAITWR and its text store and selects the caller's area again.
class Schreibfach {
 public:
  Schreibfach() = default;
  ~Schreibfach() {
    closedbf("DBTWAITWR");
    closedbf("WAITWR");
  }
  Schreibfach(const Schreibfach&) = delete;
  Schreibfach& operator=(const Schreibfach&) = delete;

 private:
  table::KeepArea keep_;
};

bool gueltigerUser(const std::string& u) {
  return !u.empty() && u.find_first_of("\\/:*?\"<>|.") == std::string::npos;
}

// The first visible record from the top whose identification equals the
// given one (trailing blanks ignored), the area left on it; false at end.
bool suche(table::WorkArea& a, const std::string& kennung) {
  const std::string k = rtrim(kennung);
  const int pos = a.fieldPos("KENNUNG");
  a.goTop();
  while (!a.eof()) {
    if (rtrim(a.get(pos).text()) == k) return true;
    a.skip(1);
  }
  return false;
}

// The table lock, retried for up to ten seconds (another writer holds it
// only for one append).
bool tabelleSperren(table::WorkArea& a) {
  for (int i = 0; i < 500; ++i) {
    if (a.flock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string achtStellen(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08lld", n);
  return buf;
}

std::string monitorText(const char* member) {
  Value mon;
  if (!lang::tryGetVariable("oQxMonitor", mon) || !mon.isObject()) return {};
  const Value v = get(mon, member);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

std::string zeitText(int s) {
  s = ((s % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

std::string heuteKurz() { return lang::dtos(lang::today()); }
std::string heuteLang() { return datlang(heuteKurz()); }
long long millisekunden() { return std::llround(lang::clock().secondsSinceMidnight() * 1000.0); }

std::string nachrichtKodieren(const std::string& text) {
  std::string t = replaceAll(text, "\r\n", "<.>");
  t = replaceAll(t, "'", "\xEF");
  return replaceAll(t, "//", "<\\>");
}

std::string nachrichtDekodieren(const std::string& text) {
  return replaceAll(replaceAll(text, "<.>", "\r\n"), "<\\>", "//");
}

std::string textBlock(const std::string& art, const std::string& name, const std::string& gespeichert) {
  return "[WAIT]\r\nArt=\"" + art + "\"\r\nName=\"" + name + "\"\r\nText='" + gespeichert + "'\r\n";
}

std::pair<std::string, std::string> faelligkeit(const std::string& art, const std::string& dat8, const std::string& zeit,
                                                double wert, bool stu) {
  const std::string a = lang::upperText(art);
  auto beginnt = [&](const char* p) { return a.rfind(p, 0) == 0; };
  auto zurueck = [&](long long sek) -> std::pair<std::string, std::string> {
    long long s = sekunden(zeit) - sek;
    std::string d = dat8;
    if (s < 0) {
      s += 86400;
      d = lang::dtos(lang::stod(dat8) - 1);
    }
    return {d, zeitText(static_cast<int>(s % 86400))};
  };
  const long long n = std::llround(wert);
  if (beginnt("MIN")) return zurueck(n * 60);
  if (beginnt("STD") || (stu && beginnt("STU"))) return zurueck(n * 3600);
  if (beginnt("TAG")) return {lang::dtos(lang::stod(dat8) - static_cast<std::int32_t>(n)), zeit};
  return {dat8, zeit};
}

int QxWait_OpenDBF(const std::string& userIn, const std::string& aliasIn) {
  const std::string user = rtrim(userIn);
  const std::string alias = aliasIn.empty() ? "WAIT" : aliasIn;
  if (!gueltigerUser(user)) return -1;
  lang::PrivateScope scope;
  lang::declarePrivate("cp_sbnr", Value(user));
  const std::string datei = DirDbf("QXWAIT") + "QXWait_" + user + ".DBF";
  auto oeffnen = [&]() -> int {
    if (!table::areaByAlias("DBT" + alias)) opendbf("QXWAITDBT", "DBT" + alias);
    if (table::areaByAlias(alias))
      table::selectArea(alias);
    else
      opendbf("QXWAIT", alias);
    // A table that did not open is no open inbox: the callers rely on it.
    return table::areaByAlias(alias) && table::areaByAlias("DBT" + alias) ? 0 : -1;
  };
  if (Qxfile(datei, true)) return oeffnen();
  // Two instances of one clerk started together both find the inbox
  // missing: one makes it (under a lock on a file beside it), the other
  // waits for that and opens what was made.
  std::error_code ec;
  os::File sperre = os::File::open(DirDbf("QXWAIT") + "QXWait_" + user + ".LCK", os::Access::ReadWrite,
                                   os::Share::Shared, os::Disposition::OpenAlways, ec);
  bool gesperrt = false;
  for (int versuch = 0; sperre.isOpen() && versuch < 400; ++versuch) {
    if ((gesperrt = sperre.lock(0, 1, os::LockKind::Write, false))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!gesperrt) return -1;
  if (Qxfile(datei, true)) return oeffnen();
  const std::string text = DirDbf("QXWAITDBT") + "QxWait_" + user + "_.DBF";
  try {
    if (XpAdsAktiv()) {
      const Value via = lang::eval("XP_ADS:oSession");
      CreateDbf(text, table::structureToArray(textBau()), via);
      CreateDbf(datei, table::structureToArray(tabellenBau()), via);
    } else {
      table::createTable(text, textBau());
      table::createTable(datei, tabellenBau());
    }
  } catch (const std::exception&) {
    return -1;
  }
  if (!Qxfile(datei, true) || !Qxfile(text, true)) return -1;
  QxWait_ImportFromWatch(user, alias);
  return oeffnen();
}

Value QxWait_writeMsg(const Nachricht& in) {
  if (rtrim(in.user).empty()) return Value(1);
  Nachricht n = in;
  if (n.art.empty()) n.art = "SOFORT";
  if (n.datum.empty()) n.datum = heuteLang();
  if (n.zeit.empty()) n.zeit = jetzt();
  if (n.ersteller.empty()) n.ersteller = monitorText("cUserNr");
  // The monitor's name is the users table's field, padded to its width:
  // the display line puts ": " right after the name.
  if (n.name.empty()) n.name = rtrim(monitorText("cUserName"));
  if (rtrim(n.zeit).size() == 5) n.zeit = rtrim(n.zeit) + ":00";

  Schreibfach fach;
  if (QxWait_OpenDBF(n.user, "WAITWR") != 0) return Value(0);
  table::WorkArea& a = *table::areaByAlias("WAITWR");
  std::string kennung = rtrim(n.kennung);
  {
    GeloeschteVerbergen verbergen;
    if (!tabelleSperren(a)) {
      lang::callFunction("QxMsgBox", {Value("Fehler beim Erstellen der Nachricht!")});
      return Value(0);
    }
    if (!kennung.empty()) {
      // The table lock covers the record: the older copy is withdrawn.
      if (suche(a, kennung)) {
        a.put("KENNUNG", Value(""));
        a.deleteRecord();
        a.commit();
      }
    } else {
      bool frei = false;
      for (int versuch = 1; versuch <= 10 && !frei; ++versuch) {
        const std::string acht = achtStellen(static_cast<long long>(a.recno()) * versuch);
        kennung = acht.substr(acht.size() - 7) + std::to_string(millisekunden());
        frei = !suche(a, kennung);
      }
      if (!frei) {
        a.unlock();
        lang::callFunction("QxMsgBox", {Value("Fehler beim Erstellen der Nachricht!")});
        return Value(0);
      }
    }
  }
  const std::string block = textBlock(n.art, n.name, nachrichtKodieren(n.text));
  const auto [dat, zeitNachr] = faelligkeit(n.art, datkurz(n.datum), rtrim(n.zeit), n.wert);
  table::selectArea("WAITWR");
  satzadd();
  a.put("KENNUNG", Value(kennung));
  a.put("DATNACHR", Value(dat));
  a.put("ZEITNACHR", Value(zeitNachr));
  a.put("DATORIG", Value(datkurz(n.datum)));
  a.put("ZEITORIG", Value(n.zeit));
  a.put("ERSTELLER", Value(n.ersteller));
  Value datum;
  lang::tryGetVariable("cp_datum", datum);
  a.put("DATERST", Value(datkurz(datum.isText() && !rtrim(datum.text()).empty() ? datum.text() : heuteLang())));
  a.put("ZEITERST", Value(jetzt()));
  a.commit();
  // The record is there; its text follows (a writer stopped here leaves a
  // message with an empty text, which the scan shows as empty).
  const std::int64_t kette = dbtwrite(0, "DBTWAITWR", "WAIT" + std::to_string(a.recno()), block);
  a.put("SNRTEXT", Value(static_cast<double>(kette)));
  a.unlock();
  return Value(kennung);
}

Value QxWait_getMsgInfo(const std::string& kennung, const std::string& user) {
  Value r = Value::newArray();
  Schreibfach fach;
  if (QxWait_OpenDBF(user, "WAITWR") != 0) return r;
  table::WorkArea& a = *table::areaByAlias("WAITWR");
  GeloeschteVerbergen verbergen;
  if (suche(a, kennung))
    r = Value::array({a.get("KENNUNG"), Value(datlang(a.get("DATNACHR").text())), a.get("ZEITNACHR")});
  return r;
}

int QxWait_deleteMsg(const std::string& kennung, const std::string& user) {
  Schreibfach fach;
  if (QxWait_OpenDBF(user, "WAITWR") != 0) return 0;
  table::WorkArea& a = *table::areaByAlias("WAITWR");
  GeloeschteVerbergen verbergen;
  if (suche(a, kennung)) {
    table::selectArea("WAITWR");
    if (!satzlock()) return 0;
    a.put("KENNUNG", Value(""));
    a.deleteRecord();
    a.unlock();
  }
  return 0;
}

// ---- values of message files ------------------------------------------------

std::string rohWert(const Value& section, const std::string& key) {
  // A section is {name, line, line, ...}.
  if (!section.isArray()) return {};
  const std::string k = lang::upperText(key);
  const auto& items = section.arr().items;
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!items[i].isText()) continue;
    const std::string& l = items[i].text();
    const std::size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    if (lang::upperText(textutil::trim(l.substr(0, eq))) == k) return textutil::trim(l.substr(eq + 1));
  }
  return {};
}

Value literalWert(const std::string& rawIn) {
  const std::string raw = textutil::trim(rawIn);
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
    return Value(raw.substr(1, raw.size() - 2));
  if (raw.size() >= 2 && raw.front() == '{' && raw.back() == '}') {
    if (nurLiterale(raw.substr(1, raw.size() - 2))) {
      try {
        return lang::eval(raw);
      } catch (const std::exception&) {
      }
    }
    return Value(raw);
  }
  if (!raw.empty() && raw.find_first_not_of("+-.0123456789 ") == std::string::npos) {
    char* end = nullptr;
    const double d = std::strtod(raw.c_str(), &end);
    if (end && *end == '\0') return Value(d);
  }
  return Value(raw);
}

std::string literalText(const std::string& raw) {
  const Value v = literalWert(raw);
  if (v.isText()) return v.text();
  return textutil::trim(raw);
}

}  // namespace qx::monitor

using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxWait_OpenDBF) {
  return qx::Value(qx::monitor::QxWait_OpenDBF(textOr(args[0]), textOr(args[1], "WAIT")));
}

QX_FUNCTION(QxWait_writeMsg) {
  qx::monitor::Nachricht n;
  n.kennung = textOr(args[0]);
  n.user = textOr(args[1]);
  n.text = textOr(args[2]);
  n.art = textOr(args[3]);
  n.datum = textOr(args[4]);
  n.zeit = textOr(args[5]);
  n.wert = numberOr(args[6]);
  n.ersteller = textOr(args[7]);
  n.name = textOr(args[8]);
  return qx::monitor::QxWait_writeMsg(n);
}

QX_FUNCTION(QxWait_getMsgInfo) { return qx::monitor::QxWait_getMsgInfo(textOr(args[0]), textOr(args[1])); }

QX_FUNCTION(QxWait_deleteMsg) { return qx::Value(qx::monitor::QxWait_deleteMsg(textOr(args[0]), textOr(args[1]))); }
