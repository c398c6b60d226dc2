// Text functions of received mail: safe file names of attachments and the
// encoded words of header texts.
#include "basics/function/helpers/codepage.h"
#include "monitor/email/client/mime.h"
#include "monitor/email/senden.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"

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


std::string QxInet_DateinamenErmitteln(std::string_view wert) {
  const std::string klein = [&] {
    std::string k(wert);
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  }();
  for (const char* opener : {"name=\"", "name='", "name=\t\"", "name=\t'"}) {
    const auto p = klein.find(opener);
    if (p == std::string::npos) continue;
    const std::size_t von = p + std::string_view(opener).size();
    const auto bis = wert.find(std::string_view(opener).back(), von);
    return QxInet_OhneSonderZeichen(wert.substr(von, bis == std::string_view::npos ? std::string_view::npos : bis - von));
  }
  return {};
}

std::string QXSee_String(std::string_view block, std::string_view key, std::string_view key2) {
  const std::string b = "\r\n" + std::string(block);
  const std::string up = lang::upperText(b);
  std::size_t p = up.find("\r\n" + std::string(key));
  std::size_t len = key.size();
  if (p == std::string::npos && !key2.empty()) {
    p = up.find("\r\n" + std::string(key2));
    len = key2.size();
  }
  if (p == std::string::npos) return {};
  std::string v = b.substr(p + 2 + len);
  v.erase(0, std::min(v.find_first_not_of(' '), v.size()));
  for (std::size_t f = v.find("\r\n "); f != std::string::npos; f = v.find("\r\n ", f)) v.erase(f, 2);
  const auto ende = v.find("\r\n");
  if (ende != std::string::npos) v.resize(ende);
  return QxFromQp(v);
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxInet_OhneSonderZeichen) {
  return Value(em::QxInet_OhneSonderZeichen(textOr(args[0]), args[1].isNumber() ? static_cast<int>(args[1].asDouble()) : 100));
}
QX_FUNCTION(QxFromQp) { return Value(em::QxFromQp(textOr(args[0]))); }
QX_FUNCTION(QxInet_DateinamenErmitteln) { return Value(em::QxInet_DateinamenErmitteln(textOr(args[0]))); }
// QXSee_String(cBlock, cKey, [cKey2])
QX_FUNCTION(QXSee_String) { return Value(em::QXSee_String(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
