// Copying classic masks from the table pair QXMENU.DBF / QXEMASK.DBF of one
// directory into the pair of another: KopieQxMo_Menu.
//
// A mask is its type letter, its name (15) and a page: every QXMENU record
// of that type, any kind "A".."Z", name and page, and for entry masks (type
// "E") every QXEMASK field "P" + name + page.  The list of masks holds one
// entry per mask: {type or "*", name, [page "1"], [new name = name]}; a "*"
// entry appends an entry for every header (kind "I") of any type whose name
// begins with the entry's name and whose page begins with its page, each
// copied under its own name.
//
// The four tables are opened in new work areas (VMENU, VEMASK on the
// source, NMENU, NEMASK on the target, each with the index of the same base
// name beside it) and closed again on every way out: a directory's tables
// that the company's database server serves are opened on the server
// (through their catalogue entry when it names the directory), the others
// by file name.  Per entry:
// the source must exist (else a message and the next entry); with the
// question on, an existing target is replaced only after "J" to frage; the
// target mask is removed first (its records blanked by delsatz), then every
// source record is written into a free record of the target (a key of 16
// blanks) or an appended one, all fields copied by name and the name set to
// the new one, each record locked only while it is written.  A request to
// copy a mask onto itself (the same directory, name and page) is refused
// with a message: the removal would destroy the source before it is read.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::menues {

// The number of header records written; 0 for an empty list (no table is
// opened then).  `aMenu` grows by the entries a "*" entry adds.
int KopieQxMo_Menu(std::string_view cVon, std::string_view cNach, const lang::Value& aMenu, bool ptfFrage);

}  // namespace qx::menues
