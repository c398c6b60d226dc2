// Key names of masks: mask files write keys and events by the GUI runtime's
// constant names ("xbeK_ESC", "xbeK_F+10", "xbeP_Close") inside expressions.
// PROJEKT_keyboard replaces the names by their numbers and evaluates the
// text; PROJEKT_keyboard_Change makes one pass over the key-name table.
//
// A name becomes its number as a 10-character right-aligned decimal text
// ("xbeK_ESC" -> "        27").  Names are case-sensitive and replaced as
// plain text, so a name followed by further letters is replaced as a prefix.
// The families stand for a base number the mask completes with "+":
//   xbeK_F 65647        F n             "xbeK_F+10" = 65657 (F10)
//   xbeK_CTRL_F 589935  Ctrl+F n        xbeK_ALT_F 327791   Alt+F n
//   xbeK_ALT_ 327648    Alt+letter      = Alt+A minus 97 (code of "a")
//   xbeK_CTRL_ -96      Ctrl+letter     xbeK_SH_CTRL_ 655264 Shift+Ctrl+letter
// The longer names of a family come first in the table, so a name is never
// split by a shorter one that starts the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// One pass over the 40 rows of the key-name table.
std::string PROJEKT_keyboard_Change(std::string_view text);

// The text with its event and frame-state names and its key names replaced
// (what PROJEKT_keyboard evaluates).
std::string keyNamesReplaced(std::string_view text);

// The evaluated text; with a fallback the text is evaluated under an error
// guard and the fallback returned when it fails; with execute false the
// converted text itself.  An empty or blank text gives the empty text.
Value PROJEKT_keyboard(const Value& text, const std::optional<Value>& fallback = std::nullopt,
                       bool execute = true);

}  // namespace qx::service
