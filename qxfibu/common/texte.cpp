// Text functions of reports, print definitions and dialogs: period names and
// ranges for headings, a booking line's full text, right-aligned text, the
// digits of a text and the classic two-line message box.
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fibu {
namespace {

using lang::Value;

// The month is read from positions 5 and 6 of YYYYMM, so a text shorter than five characters gives
// 0 instead of reading past its end.
int monat(std::string_view periode) {
  if (periode.size() < 5) return 0;
  return std::atoi(std::string(periode.substr(4, 2)).c_str());
}

}  // namespace

std::string MonatJahrKurzName(std::string_view periode) {
  // The hex escape ends before the r, which is no hex digit, so byte 84 is the a-umlaut of the DOS
  // code page.
  static const char* namen[] = {"Jan.", "Feb", "M\x84rz", "April", "Mai", "Juni", "Juli",
                                "Aug.", "Sep.", "Okt.", "Nov.", "Dez.", "13."};
  const int m = monat(periode);
  // A month outside 1 to 13 comes back as its bare number: "202400" gives "0".
  return m >= 1 && m <= 13 ? namen[m - 1] : std::to_string(m);
}

// The long name: "13." for the closing month, else the date library's name
// of the month.
std::string langerName(std::string_view periode) {
  // The closing month must be caught before the date call, since no calendar date has a month 13.
  if (periode.size() >= 2 && periode.substr(periode.size() - 2) == "13") return "13.";
  // The first day is appended to make a full date: "202403" becomes "20240301".
  const Value d = lang::callFunction("CTOD", {Value(datlang(std::string(periode) + "01"))});
  const Value n = lang::callFunction("CMONTH", {d});
  return n.isText() ? textutil::rtrim(n.text()) : std::string();
}

std::string MonatName(std::string_view von, std::string_view bis) {
  // Only the common length is compared, so an empty or shorter bis that von begins with counts as
  // the same period: "202403" with "" gives one name.
  if (von.substr(0, std::min(von.size(), bis.size())) == bis.substr(0, std::min(von.size(), bis.size())) &&
      (bis.size() <= von.size()))
    return langerName(von);
  // Across a year change the short names are used and only the first year is printed: "202412" to
  // "202501" gives "Dez. 2024 bis Jan.".
  if (von.substr(0, 4) != bis.substr(0, 4))
    return MonatJahrKurzName(von) + " " + std::string(von.substr(0, 4)) + " bis " + MonatJahrKurzName(bis);
  return langerName(von) + " bis " + langerName(bis);
}

// Trailing blanks go before the width is applied, leading ones stay: "AB  " at width 5 becomes
// three blanks and AB. Longer text keeps its left part.
std::string rechtsb(std::string_view text, int breite) {
  const std::string t = textutil::rtrim(text);
  // A negative width must become 0 before the cast, which would otherwise turn it into a huge
  // size.
  const std::size_t b = static_cast<std::size_t>(breite < 0 ? 0 : breite);
  if (t.size() >= b) return t.substr(0, b);
  return std::string(b - t.size(), ' ') + t;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;

// Centres by left padding only, for a line of 56 columns. An odd remainder rounds up: 5 characters
// get 26 blanks. The early return also keeps the unsigned subtraction from wrapping.
std::string zentriert(const std::string& z) {
  if (z.size() >= 56) return z;
  const std::size_t vor = (56 - z.size() + 1) / 2;
  return std::string(vor, ' ') + z;
}
}  // namespace

QX_FUNCTION(MonatJahrKurzName) { return Value(fibu::MonatJahrKurzName(textOr(args[0]))); }
QX_FUNCTION(MonatName) { return Value(fibu::MonatName(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(BuchText) {
  qx::table::WorkArea& a = qx::satz::areaOf(args.size() == 0 || args[0].isNil() ? "BUCH" : textOr(args[0]), "BUCHTEXT");
  auto t = [&](const char* f) {
    // A field the area lacks reads as empty, so tables with only some of the text fields work too.
    Value v = a.fieldPos(f) ? a.get(f) : Value(std::string());
    return qx::textutil::rtrim(v.isText() ? v.text() : std::string());
  };
  std::string s = t("BUCH_TEXT");
  if (a.fieldPos("BUCH_2TEXT") && !t("BUCH_2TEXT").empty()) s += "\n" + t("BUCH_2TEXT");
  return Value(s);
}
QX_FUNCTION(rechtsb) { return Value(fibu::rechtsb(textOr(args[0]), intOr(args[1], 0))); }
QX_FUNCTION(ExtractNummer) {
  std::string s;
  for (char c : textOr(args[0]))
    if (c >= '0' && c <= '9') s += c;
  return Value(s);
}
// The centred texts are privates, visible to whatever QXMENU calls and gone with scope at the end.
// The message box gets the trimmed arguments instead. The result is 0 on both paths.
QX_FUNCTION(meldung) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cMenuTxt", Value(zentriert(textOr(args[0]))));
  qx::lang::declarePrivate("cMenu2Txt", Value(zentriert(args.size() > 1 ? textOr(args[1]) : std::string())));
  // The classic message mask when the installation has it, else the
  // message box with both lines.
  qx::table::WorkArea* menu = qx::table::areaByAlias("MENU");
  bool maske = false;
  if (menu && qx::lang::isFunction("QXMENU")) {
    // Any answer other than the end-of-file marker means the mask's record was found.
    maske = qx::QXSEEK("MENU", 1, Value(std::string("MIMELDUNG        1"))).text() != qx::kEofMarker;
  }
  if (maske) {
    qx::lang::callFunction("QXMENU", {Value("MELDUNG")});
  } else {
    const std::string zwei = args.size() > 1 ? qx::textutil::trim(textOr(args[1])) : std::string();
    qx::QxMsgBox(qx::textutil::trim(textOr(args[0])) + (zwei.empty() ? std::string() : "\r\n" + zwei));
  }
  return Value(0);
}
