/*
 * Does folder work for callers that name paths in Windows form. Path arguments go through
 * toNativePath before a system call sees them, and one that cannot be mapped ends as
 * no_such_file_or_directory. The temp and current folders go the other way, through toWindowsPath.
 * Names read from a folder are turned from UTF-8 into code page 1252 before the mask is applied.
 */
#include "platform/os/dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::os {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string withBackslash(std::string s) {
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

// Compares byte by byte, so the caller must bring both texts to the same case first.
bool matchFrom(std::string_view n, std::string_view m) {
  // Iterative wildcard match with back-tracking to the last "*".
  std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == '?' || m[j] == n[i])) {
      ++i, ++j;
    } else if (j < m.size() && m[j] == '*') {
      star = j++;
      mark = i;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and tries the rest of the mask again: for "ABAC"
      // and "*AC", the try at the first A fails on B, and the later one at "AC" fits.
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == '*') ++j;
  return j == m.size();
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
  if (mask.empty() || mask == "*.*") return true;
  return matchFrom(toUpper(CodePage::Cp1252, name), toUpper(CodePage::Cp1252, mask));
}

bool removeDirectory(std::string_view windowsPath, std::error_code& ec) {
  ec.clear();
  MappedPath m = toNativePath(windowsPath);
  if (!m) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  struct stat st;
  if (::stat(m.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  if (::rmdir(m.path.c_str()) != 0) ec = std::error_code(errno, std::generic_category());
  // The answer comes from a second look, not from rmdir's result, so a folder that someone else
  // removed in between still counts as gone.
  return ::stat(m.path.c_str(), &st) != 0;
}

bool makeDirectories(std::string_view windowsPath, std::error_code& ec) {
  ec.clear();
  MappedPath m = toNativePath(windowsPath);
  if (!m) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  return makeDirectoriesNative(m.path, ec);
}

std::vector<DirEntry> listDirectory(std::string_view windowsFolder, std::string_view mask, bool withDirectories,
                                    std::error_code& ec) {
  ec.clear();
  std::vector<DirEntry> out;
  MappedPath m = toNativePath(windowsFolder);
  if (!m) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return out;
  }
  DIR* d = ::opendir(m.path.c_str());
  if (!d) {
    ec = lastError();
    return out;
  }
  // For the root the base is empty, so that joining with "/" gives "/name" and not "//name".
  std::string base = m.path == "/" ? "" : m.path;
  while (dirent* e = ::readdir(d)) {
    std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    std::string name = utf8ToCp1252(raw);
    if (!matchesMask(name, mask)) continue;
    struct stat st;
    // Uses the raw name, because the converted one may hold "?" for characters outside 1252 and
    // would then not lead to the file.
    if (::stat((base + "/" + std::string(raw)).c_str(), &st) != 0) continue;  // dangling link, vanished entry
    bool dir = S_ISDIR(st.st_mode);
    if (dir && !withDirectories) continue;
    DirEntry de;
    de.name = std::move(name);
    de.size = dir ? 0 : st.st_size;
    de.lastWrite = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (dir) de.attributes += 'D';
    // Read-only means no write bit for owner, group or others: 0444 gets the "R", 0644 does not.
    if ((st.st_mode & 0222) == 0) de.attributes += 'R';
    if (raw[0] == '.') de.attributes += 'H';
    out.push_back(std::move(de));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::string tempDirectory() {
  const char* t = std::getenv("TMPDIR");
  MappedPath m = toWindowsPath(t && *t ? t : "/tmp");
  return m ? withBackslash(m.path) : std::string();
}

std::string currentDirectory() {
  MappedPath m = toWindowsPath(".");
  return m ? withBackslash(m.path) : std::string();
}

bool setCurrentDirectory(std::string_view windowsPath, std::error_code& ec) {
  ec.clear();
  MappedPath m = toNativePath(windowsPath);
  if (!m) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  // The current folder belongs to the whole process, so this moves relative paths for every
  // thread.
  if (::chdir(m.path.c_str()) != 0) {
    ec = lastError();
    return false;
  }
  return true;
}

}  // namespace qx::os
