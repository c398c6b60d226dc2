// The month calendar QxKalender: the form QXPROJEKT_KALENDER.MSK whose
// first grid shows a month as weeks of day cells (Monday to Sunday, the ISO
// week number in column 8), today and the holidays of QXTERMIN_FEIERTAGE.ADM
// marked; its load callback KalenderLoadTabelle writes every cell's info
// list, its command callback KalenderBefehl turns months and years, and
// KalenderEnde takes the date under the cursor.  The chosen date comes back
// in the form of the start value (a date, a number YYYYMMDD, a text).
#include <cstdio>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/tabbrowser/tabbrowser.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace obj = forms::obj;

namespace {

struct Ymd {
  int y = 0, m = 0, d = 0;
};

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
long long daysFrom(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
Ymd civil(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Ymd r;
  r.d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  r.m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  r.y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (r.m <= 2));
  return r;
}
// 1 Monday ... 7 Sunday.
int isoWeekday(long long days) { return static_cast<int>(((days % 7) + 7 + 3) % 7) + 1; }

int isoWeek(long long days) {
  // The week's Thursday decides the year; week 1 holds 4 January.
  const long long thursday = days - isoWeekday(days) + 4;
  const Ymd t = civil(thursday);
  return static_cast<int>((thursday - daysFrom(t.y, 1, 1)) / 7 + 1);
}

std::string dmy(const Ymd& v) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", v.d, v.m, v.y);
  return b;
}

bool validYmd(const std::string& s, Ymd& out) {
  if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out.y = std::stoi(s.substr(0, 4));
  out.m = std::stoi(s.substr(4, 2));
  out.d = std::stoi(s.substr(6, 2));
  if (out.m < 1 || out.m > 12 || out.d < 1 || out.y < 1) return false;
  const Ymd back = civil(daysFrom(out.y, out.m, out.d));
  return back.d == out.d && back.m == out.m && back.y == out.y && !(out.y == 1900 && out.m == 1 && out.d == 1);
}

Ymd today() {
  const Value d = lang::callFunction("DATE", {});
  Ymd r;
  validYmd(lang::callFunction("DTOS", {d}).text(), r);
  return r;
}

Value variable(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

// The form's first grid.
TabBrowser* firstGrid() {
  const Value focus = obj::member(variable("oProjekt"), "aFocusObjekte");
  for (std::size_t i = 1; i <= len(focus); ++i)
    if (TabBrowser* t = gridOf(at(focus, i))) return t;
  return nullptr;
}

}  // namespace

// The holiday of a date DD.MM.YYYY: a line of the holiday text that begins
// with "DD.MM. " (every year) or with the whole date; the name follows the
// line's first "->".  Lines end at CR LF, LF or the end of the text.
std::string KalenderGetFeiertag(const std::string& text, const std::string& cDat) {
  if (cDat.size() < 10) return "";
  const std::string yearly = cDat.substr(0, 6) + " ";
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.rfind(yearly, 0) != 0 && line.rfind(cDat.substr(0, 10), 0) != 0) continue;
    const std::size_t arrow = line.find("->");
    if (arrow == std::string::npos) continue;
    return textutil::trim(line.substr(arrow + 2));
  }
  return "";
}

