// The designer's fixed key order of an edited section (see designer.h):
//
// section -> name, OBJEKT line, front lines, POSSIZE line, other lines
// front   -> ":" member lines and the appearance keys, in their order
//
// Every key is padded so that the "=" signs of the section stand in one
// column, one past the longest key; blank lines are dropped.  A second
// OBJEKT or POSSIZE line (a POSSIZEX beside POSSIZE) is kept among the
// other lines, so no line is ever lost.
#include <string>

#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::designer {

namespace {

const std::string kFrontKeys = "SCHRIFT,AUSRICHTUNG,FARBE,FARBE-SCHRIFT,TYPE,DRAGDROP,BORDER,VISIBLE,VERDECKT,IF-PLATZ,ZUSTAND,";

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string Desg_SortINIOrdnung(const std::string& line, std::size_t nMax) {
  const std::size_t at = line.find('=');
  if (at == std::string::npos) return line;
  std::string key = line.substr(0, at);
  key.resize(nMax, ' ');
  return key + line.substr(at);
}

bool Desg_SortINI(const Value& aINI, const std::string& rubrik) {
  if (!aINI.isArray()) return false;
  const std::string wanted = lang::upperAscii(textutil::rtrim(rubrik));
  Value* section = nullptr;
  for (Value& s : aINI.arr().items) {
    const Value n = forms::obj::at(s, 1);
    if (s.isArray() && n.isText() && lang::upperAscii(n.text()) == wanted) {
      section = &s;
      break;
    }
  }
  if (!section) return false;
  const auto& old = section->arr().items;
  std::vector<std::string> front, rest;
  std::string kind, position;
  bool haveKind = false, havePosition = false;
  std::size_t nMax = 0;
  for (std::size_t i = 1; i < old.size(); ++i) {
    std::string line = old[i].isText() ? old[i].text() : std::string();
    std::size_t at = line.find('=');
    if (at != std::string::npos && at + 1 > 1) {
      line = textutil::trim(line.substr(0, at)) + line.substr(at);
      at = line.find('=');
    }
    const std::size_t nAt = at == std::string::npos ? 0 : at + 1;
    if (nAt > nMax) nMax = nAt;
    const std::string upper = lang::upperAscii(line);
    const std::string key = nAt > 0 ? lang::upperAscii(textutil::rtrim(line.substr(0, at))) : std::string();
    if (!line.empty() && line[0] == ':') {
      front.push_back(line);
    } else if (nAt > 0 && kFrontKeys.find(key + ",") != std::string::npos) {
      front.push_back(line);
    } else if (upper.rfind("POSSIZE", 0) == 0 && !havePosition) {
      position = line;
      havePosition = true;
    } else if (upper.rfind("OBJEKT", 0) == 0 && !haveKind) {
      kind = line;
      haveKind = true;
    } else if (blank(line)) {
      continue;
    } else {
      rest.push_back(line);
    }
  }
  lang::Values out;
  out.push_back(old[0]);
  auto add = [&](const std::string& l) { out.push_back(Value(Desg_SortINIOrdnung(l, nMax))); };
  if (haveKind && !kind.empty()) add(kind);
  for (const std::string& l : front) add(l);
  if (havePosition) add(position);
  for (const std::string& l : rest) add(l);
  *section = Value::array(std::move(out));
  return true;
}

}  // namespace qx::designer

QX_FUNCTION(Desg_SortINI) {
  return qx::lang::Value(
      qx::designer::Desg_SortINI(args[0], args[1].isText() ? args[1].text() : std::string()));
}

QX_FUNCTION(Desg_SortINIOrdnung) {
  const double n = args[1].isNumber() ? args[1].asDouble() : 0;
  return qx::lang::Value(qx::designer::Desg_SortINIOrdnung(args[0].isText() ? args[0].text() : std::string(),
                                                           n > 0 ? static_cast<std::size_t>(n) : 0));
}
