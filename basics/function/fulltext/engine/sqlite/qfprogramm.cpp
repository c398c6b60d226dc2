/*
 * Stateless helpers map Windows paths, find the program's folder and read or write small text
 * files whole. einstellung() searches the lines that zeilen() yields. Both open the name as given,
 * so a Windows path has to go through nativeOf() first.
 */
#include "basics/function/fulltext/engine/sqlite/qfprogramm.h"
#include "platform/os/fileops.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/path.h"

namespace qx::fulltext {

std::string nativeOf(std::string_view path) {
  if (!path.empty() && path[0] == '/') return std::string(path);
  os::MappedPath p = os::toNativePath(path);
  return p ? p.path : std::string(path);
}

std::string ohneEndung(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: "a.b\rot" stays as it is, "a.b\rot.txt" becomes
  // "a.b\rot".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string programmOrdner() {
  std::error_code ec;
  const std::string p = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || p.empty()) return "./";
  return p.substr(0, p.rfind('/') + 1);
}

namespace {
std::string trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
}  // namespace

std::string einstellung(const std::string& nativeFile, std::string_view key) {
  for (const std::string& line : zeilen(nativeFile)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The first matching key wins, in any ASCII case; the line "a=b=c" has the value "b=c".
    if (upper(trim(line.substr(0, eq))) == upper(std::string(key))) return trim(line.substr(eq + 1));
  }
  return {};
}

// A file that is not there gives no lines, like an empty one. qfupdate stores a position in this
// list as its count of lines taken, so the rule for dropping lines must not change.
std::vector<std::string> zeilen(const std::string& nativeFile) {
  std::ifstream in(nativeFile, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string t = ss.str();
  std::vector<std::string> out;
  std::string cur;
  for (char c : t) {
    if (c == '\r' || c == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool schreibeText(const std::string& nativeFile, std::string_view text) {
  std::error_code ec;
  return qx::os::writeFileNative(nativeFile, text, ec);
}

}  // namespace qx::fulltext
