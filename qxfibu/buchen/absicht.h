// The intent file QXBUCH.INT beside a period's journal: what a booking in
// flight is about to write, so that a clerk's program killed at any write
// leaves a booking the next one finishes (or takes back) instead of half a
// booking.
//
// Layout (one file per period folder, made on first use):
//   0      16 bytes  "QXBUCH.INT 1\n" and blanks
//   16     kSlots bytes, the state of each slot: 'B' a booking in flight,
//                    anything else (0 beyond the end of the file) free
//   4096 * (1 + i)   slot i's entry, up to 4096 bytes of text:
//                      "<record> <KTO_X count> <KTOSUM count> <sides>
//                       [<KENN count>]\n"
//                      the journal line's record bytes in hexadecimal "\n"
//                      the follow-up writes, one a line (below)
//                      for each further line of a group booked as one:
//                        "Z <record> <sides>\n", its record bytes "\n",
//                        its follow-up writes
//                      ".\n"
//                    an entry longer than the page stands in the slot's
//                    long region, and the page says "L <length>\n.\n"
//   4096 * (1 + kSlots) + 1 MiB * i   slot i's long region (written only
//                    when used, so the file stays small)
// A follow-up write is what the caller of the booking changes because of
// the line (the payment history, the open item, its own line's mark):
//   "F <kind> <alias> <table file> <record or count> <field count>
//      <change-journal file> <change-journal text>
//      <name>=<after>=<before> ..." (one line; texts in hexadecimal, "-"
//   for none).  kind "A" appends a record with the fields (the count is
//   the table's records before the booking), "U" changes the fields of the
//   record.  A value is "C" and a text or "N" and a number; "N#" stands for
//   the journal line's record number, "C#" for its reference as the
//   payment history keeps it.  The entry of a follow-up alone has record 0.
//   kind "M" moves the item of record <record> of the table and its split
//   lines between the open items and their archive; its fields are the
//   move's own ("@KEY" the item's key, "@ZEILEN" the split lines' file
//   and alias, "@ZIEL" and "@ZIELZEILEN" the target files and aliases with
//   their record counts before, "@ARCHIV" N1 into the archive, N0 out of
//   it) and the values put into the target record.  The move counts as
//   made once the source record no longer holds the item.
//   A recovery finds an "A" record among those appended since, and
//   compares an "A" or "U" record byte for byte with what the follow-up
//   writes: one the kill cut at a page boundary (see below) is written
//   again.  The move of a ledger open item into QXALTOP is an "A" (its
//   copy) followed by a "U" (the OP record blanked).
// A slot belongs to the thread holding the write lock on byte
// 1,000,000,000 + i of the file (open-file-description lock, so it goes
// with the thread's handle or the killed process at once).  A journal on
// the database server has no intent file: its booking is one server
// transaction.
//
// A booking writes its entry, then its state byte 'B' (the entry counts from
// that one-byte write on), then the tables, and at the end the state byte
// back to free.  Each is one write of less than a page at a page's start or
// inside one page, which the system copies whole or not at all when the
// process dies (the argument the index files rest on, platform/table/ntx.h).
// Whoever takes a slot's lock while its state is 'B' finds a booking whose
// clerk is gone; so does the owner itself when a booking of its own failed
// half way.  Nothing is forced to the disk: a crash of the machine is the
// period index run's to repair.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace qx::fibu::absicht {

inline constexpr int kSlots = 256;

// One follow-up write of a booking (see the layout above).
struct Folge {
  struct Feld {
    std::string name, nach, vor;  // the values as "C<text>" / "N<number>"
  };
  char art = 'U';             // 'A' append, 'U' change, 'M' move
  std::string alias;          // the work area of the booking's program
  std::string datei;          // its table's file (a Linux path)
  std::uint32_t satz = 0;     // 'U' the record; 'A' the records before
  std::string kennDatei;      // the change journal's line: file ("" none) ...
  std::string kennText;       // ... and its kind letter followed by its text
  std::vector<Feld> felder;
};

struct Eintrag {
  std::uint32_t satz = 0;          // the journal line's record number (0: follow-ups alone)
  std::uint32_t ktoxVorher = 0;    // cross-reference lines before the booking
  std::uint32_t ktosumVorher = 0;  // totals rows before the booking
  std::string seiten;              // the sides posted (buchAdd's cSH)
  std::string bild;                // the journal line's record bytes
  std::uint32_t kennVorher = 0;    // change-journal lines before the booking
  std::vector<Folge> folgen;       // written after the postings, in order
  // the further lines of a group booked as one unit, each with its record,
  // sides, record bytes and follow-ups (the counts above are the group's)
  std::vector<Eintrag> weitere;
};

// The longest entry a slot holds (its long region), and the length of the
// text an entry is recorded as: a group of lines whose entry is longer
// cannot be booked as one unit.
inline constexpr std::size_t kEintragMax = std::size_t{1} << 20;
std::size_t eintragLaenge(const Eintrag& e);

// One thread's handle on the intent file of one period folder and its slot.
class Datei {
 public:
  // The handle of the calling thread for the journal file (a Linux path);
  // nullptr with the reason in `fehler` when the file cannot be used.
  static Datei* fuer(const std::string& journalDatei, std::string& fehler);

  // Records the entry (REQUIRES: no booking of this handle in flight).
  bool beginnen(const Eintrag& e);
  // The booking is whole: the slot is free again.
  bool fertig();

  // Calls `f` for every booking in flight whose clerk is gone, and for this
  // handle's own one left by a failure; a slot is freed when `f` returns
  // true.  Cheap when there is none: one read of the state bytes.
  // False when an `f` returned false (the slot stays for the next try).
  bool offeneAbarbeiten(const std::function<bool(const Eintrag&)>& f);
  // Is any booking in flight (a clerk's at work, one whose clerk is gone,
  // or this handle's own)?  One read of the state bytes; false: there is
  // nothing offeneAbarbeiten would do.
  bool offeneDa() const;

 private:
  Datei() = default;
  bool lesen(int slot, Eintrag& e) const;
  bool zustand(int slot, char z);
  os::File f_;
  int slot_ = -1;
};

}  // namespace qx::fibu::absicht
