// Telephone dialling.  The desktop platform's telephony has no counterpart
// here: a telephony request reports that no application takes it, and the
// maker's telephony library is used only when a library of that name can
// be loaded and registers its two functions.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Dials number and extension (or copies the number to the clipboard when the
// company's PARAMETER/TELEFON begins with "ZWI"): 1 when both texts are
// empty, 0 when copied or the request was accepted, -1 when it failed.
int QxTCall(std::string_view number, std::string_view extension, bool confirm = false);

// Dials through the telephony library QXTAPI: true only when the call was
// placed; false for an empty number, a missing library or a refused call.
bool PHONE(std::string_view number, std::string_view name, const lang::Value& line = {});

namespace detail {
// The digits QxTCall dials for a number and extension (without the prefix).
std::string dialDigits(std::string_view number, std::string_view extension);
}  // namespace detail

}  // namespace qx
