// A field or variable named by a text, as masks and lists hand it over:
// "ALIAS->FIELD" (any case, blanks around) or the name of a variable.  Read
// and assigned directly, never through a command text, so a name from
// definition data cannot run anything.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

struct FeldZiel {
  table::WorkArea* area = nullptr;  // nullptr: a variable
  std::string feld;
  std::string variable;
};

// Raises the runtime error of an alias that is not open.
FeldZiel feldZiel(std::string_view name);
lang::Value lesen(const FeldZiel& z);
std::string lesenText(const FeldZiel& z);
// A text wider than the field raises the data-width error; nothing is written.
void schreiben(const FeldZiel& z, const lang::Value& v);

}  // namespace qx::fibu
