// Pictures and formats of the single-line entry field (see bild.h).
#include "basics/masken/fields/bild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "basics/function/helpers/datum.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"

namespace qx::fields {

namespace {

// Derives how a single-line entry field is formatted and converts its contents between the typed,
// shown and held forms. deriveFormat settles length, decimals and picture in place in the Format
// it is given; the remaining functions are plain conversions that keep no state between calls.
// Numbers pass through numberText and numberOf, so rounding and reading follow the lang helpers.
// The completion functions turn partial input into a full time, date or week, the latter two
// taking missing parts from a working date in the form DD.MM.YYYY.
bool blank(std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; }

bool beginsWith(std::string_view t, std::string_view w) { return t.substr(0, w.size()) == w; }

// SUBSTR(t, from, n) with 1-based from; missing characters are left out.
std::string sub(std::string_view t, std::size_t from, std::size_t n = std::string::npos) {
  // Position 0 or one past the end gives an empty text. Without this check from - 1 would wrap
  // around, or substr would throw. A count that runs past the end is cut by substr itself.
  if (from < 1 || from > t.size()) return {};
  return std::string(t.substr(from - 1, n));
}

std::string right(std::string_view t, std::size_t n) {
  return std::string(t.size() <= n ? t : t.substr(t.size() - n));
}

std::string replaceAll(std::string t, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so replacements are not scanned again: with ".."
  // to ".", three points become two. An empty search text is not allowed, because it would be
  // found at each position and the loop would never end.
  for (std::size_t p = t.find(from); p != std::string::npos; p = t.find(from, p + to.size()))
    t.replace(p, from.size(), to);
  return t;
}

std::string withoutBlanks(std::string t) {
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}

std::string twoDigits(long n) {
  // Two digits are a minimum, not a limit: 4 gives "04", while 100 stays "100".
  char b[32];
  std::snprintf(b, sizeof b, "%02ld", n);
  return b;
}

// The default text form of a number value (STR without width).
std::string defaultText(const Value& v) { return lang::numberToText(v); }

// "9" repeated n times, then a point and d nines, as a number.
double nines(int n, int d) {
  // For example n = 3 and d = 2 give 999 + 0.99 = 999.99; zero or negative n leaves only the
  // decimals.
  double v = n > 0 ? std::pow(10.0, n) - 1 : 0;
  if (d > 0) v += 1 - std::pow(10.0, -d);
  return v;
}

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  // The month must already lie in 1 to 12, since it indexes the table directly; validDate checks
  // it first.
  return days[m - 1];
}

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
long daysFromCivil(long y, long m, long d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end of its year.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted first to round down to
  // the 400-year era.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Day of the year counted from 1 March: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5
  // = 306.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long z, long& y, long& m, long& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The leap days are taken out before dividing by 365; otherwise the last days of a long cycle
  // would land in the following year.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

}  // namespace

// Blank counts as a template character, so the blanks deriveFormat puts before "@E" or an exact
// "P()" do not count as fixed characters.
bool isTemplateChar(char c) { return std::string_view("?X90! ").find(c) != std::string_view::npos; }

std::string numberText(double v, int width, int decimals) { return lang::formatNumber(v, width, decimals); }

double numberOf(std::string_view text) { return lang::valueOfText(text).asDouble(); }

// ---- German amounts -----------------------------------------------------------

bool germanAmount(std::string_view pict) { return pict.find("@E") != std::string_view::npos; }

std::string germanAmountText(double v, int width, int decimals) {
  const int d = std::max(0, decimals);
  // The rounding of the fixed-width conversion, on the magnitude.
  std::string plain = textutil::trim(lang::formatNumber(std::fabs(v), 40, d));
  // With no decimals there is no point; dot is then npos and substr(0, dot) takes the whole text.
  const std::size_t dot = plain.find('.');
  const std::string whole = plain.substr(0, dot);
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A point goes before a digit when a multiple of three digits remains: in "1190" at i = 1
    // three remain, giving "1.190". The check on i prevents a leading point in "100000".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += '.';
    out += whole[i];
  }
  if (dot != std::string::npos) out += "," + plain.substr(dot + 1);
  // The sign is set only if a nonzero digit survived the rounding, so -0.001 with two decimals
  // shows "0,00" and not "-0,00".
  if (v < 0 && plain.find_first_not_of("0.") != std::string::npos) out = "-" + out;
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

std::optional<double> germanAmountOf(std::string_view text) {
  const std::string t = textutil::trim(std::string(text));
  if (t.empty()) return 0.0;
  std::size_t i = 0;
  std::string plain;
  if (t[0] == '-') {
    plain += '-';
    ++i;
  }
  const std::size_t comma = t.find(',');
  const std::size_t wholeEnd = comma == std::string::npos ? t.size() : comma;
  // The whole part: digits, and points only between groups of three.
  int group = 0, digits = 0;
  bool pointed = false;
  for (; i < wholeEnd; ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      ++group;
      ++digits;
      // Once a point has been seen, a fourth digit in a group ends the reading, as in "1.1900".
      if (pointed && group > 3) return std::nullopt;
    } else if (c == '.') {
      // The first group may have one to three digits, later ones exactly three. This refuses
      // ".190", "1..190" and "1234.567".
      if (group == 0 || (pointed && group != 3) || (!pointed && group > 3)) return std::nullopt;
      pointed = true;
      group = 0;
    } else {
      return std::nullopt;
    }
  }
  // The last group has no point after it to trigger the check in the loop, so "1.19" is caught
  // here.
  if (pointed && group != 3) return std::nullopt;
  int decimals = 0;
  if (comma != std::string::npos) {
    plain += '.';
    for (std::size_t j = comma + 1; j < t.size(); ++j) {
      if (t[j] < '0' || t[j] > '9') return std::nullopt;
      plain += t[j];
      ++decimals;
    }
  }
  // A lone "-" or "," reaches this point without a digit and is refused, while ",5" and "1.190,"
  // pass.
  if (digits + decimals == 0) return std::nullopt;
  return lang::valueOfText(plain).asDouble();
}

