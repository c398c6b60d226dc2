// Small functions for mask expressions: a placeholder filler for lists of
// texts, a caption cleaner, a guarded destroy, the pass-through NOTHING that
// exposes a number's format, and a text replacer driven by a list of pairs.
// None keeps state between calls.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// Every "%n" (n one character: 1..9, "*" from the 10th value on) in every
// text of aNeu is replaced by value n of aVarWerte; aNeu changes in place and
// is returned.  A number is written without blanks.  An entry of aNeu that
// is no text, or a value that is neither text, number nor nil, raises the
// argument error.
Value Projekt_StrTranTabelle(const Value& aNeu, const Value& aVarWerte);

// The text cleaned for display as a caption: "&" doubled, runs of blanks
// made one blank, blanks at the start of lines and at both ends removed.
std::string Projekt_Text(std::string_view text);

// o:destroy() when o is an object, else nil.
Value Projekt_Destroy(const Value& o);

// The value itself, or {value, length, decimals} when at least two
// arguments were given and value and length are numbers (argCount counts
// the arguments passed).
Value NOTHING(const Value& xWert, const Value& nL, const Value& nK, std::size_t argCount);

// The text with every old text of the flat list of pairs {old, new, old,
// new, ...} replaced by its new value (numbers as trimmed text), pair after
// pair.  An unpaired last old text is left alone.
std::string QxProjekt_EingabeChange(std::string text, const Value& pairs);

// A value as it is written into a text by the two replacers: a text as it
// is, a number as its trimmed default text, nil as the empty text; any other
// type raises the argument error of fn.
std::string replacementText(const char* fn, const Value& v);

}  // namespace qx::service
