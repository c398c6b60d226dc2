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

namespace {

// The UTF-8 forms of ä ö ü Ä Ö Ü ß.
bool hatUtf8Umlaut(std::string_view t) {
  for (const char* u : {"\xc3\xa4", "\xc3\xb6", "\xc3\xbc", "\xc3\x84", "\xc3\x96", "\xc3\x9c", "\xc3\x9f"})
    if (t.find(u) != std::string_view::npos) return true;
  return false;
}

std::string utf8Windows(std::string_view t) { return os::cp850ToCp1252(os::utf8ToCp850(t)); }

}  // namespace

// Every encoded word is decoded, whatever its charset: ISO-8859 and Windows
// words give their bytes, UTF-8 words are converted into the Windows code
// page (as the text parts of received mail are); blanks between two words
// belong to neither.  A plain subject in UTF-8 form is converted likewise;
// any other plain subject is taken as it stands.
std::string betreffDekodieren(std::string_view betreff) {
  std::string r;
  std::size_t at = 0;
  bool letztesWort = false;
  std::size_t luecke = 0;  // where the blanks after the last word began in r
  bool utf8Wort = false;
  while (at < betreff.size()) {
    const std::size_t start = betreff.find("=?", at);
    std::size_t q1 = std::string_view::npos, q2 = std::string_view::npos, ende = std::string_view::npos;
    if (start != std::string_view::npos) q1 = betreff.find('?', start + 2);
    if (q1 != std::string_view::npos && q1 + 2 < betreff.size() && betreff[q1 + 2] == '?') q2 = q1 + 2;
    if (q2 != std::string_view::npos) ende = betreff.find("?=", q2 + 1);
    if (ende == std::string_view::npos) {
      r.append(betreff.substr(at));
      break;
    }
    const std::string_view zwischen = betreff.substr(at, start - at);
    if (letztesWort && zwischen.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      r.resize(luecke);
    } else {
      r.append(zwischen);
    }
    const std::string charset = lang::upperText(betreff.substr(start + 2, q1 - start - 2));
    const char art = static_cast<char>(std::toupper(static_cast<unsigned char>(betreff[q1 + 1])));
    std::string wort(betreff.substr(q2 + 1, ende - q2 - 1));
    if (art == 'Q') {
      for (char& c : wort)
        if (c == '_') c = ' ';
      wort = mime::fromQuotedPrintable(wort);
    } else if (art == 'B') {
      wort = mime::fromBase64(wort);
    } else {
      r.append(betreff.substr(start, ende + 2 - start));
      at = ende + 2;
      letztesWort = false;
      continue;
    }
    const bool utf8 = charset.rfind("UTF-8", 0) == 0 || charset.rfind("UTF8", 0) == 0;
    utf8Wort = utf8Wort || utf8;
    r += utf8 ? utf8Windows(wort) : wort;
    at = ende + 2;
    letztesWort = true;
    luecke = r.size();
  }
  if (!utf8Wort && hatUtf8Umlaut(r)) return utf8Windows(r);
  return r;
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
