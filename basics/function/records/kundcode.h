// Customer numbers as five-character codes, the go-to by record text, and
// one line of the error report's list of open work areas.
//
// A customer's number is the record number of its record in the customer
// table (alias KUNDE).  Codes: five digits up to 99999; above, a letter for
// the first two of six digits (10-35 "A"-"Z", 36-61 "a"-"z") followed by the
// last four, so that codes sort byte by byte in the order of their numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

std::int64_t AscKnr2Rec(std::string_view code);
// Numbers without a code (negative, or beyond z9999 = 619999) give "";
// fractions are cut to their integer part.
std::string Rec2AscKnr(double number);
Value QxGoKnrKunde(std::string_view code, const Value& result = Value(""));
Value QXGOTOX(std::string_view alias, std::string_view recordText, const Value& result = Value(""));
std::string QxWorkArea(std::string_view alias, int order, std::int64_t recno, std::string_view reportFile,
                       std::string text);

}  // namespace qx
