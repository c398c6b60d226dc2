// The time clauses of the monitor's commands: the check of the
// administration, the clock-time helpers and the picker QxMo_Zeit.MSK
// with the small pickers of a plan, a mail account and a socket server.
#include "monitor/verwaltung/zeitklausel.h"

#include <cmath>
#include <cstdio>

#include "monitor/kern/texte.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::monitor::zeitklausel {

// The position here is the day's index in Wahl::tage and in the form's aTage, so the order must
// stay Monday first. Each code is two characters long, which gueltig relies on when it steps over
// a day item by fixed offsets.
const std::array<const char*, 7> kTage = {"MO", "DI", "MI", "DO", "FR", "SA", "SO"};

namespace {

bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istTag(const std::string& s) {
  for (const char* t : kTage)
    if (s == t) return true;
  return false;
}
// A leading-number reading: digits from the start, anything else ends it.
int zahlVon(const std::string& s) {
  // The callers pass slices of at most two characters, so the sum cannot overflow. "5x" gives 5,
  // and "ab" or an empty slice gives 0.
  int n = 0;
  for (char c : s) {
    if (!istZiffer(c)) break;
    n = n * 10 + (c - '0');
  }
  return n;
}
// A start beyond the end gives an empty text where substr alone would throw. The readers below can
// therefore cut short input without checking its length first.
std::string teil(const std::string& s, std::size_t von, std::size_t n) { return von < s.size() ? s.substr(von, n) : std::string(); }
bool istPlan(const std::string& klausel, const Value& planDbi) {
  if (!planDbi.isArray()) return false;
  for (const Value& s : planDbi.arr().items)
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && s.arr().items[0].text() == klausel)
      return true;
  return false;
}

}  // namespace

// Eats the clause from the front, first the time or interval, then the day items, and accepts it
// only if nothing is left. "15 MIN TG=MO,NO-TAG=DI" loses "15", " MIN" and the blank, then both
// items, and ends empty.
bool gueltig(const std::string& roh, const Value& planDbi) {
  const std::string k = lang::upperText(texte::rtrim(roh));
  // A plan must match the whole clause. "PLAN-NACHT TG=MO" is no section name, falls through to
  // the interval branch and fails there on its leftover text.
  if (k.empty() || istPlan(k, planDbi)) return true;
  std::string rest;
  if (texte::has(k, ":")) {
    // Only the shape is checked here, not the range, so "99:99" passes; istUhrZeit is the check
    // with ranges. The length test must come first because it guards the index accesses.
    if (k.size() < 5 || !istZiffer(k[0]) || !istZiffer(k[1]) || k[2] != ':' || !istZiffer(k[3]) || !istZiffer(k[4]))
      return false;
    rest = k.substr(5);
  } else {
    // No digits at all is allowed, which lets a clause of day items alone such as "TG=SA" through.
    // The unit needs its blank: "15MIN" leaves "MIN" and is refused.
    std::size_t i = 0;
    while (i < k.size() && istZiffer(k[i])) ++i;
    rest = k.substr(i);
    if (texte::startsWith(rest, " MIN")) rest.erase(0, 4);
  }
  rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
  // Day items, each after one separator: one comma or one blank (the
  // picker writes blanks, hand-typed clauses often use commas).
  if (texte::startsWith(rest, "TG=") || texte::startsWith(rest, "NO-TAG=")) {
    // The comma put in front gives the first item a separator like the later ones, so one loop
    // handles them all.
    rest = "," + rest;
    for (;;) {
      if (rest.empty() || (rest[0] != ',' && rest[0] != ' ')) break;
      // Exactly one separator is dropped. After a second one r starts with neither keyword, the
      // loop ends and the leftover text makes the clause invalid.
      const std::string r = rest.substr(1);
      if (texte::startsWith(r, "TG=")) {
        // A cut-off "TG=" yields an empty day and is refused at once. "TG=MOX" passes this line,
        // but its "X" remains and fails the final test.
        if (!istTag(teil(r, 3, 2))) return false;
        rest = teil(r, 5, std::string::npos);
      } else if (texte::startsWith(r, "NO-TAG=")) {
        if (!istTag(teil(r, 7, 2))) return false;
        rest = teil(r, 9, std::string::npos);
      } else {
        break;
      }
    }
  }
  return rest.empty();
}

