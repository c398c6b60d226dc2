// What the company rights editor's commands share (firmeneditor.cpp,
// firmengruppen.cpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::rights {

// Runs a classic entry mask of the editor; true when it was left with F10.
bool maskAccepted(std::string_view mask);
// Puts a value into the current row of the area under its record lock.
bool putLocked(table::WorkArea& a, std::string_view field, const lang::Value& v);
// Blanks the current row of the area under its record lock.
void blankLocked(table::WorkArea& a);

// Copies the SPPOS rows the condition selects (all of them read first) and
// appends the copies changed by change; zuletzt is emptied in every copy,
// and the three lock flags too when clearFlags.  before runs after the
// rows are read and before the copies are appended.
using Row = std::vector<lang::Value>;
void copyCommandRows(const std::function<bool(table::WorkArea&)>& select,
                     const std::function<void(table::WorkArea&)>& change, bool clearFlags,
                     const std::function<void()>& before = {});

// The company commands of the dispatcher (firmengruppen.cpp): true when
// the command ran, false when refused or aborted.
bool newGroupOrUser(bool user);
bool changeGroupOrUser(bool user);
bool removeGroupOrUser(bool user);
bool newCompany();
bool removeCompany();

}  // namespace qx::rights
