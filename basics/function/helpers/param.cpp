/*
 * Takes single values and lists out of start lines such as "/P=003/F=FIRMA1" and builds the
 * switches that a started task inherits. Keys are found without regard to case, through one shared
 * search. GetParameterWert removes what it finds from the caller's string, GetParameterWertVon
 * does the same on a copy, and GetParameterTab splits the value into an array. The registered
 * functions at the end add defaults and type checks for calls by name.
 */
#include "basics/function/helpers/param.h"

#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

std::string upper(std::string_view s) { return os::toUpper(os::CodePage::Cp1252, s); }

// Where the value of `key` begins in `params`, or npos when the key is
// missing; keyPos receives the key's own position.
std::size_t valueStart(std::string_view params, std::string_view key, std::size_t& keyPos) {
  // The position comes from the uppercased text but is applied to the original, so uppercasing
  // must not change the length. The first match counts, wherever it stands; a key therefore
  // carries its own "/" and "=".
  keyPos = upper(params).find(upper(key));
  if (keyPos == std::string::npos) return std::string::npos;
  return keyPos + key.size();
}

std::string textArg(const lang::Args& args, std::size_t i, std::string_view dflt) {
  const Value& v = args[i];
  return v.isText() ? v.text() : std::string(dflt);
}

}  // namespace

// With "/P=003/F=FIRMA1" and key "/P=" the value is "003" and params becomes "/F=FIRMA1"; the end
// character stays. If the key is missing or its value empty, params is left as it was.
std::string GetParameterWert(std::string& params, std::string_view key, std::string_view endChars) {
  std::size_t keyPos = 0;
  const std::size_t start = valueStart(params, key, keyPos);
  if (start == std::string::npos || start >= params.size()) return {};
  if (endChars.find(params[start]) != std::string_view::npos) return {};
  std::size_t end = params.find_first_of(endChars, start);
  if (end == std::string::npos) end = params.size();
  std::string value = params.substr(start, end - start);
  params = params.substr(0, keyPos) + params.substr(end);
  return value;
}

std::string GetParameterWertVon(std::string_view params, std::string_view key, std::string_view endChars) {
  std::string copy(params);
  return GetParameterWert(copy, key, endChars);
}

// Returns an empty text, not an empty array, when the key or its value is missing, so callers must
// check the type before using the items.
Value GetParameterTab(std::string_view params, std::string_view key, std::string_view endMarker,
                      std::string_view separator) {
  std::size_t keyPos = 0;
  const std::size_t start = valueStart(params, key, keyPos);
  if (start == std::string::npos || start >= params.size()) return Value("");
  std::string_view rest = params.substr(start);
  if (!endMarker.empty() && rest.substr(0, endMarker.size()) == endMarker) return Value("");
  if (!endMarker.empty()) {
    const std::size_t end = rest.find(endMarker);
    if (end != std::string_view::npos) rest = rest.substr(0, end);
  }
  Value result = Value::newArray();
  auto& items = result.arr().items;
  // An empty separator would match at position 0 each time and the loop below would never advance.
  if (separator.empty()) {
    items.emplace_back(std::string(rest));
    return result;
  }
  // "a,,b" gives three items with an empty one in the middle, while "a,b," gives only two, because
  // nothing is left after the last separator.
  while (!rest.empty()) {
    const std::size_t sep = rest.find(separator);
    if (sep == std::string_view::npos) {
      items.emplace_back(std::string(rest));
      break;
    }
    items.emplace_back(std::string(rest.substr(0, sep)));
    rest = rest.substr(sep + separator.size());
  }
  return result;
}

std::string WeitereStartParameter(std::string_view cpStart, std::string_view tempDir) {
  const std::string up = upper(cpStart);
  std::string result;
  // Copies the 9 characters of the switch and the 2 after it.
  if (const std::size_t p = up.find("/TCLIENT="); p != std::string::npos) result += cpStart.substr(p, 11);
  if (std::string v = GetParameterWertVon(cpStart, "/GRUPPE="); !v.empty()) result += "/GRUPPE=" + v;
  // Only the presence of the switch is taken over; its value is the tempDir passed in.
  if (up.find("/TEMP=") != std::string::npos) result += "/TEMP=" + std::string(tempDir);
  if (up.find("/ZENTRALE") != std::string::npos) result += "/ZENTRALE";
  if (up.find("/ADM") != std::string::npos) result += "/ADM";
  if (std::string v = GetParameterWertVon(cpStart, "/FILIALE="); !v.empty()) result += "/FILIALE=" + v;
  return result;
}

std::string WeitereStartParameter() {
  Value start, temp;
  lang::tryGetVariable("CP_START", start);
  lang::tryGetVariable("cQXTemp", temp);
  return WeitereStartParameter(start.isText() ? start.text() : std::string(),
                               temp.isText() ? temp.text() : std::string());
}

QX_FUNCTION(GetParameterWert) {
  if (!args[0].isText() || !args[1].isText()) return Value("");
  std::string params = args[0].text();
  std::string value = GetParameterWert(params, args[1].text(), textArg(args, 2, "/"));
  // Any cut shortens the text, so comparing lengths is enough to see whether the caller's variable
  // has to be written back.
  if (args.isByRef(0) && params.size() != args[0].text().size()) args.ref(0) = Value(std::move(params));
  return Value(std::move(value));
}

QX_FUNCTION(GetParameterTab) {
  if (!args[0].isText() || !args[1].isText()) return Value("");
  return GetParameterTab(args[0].text(), args[1].text(), textArg(args, 2, "/"), textArg(args, 3, ","));
}

QX_FUNCTION(WeitereStartParameter) { return Value(WeitereStartParameter()); }

}  // namespace qx