bool istUhrZeit(const std::string& z) {
  if (zahlVon(teil(z, 0, 2)) > 23 || teil(z, 2, 1) != ":" || zahlVon(teil(z, 3, 2)) > 59) return false;
  if (z.size() == 8 && (z[5] != ':' || zahlVon(teil(z, 6, 2)) > 59)) return false;
  return true;
}

std::string timeDiv(const std::string& zeit, double minuten) {
  const long sek = zahlVon(teil(zeit, 0, 2)) * 3600L + zahlVon(teil(zeit, 3, 2)) * 60L + zahlVon(teil(zeit, 6, 2));
  // Fractions of a minute count, rounded to whole seconds: 0.5 moves the time by 30 seconds.
  long s = static_cast<long>(std::llround(static_cast<double>(sek) - minuten * 60));
  s %= 86400;
  // The remainder keeps the sign of a negative number. "00:10" less 20 minutes is 600 - 1200 =
  // -600, which becomes 85800, or 23:50:00.
  if (s < 0) s += 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

Wahl lesen(const std::string& zeit, const std::string& jetzt) {
  Wahl w;
  // Preset with the current time, so the field holds a usable value if the clerk switches to SPEZ.
  w.spezifisch = jetzt.substr(0, 5);
  const std::string gross = lang::upperText(zeit);
  if (texte::rtrim(zeit).empty()) {
    w.art = "START";
  } else if (texte::has(zeit, ":")) {
    w.spezifisch = zeit.substr(0, 5);
    w.art = "SPEZ";
  } else if (texte::has(gross, "MIN")) {
    // Taken from the upper-cased text up to and including the unit: "15 min TG=MO" gives "15 MIN".
    w.art = gross.substr(0, gross.find("MIN") + 3);
  } else if (gross.substr(0, 5) == "PLAN-") {
    // Cut from the original text, so the plan name keeps its case.
    w.plan = texte::rtrim(zeit.substr(5));
    w.art = "PLAN";
  } else {
    w.art = zeit;
  }
  // "NO-TAG=SA" holds "TG=SA" too: only a TG= item of its own counts.
  const auto eigenesTg = [&](const std::string& was) {
    for (std::size_t p = gross.find("TG=" + was); p != std::string::npos; p = gross.find("TG=" + was, p + 1))
      if (p < 3 || gross.compare(p - 3, 3, "NO-") != 0) return true;
    return false;
  };
  // A single TG= item turns the clause into a positive list: only the named days are ticked and
  // NO-TAG items no longer matter. Without one, every day is ticked except those excluded.
  const bool tg = eigenesTg("");
  for (std::size_t i = 0; i < 7; ++i)
    w.tage[i] = tg ? eigenesTg(kTage[i]) : !texte::has(gross, std::string("NO-TAG=") + kTage[i]);
  return w;
}

std::string bauen(const Wahl& w) {
  // Returns before the day items because gueltig refuses a plan followed by any.
  if (w.art == "PLAN") return "PLAN-" + w.plan;
  std::string k = w.art == "SPEZ" ? w.spezifisch : w.art == "START" ? std::string() : w.art;
  // The shorter list is written, so there are at most three items. Four ticked days give three
  // NO-TAG items, three give three TG items. None ticked and all ticked both give no item, and
  // lesen reads either result as all seven.
  int n = 0;
  for (bool t : w.tage) n += t ? 1 : 0;
  for (std::size_t i = 0; i < 7; ++i)
    if (n > 3 ? !w.tage[i] : w.tage[i]) k += std::string(n > 3 ? " NO-TAG=" : " TG=") + kTage[i];
  return k;
}

}  // namespace qx::monitor::zeitklausel

