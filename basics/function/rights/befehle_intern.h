// The lockable items of a thing, gathered from its definition data: the
// classic lock editor lists them, the mask import writes them into the
// company rights tables.  Each item is a pair {caption, key}; the key is
// what the rights lookup compares when the thing runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::rights {

using lang::Value;

// Form commands of a command table (BEFEHLE, BROWSER-BEFEHLE): rows of at
// least 5 elements whose first is a text giving a non-empty caption through
// INIMacro and whose fifth is a key number other than -9 and 27; the key is
// that number as 7 digits with leading zeros.
Value formCommandItems(const Value& table);

// Classic records of QXMENU.DBF (alias menu, order 1 art+fart+menu+seite)
// from the key on while art+fart+menu+seite begins with it:
//   buttons of a search list (outputKey: key UPPER(TRIM(ausgabe)); texts
//   beginning "CHR(" are left out) or of a menu or message box (key
//   UPPER(TRIM(eingabe)); only records whose flg is above 1).
// The caption is the record's text evaluated as an expression.
Value menuRecordItems(const std::string& key, bool searchListButtons);
// Field records of QXEMASK.DBF (alias emask, order 1 art+emask+seite) from
// the key on while art+emask+seite begins with it: {TRIM(name),
// UPPER(TRIM(name))} of every record with a name.
Value maskFieldItems(const std::string& key);
// The menu bar file: the title of each MENU-001..100 with TITEL (key: its
// three-digit number), then its ITEM-001..150 arrays of more than one
// element, indented by two blanks (key: element 2).  secondLanguage takes
// the second title and third item element where they exist.
Value menuBarItems(const Value& ini, bool secondLanguage);
// The special-lock file: BEZEICHNUNG with KURZKODE as key, for SPERRE-001
// up to SPERRE-<count>.
Value specialLockItems(const Value& ini, int count);

// The number as a text of the width with leading zeros ("-" first for a
// negative number).
std::string zeroPadded(long long n, int width);

}  // namespace qx::rights
