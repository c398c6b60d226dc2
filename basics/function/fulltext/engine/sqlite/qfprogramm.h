// What the engine's three programs share: paths given in Windows form, the
// folder of the running program, the text file's lines and the base name of
// a rubric's files.
//
// Files of one rubric R in the data folder D (beside the exporter's files):
//   D + R + ".@00"   the index (a .WRT index file, wrt.h); wrt_info
//                    "zeilen" holds how many lines of R.txt it has taken
//   D + R + ".#00"   the same count as text: with ".@00" and R.txt it marks
//                    an index that can be updated
//   D + R + ".!upd<k>"  update files, taken in k order and then deleted
// A line is "<identifier>;<text>;<text>;...;" + CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::fulltext {

// A path in Windows form (or a Linux path) as a Linux path.
std::string nativeOf(std::string_view path);
// The path without its extension (the text after the last "." of the name).
std::string ohneEndung(std::string_view path);
// The folder of the running program file, with a trailing "/".
std::string programmOrdner();
// The value of "key = value" in a settings file ("" when missing).
std::string einstellung(const std::string& nativeFile, std::string_view key);
// The lines of a file (CR, LF or CR LF end a line; empty lines dropped).
std::vector<std::string> zeilen(const std::string& nativeFile);
bool schreibeText(const std::string& nativeFile, std::string_view text);

}  // namespace qx::fulltext