// Checks nothing: each point is dropped wherever it stands, so "1.19" gives "119". Refusing
// misplaced points is the part of germanAmountOf.
std::string plainAmountText(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != '.') s += c == ',' ? '.' : c;
  return s;
}

// ---- format -----------------------------------------------------------------

void deriveFormat(Format& f, const Value& value, std::optional<FieldShape> table, int nFeldLaenge, bool passwordExact) {
  f.lNummerisch = value.isNumber();
  if (table) {
    // The table fills only what the mask left open; a length or decimals already set are kept.
    if (!f.nKomma) f.nKomma = table->decimals;
    if (!f.nFlg) f.nFlg = table->length;
  }
  if (!f.nFlg) {
    if (nFeldLaenge > 0) f.nFlg = nFeldLaenge;
    else if (value.isNumber()) f.nFlg = static_cast<int>(defaultText(value).size());
    else f.nFlg = value.isText() ? static_cast<int>(value.text().size()) : 0;
  } else if (*f.nFlg > 32) {
    // Reached only for a length given by the mask or the table; one derived from the element's
    // size or the value takes the branch above and leaves the buffer alone.
    f.bufferLength = *f.nFlg;
  }
  if (!f.nKomma && value.isNumber()) {
    const std::string t = defaultText(value);
    const std::size_t dot = t.find('.');
    // For "12.50" the point is at index 2 and the size is 5, so 5 - 2 - 1 = 2 decimals.
    f.nKomma = dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
  }
  std::string& p = f.cPict;
  if (p.empty()) return;
  // nFlg is set on each path above. Markers with their own length must change both f.nFlg and n,
  // because the scan for fixed characters below runs to n.
  int n = *f.nFlg;
  const std::size_t count = static_cast<std::size_t>(std::max(0, n));
  if (beginsWith(p, "@!")) {
    p = std::string(count, '!') + " " + p;
  } else if (beginsWith(p, "J()")) {
    f.nFlg = n = 1;
    p = "! J() ";
  } else if (p.find("D()") != std::string::npos) {
    f.nFlg = n = 10;
    // The marker stays behind the template, beyond the first ten positions, so its letters are not
    // taken for fixed characters; the two points of the date are.
    p = "99.99.9999 " + p;
  } else if (beginsWith(p, "KW()")) {
    f.nFlg = n = 7;
    p = "99/9999 KW()";
  } else if (beginsWith(p, "P()")) {
    p = std::string(count, passwordExact ? ' ' : '!') + " P()";
  } else if (p.size() >= 2 && p.compare(p.size() - 2, 2, "/+") == 0) {
    std::string rest = p.substr(0, p.size() - 2);
    // resize both fills and cuts: with length 6 "999" becomes "999   ", with length 4 "99999999"
    // becomes "9999".
    rest.resize(count, ' ');
    p = rest + "/+";
  } else if (beginsWith(p, "@E")) {
    p = std::string(count, ' ') + " " + p;
  } else if (p == "Z()") {
    f.lZeit = true;
    f.nFlg = n = 5;
    f.nKomma = 2;
  }
  // Fixed characters among the first nFlg positions (a shorter picture
  // has none past its end).  The point of a number's picture
  // ("99999999999.99") is no fixed character: it is the decimal separator,
  // which the clerk types (as "," or ".") where the decimals begin, so
  // the field is typed as a plain number and shown by its decimals.
  const bool zahl = f.lNummerisch && !f.lZeit;
  for (int i = 0; i < n && i < static_cast<int>(p.size()); ++i) {
    const char c = p[static_cast<std::size_t>(i)];
    if (!isTemplateChar(c) && !(zahl && (c == '.' || c == ','))) {
      f.lFestWert = true;
      break;
    }
  }
}

