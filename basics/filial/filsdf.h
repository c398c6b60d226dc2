// SDF text tables for outside programs: a cumulative table (".SDF" when the
// name has no point) collects the records of the set table open as
// ZWIDATEI and is written whole into the set folder as fixed-width text
// (".ASC" when the name has no point), one line per record, the fields at
// their widths without separators.  Named by definition expressions.
#pragma once

#include <string_view>

namespace qx::filial {

// art "L" empties the cumulative table; "N" appends ZWIDATEI's records and
// writes the text file; anything else opens and closes it.  The system's
// own tables (QX...DBF) are refused with a message.
void SDF_DATEI(std::string_view art, std::string_view inDatei, std::string_view outDatei);

}  // namespace qx::filial
