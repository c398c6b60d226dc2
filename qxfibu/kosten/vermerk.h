// The allocations in flight beside a period's cost journal, so that one a
// killed program left half written is known for what it is.
//
// An allocation writes its lines under the journal's table lock, the
// receivers' lines first and the booking's own line last, all with the
// group number of the first (its record number, SPLITNR).  Before its first
// line it notes the group in the file QXK_BU.LAU beside the journal, and
// after its last line it marks the note done.  A group whose note is not
// done, and which holds fewer lines than the note says, was cut short: the
// deletion list shows it as incomplete and removes it whole.
//
// The file, plain text, one 16-byte entry each:
//   offset 0   5 digits   the group number (SPLITNR)
//          5   blank
//          6   5 digits   the number of lines the group has when whole
//          11  blank
//          12  'B' the group is being written (or was cut short),
//              '-' it is done or removed
//          13  blank, CR, LF
// An entry is one write of 16 bytes; one without its CR LF is the torn
// last write of a killed program and counts as not written.  The state
// byte is a write of its own.  Every writer holds the journal's table lock,
// so entries never interleave; when no entry is left open the file is
// emptied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace qx::fibu::kosten {

class GruppenVermerk {
 public:
  // Notes the group of `anzahl` lines from record `erste` in the folder's
  // file.  REQUIRES: the journal's table lock is held.
  GruppenVermerk(const std::string& ordner, std::uint32_t erste, std::uint32_t anzahl);
  GruppenVermerk(const GruppenVermerk&) = delete;
  GruppenVermerk& operator=(const GruppenVermerk&) = delete;
  // The group is whole: its note is done (and the file emptied when no
  // other note is open).
  void fertig();

 private:
  os::File f_;
  std::int64_t stelle_ = -1;
};

struct OffeneGruppe {
  std::uint32_t splitNr = 0;
  std::uint32_t zeilen = 0;
};
// The notes of the folder's file that are not done.
std::vector<OffeneGruppe> offeneVermerke(const std::string& ordner);
// The notes of group splitNr are done (the group was removed); the file is
// emptied when no note is left open.
void vermerkErledigt(const std::string& ordner, std::uint32_t splitNr);

}  // namespace qx::fibu::kosten
