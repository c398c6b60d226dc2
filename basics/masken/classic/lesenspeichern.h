// Reading and storing the values of classic entry fields.
//
// A field shows and edits one source named in its mask record: a table field
// ("alias->field"), a field of the current work area, or a variable.  The data
// link converts the source's value into the edit text (reading) and the edit
// text back into the source's value (storing), by the field's picture:
//
//   numeric source  right-aligned number  <->  number ("," ":" read as ".",
//                                               a leading "*" makes every "*" 9)
//   "D()"           DD.MM.YYYY            <->  YYYYMMDD
//   "KW()"          WW/YYYY               <->  YYYYWW
//   "M()"           text of the named file <-> written to that file
//   "MEMO("         text without trailing blanks <-> the edit text unchanged
//   "@!"            text without trailing blanks <-> upper case, padded to flg
//   otherwise       text without trailing blanks <-> padded or cut to flg
//
// A special lock of the rights model hides a field behind asterisks.  A
// field whose last read was masked is never stored: its edit text holds the
// asterisks, and a lock that depends on another field of the mask may have
// lifted in between.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::classic {

// What the data link keeps of one field's record.
struct DatenLink {
  std::string cMacro;      // the source expression, trimmed
  int nFlg = 0;            // field length
  int nNachKomma = 0;      // decimals of a numeric source
  std::string cPict;       // picture, trimmed
  bool zuletztMaskiert = false;  // the last read gave the asterisks of a special lock
};

// What the data link reads of its mask area.
struct MaskenDaten {
  std::string cEingabeMaske;  // mask name
  std::string cSeite;         // page
  std::string cAlias;         // the mask's alias
  bool sonderSperre = false;  // a special lock may apply to this mask
  bool okMV = false;          // the mask belongs to a record-maintenance window
};

// nInOut 0 reads and returns the edit text; any other value stores xPuffer
// and returns it as converted: nil when the store is refused, asterisks when
// a special lock hides the field.
lang::Value LesenSpeichern(const MaskenDaten& maske, DatenLink& link, int nInOut, const lang::Value& xPuffer);

// Writes xPuffer to the target named by cWert (alias->field, a field of the
// current work area, or a variable).  cAlias is accepted and not used.
void qxreplace(std::string_view cWert, const lang::Value& xPuffer, const lang::Value& cAlias = {});
// The same write; a runtime error during it is dropped.
void qxReplacePruef(std::string_view cWert, const lang::Value& xPuffer, const lang::Value& cAlias = {});

}  // namespace qx::classic
