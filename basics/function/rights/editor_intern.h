// What the rights editors share: the screens they run by name (classic
// entry masks, search lists and forms sit above this folder), the group
// list of a rights table read literally, and the write of a changed rights
// table under its file lock.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::rights {

using lang::Value;

// A visible variable (private or public); nil when there is none.
Value variable(std::string_view name);
// Its text ("" when it is no text) and number (0 when it is no number).
std::string variableText(std::string_view name);
long long variableNumber(std::string_view name);
// A field of the current row as text ("" when there is no such field or
// it holds no text).
std::string fieldText(table::WorkArea& a, std::string_view field);

// The last key of a screen (public or private n_lkey; 0 when none).
int lastKey();
void setLastKey(int key);

// Runs a screen of a higher subsystem by name.  While it is not there the
// screen counts as left with Esc (n_lkey 27) and nil is the answer.
Value runScreen(std::string_view name, std::initializer_list<Value> args);
// Calls a function by name, the preferred module's first (see below).
Value callPreferred(std::string_view name, std::initializer_list<Value> args);
// The module whose screens runScreen prefers ("" the usual dispatch; tests
// name "QXTEST" for their doubles).
void setScreenModule(std::string module);

// The message box of the dialogs (by name).
void message(const std::string& text);

// The group list {{code, name}, ...} of the table's SACHBEARBEITER/GRUPPEN,
// read literally; an empty array when missing or no array.
Value groupList(const Value& table);
// The code or name (element 1 or 2) of entry n (1-based) of a group list;
// "" when there is no such entry.
std::string groupEntry(const Value& groups, std::size_t n, std::size_t element);

// The keys an editor changed in a rights table: {section, key} pairs.
using ChangedKeys = std::vector<std::pair<std::string, std::string>>;
// Writes the table's changed keys into its rights file as read-modify-write
// under the file's lock: the file as it is now, read again, gets the values
// of the changed keys from the table (other keys stay as another editor
// left them), then it is written with Passw_DateiWrite (check as given).
// The merged table is the answer (the table itself when the file has no
// content yet, which is then written whole).
Value writeChangedKeys(const Value& table, const ChangedKeys& keys, bool check = true);

// The scratch table ZWIPOS, whose record n stands for row n of a list over
// an array (items, groups): while the object lives ZWIPOS holds at least
// `rows` records, so the list's cursor reaches every entry.  Missing records
// are appended blank; when no ZWIPOS is open, a table of the editor's own in
// the temp folder (cQXTemp; none without one) serves and is closed again
// at the end.  The selected area stays as it was.
class ScratchRows {
 public:
  explicit ScratchRows(std::size_t rows);
  ~ScratchRows();
  ScratchRows(const ScratchRows&) = delete;
  ScratchRows& operator=(const ScratchRows&) = delete;

 private:
  int ownArea_ = 0;  // the area of the editor's own table, 0 when none
};

// Is the clerk an administrator (group "A"; a blank group has no rights)?
bool isAdminGroup(std::string_view group);

}  // namespace qx::rights
