// The two switches every command-line program answers before it does its
// own work: "--help" prints how the program is called (its switches and its
// exit codes) and "--version" its name and version, each to standard output
// with exit code 0.  Header only, so the small helper programs that link
// nothing of the OS layer can use it too.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace qx::os {

// The exit code when argv[1] is "--help" or "--version" (answered here),
// nullopt for any other call, which the program then runs as usual.
inline std::optional<int> answerStandardSwitch(int argc, char** argv, std::string_view program,
                                               std::string_view version, std::string_view usage) {
  if (argc < 2) return std::nullopt;
  const std::string_view a = argv[1];
  if (a == "--help") {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    if (!usage.empty() && usage.back() != '\n') std::fputc('\n', stdout);
    return 0;
  }
  if (a == "--version") {
    std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(version.size()),
                version.data());
    return 0;
  }
  return std::nullopt;
}

}  // namespace qx::os
