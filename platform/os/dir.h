// Folders: create, list, the temp folder and the current folder, all named
// by Windows path texts.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qx::os {

// Creates a folder and every missing folder above it, one level after the
// other (existing levels are found without regard to case; new ones get the
// names as given).  True when the folder exists afterwards.
bool makeDirectories(std::string_view windowsPath, std::error_code& ec);

// Removes an empty folder (one that holds hidden files is not empty).  True
// only when the folder is gone afterwards.
bool removeDirectory(std::string_view windowsPath, std::error_code& ec);

struct DirEntry {
  std::string name;        // code page 1252
  std::int64_t size = 0;   // 0 for folders
  std::chrono::system_clock::time_point lastWrite;
  std::string attributes;  // "D" folder, "R" read-only, "H" hidden (dot name), in this order
  bool isDirectory() const { return attributes.find('D') != std::string::npos; }
};

// Lists the entries of a folder whose names fit the mask.  The mask holds the
// DOS wildcards "*" (any run of characters) and "?" (one character) and is
// compared without regard to case; "*.*" fits every name, also names without
// a dot.  Folders are listed only with withDirectories; "." and ".." never.
// The list is sorted by name.
std::vector<DirEntry> listDirectory(std::string_view windowsFolder, std::string_view mask, bool withDirectories,
                                    std::error_code& ec);

// Does a file name fit a DOS mask (see listDirectory)?
bool matchesMask(std::string_view name, std::string_view mask);

// The temp folder (TMPDIR, else /tmp) in Windows form, with trailing backslash;
// empty when no drive maps it.
std::string tempDirectory();

// The current folder in Windows form, with trailing backslash; empty when no
// drive maps it.
std::string currentDirectory();
bool setCurrentDirectory(std::string_view windowsPath, std::error_code& ec);

}  // namespace qx::os