// ---- times ----------------------------------------------------------------------

std::string timeShown(const Value& held) {
  std::string t;
  // Five places with two decimals put the hour at positions 1 and 2 and the minutes at 4 and 5:
  // 8.3 becomes " 8.30". The texts are brought to the same layout, so one line below serves all
  // forms.
  if (held.isNumber()) t = numberText(held.asDouble(), 5, 2);
  else if (held.isText() && held.text().size() == 4) t = held.text().substr(0, 2) + ":" + held.text().substr(2, 2);
  else if (held.isText()) t = held.text();
  return numberText(numberOf(sub(t, 1, 2)), 2, 0) + ":" + twoDigits(static_cast<long>(numberOf(sub(t, 4, 2))));
}

std::string timeHeldText(std::string_view shown) {
  // Always HHMM, the hour with its leading zero: " 8:30" gives "0830",
  // never " 830", and a half-typed time keeps the four places.
  const std::size_t colon = shown.find(':');
  const std::string_view hours = colon == std::string_view::npos ? shown.substr(0, 2) : shown.substr(0, colon);
  const std::string_view minutes = colon == std::string_view::npos ? std::string_view() : shown.substr(colon + 1);
  return twoDigits(static_cast<long>(numberOf(hours))) + twoDigits(static_cast<long>(numberOf(minutes)));
}

double timeHeldNumber(std::string_view shown) {
  std::string t = textutil::trim(replaceAll(std::string(shown), ":", "."));
  return numberOf(replaceAll(t, ",", "."));
}

// The decimal point and the decimals take their places from nFlg: 10 and 2 leave seven nines, 10
// and 0 leave ten. The five nines after the point do not depend on nKomma.
double largestNumber(int nFlg, int nKomma) { return nines(nFlg - (nKomma > 0 ? nKomma + 1 : 0), 5); }

// ---- completion --------------------------------------------------------------------

