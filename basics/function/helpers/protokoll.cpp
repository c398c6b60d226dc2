// Protocol files, the test-mode trace and the in-memory log (see protokoll.h).
#include "basics/function/helpers/protokoll.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx {

using lang::Value;

std::string ProtokollDateiName(std::string_view fileName, std::string_view yearDigits) {
  std::string name(fileName);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + std::string(yearDigits);
  return name.insert(dot, yearDigits);
}

std::string QxProtokoll(std::string_view text, std::string_view fileName, bool withDate, bool withLineEnd) {
  const std::int32_t today = lang::today();
  const std::string dateText = lang::dateToText(today);
  const std::string year = dateText.size() >= 2 ? dateText.substr(dateText.size() - 2) : dateText;
  const std::string path = QxGetDir(ProtokollDateiName(fileName, year));
  std::string line(text);
  if (withDate) {
    std::string dayName = lang::dayName(today).substr(0, 2);
    line = dayName + " " + dateText + " " + timeText().substr(0, 5) + " " + line;
  }
  if (withLineEnd) line += "\r\n";
  // A file of an earlier day starts afresh.
  const bool fresh = FileOhneGetdir(path) && Qxfiledate(path) != today;
  strfile(line, path, !fresh);
  return path;
}

bool Qx_TestModus(const Value& value) {
  const std::string start = publicText("CP_START") + publicText("CP_START1") + publicText("CP_START2");
  if (start.find("TEST") == std::string::npos) return false;
  std::string text;
  switch (value.type()) {
    case lang::Type::Array:
      text = Array2Text(value);
      break;
    case lang::Type::Number:
      text = lang::numberToTrimmedText(value);
      break;
    case lang::Type::Logical:
      text = value.logical() ? ".t." : ".f.";
      break;
    case lang::Type::Text:
    case lang::Type::Memo:
      text = value.text();
      break;
    default:
      text = std::string("unbekanter Type ") + value.typeLetter();
      break;
  }
  QxStrfile(text + "\r\n", "TESTMODUS.TXT");
  return true;
}

namespace {

// " EOF()" or " ALIAS #recno iorder<key>" of the work area of the alias;
// nothing when the alias is not open.
std::string areaState(std::string_view alias) {
  const std::string a(alias);
  try {
    if (lang::eval(a + "->(EOF())").logical()) return " EOF()";
    Value rec = lang::eval(a + "->(RECNO())");
    Value ord = lang::eval(a + "->(INDEXORD())");
    std::string out = " " + a + " #" + lang::numberToTrimmedText(rec) + " i" + lang::numberToTrimmedText(ord);
    if (ord.isNumber() && ord.asInt() > 0) {
      Value key = lang::eval(a + "->(INDEXKEY(0))");
      if (key.isText() && !key.text().empty()) {
        Value k = lang::eval(a + "->(" + key.text() + ")");
        out += "<" + (k.isText() ? k.text() : lang::numberToTrimmedText(k)) + ">";
      }
    }
    return out;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void QxLogEintrag(std::string_view kind, std::string_view name, std::string_view alias, std::string_view extra) {
  std::string line = std::string(kind) + " " + std::string(name) + " " + std::string(extra);
  Value current;
  if (!lang::tryGetVariable("CP_QXLOGEINTRAG", current) || !current.isText() || current.text().empty()) return;
  if (!alias.empty()) line += areaState(alias);
  std::string log = line + "\r\n" + current.text();
  if (log.size() > kLogEintragMax) log.resize(kLogEintragMax);
  lang::setVariable("CP_QXLOGEINTRAG", Value(std::move(log)));
}

}  // namespace qx

namespace {
using qx::Value;
using qx::lang::args::textOr;
using qx::lang::args::logicalOr;
}  // namespace

QX_FUNCTION(QxProtokoll) {
  return Value(qx::QxProtokoll(textOr(args[0]), textOr(args[1]), logicalOr(args[2], true), logicalOr(args[3], true)));
}
QX_FUNCTION(Qx_TestModus) { return Value(qx::Qx_TestModus(args[0])); }
QX_FUNCTION(QxLogEintrag) {
  qx::QxLogEintrag(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]));
  return Value();
}
