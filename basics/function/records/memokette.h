// Long texts of records, kept outside the owner table.
//
// Chain form: a memo side table (fields DatSvor, DatSzur, inhalt of width w)
// holds each text as a chain of records.  The head (DatSzur -1) carries a
// 10-character label, the text's length right-aligned in 10 characters and
// the first w - 20 characters; continuation records carry w characters
// each; DatSvor links forward (-1 on the last record), DatSzur back.  The
// owner keeps the head's record number (by convention in snrtext).  Records
// a shorter text no longer needs are freed (DatSvor 0, DatSzur 0, inhalt
// blank), never reused; the side-table pack removes them.
//
// Numbered form: a text table with a character field MEMOTEXT holds a text
// as records of one kind letter and owner identifier (art + artkenn), in
// position order (posnr), found by a seek in order 1.  The first record
// starts with a header line (date/time, user, label) ended by "->".
// dbtwrite and DBTRead hand over to this form when the side table has
// MEMOTEXT, taking the owner's kennung from the owner table's current record.
//
// A chain damaged so that its links run in a circle is read and rewritten
// only as far as each record once; the damage is reported in the error log.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// Returns the head's record number (0 for an empty text without a chain).
std::int64_t dbtwrite(std::int64_t nSatznr, std::string_view cAlias, std::string_view cInfo, std::string_view cString,
                      std::string_view cDBFAlias = {}, std::string_view cArt = " ");
std::string DBTRead(std::int64_t nSatznr, std::string_view cAlias, std::string_view cDBFAlias = {},
                    std::string_view cArt = " ");
std::string DBTRec(std::int64_t nSatznr, std::string_view cIAlias);
std::string StringFehler(std::string_view cString, int nLaenge);

std::int64_t dbtwrite2(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn,
                       std::string_view cString, std::string_view cInfo = {});
std::string dbtread2(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn);
// The numbered-record writer for a side table open exclusively that holds
// no records of this owner yet (a conversion run): it only appends.  The
// first record's number, 0 for an empty text.
std::int64_t dbtwrite2exclusive(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn,
                                std::string_view cText, std::string_view cInfo = {});

}  // namespace qx
