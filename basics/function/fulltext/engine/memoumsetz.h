// The conversion of a table's long texts from the chain form (a main
// record holds the first record of a chain in the old side table, read by
// DBTRead) into the numbered-record form (records keyed by the owner's
// kind and identifier, written by dbtwrite2).  Its defaults convert the
// phone notes QXTELE (chain start in SNRTEXT) from QXTELE_.OLD into
// QXTELE_.
//
// A main record with a text and no identifier gets one first: its record
// number as seven digits and the time of day (written under its lock).
// While the new side table is empty at the start the texts are appended
// (the table opened exclusively without its indexes); a table that
// already holds texts is opened with its indexes, so each owner's texts
// are replaced rather than doubled: a run stopped halfway is simply run
// again.  The indexes of the new table are built at the end.
#pragma once

#include <string_view>

namespace qx {

// 0 in every case; a new side table without MEMOTEXT, ART, ARTKENN,
// KENNUNG (texts) and LG (a number) converts nothing (after the message).
int QxDbtUmsetz(std::string_view cNeu = "QXTELE_", std::string_view cAlt = "QXTELE",
                std::string_view cFeld = "SNRTEXT", std::string_view cOld = "QXTELE_.OLD",
                std::string_view cArt = " ");

inline constexpr const char* kUmsetzFalscheDatei =
    "Falsche Datei ? kein MEMOTEXT,ART,ARTKENN,LG,KENNUNG vorhanden !!";

}  // namespace qx