using qx::lang::Value;
namespace zk = qx::monitor::zeitklausel;
using qx::lang::declarePrivate;

namespace {
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
}  // namespace

QX_FUNCTION(QxMo_pruefeZeitklausel) {
  return Value(zk::gueltig(textOf(args[0]), qx::monitor::fenster::var("aPlanDBI")));
}
QX_FUNCTION(QxMo_IstUhrZeit) { return Value(zk::istUhrZeit(textOf(args[0]))); }
QX_FUNCTION(QxMo_TimeDiv) {
  return Value(zk::timeDiv(textOf(args[0]), args[1].isNumber() ? args[1].asDouble() : 0));
}

// The clause goes in and out through the caller's variable cZeit, not through arguments or the
// result, which is 0 in either case. The form works on privates that end with this scope; cZeit
// changes only when the form was saved.
QX_FUNCTION(QxMo_F7Zeit) {
  qx::lang::PrivateScope scope;
  const std::string zeit = qx::monitor::fenster::text("cZeit");
  const zk::Wahl w = zk::lesen(zeit, textOf(qx::lang::callFunction("TIME", {})));
  std::vector<Value> tage;
  for (bool t : w.tage) tage.push_back(Value(t));
  declarePrivate("cEingabeIntervall", Value(w.art));
  declarePrivate("cEingabeSpezifisch", Value(w.spezifisch));
  declarePrivate("aTage", Value::array(std::move(tage)));
  declarePrivate("cEingabePlanName", Value(w.plan));
  // The form leaves its last key here; a key of an earlier form must not
  // count as this one's.
  if (qx::lang::variableExists("n_lkey")) {
    qx::lang::setVariable("n_lkey", Value(0));
  } else {
    qx::lang::declarePublic("n_lkey", Value(0));
  }
  // Saved with F10: the form's save sets tfGespeichert and the key -9.
  declarePrivate("tfGespeichert", Value(false));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Zeit.MSK")});
  Value taste;
  const bool f10 = qx::lang::tryGetVariable("n_lkey", taste) && qx::monitor::texte::zahl(taste) == -9;
  if (!f10 && !qx::monitor::fenster::var("tfGespeichert").isTrue()) return Value(0);
  zk::Wahl neu;
  // Trailing blanks must go, since bauen compares the kind exactly and a padded "PLAN " would be
  // taken for an interval text.
  neu.art = qx::monitor::texte::rtrim(qx::monitor::fenster::text("cEingabeIntervall"));
  neu.spezifisch = qx::monitor::fenster::text("cEingabeSpezifisch");
  neu.plan = qx::monitor::texte::rtrim(qx::monitor::fenster::text("cEingabePlanName"));
  const Value t = qx::monitor::fenster::var("aTage");
  // A missing entry or one that is not true counts as unticked.
  for (std::size_t i = 0; i < 7; ++i) neu.tage[i] = t.isArray() && t.arr().items.size() > i && t.arr().items[i].isTrue();
  qx::lang::setVariable("cZeit", Value(zk::bauen(neu)));
  return Value(0);
}

// Writes into the private that QxMo_F7Zeit declares for its form. An empty choice leaves the
// earlier plan name standing.
QX_FUNCTION(QxMo_F7Plan) {
  const Value r = qx::lang::callFunction("QxMo_Pl_Start", {Value(true)});
  if (!textOf(r).empty()) qx::lang::setVariable("cEingabePlanName", r);
  return Value(0);
}
// Unlike its two neighbours this picker hands the choice back as its result, and 0 when nothing
// was chosen.
QX_FUNCTION(QxMo_F7Konto) {
  const Value r = qx::lang::callFunction("QxMo_Kt_Start", {Value(true)});
  return textOf(r).empty() ? Value(0) : r;
}
QX_FUNCTION(QxMo_F7Socket) {
  const Value r = qx::lang::callFunction("QxMo_S_Server", {Value(true)});
  if (!textOf(r).empty()) qx::lang::setVariable("cEMSocket", r);
  return Value(0);
}
