// RAR packing through the outside packer: "rar" in the folder of the running
// program file (never searched on the path), started with an argument
// vector, the names as single arguments (Linux paths of the system's path
// texts):
//   pack:    rar a <archive> <file>
//   unpack:  rar e -o+ <archive> <folder>
// Both wait for the packer; its exit code is not read.  The results are
// "OK" or the error texts of the checks made before the start.
#pragma once

#include <string>
#include <string_view>

namespace qx::socket {

// The packer's path text: the program's folder + "rar".
std::string rarProgram();

std::string QxRARPack(std::string_view file, std::string_view archive);
std::string QxRARExtract(std::string_view archive, std::string_view folder);

}  // namespace qx::socket
