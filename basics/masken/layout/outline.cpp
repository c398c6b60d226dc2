#include "basics/masken/layout/outline.h"

#include <string>

#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

std::string_view rubricAt(const Value& ini, std::size_t n) {
  const Value& section = ini.arr().items[n - 1];
  if (!section.isArray() || section.arr().items.empty() || !section.arr().items[0].isText()) return {};
  return section.arr().items[0].textView();
}

Value itemText(std::string_view rubric, std::string_view mark) {
  std::string t;
  if (!mark.empty() && rubric.find(mark) != std::string_view::npos) t += '*';
  const std::size_t dash = rubric.rfind('-');
  t += dash == std::string_view::npos ? rubric : rubric.substr(dash + 1);
  t += " ->\"";
  t += rubric;
  t += '"';
  return Value(t);
}

}  // namespace

Value MSK2ArrayRubrik(const Value& aProjINI, std::size_t& nStart, std::string_view cAufKlappen) {
  Value block = Value::newArray();
  if (!aProjINI.isArray() || nStart < 1 || nStart > aProjINI.arr().items.size()) return block;
  const std::string head(rubricAt(aProjINI, nStart));
  const std::string prefix = head + "-";
  while (nStart <= aProjINI.arr().items.size()) {
    const std::string_view name = rubricAt(aProjINI, nStart);
    if (name.starts_with(prefix)) {
      Value sub = MSK2ArrayRubrik(aProjINI, nStart, cAufKlappen);
      if (!sub.arr().items.empty()) block.arr().items.push_back(sub);
      continue;
    }
    if (name != head) break;
    block.arr().items.push_back(itemText(name, cAufKlappen));
    ++nStart;
  }
  return block;
}

Value MSK2Array(std::string_view cMSKDatei, std::string_view cAufKlappen) {
  const Value ini = INIRead(cMSKDatei);
  Value outline = Value::newArray();
  if (!ini.isArray()) return outline;
  std::size_t i = 1;
  while (i <= ini.arr().items.size()) {
    if (rubricAt(ini, i).find('-') != std::string_view::npos) {
      ++i;
      continue;
    }
    Value block = MSK2ArrayRubrik(ini, i, cAufKlappen);
    if (!block.arr().items.empty()) outline.arr().items.push_back(block);
  }
  return outline;
}

QX_FUNCTION(MSK2Array) {
  return MSK2Array(args[0].isText() ? args[0].textView() : std::string_view(),
                   args[1].isText() ? args[1].textView() : std::string_view());
}

QX_FUNCTION(MSK2ArrayRubrik) {
  std::size_t start = args[1].isNumber() && args[1].asDouble() >= 1 ? static_cast<std::size_t>(args[1].asDouble()) : 1;
  Value block = MSK2ArrayRubrik(args[0], start, args[2].isText() ? args[2].textView() : std::string_view());
  if (args.isByRef(1)) args.ref(1) = Value(static_cast<long long>(start));
  return block;
}

}  // namespace qx
