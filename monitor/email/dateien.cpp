// Small file and text helpers of the mail runs: whether a file is complete
// and free, a checked copy, the semicolon list and an INI look-up that
// evaluates nothing but a quoted text.
#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/kern/texte.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::monitor::email {

bool QxOkFile(const std::string& file, int warten) {
  std::int64_t s = 0;
  {
    // A file another process still holds open, in any mode, is not ready:
    // no second try.
    std::error_code ec;
    os::File f = os::File::open(file, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
    if (ec || !f.isOpen()) return false;
    s = f.size();
  }
  lang::sleepHundredths(warten);
  for (std::int64_t now = os::fileSize(file); now != s; now = os::fileSize(file)) {
    s = now;
    lang::sleepHundredths(warten);
  }
  return s > 0;
}

bool QxWatchSichCopy(const std::string& quelle, const std::string& ziel) {
  const std::int64_t n = os::fileSize(quelle);
  std::error_code ec;
  if (n <= 0 || !os::copyFile(quelle, ziel, true, ec)) return false;
  return os::fileSize(ziel) == n;
}

Value StringToArray(std::string_view t) {
  Value r = Value::newArray();
  while (!texte::trim(t).empty()) {
    const auto p = t.find(';');
    if (p == std::string_view::npos) {
      r.arr().items.emplace_back(std::string(t));
      break;
    }
    r.arr().items.emplace_back(std::string(t.substr(0, p)));
    t.remove_prefix(p + 1);
  }
  return r;
}

std::string INIWatchFind(const Value& ini, std::string_view section, std::string_view key, int* count) {
  if (!ini.isArray()) return {};
  const std::string name = lang::upperText(texte::rtrim(std::string(section)));
  const std::string k = lang::upperText(key);
  for (const Value& s : ini.arr().items) {
    if (!s.isArray() || s.arr().items.empty() || !s.arr().items[0].isText() ||
        lang::upperText(s.arr().items[0].text()) != name)
      continue;
    std::string kandidat;
    bool gefunden = false;
    for (std::size_t i = 1; i < s.arr().items.size(); ++i) {
      const Value& line = s.arr().items[i];
      if (!line.isText()) continue;
      const std::string& l = line.text();
      const std::string head = lang::upperText(std::string_view(l).substr(std::min(l.find_first_not_of(' '), l.size())));
      const std::string first = head.substr(0, k.size() + 1);
      if (first == k + " " || first == k + "=") {
        if (count) ++*count;
        kandidat = l;
        gefunden = true;
      }
    }
    if (!gefunden) return {};
    const auto eq = kandidat.find('=');
    const std::string v = texte::trim(eq == std::string::npos ? std::string_view(kandidat)
                                                              : std::string_view(kandidat).substr(eq + 1));
    if (!v.empty() && v[0] == '"') {
      // A quoted text gives the text without its quotes; a value that only
      // begins with a quote (an expression) is not run and stays as it is.
      const auto end = v.find('"', 1);
      if (end != std::string::npos && end + 1 == v.size()) return v.substr(1, end - 1);
    }
    return v;
  }
  return {};
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxOkFile) { return Value(em::QxOkFile(textOr(args[0]), qx::lang::args::intOr(args[1], 10))); }
QX_FUNCTION(QxWatchSichCopy) { return Value(em::QxWatchSichCopy(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(StringToArray) { return em::StringToArray(textOr(args[0])); }
// INIWatchFind(aIni, cSection, cKey, [@nCount])
QX_FUNCTION(INIWatchFind) {
  int n = args.isByRef(3) && args[3].isNumber() ? static_cast<int>(args[3].asDouble()) : 0;
  const std::string v = em::INIWatchFind(args[0], textOr(args[1]), textOr(args[2]), &n);
  if (args.isByRef(3)) args.ref(3) = Value(n);
  return Value(v);
}