namespace {

std::string holidays() {
  Value v;
  if (lang::tryGetVariable("cKalenderFeiertage", v) && v.isText()) return v.text();
  return "";
}

Value loadTabelle() {
  TabBrowser* t = gridOf(variable("oTab"));
  if (!t) return Value::newArray();
  const int month = inum(variable("dt_Monat")), year = inum(variable("dt_Jahr"));
  if (month < 1 || month > 12 || year < 1) return Value::newArray();
  const long long first = daysFrom(year, month, 1);
  const long long start = first - (isoWeekday(first) - 1);  // the Monday on or before the 1st
  const Ymd now = today();
  const long long todayDays = now.y > 0 ? daysFrom(now.y, now.m, now.d) : -1;
  const std::string startText = variable("cStartDatum").isText() ? variable("cStartDatum").text() : "";
  const std::string hol = holidays();
  bool okHeute = true;
  long long day = start;
  for (int r = 1; r <= rowCount(*t); ++r) {
    Value& row = slot(t->aStruktur, static_cast<std::size_t>(r));
    for (std::size_t c = 1; c <= len(row); ++c) {
      Value& rec = slot(row, c);
      if (!rec.isArray()) continue;
      if (c == 8) {
        slot(rec, 7) = arr({Value(3), Value(std::to_string(isoWeek(day - 1))), Value(""), Value("")});
        continue;
      }
      const Ymd v = civil(day);
      const std::string text = dmy(v);
      char key[16];
      std::snprintf(key, sizeof key, "%04d%02d%02d", v.y, v.m, v.d);
      if (startText == key) t->aAktCursorPosition = arr({Value(r), Value(static_cast<long long>(c))});
      const std::string holiday = KalenderGetFeiertag(hol, text);
      int kind = day == todayDays ? 4 : v.m != month ? 2 : 1;
      if (kind == 4) okHeute = false;
      if (!holiday.empty()) kind = kind == 4 ? 6 : kind == 2 ? 7 : 5;
      slot(rec, 7) = arr({Value(kind), Value(std::to_string(v.d)), Value(text), Value(""), Value(holiday)});
      ++day;
    }
  }
  if (lang::variableExists("okHeute")) lang::setVariable("okHeute", Value(okHeute));
  return Value::newArray();
}

void turn(long long key) {
  int month = inum(variable("dt_Monat")), year = inum(variable("dt_Jahr"));
  TabBrowser* t = firstGrid();
  switch (key) {
    case 65573: case 65574: case 'Z': case 'z': case 196645:
      if (--month < 1) {
        month = 12;
        --year;
      }
      if (key == 196645 && t) slot(t->aAktCursorPosition, 2) = Value(8);
      break;
    case 65575: case 'V': case 'v': case 196647:
      if (++month > 12) {
        month = 1;
        ++year;
      }
      if (key == 196647 && t) slot(t->aAktCursorPosition, 2) = Value(2);
      break;
    case 327717: --year; break;
    case 327719: ++year; break;
    case 1: {
      const Ymd n = today();
      month = n.m;
      year = n.y;
      break;
    }
    default: break;
  }
  lang::setVariable("dt_Monat", Value(month));
  lang::setVariable("dt_Jahr", Value(year));
}

}  // namespace

QX_FUNCTION(KalenderGetFormat) {
  Ymd v{inum(args[2]), inum(args[1]), inum(args[0])};
  return Value(dmy(v));
}

QX_FUNCTION(KalenderGetFeiertag) {
  return Value(KalenderGetFeiertag(holidays(), args[0].isText() ? args[0].text() : std::string()));
}

QX_FUNCTION(KalenderLoadTabelle) { return loadTabelle(); }

QX_FUNCTION(KalenderBefehl) {
  const long long key = args[1].isNumber() ? args[1].asInt() : 0;
  if (key == 13) return Value(0);
  turn(key);
  const Value focus = obj::member(variable("oProjekt"), "aFocusObjekte");
  for (std::size_t i = 1; i <= len(focus); ++i)
    if (TabBrowser* t = gridOf(at(focus, i))) DisplayDaten(*t, true, false);
  if (lang::findFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value("TAB1-KOPF*")});
  return Value(0);
}

QX_FUNCTION(KalenderEnde) {
  TabBrowser* t = firstGrid();
  if (!t) return Value();
  const Value c = cell(*t, inum(at(t->aAktCursorPosition, 1)), inum(at(t->aAktCursorPosition, 2)));
  const Value info = at(c, 7);
  const Value date = at(info, 3);
  const Value form = variable("oProjekt");
  obj::setMember(form, "xReturn", date.isText() ? date : Value(""));
  return Value();
}

