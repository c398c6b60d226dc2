// Small value helpers the form runtime's files share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/lang/vars.h"

namespace qx::forms {

// An array value of the given elements.
inline lang::Value arrayOf(std::initializer_list<lang::Value> items) {
  return lang::Value::array(lang::Values(items));
}

// The variable's value (private first, then public); nil when none exists.
inline lang::Value variableOrNil(std::string_view name) {
  lang::Value v;
  lang::tryGetVariable(name, v);
  return v;
}

// The variable's text; empty when it is missing or no text.
inline std::string variableText(std::string_view name) {
  lang::Value v = variableOrNil(name);
  return v.isText() ? v.text() : std::string();
}

}  // namespace qx::forms
