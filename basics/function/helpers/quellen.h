// The developers' source gathering tool: finds the sources that use a tool
// function and writes a compile batch for them, lists folder trees, gathers
// the sources of a folder into combined files and writes edited sections
// back.  Sources are the tree's C++ files (extension CPP); the compile steps
// are written as batch text only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr std::string_view kQuellEndung = "CPP";
// CR LF + "*1*2*3*CPP: ": the separator in front of every stored file name.
std::string QuellTrenner();

std::string PrgCompile(std::string_view rootFolder = "L:\\QX5W191\\");
std::vector<std::string> QxGetSubDir(std::string_view folder, int maxDepth = 999);
void QxGetSubDirEbene(std::string_view folder);
std::string PrgReadGesamt(std::string_view folder);
std::string PrgWriteGesamt(std::string_view folder);

}  // namespace qx
