// A small program the tests of platform/os start as a second process.
//   os_testhelper args <file> <arg>...   writes the arguments, each ended by NUL
//   os_testhelper exit <n>               ends with exit code n
//   os_testhelper hold <path> shared|exclusive <status file>
//       opens the Linux file with that share mode, writes "OK" or "BUSY" to
//       the status file (atomically, by rename) and, when it got the file,
//       keeps it open until it is ended by a signal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/os/file.h"

namespace {

int writeStatus(const std::string& statusFile, const char* text) {
  std::string tmp = statusFile + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 2;
  std::fputs(text, f);
  std::fclose(f);
  return std::rename(tmp.c_str(), statusFile.c_str()) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "args") == 0) {
    FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 2;
    for (int i = 3; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    std::fclose(f);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "hold") == 0) {
    using namespace qx::os;
    Share share = std::strcmp(argv[3], "exclusive") == 0 ? Share::Exclusive : Share::Shared;
    std::error_code ec;
    File f = File::openNative(argv[2], Access::Read, share, Disposition::OpenExisting, ec);
    if (writeStatus(argv[4], f.isOpen() ? "OK" : "BUSY") != 0) return 2;
    if (!f.isOpen()) return 1;
    for (;;) ::pause();
  }
  return 3;
}
