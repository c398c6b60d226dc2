// Field macros: the text kept in an entry element that says where its value
// lives.  Kinds, recognised on the text in upper case, in this order:
//
//   text begins with   kind          value
//   "FCT="             function      the rest is an expression, evaluated to
//                                    read and to write; the private Puffer
//                                    holds nil when reading, the new value
//                                    when writing
//   "INI="             INI entry     the rest gives {INI array, section, key};
//                                    evaluated lookup
//   "ININUM="          INI number    the same, as a number
//   "INIOHNE="         INI raw text  the same, raw text without evaluation
//   contains "->"      table field   ALIAS->FIELD
//   anything else      variable      an expression naming a variable
//
// A store compares the type of the value held with the type of the new one:
//   held,new   variable                 table field
//   NN CC CM MC MM  stored              stored
//   AA LL      stored                   not stored
//   CN         the number's text        the same
//   NC         the text's number value  the same
//   others     not stored               not stored
//
// The value stored is always passed as a value: no part of it is ever read
// as an expression.  The INI kinds write a literal of the value (a text is
// quoted), so a later evaluated lookup gives the text back and runs nothing;
// line breaks inside a stored text become blanks, so a value can never add
// lines (keys, sections) to the INI text.  Table fields are written through
// the work area, variables through the macro text as target with the value
// in the private xPuffer.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// The value the macro designates; the empty text for an undefined or faulty
// macro.
Value QxGetEmaskMacro(std::string_view macro);

// Stores the value through the macro; a pair outside the table, an undefined
// or faulty macro, a table at end of file store nothing, without a message.
void qxPruefReplace(std::string_view macro, const Value& value);

// Locks the current record of the work area (one attempt), stores through
// the macro and releases the lock; a record locked elsewhere shows
// "Bereits gesperrt !" in the display box and stores nothing.
void QxRLockReplace(std::string_view alias, std::string_view macro, const Value& value);

}  // namespace qx::service
