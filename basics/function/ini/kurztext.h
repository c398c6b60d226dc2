// The short-text picker: stored text blocks (table QXKURZT, alias KURZT,
// texts as record chains of the side table DBTKURZT) that a clerk picks,
// adds, changes and deletes, common to all clerks or the clerk's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Lets the clerk pick a short text of the kind and user key (default "T"
// and 15 blanks); returns it with its text variables filled in, or "" when
// nothing was picked.
std::string QxKurzT(std::string_view kind = "T", std::optional<std::string> userKey = std::nullopt);
// The key handler of the picker's search lists: 1, 8 or 0.
int KurzT_get(int lastKey);
// Line n of the current short text, wrapped at 79 characters (line 1
// reads the text of the current record again).
std::string KurzTDefText(int line);
// The small input dialog: the text entered, without trailing blanks.
std::string KInput(std::optional<std::string> prompt = std::nullopt, std::optional<std::string> preset = std::nullopt);

}  // namespace qx