std::string completeTime(std::string_view typed) {
  // Comma and point both end up as a colon, so a single search finds the separator whichever was
  // typed.
  std::string t = replaceAll(replaceAll(std::string(typed), ",", "."), ".", ":");
  long h = 0, m = 0;
  const std::size_t colon = t.find(':');
  if (colon == std::string::npos) {
    const double v = numberOf(t);
    h = static_cast<long>(v);
    // Without a separator the size of the number decides. Above 99 it is hours and minutes: "830"
    // is set in four places as " 830", hour 8 and minute 30.
    if (v > 99) {
      const std::string s = numberText(v, 4, 0);
      m = static_cast<long>(numberOf(sub(s, 3, 2)));
      h = static_cast<long>(numberOf(sub(s, 1, 2)));
    } else if (v > 24) {
      // From 25 to 99 it cannot be an hour, so it is split into one digit each: "25" gives hour 2
      // and minute 5, which the tens rule below turns into 50. Up to 24 the number is the hour
      // alone.
      const std::string s = numberText(v, 2, 0);
      m = static_cast<long>(numberOf(sub(s, 2, 1)));
      h = static_cast<long>(numberOf(sub(s, 1, 1)));
    }
  } else if (colon == 0) {
    m = static_cast<long>(numberOf(t.substr(1)));
  } else {
    h = static_cast<long>(numberOf(t.substr(0, colon)));
    m = static_cast<long>(numberOf(t.substr(colon + 1)));
  }
  // A single minute digit from 1 to 8 means tens: "8:3" becomes 8:30. A typed ":0" keeps it, so
  // "8:03" stays, and 9 is left out because 90 is no minute. The digits "805" hold no colon and
  // therefore give 8:50.
  if (m >= 1 && m <= 8 && t.find(":0") == std::string::npos) m *= 10;
  // An impossible hour or minute becomes 0 on its own: "25:00" gives " 0:00" and "8:75" gives "
  // 8:00". Hour 24 is kept.
  if (h > 24 || h < 0) h = 0;
  if (m > 59 || m < 0) m = 0;
  return numberText(static_cast<double>(h), 2, 0) + ":" + twoDigits(m);
}