// A text of the cell a calendar element stands for: through the element's
// cargo (oQxStatic, bound while a static refreshes) or, while the grid
// shows its cells, the cell being made (nZei, nSp of oTab).  Field n of the
// cell's info list; "" when there is none.
QX_FUNCTION(KalenderZelle) {
  const int n = inum(args[0], 2);
  TabBrowser* t = nullptr;
  int r = 0, c = 0;
  if (gui::PartRef p = gui::partOf(variable("oQxStatic"))) {
    const Value cargo = p->cargo();
    t = gridOf(at(cargo, 1));
    r = inum(at(at(cargo, 2), 1));
    c = inum(at(at(cargo, 2), 2));
  }
  if (!t) {
    t = gridOf(variable("oTab"));
    r = inum(variable("nZei"));
    c = inum(variable("nSp"));
  }
  if (!t) return n == 1 ? Value(0) : Value("");
  const Value v = at(at(cell(*t, r, c), 7), static_cast<std::size_t>(n));
  if (v.isNil()) return n == 1 ? Value(0) : Value("");
  return v;
}

QX_FUNCTION(QxKalender) {
  gui::PartRef focus = gui::GuiThread::current().focus();
  lang::PrivateScope scope;
  const Value start = args[0];
  enum class Form { Date, Number, Text } kind = Form::Text;
  std::string s;
  if (start.isDate()) {
    kind = Form::Date;
    s = start.julian() > 0 ? lang::callFunction("DTOS", {start}).text() : "";
  } else if (start.isNumber()) {
    kind = Form::Number;
    char b[32];
    std::snprintf(b, sizeof b, "%8lld", static_cast<long long>(start.asInt()));
    s = b;
  } else if (start.isText()) {
    const std::string t = textutil::trim(start.text());
    s = t.find('.') != std::string::npos ? datkurz(t) : t;
  }
  Ymd v;
  if (!validYmd(s, v)) {
    v = today();
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", v.y, v.m, v.d);
    s = b;
  }
  lang::declarePrivate("cStartDatum", Value(s));
  lang::declarePrivate("dt_Monat", Value(v.m));
  lang::declarePrivate("dt_Jahr", Value(v.y));
  lang::declarePrivate("okHeute", Value(false));
  lang::declarePrivate("oDatum", Value());
  lang::declarePrivate("xReturn", Value());
  if (!lang::variableExists("cKalenderFeiertage"))
    lang::declarePublic("cKalenderFeiertage", Value(QxMemoRead(QxGetDir("QXTERMIN_FEIERTAGE.ADM"))));
  // A form run without a program's context (no menu choice c_hwahl, as at
  // the qxeval prompt) would keep its last key in a private of its own that
  // neither the calendar nor its caller sees after the form: the calendar
  // gives it that context, so Enter and Esc reach n_lkey.
  if (!variable("c_hwahl").isText()) lang::declarePrivate("c_hwahl", Value(""));
  if (lang::variableExists("n_lkey")) {
    lang::setVariable("n_lkey", Value(0));
  } else {
    lang::declarePublic("n_lkey", Value(0));
  }
  // Modal: the keys belong to the calendar while it runs, not to the
  // (modal) window of the field that opened it.
  Value result =
      lang::callFunction("QXPROJEKT", {Value("QXPROJEKT_KALENDER.MSK"), Value(), Value(), Value(), Value(true)});
  lang::setVariable("xReturn", result);
  if (focus) gui::GuiThread::current().setFocus(focus);
  const Value lkey = variable("n_lkey");
  if (!(lkey.isNumber() && lkey.asInt() == 13 && result.isText() && !textutil::trim(result.text()).empty()))
    return Value("          ");
  const std::string chosen = textutil::trim(result.text());
  Value out = Value(chosen);
  if (kind == Form::Date) out = lang::callFunction("STOD", {Value(datkurz(chosen))});
  if (kind == Form::Number) out = Value(static_cast<long long>(std::stoll(datkurz(chosen))));
  if (gui::partOf(args[1])) {
    if (obj::hasMethod(args[1], "setData")) obj::call(args[1], "setData", {Value(chosen)});
  }
  return out;
}

}  // namespace qx::tabbrowser
