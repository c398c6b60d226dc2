// The logs of a connect client: LOG\<name><day>.LOG, one file per log name
// and day of the month, each holding the entries of the last working day
// it was written on.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "connect/connect.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx::connect {

namespace {

std::string variableText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v)) return {};
  return v.isText() ? v.text() : std::string();
}

// The working date of the file's last entry (DD.MM.YYYY after its last
// CR LF), "" when the end of the file holds none.  The working date, not
// the file's time stamp, decides: a clerk working under another date than
// the computer's would otherwise begin the file anew at every entry.
std::string letzterTag(const std::string& file) {
  std::error_code ec;
  os::File f = os::File::open(file, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return {};
  const std::int64_t size = f.size();
  const std::int64_t chunk = 65536;
  const std::int64_t from = size > chunk ? size - chunk : 0;
  std::string buf(static_cast<std::size_t>(size - from), '\0');
  const std::int64_t got = f.readAt(buf.data(), buf.size(), from);
  if (got <= 0) return {};
  buf.resize(static_cast<std::size_t>(got));
  const std::size_t crlf = buf.rfind("\r\n");
  if (crlf == std::string::npos || buf.size() < crlf + 12) return {};
  return buf.substr(crlf + 2, 10);
}

}  // namespace

int QxCo_LogEintrag(std::string_view name, std::string_view text) {
  const std::string verz = mandantVerz();
  if (verz.empty()) return 0;
  const std::string datum = variableText("cp_datum");
  const std::string file = verz + "LOG\\" + std::string(name) + datum.substr(0, 2) + ".LOG";
  std::string eintrag(text);
  if (eintrag.empty() || eintrag[0] != ';') {
    const Value zeit = lang::callFunction("TIME");
    eintrag = "\r\n" + datum + " " + (zeit.isText() ? zeit.text() : std::string()) + " " + variableText("cp_sbnr") +
              ": " + eintrag;
  }
  const std::string tag = letzterTag(file);
  const bool anhaengen = tag.empty() ? QxfileSize(file) > 0 : tag == datum;
  // A log that cannot be written is not reported: the run goes on.
  QxStrfile(eintrag, file, anhaengen);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::args::textOr;
QX_FUNCTION(QxCo_LogEintrag) {
  return qx::lang::Value(static_cast<long long>(qx::connect::QxCo_LogEintrag(textOr(args[0]), textOr(args[1]))));
}
}  // namespace