bool validDate(std::string_view held) {
  if (held.size() < 8) return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (held[i] < '0' || held[i] > '9') return false;
  const int y = static_cast<int>(numberOf(held.substr(0, 4)));
  const int m = static_cast<int>(numberOf(held.substr(4, 2)));
  const int d = static_cast<int>(numberOf(held.substr(6, 2)));
  // The order matters: the month is checked before daysInMonth uses it as an index.
  return m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

std::string completeDate(std::string_view typed, std::string_view workingDate, bool& invalid) {
  std::string t = replaceAll(std::string(typed), "..", ".");
  // A one-digit day gets its zero first, since the steps below read day, month and year at fixed
  // positions.
  if (t.size() >= 2 && t[1] == '.') t = "0" + t;
  const std::string wd(workingDate);
  const std::string last7 = right(t, 7), last6 = right(t, 6);
  // Only a day was typed: "05.  .    " takes ".03.2024" from the working date 12.03.2024 and
  // becomes "05.03.2024".
  if ((last7 == "  .    " || blank(last7)) && numberOf(sub(t, 1, 2)) > 0) {
    t = twoDigits(static_cast<long>(numberOf(sub(t, 1, 2)))) + sub(wd, 3, 8);
  } else if ((last6 == " .    " || blank(last6)) && numberOf(sub(t, 4, 1)) > 0) {
    t = sub(t, 1, 2) + ".0" + sub(t, 4, 1) + "." + right(wd, 4);
  } else if (sub(t, 5, 1) == ".") {
    t = sub(t, 1, 2) + ".0" + sub(t, 4, 1) + "." + sub(t, 6);
  }
  std::string held = datkurz(t);
  const std::string year = withoutBlanks(sub(typed, 7, 4));
  if (!blank(held)) {
    // An empty year, zeros or "0000" means the working year, the last four characters of the
    // working date. Other short years count from 2000, so "24" gives 2024.
    if ((year.size() < 4 && numberOf(year) == 0) || year == "0000") {
      held.replace(0, 4, right(wd, 4));
    } else if (year.size() < 4) {
      char b[64];
      std::snprintf(b, sizeof b, "%04ld", 2000 + static_cast<long>(numberOf(year)));
      held.replace(0, 4, b);
    }
  }
  // An impossible date is still returned, only flagged: "30.02.2024" gives "20240230" with invalid
  // set. A blank result is not invalid.
  invalid = !blank(held) && !validDate(held);
  return held;
}

std::string completeWeek(std::string_view typed, std::string_view workingDate) {
  std::string held = KWKurz(typed);
  if (blank(held)) return held;
  const double year = numberOf(withoutBlanks(held.substr(0, 4)));
  // The same year rule as for dates: nothing typed takes the working year, and a year below 100 is
  // added to 2000.
  if (year == 0) {
    held.replace(0, 4, right(workingDate, 4));
  } else if (year < 100) {
    char b[64];
    std::snprintf(b, sizeof b, "%04ld", 2000 + static_cast<long>(year));
    held.replace(0, 4, b);
  }
  return held;
}

bool lengthExceeded(std::string_view text, int nFlg, int nKomma) {
  const std::string t = textutil::trim(std::string(text));
  std::string dotted = replaceAll(t, ",", ".");
  const std::size_t sep = dotted.find('.');
  // The decimals and their separator use up places: 6 places with 2 decimals leave 3 for the whole
  // part, so 999.99 is the largest value.
  const int places = nKomma > 0 ? nFlg - nKomma - 1 : nFlg;
  const double v = numberOf(t);
  if (v > nines(places, nKomma)) return true;
  // The minus sign takes one place, so with 6 and 2 the lower limit is -99.99 and "-100" no longer
  // fits.
  if (v < -nines(places - 1, nKomma)) return true;
  if (static_cast<int>(t.size()) > nFlg) return true;
  if (sep != std::string::npos) {
    if (nKomma == 0) return true;
    // Commas were replaced one for one, so sep is also the separator's position in t. "12.345"
    // fits six places but has three decimals, too many for two.
    if (static_cast<int>(t.size() - sep - 1) > nKomma) return true;
  }
  return false;
}

std::string StringPlus(std::string_view text, std::string_view op) {
  if (blank(text)) return std::string(text);
  const std::size_t from = text.find_first_of("0123456789");
  if (from == std::string_view::npos) return std::string(text);
  std::size_t to = from;
  while (to < text.size() && text[to] >= '0' && text[to] <= '9') ++to;
  const std::string run(text.substr(from, to - from));
  const double v = numberOf(run) + (op == "+" ? 1 : -1);
  std::string digits = textutil::trim(numberText(v, static_cast<int>(text.size()), 0));
  // Leading zeros lost in the number are put back: "0099" counts to 100 and becomes "0100".
  if (digits.size() < run.size()) digits.insert(0, run.size() - digits.size(), '0');
  std::string out = std::string(text.substr(0, from)) + digits + std::string(text.substr(to));
  // The text keeps its length, so a longer result is cut at the end: "A9" counts to "A10" and
  // returns as "A1".
  out.resize(text.size(), ' ');
  return out;
}

std::string dateStep(std::string_view shown, int days) {
  const std::string held = datkurz(shown);
  if (!validDate(held)) return std::string(shown);
  // The step is taken on a running day number, so month ends, year ends and leap days need no
  // cases of their own: 31.12.2023 plus 1 becomes 01.01.2024.
  const long z = daysFromCivil(static_cast<long>(numberOf(held.substr(0, 4))), static_cast<long>(numberOf(held.substr(4, 2))),
                               static_cast<long>(numberOf(held.substr(6, 2)))) +
                 days;
  long y, m, d;
  civilFromDays(z, y, m, d);
  char b[64];
  std::snprintf(b, sizeof b, "%04ld%02ld%02ld", y, m, d);
  return datlang(b);
}

}  // namespace qx::fields
