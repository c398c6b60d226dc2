// Value literals (the source text of a value that the expression evaluator
// reads back) and text variables filled from an INI array.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The literal of a value: nil, numbers in the default text form, texts in
// quotes (line breaks as "<CR>"), arrays in braces, dates as ctod("..."),
// logicals as .t./.f., other types as their type letter in quotes.
std::string Variable2Text(const lang::Value& v);
// The literal of an array: "{" + the elements' literals joined by "," + "}".
std::string Array2Text(const lang::Value& array);

// The text with its variables filled in: "<NAME>" from the entry "<NAME>" of
// section VARIABLE of the INI array, "<#expression#>" evaluated.
std::string TextVariable(const lang::Value& ini, std::string_view text);

}  // namespace qx
