// Text functions of received mail: safe file names of attachments and the
// encoded words of header texts.
#include "basics/function/helpers/codepage.h"
#include "monitor/email/client/mime.h"
#include "monitor/email/senden.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx::monitor::email {

namespace {

bool dosUmlaut(unsigned char c) {
  // ä Ä ö Ö ü Ü ß in the DOS code page
  return c == 0x84 || c == 0x8E || c == 0x94 || c == 0x99 || c == 0x81 || c == 0x9A || c == 0xE1;
}

char gross(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string QxInet_OhneSonderZeichen(std::string_view text, int limit) {
  std::string t = OEM2DOS(text);
  const auto punkt = t.rfind('.');
  if (punkt != std::string::npos) {
    std::string ext = t.substr(punkt);
    std::erase(ext, ' ');
    t = t.substr(0, punkt) + ext;
  }
  std::string r;
  r.reserve(t.size());
  for (char ch : t) {
    const char c = gross(ch);
    const unsigned char u = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || dosUmlaut(u)) {
      if (c == '_' && !r.empty() && r.back() == '_') continue;
      r += c;
    } else if (c == ' ') {
      if (!r.empty() && r.back() == '_') continue;
      r += '_';
    }
  }
  if (limit > 0 && r.size() > static_cast<std::size_t>(limit)) {
    const auto p = r.rfind('.');
    const std::string ext = p == std::string::npos ? std::string() : r.substr(p);
    const std::size_t vorn = ext.size() >= static_cast<std::size_t>(limit) ? 0 : limit - ext.size();
    r = r.substr(0, std::min(vorn, p == std::string::npos ? r.size() : p)) + ext;
    if (r.size() > static_cast<std::size_t>(limit)) r.resize(static_cast<std::size_t>(limit));
  }
  return DOS2OEM(r);
}

std::string QxFromQp(std::string_view text) {
  std::string result;
  std::string rest(text);
  for (;;) {
    const std::string up = lang::upperText(rest);
    std::size_t p = up.find("?ISO");
    if (p == std::string::npos) p = up.find("?WINDOWS");
    if (p == std::string::npos) break;
    std::string vor = rest.substr(0, p);
    const bool gleich = !vor.empty() && vor.back() == '=';
    rest = rest.substr(p);
    const std::string kopf = lang::upperText(rest.substr(0, 25));
    std::size_t m = kopf.find("?Q?");
    bool q = true;
    if (m == std::string::npos || m == 0) {
      m = kopf.find("?B?");
      q = false;
    }
    if (m == std::string::npos || m == 0) {
      result += vor;
      break;
    }
    if (gleich) vor.pop_back();
    result += vor;
    rest = rest.substr(m + 3);
    const std::size_t ende = rest.find('?');
    if (ende == std::string::npos || ende == 0) break;
    const std::string wort = rest.substr(0, ende);
    std::string nach = rest.substr(ende + 1);
    if (!nach.empty() && nach[0] == '=') nach.erase(0, 1);
    rest = (q ? mime::fromQuotedPrintable(wort) : mime::fromBase64(wort)) + nach;
  }
  return result + rest;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxInet_OhneSonderZeichen) {
  return Value(em::QxInet_OhneSonderZeichen(textOr(args[0]), args[1].isNumber() ? static_cast<int>(args[1].asDouble()) : 100));
}
QX_FUNCTION(QxFromQp) { return Value(em::QxFromQp(textOr(args[0]))); }
