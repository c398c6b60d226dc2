// Change log of classic entry masks.
//
// A mask whose kind-N record in QXMENU.DBF holds a call text beginning with
// "LOGEMASK" logs every save: one record in QXLOG.DBF (alias LOGEMASK) with
// the clerk, the mask, the working date, the time, the record's key and, in
// the text chain table LOGDBT, the previous value of each changed field:
//
//   numbers         <name as the mask writes it>=<old number, no blanks>
//   texts, memos    <NAME upper-cased>=<old text without trailing blanks>
//   anything else   an empty line
//
// with "<ALIAS>->" and "<alias>->" of the mask's table removed.  The start
// values live in the mask area's aAbbruch: {name, start value, element}.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::classic {

// The log line of the field cWert whose old value was xPuffer.
std::string LogEmaskFeldEintrag(std::string_view cWert, const lang::Value& xPuffer, std::string_view cAlias);

// The change text of the entries {name, start value, ...} of aAbbruch: one
// line and CR LF per field whose value is no longer exactly its start value.
std::string LogEmaskAenderungen(const lang::Value& aAbbruch, std::string_view cAlias);

// Writes the log record of a mask area's save; 0, or 1 when no log record
// could be appended.  nIndexkey 0 means 1.
int LogEmaskSchreiben(std::string_view cSuch, std::string_view cAlias, int nIndexkey, const lang::Value& aAbbruch,
                      std::string_view cLogText);

// Takes the current value of every name of aAbbruch as its new start value.
void LogEmaskStartwerte(const lang::Value& aAbbruch);

}  // namespace qx::classic
